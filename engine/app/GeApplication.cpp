/*
 * Takes the client process from entry to exit: GeWinMain installs crash handling, then
 * RunApplication fetches the launch context and has one application object start up, loop and shut
 * down. Start-up builds the modules in a fixed order through the services object and stops at the
 * first required step that fails. Each loop turn takes one window message or, with the queue
 * empty, runs one frame: wait on the timer, input, update, render. The game factory, launch
 * context and script starter are process-wide pointers, to be registered before the run. Shutdown
 * destroys the game module before the engine modules, and the engine core after them.
 */
#include "engine/app/GeApplication.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/GeAppServices.h"
#include "engine/app/GeFrameTimer.h"
#include "engine/app/MainWindow.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/PendingModules.h"
#include "engine/report/CrashReporter.h"
#include "base/GeGbk.h"

namespace {

constexpr const char* kInitChannel = "App.Initialized";
constexpr const char* kAppChannel = "App";
// Level of the progress lines on "App".
constexpr int32_t kProgressLevel = 100;
constexpr UINT kWmForwardMsg = 895;
constexpr float kCrashRearmSeconds = 60.0f;
constexpr const char* kHotKeyMutex = "8E947066-14EE-49dd-A1F4-079701862A31";

// Set at the start of InitSteps and cleared by the destructor of the same object, so
// GetApplication() gives null outside that span.
GeApplicationImpl* g_application = nullptr;
int32_t g_graphicLevel = 1;
GeCreateGameModuleFunc g_builtinFactory = nullptr;
GeLaunchContext* g_launchContext = nullptr;
GeScriptsManagerStart g_scriptsManagerStart = nullptr;

// True when the window is the embedded browser's document window.
bool IsBrowserServerWindow(HWND hwnd) {
  char name[32] = {};
  if (GetClassNameA(hwnd, name, sizeof name) <= 0) return false;
  // The class name is 24 characters, so it fits the 31 that the buffer can hold; a longer name cut
  // to 31 cannot compare equal by accident.
  return std::string(name, strnlen(name, 31)) == "Internet Explorer_Server";
}

}  // namespace

// These four are references into the display settings, not copies: a write through them changes
// the setting itself, and a change made there shows here at once.
bool& g_windowFullScreen = GetDisplaySettings().window.fullScreen;
bool& g_windowMaximized = GetDisplaySettings().window.maximized;
uint32_t& g_requestedWidth = GetDisplaySettings().window.width;
uint32_t& g_requestedHeight = GetDisplaySettings().window.height;

GeApplicationImpl* GetApplication() { return g_application; }
int32_t GetGraphicLevel() { return g_graphicLevel; }

void GeApplicationImpl::SetBuiltinGameModuleFactory(GeCreateGameModuleFunc factory) { g_builtinFactory = factory; }
void SetLaunchContext(GeLaunchContext* context) { g_launchContext = context; }
GeLaunchContext* GetLaunchContext() { return g_launchContext; }

// Empty fields count, so "S1;a;b;Z2" gives S1 and Z2, and "S1;a;b;" still has four fields and
// gives an empty zone. "S1;a;b" has three: the result is false and both outputs keep their old
// values.
bool SplitLauncherCaptionFields(const std::string& text, std::string& server, std::string& zone) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t semi = text.find(';', start);
    fields.push_back(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  if (fields.size() < 4) return false;
  server = fields[0];
  zone = fields[3];
  return true;
}
void SetScriptsManagerStart(GeScriptsManagerStart start) { g_scriptsManagerStart = start; }
// Without a registered start function the answer is false, the same as for scripts that failed to
// boot.
bool StartScriptsManager() { return g_scriptsManagerStart && g_scriptsManagerStart(); }

// ---- boss key

namespace {
// A function-local static is built on first use, so the name is ready even for a caller that runs
// during static initialisation.
std::string& HotKeyLockName() {
  static std::string name = kHotKeyMutex;
  return name;
}
}  // namespace

void HideHotKey::SetLockName(const char* name) { HotKeyLockName() = name ? name : kHotKeyMutex; }

HideHotKey::~HideHotKey() {
  if (m_mutex) CloseHandle(m_mutex);
}

