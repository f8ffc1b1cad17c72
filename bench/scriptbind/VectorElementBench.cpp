// Element reads of bound vectors against a bare lua_CFunction (the __index of a plain userdata)
// doing the same checks, both driven by the same Lua loop: one million "v[i]" reads of an
// IntVector ("vs_bare_cfunction", aim <= 3), and reads of the 200 records of a BidInstanceVector
// (each a new owned copy of a record with two texts) against pushing the same copies through the
// Lua API, a userdata each with a collector ("vs_bare_copies", aim <= 1.5); and reads of the row
// list "m_LineArray" of a 100-row list-view page (each a new owned copy of every row and cell)
// against the same copy pushed through the Lua API ("vs_bare_copy", aim <= 2).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "ui/hypertext/GuiLVData.h"
#include "lauxlib.h"
#include "lualib.h"

namespace vector_element_bench {

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A loop kept in the registry; LUA_NOREF when it does not load.
int CompileLoop(lua_State* L, const std::string& code) {
  if (luaL_loadstring(L, code.c_str()) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return LUA_NOREF;
  }
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Runs a loop; false when a read failed.
bool RunLoop(lua_State* L, int chunk) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
  if (lua_pcall(L, 0, 1, 0) != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_pop(L, 1);
    return false;
  }
  double sum = lua_tonumber(L, -1);
  benchmark::DoNotOptimize(sum);
  lua_pop(L, 1);
  return true;
}

// A Lua state with "GameScript" open and the two loops a benchmark times against each other.
class LoopPair {
public:
  LoopPair() : L(luaL_newstate()) {
    AxScriptsManager::Instance();
    luaL_openlibs(L);
    luaopen_GameScript(L);
  }
  ~LoopPair() { lua_close(L); }
  LoopPair(const LoopPair&) = delete;
  LoopPair& operator=(const LoopPair&) = delete;

  bool Ready() const { return bound_ != LUA_NOREF && bare_ != LUA_NOREF; }
  lua_State* L;
  int bound_ = LUA_NOREF;
  int bare_ = LUA_NOREF;
};

// The two loops timed against each other: the bound one first, then the bare one, each round.
void TimeAgainstBare(benchmark::State& state, LoopPair& b, double& bound, double& bare) {
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    const bool okBound = RunLoop(b.L, b.bound_);
    const double t1 = ThreadSeconds();
    const bool okBare = RunLoop(b.L, b.bare_);
    const double t2 = ThreadSeconds();
    if (!okBound || !okBare) {
      state.SkipWithError("a read failed");
      return;
    }
    bound += t1 - t0;
    bare += t2 - t1;
  }
}

// The bare read: the index tested and checked against the size, the element pushed.
int BareIndex(lua_State* L) {
  const auto* v = *static_cast<std::vector<int>**>(lua_touserdata(L, 1));
  if (!lua_isnumber(L, 2)) return luaL_error(L, "expected a number");
  const double d = lua_tonumber(L, 2);
  if (!(d >= 0)) return luaL_error(L, "number must not be negative");
  const auto i = static_cast<size_t>(d);
  if (i >= v->size()) return luaL_error(L, "in vector::__getitem__()");
  lua_pushnumber(L, (*v)[i]);
  return 1;
}

