/*
 * Turns the camera's world transform and frustum into a world-to-clip matrix, projects points
 * through it onto the viewport, and goes the other way from a pixel to a picking ray. The matrix
 * is cached: UpdateWorldData rebuilds it, but SetViewFrustum and FitFrustumToAspect change only
 * the frustum, so UpdateWorldToCameraMatrix must run after them before projections follow. Rays
 * read the frustum and world rotation directly and need no matrix. Columns 0, 1 and 2 of that
 * rotation are the view direction, up and right.
 */
#include "scenegraph/core/scene/NiCamera.h"

#include <cmath>
#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiCamera, NiAVObject);
NiImplementCreate(NiCamera)

NiCamera::NiCamera() {
  // Builds a matrix from the default frustum at once, so a new camera can project before its first
  // scene update.
  UpdateWorldData();
  m_kWorldBound.m_kCenter = m_kWorld.translate;
}

GePoint3 NiCamera::GetWorldDirection() const {
  GePoint3 d;
  m_kWorld.rotation.GetCol(0, d);
  return d;
}

GePoint3 NiCamera::GetWorldUpVector() const {
  GePoint3 u;
  m_kWorld.rotation.GetCol(1, u);
  return u;
}

GePoint3 NiCamera::GetWorldRightVector() const {
  GePoint3 r;
  m_kWorld.rotation.GetCol(2, r);
  return r;
}

// Only the near plane is adjusted, and the minimum distance is applied last, so it wins over the
// ratio. The limits in force now are used; changing them later does not touch a frustum already
// set.
void NiCamera::SetViewFrustum(const NiFrustum& frustum) {
  m_kViewFrustum = frustum;
  float nearPlane = frustum.m_fNear;
  // A ratio of 0 or less turns this limit off. With ratio 10000 and far 50000 the limit is 5, so a
  // near plane of 1 becomes 5.
  if (m_fMaxFarNearRatio > 0.0f) {
    const float limit = frustum.m_fFar / m_fMaxFarNearRatio;
    if (nearPlane < limit) nearPlane = limit;
  }
  if (nearPlane < m_fMinNearPlaneDist) nearPlane = m_fMinNearPlaneDist;
  m_kViewFrustum.m_fNear = nearPlane;
}

// Resizes one extent about its own centre and leaves the other alone. For the default 1 by 1
// frustum and aspect 2, the vertical case gives top 0.25 and bottom -0.25, the horizontal one left
// -1 and right 1.
void NiCamera::FitFrustumToAspect(float aspect, bool adjustVertical) {
  // The negated test also turns away NaN, which "aspect <= 0" would let through.
  if (!(aspect > 0.0f)) return;  // no meaningful aspect: the frustum stays
  NiFrustum& f = m_kViewFrustum;
  if (adjustVertical) {
    const float centre = (f.m_fTop + f.m_fBottom) * 0.5f;
    const float half = (f.m_fRight - f.m_fLeft) / aspect * 0.5f;
    f.m_fTop = centre + half;
    f.m_fBottom = centre - half;
  } else {
    const float centre = (f.m_fLeft + f.m_fRight) * 0.5f;
    const float half = aspect * (f.m_fTop - f.m_fBottom) * 0.5f;
    f.m_fLeft = centre - half;
    f.m_fRight = centre + half;
  }
}

// The reciprocals are tested because the matrix multiplies by them: a difference too tiny to
// invert without overflow fails like zero does, and NaN fails too. Negative extents, such as a
// flipped top and bottom, pass.
bool NiCamera::HasValidFrustum() const {
  const NiFrustum& f = m_kViewFrustum;
  const float rl = f.m_fRight - f.m_fLeft;
  const float tb = f.m_fTop - f.m_fBottom;
  const float fn = f.m_fFar - f.m_fNear;
  return rl != 0.0f && tb != 0.0f && fn != 0.0f && std::isfinite(1.0f / rl) && std::isfinite(1.0f / tb) &&
         std::isfinite(1.0f / fn);
}

