// Interpolators answer the value of an animated quantity at a time: the base contract with
// the cache of the last answer, and the base of the interpolators that read key channels.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/animation/NiAnimationKey.h"
#include "scenegraph/animation/NiQuatTransform.h"
#include "scenegraph/core/object/NiObject.h"

class NiObjectNET;
class NiAVObjectPalette;

class NiInterpolator : public NiObject {
  NiDeclareRTTI;

public:
  // The time is in the caller's time base; `target` is the animated object (only the
  // look-at interpolator reads it). True when a valid value was written.
  virtual bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value);
  virtual bool ColorAt(float time, NiObjectNET* target, GeColor& value);
  virtual bool Point3At(float time, NiObjectNET* target, GePoint3& value);
  virtual bool QuaternionAt(float time, NiObjectNET* target, NiQuat& value);
  virtual bool FloatAt(float time, NiObjectNET* target, float& value);
  virtual bool BoolAt(float time, NiObjectNET* target, bool& value);
  // Exactly one is true for a concrete class: the value operation it implements.
  virtual bool GivesBool() const { return false; }
  virtual bool GivesFloat() const { return false; }
  virtual bool GivesQuaternion() const { return false; }
  virtual bool GivesPoint3() const { return false; }
  virtual bool GivesColor() const { return false; }
  virtual bool GivesTransform() const { return false; }
  // Replaces channels whose keys never change by a pose.
  virtual void FoldConstantKeys() {}
  // First and last key time over the channels with keys; 0 and 0 without keys.
  virtual void KeyTimeSpan(float& begin, float& end) const;
  // Keys exactly at begin and end in every channel that has keys.
  virtual void EnsureKeysAtSpan(float begin, float end) {}
  // A copy whose keys are those in [begin, end], re-timed to start at 0. The base makes
  // a clone and detaches it from its scene objects.
  virtual NiPointer<NiInterpolator> CopyForSpan(float begin, float end);
  // Ties the interpolator to the scene objects it reads (by name, through the palette).
  virtual bool BindDependencies(NiAVObjectPalette* palette) { return true; }
  // Unties it, keeping names to bind by.
  virtual bool DetachDependencies() { return true; }
  // True when the value depends on more than the time.
  virtual bool NeedsEveryUpdate() const { return false; }

  float GetLastTime() const { return m_fLastTime; }

protected:
  void CopyMembers(NiInterpolator* dest, NiCloningProcess& process);
  // Forgets the last answer, so that the next call evaluates.
  void ForgetLastTime() { m_fLastTime = NI_INVALID_FLOAT; }

  float m_fLastTime = NI_INVALID_FLOAT;
};

using NiInterpolatorPtr = NiPointer<NiInterpolator>;

// An interpolator whose value comes from key channels of animation data objects.
class NiKeyBasedInterpolator : public NiInterpolator {
  NiDeclareRTTI;

public:
  // Content NUMKEYCONTENTS (6) marks a channel that does not exist.
  virtual uint16_t ChannelCount() const = 0;
  virtual uint32_t ChannelKeyCount(uint16_t channel) const = 0;
  virtual AnimKey::KeyType ChannelKeyType(uint16_t channel) const = 0;
  virtual AnimKey::KeyContent ChannelContent(uint16_t channel) const = 0;
  virtual AnimKey* ChannelKeys(uint16_t channel) const = 0;
  virtual uint8_t ChannelKeyStride(uint16_t channel) const = 0;
  // No keys and a valid constant value.
  virtual bool IsChannelPosed(uint16_t channel) const = 0;

  // Key `index` of the channel; null past the channel's keys.
  AnimKey* KeyAt(uint32_t index, uint16_t channel) const;
};
