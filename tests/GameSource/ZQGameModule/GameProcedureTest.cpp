// The game flow: input routing through the script hot keys and the interface, procedure switching
// with the preload detour, the per-frame update, the sound listener, the interface string table
// and the window cache. Native steps and script calls land in one call-order record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/ZQGameModule.h"
#include "engine/app/GcGameModule.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeSceneCamera.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "platform/win32/PlatformTest.h"
#include "platform/win32/winuser.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/UIInputSupport.h"

namespace {

using uitest::ButtonEvent;
using uitest::KeyEvent;
using uitest::MoveEvent;

namespace pt = platform::test;

// Holds the switch task's id for the Lua function StartSwitchTask, which must be a plain C
// function and so cannot capture a test's locals. The detour test fills it before its first
// ChangeProcedure, because the script's post reads it during that call.
uint32_t switchTaskId = 0;
uint32_t GetSwitchTaskId() { return switchTaskId; }

// Static storage lets Lua callbacks, procedures and widgets append to the same list without a
// fixture pointer. It outlives a test, so SetUp clears it.
std::vector<std::string>& Order() {
  static std::vector<std::string> order;
  return order;
}

// Puts one space between steps and none at the ends, so an empty record compares equal to "".
std::string Joined() {
  std::string s;
  for (const std::string& step : Order()) s += (s.empty() ? "" : " ") + step;
  return s;
}

// Lua: Order(text) appends to the record.
int LuaOrder(lua_State* L) {
  // luaL_checkstring raises a Lua error for a value that is neither string nor number, so a script
  // must build its text before calling Order.
  Order().push_back(luaL_checkstring(L, 1));
  return 0;
}

// A procedure that records its slots; Enter and Leave may run a request of the test's.
class RecordingProcedure final : public GameProcedure {
public:
  explicit RecordingProcedure(int index) : m_index(index) {}
  void Leave() override {
    Add("Leave");
    // The exchange sets the field back to -1 before the request is made, so a request runs once
    // even if this procedure is left again during the switch. The test is >= 0 because 0 is a
    // valid index.
    if (onLeave >= 0) ChangeProcedure(std::exchange(onLeave, -1));
  }
  void Enter() override {
    Add("Enter");
    if (onEnter >= 0) ChangeProcedure(std::exchange(onEnter, -1));
  }
  void Update(float seconds) override {
    Add("Update" + Seconds(seconds));
    // The base update also counts the time that GetAccumulatedTime returns. It stays off by
    // default so that the other tests see nothing but the recorded slots.
    if (common) GameProcedure::Update(seconds);
  }
  void LateUpdate(float seconds) override { Add("Late" + Seconds(seconds)); }
  void RenderScene() override {}
  void RenderPrePass() override {}
  void OnSceneInput(GeInputEvent&) override { Add("Scene"); }
  void OnInputTakenByInterface(GeInputEvent&) override { Add("Taken"); }
  int onEnter = -1;
  int onLeave = -1;
  bool common = false;  // runs the common update too

private:
  // Writes the time as whole milliseconds: 0.05 s becomes "(50)". Adding 0.5 before the cast
  // rounds to nearest; a plain cast would turn a product slightly below 50 into 49.
  static std::string Seconds(float s) { return "(" + std::to_string(static_cast<int>(s * 1000 + 0.5f)) + ")"; }
  // The procedure's index ends the step, so "Update(50)1" is a 50 ms update of procedure 1 and
  // "Leave0" is procedure 0 being left.
  void Add(const std::string& what) { Order().push_back(what + std::to_string(m_index)); }
  int m_index;
};

// The script module with the recorder and "GameScript", the interface module with a root window,
// and procedures 0..3 recording around a real preload procedure.
class GameFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();  // the binding type finder and the call error reporter
    // Must follow the scripts manager's creation, which puts its own reporter in place. TearDown
    // hands the hook back to ReportLuaCallError.
    SetLuaCallErrorReporter(&RecordError);
    scope = std::make_unique<uitest::UIInputScope>();
    ASSERT_TRUE(scope->started);
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the binding left on the Lua stack, so the test starts from an empty
    // one.
    lua_settop(L, 0);
    lua_register(L, "Order", &LuaOrder);
    // FireEvent records just the events named in shown and stops at the first nil argument. An
    // object argument is written as its bound type name, since its address would differ between
    // runs: "Fire PreloadStop Preload::TaskInfo *". CheckResourceReady compares with false, so an
    // index without an entry in ready counts as ready and a test lists just the ones that are not.
    ASSERT_TRUE(Run("shown = {ProcedureChanged = true, AppLostFocus = true, PreloadStop = true}\n"
                    "function FireEvent(name, ...)\n"
                    "  if not shown[name] then return end\n"
                    "  local words = {'Fire', tostring(name)}\n"
                    "  for i = 1, select('#', ...) do\n"
                    "    local v = select(i, ...)\n"
                    "    if v == nil then break end\n"
                    "    words[#words + 1] = type(v) == 'userdata' and swig_type(v) or tostring(v)\n"
                    "  end\n"
                    "  Order(table.concat(words, ' '))\n"
                    "end\n"
                    "function PostResourceToTask(id, kind, index) Order('Post ' .. kind .. ' ' .. index) end\n"
                    "ready = {} function CheckResourceReady(kind, index) return ready[index] ~= false end"));
    StartEngineMemory();  // the preload procedure's task is a counted engine object
    Preload::System::CreateDispatchers();
    // The fixture owns these objects and the preload procedure; the table set below merely points
    // to them, and TearDown deletes them.
    for (int i = 0; i < 4; ++i) procedures[i] = new RecordingProcedure(i);
    preload = new PreloadProcedure();
    // The position in this array is the procedure's index, which puts preload at 4, the number the
    // expected records show during a detour.
    GameProcedure* table[kProcedureCount] = {procedures[0], procedures[1], procedures[2], procedures[3], preload};
    SetProcedureTable(table);
    ResetSceneHadLastInput();
    // The record and the error list are both static, so entries of an earlier test, or of this
    // setup, would otherwise show up in the first comparison.
    Order().clear();
    errors.clear();
  }
  void TearDown() override {
    // Teardown runs in reverse: the table lets go of its pointers before the procedures are
    // deleted, and the dispatchers go after the preload procedure that was made while they
    // existed.
    ClearProcedureTable();
    for (RecordingProcedure* p : procedures) delete p;
    delete preload;
    Preload::System::DestroyDispatchers();
    GeFileMgrNdls::DestroyInstance();
    ZQUIManager::Destroy();
    scope.reset();
    SetLuaCallErrorReporter(&ReportLuaCallError);
  }
  bool Run(const std::string& code) { return GeScriptModuleLuaImpl::Peek()->DoString(code.c_str()); }
  // Switches to procedure index with its resources ready, then forgets the record.
  void Start(int index) {
    // The switch itself records Leave, Enter and ProcedureChanged steps. Clearing afterwards lets
    // a test compare its whole record without them.
    SwitchProcedure(GetProcedure(index));
    Order().clear();
  }

  // Static because the reporter hook takes a plain function, which is also why the list it fills
  // is static. Tests that expect no script failure check at their end that the list is empty.
  static void RecordError(const char* function, const char* error) { errors.push_back(std::string(function) + ": " + error); }
  static inline std::vector<std::string> errors;

  std::unique_ptr<uitest::UIInputScope> scope;
  lua_State* L = nullptr;
  RecordingProcedure* procedures[4] = {};
  PreloadProcedure* preload = nullptr;
};

