// The sample to-do list as the sample server keeps it: the server's count of the boat race (16503),
// the activity value of the day (16505, above the sample draw's need), and the quest information
// again with the sample quest's daily count (the client then reports the rise, 16501).
#pragma once
#include <cstdint>
#include <cstring>

#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleToDoTables.h"
#include "zqproto.h"

namespace sampletodo {

constexpr int32_t kRaceCount = 1;
constexpr int32_t kActiveValue = 60;
// Where the daily quest counters lie in the quest information's body: after the role id and the
// server time, at 12248 of the record; the day they were counted on follows the 1024 counters.
constexpr size_t kDailyCountsAt = 12 + 12248, kDailyDayAt = kDailyCountsAt + 1024;

inline serverpkt::Bytes ListBody() {
  TDL_DATA data{};
  data.count = 1;
  data.list[0].id = rbin::kSampleToDoRaceStatistic;
  data.list[0].times = kRaceCount;
  return serverpkt::BodyOf(data);
}

inline serverpkt::Bytes PointBody() {
  POINT_SYNC point{};
  point.reason = 1;
  point.piont = kActiveValue;
  return serverpkt::BodyOf(point);
}

// The quest information's body with the sample quest counted once on the client's day: the
// server's day ((seconds + 8 h) / 1 day) of the client's seconds now.
inline serverpkt::Bytes WithDailyCount(serverpkt::Bytes body, uint32_t clientSeconds) {
  if (body.size() < kDailyDayAt + 4) return body;
  body[kDailyCountsAt + size_t(rbin::kSampleQuestId - 1)] = 1;
  const uint32_t day = uint32_t((uint64_t(clientSeconds) + 28800) / 86400);
  for (int k = 0; k < 4; ++k) body[kDailyDayAt + size_t(k)] = uint8_t(day >> (8 * k));
  return body;
}

}  // namespace sampletodo
