// Textures from image files: sizes, levels and format from the request, the file and the device,
// then every level filled from the file's levels or generated from the level above.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/d3d9/D3D9Formats.h"
#include "platform/d3dx9/D3DXInternal.h"
#include "platform/d3dx9/ImageData.h"

namespace platform::d3dx9::detail {

namespace {

// Builds D3D9 2D, cube and volume textures from image files held in memory or on disk. The
// exported creation functions pack their arguments into one request; the file variants read the
// bytes and then join the memory route, which decodes the image and hands it to a common builder.
// The builder settles format, size and level count against the device, creates a texture it can
// lock and fills it through a small interface that hides the texture kind. If the requested
// texture cannot be locked, the filled one serves as the source from which UpdateTexture loads the
// final one.
constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

// Smallest power of two not below v: 300 gives 512, 256 stays 256, and 0 gives 1.
uint32_t NextPowerOfTwo(uint32_t v) {
  uint32_t p = 1;
  while (p < v && p < (1u << 31)) p <<= 1;
  return p;
}

// Arguments of one creation call, filled by position in the exported functions, so the field order
// must match those initialisers. Sizes and levels may still hold markers such as D3DX_DEFAULT or
// D3DX_FROM_FILE; CreateFromImage turns them into real numbers.
struct Request {
  D3DRESOURCETYPE type;
  UINT width, height, depth, levels;
  DWORD usage;
  D3DFORMAT format;
  D3DPOOL pool;
  DWORD filter, mipFilter;
  D3DCOLOR colorKey;
};

// Locks levels of one of the three texture kinds.
class LevelAccess {
 public:
  // Virtual because CreateFromImage owns the accessor through a pointer to this base.
  virtual ~LevelAccess() = default;
  // Gives the address and pitches of one whole level. Each successful Lock must be matched by an
  // Unlock of the same face and level before the texture is used; after a failed Lock there is
  // nothing to unlock. A slicePitch of 0 means the level has a single slice.
  virtual HRESULT Lock(UINT face, UINT level, uint8_t*& bits, uint32_t& rowPitch, uint64_t& slicePitch) = 0;
  virtual void Unlock(UINT face, UINT level) = 0;
};

// Accessor for 2D textures, which ignores the face. It borrows the texture without adding a
// reference, and its destructor does not touch it, so the builder may release the texture while
// the accessor still exists.
class PlainLevels final : public LevelAccess {
 public:
  explicit PlainLevels(IDirect3DTexture9* t) : t_(t) {}
  HRESULT Lock(UINT, UINT level, uint8_t*& bits, uint32_t& rowPitch, uint64_t& slicePitch) override {
    // Zeroed so that the outputs have defined values even if LockRect fails and writes nothing.
    D3DLOCKED_RECT r{};
    HRESULT hr = t_->LockRect(level, &r, nullptr, 0);
    bits = static_cast<uint8_t*>(r.pBits);
    rowPitch = static_cast<uint32_t>(r.Pitch);
    slicePitch = 0;
    return hr;
  }
  void Unlock(UINT, UINT level) override { t_->UnlockRect(level); }

 private:
  IDirect3DTexture9* t_;
};

// Accessor for cube textures, borrowing its pointer in the same way. Faces are numbered 0 to 5 in
// the order of D3DCUBEMAP_FACES, so the index can be cast directly.
class CubeLevels final : public LevelAccess {
 public:
  explicit CubeLevels(IDirect3DCubeTexture9* t) : t_(t) {}
  HRESULT Lock(UINT face, UINT level, uint8_t*& bits, uint32_t& rowPitch, uint64_t& slicePitch) override {
    D3DLOCKED_RECT r{};
    HRESULT hr = t_->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &r, nullptr, 0);
    bits = static_cast<uint8_t*>(r.pBits);
    rowPitch = static_cast<uint32_t>(r.Pitch);
    slicePitch = 0;
    return hr;
  }
  void Unlock(UINT face, UINT level) override { t_->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level); }

 private:
  IDirect3DCubeTexture9* t_;
};

