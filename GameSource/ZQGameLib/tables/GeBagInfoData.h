// The main player's bag: one 169-slot item container in seven fixed ranges (container kinds),
// with the open, shown and occupied slot counts the server and the panels keep per range. Filed
// in data store category 6 under the main player's id while in the world.
//
//   kind  first  slots  holds                        server container type
//   1     0      20     worn equipment               3
//   2     20     96     goods bag                    4
//   3     116    40     materials bag                5
//   4     156    6      mounts                       6
//   5     162    3      goods-bag extension items    8
//   6     165    1      materials-bag extension      9
//   7     166    3      soul-gem equipment           11
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"

class AxMountGoods;

// A script's request for stacks of one goods id from the goods bag, and what was taken.
struct GeStackRequest {
  struct Pick {
    uint8_t kind = 0;    // container kind (2)
    uint16_t index = 0;  // index in the kind
    uint32_t count = 0;
  };
  int32_t goodsId = 0;
  uint32_t needed = 0;  // lowered as stacks are taken
  std::vector<Pick> picks;
};

class GeBagInfoData : public GeInfoDataBase {
public:
  enum Kind : int32_t {
    kWorn = 1,
    kGoods = 2,
    kMaterials = 3,
    kMounts = 4,
    kGoodsExtension = 5,
    kMaterialsExtension = 6,
    kSoulGem = 7,
  };
  static constexpr int32_t kSlotCount = 169;
  static constexpr int32_t kGoodsFirst = 20;
  static constexpr int32_t kWornCount = 20;
  // Message 2038 (SCENE_MSGID_BAG_INFO): open values at bytes 8..27, totals at 40..59.
  static constexpr size_t kBagInfoSize = 60;
  // Goods use kinds of extension items.
  static constexpr int32_t kUseExtendsGoods = 6;
  static constexpr int32_t kUseExtendsMaterials = 7;
  // A goods record's bag kind for the materials bag.
  static constexpr int32_t kMaterialsBagKind = 2;

  GeBagInfoData() { GeBagInfoData::Reset(); }

  void Reset() override { AppendEmptySlots(kSlotCount); }
  // The base rebuild, then the occupancy recount of every range.
  void Rebuild() override;
  void SetItem(ZQItem* item) override;
  void ClearSlot(int32_t slot) override;
  bool IsValidSlot(int32_t slot) const override { return static_cast<uint32_t>(slot) < kSlotCount; }

  // Global slot of an index in a kind; -1 for kinds outside 1..7 (the index is not checked).
  static int32_t ToSlot(int32_t kind, int32_t index);
  // Kind and index of a slot 0..168; false (outputs untouched) for any other.
  static bool FromSlot(int32_t slot, int32_t& kind, uint16_t& index);
  // The kind of a server container type; 0 for unknown types.
  static int32_t KindOfContainerType(int32_t containerType);

  // Takes the open and shown counts from a bag-info body; a body shorter than 60 bytes is
  // refused (false, logged, nothing changes). Raises the change and size counters.
  bool SetSizes(const void* body, size_t length);
  // Open and shown counts of kinds 2..6; other kinds leave the outputs untouched.
  void GetSizes(int32_t kind, int32_t& open, int32_t& total) const;
  // Occupied slots of kinds 2..7 as of the last rebuild; 0 for other kinds.
  int32_t GetOccupiedCount(int32_t kind) const;
  void BeginFullUpdate() { m_complete = 0; }
  void EndFullUpdate() { m_complete = 1; }
  bool IsComplete() const { return m_complete != 0; }
  uint32_t GetSizeChangeCount() const { return m_sizeChanges; }
  uint32_t GetMountChangeCount() const { return m_mountChanges; }
  // A server container update touched the mount range.
  void AddMountChange() { ++m_mountChanges; }

  // The first empty placement slot of kind 2 or 3; -1 otherwise or when all are taken.
  int32_t FirstEmptySlot(int32_t kind) const;
  // Where an item coming from elsewhere would go: a stack of the same goods with room (of its
  // bound state, or of either state when nothing is free), else the first free slot.
  bool FindDestinationSlot(const ZQItem* item, int32_t& slot) const;
  // The same for the item in a slot (or extension place) of the store panel's warehouse; false
  // without a store panel.
  bool FindDestinationForStoreItem(int32_t storeSlot, int32_t& slot) const;
  bool FindDestinationForStoreExtraItem(int32_t storeIndex, int32_t& slot) const;
  // The store panel's warehouse container (GetStorePanelStoreData), installed by the world.
  using StoreDataGetter = GeInfoDataBase* (*)();
  static void SetStoreDataGetter(StoreDataGetter getter);

  // Stack counts of a goods id over the bag: filter 1 bound only, 2 unbound only, else all.
  int32_t CountItem(int32_t goodsId, int32_t filter) const;
  // The same over items whose bound flag (0 or 1) equals the given value exactly.
  int32_t CountItemByBound(int32_t goodsId, int32_t bound) const;
  // Stack counts of the goods (not equipment) whose use kind is given.
  int32_t CountGoodsOfUseKind(int32_t useKind) const;
  ZQItem* FindGoodsItem(int32_t goodsId) const;
  bool IsEquipped(int32_t goodsId) const;
  bool HasMountById(int32_t mountId, int32_t minLevel) const;
  bool HasMountByKind(int32_t mountKind, int32_t minLevel) const;
  // The first mount whose state is 2 (ridden), or null.
  const AxMountGoods* FindActiveMount() const;
  // Where a goods-bag extension goes: the first open empty place, else the one adding fewest slots.
  bool ChooseGoodsExtensionSlot(int32_t& index) const;
  bool ChooseMaterialsExtensionSlot(int32_t& index) const;
  // Worn pieces of the item's equipment set; 0 for items outside a set.
  int32_t CountWornSetPieces(const ZQItem* item) const;
  // Takes stacks from the goods bag until the request is covered: first of the bound state
  // the order names (1 bound, 2 unbound, other all), then, unless the order is 0, of the other.
  bool CollectStacks(GeStackRequest& request, int32_t boundOrder, uint32_t excludedHandle) const;
  static bool IsMaterialItem(const ZQItem* item);

private:
  // The range triples in their stored order: goods, materials, mounts, soul-gem, goods
  // extensions, materials extension.
  struct Triple {
    GeMasked32<int32_t> open;
    GeMasked32<int32_t> total;
    GeMasked32<int32_t> occupied;
  };
  // The triple of a kind, null for kind 1 and unknown kinds.
  const Triple* TripleOf(int32_t kind) const;
  Triple* TripleOf(int32_t kind);
  int32_t CountOccupied(int32_t first, int32_t count) const;
  // Empty (no known item) slot in [first, first + count) clipped to the bag; -1 when none.
  int32_t FirstEmptyIn(int32_t first, int32_t count) const;
  void CollectPass(GeStackRequest& request, int32_t filter, uint32_t excludedHandle, bool& covered) const;

  Triple m_triples[6];
  uint32_t m_mountChanges = 0;
  uint32_t m_sizeChanges = 0;
  uint8_t m_complete = 1;
};
