// One key press routed through the game module with three empty hot-key functions
// ("SysAcceleratorNotifyInputEvent", "AcceleratorCheckPressed", "AcceleratorNotifyInputEvent",
// each given its own copy of the event record) and no interface, against the same three plain Lua
// C API calls each given a record copy pushed as the route pushes it (aim: ratio <= 1.5), and
// against the three calls with one nil argument each (BM_ThreeBareLuaCalls: the route must give
// each function a record of its own, and the copies are six times the bare calls).
#include <benchmark/benchmark.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeInputRecords.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "lua.h"
#include "tests/support/MemoryFileSource.h"

namespace {

struct Scripts {
  Scripts() {
    AxScriptsManager::Instance();  // the binding types by native name
    MemoryFileSource::Mounted()->Put("GameBooter.lua",
                                     "function SysAcceleratorNotifyInputEvent(e) end\n"
                                     "function AcceleratorCheckPressed(e) end\n"
                                     "function AcceleratorNotifyInputEvent(e) end\n");
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
  }
  ~Scripts() {
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  lua_State* L = nullptr;
};

void BM_RoutedKeyPress(benchmark::State& state) {
  Scripts scripts;
  for (auto _ : state) {
    GeInputEvent e;
    e.kind = GE_INPUT_KEY;
    e.body.key = GeKeyBody{0, 0, 65, 0};
    RouteGameInput(e);
  }
}
BENCHMARK(BM_RoutedKeyPress);

void BM_ThreeBareLuaCalls(benchmark::State& state) {
  Scripts scripts;
  lua_State* L = scripts.L;
  static const char* const kNames[] = {"SysAcceleratorNotifyInputEvent", "AcceleratorCheckPressed",
                                       "AcceleratorNotifyInputEvent"};
  for (auto _ : state) {
    for (const char* name : kNames) {
      const int top = lua_gettop(L);
      lua_getglobal(L, name);
      lua_pushnil(L);
      lua_pcall(L, 1, 1, 0);
      lua_settop(L, top);
    }
  }
}
BENCHMARK(BM_ThreeBareLuaCalls);

void BM_ThreeLuaCallsWithRecordCopies(benchmark::State& state) {
  Scripts scripts;
  lua_State* L = scripts.L;
  static const char* const kNames[] = {"SysAcceleratorNotifyInputEvent", "AcceleratorCheckPressed",
                                       "AcceleratorNotifyInputEvent"};
  GeKeyboardEvent record;
  record.eKey = 65;
  for (auto _ : state) {
    for (const char* name : kNames) {
      const int top = lua_gettop(L);
      lua_getglobal(L, name);
      if (!ScriptPushOwnedCopy(L, record, kGeKeyboardEventTypeName)) lua_pushnil(L);
      lua_pcall(L, 1, 1, 0);
      lua_settop(L, top);
    }
  }
}
BENCHMARK(BM_ThreeLuaCallsWithRecordCopies);

}  // namespace
