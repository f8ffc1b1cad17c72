/*
 * Builds the cube texture behind a source cube map and keeps it in step with its pixels. Create
 * picks one source, checks it, converts it where needed, fills in format, edge and level count,
 * and only then calls CreateCubeMap, which reads those fields. The copy methods then upload face
 * by face and level by level, and do nothing while no cube texture is set. A failed check swaps in
 * a replacement image, and Update later repeats conversion and upload when the source has changed.
 */
#include "scenegraph/dx9/renderer/NiDX9SourceCubeMapData.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

void CubeDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void CubeDebug(const char* format, ...) {
  // Longer messages are cut to 1023 characters; vsnprintf still ends them with a zero, which
  // OutputDebugStringA needs.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
}

// Clearing the lowest set bit leaves zero only for a power of two: 256 & 255 is 0, but 96 & 95 is
// 64. Zero would pass that test too, so it is ruled out first.
bool CubeEdgeIsPowerOfTwo(uint32_t edge) { return edge != 0 && (edge & (edge - 1)) == 0; }

// Six square faces of a power-of-two edge.
bool CubeShapeUsable(const NiPixelStore& store) {
  // Looks at the top level only. More than six faces pass as well; the upload loops in Create then
  // take the first six.
  return store.GetWidth(0) == store.GetHeight(0) && CubeEdgeIsPowerOfTwo(store.GetWidth(0)) &&
         store.GetNumFaces() >= NiSourceCubeMap::FACE_COUNT;
}

uint32_t CubeSize(const NiPixelStore& store) {
  return uint32_t(std::min<uint64_t>(store.GetTotalSizeInBytes(), UINT32_MAX));
}

}  // namespace

NiDX9SourceCubeMapData::NiDX9SourceCubeMapData(NiSourceCubeMap* texture, NiDX9Renderer* renderer)
    : NiDX9SourceTextureData(texture, renderer) {}