// Accessor for volume textures. One lock covers all slices of a level, so this is the one kind
// that reports a real slice pitch, which the copying code needs to step from slice to slice.
class VolumeLevels final : public LevelAccess {
 public:
  explicit VolumeLevels(IDirect3DVolumeTexture9* t) : t_(t) {}
  HRESULT Lock(UINT, UINT level, uint8_t*& bits, uint32_t& rowPitch, uint64_t& slicePitch) override {
    D3DLOCKED_BOX b{};
    HRESULT hr = t_->LockBox(level, &b, nullptr, 0);
    bits = static_cast<uint8_t*>(b.pBits);
    rowPitch = static_cast<uint32_t>(b.RowPitch);
    slicePitch = static_cast<uint64_t>(b.SlicePitch);
    return hr;
  }
  void Unlock(UINT, UINT level) override { t_->UnlockBox(level); }

 private:
  IDirect3DVolumeTexture9* t_;
};

// Releases a COM reference when the scope ends, so that ChooseFormat can return from several
// places without leaking. The address of p is handed straight to a getter, so p must be null at
// that point or the earlier reference would be lost.
template <class T>
struct ComHolder {
  T* p = nullptr;
  ~ComHolder() {
    if (p) p->Release();
  }
};

// A format the device takes for this resource, as near the wanted one as D3DX gets.
HRESULT ChooseFormat(IDirect3DDevice9* device, const Request& request, D3DFORMAT wanted, D3DFORMAT fileFormat,
                     D3DFORMAT& chosen) {
  // GetDirect3D adds a reference, which this holder gives back on each return path.
  ComHolder<IDirect3D9> d3d;
  D3DDEVICE_CREATION_PARAMETERS creation{};
  if (FAILED(device->GetDirect3D(&d3d.p)) || FAILED(device->GetCreationParameters(&creation)))
    return D3DERR_INVALIDCALL;
  D3DDISPLAYMODE mode{};
  // CheckDeviceFormat needs an adapter format to test against; a common 32-bit mode stands in when
  // the current one cannot be read.
  if (FAILED(device->GetDisplayMode(0, &mode))) mode.Format = D3DFMT_X8R8G8B8;
  // Asks with the usage and resource type of the request, because a device may accept a format for
  // a plain texture yet refuse it for a render target or a volume.
  auto takes = [&](D3DFORMAT f) {
    return SUCCEEDED(d3d.p->CheckDeviceFormat(creation.AdapterOrdinal, creation.DeviceType, mode.Format,
                                              request.usage, request.type, f));
  };
  // A format equal to the file's needs no conversion, as its texels can be copied. Any other
  // choice goes through floats in FillLevels, so both the file's format and the new one must be
  // convertible.
  auto convertible = [&](D3DFORMAT f) { return f == fileFormat || (CanConvertFormat(f) && CanConvertFormat(fileFormat)); };
  if (takes(wanted) && convertible(wanted)) {
    chosen = wanted;
    return D3D_OK;
  }
  // The lists are tried in order, 32-bit formats before 16-bit ones. If R5G6B5 is wanted but
  // refused, X8R8G8B8 is tried first. A format without alpha may end up as A8R8G8B8, but one with
  // alpha is never replaced by one without.
  static const D3DFORMAT kWithAlpha[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5};
  static const D3DFORMAT kWithoutAlpha[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8};
  bool alpha = FormatHasAlpha(wanted);
  for (D3DFORMAT f : alpha ? std::vector<D3DFORMAT>(std::begin(kWithAlpha), std::end(kWithAlpha))
                           : std::vector<D3DFORMAT>(std::begin(kWithoutAlpha), std::end(kWithoutAlpha))) {
    if (takes(f) && convertible(f)) {
      chosen = f;
      return D3D_OK;
    }
  }
  // chosen is left unset here, so the caller must check the result before using it.
  return D3DERR_NOTAVAILABLE;
}

