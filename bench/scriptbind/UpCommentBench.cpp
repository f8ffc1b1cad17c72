// The common event request from Lua in its longest form (five numbers and two ids, the ids made
// once outside the loop) against its shortest (one number), 1000 calls a pass in the same run
// (aim: at most 1.5 times). No network object stands, so the request ends at the network test:
// the timing is the dispatch over seven forms and the conversions. Read the ratio of
// BM_UpCommentSevenValues to BM_UpCommentOneValue.
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "bench/scriptbind/LuaChunkBench.h"
#include "lauxlib.h"
#include "lualib.h"
#include "net/NetSystem.h"

namespace up_comment_bench {

constexpr int kCalls = 1000;

void LuaLoop(benchmark::State& state, const char* args) {
  if (GetNetSystem()) {
    state.SkipWithError("a network object stands");
    return;
  }
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  const std::string code = "local G = GameScript local a, b = G.AxIdType(7), G.AxIdType(9) local submit = G.SubmitUpComment "
                           "for i = 1, " + std::to_string(kCalls) + " do submit(" + args + ") end return " +
                           std::to_string(kCalls);
  TimeLuaChunk(state, L, code, kCalls);
  lua_close(L);
}

void BM_UpCommentSevenValues(benchmark::State& state) { LuaLoop(state, "i, 1, 2, 3, 4, a, b"); }
void BM_UpCommentOneValue(benchmark::State& state) { LuaLoop(state, "i"); }

}  // namespace up_comment_bench

BENCHMARK(up_comment_bench::BM_UpCommentSevenValues);
BENCHMARK(up_comment_bench::BM_UpCommentOneValue);
