// "AxGetCameraYaw" from Lua against a bare lua_CFunction calling the same native function, both
// driven by the same Lua loop over a scene module's camera (aim: the bound form at most 1.3 times
// the bare one, BM_AxGetCameraYaw_Bound against BM_AxGetCameraYaw_Bare); the native call alone is
// a figure (BM_AxGetCameraYaw_Native).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCamera.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "lauxlib.h"
#include "lualib.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"

namespace export_camera_bench {

int BareGetCameraYaw(lua_State* L) {
  lua_pushnumber(L, AxGetCameraYaw());
  return 1;
}

class CameraBenchState {
public:
  CameraBenchState() : L(luaL_newstate()) {
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    GeSceneModuleImpl::Instance();
    AxSetCameraYaw(90.0f);
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    lua_newtable(L);
    lua_pushcfunction(L, BareGetCameraYaw);
    lua_setfield(L, -2, "AxGetCameraYaw");
    lua_setglobal(L, "BareG");
  }
  ~CameraBenchState() { lua_close(L); }
  // Runs the body 1000 times per iteration.
  void Loop(benchmark::State& state, const std::string& body) {
    const std::string code = "local G, B = GameScript, BareG; for i = 1, 1000 do " + body + " end";
    if (luaL_loadstring(L, code.c_str()) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      state.SkipWithError("the loop does not load");
      return;
    }
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  lua_State* L;
};

void BM_AxGetCameraYaw_Bound(benchmark::State& s) { CameraBenchState b; b.Loop(s, "local r = G.AxGetCameraYaw()"); }
void BM_AxGetCameraYaw_Bare(benchmark::State& s) { CameraBenchState b; b.Loop(s, "local r = B.AxGetCameraYaw()"); }
void BM_AxGetCameraYaw_Native(benchmark::State& s) {
  CameraBenchState b;
  for (auto _ : s)
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(AxGetCameraYaw());
  s.SetItemsProcessed(s.iterations() * 1000);
}

BENCHMARK(BM_AxGetCameraYaw_Bound);
BENCHMARK(BM_AxGetCameraYaw_Bare);
BENCHMARK(BM_AxGetCameraYaw_Native);

}  // namespace export_camera_bench
