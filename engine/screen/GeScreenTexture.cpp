// The texture side of a screen object: its texture, sampler stages, shader pair and the pixel
// regions written into the texture at the next flush.
#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/screen/GeScreenObject.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"
#include "scenegraph/dx9/textures/NiPixelFormatConverter.h"

namespace {

// Hands out the pointer itself by reference, so that GeShaderPairCache can create the map on first
// use and GeDestroyShaderPairCache can null it, after which a later request builds a new one.
std::map<std::string, GeShaderPair*>*& PairCache() {
  static std::map<std::string, GeShaderPair*>* cache = nullptr;
  return cache;
}

}  // namespace

// Null for a missing texture, one that is not a source texture, one without renderer data, and
// cube or volume textures. The callers here use the result without releasing it.
IDirect3DTexture9* GeSourceD3DTexture(NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  auto* data = source ? dynamic_cast<NiDX9TextureData*>(source->GetRendererData()) : nullptr;
  if (!data || !(data->GetTextureType() & NiDX9TextureData::TEXTYPE_SOURCE)) return nullptr;
  IDirect3DBaseTexture9* base = data->GetD3DTexture();
  if (!base || base->GetType() != D3DRTYPE_TEXTURE) return nullptr;
  return static_cast<IDirect3DTexture9*>(base);
}

namespace {

// The effect of that name for the screen's shaders. Until effect shaders exist, the graphics module
// lists the file and the effect is made from it here.
ID3DXEffect* LoadScreenEffect(const char* name, IDirect3DDevice9* device) {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics) graphics->GetEffectShader(name);
  std::string path = GeGraphicsModuleImpl::GetShaderFolder(true);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  path += ".fxo";
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str()));
  if (!file) return nullptr;
  const uint32_t size = file->GetSize();
  std::string text(size, '\0');
  // An empty file or a short read counts as a failure, so D3DX is not given a partly filled
  // buffer.
  if (size == 0 || file->Read(text.data(), size) != size) return nullptr;
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr = D3DXCreateEffect(device, text.data(), size, nullptr, nullptr, 0, nullptr, &effect, &errors);
  // D3DX may hand back a message buffer even when it succeeds, so it is released before the result
  // is looked at.
  if (errors) errors->Release();
  return SUCCEEDED(hr) ? effect : nullptr;
}

}  // namespace

// ---- the shader-pair cache ----------------------------------------------------------------------

std::map<std::string, GeShaderPair*>& GeShaderPairCache() {
  std::map<std::string, GeShaderPair*>*& cache = PairCache();
  if (!cache) cache = new std::map<std::string, GeShaderPair*>;
  return *cache;
}

// Deletes the pairs themselves, so a Shaders pointer that an object took from the cache must not
// be used afterwards. Either shader of a pair may be null, because SetShader caches a pair whose
// creation failed.
void GeReleaseShaderPairs() {
  std::map<std::string, GeShaderPair*>* cache = PairCache();
  if (!cache) return;
  for (auto& [name, pair] : *cache) {
    if (pair->vertexShader) pair->vertexShader->Release();
    if (pair->pixelShader) pair->pixelShader->Release();
    delete pair;
  }
  cache->clear();
}

void GeDestroyShaderPairCache() {
  GeReleaseShaderPairs();
  delete PairCache();
  PairCache() = nullptr;
}

// ---- formats ------------------------------------------------------------------------------------

