// The scripts manager against a recording boot script: start-up order, the event tick, the log
// hook, the console with a fake panel, binding types by name and the reports of failed calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/SceneCameraConfig.h"
#include "engine/scriptbind/ScriptBindByName.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "engine/util/GeLog.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/LuaEval.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingReportSink.h"

namespace {

// The log hook is a plain function without a context argument, so the captured lines live in one
// list for the process, which SetUp empties before each test.
std::vector<std::string>& LogLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Joins the three parts into one string, such as "App|100|before", so that a whole log can be
// compared at once.
void CaptureLog(const char* channel, int32_t level, const char* text) {
  LogLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}

// Records whether "GameScript" exists when the boot script and "ReloadAll" run.
const std::string kRecordingBooter = std::string(LuaRecorder::Source()) +
                                     "LuaRecorder.Record('boot', type(GameScript))\n"
                                     "function ReloadAll() LuaRecorder.Record('ReloadAll', type(GameScript), "
                                     "GameScript.GFFT_COUNT) end\n"
                                     "LuaRecorder.Define('UpdateEventSystem')\n"
                                     "LuaRecorder.Define('Log_Log')\n";

// Gives each test a freshly mounted boot script, an empty log, the capturing hook and a fake
// clock. The script module is created by the test itself, mostly through Initialize, and destroyed
// in TearDown, so no Lua state passes from one test to the next.
class ScriptsManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    StartEngineMemory();
    AxScriptsManager::Instance();  // installs the type finder and the call-error reporter
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", kRecordingBooter);
    LogLines().clear();
    SetLogHook(CaptureLog);
    platform::test::UseFakeClock(0, 1000);
  }
  void TearDown() override {
    // The module goes first: without it log lines return to the process's hook, and only then is
    // that hook taken away.
    GeScriptModuleLuaImpl::DestroyInstance();
    SetLogHook(nullptr);
    AxScriptsManager::SetConsolePanelLookup(nullptr);
    platform::test::UseRealClock();
  }
  // Peek's result is used unchecked, so State and Recorder may be called only while a script
  // module exists.
  lua_State* State() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  LuaRecorder Recorder() { return LuaRecorder(State()); }
  // The script error reports sent, each text joined from its pieces.
  std::vector<std::string> Reports() const {
    std::vector<std::string> out;
    for (const auto& r : m_reports.sink.records) {
      std::string text;
      for (const std::string& t : r.Texts()) text += t;
      out.push_back(text);
    }
    return out;
  }
  // As a member it is made before SetUp and destroyed after TearDown, so reports sent during
  // either are caught as well.
  ScopedReportRecorder m_reports;
};

TEST_F(ScriptsManagerTest, BootsWithoutGameScriptThenReloadsWithItThenLogsToTheScripts) {
  // The boot script must see GameScript as nil and ReloadAll must see a table, which pins the
  // linking of the bindings to the moment between the two.
  AxScriptsManager manager;
  WriteLog("App", 100, "before");  // to the process's own hook
  ASSERT_TRUE(manager.Initialize());
  EXPECT_TRUE(manager.IsInitialized());
  LuaRecorder rec = Recorder();
  const auto calls = rec.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "boot");
  EXPECT_EQ(calls[0].args[0].text, "nil");
  EXPECT_EQ(calls[1].name, "ReloadAll");
  EXPECT_EQ(calls[1].args[0].text, "table");
  // Reading a constant through the table shows that the bindings are filled in by then, not merely
  // declared.
  EXPECT_EQ(calls[1].args[1].number, 2);
  // The list still has the one line from before, so start-up itself has sent nothing to the
  // process's hook.
  EXPECT_EQ(LogLines(), std::vector<std::string>{"App|100|before"});

  // From now on every line reaches "Log_Log".
  WriteLog("Net", 300, "lost");
  const auto logs = rec.Calls("Log_Log");
  ASSERT_EQ(logs.size(), 1u);
  ASSERT_EQ(logs[0].args.size(), 3u);
  EXPECT_EQ(logs[0].args[0].text, "Net");
  EXPECT_EQ(logs[0].args[1].number, 300);
  EXPECT_EQ(logs[0].args[2].text, "lost");
  // The count has not grown: a line handed to the scripts is not also given to the hook it
  // replaced.
  EXPECT_EQ(LogLines().size(), 1u);

  // Once only.
  EXPECT_TRUE(manager.Initialize());
  // The second Initialize reports success from the first run and does not call ReloadAll again.
  EXPECT_EQ(rec.Count("ReloadAll"), 1u);

  // Once the script module is gone, the process's own hook takes the lines again.
  GeScriptModuleLuaImpl::DestroyInstance();
  WriteLog("App", 100, "after the scripts");
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"App|100|before", "App|100|after the scripts"}));
}

