/*
 * Feeds Lua text to the script module and reads the outcome back from Lua globals, captured log
 * lines and recorded reports. Script files are byte strings in a memory source that the module
 * reads through the game's file system, so a test puts them there before the call that runs them;
 * GameBooter.lua has to be there before Init. A snippet usually leaves its result in the global
 * "r" or "trace", which the fixture then fetches as text. The module, the files and the log lines
 * are process-wide, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/modules/GeScriptModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "tests/support/RecordingReportSink.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// Script files, read by the script module through the process-wide file system.
struct ScriptFiles {
  // The struct keeps nothing but this pointer, so every Files() call returns a new object that
  // works on the same mounted files.
  MemoryFileSource* source = MemoryFileSource::Mounted();
  struct Slot {
    MemoryFileSource* source;
    std::string name;
    // Assigning to a Slot stores a file, which lets a test write Files()["a.lua"] = "..." as if to
    // a map. A second assignment to the same name replaces the script, as the rerun test needs.
    void operator=(const std::string& bytes) { source->Put(name, bytes); }
  };
  Slot operator[](const std::string& name) { return Slot{source, name}; }
  void clear() { source->Clear(); }
};
ScriptFiles Files() { return ScriptFiles{}; }

// The hook is a plain function without a context pointer, so the lines have to live in static
// storage.
std::vector<std::string>& LoggedLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Joins the three parts with bars, for example "App.Script.Lib|300|GameBooter.lua: ...", so that
// one string comparison checks channel, level and text.
void CaptureLog(const char* channel, int32_t level, const char* text) {
  LoggedLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}


class ScriptModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    Files().clear();
    LoggedLines().clear();
    SetLogHook(CaptureLog);
    // Every run appends its tag to the global "trace".
    Files()["GameBooter.lua"] = "trace = 'boot'";
  }
  // The module is destroyed while the hook is still set, so anything it logs on the way out still
  // goes to the captured lines.
  void TearDown() override {
    GeScriptModuleLuaImpl::DestroyInstance();
    SetLogHook(nullptr);
  }
  // EXPECT is used because ASSERT cannot be used in a function that returns a value. A failed boot
  // marks the test but still returns the module.
  GeScriptModuleLuaImpl* Boot() {
    GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
    EXPECT_TRUE(m->Init(nullptr));
    return m;
  }
  // The script error reports sent: numbers 666666 and the report value, the text in chunks.
  std::vector<RecordingReportSink::Record>& Reports() { return m_reports.sink.records; }
  // Needs a living module. lua_tostring yields text for strings and numbers and null for
  // everything else, so a boolean also reads as "<nil>"; snippets wrap such results in tostring.
  // The text is copied before the pop because Lua may free it once the value has left the stack.
  std::string Global(const char* name) {
    lua_State* L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    lua_getglobal(L, name);
    const char* s = lua_tostring(L, -1);
    std::string out = s ? s : "<nil>";
    lua_pop(L, 1);
    return out;
  }
  ScopedReportRecorder m_reports;
};

TEST_F(ScriptModuleTest, BootRunsGameBooterAndRecordsIt) {
  GeScriptModuleLuaImpl* m = Boot();
  EXPECT_EQ(Global("trace"), "boot");
  ASSERT_EQ(m->GetRunList().size(), 1u);
  EXPECT_EQ(m->GetRunList()[0], "GameBooter.lua");
}

TEST_F(ScriptModuleTest, BootFailsOnMissingOrBrokenBootScriptAndLogsTheError) {
  Files()["GameBooter.lua"] = "trace = = 1";
  GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
  EXPECT_FALSE(m->Init(nullptr));
  // A failed boot still leaves the Lua state in place; only the result tells the caller that the
  // script did not run.
  EXPECT_NE(m->GetLuaState(), nullptr);
  ASSERT_EQ(LoggedLines().size(), 1u);
  // rfind with position 0 is a "starts with" test; the rest of the line is Lua's own wording.
  EXPECT_EQ(LoggedLines()[0].rfind("App.Script.Lib|300|GameBooter.lua:", 0), 0u) << LoggedLines()[0];

  // A second Init on the same module is refused anyway, so the missing-file case needs a new
  // instance to mean anything.
  GeScriptModuleLuaImpl::DestroyInstance();
  Files().clear();
  EXPECT_FALSE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
}

TEST_F(ScriptModuleTest, ProcessAndNativeLibraryFunctionsAreRemoved) {
  Boot();
  GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek();
  // tostring turns a removed function into "nil", so three removed functions join to "nilnilnil".
  EXPECT_TRUE(m->DoString("r = tostring(os.execute) .. tostring(io.popen) .. tostring(package.loadlib)"));
  EXPECT_EQ(Global("r"), "nilnilnil");
  // The rest of the standard libraries stay.
  EXPECT_TRUE(m->DoString("r = type(os.time) .. type(io.open) .. type(debug.traceback) .. type(string.format)"));
  EXPECT_EQ(Global("r"), "functionfunctionfunctionfunction");
}

TEST_F(ScriptModuleTest, RequireReadsLuaSourceFromTheGameFilesOnly) {
  GeScriptModuleLuaImpl* m = Boot();
  Files()["mods/util.lua"] = "return 'util'";
  // These three files do exist in the memory source, so a failing require below shows that the
  // path was refused and not that the file was missing.
  Files()["/tmp/abs.lua"] = "return 'abs'";
  Files()["../up.lua"] = "return 'up'";
  Files()["C:/drive.lua"] = "return 'drive'";
  Files()["broken.lua"] = "return +";
  ASSERT_TRUE(m->DoString("r = #package.loaders .. tostring(package.loadlib) .. package.cpath"));
  EXPECT_EQ(Global("r"), "2nil");  // preloaded modules and Lua source: no C searchers
  // The snippets share one Lua state and run in order, so a package.path set by one row stays for
  // the next. The last row finds broken.lua through the '?.lua' set just before it. tostring uses
  // only its first argument, which drops the error text that pcall returns.
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"r = require('mods.util')", "util"},
      // Templates outside the game's files are never read, whatever a script sets.
      {"package.path = '/tmp/?.lua'; r = tostring(pcall(require, 'abs'))", "false"},
      {"package.path = '../?.lua'; r = tostring(pcall(require, 'up'))", "false"},
      {"package.path = 'C:/?.lua'; r = tostring(pcall(require, 'drive'))", "false"},
      // Native code: the C searchers are gone, so package.cpath is never looked at.
      {"package.path = '?.lua'; package.cpath = '/tmp/?.so'; local ok, e = pcall(require, 'native'); "
       "r = tostring(ok) .. tostring(e:find('.so', 1, true))",
       "falsenil"},
      {"r = tostring(pcall(require, 'broken'))", "false"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m->DoString(c.code)) << c.code;
    EXPECT_EQ(Global("r"), c.expected) << c.code;
  }
}

TEST_F(ScriptModuleTest, PrintWritesTheTerminalInUtf8) {
  GeScriptModuleLuaImpl* m = Boot();
  ::testing::internal::CaptureStdout();
  // "中" in GBK is D6 D0; on the terminal it is UTF-8 (E4 B8 AD).
  const bool ok = m->DoString("print('a', 1, nil, '\xD6\xD0', setmetatable({}, {__tostring = function() return 't' end}))");
  // The capture ends before the first EXPECT, since a failure message printed to stdout would
  // otherwise land in the captured text.
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok);
  EXPECT_EQ(out, "a\t1\tnil\t\xE4\xB8\xAD\tt\n");
  // A __tostring that returns something other than a string is an error in the script, so print
  // raises instead of writing a line.
  EXPECT_FALSE(m->DoString("print(setmetatable({}, {__tostring = function() return {} end}))"));
}

TEST_F(ScriptModuleTest, SecondInitKeepsTheFirstState) {
  GeScriptModuleLuaImpl* m = Boot();
  lua_State* first = m->GetLuaState();
  // The refused call must not run GameBooter.lua again either, hence the run list still holds one
  // entry.
  EXPECT_FALSE(m->Init(nullptr));
  EXPECT_EQ(m->GetLuaState(), first);
  EXPECT_EQ(m->GetRunList().size(), 1u);
}

// A script can make every look-up of a missing global raise.
constexpr const char* kRaisingGlobals =
    "FireEvent = nil; Log_Log = nil; UpdateEventSystem = nil; "
    "setmetatable(_G, {__index = function(_, k) error('no global ' .. k, 0) end})";

TEST_F(ScriptModuleTest, AnUnprotectedErrorIsLoggedAndThrownAndTheStateStaysUsable) {
  GeScriptModuleLuaImpl* m = Boot();
  ASSERT_TRUE(m->DoString(kRaisingGlobals));
  lua_State* L = m->GetLuaState();
  LoggedLines().clear();
  // The native look-up runs outside any protected call, so the error raised by __index reaches
  // Lua's panic handler. That logs the line below and throws a C++ exception instead of letting
  // Lua end the process. Level 0 in the script's error call keeps the position out of the message.
  EXPECT_THROW(lua_getglobal(L, "Missing"), GeScriptPanic);
  EXPECT_EQ(LoggedLines(),
            (std::vector<std::string>{"App.Initialized|0|PANIC: unprotected error in call to Lua API (no global Missing)"}));
  EXPECT_EQ(lua_gettop(L), 0);
  // r has to be set before Global reads it: Global's own look-up is unprotected and would throw
  // for a missing name.
  EXPECT_TRUE(m->DoString("rawset(_G, 'r', 'after')"));
  EXPECT_EQ(Global("r"), "after");
}

TEST_F(ScriptModuleTest, ErrorsLeaveTheStackAsItWas) {
  GeScriptModuleLuaImpl* m = Boot();
  lua_State* L = m->GetLuaState();
  // A marker below all the failing calls: both the height and the 7 on top must be unchanged, so a
  // call that pops too much is noticed as well as one that leaves values behind.
  lua_pushinteger(L, 7);
  const int top = lua_gettop(L);
  Files()["bad.lua"] = "error('boom')";
  Files()["syntax.lua"] = "local = 1";
  EXPECT_FALSE(m->DoString("error('x')"));
  EXPECT_FALSE(m->DoString("this is not lua"));
  EXPECT_FALSE(m->DoFile("bad.lua"));
  EXPECT_FALSE(m->DoFile("syntax.lua"));
  EXPECT_FALSE(m->DoFile("missing.lua"));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(lua_tointeger(L, -1), 7);
  // Every load or run error is logged once; a missing file is only the result.
  EXPECT_EQ(LoggedLines().size(), 4u);
}

TEST_F(ScriptModuleTest, DelayedEntriesRunOnLaterUpdatesInDueOrder) {
  GeScriptModuleLuaImpl* m = Boot();
  ASSERT_TRUE(m->DoString("trace = ''"));
  Files()["a.lua"] = "trace = trace .. 'A'";
  Files()["b.lua"] = "trace = trace .. 'B'";
  m->DoFileDelayed(0.0f, "a.lua");
  m->DoStringDelayed(0.0f, "trace = trace .. 's0'");
  EXPECT_EQ(Global("trace"), "");  // delay 0: not at once
  m->Update(0.0f);
  EXPECT_EQ(Global("trace"), "As0");

  // Several due in one update run in due order; equal due times keep their queue order.
  m->DoStringDelayed(0.375f, "trace = trace .. '3'");
  m->DoStringDelayed(0.125f, "trace = trace .. '1'");
  m->DoStringDelayed(0.25f, "trace = trace .. '2a'");
  m->DoStringDelayed(0.25f, "trace = trace .. '2b'");
  m->DoStringDelayed(5.0f, "trace = trace .. 'late'");
  // An entry whose delay equals the elapsed time is due, so 0.125 and both 0.25 entries run, while
  // 0.375 and 5.0 stay queued. These delays are exact binary fractions, so 0.25 + 0.125 meets
  // 0.375 without rounding.
  m->Update(0.25f);
  EXPECT_EQ(Global("trace"), "As012a2b");
  EXPECT_EQ(m->GetDelayedStringCount(), 2u);
  m->Update(0.125f);
  EXPECT_EQ(Global("trace"), "As012a2b3");

  // Files are run in due order too and never enter the run list.
  m->DoFileDelayed(0.2f, "b.lua");
  m->DoFileDelayed(0.1f, "a.lua");
  m->Update(1.0f);
  EXPECT_EQ(Global("trace"), "As012a2b3AB");
  EXPECT_EQ(m->GetRunList().size(), 1u);
}

TEST_F(ScriptModuleTest, ScriptClockKeepsAdvancingInLongSessions) {
  GeScriptModuleLuaImpl* m = Boot();
  // Six days of 25 ms frames: a float clock would stop advancing long before.
  m->Update(6.0f * 86400.0f);
  // At 518400 s neighbouring floats lie 0.03125 s apart: both 0.04 and 0.025 would round to that
  // step and the entry would run one frame early. Counted finely enough, 0.025 falls short of 0.04
  // and 0.05 passes it.
  m->DoStringDelayed(0.04f, "trace = 'due'");
  m->Update(0.025f);
  EXPECT_EQ(Global("trace"), "boot");
  m->Update(0.025f);
  EXPECT_EQ(Global("trace"), "due");
}

TEST_F(ScriptModuleTest, RerunAllRunsRecordedFilesUntilOneFails) {
  GeScriptModuleLuaImpl* m = Boot();
  Files()["GameBooter.lua"] = "trace = 'boot'";
  Files()["one.lua"] = "trace = trace .. '1'";
  Files()["two.lua"] = "trace = trace .. '2'";
  ASSERT_TRUE(m->DoFile("one.lua"));
  ASSERT_TRUE(m->DoFile("two.lua"));
  ASSERT_TRUE(m->DoString("loadfile('one.lua')()"));  // loadfile does not record
  EXPECT_EQ(m->GetRunList(), (std::vector<std::string>{"GameBooter.lua", "one.lua", "two.lua"}));

  // By now trace is "boot121". The boot script assigns instead of appending, so a full rerun
  // starts over and ends at "boot12". Rerunning adds no second entries to the list.
  EXPECT_TRUE(m->RerunAll());
  EXPECT_EQ(Global("trace"), "boot12");
  EXPECT_EQ(m->GetRunList().size(), 3u);

  // The list holds names, not contents, so the rerun picks up the new text of one.lua.
  Files()["one.lua"] = "error('stop')";
  EXPECT_FALSE(m->RerunAll());
  EXPECT_EQ(Global("trace"), "boot");  // two.lua skipped
}

TEST_F(ScriptModuleTest, LoadFileResultsAndArgumentChecks) {
  GeScriptModuleLuaImpl* m = Boot();
  Files()["f.lua"] = "return 40 + 2";
  Files()["broken.lua"] = "return +";
  // There are two kinds of failure. A file that cannot be opened or compiled gives nil and a
  // message, while a wrong count or type of argument gives no values at all, which select('#',
  // ...) counts as 0.
  struct Case {
    const char* code;
    const char* expected;
  } cases[] = {
      {"r = tostring(loadfile('f.lua')())", "42"},
      {"local f, e = loadfile('nope.lua'); r = tostring(f) .. '|' .. e",
       "nil|cannot open nope.lua: No such file or directory"},
      {"local f, e = loadfile('broken.lua'); r = tostring(f) .. '|' .. tostring(e ~= nil)", "nil|true"},
      {"r = select('#', loadfile())", "0"},
      {"r = select('#', loadfile('a', 'b'))", "0"},
      {"r = select('#', loadfile({}))", "0"},
      {"r = select('#', loadfile(nil))", "0"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m->DoString(c.code)) << c.code;
    EXPECT_EQ(Global("r"), c.expected) << c.code;
  }
}

TEST(LuaErrorPositionTest, PositionsTakeTheGameForm) {
  struct Case {
    const char* message;
    bool syntax;
    const char* expected;
  } cases[] = {
      {"[string \"a.lua\"]:3: attempt to call a nil value", false, "[string \"a.lua\"]\n@Line 3\nattempt to call a nil value"},
      {"[string \"a.lua\"]:12: '=' expected near 'x'", true, "[string \"a.lua\"]\nLine 12\n'=' expected near 'x'"},
      // A chunk name that itself holds "]:" and digits: the real position is the first valid one.
      {"[string \"t = '\"]:x'\"]:1: boom", false, "[string \"t = '\"]:x'\"]\n@Line 1\nboom"},
      {"Script\\a.lua:7: bad", false, "Script\\a.lua\n@Line 7\nbad"},
      {"a:b:9:x", false, "a:b\n@Line 9\nx"},
      // No leading position: unchanged.
      {"boom", false, "boom"},
      {"", true, ""},
      {"x:: y", false, "x:: y"},
      {":3: y", false, ":3: y"},
      {"[string \"a\"]:3", false, "[string \"a\"]:3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatLuaErrorPosition(c.message, c.syntax), c.expected) << c.message;
}

TEST_F(ScriptModuleTest, ErrorTextsCarryTheGamePositionForm) {
  GeScriptModuleLuaImpl* m = Boot();
  Files()["broken.lua"] = "return +";
  Files()["fails.lua"] = "local t = nil\nt.x = 1";
  // A syntax error returned by "loadfile".
  ASSERT_TRUE(m->DoString("local f, e = loadfile('broken.lua'); r = e"));
  EXPECT_EQ(Global("r"), "[string \"broken.lua\"]\nLine 1\nunexpected symbol near '+'");
  // Errors of DoFile: syntax and run-time.
  LoggedLines().clear();
  EXPECT_FALSE(m->DoFile("broken.lua"));
  EXPECT_FALSE(m->DoFile("fails.lua"));
  // DoFile puts the file name before the formatted text, so the name appears twice: once as the
  // prefix and once as the chunk name.
  ASSERT_EQ(LoggedLines().size(), 2u);
  EXPECT_EQ(LoggedLines()[0], "App.Script.Lib|300|broken.lua: [string \"broken.lua\"]\nLine 1\nunexpected symbol near '+'");
  EXPECT_EQ(LoggedLines()[1],
            "App.Script.Lib|300|fails.lua: [string \"fails.lua\"]\n@Line 2\nattempt to index local 't' (a nil value)");
  // A native call of a Lua function that fails reports the run-time form.
  ASSERT_TRUE(m->DoString("function FireEvent(n) error(n) end"));
  std::string error;
  const GeLuaValue name{GeLuaValue::kText, false, 0, "ExitApplicationEvent"};
  EXPECT_EQ(GeLuaCallProtected(m->GetLuaState(), "FireEvent", &name, 1, nullptr, nullptr, &error),
            GeLuaCallOutcome::kFailed);
  // DoString uses the source text itself as the chunk name, so the whole function shows up in the
  // position. The last line is the event name that was passed in and raised by the script.
  EXPECT_EQ(error, "[string \"function FireEvent(n) error(n) end\"]\n@Line 1\nExitApplicationEvent");
}

TEST_F(ScriptModuleTest, ReportErrorSendsTheScriptErrorReport) {
  GeScriptModuleLuaImpl* m = Boot();
  m->SetReportValue(12);
  ASSERT_TRUE(m->DoString("reporterror('bad thing')"));
  ASSERT_TRUE(m->DoString("reporterror()"));  // wrong count: nothing reported
  m->ReportError(nullptr);
  // Three attempts, one report: the call without an argument and the null text send nothing, and
  // neither raises an error.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].ServiceId(), 5001);
  EXPECT_EQ(Reports()[0].Numbers(), (std::vector<int32_t>{666666, 12}));
  EXPECT_EQ(Reports()[0].Texts(), std::vector<std::string>{"bad thing"});

  // A long text in 127-byte chunks, cut between characters ("中" = D6 D0), and no further
  // than ten chunks.
  Reports().clear();
  // The two-byte character would fill bytes 127 and 128. The first chunk therefore stops at 126
  // bytes and the character opens the second, which has 12.
  const std::string text = std::string(126, 'a') + "\xD6\xD0" + std::string(10, 'b');
  m->ReportError(text.c_str());
  m->ReportError(std::string(5000, 'x').c_str());
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_EQ(Reports()[0].Texts(), (std::vector<std::string>{std::string(126, 'a'), "\xD6\xD0" + std::string(10, 'b')}));
  const std::vector<std::string> chunks = Reports()[1].Texts();
  // 5000 bytes would need 40 chunks; the text is cut after 10 x 127 = 1270 bytes.
  ASSERT_EQ(chunks.size(), 10u);
  for (const std::string& p : chunks) EXPECT_EQ(p, std::string(127, 'x'));
}

TEST_F(ScriptModuleTest, FuncSlotNamesItsFunction) {
  GeScriptModuleLuaImpl* m = Boot();
  GeSlot* slot = m->CreateFuncSlot("OnClick");
  EXPECT_EQ(slot->GetName(), "OnClick");
  // No script here defines OnClick, so a true result does not show that a Lua function ran.
  EXPECT_TRUE(slot->Invoke());
  // The caller owns the slot and frees it here, before TearDown destroys the module.
  delete slot;
}

}  // namespace
