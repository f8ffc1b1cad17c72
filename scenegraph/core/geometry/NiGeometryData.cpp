/*
 * Owns, sorts, compares and streams the vertex arrays of geometry, and adds triangle counts for
 * the triangle-based kinds. The vertex count and the packed data flags together give the array
 * lengths: the flags hold the number of texture sets and tell whether there are three normal
 * entries per vertex. Loading therefore reads the count and flags before the arrays they size, in
 * the order SaveBinary writes them. The link to additional data is only read by LoadBinary and
 * becomes a pointer later, in LinkObject. The vector helpers work on raw arrays and use no state
 * of these classes.
 */
#include "scenegraph/core/geometry/NiGeometryData.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/core/system/NiSystem.h"

NiImplementRTTI(NiGeometryData, NiObject);
NiImplementRTTI(NiTriBasedGeomData, NiGeometryData);

namespace {

// Shared by the constructors through TakeNextID; being atomic, it hands different values to
// threads that construct at the same time. It is 16 bits wide, so after 65535 it continues with 0
// and values repeat.
std::atomic<uint16_t> g_nextGeometryDataID{1};

// -1, 0, 1 by the first differing component of the masked attributes.
class VertexOrder {
public:
  VertexOrder(const NiGeometryData& data, uint32_t mask) : m_data(data), m_mask(mask) {}

  // Attributes are compared in a fixed order, positions first and texture coordinates last, and
  // the first difference decides. An attribute whose array is absent is skipped even if its mask
  // bit is set, so a mask that selects nothing makes all vertices equal. For normals only entries
  // a and b are looked at, also when the array holds three per vertex.
  int Compare(uint16_t a, uint16_t b) const {
    const uint32_t n = m_data.GetVertexCount();
    if ((m_mask & 1) && m_data.GetVertices()) {
      if (int c = ComparePoint(m_data.GetVertices()[a], m_data.GetVertices()[b])) return c;
    }
    if ((m_mask & 2) && m_data.GetNormals()) {
      if (int c = ComparePoint(m_data.GetNormals()[a], m_data.GetNormals()[b])) return c;
    }
    if ((m_mask & 4) && m_data.GetColors()) {
      const NiColorA& x = m_data.GetColors()[a];
      const NiColorA& y = m_data.GetColors()[b];
      if (int c = CompareFloats({x.r, x.g, x.b, x.a}, {y.r, y.g, y.b, y.a})) return c;
    }
    if ((m_mask & 8) && m_data.GetTextures()) {
      const NiTexCoord* t = m_data.GetTextures();
      for (uint32_t set = 0; set < m_data.GetTextureSets(); ++set) {
        // Sets lie one after the other, each n entries long: with 100 vertices, vertex 7 of set 2
        // is entry 207.
        const NiTexCoord& x = t[set * n + a];
        const NiTexCoord& y = t[set * n + b];
        if (int c = CompareFloats({x.u, x.v, 0.0f, 0.0f}, {y.u, y.v, 0.0f, 0.0f})) return c;
      }
    }
    return 0;
  }

private:
  struct Four {
    float v[4];
  };
  // Tests only with < and >, so 0.0 and -0.0 count as equal. Callers with fewer than four
  // components pad both sides with 0, which never decides the result.
  static int CompareFloats(const Four& x, const Four& y) {
    for (int i = 0; i < 4; ++i) {
      if (x.v[i] < y.v[i]) return -1;
      if (x.v[i] > y.v[i]) return 1;
    }
    return 0;
  }
  static int ComparePoint(const GePoint3& x, const GePoint3& y) {
    return CompareFloats({x.x, x.y, x.z, 0.0f}, {y.x, y.y, y.z, 0.0f});
  }

