/*
 * Computes a local transform that turns one axis of the animated object along the line to another
 * scene object. TransformAt takes a position from the translation sub-interpolator or from the
 * object itself, lets LookRotation build the rotation, multiplies in the roll and keeps the result
 * in m_kValue before copying it out. The look-at target is a plain pointer without a count, so
 * much of the remaining code decides when it may be kept: detaching swaps it for a name, binding
 * finds it again by that name, and loading and cloning check or redirect it.
 */
#include "scenegraph/animation/NiLookAtInterpolator.h"

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/scene/NiNode.h"

NiImplementRTTI(NiLookAtInterpolator, NiInterpolator);
NiImplementCreate(NiLookAtInterpolator)

namespace {

// Squared distances below this give no direction to look along.
constexpr float kNearestLook = 0.001f;
// Longest parent chain walked to find a target's place in a loaded scene.
constexpr uint32_t kMaxSceneDepth = 1u << 16;

bool HasName(const NiInternedString& name) { return name.Exists() && name.GetLength() > 0; }

// Rows (cos r, -sin r, 0), (sin r, cos r, 0), (0, 0, 1).
GeMatrix3 RollAbout(float r) {
  const float c = CosF(r);
  const float s = SinF(r);
  // The matrix starts as the identity, so the third row and column need no writes. For r = pi/2
  // the rows become (0, -1, 0), (1, 0, 0), (0, 0, 1), which takes X to Y.
  GeMatrix3 m;
  m.Set(0, 0, c);
  m.Set(0, 1, -s);
  m.Set(1, 0, s);
  m.Set(1, 1, c);
  return m;
}

// What each sub-interpolator must give, in the order translation, roll, scale.
bool GivesWhatSlotNeeds(const NiInterpolator* interpolator, uint32_t slot) {
  return slot == NiLookAtInterpolator::TRANSLATION ? interpolator->GivesPoint3() : interpolator->GivesFloat();
}

}  // namespace

NiLookAtInterpolator::NiLookAtInterpolator(NiAVObject* target, Axis axis, bool flip) : m_pkLookAt(target) {
  SetAxis(axis);
  SetFlip(flip);
}

NiLookAtInterpolator::Axis NiLookAtInterpolator::GetAxis() const {
  const uint16_t axis = uint16_t((m_uFlags & AXIS_MASK) >> AXIS_POS);
  return axis <= Z ? Axis(axis) : X;
}

void NiLookAtInterpolator::SetAxis(Axis axis) {
  // The shifted value is masked too, so an out-of-range axis cannot spill into other flags. With
  // flags 0x0003 (flip, Y), setting Z gives 0x0001 | 0x0004 = 0x0005, and flip survives.
  m_uFlags = uint16_t((m_uFlags & ~AXIS_MASK) | ((uint16_t(axis) << AXIS_POS) & AXIS_MASK));
}

// Emptying the name keeps a stale one from being bound later: after a null target BindDependencies
// has nothing to search for and returns false.
void NiLookAtInterpolator::SetLookAt(NiAVObject* target) {
  m_pkLookAt = target;
  m_kLookAtName = NiInternedString();
}

void NiLookAtInterpolator::InvalidateValue() {
  m_kValue.InvalidateTranslate();
  m_kValue.InvalidateRotate();
  m_kValue.InvalidateScale();
}

