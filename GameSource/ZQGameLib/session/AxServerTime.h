// The server's calendar: server seconds (UTC, as the network clock keeps them) turned into server
// days, which begin at midnight UTC+8 (16:00 UTC), and the world's day keeper that raises
// dayChanged and marks the server-day observable when a new day begins while in the world.
#pragma once
#include <cstdint>
#include <ctime>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "engine/util/Event.h"
#include "engine/util/TSingleton.h"

// (seconds + 28800) / 86400 in unsigned 32-bit arithmetic.
uint32_t ServerDayOf(uint32_t seconds);
// ServerDayOf(to) - ServerDayOf(from); negative when to lies on an earlier day.
int32_t ServerDaysBetween(uint32_t from, uint32_t to);
// The day of the current server seconds.
uint32_t CurrentServerDay();
// The broken-down calendar time of the current server seconds in the server's zone (UTC+8),
// whatever the machine's zone: year, month, day, hour, minute, second, weekday, day of year.
void ServerLocalTime(std::tm& out);

// The script function AxGetServerDay: the current day, or the day of the given seconds.
uint32_t AxGetServerDay();
uint32_t AxGetServerDay(uint32_t seconds);

// The world's day keeper, a process-wide system of the world's system list: the day last seen (0
// outside the world), checked once a second.
class AxServerTime : public AxGameSystem, public Singleton<AxServerTime> {
public:
  static constexpr int32_t kServerDayObservable = 25;

  // Takes the current day without raising anything: a day that turned outside the world is no
  // event. Starts the one-second timer.
  void OnEnterWorld() override;
  void OnLeaveWorld() override { m_day = 0; }
  // When the current day differs from the one seen: stores it, raises dayChanged with it and marks
  // observable 25 changed.
  void OnTimer() override;

  int32_t GetDay() const { return m_day; }

  Event<void(int32_t)> dayChanged;

private:
  int32_t m_day = 0;
};

// The instance (the system list holds it without ownership).
AxServerTime* GetServerTime();
