/*
 * Blends morph targets into a geometry's vertices in two stages: Update only decides whether a
 * morph is due, and FlushPendingUpdate later samples the interpolators into weights and sums the
 * weighted targets. The controller keeps one item, an interpolator and a weight, per target of the
 * morph data, so replacing the data rebuilds the items. Loading also takes two steps: LoadBinary
 * sets aside what the file holds, and LinkObject fills the items once the morph data is resolved
 * and the number of targets is known. Three file layouts can be read, but saving writes just the
 * newest.
 */
#include "scenegraph/animation/NiGeomMorpherController.h"

#include <algorithm>
#include <cstdio>

#include "base/GeGbk.h"
#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"

NiImplementRTTI(NiMorphData, NiObject);
NiImplementRTTI(NiGeomMorpherController, NiInterpController);
NiImplementCreate(NiMorphData)
NiImplementCreate(NiGeomMorpherController)

namespace {

constexpr uint32_t kNamedTargets = NiNifVersion(10, 1, 0, 104);
constexpr uint32_t kLastLegacyWeights = NiNifVersion(20, 1, 0, 2);
constexpr uint32_t kStoredWeights = NiNifVersion(20, 1, 0, 3);
// Vertex positions changed: bit 0 of the geometry data's change flags.
constexpr uint16_t kVerticesChanged = 0x0001;

// GetTargetName returns a reference, so an index out of range needs a string that outlives the
// call; the function-local static provides it.
const NiInternedString& EmptyName() {
  static const NiInternedString empty;
  return empty;
}

}  // namespace

// ---- morph data ----

void NiMorphData::SetTargets(uint32_t targets, uint32_t vertices) {
  // Clearing first makes the resize build fresh targets; otherwise surviving ones would keep their
  // old names, legacy weights and interpolators.
  m_kTargets.clear();
  m_kTargets.resize(targets);
  m_uiNumVertsPerTarget = vertices;
  for (MorphTarget& target : m_kTargets) target.m_kVertices.assign(vertices, GePoint3{});
}

const NiInternedString& NiMorphData::GetTargetName(uint32_t index) const {
  return index < m_kTargets.size() ? m_kTargets[index].m_kName : EmptyName();
}

void NiMorphData::LoadBinary(NiNifStream& stream) {
  NiObject::LoadBinary(stream);
  m_kTargets.clear();
  m_uiNumVertsPerTarget = 0;
  uint32_t targets = 0;
  uint32_t vertices = 0;
  uint8_t relative = 0;
  stream.ReadValue(targets);
  stream.ReadValue(vertices);
  stream.ReadValue(relative);
  // Only the exact value 1 means relative; a byte of 2, for instance, loads as absolute.
  m_bRelativeTargets = relative == 1;
  const uint32_t version = stream.GetFileVersion();
  const bool named = version >= kNamedTargets;
  const bool weighted = named && version <= kLastLegacyWeights;
  // Each target holds at least its name or key header, its weight and its vertices.
  const uint64_t perTarget = uint64_t(vertices) * 12 + (named ? 4 : 8) + (weighted ? 4 : 0);
  // The counts come straight from the file, so they are checked against the remaining data before
  // anything is allocated. With 100 vertices, a named and weighted target needs at least 100 * 12
  // + 4 + 4 = 1208 bytes. The separate vertex check is left out for zero targets, since no
  // vertices follow then.
  if (stream.IsCorrupt() || (targets > 0 && !stream.CheckAvailable(vertices, 12)) ||
      !stream.CheckAvailable(targets, perTarget)) {
    return;
  }
  m_uiNumVertsPerTarget = vertices;
  m_kTargets.resize(targets);
  for (uint32_t i = 0; i < targets && !stream.IsCorrupt(); ++i) {
    MorphTarget& target = m_kTargets[i];
    if (named) stream.LoadFixedString(target.m_kName);
    if (weighted) stream.ReadValue(target.m_fLegacyWeight);
    if (!named) {
      char name[16];
      // Files of this layout hold no names, so one is made from the index: target 3 becomes "MT
      // 3". The longest result, for a ten-digit index, takes 14 bytes with its terminator and fits
      // the buffer.
      std::snprintf(name, sizeof name, "MT %u", i);
      target.m_kName = NiInternedString(name);
      uint32_t count = 0;
      uint32_t type = 0;
      stream.ReadValue(count);
      stream.ReadValue(type);
      if (count > 0 && !stream.IsCorrupt()) {
        // The type is a raw number from the file, so it must be known to the table before Get
        // looks it up and its function pointers are called.
        if (!NiKeyKindTable::IsKind(AnimKey::FLOATCONTENT, AnimKey::KeyType(type))) {
          stream.SetCorrupt("NiMorphData: unknown key type");
          break;
        }
        const NiKeyKind& kind = NiKeyKindTable::Get(AnimKey::FLOATCONTENT, AnimKey::KeyType(type));
        AnimKey* keys = kind.LoadKeys(stream, count);
        // Keys from a failed read have not reached an interpolator yet, so they are released here
        // through the kind that made them. After SetKeys this function no longer frees them.
        if (stream.IsCorrupt() || !keys) {
          if (keys) kind.DeleteKeyArray(keys);
          break;
        }
        // Not each key kind has derived values, so the hook may be null; where it exists it runs
        // before the keys are handed over.
        if (kind.ComputeDerived) kind.ComputeDerived(keys, count, kind.KeySize);
        NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
        interpolator->SetKeys(static_cast<FloatKey*>(keys), count, AnimKey::KeyType(type));
        interpolator->FoldConstantKeys();
        // Kept on the target just for the way to the controller, whose LinkObject picks it up for
        // files of this age.
        target.m_spLegacyInterpolator = interpolator;
      }
    }
    if (!stream.CheckAvailable(vertices, 12)) break;
    target.m_kVertices.resize(vertices);
    for (GePoint3& v : target.m_kVertices) GeLoadPoint(stream, v);
  }
  // Loading is all or nothing for a corrupt stream: targets already read are dropped along with
  // the vertex count, so the two stay consistent.
  if (stream.IsCorrupt()) {
    m_kTargets.clear();
    m_uiNumVertsPerTarget = 0;
  }
}

