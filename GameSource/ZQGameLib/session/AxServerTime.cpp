/*
 * Turns server seconds into day numbers and compares them once a second to announce a new day.
 */
#include "GameSource/ZQGameLib/session/AxServerTime.h"

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "engine/util/GeSecondsCounter.h"

namespace {
constexpr uint32_t kServerZoneSeconds = 28800;
constexpr uint32_t kSecondsPerDay = 86400;
}  // namespace

// Second 57599 is still day 0; 57600 + 28800 = 86400 begins day 1.
uint32_t ServerDayOf(uint32_t seconds) { return (seconds + kServerZoneSeconds) / kSecondsPerDay; }

int32_t ServerDaysBetween(uint32_t from, uint32_t to) {
  // Widened to 64 bits so that an earlier day gives a negative difference instead of an unsigned
  // wrap.
  return static_cast<int32_t>(int64_t(ServerDayOf(to)) - int64_t(ServerDayOf(from)));
}

uint32_t CurrentServerDay() { return ServerDayOf(GetSecondsCounter()); }

void ServerLocalTime(std::tm& out) {
  // The zone is added first, so gmtime_r yields UTC+8 without the machine's zone.
  const time_t local = static_cast<time_t>(int64_t(GetSecondsCounter()) + kServerZoneSeconds);
  gmtime_r(&local, &out);
}

uint32_t AxGetServerDay() { return CurrentServerDay(); }
uint32_t AxGetServerDay(uint32_t seconds) { return ServerDayOf(seconds); }

void AxServerTime::OnEnterWorld() {
  m_day = static_cast<int32_t>(CurrentServerDay());
  SetInterval(1.0f);
}

void AxServerTime::OnTimer() {
  const int32_t day = static_cast<int32_t>(CurrentServerDay());
  if (day == m_day) return;
  // Stored before raising, so a handler that calls GetDay sees the new day.
  m_day = day;
  dayChanged.Raise(day);
  AxObservableProxy(kServerDayObservable).Notify();
}

AxServerTime* GetServerTime() { return &AxServerTime::Get(); }
