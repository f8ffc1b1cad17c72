// The family functions of "GameScript" behind the family bubbles and lists: invitations and
// gather notices, the join applications, the families in creation and the family's voice room.
#include <string>

#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace family_invite_bind {
// Gives scripts the family system's invitations, applications, families in creation, voice rooms
// and groups through small free functions that fetch the system on each call and forward to it.
// The system must exist before a script calls any of them, since the pointer is used at once.
// Lists are read by asking for a size and then for one entry at a time, with records returned by
// value. The group functions do more than forward: they convert a script's entry number and cut
// the name to its valid bytes. The declaring function registers the records and then these
// wrappers.
FamilySystem* F() { return GetFamilySystem(); }

void AxUseBubbleByFamily(int32_t key, int32_t kind) { F()->UseBubbleByFamily(key, kind); }
void AddFamilyBubble(const char* text, const char* title) { F()->AddFamilyBubble(text, title); }
void CloseGatherMsg() { F()->CloseGatherMsg(); }
void DelGatherMsg() { F()->DelGatherMsg(); }
// The view and the direction are passed with every position, so a script walking the list must
// keep both unchanged from call to call. The record is returned by value, and changes a script
// makes to it stay in its own copy.
FAMILY_JOIN_ACTOR_INFO_STRUCT GetJoinMember(int32_t position, int32_t view, bool ascending) {
  return F()->GetJoinMember(position, view, ascending);
}
FAMILY_JOIN_ACTOR_INFO_STRUCT GetApplicationListMember(int32_t index) { return F()->GetApplicationListMember(index); }
int32_t GetRespondListNum() { return F()->GetRespondListNum(); }
// The whole record is copied on each call, including its array of 100 members. A script that lists
// the members should fetch the record once and then use GetMemberInfo on it.
FAMILY_CREATE_RESPONSE_INFO GetRespondMember(int32_t index) { return F()->GetRespondMember(index); }
// The script name drops the word Copy, but a copy is what the script gets: it won't follow later
// changes and has to be fetched again.
FAMILY_SELF_CREATE_INFO GetSelfCreateInfo() { return F()->GetSelfCreateInfoCopy(); }
std::string GetFamilyHWRoom() { return F()->GetFamilyHWRoom(); }
void EnterRoom() { F()->EnterRoom(); }
void CreateRoom(const char* name) { F()->CreateRoom(name); }
void CheckRoom(const char* room, const char* purpose) { F()->CheckRoom(room, purpose); }
void JoinRoom(const char* room) { F()->JoinRoom(room); }
// Despite its name this returns nothing, so a script can't use it as a query. GetFamilyHWRoom is
// the one that answers with a text.
void GetSelfRoom() { F()->GetSelfRoom(); }
// The size bounds the entry number of the two functions below. With 3 groups, scripts ask for
// entries 1, 2 and 3.
int32_t GetPZGroupListSize() { return F()->GetPZGroupListSize(); }
// Scripts count the groups from 1.
uint32_t GetPZGroupID(int32_t entry) { return F()->GetPZGroup(FamilyEntryIndex(entry)).pzgroup_uin; }
// The name within its 30 bytes and its stated length; "" for group 0 or a length beyond the field.
std::string GetPZGroupName(int32_t entry) {
  // The name is cut from a local copy of the row, so the bytes stay put while they are measured.
  const PZGROUP_INFO row = F()->GetPZGroup(FamilyEntryIndex(entry));
  // A stated length of 30 still fits the field and passes, while 31 or -1 gives "". The sign is
  // tested before the cast because size_t can't hold a negative number.
  if (row.pzgroup_uin == 0 || row.pzgroup_name_len < 0 || size_t(row.pzgroup_name_len) > sizeof row.pzgroup_name) return "";
  // Counts the bytes up to the first zero. The bound is tested before the byte is read, so a name
  // that fills all 30 bytes without a zero ends the loop at 30.
  size_t n = 0;
  while (n < sizeof row.pzgroup_name && row.pzgroup_name[n]) ++n;
  // The shorter of the two lengths wins. Five bytes of text with a stated length of 3 give the
  // first 3 bytes, a stated length of 10 gives all 5, and 0 gives an empty name.
  if (size_t(row.pzgroup_name_len) < n) n = size_t(row.pzgroup_name_len);
  // The length is passed explicitly because the field need not end in a zero. Building the string
  // from the pointer alone could read past it.
  return std::string(row.pzgroup_name, n);
}
}  // namespace family_invite_bind

