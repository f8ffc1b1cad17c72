#include "GameSource/ZQGameLib/items/ZQItemManager.h"

namespace {
ZQItemManager* g_itemManager = nullptr;
}

ZQItemManager* GetItemManager() { return g_itemManager; }
void SetItemManager(ZQItemManager* manager) { g_itemManager = manager; }

ZQItem* ZQItemManager::AddItem(ZQItem* item) {
  if (!item) return nullptr;
  uint32_t handle = 0;
  auto old = m_byId.find(item->GetId());
  if (old != m_byId.end()) {
    handle = old->second;
    m_items.erase(handle);
  } else {
    handle = m_nextHandle++;
    if (m_nextHandle == 0) m_nextHandle = 1;
  }
  item->SetHandle(handle);
  m_byId[item->GetId()] = handle;
  m_items[handle].reset(item);
  return item;
}

ZQItem* ZQItemManager::Find(uint32_t handle) const {
  auto it = m_items.find(handle);
  return it == m_items.end() ? nullptr : it->second.get();
}

ZQItem* ZQItemManager::FindById(uint64_t id) const {
  auto it = m_byId.find(id);
  return it == m_byId.end() ? nullptr : Find(it->second);
}

void ZQItemManager::RemoveItem(uint32_t handle, int32_t reason) {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return;
  m_lastRemovalReason = reason;
  it->second->AddRemovalReason(reason);
  auto id = m_byId.find(it->second->GetId());
  if (id != m_byId.end() && id->second == handle) m_byId.erase(id);
  m_items.erase(it);
}
