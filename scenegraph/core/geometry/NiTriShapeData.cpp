/*
 * Holds indexed triangle lists, computes vertex normals from them and streams them, with a dynamic
 * form that uses a part of its vertices and triangles. Loading takes the vertex and triangle
 * counts from the base part, then checks the list and the shared-normal groups against them. The
 * groups do not own their indices: these are slices of a chain of pooled chunks, released together
 * with the group table. The dynamic form keeps its active counts at or below the totals, and the
 * normal calculation and strip data work from the active counts.
 */
#include "scenegraph/core/geometry/NiTriShapeData.h"

#include <algorithm>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTriShapeData, NiTriBasedGeomData);
NiImplementRTTI(NiTriShapeDynamicData, NiTriShapeData);
NiImplementCreate(NiTriShapeData)
NiImplementCreate(NiTriShapeDynamicData)

NiTriShapeData::NiTriShapeData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                               NiTexCoord* texture, uint16_t textureSets, uint16_t nbtMethod, uint16_t triangles,
                               uint16_t* triList)
    : NiTriBasedGeomData(vertices, vertex, normal, color, texture, textureSets, nbtMethod, triangles),
      m_uiTriListLength(3u * triangles),
      m_pusTriList(triList) {}

NiTriShapeData::~NiTriShapeData() {
  NiMemFree(m_pusTriList);
  FreeGroups();
}

// Group indices point into the chunk buffers, so chunks and group table go together. The link to
// the older chunk is read before its holder is deleted.
void NiTriShapeData::FreeGroups() {
  while (m_pkNewestChunk) {
    IndexChunk* older = m_pkNewestChunk->older;
    NiMemFree(m_pkNewestChunk->buffer);
    delete m_pkNewestChunk;
    m_pkNewestChunk = older;
  }
  NiMemFree(m_pkSharedNormals);
  m_pkSharedNormals = nullptr;
  m_usSharedNormalGroups = 0;
}

void NiTriShapeData::SetTriangles(uint16_t triangles, uint16_t* triList) {
  if (m_pusTriList != triList) NiMemFree(m_pusTriList);
  // The count is set through the virtual setter, so the dynamic form also lowers its active count.
  // It must come before the length below, which is worked out from the stored total.
  SetTriangleCount(triangles);
  m_pusTriList = triList;
  m_uiTriListLength = 3u * m_usTriangles;
}

// Puts a new chunk at the head of the chain. If the buffer cannot be had, the chain stays as it
// was and the caller gets false.
bool NiTriShapeData::AddChunk(uint32_t capacity) {
  auto* chunk = new IndexChunk;
  chunk->buffer = NiAlloc<uint16_t>(capacity ? capacity : 1);
  if (!chunk->buffer) {
    delete chunk;
    return false;
  }
  chunk->capacity = capacity;
  chunk->free = capacity;
  chunk->older = m_pkNewestChunk;
  m_pkNewestChunk = chunk;
  return true;
}

// Takes the first chunk, from newest to oldest, with enough room and cuts the slice off its front.
// With one chunk of 10, requests of 4, 4 and 4 leave 2 free after the second; the third adds a
// chunk of max(20, 4) = 20 and leaves 16 there. Slices are not given back singly; FreeGroups
// releases them all.
uint16_t* NiTriShapeData::TakeIndices(uint32_t count) {
  IndexChunk* chunk = m_pkNewestChunk;
  while (chunk && chunk->free < count) chunk = chunk->older;
  if (!chunk) {
    // Twice the newest chunk; a group larger than that gets a chunk of its own size.
    const uint32_t doubled = m_pkNewestChunk ? 2 * m_pkNewestChunk->capacity : count;
    if (!AddChunk(std::max(doubled, count))) return nullptr;
    chunk = m_pkNewestChunk;
  }
  // The sum of next and free stays equal to the chunk's capacity, so both must change together.
  uint16_t* indices = chunk->buffer + chunk->next;
  chunk->next += count;
  chunk->free -= count;
  return indices;
}

// ---- triangles and normals ------------------------------------------------------------------

