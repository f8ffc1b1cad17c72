/*
 * Runs the enabled effects over the finished scene, in the order they were added. BeginScene picks
 * the first effect and binds the default target; after the scene is drawn, Render copies the
 * picture into a texture and passes it from effect to effect between two textures, the last one
 * drawing to the output. Both calls are needed each frame, in that order. The group owns its
 * effects and holds references to its textures and target groups.
 */
#include "engine/graphics/GePostProcessGroup.h"

#include <d3d9.h>

#include <algorithm>

#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

IDirect3DSurface9* SurfaceOf(NiRenderedTexture* texture) {
  Ni2DBuffer* buffer = texture ? texture->GetBuffer() : nullptr;
  auto* data = buffer ? dynamic_cast<NiDX92DBufferData*>(buffer->GetRendererData()) : nullptr;
  return data ? data->GetSurface() : nullptr;
}

// The device's render target 0 (the back buffer the scene went into) copied into the texture.
void CopyBackBuffer(NiRenderer* renderer, NiRenderedTexture* texture) {
  auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
  IDirect3DDevice9* device = dx9 ? dx9->GetD3DDevice() : nullptr;
  IDirect3DSurface9* destination = SurfaceOf(texture);
  if (!device || !destination) return;
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device->GetRenderTarget(0, &back)) || !back) return;
  // Null rectangles copy the whole surface, with linear filtering if the sizes differ.
  device->StretchRect(back, nullptr, destination, nullptr, D3DTEXF_LINEAR);
  // GetRenderTarget added a reference to the surface, which must be given back every frame.
  back->Release();
}

}  // namespace

GePostProcessGroupImpl::GePostProcessGroupImpl() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  Ni2DBuffer* back = renderer ? renderer->GetDefaultBackBuffer() : nullptr;
  if (!back || back->GetWidth() == 0 || back->GetHeight() == 0) return;
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = 2;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_DEFAULT;
  for (int k = 0; k < 2; ++k) {
    NiRenderedTexture* texture = NiRenderedTexture::Create(back->GetWidth(), back->GetHeight(), renderer, prefs, 256);
    // A failed slot is skipped; Render checks all four pointers and needs the complete pair.
    if (!texture) continue;
    // Kept as raw pointers, so the references are counted by hand and released in the destructor.
    texture->AddReference();
    m_apkTextures[k] = texture;
    NiRenderTargetGroup* group = NiRenderTargetGroup::Create(texture->GetBuffer(), renderer, false, false);
    if (group) group->AddReference();
    m_apkGroups[k] = group;
  }
}

GePostProcessGroupImpl::~GePostProcessGroupImpl() {
  for (GePostProcess* effect : m_kEffects) delete effect;
  m_kEffects.clear();
  for (int k = 0; k < 2; ++k) {
    // The target group goes before the texture whose buffer it was built on.
    if (m_apkGroups[k]) m_apkGroups[k]->Release();
    m_apkGroups[k] = nullptr;
    if (m_apkTextures[k]) m_apkTextures[k]->Release();
    m_apkTextures[k] = nullptr;
  }
}

GePostProcess* GePostProcessGroupImpl::AddEffect(int32_t kind) {
  // One effect per kind: adding it again returns the existing object with its state.
  if (GePostProcess* found = FindEffect(kind)) return found;
  GePostProcess* effect = CreatePostProcessEffect(kind);
  if (!effect) return nullptr;
  m_kEffects.push_back(effect);
  return effect;
}

void GePostProcessGroupImpl::RemoveEffect(int32_t kind) {
  GePostProcess* effect = FindEffect(kind);
  if (!effect) return;
  m_kEffects.erase(std::remove(m_kEffects.begin(), m_kEffects.end(), effect), m_kEffects.end());
  // Removal between BeginScene and Render would otherwise leave a dangling pointer; with null,
  // Render does nothing.
  if (m_pkFirstEffect == effect) m_pkFirstEffect = nullptr;
  delete effect;
}

void GePostProcessGroupImpl::SetEffectEnabled(int32_t kind, bool on) {
  if (GePostProcess* effect = FindEffect(kind)) effect->SetEnabled(on);
}

bool GePostProcessGroupImpl::IsEffectEnabled(int32_t kind) const {
  const GePostProcess* effect = FindEffect(kind);
  return effect && effect->IsEnabled();
}

