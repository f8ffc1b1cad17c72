// IDirect3DDevice9 targets and copies: render targets, depth/stencil surface, scenes, Clear,
// StretchRect, UpdateTexture, GetRenderTargetData. Clears and copies act on surface memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/device/D3D9Internal.h"

namespace platform::d3d9::detail {

namespace {

// Right and bottom are exclusive throughout these copies, so a 640x480 surface gives {0, 0, 640,
// 480}.
RECT WholeRect(const D3DSURFACE_DESC& d) { return RECT{0, 0, LONG(d.Width), LONG(d.Height)}; }

// Empty and inverted rectangles fail as well as those that stick out. A right edge equal to the
// width passes because it is exclusive.
bool RectInside(const RECT& r, const D3DSURFACE_DESC& d) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(d.Width) &&
         r.bottom <= LONG(d.Height);
}

// Left and top must start a 4x4 block. Right and bottom may also stop at the surface's own edge,
// where the last block is only partly used: on a surface 10 wide, right = 8 or 10 passes and right
// = 9 fails.
bool BlockAligned(const RECT& r, const D3DSURFACE_DESC& d) {
  auto edge = [](LONG v, UINT size) { return v % 4 == 0 || v == LONG(size); };
  return r.left % 4 == 0 && r.top % 4 == 0 && edge(r.right, d.Width) && edge(r.bottom, d.Height);
}

// Copies a level between surfaces of one format and size, row by row.
void CopyLevel(Surface& to, Surface& from) {
  const SurfaceLayout& t = to.Layout();
  const SurfaceLayout& f = from.Layout();
  // The two surfaces may have different pitches. Taking the smaller one keeps each copy inside a
  // row of both, while the offsets below still step by each surface's own pitch.
  size_t rowBytes = std::min(t.pitch, f.pitch);
  for (uint32_t row = 0; row < std::min(t.rows, f.rows); ++row)
    std::memcpy(to.Bits() + size_t(row) * t.pitch, from.Bits() + size_t(row) * f.pitch, rowBytes);
}

}  // namespace

// Writes one texel value over a rectangle: rows are copied from a block of repeated texels (a
// memset when the texel's bytes are all one value); a rectangle of whole rows is one run.
void FillTexels(uint8_t* bits, uint32_t pitch, const RECT& r, const uint8_t* texel, uint32_t texelBytes) {
  // The rectangle must be non-empty and inside the surface: the differences are turned into
  // unsigned sizes, so an inverted one would become a huge length. ClearTarget clips before it
  // calls.
  size_t rowBytes = size_t(r.right - r.left) * texelBytes;
  size_t rows = size_t(r.bottom - r.top);
  uint8_t* first = bits + size_t(r.top) * pitch + size_t(r.left) * texelBytes;
  // When a row fills the whole pitch there is no padding to preserve, so the rows merge. For
  // example, 256 texels of 4 bytes on a pitch of 1024 over 100 rows become one run of 102400
  // bytes.
  if (rowBytes == pitch) rowBytes *= rows, rows = 1;
  bool oneByte = true;
  for (uint32_t i = 1; i < texelBytes; ++i) oneByte = oneByte && texel[i] == texel[0];
  if (oneByte) {
    for (size_t y = 0; y < rows; ++y) std::memset(first + y * pitch, texel[0], rowBytes);
    return;
  }
  uint8_t block[4096];
  // Rounded down to whole texels so that each repeat of the block starts on a texel boundary. With
  // 12-byte texels that is 341 * 12 = 4092 of the 4096 bytes; a full 4096 would shift the pattern
  // from the second repeat on.
  const size_t blockBytes = sizeof block / texelBytes * texelBytes;
  for (size_t at = 0; at < blockBytes; at += texelBytes) std::memcpy(block + at, texel, texelBytes);
  for (size_t y = 0; y < rows; ++y) {
    uint8_t* row = first + y * pitch;
    // The last piece is cut to what is left of the row: 400 texels of 12 bytes are 4800 bytes,
    // written as 4092 and then 708. Both are multiples of the texel size, so no texel is split.
    for (size_t done = 0; done < rowBytes; done += blockBytes)
      std::memcpy(row + done, block, std::min(blockBytes, rowBytes - done));
  }
}

