/*
 * Creates the Direct3D 9 textures that can be drawn into, flat or cube, and ties each to its
 * engine texture. Both Create functions go the same way: CreateSurf picks a format and makes the
 * device texture, the data object is set as the texture's renderer data, and then buffer data is
 * attached to the texture's buffer or to each cube face. A failure at any required step deletes
 * the data object and returns null. The destructors take the texture's entry back out of the
 * renderer.
 */
#include "scenegraph/dx9/renderer/NiDX9RenderedTextureData.h"

#include <cstdarg>
#include <cstdio>

#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX92DBufferData.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

void RenderedDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats into a fixed buffer, so a message longer than 511 characters is cut off, still
// terminated.
void RenderedDebug(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
}

// A device format of -1 means the description names none, so one is derived from its layout; any
// other value is already a D3DFORMAT number and is used unchanged.
D3DFORMAT RenderedFormat(const NiPixelFormatDesc& desc) {
  return desc.GetDeviceFormat() == -1 ? NiDX9PixelFormat::ToD3DFormat(desc) : D3DFORMAT(desc.GetDeviceFormat());
}

}  // namespace

// ---- NiDX9RenderedTextureData ---------------------------------------------------------------

NiDX9RenderedTextureData::NiDX9RenderedTextureData(NiRenderedTexture* texture, NiDX9Renderer* renderer)
    : NiDX9TextureData(texture, renderer, TEXTYPE_RENDERED) {}

NiDX9RenderedTextureData::~NiDX9RenderedTextureData() {
  // Data that never became the texture's leaves another data's entry alone.
  NiTexture* texture = GetTexture();
  // A texture with no renderer data also passes, which covers an object deleted because CreateSurf
  // failed, before SetRendererData ran.
  if (m_pkRenderer && texture && (!texture->GetRendererData() || texture->GetRendererData() == this)) {
    m_pkRenderer->RemoveRenderedTextureData(texture);
  }
}

NiDX9RenderedTextureData* NiDX9RenderedTextureData::Create(NiRenderedTexture* texture, NiDX9Renderer* renderer) {
  if (!texture || !renderer) return nullptr;
  auto* data = new NiDX9RenderedTextureData(texture, renderer);
  if (!data->CreateSurf(texture)) {
    delete data;
    return nullptr;
  }
  // Comes only after CreateSurf succeeded, so a failed creation leaves the texture's earlier
  // renderer data in place.
  texture->SetRendererData(data);

  IDirect3DTexture9* plain = nullptr;
  const HRESULT hr = data->m_pkD3DTexture->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(&plain));
  if (FAILED(hr)) {
    RenderedDebug("NiDX9RenderedTextureData::Create> Failed QueryInterface IID_IDirect3DTexture9 - %s",
                  NiDX9Renderer::GetD3DErrorName(hr));
    plain = nullptr;
  }
  Ni2DBufferPtr buffer = texture->GetBuffer();
  NiDX9TextureBufferData* bufferData = buffer ? NiDX9TextureBufferData::Create(plain, buffer) : nullptr;
  // Gives back the reference QueryInterface added, whether or not the buffer data was made.
  if (plain) plain->Release();
  if (!bufferData) {
    RenderedDebug("NiDX9RenderedTextureData::Create> Failed NiDX92DBufferData::Create - %s",
                  NiDX9Renderer::GetD3DErrorName(hr));
    delete data;
    return nullptr;
  }
  return data;
}

// Null is the only failure signal. Size and level count are written before anything can fail, so
// they mean nothing after a null return.
const NiPixelFormatDesc* NiDX9RenderedTextureData::CreateSurf(NiRenderedTexture* texture) {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  if (!texture || !device) return nullptr;
  m_uiWidth = texture->GetWidth();
  m_uiHeight = texture->GetHeight();
  m_usLevels = 1;
  const NiPixelFormatDesc* format = NiDX9Renderer::ChooseFormatFromPrefs(
      texture->GetFormatPreferences(), m_pkRenderer->GetTextureFormatTable(NiDX9Renderer::TABLE_RENDERTARGET));
  if (!format) return nullptr;
  m_kPixelFormat = *format;
  IDirect3DTexture9* created = nullptr;
  // Render targets must live in the default pool, so this texture has to be released before the
  // device can be reset.
  const HRESULT hr = device->CreateTexture(m_uiWidth, m_uiHeight, 1, D3DUSAGE_RENDERTARGET, RenderedFormat(*format),
                                           D3DPOOL_DEFAULT, &created, nullptr);
  if (FAILED(hr) || !created) {
    RenderedDebug("NiDX9RenderedTextureData::CreateSurf> Failed CreateImageSurface - %s",
                  NiDX9Renderer::GetD3DErrorName(hr));
    SetD3DTexture(nullptr);
    return nullptr;
  }
  SetD3DTexture(created);
  return format;
}

