// The game's renderer: the Direct3D 9 renderer created the game's way, with a frame fence (an
// event query) that keeps the CPU at most one frame ahead of the GPU.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

class GeDX9Renderer : public NiDX9Renderer {
  NiDeclareRTTI
public:
  // Direct3D, the renderer, then its device under the creation lock with the default formats,
  // the multisample option as frame-buffer mode, one back buffer and no refresh rate; null with
  // the last error set when any step fails.
  static GeDX9Renderer* Create(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                               HWND focusWindow, uint32_t adapter, uint32_t deviceDesc, uint32_t presentationInterval);
  ~GeDX9Renderer() override;

  bool BeginFrame() override;
  // True at once while the device is lost; otherwise EndScene and the per-frame advance.
  bool EndFrame() override;

  // The frame fence. Wait polls the query (flush flag) until it is signalled, at most
  // FENCE_MAX_POLLS times and never once the device is lost; Issue ends the query. Both act only
  // while the configuration is present and the query exists.
  static constexpr uint32_t FENCE_MAX_POLLS = 100000;
  void WaitForFrameFence();
  void IssueFrameFence();
  // Before a reset the query goes; after it, it is made again.
  void ResetFrameFence(bool beforeReset);
  IDirect3DQuery9* GetFrameFence() const { return m_pkFrameFence; }
  static bool GetFenceIssued() { return ms_bFenceIssued; }

  // Set once "GeGraphicsConfig" was read; the option module's frame synchronisation also counts.
  static void SetConfigurationPresent(bool present) { ms_bConfigurationPresent = present; }
  static bool IsConfigurationPresent();

  // The default state tables the render-state cache forces on the device after its creation
  // and every reset: sampler states (15 pairs) and render states (at most 257 pairs); the
  // graphics configuration edits them before the device is made.
  using StatePair = NiDX9RenderStateCache::StatePair;
  static constexpr uint32_t DEFAULT_SAMPLER_STATES = NiDX9RenderStateCache::DEFAULT_SAMPLER_STATES;
  static constexpr uint32_t MAX_DEFAULT_RENDER_STATES = NiDX9RenderStateCache::MAX_DEFAULT_RENDER_STATES;
  static StatePair* GetDefaultSamplerStates() { return NiDX9RenderStateCache::GetDefaultSamplerStates(); }
  static std::vector<StatePair>& GetDefaultRenderStates() { return NiDX9RenderStateCache::GetDefaultRenderStates(); }

  // The renderer base's frame state and bound-group flag, which the graphics module drives.
  void SetFrameState(uint32_t state) { m_eFrameState = state; }
  void IncrementFrameID() { ++m_uiFrameID; }

private:
  GeDX9Renderer() = default;
  void CreateFrameFence();
  void ReleaseFrameFence();

  IDirect3DQuery9* m_pkFrameFence = nullptr;
  static inline bool ms_bFenceIssued = false;
  static inline bool ms_bConfigurationPresent = false;
};

using GeDX9RendererPtr = NiPointer<GeDX9Renderer>;