// ---- targets and scenes

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) {
  Call call(*this, Method::SetRenderTarget, index, renderTarget);
  // Two limits apply: the count the caps report, and the size of the slot array that the loop
  // below walks.
  if (index >= caps_.NumSimultaneousRTs || index >= static_cast<DWORD>(kMaxRenderTargets))
    return Invalid(FormatText("SetRenderTarget: index %u past the %u render targets", index, caps_.NumSimultaneousRTs));
  Surface* s = nullptr;
  if (renderTarget) {
    s = SurfaceOf(renderTarget);
    if (!s) return Invalid("SetRenderTarget: not a surface of this device");
    if (!s->IsRenderTarget()) return Invalid("SetRenderTarget: " + s->Describe() + " is not a render target");
    // One surface may fill only one slot. The slot being set is left out of the comparison, so
    // binding a surface again where it already is succeeds.
    for (int i = 0; i < kMaxRenderTargets; ++i) {
      if (i != static_cast<int>(index) && state_.renderTargets[i] == s)
        return Invalid(FormatText("SetRenderTarget: the surface is render target %d already", i));
    }
  } else if (index == 0) {
    // Slot 0 has to hold a surface, while a null for a higher slot simply empties it.
    return Invalid("SetRenderTarget: render target 0 cannot be null");
  }
  // State changes only after every check has passed, so a refused call leaves the old binding and
  // viewport in place.
  state_.renderTargets[index] = s;
  if (TraceOn())
    TraceLine(FormatText("frame %llu target %u #%u", static_cast<unsigned long long>(presentCount_ + 1), index, s ? s->Id() : 0));
  // Binding target 0 resets the viewport to the whole surface and the depth range to 0..1, even
  // when the same surface is bound again. A smaller viewport must therefore be set after this
  // call, and Clear is limited by whichever is current. Other slots leave the viewport alone.
  if (index == 0) state_.viewport = {0, 0, s->Desc().Width, s->Desc().Height, 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) {
  Call call(*this, Method::GetRenderTarget, index);
  if (!renderTarget || index >= caps_.NumSimultaneousRTs || index >= static_cast<DWORD>(kMaxRenderTargets))
    return Invalid(FormatText("GetRenderTarget(%u): past the render targets or no output", index));
  *renderTarget = nullptr;
  Surface* s = state_.renderTargets[index];
  // An empty slot is an ordinary answer and not a misuse, so it returns D3DERR_NOTFOUND without
  // going through Invalid. The output is already null by then.
  if (!s) return D3DERR_NOTFOUND;
  // The reference taken here belongs to the caller, who has to release it.
  s->AddRefObject();
  *renderTarget = s;
  return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* depthStencil) {
  Call call(*this, Method::SetDepthStencilSurface, depthStencil);
  // Null is accepted and unbinds the depth buffer. Clear then refuses the depth and stencil flags
  // until another one is set.
  Surface* s = nullptr;
  if (depthStencil) {
    s = SurfaceOf(depthStencil);
    if (!s) return Invalid("SetDepthStencilSurface: not a surface of this device");
    if (!s->IsDepthStencil()) return Invalid("SetDepthStencilSurface: " + s->Describe() + " is not a depth buffer");
  }
  state_.depthStencil = s;
  if (TraceOn())
    TraceLine(FormatText("frame %llu depth #%u", static_cast<unsigned long long>(presentCount_ + 1), s ? s->Id() : 0));
  return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** depthStencil) {
  Call call(*this, Method::GetDepthStencilSurface);
  if (!depthStencil) return Invalid("GetDepthStencilSurface without output");
  *depthStencil = nullptr;
  // As with an empty render-target slot, the caller gets D3DERR_NOTFOUND and a null output.
  // Otherwise it receives a reference of its own.
  if (!state_.depthStencil) return D3DERR_NOTFOUND;
  state_.depthStencil->AddRefObject();
  *depthStencil = state_.depthStencil;
  return D3D_OK;
}

HRESULT Device::BeginScene() {
  Call call(*this, Method::BeginScene);
  // Scenes do not nest: one flag records the open scene, and a second BeginScene fails without
  // closing the first. StretchRect reads the same flag to refuse depth copies inside a scene.
  if (state_.inScene) return Invalid("BeginScene inside a scene");
  state_.inScene = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  Call call(*this, Method::EndScene);
  if (!state_.inScene) return Invalid("EndScene without BeginScene");
  state_.inScene = false;
  return D3D_OK;
}

// ---- Clear

void Device::ClearTarget(Surface& target, const RECT& area, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  const D3DSURFACE_DESC& d = target.Desc();
  // The area was clipped to the viewport, but a further render target or the depth buffer can be
  // smaller than that. An area 1024 wide on a surface 512 wide is cut to 512, and an area wholly
  // outside leaves nothing to do.
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, LONG(d.Width)),
         std::min<LONG>(area.bottom, LONG(d.Height))};
  if (r.left >= r.right || r.top >= r.bottom) return;
  FormatInfo info = DescribeFormat(d.Format);
  if (info.blockBytes) return;
  const uint32_t texelBytes = info.bits / 8;
  // The value and mask arrays below hold 16 bytes, so a larger texel must not get past this point.
  if (texelBytes == 0 || texelBytes > 16) return;
  const SurfaceLayout& layout = target.Layout();
  const bool whole = r.left == 0 && r.top == 0 && r.right == LONG(d.Width) && r.bottom == LONG(d.Height);
  // The packed value once, and the bits of each texel it leaves (depth or stencil alone).
  uint8_t value[16] = {}, keep[16] = {};
  if (target.IsDepthStencil()) {
    bool depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    bool stencilToo = (flags & D3DCLEAR_STENCIL) != 0;
    // The mask starts as all ones, and writing zero depth or stencil into it clears just the bits
    // being replaced. For a depth-only clear of D24S8, ones remain on the stencil bits, so stencil
    // survives. A colour clear leaves the mask at zero and replaces the whole texel.
    std::memset(keep, 0xFF, sizeof keep);
    WriteDepthStencil(d.Format, value, depth, z, stencilToo, stencil);
    WriteDepthStencil(d.Format, keep, depth, 0.0f, stencilToo, 0);
  } else {
    if (!(flags & D3DCLEAR_TARGET) || !CanConvertTexels(d.Format)) return;
    float rgba[4];
    ColorToFloats(color, rgba);
    EncodeTexel(d.Format, rgba, value);
  }
  // A whole-surface clear hands the value and mask to the surface and never asks for its memory
  // here.
  if (whole) {
    target.FillWhole(value, keep, texelBytes);
    return;
  }
  // A part cleared to the value every texel holds already changes nothing (an owed fill stays owed).
  uint8_t uniform[16];
  if (target.UniformTexel(uniform)) {
    bool same = true;
    // Applies the clear to the uniform texel and looks for a changed byte. A byte of 0x05 that is
    // fully kept (mask 0xFF, value 0) comes out as 0x05 and counts as unchanged.
    for (uint32_t i = 0; i < texelBytes; ++i) same = same && uint8_t((uniform[i] & keep[i]) | value[i]) == uniform[i];
    if (same) return;
  }
  bool masked = false;
  for (uint32_t i = 0; i < texelBytes; ++i) masked = masked || keep[i] != 0;
  // The memory is requested only after the early returns, so a clear that changes nothing does not
  // touch it.
  uint8_t* bits = target.Bits();
  // With no bits to keep, the old texels need not be read and the rows can be filled in bulk.
  if (!masked) {
    FillTexels(bits, layout.pitch, r, value, texelBytes);
    return;
  }
  for (LONG y = r.top; y < r.bottom; ++y) {
    uint8_t* t = bits + size_t(y) * layout.pitch + size_t(r.left) * texelBytes;
    // Kept bits come from the old byte and the others from the value. With the mask 0xF0 and the
    // value 0x05, an old 0xAB becomes 0xA5.
    for (LONG x = r.left; x < r.right; ++x, t += texelBytes)
      for (uint32_t i = 0; i < texelBytes; ++i) t[i] = uint8_t((t[i] & keep[i]) | value[i]);
  }
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  Call call(*this, Method::Clear, count, flags, color, z, stencil);
  // While the device is not operational a clear reports success and does nothing, and its
  // arguments are not checked either.
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  // These checks are skipped in NullMode(), so the code below cannot rely on them. That is why it
  // tests again for a null rectangle array and a missing depth surface.
  if (!NullMode()) {
    // Count and array must agree: either zero with null, meaning the whole viewport, or a positive
    // count with an array.
    if ((count > 0) != (rects != nullptr)) return Invalid(FormatText("Clear: %u rectangles and a %s array", count,
                                                                     rects ? "non-null" : "null"));
    if (flags == 0 || (flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
      return Invalid(FormatText("Clear: flags 0x%x", flags));
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depthStencil)
      return Invalid("Clear of depth or stencil without a depth/stencil surface");
    if ((flags & D3DCLEAR_STENCIL) && DescribeFormat(state_.depthStencil->Desc().Format).stencilBits == 0)
      return Invalid("Clear of stencil on a depth/stencil surface without stencil bits");
    // Written as a negated range test so that a NaN depth, for which both comparisons are false,
    // is refused too.
    if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) return Invalid("Clear: depth outside [0, 1]");
  }
  if (TraceOn())
    TraceLine(FormatText("frame %llu clear %u flags %x colour %08x z %g rt #%u", static_cast<unsigned long long>(presentCount_ + 1),
                         count, unsigned(flags), unsigned(color), double(z),
                         state_.renderTargets[0] ? state_.renderTargets[0]->Id() : 0));
  const D3DVIEWPORT9& v = state_.viewport;
  // Clears never reach outside the viewport. It becomes a rectangle with exclusive edges: X = 10
  // and Width = 100 give left 10 and right 110.
  RECT viewport{LONG(v.X), LONG(v.Y), LONG(uint64_t{v.X} + v.Width), LONG(uint64_t{v.Y} + v.Height)};
  std::vector<RECT>& areas = clearAreas_;  // kept: a clear allocates nothing once it has grown
  areas.clear();
  if (count == 0 || !rects) {
    areas.push_back(viewport);
  } else {
    for (DWORD i = 0; i < count; ++i) {
      RECT r{std::max<LONG>(rects[i].x1, viewport.left), std::max<LONG>(rects[i].y1, viewport.top),
             std::min<LONG>(rects[i].x2, viewport.right), std::min<LONG>(rects[i].y2, viewport.bottom)};
      // Each rectangle is cut to the viewport, so 600..700 in a viewport 640 wide becomes
      // 600..640. Those left empty are dropped. If all are dropped the list is empty and nothing
      // is cleared, which differs from a count of zero.
      if (r.left < r.right && r.top < r.bottom) areas.push_back(r);
    }
  }
  // A backend takes over the whole clear, and the surface memory is then not written here. The
  // loop below serves devices without a backend, and NullMode().
  if (backend_ && !NullMode()) {
    backend_->Clear(areas, flags, color, z, stencil);
    return D3D_OK;
  }
  for (const RECT& area : areas) {
    if (flags & D3DCLEAR_TARGET) {
      // Every bound target gets the same colour. ClearTarget clips the area to each one
      // separately, as their sizes may differ.
      for (Surface* target : state_.renderTargets)
        if (target) ClearTarget(*target, area, D3DCLEAR_TARGET, color, z, stencil);
    }
    // Depth and stencil share a texel, so both flags go down in one call and the mask is built
    // once for the pair.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && state_.depthStencil)
      ClearTarget(*state_.depthStencil, area, flags, color, z, stencil);
  }
  return D3D_OK;
}

