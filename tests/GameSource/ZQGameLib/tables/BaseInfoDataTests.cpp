// The character base record: setters with their counter rules, masked fields, prestige change
// lists for the camp system, scar, marriage, shields and the script's legion name.
#include <gtest/gtest.h>

#include <array>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeSecondsCounter.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/BuffTestSupport.h"

using tabletest::StoredTables;

namespace {

// The seconds counter is pinned to this value, so each time in these tests is an offset from a
// known now.
constexpr uint32_t kBaseNow = 1700000000;

using Record = GeBaseInfoData;

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class BaseInfoDataTest : public ::testing::Test {
protected:
  // The seconds counter, the camp system and the prestige listener are shared by the whole
  // process. TearDown puts the clock back, empties the received lists and removes the listener, so
  // no test depends on the one before it.
  void SetUp() override {
    savedSeconds = GetSecondsCounter();
    SetSecondsCounter(kBaseNow);
    GetCampSystem()->ClearReceived();
    GeBaseInfoData::SetPrestigeListener(GetCampSystem());
  }
  void TearDown() override {
    SetSecondsCounter(savedSeconds);
    GetCampSystem()->ClearReceived();
    GeBaseInfoData::SetPrestigeListener(nullptr);
  }
  uint32_t savedSeconds = 0;
};

TEST_F(BaseInfoDataTest, SettersAndTheirCounter) {
  // Each case runs on a new record: before prepares it, act is what is measured, and counted is
  // how far act alone moves the change counter.
  struct Case {
    const char* what;
    std::function<void(Record&)> before;
    std::function<void(Record&)> act;
    std::function<int64_t(const Record&)> field;
    int64_t expected;
    uint32_t counted;
  };
  const auto hp = [](const Record& r) { return int64_t(r.GetHp()); };
  const auto hp90of100 = [](Record& r) {
    r.SetMaxHp(100);
    r.SetHp(90);
  };
  // The rules differ per setter. AddHp stops at the maximum, 90 + 20 gives 100, but has no floor,
  // 90 - 200 gives -110. SetHp and SetName do not count an unchanged value; SetLegionId,
  // SetPosition and SetTempCamp do not count at all. SetMaxShield counts even for kind 3, which it
  // does not keep. SetName and SetTeamLeaderName both renew the leader flag, which holds while the
  // two names are equal.
  const Case cases[] = {
      {"AddHp past the maximum", hp90of100, [](Record& r) { r.AddHp(20); }, hp, 100, 1},
      {"AddHp below zero", hp90of100, [](Record& r) { r.AddHp(-200); }, hp, -110, 1},
      {"AddHp to the same value", hp90of100, [](Record& r) { r.AddHp(0); }, hp, 90, 0},
      {"AddMp past the maximum", [](Record& r) { r.SetMaxMp(10); },
       [](Record& r) { r.AddMp(11); }, [](const Record& r) { return int64_t(r.GetMp()); }, 10, 1},
      {"SetHp twice", nullptr, [](Record& r) { r.SetHp(5); r.SetHp(5); }, hp, 5, 1},
      {"SetName equal to the leader name", [](Record& r) { r.SetTeamLeaderName("lead"); },
       [](Record& r) { r.SetName("lead"); }, [](const Record& r) { return int64_t(r.IsTeamLeader()); }, 1, 1},
      {"SetName unchanged", [](Record& r) { r.SetName("lead"); }, [](Record& r) { r.SetName("lead"); },
       [](const Record& r) { return int64_t(r.GetName().size()); }, 4, 0},
      {"SetTeamLeaderName away from the name", [](Record& r) { r.SetName("a"); r.SetTeamLeaderName("a"); },
       [](Record& r) { r.SetTeamLeaderName("b"); }, [](const Record& r) { return int64_t(r.IsTeamLeader()); }, 0, 1},
      {"SetLegionId", nullptr, [](Record& r) { r.SetLegionId(77); },
       [](const Record& r) { return int64_t(r.GetLegionId()); }, 77, 0},
      {"SetId", nullptr, [](Record& r) { r.SetId(42); r.SetId(42); },
       [](const Record& r) { return int64_t(r.GetBuffs().GetOwnerId()); }, 42, 1},
      {"SetBodyKind stage 1", nullptr, [](Record& r) { r.SetBodyKind(1, 1); },
       [](const Record& r) { return int64_t(r.GetGender()); }, 2, 1},
      {"SetBodyKind stage 4", nullptr, [](Record& r) { r.SetBodyKind(1, 4); },
       [](const Record& r) { return int64_t(r.GetGender()); }, 3, 1},
      {"SetBodyKind stage 0", nullptr, [](Record& r) { r.SetBodyKind(1, 0); },
       [](const Record& r) { return int64_t(r.GetGender()); }, 1, 1},
      {"SetPosition", nullptr, [](Record& r) { r.SetPosition(1.5f, -2.25f); },
       [](const Record& r) { return int64_t(r.GetPositionX() * 100) * 1000 + int64_t(r.GetPositionY() * 100); },
       150 * 1000 - 225, 0},
      {"SetTempCamp out of range", nullptr, [](Record& r) { r.SetTempCamp(5, 9); r.SetTempCamp(4, 3); },
       [](const Record& r) { return int64_t(r.GetTempCamp(5)) * 10 + r.GetTempCamp(4); }, 3, 0},
      {"SetMaxShield of kind 3", nullptr, [](Record& r) { r.SetMaxShield(50, 3); },
       [](const Record& r) { return int64_t(r.GetMaxShield(3)); }, 0, 1},
      {"SetGuardedCounter", nullptr, [](Record& r) { r.SetGuardedCounter(0); },
       [](const Record& r) { return int64_t(r.GetAttribute()); }, 0, 1},
      {"ClearBuffs of an empty list", nullptr, [](Record& r) { r.ClearBuffs(); },
       [](const Record& r) { return int64_t(r.GetBuffs().GetChangeCount()); }, 0, 0},
      {"SetExp with one new value", [](Record& r) { r.SetExp(10, 20, 30); }, [](Record& r) { r.SetExp(10, 25, 30); },
       [](const Record& r) { return int64_t(r.GetMaxExp()); }, 25, 1},
  };
  for (const Case& c : cases) {
    // The counter is read after the preparation, so only the steps of act are measured.
    Record r;
    if (c.before) c.before(r);
    const uint32_t before = r.GetChangeCount();
    c.act(r);
    EXPECT_EQ(c.field(r), c.expected) << c.what;
    EXPECT_EQ(r.GetChangeCount() - before, c.counted) << c.what;
  }
}

TEST_F(BaseInfoDataTest, InitialValues) {
  const Record r;
  EXPECT_EQ(r.GetUnitValue(), 257u);
  EXPECT_EQ(r.GetNpcHitPercent(), 100);
  EXPECT_EQ(r.GetScarState(), -1);
  EXPECT_EQ(r.GetLostType(), -1);
  EXPECT_EQ(r.GetHp(), 0);
  // Setting up the initial values does not count as a change.
  EXPECT_EQ(r.GetChangeCount(), 0u);
}

TEST_F(BaseInfoDataTest, MaskedFieldsNeverHoldTheirPlainValue) {
  Record r;
  constexpr int32_t kValue = 0x13572468;
  // The value goes through several masked setters. Its four bytes all differ, so it is unlikely to
  // turn up in the record by chance.
  r.SetMaxHp(kValue);
  r.SetHp(kValue);
  r.SetMp(kValue);
  r.SetPk(3, kValue, 4, 5);
  r.SetTempCamp(2, kValue);
  // Reading the value back first makes the search meaningful: a setter that dropped the value
  // would otherwise pass.
  ASSERT_EQ(r.GetHp(), kValue);
  std::vector<uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), static_cast<const void*>(&r), sizeof r);
  // The window moves one byte at a time, so an unaligned copy is found too, and memcpy reads it
  // without an alignment problem. Only the record's own bytes are searched, not memory it points
  // to.
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    int32_t word;
    std::memcpy(&word, bytes.data() + i, 4);
    EXPECT_NE(word, kValue) << "at byte " << i;
  }
}

