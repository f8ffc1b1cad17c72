/*
 * Narrows a camera to the on-screen part of a rectangle for one pass and then puts its view back.
 * SetCamera captures the camera's frustum and viewport, BeginRender derives a cropped pair from
 * them and applies it, and EndRender reapplies the captured pair. The camera is not read afresh on
 * each pass, so a view changed elsewhere has to be handed over through SetCamera again. The last
 * result is kept with the rectangles it came from, and an unchanged request skips the arithmetic.
 */
#include "engine/screen/GeScreenRectCameraWrapper.h"

#include <cmath>

#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"

namespace {

constexpr uint32_t kClearDepthStencil = 6;
constexpr uint32_t kClearDepth = 4;

Ni2DBuffer* BackBuffer(NiRenderer* renderer) { return renderer ? renderer->GetDefaultBackBuffer() : nullptr; }

NiRect<float> PortRect(const NiViewport& port) {
  NiRect<float> r;
  r.m_left = port.m_left;
  r.m_right = port.m_right;
  r.m_top = port.m_top;
  r.m_bottom = port.m_bottom;
  return r;
}

}  // namespace

GeScreenRectCameraWrapper::GeScreenRectCameraWrapper(NiCamera* camera, bool keepAspect, bool clearDepthAtBegin,
                                                     bool clearDepthAtEnd, float depthValue)
    : m_bKeepAspect(keepAspect),
      m_bClearDepthAtBegin(clearDepthAtBegin),
      m_bClearDepthAtEnd(clearDepthAtEnd),
      m_fDepthValue(depthValue) {
  if (camera) SetCamera(camera);
}

void GeScreenRectCameraWrapper::ComputeAspect() {
  const NiFrustum& f = m_kCameraFrustum;
  const float height = f.m_fTop - f.m_fBottom;
  m_fAspect = height > 0.0f ? (f.m_fRight - f.m_fLeft) / height : 0.0f;
}

void GeScreenRectCameraWrapper::SetCamera(NiCamera* camera) {
  // Forgetting the last visible rectangle makes the next BeginRender compute again instead of
  // reusing a view derived from another camera.
  m_kLastClipped = GeRect{};
  m_pkCamera = camera;
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!camera || !BackBuffer(renderer)) return;
  m_kCameraFrustum = m_kRenderFrustum = camera->GetViewFrustum();
  m_kCameraPort = m_kRenderPort = camera->GetViewPort();
  ComputeAspect();
  m_kLastScreen = GeRect{};
}

void GeScreenRectCameraWrapper::SetKeepAspect(bool keepAspect) {
  m_bKeepAspect = keepAspect;
  m_kLastClipped = GeRect{};
  ComputeAspect();
}

bool GeScreenRectCameraWrapper::BeginRender(const GeRect& target, bool useClip, const GeRect& clip) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  Ni2DBuffer* back = BackBuffer(renderer);
  if (!m_pkCamera || !back) return false;
  // A target without extent shows nothing (and would divide by zero below).
  if (!(target.w > 0.0f && target.h > 0.0f)) return false;
  const float W = float(back->GetWidth()), H = float(back->GetHeight());
  const GeRect screen{1.0f, 1.0f, W - 1.0f, H - 1.0f};
  GeRect visible = useClip ? GeRect::Intersect(target, clip) : target;
  visible = GeRect::Intersect(visible, screen);
  // Less than one pixel either way counts as not visible. The negated form also turns away a NaN
  // extent.
  if (!(visible.w >= 1.0f && visible.h >= 1.0f)) return false;
  if (!(target == m_kLastTarget && visible == m_kLastClipped && screen == m_kLastScreen)) {
    ++m_uiComputeCount;
    if (m_bKeepAspect) {
      const float a = target.w / target.h;
      if (std::fabs(a - m_fAspect) > 0.001f) {
        m_fAspect = a;
        m_pkCamera->FitFrustumToAspect(a, false);
        // The refitted frustum replaces the captured one, so EndRender leaves the camera with the
        // target's aspect and not the one it came with.
        m_kCameraFrustum = m_pkCamera->GetViewFrustum();
      }
    }
    // Viewport fractions run upwards while screen y runs down, hence H minus y. On 800 by 600, a
    // visible part at 200,150 of 400 by 300 gives left 200.01/800, right 600.5/800, top 450.01/600
    // and bottom 149.5/600.
    m_kRenderPort.m_left = (visible.x + 0.01f) / W;
    m_kRenderPort.m_right = (visible.x + visible.w + 0.5f) / W;
    m_kRenderPort.m_top = (H - visible.y + 0.01f) / H;
    m_kRenderPort.m_bottom = (H - visible.y - visible.h - 0.5f) / H;
    const NiFrustum& F = m_kCameraFrustum;
    const float sx = (F.m_fRight - F.m_fLeft) / target.w;
    const float sy = (F.m_fTop - F.m_fBottom) / target.h;
    // The frustum is cut in proportion to the target, so clipping crops the picture instead of
    // squeezing it. With a frustum from -1 to 1, a target at x 100 of width 400 and a visible part
    // from 200 to 500, sx is 0.005 and the cut runs from -0.5 to 1.
    m_kRenderFrustum.m_fLeft = F.m_fLeft + sx * (visible.x - target.x);
    m_kRenderFrustum.m_fRight = F.m_fLeft + sx * (visible.x + visible.w - target.x);
    m_kRenderFrustum.m_fTop = F.m_fTop - sy * (visible.y - target.y);
    m_kRenderFrustum.m_fBottom = F.m_fTop - sy * (visible.y + visible.h - target.y);
  }
  // Needed on a reused result too, since EndRender gave the camera its full view back.
  m_pkCamera->SetViewFrustum(m_kRenderFrustum);
  m_pkCamera->SetViewPort(m_kRenderPort);
  if (m_bClearDepthAtBegin) {
    const NiRect<float> rect = PortRect(m_kRenderPort);
    renderer->ClearBuffer(&rect, kClearDepthStencil);
  }
  m_kLastClipped = visible;
  m_kLastScreen = screen;
  m_kLastTarget = target;
  return true;
}

bool GeScreenRectCameraWrapper::EndRender() {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!m_pkCamera || !renderer) return false;
  m_pkCamera->SetViewFrustum(m_kCameraFrustum);
  m_pkCamera->SetViewPort(m_kCameraPort);
  if (m_bClearDepthAtEnd) {
    // The clear depth belongs to the renderer and is shared with other drawing, so it is put back
    // after this one clear.
    const float previous = renderer->GetDepthClear();
    renderer->SetDepthClear(m_fDepthValue);
    const NiRect<float> rect = PortRect(m_kRenderPort);
    renderer->ClearBuffer(&rect, kClearDepth);
    renderer->SetDepthClear(previous);
  }
  return true;
}
