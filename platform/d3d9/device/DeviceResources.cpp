// IDirect3DDevice9 resource creation: textures, buffers and surfaces, checked against the caps.
#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Subtracting 1 flips the lowest set bit and the bits below it, so the AND is zero only when one
// bit was set: 64 & 63 is 0, while 96 & 95 leaves 64. Zero would pass the bit test as well and is
// excluded first.
bool IsPowerOfTwo(UINT v) { return v != 0 && (v & (v - 1)) == 0; }

// Gives the pool's name for error texts. A value outside the four pools gives "?", so the result
// can be formatted without a null check.
const char* PoolName(D3DPOOL pool) {
  switch (pool) {
    case D3DPOOL_DEFAULT: return "D3DPOOL_DEFAULT";
    case D3DPOOL_MANAGED: return "D3DPOOL_MANAGED";
    case D3DPOOL_SYSTEMMEM: return "D3DPOOL_SYSTEMMEM";
    case D3DPOOL_SCRATCH: return "D3DPOOL_SCRATCH";
  }
  return "?";
}

// Releases a half-built top-level object (its construction took a reference on the device).
template <class T>
void Discard(T* object) {
  // The object's own release path hands the device reference back, which a plain delete at the
  // call site would leave to chance.
  object->ReleaseObject();
}

}  // namespace