class VectorBenchState : public LoopPair {
public:
  VectorBenchState() : bare(1000, 3) {
    auto** ud = static_cast<std::vector<int>**>(lua_newuserdata(L, sizeof(std::vector<int>*)));
    *ud = &bare;
    lua_newtable(L);
    lua_pushcfunction(L, BareIndex);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bare");
    if (luaL_dostring(L, "bound = GameScript.IntVector(1000, 3)") != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    bound_ = Compile("bound");
    bare_ = Compile("bare");
  }
private:
  int Compile(const char* name) {
    return CompileLoop(L, std::string("local v, s = ") + name + ", 0 for i = 0, 999999 do s = s + v[i % 1000] end return s");
  }
  std::vector<int> bare;
};

void BM_IntVectorMillionReads(benchmark::State& state) {
  VectorBenchState b;
  if (!b.Ready()) {
    state.SkipWithError("the loops do not load");
    return;
  }
  double bound = 0.0, bare = 0.0;
  TimeAgainstBare(state, b, bound, bare);
  state.counters["vs_bare_cfunction"] = bare > 0.0 ? bound / bare : 0.0;
  state.counters["bound_ns_per_read"] = state.iterations() ? bound * 1e9 / (1e6 * double(state.iterations())) : 0.0;
  state.counters["bare_ns_per_read"] = state.iterations() ? bare * 1e9 / (1e6 * double(state.iterations())) : 0.0;
}
BENCHMARK(BM_IntVectorMillionReads)->Unit(benchmark::kMillisecond);

constexpr int kRecords = 200;
constexpr int kRounds = 2000;

int BareCollect(lua_State* L) {
  static_cast<AxBidInstance*>(lua_touserdata(L, 1))->~AxBidInstance();
  return 0;
}

// The bare read: the index tested and checked against the size, a copy of the record pushed in a
// userdata of its own whose metatable (the upvalue) destroys it.
int BareRecordIndex(lua_State* L) {
  const auto* v = *static_cast<std::vector<AxBidInstance>**>(lua_touserdata(L, 1));
  if (!lua_isnumber(L, 2)) return luaL_error(L, "expected a number");
  const double d = lua_tonumber(L, 2);
  if (!(d >= 0)) return luaL_error(L, "number must not be negative");
  const auto i = static_cast<size_t>(d);
  if (i >= v->size()) return luaL_error(L, "in vector::__getitem__()");
  new (lua_newuserdata(L, sizeof(AxBidInstance))) AxBidInstance((*v)[i]);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

class RecordBenchState : public LoopPair {
public:
  RecordBenchState() {
    AxBidInstance r;
    r.OwnerName = "seller of the sample's auction";
    r.CurrentBidderName = "bidder";
    r.BaseBid = 10;
    bare.assign(kRecords, r);
    auto** ud = static_cast<std::vector<AxBidInstance>**>(lua_newuserdata(L, sizeof(std::vector<AxBidInstance>*)));
    *ud = &bare;
    lua_newtable(L);
    lua_newtable(L);  // the copies' metatable
    lua_pushcfunction(L, BareCollect);
    lua_setfield(L, -2, "__gc");
    lua_pushcclosure(L, BareRecordIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bare");
    const std::string fill = "local r = GameScript.AxBidInstance() r.OwnerName = 'seller of the sample\\'s auction' "
                             "r.CurrentBidderName = 'bidder' r.BaseBid = 10 bound = GameScript.BidInstanceVector(" +
                             std::to_string(kRecords) + ", r)";
    if (luaL_dostring(L, fill.c_str()) != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    bound_ = Compile("bound");
    bare_ = Compile("bare");
  }
private:
  int Compile(const char* name) {
    return CompileLoop(L, std::string("local v, n = ") + name + ", 0 for r = 1, " + std::to_string(kRounds) +
                              " do for i = 0, " + std::to_string(kRecords - 1) +
                              " do if v[i] then n = n + 1 end end end return n");
  }
  std::vector<AxBidInstance> bare;
};

void BM_BidInstanceVectorReads(benchmark::State& state) {
  RecordBenchState b;
  if (!b.Ready()) {
    state.SkipWithError("the loops do not load");
    return;
  }
  double bound = 0.0, bare = 0.0;
  TimeAgainstBare(state, b, bound, bare);
  const double reads = double(kRounds) * kRecords * double(state.iterations());
  state.counters["vs_bare_copies"] = bare > 0.0 ? bound / bare : 0.0;
  state.counters["bound_ns_per_read"] = reads > 0 ? bound * 1e9 / reads : 0.0;
  state.counters["bare_ns_per_read"] = reads > 0 ? bare * 1e9 / reads : 0.0;
}
BENCHMARK(BM_BidInstanceVectorReads)->Unit(benchmark::kMillisecond);

using LineArray = GuiLVDataPage::GuiLVDataLines;
constexpr int kPageRows = 100;
constexpr int kPageReads = 200;

int BareLinesCollect(lua_State* L) {
  static_cast<LineArray*>(lua_touserdata(L, 1))->~LineArray();
  return 0;
}

// The bare read of "m_LineArray": the key tested, a copy of the page's rows pushed in a userdata
// of its own whose metatable (the upvalue) destroys it.
int BarePageIndex(lua_State* L) {
  const auto* page = *static_cast<GuiLVDataPage**>(lua_touserdata(L, 1));
  if (lua_type(L, 2) != LUA_TSTRING || std::string(lua_tostring(L, 2)) != "m_LineArray") return 0;
  new (lua_newuserdata(L, sizeof(LineArray))) LineArray(page->m_LineArray);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

// Rows of four cells, the second with two properties, as a shop list fills them.
class PageBenchState : public LoopPair {
public:
  PageBenchState() {
    for (int r = 0; r < kPageRows; ++r) {
      GuiLVDataLine row;
      row.Data = uint32_t(r);
      for (const char* text : {"icon", "goods of the sample", "12", "sold"}) row.AddCell(text);
      row.AddCellProp(1, "Style", "V5_Glob_TextLabel_Gray_Left");
      row.AddCellProp(1, "Visible", "true");
      bare.AddLine(row);
    }
    auto** ud = static_cast<GuiLVDataPage**>(lua_newuserdata(L, sizeof(GuiLVDataPage*)));
    *ud = &bare;
    lua_newtable(L);
    lua_newtable(L);  // the copies' metatable
    lua_pushcfunction(L, BareLinesCollect);
    lua_setfield(L, -2, "__gc");
    lua_pushcclosure(L, BarePageIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "bare");
    const std::string fill = "local G = GameScript bound = G.GuiLVDataPage() for r = 0, " + std::to_string(kPageRows - 1) +
                             " do local l = G.GuiLVDataLine() l.Data = r for _, t in ipairs({'icon', "
                             "'goods of the sample', '12', 'sold'}) do l:AddCell(t) end "
                             "l:AddCellProp(1, 'Style', 'V5_Glob_TextLabel_Gray_Left') l:AddCellProp(1, 'Visible', 'true') "
                             "bound:AddLine(l) end";
    if (luaL_dostring(L, fill.c_str()) != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    bound_ = Compile("bound");
    bare_ = Compile("bare");
  }
private:
  int Compile(const char* name) {
    return CompileLoop(L, std::string("local p, n = ") + name + ", 0 for i = 1, " + std::to_string(kPageReads) +
                              " do if p.m_LineArray then n = n + 1 end end return n");
  }
  GuiLVDataPage bare;
};

void BM_ListViewLineArrayReads(benchmark::State& state) {
  PageBenchState b;
  if (!b.Ready()) {
    state.SkipWithError("the loops do not load");
    return;
  }
  double bound = 0.0, bare = 0.0;
  TimeAgainstBare(state, b, bound, bare);
  const double reads = double(kPageReads) * double(state.iterations());
  state.counters["vs_bare_copy"] = bare > 0.0 ? bound / bare : 0.0;
  state.counters["bound_us_per_read"] = reads > 0 ? bound * 1e6 / reads : 0.0;
  state.counters["bare_us_per_read"] = reads > 0 ? bare * 1e6 / reads : 0.0;
}
BENCHMARK(BM_ListViewLineArrayReads)->Unit(benchmark::kMillisecond);

}  // namespace vector_element_bench