// ---- routing

TEST_F(GameFlowTest, RoutingTable) {
  // The form covers 0 to 100 in both directions: a click at (10, 10) lands on the interface and
  // one at (500, 500) misses it.
  GeWindow* form = scope->AddForm("Form", GeRect{0, 0, 100, 100});
  ASSERT_NE(form, nullptr);
  // One event with the hot-key answers it meets. The scene flag matters as an input because the
  // procedure's Taken slot runs when the interface takes an event right after the scene had one,
  // not on repeated takes.
  struct Case {
    const char* name;
    GeInputEvent event;
    const char* sys;    // answer of the Sys… function, Lua expression ("nil": no function)
    const char* check;  // answer of AcceleratorCheckPressed
    bool sceneBefore;   // the flag before the event
    const char* expected;
    bool sceneAfter;
  };
  // The full path is system hot key, check, scene, notify. A true system answer stops everything
  // after it. A true check keeps the event from the interface, so the press at (10, 10) reaches
  // the scene although the form lies there. The number after the colon is eKey, which for these
  // clicks is the button, 1. Releases go to the Up functions but share the check, and a mouse move
  // skips the hot keys even when both would answer true.
  const Case cases[] = {
      {"press on the interface after the scene", ButtonEvent(0, 1, 10, 10), "false", "false", true,
       "SysIn:1 Check:1 Taken0", false},
      {"press on the interface after the interface", ButtonEvent(0, 1, 10, 10), "false", "false", false,
       "SysIn:1 Check:1", false},
      {"press outside every window", ButtonEvent(0, 1, 500, 500), "false", "false", false,
       "SysIn:1 Check:1 Scene0 NotifyIn:1", true},
      {"hot key withheld from the interface", ButtonEvent(0, 1, 10, 10), "false", "true", false,
       "SysIn:1 Check:1 Scene0 NotifyIn:1", true},
      {"system hot key ends routing", KeyEvent(0, 65), "true", "false", false, "SysIn:65", false},
      {"key release", KeyEvent(1, 65), "false", "false", false, "SysUp:65 Check:65 Scene0 NotifyUp:65", true},
      {"non-boolean answers are false", KeyEvent(0, 66), "1", "'yes'", false,
       "SysIn:66 Check:66 Scene0 NotifyIn:66", true},
      {"missing functions", KeyEvent(0, 67), "nil", "nil", false, "Scene0", true},
      {"mouse move reaches no hot key", MoveEvent(500, 500), "true", "true", false, "Scene0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(0);
    const std::string sys = c.sys;
    const std::string check = c.check;
    std::string code;
    // Adds one Lua function to the case's script. The answer "nil" assigns nil instead of leaving
    // the name out, since a function defined by the previous case would still be there. Other
    // answers are pasted in as Lua source, so "1" returns a number and "'yes'" a string.
    auto define = [&](const char* fn, const char* tag, const std::string& answer, bool hasAnswer) {
      if (answer == "nil") {
        code += std::string(fn) + " = nil\n";
        return;
      }
      code += std::string("function ") + fn + "(e) Order('" + tag + ":' .. e.eKey) return " +
              (hasAnswer ? answer : "nil") + " end\n";
    };
    define("SysAcceleratorNotifyInputEvent", "SysIn", sys, true);
    define("SysAcceleratorNotifyUpEvent", "SysUp", sys, true);
    define("AcceleratorCheckPressed", "Check", check, true);
    // The answer passed here merely decides whether the function exists. With hasAnswer false its
    // body returns nil, as a notification has no answer to give.
    define("AcceleratorNotifyInputEvent", "NotifyIn", sys == "nil" ? "nil" : "true", false);
    define("AcceleratorNotifyUpEvent", "NotifyUp", sys == "nil" ? "nil" : "true", false);
    ASSERT_TRUE(Run(code));
    if (c.sceneBefore) {
      // Resetting sets the flag to true: after it, the scene counts as the last receiver.
      ResetSceneHadLastInput();
    } else {
      // The flag cleared by a click the interface takes, without hot keys.
      ASSERT_TRUE(Run("SysAcceleratorNotifyInputEvent, SysAcceleratorNotifyUpEvent, AcceleratorCheckPressed = nil"));
      // With the hot-key functions gone, the press over the form goes to the interface and clears
      // the flag. The release follows so that the case's own event does not start with the button
      // still down.
      GeInputEvent press = ButtonEvent(0, 1, 10, 10);
      GeInputEvent release = ButtonEvent(1, 1, 10, 10);
      RouteGameInput(press);
      RouteGameInput(release);
      // Brings back the hot-key functions that were set to nil for the click.
      ASSERT_TRUE(Run(code));
      ASSERT_FALSE(SceneHadLastInput());
      // The click may have left a Taken0 step, which does not belong to the case.
      Order().clear();
    }
    // The cases are const and the router works on a modifiable event, so it gets a copy.
    GeInputEvent e = c.event;
    RouteGameInput(e);
    EXPECT_EQ(Joined(), c.expected);
    EXPECT_EQ(SceneHadLastInput(), c.sceneAfter);
  }
  // Missing functions and answers of the wrong type are handled without a script error being
  // reported.
  EXPECT_TRUE(errors.empty());
}

// While the focus window takes text, letters and digits (pressed, released, typed) reach only the
// interface; Escape, Enter and the function keys still reach the hot keys, and a focus window
// without the text flag, or hidden, leaves every key to them.
TEST_F(GameFlowTest, KeysTypedIntoATextBoxReachNoHotKey) {
  GeWindow* form = scope->AddForm("Form", GeRect{0, 0, 100, 100});
  ASSERT_NE(form, nullptr);
  GeWindow* box = scope->Add("Box", form, GeRect{10, 10, 80, 20});
  ASSERT_NE(box, nullptr);
  // An empty expected text has a double meaning: the key counts as typed into the box, and the hot
  // keys and the scene see nothing of it.
  struct Case {
    const char* name;
    GeInputEvent event;
    bool textInput;
    bool visible;
    const char* expected;
  };
  // The first KeyEvent argument is 0 for a press, 1 for a release and 2 for a typed character. The
  // letter R has key code 82, hence "SysIn:82" in the last two cases, where the box loses its
  // claim on text.
  const Case cases[] = {
      {"a letter", KeyEvent(0, 'R'), true, true, ""},
      {"a digit", KeyEvent(0, '6'), true, true, ""},
      {"a letter released", KeyEvent(1, 'R'), true, true, ""},
      {"a typed character", KeyEvent(2, 'R', 'r'), true, true, ""},
      {"a letter with Ctrl", KeyEvent(0, 'V', 0, 2), true, true, ""},
      {"Escape", KeyEvent(0, 27), true, true, "SysIn:27 Check:27 Scene0 NotifyIn:27"},
      {"Enter", KeyEvent(0, 13), true, true, "SysIn:13 Check:13 Scene0 NotifyIn:13"},
      {"F12", KeyEvent(0, 123), true, true, "SysIn:123 Check:123 Scene0 NotifyIn:123"},
      {"a letter for a window without the text flag", KeyEvent(0, 'R'), false, true,
       "SysIn:82 Check:82 Scene0 NotifyIn:82"},
      {"a letter while the text box is hidden", KeyEvent(0, 'R'), true, false, "SysIn:82 Check:82 Scene0 NotifyIn:82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(0);
    ASSERT_TRUE(Run("function SysAcceleratorNotifyInputEvent(e) Order('SysIn:' .. e.eKey) return false end\n"
                    "function SysAcceleratorNotifyUpEvent(e) Order('SysUp:' .. e.eKey) return false end\n"
                    "function AcceleratorCheckPressed(e) Order('Check:' .. e.eKey) return false end\n"
                    "function AcceleratorNotifyInputEvent(e) Order('NotifyIn:' .. e.eKey) end\n"
                    "function AcceleratorNotifyUpEvent(e) Order('NotifyUp:' .. e.eKey) end"));
    // The box is shared by the cases, so flag and visibility are set for each one and not just
    // where they differ.
    box->SetFlag(GeWindowFlag::TextInput, c.textInput);
    box->SetVisible(c.visible);
    scope->module->SetFocusWindow(box->GetHandle());
    // Sets the flag to "scene last", without which an event taken by the interface would leave no
    // Taken0 step to compare.
    ResetSceneHadLastInput();
    Order().clear();
    GeInputEvent e = c.event;
    // Asks the predicate before routing, while focus and window state are still those the case set
    // up.
    EXPECT_EQ(IsTypedIntoTextBox(e), std::string(c.expected).empty());
    RouteGameInput(e);
    EXPECT_EQ(Joined(), std::string(c.expected).empty() ? "Taken0" : c.expected);
    // The next case calls Start and redefines the functions with no window holding the keyboard.
    scope->module->SetFocusWindow(0);
  }
  EXPECT_TRUE(errors.empty());
}

// A hot key that opens a form with a text box gives that box the keyboard before the key's own
// character arrives: the character is no text for it (nothing sees it), while the next key typed
// into the box reaches the interface with its character, and so does a character of another key
// (typed without its press, as a run script types) after a hot key that is no letter (Tab).
TEST_F(GameFlowTest, AHotKeysOwnCharacterIsNotTypedIntoTheBoxItsActionFocused) {
  GeWindow* form = scope->AddForm("Form", GeRect{0, 0, 100, 100});
  ASSERT_NE(form, nullptr);
  GeWindow* box = scope->Add("Box", form, GeRect{10, 10, 80, 20});
  ASSERT_NE(box, nullptr);
  box->SetFlag(GeWindowFlag::TextInput, true);
  Start(0);
  // Key 53 is the digit 5 and key 9 is Tab. Both are claimed by the system hot key, which ends
  // routing, so neither press records a Check step.
  ASSERT_TRUE(Run("function SysAcceleratorNotifyInputEvent(e) Order('SysIn:' .. e.eKey) return e.eKey == 53 or e.eKey == 9 end\n"
                  "function AcceleratorCheckPressed(e) Order('Check:' .. e.eKey) return false end"));
  // The press must arrive with no text box in focus; otherwise it would be text and would not
  // reach the hot key.
  scope->module->SetFocusWindow(0);
  ResetSceneHadLastInput();
  Order().clear();
  GeInputEvent press = KeyEvent(0, '5');
  RouteGameInput(press);
  // The hot key's form took the keyboard.
  scope->module->SetFocusWindow(box->GetHandle());
  // The box now has the focus, so by focus alone this character would be text. It is dropped
  // because the press of the same key was taken as a hot key.
  GeInputEvent own = KeyEvent(2, '5', '5');
  RouteGameInput(own);
  EXPECT_EQ(Joined(), "SysIn:53") << "its character reached nothing";
  GeInputEvent next = KeyEvent(0, '6');
  RouteGameInput(next);
  EXPECT_EQ(Joined(), "SysIn:53 Taken0");
  // The press of 6 cleared the scene flag. Without setting it again, the interface would take the
  // character without a second Taken0 and the test could not see it arrive.
  ResetSceneHadLastInput();
  GeInputEvent typed = KeyEvent(2, '6', '6');
  RouteGameInput(typed);
  EXPECT_EQ(Joined(), "SysIn:53 Taken0 Taken0") << "the next key's character reached the box";
  // Tab (a hot key here) opens the box; a "w" typed then is text for it.
  scope->module->SetFocusWindow(0);
  ResetSceneHadLastInput();
  Order().clear();
  GeInputEvent tab = KeyEvent(0, 9);
  RouteGameInput(tab);
  scope->module->SetFocusWindow(box->GetHandle());
  // Key code 0 with a character stands for text that comes without a press. It does not match the
  // Tab taken just before, so it is let through.
  GeInputEvent w = KeyEvent(2, 0, 'w');
  RouteGameInput(w);
  EXPECT_EQ(Joined(), "SysIn:9 Taken0") << "another key's character reached the box";
  scope->module->SetFocusWindow(0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(GameFlowTest, ActivationAndFailingHotKeys) {
  Start(0);
  ASSERT_TRUE(Run("function AcceleratorCheckPressed(e) error('broken') end\n"
                  "function SysAcceleratorNotifyInputEvent(e) return false end\n"
                  "function AcceleratorNotifyInputEvent(e) Order('NotifyIn:' .. e.eKey .. ':' .. e.ucModifier) end"));
  // Flag 0 is the loss of focus and 1 its return. Both events reach the scene, but just the loss
  // fires a script event, which comes before its scene step.
  GeInputEvent lost;
  lost.kind = GE_INPUT_ACTIVATE;
  lost.body.flag = 0;
  RouteGameInput(lost);
  GeInputEvent back = lost;
  back.body.flag = 1;
  RouteGameInput(back);
  EXPECT_EQ(Joined(), "Fire AppLostFocus Scene0 Scene0");
  Order().clear();
  // The failing check counts as not pressed; the error is reported and routing goes on.
  GeInputEvent key = KeyEvent(0, 70, 0, 2);
  RouteGameInput(key);
  // No Check step appears because the function fails without recording. The final 2 is the
  // modifier passed to KeyEvent, which arrives unchanged in the script.
  EXPECT_EQ(Joined(), "Scene0 NotifyIn:70:2");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("AcceleratorCheckPressed"), std::string::npos);
  EXPECT_NE(errors[0].find("broken"), std::string::npos);
}

TEST_F(GameFlowTest, AHotKeyThatSwitchesProceduresReachesTheNewOne) {
  Start(0);
  ASSERT_TRUE(Run("function AcceleratorCheckPressed(e) AxChange(1) return true end"));
  // The script above looks up AxChange when it runs, so registering it after the function's
  // definition is early enough. Having no captures, the lambda converts to a Lua C function.
  lua_register(L, "AxChange", [](lua_State* s) -> int {
    ChangeProcedure(static_cast<int>(luaL_checknumber(s, 1)));
    return 0;
  });
  GeInputEvent key = KeyEvent(0, 13);
  RouteGameInput(key);
  // The switch completes inside the check, and the scene step then carries 1: the router has to
  // look up the current procedure after the hot keys ran, not before.
  EXPECT_EQ(Joined(), "Leave0 Enter1 Fire ProcedureChanged 1 Scene1");
}

// ---- switching

TEST_F(GameFlowTest, SwitchingAndDetourTable) {
  // The requests run in order on the same starting procedure, and the record covers them together.
  struct Case {
    const char* name;
    int from;
    const char* notReady;  // Lua list of indexes not ready
    std::vector<int> requests;
    bool taskLoads;  // the script starts the task
    const char* expected;
    int current;
  };
  // A target that is not ready leads to procedure 4, which records no Enter because preload is the
  // real class here. In the second-request case, 2 starts the detour; 3 is ready, so the loading
  // task is stopped, PreloadStop fires and 3 is entered. If 3 is not ready either, there is no
  // second post and no second switch. Valid indexes run from 0 to 4, so -1 and 5 leave both the
  // record and the current procedure untouched.
  const Case cases[] = {
      {"ready", 0, "", {1}, false, "Leave0 Enter1 Fire ProcedureChanged 1", 1},
      {"same procedure", 1, "", {1}, false, "", 1},
      {"not ready", 0, "2", {2}, true, "Leave0 Post ProcedureResource 2 Fire ProcedureChanged 4", 4},
      {"second request, ready", 0, "2", {2, 3}, true,
       "Leave0 Post ProcedureResource 2 Fire ProcedureChanged 4 Fire PreloadStop Preload::TaskInfo * Enter3 "
       "Fire ProcedureChanged 3",
       3},
      {"second request, not ready", 0, "2, 3", {2, 3}, true,
       "Leave0 Post ProcedureResource 2 Fire ProcedureChanged 4", 4},
      {"preload ready", 0, "", {4}, false, "Leave0 Post ProcedureResource 4 Fire ProcedureChanged 4", 4},
      {"index -1 refused", 0, "", {-1}, false, "", 0},
      {"index 5 refused", 0, "5", {5}, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.from);
    // The list text is pasted between the braces: "2, 3" marks those two as not ready, and an
    // empty text leaves everything ready.
    ASSERT_TRUE(Run(std::string("ready = {} for _, i in ipairs({") + c.notReady + "}) do ready[i] = false end"));
    // The task lives as long as the fixture, so one started by an earlier case would still be
    // loading here.
    preload->GetSwitchTask().Get()->Stop();
    // The script's PostResourceToTask just records in this test, so a loading task has to be
    // started by hand before the requests.
    if (c.taskLoads) preload->GetSwitchTask().Get()->Start();
    // Stopping or starting the task may fire events of its own; they are dropped before the
    // requests.
    Order().clear();
    for (int index : c.requests) ChangeProcedure(index);
    EXPECT_EQ(Joined(), c.expected);
    EXPECT_EQ(GetCurProcedureIndex(), c.current);
    EXPECT_EQ(GetCurProcedure(), GetProcedure(c.current));
  }
}

TEST_F(GameFlowTest, TheDetourEndsWhenTheTaskStopsLoading) {
  Start(0);
  ASSERT_TRUE(Run("ready = {[2] = false, [3] = false}"));
  // The script's post: the switch task starts with one file of the download store.
  ASSERT_TRUE(Run("function PostResourceToTask(id, kind, index)\n"
                  "  Order('Post ' .. kind .. ' ' .. index)\n"
                  "  StartSwitchTask()\n"
                  "end"));
  // Runs inside the post, so the task is already loading when ChangeProcedure(2) returns. The task
  // built here from the id is the preload procedure's own switch task, as the IsLoading check
  // below shows.
  lua_register(L, "StartSwitchTask", [](lua_State*) -> int {
    Preload::Task task(GetSwitchTaskId());
    task.AddFile("detour\\wanted.dds", GFFT_NDLS);
    task.Start();
    return 0;
  });
  switchTaskId = preload->GetSwitchTask().GetID();
  pt::ResetWindowSystem();
  // Removes a download manager left by an earlier test, so the first update below meets none at
  // all.
  GeFileMgrNdls::DestroyInstance();
  FakeNdlsLibrary library;
  library.manager.AddFile("detour\\wanted.dds", {1, 2, 3}, false);
  // A package still missing: the download control's one-second step, due whenever the frames of
  // earlier tests in this process have added up to a second, must not find everything downloaded.
  library.manager.packages.push_back({0, 3});
  ChangeProcedure(2);
  ChangeProcedure(3);  // only the requested index changes
  // The second request replaced the target 2 with 3 while the one task kept loading for both.
  EXPECT_EQ(preload->GetRequestedIndex(), 3);
  EXPECT_TRUE(preload->GetSwitchTask().IsLoading());
  Order().clear();
  preload->Update(0.025f);
  EXPECT_EQ(GetCurProcedureIndex(), 4);  // the download system has not started
  ASSERT_TRUE(GeFileMgrNdls::Instance()->Init(nullptr));
  // The manager learns of the library's progress through window messages, which the test delivers
  // itself instead of running a message loop.
  GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  preload->Update(0.025f);  // the file is asked for
  preload->Update(0.025f);
  EXPECT_EQ(GetCurProcedureIndex(), 4);  // still downloading
  // Two updates have passed since the start, yet the file was requested once.
  EXPECT_EQ(library.manager.Count("StartDownload"), 1u);
  const int download = library.manager.TaskOf("detour\\wanted.dds");
  // Ending the task in the library is not enough; the message that follows tells the manager. The
  // task number is looked up after the download began, since it is assigned then.
  library.manager.EndTask(download, kNdlsTaskFinished);
  GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgTaskEnded, static_cast<WPARAM>(download), 0);
  Order().clear();
  preload->Update(0.025f);
  // The update finds the task no longer loading and switches to the last requested index. Its
  // target then returns to -1, meaning nothing is requested.
  EXPECT_EQ(Joined(), "Fire PreloadStop Preload::TaskInfo * Enter3 Fire ProcedureChanged 3");
  EXPECT_EQ(preload->GetRequestedIndex(), -1);
  EXPECT_FALSE(preload->GetSwitchTask().IsLoading());
  // The fake library is a local of this test and is gone before TearDown runs, so the manager has
  // to be destroyed here, while the library still exists.
  GeFileMgrNdls::DestroyInstance();
  // Preload made current while ready: its update finds nothing requested and stays.
  ChangeProcedure(4);
  Order().clear();
  preload->Update(0.025f);
  EXPECT_EQ(GetCurProcedureIndex(), 4);
  EXPECT_EQ(Joined(), "");
}

TEST_F(GameFlowTest, ASwitchAskedForInsideEnterOrLeaveRunsAfterTheEvent) {
  Start(0);
  // Procedure 1 asks for 2 from inside its Enter. The record shows the request waiting:
  // ProcedureChanged 1 is fired before Leave1, so listeners see the switches one after the other
  // and not nested.
  procedures[1]->onEnter = 2;
  ChangeProcedure(1);
  EXPECT_EQ(Joined(), "Leave0 Enter1 Fire ProcedureChanged 1 Leave1 Enter2 Fire ProcedureChanged 2");
  Order().clear();
  // The request for 0 comes while 2 is being left for 3. The switch to 3 still finishes with its
  // event, and then 3 is left for 0.
  procedures[2]->onLeave = 0;
  ChangeProcedure(3);
  EXPECT_EQ(Joined(), "Leave2 Enter3 Fire ProcedureChanged 3 Leave3 Enter0 Fire ProcedureChanged 0");
  EXPECT_EQ(GetCurProcedureIndex(), 0);
}

// ---- frame

// An interface window updated every frame that records the seconds it gets.
class TimedWidget final : public uitest::TestAlwaysWidget {
public:
  using TestAlwaysWidget::TestAlwaysWidget;
  void Update(float seconds) override { Order().push_back("UI(" + std::to_string(static_cast<int>(seconds * 1000 + 0.5f)) + ")"); }
};

class SilentServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
};

TEST_F(GameFlowTest, TheRealGameSpeedScalesTheProcedureAndTheInterfaceWhenItFollows) {
  uitest::RegisterTestType<TimedWidget>(scope->module->GetFactoryRegistry(), "TimedWidget");
  ASSERT_NE(scope->ui->Make("Timed", "TimedWidget"), nullptr);
  SilentServices services;
  // Declared before the module, which is built on it, so the module is destroyed first.
  GeApplicationImpl app(&services);
  app.SetTimeScale(2.0f);
  SetGameApplication(&app);
  std::unique_ptr<GcGameModule> module(CreateBuiltinGameModule(&app));
  ASSERT_NE(module, nullptr);
  // Needed for the accumulated time checked at the end, which the recording procedure alone does
  // not keep.
  procedures[1]->common = true;
  Start(1);
  for (bool follows : {false, true}) {
    SCOPED_TRACE(follows);
    app.SetUISpeedAffect(follows);
    app.Update(0.025f);  // the frame time the interface gets when it does not follow
    Order().clear();
    module->Update(0.025f);
    module->LateUpdate(0.025f);
    // With a scale of 2 the 25 ms frame reaches the procedure as 50 ms in both passes. The
    // interface gets 50 ms when it follows the game speed and otherwise the plain 25 ms, and the
    // late update stays at 25 ms either way.
    EXPECT_EQ(Joined(), follows ? "Update(50)1 UI(50) Late(25)1" : "Update(50)1 UI(25) Late(25)1");
  }
  // Two passes of 0.05 s each; the late updates add nothing.
  EXPECT_FLOAT_EQ(procedures[1]->GetAccumulatedTime(), 0.1f);
  // The application is a local, so the global pointer to it is cleared before it goes out of
  // scope.
  SetGameApplication(nullptr);
}

// ---- string table

TEST_F(GameFlowTest, StringTableSizesAndEntries) {
  struct Case {
    const char* script;
    size_t size;
    bool box;
    std::string entry5;
    std::string entry210;
  };
  // A count of 211 is accepted, giving entries 0 to 210. Counts of 210 and 212 give an empty
  // table, a message box and a quit request, while 0, a non-number or a failing size function give
  // an empty table quietly. An entry that is nil, a number or raises an error becomes "(null)"
  // without harming its neighbours. The embedded zero has to survive, which is why the expected
  // text is built with its length of 3.
  const Case cases[] = {
      {"n = 211", 211, false, "t5", "t210"},
      {"n = 210", 0, true, "", ""},
      {"n = 212", 0, true, "", ""},
      {"n = 211 entries[5] = nil entries[210] = 42", 211, false, "(null)", "(null)"},
      {"n = 211 entries[5] = 'a\\0b'", 211, false, std::string("a\0b", 3), "t210"},
      {"n = 0", 0, false, "", ""},
      {"n = 'x'", 0, false, "", ""},
      {"n = 211 function LoadStringTables(i) if i == 5 then error('bad') end return entries[i] end", 211, false,
       "(null)", "t210"},
      {"n = 211 GetStringTableSize = function() error('size') end", 0, false, "", ""},
  };
  platform::test::SetMessageBoxEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The case's own line comes last, so it can change entries or replace either function after
    // the defaults are in place.
    ASSERT_TRUE(Run("entries = {} for i = 0, 211 do entries[i] = 't' .. i end\n"
                    "function GetStringTableSize() return n end\n"
                    "function LoadStringTables(i) return entries[i] end\n" +
                    std::string(c.script)));
    platform::test::ClearMessageBoxes();
    CreateUIStringTable();
    // Draining the whole queue in each case keeps a quit request from being counted in the next
    // one. Exit code 0 is part of the check.
    MSG msg{};
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || (msg.message == WM_QUIT && msg.wParam == 0);
    const std::vector<std::string>* table = GetUIStringTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), c.size);
    EXPECT_EQ(!platform::test::MessageBoxes().empty(), c.box);
    EXPECT_EQ(quit, c.box);
    if (c.box) {
      EXPECT_EQ(platform::test::MessageBoxes()[0].text, "游戏配置文件[UIRes.lua]不正确!");
      EXPECT_EQ(platform::test::MessageBoxes()[0].caption, "错误");
    }
    // The other cases expect an empty table, where these indexes would be out of range.
    if (table->size() == 211) {
      EXPECT_EQ((*table)[5], c.entry5);
      EXPECT_EQ((*table)[210], c.entry210);
    }
    DestroyUIStringTable();
    EXPECT_EQ(GetUIStringTable(), nullptr);
  }
  platform::test::SetMessageBoxEcho(true);
}

