// An item of the player's item manager, in the least form the item containers read: its handle,
// 64-bit id, goods id, kind, flag word (bit 0 bound) and slot number, the last two held masked,
// and its stack count and largest stack.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"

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
  };

  ZQItem() = default;
  explicit ZQItem(const Params& p)
      : m_id(p.id), m_goodsId(p.goodsId), m_kind(p.kind), m_flags(p.flags), m_slot(p.slot),
        m_stackCount(p.stackCount), m_maxStack(p.maxStack) {}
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
};