NiDX9SourceCubeMapData* NiDX9SourceCubeMapData::Create(NiSourceCubeMap* texture, NiDX9Renderer* renderer) {
  if (!texture || !renderer) return nullptr;
  const NiDX9Renderer::TextureFormatTable& table = renderer->GetTextureFormatTable(NiDX9Renderer::TABLE_CUBE);
  bool anyFormat = false;
  for (uint32_t slot = 0; slot < NiDX9Renderer::TEX_NUM && !anyFormat; ++slot) anyFormat = table.Get(slot) != nullptr;
  if (!anyFormat) {
    CubeDebug("NiDX9SourceCubeMapData::Create> No Cube Map texture formats supported\n");
    return nullptr;
  }

  // From here on each return either attaches the data to the texture or deletes it, so a new early
  // exit has to do one of the two.
  auto* data = new NiDX9SourceCubeMapData(texture, renderer);
  const NiTexture::FormatPrefs& prefs = texture->GetFormatPreferences();
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  const char* fileName = texture->GetPlatformFilename().c_str();
  const bool named = fileName && *fileName;
  const D3DCAPS9& caps = renderer->GetDeviceCaps();

  // Source: persistent data, else pixel data, else the file.
  NiPersistentSrcTextureRendererData* persistent = texture->GetPersistentSourceRendererData();
  NiPixelDataPtr source;
  uint32_t code = 0;
  if (!persistent) {
    source = texture->GetSourcePixelData();
    if (!source && named) {
      // A successful direct load skips the checks, the conversion and the uploads below; a failed
      // one falls through to the image reader.
      if (texture->GetLoadDirectToRendererHint() && data->CreateFromFileInMemory(fileName, renderer, prefs)) {
        texture->SetRendererData(data);
        return data;
      }
      // A longer name is refused, never cut.
      if (reader && std::strlen(fileName) <= MAX_FILE_NAME) source = reader->ReadImageFile(fileName, nullptr);
      if (!source) {
        CubeDebug("Failed to find texture %s\n", fileName);
        code = ERROR_CUBE_NO_IMAGE;
      }
    } else if (!source) {
      code = ERROR_CUBE_NO_IMAGE;
    }
  }

  // Checks: the first that fails decides the error image.
  const NiPixelFormatDesc* format = nullptr;
  D3DFORMAT persistentFormat = D3DFMT_UNKNOWN;
  if (persistent) {
    if (!CubeShapeUsable(*persistent)) {
      code = ERROR_CUBE_SHAPE;
    } else if (!(format = NiDX9Renderer::ChooseTextureFormat(persistent->GetPixelFormat(), prefs, table))) {
      code = ERROR_CUBE_FORMAT;
    } else if (persistent->GetWidth(0) > caps.MaxTextureWidth || persistent->GetHeight(0) > caps.MaxTextureHeight) {
      code = ERROR_CUBE_SHAPE;
    } else {
      persistentFormat = NiDX9PixelFormat::ToD3DFormat(persistent->GetPixelFormat());
      IDirect3D9* d3d = NiDX9Renderer::GetDirect3D();
      // Persistent data is uploaded without conversion, so a match from ChooseTextureFormat is not
      // enough: the device has to accept the data's own format.
      if (persistentFormat == D3DFMT_UNKNOWN || !d3d ||
          FAILED(d3d->CheckDeviceFormat(renderer->GetAdapter(), renderer->GetDevType(), renderer->GetAdapterFormat(),
                                        0, D3DRTYPE_TEXTURE, persistentFormat))) {
        code = ERROR_CUBE_FORMAT;
      } else {
        persistent->SetDeviceFormat(int32_t(persistentFormat));
      }
    }
  } else if (source) {
    if (!CubeShapeUsable(*source)) {
      code = ERROR_CUBE_SHAPE;
    } else if (!(format = NiDX9Renderer::ChooseTextureFormat(source->GetPixelFormat(), prefs, table)) ||
               source->GetPixelFormat().IsPalettized()) {
      code = ERROR_CUBE_FORMAT;
    } else if (source->GetWidth(0) > caps.MaxTextureWidth || source->GetHeight(0) > caps.MaxTextureHeight) {
      code = ERROR_UNSUPPORTED_SIZE;
    }
  }

  const bool mipCubes = renderer->GetMipmapCubeMaps();
  if (persistent && !code) {
    // Persistent data is already laid out for the device.
    data->m_kPixelFormat = persistent->GetPixelFormat();
    data->m_kPixelFormat.m_uiExtraData = format->m_uiExtraData;
    data->m_uiWidth = persistent->GetWidth(0);
    data->m_uiHeight = persistent->GetHeight(0);
    // With cube mipmaps switched off in the renderer, a chain of nine levels yields a texture of
    // level 0 alone.
    data->m_usLevels = uint16_t(mipCubes ? persistent->GetNumMipmapLevels() : 1);
    data->m_bMipmapped = data->m_usLevels != 1;
    data->UpdatePalette(persistent->GetPalette());
    data->m_uiSizeInBytes = CubeSize(*persistent);
    if (!data->CreateCubeMap()) {
      delete data;
      return nullptr;
    }
    for (uint32_t face = 0; face < NiSourceCubeMap::FACE_COUNT; ++face) data->CopyRendererDataToSurface(*persistent, face);
    texture->SetRendererData(data);
    return data;
  }

  NiPixelDataPtr image;
  if (!code) {
    // source cannot be null here: persistent data without an error has already returned, and a
    // missing source has set code.
    if (reader) image = reader->ConvertPixelData(*source, *format, source, false);
    if (!image) code = ERROR_CUBE_FORMAT;
  }
  if (code) {
    source = data->GetReplacement(code);
    image = source;
    // The replacement's format: the cube table's entry at the default index, which may be empty.
    format = table.Get(renderer->GetDefaultTextureSlot());
    if (!format) {
      delete data;
      return nullptr;
    }
  }
  data->m_kPixelFormat = *format;
  // Only the replacement path gets here with no image, since a failed conversion has set code
  // above.
  if (!image) {
    // No error image: the data stays without a cube texture.
    texture->SetRendererData(data);
    return data;
  }

  // Taken from the source, not the converted image, because Update compares it with the source's
  // revision.
  data->m_uiPixelRevision = source->GetRevisionID();
  data->m_uiWidth = image->GetWidth(0);
  data->m_uiHeight = image->GetWidth(0);
  const int32_t mipmap = prefs.m_eMipMapped;
  data->m_bMipmapped = (!data->m_bReplacement && mipmap == NiTexture::MIP_YES) ||
                       (mipmap == NiTexture::MIP_DEFAULT && NiSourceTexture::GetMipmapByDefault() && mipCubes);
  data->m_usLevels = uint16_t(mipCubes ? image->GetNumMipmapLevels() : 1);
  if (!data->CreateCubeMap()) {
    delete data;
    return nullptr;
  }
  for (uint32_t face = 0; face < NiSourceCubeMap::FACE_COUNT; ++face) data->CopyDataToSurface(*image, face);
  data->UpdatePalette(source->GetPalette());
  data->m_uiSizeInBytes = CubeSize(*image);
  texture->SetRendererData(data);
  return data;
}