// ---- window cache

TEST_F(GameFlowTest, WindowCacheIsLastInFirstOutAndFlushedByTheInterfaceClear) {
  static AxWindowCache plates;
  static AxWindowCache bars;
  AxWindowCacheAutoList::Get().Install();
  GeWindow* a = scope->Add("PlateA", nullptr, GeRect{0, 0, 10, 10});
  GeWindow* b = scope->Add("PlateB", nullptr, GeRect{0, 0, 10, 10});
  plates.Push(nullptr);
  plates.Push(a);
  plates.Push(b);
  // The same window sits in both caches, so the clear has to empty each of them.
  bars.Push(a);
  // Pushing a window hides it.
  EXPECT_FALSE(b->IsVisible(false));
  EXPECT_EQ(plates.Pop(), b);
  EXPECT_EQ(plates.Pop(), a);
  EXPECT_EQ(plates.Pop(), nullptr);
  // The pops above emptied this cache, so it needs an entry again for the clear to have something
  // to remove.
  plates.Push(a);
  scope->module->ClearWindows();
  // The clear removes the interface's windows, so a cache that still returned one would hand out a
  // window that is gone.
  EXPECT_EQ(plates.Pop(), nullptr);
  EXPECT_EQ(bars.Pop(), nullptr);
  // Takes the list off again so later tests start without it.
  AxWindowCacheAutoList::Get().Uninstall();
}

}  // namespace

