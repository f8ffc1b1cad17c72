#include "scenegraph/collision/NiBoundingVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scenegraph/core/stream/NiNifStream.h"

namespace {

// The largest value of normal · x over a sphere or box moving by velocity over [0, time]; false
// for a kind without a test.
bool Reach(const NiBoundingVolume& v, const GePoint3& n, float& out) {
  if (v.Type() == NiBoundingVolume::SPHERE_BV) {
    const auto& s = static_cast<const NiSphereBV&>(v);
    out = n.Dot(s.m_kCenter) + std::fabs(s.m_fRadius);
    return true;
  }
  if (v.Type() == NiBoundingVolume::BOX_BV) {
    const auto& b = static_cast<const NiBoxBV&>(v);
    out = n.Dot(b.m_kCenter);
    for (int i = 0; i < 3; ++i) out += std::fabs(b.m_afExtent[i]) * std::fabs(n.Dot(b.m_akAxis[i]));
    return true;
  }
  return false;
}

bool HalfSpaceAgainst(float time, const NiHalfSpaceBV& h, const GePoint3& hv, const NiBoundingVolume& other,
                      const GePoint3& ov) {
  const GePoint3& n = h.GetNormal();
  float reach = 0.0f;
  if (!Reach(other, n, reach)) return false;
  // Relative motion of the other volume seen from the half-space.
  const float drift = n.Dot(ov - hv) * time;
  const float best = drift > 0.0f ? reach + drift : reach;
  return best >= h.GetConstant();  // NaN: false
}

// Whether the sphere, moved by offset, meets the box: the box point nearest the centre lies
// within the radius.
bool SphereMeetsBox(const NiSphereBV& s, const GePoint3& offset, const NiBoxBV& b) {
  const GePoint3 d = s.m_kCenter + offset - b.m_kCenter;
  float outside = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float along = d.Dot(b.m_akAxis[i]);
    const float extent = std::fabs(b.m_afExtent[i]);
    const float excess = std::fabs(along) - extent;
    if (excess > 0.0f) outside += excess * excess;
  }
  return outside <= s.m_fRadius * s.m_fRadius;  // NaN: false
}

// Least form for moving volumes: the positions at the start and at the end of the interval.
bool SphereAgainstBox(float time, const NiSphereBV& s, const GePoint3& sv, const NiBoxBV& b, const GePoint3& bv) {
  if (SphereMeetsBox(s, GePoint3{0.0f, 0.0f, 0.0f}, b)) return true;
  const GePoint3 w = sv - bv;
  if (w.Dot(w) == 0.0f || !(time > 0.0f)) return false;
  return SphereMeetsBox(s, w * time, b);
}

}  // namespace


bool NiBoundingVolume::TestPair(float time, const NiBoundingVolume& a, const GePoint3& velocityA,
                                const NiBoundingVolume& b, const GePoint3& velocityB) {
  if (a.Type() == HALFSPACE_BV) return HalfSpaceAgainst(time, static_cast<const NiHalfSpaceBV&>(a), velocityA, b, velocityB);
  if (b.Type() == HALFSPACE_BV) return HalfSpaceAgainst(time, static_cast<const NiHalfSpaceBV&>(b), velocityB, a, velocityA);
  if (a.Type() == SPHERE_BV && b.Type() == SPHERE_BV) {
    const auto& s = static_cast<const NiSphereBV&>(a);
    const auto& t = static_cast<const NiSphereBV&>(b);
    // Closest approach of the centres over [0, time].
    const GePoint3 d = t.m_kCenter - s.m_kCenter;
    const GePoint3 w = velocityB - velocityA;
    const float ww = w.Dot(w);
    float u = ww > 0.0f ? -d.Dot(w) / ww : 0.0f;
    u = u < 0.0f ? 0.0f : (u > time ? time : u);
    const GePoint3 c = d + w * u;
    const float r = s.m_fRadius + t.m_fRadius;
    return c.Dot(c) <= r * r;
  }
  if (a.Type() == SPHERE_BV && b.Type() == BOX_BV)
    return SphereAgainstBox(time, static_cast<const NiSphereBV&>(a), velocityA, static_cast<const NiBoxBV&>(b), velocityB);
  if (a.Type() == BOX_BV && b.Type() == SPHERE_BV)
    return SphereAgainstBox(time, static_cast<const NiSphereBV&>(b), velocityB, static_cast<const NiBoxBV&>(a), velocityA);
  return false;
}

// ---- stream records

