/*
 * Tests the records kept for the main player, NPCs, figures, combo battle, daily missions and the
 * warehouse. Most tests feed setters with values or server bytes, often cut short or out of range,
 * then read back the getters, the change counter and the script events. Several setters work
 * through global registrations such as the data store, the item manager and the main player id, so
 * tests that register one set it back to null or zero before their local objects go away.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EntityRecordBuilders.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"
#include "tests/support/TestItems.h"

namespace {

// A record whose counter a test can place anywhere.
struct CounterProbe : AxComboBattleData {
  void Place(uint32_t value) { m_uiChangeCount = value; }
};

// Runs the steps on a newly made record and returns its counter. A new record counts from 0, so
// the result is what the steps added.
template <class R>
uint32_t CountAfter(const std::function<void(R&)>& steps) {
  R record;
  steps(record);
  return record.GetChangeCount();
}

// Whether the 4 little-endian bytes of value stand anywhere in the object's bytes.
template <class T>
bool BytesHold(const T& object, uint32_t value) {
  // Lays the value out low byte first, so the search does not depend on how the compiler would
  // store it.
  uint8_t pattern[4];
  for (int i = 0; i < 4; ++i) pattern[i] = uint8_t(value >> (8 * i));
  const auto* bytes = reinterpret_cast<const uint8_t*>(&object);
  // Tries every byte offset, aligned or not. Adding 4 on the left keeps the last comparison inside
  // the object: for 6 bytes the offsets are 0, 1 and 2.
  for (size_t i = 0; i + 4 <= sizeof(T); ++i)
    if (std::memcmp(bytes + i, pattern, 4) == 0) return true;
  return false;
}

}  // namespace

TEST(EntityRecordCounter, SettersAddAsTheirKindSays) {
  // 208 bytes is the longest state any kind copies in these tests, so no case here is limited by
  // its input.
  const uint8_t block[208] = {1, 2, 3};
  const WireBytes avatars = WireBytes().Raw(EquipAvatarRecord(7).data).Raw(EquipAvatarRecord(8).data).Raw(EquipAvatarRecord(9).data);
  const int32_t entries[2] = {5, 6};
  struct Case {
    const char* what;
    std::function<uint32_t()> run;
    uint32_t added;
  } cases[] = {
      {"the same soul count twice", [] { return CountAfter<AxComboBattleData>([](auto& d) { d.SetSoulCount(5); d.SetSoulCount(5); }); }, 1},
      {"an unchanged combo count", [] { return CountAfter<AxComboBattleData>([](auto& d) { d.SetComboCount(0); }); }, 0},
      {"SetTimeLeft unchanged, twice", [] { return CountAfter<AxComboBattleData>([](auto& d) { d.SetTimeLeft(0); d.SetTimeLeft(0); }); }, 2},
      {"SetState to the same state", [] { return CountAfter<AxComboBattleData>([](auto& d) { d.SetState(0); }); }, 1},
      {"stateFlag, elapsed and base soul", [] { return CountAfter<AxComboBattleData>([](auto& d) { d.SetStateFlag(0); d.SetStateElapsed(2); d.SetBaseSoulCount(9); }); }, 0},
      {"NPC kind 4 copies nothing", [&] { return CountAfter<GeNPCData>([&](auto& d) { d.SetState(4, block, sizeof block); }); }, 0},
      {"NPC kind 1", [&] { return CountAfter<GeNPCData>([&](auto& d) { d.SetState(1, block, sizeof block); }); }, 1},
      {"NPC value and function entries", [&] { return CountAfter<GeNPCData>([&](auto& d) { d.SetValue(1); d.SetFunctionEntries(2, entries, 2); }); }, 1},
      {"entity kind 3, then its extra block", [&] { return CountAfter<AxEntityData>([&](auto& d) { d.SetState(3, block, sizeof block); d.SetExtra(block, sizeof block); }); }, 0},
      {"entity kind 2", [&] { return CountAfter<AxEntityData>([&](auto& d) { d.SetState(2, block, sizeof block); }); }, 1},
      {"three avatar slots", [&] { return CountAfter<GeFigureInfoData>([&](auto& d) { d.SetSlots(avatars.Data(), 3, avatars.Size()); }); }, 3},
      {"20 item slots, and visibility", [] { return CountAfter<GeFigureInfoData>([](auto& d) { d.SetSlotsFromItems(nullptr, 0); d.SetSlotVisible(3, false); }); }, 1},
      {"the same protection value twice", [] { return CountAfter<GeMainPlayerData>([](auto& d) { d.SetProtectionValue(3); d.SetProtectionValue(3); }); }, 1},
      {"a negative seal value stays 0", [] { return CountAfter<GeMainPlayerData>([](auto& d) { d.SetLevelSealValue(-4); }); }, 0},
      {"the same seal", [] { return CountAfter<GeMainPlayerData>([](auto& d) { d.SetLevelSeal(-1, 1); }); }, 0},
      {"daily missions", [] { return CountAfter<GeDailyMissionData>([](auto& d) { d.AddMission(1); d.SetValue(1, 0, 5); d.SetState(1, 2); }); }, 0},
      {"warehouse value, twice", [] { return CountAfter<AxStoreInfoData>([](auto& d) { d.SetValue(2, 30); d.SetValue(2, 30); }); }, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.added) << c.what;

  CounterProbe probe;
  // The next change has to carry the counter from its highest value to 0. Readers should compare
  // counts for being different, not for being larger.
  probe.Place(0xFFFFFFFFu);
  probe.SetComboExperience(1);
  EXPECT_EQ(probe.GetChangeCount(), 0u) << "the counter wraps";
}

TEST(EntityRecordMasking, NoMaskedFieldShowsItsPlainValue) {
  {
    GeMainPlayerData d;
    int64_t amounts[10];
    // Each kind gets its own amount, and both halves of kind 0 are 0x13572468, so one pattern
    // finds it whichever half is left plain. 0x1357246A is the low half of kind 2.
    for (int k = 0; k < 10; ++k) amounts[k] = int64_t(0x1357246813572468ll + k);
    d.SetMoney(0, AxIdType(), amounts);
    d.SetProtectionValue(0x2468ACE0);
    // The second value is 0 and is left out of the search below, since four zero bytes could turn
    // up anywhere in the object.
    d.SetRemould({0x31415926u, 0, 0x27182818u, 0x16180339u, 0x14142135u});
    EXPECT_EQ(d.GetMoney(0), 0x1357246813572468ll);
    EXPECT_EQ(d.GetProtectionValue(), 0x2468ACE0);
    for (uint32_t plain : {0x13572468u, 0x1357246Au, 0x2468ACE0u, 0x31415926u, 0x27182818u, 0x16180339u, 0x14142135u})
      EXPECT_FALSE(BytesHold(d, plain)) << std::hex << plain;
  }
  {
    AxStoreInfoData store;
    store.SetValue(0, 0x0BADCAFE);
    store.SetValue(2, 0x12344321);
    EXPECT_EQ(store.GetValue(0), 0x0BADCAFE);
    EXPECT_FALSE(BytesHold(store, 0x0BADCAFEu));
    EXPECT_FALSE(BytesHold(store, 0x12344321u));
  }
  {
    itemtest::ItemParams p;
    p.id = 1;
    p.goodsId = 2;
    p.slot = 0x00ABCDEF;
    itemtest::TestGoods item(p);
    item.SetFlags(0x0F0F0F01u);
    EXPECT_EQ(item.GetSlot(), 0x00ABCDEF);
    EXPECT_TRUE(item.IsBound());
    EXPECT_FALSE(BytesHold(item, 0x00ABCDEFu));
    EXPECT_FALSE(BytesHold(item, 0x0F0F0F01u));
  }
  GeMasked8 byte(200);
  GeMasked16 word(0xBEEF);
  EXPECT_EQ(byte.Get(), 200);
  EXPECT_EQ(word.Get(), 0xBEEF);
  // Reads the stored byte directly, past Get, to see that it is not the plain value.
  EXPECT_NE(*reinterpret_cast<const uint8_t*>(&byte), 200);
  EXPECT_NE(*reinterpret_cast<const uint16_t*>(&word), 0xBEEF);
}

TEST(MainPlayerData, MoneyTellsEachChangedKindOnce) {
  // Stands in for the script side and records calls to FireEvent, from which the tests pick events
  // by name.
  RecordingScriptModule scripts({"FireEvent"});
  GeMainPlayerData d;
  EXPECT_EQ(d.GetLevelSeal(), -1);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(d.GetMoney(k), 0);

  // Kinds 0, 2, 4 and 9 are not zero, so four events are expected. Kinds 4 and 9 are announced
  // too, although GetMoney does not answer for them.
  int64_t amounts[10] = {100, 0, 300, 0, 500, 0, 0, 0, 0, 900};
  EXPECT_TRUE(d.SetMoney(3, AxIdType(0x11, 0x22), amounts));
  EXPECT_EQ(d.GetMoney(2), 300);
  EXPECT_EQ(d.GetMoney(4), 0) << "only kinds 0 to 3 are answered";
  EXPECT_EQ(d.GetMoney(-1), 0);
  EXPECT_EQ(d.GetChangeCount(), 1u);

  auto events = scripts.Events("MoneyDetailChange");
  ASSERT_EQ(events.size(), 4u);
  // Columns from 1 on: the first argument of SetMoney, the kind, the low and high half of the id,
  // the old amount and the new amount. Column 0 is filler, as the comparison starts at 1.
  const double expected[4][7] = {{0, 3, 0, 0x11, 0x22, 0, 100}, {0, 3, 2, 0x11, 0x22, 0, 300},
                                 {0, 3, 4, 0x11, 0x22, 0, 500}, {0, 3, 9, 0x11, 0x22, 0, 900}};
  for (size_t i = 0; i < 4; ++i) {
    ASSERT_EQ(events[i].args.size(), 7u);
    for (size_t a = 1; a < 7; ++a) EXPECT_EQ(events[i].args[a].number, expected[i][a]) << i << "," << a;
  }

  // Drops the four earlier events, so that the next count covers the second call alone.
  scripts.Recorder().Clear();
  amounts[2] = 250;
  EXPECT_TRUE(d.SetMoney(1, AxIdType(), amounts));
  events = scripts.Events("MoneyDetailChange");
  ASSERT_EQ(events.size(), 1u);
  // The event carries both amounts, old before new: 300 became 250.
  EXPECT_EQ(events[0].args[5].number, 300);
  EXPECT_EQ(events[0].args[6].number, 250);
  EXPECT_FALSE(d.SetMoney(1, AxIdType(), amounts)) << "nothing differs";
  EXPECT_EQ(d.GetChangeCount(), 3u) << "adds once per call, changed or not";
}

TEST(MainPlayerData, LevelSealIsAnnouncedOncePerSealReached) {
  RecordingScriptModule scripts({"FireEvent"});
  GeMainPlayerData d;
  // All steps run on the same record, so each one depends on the seals before it. The last
  // announced seal is remembered even while there is no seal, which is why the return from -1 to
  // 50 stays silent.
  struct Step {
    int32_t seal, playerLevel;
    bool announced;
  } steps[] = {
      {50, 40, false},  // not reached yet
      {50, 50, true},   // reached
      {50, 51, false},  // announced already
      {-1, 60, false},  // no seal
      {50, 60, false},  // the same seal again
      {60, 60, true},   // a new, higher seal
      {55, 70, false},  // below the last announced one
  };
  for (const Step& s : steps) {
    scripts.Recorder().Clear();
    d.SetLevelSeal(s.seal, s.playerLevel);
    const auto events = scripts.Events("LevelupLimited");
    ASSERT_EQ(events.size(), s.announced ? 1u : 0u) << s.seal << " at " << s.playerLevel;
    if (s.announced) {
      EXPECT_EQ(events[0].args[1].number, s.seal);
      EXPECT_EQ(events[0].args[2].number, 0);
    }
  }
  // Starting from -1, the seal goes to 50, -1, 50, 60 and 55. The two steps that repeat 50 change
  // only the player level and add nothing.
  EXPECT_EQ(d.GetChangeCount(), 5u) << "one per changed seal";
}

TEST(MainPlayerData, RemouldExperienceCountsOnItsServerDay) {
  RecordingScriptModule scripts({"FireEvent"});
  // Static, because the marker is a lambda without captures and could not reach an ordinary local.
  // It keeps its contents between runs of the test, hence the clear below.
  static std::vector<int32_t> marked;
  marked.clear();
  SetObservableMarker([](int32_t index) { marked.push_back(index); });

  // 2024-03-10 15:00 UTC = 23:00 Beijing; 17:00 UTC is already the next Beijing day.
  const uint32_t stamp = 1710082800u;
  struct Case {
    const char* zone;
    uint32_t now;
    uint32_t exp;
  } cases[] = {
      {"Asia/Shanghai", stamp + 1800, 77},       // 23:30 Beijing, same day
      {"Asia/Shanghai", stamp + 7200, 0},        // 01:00 Beijing, the day after
      {"Asia/Shanghai", stamp - 20 * 3600, 77},  // 03:00 Beijing, same day, the UTC day before
      {"UTC", stamp + 7200, 0},                  // the machine's zone changes nothing
      {"UTC", stamp - 20 * 3600, 77},
  };
  GeMainPlayerData d;
  // The first value is the time stamp and the third the experience, which GetRemouldExp hands out
  // only on the stamp's day.
  d.SetRemould({stamp, 5, 77, 1, 2});
  EXPECT_EQ(scripts.Events("EquipRemoldLevelExpSync").size(), 1u);
  EXPECT_EQ(marked, std::vector<int32_t>{27});
  EXPECT_EQ(d.GetChangeCount(), 1u);
  // The day is judged at each read and the stored experience is not erased: the second case reads
  // 0 and the third reads 77 again from the same record.
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    ServerClock clock(c.now);
    EXPECT_EQ(d.GetRemouldExp(), c.exp) << c.zone << " " << c.now;
  }
  SetObservableMarker(nullptr);
}

TEST(ComboBattleData, ServerRecordAndShortRecords) {
  ComboRecordFields f;
  f.first = 11;
  f.second = 22;
  f.state = 4;
  f.soul = 300;
  f.tempSoul = 40;
  f.timeLeft = 12;
  f.timeout = 9;
  const WireBytes record = ComboRecord(f);
  ASSERT_EQ(record.Size(), AxComboBattleData::kRecordSize);

  AxComboBattleData d;
  // Gives the elapsed time a value other than zero, so that the check below shows Set resetting
  // it.
  d.SetStateElapsed(5);
  d.Set(record.Data(), record.Size());
  EXPECT_EQ(d.GetFirstValue(), 11u);
  EXPECT_EQ(d.GetSecondValue(), 22u);
  EXPECT_EQ(d.GetState(), 4);
  EXPECT_EQ(d.GetSoulCount(), 300u);
  EXPECT_EQ(d.GetTempSoulCount(), 40u);
  EXPECT_EQ(d.GetTimeLeft(), 12u);
  EXPECT_EQ(d.GetComboTimeout(), 9);
  // The base is not set separately: a server record makes its soul count the base as well.
  EXPECT_EQ(d.GetBaseSoulCount(), 300u);
  EXPECT_EQ(d.GetStateElapsed(), 0.0f);

  // A record cut inside the soul count: what it holds is taken, the rest reads zero.
  d.Set(record.Data(), 11);
  EXPECT_EQ(d.GetState(), 4);
  EXPECT_EQ(d.GetSoulCount(), 300u & 0xFFFFu);
  EXPECT_EQ(d.GetTimeLeft(), 0u);
  EXPECT_EQ(d.GetComboTimeout(), 0);
  // A null pointer counts as an empty record even with a length given: the fields are zeroed.
  d.Set(nullptr, 22);
  EXPECT_EQ(d.GetFirstValue(), 0u);
}

TEST(ComboBattleData, ChangeListKinds) {
  struct Case {
    const char* what;
    std::vector<WireBytes> changes;
    int count;
    uint32_t first, second, soul, temp, base, timeLeft;
    uint8_t state;
    // Number of changes ApplyChanges reports. A kind it does not know is still stepped over and
    // counted: kind 9 gives 1 and alters nothing.
    int applied;
  } cases[] = {
      {"kind 1: both values", {ComboValuesChange(1, 7, 8)}, -1, 7, 8, 0, 0, 0, 0, 0, 1},
      {"kind 2, state 3 keeps its time", {ComboStateChange(3, 30)}, -1, 0, 0, 0, 0, 0, 30, 3, 1},
      {"kind 2, state 6 drops its time", {ComboStateChange(6, 30)}, -1, 0, 0, 0, 0, 0, 0, 6, 1},
      {"kind 2, state 0 drops its time", {ComboStateChange(0, 30)}, -1, 0, 0, 0, 0, 0, 0, 0, 1},
      {"kind 3: souls and base", {ComboValuesChange(3, 70, 5)}, -1, 0, 0, 70, 5, 70, 0, 0, 1},
      {"kind 9: nothing", {ComboValuesChange(9, 70, 5)}, -1, 0, 0, 0, 0, 0, 0, 0, 1},
      {"in order", {ComboValuesChange(3, 70, 5), ComboStateChange(5, 20), ComboValuesChange(1, 1, 2)}, -1, 1, 2, 70, 5, 70, 20, 5, 3},
      {"a count beyond the body", {ComboValuesChange(3, 70, 5), ComboValuesChange(1, 1, 2)}, 200, 1, 2, 70, 5, 70, 0, 0, 2},
  };
  for (const Case& c : cases) {
    AxComboBattleData d;
    d.SetComboCount(4);
    const WireBytes body = ComboChangeList(c.changes, c.count);
    EXPECT_EQ(d.ApplyChanges(body.Data(), body.Size()), c.applied) << c.what;
    EXPECT_EQ(d.GetFirstValue(), c.first) << c.what;
    EXPECT_EQ(d.GetSecondValue(), c.second) << c.what;
    EXPECT_EQ(d.GetSoulCount(), c.soul) << c.what;
    EXPECT_EQ(d.GetTempSoulCount(), c.temp) << c.what;
    EXPECT_EQ(d.GetBaseSoulCount(), c.base) << c.what;
    EXPECT_EQ(d.GetTimeLeft(), c.timeLeft) << c.what;
    EXPECT_EQ(d.GetState(), c.state) << c.what;
  }
  // Every truncation of a two-change list applies only the whole changes it holds.
  const WireBytes body = ComboChangeList({ComboValuesChange(3, 70, 5), ComboValuesChange(1, 1, 2)});
  // A count byte is followed by changes of 9 bytes, so 10 bytes hold one whole change, 18 still
  // one and 19 both. Zero is handled apart, because n - 1 on an unsigned 0 would wrap to a huge
  // number.
  for (size_t n = 0; n <= body.Size(); ++n) {
    AxComboBattleData d;
    const int whole = n == 0 ? 0 : int((n - 1) / 9);
    EXPECT_EQ(d.ApplyChanges(body.Data(), n), whole) << n;
    EXPECT_EQ(d.GetSoulCount(), whole >= 1 ? 70u : 0u) << n;
  }
  AxComboBattleData d;
  d.SetComboCount(3);
  const WireBytes state = ComboChangeList({ComboStateChange(2, 10)});
  d.ApplyChanges(state.Data(), state.Size());
  EXPECT_EQ(d.GetComboCount(), 0u) << "a state change ends the combo";
}

// In states 4 and 5 the soul count follows the share of time left: 100 souls with 7.5 of 10
// seconds left give 75. The flag belongs to state 2 and rises once 3 seconds or less remain.
TEST(ComboBattleData, TimerDecaysSoulsAndRaisesTheFlag) {
  struct Step {
    uint8_t state;
    uint32_t base, timeLeft;
    float frames[3];
    uint32_t soul;
    uint32_t flag;
  } steps[] = {
      {4, 100, 10, {2.5f, 0, 0}, 75, 0},
      {5, 100, 10, {2.5f, 2.5f, 0}, 50, 0},
      {5, 100, 10, {8, 8, 0}, 0, 0},        // past the end: not below 0
      {3, 100, 10, {2.5f, 0, 0}, 100, 0},   // no decay in other states
      {2, 100, 10, {6.9f, 0, 0}, 100, 0},   // 3.1 s left
      {2, 100, 10, {7.0f, 0, 0}, 100, 1},   // 3 s left
      {4, 100, 0, {2.5f, 0, 0}, 100, 0},    // no time left: nothing moves
  };
  for (const Step& s : steps) {
    AxComboBattleData d;
    // The state is set first, since applying a new state may touch the time and soul values that
    // the next lines put in place.
    d.SetState(s.state);
    d.SetTimeLeft(s.timeLeft);
    d.SetSoulCount(s.base);
    d.SetBaseSoulCount(s.base);
    // The flag is 1 in a new record, so it has to be cleared before a test can see the timer raise
    // it.
    d.SetStateFlag(0);
    // All three frames are applied. The zeros that fill up a shorter list let no time pass.
    for (float f : s.frames) d.UpdateTimer(f);
    EXPECT_EQ(d.GetSoulCount(), s.soul) << int(s.state) << " " << s.timeLeft;
    EXPECT_EQ(d.GetStateFlag(), s.flag) << int(s.state) << " " << s.timeLeft;
  }
  AxComboBattleData fresh;
  EXPECT_EQ(fresh.GetStateFlag(), 0u) << "the flag counts only in state 2";
  fresh.SetState(2);
  EXPECT_EQ(fresh.GetStateFlag(), 1u) << "1 at construction";

  // UpdateComboBattleRecords takes no record and reaches them through the registered store, so the
  // record has to be created after the store is set.
  GeDataStorage store;
  SetDataStorage(&store);
  AxComboBattleData* filed = GetOrCreateComboBattleData(5);
  filed->SetState(4);
  filed->SetTimeLeft(10);
  filed->SetBaseSoulCount(100);
  UpdateComboBattleRecords(5.0f);
  // Half of the 10 seconds has passed, so half of the base is left.
  EXPECT_EQ(filed->GetSoulCount(), 50u);
  // The store is a local of this test, so the global pointer must not outlive it.
  SetDataStorage(nullptr);
}

TEST(NpcAndEntityData, StateBlocksCopyTheirKindsLengthWithinTheBody) {
  std::vector<uint8_t> source(300, 0xAB);
  // Returns how many leading bytes were copied, provided that all the bytes behind them are zero.
  // 9999 is no possible length and makes the comparison fail when old bytes remain.
  auto filled = [](const uint8_t* block, size_t size) {
    size_t n = 0;
    while (n < size && block[n] == 0xAB) ++n;
    for (size_t i = n; i < size; ++i)
      if (block[i] != 0) return size_t(9999);  // a stale byte past the copy
    return n;
  };
  struct Case {
    int32_t kind;
    size_t npc, entity;
  } cases[] = {{1, 56, 208}, {2, 71, 76}, {3, 12, 0}, {4, 0, 0}, {5, 68, 36}, {6, 40, 0}, {7, 8, 0},
               {8, 21, 0},   {9, 12, 0},  {11, 8, 0}, {13, 8, 0}, {0, 0, 0},   {-1, 0, 0}};
  for (const Case& c : cases) {
    GeNPCData npc;
    AxEntityData entity;
    // Kind 2 has the longest NPC copy (71 bytes) and kind 1 the longest entity copy (208), so any
    // later kind that does not clear the block leaves 0xAB behind.
    npc.SetState(2, source.data(), source.size());  // stale bytes the next copy must clear
    entity.SetState(1, source.data(), source.size());
    npc.SetState(c.kind, source.data(), source.size());
    entity.SetState(c.kind, source.data(), source.size());
    EXPECT_EQ(npc.GetKind(), c.kind);
    EXPECT_EQ(filled(npc.GetState(), GeNPCData::kStateSize), c.npc) << c.kind;
    EXPECT_EQ(filled(entity.GetState(), AxEntityData::kStateSize), c.entity) << c.kind;
    // A body shorter than the kind's length: what it holds, the rest zero.
    npc.SetState(c.kind, source.data(), 5);
    entity.SetState(c.kind, source.data(), 5);
    EXPECT_EQ(filled(npc.GetState(), GeNPCData::kStateSize), std::min<size_t>(c.npc, 5)) << c.kind;
    EXPECT_EQ(filled(entity.GetState(), AxEntityData::kStateSize), std::min<size_t>(c.entity, 5)) << c.kind;
  }
  AxEntityData entity;
  entity.SetExtra(source.data(), source.size());
  EXPECT_EQ(filled(entity.GetExtra(), AxEntityData::kExtraSize), 300u);
  // As long as the whole extra block. The 300 bytes above covered a shorter body, whose remainder
  // has to be zero.
  std::vector<uint8_t> whole(401, 0xAB);
  entity.SetExtra(whole.data(), whole.size());
  EXPECT_EQ(filled(entity.GetExtra(), AxEntityData::kExtraSize), 401u);
  // A null source clears the block, whatever length is passed with it.
  entity.SetExtra(nullptr, 401);
  EXPECT_EQ(filled(entity.GetExtra(), AxEntityData::kExtraSize), 0u);
}

TEST(NpcAndEntityData, FunctionEntries) {
  // More ids than the 64 entries a record keeps, so the case with count 70 shows the upper limit.
  std::vector<int32_t> ids(80);
  for (int i = 0; i < 80; ++i) ids[i] = 1000 + i;
  struct Case {
    int32_t count;
    size_t available;
    bool useValues;
    int32_t kept;
  } cases[] = {{3, 80, true, 3}, {70, 80, true, 64}, {0, 80, true, 0}, {-2, 80, true, 0}, {5, 80, false, 0}, {10, 4, true, 4}};
  for (const Case& c : cases) {
    GeNPCData npc;
    // Stores the first 50 ids beforehand, so that entries left over from a longer list would be
    // found by the checks below.
    npc.SetFunctionEntries(50, ids.data(), ids.size());
    npc.SetFunctionEntries(c.count, c.useValues ? ids.data() : nullptr, c.available);
    EXPECT_EQ(npc.GetFunctionEntryCount(), c.kept) << c.count;
    EXPECT_EQ(npc.HasFunctionEntry(1000), c.kept > 0) << c.count;
    // The first id that is not kept. For a count of 3 this is 1003, which the earlier list did
    // contain. The case with count 10 but 4 available values keeps 4.
    EXPECT_EQ(npc.HasFunctionEntry(1000 + c.kept), false) << "only the first count entries" << c.count;
  }
}

TEST(FigureInfoData, SlotsFromAvatarAndItemRecords) {
  GeFigureInfoData d;
  const WireBytes one = EquipAvatarRecord(3001, 77, 1, 2, 3);
  d.SetSlot(4, one.Data(), one.Size());
  EXPECT_EQ(d.GetSlotEquipmentId(4), 3001u);
  EXPECT_EQ(d.GetSummary().GetEntry(4).setId, 77u);
  EXPECT_EQ(d.GetSummary().GetEntry(4).elements[2], 3u);
  d.SetSlot(20, one.Data(), one.Size());
  d.SetSlot(5, one.Data(), one.Size() - 1);  // short: nothing
  EXPECT_EQ(d.GetSlotEquipmentId(5), 0u);
  EXPECT_EQ(d.GetSlotEquipmentId(20), 0u);
  EXPECT_EQ(d.GetSlotEquipmentId(-1), 0u);
  // Only the valid call counts. The slot outside 0 to 19 and the record one byte short leave both
  // the slots and the counter alone.
  EXPECT_EQ(d.GetChangeCount(), 1u);

  // 25 records given, 20 taken; a count past the bytes stops at the last whole record.
  WireBytes many;
  // Record i has equipment id 100 + i, so slot 19 must show 119.
  for (uint32_t i = 0; i < 25; ++i) many.Raw(EquipAvatarRecord(100 + i).data);
  GeFigureInfoData all;
  all.SetSlots(many.Data(), 25, many.Size());
  EXPECT_EQ(all.GetSlotEquipmentId(19), 119u);
  EXPECT_EQ(all.GetChangeCount(), 20u);
  GeFigureInfoData cut;
  // 41 bytes hold three whole records of 12 bytes. The count of 10 is not believed: slot 2 is
  // filled and slot 3 stays empty.
  cut.SetSlots(many.Data(), 10, 12 * 3 + 5);
  EXPECT_EQ(cut.GetSlotEquipmentId(2), 102u);
  EXPECT_EQ(cut.GetSlotEquipmentId(3), 0u);

  WireBytes items;
  // Equipment, goods and equipment again, one record for each of the slots 0 to 2.
  items.Raw(ServerItemRecord(1, 5005, 1, 12, 4).data).Raw(ServerItemRecord(2, 6006, 2).data).Raw(ServerItemRecord(1, 7007, 3).data);
  ASSERT_EQ(items.Size(), 3 * 194u);
  GeFigureInfoData fromItems;
  // Fills a slot the item records do not reach, so that the refill can be seen to empty it. This
  // is also the first of the two changes counted below.
  fromItems.SetSlot(10, one.Data(), one.Size());
  // Item records are read as items of the item manager.
  ZQItemManager manager;
  // The temporary items need a registered manager. The pointer is taken back right after the call,
  // before the local manager ends.
  SetItemManager(&manager);
  fromItems.SetSlotsFromItems(items.Data(), items.Size() - 1);  // the third record is cut
  SetItemManager(nullptr);
  EXPECT_EQ(manager.GetCount(), 0u) << "the items made to read the records are gone";
  EXPECT_EQ(fromItems.GetSlotEquipmentId(0), 5005u);
  EXPECT_EQ(fromItems.GetSummary().GetEntry(0).setId, 12u);
  EXPECT_EQ(fromItems.GetSummary().GetEntry(0).elements[0], 4u);
  EXPECT_EQ(fromItems.GetSlotEquipmentId(1), 0u) << "goods are no equipment";
  EXPECT_EQ(fromItems.GetSlotEquipmentId(2), 0u);
  EXPECT_EQ(fromItems.GetSlotEquipmentId(10), 0u) << "all 20 slots are refilled";
  EXPECT_EQ(fromItems.GetChangeCount(), 2u);

  EquipSetVisualState state;
  fromItems.FillSetBonuses(state);
  EXPECT_EQ(state.GetLevel(12), 0);

  // Slots are visible until hidden. 0 and 19 are the two ends of the range.
  for (int32_t slot : {0, 7, 19}) EXPECT_TRUE(d.IsSlotVisible(slot));
  d.SetSlotVisible(7, false);
  // Outside the 20 slots, so it has no effect. Slots outside the range read as not visible.
  d.SetSlotVisible(25, false);
  EXPECT_FALSE(d.IsSlotVisible(7));
  EXPECT_TRUE(d.IsSlotVisible(8));
  EXPECT_FALSE(d.IsSlotVisible(20));
  EXPECT_FALSE(d.IsSlotVisible(-1));
  d.SetSlotVisible(7, true);
  EXPECT_TRUE(d.IsSlotVisible(7));
}

TEST(DailyMissionData, MissingMissionsAndIndicesFromScripts) {
  GeDailyMissionData d;
  d.SetValue(5, 0, 9);  // not added: nothing
  EXPECT_FALSE(d.HasMission(5));
  EXPECT_EQ(d.GetValue(5, 0), 0);
  d.AddMission(5);
  d.SetState(5, 3);
  d.SetLastJoinTime(5, 1234);
  for (int32_t i = 0; i < 8; ++i) {
    d.SetValue(5, i, 10 + i);
    d.SetTempValue(5, i, 20 + i);
  }
  // For four-byte values, index 2^30 gives a byte offset of 2^32, which wraps to 0 in 32 bits. A
  // check made after the multiplication would let it reach value 0, and the loop at the end
  // confirms that value 0 still reads 10.
  for (int32_t bad : {-1, 8, 1 << 30}) {
    d.SetValue(5, bad, 99);
    EXPECT_EQ(d.GetValue(5, bad), 0);
  }
  // Sixteen temporary values: 8..15 are kept, 16 is not.
  for (int32_t bad : {-1, 16, 1 << 30}) {
    d.SetTempValue(5, bad, 99);
    EXPECT_EQ(d.GetTempValue(5, bad), 0);
  }
  d.SetTempValue(5, 15, 35);
  EXPECT_EQ(d.GetTempValue(5, 15), 35);
  // Adding a mission that is already there must not reset it: state, join time and both value
  // lists are checked again afterwards.
  d.AddMission(5);  // present: kept
  EXPECT_EQ(d.GetState(5), 3);
  EXPECT_EQ(d.GetLastJoinTime(5), 1234u);
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(d.GetValue(5, i), 10 + i);
    EXPECT_EQ(d.GetTempValue(5, i), 20 + i);
  }
  EXPECT_EQ(d.GetState(6), 0);
  EXPECT_EQ(d.GetLastJoinTime(6), 0u);
}

namespace {

// A world with a store, a main player, its bag, an item manager and a warehouse.
class WarehouseWorld {
public:
  static constexpr uint64_t kPlayer = 4242;

  // Registers the globals before creating the bag, then files the bag in category 6 under the main
  // player's id, where the warehouse looks for it. The store takes over the bag, so this class
  // does not delete it.
  WarehouseWorld() {
    SetDataStorage(&m_store);
    SetItemManager(&m_items);
    SetTestMainPlayerId(kPlayer);
    m_bag = new GeBagInfoData();
    m_store.Add(6, kPlayer, m_bag);
  }
  ~WarehouseWorld() {
    // Cleared first, while the item manager and the store are still registered, so that whatever
    // the bag does when it goes can still reach them.
    m_store.GetCategory(6)->Clear();
    SetTestMainPlayerId(0);
    SetItemManager(nullptr);
    SetDataStorage(nullptr);
  }

  // Makes an item with an id of its own, hands it to the item manager and then to the container.
  // SetItem gets no slot number: the item carries the slot in its own data.
  ZQItem* Put(GeInfoDataBase& container, int32_t slot, int32_t goodsId, int32_t count, int32_t maxStack, bool bound,
              int32_t kind = ZQItem::kGoods) {
    itemtest::ItemParams p;
    p.id = m_nextId++;
    p.goodsId = goodsId;
    p.kind = kind;
    p.flags = bound ? ZQItem::kFlagBound : 0u;
    p.slot = slot;
    p.stackCount = count;
    p.maxStack = maxStack;
    ZQItem* item = m_items.AddItem(itemtest::NewTestItem(p), 0);
    container.SetItem(item);
    return item;
  }
  GeBagInfoData& Bag() { return *m_bag; }
  ZQItemManager& Items() { return m_items; }

private:
  GeDataStorage m_store;
  ZQItemManager m_items;
  GeBagInfoData* m_bag = nullptr;
  uint64_t m_nextId = 1;
};

}  // namespace

TEST(Warehouse, FindSlotForTheBagItem) {
  struct Held {
    int32_t slot, goodsId, count, maxStack;
    bool bound;
  };
  struct Case {
    const char* what;
    int32_t bagGoods, bagCount, bagKind;
    bool bagBound;
    std::vector<Held> held;
    // The range runs from from up to but not including to, so 0 and 2 cover slots 0 and 1, and 112
    // and 112 cover nothing.
    int32_t from, to;
    int32_t expected;
  } cases[] = {
      {"an empty range", 8, 1, ZQItem::kGoods, false, {}, 112, 112, -1},
      {"a reversed range", 8, 1, ZQItem::kGoods, false, {}, 10, 2, -1},
      {"a range past the warehouse", 8, 1, ZQItem::kGoods, false, {}, 140, 151, -1},
      {"the first free slot", 8, 1, ZQItem::kGoods, false, {{0, 3, 1, 1, false}}, 0, 10, 1},
      {"a stack with room and the same flag", 8, 2, ZQItem::kGoods, true, {{0, 3, 1, 1, false}, {4, 8, 5, 7, true}}, 0, 10, 4},
      {"a full stack", 8, 3, ZQItem::kGoods, true, {{0, 3, 1, 1, false}, {4, 8, 5, 7, true}}, 0, 10, 1},
      {"the other flag while a slot is free", 8, 2, ZQItem::kGoods, false, {{0, 8, 1, 9, true}}, 0, 10, 1},
      {"the other flag without a free slot", 8, 2, ZQItem::kGoods, false, {{0, 8, 1, 9, true}, {1, 3, 1, 1, false}}, 0, 2, 0},
      {"the same flag after the other flag", 8, 2, ZQItem::kGoods, false, {{0, 8, 1, 9, true}, {1, 8, 1, 9, false}}, 0, 2, 1},
      {"nothing free, nothing stacks", 8, 2, ZQItem::kGoods, false, {{0, 3, 1, 1, false}, {1, 8, 8, 9, false}}, 0, 2, -1},
      {"equipment never stacks", 8, 1, ZQItem::kEquip, false, {{0, 8, 1, 9, false}}, 0, 10, 1},
  };
  // The expected order is a stack with the same bound flag and enough room, then a free slot, then
  // a stack with the other flag. The whole count has to fit: 5 + 2 fits a limit of 7, 5 + 3 does
  // not and goes to free slot 1.
  for (const Case& c : cases) {
    // A new world for each case, so that items of one case do not occupy slots in the next.
    WarehouseWorld world;
    AxStoreInfoData store;
    world.Put(world.Bag(), 20, c.bagGoods, c.bagCount, 9, c.bagBound, c.bagKind);
    for (const Held& h : c.held) world.Put(store, h.slot, h.goodsId, h.count, h.maxStack, h.bound);
    EXPECT_EQ(store.FindSlotFor(20, c.from, c.to), c.expected) << c.what;
    EXPECT_EQ(store.FindSlotFor(21, c.from, c.to), -1) << c.what << ": no item in that bag slot";
  }
  AxStoreInfoData outside;
  EXPECT_EQ(outside.FindSlotFor(20, 0, 10), -1) << "no world, no bag";
}

TEST(Warehouse, AreasCountsAndClearing) {
  WarehouseWorld world;
  AxStoreInfoData store;
  EXPECT_EQ(store.GetSlotCount(), 150);
  EXPECT_FALSE(store.IsValidSlot(150));
  EXPECT_FALSE(store.IsValidSlot(-1));
  store.SetValue(2, 10);
  EXPECT_EQ(store.GetOpenedCount(), 10);
  // Three areas: 0 to 111 main, 112 to 143 extension and 144 to 149 third. The items sit at their
  // edges, and slot 10 is the first one beyond the 10 opened slots.
  for (int32_t s : {0, 9, 10, 112, 143, 144}) world.Put(store, s, 1, 1, 1, false);
  EXPECT_EQ(store.CountMainItems(), 2) << "slot 10 lies beyond the opened area";
  EXPECT_EQ(store.CountExtensionItems(), 2);
  EXPECT_EQ(store.FindFreeSlot(0, 10), 1);
  // The end is not included, so the range holds only slot 112, which is taken.
  EXPECT_EQ(store.FindFreeSlot(112, 113), -1);
  EXPECT_EQ(store.FindFreeSlot(5, 5), -1);

  // An item with a stack limit of 1 cannot join the same goods already stored, so both searches
  // below have to answer with the first free slot of their area.
  world.Put(world.Bag(), 0, 1, 1, 1, false);
  EXPECT_EQ(store.FindSlotForMain(0), 1);
  EXPECT_EQ(store.FindSlotForExtension(0), 113);
  store.SetValue(2, 0);
  EXPECT_EQ(store.FindSlotForMain(0), -1) << "no opened slot";
  store.SetValue(2, 500);
  EXPECT_EQ(store.GetOpenedCount(), 112) << "the main area ends where the extension begins";

  ASSERT_NE(store.GetExtraSlot(31), nullptr);
  // Extra slots are numbered from 0 within the extension: 112 + 31 = 143.
  EXPECT_EQ(store.GetExtraSlot(31), store.GetSlot(143));
  const size_t before = world.Items().GetCount();
  // Static, since the handler is a lambda without captures. It is set anew below because it would
  // keep its value if the test ran again.
  static bool removedFor59;
  removedFor59 = false;
  itemtest::TestItemDeleted() = [](const ZQItem& item) { removedFor59 = item.HasRemovalReason(59); };
  store.ClearExtraSlot(31);
  // Taken out straight away, so that items deleted later in the test or with the world do not
  // reach it.
  itemtest::TestItemDeleted() = nullptr;
  EXPECT_EQ(store.GetSlot(143), nullptr);
  EXPECT_EQ(world.Items().GetCount(), before - 1);
  EXPECT_TRUE(removedFor59);
  store.ClearThirdAreaSlot(0);
  EXPECT_EQ(store.GetSlot(144), nullptr);
  store.ClearExtraSlot(32);  // outside the extension: nothing
  // The third area has six slots, numbered 0 to 5, so 6 would be slot 150, past the end of the
  // warehouse.
  store.ClearThirdAreaSlot(6);
  EXPECT_EQ(world.Items().GetCount(), before - 2);
}

TEST(AxIdTypeHalves, EqualOnlyWhenBothHalvesAre) {
  // The low 32 bits go into low and the rest into high. The two halves differ, so the comparison
  // with (5, 7) would reveal a swap.
  const AxIdType id = AxIdType::FromValue(0x0000000500000007ull);
  EXPECT_EQ(id.low, 7u);
  EXPECT_EQ(id.high, 5u);
  EXPECT_EQ(id.ToValue(), 0x0000000500000007ull);
  EXPECT_TRUE(id == AxIdType(7, 5));
  EXPECT_FALSE(id == AxIdType(7, 6));
  EXPECT_FALSE(id == AxIdType(5, 7));
}