void NiTriShapeData::AccumulateNormals(uint32_t triangles, uint32_t vertices) {
  CreateNormals(true);
  GePoint3* normals = m_pkNormal;
  const GePoint3* points = m_pkVertex;
  if (!normals) return;
  const uint32_t n = m_usVertices;
  if (points && m_pusTriList) {
    // The caller's count may exceed the list, so it is cut to the whole triangles the list holds.
    triangles = std::min<uint32_t>(triangles, m_uiTriListLength / 3);
    // Groups are looked up by vertex number, so they are used only when there is exactly one for
    // each vertex.
    const bool groups = m_pkSharedNormals && m_usSharedNormalGroups == n;
    for (uint32_t t = 0; t < triangles; ++t) {
      const uint16_t* tri = m_pusTriList + 3 * t;
      const uint16_t i0 = tri[0], i1 = tri[1], i2 = tri[2];
      // A list set by code has not been through the loader's index check, so triangles naming a
      // missing vertex are left out here.
      if (i0 >= n || i1 >= n || i2 >= n) continue;
      const GePoint3& p0 = points[i0];
      const GePoint3& p1 = points[i1];
      const GePoint3& p2 = points[i2];
      // Corners running counterclockwise give a normal towards the viewer: (0,0,0), (1,0,0),
      // (0,1,0) give (1,0,0) x (-1,1,0) = (0,0,1). Unitizing the face before adding it makes
      // triangles count about equally, whatever their area.
      GePoint3 face = NiCross(p1 - p0, p2 - p1);
      face.UnitizeFast();
      for (uint16_t corner : {i0, i1, i2}) {
        normals[corner] = normals[corner] + face;
        if (!groups) continue;
        const SharedNormalGroup& group = m_pkSharedNormals[corner];
        // The face is also added to the vertices of the corner's group, so that vertices split at
        // one position are shaded without a seam.
        for (uint16_t k = 0; k < group.count; ++k) {
          if (group.indices[k] < n) normals[group.indices[k]] = normals[group.indices[k]] + face;
        }
      }
    }
  }
  // Sums become unit vectors only after every triangle has been added, and only for the vertices
  // asked for.
  NiFastUnitizeVectors(normals, std::min(vertices, n), sizeof(GePoint3));
  MarkAsChanged(NORMAL_MASK);
}

void NiTriShapeData::CalculateNormals() { AccumulateNormals(m_usActiveTriangles, m_usActiveVertices); }

// The bound is the list length, not the active count. With 6 entries, triangle 1 reads entries 3
// to 5, while triangle 2 would need entry 8 and gives 0, 0, 0.
void NiTriShapeData::GetTriangleIndices(uint16_t triangle, uint16_t& i0, uint16_t& i1, uint16_t& i2) const {
  const uint32_t first = 3u * triangle;
  if (!m_pusTriList || first + 2 >= m_uiTriListLength) {
    i0 = i1 = i2 = 0;
    return;
  }
  i0 = m_pusTriList[first];
  i1 = m_pusTriList[first + 1];
  i2 = m_pusTriList[first + 2];
}

// Null strip lengths tell the caller that this is a plain list, where the primitive count is the
// number of triangles.
void NiTriShapeData::GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                                  uint32_t& indexCount) const {
  primitives = m_usTriangles;
  stripLengths = nullptr;
  indices = m_pusTriList;
  indexCount = 3u * m_usTriangles;
}

// ---- streaming ------------------------------------------------------------------------------

void NiTriShapeData::LoadBinary(NiNifStream& stream) {
  // The base part must be read first: it supplies the triangle and vertex counts that the checks
  // below compare with.
  NiTriBasedGeomData::LoadBinary(stream);
  stream.ReadValue(m_uiTriListLength);
  bool hasList = false;
  stream.ReadBool(hasList);
  if (hasList && m_uiTriListLength) {
    if (!stream.CheckAvailable(m_uiTriListLength, 2)) return;
    m_pusTriList = NiAlloc<uint16_t>(m_uiTriListLength);
    if (!m_pusTriList) {
      stream.SetCorrupt();
      return;
    }
    if (!stream.ReadValues(m_pusTriList, m_uiTriListLength)) return;
    // Every triangle counted must be in the list, and every index must name a vertex.
    if (m_uiTriListLength < 3u * m_usTriangles) {
      // For example, 2 triangles need at least 6 entries; a longer list is accepted.
      stream.SetCorrupt();
      return;
    }
    for (uint32_t i = 0; i < m_uiTriListLength; ++i) {
      if (m_pusTriList[i] >= m_usVertices) {
        stream.SetCorrupt();
        return;
      }
    }
  }
  uint16_t groups = 0;
  stream.ReadValue(groups);
  if (!groups) return;
  if (!stream.CheckAvailable(groups, 2)) return;
  m_pkSharedNormals = NiAlloc<SharedNormalGroup>(groups);
  // The first chunk has room for one index per group; TakeIndices adds larger ones as the groups
  // need them.
  if (!m_pkSharedNormals || !AddChunk(groups)) {
    stream.SetCorrupt();
    return;
  }
  // All groups are emptied before the count is stored, so a return in the middle of the reading
  // loop leaves the rest as empty groups and not as unset memory.
  for (uint16_t g = 0; g < groups; ++g) m_pkSharedNormals[g] = SharedNormalGroup{};
  m_usSharedNormalGroups = groups;
  for (uint16_t g = 0; g < groups; ++g) {
    uint16_t count = 0;
    if (!stream.ReadValue(count)) return;
    if (!count) continue;
    if (!stream.CheckAvailable(count, 2)) return;
    uint16_t* indices = TakeIndices(count);
    if (!indices) {
      stream.SetCorrupt();
      return;
    }
    if (!stream.ReadValues(indices, count)) return;
    m_pkSharedNormals[g] = SharedNormalGroup{count, indices};
    for (uint16_t k = 0; k < count; ++k) {
      if (indices[k] >= m_usVertices) {
        stream.SetCorrupt();
        return;
      }
    }
  }
}