TEST_F(ScriptsManagerTest, AFailedBootKeepsTheProcessLogHook) {
  struct Case {
    const char* what;
    const char* booter;  // null: no boot script
  } cases[] = {{"syntax error", "function ReloadAll("}, {"run-time error", "error('boom')"}, {"missing", nullptr}};
  // The three boots fail at different stages: while parsing, while running, and for want of the
  // file.
  for (const Case& c : cases) {
    if (c.booter)
      MemoryFileSource::Mounted()->Put("GameBooter.lua", c.booter);
    else
      MemoryFileSource::Mounted()->Remove("GameBooter.lua");
    LogLines().clear();
    AxScriptsManager manager;
    EXPECT_FALSE(manager.Initialize()) << c.what;
    // A failed start-up still counts as having taken place. IsInitialized is therefore no sign of
    // success; the result of Initialize is, and it stays false when asked again.
    EXPECT_TRUE(manager.IsInitialized()) << c.what;
    EXPECT_EQ(GetLogHook(), &CaptureLog) << c.what;
    EXPECT_FALSE(manager.Initialize()) << c.what;
    // Removes the module left by the failed boot, so the next case starts with a new Lua state.
    GeScriptModuleLuaImpl::DestroyInstance();
  }
}

TEST_F(ScriptsManagerTest, EventTickGathersFrameTimeAndHandsOverTheWholeSum) {
  AxScriptsManager manager;
  ASSERT_TRUE(manager.Initialize());
  LuaRecorder rec = Recorder();
  // 0.01 s frames: every third frame, about 0.03 s.
  for (int frame = 0; frame < 9; ++frame) manager.Update(0.01f);
  auto calls = rec.Calls("UpdateEventSystem");
  ASSERT_EQ(calls.size(), 3u);
  // Compared with a tolerance because 0.01 has no exact float form and the error adds up over
  // three frames.
  for (const auto& c : calls) EXPECT_NEAR(c.args[0].number, 0.03, 1e-6);
  // Exactly zero: the whole sum was handed over, with no remainder carried into the next round.
  EXPECT_EQ(manager.GetEventTime(), 0.0f);

  // One long frame: one call with all of it.
  ASSERT_TRUE(rec.Clear());
  // 0.5 is exact in binary, so the argument can be compared for equality. A long frame is not
  // split into several ticks.
  manager.Update(0.5f);
  calls = rec.Calls("UpdateEventSystem");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].number, 0.5);

  // A failing call is reported and the time restarts all the same; a global that is not a
  // function is skipped.
  ASSERT_TRUE(rec.Raise("UpdateEventSystem", "'tick failed'"));
  // The 0.04 s are enough for one tick. If a failing call kept the sum, the scripts would later be
  // given the same time twice.
  manager.Update(0.04f);
  EXPECT_EQ(manager.GetEventTime(), 0.0f);
  EXPECT_EQ(Reports(), std::vector<std::string>{"Call lua function(UpdateEventSystem) error:tick failed"});
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString("UpdateEventSystem = 5"));
  manager.Update(0.04f);
  EXPECT_EQ(manager.GetEventTime(), 0.0f);
  // Still the one report from before: a global that cannot be called is passed over without an
  // error.
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ScriptsManagerTest, TickWithoutScriptsStillRestarts) {
  AxScriptsManager manager;
  // Initialize is never called here. 0.02 s is below the limit and is kept, while the second frame
  // makes 0.04 s and resets the sum although no script can receive it.
  manager.Update(0.02f);
  EXPECT_EQ(manager.GetEventTime(), 0.02f);
  manager.Update(0.02f);
  EXPECT_EQ(manager.GetEventTime(), 0.0f);
}

// A C function for Lua that logs a line and returns no values; called from Log_Log, it makes
// logging re-enter itself.
int LogFromNative(lua_State*) {
  WriteLog("UI", 100, "from native");
  return 0;
}

