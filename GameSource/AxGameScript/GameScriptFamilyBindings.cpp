// The family functions of "GameScript": the facade ZQFamilySystem (requests, queries, the
// permission mask under edit, the translate flag), the relation row it answers, the family
// records the family events carry and the fort records scripts fill themselves.
#include <string>

#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/GameScriptUnanswered.h"
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/ZQGameLib/social/AxFamilyRecords.h"
#include "GameSource/ZQGameLib/social/AxFamilySearchRequest.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
// The script gets no result of the send.
void RequestSearchOf(AxFamilySearchRequest* request) { request->RequestSearch(); }
// The name is a text: nil is refused by the binder.
void AddFilterNameOf(AxFamilySearchRequest* request, const std::string& name) { request->AddFilterName(name.c_str()); }
// A share's id: stored from a copy of the script's id, read back as its low half, signed.
void SetActorRidOf(FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT* shares, int32_t index, AxIdType id) {
  // The index and the id go on unchanged in number and order, and no range check happens at this
  // step. ToValue turns the script's id object into the plain number the record stores.
  shares->SetActorRid(index, id.ToValue());
}
int32_t GetActorRidOf(const FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT* shares, int32_t index) {
  // The inner cast drops the upper 32 bits and the outer one reads the rest as signed. An id of
  // 0x100000005 comes back as 5, and one whose low half is 0xFFFFFFFF comes back as -1. Two ids
  // that differ only in their upper half therefore look equal to a script, so the result can't
  // stand in for the full id that SetActorRid was given.
  return int32_t(uint32_t(shares->GetActorRid(index)));
}
}  // namespace

