// The small questions about the main player's family record (friends and enemies, the NPCs to
// revive, the challenge, the tournament, the rename state, the join level, the PZ group, members
// by name, the permission mask) and the editing of a permission mask before it is sent. Every
// answer is its empty value without the record. The record keeps fort_tournament_level,
// fort_tournament_score and kof_tournament_level (9547), member_min_level (9584) and pzgroup_id
// beside its block.
#include <cstring>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "engine/util/GeLittleEndian.h"

namespace {
constexpr int32_t kFamilyNpcTableKind = 2;
constexpr int32_t kFamilyNpcRows = 32;
constexpr int32_t kFamilyRelationViews = 3;

const GeFamilyData* MainFamilyRecord() { return FindFamilyData(GetMainPlayerId()); }

// The NPC list of the record: npc_num, then rows of {npc_type_id, npc_revive_time}.
int32_t FamilyNpcCount(const GeFamilyData& family) {
  const int32_t count = int32_t(GetLeU32(family.GetNpcInfo(), 0));
  return count < 0 ? 0 : (count > kFamilyNpcRows ? kFamilyNpcRows : count);
}
bool FamilyNpcRow(int32_t index, int32_t& type, int32_t& reviveTime) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || index < 0 || index >= FamilyNpcCount(*family)) return false;
  const uint8_t* row = family->GetNpcInfo() + 4 + size_t(index) * 8;
  type = int32_t(GetLeU32(row, 0));
  reviveTime = int32_t(GetLeU32(row, 4));
  return true;
}

const FAMILY_RELATION_STRUCT* RelationAt(bool friends, int32_t position, int32_t view, bool ascending) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || view < 0 || view >= kFamilyRelationViews || position < 0) return nullptr;
  const uint32_t count = friends ? family->GetFriendFamilyCount() : family->GetEnemyFamilyCount();
  if (uint32_t(position) >= count) return nullptr;
  return friends ? family->GetFriendFamilyAt(uint32_t(position), view, ascending)
                 : family->GetEnemyFamilyAt(uint32_t(position), view, ascending);
}

// The script's copy of a relation row: the id, the level (offset 8), the name, the total and
// online members, the last payment and the two totem maps that follow it.
FAMILY_FRIEND_STRUCT RelationCopy(const FAMILY_RELATION_STRUCT* row) {
  FAMILY_FRIEND_STRUCT out;
  if (!row) return out;
  out.ullFamily_rid = row->ullFamily_rid;
  out.iFamily_level = row->iValue8;
  out.szFamily_name.assign(row->szFamily_name, strnlen(row->szFamily_name, sizeof row->szFamily_name));
  out.iFamily_total_member = row->iValue32;
  out.iFamily_online_member = int32_t(GetLeU32(row->bytes, 36));
  out.iLast_pay_time = int32_t(GetLeU32(row->bytes, 40));
  out.family_totem_map_id[0] = int32_t(GetLeU32(row->bytes, 44));
  return out;
}

std::string FixedText(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }
}  // namespace

bool FamilySystem::IsFriendFamily(uint64_t familyId) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && family->IsFriendFamily(familyId);
}
bool FamilySystem::IsFriendFamilyByName(const char* name) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && name && family->IsFriendFamilyByName(name);
}
bool FamilySystem::IsEnemyFamily(uint64_t familyId) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && family->IsEnemyFamily(familyId);
}
bool FamilySystem::IsEnemyFamilyByName(const char* name) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && name && family->IsEnemyFamilyByName(name);
}
int32_t FamilySystem::GetFamilyFriendCount() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? int32_t(family->GetFriendFamilyCount()) : 0;
}
int32_t FamilySystem::GetFamilyEnemyCount() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? int32_t(family->GetEnemyFamilyCount()) : 0;
}
FAMILY_FRIEND_STRUCT FamilySystem::GetFamilyFriend(int32_t position, int32_t view, bool ascending) {
  return RelationCopy(RelationAt(true, position, view, ascending));
}
FAMILY_FRIEND_STRUCT FamilySystem::GetFamilyEnemy(int32_t position, int32_t view, bool ascending) {
  return RelationCopy(RelationAt(false, position, view, ascending));
}
bool FamilySystem::GetFamilyFriendValid(int32_t position, int32_t view, bool ascending) {
  return RelationAt(true, position, view, ascending) != nullptr;
}
bool FamilySystem::GetFamilyEnemyValid(int32_t position, int32_t view, bool ascending) {
  return RelationAt(false, position, view, ascending) != nullptr;
}

