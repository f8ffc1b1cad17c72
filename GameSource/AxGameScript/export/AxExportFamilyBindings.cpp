// The family facade's reads of the record, members and lists, names, totems and marks,
// permissions, custom conditions and the legion in "GameScript" (ZQFamilySystem_…), with the
// records they hand out.
#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/GameScriptUnanswered.h"
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "zqproto.h"

namespace family_facade_bind {
using T = ZQFamilySystem;
// The entry the variable designates; no function hands scripts such a variable.
ScriptBindOwned<FAMILY_MEMBER_STRUCT> NewMemberFromEntry(LPFAMILY_MEMBER_INFO& entry) {
  // The body behind the constructor that takes an entry: a fresh struct on the heap, filled by
  // SetData. The raw pointer goes straight into the ScriptBindOwned, which carries the ownership
  // from then on, so nothing here deletes it.
  auto* member = new FAMILY_MEMBER_STRUCT();
  member->SetData(entry);
  return {member};
}
// Refills a struct the script already has, through the same SetData as the constructor above, so
// an entry is read in one way whichever road the script takes.
void MemberSetData(FAMILY_MEMBER_STRUCT* member, LPFAMILY_MEMBER_INFO& entry) { member->SetData(entry); }
// C++ default arguments do not survive a function pointer, so the form with two numbers needs a
// body of its own. It fixes ascending to true: position 0 with sort kind 1 gives what
// GetMemberAt(0, 1, true) gives.
FAMILY_MEMBER_STRUCT GetMemberFront(int32_t position, int32_t sortKind) { return T::GetMemberAt(position, sortKind, true); }
// Has to fix the same direction as GetMemberFront; with another one a script would test one entry
// and then read a different one.
bool GetMemberValidFront(int32_t position, int32_t sortKind) { return T::GetMemberValid(position, sortKind, true); }
// Passes the view on unchecked, since the facade's GetFamilyFriend itself answers an empty record
// for a view above 2.
FAMILY_FRIEND_STRUCT GetFriendFront(int32_t position, int32_t view) { return T::GetFamilyFriend(position, view, true); }
// Enemies come in the same record type as friends, so scripts read both lists with the same
// fields.
FAMILY_FRIEND_STRUCT GetEnemyFront(int32_t position, int32_t view) { return T::GetFamilyEnemy(position, view, true); }
bool FriendValid(int32_t position, int32_t view, bool ascending) {
  // Only the views 0, 1 and 2 are asked about. The && stops at the range test, so view 3 or -1
  // answers false and the facade is not called; for view 3 this agrees with the empty record that
  // GetFamilyFriend gives.
  return view >= 0 && view <= 2 && T::GetFamilyFriendValid(position, view, ascending);
}
bool EnemyValid(int32_t position, int32_t view, bool ascending) {
  // The same limits as for friends. If a view is ever added, both tests here and the "view > 2"
  // tests of the facade's two getters have to change together.
  return view >= 0 && view <= 2 && T::GetFamilyEnemyValid(position, view, ascending);
}
// Goes through FriendValid rather than the facade, so the short form keeps the view check too.
bool FriendValidFront(int32_t position, int32_t view) { return FriendValid(position, view, true); }
bool EnemyValidFront(int32_t position, int32_t view) { return EnemyValid(position, view, true); }
}  // namespace family_facade_bind

