/*
 * Reads, writes, places, copies, compares and lists collision volumes, and fits a box around
 * points. CreateFromStream reads the kind code and leaves the rest of the record to the create
 * table's function for that kind; a union comes back into CreateFromStream for each child with the
 * depth one higher. Saving mirrors this: each SaveBinary first calls the base, which writes the
 * code. Operations that take a second volume compare Type() before casting it. World placement
 * writes into the called volume and leaves the model unchanged, so the same model can be placed
 * again without drift.
 */
#include "scenegraph/collision/NiBoundingVolume.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/stream/NiNifStream.h"

// ---- stream records

namespace {

float ReadFloat(NiNifStream& stream) {
  // Preset so that a read which stores nothing still yields a defined value.
  float v = 0.0f;
  stream.ReadValue(v);
  return v;
}

// The smallest record of any kind: its kind code alone (an empty union has its count too).
constexpr uint64_t kSmallestRecord = 4;

// "<name> = <text>", the name empty when null.
void AddKindLine(NiViewerTextArray* strings, const char* name, const char* kind) {
  if (strings) strings->Add(NiGetViewerTextString(name ? name : "", kind));
}

}  // namespace

NiBoundingVolume* NiBoundingVolume::CreateFromStream(NiNifStream& stream) { return CreateFromStream(stream, 0); }

NiBoundingVolume* NiBoundingVolume::CreateFromStream(NiNifStream& stream, uint32_t depth) {
  int32_t kind = BASE_BV;
  if (!stream.ReadValue(kind)) return nullptr;
  if (kind < 0 || kind >= KIND_COUNT) {
    char text[96];
    // The longest number, -2147483648, gives 51 characters, so the buffer holds every case.
    std::snprintf(text, sizeof text, "NIF file: unknown bounding volume kind %d.", int(kind));
    stream.NoteWarning(text);
    return nullptr;
  }
  const NiBVCreateFunction create = GetCreateTableEntry(kind);
  if (!create) {
    // Skipping the record would need its size, which only its reader knows.
    stream.SetCorrupt("NIF file: bounding volumes cannot be read while the collision library is stopped.");
    return nullptr;
  }
  NiBoundingVolume* volume = create(stream, depth);
  // A reader can fail halfway through and still return a volume. It is deleted here, a union
  // together with the children it already holds; volume may also be null, which delete accepts.
  if (stream.IsCorrupt()) {
    delete volume;
    return nullptr;
  }
  return volume;
}

namespace {

template <class V>
NiBoundingVolume* ReadVolumeRecord(NiNifStream& stream, uint32_t) {
  // The kind code is already consumed, so LoadBinary starts at the first member. Only the union's
  // reader needs the depth.
  auto* volume = new V;
  volume->LoadBinary(stream);
  return volume;
}

}  // namespace

NiBVCreateFunction NiBoundingVolume::GetKindCreator(int32_t kind) {
  switch (kind) {
    case SPHERE_BV: return &ReadVolumeRecord<NiSphereBV>;
    case BOX_BV: return &ReadVolumeRecord<NiBoxBV>;
    case CAPSULE_BV: return &ReadVolumeRecord<NiCapsuleBV>;
    case LOZENGE_BV:
      return [](NiNifStream& stream, uint32_t) -> NiBoundingVolume* {
        // Three points and three floats: the first point is the centre, the third float the radius.
        GePoint3 points[3];
        // All twelve floats are consumed although only four are used, because in a union the next
        // child's record follows directly.
        for (GePoint3& p : points) p.LoadBinary(stream);
        float values[3] = {};
        stream.ReadValues(values, 3);
        // From here on the volume is a plain sphere: Type() answers SPHERE_BV, and saving writes
        // kind 0.
        return new NiSphereBV(values[2], points[0]);
      };
    case UNION_BV:
      return [](NiNifStream& stream, uint32_t depth) -> NiBoundingVolume* {
        // The outermost union has depth 0 and its children depth 1. A union at depth 15 is still
        // read, one at depth 16 is refused, so at most 16 unions nest.
        if (depth >= MAX_UNION_DEPTH) {
          stream.SetCorrupt("NIF file is corrupt: bounding volume unions nested too deep.");
          return nullptr;
        }
        auto* onion = new NiUnionBV;
        // LoadChildren rather than LoadBinary, which would restart the depth at 1 and defeat the
        // limit.
        onion->LoadChildren(stream, depth + 1);
        return onion;
      };
    case HALFSPACE_BV: return &ReadVolumeRecord<NiHalfSpaceBV>;
    default: return nullptr;
  }
}

