#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"

#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"

namespace {
int32_t MemberDutyOf(const uint8_t* member) {
  return member ? int32_t(GetLeU32(member, family_block::kEntryDuty)) : 0;
}
void SetTranslate(bool flag, int32_t funcId) {
  FamilySearchLists& lists = GetFamilySystem()->GetSearchLists();
  lists.bCanTranslate = flag ? 1 : 0;
  lists.iTranslateFuncId = funcId;
}
}  // namespace

bool ZQFamilySystem::IsFriendFamily(AxIdType familyId) { return FamilySystem::IsFriendFamily(familyId.ToValue()); }
bool ZQFamilySystem::IsFriendFamilyByName(const char* name) { return FamilySystem::IsFriendFamilyByName(name); }
bool ZQFamilySystem::JoinFamily(const char* name) { return GetFamilySystem()->JoinFamily(name); }
bool ZQFamilySystem::LeaveFamilyTimeReq() { return GetFamilySystem()->LeaveFamilyTimeReq(); }
bool ZQFamilySystem::RequestLegionFamilyInfo(AxIdType familyId, int32_t infoType) { return GetFamilySystem()->RequestLegionFamilyInfo(familyId.ToValue(), infoType); }
bool ZQFamilySystem::WatchFriendRelation(AxIdType familyId) { return GetFamilySystem()->WatchFriendRelation(familyId.ToValue()); }
bool ZQFamilySystem::WatchEnemyRelation(AxIdType familyId) { return GetFamilySystem()->WatchEnemyRelation(familyId.ToValue()); }
bool ZQFamilySystem::AddFamilyFriend(const char* name) { return GetFamilySystem()->AddFamilyFriend(name); }
bool ZQFamilySystem::AddFamilyEnemy(const char* name) { return GetFamilySystem()->AddFamilyEnemy(name); }
bool ZQFamilySystem::DelFamilyRelation(const char* name) { return GetFamilySystem()->DelFamilyRelation(name); }
bool ZQFamilySystem::RequestFamilyData() { return GetFamilySystem()->RequestFamilyData(); }
bool ZQFamilySystem::RequestFamilyNpcData() { return GetFamilySystem()->RequestFamilyNpcData(); }
bool ZQFamilySystem::RequestFamilyPermissionData() { return GetFamilySystem()->RequestFamilyPermissionData(); }
bool ZQFamilySystem::RequestFamilyFriendData() { return GetFamilySystem()->RequestFamilyFriendData(); }
bool ZQFamilySystem::RequestFamilyEnemyData() { return GetFamilySystem()->RequestFamilyEnemyData(); }
bool ZQFamilySystem::RequestFamilyFortData() { return GetFamilySystem()->RequestFamilyFortData(); }
bool ZQFamilySystem::RequestFamilyEventData() { return GetFamilySystem()->RequestFamilyEventData(); }
bool ZQFamilySystem::RequestJoinList() { return GetFamilySystem()->RequestJoinList(); }
bool ZQFamilySystem::JoinFamilyApplicationReq() { return GetFamilySystem()->JoinFamilyApplicationReq(); }
bool ZQFamilySystem::FamilyApplicationStateReq() { return GetFamilySystem()->FamilyApplicationStateReq(); }
bool ZQFamilySystem::RequestFamilyPermissionChange() { return GetFamilySystem()->RequestFamilyPermissionChange(); }
bool ZQFamilySystem::RequestFamilyPermissionReset() { return GetFamilySystem()->RequestFamilyPermissionReset(); }
bool ZQFamilySystem::RequestSelfCreateInfo() { return GetFamilySystem()->RequestSelfCreateInfo(); }
bool ZQFamilySystem::RequestFamilyConcilSave() { return GetFamilySystem()->RequestFamilyConcilSave(); }
bool ZQFamilySystem::RequestFamilyPZGroupList() { return GetFamilySystem()->RequestFamilyPZGroupList(); }
bool ZQFamilySystem::RequestFamilyPZGroupUnbind() { return GetFamilySystem()->RequestFamilyPZGroupUnbind(); }
bool ZQFamilySystem::ChangeShaikh(AxIdType memberId) { return GetFamilySystem()->ChangeShaikh(memberId.ToValue()); }
bool ZQFamilySystem::FamilyJoinRsp(AxIdType actorId, bool agree) { return GetFamilySystem()->FamilyJoinRsp(actorId.ToValue(), agree); }
bool ZQFamilySystem::CheckSName(const char* flagName) { return GetFamilySystem()->CheckSName(flagName); }
bool ZQFamilySystem::FamilyApplicationListReq(int32_t needSearch, int32_t career, int32_t minLevel, int32_t maxLevel, int32_t firstIndex) { return GetFamilySystem()->FamilyApplicationListReq(needSearch, career, minLevel, maxLevel, firstIndex); }
bool ZQFamilySystem::KickOutMember(AxIdType memberId) { return GetFamilySystem()->KickOutMember(memberId.ToValue()); }
bool ZQFamilySystem::ChangeMemberDuty(AxIdType memberId, int32_t duty) { return GetFamilySystem()->ChangeMemberDuty(memberId.ToValue(), duty); }
bool ZQFamilySystem::FamilyReviveNpcReq(int32_t index) { return GetFamilySystem()->FamilyReviveNpcReq(index - 1); }
bool ZQFamilySystem::SendTotemActive(AxIdType npcId) { return GetFamilySystem()->SendTotemActive(npcId.ToValue()); }
bool ZQFamilySystem::SendFortQualifyingInfoReq(int32_t a, int32_t b) { return GetFamilySystem()->SendFortQualifyingInfoReq(a, b); }
bool ZQFamilySystem::SendFortQualifyingSignReq(int32_t a, int32_t b) { return GetFamilySystem()->SendFortQualifyingSignReq(a, b); }
bool ZQFamilySystem::SendFortQualifyingExChangeReq(int32_t a) { return GetFamilySystem()->SendFortQualifyingExChangeReq(a); }
bool ZQFamilySystem::SendFortQualifyingEnterReq(int32_t mapId, int32_t value) { return GetFamilySystem()->SendFortQualifyingEnterReq(mapId, value); }
bool ZQFamilySystem::RequestCreateList(int32_t page) { return GetFamilySystem()->RequestCreateList(page - 1); }
bool ZQFamilySystem::RequestCreateFamilyInfo(AxIdType familyId) { return GetFamilySystem()->RequestCreateFamilyInfo(familyId.ToValue()); }
bool ZQFamilySystem::RequestResponseCreate(AxIdType familyId) { return GetFamilySystem()->RequestResponseCreate(familyId.ToValue()); }
bool ZQFamilySystem::RequestRefuseResponseCreate(AxIdType familyId) { return GetFamilySystem()->RequestRefuseResponseCreate(familyId.ToValue()); }
bool ZQFamilySystem::SendInviteRsp(bool accept) { return GetFamilySystem()->SendInviteRsp(accept); }
bool ZQFamilySystem::RequestFamilyChangeJoinLevel(int32_t level) { return GetFamilySystem()->RequestFamilyChangeJoinLevel(level); }
bool ZQFamilySystem::RequestFamilyConcilInfo(AxIdType familyId) { return GetFamilySystem()->RequestFamilyConcilInfo(familyId.ToValue()); }
bool ZQFamilySystem::RequestFamilyPZGroupBind(int32_t groupId) { return GetFamilySystem()->RequestFamilyPZGroupBind(groupId); }
bool ZQFamilySystem::SendFamilyChallenge(AxIdType familyId) { return GetFamilySystem()->SendFamilyChallenge(familyId.ToValue()); }
bool ZQFamilySystem::IsEnemyFamily(AxIdType familyId) { return FamilySystem::IsEnemyFamily(familyId.ToValue()); }
bool ZQFamilySystem::IsEnemyFamilyByName(const char* name) { return FamilySystem::IsEnemyFamilyByName(name); }
int32_t ZQFamilySystem::GetFamilyFriendCount() { return FamilySystem::GetFamilyFriendCount(); }
int32_t ZQFamilySystem::GetFamilyEnemyCount() { return FamilySystem::GetFamilyEnemyCount(); }
FAMILY_FRIEND_STRUCT ZQFamilySystem::GetFamilyFriend(int32_t position, int32_t view, bool ascending) { return view > 2 ? FAMILY_FRIEND_STRUCT() : FamilySystem::GetFamilyFriend(position, view, ascending); }
bool ZQFamilySystem::GetFamilyFriendValid(int32_t position, int32_t view, bool ascending) { return FamilySystem::GetFamilyFriendValid(position, view, ascending); }
FAMILY_FRIEND_STRUCT ZQFamilySystem::GetFamilyEnemy(int32_t position, int32_t view, bool ascending) { return view > 2 ? FAMILY_FRIEND_STRUCT() : FamilySystem::GetFamilyEnemy(position, view, ascending); }
bool ZQFamilySystem::GetFamilyEnemyValid(int32_t position, int32_t view, bool ascending) { return FamilySystem::GetFamilyEnemyValid(position, view, ascending); }
int32_t ZQFamilySystem::GetNpcReviveListNum() { return FamilySystem::GetNpcReviveListNum(); }
std::string ZQFamilySystem::GetNpcReviveName(int32_t index) { return FamilySystem::GetNpcReviveName(index - 1); }
std::string ZQFamilySystem::GetNpcReviveTitle(int32_t index) { return FamilySystem::GetNpcReviveTitle(index - 1); }
int32_t ZQFamilySystem::GetNpcReviveTime(int32_t index) { return FamilySystem::GetNpcReviveTime(index - 1); }
std::string ZQFamilySystem::GetChallengeFamilyName() { return FamilySystem::GetChallengeFamilyName(true); }
std::string ZQFamilySystem::GetChallengedFamilyName() { return FamilySystem::GetChallengeFamilyName(false); }
bool ZQFamilySystem::IsChallengeTargetNpcDead() { return FamilySystem::IsChallengeTargetNpcDead(); }
int32_t ZQFamilySystem::GetFamilyFortQualifyingLv() { return FamilySystem::GetFamilyFortQualifyingLv(); }
int32_t ZQFamilySystem::GetFamilyKOFQualifyingLv() { return FamilySystem::GetFamilyKOFQualifyingLv(); }
int32_t ZQFamilySystem::GetFamilyFortQualifyingPoint() { return FamilySystem::GetFamilyFortQualifyingPoint(); }
bool ZQFamilySystem::IsFamilyCanRename() { return FamilySystem::IsFamilyCanRename(); }
const char* ZQFamilySystem::GetFamilyOldName() { return FamilySystem::GetFamilyOldName(); }
int32_t ZQFamilySystem::GetFamilyJoinLevel() { return FamilySystem::GetFamilyJoinLevel(); }
int32_t ZQFamilySystem::GetCurrentPZGroupId() { return FamilySystem::GetCurrentPZGroupId(); }
int32_t ZQFamilySystem::GetMemberDuty(const char* name) { return MemberDutyOf(FamilySystem::FindMemberByName(name)); }
bool ZQFamilySystem::GetFamilyServerPermission(int32_t duty, int32_t item) { return FamilySystem::GetFamilyServerPermission(duty, item - 1); }
void ZQFamilySystem::InitTempFamilyPermission() { GetFamilySystem()->InitTempFamilyPermission(); }
void ZQFamilySystem::SetTempFamilyPermission(int32_t duty, int32_t item, int32_t on) { GetFamilySystem()->SetTempFamilyPermission(duty, item - 1, on); }
void ZQFamilySystem::NotifyOcpdCapitol() { FamilySystem::NotifyOcpdCapitol(); }
void ZQFamilySystem::SetCanTranslate(bool flag, int32_t funcId) { SetTranslate(flag, funcId); }
bool ZQFamilySystem::CanTranslate() { return GetFamilySystem()->GetSearchLists().bCanTranslate != 0; }
int32_t ZQFamilySystem::GetTranslateFuncId() { return GetFamilySystem()->GetSearchLists().iTranslateFuncId; }
std::string ZQFamilySystem::GetFamilyEventInfoData() { return GetFamilySystem()->GetFamilyEventText(); }
void ZQFamilySystem::SetAllTabListAsCurList() { GetFamilySystem()->SetAllTabListAsCurList(); }
void ZQFamilySystem::SetRecommendTabListAsCurList() { GetFamilySystem()->SetRecommendTabListAsCurList(); }
int32_t ZQFamilySystem::GetCurListCount() { return GetFamilySystem()->GetCurListCount(); }
FAMILY_SEARCH_STRUCT ZQFamilySystem::GetCurListFamilyInfo(int32_t index) { return GetFamilySystem()->GetCurListFamilyInfo(index); }
int32_t ZQFamilySystem::GetNextJoinFamilyTime() { return GetFamilySystem()->GetNextJoinFamilyTime(); }
