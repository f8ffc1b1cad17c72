/*
 * Turns a subtree towards the camera at cull time, after the normal update has placed it. The
 * update passes save the time and widen the world bound to hold the subtree at any rotation,
 * because the final one is not yet known. OnVisible then rebuilds the world transform, applies the
 * rotation for the current mode and replays the children's update with the saved time before the
 * ordinary cull runs. An update therefore has to come before the cull.
 */
#include "scenegraph/core/special/NiBillboardNode.h"

#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiBillboardNode, NiNode);
NiImplementCreate(NiBillboardNode)

namespace {

// Columns (a, u, r) turned about a so that the first has no model-y part.
GeMatrix3 UprightFrame(const GePoint3& a, const GePoint3& u, const GePoint3& r) {
  // Rolls u and r about a until the first column's y part cancels and the second's equals t, which
  // is positive. With a = (0,0,1), u = (-1,0,0), r = (0,1,0): t = 1, alpha = -1, beta = 0, giving
  // columns (1,0,0), (0,1,0), (0,0,1).
  const float t = SqrtF(r.y * r.y + u.y * u.y);
  if (t > 1e-6f) {
    const float alpha = -r.y / t;
    const float beta = u.y / t;
    return GeMatrix3(alpha * u + beta * r, beta * u - alpha * r, a);
  }
  // The view runs along the model y axis.
  return GeMatrix3(-r, -u, a);
}

}  // namespace

NiBillboardNode::NiBillboardNode() = default;

bool NiBillboardNode::GetCenterFacingFrame(const NiCamera& camera, const GePoint3& p, GePoint3& a, GePoint3& u,
                                           GePoint3& r) {
  GePoint3 d = camera.GetWorldLocation() - p;
  // Closer than about 0.03 units the direction is unreliable. The outputs stay unset here, so
  // callers may use them only when the result is true.
  if (NiSqrLength(d) < 0.001f) return false;
  NiUnitize(d);
  a = -camera.GetWorldDirection();
  u = camera.GetWorldUpVector();
  r = camera.GetWorldRightVector();
  const float c = NiDot(a, d);
  // Nearly parallel vectors have a cross product too short to give an axis, so the camera's own
  // frame is kept.
  if (c >= 0.999999f) return true;
  GePoint3 axis = NiCross(d, a);
  NiUnitize(axis);
  GeMatrix3 g;
  g.MakeRotation(NiACos(c), axis);
  a = d;
  u = g.Transform(u);
  r = g.Transform(r);
  return true;
}

void NiBillboardNode::RotateToCamera(const NiCamera& camera) {
  // Starts again from the local transform, since m_kWorld still holds the rotation of the previous
  // cull and would otherwise accumulate it.
  if (m_pkParent) {
    GeCompose(m_pkParent->GetWorldTransform(), m_kLocal, m_kWorld);
  } else {
    m_kWorld = m_kLocal;
  }
  const GeMatrix3 m = m_kWorld.rotation;
  // Brings world vectors into model space, where q is built; the product m * q at the end cancels
  // it again.
  const GeMatrix3 mt = GeTranspose(m);
  const GePoint3& p = m_kWorld.translate;
  const float s = m_kWorld.scale;

  GeMatrix3 q;  // identity: no rotation
  GePoint3 a, u, r;
  // A subtree scaled to nothing has no orientation to turn.
  const uint16_t mode = s != 0.0f ? GetMode() : uint16_t(0xFFFF);
  switch (mode) {
    case ALWAYS_FACE_CAMERA:
      q = UprightFrame(mt * -camera.GetWorldDirection(), mt * camera.GetWorldUpVector(),
                       mt * camera.GetWorldRightVector());
      break;
    case ROTATE_ABOUT_UP: {
      // The eye position in model space. Dividing by s is possible because a zero scale never
      // reaches this case.
      const GePoint3 v = (mt * (camera.GetWorldLocation() - p)) * (1.0f / s);
      float x = v.x, z = v.z;
      const float len = SqrtF(x * x + z * z);
      if (len >= 1e-12f) {
        x /= len;
        z /= len;
        // A turn about model y that takes +z towards the eye. For v = (3,5,4), len is 5 and the
        // third column becomes (0.6, 0, 0.8); the height 5 plays no part. An eye on the y axis
        // leaves q as identity.
        q.m_afElement[0][0] = z, q.m_afElement[0][1] = 0.0f, q.m_afElement[0][2] = x;
        q.m_afElement[1][0] = 0.0f, q.m_afElement[1][1] = 1.0f, q.m_afElement[1][2] = 0.0f;
        q.m_afElement[2][0] = -x, q.m_afElement[2][1] = 0.0f, q.m_afElement[2][2] = z;
      }
      break;
    }
    case RIGID_FACE_CAMERA:
      // After m * q the node's world axes equal the camera's right, up and reversed view
      // direction, so camera roll is followed as well.
      q = GeMatrix3(mt * camera.GetWorldRightVector(), mt * camera.GetWorldUpVector(),
                    mt * -camera.GetWorldDirection());
      break;
    case ALWAYS_FACE_CENTER:
      if (GetCenterFacingFrame(camera, p, a, u, r)) q = UprightFrame(mt * a, mt * u, mt * r);
      break;
    case RIGID_FACE_CENTER:
      if (GetCenterFacingFrame(camera, p, a, u, r)) q = GeMatrix3(mt * r, mt * u, mt * a);
      break;
    default: break;  // modes 5-7 and degenerate scales: unrotated
  }
  m_kWorld.rotation = m * q;

  const bool updateControllers = (m_usFlags & UPDATE_CONTROLLERS) != 0;
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    // The children were last placed under the unturned transform. Updating them directly, not
    // through this node's own pass, keeps the rotation just set.
    if (NiAVObject* child = m_pspChildren[i]) child->UpdateDownwardPass(m_fSavedTime, updateControllers);
  }
}

