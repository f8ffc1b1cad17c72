/*
 * Loads, saves, compares and clones the screen geometry, polygon, texture and camera objects, and
 * runs the pool that supplies 2D element records. Reading a file takes two steps: LoadBinary reads
 * counts, arrays and link numbers, then LinkObject resolves those links in the same order, so both
 * must match what SaveBinary writes. Element records leave the process-wide pool while a data
 * object loads and go back when its slots are released; one mutex guards the pool on every path.
 * Array sizes taken from a file are held against the bytes left in the stream before memory is
 * allocated for them.
 */
#include "scenegraph/core/special/NiScreenGeometry.h"

#include <cstdio>
#include <mutex>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiScreenGeometryData, NiTriShapeData);
NiImplementRTTI(NiScreenGeometry, NiTriShape);
NiImplementRTTI(NiScreenPolygon, NiObject);
NiImplementRTTI(NiScreenTexture, NiObject);
NiImplementRTTI(NiScreenSpaceCamera, NiCamera);
NiImplementCreate(NiScreenGeometryData)
NiImplementCreate(NiScreenGeometry)
NiImplementCreate(NiScreenPolygon)
NiImplementCreate(NiScreenTexture)
NiImplementCreate(NiScreenSpaceCamera)

namespace {

// ---- element pool -------------------------------------------------------------------------

using ScreenElement = NiScreenGeometryData::ScreenElement;

// Holds only the records nobody is using. Each is allocated singly with new, so any of them can be
// deleted on its own, whether or not the pool still exists.
struct ElementPool {
  std::vector<ScreenElement*> free;
  // Size of the next refill, doubled after each one: refills of 8, 16 and 32 make 56 records and
  // leave 64 here.
  uint32_t nextBlock = 8;
};

// Guards the g_pool pointer as well as the contents, because Create and Destroy change the pointer
// while other threads may be in Take or Return.
std::mutex g_poolLock;
ElementPool* g_pool = nullptr;

// count floats read into a new array, or null (load marked corrupt) when the file is short.
float* LoadFloats(NiNifStream& stream, uint64_t count) {
  // The count is 64-bit so that the callers' products arrive whole: 2 * 65535 * 65535 is
  // 8589672450, which would wrap in 32 bits and pass for a much smaller array.
  if (count == 0 || !stream.CheckAvailable(count, 4)) return nullptr;
  float* values = NiAlloc<float>(size_t(count));
  // Zeroed first, so that no entry is left indeterminate if the read ends early.
  for (uint64_t i = 0; i < count; ++i) values[i] = 0.0f;
  stream.ReadValues(values, uint32_t(count));
  return values;
}

// Both absent, or both present and equal over count floats.
bool SameFloats(const float* a, const float* b, uint64_t count) {
  // After this test a alone tells whether there is anything to compare; two null arrays skip the
  // loop and count as equal.
  if ((a == nullptr) != (b == nullptr)) return false;
  for (uint64_t i = 0; a && i < count; ++i) {
    // Exact float comparison, meant for values that went through a file unchanged. A NaN differs
    // even from itself, so an array holding one equals no array.
    if (a[i] != b[i]) return false;
  }
  return true;
}

// An empty slot matches only another empty slot. Both counts are compared before the arrays
// because they set how many floats SameFloats may read from each side.
bool SameElements(const ScreenElement* a, const ScreenElement* b) {
  if (!a || !b) return !a && !b;
  if (a->m_usNumVertices != b->m_usNumVertices || a->m_usNumTextureSets != b->m_usNumTextureSets) return false;
  const uint64_t n = a->m_usNumVertices;
  return SameFloats(a->m_pfVertices, b->m_pfVertices, 2 * n) && SameFloats(a->m_pfColors, b->m_pfColors, 4 * n) &&
         SameFloats(a->m_pfTexCoords, b->m_pfTexCoords, 2 * n * a->m_usNumTextureSets);
}

}  // namespace