TEST_F(ScriptsManagerTest, LinesLoggedInsideLogLogGoToTheDebugOutputOnly) {
  AxScriptsManager manager;
  ASSERT_TRUE(manager.Initialize());
  lua_register(State(), "LogFromNative", LogFromNative);
  // This Log_Log records its arguments and then logs through native code, which would call Log_Log
  // again without end if the inner line were sent to the scripts.
  ASSERT_TRUE(GeScriptModuleLuaImpl::Peek()->DoString(
      "function Log_Log(c, l, t) LuaRecorder.Record('Log_Log', c, l, t); LogFromNative() end"));
  platform::test::ClearDebugOutput();
  // Capturing is on for the one outer line only, so the text compared below holds nothing from the
  // set-up.
  platform::test::CaptureDebugOutput(true);
  WriteLog("App", 100, "outer");
  platform::test::CaptureDebugOutput(false);
  const auto calls = Recorder().Calls("Log_Log");
  // One call, for the outer line; the inner one turns up in the debug output instead.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[2].text, "outer");
  EXPECT_EQ(platform::test::DebugOutput(), "[UI] 100 from native\n");
  // A failing Log_Log is reported; the report's own lines cannot recurse either.
  ASSERT_TRUE(Recorder().Raise("Log_Log", "'log failed'"));
  WriteLog("App", 100, "again");
  // A single report shows that the failure did not set off another call of Log_Log.
  EXPECT_EQ(Reports(), std::vector<std::string>{"Call lua function(Log_Log) error:log failed"});
}

// ---- console

struct FakePanel : AxConsolePanelAccess {
  // All panel calls go into one list, so a test can check their order across printing, clearing,
  // showing and hiding.
  std::vector<std::string> events;
  void PrintLines(const char* text) override { events.push_back(std::string("print ") + text); }
  void Clear() override { events.push_back("clear"); }
  void Show() override { events.push_back("show"); }
  void Hide() override { events.push_back("hide"); }
};
// The look-up is a plain function as well, so the panel it returns is kept in a global. A test
// sets it to null to act as if the panel did not exist.
FakePanel* g_panel = nullptr;
AxConsolePanelAccess* CurrentFakePanel() { return g_panel; }

// Adds a panel look-up to the base fixture. The base SetUp runs first, and the base TearDown
// removes the look-up again.
class ConsoleTest : public ScriptsManagerTest {
protected:
  void SetUp() override {
    ScriptsManagerTest::SetUp();
    g_panel = nullptr;
    AxScriptsManager::SetConsolePanelLookup(CurrentFakePanel);
  }
  void TearDown() override {
    // The panel is a member of the fixture, so the global pointer is cleared before the object it
    // points to goes away.
    g_panel = nullptr;
    ScriptsManagerTest::TearDown();
  }
  FakePanel panel;
};

TEST_F(ConsoleTest, LinesBufferUntilAPanelTakesThemInOrder) {
  AxScriptsManager manager;
  // Output is still disabled, so this line is dropped and not buffered; it is missing from the
  // events below.
  manager.PrintToConsole("lost: console disabled");
  manager.SetConsoleEnable(true);
  manager.PrintToConsole("one");  // before start-up: buffered
  manager.PrintToConsole(nullptr);
  ASSERT_TRUE(manager.Initialize());
  manager.PrintToConsole("two");  // no panel yet: buffered
  // "one" and "two" are waiting; the null text was ignored and added no empty line.
  EXPECT_EQ(manager.GetBufferedLineCount(), 2u);
  g_panel = &panel;
  // Printing with a panel present sends the waiting lines first and the new one last, which keeps
  // the order of writing.
  manager.PrintToConsole("three");
  EXPECT_EQ(panel.events, (std::vector<std::string>{"print one", "print two", "print three"}));
  EXPECT_EQ(manager.GetBufferedLineCount(), 0u);
}

TEST_F(ConsoleTest, TheBufferKeepsTheNewestLines) {
  AxScriptsManager manager;
  manager.SetConsoleEnable(true);
  for (size_t i = 0; i < AxScriptsManager::kMaxBufferedLines + 5; ++i)
    manager.PrintToConsole(std::to_string(i).c_str());
  EXPECT_EQ(manager.GetBufferedLineCount(), AxScriptsManager::kMaxBufferedLines);
  ASSERT_TRUE(manager.Initialize());
  g_panel = &panel;
  // No new line is printed here, so the buffer has to be flushed by an explicit call.
  manager.FlushConsoleLines();
  ASSERT_EQ(panel.events.size(), AxScriptsManager::kMaxBufferedLines);
  // The oldest line left is number 5 and the newest is the limit plus 4, so lines are dropped from
  // the front.
  EXPECT_EQ(panel.events.front(), "print 5");
  EXPECT_EQ(panel.events.back(), "print " + std::to_string(AxScriptsManager::kMaxBufferedLines + 4));
}

