// The native call core: arguments, result rules, skipped globals, failures of every kind, the
// stack left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// Calls Lua global functions from C++ on a live state and checks what they receive, which results
// are accepted and how failures are reported. The fixture mounts the recorder script as
// GameBooter.lua before Init, so that LuaRecorder can define functions that note their arguments
// and return or raise chosen values. Failures arrive through a plain function pointer without
// context, so they are collected in one static list, which SetUp clears and which tests with
// several failures clear in between.
std::vector<std::string>& CallErrors() {
  static std::vector<std::string> errors;
  return errors;
}
// Joins both parts, as in "E|plain", so that one comparison checks the function's name and the
// message.
void CaptureCallError(const char* function, const char* error) {
  CallErrors().push_back(std::string(function) + "|" + error);
}

class LuaCallTest : public ::testing::Test {
protected:
  void SetUp() override {
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    CallErrors().clear();
    SetLuaCallErrorReporter(CaptureCallError);
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(m->Init(nullptr));
    L = m->GetLuaState();
    lua_pushinteger(L, 7);  // something of the caller's that must stay
    // Taken after the push, so the height includes the caller's value; a call that leaves
    // something behind or pops too much shows up in TearDown.
    top = lua_gettop(L);
  }
  // The height must be read before DestroyInstance, which ends the state L points to.
  void TearDown() override {
    EXPECT_EQ(lua_gettop(L), top);
    GeScriptModuleLuaImpl::DestroyInstance();
    SetLuaCallErrorReporter(nullptr);
  }
  bool Run(const char* code) { return GeScriptModuleLuaImpl::Peek()->DoString(code); }

  lua_State* L = nullptr;
  int top = 0;
};

TEST_F(LuaCallTest, ArgumentsArriveWithTheirTypes) {
  LuaRecorder rec(L);
  ASSERT_TRUE(rec.Define("F"));
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  const std::string withZero("a\0b", 3);
  const char* none = nullptr;
  GeLuaCall f("F");
  // The two leading nulls are the result reader and its target: no result is wanted. 4000000000 is
  // above the int32_t range and would arrive as -294967296 if it were pushed as a signed int.
  EXPECT_TRUE(f.Invoke(nullptr, nullptr, 1.5, int32_t{-3}, uint32_t{4000000000u}, "text", none, withZero, true,
                       2.25f));
  const auto calls = rec.Calls("F");
  ASSERT_EQ(calls.size(), 1u);
  const auto& a = calls[0].args;
  ASSERT_EQ(a.size(), 8u);
  EXPECT_EQ(a[0].number, 1.5);
  EXPECT_EQ(a[1].number, -3);
  EXPECT_EQ(a[2].number, 4000000000.0);
  EXPECT_EQ(a[3].text, "text");
  EXPECT_EQ(a[4].type, LUA_TSTRING);  // a null text arrives empty
  EXPECT_EQ(a[4].text, "");
  EXPECT_EQ(a[5].text, withZero);
  EXPECT_EQ(a[6].text, "true");
  EXPECT_EQ(a[7].number, 2.25);

  // The named forms.
  ASSERT_TRUE(rec.Clear());
  GeLuaCall("F").Call();
  GeLuaCall("F").CallFloat(0.5f);
  GeLuaCall("F").CallString("x");
  GeLuaCall("F").CallStringIntString("Net", 300, "line");
  const auto forms = rec.Calls();
  ASSERT_EQ(forms.size(), 4u);
  EXPECT_TRUE(forms[0].args.empty());
  EXPECT_EQ(forms[1].args[0].number, 0.5);
  EXPECT_EQ(forms[2].args[0].text, "x");
  ASSERT_EQ(forms[3].args.size(), 3u);
  EXPECT_EQ(forms[3].args[0].text, "Net");
  EXPECT_EQ(forms[3].args[1].number, 300);
  EXPECT_EQ(forms[3].args[2].text, "line");
  EXPECT_TRUE(CallErrors().empty());
}

