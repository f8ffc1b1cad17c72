// Native calls of a script function through GeLuaCall against the same call through the bare Lua
// API, and pushes by type name on a cache hit against pushes of a known binding type; read the
// ratios of each *_Core or *_ByName to its *_Bare.
#include <benchmark/benchmark.h>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/SceneCameraConfig.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "lua.h"

namespace {

// The script module's state with one function, as the client has it (default allocator).
lua_State* CallBenchState() {
  static lua_State* L = [] {
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    m->Init(nullptr);  // no boot script here: the state stays
    m->DoString("function AddOne(x) return x + 1 end");
    luaopen_GameScript(m->GetLuaState());
    return m->GetLuaState();
  }();
  return L;
}

void BM_LuaCall_Core(benchmark::State& state) {
  CallBenchState();
  int32_t i = 0;
  float sum = 0;
  for (auto _ : state) sum += GeLuaCall("AddOne").ReturnFloatOfInt(i++);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LuaCall_Core);

void BM_LuaCall_Bare(benchmark::State& state) {
  lua_State* L = CallBenchState();
  int32_t i = 0;
  float sum = 0;
  for (auto _ : state) {
    const int top = lua_gettop(L);
    lua_getglobal(L, "AddOne");
    float r = 0;
    if (lua_isfunction(L, -1)) {
      lua_pushnumber(L, i++);
      if (lua_pcall(L, 1, 1, 0) == 0 && lua_isnumber(L, -1)) r = static_cast<float>(lua_tonumber(L, -1));
    }
    lua_settop(L, top);
    sum += r;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_LuaCall_Bare);

void BM_PushObject_ByName(benchmark::State& state) {
  lua_State* L = CallBenchState();
  AxScriptsManager::Instance();  // the type finder
  SCENE_CAMERA_CONFIG config;
  ScriptPushObjectByTypeName(L, &config, "struct SCENE_CAMERA_CONFIG *", 0);  // fills the cache
  lua_pop(L, 1);
  int n = 0;
  for (auto _ : state) {
    ScriptPushObjectByTypeName(L, &config, "struct SCENE_CAMERA_CONFIG *", 0);
    lua_pop(L, 1);
    if (++n == 4096) {
      lua_gc(L, LUA_GCSTEP, 0);
      n = 0;
    }
  }
}
BENCHMARK(BM_PushObject_ByName);

void BM_PushObject_Bare(benchmark::State& state) {
  lua_State* L = CallBenchState();
  ScriptBindType* type = AxScriptsManager::Instance().FindBindingType("struct SCENE_CAMERA_CONFIG *");
  SCENE_CAMERA_CONFIG config;
  int n = 0;
  for (auto _ : state) {
    ScriptBindPushPointer(L, &config, type, 0);
    lua_pop(L, 1);
    if (++n == 4096) {
      lua_gc(L, LUA_GCSTEP, 0);
      n = 0;
    }
  }
}
BENCHMARK(BM_PushObject_Bare);

}  // namespace