void NiScreenElementPool::Create() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  // A second call keeps the existing pool and its records.
  if (!g_pool) g_pool = new ElementPool;
}

void NiScreenElementPool::Destroy() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  if (!g_pool) return;
  // Reaches only the records that are free at this moment. Those still held by data objects stay
  // valid, and Return deals with them when they come back.
  for (ScreenElement* e : g_pool->free) delete e;
  delete g_pool;
  g_pool = nullptr;
}

bool NiScreenElementPool::Exists() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  return g_pool != nullptr;
}

// The most recently returned record goes out first. Ownership passes to the caller, who must give
// the record back through Return.
ScreenElement* NiScreenElementPool::Take() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  // Without a pool (classes not registered) a record is made on its own.
  if (!g_pool) return new ScreenElement;
  if (g_pool->free.empty()) {
    // Runs under the lock, so two threads that find the pool empty cannot both refill it.
    for (uint32_t i = 0; i < g_pool->nextBlock; ++i) g_pool->free.push_back(new ScreenElement);
    g_pool->nextBlock *= 2;
  }
  ScreenElement* e = g_pool->free.back();
  g_pool->free.pop_back();
  return e;
}

void NiScreenElementPool::Return(ScreenElement* element) {
  if (!element) return;
  // Done before taking the lock: the record still belongs to the caller alone, and the arrays need
  // not be freed while other threads wait. It also leaves the record blank for the next Take.
  element->FreeArrays();
  std::lock_guard<std::mutex> lock(g_poolLock);
  if (g_pool) {
    g_pool->free.push_back(element);
  } else {
    delete element;
  }
}

uint32_t NiScreenElementPool::GetFreeCount() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  return g_pool ? uint32_t(g_pool->free.size()) : 0;
}

uint32_t NiScreenElementPool::GetNextBlockSize() {
  std::lock_guard<std::mutex> lock(g_poolLock);
  return g_pool ? g_pool->nextBlock : 0;
}

// ---- NiScreenGeometryData -----------------------------------------------------------------

void NiScreenGeometryData::ScreenElement::FreeArrays() {
  NiMemFree(m_pfVertices);
  NiMemFree(m_pfColors);
  NiMemFree(m_pfTexCoords);
  // The pointers must be cleared because the destructor calls this again on records that were
  // already emptied when they went back to the pool.
  m_pfVertices = m_pfColors = m_pfTexCoords = nullptr;
  m_usNumVertices = m_usNumTextureSets = 0;
}

NiScreenGeometryData::~NiScreenGeometryData() { ReleaseElements(); }

void NiScreenGeometryData::ReleaseElements() {
  // Slots may be null here, which Return ignores.
  for (ScreenElement* e : m_kElements) NiScreenElementPool::Return(e);
  m_kElements.clear();
}

uint32_t NiScreenGeometryData::GetNumElements() const {
  uint32_t n = 0;
  // The comparison adds 1 for a filled slot and 0 for an empty one, so this can be less than
  // GetElementArraySize.
  for (const ScreenElement* e : m_kElements) n += e != nullptr;
  return n;
}