// Mirrors LoadBinary: the list length is written even without a list, and an empty group is
// written as its count of 0 alone.
void NiTriShapeData::SaveBinary(NiNifStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  stream.WriteValue(m_uiTriListLength);
  stream.WriteBool(m_pusTriList != nullptr);
  if (m_pusTriList) stream.WriteValues(m_pusTriList, m_uiTriListLength);
  stream.WriteValue(m_usSharedNormalGroups);
  for (uint16_t g = 0; g < m_usSharedNormalGroups; ++g) {
    const SharedNormalGroup& group = m_pkSharedNormals[g];
    stream.WriteValue(group.count);
    if (group.count) stream.WriteValues(group.indices, group.count);
  }
}

bool NiTriShapeData::IsEqual(NiObject* other) {
  if (!NiTriBasedGeomData::IsEqual(other)) return false;
  auto* o = static_cast<NiTriShapeData*>(other);
  // The lengths are compared first, so the array comparison does not run past a shorter list.
  // Shared-normal groups take no part in equality.
  return m_uiTriListLength == o->m_uiTriListLength && SameArrays(m_pusTriList, o->m_pusTriList, m_uiTriListLength);
}

void NiTriShapeData::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriBasedGeomData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTriShapeData"));
  strings->Add(NiGetViewerUIntString("m_uiTriListLength", m_uiTriListLength));
  strings->Add(NiGetViewerPointerString("m_pusTriList", m_pusTriList));
}

// ---- dynamic data ---------------------------------------------------------------------------

NiTriShapeDynamicData::NiTriShapeDynamicData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                                             NiTexCoord* texture, uint16_t textureSets, uint16_t nbtMethod,
                                             uint16_t triangles, uint16_t* triList, uint16_t activeVertices,
                                             uint16_t activeTriangles)
    : NiTriShapeData(std::min(activeVertices, vertices), vertex, normal, color, texture, textureSets, nbtMethod,
                     std::min(activeTriangles, triangles), triList) {
  // The base constructor was given the active counts, so the totals are put back here. With 100
  // vertices and 40 active, it sees 40 and the total then becomes 100. The list length also
  // returns to the full triangle count.
  m_usVertices = vertices;
  m_usActiveVertices = std::min(activeVertices, vertices);
  m_usTriangles = triangles;
  m_usActiveTriangles = std::min(activeTriangles, triangles);
  m_uiTriListLength = 3u * triangles;
}

void NiTriShapeDynamicData::SetActiveVertexCount(uint16_t count) { m_usActiveVertices = std::min(count, m_usVertices); }

// Lowering the total pulls the active count down; raising it leaves the active count alone. From
// 100 total and 80 active, setting 50 gives 50 and 50, and then setting 200 gives 200 and 50.
void NiTriShapeDynamicData::SetVertexCount(uint16_t count) {
  m_usVertices = count;
  m_usActiveVertices = std::min(m_usActiveVertices, count);
}

void NiTriShapeDynamicData::SetActiveTriangleCount(uint16_t count) {
  m_usActiveTriangles = std::min(count, m_usTriangles);
}

// The list and its length are not touched here; SetTriangles is what changes them along with the
// count.
void NiTriShapeDynamicData::SetTriangleCount(uint16_t count) {
  m_usTriangles = count;
  m_usActiveTriangles = std::min(m_usActiveTriangles, count);
}

// Hands out the active part of the list: with 10 triangles and 4 active, the index count is 12.
void NiTriShapeDynamicData::GetStripData(uint16_t& primitives, const uint16_t*& stripLengths,
                                         const uint16_t*& indices, uint32_t& indexCount) const {
  primitives = m_usActiveTriangles;
  stripLengths = nullptr;
  indices = m_pusTriList;
  indexCount = 3u * m_usActiveTriangles;
}

void NiTriShapeDynamicData::LoadBinary(NiNifStream& stream) {
  NiTriShapeData::LoadBinary(stream);
  stream.ReadValue(m_usActiveVertices);
  stream.ReadValue(m_usActiveTriangles);
  // The limits rely on the totals that the inherited load has already read.
  m_usActiveVertices = std::min(m_usActiveVertices, m_usVertices);
  m_usActiveTriangles = std::min(m_usActiveTriangles, m_usTriangles);
}

// The active counts follow the whole inherited block, groups included, which is where LoadBinary
// looks for them.
void NiTriShapeDynamicData::SaveBinary(NiNifStream& stream) {
  NiTriShapeData::SaveBinary(stream);
  stream.WriteValue(m_usActiveVertices);
  stream.WriteValue(m_usActiveTriangles);
}

bool NiTriShapeDynamicData::IsEqual(NiObject* other) {
  if (!NiTriShapeData::IsEqual(other)) return false;
  auto* o = static_cast<NiTriShapeDynamicData*>(other);
  return m_usActiveVertices == o->m_usActiveVertices && m_usActiveTriangles == o->m_usActiveTriangles;
}

void NiTriShapeDynamicData::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriShapeData::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiTriShapeDynamicData"));
}
