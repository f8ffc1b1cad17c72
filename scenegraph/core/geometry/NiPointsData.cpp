/*
 * Keeps, edits, streams and compares the per-vertex extras of line and particle geometry on top of
 * the base geometry data. Every array is sized by the vertex count, so loading runs the base part
 * first and then reads or fills the arrays from that count. The objects own their arrays and
 * release them with NiMemFree, so arrays handed in must come from NiAlloc. Live particles sit in
 * the slots below the active count; removal and comparison rely on that packing.
 */
#include "scenegraph/core/geometry/NiPointsData.h"

#include <algorithm>
#include <cstring>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiLinesData, NiGeometryData);
NiImplementRTTI(NiParticlesData, NiGeometryData);
NiImplementCreate(NiLinesData)
NiImplementCreate(NiParticlesData)

namespace {

// A count of 0 still allocates one element, so a null result means the allocation failed and not
// that the geometry is empty.
float* OnesArray(uint32_t count) {
  float* values = NiAlloc<float>(count ? count : 1);
  if (values) std::fill(values, values + (count ? count : 1), 1.0f);
  return values;
}

template <class T>
void TakeArray(T*& member, T* given) {
  // Handing back the array already held must not free it, or the member would be left pointing at
  // released memory.
  if (member != given) NiMemFree(member);
  member = given;
}

}  // namespace

// ---- lines ----------------------------------------------------------------------------------

NiLinesData::NiLinesData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color, NiTexCoord* texture,
                         uint16_t textureSets, uint16_t nbtMethod, uint8_t* flags)
    : NiGeometryData(vertices, vertex, normal, color, texture, textureSets, nbtMethod), m_pkFlags(flags) {}

NiLinesData::~NiLinesData() { NiMemFree(m_pkFlags); }

// Flags 1, 0, 1, 1 on four vertices give the pairs 0-1, 2-3 and 3-0. Missing flags or no vertices
// give an empty list, since the output is cleared before the test.
void NiLinesData::GetSegments(std::vector<uint16_t>& indices) const {
  indices.clear();
  if (!m_pkFlags || !m_usVertices) return;
  // The zero test above must come first: with no vertices this unsigned subtraction would wrap
  // round.
  const uint32_t last = m_usVertices - 1u;
  for (uint32_t i = 0; i < last; ++i) {
    if (!m_pkFlags[i]) continue;
    indices.push_back(uint16_t(i));
    indices.push_back(uint16_t(i + 1));
  }
  if (m_pkFlags[last]) {
    indices.push_back(uint16_t(last));
    indices.push_back(0);
  }
}

void NiLinesData::LoadBinary(NiNifStream& stream) {
  NiGeometryData::LoadBinary(stream);
  if (!stream.CheckAvailable(m_usVertices, 1)) return;
  // At least one byte is requested, so null can be read as a failed allocation even with no
  // vertices.
  m_pkFlags = NiAlloc<uint8_t>(m_usVertices ? m_usVertices : 1);
  if (!m_pkFlags) {
    stream.SetCorrupt();
    return;
  }
  stream.ReadValues(m_pkFlags, m_usVertices);
}

void NiLinesData::SaveBinary(NiNifStream& stream) {
  NiGeometryData::SaveBinary(stream);
  if (m_pkFlags) {
    stream.WriteValues(m_pkFlags, m_usVertices);
  } else {
    // The block has no presence byte for the flags and the loader expects one byte per vertex, so
    // missing flags are written as zeros, which means no segments.
    for (uint16_t i = 0; i < m_usVertices; ++i) stream.WriteValue(uint8_t(0));
  }
}

bool NiLinesData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  return SameArrays(m_pkFlags, static_cast<NiLinesData*>(other)->m_pkFlags, m_usVertices);
}

void NiLinesData::GetViewerStrings(NiViewerTextArray* strings) {
  NiGeometryData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiLinesData"));
  strings->Add(NiGetViewerPointerString("m_pkFlags", m_pkFlags));
}

// ---- particles ------------------------------------------------------------------------------

NiParticlesData::NiParticlesData() { SetConsistency(VOLATILE); }

