#include "scenegraph/collision/NiCollisionData.h"

#include "scenegraph/core/scene/NiAVObject.h"

NiImplementRTTI(NiCollisionData, NiCollisionObject);

namespace {

GePoint3 Place(const GeTransform& t, const GePoint3& p) { return t.Apply(p); }

// A copy of the volume moved by the transform; null for kinds that cannot be placed.
std::unique_ptr<NiBoundingVolume> Placed(const NiBoundingVolume& v, const GeTransform& t) {
  if (v.Type() == NiBoundingVolume::SPHERE_BV) {
    const auto& s = static_cast<const NiSphereBV&>(v);
    return std::make_unique<NiSphereBV>(s.m_fRadius * t.scale, Place(t, s.m_kCenter));
  }
  if (v.Type() == NiBoundingVolume::BOX_BV) {
    const auto& b = static_cast<const NiBoxBV&>(v);
    auto box = std::make_unique<NiBoxBV>();
    box->m_kCenter = Place(t, b.m_kCenter);
    for (int i = 0; i < 3; ++i) {
      box->m_akAxis[i] = t.rotation * b.m_akAxis[i];
      box->m_afExtent[i] = b.m_afExtent[i] * t.scale;
    }
    return box;
  }
  return nullptr;
}

std::unique_ptr<NiBoundingVolume> Copied(const NiBoundingVolume& v) {
  return Placed(v, GeTransform{});
}

}  // namespace

NiCollisionData::NiCollisionData(NiAVObject* sceneObject) : NiCollisionObject(sceneObject) {}

NiCollisionData::~NiCollisionData() = default;

void NiCollisionData::SetModelSpaceABV(NiBoundingVolume* volume) {
  m_spModelABV.reset(volume);
  m_spWorldABV.reset();
}

const NiBoundingVolume* NiCollisionData::GetWorldSpaceABV() {
  UpdateWorldData();
  return m_spWorldABV.get();
}

void NiCollisionData::UpdateWorldData() {
  if (!m_spModelABV) {
    m_spWorldABV.reset();
    return;
  }
  const GeTransform world = m_pkSceneObject ? m_pkSceneObject->GetWorldTransform() : GeTransform{};
  m_spWorldABV = Placed(*m_spModelABV, world);
}

void NiCollisionData::RecreateWorldData() { UpdateWorldData(); }

NiObject* NiCollisionData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiCollisionData;
  CopyMembers(clone, process);
  return clone;
}

void NiCollisionData::CopyMembers(NiCollisionData* dest, NiCloningProcess& process) {
  NiCollisionObject::CopyMembers(dest, process);
  if (m_spModelABV) dest->m_spModelABV = Copied(*m_spModelABV);
}
