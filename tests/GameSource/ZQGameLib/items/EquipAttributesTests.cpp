// A piece's attribute vector (base rows, appended attributes, gems, gear score), the change hints
// between two copies of a piece, the vocation tests, and the worn-slot summary filled from items.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/AxLocalGoods.h"
#include "GameSource/ZQGameLib/items/EquipAttributes.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "tests/GameSource/ZQGameLib/items/ItemTestSupport.h"
#include "tests/support/LuaRecorder.h"

using namespace itemtest;

namespace {

ITEM_PRO Piece(int32_t table, NORMAL_EQUIP_PRO e = {}, uint64_t guid = 0) {
  return ItemProWriter().TypeId(uint32_t(table)).Guid(guid).Equip(e).Record();
}

NORMAL_EQUIP_PRO WithAppended(std::vector<uint32_t> ids) {
  NORMAL_EQUIP_PRO e{};
  // The count takes the full list length while the copy stops at the seventh id, so a longer list
  // would give a count larger than the ids held; the tests here pass at most seven. The same count
  // also sets the quality of the piece, which baseOnly below relies on.
  e.attribute_num = uint8_t(ids.size());
  for (size_t i = 0; i < ids.size() && i < 7; ++i) e.attribute_ids[i] = ids[i];
  return e;
}

// Builds a row of 25 columns with two effects of (kind, mode, value) at columns 13..15 and 16..18.
// Both vectors need at least three entries, since the loop indexes them unchecked. GemRow(90, {2,
// 1, 40}, {2, 2, 5000}) adds 40 for kind 2, then raises that value by 5000 / 10000, giving 40 + 20
// = 60.
std::vector<int32_t> GemRow(int32_t goods, std::vector<int32_t> first, std::vector<int32_t> second) {
  std::vector<int32_t> row(25, 0);
  row[0] = goods;
  for (size_t i = 0; i < 3; ++i) row[13 + i] = first[i], row[16 + i] = second[i];
  return row;
}

using Changes = std::map<int32_t, int32_t>;

// The vector's non-zero values.
Changes NonZero(const EquipAttrVector& v) {
  // A map of the non-zero values checks the whole vector in one comparison: a contribution at an
  // unexpected index fails it just like a wrong value.
  Changes out;
  for (int32_t i = 0; i < kEquipAttrCount; ++i)
    if (v[size_t(i)] != 0) out[i] = v[size_t(i)];
  return out;
}

// Pairs the item tables with a live Lua state in which FireEvent and GetEquipBaseAttrRatio are
// recorded functions, so the ratio is fixed at 1.5 and the hints can be read back. The script
// module must be initialised before the recorder is built on its state.
class EquipAttributesTest : public ::testing::Test {
protected:
  void SetUp() override {
    scripts = GeScriptModuleLuaImpl::Instance();
    scripts->Init(nullptr);
    recorder = std::make_unique<LuaRecorder>(scripts->GetLuaState());
    ASSERT_TRUE(recorder->Install());
    ASSERT_TRUE(recorder->Define("FireEvent"));
    ASSERT_TRUE(recorder->Define("GetEquipBaseAttrRatio", "1.5"));
    t.MainPlayer(0, 10);
    // Career 0, attribute level 3 (A = 3 without a level mapping, B = 2): 40 carries base rows
    // (part 1), 41 and 42 none (part 2), 42 has four holes; 43 and 44 differ in their gear score.
    EquipRow holes{42, "甲", 0, 2, 1, 3};
    // With four holes in the template, it is the valid hole count of the record that leaves hole 3
    // out in the gem case.
    holes.holeCount = 4;
    t.LoadEquip({{40, "剑", 0, 1, 1, 3}, {41, "冠", 0, 2, 1, 3}, holes, {43, "靴", 0, 3, 1, 3}, {44, "靴", 0, 3, 2, 3}});
    // (career, part, kind, base, growth); a row's value at n is (base + growth (n + 1)) / 10000.
    t.LoadNumbered<AxDataEquipmentBaseAttr>({{0, 1, 1, 100000, 10000},   // 14 at A, 13 at B
                                             {0, 1, 2, 200000, 10000},   // 24 and 23: the pair gains
                                             {0, 1, 3, 10000, 10000},    // 5 and 4
                                             {0, 1, 4, 20000, 0},        // 2 and 2: this pair does not
                                             {0, 1, 5, 50000, 10000},    // 9 and 8
                                             {0, 1, 6, 0, 0}});          // 0: nothing
    // (kind, base, id, growth)
    t.LoadEquipParams({{4, 0, 1, 20000},        // 8 at A, 6 at B: +2 at 13
                                      {8, 0, 2, 30000},        // pair: +3 at 13 and 12
                                      {9, 0, 3, 10000},        // pair: +1 at 15 and 14
                                      {7, 0, 4, 10000},        // no index
                                      {37, 0, 5, 10000},       // outside 2..36
                                      {3, 100000, 6, -10000},  // 6 at A, 7 at B: nothing
                                      {2, -100000, 7, 10000},  // negative at A: nothing
                                      {5, 0, 8, 10000}});      // +1 at 12
    t.LoadGoods({{90, "红玉"}, {91, "蓝玉"}, {92, "紫玉"}});
    t.LoadNumbered<AxDataEnhanceEnchase>({GemRow(90, {2, 1, 40}, {2, 2, 5000}),    // 40, then +50 %
                                          GemRow(91, {11, 1, 7}, {12, 3, 5}),      // mode 3 does nothing
                                          GemRow(92, {11, 1, 100}, {0, 0, 0}),
                                          GemRow(93, {11, 1, 100}, {0, 0, 0}),     // no goods row
                                          GemRow(94, {8, 1, 100}, {30, 1, 100})}); // kinds without index
    // Gear scores (career, part, quality, base, growth): 12.5 and 12.4.
    t.LoadNumbered<EquipBaseGSTable>({{0, 3, 1, 125000, 0}, {0, 3, 2, 124000, 0}});
  }
  void TearDown() override { recorder.reset(); }

