// The buff list: full updates, additions, removals, value updates and clearing with their
// notices in order; entries filled from the server's records and their remaining time.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/BuffTestSupport.h"
#include "tests/support/RecordingScriptModule.h"



namespace {

// One call of the owner notice. The instance id is copied out during the call, so a later change
// to the entry cannot alter what was recorded.
struct Notice {
  uint64_t owner;
  uint64_t instance;
  int32_t kind;
  bool operator==(const Notice& o) const { return owner == o.owner && instance == o.instance && kind == o.kind; }
};
std::vector<Notice> g_notices;
void RecordNotice(uint64_t owner, const AxBuffInfo& entry, int32_t kind) {
  g_notices.push_back({owner, entry.instanceId, kind});
}

// SetUp registers buff ids 1 to 9, so a record with id 77 does not resolve in these tests.
class BuffData : public ::testing::Test {
protected:
  void SetUp() override {
    g_notices.clear();
    SetBuffOwnerNotice(&RecordNotice);
    for (int32_t id = 1; id <= 9; ++id) m_buffs.Add(id);
    m_list.SetOwnerId(kOwner);
  }
  // The notice is a global function pointer, so it is taken down before another test can run with
  // it.
  void TearDown() override { SetBuffOwnerNotice(nullptr); }

  // The list's instance ids in order.
  std::vector<uint64_t> Instances() const {
    std::vector<uint64_t> out;
    for (size_t i = 0; i < m_list.GetCount(); ++i) out.push_back(m_list.GetEntry(i).instanceId);
    return out;
  }

