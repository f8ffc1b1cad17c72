// Modules whose real bodies are not built yet.
//
// Each body below is the least that lets the application start and shut down in order;
// the module's own folder replaces it when that subsystem is built. Keep this list short
// and remove an entry as soon as its real body lands.
//
//   graphics module (beyond its file hooks, image reader and renderer), screen module
//   interface module and layers            scene module and effect model cache
//   cinematic singletons, item-tips registry
//   built-in game module (GameSource/ZQGameModule)
#include "engine/modules/PendingModules.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeNiFile.h"
#include "platform/d3dx9/D3DXImageDecoder.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"
#include "scenegraph/dx9/textures/NiDefaultImageFileReader.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"

// ---- graphics, screen, interface, scene
bool GeGraphicsModuleImpl::Init(HWND window, uint32_t width, uint32_t height) {
  // The engine's files open through the game file system from graphics start-up on.
  GeNiFile::InstallHooks();
  // Every image file and pixel conversion goes through the game's reader, D3DX's TGA and
  // BMP files too.
  if (!m_installedImageReader) {
    NiImageFileReader::SetInstance(new NiDefaultImageFileReader);
    platform::d3dx9::SetImageDecoder(&NiDefaultImageFileReader::DecodeForD3DX);
    m_installedImageReader = true;
  }
  if (m_pkRenderer) return true;
  GeDX9Renderer::AddDisplayFormats();
  m_hWindow = window;
  const uint32_t interval = m_bVSync ? NiDX9Renderer::PRESENT_INTERVAL_ONE : NiDX9Renderer::PRESENT_INTERVAL_IMMEDIATE;
  for (uint32_t useFlags : {0x68u, 0x60u}) {
    m_pkRenderer = GeDX9Renderer::Create(width, height, useFlags, window, window, 0, NiDX9Renderer::DEVDESC_PURE,
                                         interval, m_uiFramebufferMode);
    if (m_pkRenderer) {
      m_uiUseFlags = useFlags;
      break;
    }
  }
  if (!m_pkRenderer) {
    WriteLog("Graphics", GE_LOG_ERROR, NiDX9Renderer::GetLastErrorText());
    return false;
  }
  m_pkRenderer->AddReference();
  m_pkRenderer->AddLostDeviceNotificationFunc(&GeGraphicsModuleImpl::OnLostDevice, this);
  m_pkRenderer->AddResetNotificationFunc(&GeGraphicsModuleImpl::OnResetDevice, this);
  return true;
}

bool GeGraphicsModuleImpl::OnLostDevice(void* data) {
  auto* module = static_cast<GeGraphicsModuleImpl*>(data);
  if (module->m_pkRenderer) module->m_pkRenderer->ReleaseOcclusionQuery();
  module->m_bDeviceLost = true;
  return true;
}

bool GeGraphicsModuleImpl::OnResetDevice(bool beforeReset, void* data) {
  auto* module = static_cast<GeGraphicsModuleImpl*>(data);
  if (!module->m_pkRenderer) return true;
  // The query lives in the device's memory: it goes before the reset and comes back after.
  if (beforeReset) {
    module->m_pkRenderer->ReleaseOcclusionQuery();
  } else {
    module->m_pkRenderer->CreateOcclusionQuery();
    module->m_bDeviceLost = false;
  }
  return true;
}

GeGraphicsModuleImpl::~GeGraphicsModuleImpl() {
  if (m_pkRenderer) {
    m_pkRenderer->Release();
    m_pkRenderer = nullptr;
    NiDX9SystemInfo::Release();
  }
  if (!m_installedImageReader) return;
  platform::d3dx9::SetImageDecoder(nullptr);
  NiImageFileReader::SetInstance(nullptr);
}

void GeGraphicsModuleImpl::ChangeResolution(uint32_t width, uint32_t height) {
  if (!m_pkRenderer || width == 0 || height == 0) return;
  const uint32_t interval = m_bVSync ? NiDX9Renderer::PRESENT_INTERVAL_ONE : NiDX9Renderer::PRESENT_INTERVAL_IMMEDIATE;
  m_pkRenderer->Recreate(width, height, m_uiUseFlags, m_hWindow, NiDX9Renderer::FBFMT_UNKNOWN, D3DFMT_UNKNOWN, interval,
                         NiDX9Renderer::SWAPEFFECT_DEFAULT, m_uiFramebufferMode, 1, 0);
}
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

// ---- item tips, cinematics
void ReleaseItemTipsRegistry() {}
void CreateCinematicSingletons() {}
void DestroyCinematicSingletons() {}


HMODULE LoadLibraryBesideExe(const std::string& name) {
  const std::string path = GetExeFolder() + name;
  if (path.size() > 259) return nullptr;
  return LoadLibraryA(path.c_str());
}
