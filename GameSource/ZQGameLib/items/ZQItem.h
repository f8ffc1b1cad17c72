// An item of the player's item manager, in the least form the item containers read: its handle,
// 64-bit id, goods id, kind, flag word (bit 0 bound) and slot number, the last two held masked,
// and its stack count and largest stack.
#pragma once
#include <bitset>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"

class AxMountGoods;

// What the containers read of an item's goods record and, for goods, of its use record.
struct ZQGoodsRecord {
  int32_t bagKind = 0;  // 2 = belongs in the materials bag
};
struct ZQGoodsUseRecord {
  int32_t useKind = 0;     // 6 extends the goods bag, 7 the materials bag
  int32_t addedSlots = 0;  // slots such an extension adds
};

// Whether equipment of a vocation suits a career: vocations 0 to 4 suit only that career, 5
// every career, any other none.
inline bool IsEquipVocationValid(int32_t career, int32_t vocation) {
  return vocation == 5 || (vocation >= 0 && vocation <= 4 && vocation == career);
}

class ZQItem {
public:
  // Item kinds: 1 equipment, 2 goods (the kind that stacks).
  enum Kind : int32_t { kEquip = 1, kGoods = 2 };
  enum Flag : uint32_t { kFlagBound = 1u };

  struct Params {
    uint64_t id = 0;
    int32_t goodsId = 0;
    int32_t kind = kGoods;
    uint32_t flags = 0;
    int32_t slot = -1;
    int32_t stackCount = 1;
    int32_t maxStack = 1;
    int32_t setId = 0;  // equipment set, 0 none
    const ZQGoodsRecord* goods = nullptr;
    const ZQGoodsUseRecord* use = nullptr;
  };

  ZQItem() = default;
  explicit ZQItem(const Params& p)
      : m_id(p.id), m_goodsId(p.goodsId), m_kind(p.kind), m_flags(p.flags), m_slot(p.slot),
        m_stackCount(p.stackCount), m_maxStack(p.maxStack), m_setId(p.setId), m_goods(p.goods), m_use(p.use) {}
  virtual ~ZQItem() = default;

  virtual int32_t GetStackCount() const { return m_stackCount; }
  virtual int32_t GetMaxStack() const { return m_maxStack; }

  uint32_t GetHandle() const { return m_handle; }
  void SetHandle(uint32_t handle) { m_handle = handle; }
  uint64_t GetId() const { return m_id; }
  int32_t GetGoodsId() const { return m_goodsId; }
  int32_t GetKind() const { return m_kind; }
  // The kind test of the containers: goods stack, other kinds do not.
  bool IsGoods() const { return m_kind == kGoods; }
  bool IsEquip() const { return m_kind == kEquip; }
  // The mount item behind this item, or null.
  virtual const AxMountGoods* AsMount() const { return nullptr; }
  int32_t GetEquipSetId() const { return m_setId; }
  // Null when the item has none.
  const ZQGoodsRecord* GetGoodsRecord() const { return m_goods; }
  const ZQGoodsUseRecord* GetUseRecord() const { return m_use; }

  // Why the item left the item manager (reasons 1..65).
  void AddRemovalReason(int32_t reason) {
    if (reason >= 1 && reason <= 65) m_removalReasons.set(static_cast<size_t>(reason));
  }
  bool HasRemovalReason(int32_t reason) const {
    return reason >= 1 && reason <= 65 && m_removalReasons.test(static_cast<size_t>(reason));
  }

  uint32_t GetFlags() const { return m_flags.Get(); }
  void SetFlags(uint32_t flags) { m_flags.Set(flags); }
  bool IsBound() const { return (m_flags.Get() & kFlagBound) != 0; }
  int32_t GetSlot() const { return m_slot.Get(); }
  void SetSlot(int32_t slot) { m_slot.Set(slot); }

private:
  uint32_t m_handle = 0;
  uint64_t m_id = 0;
  int32_t m_goodsId = 0;
  int32_t m_kind = kGoods;
  GeMasked32<uint32_t> m_flags;
  GeMasked32<int32_t> m_slot{-1};
  int32_t m_stackCount = 1;
  int32_t m_maxStack = 1;
  int32_t m_setId = 0;
  const ZQGoodsRecord* m_goods = nullptr;
  const ZQGoodsUseRecord* m_use = nullptr;
  std::bitset<66> m_removalReasons;
};
