/*
 * Carries out the application's start-up, frame and shutdown steps by forwarding each to the
 * module or singleton that does the work. Modules are addressed by id: CreateModule goes through
 * the getters, InitModule expects the module to exist already, and UpdateModule and several later
 * steps use Peek and do nothing when the module is absent. The class holds no state of its own;
 * what the steps share lives in those singletons, among them the path manager, whose Config folder
 * locates the documents read here. The order of the steps is up to the caller.
 */
#include "engine/app/GeAppServices.h"

#include <ctime>
#include <memory>

#include "engine/app/GeApplication.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/graphics/GeEngineCoreModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeCinematicSingletons.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/PendingModules.h"
#include "engine/report/CrashReporter.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/report/RkasHandle.h"
#include "engine/report/RkasReport.h"
#include "engine/report/RsHelper.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeLog.h"
#include "platform/win32/wincrt.h"

// The switch has no default, so a compiler can warn when a new id lacks a name; a value outside
// the enumeration ends at "?".
const char* GeModuleName(GeModuleId id) {
  switch (id) {
    case GeModuleId::Audio: return "Audio";
    case GeModuleId::Input: return "Input";
    case GeModuleId::Graphics: return "Graphics";
    case GeModuleId::Option: return "Option";
    case GeModuleId::Factory: return "Factory";
    case GeModuleId::Entity: return "Entity";
    case GeModuleId::Scene: return "Scene";
    case GeModuleId::Screen: return "Screen";
    case GeModuleId::UI: return "UI";
    case GeModuleId::Script: return "Script";
    case GeModuleId::EngineCore: return "EngineCore";
  }
  return "?";
}

void GeAppServices::Log(const char* channel, int32_t level, const char* text) { WriteLog(channel, level, text); }

// The seed has a resolution of one second: two clients started within the same second draw the
// same rand() sequence.
void GeAppServices::SeedRandom() { srand(static_cast<unsigned>(std::time(nullptr))); }

// Reads the module configuration for itself, so it doesn't depend on an earlier ReadModuleConfig
// call. Without the document no handle is opened; with a document that names no host, the open is
// still called with an empty string.
void GeAppServices::OpenQosHandle(const std::string& moduleName) {
  GeModuleConfig config;
  if (ReadModuleConfig(moduleName, config)) OpenRkasHandle(config.qosReportHost.c_str());
}
void GeAppServices::MountArchives() {
  InstallNdlsFileSource();
  MountVfsArchives();
}
bool GeAppServices::LoadFolderTable(const char* name) { return PathManager::Instance()->Load(name); }
void GeAppServices::DestroyPathManager() { PathManager::DestroyInstance(); }

// True means that the getter returned an instance, not that the module is ready for use; that
// takes InitModule afterwards.
bool GeAppServices::CreateModule(GeModuleId id) {
  switch (id) {
    case GeModuleId::Audio: return GetAudioModule() != nullptr;
    case GeModuleId::Input: return GetInputModule() != nullptr;
    case GeModuleId::Graphics: return GetGeGraphicsModule() != nullptr;
    case GeModuleId::Option: return GetOptionModule() != nullptr;
    case GeModuleId::Factory: return GetGeFactoryModule() != nullptr;
    case GeModuleId::Entity: return GetGeEntityModule() != nullptr;
    case GeModuleId::Scene: {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Instance();
      if (!scene) return false;
      // The scene gets its time through functions that look the application up on every call
      // instead of holding a pointer to it. While there is no application, the time reads 0 and
      // the scale 1, so a scene alive before or after it still gets usable values.
      scene->SetClock([] { return GetApplication() ? GetApplication()->GetTime() : 0.0f; },
                      [] { return GetApplication() ? GetApplication()->GetTimeScale() : 1.0f; });
      return true;
    }
    case GeModuleId::Screen: return GetGeScreenModule() != nullptr;
    case GeModuleId::UI: return GetGeUIModule() != nullptr;
    case GeModuleId::Script: return GetScriptModule() != nullptr;
    case GeModuleId::EngineCore: return GetGeEngineCoreModule() != nullptr;
  }
  return false;
}

