/*
 * Builds Direct3D 9 textures for source textures and fills them from CPU pixels. Create picks
 * persistent data, pixel data or an image file, checks format and size against the device, and
 * swaps in an error image when a check fails. CreateSurf or CreateSurfFromRendererData then makes
 * the texture without the skipped top levels, and CopySourceLevels sends the remaining levels
 * through TexCopyLevel. Update repeats conversion and upload once the pixel or palette revision
 * has moved. SetD3DTexture owns one reference to the device texture and gives it up on replacement
 * or destruction.
 */
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

#include <d3dx9tex.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/core/stream/NiPath.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

// The attribute lets the compiler check literal formats against their arguments; TexCopyLevel
// passes formats held in variables, which it cannot check.
void TexDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void TexDebug(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  // Longer messages, such as one with a long file name, are cut to 1023 characters plus the
  // terminator.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  OutputDebugStringA(line);
}

// A power of two has one bit set, so clearing the lowest set bit leaves zero: 64 & 63 is 0, but 96
// & 95 is 64. Zero would pass that test too and is ruled out first.
bool TexIsPowerOfTwo(uint32_t size) { return size != 0 && (size & (size - 1)) == 0; }

// Bits per texel of a Direct3D format, block-compressed ones included.
uint64_t TexFormatBits(D3DFORMAT format) {
  // A DXT1 block packs 4x4 texels into 8 bytes, which is 64 / 16 = 4 bits each; the other DXT
  // formats use 16 bytes, so 8 bits. The 64-bit return type also makes the callers' size products
  // 64-bit.
  switch (format) {
    case D3DFMT_DXT1:
      return 4;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      return 8;
    default:
      return NiDX9Renderer::GetFormatBitDepth(format);
  }
}

// One level of one face of a pixel store into a locked surface. Rows are bounded by the
// source level, the surface's height and pitch; block-compressed rows go as four quarter rows.
bool TexCopyLevel(const NiPixelStore& store, const NiPixelFormatDesc& format, uint32_t level,
                  IDirect3DSurface9* surface, uint32_t face, const char* descFailure, const char* lockFailure) {
  // Level and face index the source store only; the caller must hand in the surface that belongs
  // to them.
  if (!surface || level >= store.GetNumMipmapLevels() || face >= store.GetNumFaces()) return false;
  D3DSURFACE_DESC desc{};
  HRESULT hr = surface->GetDesc(&desc);
  if (FAILED(hr)) {
    // Both failure texts are used as printf formats, so each must hold exactly one %s for the
    // error name.
    TexDebug(descFailure, NiDX9Renderer::GetD3DErrorName(hr));
    return false;
  }
  D3DLOCKED_RECT locked{};
  hr = surface->LockRect(&locked, nullptr, 0);
  if (FAILED(hr)) {
    TexDebug(lockFailure, NiDX9Renderer::GetD3DErrorName(hr));
    return false;
  }
  const uint8_t* source = store.GetPixels(level, face);
  // From here on the surface is locked, so this block has no early return: every path must reach
  // UnlockRect.
  if (source && locked.pBits && locked.Pitch > 0) {
    const uint64_t width = store.GetWidth(level);
    uint64_t rowBytes = width * store.GetPixelStride();
    uint64_t rows = std::min<uint64_t>(store.GetHeight(level), desc.Height);
    uint64_t pitch = uint64_t(locked.Pitch);
    uint64_t destBytes = pitch * desc.Height;
    const int32_t kind = format.GetFormat();
    if (kind >= NiPixelFormatDesc::FORMAT_DXT1 && kind <= NiPixelFormatDesc::FORMAT_DXT5) {
      // For block formats the locked pitch covers a whole row of blocks, four texel rows high.
      // Dividing it by four lets the code below treat blocks like plain rows.
      pitch /= 4;
      // Bytes of a quarter block row, with the width rounded up to whole blocks. DXT1 at width 256
      // gives 259 / 2 = 129, made even: 128, a quarter of 64 blocks of 8 bytes. At width 5 it
      // gives 4, a quarter of two blocks. The 16-byte formats need one byte per texel of the
      // rounded width, so width 5 gives 8.
      rowBytes = desc.Format == D3DFMT_DXT1 ? ((width + 3) / 2) & ~uint64_t(1) : (width + 3) & ~uint64_t(3);
      // A level lower than four texels still fills a whole block, so height 1 becomes four quarter
      // rows; without the rounding, three quarters of the block would stay unwritten.
      rows = (rows + 3) & ~uint64_t(3);
      destBytes = pitch * ((uint64_t(desc.Height) + 3) & ~uint64_t(3));
    }
    const uint64_t sourceBytes = store.GetSizeInBytes(level);
    auto* dest = static_cast<uint8_t*>(locked.pBits);
    // With equal strides the level is one contiguous run, and a single copy limited by both
    // buffers is enough.
    if (rowBytes == pitch) {
      const uint64_t bytes = std::min({rows * rowBytes, sourceBytes, destBytes});
      std::memcpy(dest, source, size_t(bytes));
    } else {
      // The strides differ when the driver pads its rows. With 100 texels of 4 bytes and a pitch
      // of 512, 400 bytes are copied per row, and row 1 goes from source offset 400 to surface
      // offset 512.
      const uint64_t count = std::min(pitch, rowBytes);
      for (uint64_t row = 0; row < rows; ++row) {
        // Stops before the first row that would run past the end of the source level or of the
        // locked memory.
        if (row * rowBytes + count > sourceBytes || row * pitch + count > destBytes) break;
        std::memcpy(dest + row * pitch, source + row * rowBytes, size_t(count));
      }
    }
  }
  surface->UnlockRect();
  return true;
}

}  // namespace