void DeclareGameScriptFamilyInviteBindings(ScriptBindModuleDecl& m) {
  namespace b = family_invite_bind;
  using J = FAMILY_JOIN_ACTOR_INFO_STRUCT;
  // This record is what GetJoinMember and GetApplicationListMember return.
  m.Class<J>("FAMILY_JOIN_ACTOR_INFO_STRUCT", "_p_FAMILY_JOIN_ACTOR_INFO_STRUCT", "FAMILY_JOIN_ACTOR_INFO_STRUCT *")
      .Constructor<>("FAMILY_JOIN_ACTOR_INFO_STRUCT()")
      .Attr<&J::szActor_name>("szActor_name", "std::string const &")
      .Attr<&J::iLevel>("iLevel", "int")
      .Attr<&J::iCareer>("iCareer", "int")
      .Attr<&J::iGender>("iGender", "int")
      .Attr<&J::iOnline>("iOnline", "int");
  DeclareScriptIdField<J, &J::ullActor_rid>(m, "ullActor_rid", "FAMILY_JOIN_ACTOR_INFO_STRUCT *");
  using M = FAMILY_CREATE_RESPONSE_MEMBER_INFO;
  // Describes one member in the array of FAMILY_CREATE_RESPONSE_INFO below.
  m.Class<M>("FAMILY_CREATE_RESPONSE_MEMBER_INFO", "_p_FAMILY_CREATE_RESPONSE_MEMBER_INFO",
             "FAMILY_CREATE_RESPONSE_MEMBER_INFO *")
      .Constructor<>("FAMILY_CREATE_RESPONSE_MEMBER_INFO()")
      .Attr<&M::szActor_name>("szActor_name", "std::string const &")
      .Attr<&M::iDuty>("iDuty", "int")
      .Attr<&M::iLevel>("iLevel", "int");
  DeclareScriptIdField<M, &M::ullActor_rid>(m, "ullActor_rid", "FAMILY_CREATE_RESPONSE_MEMBER_INFO *");
  using C = FAMILY_CREATE_RESPONSE_INFO;
  // The array's size of 100 is written into its type text and must be changed by hand if the C++
  // array changes. iMember_count is an attribute separate from the array.
  m.Class<C>("FAMILY_CREATE_RESPONSE_INFO", "_p_FAMILY_CREATE_RESPONSE_INFO", "FAMILY_CREATE_RESPONSE_INFO *")
      .Constructor<>("FAMILY_CREATE_RESPONSE_INFO::FAMILY_CREATE_RESPONSE_INFO()")
      .Attr<&C::szFamily_name>("szFamily_name", "std::string const &")
      .Attr<&C::szShaikh_name>("szShaikh_name", "std::string const &")
      .Attr<&C::iMember_count>("iMember_count", "int")
      .Attr<&C::szNotic>("szNotic", "std::string const &")
      .Attr<&C::astMember_list>("astMember_list", "FAMILY_CREATE_RESPONSE_MEMBER_INFO [100]")
      .Method<&C::GetMemberInfo>("GetMemberInfo", "GetMemberInfo(FAMILY_CREATE_RESPONSE_INFO *,int)");
  // The record holds two ids, the family's and the shaikh's, so the helper is called once for each
  // with the same owner text.
  DeclareScriptIdField<C, &C::ullFamily_rid>(m, "ullFamily_rid", "FAMILY_CREATE_RESPONSE_INFO *");
  DeclareScriptIdField<C, &C::ullShaikh_rid>(m, "ullShaikh_rid", "FAMILY_CREATE_RESPONSE_INFO *");
  using S = FAMILY_SELF_CREATE_INFO;
  // There are no plain attributes here: both of its fields are ids and are added by the two helper
  // calls that follow.
  m.Class<S>("FAMILY_SELF_CREATE_INFO", "_p_FAMILY_SELF_CREATE_INFO", "FAMILY_SELF_CREATE_INFO *")
      .Constructor<>("FAMILY_SELF_CREATE_INFO::FAMILY_SELF_CREATE_INFO()");
  DeclareScriptIdField<S, &S::ullCreate_family>(m, "ullCreate_family", "FAMILY_SELF_CREATE_INFO *");
  DeclareScriptIdField<S, &S::ullResponse_family>(m, "ullResponse_family", "FAMILY_SELF_CREATE_INFO *");

  // This is the one function of the group registered without the ZQFamilySystem_ prefix, so
  // scripts call it by its bare name.
  m.Function<&b::AxUseBubbleByFamily>("AxUseBubbleByFamily", "AxUseBubbleByFamily(int,int)");
  m.Function<&b::AddFamilyBubble>("ZQFamilySystem_AddFamilyBubble", "ZQFamilySystem::AddFamilyBubble(char const *,char const *)");
  m.Function<&b::CloseGatherMsg>("ZQFamilySystem_CloseGatherMsg", "ZQFamilySystem::CloseGatherMsg()");
  m.Function<&b::DelGatherMsg>("ZQFamilySystem_DelGatherMsg", "ZQFamilySystem::DelGatherMsg()");
  m.Function<&b::GetJoinMember>("ZQFamilySystem_GetJoinMember", "ZQFamilySystem::GetJoinMember(int,int,bool)");
  m.Function<&b::GetApplicationListMember>("ZQFamilySystem_GetApplicationListMember",
                                           "ZQFamilySystem::GetApplicationListMember(int)");
  m.Function<&b::GetRespondListNum>("ZQFamilySystem_GetRespondListNum", "ZQFamilySystem::GetRespondListNum()");
  m.Function<&b::GetRespondMember>("ZQFamilySystem_GetRespondMember", "ZQFamilySystem::GetRespondMember(int)");
  m.Function<&b::GetSelfCreateInfo>("ZQFamilySystem_GetSelfCreateInfo", "ZQFamilySystem::GetSelfCreateInfo()");
  m.Function<&b::GetFamilyHWRoom>("ZQFamilySystem_GetFamilyHWRoom", "ZQFamilySystem::GetFamilyHWRoom()");
  m.Function<&b::EnterRoom>("ZQFamilySystem_EnterRoom", "ZQFamilySystem::EnterRoom()");
  m.Function<&b::CreateRoom>("ZQFamilySystem_CreateRoom", "ZQFamilySystem::CreateRoom(char const *)");
  m.Function<&b::CheckRoom>("ZQFamilySystem_CheckRoom", "ZQFamilySystem::CheckRoom(char const *,char const *)");
  m.Function<&b::JoinRoom>("ZQFamilySystem_JoinRoom", "ZQFamilySystem::JoinRoom(char const *)");
  m.Function<&b::GetSelfRoom>("ZQFamilySystem_GetSelfRoom", "ZQFamilySystem::GetSelfRoom()");
  // These three are used together: the size first, then the id and the name for each entry.
  m.Function<&b::GetPZGroupListSize>("ZQFamilySystem_GetPZGroupListSize", "ZQFamilySystem::GetPZGroupListSize()");
  m.Function<&b::GetPZGroupID>("ZQFamilySystem_GetPZGroupID", "ZQFamilySystem::GetPZGroupID(int)");
  m.Function<&b::GetPZGroupName>("ZQFamilySystem_GetPZGroupName", "ZQFamilySystem::GetPZGroupName(int)");
}