bool NiLookAtInterpolator::LookRotation(const NiAVObject* parent, const GePoint3& position, const GePoint3& lookAt,
                                        Axis axis, bool flip, GeMatrix3& local) {
  GeMatrix3 parentRotation;
  GePoint3 worldPosition = position;
  if (parent) {
    // The look-at point is in world space, so the local position is carried there first. Without a
    // parent the position already counts as a world position.
    const GeTransform& world = parent->GetWorldTransform();
    parentRotation = world.rotation;
    worldPosition = world.translate + world.scale * (world.rotation * position);
  }
  // Set before the early return below, so a caller that ignores the result still gets the
  // identity.
  local = GeMatrix3();
  GePoint3 direction = lookAt - worldPosition;
  // Written so that a direction of NaN also counts as too close.
  if (!(NiSqrLength(direction) >= kNearestLook)) return false;
  NiUnitize(direction);
  // Close to the Z axis the usual up vector is almost parallel to the direction, and the
  // projection below would leave next to nothing to normalise. For direction (0, 0, 1) it would be
  // exactly zero, so Y serves as up instead.
  const bool vertical = (direction.z > 0.999f && direction.z < 1.001f) || (direction.z > -1.001f && direction.z < -0.999f);
  const GePoint3 up = vertical ? GePoint3{0.0f, 1.0f, 0.0f} : GePoint3{0.0f, 0.0f, 1.0f};
  // Removes the part of up that lies along the direction, which leaves a vector perpendicular to
  // it. Direction (0.6, 0, 0.8) gives (0, 0, 1) - 0.8 * (0.6, 0, 0.8) = (-0.48, 0, 0.36),
  // normalised to (-0.8, 0, 0.6).
  GePoint3 upright = up - NiDot(direction, up) * direction;
  NiUnitize(upright);
  // Upright is perpendicular to the direction and to its negative alike, so it need not be
  // computed again after the sign change.
  if (!flip) direction = -direction;
  GeMatrix3 look;
  // The direction goes into the place of the chosen axis. In each case the third vector is the
  // cross product of the first two, so the result is a rotation and not a mirror image; a changed
  // sign or order in one case would break that.
  switch (axis) {
    case Y: look = GeMatrix3(NiCross(upright, direction), direction, -upright); break;
    case Z: look = GeMatrix3(NiCross(upright, direction), upright, direction); break;
    default: look = GeMatrix3(direction, upright, NiCross(direction, upright)); break;
  }
  // The transpose of a rotation is its inverse, so this takes the parent's rotation out again:
  // parentRotation * local equals look.
  local = GeTransposeTimes(parentRotation, look);
  return true;
}

// Without a target both the output and the cached value are invalidated. When a sub-interpolator
// fails, only the cached value is, and the output is left as it came in, so callers must go by the
// result. m_fLastTime moves on only after success.
bool NiLookAtInterpolator::TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) {
  if (!m_pkLookAt) {
    value.InvalidateTranslate();
    value.InvalidateRotate();
    value.InvalidateScale();
    InvalidateValue();
    return false;
  }
  NiAVObject* animated = NiDynamicCast<NiAVObject>(target);
  GePoint3 position;
  if (NiInterpolator* translation = m_aspInterps[TRANSLATION]) {
    if (!translation->Point3At(time, target, position)) {
      InvalidateValue();
      return false;
    }
    m_kValue.m_kTranslate = position;
  } else if (animated) {
    // The object's own translation only serves to find the direction; it is not written to
    // m_kValue.
    position = animated->GetTranslate();
  }

  GeMatrix3 local;
  if (LookRotation(animated ? animated->GetParent() : nullptr, position, m_pkLookAt->GetWorldTranslate(), GetAxis(),
                   GetFlip(), local)) {
    if (NiInterpolator* roll = m_aspInterps[ROLL]) {
      float angle = 0.0f;
      if (!roll->FloatAt(time, target, angle)) {
        InvalidateValue();
        return false;
      }
      // Multiplied on the right, the roll acts in the object's own space before the look rotation,
      // so it turns about local Z whichever axis is aimed. When the target is too near, the roll
      // is not even evaluated and the rotation stays the identity.
      local = local * RollAbout(angle);
    }
  }
  m_kValue.m_kRotate.FromRotation(local);

  if (NiInterpolator* scale = m_aspInterps[SCALE]) {
    float s = 0.0f;
    if (!scale->FloatAt(time, target, s)) {
      InvalidateValue();
      return false;
    }
    m_kValue.m_fScale = s;
  }
  if (m_kValue.IsInvalid()) {
    value.InvalidateTranslate();
    value.InvalidateRotate();
    value.InvalidateScale();
    return false;
  }
  value = m_kValue;
  m_fLastTime = time;
  return true;
}

// ---- spans and dependencies ----

void NiLookAtInterpolator::FoldConstantKeys() {
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) {
    if (sub) sub->FoldConstantKeys();
  }
}

