/*
 * Gives the interpolator base its refusals and its cloning: a value query that a class does not
 * override returns false and leaves the output untouched, and key look-ups go through the derived
 * class's channel queries.
 */
#include "scenegraph/animation/NiInterpolator.h"

NiImplementRTTI(NiInterpolator, NiObject);
NiImplementRTTI(NiKeyBasedInterpolator, NiInterpolator);

bool NiInterpolator::TransformAt(float, NiObjectNET*, NiQuatTransform&) { return false; }
bool NiInterpolator::ColorAt(float, NiObjectNET*, GeColor&) { return false; }
bool NiInterpolator::Point3At(float, NiObjectNET*, GePoint3&) { return false; }
bool NiInterpolator::QuaternionAt(float, NiObjectNET*, NiQuat&) { return false; }
bool NiInterpolator::FloatAt(float, NiObjectNET*, float&) { return false; }
bool NiInterpolator::BoolAt(float, NiObjectNET*, bool&) { return false; }

void NiInterpolator::KeyTimeSpan(float& begin, float& end) const {
  begin = 0.0f;
  end = 0.0f;
}

NiPointer<NiInterpolator> NiInterpolator::CopyForSpan(float, float) {
  const NiPointer<NiObject> clone = CloneDefault();
  NiInterpolator* copy = NiDynamicCast<NiInterpolator>(clone);
  // A clone that is no interpolator, or is this very object, ends in null, because detaching
  // `this` would untie the original from its scene objects.
  if (!copy || copy == this) return nullptr;
  copy->DetachDependencies();
  return copy;
}

void NiInterpolator::CopyMembers(NiInterpolator* dest, NiCloningProcess& process) {
  NiObject::CopyMembers(dest, process);
  dest->m_fLastTime = m_fLastTime;
}

AnimKey* NiKeyBasedInterpolator::KeyAt(uint32_t index, uint16_t channel) const {
  AnimKey* keys = ChannelKeys(channel);
  // The index is checked here because NiKeyAt is given no key count.
  if (!keys || index >= ChannelKeyCount(channel)) return nullptr;
  return NiKeyAt(keys, index, ChannelKeyStride(channel));
}
