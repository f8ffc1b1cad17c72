// The renderer's device seam for the benchmarks, as device creation will fill it.
#pragma once
#include <d3d9.h>

#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

class NiDX9RendererTestAccess {
public:
  static void UseDevice(NiDX9Renderer& r, IDirect3DDevice9* device, uint32_t behavior) {
    device->AddRef();
    r.m_pkD3DDevice9 = device;
    r.m_uiBehaviorFlags = behavior;
  }
  // The vertex, index and geometry data managers device creation makes.
  static bool MakeGeometryManagers(NiDX9Renderer& r) { return r.CreateGeometryManagers(); }
  // The transforms the shaders' constants read.
  static void SetTransforms(NiDX9Renderer& r, const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& proj) {
    r.m_kD3DWorld = world;
    r.m_kD3DView = view;
    r.m_kD3DProj = proj;
  }
  // The renderer holds the cache (one reference) as device creation leaves it.
  static void UseRenderState(NiDX9Renderer& r, NiDX9RenderStateCache* cache) {
    if (cache) cache->AddReference();
    if (r.m_pkRenderState) r.m_pkRenderState->Release();
    r.m_pkRenderState = cache;
  }
};