namespace {

class UpdateListener3D : public niftest::NifEngineTest {};

TEST_F(UpdateListener3D, ModesPlaceTheListenerInAudioUnits) {
  GeSceneCameraImpl camera;
  NiCamera* ni = camera.GetNiCamera();
  ASSERT_NE(ni, nullptr);
  ni->SetTranslate(GePoint3(100.0f, -250.0f, 3000.0f));
  // The three points are the columns: the first, (0, 1, 0), is expected as the listener's forward
  // direction and the second, (0, 0, 1), as its up direction.
  GeMatrix3 rotation(GePoint3(0.0f, 1.0f, 0.0f), GePoint3(0.0f, 0.0f, 1.0f), GePoint3(1.0f, 0.0f, 0.0f));
  ni->SetRotate(rotation);
  // Setting translation and rotation changes the local transform; the update carries them into the
  // world transform.
  ni->Update(0.0f);
  const GePoint3 lookAt = camera.GetFinalLookAt();
  // Scene units are divided by 100, so the camera at (100, -250, 3000) gives (1, -2.5, 30) in mode
  // 1. Mode 2 uses the look-at point, read from the camera above rather than written out. An
  // unknown mode such as 9 still succeeds and yields the origin.
  const struct {
    int mode;
    GePoint3 position;
  } cases[] = {
      {0, GePoint3(0.0f, 0.0f, 0.0f)},  // no focus object: the origin
      {1, GePoint3(1.0f, -2.5f, 30.0f)},
      {2, GePoint3(lookAt.x / 100.0f, lookAt.y / 100.0f, lookAt.z / 100.0f)},
      {9, GePoint3(0.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new listener for each mode, so values from the previous one cannot pass the checks.
    GeAudioListener listener;
    ASSERT_TRUE(MakeListener3D(c.mode, camera, listener));
    EXPECT_FLOAT_EQ(listener.position.x, c.position.x);
    EXPECT_FLOAT_EQ(listener.position.y, c.position.y);
    EXPECT_FLOAT_EQ(listener.position.z, c.position.z);
    // The orientation comes from the camera in each of the modes, even where the position falls
    // back to the origin.
    EXPECT_FLOAT_EQ(listener.forward.y, 1.0f);  // the first column
    EXPECT_FLOAT_EQ(listener.up.z, 1.0f);       // the second column
  }
}

}  // namespace