// One level's texels to floats, from one face of the file.
bool FileLevelToFloat(const ImageData& image, uint32_t face, uint32_t level, FloatImage& out) {
  // The level's own pitches go along with its texels, since rows in the file's data need not be
  // laid out like those of a locked texture.
  const ImageLevel& l = image.Level(face, level);
  return ReadTexels(image.Texels(face, level), l.rowPitch, l.slicePitch, image.format, l.width, l.height, l.depth, out);
}

// Copies a level without converting it. Format and dimensions must already match, and the
// destination pitch must be at least the file's, because each row copies the file's full rowPitch.
// Rows are counted by l.rows rather than by height, since one row of a block format covers several
// texel rows. A destination slicePitch of 0 is fine for flat levels, where z stays 0.
void CopyRaw(const ImageData& image, uint32_t face, uint32_t level, uint8_t* bits, uint32_t rowPitch,
             uint64_t slicePitch) {
  const ImageLevel& l = image.Level(face, level);
  const uint8_t* src = image.Texels(face, level);
  for (uint32_t z = 0; z < l.depth; ++z)
    for (uint32_t row = 0; row < l.rows; ++row)
      std::memcpy(bits + z * slicePitch + size_t{row} * rowPitch, src + z * l.slicePitch + size_t{row} * l.rowPitch,
                  l.rowPitch);
}

// Fills every level of every face.
HRESULT FillLevels(LevelAccess& access, const ImageData& image, const Request& request, D3DFORMAT format,
                   uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t faces) {
  // The two filters have separate jobs: filter scales the file's top level to the texture's size,
  // while mipFilter shrinks a level into the next smaller one.
  DWORD filter = FilterKind(request.filter, D3DX_FILTER_TRIANGLE);
  DWORD mipFilter = FilterKind(request.mipFilter, D3DX_FILTER_BOX);
  // A generated level is smaller than its source, so it needs a filter that scales, which
  // D3DX_FILTER_NONE does not do.
  if (mipFilter == D3DX_FILTER_NONE) mipFilter = D3DX_FILTER_BOX;
  for (uint32_t face = 0; face < faces; ++face) {
    // Faces beyond those in the file take the texels of face 0.
    uint32_t fileFace = face < image.faces ? face : 0;
    // Float texels of the level above, kept so that the next level can be generated without
    // reading back from the texture. They are valid only while havePrevious is set, and both start
    // afresh for each face.
    FloatImage previous;
    bool havePrevious = false;
    // Once one level has gone through floats, the later levels of that face do too.
    bool raw = true;  // every level so far copied as it is
    for (uint32_t level = 0; level < levels; ++level) {
      uint32_t w = d3d9::LevelExtent(width, level), h = d3d9::LevelExtent(height, level),
               d = d3d9::LevelExtent(depth, level);
      // A file level is used only if its size equals that of the texture level. If a 300x300 file
      // fills a 512x512 texture, file level 1 is 150 wide while 256 is needed, so it is passed
      // over and the level is generated instead. The level count is tested first, so that Level is
      // not asked for a level the file lacks.
      bool fileHasLevel = level < image.levels && image.Level(fileFace, level).width == w &&
                          image.Level(fileFace, level).height == h && image.Level(fileFace, level).depth == d;
      uint8_t* bits = nullptr;
      uint32_t rowPitch = 0;
      uint64_t slicePitch = 0;
      HRESULT hr = access.Lock(face, level, bits, rowPitch, slicePitch);
      if (FAILED(hr)) return hr;
      bool ok = true;
      // Copying keeps block-compressed data exact and avoids a decode and encode. A colour key has
      // to change texels, so any key other than 0 forces the float path.
      if (fileHasLevel && raw && image.format == format && request.colorKey == 0) {
        CopyRaw(image, fileFace, level, bits, rowPitch, slicePitch);
        havePrevious = false;
      } else {
        FloatImage current;
        if (fileHasLevel) {
          ok = FileLevelToFloat(image, fileFace, level, current);
        } else if (level == 0) {
          FloatImage top;
          ok = FileLevelToFloat(image, fileFace, 0, top);
          if (ok) Resample(top, w, h, d, filter, current);
        } else {
          // No floats are kept only if the level above was copied raw, so that level is in the
          // file at the right size and can be read from there. With a file of 3 levels and a
          // texture of 9, levels 0 to 2 are copied, level 3 reads file level 2, and levels 4 to 8
          // use the kept floats.
          if (!havePrevious) ok = FileLevelToFloat(image, fileFace, level - 1, previous);
          if (ok) Resample(previous, w, h, d, mipFilter, current);
        }
        if (ok) {
          ApplyColorKey(current, request.colorKey);
          ok = WriteTexels(current, format, bits, rowPitch, slicePitch);
        }
        raw = false;
        // Kept after the colour key was applied, so a level generated next is built from keyed
        // texels.
        previous = std::move(current);
        havePrevious = true;
      }
      // Unlocked before ok is tested, so that a failed conversion does not leave the level locked
      // when the caller releases the texture.
      access.Unlock(face, level);
      if (!ok) return D3DXERR_INVALIDDATA;
      if (raw) havePrevious = false;
    }
  }
  return D3D_OK;
}

