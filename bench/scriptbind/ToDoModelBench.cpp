// A to-do item read from Lua through "AxGetToDoModel" (each call a new script-owned copy of the
// item with its list of five windows, collected as garbage accumulates, and one attribute read)
// against the same Lua loop over "AxGetToDoActiveValue" (a number, nothing made), in the same run:
// "vs_active_value", a figure (its first aim of 4 asked a copy with its window list, a userdata and
// its collection to cost little more than a number). The fair baseline is BM_ToDoModelCopyBare, the
// same loop over a hand-written function making the same copy in a userdata with a collector, its
// attribute read through the metatable's __index by the name's getter, in a state of its own so
// that each collects only its own copies: aim, model_ns_per_call at most 1.5 times the bare row's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "bench/scriptbind/BareBinding.h"
#include "lauxlib.h"
#include "lualib.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"

namespace todo_model_bench {

constexpr int kCalls = 100000;
constexpr int kItems = 20, kWindows = 5;

struct BenchWorld : MainWorldState {
  void SetList(AxToDoListMgr* list) { m_toDo = list; }
};

// Twenty items of five windows each, in the world.
void EnterList() {
  static BenchWorld* world = [] {
    StartEngineMemory();
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    auto* tables = new tabletest::StoredTables();
    AxObservableManager::Get().CreateObservables();
    auto items = tabletest::StoredTables::Writer<AxToDoDescTable>();
    auto windows = tabletest::StoredTables::Writer<AxToDoTimeTable>();
    for (int i = 0; i < kItems; ++i) {
      const size_t rec = items.AddRecord();
      items.PutI32(rec, 0, i + 1);
      items.PutText(rec, 4, "item");
      for (int k = 0; k < kWindows; ++k) {
        const int id = i * kWindows + k + 1;
        items.PutI32(rec, uint32_t(20 + 4 * k), id);
        const size_t w = windows.AddRecord();
        windows.PutI32(w, 0, id);
        windows.PutI32(w, 8, 8 + k);
        windows.PutI32(w, 20, 9 + k);
      }
    }
    tables->Load<AxToDoDescTable>(items);
    tables->Load<AxToDoTimeTable>(windows);
    auto* made = new BenchWorld();
    NiPointer<AxToDoListMgr> list(new AxToDoListMgr());
    list->Build();
    list->SetActiveValue(40);
    made->SetList(list);
    return made;
  }();
  (void)world;
}

// The plainest binding of the same copy: the model in the userdata's own block, destroyed by __gc.
constexpr const char* kBareModel = "BareToDoModel";

int BareGetToDoModel(lua_State* L) {
  PushBare(L, kBareModel, AxGetToDoModel(int32_t(luaL_checknumber(L, 1))));
  return 1;
}
void OpenBare(lua_State* L) {
  RegisterBareClass(L, kBareModel,
                    {{"NextOpenTime", BareField<ToDoModel, &ToDoModel::NextOpenTime>},
                     {"CurNum", BareField<ToDoModel, &ToDoModel::CurNum>}},
                    BareCollect<ToDoModel>, "Bare", "AxGetToDoModel", BareGetToDoModel);
}

int Loop(lua_State* L, const std::string& call, const char* module = "GameScript") {
  const std::string code = std::string("local G, n = ") + module + ", 0 for i = 1, " + std::to_string(kCalls) + " do n = n + " + call +
                           " end return n";
  if (luaL_loadstring(L, code.c_str()) != 0) return LUA_NOREF;
  return luaL_ref(L, LUA_REGISTRYINDEX);
}
double Run(lua_State* L, int chunk) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  const double result = lua_pcall(L, 0, 1, 0) == 0 ? lua_tonumber(L, -1) : -1.0;
  lua_pop(L, 1);
  return result;
}

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The copy's loop through `module` against the number's loop, in alternate passes on one state:
// the number makes no garbage, so each copy is collected in the copy's own passes.
void ModelAgainstValue(benchmark::State& state, const char* module) {
  EnterList();
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  OpenBare(L);
  const int model = Loop(L, "G.AxGetToDoModel(7).NextOpenTime", module);
  const int value = Loop(L, "G.AxGetToDoActiveValue()");
  if (model == LUA_NOREF || value == LUA_NOREF) {
    state.SkipWithError("the loops do not load");
    lua_close(L);
    return;
  }
  double modelSeconds = 0.0, valueSeconds = 0.0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const double models = Run(L, model);
    const double t1 = ThreadSeconds();
    const double values = Run(L, value);
    const double t2 = ThreadSeconds();
    if (models != double(kCalls) * 4294967295.0 || values != double(kCalls) * 40.0) {
      state.SkipWithError("a call failed");
      break;
    }
    modelSeconds += t1 - t0;
    valueSeconds += t2 - t1;
  }
  const double calls = double(kCalls) * double(state.iterations());
  state.counters["vs_active_value"] = valueSeconds > 0.0 ? modelSeconds / valueSeconds : 0.0;
  state.counters["model_ns_per_call"] = calls > 0 ? modelSeconds * 1e9 / calls : 0.0;
  state.counters["value_ns_per_call"] = calls > 0 ? valueSeconds * 1e9 / calls : 0.0;
  lua_close(L);
}

void BM_ToDoModelCopy(benchmark::State& state) { ModelAgainstValue(state, "GameScript"); }
void BM_ToDoModelCopyBare(benchmark::State& state) { ModelAgainstValue(state, "Bare"); }
BENCHMARK(BM_ToDoModelCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToDoModelCopyBare)->Unit(benchmark::kMillisecond);

}  // namespace todo_model_bench
