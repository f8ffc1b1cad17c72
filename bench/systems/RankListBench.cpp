// AxRankListSystem::OnRankData of a full page answer (100 tower rows from rank 1, over pages it
// already holds), against the same 100 rows decoded by hand, field by field with their two text
// copies, into a plain array kept across answers (aim: at most 2 times). One copy of the answer's
// 8420 bytes is no fair baseline: a row the scripts read holds owned strings, which one memcpy of
// its 84-byte slot cannot build. The names are 22 bytes, past the strings' inline room; refiling
// assigns into the rows' kept strings, so it allocates nothing. Measured 1.84 (4.35 us against 2.36 us, cores 9-14, load 15-18).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "GameSource/ZQGameLib/systems/AxRankListSystem.h"
#include "net/NetMsgBody.h"
#include "tests/support/EngineMemory.h"
#include "zqproto.h"

namespace {

const std::vector<uint8_t>& FullAnswer() {
  static const std::vector<uint8_t> body = [] {
    StartEngineMemory();
    auto answer = std::make_unique<RANKING_DATA_RSP>();
    std::memset(static_cast<void*>(answer.get()), 0, sizeof *answer);
    answer->type = RANKING_BOARD_TTT;
    answer->size = AxRankListSystem::kAnswerSlots;
    for (size_t i = 0; i < AxRankListSystem::kAnswerSlots; ++i) {
      TTT_RANKING_DATA row{};
      row.actor_rid = 0x1000 + i;
      const std::string name = "player-of-the-tower-" + std::to_string(100 + i).substr(1);
      std::memcpy(row.actor_name, name.data(), name.size());
      std::memcpy(row.family_name, "family", 6);
      row.actor_level = uint32_t(i);
      std::memcpy(answer->slots + i * AxRankListSystem::kSlotBytes, &row, sizeof row);
    }
    std::vector<uint8_t> out(sizeof(RANKING_DATA_RSP));
    std::memcpy(out.data(), answer.get(), out.size());
    return out;
  }();
  return body;
}

void BM_FileRankAnswer100(benchmark::State& state) {
  const std::vector<uint8_t>& body = FullAnswer();
  const NetMsgBody message(body.data(), int(body.size()));
  AxRankListSystem& ranks = AxRankListSystem::Instance();
  ranks.OnRankData(message);
  for (auto _ : state) {
    ranks.OnRankData(message);
    benchmark::DoNotOptimize(ranks.GetTTTRankData(0, 99).iNo);
  }
}
BENCHMARK(BM_FileRankAnswer100);

// The fair baseline: each row's fields read from its slot, its texts up to their zero byte.
struct HandRow {
  uint64_t id = 0;
  int32_t rank = 0;
  std::string name;
  int32_t level = 0;
  std::string family;
  int32_t passLevel = 0;
};

template <typename T>
T Read(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

std::string_view Field(const uint8_t* at, size_t size) {
  const char* text = reinterpret_cast<const char*>(at);
  return std::string_view(text, strnlen(text, size));
}

void BM_DecodeRankRows100ByHand(benchmark::State& state) {
  const std::vector<uint8_t>& body = FullAnswer();
  static HandRow rows[AxRankListSystem::kAnswerSlots];
  const uint8_t* slots = body.data() + offsetof(RANKING_DATA_RSP, slots);
  for (auto _ : state) {
    for (size_t i = 0; i < AxRankListSystem::kAnswerSlots; ++i) {
      const uint8_t* slot = slots + i * AxRankListSystem::kSlotBytes;
      HandRow& row = rows[i];
      row.id = Read<uint64_t>(slot + offsetof(TTT_RANKING_DATA, actor_rid));
      row.rank = int32_t(i + 1);
      row.name = Field(slot + offsetof(TTT_RANKING_DATA, actor_name), sizeof(TTT_RANKING_DATA::actor_name));
      row.level = int32_t(Read<uint32_t>(slot + offsetof(TTT_RANKING_DATA, actor_level)));
      row.family = Field(slot + offsetof(TTT_RANKING_DATA, family_name), sizeof(TTT_RANKING_DATA::family_name));
      row.passLevel = int32_t(Read<uint32_t>(slot + offsetof(TTT_RANKING_DATA, last_level)));
    }
    benchmark::DoNotOptimize(rows[99].rank);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DecodeRankRows100ByHand);

}  // namespace