bool GePrefsForPixelFormat(const NiPixelFormatDesc& format, NiTexture::FormatPrefs& prefs) {
  // RGB24 asks for a 32-bit layout, so its source rows and the device's texels can differ in size;
  // UploadPendingRegions converts for that case. A format outside the table leaves prefs
  // untouched.
  static const struct {
    const NiPixelFormatDesc* format;
    int32_t layout;
    int32_t alpha;
  } kTable[] = {
      {&NiPixelFormatDesc::RGBA32, NiTexture::TRUE_COLOR_32, NiTexture::ALPHA_SMOOTH},
      {&NiPixelFormatDesc::A8, NiTexture::SINGLE_COLOR_8, NiTexture::ALPHA_SMOOTH},
      {&NiPixelFormatDesc::RGB24, NiTexture::TRUE_COLOR_32, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::RGB555, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::BGR565, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_NONE},
      {&NiPixelFormatDesc::RGBA5551, NiTexture::HIGH_COLOR_16, NiTexture::ALPHA_BINARY},
  };
  for (const auto& row : kTable) {
    if (!(format == *row.format)) continue;
    prefs.m_ePixelLayout = row.layout;
    prefs.m_eAlphaFmt = row.alpha;
    prefs.m_eMipMapped = NiTexture::MIP_NO;
    return true;
  }
  return false;
}

// ---- texture ------------------------------------------------------------------------------------

void GeScreenObject::UpdateTexelScale() {
  const uint32_t width = Texture ? Texture->GetWidth() : 0;
  const uint32_t height = Texture ? Texture->GetHeight() : 0;
  // The size of one texel in texture coordinates: 256 wide gives 0.00390625. No texture or a zero
  // side gives 0 instead of a division by zero.
  TexelScaleX = width ? 1.0f / float(width) : 0.0f;
  TexelScaleY = height ? 1.0f / float(height) : 0.0f;
}

void GeScreenObject::SetTextureStage(const GeTextureStageEntry& entry) {
  for (GeTextureStageEntry& stage : TextureStages) {
    // Keeps one entry per stage number: a second entry for the same stage overwrites the first in
    // its place, and the order of the list stays.
    if (stage.stage == entry.stage) {
      stage = entry;
      return;
    }
  }
  TextureStages.push_back(entry);
}

bool GeScreenObject::LoadTextureFile(int32_t pixelLayout, const char* path, bool loadAtOnce, uint32_t addressU,
                                     uint32_t addressV) {
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = pixelLayout;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_NO;
  Texture = path ? NiSourceTexture::CreateFromFile(path, prefs, loadAtOnce) : nullptr;
  // The renderer's error image stands for a file it could not load: no texture.
  if (auto* source = Texture ? dynamic_cast<NiDX9SourceTextureData*>(Texture->GetRendererData()) : nullptr) {
    if (source->IsReplacement()) Texture = nullptr;
  }
  // Runs before the failure return, so a failed load leaves both scales at 0 and not at those of
  // the previous texture.
  UpdateTexelScale();
  if (!Texture) return false;
  if (auto* data = dynamic_cast<NiDX9TextureData*>(Texture->GetRendererData())) PixelFormat = data->GetPixelFormat();
  GeTextureStageEntry stage;
  stage.texture = Texture;
  stage.addressU = addressU;
  stage.addressV = addressV;
  SetTextureStage(stage);
  return true;
}

bool GeScreenObject::CreateTexture(const NiPixelFormatDesc& format, uint32_t width, uint32_t height, bool clear) {
  NiTexture::FormatPrefs prefs;
  // An unsupported format returns before anything of the object has changed.
  if (!GePrefsForPixelFormat(format, prefs)) return false;
  // WritePixels and UploadPendingRegions measure source rows by this format, so it has to match
  // the texture before any region is queued.
  PixelFormat = format;
  NiPointer<NiPixelData> pixels = new NiPixelData(width, height, format, 1, 1);
  Texture = NiSourceTexture::Create(pixels, prefs);
  UpdateTexelScale();
  if (!Texture) return false;
  if (clear && width) {
    // What WritePixels would queue for a block of zeros, without the block to copy from: the
    // queued block comes zeroed, its pages untouched until the upload reads them.
    const uint64_t bytes = uint64_t(width) * height * (format.GetBitsPerPixel() / 8);
    // The byte count must fit calloc's argument, and both sides must fit the signed edges of a
    // region.
    if (bytes && bytes <= SIZE_MAX && height && width <= uint32_t(INT32_MAX) && height <= uint32_t(INT32_MAX)) {
      GePendingRegion region{0, 0, int32_t(width), int32_t(height), nullptr};
      region.pixels = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
      // The queue now owns the block, and ClearPendingRegions frees it. When the allocation fails
      // the texture is still created, only without its clear.
      if (region.pixels) PendingRegions.push_back(region);
    }
  }
  GeTextureStageEntry stage;
  stage.texture = Texture;
  SetTextureStage(stage);
  return true;
}