// Refuses while an earlier use has not finished (m_idle is false) or when neither combination has
// a key. The state changes only once the lock is held, so a refused call leaves the object as it
// was.
bool HideHotKey::Arm(const uint8_t first[4], const uint8_t second[4]) {
  if (!m_idle || (first[0] == 0 && second[0] == 0)) return false;
  HANDLE h = CreateMutexA(nullptr, FALSE, HotKeyLockName().c_str());
  if (!h) return false;
  // The existence of the named mutex is the lock; nobody takes ownership of it. CreateMutexA also
  // succeeds for an existing name, so the last error has to be read before another call can
  // overwrite it, and the extra handle must be closed or it would keep the name alive.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    return false;
  }
  m_mutex = h;
  for (int i = 0; i < 4; ++i) {
    m_keys[0][i] = first[i];
    m_keys[1][i] = second[i];
  }
  // The keys that triggered the hiding may still be down. Poll must first see them let go, or the
  // window would come straight back.
  m_released = false;
  m_idle = false;
  m_hidden = true;
  return true;
}

// The modifiers must match exactly, not merely include the wanted ones: {VK_F1, 0, 1, 0} matches
// Ctrl+F1 but not Ctrl+Shift+F1. An entry with key 0 is unused and skipped. Bit 0x8000 is the
// key's state at this moment, whichever window has the focus, so this works while the window is
// hidden.
bool HideHotKey::Matches() const {
  const bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
  for (const auto& k : m_keys) {
    if (k[0] == 0 || (GetAsyncKeyState(k[0]) & 0x8000) == 0) continue;
    if (shift == (k[1] != 0) && ctrl == (k[2] != 0) && alt == (k[3] != 0)) return true;
  }
  return false;
}

// Called once a frame and steps through three phases: hidden and waiting for release, hidden and
// waiting for a press, then shown and waiting for release again. A true result changes nothing
// here; the caller moves to the last phase through ClearHidden.
bool HideHotKey::Poll() {
  if (!m_hidden && m_idle) return false;
  const bool match = Matches();
  if (m_hidden) {
    if (!m_released) {
      if (!match) m_released = true;
      return false;
    }
    return match;
  }
  // Just restored: wait until the combination is let go.
  if (!match) {
    // Only now can Arm succeed again. The lock is held until the keys are up, so the press that
    // restored the window cannot hide it again while it is still held down.
    m_idle = true;
    if (m_mutex) CloseHandle(m_mutex);
    m_mutex = nullptr;
    for (auto& k : m_keys)
      for (auto& b : k) b = 0;
  }
  return false;
}

// ---- the application

GeApplicationImpl::GeApplicationImpl(GeAppServices* services, GeFrameClock* clock)
    : m_services(services ? services : &GetDefaultAppServices()), m_clock(clock) {}

// The game module goes first, while the timer and window it can reach through this object still
// exist. The timer is deleted in the body, hence before the member m_pacedClock that it may be
// reading.
GeApplicationImpl::~GeApplicationImpl() {
  // Normally gone with Shutdown; an object destroyed without running still owns it.
  if (m_game) DestroyGameModule();
  delete m_timer;
  m_timer = nullptr;
  delete m_window;
  m_window = nullptr;
  if (m_instanceMutex) CloseHandle(m_instanceMutex);
  m_instanceMutex = nullptr;
  if (g_application == this) g_application = nullptr;
}

void GeApplicationImpl::LogInit(const char* text) { m_services->Log(kInitChannel, 0, text); }
void GeApplicationImpl::Progress(const std::string& text) { m_services->Log(kAppChannel, kProgressLevel, text.c_str()); }

// Takes ownership of the window and deletes the previous one. The equality test keeps a repeated
// call from deleting the window that is being set.
void GeApplicationImpl::SetMainWindow(MainWindow* window) {
  if (window == m_window) return;
  delete m_window;
  m_window = window;
}

// A panic thrown inside InitSteps skips the assignment, so ok keeps its initial false and the
// caller sees an ordinary failed start-up.
bool GeApplicationImpl::Init(const char* moduleName) {
  bool ok = false;
  try {
    ok = InitSteps(moduleName);
  } catch (const GeScriptPanic&) {
    // Logged by the panic handler; a start-up that panicked failed.
  }
  // Lines queued by other threads during the start-up reach the log whatever its outcome.
  m_services->FlushLogs();
  return ok;
}

