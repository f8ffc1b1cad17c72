/*
 * Packs many small polygons end to end into the shared vertex and index arrays of one triangle
 * shape. Callers hold handles: m_ausPIndexer maps a handle to a slot of m_akPolygon, and the slot
 * gives the polygon's vertex and index ranges. Insert appends a polygon and returns its handle,
 * with which SetRectangle and SetTextures then fill in positions and texture coordinates. Array
 * capacities may exceed the counts in use, and after a load ReachCapacities must run before
 * anything is appended. The scene object at the end passes its work on to its base class and adds
 * a viewer title.
 */
#include "scenegraph/core/special/NiScreenElements.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiScreenElementsData, NiTriShapeData);
NiImplementRTTI(NiScreenElements, NiTriShape);
NiImplementCreate(NiScreenElementsData)
NiImplementCreate(NiScreenElements)

namespace {

// Counts, offsets and indices are stored in 16 bits, so no total may pass this.
constexpr uint32_t kMaxTotal = 0xFFFF;
// Fills normal slots that hold no data yet. Insert and SetRectangle write no normals, so new
// vertices start with this one.
const GePoint3 kDefaultNormal{0.0f, 0.0f, -1.0f};

// Zero and negative requests become 1, so arrays are never empty and growth steps always advance;
// 70000 becomes 65535.
uint16_t AtLeastOne(int32_t v) { return uint16_t(std::clamp<int32_t>(v, 1, int32_t(kMaxTotal))); }

// A copy of `keep` entries of the old array in a new one of `count` (the rest as `fill`).
template <class T>
T* Regrown(T* old, uint32_t keep, uint32_t count, const T& fill) {
  // The old array is released below, so the caller must store the result over the pointer it
  // passed in. Entries of `old` are read only below `keep`, which is why the constructor can pass
  // null with a keep of 0. A count of 0 still allocates one entry.
  T* fresh = NiAlloc<T>(count ? count : 1);
  for (uint32_t i = 0; i < count; ++i) fresh[i] = i < keep ? old[i] : fill;
  NiMemFree(old);
  return fresh;
}

}  // namespace

NiScreenElementsData::NiScreenElementsData(bool normals, bool colors, uint16_t textureSets, int32_t maxPolygons,
                                           int32_t polygonGrowBy, int32_t maxVertices, int32_t vertexGrowBy,
                                           int32_t maxTriangles, int32_t triangleGrowBy) {
  m_usMaxPQuantity = AtLeastOne(maxPolygons);
  m_usPGrowBy = AtLeastOne(polygonGrowBy);
  m_akPolygon = NiAlloc<Polygon>(m_usMaxPQuantity);
  m_ausPIndexer = NiAlloc<uint16_t>(m_usMaxPQuantity);
  for (uint32_t i = 0; i < m_usMaxPQuantity; ++i) {
    m_akPolygon[i] = Polygon();
    m_ausPIndexer[i] = FREE_HANDLE;
  }
  m_usMaxVQuantity = AtLeastOne(maxVertices);
  m_usVGrowBy = AtLeastOne(vertexGrowBy);
  m_usVertices = m_usActiveVertices = 0;
  m_pkVertex = Regrown<GePoint3>(nullptr, 0, m_usMaxVQuantity, GePoint3{});
  if (normals) m_pkNormal = Regrown<GePoint3>(nullptr, 0, m_usMaxVQuantity, kDefaultNormal);
  if (colors) m_pkColor = Regrown<NiColorA>(nullptr, 0, m_usMaxVQuantity, NiColorA{0, 0, 0, 0});
  textureSets = std::min<uint16_t>(textureSets, MAX_TEXTURE_SETS);
  if (textureSets) {
    // All sets share one array, so its size is sets times vertex capacity.
    m_pkTexture = Regrown<NiTexCoord>(nullptr, 0, uint32_t(textureSets) * m_usMaxVQuantity, NiTexCoord{});
    // The set count sits in the masked bits of the flags; the other bits are left alone.
    m_usDataFlags = uint16_t((m_usDataFlags & ~TEXTURE_SET_MASK) | textureSets);
  }
  // Capacity and step count indices, three per triangle: 10 triangles give 30, and 30000 are
  // capped at 65535, which is itself a multiple of 3.
  m_usMaxIQuantity = uint16_t(std::min<uint32_t>(3u * AtLeastOne(maxTriangles), kMaxTotal / 3 * 3));
  m_usIGrowBy = uint16_t(std::min<uint32_t>(3u * AtLeastOne(triangleGrowBy), kMaxTotal / 3 * 3));
  m_usTriangles = m_usActiveTriangles = 0;
  m_uiTriListLength = 0;
  m_pusTriList = Regrown<uint16_t>(nullptr, 0, m_usMaxIQuantity, uint16_t(0));
  m_bBoundDirty = false;
}