void NiScreenGeometryData::LoadBinary(NiNifStream& stream) {
  NiTriShapeData::LoadBinary(stream);
  stream.ReadBool(m_bPixelAccurate);
  uint32_t count = 0;
  stream.ReadValue(count);
  // Every slot takes at least its two-byte vertex count.
  if (count == 0 || count > 0xFFFF || !stream.CheckAvailable(count, 2)) {
    // A count of zero is valid and simply leaves no elements to read; only a count past 65535 is
    // marked corrupt here.
    if (count > 0xFFFF) stream.SetCorrupt();
    return;
  }
  // Records from an earlier load go back to the pool first, since assign would overwrite the only
  // pointers to them.
  ReleaseElements();
  m_kElements.assign(count, nullptr);
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    uint16_t vertices = 0;
    stream.ReadValue(vertices);
    // The slot stays null but keeps its place, so later elements keep their index.
    if (vertices == 0) continue;
    ScreenElement* e = NiScreenElementPool::Take();
    // Stored in its slot before anything else is read, so that the destructor returns the record
    // even if the load fails halfway.
    m_kElements[i] = e;
    e->m_usNumVertices = vertices;
    bool has = false;
    stream.ReadBool(has);
    if (has) e->m_pfVertices = LoadFloats(stream, 2ull * vertices);
    // Reset so that the answer given for the positions cannot carry over to the colours.
    has = false;
    stream.ReadBool(has);
    if (has) e->m_pfColors = LoadFloats(stream, 4ull * vertices);
    stream.ReadValue(e->m_usNumTextureSets);
    // Two floats for each vertex in each set: 4 vertices with 2 sets take 16 floats.
    if (e->m_usNumTextureSets) e->m_pfTexCoords = LoadFloats(stream, 2ull * vertices * e->m_usNumTextureSets);
  }
}

void NiScreenGeometryData::SaveBinary(NiNifStream& stream) {
  NiTriShapeData::SaveBinary(stream);
  stream.WriteBool(m_bPixelAccurate);
  stream.WriteValue(uint32_t(m_kElements.size()));
  for (const ScreenElement* e : m_kElements) {
    // A record without vertices is written like an empty slot, so it comes back from the file as
    // null.
    if (!e || e->m_usNumVertices == 0) {
      stream.WriteValue(uint16_t(0));
      continue;
    }
    const uint32_t n = e->m_usNumVertices;
    stream.WriteValue(e->m_usNumVertices);
    stream.WriteBool(e->m_pfVertices != nullptr);
    if (e->m_pfVertices) stream.WriteValues(e->m_pfVertices, 2 * n);
    stream.WriteBool(e->m_pfColors != nullptr);
    if (e->m_pfColors) stream.WriteValues(e->m_pfColors, 4 * n);
    // Coordinates are written as many as the set count says; without any, the count is 0.
    const uint16_t sets = e->m_pfTexCoords ? e->m_usNumTextureSets : uint16_t(0);
    stream.WriteValue(sets);
    if (sets) stream.WriteValues(e->m_pfTexCoords, 2 * n * sets);
  }
}

bool NiScreenGeometryData::IsEqual(NiObject* other) {
  // The cast below relies on the base comparison having rejected an object of another class.
  if (!NiTriShapeData::IsEqual(other)) return false;
  auto* o = static_cast<NiScreenGeometryData*>(other);
  if (m_bPixelAccurate != o->m_bPixelAccurate || m_kElements.size() != o->m_kElements.size() ||
      GetNumElements() != o->GetNumElements())
    return false;
  for (size_t i = 0; i < m_kElements.size(); ++i) {
    if (!SameElements(m_kElements[i], o->m_kElements[i])) return false;
  }
  return true;
}

void NiScreenGeometryData::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriShapeData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiScreenGeometryData"));
  strings->Add(NiGetViewerBoolString("m_bPixelAccurate", m_bPixelAccurate));
  strings->Add(NiGetViewerUIntString("Num Elements", GetNumElements()));
}

// ---- NiScreenGeometry ---------------------------------------------------------------------

NiObject* NiScreenGeometry::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiScreenGeometry;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenGeometry::CopyMembers(NiScreenGeometry* dest, NiCloningProcess& process) {
  NiTriShape::CopyMembers(dest, process);
}

void NiScreenGeometry::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiScreenGeometry"));
}

// ---- NiScreenPolygon ----------------------------------------------------------------------

NiScreenPolygon::~NiScreenPolygon() {
  NiMemFree(m_pkVertex);
  NiMemFree(m_pkTexture);
  NiMemFree(m_pkColor);
}

NiPropertyState* NiScreenPolygon::GetOrCreatePropertyState() {
  if (!m_spPropertyState) {
    // The state is made on first use, so a polygon without properties carries none and
    // GetPropertyState returns null.
    m_spPropertyState = new NiPropertyState;
    m_spPropertyState->Clear();
  }
  return m_spPropertyState;
}