// ---- StretchRect

void Device::CopyRect(Surface& source, const RECT& sr, Surface& destination, const RECT& dr,
                      D3DTEXTUREFILTERTYPE filter) {
  // The caller must have checked the rectangles, block alignment and convertible formats, since
  // nothing here reports an error. Two direct row copies are tried first, and the slower
  // conversion handles the rest.
  const D3DSURFACE_DESC& sd = source.Desc();
  const D3DSURFACE_DESC& dd = destination.Desc();
  FormatInfo si = DescribeFormat(sd.Format);
  FormatInfo di = DescribeFormat(dd.Format);
  LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  LONG dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  const uint8_t* sbits = source.Bits();
  uint8_t* dbits = destination.Bits();
  uint32_t spitch = source.Layout().pitch, dpitch = destination.Layout().pitch;
  if (sd.Format == dd.Format && sw == dw && sh == dh) {
    // Same format and size: rows of texels, or of 4x4 blocks.
    if (si.blockBytes) {
      // Sizes are rounded up to whole blocks, as a rectangle may end in a partly used block at the
      // surface edge: a height of 10 gives (10 + 3) / 4 = 3 block rows. Dividing top and left by 4
      // is exact because they are block aligned.
      LONG rows = (sh + 3) / 4;
      size_t bytes = size_t((sw + 3) / 4) * si.blockBytes;
      for (LONG y = 0; y < rows; ++y)
        std::memmove(dbits + size_t(dr.top / 4 + y) * dpitch + size_t(dr.left / 4) * di.blockBytes,
                     sbits + size_t(sr.top / 4 + y) * spitch + size_t(sr.left / 4) * si.blockBytes, bytes);
    } else {
      size_t texel = si.bits / 8;
      for (LONG y = 0; y < sh; ++y)
        std::memmove(dbits + size_t(dr.top + y) * dpitch + size_t(dr.left) * texel,
                     sbits + size_t(sr.top + y) * spitch + size_t(sr.left) * texel, size_t(sw) * texel);
    }
    return;
  }
  // X8R8G8B8 onto A8R8G8B8 at the same size (a back buffer copied into a render-target texture):
  // rows of texels made opaque.
  if (sd.Format == D3DFMT_X8R8G8B8 && dd.Format == D3DFMT_A8R8G8B8 && sw == dw && sh == dh) {
    for (LONG y = 0; y < sh; ++y) {
      uint8_t* row = dbits + size_t(dr.top + y) * dpitch + size_t(dr.left) * 4;
      std::memmove(row, sbits + size_t(sr.top + y) * spitch + size_t(sr.left) * 4, size_t(sw) * 4);
      // The fourth byte of an X8R8G8B8 texel carries no meaning, but the destination would read it
      // as alpha. It is the highest byte of a little-endian 32-bit texel, hence offset 3.
      for (LONG x = 0; x < sw; ++x) row[size_t(x) * 4 + 3] = 0xFF;
    }
    return;
  }
  // Texel by texel through floating-point RGBA.
  size_t sTexel = si.bits / 8, dTexel = di.bits / 8;
  auto fetch = [&](LONG x, LONG y, float out[4]) {
    // Clamps to the source rectangle and not to the surface, so linear filtering at an edge
    // repeats the border texel and does not blend in neighbours the caller left out.
    x = std::clamp<LONG>(x, sr.left, sr.right - 1);
    y = std::clamp<LONG>(y, sr.top, sr.bottom - 1);
    DecodeTexel(sd.Format, sbits + size_t(y) * spitch + size_t(x) * sTexel, out);
  };
  for (LONG y = 0; y < dh; ++y) {
    for (LONG x = 0; x < dw; ++x) {
      // Maps the centre of a destination texel to source coordinates. Shrinking 4 texels to 2
      // gives 0.5 and 2.5; enlarging 2 to 4 starts at -0.25. At equal sizes it gives the source
      // texel itself, without blending.
      double fx = sr.left + (x + 0.5) * double(sw) / dw - 0.5;
      double fy = sr.top + (y + 0.5) * double(sh) / dh - 0.5;
      float rgba[4];
      if (filter == D3DTEXF_LINEAR) {
        // Floor is needed and not a plain cast because the position can be negative: -0.25 gives
        // texel -1 and weight 0.75, and fetch then clamps -1 to the border. A cast would give
        // texel 0 and a negative weight.
        LONG x0 = LONG(std::floor(fx)), y0 = LONG(std::floor(fy));
        float ax = float(fx - x0), ay = float(fy - y0);
        float a[4], b[4], c[4], e[4];
        fetch(x0, y0, a);
        fetch(x0 + 1, y0, b);
        fetch(x0, y0 + 1, c);
        fetch(x0 + 1, y0 + 1, e);
        // Blends along x in the upper pair and the lower pair, then along y between the two
        // results.
        for (int k = 0; k < 4; ++k) {
          float top = a[k] + (b[k] - a[k]) * ax;
          float bottom = c[k] + (e[k] - c[k]) * ax;
          rgba[k] = top + (bottom - top) * ay;
        }
      } else {
        // Every filter other than linear, D3DTEXF_NONE included, takes the nearest texel, with
        // halves rounded up. Shrinking 4 texels to 2 therefore picks texels 1 and 3.
        fetch(LONG(std::floor(fx + 0.5)), LONG(std::floor(fy + 0.5)), rgba);
      }
      EncodeTexel(dd.Format, rgba, dbits + size_t(dr.top + y) * dpitch + size_t(dr.left + x) * dTexel);
    }
  }
}

HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                            const RECT* destinationRect, D3DTEXTUREFILTERTYPE filter) {
  Call call(*this, Method::StretchRect, source, destination, filter);
  Surface* src = SurfaceOf(source);
  Surface* dst = SurfaceOf(destination);
  if (!src || !dst) return Invalid("StretchRect: the surfaces must be surfaces of this device");
  // Comes after the surface lookup, so an unknown surface still fails, but the remaining rules are
  // not checked while the device is not operational.
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  const D3DSURFACE_DESC& sd = src->Desc();
  const D3DSURFACE_DESC& dd = dst->Desc();
  if (src == dst) return Invalid("StretchRect from a surface onto itself");
  if (filter != D3DTEXF_NONE && filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)
    return Invalid(FormatText("StretchRect: filter %u", filter));
  if (sd.Pool != D3DPOOL_DEFAULT || dd.Pool != D3DPOOL_DEFAULT)
    return Invalid("StretchRect: both surfaces must be in D3DPOOL_DEFAULT");
  if (src->IsLocked() || dst->IsLocked()) return Invalid("StretchRect with a locked surface");
  RECT sr = sourceRect ? *sourceRect : WholeRect(sd);
  RECT dr = destinationRect ? *destinationRect : WholeRect(dd);
  if (src->IsDepthStencil() || dst->IsDepthStencil()) {
    if (!src->IsDepthStencil() || !dst->IsDepthStencil())
      return Invalid("StretchRect between a depth/stencil surface and a colour surface");
    // The pointers themselves are tested, so an explicit rectangle is refused for depth even if it
    // covers the whole surface.
    if (sourceRect || destinationRect || sd.Width != dd.Width || sd.Height != dd.Height || sd.Format != dd.Format)
      return Invalid("StretchRect of depth/stencil needs whole surfaces of one size and format");
    if (state_.inScene) return Invalid("StretchRect of depth/stencil inside a scene");
    // Only the source is prepared, because the copy overwrites the whole destination. It must
    // happen before CopyRect reads the memory.
    BeforeCpuAccess(*src);
    CopyRect(*src, sr, *dst, dr, D3DTEXF_NONE);
    // Each surface copy that goes through adds one to the destination's cpuWrites, while a refused
    // call returns before it.
    ++dst->cpuWrites;
    return D3D_OK;
  }
  if (!dst->IsRenderTarget() && dst->SurfaceRole() != Surface::Role::OffscreenPlain)
    return Invalid("StretchRect: the destination " + dst->Describe() + " is not a render target");
  // Only a texture level that is not a render target depends on the device cap. A render-target
  // texture is accepted without it.
  bool sourceIsPlainTextureLevel = src->SurfaceRole() == Surface::Role::TextureLevel && !src->IsRenderTarget();
  if (sourceIsPlainTextureLevel && !(caps_.DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES))
    return Invalid("StretchRect from a texture that is not a render target");
  // An off-screen plain destination passed the test above, but it may be filled only from another
  // off-screen plain surface.
  if (dst->SurfaceRole() == Surface::Role::OffscreenPlain && src->SurfaceRole() != Surface::Role::OffscreenPlain)
    return Invalid("StretchRect from a render target onto an off-screen plain surface");
  if (!RectInside(sr, sd) || !RectInside(dr, dd)) return Invalid("StretchRect: a rectangle leaves its surface");
  // Only the sizes are compared. Moving a rectangle to another position at the same size is not
  // stretching and needs no filter cap.
  bool stretching = (sr.right - sr.left) != (dr.right - dr.left) || (sr.bottom - sr.top) != (dr.bottom - dr.top);
  if (dd.MultiSampleType != D3DMULTISAMPLE_NONE) return Invalid("StretchRect into a multisampled surface");
  if (stretching) {
    if (sd.MultiSampleType != D3DMULTISAMPLE_NONE) return Invalid("StretchRect stretching a multisampled surface");
    if (filter != D3DTEXF_NONE) {
      // Both the minifying and the magnifying cap are required, whichever way the rectangle is
      // stretched. D3DTEXF_NONE needs neither.
      DWORD needed = filter == D3DTEXF_LINEAR ? (D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR)
                                              : (D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT);
      if ((caps_.StretchRectFilterCaps & needed) != needed)
        return Invalid(FormatText("StretchRect: filter %u is not in StretchRectFilterCaps", filter));
    }
  }
  // An unstretched copy within one format moves raw bytes, so any format will do as long as block
  // formats use whole blocks. Every other case goes through floating-point texels, so both formats
  // must be convertible, even when they are equal but the size changes.
  if (sd.Format == dd.Format && !stretching) {
    if (IsBlockFormat(sd.Format) && (!BlockAligned(sr, sd) || !BlockAligned(dr, dd)))
      return Invalid("StretchRect of a block-compressed surface on rectangles that are not whole blocks");
  } else if (!CanConvertTexels(sd.Format) || !CanConvertTexels(dd.Format)) {
    return Invalid(FormatText("StretchRect cannot convert format %u to %u or stretch it", sd.Format, dd.Format));
  }
  BeforeCpuAccess(*src);
  // The destination is prepared as well, since a copy into part of it must leave the texels around
  // the rectangle intact.
  BeforeCpuAccess(*dst);
  CopyRect(*src, sr, *dst, dr, filter);
  ++dst->cpuWrites;
  return D3D_OK;
}