// Decides format, then size, then level count, in that order: block formats restrict the size, and
// the size limits the number of levels. On success the caller receives one reference in out; on
// failure out is not written and whatever was created has been released.
HRESULT CreateFromImage(IDirect3DDevice9* device, const ImageData& image, const Request& request,
                        IDirect3DBaseTexture9** out) {
  if (!ValidFilter(request.filter) || !ValidFilter(request.mipFilter)) return D3DERR_INVALIDCALL;
  // A cube needs a cube file. The reverse is allowed: a 2D request on a cube file has one face and
  // takes face 0.
  if (request.type == D3DRTYPE_CUBETEXTURE && image.type != D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
  D3DCAPS9 caps{};
  if (FAILED(device->GetDeviceCaps(&caps))) return D3DERR_INVALIDCALL;

  D3DFORMAT wanted = request.format;
  // With no explicit format the file's own is the goal, which lets FillLevels copy levels
  // unconverted if the device accepts it.
  if (wanted == D3DFMT_UNKNOWN || wanted == D3DFMT_FROM_FILE || wanted == static_cast<D3DFORMAT>(D3DX_DEFAULT))
    wanted = image.format;
  if (wanted == D3DFMT_R8G8B8) wanted = D3DFMT_X8R8G8B8;  // no device keeps 24-bit textures
  D3DFORMAT format;
  HRESULT hr = ChooseFormat(device, request, wanted, image.format, format);
  if (FAILED(hr)) return hr;

  // Turns a requested extent into texels. For a file 300 wide, 0 or D3DX_DEFAULT gives 512,
  // D3DX_FROM_FILE and D3DX_DEFAULT_NONPOW2 give 300, and an explicit 100 stays 100. Device limits
  // may still change the result below.
  auto extent = [](UINT asked, uint32_t file) -> uint32_t {
    if (asked == 0 || asked == D3DX_DEFAULT) return NextPowerOfTwo(file);
    if (asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) return file;
    return asked;
  };
  uint32_t width = extent(request.width, image.width);
  // Cube faces are square, so the width decides and the file's height is not consulted.
  uint32_t height = request.type == D3DRTYPE_CUBETEXTURE ? width : extent(request.height, image.height);
  uint32_t depth = request.type == D3DRTYPE_VOLUMETEXTURE ? extent(request.depth, image.depth) : 1;
  // Tested after the markers are resolved, as they are huge numbers themselves, and before any
  // rounding up.
  if (width > kMaxImageExtent || height > kMaxImageExtent || depth > kMaxImageDepth) return D3DERR_INVALIDCALL;

  // Each kind of texture has its own capability bits for power-of-two sizes and for mip levels.
  DWORD pow2Cap = request.type == D3DRTYPE_CUBETEXTURE    ? D3DPTEXTURECAPS_CUBEMAP_POW2
                  : request.type == D3DRTYPE_VOLUMETEXTURE ? D3DPTEXTURECAPS_VOLUMEMAP_POW2
                                                           : D3DPTEXTURECAPS_POW2;
  DWORD mipCap = request.type == D3DRTYPE_CUBETEXTURE    ? D3DPTEXTURECAPS_MIPCUBEMAP
                 : request.type == D3DRTYPE_VOLUMETEXTURE ? D3DPTEXTURECAPS_MIPVOLUMEMAP
                                                          : D3DPTEXTURECAPS_MIPMAP;
  // Devices with this bit take other sizes for 2D textures, but only without mipmaps. On such a
  // device a 300x200 texture keeps its size if one level is requested, and becomes 512x256 if a
  // full chain is.
  bool conditional = request.type == D3DRTYPE_TEXTURE && (caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL);
  bool singleLevel = request.levels == 1 || !(caps.TextureCaps & mipCap);
  if ((caps.TextureCaps & pow2Cap) && !(conditional && singleLevel)) {
    width = NextPowerOfTwo(width);
    height = NextPowerOfTwo(height);
    depth = NextPowerOfTwo(depth);
  }
  // Each side is halved on its own until it fits, so the proportions can change: 4096x1024 with a
  // limit of 2048 becomes 2048x1024. A reported limit of 0 is taken as no limit.
  DWORD maxWidth = request.type == D3DRTYPE_VOLUMETEXTURE ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
  DWORD maxHeight = request.type == D3DRTYPE_VOLUMETEXTURE ? caps.MaxVolumeExtent : caps.MaxTextureHeight;
  while (maxWidth && width > maxWidth) width = std::max<uint32_t>(1, width / 2);
  while (maxHeight && height > maxHeight) height = std::max<uint32_t>(1, height / 2);
  while (request.type == D3DRTYPE_VOLUMETEXTURE && caps.MaxVolumeExtent && depth > caps.MaxVolumeExtent)
    depth = std::max<uint32_t>(1, depth / 2);
  if (d3d9::IsBlockFormat(format)) {  // block formats: top sizes of whole blocks or powers of two
    // Rounds up to whole 4x4 blocks but leaves small powers of two alone: 10 becomes 12, while 2
    // stays 2.
    if (width % 4 && NextPowerOfTwo(width) != width) width = (width + 3) & ~3u;
    if (height % 4 && NextPowerOfTwo(height) != height) height = (height + 3) & ~3u;
  }
  // Width and height were fitted to separate limits and may differ now. CreateCubeTexture takes
  // only one edge, and FillLevels must work with that same size.
  if (request.type == D3DRTYPE_CUBETEXTURE) height = width;

  // The length of the chain down to the smallest level, which caps any request: if it is 9, asking
  // for 12 gives 9.
  uint32_t full = d3d9::FullLevelCount(width, height, depth);
  uint32_t levels;
  if (request.levels == 0 || request.levels == D3DX_DEFAULT) levels = full;
  else if (request.levels == D3DX_FROM_FILE) levels = std::min(image.levels, full);
  else levels = std::min<uint32_t>(request.levels, full);
  if (!(caps.TextureCaps & mipCap)) levels = 1;

  // Default-pool textures other than dynamic ones cannot be locked: they are filled through a copy
  // in system memory.
  bool staged = request.pool == D3DPOOL_DEFAULT && !(request.usage & D3DUSAGE_DYNAMIC);
  // UpdateTexture requires a system-memory source and a default-pool target. The source drops the
  // requested usage, since flags such as render target are not valid outside the default pool.
  D3DPOOL fillPool = staged ? D3DPOOL_SYSTEMMEM : request.pool;
  DWORD fillUsage = staged ? 0 : request.usage;
  uint32_t faces = request.type == D3DRTYPE_CUBETEXTURE ? 6 : 1;

  IDirect3DBaseTexture9* fill = nullptr;
  // Stays null if creation fails; the check below returns before it is dereferenced.
  std::unique_ptr<LevelAccess> access;
  if (request.type == D3DRTYPE_TEXTURE) {
    IDirect3DTexture9* t = nullptr;
    hr = device->CreateTexture(width, height, levels, fillUsage, format, fillPool, &t, nullptr);
    fill = t;
    if (t) access = std::make_unique<PlainLevels>(t);
  } else if (request.type == D3DRTYPE_CUBETEXTURE) {
    IDirect3DCubeTexture9* t = nullptr;
    hr = device->CreateCubeTexture(width, levels, fillUsage, format, fillPool, &t, nullptr);
    fill = t;
    if (t) access = std::make_unique<CubeLevels>(t);
  } else {
    IDirect3DVolumeTexture9* t = nullptr;
    hr = device->CreateVolumeTexture(width, height, depth, levels, fillUsage, format, fillPool, &t, nullptr);
    fill = t;
    if (t) access = std::make_unique<VolumeLevels>(t);
  }
  // A call that reports success but yields no texture is turned into an error, so callers can rely
  // on a non-null texture with a success code.
  if (FAILED(hr) || !fill) return FAILED(hr) ? hr : E_OUTOFMEMORY;
  hr = FillLevels(*access, image, request, format, width, height, depth, levels, faces);
  if (FAILED(hr)) {
    fill->Release();
    return hr;
  }
  if (!staged) {
    *out = fill;
    return D3D_OK;
  }
  // The target repeats the size, levels and format of the filled texture, as UpdateTexture needs
  // them to match, and takes the requested usage.
  IDirect3DBaseTexture9* target = nullptr;
  if (request.type == D3DRTYPE_TEXTURE) {
    IDirect3DTexture9* t = nullptr;
    hr = device->CreateTexture(width, height, levels, request.usage, format, D3DPOOL_DEFAULT, &t, nullptr);
    target = t;
  } else if (request.type == D3DRTYPE_CUBETEXTURE) {
    IDirect3DCubeTexture9* t = nullptr;
    hr = device->CreateCubeTexture(width, levels, request.usage, format, D3DPOOL_DEFAULT, &t, nullptr);
    target = t;
  } else {
    IDirect3DVolumeTexture9* t = nullptr;
    hr = device->CreateVolumeTexture(width, height, depth, levels, request.usage, format, D3DPOOL_DEFAULT, &t, nullptr);
    target = t;
  }
  if (SUCCEEDED(hr) && target) hr = device->UpdateTexture(fill, target);
  // The source is no longer needed whether or not the copy succeeded, so it is released before the
  // result is examined.
  fill->Release();
  if (FAILED(hr) || !target) {
    if (target) target->Release();
    return FAILED(hr) ? hr : E_OUTOFMEMORY;
  }
  *out = target;
  return D3D_OK;
}

// Common route for both sources. out is cleared before the other checks, so each later failure
// leaves it null. info is filled as soon as decoding succeeds, so it can hold valid data even if
// the texture cannot be created.
HRESULT CreateFromMemory(IDirect3DDevice9* device, const void* data, size_t size, const Request& request,
                         D3DXIMAGE_INFO* info, IDirect3DBaseTexture9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
  ImageData image;
  HRESULT hr = DecodeImageFile(data, size, false, image);
  if (FAILED(hr)) return hr;
  if (info) *info = image.Info();
  return CreateFromImage(device, image, request, out);
}

HRESULT CreateFromFile(IDirect3DDevice9* device, const char* file, const Request& request, D3DXIMAGE_INFO* info,
                       IDirect3DBaseTexture9** out) {
  if (!out) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Holds the file's bytes until CreateFromMemory has returned, so they stay valid throughout
  // decoding and filling.
  std::vector<uint8_t> bytes;
  if (!device || !file) return D3DERR_INVALIDCALL;
  // A file that cannot be read within the limit of 256 MiB and an empty one give the same error.
  if (!ReadWholeFile(file, bytes, kMaxImageFileBytes) || bytes.empty()) return D3DERR_NOTAVAILABLE;
  return CreateFromMemory(device, bytes.data(), bytes.size(), request, info, out);
}

// The texture of a request, as the interface of its kind.
template <class T, class Make>
HRESULT Typed(T** out, Make make) {
  IDirect3DBaseTexture9* base = nullptr;
  HRESULT hr = make(&base);
  *out = static_cast<T*>(base);
  return hr;
}

}  // namespace

}  // namespace platform::d3dx9::detail