TEST_F(BaseInfoDataTest, AttributeUpdateLowersButNeverRaises) {
  Record r;
  r.SetMaxHp(1000);
  r.SetHp(500);
  r.SetMaxMp(100);
  r.SetMp(50);
  // The guarded value is what GetShownHitPoints answers; 450 lies above the coming maximum of 400,
  // so it has to be lowered as well.
  r.SetGuardedValue(450);
  Record::AttributeRecord update;
  update.level = 12;
  update.exp = 7;
  update.maxExp = 9;
  update.maxHitPoints = 400;
  update.maxMana = 80;
  const uint32_t before = r.GetChangeCount();
  r.ApplyAttributeUpdate(update);
  // The whole update counts once, however many fields it changes.
  EXPECT_EQ(r.GetChangeCount() - before, 1u);
  EXPECT_EQ(r.GetMaxHp(), 400);
  // 500 is cut to the new maximum of 400, while the 50 mana under the new 80 are kept. A larger
  // maximum must not fill anything up: with 5000 the hit points stay at 400.
  EXPECT_EQ(r.GetHp(), 400);
  EXPECT_EQ(r.GetShownHitPoints(), 400);
  EXPECT_EQ(r.GetMaxMp(), 80);
  EXPECT_EQ(r.GetMp(), 50);  // below the new maximum: kept
  EXPECT_EQ(r.GetLevel(), 12);
  EXPECT_EQ(r.GetGrowthExp(), 0u);

  update.maxHitPoints = 5000;
  r.ApplyAttributeUpdate(update);
  EXPECT_EQ(r.GetHp(), 400);  // never raised
}