// ---- NiDX9TextureData ----------------------------------------------------------------------

NiDX9TextureData::NiDX9TextureData(NiTexture* texture, NiDX9Renderer* renderer, uint16_t type)
    : NiTexture::RendererData(0, 0), m_pkTexture(texture), m_pkRenderer(renderer), m_usTextureType(type) {}

// Dropping the texture goes through the renderer's state cache, so the renderer must still be
// alive when data holding a texture is destroyed.
NiDX9TextureData::~NiDX9TextureData() { SetD3DTexture(nullptr); }

// Takes over the caller's reference without adding one. Setting the pointer already held changes
// nothing, so its reference is not released by mistake.
void NiDX9TextureData::SetD3DTexture(IDirect3DBaseTexture9* texture) {
  if (m_pkD3DTexture && m_pkD3DTexture != texture) {
    // No stage may keep a texture that is going.
    if (NiDX9RenderStateCache* cache = m_pkRenderer ? m_pkRenderer->GetRenderState() : nullptr) {
      cache->ClearTexture(m_pkD3DTexture);
    }
    m_pkD3DTexture->Release();
  }
  m_pkD3DTexture = texture;
}

// Reads size and pixel format from level 0 without keeping the texture; the caller still owns it.
// Types other than 2D and cube textures return true and leave the fields as they were.
bool NiDX9TextureData::InitializeFromD3DTexture(IDirect3DBaseTexture9* texture) {
  if (!texture) return false;
  D3DSURFACE_DESC desc{};
  HRESULT hr;
  switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
      hr = static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(0, &desc);
      break;
    case D3DRTYPE_CUBETEXTURE:
      hr = static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(0, &desc);
      break;
    default:
      return true;
  }
  if (FAILED(hr)) return false;
  m_uiWidth = desc.Width;
  m_uiHeight = desc.Height;
  NiDX9PixelFormat::FromD3DFormat(desc.Format, m_kPixelFormat);
  return true;
}

// ---- NiDX9SourceTextureData -----------------------------------------------------------------

NiDX9SourceTextureData::NiDX9SourceTextureData(NiSourceTexture* texture, NiDX9Renderer* renderer)
    : NiDX9TextureData(texture, renderer, TEXTYPE_SOURCE) {}

// Sets the flag even if no error image comes back. Create then leaves the normal conversion path,
// and Update ignores this data from then on.
NiPixelData* NiDX9SourceTextureData::GetReplacement(uint32_t code) {
  m_bReplacement = true;
  return NiTexture::GetErrorImage(m_pkTexture, code);
}

