/*
 * Implements three kinds of character on top of Man: NPCs with voices, capped opacity and a halo
 * cinematic, other players with equipment set visuals, and client characters with their own
 * animation speed. The constructors install the loader and helpers each kind needs, and the
 * destructors undo what reaches outside the object. Client characters share one static list of ids
 * whose actors are exempt from throttling; switching on or off, clearing and destruction keep that
 * list and the actors in step.
 */
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"

#include <algorithm>
#include <cmath>


#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxNPCTalkable.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "GameSource/ZQGameLib/units/AxEntityModels.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"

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

void Unit::ApplyTypeConfig() { TraceGameCall("Unit::ApplyTypeConfig"); }

ManNPC::ManNPC() : Man(kObjManNPC) {
  SetTalkable(new AxNPCTalkable(this));
  SetLoader(new ManNpcLoader());
  SetTitle(new AxMonsterTitle(this));
}

ManNPC::~ManNPC() {
  // The talkable was handed this object in the constructor, so it is told to forget it before the
  // NPC is gone.
  if (auto* talk = dynamic_cast<AxNPCTalkable*>(GetTalkable())) talk->ForgetOwner();
  StopHalo();
}

void ManNPC::InitVoices() {
  GeActor* actor = GetActor();
  if (!actor) return;
  const GeNPCData* record = FindNPCData(GetId());
  // The flag is cleared without a record and set for a static monster type; for other types it is
  // left as it was. The voices need the record too, while the script name is loaded either way
  // once there is an actor.
  if (!record) actor->SetStaticNpcFlag(0);
  if (record) {
    if (record->GetKind() == E_MONSTER_TYPE_STATIC) actor->SetStaticNpcFlag(1);
    if (NiPointer<AxPlayVoice> voices = GetVoice()) {
      voices->SetVoice(AxPlayVoice::kGreetingSlot, new AxSoundTableVoice(GetId(), 0));
      voices->SetVoice(AxPlayVoice::kStandSlot, new AxAppearanceVoice(GetAppearanceId(), 0));
      voices->SetVoice(AxPlayVoice::kMoveSlot, new AxAppearanceVoice(GetAppearanceId(), 3));
    }
  }
  LoadScriptName();
}

void ManNPC::SetColor(const GeColor& colour) {
  GeColor capped = colour;
  if (capped.a > m_alphaCap) capped.a = m_alphaCap;
  Man::SetColor(capped);
}

void ManNPC::StopHalo() {
  if (m_halo) m_halo->Stop();
  m_halo = nullptr;
}

void ManNPC::AttachHalo(int32_t haloId, float value) {
  const GeNPCData* record = FindNPCData(GetId());
  if (!record) return;
  const int32_t decoId = AxNpcTableProvider::GetAppearanceDecoId(record->GetKind(), record->GetTemplateId());
  const AxMonsterAppDecoTable* decos = FindStoredTable<AxMonsterAppDecoTable>();
  const tagRES_MONSTER_APPEARANCE* deco = decos ? decos->FindRow(decoId) : nullptr;
  const AxMonsterHaloTable* halos = FindStoredTable<AxMonsterHaloTable>();
  const tagRES_HALO_FILE* halo = halos ? halos->FindRow(haloId) : nullptr;
  // The appearance row picks which of the halo row's three cinematics to play, counted from 1:
  // column 2 reads cinematic[1]. All checks come before StopHalo, so a failed lookup leaves the
  // running halo alone.
  if (!deco || !halo || deco->haloColumn < 1 || deco->haloColumn > 3) return;
  const char* name = halo->cinematic[deco->haloColumn - 1].Get();
  if (!name[0]) return;
  StopHalo();
  m_halo = PlayCinematic(name, 0);
  m_haloValue = value;
}

ManOther::ManOther(int32_t type) : Man(type) {
  SetLoader(new OtherPlayerLoader());
  SetScriptKind(2);
  m_setVisual = std::make_unique<EquipSetVisual>();
  SetTitle(new AxOtherPlayerTitle(this));
}

ManOther::~ManOther() {
  // Released before the hook and SetStallMode run; should either lead to RefreshEquipVisual, it
  // finds a null pointer and does nothing.
  m_setVisual.reset();
  if (GetManWorldHooks().removeShikigami) GetManWorldHooks().removeShikigami(GetId());
  if (IsStallMode()) SetStallMode(false);
}