int32_t FamilySystem::GetNpcReviveListNum() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? FamilyNpcCount(*family) : 0;
}
int32_t FamilySystem::GetNpcReviveType(int32_t index) {
  int32_t type = 0, time = 0;
  return FamilyNpcRow(index, type, time) ? type : 0;
}
std::string FamilySystem::GetNpcReviveName(int32_t index) {
  int32_t type = 0, time = 0;
  if (!FamilyNpcRow(index, type, time)) return std::string();
  const char* name = AxNpcTableProvider::GetName(kFamilyNpcTableKind, type);
  return name ? name : "";
}
std::string FamilySystem::GetNpcReviveTitle(int32_t index) {
  int32_t type = 0, time = 0;
  if (!FamilyNpcRow(index, type, time)) return std::string();
  const char* title = AxNpcTableProvider::GetTitle(kFamilyNpcTableKind, type);
  return title ? title : "";
}
int32_t FamilySystem::GetNpcReviveTime(int32_t index) {
  int32_t type = 0, time = 0;
  return FamilyNpcRow(index, type, time) ? time : 0;
}

std::string FamilySystem::GetChallengeFamilyName(bool challenged) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return std::string();
  const FAMILY_CHALLENGE_INFO& c = family->GetChallenge();
  return challenged ? FixedText(c.dst_family_name, sizeof c.dst_family_name)
                    : FixedText(c.history.family_name, sizeof c.history.family_name);
}
bool FamilySystem::IsChallengeTargetNpcDead() {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return false;
  const FAMILY_CHALLENGE_INFO& c = family->GetChallenge();
  return c.success.family_rid == c.dst_family_rid && c.launch_time < c.success.result_time;
}

int32_t FamilySystem::GetFamilyFortQualifyingLv() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetFortTournamentLevel() : 0;
}
int32_t FamilySystem::GetFamilyKOFQualifyingLv() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetKofTournamentLevel() : 0;
}
int32_t FamilySystem::GetFamilyFortQualifyingPoint() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetFortTournamentScore() : 0;
}

bool FamilySystem::IsFamilyCanRename() {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return false;
  const FAMILY_RENAME_INFO& r = family->GetRenameInfo();
  return r.system_change_name_time != 0 && r.actor_change_name_time == 0;
}
const char* FamilySystem::GetFamilyOldName() {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return nullptr;
  // The record's field holds 16 bytes; the last is never read as text.
  static char name[sizeof(FAMILY_RENAME_INFO::family_old_name) + 1];
  std::memcpy(name, family->GetRenameInfo().family_old_name, sizeof name - 1);
  name[sizeof name - 1] = 0;
  return name;
}
int32_t FamilySystem::GetFamilyJoinLevel() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetMemberMinLevel() : 0;
}
int32_t FamilySystem::GetCurrentPZGroupId() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetPZGroupId() : 0;
}
const uint8_t* FamilySystem::FindMemberByName(const char* name) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && name ? family->FindMemberByName(name) : nullptr;
}

bool FamilySystem::GetFamilyServerPermission(int32_t duty, int32_t item) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || duty < 1 || duty > 5 || item < 0 || item >= int32_t(kPermissionBytes)) return false;
  return (family->GetPermissions()[item] >> duty) & 1;
}
void FamilySystem::InitTempFamilyPermission() {
  if (const GeFamilyData* family = MainFamilyRecord()) std::memcpy(TempPermission, family->GetPermissions(), kPermissionBytes);
}
void FamilySystem::SetTempFamilyPermission(int32_t duty, int32_t item, int32_t on) {
  if (item < 0 || item >= int32_t(kPermissionBytes)) return;
  if (duty < 1 || duty > 5) return;
  const uint8_t bit = uint8_t(1u << duty);
  if (on == 1) TempPermission[item] |= bit;
  else TempPermission[item] &= uint8_t(~bit);
}

void FamilySystem::NotifyOcpdCapitol() {
  if (const auto notify = GetSocialWorldHooks().notifyObservable) notify(21);
}