void NiScreenPolygon::SetProperty(NiProperty* property) {
  // A null property is ignored and does not create a state, so this call cannot empty a slot.
  if (property) GetOrCreatePropertyState()->SetProperty(property);
}

void NiScreenPolygon::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadValue(m_usVertices);
  // Twelve bytes are the three floats of one vertex.
  if (m_usVertices && stream.CheckAvailable(m_usVertices, 12)) {
    m_pkVertex = NiAlloc<GePoint3>(m_usVertices);
    for (uint32_t i = 0; i < m_usVertices; ++i) GeLoadPoint(stream, m_pkVertex[i]);
  }
  bool has = false;
  stream.ReadBool(has);
  if (has) m_pkTexture = LoadFloats(stream, 2ull * m_usVertices);
  has = false;
  stream.ReadBool(has);
  if (has) m_pkColor = LoadFloats(stream, 4ull * m_usVertices);
  // Only the number of links is taken here. LinkObject asks for it again through NextLinkCount,
  // once the objects of the file exist.
  stream.ReadLinkCount();
}

void NiScreenPolygon::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  const uint32_t count = stream.NextLinkCount();
  for (uint32_t i = 0; i < count; ++i) {
    // Each link has to be resolved even when it is of no use, because the links are handed out in
    // sequence. That is why a wrong type marks the stream corrupt and goes on instead of
    // returning.
    NiObject* linked = stream.ResolveNextLink();
    if (!linked) continue;
    NiProperty* property = NiDynamicCast<NiProperty>(linked);
    if (!property) {
      stream.SetCorrupt();
      continue;
    }
    // The slot follows from the property's own type, not from the position of its link in the
    // file.
    SetProperty(property);
  }
}

bool NiScreenPolygon::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  for (int32_t t = 0; m_spPropertyState && t < NiProperty::MAX_TYPES; ++t) {
    // Offers the stream the same properties whose links SaveBinary writes.
    if (NiProperty* property = m_spPropertyState->GetProperty(t)) property->RegisterStreamables(stream);
  }
  return true;
}

void NiScreenPolygon::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(m_usVertices);
  for (uint32_t i = 0; m_pkVertex && i < m_usVertices; ++i) GeSavePoint(stream, m_pkVertex[i]);
  stream.WriteBool(m_pkTexture != nullptr);
  if (m_pkTexture) stream.WriteValues(m_pkTexture, 2u * m_usVertices);
  stream.WriteBool(m_pkColor != nullptr);
  if (m_pkColor) stream.WriteValues(m_pkColor, 4u * m_usVertices);
  stream.WriteValue(uint32_t(NiProperty::MAX_TYPES));
  // Every slot is written, empty ones as null links, so the number of links always agrees with the
  // count above.
  for (int32_t t = 0; t < NiProperty::MAX_TYPES; ++t) {
    stream.SaveLinkID(m_spPropertyState ? m_spPropertyState->GetProperty(t) : nullptr);
  }
}

bool NiScreenPolygon::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiScreenPolygon*>(other);
  if (m_usVertices != o->m_usVertices) return false;
  if ((m_pkVertex == nullptr) != (o->m_pkVertex == nullptr)) return false;
  for (uint32_t i = 0; m_pkVertex && i < m_usVertices; ++i) {
    if (m_pkVertex[i] != o->m_pkVertex[i]) return false;
  }
  if (!SameFloats(m_pkTexture, o->m_pkTexture, 2ull * m_usVertices)) return false;
  if (!SameFloats(m_pkColor, o->m_pkColor, 4ull * m_usVertices)) return false;
  // Slot by slot: both empty, or equal properties (a reloaded file holds copies).
  for (int32_t t = 0; t < NiProperty::MAX_TYPES; ++t) {
    NiProperty* a = m_spPropertyState ? m_spPropertyState->GetProperty(t) : nullptr;
    NiProperty* b = o->m_spPropertyState ? o->m_spPropertyState->GetProperty(t) : nullptr;
    // Covers two empty slots as well as one property shared by both polygons.
    if (a == b) continue;
    if (!a || !b || a->GetClassInfo() != b->GetClassInfo() || !a->IsEqual(b)) return false;
  }
  return true;
}