void ManOther::RefreshEquipVisual() {
  const GeFigureInfoData* figure = FindFigureInfoData(GetId());
  if (!figure || !m_setVisual) return;
  EquipSetVisualState state;
  figure->FillSetBonuses(state);
  const GeBaseInfoData* info = GetBaseInfo();
  m_setVisual->SetOwnerInfo(info ? int32_t(info->GetCareer()) : 0, info ? info->GetGender() : 0, GetId());
  m_setVisual->SetActor(&GetModelHolder());
  m_setVisual->ApplyActiveSets(state);
}

// ---- client characters

namespace {
std::vector<uint64_t>& NoCullIds() {
  static std::vector<uint64_t> ids;
  return ids;
}

ClientMan* FindClientMan(uint64_t id) {
  AxObjectManager* objects = GetUnitObjectManager();
  return objects ? dynamic_cast<ClientMan*>(objects->FindById(id)) : nullptr;
}
}  // namespace

ClientMan::ClientMan() : Man(kObjClientMan) {
  SetLoader(new AppearanceLoader());
  SetCinematicPlayer(new CinematicPlayer(2));
}

ClientMan::~ClientMan() {
  GetAIManager()->RemoveOwner(GetId());
  std::vector<uint64_t>& ids = NoCullIds();
  auto it = std::find(ids.begin(), ids.end(), GetId());
  if (it == ids.end()) return;
  ids.erase(it);
  // The actor still exists here, since the AxLogicObject destructor that deletes it runs after
  // this body.
  if (GeActor* actor = GetActor()) actor->SetThrottleExempt(0);
}

void ClientMan::Update(float seconds) {
  Unit::Update(seconds);
  m_age += seconds;
  UpdateActionEnd(seconds);
}

void ClientMan::SetPosition(const GePoint3& point) {
  GeActor* actor = GetActor();
  if (!actor) {
    Unit::SetPosition(point);
    return;
  }
  // With an actor, Unit::SetPosition is not called; the mount has to be moved along separately or
  // it would stay behind.
  actor->SetPosition(point);
  if (GetMountActor()) SetMountPosition(point);
}

float ClientMan::ComputeMoveAnimSpeed(float moveSpeed) const {
  const tagmonster_speed* record = FindSpeedRecord(false);
  if (!record) return 1.0f;
  const float* stride = IsWalking() ? record->gait2 : record->gait1;
  if (stride[0] == 0.0f || stride[1] == 0.0f) return 1.0f;
  // The stride pair gives the ground speed of the animation at normal rate, which grows with the
  // actor's scale. At move speed 6, scale 1 and stride 3 over 1 the result is 2; at scale 2 it is
  // 1. A zero scale gives a non-finite value, which falls back to 1.
  const float speed = moveSpeed / (ActorScale() * stride[0] / stride[1]);
  return std::isfinite(speed) ? speed : 1.0f;
}

bool ClientMan::SetNoCull(bool on) {
  std::vector<uint64_t>& ids = NoCullIds();
  auto it = std::find(ids.begin(), ids.end(), GetId());
  if (on) {
    // A full list or an id already on it is refused. The id is stored only after the actor was
    // made exempt, so a failed call leaves nothing to undo.
    if (ids.size() >= kNoCullLimit || it != ids.end()) return false;
    ClientMan* found = FindClientMan(GetId());
    if (!found || !found->GetActor()) return false;
    found->GetActor()->SetThrottleExempt(1);
    ids.push_back(GetId());
    return true;
  }
  if (it == ids.end()) return false;
  ids.erase(it);
  if (GeActor* actor = GetActor()) actor->SetThrottleExempt(0);
  return true;
}

void ClientMan::ClearNoCull() {
  std::vector<uint64_t> ids;
  // The shared list is emptied by the swap before the actors are reset. Ids whose object or actor
  // is gone are skipped.
  ids.swap(NoCullIds());
  for (uint64_t id : ids)
    if (ClientMan* man = FindClientMan(id); man && man->GetActor()) man->GetActor()->SetThrottleExempt(0);
}

const std::vector<uint64_t>& ClientMan::GetNoCullIds() { return NoCullIds(); }
