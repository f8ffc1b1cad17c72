#include "engine/screen/GeImageset.h"

#include <d3d9.h>
#include <d3dx9.h>

#include <cstring>
#include <new>

#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

namespace {

// Null when there is no current renderer or it is not the DX9 one, so callers must test the
// result.
IDirect3DDevice9* CurrentDevice() {
  auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  return renderer ? renderer->GetD3DDevice() : nullptr;
}

bool IsDdsPath(const std::string& path) {
  // At least one character must precede the extension, so a bare ".dds" does not count.
  if (path.size() < 5) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return tail == ".dds";
}

// Sizes from documents against what the device can hold (64-bit products, no overflow).
bool TextureSizeFits(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return false;
  uint64_t maxWidth = 8192, maxHeight = 8192;
  D3DCAPS9 caps{};
  if (IDirect3DDevice9* device = CurrentDevice(); device && SUCCEEDED(device->GetDeviceCaps(&caps))) {
    if (caps.MaxTextureWidth) maxWidth = caps.MaxTextureWidth;
    if (caps.MaxTextureHeight) maxHeight = caps.MaxTextureHeight;
  }
  // The byte limit matches the signed 32-bit m_iTextureBytes. 16384 x 16384 x 4 is 1073741824 and
  // passes if the device allows that size; 32768 x 16384 x 4 is 2147483648, one too many. Without
  // a device the limit is 8192 on a side.
  return width <= maxWidth && height <= maxHeight && uint64_t(width) * height * 4 <= uint64_t(INT32_MAX);
}

}  // namespace

GeDx9Surface::~GeDx9Surface() {
  // Gives back the reference that GetSurfaceLevel added in GetSurface.
  if (m_pkSurface) m_pkSurface->Release();
}

// Case-sensitive; null and unknown words both mean wrap, which GeStaticImageImpl::DrawEx draws as
// tiles rather than as a nine-grid.
int32_t ParseWrapMode(const char* text) {
  if (!text) return GE_WRAP_MODE_WRAP;
  static const struct {
    const char* text;
    int32_t mode;
  } kModes[] = {{"Wrap", 1}, {"Mirror", 2}, {"Clamp", 3}, {"Border", 4}, {"MirrorOnce", 5}};
  for (const auto& m : kModes) {
    if (std::strcmp(text, m.text) == 0) return m.mode;
  }
  return GE_WRAP_MODE_WRAP;
}

GeImagesetImpl::GeImagesetImpl(GeScreenModuleImpl* module, const char* name, const char* textureFile,
                               uint32_t width, uint32_t height)
    : m_pkModule(module),
      m_kName(name ? name : ""),
      m_kTextureFile(textureFile ? textureFile : ""),
      m_uiWidth(width),
      m_uiHeight(height) {}

GeImagesetImpl::~GeImagesetImpl() {
  m_kImages.clear();
  DropAlphaMask();
  // Releasing the request cancels it: no notice reaches a deleted imageset.
  m_spPendingSync.Release();
}

bool GeImagesetImpl::Setup() {
  PathManager* paths = PathManager::Instance();
  m_kTexturePath = std::string(paths->GetFolder("Imageset")) + m_kTextureFile;
  m_kLowResPath = std::string(paths->GetFolder("ImagesetMipmap")) + m_kTextureFile;
  // The unnamed image covers the whole texture with no edges; a bare texture file name resolves to
  // it.
  AddImage(new GeStaticImageImpl(this, "", GeRect{0.0f, 0.0f, float(m_uiWidth), float(m_uiHeight)}, 0.0f, 0.0f,
                                 0.0f, 0.0f));
  return true;
}

void GeImagesetImpl::AddImage(GeImage* image) {
  GeCountedPtr<GeImage> held(image);  // an image not taken goes with this reference
  if (!image) return;
  // An existing name wins: emplace leaves the first image in place, and the newcomer is released.
  m_kImages.emplace(image->GetName(), std::move(held));
}

GeCountedPtr<GeImage> GeImagesetImpl::GetImage(const char* name) {
  auto it = m_kImages.find(name ? name : "");
  return it == m_kImages.end() ? GeCountedPtr<GeImage>() : it->second;
}

void GeImagesetImpl::DropAlphaMask() {
  delete[] m_pucAlphaMask;
  m_pucAlphaMask = nullptr;
  m_uiMaskWidth = m_uiMaskHeight = 0;
}