// The modules are used here without a null test, so a successful CreateModule for the same id has
// to come first. Only Graphics uses the width and height.
bool GeAppServices::InitModule(GeModuleId id, HWND window, uint32_t width, uint32_t height) {
  switch (id) {
    case GeModuleId::Audio: return GetAudioModule()->Init("");
    case GeModuleId::Input: return GetInputModule()->Init(window);
    case GeModuleId::Graphics: return GetGeGraphicsModule()->Init(window, width, height);
    case GeModuleId::Option:
      // The option module has no failing case: when it is absent the preset is skipped and the
      // step still succeeds.
      if (GeOptionModuleImpl* o = GeOptionModuleImpl::Peek()) o->ApplyStartupPreset();
      return true;
    case GeModuleId::Entity: return GetGeEntityModule()->Init();
    case GeModuleId::Scene: return GetGeSceneModule()->Init();
    case GeModuleId::Screen: return GetGeScreenModule()->Init();
    case GeModuleId::UI: return GetGeUIModule()->Init();
    // Factory, Script and EngineCore have no initialisation at this point and count as successful.
    default: return true;
  }
}

// Each case goes to a static destroyer, so no instance has to be fetched, and possibly created,
// just to be torn down.
void GeAppServices::DestroyModule(GeModuleId id) {
  switch (id) {
    case GeModuleId::Audio: GeAudioModuleImpl::DestroyInstance(); break;
    case GeModuleId::Input: GeInputModuleImpl::DestroyInstance(); break;
    case GeModuleId::Graphics: GeGraphicsModuleImpl::DestroyInstance(); break;
    case GeModuleId::Option: GeOptionModuleImpl::DestroyInstance(); break;
    case GeModuleId::Factory: GeFactoryModuleImpl::DestroyInstance(); break;
    case GeModuleId::Entity: GeEntityModuleImpl::DestroyInstance(); break;
    case GeModuleId::Scene: GeSceneModuleImpl::DestroyInstance(); break;
    case GeModuleId::Screen: GeScreenModuleImpl::DestroyInstance(); break;
    case GeModuleId::UI: DestroyGeUIModule(); break;
    case GeModuleId::Script: GeScriptModuleLuaImpl::DestroyInstance(); break;
    case GeModuleId::EngineCore: GeEngineCoreModuleImpl::DestroyInstance(); break;
  }
}

// Only these three modules take their update through here; any other id is accepted and ignored.
// Peek is used so that an update can't bring a destroyed module back.
void GeAppServices::UpdateModule(GeModuleId id, float dt) {
  switch (id) {
    case GeModuleId::Factory:
      if (GeFactoryModuleImpl* f = GeFactoryModuleImpl::Peek()) f->Update(dt);
      break;
    case GeModuleId::Scene:
      if (GeSceneModuleImpl* s = GeSceneModuleImpl::Peek()) s->Update(dt);
      break;
    case GeModuleId::Screen:
      if (GeScreenModuleImpl* s = GeScreenModuleImpl::Peek()) s->Update(dt);
      break;
    default: break;
  }
}

// The list is emptied first, so a missing document leaves it empty and not with the entries of an
// earlier read. Entries keep the document's order. A node without a name is kept as "UnknownGPU",
// and one without a level gets 1.
bool GeAppServices::ReadGraphicLevelTable(std::vector<GeGraphicLevelEntry>& out) {
  out.clear();
  const std::string name = std::string(PathManager::Instance()->GetFolder("Config")) + "GraphicLevelTable.fcf";
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(name.c_str());
  if (!doc) return false;
  const int n = static_cast<int>(doc->GetChildCount());
  for (int i = 0; i < n; ++i) {
    FcfNode* node = doc->GetChildAt(i);
    if (!node) continue;
    GeGraphicLevelEntry e;
    e.name = std::string(node->GetText("name", "UnknownGPU"));
    e.level = node->GetInt("level", 1);
    out.push_back(std::move(e));
  }
  return true;
}

bool GeAppServices::GetAdapterGuidString(std::string& out) {
  // The :: is needed: inside this method the plain name finds the member, which hides the free
  // function.
  out = ::GetAdapterGuidString();
  return true;
}

bool GeAppServices::InitScriptsManager() { return StartScriptsManager(); }

void GeAppServices::CreateOptionStore() { LoadOptionStoreGroup(0); }

