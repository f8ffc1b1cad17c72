/*
 * Stands between the scripts and the client's family code: ids arrive as AxIdType, are unwrapped
 * to 64-bit values and go on to FamilySystem. Reads of the family record use its static functions,
 * while requests, search lists, join lists and the legion go through the object of
 * GetFamilySystem(), which has to exist by then. Several getters of char pointers keep their text
 * in a static string, so the next call of the same getter replaces it. A few methods do more than
 * forward: they read stored tables, or walk the world's units to put marks on names and take them
 * off.
 */
#include "GameSource/AxGameScript/export/AxExportFamilySystem.h"

#include <cstring>

#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/util/GeLittleEndian.h"

namespace family_facade {
// Both marks are matched byte for byte, so the units' names must be in the same encoding as these
// literals. The ally mark goes behind a character's name, the enemy mark in front of a family
// name.
constexpr const char* kAllyMark = "【盟】";
constexpr const char* kEnemyMark = "【敌】";
constexpr int32_t kStaticNpcKind = 2;
// A squared distance, since it is compared with radius * radius. 1e10 is 100000 squared, so a
// character that cannot be found counts as outside for a radius below 100000.
constexpr double kFarAway = 1e10;

// A text the scripts get: a copy kept in the getter's own holder, so that a later sync of the
// family record cannot pull it away; null without a record.
const char* Held(std::string& holder, std::string text) {
  // Tested before the holder is touched: a player who has left his family gets null, not the text
  // kept from an earlier call.
  if (!FamilySystem::HasFamily()) return nullptr;
  // The returned pointer stays good until the same holder is written again, so a caller that needs
  // the text for longer has to copy it.
  holder = std::move(text);
  return holder.c_str();
}

// Cuts out the first occurrence only and reports whether there was one, which lets the callers
// write a name back only when it has changed. The length is counted in bytes, the unit that find
// and erase use.
bool RemoveFirst(std::string& text, const char* mark) {
  const size_t at = text.find(mark);
  if (at == std::string::npos) return false;
  text.erase(at, std::strlen(mark));
  return true;
}
}  // namespace family_facade
namespace ff = family_facade;

