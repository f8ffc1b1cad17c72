/*
 * Keeps what collision tests need to know about one scene object: its modes, a model-space
 * bounding volume with a world-space twin and, for triangle geometry, world vertices with an
 * oriented-box tree over them. Movement arrives through UpdateWorldData, which places the world
 * volume at once but only flags the vertices stale; UpdateWorldVertices does the transform later.
 * CreateWorldVertices has to come before UpdateWorldVertices, and CreateOBBTree runs both itself
 * when no array exists. The tree refers to the world array, so replacing the array means replacing
 * the tree. Files hold the modes and the model volume, never the derived world data.
 */
#include "scenegraph/collision/NiCollisionData.h"

#include "scenegraph/collision/NiOBBTree.h"

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiQuat.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiCollisionData, NiCollisionObject);
NiImplementCreate(NiCollisionData)

namespace {

// The default is reachable: LoadBinary and SetPropagationMode store whatever number they get,
// without a range check.
const char* PropagationName(uint32_t mode) {
  switch (mode) {
    case NiCollisionData::PROPAGATE_ON_SUCCESS: return "PROPAGATE_ON_SUCCESS";
    case NiCollisionData::PROPAGATE_ON_FAILURE: return "PROPAGATE_ON_FAILURE";
    case NiCollisionData::PROPAGATE_ALWAYS: return "PROPAGATE_ALWAYS";
    case NiCollisionData::PROPAGATE_NEVER: return "PROPAGATE_NEVER";
    default: return "UNKNOWN!!!";
  }
}

// Matches single codes only, although their values are powers of two: a combined value such as 3
// (USE_OBB | USE_TRI) prints as unknown.
const char* CollisionModeName(uint32_t mode) {
  switch (mode) {
    case NiCollisionData::NOTEST: return "NOTEST";
    case NiCollisionData::USE_OBB: return "USE_OBB";
    case NiCollisionData::USE_TRI: return "USE_TRI";
    case NiCollisionData::USE_ABV: return "USE_ABV";
    case NiCollisionData::USE_NIBOUND: return "USE_NIBOUND";
    default: return "UNKNOWN!!!";
  }
}

}  // namespace

// The two numberings overlap, so a code must be converted exactly once: older 2 means USE_ABV and
// becomes 4, whereas a current 2 is USE_TRI. Older 3 and all unlisted codes fall to NOTEST.
uint32_t NiCollisionData::ConvertOlderCollisionMode(uint32_t older) {
  switch (older) {
    case 0: return USE_OBB;
    case 1: return USE_TRI;
    case 2: return USE_ABV;
    case 4: return USE_NIBOUND;
    default: return NOTEST;
  }
}

NiCollisionData::NiCollisionData(NiAVObject* sceneObject) : NiCollisionObject(sceneObject) {}

// The tree goes in the destructor body, before the members are destroyed, so it never outlives the
// world vertex array its leaves point into.
NiCollisionData::~NiCollisionData() { delete m_pkOBBTree; }

void NiCollisionData::SetSceneObject(NiAVObject* sceneObject) {
  NiCollisionObject::SetSceneObject(sceneObject);
  // The collision mode held at this moment decides whether the geometry is marked, since
  // SetCollisionMode only stores its value.
  MarkGeometryDataKept(sceneObject, m_eCollisionMode);
}

void NiCollisionData::Initialize(void* record) {
  if (!record) return;
  const auto* init = static_cast<const InitRecord*>(record);
  // The scene object is set before the volume because SetModelSpaceABV places the world copy only
  // when it already has an object to take the transform from.
  SetSceneObject(init->sceneObject);
  m_ePropagationMode = init->propagationMode;
  if (init->hasVolume && init->stream) SetModelSpaceABV(NiBoundingVolume::CreateFromStream(*init->stream));
}

void NiCollisionData::MarkGeometryDataKept(NiAVObject* object, uint32_t collisionMode) {
  if (collisionMode != USE_OBB && collisionMode != USE_TRI) return;
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (!data) return;
  // Bits are only added, so keep flags that were set for other reasons survive.
  data->SetKeepFlags(uint8_t(data->GetKeepFlags() | NiGeometryData::KEEP_XYZ | NiGeometryData::KEEP_NORM |
                             NiGeometryData::KEEP_INDICES | NiGeometryData::KEEP_BONEDATA));
}

// ---- world vertices

void NiCollisionData::CreateWorldVertices() {
  // The array pointer doubles as the "already made" mark, so a repeated call leaves the array, the
  // counts and the stale flag untouched.
  if (m_pkWorldVertex) return;
  auto* geometry = NiDynamicCast<NiTriBasedGeom>(m_pkSceneObject);
  auto* data = geometry ? NiDynamicCast<NiTriBasedGeomData>(geometry->GetModelData()) : nullptr;
  if (!data) return;
  m_usNumVertices = data->GetVertexCount();
  m_usNumTriangles = data->GetTriangleCount();
  // At least one element is allocated, so geometry with zero vertices still gets an array and
  // counts as made.
  m_pkWorldVertex.reset(new GePoint3[m_usNumVertices ? m_usNumVertices : 1]);
  m_bWorldVerticesNeedUpdate = true;
}