// Validates the arguments of the three texture kinds and settles the open ones. Both levels and
// usage are references and may be rewritten: levels of 0 becomes a real count, and
// D3DUSAGE_AUTOGENMIPMAP may be dropped. Callers must therefore build the texture from the values
// as they stand after the call. Flat and cube textures pass a depth of 1.
HRESULT Device::CheckTextureArgs(ObjectKind kind, UINT width, UINT height, UINT depth, UINT& levels, DWORD& usage,
                                 D3DFORMAT format, D3DPOOL pool, HANDLE* sharedHandle, const void* out) {
  const char* name = kind == ObjectKind::Texture       ? "CreateTexture"
                     : kind == ObjectKind::CubeTexture ? "CreateCubeTexture"
                                                       : "CreateVolumeTexture";
  if (!out) return Invalid(FormatText("%s without output", name));
  if (sharedHandle) return Invalid(FormatText("%s: shared handles need Direct3D 9Ex", name));
  if (width == 0 || height == 0 || depth == 0)
    return Invalid(FormatText("%s: size %ux%ux%u", name, width, height, depth));
  // The pools are numbered consecutively with D3DPOOL_SCRATCH last, so one comparison catches
  // values beyond the enumeration.
  if (pool > D3DPOOL_SCRATCH) return Invalid(FormatText("%s: pool %u", name, pool));
  bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
  bool depthStencil = (usage & D3DUSAGE_DEPTHSTENCIL) != 0;
  bool dynamic = (usage & D3DUSAGE_DYNAMIC) != 0;
  // Asking for either use in another pool is an error here, not something silently moved to the
  // default pool.
  if ((renderTarget || depthStencil) && pool != D3DPOOL_DEFAULT)
    return Invalid(FormatText("%s: render targets and depth textures live in D3DPOOL_DEFAULT, not %s", name,
                              PoolName(pool)));
  if (renderTarget && depthStencil) return Invalid(FormatText("%s: both render target and depth/stencil", name));
  if (dynamic && pool == D3DPOOL_MANAGED) return Invalid(FormatText("%s: dynamic textures cannot be managed", name));
  // Unlike the size and format limits below, this cap is applied in every pool, scratch included.
  if (dynamic && !(caps_.Caps2 & D3DCAPS2_DYNAMICTEXTURES))
    return Invalid(FormatText("%s: a dynamic texture on a device without D3DCAPS2_DYNAMICTEXTURES", name));
  if (!DescribeFormat(format).known) return Invalid(FormatText("%s: format %u", name, format));
  const bool autoMips = (usage & D3DUSAGE_AUTOGENMIPMAP) != 0;
  if (autoMips && kind == ObjectKind::VolumeTexture) return Invalid(FormatText("%s: D3DUSAGE_AUTOGENMIPMAP", name));
  if (autoMips && (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH))
    return Invalid(FormatText("%s: D3DUSAGE_AUTOGENMIPMAP in %s", name, PoolName(pool)));
  // With automatic mipmaps the application sees only the top level, so a request for more levels
  // contradicts the flag. 0 is accepted and becomes 1 further down.
  if (autoMips && levels > 1)
    return Invalid(FormatText("%s: D3DUSAGE_AUTOGENMIPMAP with %u levels (0 or 1)", name, levels));
  D3DRESOURCETYPE type = kind == ObjectKind::Texture       ? D3DRTYPE_TEXTURE
                         : kind == ObjectKind::CubeTexture ? D3DRTYPE_CUBETEXTURE
                                                           : D3DRTYPE_VOLUMETEXTURE;
  DWORD textureCaps = caps_.TextureCaps;
  // Scratch textures are never bound to the device, so its format, size and power-of-two limits do
  // not apply to them. The block and level checks after this branch still do.
  if (pool != D3DPOOL_SCRATCH) {
    // Only these usage bits decide whether the format is acceptable. Automatic mipmaps are asked
    // about separately, because lacking them drops the flag and does not fail the call.
    DWORD checked = usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC);
    // The comparison is with D3D_OK itself, so a success code other than D3D_OK also counts as
    // unsupported.
    if (d3d_->FormatSupport(adapter_, type_, checked, type, format) != D3D_OK)
      return Invalid(FormatText("%s: format %u is not supported for this use", name, format));
    // A format the device cannot make levels of for itself gives a texture of one level.
    if (autoMips && d3d_->FormatSupport(adapter_, type_, checked | D3DUSAGE_AUTOGENMIPMAP, type, format) != D3D_OK)
      usage &= ~DWORD(D3DUSAGE_AUTOGENMIPMAP);
    if (kind == ObjectKind::Texture) {
      if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight)
        return Invalid(FormatText("%s: %ux%u is larger than the device's %ux%u", name, width, height,
                                  caps_.MaxTextureWidth, caps_.MaxTextureHeight));
      bool pow2 = IsPowerOfTwo(width) && IsPowerOfTwo(height);
      // On a device with the power-of-two cap, the conditional cap still lets other sizes through
      // under two conditions. A 100x64 uncompressed texture passes with levels == 1. At this point
      // levels is still the caller's number, so 0 does not count as one level and is refused.
      if ((textureCaps & D3DPTEXTURECAPS_POW2) && !pow2) {
        bool conditional = (textureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && levels == 1 && !IsBlockFormat(format);
        if (!conditional)
          return Invalid(FormatText("%s: %ux%u is not a power of two%s", name, width, height,
                                    (textureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL)
                                        ? " (allowed only with one level and no block compression)"
                                        : ""));
      }
    } else if (kind == ObjectKind::CubeTexture) {
      // Cube faces are square and the caller passes the edge as both width and height, so testing
      // the width covers both.
      if (width > caps_.MaxTextureWidth)
        return Invalid(FormatText("%s: edge %u is larger than the device's %u", name, width, caps_.MaxTextureWidth));
      if ((textureCaps & D3DPTEXTURECAPS_CUBEMAP_POW2) && !IsPowerOfTwo(width))
        return Invalid(FormatText("%s: edge %u is not a power of two", name, width));
    } else {
      // Volumes have a single limit that holds for each of the three dimensions.
      UINT extent = caps_.MaxVolumeExtent;
      if (width > extent || height > extent || depth > extent)
        return Invalid(FormatText("%s: %ux%ux%u is larger than the device's %u", name, width, height, depth, extent));
      if ((textureCaps & D3DPTEXTURECAPS_VOLUMEMAP_POW2) &&
          !(IsPowerOfTwo(width) && IsPowerOfTwo(height) && IsPowerOfTwo(depth)))
        return Invalid(FormatText("%s: %ux%ux%u is not a power of two", name, width, height, depth));
    }
  }
  // Applies in every pool. A side must be a multiple of 4 or a power of two: 12 passes, 10 is
  // refused, and 1 and 2 pass although they are smaller than a block.
  if (IsBlockFormat(format)) {
    if ((width % 4 != 0 && !IsPowerOfTwo(width)) || (height % 4 != 0 && !IsPowerOfTwo(height)))
      return Invalid(FormatText("%s: block-compressed %ux%u is not made of whole 4x4 blocks", name, width, height));
  }
  DWORD mipCap = kind == ObjectKind::Texture       ? D3DPTEXTURECAPS_MIPMAP
                 : kind == ObjectKind::CubeTexture ? D3DPTEXTURECAPS_MIPCUBEMAP
                                                   : D3DPTEXTURECAPS_MIPVOLUMEMAP;
  // Each texture kind has its own mipmap cap. Scratch textures count as able to have mipmaps
  // whatever the device reports.
  bool mipmaps = pool == D3DPOOL_SCRATCH || (textureCaps & mipCap) != 0;
  UINT full = FullLevelCount(width, height, depth);
  // Zero asks for the whole chain. It becomes 1 when the device has no mipmaps of this kind, or
  // when automatic mipmaps are on, so the two checks below never fail a caller who passed 0.
  if (levels == 0) levels = mipmaps && !autoMips ? full : 1;
  if (levels > full) return Invalid(FormatText("%s: %u levels for %ux%ux%u", name, levels, width, height, depth));
  // Only an explicit request for several levels can get here.
  if (levels > 1 && !mipmaps)
    return Invalid(FormatText("%s: %u levels on a device without mipmaps of this kind", name, levels));
  return D3D_OK;
}

