// Modules whose real bodies are not built yet.
//
// Each body below is the least that lets the application start and shut down in order;
// the module's own folder replaces it when that subsystem is built. Keep this list short
// and remove an entry as soon as its real body lands.
//
//   interface module and layers
//   scene module and effect model cache
//   cinematic singletons, item-tips registry
//   built-in game module (GameSource/ZQGameModule)
#include "engine/modules/PendingModules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"

// ---- interface, scene
bool GeUIModuleImpl::Init() { return true; }
GeUIModule* GetGeUIModule() { return GeUIModuleImpl::Instance(); }
void RequestExitFromCurrentLayer() {}
void DrawDebugText(const char* text, float x, float y, uint32_t colour) {
  if (!text) return;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->DrawText(text, x, y, 2048.0f, 2048.0f, colour, -100.0f);
}

bool GeSceneModuleImpl::Init() { return true; }
void GeSceneModuleImpl::Update(float) {}
void GeSceneModuleImpl::RenderScene(float time) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  GePostProcessGroup* group = graphics->GetPostProcessGroup();
  group->BeginScene();
  group->Render(time);
}
GeSceneModule* GetGeSceneModule() { return GeSceneModuleImpl::Instance(); }
void ReleaseEffectNifCache() {}

// ---- item tips, cinematics
void ReleaseItemTipsRegistry() {}
void CreateCinematicSingletons() {}
void DestroyCinematicSingletons() {}


HMODULE LoadLibraryBesideExe(const std::string& name) {
  const std::string path = GetExeFolder() + name;
  if (path.size() > 259) return nullptr;
  return LoadLibraryA(path.c_str());
}
