// The sample server's tower: the tower record holds level 12 passed in 300 s with half the HP
// left; the client's enter request (14601, a race request to start) is logged with its first 28
// bytes and answered with the start (ret 0) and the day's entries (two normal entries); the level's
// result (a pass in 240 s with 80 HP left) and the entries once more follow on the step word
// "tower-result" under --steps, else 20 s after the request. With --team the next level's run ends
// in failure (the boss kept 35% of its HP; one failure of three, retried for free), and with
// --tower-retry-fails its retry fails once more (two of three); the player's choices on the result dialogs (14601, kind 2) are
// logged with their operation.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace sampletower {

using Bytes = std::vector<uint8_t>;
inline constexpr int32_t kLevel = 12;
inline constexpr uint16_t kRecordTime = 300, kResultTime = 240;
inline constexpr uint8_t kRecordHp = 50, kResultHp = 80;
inline constexpr double kResultDelay = 20.0;
inline constexpr size_t kRequestBytes = 28;

inline std::unique_ptr<BTP_INNER_PKG> Blank(int32_t type) {
  auto pkg = std::make_unique<BTP_INNER_PKG>();
  std::memset(static_cast<void*>(pkg.get()), 0, sizeof *pkg);
  pkg->pkg_type = type;
  return pkg;
}

// The record of the tower (pkg_type 1): level 12 the last one, passed; one normal entry of three.
inline Bytes InitBody() {
  auto pkg = Blank(1);
  ACTOR_RACE_TOWER_SYNC_INIT& t = pkg->pkg_data.init;
  t.last_level = kLevel;
  t.today_normal_num = 1;
  t.today_max_normal_num = 3;
  t.level_info[kLevel].status = 1;
  t.level_info[kLevel].best_time = kRecordTime;
  t.level_info[kLevel].best_actor_hp = kRecordHp;
  return serverpkt::BodyOf(*pkg);
}

inline Bytes EnterCountsBody(uint32_t normal) {
  auto pkg = Blank(8);
  pkg->pkg_data.sync_enter_num.today_normal_num = normal;
  pkg->pkg_data.sync_enter_num.today_max_normal_num = 3;
  return serverpkt::BodyOf(*pkg);
}

inline Bytes StartBody() {
  auto pkg = Blank(3);
  pkg->pkg_data.race_rsp.rsp_type = 1;
  pkg->pkg_data.race_rsp.rsp_data.race_rsp_start.level = kLevel;
  return serverpkt::BodyOf(*pkg);
}

inline Bytes ResultBody() {
  auto pkg = Blank(3);
  pkg->pkg_data.race_rsp.rsp_type = 5;
  BTP_RACE_RSP_NOTICE& n = pkg->pkg_data.race_rsp.rsp_data.race_rsp_notice;
  n.level = kLevel;
  n.result = 1;
  n.event_count = 2;
  n.event[0].type = 3;  // the time
  n.event[0].data.time_cost = kResultTime;
  n.event[1].type = 2;  // the player's HP
  n.event[1].data.actor_hp = kResultHp;
  return serverpkt::BodyOf(*pkg);
}

// The next level failed: the boss's HP left and the failures so far (retried for free).
inline constexpr uint32_t kFailBossHp = 35;
inline Bytes FailBody(uint32_t failures = 1) {
  auto pkg = Blank(3);
  pkg->pkg_data.race_rsp.rsp_type = 5;
  BTP_RACE_RSP_NOTICE& n = pkg->pkg_data.race_rsp.rsp_data.race_rsp_notice;
  n.level = kLevel + 1;
  n.result = 2;
  n.event_count = 2;
  n.event[0].type = 1;  // the boss's HP
  n.event[0].data.boss_hp = kFailBossHp;
  n.event[1].type = 4;  // the failures
  n.event[1].data.layer_fail.fail_num = failures;
  n.event[1].data.layer_fail.max_fail_num = 3;
  n.event[1].data.layer_fail.money = 0;
  return serverpkt::BodyOf(*pkg);
}

// Whether the packet is a player's choice on a result dialog (kind 2, operation 2 to 4, kept in
// *chosen); logged.
inline bool IsChoiceRequest(const serverpkt::ClientPacket& p, int32_t* chosen = nullptr) {
  if (p.msgid != SCENE_MSGID_TTT || p.body.size() < 8) return false;
  int32_t type = 0, op = 0;
  std::memcpy(&type, p.body.data(), 4);
  std::memcpy(&op, p.body.data() + 4, 4);
  if (type != 2 || op < 2 || op > 4) return false;
  if (chosen) *chosen = op;
  std::printf("sample_server: tower choice 14601 operation %d (%s)\n", op,
              op == 2 ? "next floor" : op == 3 ? "challenge again" : "give up");
  std::fflush(stdout);
  return true;
}

// Whether the packet is the enter request; it is logged with its bytes.
inline bool IsEnterRequest(const serverpkt::ClientPacket& p) {
  if (p.msgid != SCENE_MSGID_TTT || p.body.size() < kRequestBytes) return false;
  int32_t type = 0, req = 0;
  std::memcpy(&type, p.body.data(), 4);
  std::memcpy(&req, p.body.data() + 4, 4);
  if (type != 2 || req != 1) return false;
  std::string bytes;
  char pair[3];
  for (size_t i = 0; i < kRequestBytes; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", unsigned(p.body[i]));
    bytes += pair;
  }
  std::printf("sample_server: tower enter request 14601 bytes %s\n", bytes.c_str());
  std::fflush(stdout);
  return true;
}

}  // namespace sampletower