// ---- NiDX9RenderedCubeMapData ---------------------------------------------------------------

NiDX9RenderedCubeMapData::NiDX9RenderedCubeMapData(NiRenderedCubeMap* texture, NiDX9Renderer* renderer)
    : NiDX9RenderedTextureData(texture, renderer) {}

// The base destructor runs after this one and repeats the test for RemoveRenderedTextureData.
NiDX9RenderedCubeMapData::~NiDX9RenderedCubeMapData() {
  NiTexture* texture = GetTexture();
  if (m_pkRenderer && texture && (!texture->GetRendererData() || texture->GetRendererData() == this)) {
    m_pkRenderer->RemoveRenderedCubeMapData(texture);
  }
}

NiDX9RenderedCubeMapData* NiDX9RenderedCubeMapData::Create(NiRenderedCubeMap* texture, NiDX9Renderer* renderer) {
  if (!texture || !renderer) return nullptr;
  auto* data = new NiDX9RenderedCubeMapData(texture, renderer);
  if (!data->CreateSurf(texture)) {
    delete data;
    return nullptr;
  }
  texture->SetRendererData(data);
  // The cast holds because this class's CreateSurf stores only what CreateCubeTexture returned.
  auto* cube = static_cast<IDirect3DCubeTexture9*>(data->m_pkD3DTexture);
  for (uint32_t face = 0; face < NiRenderedCubeMap::FACE_COUNT; ++face) {
    Ni2DBufferPtr buffer = texture->GetFaceBuffer(face);
    // The face index doubles as the Direct3D face number, so faces must be ordered +X, -X, +Y, -Y,
    // +Z, -Z: index 2 is D3DCUBEMAP_FACE_POSITIVE_Y.
    if (!buffer || !NiDX9TextureBufferData::CreateCubeFace(cube, D3DCUBEMAP_FACES(face), buffer)) {
      RenderedDebug("NiDX9RenderedCubeMapData::Create> NiDX9TextureBufferData::CreateCubeFace - %s",
                    NiDX9Renderer::GetD3DErrorName(D3DERR_INVALIDCALL));
      // The faces made so far let go of the cube texture with it.
      texture->DropFaceBufferData();
      // If face 3 fails, faces 0 to 2 already have buffer data, which is why the drop comes before
      // this delete.
      delete data;
      return nullptr;
    }
  }
  return data;
}

const NiPixelFormatDesc* NiDX9RenderedCubeMapData::CreateSurf(NiRenderedCubeMap* texture) {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  if (!texture || !device) return nullptr;
  // Cube faces are square, so the width alone sets the size and the texture's height is not read.
  const uint32_t edge = texture->GetWidth();
  m_uiWidth = edge;
  m_uiHeight = edge;
  m_usLevels = 1;
  // Uses the cube render-target table, since a device may support a format for flat targets but
  // not for cube ones.
  const NiPixelFormatDesc* format = NiDX9Renderer::ChooseFormatFromPrefs(
      texture->GetFormatPreferences(), m_pkRenderer->GetTextureFormatTable(NiDX9Renderer::TABLE_CUBE_RENDERTARGET));
  if (!format) return nullptr;
  m_kPixelFormat = *format;
  IDirect3DCubeTexture9* created = nullptr;
  const HRESULT hr = device->CreateCubeTexture(edge, 1, D3DUSAGE_RENDERTARGET, RenderedFormat(*format), D3DPOOL_DEFAULT,
                                               &created, nullptr);
  if (FAILED(hr) || !created) {
    RenderedDebug("NiDX9RenderedCubeMapData::CreateSurf> Failed CreateImageSurface - %s",
                  NiDX9Renderer::GetD3DErrorName(hr));
    SetD3DTexture(nullptr);
    return nullptr;
  }
  SetD3DTexture(created);
  return format;
}