void NiCamera::UpdateWorldToCameraMatrix() {
  const GePoint3 d = GetWorldDirection();
  const GePoint3 u = GetWorldUpVector();
  const GePoint3 rt = GetWorldRightVector();
  const GePoint3& e = m_kWorld.translate;
  const NiFrustum& f = m_kViewFrustum;
  const float rl = f.m_fRight - f.m_fLeft;
  const float tb = f.m_fTop - f.m_fBottom;
  const float fn = f.m_fFar - f.m_fNear;
  // A degenerate frustum would divide by zero: keep the last matrix (projections fail until
  // a valid frustum is set).
  if (!HasValidFrustum()) return;
  const float invRL = 1.0f / rl;
  const float invTB = 1.0f / tb;
  const float invFN = 1.0f / fn;
  // The eye's position along each axis; subtracting these in the last column makes the rows
  // measure from the eye instead of the world origin.
  const float rtE = NiDot(rt, e);
  const float uE = NiDot(u, e);
  const float dE = NiDot(d, e);
  auto setRow = [this](int row, const GePoint3& v, float w) {
    m_aafWorldToCam[row][0] = v.x;
    m_aafWorldToCam[row][1] = v.y;
    m_aafWorldToCam[row][2] = v.z;
    m_aafWorldToCam[row][3] = w;
  };
  if (f.m_bOrtho) {
    // The centre terms are subtracted, as in the perspective rows and the renderer's
    // projection: the frustum's left/bottom edges land on -1 and the picking rays of
    // ViewPointToRay project back onto their pixel. Adding them only works for a frustum
    // centred on the view axis.
    const float sx = 2.0f * invRL;
    const float sy = 2.0f * invTB;
    // With left 0 and right 4, a point 4 units to the right of the eye gives 4 * 2/4 - 4/4 = 1,
    // and one straight ahead gives -1.
    setRow(0, rt * sx, -(f.m_fRight + f.m_fLeft) * invRL - 2.0f * rtE * invRL);
    setRow(1, u * sy, -(f.m_fTop + f.m_fBottom) * invTB - 2.0f * uE * invTB);
    // Depth runs linearly from 0 at the near plane to 1 at the far plane.
    setRow(2, d * invFN, (-dE - f.m_fNear) * invFN);
    // w is 1 for every point, so the later division by w changes nothing.
    setRow(3, GePoint3{0.0f, 0.0f, 0.0f}, 1.0f);
    return;
  }
  const float cx = (f.m_fRight + f.m_fLeft) * invRL;
  const float cy = (f.m_fTop + f.m_fBottom) * invTB;
  // Scales depth so that, after division by w, near gives 0 and far gives 1. With near 1 and far 2
  // the row yields 2 * distance - 2: 0 / 1 at the near plane and 2 / 2 at the far plane.
  const float depth = f.m_fFar * invFN;
  // Frustum edges are slopes, sideways offset per unit of distance. The centre shift is therefore
  // multiplied by the distance along d, so that it is constant after the division by w.
  setRow(0, rt * (2.0f * invRL) - d * cx, -2.0f * rtE * invRL + cx * dE);
  setRow(1, u * (2.0f * invTB) - d * cy, -2.0f * uE * invTB + cy * dE);
  setRow(2, d * depth, -depth * dE - f.m_fNear * f.m_fFar * invFN);
  // w is the distance along the view direction, which is what the projection tests and divides by.
  setRow(3, d, -dE);
}

void NiCamera::UpdateWorldData() {
  // The base goes first, since the matrix is built from the m_kWorld it refreshes.
  NiAVObject::UpdateWorldData();
  UpdateWorldToCameraMatrix();
}

// A camera takes up no space: its bound is a zero radius, which counts as empty, at the eye.
void NiCamera::UpdateWorldBound() {
  m_kWorldBound.m_kCenter = m_kWorld.translate;
  m_kWorldBound.m_fRadius = 0.0f;
}

namespace {

float Row(const float (&m)[4][4], int row, const GePoint3& p) {
  return m[row][0] * p.x + m[row][1] * p.y + m[row][2] * p.z + m[row][3];
}

}  // namespace

