// The scripts' money text and chat send against their cores: AxGetMoneyString(kind, amount, true)
// over 4096 amounts against the grouped digits alone (aim: ratio <= 3), and a 2 KB line with 16
// objects through AxDoSendChatMessage (pack, fill, send on a recording connection) against
// packing it alone (aim: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "tests/support/RecordingNetSystem.h"
#include "ui/hypertext/GuiChatText.h"

namespace {

// Two pairs of benchmarks, each pair fed by one shared generator so that both sides work on
// identical input. The ratios are not computed here; they come from comparing the reported rates,
// items per second for the money texts and bytes per second for the chat lines.
constexpr int kAmounts = 4096;

std::vector<int32_t> Amounts() {
  std::vector<int32_t> out;
  uint32_t x = 12345;
  for (int i = 0; i < kAmounts; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so with the fixed seed each call returns the same
    // sequence.
    x = x * 1103515245u + 12345u;
    // The shift clears the top bit, so amounts run from 0 to 2^31 - 1. A negative one would become
    // a huge number when the digits benchmark widens it to uint64_t.
    out.push_back(int32_t(x >> 1));
  }
  return out;
}

// The index modulo 4 cycles through kinds 0 to 3, giving each 1024 of the 4096 amounts.
void BM_ScriptMoneyString(benchmark::State& state) {
  const std::vector<int32_t> amounts = Amounts();
  size_t bytes = 0;
  for (auto _ : state)
    for (size_t i = 0; i < amounts.size(); ++i)
      bytes += std::strlen(AxGetMoneyString(int32_t(i % 4), amounts[i], true));
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_ScriptMoneyString);

void BM_GroupedDigitsOnly(benchmark::State& state) {
  const std::vector<int32_t> amounts = Amounts();
  size_t bytes = 0;
  for (auto _ : state)
    for (int32_t a : amounts) bytes += AxFormatGroupedNumber(uint64_t(int64_t(a))).size();
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kAmounts);
}
BENCHMARK(BM_GroupedDigitsOnly);

std::string ObjectLine() {
  std::string line;
  // The first 16 passes append an object each, eight links at even i and eight moods at odd i, and
  // reach 795 bytes. Later passes add 23 bytes of plain words, until pass 71 ends the line at 2060
  // bytes.
  for (int i = 0; line.size() < 2047; ++i) {
    line += "\xCA\xC0\xBD\xE7 words of the line ";
    if (i < 16) line += i % 2 ? "<mood|id=" + std::to_string(i) + ">" : "<superlink|text=[Sword]|type=9|data=12345>";
  }
  return line;
}

void BM_ScriptSendChatLine(benchmark::State& state) {
  const std::string line = ObjectLine();
  RecordingNetSystem net;
  // After this the timed loop runs zero times, so nothing is sent without a net system.
  if (!net.ok()) state.SkipWithError("no net system");
  for (auto _ : state) {
    AxDoSendChatMessage(line.c_str(), AXE_CHAT_CHANNEL_TYPE_WORLD, AxIdType(), nullptr);
    // The recorded sends are dropped with the clock stopped, so they neither pile up nor count as
    // sending time.
    state.PauseTiming();
    net.Clear();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ScriptSendChatLine);

void BM_ChatPackOnly(benchmark::State& state) {
  const std::string line = ObjectLine();
  auto request = std::make_unique<CHAT_REQ>();
  for (auto _ : state) {
    // Clearing the request is timed as part of packing, and each pass starts from an empty one.
    std::memset(request.get(), 0, sizeof *request);
    benchmark::DoNotOptimize(PackChatText(line.c_str(), *request));
  }
  // Checks the request left by the last pass; another count would mean that the two chat
  // benchmarks no longer measure a line with 16 objects.
  if (request->param_obj_num != 16) state.SkipWithError("not 16 objects");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_ChatPackOnly);

}  // namespace
