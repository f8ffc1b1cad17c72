/*
 * Creates textures backed by the current renderer's data and passes locking and unlocking on to
 * that renderer.
 */
#include "scenegraph/core/render/NiDynamicTexture.h"

#include "scenegraph/core/render/NiRenderer.h"

NiImplementRTTI(NiDynamicTexture, NiTexture);

NiDynamicTexture* NiDynamicTexture::Create(uint32_t width, uint32_t height, const FormatPrefs& prefs, bool tiled) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  // No device texture has a side of 0, whatever sizes the renderer takes.
  if (!renderer || width == 0 || height == 0 || !RendererTakesSize(renderer, width, height)) return nullptr;
  NiDynamicTexture* texture = new NiDynamicTexture(width, height);
  // Preferences and tiling are set before the renderer is handed the texture to create its data.
  texture->m_kFormatPrefs = prefs;
  texture->m_bTiled = tiled;
  if (!renderer->CreateDynamicTextureData(texture)) {
    // On failure the half-made texture is deleted here, so callers get a complete texture or null.
    delete texture;
    return nullptr;
  }
  return texture;
}

// The renderer data's size wins over the requested one once it exists.
uint32_t NiDynamicTexture::GetWidth() const { return m_pkRendererData ? m_pkRendererData->GetWidth() : m_uiWidth; }

uint32_t NiDynamicTexture::GetHeight() const {
  return m_pkRendererData ? m_pkRendererData->GetHeight() : m_uiHeight;
}

void* NiDynamicTexture::Lock(int32_t& pitch) {
  // Gives the caller a defined pitch even when there is no renderer.
  pitch = 0;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  return renderer ? renderer->LockDynamicTexture(m_pkRendererData, pitch) : nullptr;
}

bool NiDynamicTexture::UnLock() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  return renderer && renderer->UnLockDynamicTexture(m_pkRendererData);
}
