// The spell functions of "GameScript": the running spell instance by its key (ids, kinds,
// positions, rotations, flags; its cast cinematics, flights, hurts, kills and end), a spell's
// kind-named cinematics started for its caster, the spell table's and the spell book's answers by
// spell or group id, the cast check and the spell event listeners; the buff entry class that buff
// events and queries hand to the scripts; the soul flight record; the hit types of spell results.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportSpellBook.h"
#include "GameSource/AxGameScript/export/AxExportSpellInstance.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/spells/SpellCanCast.h"
#include "GameSource/ZQGameLib/spells/SpellUnitServices.h"
#include "GameSource/ZQGameLib/spells/UCinematicInstance.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// The new cinematic instance's id as a number; 0 on failure.
double ScriptPlaySpellCMT(AxIdType caster, int option, AxIdType target, unsigned int spellId, int kind) {
  // A double holds whole numbers exactly up to 9007199254740992 (2 to the 53rd). Instance ids
  // within that range survive the way out to a script and back; a larger one could be rounded to a
  // neighbour.
  return static_cast<double>(PlaySpellCMT(caster, option, target, spellId, kind));
}

// The way back for an id from ScriptPlaySpellCMT: the cast drops any fraction. A failed start's 0
// is not filtered here and goes on as id 0, so scripts should check the result first. The Script
// prefix keeps the inner call from finding this wrapper itself.
void ScriptSetCmtAttackID(double cinematic, AxIdType attack) { SetCmtAttackID(static_cast<GeInt64>(cinematic), attack); }

// The spell event kinds, Spell_Event_None (-1) to Spell_Event_Num (2).
enum SpellEventType : int32_t {};
// The enum has no named values but a fixed int32_t base, so any 32-bit number is a valid value of
// it. It exists to give the parameter a type of its own. The kind is not range-checked here.
void ScriptRegisterSpellEvent(AxIdType instance, SpellEventType type) { AxRegisterSpellEvent(instance, int32_t(type)); }

// The buff stores its instance id as a plain value; wrapping it gives scripts the same id type
// that the other bound functions take.
AxIdType BuffInstanceId(const AxBuffInfo* self) { return AxIdType::FromValue(self->instanceId); }
// Durations and parameters read unsigned.
unsigned int BuffExpireLength(const AxBuffInfo* self) { return uint32_t(self->GetExpireLength()); }
// A negative remainder would read as a very large number: -1 becomes 4294967295. Scripts must not
// test the result for being below zero.
unsigned int BuffCurrentExpire(const AxBuffInfo* self) { return uint32_t(self->GetCurrentExpire()); }
// Just the result is converted, so a stored -5 reads as 4294967291. The index stays signed and is
// passed on without a check here.
unsigned int BuffParam(const AxBuffInfo* self, int index) { return uint32_t(self->GetParam(index)); }
// Changes the entry it is called on. For a script that is its own copy, so the character's buff is
// not affected.
void BuffUpdate(AxBuffInfo* self, unsigned int now) { self->Update(now); }
// Takes a pointer that is not const, and the signature text bound for it leaves out const as well,
// unlike the getters.
std::string BuffText(AxBuffInfo* self) { return self->ToString(); }

// The flight record of a soul: scripts make it and set its two values.
struct Soul_FLy_Parameters {
  // Both values start at 0, so a script that sets just one leaves the other at zero and not
  // undefined.
  float fFLyHeight = 0.0f;
  float fFlyRadius = 0.0f;
};

// The display hit types (SPELL_EFFECT_HIT_*): 1 to 4 are hits, 2 and 4 critical, 3 a burst-soul hit.
bool ValidHitType(unsigned int kind) { return kind <= 4 && IsValidHitType(int32_t(kind)); }
// Tests for the two critical kinds directly and does not ask ValidHitType: 2 and 4 give true,
// while 0, 1, 3 and an unknown 7 give false.
bool IsCriticlaHitType(unsigned int kind) { return kind == 2 || kind == 4; }
// Kind 3 alone is true. It is not counted as critical by the function above, so a script that
// wants both has to ask both.
bool IsBurstSoulHitType(unsigned int kind) { return kind == 3; }
// Exists for its signature of two unsigned ints, buff first and spell second. As the types are
// equal, swapped arguments would go unnoticed.
void ScriptAddDynamicBuffCondition(unsigned int buff, unsigned int spell) { AddDynamicBuffCondition(buff, spell); }
// Gives the same answer as AxSpellBookGetLearnedLevel, which is bound too; this one takes the
// group id unsigned and converts it.
int ScriptSpellGroupLevel(unsigned int group) { return AxSpellBookGetLearnedLevel(int32_t(group)); }
// The request's send result stays with native callers.
void ScriptXinfaLevelup(int32_t xinfa, int32_t npcFunction, uint32_t levelupType) {
  // The call stands as a statement of its own, so scripts get no value back and cannot tell from
  // here whether the request went out.
  AxXinfaLevelup(xinfa, npcFunction, levelupType);
}

}  // namespace

