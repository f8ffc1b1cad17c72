// Turns an object so that one of its axes points at another scene object, with optional
// translation, roll and scale from three sub-interpolators. NIF block
// "NiLookAtInterpolator": flags, target link, look-at name, value, three links.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiInterpolator.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiAVObject;

class NiLookAtInterpolator : public NiInterpolator {
  NiDeclareRTTI;
  NiDeclareCreate(NiLookAtInterpolator);
  NiDeclareClone(NiLookAtInterpolator);
  NiDeclareStream;
  NiDeclareViewerStrings;

public:
  enum Axis : uint16_t { X = 0, Y = 1, Z = 2 };
  enum : uint16_t { FLIP_MASK = 0x0001, AXIS_MASK = 0x0006, AXIS_POS = 1 };
  enum SubInterpolator : uint32_t { TRANSLATION = 0, ROLL = 1, SCALE = 2 };

  NiLookAtInterpolator() = default;
  NiLookAtInterpolator(NiAVObject* target, Axis axis, bool flip);

  // Fails while no target is bound, and when a sub-interpolator fails at this time.
  bool TransformAt(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool GivesTransform() const override { return true; }
  // The value follows the target's position, not only the time.
  bool NeedsEveryUpdate() const override { return true; }

  // Passed on to each sub-interpolator.
  void FoldConstantKeys() override;
  void KeyTimeSpan(float& begin, float& end) const override;
  void EnsureKeysAtSpan(float begin, float end) override;
  NiPointer<NiInterpolator> CopyForSpan(float begin, float end) override;
  // A detached interpolator finds its target by name in the palette.
  bool BindDependencies(NiAVObjectPalette* palette) override;
  // Keeps the target's name and drops the target; false (nothing changed) without a target
  // and when the target has no name (the name is emptied, the target stays).
  bool DetachDependencies() override;
  void ProcessClone(NiCloningProcess& process) override;
  // A target read from a file is kept only when the loaded scene holds it.
  void PostLinkObject(NiNifStream& stream) override;

  // The target is not counted: it must outlive the interpolator or be detached first.
  NiAVObject* GetLookAt() const { return m_pkLookAt; }
  // Sets the target and empties the look-at name.
  void SetLookAt(NiAVObject* target);
  const NiInternedString& GetLookAtName() const { return m_kLookAtName; }

  uint16_t GetFlags() const { return m_uFlags; }
  bool GetFlip() const { return (m_uFlags & FLIP_MASK) != 0; }
  void SetFlip(bool flip) { m_uFlags = uint16_t(flip ? (m_uFlags | FLIP_MASK) : (m_uFlags & ~FLIP_MASK)); }
  // The stored axis 3 counts as X.
  Axis GetAxis() const;
  void SetAxis(Axis axis);

  NiInterpolator* GetTranslationInterpolator() const { return m_aspInterps[TRANSLATION]; }
  NiInterpolator* GetRollInterpolator() const { return m_aspInterps[ROLL]; }
  NiInterpolator* GetScaleInterpolator() const { return m_aspInterps[SCALE]; }
  void SetTranslationInterpolator(NiInterpolator* interpolator) { m_aspInterps[TRANSLATION] = interpolator; }
  void SetRollInterpolator(NiInterpolator* interpolator) { m_aspInterps[ROLL] = interpolator; }
  void SetScaleInterpolator(NiInterpolator* interpolator) { m_aspInterps[SCALE] = interpolator; }

  const NiQuatTransform& GetValue() const { return m_kValue; }

  // The local rotation under `parent` (null: none) that turns the axis of an object at local
  // `position` towards the world point `lookAt`; false, with the identity, when the point is
  // nearer than about 0.0316.
  static bool LookRotation(const NiAVObject* parent, const GePoint3& position, const GePoint3& lookAt, Axis axis,
                           bool flip, GeMatrix3& local);

private:
  // The translation x, rotation x and scale markers of the cached value.
  void InvalidateValue();

  uint16_t m_uFlags = 0;
  NiAVObject* m_pkLookAt = nullptr;
  NiInternedString m_kLookAtName;
  NiQuatTransform m_kValue;
  NiPointer<NiInterpolator> m_aspInterps[3];
};
