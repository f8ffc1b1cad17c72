// Fake items for the item containers' tests: an item manager installed for the test, items that
// record the reasons they were removed with, and an observer that records the ids it was told.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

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

class FakeItem : public ZQItem {
public:
  explicit FakeItem(const Params& p) : ZQItem(p) {}
  ~FakeItem() override { RecordRemoval(*this); }
};

class FakeMount : public AxMountGoods {
public:
  FakeMount(const Params& p, const MountParams& m) : AxMountGoods(p, m) {}
  ~FakeMount() override { RecordRemoval(*this); }
};

// Installs a fresh item manager for the test's lifetime.
class ItemWorld {
public:
  ItemWorld() : previous_(GetItemManager()) {
    Removals().clear();
    SetItemManager(&manager_);
  }
  ~ItemWorld() { SetItemManager(previous_); }
  ItemWorld(const ItemWorld&) = delete;
  ItemWorld& operator=(const ItemWorld&) = delete;

  ZQItemManager& Manager() { return manager_; }
  ZQItem* Add(const ZQItem::Params& p) { return manager_.AddItem(new FakeItem(p)); }
  ZQItem* Add(uint64_t id, int32_t slot, int32_t goodsId = 100) {
    ZQItem::Params p;
    p.id = id;
    p.slot = slot;
    p.goodsId = goodsId;
    return Add(p);
  }
  ZQItem* AddMount(uint64_t id, int32_t slot, const AxMountGoods::MountParams& m) {
    ZQItem::Params p;
    p.id = id;
    p.slot = slot;
    p.kind = 5;
    return manager_.AddItem(new FakeMount(p, m));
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
