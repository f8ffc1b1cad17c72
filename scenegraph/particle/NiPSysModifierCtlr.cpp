/*
 * Drives one value of a named modifier from an interpolator. The base controller looks the
 * modifier up by name in its target particle system and caches a plain pointer, refreshed when the
 * target changes, after linking and on cloning. On each update the float or bool family samples
 * its interpolator and hands the result to SetModifierValue, which the macro-built classes near
 * the end forward to one setter of the modifier. The same classes' GetModifierValue supplies the
 * current value when a pose interpolator is made or refreshed. Access goes through GetModifier, so
 * a missing, renamed or wrong-kind modifier turns reads into zero or false and writes into
 * nothing.
 */
#include "scenegraph/particle/NiPSysModifierCtlr.h"

#include <algorithm>

#include "scenegraph/animation/NiInterpolatorSupport.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/particle/NiPSysEmitter.h"
#include "scenegraph/particle/NiPSysFieldModifiers.h"
#include "scenegraph/particle/NiPSysForceModifiers.h"
#include "scenegraph/particle/NiPSysLookModifiers.h"
#include "scenegraph/particle/NiParticleSystem.h"

// The parent named in each line forms the chain that NiDynamicCast climbs, so a cast to
// NiPSysModifierCtlr, as in IsEqual and ProcessClone, also succeeds for the float and bool
// families.
NiImplementRTTI(NiPSysModifierCtlr, NiSingleInterpController);
NiImplementRTTI(NiPSysModifierFloatCtlr, NiPSysModifierCtlr);
NiImplementRTTI(NiPSysModifierBoolCtlr, NiPSysModifierCtlr);

// ---- NiPSysModifierCtlr -----------------------------------------------------------------------

void NiPSysModifierCtlr::FindModifier() {
  // A target that is not a particle system gives null here, and the cached modifier then becomes
  // null as well. The modifier's kind is not tested at this point; the value accessors do that by
  // casting.
  auto* system = NiDynamicCast<NiParticleSystem>(m_pkTarget);
  m_pkModifier = system && m_kModifierName.Exists() ? system->GetModifierByName(m_kModifierName) : nullptr;
}

void NiPSysModifierCtlr::SetTarget(NiObjectNET* target) {
  // Cleared before the base moves the target, since the pointer belongs to the old system. With a
  // null target no search follows and it stays null.
  m_pkModifier = nullptr;
  NiSingleInterpController::SetTarget(target);
  if (m_pkTarget) FindModifier();
}

// The search waits for this pass because it needs the target link resolved and the system's
// modifiers in place with their names. Any pointer found earlier is discarded first.
void NiPSysModifierCtlr::PostLinkObject(NiNifStream& stream) {
  NiSingleInterpController::PostLinkObject(stream);
  m_pkModifier = nullptr;
  if (m_pkTarget) FindModifier();
}

NiPSysModifier* NiPSysModifierCtlr::GetModifier() const {
  // The name is compared again on every call, so the cached pointer counts only while both names
  // agree. For example, after a search for "A", SetModifierName("B") makes this return null until
  // the next search, and setting "A" again brings the same modifier back.
  if (!m_pkTarget || !m_pkModifier || !(m_pkModifier->GetName() == m_kModifierName)) return nullptr;
  return m_pkModifier;
}

// Accepts everything by default, even null, so callers test for null themselves, as AcceptsTarget
// does. The value controllers override it with a test of the modifier's class.
bool NiPSysModifierCtlr::AcceptsModifier(const NiPSysModifier*) const { return true; }

bool NiPSysModifierCtlr::AcceptsTarget(NiObjectNET* target) const {
  auto* system = NiDynamicCast<NiParticleSystem>(target);
  // The controller must already have a target of its own, and an empty name is refused along with
  // an unset one.
  if (!system || !m_pkTarget || !m_kModifierName.Exists() || m_kModifierName.GetLength() == 0) return false;
  // Searches the candidate system and leaves the cached pointer alone, so asking the question does
  // not change what the controller drives.
  NiPSysModifier* modifier = system->GetModifierByName(m_kModifierName);
  return modifier && AcceptsModifier(modifier);
}