namespace {
// Reads the duty out of the member's raw entry, where it is stored low byte first. A null entry,
// meaning that no such member was found, gives 0, which a caller cannot tell from a stored duty of
// 0.
int32_t MemberDutyOf(const uint8_t* member) {
  return member ? int32_t(GetLeU32(member, family_block::kEntryDuty)) : 0;
}
// Flag and function id live side by side in the family system's search lists, where CanTranslate
// and GetTranslateFuncId read them back. The id is stored even when the flag is false.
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
// Script indexes into the family record pass through FamilyEntryIndex first, here and in the
// revive and permission calls below. A new forward that takes such an index should do the same.
bool ZQFamilySystem::FamilyReviveNpcReq(int32_t index) { return GetFamilySystem()->FamilyReviveNpcReq(FamilyEntryIndex(index)); }
bool ZQFamilySystem::SendTotemActive(AxIdType npcId) { return GetFamilySystem()->SendTotemActive(npcId.ToValue()); }
bool ZQFamilySystem::SendFortQualifyingInfoReq(int32_t a, int32_t b) { return GetFamilySystem()->SendFortQualifyingInfoReq(a, b); }
bool ZQFamilySystem::SendFortQualifyingSignReq(int32_t a, int32_t b) { return GetFamilySystem()->SendFortQualifyingSignReq(a, b); }
bool ZQFamilySystem::SendFortQualifyingExChangeReq(int32_t a) { return GetFamilySystem()->SendFortQualifyingExChangeReq(a); }
bool ZQFamilySystem::SendFortQualifyingEnterReq(int32_t mapId, int32_t value) { return GetFamilySystem()->SendFortQualifyingEnterReq(mapId, value); }
// Pages count from 1: a page below 1 is asked for by nobody.
bool ZQFamilySystem::RequestCreateList(int32_t page) { return page >= 1 && GetFamilySystem()->RequestCreateList(page - 1); }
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
// A view above 2 ends here with an empty record and does not reach FamilySystem.
// GetFamilyFriendValid just below has no such test; the script bindings put their own check for 0
// to 2 in front of it.
FAMILY_FRIEND_STRUCT ZQFamilySystem::GetFamilyFriend(int32_t position, int32_t view, bool ascending) { return view > 2 ? FAMILY_FRIEND_STRUCT() : FamilySystem::GetFamilyFriend(position, view, ascending); }
bool ZQFamilySystem::GetFamilyFriendValid(int32_t position, int32_t view, bool ascending) { return FamilySystem::GetFamilyFriendValid(position, view, ascending); }
FAMILY_FRIEND_STRUCT ZQFamilySystem::GetFamilyEnemy(int32_t position, int32_t view, bool ascending) { return view > 2 ? FAMILY_FRIEND_STRUCT() : FamilySystem::GetFamilyEnemy(position, view, ascending); }
bool ZQFamilySystem::GetFamilyEnemyValid(int32_t position, int32_t view, bool ascending) { return FamilySystem::GetFamilyEnemyValid(position, view, ascending); }
int32_t ZQFamilySystem::GetNpcReviveListNum() { return FamilySystem::GetNpcReviveListNum(); }
std::string ZQFamilySystem::GetNpcReviveName(int32_t index) { return FamilySystem::GetNpcReviveName(FamilyEntryIndex(index)); }
std::string ZQFamilySystem::GetNpcReviveTitle(int32_t index) { return FamilySystem::GetNpcReviveTitle(FamilyEntryIndex(index)); }
int32_t ZQFamilySystem::GetNpcReviveTime(int32_t index) { return FamilySystem::GetNpcReviveTime(FamilyEntryIndex(index)); }
// One FamilySystem call serves both directions: the flag true gives the challenge family's name,
// and false, in the next method, that of the challenged family.
std::string ZQFamilySystem::GetChallengeFamilyName() { return FamilySystem::GetChallengeFamilyName(true); }
std::string ZQFamilySystem::GetChallengedFamilyName() { return FamilySystem::GetChallengeFamilyName(false); }
bool ZQFamilySystem::IsChallengeTargetNpcDead() { return FamilySystem::IsChallengeTargetNpcDead(); }
int32_t ZQFamilySystem::GetFamilyFortQualifyingLv() { return FamilySystem::GetFamilyFortQualifyingLv(); }
int32_t ZQFamilySystem::GetFamilyKOFQualifyingLv() { return FamilySystem::GetFamilyKOFQualifyingLv(); }
int32_t ZQFamilySystem::GetFamilyFortQualifyingPoint() { return FamilySystem::GetFamilyFortQualifyingPoint(); }
bool ZQFamilySystem::IsFamilyCanRename() { return FamilySystem::IsFamilyCanRename(); }
const char* ZQFamilySystem::GetFamilyOldName() { return FamilySystem::GetFamilyOldName(); }
int32_t ZQFamilySystem::GetFamilyJoinLevel() { return FamilySystem::GetFamilyJoinLevel(); }
uint32_t ZQFamilySystem::GetCurrentPZGroupId() { return uint32_t(FamilySystem::GetCurrentPZGroupId()); }
int32_t ZQFamilySystem::GetMemberDuty(const char* name) { return MemberDutyOf(FamilySystem::FindMemberByName(name)); }
bool ZQFamilySystem::GetFamilyServerPermission(int32_t duty, int32_t item) { return FamilySystem::GetFamilyServerPermission(duty, FamilyEntryIndex(item)); }
void ZQFamilySystem::InitTempFamilyPermission() { GetFamilySystem()->InitTempFamilyPermission(); }
void ZQFamilySystem::SetTempFamilyPermission(int32_t duty, int32_t item, bool on) { GetFamilySystem()->SetTempFamilyPermission(duty, FamilyEntryIndex(item), on ? 1 : 0); }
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

int32_t ZQFamilySystem::GetDataVersion() { return FamilySystem::GetDataVersion(); }
AxIdType ZQFamilySystem::GetFamilyID() { return AxIdType::FromValue(FamilySystem::GetFamilyId()); }
const char* ZQFamilySystem::GetFamilyName() {
  // Each text getter has its own static string, so a script can hold the family's name and a
  // notice at the same time. With a shared one the second call would overwrite the first text.
  static std::string held;
  return ff::Held(held, FamilySystem::GetFamilyName());
}
const char* ZQFamilySystem::GetFamilySName() {
  static std::string held;
  const char* flag = FamilySystem::GetFamilySName();
  // Tested before the call because Held takes a std::string, and building one from a null pointer
  // is undefined.
  return flag ? ff::Held(held, flag) : nullptr;
}
int32_t ZQFamilySystem::GetFamilyLevel() { return FamilySystem::GetFamilyLevel(); }
int32_t ZQFamilySystem::GetFamilyGlory() { return FamilySystem::GetFamilyGlory(); }
int32_t ZQFamilySystem::GetFamilyFrozenGlory() { return FamilySystem::GetFamilyFrozenGlory(); }
// The amount is no id; it travels in an AxIdType because that carries the full 64 bits.
AxIdType ZQFamilySystem::GetFamilyMoney() { return AxIdType::FromValue(uint64_t(FamilySystem::GetFamilyMoney())); }
int32_t ZQFamilySystem::GetMineralNum() { return FamilySystem::GetMineralNum(); }
bool ZQFamilySystem::HaveFamilyLigeance() { return FamilySystem::HaveFamilyLigeance(); }
uint32_t ZQFamilySystem::GetFamilyInstanceID() { return FamilySystem::GetFamilyInstanceID(); }
AxIdType ZQFamilySystem::GetShaikhId() { return AxIdType::FromValue(FamilySystem::GetShaikhId()); }
const char* ZQFamilySystem::GetShaikhName() {
  static std::string held;
  return ff::Held(held, FamilySystem::GetShaikhName());
}
int32_t ZQFamilySystem::GetBuildingLevel(int32_t building) { return FamilySystem::GetBuildingLevel(building); }
const char* ZQFamilySystem::GetFamilyPublicNotice() {
  static std::string held;
  return ff::Held(held, FamilySystem::GetFamilyPublicNotice());
}
const char* ZQFamilySystem::GetFamilyPrivateNotice() {
  static std::string held;
  return ff::Held(held, FamilySystem::GetFamilyPrivateNotice());
}
int32_t ZQFamilySystem::GetOnlineMemberCount() { return FamilySystem::GetOnlineMemberCount(); }
int32_t ZQFamilySystem::GetFamilyMemCount() { return FamilySystem::GetFamilyMemCount(); }
int32_t ZQFamilySystem::GetFamilyFortAttLv() { return FamilySystem::GetFamilyFortAttLv(); }
int32_t ZQFamilySystem::GetFamilyMonsterAllExp() { return FamilySystem::GetFamilyMonsterAllExp(); }
int32_t ZQFamilySystem::GetSumContribution() { return FamilySystem::GetSumContribution(); }
int32_t ZQFamilySystem::GetContribution() { return FamilySystem::GetContribution(); }
int32_t ZQFamilySystem::GetFamilyKickCount() { return FamilySystem::GetFamilyKickCount(); }
bool ZQFamilySystem::IsFamilyDead() { return FamilySystem::IsFamilyDead(); }
int32_t ZQFamilySystem::GetOcpdCapitolNum() { return FamilySystem::GetOcpdCapitolNum(); }
int32_t ZQFamilySystem::GetOcpdCapitolCount(int32_t) { return 0; }
int32_t ZQFamilySystem::GetNpcScarRemainTimes(uint32_t start) {
  // A larger start would turn negative in the cast: 0x80000000 would arrive as -2147483648. It
  // answers 0 instead.
  return start > uint32_t(INT32_MAX) ? 0 : FamilySystem::GetNpcScarRemainTimes(int32_t(start));
}

// Hands out the defaults when the table or the row is missing. bValid is set last, after the
// values have been read, and is what tells a real row from the defaults.
LUA_FAMILY_MINERAL_TAX ZQFamilySystem::GetFamilyMineralTax(int32_t index) {
  LUA_FAMILY_MINERAL_TAX out;
  const AxFamilyMineralTaxTable* table = FindStoredTable<AxFamilyMineralTaxTable>();
  const tagFAMILY_MINERAL_TAX* row = table ? table->GetRecord(index) : nullptr;
  if (!row) return out;
  // {key; minimum; maximum; rate as float}: the record's bytes after the key.
  const uint8_t* rest = row->rest.unused;
  out.iMin_Mineral = int32_t(GetLeU32(rest, 0));
  out.iMax_Mineral = int32_t(GetLeU32(rest, 4));
  const uint32_t bits = GetLeU32(rest, 8);
  float rate = 0.0f;
  // Copies the bits instead of converting the number: 0x3E800000 becomes 0.25f, where a cast would
  // give 1048576000.
  std::memcpy(&rate, &bits, sizeof rate);
  // Scripts get one minus the stored rate, so 0.25 in the table is handed out as 0.75. Code that
  // needs the stored rate has to turn it back.
  out.fTax_Rate = 1.0f - rate;
  out.bValid = true;
  return out;
}
int32_t ZQFamilySystem::GetFamilyMineralTaxSize() {
  const AxFamilyMineralTaxTable* table = FindStoredTable<AxFamilyMineralTaxTable>();
  return table ? table->GetCount() : 0;
}

void ZQFamilySystem::CheckName(const char* name) { GetFamilySystem()->CheckName(name); }
const char* ZQFamilySystem::RandomSName() { return GetFamilySystem()->RandomSName(); }

int32_t ZQFamilySystem::GetJoinListCount() { return int32_t(GetFamilySystem()->GetJoinSort().all.size()); }
int32_t ZQFamilySystem::GetApplicationListCount() { return int32_t(GetFamilySystem()->GetApplications().size()); }
FAMILY_MEMBER_STRUCT ZQFamilySystem::GetMember(AxIdType roleId) { return FamilySystem::GetMemberById(roleId.ToValue()); }
// Scripts reach this as GetMember too, beside the lookup by id above; only the C++ names differ.
FAMILY_MEMBER_STRUCT ZQFamilySystem::GetMemberAt(int32_t position, int32_t sortKind, bool ascending) {
  return FamilySystem::GetMemberAt(position, sortKind, ascending);
}
bool ZQFamilySystem::GetMemberValid(int32_t position, int32_t sortKind, bool ascending) {
  return FamilySystem::GetMemberValid(position, sortKind, ascending);
}
int32_t ZQFamilySystem::GetSelfMemberDuty() { return FamilySystem::GetMemberDuty(); }
bool ZQFamilySystem::CheckFamilyMemberDuty(int32_t duty) { return FamilySystem::CheckSelfDuty(duty); }
bool ZQFamilySystem::CheckMemberDutyById(AxIdType roleId, int32_t duty) { return FamilySystem::CheckMemberDuty(roleId.ToValue(), duty); }
bool ZQFamilySystem::IsNormalMember() { return FamilySystem::IsNormalMember(); }
bool ZQFamilySystem::IsNormalMemberById(AxIdType roleId) { return FamilySystem::IsNormalMemberById(roleId.ToValue()); }
bool ZQFamilySystem::IsFamilyMember(AxIdType roleId) { return FamilySystem::IsFamilyMember(roleId.ToValue()); }
bool ZQFamilySystem::IsFamilyMemberByName(const char* name) { return FamilySystem::IsFamilyMemberByName(name); }
void ZQFamilySystem::RequestFamilyWanted() {}
bool ZQFamilySystem::FamilyBuildingLevelUp() { return GetFamilySystem()->FamilyBuildingLevelUp(); }

// A constant that does not depend on the family record, so it is 2 even for a player without a
// family.
int32_t ZQFamilySystem::GetFamilyTotemCount() { return 2; }
// Copies FamilySystem's record field by field into the type that is bound for scripts, with the
// instance id unwrapped to a plain 64-bit value. A field added to the source record reaches
// scripts only when it is copied here as well.
FAMILY_TOTEM_STRUCT ZQFamilySystem::GetFamilyTotem(int32_t index) {
  const LUA_FAMILY_TOTEM_INFO t = FamilySystem::GetFamilyTotem(index);
  FAMILY_TOTEM_STRUCT out;
  out.iMap_id = t.iMap_id;
  out.iMap_index = t.iMap_index;
  out.ullInstance_rid = t.ullInstance_rid.ToValue();
  out.iPos_x = t.iPos_x;
  out.iPos_y = t.iPos_y;
  out.dwCd_time = t.dwCd_time;
  out.dwReset_time = t.dwReset_time;
  out.dwCreate_time = t.dwCreate_time;
  out.iLearned = t.iLearned;
  return out;
}
AxIdType ZQFamilySystem::GetTotemOwnerFamily(AxIdType npcId) {
  const GeNPCData* npc = FindNPCData(npcId.ToValue());
  if (!npc) return AxIdType::FromValue(0);
  uint64_t family = npc->GetOwner(2);
  // Only a static NPC has this second place for its family, and it is read only when GetOwner(2)
  // gave 0. Other NPCs without an owner answer 0, as does an id without NPC data.
  if (!family && npc->GetKind() == ff::kStaticNpcKind) family = npc->GetStateU64(GeNPCData::kStaticFamilyAt);
  return AxIdType::FromValue(family);
}
void ZQFamilySystem::ShowTotemEffectHint(bool strong, const char* text) {
  // A null text shows nothing. The strong flag changes only the number passed along with the text,
  // 5 or 3.
  if (text) ZQUIManager::ShowScreenNotice(text, strong ? 5 : 3);
}
// Moves nothing: it tells whether the main player is within the radius of the point. Height is
// ignored and the edge counts as inside. With the player at (103, 104), the point (100, 100) and
// radius 5, 9 + 16 = 25 is not above 25, so the answer is true. Without a main player it is false.
bool ZQFamilySystem::UpdateTotemPosWithManplyer(int32_t x, int32_t y, int32_t radius) {
  const Unit* player = GetMainPlayer();
  if (!player) return false;
  const GePoint3 at = player->GetPosition();
  const double dx = double(at.x) - x, dy = double(at.y) - y;
  // Comparing squares saves the root. The products are made in double because the square of a
  // radius of 50000, 2500000000, does not fit an int32_t.
  return dx * dx + dy * dy <= double(radius) * double(radius);
}
// Puts the ally mark on characters within the radius and takes it off those outside. Each call
// settles both cases, so repeating it with the same values changes nothing more, and a call with a
// new point also clears the marks around the old one.
void ZQFamilySystem::UpdateMonsterNameNearTotem(int32_t x, int32_t y, int32_t radius) {
  MainWorldState* world = MainWorldState::Instance();
  ManMng* characters = world ? world->GetNpcManager() : nullptr;
  if (!characters) return;
  std::vector<uint64_t> ids;
  for (const UnitIdMap::Entry& e : characters->GetOrdered()) {
    const GeNPCData* npc = FindNPCData(e.id);
    // Static NPCs and units without NPC data are left out. The ids are gathered before any
    // renaming, so the manager's ordered list is not being walked while AxSetUnitName runs.
    if (npc && npc->GetKind() != ff::kStaticNpcKind) ids.push_back(e.id);
  }
  const double within = double(radius) * double(radius);
  for (uint64_t id : ids) {
    // Holds the squared distance. If the unit is no longer found the start value stays, which
    // normally leads to the branch that removes the mark.
    double distance = ff::kFarAway;
    if (const Unit* unit = characters->Find(id)) {
      const GePoint3 at = unit->GetPosition();
      const double dx = double(at.x) - x, dy = double(at.y) - y;
      distance = dx * dx + dy * dy;
    }
    const AxIdType unitId = AxIdType::FromValue(id);
    std::string name = AxGetUnitName(unitId);
    if (distance <= within) {
      // Looking for the mark first keeps it from doubling: "Wolf" becomes "Wolf【盟】" once and stays
      // so on later calls. An empty name is left alone, as it would otherwise turn into a bare
      // mark.
      if (!name.empty() && name.find(ff::kAllyMark) == std::string::npos) AxSetUnitName(unitId, (name + ff::kAllyMark).c_str());
    } else if (ff::RemoveFirst(name, ff::kAllyMark)) {
      // Reached only when a mark was cut out, so characters outside the radius that carry none
      // cause no write.
      AxSetUnitName(unitId, name.c_str());
    }
  }
}
// Marks the family names of players in either given family and clears the mark from the other
// players' family names, so one call also undoes the marks of an earlier pair.
void ZQFamilySystem::UpdateChallengedEnemyPlayer(AxIdType first, AxIdType second) {
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  if (!players) return;
  std::vector<uint64_t> ids;
  // As with the monsters, the ids are copied first and the names are changed in a second loop.
  for (const UnitIdMap::Entry& e : players->GetOrdered()) ids.push_back(e.id);
  for (uint64_t id : ids) {
    const GeBaseInfoData* base = FindBaseInfoData(id);
    // Players without a family drop out here, so a 0 argument can match nobody. With 0 for both
    // ids the call therefore only takes marks off.
    if (!base || !base->GetFamilyId()) continue;
    const AxIdType unitId = AxIdType::FromValue(id);
    std::string familyName = AxGetUnitFamilyName(unitId);
    if (familyName.empty()) continue;
    const uint64_t family = base->GetFamilyId();
    if (family != first.ToValue() && family != second.ToValue()) {
      // Written back only when a mark was found, which spares the players who never had one.
      if (ff::RemoveFirst(familyName, ff::kEnemyMark)) AxSetUnitFamilyName(unitId, familyName.c_str());
    } else if (familyName.find(ff::kEnemyMark) == std::string::npos) {
      // Here the mark goes in front: "Lions" becomes "【敌】Lions". The search just before keeps a
      // second call from adding another.
      AxSetUnitFamilyName(unitId, (ff::kEnemyMark + familyName).c_str());
    }
  }
}
bool ZQFamilySystem::CanSpawnFamilyMonster() { return FamilySystem::CanSpawnFamilyMonster(); }
bool ZQFamilySystem::IsInSelfFamilyInstance() {
  // In spite of its name this call gives an instance id, not a yes or no; the comparison with the
  // map instance of the player's own data decides. The test for 0 is needed because a 0 on both
  // sides would otherwise count as a match.
  const uint64_t instance = FamilySystem::IsInSelfFamilyInstance();
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  return instance != 0 && self && self->GetMapInstanceId() == instance;
}
bool ZQFamilySystem::IsFamilyInstanceOpened(int32_t instance) { return FamilySystem::IsFamilyInstanceOpened(uint32_t(instance)); }
FAMILY_FORT_INFO_STRUCT ZQFamilySystem::GetFort(int32_t index) {
  FAMILY_FORT_INFO_STRUCT out;
  // There are three slots, 0 to 2. Another index, or a player without a family, gets the record
  // with its defaults, and FamilySystem is not asked for a row.
  if (index < 0 || index > 2 || !FamilySystem::HasFamily()) return out;
  const FamilySystem::FortRow row = FamilySystem::GetFort(index);
  out.dwFort_id = uint32_t(row.fort_id);
  out.dwMap_id = uint32_t(row.map_id);
  out.iOccupied_time = row.occupied_time;
  out.iNext_war_time = row.next_war_time;
  out.iWar_lasting = row.war_lasting;
  out.iIncome = row.income;
  out.iCoalman_count = row.coalman_count;
  return out;
}

int32_t ZQFamilySystem::GetFamilyPermissionNum() { return FamilySystem::GetFamilyPermissionNum(); }
std::string ZQFamilySystem::GetFamilyPermissionName(int32_t permission) { return FamilySystem::GetFamilyPermissionName(FamilyEntryIndex(permission)); }
const char* ZQFamilySystem::GetFamilyPermissionType(int32_t permission) {
  static std::string held;
  const char* type = FamilySystem::GetFamilyPermissionType(FamilyEntryIndex(permission));
  // Keeps a copy like the other text getters but does not go through Held, so having no family
  // does not by itself make the answer null; only a missing type does.
  if (!type) return nullptr;
  held = type;
  return held.c_str();
}
bool ZQFamilySystem::GetFamilyPermissionEnable(int32_t duty, int32_t permission) {
  return FamilySystem::GetFamilyPermissionEnable(duty, FamilyEntryIndex(permission));
}
bool ZQFamilySystem::GetFamilyPermissionDefault(int32_t duty, int32_t permission) {
  return FamilySystem::GetFamilyPermissionDefault(duty, FamilyEntryIndex(permission));
}
// Tests the value stored for the condition against the given one. Kinds 1, 2, 3 and 5 compare
// numbers, and kinds 6 and 7 ask whether one bit is set or clear, with value as the bit's number.
// Other kinds answer false.
bool ZQFamilySystem::IsFamilyCustomConValid(int32_t condition, int32_t kind, int32_t value) {
  const int64_t stored = FamilySystem::IsFamilyCustomConValid(condition);
  // -1 counts as having no stored value and fails whatever the kind. Without this line kinds such
  // as 3, 5 and 6 could come out true on it.
  if (stored == -1) return false;
  // The number tests see only the low 32 bits, as a signed number: a stored 0x100000005 is
  // compared as 5. The bit tests use all 64.
  const int32_t low = int32_t(uint32_t(uint64_t(stored)));
  // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so a bit number
  // outside 0 to 63 makes both bit tests false, the "clear" one included.
  const bool inBits = value >= 0 && value < 64;
  switch (kind) {
    case 1: return low > value;
    case 2: return low == value;
    case 3: return low < value;
    case 5: return low != value;
    // With 5 stored (binary 101), value 2 gives 5 >> 2 = 1, so the bit is set and kind 6 is true.
    // Value 1 gives 5 >> 1 = 2, whose lowest bit is 0, so there kind 7 is true.
    case 6: return inBits && (uint64_t(stored) >> value & 1u) != 0;
    case 7: return inBits && (uint64_t(stored) >> value & 1u) == 0;
    default: return false;
  }
}

// The legion info has one current family and one current info type, so its member list counts for
// the asked family only when both fit. The id 0 is refused first, as it could equal a current id
// of 0.
bool ZQFamilySystem::IsForceFamilyMemberAvailable(AxIdType familyId) {
  const LegionFamily& legion = GetFamilySystem()->GetLegionInfo();
  const uint64_t id = familyId.ToValue();
  return id != 0 && id == legion.GetCurFamilyId() && legion.GetCurInfoType() == 1;
}
std::vector<LegionFamilyMember> ZQFamilySystem::GetForceFamilyMember(AxIdType familyId) {
  // Without this test the members of whichever family is current would be handed out under the
  // asked family's id.
  if (!IsForceFamilyMemberAvailable(familyId)) return {};
  // Returned by value, so the script's list stays as it is when the legion info changes later.
  return GetFamilySystem()->GetLegionInfo().GetFamilyMemberList();
}
// The login answer's feature flags are not kept by the client yet: the feature counts as off.
bool ZQFamilySystem::GetPZGroupEnable() { return false; }
