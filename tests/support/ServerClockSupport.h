// The manual server clock and a pinned machine time zone, each restored when the test lets go.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/util/GeSecondsCounter.h"

// Sets the server seconds counter; back to 0 afterwards.
class ServerClock {
public:
  explicit ServerClock(uint32_t seconds) { SetSecondsCounter(seconds); }
  ~ServerClock() { SetSecondsCounter(0); }
  ServerClock(const ServerClock&) = delete;
  ServerClock& operator=(const ServerClock&) = delete;
  void Set(uint32_t seconds) { SetSecondsCounter(seconds); }
};

// Pins TZ and restores the zone before.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (old) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (m_had)
      setenv("TZ", m_old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
  bool m_had = false;
  std::string m_old;
};