bool GeApplicationImpl::InitSteps(const char* moduleName) {
  g_application = this;
  m_services->SeedRandom();
  Progress("CreateBaseModules");
  if (!CreateBaseModules(moduleName)) {
    LogInit("CreateBaseModules失败！");
    return false;
  }
  // The result is not checked here. CreateAdvancedModules asks for the same module again once the
  // window exists, and a failure there ends the start-up.
  m_services->CreateModule(GeModuleId::Graphics);
  if (!m_services->CreateModule(GeModuleId::Script)) {
    LogInit("获取GeScriptModule失败！");
    return false;
  }
  // GetGraphicLevel() answers 1 until this point. The level is settled before the boot scripts
  // start on the lines below.
  g_graphicLevel = LoadGraphicLevel();
  SetAdapterGraphicLevel(g_graphicLevel);
  Progress("GraphicLevel " + std::to_string(g_graphicLevel));
  if (!m_services->InitScriptsManager()) {
    // The boot scripts failed: without them the client has no interface at all.
    LogInit("初始化ScriptsManager失败！");
    return false;
  }
  Progress("ScriptsManager initialised");
  m_services->CreateModule(GeModuleId::Option);
  m_services->CreateOptionStore();

  // These defaults stand when the module configuration cannot be read; in that case the
  // single-instance check is skipped too.
  std::string caption = "GeApplication";
  std::string gameName = "ZQGameModule";
  GeModuleConfig config;
  if (m_services->ReadModuleConfig(moduleName ? moduleName : "", config)) {
    caption = config.caption;
    // The check uses the caption as configured, before the suffix, server and zone are added, so
    // clients started for different zones share one lock. It also comes before the window is
    // created, so a second copy ends without one.
    if (!config.noMutex && !CheckSingleInstance(caption)) return false;
    gameName = config.gameModuleName;
  }
  caption += "微端版";
  std::string server, zone;
  if (m_services->GetLauncherCaptionFields(server, zone)) {
    caption += " " + server + " " + zone;
    m_services->SendClientStartReport(server, zone);
  }
  m_caption = caption;
  Progress("Caption " + caption);

  Progress("CreateMainWindow");
  if (!CreateMainWindow(this, caption.c_str(), g_requestedWidth, g_requestedHeight, g_windowFullScreen,
                        g_windowMaximized)) {
    LogInit("CreateMainWindow失败！");
    return false;
  }
  // GE_PACED_CLOCK=<ms>: the game's clock moves at most that much from one reading to the next.
  if (!m_clock) {
    const char* paced = std::getenv("GE_PACED_CLOCK");
    // Text that does not start with a number yields 0 and leaves pacing off; "50" and "50ms" both
    // give 50. Values outside 1 to 1000 are ignored.
    const long limit = paced ? std::strtol(paced, nullptr, 10) : 0;
    if (limit > 0 && limit <= 1000) {
      m_pacedClock = std::make_unique<GePacedFrameClock>(GetSystemFrameClock(), uint32_t(limit));
      m_clock = m_pacedClock.get();
      Progress("PacedClock " + std::to_string(limit));
    }
  }
  m_timer = new GeFrameTimer(m_clock);
  m_timer->SetTargetFps(40.0f, 0.02375f);
  // Frames written with their times carry the frame timer's time too (GE_FRAME_CLOCK_MS).
  const char* frameTimes = std::getenv("GE_SCREENSHOT_TIMES");
  // A variable that is set but empty counts as unset.
  m_publishFrameClock = frameTimes && *frameTimes;
  Progress("FrameTimer 40");

  Progress("CreateAdvancedModules");
  // Has to follow CreateMainWindow: the modules are initialised with the window's handle and
  // client size, which read as null and 0 without a window.
  if (!CreateAdvancedModules()) {
    LogInit("CreateAdvancedModules失败！");
    return false;
  }
  Progress("CreateGameModule");
  // Comes after the engine modules, so the game module's Init can rely on them being up.
  if (!CreateGameModule(gameName)) {
    LogInit("CreateGameModule失败！");
    return false;
  }
  SetFocus(GetWindowHandle());
  m_services->CreateCinematics();
  Progress("FinishInit");
  FinishInit();
  Progress("Initialized");
  return true;
}

