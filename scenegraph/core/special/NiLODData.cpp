/*
 * Two ways to choose a level of detail: by distance along the view axis against near/far ranges,
 * or by projected sphere size against thresholds. UpdateWorldData first brings the selection data
 * into world space, GetLODLevel compares that data with the camera, and GetLODIndex turns a level
 * into a child index. Selecting before an update works with old or unset world values. Both
 * classes own a plain array that grows and shrinks through one shared helper.
 */
#include "scenegraph/core/special/NiLODData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/stream/NiNifStream.h"

NiImplementRTTI(NiLODData, NiObject);
NiImplementRTTI(NiRangeLODData, NiLODData);
NiImplementRTTI(NiScreenLODData, NiLODData);
NiImplementCreate(NiRangeLODData)
NiImplementCreate(NiScreenLODData)

namespace {

// A new array of count entries keeping the first min(old, count) of the old one.
template <class T>
T* ResizedCopy(T* old, uint32_t oldCount, uint32_t count) {
  if (count == 0) return nullptr;
  // The parentheses zero the entries, so those beyond the copied part start at 0.
  T* fresh = new T[count]();
  if (old) std::copy(old, old + std::min(oldCount, count), fresh);
  return fresh;
}

}  // namespace

// ---- NiRangeLODData -----------------------------------------------------------------------

NiRangeLODData::~NiRangeLODData() { delete[] m_pkRanges; }

void NiRangeLODData::SetNumRanges(uint32_t count) {
  if (count == m_uiNumRanges) return;
  // The copy has to be made before the old array is deleted. Added ranges have near and far 0 and
  // match no distance until they are set.
  Range* fresh = ResizedCopy(m_pkRanges, m_uiNumRanges, count);
  delete[] m_pkRanges;
  m_pkRanges = fresh;
  m_uiNumRanges = count;
}

int32_t NiRangeLODData::GetLODLevel(const NiCamera* camera, NiLODNode*) {
  if (m_uiNumRanges == 0 || !camera) return -1;
  const GePoint3 view = camera->GetWorldDirection();
  // Sideways offset does not count: a centre 10 ahead and 7 to the side gives 10 at an adjust of
  // 1. The absolute value measures a centre behind the camera like one in front.
  const float d = std::fabs(NiDot(view, m_kWorldCenter - camera->GetWorldLocation())) * camera->GetLODAdjust();
  for (uint32_t i = 0; i < m_uiNumRanges; ++i) {
    // Near is inclusive and far exclusive, so with ranges 0-10 and 10-20 a distance of 10 selects
    // index 1. Where ranges overlap, the earlier one wins.
    if (m_pkRanges[i].m_fWorldNear <= d && d < m_pkRanges[i].m_fWorldFar) return int32_t(i);
  }
  return -1;
}

void NiRangeLODData::UpdateWorldData(NiLODNode* node) {
  const GeTransform& world = node->GetWorldTransform();
  m_kWorldCenter = world.translate + world.rotation.Transform(m_kCenter * world.scale);
  for (uint32_t i = 0; i < m_uiNumRanges; ++i) {
    // The model distances are kept and the world ones rebuilt from them, so repeated updates do
    // not compound the scale.
    m_pkRanges[i].m_fWorldNear = m_pkRanges[i].m_fNear * world.scale;
    m_pkRanges[i].m_fWorldFar = m_pkRanges[i].m_fFar * world.scale;
  }
}

NiLODData* NiRangeLODData::Duplicate() {
  auto* copy = new NiRangeLODData;
  copy->m_kCenter = m_kCenter;
  copy->SetNumRanges(m_uiNumRanges);
  // Copies whole entries, world distances included, but the world centre is left for the next
  // UpdateWorldData.
  if (m_uiNumRanges) std::copy(m_pkRanges, m_pkRanges + m_uiNumRanges, copy->m_pkRanges);
  return copy;
}

int32_t NiRangeLODData::GetLODIndex(int32_t level) const {
  if (m_uiNumRanges == 0) return -1;
  if (level < 0) level = 0;
  // Level n takes n + 1 passes, capped at the number of ranges, so too high a level ends on the
  // last range reached.
  const uint32_t passes = std::min(uint32_t(level), m_uiNumRanges - 1) + 1;
  float threshold = -NI_INFINITY;
  int32_t result = -1;
  for (uint32_t pass = 0; pass < passes; ++pass) {
    // The first range (in array order) beyond the last one taken.
    int32_t best = -1;
    for (uint32_t i = 0; i < m_uiNumRanges && best < 0; ++i) {
      // The strict comparison skips ranges that share a near distance. With near values 0, 0, 10,
      // level 0 gives index 0 and level 1 gives index 2.
      if (m_pkRanges[i].m_fNear > threshold) best = int32_t(i);
    }
    // Nothing lies beyond the threshold, so the index from the previous pass stands.
    if (best < 0) break;
    threshold = m_pkRanges[best].m_fNear;
    result = best;
  }
  return result;
}

