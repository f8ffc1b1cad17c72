/*
 * Two node types alter what culling hands on from their subtree. The first keeps a splitting plane
 * in model space and derives a world copy on each world-data update; culling reads only that copy,
 * so a changed or loaded plane takes effect after the next UpdateWorldData or UpdateWorldPlane.
 * The second lets the ordinary node cull run and then rewrites one flag on the geometry that was
 * appended.
 */
#include "scenegraph/core/special/NiBSPNode.h"

#include <cstring>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiBSPNode, NiNode);
NiImplementRTTI(NiSortAdjustNode, NiNode);
NiImplementCreate(NiBSPNode)
NiImplementCreate(NiSortAdjustNode)

// ---- NiBSPNode ----------------------------------------------------------------------------

NiBSPNode::NiBSPNode() : NiNode(2) {}

void NiBSPNode::UpdateWorldPlane() {
  m_kWorldPlane.m_kNormal = m_kWorld.rotation.Transform(m_kModelPlane.m_kNormal);
  // The plane is the set of points x with normal · x = constant, so scaling stretches the constant
  // and moving adds the shift along the normal. With scale 2, constant 3 and a shift of 5 along
  // the normal, the result is 2 * 3 + 5 = 11.
  m_kWorldPlane.m_fConstant =
      m_kWorld.scale * m_kModelPlane.m_fConstant + NiDot(m_kWorldPlane.m_kNormal, m_kWorld.translate);
}

void NiBSPNode::UpdateWorldData() {
  NiAVObject::UpdateWorldData();
  // Must follow the base call, which refreshes the m_kWorld that the plane is derived from.
  UpdateWorldPlane();
}

void NiBSPNode::ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame) {
  GeMatrix3 r = rotation;
  GePoint3 t = translation;
  if (inParentFrame) {
    // A node scaled to nothing has no frame to re-express the transform in.
    if (m_kLocal.scale == 0.0f) return;
    const GeMatrix3& l = m_kLocal.rotation;
    const GePoint3& lt = m_kLocal.translate;
    // Carries the transform into this node's own frame: out through the local transform, through
    // the given one, and back. The transpose serves as the inverse, so the local rotation has to
    // be orthonormal.
    r = GeTransposeTimes(l, rotation * l);
    t = GeTranspose(l).Transform(rotation.Transform(lt) + translation - lt) * (1.0f / m_kLocal.scale);
  }
  // Planes move with the inverse transpose; a singular rotation leaves the plane alone.
  GeMatrix3 inverse;
  if (GeInverse(r, inverse)) {
    m_kModelPlane.m_kNormal = GeTranspose(inverse).Transform(m_kModelPlane.m_kNormal);
    // Uses the normal already moved by the line above. The normal is not rescaled to unit length,
    // which keeps the constant valid for it.
    m_kModelPlane.m_fConstant += NiDot(m_kModelPlane.m_kNormal, t);
  }
  // The children's parent frame is this node's model frame, where r and t now live, hence the
  // true. The world plane stays as it was until the next world update.
  for (uint32_t i = 0; i < m_usUsed; ++i) {
    if (NiAVObject* child = m_pspChildren[i]) child->ApplyTransform(r, t, true);
  }
}

void NiBSPNode::OnVisible(NiCullingProcess& culler) {
  int32_t side = NiPlane::NO_SIDE;
  if (const NiCamera* camera = culler.GetCamera()) {
    side = m_kWorldPlane.WhichSide(camera->GetWorldLocation());
    if (side == NiPlane::NO_SIDE) side = m_kWorldPlane.WhichSide(camera->GetWorldDirection());
  }
  // An eye on the negative side gives the order 1, 0; the positive side, no side or no camera
  // gives 0, 1.
  const uint32_t first = side == NiPlane::NEGATIVE_SIDE ? 1 : 0;
  if (NiAVObject* child = GetAt(first)) child->Cull(culler);
  if (NiAVObject* child = GetAt(1 - first)) child->Cull(culler);
}

void NiBSPNode::LoadBinary(NiNifStream& stream) {
  NiNode::LoadBinary(stream);
  m_kModelPlane.LoadBinary(stream);
}