void NiBoundingVolume::LoadBinary(NiNifStream&) {}

void NiBoundingVolume::SaveBinary(NiNifStream& stream) const {
  // Type() is virtual, so a derived SaveBinary that calls this writes its own code, for example 1
  // for a box.
  const int32_t kind = Type();
  stream.WriteValue(kind);
}

void NiBoundingVolume::UpdateWorldData(const NiBoundingVolume&, const GeTransform&) {}

void NiBoundingVolume::Copy(const NiBoundingVolume&) {}

void NiBoundingVolume::AddViewerStrings(const char*, NiViewerTextArray*) const {}

// ---- sphere

void NiSphereBV::LoadBinary(NiNifStream& stream) {
  m_kCenter.LoadBinary(stream);
  m_fRadius = ReadFloat(stream);
}

void NiSphereBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  m_kCenter.SaveBinary(stream);
  stream.WriteValue(m_fRadius);
}

void NiSphereBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != SPHERE_BV) return;
  const auto& s = static_cast<const NiSphereBV&>(model);
  // The centre takes the whole transform, the radius only the scale: radius 1.5 under scale 2
  // becomes 3.
  m_kCenter = world.Apply(s.m_kCenter);
  m_fRadius = world.scale * s.m_fRadius;
}

void NiSphereBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != SPHERE_BV) return;
  const auto& s = static_cast<const NiSphereBV&>(other);
  m_kCenter = s.m_kCenter;
  m_fRadius = s.m_fRadius;
}

bool NiSphereBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != SPHERE_BV) return false;
  const auto& s = static_cast<const NiSphereBV&>(other);
  return m_kCenter == s.m_kCenter && m_fRadius == s.m_fRadius;
}

void NiSphereBV::AddViewerStrings(const char* name, NiViewerTextArray* strings) const {
  if (!strings) return;
  AddKindLine(strings, name, "SPHERE_BV");
  strings->Add(GeGetViewerPointString("     center", m_kCenter));
  // Cut towards zero to two decimals (in float, so no radius overflows an integer).
  const float shown = std::trunc(m_fRadius * 100.0f) / 100.0f;
  strings->Add(NiViewerFormat(64, "     radius = %g", double(shown)));
}

// ---- box

void NiBoxBV::LoadBinary(NiNifStream& stream) {
  // Fifteen floats in the order SaveBinary writes them: centre, three axes, three half-extents.
  m_kCenter.LoadBinary(stream);
  for (GePoint3& axis : m_akAxis) axis.LoadBinary(stream);
  stream.ReadValues(m_afExtent, 3);
}

void NiBoxBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  m_kCenter.SaveBinary(stream);
  for (const GePoint3& axis : m_akAxis) axis.SaveBinary(stream);
  stream.WriteValues(m_afExtent, 3);
}

void NiBoxBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != BOX_BV) return;
  const auto& b = static_cast<const NiBoxBV&>(model);
  m_kCenter = world.Apply(b.m_kCenter);
  for (int i = 0; i < 3; ++i) {
    // The axes are only rotated and so keep their length; the scale goes into the half-extents
    // alone.
    m_akAxis[i] = world.rotation * b.m_akAxis[i];
    m_afExtent[i] = world.scale * b.m_afExtent[i];
  }
}

void NiBoxBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != BOX_BV) return;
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
  // Compared axis by axis in order, so the same box described with two axes exchanged counts as
  // different.
  for (int i = 0; i < 3; ++i)
    if (!(m_akAxis[i] == b.m_akAxis[i]) || m_afExtent[i] != b.m_afExtent[i]) return false;
  return true;
}

void NiBoxBV::AddViewerStrings(const char* name, NiViewerTextArray* strings) const {
  AddKindLine(strings, name, "BOX_BV");
}