void NiLookAtInterpolator::KeyTimeSpan(float& begin, float& end) const {
  NiKeySpan span;
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) {
    if (!sub) continue;
    float first = 0.0f;
    float last = 0.0f;
    sub->KeyTimeSpan(first, last);
    // A sub-interpolator whose two ends are equal covers no stretch of time and is left out. If
    // translation reports 1 to 3 and roll 0 to 0, only 1 to 3 is added, so the zeros do not count
    // as a start time.
    if (first != last) span.Add(first, last);
  }
  span.Report(begin, end);
}

void NiLookAtInterpolator::EnsureKeysAtSpan(float begin, float end) {
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) {
    if (sub) sub->EnsureKeysAtSpan(begin, end);
  }
}

NiPointer<NiInterpolator> NiLookAtInterpolator::CopyForSpan(float begin, float end) {
  NiPointer<NiInterpolator> copy = NiInterpolator::CopyForSpan(begin, end);
  auto* lookAt = NiDynamicCast<NiLookAtInterpolator>(copy);
  if (!lookAt) return copy;
  for (uint32_t i = 0; i < 3; ++i) {
    // Each slot of the copy is replaced by a copy cut to the same span, in place of what the base
    // call put there.
    lookAt->m_aspInterps[i] = m_aspInterps[i] ? m_aspInterps[i]->CopyForSpan(begin, end) : nullptr;
  }
  return copy;
}

bool NiLookAtInterpolator::BindDependencies(NiAVObjectPalette* palette) {
  // A bound target wins over the name, and the palette is not consulted at all.
  if (m_pkLookAt) return true;
  if (!palette || !HasName(m_kLookAtName)) return false;
  NiAVObject* found = palette->GetAVObject(m_kLookAtName.c_str());
  if (!found) return false;
  m_pkLookAt = found;
  return true;
}

bool NiLookAtInterpolator::DetachDependencies() {
  if (!m_pkLookAt) return false;
  const NiInternedString& name = m_pkLookAt->GetName();
  // A nameless target could not be found again by BindDependencies, so it is kept rather than
  // dropped.
  if (!HasName(name)) {
    m_kLookAtName = NiInternedString();
    return false;
  }
  m_kLookAtName = name;
  m_pkLookAt = nullptr;
  return true;
}

void NiLookAtInterpolator::PostLinkObject(NiNifStream& stream) {
  NiInterpolator::PostLinkObject(stream);
  if (!m_pkLookAt) return;
  // The target lives while a top-level object of the load holds it (it or an ancestor).
  uint32_t depth = 0;
  // Climbs from the target through its parents until one is a top-level object of the stream. The
  // depth limit ends the walk even if the parent links form a loop. A target that is not found is
  // cleared, as nothing would keep it alive, but the look-at name stays for a later bind.
  for (const NiAVObject* object = m_pkLookAt; object && depth < kMaxSceneDepth; object = object->GetParent(), ++depth) {
    for (uint32_t i = 0; i < stream.GetObjectCount(); ++i) {
      if (stream.GetObjectAt(i) == object) return;
    }
  }
  m_pkLookAt = nullptr;
}

// ---- streaming, comparison, cloning, debug texts ----

void NiLookAtInterpolator::LoadBinary(NiNifStream& stream) {
  NiInterpolator::LoadBinary(stream);
  stream.ReadValue(m_uFlags);
  m_pkLookAt = NiReadLinkedObject<NiAVObject>(stream);
  stream.LoadFixedString(m_kLookAtName);
  m_kValue.LoadBinary(stream);
  for (uint32_t i = 0; i < 3; ++i) {
    NiInterpolator* sub = NiReadLinkedObject<NiInterpolator>(stream);
    // A sub-interpolator that cannot give its slot's value is of the wrong class.
    if (sub && !GivesWhatSlotNeeds(sub, i)) {
      // The slot is emptied but the loop goes on, so the remaining links are still read in their
      // places.
      stream.SetCorrupt();
      sub = nullptr;
    }
    m_aspInterps[i] = sub;
  }
}