void NiCollisionData::UpdateWorldVertices() {
  auto* geometry = NiDynamicCast<NiGeometry>(m_pkSceneObject);
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  // Without an array nothing happens and the stale flag stays as it is; CreateWorldVertices must
  // have run first.
  if (!data || !m_pkWorldVertex || !m_bWorldVerticesNeedUpdate) return;
  bool rebuildTree = false;
  if (data->GetVertexCount() != m_usNumVertices) {
    // The geometry got other data since the array was made: one of the current size.
    m_usNumVertices = data->GetVertexCount();
    auto* triangles = NiDynamicCast<NiTriBasedGeomData>(data);
    m_usNumTriangles = triangles ? triangles->GetTriangleCount() : 0;
    // The tree's leaves point into the old array: it is built anew over the new one.
    rebuildTree = m_pkOBBTree != nullptr;
    delete m_pkOBBTree;
    m_pkOBBTree = nullptr;
    m_pkWorldVertex.reset(new GePoint3[m_usNumVertices ? m_usNumVertices : 1]);
  }
  // Only the active vertices are transformed, capped by the array's size: with 100 vertices of
  // which 80 are active, entries 80 to 99 are not written.
  const uint16_t active = data->GetActiveVertexCount();
  const uint16_t count = active < m_usNumVertices ? active : m_usNumVertices;
  if (count && data->GetVertices())
    NiTransformPoints(count, data->GetVertices(), m_pkWorldVertex.get(), m_pkSceneObject->GetWorldTransform());
  // The vertices are current from here on, so the rebuilt tree below is made over placed
  // positions. CreateOBBTree finds the array present and does not call back into this method.
  m_bWorldVerticesNeedUpdate = false;
  if (rebuildTree) CreateOBBTree(1);
}

void NiCollisionData::CreateOBBTree(int32_t splitThreshold) {
  if (m_pkOBBTree) return;
  auto* geometry = NiDynamicCast<NiTriBasedGeom>(m_pkSceneObject);
  // Passing this check also guarantees that geometry is not null below, as both accepted classes
  // are triangle-based geometry.
  if (!NiDynamicCast<NiTriShape>(m_pkSceneObject) && !NiDynamicCast<NiTriStrips>(m_pkSceneObject)) return;
  if (!m_pkWorldVertex) {
    CreateWorldVertices();
    UpdateWorldVertices();
  }
  auto* data = NiDynamicCast<NiTriBasedGeomData>(geometry->GetModelData());
  if (!data || !m_pkWorldVertex || !data->GetVertices()) return;
  // The triangles whose indices lie inside both vertex arrays (strips: whose three indices are
  // pairwise different too).
  const bool strips = NiDynamicCast<NiTriStrips>(m_pkSceneObject) != nullptr;
  const uint16_t vertexCount = data->GetVertexCount() < m_usNumVertices ? data->GetVertexCount() : m_usNumVertices;
  const uint16_t triangles = data->GetTriangleCount();
  // The extra element keeps the request above zero bytes when there are no triangles. The list is
  // sized for the case where every triangle is kept.
  uint16_t* list = NiAlloc<uint16_t>(size_t(triangles) * 3 + 1);
  if (!list) return;
  uint16_t kept = 0;
  for (uint16_t t = 0; t < triangles; ++t) {
    uint16_t i0 = 0, i1 = 0, i2 = 0;
    data->GetTriangleIndices(t, i0, i1, i2);
    if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
    // Strips repeat indices to join runs, which yields triangles without area: (4, 5, 5) is
    // dropped here, while a triangle shape would keep it.
    if (strips && (i0 == i1 || i1 == i2 || i0 == i2)) continue;
    // Kept triangles are packed without gaps: if triangle 0 is skipped and triangle 1 passes, its
    // indices land in list[0] to list[2].
    list[3 * kept] = i0;
    list[3 * kept + 1] = i1;
    list[3 * kept + 2] = i2;
    ++kept;
  }
  if (kept > 0) {
    m_pkOBBTree = new NiOBBTree(kept, list, data->GetVertices(), m_pkWorldVertex.get(), splitThreshold);
    // A tree without a top node is discarded, so a non-null m_pkOBBTree always has one when this
    // method ends.
    if (!m_pkOBBTree->GetTop()) {
      delete m_pkOBBTree;
      m_pkOBBTree = nullptr;
    }
  }
  // The index list is working memory for the build and is released whether or not a tree came out
  // of it.
  NiMemFree(list);
}

void NiCollisionData::SetModelSpaceABV(NiBoundingVolume* volume) {
  // The old world copy is dropped first, so it cannot remain beside a model volume of another kind
  // or beside none. Ownership of the argument passes to this object.
  m_spWorldABV.reset();
  m_spModelABV.reset(volume);
  if (!volume) return;
  m_spWorldABV.reset(volume->Create());
  if (m_pkSceneObject) m_spWorldABV->UpdateWorldData(*volume, m_pkSceneObject->GetWorldTransform());
}