  // Wider than 32 bits, so an owner id cut short on its way to the notice would fail the
  // comparisons.
  static constexpr uint64_t kOwner = 0xABCDEF01234ull;
  // Declared before the list, so it is built first and destroyed last: the buffs outlive the
  // entries filled from them.
  bufftest::BuffTableScope m_buffs;
  AxBuffData m_list;
};

// All entries share buff id 1 and differ only by instance, 1000 upwards; 128 of them end at 1127.
std::vector<BUFF_INFO> Many(size_t n) {
  std::vector<BUFF_INFO> out;
  for (size_t i = 0; i < n; ++i) out.push_back(bufftest::MakeBuff(1, 1000 + i));
  return out;
}


TEST_F(BuffData, EveryChangeFollowsTheServerWithItsNotices) {
  using Change = std::function<void(AxBuffData&)>;
  const std::vector<BUFF_INFO> held = {bufftest::MakeBuff(1, 10, 500), bufftest::MakeBuff(2, 20), bufftest::MakeBuff(3, 30)};
  const struct {
    const char* name;
    Change change;
    std::vector<uint64_t> list;
    std::vector<Notice> notices;
    // How far the change count rises over the whole call, not per entry: an update with two
    // notices still counts 1.
    uint32_t counted;
  } kCases[] = {
      {"the same instances: values replaced, nothing told",
       [](AxBuffData& d) {
         // Instance 10 goes from buff 1 to buff 4 with a new time. It is matched by instance
         // alone, so there is no notice, yet the count still rises.
         const std::vector<BUFF_INFO> r = {bufftest::MakeBuff(4, 10, 900), bufftest::MakeBuff(2, 20), bufftest::MakeBuff(3, 30)};
         d.UpdateFromServer(r.size(), r.data());
       },
       {10, 20, 30}, {}, 1},
      {"one new, one dropped: 0 for the new, then 2 for the dropped",
       [](AxBuffData& d) {
         // The list takes the server's order, so 50 stands where 20 was instead of at the end.
         const std::vector<BUFF_INFO> r = {bufftest::MakeBuff(1, 10), bufftest::MakeBuff(5, 50), bufftest::MakeBuff(3, 30)};
         d.UpdateFromServer(r.size(), r.data());
       },
       {10, 50, 30}, {{kOwner, 50, 0}, {kOwner, 20, 2}}, 1},
      {"an unresolved id stays, invalid and untold",
       [](AxBuffData& d) {
         // The unresolved record keeps its place as an invalid entry whose instance id reads 0,
         // not 70.
         const std::vector<BUFF_INFO> r = {bufftest::MakeBuff(1, 10), bufftest::MakeBuff(2, 20), bufftest::MakeBuff(3, 30), bufftest::MakeBuff(77, 70)};
         d.UpdateFromServer(r.size(), r.data());
       },
       {10, 20, 30, 0}, {}, 1},
      {"129 records: nothing",
       [](AxBuffData& d) {
         // One above the limit of 128. The whole update is refused rather than cut to the first
         // 128.
         const std::vector<BUFF_INFO> r = Many(129);
         d.UpdateFromServer(r.size(), r.data());
       },
       {10, 20, 30}, {}, 0},
      {"Add of a held instance: nothing", [](AxBuffData& d) { d.Add(bufftest::MakeBuff(9, 20)); }, {10, 20, 30}, {}, 0},
      {"Add: appended, kind 1", [](AxBuffData& d) { d.Add(bufftest::MakeBuff(9, 90)); }, {10, 20, 30, 90}, {{kOwner, 90, 1}}, 1},
      {"Add of an unresolved id: appended, told as empty",
       [](AxBuffData& d) { d.Add(bufftest::MakeBuff(77, 90)); }, {10, 20, 30, 0}, {{kOwner, 0, 1}}, 1},
      {"Remove: the last entry takes the gap, kind 3", [](AxBuffData& d) { d.Remove(10); }, {30, 20},
       {{kOwner, 10, 3}}, 1},
      {"Remove of an absent instance: nothing", [](AxBuffData& d) { d.Remove(11); }, {10, 20, 30}, {}, 0},
      {"UpdateValues: held ones refilled, kind 4; others skipped",
       [](AxBuffData& d) {
         // The notices follow the order of the records, 30 then 10, while the list keeps its own
         // order. Instance 99 is not held and is not added.
         const std::vector<BUFF_INFO> r = {bufftest::MakeBuff(3, 30, 7), bufftest::MakeBuff(1, 99), bufftest::MakeBuff(1, 10, 8)};
         d.UpdateValues(r.size(), r.data());
       },
       {10, 20, 30}, {{kOwner, 30, 4}, {kOwner, 10, 4}}, 1},
      {"Clear: 2 for each entry in order, one count", [](AxBuffData& d) { d.Clear(); }, {},
       {{kOwner, 10, 2}, {kOwner, 20, 2}, {kOwner, 30, 2}}, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    m_list = AxBuffData();
    // The fresh list replaced the one SetUp prepared, so the owner has to be set again for the
    // notices to carry it.
    m_list.SetOwnerId(kOwner);
    m_list.UpdateFromServer(held.size(), held.data());
    // Filling the list sends notices of its own, which must go before the case's change is made.
    g_notices.clear();
    const uint32_t before = m_list.GetChangeCount();
    c.change(m_list);
    EXPECT_EQ(Instances(), c.list);
    EXPECT_EQ(g_notices, c.notices);
    EXPECT_EQ(m_list.GetChangeCount() - before, c.counted);
  }
  // Clearing an empty list: nothing.
  g_notices.clear();
  // The last case above is Clear, which leaves the list empty; a case added after it would break
  // this check.
  const uint32_t before = m_list.GetChangeCount();
  m_list.Clear();
  EXPECT_EQ(m_list.GetChangeCount(), before);
  EXPECT_TRUE(g_notices.empty());
}

TEST_F(BuffData, AFullListTakesNoMoreAndLookUpsFallBackToTheEmptyEntry) {
  const std::vector<BUFF_INFO> full = Many(128);
  m_list.UpdateFromServer(full.size(), full.data());
  ASSERT_EQ(m_list.GetCount(), 128u);
  EXPECT_EQ(g_notices.size(), 128u);
  const uint32_t before = m_list.GetChangeCount();
  // Instance 5 is not held and buff 2 resolves, so only the full list can be the reason for the
  // refusal.
  m_list.Add(bufftest::MakeBuff(2, 5));
  EXPECT_EQ(m_list.GetCount(), 128u);
  EXPECT_EQ(m_list.GetChangeCount(), before);

  const AxBuffInfo& empty = AxBuffData::Empty();
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetID(), -1);
  // Compared by address: failed look-ups give the one shared empty entry, not a copy. Index 128 is
  // one past the last.
  EXPECT_EQ(&m_list.GetEntry(128), &empty);
  EXPECT_EQ(&m_list.FindById(2), &empty);
  EXPECT_EQ(&m_list.FindByInstance(5), &empty);
  EXPECT_EQ(m_list.FindByInstance(1127).instanceId, 1127u);
  EXPECT_EQ(m_list.FindById(1).instanceId, 1000u);  // the first
}

TEST_F(BuffData, EntriesTakeParamsFromTheServerOrTheirRecordAndCountDownAcrossTheWrap) {
  bufftest::StubBuffRes& misc = m_buffs.Add(40);
  // A record that supplies its own params: 100 to 104 for indexes 0 to 4, and 0 outside them.
  struct MiscParams : bufftest::StubBuffRes {
    bool UsesTableParams() const override { return true; }
    int32_t GetTableParam(int32_t i) const override { return i >= 0 && i < 5 ? 100 + i : 0; }
  };
  auto own = std::make_unique<MiscParams>();
  own->id = 41;
  m_buffs.Table().Register(std::move(own));
  (void)misc;

  platform::test::UseFakeClock(0, 0xFFFFFF00u);
  AxBuffInfo e;
  e.Fill(bufftest::MakeBuff(40, 7, 1000, {1, 2, 3, 4, 5}, 9));  // a count above 5 reads five
  EXPECT_TRUE(e.IsValid());
  EXPECT_EQ(std::vector<int32_t>(e.params, e.params + 5), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  // Only two values count, so the 3 is not read, and the slots left over are zeroed instead of
  // keeping 3, 4, 5 from the fill before.
  e.Fill(bufftest::MakeBuff(40, 7, 1000, {1, 2, 3}, 2));
  EXPECT_EQ(std::vector<int32_t>(e.params, e.params + 5), (std::vector<int32_t>{1, 2, 0, 0, 0}));
  e.Fill(bufftest::MakeBuff(41, 7, 1000, {1, 2}));
  EXPECT_EQ(std::vector<int32_t>(e.params, e.params + 5), (std::vector<int32_t>{100, 101, 102, 103, 104}))
      << "a misc buff keeps its record's params";
  EXPECT_EQ(e.GetParam(5), 0);
  EXPECT_EQ(e.GetParam(-1), 0);

  // Filled at 0xFFFFFF00: 0x100 ms before the wrap.
  const struct {
    uint32_t now;
    int32_t remaining;
  } kTimes[] = {{0xFFFFFF00u, 1000}, {0xFFFFFFFFu, 745}, {0x00000010u, 728}, {0x000002E8u, 0}, {0x00100000u, 0}};
  // Elapsed time is an unsigned difference, so it survives the wrap: 0x10 - 0xFFFFFF00 is 0x110,
  // or 272 ms, leaving 728. At 0x2E8 exactly 1000 ms have passed, and later times stay at 0.
  for (const auto& t : kTimes) {
    e.Update(t.now);
    EXPECT_EQ(e.GetCurrentExpire(), t.remaining) << std::hex << t.now;
  }
  // The checks since the fake clock was set are EXPECTs, so this line is reached even when one
  // fails. An ASSERT there would leave the fake clock to later tests.
  platform::test::UseRealClock();

  // Filling a valid entry with an unresolved id empties it: the instance id drops to 0 and neither
  // the old nor the new 7 stays.
  e.Fill(bufftest::MakeBuff(77, 7, 1000));
  EXPECT_FALSE(e.IsValid());
  EXPECT_EQ(e.GetID(), -1);
  EXPECT_EQ(e.GetInstanceID(), 0u);
}

TEST_F(BuffData, WithoutAResourceTheEntryAnswersItsDefaults) {
  // The fields are set by hand without Fill, so there is an instance and a param but no resource.
  // ToString still prints both.
  AxBuffInfo e;
  e.instanceId = 5;
  e.params[0] = 3;
  EXPECT_EQ(e.GetType(), -1);
  EXPECT_EQ(e.GetSubType(), -1);
  EXPECT_EQ(e.GetHintSpellGroupId(), -1);
  EXPECT_EQ(e.GetBuffGroupId(), -1);
  EXPECT_EQ(e.GetBuffPriority(), 0);
  EXPECT_EQ(e.GetBuffKind(), 0);
  EXPECT_STREQ(e.GetName(), "");
  EXPECT_FALSE(e.IsDebuff() || e.IsCanRemove() || e.IsCanEliminate() || e.IsShowTime() || e.IsCanShow());
  EXPECT_EQ(e.ToString(), "Valid=0, Name=, Type=-1, Id=-1, SubType=-1, p0=3, p1=0, ullId=5");

  bufftest::StubBuffRes& named = m_buffs.Add(50, 7);
  named.name = "护盾";
  named.icon = "icon_shield";
  // The instance id is 2^32 + 1, which would print as 1 if it were cut to 32 bits.
  e.Fill(bufftest::MakeBuff(50, 0x100000001ull, 10, {8, 9}));
  EXPECT_TRUE(e.IsCanShow());
  EXPECT_EQ(e.ToString(), "Valid=1, Name=护盾, Type=7, Id=50, SubType=0, p0=8, p1=9, ullId=4294967297");
}

TEST_F(BuffData, ScriptsHearOfEachChangeBeforeTheCharacterAndMayChangeTheList) {
  RecordingScriptModule scripts({"FireEvent"});
  m_list.Add(bufftest::MakeBuff(1, 10));
  m_list.Add(bufftest::MakeBuff(2, 20));
  const auto events = scripts.Events("OnBuffChange");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].args.size(), 4u);
  // The fourth argument is the notice kind, here 1 for an addition.
  EXPECT_EQ(events[1].args[3].number, 1);

  // A script that clears the list while it hears of a removal: the notices already taken go out.
  static AxBuffData* s_list = nullptr;
  s_list = &m_list;
  SetBuffOwnerNotice([](uint64_t owner, const AxBuffInfo& entry, int32_t kind) {
    g_notices.push_back({owner, entry.instanceId, kind});
    // Clear sends kind 2 itself and so comes back here. That ends at once, because the list is
    // already empty when its notices go out and a second Clear does nothing.
    if (kind == 2 && s_list) s_list->Clear();
  });
  g_notices.clear();
  const std::vector<BUFF_INFO> next = {bufftest::MakeBuff(3, 30)};
  m_list.UpdateFromServer(next.size(), next.data());
  // The update drops 10 and 20. The notice for 10 clears the list, which tells of 30 within that
  // call; then the notice for 20, already taken, still follows.
  EXPECT_EQ(g_notices, (std::vector<Notice>{{kOwner, 30, 0}, {kOwner, 10, 2}, {kOwner, 30, 2}, {kOwner, 20, 2}}));
  EXPECT_EQ(m_list.GetCount(), 0u);
  // The static outlives the test, so it must not keep pointing at the fixture's list.
  s_list = nullptr;
}
}  // namespace
