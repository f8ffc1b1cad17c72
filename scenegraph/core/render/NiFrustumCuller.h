// Frustum culling: the six view planes of a camera, the culler that tests world bounding
// spheres against them on its way down a scene graph (planes a node lies fully inside are not
// tested again below it), and the drawing of a visible array through the current renderer.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiSceneServices.h"

// A plane holds the points p with normal . p = constant; the normal points into the volume.
struct NiCullPlane {
  GePoint3 m_kNormal;
  float m_fConstant = 0.0f;
};

class NiCullPlanes {
public:
  enum Plane : uint32_t { NEAR_PLANE, FAR_PLANE, LEFT_PLANE, RIGHT_PLANE, TOP_PLANE, BOTTOM_PLANE, MAX_PLANES };

  // The planes of the frustum seen from a camera at the world transform (direction, up and
  // right are its rotation's columns 0, 1 and 2).
  void Set(const NiFrustum& frustum, const GeTransform& cameraWorld);
  void SetFromCamera(const NiCamera& camera) { Set(camera.GetViewFrustum(), camera.GetWorldTransform()); }
  const NiCullPlane& GetPlane(uint32_t i) const { return m_akPlanes[i < MAX_PLANES ? i : 0]; }

private:
  NiCullPlane m_akPlanes[MAX_PLANES];
};

// Side of a sphere against a plane.
enum NiPlaneSide : uint32_t { SIDE_BOTH = 0, SIDE_INSIDE = 1, SIDE_OUTSIDE = 2 };
uint32_t NiSphereSide(const NiBoundSphere& sphere, const NiCullPlane& plane);

class NiFrustumCuller : public NiRefObject, public NiCullingProcess {
public:
  static constexpr uint32_t ALL_PLANES = 63;

  // The array receives the visible geometry of every cull without an array of its own.
  explicit NiFrustumCuller(NiVisibleArray* visible);
  ~NiFrustumCuller() override = default;

  // Nothing without camera or root. An array given replaces the culler's for this cull only.
  virtual void Cull(const NiCamera* camera, NiAVObject* root, NiVisibleArray* visible);
  // The per-object test: a sphere outside any active plane ends it; planes it lies inside are
  // switched off for its subtree.
  void Process(NiAVObject* object) override;
  // Where visible geometry goes when custom appending is on: nowhere here.
  virtual void AppendCustom(NiGeometry& geometry) {}
  void Append(NiGeometry& geometry) override { AppendCustom(geometry); }
  void SetCustomAppend(bool on) { m_bUseAppend = on; }

  // Copies the frustum and recomputes the planes with the current camera's world transform
  // (identity without one); every plane active.
  void SetFrustum(const NiFrustum& frustum);
  const NiFrustum& GetFrustum() const { return m_kFrustum; }
  const NiCullPlanes& GetPlanes() const { return m_kPlanes; }
  uint32_t GetActivePlanes() const { return m_uiActivePlanes; }
  void SetActivePlanes(uint32_t mask) { m_uiActivePlanes = mask & ALL_PLANES; }

protected:
  NiFrustum m_kFrustum{0, 0, 0, 0, 0, 0, false};
  NiCullPlanes m_kPlanes;
  uint32_t m_uiActivePlanes = ALL_PLANES;
};

using NiFrustumCullerPtr = NiPointer<NiFrustumCuller>;

// The array through the current renderer's default sorter (started for the camera and
// finished), or each geometry drawn at once without one. The array's count; 0 without a
// current renderer or camera.
uint32_t NiDrawVisibleArray(const NiCamera* camera, NiVisibleArray& visible);
// The array handed to the sorter (or drawn at once) without starting or finishing it; 0
// without a current renderer.
uint32_t NiAccumulateVisibleArray(NiVisibleArray& visible);