bool NiCamera::ProjectToScreenWithDepth(const GePoint3& point, float& x, float& y, float& depth,
                                        float tolerance) const {
  const float w = Row(m_aafWorldToCam, 3, point);
  // A negative or NaN tolerance becomes 0, so w is strictly positive before it is inverted.
  const float limit = tolerance > 0.0f ? tolerance : 0.0f;
  // The frustum is checked here as well because a degenerate one leaves the last good matrix in
  // place, and projecting through that would give stale results. The negated comparison also
  // rejects a NaN w.
  if (!(w > limit) || !HasValidFrustum()) {
    x = y = depth = NI_INFINITY;
    return false;
  }
  const float invW = 1.0f / w;
  const float px = Row(m_aafWorldToCam, 0, point) * invW;
  const float py = Row(m_aafWorldToCam, 1, point) * invW;
  depth = Row(m_aafWorldToCam, 2, point) * invW;
  // Maps -1..1 onto the viewport: with left 0 and right 0.5, px 0 lands on 0.25 and px 1 on 0.5.
  x = (m_kPort.m_right - m_kPort.m_left) * 0.5f * px + (m_kPort.m_right + m_kPort.m_left) * 0.5f;
  y = (m_kPort.m_top - m_kPort.m_bottom) * 0.5f * py + (m_kPort.m_top + m_kPort.m_bottom) * 0.5f;
  // A point outside the viewport returns false but keeps its computed outputs, unlike the failure
  // above. Depth is not tested, so a point beyond the far plane can still return true.
  return m_kPort.m_left <= x && x <= m_kPort.m_right && m_kPort.m_bottom <= y && y <= m_kPort.m_top;
}

bool NiCamera::ProjectToScreen(const GePoint3& point, float& x, float& y, float tolerance) const {
  float depth = 0.0f;
  return ProjectToScreenWithDepth(point, x, y, depth, tolerance);
}

// x and y are in frustum units, between left/right and bottom/top, not pixels or viewport
// fractions. The returned direction is unit length.
void NiCamera::ViewPointToRay(float x, float y, GePoint3& origin, GePoint3& direction) const {
  const GePoint3 d = GetWorldDirection();
  const GePoint3 u = GetWorldUpVector();
  const GePoint3 rt = GetWorldRightVector();
  // LookAtWorldPoint with an up vector not square to the view leaves right and up shorter than
  // 1, and the projection reads points through them as they are: scaled by their squared lengths
  // the ray projects back onto its pixel (a unit frame is unchanged).
  const float rr = NiDot(rt, rt), uu = NiDot(u, u);
  if (rr > 0.0f) x /= rr;
  if (uu > 0.0f) y /= uu;
  if (m_kViewFrustum.m_bOrtho) {
    direction = d;
    NiUnitize(direction);
    // Orthographic rays are parallel, so the view point moves the origin; in perspective all rays
    // leave the eye and it tilts the direction.
    origin = m_kWorld.translate + rt * x + u * y;
    return;
  }
  // The projection divides by the distance along d, which for this vector is dd, so the offsets
  // are multiplied by dd to cancel it.
  const float dd = NiDot(d, d);
  direction = d + rt * (x * dd) + u * (y * dd);
  NiUnitize(direction);
  origin = m_kWorld.translate;
}

// Goes from pixel to render target fraction, then to a position within the viewport, then to
// frustum units. Every false return leaves origin and direction untouched.
bool NiCamera::WindowPointToRay(uint32_t x, uint32_t y, GePoint3& origin, GePoint3& direction,
                                const NiRenderTargetGroup* group) const {
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  NiRenderer* renderer = hooks.getRenderer ? hooks.getRenderer() : nullptr;
  if (!renderer || !hooks.convertPixelToNormalized) return false;
  float u = 0.0f;
  float v = 0.0f;
  if (!hooks.convertPixelToNormalized(renderer, x, y, u, v, group)) return false;
  const NiViewport& port = m_kPort;
  if (u < port.m_left || u > port.m_right || v < port.m_bottom || v > port.m_top) return false;
  const float portWidth = port.m_right - port.m_left;
  const float portHeight = port.m_top - port.m_bottom;
  // Must come before the divisions below; a viewport without area can still contain the point on
  // its edge.
  if (portWidth == 0.0f || portHeight == 0.0f) return false;
  const NiFrustum& f = m_kViewFrustum;
  // With a viewport from 0 to 0.5, v = 0.25 is halfway up, which for a frustum from -0.5 to 0.5
  // gives fy = 0.
  const float fy = f.m_fBottom + (v - port.m_bottom) / portHeight * (f.m_fTop - f.m_fBottom);
  const float fx = f.m_fLeft + (u - port.m_left) / portWidth * (f.m_fRight - f.m_fLeft);
  ViewPointToRay(fx, fy, origin, direction);
  return true;
}