NiScreenElementsData::~NiScreenElementsData() {
  NiMemFree(m_akPolygon);
  NiMemFree(m_ausPIndexer);
}

// ---- capacities ---------------------------------------------------------------------------

uint16_t NiScreenElementsData::GrownCapacity(uint16_t capacity, uint32_t needed, uint16_t growBy) {
  if (needed <= capacity) return capacity;
  const uint32_t step = growBy ? growBy : 1;
  const uint32_t deficit = needed - capacity;
  // Rounds the number of steps to the nearest and adds one, so the result covers the need with
  // some slack. Capacity 10, needed 15 and step 4 give int(1.25 + 0.5) + 1 = 2 steps and a
  // capacity of 18.
  const uint32_t steps = uint32_t(float(deficit) / float(step) + 0.5f) + 1;
  const uint64_t grown = uint64_t(capacity) + uint64_t(step) * steps;
  // The cap is applied last, so a need above 65535 would not be met; Insert refuses such totals
  // beforehand.
  return uint16_t(std::min<uint64_t>(std::max<uint64_t>(grown, needed), kMaxTotal));
}

void NiScreenElementsData::RestrideTextures(uint16_t oldStride, uint16_t newStride) {
  // Texture sets lie one after another at a stride of the vertex count, so a new count moves every
  // set but the first. With two sets, going from 4 to 8 vertices moves set 1 from entry 4 to entry
  // 8. The array must already have room for all sets at the new stride.
  const uint32_t sets = GetTextureSets();
  if (!m_pkTexture || sets < 2 || oldStride == newStride) return;
  const uint32_t keep = std::min(oldStride, newStride);
  if (newStride > oldStride) {
    // Widening starts at the last set, since going upwards would overwrite sets not yet moved:
    // with three sets and 4 to 8 vertices, set 1 lands on entries 8 to 11, where set 2 still lies.
    // Narrowing runs the other way for the same reason.
    for (uint32_t s = sets - 1; s > 0; --s)
      std::memmove(m_pkTexture + s * newStride, m_pkTexture + s * oldStride, keep * sizeof(NiTexCoord));
  } else {
    for (uint32_t s = 1; s < sets; ++s)
      std::memmove(m_pkTexture + s * newStride, m_pkTexture + s * oldStride, keep * sizeof(NiTexCoord));
  }
}

void NiScreenElementsData::ResizeVertexArrays(uint16_t capacity) {
  const uint32_t keep = std::min<uint32_t>(m_usVertices, capacity);
  m_pkVertex = Regrown<GePoint3>(m_pkVertex, keep, capacity, GePoint3{});
  if (m_pkNormal) m_pkNormal = Regrown<GePoint3>(m_pkNormal, keep, capacity, kDefaultNormal);
  if (m_pkColor) m_pkColor = Regrown<NiColorA>(m_pkColor, keep, capacity, NiColorA{0, 0, 0, 0});
  if (m_pkTexture) {
    const uint32_t sets = GetTextureSets();
    // Sets are laid out at the vertex-count stride, so the first sets x vertices entries hold
    // them all.
    m_pkTexture = Regrown<NiTexCoord>(m_pkTexture, sets * keep, sets * uint32_t(capacity), NiTexCoord{});
  }
  m_usMaxVQuantity = capacity;
}