TEST_F(BaseInfoDataTest, ShieldsAndMarriage) {
  Record r;
  // A shield is maximum * rate / 10000: kind 1 gives 2000 * 2500 / 10000 = 500 and kind 2 gives
  // 1000 at the full rate. Kind 0 has a maximum but no rate, so it adds nothing to the sum of
  // 1500; kind 3 does not exist and reads 0.
  r.SetMaxShield(2000, 1);
  r.SetShieldRate(2500, 1);
  r.SetMaxShield(1000, 2);
  r.SetShieldRate(10000, 2);
  r.SetMaxShield(7, 0);  // rate 0
  EXPECT_EQ(r.GetShield(1), 500);
  EXPECT_EQ(r.GetShield(0), 0);
  EXPECT_EQ(r.GetShield(3), 0);
  EXPECT_EQ(r.GetShieldSum(), 1500);

  // A spouse id gives state 1 whatever the time. Without one, state 2 holds up to and including
  // 172800 seconds, two days, after the time, and one second more gives 0. A time in the future
  // also gives 2, but a time of 0 means none.
  struct Case {
    uint64_t spouse;
    int64_t time;
    int32_t state;
  } cases[] = {{0, kBaseNow - 172800, 2}, {0, kBaseNow - 172801, 0}, {0, kBaseNow + 60, 2}, {0, 0, 0}, {5, 0, 1}};
  for (const Case& c : cases) {
    r.SetMarriage({c.spouse, "mate", uint32_t(c.time), 0});
    EXPECT_EQ(r.GetMarriageState(), c.state) << c.time;
    // The stored name is only given out in state 1, although mate is set in each case.
    EXPECT_EQ(r.GetSpouseName(), c.state == 1 ? "mate" : "");
  }
}

