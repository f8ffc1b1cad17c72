// The target's buff frames: placement of buffs and debuffs, the eight-place limit, no gap for a
// missing icon, a target without record, and the same target again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelBuff.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/PanelHarness.h"
#include "ui/widgets/GeBuffGegion.h"

namespace {

using panelharness::PanelHarness;

// Both ids use bits above the low 32, so a target id that lost its high half on the way would
// match neither record.
constexpr uint64_t kBuffTarget = 0x300000001ull;
constexpr uint64_t kBuffOther = 0x300000002ull;

// Frames are 18 pixels wide at a step of 20, so number 8 starts at 140 and ends at 158, inside the
// form's width of 300. The names count from 1, while GetRegion counts from 0.
LayoutFixture BuffLayout() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m = {Control{"GeForm", "TargetBuffForm", "", {232, 84, 300, 60}}};
  for (int i = 1; i <= 8; ++i) {
    m.push_back(Control{"GeBuffGegion", "BufferFrame" + std::to_string(i), "TargetBuffForm", {(i - 1) * 20, 0, 18, 18}});
    m.push_back(Control{"GeBuffGegion", "DebufferFrame" + std::to_string(i), "TargetBuffForm", {(i - 1) * 20, 20, 18, 18}});
  }
  m.push_back(Control{"GeButton", "CDEffectButton1", "TargetBuffForm", {0, 40, 18, 18}});
  m.push_back(Control{"GeButton", "CDEffectButton2", "TargetBuffForm", {20, 40, 18, 18}});
  return LayoutFixture("winBuff.fcf", m);
}

// Differs from the plain stub in this one answer, so the row a resource lands in can only come
// from IsDebuff.
struct DebuffRes : bufftest::StubBuffRes {
  bool IsDebuff() const override { return true; }
};

class BuffPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.Started());
    icons = new FakeImageset("Icons");
    GeScreenModuleImpl::Instance()->RegisterImageset(icons);
    panel = new ZQUIPanelBuff();
    ASSERT_TRUE(h.Open(panel, BuffLayout()));
    h.World().AddRecord(kBuffTarget);
    target = GetOrCreateBaseInfoData(kBuffTarget);
    ASSERT_TRUE(h.Lua().Define("FireEvent"));
  }
  // A buff (id 100 + n) or debuff (id 200 + n) resource with the icon "b<id>"; with an image unless
  // `missing`.
  int32_t Res(int32_t id, bool debuff, bool missing = false) {
    bufftest::StubBuffRes* res = debuff ? new DebuffRes : new bufftest::StubBuffRes;
    res->id = id;
    res->icon = "b" + std::to_string(id);
    res->name = "n" + std::to_string(id);
    // Ownership passes to the table with this call; res is only read afterwards, for the image's
    // name.
    table.Table().Register(std::unique_ptr<AxBuffRes>(res));
    // A missing icon is a registered resource whose "<icon>.tga" was not added to the imageset,
    // not an unknown buff id.
    if (!missing) icons->Add((res->icon + ".tga").c_str());
    return id;
  }
  void Give(GeBaseInfoData* base, std::vector<int32_t> ids) {
    for (int32_t id : ids) base->AddBuff(bufftest::MakeBuff(uint32_t(id), uint64_t(id) << 8));
  }
  // The buff id each of the 16 regions shows, 0 where it is hidden.
  std::vector<int32_t> Shown() {
    std::vector<int32_t> ids;
    // Regions 0-7 are the buff row and 8-15 the debuff row, the order Row builds. A null region
    // reads as 0 too, and a hidden one does so whatever type id it still holds.
    for (int32_t i = 0; i < ZQUIPanelBuff::kRegions; ++i) {
      GeBuffGegion* r = panel->GetRegion(i);
      ids.push_back(r && r->IsVisible(false) ? int32_t(r->GetTypeId()) : 0);
    }
    return ids;
  }
  // The id travels as two halves, high first: 0x3000000FF goes out as 3 and 0xFF. The tick gives
  // the panel an update before the test looks at it.
  void Target(uint64_t id) {
    h.Send(ZQUIPanelBuff::kTargetMessage, h.Handle("TargetBuffForm"), 0, uint32_t(id >> 32), uint32_t(id),
           h.Handle("TargetBuffForm"));
    h.Tick(0.1f);
  }

  PanelHarness h;
  bufftest::BuffTableScope table;
  FakeImageset* icons = nullptr;
  ZQUIPanelBuff* panel = nullptr;
  GeBaseInfoData* target = nullptr;
};