void GeImagesetImpl::Unload() {
  ReleaseTexture();
  // A failed mark or a pending sync is left as it is. Without either, the next EnsureTexture loads
  // the texture again.
  m_bLoaded = false;
  m_bReady = false;
  m_iTextureBytes = 0;
}

// ---- texture ------------------------------------------------------------------------------------

bool GeImagesetImpl::EnsureTexture() {
  if (m_bLoaded) return true;
  // Nothing to show and the file already requested: returning here avoids a second request for it.
  if (m_spPendingSync) return false;
  // A file that failed to read draws without a texture until it syncs again or a collection.
  if (m_bLoadFailed) return true;
  if (FileExists(m_kTexturePath.c_str())) {
    LoadTexture(m_kTexturePath.c_str());
    return true;
  }
  GeCountedPtr<GeFileSyncObj> sync(new GeFileSyncObj(this));
  // Stored before AddFile, because OnFileSynced ignores notices while no sync is pending.
  m_spPendingSync = sync;
  sync->AddFile(m_kTexturePath);
  if (FileExists(m_kLowResPath.c_str())) {
    LoadPlaceholderTexture(m_kLowResPath.c_str());
    return true;
  }
  const std::string& placeholder = m_pkModule ? m_pkModule->GetDefaultImageTexture(m_kTextureFile.c_str())
                                              : std::string();
  if (!placeholder.empty() && FileExists(placeholder.c_str())) {
    LoadPlaceholderTexture(placeholder.c_str());
    return true;
  }
  return false;
}

void GeImagesetImpl::LoadTexture(const char* path) {
  if (!path) return;
  const std::string file = path;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  NiPixelFormatDesc format;
  bool mipmapped = false;
  uint32_t width = 0, height = 0, faces = 0;
  if (!reader || !reader->ReadImageFileInfo(path, format, mipmapped, width, height, faces)) {
    m_bLoadFailed = true;
    return;
  }
  m_kSourceFormat = format;
  int32_t layout = NiTexture::TRUE_COLOR_32;
  bool atOnce = IsDdsPath(file);
  const int32_t uiFormat = m_pkModule ? m_pkModule->GetUITextureFormat() : -1;
  // The file's own compression comes first, then the module's format, then 32-bit colour. A
  // compressed .dds loads compressed and at once; an uncompressed .dds loads at once only if the
  // module sets no format (-1); a .tga in that case gets 32-bit colour and is not loaded at once.
  if (format.IsCompressed()) {
    layout = NiTexture::COMPRESSED;
    atOnce = true;
  } else if (uiFormat != -1) {
    layout = uiFormat;
    atOnce = false;
  }
  // The real texture replaces a stand-in: its mask goes with it.
  DropAlphaMask();
  LoadTextureFile(layout, path, atOnce, uint32_t(m_iAddressMode), uint32_t(m_iAddressMode));
  SourceName = file;
  if (!Texture) {
    Unload();
    // Keeps later draws from reading the same bad file again.
    m_bLoadFailed = true;
    return;
  }
  SetShader(ShaderName.c_str());
  m_iTextureBytes = int32_t(GetTextureByteSize());
  m_bLoaded = true;
  m_bReady = true;
  m_bLoadFailed = false;
}

void GeImagesetImpl::LoadPlaceholderTexture(const char* path) {
  if (!TextureSizeFits(m_uiWidth, m_uiHeight)) return;
  // Cleared, so a failed copy shows nothing rather than stale memory.
  CreateTexture(NiPixelFormatDesc::RGBA32, m_uiWidth, m_uiHeight, true);
  GeCountedPtr<GeDx9Surface> destination = GetSurface(Texture);
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::TRUE_COLOR_32;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  NiTexturePtr source = path ? NiSourceTexture::CreateFromFile(path, prefs, true) : nullptr;
  GeCountedPtr<GeDx9Surface> sourceSurface = GetSurface(source);
  if (destination && sourceSurface && CurrentDevice()) {
    if (SUCCEEDED(D3DXLoadSurfaceFromSurface(destination->Get(), nullptr, nullptr, sourceSurface->Get(), nullptr,
                                             nullptr, D3DX_FILTER_TRIANGLE, 0))) {
      ClearPendingRegions();  // the cleared pixels must not overwrite the copy
    }
  }
  if (Texture) SetShader(ShaderName.c_str());
  m_iTextureBytes = int32_t(GetTextureByteSize());
  m_bLoaded = Texture != nullptr;
  m_bReady = false;
}