// The bonus hit points: rate / 10000 × maximum of kinds 1 and 2, exact, unsigned, in 64 bits.
TEST_F(BaseInfoDataTest, TheBonusHitPointsAreTheSecondAndThirdShieldsInExactSixtyFourBitArithmetic) {
  struct Case {
    const char* what;
    uint32_t rate, max;
    int64_t part;
  };
  // 3 * 3333 = 9999 is below 10000 and gives 0, so the division comes last and cuts off. 2900 *
  // 100 / 10000 is exactly 29, where a float product can land just below and lose one. The largest
  // product still fits in 64 unsigned bits, but not in 64 signed ones, so the multiplication must
  // be unsigned.
  const Case cases[] = {
      {"a quarter", 2500, 400, 100},
      {"truncated", 3, 3333, 0},
      {"exact where the float falls short", 2900, 100, 29},
      {"a zero rate", 0, 900, 0},
      {"a zero maximum", 900, 0, 0},
      {"both at their top", 0xFFFFFFFFu, 0xFFFFFFFFu, int64_t(0xFFFFFFFFull * 0xFFFFFFFFull / 10000)},
  };
  for (const Case& c : cases) EXPECT_EQ(Record::BonusPart(c.rate, c.max), c.part) << c.what;
  Record r;
  // Half of 1000 would show up as 500 if kind 0 were included.
  r.SetShieldRate(5000, 0);  // kind 0 adds nothing
  r.SetMaxShield(1000, 0);
  EXPECT_EQ(r.GetBonusHP(), 0);
  r.SetShieldRate(2500, 1);
  r.SetMaxShield(400, 1);
  // -1 becomes 0xFFFFFFFF, the top case of the table above, and is added to the 100 from kind 1.
  r.SetShieldRate(-1, 2);  // read as unsigned
  r.SetMaxShield(-1, 2);
  EXPECT_EQ(r.GetBonusHP(), 100 + int64_t(0xFFFFFFFFull * 0xFFFFFFFFull / 10000));
}

TEST_F(BaseInfoDataTest, ScarLastsTheTablesMinutes) {
  Record r;
  uint8_t raw[Record::kScarRecordSize] = {};
  // The text with its terminator starts at byte 24 and the start time at byte 27. That offset is
  // not aligned, which is why the time is copied in with memcpy.
  std::memcpy(raw + 24, "\xD6\xD0", 3);
  const uint32_t start = kBaseNow - 100;
  std::memcpy(raw + 27, &start, 4);
  Record::ScarRecord scar;
  ASSERT_TRUE(Record::ReadScarRecord(raw, sizeof raw, scar));
  // One byte less than the full record is refused.
  EXPECT_FALSE(Record::ReadScarRecord(raw, sizeof raw - 1, scar));
  r.SetScar(scar);
  EXPECT_EQ(r.GetScarRemaining(), 0);  // no table
  EXPECT_EQ(r.GetScarText(), "");

  StoredTables tables;
  auto w = StoredTables::Writer<AxFamilyScarTable>();
  const size_t row = w.AddRecord();
  w.PutI32(row, 0, 2);  // minutes
  w.PutI32(row, 4, 99);
  tables.Load<AxFamilyScarTable>(w);
  // The table's 2 minutes are 120 seconds, of which 100 have passed, so 20 remain. The same record
  // gave 0 before the table was loaded: the length is looked up on each call, not stored by
  // SetScar.
  EXPECT_EQ(r.GetScarRemaining(), 20);
  EXPECT_EQ(r.GetScarText(), "\xD6\xD0");
  // Exactly at start + 120 nothing remains, and the text disappears with the time.
  SetSecondsCounter(start + 120);
  EXPECT_EQ(r.GetScarRemaining(), 0);
  EXPECT_EQ(r.GetScarText(), "");
}