// ---- UpdateTexture, GetRenderTargetData

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) {
  Call call(*this, Method::UpdateTexture, source, destination);
  TextureBase* src = TextureOf(source);
  TextureBase* dst = TextureOf(destination);
  if (!src || !dst) return Invalid("UpdateTexture: the textures must be textures of this device");
  if (condition_ != DeviceCondition::Operational) return D3D_OK;
  if (src->Pool() != D3DPOOL_SYSTEMMEM || dst->Pool() != D3DPOOL_DEFAULT)
    return Invalid("UpdateTexture copies from D3DPOOL_SYSTEMMEM into D3DPOOL_DEFAULT");
  if (src->Kind() != dst->Kind() || src->Format() != dst->Format())
    return Invalid("UpdateTexture between textures of different kinds or formats");
  if (src->AnyLevelLocked() || dst->AnyLevelLocked()) return Invalid("UpdateTexture with a locked texture");
  // The source level whose size is the destination's top level.
  UINT first = 0;
  bool found = false;
  if (src->Kind() == ObjectKind::VolumeTexture) {
    const D3DVOLUME_DESC& top = dst->volumes[0]->Desc();
    // The search stops at the first matching level. A 256x256 source with 9 levels and a 64x64
    // destination with 7 match at level 2.
    for (UINT i = 0; i < src->Levels() && !found; ++i) {
      const D3DVOLUME_DESC& d = src->volumes[i]->Desc();
      if (d.Width == top.Width && d.Height == top.Height && d.Depth == top.Depth) first = i, found = true;
    }
  } else {
    const D3DSURFACE_DESC& top = dst->surfaces[0]->Desc();
    // The first Levels() entries of the surface list are the levels of face 0, which is enough to
    // find the match for a cube texture as well.
    for (UINT i = 0; i < src->Levels() && !found; ++i) {
      const D3DSURFACE_DESC& d = src->surfaces[i]->Desc();
      if (d.Width == top.Width && d.Height == top.Height) first = i, found = true;
    }
  }
  // The source must also have enough levels from the match down: with 9 levels and a match at 2,
  // up to 7 can be filled. The subtraction cannot wrap because a found level is below Levels().
  if (!found || src->Levels() - first < dst->Levels())
    return Invalid("UpdateTexture: the source has no levels of the destination's sizes");
  if (src->Kind() == ObjectKind::VolumeTexture) {
    for (UINT i = 0; i < dst->Levels(); ++i) {
      Volume& from = *src->volumes[first + i];
      Volume& to = *dst->volumes[i];
      if (to.SlicePitch() == from.SlicePitch()) std::memcpy(to.Bits(), from.Bits(), size_t(to.SlicePitch()) * to.Desc().Depth);
    }
    return D3D_OK;
  }
  UINT faces = src->Kind() == ObjectKind::CubeTexture ? 6 : 1;
  for (UINT face = 0; face < faces; ++face) {
    for (UINT i = 0; i < dst->Levels(); ++i) {
      // Surfaces are stored face by face, and each texture steps by its own level count. With 9
      // source levels, 7 destination levels and first = 2, the top level of face 1 is copied from
      // index 11 to index 7.
      Surface& from = *src->surfaces[face * src->Levels() + first + i];
      Surface& to = *dst->surfaces[face * dst->Levels() + i];
      CopyLevel(to, from);
      ++to.cpuWrites;
    }
  }
  return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destination) {
  Call call(*this, Method::GetRenderTargetData, renderTarget, destination);
  Surface* src = SurfaceOf(renderTarget);
  Surface* dst = SurfaceOf(destination);
  if (!src || !dst) return Invalid("GetRenderTargetData: the surfaces must be surfaces of this device");
  // Clear and StretchRect report success in this state, but here the caller wants data back, so it
  // is told that none was delivered.
  if (condition_ != DeviceCondition::Operational) return D3DERR_DEVICELOST;
  const D3DSURFACE_DESC& sd = src->Desc();
  const D3DSURFACE_DESC& dd = dst->Desc();
  if (!src->IsRenderTarget() || sd.Pool != D3DPOOL_DEFAULT)
    return Invalid("GetRenderTargetData: the source is not a render target");
  if (dd.Pool != D3DPOOL_SYSTEMMEM) return Invalid("GetRenderTargetData: the destination is not in system memory");
  // CopyLevel neither converts nor scales, so format and size have to be equal before it runs.
  if (sd.Format != dd.Format || sd.Width != dd.Width || sd.Height != dd.Height)
    return Invalid("GetRenderTargetData between surfaces of different sizes or formats");
  if (sd.MultiSampleType != D3DMULTISAMPLE_NONE) return Invalid("GetRenderTargetData of a multisampled surface");
  if (dst->IsLocked()) return Invalid("GetRenderTargetData into a locked surface");
  // The source must be prepared before its memory is read. The destination already lives in system
  // memory.
  BeforeCpuAccess(*src);
  CopyLevel(*dst, *src);
  ++dst->cpuWrites;
  return D3D_OK;
}

}  // namespace platform::d3d9::detail