void NiMorphData::LinkObject(NiNifStream& stream) { NiObject::LinkObject(stream); }

bool NiMorphData::RegisterStreamables(NiNifStream& stream) {
  // The names handed over here are the ones SaveBinary later writes with SaveFixedString. A false
  // result from the base ends the pass without them.
  if (!NiObject::RegisterStreamables(stream)) return false;
  for (const MorphTarget& target : m_kTargets) stream.RegisterFixedString(target.m_kName);
  return true;
}

void NiMorphData::SaveBinary(NiNifStream& stream) {
  // The layout written is the newest one, so there is no weight here; legacy weights have moved
  // into the controller's items by LinkObject and are saved from there.
  NiObject::SaveBinary(stream);
  stream.WriteValue(uint32_t(m_kTargets.size()));
  stream.WriteValue(m_uiNumVertsPerTarget);
  stream.WriteValue(uint8_t(m_bRelativeTargets ? 1 : 0));
  for (const MorphTarget& target : m_kTargets) {
    stream.SaveFixedString(target.m_kName);
    if (m_uiNumVertsPerTarget == 0) continue;
    for (uint32_t k = 0; k < m_uiNumVertsPerTarget; ++k) {
      // A target with fewer vertices than declared is padded with zero points, because a reader
      // expects exactly m_uiNumVertsPerTarget of them for each target.
      GeSavePoint(stream, k < target.m_kVertices.size() ? target.m_kVertices[k] : GePoint3{});
    }
  }
}

