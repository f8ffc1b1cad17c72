// "LuaAxGetGameInfo" with three stored arguments called from a Lua loop through its "GameScript"
// wrapper, against the native call in a C++ loop (aim: at most 1.3 times); read the ratio of
// BM_GameInfo_Lua to BM_GameInfo_Native (both per call).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "lauxlib.h"
#include "lualib.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/BenchTables.h"
#include "tools/rbin/RbinTableWriter.h"

namespace game_text_bench {

constexpr int32_t kCategory = 0, kCode = 2003;

// The row "[var1] 在 [var2] 得到 [var3]" in the data store the run uses, and three stored arguments.
void Prepare() {
  if (!FindStoredTable<AxGameErrorTable>()) {
    platform::test::SetMessageBoxEcho(false);
    GeDataStorage* store = GetDataStorage();
    if (!store) {
      store = new GeDataStorage();
      SetDataStorage(store);
    }
    rbin::RbinTableWriter errors(*FindTableRowById(AxGameErrorTable::kTableId));
    const size_t r = errors.AddRecord();
    errors.PutI32(r, 0, kCode);
    errors.PutI32(r, 4, kCategory);
    errors.PutText(r, 8, "WELCOME_TO_MOCHUAN");
    errors.PutI32(r, 12, 3);
    errors.PutI32(r, 16, 1);
    errors.PutText(r, 20, "[var1]在[var2]得到[var3]");
    tabletest::AddBenchTable<AxGameErrorTable>(*store, errors);
  }
  LuaAxClearShowGameInfoVar();
  for (const char* arg : {"墨客", "渡口", "一枚铜钱"})
    if (!LuaAxAddShowGameInfoVar(arg)) std::abort();
  const char* text = LuaAxGetGameInfo(kCategory, kCode, 3);
  if (!text || std::string(text) != "墨客在渡口得到一枚铜钱") std::abort();
}

void BM_GameInfo_Lua(benchmark::State& state) {
  Prepare();
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::string code = "local G, n = GameScript, 0; for i = 1, 1000 do n = n + #G.LuaAxGetGameInfo(" +
                           std::to_string(kCategory) + ", " + std::to_string(kCode) + ", 3) end; return n";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  double bytes = 0;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 1);
    bytes += lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * 1000);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  lua_close(L);
}

void BM_GameInfo_Native(benchmark::State& state) {
  Prepare();
  size_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      // The caller keeps its copy, as Lua does.
      const std::string text(LuaAxGetGameInfo(kCategory, kCode, 3));
      bytes += text.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * 1000);
}

BENCHMARK(BM_GameInfo_Lua);
BENCHMARK(BM_GameInfo_Native);

}  // namespace game_text_bench