void NiPSysModifierCtlr::CopyMembers(NiPSysModifierCtlr* dest, NiCloningProcess& process) {
  NiSingleInterpController::CopyMembers(dest, process);
  // Only the name is copied. The cached modifier belongs to the source's system, so ProcessClone
  // finds the right one for the copy.
  dest->m_kModifierName = m_kModifierName;
}

void NiPSysModifierCtlr::ProcessClone(NiCloningProcess& process) {
  NiSingleInterpController::ProcessClone(process);
  auto* clone = NiDynamicCast<NiPSysModifierCtlr>(process.GetClone(this));
  // Without a target the clone keeps a null modifier; a later SetTarget on it will do the search.
  if (!clone || clone == this || !clone->m_pkTarget) return;
  // The modifier's clone when it was cloned with the system, else the clone's own by name.
  auto* modifier = m_pkModifier ? NiDynamicCast<NiPSysModifier>(process.GetClone(m_pkModifier)) : nullptr;
  if (modifier) {
    clone->m_pkModifier = modifier;
  } else {
    // Searches the clone's own target, which may be a different system from this controller's.
    clone->FindModifier();
  }
}

void NiPSysModifierCtlr::LoadBinary(NiNifStream& stream) {
  NiSingleInterpController::LoadBinary(stream);
  // The string follows the whole base part, the same position in which SaveBinary writes it.
  stream.LoadFixedString(m_kModifierName);
}
void NiPSysModifierCtlr::LinkObject(NiNifStream& stream) { NiSingleInterpController::LinkObject(stream); }
bool NiPSysModifierCtlr::RegisterStreamables(NiNifStream& stream) {
  if (!NiSingleInterpController::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kModifierName);
  return true;
}
void NiPSysModifierCtlr::SaveBinary(NiNifStream& stream) {
  NiSingleInterpController::SaveBinary(stream);
  stream.SaveFixedString(m_kModifierName);
}
bool NiPSysModifierCtlr::IsEqual(NiObject* other) {
  if (!NiSingleInterpController::IsEqual(other)) return false;
  auto* o = NiDynamicCast<NiPSysModifierCtlr>(other);
  // The names are compared before the modifiers, so two controllers with different names differ
  // even if neither finds a modifier.
  if (!o || m_kModifierName != o->m_kModifierName) return false;
  NiPSysModifier* mine = GetModifier();
  NiPSysModifier* theirs = o->GetModifier();
  // Two controllers that both lack a modifier are equal, while one with and one without are not.
  // When both have one, the modifiers are compared by content, so controllers in separate systems
  // can match.
  if (!mine || !theirs) return !mine && !theirs;
  return mine->IsEqual(theirs);
}
void NiPSysModifierCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (!strings) return;
  strings->Add(NiGetViewerTitle("NiPSysModifierCtlr"));
  // An unset name has no characters to show, so an empty text stands in for the null pointer.
  strings->Add(NiGetViewerTextString("Modifier Name", m_kModifierName.c_str() ? m_kModifierName.c_str() : ""));
}

// ---- NiPSysModifierFloatCtlr ------------------------------------------------------------------

NiPSysEmitter* NiPSysModifierFloatCtlr::Emitter() const { return NiDynamicCast<NiPSysEmitter>(GetModifier()); }

