// A server result code shown as a game text: ShowGameErrorInfo by code over 5000 rows of table
// 114 with a recording "AxUIShowGameInfo", against the two bare Lua calls it makes; read the
// ratio of each *_Show to BM_GameText_Bare (the code at the first, the middle and the last row).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// Row i has code -1 - i, so the codes run from -1 down to -5000.
constexpr int32_t kRows = 5000;

// The static initialiser runs once, on the first call; later benches and repeated runs get the
// same Lua state, store and table.
lua_State* BenchState() {
  static lua_State* L = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    rbin::RbinTableWriter w(*FindTableRowById(AxGameErrorTable::kTableId));
    for (int32_t i = 0; i < kRows; ++i) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, -1 - i);
      w.PutI32(r, 4, i % 43);
      w.PutText(r, 8, "KEY_" + std::to_string(i));
      // The same two values, 3 and 0, that BM_GameText_Bare passes as channels.
      w.PutI32(r, 12, 3);
      w.PutI32(r, 16, 0);
      w.PutText(r, 20, "结果 [var1] 第" + std::to_string(i) + "条");
    }
    // Static, so the bytes outlive this lambda along with the table loaded from them, which is
    // never deleted here.
    static std::vector<uint8_t> image = w.Build(false);
    auto* store = new GeDataStorage();
    auto* table = new AxGameErrorTable();
    if (!table->LoadFromBuffer(image.data(), int32_t(image.size()))) std::abort();
    store->Add(0, uint64_t(AxGameErrorTable::kTableId), table);
    SetDataStorage(store);
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    m->Init(nullptr);
    m->DoString("shown = 0\nfunction AxUIShowGameInfo(text, channel) shown = shown + channel end");
    return m->GetLuaState();
  }();
  return L;
}

// The state is built before the loop, which keeps the 5000-row setup out of the timing.
void Show(benchmark::State& state, int32_t code) {
  BenchState();
  const char* args[] = {"名字"};
  for (auto _ : state) ShowGameErrorInfo(-1, code, args, 1);
}
void BM_GameText_First_Show(benchmark::State& state) { Show(state, -1); }
// -5000 / 2 is code -2500, held by row 2499.
void BM_GameText_Middle_Show(benchmark::State& state) { Show(state, -kRows / 2); }
void BM_GameText_Last_Show(benchmark::State& state) { Show(state, -kRows); }

void BM_GameText_Bare(benchmark::State& state) {
  lua_State* L = BenchState();
  const std::string text = "结果 名字 第0条";
  for (auto _ : state) {
    for (int channel : {3, 0}) {
      const int top = lua_gettop(L);
      lua_getglobal(L, "AxUIShowGameInfo");
      if (lua_isfunction(L, -1)) {
        lua_pushlstring(L, text.data(), text.size());
        lua_pushnumber(L, channel);
        lua_pcall(L, 2, 1, 0);
      }
      // Drops whatever is left, be it the call's nil result, an error message or a global that is
      // no function; otherwise the stack would grow with every pass.
      lua_settop(L, top);
    }
  }
}

}  // namespace

// Registered first, so the baseline is reported above the three ratios read against it.
BENCHMARK(BM_GameText_Bare);
BENCHMARK(BM_GameText_First_Show);
BENCHMARK(BM_GameText_Middle_Show);
BENCHMARK(BM_GameText_Last_Show);
