// A frame of the sample world (4 x 4 ground chunks, its 20 static models, the main player and an NPC
// with skinned bodies, the sky and fog) as the running client draws it: through the OpenGL backend
// against a frame of the same device that only clears, with the draw calls per frame; and on the
// recording device (no drawing backend), the client's own CPU cost per frame against the
// 23.75 ms frame budget (aim: under a third, 7.9 ms). Each mode runs in a fresh child process,
// since a client starts once per process.
// Through OpenGL (headless, 1024 x 768, Mesa's llvmpipe) the aims are: at most 30 ms of CPU a
// world frame (45 before 29 Dec), the ground's draws at most half of it, at most 10 x a clear-only
// frame (a first estimate; its fair form below), the
// interface at most 15 % of the frame (frames with the interface switched off alternate with
// those with it), and a second run's first second
// in the world (its translated programs taken from the cache the first run left; loading frames
// not counted) at least 30 world frames (20 before 29 Dec). Blocks of frames that draw only the ground (the floor of
// the frame's fill) and frames that draw nothing (the client's own work, the clear and the present)
// alternate with the world's in the same process, and each figure set against another is the
// median of the blocks' ratios, so that both sides meet the same load.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameModule/SceneEntryHandlers.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "bench/app/AppBenchSupport.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/app/GeFrameTimer.h"
#include "engine/entity/GeEntity.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeUIModule.h"
#include "platform/d3d9/test/D3D9Test.h"
#include "platform/win32/PlatformTest.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "tests/support/ViewChangeBuilders.h"
#include "zqproto.h"

namespace fs = std::filesystem;

namespace {

namespace pt = platform::test;

constexpr double kFrameBudgetMs = 23.75;

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The process's CPU time: the renderer's threads count too.
double CpuNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The system clock with the limiter's sleeps skipped, so only the work is measured.
class NoSleepClock : public GeFrameClock {
public:
  int64_t QueryCounter() override { return GetSystemFrameClock().QueryCounter() + m_skipped * Freq() / 1000; }
  int64_t QueryFrequency() override { return Freq(); }
  uint32_t TickCount() override { return GetSystemFrameClock().TickCount() + static_cast<uint32_t>(m_skipped); }
  void Sleep(uint32_t ms) override { m_skipped += ms; }

private:
  int64_t Freq() { return GetSystemFrameClock().QueryFrequency(); }
  int64_t m_skipped = 0;
};

class QuietServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
};

// A private copy of the build's sample data, without the single-instance check; the process that
// made it removes it at its end (the measuring children end without cleaning up).
const fs::path& SampleCopy() {
  struct Copy {
    fs::path dir = appbench::CopySampleData("ge-bench-world", GE_SAMPLE_DATA_DEFAULT);
    pid_t owner = getpid();
    ~Copy() {
      std::error_code ec;
      if (getpid() == owner) fs::remove_all(dir.parent_path(), ec);
    }
  };
  static Copy copy;
  return copy.dir;
}

