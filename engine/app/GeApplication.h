// The application object: start-up in a fixed order, the message pump with the frame
// loop, the hand-over of input to the game module, the boss key and the ordered shutdown.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/GcGameModule.h"
#include "platform/win32/wintypes.h"

class GeAppServices;
class GeFrameClock;
class GeFrameTimer;
class GePacedFrameClock;
class GeInputModule;
class MainWindow;
struct MSG;

class GeApplication {
public:
  virtual ~GeApplication() = default;
  virtual HWND GetWindowHandle() = 0;
  virtual uint32_t GetWidth() = 0;
  virtual uint32_t GetHeight() = 0;
  virtual bool IsFullScreen() = 0;
  virtual bool IsMaximized() = 0;
  virtual bool Resize(uint32_t width, uint32_t height, bool fullScreen, bool maximized, bool force) = 0;
  virtual float GetTime() = 0;
  virtual void SetTargetFps(int fps) = 0;
  virtual float GetFps() = 0;
  virtual const char* GetFpsText() = 0;
  virtual void Quit() = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool IsActive() = 0;
  virtual float GetReservedTime0() = 0;
  virtual float GetReservedTime1() = 0;
  virtual void DiscardPendingInput() = 0;
  virtual bool ArmHideHotKey(const uint8_t first[4], const uint8_t second[4]) = 0;
  virtual void RestoreWindow() = 0;
  virtual bool IsHiddenByHotKey() = 0;
};

// The boss key: hides the window until one of two key combinations is pressed.
// A combination is {virtual key, shift wanted, ctrl wanted, alt wanted}.
class HideHotKey {
public:
  ~HideHotKey();
  // The machine-wide lock's name (null: the client's own); tests running side by side give each
  // process a name of its own.
  static void SetLockName(const char* name);
  bool Arm(const uint8_t first[4], const uint8_t second[4]);
  // True when the restore combination is pressed (after one frame without any match).
  bool Poll();
  bool IsHidden() const { return m_hidden; }
  void ClearHidden() {
    m_hidden = false;
    m_released = false;
  }

private:
  bool Matches() const;
  bool m_hidden = false;
  bool m_released = false;
  bool m_idle = true;
  HANDLE m_mutex = nullptr;
  uint8_t m_keys[2][4] = {};
};

class GeApplicationImpl : public GeApplication {
public:
  // services: the steps on other modules (the client's when null); clock: the frame
  // timer's time source (the system clock when null).
  explicit GeApplicationImpl(GeAppServices* services = nullptr, GeFrameClock* clock = nullptr);
  ~GeApplicationImpl() override;

  // A script panic during the start-up fails it; during the run it ends the loop, and the
  // shutdown runs as after a quit.
  bool Init(const char* moduleName);
  void Run();
  void Shutdown();
  // True when a script panic ended the run.
  bool EndedByPanic() const { return m_panicked; }

  HWND GetWindowHandle() override;
  uint32_t GetWidth() override;
  uint32_t GetHeight() override;
  bool IsFullScreen() override;
  bool IsMaximized() override;
  bool Resize(uint32_t width, uint32_t height, bool fullScreen, bool maximized, bool force) override;
  float GetTime() override;
  void SetTargetFps(int fps) override;
  float GetFps() override;
  const char* GetFpsText() override;
  void Quit() override { m_quit = true; }
  void SetActive(bool active) override { m_active = active; }
  bool IsActive() override { return m_active; }
  float GetReservedTime0() override { return 0.0f; }
  float GetReservedTime1() override { return 0.0f; }
  void DiscardPendingInput() override { m_discard = true; }
  bool ArmHideHotKey(const uint8_t first[4], const uint8_t second[4]) override;
  void RestoreWindow() override;
  bool IsHiddenByHotKey() override { return m_hotKey.IsHidden(); }

  // Steps of the start-up, the frame and the shutdown.
  bool CreateBaseModules(const char* moduleName);
  bool CreateAdvancedModules();
  bool CreateGameModule(const std::string& name);
  int32_t LoadGraphicLevel();
  bool CheckSingleInstance(const std::string& caption);
  void FinishInit();
  void Update(float dt);
  void ProcessInput();
  void ForwardBrowserKeys(HWND target, UINT message, LPARAM msgRecord);
  void DestroyGameModule();
  // Runs one frame: wait for the limiter, input, update, render.
  void RunFrame();