// The order of the tests matters: ReadyForUpdate goes first, and the interpolator and the scaled
// time are used only after it agrees. If the interpolator delivers no value, the modifier keeps
// its last one instead of being set to the 0 that value starts with.
void NiPSysModifierFloatCtlr::Update(float time) {
  float value = 0.0f;
  if (!ReadyForUpdate(time) || !m_spInterpolator->FloatAt(m_fLastScaledTime, m_pkTarget, value)) return;
  SetModifierValue(value);
}
// Captures the modifier's present value as a constant pose, or 0 when there is no modifier of the
// right kind.
NiPointer<NiInterpolator> NiPSysModifierFloatCtlr::MakePoseInterpolator(uint16_t) {
  float value = 0.0f;
  GetModifierValue(value);
  return new NiFloatInterpolator(value);
}
// Refreshes an existing pose in place. An interpolator of another class, or null, is left
// untouched.
void NiPSysModifierFloatCtlr::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiFloatInterpolator>(interpolator);
  if (!pose) return;
  float value = 0.0f;
  GetModifierValue(value);
  pose->SetPoseValue(value);
}
// The index and the accumulate flag are unnamed because the float blend does not use them.
NiPointer<NiBlendInterpolator> NiPSysModifierFloatCtlr::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                             float weightThreshold, uint8_t arraySize) {
  return new NiBlendFloatInterpolator(managerControlled, weightThreshold, arraySize);
}
// Judged by what the interpolator can deliver, not by its class, so a blend interpolator that
// gives floats is as welcome as a keyed one.
bool NiPSysModifierFloatCtlr::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesFloat();
}
void NiPSysModifierFloatCtlr::LoadBinary(NiNifStream& stream) {
  NiPSysModifierCtlr::LoadBinary(stream);
  // The flag is shared with LinkObject, which has to resolve a data link exactly when one was read
  // here; otherwise the links after it would be matched to the wrong owners.
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiPSysModifierFloatCtlr::LinkObject(NiNifStream& stream) {
  NiPSysModifierCtlr::LinkObject(stream);
  // Comes after the base part because links are resolved in the order they were read. The template
  // arguments pair the old key data with the interpolator class that takes it over.
  NiLinkOldData<NiFloatData, NiFloatInterpolator>(stream, m_bReadsData, this);
}
bool NiPSysModifierFloatCtlr::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifierCtlr::RegisterStreamables(stream);
}
// Adds nothing to the base part: no link to key data is written, even for a controller that was
// read with one.
void NiPSysModifierFloatCtlr::SaveBinary(NiNifStream& stream) { NiPSysModifierCtlr::SaveBinary(stream); }
bool NiPSysModifierFloatCtlr::IsEqual(NiObject* other) { return NiPSysModifierCtlr::IsEqual(other); }
void NiPSysModifierFloatCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifierCtlr::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysModifierFloatCtlr"));
}
// The flag about old key data is not copied, as it only matters between loading and linking; a
// clone starts with false.
void NiPSysModifierFloatCtlr::CopyMembers(NiPSysModifierFloatCtlr* dest, NiCloningProcess& process) {
  NiPSysModifierCtlr::CopyMembers(dest, process);
}

// ---- NiPSysModifierBoolCtlr -------------------------------------------------------------------

void NiPSysModifierBoolCtlr::Update(float time) {
  bool value = false;
  if (!ReadyForUpdate(time) || !m_spInterpolator->BoolAt(m_fLastScaledTime, m_pkTarget, value)) return;
  SetModifierValue(value);
}
// Without a modifier the pose is false, since GetModifierValue reports false in that case.
NiPointer<NiInterpolator> NiPSysModifierBoolCtlr::MakePoseInterpolator(uint16_t) {
  bool value = false;
  GetModifierValue(value);
  return new NiBoolInterpolator(value);
}
// Only a NiBoolInterpolator is written to, so a keyed or blend interpolator of another kind keeps
// its contents.
void NiPSysModifierBoolCtlr::CopyPoseInto(NiInterpolator* interpolator, uint16_t) {
  auto* pose = NiDynamicCast<NiBoolInterpolator>(interpolator);
  if (!pose) return;
  bool value = false;
  GetModifierValue(value);
  pose->SetPoseValue(value);
}
NiPointer<NiBlendInterpolator> NiPSysModifierBoolCtlr::MakeBlendInterpolator(uint16_t, bool managerControlled, bool,
                                                                            float weightThreshold, uint8_t arraySize) {
  return new NiBlendBoolInterpolator(managerControlled, weightThreshold, arraySize);
}
// An interpolator that gives only floats is refused, because Update asks for its value through
// BoolAt.
bool NiPSysModifierBoolCtlr::AcceptsInterpolator(NiInterpolator* interpolator, uint16_t) const {
  return interpolator && interpolator->GivesBool();
}
void NiPSysModifierBoolCtlr::LoadBinary(NiNifStream& stream) {
  NiPSysModifierCtlr::LoadBinary(stream);
  // Keeps the same pairing with LinkObject as in the float family, through this class's own flag.
  NiReadOldDataLink(stream, m_bReadsData);
}
void NiPSysModifierBoolCtlr::LinkObject(NiNifStream& stream) {
  NiPSysModifierCtlr::LinkObject(stream);
  // The base's links must be taken first, as they come earlier in the block.
  NiLinkOldData<NiBoolData, NiBoolInterpolator>(stream, m_bReadsData, this);
}
bool NiPSysModifierBoolCtlr::RegisterStreamables(NiNifStream& stream) {
  return NiPSysModifierCtlr::RegisterStreamables(stream);
}
void NiPSysModifierBoolCtlr::SaveBinary(NiNifStream& stream) { NiPSysModifierCtlr::SaveBinary(stream); }
bool NiPSysModifierBoolCtlr::IsEqual(NiObject* other) { return NiPSysModifierCtlr::IsEqual(other); }
void NiPSysModifierBoolCtlr::GetViewerStrings(NiViewerTextArray* strings) {
  NiPSysModifierCtlr::GetViewerStrings(strings);
  if (strings) strings->Add(NiGetViewerTitle("NiPSysModifierBoolCtlr"));
}
// As in the float family, the loading flag stays out of the copy.
void NiPSysModifierBoolCtlr::CopyMembers(NiPSysModifierBoolCtlr* dest, NiCloningProcess& process) {
  NiPSysModifierCtlr::CopyMembers(dest, process);
}