// MIP_DEFAULT defers to the setting shared by all source textures; a value other than that or
// MIP_YES means no mipmaps.
bool NiDX9SourceTextureData::WantsMipmaps(const NiTexture::FormatPrefs& prefs) {
  if (prefs.m_eMipMapped == NiTexture::MIP_YES) return true;
  if (prefs.m_eMipMapped == NiTexture::MIP_DEFAULT) return NiSourceTexture::GetMipmapByDefault();
  return false;
}

NiDX9TextureData* NiDX9SourceTextureData::Create(NiSourceTexture* texture, NiDX9Renderer* renderer) {
  if (!texture || !renderer) return nullptr;
  if (NiSourceCubeMap* cube = NiDynamicCast<NiSourceCubeMap>(texture)) {
    // The renderer attaches the cube map's data to the texture itself, so the result is fetched
    // back from there; it is null if none of this type was attached.
    renderer->CreateSourceCubeMapData(cube);
    return dynamic_cast<NiDX9TextureData*>(cube->GetRendererData());
  }

  auto* data = new NiDX9SourceTextureData(texture, renderer);
  const NiTexture::FormatPrefs& prefs = texture->GetFormatPreferences();
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  const char* fileName = texture->GetPlatformFilename().c_str();

  // Source: persistent data, else pixel data, else the file.
  NiPersistentSrcTextureRendererData* persistent = texture->GetPersistentSourceRendererData();
  NiPixelDataPtr pixels;
  if (!persistent) {
    pixels = texture->GetSourcePixelData();
    if (!pixels && fileName) {
      // A refused direct load has changed nothing in data, so the same object goes on with the
      // image reader below.
      if (texture->GetLoadDirectToRendererHint() && data->CreateFromFileInMemory(fileName, renderer, prefs)) {
        texture->SetRendererData(data);
        return data;
      }
      if (reader) pixels = reader->ReadImageFile(fileName, nullptr);
    }
  }

  // Checks; each failure puts the error image in the source's place.
  const uint32_t flags = renderer->GetFlags();
  const NiDX9Renderer::TextureFormatTable& table = renderer->GetTextureFormatTable(NiDX9Renderer::TABLE_TEXTURE);
  const D3DCAPS9& caps = renderer->GetDeviceCaps();
  const NiPixelFormatDesc* format = nullptr;
  D3DFORMAT persistentFormat = D3DFMT_UNKNOWN;
  // The zero test must come first because the aspect test divides by both sides. Integer division
  // makes the smaller quotient 0 for unequal sides, so only the long side over the short one
  // counts: 2048x128 gives 16 and is refused at a limit of 8. A limit of 0 means no aspect check.
  auto sizeRefused = [&caps](uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return true;
    if (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight) return true;
    const uint32_t aspect = caps.MaxTextureAspectRatio;
    return aspect != 0 && (width / height > aspect || height / width > aspect);
  };
  if (!persistent && !pixels) {
    TexDebug("Failed to find texture %s\n", fileName ? fileName : "");
    pixels = data->GetReplacement(ERROR_NOTHING_TO_LOAD);
  } else if (pixels) {
    // Power-of-two sizes, or a device without size limits, use the preferences as given;
    // conditional support rules out compression; with neither, the size is refused before a format
    // is looked for.
    const bool powerOfTwo = TexIsPowerOfTwo(pixels->GetWidth(0)) && TexIsPowerOfTwo(pixels->GetHeight(0));
    uint32_t code = 0;
    if (powerOfTwo || (flags & NiRenderer::CAPS_NONPOW2_TEXT)) {
      format = NiDX9Renderer::ChooseTextureFormat(pixels->GetPixelFormat(), prefs, table);
    } else if (flags & NiRenderer::CAPS_NONPOW2_CONDITIONAL_TEXT) {
      // Such textures cannot be compressed.
      NiTexture::FormatPrefs plain = prefs;
      if (plain.m_ePixelLayout == NiTexture::COMPRESSED) plain.m_ePixelLayout = NiTexture::TRUE_COLOR_32;
      format = NiDX9Renderer::ChooseTextureFormat(pixels->GetPixelFormat(), plain, table);
    } else {
      code = ERROR_UNSUPPORTED_SIZE;
    }
    if (!code && !format) code = ERROR_UNSUPPORTED_FORMAT;
    if (code) pixels = data->GetReplacement(code);
    // Also runs on an error image put in just above, since that has to fit the device as well.
    if (pixels && sizeRefused(pixels->GetWidth(0), pixels->GetHeight(0))) {
      pixels = data->GetReplacement(ERROR_UNSUPPORTED_SIZE);
    }
  } else {
    const bool powerOfTwo = TexIsPowerOfTwo(persistent->GetWidth(0)) && TexIsPowerOfTwo(persistent->GetHeight(0));
    uint32_t code = 0;
    if (powerOfTwo || (flags & (NiRenderer::CAPS_NONPOW2_TEXT | NiRenderer::CAPS_NONPOW2_CONDITIONAL_TEXT))) {
      // Only tests that the table offers some match. The texture itself is created in the
      // persistent data's own format, because that data is uploaded without conversion.
      format = NiDX9Renderer::ChooseTextureFormat(persistent->GetPixelFormat(), prefs, table);
      if (!format) code = ERROR_UNSUPPORTED_FORMAT;
    } else {
      code = ERROR_UNSUPPORTED_SIZE;
    }
    persistentFormat = NiDX9PixelFormat::ToD3DFormat(persistent->GetPixelFormat());
    IDirect3D9* d3d = NiDX9Renderer::GetDirect3D();
    // Asks the device directly whether a plain texture of this exact format works with the current
    // adapter format.
    if (persistentFormat == D3DFMT_UNKNOWN || !d3d ||
        FAILED(d3d->CheckDeviceFormat(renderer->GetAdapter(), renderer->GetDevType(), renderer->GetAdapterFormat(),
                                      0, D3DRTYPE_TEXTURE, persistentFormat))) {
      code = ERROR_UNSUPPORTED_FORMAT;
    }
    // The checks overwrite each other's code, so with several failures the last one decides which
    // error image is asked for, and size comes last.
    if (sizeRefused(persistent->GetWidth(0), persistent->GetHeight(0))) code = ERROR_UNSUPPORTED_SIZE;
    if (code) pixels = data->GetReplacement(code);
  }

  if (!data->m_bReplacement && persistent) {
    // Persistent data is already laid out for the device.
    data->m_kPixelFormat = persistent->GetPixelFormat();
    // Size must be set before the surface is made, as CreateSurfFromRendererData reads it from
    // these fields. They keep the full size even when top levels are skipped.
    data->m_uiWidth = persistent->GetWidth(0);
    data->m_uiHeight = persistent->GetHeight(0);
    data->m_usLevels = uint16_t(persistent->GetNumMipmapLevels());
    data->m_bMipmapped = persistent->GetNumMipmapLevels() != 1;
    data->m_uiSizeInBytes = uint32_t(std::min<uint64_t>(persistent->GetTotalSizeInBytes(), UINT32_MAX));
    data->UpdatePalette(persistent->GetPalette());
    if (data->CreateSurfFromRendererData(*persistent, persistentFormat)) data->CopyRendererDataToSurface(*persistent);
  } else {
    NiPixelDataPtr converted;
    // Without a replacement, both pixels and format are non-null here: each failed check above has
    // set the flag.
    if (!data->m_bReplacement) {
      data->m_bMipmapped = WantsMipmaps(prefs);
      converted = Convert(*pixels, *format, data->m_bMipmapped);
      // A format the reader cannot reach is an unsupported one.
      if (!converted) {
        pixels = data->GetReplacement(ERROR_UNSUPPORTED_FORMAT);
        data->m_bMipmapped = false;
      }
    }
    if (data->m_bReplacement) {
      format = renderer->GetDefaultTextureFormat(NiDX9Renderer::TABLE_TEXTURE);
      // The error image is uploaded without going through Convert, paired with the default format
      // of the texture table.
      converted = pixels;
    }
    // No error image or no default format: the data stays without a device texture.
    if (pixels && converted && format) {
      // CreateSurf takes the device format from this field, so it has to be assigned first.
      data->m_kPixelFormat = *format;
      data->m_uiWidth = converted->GetWidth(0);
      data->m_uiHeight = converted->GetHeight(0);
      // The revision comes from the source pixels, not from the converted copy, because Update
      // compares it with the source's revision.
      data->m_uiPixelRevision = pixels->GetRevisionID();
      if (data->CreateSurf(*converted)) data->CopyDataToSurface(*converted);
      data->m_usLevels = uint16_t(converted->GetNumMipmapLevels());
      data->UpdatePalette(pixels->GetPalette());
      data->m_uiSizeInBytes = uint32_t(std::min<uint64_t>(converted->GetTotalSizeInBytes(), UINT32_MAX));
    }
  }

  // Attached even when no device texture could be made.
  texture->SetRendererData(data);
  // A static texture keeps no CPU copy once the device has its own.
  if (NiSourceTexture::GetDestroyAppDataFlag() && texture->GetStatic()) texture->DestroyAppPixelData();
  return data;
}