GePostProcess* GePostProcessGroupImpl::FindEffect(int32_t kind) const {
  for (GePostProcess* effect : m_kEffects) {
    if (effect->GetKind() == kind) return effect;
  }
  return nullptr;
}

// Starts the walk that NextEnabledEffect continues. Both share m_uiRunning, so only one walk can
// be under way at a time.
GePostProcess* GePostProcessGroupImpl::FirstEnabledEffect() {
  for (m_uiRunning = 0; m_uiRunning < m_kEffects.size(); ++m_uiRunning) {
    if (m_kEffects[m_uiRunning]->IsEnabled()) return m_kEffects[m_uiRunning];
  }
  return nullptr;
}

GePostProcess* GePostProcessGroupImpl::NextEnabledEffect() {
  // Once past the end, further calls keep returning null and the index does not grow.
  if (m_uiRunning >= m_kEffects.size()) return nullptr;
  for (++m_uiRunning; m_uiRunning < m_kEffects.size(); ++m_uiRunning) {
    if (m_kEffects[m_uiRunning]->IsEnabled()) return m_kEffects[m_uiRunning];
  }
  return nullptr;
}

void GePostProcessGroupImpl::BeginScene() {
  // Cleared first, so a frame without an active effect makes Render return early.
  m_pkFirstEffect = nullptr;
  if (!m_bEnabled || m_kEffects.empty()) return;
  m_pkFirstEffect = FirstEnabledEffect();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!m_pkFirstEffect || !renderer) return;
  if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
  renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
  // Remembered as the target of the last effect, since Render ends this group before the chain
  // starts.
  m_pkOutputGroup = const_cast<NiRenderTargetGroup*>(renderer->GetCurrentRenderTargetGroup());
}

void GePostProcessGroupImpl::Render(float time) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!m_bEnabled || m_kEffects.empty() || !renderer || !m_pkFirstEffect || !m_pkOutputGroup) return;
  if (!m_apkTextures[0] || !m_apkTextures[1] || !m_apkGroups[0] || !m_apkGroups[1]) return;
  // The scene may have switched effects between BeginScene and now: the walk goes on from where
  // the first effect stands.
  const auto first = std::find(m_kEffects.begin(), m_kEffects.end(), m_pkFirstEffect);
  if (first == m_kEffects.end()) return;
  m_uiRunning = size_t(first - m_kEffects.begin());

  // Must happen while the scene's target is still bound, because the copy reads the device's
  // current render target.
  CopyBackBuffer(renderer, m_apkTextures[0]);
  if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();

  auto* bump = dynamic_cast<GePostProcessScreenBumpImpl*>(FindEffect(SCREEN_BUMP));
  const GeScreenBumpSource* source = GetScreenBumpSource();
  if (bump && bump->IsEnabled() && bump->GetDistortionTarget() && source && source->render) {
    // The distortion picture has to be ready before the chain, as the bump effect samples it in
    // its final pass.
    if (NiRenderTargetGroup* distortion = bump->GetDistortionTarget()->GetTargetGroup()) source->render(distortion);
    if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
  }

  uint32_t k = 0;
  for (GePostProcess* effect = m_pkFirstEffect; effect; ++k) {
    // Fetched before drawing: having no successor is what sends this effect to the output, and an
    // effect may disable itself while it renders.
    GePostProcess* next = NextEnabledEffect();
    // With three effects, the first reads texture 0 and draws to group 1, the second reads 1 and
    // draws to group 0, and the third reads 0 and draws to the output. Source and target are never
    // the same texture.
    NiRenderTargetGroup* target = next ? m_apkGroups[(k + 1) % 2] : m_pkOutputGroup;
    effect->Render(time, m_apkTextures[k % 2], target);
    if (renderer->IsRenderTargetGroupActive()) renderer->EndUsingRenderTargetGroup();
    effect = next;
  }

  // Leaves the default group bound with nothing cleared, so later drawing lands on top of the
  // result.
  renderer->BeginUsingDefaultRenderTargetGroup(0);
  // The quads replaced the renderer's camera data with screen-space data, so the current camera is
  // set again.
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->SetCamera(graphics->GetCamera());
}
