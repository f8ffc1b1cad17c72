// Modules whose real bodies are not built yet.
//
// Each body below is the least that lets the application start and shut down in order;
// the module's own folder replaces it when that subsystem is built. Keep this list short
// and remove an entry as soon as its real body lands.
//
//   input module's window subclassing      audio module (event system)
//   option module and option store         factory module (loader thread)
//   graphics and screen modules
//   interface module and layers            scene module and effect model cache
//   entity module                          scripts manager
//   built-in game module                   cinematic singletons, item-tips registry
//   download system
#include "engine/modules/PendingModules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/GcGameModule.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeConsoleLog.h"
#include "engine/modules/GeFactoryModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"
#include "lauxlib.h"
#include "lua.h"
#include "platform/ndls/ndls.h"

// ---- input: the queues are real; the window is not subclassed yet, so no events arrive
bool GeInputModuleImpl::Init(HWND window) {
  m_window = window;
  return true;
}

// ---- audio, option, factory
bool GeAudioModuleImpl::Init(const char*) { return true; }
void GeAudioModuleImpl::Update(float) {}
GeAudioModule* GetAudioModule() { return GeAudioModuleImpl::Instance(); }

void GeOptionModuleImpl::ApplyStartupPreset() {}
GeOptionModule* GetOptionModule() { return GeOptionModuleImpl::Instance(); }

void GeFactoryModuleImpl::Update(float) {}
void GeFactoryModuleImpl::ReleaseAssetFactory() {}
GeFactoryModule* GetGeFactoryModule() { return GeFactoryModuleImpl::Instance(); }

// ---- graphics, screen, interface, scene, entity
bool GeGraphicsModuleImpl::Init(HWND, uint32_t, uint32_t) {
  // The engine's files open through the game file system from graphics start-up on.
  GeNiFile::InstallHooks();
  return true;
}
void GeGraphicsModuleImpl::ChangeResolution(uint32_t, uint32_t) {}
GeGraphicsModule* GetGeGraphicsModule() { return GeGraphicsModuleImpl::Instance(); }
bool GetAdapterGuidString(std::string& out) {
  out = "UnknownGPU";  // no adapter can be queried without a device
  return true;
}
bool GetPrimaryAdapterIdentifier(GeAdapterIdentifier&) { return false; }

bool GeScreenModuleImpl::Init() { return true; }
void GeScreenModuleImpl::Update(float) {}
GeScreenModule* GetGeScreenModule() { return GeScreenModuleImpl::Instance(); }

bool GeUIModuleImpl::Init() { return true; }
GeUIModule* GetGeUIModule() { return GeUIModuleImpl::Instance(); }
void RequestExitFromCurrentLayer() {}

bool GeSceneModuleImpl::Init() { return true; }
void GeSceneModuleImpl::Update(float) {}
GeSceneModule* GetGeSceneModule() { return GeSceneModuleImpl::Instance(); }
void ReleaseEffectNifCache() {}

bool GeEntityModuleImpl::Init() { return true; }
GeEntityModule* GetGeEntityModule() { return GeEntityModuleImpl::Instance(); }

// ---- scripts manager
namespace {

// Calls a global Lua function with string/number arguments, wholly in protected mode; false
// when it is missing or fails (a failure is reported).
bool CallLuaGlobal(const char* name, const char* s1, const double* n, const char* s2) {
  GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek();
  lua_State* L = m ? m->GetLuaState() : nullptr;
  if (!L) return false;
  GeLuaArg args[3];
  int count = 0;
  if (s1) args[count++].text = s1;
  if (n) args[count++].number = *n;
  if (s2) args[count++].text = s2;
  std::string error;
  const GeLuaCallStatus status = CallLuaGlobalProtected(L, name, args, count, &error);
  if (status == GeLuaCallStatus::Failed) ReportLuaCallError(name, error.c_str());
  return status == GeLuaCallStatus::Done;
}

// print of the GameScript stand-in: GBK text to the terminal as UTF-8.
int LuaConsolePrint(lua_State* L) {
  const int n = lua_gettop(L);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) WriteConsoleGbk("\t");
    const char* s = lua_tostring(L, i);
    WriteConsoleGbk(s ? s : luaL_typename(L, i));
  }
  WriteConsoleGbk("\n");
  return 0;
}

