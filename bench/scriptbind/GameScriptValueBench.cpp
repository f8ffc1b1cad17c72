// The "GameScript" value classes against bare lua_CFunctions doing the same work, driven by the
// same Lua loop; read the ratio of each *_Bound to its *_Bare. "AxGetMoneyString(int,AxIdType,bool)"
// through its six-way dispatcher against one plain wrapper of the same native: aim
// BM_MoneyString_Dispatch ≤ 2 × BM_MoneyString_Plain. "IsItemEquip(client_id_type)" against a bare
// function doing the same checks around the same native: aim BM_IsItemEquip_Bound ≤ 1.3 × _Bare.
// "AxGetUnitHp(AxIdType)" against a bare function converting the id and calling the native: aim
// BM_GetUnitHp_Bound ≤ 1.3 × _Bare.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportItem.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lauxlib.h"
#include "lualib.h"

namespace game_value_bench {

GeMatrix3 PlainMul(const GeMatrix3* m, float f) { return *m * f; }
const char* PlainMoney(int kind, AxIdType amount, bool styled) { return AxGetMoneyString(kind, amount, styled); }

// One non-overloaded two-argument wrapper doing what the matrix's "__mul" does for a number.
ScriptBindModuleDecl& PlainDecl() {
  // Built on the first call and never deleted, so every state opened later shares the one
  // declaration.
  static ScriptBindModuleDecl* decl = [] {
    auto* m = new ScriptBindModuleDecl("PlainValues");
    m->Function<&PlainMul>("PlainMul(GeMatrix3 const *,float)");
    m->Function<&PlainMoney>("PlainMoney(int,AxIdType,bool)");
    return m;
  }();
  return *decl;
}

// The userdata block holds just a pointer to a point on the heap. Nothing checks the type here, so
// the argument at i must be a value made by PushBarePoint.
GePoint* BarePoint(lua_State* L, int i) { return *static_cast<GePoint**>(lua_touserdata(L, i)); }
int BareGetX(lua_State* L) {
  lua_pushnumber(L, BarePoint(L, 1)->x);
  return 1;
}
// Lua frees the userdata block itself; the point it refers to was made with new and has to be
// deleted here.
int BareGc(lua_State* L) {
  delete BarePoint(L, 1);
  return 0;
}
// Leaves the new userdata on top of the stack, which lets BareMake and BareAdd simply return 1.
// The registry entry "BareGePoint" must exist by then: lua_setmetatable with nil would attach
// nothing, and the point would never be deleted.
void PushBarePoint(lua_State* L, const GePoint& p) {
  auto** ud = static_cast<GePoint**>(lua_newuserdata(L, sizeof(GePoint*)));
  *ud = new GePoint(p);
  lua_getfield(L, LUA_REGISTRYINDEX, "BareGePoint");
  lua_setmetatable(L, -2);
}
int BareMake(lua_State* L) {
  PushBarePoint(L, GePoint{float(lua_tonumber(L, 1)), float(lua_tonumber(L, 2))});
  return 1;
}
// Neither operand is changed; the sum is a new point owned by its own userdata, so (3, 4) and (1,
// 2) give a fresh (4, 6) and one more object for the collector.
int BareAdd(lua_State* L) {
  const GePoint* a = BarePoint(L, 1);
  const GePoint* b = BarePoint(L, 2);
  PushBarePoint(L, GePoint{a->x + b->x, a->y + b->y});
  return 1;
}
int BareUtoInt(lua_State* L) {
  // The step through int64_t keeps values above the 32-bit range defined before they wrap to 32
  // bits: 4294967295 becomes -1 and 3000000000 becomes -1294967296.
  lua_pushnumber(L, double(int32_t(uint32_t(int64_t(lua_tonumber(L, 1))))));
  return 1;
}

// The item question as a hand-written binding would ask it: count, kind and sign checked.
int BareIsItemEquip(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "Error in IsItemEquip expected 1..1 args, got %d", lua_gettop(L));
  if (!lua_isnumber(L, 1)) return luaL_error(L, "Error in IsItemEquip (arg 1), expected 'client_id_type'");
  const lua_Number id = lua_tonumber(L, 1);
  // The sign is tested on the Lua number before it is converted to an id, so -1 ends in an error
  // while 0 goes through.
  if (id < 0) return luaL_error(L, "number must not be negative");
  lua_pushboolean(L, IsItemEquip(client_id_type(id)) ? 1 : 0);
  return 1;
}