// Goes through the sequence the other Create methods share: validate, test the fail point,
// construct, get storage, register, then hand out the pointer. The output is written with the
// texture only after every step that can fail.
HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** texture, HANDLE* sharedHandle) {
  // Each Create method here makes its Call before any check, so refused calls go through it too.
  Call call(*this, Method::CreateTexture, width, height, levels, usage, format, pool);
  // levels and usage may come back changed, and the constructor below needs the changed values.
  // The output pointer is checked in here as well, which is why it is cleared only afterwards;
  // when the check fails, the caller's variable keeps its old value.
  HRESULT hr = CheckTextureArgs(ObjectKind::Texture, width, height, 1, levels, usage, format, pool, sharedHandle,
                                texture);
  if (FAILED(hr)) return hr;
  *texture = nullptr;
  // Tested after validation, so a bad call reports its own error and not the out-of-memory one.
  if (ShouldFail(FailPoint::CreateTexture)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* t = new Texture(this, width, height, levels, usage, format, pool);
  // Construction alone does not give a usable texture. Build reports failure through its result,
  // and the half-built object must then go through Discard so that the device gets its reference
  // back.
  if (!t->Build(width, height)) {
    Discard(t);
    return E_OUTOFMEMORY;
  }
  // Registered only once Build has succeeded, so a discarded texture is never registered.
  t->Register();
  *texture = t;
  return D3D_OK;
}

// Works as CreateTexture does, with one edge standing for both width and height in the shared
// check.
HRESULT Device::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) {
  Call call(*this, Method::CreateCubeTexture, edge, levels, usage, format, pool);
  HRESULT hr =
      CheckTextureArgs(ObjectKind::CubeTexture, edge, edge, 1, levels, usage, format, pool, sharedHandle, texture);
  if (FAILED(hr)) return hr;
  *texture = nullptr;
  if (ShouldFail(FailPoint::CreateCubeTexture)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* t = new CubeTexture(this, edge, levels, usage, format, pool);
  // Only the edge is needed, since the faces are square.
  if (!t->Build(edge)) {
    Discard(t);
    return E_OUTOFMEMORY;
  }
  t->Register();
  *texture = t;
  return D3D_OK;
}

// Rules out two usages that volumes cannot have, then follows the same steps as the other
// textures.
HRESULT Device::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                    D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                                    HANDLE* sharedHandle) {
  Call call(*this, Method::CreateVolumeTexture, width, height, depth, levels, usage, format, pool);
  // Done ahead of the shared check, which would accept these flags in the default pool if the
  // format supports them. It also means this error wins over a missing output pointer.
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
    return Invalid("CreateVolumeTexture: volume textures cannot be render targets or depth buffers");
  HRESULT hr = CheckTextureArgs(ObjectKind::VolumeTexture, width, height, depth, levels, usage, format, pool,
                                sharedHandle, texture);
  if (FAILED(hr)) return hr;
  *texture = nullptr;
  if (ShouldFail(FailPoint::CreateVolumeTexture)) return D3DERR_OUTOFVIDEOMEMORY;
  // The constructor takes no size; the three dimensions reach the object through Build.
  auto* t = new VolumeTexture(this, levels, usage, format, pool);
  if (!t->Build(width, height, depth)) {
    Discard(t);
    return E_OUTOFMEMORY;
  }
  t->Register();
  *texture = t;
  return D3D_OK;
}

