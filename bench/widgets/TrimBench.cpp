// Trimming a 64-character GBK text to a label's width, against converting it to UTF-16 and
// measuring its characters alone (aim: ratio <= 2).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/util/GeCodePage.h"
#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeStaticText.h"

namespace {

// A label's trimming and a bare convert-and-measure run as separate benchmarks on the same text
// and the same kind of font, so their reported times can be divided. The text is one two-byte GBK
// character repeated 64 times, 128 bytes in all.
std::string SixtyFourCharacters() {
  std::string text;
  for (int i = 0; i < 64; ++i) text += "\xD6\xD0";
  return text;
}

void BM_TrimLabel(benchmark::State& state) {
  uitest::RecordingFont font;
  GeStaticText label("L");
  // The font is declared before the label, so it outlives the label that points to it.
  label.SetFont(&font);
  label.SetSize(GeSize{300, 20});
  const std::string text = SixtyFourCharacters();
  for (auto _ : state) {
    label.SetTrimmedText(text.c_str(), "", "...");
    benchmark::DoNotOptimize(label.GetDisplayText().data());
  }
}
BENCHMARK(BM_TrimLabel);

void BM_ConvertAndMeasure(benchmark::State& state) {
  uitest::RecordingFont font;
  const std::string text = SixtyFourCharacters();
  for (auto _ : state) {
    const std::u16string wide = ToWide(text, GE_CP_GBK);
    // Allocated anew in each pass, so the baseline includes this allocation too.
    std::vector<float> widths(wide.size() + 2);
    benchmark::DoNotOptimize(font.MeasureCharacters(wide.c_str(), widths.data(), uint32_t(widths.size()), -100));
  }
}
BENCHMARK(BM_ConvertAndMeasure);

}  // namespace
