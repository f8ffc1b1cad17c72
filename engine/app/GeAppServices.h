// The steps the application performs on other modules, behind one interface so that the
// start-up and shutdown order can be recorded and any step made to fail.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/wintypes.h"

class GeInputModule;

enum class GeModuleId {
  Audio,
  Input,
  Graphics,
  Option,
  Factory,
  Entity,
  Scene,
  Screen,
  UI,
  Script,
  EngineCore,
};
const char* GeModuleName(GeModuleId id);

struct GeGraphicLevelEntry {
  std::string name;
  int32_t level = 1;
};

// Keys of the module's configuration document.
struct GeModuleConfig {
  std::string caption;
  bool noMutex = false;
  std::string gameModuleName = "GcGameModule";
  // The quality-of-service report server; empty: no report leaves the client.
  std::string qosReportHost;
};

class GeAppServices {
public:
  virtual ~GeAppServices() = default;

  virtual void Log(const char* channel, int32_t level, const char* text);
  virtual void SeedRandom();

  // Base modules. The report handle opens for the report host of the module configuration
  // (Config folder + moduleName).
  virtual void OpenQosHandle(const std::string& moduleName);
  virtual void MountArchives();
  virtual bool LoadFolderTable(const char* name);
  virtual void DestroyPathManager();

  // Module getters (create on first call; false when null), initialisation and destroyers.
  virtual bool CreateModule(GeModuleId id);
  virtual bool InitModule(GeModuleId id, HWND window, uint32_t width, uint32_t height);
  virtual void DestroyModule(GeModuleId id);
  virtual void UpdateModule(GeModuleId id, float dt);

  // Graphics level table ("GraphicLevelTable.fcf" of the Config folder); false when absent.
  virtual bool ReadGraphicLevelTable(std::vector<GeGraphicLevelEntry>& out);
  virtual bool GetAdapterGuidString(std::string& out);

  virtual bool InitScriptsManager();
  virtual void CreateOptionStore();
  // Config folder + moduleName; false when the document does not exist.
  virtual bool ReadModuleConfig(const std::string& moduleName, GeModuleConfig& out);

  virtual bool GetLauncherCaptionFields(std::string& server, std::string& zone);
  virtual void SendClientStartReport(const std::string& server, const std::string& zone);
  virtual void NotifyLauncherStarted();

  virtual bool StartDownloadSystem(HWND window);
  virtual void DownloadWindowMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
  // The input module whose queues the frame reads; null when none.
  virtual GeInputModule* GetInput();

  virtual void CreateCinematics();
  virtual void DestroyCinematics();

  virtual void RearmCrashHandlers();
  virtual void ArmInvalidParameterHandler();

  // Per turn and per frame.
  virtual void EngineCoreTurn(bool memTrack, bool dumpRequested);
  virtual void FlushLogs();

  // Shutdown.
  virtual void FireExitEvent(const char* name);
  virtual void ClearPresence();
  virtual void ReleaseEffectCache();
  virtual void ReleaseAssetFactory();
  virtual void ReleaseOptionStore();
  virtual void ReleaseItemTips();
  virtual void CloseQosHandle();
};

// The services the client runs with.
GeAppServices& GetDefaultAppServices();