// Has its own checks, since buffers share few rules with textures. The output is cleared as soon
// as it is known to exist, so every later failure leaves the caller with null.
HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** buffer, HANDLE* sharedHandle) {
  Call call(*this, Method::CreateVertexBuffer, length, usage, fvf, pool);
  if (!buffer) return Invalid("CreateVertexBuffer without output");
  *buffer = nullptr;
  if (sharedHandle) return Invalid("CreateVertexBuffer: shared handles need Direct3D 9Ex");
  if (length == 0) return Invalid("CreateVertexBuffer of 0 bytes");
  // An fvf of 0 means the buffer is not tied to a vertex format and skips this test. Otherwise at
  // least one vertex must fit: D3DFVF_XYZ is three floats, or 12 bytes, so a length of 8 is
  // refused.
  if (fvf && length < FvfStride(fvf))
    return Invalid(FormatText("CreateVertexBuffer: %u bytes cannot hold one vertex of FVF 0x%x", length, fvf));
  // Buffers cannot live in the scratch pool, so the valid range ends one pool earlier than for
  // textures.
  if (pool > D3DPOOL_SCRATCH || pool == D3DPOOL_SCRATCH) return Invalid(FormatText("CreateVertexBuffer: pool %u", pool));
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
    return Invalid("CreateVertexBuffer: dynamic buffers cannot be managed");
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
    return Invalid(FormatText("CreateVertexBuffer: usage 0x%x", usage));
  if (ShouldFail(FailPoint::CreateVertexBuffer)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* b = new VertexBuffer(this, length, usage, fvf, pool);
  // The storage comes from Allocate, not from the constructor, so its failure is handled here by
  // discarding the object.
  if (!b->Allocate()) {
    Discard(b);
    return E_OUTOFMEMORY;
  }
  b->Register();
  *buffer = b;
  return D3D_OK;
}

// Follows CreateVertexBuffer, with checks on the index format in place of those on the vertex
// format.
HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) {
  Call call(*this, Method::CreateIndexBuffer, length, usage, format, pool);
  if (!buffer) return Invalid("CreateIndexBuffer without output");
  *buffer = nullptr;
  if (sharedHandle) return Invalid("CreateIndexBuffer: shared handles need Direct3D 9Ex");
  if (length == 0) return Invalid("CreateIndexBuffer of 0 bytes");
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
    return Invalid(FormatText("CreateIndexBuffer: format %u", format));
  // A MaxVertexIndex of 0xFFFF or less means that no index above 65535 can be used, and such a
  // device is taken to have no 32-bit indices.
  if (format == D3DFMT_INDEX32 && caps_.MaxVertexIndex <= 0xFFFF)
    return Invalid("CreateIndexBuffer: 32-bit indices on a device with 16-bit vertex indices");
  if (pool >= D3DPOOL_SCRATCH) return Invalid(FormatText("CreateIndexBuffer: pool %u", pool));
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED)
    return Invalid("CreateIndexBuffer: dynamic buffers cannot be managed");
  if (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
    return Invalid(FormatText("CreateIndexBuffer: usage 0x%x", usage));
  if (ShouldFail(FailPoint::CreateIndexBuffer)) return D3DERR_OUTOFVIDEOMEMORY;
  auto* b = new IndexBuffer(this, length, usage, format, pool);
  if (!b->Allocate()) {
    Discard(b);
    return E_OUTOFMEMORY;
  }
  b->Register();
  *buffer = b;
  return D3D_OK;
}