bool NiMorphData::IsEqual(NiObject* other) {
  // The matching class info is what permits the static_cast below.
  if (!NiObject::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiMorphData*>(other);
  if (m_kTargets.size() != o->m_kTargets.size() || m_uiNumVertsPerTarget != o->m_uiNumVertsPerTarget ||
      m_bRelativeTargets != o->m_bRelativeTargets) {
    return false;
  }
  for (size_t i = 0; i < m_kTargets.size(); ++i) {
    const MorphTarget& a = m_kTargets[i];
    const MorphTarget& b = o->m_kTargets[i];
    if (a.m_kName != b.m_kName || a.m_kVertices.size() != b.m_kVertices.size()) return false;
    for (size_t k = 0; k < a.m_kVertices.size(); ++k) {
      const GePoint3& p = a.m_kVertices[k];
      const GePoint3& q = b.m_kVertices[k];
      // The comparison is exact, without tolerance, and a NaN coordinate makes even identical data
      // unequal.
      if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
  }
  return true;
}

void NiMorphData::GetViewerStrings(NiViewerTextArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiMorphData"));
  strings->Add(NiGetViewerUIntString("m_uiNumTargets", GetNumTargets()));
  strings->Add(NiGetViewerUIntString("m_uiNumVertsPerTarget", m_uiNumVertsPerTarget));
  strings->Add(NiGetViewerTitle("MorphTargets"));
  for (const MorphTarget& target : m_kTargets) {
    // An interned string may give a null c_str, which is shown as an empty text.
    strings->Add(NiGetViewerTextString("m_pcName", target.m_kName.c_str() ? target.m_kName.c_str() : ""));
  }
}

// ---- controller ----

void NiGeomMorpherController::SetMorphData(NiMorphData* data, bool updateBound) {
  m_spMorphData = data;
  // Clearing before the resize resets weights and interpolators even when the new data has as many
  // targets as the old. Callers that want to keep them, such as CopyMembers, must fill the items
  // after this call, not before.
  m_kItems.clear();
  if (data) m_kItems.resize(data->GetNumTargets());
  if (updateBound) UpdateBound();
}

// Fits one sphere to target 0, then merges in the sphere of each further target and stores the
// result on the geometry's data. Without a geometry, its data or morph data nothing changes; with
// morph data that has no targets or no vertices, a default sphere is stored.
void NiGeomMorpherController::UpdateBound() {
  auto* geometry = NiDynamicCast<NiGeometry>(m_pkTarget);
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (!data || !m_spMorphData) return;
  NiBoundSphere bound;
  const uint32_t targets = m_spMorphData->GetNumTargets();
  const uint32_t vertices = m_spMorphData->GetNumVertsPerTarget();
  if (targets == 0 || vertices == 0) {
    data->SetBound(bound);
    return;
  }
  bound.ComputeFromData(vertices, m_spMorphData->GetTargetVertices(0));
  for (uint32_t i = 1; i < targets; ++i) {
    NiBoundSphere next;
    next.ComputeFromData(vertices, m_spMorphData->GetTargetVertices(i));
    bound.Merge(next);
  }
  data->SetBound(bound);
}

void NiGeomMorpherController::SetTarget(NiObjectNET* target) {
  if (target && !NiDynamicCast<NiGeometry>(target)) target = nullptr;
  // The base call comes first because UpdateBound reads m_pkTarget. If the morph data arrives
  // after the target, SetMorphData does the refit instead.
  NiInterpController::SetTarget(target);
  if (m_pkTarget && m_spMorphData) UpdateBound();
}

bool NiGeomMorpherController::HasValidTarget() const { return NiDynamicCast<NiGeometry>(m_pkTarget) != nullptr; }

void NiGeomMorpherController::Update(float time) {
  if (!m_spMorphData) return;
  // Under a manager each call makes the morph due, and the invalid time set here is what Morph
  // later passes to the interpolators.
  if (IsManagerControlled()) {
    m_bNeedsUpdate = true;
    m_fLastScaledTime = NI_INVALID_FLOAT;
    return;
  }
  // SkipsUpdate stands first so that it runs on each call, even with m_bAlwaysUpdate set. The flag
  // is only raised here, never lowered, so several updates between two draws cost a single morph.
  if (!SkipsUpdate(time) || m_bAlwaysUpdate) m_bNeedsUpdate = true;
}

// Order matters: the positions must be written before normals are derived from them, and the flag
// is lowered last. An early return for a missing geometry or missing data therefore leaves the
// morph pending for a later call.
void NiGeomMorpherController::FlushPendingUpdate() {
  auto* geometry = NiDynamicCast<NiGeometry>(m_pkTarget);
  if (!geometry || !m_bNeedsUpdate) return;
  NiGeometryData* data = geometry->GetModelData();
  if (!data) return;
  Morph(m_fLastScaledTime);
  data->MarkAsChanged(kVerticesChanged);
  if ((m_uMorphFlags & UPDATE_NORMALS) && data->GetNormals()) data->CalculateNormals();
  m_bNeedsUpdate = false;
}

void NiGeomMorpherController::Morph(float time) {
  auto* geometry = NiDynamicCast<NiGeometry>(m_pkTarget);
  NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
  if (!data || !m_spMorphData) return;
  const uint32_t targets = m_spMorphData->GetNumTargets();
  const bool relative = m_spMorphData->GetRelativeTargets();
  const bool items = !m_kItems.empty();
  for (uint32_t i = 0; i < targets; ++i) {
    InterpItem* item = i < m_kItems.size() ? &m_kItems[i] : nullptr;
    float w = item ? item->m_fWeight : 0.0f;
    // Target 0 of relative data is the base shape and counts in full, so its interpolator is not
    // sampled.
    if (i == 0 && relative) {
      w = 1.0f;
    } else {
      float value = 0.0f;
      // A missing or failing interpolator keeps the stored weight.
      if (!item || !item->m_spInterpolator || !item->m_spInterpolator->FloatAt(time, m_pkTarget, value)) continue;
      w = value;
    }
    if (items && item) item->m_fWeight = w;
  }
  // The weights are stored by now, so GetWeight reports the new ones even if the geometry has no
  // vertex array to write.
  GePoint3* out = data->GetVertices();
  if (!out) return;
  // A geometry with more vertices than the targets morphs only those the targets hold.
  const uint32_t n = std::min<uint32_t>(data->GetVertexCount(), m_spMorphData->GetNumVertsPerTarget());
  // The sum starts from zero rather than from the previous result, so repeated morphs don't pile
  // up. Vertices from n on keep their positions.
  for (uint32_t k = 0; k < n; ++k) out[k] = GePoint3{};
  for (uint32_t i = 0; i < targets; ++i) {
    const float w = (i == 0 && relative) ? 1.0f : (i < m_kItems.size() ? m_kItems[i].m_fWeight : 0.0f);
    // A weight of 0.0005 is skipped, while 0.001 and -0.5 are applied. The negated form also skips
    // NaN, for which both comparisons are false; testing for a small weight directly would let NaN
    // through into the vertices.
    if (!(w >= kSmallestWeight || w <= -kSmallestWeight)) continue;
    const GePoint3* v = m_spMorphData->GetTargetVertices(i);
    if (!v) continue;
    for (uint32_t k = 0; k < n; ++k) {
      out[k].x += w * v[k].x;
      out[k].y += w * v[k].y;
      out[k].z += w * v[k].z;
    }
  }
}

// ---- interpolator slots ----

uint16_t NiGeomMorpherController::InterpolatorCount() const {
  // The cap limits only the slot interface: 70000 targets give 65534 slots, while Morph counts in
  // 32 bits and still blends the others with their stored weights or interpolators.
  const uint32_t count = m_spMorphData ? m_spMorphData->GetNumTargets() : 0;
  // 0xFFFF means "none" in the slot operations.
  return uint16_t(std::min<uint32_t>(count, INVALID_INDEX - 1));
}

const char* NiGeomMorpherController::InterpolatorTag(uint16_t index) const {
  if (!m_spMorphData || index >= InterpolatorCount()) return "";
  const char* name = m_spMorphData->GetTargetName(index).c_str();
  return name ? name : "";
}

uint16_t NiGeomMorpherController::FindInterpolator(const char* tag) const {
  if (!tag || !m_spMorphData) return INVALID_INDEX;
  const uint16_t count = InterpolatorCount();
  // When two targets share a name ignoring case, the first one wins, and the later one can be
  // reached only by index.
  for (uint16_t i = 0; i < count; ++i) {
    const char* name = m_spMorphData->GetTargetName(i).c_str();
    if (name && GbkEqualNoCase(name, tag)) return i;
  }
  return INVALID_INDEX;
}

NiInterpolator* NiGeomMorpherController::InterpolatorAt(uint16_t index) const {
  return index < m_kItems.size() ? m_kItems[index].m_spInterpolator.Get() : nullptr;
}

void NiGeomMorpherController::ReplaceInterpolator(NiInterpolator* interpolator, uint16_t index) {
  // An index past the items is ignored without a report; the previous interpolator of a valid slot
  // is let go by the smart pointer.
  if (index < m_kItems.size()) m_kItems[index].m_spInterpolator = interpolator;
}

void NiGeomMorpherController::RecomputeKeyRange() {
  // A managed controller keeps the range it already has.
  if (IsManagerControlled()) return;
  m_fLoKeyTime = TIME_UNSET_LOW;
  m_fHiKeyTime = TIME_UNSET_HIGH;
  for (const InterpItem& item : m_kItems) {
    // Empty slots don't widen the range. Spans of 0.5 to 2 and 0 to 1.5 combine to 0 to 2; if no
    // slot is filled, the unset markers stay in both fields.
    if (!item.m_spInterpolator) continue;
    float begin = 0.0f;
    float end = 0.0f;
    item.m_spInterpolator->KeyTimeSpan(begin, end);
    if (begin < m_fLoKeyTime) m_fLoKeyTime = begin;
    if (end > m_fHiKeyTime) m_fHiKeyTime = end;
  }
}

NiPointer<NiInterpolator> NiGeomMorpherController::MakePoseInterpolator(uint16_t index) {
  // The new interpolator holds the slot's current weight as a constant, or 0 for an index past the
  // items.
  return new NiFloatInterpolator(GetWeight(index));
}

void NiGeomMorpherController::CopyPoseInto(NiInterpolator* interpolator, uint16_t index) {
  // An interpolator of another type, or null, is left untouched.
  if (auto* pose = NiDynamicCast<NiFloatInterpolator>(interpolator)) pose->SetPoseValue(GetWeight(index));
}

NiPointer<NiBlendInterpolator> NiGeomMorpherController::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                              float weightThreshold,
                                                                              uint8_t arraySize) {
  return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}

void NiGeomMorpherController::EnsureKeysAtSpan(float begin, float end) {
  for (InterpItem& item : m_kItems) {
    if (item.m_spInterpolator) item.m_spInterpolator->EnsureKeysAtSpan(begin, end);
  }
}

bool NiGeomMorpherController::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesFloat();
}