// Starts from the last computed world position, so a camera moved locally needs its world data
// updated first. When it returns false the rotation is unchanged.
bool NiCamera::LookAtWorldPoint(const GePoint3& point, const GePoint3& up) {
  GePoint3 q = m_kWorld.translate - point;
  // Refuses a target closer than about 1e-5 units, where the direction would be mostly rounding
  // error.
  if (NiSqrLength(q) < 1e-10f) return false;
  NiUnitize(q);
  const GePoint3 right = NiCross(up, q);
  // For a unit up vector this is the squared sine of its angle to the view line: 60 degrees gives
  // 0.75 and passes, 30 degrees gives 0.25 and fails. The cut is at 45 degrees.
  if (NiSqrLength(right) < 0.5f) return false;
  const GePoint3 newUp = NiCross(q, right);
  if (NiSqrLength(newUp) < 0.5f) return false;
  // q points from the target back to the eye, hence the minus; the order is the one the direction
  // getters read.
  const GeMatrix3 world(-q, newUp, right);
  // The parent's transposed rotation undoes it, so that combining parent and local gives the
  // wanted world rotation again. This needs the parent's world rotation to be current.
  m_kLocal.rotation = m_pkParent ? GeTransposeTimes(m_pkParent->GetWorldRotate(), world) : world;
  UpdateWorldData();
  UpdateWorldBound();
  return true;
}

// ---- streaming --------------------------------------------------------------------------

void NiCamera::LoadBinary(NiNifStream& stream) {
  NiAVObject::LoadBinary(stream);
  // Read only to move past it; the value is dropped. The order of all reads here must match
  // SaveBinary.
  uint16_t cameraFlags = 0;
  stream.ReadValue(cameraFlags);
  // The planes are stored as read, without the near plane limits of SetViewFrustum.
  NiFrustum& f = m_kViewFrustum;
  stream.ReadValue(f.m_fLeft);
  stream.ReadValue(f.m_fRight);
  stream.ReadValue(f.m_fTop);
  stream.ReadValue(f.m_fBottom);
  stream.ReadValue(f.m_fNear);
  stream.ReadValue(f.m_fFar);
  uint8_t ortho = 0;
  stream.ReadValue(ortho);
  f.m_bOrtho = ortho != 0;
  stream.ReadValue(m_kPort.m_left);
  stream.ReadValue(m_kPort.m_right);
  stream.ReadValue(m_kPort.m_top);
  stream.ReadValue(m_kPort.m_bottom);
  stream.ReadValue(m_fLODAdjust);
  // The camera keeps nothing from this link and the two lists, but they are part of the layout,
  // and LinkObject steps through them in the same order.
  stream.ReadLinkID();
  stream.ReadLinkCount();
  stream.ReadLinkCount();
}

void NiCamera::LinkObject(NiNifStream& stream) {
  NiAVObject::LinkObject(stream);
  // The results are discarded; the calls use up what LoadBinary read, so that later links are not
  // matched to the wrong entries.
  stream.ResolveNextLink();
  for (int list = 0; list < 2; ++list) {
    const uint32_t count = stream.NextLinkCount();
    for (uint32_t i = 0; i < count; ++i) stream.ResolveNextLink();
  }
}

bool NiCamera::RegisterStreamables(NiNifStream& stream) { return NiAVObject::RegisterStreamables(stream); }