TEST_F(BaseInfoDataTest, PrestigeChangeLists) {
  CampSystem& camps = *GetCampSystem();
  Record r;
  r.SetId(9);
  // Camps are numbered from 1. Only a real change of an existing camp reaches the listener, so the
  // three calls leave a single list with a single change.
  r.SetPrestigeState(3, 2);
  r.SetPrestigeState(3, 2);  // unchanged: nothing
  r.SetPrestigeState(41, 1);  // no such camp
  ASSERT_EQ(camps.GetReceived().size(), 1u);
  const CampSystem::Received& one = camps.GetReceived()[0];
  EXPECT_EQ(one.characterId, 9u);
  ASSERT_EQ(one.changes.size(), 1u);
  EXPECT_EQ(one.changes[0].campIndex, 3u);
  // The kind tells what changed: 1 the state, 2 the values, and 3 both, as the combined list
  // further down shows.
  EXPECT_EQ(one.changes[0].kind, 1u);
  EXPECT_EQ(one.changes[0].newValue, 2);

  r.SetPrestigeValues(4, 10, 20);
  ASSERT_EQ(camps.GetReceived().size(), 2u);
  EXPECT_EQ(camps.GetReceived()[1].changes.at(0).kind, 2u);
  // For changed values the new value reported is the second one, 20, not the first.
  EXPECT_EQ(camps.GetReceived()[1].changes.at(0).newValue, 20);
  camps.ClearReceived();

  // Camp 3 changes its values only, camp 5 both its state and values.
  std::array<Record::PrestigeEntry, Record::kCampCount> all{};
  // The current entries are copied first, so that only the two edits below differ from the record.
  // Entry i belongs to camp i + 1: all[2] is camp 3 and all[4] is camp 5.
  for (uint32_t i = 0; i < Record::kCampCount; ++i) all[i] = *r.GetPrestigeEntry(i + 1);
  all[2].first = 1;
  all[4] = {7, 1, 2};
  const uint32_t before = r.GetChangeCount();
  r.SetPrestigeAll(all);
  EXPECT_EQ(r.GetChangeCount() - before, 1u);
  // SetPrestigeAll sends one list with the changes of all camps and then a separate refresh. The
  // change counter still moves only once.
  ASSERT_EQ(camps.GetReceived().size(), 2u);
  const std::vector<PrestigeChange>& list = camps.GetReceived()[0].changes;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].campIndex, 3u);
  EXPECT_EQ(list[0].kind, 2u);
  EXPECT_EQ(list[1].campIndex, 5u);
  EXPECT_EQ(list[1].kind, 3u);
  EXPECT_TRUE(camps.GetReceived()[1].refresh);
  EXPECT_EQ(r.GetPrestigeEntry(5)->state, 7);
  camps.ClearReceived();

  // Nothing changed: no list, still a refresh and a count.
  r.SetPrestigeAll(all);
  ASSERT_EQ(camps.GetReceived().size(), 1u);
  EXPECT_TRUE(camps.GetReceived()[0].refresh);
  EXPECT_EQ(r.GetChangeCount() - before, 2u);
  // 0 and 41 lie just outside the valid camp numbers and give null, so a caller must check before
  // reading.
  EXPECT_EQ(r.GetPrestigeEntry(0), nullptr);
  EXPECT_EQ(r.GetPrestigeEntry(41), nullptr);
}

TEST_F(BaseInfoDataTest, PrestigeEntriesFromBytes) {
  std::vector<uint8_t> bytes(Record::kCampCount * Record::kPrestigeEntrySize, 0);
  // Entries are 9 bytes without padding: the state in byte 0 and the second value from byte 5.
  // Camp 2 therefore starts at byte 9.
  bytes[9] = 4;  // camp 2's state
  bytes[9 + 5] = 0x10;  // camp 2's second value
  std::array<Record::PrestigeEntry, Record::kCampCount> all{};
  ASSERT_TRUE(Record::ReadPrestigeEntries(bytes.data(), bytes.size(), all));
  EXPECT_EQ(all[1].state, 4);
  EXPECT_EQ(all[1].second, 0x10);
  EXPECT_FALSE(Record::ReadPrestigeEntries(bytes.data(), bytes.size() - 1, all));
}