TEST_F(LuaCallTest, ResultsAreTakenOnlyInTheirKind) {
  // Each case: the function's result list, and what the reader leaves in a variable that starts
  // at the default (false, -1, "-").
  LuaRecorder rec(L);
  struct BoolCase {
    const char* returns;
    // Lua treats 1 as true in a condition, but only a real boolean is taken, so the variable keeps
    // false.
    bool expected;
  } bools[] = {{"true", true}, {"false", false}, {"1", false}, {"nil", false}, {"", false}};
  for (const BoolCase& c : bools) {
    ASSERT_TRUE(rec.Define("G", c.returns));
    bool b = false;
    GeLuaCall("G").Invoke(GeLuaReadBool, &b);
    EXPECT_EQ(b, c.expected) << "return " << c.returns;
    EXPECT_EQ(GeLuaCall("G").ReturnBoolOfUInt(4000000000u), c.expected) << "return " << c.returns;
    // The latest record is the ReturnBoolOfUInt call; the Invoke before it passed no argument.
    EXPECT_EQ(rec.Calls("G").back().args[0].number, 4000000000.0);
  }
  struct NumberCase {
    const char* returns;
    GeLuaResultReader read;
    double expected;
  } numbers[] = {
      {"42.5", GeLuaReadNumber, 42.5},    {"'42'", GeLuaReadNumber, -1},     {"'42'", GeLuaReadNumberLike, 42},
      {"'4x'", GeLuaReadNumberLike, -1},  {"{}", GeLuaReadNumberLike, -1},   {"", GeLuaReadNumber, -1},
      {"7, 8", GeLuaReadNumber, 7},
  };
  for (const NumberCase& c : numbers) {
    ASSERT_TRUE(rec.Define("G", c.returns));
    // Starting at -1 tells a variable left alone from one that was set to 0. The strict reader
    // refuses the string '42', the lenient one converts it but still refuses '4x', and of "7, 8"
    // only the first value counts.
    double d = -1;
    GeLuaCall("G").Invoke(c.read, &d);
    EXPECT_EQ(d, c.expected) << "return " << c.returns;
  }
  struct TextCase {
    const char* returns;
    GeLuaResultReader read;
    const char* expected;
  } texts[] = {
      {"'t'", GeLuaReadText, "t"}, {"12", GeLuaReadText, "-"},         {"12", GeLuaReadTextLike, "12"},
      {"true", GeLuaReadTextLike, "-"}, {"'first', 'second'", GeLuaReadText, "first"},
  };
  for (const TextCase& c : texts) {
    ASSERT_TRUE(rec.Define("G", c.returns));
    std::string s = "-";
    GeLuaCall("G").Invoke(c.read, &s);
    EXPECT_EQ(s, c.expected) << "return " << c.returns;
  }
  ASSERT_TRUE(rec.Define("G", "'2.5'"));
  // This form converts a numeric string, unlike CallForNumber below, which gives 0 for '1.25'.
  EXPECT_EQ(GeLuaCall("G").ReturnFloatOfInt(1), 2.5f);
  // The settings forms: a text only from a string, a number only from a number, NaN as none.
  struct SettingCase {
    const char* returns;
    const char* text;
    // 0/0 must become 0, since a NaN would not even equal itself in the comparison. 1e300 is
    // beyond the float range and becomes infinity.
    float number;
  } settings[] = {
      {"'COMPRESSED'", "COMPRESSED", 0.0f}, {"12", "", 12.0f},      {"'1.25'", "1.25", 0.0f},
      {"0/0", "", 0.0f},                    {"1e300", "", HUGE_VALF}, {"-2.5", "", -2.5f},
      {"", "", 0.0f},                       {"nil", "", 0.0f},
  };
  for (const SettingCase& c : settings) {
    ASSERT_TRUE(rec.Define("G", c.returns));
    EXPECT_EQ(GeLuaCall("G").CallForString(), c.text) << "return " << c.returns;
    EXPECT_EQ(GeLuaCall("G").CallForNumber(), c.number) << "return " << c.returns;
    EXPECT_EQ(GeLuaCall("G").CallForNumberWithTwoUInts(1, 2), c.number) << "return " << c.returns;
  }
  // A text for a text: the caller's value stays unless a text came back.
  struct ReturnedText {
    const char* returns;
    // An empty string is still a text, so it replaces "kept" and reports true; a number does
    // neither.
    bool got;
    const char* text;
  } returned[] = {{"'hand'", true, "hand"}, {"''", true, ""}, {"42", false, "kept"}, {"", false, "kept"}};
  for (const ReturnedText& c : returned) {
    ASSERT_TRUE(rec.Define("G", c.returns));
    std::string out = "kept";
    EXPECT_EQ(GeLuaCall("G").ReturnStringOfString("GeButton", out), c.got) << "return " << c.returns;
    EXPECT_EQ(out, c.text) << "return " << c.returns;
  }
  EXPECT_EQ(rec.Calls("G").back().args[0].text, "GeButton");
  ASSERT_TRUE(rec.Clear());
  GeLuaCall("G").CallForNumberWithTwoUInts(4000000000u, 0);
  ASSERT_EQ(rec.Calls("G").size(), 1u);
  EXPECT_EQ(rec.Calls("G")[0].args[0].number, 4000000000.0);
  EXPECT_TRUE(CallErrors().empty());
}

TEST_F(LuaCallTest, GlobalsThatAreNotFunctionsAreSkipped) {
  // Plain Lua could call Table through its __call, but the core accepts only real functions. The
  // global "called" would be set if the metamethod had run.
  ASSERT_TRUE(Run("NotAFunction = 5; Table = setmetatable({}, {__call = function() called = true end})"));
  for (const char* name : {"Missing", "NotAFunction", "Table"}) {
    double d = 3;
    EXPECT_FALSE(GeLuaCall(name).Invoke(GeLuaReadNumber, &d)) << name;
    EXPECT_EQ(d, 3) << name;
  }
  lua_getglobal(L, "called");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  // Skipping is not a failure: Invoke returns false, yet nothing is reported.
  EXPECT_TRUE(CallErrors().empty());
}