// The unit's hit points as a hand-written binding would read them: count, kind and conversion
// of the id checked, the native called with a copy.
int BareGetUnitHp(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "Error in AxGetUnitHp expected 1..1 args, got %d", lua_gettop(L));
  void* id = nullptr;
  // The order matters: the conversion is tried only on a userdata, 0 is its success result, and a
  // null pointer is refused as well, because the id is dereferenced in the call below.
  if (!lua_isuserdata(L, 1) || ScriptBindConvertPointer(L, 1, &id, *ScriptBindSlot<AxIdType>(), 0) != 0 || !id)
    return luaL_error(L, "Error in AxGetUnitHp (arg 1), expected 'AxIdType *'");
  lua_pushnumber(L, AxGetUnitHp(*static_cast<AxIdType*>(id)));
  return 1;
}

// A bare int vector with a push_back method, as a hand-written binding would make it.
std::vector<int>* BareVector(lua_State* L) { return *static_cast<std::vector<int>**>(lua_touserdata(L, 1)); }
// Same ownership as the bare point: the userdata holds a pointer, and BareVectorGc deletes the
// vector through the metatable stored as "BareIntVector".
int BareVectorNew(lua_State* L) {
  auto** ud = static_cast<std::vector<int>**>(lua_newuserdata(L, sizeof(std::vector<int>*)));
  *ud = new std::vector<int>();
  lua_getfield(L, LUA_REGISTRYINDEX, "BareIntVector");
  lua_setmetatable(L, -2);
  return 1;
}
// Called as w:push_back(i), so the vector is argument 1 and the value argument 2.
int BareVectorPush(lua_State* L) {
  BareVector(L)->push_back(int(lua_tonumber(L, 2)));
  return 0;
}
int BareVectorGc(lua_State* L) {
  delete BareVector(L);
  return 0;
}