  const NiGeometryData& m_data;
  uint32_t m_mask;
};

// Returns the middle one of three vertices using at most three comparisons. For values 1, 3, 2: a
// < b holds, b < c fails, a < c holds, so c, the 2, is returned.
uint16_t MedianOfThree(const VertexOrder& order, uint16_t a, uint16_t b, uint16_t c) {
  if (order.Compare(a, b) < 0) {
    if (order.Compare(b, c) < 0) return b;
    return order.Compare(a, c) < 0 ? c : a;
  }
  if (order.Compare(a, c) < 0) return a;
  return order.Compare(b, c) < 0 ? c : b;
}

// Quicksort of idx[low..high] (inclusive). The smaller part is sorted by recursion and the
// larger by the loop, so the depth stays logarithmic; the order is the same either way.
void SortIndices(const VertexOrder& order, uint16_t* idx, int32_t low, int32_t high) {
  while (low < high) {
    // The pivot is a vertex index held by value, so swaps below cannot change it. The median
    // matters for termination: if the pivot were the only largest element and stood at high, j
    // would end at high and the range would never shrink. With the median, an element not less
    // than the pivot always stands before high.
    const uint16_t pivot = MedianOfThree(order, idx[low], idx[(low + high) / 2], idx[high]);
    int32_t i = low - 1;
    int32_t j = high + 1;
    for (;;) {
      // Both scans stop at elements equal to the pivot, which keeps them inside the range and
      // splits runs of duplicates evenly.
      do {
        --j;
      } while (order.Compare(idx[j], pivot) > 0);
      do {
        ++i;
      } while (order.Compare(idx[i], pivot) < 0);
      if (i >= j) break;
      const uint16_t t = idx[i];
      idx[i] = idx[j];
      idx[j] = t;
    }
    // Here low..j holds nothing greater than the pivot and j+1..high nothing less, with j below
    // high, so both parts are shorter than the range. Equal vertices end up next to each other,
    // but not necessarily in index order.
    if (j - low < high - j) {
      SortIndices(order, idx, low, j);
      low = j + 1;
    } else {
      SortIndices(order, idx, j + 1, high);
      high = j;
    }
  }
}

}  // namespace

// ---- vector helpers -------------------------------------------------------------------------

namespace {

// Scales v by the inverse of its length: (3, 0, 4) gives s = 25, factor 0.2 and (0.6, 0, 0.8).
// Without a table the ordinary square root is used.
inline void FastUnitize(const uint32_t* table, GePoint3& v) {
  const float s = v.x * v.x + v.y * v.y + v.z * v.z;
  float factor = 0.0f;
  // A sum of squares is never -0.0, so the bit test means s != 0 and avoids dividing by zero.
  // Components so small that their squares underflow to 0 also keep factor 0, and the vector
  // becomes zero.
  if (std::bit_cast<uint32_t>(s) != 0) factor = 1.0f / (table ? NiFastSqrt(table, s) : SqrtF(s));
  v.x *= factor;
  v.y *= factor;
  v.z *= factor;
}

}  // namespace

void NiFastUnitizeVectors(GePoint3* vectors, uint32_t count, uint32_t stride) {
  if (!vectors) return;
  const uint32_t* table = NiGetFastSqrtTable();
  auto* bytes = reinterpret_cast<unsigned char*>(vectors);
  // The stride is in bytes, so vectors can sit inside larger records; tightly packed ones need
  // sizeof(GePoint3). Widening i first keeps the offset from wrapping at 32 bits where size_t is
  // larger.
  for (uint32_t i = 0; i < count; ++i) FastUnitize(table, *reinterpret_cast<GePoint3*>(bytes + size_t(i) * stride));
}

void GePoint3::UnitizeFast() { FastUnitize(NiGetFastSqrtTable(), *this); }

// Accumulates, so the destination must hold valid values beforehand. With weight 0.25, source (4,
// 0, 8) turns (1, 1, 1) into (2, 1, 3).
void NiAddScaledVectors(GePoint3* destination, float weight, const GePoint3* source, uint32_t count) {
  if (!destination || !source) return;
  for (uint32_t i = 0; i < count; ++i) {
    destination[i].x += weight * source[i].x;
    destination[i].y += weight * source[i].y;
    destination[i].z += weight * source[i].z;
  }
}

// ---- construction -------------------------------------------------------------------------------

uint16_t NiGeometryData::TakeNextID() { return g_nextGeometryDataID.fetch_add(1); }

