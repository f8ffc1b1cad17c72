// "GBK2UTF8" of 1 MB of GBK text called from Lua through its "GameScript" wrapper, against glibc
// iconv converting the same bytes from CP936 to UTF-8 alone (aim: iconv's time at least 0.8 of
// the wrapper's); read the ratio of BM_GBK2UTF8_Iconv to BM_GBK2UTF8_Lua (both per megabyte).
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "lauxlib.h"
#include "lualib.h"

namespace text_conversion_bench {

// About 1 MB: a line of Chinese text (two bytes a character) and ASCII, repeated.
const std::string& Text() {
  static const std::string text = [] {
    const std::string line = "\xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7 ferry 12 \xB6\xC9\xBF\xDA\xB5\xC4\xB4\xAC\xB7\xF2\r\n";
    std::string t;
    while (t.size() + line.size() <= (1u << 20)) t += line;
    return t;
  }();
  return text;
}

void BM_GBK2UTF8_Lua(benchmark::State& state) {
  AxScriptsManager::Instance();
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  luaopen_GameScript(L);
  if (luaL_loadstring(L, "local text = ... return #GameScript.GBK2UTF8(text)") != 0) {
    std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    std::abort();
  }
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushlstring(L, Text().data(), Text().size());
  const int text = luaL_ref(L, LUA_REGISTRYINDEX);
  double bytes = 0;
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    lua_rawgeti(L, LUA_REGISTRYINDEX, text);
    lua_call(L, 1, 1);
    bytes += lua_tonumber(L, -1);
    lua_pop(L, 1);
  }
  if (bytes == 0) std::abort();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  luaL_unref(L, LUA_REGISTRYINDEX, text);
  lua_close(L);
}

void BM_GBK2UTF8_Iconv(benchmark::State& state) {
  iconv_t cd = iconv_open("UTF-8", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  std::string out(Text().size() * 3 / 2 + 16, '\0');
  size_t bytes = 0;
  for (auto _ : state) {
    char* in = const_cast<char*>(Text().data());
    size_t inLeft = Text().size();
    char* to = out.data();
    size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1)) std::abort();
    // The caller keeps its copy, as Lua does.
    const std::string converted(out.data(), out.size() - outLeft);
    bytes += converted.size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
  iconv_close(cd);
}

BENCHMARK(BM_GBK2UTF8_Lua);
BENCHMARK(BM_GBK2UTF8_Iconv);

}  // namespace text_conversion_bench
