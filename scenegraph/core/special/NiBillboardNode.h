// Node that turns its subtree towards the camera each time it is culled, in one of five
// modes. NIF block: the node part and the 16-bit billboard flags (mode in bits 0-2).
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiNode.h"

class NiCamera;

class NiBillboardNode : public NiNode {
  NiDeclareRTTI
  NiDeclareCreate(NiBillboardNode)
  NiDeclareClone(NiBillboardNode)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum FaceMode : uint16_t {
    ALWAYS_FACE_CAMERA = 0,
    ROTATE_ABOUT_UP = 1,
    RIGID_FACE_CAMERA = 2,
    ALWAYS_FACE_CENTER = 3,
    RIGID_FACE_CENTER = 4,
  };
  enum Flags : uint16_t { MODE_MASK = 0x7, UPDATE_CONTROLLERS = 0x8 };

  NiBillboardNode();

  uint16_t GetMode() const { return uint16_t(m_usFlags & MODE_MASK); }
  void SetMode(uint16_t mode) { m_usFlags = uint16_t((m_usFlags & ~MODE_MASK) | (mode & MODE_MASK)); }
  uint16_t GetBillboardFlags() const { return m_usFlags; }

  // The world transform recomputed, its rotation turned towards the camera, the children
  // updated to follow.
  void RotateToCamera(const NiCamera& camera);
  // The camera frame turned to face the eye from the position p: (a, u, r) = facing, up and
  // right; false when the eye is too close to p.
  static bool GetCenterFacingFrame(const NiCamera& camera, const GePoint3& p, GePoint3& a, GePoint3& u, GePoint3& r);

  void UpdateDownwardPass(float time, bool updateControllers) override;
  void UpdateSelectedDownwardPass(float time) override;
  void UpdateRigidDownwardPass(float time) override;
  void UpdateWorldBound() override;
  void OnVisible(NiCullingProcess& culler) override;

protected:
  uint16_t m_usFlags = uint16_t(ROTATE_ABOUT_UP) | uint16_t(UPDATE_CONTROLLERS);
  float m_fSavedTime = 0.0f;
};

using NiBillboardNodePtr = NiPointer<NiBillboardNode>;
