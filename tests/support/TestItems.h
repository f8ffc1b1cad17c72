// Items for tests of the code that holds them (containers, panels, sessions): goods and
// equipment built from item records the ItemProWriter makes, whose largest stack the test gives
// instead of a goods table, and which tell a test hook when they are deleted.
#pragma once
#include <cstdint>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "tests/support/ItemProWriter.h"

namespace itemtest {

struct ItemParams {
  uint64_t id = 0;
  int32_t goodsId = 0;  // the table id
  int32_t kind = ZQItem::kGoods;  // kEquip builds equipment, any other kind goods
  uint32_t flags = 0;
  int32_t slot = -1;
  int32_t stackCount = 1;
  int32_t maxStack = 1;
  int32_t setId = 0;  // equipment
  bool useBind = false;  // equipment that binds when worn, without an equipment table
};

struct MountParams {
  uint16_t kindId = 0;
  uint8_t species = 0;
  uint8_t level = 0;
  uint8_t state = 0;
};

// Called with every test item that is deleted (null: nothing).
inline void (*&TestItemDeleted())(const ZQItem&) {
  static void (*hook)(const ZQItem&) = nullptr;
  return hook;
}

inline ItemProWriter WriterOf(const ItemParams& p) {
  ItemProWriter w;
  w.TypeId(uint32_t(p.goodsId)).Guid(p.id).Flag(uint8_t(p.flags));
  if (p.kind == ZQItem::kEquip) {
    NORMAL_EQUIP_PRO e{};
    e.set_id = uint32_t(p.setId);
    w.Equip(e);
  } else {
    NORMAL_GOODS_PRO g{};
    g.stack_count = uint8_t(p.stackCount);
    w.Goods(g);
  }
  return w;
}

class TestGoods : public GeGoodsData {
public:
  explicit TestGoods(const ItemParams& p) : GeGoodsData(WriterOf(p).Record()), m_maxStack(p.maxStack) {
    SetSlot(p.slot);
  }
  TestGoods(const TestGoods&) = default;
  ~TestGoods() override {
    if (TestItemDeleted()) TestItemDeleted()(*this);
  }
  ZQItem* Clone() const override { return new TestGoods(*this); }
  int32_t GetMaxAddNum() const override { return m_maxStack; }

private:
  int32_t m_maxStack;
};

class TestEquip : public GeEquipData {
public:
  explicit TestEquip(const ItemParams& p) : GeEquipData(WriterOf(p).Record()), m_useBind(p.useBind) { SetSlot(p.slot); }
  TestEquip(const TestEquip&) = default;
  ~TestEquip() override {
    if (TestItemDeleted()) TestItemDeleted()(*this);
  }
  ZQItem* Clone() const override { return new TestEquip(*this); }
  bool IsUseBind() const override { return m_useBind || GeEquipData::IsUseBind(); }

private:
  bool m_useBind = false;
};

class TestMount : public AxMountGoods {
public:
  TestMount(const ITEM_PRO& record, int32_t slot) : AxMountGoods(record) { SetSlot(slot); }
  ~TestMount() override {
    if (TestItemDeleted()) TestItemDeleted()(*this);
  }
};

// A new test item of the parameters (not stored).
inline ZQItem* NewTestItem(const ItemParams& p) {
  if (p.kind == ZQItem::kEquip) return new TestEquip(p);
  return new TestGoods(p);
}

inline ZQItem* NewTestMount(uint64_t id, int32_t slot, const MountParams& m) {
  MOUNT_GOODS_PRO pro{};
  pro.kind_id = m.kindId;
  pro.species = m.species;
  pro.level = m.level;
  pro.state = m.state;
  return new TestMount(ItemProWriter().Guid(id).Mount(pro).Record(), slot);
}

}  // namespace itemtest
