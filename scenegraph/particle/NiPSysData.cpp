/*
 * Holds the per-slot arrays of a particle system and takes each particle from free slot to added
 * to live. AddParticle hands out slots past the live block, the caller fills them in, and
 * ResolveAddedParticles later extends the live count over them; RemoveParticle keeps the live
 * block dense by moving its last entry into the hole. The added count and its base tie the three
 * together, so that particles may die between an addition and the resolve. Loading, saving,
 * comparing and cloning treat a null array pointer as an array that is absent.
 */
#include "scenegraph/particle/NiPSysData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiPSysData, NiParticlesData);
NiImplementCreate(NiPSysData)

namespace {

// Bytes of one record in the file: velocity, (before 10.3.0.5) a dropped vector, age, life
// span, last update, generation and code.
constexpr uint32_t kRecordBytes = 28;
// The extra 12 bytes are the three floats that LoadBinary reads into `dropped`.
constexpr uint32_t kOldRecordBytes = 40;

// A count of 0 still allocates one record, so a null result means a failed allocation and not an
// empty system.
NiPSysParticleInfo* NewRecords(uint32_t count) {
  NiPSysParticleInfo* records = NiAlloc<NiPSysParticleInfo>(count ? count : 1);
  if (records) std::fill(records, records + (count ? count : 1), NiPSysParticleInfo{});
  return records;
}

float* NewFloats(uint32_t count, float value) {
  float* values = NiAlloc<float>(count ? count : 1);
  if (values) std::fill(values, values + (count ? count : 1), value);
  return values;
}

// Null stays null, so an array the source lacks is lacking in the clone too. A count of 0 yields a
// one-element block into which nothing is copied.
template <class T>
T* CopyOf(const T* source, uint64_t count) {
  if (!source) return nullptr;
  T* copy = NiAlloc<T>(size_t(count ? count : 1));
  if (copy && count) std::copy(source, source + count, copy);
  return copy;
}

}  // namespace

NiPSysData::NiPSysData(uint16_t capacity, bool colors, bool rotationAngles, bool rotationSpeeds)
    : NiParticlesData(capacity, NiAlloc<GePoint3>(capacity ? capacity : 1),
                      nullptr, colors ? NiAlloc<NiColorA>(capacity ? capacity : 1) : nullptr, nullptr,
                      rotationAngles ? NewFloats(capacity, 0.0f) : nullptr, nullptr),
      m_pkParticleInfo(NewRecords(capacity)),
      m_pfRotationSpeeds(rotationSpeeds ? NewFloats(capacity, 0.0f) : nullptr) {
  // These two blocks came straight from NiAlloc, unlike those from NewFloats and NewRecords, so
  // they get their start values here: the origin and opaque white.
  if (m_pkVertex) std::fill(m_pkVertex, m_pkVertex + (capacity ? capacity : 1), GePoint3{0.0f, 0.0f, 0.0f});
  if (m_pkColor) std::fill(m_pkColor, m_pkColor + (capacity ? capacity : 1), NiColorA{1.0f, 1.0f, 1.0f, 1.0f});
  m_usActiveVertices = 0;
}

NiPSysData::~NiPSysData() {
  NiMemFree(m_pkParticleInfo);
  NiMemFree(m_pfRotationSpeeds);
}

// Takes ownership. No length is passed, so the array must have m_usVertices entries: SaveBinary
// and CopyMembers read that many. Without the test, handing back the array already held would free
// it and leave the member dangling.
void NiPSysData::SetRotationSpeeds(float* speeds) {
  if (m_pfRotationSpeeds != speeds) NiMemFree(m_pfRotationSpeeds);
  m_pfRotationSpeeds = speeds;
}

// ---- adding, removing, resolving --------------------------------------------------------------

uint16_t NiPSysData::AddParticle(float fraction) {
  // The first addition after a resolve fixes the base. Later removals lower the live count but not
  // the base, so slots already handed out keep their numbers.
  if (m_usNumAddedParticles == 0) m_usAddedParticlesBase = m_usActiveVertices;
  // Truncated toward zero; never beyond the slots there are (a fraction above 1, or one that is
  // not a number, would reach past them or wrap).
  const double wanted = double(m_usVertices) * double(fraction);
  // With 100 slots and a fraction of 0.5 the limit is 50: with 48 live and none added, successive
  // calls return 48, 49 and then INVALID_PARTICLE. A fraction that is not a number fails the
  // comparison and leaves the limit at 0.
  uint32_t limit = 0;
  if (wanted > 0.0) limit = wanted >= double(m_usVertices) ? m_usVertices : uint32_t(wanted);
  const uint32_t next = uint32_t(m_usAddedParticlesBase) + m_usNumAddedParticles;
  if (next >= limit) return INVALID_PARTICLE;
  ++m_usNumAddedParticles;
  return uint16_t(next);
}