  // Turns the recorded calls into number lists without the event name, so a gain of 3 at index 12
  // reads {5, 12, 3}. The name is checked with EXPECT_EQ because ASSERT macros cannot be used in a
  // function that returns a value.
  std::vector<std::vector<double>> Hints() const {
    std::vector<std::vector<double>> out;
    for (const LuaRecorder::Call& c : recorder->Calls("FireEvent")) {
      EXPECT_EQ(c.args.at(0).text, "AttrChangeHint");
      std::vector<double> numbers;
      for (size_t i = 1; i < c.args.size(); ++i) numbers.push_back(c.args[i].number);
      out.push_back(numbers);
    }
    return out;
  }

  ItemTables t;
  GeScriptModuleLuaImpl* scripts = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
};

// Rows are worked out at two levels, A = 3 and B = 2. A base row gives its value at B times the
// ratio, cut to a whole number, plus the gain from B to A: kind 1 is 13 x 1.5 = 19.5, cut to 19,
// plus 14 - 13, so 20 at index 13. An appended attribute gives the gain alone: id 1 is 8 - 6 = 2.
// Kinds 3 and 4 form a pair, and as kind 4 does not grow, kind 3 goes without its gain too: 4 x
// 1.5 = 6.
TEST_F(EquipAttributesTest, ThePieceAddsItsBaseRowsAppendedAttributesGemsAndGearScore) {
  NORMAL_EQUIP_PRO gems{};
  // Three valid holes mean indexes 0..2. If hole 3 counted, gem 92 would add 100 at index 2, where
  // gem 91 leaves 7.
  gems.valid_slot_num = 3;
  // Hole 1 holds a gem without goods row, hole 3 lies past the valid holes.
  for (const auto& [hole, id] : {std::pair{0, 90}, std::pair{1, 93}, std::pair{2, 91}, std::pair{3, 92}})
    gems.gems[hole].gem_id = uint32_t(id);
  NORMAL_EQUIP_PRO indexless{};
  indexless.valid_slot_num = 1;
  indexless.gems[0].gem_id = 94;
  NORMAL_EQUIP_PRO baseOnly{};
  baseOnly.attribute_num = 2;  // the quality, with ids 0 that have no row
  // With all seven ids, index 13 gets 2 from id 1 and 3 from id 2, together 5; index 12 gets the
  // other 3 of that pair, and id 3 puts 1 at both 14 and 15. Ids 4 to 7 add nothing.
  const struct {
    const char* what;
    ITEM_PRO record;
    Changes values;
  } cases[] = {
      // Ratio 1.5: 13 = 19 + 1 and 12 = 34 + 1 (the second row gained); 15 = 6 and 14 = 3 (it did
      // not); 10 = 12 + 1.
      {"base rows", Piece(40, baseOnly), {{10, 13}, {12, 35}, {13, 20}, {14, 3}, {15, 6}}},
      {"appended attributes", Piece(41, WithAppended({1, 2, 3, 4, 5, 6, 7})), {{12, 3}, {13, 5}, {14, 1}, {15, 1}}},
      {"an id without row", Piece(41, WithAppended({99})), {}},
      {"gems of the valid holes: mode 2 on what was gathered", Piece(42, gems), {{0, 60}, {2, 7}}},
      {"gem kinds without index", Piece(42, indexless), {}},
      {"gear score 12.5 rounds up", Piece(43), {{33, 13}}},
      {"gear score 12.4 rounds down", Piece(44), {{33, 12}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GeEquipData piece(c.record);
    // Zeroed for each case: the function adds to the vector, so values of the previous piece would
    // mix in.
    EquipAttrVector values{};
    // True means that the item is equipment, not that something was added: the cases with an empty
    // map succeed as well.
    ASSERT_TRUE(ComputeEquipAttributes(&piece, values));
    EXPECT_EQ(NonZero(values), c.values);
  }
  // The contributions add to what the vector holds.
  const GeEquipData piece(Piece(41, WithAppended({1})));
  EquipAttrVector values{};
  values[13] = 100;
  ASSERT_TRUE(ComputeEquipAttributes(&piece, values));
  EXPECT_EQ(values[13], 102);
  // Goods and null are no equipment.
  const GeGoodsData goods(90);
  EXPECT_FALSE(ComputeEquipAttributes(&goods, values));
  EXPECT_FALSE(ComputeEquipAttributes(nullptr, values));
  EXPECT_EQ(values[13], 102);
}

// A hint carries the value after minus the value before: the gear score goes from 13 to 12, hence
// -1. Table 41 has no base rows, so its copies differ by their appended ids alone, although their
// attribute counts differ as well.
TEST_F(EquipAttributesTest, AChangedPieceFiresOneHintPerChangedAttribute) {
  const GeEquipData plain(Piece(41));
  const GeEquipData upgraded(Piece(41, WithAppended({1, 2})));
  // Id 8 adds 1 at index 12 on top of the 3 from id 2, so against upgraded the change is 1, not
  // the total of 4.
  const GeEquipData more(Piece(41, WithAppended({1, 2, 8})));
  const GeEquipData scoreHigh(Piece(43)), scoreLow(Piece(44));
  const GeGoodsData goods(90);
  const struct {
    const char* what;
    const ZQItem* before;
    const ZQItem* after;
    std::vector<std::vector<double>> hints;  // {5, index, change}
  } cases[] = {
      {"no change", &upgraded, &upgraded, {}},
      {"goods before", &goods, &upgraded, {}},
      {"goods after", &upgraded, &goods, {}},
      {"none before", nullptr, &upgraded, {}},
      {"appended attributes gained, in index order", &plain, &upgraded, {{5, 12, 3}, {5, 13, 5}}},
      {"and lost", &upgraded, &plain, {{5, 12, -3}, {5, 13, -5}}},
      {"one more", &upgraded, &more, {{5, 12, 1}}},
      {"the gear score", &scoreHigh, &scoreLow, {{5, 33, -1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Calls pile up in the recorder, so without this the cases that expect no hint would see those
    // of an earlier pair.
    ASSERT_TRUE(recorder->Clear());
    FireAttrChangeHint(c.before, c.after);
    EXPECT_EQ(Hints(), c.hints);
  }
}

TEST(EquipVocation, TypesSuitTheirCareerOrEveryCareer) {
  // Vocation 5 suits any career. Otherwise the two numbers must be equal and in range: -1 against
  // -1 is refused although they match.
  const struct {
    int32_t career, vocation;
    bool valid;
  } cases[] = {{3, 3, true}, {3, 2, false}, {0, 5, true}, {4, 5, true}, {0, 6, false}, {0, -1, false}, {-1, -1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsItemVocationValid(c.career, c.vocation), c.valid) << c.career << " " << c.vocation;
  const struct {
    int32_t vocation;
    std::string name;
  } names[] = {{0, "[战士]"}, {1, "[刺客]"}, {2, "[幻弓]"}, {3, "[法师]"}, {4, "[药师]"}, {5, ""}, {-1, ""}, {99, ""}};
  for (const auto& n : names) EXPECT_EQ(GetEquipVocationName(n.vocation), n.name) << n.vocation;
}

// ---- the worn-slot summary over items

class SummaryFromItemsTest : public ::testing::Test {
protected:
  void SetUp() override {
    t.LoadEquip({{40, "剑"}, {41, "腕", 0, 3}});
    // The code under test finds the manager through this global pointer; TearDown clears it before
    // the member it points to is destroyed.
    SetItemManager(&manager);
  }
  void TearDown() override { SetItemManager(nullptr); }

  static ItemProWriter Equip(int32_t table, uint64_t guid, uint32_t set, std::vector<uint8_t> elements) {
    NORMAL_EQUIP_PRO e{};
    e.set_id = set;
    for (size_t i = 0; i < elements.size() && i < 3; ++i) e.element_attributes[i] = elements[i];
    ItemProWriter w;
    w.TypeId(uint32_t(table)).Guid(guid).Equip(e);
    return w;
  }
  ZQItem* Wear(const ItemProWriter& record, int32_t slot) {
    // The result is used unchecked, so the record must be one the manager can build an item from.
    // SetItem takes no slot, so the item must get its slot before it goes into the bag.
    ZQItem* item = manager.AddItem(record.Record(), 27);
    item->SetSlot(slot);
    bag.SetItem(item);
    return item;
  }

  ItemTables t;
  ZQItemManager manager;
  GeBagInfoData bag;
};

TEST_F(SummaryFromItemsTest, WornEquipmentFillsItsSlotsAndOtherItemsLeaveThem) {
  EquipSlotSummary summary;
  // Non-zero leftovers make the clearing visible: without it, slot 10 would keep its 9s with
  // nothing worn there, and slot 2 would end with elements 4, 9, 9.
  const uint8_t stale[12] = {9, 0, 0, 0, 1, 9, 0, 0, 0, 9, 9, 9};
  summary.SetFromRecord(10, stale, sizeof stale);
  summary.SetFromRecord(2, stale, sizeof stale);
  Wear(Equip(40, 1, 7, {1, 2, 3}), 0);
  Wear(Equip(41, 2, 7, {4}), 2);  // one element: the other two are cleared by FillAll
  Wear(ItemProWriter().TypeId(90).Guid(3).Goods(NORMAL_GOODS_PRO{}), 1);
  // The table id 40 is that of the sword that fills slot 0, so it is the record type that keeps
  // slot 5 empty, not a lacking table row.
  SHIKIGAMI_EQUIP_PRO soul{};
  soul.set_id = 7;
  Wear(ItemProWriter().TypeId(40).Guid(4).Shikigami(soul), 5);  // not equipment of a server record
  summary.FillAll(bag);
  const struct {
    int32_t slot;
    uint32_t typeId, setId, elements[3];
  } cases[] = {{0, 40, 7, {1, 2, 3}}, {1, 0, 0, {0, 0, 0}}, {2, 41, 7, {4, 0, 0}}, {5, 0, 0, {0, 0, 0}}, {10, 0, 0, {0, 0, 0}}};
  for (const auto& c : cases) {
    const EquipSlotSummary::Entry& e = summary.GetEntry(c.slot);
    EXPECT_EQ(e.typeId, c.typeId) << c.slot;
    EXPECT_EQ(e.setId, c.setId) << c.slot;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(e.elements[k], c.elements[k]) << c.slot << " " << k;
  }
  // One item into a filled entry: fewer elements keep the words behind them.
  summary.SetFromRecord(3, stale, sizeof stale);
  // FillFromItem writes over the entry without clearing it first, unlike FillAll: the piece brings
  // element 4 alone, so the 9 behind it survives.
  summary.FillFromItem(3, bag.GetItemAt(2));
  EXPECT_EQ(summary.GetEntry(3).elements[0], 4u);
  EXPECT_EQ(summary.GetEntry(3).elements[1], 9u);
  // Three calls that change nothing: an item that is not equipment, no item, and a slot past the
  // last one, 19.
  summary.FillFromItem(3, bag.GetItemAt(1));  // goods
  summary.FillFromItem(3, nullptr);
  summary.FillFromItem(20, bag.GetItemAt(0));
  EXPECT_EQ(summary.GetEntry(3).typeId, 41u);
  EquipSetVisualState state;
  summary.CalcActiveSets(state);
  EXPECT_FALSE(state.slot1Occupied) << "goods in slot 1 are no worn piece";
}

TEST_F(SummaryFromItemsTest, ServerRecordsGoThroughTheItemManagerAndTemporaryItemsGo) {
  EquipSlotSummary summary;
  // A held item of the id answers for the record, whatever the record says.
  Wear(Equip(40, 0x77, 7, {1, 1, 1}), 0);
  summary.SetFromServerItem(4, Equip(41, 0x77, 9, {5, 5, 5}).Bytes().data(), item_pro::kSize);
  EXPECT_EQ(summary.GetEntry(4).typeId, 40u);
  EXPECT_EQ(summary.GetEntry(4).setId, 7u);
  // The item count must return to its old value while the handle counter moves on; together they
  // show that items were made and removed again, not that none was made.
  const size_t held = manager.GetCount();
  const uint32_t handles = ZQItemManager::GetHandleCounter();
  const struct {
    const char* what;
    std::vector<uint8_t> record;
    uint32_t typeId, setId, element;
  } cases[] = {
      {"an unknown id: a temporary item", Equip(41, 0x99, 9, {2, 3}).Bytes(), 41, 9, 2},
      {"a goods record: the entry is emptied", ItemProWriter().TypeId(90).Guid(0x98).Goods(NORMAL_GOODS_PRO{}).Bytes(), 0, 0, 0},
      {"an unknown record type: nothing to fill", std::vector<uint8_t>(item_pro::kSize, 0xEE), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled before each case, so that an emptied entry differs from one left alone. The temporary
    // piece has two elements, yet element 2 ends at 0 instead of 4, so SetFromServerItem clears
    // the entry before filling it.
    summary.SetFromRecord(6, std::vector<uint8_t>{1, 0, 0, 0, 1, 4, 0, 0, 0, 4, 4, 4}.data(), 12);
    summary.SetFromServerItem(6, c.record.data(), c.record.size());
    EXPECT_EQ(summary.GetEntry(6).typeId, c.typeId);
    EXPECT_EQ(summary.GetEntry(6).setId, c.setId);
    EXPECT_EQ(summary.GetEntry(6).elements[0], c.element);
    EXPECT_EQ(summary.GetEntry(6).elements[2], 0u);
    EXPECT_EQ(manager.GetCount(), held) << "the temporary item is gone";
  }
  EXPECT_GT(ZQItemManager::GetHandleCounter(), handles) << "temporary items were made";
  // Ignored: slots outside 0..19, no record, a short record, and everything without the manager.
  const std::vector<uint8_t> record = Equip(41, 0x99, 9, {2}).Bytes();
  // An unchanged counter shows that the calls below are turned away before a temporary item is
  // made.
  const uint32_t before = ZQItemManager::GetHandleCounter();
  summary.SetFromServerItem(20, record.data(), record.size());
  summary.SetFromServerItem(-1, record.data(), record.size());
  summary.SetFromServerItem(6, nullptr, record.size());
  summary.SetFromServerItem(6, record.data(), record.size() - 1);
  EXPECT_EQ(ZQItemManager::GetHandleCounter(), before);
  SetItemManager(nullptr);
  // Without the manager the call leaves the entry as it was instead of clearing it.
  summary.SetFromServerItem(4, record.data(), record.size());
  EXPECT_EQ(summary.GetEntry(4).typeId, 40u);
}

}  // namespace