void NiScreenElementsData::ResizeIndexArray(uint16_t capacity) {
  const uint32_t keep = std::min<uint32_t>(m_uiTriListLength, capacity);
  m_pusTriList = Regrown<uint16_t>(m_pusTriList, keep, capacity, uint16_t(0));
  m_usMaxIQuantity = capacity;
}

// Existing handles stay valid because slots keep their numbers, but Polygon pointers obtained
// earlier do not, as the table is reallocated.
bool NiScreenElementsData::GrowPolygons(uint16_t capacity) {
  m_akPolygon = Regrown<Polygon>(m_akPolygon, m_usMaxPQuantity, capacity, Polygon());
  m_ausPIndexer = Regrown<uint16_t>(m_ausPIndexer, m_usMaxPQuantity, capacity, FREE_HANDLE);
  m_usMaxPQuantity = capacity;
  return true;
}

void NiScreenElementsData::ReachCapacities() {
  // LoadBinary reads the capacities as plain numbers and clears this flag. The arrays are
  // reallocated here to match them, once, before the first insertion.
  if (m_bArraysAtCapacity) return;
  m_bArraysAtCapacity = true;
  // A stream may supply steps of zero, which the constructor never does.
  if (m_usPGrowBy == 0) m_usPGrowBy = 1;
  if (m_usVGrowBy == 0) m_usVGrowBy = 1;
  if (m_usIGrowBy == 0) m_usIGrowBy = 3;
  // A loaded capacity may be smaller than the loaded count, so the larger of the two is used and
  // no vertex is dropped.
  ResizeVertexArrays(std::max(m_usMaxVQuantity, m_usVertices));
  // Indices beyond three per triangle are dropped, because Insert appends right after the last
  // counted triangle.
  m_uiTriListLength = std::min<uint32_t>(m_uiTriListLength, 3u * m_usTriangles);
  ResizeIndexArray(uint16_t(std::max<uint32_t>(m_usMaxIQuantity, 3u * m_usTriangles)));
}

// ---- editing ------------------------------------------------------------------------------

