/*
 * Drives the application object through start-up, frames, input, window messages and shutdown, and
 * checks what it did by the exact list of steps it asked for. RecordingServices stands in for the
 * application's services and writes one text per request; RecordingGame writes into the same list,
 * so the order between services and game module is checked too. A test can make a step fail by
 * naming it in `fail`. The fixture resets the process-wide window system, factory and statics
 * around each of its tests, and the frame clock is scripted. Later tests put real parts behind the
 * same recorder: the input module, the Lua state, the log queue and the download glue.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FakeFrameClock.h"
#include "PlatformTest.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/app/GeFrameTimer.h"
#include "engine/app/MainWindow.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/PendingModules.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/RecordingReportSink.h"
#include "engine/util/GeLog.h"
#include "lua.h"

namespace {

using Steps = std::vector<std::string>;

// Records every step; any step named in `fail` reports failure.
class RecordingServices : public GeAppServices {
public:
  // Services and game module both append here, which is what makes their relative order visible.
  // Tests clear it after Init to look at a later phase alone.
  Steps steps;
  Steps logs;
  // Matched against the full step text, argument included: "init:Audio" fails that one call and
  // leaves "create:Audio" working.
  std::set<std::string> fail;
  bool haveConfig = true;
  GeModuleConfig config;
  bool launcherFields = false;
  std::vector<GeGraphicLevelEntry> levels;
  bool haveLevels = false;
  // Message numbers handed on by the main window procedure, so a test can tell which messages got
  // that far.
  std::vector<UINT> windowMessages;
  // Null means no input module. Tests that point it at a module set it back to null before that
  // module goes away.
  GeInputModuleImpl* input = nullptr;

  // The defaults let a plain Init succeed: no instance lock, so test programs running side by side
  // don't refuse each other, and a game module name served by the built-in factory.
  RecordingServices() {
    config.caption = "Test";
    config.noMutex = true;
    config.gameModuleName = "ZQGameModule";
  }
  // The step is recorded before its result is looked up, so a failing step still appears and can
  // be the last entry of the list.
  bool Step(const std::string& s) {
    steps.push_back(s);
    return fail.count(s) == 0;
  }
  // Other channels are dropped, so `logs` holds just the start-up messages the tests compare in
  // full.
  void Log(const char* channel, int32_t level, const char* text) override {
    if (std::string(channel) == "App.Initialized") logs.push_back(text);
  }
  void SeedRandom() override { Step("seed"); }
  void OpenQosHandle(const std::string&) override { Step("qos-open"); }
  void MountArchives() override { Step("mount"); }
  bool LoadFolderTable(const char*) override { return Step("folders"); }
  void DestroyPathManager() override { Step("pathmanager-destroy"); }
  bool CreateModule(GeModuleId id) override { return Step(std::string("create:") + GeModuleName(id)); }
  bool InitModule(GeModuleId id, HWND, uint32_t, uint32_t) override {
    return Step(std::string("init:") + GeModuleName(id));
  }
  void DestroyModule(GeModuleId id) override { Step(std::string("destroy:") + GeModuleName(id)); }
  void UpdateModule(GeModuleId id, float) override { Step(std::string("update:") + GeModuleName(id)); }
  // The table is copied out even when the result is false, so a caller has to go by the result and
  // not by the contents.
  bool ReadGraphicLevelTable(std::vector<GeGraphicLevelEntry>& out) override {
    Step("levels");
    out = levels;
    return haveLevels;
  }
  bool GetAdapterGuidString(std::string& out) override {
    out = "UnknownGPU";
    return true;
  }
  bool InitScriptsManager() override { return Step("scripts"); }
  void CreateOptionStore() override { Step("option-store"); }
  // Without a configuration `out` stays untouched, and the caller's own defaults show through.
  bool ReadModuleConfig(const std::string&, GeModuleConfig& out) override {
    Step("config");
    if (haveConfig) out = config;
    return haveConfig;
  }
  // Both fields are filled whatever the result is; with launcherFields false they must not reach
  // the caption.
  bool GetLauncherCaptionFields(std::string& server, std::string& zone) override {
    server = "S1";
    zone = "Z4";
    return launcherFields;
  }
  void SendClientStartReport(const std::string& s, const std::string& z) override {
    Step("start-report " + s + " " + z);
  }
  void NotifyLauncherStarted() override { Step("launcher-started"); }
  bool StartDownloadSystem(HWND) override { return Step("ndls"); }
  void DownloadWindowMessage(HWND, uint32_t message, WPARAM, LPARAM) override { windowMessages.push_back(message); }
  GeInputModule* GetInput() override { return input; }
  void CreateCinematics() override { Step("cinematics"); }
  void DestroyCinematics() override { Step("cinematics-destroy"); }
  void RearmCrashHandlers() override { Step("crash-rearm"); }
  void ArmInvalidParameterHandler() override { Step("invalid-parameter"); }
  // This and FlushLogs leave no step, so the expected lists have no entry for them.
  void EngineCoreTurn(bool, bool) override {}
  void FlushLogs() override {}
  void FireExitEvent(const char* name) override { Step(std::string("fire ") + name); }
  void ClearPresence() override { Step("presence-clear"); }
  void ReleaseEffectCache() override { Step("effect-cache-release"); }
  void ReleaseAssetFactory() override { Step("asset-factory-release"); }
  void ReleaseOptionStore() override { Step("option-store-release"); }
  void ReleaseItemTips() override { Step("item-tips-release"); }
  void CloseQosHandle() override { Step("qos-close"); }
};

// A game module that records into the services' step list.
class RecordingGame : public GcGameModule {
public:
  // These settings are static because the factory is a plain function pointer and cannot carry a
  // test's state. SetUp puts them back, since a value left by one test would reach the next.
  static inline RecordingServices* services = nullptr;
  static inline bool initResult = true;
  static inline bool handleResult = true;
  static inline GeApplication* quitOnUpdate = nullptr;
  static inline std::string name = "game";
  // Copied at construction, so a wrapper can rename itself without renaming the module inside it.
  std::string myName = name;
  int IsChained() override { return 0; }
  // The step comes first in the expression, so a module told to fail its Init still records the
  // attempt.
  bool Init() override { return services->Step(myName + ".init") && initResult; }
  bool HandleInput(GeInputEvent& e) override {
    services->Step(myName + ".input " + std::to_string(e.kind));
    return handleResult;
  }
  void Update(float) override {
    services->Step(myName + ".update");
    // Quitting from inside the update lets a test enter Run and come back after a single frame.
    if (quitOnUpdate) quitOnUpdate->Quit();
  }
  void LateUpdate(float) override { services->Step(myName + ".late"); }
  void Render() override { services->Step(myName + ".render"); }
  void Shutdown() override { services->Step(myName + ".shutdown"); }
  // Recorded apart from Shutdown, so tests can see that a module is shut down first and deleted
  // afterwards.
  ~RecordingGame() override { services->Step(myName + ".deleted"); }
};

// The module is handed over with its ownership: no test deletes it, and "game.deleted" shows the
// application doing so.
GcGameModule* MakeRecordingGame(GeApplication*) { return new RecordingGame; }
GcGameModule* MakeNoGame(GeApplication*) { return nullptr; }

// The steps of a start without failures. Graphics and Option are each created twice, once among
// the base modules and again just before their init, so a search for "create:Graphics" finds the
// earlier one first.
const Steps kStartup = {
    "seed", "mount", "folders", "qos-open", "create:EngineCore", "create:Graphics", "create:Script", "levels",
    "scripts", "create:Option", "option-store", "config", "ndls",
    // advanced modules
    "create:Audio", "init:Audio", "create:Input", "init:Input", "create:Graphics", "init:Graphics", "create:Option",
    "init:Option", "create:Factory", "create:Entity", "init:Entity", "create:Scene", "init:Scene", "create:Screen",
    "init:Screen", "create:UI", "init:UI",
    // game module and the end of start-up
    "game.init", "cinematics", "launcher-started", "invalid-parameter"};

// The game module goes before the modules it may use. Script, Screen and Graphics follow the rest,
// and EngineCore, the first module created, is the last one destroyed.
const Steps kShutdown = {"fire ExitApplicationEvent",
                         "presence-clear",
                         "game.shutdown",
                         "game.deleted",
                         "effect-cache-release",
                         "asset-factory-release",
                         "destroy:UI",
                         "destroy:Scene",
                         "destroy:Entity",
                         "destroy:Factory",
                         "destroy:Option",
                         "destroy:Input",
                         "destroy:Audio",
                         "destroy:Script",
                         "destroy:Screen",
                         "destroy:Graphics",
                         "cinematics-destroy",
                         "option-store-release",
                         "item-tips-release",
                         "destroy:EngineCore",
                         "pathmanager-destroy",
                         "qos-close"};

class ApplicationTest : public ::testing::Test {
protected:
  // Window classes, injected failures, debug output and the game statics belong to the process and
  // not to the fixture, so each test has to start them afresh.
  void SetUp() override {
    platform::test::ResetWindowSystem();
    platform::test::ResetFailures();
    platform::test::CaptureDebugOutput(true);
    platform::test::ClearDebugOutput();
    RecordingGame::services = &services;
    RecordingGame::initResult = true;
    RecordingGame::handleResult = true;
    RecordingGame::quitOnUpdate = nullptr;
    RecordingGame::name = "game";
    // Set before any Init, because that is when the factory is called. Tests that need another
    // module replace it in their own body.
    GeApplicationImpl::SetBuiltinGameModuleFactory(MakeRecordingGame);
    // The boss key's lock is machine-wide: a name of this process's own.
    HideHotKey::SetLockName(("HideHotKeyTest" + std::to_string(getpid())).c_str());
    // The window globals also outlive a test; a full-screen flag left over would change the next
    // window created.
    g_windowFullScreen = g_windowMaximized = false;
    g_requestedWidth = 1024;
    g_requestedHeight = 768;
  }
  void TearDown() override {
    // Null drops the name given in SetUp; the string passed there was a temporary of that
    // statement.
    HideHotKey::SetLockName(nullptr);
    GeApplicationImpl::SetBuiltinGameModuleFactory(nullptr);
    platform::test::CaptureDebugOutput(false);
    platform::test::ResetWindowSystem();
  }
  // An application is a local of the test body, so it is destroyed before these two members that
  // it points to.
  RecordingServices services;
  FakeFrameClock clock;
};

TEST_F(ApplicationTest, StartsAndShutsDownInOrder) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  EXPECT_EQ(services.steps, kStartup);
  // A clean start writes nothing to the start-up channel, so any line there is a failure message.
  EXPECT_TRUE(services.logs.empty());
  EXPECT_EQ(GetApplication(), &app);
  // The caption is the configured one with a fixed suffix.
  EXPECT_EQ(app.GetCaption(), "Test微端版");
  ASSERT_NE(app.GetWindowHandle(), nullptr);
  EXPECT_TRUE(IsWindowVisible(app.GetWindowHandle()));
  EXPECT_EQ(GetFocus(), app.GetWindowHandle());
  EXPECT_EQ(app.GetFrameTimer()->GetTargetFps(), 40.0f);
  // A frame at 40 per second lasts 0.025 s; the minimum is 95% of that, 0.025 * 0.95 = 0.02375.
  EXPECT_EQ(app.GetFrameTimer()->GetMinFrameTime(), 0.02375f);

  services.steps.clear();
  app.Shutdown();
  EXPECT_EQ(services.steps, kShutdown);
  // Shutdown hides the window but leaves its handle with the application; the window itself goes
  // with the object.
  EXPECT_FALSE(IsWindowVisible(app.GetWindowHandle()));
}

// Walks the start-up by failing one step at a time. An inner failure may add its own line before
// the line of the group it belongs to, so "init:Audio" gives two lines and "create:Audio" one. The
// last step shows where the start ended: a failed Graphics, Entity, Scene, Screen or UI init is
// followed by that module's destruction, a failed Audio init is not.
TEST_F(ApplicationTest, EachFailingStepLogsItsTextAndStops) {
  struct Case {
    const char* failing;
    Steps logs;
    const char* lastStep;  // the step list ends here
  } cases[] = {
      {"folders", {"加载目录文件Data\\Config\\GeFileFolders失败！", "CreateBaseModules失败！"}, "folders"},
      {"create:EngineCore", {"GeEngineCoreModule初始化失败！", "CreateBaseModules失败！"}, "create:EngineCore"},
      {"create:Script", {"获取GeScriptModule失败！"}, "create:Script"},
      {"scripts", {"初始化ScriptsManager失败！"}, "scripts"},
      {"ndls", {"CreateMainWindow失败！"}, "ndls"},
      {"create:Audio", {"CreateAdvancedModules失败！"}, "create:Audio"},
      {"init:Audio", {"初始化AudioModule失败！", "CreateAdvancedModules失败！"}, "init:Audio"},
      {"init:Graphics", {"初始化GraphicsModule失败！", "CreateAdvancedModules失败！"}, "destroy:Graphics"},
      {"create:Factory", {"CreateAdvancedModules失败！"}, "create:Factory"},
      {"init:Entity", {"初始化EntityModule失败！", "CreateAdvancedModules失败！"}, "destroy:Entity"},
      {"init:Scene", {"初始化SceneModule失败！", "CreateAdvancedModules失败！"}, "destroy:Scene"},
      {"init:Screen", {"初始化ScreenModule失败！", "CreateAdvancedModules失败！"}, "destroy:Screen"},
      {"init:UI", {"初始化UIModule失败！", "CreateAdvancedModules失败！"}, "destroy:UI"},
      {"game.init", {"初始化GameModule失败！", "CreateGameModule失败！"}, "game.deleted"},
  };
  for (const Case& c : cases) {
    platform::test::ResetWindowSystem();
    services.steps.clear();
    services.logs.clear();
    // Assigning a new set also removes the step failed by the previous case.
    services.fail = {c.failing};
    {
      // The inner scope ends the application before the checks, so anything its destructor records
      // counts towards the last step as well.
      GeApplicationImpl app(&services, &clock);
      EXPECT_FALSE(app.Init("ZQGameModule")) << c.failing;
    }
    EXPECT_EQ(services.logs, c.logs) << c.failing;
    ASSERT_FALSE(services.steps.empty());
    EXPECT_EQ(services.steps.back(), c.lastStep) << c.failing;
  }
  // The window's download start failure is also told through the debug output.
  EXPECT_NE(platform::test::DebugOutput().find("NDLS初始化失败！\r\n"), std::string::npos);
}

// The input module's init result is ignored, so the start goes on. A missing option module is
// tolerated too, and its init is then skipped.
TEST_F(ApplicationTest, IgnoredResultsAndOptionalModules) {
  services.fail = {"init:Input", "create:Option"};
  GeApplicationImpl app(&services, &clock);
  EXPECT_TRUE(app.Init("ZQGameModule"));
  // Without the option module, no preset is applied.
  EXPECT_EQ(std::count(services.steps.begin(), services.steps.end(), "init:Option"), 0);
  EXPECT_TRUE(services.logs.empty());
}

// Which factory serves the game module, and how the start fails when none can. With no
// configuration the built-in one is used, and a caption default takes the place of the configured
// one.
TEST_F(ApplicationTest, GameModuleFactoryAndNames) {
  struct Case {
    bool haveConfig;
    const char* gameName;
    GeCreateGameModuleFunc builtin;
    bool ok;
  } cases[] = {
      {false, "", MakeRecordingGame, true},              // no document: built-in module
      {true, "ZQGameModule", MakeNoGame, false},         // factory gives no module
      {true, "GcGameModule", MakeRecordingGame, false},  // no such library beside the executable
      {true, "..\\evil", MakeRecordingGame, false},      // not a plain file name
  };
  for (const Case& c : cases) {
    platform::test::ResetWindowSystem();
    services.logs.clear();
    services.haveConfig = c.haveConfig;
    services.config.gameModuleName = c.gameName;
    GeApplicationImpl::SetBuiltinGameModuleFactory(c.builtin);
    GeApplicationImpl app(&services, &clock);
    EXPECT_EQ(app.Init("ZQGameModule"), c.ok) << c.gameName;
    if (!c.ok) {
      // Only one line: no module was obtained, so the message about a failed module init has no
      // place here.
      EXPECT_EQ(services.logs, Steps{"CreateGameModule失败！"}) << c.gameName;
    }
    if (!c.haveConfig) {
      EXPECT_EQ(app.GetCaption(), "GeApplication微端版");
    }
  }
}

TEST_F(ApplicationTest, GameModuleFromALibraryBesideTheExecutable) {
  platform::test::DllOverride lib;
  // The detour through void (*)() is the form GCC accepts as a generic function pointer; a direct
  // cast between unlike function types draws a warning.
  lib.exports["GeCreateGameModule"] = reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&MakeRecordingGame));
  platform::test::OverrideDll(GetExeFolder() + "MyGame.dll", lib);
  // A library that loads but lacks the export, as distinct from "Absent", which cannot be loaded
  // at all.
  platform::test::OverrideDll(GetExeFolder() + "NoExport.dll", platform::test::DllOverride{});
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"MyGame", true}, {"NoExport", false}, {"Absent", false}};
  for (const Case& c : cases) {
    platform::test::ResetWindowSystem();
    services.config.gameModuleName = c.name;
    services.steps.clear();
    GeApplicationImpl app(&services, &clock);
    EXPECT_EQ(app.Init("ZQGameModule"), c.ok) << c.name;
    // The result of Init alone would not show that the library's factory was used; one game.init
    // step does, and the failing cases must have none.
    EXPECT_EQ(std::count(services.steps.begin(), services.steps.end(), "game.init"), c.ok ? 1 : 0) << c.name;
    if (c.ok) app.Shutdown();
  }
  // The overrides are process-wide and would otherwise be found by later tests. The loop has no
  // ASSERT, so this line is reached even after a failed check.
  platform::test::ClearDllOverrides();
}

// Server and zone are joined to the caption after the suffix, each behind a space. The same text
// must reach the window title, and the pair goes out once in the start report.
TEST_F(ApplicationTest, LauncherFieldsExtendTheCaptionAndAreReported) {
  services.launcherFields = true;
  services.config.caption = "墨川行记";
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  EXPECT_EQ(app.GetCaption(), "墨川行记微端版 S1 Z4");
  EXPECT_NE(std::find(services.steps.begin(), services.steps.end(), "start-report S1 Z4"), services.steps.end());
  char title[128] = {};
  GetWindowTextA(app.GetWindowHandle(), title, sizeof title);
  EXPECT_STREQ(title, "墨川行记微端版 S1 Z4");
}

TEST_F(ApplicationTest, SecondInstanceIsRefusedUnlessNoMutex) {
  // A caption of this process's own: the instance lock is machine-wide, and test programs run
  // side by side.
  const std::string caption = "Test" + std::to_string(getpid());
  services.config.caption = caption;
  // Turns the instance lock on, which the fixture's default configuration leaves off.
  services.config.noMutex = false;
  GeApplicationImpl first(&services, &clock);
  ASSERT_TRUE(first.Init("ZQGameModule"));
  // A window titled exactly with the configured caption is brought forward and flashed.
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = DefWindowProcW;
  cls.lpszClassName = u"OtherClientClass";
  RegisterClassExW(&cls);
  // Widening character by character is enough because the caption is ASCII. The first
  // application's own window carries the suffix and so is not an exact match; this one is.
  const std::u16string title(caption.begin(), caption.end());
  // Created without WS_VISIBLE, so being visible later proves that the refused instance brought it
  // forward.
  HWND titled = CreateWindowExW(0, u"OtherClientClass", title.c_str(), 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(titled, nullptr);
  {
    RecordingServices other;
    other.config.caption = caption;
    other.config.noMutex = false;
    // Modules record through this static pointer, so it has to follow whichever services object
    // the next application uses.
    RecordingGame::services = &other;
    GeApplicationImpl second(&other, &clock);
    EXPECT_FALSE(second.Init("ZQGameModule"));
    EXPECT_TRUE(other.logs.empty());  // no log line for a second instance
    // The refusal comes right after the configuration is read, since the caption in it names the
    // lock, and before any window or download step.
    EXPECT_EQ(other.steps.back(), "config");
    EXPECT_EQ(platform::test::FlashCount(titled), 1);
    EXPECT_TRUE(IsWindowVisible(titled));

    // A second process has its own window classes; the named mutex stays held.
    platform::test::ResetWindowSystem();
    other.steps.clear();
    // The first application still holds the lock, so this start succeeds only because the lock is
    // not asked for.
    other.config.noMutex = true;
    GeApplicationImpl third(&other, &clock);
    EXPECT_TRUE(third.Init("ZQGameModule"));
    // `other` ends with this scope, and a module recording through the old pointer after that
    // would write into a dead object.
    RecordingGame::services = &services;
  }
}

// The level is 1 unless the table offers something better. An entry for the adapter wins over the
// "UnknownGPU" entries, which serve as the fallback.
TEST_F(ApplicationTest, GraphicLevelFromTheTable) {
  GeApplicationImpl app(&services, &clock);
  services.haveLevels = false;
  EXPECT_EQ(app.LoadGraphicLevel(), 1);
  services.haveLevels = true;
  services.levels = {{"UnknownGPU", 3}};
  EXPECT_EQ(app.LoadGraphicLevel(), 3);
  EXPECT_EQ(app.GetAdapterId(), "UnknownGPU");

  const std::string gpu = "(12345678-1234-1234-1234-123456789abc)";
  // The second entry shares just the first 18 characters with the adapter text, up to
  // "(12345678-1234-123", and still counts as an exact match. Walked for this adapter, entry one
  // leaves 2 as fallback and entry two returns 4, so the 5 is never reached. For "(other)" the
  // fallback goes from 2 to 5.
  std::vector<GeGraphicLevelEntry> table = {
      {"UnknownGPU", 2}, {gpu.substr(0, 18) + "ignored tail", 4}, {"UnknownGPU", 5}};
  EXPECT_EQ(ChooseGraphicLevel(table.data(), table.size(), gpu), 4);  // exact match ends the walk
  EXPECT_EQ(ChooseGraphicLevel(table.data(), table.size(), "(other)"), 5);  // last fallback
  std::vector<GeGraphicLevelEntry> none = {{"(aaaa)", 4}};
  EXPECT_EQ(ChooseGraphicLevel(none.data(), none.size(), gpu), 1);
}

// Names are read as double-byte text. A GBK trail byte starts at 0x40, so 0x5C after a lead byte
// is part of a character, while '/' (0x2F) and ':' (0x3A) are too low to be one and stay
// separators. A lead byte at the very end has no partner and is accepted.
TEST(ModuleNameTest, OnlyPlainFileNames) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"GcGameModule", true}, {"My.Game", true}, {"\xB5\x5C", true},  // a trail byte 0x5C is not '\'
      {"", false},           {"..", false},      {"a\\b", false},         {"a/b", false},
      {"C:game", false},     {"..\\x", false},   {"a\nb", false},
      // A lead byte pairs only with a trail byte: '/' and ':' after one stay themselves.
      {"\x81/evil", false},  {"\x81:evil", false}, {"\x81\\evil", true}, {"evil\x81", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainModuleName(c.name), c.ok) << c.name;
}

// What the window procedure queued since the last frame reaches the game in the next frame's input
// step (a hovered button lights in the first frame drawn after the mouse moved), once.
TEST_F(ApplicationTest, InputGoesToTheGameInTheNextFrameAndCloseQuits) {
  // Declared before the application and so destroyed after it.
  GeInputModuleImpl input;
  services.input = &input;
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));

  GeInputEvent key;
  key.kind = GE_INPUT_KEY;
  GeInputEvent close;
  close.kind = GE_INPUT_CLOSE;
  input.QueueEvent(key);
  input.QueueEvent(close);
  EXPECT_EQ(input.GetEventCount(), 0u) << "written, not yet read";
  services.steps.clear();
  RecordingGame::handleResult = true;
  app.ProcessInput();
  // One step for two events: the key has kind 5, and the close event is handled by the application
  // and not shown to the game.
  EXPECT_EQ(services.steps, Steps{"game.input 5"});
  ASSERT_EQ(input.GetEventCount(), 2u);
  EXPECT_EQ(input.GetEvent(0)->handled, 1);
  EXPECT_EQ(input.GetEvent(1)->handled, 1);
  MSG msg;
  // Taking the quit message off the queue also keeps it from satisfying the later check for a quit
  // after the discard.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  services.steps.clear();
  app.ProcessInput();
  EXPECT_TRUE(services.steps.empty()) << "each event reaches the game once";
  EXPECT_EQ(input.GetEventCount(), 0u);

  // A discard request empties both queues instead of handing them on.
  input.QueueEvent(key);
  // After this call the first key sits among the events being read, and the next QueueEvent puts
  // another among those being written, so the discard meets both queues filled.
  app.ProcessInput();
  input.QueueEvent(key);
  app.DiscardPendingInput();
  services.steps.clear();
  app.ProcessInput();
  EXPECT_TRUE(services.steps.empty());
  EXPECT_EQ(input.GetEventCount(), 0u);
  // A second turn, because an event left in the other queue would surface one frame later.
  app.ProcessInput();
  EXPECT_TRUE(services.steps.empty());

  // ... but a close request survives it: the window still closes.
  input.QueueEvent(key);
  input.QueueEvent(close);
  app.DiscardPendingInput();
  services.steps.clear();
  app.ProcessInput();
  EXPECT_TRUE(services.steps.empty());
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  // The services object belongs to the fixture and outlives the local module.
  services.input = nullptr;
  app.Shutdown();
}

TEST_F(ApplicationTest, FrameUpdatesInOrderAndRearmsCrashHandlersByFrameTime) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  services.steps.clear();
  app.Update(0.5f);
  // The first half second brings no crash-handler step; re-arming depends on the summed frame time
  // and not on each frame.
  EXPECT_EQ(services.steps,
            (Steps{"game.update", "update:Factory", "update:Scene", "update:Screen", "game.late"}));
  services.steps.clear();
  // Together with the first call this makes 120 * 0.5 = 60 seconds, in which the handlers are
  // re-armed once. 0.5 is exact in binary, so the sum carries no rounding error to the threshold.
  for (int i = 0; i < 119; ++i) app.Update(0.5f);
  EXPECT_EQ(std::count(services.steps.begin(), services.steps.end(), "crash-rearm"), 1);

  // Minimised: frames still update but do not render.
  services.steps.clear();
  app.SetActive(false);
  app.RunFrame();
  EXPECT_EQ(std::count(services.steps.begin(), services.steps.end(), "game.render"), 0);
  app.SetActive(true);
  app.RunFrame();
  EXPECT_EQ(std::count(services.steps.begin(), services.steps.end(), "game.render"), 1);
}

TEST_F(ApplicationTest, MessagesAreDrainedBeforeAFrameRuns) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  // Without this Run would not return, as nothing else here ends the loop.
  RecordingGame::quitOnUpdate = &app;
  services.windowMessages.clear();
  services.steps.clear();
  // Posted, not sent: the messages wait in the queue until Run fetches them.
  for (UINT m = WM_USER + 1; m <= WM_USER + 3; ++m) PostMessageW(app.GetWindowHandle(), m, 0, 0);
  app.Run();
  // All three messages reached the window procedure, then one frame ran and quit.
  Steps expected = {"game.update", "update:Factory", "update:Scene", "update:Screen", "game.late", "game.render"};
  // Run performs the shutdown itself. The frame that asked to quit still finishes its late update
  // and its render first.
  expected.insert(expected.end(), kShutdown.begin(), kShutdown.end());
  EXPECT_EQ(services.steps, expected);
  // The window procedure also sees messages of the system's own, so only numbers above WM_USER are
  // compared.
  std::vector<UINT> users;
  for (UINT m : services.windowMessages)
    if (m > WM_USER) users.push_back(m);
  EXPECT_EQ(users, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
}

TEST_F(ApplicationTest, WindowCloseEndsTheLoopThroughTheQuitMessage) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  platform::test::InjectMessage(app.GetWindowHandle(), WM_CLOSE, 0, 0);
  services.steps.clear();
  app.Run();
  // No game.update in front: the quit message is met while the queue is being emptied, before a
  // frame gets its turn.
  EXPECT_EQ(services.steps, kShutdown);
  // The close box goes to the interface layer and never closes the window itself.
  platform::test::ResetWindowSystem();
}

TEST_F(ApplicationTest, HeadlessCloseComesAsACloseEventThatQuits) {
  GeInputModuleImpl* input = GeInputModuleImpl::Instance();
  services.input = input;
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  // The application's own init of this module only leaves a step in the recorder, so the real one
  // has to be started by hand, once the window exists.
  ASSERT_TRUE(input->Init(app.GetWindowHandle()));  // subclasses the main window
  platform::test::RequestHeadlessClose();
  services.steps.clear();
  app.Run();
  // The close reached neither the game nor the main window procedure: the frame after the
  // message read the close event and posted the quit message.
  for (const std::string& step : services.steps) EXPECT_NE(step, "game.input 6");
  // Guards the iterator arithmetic below, which would run off the front of a shorter list. Frames
  // may come before the shutdown steps, so only the tail is compared.
  ASSERT_GE(services.steps.size(), kShutdown.size());
  EXPECT_EQ(Steps(services.steps.end() - kShutdown.size(), services.steps.end()), kShutdown);
  EXPECT_EQ(std::count(services.windowMessages.begin(), services.windowMessages.end(), static_cast<UINT>(WM_CLOSE)), 0);
  // Cleared before the singleton is destroyed, so the services never hold a pointer to a deleted
  // module.
  services.input = nullptr;
  GeInputModuleImpl::DestroyInstance();
  platform::test::ResetWindowSystem();
}

TEST_F(ApplicationTest, ChainedGameModulesAreShutDownOutsideIn) {
  // Does not delete `inner` in its destructor; the application has to release each link of the
  // chain itself.
  class Wrapper : public RecordingGame {
  public:
    GcGameModule* inner;
    // Overrides the name copied from the static, which would otherwise make both modules record as
    // "game".
    explicit Wrapper(GcGameModule* in) : inner(in) { myName = "outer"; }
    int IsChained() override { return 1; }
    GcGameModule* GetInner() override { return inner; }
  };
  GeApplicationImpl::SetBuiltinGameModuleFactory(
      [](GeApplication*) -> GcGameModule* { return new Wrapper(new RecordingGame); });
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  services.steps.clear();
  app.DestroyGameModule();
  // The outer module is already deleted when the inner one is shut down, so the inner pointer must
  // be fetched before that deletion.
  EXPECT_EQ(services.steps, (Steps{"outer.shutdown", "outer.deleted", "game.shutdown", "game.deleted"}));
  EXPECT_EQ(app.GetGameModule(), nullptr);
}

// Follows one whole cycle: arming hides the window, the keys must be let go, pressing them again
// shows it, and letting go once more frees the lock. State changes happen in ProcessInput, so each
// key change is followed by a call to it.
TEST_F(ApplicationTest, BossKeyHidesUntilTheCombinationIsPressedAgain) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  HWND hwnd = app.GetWindowHandle();
  const uint8_t ctrlB[4] = {'B', 0, 1, 0};
  const uint8_t none[4] = {0, 0, 0, 0};
  EXPECT_FALSE(app.ArmHideHotKey(none, none));  // no key at all
  platform::test::ResetKeyState();
  platform::test::SetKeyState(VK_CONTROL, true);
  platform::test::SetKeyState('B', true);
  ASSERT_TRUE(app.ArmHideHotKey(ctrlB, none));
  EXPECT_TRUE(app.IsHiddenByHotKey());
  EXPECT_FALSE(IsWindowVisible(hwnd));
  EXPECT_FALSE(app.ArmHideHotKey(ctrlB, none));  // already hidden

  app.ProcessInput();  // the arming keys are still down: no restore
  EXPECT_TRUE(app.IsHiddenByHotKey());
  platform::test::SetKeyState('B', false);
  app.ProcessInput();
  EXPECT_TRUE(app.IsHiddenByHotKey());
  platform::test::SetKeyState(VK_SHIFT, true);  // shift not wanted: no match
  platform::test::SetKeyState('B', true);
  app.ProcessInput();
  EXPECT_TRUE(app.IsHiddenByHotKey());
  platform::test::SetKeyState(VK_SHIFT, false);
  app.ProcessInput();
  EXPECT_FALSE(app.IsHiddenByHotKey());
  EXPECT_TRUE(IsWindowVisible(hwnd));

  // The system-wide mutex stays held until the combination is let go.
  HideHotKey other;
  // A separate object takes the part of another client and competes for the same named lock.
  EXPECT_FALSE(other.Arm(ctrlB, none));
  platform::test::SetKeyState('B', false);
  // Letting go of the key is not enough by itself; the lock is given up when the next input step
  // notices it.
  app.ProcessInput();
  EXPECT_TRUE(other.Arm(ctrlB, none));
  EXPECT_FALSE(app.ArmHideHotKey(ctrlB, none));  // another client holds it now
  platform::test::ResetKeyState();
}

// Calls the window procedure directly, so each command takes effect before the next line.
// Minimising clears the active flag and maximising sets it again.
TEST_F(ApplicationTest, SystemCommandsSetTheActiveFlagAndTheMaximisedOption) {
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  HWND hwnd = app.GetWindowHandle();
  // The option lives outside the application and may hold an earlier test's value.
  SetWindowMaxOption(0);
  MainWindowProc(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(app.IsActive());
  MainWindowProc(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(app.IsActive());
  EXPECT_EQ(GetWindowMaxOption(), 1);
  EXPECT_TRUE(IsZoomed(hwnd));
  MainWindowProc(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(GetWindowMaxOption(), 0);

  // A caption double-click only flips the stored option; the placement stays.
  RECT before{}, after{};
  GetWindowRect(hwnd, &before);
  MainWindowProc(hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(GetWindowMaxOption(), 1);
  GetWindowRect(hwnd, &after);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.right, after.right);
  EXPECT_EQ(before.bottom, after.bottom);
}

// A function-local static, because a window procedure is a plain function and has no other way to
// reach the test's data.
std::vector<std::pair<HWND, LPARAM>>& Forwarded() {
  static std::vector<std::pair<HWND, LPARAM>> list;
  return list;
}
LRESULT RecordForwardProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only the message under which forwarded keys arrive is kept; windows receive plenty of others
  // while being created.
  if (msg == 895) Forwarded().emplace_back(hwnd, lParam);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(ApplicationTest, BrowserKeysGoToTheBrowserHostAtMostThreeParentsUp) {
  GeApplicationImpl app(&services, &clock);
  for (const char16_t* cls : {u"Host", u"Internet Explorer_Server"}) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordForwardProc;
    wc.lpszClassName = cls;
    ASSERT_TRUE(RegisterClassExW(&wc));
  }
  // top <- a <- b <- c <- browser: four parents up, so the walk stops at a.
  HWND top = CreateWindowExW(0, u"Host", u"top", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"Host", u"a", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Host", u"b", WS_CHILD, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  HWND c = CreateWindowExW(0, u"Host", u"c", WS_CHILD, 0, 0, 10, 10, b, nullptr, nullptr, nullptr);
  HWND browser =
      CreateWindowExW(0, u"Internet Explorer_Server", u"", WS_CHILD, 0, 0, 10, 10, c, nullptr, nullptr, nullptr);
  HWND shallow =
      CreateWindowExW(0, u"Internet Explorer_Server", u"", WS_CHILD, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  // The list is shared by the whole process, so it is emptied right before the calls under test.
  Forwarded().clear();
  app.ForwardBrowserKeys(browser, WM_KEYDOWN, 1234);
  app.ForwardBrowserKeys(browser, WM_CHAR, 1);       // not a forwarded message
  app.ForwardBrowserKeys(c, WM_KEYDOWN, 1);          // not the browser's window
  app.ForwardBrowserKeys(shallow, WM_RBUTTONUP, 77);  // stops at the window without a parent
  // From `browser` the walk goes to c, b and a and stops there after three steps, one short of
  // top. From `shallow` one step reaches top, which has no parent. The other two calls leave
  // nothing.
  EXPECT_EQ(Forwarded(), (std::vector<std::pair<HWND, LPARAM>>{{a, 1234}, {top, 77}}));
}

TEST_F(ApplicationTest, TimeScaleAndProcessValues) {
  GeApplicationImpl app(&services, &clock);
  app.SetTimeScale(2.0f);
  EXPECT_EQ(app.GetTimeScale(), 2.0f);
  // A negative scale is not stored; the scale falls back to 1.
  app.SetTimeScale(-1.0f);
  EXPECT_EQ(app.GetTimeScale(), 1.0f);
  // No window, no timer: neutral answers.
  EXPECT_EQ(app.GetWindowHandle(), nullptr);
  // Init was not called here, so these getters have to cope with a missing window and timer.
  EXPECT_EQ(app.GetWidth(), 0u);
  EXPECT_EQ(app.GetTime(), 0.0f);
  EXPECT_EQ(app.GetFpsText(), nullptr);
  EXPECT_FALSE(app.Resize(800, 600, false, false, true));
}

// The launch context the client registers, as start-up reads it.
class ScriptedLaunch : public GeLaunchContext {
public:
  bool receive = true;
  std::string text;
  // Holds the calls in order, which lets the last check show that a refused hand-off was asked for
  // and that nothing followed it.
  Steps calls;
  bool Receive() override {
    calls.push_back("receive");
    return receive;
  }
  std::string GetLauncherText() override { return text; }
  uint32_t GetUserId() override { return 7; }
  void NotifyLauncherStarted() override { calls.push_back("started"); }
};

// The text is split at semicolons; the first field is the server and the fourth the zone.
// "a;b;c;d;e" gives "a" and "d", and the fifth field is ignored. ";;;" has four empty fields and
// is accepted, "a;b;c" has three and is refused with both outputs left empty.
TEST(LaunchCaptionTest, FieldsOfTheRegisteredLauncherText) {
  struct Case {
    const char* text;
    bool ok;
    const char* server;
    const char* zone;
  } cases[] = {
      {"电信一区;墨川;0;一服", true, "电信一区", "一服"},
      {"a;b;c;d;e", true, "a", "d"},
      {";;;", true, "", ""},
      {"a;b;c", false, "", ""},
      {"", false, "", ""},
  };
  ScriptedLaunch launch;
  // The real services, not the recorder: the splitting is done in their own
  // GetLauncherCaptionFields.
  GeAppServices services;
  std::string server, zone;
  EXPECT_FALSE(services.GetLauncherCaptionFields(server, zone));  // nothing registered
  // With no context registered this does nothing, as the single "started" in the later check
  // shows.
  services.NotifyLauncherStarted();
  SetLaunchContext(&launch);
  for (const Case& c : cases) {
    launch.text = c.text;
    server = zone = "";
    EXPECT_EQ(services.GetLauncherCaptionFields(server, zone), c.ok) << c.text;
    EXPECT_EQ(server, c.server) << c.text;
    EXPECT_EQ(zone, c.zone) << c.text;
  }
  services.NotifyLauncherStarted();
  EXPECT_EQ(launch.calls, Steps{"started"});

  // A refused hand-off ends the run before anything of the application.
  launch.receive = false;
  RecordingServices recording;
  EXPECT_EQ(RunApplication(&recording), -1);
  EXPECT_TRUE(recording.steps.empty());
  EXPECT_EQ(launch.calls, (Steps{"started", "receive"}));
  // The context is a local object and the registration is global, so it must be withdrawn before
  // the test ends.
  SetLaunchContext(nullptr);
}

}  // namespace

namespace {

std::vector<std::string>& HookLines() {
  static std::vector<std::string> lines;
  return lines;
}
// Joins the three parts with bars, so a test can compare a whole line as one text.
void CaptureHookLine(const char* channel, int32_t level, const char* text) {
  HookLines().push_back(std::string(channel) + "|" + std::to_string(level) + "|" + text);
}
bool Logged(const std::string& line) {
  return std::find(HookLines().begin(), HookLines().end(), line) != HookLines().end();
}

// Lines logged by a worker thread wait for the main thread's flush.
class WorkerLogServices : public RecordingServices {
public:
  // Joining at once makes the order certain: the line has been written when this returns, yet it
  // came from another thread and so waits for a flush.
  static void LogFromWorker(const char* text) { std::thread([text] { WriteLog("Worker", 100, text); }).join(); }
  void CreateOptionStore() override {
    RecordingServices::CreateOptionStore();
    LogFromWorker("during start-up");
  }
  void ReleaseItemTips() override {
    RecordingServices::ReleaseItemTips();
    LogFromWorker("during shutdown");
  }
  // The recorder's version does nothing; this one empties the real queue, so a line shows up in
  // the hook only if the application asks for the flush.
  void FlushLogs() override { FlushPendingLogs(); }
};

TEST_F(ApplicationTest, WorkerLogLinesAreFlushedAtTheEndOfStartUpAndShutdown) {
  SetLogHook(CaptureHookLine);
  // The empty string matches no step, so the first round starts normally. The second fails at the
  // window's download start, after the option store has already logged, and must flush all the
  // same.
  for (const char* failing : {"", "ndls"}) {
    platform::test::ResetWindowSystem();
    HookLines().clear();
    WorkerLogServices workers;
    workers.fail = {failing};
    // Each round has its own services object, and the pointer is put back after the loop, when the
    // last of them is gone.
    RecordingGame::services = &workers;
    GeApplicationImpl app(&workers, &clock);
    EXPECT_EQ(app.Init("ZQGameModule"), *failing == 0) << failing;
    EXPECT_TRUE(Logged("Worker|100|during start-up")) << failing;
    if (*failing == 0) {
      app.Shutdown();
      EXPECT_TRUE(Logged("Worker|100|during shutdown"));
    }
  }
  RecordingGame::services = &services;
  SetLogHook(nullptr);
}

// A Lua state whose look-ups of missing globals raise; an unprotected look-up panics.
lua_State* RaisingScriptState() {
  GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Instance();
  m->Init(nullptr);  // no boot script here: the state stays
  // Level 0 keeps Lua from putting a source position in front, so the message is exactly "no
  // global Missing", as the expected log line needs.
  m->DoString("setmetatable(_G, {__index = function(_, k) error('no global ' .. k, 0) end})");
  return m->GetLuaState();
}

// Looks up a missing global from C++ in its first update, outside any protected call, so the
// raised error becomes a panic.
class PanickingGame : public RecordingGame {
public:
  void Update(float dt) override {
    RecordingGame::Update(dt);
    lua_getglobal(GeScriptModuleLuaImpl::Peek()->GetLuaState(), "Missing");
  }
};

// Raises the same panic inside a start-up step; the `return true` after it does not get to report
// success.
class PanickingScriptsServices : public RecordingServices {
public:
  bool InitScriptsManager() override {
    Step("scripts");
    lua_getglobal(RaisingScriptState(), "Missing");
    return true;
  }
};

// One panic, met at two moments. During start-up Init returns false and "scripts" stays the last
// step; during a frame the rest of that frame is dropped, but the full shutdown still runs.
TEST_F(ApplicationTest, AScriptPanicFailsTheStartUpOrEndsTheRunThroughTheShutdown) {
  SetLogHook(CaptureHookLine);
  const std::string panic = "App.Initialized|0|PANIC: unprotected error in call to Lua API (no global Missing)";
  {
    HookLines().clear();
    PanickingScriptsServices panicking;
    RecordingGame::services = &panicking;
    GeApplicationImpl app(&panicking, &clock);
    EXPECT_FALSE(app.Init("ZQGameModule"));
    EXPECT_EQ(panicking.steps.back(), "scripts");
    EXPECT_TRUE(Logged(panic));
    RecordingGame::services = &services;
  }
  // The second half needs a new script state, since the first one has already panicked.
  GeScriptModuleLuaImpl::DestroyInstance();

  platform::test::ResetWindowSystem();
  HookLines().clear();
  ASSERT_NE(RaisingScriptState(), nullptr);
  GeApplicationImpl::SetBuiltinGameModuleFactory([](GeApplication*) -> GcGameModule* { return new PanickingGame; });
  GeApplicationImpl app(&services, &clock);
  ASSERT_TRUE(app.Init("ZQGameModule"));
  services.steps.clear();
  app.Run();
  // No late update and no render after the update that panicked.
  Steps expected = {"game.update"};
  expected.insert(expected.end(), kShutdown.begin(), kShutdown.end());
  EXPECT_EQ(services.steps, expected);
  EXPECT_TRUE(app.EndedByPanic());
  EXPECT_TRUE(Logged(panic));
  GeScriptModuleLuaImpl::DestroyInstance();
  SetLogHook(nullptr);
}

// The position of a virtual operation, counted as the interface counts them (the destructor
// first): under the Itanium C++ ABI a pointer to a virtual member holds 1 + the byte offset of
// its slot, and the destructor takes the first two slots.
template <class F>
int OperationNumber(F GcGameModule::*op) {
  // Mirrors the two words of a member function pointer. With 8-byte pointers, IsChained in slot 2
  // lies at offset 16 and is stored as 17, and (17 - 1) / 8 gives 2 back.
  struct Rep {
    uintptr_t ptr;
    ptrdiff_t adj;
  } rep;
  // memcpy needs both sides to be of equal size; on an ABI with another layout this stops the
  // build instead of giving wrong numbers.
  static_assert(sizeof op == sizeof rep);
  std::memcpy(&rep, &op, sizeof rep);
  if ((rep.ptr & 1) == 0) return -1;  // not virtual
  return static_cast<int>((rep.ptr - 1) / sizeof(void*));
}

// A game module can come from a library built on its own, and virtual calls go by slot number.
// Inserting or moving an operation would make such a library run the wrong one, so new operations
// belong at the end.
TEST(GameModuleLayoutTest, OperationsKeepTheirOrder) {
#if defined(__GXX_ABI_VERSION)
  EXPECT_EQ(OperationNumber(&GcGameModule::IsChained), 2);
  EXPECT_EQ(OperationNumber(&GcGameModule::Init), 3);
  EXPECT_EQ(OperationNumber(&GcGameModule::HandleInput), 4);
  EXPECT_EQ(OperationNumber(&GcGameModule::Update), 5);
  EXPECT_EQ(OperationNumber(&GcGameModule::LateUpdate), 6);
  EXPECT_EQ(OperationNumber(&GcGameModule::Render), 7);
  EXPECT_EQ(OperationNumber(&GcGameModule::Shutdown), 8);
  EXPECT_EQ(OperationNumber(&GcGameModule::ReservedOperation9), 9);
  EXPECT_EQ(OperationNumber(&GcGameModule::GetLibrary), 10);
  EXPECT_EQ(OperationNumber(&GcGameModule::ReservedOperation11), 11);
  EXPECT_EQ(OperationNumber(&GcGameModule::GetInner), 12);
#endif
}

TEST(AppServicesTest, ClientStartReportCarriesAccountServerAndZone) {
  // Catches the reports while in scope, so they can be read back as records.
  ScopedReportRecorder rec;
  GeAppServices services;
  services.SendClientStartReport("server", "zone");  // no launch record: account 0
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].ServiceId(), 5001);
  EXPECT_EQ(rec.sink.records[0].Numbers(), std::vector<int32_t>{14});
  EXPECT_EQ(rec.sink.records[0].Texts(), (std::vector<std::string>{"0", "server", "zone"}));
}

// The services' own download steps, over the scripted library.
class DownloadServices : public RecordingServices {
public:
  // Adds the step and then runs the real start, whose result is the one returned; naming "ndls" in
  // `fail` has no effect here.
  bool StartDownloadSystem(HWND window) override {
    Step("ndls");
    return GeAppServices::StartDownloadSystem(window);
  }
  // Replaces the recorder's version, so messages go to the glue and `windowMessages` stays empty.
  void DownloadWindowMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) override {
    GeAppServices::DownloadWindowMessage(window, message, wParam, lParam);
  }
};

TEST_F(ApplicationTest, MainWindowRunsTheDownloadGlue) {
  // Removes an instance left by an earlier test, which would not be tied to the scripted library
  // made next.
  GeFileMgrNdls::DestroyInstance();
  FakeNdlsLibrary library;
  library.manager.postStarted = true;  // its start message waits in the queue
  DownloadServices downloads;
  RecordingGame::services = &downloads;
  {
    GeApplicationImpl app(&downloads, &clock);
    ASSERT_TRUE(app.Init("ZQGameModule"));
    EXPECT_EQ(library.manager.window, app.GetWindowHandle());
    EXPECT_EQ(library.manager.calls,
              (Steps{"SetNotifyWindow", "Start http://download.mochuan.local/micro/", "SetAccount 0"}));
    // The start was requested during Init, but its start message is still in the queue, so the
    // manager does not count as running yet.
    EXPECT_FALSE(GeFileMgrNdls::Instance()->IsRunning());
    RecordingGame::quitOnUpdate = &app;
    app.Run();  // the window procedure hands the waiting start message to the glue, then a frame
    EXPECT_TRUE(GeFileMgrNdls::Instance()->IsRunning());
    // Run has already gone through the shutdown by now; that only hides the window, so the
    // download library is still in use.
    EXPECT_EQ(library.manager.Count("Stop"), 0u);
  }
  // The window's destruction releases the library.
  EXPECT_EQ(library.manager.Count("Stop"), 1u);
  EXPECT_EQ(library.releases, 1);
  RecordingGame::services = &services;
  GeFileMgrNdls::DestroyInstance();
}

}  // namespace