bool GeApplicationImpl::CreateBaseModules(const char* moduleName) {
  m_services->MountArchives();
  Progress("LoadFolderTable");
  if (!m_services->LoadFolderTable("Data\\Config\\GeFileFolders")) {
    LogInit("加载目录文件Data\\Config\\GeFileFolders失败！");
    return false;
  }
  // The report host is a setting of the module configuration, readable once the folders are.
  m_services->OpenQosHandle(moduleName ? moduleName : "");
  Progress("GeEngineCoreModule");
  if (!m_services->CreateModule(GeModuleId::EngineCore)) {
    LogInit("GeEngineCoreModule初始化失败！");
    return false;
  }
  return true;
}

// One table fixes both the order and what a failure means. If Scene fails to initialise, its
// message is logged, Scene is destroyed and the result is false, while Audio through Entity stay
// as they are. Option and Input may be missing; a missing module of any other kind ends the
// start-up.
bool GeApplicationImpl::CreateAdvancedModules() {
  HWND hwnd = GetWindowHandle();
  const uint32_t w = GetWidth();
  const uint32_t h = GetHeight();
  struct Step {
    GeModuleId id;
    const char* failure;  // null: the module has no initialisation of its own here
    bool destroyOnFailure;
  };
  // Audio keeps its instance when its initialisation fails.
  static const Step kSteps[] = {
      {GeModuleId::Audio, "初始化AudioModule失败！", false},
      {GeModuleId::Input, nullptr, false},
      {GeModuleId::Graphics, "初始化GraphicsModule失败！", true},
      {GeModuleId::Option, nullptr, false},
      {GeModuleId::Factory, nullptr, false},
      {GeModuleId::Entity, "初始化EntityModule失败！", true},
      {GeModuleId::Scene, "初始化SceneModule失败！", true},
      {GeModuleId::Screen, "初始化ScreenModule失败！", true},
      {GeModuleId::UI, "初始化UIModule失败！", true},
  };
  for (const Step& s : kSteps) {
    const bool created = m_services->CreateModule(s.id);
    if (s.id == GeModuleId::Option) {
      // Applies the start-up preset only when the module exists.
      if (created) m_services->InitModule(s.id, hwnd, w, h);
      continue;
    }
    // A null input module is not a failure: its result is ignored like its Init.
    if (!created) {
      if (s.id == GeModuleId::Input) continue;
      return false;
    }
    // Factory is only created at this point; its work begins with the per-frame update.
    if (s.id == GeModuleId::Factory) continue;
    const bool ok = m_services->InitModule(s.id, hwnd, w, h);
    if (s.id == GeModuleId::Input) continue;
    if (!ok) {
      LogInit(s.failure);
      if (s.destroyOnFailure) m_services->DestroyModule(s.id);
      return false;
    }
    Progress(GeModuleName(s.id));
  }
  // May be null, since a missing input module is tolerated above; ProcessInput tests for it.
  m_input = m_services->GetInput();
  // These flags let Update call the three modules. They are set only here, after the whole walk
  // succeeded, and Shutdown clears them.
  m_haveFactory = m_haveScene = m_haveScreen = true;
  return true;
}

// The limit counts bytes, not characters: 100 Chinese characters at two bytes each in GBK just
// pass.
bool IsPlainModuleName(const std::string& name) { return name.size() <= 200 && GbkIsPlainFileName(name); }

// The built-in name uses the registered factory and loads no library; any other name must come
// from a DLL exporting GeCreateGameModule. A missing factory, a missing export and a factory
// returning null all end in the same false, with the library released.
bool GeApplicationImpl::CreateGameModule(const std::string& name) {
  GeCreateGameModuleFunc factory = nullptr;
  if (name == "ZQGameModule") {
    factory = g_builtinFactory;
  } else {
    // Only a library beside the executable, named by a plain file name.
    if (!IsPlainModuleName(name)) return false;
    m_gameLibrary = LoadLibraryBesideExe(name + ".dll");
    if (!m_gameLibrary) return false;
    factory = reinterpret_cast<GeCreateGameModuleFunc>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_gameLibrary, "GeCreateGameModule")));
  }
  GcGameModule* module = factory ? factory(this) : nullptr;
  if (!module) {
    if (m_gameLibrary) FreeLibrary(m_gameLibrary);
    m_gameLibrary = nullptr;
    return false;
  }
  if (!module->Init()) {
    LogInit("初始化GameModule失败！");
    // The module must be deleted before its library is freed, because its destructor's code lives
    // there. Its Shutdown is not called, as its Init did not succeed.
    delete module;
    if (m_gameLibrary) FreeLibrary(m_gameLibrary);
    m_gameLibrary = nullptr;
    return false;
  }
  // Stored only after a successful Init, so GetGameModule() is still null while the module
  // initialises.
  m_game = module;
  return true;
}