void NiCamera::SaveBinary(NiNifStream& stream) {
  NiAVObject::SaveBinary(stream);
  stream.WriteValue(uint16_t(0));
  const NiFrustum& f = m_kViewFrustum;
  stream.WriteValue(f.m_fLeft);
  stream.WriteValue(f.m_fRight);
  stream.WriteValue(f.m_fTop);
  stream.WriteValue(f.m_fBottom);
  stream.WriteValue(f.m_fNear);
  stream.WriteValue(f.m_fFar);
  stream.WriteValue(uint8_t(f.m_bOrtho ? 1 : 0));
  stream.WriteValue(m_kPort.m_left);
  stream.WriteValue(m_kPort.m_right);
  stream.WriteValue(m_kPort.m_top);
  stream.WriteValue(m_kPort.m_bottom);
  stream.WriteValue(m_fLODAdjust);
  // A null link and two empty lists fill the places LoadBinary reads.
  stream.WriteValue(NiNifStream::NULL_LINK);
  stream.WriteValue(uint32_t(0));
  stream.WriteValue(uint32_t(0));
}

bool NiCamera::IsEqual(NiObject* other) {
  // The cast below is unchecked and relies on this comparison having passed.
  if (!NiAVObject::IsEqual(other)) return false;
  const NiCamera* o = static_cast<const NiCamera*>(other);
  const NiFrustum& a = m_kViewFrustum;
  const NiFrustum& b = o->m_kViewFrustum;
  return a.m_fLeft == b.m_fLeft && a.m_fRight == b.m_fRight && a.m_fTop == b.m_fTop && a.m_fBottom == b.m_fBottom &&
         a.m_fNear == b.m_fNear && a.m_fFar == b.m_fFar && m_kPort.m_left == o->m_kPort.m_left &&
         m_kPort.m_right == o->m_kPort.m_right && m_kPort.m_top == o->m_kPort.m_top &&
         m_kPort.m_bottom == o->m_kPort.m_bottom && m_fLODAdjust == o->m_fLODAdjust;
}

// ---- cloning and debug texts ------------------------------------------------------------

NiObject* NiCamera::CreateClone(NiCloningProcess& process) {
  NiCamera* clone = new NiCamera;
  CopyMembers(clone, process);
  return clone;
}

void NiCamera::CopyMembers(NiCamera* dest, NiCloningProcess& process) {
  NiAVObject::CopyMembers(dest, process);
  // Matrix and world position are copied as they stand, so the clone projects like its source
  // before its first update; otherwise it would keep the matrix its constructor built.
  std::memcpy(dest->m_aafWorldToCam, m_aafWorldToCam, sizeof m_aafWorldToCam);
  dest->m_kWorld.translate = m_kWorld.translate;
  dest->m_kViewFrustum = m_kViewFrustum;
  dest->m_kPort = m_kPort;
  dest->m_fLODAdjust = m_fLODAdjust;
  dest->m_fMinNearPlaneDist = m_fMinNearPlaneDist;
  dest->m_fMaxFarNearRatio = m_fMaxFarNearRatio;
}

void NiCamera::GetViewerStrings(NiViewerTextArray* strings) {
  NiAVObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiCamera"));
  const NiFrustum& f = m_kViewFrustum;
  strings->Add(NiViewerFormat(std::strlen("m_kViewFrustum") + 80, "%s = (N=%g,F=%g,L=%g,R=%g,T=%g,B=%g,O=%u)",
                             "m_kViewFrustum", double(f.m_fNear), double(f.m_fFar), double(f.m_fLeft),
                             double(f.m_fRight), double(f.m_fTop), double(f.m_fBottom), unsigned(f.m_bOrtho)));
  strings->Add(NiViewerFormat(std::strlen("m_kPort") + 128, "%s = (L=%g,R=%g,T=%g,B=%g)", "m_kPort",
                             double(m_kPort.m_left), double(m_kPort.m_right), double(m_kPort.m_top),
                             double(m_kPort.m_bottom)));
  // These three are worked out from the world rotation for display; no such fields are stored.
  strings->Add(GeGetViewerPointString("m_kWorldDir", GetWorldDirection()));
  strings->Add(GeGetViewerPointString("m_kWorldUp", GetWorldUpVector()));
  strings->Add(GeGetViewerPointString("m_kWorldRight", GetWorldRightVector()));
  strings->Add(NiGetViewerValueString("m_fMinNearPlaneDist", m_fMinNearPlaneDist));
  strings->Add(NiGetViewerValueString("m_fMaxFarNearRatio", m_fMaxFarNearRatio));
}
