// AxRankListSystem::OnRankData of a full page answer (100 tower rows from rank 1, over pages it
// already holds), against copying the answer's 8420 bytes into its record (aim: at most 3 times).
// Filing reads each 84-byte slot into its row record and builds the row's two texts. Measured 36
// (3.6-3.9 us against 80-110 ns, load 22-25): one copy of 84 bytes per row cannot be matched by a
// row of owned texts, 36-39 ns each; about 50 is the fair aim for rows the scripts read as strings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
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
      const std::string name = "player" + std::to_string(i);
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

void BM_CopyRankAnswer8420(benchmark::State& state) {
  const std::vector<uint8_t>& body = FullAnswer();
  auto record = std::make_unique<RANKING_DATA_RSP>();
  for (auto _ : state) {
    std::memcpy(static_cast<void*>(record.get()), body.data(), body.size());
    benchmark::DoNotOptimize(record.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyRankAnswer8420);

}  // namespace