  // Script switches "MemTrack" and "DumpMem".
  void SetMemTrack(bool on) { m_memTrack = on; }
  void RequestMemDump() { m_dumpRequested = true; }
  // "AxSetRealGameSpeed": negative values store 1; NaN is ignored.
  void SetTimeScale(float scale) {
    if (scale == scale) m_timeScale = scale < 0.0f ? 1.0f : scale;
  }
  float GetTimeScale() const { return m_timeScale; }
  void SetUISpeedAffect(bool on) { m_uiSpeedAffect = on; }
  bool GetUISpeedAffect() const { return m_uiSpeedAffect; }
  float GetFrameTime() const { return m_frameTime; }
  const std::string& GetAdapterId() const { return m_adapterId; }
  const std::string& GetCaption() const { return m_caption; }
  bool IsQuitting() const { return m_quit; }

  GeAppServices& Services() { return *m_services; }
  MainWindow* GetMainWindow() { return m_window; }
  void SetMainWindow(MainWindow* window);
  GeFrameTimer* GetFrameTimer() { return m_timer; }
  GcGameModule* GetGameModule() { return m_game; }

  // The built-in game module's factory (the client registers it before running).
  static void SetBuiltinGameModuleFactory(GeCreateGameModuleFunc factory);

private:
  bool InitSteps(const char* moduleName);
  // One turn of the loop; false when the quit message was taken.
  bool RunTurn(MSG& msg);
  void LogInit(const char* text);
  // Progress lines on "App", one per start-up and shutdown step.
  void Progress(const std::string& text);

  GeAppServices* m_services;
  GeFrameClock* m_clock;
  std::unique_ptr<GePacedFrameClock> m_pacedClock;  // GE_PACED_CLOCK's, when set
  bool m_publishFrameClock = false;  // GE_SCREENSHOT_TIMES is set
  float m_timeScale = 1.0f;
  float m_frameTime = 0.0f;
  bool m_uiSpeedAffect = false;
  HANDLE m_instanceMutex = nullptr;
  MainWindow* m_window = nullptr;
  GeFrameTimer* m_timer = nullptr;
  bool m_active = true;
  bool m_quit = false;
  HideHotKey m_hotKey;
  GeInputModule* m_input = nullptr;
  bool m_haveFactory = false;
  bool m_haveScene = false;
  bool m_haveScreen = false;
  HMODULE m_gameLibrary = nullptr;
  GcGameModule* m_game = nullptr;
  bool m_discard = false;
  std::string m_adapterId;
  std::string m_caption;
  bool m_memTrack = false;
  bool m_dumpRequested = false;
  float m_crashRearmAccum = 0.0f;
  bool m_panicked = false;
};

// Process-wide values.
GeApplicationImpl* GetApplication();
// Called after each frame's update and render with the frame's seconds (the client's run script
// player); null: none.
void SetApplicationFrameHook(void (*hook)(float seconds));
int32_t GetGraphicLevel();
extern bool& g_windowFullScreen;  // the option module's window settings
extern bool& g_windowMaximized;
extern uint32_t& g_requestedWidth;
extern uint32_t& g_requestedHeight;

// Level from the graphics-level table: the first entry whose name (cut to 18 characters)
// equals the adapter key ends the walk; otherwise the last "UnknownGPU" entry; else 1.
struct GeGraphicLevelEntry;
int32_t ChooseGraphicLevel(const GeGraphicLevelEntry* entries, size_t count, const std::string& adapterId);

// A game-module name is a plain file name: no folders, drive, "..", or control bytes.
bool IsPlainModuleName(const std::string& name);

// The launcher's context as the application reads it; the client registers the network
// layer's launch hand-off.
class GeLaunchContext {
public:
  virtual ~GeLaunchContext() = default;
  // Fetches the context before anything else of the application; false ends the process.
  virtual bool Receive() = 0;
  // The launcher text (code page 936), ';'-separated fields.
  virtual std::string GetLauncherText() = 0;
  virtual uint32_t GetUserId() = 0;
  // Start-up has finished.
  virtual void NotifyLauncherStarted() = 0;
};
void SetLaunchContext(GeLaunchContext* context);
// Null until the client registers one.
GeLaunchContext* GetLaunchContext();
// The caption fields of a launcher text: with at least four ';'-separated fields, the first
// (server) and the fourth (zone); false otherwise.
bool SplitLauncherCaptionFields(const std::string& text, std::string& server, std::string& zone);

// Fetches the launch context, runs the application: 0 after a run, -1 when the launch
// hand-off or the start-up failed.
int RunApplication(GeAppServices* services = nullptr);
// The scripts manager's start-up, run once by the application's start-up; false when the scripts
// did not boot (the client registers the game layer's).
using GeScriptsManagerStart = bool (*)();
void SetScriptsManagerStart(GeScriptsManagerStart start);
bool StartScriptsManager();
// The process entry: installs the crash hook, runs the application, returns its result.
int GeWinMain();
