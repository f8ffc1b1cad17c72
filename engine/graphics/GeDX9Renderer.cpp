#include "engine/graphics/GeDX9Renderer.h"

#include "scenegraph/dx9/renderer/NiDX9PersistentSrcTextureRendererData.h"
#include "scenegraph/dx9/renderer/NiDX9SystemInfo.h"

NiImplementRTTI(GeDX9Renderer, NiDX9Renderer);

void GeDX9Renderer::AddDisplayFormats() {
  for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5}) {
    NiDX9SystemInfo::AddDisplayFormat(format);
  }
}

GeDX9Renderer* GeDX9Renderer::Create(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                                     HWND focusWindow, uint32_t adapter, uint32_t deviceSelector,
                                     uint32_t presentationInterval, uint32_t fbMode) {
  if (CreateDirect3D() != 0) {
    SetLastErrorText("Creation failed: Could not initialize DirectX9");
    return nullptr;
  }
  NiPointer<GeDX9Renderer> renderer = new GeDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(RendererCreationLock());
    created = renderer->Initialize(width, height, useFlags, deviceWindow, focusWindow, adapter, deviceSelector,
                                   FBFMT_UNKNOWN, D3DFMT_UNKNOWN, presentationInterval, SWAPEFFECT_DEFAULT, fbMode, 1, 0);
  }
  if (!created) return nullptr;
  // Persistent texture data read from now on is this renderer's kind.
  NiDX9PersistentSrcTextureRendererData::RegisterCreate();
  renderer->CreateOcclusionQuery();
  // Handed over unreferenced, as made.
  GeDX9Renderer* result = renderer;
  result->AddReference();
  renderer = nullptr;
  result->ReleaseToCaller();
  return result;
}

GeDX9Renderer::~GeDX9Renderer() { ReleaseOcclusionQuery(); }

bool GeDX9Renderer::BeginFrame() { return NiDX9Renderer::BeginFrame(); }

bool GeDX9Renderer::EndFrame() { return NiDX9Renderer::EndFrame(); }

void GeDX9Renderer::CreateOcclusionQuery() {
  IDirect3DDevice9* device = GetD3DDevice();
  if (m_pkOcclusionQuery || !device) return;
  if (FAILED(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &m_pkOcclusionQuery))) m_pkOcclusionQuery = nullptr;
}

void GeDX9Renderer::ReleaseOcclusionQuery() {
  if (m_pkOcclusionQuery) m_pkOcclusionQuery->Release();
  m_pkOcclusionQuery = nullptr;
}