int32_t NiScreenElementsData::Insert(uint16_t numVertices, uint16_t numTriangles, const uint16_t* triangles) {
  // Every refusal comes before ReachCapacities, the first step that changes anything, so a return
  // of -1 leaves the data as it was.
  if (numVertices < 3 || (numTriangles > 0 && !triangles)) return -1;
  // A count of 0 asks for a fan, two triangles for a quad. If an index array is passed as well,
  // this many triangles are read from it.
  if (numTriangles == 0) numTriangles = uint16_t(numVertices - 2);
  // Totals are 16-bit: a polygon that would pass them is refused whole.
  const uint32_t vertices = uint32_t(m_usVertices) + numVertices;
  const uint32_t triangleTotal = uint32_t(m_usTriangles) + numTriangles;
  if (uint32_t(m_usPQuantity) + 1 > kMaxTotal || vertices > kMaxTotal || 3u * triangleTotal > kMaxTotal) return -1;
  if (triangles) {
    // The caller's indices are relative to the polygon's own vertices; an index past them would
    // point into another polygon's range.
    for (uint32_t i = 0; i < 3u * numTriangles; ++i) {
      if (triangles[i] >= numVertices) return -1;
    }
  }
  // A free handle must exist among the first m_usPQuantity + 1 (new capacity slots are free).
  const uint32_t slot = m_usPQuantity;
  if (slot < m_usMaxPQuantity) {
    bool free = false;
    for (uint32_t h = 0; h <= slot && !free; ++h) free = m_ausPIndexer[h] == FREE_HANDLE;
    if (!free) return -1;
  }
  ReachCapacities();

  if (slot + 1 > m_usMaxPQuantity)
    GrowPolygons(uint16_t(std::min<uint32_t>(uint32_t(m_usMaxPQuantity) + std::max<uint16_t>(m_usPGrowBy, 1), kMaxTotal)));
  m_usPQuantity = uint16_t(slot + 1);
  // Bound only after GrowPolygons, which may replace the table.
  Polygon& polygon = m_akPolygon[slot];
  polygon.m_usNumVertices = numVertices;
  // The polygon starts where the used data ends: after one quad, the next gets vertex offset 4 and
  // index offset 6.
  polygon.m_usVOffset = m_usVertices;
  polygon.m_usNumTriangles = numTriangles;
  polygon.m_usIOffset = uint16_t(3u * m_usTriangles);
  int32_t handle = -1;
  // Takes the lowest free handle, which need not equal the slot number.
  for (uint32_t h = 0; h < m_usPQuantity; ++h) {
    if (m_ausPIndexer[h] == FREE_HANDLE) {
      m_ausPIndexer[h] = uint16_t(slot);
      handle = int32_t(h);
      break;
    }
  }

  // The order matters here. ResizeVertexArrays takes m_usVertices as the old count and copies the
  // texture sets at the old stride, RestrideTextures then spreads them, and only then does the
  // count change. Raising the count first could make the copy read past the old arrays.
  const uint16_t oldVertices = m_usVertices;
  if (vertices > m_usMaxVQuantity) ResizeVertexArrays(GrownCapacity(m_usMaxVQuantity, vertices, m_usVGrowBy));
  RestrideTextures(oldVertices, uint16_t(vertices));
  SetVertexCount(uint16_t(vertices));

  const uint32_t first = 3u * m_usTriangles;
  if (3u * triangleTotal > m_usMaxIQuantity) ResizeIndexArray(GrownCapacity(m_usMaxIQuantity, 3u * triangleTotal, m_usIGrowBy));
  SetTriangleCount(uint16_t(triangleTotal));
  m_uiTriListLength = 3u * triangleTotal;
  const uint16_t f = polygon.m_usVOffset;
  // Taken after the resize, which replaces the index array.
  uint16_t* out = m_pusTriList + first;
  for (uint32_t i = 0; i < numTriangles; ++i) {
    if (triangles) {
      // Shifts the index from the polygon's own numbering to the shared array: with f = 4, index 2
      // becomes 6.
      out[3 * i] = uint16_t(triangles[3 * i] + f);
      out[3 * i + 1] = uint16_t(triangles[3 * i + 1] + f);
      out[3 * i + 2] = uint16_t(triangles[3 * i + 2] + f);
    } else {
      // A fan around the first vertex: a quad at f = 4 gives 4,5,6 and 4,6,7.
      out[3 * i] = f;
      out[3 * i + 1] = uint16_t(f + i + 1);
      out[3 * i + 2] = uint16_t(f + i + 2);
    }
  }
  MarkAsChanged(POSITIONS_CHANGED);
  return handle;
}

NiScreenElementsData::Polygon* NiScreenElementsData::FindPolygon(int32_t handle) const {
  // Handles range over the whole capacity while slots must lie below the count in use, hence the
  // two different limits. Null comes back for an unused or unknown handle, and callers test for
  // it.
  if (handle < 0 || handle >= int32_t(m_usMaxPQuantity) || !m_ausPIndexer) return nullptr;
  const uint16_t slot = m_ausPIndexer[handle];
  if (slot == FREE_HANDLE || slot >= m_usPQuantity) return nullptr;
  return &m_akPolygon[slot];
}

const NiScreenElementsData::Polygon* NiScreenElementsData::GetPolygon(int32_t handle) const {
  return FindPolygon(handle);
}

bool NiScreenElementsData::SetRectangle(int32_t handle, float left, float top, float width, float height) {
  const Polygon* polygon = FindPolygon(handle);
  if (!polygon || polygon->m_usNumVertices != 4 || !m_pkVertex) return false;
  GePoint3* v = m_pkVertex + polygon->m_usVOffset;
  // Corners run top left, bottom left, bottom right, top right, with the height added to top, so y
  // grows downwards. SetTextures writes its corners in the same order, which keeps image and
  // rectangle aligned.
  v[0] = GePoint3{left, top, 0.0f};
  v[1] = GePoint3{left, top + height, 0.0f};
  v[2] = GePoint3{left + width, top + height, 0.0f};
  v[3] = GePoint3{left + width, top, 0.0f};
  MarkAsChanged(POSITIONS_CHANGED);
  // The bound is only flagged here; UpdateBound does the computing, so many rectangles can move
  // for one recomputation.
  m_bBoundDirty = true;
  return true;
}

