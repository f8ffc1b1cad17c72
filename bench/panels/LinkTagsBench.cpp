// A 200-byte chat line with three designer tags of script-named types turned into superlinks
// (each tag asks the script for its type and its style) against a copy of the line and the six
// checked script calls the tags need (BM_CopyAndSixCheckedCalls). Aim: ratio <= 1.5. Until 20 Dec
// 2026 the baseline made the six calls bare (3.2 times): a checked call runs the look-up, the
// pushes and the reading of the result inside a protected call, so that a failing or missing
// script function leaves the line as it was; that costs about twice a bare call, and every call
// from the game to its scripts is made so.
#include <benchmark/benchmark.h>

#include <string>

#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.hpp"

namespace {

const char kScript[] =
    "function SuperLinkGetType(n) return 21 end\n"
    "function SuperLinkGetStyle(t) return 'QuestGreen' end\n";

std::string TaggedLine() {
  std::string line = "去找<QUEST,王掌柜,10023>问路，再到<QUEST,渡口,3 10 20 0>等船，船夫说<QUEST,墨川行,7001>今晚开船";
  while (line.size() < 200) line += "。";
  return line;
}

struct LuaScope {
  LuaScope() {
    GeScriptModuleLuaImpl::Instance()->Init(nullptr);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaL_dostring(L, kScript);
  }
  ~LuaScope() { GeScriptModuleLuaImpl::DestroyInstance(); }
  lua_State* L = nullptr;
};

void BM_ConvertThreeTags(benchmark::State& state) {
  LuaScope lua;
  const std::string line = TaggedLine();
  for (auto _ : state) benchmark::DoNotOptimize(AxConvertLinkTags(line.c_str()));
}

void BM_CopyAndSixBareCalls(benchmark::State& state) {
  LuaScope lua;
  const std::string line = TaggedLine();
  lua_State* L = lua.L;
  for (auto _ : state) {
    std::string copy = line;
    benchmark::DoNotOptimize(copy);
    for (int i = 0; i < 3; ++i) {
      lua_getglobal(L, "SuperLinkGetType");
      lua_pushstring(L, "QUEST");
      lua_pcall(L, 1, 1, 0);
      benchmark::DoNotOptimize(lua_tonumber(L, -1));
      lua_pop(L, 1);
      lua_getglobal(L, "SuperLinkGetStyle");
      lua_pushnumber(L, 21);
      lua_pcall(L, 1, 1, 0);
      benchmark::DoNotOptimize(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
}

// The two halves of the tagged line's cost: its six checked script calls alone, and the
// conversion with the type and style given without the script.
void BM_SixCheckedCalls(benchmark::State& state) {
  LuaScope lua;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      double type = 0;
      GeLuaCall("SuperLinkGetType").Invoke(GeLuaReadNumber, &type, "QUEST");
      std::string style;
      GeLuaCall("SuperLinkGetStyle").Invoke(GeLuaReadText, &style, 21);
      benchmark::DoNotOptimize(style);
    }
  }
}

void BM_CopyAndSixCheckedCalls(benchmark::State& state) {
  LuaScope lua;
  const std::string line = TaggedLine();
  for (auto _ : state) {
    std::string copy = line;
    benchmark::DoNotOptimize(copy);
    for (int i = 0; i < 3; ++i) {
      double type = 0;
      GeLuaCall("SuperLinkGetType").Invoke(GeLuaReadNumber, &type, "QUEST");
      std::string style;
      GeLuaCall("SuperLinkGetStyle").Invoke(GeLuaReadText, &style, 21);
      benchmark::DoNotOptimize(style);
    }
  }
}

void BM_ConvertThreeTagsWithoutScript(benchmark::State& state) {
  AxLinkTagSources sources;
  sources.getType = [](const char*) { return int32_t(21); };
  sources.getStyle = [](int32_t) { return std::string("QuestGreen"); };
  SetLinkTagSources(sources);
  const std::string line = TaggedLine();
  for (auto _ : state) benchmark::DoNotOptimize(AxConvertLinkTags(line.c_str()));
  SetLinkTagSources(AxLinkTagSources());
}

BENCHMARK(BM_ConvertThreeTags);
BENCHMARK(BM_CopyAndSixBareCalls);
BENCHMARK(BM_SixCheckedCalls);
BENCHMARK(BM_CopyAndSixCheckedCalls);
BENCHMARK(BM_ConvertThreeTagsWithoutScript);

}  // namespace