// Decodes an image file held in memory straight into the top level of the existing texture. With
// no rectangles given, D3DX scales the whole image to the whole surface, so the texture keeps its
// size and format.
bool GeScreenObject::LoadTextureFromMemory(const void* bytes, uint32_t count) {
  IDirect3DTexture9* texture = GeSourceD3DTexture(Texture);
  if (!texture || !bytes || !count) return false;
  IDirect3DSurface9* surface = nullptr;
  if (FAILED(texture->GetSurfaceLevel(0, &surface)) || !surface) return false;
  const HRESULT hr =
      D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, bytes, count, nullptr, D3DX_DEFAULT, 0, nullptr);
  // GetSurfaceLevel added a reference, which has to go on the failure path as well.
  surface->Release();
  if (FAILED(hr)) return false;
  // The device texture holds the image now; older pending writes are superseded.
  ClearPendingRegions();
  return true;
}

void GeScreenObject::ReleaseTexture() {
  PixelFormat = NiPixelFormatDesc::RGBA32;
  Texture = nullptr;
  // Without this, SetShader would take the same name as already applied and return early once a
  // new texture is set.
  AppliedShaderName.clear();
  DrawOffset[0] = DrawOffset[1] = 0.0f;
  TexelScaleX = TexelScaleY = 0.0f;
  TextureStages.clear();
}

uint32_t GeScreenObject::GetTextureByteSize() const {
  auto* data = Texture ? dynamic_cast<NiDX9TextureData*>(Texture->GetRendererData()) : nullptr;
  if (!data) return 0;
  const NiPixelFormatDesc& format = data->GetPixelFormat();
  uint64_t bits = format.GetBitsPerPixel();
  // Block-compressed formats are counted by their fixed rate: 4 bits a texel for DXT1 and 8 for
  // DXT3 and DXT5. A 256 by 256 DXT1 texture gives 32768 bytes. Only the top level is counted.
  if (format.GetFormat() == NiPixelFormatDesc::FORMAT_DXT1) bits = 4;
  if (format.GetFormat() == NiPixelFormatDesc::FORMAT_DXT3 || format.GetFormat() == NiPixelFormatDesc::FORMAT_DXT5)
    bits = 8;
  return uint32_t(uint64_t(Texture->GetWidth()) * Texture->GetHeight() * bits / 8);
}

// ---- shaders ------------------------------------------------------------------------------------

void GeScreenObject::SetShader(const char* name) {
  if (!Texture || !name || AppliedShaderName == name) return;
  // Recorded before the lookup, so repeating the same name returns at once whether or not the load
  // below succeeded. On a failed load Shaders keeps its earlier value.
  AppliedShaderName = name;
  std::map<std::string, GeShaderPair*>& cache = GeShaderPairCache();
  auto found = cache.find(name);
  if (found != cache.end()) {
    Shaders = found->second;
    return;
  }
  auto* renderer = NiDynamicCast<NiDX9Renderer>(NiRenderer::GetCurrent());
  IDirect3DDevice9* device = renderer ? renderer->GetD3DDevice() : nullptr;
  if (!device) return;
  ID3DXEffect* effect = LoadScreenEffect(name, device);
  if (!effect) return;
  // The technique must carry the same name as the effect file, and its first pass must supply both
  // a vertex and a pixel shader.
  D3DXHANDLE technique = effect->GetTechniqueByName(name);
  D3DXHANDLE pass = technique ? effect->GetPass(technique, 0) : nullptr;
  D3DXPASS_DESC desc{};
  if (!pass || FAILED(effect->GetPassDesc(pass, &desc)) || !desc.pVertexShaderFunction || !desc.pPixelShaderFunction) {
    effect->Release();
    return;
  }
  auto* pair = new GeShaderPair;
  Shaders = pair;
  if (FAILED(device->CreateVertexShader(desc.pVertexShaderFunction, &pair->vertexShader))) pair->vertexShader = nullptr;
  if (FAILED(device->CreatePixelShader(desc.pPixelShaderFunction, &pair->pixelShader))) pair->pixelShader = nullptr;
  cache.emplace(name, pair);
  // The pass description points at bytecode owned by the effect, so the effect can go only after
  // both shaders are created.
  effect->Release();
}