NiGeometryData::NiGeometryData() : m_usID(TakeNextID()) {}

// Takes over the arrays without copying; the destructor frees them. Both flag arguments are masked
// before being joined: 2 sets with method 0x1000 give 0x1002, while 64 sets would be stored as 0.
NiGeometryData::NiGeometryData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                               NiTexCoord* texture, uint16_t textureSets, uint16_t nbtMethod)
    : m_usVertices(vertices),
      m_usID(TakeNextID()),
      m_pkVertex(vertex),
      m_pkNormal(normal),
      m_pkColor(color),
      m_pkTexture(texture),
      m_usActiveVertices(vertices),
      m_usDataFlags(uint16_t((nbtMethod & NBT_METHOD_MASK) | (textureSets & TEXTURE_SET_MASK))) {
  if (vertices > 0 && vertex) m_kBound.ComputeFromData(vertices, vertex);
}

NiGeometryData::~NiGeometryData() {
  // The renderer is told first, while this object and its arrays still exist. The renderer data is
  // not deleted here because it belongs to the renderer.
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) renderer->PurgeGeometryData(this);
  m_spAdditionalGeomData = nullptr;
  NiMemFree(m_pkVertex);
  NiMemFree(m_pkNormal);
  NiMemFree(m_pkColor);
  NiMemFree(m_pkTexture);
}

// Ignored at this level: the active count stays as the constructor, SetVertexCount or loading set
// it.
void NiGeometryData::SetActiveVertexCount(uint16_t) {}

// Changes the counts only. The arrays are not resized, so they must already have, or be about to
// get, matching lengths.
void NiGeometryData::SetVertexCount(uint16_t count) {
  m_usVertices = count;
  m_usActiveVertices = count;
}

bool NiGeometryData::ContainsVertexData(uint32_t code) const {
  // Device data can answer for an attribute whose CPU array is gone, so it is asked first; a no
  // from it still leaves the CPU arrays to be checked.
  if (m_pkRendererData && m_pkRendererData->ContainsVertexData(code)) return true;
  const uint32_t sets = GetTextureSets();
  switch (code) {
    case 0: return m_pkVertex != nullptr;
    case 3: return m_pkNormal != nullptr;
    case 4: return m_pkColor != nullptr;
    case 13:
    case 14: return m_pkNormal != nullptr && GetNormalBinormalTangentMethod() != 0;
    default: break;
  }
  // Codes 5 to 12 ask for 1 to 8 texture sets: code 7 needs 3, so it fails with 2 sets.
  if (code >= 5 && code <= 12) return m_pkTexture != nullptr && sets >= (code == 5 ? 1u : code - 4);
  return false;
}

void NiGeometryData::Replace(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                             NiTexCoord* texture, uint16_t textureSets, uint16_t nbtMethod) {
  // Passing the current pointer keeps that array. Only the same slot is compared, so an old array
  // must not be handed back in a different slot: it would already be freed.
  if (m_pkVertex != vertex) NiMemFree(m_pkVertex);
  if (m_pkNormal != normal) NiMemFree(m_pkNormal);
  if (m_pkColor != color) NiMemFree(m_pkColor);
  if (m_pkTexture != texture) NiMemFree(m_pkTexture);
  // This virtual call runs while the members still hold the old, possibly freed pointers, so an
  // override must not read the arrays.
  SetVertexCount(vertices);
  m_pkVertex = vertex;
  m_pkNormal = normal;
  m_pkColor = color;
  m_pkTexture = texture;
  // Without positions the previous bound stays in place.
  if (vertices > 0 && vertex) m_kBound.ComputeFromData(vertices, vertex);
  // Bits 6 to 11 survive, the rest is replaced: old flags 0x1042 with 1 set and method 0x2000
  // become 0x2041. The dirty flags are left alone, so marking the change is up to the caller.
  m_usDataFlags = uint16_t((m_usDataFlags & CARRIED_MASK) | (textureSets & TEXTURE_SET_MASK) |
                           (nbtMethod & NBT_METHOD_MASK));
}

