// Controllers that animate one value of one named modifier of their particle system from an
// interpolator: the modifier controller base (the name, the modifier found by it whenever the
// target changes and after linking), the float and bool families, the eighteen float value
// controllers and the active-flag controller. A controller finds its modifier by name and kind
// and does nothing without one.
// NIF blocks: the interpolator controller part, the modifier name (a string-table index after
// 20.1.0.0, else a length and characters); the float and bool families add, before 10.1.0.104,
// a link to their key data. The value controllers add nothing.
#pragma once
#include <cstdint>

#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiParticleSystem;
class NiPSysModifier;
class NiPSysEmitter;

class NiPSysModifierCtlr : public NiSingleInterpController {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  // Drops the modifier, moves to the target and, with one, finds the modifier by name.
  void SetTarget(NiObjectNET* target) override;
  void PostLinkObject(NiNifStream& stream) override;
  // A particle system with a modifier of the (set) name and of the controller's kind.
  bool AcceptsTarget(NiObjectNET* target) const override;
  // Called when the system resets.
  virtual void OnSystemReset() {}
  void ProcessClone(NiCloningProcess& process) override;

  const NiInternedString& GetModifierName() const { return m_kModifierName; }
  // Takes effect at the next target change or link.
  void SetModifierName(const NiInternedString& name) { m_kModifierName = name; }
  // The target's modifier of that name; null without a target or such a modifier (also once
  // the modifier was renamed).
  NiPSysModifier* GetModifier() const;

protected:
  NiPSysModifierCtlr() = default;
  explicit NiPSysModifierCtlr(const NiInternedString& name) : m_kModifierName(name) {}
  void CopyMembers(NiPSysModifierCtlr* dest, NiCloningProcess& process);
  // Whether the named modifier is of the kind this controller drives.
  virtual bool AcceptsModifier(const NiPSysModifier* modifier) const;
  void FindModifier();

  NiInternedString m_kModifierName;
  // The target system holds it.
  NiPSysModifier* m_pkModifier = nullptr;
};

// Float values: pose and blend interpolators deliver floats; old files link a NiFloatData.
class NiPSysModifierFloatCtlr : public NiPSysModifierCtlr {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  void Update(float time) override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

  // The value now (0 without a modifier of the kind); a set without one does nothing.
  virtual void GetModifierValue(float& value) = 0;
  virtual void SetModifierValue(float value) = 0;

protected:
  NiPSysModifierFloatCtlr() = default;
  explicit NiPSysModifierFloatCtlr(const NiInternedString& name) : NiPSysModifierCtlr(name) {}
  void CopyMembers(NiPSysModifierFloatCtlr* dest, NiCloningProcess& process);
  // The emitter named, when the target has one.
  NiPSysEmitter* Emitter() const;

  bool m_bReadsData = false;
};

// Bool values, as the float family.
class NiPSysModifierBoolCtlr : public NiPSysModifierCtlr {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  void Update(float time) override;
  NiPointer<NiInterpolator> MakePoseInterpolator(uint16_t index) override;
  void CopyPoseInto(NiInterpolator* interpolator, uint16_t index) override;
  NiPointer<NiBlendInterpolator> MakeBlendInterpolator(uint16_t index, bool managerControlled, bool accumulate,
                                                       float weightThreshold, uint8_t arraySize) override;
  bool AcceptsInterpolator(NiInterpolator* interpolator, uint16_t index) const override;

  virtual void GetModifierValue(bool& value) = 0;
  virtual void SetModifierValue(bool value) = 0;

protected:
  NiPSysModifierBoolCtlr() = default;
  explicit NiPSysModifierBoolCtlr(const NiInternedString& name) : NiPSysModifierCtlr(name) {}
  void CopyMembers(NiPSysModifierBoolCtlr* dest, NiCloningProcess& process);

  bool m_bReadsData = false;
};

// One float value controller: its class, base and nothing of its own but the value.
#define NI_PSYS_VALUE_CTLR(classname, base, type)                                        \
  class classname : public base {                                                          \
    NiDeclareRTTI                                                                          \
    NiDeclareCreate(classname)                                                             \
    NiDeclareClone(classname)                                                              \
    NiDeclareViewerStrings                                                                 \
  public:                                                                                  \
    classname() = default;                                                                 \
    explicit classname(const NiInternedString& name) : base(name) {}                      \
    void GetModifierValue(type& value) override;                                           \
    void SetModifierValue(type value) override;                                            \
                                                                                           \
  protected:                                                                               \
    bool AcceptsModifier(const NiPSysModifier* modifier) const override;                   \
  };

NI_PSYS_VALUE_CTLR(NiPSysEmitterSpeedCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterDeclinationCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterDeclinationVarCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterPlanarAngleCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterPlanarAngleVarCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterLifeSpanCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysEmitterInitialRadiusCtlr, NiPSysModifierFloatCtlr, float)
// Rotation, field, gravity and air-field modifiers.
NI_PSYS_VALUE_CTLR(NiPSysInitialRotSpeedCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysInitialRotSpeedVarCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysInitialRotAngleCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysInitialRotAngleVarCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysFieldMagnitudeCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysFieldAttenuationCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysFieldMaxDistanceCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysGravityStrengthCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysAirFieldAirFrictionCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysAirFieldInheritVelocityCtlr, NiPSysModifierFloatCtlr, float)
NI_PSYS_VALUE_CTLR(NiPSysAirFieldSpreadCtlr, NiPSysModifierFloatCtlr, float)
// The active flag of any modifier, set only when it changes.
NI_PSYS_VALUE_CTLR(NiPSysModifierActiveCtlr, NiPSysModifierBoolCtlr, bool)

#undef NI_PSYS_VALUE_CTLR
