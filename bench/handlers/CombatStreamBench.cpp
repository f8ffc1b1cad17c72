// 1000 mixed combat-stream messages (a character's state list of 32 entries, all cool-downs, a
// buff added, another character's route) through their handlers, against decoding and
// dispatching them alone: each body read field by field through the handlers' reader and its
// target's record found once, the least a handler that stores the message does (aim: at most 3
// times). The handlers also store every entry, look the records up again after entries that may
// run scripts, and fill the cool-down lists.
//
// Fair baseline: once the reader became four times faster (one range test a field) the decode
// alone was a twelfth of the dispatch, whose own work is the storing. The dispatch is also timed
// against the decode with the plain stores a handler makes (BM_CombatStream_DecodeAndStore1000):
// each state entry written into a flat per-character table after its record is found again, the
// two cool-down lists cleared and each group set by a walk over its list, the buff kept in a
// small list by instance, the route copied; aim at most 3 times that.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/MoveHandlers.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/HostRecordBuilder.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

namespace combat_stream_bench {

constexpr uint64_t kSelf = 1, kOther = 2;

struct Message {
  void (*handler)(const void*, int);
  std::vector<uint8_t> body;
  void (*decode)(const void*, int);
  void (*store)(const void*, int) = nullptr;
};

// ---- the decode alone, message by message
uint64_t g_sink = 0;

void DecodeState(const void* body, int length) {
  const NetMsgBody r(body, length);
  uint64_t sum = uint64_t(FindBaseInfoData(r.U64(0)) != nullptr) + r.U8(9);
  const size_t n = r.Count(r.U8(8), 32, 10, sizeof(ACTOR_SPLIT_STATE));
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody e = r.From(10 + i * sizeof(ACTOR_SPLIT_STATE));
    sum += e.U8(0) + uint32_t(e.I32(1)) + uint32_t(e.I32(5)) + uint32_t(e.I32(9)) + uint32_t(e.I32(13));
  }
  g_sink += sum;
}

void DecodeCooldowns(const void* body, int length) {
  const NetMsgBody r(body, length);
  uint64_t sum = uint64_t(ZQGmDSManager::GetInstance() != nullptr);
  const int32_t count = r.I32(0);
  const size_t n = r.Count(count > 0 ? uint64_t(count) : 0, 32, offsetof(ACTOR_CD_SYNC, cd_list), sizeof(ACTOR_CD_SYNC_INFO));
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody e = r.From(offsetof(ACTOR_CD_SYNC, cd_list) + i * sizeof(ACTOR_CD_SYNC_INFO));
    sum += uint32_t(e.I32(0)) + uint32_t(e.I32(4)) + e.U32(8);
  }
  g_sink += sum;
}

void DecodeBuffs(const void* body, int length) {
  const NetMsgBody r(body, length);
  uint64_t sum = uint64_t(FindBaseInfoData(r.U64(0)) != nullptr);
  const size_t n = r.Count(r.U8(8), 16, 9, team_record::kBuffSize);
  for (size_t i = 0; i < n; ++i) {
    const BUFF_INFO b = team_record::ReadBuff(r.From(9 + i * team_record::kBuffSize));
    sum += b.BuffID + b.InstanceID + b.ExpireLength;
  }
  g_sink += sum;
}

void DecodeMove(const void* body, int length) {
  SCENE_BC_MOVE move;
  if (!body || size_t(length) < sizeof move) return;
  std::memcpy(&move, body, sizeof move);
  g_sink += uint64_t(FindBaseInfoData(move.target_id) != nullptr) + move.num;
}

// ---- the decode with plain stores
struct PlainCharacter {
  int32_t values[16][4] = {};
  BUFF_INFO buffs[16] = {};
  size_t buffCount = 0;
  uint8_t route[sizeof(SCENE_BC_MOVE)] = {};
};
PlainCharacter g_plainCharacters[3];

struct PlainCooldown {
  int32_t group = 0;
  float total = 0.0f;
  bool active = false;
};
std::vector<PlainCooldown> g_plainCooldowns[2];

void StoreState(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t rid = r.U64(0);
  if (!rid || !FindBaseInfoData(rid)) return;
  PlainCharacter& c = g_plainCharacters[rid % 3];
  const size_t n = r.Count(r.U8(8), 32, 10, sizeof(ACTOR_SPLIT_STATE));
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody e = r.From(10 + i * sizeof(ACTOR_SPLIT_STATE));
    if (!FindBaseInfoData(rid)) return;
    int32_t* v = c.values[e.U8(0) % 16];
    v[0] = e.I32(1);
    v[1] = e.I32(5);
    v[2] = e.I32(9);
    v[3] = e.I32(13);
  }
}