struct Figures {
  int ok = 0;               // 1: measured; 0: the world did not load; -1: no drawing backend
  double worldMs = 0;       // wall time of a world frame
  double worldCpuMs = 0;    // the process's CPU time of a world frame
  double clearMs = 0;       // wall time of a clear-only frame (drawing mode)
  double clearCpuMs = 0;    // its CPU time
  double draws = 0;         // draw calls a world frame
  double characters = 0;    // skinned characters with their model ready
  double bareMs = 0;        // wall time of a world frame with the interface off
  double bareCpuMs = 0;     // its CPU time
  double firstSecond = 0;   // world frames drawn in the first second the world is shown
  double groundMs = 0;      // wall time of a frame with only the ground drawn
  double groundCpuMs = 0;
  double noDrawMs = 0;      // wall time of a frame with no draw drawn
  double noDrawCpuMs = 0;
  double replayMs = 0;      // wall time of a world frame's recorded GL calls issued again
  double replayCpuMs = 0;
  // Medians over the blocks of the ratio of each block's world frames to the blocks of the other
  // kind beside them (0: not measured).
  double xClear = 0, xClearCpu = 0, xGround = 0, xGroundCpu = 0, xNoDraw = 0, uiShare = 0, uiShareCpu = 0,
         xReplay = 0, xReplayCpu = 0;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The draws of the sample's ground as the drawing backend names their kind (its layers' 256 x 256
// mip-mapped textures read from the nearest level, no blending; or, composed, the chunk's own
// 1024 x 1024 texture): a frame of only these is the floor of the world frame's fill.
constexpr const char* kGroundDraws = "256x256/l9/f21/m1 vb blend0|1024x1024/l1/f21/m0 vb blend0";
// A kind text no draw has: the frame's own work without a draw.
constexpr const char* kNoDraws = "(none)";

constexpr int kMainProcedure = 3;

// Counts the world's frames in the first second from the first of them: not the login's or the
// loading screen's, nor the main procedure's frames under its loading bar (the first loads the map
// and its models, and the fifth runs the bar out from 80 to 100 %, a frame presented for each
// step).
class FirstWorldSecond {
public:
  // Called before each frame.
  void BeforeFrame() {
    if (GetCurProcedureIndex() != kMainProcedure || ZQUIManager::IsLoadingBarShown()) return;
    const double now = Now();
    if (m_start < 0) m_start = now;
    if (now - m_start < 1.0) ++m_frames;
  }
  bool Over() const { return m_start >= 0 && Now() - m_start >= 1.0; }
  double Frames() const { return m_frames; }

private:
  double m_start = -1;
  int m_frames = 0;
};

// The program cache of the drawing runs: empty before the first, kept for the second.
const fs::path& ProgramCacheFolder() {
  static fs::path dir = SampleCopy().parent_path() / "programs";
  return dir;
}

// The crowd's NPCs: the sample NPC's model on a grid ahead of the spawn point, 20 a row 60 units
// apart, as the sample server's --crowd brings them.
constexpr uint64_t kCrowdFirstId = 0x0002000000001000ull;
constexpr int kCrowd = 200;

void BringCrowd(int count) {
  for (int first = 0; first < count; first += 4) {
    std::vector<viewsync::NpcFields> group;
    for (int i = first; i < std::min(count, first + 4); ++i) {
      viewsync::NpcFields npc;
      npc.id = kCrowdFirstId + uint64_t(i);
      npc.x = 3328 - 200 - 60 * (i / 20);
      npc.y = 3328 - 570 + 60 * (i % 20);
      npc.name = "\xB9\xFD\xBF\xCD";
      npc.configId = 101;
      npc.dataType = 2;
      npc.appearance = 1;
      group.push_back(npc);
    }
    const serverpkt::Bytes body = viewsync::NpcFull(7, group, 22);
    OnViewChangeMessage(body.data(), int(body.size()));
  }
}

int CrowdReady(int count) {
  int ready = 0;
  for (int i = 0; i < count; ++i) {
    Unit* unit = FindNpcById(kCrowdFirstId + uint64_t(i));
    ready += int(unit && unit->GetActor() && unit->GetActor()->IsModelReady());
  }
  return ready;
}

// Enters the sample world as the sample server's answers do (one role, the world map at the spawn
// point), brings in the sample NPC beside the path and runs frames until both bodies are ready.
int EnterSampleWorld(GeApplicationImpl& app, FirstWorldSecond& first) {
  const std::string role = "\xC4\xAB\xBF\xCD";  // GBK
  auto login = std::make_unique<LOGIN_WORLD_RSP>();
  std::memset(login.get(), 0, sizeof *login);
  login->actor_count = 1;
  login->actor[0].actor_id = 0x123;
  std::memcpy(login->actor[0].name, role.c_str(), role.size());
  login->actor[0].level = 1;
  login->actor[0].map = 1001;
  login->actor[0].alive = 1;
  if (!AxPlayerServerConfig::Instance()->SetRoleList(login.get(), sizeof *login)) return 0;
  GetEnterWorldValues().roleId = 0x123;
  SCENE_ENTER_RSP answer{};
  std::memcpy(answer.info.base.actor_name, role.c_str(), role.size());
  answer.info.base.actor_id = 0x123;
  answer.info.base.map = 1001;
  answer.info.base.pos_x = 3328;
  answer.info.base.pos_y = 3328;
  answer.info.base.instance_grp = 7;
  On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
  auto frame = [&] {
    first.BeforeFrame();
    app.RunFrame();
  };
  frame();
  viewsync::NpcFields npc;
  npc.id = 0x777, npc.x = 3828, npc.y = 3328, npc.name = "\xB4\xAC\xB7\xF2", npc.configId = 101, npc.appearance = 1;
  const serverpkt::Bytes body = viewsync::NpcFull(7, {npc}, 22);
  OnViewChangeMessage(body.data(), int(body.size()));
  int ready = 0;
  for (int i = 0; i < 600 && ready < 2; ++i) {
    frame();
    ManPlayer* player = GetMainPlayer();
    Unit* unit = FindNpcById(0x777);
    ready = int(player && player->GetActor() && player->GetActor()->IsModelReady()) +
            int(unit && unit->GetActor() && unit->GetActor()->IsModelReady());
  }
  for (int i = 0; ready == 2 && !first.Over() && i < 600; ++i) frame();
  return ready;
}

// Runs in the child: starts the client on the sample copy (drawing through OpenGL or only
// recording), enters the world and measures frames.
Figures MeasureWorldFrames(bool draw, int frames, int crowd) {
  Figures f;
  if (chdir(SampleCopy().c_str()) != 0) return f;
  pt::UseInProcessD3D9();
  pt::D3D9DrawNewDevices(draw ? 1 : -1);
  pt::SetMessageBoxEcho(false);
  pt::CaptureDebugOutput(true);
  GeApplicationImpl::SetBuiltinGameModuleFactory(CreateBuiltinGameModule);
  SetGeUIModuleFactory(GeUIModuleImpl::Factory());  // the interface, as the client has it
  SetScriptsManagerStart(AxScriptsManager::StartInstance);
  NoSleepClock clock;
  QuietServices services;
  GeApplicationImpl app(&services, &clock);
  if (!app.Init("ZQGameModule")) return f;
  app.RunFrame();
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GeDX9Renderer* renderer = graphics ? graphics->GetRenderer() : nullptr;
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device) return f;
  if (draw && !pt::D3D9Drawing(device)) {
    f.ok = -1;
    return f;
  }
  FirstWorldSecond first;
  f.characters = EnterSampleWorld(app, first);
  f.firstSecond = first.Frames();
  if (f.characters < 2) return f;
  if (crowd > 0) {
    BringCrowd(crowd);
    int ready = 0;
    for (int i = 0; i < 1200 && ready < crowd; ++i) {
      app.RunFrame();
      if (i % 10 == 0) ready = CrowdReady(crowd);
    }
    f.characters += CrowdReady(crowd);
  }
  for (int i = 0; i < 30; ++i) app.RunFrame();  // programs compiled, textures uploaded
  // Each drawn frame ends once the renderer has finished it, as a window's swap waits for it (until
  // 30 Dec 2026 by reading the front image back, about 2 ms a frame that the window does not spend).
  auto worldFrame = [&] {
    app.RunFrame();
    if (draw) pt::D3D9Finish(device);
  };
  auto clearFrame = [&] {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202838, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (draw) pt::D3D9Finish(device);
  };
  // The frame's drawing alone: the GL calls of one world frame kept and issued again by a flat loop,
  // without the client's, the device's or the backend's work (a frame that made or deleted an
  // object cannot be repeated: the next one is tried).
  bool replays = false;
  for (int i = 0; draw && !replays && i < 5; ++i) {
    pt::D3D9RecordNextFrame(device);
    worldFrame();
    replays = pt::D3D9ReplayRecordedFrame(device);
    pt::D3D9Finish(device);
  }
  auto replayFrame = [&] {
    pt::D3D9ReplayRecordedFrame(device);
    pt::D3D9Finish(device);
  };
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Blocks of each kind of frame alternate, so that all meet the same machine load: the world, a
  // clear only, the world without its interface, only the ground, no draw, the world's calls replayed.
  const int run = 5;
  struct Block {
    double wall = 0, cpu = 0;
  };
  auto timed = [&](const auto& body) {
    Block b;
    const double start = Now(), startCpu = CpuNow();
    for (int i = 0; i < run; ++i) body();
    b.wall = Now() - start;
    b.cpu = CpuNow() - startCpu;
    return b;
  };
  enum { kWorld, kClear, kBare, kGround, kNoDraw, kReplay, kKinds };
  std::array<Block, kKinds> sum{};
  std::array<std::vector<double>, 9> ratios;  // the Figures' medians, in their order
  int blocks = 0;
  uint64_t draws = 0;
  for (int done = 0; done < frames; done += run, ++blocks) {
    std::array<Block, kKinds> b{};
    const uint64_t before = pt::D3D9DrawCount(device);
    b[kWorld] = timed(worldFrame);
    draws += pt::D3D9DrawCount(device) - before;
    if (draw) b[kClear] = timed(clearFrame);
    if (ui) {
      ui->SetEnabled(0);
      worldFrame();  // the switch's own frame is not counted
      b[kBare] = timed(worldFrame);
      ui->SetEnabled(1);
      worldFrame();
    }
    if (draw && pt::D3D9DrawOnly(device, kGroundDraws)) {
      b[kGround] = timed(worldFrame);
      pt::D3D9DrawOnly(device, kNoDraws);
      b[kNoDraw] = timed(worldFrame);
      pt::D3D9DrawOnly(device, "");
    }
    if (replays) {
      b[kReplay] = timed(replayFrame);
      worldFrame();  // sets again all the replay left in the context
    }
    for (int k = 0; k < kKinds; ++k) sum[k].wall += b[k].wall, sum[k].cpu += b[k].cpu;
    auto ratio = [&](int index, double over, double under) {
      if (under > 0) ratios[index].push_back(over / under);
    };
    ratio(0, b[kWorld].wall, b[kClear].wall);
    ratio(1, b[kWorld].cpu, b[kClear].cpu);
    ratio(2, b[kWorld].wall, b[kGround].wall);
    ratio(3, b[kWorld].cpu, b[kGround].cpu);
    ratio(4, b[kNoDraw].wall, b[kClear].wall);
    ratio(7, b[kWorld].wall, b[kReplay].wall);
    ratio(8, b[kWorld].cpu, b[kReplay].cpu);
    if (b[kBare].wall > 0) {
      ratios[5].push_back(std::max(0.0, b[kWorld].wall - b[kBare].wall) / b[kWorld].wall);
      ratios[6].push_back(std::max(0.0, b[kWorld].cpu - b[kBare].cpu) / b[kWorld].cpu);
    }
  }
  const double n = double(blocks * run);
  f.worldMs = sum[kWorld].wall / n * 1e3;
  f.worldCpuMs = sum[kWorld].cpu / n * 1e3;
  f.clearMs = sum[kClear].wall / n * 1e3;
  f.clearCpuMs = sum[kClear].cpu / n * 1e3;
  f.draws = double(draws) / n;
  f.bareMs = sum[kBare].wall / n * 1e3;
  f.bareCpuMs = sum[kBare].cpu / n * 1e3;
  f.groundMs = sum[kGround].wall / n * 1e3;
  f.groundCpuMs = sum[kGround].cpu / n * 1e3;
  f.noDrawMs = sum[kNoDraw].wall / n * 1e3;
  f.noDrawCpuMs = sum[kNoDraw].cpu / n * 1e3;
  f.replayMs = sum[kReplay].wall / n * 1e3;
  f.replayCpuMs = sum[kReplay].cpu / n * 1e3;
  double* medians[] = {&f.xClear,  &f.xClearCpu,  &f.xGround, &f.xGroundCpu, &f.xNoDraw,
                       &f.uiShare, &f.uiShareCpu, &f.xReplay, &f.xReplayCpu};
  for (size_t i = 0; i < ratios.size(); ++i) *medians[i] = Median(ratios[i]);
  f.ok = 1;
  return f;
}