// LoadBinary has already turned the links into objects, so no link of this class is left to
// resolve here.
void NiLookAtInterpolator::LinkObject(NiNifStream& stream) { NiInterpolator::LinkObject(stream); }

bool NiLookAtInterpolator::RegisterStreamables(NiNifStream& stream) {
  if (!NiInterpolator::RegisterStreamables(stream)) return false;
  // Every sub-interpolator is saved with this one, also one registered before.
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) {
    if (sub) sub->RegisterStreamables(stream);
  }
  // The look-at target is not registered, as this object does not own it; SaveBinary only writes
  // its link.
  stream.RegisterFixedString(m_kLookAtName);
  return true;
}

void NiLookAtInterpolator::SaveBinary(NiNifStream& stream) {
  NiInterpolator::SaveBinary(stream);
  stream.WriteValue(m_uFlags);
  stream.SaveLinkID(m_pkLookAt);
  stream.SaveFixedString(m_kLookAtName);
  m_kValue.SaveBinary(stream);
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) stream.SaveLinkID(sub);
}

bool NiLookAtInterpolator::IsEqual(NiObject* other) {
  if (!NiInterpolator::IsEqual(other) || other->GetClassInfo() != GetClassInfo()) return false;
  const auto* o = static_cast<NiLookAtInterpolator*>(other);
  // The cached value takes part, so two interpolators with the same setup can differ after being
  // evaluated at different times.
  if (m_uFlags != o->m_uFlags || m_kValue != o->m_kValue) return false;
  // Targets compare by name: two objects looking at each other would compare forever.
  if ((m_pkLookAt == nullptr) != (o->m_pkLookAt == nullptr)) return false;
  if (m_pkLookAt && m_pkLookAt->GetName() != o->m_pkLookAt->GetName()) return false;
  for (uint32_t i = 0; i < 3; ++i) {
    NiInterpolator* a = m_aspInterps[i];
    NiInterpolator* b = o->m_aspInterps[i];
    if ((a == nullptr) != (b == nullptr)) return false;
    if (a && !a->IsEqual(b)) return false;
  }
  return true;
}

void NiLookAtInterpolator::GetViewerStrings(NiViewerTextArray* strings) {
  NiInterpolator::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiLookAtInterpolator"));
  strings->Add(NiGetViewerPointerString("m_pkLookAt", m_pkLookAt));
  m_kValue.GetViewerStrings(strings);
  for (const NiPointer<NiInterpolator>& sub : m_aspInterps) {
    if (sub) sub->GetViewerStrings(strings);
  }
}

NiObject* NiLookAtInterpolator::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiLookAtInterpolator;
  CopyMembers(clone, process);
  return clone;
}

void NiLookAtInterpolator::CopyMembers(NiLookAtInterpolator* dest, NiCloningProcess& process) {
  NiInterpolator::CopyMembers(dest, process);
  dest->m_uFlags = m_uFlags;
  // The copy looks at the original target until ProcessClone redirects it.
  dest->m_pkLookAt = m_pkLookAt;
  // A detached copy keeps the name it binds by.
  dest->m_kLookAtName = m_pkLookAt ? NiInternedString() : m_kLookAtName;
  dest->m_kValue = m_kValue;
  for (uint32_t i = 0; i < 3; ++i) {
    dest->m_aspInterps[i] = m_aspInterps[i] ? NiDynamicCast<NiInterpolator>(m_aspInterps[i]->CloneDefault()) : nullptr;
  }
}

void NiLookAtInterpolator::ProcessClone(NiCloningProcess& process) {
  NiInterpolator::ProcessClone(process);
  if (!m_pkLookAt) return;
  auto* clone = NiDynamicCast<NiLookAtInterpolator>(process.GetClone(this));
  // If the target was cloned in the same process, the copy follows that clone: a cloned figure
  // whose head looks at its own hand then looks at the cloned hand. Otherwise the original target
  // remains.
  auto* clonedTarget = NiDynamicCast<NiAVObject>(process.GetClone(m_pkLookAt));
  if (clone && clone != this && clonedTarget) clone->m_pkLookAt = clonedTarget;
}