bool NiScreenElementsData::SetTextures(int32_t handle, uint16_t set, float left, float top, float right,
                                       float bottom) {
  if (!m_pkTexture) return false;
  const Polygon* polygon = FindPolygon(handle);
  if (!polygon || polygon->m_usNumVertices != 4 || set >= GetTextureSets()) return false;
  // The stride is the current vertex count, not the capacity: set 1 of a polygon at offset 4 among
  // 8 vertices starts at entry 12. An insertion changes the stride, so this position must not be
  // kept.
  NiTexCoord* t = m_pkTexture + size_t(set) * m_usVertices + polygon->m_usVOffset;
  // Right and bottom are edges, unlike the width and height that SetRectangle takes.
  t[0] = NiTexCoord{left, top};
  t[1] = NiTexCoord{left, bottom};
  t[2] = NiTexCoord{right, bottom};
  t[3] = NiTexCoord{right, top};
  MarkAsChanged(TEXTURES_CHANGED);
  return true;
}

void NiScreenElementsData::UpdateBound() {
  m_bBoundDirty = false;
  // Without vertices the previous bound is kept, though the flag is already cleared.
  if (m_usVertices > 0 && m_pkVertex) m_kBound.ComputeFromData(m_usVertices, m_pkVertex);
}

// ---- streaming ----------------------------------------------------------------------------

bool NiScreenElementsData::IsConsistent() const {
  // Checks what the editing methods rely on without testing again: each polygon's ranges lie
  // within the loaded vertices and indices, and each handle is either free or names a slot in use.
  if (m_usPQuantity > m_usMaxPQuantity) return false;
  for (uint32_t i = 0; i < m_usPQuantity; ++i) {
    const Polygon& p = m_akPolygon[i];
    if (uint32_t(p.m_usVOffset) + p.m_usNumVertices > m_usVertices) return false;
    if (p.m_usNumTriangles && !m_pusTriList) return false;
    if (uint32_t(p.m_usIOffset) + 3u * p.m_usNumTriangles > m_uiTriListLength) return false;
  }
  // Covers every handle up to the capacity, because FindPolygon accepts any of them.
  for (uint32_t h = 0; h < m_usMaxPQuantity; ++h) {
    if (m_ausPIndexer[h] != FREE_HANDLE && m_ausPIndexer[h] >= m_usPQuantity) return false;
  }
  return true;
}

void NiScreenElementsData::LoadBinary(NiNifStream& stream) {
  NiTriShapeData::LoadBinary(stream);
  m_bArraysAtCapacity = false;
  uint16_t maxPolygons = 0;
  stream.ReadValue(maxPolygons);
  // Each entry takes 10 bytes, four 16-bit polygon fields and one 16-bit handle. The check comes
  // before the allocation, so a count larger than the remaining data allocates nothing.
  if (!stream.CheckAvailable(maxPolygons, 10)) return;
  m_akPolygon = NiAlloc<Polygon>(maxPolygons ? maxPolygons : 1);
  m_ausPIndexer = NiAlloc<uint16_t>(maxPolygons ? maxPolygons : 1);
  m_usMaxPQuantity = maxPolygons;
  for (uint32_t i = 0; i < maxPolygons; ++i) {
    Polygon& p = m_akPolygon[i];
    stream.ReadValue(p.m_usNumVertices);
    stream.ReadValue(p.m_usVOffset);
    stream.ReadValue(p.m_usNumTriangles);
    stream.ReadValue(p.m_usIOffset);
  }
  stream.ReadValues(m_ausPIndexer, maxPolygons);
  stream.ReadValue(m_usPGrowBy);
  stream.ReadValue(m_usPQuantity);
  stream.ReadValue(m_usMaxVQuantity);
  stream.ReadValue(m_usVGrowBy);
  stream.ReadValue(m_usMaxIQuantity);
  stream.ReadValue(m_usIGrowBy);
  if (!stream.IsCorrupt() && !IsConsistent()) {
    // With no slots in use, FindPolygon returns null for every handle, so the rejected ranges are
    // never followed.
    m_usPQuantity = 0;
    stream.SetCorrupt();
  }
}

