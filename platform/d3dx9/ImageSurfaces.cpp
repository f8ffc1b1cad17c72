// Surface loads (from file bytes, from another surface, from memory) and surfaces saved as files.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/ImageData.h"
#include "platform/png/PngWriter.h"

namespace platform::d3dx9::detail {

namespace {

// Moves texels between files, memory and Direct3D surfaces, with FloatImage as the common form in
// between. Each load reads its source rectangle into floats and hands them to WriteSurface, which
// scales them, applies the colour key and packs them into the destination's format. Saves go the
// other way: ReadSurface fills the floats and EncodeSurface packs them to 8 bits for a PNG or JPEG
// file. Surface rectangles are checked before a lock is taken, and palette arguments are ignored.
bool RectOf(const RECT* rect, uint32_t width, uint32_t height, RECT& out) {
  out = rect ? *rect : RECT{0, 0, LONG(width), LONG(height)};
  return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
         out.right <= LONG(width) && out.bottom <= LONG(height);
}

// A rectangle of a DXT surface must be made of whole blocks (edges may end at the surface's edge).
bool OnBlocks(D3DFORMAT format, const RECT& r, uint32_t width, uint32_t height) {
  if (!d3d9::IsBlockFormat(format)) return true;
  // On a 10 x 10 DXT surface a right edge of 8 or 10 passes and 9 fails; left and top have no such
  // exception.
  auto edge = [](LONG v, uint32_t size) { return v % 4 == 0 || v == LONG(size); };
  return r.left % 4 == 0 && r.top % 4 == 0 && edge(r.right, width) && edge(r.bottom, height);
}

// Default-pool surfaces count as lockable only when dynamic, so a render target in that pool takes
// the copy route for reading.
bool Lockable(const D3DSURFACE_DESC& desc) { return desc.Pool != D3DPOOL_DEFAULT || (desc.Usage & D3DUSAGE_DYNAMIC); }

// A surface locked for reading, through a system-memory copy when it is a render target of the
// default pool.
class ReadLock {
 public:
  // Unlocks before releasing the copy, since the release may destroy it. The surface itself is not
  // referenced here, so it must outlive this object, and Bits() is valid only until this point.
  ~ReadLock() {
    if (locked_) (copy_ ? copy_ : surface_)->UnlockRect();
    if (copy_) copy_->Release();
  }
  // Call once per object: a second call would overwrite copy_ and lose its reference.
  HRESULT Open(IDirect3DSurface9* surface, const RECT& rect, D3DSURFACE_DESC& desc) {
    surface_ = surface;
    if (FAILED(surface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
    IDirect3DSurface9* target = surface;
    if (!Lockable(desc)) {
      if (!(desc.Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
      IDirect3DDevice9* device = nullptr;
      if (FAILED(surface->GetDevice(&device))) return D3DERR_INVALIDCALL;
      // GetRenderTargetData neither scales nor converts, so the copy needs the same size and
      // format.
      HRESULT hr = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                       &copy_, nullptr);
      if (SUCCEEDED(hr)) hr = device->GetRenderTargetData(surface, copy_);
      // GetDevice added a reference; dropping it before the result is tested covers the failure
      // path too. A copy already made is left to the destructor.
      device->Release();
      if (FAILED(hr)) return hr;
      target = copy_;
    }
    D3DLOCKED_RECT locked{};
    // Locking just the rectangle makes pBits point at its first texel or block, which is where
    // ReadTexels starts.
    HRESULT hr = target->LockRect(&locked, &rect, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    // Set only after success, so the destructor never unlocks a surface that was not locked.
    locked_ = true;
    bits_ = static_cast<const uint8_t*>(locked.pBits);
    pitch_ = static_cast<uint32_t>(locked.Pitch);
    return D3D_OK;
  }
  const uint8_t* Bits() const { return bits_; }
  uint32_t Pitch() const { return pitch_; }

 private:
  IDirect3DSurface9* surface_ = nullptr;
  IDirect3DSurface9* copy_ = nullptr;
  bool locked_ = false;
  const uint8_t* bits_ = nullptr;
  uint32_t pitch_ = 0;
};

HRESULT ReadSurface(IDirect3DSurface9* surface, const RECT* rect, FloatImage& out) {
  if (!surface) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (FAILED(surface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  RECT r;
  if (!RectOf(rect, desc.Width, desc.Height, r) || !OnBlocks(desc.Format, r, desc.Width, desc.Height))
    return D3DERR_INVALIDCALL;
  // Tested before the lock, so an unsupported format does not cost a render-target copy.
  if (!CanConvertFormat(desc.Format)) return D3DXERR_INVALIDDATA;
  ReadLock lock;
  HRESULT hr = lock.Open(surface, r, desc);
  if (FAILED(hr)) return hr;
  // The slice pitch can be 0 because there is just one slice.
  if (!ReadTexels(lock.Bits(), lock.Pitch(), 0, desc.Format, uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), 1,
                  out))
    return D3DXERR_INVALIDDATA;
  return D3D_OK;
}

// Writes an image (any size) into a rectangle of the destination, scaled with the filter.
HRESULT WriteSurface(IDirect3DSurface9* destination, const RECT* rect, const FloatImage& source, DWORD filter,
                     D3DCOLOR colorKey) {
  if (!destination) return D3DERR_INVALIDCALL;
  if (!ValidFilter(filter)) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (FAILED(destination->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  RECT r;
  if (!RectOf(rect, desc.Width, desc.Height, r) || !OnBlocks(desc.Format, r, desc.Width, desc.Height))
    return D3DERR_INVALIDCALL;
  if (!CanConvertFormat(desc.Format)) return D3DXERR_INVALIDDATA;
  // Writing has no copy route as reading does: default-pool surfaces that are not dynamic are
  // refused, render targets included.
  if (!Lockable(desc)) return D3DERR_INVALIDCALL;
  uint32_t w = uint32_t(r.right - r.left), h = uint32_t(r.bottom - r.top);
  FloatImage scaled;
  // D3DX_DEFAULT selects the triangle filter here. The result has exactly the rectangle's size,
  // which WriteTexels takes from the image.
  Resample(source, w, h, 1, FilterKind(filter, D3DX_FILTER_TRIANGLE), scaled);
  ApplyColorKey(scaled, colorKey);
  D3DLOCKED_RECT locked{};
  // Locked only once the texels are ready, so earlier failures leave the destination untouched and
  // the lock is short.
  HRESULT hr = destination->LockRect(&locked, &r, 0);
  if (FAILED(hr)) return hr;
  bool ok = WriteTexels(scaled, desc.Format, static_cast<uint8_t*>(locked.pBits), static_cast<uint32_t>(locked.Pitch), 0);
  destination->UnlockRect();
  return ok ? D3D_OK : D3DXERR_INVALIDDATA;
}

constexpr int kJpegQuality = 90;

HRESULT EncodeSurface(D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface, const RECT* rect,
                      std::vector<uint8_t>& file) {
  // Other file formats are refused before the surface is touched.
  if (format != D3DXIFF_PNG && format != D3DXIFF_JPG) return D3DERR_INVALIDCALL;
  if (!surface) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (FAILED(surface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  FloatImage image;
  HRESULT hr = ReadSurface(surface, rect, image);
  if (FAILED(hr)) return hr;
  // Alpha is kept only for PNG and only if the surface format has it; all other cases write three
  // channels.
  bool alpha = format == D3DXIFF_PNG && FormatHasAlpha(desc.Format);
  size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> texels(size_t{image.width} * image.height * channels);
  float quad[4];
  uint8_t packed[4];
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      std::copy(image.At(x, y), image.At(x, y) + 4, quad);
      d3d9::EncodeTexel(D3DFMT_A8R8G8B8, quad, packed);  // B, G, R, A bytes
      // Alpha is the last packed byte, so copying three bytes drops it. In an image 10 wide with 3
      // channels, texel (2, 1) goes to byte 36.
      std::memcpy(&texels[(size_t{y} * image.width + x) * channels], packed, channels);
    }
  }
  bool ok = format == D3DXIFF_PNG ? platform::png::EncodePng(texels.data(), image.width, image.height, alpha, file)
                                  : EncodeJpeg(texels.data(), image.width, image.height, kJpegQuality, file);
  return ok ? D3D_OK : E_FAIL;
}

}  // namespace

}  // namespace platform::d3dx9::detail

using namespace platform::d3dx9::detail;

HRESULT D3DXLoadSurfaceFromFileInMemory(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY*,
                                        const RECT* destinationRect, LPCVOID data, UINT bytes,
                                        const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey,
                                        D3DXIMAGE_INFO* info) {
  if (!destination) return D3DERR_INVALIDCALL;
  ImageData image;
  HRESULT hr = DecodeImageFile(data, bytes, false, image);
  if (FAILED(hr)) return hr;
  // Only the first face and top level are used, even if the file is a cube map or has mip levels.
  const ImageLevel& top = image.Level(0, 0);
  RECT r;
  if (!RectOf(sourceRect, top.width, top.height, r) || !OnBlocks(image.format, r, top.width, top.height))
    return D3DERR_INVALIDCALL;
  FloatImage source;
  const uint8_t* first = image.Texels(0, 0);
  if (platform::d3d9::IsBlockFormat(image.format)) {
    // Block formats step in units of four texels: with 8-byte blocks, left 8 and top 4 skip one
    // block row and 16 bytes.
    first += size_t(r.top / 4) * top.rowPitch + size_t(r.left / 4) * platform::d3d9::DescribeFormat(image.format).blockBytes;
  } else {
    first += size_t(r.top) * top.rowPitch + size_t(r.left) * (platform::d3d9::DescribeFormat(image.format).bits / 8);
  }
  if (!ReadTexels(first, top.rowPitch, top.slicePitch, image.format, uint32_t(r.right - r.left),
                  uint32_t(r.bottom - r.top), 1, source))
    return D3DXERR_INVALIDDATA;
  hr = WriteSurface(destination, destinationRect, source, filter, colorKey);
  // Filled only on success, and describes the whole file, not the part that was loaded.
  if (SUCCEEDED(hr) && info) *info = image.Info();
  return hr;
}

HRESULT D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY*, const RECT* destinationRect,
                                   LPDIRECT3DSURFACE9 source, const PALETTEENTRY*, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey) {
  if (!destination || !source) return D3DERR_INVALIDCALL;
  FloatImage image;
  // The source is copied to floats and unlocked before the destination is locked, so both may be
  // the same surface.
  HRESULT hr = ReadSurface(source, sourceRect, image);
  if (FAILED(hr)) return hr;
  return WriteSurface(destination, destinationRect, image, filter, colorKey);
}

HRESULT D3DXLoadSurfaceFromMemory(LPDIRECT3DSURFACE9 destination, const PALETTEENTRY*, const RECT* destinationRect,
                                  LPCVOID source, D3DFORMAT sourceFormat, UINT sourcePitch, const PALETTEENTRY*,
                                  const RECT* sourceRect, DWORD filter, D3DCOLOR colorKey) {
  // The rectangle is required because plain memory has no size of its own. The caller must make
  // sure that the memory covers it at the given pitch.
  if (!destination || !source || !sourceRect) return D3DERR_INVALIDCALL;
  const RECT& r = *sourceRect;
  if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom) return D3DERR_INVALIDCALL;
  if (!CanConvertFormat(sourceFormat)) return D3DXERR_INVALIDDATA;
  const uint8_t* first = static_cast<const uint8_t*>(source);
  if (platform::d3d9::IsBlockFormat(sourceFormat)) {
    if (r.left % 4 || r.top % 4) return D3DERR_INVALIDCALL;
    // For block formats the pitch counts the bytes of a row of blocks, not of a row of texels.
    first += size_t(r.top / 4) * sourcePitch + size_t(r.left / 4) * platform::d3d9::DescribeFormat(sourceFormat).blockBytes;
  } else {
    first += size_t(r.top) * sourcePitch + size_t(r.left) * (platform::d3d9::DescribeFormat(sourceFormat).bits / 8);
  }
  FloatImage image;
  if (!ReadTexels(first, sourcePitch, 0, sourceFormat, uint32_t(r.right - r.left), uint32_t(r.bottom - r.top), 1, image))
    return D3DXERR_INVALIDDATA;
  return WriteSurface(destination, destinationRect, image, filter, colorKey);
}

HRESULT D3DXSaveSurfaceToFileInMemory(LPD3DXBUFFER* buffer, D3DXIMAGE_FILEFORMAT format, LPDIRECT3DSURFACE9 surface,
                                      const PALETTEENTRY*, const RECT* rect) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  // The caller's pointer is already null here, so a failure below cannot leave a stale buffer in
  // it.
  std::vector<uint8_t> file;
  HRESULT hr = EncodeSurface(format, surface, rect, file);
  if (FAILED(hr)) return hr;
  *buffer = NewBuffer(file.data(), file.size());
  return *buffer ? D3D_OK : E_OUTOFMEMORY;
}

HRESULT D3DXSaveSurfaceToFileA(LPCSTR path, D3DXIMAGE_FILEFORMAT format, LPDIRECT3DSURFACE9 surface,
                               const PALETTEENTRY*, const RECT* rect) {
  if (!path || !*path) return D3DERR_INVALIDCALL;
  std::vector<uint8_t> file;
  // Encoding finishes before a file is created, so a bad surface or format leaves the disk
  // untouched.
  HRESULT hr = EncodeSurface(format, surface, rect, file);
  if (FAILED(hr)) return hr;
  // The bytes go to a neighbouring file first, so an existing file at the path survives a failed
  // write.
  std::string temporary = std::string(path) + ".tmp";
  HANDLE h = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD written = 0;
  // A short write counts as failure even if the call itself succeeds.
  bool ok = WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr) && written == file.size();
  // CloseHandle stands first so that it runs after a failed write too. The handle was opened
  // without sharing and must be closed before the move.
  ok = CloseHandle(h) && ok;
  if (!ok || !MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) {
    // Removes the temporary file whether the write, the close or the move failed.
    DeleteFileA(temporary.c_str());
    return E_FAIL;
  }
  return D3D_OK;
}
