// "GameScript" opened beside the probe module: tables, linking and conformance of every binding.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindProbe.h"
#include "tests/support/ScriptBindSweep.h"

namespace {

int ModuleCount(lua_State* L) {
  ScriptBindModule* head = ScriptBindGetModuleList(L);
  int count = 0;
  for (ScriptBindModule* m = head; m && count < 16;) {
    ++count;
    m = m->next;
    if (m == head) break;
  }
  return count;
}

TEST(GameScriptModule, OpensBesideTheProbeModule) {
  LuaEvalState s;
  lua_State* L = s.L();
  EXPECT_EQ(luaopen_GameScript(L), 1);
  EXPECT_EQ(lua_gettop(L), 0);
  probe::Open(L);
  EXPECT_EQ(ModuleCount(L), 2);
  EXPECT_EQ(s.Eval("return type(GameScript)"), "ok:table");
  EXPECT_EQ(s.Eval("return type(swig_type) .. type(swig_equals)"), "ok:functionfunction");
  EXPECT_EQ(s.Eval("return swig_type(Probe.ProbeDerived(1, 2))"), "ok:probe::Derived *");
  EXPECT_EQ(s.Eval("GameScript.Added = 3; return GameScript.Added"), "ok:3");
  EXPECT_EQ(s.Eval("return GameScript.NoSuchName"), "ok:nil");
  // A second opening keeps one module in the list and a working table.
  EXPECT_EQ(luaopen_GameScript(L), 1);
  EXPECT_EQ(ModuleCount(L), 2);
  EXPECT_EQ(s.Eval("return type(GameScript)"), "ok:table");
}

TEST(GameScriptModule, TypesSortedAndNamesRegisteredOnce) {
  LuaEvalState s;
  luaopen_GameScript(s.L());  // links the module's types
  ScriptBindModuleDecl& decl = GameScriptModuleDecl();
  ScriptBindModule* m = decl.Module();
  ASSERT_GT(m->size, 0u);
  for (const std::string& p : decl.Problems()) ADD_FAILURE() << p;
  for (uint32_t i = 1; i < m->size; ++i) EXPECT_LT(std::strcmp(m->types[i - 1]->name, m->types[i]->name), 0);
}

TEST(GameScriptModule, EveryBindingConformsToItsDeclaration) {
  LuaEvalState s;
  luaopen_GameScript(s.L());
  probe::Open(s.L());
  for (const std::string& f : sweep::Check(s.L(), GameScriptModuleDecl())) ADD_FAILURE() << f;
}

// Parameters declared as 32-bit (or narrower) unsigned types refuse negative numbers, so their
// native type must be no 64-bit one ("unsigned long" is 32 bits in the client's interface).
TEST(GameScriptModule, NarrowUnsignedParametersCheckTheirSign) {
  static const std::set<std::string> kNarrow = {"unsigned int",   "unsigned int const", "unsigned int const &",
                                                "DWORD",          "UINT",               "client_id_type",
                                                "unsigned long",  "GeUInt32",           "unsigned char",
                                                "unsigned short", "WORD",               "BYTE"};
  for (const ScriptBindEntry& e : GameScriptModuleDecl().Entries()) {
    for (size_t i = 0; i < e.paramTexts.size() && i < static_cast<size_t>(e.arity); ++i) {
      if (kNarrow.count(e.paramTexts[i])) {
        EXPECT_EQ(e.params[i].kind, ScriptBindKind::Unsigned) << e.proto << " parameter " << i + 1;
      }
    }
  }
}

}  // namespace