// ---- the value controllers --------------------------------------------------------------------

// The class's RTTI, create, clone and text.
#define NI_PSYS_VALUE_CTLR_COMMON(classname, base)                                      \
  NiImplementRTTI(classname, base);                                                       \
  NiImplementCreate(classname)                                                            \
  NiObject* classname::CreateClone(NiCloningProcess& process) {                           \
    auto* clone = new classname;                                                          \
    CopyMembers(clone, process);                                                          \
    return clone;                                                                         \
  }                                                                                       \
  void classname::CopyMembers(classname* dest, NiCloningProcess& process) { base::CopyMembers(dest, process); } \
  void classname::GetViewerStrings(NiViewerTextArray* strings) {                          \
    base::GetViewerStrings(strings);                                                      \
    if (strings) strings->Add(NiGetViewerTitle(#classname));                              \
  }

// A value of the emitter: read and stored as it is.
#define NI_PSYS_EMITTER_CTLR(classname, getter, setter)                                               \
  NI_PSYS_VALUE_CTLR_COMMON(classname, NiPSysModifierFloatCtlr)                                        \
  bool classname::AcceptsModifier(const NiPSysModifier* modifier) const {                              \
    return NiDynamicCast<NiPSysEmitter>(const_cast<NiPSysModifier*>(modifier)) != nullptr;             \
  }                                                                                                    \
  void classname::GetModifierValue(float& value) {                                                     \
    NiPSysEmitter* emitter = Emitter();                                                                \
    value = emitter ? emitter->getter() : 0.0f;                                                        \
  }                                                                                                    \
  void classname::SetModifierValue(float value) {                                                      \
    if (NiPSysEmitter* emitter = Emitter()) emitter->setter(value);                                    \
  }

// Each use defines a complete class that differs only in the getter and setter it calls. For this
// one, a sampled value of 2.5 goes from Update to SetModifierValue(2.5), which calls SetSpeed(2.5)
// on the emitter; if the named modifier is not an emitter, Emitter() is null and the call ends
// there.
NI_PSYS_EMITTER_CTLR(NiPSysEmitterSpeedCtlr, GetSpeed, SetSpeed)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterDeclinationCtlr, GetDeclination, SetDeclination)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterDeclinationVarCtlr, GetDeclinationVar, SetDeclinationVar)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterPlanarAngleCtlr, GetPlanarAngle, SetPlanarAngle)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterPlanarAngleVarCtlr, GetPlanarAngleVar, SetPlanarAngleVar)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterLifeSpanCtlr, GetLifeSpan, SetLifeSpan)
NI_PSYS_EMITTER_CTLR(NiPSysEmitterInitialRadiusCtlr, GetInitialRadius, SetInitialRadius)