// Creates a standalone depth surface. There is no pool argument: the surface always goes into
// D3DPOOL_DEFAULT.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                          HANDLE* sharedHandle) {
  Call call(*this, Method::CreateDepthStencilSurface, width, height, format, multiSample, quality);
  if (!surface) return Invalid("CreateDepthStencilSurface without output");
  *surface = nullptr;
  if (sharedHandle) return Invalid("CreateDepthStencilSurface: shared handles need Direct3D 9Ex");
  if (width == 0 || height == 0) return Invalid(FormatText("CreateDepthStencilSurface: size %ux%u", width, height));
  // The format is tested as a plain surface with depth usage, so colour formats are refused here
  // along with depth formats the device lacks.
  if (d3d_->FormatSupport(adapter_, type_, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format) != D3D_OK)
    return Invalid(FormatText("CreateDepthStencilSurface: format %u is not a depth format of the device", format));
  if (multiSample != D3DMULTISAMPLE_NONE) {
    // Receives the number of quality levels. Starting from 0 means that a count that is never
    // written refuses every quality.
    DWORD levels = 0;
    // The order matters: the type's range is checked before the device is asked, and levels is
    // read only after that call succeeded. Valid qualities run from 0 to levels - 1, so with 2
    // levels quality 1 passes and 2 is refused.
    if (multiSample > D3DMULTISAMPLE_16_SAMPLES ||
        FAILED(d3d_->CheckDeviceMultiSampleType(adapter_, type_, format, presentation_.Windowed, multiSample,
                                                &levels)) ||
        quality >= levels)
      return Invalid(FormatText("CreateDepthStencilSurface: multisample type %u quality %u", multiSample, quality));
  } else if (quality != 0) {
    return Invalid("CreateDepthStencilSurface: quality without a multisample type");
  }
  if (ShouldFail(FailPoint::CreateDepthStencilSurface)) return D3DERR_OUTOFVIDEOMEMORY;
  D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality, width,
                       height};
  // Whether a depth surface can be locked depends on its format, so the flag comes from the format
  // description.
  auto* s = new Surface(this, nullptr, Surface::Role::DepthStencil, desc, DescribeFormat(format).lockable);
  if (!s->Allocate()) {
    Discard(s);
    return E_OUTOFMEMORY;
  }
  s->Register();
  *surface = s;
  return D3D_OK;
}

// Creates a standalone surface with no usage flags. Managed is the one existing pool it refuses;
// scratch is allowed.
HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** surface, HANDLE* sharedHandle) {
  Call call(*this, Method::CreateOffscreenPlainSurface, width, height, format, pool);
  if (!surface) return Invalid("CreateOffscreenPlainSurface without output");
  *surface = nullptr;
  if (sharedHandle) return Invalid("CreateOffscreenPlainSurface: shared handles need Direct3D 9Ex");
  if (width == 0 || height == 0) return Invalid(FormatText("CreateOffscreenPlainSurface: size %ux%u", width, height));
  if (pool == D3DPOOL_MANAGED || pool > D3DPOOL_SCRATCH)
    return Invalid(FormatText("CreateOffscreenPlainSurface: pool %u", pool));
  // The format has to be known and must not be a depth format. The device is not asked whether it
  // supports it.
  FormatInfo info = DescribeFormat(format);
  if (!info.known || info.depth) return Invalid(FormatText("CreateOffscreenPlainSurface: format %u", format));
  if (ShouldFail(FailPoint::CreateOffscreenPlainSurface)) return D3DERR_OUTOFVIDEOMEMORY;
  D3DSURFACE_DESC desc{format, D3DRTYPE_SURFACE, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
  // The last argument is the lockable flag, which depends on the format for depth surfaces but is
  // set for every plain one.
  auto* s = new Surface(this, nullptr, Surface::Role::OffscreenPlain, desc, true);
  if (!s->Allocate()) {
    Discard(s);
    return E_OUTOFMEMORY;
  }
  s->Register();
  *surface = s;
  return D3D_OK;
}

}  // namespace platform::d3d9::detail