// With UnknownGPU=2, A=3, UnknownGPU=4 in the table, adapter A gives 3 because its match stops the
// walk, and adapter B gives 4 because the last fallback entry wins. Both names are cut to 18
// characters, so adapters that differ only after that share a level.
int32_t ChooseGraphicLevel(const GeGraphicLevelEntry* entries, size_t count, const std::string& adapterId) {
  const std::string key = adapterId.substr(0, 18);
  int32_t result = 1;
  for (size_t i = 0; i < count; ++i) {
    const std::string name = entries[i].name.substr(0, 18);
    if (name == "UnknownGPU") {
      result = entries[i].level;
    } else if (name == key) {
      result = entries[i].level;
      break;
    }
  }
  return result;
}

int32_t GeApplicationImpl::LoadGraphicLevel() {
  std::vector<GeGraphicLevelEntry> entries;
  if (!m_services->ReadGraphicLevelTable(entries)) return 1;
  std::string adapter;
  if (!m_services->GetAdapterGuidString(adapter)) return 1;
  // The full, uncut identifier is kept for GetAdapterId(); it stays empty when the table or the
  // adapter could not be read.
  m_adapterId = adapter;
  return ChooseGraphicLevel(entries.data(), entries.size(), adapter);
}

// The mutex handle is kept open for the life of the object, as the name exists only while some
// process holds a handle. Windows closes it even after a crash, so no stale lock remains. A null
// handle, as when access to the existing mutex is denied, is treated like a running client.
bool GeApplicationImpl::CheckSingleInstance(const std::string& caption) {
  const std::string name = "GeApplication" + caption;
  HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
  if (h && GetLastError() != ERROR_ALREADY_EXISTS) {
    m_instanceMutex = h;
    return true;
  }
  if (h) CloseHandle(h);
  // The client runs once a machine: this one hands over to the running one and ends.
  Progress("another client is running (" + caption + ")");
  if (HWND other = FindWindowA(nullptr, caption.c_str())) {
    ShowWindow(other, g_windowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    FlashWindow(other, TRUE);
  }
  return false;
}

void GeApplicationImpl::FinishInit() {
  m_services->NotifyLauncherStarted();
  if (m_window) m_window->Show();
  m_services->ArmInvalidParameterHandler();
}

HWND GeApplicationImpl::GetWindowHandle() { return m_window ? m_window->GetHandle() : nullptr; }
uint32_t GeApplicationImpl::GetWidth() { return m_window ? m_window->GetClientWidth() : 0; }
uint32_t GeApplicationImpl::GetHeight() { return m_window ? m_window->GetClientHeight() : 0; }
bool GeApplicationImpl::IsFullScreen() { return g_windowFullScreen; }
bool GeApplicationImpl::IsMaximized() { return g_windowMaximized; }

// The graphics module is told only after the window accepted the change, so a refused resize
// leaves the render resolution alone. Without a graphics module the window's success is enough for
// true.
bool GeApplicationImpl::Resize(uint32_t width, uint32_t height, bool fullScreen, bool maximized, bool force) {
  if (!m_window) return false;
  if (!m_window->Resize(width, height, fullScreen, maximized, force)) return false;
  if (GeGraphicsModuleImpl* g = GeGraphicsModuleImpl::Peek()) g->ChangeResolution(width, height);
  return true;
}

float GeApplicationImpl::GetTime() { return m_timer ? m_timer->GetTime() : 0.0f; }
void GeApplicationImpl::SetTargetFps(int fps) {
  if (m_timer) m_timer->SetTargetFps(fps);
}
float GeApplicationImpl::GetFps() { return m_timer ? m_timer->GetFps() : 0.0f; }
// Null until the timer exists, whereas the numeric getters answer 0, so a caller must test the
// pointer.
const char* GeApplicationImpl::GetFpsText() { return m_timer ? m_timer->GetFpsText() : nullptr; }

// The window is hidden only once the hot key is armed, because the poll in ProcessInput is what
// brings it back.
bool GeApplicationImpl::ArmHideHotKey(const uint8_t first[4], const uint8_t second[4]) {
  if (m_hotKey.IsHidden()) return false;
  if (!m_hotKey.Arm(first, second)) return false;
  if (m_window) m_window->Hide();
  return true;
}

// The hot key is not finished here: its lock and keys stay until Poll sees the combination
// released, and Arm refuses until then.
void GeApplicationImpl::RestoreWindow() {
  m_hotKey.ClearHidden();
  if (m_window) m_window->Show();
}

void GeApplicationImpl::ForwardBrowserKeys(HWND target, UINT message, LPARAM msgRecord) {
  if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_RBUTTONDOWN && message != WM_RBUTTONUP) return;
  if (!target || !IsBrowserServerWindow(target)) return;
  HWND host = target;
  // Climbs at most three parents and stops earlier at a window without one: with two ancestors,
  // the second becomes the host.
  for (int i = 0; i < 3; ++i) {
    HWND parent = GetParent(host);
    if (!parent) break;
    host = parent;
  }
  // The record is the address of the message variable in Run. SendMessageW returns only after the
  // host has handled it, so the pointer stays valid for the receiver.
  SendMessageW(host, kWmForwardMsg, 0, msgRecord);
}