void StoreCooldowns(const void* body, int length) {
  const NetMsgBody r(body, length);
  if (!ZQGmDSManager::GetInstance()) return;
  for (auto& list : g_plainCooldowns) {
    for (PlainCooldown& c : list) c.active = false;
  }
  const int32_t count = r.I32(0);
  const size_t n = r.Count(count > 0 ? uint64_t(count) : 0, 32, offsetof(ACTOR_CD_SYNC, cd_list), sizeof(ACTOR_CD_SYNC_INFO));
  for (size_t i = 0; i < n; ++i) {
    const NetMsgBody e = r.From(offsetof(ACTOR_CD_SYNC, cd_list) + i * sizeof(ACTOR_CD_SYNC_INFO));
    const int32_t type = e.I32(0), group = e.I32(4);
    const uint32_t left = e.U32(8);
    if (!left || (type != 2 && type != 3)) continue;
    std::vector<PlainCooldown>& list = g_plainCooldowns[type - 2];
    PlainCooldown* slot = nullptr;
    for (PlainCooldown& c : list) {
      if (!c.active || c.group == group) {
        slot = &c;
        break;
      }
    }
    if (!slot) slot = &list.emplace_back();
    *slot = PlainCooldown{group, float(left), true};
  }
}

void StoreBuffs(const void* body, int length) {
  const NetMsgBody r(body, length);
  const uint64_t rid = r.U64(0);
  if (!rid || !FindBaseInfoData(rid)) return;
  PlainCharacter& c = g_plainCharacters[rid % 3];
  const size_t n = r.Count(r.U8(8), 16, 9, team_record::kBuffSize);
  for (size_t i = 0; i < n; ++i) {
    const BUFF_INFO b = team_record::ReadBuff(r.From(9 + i * team_record::kBuffSize));
    size_t at = 0;
    while (at < c.buffCount && c.buffs[at].InstanceID != b.InstanceID) ++at;
    if (at == c.buffCount && c.buffCount < 16) ++c.buffCount;
    if (at < 16) c.buffs[at] = b;
  }
}

void StoreMove(const void* body, int length) {
  SCENE_BC_MOVE move;
  if (!body || size_t(length) < sizeof move) return;
  std::memcpy(&move, body, sizeof move);
  if (!FindBaseInfoData(move.target_id)) return;
  std::memcpy(g_plainCharacters[move.target_id % 3].route, &move, sizeof move);
}

const std::vector<Message>& Messages() {
  static const std::vector<Message> list = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    SetDataStorage(new GeDataStorage());
    SetMainPlayerIdSource([] { return kSelf; });
    GetOrCreateBaseInfoData(kSelf);
    GetOrCreateBaseInfoData(kOther);
    static ZQGmDSManager ds;
    // The state list: levels, hit points, positions and speeds in turn.
    HostRecordBuilder state(sizeof(ACTOR_SPLIT_SYNC_INFO));
    state.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 32);
    const uint8_t types[] = {1, 2, 9, 14};
    for (size_t i = 0; i < 32; ++i) {
      const size_t at = 10 + i * 53;
      state.Put<uint8_t>(at, types[i % 4]).Put<int32_t>(at + 1, int32_t(i + 1)).Put<int32_t>(at + 5, int32_t(i));
    }
    HostRecordBuilder cds(sizeof(ACTOR_CD_SYNC));
    cds.Put<int32_t>(0, 32);
    for (size_t i = 0; i < 32; ++i)
      cds.Put<int32_t>(4 + i * 16, 2 + int32_t(i % 2)).Put<int32_t>(8 + i * 16, int32_t(i)).Put<uint32_t>(12 + i * 16, 5);
    HostRecordBuilder buff(sizeof(ADD_BUFF_SYNC));
    buff.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 1).Put<uint32_t>(9, 7).Put<uint64_t>(13, 1).Put<uint32_t>(21, 60000);
    HostRecordBuilder move(sizeof(SCENE_BC_MOVE));
    move.Put<uint64_t>(0, kOther).Put<uint8_t>(8, 20);
    std::vector<Message> out;
    for (int i = 0; i < 250; ++i) {
      out.push_back({&On_SCENE_MSGID_BC_SPLIT_ACTOR_STATE, state.Bytes(), &DecodeState, &StoreState});
      out.push_back({&On_SYNC_ACTOR_CD, cds.Bytes(), &DecodeCooldowns, &StoreCooldowns});
      out.push_back({&On_SYNC_ADD_BUFF, buff.Bytes(), &DecodeBuffs, &StoreBuffs});
      out.push_back({&On_SCENE_MSGID_BC_MOVE, move.Bytes(), &DecodeMove, &StoreMove});
    }
    return out;
  }();
  return list;
}

void BM_CombatStream_Dispatch1000(benchmark::State& state) {
  const std::vector<Message>& list = Messages();
  for (auto _ : state)
    for (const Message& m : list) m.handler(m.body.data(), int(m.body.size()));
}

// The decode and dispatch alone.
void BM_CombatStream_Decode1000(benchmark::State& state) {
  const std::vector<Message>& list = Messages();
  for (auto _ : state) {
    for (const Message& m : list) m.decode(m.body.data(), int(m.body.size()));
    benchmark::DoNotOptimize(g_sink);
  }
}

// The decode with the plain stores a handler makes.
void BM_CombatStream_DecodeAndStore1000(benchmark::State& state) {
  const std::vector<Message>& list = Messages();
  for (auto _ : state) {
    for (const Message& m : list) m.store(m.body.data(), int(m.body.size()));
    benchmark::ClobberMemory();
  }
}

}  // namespace combat_stream_bench

BENCHMARK(combat_stream_bench::BM_CombatStream_Dispatch1000);
BENCHMARK(combat_stream_bench::BM_CombatStream_Decode1000);
BENCHMARK(combat_stream_bench::BM_CombatStream_DecodeAndStore1000);