using namespace platform::d3dx9::detail;

// Reports the image's properties without needing a device. With a null info it still tells whether
// the data can be decoded.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT bytes, D3DXIMAGE_INFO* info) {
  ImageData image;
  HRESULT hr = DecodeImageFile(data, bytes, true, image);
  if (SUCCEEDED(hr) && info) *info = image.Info();
  return hr;
}

// Defaults mean sizes rounded up to powers of two, a full mip chain and the file's format. The
// managed pool can be locked, so no system-memory copy is made.
HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                          LPDIRECT3DTEXTURE9* texture) {
  return D3DXCreateTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                             nullptr, texture);
}

// The palette parameter has no name and is ignored, here and in the other extended functions.
HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                            PALETTEENTRY*, LPDIRECT3DTEXTURE9* texture) {
  // Checked here because Typed writes through this pointer even when creation fails.
  if (!texture) return D3DERR_INVALIDCALL;
  Request r{D3DRTYPE_TEXTURE, width, height, 1, levels, usage, format, pool, filter, mipFilter, colorKey};
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromMemory(device, data, bytes, r, info, base); });
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                              LPDIRECT3DCUBETEXTURE9* texture) {
  return D3DXCreateCubeTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                                 D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                 texture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT size,
                                                UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY*, LPDIRECT3DCUBETEXTURE9* texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  // One edge length serves as both width and height, and depth is fixed at 1.
  Request r{D3DRTYPE_CUBETEXTURE, size, size, 1, levels, usage, format, pool, filter, mipFilter, colorKey};
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromMemory(device, data, bytes, r, info, base); });
}

