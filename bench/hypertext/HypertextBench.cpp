// A tags-server round trip of a 2 KB chat line (about 20 tags, escapes, Chinese text) against
// converting the same line GBK -> UTF-16 -> GBK; splitting a 2 KB GBK line into 200-pixel
// pieces against measuring its characters alone.
#include <benchmark/benchmark.h>

#include "tests/support/UITestSupport.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiMultiTextSplit.h"

namespace {

std::string ChatLine() {
  std::string line;
  for (int i = 0; line.size() < 2048; ++i) {
    line += "\xCA\xC0\xBD\xE7 <<x<>";  // two Chinese characters and escapes
    if (i % 6 == 0) line += "<style|value=Item>\xD6\xD0\xCE\xC4</style>";
    if (i % 12 == 0) line += "<superlink|text=$ls$[Sword|1]$gs$|type=2|data=12345|style=Item>";
    line += " words of the line ";
  }
  return line;
}

void BM_TagsServerRoundTrip(benchmark::State& state) {
  const std::string line = ChatLine();
  GuiTagsServerHandle handle;
  for (auto _ : state) {
    handle.Parse(GbkToWide(line));
    benchmark::DoNotOptimize(WideToGbk(handle.GetOutput()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_TagsServerRoundTrip);

void BM_GbkWideGbkOnly(benchmark::State& state) {
  const std::string line = ChatLine();
  for (auto _ : state) benchmark::DoNotOptimize(WideToGbk(GbkToWide(line)));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
}
BENCHMARK(BM_GbkWideGbkOnly);

// Aim: split / measure <= 1.5, no allocation once warm.
void BM_SplitLine(benchmark::State& state) {
  const std::u16string line = GbkToWide(ChatLine());
  uitest::RecordingFont font;
  GuiMultiTextSplit split;
  GuiMultiTextSplit::Request r;
  r.text = line.data();
  r.length = uint32_t(line.size());
  r.font = &font;
  r.firstLimit = 200;
  r.furtherLimit = 200;
  for (auto _ : state) {
    split.Split(r);
    benchmark::DoNotOptimize(r.pieceCount);
  }
}
BENCHMARK(BM_SplitLine);

void BM_MeasureLineOnly(benchmark::State& state) {
  const std::u16string line = GbkToWide(ChatLine());
  uitest::RecordingFont font;
  std::vector<float> advances(line.size() + 1);
  for (auto _ : state)
    benchmark::DoNotOptimize(font.MeasureCharacters(line.c_str(), advances.data(), uint32_t(advances.size()), -100));
}
BENCHMARK(BM_MeasureLineOnly);

}  // namespace