NiObject* NiScreenPolygon::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiScreenPolygon;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenPolygon::CopyMembers(NiScreenPolygon* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  // The clone gets a state object of its own, so a later SetProperty on it leaves the slots of the
  // source alone.
  if (m_spPropertyState) dest->m_spPropertyState = new NiPropertyState(*m_spPropertyState);
}

void NiScreenPolygon::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiScreenPolygon"));
  strings->Add(NiGetViewerUShortString("m_usVertices", m_usVertices));
  strings->Add(NiGetViewerPointerString("m_pkVertex", m_pkVertex));
  strings->Add(NiGetViewerPointerString("m_pkTexture", m_pkTexture));
  strings->Add(NiGetViewerPointerString("m_pkColor", m_pkColor));
  for (int32_t t = 0; m_spPropertyState && t < NiProperty::MAX_TYPES; ++t) {
    NiProperty* property = m_spPropertyState->GetProperty(t);
    if (property) strings->Add(NiGetViewerPointerString(property->GetClassInfo()->GetName(), property));
  }
}

// ---- NiScreenTexture ----------------------------------------------------------------------

NiScreenTexture::~NiScreenTexture() {
  const NiSceneRendererHooks& hooks = NiGetSceneRendererHooks();
  NiRenderer* renderer = hooks.getRenderer ? hooks.getRenderer() : nullptr;
  // Runs in the destructor body, while the rectangles and the property still exist for the
  // renderer to look at. Without a renderer or a purge hook the step is skipped.
  if (renderer && hooks.purgeScreenTextureData) hooks.purgeScreenTextureData(renderer, this);
  m_spTexProp = nullptr;
}

bool NiScreenTexture::SetTexturingProperty(NiProperty* property) {
  // Null passes and clears the property. A refused property leaves the present one in place.
  if (property && property->GetType() != NiProperty::TEXTURING) return false;
  m_spTexProp = property;
  return true;
}

void NiScreenTexture::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  uint32_t count = 0;
  stream.ReadValue(count);
  // A rectangle takes 28 bytes, six 16-bit values (12) and four colour floats (16), so a count of
  // 3 needs 84 bytes. The check comes before resize, which would otherwise allocate whatever the
  // file asks for.
  if (stream.CheckAvailable(count, 28)) {
    m_kScreenRects.resize(count);
    for (ScreenRect& r : m_kScreenRects) {
      stream.ReadValue(r.m_sPixTop);
      stream.ReadValue(r.m_sPixLeft);
      stream.ReadValue(r.m_usPixWidth);
      stream.ReadValue(r.m_usPixHeight);
      stream.ReadValue(r.m_usTexTop);
      stream.ReadValue(r.m_usTexLeft);
      stream.ReadValue(r.m_kColor.r);
      stream.ReadValue(r.m_kColor.g);
      stream.ReadValue(r.m_kColor.b);
      stream.ReadValue(r.m_kColor.a);
    }
  }
  stream.ReadLinkID();
}

void NiScreenTexture::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  NiObject* linked = stream.ResolveNextLink();
  NiProperty* property = NiDynamicCast<NiProperty>(linked);
  // A null link is valid and means no property. A linked object that is not a property, or one of
  // another kind, marks the stream corrupt.
  if (linked && (!property || !SetTexturingProperty(property))) stream.SetCorrupt();
}

bool NiScreenTexture::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spTexProp) m_spTexProp->RegisterStreamables(stream);
  return true;
}