// The entries run from the running instance to spell ids and groups, then buffs, the soul flight,
// hit types and the spell book. The instance functions take the instance's key as an AxIdType,
// while the table functions take plain numbers; the two kinds of id are not interchangeable.
void DeclareGameScriptSpellBindings(ScriptBindModuleDecl& m) {
  m.Function<&ScriptPlaySpellCMT>("PlaySpellCMT(AxIdType,int,AxIdType,unsigned int,int)");
  // The text says GeInt64 although the wrapper takes a double, so the text does not follow the C++
  // type here. Keep the double: it is the form in which PlaySpellCMT gives scripts the id.
  m.Function<&ScriptSetCmtAttackID>("SetCmtAttackID", "SetCmtAttackID(GeInt64,AxIdType)");
  // A key that names no running instance gives 0, false, the zero point or identity (-1 for the
  // effect type) and changes nothing.
  m.Functions({
      ScriptBindFnAt(&GetSpellOwnerID, "GetSpellOwnerID(AxIdType)"),
      ScriptBindFnAt(&GetSpellTargetID, "GetSpellTargetID(AxIdType)"),
      ScriptBindFnAt(&GetLastDamageID, "GetLastDamageID(AxIdType)"),
      ScriptBindFnAt(&GetSpellOwnerType, "GetSpellOwnerType(AxIdType)"),
      ScriptBindFnAt(&GetSpellType, "GetSpellType(AxIdType)"),
      ScriptBindFnAt(&GetSpellID, "GetSpellID(AxIdType)"),
      ScriptBindFnAt(&GetSpellEffectType, "GetSpellEffectType(AxIdType)"),
      ScriptBindFnAt(&GetSpellFlySpeed, "GetSpellFlySpeed(AxIdType)"),
      ScriptBindFnAt(&IsSpellHurtLate, "IsSpellHurtLate(AxIdType)"),
      ScriptBindFnAt(&IsEmnemy, "IsEmnemy(AxIdType)"),
      ScriptBindFnAt(&GetSpellGroundEffectPos, "GetSpellGroundEffectPos(AxIdType)"),
      ScriptBindFnAt(&GetSpellOwnerPos, "GetSpellOwnerPos(AxIdType)"),
      ScriptBindFnAt(&GetSpellAttackEffectRotate, "GetSpellAttackEffectRotate(AxIdType)"),
      ScriptBindFnAt(&GetSpellGroundEffectRotate, "GetSpellGroundEffectRotate(AxIdType)"),
      ScriptBindFnAt(&StopSpellCastEffect, "StopSpellCastEffect(AxIdType)"),
      ScriptBindFnAt(&SetSpellStartAttackTime, "SetSpellStartAttackTime(AxIdType)"),
      ScriptBindFnAt(&ChangeSpellOwnerDir, "ChangeSpellOwnerDir(AxIdType)"),
      ScriptBindFnAt(&TerminateSpell, "TerminateSpell(AxIdType)"),
      ScriptBindFnAt(&SpellPlayHurt, "SpellPlayHurt(AxIdType)"),
      ScriptBindFnAt(&SetLastDamageID, "SetLastDamageID(AxIdType,AxIdType)"),
      ScriptBindFnAt(&GetSpecialCmtRotate, "GetSpecialCmtRotate(AxIdType,AxIdType)"),
      ScriptBindFnAt(&GetSpecialCmtPos, "GetSpecialCmtPos(AxIdType,AxIdType)"),
      ScriptBindFnAt(&SetSpellCastCmtInstanceID, "SetSpellCastCmtInstanceID(AxIdType,GeInt64)"),
      ScriptBindFnAt(&SetSpellCastGroundCmtInstanceID, "SetSpellCastGroundCmtInstanceID(AxIdType,GeInt64)"),
      ScriptBindFnAt(&SetSpellLocalState, "SetSpellLocalState(AxIdType,unsigned int)"),
      ScriptBindFnAt(&SpellKill, "SpellKill(AxIdType,AxIdType,int)"),
      ScriptBindFnAt(&SpellPlayFly, "SpellPlayFly(AxIdType,int,AxIdType)"),
      ScriptBindFnAt(&PlaySpellAttackCMT, "PlaySpellAttackCMT(AxIdType,int,unsigned int,AxIdType)"),
      ScriptBindFnAt(&AttachCmtEvenCallback, "AttachCmtEvenCallback(GeInt64,AxIdType)"),
      ScriptBindFnAt(&ScriptRegisterSpellEvent, "AxRegisterSpellEvent(AxIdType,SpellEventType)"),
      // By spell id or group id.
      ScriptBindFnAt(&GetSpellReleaseType, "GetSpellReleaseType(unsigned int)"),
      ScriptBindFnAt(&AxGetSpellRangeMin, "AxGetSpellRangeMin(unsigned int)"),
      ScriptBindFnAt(&AxGetSpellRangeMax, "AxGetSpellRangeMax(unsigned int)"),
      ScriptBindFnAt(&GetShortcutIndexBySpellGroupId, "GetShortcutIndexBySpellGroupId(unsigned int)"),
      ScriptBindFnAt(&IsSpellLockAttack, "IsSpellLockAttack(unsigned int)"),
      ScriptBindFnAt(static_cast<bool (*)(uint32_t)>(&CanReleaseSpell), "CanReleaseSpell(unsigned int)"),
      ScriptBindFnAt(&FireSpell, "FireSpell(unsigned int)"),
  });
  // Scripts read buffs only as the copies the queries hand them: the class has no constructor.
  using B = AxBuffInfo;
  // Methods are bound in two ways: the class's own, or a free function whose first parameter is
  // the entry. The free ones stand in where the result must be unsigned or wrapped as an id. GetID
  // and GetInstanceID are separate answers, and the second comes as an AxIdType. SetValid, Clear
  // and Update alter the script's copy alone.
  m.Class<B>("AxBuffInfo", "_p_AxBuffInfo", "AxBuffInfo *")
      .Method<&B::IsValid>("IsValid", "IsValid(AxBuffInfo const *)")
      .Method<&B::SetValid>("SetValid", "SetValid(AxBuffInfo *,bool)")
      .Method<&BuffInstanceId>("GetInstanceID", "GetInstanceID(AxBuffInfo const *)")
      .Method<&B::GetID>("GetID", "GetID(AxBuffInfo const *)")
      .Method<&BuffExpireLength>("GetExpireLength", "GetExpireLength(AxBuffInfo const *)")
      .Method<&BuffCurrentExpire>("GetCurrentExpire", "GetCurrentExpire(AxBuffInfo const *)")
      .Method<&B::GetType>("GetType", "GetType(AxBuffInfo const *)")
      .Method<&B::GetSubType>("GetSubType", "GetSubType(AxBuffInfo const *)")
      .Method<&B::GetName>("GetName", "GetName(AxBuffInfo const *)")
      .Method<&B::GetDesc>("GetDesc", "GetDesc(AxBuffInfo const *)")
      .Method<&B::GetSelfDesc>("GetSelfDesc", "GetSelfDesc(AxBuffInfo const *)")
      .Method<&B::GetIcon>("GetIcon", "GetIcon(AxBuffInfo const *)")
      .Method<&B::IsDebuff>("IsDebuff", "IsDebuff(AxBuffInfo const *)")
      .Method<&B::IsCanRemove>("IsCanRemove", "IsCanRemove(AxBuffInfo const *)")
      .Method<&B::IsCanEliminate>("IsCanEliminate", "IsCanEliminate(AxBuffInfo const *)")
      .Method<&B::IsCanShow>("IsCanShow", "IsCanShow(AxBuffInfo const *)")
      .Method<&B::IsShowTime>("IsShowTime", "IsShowTime(AxBuffInfo const *)")
      .Method<&B::GetHintSpellGroupId>("GetHintSpellGroupId", "GetHintSpellGroupId(AxBuffInfo const *)")
      .Method<&B::GetBuffGroupId>("GetBuffGroupId", "GetBuffGroupId(AxBuffInfo const *)")
      .Method<&B::GetBuffPriority>("GetBuffPriority", "GetBuffPriority(AxBuffInfo const *)")
      .Method<&B::GetHeadIcon>("GetHeadIcon", "GetHeadIcon(AxBuffInfo const *)")
      .Method<&B::GetBuffKind>("GetBuffKind", "GetBuffKind(AxBuffInfo const *)")
      .Method<&BuffParam>("GetParam", "GetParam(AxBuffInfo const *,int)")
      .Method<&B::Clear>("Clear", "Clear(AxBuffInfo *)")
      .Method<&BuffUpdate>("Update", "Update(AxBuffInfo *,unsigned int)")
      .Method<&BuffText>("ToString", "ToString(AxBuffInfo *)");
  using S = Soul_FLy_Parameters;
  // The mixed capitals in the class and field names are the names scripts must use, so fFLyHeight
  // and fFlyRadius differ in their third letter's case.
  m.Class<S>("Soul_FLy_Parameters", "_p_Soul_FLy_Parameters", "Soul_FLy_Parameters *")
      .Constructor<>("Soul_FLy_Parameters::Soul_FLy_Parameters()")
      .Attr<&S::fFLyHeight>("fFLyHeight", "float")
      .Attr<&S::fFlyRadius>("fFlyRadius", "float");
  // IsValidHitType is bound to the wrapper, which tests for 4 or less before converting to a
  // signed number. A script's 4294967295 is thus refused at once and never reaches the native
  // check as -1.
  m.Functions({
      ScriptBindFnAt(&TranslateHitType, "TranslateHitType(int,id_type)"),
      ScriptBindFnAt(&ValidHitType, "IsValidHitType(unsigned int)"),
      ScriptBindFnAt(&IsCriticlaHitType, "IsCriticlaHitType(unsigned int)"),
      ScriptBindFnAt(&IsBurstSoulHitType, "IsBurstSoulHitType(unsigned int)"),
  });
  // The spell book, xinfa and talents.
  using TI = AxTalentInfo;
  // Unlike the buff class, this one has a constructor, so scripts can make a record of their own.
  // point and pointmax are separate fields, and isLearnt is stored and not worked out from them
  // here.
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
  // Takes a category and an unsigned index. The count function before it gives the bound for a
  // loop over one category's groups.
  m.Function<&AxSpellBookGetGroupIDAt>("AxSpellBookGetGroupIDAt(int,unsigned int)");
  // Takes a group and a level in that order; both are ints, so swapped arguments would still be
  // accepted.
  m.Function<&AxSpellBookGetSpellIDAtLevel>("AxSpellBookGetSpellIDAtLevel(int,int)");
  m.Function<&AxSpellBookGetMaxLevel>("AxSpellBookGetMaxLevel(int)");
  m.Function<&AxSpellBookGetDataVersion>("AxSpellBookGetDataVersion()");
  m.Function<&AxGetSpellCategory>("AxGetSpellCategory(int)");
  // The separate name string is what scripts call; the wrapper's C++ name stays internal.
  m.Function<&ScriptSpellGroupLevel>("AxGetSpellGroupLevelByGroupId", "AxGetSpellGroupLevelByGroupId(unsigned int)");
  m.Function<&AxSpellBookGetLearnedLevel>("AxSpellBookGetLearnedLevel(int)");
  m.Function<&AxGetSpellIdByGroupId>("AxGetSpellIdByGroupId(unsigned int)");
  m.Function<&AxGetSpellsToLevelCount>("AxGetSpellsToLevelCount(int)");
  m.Function<&AxXinfaQueryGroupCount>("AxXinfaQueryGroupCount(int)");
  // The xinfa counterpart of the spell book's walk: a group and an unsigned index, bounded by the
  // group count function before it.
  m.Function<&AxXinfaGetIDInGroupAt>("AxXinfaGetIDInGroupAt(int,unsigned int)");
  m.Function<&AxXinfaGetDataVersion>("AxXinfaGetDataVersion()");
  m.Function<&AxXinfaGetRelatedSpellGroupID>("AxXinfaGetRelatedSpellGroupID(int)");
  // The reverse question to the one before it: from a spell group to its xinfa instead of from a
  // xinfa to its spell group.
  m.Function<&AxSpellGroupGetRelatedXinfaId>("AxSpellGroupGetRelatedXinfaId(int)");
  // Bound to the wrapper without a result, so a script has to learn the outcome in another way
  // than from this call.
  m.Function<&ScriptXinfaLevelup>("AxXinfaLevelup", "AxXinfaLevelup(int,int,unsigned int)");
  m.Function<&AxGetTalentInfo>("AxGetTalentInfo(int)");
  m.Function<&AxGetSpellGroupTalents>("AxGetSpellGroupTalents(int)");
  // Script argument order is buff id, then spell id, the same as in the wrapper and the native
  // function.
  m.Function<&ScriptAddDynamicBuffCondition>("AddDynamicBuffCondition", "AddDynamicBuffCondition(unsigned int,unsigned int)");
}