void NiPSysData::RemoveParticle(uint16_t index) {
  if (index >= m_usActiveVertices) return;
  // Taken before the base call, since the live count no longer gives the old last slot once the
  // particle is gone. The two arrays below must make the same move as the inherited ones, or a
  // particle would end up with another's record.
  const uint16_t last = uint16_t(m_usActiveVertices - 1);
  NiParticlesData::RemoveParticle(index);
  if (index == last) return;
  if (m_pkParticleInfo) m_pkParticleInfo[index] = m_pkParticleInfo[last];
  if (m_pfRotationSpeeds) m_pfRotationSpeeds[index] = m_pfRotationSpeeds[last];
}

// Example with 5 live, base 8 and 2 added (slots 8 and 9): the live count is raised to 10,
// removing slot 5 pulls 9 into it, removing slot 6 pulls 8 into it, and the loop stops because the
// count is back at 8. Slot 7 is still dead, so the final cut to 5 + 2 leaves slots 0 to 6 live.
void NiPSysData::ResolveAddedParticles() {
  const uint32_t live = m_usActiveVertices;
  const uint32_t base = m_usAddedParticlesBase;
  const uint32_t added = m_usNumAddedParticles;
  if (live >= base) {
    SetActiveVertexCount(uint16_t(std::min<uint32_t>(live + added, m_usVertices)));
  } else {
    // Particles died after the additions began: the added block moves down into the gap,
    // the last particle first.
    SetActiveVertexCount(uint16_t(std::min<uint32_t>(base + added, m_usVertices)));
    for (uint32_t j = live; j < base && base < m_usActiveVertices; ++j) RemoveParticle(uint16_t(j));
    // When every added particle moved before the gap was filled, the dead slots left between
    // them and the block's old place are not live.
    SetActiveVertexCount(uint16_t(std::min<uint32_t>({uint32_t(m_usActiveVertices), live + added})));
  }
  m_usNumAddedParticles = 0;
  m_usAddedParticlesBase = m_usActiveVertices;
}

// ---- streaming --------------------------------------------------------------------------------

void NiPSysData::LoadBinary(NiNifStream& stream) {
  NiParticlesData::LoadBinary(stream);
  const uint32_t n = m_usVertices;
  const bool old = stream.GetFileVersion() < NiNifStream::GetVersion(10, 3, 0, 5);
  // Checked before allocating, so a slot count that the remaining data cannot back does not lead
  // to an allocation or a long read loop.
  if (stream.IsCorrupt() || !stream.CheckAvailable(n, old ? kOldRecordBytes : kRecordBytes)) return;
  m_pkParticleInfo = NewRecords(n);
  if (!m_pkParticleInfo) {
    stream.SetCorrupt();
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    NiPSysParticleInfo& r = m_pkParticleInfo[i];
    stream.ReadValue(r.m_kVelocity.x);
    stream.ReadValue(r.m_kVelocity.y);
    stream.ReadValue(r.m_kVelocity.z);
    if (old) {
      float dropped[3];
      stream.ReadValues(dropped, 3);
    }
    stream.ReadValue(r.m_fAge);
    stream.ReadValue(r.m_fLifeSpan);
    stream.ReadValue(r.m_fLastUpdate);
    stream.ReadValue(r.m_usGeneration);
    stream.ReadValue(r.m_usCode);
  }
  if (stream.GetFileVersion() > NiNifStream::GetVersion(20, 0, 0, 1)) {
    bool has = false;
    stream.ReadBool(has);
    if (has) {
      if (!stream.CheckAvailable(n, 4)) return;
      m_pfRotationSpeeds = NewFloats(n, 0.0f);
      if (!m_pfRotationSpeeds) {
        stream.SetCorrupt();
        return;
      }
      stream.ReadValues(m_pfRotationSpeeds, n);
    }
  } else if (GetRotationAngles()) {
    m_pfRotationSpeeds = NewFloats(n, 0.0f);
  }
  stream.ReadValue(m_usNumAddedParticles);
  stream.ReadValue(m_usAddedParticlesBase);
  // Counters past the slots there are are cut to them.
  m_usAddedParticlesBase = std::min(m_usAddedParticlesBase, m_usVertices);
  // Uses the base just cut, so the order matters: with 100 slots, base 90 and 20 added, the count
  // becomes 10 and the added block ends at the last slot.
  m_usNumAddedParticles = uint16_t(std::min<uint32_t>(m_usNumAddedParticles, m_usVertices - m_usAddedParticlesBase));
}

