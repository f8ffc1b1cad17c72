// 1,000 wheel steps over a 500-item list box (its first line, hover and built-in bar follow)
// against as many bare SetPosition calls on its bar (aim: ratio <= 3).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/UITestSupport.h"
#include "ui/widgets/GeUIListbox.h"
#include "ui/widgets/GeUIScrollBar.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace {

constexpr int kSteps = 1000;

// The interface module with the widgets and a list of 500 items showing 10 lines.
struct ListFixture {
  ListFixture() {
    RegisterWidgetFactories(scope.module->GetFactoryRegistry());
    list = static_cast<GeUIListbox*>(scope.module->CreateAndRegisterWindow("GeUIListbox", "List", ""));
    list->SetFont(&font);
    list->SetRect(GeRect{10, 10, 200, 10});
    list->SetMaxLines(10);
    list->OnLoaded();
    std::vector<std::string> items;
    for (int i = 0; i < 500; ++i) items.push_back("item " + std::to_string(i));
    list->SetItems(items);
    list->RecalcLayoutTree();
  }
  uitest::RecordingFont font;
  uitest::UIModuleScope scope;
  GeUIListbox* list = nullptr;
};

void BM_ListWheelSteps(benchmark::State& state) {
  ListFixture f;
  GeMouseArgs args;
  args.kMousePosition = GePoint{20, 30};
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      // Down for the first half, up for the second: every step moves the list.
      args.fWheelChange = i < kSteps / 2 ? -1.0f : 1.0f;
      args.handled = false;
      f.list->OnMouseWheel(args);
    }
    benchmark::DoNotOptimize(f.list->GetFirstLine());
  }
}
BENCHMARK(BM_ListWheelSteps);

void BM_BarSetPositions(benchmark::State& state) {
  ListFixture f;
  GeUIScrollBar* bar = f.list->GetBuiltInBar();
  const int32_t last = f.list->GetLastFirstLine();
  for (auto _ : state) {
    for (int i = 0; i < kSteps; ++i) {
      const int32_t first = i < kSteps / 2 ? i + 1 : kSteps - i - 1;
      benchmark::DoNotOptimize(bar->SetPosition(float(first) / float(last)));
    }
  }
}
BENCHMARK(BM_BarSetPositions);

}  // namespace