bool NiDX9SourceCubeMapData::CreateCubeMap() {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  if (!device) return false;
  D3DFORMAT format = D3DFORMAT(m_kPixelFormat.GetDeviceFormat());
  // A device format of -1 means none is recorded, so it is worked out from the pixel layout.
  if (m_kPixelFormat.GetDeviceFormat() == -1) format = NiDX9PixelFormat::ToD3DFormat(m_kPixelFormat);
  IDirect3DCubeTexture9* cube = nullptr;
  // The runtime keeps a system memory copy of managed textures, so the cube survives a device
  // reset without a new upload.
  const HRESULT hr = device->CreateCubeTexture(m_uiWidth, m_usLevels, 0, format, D3DPOOL_MANAGED, &cube, nullptr);
  if (FAILED(hr) || !cube) {
    CubeDebug("NiDX9SourceCubeMapData::CreateCubeMap> Failed CreateCubeTexture - %s\n",
              NiDX9Renderer::GetD3DErrorName(hr));
    return false;
  }
  SetD3DTexture(cube);
  return true;
}

void NiDX9SourceCubeMapData::CopyDataToSurface(const NiPixelData& pixels, uint32_t face) {
  if (!m_pkD3DTexture || m_pkD3DTexture->GetType() != D3DRTYPE_CUBETEXTURE || face >= NiSourceCubeMap::FACE_COUNT) {
    return;
  }
  auto* cube = static_cast<IDirect3DCubeTexture9*>(m_pkD3DTexture);
  // For a one-face image and face 4, the pixels come from face 0 but still go to surface 4.
  const uint32_t from = face < pixels.GetNumFaces() ? face : 0;
  const uint32_t levels = std::min<uint32_t>(m_usLevels, pixels.GetNumMipmapLevels());
  for (uint32_t level = 0; level < levels; ++level) {
    IDirect3DSurface9* surface = nullptr;
    // Direct3D numbers cube faces 0 to 5 as +X, -X, +Y, -Y, +Z, -Z, so the index casts straight to
    // the enum and the source must store its faces in that order.
    const HRESULT hr = cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &surface);
    if (FAILED(hr) || !surface) {
      CubeDebug("NiDX9SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", int(level),
                NiDX9Renderer::GetD3DErrorName(hr));
      return;
    }
    CopyDataToSurfaceLevel(pixels, level, surface, from);
    // GetCubeMapSurface adds a reference that would keep the texture alive if it were not given
    // back for each level.
    surface->Release();
  }
}

void NiDX9SourceCubeMapData::CopyRendererDataToSurface(const NiPersistentSrcTextureRendererData& data,
                                                       uint32_t face) {
  // Unlike in CopyDataToSurface, a face the data lacks is skipped, not filled from face 0.
  if (!m_pkD3DTexture || m_pkD3DTexture->GetType() != D3DRTYPE_CUBETEXTURE || face >= data.GetNumFaces()) return;
  auto* cube = static_cast<IDirect3DCubeTexture9*>(m_pkD3DTexture);
  const uint32_t levels = std::min<uint32_t>(m_usLevels, data.GetNumMipmapLevels());
  for (uint32_t level = 0; level < levels; ++level) {
    IDirect3DSurface9* surface = nullptr;
    const HRESULT hr = cube->GetCubeMapSurface(D3DCUBEMAP_FACES(face), level, &surface);
    if (FAILED(hr) || !surface) {
      CubeDebug("NiDX9SourceCubeMapData::CopyDataToSurface> Failed GetSurfaceLevel (%d)- %s", int(level),
                NiDX9Renderer::GetD3DErrorName(hr));
      return;
    }
    CopyRendererDataToSurfaceLevel(data, level, surface, face);
    surface->Release();
  }
}

void NiDX9SourceCubeMapData::Update() {
  if (m_bReplacement) return;
  auto* texture = NiDynamicCast<NiSourceTexture>(m_pkTexture);
  NiPixelData* pixels = texture ? texture->GetSourcePixelData() : nullptr;
  if (!pixels) return;
  // Runs before the revision test so that a palette change alone still triggers an upload, even
  // with the pixel revision unchanged.
  const bool paletteChanged = UpdatePalette(pixels->GetPalette());
  if (!paletteChanged && pixels->GetRevisionID() == m_uiPixelRevision) return;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  // Converts to the format fixed at creation, since the existing texture is refilled, not remade.
  NiPixelDataPtr image = reader ? reader->ConvertPixelData(*pixels, m_kPixelFormat, pixels, m_bMipmapped) : nullptr;
  // Recorded even when conversion fails, so the same revision is not tried again on each call
  // unless the palette changes.
  m_uiPixelRevision = pixels->GetRevisionID();
  if (!image || !m_pkD3DTexture) return;
  for (uint32_t face = 0; face < NiSourceCubeMap::FACE_COUNT; ++face) CopyDataToSurface(*image, face);
}