void GeImagesetImpl::MarkUsed() {
  if (EnsureTexture()) m_bUsed = true;
}

void GeImagesetImpl::OnFileSynced(GeFileSyncObj* object) {
  // A notice from another request is ignored; a null object is taken to mean the pending one.
  if (!m_spPendingSync || (object && object != m_spPendingSync.Get())) return;
  m_bLoadFailed = false;
  if (m_bUsed) {
    const std::string path = m_spPendingSync->FirstArrivedName();
    if (path.empty()) return;
    LoadTexture(path.c_str());
    m_spPendingSync.Release();
    return;
  }
  Unload();
  m_spPendingSync.Release();
}

int32_t GeImagesetImpl::ReleaseUnusedTexture() {
  if (!m_bLoaded) {
    // Lets a file that failed to read be tried again after a collection.
    m_bLoadFailed = false;
    return 0;
  }
  // A texture used since the last collection survives this one and only loses its mark, so it can
  // go at the next one at the earliest.
  if (m_bUsed) {
    m_bUsed = false;
    return m_iTextureBytes;
  }
  if (m_iUseCount > 0) return m_iTextureBytes;
  int64_t references = 0;
  for (const auto& [name, image] : m_kImages) references += image->GetRefCount();
  const int64_t count = int64_t(m_kImages.size());
  if (references > count) {
    Unload();
    return 0;
  }
  return references == count ? -1 : 0;
}

// ---- alpha mask and surfaces ------------------------------------------------------------------

GeCountedPtr<GeDx9Surface> GeImagesetImpl::GetSurface(NiTexture* texture) {
  IDirect3DTexture9* d3d = GeSourceD3DTexture(texture);
  IDirect3DSurface9* surface = nullptr;
  // Level 0 is the full-size one. The new surface object takes over the reference, so callers need
  // not release it.
  if (!d3d || FAILED(d3d->GetSurfaceLevel(0, &surface)) || !surface) return {};
  return GeCountedPtr<GeDx9Surface>(new GeDx9Surface(surface));
}

const uint8_t* GeImagesetImpl::GetAlphaMask(uint32_t& width, uint32_t& height) {
  if (m_pucAlphaMask) {
    width = m_uiMaskWidth;
    height = m_uiMaskHeight;
    return m_pucAlphaMask;
  }
  if (!Texture) EnsureTexture();
  if (!Texture) return nullptr;
  const uint32_t w = Texture->GetWidth(), h = Texture->GetHeight();
  IDirect3DDevice9* device = CurrentDevice();
  GeCountedPtr<GeDx9Surface> source = GetSurface(Texture);
  if (w == 0 || h == 0 || !device || !source) return nullptr;
  const uint64_t bytes = uint64_t(w) * h;
  if (bytes > SIZE_MAX) return nullptr;
  IDirect3DTexture9* mask = nullptr;
  // System memory makes the copy lockable for reading, and the A8 format leaves D3DX to convert
  // whatever format the texture has, compressed ones included.
  if (FAILED(device->CreateTexture(w, h, 1, 0, D3DFMT_A8, D3DPOOL_SYSTEMMEM, &mask, nullptr)) || !mask) {
    return nullptr;
  }
  uint8_t* copy = nullptr;
  IDirect3DSurface9* surface = nullptr;
  if (SUCCEEDED(mask->GetSurfaceLevel(0, &surface)) && surface) {
    const RECT rect{0, 0, LONG(w), LONG(h)};
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(D3DXLoadSurfaceFromSurface(surface, nullptr, &rect, source->Get(), nullptr, &rect,
                                             D3DX_FILTER_NONE, 0)) &&
        SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      if (locked.pBits && locked.Pitch >= INT(w)) {
        copy = new (std::nothrow) uint8_t[size_t(bytes)];
        const auto* row = static_cast<const uint8_t*>(locked.pBits);
        // Rows are copied one by one because the pitch may exceed the width: at width 100 and
        // pitch 128, row 2 is read from offset 256 and written to offset 200.
        for (uint32_t y = 0; copy && y < h; ++y) std::memcpy(copy + size_t(y) * w, row + size_t(y) * locked.Pitch, w);
      }
      surface->UnlockRect();
    }
    surface->Release();
  }
  mask->Release();
  // Nothing is cached on failure, so the next call tries again.
  if (!copy) return nullptr;
  m_pucAlphaMask = copy;
  width = m_uiMaskWidth = w;
  height = m_uiMaskHeight = h;
  return m_pucAlphaMask;
}
