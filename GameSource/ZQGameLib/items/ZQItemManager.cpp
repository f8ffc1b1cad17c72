#include "GameSource/ZQGameLib/items/ZQItemManager.h"

namespace {
ItemManagerSource g_itemManagerSource = nullptr;
}

ZQItemManager* GetItemManager() { return g_itemManagerSource ? g_itemManagerSource() : nullptr; }
void SetItemManagerSource(ItemManagerSource source) { g_itemManagerSource = source; }

ZQItemManager::~ZQItemManager() { m_byId.clear(); }

ZQItem* ZQItemManager::AddItem(uint64_t id) {
  if (ZQItem* existing = FindById(id)) return existing;
  ZQItem::Params params;
  params.id = id;
  return AddItem(new ZQItem(params));
}

ZQItem* ZQItemManager::AddItem(ZQItem* item) {
  if (!item) return nullptr;
  uint32_t handle = 0;
  auto old = m_byId.find(item->GetId());
  if (old != m_byId.end()) {
    handle = old->second;
    AxManager<ZQItem>::Remove(handle);
  } else {
    handle = m_nextHandle++;
    if (m_nextHandle == 0) m_nextHandle = 1;
  }
  item->SetHandle(handle);
  m_byId[item->GetId()] = handle;
  m_objects[handle] = item;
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

void ZQItemManager::RemoveItem(uint32_t handle, int32_t reason) {
  if (!Find(handle)) return;
  m_lastRemovalReason = reason;
  Remove(handle);
}

void ZQItemManager::Remove(uint32_t handle) {
  if (ZQItem* item = Find(handle)) {
    auto it = m_byId.find(item->GetId());
    if (it != m_byId.end() && it->second == handle) m_byId.erase(it);
  }
  AxManager<ZQItem>::Remove(handle);
}