namespace {

void ReadPoint(NiNifStream& stream, GePoint3& p) {
  float v[3] = {};
  stream.ReadValues(v, 3);
  p = GePoint3{v[0], v[1], v[2]};
}

void WritePoint(NiNifStream& stream, const GePoint3& p) {
  const float v[3] = {p.x, p.y, p.z};
  stream.WriteValues(v, 3);
}

float ReadFloat(NiNifStream& stream) {
  float v = 0.0f;
  stream.ReadValue(v);
  return v;
}

// The smallest record of any kind: its kind code alone (an empty union has its count too).
constexpr uint64_t kSmallestRecord = 4;

}  // namespace

NiBoundingVolume* NiBoundingVolume::CreateFromStream(NiNifStream& stream) { return CreateFromStream(stream, 0); }

NiBoundingVolume* NiBoundingVolume::CreateFromStream(NiNifStream& stream, uint32_t depth) {
  int32_t kind = BASE_BV;
  if (!stream.ReadValue(kind)) return nullptr;
  NiBoundingVolume* volume = nullptr;
  switch (kind) {
    case SPHERE_BV: volume = new NiSphereBV; break;
    case BOX_BV: volume = new NiBoxBV; break;
    case CAPSULE_BV: volume = new NiCapsuleBV; break;
    case LOZENGE_BV: {
      // Three points and three floats: the first point is the centre, the third float the radius.
      GePoint3 points[3];
      for (GePoint3& p : points) ReadPoint(stream, p);
      float values[3] = {};
      stream.ReadValues(values, 3);
      return new NiSphereBV(values[2], points[0]);
    }
    case UNION_BV: {
      if (depth >= MAX_UNION_DEPTH) {
        stream.SetCorrupt("NIF file is corrupt: bounding volume unions nested too deep.");
        return nullptr;
      }
      auto* onion = new NiUnionBV;
      onion->LoadChildren(stream, depth + 1);
      return onion;
    }
    case HALFSPACE_BV: volume = new NiHalfSpaceBV; break;
    default: {
      char text[96];
      std::snprintf(text, sizeof text, "NIF file: unknown bounding volume kind %d.", int(kind));
      // Without block sizes the bytes after an unknown kind cannot be passed over.
      if (!stream.HasBlockSizes()) stream.SetCorrupt(text);
      else stream.NoteWarning(text);
      return nullptr;
    }
  }
  volume->LoadBinary(stream);
  return volume;
}

void NiBoundingVolume::LoadBinary(NiNifStream&) {}

void NiBoundingVolume::SaveBinary(NiNifStream& stream) const {
  const int32_t kind = Type();
  stream.WriteValue(kind);
}

void NiBoundingVolume::UpdateWorldData(const NiBoundingVolume&, const GeTransform&) {}

void NiBoundingVolume::Copy(const NiBoundingVolume&) {}

// ---- sphere

void NiSphereBV::LoadBinary(NiNifStream& stream) {
  ReadPoint(stream, m_kCenter);
  m_fRadius = ReadFloat(stream);
}

void NiSphereBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  WritePoint(stream, m_kCenter);
  stream.WriteValue(m_fRadius);
}

void NiSphereBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  const auto& s = static_cast<const NiSphereBV&>(model);
  m_kCenter = world.Apply(s.m_kCenter);
  m_fRadius = world.scale * s.m_fRadius;
}

void NiSphereBV::Copy(const NiBoundingVolume& other) {
  const auto& s = static_cast<const NiSphereBV&>(other);
  m_kCenter = s.m_kCenter;
  m_fRadius = s.m_fRadius;
}

bool NiSphereBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != SPHERE_BV) return false;
  const auto& s = static_cast<const NiSphereBV&>(other);
  return m_kCenter == s.m_kCenter && m_fRadius == s.m_fRadius;
}

// ---- box

void NiBoxBV::LoadBinary(NiNifStream& stream) {
  ReadPoint(stream, m_kCenter);
  for (GePoint3& axis : m_akAxis) ReadPoint(stream, axis);
  stream.ReadValues(m_afExtent, 3);
}

void NiBoxBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  WritePoint(stream, m_kCenter);
  for (const GePoint3& axis : m_akAxis) WritePoint(stream, axis);
  stream.WriteValues(m_afExtent, 3);
}

void NiBoxBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  const auto& b = static_cast<const NiBoxBV&>(model);
  m_kCenter = world.Apply(b.m_kCenter);
  for (int i = 0; i < 3; ++i) {
    m_akAxis[i] = world.rotation * b.m_akAxis[i];
    m_afExtent[i] = world.scale * b.m_afExtent[i];
  }
}

