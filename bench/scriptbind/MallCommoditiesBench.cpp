// The scripts' category list of 300 commodities (AxGetMallCommodities called from Lua: the list
// built, copied into a script-owned object and collected) against the same list built natively
// (aim: at most 1.5 times); read the ratio of BM_MallCommodities_Lua to BM_MallCommodities_Native.
// Both make and release the commodities' display items, the release outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/util/GeSecondsCounter.h"
#include "engine/util/SignedData.h"
#include "lauxlib.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tools/rbin/MallArchive.h"

namespace mall_commodities_bench {

constexpr int32_t kCategoryRows = 300;

ZQItemManager& Items() {
  static ZQItemManager* items = new ZQItemManager();
  return *items;
}

// The mall with 300 commodities of the category "shop" and 60 of another.
AxMallSystem& Mall() {
  static AxMallSystem* mall = [] {
    if (!NiMemoryManager::IsInitialized()) {
      static NiStandardAllocator allocator;
      NiMemoryManager::Startup(&allocator);
    }
    platform::test::SetMessageBoxEcho(false);
    SetSecondsCounter(uint32_t(DateTime::FromFields(2026, 3, 10, 12, 0, 0)));
    SetItemManager(&Items());
    std::vector<rbin::MallCommodityRow> rows;
    for (int32_t i = 0; i < kCategoryRows + 60; ++i) {
      rbin::MallCommodityRow r;
      r.id = i + 1;
      r.sortOrder = (i * 7919) % (kCategoryRows + 60);
      r.name = i % 2 ? "potion" : "scroll";
      r.itemId = 5000 + i % 8;
      r.originalPrice = 10;
      r.categories[0] = i < kCategoryRows ? "shop" : "other";
      r.states[0] = uint8_t(i % 5);
      rows.push_back(r);
    }
    AxMallSystem* m = AxMallSystem::Instance();
    const std::vector<uint8_t> archive = rbin::MallArchive(rows, {});
    uint8_t digest[16];
    Md5Digest(archive.data(), archive.size(), digest);
    if (!m->LoadPriceTables(digest, int32_t(archive.size()), archive.data()))
      std::fprintf(stderr, "mall archive of %zu bytes refused\n", archive.size());
    return m;
  }();
  return *mall;
}

lua_State* Lua() {
  static lua_State* L = [] {
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    m->Init(nullptr);  // no boot script: the state stays
    lua_State* s = m->GetLuaState();
    luaopen_GameScript(s);
    lua_settop(s, 0);
    luaL_dostring(s,
                  "function MallListOnce() local v = GameScript.AxGetMallCommodities('shop', 2) return v:getCount() end\n"
                  "function MallListRelease() collectgarbage() end");
    return s;
  }();
  return L;
}

// Every display item made since the handle counter stood at from goes (outside the timing).
void ReleaseDisplayItems(uint32_t& from) {
  const uint32_t to = ZQItemManager::GetHandleCounter();
  for (uint32_t h = from + 1; h <= to; ++h) Items().RemoveItem(h, 2);
  from = to;
}

void BM_MallCommodities_Lua(benchmark::State& state) {
  Mall();
  lua_State* L = Lua();
  uint32_t made = ZQItemManager::GetHandleCounter();
  double rows = 0;
  for (auto _ : state) {
    lua_getglobal(L, "MallListOnce");
    if (lua_pcall(L, 0, 1, 0) == 0) rows = lua_tonumber(L, -1);
    lua_pop(L, 1);
    state.PauseTiming();
    lua_getglobal(L, "MallListRelease");
    lua_pcall(L, 0, 0, 0);
    ReleaseDisplayItems(made);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

void BM_MallCommodities_Native(benchmark::State& state) {
  Mall();
  uint32_t made = ZQItemManager::GetHandleCounter();
  double rows = 0;
  for (auto _ : state) {
    AxMallCommodityVec vec = AxGetMallCommodities("shop", 2, "", false);
    rows = double(vec.items.size());
    benchmark::DoNotOptimize(vec.items.data());
    state.PauseTiming();
    vec = AxMallCommodityVec();
    ReleaseDisplayItems(made);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}

}  // namespace mall_commodities_bench

BENCHMARK(mall_commodities_bench::BM_MallCommodities_Lua);
BENCHMARK(mall_commodities_bench::BM_MallCommodities_Native);
