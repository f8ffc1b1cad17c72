/*
 * Holds triangle strips as one run of indices plus a length for each strip, and turns them into
 * triangles for normals and lookups. Where a strip starts is not stored: it is found by adding up
 * the lengths before it. The size of the whole run is derived from the strip and triangle counts,
 * so both must agree with the arrays. Loading enforces that agreement, while the methods that walk
 * the strips also check bounds themselves, because Replace takes arrays as given.
 */
#include "scenegraph/core/geometry/NiTriStripsData.h"

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiTriStripsData, NiTriBasedGeomData);
NiImplementCreate(NiTriStripsData)

NiTriStripsData::~NiTriStripsData() {
  NiMemFree(m_pusStripLengths);
  NiMemFree(m_pusStripLists);
}

// Each pointer is compared on its own, so a caller can change one array and keep the other. As the
// triangle count stays, it must already fit the new strips, or the derived list length will not
// match them.
void NiTriStripsData::Replace(uint16_t strips, uint16_t* stripLengths, uint16_t* stripLists) {
  if (m_pusStripLengths != stripLengths) NiMemFree(m_pusStripLengths);
  if (m_pusStripLists != stripLists) NiMemFree(m_pusStripLists);
  m_usStrips = strips;
  m_pusStripLengths = stripLengths;
  m_pusStripLists = stripLists;
}

void NiTriStripsData::CalculateNormals() {
  CreateNormals(true);
  GePoint3* normals = m_pkNormal;
  if (!normals) return;
  const uint32_t n = m_usVertices;
  if (m_pkVertex && m_pusStripLengths && m_pusStripLists) {
    const uint32_t listLength = GetStripListLength();
    uint32_t offset = 0;
    for (uint16_t strip = 0; strip < m_usStrips; ++strip) {
      const uint32_t length = m_pusStripLengths[strip];
      // Lists built by code are not checked on the way in: stop at the end of the list.
      if (offset + length > listLength) break;
      const uint16_t* s = m_pusStripLists + offset;
      offset += length;
      for (uint32_t j = 2; j < length; ++j) {
        const uint16_t c0 = s[j - 2];
        // Every second triangle of a strip runs the other way round, so two corners are swapped to
        // keep all faces on one side. Strip 5, 6, 7, 8 gives (5, 6, 7) and then (6, 8, 7).
        const uint16_t c1 = (j & 1) ? s[j] : s[j - 1];
        const uint16_t c2 = (j & 1) ? s[j - 1] : s[j];
        // Triangles with a repeated corner have no area and so no direction to add. They still
        // advance j, which keeps the swapping in step for the rest of the strip.
        if (c0 == c1 || c1 == c2 || c0 == c2) continue;
        if (c0 >= n || c1 >= n || c2 >= n) continue;
        const GePoint3& p0 = m_pkVertex[c0];
        const GePoint3& p1 = m_pkVertex[c1];
        const GePoint3& p2 = m_pkVertex[c2];
        GePoint3 face = NiCross(p1 - p0, p2 - p1);
        face.UnitizeFast();
        normals[c0] = normals[c0] + face;
        normals[c1] = normals[c1] + face;
        normals[c2] = normals[c2] + face;
      }
    }
  }
  // All vertices are unitized, including those that no triangle touched.
  NiFastUnitizeVectors(normals, n, sizeof(GePoint3));
  MarkAsChanged(NORMAL_MASK);
}

// Walks the strips, taking off each one's triangles until the number falls inside one. With
// lengths 5 and 4, triangle 4 skips the first strip's 3, so t = 1 and offset = 5, and the corners
// are entries 7, 6 and 8. Triangles with repeated corners are counted too; a number past the last
// strip gives 0, 0, 0.
void NiTriStripsData::GetTriangleIndices(uint16_t triangle, uint16_t& i0, uint16_t& i1, uint16_t& i2) const {
  i0 = i1 = i2 = 0;
  if (!m_pusStripLengths || !m_pusStripLists) return;
  const uint32_t listLength = GetStripListLength();
  uint32_t t = triangle;
  uint32_t offset = 0;
  for (uint16_t strip = 0; strip < m_usStrips; ++strip) {
    const uint32_t length = m_pusStripLengths[strip];
    // Lengths below 2 count as no triangles; the unsigned subtraction would otherwise wrap to a
    // huge number.
    const uint32_t count = length >= 2 ? length - 2 : 0;
    if (t >= count) {
      t -= count;
      offset += length;
      continue;
    }
    if (offset + t + 2 >= listLength) return;
    const uint16_t* s = m_pusStripLists + offset;
    i2 = s[t + 2];
    i0 = (t & 1) ? s[t + 1] : s[t];
    i1 = (t & 1) ? s[t] : s[t + 1];
    return;
  }
}