// Each call recomputes the placement and, through UpdateWorldData, also marks the world vertices
// stale, even if the object has not moved.
const NiBoundingVolume* NiCollisionData::GetWorldSpaceABV() {
  UpdateWorldData();
  return m_spWorldABV.get();
}

void NiCollisionData::UpdateWorldData() {
  // Set before the early return, because objects without a bounding volume may still have world
  // vertices that must follow the transform.
  m_bWorldVerticesNeedUpdate = true;
  if (!m_spModelABV) return;
  if (!m_spWorldABV) m_spWorldABV.reset(m_spModelABV->Create());
  // Without a scene object the volume is placed by a default-constructed transform.
  const GeTransform world = m_pkSceneObject ? m_pkSceneObject->GetWorldTransform() : GeTransform{};
  m_spWorldABV->UpdateWorldData(*m_spModelABV, world);
}

// ---- stream

void NiCollisionData::LoadBinary(NiNifStream& stream) {
  NiCollisionObject::LoadBinary(stream);
  // The reads must keep the order in which SaveBinary writes: propagation mode, collision mode,
  // volume flag, volume.
  stream.ReadValue(m_ePropagationMode);
  uint32_t mode = NOTEST;
  stream.ReadValue(mode);
  m_eCollisionMode = stream.GetFileVersion() < CURRENT_MODE_CODES_VERSION ? ConvertOlderCollisionMode(mode) : mode;
  bool hasVolume = false;
  stream.ReadBool(hasVolume);
  m_spModelABV.reset();
  m_spWorldABV.reset();
  if (hasVolume && !stream.IsCorrupt()) {
    if (NiBoundingVolume* volume = NiBoundingVolume::CreateFromStream(stream)) {
      m_spModelABV.reset(volume);
      // The world copy is only created here, not placed; UpdateWorldData gives it its position.
      m_spWorldABV.reset(volume->Create());
    }
  }
  // The volume record ends the block: after one that could not be read whole the next block
  // starts at the block's end.
  if (!stream.IsCorrupt()) stream.SkipToBlockEnd();
}

void NiCollisionData::LinkObject(NiNifStream& stream) { NiCollisionObject::LinkObject(stream); }

bool NiCollisionData::RegisterStreamables(NiNifStream& stream) { return NiCollisionObject::RegisterStreamables(stream); }

void NiCollisionData::SaveBinary(NiNifStream& stream) {
  NiCollisionObject::SaveBinary(stream);
  stream.WriteValue(m_ePropagationMode);
  stream.WriteValue(m_eCollisionMode);
  stream.WriteBool(m_spModelABV != nullptr);
  if (m_spModelABV) m_spModelABV->SaveBinary(stream);
}

bool NiCollisionData::IsEqual(NiObject* other) {
  if (!NiCollisionObject::IsEqual(other)) return false;
  const NiCollisionData* o = NiDynamicCast<NiCollisionData>(other);
  if (!o || o->m_eCollisionMode != m_eCollisionMode || o->m_ePropagationMode != m_ePropagationMode) return false;
  // The volumes' kinds only, not their members.
  if (!m_spModelABV || !o->m_spModelABV) return !m_spModelABV && !o->m_spModelABV;
  return m_spModelABV->Type() == o->m_spModelABV->Type();
}

// ---- clone

NiObject* NiCollisionData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiCollisionData;
  CopyMembers(clone, process);
  return clone;
}

void NiCollisionData::CopyMembers(NiCollisionData* dest, NiCloningProcess& process) {
  NiCollisionObject::CopyMembers(dest, process);
  dest->m_ePropagationMode = m_ePropagationMode;
  dest->m_eCollisionMode = m_eCollisionMode;
  // The clone gets its own volume, as both objects delete theirs. SetModelSpaceABV also makes the
  // clone's world copy, so that one is not cloned.
  if (m_spModelABV) dest->SetModelSpaceABV(m_spModelABV->Clone());
  // The tree is not copied, since its leaves point into this object's vertices. The clone builds
  // its own from its own scene object, and each of these calls returns early if that is not
  // suitable triangle geometry.
  if (m_pkOBBTree) {
    dest->CreateWorldVertices();
    dest->UpdateWorldVertices();
    dest->CreateOBBTree(1);
  }
}

// ---- viewer

void NiCollisionData::GetViewerStrings(NiViewerTextArray* strings) {
  NiCollisionObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiCollisionData"));
  AddViewerStrings(strings);
}

void NiCollisionData::AddViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  NiCollisionObject::AddViewerStrings(strings);
  strings->Add(NiGetViewerTitle("NiCollisionData"));
  strings->Add(NiGetViewerTextString("m_ePropagationMode", PropagationName(m_ePropagationMode)));
  strings->Add(NiGetViewerTextString("m_eCollisionMode", CollisionModeName(m_eCollisionMode)));
  if (m_spModelABV) m_spModelABV->AddViewerStrings("m_pkModelABV->Type", strings);
  strings->Add(GeGetViewerPointString("m_kLocalVelocity", m_kLocalVelocity));
  strings->Add(GeGetViewerPointString("m_kWorldVelocity", m_kWorldVelocity));
}