// Pads both lists with zeros to eight, so Row({101, 102}, {201}) is 101, 102, six zeros, 201,
// seven zeros.
std::vector<int32_t> Row(std::vector<int32_t> buffs, std::vector<int32_t> debuffs) {
  buffs.resize(8);
  debuffs.resize(8);
  buffs.insert(buffs.end(), debuffs.begin(), debuffs.end());
  return buffs;
}

TEST_F(BuffPanelTest, BuffsAndDebuffsTakeTheirRowsAndOnlyDebuffsTakeTheBuffRow) {
  // The debuff sits between the two buffs on purpose: 102 must still take the second buff place,
  // not the third.
  Give(target, {Res(101, false), Res(201, true), Res(102, false)});
  Target(kBuffTarget);
  EXPECT_EQ(Shown(), Row({101, 102}, {201}));
  ASSERT_NE(h.Find("TargetBuffForm"), nullptr);
  EXPECT_TRUE(h.Find("TargetBuffForm")->IsVisible(false));

  h.World().AddRecord(kBuffOther);
  Give(GetOrCreateBaseInfoData(kBuffOther), {Res(202, true), Res(203, true)});
  Target(kBuffOther);
  EXPECT_EQ(Shown(), Row({202, 203}, {})) << "debuffs alone fill the buff row";
}

TEST_F(BuffPanelTest, TheNinthBuffIsDroppedAndAMissingIconLeavesNoGap) {
  std::vector<int32_t> ids;
  // Ten buffs with number 102 lacking its image leave nine to draw. 101 and 103 to 109 fill the
  // eight places, and 110 is the one dropped.
  for (int32_t i = 1; i <= 10; ++i) ids.push_back(Res(100 + i, false, i == 2));
  Give(target, ids);
  Target(kBuffTarget);
  EXPECT_EQ(Shown(), Row({101, 103, 104, 105, 106, 107, 108, 109}, {}));
}

TEST_F(BuffPanelTest, ATargetWithoutRecordKeepsTheIconsAndTheSameIdRedrawsNothing) {
  Give(target, {Res(101, false)});
  Target(kBuffTarget);
  ASSERT_EQ(Shown(), Row({101}, {}));
  Target(0x3000000FFull);  // no base record yet
  EXPECT_EQ(Shown(), Row({101}, {}));
  EXPECT_EQ(panel->GetTargetId(), 0x3000000FFull);

  // The panel took over the id without a record, so coming back to the first target is a change of
  // id again and draws.
  Target(kBuffTarget);
  ASSERT_EQ(Shown(), Row({101}, {}));
  panel->GetRegion(0)->SetVisible(false);  // a redraw would show it again
  Target(kBuffTarget);
  EXPECT_EQ(Shown(), Row({}, {})) << "the same id draws nothing";
  Target(0);
  EXPECT_EQ(Shown(), Row({}, {}));
}

TEST_F(BuffPanelTest, TheCoolDownButtonsFireTheirEvent) {
  for (int32_t n : {1, 2}) {
    // Forgets the calls of the previous round, so that exactly one call can be expected for each
    // button.
    h.Lua().Clear();
    const std::string name = "CDEffectButton" + std::to_string(n);
    EXPECT_EQ(h.Send(401, h.Handle(name.c_str()), 0, 0, 0, h.Handle("TargetBuffForm")), 1);
    const std::vector<LuaRecorder::Call> calls = h.Lua().Calls("FireEvent");
    ASSERT_EQ(calls.size(), 1u) << name;
    EXPECT_EQ(calls[0].args.at(0).text, "OnCDEffectButtionClick");
    EXPECT_EQ(calls[0].args.at(1).text, std::to_string(n));
  }
}

}  // namespace