TEST_F(LuaCallTest, EveryFailureIsReportedAndTheDefaultKept) {
  struct Case {
    const char* error;  // raised value (Lua expression)
    const char* report;
  } cases[] = {
      {"'plain'", "E|plain"},
      {"42", "E|42"},
      {"{}", "E|(error object is a table value)"},
      {"nil", "E|(error object is a nil value)"},
      {"true", "E|(error object is a boolean value)"},
  };
  LuaRecorder rec(L);
  for (const Case& c : cases) {
    // The whole list is compared below, so an earlier report would fail this case; it also proves
    // one report per failure.
    CallErrors().clear();
    ASSERT_TRUE(rec.Raise("E", c.error));
    std::string s = "default";
    EXPECT_FALSE(GeLuaCall("E").Invoke(GeLuaReadText, &s, "arg"));
    EXPECT_EQ(s, "default");
    EXPECT_EQ(CallErrors(), std::vector<std::string>{c.report}) << c.error;
  }
  // A run-time error with a position comes in the game's form.
  CallErrors().clear();
  ASSERT_TRUE(Run("function P() local t = nil; return t.x end"));
  GeLuaCall("P").Call();
  ASSERT_EQ(CallErrors().size(), 1u);
  // Lua's own form would be chunk:1: message; here the chunk name, the line and the message each
  // take a line. The chunk is named after its source text, which is why the code appears in the
  // report.
  EXPECT_EQ(CallErrors()[0], "P|[string \"function P() local t = nil; return t.x end\"]\n@Line 1\n"
                             "attempt to index local 't' (a nil value)");
}

TEST_F(LuaCallTest, LookUpsThatRaiseAndNativeExceptionsFailTheCallOnly) {
  // Merely looking up an unknown global now raises, so the lookup has to happen inside the
  // protected call; outside it, the error would end in Lua's panic handler. Level 0 adds no
  // position, which keeps the report exact.
  ASSERT_TRUE(Run("setmetatable(_G, {__index = function(_, k) error('no global ' .. k, 0) end})"));
  GeLuaCall("Nowhere").CallString("x");
  EXPECT_EQ(CallErrors(), std::vector<std::string>{"Nowhere|no global Nowhere"});

  // A C++ exception while pushing an argument: Lua turns it into a failed call of status -1.
  CallErrors().clear();
  // The metatable must go first: with it in place, the unprotected lua_getglobal for "reached"
  // below would raise as well.
  ASSERT_TRUE(Run("setmetatable(_G, nil); function F() reached = true end"));
  GeLuaValue bad;
  bad.kind = GeLuaValue::kObject;
  bad.pushCopy = [](lua_State*, const void*, const char*) -> bool { throw std::runtime_error("copy failed"); };
  EXPECT_FALSE(GeLuaCall("F").InvokeValues(&bad, 1, nullptr, nullptr));
  ASSERT_EQ(CallErrors().size(), 1u);
  // Only the prefix is checked, because rfind from position 0 can match nowhere else; the rest of
  // the message is left open.
  EXPECT_EQ(CallErrors()[0].rfind("F|", 0), 0u);
  lua_getglobal(L, "reached");
  // The exception came while the argument was pushed, so F itself never ran.
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
}

TEST_F(LuaCallTest, ManyArgumentsFitTheStack) {
  LuaRecorder rec(L);
  ASSERT_TRUE(rec.Define("F"));
  // Lua guarantees only 20 free stack slots to C code, so the core has to grow the stack before it
  // pushes 200 arguments.
  std::vector<GeLuaValue> args(200);
  for (size_t i = 0; i < args.size(); ++i) {
    args[i].kind = GeLuaValue::kNumber;
    args[i].number = static_cast<double>(i);
  }
  EXPECT_TRUE(GeLuaCall("F").InvokeValues(args.data(), static_cast<int>(args.size()), nullptr, nullptr));
  const auto calls = rec.Calls("F");
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].args.size(), 200u);
  EXPECT_EQ(calls[0].args[199].number, 199);
}

TEST(LuaCallWithoutState, NothingRunsAndDefaultsStay) {
  // No fixture here, so an instance left by other code is destroyed first. Without a state the
  // typed forms fall back to 0 and false, and the core reports kNoState as an outcome of its own.
  GeScriptModuleLuaImpl::DestroyInstance();
  double d = 9;
  EXPECT_FALSE(GeLuaCall("F").Invoke(GeLuaReadNumber, &d));
  EXPECT_EQ(d, 9);
  EXPECT_EQ(GeLuaCall("F").ReturnFloatOfInt(1), 0.0f);
  EXPECT_FALSE(GeLuaCall("F").ReturnBoolOfUInt(1));
  EXPECT_EQ(GeLuaCallProtected(nullptr, "F", nullptr, 0, nullptr, nullptr, nullptr), GeLuaCallOutcome::kNoState);
}

}  // namespace
