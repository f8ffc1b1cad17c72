// The spell cinematic function of "GameScript": a spell's kind-named cinematic started for its
// caster, aimed at its target; the buff entry class that buff events hand to the scripts.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSpellBook.h"
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The new cinematic instance's id as a number; 0 on failure.
double ScriptPlaySpellCMT(AxIdType caster, int option, AxIdType target, unsigned int spellId, int kind) {
  return static_cast<double>(PlaySpellCMT(caster, option, target, spellId, kind));
}

void ScriptSetCmtAttackID(double cinematic, AxIdType attack) { SetCmtAttackID(static_cast<GeInt64>(cinematic), attack); }

AxIdType BuffInstanceId(const AxBuffInfo* self) { return AxIdType::FromValue(self->instanceId); }
void BuffUpdate(AxBuffInfo* self, unsigned int now) { self->Update(now); }
void ScriptAddDynamicBuffCondition(unsigned int buff, unsigned int spell) { AddDynamicBuffCondition(buff, spell); }
int ScriptSpellGroupLevel(unsigned int group) { return AxSpellBookGetLearnedLevel(int32_t(group)); }

}  // namespace

void DeclareGameScriptSpellBindings(ScriptBindModuleDecl& m) {
  m.Function<&ScriptPlaySpellCMT>("PlaySpellCMT(AxIdType,int,AxIdType,unsigned int,int)");
  m.Function<&ScriptSetCmtAttackID>("SetCmtAttackID", "SetCmtAttackID(GeInt64,AxIdType)");
  m.Class<AxBuffInfo>("AxBuffInfo", "_p_AxBuffInfo", "AxBuffInfo *")
      .Constructor<>("AxBuffInfo::AxBuffInfo()")
      .Method<&AxBuffInfo::IsValid>("IsValid", "AxBuffInfo::IsValid(AxBuffInfo const *)")
      .Method<&AxBuffInfo::SetValid>("SetValid", "AxBuffInfo::SetValid(AxBuffInfo *,bool)")
      .Method<&AxBuffInfo::GetID>("GetID", "AxBuffInfo::GetID(AxBuffInfo const *)")
      .Method<&BuffInstanceId>("GetInstanceID", "GetInstanceID(AxBuffInfo const *)")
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
  // The spell book, xinfa and talents.
  using TI = AxTalentInfo;
  m.Class<TI>("AxTalentInfo", "_p_AxTalentInfo", "AxTalentInfo *")
      .Constructor<>("AxTalentInfo::AxTalentInfo()")
      .Attr<&TI::typeId>("typeId", "int")
      .Attr<&TI::point>("point", "int")
      .Attr<&TI::pointmax>("pointmax", "int")
      .Attr<&TI::name>("name", "std::string")
      .Attr<&TI::desc>("desc", "std::string")
      .Attr<&TI::icon>("icon", "std::string")
      .Attr<&TI::isLearnt>("isLearnt", "bool");
  m.Function<&AxSpellBookQueryCategoryCount>("AxSpellBookQueryCategoryCount(int)");
  m.Function<&AxSpellBookGetGroupIDAt>("AxSpellBookGetGroupIDAt(int,unsigned int)");
  m.Function<&AxSpellBookGetSpellIDAtLevel>("AxSpellBookGetSpellIDAtLevel(int,int)");
  m.Function<&AxSpellBookGetMaxLevel>("AxSpellBookGetMaxLevel(int)");
  m.Function<&AxSpellBookGetDataVersion>("AxSpellBookGetDataVersion()");
  m.Function<&AxGetSpellCategory>("AxGetSpellCategory(int)");
  m.Function<&ScriptSpellGroupLevel>("AxGetSpellGroupLevelByGroupId", "AxGetSpellGroupLevelByGroupId(unsigned int)");
  m.Function<&AxSpellBookGetLearnedLevel>("AxSpellBookGetLearnedLevel(int)");
  m.Function<&AxGetSpellIdByGroupId>("AxGetSpellIdByGroupId(unsigned int)");
  m.Function<&AxGetSpellsToLevelCount>("AxGetSpellsToLevelCount(int)");
  m.Function<&AxXinfaQueryGroupCount>("AxXinfaQueryGroupCount(int)");
  m.Function<&AxXinfaGetIDInGroupAt>("AxXinfaGetIDInGroupAt(int,unsigned int)");
  m.Function<&AxXinfaGetDataVersion>("AxXinfaGetDataVersion()");
  m.Function<&AxXinfaGetRelatedSpellGroupID>("AxXinfaGetRelatedSpellGroupID(int)");
  m.Function<&AxSpellGroupGetRelatedXinfaId>("AxSpellGroupGetRelatedXinfaId(int)");
  m.Function<&AxXinfaLevelup>("AxXinfaLevelup(int,int,unsigned int)");
  m.Function<&AxGetTalentInfo>("AxGetTalentInfo(int)");
  m.Function<&AxGetSpellGroupTalents>("AxGetSpellGroupTalents(int)");
  m.Function<&ScriptAddDynamicBuffCondition>("AddDynamicBuffCondition", "AddDynamicBuffCondition(unsigned int,unsigned int)");
}
