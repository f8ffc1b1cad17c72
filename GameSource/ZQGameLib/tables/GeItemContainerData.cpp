#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

#include <algorithm>

namespace {
GeContainerItems* g_containerItems = nullptr;
}  // namespace

GeContainerItems* GetContainerItems() { return g_containerItems; }
void SetContainerItems(GeContainerItems* items) { g_containerItems = items; }

GeInfoDataBase::~GeInfoDataBase() {
  ReleaseAll();
  // A view that outlives the container (a panel destroyed after the world's records) must not
  // reach back into it.
  const std::vector<GeItemSlotObserver*> observers = m_observers;
  m_observers.clear();
  for (GeItemSlotObserver* observer : observers)
    if (observer) observer->OnContainerGone(this);
}

void GeInfoDataBase::AppendEmptySlots(int32_t count) {
  if (count > 0 && m_slots.size() < static_cast<size_t>(count)) m_slots.resize(static_cast<size_t>(count), 0u);
  m_index.clear();
}

namespace {
GeInfoDataBase::SlotItemFactsSource g_slotItemFacts = nullptr;
}  // namespace

void GeInfoDataBase::SetSlotItemFactsSource(SlotItemFactsSource source) { g_slotItemFacts = source; }

namespace {
bool TestSlotItems(const GeInfoDataBase& data, int32_t key, int32_t level, int32_t GeInfoDataBase::SlotItemFacts::*property) {
  if (!g_slotItemFacts) return false;
  for (int32_t slot = 156; slot <= 161; ++slot) {
    const ZQItem* item = data.GetItemAt(slot);
    GeInfoDataBase::SlotItemFacts facts;
    if (item && g_slotItemFacts(*item, facts) && facts.*property == key && facts.level >= level) return true;
  }
  return false;
}
}  // namespace

bool GeInfoDataBase::TestSlotItemA(int32_t key, int32_t level) const {
  return TestSlotItems(*this, key, level, &SlotItemFacts::propertyA);
}
bool GeInfoDataBase::TestSlotItemB(int32_t key, int32_t level) const {
  return TestSlotItems(*this, key, level, &SlotItemFacts::propertyB);
}

ZQItem* GeInfoDataBase::GetItemAt(int32_t slot) const {
  GeContainerItems* items = GetContainerItems();
  if (!items || !HasSlot(slot)) return nullptr;
  const uint32_t handle = m_slots[static_cast<size_t>(slot)];
  return handle ? items->FindItem(handle) : nullptr;
}

ZQItem* GeInfoDataBase::GetItemById(uint64_t itemId) const {
  auto it = m_index.find(itemId);
  return it == m_index.end() ? nullptr : GetItemAt(static_cast<int32_t>(it->second.slot));
}

GeInfoDataBase::IndexEntry* GeInfoDataBase::FindEntryByItemId(uint64_t itemId) {
  auto it = m_index.find(itemId);
  return it == m_index.end() ? nullptr : &it->second;
}

int32_t GeInfoDataBase::IndexOfHandle(uint32_t handle) const {
  if (handle == 0) return -1;
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (m_slots[i] == handle) return static_cast<int32_t>(i);
  return -1;
}

void GeInfoDataBase::NotifyObservers(uint64_t itemId) {
  // An observer may add observers or rebuild this container: walk a copy.
  const std::vector<GeItemSlotObserver*> observers = m_observers;
  for (GeItemSlotObserver* observer : observers)
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
      observer->OnItemChanged(itemId);
  AddChange();
}

void GeInfoDataBase::NotifyAll() {
  // Ids first: a notice may change the slots.
  std::vector<uint64_t> ids;
  GeContainerItems* items = GetContainerItems();
  for (int32_t slot = 0; slot < GetSlotCount(); ++slot)
    if (ZQItem* item = GetItemAt(slot)) ids.push_back(items->KeyOf(*item).id);
  for (uint64_t id : ids) NotifyObservers(id);
}

void GeInfoDataBase::RefreshObservers() {
  const std::vector<GeItemSlotObserver*> observers = m_observers;
  for (GeItemSlotObserver* observer : observers)
    if (observer) observer->RefreshAll();
}