void NiBillboardNode::UpdateDownwardPass(float time, bool updateControllers) {
  // Remembered for RotateToCamera, which repeats the children's update with the same setting. The
  // two other passes save only the time and leave this bit as it is.
  m_usFlags = uint16_t(updateControllers ? (m_usFlags | UPDATE_CONTROLLERS) : (m_usFlags & ~UPDATE_CONTROLLERS));
  m_fSavedTime = time;
  NiNode::UpdateDownwardPass(time, updateControllers);
  NiBillboardNode::UpdateWorldBound();
}

void NiBillboardNode::UpdateSelectedDownwardPass(float time) {
  m_fSavedTime = time;
  NiNode::UpdateSelectedDownwardPass(time);
  NiBillboardNode::UpdateWorldBound();
}

void NiBillboardNode::UpdateRigidDownwardPass(float time) {
  m_fSavedTime = time;
  NiNode::UpdateRigidDownwardPass(time);
  NiBillboardNode::UpdateWorldBound();
}

void NiBillboardNode::UpdateWorldBound() {
  if (m_usCount == 0) return;
  // A sphere about the node's origin holds the subtree however it turns. A centre 3 away with
  // radius 2 becomes radius 5 at the origin; a repeated call finds distance 0 and adds nothing.
  const float d = NiLength(m_kWorldBound.m_kCenter - m_kWorld.translate);
  m_kWorldBound.m_kCenter = m_kWorld.translate;
  m_kWorldBound.m_fRadius += d;
}

void NiBillboardNode::OnVisible(NiCullingProcess& culler) {
  // Has to precede the base call, so that the children are culled at their turned positions.
  if (const NiCamera* camera = culler.GetCamera()) RotateToCamera(*camera);
  NiNode::OnVisible(culler);
}

// ---- streaming, cloning, debug texts ------------------------------------------------------

void NiBillboardNode::LoadBinary(NiNifStream& stream) {
  NiNode::LoadBinary(stream);
  stream.ReadValue(m_usFlags);
  // Sets the controller bit whatever was stored: 0x3 becomes 0xB, still mode 3.
  m_usFlags |= UPDATE_CONTROLLERS;
}

void NiBillboardNode::LinkObject(NiNifStream& stream) { NiNode::LinkObject(stream); }

bool NiBillboardNode::RegisterStreamables(NiNifStream& stream) { return NiNode::RegisterStreamables(stream); }

void NiBillboardNode::SaveBinary(NiNifStream& stream) {
  NiNode::SaveBinary(stream);
  stream.WriteValue(m_usFlags);
}

bool NiBillboardNode::IsEqual(NiObject* other) {
  // Only the mode bits count, since the controller bit changes with each full update pass.
  return NiNode::IsEqual(other) && GetMode() == static_cast<NiBillboardNode*>(other)->GetMode();
}

NiObject* NiBillboardNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBillboardNode;
  CopyMembers(clone, process);
  return clone;
}

void NiBillboardNode::CopyMembers(NiBillboardNode* dest, NiCloningProcess& process) {
  NiNode::CopyMembers(dest, process);
  dest->m_usFlags = m_usFlags;
}

void NiBillboardNode::GetViewerStrings(NiViewerTextArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBillboardNode"));
  static const char* const kModeNames[] = {"ALWAYS_FACE_CAMERA", "ROTATE_ABOUT_UP", "RIGID_FACE_CAMERA",
                                           "ALWAYS_FACE_CENTER", "RIGID_FACE_CENTER"};
  const uint16_t mode = GetMode();
  const char* label = "m_eMode";
  if (mode < 5) {
    // The 22 covers " = " (3), the longest mode name (18) and a terminator (1).
    strings->Add(NiViewerFormat(std::strlen(label) + 22, "%s = %s", label, kModeNames[mode]));
  } else {
    strings->Add(NiViewerFormat(std::strlen(label) + 22, "%s = UNKNOWN (%u)", label, unsigned(mode)));
  }
}