// ---- streaming ----

void NiGeomMorpherController::LoadBinary(NiNifStream& stream) {
  NiInterpController::LoadBinary(stream);
  // Remembered because LinkObject has to take up the links in the same layout that was read here.
  m_uiLoadVersion = stream.GetFileVersion();
  m_kLoadedItems.clear();
  stream.ReadValue(m_uMorphFlags);
  stream.ReadLinkID();
  uint8_t always = 0;
  stream.ReadValue(always);
  m_bAlwaysUpdate = always != 0;
  if (m_uiLoadVersion >= kNamedTargets && m_uiLoadVersion <= kLastLegacyWeights) {
    // This layout has only a list of links here; LinkObject resolves them, and the weights come
    // from the morph data. For older files nothing more is read, as their keys lie in the targets.
    stream.ReadLinkCount();
  } else if (m_uiLoadVersion >= kStoredWeights) {
    uint32_t count = 0;
    // Each item takes 8 bytes, a 4-byte reference and a 4-byte weight, so an oversized count is
    // turned away before the resize.
    if (!stream.ReadValue(count) || !stream.CheckAvailable(count, 8)) return;
    m_kLoadedItems.resize(count);
    for (InterpItem& item : m_kLoadedItems) {
      NiObject* object = stream.ReadObjectRef();
      item.m_spInterpolator = NiDynamicCast<NiInterpolator>(object);
      // A null reference is a valid empty slot; an object that is not an interpolator marks the
      // stream corrupt.
      if (object && !item.m_spInterpolator) stream.SetCorrupt();
      stream.ReadValue(item.m_fWeight);
    }
  }
}

