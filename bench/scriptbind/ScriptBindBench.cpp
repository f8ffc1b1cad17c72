// Bound wrappers against bare lua_CFunctions doing the same work, driven by the same Lua loop;
// read the ratios of each *_Bound to its *_Bare.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lauxlib.h"
#include "lualib.h"

namespace {

// Each benchmark builds its own BenchState, a Lua state holding both the bound module `Bench` from
// BenchDecl and the Bare* functions as globals. Loop wraps a one-line body in a Lua loop of 1000
// turns and runs that chunk once a pass, so the two sides of a pair differ in the call they make.
// BenchPoint is the object both sides create, read and measure.
struct BenchPoint {
  BenchPoint() = default;
  BenchPoint(float px, float py) : x(px), y(py) {}
  float x = 0;
  float y = 0;
};

double Add(double a, double b) { return a + b; }
float Length(const BenchPoint* p) { return std::sqrt(p->x * p->x + p->y * p->y); }
BenchPoint Make(float x, float y) { return BenchPoint(x, y); }
double PickIntInt(int a, int b) { return a + b; }
double PickIntText(int a, const char*) { return a; }

ScriptBindModuleDecl& BenchDecl() {
  // Built on the first call and kept for the whole run, so all BenchStates open the same
  // declaration.
  static ScriptBindModuleDecl* decl = [] {
    auto* m = new ScriptBindModuleDecl("Bench");
    m->Class<BenchPoint>("BenchPoint", "_p_BenchPoint", "BenchPoint *")
        .Constructor<float, float>("BenchPoint(float,float)")
        .Attr<&BenchPoint::x>("x", "float")
        .Attr<&BenchPoint::y>("y", "float")
        .Method<&Length>("Length", "Length(BenchPoint const *)");
    m->Function<&Add>("Add(double,double)");
    m->Function<&Make>("Make(float,float)");
    m->Function<&PickIntInt>("Plain(int,int)");
    // Both overloads take two arguments, so the count alone cannot choose between them; the second
    // argument's type has to.
    m->Overloads("Pick", {ScriptBindFn<&PickIntText>("Pick(int,char const *)"), ScriptBindFn<&PickIntInt>("Pick(int,int)")});
    return m;
  }();
  return *decl;
}

// Bare forms: a userdata holding a pointer, a metatable with __gc.
int BareAdd(lua_State* L) {
  // lua_tonumber turns a non-number into 0 without an error, so the bare side spends nothing on
  // argument checks.
  lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
  return 1;
}
// The userdata holds a pointer, not the point, hence the double indirection. Argument i must come
// from BareMake, as its type is not checked.
BenchPoint* BarePoint(lua_State* L, int i) { return *static_cast<BenchPoint**>(lua_touserdata(L, i)); }
int BareGetX(lua_State* L) {
  lua_pushnumber(L, BarePoint(L, 1)->x);
  return 1;
}
int BareLength(lua_State* L) {
  lua_pushnumber(L, Length(BarePoint(L, 1)));
  return 1;
}
// Frees the point that BareMake allocated; Lua frees the userdata holding the pointer.
int BareGc(lua_State* L) {
  delete BarePoint(L, 1);
  return 0;
}
int BareMake(lua_State* L) {
  auto** ud = static_cast<BenchPoint**>(lua_newuserdata(L, sizeof(BenchPoint*)));
  *ud = new BenchPoint(static_cast<float>(lua_tonumber(L, 1)), static_cast<float>(lua_tonumber(L, 2)));
  // The metatable is looked up by name on every call, and setting it pops it, leaving the userdata
  // on top as the result.
  lua_getfield(L, LUA_REGISTRYINDEX, "BarePoint");
  lua_setmetatable(L, -2);
  return 1;
}

class BenchState {
public:
  BenchState() : L(luaL_newstate()) {
    luaL_openlibs(L);
    ScriptBindOpenModule(L, BenchDecl());
    lua_register(L, "BareAdd", BareAdd);
    lua_register(L, "BareGetX", BareGetX);
    lua_register(L, "BareLength", BareLength);
    lua_register(L, "BareMake", BareMake);
    lua_newtable(L);
    lua_pushcfunction(L, BareGc);
    lua_setfield(L, -2, "__gc");
    lua_setfield(L, LUA_REGISTRYINDEX, "BarePoint");
    // Must come after the metatable is stored: before that, BareMake would find nil and its point
    // would have no __gc. Both points are (3, 4), so both Length loops compute sqrt(9 + 16) = 5.
    Run("p = Bench.BenchPoint(3, 4); bp = BareMake(3, 4)");
  }
  ~BenchState() { lua_close(L); }
  // For setup chunks that return nothing, since results would stay on the stack. An error is
  // printed and the benchmark goes on.
  void Run(const char* code) {
    if (luaL_dostring(L, code) != 0) {
      fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
  void Loop(benchmark::State& state, const std::string& body) {
    // The locals spare the loop a global lookup of p, bp and Bench on each turn.
    const std::string code = "local p, bp, B = p, bp, Bench; for i = 1, 1000 do " + body + " end";
    luaL_loadstring(L, code.c_str());
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      // The call is unprotected, so an error in the body ends the program through Lua's panic
      // function.
      lua_call(L, 0, 0);
    }
    // The 1000 must match the loop count in the chunk: 200 passes report 200000 items.
    state.SetItemsProcessed(state.iterations() * 1000);
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
  }
  lua_State* L;
};

void BM_Numeric_Bound(benchmark::State& s) { BenchState b; b.Loop(s, "local r = B.Add(i, 2)"); }
void BM_Numeric_Bare(benchmark::State& s) { BenchState b; b.Run("BareB = { Add = BareAdd }"); b.Loop(s, "local r = BareB.Add(i, 2)"); }
void BM_Attribute_Bound(benchmark::State& s) { BenchState b; b.Loop(s, "local r = p.x"); }
void BM_Attribute_Bare(benchmark::State& s) { BenchState b; b.Loop(s, "local r = BareGetX(bp)"); }
void BM_Method_Bound(benchmark::State& s) { BenchState b; b.Loop(s, "local r = p:Length()"); }
void BM_Method_Bare(benchmark::State& s) { BenchState b; b.Loop(s, "local r = BareLength(bp)"); }
void BM_OwnedResult_Bound(benchmark::State& s) { BenchState b; b.Loop(s, "local r = B.Make(i, 2)"); }
void BM_OwnedResult_Bare(benchmark::State& s) { BenchState b; b.Loop(s, "local r = BareMake(i, 2)"); }
// This pair has no bare side: Plain binds PickIntInt alone and gets the same arguments, so the gap
// between the two is the cost of overloading.
void BM_Overload_Dispatch(benchmark::State& s) { BenchState b; b.Loop(s, "local r = B.Pick(i, 2)"); }
void BM_Overload_Plain(benchmark::State& s) { BenchState b; b.Loop(s, "local r = B.Plain(i, 2)"); }

BENCHMARK(BM_Numeric_Bound);
BENCHMARK(BM_Numeric_Bare);
BENCHMARK(BM_Attribute_Bound);
BENCHMARK(BM_Attribute_Bare);
BENCHMARK(BM_Method_Bound);
BENCHMARK(BM_Method_Bare);
BENCHMARK(BM_OwnedResult_Bound);
BENCHMARK(BM_OwnedResult_Bare);
BENCHMARK(BM_Overload_Dispatch);
BENCHMARK(BM_Overload_Plain);

}  // namespace