bool g_inLogToScript = false;
int (*g_openGameScript)(lua_State*) = nullptr;

// Opens "GameScript" and adds the terminal output; run inside a protected call.
int OpenGameScript(lua_State* L) {
  lua_settop(L, 0);
  if (g_openGameScript) {
    g_openGameScript(L);
  } else {
    lua_newtable(L);
    lua_setglobal(L, "GameScript");
  }
  lua_getglobal(L, "GameScript");
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, LuaConsolePrint);
    lua_setfield(L, -2, "AxConsolePrint");
  }
  return 0;
}

}  // namespace

void AxScriptsManager::SetModuleOpener(int (*open)(lua_State*)) { g_openGameScript = open; }

AxScriptsManager& AxScriptsManager::Instance() {
  static AxScriptsManager manager;
  return manager;
}

bool AxScriptsManager::Initialize() {
  GeScriptModuleLuaImpl* module = GeScriptModuleLuaImpl::Instance();
  // Once per script module: a module with a state was initialised already (a new module at a
  // reused address has none).
  if (m_initialized && module == m_module && module && module->GetLuaState()) return m_ok;
  m_initialized = true;
  m_ok = false;
  m_eventAccum = 0;
  m_module = module;
  if (!module) return false;
  const bool booted = module->Init(nullptr);
  lua_State* L = module->GetLuaState();
  if (!L || !booted) return false;
  // The GameScript module, with the terminal output of this least manager beside its bindings.
  const int top = lua_gettop(L);
  const bool opened = lua_cpcall(L, OpenGameScript, nullptr) == 0;
  lua_settop(L, top);
  if (!opened) return false;
  CallLuaGlobal("ReloadAll", nullptr, nullptr, nullptr);
  SetLogHook(&AxScriptsManager::LogToScript);
  m_ok = true;
  return true;
}

void AxScriptsManager::Update(float dt) {
  if (!m_ok) return;
  m_eventAccum += dt;
  if (m_eventAccum >= 0.03f) {
    const double seconds = m_eventAccum;
    CallLuaGlobal("UpdateEventSystem", nullptr, &seconds, nullptr);
    m_eventAccum = 0;
  }
}

void AxScriptsManager::LogToScript(const char* channel, int32_t level, const char* text) {
  // Lines logged while Log_Log runs, or once the script state is gone, go to the terminal.
  if (g_inLogToScript || !GeScriptModuleLuaImpl::Peek() || !GeScriptModuleLuaImpl::Peek()->GetLuaState()) {
    ConsoleLogHook(channel, level, text);
    return;
  }
  g_inLogToScript = true;
  const double lv = level;
  if (!CallLuaGlobal("Log_Log", channel ? channel : "", &lv, text ? text : "")) ConsoleLogHook(channel, level, text);
  g_inLogToScript = false;
}

void FireExitApplication(const char* eventName) { CallLuaGlobal("FireEvent", eventName, nullptr, nullptr); }

void ReportLuaCallError(const char* function, const char* error) {
  if (!function || !error) return;
  char line[1024];
  std::snprintf(line, sizeof line, "Call lua function(%s) error:%s", function, error);
  if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->ReportError(line);
  WriteLog("App.Script.Lib", GE_LOG_ERROR, line);
}