void NiRangeLODData::LoadBinary(NiNifStream& stream) {
  NiLODData::LoadBinary(stream);
  GeLoadPoint(stream, m_kCenter);
  uint32_t count = 0;
  stream.ReadValue(count);
  // Each range takes 8 bytes, two floats. Checking before SetNumRanges keeps a bad count from
  // driving the allocation; on failure the existing ranges stay.
  if (!stream.CheckAvailable(count, 8)) return;
  SetNumRanges(count);
  for (uint32_t i = 0; i < count; ++i) {
    stream.ReadValue(m_pkRanges[i].m_fNear);
    stream.ReadValue(m_pkRanges[i].m_fFar);
  }
}

void NiRangeLODData::LinkObject(NiNifStream& stream) { NiLODData::LinkObject(stream); }

bool NiRangeLODData::RegisterStreamables(NiNifStream& stream) { return NiLODData::RegisterStreamables(stream); }

void NiRangeLODData::SaveBinary(NiNifStream& stream) {
  NiLODData::SaveBinary(stream);
  GeSavePoint(stream, m_kCenter);
  stream.WriteValue(m_uiNumRanges);
  // The world distances are not written, as UpdateWorldData derives them again.
  for (uint32_t i = 0; i < m_uiNumRanges; ++i) {
    stream.WriteValue(m_pkRanges[i].m_fNear);
    stream.WriteValue(m_pkRanges[i].m_fFar);
  }
}

bool NiRangeLODData::IsEqual(NiObject* other) {
  if (!NiLODData::IsEqual(other)) return false;
  auto* o = static_cast<NiRangeLODData*>(other);
  if (m_uiNumRanges != o->m_uiNumRanges) return false;
  for (uint32_t i = 0; i < m_uiNumRanges; ++i) {
    if (m_pkRanges[i].m_fNear != o->m_pkRanges[i].m_fNear || m_pkRanges[i].m_fFar != o->m_pkRanges[i].m_fFar)
      return false;
  }
  return true;
}

NiObject* NiRangeLODData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiRangeLODData;
  CopyMembers(clone, process);
  return clone;
}

void NiRangeLODData::CopyMembers(NiRangeLODData* dest, NiCloningProcess& process) {
  NiLODData::CopyMembers(dest, process);
  dest->m_kCenter = m_kCenter;
  // Unlike Duplicate, the clone also takes the world centre, so it can select with the same world
  // data at once.
  dest->m_kWorldCenter = m_kWorldCenter;
  dest->SetNumRanges(m_uiNumRanges);
  if (m_uiNumRanges) std::copy(m_pkRanges, m_pkRanges + m_uiNumRanges, dest->m_pkRanges);
}

void NiRangeLODData::GetViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiRangeLODData"));
  strings->Add(GeGetViewerPointString("m_kCenter", m_kCenter));
  strings->Add(GeGetViewerPointString("m_kWorldCenter", m_kWorldCenter));
  for (uint32_t i = 0; i < m_uiNumRanges; ++i) {
    strings->Add(NiViewerFormat(128, "range[%u] = %g   %g", i, double(m_pkRanges[i].m_fNear),
                                double(m_pkRanges[i].m_fFar)));
  }
}

// ---- NiScreenLODData ----------------------------------------------------------------------

NiScreenLODData::~NiScreenLODData() { delete[] m_pfProportions; }

void NiScreenLODData::SetNumProportions(uint32_t count) {
  if (count == m_uiNumProportions) return;
  // Added proportions are 0, which any size of 0 or more satisfies, so they have to be set before
  // a level is chosen.
  float* fresh = ResizedCopy(m_pfProportions, m_uiNumProportions, count);
  delete[] m_pfProportions;
  m_pfProportions = fresh;
  m_uiNumProportions = count;
}

void NiScreenLODData::UpdateWorldData(NiLODNode* node) {
  const GeTransform& world = node->GetWorldTransform();
  // A radius other than 0, whether set by the caller or stored by an earlier derivation, is used
  // as it is. Setting a bound of radius 0 makes the next update derive it from the children again.
  if (m_kBound.m_fRadius != 0.0f) {
    m_kWorldBound.Transform(m_kBound, world);
    return;
  }
  // Derived from the children, once they are current.
  node->UpdateStaleChildren();
  // Cleared so that the result of an earlier update is not merged in again.
  m_kWorldBound.m_fRadius = 0.0f;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    if (NiAVObject* child = node->GetAt(i)) m_kWorldBound.Merge(child->GetWorldBound());
  }
  // Stored in model space, so later updates can take the short path above. A zero scale has no
  // inverse; the model bound then keeps radius 0 and is derived again next time.
  if (world.scale != 0.0f) m_kBound.Transform(m_kWorldBound, world.Invert());
}

