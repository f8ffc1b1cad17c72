// 1000 forms of a one-form layout loaded and unloaded by the scripts (GameScript.AxLuaLoadForm and
// GameScript.AxLuaUnloadForm from one Lua loop) against 1000 native loads of the same layout
// through the interface module with its window destroyed (aim: ratio <= 1.2).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeScriptModule.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// Must equal the loop bound written as a literal in kLoop, since the load checks and the item
// counts of both benchmarks multiply by it.
constexpr int kForms = 1000;

// Each form is unloaded before the next is loaded, so forms do not pile up. The script returns how
// many loads gave a nonzero handle, 1000 when all succeed. It is an array rather than a pointer so
// that sizeof gives its length.
constexpr char kLoop[] =
    "local G, n = GameScript, 0\n"
    "for i = 1, 1000 do\n"
    "  local form = G.AxLuaLoadForm('BenchLoad.fcf')\n"
    "  if form ~= 0 then n = n + 1 end\n"
    "  G.AxLuaUnloadForm(form)\n"
    "end\n"
    "return n\n";

struct LoadBench {
  LoadBench() {
    AxScriptsManager::Instance();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", "\n");
    MemoryFileSource::Mounted()->Put("UI\\Layout\\BenchLoad.fcf",
                                     "GeForm BenchLoadForm\n{\n\tProperty Rect = x:0 y:0 w:200 h:100\n"
                                     "\tUserProperty OnEventRecvMsg = Handler\n\tTestWidget Slot\n\t{\n\t}\n}\n");
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    // The size leaves out the literal's closing zero byte, which is no part of the text.
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    lua_settop(L, 0);
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    // The layer is a member and only its address is handed over, so the destructor must take it
    // back before the member goes.
    SetCurrentUILayer(&layer);
  }
  // The interface is reset by hand because members are destroyed only after this body, which would
  // be after the script module is gone and the files are cleared.
  ~LoadBench() {
    SetCurrentUILayer(nullptr);
    ui.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  lua_State* L = nullptr;
  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUILayer layer;
};

void BM_ScriptsLoadAndUnloadForms(benchmark::State& state) {
  LoadBench b;
  if (luaL_loadbuffer(b.L, kLoop, sizeof kLoop - 1, "=bench") != 0) {
    state.SkipWithError("the loop does not compile");
    return;
  }
  // The compiled chunk is kept in the registry, so the timed passes run it without compiling it
  // again.
  const int loop = luaL_ref(b.L, LUA_REGISTRYINDEX);
  int64_t loaded = 0;
  for (auto _ : state) {
    lua_rawgeti(b.L, LUA_REGISTRYINDEX, loop);
    if (lua_pcall(b.L, 0, 1, 0) == 0) loaded += int64_t(lua_tonumber(b.L, -1));
    // One value is on the stack either way, the count or the error message, so a single pop keeps
    // the stack level. A failed pass adds nothing to the total and is caught by the check after
    // the loop: 3 passes must give 3000.
    lua_pop(b.L, 1);
  }
  if (loaded != int64_t(state.iterations()) * kForms) state.SkipWithError("a form was not loaded");
  state.SetItemsProcessed(state.iterations() * kForms);
}
BENCHMARK(BM_ScriptsLoadAndUnloadForms);

void BM_NativeLoadAndDestroy(benchmark::State& state) {
  LoadBench b;
  GeUIModuleImpl* ui = b.ui->module;
  std::vector<uint32_t> handles;
  int64_t loaded = 0;
  for (auto _ : state) {
    for (int i = 0; i < kForms; ++i) {
      // Emptied before each load so that the size test and the destroy loop see this load's
      // handles only; the vector keeps its capacity, which spares an allocation per form.
      handles.clear();
      ui->LoadLayout(handles, "BenchLoad.fcf");
      loaded += handles.size() == 1 ? 1 : 0;
      for (uint32_t h : handles) ui->DestroyWindowByHandle(h);
    }
  }
  if (loaded != int64_t(state.iterations()) * kForms) state.SkipWithError("a form was not loaded");
  state.SetItemsProcessed(state.iterations() * kForms);
}
BENCHMARK(BM_NativeLoadAndDestroy);

}  // namespace
