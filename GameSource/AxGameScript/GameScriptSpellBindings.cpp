// The spell cinematic function of "GameScript": a spell's kind-named cinematic started for its
// caster, aimed at its target; the buff entry class that buff events hand to the scripts.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The new cinematic instance's id; 0 without the cinematic, the managers or the spell's property.
// Every kind plays at speed 1.
double PlaySpellCMT(AxIdType caster, int option, AxIdType target, unsigned int spellId, int kind) {
  if (kind < 0) return 0.0;
  const int32_t spell = static_cast<int32_t>(spellId);
  const UCinematicData* data = FindSpellCinematicData(spell, caster.ToValue(), static_cast<uint32_t>(kind));
  UCinematicManager* cinematics = GetCurrentCinematicManager();
  USpellManager* spells = GetCurrentSpellManager();
  if (!data || !cinematics || !spells || !spells->FindSpellProperty(spell)) return 0.0;
  UCinematicDataInstance* instance = cinematics->CreateInstance(data, caster.ToValue(), option, 2);
  if (!instance) return 0.0;
  GePoint3 where;
  if (GetSpellUnitServices().GetUnitPosition(caster.ToValue(), where)) instance->position = where;
  instance->SetSpeed(1.0f);
  instance->SetTarget(target.ToValue(), 0);
  instance->BuildLayerInstances();
  instance->Start(cinematics->GetTime());
  return static_cast<double>(instance->id);
}

AxIdType BuffInstanceId(const AxBuffInfo* self) { return AxIdType::FromValue(self->instanceId); }
void BuffUpdate(AxBuffInfo* self, unsigned int now) { self->Update(now); }

}  // namespace

void DeclareGameScriptSpellBindings(ScriptBindModuleDecl& m) {
  m.Function<&PlaySpellCMT>("PlaySpellCMT(AxIdType,int,AxIdType,unsigned int,int)");
  m.Class<AxBuffInfo>("AxBuffInfo", "_p_AxBuffInfo", "AxBuffInfo *")
      .Constructor<>("AxBuffInfo::AxBuffInfo()")
      .Method<&AxBuffInfo::IsValid>("IsValid", "AxBuffInfo::IsValid(AxBuffInfo const *)")
      .Method<&AxBuffInfo::SetValid>("SetValid", "AxBuffInfo::SetValid(AxBuffInfo *,bool)")
      .Method<&AxBuffInfo::GetID>("GetID", "AxBuffInfo::GetID(AxBuffInfo const *)")
      .Method<&BuffInstanceId>("GetInstanceID", "AxBuffInfo::GetInstanceID(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetExpireLength>("GetExpireLength", "AxBuffInfo::GetExpireLength(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetCurrentExpire>("GetCurrentExpire", "AxBuffInfo::GetCurrentExpire(AxBuffInfo const *)")
      .Method<&BuffUpdate>("Update", "AxBuffInfo::Update(AxBuffInfo *,unsigned int)")
      .Method<&AxBuffInfo::Clear>("Clear", "AxBuffInfo::Clear(AxBuffInfo *)")
      .Method<&AxBuffInfo::ToString>("ToString", "AxBuffInfo::ToString(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetType>("GetType", "AxBuffInfo::GetType(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetSubType>("GetSubType", "AxBuffInfo::GetSubType(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetName>("GetName", "AxBuffInfo::GetName(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetDesc>("GetDesc", "AxBuffInfo::GetDesc(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetSelfDesc>("GetSelfDesc", "AxBuffInfo::GetSelfDesc(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetIcon>("GetIcon", "AxBuffInfo::GetIcon(AxBuffInfo const *)")
      .Method<&AxBuffInfo::IsDebuff>("IsDebuff", "AxBuffInfo::IsDebuff(AxBuffInfo const *)")
      .Method<&AxBuffInfo::IsCanRemove>("IsCanRemove", "AxBuffInfo::IsCanRemove(AxBuffInfo const *)")
      .Method<&AxBuffInfo::IsCanEliminate>("IsCanEliminate", "AxBuffInfo::IsCanEliminate(AxBuffInfo const *)")
      .Method<&AxBuffInfo::IsShowTime>("IsShowTime", "AxBuffInfo::IsShowTime(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetHintSpellGroupId>("GetHintSpellGroupId",
                                                "AxBuffInfo::GetHintSpellGroupId(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetBuffGroupId>("GetBuffGroupId", "AxBuffInfo::GetBuffGroupId(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetBuffPriority>("GetBuffPriority", "AxBuffInfo::GetBuffPriority(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetHeadIcon>("GetHeadIcon", "AxBuffInfo::GetHeadIcon(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetBuffKind>("GetBuffKind", "AxBuffInfo::GetBuffKind(AxBuffInfo const *)")
      .Method<&AxBuffInfo::IsCanShow>("IsCanShow", "AxBuffInfo::IsCanShow(AxBuffInfo const *)")
      .Method<&AxBuffInfo::GetParam>("GetParam", "AxBuffInfo::GetParam(AxBuffInfo const *,int)");
}