// Chooses between two fits. Points that share a coordinate get a box along the world axes; others
// get the eigenvectors of their scatter as axes, with the extents measured by projecting every
// point on them.
void NiBoxBV::FitPoints(uint16_t count, const GePoint3* points) {
  if (count == 0 || !points) {
    const NiBoxBV fresh;
    Copy(fresh);
    return;
  }
  GePoint3 sum, least = points[0], greatest = points[0];
  for (uint32_t i = 0; i < count; ++i) {
    const GePoint3& p = points[i];
    sum += p;
    least = GePoint3{std::min(least.x, p.x), std::min(least.y, p.y), std::min(least.z, p.z)};
    greatest = GePoint3{std::max(greatest.x, p.x), std::max(greatest.y, p.y), std::max(greatest.z, p.z)};
  }
  const GePoint3 mean = sum / float(count);

  // A single point also lands here, since its least and greatest corners coincide.
  if (greatest.x == least.x || greatest.y == least.y || greatest.z == least.z) {
    // Flat along a world axis: the box along the world axes, at least 0.1 thick.
    const float lo[3] = {least.x, least.y, least.z};
    const float hi[3] = {greatest.x, greatest.y, greatest.z};
    for (int i = 0; i < 3; ++i) {
      m_akAxis[i] = GePoint3{i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f};
      const float half = (hi[i] - lo[i]) * 0.5f;
      // Only a half-extent of 0 is replaced. Points (0,0,0) and (4,2,0) give half-extents 2, 1 and
      // 0.1 around the centre (2,1,0).
      m_afExtent[i] = half > 0.0f ? half : 0.1f;
    }
    m_kCenter = (least + greatest) * 0.5f;
    return;
  }

  // The scatter matrix of the offsets from the mean; its eigenvectors are the axes.
  float xx = 0.0f, xy = 0.0f, xz = 0.0f, yy = 0.0f, yz = 0.0f, zz = 0.0f;
  // The sums are not divided by the count: that would scale the eigenvalues but leave the
  // eigenvectors, which are all that is used.
  for (uint32_t i = 0; i < count; ++i) {
    const GePoint3 d = points[i] - mean;
    xx += d.x * d.x;
    xy += d.x * d.y;
    xz += d.x * d.z;
    yy += d.y * d.y;
    yz += d.y * d.z;
    zz += d.z * d.z;
  }
  GeMatrix3 scatter;
  scatter.Set(0, 0, xx); scatter.Set(0, 1, xy); scatter.Set(0, 2, xz);
  scatter.Set(1, 0, xy); scatter.Set(1, 1, yy); scatter.Set(1, 2, yz);
  scatter.Set(2, 0, xz); scatter.Set(2, 1, yz); scatter.Set(2, 2, zz);
  float values[3];
  GeMatrix3 vectors;
  GeMatrix3::EigenSolveSymmetric(scatter, values, vectors);
  // The first index of vectors picks the eigenvector, the second its component.
  for (int i = 0; i < 3; ++i) m_akAxis[i] = GePoint3{vectors.Get(i, 0), vectors.Get(i, 1), vectors.Get(i, 2)};

  float lo[3] = {0.0f, 0.0f, 0.0f}, hi[3] = {0.0f, 0.0f, 0.0f};
  for (uint32_t n = 0; n < count; ++n) {
    const GePoint3 d = points[n] - mean;
    for (int i = 0; i < 3; ++i) {
      const float along = d.Dot(m_akAxis[i]);
      // The first point sets both bounds, so the initial zeros never count as a projection.
      if (n == 0 || along < lo[i]) lo[i] = along;
      if (n == 0 || along > hi[i]) hi[i] = along;
    }
  }
  m_kCenter = mean;
  for (int i = 0; i < 3; ++i) {
    // The mean is seldom the middle of the range. Projections -1, -1 and 2 give lo -1 and hi 2, so
    // the centre moves by 0.5 along the axis and the half-extent is 1.5.
    m_kCenter += m_akAxis[i] * ((lo[i] + hi[i]) * 0.5f);
    m_afExtent[i] = (hi[i] - lo[i]) * 0.5f;
  }
}

GePoint3 NiBoxBV::GetContactNormal(int32_t faceFlag0, int32_t faceFlag1, int32_t faceFlag2,
                                   const GePoint3& direction) const {
  const int32_t flags[3] = {faceFlag0, faceFlag1, faceFlag2};
  // A zero direction switches the perpendicularity filter off; otherwise every axis would be
  // filtered out.
  const bool anyDirection = direction == GePoint3{0.0f, 0.0f, 0.0f};
  GePoint3 n;
  int32_t added = 0;
  for (int k = 0; k < 3; ++k) {
    if (!anyDirection && !(std::fabs(direction.Dot(m_akAxis[k])) > 1.1920929e-07f)) continue;
    if (flags[k] == 1) {
      n += m_akAxis[k];
      ++added;
    } else if (flags[k] == -1) {
      n = n - m_akAxis[k];
      ++added;
    }
  }
  // A single axis is used as it is, relying on the box's axes being unit vectors. With the default
  // axes, flags 1, 0, -1 sum to (1,0,-1), which is scaled to about (0.707,0,-0.707).
  if (added != 1) n.Unitize();
  return n;
}

