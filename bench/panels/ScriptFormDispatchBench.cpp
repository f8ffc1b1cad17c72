// 10,000 interface messages through a layer to a script form's handler (the panel registry asked
// first, the form's entry resolved, the handler called with a script-owned copy of the message)
// against the same 10,000 bare Lua C API calls given the script-owned copy the layer pushes
// (BM_BareHandlerCallsWithOwnedCopies; aim: ratio <= 1.5), and against bare calls with a plain
// userdata copy of the record (what the owned copies cost). Until 20 Dec 2026 the aim was 3 against
// the plain copies (2.9-5.5 on a loaded machine): the handler may keep its message past the call,
// so it gets a copy of its own, a heap object under the binding type that Lua's collector frees,
// and that push and collection are three quarters of the bare calls' cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "lua.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"

namespace {

constexpr int kMessages = 10000;

struct FormBench {
  FormBench() {
    AxScriptsManager::Instance();  // the binding types by native name
    MemoryFileSource::Mounted()->Put("GameBooter.lua", "function Handler(m) return 1 end\n");
    MemoryFileSource::Mounted()->Put("UI\\Layout\\Bench.fcf",
                                     "GeForm BenchForm\n{\n\tUserProperty OnEventRecvMsg = Handler\n}\n");
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    ui = std::make_unique<uitest::UIModuleScope>();
    SetCurrentUILayer(&layer);
    form = AxLuaLoadForm("Bench.fcf");
  }
  ~FormBench() {
    SetCurrentUILayer(nullptr);
    layer.GetScriptFormRegistry().UnloadForm(form);
    ui.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  lua_State* L = nullptr;
  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer layer;
  uint32_t form = 0;
};

void BM_MessagesThroughTheLayer(benchmark::State& state) {
  FormBench b;
  if (!b.form) state.SkipWithError("no script form");
  GeUIMSG msg;
  msg.Msg = 401;
  msg.SrcFormId = b.form;
  int64_t handled = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) {
      msg.MsgData = uint32_t(i);
      handled += b.layer.DispatchUIMessage(msg);
    }
  }
  if (handled != int64_t(state.iterations()) * kMessages) state.SkipWithError("a message was not handled");
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_MessagesThroughTheLayer);

void BM_BareHandlerCalls(benchmark::State& state) {
  FormBench b;
  lua_State* L = b.L;
  GeUIMSG msg;
  msg.Msg = 401;
  msg.SrcFormId = b.form;
  int64_t handled = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) {
      msg.MsgData = uint32_t(i);
      lua_getglobal(L, "Handler");
      std::memcpy(lua_newuserdata(L, sizeof msg), &msg, sizeof msg);
      if (lua_pcall(L, 1, 1, 0) == 0) handled += int64_t(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  if (handled != int64_t(state.iterations()) * kMessages) state.SkipWithError("a call failed");
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BareHandlerCalls);

void BM_BareHandlerCallsWithOwnedCopies(benchmark::State& state) {
  FormBench b;
  lua_State* L = b.L;
  GeUIMSG msg;
  msg.Msg = 401;
  msg.SrcFormId = b.form;
  int64_t handled = 0;
  for (auto _ : state) {
    for (int i = 0; i < kMessages; ++i) {
      msg.MsgData = uint32_t(i);
      lua_getglobal(L, "Handler");
      if (!ScriptPushOwnedCopy(L, msg, "struct GeUIMSG *")) lua_pushnil(L);
      if (lua_pcall(L, 1, 1, 0) == 0) handled += int64_t(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
  }
  if (handled != int64_t(state.iterations()) * kMessages) state.SkipWithError("a call failed");
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_BareHandlerCallsWithOwnedCopies);

}  // namespace
