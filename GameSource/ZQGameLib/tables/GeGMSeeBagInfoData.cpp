/*
 * Holds item handles by slot; resizing and destruction first hand each non-zero handle back to the
 * item manager, if there is one, then drop the slots.
 */
#include "GameSource/ZQGameLib/tables/GeGMSeeBagInfoData.h"

GeGMSeeBagInfoData::~GeGMSeeBagInfoData() { ReleaseItems(); }

void GeGMSeeBagInfoData::ReleaseItems() {
  if (GeContainerItems* items = GetContainerItems()) {
    for (uint32_t handle : m_slots)
      if (handle) items->RemoveItem(handle, kReleaseReason);
  }
  m_slots.clear();
  m_resolved.clear();
  m_index.clear();
  m_count = 0;
}

void GeGMSeeBagInfoData::Resize(int32_t count) {
  ReleaseItems();
  m_count = count > 0 ? count : 0;
  m_slots.assign(static_cast<size_t>(m_count), 0u);
}