void NiBSPNode::LinkObject(NiNifStream& stream) { NiNode::LinkObject(stream); }

bool NiBSPNode::RegisterStreamables(NiNifStream& stream) { return NiNode::RegisterStreamables(stream); }

void NiBSPNode::SaveBinary(NiNifStream& stream) {
  NiNode::SaveBinary(stream);
  m_kModelPlane.SaveBinary(stream);
}

bool NiBSPNode::IsEqual(NiObject* other) {
  // The cast relies on NiNode::IsEqual having accepted the other object first. The world plane is
  // derived and left out.
  return NiNode::IsEqual(other) && m_kModelPlane == static_cast<NiBSPNode*>(other)->m_kModelPlane;
}

NiObject* NiBSPNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiBSPNode;
  CopyMembers(clone, process);
  return clone;
}

void NiBSPNode::CopyMembers(NiBSPNode* dest, NiCloningProcess& process) {
  NiNode::CopyMembers(dest, process);
  // The world plane is not copied, so a clone needs a world update before it is culled.
  dest->m_kModelPlane = m_kModelPlane;
}

void NiBSPNode::GetViewerStrings(NiViewerTextArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiBSPNode"));
  strings->Add(NiGetViewerPlaneString("m_kModelPlane", m_kModelPlane));
  strings->Add(NiGetViewerPlaneString("m_kWorldPlane", m_kWorldPlane));
}

// ---- NiSortAdjustNode ---------------------------------------------------------------------

void NiSortAdjustNode::OnVisible(NiCullingProcess& culler) {
  NiVisibleArray* visible = culler.GetVisibleSet();
  // Marks where this subtree's entries begin; geometry that was in the set earlier keeps its
  // flags.
  const uint32_t before = visible ? visible->GetSize() : 0;
  NiNode::OnVisible(culler);
  if (!visible) return;
  for (uint32_t i = before; i < visible->GetSize(); ++i) {
    NiGeometry* geometry = visible->GetAt(i);
    if (!geometry) continue;
    const uint16_t flags = geometry->GetFlags();
    // Any mode but SORTING_OFF clears the bit. Where such nodes are nested, the outer one runs
    // this loop last and so decides for the inner one's geometry too.
    geometry->SetFlags(m_eSortingMode == SORTING_OFF ? uint16_t(flags | SORT_HINT_FLAG)
                                                     : uint16_t(flags & ~SORT_HINT_FLAG));
  }
}

void NiSortAdjustNode::LoadBinary(NiNifStream& stream) {
  NiNode::LoadBinary(stream);
  stream.ReadValue(m_eSortingMode);
  if (m_eSortingMode > SORTING_OFF) m_eSortingMode = SORTING_INHERIT;
  // The ID has to be consumed to keep the stream in step, and LinkObject resolves it under the
  // same version test; the two conditions must change together.
  if (stream.GetFileVersion() < NiNifVersion(20, 0, 0, 4)) stream.ReadLinkID();
}

void NiSortAdjustNode::LinkObject(NiNifStream& stream) {
  NiNode::LinkObject(stream);
  // The old accumulator link: resolved and dropped.
  if (stream.GetFileVersion() < NiNifVersion(20, 0, 0, 4)) stream.ResolveNextLink();
}

bool NiSortAdjustNode::RegisterStreamables(NiNifStream& stream) { return NiNode::RegisterStreamables(stream); }

void NiSortAdjustNode::SaveBinary(NiNifStream& stream) {
  NiNode::SaveBinary(stream);
  stream.WriteValue(m_eSortingMode);
}

bool NiSortAdjustNode::IsEqual(NiObject* other) {
  return NiNode::IsEqual(other) && m_eSortingMode == static_cast<NiSortAdjustNode*>(other)->m_eSortingMode;
}

NiObject* NiSortAdjustNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiSortAdjustNode;
  CopyMembers(clone, process);
  return clone;
}

void NiSortAdjustNode::CopyMembers(NiSortAdjustNode* dest, NiCloningProcess& process) {
  NiNode::CopyMembers(dest, process);
  dest->m_eSortingMode = m_eSortingMode;
}