// ---- pixel regions ------------------------------------------------------------------------------

void GeScreenObject::WritePixels(int32_t x, int32_t y, uint32_t width, uint32_t height, const void* pixels) {
  // Queues a copy of the block, so the caller may reuse its memory at once. Rows must be tightly
  // packed in PixelFormat. A 64 by 16 block of 32-bit pixels at 10,20 takes 4096 bytes and gets
  // the exclusive edges 74 and 36.
  if (height == 0 || !pixels) return;
  const uint64_t bytes = uint64_t(width) * (PixelFormat.GetBitsPerPixel() / 8) * height;
  // Summed in 64 bits, since x plus width can pass the signed 32-bit range that the region stores.
  const int64_t right = int64_t(x) + width, bottom = int64_t(y) + height;
  if (right > INT32_MAX || bottom > INT32_MAX || bytes > SIZE_MAX) return;
  GePendingRegion region{x, y, int32_t(right), int32_t(bottom), nullptr};
  // A zero width still queues a region, with null pixels; the upload passes over it.
  if (bytes) {
    region.pixels = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
    if (!region.pixels) return;
    std::memcpy(region.pixels, pixels, size_t(bytes));
  }
  PendingRegions.push_back(region);
}

void GeScreenObject::WriteRGBAPixels(int32_t x, int32_t y, uint32_t width, uint32_t height, const uint8_t* bytes) {
  IDirect3DTexture9* d3d = GeSourceD3DTexture(Texture);
  D3DSURFACE_DESC level{};
  // These two formats lie in memory as blue, green, red, alpha, so RGBA input needs its first and
  // third bytes exchanged.
  const bool blueFirst = d3d && SUCCEEDED(d3d->GetLevelDesc(0, &level)) &&
                         (level.Format == D3DFMT_A8R8G8B8 || level.Format == D3DFMT_X8R8G8B8);
  const uint64_t count = uint64_t(width) * height * 4;
  // When no swap applies, the bytes go on as they are, and WritePixels turns away a null pointer.
  if (!blueFirst || !bytes || count > SIZE_MAX) {
    WritePixels(x, y, width, height, bytes);
    return;
  }
  std::vector<uint8_t> swapped(bytes, bytes + size_t(count));
  // Bytes 10, 20, 30, 40 become 30, 20, 10, 40. Green and alpha stay in place.
  for (size_t i = 0; i + 3 < swapped.size(); i += 4) std::swap(swapped[i], swapped[i + 2]);
  WritePixels(x, y, width, height, swapped.data());
}

RECT GeScreenObject::GetPendingBounds() const {
  RECT bounds{0, 0, 0, 0};
  for (const GePendingRegion& r : PendingRegions) {
    const RECT rect{r.left, r.top, r.right, r.bottom};
    // UnionRect ignores empty rectangles, so the zero start does not pull the result to the
    // origin. Regions 10,10 to 20,20 and 30,5 to 40,15 give 10,5 to 40,20.
    UnionRect(&bounds, &bounds, &rect);
  }
  return bounds;
}

void GeScreenObject::ClearPendingRegions() {
  // Regions are plain records that do not free their block themselves, so dropping them from the
  // list any other way would leak it. The blocks come from malloc or calloc and need free, not
  // delete.
  for (GePendingRegion& r : PendingRegions) std::free(r.pixels);
  PendingRegions.clear();
}