// ---- option store, item tips, cinematics
namespace {
int32_t g_windowMaxOption = 0;
int32_t g_displayResolutionOption = 0;
}
void LoadOptionStoreGroup(int) {}
void ReleaseOptionStore() {}
void ReleaseItemTipsRegistry() {}
int32_t GetWindowMaxOption() { return g_windowMaxOption; }
void SetWindowMaxOption(int32_t value) { g_windowMaxOption = value; }
int32_t GetDisplayResolutionOption() { return g_displayResolutionOption; }
void SetDisplayResolutionOption(int32_t value) { g_displayResolutionOption = value; }
void SaveAllOptions() {}
void CreateCinematicSingletons() {}
void DestroyCinematicSingletons() {}

// ---- built-in game module
namespace {

class BuiltinGameModule final : public GcGameModule {
public:
  int IsChained() override { return 0; }
  bool Init() override { return true; }
  bool HandleInput(GeInputEvent&) override { return false; }
  void Update(float dt) override {
    if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->Update(dt);
    AxScriptsManager::Instance().Update(dt);
  }
  void LateUpdate(float) override {}
  void Render() override {}
  void Shutdown() override {}
};

}  // namespace

GcGameModule* CreateBuiltinGameModule(GeApplication* app) { return app ? new BuiltinGameModule : nullptr; }

HMODULE LoadLibraryBesideExe(const std::string& name) {
  const std::string path = GetExeFolder() + name;
  if (path.size() > 259) return nullptr;
  return LoadLibraryA(path.c_str());
}

// ---- download system (least: load, start with the main window as receiver, follow the start
// message; no file table, tasks, rates or repair yet)
namespace {

// The download server's address handed to the library's start.
constexpr const char* kNdlsServerAddress = "http://download.mochuan.local/micro/";

struct NdlsGlue {
  HMODULE library = nullptr;
  NdlsResourceManager* manager = nullptr;
  NdlsReleaseResourceManagerFn release = nullptr;
  int startState = 0;  // 0 starting, 1 running, 2 start failed
};
NdlsGlue g_ndls;

}  // namespace

bool StartDownloadSystem(HWND window) {
  g_ndls.startState = 0;
  // Loaded from the executable's own folder only.
  g_ndls.library = LoadLibraryA((GetExeFolder() + "ndls\\ndls.dll").c_str());
  if (!g_ndls.library) return false;
  auto get = reinterpret_cast<NdlsGetResourceManagerFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(g_ndls.library, "GetResourceManagerII")));
  g_ndls.release = reinterpret_cast<NdlsReleaseResourceManagerFn>(
      reinterpret_cast<void (*)()>(GetProcAddress(g_ndls.library, "ReleaseResourceManagerII")));
  g_ndls.manager = get ? get() : nullptr;
  if (g_ndls.manager) {
    g_ndls.manager->SetNotifyWindow(window);
    if (g_ndls.manager->Start(kNdlsServerAddress)) return true;
  }
  MessageBoxA(window,
              "由于《墨川行记》数据损坏或者数据不完整，《墨川行记》微端版本未能正常启动，请重试或者去官网重新下载。",
              "墨川行记错误提示", MB_OK | MB_ICONWARNING);
  ReleaseDownloadSystem();
  return false;
}

void DownloadSystemWindowMessage(HWND, uint32_t message, WPARAM wParam, LPARAM) {
  if (!g_ndls.manager) return;
  if (message == kNdlsMsgStarted) {
    g_ndls.startState = wParam ? 1 : 2;
    WriteLog("NDLS", wParam ? 100 : GE_LOG_ERROR, wParam ? "NDLS started" : "NDLS start failed");
  }
}

void SetDownloadAccount(const char* account) {
  if (g_ndls.manager && account) g_ndls.manager->SetAccount(account);
}

void ReleaseDownloadSystem() {
  if (g_ndls.manager) {
    g_ndls.manager->Stop();
    if (g_ndls.release) g_ndls.release(g_ndls.manager);
  }
  g_ndls.manager = nullptr;
  g_ndls.release = nullptr;
  if (g_ndls.library) FreeLibrary(g_ndls.library);
  g_ndls.library = nullptr;
}

int GetDownloadStartState() { return g_ndls.startState; }