void NiScreenElementsData::SaveBinary(NiNifStream& stream) {
  NiTriShapeData::SaveBinary(stream);
  stream.WriteValue(m_usMaxPQuantity);
  // Unused slots are written too, since the reader expects as many entries as the capacity. Order
  // and widths must stay in step with LoadBinary.
  for (uint32_t i = 0; i < m_usMaxPQuantity; ++i) {
    const Polygon& p = m_akPolygon[i];
    stream.WriteValue(p.m_usNumVertices);
    stream.WriteValue(p.m_usVOffset);
    stream.WriteValue(p.m_usNumTriangles);
    stream.WriteValue(p.m_usIOffset);
  }
  stream.WriteValues(m_ausPIndexer, m_usMaxPQuantity);
  stream.WriteValue(m_usPGrowBy);
  stream.WriteValue(m_usPQuantity);
  stream.WriteValue(m_usMaxVQuantity);
  stream.WriteValue(m_usVGrowBy);
  stream.WriteValue(m_usMaxIQuantity);
  stream.WriteValue(m_usIGrowBy);
}

bool NiScreenElementsData::IsEqual(NiObject* other) {
  if (!NiTriShapeData::IsEqual(other)) return false;
  // The cast relies on the base comparison having turned down objects of another type.
  auto* o = static_cast<NiScreenElementsData*>(other);
  // The capacities must match before the loop, which indexes both tables up to this object's
  // capacity.
  if (m_usMaxPQuantity != o->m_usMaxPQuantity || m_usPGrowBy != o->m_usPGrowBy || m_usPQuantity != o->m_usPQuantity ||
      m_usMaxVQuantity != o->m_usMaxVQuantity || m_usVGrowBy != o->m_usVGrowBy ||
      m_usMaxIQuantity != o->m_usMaxIQuantity || m_usIGrowBy != o->m_usIGrowBy)
    return false;
  // Slots and handles beyond those in use count as well, so two objects showing the same polygons
  // under different handles are unequal.
  for (uint32_t i = 0; i < m_usMaxPQuantity; ++i) {
    if (!(m_akPolygon[i] == o->m_akPolygon[i]) || m_ausPIndexer[i] != o->m_ausPIndexer[i]) return false;
  }
  return true;
}

void NiScreenElementsData::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriShapeData::GetViewerStrings(strings);
  // The base class is called first even with a null list; only this class's own lines are skipped.
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiScreenElementsData"));
  strings->Add(NiGetViewerPointerString("m_akPolygon", m_akPolygon));
  strings->Add(NiGetViewerPointerString("m_ausPIndexer", m_ausPIndexer));
  strings->Add(NiGetViewerUShortString("m_usMaxPQuantity", m_usMaxPQuantity));
  strings->Add(NiGetViewerUShortString("m_usPGrowBy", m_usPGrowBy));
  strings->Add(NiGetViewerUShortString("m_usPQuantity", m_usPQuantity));
  strings->Add(NiGetViewerUShortString("m_usMaxVQuantity", m_usMaxVQuantity));
  strings->Add(NiGetViewerUShortString("m_usVGrowBy", m_usVGrowBy));
  strings->Add(NiGetViewerUShortString("m_usMaxIQuantity", m_usMaxIQuantity));
  strings->Add(NiGetViewerUShortString("m_usIGrowBy", m_usIGrowBy));
}

// ---- NiScreenElements ---------------------------------------------------------------------

NiScreenElements::NiScreenElements(NiScreenElementsData* data) : NiTriShape(data) {}

NiObject* NiScreenElements::CreateClone(NiCloningProcess& process) {
  // The clone starts out empty and gets its content from CopyMembers, with `process` handed on to
  // the base class.
  auto* clone = new NiScreenElements;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenElements::CopyMembers(NiScreenElements* dest, NiCloningProcess& process) {
  NiTriShape::CopyMembers(dest, process);
}

void NiScreenElements::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiScreenElements"));
}