void NiScreenTexture::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(uint32_t(m_kScreenRects.size()));
  for (const ScreenRect& r : m_kScreenRects) {
    stream.WriteValue(r.m_sPixTop);
    stream.WriteValue(r.m_sPixLeft);
    stream.WriteValue(r.m_usPixWidth);
    stream.WriteValue(r.m_usPixHeight);
    stream.WriteValue(r.m_usTexTop);
    stream.WriteValue(r.m_usTexLeft);
    stream.WriteValue(r.m_kColor.r);
    stream.WriteValue(r.m_kColor.g);
    stream.WriteValue(r.m_kColor.b);
    stream.WriteValue(r.m_kColor.a);
  }
  stream.SaveLinkID(m_spTexProp);
}

bool NiScreenTexture::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiScreenTexture*>(other);
  if (m_kScreenRects.size() != o->m_kScreenRects.size()) return false;
  for (size_t i = 0; i < m_kScreenRects.size(); ++i) {
    if (!(m_kScreenRects[i] == o->m_kScreenRects[i])) return false;
  }
  // Equal only when both lack the property or both have equal ones.
  if (!m_spTexProp || !o->m_spTexProp) return !m_spTexProp && !o->m_spTexProp;
  return m_spTexProp->IsEqual(o->m_spTexProp);
}

NiObject* NiScreenTexture::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiScreenTexture;
  CopyMembers(clone, process);
  return clone;
}

// The rectangles are copied, while the property is shared with the source. The renderer's data is
// not taken over: it belongs to the source, whose destructor has it purged.
void NiScreenTexture::CopyMembers(NiScreenTexture* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_kScreenRects = m_kScreenRects;
  dest->m_spTexProp = m_spTexProp;
  dest->m_usFlags = m_usFlags;
}

// ---- NiScreenSpaceCamera ------------------------------------------------------------------

NiScreenSpaceCamera::NiScreenSpaceCamera() {
  // Changes only the projection kind and keeps the other default frustum values.
  NiFrustum frustum = GetViewFrustum();
  frustum.m_bOrtho = true;
  m_kViewFrustum = frustum;
  // World data and bound are computed at once, so the camera does not depend on a first update
  // pass for them.
  UpdateWorldData();
  UpdateWorldBound();
}

NiScreenSpaceCamera::~NiScreenSpaceCamera() = default;

void NiScreenSpaceCamera::LinkObject(NiNifStream& stream) {
  // The base class resolves its own links first; the lists are then emptied, as nothing in the
  // file fills them.
  NiCamera::LinkObject(stream);
  m_kScreenPolygons.clear();
  m_kScreenTextures.clear();
}

NiObject* NiScreenSpaceCamera::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiScreenSpaceCamera;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenSpaceCamera::CopyMembers(NiScreenSpaceCamera* dest, NiCloningProcess& process) {
  NiCamera::CopyMembers(dest, process);
  // Null entries are pushed too, so an index means the same in the clone as in the source.
  for (const NiScreenPolygonPtr& p : m_kScreenPolygons)
    dest->m_kScreenPolygons.push_back(p ? NiDynamicCast<NiScreenPolygon>(p->CreateClone(process)) : nullptr);
  for (const NiScreenTexturePtr& t : m_kScreenTextures)
    dest->m_kScreenTextures.push_back(t ? NiDynamicCast<NiScreenTexture>(t->CreateClone(process)) : nullptr);
}

// Second step of cloning. Polygons and textures are held in these lists and not as children, so
// the call has to be passed on to them here.
void NiScreenSpaceCamera::ProcessClone(NiCloningProcess& process) {
  NiCamera::ProcessClone(process);
  for (const NiScreenPolygonPtr& p : m_kScreenPolygons) {
    if (p) p->ProcessClone(process);
  }
  for (const NiScreenTexturePtr& t : m_kScreenTextures) {
    if (t) t->ProcessClone(process);
  }
}

void NiScreenSpaceCamera::GetViewerStrings(NiViewerTextArray* strings) {
  NiCamera::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiScreenSpaceCamera"));
}
