// Modules whose real bodies are not built yet.
//
// Each body below is the least that lets the application start and shut down in order;
// the module's own folder replaces it when that subsystem is built. Keep this list short
// and remove an entry as soon as its real body lands.
//
//   graphics module (beyond its file hooks and image reader), screen module
//   interface module and layers            scene module and effect model cache
//   entity module                          cinematic singletons, item-tips registry
//   built-in game module (GameSource/ZQGameModule)
#include "engine/modules/PendingModules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/graphics/GeNiFile.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"

// ---- graphics, screen, interface, scene, entity
bool GeGraphicsModuleImpl::Init(HWND, uint32_t, uint32_t) {
  // The engine's files open through the game file system from graphics start-up on.
  GeNiFile::InstallHooks();
  // Every image file and pixel conversion goes through the game's reader, D3DX's TGA and
  // BMP files too.
  if (!m_installedImageReader) {
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    platform::d3dx9::SetImageDecoder(&NiDefaultImageFileReader::DecodeForD3DX);
    m_installedImageReader = true;
  }
  return true;
}
GeGraphicsModuleImpl::~GeGraphicsModuleImpl() {
  if (!m_installedImageReader) return;
  platform::d3dx9::SetImageDecoder(nullptr);
  NiImageFileReader::SetInstance(nullptr);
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
void DrawDebugText(const char* text, float x, float y, uint32_t colour) {
  if (!text) return;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->DrawText(text, x, y, 2048.0f, 2048.0f, colour, -100.0f);
}

bool GeSceneModuleImpl::Init() { return true; }
void GeSceneModuleImpl::Update(float) {}
GeSceneModule* GetGeSceneModule() { return GeSceneModuleImpl::Instance(); }
void ReleaseEffectNifCache() {}

bool GeEntityModuleImpl::Init() { return true; }
GeEntityModule* GetGeEntityModule() { return GeEntityModuleImpl::Instance(); }

// ---- item tips, cinematics
void ReleaseItemTipsRegistry() {}
void CreateCinematicSingletons() {}
void DestroyCinematicSingletons() {}


HMODULE LoadLibraryBesideExe(const std::string& name) {
  const std::string path = GetExeFolder() + name;
  if (path.size() > 259) return nullptr;
  return LoadLibraryA(path.c_str());
}