namespace platform::d3d9::detail {

// ---- GetFrontBufferData: the image of the last Present as A8R8G8B8

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destination) {
  Call call(*this, Method::GetFrontBufferData, swapChain, destination);
  Surface* dst = SurfaceOf(destination);
  if (swapChain != 0 || !dst) return Invalid("GetFrontBufferData: swap chain 0 into a surface of this device");
  if (condition_ != DeviceCondition::Operational) return D3DERR_DEVICELOST;
  const D3DSURFACE_DESC& dd = dst->Desc();
  if (dd.Pool != D3DPOOL_SYSTEMMEM || dd.Format != D3DFMT_A8R8G8B8)
    return Invalid("GetFrontBufferData needs an A8R8G8B8 surface in D3DPOOL_SYSTEMMEM");
  if (dst->IsLocked()) return Invalid("GetFrontBufferData into a locked surface");
  std::vector<uint8_t> texels;
  UINT width = 0, height = 0;
  // The image's size is known only after this call, so the comparison with the destination has to
  // follow it.
  if (!FrontImageTexels(texels, width, height)) return D3DERR_INVALIDCALL;
  if (dd.Width != width || dd.Height != height)
    return Invalid(FormatText("GetFrontBufferData into %ux%u, the front buffer is %ux%u", dd.Width, dd.Height, width,
                              height));
  // The image rows are packed at width * 4 bytes while the surface has its own pitch, so the rows
  // are copied one at a time.
  for (UINT y = 0; y < height; ++y)
    std::memcpy(dst->Bits() + size_t(y) * dst->Layout().pitch, texels.data() + size_t(y) * width * 4, size_t(width) * 4);
  ++dst->cpuWrites;
  return D3D_OK;
}