int32_t NiScreenLODData::GetLODLevel(const NiCamera* camera, NiLODNode*) {
  if (!camera) return 0;
  const float dist = NiLength(m_kWorldBound.m_kCenter - camera->GetWorldLocation());
  float r = m_kWorldBound.m_fRadius;
  // An eye inside the sphere gets the finest level, and the second test keeps the division below
  // away from 0.
  if (r > dist || dist <= 1e-6f) return 0;
  const NiFrustum& f = camera->GetViewFrustum();
  // Only a perspective view shrinks with distance; in an orthographic one the radius counts
  // directly.
  if (!f.m_bOrtho) r /= dist;
  const float height = f.m_fTop - f.m_fBottom;
  const float width = f.m_fRight - f.m_fLeft;
  // A frustum without width or height shows everything at the finest level.
  if (!(height != 0.0f && width != 0.0f)) return 0;
  // The smaller frustum dimension gives the larger factor. Radius 2 at distance 10 is 0.2; with
  // height 1 and width 2 the factor is max(2, 1) = 2, so the size is 0.4 at an adjust of 1.
  const float size = camera->GetLODAdjust() * r * std::max(2.0f / height, 2.0f / width);
  if (m_uiNumProportions == 0) return 0;
  for (uint32_t i = 0; i < m_uiNumProportions; ++i) {
    // Proportions should descend, since the first one not above the size wins. With 0.5 and 0.2, a
    // size of 0.4 gives level 1, and 0.1 falls through to level 2.
    if (m_pfProportions[i] <= size) return int32_t(i);
  }
  return int32_t(m_uiNumProportions);
}

NiLODData* NiScreenLODData::Duplicate() {
  auto* copy = new NiScreenLODData;
  // The world bound is not carried over, so the copy needs UpdateWorldData before it selects a
  // level.
  copy->m_kBound = m_kBound;
  copy->SetNumProportions(m_uiNumProportions);
  if (m_uiNumProportions) std::copy(m_pfProportions, m_pfProportions + m_uiNumProportions, copy->m_pfProportions);
  return copy;
}

int32_t NiScreenLODData::GetLODIndex(int32_t level) const {
  if (level < 0) return 0;
  // The count itself is a valid result: n proportions separate n + 1 levels, the last lying below
  // every threshold.
  return int32_t(std::min(uint32_t(level), m_uiNumProportions));
}

void NiScreenLODData::LoadBinary(NiNifStream& stream) {
  NiLODData::LoadBinary(stream);
  m_kBound.LoadBinary(stream);
  // The world bound is stored too, so the loaded object has one before its first update.
  m_kWorldBound.LoadBinary(stream);
  uint32_t count = 0;
  stream.ReadValue(count);
  // Each proportion takes 4 bytes. If the data is too short, the bounds just read are kept and the
  // proportions stay as they were.
  if (!stream.CheckAvailable(count, 4)) return;
  SetNumProportions(count);
  stream.ReadValues(m_pfProportions, count);
}

void NiScreenLODData::LinkObject(NiNifStream& stream) { NiLODData::LinkObject(stream); }

bool NiScreenLODData::RegisterStreamables(NiNifStream& stream) { return NiLODData::RegisterStreamables(stream); }

void NiScreenLODData::SaveBinary(NiNifStream& stream) {
  NiLODData::SaveBinary(stream);
  m_kBound.SaveBinary(stream);
  m_kWorldBound.SaveBinary(stream);
  stream.WriteValue(m_uiNumProportions);
  stream.WriteValues(m_pfProportions, m_uiNumProportions);
}

bool NiScreenLODData::IsEqual(NiObject* other) {
  if (!NiLODData::IsEqual(other)) return false;
  auto* o = static_cast<NiScreenLODData*>(other);
  if (m_kBound != o->m_kBound || m_kWorldBound != o->m_kWorldBound || m_uiNumProportions != o->m_uiNumProportions)
    return false;
  for (uint32_t i = 0; i < m_uiNumProportions; ++i) {
    if (m_pfProportions[i] != o->m_pfProportions[i]) return false;
  }
  return true;
}

NiObject* NiScreenLODData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiScreenLODData;
  CopyMembers(clone, process);
  return clone;
}

void NiScreenLODData::CopyMembers(NiScreenLODData* dest, NiCloningProcess& process) {
  NiLODData::CopyMembers(dest, process);
  dest->m_kBound = m_kBound;
  // Sizes the destination array first, as the copy below writes straight into it.
  dest->SetNumProportions(m_uiNumProportions);
  if (m_uiNumProportions) std::copy(m_pfProportions, m_pfProportions + m_uiNumProportions, dest->m_pfProportions);
}

void NiScreenLODData::GetViewerStrings(NiViewerTextArray* strings) {
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiScreenLODData"));
  strings->Add(m_kBound.GetViewerString("Bound"));
  strings->Add(m_kWorldBound.GetViewerString("World Bound"));
  for (uint32_t i = 0; i < m_uiNumProportions; ++i) {
    strings->Add(NiViewerFormat(128, "Proportion[%u] = %g", i, double(m_pfProportions[i])));
  }
}