// The figures of a fresh child process; ok stays 0 when it failed.
Figures MeasureInChild(bool draw, int frames, int crowd = 0) {
  SampleCopy();
  Figures f;
  int fds[2];
  if (pipe(fds) != 0) return f;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("GE_D3D9_PROGRAM_CACHE", ProgramCacheFolder().c_str(), 1);
    const Figures measured = MeasureWorldFrames(draw, frames, crowd);
    const ssize_t written = write(fds[1], &measured, sizeof measured);
    _exit(written == sizeof measured ? 0 : 1);  // no shutdown: only the figures matter
  }
  close(fds[1]);
  if (pid < 0 || read(fds[0], &f, sizeof f) != sizeof f) f = Figures{};
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return f;
}

void Report(benchmark::State& state, const Figures& f) {
  if (f.ok == -1) {
    state.SkipWithError("no drawing backend on this machine");
    return;
  }
  if (f.ok != 1) {
    state.SkipWithError("the sample world or its characters did not load");
    return;
  }
  state.counters["ms_world_frame"] = f.worldMs;
  state.counters["ms_world_frame_cpu"] = f.worldCpuMs;
  state.counters["draws_per_frame"] = f.draws;
  state.counters["characters"] = f.characters;
  if (f.bareMs > 0) {  // an interface module to switch off
    state.counters["ms_world_frame_no_ui"] = f.bareMs;
    state.counters["ms_world_frame_no_ui_cpu"] = f.bareCpuMs;
    // aim (through OpenGL): at most 0.15; each block of world frames against the block without
    // the interface beside it, the median of the blocks
    state.counters["ui_share"] = f.uiShare;
    state.counters["ui_share_cpu"] = f.uiShareCpu;
  }
  if (f.replayCpuMs > 0) {
    // The fair baseline of ms_world_frame_cpu (through OpenGL): the same frame's GL calls, recorded
    // once and issued again by a flat loop, so the same triangles and pixels drawn by the driver
    // with no work of the client, the device or the backend; each block of world frames against
    // the block of replays beside it, the median of the blocks. aim: x_replayed_frame_cpu at most
    // 1.15 (the client's own work at most 15 % over the drawing it asks for).
    state.counters["ms_replayed_frame"] = f.replayMs;
    state.counters["ms_replayed_frame_cpu"] = f.replayCpuMs;
    state.counters["x_replayed_frame"] = f.xReplay;
    state.counters["x_replayed_frame_cpu"] = f.xReplayCpu;
    state.counters["ms_own_cpu"] = f.worldCpuMs - f.replayCpuMs;  // a figure: the client's CPU a frame
  }
}