void NiPSysData::SaveBinary(NiNifStream& stream) {
  NiParticlesData::SaveBinary(stream);
  const NiPSysParticleInfo empty;
  for (uint32_t i = 0; i < m_usVertices; ++i) {
    const NiPSysParticleInfo& r = m_pkParticleInfo ? m_pkParticleInfo[i] : empty;
    stream.WriteValue(r.m_kVelocity.x);
    stream.WriteValue(r.m_kVelocity.y);
    stream.WriteValue(r.m_kVelocity.z);
    stream.WriteValue(r.m_fAge);
    stream.WriteValue(r.m_fLifeSpan);
    stream.WriteValue(r.m_fLastUpdate);
    stream.WriteValue(r.m_usGeneration);
    stream.WriteValue(r.m_usCode);
  }
  stream.WriteBool(m_pfRotationSpeeds != nullptr);
  if (m_pfRotationSpeeds) stream.WriteValues(m_pfRotationSpeeds, m_usVertices);
  stream.WriteValue(m_usNumAddedParticles);
  stream.WriteValue(m_usAddedParticlesBase);
}

bool NiPSysData::IsEqual(NiObject* other) {
  if (!NiParticlesData::IsEqual(other)) return false;
  // The cast and the loop rely on the base comparison having settled the type and the counts. Only
  // live slots are compared; leftovers in free slots make no difference.
  auto* o = static_cast<NiPSysData*>(other);
  if ((m_pfRotationSpeeds == nullptr) != (o->m_pfRotationSpeeds == nullptr)) return false;
  if ((m_pkParticleInfo == nullptr) != (o->m_pkParticleInfo == nullptr)) return false;
  for (uint32_t i = 0; i < m_usActiveVertices; ++i) {
    if (m_pkParticleInfo && !(m_pkParticleInfo[i] == o->m_pkParticleInfo[i])) return false;
    if (m_pfRotationSpeeds && m_pfRotationSpeeds[i] != o->m_pfRotationSpeeds[i]) return false;
  }
  return m_usNumAddedParticles == o->m_usNumAddedParticles && m_usAddedParticlesBase == o->m_usAddedParticlesBase;
}

// ---- cloning and debug texts -----------------------------------------------------------------

NiObject* NiPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysData;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysData::CopyMembers(NiPSysData* dest, NiCloningProcess& process) {
  // Calls NiObject directly and skips the geometry classes between, so their fields are copied by
  // hand below; a field added to one of them needs a line here as well. Arrays are copied for all
  // slots and not just the live ones, since added particles wait beyond the live count.
  NiObject::CopyMembers(dest, process);
  const uint32_t n = m_usVertices;
  dest->m_usVertices = m_usVertices;
  dest->m_usActiveVertices = m_usActiveVertices;
  dest->m_usDataFlags = m_usDataFlags;
  dest->m_usDirtyFlags = m_usDirtyFlags;
  dest->m_ucKeepFlags = m_ucKeepFlags;
  dest->m_ucCompressFlags = m_ucCompressFlags;
  dest->m_kBound = m_kBound;
  dest->m_pkVertex = CopyOf(m_pkVertex, n);
  dest->m_pkNormal = CopyOf(m_pkNormal, GetNormalCount());
  dest->m_pkColor = CopyOf(m_pkColor, n);
  dest->m_pkTexture = CopyOf(m_pkTexture, uint64_t(GetTextureSets()) * n);
  dest->m_spAdditionalGeomData = m_spAdditionalGeomData;
  dest->SetRadii(CopyOf(GetRadii(), n));
  dest->SetSizes(CopyOf(GetSizes(), n));
  dest->SetRotations(CopyOf(GetRotations(), n));
  dest->SetRotationAngles(CopyOf(GetRotationAngles(), n));
  dest->SetRotationAxes(CopyOf(GetRotationAxes(), n));
  dest->m_pkParticleInfo = CopyOf(m_pkParticleInfo, n);
  dest->m_pfRotationSpeeds = CopyOf(m_pfRotationSpeeds, n);
  dest->m_usNumAddedParticles = m_usNumAddedParticles;
  dest->m_usAddedParticlesBase = m_usAddedParticlesBase;
}

void NiPSysData::GetViewerStrings(NiViewerTextArray* strings) {
  NiParticlesData::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysData"));
  strings->Add(NiGetViewerPointerString("m_pkParticleInfo", m_pkParticleInfo));
  strings->Add(NiGetViewerPointerString("m_pfRotationSpeeds", m_pfRotationSpeeds));
  strings->Add(NiGetViewerUShortString("NumAddedParticles", m_usNumAddedParticles));
  strings->Add(NiGetViewerUShortString("AddedParticlesBase", m_usAddedParticlesBase));
}
