#include "GameSource/ZQGameLib/items/ZQItemManager.h"

ZQItemManager::~ZQItemManager() { m_byId.clear(); }

ZQItem* ZQItemManager::AddItem(uint64_t id) {
  if (ZQItem* existing = FindById(id)) return existing;
  ZQItem* item = new ZQItem();
  item->m_handle = m_nextHandle++;
  item->m_id = id;
  m_objects[item->m_handle] = item;
  m_byId[id] = item->m_handle;
  return item;
}

ZQItem* ZQItemManager::FindById(uint64_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : Find(it->second);
}

void ZQItemManager::RemoveItem(uint64_t id) {
  auto it = m_byId.find(id);
  if (it == m_byId.end()) return;
  const uint32_t handle = it->second;
  m_byId.erase(it);
  AxManager<ZQItem>::Remove(handle);
}

void ZQItemManager::Remove(uint32_t handle) {
  if (ZQItem* item = Find(handle)) m_byId.erase(item->GetId());
  AxManager<ZQItem>::Remove(handle);
}