TEST_F(ConsoleTest, ToggleClearAndDisableFollowTheirRules) {
  AxScriptsManager manager;
  g_panel = &panel;
  manager.ToggleConsole();  // not enabled, not initialised: nothing
  manager.SetConsoleEnable(true);
  manager.ToggleConsole();  // not initialised: nothing
  manager.ClearConsole();
  manager.PrintToConsole("early");
  // The panel is available all along, yet before start-up nothing reaches it. The line "early" is
  // held back while the toggles and the clear are simply lost.
  EXPECT_TRUE(panel.events.empty());
  ASSERT_TRUE(manager.Initialize());

  manager.ToggleConsole();
  EXPECT_TRUE(manager.IsConsoleShown());
  // Showing the panel also empties the buffer into it, after the panel is shown.
  EXPECT_EQ(panel.events, (std::vector<std::string>{"show", "print early"}));
  manager.ToggleConsole();
  EXPECT_FALSE(manager.IsConsoleShown());
  manager.ClearConsole();
  EXPECT_EQ(panel.events.back(), "clear");

  // Disabling empties the buffer and clears and hides the panel; toggling then does nothing
  // until output is enabled again.
  manager.ToggleConsole();
  // The panel is shown at this point; the events are emptied so that only what disabling does is
  // compared.
  panel.events.clear();
  g_panel = nullptr;
  // The look-up gives null for this one call, so the line lands in the buffer although output is
  // enabled.
  manager.PrintToConsole("buffered");
  g_panel = &panel;
  manager.SetConsoleEnable(false);
  // There is no "print buffered" among the events: disabling throws waiting lines away and does
  // not flush them.
  EXPECT_EQ(panel.events, (std::vector<std::string>{"clear", "hide"}));
  EXPECT_FALSE(manager.IsConsoleShown());
  EXPECT_EQ(manager.GetBufferedLineCount(), 0u);
  manager.ToggleConsole();
  manager.ClearConsole();
  // Neither call adds to the two events, so both are ignored while output is disabled.
  EXPECT_EQ(panel.events.size(), 2u);
  manager.SetConsoleEnable(true);
  // The panel was shown before it was disabled, but enabling does not bring it back; that takes a
  // toggle.
  EXPECT_EQ(panel.events.size(), 2u);  // enabling does nothing further
  manager.ToggleConsole();
  EXPECT_EQ(panel.events.back(), "show");

  // Without a panel, toggling changes nothing.
  g_panel = nullptr;
  manager.ToggleConsole();
  // The panel was shown by the last toggle, and the state stays so because there was nothing to
  // hide.
  EXPECT_TRUE(manager.IsConsoleShown());
}

// ---- binding types by native type name