void NiBoxBV::Copy(const NiBoundingVolume& other) {
  const auto& b = static_cast<const NiBoxBV&>(other);
  m_kCenter = b.m_kCenter;
  for (int i = 0; i < 3; ++i) {
    m_akAxis[i] = b.m_akAxis[i];
    m_afExtent[i] = b.m_afExtent[i];
  }
}

bool NiBoxBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != BOX_BV) return false;
  const auto& b = static_cast<const NiBoxBV&>(other);
  if (!(m_kCenter == b.m_kCenter)) return false;
  for (int i = 0; i < 3; ++i)
    if (!(m_akAxis[i] == b.m_akAxis[i]) || m_afExtent[i] != b.m_afExtent[i]) return false;
  return true;
}

// ---- capsule

NiCapsuleBV::NiCapsuleBV(const GePoint3& centre, const GePoint3& axis, float extent, float radius) {
  Set(centre, axis, extent, radius);
}

void NiCapsuleBV::Set(const GePoint3& centre, const GePoint3& axis, float extent, float radius) {
  m_kCenter = centre;
  m_kAxis = axis;
  m_fExtent = extent;
  m_fRadius = radius;
  UpdateSegment();
}

void NiCapsuleBV::UpdateSegment() {
  const float h = m_fExtent - m_fRadius;
  m_kSegmentOrigin = m_kCenter - h * m_kAxis;
  m_kSegmentDirection = (2.0f * h) * m_kAxis;
}

void NiCapsuleBV::LoadBinary(NiNifStream& stream) {
  ReadPoint(stream, m_kCenter);
  ReadPoint(stream, m_kAxis);
  m_fExtent = ReadFloat(stream);
  m_fRadius = ReadFloat(stream);
  UpdateSegment();
}

void NiCapsuleBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  WritePoint(stream, m_kCenter);
  WritePoint(stream, m_kAxis);
  stream.WriteValue(m_fExtent);
  stream.WriteValue(m_fRadius);
}

void NiCapsuleBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  const auto& c = static_cast<const NiCapsuleBV&>(model);
  Set(world.Apply(c.m_kCenter), world.rotation * c.m_kAxis, world.scale * c.m_fExtent, world.scale * c.m_fRadius);
}

NiBoundingVolume* NiCapsuleBV::Clone() const { return new NiCapsuleBV(m_kCenter, m_kAxis, m_fExtent, m_fRadius); }

void NiCapsuleBV::Copy(const NiBoundingVolume& other) {
  const auto& c = static_cast<const NiCapsuleBV&>(other);
  Set(c.m_kCenter, c.m_kAxis, c.m_fExtent, c.m_fRadius);
}

bool NiCapsuleBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != CAPSULE_BV) return false;
  const auto& c = static_cast<const NiCapsuleBV&>(other);
  return m_kSegmentOrigin == c.m_kSegmentOrigin && m_kSegmentDirection == c.m_kSegmentDirection &&
         m_fRadius == c.m_fRadius;
}

// ---- union

NiUnionBV::~NiUnionBV() { RemoveAllBoundingVolumes(); }

void NiUnionBV::LoadBinary(NiNifStream& stream) { LoadChildren(stream, 1); }

void NiUnionBV::LoadChildren(NiNifStream& stream, uint32_t depth) {
  uint32_t count = 0;
  if (!stream.ReadValue(count) || !stream.CheckAvailable(count, kSmallestRecord)) return;
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    NiBoundingVolume* child = CreateFromStream(stream, depth);
    // An unknown kind hides where the next record starts: the rest of the union is dropped.
    if (!child) return;
    AddBoundingVolume(child);
  }
}

void NiUnionBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  // Empty slots are not written: a reader cannot tell them apart from a missing record.
  uint32_t count = 0;
  for (const NiBoundingVolume* child : m_kChildren) count += child ? 1 : 0;
  stream.WriteValue(count);
  for (const NiBoundingVolume* child : m_kChildren)
    if (child) child->SaveBinary(stream);
}

void NiUnionBV::AddBoundingVolume(NiBoundingVolume* volume) {
  if (!volume) return;
  for (NiBoundingVolume* child : m_kChildren)
    if (child == volume) return;
  for (NiBoundingVolume*& child : m_kChildren) {
    if (!child) {
      child = volume;
      return;
    }
  }
  m_kChildren.push_back(volume);
}

void NiUnionBV::RemoveAllBoundingVolumes() {
  for (NiBoundingVolume*& child : m_kChildren) {
    delete child;
    child = nullptr;
  }
  m_kChildren.clear();
}