TEST_F(BaseInfoDataTest, BadgesAndGameplayValuesWithinTheirBodies) {
  Record r;
  // The count is cut to 512 badges even though the body holds all 600.
  std::vector<uint8_t> badges(600 * Record::kBadgeSize, 1);
  r.SetBadges(600, badges.data(), badges.size());
  EXPECT_EQ(r.GetBadges().size(), 512u);
  // The body has two whole badges and 11 bytes of a third, so the stated count of 3 gives way to
  // what is really there.
  r.SetBadges(3, badges.data(), 2 * Record::kBadgeSize + 11);
  EXPECT_EQ(r.GetBadges().size(), 2u);

  // Count 3, but only two whole entries: kind 1 then kind 0.
  const uint8_t list[] = {3, 1, 5, 0, 0, 0, 0, 9, 0, 0, 0, 0, 7};
  r.SetGameplayValues(list, sizeof list);
  EXPECT_EQ(r.GetGameplayValue(0), 9u);
  EXPECT_EQ(r.GetGameplayValue(1), 0u);
  // An empty body changes nothing; the 9 stays.
  r.SetGameplayValues(list, 0);
  EXPECT_EQ(r.GetGameplayValue(0), 9u);
}

TEST_F(BaseInfoDataTest, BuffsAreForwardedAndCounted) {
  bufftest::BuffTableScope buffs;
  buffs.Add(5);
  Record r;
  // Both entries are buff 5 and differ only in their instance, 1 and 2, so the list can hold them
  // side by side.
  const BUFF_INFO a = bufftest::MakeBuff(5, 1), b = bufftest::MakeBuff(5, 2);
  const uint32_t before = r.GetChangeCount();
  r.AddBuff(a);
  r.AddBuff(b);
  r.AddBuff(a);  // present: ignored by the list, still counted here
  EXPECT_EQ(r.GetBuffCount(), 2u);
  EXPECT_EQ(r.GetChangeCount() - before, 3u);
  EXPECT_EQ(r.FindBuffByInstance(2).instanceId, 2u);
  // A missing buff or index is answered with a reference to one shared empty entry, so comparing
  // addresses is enough to tell, and the result can be read without a null check.
  EXPECT_EQ(&r.FindBuff(6), &AxBuffData::Empty());
  EXPECT_EQ(&r.GetBuffEntry(2), &AxBuffData::Empty());
  r.UpdateBuffValues(1, &b);
  // The update of one entry and the update of the whole list count once each, taking the counter
  // from 3 to 5. The temporary array lives until the call has returned.
  r.UpdateBuffs(2, std::array<BUFF_INFO, 2>{a, b}.data());
  EXPECT_EQ(r.GetChangeCount() - before, 5u);
  // The argument is the instance, not the buff id. The remaining instance 2 moves up to index 0.
  r.RemoveBuff(1);
  EXPECT_EQ(r.GetBuffEntry(0).instanceId, 2u);
}

TEST_F(BaseInfoDataTest, LegionNameAsksTheScript) {
  RecordingScriptModule scripts;
  scripts.Recorder().Define("AxGetLegionName", "'iron'");
  Record r;
  // Legion id 0 means no legion, and the name is empty without the script being asked.
  EXPECT_EQ(r.GetLegionName(), "");  // no legion: no call
  EXPECT_EQ(scripts.Recorder().Count("AxGetLegionName"), 0u);
  r.SetLegionId(0x100000002ull);
  EXPECT_EQ(r.GetLegionName(), "iron");
  ASSERT_EQ(scripts.Recorder().Count("AxGetLegionName"), 1u);
  // A script error must not reach the caller; the name is just empty, and the iron from the
  // earlier call is not given out again.
  scripts.Recorder().Raise("AxGetLegionName", "'broken'");
  EXPECT_EQ(r.GetLegionName(), "");
}

TEST_F(BaseInfoDataTest, RelationToTheMainPlayerNeedsTheUnitCode) {
  Record r;
  r.SetId(4);
  // Without a query installed the answer is false, so the record does not depend on the unit code
  // being there.
  EXPECT_FALSE(r.GetRelationToMainPlayer());
  SetMainPlayerRelationQuery([](uint64_t id) { return id == 4; });
  EXPECT_TRUE(r.GetRelationToMainPlayer());
  // The query is global and is taken out again so that later tests start without it.
  SetMainPlayerRelationQuery(nullptr);
}
