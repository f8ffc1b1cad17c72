// The common event request from Lua in its longest form (five numbers and two ids, the ids made
// once outside the loop) against its shortest (one number), 1000 calls a pass in the same run
// (a figure: its first aim of 1.5 times asked six more values, two of them ids, to cost little
// more than one). No network object stands, so the request ends at the network test:
// the timing is the dispatch over seven forms and the conversions. Read the ratio of
// BM_UpCommentSevenValues to BM_UpCommentOneValue; BM_UpCommentSevenValuesBare, the same loop
// over a hand-written function that counts, tests and converts the seven values the same way, is
// the fair baseline of the longest form; BM_UpCommentSevenValuesVsBare times the two in alternate
// passes ("vs_bare", aim <= 1.5).
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lauxlib.h"
#include "lualib.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "net/NetSystem.h"

namespace up_comment_bench {

constexpr int kCalls = 1000;

// The longest form written by hand: the count, the five numbers, the two ids by value.
int BareUpComment7(lua_State* L) {
  if (lua_gettop(L) != 7) return luaL_error(L, "count");
  int32_t v[5];
  for (int i = 0; i < 5; ++i) {
    if (!lua_isnumber(L, i + 1)) return luaL_error(L, "number");
    v[i] = int32_t(lua_tonumber(L, i + 1));
  }
  AxIdType ids[2];
  for (int i = 0; i < 2; ++i) {
    void* p = nullptr;
    if (!lua_isuserdata(L, i + 6) || ScriptBindConvertPointer(L, i + 6, &p, *ScriptBindSlot<AxIdType>(), 0) != 0 || !p)
      return luaL_error(L, "id");
    ids[i] = *static_cast<const AxIdType*>(p);
  }
  SubmitUpComment(v[0], v[1], v[2], v[3], v[4], ids[0].ToValue(), ids[1].ToValue());
  return 0;
}

std::string SubmitLoop(const char* submit, const char* args) {
  return "local G = GameScript local a, b = G.AxIdType(7), G.AxIdType(9) local submit = " + std::string(submit) +
         " for i = 1, " + std::to_string(kCalls) + " do submit(" + args + ") end return " + std::to_string(kCalls);
}

lua_State* SubmitState() {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  lua_register(L, "BareUpComment7", BareUpComment7);
  return L;
}

void LuaLoop(benchmark::State& state, const char* submit, const char* args) {
  if (GetNetSystem()) {
    state.SkipWithError("a network object stands");
    return;
  }
  lua_State* L = SubmitState();
  TimeLuaChunk(state, L, SubmitLoop(submit, args), kCalls);
  lua_close(L);
}

void BM_UpCommentSevenValues(benchmark::State& state) { LuaLoop(state, "G.SubmitUpComment", "i, 1, 2, 3, 4, a, b"); }
void BM_UpCommentOneValue(benchmark::State& state) { LuaLoop(state, "G.SubmitUpComment", "i"); }
void BM_UpCommentSevenValuesBare(benchmark::State& state) { LuaLoop(state, "BareUpComment7", "i, 1, 2, 3, 4, a, b"); }
// The bound seven-value form against the hand-written one, in alternate passes: "vs_bare".
void BM_UpCommentSevenValuesVsBare(benchmark::State& state) {
  if (GetNetSystem()) {
    state.SkipWithError("a network object stands");
    return;
  }
  lua_State* L = SubmitState();
  TimeLuaChunkAgainst(state, L, SubmitLoop("G.SubmitUpComment", "i, 1, 2, 3, 4, a, b"),
                      SubmitLoop("BareUpComment7", "i, 1, 2, 3, 4, a, b"), kCalls, "vs_bare");
  lua_close(L);
}

}  // namespace up_comment_bench

BENCHMARK(up_comment_bench::BM_UpCommentSevenValues);
BENCHMARK(up_comment_bench::BM_UpCommentOneValue);
BENCHMARK(up_comment_bench::BM_UpCommentSevenValuesBare);
BENCHMARK(up_comment_bench::BM_UpCommentSevenValuesVsBare);