// An existing array is never resized; it must already have GetNormalCount() entries. A new one is
// cleared whatever the argument says, since its memory starts out undefined.
void NiGeometryData::CreateNormals(bool zero) {
  const uint32_t count = GetNormalCount();
  if (!m_pkNormal) {
    m_pkNormal = NiAlloc<GePoint3>(count ? count : 1);
    if (!m_pkNormal) return;
    zero = true;
  }
  if (zero && count) std::memset(static_cast<void*>(m_pkNormal), 0, sizeof(GePoint3) * count);
}

NiTexCoord* NiGeometryData::GetTextureSet(uint32_t set) const {
  if (!m_pkTexture || set >= GetTextureSets()) return nullptr;
  return m_pkTexture + size_t(set) * m_usVertices;
}

// The second array is the inverse of the first. Positions with x = 5, 1, 3 give order 1, 2, 0 and
// position 2, 0, 1. The caller owns both arrays, and must check both: if one allocation fails, the
// other may still be set but unfilled.
void NiGeometryData::SortVertices(uint16_t*& order, uint16_t*& position, uint32_t attributeMask) const {
  const uint32_t n = m_usVertices;
  order = NiAlloc<uint16_t>(n ? n : 1);
  position = NiAlloc<uint16_t>(n ? n : 1);
  if (!order || !position) return;
  for (uint32_t i = 0; i < n; ++i) order[i] = uint16_t(i);
  if (n > 1) SortIndices(VertexOrder(*this, attributeMask), order, 0, int32_t(n) - 1);
  for (uint32_t k = 0; k < n; ++k) position[order[k]] = uint16_t(k);
}

// Counts the arrays only, not the object or its additional data. 100 vertices with positions,
// three normal entries each and 2 texture sets give 1200 + 3600 + 1600 = 6400 bytes.
uint32_t NiGeometryData::GetBlockAllocationSize() const {
  uint64_t size = 0;
  if (m_pkVertex) size += 12ull * m_usVertices;
  if (m_pkNormal) size += 12ull * GetNormalCount();
  if (m_pkColor) size += 16ull * m_usVertices;
  if (m_pkTexture) size += 8ull * GetTextureSets() * m_usVertices;
  return uint32_t(size);
}

// ---- streaming ------------------------------------------------------------------------------

template <class T, uint32_t Floats>
T* NiGeometryData::LoadArray(NiNifStream& stream, uint64_t count) {
  static_assert(sizeof(T) == Floats * sizeof(float), "arrays are read as packed floats");
  // Checked before allocating, so a wrong count in the file cannot cause a huge allocation.
  if (!stream.CheckAvailable(count, Floats * sizeof(float))) return nullptr;
  // A count of zero still yields a non-null array, so "present but empty" stays distinct from
  // absent.
  T* values = NiAlloc<T>(count ? size_t(count) : 1);
  if (!values) {
    stream.SetCorrupt();
    return nullptr;
  }
  if (count && !stream.ReadValues(reinterpret_cast<float*>(values), uint32_t(count * Floats))) {
    NiMemFree(values);
    return nullptr;
  }
  return values;
}

template <class T, uint32_t Floats>
void NiGeometryData::SaveArray(NiNifStream& stream, const T* values, uint64_t count) {
  if (values && count) stream.WriteValues(reinterpret_cast<const float*>(values), uint32_t(count * Floats));
}

// Meant for a freshly created object: array pointers are overwritten without freeing what they
// held.
void NiGeometryData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 1, 0, 114)) {
    // Arrays are always allocated on their own: the stream frees its groups when it is
    // released, which would leave carved arrays dangling.
    uint32_t group = 0;
    stream.ReadValue(group);
  }
  stream.ReadValue(m_usVertices);
  m_usActiveVertices = m_usVertices;
  stream.ReadValue(m_ucKeepFlags);
  stream.ReadValue(m_ucCompressFlags);
  bool has = false;
  stream.ReadBool(has);
  if (has) m_pkVertex = LoadArray<GePoint3, 3>(stream, m_usVertices);
  // Must be read before the normals and texture coordinates, whose lengths depend on it.
  stream.ReadValue(m_usDataFlags);
  stream.ReadBool(has);
  if (has) m_pkNormal = LoadArray<GePoint3, 3>(stream, GetNormalCount());
  m_kBound.LoadBinary(stream);
  stream.ReadBool(has);
  if (has) m_pkColor = LoadArray<NiColorA, 4>(stream, m_usVertices);
  const uint64_t texels = uint64_t(GetTextureSets()) * m_usVertices;
  // Texture coordinates have no presence flag in the file; a set count above zero stands for it.
  if (GetTextureSets()) m_pkTexture = LoadArray<NiTexCoord, 2>(stream, texels);
  stream.ReadValue(m_usDirtyFlags);
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 3, 0, 7)) stream.ReadLinkID();
}