// A value of a force, field or look modifier: read and stored through its getter and setter.
#define NI_PSYS_KIND_CTLR(classname, kind, getter, setter)                                         \
  NI_PSYS_VALUE_CTLR_COMMON(classname, NiPSysModifierFloatCtlr)                                      \
  bool classname::AcceptsModifier(const NiPSysModifier* modifier) const {                            \
    return NiDynamicCast<kind>(const_cast<NiPSysModifier*>(modifier)) != nullptr;                    \
  }                                                                                                  \
  void classname::GetModifierValue(float& value) {                                                   \
    auto* modifier = NiDynamicCast<kind>(GetModifier());                                             \
    value = modifier ? modifier->getter() : 0.0f;                                                    \
  }                                                                                                  \
  void classname::SetModifierValue(float value) {                                                    \
    if (auto* modifier = NiDynamicCast<kind>(GetModifier())) modifier->setter(value);                \
  }

NI_PSYS_KIND_CTLR(NiPSysInitialRotSpeedCtlr, NiPSysRotationModifier, GetInitialRotSpeed, SetInitialRotSpeed)
NI_PSYS_KIND_CTLR(NiPSysInitialRotSpeedVarCtlr, NiPSysRotationModifier, GetInitialRotSpeedVar, SetInitialRotSpeedVar)
NI_PSYS_KIND_CTLR(NiPSysInitialRotAngleCtlr, NiPSysRotationModifier, GetInitialRotAngle, SetInitialRotAngle)
NI_PSYS_KIND_CTLR(NiPSysInitialRotAngleVarCtlr, NiPSysRotationModifier, GetInitialRotAngleVar, SetInitialRotAngleVar)
NI_PSYS_KIND_CTLR(NiPSysFieldMagnitudeCtlr, NiPSysFieldModifier, GetMagnitude, SetMagnitude)
NI_PSYS_KIND_CTLR(NiPSysFieldAttenuationCtlr, NiPSysFieldModifier, GetAttenuation, SetAttenuation)
// The square is set with it.
NI_PSYS_KIND_CTLR(NiPSysFieldMaxDistanceCtlr, NiPSysFieldModifier, GetMaxDistance, SetMaxDistance)
NI_PSYS_KIND_CTLR(NiPSysGravityStrengthCtlr, NiPSysGravityModifier, GetStrength, SetStrength)
// Clamped to [0, 1] by the setters.
NI_PSYS_KIND_CTLR(NiPSysAirFieldAirFrictionCtlr, NiPSysAirFieldModifier, GetAirFriction, SetAirFriction)
NI_PSYS_KIND_CTLR(NiPSysAirFieldInheritVelocityCtlr, NiPSysAirFieldModifier, GetInheritVelocity, SetInheritVelocity)
NI_PSYS_KIND_CTLR(NiPSysAirFieldSpreadCtlr, NiPSysAirFieldModifier, GetSpread, SetSpread)

NI_PSYS_VALUE_CTLR_COMMON(NiPSysModifierActiveCtlr, NiPSysModifierBoolCtlr)
bool NiPSysModifierActiveCtlr::AcceptsModifier(const NiPSysModifier* modifier) const { return modifier != nullptr; }
void NiPSysModifierActiveCtlr::GetModifierValue(bool& value) {
  NiPSysModifier* modifier = GetModifier();
  // False covers two cases, an inactive modifier and none at all, so a caller that must tell them
  // apart has to ask GetModifier.
  value = modifier && modifier->GetActive();
}
void NiPSysModifierActiveCtlr::SetModifierValue(bool value) {
  // Only a change reaches the modifier's setter (which may do more than store the flag).
  NiPSysModifier* modifier = GetModifier();
  // For a modifier that starts active, samples of true, true, false and false lead to a single
  // SetActive(false), at the third.
  if (modifier && modifier->GetActive() != value) modifier->SetActive(value);
}
