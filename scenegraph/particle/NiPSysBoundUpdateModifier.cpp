/*
 * Keeps the particle data's bound current while measuring only part of a large system on each
 * step. Update visits particles from the current slot in strides of the slot count, stores their
 * sphere as that slot's partial bound, and combines it with partials kept from earlier steps
 * before handing the result to the data. The slot then advances, which spreads the measuring over
 * several steps. Update indexes the array that SetUpdateSkip sizes, so the skip must change
 * through that method.
 */
#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/stream/NiNifStream.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiParticleSystem.h"

NiImplementRTTI(NiPSysBoundUpdateModifier, NiPSysModifier);
NiImplementCreate(NiPSysBoundUpdateModifier)

namespace {

// Particles of capacity per automatic skip step.
constexpr uint32_t kParticlesPerSlot = 50;

}  // namespace

// A skip below 1 still gets one partial, so Update has a slot 0 to write. Old partials are
// dropped, as they were measured with another stride.
void NiPSysBoundUpdateModifier::SetUpdateSkip(int16_t skip) {
  m_sUpdateSkip = skip;
  m_kPartialBounds.assign(size_t(std::max<int32_t>(1, skip)), NiBoundSphere());
}

void NiPSysBoundUpdateModifier::SetSystemPointer(NiParticleSystem* target) {
  // The old target is switched off before the base call replaces it. Passing the same target again
  // ends with dynamic bounds on.
  if (m_pkTarget) m_pkTarget->SetDynamicBounds(false);
  if (target) target->SetDynamicBounds(true);
  NiPSysModifier::SetSystemPointer(target);
}

bool NiPSysBoundUpdateModifier::Update(float, NiPSysData* data) {
  if (!data) return false;
  const uint32_t live = data->GetActiveVertexCount();
  const GePoint3* positions = data->GetVertices();
  if (live == 0 || !positions) {
    data->SetBound(NiBoundSphere(GePoint3{0.0f, 0.0f, 0.0f}, 0.0f));
    m_usCurrentSlot = 0;
    return true;
  }
  // The automatic value is replaced by a number on the first step with live particles. The largest
  // capacity still fits: 65535 / 50 + 1 = 1311.
  if (m_sUpdateSkip == AUTOMATIC_SKIP) SetUpdateSkip(int16_t(data->GetVertexCount() / kParticlesPerSlot + 1));
  // With a skip of 5 and 120 live particles, min(5, 120 / 50 + 1) gives 3 slots, and slot 1 visits
  // particles 1, 4, 7 and so on. The slot count exceeds neither the partial array nor the live
  // count, so the walk has at least one particle.
  const uint32_t slots = uint32_t(std::max<int32_t>(1, std::min<int32_t>(m_sUpdateSkip, int32_t(live / kParticlesPerSlot + 1))));
  // Fewer slots than last step (particles died): the pass starts again rather than write
  // past the slots in use.
  if (m_usCurrentSlot >= slots) m_usCurrentSlot = 0;
  const float* radii = data->GetRadii();
  const float* sizes = data->GetSizes();
  GePoint3 low = positions[0], high = positions[0];
  for (uint32_t i = m_usCurrentSlot; i < live; i += slots) {
    const float r = (radii ? radii[i] : 1.0f) * (sizes ? sizes[i] : 1.0f);
    const GePoint3& p = positions[i];
    low = GePoint3{std::min(low.x, p.x - r), std::min(low.y, p.y - r), std::min(low.z, p.z - r)};
    high = GePoint3{std::max(high.x, p.x + r), std::max(high.y, p.y + r), std::max(high.z, p.z + r)};
  }
  const GePoint3 half{0.5f * (high.x - low.x), 0.5f * (high.y - low.y), 0.5f * (high.z - low.z)};
  // The sphere encloses the box's corners: half extents of 2, 2 and 1 give a radius of 3.
  m_kPartialBounds[m_usCurrentSlot] = NiBoundSphere(GePoint3{low.x + half.x, low.y + half.y, low.z + half.z},
                                                    std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z));
  // Partials past the slots in use date from a larger live count and would be stale if the slot
  // count grew again.
  for (size_t k = slots; k < m_kPartialBounds.size(); ++k) m_kPartialBounds[k] = NiBoundSphere();
  NiBoundSphere result = m_kPartialBounds[m_usCurrentSlot];
  for (uint32_t k = 1; k < slots; ++k) {
    if (m_kPartialBounds[k].m_fRadius != 0.0f) result.Merge(m_kPartialBounds[k]);
  }
  if (result.m_fRadius == 0.0f) result.m_fRadius = (radii ? radii[0] : 1.0f) * (sizes ? sizes[0] : 1.0f);
  data->SetBound(result);
  if (++m_usCurrentSlot >= slots) m_usCurrentSlot = 0;
  return true;
}

void NiPSysBoundUpdateModifier::LoadBinary(NiNifStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  int16_t skip = 0;
  stream.ReadValue(skip);
  SetUpdateSkip(skip);
}
void NiPSysBoundUpdateModifier::LinkObject(NiNifStream& stream) { NiPSysModifier::LinkObject(stream); }
bool NiPSysBoundUpdateModifier::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifier::RegisterStreamables(stream);
}
void NiPSysBoundUpdateModifier::SaveBinary(NiNifStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.WriteValue(m_sUpdateSkip);
}
bool NiPSysBoundUpdateModifier::IsEqual(NiObject* other) {
  return NiPSysModifier::IsEqual(other) &&
         m_sUpdateSkip == static_cast<NiPSysBoundUpdateModifier*>(other)->m_sUpdateSkip;
}

NiObject* NiPSysBoundUpdateModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysBoundUpdateModifier;
  CopyMembers(clone, process);
  return clone;
}

void NiPSysBoundUpdateModifier::CopyMembers(NiPSysBoundUpdateModifier* dest, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(dest, process);
  // Goes through the setter so that the clone's partial array is sized along with its skip.
  dest->SetUpdateSkip(m_sUpdateSkip);
}

void NiPSysBoundUpdateModifier::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysBoundUpdateModifier"));
  strings->Add(NiGetViewerShortString("Update Skip", m_sUpdateSkip));
}
