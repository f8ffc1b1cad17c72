/*
 * Checks that server days roll over at 16:00 UTC and that the day keeper announces a rollover only
 * while in a world. The pure conversions are tested on fixed seconds; the other tests set a fake
 * clock, then drive the keeper by hand through enter, timer and leave. Announced days arrive
 * through a delegate in a shared list, which the world fixture empties on construction.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "tests/GameSource/ZQGameLib/session/CountingObserver.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "tests/support/ServerClockSupport.h"

namespace {

std::vector<int32_t> g_days;
void RecordDay(int32_t day) { g_days.push_back(day); }

// The day keeper inside a world, left again and its delegate removed afterwards.
class WorldDays {
public:
  WorldDays() {
    StartEngineMemory();
    g_days.clear();
    AxObservableManager::Get().CreateObservables();
    AxServerTime::Get().dayChanged.Add(&RecordDay);
    AxServerTime::Get().OnEnterWorld();
  }
  ~WorldDays() {
    AxServerTime::Get().OnLeaveWorld();
    AxServerTime::Get().dayChanged.Remove(&RecordDay);
    AxObservableManager::Get().ReleaseObservables();
  }
};

}  // namespace

// A day is (seconds + 28800) / 86400 rounded down: 57599 gives 0, 57600 gives exactly 1, and
// 1710086400 gives 19793.
TEST(ServerDay, DaysBeginAtSixteenHundredUtc) {
  struct Case {
    uint32_t seconds;
    uint32_t day;
  } cases[] = {{0, 0}, {57599, 0}, {57600, 1}, {57600 + 86399, 1}, {57600 + 86400, 2}, {1710086400u, 19793}};
  for (const Case& c : cases) {
    EXPECT_EQ(ServerDayOf(c.seconds), c.day) << c.seconds;
    EXPECT_EQ(AxGetServerDay(c.seconds), c.day) << c.seconds;
  }
  struct Between {
    uint32_t from, to;
    int32_t days;
  } between[] = {
      {86400 - 60, 86400 + 60, 0},  // across UTC midnight, one server day
      {57599, 57600, 1},
      {57600, 57599, -1},
      {0, 86400 * 10, 10},
  };
  for (const Between& b : between) EXPECT_EQ(ServerDaysBetween(b.from, b.to), b.days) << b.from << "->" << b.to;

  ServerClock clock(57600 + 3600 * 5 + 61);  // 1970-01-02 05:01:01 at UTC+8, a Friday
  EXPECT_EQ(CurrentServerDay(), 1u);
  EXPECT_EQ(AxGetServerDay(), 1u);
  std::tm t{};
  ServerLocalTime(t);
  EXPECT_EQ(t.tm_year, 70);
  EXPECT_EQ(t.tm_mon, 0);
  EXPECT_EQ(t.tm_mday, 2);
  EXPECT_EQ(t.tm_hour, 5);
  EXPECT_EQ(t.tm_min, 1);
  EXPECT_EQ(t.tm_sec, 1);
  EXPECT_EQ(t.tm_wday, 5);
  EXPECT_EQ(t.tm_yday, 1);
}

TEST(ServerDay, CrossingMidnightInTheWorldTellsOnce) {
  const uint32_t beforeMidnight = 1710086400u - 3;  // 15:59:57 UTC
  // The clock is set before the world is built, because entering stores the current day, here
  // 19792.
  ServerClock clock(beforeMidnight);
  WorldDays world;
  EXPECT_EQ(AxServerTime::Get().GetDay(), 19792);
  NiPointer<CountingObserver> daily = new CountingObserver();
  AxObservableProxy listener(25);
  listener.Attach(daily);
  // The third tick lands on 1710086400 and turns the day; the five after it must stay silent.
  for (uint32_t s = 1; s <= 8; ++s) {  // one timer tick a second across 16:00 UTC
    clock.Set(beforeMidnight + s);
    AxServerTime::Get().OnTimer();
    AxObservableManager::Get().Update(1.0f);
  }
  EXPECT_EQ(g_days, std::vector<int32_t>{19793});
  EXPECT_EQ(AxServerTime::Get().GetDay(), 19793);
  // The observer path is counted separately from the delegate, and it too must fire once.
  EXPECT_EQ(daily->calls, 1);
  listener.Detach(daily);
}

TEST(ServerDay, ADayTurnedOutsideTheWorldIsNoEvent) {
  ServerClock clock(1710086400u - 3);
  {
    WorldDays world;
    AxServerTime::Get().OnLeaveWorld();
    EXPECT_EQ(AxServerTime::Get().GetDay(), 0);
    clock.Set(1710086400u + 100);
    AxServerTime::Get().OnEnterWorld();  // entering on the new day
    AxServerTime::Get().OnTimer();
    // Entering adopts day 19793 without announcing it, so the following tick sees no change.
    EXPECT_TRUE(g_days.empty());
    EXPECT_EQ(AxServerTime::Get().GetDay(), 19793);
  }
  // The fixture's destructor has left the world again, which resets the day to 0.
  EXPECT_EQ(AxServerTime::Get().GetDay(), 0);
}