HRESULT D3DXCreateVolumeTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes,
                                                LPDIRECT3DVOLUMETEXTURE9* texture) {
  return D3DXCreateVolumeTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT bytes, UINT width,
                                                  UINT height, UINT depth, UINT levels, DWORD usage,
                                                  D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                  D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                                  LPDIRECT3DVOLUMETEXTURE9* texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  // The one request kind whose depth comes from the caller; CreateFromImage resolves its markers
  // as it does for width and height.
  Request r{D3DRTYPE_VOLUMETEXTURE, width, height, depth, levels, usage, format, pool, filter, mipFilter, colorKey};
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromMemory(device, data, bytes, r, info, base); });
}

HRESULT D3DXCreateTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height, UINT levels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                     LPDIRECT3DTEXTURE9* texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  Request r{D3DRTYPE_TEXTURE, width, height, 1, levels, usage, format, pool, filter, mipFilter, colorKey};
  // Differs from the in-memory version only in where the bytes come from. The lambda captures by
  // reference, which works because Typed calls it before returning.
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromFile(device, file, r, info, base); });
}

HRESULT D3DXCreateCubeTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT size, UINT levels, DWORD usage,
                                         D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                         D3DCOLOR colorKey, D3DXIMAGE_INFO* info, PALETTEENTRY*,
                                         LPDIRECT3DCUBETEXTURE9* texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  // As in memory, a file without cube faces is refused with D3DXERR_INVALIDDATA.
  Request r{D3DRTYPE_CUBETEXTURE, size, size, 1, levels, usage, format, pool, filter, mipFilter, colorKey};
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromFile(device, file, r, info, base); });
}

HRESULT D3DXCreateVolumeTextureFromFileExA(LPDIRECT3DDEVICE9 device, LPCSTR file, UINT width, UINT height,
                                           UINT depth, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* info,
                                           PALETTEENTRY*, LPDIRECT3DVOLUMETEXTURE9* texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  Request r{D3DRTYPE_VOLUMETEXTURE, width, height, depth, levels, usage, format, pool, filter, mipFilter, colorKey};
  return Typed(texture, [&](IDirect3DBaseTexture9** base) { return CreateFromFile(device, file, r, info, base); });
}
