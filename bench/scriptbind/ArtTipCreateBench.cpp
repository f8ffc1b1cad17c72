// "AxArtTipManager_CreateTip" with all fifteen arguments through its dispatcher of ten forms
// against the fifteen-argument form's own wrapper called directly, both driven by the same Lua
// loop (aim: BM_ArtTipCreate15_Dispatch at most 2 times BM_ArtTipCreate15_Plain). The tips made
// are removed after each round of 1000, in both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "engine/scriptbind/ScriptBindEntry.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lauxlib.h"
#include "lualib.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/ScriptBindSweep.h"

namespace art_tip_create_bench {

// The fifteen-argument form of the dispatcher, null when the module has none.
const ScriptBindEntry* FifteenArgumentForm() {
  // The name alone does not settle the match: the kind test passes over a dispatcher entry of that
  // name, and the arity picks one form among the rest.
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries())
    if (e.luaName == "AxArtTipManager_CreateTip" && e.kind != ScriptBindEntryKind::Dispatcher && e.arity == 15)
      return &e;
  return nullptr;
}

class TipBenchState {
public:
  TipBenchState() : L(luaL_newstate()) {
    static NiStandardAllocator allocator;
    // Startup runs only while no manager is initialized, so a later state reuses the first one's;
    // the allocator is static because it must outlive this object.
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    lua_settop(L, 0);
    // The entry travels as the closure's single upvalue. With no such form the global stays nil,
    // which is why the plain benchmark checks for the form before looping.
    if (const ScriptBindEntry* form = FifteenArgumentForm()) {
      lua_pushlightuserdata(L, const_cast<ScriptBindEntry*>(form));
      lua_pushcclosure(L, sweep::CallEntry, 1);
      lua_setglobal(L, "PlainCreateTip");
    }
    if (luaL_dostring(L, "G = GameScript; A = G.AxIdType(0, 1); B = G.AxIdType(0, 2)") != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
  ~TipBenchState() {
    // A failing call leaves Loop before its own removal, so tips from that unfinished round are
    // cleared here.
    AxArtTipManager::RemoveAll();
    lua_close(L);
  }
  void Loop(benchmark::State& state, const char* call) {
    // Locals spare the loop a global lookup per call; the dispatched call still fetches its field
    // from G each time.
    const std::string code = std::string("local A, B, G, PlainCreateTip = A, B, G, PlainCreateTip; for i = 1, 1000 do ") +
                             call + "(A, B, 1, 1, 1, 1, 0, 0.1, 1, '', 0, 0, 1, true, false) end";
    if (luaL_loadstring(L, code.c_str()) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      return;
    }
    // lua_pcall consumes the function it runs, so the compiled chunk is kept in the registry and
    // pushed again for each round.
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      if (lua_pcall(L, 0, 0, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        break;
      }
      // Removal happens inside the timed loop, so both benchmarks' times include it.
      AxArtTipManager::RemoveAll();
    }
    // The factor must match the 1000 passes written into the Lua chunk.
    state.SetItemsProcessed(state.iterations() * 1000);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  lua_State* L;
};

void BM_ArtTipCreate15_Dispatch(benchmark::State& state) {
  TipBenchState b;
  b.Loop(state, "G.AxArtTipManager_CreateTip");
}
BENCHMARK(BM_ArtTipCreate15_Dispatch);

void BM_ArtTipCreate15_Plain(benchmark::State& state) {
  TipBenchState b;
  if (!FifteenArgumentForm()) {
    state.SkipWithError("no fifteen-argument form");
    return;
  }
  b.Loop(state, "PlainCreateTip");
}
BENCHMARK(BM_ArtTipCreate15_Plain);

}  // namespace art_tip_create_bench