NiParticlesData::NiParticlesData(uint16_t vertices, GePoint3* vertex, GePoint3* normal, NiColorA* color,
                                 NiQuat* rotations, float* rotationAngles, GePoint3* rotationAxes)
    : NiGeometryData(vertices, vertex, normal, color, nullptr, 0, 0),
      m_pfRadii(OnesArray(vertices)),
      m_pfSizes(OnesArray(vertices)),
      m_pkRotations(rotations),
      m_pfRotationAngles(rotationAngles),
      m_pkRotationAxes(rotationAxes) {
  SetConsistency(VOLATILE);
}

NiParticlesData::~NiParticlesData() {
  NiMemFree(m_pfRadii);
  NiMemFree(m_pfSizes);
  NiMemFree(m_pkRotations);
  NiMemFree(m_pfRotationAngles);
  NiMemFree(m_pkRotationAxes);
}

// The clamp keeps the live range inside the arrays, which RemoveParticle indexes without a further
// check.
void NiParticlesData::SetActiveVertexCount(uint16_t count) { m_usActiveVertices = std::min(count, m_usVertices); }

// Removal takes constant time but does not keep the order. With 5 live particles, removing index 1
// copies slot 4 into slot 1 and leaves 4 live, so a caller looping upwards must look at index 1
// again.
void NiParticlesData::RemoveParticle(uint16_t index) {
  if (index >= m_usActiveVertices) return;
  const uint16_t last = uint16_t(m_usActiveVertices - 1);
  if (index != last) {
    // Each array is optional, so each is tested alone; a new per-particle array needs its own line
    // here, or its values would drift from their particles.
    if (m_pkVertex) m_pkVertex[index] = m_pkVertex[last];
    if (m_pkColor) m_pkColor[index] = m_pkColor[last];
    if (m_pkNormal) m_pkNormal[index] = m_pkNormal[last];
    if (m_pfRadii) m_pfRadii[index] = m_pfRadii[last];
    if (m_pfSizes) m_pfSizes[index] = m_pfSizes[last];
    if (m_pkRotations) m_pkRotations[index] = m_pkRotations[last];
    if (m_pfRotationAngles) m_pfRotationAngles[index] = m_pfRotationAngles[last];
    if (m_pkRotationAxes) m_pkRotationAxes[index] = m_pkRotationAxes[last];
  }
  m_usActiveVertices = last;
}

void NiParticlesData::SetRadii(float* radii) { TakeArray(m_pfRadii, radii); }
void NiParticlesData::SetSizes(float* sizes) { TakeArray(m_pfSizes, sizes); }
void NiParticlesData::SetRotations(NiQuat* rotations) { TakeArray(m_pkRotations, rotations); }
void NiParticlesData::SetRotationAngles(float* angles) { TakeArray(m_pfRotationAngles, angles); }
void NiParticlesData::SetRotationAxes(GePoint3* axes) { TakeArray(m_pkRotationAxes, axes); }