void GeApplicationImpl::ProcessInput() {
  // Polled before the input module is tested, so a hidden window can be restored even without that
  // module.
  if (m_hotKey.Poll()) RestoreWindow();
  if (!m_input) return;
  // DiscardPendingInput only raises this flag, so a call made from HandleInput does not empty the
  // queue the loop below is walking; the clearing waits for the next frame.
  if (m_discard) {
    m_discard = false;
    m_input->ClearQueues();  // keeps close requests, handled below
  }
  // The queue the window procedure filled since the last frame is read now, so a message reaches
  // the game (and what it draws) in the first frame after it, not one frame later.
  m_input->SwapQueues();
  const uint32_t n = m_input->GetEventCount();
  for (uint32_t i = 0; i < n; ++i) {
    GeInputEvent* e = m_input->GetEvent(i);
    if (!e) continue;
    if (e->kind == GE_INPUT_CLOSE) {
      e->handled = 1;
      // A close request never reaches the game module. The posted quit message ends the loop in a
      // later RunTurn, so the current frame still completes.
      PostQuitMessage(0);
    } else if (m_game) {
      e->handled = m_game->HandleInput(*e) ? 1 : 0;
    }
  }
}

// The game updates before the factory, scene and screen modules, and its LateUpdate runs after
// them, so it can see their results for the same frame. All receive the plain frame time; the time
// scale is not applied here.
void GeApplicationImpl::Update(float dt) {
  m_crashRearmAccum += dt;
  if (m_crashRearmAccum >= kCrashRearmSeconds) {
    m_services->RearmCrashHandlers();
    // Restarts from zero and drops the excess: at 59.98 s a frame of 0.03 s reaches 60.01, re-arms
    // the handlers, and the next period counts a full 60 s.
    m_crashRearmAccum = 0.0f;
  }
  m_frameTime = dt;
  if (m_game) m_game->Update(dt);
  if (m_haveFactory) m_services->UpdateModule(GeModuleId::Factory, dt);
  if (m_haveScene) m_services->UpdateModule(GeModuleId::Scene, dt);
  if (m_haveScreen) m_services->UpdateModule(GeModuleId::Screen, dt);
  if (m_game) m_game->LateUpdate(dt);
}

namespace {
void (*g_frameHook)(float) = nullptr;
}  // namespace

void SetApplicationFrameHook(void (*hook)(float seconds)) { g_frameHook = hook; }

void GeApplicationImpl::RunFrame() {
  if (!m_timer) return;
  // Read before the wait, so the comparison further down detects a new rate computed for this
  // frame, and the log gets one line per new rate, not one per frame.
  const uint32_t rateUpdates = m_timer->GetRateUpdateCount();
  m_timer->WaitNextFrame();
  const float dt = m_timer->GetFrameDelta();
  if (m_publishFrameClock) {
    // The frame's time on the game's clock, for the device to write beside the frames it keeps.
    const std::string ms = std::to_string(std::llround(m_timer->GetTimeSeconds() * 1000.0));
    setenv("GE_FRAME_CLOCK_MS", ms.c_str(), 1);
  }
  if (m_timer->GetRateUpdateCount() != rateUpdates) Progress(m_timer->GetFpsText());
  m_services->FlushLogs();
  ProcessInput();
  Update(dt);
  // An inactive application still takes input and updates; only the drawing is skipped.
  if (m_active && m_game) m_game->Render();
  if (g_frameHook) g_frameHook(dt);
}

