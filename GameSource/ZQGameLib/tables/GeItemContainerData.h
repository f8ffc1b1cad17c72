// Item containers: every place that holds item slots (bag, warehouse, horse stable and breeding
// pen, other-bag view) keeps item handles by slot and an index from item id to slot. Items live
// in the item manager, which the containers reach as GeContainerItems; every read resolves the
// handle there. Views register as observers and learn of changed items by id; panels poll the
// change counter. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeData.h"

class AxMountGoods;
class GeInfoDataBase;
class GeWindow;
class ZQItem;

// What the containers ask of the items they hold. The item manager answers (items/ZQItemManager.h)
// and is installed with it (SetItemManager); while none is installed every slot reads as empty and
// nothing is removed.
class GeContainerItems {
public:
  // What storing, clearing and rebuilding read of an item.
  struct Key {
    uint64_t id = 0;
    uint32_t handle = 0;
    int32_t slot = -1;
  };
  // What the slot, stack and range rules read of an item.
  struct Facts {
    Key key;
    int32_t tableId = 0;
    int32_t count = 0;
    int32_t maxAddNum = 0;
    bool bound = false;
    bool equip = false;  // the equipment branch
    bool goods = false;  // the goods branch
    // Goods of the local goods classes that have a goods-table row: its use kind and value and
    // its bag kind.
    bool goodsEntry = false;
    int32_t useType = 0;
    int32_t useValue = 0;
    int32_t bagKind = 0;
    // A mount: the item as its class, its record's kind id, species and level, and whether it
    // is the one ridden.
    const AxMountGoods* mount = nullptr;
    int32_t mountKindId = 0;
    int32_t mountSpecies = 0;
    int32_t mountLevel = 0;
    bool mountRidden = false;
    // Equipment of the local equipment classes: its set id (0 outside a set).
    bool localEquip = false;
    int32_t suitId = 0;
  };

  virtual ~GeContainerItems() = default;
  // Null for a handle that holds no item.
  virtual ZQItem* FindItem(uint32_t handle) const = 0;
  // Records the reason and deletes the item; nothing for a handle that holds none.
  virtual void RemoveItem(uint32_t handle, int32_t reason) = 0;
  virtual Key KeyOf(const ZQItem& item) const = 0;
  virtual Facts FactsOf(const ZQItem& item) const = 0;
};
// The installed items, or null.
GeContainerItems* GetContainerItems();
void SetContainerItems(GeContainerItems* items);

// A view of a container's items (an item-slot group of the interface). Implemented above the
// tables; the container only calls through this. A view stays registered no longer than it lives.
class GeItemSlotObserver {
public:
  virtual ~GeItemSlotObserver() = default;
  // Marks the slots that show this item id as changed.
  virtual void OnItemChanged(uint64_t itemId) = 0;
  // Redraws every slot.
  virtual void RefreshAll() = 0;
  // The window of the first slot whose item has the goods id and is equipment (flag set) or goods.
  virtual GeWindow* FindWindowOfGoods(int32_t goodsId, bool equipment) = 0;
  // The container is being destroyed: the view lets it go without calling it again.
  virtual void OnContainerGone(GeInfoDataBase* container) {}
};

// Why a container takes an item out of the item manager.
enum GeItemRemovalReason : int32_t {
  kRemovedByClearSlot = 59,
  kRemovedByDisplacement = 60,
  kRemovedByRelease = 61,
};

class GeInfoDataBase : public GeData {
public:
  struct IndexEntry {
    uint8_t mark = 0;  // set by panels (e.g. locked), kept when the entry is refreshed
    uint64_t itemId = 0;
    uint32_t slot = 0;
  };

  GeInfoDataBase() = default;
  GeInfoDataBase(const GeInfoDataBase&) = delete;
  GeInfoDataBase& operator=(const GeInfoDataBase&) = delete;
  // Takes every slot's item out of the item manager (ReleaseAll) and tells the observers still
  // registered that it goes.
  ~GeInfoDataBase() override;

  // Appends the member's empty slots and empties the index.
  virtual void Reset() = 0;
  // Brings the index in line with the slots; tells nobody.
  virtual void Rebuild();
  // Stores the item in the slot it names (displacing what was there); an invalid slot changes nothing.
  virtual void SetItem(ZQItem* item);
  // Takes the slot's item out of the item manager and empties the slot.
  virtual void ClearSlot(int32_t slot);
  virtual bool IsValidSlot(int32_t slot) const = 0;

