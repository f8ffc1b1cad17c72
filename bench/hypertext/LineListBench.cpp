// A refresh of a 500-line list scrolled by the program (the lines moved to a new position, the
// strategy told), against moving the same 500 windows once each. Aim: ratio <= 2.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tests/support/WidgetTestSupport.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/hypertext/GuiListviewEx.h"

namespace {

// A list of 500 rows made from one hidden template window, which the rows name by its LvLineName,
// "Row". Both benchmarks build it, so they move windows of the same kind and number.
struct LineListScene {
  LineListScene() {
    RegisterHypertextFactories(s->module->GetFactoryRegistry());
    list = static_cast<GuiListviewEx*>(s->Add("Lines", nullptr, GeRect{0, 0, 200, 300}, "GuiListviewEx"));
    list->SetProperty("ScrollMode", "Normal");
    list->SetProperty("LineSpace", "2");
    GeWindow* tpl = s->Add("Tpl", list, GeRect{0, 0, 200, 20});
    tpl->SetUserProperty("LvLineName", "Row");
    tpl->SetVisible(false);
    list->OnLoaded();
    for (int i = 0; i < 500; ++i) lines.push_back(list->AddNewLine("Row"));
    list->Refresh(true);
  }
  ~LineListScene() {
    // Destroys the windows before the screen is torn down; left to the member's own destructor,
    // that would happen after it.
    s.reset();
    uitest::WidgetScope::TearDownScreen();
  }
  std::unique_ptr<uitest::WidgetScope> s = std::make_unique<uitest::WidgetScope>();
  GuiListviewEx* list = nullptr;
  std::vector<GeWindow*> lines;
};

void BM_LineListRefresh(benchmark::State& state) {
  LineListScene scene;
  int32_t position = 0;
  for (auto _ : state) {
    // Alternates between 100 and 0, so every refresh has a changed position to apply.
    position = position == 0 ? 100 : 0;
    scene.list->GetStrategy()->SetPositionQuiet(position);
    scene.list->Refresh(false);
  }
  if (scene.list->GetLineCount() != 500 || scene.list->GetStrategy()->GetPosition() != position)
    state.SkipWithError("not 500 lines at the position");
}
BENCHMARK(BM_LineListRefresh);

void BM_MoveFiveHundredWindows(benchmark::State& state) {
  LineListScene scene;
  float offset = 0.0f;
  for (auto _ : state) {
    offset = offset == 0.0f ? 100.0f : 0.0f;
    float y = -offset;
    for (GeWindow* line : scene.lines) {
      line->SetPosition(GePoint{0.0f, y});
      // The template's height of 20 plus the LineSpace of 2. With an offset of 100 the first rows
      // go to -100, -78 and -56.
      y += 22.0f;
    }
  }
}
BENCHMARK(BM_MoveFiveHundredWindows);

}  // namespace