TEST_F(ScriptsManagerTest, BindingTypesAreFoundByRunTimeNameAndCached) {
  AxScriptsManager manager;
  // The types are looked up among the linked bindings, so start-up has to come first.
  ASSERT_TRUE(manager.Initialize());  // "GameScript" linked
  struct Case {
    const char* name;
    const char* readable;  // null: not found
  } cases[] = {
      {"struct SCENE_CAMERA_CONFIG *", "SCENE_CAMERA_CONFIG *"},
      {"class Preload::SceneResourceState *", "Preload::SceneResourceState *"},
      {"struct   Preload::SceneResourceState*", "Preload::SceneResourceState *"},  // blanks ignored
      {"SCENE_CAMERA_CONFIG *", nullptr},  // stripped to "*"
      {"struct NoSuchType *", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  // The cache is keyed by the spelling asked for: the third name gives the same type as the second
  // and still adds an entry. Names that are not found add none.
  for (const Case& c : cases) {
    const size_t before = manager.GetTypeCacheSize();
    ScriptBindType* t = manager.FindBindingType(c.name);
    const char* label = c.name ? c.name : "(null)";
    if (!c.readable) {
      EXPECT_EQ(t, nullptr) << label;
      EXPECT_EQ(manager.GetTypeCacheSize(), before) << label;
      continue;
    }
    ASSERT_NE(t, nullptr) << label;
    EXPECT_STREQ(t->str, c.readable) << label;
    EXPECT_EQ(manager.GetTypeCacheSize(), before + 1) << label;
    // The second look-up gives the same pointer and does not enlarge the cache.
    EXPECT_EQ(manager.FindBindingType(c.name), t) << label;
    EXPECT_EQ(manager.GetTypeCacheSize(), before + 1) << label;
  }
  std::string name = "struct GeKeyArgs *";
  // The prefix is cut at the first blank, whatever word stands before it. A name without a blank
  // is left alone, whereas "SCENE_CAMERA_CONFIG *" loses its type name, as the table above shows.
  AxScriptsManager::StripTypePrefix(name);
  EXPECT_EQ(name, "GeKeyArgs *");
  name = "GeKeyArgs";
  AxScriptsManager::StripTypePrefix(name);
  EXPECT_EQ(name, "GeKeyArgs");
}

TEST_F(ScriptsManagerTest, ObjectsGoToScriptsAndComeBackByTypeName) {
  // Uses a Lua state of its own in place of the manager's. The type finder is there already,
  // because the fixture's SetUp asked for the manager instance.
  LuaEvalState s;
  lua_State* L = s.L();
  luaopen_GameScript(L);
  // Taken after the bindings are opened, so whatever that leaves on the stack is not counted
  // against the calls below.
  const int top = lua_gettop(L);

  // Null: nil and true. Unknown name: false, nothing pushed, the object still the caller's.
  EXPECT_TRUE(ScriptPushObjectByTypeName(L, nullptr, "struct SCENE_CAMERA_CONFIG *", 1));
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);
  SCENE_CAMERA_CONFIG mine;
  // The object is a local variable, so a failed push that took ownership anyway would lead Lua to
  // free stack memory.
  EXPECT_FALSE(ScriptPushObjectByTypeName(L, &mine, "struct Unknown *", 1));
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_FALSE(ScriptPushOwnedCopy(L, mine, "struct Unknown *"));  // the copy is freed
  EXPECT_EQ(lua_gettop(L), top);

  // An owned copy travels with its class and is collected by Lua.
  SCENE_CAMERA_CONFIG config;
  // A value to recognise the copy by when it is read back further down.
  config.fFOV = 60.0f;
  ASSERT_TRUE(ScriptPushOwnedCopy(L, config, "struct SCENE_CAMERA_CONFIG *"));
  lua_setglobal(L, "cfg");
  EXPECT_EQ(s.Eval("return swig_type(cfg)"), "ok:SCENE_CAMERA_CONFIG *");
  ASSERT_TRUE(ScriptPushOwnedCopy(L, Preload::SceneResourceState{}, "struct Preload::SceneResourceState *"));
  lua_setglobal(L, "state");

  struct Case {
    const char* value;  // global read back
    const char* typeName;
    bool expected;
  } cases[] = {
      {"cfg", "struct SCENE_CAMERA_CONFIG *", true},
      {"state", "struct SCENE_CAMERA_CONFIG *", false},  // another binding type
      {"cfg", "struct Unknown *", false},
      {"nothing", "struct SCENE_CAMERA_CONFIG *", false},  // nil
      {"number", "struct SCENE_CAMERA_CONFIG *", false},
      {"light", "struct SCENE_CAMERA_CONFIG *", false},
      {"plain", "struct SCENE_CAMERA_CONFIG *", false},  // a userdata of someone else
  };
  lua_pushnumber(L, 1);
  lua_setglobal(L, "number");
  lua_pushlightuserdata(L, &mine);
  lua_setglobal(L, "light");
  // Has the binding's size and a valid object pointer at its start, but no metatable. It can
  // therefore be refused only by its type, not because its contents are unusable.
  void* plain = lua_newuserdata(L, sizeof(ScriptBindUserdata));
  std::memset(plain, 0, sizeof(ScriptBindUserdata));
  *static_cast<SCENE_CAMERA_CONFIG**>(plain) = &mine;
  lua_setglobal(L, "plain");
  for (const Case& c : cases) {
    lua_getglobal(L, c.value);
    // Preset to a known address, so the checks can tell a result that was written from one left
    // untouched on failure.
    void* out = &mine;
    EXPECT_EQ(ScriptGetObjectByTypeName(L, &out, c.typeName, -1), c.expected) << c.value << " as " << c.typeName;
    if (c.expected) {
      // The address differs from the local object, so what comes back is the copy that Lua holds.
      ASSERT_NE(out, &mine);
      EXPECT_EQ(static_cast<SCENE_CAMERA_CONFIG*>(out)->fFOV, 60.0f);
      // Reading an object only lends it: the owner mark stays 1 and Lua remains responsible for
      // freeing the copy.
      EXPECT_EQ(ScriptBindGetUserdata(L, -1)->own, 1);  // ownership stays with Lua
    } else {
      EXPECT_EQ(out, &mine) << c.value;
    }
    lua_pop(L, 1);
  }
  EXPECT_EQ(lua_gettop(L), top);
  s.FullGc();
}

// ---- reports of failed calls

TEST_F(ScriptsManagerTest, CallErrorsAreReportedOnceAMinuteWithTheirRepeats) {
  // Distinct texts from the other tests': the reporter remembers texts for the process.
  const GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Instance();
  ASSERT_NE(module, nullptr);
  // A call without a function name or without a text is ignored and sends no empty report.
  ReportLuaCallError(nullptr, "x");
  ReportLuaCallError("F", nullptr);
  EXPECT_TRUE(Reports().empty());

  // The 33 calls are 30 ms apart and span less than one second. The first is reported and the
  // other 32 are only counted.
  for (int i = 0; i < 33; ++i) {
    ReportLuaCallError("Tick", "once a minute");
    platform::test::AdvanceClock(30);
  }
  // The same text under another function name is reported at once, so the function is part of what
  // counts as a repeat.
  ReportLuaCallError("Other", "once a minute");
  EXPECT_EQ(Reports(), (std::vector<std::string>{"Call lua function(Tick) error:once a minute",
                                                 "Call lua function(Other) error:once a minute"}));
  // After a full minute the next call is reported again with the 32 counted repeats. The call
  // right after it falls into the new minute and is held back, leaving three reports in all.
  platform::test::AdvanceClock(60000);
  ReportLuaCallError("Tick", "once a minute");
  ReportLuaCallError("Tick", "once a minute");
  ASSERT_EQ(Reports().size(), 3u);
  EXPECT_EQ(Reports()[2], "Call lua function(Tick) error:once a minute (repeated 32 times)");

  // A very long error text fills the report's ten pieces; repeated, its count still fits.
  const std::string huge(10000, 'e');
  ReportLuaCallError("Huge", huge.c_str());
  ASSERT_EQ(m_reports.sink.records.size(), 4u);
  // The text is cut to what ten pieces can carry instead of being spread over several reports.
  EXPECT_EQ(m_reports.sink.records[3].Texts().size(), 10u);
  EXPECT_EQ(m_reports.sink.records[3].Numbers(), (std::vector<int32_t>{666666, 0}));
  // Held back and counted once, which gives the "repeated 1 times" expected after the minute.
  ReportLuaCallError("Huge", huge.c_str());
  platform::test::AdvanceClock(60000);
  ReportLuaCallError("Huge", huge.c_str());
  ASSERT_EQ(Reports().size(), 5u);
  const std::string suffix = " (repeated 1 times)";
  // Checked first because the subtraction below is unsigned and would wrap if the report were
  // shorter than the suffix.
  ASSERT_GT(Reports()[4].size(), suffix.size());
  // The count stands at the very end although the text alone fills the report, so the error text
  // is shortened to make room for it.
  EXPECT_EQ(Reports()[4].substr(Reports()[4].size() - suffix.size()), suffix);
  EXPECT_EQ(Reports()[4].rfind("Call lua function(Huge) error:eee", 0), 0u);
}


// ---- script events with typed arguments

TEST_F(ScriptsManagerTest, ScriptEventFormsPushTypedCopiesThatTheScriptsOwn) {
  AxScriptsManager manager;
  ASSERT_TRUE(manager.Initialize());
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Peek();
  // Ev turns its arguments into one string joined by bars, so each call form can be checked by a
  // single comparison. For an object it adds the binding type and a field or method result, which
  // shows that the value arrived with its contents.
  ASSERT_TRUE(module->DoString(
      "function Ev(...)\n"
      "  local out = {}\n"
      "  for i = 1, select('#', ...) do\n"
      "    local v = select(i, ...)\n"
      "    if type(v) == 'userdata' then\n"
      "      local t = swig_type(v)\n"
      "      if t == 'AxIdType *' then t = t .. v:ToString() end\n"
      "      if t == 'AxChatPlayerBriefInfo *' then t = t .. v.sServerId end\n"
      "      if t == 'AxChatSenderSrcInfo *' then t = t .. v.SenderSrc .. v.IsSenderInFamily end\n"
      "      if t == 'UNION_INFO_MSG *' then t = t .. v:SizeRemain() end\n"
      "      out[#out + 1] = t\n"
      "    else out[#out + 1] = tostring(v) end\n"
      "  end\n"
      "  LuaRecorder.Record('Ev', table.concat(out, '|'))\n"
      "  return 'answer'\n"
      "end\n"
      "function Bad() error('event form failed', 0) end\n"
      "function Number() return 5 end\n"));
  lua_State* L = State();
  const int top = lua_gettop(L);
  ASSERT_TRUE(Recorder().Clear());
  // 7 is the low half and 9 the high half: 9 * 4294967296 + 7 = 38654705671, the number expected
  // below.
  const AxIdType id(7, 9);
  AxChatPlayerBriefInfo brief;
  brief.ullId = id;
  brief.sServerId = 12;
  AxChatSenderSrcInfo source;
  source.SenderSrc = 2;
  source.IsSenderInFamily = 1;
  // 33 bytes that have not been read yet, so SizeRemain gives the 33 seen after the type name.
  const std::vector<uint8_t> bytes(33, 1);
  auto info = std::make_unique<UNION_INFO_MSG>(bytes.data(), 33);
  GeLuaCall ev("Ev");
  ev.CallInt(4);
  ev.CallStringInt("AAClockNotify", 2);
  ev.CallStringIntInt("AxDelBubble", 1, 2);
  ev.CallStringIntIntStringInt("AxAddBubble", 1, 2, "t", 3);
  ev.CallIntStringStringBool(1, "a", "b", true);
  ev.CallStringIdType("GemLickSuccess", id);
  // The two player arguments are the same object, and each is pushed as a copy. The sender's 2 and
  // 1 appear joined as "21" after its type.
  ev.CallRecvChat(3, brief, "me", 1, source, brief, "you", 2, "hello", 0);
  // The calls before and after it discard what Ev returns; this form hands the text back.
  EXPECT_EQ(ev.ReturnStringOfIntStringIdType(1, "x", id), "answer");
  ev.CallUnionInfo("u", 1, 2, 3, 4, *info, 5);
  std::vector<std::string> seen;
  for (const auto& c : Recorder().Calls("Ev")) seen.push_back(c.args.at(0).text);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "4", "AAClockNotify|2", "AxDelBubble|1|2", "AxAddBubble|1|2|t|3", "1|a|b|true",
                      "GemLickSuccess|AxIdType *38654705671",
                      "3|AxChatPlayerBriefInfo *12|me|1|AxChatSenderSrcInfo *21|AxChatPlayerBriefInfo *12|you|2|hello|0",
                      "1|x|AxIdType *38654705671", "u|1|2|3|4|UNION_INFO_MSG *33|5"}));
  // A missing function is skipped silently, a failing one reported once, a result that is not a
  // text reads "".
  GeLuaCall("NoSuchEvent").CallStringIdType("e", id);
  // Bad raises its error with level 0, so Lua puts no script position before the message and the
  // report can be compared word for word.
  GeLuaCall("Bad").CallStringIntInt("e", 1, 2);
  // Lua could convert the number 5 to "5", but only a real string is accepted as a result.
  EXPECT_EQ(GeLuaCall("Number").ReturnStringOfIntStringIdType(1, "x", id), "");
  EXPECT_EQ(Reports(), std::vector<std::string>{"Call lua function(Bad) error:event form failed"});
  // The stack is level again after the missing and the failing function as well, not just after
  // the successful calls.
  EXPECT_EQ(lua_gettop(L), top);
  // The copies are the scripts': collected with them.
  ASSERT_TRUE(Recorder().Clear());
  // Runs the finalizers of the pushed copies now. The native originals are separate objects and
  // are still destroyed by the test, so an object owned by both sides would be freed twice.
  lua_gc(L, LUA_GCCOLLECT, 0);
}
}  // namespace