// Frames run only when the message queue is empty, so a burst of messages is drained, one per
// turn, before the next frame reads the input they produced.
bool GeApplicationImpl::RunTurn(MSG& msg) {
  m_services->EngineCoreTurn(m_memTrack, m_dumpRequested);
  // A dump request acts for one turn, while memory tracking stays on until it is switched off.
  m_dumpRequested = false;
  // The message taken last turn is forwarded once only: a record left in place would hand
  // the same key to the browser host again on every frame until the next message.
  ForwardBrowserKeys(msg.hwnd, msg.message, reinterpret_cast<LPARAM>(&msg));
  // PeekMessageW leaves the record alone when the queue is empty, so it must be cleared here;
  // message 0 is then ignored by the forwarding step.
  msg = MSG{};
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  } else if (m_timer) {
    RunFrame();
  }
  return true;
}

void GeApplicationImpl::Run() {
  MSG msg{};
  // Quit() is noticed between turns, so the frame that calls it finishes first. A quit message,
  // Quit() and a script panic all lead to the Shutdown below, and callers of Run need not call it
  // themselves.
  while (!m_quit) {
    try {
      if (!RunTurn(msg)) break;
    } catch (const GeScriptPanic&) {
      // Logged by the panic handler; the client ends through its shutdown.
      m_panicked = true;
      break;
    }
  }
  Shutdown();
}

// Unwinds wrapped game modules from the outside in. Calling it again does nothing, since it leaves
// the module and library pointers null; the destructor may therefore follow Shutdown.
void GeApplicationImpl::DestroyGameModule() {
  HMODULE library = m_gameLibrary;
  while (m_game && m_game->IsChained() == 1) {
    // The library and the inner module are read before the delete, which ends the object that
    // answers for them.
    HMODULE inner = m_game->GetLibrary();
    GcGameModule* next = m_game->GetInner();
    m_game->Shutdown();
    delete m_game;
    m_game = next;
    if (inner) library = inner;
  }
  if (m_game) {
    m_game->Shutdown();
    delete m_game;
    m_game = nullptr;
  }
  // Freed after the last module object is gone, because their code may still be needed for
  // Shutdown and the destructors.
  if (library) FreeLibrary(library);
  m_gameLibrary = nullptr;
}

// The window is hidden first, but it and the timer are deleted only in the destructor, so both
// outlive every module destroyed here.
void GeApplicationImpl::Shutdown() {
  Progress("Shutdown");
  if (m_window) m_window->Hide();
  try {
    m_services->FireExitEvent("ExitApplicationEvent");
  } catch (const GeScriptPanic&) {
    // This also applies after a normal quit: a panic in the exit event makes RunApplication return
    // -1.
    m_panicked = true;  // logged by the panic handler; the shutdown goes on
  }
  m_services->ClearPresence();
  // Dropped before the Input module is destroyed below, so the pointer cannot dangle.
  m_input = nullptr;
  DestroyGameModule();
  Progress("GameModule destroyed");
  m_services->ReleaseEffectCache();
  m_services->ReleaseAssetFactory();
  // The order matters and is not simply the reverse of creation: Graphics comes last in this list,
  // and EngineCore, the first module created, is destroyed after it.
  static const GeModuleId kOrder[] = {GeModuleId::UI,     GeModuleId::Scene, GeModuleId::Entity, GeModuleId::Factory,
                                      GeModuleId::Option, GeModuleId::Input, GeModuleId::Audio,  GeModuleId::Script,
                                      GeModuleId::Screen, GeModuleId::Graphics};
  for (GeModuleId id : kOrder) {
    Progress(std::string("Destroy ") + GeModuleName(id));
    m_services->DestroyModule(id);
  }
  m_haveFactory = m_haveScene = m_haveScreen = false;
  Progress("Release cinematics, option store, item tips");
  m_services->DestroyCinematics();
  m_services->ReleaseOptionStore();
  m_services->ReleaseItemTips();
  Progress("Destroy EngineCore");
  m_services->DestroyModule(GeModuleId::EngineCore);
  Progress("Destroy PathManager");
  m_services->DestroyPathManager();
  m_services->CloseQosHandle();
  Progress("Shutdown done");
  // Lines queued by other threads during the shutdown.
  m_services->FlushLogs();
}