void NiGeomMorpherController::LinkObject(NiNifStream& stream) {
  // Links are resolved in the order they were read, so the base must take its own before the morph
  // data link is taken.
  NiInterpController::LinkObject(stream);
  // This sizes m_kItems, so it must come before the copies below. The bound is refitted only if
  // the target is already known; otherwise SetTarget does it later.
  SetMorphData(NiResolveLinkedObject<NiMorphData>(stream), m_pkTarget != nullptr);
  const uint32_t version = m_uiLoadVersion;
  if (version >= kStoredWeights) {
    // The counts may differ: surplus loaded items are dropped, and targets without one keep weight
    // 0 and no interpolator.
    for (size_t i = 0; i < m_kItems.size() && i < m_kLoadedItems.size(); ++i) m_kItems[i] = m_kLoadedItems[i];
  } else {
    for (size_t i = 0; i < m_kItems.size(); ++i) {
      // Needs no null check on m_spMorphData, because SetMorphData leaves m_kItems empty when
      // there is no data.
      const NiMorphData::MorphTarget* target = m_spMorphData->GetTarget(uint32_t(i));
      m_kItems[i].m_fWeight = target ? target->m_fLegacyWeight : 0.0f;
      if (version < kNamedTargets && target) m_kItems[i].m_spInterpolator = target->m_spLegacyInterpolator;
    }
    if (version >= kNamedTargets) {
      // Every link is taken in order; those past the targets are dropped.
      const uint32_t links = stream.NextLinkCount();
      for (uint32_t i = 0; i < links; ++i) {
        NiInterpolator* interpolator = NiResolveLinkedObject<NiInterpolator>(stream);
        if (i < m_kItems.size()) m_kItems[i].m_spInterpolator = interpolator;
      }
    }
  }
  m_kLoadedItems.clear();
}

