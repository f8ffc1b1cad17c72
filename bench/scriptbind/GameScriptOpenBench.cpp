// Opening "GameScript" on a fresh state against filling a plain table with as many fields (the
// same names, a closure for each function and constructor, a number for each constant): read the
// ratio of BM_OpenGameScript to BM_OpenGameScript_PlainTable. BM_OpenGameScript_PlainClasses adds
// what opening also builds, one plain metatable a class with its methods and accessors as
// closures under their names (the fair baseline). The states are made and closed outside the
// timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lauxlib.h"
#include "lua.h"

namespace {

struct Field {
  std::string name;
  bool function;
  double number;
};

int Nothing(lua_State*) { return 0; }

// The fields of the module table as one opening leaves them.
const std::vector<Field>& ModuleFields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> out;
    lua_State* L = luaL_newstate();
    luaopen_GameScript(L);
    lua_getglobal(L, "GameScript");
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      if (lua_type(L, -2) == LUA_TSTRING)
        out.push_back({lua_tostring(L, -2), lua_isfunction(L, -1) != 0, lua_tonumber(L, -1)});
      lua_pop(L, 1);
    }
    lua_close(L);
    return out;
  }();
  return fields;
}

char g_upvalue;
void PushClosure(lua_State* L) {
  lua_pushlightuserdata(L, &g_upvalue);
  lua_pushcclosure(L, &Nothing, 1);
}
// The plain form of the module table, stored as the global "GameScript".
void FillPlainTable(lua_State* L, const std::vector<Field>& fields) {
  lua_createtable(L, 0, static_cast<int>(fields.size()));
  for (const Field& f : fields) {
    if (f.function) PushClosure(L);
    else lua_pushnumber(L, f.number);
    lua_setfield(L, -2, f.name.c_str());
  }
  lua_setglobal(L, "GameScript");
}

void BM_OpenGameScript(benchmark::State& state) {
  ModuleFields();  // the first opening links the module's types once per process
  for (auto _ : state) {
    state.PauseTiming();
    lua_State* L = luaL_newstate();
    state.ResumeTiming();
    luaopen_GameScript(L);
    state.PauseTiming();
    lua_close(L);
    state.ResumeTiming();
  }
  state.counters["fields"] = static_cast<double>(ModuleFields().size());
}
BENCHMARK(BM_OpenGameScript)->Unit(benchmark::kMicrosecond);

void BM_OpenGameScript_PlainTable(benchmark::State& state) {
  const std::vector<Field>& fields = ModuleFields();
  for (auto _ : state) {
    state.PauseTiming();
    lua_State* L = luaL_newstate();
    state.ResumeTiming();
    FillPlainTable(L, fields);
    state.PauseTiming();
    lua_close(L);
    state.ResumeTiming();
  }
  state.counters["fields"] = static_cast<double>(fields.size());
}
BENCHMARK(BM_OpenGameScript_PlainTable)->Unit(benchmark::kMicrosecond);

// The classes' members by name: methods, then attribute names (a getter and a setter each).
struct ClassFields {
  std::string name;
  std::vector<std::string> methods, attributes;
};
const std::vector<ClassFields>& Classes() {
  static const std::vector<ClassFields> classes = [] {
    ModuleFields();
    std::vector<ClassFields> out;
    for (const auto& c : GameScriptModuleDecl().Classes()) {
      ClassFields f{c.luaName, {}, {}};
      for (const auto& m : c.methods) f.methods.push_back(m.first);
      for (const auto& a : c.attributes) f.attributes.push_back(a.name);
      out.push_back(std::move(f));
    }
    return out;
  }();
  return classes;
}

void BM_OpenGameScript_PlainClasses(benchmark::State& state) {
  const std::vector<Field>& fields = ModuleFields();
  const std::vector<ClassFields>& classes = Classes();
  for (auto _ : state) {
    state.PauseTiming();
    lua_State* L = luaL_newstate();
    state.ResumeTiming();
    FillPlainTable(L, fields);
    lua_newtable(L);
    for (const ClassFields& c : classes) {
      lua_createtable(L, 0, 6);
      lua_createtable(L, 0, static_cast<int>(c.methods.size()));
      for (const std::string& m : c.methods) {
        PushClosure(L);
        lua_setfield(L, -2, m.c_str());
      }
      lua_setfield(L, -2, ".fn");
      for (const char* table : {".get", ".set"}) {
        lua_createtable(L, 0, static_cast<int>(c.attributes.size()));
        for (const std::string& a : c.attributes) {
          PushClosure(L);
          lua_setfield(L, -2, a.c_str());
        }
        lua_setfield(L, -2, table);
      }
      for (const char* handler : {"__index", "__newindex", "__gc"}) {
        PushClosure(L);
        lua_setfield(L, -2, handler);
      }
      lua_setfield(L, -2, c.name.c_str());
    }
    lua_setfield(L, LUA_REGISTRYINDEX, "SWIG");
    state.PauseTiming();
    lua_close(L);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenGameScript_PlainClasses)->Unit(benchmark::kMicrosecond);

}  // namespace
