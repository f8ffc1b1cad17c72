// Fake items for the item containers' tests: an item manager installed for the test, items that
// record the reasons they were removed with, and an observer that records the ids it was told.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/TestItems.h"

namespace itemtest {

struct Removal {
  uint64_t id;
  int32_t reason;
  bool operator==(const Removal& o) const { return id == o.id && reason == o.reason; }
};

// The removals of the current test, in order.
inline std::vector<Removal>& Removals() {
  static std::vector<Removal> removals;
  return removals;
}

inline void RecordRemoval(const ZQItem& item) {
  for (int32_t reason : {kRemovedByClearSlot, kRemovedByDisplacement, kRemovedByRelease})
    if (item.HasRemovalReason(reason)) Removals().push_back({item.GetId(), reason});
}

// A goods row of the fields the containers read.
struct GoodsRow {
  int32_t id;
  int32_t bagKind = 0;
  int32_t useType = 0;
  int32_t useValue = 0;
};

// Writes the goods basic file of the rows and files a goods table loaded from it in the store.
inline GeGoodsBasicTable* LoadGoodsRows(GeDataStorage& store, const std::vector<GoodsRow>& rows) {
  rbin::RbinWriter w(256);
  w.DeclareTextField(kGoodsNameAt);
  for (const GoodsRow& row : rows) {
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, row.id);
    w.PutI32(r, kGoodsBagKindAt, row.bagKind);
    w.PutI32(r, kGoodsUseTypeAt, row.useType);
    w.PutI32(r, kGoodsUseValueAt, row.useValue);
  }
  tabletest::PutTable("res_goods_basic.rbin", w.Build(false));
  auto* table = new GeGoodsBasicTable();
  table->Load("res_goods_");
  store.Add(0, uint64_t(GeGoodsBasicTable::kTableId), table);
  return table;
}

// Installs a fresh item manager for the test's lifetime; its items record their removals.
class ItemWorld {
public:
  ItemWorld() : previous_(GetItemManager()) {
    Removals().clear();
    TestItemDeleted() = &RecordRemoval;
    SetItemManager(&manager_);
  }
  ~ItemWorld() {
    SetItemManager(previous_);
    TestItemDeleted() = nullptr;
  }
  ItemWorld(const ItemWorld&) = delete;
  ItemWorld& operator=(const ItemWorld&) = delete;

  ZQItemManager& Manager() { return manager_; }
  ZQItem* Add(const ItemParams& p) { return manager_.AddItem(NewTestItem(p), 0); }
  ZQItem* Add(uint64_t id, int32_t slot, int32_t goodsId = 100) {
    ItemParams p;
    p.id = id;
    p.slot = slot;
    p.goodsId = goodsId;
    return Add(p);
  }
  ZQItem* AddMount(uint64_t id, int32_t slot, const MountParams& m) {
    return manager_.AddItem(NewTestMount(id, slot, m), 0);
  }

private:
  ZQItemManager manager_;
  ZQItemManager* previous_;
};

// Records the ids it is told about and the redraw requests.
class RecordingObserver : public GeItemSlotObserver {
public:
  void OnItemChanged(uint64_t itemId) override { changed.push_back(itemId); }
  void RefreshAll() override { ++refreshes; }
  GeWindow* FindWindowOfGoods(int32_t goodsId, bool equipment) override {
    asked.push_back({goodsId, equipment});
    return answer;
  }

  std::vector<uint64_t> changed;
  int refreshes = 0;
  struct Question {
    int32_t goodsId;
    bool equipment;
  };
  std::vector<Question> asked;
  GeWindow* answer = nullptr;
};

}  // namespace itemtest
