// The frame: begin and end of the scene, presentation, render-target groups, clears, the camera,
// screenshots, buffer copies and the lock of dynamic textures. While the device is lost each
// returns at once.
#include <windows.h>

#include <d3dx9tex.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/GeFileName.h"
#include "scenegraph/core/stream/NiFile.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiDX9DynamicTextureData.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/dx9/textures/NiDX9PixelFormat.h"

namespace {

// One value for the whole process, not one per renderer object: a level set through one renderer
// is what another reads back. It is stored as given, with no upper limit checked here.
uint32_t g_uiMipmapSkipLevel = 0;

// Takes colour and depth/stencil buffers alike. The result is null for a null buffer as well as
// when the cast yields nothing, so callers test it before they ask for a surface.
NiDX92DBufferData* FrameBufferData(const Ni2DBuffer* buffer) {
  return buffer ? NiDX9BufferDataAs<NiDX92DBufferData>(buffer->GetRendererData()) : nullptr;
}

// The format must hold exactly one %s, since text is the sole argument passed. snprintf cuts the
// line at 511 characters plus the terminator, so a long path is shortened rather than overrunning
// the buffer.
void FrameDebug(const char* format, const char* text) {
  char line[512];
  std::snprintf(line, sizeof line, format, text);
  OutputDebugStringA(line);
}

// A float fraction times a size, cut to an integer inside [0, size].
LONG ClipScaled(float fraction, uint32_t size) {
  const float v = fraction * float(size);
  // Written as a negated comparison so that a NaN also ends up at 0; a plain v <= 0 would let it
  // through to the integer cast. With a size of 1280, 0.25 gives 320, -0.1 gives 0 and 1.5 gives
  // 1280.
  if (!(v > 0.0f)) return 0;
  if (v >= float(size)) return LONG(size);
  return LONG(v);
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

// ---- groups and buffers ---------------------------------------------------------------------

NiRenderTargetGroup* NiDX9Renderer::GetDefaultRenderTargetGroup() const { return m_spDefaultRenderTargetGroup; }

const NiRenderTargetGroup* NiDX9Renderer::GetCurrentRenderTargetGroup() const { return m_pkCurrentRenderTargetGroup; }

NiDepthStencilBuffer* NiDX9Renderer::GetDefaultDepthStencilBuffer() const {
  return m_spDefaultRenderTargetGroup ? m_spDefaultRenderTargetGroup->GetDepthStencilBuffer() : nullptr;
}

Ni2DBuffer* NiDX9Renderer::GetDefaultBackBuffer() const {
  return m_spDefaultRenderTargetGroup ? m_spDefaultRenderTargetGroup->GetBuffer(0) : nullptr;
}

// D3DFMT_UNKNOWN stands for a missing link in the chain: no default group, no buffer 0, no
// renderer data or no pixel format.
D3DFORMAT NiDX9Renderer::GetDefaultBackBufferFormat() const {
  const NiDX92DBufferData* data = FrameBufferData(GetDefaultBackBuffer());
  const NiPixelFormatDesc* format = data ? data->GetPixelFormat() : nullptr;
  return format ? NiDX9PixelFormat::ToD3DFormat(*format) : D3DFMT_UNKNOWN;
}

// Each buffer needs renderer data with a live surface and is then compared with the ones before
// it. The comparison starts with the second buffer, so a group with a single multisampled target
// can still pass.
bool NiDX9Renderer::ValidateRenderTargetGroup(NiRenderTargetGroup* group) {
  if (!group) return false;
  const uint32_t count = group->GetBufferCount();
  if (count > m_kD3DCaps9.NumSimultaneousRTs) return false;
  for (uint32_t i = 0; i < count; ++i) {
    NiDX92DBufferData* data = FrameBufferData(group->GetBuffer(i));
    if (!data || !data->GetSurface()) return false;
    const NiPixelFormatDesc* format = data->GetPixelFormat();
    for (uint32_t j = 0; j < i; ++j) {
      // Not tested for null: the outer loop has already returned false if this lower index lacked
      // its data or surface.
      NiDX92DBufferData* earlier = FrameBufferData(group->GetBuffer(j));
      D3DSURFACE_DESC desc{};
      if (FAILED(earlier->GetSurface()->GetDesc(&desc))) return false;
      if (desc.MultiSampleType != D3DMULTISAMPLE_NONE) return false;
      if (desc.Width != group->GetWidth(i) || desc.Height != group->GetHeight(i)) return false;
      // Without independent bit depths, targets used together must have the same number of bits
      // per pixel: a 32-bit target beside a 64-bit one is refused. A buffer whose format is
      // unknown cannot be compared, so it is refused too.
      if (!m_bIndependentBitDepths && (!format || GetFormatBitDepth(desc.Format) != format->GetBitsPerPixel())) {
        return false;
      }
    }
  }
  if (NiDepthStencilBuffer* depth = group->GetDepthStencilBuffer()) {
    for (uint32_t i = 0; i < count; ++i) {
      if (!IsDepthBufferCompatible(group->GetBuffer(i), depth)) return false;
    }
  }
  // A group without depth data passes here. One that has the data but has lost its surface does
  // not, because binding it would give the device nothing to test depth against.
  if (auto* depthData = NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(group->GetDepthStencilBufferRendererData())) {
    if (!depthData->GetSurface()) return false;
  }
  return true;
}

bool NiDX9Renderer::IsDepthBufferCompatible(Ni2DBuffer* buffer, NiDepthStencilBuffer* depthStencil) {
  if (!buffer) return false;
  // Drawing without a depth buffer is allowed, so null suits every colour buffer.
  if (!depthStencil) return true;
  // The depth buffer may be larger than the target but not smaller: 1024x1024 serves an 800x600
  // target, while 1024x512 does not.
  if (depthStencil->GetWidth() < buffer->GetWidth() || depthStencil->GetHeight() < buffer->GetHeight()) return false;
  NiDX92DBufferData* colour = FrameBufferData(buffer);
  NiDX92DBufferData* depth = FrameBufferData(depthStencil);
  if (!colour || !depth || !colour->GetSurface() || !depth->GetSurface()) return false;
  D3DSURFACE_DESC colourDesc{};
  D3DSURFACE_DESC depthDesc{};
  if (FAILED(colour->GetSurface()->GetDesc(&colourDesc)) || FAILED(depth->GetSurface()->GetDesc(&depthDesc))) {
    return false;
  }
  // Direct3D 9 needs the same multisample type and quality on both surfaces bound together, so a
  // difference in either one rules the pair out.
  if (colourDesc.MultiSampleType != depthDesc.MultiSampleType ||
      colourDesc.MultiSampleQuality != depthDesc.MultiSampleQuality) {
    return false;
  }
  IDirect3D9* d3d = GetDirect3D();
  // Equal sizes and sampling are not enough: the adapter decides which colour and depth formats
  // work together, and its answer depends on the display format as well.
  return d3d && SUCCEEDED(d3d->CheckDepthStencilMatch(m_uiAdapter, m_eDevType, m_eAdapterFormat, colourDesc.Format,
                                                      depthDesc.Format));
}

// ---- materials, precaching, mipmap skipping ------------------------------------------------

void NiDX9Renderer::UseRendererDefaultMaterial() {
  if (m_spRendererDefaultMaterial && m_spDefaultMaterial != m_spRendererDefaultMaterial) {
    m_spDefaultMaterial = m_spRendererDefaultMaterial;
  }
}

bool NiDX9Renderer::PrecacheTexture(NiTexture* texture) {
  return m_pkTextureManager && m_pkTextureManager->PrecacheTexture(texture);
}

bool NiDX9Renderer::SetMipmapSkipLevel(uint32_t skip) {
  g_uiMipmapSkipLevel = skip;
  return true;
}

uint32_t NiDX9Renderer::GetMipmapSkipLevel() const { return g_uiMipmapSkipLevel; }

// ---- frames ---------------------------------------------------------------------------------

bool NiDX9Renderer::BeginFrame() {
  // Runs before the device is tested, so released materials are freed even in frames that are
  // skipped because the device is lost.
  FreeReleasedMaterials();
  m_bFrameSkipped = !LostDeviceRestore();
  // A skipped frame counts as success. No scene is opened and m_bSceneOpen stays as it was, so the
  // caller can go through its usual begin, end and display calls.
  if (m_bFrameSkipped) return true;
  BeginFrameDeviceObjects();
  if (FAILED(m_pkD3DDevice9->BeginScene())) return false;
  m_bSceneOpen = true;
  // The list starts empty with each opened scene. Do_EndUsingRenderTargetGroup fills it and
  // DisplayFrame drains it.
  m_kBuffersToPresent.clear();
  return true;
}

bool NiDX9Renderer::EndFrame() {
  // The flag is copied and cleared before any return. On the suspended path the copy tells whether
  // BeginFrame really opened a scene, so EndScene is not called there for a frame that was
  // skipped.
  const bool sceneOpen = m_bSceneOpen;
  m_bSceneOpen = false;
  if (IsFrameSuspended()) {
    // A scene is never left open, whatever happened to the device since it began.
    if (sceneOpen && m_pkD3DDevice9) m_pkD3DDevice9->EndScene();
    return true;
  }
  if (!m_pkD3DDevice9 || FAILED(m_pkD3DDevice9->EndScene())) return false;
  EndFrameDeviceObjects();
  return true;
}

bool NiDX9Renderer::DisplayFrame() {
  if (IsFrameSuspended()) return true;
  std::vector<NiPointer<NiDX92DBufferData>> buffers;
  // The swap empties the member before anything is presented, so a second call without a new frame
  // presents nothing. The local smart pointers keep the buffers alive until the loop is done.
  buffers.swap(m_kBuffersToPresent);
  for (NiDX92DBufferData* data : buffers) data->DisplayFrame();
  return true;
}

bool NiDX9Renderer::Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearMode) {
  if (IsFrameSuspended()) return true;
  if (!group || !m_pkD3DDevice9) return false;
  // Targets left over from an earlier group with more buffers would otherwise stay bound and take
  // part in drawing. Slot 0 is left out because Direct3D 9 does not accept a null target there; it
  // is replaced below.
  for (uint32_t i = 1; i < NiDX92DBufferData::COLOR_TARGETS; ++i) NiDX92DBufferData::UnbindRenderTarget(m_pkD3DDevice9, i);

  // Binds the default group in place of the failed one, with the same clear mode, and still
  // returns false. The caller can thus tell that its own group is not the one in use. The
  // recursion is at most one level deep, since the default group does not call itself again.
  auto fallBack = [&](const char* reason) {
    // The default group itself refusing ends here: nothing else can be bound.
    if (group != m_spDefaultRenderTargetGroup && m_spDefaultRenderTargetGroup) {
      Do_BeginUsingRenderTargetGroup(m_spDefaultRenderTargetGroup, clearMode);
    }
    FrameDebug("NiDX9Renderer::BeginUsingRenderTargetGroup> Failed - %s", reason);
    return false;
  };

  for (uint32_t i = 0; i < group->GetBufferCount(); ++i) {
    NiDX92DBufferData* data = NiDX9BufferDataAs<NiDX92DBufferData>(group->GetBufferRendererData(i));
    if (data && !data->SetRenderTarget(m_pkD3DDevice9, i)) {
      return fallBack("Setting an output target failed. Resetting to default target.");
    }
  }
  if (auto* depth = NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(group->GetDepthStencilBufferRendererData())) {
    if (!depth->SetDepthStencil(m_pkD3DDevice9)) {
      return fallBack("Setting the depth/stencil buffer failed. Resetting to default target.");
    }
  } else if (!NiDX92DBufferData::UnbindDepthStencil(m_pkD3DDevice9)) {
    return fallBack("Setting the depth/stencil buffer to NULL failed. Resetting to default target.");
  }

  // Set before ClearBuffer, which takes the target size and the depth/stencil abilities from the
  // current group and does nothing when there is none.
  m_pkCurrentRenderTargetGroup = group;
  // Judged by buffer 0 alone. An offscreen group leaves the onscreen pointer as it is;
  // Do_EndUsingRenderTargetGroup resets both pointers.
  if (NiDX9BufferDataAs<NiDX9OnscreenBufferData>(group->GetBufferRendererData(0))) {
    m_pkCurrentOnscreenRenderTargetGroup = group;
  }
  ClearBuffer(nullptr, clearMode);
  return true;
}

// Notes which buffers of the group have to be presented and forgets the group. Nothing is unbound
// on the device; the next group to begin does that.
bool NiDX9Renderer::Do_EndUsingRenderTargetGroup() {
  if (IsFrameSuspended()) return true;
  if (NiRenderTargetGroup* group = m_pkCurrentRenderTargetGroup) {
    for (uint32_t i = 0; i < group->GetBufferCount(); ++i) {
      NiDX92DBufferData* data = NiDX9BufferDataAs<NiDX92DBufferData>(group->GetBufferRendererData(i));
      if (!data || !data->CanDisplayFrame()) continue;
      // A group may be begun and ended several times in one frame. Listing its buffer once keeps
      // DisplayFrame from presenting it twice.
      const bool listed = std::any_of(m_kBuffersToPresent.begin(), m_kBuffersToPresent.end(),
                                      [data](const NiPointer<NiDX92DBufferData>& p) { return p == data; });
      if (!listed) m_kBuffersToPresent.emplace_back(data);
    }
  }
  m_pkCurrentRenderTargetGroup = nullptr;
  m_pkCurrentOnscreenRenderTargetGroup = nullptr;
  return true;
}

// The rectangle is in fractions of the target with y pointing up; null means the whole target. The
// mode bits choose colour, depth and stencil, and 0 returns before the viewport is touched.
void NiDX9Renderer::ClearBuffer(const NiRect<float>* rect, uint32_t mode) {
  if (m_bDeviceLost || mode == 0 || !m_pkD3DDevice9 || !m_pkCurrentRenderTargetGroup) return;
  const uint32_t w = m_pkCurrentRenderTargetGroup->GetWidth(0);
  const uint32_t h = m_pkCurrentRenderTargetGroup->GetHeight(0);
  D3DRECT area{0, 0, LONG(w), LONG(h)};
  if (rect) {
    // Clipped to the target.
    area.x1 = ClipScaled(rect->m_left, w);
    // Direct3D counts rows from the top, so y is turned over. On a target 480 high, top 1.0 and
    // bottom 0.5 give rows 0 to 240, the upper half.
    area.y1 = ClipScaled(1.0f - rect->m_top, h);
    area.x2 = ClipScaled(rect->m_right, w);
    area.y2 = ClipScaled(1.0f - rect->m_bottom, h);
  }
  DWORD flags = 0;
  if (mode & CLEAR_BACKBUFFER) flags |= D3DCLEAR_TARGET;
  const auto* depth =
      NiDX9BufferDataAs<NiDX9DepthStencilBufferData>(m_pkCurrentRenderTargetGroup->GetDepthStencilBufferRendererData());
  // Depth and stencil are requested only where the buffer has them. Direct3D fails the whole
  // Clear, colour included, when asked for a part that is not there.
  if (depth) {
    if ((mode & CLEAR_ZBUFFER) && depth->HasDepth()) flags |= D3DCLEAR_ZBUFFER;
    if ((mode & CLEAR_STENCIL) && depth->HasStencil()) flags |= D3DCLEAR_STENCIL;
  }
  // Direct3D clips a clear to the viewport, so the size is set before the call. It also changes
  // when there turns out to be nothing to clear, and it stays until the next camera call sets the
  // viewport again.
  m_kD3DPort.Width = w;
  m_kD3DPort.Height = h;
  m_pkD3DDevice9->SetViewport(&m_kD3DPort);
  // An inverted rectangle, or one clipped down to nothing, ends here.
  if (flags == 0 || area.x2 <= area.x1 || area.y2 <= area.y1) return;
  m_pkD3DDevice9->Clear(1, &area, flags, m_uiBackground, m_fZClear, m_uiStencilClear);
}

// ---- camera ---------------------------------------------------------------------------------

void NiDX9Renderer::SetCameraData(const GePoint3& L, const GePoint3& D, const GePoint3& U, const GePoint3& R,
                                  const NiFrustum& frustum, const NiViewport& port) {
  if (m_bDeviceLost || !m_pkD3DDevice9 || !m_pkCurrentRenderTargetGroup) return;
  auto dot = [](const GePoint3& a, const GePoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };

  // The view matrix is for row vectors: the camera axes stand in the columns and the last row
  // moves the camera to the origin. A camera at (0, 0, -10) looking along +z gets _43 = 10, so the
  // world origin lies 10 units ahead of it.
  D3DMATRIX& v = m_kD3DView;
  v._11 = R.x, v._12 = U.x, v._13 = D.x, v._14 = 0.0f;
  v._21 = R.y, v._22 = U.y, v._23 = D.y, v._24 = 0.0f;
  v._31 = R.z, v._32 = U.z, v._33 = D.z, v._34 = 0.0f;
  v._41 = -dot(L, R), v._42 = -dot(L, U), v._43 = -dot(L, D), v._44 = 1.0f;
  // The way back from camera to world, with the axes in the rows and the location last. It is the
  // inverse of the view matrix as long as R, U and D are unit vectors at right angles.
  // GetCameraData reads its answer from here.
  D3DMATRIX& c = m_kCameraWorld;
  c._11 = R.x, c._12 = R.y, c._13 = R.z, c._14 = 0.0f;
  c._21 = U.x, c._22 = U.y, c._23 = U.z, c._24 = 0.0f;
  c._31 = D.x, c._32 = D.y, c._33 = D.z, c._34 = 0.0f;
  c._41 = L.x, c._42 = L.y, c._43 = L.z, c._44 = 1.0f;
  m_pkD3DDevice9->SetTransform(D3DTS_VIEW, &m_kD3DView);

  m_kCamRight = m_kModelCamRight = R;
  m_kCamUp = m_kModelCamUp = U;

  const float l = frustum.m_fLeft, r = frustum.m_fRight, t = frustum.m_fTop, b = frustum.m_fBottom;
  const float n = frustum.m_fNear, f = frustum.m_fFar;
  // A frustum without width, height or depth has no projection: the previous one stays.
  if (r != l && t != b && f != n) {
    m_fNearDepth = n;
    m_fDepthRange = f - n;
    // With culling flipped, x is mirrored in the projection: both the scale and the offset change
    // sign, which reverses the winding of triangles on screen.
    const bool flip = m_pkRenderState && m_pkRenderState->GetCullFlip();
    const float invWidth = 1.0f / (r - l);
    const float invHeight = 1.0f / (t - b);
    const float invDepth = 1.0f / (f - n);
    // Centres a lopsided frustum. With left -1 and right 3 the scale is 0.5 and the offset -0.5,
    // so in the orthographic case x = 3 lands on 1 and x = -1 on -1.
    const float xOffset = flip ? (r + l) * invWidth : -(r + l) * invWidth;
    const float yOffset = -(t + b) * invHeight;
    D3DMATRIX p{};
    p._11 = flip ? -2.0f * invWidth : 2.0f * invWidth;
    p._22 = 2.0f * invHeight;
    if (frustum.m_bOrtho) {
      p._41 = xOffset;
      p._42 = yOffset;
      // Depth runs linearly from 0 at the near plane to 1 at the far plane.
      p._33 = invDepth;
      p._43 = -n * invDepth;
      p._44 = 1.0f;
    } else {
      // The offsets sit in the z row here because they are divided by depth along with everything
      // else; _34 = 1 copies the view depth into w for that division. The frustum sides are
      // therefore slopes, measured at depth 1.
      p._31 = xOffset;
      p._32 = yOffset;
      // After the division depth is 0 at near and 1 at far, but not linear between. With near 1
      // and far 101, _33 is 1.01 and _43 is -1.01, so a point at depth 2 already has (2.02 - 1.01)
      // / 2 = 0.505.
      p._33 = f * invDepth;
      p._43 = -f * n * invDepth;
      p._34 = 1.0f;
      p._44 = 0.0f;
    }
    m_kD3DProj = p;
    m_pkD3DDevice9->SetTransform(D3DTS_PROJECTION, &m_kD3DProj);
    if (m_pkRenderState) m_pkRenderState->SetCameraNearAndFar(n, f);
  }

  const uint32_t w = m_pkCurrentRenderTargetGroup->GetWidth(0);
  const uint32_t h = m_pkCurrentRenderTargetGroup->GetHeight(0);
  // The port has y pointing up, like the clear rectangle. On an 800x600 target, left 0.5, right 1,
  // top 1 and bottom 0.5 give X 400, Y 0, width 400 and height 300.
  m_kD3DPort.X = DWORD(ClipScaled(port.m_left, w));
  m_kD3DPort.Y = DWORD(ClipScaled(1.0f - port.m_top, h));
  m_kD3DPort.Width = DWORD(ClipScaled(port.m_right - port.m_left, w));
  m_kD3DPort.Height = DWORD(ClipScaled(port.m_top - port.m_bottom, h));
  m_kD3DPort.MinZ = 0.0f;
  m_kD3DPort.MaxZ = 1.0f;
  m_pkD3DDevice9->SetViewport(&m_kD3DPort);

  m_kCachedFrustum = frustum;
  m_kCachedPort = port;
}

void NiDX9Renderer::SetScreenSpaceCameraData(const NiViewport* port) {
  if (m_bDeviceLost || !m_pkD3DDevice9 || !m_pkCurrentRenderTargetGroup) return;
  const uint32_t w = m_pkCurrentRenderTargetGroup->GetWidth(0);
  const uint32_t h = m_pkCurrentRenderTargetGroup->GetHeight(0);
  // Both sizes are divisors below.
  if (w == 0 || h == 0) return;

  // Screen space runs from (0, 0) at the top left to (1, 1) at the bottom right. This view moves
  // the middle to the origin, turns y upwards and pushes z = 0 out to depth 1, the near plane.
  m_kD3DView = Identity();
  m_kD3DView._22 = -1.0f;
  m_kD3DView._41 = -0.5f;
  m_kD3DView._42 = 0.5f;
  m_kD3DView._43 = 1.0f;
  // The inverse of the view above: a camera at (0.5, 0.5, -1) whose up axis is -y. The two must be
  // changed together, or GetCameraData would report a camera that is not in use.
  m_kCameraWorld = Identity();
  m_kCameraWorld._22 = -1.0f;
  m_kCameraWorld._41 = 0.5f;
  m_kCameraWorld._42 = 0.5f;
  m_kCameraWorld._43 = -1.0f;
  m_pkD3DDevice9->SetTransform(D3DTS_VIEW, &m_kD3DView);

  m_kCamRight = m_kModelCamRight = GePoint3{1.0f, 0.0f, 0.0f};
  m_kCamUp = m_kModelCamUp = GePoint3{0.0f, -1.0f, 0.0f};
  // Near 1 and far 10000, hence the range 9999. The same numbers return in _33 and _43 of the
  // projection, in the render state and in the cached frustum.
  m_fNearDepth = 1.0f;
  m_fDepthRange = 9999.0f;

  D3DMATRIX p{};
  p._11 = 2.0f;
  p._22 = 2.0f;
  p._33 = 1.0f / 9999.0f;
  // Shifts everything by half a pixel left and up, because Direct3D 9 puts pixel centres on whole
  // coordinates while texel centres lie at halves. On a target 800 wide a pixel spans 2/800 in
  // clip space, so the shift is 1/800.
  p._41 = -1.0f / float(w);
  p._42 = 1.0f / float(h);
  p._43 = -1.0f / 9999.0f;
  p._44 = 1.0f;
  m_kD3DProj = p;
  m_pkD3DDevice9->SetTransform(D3DTS_PROJECTION, &m_kD3DProj);

  const NiViewport whole{};
  const NiViewport& used = port ? *port : whole;
  m_kD3DPort.X = DWORD(ClipScaled(used.m_left, w));
  m_kD3DPort.Y = DWORD(ClipScaled(1.0f - used.m_top, h));
  m_kD3DPort.Width = DWORD(ClipScaled(used.m_right - used.m_left, w));
  m_kD3DPort.Height = DWORD(ClipScaled(used.m_top - used.m_bottom, h));
  m_kD3DPort.MinZ = 0.0f;
  m_kD3DPort.MaxZ = 1.0f;
  m_pkD3DDevice9->SetViewport(&m_kD3DPort);

  if (m_pkRenderState) m_pkRenderState->SetCameraNearAndFar(1.0f, 10000.0f);
  // Puts the same half-pixel shift into the cached frustum. Its width is 1 and left plus right is
  // 1/w, so SetCameraData without a cull flip would build the same x scale 2 and offset -1/w from
  // it.
  const float halfTexelX = 1.0f / (2.0f * float(w));
  const float halfTexelY = 1.0f / (2.0f * float(h));
  m_kCachedFrustum = NiFrustum(halfTexelX - 0.5f, halfTexelX + 0.5f, 0.5f - halfTexelY, -0.5f - halfTexelY, 1.0f,
                               10000.0f, true);
  m_kCachedPort = used;
}

void NiDX9Renderer::GetCameraData(GePoint3& location, GePoint3& direction, GePoint3& up, GePoint3& right,
                                  NiFrustum& frustum, NiViewport& port) {
  // On a lost device the six outputs keep whatever the caller put in them.
  if (m_bDeviceLost) return;
  const D3DMATRIX& c = m_kCameraWorld;
  right = GePoint3{c._11, c._12, c._13};
  up = GePoint3{c._21, c._22, c._23};
  direction = GePoint3{c._31, c._32, c._33};
  location = GePoint3{c._41, c._42, c._43};
  frustum = m_kCachedFrustum;
  port = m_kCachedPort;
}

// ---- screenshots and copies -----------------------------------------------------------------

NiPixelData* NiDX9Renderer::TakeScreenShot(const NiRect<uint32_t>* rect, const NiRenderTargetGroup* group) {
  // The result is a new NiPixelData that passes to the caller, or null on failure. Unlike the
  // clear rectangle, this one is in pixels with rows counted from the top.
  if (m_bDeviceLost) return nullptr;
  if (!group) group = m_spDefaultRenderTargetGroup;
  if (!group) return nullptr;
  const uint32_t w = group->GetWidth(0);
  const uint32_t h = group->GetHeight(0);
  RECT area{0, 0, LONG(w), LONG(h)};
  if (rect) {
    // Empty and inverted rectangles give nothing.
    if (rect->m_left >= w || rect->m_top >= h) return nullptr;
    // The far edges are clipped rather than refused: a right edge of 2000 on a target 1280 wide
    // becomes 1280.
    const uint32_t right = std::min(rect->m_right, w);
    const uint32_t bottom = std::min(rect->m_bottom, h);
    if (right <= rect->m_left || bottom <= rect->m_top) return nullptr;
    area = RECT{LONG(rect->m_left), LONG(rect->m_top), LONG(right), LONG(bottom)};
  }
  NiDX92DBufferData* data = NiDX9BufferDataAs<NiDX92DBufferData>(group->GetBufferRendererData(0));
  IDirect3DSurface9* surface = data ? data->GetSurface() : nullptr;
  const NiPixelFormatDesc* format = data ? data->GetPixelFormat() : nullptr;
  D3DSURFACE_DESC desc{};
  if (!surface || !format || FAILED(surface->GetDesc(&desc))) return nullptr;
  D3DLOCKED_RECT locked{};
  // The render target itself is locked, so this fails for a surface that was not created lockable.
  // With a rectangle given, pBits already points at its top left pixel.
  if (FAILED(surface->LockRect(&locked, rect ? &area : nullptr, D3DLOCK_READONLY))) return nullptr;

  const uint32_t width = uint32_t(area.right - area.left);
  const uint32_t height = uint32_t(area.bottom - area.top);
  NiPixelData* pixels = new NiPixelData(width, height, *format, 1, 1);
  uint8_t* out = pixels->GetPixels();
  if (out) {
    const uint32_t rowBytes = width * pixels->GetPixelStride();
    const auto* in = static_cast<const uint8_t*>(locked.pBits);
    // Copied row by row since the surface pitch may exceed the bytes in use: 100 pixels of 4 bytes
    // fill 400 bytes, though the next row may start further on. The output rows are packed without
    // gaps.
    for (uint32_t y = 0; y < height; ++y) std::memcpy(out + size_t(y) * rowBytes, in + size_t(y) * locked.Pitch, rowBytes);
  }
  // Comes before the test of out, so the surface is unlocked on both paths.
  surface->UnlockRect();
  if (!out) {
    delete pixels;
    return nullptr;
  }
  return pixels;
}

bool NiDX9Renderer::SaveScreenShot(const char* fileName, uint32_t format) {
  D3DXIMAGE_FILEFORMAT fileFormat;
  if (format == 1) {
    fileFormat = D3DXIFF_PNG;
  } else if (format == 2) {
    fileFormat = D3DXIFF_JPG;
  } else {
    char line[128];
    std::snprintf(line, sizeof line, "NiDX9Renderer::SaveScreenShot> Unsupported image format %u\n", format);
    OutputDebugStringA(line);
    return false;
  }
  if (!fileName || !*fileName || !m_pkD3DDevice9) return false;
  // Names that climb above the root or carry a drive are refused.
  std::string checked = fileName;
  if (!NormalizeSafeFileName(checked)) return false;

  std::string folder = fileName;
  std::replace(folder.begin(), folder.end(), '\\', '/');
  // Keeps what stands before the last slash: "shots/day/a.png" gives "shots/day". A bare file name
  // gives an empty folder, and then no directory is looked up or created.
  const size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
  if (!folder.empty() && !NiFile::DirectoryExists(folder.c_str()) && !NiFile::CreateDirectoryRecursive(folder.c_str())) {
    FrameDebug("NiDX9Renderer::SaveScreenShot> Could not create directory (\"%s\")\n", folder.c_str());
    return false;
  }
  IDirect3DSurface9* backBuffer = nullptr;
  // The picture comes from the first swap chain's back buffer, whichever group is current.
  // GetBackBuffer adds a reference, so the surface is released below before the result of the save
  // is examined.
  if (FAILED(m_pkD3DDevice9->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || !backBuffer) return false;
  const HRESULT hr = D3DXSaveSurfaceToFileA(fileName, fileFormat, backBuffer, nullptr, nullptr);
  backBuffer->Release();
  return SUCCEEDED(hr);
}

bool NiDX9Renderer::FastCopy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect, uint32_t destX,
                             uint32_t destY) {
  if (m_bDeviceLost || !m_pkD3DDevice9) return false;
  NiDX92DBufferData* from = FrameBufferData(source);
  NiDX92DBufferData* to = FrameBufferData(dest);
  if (!from || !to) {
    FrameDebug("NiDX9Renderer::FastCopy> Failed - %s", "No RendererData found");
    return false;
  }
  const NiPixelFormatDesc* a = from->GetPixelFormat();
  const NiPixelFormatDesc* b = to->GetPixelFormat();
  // Formats must be equal here, as this is a plain copy without filter; Copy does not make this
  // test.
  if (!a || !b || !(*a == *b)) {
    FrameDebug("NiDX9Renderer::FastCopy> Failed - %s", "Pixel formats do not match");
    return false;
  }
  if (!from->GetSurface() || !to->GetSurface()) {
    FrameDebug("NiDX9Renderer::FastCopy> Failed - %s", "NULL Surface found");
    return false;
  }
  RECT src{};
  RECT dst{};
  if (sourceRect) {
    src = RECT{LONG(sourceRect->m_left), LONG(sourceRect->m_top), LONG(sourceRect->m_right), LONG(sourceRect->m_bottom)};
    // The target rectangle has the size of the source one, so nothing is scaled: columns 10 to 50
    // with destX 100 go to 100 to 140. Without a source rectangle both are null, meaning whole
    // surfaces, and destX and destY play no part.
    dst = RECT{LONG(destX), LONG(destY), LONG(destX + sourceRect->m_right - sourceRect->m_left),
               LONG(destY + sourceRect->m_bottom - sourceRect->m_top)};
  }
  const HRESULT hr = m_pkD3DDevice9->StretchRect(from->GetSurface(), sourceRect ? &src : nullptr, to->GetSurface(),
                                                 sourceRect ? &dst : nullptr, D3DTEXF_NONE);
  if (FAILED(hr)) {
    FrameDebug("NiDX9Renderer::FastCopy> Failed StretchRect - %s", GetD3DErrorName(hr));
    return false;
  }
  return true;
}

bool NiDX9Renderer::Copy(Ni2DBuffer* source, Ni2DBuffer* dest, const NiRect<uint32_t>* sourceRect,
                         const NiRect<uint32_t>* destRect, uint32_t filter) {
  if (m_bDeviceLost || !m_pkD3DDevice9) return false;
  NiDX92DBufferData* from = FrameBufferData(source);
  NiDX92DBufferData* to = FrameBufferData(dest);
  if (!from || !to) {
    FrameDebug("NiDX9Renderer::Copy> Failed - %s", "No RendererData found");
    return false;
  }
  if (!from->GetSurface() || !to->GetSurface()) {
    FrameDebug("NiDX9Renderer::Copy> Failed - %s", "NULL Surface found");
    return false;
  }
  // A missing rectangle means the whole buffer. The two may differ in size, in which case
  // StretchRect scales the picture with the chosen filter.
  const RECT src = sourceRect ? RECT{LONG(sourceRect->m_left), LONG(sourceRect->m_top), LONG(sourceRect->m_right),
                                     LONG(sourceRect->m_bottom)}
                              : RECT{0, 0, LONG(source->GetWidth()), LONG(source->GetHeight())};
  const RECT dst = destRect ? RECT{LONG(destRect->m_left), LONG(destRect->m_top), LONG(destRect->m_right),
                                   LONG(destRect->m_bottom)}
                            : RECT{0, 0, LONG(dest->GetWidth()), LONG(dest->GetHeight())};
  // A filter value other than point or linear stays at none and is not an error.
  D3DTEXTUREFILTERTYPE type = D3DTEXF_NONE;
  if (filter == Ni2DBuffer::COPY_FILTER_POINT) type = D3DTEXF_POINT;
  else if (filter == Ni2DBuffer::COPY_FILTER_LINEAR) type = D3DTEXF_LINEAR;
  const HRESULT hr = m_pkD3DDevice9->StretchRect(from->GetSurface(), &src, to->GetSurface(), &dst, type);
  if (FAILED(hr)) {
    FrameDebug("NiDX9Renderer::Copy> Failed StretchRect - %s", GetD3DErrorName(hr));
    return false;
  }
  return true;
}

// ---- dynamic textures -----------------------------------------------------------------------

void* NiDX9Renderer::LockDynamicTexture(const NiTexture::RendererData* rendererData, int32_t& pitch) {
  // Set first, so every failure returns null together with a pitch of 0.
  pitch = 0;
  auto* data = const_cast<NiDX9DynamicTextureData*>(dynamic_cast<const NiDX9DynamicTextureData*>(rendererData));
  // Just one lock at a time: a second call before UnLockDynamicTexture gets null.
  if (!data || !(data->GetTextureType() & NiDX9TextureData::TEXTYPE_DYNAMIC) || data->IsLocked()) return nullptr;
  IDirect3DTexture9* texture = nullptr;
  DWORD flags = 0;
  if (m_bDynamicTexturesCapable) {
    IDirect3DBaseTexture9* device = data->GetD3DTexture();
    if (device && device->GetType() == D3DRTYPE_TEXTURE) texture = static_cast<IDirect3DTexture9*>(device);
    // Discarding lets the driver hand out fresh memory instead of waiting for the graphics card.
    // The old contents are gone, so the caller has to write the whole level again.
    flags = D3DLOCK_DISCARD;
  } else {
    // Without dynamic texture support the caller writes to a copy in system memory, which
    // UnLockDynamicTexture then uploads to the device texture.
    texture = data->GetSystemMemoryTexture();
  }
  if (!texture) return nullptr;
  D3DLOCKED_RECT locked{};
  const HRESULT hr = texture->LockRect(0, &locked, nullptr, flags);
  if (FAILED(hr)) {
    FrameDebug("NiDX9Renderer::LockDynamicTexture Failed> LockRect - %s", GetD3DErrorName(hr));
    return nullptr;
  }
  pitch = locked.Pitch;
  data->SetLocked(true);
  return locked.pBits;
}

bool NiDX9Renderer::UnLockDynamicTexture(const NiTexture::RendererData* rendererData) {
  auto* data = const_cast<NiDX9DynamicTextureData*>(dynamic_cast<const NiDX9DynamicTextureData*>(rendererData));
  if (!data || !(data->GetTextureType() & NiDX9TextureData::TEXTYPE_DYNAMIC) || !data->IsLocked()) return false;
  IDirect3DBaseTexture9* device = data->GetD3DTexture();
  IDirect3DTexture9* texture = nullptr;
  // Must pick the same texture as the lock did, by the same capability flag.
  if (m_bDynamicTexturesCapable) {
    if (device && device->GetType() == D3DRTYPE_TEXTURE) texture = static_cast<IDirect3DTexture9*>(device);
  } else {
    texture = data->GetSystemMemoryTexture();
  }
  if (!texture) return false;
  HRESULT hr = texture->UnlockRect(0);
  if (FAILED(hr)) {
    FrameDebug("NiDX9Renderer::UnLockDynamicTexture Failed> UnlockRect - %s", GetD3DErrorName(hr));
    return false;
  }
  if (!m_bDynamicTexturesCapable) {
    // The copy is unlocked whatever the upload does.
    data->SetLocked(false);
    // With no device texture to receive the upload the result is false, though the copy is
    // unlocked and can be locked again.
    if (!device || !m_pkD3DDevice9) return false;
    // Direct3D requires the source in system memory and the target in the default pool, and the
    // source must no longer be locked, which is why the unlock comes first.
    hr = m_pkD3DDevice9->UpdateTexture(texture, device);
    if (FAILED(hr)) {
      FrameDebug("NiDX9Renderer::UnLockDynamicTexture Failed> UpdateTexture - %s", GetD3DErrorName(hr));
      return false;
    }
  }
  data->SetLocked(false);
  return true;
}