void NiGeometryData::LinkObject(NiNifStream& stream) {
  NiObject::LinkObject(stream);
  // The version test must match the one in LoadBinary, so that a link is resolved only if one was
  // read. A null link is accepted; an object of another type marks the stream corrupt.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 3, 0, 7)) {
    NiObject* extra = stream.ResolveNextLink();
    m_spAdditionalGeomData = NiDynamicCast<NiAdditionalGeometryData>(extra);
    if (extra && !m_spAdditionalGeomData) stream.SetCorrupt();
  }
}

// If the base returns false, the additional data is not visited. Its own result is not passed on.
bool NiGeometryData::RegisterStreamables(NiNifStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spAdditionalGeomData) m_spAdditionalGeomData->RegisterStreamables(stream);
  return true;
}

void NiGeometryData::SaveBinary(NiNifStream& stream) {
  NiObject::SaveBinary(stream);
  stream.WriteValue(stream.GetAllocationGroupIndex(m_pkAllocGroup));
  stream.WriteValue(m_usVertices);
  stream.WriteValue(m_ucKeepFlags);
  stream.WriteValue(m_ucCompressFlags);
  stream.WriteBool(m_pkVertex != nullptr);
  SaveArray<GePoint3, 3>(stream, m_pkVertex, m_usVertices);
  // The reader expects coordinates whenever the set count is not zero, so the count is cleared
  // when there are none. This changes the object itself, not just the output.
  if (!m_pkTexture) m_usDataFlags = uint16_t(m_usDataFlags & ~TEXTURE_SET_MASK);
  stream.WriteValue(m_usDataFlags);
  stream.WriteBool(m_pkNormal != nullptr);
  SaveArray<GePoint3, 3>(stream, m_pkNormal, GetNormalCount());
  m_kBound.SaveBinary(stream);
  stream.WriteBool(m_pkColor != nullptr);
  SaveArray<NiColorA, 4>(stream, m_pkColor, m_usVertices);
  SaveArray<NiTexCoord, 2>(stream, m_pkTexture, uint64_t(GetTextureSets()) * m_usVertices);
  // Pending change flags are not stored: 0x8002 is written as 0x8000.
  stream.WriteValue(uint16_t(m_usDirtyFlags & CONSISTENCY_MASK));
  stream.SaveLinkID(m_spAdditionalGeomData);
}

// Counts, method and set count are compared before the arrays they size, so both sides have the
// same length in each loop. The ID, dirty flags, renderer data and bits 6 to 11 of the data flags
// do not take part. The cast relies on the base call having rejected objects of another class.
bool NiGeometryData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* o = static_cast<NiGeometryData*>(other);
  if (m_usVertices != o->m_usVertices || m_usActiveVertices != o->m_usActiveVertices) return false;
  if (!SameArrays(m_pkVertex, o->m_pkVertex, m_usVertices)) return false;
  if (m_ucKeepFlags != o->m_ucKeepFlags || m_ucCompressFlags != o->m_ucCompressFlags) return false;
  if (GetNormalBinormalTangentMethod() != o->GetNormalBinormalTangentMethod()) return false;
  if (!SameArrays(m_pkNormal, o->m_pkNormal, GetNormalCount())) return false;
  if (m_kBound != o->m_kBound) return false;
  if (!SameArrays(m_pkColor, o->m_pkColor, m_usVertices)) return false;
  if ((m_pkTexture == nullptr) != (o->m_pkTexture == nullptr)) return false;
  if (m_pkTexture) {
    if (GetTextureSets() != o->GetTextureSets()) return false;
    if (!SameArrays(m_pkTexture, o->m_pkTexture, uint64_t(GetTextureSets()) * m_usVertices)) return false;
  }
  NiAdditionalGeometryData* a = m_spAdditionalGeomData;
  NiAdditionalGeometryData* b = o->m_spAdditionalGeomData;
  if ((a == nullptr) != (b == nullptr)) return false;
  return !a || a->IsEqual(b);
}

