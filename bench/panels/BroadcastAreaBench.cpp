// Three coloured lines added to the broadcast board (cut at "<br>" and at colour tags, each piece
// measured, centred and ranked) against measuring the same pieces' texts alone with the interface
// font (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeFontFreeType.h"
#include "tests/support/NullRendererScope.h"

namespace {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kBlocks = 20;
constexpr int kMessagesPerBlock = 200;
const std::string kMessage =
    "<FFFF0000>城主<FFFFFF00>张三<FFFFFFFF>开启了攻城战<br>"
    "<FF00FF00>报名时间：<FFFFFFFF>今晚八点<br>"
    "<FF47EDF3>请各帮派<FFFF0000>准时<FF47EDF3>参加";

void BM_BroadcastAddThreeColouredLines(benchmark::State& state) {
  // The glyph cache's texture needs a renderer.
  NullRendererScope renderer;
  if (!renderer.ok) return state.SkipWithError("no renderer");
  static const bool folders = [] {
    const std::string text = "Font = /usr/share/fonts/truetype/wqy/\n";
    FcfDocument doc;
    if (!doc.ParseText(text.c_str(), text.size())) return false;
    PathManager::Instance()->AddFolders(doc);
    return true;
  }();
  GeFontFreeTypeImpl font(nullptr, "wqy-microhei.ttc", "Default", 12, 0.0f);
  if (!folders || !font.Load()) return state.SkipWithError("wqy-microhei is not installed");
  std::vector<std::string> pieces;
  for (const std::string& line : AxSplitCaptionLines(kMessage))
    for (const AxCaptionPiece& piece : AxParseCaptionLine(line)) pieces.push_back(piece.text);
  // Eight texts and, before each line's leading tag, an empty piece (measured like the others).
  if (pieces.size() != 11 || std::count(pieces.begin(), pieces.end(), std::string()) != 3)
    return state.SkipWithError("the message does not cut into its eleven pieces");
  for (const std::string& text : pieces) font.GetTextWidth(text.c_str(), -100);  // glyphs cached before timing
  double adding = 0, measuring = 0;
  float sink = 0;
  for (auto _ : state) {
    for (int block = 0; block < kBlocks; ++block) {
      // A board of three lines: each message takes all three, the older of equal rank making room.
      AxBroadcastArea area;
      area.Configure(&font, 120, 18, 3);
      area.SetEnabled(true);
      double start = Seconds();
      for (int i = 0; i < kMessagesPerBlock; ++i) area.AddMessage(kMessage, 1.0f, 5.0f, 1);
      adding += Seconds() - start;
      if (area.GetEntries().size() != 1 || !area.GetWaiting().empty()) return state.SkipWithError("the board did not make room");
      start = Seconds();
      for (int i = 0; i < kMessagesPerBlock; ++i)
        for (const std::string& text : pieces) sink += font.GetTextWidth(text.c_str(), -100);
      measuring += Seconds() - start;
    }
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ratio_to_measuring"] = measuring > 0 ? adding / measuring : 0.0;  // aim <= 3
  const double n = double(state.iterations()) * kBlocks * kMessagesPerBlock;
  if (n > 0) state.counters["add_us"] = 1e6 * adding / n;
}
BENCHMARK(BM_BroadcastAddThreeColouredLines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