bool Device::FrontImageTexels(std::vector<uint8_t>& texels, UINT& width, UINT& height, bool alpha) {
  // The backend's image is preferred; if there is no backend or it has no image, the back buffer
  // is used. The alpha argument reaches only the backend.
  if (backend_ && backend_->FrontImage(texels, width, height, alpha)) return true;
  // Recording only: the back buffer's memory, converted.
  Surface* back = BackBuffer(0);
  if (!back || !CanConvertTexels(back->Desc().Format)) return false;
  width = back->Desc().Width;
  height = back->Desc().Height;
  // The product is computed as size_t so that a large image does not overflow 32 bits. The result
  // has no padding between rows, which GetFrontBufferData relies on.
  texels.assign(size_t(width) * height * 4, 0);
  size_t texelBytes = DescribeFormat(back->Desc().Format).bits / 8;
  for (UINT y = 0; y < height; ++y) {
    const uint8_t* row = back->Bits() + size_t(y) * back->Layout().pitch;
    for (UINT x = 0; x < width; ++x) {
      float rgba[4];
      // Going through floating-point RGBA lets any convertible back-buffer format come out as
      // A8R8G8B8.
      DecodeTexel(back->Desc().Format, row + x * texelBytes, rgba);
      EncodeTexel(D3DFMT_A8R8G8B8, rgba, texels.data() + (size_t(y) * width + x) * 4);
    }
  }
  return true;
}

}  // namespace platform::d3d9::detail
