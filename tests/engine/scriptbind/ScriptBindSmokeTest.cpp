/*
 * Opens the probe bindings and makes one Lua call, where '12' converts to 12 and -2.9 truncates to
 * -2, giving 10.
 */
#include <gtest/gtest.h>

#include "tests/support/LuaEval.h"
#include "tests/support/ScriptBindProbe.h"

TEST(ScriptBindSmoke, Opens) {
  LuaEvalState s;
  probe::Open(s.L());
  EXPECT_TRUE(probe::ModuleDecl().Problems().empty());
  EXPECT_EQ(s.Eval("return Probe.ProbeAddInts('12', -2.9)"), "ok:10");
}
