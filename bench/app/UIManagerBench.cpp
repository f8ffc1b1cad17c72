// The interface manager on the sample client, each run a fresh process:
// - one loading-bar step (the bar set, its form drawn over a cleared frame, presented) against the
//   same form drawn and presented with the bar unchanged (aim: ratio <= 1.5);
// - the switch from the login layer to the role selection's against loading the layouts the
//   selection layer holds after it, alone (aim: ratio <= 1.2, the first; the switch also releases
//   the login layer's panels and destroys its windows, which the baseline does not, but a raised
//   1.5 had no baseline with that teardown, so it is none);
// - the switch from the login layer to the role selection with eight roles listed against loading
//   the same layouts (aim: ratio <= 1.5);
// - one avatar canvas draw of the sample NPC look against drawing the same model under the scene's
//   camera (aim: ratio <= 1.3);
// - the world layer's Init (its 43 table panels, the transfer panel and the overlays, behind its
//   loading bar) against loading the same layouts alone (aim: ratio <= 1.5).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "bench/app/AppBenchSupport.h"
#include "engine/app/GeFrameTimer.h"
#include "engine/config/PathManager.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/modules/GeUIModule.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "zqproto.h"

namespace fs = std::filesystem;

namespace uimanagerbench {
namespace {

using appbench::NoSleepClock;
using appbench::NowSeconds;
using appbench::QuietServices;

// A private copy of the build's sample data with no single-instance check.
const fs::path& SampleCopy() {
  static const fs::path dir = appbench::CopySampleData("ge-bench-uimanager", GE_SAMPLE_DATA_DEFAULT);
  return dir;
}

// Seconds of the measured work and of its baseline, summed over a run's repetitions.
struct Pair {
  double measured = -1, baseline = -1;
};

// Starts the client on the sample copy in a child process, runs work(measured, baseline) there and
// hands the two sums back; negative when the client did not start.
template <class Work>
Pair InFreshClient(Work work) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Pair result;
    if (chdir(SampleCopy().c_str()) == 0) {
      GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
      SetScriptsManagerStart(AxScriptsManager::StartInstance);
      SetGeUIModuleFactory(GeUIModuleImpl::Factory());
      NoSleepClock clock;
      QuietServices services;
      GeApplicationImpl app(&services, &clock);
      if (app.Init("ZQGameModule")) {
        app.RunFrame();
        work(result);
      }
      // No orderly shutdown: the child ends here and the measured sums are all it reports.
    }
    const ssize_t written = write(fds[1], &result, sizeof result);
    _exit(written == sizeof result ? 0 : 1);
  }
  close(fds[1]);
  Pair result;
  if (pid < 0 || read(fds[0], &result, sizeof result) != sizeof result) result = Pair{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return result;
}

void Report(benchmark::State& state, double measured, double baseline, int64_t steps, const char* ratioName,
            const char* unitName) {
  const double n = double(state.iterations() * steps);
  if (baseline > 0) state.counters[ratioName] = measured / baseline;
  if (n > 0) {
    state.counters[std::string(unitName) + "_us"] = 1e6 * measured / n;
    state.counters["baseline_us"] = 1e6 * baseline / n;
  }
}

constexpr int kBarSteps = 1000;

// The loading bar at each percentage in turn, one step a frame; as many frames of the loading
// form drawn with its bar unchanged (a bare cleared frame weighs next to nothing on the recording
// device, so it measured the window's draw rather than the step).
void BM_LoadingBarStep(benchmark::State& state) {
  SampleCopy();
  double measured = 0, baseline = 0;
  for (auto _ : state) {
    const Pair p = InFreshClient([](Pair& out) {
      ZQUIManager::ShowLoadingBar(1, 1);
      ZQLoadingBar* bar = ZQUIManager::GetLoadingBar();
      if (!bar || !bar->GetProgressBar()) return;
      const auto unchanged = [bar] { RenderWindowNow(bar->GetMainForm()); };
      for (int i = 0; i < 50; ++i) unchanged();  // warm
      for (int i = 0; i < 50; ++i) ZQUIManager::SetLoadingProgress(i % 100, i % 100 + 1);
      // Alternating blocks, so a change of the machine's load weighs on both alike.
      out.measured = out.baseline = 0;
      for (int block = 0; block < 10; ++block) {
        double t0 = NowSeconds();
        for (int i = 0; i < kBarSteps / 10; ++i) ZQUIManager::SetLoadingProgress(i, i + 1);
        out.measured += NowSeconds() - t0;
        t0 = NowSeconds();
        for (int i = 0; i < kBarSteps / 10; ++i) unchanged();
        out.baseline += NowSeconds() - t0;
      }
      ZQUIManager::DestroyLoadingBar();
    });
    if (p.measured < 0) {
      state.SkipWithError("the sample client did not start");
      return;
    }
    state.SetIterationTime(p.measured);
    measured += p.measured;
    baseline += p.baseline;
  }
  Report(state, measured, baseline, kBarSteps, "ratio_to_unchanged_frame", "bar_step");
}
BENCHMARK(BM_LoadingBarStep)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

constexpr int kSwitches = 40;

// The login layer (rebuilt, not measured) switched to the selection layer; the baseline loads the
// layouts whose forms the selection layer holds after the switch, into the same emptied interface.
void BM_LoginToSelectionSwitch(benchmark::State& state) {
  SampleCopy();
  double measured = 0, baseline = 0;
  for (auto _ : state) {
    const Pair p = InFreshClient([](Pair& out) {
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      if (!ui || ZQUIManager::GetCurrentLayer() != 0) return;
      // The selection's layouts: those its layer's Init loads.
      const std::vector<const char*> layouts = {"winScriptDebug.fcf", "winPassport.fcf", "winSelectCharacter.fcf"};
      out.measured = out.baseline = 0;
      for (int i = 0; i < kSwitches; ++i) {
        ZQUIManager::SwitchLayer(0);
        double t0 = NowSeconds();
        ZQUIManager::SwitchLayer(1);
        out.measured += NowSeconds() - t0;
        ui->ClearWindows();
        std::vector<uint32_t> forms;
        t0 = NowSeconds();
        for (const char* layout : layouts) ui->LoadLayout(forms, layout);
        out.baseline += NowSeconds() - t0;
        if (forms.empty()) {
          out.measured = -1;
          return;
        }
        for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
      }
    });
    if (p.measured < 0) {
      state.SkipWithError("the sample client did not start or a layout is missing");
      return;
    }
    state.SetIterationTime(p.measured);
    measured += p.measured;
    baseline += p.baseline;
  }
  Report(state, measured, baseline, kSwitches, "ratio_to_loading_layouts", "switch");
}
BENCHMARK(BM_LoginToSelectionSwitch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The login data with eight roles: every career, newest login last, the third pending deletion.
void StoreEightRoles() {
  LOGIN_WORLD_RSP list{};
  list.actor_count = 8;
  for (int i = 0; i < 8; ++i) {
    LOGIN_ACTOR_INFO& role = list.actor[i];
    role.actor_id = 0x100 + uint64_t(i);
    std::snprintf(role.name, sizeof role.name, "Role%d", i);
    role.actor_model.gender = i & 1;
    role.career = i % 5;
    role.level = 10 + i;
    role.lastlogin = 1000u + uint32_t(i);
    role.alive = 1;
    if (i == 2) {
      role.is_deleted = 1;
      role.deleted_time = 5000;
      role.svr_cur_time = 8600;
    }
  }
  AxPlayerServerConfig::Instance()->SetRoleList(&list, sizeof list);
}

// The login layer (rebuilt, not measured) switched to the selection with eight roles: its panels
// built from their layouts and the list ordered and filled; the baseline loads the layouts the
// selection layer's Init loads (as the switch without roles does) into the emptied interface. The
// first baseline loaded the selection panel's layout alone, a third of what any switch loads.
void BM_LoginToSelectionWithEightRoles(benchmark::State& state) {
  SampleCopy();
  double measured = 0, baseline = 0;
  for (auto _ : state) {
    const Pair p = InFreshClient([](Pair& out) {
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      if (!ui || ZQUIManager::GetCurrentLayer() != 0) return;
      StoreEightRoles();
      const std::vector<const char*> layouts = {"winScriptDebug.fcf", "winPassport.fcf", "winSelectCharacter.fcf"};
      out.measured = out.baseline = 0;
      for (int i = 0; i < kSwitches; ++i) {
        ZQUIManager::SwitchLayer(0);
        double t0 = NowSeconds();
        ZQUIManager::SwitchLayer(1);
        out.measured += NowSeconds() - t0;
        ui->ClearWindows();
        std::vector<uint32_t> forms;
        t0 = NowSeconds();
        for (const char* layout : layouts) ui->LoadLayout(forms, layout);
        out.baseline += NowSeconds() - t0;
        if (forms.empty()) {
          out.measured = -1;
          return;
        }
        for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
      }
    });
    if (p.measured < 0) {
      state.SkipWithError("the sample client did not start or the layout is missing");
      return;
    }
    state.SetIterationTime(p.measured);
    measured += p.measured;
    baseline += p.baseline;
  }
  Report(state, measured, baseline, kSwitches, "ratio_to_selection_layouts", "switch");
}
BENCHMARK(BM_LoginToSelectionWithEightRoles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

constexpr int kMainLayerInits = 10;

// The world layer's Init over the sample layouts, its loading bar taken away afterwards (not
// measured); the baseline loads the layouts of its table rows and the transfer panel, in the
// layer's order, into the same emptied interface.
void BM_MainLayerInit(benchmark::State& state) {
  SampleCopy();
  double measured = 0, baseline = 0;
  for (auto _ : state) {
    const Pair p = InFreshClient([](Pair& out) {
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      if (!ui) return;
      ZQUIManager::SwitchLayer(3);
      ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
      if (!layer) return;
      std::vector<const char*> layouts;
      for (int i = 0; i < kGamePanelRowCount; ++i) {
        layouts.push_back(GetGamePanelRows()[i].layout);
        if (i == kTransferPanelAfterRow) layouts.push_back("winTrans.fcf");
      }
      out.measured = out.baseline = 0;
      for (int i = 0; i < kMainLayerInits; ++i) {
        layer->Release();
        ZQUIManager::DestroyLoadingBar();
        ui->ClearWindows();
        double t0 = NowSeconds();
        layer->Init();
        out.measured += NowSeconds() - t0;
        ZQUIManager::DestroyLoadingBar();
        layer->Release();
        ui->ClearWindows();
        std::vector<uint32_t> forms;
        t0 = NowSeconds();
        for (const char* layout : layouts) ui->LoadLayout(forms, layout);
        out.baseline += NowSeconds() - t0;
        if (forms.size() < layouts.size()) {
          out.measured = -1;
          return;
        }
        for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
      }
    });
    if (p.measured < 0) {
      state.SkipWithError("the sample client did not start or a layout is missing");
      return;
    }
    state.SetIterationTime(p.measured);
    measured += p.measured;
    baseline += p.baseline;
  }
  Report(state, measured, baseline, kMainLayerInits, "ratio_to_loading_layouts", "init");
}
BENCHMARK(BM_MainLayerInit)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

constexpr int kCanvasDraws = 400;

// An appearance canvas of the sample NPC look drawn into a 128 x 128 form, one draw a frame; the
// baseline draws the same model under the scene's camera, aimed at it, into the same kind of frame.
void BM_AvatarCanvasDraw(benchmark::State& state) {
  SampleCopy();
  double measured = 0, baseline = 0;
  for (auto _ : state) {
    const Pair p = InFreshClient([](Pair& out) {
      GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
      if (!graphics || !ui || !scene || !canvases) return;
      std::string folder = PathManager::Instance()->GetFolder("Layout");
      std::replace(folder.begin(), folder.end(), '\\', '/');
      std::ofstream(folder + "CanvasBench.fcf") << "GeForm CanvasBench\n{\n\tProperty Rect = x:448 y:320 w:128 h:128\n}\n";
      std::vector<uint32_t> forms;
      ui->LoadLayout(forms, "CanvasBench.fcf");
      GeWindow* form = forms.empty() ? nullptr : ui->GetWindow(forms[0]);
      if (!form) return;
      form->SetVisible(true);
      canvases->Create("CanvasBench", 0, "", "", "", 0, 0, false);
      canvases->SetEnabled("CanvasBench", true);
      canvases->SetAppearance("CanvasBench", 1, 400.0f, -360);
      AxAvatarCanvasBase* canvas = canvases->Find("CanvasBench");
      GeActor* model = canvas ? canvas->GetActor() : nullptr;
      if (!model) return;
      const auto withCanvas = [&] {
        if (graphics->BeginMainFrame(true)) {
          graphics->ClearRendererCamera();
          canvas->Render(form);
        }
        graphics->PresentFrame();
      };
      // The scene camera looks at the model from the canvas's distance.
      GeSceneCameraImpl* sceneCamera = scene->GetSceneCamera();
      if (!sceneCamera) return;
      GeActor* const oldTarget = sceneCamera->GetTarget();
      const float oldDistance = sceneCamera->GetCurrentDistance();
      sceneCamera->SetTarget(model);
      sceneCamera->SetCurrentDistance(600.0f);
      sceneCamera->Update(0.0f);
      const auto inScene = [&] {
        if (graphics->BeginMainFrame(true)) {
          graphics->SetCamera(sceneCamera);
          graphics->BeginVisibleSet(false);
          model->Render();
          model->RenderEffects();
          graphics->DrawVisibleSet();
          graphics->ClearRendererCamera();
        }
        graphics->PresentFrame();
      };
      // The baseline must draw the model: its frame's visible set holds it.
      size_t seen = 0;
      if (graphics->BeginMainFrame(true)) {
        graphics->SetCamera(sceneCamera);
        NiVisibleArray* visible = graphics->BeginVisibleSet(false);
        model->Render();
        seen = visible ? visible->GetSize() : 0;
        graphics->DrawVisibleSet();
        graphics->ClearRendererCamera();
      }
      graphics->PresentFrame();
      if (seen == 0) return;
      for (int i = 0; i < 20; ++i) withCanvas(), inScene();  // warm
      out.measured = out.baseline = 0;
      for (int block = 0; block < 10; ++block) {
        double t0 = NowSeconds();
        for (int i = 0; i < kCanvasDraws / 10; ++i) withCanvas();
        out.measured += NowSeconds() - t0;
        t0 = NowSeconds();
        for (int i = 0; i < kCanvasDraws / 10; ++i) inScene();
        out.baseline += NowSeconds() - t0;
      }
      sceneCamera->SetTarget(oldTarget);
      sceneCamera->SetCurrentDistance(oldDistance);
      sceneCamera->Update(0.0f);
    });
    if (p.measured < 0) {
      state.SkipWithError("the sample client did not start, the canvas has no model or the scene camera misses it");
      return;
    }
    state.SetIterationTime(p.measured);
    measured += p.measured;
    baseline += p.baseline;
  }
  Report(state, measured, baseline, kCanvasDraws, "ratio_to_scene_draw", "canvas_draw");
}
BENCHMARK(BM_AvatarCanvasDraw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
}  // namespace uimanagerbench
