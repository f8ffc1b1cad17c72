// The skill panel's frame while a spell is dragged from the spell book (the bar's update, the
// strip, the upper rows' windows and the drag watch with its script test) against the bar's own
// update (aim: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeScreenModule.h"
#include "lauxlib.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/SkillLayout.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace skill_bar_bench {

// CPU time of the calling thread, so waiting and other threads' work do not count. Only the
// difference of two readings has a meaning: 2 s and 500000000 ns read as 2.5.
double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kFrames = 200;

// The set-up runs from widget factories and layout files to the panel, its filled bar and the
// spell book's drag, as each step uses what the earlier ones made. The timed loop then measures
// the panel and its bar separately.
void BM_SkillPanelUpdateWhileDragging(benchmark::State& state) {
  StartEngineMemory();
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  // Icons of any name, so that the slots and the dragged spell show.
  if (!GeScreenModuleImpl::Instance()->FindImageset("Icons") &&
      !GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 256, 256, 32, 32, NiPixelFormatDesc::RGBA32, ""))
    return state.SkipWithError("no icon atlas");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + skilllayout::kFile, skilllayout::Text());
  const std::string book = "GeForm SpellBookForm\n{\n\tProperty Rect = x:0 y:0 w:100 h:40\n"
                           "\tGeContainer Book0\n\t{\n\t\tProperty Rect = x:4 y:4 w:30 h:30\n\t}\n}\n";
  MemoryFileSource::Mounted()->Put("UI\\Layout\\book.fcf", book);
  ui.recorder->Define("FireEvent");
  // Answers true for every form, so the script's part of the drag test passes whatever form the
  // dragged spell comes from.
  if (luaL_dostring(GeLuaCall::GetState(), "function IsFromSpellBookForm(form) return true end") != 0)
    return state.SkipWithError("the script test does not load");

  // Declared before the layer, so it is destroyed after it; the panel keeps working with this
  // object through the pointer it is given.
  FakeServices services;
  for (int32_t i = 0; i < 30; ++i) {
    services.spells[101 + i] = {i + 1, 0, "s"};
    services.learned.push_back(101 + i);
  }
  ZQUILayer layer;
  SetCurrentUILayer(&layer);
  auto* panel = new ZQUIPanelSkill(&services);
  panel->SetLayout(skilllayout::kFile);
  if (!layer.AddPanel(panel)) return state.SkipWithError("the panel does not open");
  // The first ten of the thirty learned spells, 101 to 110, go to positions 0 to 9, so the bar has
  // filled slots to update.
  for (int32_t i = 0; i < 10; ++i) panel->GetBar().DragNewSpell(101 + i, i);
  std::vector<uint32_t> forms;
  ui.module->LoadLayout(forms, "book.fcf");
  auto* source = dynamic_cast<GeContainer*>(ui.module->FindWindow("Book0", ""));
  if (!source) return state.SkipWithError("no spell book slot");
  source->SetGoods(101, "s", 0, 0);
  ui.module->SetDraggedGoods(source->GetGoodsButton());
  // Without a recognised drag the panel's update would be timed in its idle state and the ratio
  // would say nothing about dragging.
  if (!panel->IsEligibleDragInProgress()) return state.SkipWithError("the drag is not seen");

  double whole = 0, bar = 0;
  // Both halves run in every iteration, so a change in the machine's load falls on both. The
  // library's own time covers the two together, which is why the results are given as counters.
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < kFrames; ++i) panel->Update(1.0f / 60.0f);
    whole += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < kFrames; ++i) panel->GetBar().Update(1.0f / 60.0f);
    bar += Seconds() - start;
  }
  // Seconds over all iterations become microseconds per frame: 0.004 s in 2 iterations is 4000 us
  // over 400 frames, or 10.
  state.counters["panel_us"] = benchmark::Counter(whole * 1e6 / double(state.iterations()) / kFrames);
  state.counters["bar_us"] = benchmark::Counter(bar * 1e6 / double(state.iterations()) / kFrames);
  // Zero stands for no ratio when the bar's time is too small to register.
  state.counters["ratio"] = bar > 0 ? whole / bar : 0;
  // The drag and the current layer are cleared while the button's window and the local layer still
  // exist.
  ui.module->SetDraggedGoods(nullptr);
  SetCurrentUILayer(nullptr);
}
// The unit applies to the library's time for a whole iteration of 400 updates, not to the
// counters.
BENCHMARK(BM_SkillPanelUpdateWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace skill_bar_bench