// Without a registered launch context the run simply goes on. The inner block destroys the
// application before the result is returned, and a failed Init leaves the clean-up to that
// destructor, since Shutdown is part of Run.
int RunApplication(GeAppServices* services) {
  if (g_launchContext && !g_launchContext->Receive()) return -1;
  int result = -1;
  {
    GeApplicationImpl app(services);
    if (app.Init("ZQGameModule")) {
      app.Run();
      result = app.EndedByPanic() ? -1 : 0;
    }
  }
  return result;
}

namespace {

// The product data of the executable's version block: empty texts and version 0 without one.
struct ProductData {
  std::u16string product, title, exeName, secondName;
  uint32_t versionMs = 0, versionLs = 0;
};

ProductData ReadProductData() {
  ProductData d;
  WCHAR path[4096] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, 4096);
  DWORD handle = 0;
  // GetModuleFileNameW returns the buffer size when the path was cut and 0 on failure; both skip
  // the lookup and leave the data empty.
  const DWORD size = n > 0 && n < 4096 ? GetFileVersionInfoSizeW(path, &handle) : 0;
  if (size == 0) return d;
  std::vector<uint8_t> block(size);
  if (!GetFileVersionInfoW(path, handle, size, block.data())) return d;
  void* value = nullptr;
  UINT length = 0;
  // The returned pointer refers to memory inside block, so nothing is freed here, and the values
  // are copied out before block goes away.
  if (VerQueryValueW(block.data(), u"\\", &value, &length) && length >= sizeof(VS_FIXEDFILEINFO)) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    d.versionMs = fixed->dwFileVersionMS;
    d.versionLs = fixed->dwFileVersionLS;
  }
  // The texts of the block's first language and code page.
  std::u16string prefix = u"\\StringFileInfo\\080404b0\\";
  if (VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
    const auto* words = static_cast<const uint8_t*>(value);
    const uint32_t language = static_cast<uint32_t>(words[0] | words[1] << 8);
    const uint32_t codePage = static_cast<uint32_t>(words[2] | words[3] << 8);
    static const char16_t kHex[] = u"0123456789abcdef";
    prefix = u"\\StringFileInfo\\";
    // The table stores little-endian words, written here as four hex digits each: bytes 04 08 B0
    // 04 give 0x0804 and 0x04B0, hence "080404b0".
    for (uint32_t v : {language, codePage})
      for (int shift = 12; shift >= 0; shift -= 4) prefix.push_back(kHex[(v >> shift) & 15]);
    prefix += u"\\";
  }
  // An absent text gives an empty string. The copy stops at the first NUL or at the reported
  // length, so a terminator counted in the length is not copied.
  auto text = [&](const char16_t* name) {
    const std::u16string key = prefix + name;
    if (!VerQueryValueW(block.data(), key.c_str(), &value, &length) || length == 0) return std::u16string();
    const auto* s = static_cast<const char16_t*>(value);
    size_t k = 0;
    while (k < length && s[k]) ++k;
    return std::u16string(s, k);
  };
  d.product = text(u"ProductName");
  d.title = text(u"FileDescription");
  d.exeName = text(u"OriginalFilename");
  d.secondName = text(u"InternalName");
  return d;
}

constexpr uint16_t kLanguageChinese = 2052;

}  // namespace

// The crash hook goes in before RunApplication, so it also covers the launch hand-off and the
// start-up. The product data is a local that lives until the run is over, which keeps the text
// pointers passed to Install valid throughout.
int GeWinMain() {
  const ProductData d = ReadProductData();
  CrashReporter::Install(d.product.c_str(), d.title.c_str(), d.exeName.c_str(), d.secondName.c_str(), d.versionMs,
                         d.versionLs, true, true, kLanguageChinese);
  CrashReporter::ArmFilter();
  CrashReporter::ArmInvalidParameterHandler();
  return RunApplication();
}
