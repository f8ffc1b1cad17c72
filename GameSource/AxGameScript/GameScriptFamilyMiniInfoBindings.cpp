// The family summary of "GameScript" with its totem and skill records: the fixed texts and
// counts as attributes, the six arrays through element methods that copy in and out.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Registers three record types with the binding module, so scripts can build a family summary and
// work on its fields. Plain fields and fixed texts are bound as attributes straight from member
// pointers, while the arrays go through Set/Get pairs that take an element index. The totem and
// skill records are declared first because they are the element values two of those pairs pass. A
// script changes an element by getting it, editing the copy and setting it back at the same index.
void DeclareGameScriptFamilyMiniInfoBindings(ScriptBindModuleDecl& m) {
  using T = LUA_FAMILY_TOTEM_INFO;
  // The type texts, not the name prefixes, tell what a script handles: the three dw times are
  // given as int here, while the dw fields of the skill record are unsigned int. Each member
  // pointer is checked by the compiler, but the quoted name beside it is ordinary text and must be
  // kept in step by hand.
  m.Class<T>("LUA_FAMILY_TOTEM_INFO", "_p_LUA_FAMILY_TOTEM_INFO", "LUA_FAMILY_TOTEM_INFO *")
      .Constructor<>("LUA_FAMILY_TOTEM_INFO::LUA_FAMILY_TOTEM_INFO()")
      .Attr<&T::iMap_id>("iMap_id", "int")
      .Attr<&T::iMap_index>("iMap_index", "int")
      .Attr<&T::ullInstance_rid>("ullInstance_rid", "AxIdType const &")
      .Attr<&T::iPos_x>("iPos_x", "int")
      .Attr<&T::iPos_y>("iPos_y", "int")
      .Attr<&T::dwCd_time>("dwCd_time", "int")
      .Attr<&T::dwReset_time>("dwReset_time", "int")
      .Attr<&T::dwCreate_time>("dwCreate_time", "int")
      .Attr<&T::iLearned>("iLearned", "int");
  using K = LUA_FAMILY_SKILL_INFO;
  // A record from GetSkillInfo is detached from the summary: raising its dwSkill_level changes
  // nothing there until SetSkillInfo stores the record again.
  m.Class<K>("LUA_FAMILY_SKILL_INFO", "_p_LUA_FAMILY_SKILL_INFO", "LUA_FAMILY_SKILL_INFO *")
      .Constructor<>("LUA_FAMILY_SKILL_INFO::LUA_FAMILY_SKILL_INFO()")
      .Attr<&K::dwSkill_type>("dwSkill_type", "unsigned int")
      .Attr<&K::dwSkill_level>("dwSkill_level", "unsigned int");
  using I = LUA_FAMILY_MINI_INFO;
  // The bounds in the type texts count bytes, not letters. As zero-terminated text, a char [255]
  // field has room for 254 bytes and a char [3] flag name for 2, so multi-byte letters fill them
  // sooner.
  m.Class<I>("LUA_FAMILY_MINI_INFO", "_p_LUA_FAMILY_MINI_INFO", "LUA_FAMILY_MINI_INFO *")
      .Constructor<>("LUA_FAMILY_MINI_INFO::LUA_FAMILY_MINI_INFO()")
      .Attr<&I::ullFamily_rid>("ullFamily_rid", "AxIdType const &")
      .Attr<&I::szFamily_name>("szFamily_name", "char [255]")
      .Attr<&I::szCreator_name>("szCreator_name", "char [255]")
      .Attr<&I::szFamily_flag_name>("szFamily_flag_name", "char [3]")
      .Attr<&I::iLevel>("iLevel", "int")
      .Attr<&I::iExp>("iExp", "int")
      .Attr<&I::iCreate_time>("iCreate_time", "int")
      .Attr<&I::mineral>("mineral", "int")
      .Attr<&I::szShaikh_name>("szShaikh_name", "char [255]")
      .Attr<&I::iMember_count>("iMember_count", "int")
      .Attr<&I::iMember_online>("iMember_online", "int")
      .Attr<&I::iAverage_level>("iAverage_level", "int")
      .Attr<&I::iCur_exp>("iCur_exp", "int")
      .Attr<&I::szPublic_notice>("szPublic_notice", "char [255]")
      .Attr<&I::iWar_num>("iWar_num", "int")
      .Attr<&I::iFortwar_level>("iFortwar_level", "int")
      .Attr<&I::dwFort_count>("dwFort_count", "int")
      .Attr<&I::dwCapitol_count>("dwCapitol_count", "int")
      .Attr<&I::szScar_family_name>("szScar_family_name", "char [255]")
      .Attr<&I::szScar_flag_name>("szScar_flag_name", "char [3]")
      .Attr<&I::dwScar_appear_time>("dwScar_appear_time", "int")
      .Attr<&I::dwChallenge_refuse_time>("dwChallenge_refuse_time", "int")
      .Attr<&I::iSkill_num>("iSkill_num", "int")
      .Method<&I::SetInstanceInfo>("SetInstanceInfo", "SetInstanceInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_INSTANCE_INFO)")
      .Method<&I::GetInstanceInfo>("GetInstanceInfo", "GetInstanceInfo(LUA_FAMILY_MINI_INFO *,int)")
      .Method<&I::SetFortInfo>("SetFortInfo", "SetFortInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_FORT_INFO)")
      .Method<&I::GetFortInfo>("GetFortInfo", "GetFortInfo(LUA_FAMILY_MINI_INFO *,int)")
      .Method<&I::SetCapitolInfo>("SetCapitolInfo", "SetCapitolInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_CAPITOL_INFO)")
      .Method<&I::GetCapitolInfo>("GetCapitolInfo", "GetCapitolInfo(LUA_FAMILY_MINI_INFO *,int)")
      .Method<&I::SetBuildingLv>("SetBuildingLv", "SetBuildingLv(LUA_FAMILY_MINI_INFO *,int,int)")
      .Method<&I::GetBuildingLv>("GetBuildingLv", "GetBuildingLv(LUA_FAMILY_MINI_INFO *,int)")
      .Method<&I::SetTotemInfo>("SetTotemInfo", "SetTotemInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_TOTEM_INFO)")
      .Method<&I::GetTotemInfo>("GetTotemInfo", "GetTotemInfo(LUA_FAMILY_MINI_INFO *,int)")
      .Method<&I::SetSkillInfo>("SetSkillInfo", "SetSkillInfo(LUA_FAMILY_MINI_INFO *,int,LUA_FAMILY_SKILL_INFO)")
      .Method<&I::GetSkillInfo>("GetSkillInfo", "GetSkillInfo(LUA_FAMILY_MINI_INFO *,int)");
}