// Writes the queued regions into the top level under a single lock. The queue is kept for a later
// call when there is no device texture, or when its description or the lock fails; it is dropped
// once written, or when nothing in it can be written.
void GeScreenObject::UploadPendingRegions() {
  if (PendingRegions.empty()) return;
  IDirect3DTexture9* texture = GeSourceD3DTexture(Texture);
  if (!texture) return;
  const uint32_t b = PixelFormat.GetBitsPerPixel() / 8;
  D3DSURFACE_DESC level{};
  if (FAILED(texture->GetLevelDesc(0, &level))) return;
  const int64_t w = level.Width, h = level.Height;
  // Regions that are empty or reach outside the texture (either side) are never written; the lock
  // covers the union of the others.
  auto inside = [&](const GePendingRegion& r) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= w && r.bottom <= h;
  };
  RECT u{0, 0, 0, 0};
  for (const GePendingRegion& r : PendingRegions) {
    if (!inside(r)) continue;
    const RECT rect{r.left, r.top, r.right, r.bottom};
    UnionRect(&u, &u, &rect);
  }
  // An empty union means that no region lies wholly inside the texture. Regions are not trimmed to
  // the edge: one that overhangs by a pixel is dropped whole.
  if (IsRectEmpty(&u) || b == 0) {
    ClearPendingRegions();
    return;
  }
  // A device that holds the format in texels of another size (24-bit colour as 32-bit) gets
  // each row converted on the way in.
  const auto* data = dynamic_cast<NiDX9TextureData*>(Texture->GetRendererData());
  const NiPixelFormatDesc* device = data ? &data->GetPixelFormat() : nullptr;
  const uint32_t d = device ? device->GetBitsPerPixel() / 8 : b;
  NiPixelFormatConverter::Routine convert = nullptr;
  NiPixelChannelMasks sourceMasks, deviceMasks;
  // Only a difference in texel size leads to conversion. Formats of equal size are copied byte for
  // byte, so their channel order must already match, which is what WriteRGBAPixels sees to.
  if (d != b) {
    convert = d ? NiPixelFormatConverter::Find(PixelFormat, *device) : nullptr;
    if (!convert) {
      ClearPendingRegions();
      return;
    }
    sourceMasks = NiPixelChannelMasks::FromFormat(PixelFormat);
    deviceMasks = NiPixelChannelMasks::FromFormat(*device);
  }
  D3DLOCKED_RECT locked{};
  // The lock does not discard, so texels of the union that lie between regions keep their
  // contents.
  if (FAILED(texture->LockRect(0, &locked, &u, 0)) || !locked.pBits) return;
  auto* base = static_cast<uint8_t*>(locked.pBits);
  // Regions are written in queue order, so later ones win where they overlap. The zeros queued by
  // CreateTexture therefore end up beneath pixels written after it.
  for (const GePendingRegion& r : PendingRegions) {
    if (!inside(r) || !r.pixels) continue;
    const uint32_t width = uint32_t(r.right - r.left);
    const size_t row = size_t(width) * b;
    for (int32_t i = 0; i < r.bottom - r.top; ++i) {
      // The locked pointer stands at the union's top left corner, so positions are taken relative
      // to u. With u at 10,5, a region at 30,5 and 4-byte texels, row 2 starts at 2 * Pitch + 80.
      uint8_t* to = base + (int64_t(r.top) + i - u.top) * locked.Pitch + size_t(r.left - u.left) * d;
      const uint8_t* from = r.pixels + size_t(i) * row;
      if (convert) {
        // Converts one row per call, because the distance between device rows is Pitch, which can
        // be larger than width * d.
        convert(width, 1, width * d, to, nullptr, deviceMasks, from, uint32_t(row), sourceMasks);
      } else {
        std::memcpy(to, from, row);
      }
    }
  }
  texture->UnlockRect(0);
  ClearPendingRegions();
}
