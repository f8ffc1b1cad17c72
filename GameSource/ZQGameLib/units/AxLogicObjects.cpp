#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

#include "GameSource/ZQGameLib/units/AxEntityModels.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

void Unit::CreateActorFromFile(const char* file, int32_t) {
  TraceGameCall("Unit::CreateActorFromFile");
  m_modelFile = file ? file : "";
}

void Unit::ApplyAppearance(const AxAppearanceDesc& look) {
  TraceGameCall("Unit::ApplyAppearance");
  m_look = look;
  m_hasLook = true;
  ::ApplyAppearance(m_holder, m_look, true, 1);
}

bool Unit::ChangeModel(const GeActor::Desc& desc, int32_t priority) {
  if (!m_actor) return false;
  m_actor->SetLoadPriority(uint8_t(priority));
  m_actor->Reload(desc, true);
  return true;
}

void Unit::SetActor(GeActor* actor) {
  m_actor = actor;
  m_holder.SetActor(actor, m_holder.GetPlayer());
  if (actor && m_hasLook) ::ApplyAppearance(m_holder, m_look, true, 1);
}

void Unit::SetScale(float scale) {
  TraceGameCall("Unit::SetScale");
  m_scale = scale;
  m_scaleSet = true;
}

bool Unit::IsDying(const Unit* unit) {
  return unit && (unit->m_actionState == kActionDying || unit->m_actionState == kActionFlyDying);
}

void Man::PlayAction(int32_t action, float, bool) {
  TraceGameCall("Man::PlayAction");
  m_lastAction = action;
}

void Unit::ApplyTypeConfig() { TraceGameCall("Unit::ApplyTypeConfig"); }

void Man::ChangeState(int32_t layer, int32_t state) {
  TraceGameCall("Man::ChangeState");
  if (layer >= 0 && layer < 2) m_layerStates[layer] = state;
}

void Man::ResetState() { TraceGameCall("Man::ResetState"); }

void ManNPC::InitVoices() { TraceGameCall("ManNPC::InitVoices"); }

void AxEntity::SetModel(const AxEntityModel& model) {
  TraceGameCall("AxEntity::SetModel");
  m_modelKind = model.GetKind();
}

bool Man::IsBorn(const Man* man) { return man && man->GetActionState() == kActionBorn; }

ManPlayer::~ManPlayer() {
  if (m_local) TraceGameCall("~ManPlayer");
}

void ManPlayer::InitLocalPlayer() {
  TraceGameCall("ManPlayer::InitLocalPlayer");
  m_local = true;
}

void ManPlayer::Update(float) { TraceGameCall("ManPlayer::Update"); }

void ManPlayer::RenderOffscreen() { TraceGameCall("ManPlayer::RenderOffscreen"); }

AxLogicObject* NewLogicObject(int32_t type) {
  switch (type) {
    case kObjMan: return new Man(kObjMan);
    case kObjManNPC: return new ManNPC();
    case kObjManOther: return new ManOther();
    case kObjManPlayer: return new ManPlayer();
    case kObjShikigami: return new Shikigami();
    case kObjLittleSprite: return new LittleSprite();
    case kObjMapModelEntity:
    case kObjTrapEntity:
    case kObjTrophy:
    case kObjTriggerEntity:
    case kObjMoneyTrophy:
    case kObjCBESoulTrophy:
    case kObjSKExpTrophy: return new AxEntity(type);
    case kObjClientMan: return new ClientMan();
    default: return nullptr;
  }
}
