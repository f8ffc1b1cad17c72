/*
 * Creates the Direct3D 9 renderer and keeps an event query on its device as a frame fence. Create
 * brings up Direct3D, then the device, then the query, since each needs the one before it. Issue
 * puts the query after the commands queued so far, and Wait polls until the GPU gets there. The
 * two share the static issued flag, so a Wait without a successful Issue before it returns at
 * once.
 */
#include "engine/graphics/GeDX9Renderer.h"

#include "engine/graphics/GeDisplaySettings.h"
#include "scenegraph/dx9/renderer/NiDX9PersistentSrcTextureRendererData.h"

NiImplementRTTI(GeDX9Renderer, NiDX9Renderer);

GeDX9Renderer* GeDX9Renderer::Create(uint32_t width, uint32_t height, uint32_t useFlags, HWND deviceWindow,
                                     HWND focusWindow, uint32_t adapter, uint32_t deviceDesc,
                                     uint32_t presentationInterval) {
  if (CreateDirect3D() != 0) {
    SetLastErrorText("Creation failed: Could not initialize DirectX9");
    OutputDebugStringA("Creation failed: Could not initialize DirectX9\n");
    return nullptr;
  }
  NiPointer<GeDX9Renderer> renderer = new GeDX9Renderer;
  bool created;
  {
    NiRecursiveLockGuard hold(RendererCreationLock());
    created = renderer->Initialize(width, height, useFlags, deviceWindow, focusWindow, adapter, deviceDesc,
                                   FBFMT_UNKNOWN, D3DFMT_UNKNOWN, presentationInterval, SWAPEFFECT_DEFAULT,
                                   GetDisplaySettings().renderer.multisample, 1, 0);
  }
  if (!created) return nullptr;
  // Persistent texture data read from now on is this renderer's kind.
  NiDX9PersistentSrcTextureRendererData::RegisterCreate();
  renderer->CreateFrameFence();
  // Handed over unreferenced, as made.
  GeDX9Renderer* result = renderer;
  // The count goes from 1 to 2 here and back to 1 when the local pointer is cleared. Without this
  // reference, clearing the pointer would delete the renderer.
  result->AddReference();
  renderer = nullptr;
  result->ReleaseToCaller();
  return result;
}

GeDX9Renderer::~GeDX9Renderer() { ReleaseFrameFence(); }

bool GeDX9Renderer::BeginFrame() { return NiDX9Renderer::BeginFrame(); }

// With the device lost the base answers true too, and still ends a scene left open.
bool GeDX9Renderer::EndFrame() { return NiDX9Renderer::EndFrame(); }

bool GeDX9Renderer::IsConfigurationPresent() {
  return ms_bConfigurationPresent || GetDisplaySettings().renderer.frameSync;
}

void GeDX9Renderer::WaitForFrameFence() {
  if (!IsConfigurationPresent() || !m_pkFrameFence || !ms_bFenceIssued) return;
  // Bounded: a query that never signals, or a device lost meanwhile, does not hold the frame.
  for (uint32_t polls = 0; polls < FENCE_MAX_POLLS; ++polls) {
    // S_FALSE means not signalled yet; success and errors both end the loop. The flush flag sends
    // queued commands on, as the GPU might otherwise not reach the query.
    if (m_pkFrameFence->GetData(nullptr, 0, D3DGETDATA_FLUSH) != S_FALSE) break;
    if (m_bDeviceLost || (m_pkD3DDevice9 && m_pkD3DDevice9->TestCooperativeLevel() != D3D_OK)) break;
  }
  // Cleared even when the polls ran out, so one Issue is waited for once at most.
  ms_bFenceIssued = false;
}

void GeDX9Renderer::IssueFrameFence() {
  if (!IsConfigurationPresent() || !m_pkFrameFence) return;
  ms_bFenceIssued = SUCCEEDED(m_pkFrameFence->Issue(D3DISSUE_END));
}

void GeDX9Renderer::ResetFrameFence(bool beforeReset) {
  if (!m_pkD3DDevice9) return;
  if (beforeReset) {
    ReleaseFrameFence();
  } else {
    CreateFrameFence();
  }
}

void GeDX9Renderer::CreateFrameFence() {
  if (m_pkFrameFence || !m_pkD3DDevice9) return;
  // A failed creation leaves null, which turns Wait and Issue into no-ops.
  if (FAILED(m_pkD3DDevice9->CreateQuery(D3DQUERYTYPE_EVENT, &m_pkFrameFence))) m_pkFrameFence = nullptr;
}

void GeDX9Renderer::ReleaseFrameFence() {
  if (m_pkFrameFence) m_pkFrameFence->Release();
  m_pkFrameFence = nullptr;
}