// The reads follow the block order exactly: the active count stands between the radii and the
// sizes, and each array has its own presence flag.
void NiParticlesData::LoadBinary(NiNifStream& stream) {
  NiGeometryData::LoadBinary(stream);
  const uint32_t n = m_usVertices;
  bool has = false;
  stream.ReadBool(has);
  if (has) {
    m_pfRadii = LoadArray<float, 1>(stream, n);
  } else {
    // Absent radii become 1.0 for each vertex, the same start value the filling constructor gives;
    // sizes are treated alike below.
    m_pfRadii = OnesArray(n);
  }
  stream.ReadValue(m_usActiveVertices);
  // The count comes from the file, so it is limited before anything uses it as an array bound.
  m_usActiveVertices = std::min(m_usActiveVertices, m_usVertices);
  stream.ReadBool(has);
  if (has) {
    m_pfSizes = LoadArray<float, 1>(stream, n);
  } else {
    m_pfSizes = OnesArray(n);
  }
  stream.ReadBool(has);
  if (has) m_pkRotations = LoadArray<NiQuat, 4>(stream, n);
  // From this version on angles and axes are stored in their own right, and any quaternions read
  // stay as they are.
  if (stream.GetFileVersion() >= NiNifStream::GetVersion(10, 3, 0, 5)) {
    stream.ReadBool(has);
    if (has) m_pfRotationAngles = LoadArray<float, 1>(stream, n);
    stream.ReadBool(has);
    if (has) m_pkRotationAxes = LoadArray<GePoint3, 3>(stream, n);
    return;
  }
  if (!m_pkRotations) return;
  // Older files give rotations only: each becomes an angle about an axis.
  m_pfRotationAngles = NiAlloc<float>(n ? n : 1);
  m_pkRotationAxes = NiAlloc<GePoint3>(n ? n : 1);
  if (!m_pfRotationAngles || !m_pkRotationAxes) {
    stream.SetCorrupt();
    return;
  }
  // For a unit quaternion the vector part is the axis times the sine of half the angle, and w is
  // the cosine of half the angle. With z = w = 0.7071 the angle is 2 x acos(0.7071), about 1.5708,
  // and the axis is (0, 0, 1).
  for (uint32_t i = 0; i < n; ++i) {
    const NiQuat& q = m_pkRotations[i];
    GePoint3 axis{q.m_fX, q.m_fY, q.m_fZ};
    const float length = NiLength(axis);
    // A vector part this short means almost no rotation and has no usable direction; the branch
    // also avoids dividing by a length near zero.
    if (length < 0.001f) {
      m_pfRotationAngles[i] = 0.0f;
      m_pkRotationAxes[i] = GePoint3{0.0f, 0.0f, 0.0f};
    } else {
      m_pfRotationAngles[i] = 2.0f * NiACos(q.m_fW);
      m_pkRotationAxes[i] = axis * (1.0f / length);
    }
  }
  // The quaternions are dropped once converted, so a later save writes them as absent and writes
  // the angles and axes instead.
  NiMemFree(m_pkRotations);
  m_pkRotations = nullptr;
}

void NiParticlesData::SaveBinary(NiNifStream& stream) {
  NiGeometryData::SaveBinary(stream);
  const uint32_t n = m_usVertices;
  stream.WriteBool(m_pfRadii != nullptr);
  SaveArray<float, 1>(stream, m_pfRadii, n);
  stream.WriteValue(m_usActiveVertices);
  stream.WriteBool(m_pfSizes != nullptr);
  SaveArray<float, 1>(stream, m_pfSizes, n);
  stream.WriteBool(m_pkRotations != nullptr);
  SaveArray<NiQuat, 4>(stream, m_pkRotations, n);
  stream.WriteBool(m_pfRotationAngles != nullptr);
  SaveArray<float, 1>(stream, m_pfRotationAngles, n);
  stream.WriteBool(m_pkRotationAxes != nullptr);
  SaveArray<GePoint3, 3>(stream, m_pkRotationAxes, n);
}

bool NiParticlesData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  auto* o = static_cast<NiParticlesData*>(other);
  // Slots past the live particles hold leftovers, so sizes and rotation data are compared over
  // this object's active count; radii are compared over all vertices.
  const uint32_t live = m_usActiveVertices;
  return SameArrays(m_pfRadii, o->m_pfRadii, m_usVertices) && SameArrays(m_pfSizes, o->m_pfSizes, live) &&
         SameArrays(m_pkRotations, o->m_pkRotations, live) &&
         SameArrays(m_pfRotationAngles, o->m_pfRotationAngles, live) &&
         SameArrays(m_pkRotationAxes, o->m_pkRotationAxes, live);
}

void NiParticlesData::GetViewerStrings(NiViewerTextArray* strings) {
  NiGeometryData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiParticlesData"));
  strings->Add(NiGetViewerPointerString("m_pfRadii", m_pfRadii));
  strings->Add(NiGetViewerPointerString("m_pfSizes", m_pfSizes));
  strings->Add(NiGetViewerPointerString("m_pkRotations", m_pkRotations));
  strings->Add(NiGetViewerPointerString("m_pfRotationAngles", m_pfRotationAngles));
  strings->Add(NiGetViewerPointerString("m_pkRotationAxes", m_pkRotationAxes));
}
