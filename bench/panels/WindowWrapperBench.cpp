// The "GameScript" window wrappers against bare lua_CFunctions doing the same checks and calling
// the same body, driven by the same Lua loop of 1000 calls: a one-argument wrapper
// (AxGetWindowMsgHandle, aim: ratio <= 1.5), the five-argument form of AxSendUIMessage (picked
// among five forms, aim: <= 2), and AxGetMousePosition handing out a new point owned by Lua with a
// full collection after every 1000 calls, against a bare function pushing a plain userdata (aim: <= 8).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxWindowCoreFunctions.h"
#include "GameSource/AxGameScript/export/AxWindowLayoutFunctions.h"
#include "lauxlib.h"
#include "lualib.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRootWindow.h"

namespace {

// An unsigned argument as the wrappers take it: a number not below 0.
uint32_t CheckUnsigned(lua_State* L, int arg, const char* fn) {
  if (!lua_isnumber(L, arg))
    luaL_error(L, "Error in %s (arg %d), expected 'unsigned int' got '%s'", fn, arg, luaL_typename(L, arg));
  const lua_Number v = lua_tonumber(L, arg);
  if (v < 0) luaL_error(L, "number must not be negative");
  return uint32_t(v);
}

int BareGetWindowMsgHandle(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "Error in AxGetWindowMsgHandle expected 1..1 args, got %d", lua_gettop(L));
  lua_pushboolean(L, AxGetWindowMsgHandle(CheckUnsigned(L, 1, "AxGetWindowMsgHandle")));
  return 1;
}

int BareSendUIMessage(lua_State* L) {
  if (lua_gettop(L) != 5) return luaL_error(L, "Error in AxSendUIMessage expected 5..5 args, got %d", lua_gettop(L));
  uint32_t a[5];
  for (int i = 0; i < 5; ++i) a[i] = CheckUnsigned(L, i + 1, "AxSendUIMessage");
  lua_pushnumber(L, AxSendUIMessage(a[0], a[1], a[2], a[3], a[4]));
  return 1;
}

int BareGetMousePosition(lua_State* L) {
  if (lua_gettop(L) != 0) return luaL_error(L, "Error in AxGetMousePosition expected 0..0 args, got %d", lua_gettop(L));
  *static_cast<GePoint*>(lua_newuserdata(L, sizeof(GePoint))) = AxGetMousePosition();
  return 1;
}

class WrapperBench {
public:
  WrapperBench() : L(luaL_newstate()) {
    ui = std::make_unique<uitest::UIModuleScope>();
    GeWindow* root = ui->module->CreateRootWindow();
    GeWindow* w = ui->Make("BenchWindow");
    root->AddChild(w);
    handle = w->GetHandle();
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    lua_newtable(L);
    lua_pushcfunction(L, BareGetWindowMsgHandle);
    lua_setfield(L, -2, "AxGetWindowMsgHandle");
    lua_pushcfunction(L, BareSendUIMessage);
    lua_setfield(L, -2, "AxSendUIMessage");
    lua_pushcfunction(L, BareGetMousePosition);
    lua_setfield(L, -2, "AxGetMousePosition");
    lua_setglobal(L, "Bare");
  }
  ~WrapperBench() { lua_close(L); }
  // body runs 1000 times with H the window handle; after runs once per iteration.
  void Loop(benchmark::State& state, const std::string& body, const std::string& after = "") {
    const std::string code = "local G, B, H = GameScript, Bare, " + std::to_string(handle) +
                             "; for i = 1, 1000 do " + body + " end " + after;
    if (luaL_loadstring(L, code.c_str()) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      return;
    }
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      if (lua_pcall(L, 0, 0, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        break;
      }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }

private:
  std::unique_ptr<uitest::UIModuleScope> ui;
  lua_State* L;
  uint32_t handle = 0;
};

void BM_WindowOneArg_Bound(benchmark::State& s) { WrapperBench b; b.Loop(s, "G.AxGetWindowMsgHandle(H)"); }
void BM_WindowOneArg_Bare(benchmark::State& s) { WrapperBench b; b.Loop(s, "B.AxGetWindowMsgHandle(H)"); }
void BM_WindowFiveArgs_Bound(benchmark::State& s) { WrapperBench b; b.Loop(s, "G.AxSendUIMessage(H, 7, i, 2, 3)"); }
void BM_WindowFiveArgs_Bare(benchmark::State& s) { WrapperBench b; b.Loop(s, "B.AxSendUIMessage(H, 7, i, 2, 3)"); }
void BM_MousePositionCollected_Bound(benchmark::State& s) {
  WrapperBench b;
  b.Loop(s, "local p = G.AxGetMousePosition()", "collectgarbage('collect')");
}
void BM_MousePositionCollected_Bare(benchmark::State& s) {
  WrapperBench b;
  b.Loop(s, "local p = B.AxGetMousePosition()", "collectgarbage('collect')");
}

BENCHMARK(BM_WindowOneArg_Bound);
BENCHMARK(BM_WindowOneArg_Bare);
BENCHMARK(BM_WindowFiveArgs_Bound);
BENCHMARK(BM_WindowFiveArgs_Bare);
BENCHMARK(BM_MousePositionCollected_Bound);
BENCHMARK(BM_MousePositionCollected_Bare);

}  // namespace