GeWindow* GeInfoDataBase::FindObserverWindow(int32_t goodsId, bool equipment) {
  const std::vector<GeItemSlotObserver*> observers = m_observers;
  for (GeItemSlotObserver* observer : observers) {
    if (!observer) continue;
    if (GeWindow* window = observer->FindWindowOfGoods(goodsId, equipment)) return window;
  }
  return nullptr;
}

void GeInfoDataBase::AddObserver(GeItemSlotObserver* observer) { m_observers.push_back(observer); }

void GeInfoDataBase::RemoveObserver(GeItemSlotObserver* observer) {
  m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void GeInfoDataBase::ReleaseAll() {
  GeContainerItems* items = GetContainerItems();
  if (!items) return;
  for (uint32_t& handle : m_slots) {
    if (handle) items->RemoveItem(handle, kRemovedByRelease);
    handle = 0;
  }
}

void GeInfoDataBase::SetItem(ZQItem* item) {
  GeContainerItems* items = GetContainerItems();
  if (!items || !item) return;
  const GeContainerItems::Key key = items->KeyOf(*item);
  const int32_t slot = key.slot;
  if (!HasSlot(slot)) return;
  const uint32_t handle = key.handle;
  // A handle is held by one slot at most: already in its slot, it is nowhere else.
  const int32_t previous = handle != 0 && m_slots[static_cast<size_t>(slot)] == handle ? slot : IndexOfHandle(handle);
  if (previous >= 0) m_slots[static_cast<size_t>(previous)] = 0;
  const uint32_t held = m_slots[static_cast<size_t>(slot)];
  if (held && held != handle) {
    if (ZQItem* displaced = items->FindItem(held)) {
      const uint64_t displacedId = items->KeyOf(*displaced).id;
      NotifyObservers(displacedId);
      // The notice may have reached a panel that removed it: look it up again.
      displaced = items->FindItem(held);
      if (displaced && items->KeyOf(*displaced).slot == slot) items->RemoveItem(held, kRemovedByDisplacement);
    }
  }
  m_slots[static_cast<size_t>(slot)] = handle;
  NotifyObservers(key.id);
}

void GeInfoDataBase::ClearSlot(int32_t slot) {
  GeContainerItems* items = GetContainerItems();
  if (!items || !HasSlot(slot)) return;
  const uint32_t handle = m_slots[static_cast<size_t>(slot)];
  if (!handle) return;
  if (ZQItem* item = items->FindItem(handle)) NotifyObservers(items->KeyOf(*item).id);
  items->RemoveItem(handle, kRemovedByClearSlot);
  if (HasSlot(slot) && m_slots[static_cast<size_t>(slot)] == handle) m_slots[static_cast<size_t>(slot)] = 0;
}

void GeInfoDataBase::Rebuild() {
  GeContainerItems* items = GetContainerItems();
  m_resolved.assign(m_slots.size(), nullptr);
  if (!items) return;
  m_resolvedIds.assign(m_slots.size(), 0);
  // Nothing is called out of this record here, so each slot is resolved once for both walks.
  for (int32_t slot = 0; slot < GetSlotCount(); ++slot) {
    const uint32_t handle = m_slots[static_cast<size_t>(slot)];
    if (!handle || !IsValidSlot(slot)) continue;
    ZQItem* item = items->FindItem(handle);
    m_resolved[static_cast<size_t>(slot)] = item;
    if (!item) continue;
    const GeContainerItems::Key key = items->KeyOf(*item);
    const uint32_t itemSlot = static_cast<uint32_t>(key.slot);
    const uint64_t id = key.id;
    m_resolvedIds[static_cast<size_t>(slot)] = id;
    auto found = m_index.lower_bound(id);
    if (found == m_index.end() || found->first != id)
      m_index.emplace_hint(found, id, IndexEntry{0, id, itemSlot});
    else
      found->second.slot = itemSlot;
  }
  for (auto it = m_index.begin(); it != m_index.end();) {
    const uint32_t slot = it->second.slot;
    if (slot < m_resolved.size() && m_resolved[slot] && m_resolvedIds[slot] == it->second.itemId)
      ++it;
    else
      it = m_index.erase(it);
  }
}

void GeOtherBagInfoData::SetSlotCount(int32_t count) {
  m_slotCount = count;
  Reset();
}