bool NiGeomMorpherController::RegisterStreamables(NiNifStream& stream) {
  if (!NiInterpController::RegisterStreamables(stream)) return false;
  // The morph data and interpolators registered here are the objects SaveBinary links to.
  if (m_spMorphData) m_spMorphData->RegisterStreamables(stream);
  for (const InterpItem& item : m_kItems) {
    if (item.m_spInterpolator) item.m_spInterpolator->RegisterStreamables(stream);
  }
  return true;
}

void NiGeomMorpherController::SaveBinary(NiNifStream& stream) {
  NiInterpController::SaveBinary(stream);
  stream.WriteValue(m_uMorphFlags);
  stream.SaveLinkID(m_spMorphData);
  stream.WriteValue(uint8_t(m_bAlwaysUpdate ? 1 : 0));
  // The count comes from the morph data, so the file holds one entry per target; a target without
  // an item is written as a null link and weight 0.
  const uint32_t count = m_spMorphData ? m_spMorphData->GetNumTargets() : 0;
  stream.WriteValue(count);
  for (uint32_t i = 0; i < count; ++i) {
    stream.SaveLinkID(i < m_kItems.size() ? m_kItems[i].m_spInterpolator.Get() : nullptr);
    stream.WriteValue(i < m_kItems.size() ? m_kItems[i].m_fWeight : 0.0f);
  }
}

bool NiGeomMorpherController::IsEqual(NiObject* other) {
  if (!NiInterpController::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiGeomMorpherController*>(other);
  // Two controllers that both lack morph data match here and go on to the item comparison.
  if (!m_spMorphData || !o->m_spMorphData) {
    if (m_spMorphData || o->m_spMorphData) return false;
  } else if (!m_spMorphData->IsEqual(o->m_spMorphData)) {
    return false;
  }
  if (m_kItems.size() != o->m_kItems.size()) return false;
  for (size_t i = 0; i < m_kItems.size(); ++i) {
    NiInterpolator* a = m_kItems[i].m_spInterpolator;
    NiInterpolator* b = o->m_kItems[i].m_spInterpolator;
    if ((a == nullptr) != (b == nullptr) || (a && !a->IsEqual(b))) return false;
    if (m_kItems[i].m_fWeight != o->m_kItems[i].m_fWeight) return false;
  }
  return true;
}

void NiGeomMorpherController::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpController::GetViewerStrings(strings);
}

// ---- cloning ----

NiObject* NiGeomMorpherController::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiGeomMorpherController;
  CopyMembers(clone, process);
  return clone;
}

void NiGeomMorpherController::CopyMembers(NiGeomMorpherController* dest, NiCloningProcess& process) {
  NiInterpController::CopyMembers(dest, process);
  dest->m_uMorphFlags = m_uMorphFlags;
  // The morph data is shared with the clone, not copied, so a change to its vertices shows in
  // both. The call also creates the items that the loop below fills.
  dest->SetMorphData(m_spMorphData, dest->m_pkTarget != nullptr);
  for (size_t i = 0; i < m_kItems.size() && i < dest->m_kItems.size(); ++i) {
    if (NiInterpolator* interpolator = m_kItems[i].m_spInterpolator) {
      dest->m_kItems[i].m_spInterpolator = NiDynamicCast<NiInterpolator>(interpolator->FindOrCreateClone(process));
    }
    dest->m_kItems[i].m_fWeight = m_kItems[i].m_fWeight;
  }
}

void NiGeomMorpherController::ProcessClone(NiCloningProcess& process) {
  NiInterpController::ProcessClone(process);
  for (InterpItem& item : m_kItems) {
    // The check keeps an interpolator that the process has already handled, for instance one
    // shared by two slots, from being handled again.
    if (item.m_spInterpolator && !process.IsProcessed(item.m_spInterpolator)) item.m_spInterpolator->ProcessClone(process);
  }
}