// ---- capsule

NiCapsuleBV::NiCapsuleBV(const GePoint3& centre, const GePoint3& axis, float extent, float radius) {
  Set(centre, axis, extent, radius);
}

// The other members change the capsule through here or call UpdateSegment themselves, so that the
// segment always fits the four values.
void NiCapsuleBV::Set(const GePoint3& centre, const GePoint3& axis, float extent, float radius) {
  m_kCenter = centre;
  m_kAxis = axis;
  m_fExtent = extent;
  m_fRadius = radius;
  UpdateSegment();
}

void NiCapsuleBV::UpdateSegment() {
  // The caps add one radius at each end, so the segment is shorter than the extent. At the origin
  // along x, extent 3 and radius 1 give h = 2: origin (-2,0,0), direction (4,0,0), and the caps
  // reach x = -3 and 3. The default extent 1 and radius 1 give h = 0, a capsule that is a sphere.
  const float h = m_fExtent - m_fRadius;
  m_kSegment.m_kOrigin = m_kCenter - h * m_kAxis;
  m_kSegment.m_kDirection = (2.0f * h) * m_kAxis;
}

void NiCapsuleBV::LoadBinary(NiNifStream& stream) {
  m_kCenter.LoadBinary(stream);
  m_kAxis.LoadBinary(stream);
  m_fExtent = ReadFloat(stream);
  m_fRadius = ReadFloat(stream);
  // The record holds no segment; without this call it would still describe the values from before
  // the load.
  UpdateSegment();
}

void NiCapsuleBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  m_kCenter.SaveBinary(stream);
  m_kAxis.SaveBinary(stream);
  stream.WriteValue(m_fExtent);
  stream.WriteValue(m_fRadius);
}

void NiCapsuleBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != CAPSULE_BV) return;
  const auto& c = static_cast<const NiCapsuleBV&>(model);
  // Extent and radius take the same scale, so h scales with them and the capsule keeps its
  // proportions.
  Set(world.Apply(c.m_kCenter), world.rotation * c.m_kAxis, world.scale * c.m_fExtent, world.scale * c.m_fRadius);
}

NiBoundingVolume* NiCapsuleBV::Clone() const { return new NiCapsuleBV(m_kCenter, m_kAxis, m_fExtent, m_fRadius); }

void NiCapsuleBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != CAPSULE_BV) return;
  const auto& c = static_cast<const NiCapsuleBV&>(other);
  Set(c.m_kCenter, c.m_kAxis, c.m_fExtent, c.m_fRadius);
}

bool NiCapsuleBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != CAPSULE_BV) return false;
  const auto& c = static_cast<const NiCapsuleBV&>(other);
  // When extent equals radius the direction is zero, so two such capsules are equal whatever their
  // axes.
  return m_kSegment == c.m_kSegment && m_fRadius == c.m_fRadius;
}

void NiCapsuleBV::AddViewerStrings(const char* name, NiViewerTextArray* strings) const {
  AddKindLine(strings, name, "CAPSULE_BV");
}

// ---- union

NiUnionBV::~NiUnionBV() { RemoveAllBoundingVolumes(); }

// Depth 1 is that of the children, as if this union were the outermost one.
void NiUnionBV::LoadBinary(NiNifStream& stream) { LoadChildren(stream, 1); }

void NiUnionBV::LoadChildren(NiNifStream& stream, uint32_t depth) {
  uint32_t count = 0;
  // Each child takes at least four bytes, so 1000 children need 4000. Checking this before Reserve
  // keeps a damaged count from allocating slots the file cannot fill.
  if (!stream.ReadValue(count) || !stream.CheckAvailable(count, kSmallestRecord)) return;
  if (count > NI_ARRAY_MAX_SIZE) {
    stream.SetCorrupt("NIF file is corrupt: a bounding volume union of more than 65535 children.");
    return;
  }
  Reserve(count);
  // After a corrupt record the position of the next one is unknown, so reading stops; children
  // read so far stay in the union.
  for (uint32_t i = 0; i < count && !stream.IsCorrupt(); ++i) {
    // An unknown kind is four bytes and no volume: the next record follows it.
    if (NiBoundingVolume* child = CreateFromStream(stream, depth)) {
      // A child the array refuses has no owner yet, so it is deleted here.
      if (m_kChildren.Add(child) == NI_ARRAY_INVALID_INDEX) delete child;
    }
  }
}

void NiUnionBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  // Empty slots are not written: a reader cannot tell them apart from a missing record.
  const uint32_t count = m_kChildren.GetEffectiveSize();
  stream.WriteValue(count);
  for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    if (const NiBoundingVolume* child = m_kChildren.GetAt(i)) child->SaveBinary(stream);
}

bool NiUnionBV::AddBoundingVolume(NiBoundingVolume* volume) {
  if (!volume) return false;
  // A volume held in two slots would be deleted twice when the union is emptied. Adding it again
  // therefore reports success and changes nothing.
  for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    if (m_kChildren.GetAt(i) == volume) return true;
  return m_kChildren.AddFirstEmpty(volume) != NI_ARRAY_INVALID_INDEX;
}

void NiUnionBV::RemoveAllBoundingVolumes() {
  // The array holds plain pointers, so emptying it alone would leak the children.
  for (uint32_t i = 0; i < m_kChildren.GetSize(); ++i) delete m_kChildren.GetAt(i);
  m_kChildren.RemoveAll();
}

void NiUnionBV::SetAt(uint32_t i, NiBoundingVolume* volume) {
  // The volume belongs to the union from the moment of the call, so it is deleted when the array
  // cannot grow. It must not be the one already in slot i, which is deleted below before the new
  // pointer is stored.
  if (i >= m_kChildren.GetAllocatedSize() && !m_kChildren.SetSize(i + 1)) {
    delete volume;
    return;
  }
  delete m_kChildren.GetAt(i);
  m_kChildren.SetAt(i, volume);
}

void NiUnionBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != UNION_BV) return;
  const auto& u = static_cast<const NiUnionBV&>(model);
  // The two unions share a layout; slots beyond either union, or of another kind, are left.
  const uint32_t n = std::min(GetSize(), u.GetSize());
  for (uint32_t i = 0; i < n; ++i) {
    NiBoundingVolume* mine = m_kChildren.GetAt(i);
    const NiBoundingVolume* theirs = u.m_kChildren.GetAt(i);
    // Child unions recurse through the same call, so whole trees are placed slot by slot.
    if (mine && theirs && mine->Type() == theirs->Type()) mine->UpdateWorldData(*theirs, world);
  }
}

void NiUnionBV::Reserve(uint32_t slots) {
  // Only grows; a smaller request leaves the array as it is.
  if (slots > m_kChildren.GetAllocatedSize()) m_kChildren.SetSize(slots);
}

// Copies the layout as well as the kind: each child is created anew in the same slot with default
// members. UpdateWorldData needs this, since it pairs children by slot and adds none.
NiBoundingVolume* NiUnionBV::Create() const {
  auto* made = new NiUnionBV;
  made->Reserve(GetSize());
  for (uint32_t i = 0; i < GetSize(); ++i)
    if (const NiBoundingVolume* child = m_kChildren.GetAt(i)) made->SetAt(i, child->Create());
  return made;
}

NiBoundingVolume* NiUnionBV::Clone() const {
  auto* made = new NiUnionBV;
  made->Reserve(GetSize());
  // Children keep their slot numbers, and empty slots before them stay empty.
  for (uint32_t i = 0; i < GetSize(); ++i)
    if (const NiBoundingVolume* child = m_kChildren.GetAt(i)) made->SetAt(i, child->Clone());
  return made;
}

void NiUnionBV::Copy(const NiBoundingVolume& other) {
  // Copying from itself must stop here, because the children are deleted before they would be
  // read. For the same reason other must not be a volume held by this union.
  if (other.Type() != UNION_BV || &other == this) return;
  const auto& u = static_cast<const NiUnionBV&>(other);
  RemoveAllBoundingVolumes();
  Reserve(u.GetSize());
  for (uint32_t i = 0; i < u.GetSize(); ++i) {
    const NiBoundingVolume* child = u.m_kChildren.GetAt(i);
    if (!child) continue;
    NiBoundingVolume* made = child->Create();
    // Each child follows its own kind's Copy rule: a half-space child receives the plane, while
    // its centre stays at the default from Create.
    made->Copy(*child);
    SetAt(i, made);
  }
}

