#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/session/GameCallTrace.h"

AX_IMPLEMENT_CLASS(ManNPC, Man)
AX_IMPLEMENT_CLASS(ManOther, Man)
AX_IMPLEMENT_CLASS(ManPlayer, ManOther)
AX_IMPLEMENT_CLASS(ClientMan, Man)
AX_IMPLEMENT_CLASS(AxEntity, Unit)
AX_IMPLEMENT_CLASS(AxMapModelEntity, AxEntity)
AX_IMPLEMENT_CLASS(AxTrapEntity, AxEntity)
AX_IMPLEMENT_CLASS(AxPickableEntity, AxEntity)
AX_IMPLEMENT_CLASS(AxTriggerEntity, AxPickableEntity)
AX_IMPLEMENT_CLASS(Trophy, AxPickableEntity)
AX_IMPLEMENT_CLASS(AutoPickTrophy, Trophy)
AX_IMPLEMENT_CLASS(MoneyTrophy, AutoPickTrophy)
AX_IMPLEMENT_CLASS(CBESoulTrophy, AutoPickTrophy)
AX_IMPLEMENT_CLASS(SKExpTrophy, AutoPickTrophy)
AX_IMPLEMENT_CLASS(Shikigami, AxLogicObject)
AX_IMPLEMENT_CLASS(LittleSprite, AxLogicObject)

void Unit::ApplyTypeConfig() { TraceGameCall("Unit::ApplyTypeConfig"); }

void ManNPC::InitVoices() { TraceGameCall("ManNPC::InitVoices"); }

void AxEntity::SetModel(const AxEntityModel& model) {
  TraceGameCall("AxEntity::SetModel");
  m_modelKind = model.GetKind();
}

ManPlayer::~ManPlayer() {
  if (m_local) TraceGameCall("~ManPlayer");
}

uint64_t ManPlayer::GetRoleId() const { return GetMainPlayerId(); }

void ManPlayer::InitLocalPlayer() {
  TraceGameCall("ManPlayer::InitLocalPlayer");
  m_local = true;
}

void ManPlayer::Update(float seconds) {
  TraceGameCall("ManPlayer::Update");
  Man::Update(seconds);
}

void ManPlayer::RenderOffscreen() { TraceGameCall("ManPlayer::RenderOffscreen"); }

namespace {
void (*g_attackedHook)() = nullptr;
}  // namespace

void ManPlayer::SetTarget(uint64_t id, int32_t) {
  SetTargetId(id);
  m_sceneTarget.SetTargetId(id);
}

void ManPlayer::ApproachNpc(uint64_t id, const GePoint3& position) {
  TraceGameCall("ManPlayer::ApproachNpc");
  m_request = ActRequest{kActApproach, id, position};
}

void ManPlayer::PickEntity(uint64_t id) {
  TraceGameCall("ManPlayer::PickEntity");
  m_request = ActRequest{kActPickUp, id, GePoint3{}};
}

void ManPlayer::AttackTarget(uint64_t id) {
  TraceGameCall("ManPlayer::AttackTarget");
  SetTarget(id, 0);
  m_request = ActRequest{kActAttack, id, GePoint3{}};
}

void ManPlayer::CatchHorse(uint64_t id) {
  TraceGameCall("ManPlayer::CatchHorse");
  m_request = ActRequest{kActCatch, id, GePoint3{}};
}

void ManPlayer::OnAttacked(uint64_t attackerId, bool byPlayer) {
  if (g_attackedHook) g_attackedHook();
  m_lastAttacker[byPlayer ? 0 : 1] = attackerId;
}

void ManPlayer::SetAttackedHook(void (*hook)()) { g_attackedHook = hook; }