void NiTriStripsData::GetStripData(uint16_t& primitives, const uint16_t*& stripLengths, const uint16_t*& indices,
                                   uint32_t& indexCount) const {
  primitives = m_usStrips;
  stripLengths = m_pusStripLengths;
  indices = m_pusStripLists;
  indexCount = GetStripListLength();
}

// Adds two bytes for each strip length and each list entry, worked out from the counts whether or
// not the arrays are there.
uint32_t NiTriStripsData::GetBlockAllocationSize() const {
  return NiTriBasedGeomData::GetBlockAllocationSize() + 2u * (m_usStrips + GetStripListLength());
}

void NiTriStripsData::LoadBinary(NiNifStream& stream) {
  // The base part must come first, since its triangle count goes into the list length and its
  // vertex count limits the indices.
  NiTriBasedGeomData::LoadBinary(stream);
  stream.ReadValue(m_usStrips);
  if (!m_usStrips) return;
  if (!stream.CheckAvailable(m_usStrips, 2)) return;
  m_pusStripLengths = NiAlloc<uint16_t>(m_usStrips);
  if (!m_pusStripLengths) {
    stream.SetCorrupt();
    return;
  }
  if (!stream.ReadValues(m_pusStripLengths, m_usStrips)) return;
  // The lengths must be whole strips that fill the list exactly.
  uint32_t sum = 0;
  for (uint16_t strip = 0; strip < m_usStrips; ++strip) {
    if (m_pusStripLengths[strip] < 2) {
      stream.SetCorrupt();
      return;
    }
    sum += m_pusStripLengths[strip];
  }
  const uint32_t listLength = GetStripListLength();
  // For example, strips of 5 and 4 hold 3 + 2 = 5 triangles, and 2 x 2 + 5 = 9 equals 5 + 4.
  if (sum != listLength) {
    stream.SetCorrupt();
    return;
  }
  bool hasLists = false;
  stream.ReadBool(hasLists);
  // Lengths without lists are accepted: the list pointer stays null, and the methods that walk
  // strips test for that.
  if (!hasLists) return;
  if (!stream.CheckAvailable(listLength, 2)) return;
  m_pusStripLists = NiAlloc<uint16_t>(listLength);
  if (!m_pusStripLists) {
    stream.SetCorrupt();
    return;
  }
  if (!stream.ReadValues(m_pusStripLists, listLength)) return;
  for (uint32_t i = 0; i < listLength; ++i) {
    if (m_pusStripLists[i] >= m_usVertices) {
      stream.SetCorrupt();
      return;
    }
  }
}

void NiTriStripsData::SaveBinary(NiNifStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  // A strip count without lengths has nothing to describe.
  const uint16_t strips = m_pusStripLengths ? m_usStrips : 0;
  stream.WriteValue(strips);
  // A count of 0 ends the block, with no has-lists byte after it, just as LoadBinary stops there.
  if (!strips) return;
  stream.WriteValues(m_pusStripLengths, strips);
  stream.WriteBool(m_pusStripLists != nullptr);
  if (m_pusStripLists) stream.WriteValues(m_pusStripLists, GetStripListLength());
}

bool NiTriStripsData::IsEqual(NiObject* other) {
  if (!NiTriBasedGeomData::IsEqual(other)) return false;
  auto* o = static_cast<NiTriStripsData*>(other);
  // The strip counts are compared before the lengths, so both length arrays are known to hold the
  // number of entries compared.
  return m_usStrips == o->m_usStrips && SameArrays(m_pusStripLengths, o->m_pusStripLengths, m_usStrips) &&
         SameArrays(m_pusStripLists, o->m_pusStripLists, GetStripListLength());
}

void NiTriStripsData::GetViewerStrings(NiViewerTextArray* strings) {
  NiTriBasedGeomData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiTriStripsData"));
  strings->Add(NiGetViewerUShortString("m_usStrips", m_usStrips));
  strings->Add(NiGetViewerPointerString("m_pusStripLengths", m_pusStripLengths));
  strings->Add(NiGetViewerPointerString("m_pusStripLists", m_pusStripLists));
}