// Registers the record types first and then the functions, many of which return those types. A
// function's first text is the name scripts call, and its second spells out the C++ signature.
// Both are plain strings that the compiler does not compare with the function in the template
// argument, so a changed parameter list needs its text changed by hand. Where scripts may call one
// name with different arguments, the forms are gathered in one Overloads list.
void DeclareGameScriptFamilyFacadeBindings(ScriptBindModuleDecl& m) {
  namespace b = family_facade_bind;
  using T = ZQFamilySystem;
  using M = FAMILY_MEMBER_STRUCT;
  // Declared as a bare pointer type without fields, because it serves only as the argument of the
  // member constructor and of SetData below.
  m.PointerType<LPFAMILY_MEMBER_INFO>("_p_LPFAMILY_MEMBER_INFO", "LPFAMILY_MEMBER_INFO *");
  // Scripts see the fields under their C++ names, so renaming a field in the struct without
  // keeping the text here would break scripts that read it. The type text stands beside each field
  // and must follow when the field's type changes.
  m.Class<M>("FAMILY_MEMBER_STRUCT", "_p_FAMILY_MEMBER_STRUCT", "FAMILY_MEMBER_STRUCT *")
      .Constructors({ScriptBindNew<M>("FAMILY_MEMBER_STRUCT()"),
                     ScriptBindFn<&b::NewMemberFromEntry>("FAMILY_MEMBER_STRUCT(LPFAMILY_MEMBER_INFO)")})
      .Method<&b::MemberSetData>("SetData", "SetData(FAMILY_MEMBER_STRUCT *,LPFAMILY_MEMBER_INFO)")
      .Attr<&M::szActor_name>("szActor_name", "std::string const &")
      .Attr<&M::iOnline>("iOnline", "int")
      .Attr<&M::iCareer>("iCareer", "int")
      .Attr<&M::iLevel>("iLevel", "int")
      .Attr<&M::iCont>("iCont", "int")
      .Attr<&M::iSum_cont>("iSum_cont", "int")
      .Attr<&M::iCont_money>("iCont_money", "int")
      .Attr<&M::iDuty>("iDuty", "int")
      .Attr<&M::iEnter_time>("iEnter_time", "int")
      .Attr<&M::iLast_logout_time>("iLast_logout_time", "int")
      .Attr<&M::iMap_id>("iMap_id", "int")
      .Attr<&M::iSum_inc_money>("iSum_inc_money", "int")
      .Attr<&M::iSum_dec_money>("iSum_dec_money", "int")
      .Attr<&M::iAvg_inc_money>("iAvg_inc_money", "int")
      .Attr<&M::iAvg_dec_money>("iAvg_dec_money", "int");
  // The id is not in the Attr list above: id fields go through their own helper, which takes the
  // module and the class's pointer text instead of the class declaration.
  DeclareScriptIdField<M, &M::ullActor_rid>(m, "ullActor_rid", "FAMILY_MEMBER_STRUCT *");
  using To = FAMILY_TOTEM_STRUCT;
  // The type that GetFamilyTotem hands out. The facade fills it field by field, so a field added
  // here stays at its default until it is copied there as well.
  m.Class<To>("FAMILY_TOTEM_STRUCT", "_p_FAMILY_TOTEM_STRUCT", "FAMILY_TOTEM_STRUCT *")
      .Constructor<>("FAMILY_TOTEM_STRUCT::FAMILY_TOTEM_STRUCT()")
      .Attr<&To::iMap_id>("iMap_id", "int")
      .Attr<&To::iMap_index>("iMap_index", "int")
      .Attr<&To::iPos_x>("iPos_x", "int")
      .Attr<&To::iPos_y>("iPos_y", "int")
      .Attr<&To::dwCd_time>("dwCd_time", "unsigned int")
      .Attr<&To::dwReset_time>("dwReset_time", "unsigned int")
      .Attr<&To::dwCreate_time>("dwCreate_time", "unsigned int")
      .Attr<&To::iLearned>("iLearned", "int");
  // The totem's instance id takes the same road as the member's id, apart from the plain numbers.
  DeclareScriptIdField<To, &To::ullInstance_rid>(m, "ullInstance_rid", "FAMILY_TOTEM_STRUCT *");
  using F = FAMILY_FORT_INFO_STRUCT;
  // Filled by GetFort for the indexes 0 to 2 while the player has a family; otherwise scripts get
  // a record with its default values.
  m.Class<F>("FAMILY_FORT_INFO_STRUCT", "_p_FAMILY_FORT_INFO_STRUCT", "FAMILY_FORT_INFO_STRUCT *")
      .Constructor<>("FAMILY_FORT_INFO_STRUCT()")
      .Attr<&F::dwFort_id>("dwFort_id", "unsigned int")
      .Attr<&F::dwMap_id>("dwMap_id", "unsigned int")
      .Attr<&F::iOccupied_time>("iOccupied_time", "int")
      .Attr<&F::iNext_war_time>("iNext_war_time", "int")
      .Attr<&F::iWar_lasting>("iWar_lasting", "int")
      .Attr<&F::iIncome>("iIncome", "int")
      .Attr<&F::iCoalman_count>("iCoalman_count", "int");
  using X = LUA_FAMILY_MINERAL_TAX;
  // Scripts should look at bValid before the numbers: the facade sets it only after it has found
  // and read a table row. fTax_Rate is one minus the rate stored in the table, so a stored 0.25
  // reads as 0.75 here.
  m.Class<X>("LUA_FAMILY_MINERAL_TAX", "_p_LUA_FAMILY_MINERAL_TAX", "LUA_FAMILY_MINERAL_TAX *")
      .Constructor<>("LUA_FAMILY_MINERAL_TAX()")
      .Attr<&X::bValid>("bValid", "bool")
      .Attr<&X::iMin_Mineral>("iMin_Mineral", "int")
      .Attr<&X::iMax_Mineral>("iMax_Mineral", "int")
      .Attr<&X::fTax_Rate>("fTax_Rate", "float");
  // Needed for GetForceFamilyMember at the end, which returns a whole vector of these members by
  // value. The several texts are the spellings under which the vector and its element type are
  // known to the binding layer.
  ScriptBindDeclareVector<LegionFamilyMember, 53687091u>(
      m, {"LegionFamilyMemberVector", "_p_std__vectorT_LegionFamilyMember_t", "std::vector< LegionFamilyMember > *|LegionFamilyMemberVec *",
          "std::vector< LegionFamilyMember >", "std::vector<(LegionFamilyMember)>", "LegionFamilyMember"});

  // The family record.
  m.Function<&T::GetDataVersion>("ZQFamilySystem_GetDataVersion", "ZQFamilySystem::GetDataVersion()");
  m.Function<&T::GetFamilyID>("ZQFamilySystem_GetFamilyID", "ZQFamilySystem::GetFamilyID()");
  // Null when the player has no family, as with the other name and notice getters of this group
  // that keep a copy of their text. Scripts have to allow for that before they use the result as a
  // text.
  m.Function<&T::GetFamilyName>("ZQFamilySystem_GetFamilyName", "ZQFamilySystem::GetFamilyName()");
  m.Function<&T::GetFamilySName>("ZQFamilySystem_GetFamilySName", "ZQFamilySystem::GetFamilySName()");
  m.Function<&T::GetFamilyLevel>("ZQFamilySystem_GetFamilyLevel", "ZQFamilySystem::GetFamilyLevel()");
  m.Function<&T::GetFamilyGlory>("ZQFamilySystem_GetFamilyGlory", "ZQFamilySystem::GetFamilyGlory()");
  m.Function<&T::GetFamilyFrozenGlory>("ZQFamilySystem_GetFamilyFrozenGlory", "ZQFamilySystem::GetFamilyFrozenGlory()");
  // The amount crosses as an AxIdType, like the ids around it, and not as a plain number, so
  // scripts have to treat it as that type.
  m.Function<&T::GetFamilyMoney>("ZQFamilySystem_GetFamilyMoney", "ZQFamilySystem::GetFamilyMoney()");
  m.Function<&T::GetMineralNum>("ZQFamilySystem_GetMineralNum", "ZQFamilySystem::GetMineralNum()");
  m.Function<&T::HaveFamilyLigeance>("ZQFamilySystem_HaveFamilyLigeance", "ZQFamilySystem::HaveFamilyLigeance()");
  m.Function<&T::GetFamilyInstanceID>("ZQFamilySystem_GetFamilyInstanceID", "ZQFamilySystem::GetFamilyInstanceID()");
  m.Function<&T::GetShaikhId>("ZQFamilySystem_GetShaikhId", "ZQFamilySystem::GetShaikhId()");
  m.Function<&T::GetShaikhName>("ZQFamilySystem_GetShaikhName", "ZQFamilySystem::GetShaikhName()");
  m.Function<&T::GetBuildingLevel>("ZQFamilySystem_GetBuildingLevel", "ZQFamilySystem::GetBuildingLevel(int)");
  m.Function<&T::GetFamilyPublicNotice>("ZQFamilySystem_GetFamilyPublicNotice", "ZQFamilySystem::GetFamilyPublicNotice()");
  m.Function<&T::GetFamilyPrivateNotice>("ZQFamilySystem_GetFamilyPrivateNotice", "ZQFamilySystem::GetFamilyPrivateNotice()");
  m.Function<&T::GetOnlineMemberCount>("ZQFamilySystem_GetOnlineMemberCount", "ZQFamilySystem::GetOnlineMemberCount()");
  m.Function<&T::GetFamilyMemCount>("ZQFamilySystem_GetFamilyMemCount", "ZQFamilySystem::GetFamilyMemCount()");
  m.Function<&T::GetFamilyFortAttLv>("ZQFamilySystem_GetFamilyFortAttLv", "ZQFamilySystem::GetFamilyFortAttLv()");
  m.Function<&T::GetFamilyMonsterAllExp>("ZQFamilySystem_GetFamilyMonsterAllExp", "ZQFamilySystem::GetFamilyMonsterAllExp()");
  m.Function<&T::GetSumContribution>("ZQFamilySystem_GetSumContribution", "ZQFamilySystem::GetSumContribution()");
  m.Function<&T::GetContribution>("ZQFamilySystem_GetContribution", "ZQFamilySystem::GetContribution()");
  m.Function<&T::GetFamilyKickCount>("ZQFamilySystem_GetFamilyKickCount", "ZQFamilySystem::GetFamilyKickCount()");
  m.Function<&T::IsFamilyDead>("ZQFamilySystem_IsFamilyDead", "ZQFamilySystem::IsFamilyDead()");
  m.Function<&T::GetOcpdCapitolNum>("ZQFamilySystem_GetOcpdCapitolNum", "ZQFamilySystem::GetOcpdCapitolNum()");
  m.Function<&T::GetOcpdCapitolCount>("ZQFamilySystem_GetOcpdCapitolCount", "ZQFamilySystem::GetOcpdCapitolCount(int)");
  // The parameter is unsigned, but the count behind it works with a signed start; the facade
  // answers 0 for a start above INT32_MAX.
  m.Function<&T::GetNpcScarRemainTimes>("ZQFamilySystem_GetNpcScarRemainTimes",
                                        "ZQFamilySystem::GetNpcScarRemainTimes(unsigned int const)");
  // Pairs with GetFamilyMineralTaxSize, which gives the table's row count and so the bound for a
  // loop over the index.
  m.Function<&T::GetFamilyMineralTax>("ZQFamilySystem_GetFamilyMineralTax", "ZQFamilySystem::GetFamilyMineralTax(int)");
  m.Function<&T::GetFamilyMineralTaxSize>("ZQFamilySystem_GetFamilyMineralTaxSize", "ZQFamilySystem::GetFamilyMineralTaxSize()");

  // Names.
  m.Function<&T::CheckName>("ZQFamilySystem_CheckName", "ZQFamilySystem::CheckName(char const *)");
  m.Function<&T::RandomSName>("ZQFamilySystem_RandomSName", "ZQFamilySystem::RandomSName()");

  // Members and lists.
  m.Function<&T::GetJoinListCount>("ZQFamilySystem_GetJoinListCount", "ZQFamilySystem::GetJoinListCount()");
  m.Function<&T::GetApplicationListCount>("ZQFamilySystem_GetApplicationListCount", "ZQFamilySystem::GetApplicationListCount()");
  // Three forms told apart by their number of arguments: one id, two numbers, or two numbers and a
  // direction. The second is GetMemberAt in C++, but its text must say GetMember, as that is the
  // name scripts use.
  m.Overloads("ZQFamilySystem_GetMember",
              {ScriptBindNamed(ScriptBindFn<&T::GetMember>("GetMember(AxIdType)"), "ZQFamilySystem::GetMember"),
               ScriptBindNamed(ScriptBindFn<&T::GetMemberAt>("GetMember(int,int,bool)"), "ZQFamilySystem::GetMember"),
               ScriptBindFn<&b::GetMemberFront>("ZQFamilySystem::GetMember(int,int)")});
  // The forms by position mirror those of GetMember, so a script can test with the very arguments
  // it then reads with. There is none for the lookup by id.
  m.Overloads("ZQFamilySystem_GetMemberValid",
              {ScriptBindNamed(ScriptBindFn<&T::GetMemberValid>("GetMemberValid(int,int,bool)"), "ZQFamilySystem::GetMemberValid"),
               ScriptBindFn<&b::GetMemberValidFront>("ZQFamilySystem::GetMemberValid(int,int)")});
  // Without an argument it answers the player's own duty, with a name that member's duty. For a
  // name that is not found the second form gives 0.
  m.Overloads("ZQFamilySystem_GetMemberDuty",
              {ScriptBindNamed(ScriptBindFn<&T::GetSelfMemberDuty>("GetMemberDuty()"), "ZQFamilySystem::GetMemberDuty"),
               ScriptBindFn<&T::GetMemberDuty>("ZQFamilySystem::GetMemberDuty(char const *)")});
  // With one number the player himself is checked, with an id in front the member of that id.
  m.Overloads("ZQFamilySystem_CheckFamilyMemberDuty",
              {ScriptBindNamed(ScriptBindFn<&T::CheckFamilyMemberDuty>("CheckFamilyMemberDuty(int)"),
                               "ZQFamilySystem::CheckFamilyMemberDuty"),
               ScriptBindFn<&T::CheckMemberDutyById>("ZQFamilySystem::CheckFamilyMemberDuty(AxIdType,int)")});
  m.Function<&T::IsNormalMember>("ZQFamilySystem_IsNormalMember", "ZQFamilySystem::IsNormalMember()");
  m.Function<&T::IsNormalMemberById>("ZQFamilySystem_IsNormalMemberById", "ZQFamilySystem::IsNormalMemberById(AxIdType)");
  m.Function<&T::IsFamilyMember>("ZQFamilySystem_IsFamilyMember", "ZQFamilySystem::IsFamilyMember(AxIdType)");
  m.Function<&T::IsFamilyMemberByName>("ZQFamilySystem_IsFamilyMemberByName", "ZQFamilySystem::IsFamilyMemberByName(char const *)");
  m.Function<&T::RequestFamilyWanted>("ZQFamilySystem_RequestFamilyWanted", "ZQFamilySystem::RequestFamilyWanted()");
  m.Function<&T::RequestFamilyWanted>("ZQFamilySystem_RequestPlayerWanted", "ZQFamilySystem::RequestPlayerWanted()");

  // Relations: the two-number forms read from the front.
  m.Overloads("ZQFamilySystem_IsEnemyFamily",
              {ScriptBindNamed(ScriptBindFn<&T::IsEnemyFamilyByName>("IsEnemyFamily(char const *)"), "ZQFamilySystem::IsEnemyFamily"),
               ScriptBindFn<&T::IsEnemyFamily>("ZQFamilySystem::IsEnemyFamily(AxIdType const)")});
  // Both forms answer the same entry when the flag is true: GetFamilyFriend(0, 1) equals
  // GetFamilyFriend(0, 1, true).
  m.Overloads("ZQFamilySystem_GetFamilyFriend",
              {ScriptBindNamed(ScriptBindFn<&T::GetFamilyFriend>("GetFamilyFriend(int,int,bool)"), "ZQFamilySystem::GetFamilyFriend"),
               ScriptBindFn<&b::GetFriendFront>("ZQFamilySystem::GetFamilyFriend(int,int)")});
  m.Overloads("ZQFamilySystem_GetFamilyEnemy",
              {ScriptBindNamed(ScriptBindFn<&T::GetFamilyEnemy>("GetFamilyEnemy(int,int,bool)"), "ZQFamilySystem::GetFamilyEnemy"),
               ScriptBindFn<&b::GetEnemyFront>("ZQFamilySystem::GetFamilyEnemy(int,int)")});
  // The three-argument form is bound to the local FriendValid and not to the facade's method, so
  // both forms share the view check. Binding the facade directly would let views outside 0 to 2
  // through.
  m.Overloads("ZQFamilySystem_GetFamilyFriendValid",
              {ScriptBindNamed(ScriptBindFn<&b::FriendValid>("GetFamilyFriendValid(int,int,bool)"), "ZQFamilySystem::GetFamilyFriendValid"),
               ScriptBindFn<&b::FriendValidFront>("ZQFamilySystem::GetFamilyFriendValid(int,int)")});
  // Bound to the local EnemyValid for the same reason as the friends' test above.
  m.Overloads("ZQFamilySystem_GetFamilyEnemyValid",
              {ScriptBindNamed(ScriptBindFn<&b::EnemyValid>("GetFamilyEnemyValid(int,int,bool)"), "ZQFamilySystem::GetFamilyEnemyValid"),
               ScriptBindFn<&b::EnemyValidFront>("ZQFamilySystem::GetFamilyEnemyValid(int,int)")});

  // Totems, marks, instance and forts.
  m.Function<&T::GetFamilyTotemCount>("ZQFamilySystem_GetFamilyTotemCount", "ZQFamilySystem::GetFamilyTotemCount()");
  // Meant for the indexes below GetFamilyTotemCount, which is a fixed 2.
  m.Function<&T::GetFamilyTotem>("ZQFamilySystem_GetFamilyTotem", "ZQFamilySystem::GetFamilyTotem(int)");
  m.Function<&T::GetTotemOwnerFamily>("ZQFamilySystem_GetTotemOwnerFamily", "ZQFamilySystem::GetTotemOwnerFamily(AxIdType const)");
  m.Function<&T::ShowTotemEffectHint>("ZQFamilySystem_ShowTotemEffectHint", "ZQFamilySystem::ShowTotemEffectHint(bool,char const *)");
  // Changes nothing despite its name: the bool tells whether the main player stands within the
  // radius (third number) of the point given by the first two.
  m.Function<&T::UpdateTotemPosWithManplyer>("ZQFamilySystem_UpdateTotemPosWithManplyer",
                                             "ZQFamilySystem::UpdateTotemPosWithManplyer(int const,int const,int const)");
  // Adds or removes the ally mark on character names around the point, so scripts have to call it
  // again when the point or the characters have moved.
  m.Function<&T::UpdateMonsterNameNearTotem>("ZQFamilySystem_UpdateMonsterNameNearTotem",
                                             "ZQFamilySystem::UpdateMonsterNameNearTotem(int const,int const,int const)");
  // The two ids are the families to mark; the marks of other families' players are taken off in
  // the same call.
  m.Function<&T::UpdateChallengedEnemyPlayer>("ZQFamilySystem_UpdateChallengedEnemyPlayer",
                                              "ZQFamilySystem::UpdateChallengedEnemyPlayer(AxIdType const,AxIdType const)");
  m.Function<&T::CanSpawnFamilyMonster>("ZQFamilySystem_CanSpawnFamilyMonster", "ZQFamilySystem::CanSpawnFamilyMonster()");
  m.Function<&T::IsInSelfFamilyInstance>("ZQFamilySystem_IsInSelfFamilyInstance", "ZQFamilySystem::IsInSelfFamilyInstance()");
  m.Function<&T::IsFamilyInstanceOpened>("ZQFamilySystem_IsFamilyInstanceOpened", "ZQFamilySystem::IsFamilyInstanceOpened(int)");
  m.Function<&T::GetFort>("ZQFamilySystem_GetFort", "ZQFamilySystem::GetFort(int)");

  // Permissions and custom conditions.
  m.Function<&T::GetFamilyPermissionNum>("ZQFamilySystem_GetFamilyPermissionNum", "ZQFamilySystem::GetFamilyPermissionNum()");
  m.Function<&T::GetFamilyPermissionName>("ZQFamilySystem_GetFamilyPermissionName", "ZQFamilySystem::GetFamilyPermissionName(int)");
  m.Function<&T::GetFamilyPermissionType>("ZQFamilySystem_GetFamilyPermissionType", "ZQFamilySystem::GetFamilyPermissionType(int)");
  m.Function<&T::GetFamilyPermissionEnable>("ZQFamilySystem_GetFamilyPermissionEnable",
                                            "ZQFamilySystem::GetFamilyPermissionEnable(int,int)");
  m.Function<&T::GetFamilyPermissionDefault>("ZQFamilySystem_GetFamilyPermissionDefault",
                                             "ZQFamilySystem::GetFamilyPermissionDefault(int,int)");
  // The numbers are the condition, the kind of comparison and the value to compare with, in this
  // order.
  m.Function<&T::IsFamilyCustomConValid>("ZQFamilySystem_IsFamilyCustomConValid", "ZQFamilySystem::IsFamilyCustomConValid(int,int,int)");

  // Legion and PZ groups.
  m.Function<&T::IsForceFamilyMemberAvailable>("ZQFamilySystem_IsForceFamilyMemberAvailable",
                                               "ZQFamilySystem::IsForceFamilyMemberAvailable(AxIdType const)");
  // An empty vector comes back both for a family whose member info is not the current one and for
  // one whose list is empty. IsForceFamilyMemberAvailable tells the two apart.
  m.Function<&T::GetForceFamilyMember>("ZQFamilySystem_GetForceFamilyMember", "ZQFamilySystem::GetForceFamilyMember(AxIdType const)");
  m.Function<&T::GetPZGroupEnable>("ZQFamilySystem_GetPZGroupEnable", "ZQFamilySystem::GetPZGroupEnable()");

  // One body under a second name.
  m.Function<&Unanswered<&T::FamilyBuildingLevelUp>::Send>("ZQFamilySystem_FamilyBuildingLevelUp", "ZQFamilySystem::FamilyBuildingLevelUp()");
}
