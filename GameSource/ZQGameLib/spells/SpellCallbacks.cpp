/*
 * Turns controller and cinematic notifications into actions on a spell instance or on the unit a
 * soul is flying to. The spell receivers hold only a key and go through FindLiveSpellInstance on
 * each call, so they never extend a spell's life between events. A soul passes through two stages:
 * the first receiver's end attaches a follow controller to the same cinematic, and that
 * controller's own receiver plays the hurt effect on the unit. Mode and hurt name are copied from
 * one stage to the next when the follow controller is made.
 */
#include "GameSource/ZQGameLib/spells/SpellCallbacks.h"

#include <cmath>

#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicFlyControllers.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"

namespace {

// The target of a controller event; null for the number that names no target.
const uint64_t* EventTarget(const ControllerEvent& event) {
  // The result can also be null when the event itself carries no target, so callers test the
  // pointer and not the number.
  return event.targetNumber == kControllerEventNumber ? nullptr : event.target;
}

// A NaN or infinity from the script becomes 0, so it can't spread into the flight path computed
// from these values.
float SoulParam(int32_t soulType, const char* key) {
  double out = 0.0;
  GeLuaCall("GetFLySoulPam").Invoke(GeLuaReadNumber, &out, soulType, key);
  return std::isfinite(out) ? static_cast<float>(out) : 0.0f;
}

}  // namespace

// A finished instance may still be found under its key, hence the extra test. The returned pointer
// holds a reference, which keeps the instance alive while the caller uses it.
NiPointer<USpellInstance> FindLiveSpellInstance(uint64_t key) {
  USpellManager* spells = GetCurrentSpellManager();
  NiPointer<USpellInstance> instance = spells ? spells->FindInstance(key) : nullptr;
  if (instance && instance->IsFinished()) return nullptr;
  return instance;
}

// Uses this receiver's own m_effectIndex, 0 until SetEffectIndex is called; the index that
// OnReleaseKey stores in the instance is a separate one.
void UEventCallbackObject::OnEventKey(const char*, const uint64_t* targetId, uint32_t, uint32_t, uint32_t) {
  if (!targetId) return;
  if (NiPointer<USpellInstance> instance = FindLiveSpellInstance(m_key)) instance->OnHit(m_effectIndex, *targetId);
}

// The index must be set before ScheduleHurts, so that the scheduling sees the effect of this
// release and not the previous one.
void UEventCallbackObject::OnReleaseKey(const char*, uint32_t value1, uint32_t, uint32_t, uint32_t) {
  NiPointer<USpellInstance> instance = FindLiveSpellInstance(m_key);
  if (!instance) return;
  instance->SetEffectIndex(static_cast<int32_t>(value1));
  instance->ScheduleHurts();
}

void UFlyCallbackObject::OnEnd(ControllerEvent event) {
  if (NiPointer<USpellInstance> instance = FindLiveSpellInstance(m_key)) instance->PlayByEffect(event.value);
}

void UFLyCallbackByTarget::OnEnd(ControllerEvent event) {
  const uint64_t* target = EventTarget(event);
  if (!target) return;
  if (NiPointer<USpellInstance> instance = FindLiveSpellInstance(m_key))
    instance->PlayByTargetAndEffect(*target, event.value);
}

// A hop needs both ends, so an event missing either id draws nothing.
void UFlyChainCallbackByTarget::OnStart(ControllerEvent event) {
  const uint64_t* target = EventTarget(event);
  if (!target || !event.second) return;
  if (NiPointer<USpellInstance> instance = FindLiveSpellInstance(m_key)) instance->PlayChainHop(*target, *event.second);
}

// Mode and hurt name keep their defaults, 0 and kCommonHurt, unless set before the flight ends;
// OnEnd hands them on and later changes have no effect.
USoulFlyCallbackObject::USoulFlyCallbackObject(UCinematicDataInstance* soul, int32_t soulType, uint64_t unitId,
                                               float flightTime, int32_t hurtKind)
    : m_soul(soul), m_soulType(soulType), m_unitId(unitId), m_flightTime(flightTime), m_hurtKind(hurtKind) {}

void USoulFlyCallbackObject::OnEnd(ControllerEvent) {
  if (!m_soul) return;
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 unit;
  // With the unit gone there is nothing to follow, so the soul is stopped here.
  if (!units.GetUnitPosition(m_unitId, unit)) {
    m_soul->Stop();
    return;
  }
  const GePoint3 start = m_soul->position;
  const float height = SoulParam(m_soulType, "Height");
  const float radius = SoulParam(m_soulType, "Radius");
  NiPointer<UCinematicSoulFollowTargetController> follow =
      new UCinematicSoulFollowTargetController(m_unitId, GePoint3{0.0f, 0.0f, 0.0f}, start, height, radius, m_flightTime);
  m_soul->AddController(follow);
  // Kind 1 picks a cinematic by soul type; any other kind plays the stored name.
  if (m_hurtKind == 1) follow->SetCallback(new USoulHurtCallbackObject(m_soulType, m_unitId, m_mode));
  else follow->SetCallback(new UCommonSoulHurtCallBack(m_unitId, m_hurtName));
  if (USpellManager* spells = GetCurrentSpellManager()) follow->SetStartTime(spells->GetTime());
}

void USoulHurtCallbackObject::OnEnd(ControllerEvent) {
  SpellUnitServices& units = GetSpellUnitServices();
  // The position is not used; the lookup only tells whether the unit is still there.
  GePoint3 unit;
  if (!units.GetUnitPosition(m_unitId, unit)) return;
  const AxComboBattleData* combo = FindComboBattleData(m_unitId);
  // A unit without combo data counts as state 0 and so gets the hurt cinematic, even in mode 2.
  const int32_t state = combo ? combo->GetState() : 0;
  // Soul type 3 gives "soul_fail_03.cmt" for mode 2 with state 5, and "soul_hurt_03.cmt" for any
  // other pair.
  const char* format = m_mode == 2 && state == 5 ? "soul_fail_%02d.cmt" : "soul_hurt_%02d.cmt";
  units.PlayUnitCinematic(m_unitId, GeFormat(format, m_soulType).c_str());
}

void UCommonSoulHurtCallBack::OnEnd(ControllerEvent) {
  SpellUnitServices& units = GetSpellUnitServices();
  GePoint3 unit;
  if (units.GetUnitPosition(m_unitId, unit)) units.PlayUnitCinematic(m_unitId, m_name.c_str());
}