void NiGeometryData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiGeometryData"));
  strings->Add(NiGetViewerUShortString("m_usVertices", m_usVertices));
  strings->Add(NiGetViewerUShortString("m_usActiveVertices", m_usActiveVertices));
  strings->Add(NiGetViewerPointerString("m_pkVertex", m_pkVertex));
  strings->Add(NiGetViewerPointerString("m_pkNormal", m_pkNormal));
  strings->Add(NiGetViewerIntString("NormalBinormalTangent", int32_t(GetNormalBinormalTangentMethod())));
  strings->Add(m_kBound.GetViewerString("m_kBound"));
  strings->Add(NiGetViewerPointerString("m_pkColor", m_pkColor));
  strings->Add(NiGetViewerUShortString("Num Texture Sets", GetTextureSets()));
  strings->Add(NiGetViewerPointerString("m_pkTexture", m_pkTexture));
  strings->Add(NiGetViewerUShortString("m_usDirtyFlags", m_usDirtyFlags));
  strings->Add(NiGetViewerByteString("m_ucKeepFlags", m_ucKeepFlags));
  strings->Add(NiGetViewerByteString("m_ucCompressFlags", m_ucCompressFlags));
  if (m_spAdditionalGeomData) {
    m_spAdditionalGeomData->GetViewerStrings(strings);
  } else {
    strings->Add(NiGetViewerUIntString("m_spAdditionalGeomData", 0));
  }
}

// ---- triangle-based data ------------------------------------------------------------------

NiTriBasedGeomData::NiTriBasedGeomData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                                       NiTexCoord* texture, uint16_t textureSets, uint16_t nbtMethod,
                                       uint16_t triangles)
    : NiGeometryData(vertices, vertex, normal, color, texture, textureSets, nbtMethod),
      m_usTriangles(triangles),
      m_usActiveTriangles(triangles) {}

void NiTriBasedGeomData::SetActiveTriangleCount(uint16_t) {}

// Leaves the outputs untouched, so callers should initialise them, as NiTriStrips::GetTriangle
// does.
void NiTriBasedGeomData::GetTriangleIndices(uint16_t, uint16_t&, uint16_t&, uint16_t&) const {}

void NiTriBasedGeomData::GetStripData(uint16_t&, const uint16_t*&, const uint16_t*&, uint32_t&) const {}

void NiTriBasedGeomData::SetTriangleCount(uint16_t count) {
  m_usTriangles = count;
  m_usActiveTriangles = count;
}

// The triangle count follows the whole vertex block. The active count is not in the file and
// starts equal to the total.
void NiTriBasedGeomData::LoadBinary(NiNifStream& stream) {
  NiGeometryData::LoadBinary(stream);
  stream.ReadValue(m_usTriangles);
  m_usActiveTriangles = m_usTriangles;
}

void NiTriBasedGeomData::SaveBinary(NiNifStream& stream) {
  NiGeometryData::SaveBinary(stream);
  stream.WriteValue(m_usTriangles);
}

bool NiTriBasedGeomData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  auto* o = static_cast<NiTriBasedGeomData*>(other);
  return m_usTriangles == o->m_usTriangles && m_usActiveTriangles == o->m_usActiveTriangles;
}

void NiTriBasedGeomData::GetViewerStrings(NiViewerTextArray* strings) {
  NiGeometryData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTriBasedGeomData"));
  strings->Add(NiGetViewerUShortString("m_usTriangles", m_usTriangles));
  strings->Add(NiGetViewerUShortString("m_usActiveTriangles", m_usActiveTriangles));
}