// One Lua state holding the bound module, the plain wrappers and the bare functions side by side.
// Each benchmark makes its own, so garbage and globals of one run do not reach the next.
class ValueBenchState {
public:
  ValueBenchState() : L(luaL_newstate()) {
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
    ScriptBindOpenModule(L, PlainDecl());
    lua_register(L, "BareGetX", BareGetX);
    lua_register(L, "BareMake", BareMake);
    lua_register(L, "BareAdd", BareAdd);
    lua_register(L, "BareUtoInt", BareUtoInt);
    lua_register(L, "BareIsItemEquip", BareIsItemEquip);
    lua_register(L, "BareGetUnitHp", BareGetUnitHp);
    lua_newtable(L);
    lua_pushcfunction(L, BareGc);
    lua_setfield(L, -2, "__gc");
    // Only "__gc" is needed here, since the loops pass bare points to global functions and never
    // index them.
    lua_setfield(L, LUA_REGISTRYINDEX, "BareGePoint");
    lua_register(L, "BareVectorNew", BareVectorNew);
    lua_newtable(L);
    lua_pushcfunction(L, BareVectorGc);
    lua_setfield(L, -2, "__gc");
    lua_newtable(L);
    lua_pushcfunction(L, BareVectorPush);
    lua_setfield(L, -2, "push_back");
    // Stores the method table just filled as "__index" of the metatable below it, which is how
    // w:push_back finds BareVectorPush.
    lua_setfield(L, -2, "__index");
    lua_setfield(L, LUA_REGISTRYINDEX, "BareIntVector");
    // Has to come last: BareMake needs its metatable in the registry, and the constructors need
    // the opened module. The objects stay in globals, so the collector keeps them for the life of
    // the state.
    Run("p = GameScript.GePoint(3, 4) q = GameScript.GePoint(1, 2) bp = BareMake(3, 4) bq = BareMake(1, 2) "
        "m = GameScript.GeMatrix3() v = GameScript.IntVector(100, 1) t = {} for k = 1, 100 do t[k] = 1 end");
  }
  // Closing the state runs the "__gc" of every userdata still alive, which deletes the remaining
  // bare points and vectors.
  ~ValueBenchState() { lua_close(L); }
  // For setup code outside the timing. An error is printed and its message popped, and the
  // benchmark goes on.
  void Run(const char* code) {
    if (luaL_dostring(L, code) != 0) {
      std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
  // Runs the body 1000 times per iteration, after the prologue.
  void Loop(benchmark::State& state, const std::string& body, const std::string& prologue = std::string()) {
    // The right-hand names are still the globals, as a local comes into scope only after its
    // statement. The body then reads locals instead of looking the objects up on each turn. The
    // prologue is part of the chunk, so it runs once per pass and its cost is spread over 1000
    // turns.
    const std::string code = "local p, q, bp, bq, m, v, t, G, P = p, q, bp, bq, m, v, t, GameScript, PlainValues; " +
                             prologue + " for i = 1, 1000 do " + body + " end";
    luaL_loadstring(L, code.c_str());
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

void BM_GePointX_Bound(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = p.x"); }
void BM_GePointX_Bare(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = BareGetX(bp)"); }
// New points each pass: the collector runs as garbage accumulates.
void BM_GePointAdd_Bound(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = p + q"); }
void BM_GePointAdd_Bare(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = BareAdd(bp, bq)"); }
void BM_AxUtoInt_Bound(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = G.AxUtoInt(i)"); }
// The table BareG gives the bare call a field lookup like the one in G.AxUtoInt. It must be made
// by Run before Loop starts, since the loop reads it as a global.
void BM_AxUtoInt_Bare(benchmark::State& s) { ValueBenchState b; b.Run("BareG = { AxUtoInt = BareUtoInt }"); b.Loop(s, "local r = BareG.AxUtoInt(i)"); }
void BM_GeMatrix3MulNumber_Dispatch(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = m * 2"); }
void BM_GeMatrix3MulNumber_Plain(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = P.PlainMul(m, 2)"); }

void BM_MoneyString_Dispatch(benchmark::State& s) {
  ValueBenchState b;
  // The id is built in the prologue, once per 1000 calls, so the figure is almost entirely the
  // call and its overload choice.
  b.Loop(s, "local r = G.AxGetMoneyString(2, a, true)", "local a = G.AxIdType(0, 1234567)");
}
void BM_MoneyString_Plain(benchmark::State& s) {
  ValueBenchState b;
  b.Loop(s, "local r = P.PlainMoney(2, a, true)", "local a = G.AxIdType(0, 1234567)");
}

void BM_IsItemEquip_Bound(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = G.IsItemEquip(i)"); }
void BM_IsItemEquip_Bare(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = BareIsItemEquip(i)"); }
void BM_GetUnitHp_Bound(benchmark::State& s) {
  ValueBenchState b;
  // The same id is passed on every turn, so both versions convert and look up the same unit.
  b.Loop(s, "local r = G.AxGetUnitHp(a)", "local a = G.AxIdType(131072, 1911)");
}
void BM_GetUnitHp_Bare(benchmark::State& s) {
  ValueBenchState b;
  b.Loop(s, "local r = BareGetUnitHp(a)", "local a = G.AxIdType(131072, 1911)");
}

// The vector is indexed from 0 and the Lua table from 1: at i = 100 this reads v[0] and the table
// loop reads t[1], so both stay within their 100 elements.
void BM_IntVectorIndex_Bound(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = v[i % 100]"); }
void BM_IntVectorIndex_LuaTable(benchmark::State& s) { ValueBenchState b; b.Loop(s, "local r = t[i % 100 + 1]"); }
// The prologue makes a new vector each pass, so it grows from empty to 1000 elements every time
// and the reallocations are part of the figure, here and in the bare version.
void BM_IntVectorPushBack_Bound(benchmark::State& s) {
  ValueBenchState b;
  b.Loop(s, "w:push_back(i)", "local w = G.IntVector()");
}
void BM_IntVectorPushBack_Bare(benchmark::State& s) {
  ValueBenchState b;
  b.Loop(s, "w:push_back(i)", "local w = BareVectorNew()");
}

BENCHMARK(BM_GePointX_Bound);
BENCHMARK(BM_GePointX_Bare);
BENCHMARK(BM_GePointAdd_Bound);
BENCHMARK(BM_GePointAdd_Bare);
BENCHMARK(BM_AxUtoInt_Bound);
BENCHMARK(BM_AxUtoInt_Bare);
BENCHMARK(BM_GeMatrix3MulNumber_Dispatch);
BENCHMARK(BM_GeMatrix3MulNumber_Plain);
BENCHMARK(BM_MoneyString_Dispatch);
BENCHMARK(BM_MoneyString_Plain);
BENCHMARK(BM_IsItemEquip_Bound);
BENCHMARK(BM_IsItemEquip_Bare);
BENCHMARK(BM_GetUnitHp_Bound);
BENCHMARK(BM_GetUnitHp_Bare);
BENCHMARK(BM_IntVectorIndex_Bound);
BENCHMARK(BM_IntVectorIndex_LuaTable);
BENCHMARK(BM_IntVectorPushBack_Bound);
BENCHMARK(BM_IntVectorPushBack_Bare);

}  // namespace game_value_bench