void BM_SampleWorldFrameGl(benchmark::State& state) {
  Figures f, second;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(ProgramCacheFolder(), ec);  // the first run translates every program
    f = MeasureInChild(true, 200);
    state.SetIterationTime(f.worldMs * 1e-3);
    second = MeasureInChild(true, 5);  // a second run, its programs from the cache
  }
  Report(state, f);
  if (f.ok == 1) {
    state.counters["ms_clear_only"] = f.clearMs;
    state.counters["ms_clear_only_cpu"] = f.clearCpuMs;
    // Figures, wall and CPU (first aims at most 10; the CPU's was the fair form of
    // ms_world_frame_cpu's 45 ms, which the load of a shared machine and llvmpipe's thread count
    // move by 2-3 times): the clear-only frame cannot do the ground's fill, which the world must
    // draw, and the ground-only frame alone costs x_clear_only_ground_only(_cpu) x it (4.2-6.0 wall,
    // 7.3-8.2 CPU, moved by the load as the 5 ms clear-only frame is); their fair form is
    // x_ground_only(_cpu) below.
    state.counters["x_clear_only"] = f.xClear;
    state.counters["x_clear_only_cpu"] = f.xClearCpu;
    state.counters["cpu_aim_ms"] = 30;  // ms_world_frame_cpu's aim
    state.counters["first_second_frames"] = f.firstSecond;
    state.counters["second_run_first_second_frames"] = second.firstSecond;  // aim: at least 30
    if (f.groundMs > 0) {
      // The floor: a frame of the client's work with only the ground drawn (its four texture reads
      // on 0.87 of the pixels), and one with no draw at all (the client's work, the clear and the
      // present), against the clear-only frame; and the whole frame against the ground-only frame:
      // aim at most 1.7, wall and CPU (the fair form of the first aims of 10 x clear-only). The world
      // frame's fragments that pass the depth test are 1.54 x the ground-only frame's (1.34 against
      // 0.87 of the pixels, GE_D3D9_DRAW_COST), so the aim asks that no pixel of the world cost more
      // than a ground pixel with its four texture reads, with 10 % for load (the blocks' medians of
      // runs of the same code spread 1.41-1.67 under load 15-28); the first estimate of 1.25
      // counted the models' and the interface's fill as a quarter of the ground's.
      state.counters["ms_ground_only"] = f.groundMs;
      state.counters["ms_ground_only_cpu"] = f.groundCpuMs;
      state.counters["ms_no_draw"] = f.noDrawMs;
      state.counters["ms_no_draw_cpu"] = f.noDrawCpuMs;
      state.counters["x_clear_only_ground_only"] = f.clearMs > 0 ? f.groundMs / f.clearMs : 0;
      state.counters["x_clear_only_ground_only_cpu"] = f.clearCpuMs > 0 ? f.groundCpuMs / f.clearCpuMs : 0;
      state.counters["x_clear_only_no_draw"] = f.xNoDraw;
      state.counters["x_ground_only"] = f.xGround;         // aim: at most 1.7
      state.counters["x_ground_only_cpu"] = f.xGroundCpu;  // aim: at most 1.7
    }
  }
}
BENCHMARK(BM_SampleWorldFrameGl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SampleWorldFrameRecording(benchmark::State& state) {
  Figures f;
  for (auto _ : state) {
    f = MeasureInChild(false, 300);
    state.SetIterationTime(f.worldMs * 1e-3);
  }
  Report(state, f);
  if (f.ok == 1) {
    state.counters["budget_ms"] = kFrameBudgetMs;
    state.counters["share_of_budget"] = f.worldMs / kFrameBudgetMs;  // aim: under 1/3
  }
}
BENCHMARK(BM_SampleWorldFrameRecording)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The crowd: 200 more characters of the sample NPC's model in view. Through OpenGL the aim is a
// frame at most 50 ms of wall time (20 frames a second; the window's figure on two cores is
// bench/window/frame-rate.sh's with GE_SAMPLE_CROWD=200); on the recording device the client's
// own work a character, the crowd's frame less the plain world's over the 200, at most 25 us.
void BM_SampleWorldCrowdGl(benchmark::State& state) {
  Figures f;
  for (auto _ : state) {
    f = MeasureInChild(true, 60, kCrowd);
    state.SetIterationTime(f.worldMs * 1e-3);
  }
  Report(state, f);
  if (f.ok == 1) state.counters["fps_wall"] = f.worldMs > 0 ? 1000.0 / f.worldMs : 0;  // aim: at least 20
}
BENCHMARK(BM_SampleWorldCrowdGl)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_SampleWorldCrowdRecording(benchmark::State& state) {
  Figures plain, f;
  for (auto _ : state) {
    plain = MeasureInChild(false, 200);
    f = MeasureInChild(false, 200, kCrowd);
    state.SetIterationTime(f.worldMs * 1e-3);
  }
  Report(state, f);
  if (f.ok == 1 && plain.ok == 1) {
    state.counters["ms_plain_world_frame_cpu"] = plain.worldCpuMs;
    // aim: at most 25
    state.counters["us_per_character_cpu"] = (f.worldCpuMs - plain.worldCpuMs) * 1e3 / kCrowd;
  }
}
BENCHMARK(BM_SampleWorldCrowdRecording)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace
