// AxGetItemCountByTypeId over a full bag of 169 places (goods of three kinds in the carried
// places, equipment worn) called from Lua on the script test world's host, against the same scan
// called natively (aim: Lua at most 1.5 times the native call).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportBag.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "lauxlib.h"
#include "lua.h"
#include "tests/GameSource/ZQGameLib/tables/ItemContainerTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/ScriptTestWorld.h"

namespace item_count_bench {

// A fixture fills the player's bag in data storage, and the two benchmarks then count one item
// type in it a hundred times per iteration, one from a Lua chunk compiled beforehand and one by
// direct calls. Both report items per second on the same basis, so the rates compare directly.
// Each benchmark builds its own world and takes the bag out of storage when done.
constexpr int32_t kCounted = 501;

// The world, its item manager and the player's bag, every place holding an item.
struct BagWorld {
  BagWorld() {
    StartEngineMemory();
    // Set before the world is created, so that code reading the variable during startup already
    // sees it.
    setenv("GE_DEBUG_OUTPUT", "0", 1);
    // The worlds are held by pointer so that they can be built here, after engine memory has
    // started, and not during member initialisation.
    world = std::make_unique<scriptworld::ScriptTestWorld>();
    AxScriptsManager::Instance();
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the module left on the Lua stack.
    lua_settop(L, 0);
    items = std::make_unique<itemtest::ItemWorld>();
    bag = new GeBagInfoData();
    GetDataStorage()->Add(6, scriptworld::kSelf, bag);
    for (int32_t slot = 0; slot < GeBagInfoData::kSlotCount; ++slot) {
      ItemProWriter w;
      w.Guid(uint64_t(1000 + slot));
      // The first places are the worn ones and get equipment of another type. Carried places
      // rotate through types 501, 502 and 503, so about a third match the counted one: a carried
      // slot 31 gets type 501 + 1 = 502 and the goods value 1 + 1 = 2.
      if (slot < GeBagInfoData::kWornCount) w.TypeId(1001).Equip({});
      else w.TypeId(uint32_t(kCounted + slot % 3)).Goods({uint8_t(1 + slot % 5), 0});
      ZQItem* item = items->Manager().AddItem(w.Record(), 1);
      // The item has to know its place first, since the bag's SetItem is handed no slot number.
      item->SetSlot(slot);
      bag->SetItem(item);
    }
    // One rebuild after the last item is enough here, as nothing reads the bag while it is being
    // filled.
    bag->Rebuild();
  }
  // Runs before the members are destroyed, so the bag leaves storage while its items and the world
  // still exist. The key pair must match the one used in Add.
  ~BagWorld() { GetDataStorage()->GetCategory(6)->Remove(scriptworld::kSelf); }

  std::unique_ptr<scriptworld::ScriptTestWorld> world;
  std::unique_ptr<itemtest::ItemWorld> items;
  GeBagInfoData* bag = nullptr;
};

void BM_AxGetItemCountByTypeId_Lua(benchmark::State& state) {
  BagWorld bag;
  lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
  // Looping inside the chunk spreads the cost of entering Lua over 100 calls, so the result
  // reflects the exported function's own call cost.
  const std::string code =
      "local G = GameScript; local n = 0; for i = 1, 100 do n = n + G.AxGetItemCountByTypeId(" +
      std::to_string(kCounted) + ") end; return n";
  if (luaL_loadstring(L, code.c_str()) != 0) {
    // The load error is on top of the stack and must be read before it is popped.
    state.SkipWithError(lua_tostring(L, -1));
    lua_pop(L, 1);
    return;
  }
  // Moves the compiled chunk from the stack into the registry, which keeps compiling out of the
  // timed loop.
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    // Removes the single result, so the stack stays level over the iterations.
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * 100);
  // Releases the registry entry, so the chunk can be collected.
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

void BM_AxGetItemCountByTypeId_Native(benchmark::State& state) {
  BagWorld bag;
  for (auto _ : state) {
    int32_t n = 0;
    // The same 100 calls per iteration as in the Lua chunk, with the sum used below so that they
    // are not optimised away.
    for (int i = 0; i < 100; ++i) n += AxGetItemCountByTypeId(kCounted);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}

BENCHMARK(BM_AxGetItemCountByTypeId_Lua);
BENCHMARK(BM_AxGetItemCountByTypeId_Native);

}  // namespace item_count_bench