  // Null without an item manager, for an invalid or empty slot or a handle the manager lacks.
  ZQItem* GetItemAt(int32_t slot) const;
  ZQItem* GetItemById(uint64_t itemId) const;
  // Callers may write the entry's mark, then NotifyObservers for the id.
  IndexEntry* FindEntryByItemId(uint64_t itemId);
  // The first slot holding the handle; -1 when none (0 is no handle).
  int32_t IndexOfHandle(uint32_t handle) const;
  // Tells each observer that the item changed, then raises the change counter by one.
  void NotifyObservers(uint64_t itemId);
  // NotifyObservers for the item of every valid occupied slot.
  void NotifyAll();
  void RefreshObservers();
  GeWindow* FindObserverWindow(int32_t goodsId, bool equipment);
  void AddObserver(GeItemSlotObserver* observer);
  // Every registration of the observer goes; a walk under way no longer reaches it.
  void RemoveObserver(GeItemSlotObserver* observer);
  // Takes every slot's item out of the item manager (reason 61) and empties the slots; no notice.
  void ReleaseAll();

  // What the slot tests read of an item: its first and second goods properties and its level.
  // The items side installs the look-up; without one no item matches.
  struct SlotItemFacts {
    int32_t propertyA = 0;
    int32_t propertyB = 0;
    int32_t level = 0;
  };
  using SlotItemFactsSource = bool (*)(const ZQItem& item, SlotItemFacts& out);
  static void SetSlotItemFactsSource(SlotItemFactsSource source);
  // Whether one of the slots 156 to 161 holds an item whose first goods property is the key and
  // whose level is at least the level.
  bool TestSlotItemA(int32_t key, int32_t level) const;
  // The same with the second goods property.
  bool TestSlotItemB(int32_t key, int32_t level) const;

  int32_t GetSlotCount() const { return static_cast<int32_t>(m_slots.size()); }
  uint32_t GetHandleAt(int32_t slot) const { return HasSlot(slot) ? m_slots[static_cast<size_t>(slot)] : 0u; }
  const std::map<uint64_t, IndexEntry>& GetIndex() const { return m_index; }

protected:
  // Appends empty slots until there are count (never fewer than before) and empties the index.
  void AppendEmptySlots(int32_t count);
  // A valid slot that the slot vector holds.
  bool HasSlot(int32_t slot) const { return IsValidSlot(slot) && static_cast<size_t>(slot) < m_slots.size(); }

  std::vector<GeItemSlotObserver*> m_observers;
  std::vector<uint32_t> m_slots;
  std::map<uint64_t, IndexEntry> m_index;
  // The item of each slot as the last Rebuild resolved it (null: empty, invalid or unknown).
  std::vector<ZQItem*> m_resolved;
  std::vector<uint64_t> m_resolvedIds;  // their ids, for the same walk
};

// A container with a fixed number of slots.
template <int32_t Count>
class GeFixedInfoData : public GeInfoDataBase {
public:
  static constexpr int32_t kSlotCount = Count;
  GeFixedInfoData() { GeFixedInfoData::Reset(); }
  void Reset() override { AppendEmptySlots(Count); }
  bool IsValidSlot(int32_t slot) const override { return static_cast<uint32_t>(slot) < static_cast<uint32_t>(Count); }
};

// The horse-breeding pen: the partner's stones, the player's stones and the partner's mount.
class GeHorseBreedInfoData : public GeFixedInfoData<3> {};

// The horse stable: fifteen places and one value of its panel.
class GeHorseStoreInfoData : public GeFixedInfoData<15> {
public:
  uint32_t GetValue() const { return m_value; }
  void SetValue(uint32_t value) { m_value = value; }

private:
  uint32_t m_value = 0;
};

// The mail system's container of attachment items (data store key 9999): as many slots as its
// count, which starts at 1. Resetting grows the slots to the count and never shrinks them.
class GeOtherBagInfoData : public GeInfoDataBase {
public:
  GeOtherBagInfoData() { GeOtherBagInfoData::Reset(); }
  void Reset() override { AppendEmptySlots(m_slotCount); }
  bool IsValidSlot(int32_t slot) const override { return slot >= 0 && slot < m_slotCount; }
  // Stores the count, then resets.
  virtual void SetSlotCount(int32_t count);
  int32_t GetSlotCountSetting() const { return m_slotCount; }

private:
  int32_t m_slotCount = 1;
};