NiPixelData* NiDX9SourceTextureData::Convert(NiPixelData& pixels, const NiPixelFormatDesc& format, bool mipmap) {
  // Pixels already in the device format with the chain asked for upload as they are.
  if (pixels.GetPixelFormat() == format && (!mipmap || pixels.GetNumMipmapLevels() > 1)) return &pixels;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  return reader ? reader->ConvertPixelData(pixels, format, nullptr, mipmap) : nullptr;
}

bool NiDX9SourceTextureData::CreateSurf(const NiPixelData& pixels) {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  // Zero levels must be refused here, or levels - 1 below could wrap around to a huge number.
  if (!device || pixels.GetNumMipmapLevels() == 0) return false;
  const D3DFORMAT format = NiDX9PixelFormat::ToD3DFormat(m_kPixelFormat);
  uint32_t width = pixels.GetWidth(0);
  uint32_t height = pixels.GetHeight(0);
  uint32_t levels = 1;
  // Sizes that are not powers of two get a single level unless the device supports them fully;
  // conditional support does not cover mipmaps.
  if ((TexIsPowerOfTwo(width) && TexIsPowerOfTwo(height)) || (m_pkRenderer->GetFlags() & NiRenderer::CAPS_NONPOW2_TEXT)) {
    levels = pixels.GetNumMipmapLevels();
  }
  // At least one level is left whatever the skip setting. A 256x128 source with 9 levels and a
  // skip of 2 becomes a 64x32 texture with 7 levels.
  const uint32_t skip = std::min(m_pkRenderer->GetMipmapSkipLevel() & 0xFFFFu, levels - 1);
  for (uint32_t i = 0; i < skip; ++i) {
    // Rounding up keeps a side of 1 at 1 instead of 0, as in 256x1 to 128x1.
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
  // Kept for the upload, which has to start at the same source level.
  m_uiSkippedLevels = skip;
  IDirect3DTexture9* texture = nullptr;
  // Managed textures can be locked for the upload, and the runtime restores them after a device
  // reset.
  const HRESULT hr = device->CreateTexture(width, height, levels - skip, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
  if (FAILED(hr) || !texture) {
    TexDebug("NiDX9SourceTextureData::CreateSurf> Failed CreateImageSurface - %s\n", NiDX9Renderer::GetD3DErrorName(hr));
    // Drops an earlier texture as well, so a failed creation never leaves an outdated one in use.
    SetD3DTexture(nullptr);
    return false;
  }
  SetD3DTexture(texture);
  return true;
}

bool NiDX9SourceTextureData::CreateSurfFromRendererData(const NiPersistentSrcTextureRendererData& data,
                                                        D3DFORMAT format) {
  IDirect3DDevice9* device = m_pkRenderer ? m_pkRenderer->GetD3DDevice() : nullptr;
  if (!device || data.GetNumMipmapLevels() == 0) return false;
  uint32_t width = m_uiWidth;
  uint32_t height = m_uiHeight;
  uint32_t levels = 1;
  if ((TexIsPowerOfTwo(width) && TexIsPowerOfTwo(height)) || (m_pkRenderer->GetFlags() & NiRenderer::CAPS_NONPOW2_TEXT)) {
    levels = data.GetNumMipmapLevels();
  }
  // Overrides the value Create took from the source, since the level count may just have been
  // reduced to one.
  m_bMipmapped = levels != 1;
  const uint32_t skip = std::min(m_pkRenderer->GetMipmapSkipLevel() & 0xFFFFu, levels - 1);
  for (uint32_t i = 0; i < skip; ++i) {
    width = (width + 1) / 2;
    height = (height + 1) / 2;
  }
  m_uiSkippedLevels = skip;
  IDirect3DTexture9* texture = nullptr;
  const HRESULT hr = device->CreateTexture(width, height, levels - skip, 0, format, D3DPOOL_MANAGED, &texture, nullptr);
  if (FAILED(hr) || !texture) {
    TexDebug("NiDX9SourceTextureData::CreateSurfFromRendererData> FAILED to create texture of format: 0x%x, D3D error: %s",
             uint32_t(format), NiDX9Renderer::GetD3DErrorName(hr));
    SetD3DTexture(nullptr);
    return false;
  }
  SetD3DTexture(texture);
  return true;
}

namespace {

// Uploads the source's levels from the skipped ones on into the 2D texture's levels; a chain
// longer than the texture (one that had to be single-level) stops at its last level.
template <class Source, class CopyLevel>
void CopySourceLevels(IDirect3DBaseTexture9* base, const Source& source, uint32_t skipped, uint16_t& levels,
                      const char* caller, CopyLevel copyLevel) {
  // Cube and volume textures are left alone, as only the 2D interface is used here.
  if (!base || base->GetType() != D3DRTYPE_TEXTURE) return;
  auto* texture = static_cast<IDirect3DTexture9*>(base);
  // Records the source's level count, not the device's, which is lower when levels are skipped.
  levels = uint16_t(source.GetNumMipmapLevels());
  const uint32_t deviceLevels = texture->GetLevelCount();
  // With 9 source levels and 2 skipped, device level 0 gets source level 2 and device level 6 gets
  // source level 8.
  for (uint32_t i = 0; i + skipped < levels && i < deviceLevels; ++i) {
    IDirect3DSurface9* surface = nullptr;
    const HRESULT hr = texture->GetSurfaceLevel(i, &surface);
    if (FAILED(hr) || !surface) {
      TexDebug("%s> Failed GetSurfaceLevel (%d)- %s", caller, int(i), NiDX9Renderer::GetD3DErrorName(hr));
      return;
    }
    copyLevel(source, i + skipped, surface, 0u);
    // GetSurfaceLevel adds a reference, and without this release the texture could never be freed.
    surface->Release();
  }
}

}  // namespace

void NiDX9SourceTextureData::CopyDataToSurface(const NiPixelData& pixels) {
  CopySourceLevels(m_pkD3DTexture, pixels, m_uiSkippedLevels, m_usLevels, "NiDX9SourceTextureData::CopyDataToSurface",
                   &CopyDataToSurfaceLevel);
}

void NiDX9SourceTextureData::CopyRendererDataToSurface(const NiPersistentSrcTextureRendererData& data) {
  CopySourceLevels(m_pkD3DTexture, data, m_uiSkippedLevels, m_usLevels,
                   "NiDX9SourceTextureData::CopyRendererDataToSurface", &CopyRendererDataToSurfaceLevel);
}

bool NiDX9SourceTextureData::CopyDataToSurfaceLevel(const NiPixelData& pixels, uint32_t level,
                                                    IDirect3DSurface9* surface, uint32_t face) {
  return TexCopyLevel(pixels, pixels.GetPixelFormat(), level, surface, face,
                      "NiDX9SourceTextureData::CopyDataToSurfaceLevel> Failed GetDesc - %s",
                      "NiDX9SourceTextureData::CopyDataToSurfaceLevel> Failed GetSurfaceLevel - %s");
}

bool NiDX9SourceTextureData::CopyRendererDataToSurfaceLevel(const NiPersistentSrcTextureRendererData& data,
                                                            uint32_t level, IDirect3DSurface9* surface,
                                                            uint32_t face) {
  return TexCopyLevel(data, data.GetPixelFormat(), level, surface, face,
                      "NiDX9SourceTextureData::CopyRendererDataToSurfaceLevel> Failed GetDesc - %s",
                      "NiDX9SourceTextureData::CopyRendererDataToSurfaceLevel> Failed GetSurfaceLevel - %s");
}

// Uploads into the existing device texture and never makes a new one, so its size and format stay
// as Create chose them. Replaced textures are left out because they show the error image, not the
// source.
void NiDX9SourceTextureData::Update() {
  if (m_bReplacement) return;
  auto* texture = NiDynamicCast<NiSourceTexture>(m_pkTexture);
  NiPixelData* pixels = texture ? texture->GetSourcePixelData() : nullptr;
  if (!pixels) return;
  // Runs before the revision test so that a palette change alone also triggers an upload.
  const bool paletteChanged = UpdatePalette(pixels->GetPalette());
  if (pixels->GetRevisionID() == m_uiPixelRevision && !paletteChanged) return;
  NiPixelDataPtr converted = Convert(*pixels, m_kPixelFormat, m_bMipmapped);
  if (!converted) return;
  // Stamped only after a successful conversion, so changed pixels that could not be converted are
  // tried again on the next call.
  m_uiPixelRevision = pixels->GetRevisionID();
  if (m_pkD3DTexture) CopyDataToSurface(*converted);
}

// Returns true for a different palette or a new revision of the held one. A null palette reports
// no change and keeps the held one.
bool NiDX9SourceTextureData::UpdatePalette(NiPalette* palette) {
  if (!palette) return false;
  const uint32_t revision = palette->GetRevisionID();
  if (palette == m_spPalette) {
    const bool changed = revision != m_uiPaletteRevision;
    m_uiPaletteRevision = revision;
    return changed;
  }
  m_spPalette = palette;
  m_uiPaletteRevision = revision;
  return true;
}

// On success this object takes over the caller's reference. On failure no field has changed and
// the caller must release the texture, as CreateFromFileInMemory does.
bool NiDX9SourceTextureData::InitializeFromD3DTexture(IDirect3DBaseTexture9* texture) {
  if (!texture) return false;
  const uint32_t levels = texture->GetLevelCount();
  uint64_t size = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  const D3DRESOURCETYPE type = texture->GetType();
  if (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_CUBETEXTURE) {
    for (uint32_t level = 0; level < levels; ++level) {
      D3DSURFACE_DESC desc{};
      const HRESULT hr = type == D3DRTYPE_TEXTURE ? static_cast<IDirect3DTexture9*>(texture)->GetLevelDesc(level, &desc)
                                                  : static_cast<IDirect3DCubeTexture9*>(texture)->GetLevelDesc(level, &desc);
      if (FAILED(hr)) return false;
      if (level == 0) {
        width = desc.Width;
        height = desc.Height;
        format = desc.Format;
      }
      // Bits are multiplied before dividing by 8, so that 4-bit formats keep their size: a 256x256
      // DXT1 level is 4 * 65536 / 8 = 32768 bytes.
      size += TexFormatBits(desc.Format) * desc.Width * desc.Height / 8;
    }
    // GetLevelDesc describes one face of a level, and the six faces are alike.
    if (type == D3DRTYPE_CUBETEXTURE) size *= 6;
  } else if (type == D3DRTYPE_VOLUMETEXTURE) {
    for (uint32_t level = 0; level < levels; ++level) {
      D3DVOLUME_DESC desc{};
      if (FAILED(static_cast<IDirect3DVolumeTexture9*>(texture)->GetLevelDesc(level, &desc))) return false;
      if (level == 0) {
        width = desc.Width;
        height = desc.Height;
        format = desc.Format;
      }
      size += TexFormatBits(desc.Format) * desc.Width * desc.Height * desc.Depth / 8;
    }
  } else {
    return false;
  }
  // Palettized formats are refused since a palette cannot be read back from the texture.
  if (levels == 0 || format == D3DFMT_P8 || format == D3DFMT_A8P8) return false;
  m_usLevels = uint16_t(levels);
  m_bMipmapped = levels != 1;
  m_uiSizeInBytes = uint32_t(std::min<uint64_t>(size, UINT32_MAX));
  m_uiWidth = width;
  m_uiHeight = height;
  NiDX9PixelFormat::FromD3DFormat(format, m_kPixelFormat);
  SetD3DTexture(texture);
  return true;
}

bool NiDX9SourceTextureData::CreateFromFileInMemory(const char* fileName, NiDX9Renderer* renderer,
                                                    const NiTexture::FormatPrefs& prefs) {
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device || !fileName) return false;
  // A longer name is refused, never cut.
  const size_t length = std::strlen(fileName);
  // The copy below includes the terminator, so MAX_FILE_NAME has to stay below
  // NiPath::MAX_PATH_LENGTH.
  if (length > MAX_FILE_NAME) return false;
  char path[NiPath::MAX_PATH_LENGTH];
  std::memcpy(path, fileName, length + 1);
  NiPath::StandardizeSeparators(path);
  const char* separator = std::strrchr(path, '\\');
  // Searching from the last separator keeps a dot in a folder name from counting: "maps.old\stone"
  // has no extension and is refused.
  const char* extension = std::strrchr(separator ? separator : path, '.');
  if (!extension ||
      (strcasecmp(extension, ".bmp") != 0 && strcasecmp(extension, ".tga") != 0 && strcasecmp(extension, ".dds") != 0)) {
    return false;
  }

  std::vector<uint8_t> bytes;
  {
    NiFile* file = NiFile::Create(path, NiFile::READ_ONLY, 32768);
    if (!file) return false;
    const uint32_t size = file->IsGood() ? file->GetFileSize() : 0;
    bool read = false;
    if (size) {
      bytes.resize(size);
      // A short read counts as failure, and so does an empty file, for which read stays false.
      read = file->Read(bytes.data(), size) == size;
    }
    delete file;
    if (!read) return false;
  }

  D3DXIMAGE_INFO info{};
  if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info))) return false;
  // A bump map is accepted only if the file already holds one of these formats; otherwise Create
  // falls back to the image reader, which can convert.
  if (prefs.m_ePixelLayout == NiTexture::BUMPMAP) {
    static const D3DFORMAT kBumpFormats[] = {D3DFMT_V8U8,     D3DFMT_L6V5U5,      D3DFMT_X8L8V8U8,     D3DFMT_Q8W8V8U8,
                                             D3DFMT_V16U16,   D3DFMT_A2W10V10U10, D3DFMT_Q16W16V16U16, D3DFMT_CxV8U8};
    if (std::find(std::begin(kBumpFormats), std::end(kBumpFormats), info.Format) == std::end(kBumpFormats)) {
      return false;
    }
  }
  IDirect3DBaseTexture9* texture = nullptr;
  HRESULT hr = E_FAIL;
  // D3DX has a separate creation call for each texture type. Neither the mipmap preference nor the
  // renderer's skip level is applied on this path.
  switch (info.ResourceType) {
    case D3DRTYPE_TEXTURE: {
      IDirect3DTexture9* plain = nullptr;
      hr = D3DXCreateTextureFromFileInMemory(device, bytes.data(), UINT(bytes.size()), &plain);
      texture = plain;
      break;
    }
    case D3DRTYPE_CUBETEXTURE: {
      IDirect3DCubeTexture9* cube = nullptr;
      hr = D3DXCreateCubeTextureFromFileInMemory(device, bytes.data(), UINT(bytes.size()), &cube);
      texture = cube;
      break;
    }
    case D3DRTYPE_VOLUMETEXTURE: {
      IDirect3DVolumeTexture9* volume = nullptr;
      hr = D3DXCreateVolumeTextureFromFileInMemory(device, bytes.data(), UINT(bytes.size()), &volume);
      texture = volume;
      break;
    }
    default:
      return false;
  }
  if (FAILED(hr) || !texture) return false;
  if (!InitializeFromD3DTexture(texture)) {
    texture->Release();
    return false;
  }
  return true;
}
