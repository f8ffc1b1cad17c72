// The script console under a flood of lines: 100 lines printed per 0.03 s frame for 21 frames (the
// pane rebuilt at most every 0.07 s, so 7 times from the 100 newest lines) against setting the
// pane's text from 100 ready lines 7 times directly (aim: ratio <= 2). The console also appends each
// line to its list and drops the oldest; the baseline only joins and sets the text.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/UIInputSupport.h"
#include "tools/layout/ScriptConsoleLayout.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace console_flood_bench {

double Seconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

constexpr int kFrames = 21, kLinesPerFrame = 100, kRebuilds = 7;

void BM_ConsoleFlood(benchmark::State& state) {
  static NiStandardAllocator allocator;
  static const bool started = NiMemoryManager::Startup(&allocator);
  (void)started;
  uitest::UIInputScope ui;
  if (!ui.started) return state.SkipWithError("no script module");
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  folders.ParseText(kFolders, sizeof kFolders - 1);
  PathManager::Instance()->AddFolders(folders);
  RegisterWidgetFactories(ui.module->GetFactoryRegistry());
  RegisterHypertextFactories(ui.module->GetFactoryRegistry());
  MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + scriptconsolelayout::kFile,
                                   layoutmanifest::Write(scriptconsolelayout::Manifest()));
  ui.recorder->Define("FireEvent");
  std::vector<std::string> lines;
  for (int i = 0; i < kLinesPerFrame; ++i) lines.push_back("console line " + std::to_string(i));
  {
    ZQUILayer layer;
    SetCurrentUILayer(&layer);
    layer.Init();
    AxScriptConsolePanel* console = layer.GetConsolePanel();
    GeWindow* pane = ui.module->FindWindow(scriptconsolelayout::kOutput, "");
    if (!console || !pane) return state.SkipWithError("the console layout did not load");
    double flood = 0, direct = 0;
    for (auto _ : state) {
      double start = Seconds();
      for (int f = 0; f < kFrames; ++f) {
        for (const std::string& line : lines) console->PrintLines(line.c_str());
        console->Update(0.03f);
      }
      flood += Seconds() - start;
      start = Seconds();
      for (int r = 0; r < kRebuilds; ++r) {
        std::string text;
        for (const std::string& line : lines) text += line + "<br>";
        pane->SetText(text.c_str());
        pane->SendCommand(704, 0, 0, 0);
      }
      direct += Seconds() - start;
    }
    state.counters["ratio"] = direct > 0 ? flood / direct : 0;
    SetCurrentUILayer(nullptr);
  }
}
BENCHMARK(BM_ConsoleFlood)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace console_flood_bench
