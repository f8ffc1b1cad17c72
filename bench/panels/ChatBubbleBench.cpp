// A frame of 50 speech bubbles (their update, then their render: each laid out from its text,
// its frame, arrow and line drawn into the screen module's batch with no device behind it) against
// drawing the same 50 texts alone with the interface font (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/ui/AxChatBubble.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeFontFreeType.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/NullRendererScope.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace chatbubblebench {

// Each benchmark iteration times two loops over the same fifty lines: the bubbles' update, render
// and flush, then plain font draws at the same anchor points followed by the same flush. The
// thread's CPU time is summed per side and published as a ratio. Setup has to run in order:
// renderer, font folder, font, imageset, then the UI module, because the bubbles are configured
// with the font and with images looked up by name. The bubbles live in an inner block, so they are
// gone before the two modules are destroyed.
constexpr int kBubbles = 50;
constexpr int kFrames = 200;

// Reads the calling thread's CPU clock, so time spent waiting or preempted is not counted; the
// value is useful only as a difference between two calls.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Speakers 1..50 spread over the screen's middle.
bool Spread(uint64_t speaker, float& x, float& y) {
  // Speaker numbers start at 1. For 0 or anything above 50 the outputs stay untouched and the
  // caller gets false.
  if (speaker < 1 || speaker > uint64_t(kBubbles)) return false;
  // The remainders keep x in 100 to 899 and y in 200 to 599, inside the 1024 by 768 screen.
  // Speaker 30 gives 1110 % 800 = 310, so x is 410, and 1590 % 400 = 390, so y is 590.
  x = 100.0f + float((speaker * 37) % 800);
  y = 200.0f + float((speaker * 53) % 400);
  return true;
}

// A chat line of 8 to 20 GBK characters, some with a Latin word.
std::string ChatLine(int i) {
  std::string text;
  for (int n = 0; n < 8 + i % 13; ++n) text += (n % 3 == 0) ? "\xB6\xC9" : "\xBF\xDA";
  if (i % 4 == 0) text += " ferry";
  return text;
}

void BM_ChatBubbleFrame(benchmark::State& state) {
  NullRendererScope renderer;
  if (!renderer.ok) return state.SkipWithError("no renderer");
  // A function-local static runs once per process, so a repeated run does not add the folder
  // again.
  static const bool folders = [] {
    const std::string text = "Font = /usr/share/fonts/truetype/wqy/\n";
    FcfDocument doc;
    if (!doc.ParseText(text.c_str(), text.size())) return false;
    PathManager::Instance()->AddFolders(doc);
    return true;
  }();
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->SetScreenRect(GeRect{0, 0, 1024, 768});
  auto* font = new GeFontFreeTypeImpl(nullptr, "wqy-microhei.ttc", "BubbleBench", 12, 0.0f);
  if (!folders || !font->Load()) {
    // The font is not registered yet on this path, so it is deleted here; once RegisterFont has
    // been called, this function no longer deletes it.
    delete font;
    GeScreenModuleImpl::DestroyInstance();
    return state.SkipWithError("wqy-microhei is not installed");
  }
  screen->RegisterFont(font);
  auto* set = new GeImagesetImpl(screen, "BubbleBench", "ui\\bubble.tga", 64, 32);
  set->Setup();
  // The set and image names must match the "BubbleBench.Frame" and "BubbleBench.Arrow" lookups
  // below, and both rectangles must fit the 64 by 32 set.
  set->AddImage(new GeStaticImageImpl(set, "Frame", GeRect{0, 0, 32, 32}, 6, 6, 6, 6));
  set->AddImage(new GeStaticImageImpl(set, "Arrow", GeRect{32, 0, 16, 10}, 0, 0, 0, 0));
  screen->RegisterImageset(set);
  GeUIModuleImpl::Instance()->Init();
  {
    AxChatBubble::SetAnchorSource(&Spread);
    AxChatBubble bubbles;
    GeTextStyle style;
    // There is no return on failure: a skipped state makes the loop below run zero times, and the
    // teardown at the end still happens.
    if (!bubbles.Configure(font, style, GeImageFromName("BubbleBench.Frame"), GeImageFromName("BubbleBench.Arrow"), 3,
                           GeRect{0, 0, 1024, 768}))
      state.SkipWithError("the bubbles do not configure");
    std::vector<std::string> lines;
    for (int i = 1; i <= kBubbles; ++i) lines.push_back(ChatLine(i));
    const GeColor colour{0.1f, 0.1f, 0.1f, 1.0f};
    const GeRect clip{0, 0, 1024, 768};
    double bubbling = 0, drawing = 0;
    for (auto _ : state) {
      // Texts are set before the clock starts, so the cost of setting them is on neither side.
      for (int i = 1; i <= kBubbles; ++i) bubbles.SetUnitText(uint64_t(i), lines[size_t(i - 1)], "", 1e9f, 200);
      for (const std::string& line : lines) font->GetTextWidth(line.c_str(), -100);  // glyphs cached first
      double start = Seconds();
      for (int f = 0; f < kFrames; ++f) {
        bubbles.Update(0.025f);
        bubbles.Render();
        // Both timed loops flush once per frame, so the cost of emptying the batch weighs on both
        // sides.
        screen->FlushScreenQuads();
      }
      bubbling += Seconds() - start;
      start = Seconds();
      for (int f = 0; f < kFrames; ++f) {
        for (int i = 1; i <= kBubbles; ++i) {
          float x = 0, y = 0;
          // The baseline works out its positions with the same function the bubbles use as their
          // anchor source.
          Spread(uint64_t(i), x, y);
          font->DrawTextEx(lines[size_t(i - 1)].c_str(), GeRect{x, y, 220, 20}, clip, &colour, &colour, 0, 0, 0,
                           &colour, nullptr, -100, 0, 1.0f, nullptr);
        }
        screen->FlushScreenQuads();
      }
      drawing += Seconds() - start;
    }
    state.counters["ratio_to_text_draws"] = drawing > 0 ? bubbling / drawing : 0.0;  // aim <= 2
    // Five iterations of 200 frames make 1000 frames, and the factor 1e6 turns seconds into
    // microseconds per frame.
    const double frames = double(state.iterations()) * kFrames;
    if (frames > 0) state.counters["frame_us"] = 1e6 * bubbling / frames;
    // The anchor source is static and would outlast this benchmark, so it is cleared before the
    // modules go.
    AxChatBubble::SetAnchorSource(nullptr);
  }
  GeUIModuleImpl::DestroyInstance();
  GeScreenModuleImpl::DestroyInstance();
}
BENCHMARK(BM_ChatBubbleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace chatbubblebench
