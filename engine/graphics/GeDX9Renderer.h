// The game's renderer: the Direct3D 9 renderer created the game's way, with an occlusion
// query of its own.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

class GeDX9Renderer : public NiDX9Renderer {
  NiDeclareRTTI
public:
  // The display formats the adapters are described in (the list the game adds before creating).
  static void AddDisplayFormats();
  // Direct3D, the renderer, then its device under the creation lock with the default formats,
  // one back buffer and no refresh rate; null with the last error set when any step fails.
  static GeDX9Renderer* Create(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                               HWND focusWindow, uint32_t adapter, uint32_t deviceSelector,
                               uint32_t presentationInterval, uint32_t fbMode);
  ~GeDX9Renderer() override;

  bool BeginFrame() override;
  bool EndFrame() override;

  // The occlusion query: null while the device is lost or when the device has none.
  IDirect3DQuery9* GetOcclusionQuery() const { return m_pkOcclusionQuery; }
  void CreateOcclusionQuery();
  void ReleaseOcclusionQuery();

private:
  GeDX9Renderer() = default;
  IDirect3DQuery9* m_pkOcclusionQuery = nullptr;
};

using GeDX9RendererPtr = NiPointer<GeDX9Renderer>;
