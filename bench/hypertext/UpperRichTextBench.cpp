// The upper-case rich text's whole layout of a 2 KB marked-up text (colours, links, pictures,
// line breaks, Chinese text) against the hypertext window laying the same words out in its own
// mark-up. Aim: rich text / hypertext <= 1.5.
#include <benchmark/benchmark.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiRichText.h"

namespace {

// Holds both windows and both texts, so that each benchmark starts from the same setup and differs
// just in the window it fills.
struct UpperRichTextScene {
  UpperRichTextScene() {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    uitest::AddTestStyle("S", 4, &font);
    s->images->Add("Pic", GeSize{16, 12});
    // The length of upper alone ends the loop. It takes 26 rounds, which give each text 7 links
    // with pictures and 5 line breaks; upper ends at 2098 bytes and lower, with its shorter tags,
    // at 1608.
    for (int i = 0; upper.size() < 2048; ++i) {
      upper += "<COLOR|value=FF40E040>\xCA\xC0\xBD\xE7<COLOR|value=FFF9F2E8> words of the line ";
      lower += "<style|value=S>\xCA\xC0\xBD\xE7</style> words of the line ";
      if (i % 4 == 0) {
        upper += "<LINK|text=[Old Bridge]|id=7> <IMG|file=Btn.Pic>";
        lower += "<link|style=S|id=7|text=[Old Bridge]> <img|file=Btn.Pic>";
      }
      if (i % 6 == 0) {
        upper += "<BR>";
        lower += "<br>";
      }
    }
    rich = static_cast<GeRichText*>(s->Add("Upper", nullptr, GeRect{0, 0, 300, 200}, "GeRichText"));
    rich->SetFont(&font);
    rich->OnLoaded();
    hyper = static_cast<GuiRichText*>(s->Add("Lower", nullptr, GeRect{0, 0, 300, 200}, "GuiRichText"));
    hyper->SetFont(&font);
    // Without a scroll bar of its own the window has no reason to lay the text out a second time
    // beside it, which would flatter the ratio.
    hyper->SetProperty("ScrollMode", "None");
    hyper->OnLoaded();
  }
  ~UpperRichTextScene() {
    // The windows hold a pointer to font, which is declared after s and so would be destroyed
    // before it; the explicit reset removes them while the font still exists.
    s.reset();
    uitest::WidgetScope::TearDownScreen();
  }
  std::unique_ptr<uitest::WidgetScope> s = std::make_unique<uitest::WidgetScope>();
  uitest::RecordingFont font;
  GuiServerSupplier supplier;
  GeRichText* rich = nullptr;
  GuiRichText* hyper = nullptr;
  std::string upper, lower;
};

void BM_UpperRichTextLayout(benchmark::State& state) {
  UpperRichTextScene scene;
  for (auto _ : state) {
    scene.rich->SetText(scene.upper.c_str());
    // Emptying the window makes the next round build everything again; its cost is in the time of
    // both benchmarks.
    scene.rich->SetText("");
  }
  // The loop leaves the window empty, so the text is set once more to have children to count.
  scene.rich->SetText(scene.upper.c_str());
  state.counters["windows"] = double(scene.rich->GetChildCount());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.upper.size()));
}
BENCHMARK(BM_UpperRichTextLayout);

void BM_HypertextLayoutBaseline(benchmark::State& state) {
  UpperRichTextScene scene;
  for (auto _ : state) {
    scene.hyper->SetText(scene.lower.c_str());
    scene.hyper->SetText("");
  }
  scene.hyper->SetText(scene.lower.c_str());
  state.counters["windows"] = double(scene.hyper->GetChildCount());
  // Counts the bytes of lower, not of upper, so compare the two benchmarks by time per iteration
  // and not by bytes per second.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * scene.lower.size()));
}
BENCHMARK(BM_HypertextLayoutBaseline);

}  // namespace
