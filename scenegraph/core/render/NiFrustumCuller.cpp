/*
 * Turns a camera's frustum into six inward-facing planes, tests world bounding spheres against
 * them during a scene walk, and passes the visible array on for drawing. Cull sets the camera
 * first, then the planes, then starts the walk at the root; Process decides about one object and
 * calls its OnVisible when no active plane rejects it. The mask of active planes is the state
 * shared along the walk: Process narrows it for the subtree and puts it back before returning.
 * Drawing is a separate step on the finished array, through the renderer's sorter when it has one.
 */
#include "scenegraph/core/render/NiFrustumCuller.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiRenderer.h"

namespace {

float Dot(const GePoint3& a, const GePoint3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
GePoint3 Scaled(const GePoint3& v, float s) { return GePoint3{v.x * s, v.y * s, v.z * s}; }
GePoint3 Sum(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x + b.x, a.y + b.y, a.z + b.z}; }
GePoint3 Diff(const GePoint3& a, const GePoint3& b) { return GePoint3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// With the constant taken from a point on the plane, normal . p - constant is 0 there and grows in
// the direction of the normal.
NiCullPlane Through(const GePoint3& normal, const GePoint3& point) { return NiCullPlane{normal, Dot(normal, point)}; }

GePoint3 Column(const GeMatrix3& m, int c) {
  return GePoint3{m.m_afElement[0][c], m.m_afElement[1][c], m.m_afElement[2][c]};
}

}  // namespace

// The rotation's columns must be perpendicular unit vectors, or the distances measured against
// sphere radii come out scaled.
void NiCullPlanes::Set(const NiFrustum& f, const GeTransform& cameraWorld) {
  const GePoint3 D = Column(cameraWorld.rotation, 0);
  const GePoint3 U = Column(cameraWorld.rotation, 1);
  const GePoint3 R = Column(cameraWorld.rotation, 2);
  const GePoint3& L = cameraWorld.translate;
  m_akPlanes[NEAR_PLANE] = Through(D, Sum(L, Scaled(D, f.m_fNear)));
  m_akPlanes[FAR_PLANE] = Through(Scaled(D, -1.0f), Sum(L, Scaled(D, f.m_fFar)));
  // Orthographic sides are distances from the view axis. With left = -5, a point 3 units to the
  // left gives -3 - (-5) = 2, which is inside.
  if (f.m_bOrtho) {
    m_akPlanes[LEFT_PLANE] = Through(R, Sum(L, Scaled(R, f.m_fLeft)));
    m_akPlanes[RIGHT_PLANE] = Through(Scaled(R, -1.0f), Sum(L, Scaled(R, f.m_fRight)));
    m_akPlanes[TOP_PLANE] = Through(Scaled(U, -1.0f), Sum(L, Scaled(U, f.m_fTop)));
    m_akPlanes[BOTTOM_PLANE] = Through(U, Sum(L, Scaled(U, f.m_fBottom)));
    return;
  }
  // Perspective sides all pass through the eye, and their frustum values are slopes per unit of
  // depth. A normal such as R - left * D has length sqrt(left * left + 1), so dividing by that
  // makes it a unit vector. With left = -1 it is (R + D) / sqrt(2).
  const auto side = [&](const GePoint3& n, float t) { return Through(Scaled(n, 1.0f / SqrtF(t * t + 1.0f)), L); };
  m_akPlanes[LEFT_PLANE] = side(Diff(R, Scaled(D, f.m_fLeft)), f.m_fLeft);
  m_akPlanes[RIGHT_PLANE] = side(Diff(Scaled(D, f.m_fRight), R), f.m_fRight);
  m_akPlanes[TOP_PLANE] = side(Diff(Scaled(D, f.m_fTop), U), f.m_fTop);
  m_akPlanes[BOTTOM_PLANE] = side(Diff(U, Scaled(D, f.m_fBottom)), f.m_fBottom);
}

uint32_t NiSphereSide(const NiBoundSphere& sphere, const NiCullPlane& plane) {
  const float d = Dot(plane.m_kNormal, sphere.GetCenter()) - plane.m_fConstant;
  const float r = sphere.GetRadius();
  // A bound that is not a number is seen nowhere.
  if (d != d || r != r) return SIDE_OUTSIDE;
  // Touching from outside counts as outside: for radius 2, d = -2 is outside, d = 1 is both and d
  // = 2 is inside. A sphere of radius 0 lying on the plane is outside, because this test comes
  // first.
  if (d <= -r) return SIDE_OUTSIDE;
  if (d >= r) return SIDE_INSIDE;
  return SIDE_BOTH;
}

NiFrustumCuller::NiFrustumCuller(NiVisibleArray* visible) : NiCullingProcess(visible) {}

void NiFrustumCuller::SetFrustum(const NiFrustum& frustum) {
  m_kFrustum = frustum;
  m_kPlanes.Set(m_kFrustum, m_pkCamera ? m_pkCamera->GetWorldTransform() : GeTransform{});
  m_uiActivePlanes = ALL_PLANES;
}

void NiFrustumCuller::Cull(const NiCamera* camera, NiAVObject* root, NiVisibleArray* visible) {
  if (!camera || !root) return;
  // The camera must be set before SetFrustum, which takes the world transform from it.
  m_pkCamera = camera;
  SetFrustum(camera->GetViewFrustum());
  // The caller's array is swapped in for this walk alone; without any array the walk is skipped.
  NiVisibleArray* saved = m_pkVisibleSet;
  if (visible) m_pkVisibleSet = visible;
  if (m_pkVisibleSet) root->Cull(*this);
  m_pkVisibleSet = saved;
  m_pkCamera = nullptr;
}

void NiFrustumCuller::Process(NiAVObject* object) {
  if (!object) return;
  const uint32_t saved = m_uiActivePlanes;
  // An enclosing node was inside every plane, so this object needs no test.
  if (saved == 0) {
    object->OnVisible(*this);
    return;
  }
  const NiBoundSphere& bound = object->GetWorldBound();
  for (uint32_t i = 0; i < NiCullPlanes::MAX_PLANES; ++i) {
    const uint32_t bit = 1u << i;
    if (!(m_uiActivePlanes & bit)) continue;
    const uint32_t side = NiSphereSide(bound, m_kPlanes.GetPlane(i));
    if (side == SIDE_OUTSIDE) {
      // Planes switched off earlier in this loop must come back, since siblings are tested with
      // the same mask.
      m_uiActivePlanes = saved;
      return;
    }
    // Dropping a plane for the subtree relies on the node's bound enclosing everything below it.
    if (side == SIDE_INSIDE) m_uiActivePlanes &= ~bit;
  }
  // The reduced mask has to be in force during this call, which is where the walk goes on to the
  // children; it is restored only afterwards.
  object->OnVisible(*this);
  m_uiActivePlanes = saved;
}

uint32_t NiAccumulateVisibleArray(NiVisibleArray& visible) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer) return 0;
  NiAccumulatorPtr sorter = renderer->GetSorter();
  if (sorter) {
    sorter->RegisterObjectArray(visible);
  } else {
    for (uint32_t i = 0; i < visible.GetSize(); ++i) {
      if (NiGeometry* geometry = visible.GetAt(i)) geometry->RenderImmediate(renderer);
    }
  }
  return visible.GetSize();
}

uint32_t NiDrawVisibleArray(const NiCamera* camera, NiVisibleArray& visible) {
  NiRenderer* renderer = NiRenderer::GetCurrent();
  if (!renderer || !camera) return 0;
  NiAccumulatorPtr sorter = renderer->GetSorter();
  // The sorter must be started with the camera before it receives the array, and finished after
  // it.
  if (sorter) sorter->StartAccumulating(camera);
  NiAccumulateVisibleArray(visible);
  if (sorter) sorter->FinishAccumulating();
  return visible.GetSize();
}