// On false the output is untouched, so a caller's GeModuleConfig keeps its defaults. Once the
// document is found all four fields are overwritten, a missing key giving the same value as the
// struct's default.
bool GeAppServices::ReadModuleConfig(const std::string& moduleName, GeModuleConfig& out) {
  const std::string name = std::string(PathManager::Instance()->GetFolder("Config")) + moduleName;
  std::unique_ptr<FcfDocument> doc = FcfDocument::Load(name.c_str());
  if (!doc) return false;
  out.caption = std::string(doc->GetText("Caption", ""));
  out.noMutex = doc->GetBool("NoMutex", false);
  out.gameModuleName = std::string(doc->GetText("GameModuleName", "GcGameModule"));
  out.qosReportHost = std::string(doc->GetText("QosReportHost", ""));
  return true;
}

bool GeAppServices::GetLauncherCaptionFields(std::string& server, std::string& zone) {
  GeLaunchContext* launch = GetLaunchContext();
  // Without a launch context the split isn't reached: the result is false and both strings stay as
  // the caller passed them.
  return launch && SplitLauncherCaptionFields(launch->GetLauncherText(), server, zone);
}
void GeAppServices::SendClientStartReport(const std::string& server, const std::string& zone) {
  RkasReport report;
  report.Begin(0);
  report.SetType(14);
  GeLaunchContext* launch = GetLaunchContext();
  // The user id is sent as decimal text, and as "0" when there is no launch context; the report
  // goes out in either case.
  report.AddText(std::to_string(launch ? launch->GetUserId() : 0u).c_str(), server.c_str(), zone.c_str());
  report.Send();
}
void GeAppServices::NotifyLauncherStarted() {
  if (GeLaunchContext* launch = GetLaunchContext()) launch->NotifyLauncherStarted();
}
bool GeAppServices::StartDownloadSystem(HWND window) { return GeFileMgrNdls::Instance()->Init(window); }
// The window is ignored; the download manager gets only the message and its two parameters.
void GeAppServices::DownloadWindowMessage(HWND, uint32_t message, WPARAM wParam, LPARAM lParam) {
  GeFileMgrNdls::Instance()->HandleWindowMessage(message, wParam, lParam);
}
GeInputModule* GeAppServices::GetInput() { return GeInputModuleImpl::Peek(); }
void GeAppServices::CreateCinematics() { CreateCinematicSingletons(); }
void GeAppServices::DestroyCinematics() { DestroyCinematicSingletons(); }
// Arms both handlers again, whereas ArmInvalidParameterHandler below renews just the second and
// leaves the exception filter alone.
void GeAppServices::RearmCrashHandlers() {
  CrashReporter::ArmFilter();
  CrashReporter::ArmInvalidParameterHandler();
}
void GeAppServices::ArmInvalidParameterHandler() { CrashReporter::ArmInvalidParameterHandler(); }

// The tracking switch is passed on at every turn, and before a requested dump, so the dump runs
// under the current setting. Without the engine core module the request is dropped, not kept for
// later.
void GeAppServices::EngineCoreTurn(bool memTrack, bool dumpRequested) {
  GeEngineCoreModule* core = GeEngineCoreModuleImpl::Peek();
  if (!core) return;
  core->SetMemTrack(memTrack);
  if (dumpRequested) core->DumpMem();
}
void GeAppServices::FlushLogs() { FlushPendingLogs(); }

// The event travels through a Lua call, so this step belongs before the script module is
// destroyed.
void GeAppServices::FireExitEvent(const char* name) { GeLuaCall("FireEvent").CallString(name); }
void GeAppServices::ClearPresence() { RsHelper::Get().Clear(); }
void GeAppServices::ReleaseEffectCache() { GeEffectNifCache::DestroyInstance(); }
// Releases only the asset factory that the factory module holds; the module itself stays until
// DestroyModule.
void GeAppServices::ReleaseAssetFactory() {
  if (GeFactoryModuleImpl* f = GeFactoryModuleImpl::Peek()) f->ReleaseAssetFactory();
}
// Without the :: this would call itself without end, as the member has the same name and
// parameters as the free function.
void GeAppServices::ReleaseOptionStore() { ::ReleaseOptionStore(); }
void GeAppServices::ReleaseItemTips() { ReleaseItemTipsRegistry(); }
void GeAppServices::CloseQosHandle() { CloseRkasHandle(); }

// Built at the first call and kept until the program exits, so the reference may be held. Every
// caller gets the same object.
GeAppServices& GetDefaultAppServices() {
  static GeAppServices services;
  return services;
}
