// The preload and readiness paths against their floors:
// - a task of 1,000 present files started on an empty serial dispatcher (its posting and one
//   readiness pass, then it finishes at once) against 1,000 existence checks of the same files
//   (aim: ratio <= 1.5);
// - the readiness batch 0..100 over a map table of 300 rows, each asked of "CheckSceneReady",
//   against 300 calls through the game's protected script call, the path every ask must take so
//   that a failing script cannot unwind the batch (BM_300GameScriptCalls; aim: ratio <= 1.5), and
//   against 300 bare Lua C API calls of that function (BM_300BareLuaCalls: the protected call
//   alone is twice a bare one).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/MemoryFileSource.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kMaps = 300;

std::vector<std::string> PresentFiles() {
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back("bench\\preload\\file" + std::to_string(i) + ".dds");
    MemoryFileSource::Mounted()->Put(names.back(), "x");
  }
  return names;
}

// The download glue started over a scripted library, and the dispatchers.
struct Downloads {
  Downloads() {
    StartEngineMemory();
    GeFileMgrNdls::DestroyInstance();
    GeFileMgrNdls::Instance()->Init(nullptr);
    GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
    Preload::System::CreateDispatchers();
  }
  ~Downloads() {
    Preload::System::DestroyDispatchers();
    GeFileMgrNdls::DestroyInstance();
  }
  FakeNdlsLibrary library;
};

void BM_PassOver1000PresentFiles(benchmark::State& state) {
  Downloads downloads;
  const std::vector<std::string> names = PresentFiles();
  for (auto _ : state) {
    state.PauseTiming();
    auto task = std::make_unique<Preload::Task>(0, "bench");
    for (const std::string& name : names) task->AddFile(name);
    state.ResumeTiming();
    const bool queued = task->Start();
    benchmark::DoNotOptimize(queued);
    state.PauseTiming();
    task.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PassOver1000PresentFiles);

void BM_1000ExistenceChecks(benchmark::State& state) {
  Downloads downloads;
  const std::vector<std::string> names = PresentFiles();
  for (auto _ : state) {
    int present = 0;
    for (const std::string& name : names) present += FileExistsWhere(name.c_str(), GFFT_ALL);
    benchmark::DoNotOptimize(present);
  }
}
BENCHMARK(BM_1000ExistenceChecks);

// Table 19 of 300 maps and a script that holds every map.
struct MapScripts {
  MapScripts() {
    auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
    for (int i = 0; i < kMaps; ++i) w.PutI32(w.AddRecord(), 0, 1000 + i);
    tables.Load<AxMapInfoTable>(w);
    MemoryFileSource::Mounted()->Put("GameBooter.lua", "function CheckSceneReady(id) return true end\n");
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  }
  ~MapScripts() { GeScriptModuleLuaImpl::DestroyInstance(); }
  tabletest::StoredTables tables;
  lua_State* L = nullptr;
};

void BM_ReadinessBatchOver300Maps(benchmark::State& state) {
  MapScripts scripts;
  for (auto _ : state) GetSceneResourceSupport()->CheckSceneReady(0, 100);
}
BENCHMARK(BM_ReadinessBatchOver300Maps);

void BM_300BareLuaCalls(benchmark::State& state) {
  MapScripts scripts;
  lua_State* L = scripts.L;
  for (auto _ : state) {
    int ready = 0;
    for (int i = 0; i < kMaps; ++i) {
      const int top = lua_gettop(L);
      lua_getglobal(L, "CheckSceneReady");
      lua_pushnumber(L, 1000 + i);
      if (lua_pcall(L, 1, 1, 0) == 0) ready += lua_toboolean(L, -1);
      lua_settop(L, top);
    }
    benchmark::DoNotOptimize(ready);
  }
}
BENCHMARK(BM_300BareLuaCalls);

void BM_300GameScriptCalls(benchmark::State& state) {
  MapScripts scripts;
  GeLuaCall check("CheckSceneReady");
  for (auto _ : state) {
    int ready = 0;
    for (int i = 0; i < kMaps; ++i) {
      bool answer = false;
      check.Invoke(&GeLuaReadBool, &answer, 1000 + i);
      ready += answer;
    }
    benchmark::DoNotOptimize(ready);
  }
}
BENCHMARK(BM_300GameScriptCalls);

}  // namespace