// Registers the record classes first and the ZQFamilySystem functions after them. The template
// arguments are checked by the compiler, so a renamed member breaks the build here. The strings
// are not checked: the names are what scripts call, and the signature texts must be kept in step
// with the C++ parameters by hand.
void DeclareGameScriptFamilyBindings(ScriptBindModuleDecl& m) {
  using R = AxFamilySearchRequest;
  // A script builds one request object, sets its page, filters and sorting on it, and calls
  // RequestSearch last, since that call takes nothing but the object. AddFilterName and
  // RequestSearch are bound through the free functions above: the first turns the script's string
  // into a C string, the second discards what the send returns. The other methods are bound
  // straight from the class.
  m.Class<R>("AxFamilySearchRequest", "_p_AxFamilySearchRequest", "AxFamilySearchRequest *")
      .Constructor<>("AxFamilySearchRequest()")
      .Method<&R::Reset>("Reset", "Reset(AxFamilySearchRequest *)")
      .Method<&R::SetPageIndex>("SetPageIndex", "SetPageIndex(AxFamilySearchRequest *,int)")
      .Method<&AddFilterNameOf>("AddFilterName", "AddFilterName(AxFamilySearchRequest *,char const *)")
      .Method<&R::AddFilterFull>("AddFilterFull", "AddFilterFull(AxFamilySearchRequest *)")
      .Method<&R::AddFilterAdmin>("AddFilterAdmin", "AddFilterAdmin(AxFamilySearchRequest *)")
      .Method<&R::AddFilterDead>("AddFilterDead", "AddFilterDead(AxFamilySearchRequest *)")
      .Method<&R::AddFilterLevel>("AddFilterLevel", "AddFilterLevel(AxFamilySearchRequest *,int)")
      .Method<&R::SetIsAsc>("SetIsAsc", "SetIsAsc(AxFamilySearchRequest *,int)")
      .Method<&R::AddSortType>("AddSortType", "AddSortType(AxFamilySearchRequest *,int)")
      .Method<&RequestSearchOf>("RequestSearch", "RequestSearch(AxFamilySearchRequest *)");

  using Fr = FAMILY_FRIEND_STRUCT;
  // The totem maps are offered in two ways: as the whole array of two ints, and one at a time
  // through GetTotemMapId, which takes an index. A change to the array's size has to be repeated
  // in its type text, because that text is a plain string.
  m.Class<Fr>("FAMILY_FRIEND_STRUCT", "_p_FAMILY_FRIEND_STRUCT", "FAMILY_FRIEND_STRUCT *")
      .Constructor<>("FAMILY_FRIEND_STRUCT()")
      .Attr<&Fr::iFamily_level>("iFamily_level", "int")
      .Attr<&Fr::szFamily_name>("szFamily_name", "std::string const &")
      .Attr<&Fr::iFamily_total_member>("iFamily_total_member", "int")
      .Attr<&Fr::iFamily_online_member>("iFamily_online_member", "int")
      .Attr<&Fr::iLast_pay_time>("iLast_pay_time", "int")
      .Attr<&Fr::family_totem_map_id>("family_totem_map_id", "int [2]")
      .Method<&Fr::GetTotemMapId>("GetTotemMapId", "GetTotemMapId(FAMILY_FRIEND_STRUCT const *,int)");
  // The family's id is left out of the attribute chain and declared through the id helper instead.
  // The owner text passed here repeats the third name given to the class above, and the two have
  // to stay the same.
  DeclareScriptIdField<Fr, &Fr::ullFamily_rid>(m, "ullFamily_rid", "FAMILY_FRIEND_STRUCT *");
  using E = FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT;
  // Experience and actor id are two values of one share, set by separate calls that take the same
  // index. A script filling share 1 calls both SetActorExp and SetActorRid with 1. nCount is an
  // attribute of its own beside them. SetActorExp and GetActorExp come straight from the class,
  // while the id pair goes through the wrappers above to convert between the script's id and the
  // stored number.
  m.Class<E>("FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT", "_p_FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT", "FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT *")
      .Constructor<>("FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT()")
      .Attr<&E::nCount>("nCount", "int")
      .Method<&E::SetActorExp>("SetActorExp", "SetActorExp(FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT *,int,int)")
      .Method<&E::GetActorExp>("GetActorExp", "GetActorExp(FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT const *,int)")
      .Method<&SetActorRidOf>("SetActorRid", "SetActorRid(FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT *,int,AxIdType)")
      .Method<&GetActorRidOf>("GetActorRid", "GetActorRid(FAMILY_TOTEM_EXP_DISTRIBUTE_STRUCT const *,int)");
  using Sg = FORT_SIGN_INFO_STRUCT;
  // This is the element type of astSigned_family in FORT_INFO_STRUCT, which is declared next. It
  // names the family by text and carries no id field.
  m.Class<Sg>("FORT_SIGN_INFO_STRUCT", "_p_FORT_SIGN_INFO_STRUCT", "FORT_SIGN_INFO_STRUCT *")
      .Constructor<>("FORT_SIGN_INFO_STRUCT()")
      .Attr<&Sg::szFamily_name>("szFamily_name", "std::string const &")
      .Attr<&Sg::iSign_money>("iSign_money", "int");
  using Fo = FORT_INFO_STRUCT;
  // The times in this record are described as unsigned int, while ids, level, state and count are
  // described as int. The sign-up array appears both whole and through GetSignedFamily, which
  // takes an index. iSigned_count is a separate attribute, so a script that walks the entries has
  // to read it as well as the array.
  m.Class<Fo>("FORT_INFO_STRUCT", "_p_FORT_INFO_STRUCT", "FORT_INFO_STRUCT *")
      .Constructor<>("FORT_INFO_STRUCT()")
      .Attr<&Fo::iFort_id>("iFort_id", "int")
      .Attr<&Fo::iMapId>("iMapId", "int")
      .Attr<&Fo::iFort_level>("iFort_level", "int")
      .Attr<&Fo::szOcpd_family_name>("szOcpd_family_name", "std::string const &")
      .Attr<&Fo::dwOcpd_time>("dwOcpd_time", "unsigned int")
      .Attr<&Fo::dwLast_actived>("dwLast_actived", "unsigned int")
      .Attr<&Fo::iState>("iState", "int")
      .Attr<&Fo::dwSign_close_time>("dwSign_close_time", "unsigned int")
      .Attr<&Fo::iSigned_count>("iSigned_count", "int")
      .Attr<&Fo::astSigned_family>("astSigned_family", "FORT_SIGN_INFO_STRUCT [FORT_MAX_SIGN_UP_NUM]")
      .Method<&Fo::GetSignedFamily>("GetSignedFamily", "GetSignedFamily(FORT_INFO_STRUCT const *,int)");
  using S = FAMILY_SEARCH_STRUCT;
  // One row about a family, with its texts, counts and levels as plain attributes. The type texts
  // must follow the field types: a field changed from int to a string needs a new text here too.
  m.Class<S>("FAMILY_SEARCH_STRUCT", "_p_FAMILY_SEARCH_STRUCT", "FAMILY_SEARCH_STRUCT *")
      .Constructor<>("FAMILY_SEARCH_STRUCT()")
      .Attr<&S::szFamily_name>("szFamily_name", "std::string const &")
      .Attr<&S::iFamily_level>("iFamily_level", "int")
      .Attr<&S::iFamily_exp>("iFamily_exp", "int")
      .Attr<&S::iCreate_time>("iCreate_time", "int")
      .Attr<&S::szShaikh_name>("szShaikh_name", "std::string const &")
      .Attr<&S::iTotal_count>("iTotal_count", "int")
      .Attr<&S::iOnline_count>("iOnline_count", "int")
      .Attr<&S::iMember_aver_level>("iMember_aver_level", "int")
      .Attr<&S::iMember_min_level>("iMember_min_level", "int")
      .Attr<&S::iFort_count>("iFort_count", "int")
      .Attr<&S::szPublic_notice>("szPublic_notice", "std::string const &");
  // As with the friend record, the id is declared apart from the plain fields, with the owner text
  // equal to the class's pointer name.
  DeclareScriptIdField<S, &S::ullFamily_rid>(m, "ullFamily_rid", "FAMILY_SEARCH_STRUCT *");

  using T = ZQFamilySystem;
  // The class gets a constructor and no methods. Its functions are registered on the module under
  // names starting with ZQFamilySystem_, and their signature texts list no object, so a script
  // needs no instance to call them. IsFriendFamily is one script name for two C++ functions. The
  // one that takes a name is called IsFriendFamilyByName in C++, and ScriptBindNamed gives it the
  // qualified script-side name next to its unqualified signature.
  m.Class<T>("ZQFamilySystem", "_p_ZQFamilySystem", "ZQFamilySystem *").Constructor<>("ZQFamilySystem::ZQFamilySystem()");
  // The failure text lists the name first; the id form is still tried first.
  m.Overloads("ZQFamilySystem_IsFriendFamily",
              {ScriptBindNamed(ScriptBindFn<&T::IsFriendFamilyByName>("IsFriendFamily(char const *)"), "ZQFamilySystem::IsFriendFamily"),
               ScriptBindFn<&T::IsFriendFamily>("ZQFamilySystem::IsFriendFamily(AxIdType const)")});
  // From here to SendFamilyChallenge each function is registered through Unanswered, as a send
  // whose outcome is not meant for the script. The queries after that are bound directly because
  // their return value is the point of the call. A new function belongs in one group or the other
  // by that test.
  m.Function<&Unanswered<&T::JoinFamily>::Send>("ZQFamilySystem_JoinFamily", "ZQFamilySystem::JoinFamily(char const *)");
  m.Function<&Unanswered<&T::LeaveFamilyTimeReq>::Send>("ZQFamilySystem_LeaveFamilyTimeReq", "ZQFamilySystem::LeaveFamilyTimeReq()");
  // The family is given as an id object and the second argument is a plain int. The order must
  // match the C++ parameters.
  m.Function<&Unanswered<&T::RequestLegionFamilyInfo>::Send>("ZQFamilySystem_RequestLegionFamilyInfo", "ZQFamilySystem::RequestLegionFamilyInfo(AxIdType const,int)");
  // The two watch functions take an id, while adding and deleting a relation below take the
  // family's name.
  m.Function<&Unanswered<&T::WatchFriendRelation>::Send>("ZQFamilySystem_WatchFriendRelation", "ZQFamilySystem::WatchFriendRelation(AxIdType)");
  m.Function<&Unanswered<&T::WatchEnemyRelation>::Send>("ZQFamilySystem_WatchEnemyRelation", "ZQFamilySystem::WatchEnemyRelation(AxIdType)");
  m.Function<&Unanswered<&T::AddFamilyFriend>::Send>("ZQFamilySystem_AddFamilyFriend", "ZQFamilySystem::AddFamilyFriend(char const *)");
  m.Function<&Unanswered<&T::AddFamilyEnemy>::Send>("ZQFamilySystem_AddFamilyEnemy", "ZQFamilySystem::AddFamilyEnemy(char const *)");
  // One function serves both kinds of relation: it takes a name and no word on whether that family
  // is a friend or an enemy, whereas adding has a function for each kind.
  m.Function<&Unanswered<&T::DelFamilyRelation>::Send>("ZQFamilySystem_DelFamilyRelation", "ZQFamilySystem::DelFamilyRelation(char const *)");
  // The requests without arguments hand no data back from the call itself. Reading is a separate
  // step: after RequestFamilyFriendData, for instance, a script asks GetFamilyFriendCount. A count
  // read straight after the request should not be taken as its answer.
  m.Function<&Unanswered<&T::RequestFamilyData>::Send>("ZQFamilySystem_RequestFamilyData", "ZQFamilySystem::RequestFamilyData()");
  m.Function<&Unanswered<&T::RequestFamilyNpcData>::Send>("ZQFamilySystem_RequestFamilyNpcData", "ZQFamilySystem::RequestFamilyNpcData()");
  m.Function<&Unanswered<&T::RequestFamilyPermissionData>::Send>("ZQFamilySystem_RequestFamilyPermissionData", "ZQFamilySystem::RequestFamilyPermissionData()");
  m.Function<&Unanswered<&T::RequestFamilyFriendData>::Send>("ZQFamilySystem_RequestFamilyFriendData", "ZQFamilySystem::RequestFamilyFriendData()");
  m.Function<&Unanswered<&T::RequestFamilyEnemyData>::Send>("ZQFamilySystem_RequestFamilyEnemyData", "ZQFamilySystem::RequestFamilyEnemyData()");
  m.Function<&Unanswered<&T::RequestFamilyFortData>::Send>("ZQFamilySystem_RequestFamilyFortData", "ZQFamilySystem::RequestFamilyFortData()");
  m.Function<&Unanswered<&T::RequestFamilyEventData>::Send>("ZQFamilySystem_RequestFamilyEventData", "ZQFamilySystem::RequestFamilyEventData()");
  m.Function<&Unanswered<&T::RequestJoinList>::Send>("ZQFamilySystem_RequestJoinList", "ZQFamilySystem::RequestJoinList()");
  m.Function<&Unanswered<&T::JoinFamilyApplicationReq>::Send>("ZQFamilySystem_JoinFamilyApplicationReq", "ZQFamilySystem::JoinFamilyApplicationReq()");
  m.Function<&Unanswered<&T::FamilyApplicationStateReq>::Send>("ZQFamilySystem_FamilyApplicationStateReq", "ZQFamilySystem::FamilyApplicationStateReq()");
  // No argument says which permissions changed, so the edit has to be in place on the C++ side
  // before this call. The order for scripts is InitTempFamilyPermission, then
  // SetTempFamilyPermission for each change, then this request.
  m.Function<&Unanswered<&T::RequestFamilyPermissionChange>::Send>("ZQFamilySystem_RequestFamilyPermissionChange", "ZQFamilySystem::RequestFamilyPermissionChange()");
  // This is a request like the one above, not a local undo. InitTempFamilyPermission, bound
  // directly further down, is the call that concerns the mask under edit.
  m.Function<&Unanswered<&T::RequestFamilyPermissionReset>::Send>("ZQFamilySystem_RequestFamilyPermissionReset", "ZQFamilySystem::RequestFamilyPermissionReset()");
  m.Function<&Unanswered<&T::RequestSelfCreateInfo>::Send>("ZQFamilySystem_RequestSelfCreateInfo", "ZQFamilySystem::RequestSelfCreateInfo()");
  m.Function<&Unanswered<&T::RequestFamilyConcilSave>::Send>("ZQFamilySystem_RequestFamilyConcilSave", "ZQFamilySystem::RequestFamilyConcilSave()");
  m.Function<&Unanswered<&T::RequestFamilyPZGroupList>::Send>("ZQFamilySystem_RequestFamilyPZGroupList", "ZQFamilySystem::RequestFamilyPZGroupList()");
  // Unbinding takes no group, while RequestFamilyPZGroupBind below needs a group number from the
  // script.
  m.Function<&Unanswered<&T::RequestFamilyPZGroupUnbind>::Send>("ZQFamilySystem_RequestFamilyPZGroupUnbind", "ZQFamilySystem::RequestFamilyPZGroupUnbind()");
  m.Function<&Unanswered<&T::ChangeShaikh>::Send>("ZQFamilySystem_ChangeShaikh", "ZQFamilySystem::ChangeShaikh(AxIdType)");
  // The id says which applicant is answered and the flag carries the decision. SendInviteRsp below
  // takes the flag alone, so a script can't say there which invitation it means.
  m.Function<&Unanswered<&T::FamilyJoinRsp>::Send>("ZQFamilySystem_FamilyJoinRsp", "ZQFamilySystem::FamilyJoinRsp(AxIdType,bool)");
  m.Function<&Unanswered<&T::CheckSName>::Send>("ZQFamilySystem_CheckSName", "ZQFamilySystem::CheckSName(char const *)");
  // All five arguments are ints, so the types can't reveal two that are swapped. A change to their
  // order in C++ would still compile here and would alter what existing scripts ask for.
  m.Function<&Unanswered<&T::FamilyApplicationListReq>::Send>("ZQFamilySystem_FamilyApplicationListReq", "ZQFamilySystem::FamilyApplicationListReq(int,int,int,int,int)");
  m.Function<&Unanswered<&T::KickOutMember>::Send>("ZQFamilySystem_KickOutMember", "ZQFamilySystem::KickOutMember(AxIdType)");
  // The member is given by id and the new duty by number, in that order.
  m.Function<&Unanswered<&T::ChangeMemberDuty>::Send>("ZQFamilySystem_ChangeMemberDuty", "ZQFamilySystem::ChangeMemberDuty(AxIdType,int)");
  m.Function<&Unanswered<&T::FamilyReviveNpcReq>::Send>("ZQFamilySystem_FamilyReviveNpcReq", "ZQFamilySystem::FamilyReviveNpcReq(int)");
  m.Function<&Unanswered<&T::SendTotemActive>::Send>("ZQFamilySystem_SendTotemActive", "ZQFamilySystem::SendTotemActive(AxIdType const)");
  // The two ints here, and in the sign and enter requests below, are told apart by position alone.
  // The exchange request between them takes a single int.
  m.Function<&Unanswered<&T::SendFortQualifyingInfoReq>::Send>("ZQFamilySystem_SendFortQualifyingInfoReq", "ZQFamilySystem::SendFortQualifyingInfoReq(int,int)");
  m.Function<&Unanswered<&T::SendFortQualifyingSignReq>::Send>("ZQFamilySystem_SendFortQualifyingSignReq", "ZQFamilySystem::SendFortQualifyingSignReq(int,int)");
  m.Function<&Unanswered<&T::SendFortQualifyingExChangeReq>::Send>("ZQFamilySystem_SendFortQualifyingExChangeReq", "ZQFamilySystem::SendFortQualifyingExChangeReq(int)");
  m.Function<&Unanswered<&T::SendFortQualifyingEnterReq>::Send>("ZQFamilySystem_SendFortQualifyingEnterReq", "ZQFamilySystem::SendFortQualifyingEnterReq(int,int)");
  m.Function<&Unanswered<&T::RequestCreateList>::Send>("ZQFamilySystem_RequestCreateList", "ZQFamilySystem::RequestCreateList(int)");
  // This call and the two after it pick a family in creation by its id: one asks for its details,
  // one responds to it and one refuses. RequestCreateList above takes an int instead.
  m.Function<&Unanswered<&T::RequestCreateFamilyInfo>::Send>("ZQFamilySystem_RequestCreateFamilyInfo", "ZQFamilySystem::RequestCreateFamilyInfo(AxIdType)");
  m.Function<&Unanswered<&T::RequestResponseCreate>::Send>("ZQFamilySystem_RequestResponseCreate", "ZQFamilySystem::RequestResponseCreate(AxIdType)");
  m.Function<&Unanswered<&T::RequestRefuseResponseCreate>::Send>("ZQFamilySystem_RequestRefuseResponseCreate", "ZQFamilySystem::RequestRefuseResponseCreate(AxIdType)");
  m.Function<&Unanswered<&T::SendInviteRsp>::Send>("ZQFamilySystem_SendInviteRsp", "ZQFamilySystem::SendInviteRsp(bool)");
  m.Function<&Unanswered<&T::RequestFamilyChangeJoinLevel>::Send>("ZQFamilySystem_RequestFamilyChangeJoinLevel", "ZQFamilySystem::RequestFamilyChangeJoinLevel(int)");
  m.Function<&Unanswered<&T::RequestFamilyConcilInfo>::Send>("ZQFamilySystem_RequestFamilyConcilInfo", "ZQFamilySystem::RequestFamilyConcilInfo(AxIdType const)");
  m.Function<&Unanswered<&T::RequestFamilyPZGroupBind>::Send>("ZQFamilySystem_RequestFamilyPZGroupBind", "ZQFamilySystem::RequestFamilyPZGroupBind(int)");
  m.Function<&Unanswered<&T::SendFamilyChallenge>::Send>("ZQFamilySystem_SendFamilyChallenge", "ZQFamilySystem::SendFamilyChallenge(AxIdType const)");
  // From this line on the C++ functions are bound without the Unanswered wrapper, so a getter's
  // value reaches the script. Wrapping one of these getters by mistake would take away its answer.
  m.Function<&T::GetFamilyFriendCount>("ZQFamilySystem_GetFamilyFriendCount", "ZQFamilySystem::GetFamilyFriendCount()");
  m.Function<&T::GetFamilyEnemyCount>("ZQFamilySystem_GetFamilyEnemyCount", "ZQFamilySystem::GetFamilyEnemyCount()");
  // The number of entries in the revive list goes with the three getters below. Each takes an int
  // for the entry and returns one property, so a script reads an entry with three calls using the
  // same number.
  m.Function<&T::GetNpcReviveListNum>("ZQFamilySystem_GetNpcReviveListNum", "ZQFamilySystem::GetNpcReviveListNum()");
  m.Function<&T::GetNpcReviveName>("ZQFamilySystem_GetNpcReviveName", "ZQFamilySystem::GetNpcReviveName(int)");
  m.Function<&T::GetNpcReviveTitle>("ZQFamilySystem_GetNpcReviveTitle", "ZQFamilySystem::GetNpcReviveTitle(int)");
  m.Function<&T::GetNpcReviveTime>("ZQFamilySystem_GetNpcReviveTime", "ZQFamilySystem::GetNpcReviveTime(int)");
  // The names of the two sides of a challenge differ by one letter in the function name: Challenge
  // here, Challenged on the next line. The matching ids are registered with the management
  // functions under the same naming.
  m.Function<&T::GetChallengeFamilyName>("ZQFamilySystem_GetChallengeFamilyName", "ZQFamilySystem::GetChallengeFamilyName()");
  m.Function<&T::GetChallengedFamilyName>("ZQFamilySystem_GetChallengedFamilyName", "ZQFamilySystem::GetChallengedFamilyName()");
  m.Function<&T::IsChallengeTargetNpcDead>("ZQFamilySystem_IsChallengeTargetNpcDead", "ZQFamilySystem::IsChallengeTargetNpcDead()");
  m.Function<&T::GetFamilyFortQualifyingLv>("ZQFamilySystem_GetFamilyFortQualifyingLv", "ZQFamilySystem::GetFamilyFortQualifyingLv()");
  m.Function<&T::GetFamilyKOFQualifyingLv>("ZQFamilySystem_GetFamilyKOFQualifyingLv", "ZQFamilySystem::GetFamilyKOFQualifyingLv()");
  m.Function<&T::GetFamilyFortQualifyingPoint>("ZQFamilySystem_GetFamilyFortQualifyingPoint", "ZQFamilySystem::GetFamilyFortQualifyingPoint()");
  m.Function<&T::IsFamilyCanRename>("ZQFamilySystem_IsFamilyCanRename", "ZQFamilySystem::IsFamilyCanRename()");
  m.Function<&T::GetFamilyOldName>("ZQFamilySystem_GetFamilyOldName", "ZQFamilySystem::GetFamilyOldName()");
  m.Function<&T::GetFamilyJoinLevel>("ZQFamilySystem_GetFamilyJoinLevel", "ZQFamilySystem::GetFamilyJoinLevel()");
  m.Function<&T::GetCurrentPZGroupId>("ZQFamilySystem_GetCurrentPZGroupId", "ZQFamilySystem::GetCurrentPZGroupId()");
  // This reads a permission by two ints, the same pair of types that SetTempFamilyPermission takes
  // before its flag. The query and the edit are separate functions, so the mask being edited can
  // be compared with the server's.
  m.Function<&T::GetFamilyServerPermission>("ZQFamilySystem_GetFamilyServerPermission", "ZQFamilySystem::GetFamilyServerPermission(int,int)");
  // Call this before the first SetTempFamilyPermission of an edit, so that the edit does not start
  // from what an earlier one left behind.
  m.Function<&T::InitTempFamilyPermission>("ZQFamilySystem_InitTempFamilyPermission", "ZQFamilySystem::InitTempFamilyPermission()");
  m.Function<&T::SetTempFamilyPermission>("ZQFamilySystem_SetTempFamilyPermission", "ZQFamilySystem::SetTempFamilyPermission(int,int,bool)");
  m.Function<&T::NotifyOcpdCapitol>("ZQFamilySystem_NotifyOcpdCapitol", "ZQFamilySystem::NotifyOcpdCapitol()");
  // The flag and the int are given in one call, so a script can't set one without supplying the
  // other. CanTranslate and GetTranslateFuncId read the state back in two calls.
  m.Function<&T::SetCanTranslate>("ZQFamilySystem_SetCanTranslate", "ZQFamilySystem::SetCanTranslate(bool,int)");
  m.Function<&T::CanTranslate>("ZQFamilySystem_CanTranslate", "ZQFamilySystem::CanTranslate()");
  m.Function<&T::GetTranslateFuncId>("ZQFamilySystem_GetTranslateFuncId", "ZQFamilySystem::GetTranslateFuncId()");
  // It takes no argument and is the reading side of RequestFamilyEventData, which delivers nothing
  // by itself.
  m.Function<&T::GetFamilyEventInfoData>("ZQFamilySystem_GetFamilyEventInfoData", "ZQFamilySystem::GetFamilyEventInfoData()");
  // This call and the next choose which list is current. GetCurListCount and GetCurListFamilyInfo
  // name no list, so their answers depend on the choice made last. A script has to choose first,
  // and to read the count again after switching, because a position in one list means nothing in
  // the other.
  m.Function<&T::SetAllTabListAsCurList>("ZQFamilySystem_SetAllTabListAsCurList", "ZQFamilySystem::SetAllTabListAsCurList()");
  m.Function<&T::SetRecommendTabListAsCurList>("ZQFamilySystem_SetRecommendTabListAsCurList", "ZQFamilySystem::SetRecommendTabListAsCurList()");
  m.Function<&T::GetCurListCount>("ZQFamilySystem_GetCurListCount", "ZQFamilySystem::GetCurListCount()");
  m.Function<&T::GetCurListFamilyInfo>("ZQFamilySystem_GetCurListFamilyInfo", "ZQFamilySystem::GetCurListFamilyInfo(int)");
  m.Function<&T::GetNextJoinFamilyTime>("ZQFamilySystem_GetNextJoinFamilyTime", "ZQFamilySystem::GetNextJoinFamilyTime()");
}