bool NiUnionBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != UNION_BV) return false;
  const auto& u = static_cast<const NiUnionBV&>(other);
  if (GetSize() != u.GetSize()) return false;
  for (uint32_t i = 0; i < GetSize(); ++i) {
    const NiBoundingVolume* a = m_kChildren.GetAt(i);
    const NiBoundingVolume* b = u.m_kChildren.GetAt(i);
    if (!a || !b) {
      // Exactly one slot is empty here if the pointers differ; two empty slots match.
      if (a != b) return false;
      continue;
    }
    if (a->IsNotEqual(*b)) return false;
  }
  return true;
}

void NiUnionBV::AddViewerStrings(const char* name, NiViewerTextArray* strings) const {
  if (!strings) return;
  AddKindLine(strings, name, "UNION_BV");
  for (uint32_t i = 0; i < GetSize(); ++i) {
    const NiBoundingVolume* child = m_kChildren.GetAt(i);
    if (!child) continue;
    char label[32];
    // The label carries the slot number, so empty slots leave gaps in the numbering.
    std::snprintf(label, sizeof label, "   child %u", i);
    child->AddViewerStrings(label, strings);
  }
}

// ---- half-space

NiHalfSpaceBV::NiHalfSpaceBV(const GePoint3& centre, const GePoint3& normal) : m_kCenter(centre) {
  // The normal may have any length, as SetPlane scales both parts. Normal (0,2,0) through (0,3,0)
  // gives constant 6; divided by the length 2 this becomes normal (0,1,0) and constant 3.
  SetPlane(NiPlane{normal, normal.Dot(centre)});
}

void NiHalfSpaceBV::SetPlane(const NiPlane& plane) {
  GePoint3 n = plane.m_kNormal;
  const float length = n.Unitize();
  // A normal too short to scale (the constant would be divided by 0) stays as given.
  if (!(length > 0.0f)) {
    // Stores the plane as passed in, not n, which Unitize may have changed.
    m_kPlane = plane;
    return;
  }
  m_kPlane.m_kNormal = n;
  m_kPlane.m_fConstant = plane.m_fConstant / length;
}

void NiHalfSpaceBV::LoadBinary(NiNifStream& stream) {
  // As stored: no normalisation.
  m_kPlane.LoadBinary(stream);
  m_kCenter.LoadBinary(stream);
}

void NiHalfSpaceBV::SaveBinary(NiNifStream& stream) const {
  NiBoundingVolume::SaveBinary(stream);
  m_kPlane.SaveBinary(stream);
  m_kCenter.SaveBinary(stream);
}

void NiHalfSpaceBV::UpdateWorldData(const NiBoundingVolume& model, const GeTransform& world) {
  if (model.Type() != HALFSPACE_BV) return;
  const auto& h = static_cast<const NiHalfSpaceBV&>(model);
  // Must come first, as the constant below uses the rotated normal.
  m_kPlane.m_kNormal = world.rotation * h.m_kPlane.m_kNormal;
  // A model point p lands at scale · (rotation · p) + translate, which turns normal · p >=
  // constant into this sum. With normal +y, constant 3, scale 2 and translation (0,5,0) the result
  // is 5 + 6 = 11, which is where height 3 lands.
  m_kPlane.m_fConstant = m_kPlane.m_kNormal.Dot(world.translate) + world.scale * h.m_kPlane.m_fConstant;
}

NiBoundingVolume* NiHalfSpaceBV::Clone() const {
  auto* made = new NiHalfSpaceBV;
  made->SetPlane(m_kPlane);
  // SetPlane does not touch the centre, so it is carried over separately.
  made->m_kCenter = m_kCenter;
  return made;
}

void NiHalfSpaceBV::Copy(const NiBoundingVolume& other) {
  if (other.Type() != HALFSPACE_BV) return;
  SetPlane(static_cast<const NiHalfSpaceBV&>(other).m_kPlane);
}

bool NiHalfSpaceBV::IsEqual(const NiBoundingVolume& other) const {
  if (other.Type() != HALFSPACE_BV) return false;
  return m_kPlane == static_cast<const NiHalfSpaceBV&>(other).m_kPlane;
}

void NiHalfSpaceBV::AddViewerStrings(const char* name, NiViewerTextArray* strings) const {
  AddKindLine(strings, name, "HALFSPACE_BV");
}
