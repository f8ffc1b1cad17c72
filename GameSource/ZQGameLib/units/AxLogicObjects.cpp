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
