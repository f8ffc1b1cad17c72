/*
 * Allocates the device textures for a texture the application fills from the CPU and takes it off
 * the renderer's list on destruction. Create builds the object, has CreateSurf choose a format and
 * allocate, and attaches the result to the texture only once that has succeeded. Without a device
 * or a matching format nothing is attached and Create returns null.
 */
#include "scenegraph/dx9/renderer/NiDX9DynamicTextureData.h"

#include <cstdio>

#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

NiDX9DynamicTextureData::NiDX9DynamicTextureData(NiDynamicTexture* texture, NiDX9Renderer* renderer)
    : NiDX9TextureData(texture, renderer, TEXTYPE_DYNAMIC) {}

NiDX9DynamicTextureData::~NiDX9DynamicTextureData() {
  NiTexture* texture = GetTexture();
  // The list entry is removed by texture, not by data object, so an object whose texture now
  // carries other data must leave it alone. Null data passes the test too, which covers an object
  // that was not attached.
  if (m_pkRenderer && texture && (!texture->GetRendererData() || texture->GetRendererData() == this)) {
    m_pkRenderer->RemoveDynamicTextureData(texture);
  }
  if (m_pkSysMemTexture) m_pkSysMemTexture->Release();
  m_pkSysMemTexture = nullptr;
}

NiDX9DynamicTextureData* NiDX9DynamicTextureData::Create(NiDynamicTexture* texture, NiDX9Renderer* renderer) {
  if (!texture || !renderer) return nullptr;
  if (texture->GetTiled()) {
    OutputDebugStringA("NiDX9DynamicTextureData Failed> Can not create a tiled dynamic texture.\n");
    return nullptr;
  }
  auto* data = new NiDX9DynamicTextureData(texture, renderer);
  if (!data->CreateSurf(texture, renderer->GetDynamicTexturesCapable())) {
    delete data;
    return nullptr;
  }
  texture->SetRendererData(data);
  return data;
}

const NiPixelFormatDesc* NiDX9DynamicTextureData::CreateSurf(NiDynamicTexture* texture, bool dynamicTextures) {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  if (!texture || !device) return nullptr;
  m_uiWidth = texture->GetWidth();
  m_uiHeight = texture->GetHeight();
  m_usLevels = 1;
  const NiPixelFormatDesc* format = NiDX9Renderer::ChooseFormatFromPrefs(
      texture->GetFormatPreferences(), m_pkRenderer->GetTextureFormatTable(NiDX9Renderer::TABLE_TEXTURE));
  if (!format) return nullptr;
  m_kPixelFormat = *format;
  // A device format of -1 means the D3DFORMAT has to be worked out from the descriptor; another
  // value already is one.
  const D3DFORMAT d3dFormat =
      format->GetDeviceFormat() == -1 ? NiDX9PixelFormat::ToD3DFormat(*format) : D3DFORMAT(format->GetDeviceFormat());

  IDirect3DTexture9* created = nullptr;
  HRESULT hr = device->CreateTexture(m_uiWidth, m_uiHeight, 1, dynamicTextures ? D3DUSAGE_DYNAMIC : 0, d3dFormat,
                                     D3DPOOL_DEFAULT, &created, nullptr);
  if (SUCCEEDED(hr) && created) {
    SetD3DTexture(created);
    if (dynamicTextures) return format;
    // Size, level count and format repeat those of the device texture, so the copy between the two
    // needs no conversion.
    hr = device->CreateTexture(m_uiWidth, m_uiHeight, 1, 0, d3dFormat, D3DPOOL_SYSTEMMEM, &m_pkSysMemTexture, nullptr);
    if (SUCCEEDED(hr) && m_pkSysMemTexture) return format;
    m_pkSysMemTexture = nullptr;
  } else {
    SetD3DTexture(nullptr);
  }
  char line[256];
  std::snprintf(line, sizeof line, "NiDX9DynamicTextureData::CreateSurf> Failed CreateImageSurface - %s",
                NiDX9Renderer::GetD3DErrorName(hr));
  OutputDebugStringA(line);
  return nullptr;
}
