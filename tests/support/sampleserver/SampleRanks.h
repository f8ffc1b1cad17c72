// The sample server's rank boards and arena: a page request of the tower board (14500) is logged
// with its 12 bytes and answered (14501) with 20 rows from rank 1 (the role third); a key request
// (14525) is logged with its 268 bytes and answered (14506) with rank 3 of 20 and the request's
// echoed bytes. The arena's eighth-level board (13) is answered with one page of 14 rows; a
// request for the first online reward (2241) is logged with its bytes. With --team the role is signed up for the arena (15306) kDelay seconds into the
// world and a fight round follows a second later (5112: the start event, then a won result).
// The arena's level request (15303) is answered with the role's arena record (15316: level 3,
// 1250 points) and a sign-up page request (15304) with its page of the 20 signed-up fighters
// (15318), both logged with their bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace sampleranks {

inline constexpr uint32_t kRows = 20;
inline constexpr int32_t kOwnRank = 3;
inline constexpr double kDelay = 3.0, kFightDelay = 1.0;
inline constexpr char kOpponent[] = "\xB6\xD4\xCA\xD6";  // the opponent

inline std::string Hex(const serverpkt::Bytes& body, size_t n) {
  std::string out;
  char b[3];
  for (size_t i = 0; i < n && i < body.size(); ++i) {
    std::snprintf(b, sizeof b, "%02x", unsigned(body[i]));
    out += b;
  }
  return out;
}

// The tower board's rows: the role third, sample players around her.
inline serverpkt::Bytes TowerPage(uint32_t board, uint32_t start) {
  RANKING_DATA_RSP answer{};
  answer.type = board;
  answer.total_size = kRows;
  answer.start_index = start;
  answer.size = start < kRows ? kRows - start : 0;
  for (uint32_t i = 0; i < answer.size; ++i) {
    TTT_RANKING_DATA row{};
    const uint32_t rank = start + i + 1;
    if (int32_t(rank) == kOwnRank) {
      row.actor_rid = sampleworld::kRoleId;
      std::snprintf(row.actor_name, sizeof row.actor_name, "%s", sampleworld::kRoleName);
    } else {
      row.actor_rid = 0x0001000000000200ull + rank;
      std::snprintf(row.actor_name, sizeof row.actor_name, "\xCD\xE6\xBC\xD2%u", rank);  // "player" and the rank
    }
    row.actor_level = 60 - rank;
    row.last_level = 40 - rank;
    row.best_time = 300 + 10 * rank;
    std::memcpy(answer.slots + i * 84, &row, sizeof row);
  }
  return serverpkt::BodyOf(answer);
}

// The arena's eighth-level board: one page of 14 sample players, the role fifth.
inline constexpr uint32_t kArenaBoard = 13, kArenaRows = 14;
inline constexpr int32_t kArenaOwnRank = 5;
inline serverpkt::Bytes ArenaPage(uint32_t start) {
  RANKING_DATA_RSP answer{};
  answer.type = kArenaBoard;
  answer.total_size = kArenaRows;
  answer.start_index = start;
  answer.size = start < kArenaRows ? kArenaRows - start : 0;
  for (uint32_t i = 0; i < answer.size; ++i) {
    ACTOR_ARES_RANKING_DATA row{};
    const uint32_t rank = start + i + 1;
    if (int32_t(rank) == kArenaOwnRank) {
      row.actor_rid = sampleworld::kRoleId;
      std::snprintf(row.actor_name, sizeof row.actor_name, "%s", sampleworld::kRoleName);
    } else {
      row.actor_rid = 0x0001000000000300ull + rank;
      std::snprintf(row.actor_name, sizeof row.actor_name, "\xCE\xE4\xD5\xDF%u", rank);  // "fighter" and the rank
    }
    row.actor_level = 50;
    row.score = int32_t(2000 - 50 * rank);
    row.win_time = int32_t(30 - rank);
    row.lose_time = int32_t(rank);
    std::memcpy(answer.slots + i * 84, &row, sizeof row);
  }
  return serverpkt::BodyOf(answer);
}

// The role's arena record.
inline constexpr int32_t kArenaLevel = 3, kArenaScore = 1250;
inline constexpr uint32_t kSignedTotal = 20, kSignedPage = 16;
inline serverpkt::Bytes ArenaRecord() {
  ARES_ACTOR_INFO_SYNC record{};
  record.level = kArenaLevel;
  record.left_time_today = 5;
  record.socre = kArenaScore;
  record.win_time = 9;
  record.lose_time = 4;
  record.total_reward_times_today = 4;
  record.used_reward_times_today = 1;
  return serverpkt::BodyOf(record);
}

// A page of the arena's sign-up queue from the offset: fighter N is the Nth signed up.
inline serverpkt::Bytes SignedPage(int32_t offset) {
  ARES_LEVEL_SIGN_RSP page{};
  const uint32_t start = offset > 0 ? uint32_t(offset) : 0u;
  page.total_count = int32_t(kSignedTotal);
  page.offset = int32_t(start);
  page.count = int32_t(start < kSignedTotal ? std::min(kSignedPage, kSignedTotal - start) : 0u);
  for (int32_t i = 0; i < page.count; ++i) {
    ARES_SIGN_UNIT unit{};
    std::snprintf(unit.name, sizeof unit.name, "\xCE\xE4\xD5\xDF%u", start + uint32_t(i) + 1);  // "fighter" and N
    unit.win_times = 10u + uint32_t(i);
    unit.lose_times = uint32_t(i);
    unit.score = 1500u - 10u * uint32_t(i);
    page.signed_units[i] = unit;
  }
  return serverpkt::BodyOf(page);
}