void NiUnionBV::SetAt(uint32_t i, NiBoundingVolume* volume) {
  if (i >= m_kChildren.size()) m_kChildren.resize(i + 1, nullptr);
  delete m_kChildren[i];
  m_kChildren[i] = volume;
}

void NiUnionBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != UNION_BV) return;
  const auto& u = static_cast<const NiUnionBV&>(model);
  // The two unions share a layout; a slot that differs in kind is left as it is.
  const size_t n = std::min(m_kChildren.size(), u.m_kChildren.size());
  for (size_t i = 0; i < n; ++i) {
    NiBoundingVolume* mine = m_kChildren[i];
    const NiBoundingVolume* theirs = u.m_kChildren[i];
    if (mine && theirs && mine->Type() == theirs->Type()) mine->UpdateWorldData(*theirs, world);
  }
}

NiBoundingVolume* NiUnionBV::Create() const {
  auto* made = new NiUnionBV;
  for (uint32_t i = 0; i < m_kChildren.size(); ++i)
    if (m_kChildren[i]) made->SetAt(i, m_kChildren[i]->Create());
  return made;
}

NiBoundingVolume* NiUnionBV::Clone() const {
  auto* made = new NiUnionBV;
  for (uint32_t i = 0; i < m_kChildren.size(); ++i)
    if (m_kChildren[i]) made->SetAt(i, m_kChildren[i]->Clone());
  return made;
}

void NiUnionBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != UNION_BV || &other == this) return;
  const auto& u = static_cast<const NiUnionBV&>(other);
  RemoveAllBoundingVolumes();
  for (uint32_t i = 0; i < u.m_kChildren.size(); ++i) {
    const NiBoundingVolume* child = u.m_kChildren[i];
    if (!child) continue;
    NiBoundingVolume* made = child->Create();
    made->Copy(*child);
    SetAt(i, made);
  }
}

bool NiUnionBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != UNION_BV) return false;
  const auto& u = static_cast<const NiUnionBV&>(other);
  if (m_kChildren.size() != u.m_kChildren.size()) return false;
  for (size_t i = 0; i < m_kChildren.size(); ++i) {
    const NiBoundingVolume* a = m_kChildren[i];
    const NiBoundingVolume* b = u.m_kChildren[i];
    if (!a || !b) {
      if (a != b) return false;
      continue;
    }
    if (a->IsNotEqual(*b)) return false;
  }
  return true;
}

// ---- half-space

NiHalfSpaceBV::NiHalfSpaceBV(const GePoint3& centre, const GePoint3& normal) : m_kCenter(centre) {
  SetPlane(normal.x, normal.y, normal.z, normal.Dot(centre));
}

void NiHalfSpaceBV::SetPlane(float nx, float ny, float nz, float constant) {
  GePoint3 n{nx, ny, nz};
  const float length = n.Unitize();
  m_kNormal = n;
  m_fConstant = length > 0.0f ? constant / length : 0.0f;
}

void NiHalfSpaceBV::LoadBinary(NiNifStream& stream) {
  // As stored: no normalisation.
  ReadPoint(stream, m_kNormal);
  m_fConstant = ReadFloat(stream);
  ReadPoint(stream, m_kCenter);
}

void NiHalfSpaceBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  WritePoint(stream, m_kNormal);
  stream.WriteValue(m_fConstant);
  WritePoint(stream, m_kCenter);
}

void NiHalfSpaceBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  const auto& h = static_cast<const NiHalfSpaceBV&>(model);
  m_kNormal = world.rotation * h.m_kNormal;
  m_fConstant = m_kNormal.Dot(world.translate) + world.scale * h.m_fConstant;
}

NiBoundingVolume* NiHalfSpaceBV::Clone() const {
  auto* made = new NiHalfSpaceBV;
  made->SetPlane(m_kNormal.x, m_kNormal.y, m_kNormal.z, m_fConstant);
  made->m_kCenter = m_kCenter;
  return made;
}

void NiHalfSpaceBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != HALFSPACE_BV) return;
  const auto& h = static_cast<const NiHalfSpaceBV&>(other);
  SetPlane(h.m_kNormal.x, h.m_kNormal.y, h.m_kNormal.z, h.m_fConstant);
}

bool NiHalfSpaceBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != HALFSPACE_BV) return false;
  const auto& h = static_cast<const NiHalfSpaceBV&>(other);
  return m_kNormal == h.m_kNormal && m_fConstant == h.m_fConstant;
}
