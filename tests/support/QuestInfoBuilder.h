// Builds the server's full quest information (SCENE_QUEST_INFO, 18812 bytes): the actor, the
// server time and the player's quest record with its accepted quests, circle records, daily
// counters, handed-in bits, team-random counters and daily-experience days.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class QuestInfoBuilder {
public:
  static constexpr size_t kSize = 18812;
  static constexpr size_t kRecord = 12;  // the quest record's start
  static constexpr size_t kBasic = kRecord;
  static constexpr size_t kCircles = kRecord + 3004;
  static constexpr size_t kDaily = kRecord + 12248;
  static constexpr size_t kCommitted = kRecord + 13276;
  static constexpr size_t kTeamRand = kRecord + 17372;
  static constexpr size_t kDailyExp = kRecord + 18400;
  static constexpr size_t kRecordSize = 18800;

  QuestInfoBuilder(uint64_t actor, uint32_t serverTime) : m_bytes(kSize, 0) {
    Put64(0, actor);
    Put32(8, serverTime);
  }

  // One accepted quest in the next slot; returns the slot.
  size_t Accept(int32_t id, int32_t state, int32_t type = 1, int32_t parent = 0, std::vector<int32_t> counters = {}) {
    const size_t slot = m_accepted++;
    const size_t at = kBasic + 4 + slot * 120;
    Put32(at, uint32_t(id));
    Put32(at + 4, uint32_t(state));
    Put32(at + 8, uint32_t(type));
    Put32(at + 12, uint32_t(parent));
    for (size_t i = 0; i < counters.size() && i < 8; ++i) Put32(at + 16 + 4 * i, uint32_t(counters[i]));
    Put32(kBasic, uint32_t(m_accepted));
    return slot;
  }
  // A guarantee entry of an accepted slot: kind, then two 32-bit values.
  void Guarantee(size_t slot, size_t index, uint8_t kind, uint32_t a, uint32_t b) {
    const size_t at = kBasic + 4 + slot * 120 + 52 + index * 17;
    m_bytes[at] = kind;
    Put32(at + 1, a);
    Put32(at + 5, b);
  }
  // One circle record (its first fields and the recent counts); returns its offset.
  size_t Circle(uint32_t circleId, int32_t currentShot, int32_t weekLeft = 0, int32_t monthLeft = 0) {
    const size_t at = kCircles + 4 + m_circles++ * 154;
    Put32(kCircles, uint32_t(m_circles));
    Put32(at, circleId);
    Put32(at + 8, uint32_t(currentShot));
    Put32(at + 146, uint32_t(weekLeft));
    Put32(at + 150, uint32_t(monthLeft));
    return at;
  }
  void Committed(int32_t questId) { m_bytes[kCommitted + size_t(questId) / 8] |= uint8_t(1u << (questId % 8)); }
  void DailyCount(size_t index, uint8_t count, uint32_t day) {
    m_bytes[kDaily + index] = count;
    Put32(kDaily + 1024, day);
  }
  void TeamRandCount(size_t index, uint8_t count, uint32_t day) {
    m_bytes[kTeamRand + index] = count;
    Put32(kTeamRand + 1024, day);
  }
  void DailyExp(size_t group, uint16_t day, uint16_t level) {
    Put16(kDailyExp + 2 * group, day);
    Put16(kDailyExp + 200 + 2 * group, level);
  }

  void Put16(size_t at, uint16_t v) {
    m_bytes[at] = uint8_t(v);
    m_bytes[at + 1] = uint8_t(v >> 8);
  }
  void Put32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
  void Put64(size_t at, uint64_t v) {
    Put32(at, uint32_t(v));
    Put32(at + 4, uint32_t(v >> 32));
  }
  std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
  std::vector<uint8_t> m_bytes;
  size_t m_accepted = 0;
  size_t m_circles = 0;
};