inline std::vector<serverpkt::Bytes> ArenaAnswers(const serverpkt::ClientPacket& p) {
  if (p.msgid == ARES_MSGID_LEVEL_INFO_REQ) {
    std::printf("sample_server: arena level request (15303) bytes %s\n", Hex(p.body, 4).c_str());
    std::printf("sample_server: the arena record (15316: level %d, %d points) answers it\n", kArenaLevel, kArenaScore);
    std::fflush(stdout);
    return {serverpkt::Merged({{ARES_MSGID_ACTOR_INFO_SYNC, ArenaRecord()}})};
  }
  if (p.msgid == ARES_MSGID_LEVEL_SIGN_REQ) {
    ARES_LEVEL_SIGN_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::printf("sample_server: arena sign-up page request (15304) bytes %s\n", Hex(p.body, 8).c_str());
    std::printf("sample_server: the sign-up page (15318 from %d of %u) answers it\n", req.offset, kSignedTotal);
    std::fflush(stdout);
    return {serverpkt::Merged({{ARES_MSGID_LEVEL_SIGN_RSP, SignedPage(req.offset)}})};
  }
  return {};
}

inline std::vector<serverpkt::Bytes> Answers(const serverpkt::ClientPacket& p) {
  if (auto arena = ArenaAnswers(p); !arena.empty()) return arena;
  if (p.msgid == SCENE_MSGID_ONLINE_ACTIVITY_GET_REWARD_REQ) {
    std::printf("sample_server: online reward request (2241) bytes %s\n", Hex(p.body, 4).c_str());
    std::fflush(stdout);
    return {};
  }
  if (p.msgid == RANKING_MSGID_RANKING_DATA_REQ) {
    RANKING_DATA_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::printf("sample_server: rank page request (14500) bytes %s\n", Hex(p.body, 12).c_str());
    if (req.type == kArenaBoard) {
      std::printf("sample_server: the arena board's page (14501: %u rows) answers it\n", kArenaRows);
      std::fflush(stdout);
      return {serverpkt::Merged({{RANKING_MSGID_RANKING_DATA_RSP, ArenaPage(req.start_index)}})};
    }
    std::printf("sample_server: the board's page (14501: %u rows) answers it\n", kRows);
    std::fflush(stdout);
    return {serverpkt::Merged({{RANKING_MSGID_RANKING_DATA_RSP, TowerPage(req.type, req.start_index)}})};
  }
  if (p.msgid == RANKING_MSGID_RANKING_KEY_REQ) {
    RANKING_KEY_REQ req{};
    std::memcpy(&req, p.body.data(), std::min(p.body.size(), sizeof req));
    std::printf("sample_server: rank key request (14525) bytes %s\n", Hex(p.body, 268).c_str());
    RANKING_KEY_RSP answer{};
    answer.key = req.key;
    answer.type = req.type;
    answer.index = req.type == kArenaBoard ? kArenaOwnRank : kOwnRank;
    answer.total = int32_t(req.type == kArenaBoard ? kArenaRows : kRows);
    std::printf("sample_server: the own place (14506: %d of %d) answers it\n", answer.index, answer.total);
    std::fflush(stdout);
    std::memcpy(answer.cbdata, req.cbdata, sizeof answer.cbdata);
    return {serverpkt::Merged({{RANKING_MSGID_RANKING_KEY_RSP, serverpkt::BodyOf(answer)}})};
  }
  return {};
}

// The role's sign-up, her wait ending a minute after now (the seconds the client counts).
inline serverpkt::Bytes SignUpBody(int32_t now) {
  ARES_SELF_SIGN_INFO sign{};
  sign.sign_time = now;
  sign.estimate_time = now + 60;
  return serverpkt::BodyOf(sign);
}

// The fight round: the start event, then the role's win over the opponent.
inline std::vector<serverpkt::Message> FightRound() {
  ACTOR_ARES_SYNC start{};
  start.type = 1;
  start.data.event.event_type = 2;  // the fight starts
  ACTOR_ARES_SYNC result{};
  result.type = 3;
  AARES_RESULT& r = result.data.result;
  r.result = 1;
  r.last_time = 95;
  r.quit_timeout = 30;
  std::snprintf(r.damage[0].name, sizeof r.damage[0].name, "%s", sampleworld::kRoleName);
  r.damage[0].result = 1;
  r.damage[0].damage = 4200;
  std::snprintf(r.damage[1].name, sizeof r.damage[1].name, "%s", kOpponent);
  r.damage[1].result = 2;
  r.damage[1].damage = 2600;
  r.gain_score = 15;
  r.rewarded = 1;
  return {{SC_MSGID_ACTOR_ARES, serverpkt::BodyOf(start)}, {SC_MSGID_ACTOR_ARES, serverpkt::BodyOf(result)}};
}

}  // namespace sampleranks
