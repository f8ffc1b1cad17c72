// The small questions about the main player's family record (friends and enemies, the NPCs to
// revive, the challenge, the tournament, the rename state, the join level, the PZ group, members
// by name, the permission mask) and the editing of a permission mask before it is sent. Every
// answer is its empty value without the record. The record keeps fort_tournament_level,
// fort_tournament_score and kof_tournament_level (9547), member_min_level (9584) and pzgroup_id
// beside its block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSecondsCounter.h"
#include "zqproto.h"

namespace {
constexpr int32_t kFamilyNpcTableKind = 2;
// Upper limit on the rows read from the NPC list. With 4 bytes of count and 8 bytes a row, the
// last row that can be reached ends at byte 4 + 32 * 8 = 260 of that part of the record.
constexpr int32_t kFamilyNpcRows = 32;
// Views 0, 1 and 2 are accepted by RelationAt; another value gives no row.
constexpr int32_t kFamilyRelationViews = 3;

// The record is looked up afresh by the main player's id on each call, and the result is null
// while there is none. Since the record can be removed between calls, the questions below fetch
// it, use it and let it go without storing the pointer.
const GeFamilyData* MainFamilyRecord() { return FindFamilyData(GetMainPlayerId()); }

// The NPC list of the record: npc_num, then rows of {npc_type_id, npc_revive_time}.
int32_t FamilyNpcCount(const GeFamilyData& family) {
  // The count comes out of the received bytes, so it is not taken as it stands. A value with the
  // top bit set turns negative in the cast and counts as 0, and 40 is cut to 32. This keeps the
  // row offsets computed from it inside the table.
  const int32_t count = int32_t(GetLeU32(family.GetNpcInfo(), 0));
  return count < 0 ? 0 : (count > kFamilyNpcRows ? kFamilyNpcRows : count);
}
// Shared by the GetNpcRevive getters. On false, type and reviveTime are left untouched, so callers
// set them to 0 first.
bool FamilyNpcRow(int32_t index, int32_t& type, int32_t& reviveTime) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || index < 0 || index >= FamilyNpcCount(*family)) return false;
  // Rows start after the 4-byte count: index 3 is at 4 + 3 * 8 = 28, with its type at byte 28 and
  // its revive time at byte 32. The index must be checked before this line.
  const uint8_t* row = family->GetNpcInfo() + 4 + size_t(index) * 8;
  type = int32_t(GetLeU32(row, 0));
  reviveTime = int32_t(GetLeU32(row, 4));
  return true;
}

// Finds the row at a position of one of the sorted views, for friends or enemies. The Valid
// questions and the copying getters both go through here, so they refuse the same arguments. Null
// covers a missing record, an unknown view and a position outside the list.
const FAMILY_RELATION_STRUCT* RelationAt(bool friends, int32_t position, int32_t view, bool ascending) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || view < 0 || view >= kFamilyRelationViews || position < 0) return nullptr;
  const uint32_t count = friends ? family->GetFriendFamilyCount() : family->GetEnemyFamilyCount();
  // The cast relies on the test above: a negative position has already been refused and cannot
  // wrap to a large unsigned number here.
  if (uint32_t(position) >= count) return nullptr;
  return friends ? family->GetFriendFamilyAt(uint32_t(position), view, ascending)
                 : family->GetEnemyFamilyAt(uint32_t(position), view, ascending);
}

// The script's copy of a relation row, read from the entry as received.
FAMILY_FRIEND_STRUCT RelationCopy(const FAMILY_RELATION_STRUCT* row) {
  // The offsets below come from the protocol struct while the bytes come from the record's stored
  // entry. If the two sizes part, the build stops here instead of the fields being read from the
  // wrong places.
  static_assert(sizeof(FAMILY_RELATION_LIST_NODE) == family_block::kRelationSize, "the relation entry");
  FAMILY_FRIEND_STRUCT out;
  // A missing row yields a default-built copy, which lets the getters pass on RelationAt's result
  // without testing it.
  if (!row) return out;
  const uint8_t* e = row->bytes;
  out.ullFamily_rid = row->ullFamily_rid;
  out.iFamily_level = int32_t(GetLeU32(e, offsetof(FAMILY_RELATION_LIST_NODE, family_level)));
  // The length is bounded by the width of the protocol's name field, because a name that fills the
  // field has no zero byte to end it.
  out.szFamily_name.assign(row->szFamily_name,
                           strnlen(row->szFamily_name, sizeof(FAMILY_RELATION_LIST_NODE::family_name)));
  out.iFamily_total_member = int32_t(GetLeU32(e, offsetof(FAMILY_RELATION_LIST_NODE, family_total_member)));
  out.iFamily_online_member = int32_t(GetLeU32(e, offsetof(FAMILY_RELATION_LIST_NODE, family_online_member)));
  out.iLast_pay_time = int32_t(GetLeU32(e, offsetof(FAMILY_RELATION_LIST_NODE, last_pay_time)));
  // The two map ids lie next to each other as 4-byte values, so the second is read 4 bytes after
  // the first.
  for (size_t i = 0; i < 2; ++i)
    out.family_totem_map_id[i] =
        int32_t(GetLeU32(e, offsetof(FAMILY_RELATION_LIST_NODE, family_totem_map_id) + 4 * i));
  return out;
}

// Stops at the first zero or at width, whichever comes first, so text that fills its field is
// still read correctly.
std::string FixedText(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }
}  // namespace

bool FamilySystem::IsFriendFamily(uint64_t familyId) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && family->IsFriendFamily(familyId);
}
// A null name is answered with false here and does not reach the record's lookup. The other
// questions by name do the same.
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
// A position outside the list gives an empty copy, not an error. Ask GetFamilyFriendValid with the
// same three arguments to tell that apart from a real row.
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

// The number is already limited to 0 through 32, so indexes from 0 up to one below it are the ones
// the revive getters accept.
int32_t FamilySystem::GetNpcReviveListNum() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? FamilyNpcCount(*family) : 0;
}
// A missing row and a row that stores 0 both answer 0, so loop up to GetNpcReviveListNum when the
// difference matters.
int32_t FamilySystem::GetNpcReviveType(int32_t index) {
  int32_t type = 0, time = 0;
  return FamilyNpcRow(index, type, time) ? type : 0;
}
std::string FamilySystem::GetNpcReviveName(int32_t index) {
  int32_t type = 0, time = 0;
  if (!FamilyNpcRow(index, type, time)) return std::string();
  const char* name = AxNpcTableProvider::GetName(kFamilyNpcTableKind, type);
  // The table can answer null for a type, and a std::string must not be built from a null pointer,
  // so null becomes empty text.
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

// With challenged set, the name comes from the challenge's dst_family_name; otherwise it comes
// from the family kept in its history part.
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
  // The success entry counts only if it names the current target and is later than the launch.
  // With a launch at 1000, a result at 900 belongs to an earlier challenge and gives false, 1000
  // gives false too, and 1200 gives true. A block of zeros also gives false, because 0 < 0 fails.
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
  // Both times act as flags: the rename is open once the system's time is set and closes as soon
  // as the actor's time is set.
  return r.system_change_name_time != 0 && r.actor_change_name_time == 0;
}
const char* FamilySystem::GetFamilyOldName() {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return nullptr;
  // The record's field holds 16 bytes; the last is never read as text.
  static char name[sizeof(FAMILY_RENAME_INFO::family_old_name) + 1];
  std::memcpy(name, family->GetRenameInfo().family_old_name, sizeof name - 1);
  // The buffer is one byte longer than the field, so this zero lies behind the copied bytes and a
  // name that fills the field is kept whole. The buffer is static: the pointer stays usable after
  // the call, but the next call overwrites the text.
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

// Each item has one byte and the duty is the bit number in it, from 1 to 5, with bit 0 not used.
// For a byte of 0x0A, bits 1 and 3 are set: duty 3 gives 0x0A >> 3 = 1, so true, and duty 2 gives
// 0x0A >> 2 = 2, whose lowest bit is 0, so false.
bool FamilySystem::GetFamilyServerPermission(int32_t duty, int32_t item) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || duty < 1 || duty > 5 || item < 0 || item >= int32_t(kPermissionBytes)) return false;
  return (family->GetPermissions()[item] >> duty) & 1;
}
// Starts an edit by copying the record's whole mask into TempPermission. Run it before
// SetTempFamilyPermission, or the edits are applied to whatever the last edit left. Without a
// record the old contents stay.
void FamilySystem::InitTempFamilyPermission() {
  if (const GeFamilyData* family = MainFamilyRecord()) std::memcpy(TempPermission, family->GetPermissions(), kPermissionBytes);
}
// Changes one bit of the working copy and leaves the record alone. Only the value 1 sets the bit;
// any other value, 2 included, clears it. A duty or item out of range changes nothing.
void FamilySystem::SetTempFamilyPermission(int32_t duty, int32_t item, int32_t on) {
  if (item < 0 || item >= int32_t(kPermissionBytes)) return;
  if (duty < 1 || duty > 5) return;
  // For duty 3 the bit is 8: setting it turns 0x02 into 0x0A, and clearing it masks with 0xF7 and
  // gives 0x02 back. This is the same numbering that GetFamilyServerPermission reads.
  const uint8_t bit = uint8_t(1u << duty);
  if (on == 1) TempPermission[item] |= bit;
  else TempPermission[item] &= uint8_t(~bit);
}

void FamilySystem::NotifyOcpdCapitol() {
  // The hook is optional; with none installed the call does nothing.
  if (const auto notify = GetSocialWorldHooks().notifyObservable) notify(21);
}

// ---- the record's values: family_flag_name, fortwar_level, frozen_exp, instance_list, public_notice,
// private_notice, kickout_count_today and last_kickout_time, shaikh_rid and shaikh_name,
// monster_exp, is_dead (create_time, cur_exp and monster_level are kept, not asked for)

namespace {
namespace fb = family_block;
// Reads one signed little-endian value of the record's block. The offset is not checked here, so a
// caller that computes it from an index checks the index first, as GetBuildingLevel does. A result
// of 0 can mean a stored zero or no record.
int32_t BlockI32(size_t at) {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? GetLeI32(family->GetBlock(), at) : 0;
}
// Numbers the days with an offset of 28800 seconds, or 8 hours, so the day changes at 16:00 of the
// counter's own day. 57599 gives 86399 / 86400 = 0 and 57600 gives 86400 / 86400 = 1.
uint32_t ServerDay(int64_t seconds) { return uint32_t((seconds + 28800) / 86400); }
// Offsets inside one entry of the instance list: an 8-byte id, then two 4-byte values.
constexpr size_t kInstanceRid = 0, kInstanceMap = 8, kInstanceState = 12;
constexpr int32_t kInstanceOpen = 2;  // E_FAMILY_INSTANCE_ON
// Eight arguments of 8 bytes after the 8-byte head make 8 + 8 * 8 = 72, the entry size that
// CustomSlotValue takes.
constexpr uint32_t kCustomArgs = 8;
constexpr size_t kCustomType = 0, kCustomArgNum = 4, kCustomArgData = 8;  // type, arg_num, arg_data
}  // namespace

int32_t FamilySystem::GetDataVersion() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? int32_t(family->GetChangeCount()) : 0;
}
// Gives null without a record, where the std::string getters give empty text. The static buffer is
// rewritten by the next call, so copy the text to keep it.
const char* FamilySystem::GetFamilySName() {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return nullptr;
  // The field holds three bytes; its text ends at the first zero or after them.
  static char flag[fb::kFlagNameWidth + 1];
  std::memcpy(flag, family->GetBlock() + fb::kFlagName, fb::kFlagNameWidth);
  flag[fb::kFlagNameWidth] = 0;
  return flag;
}
int32_t FamilySystem::GetFamilyFrozenGlory() { return BlockI32(fb::kFrozenExp); }
int64_t FamilySystem::GetFamilyMoney() { return int64_t(BlockI32(fb::kMoney)); }
int32_t FamilySystem::GetMineralNum() { return BlockI32(fb::kMineral); }
// Looks at the state of the list's first entry.
bool FamilySystem::HaveFamilyLigeance() { return MainFamilyRecord() && BlockI32(fb::kInstanceList + kInstanceState) == kInstanceOpen; }
// Returns the id stored in the first instance entry, not a plain yes or no; 0 stands for none.
uint64_t FamilySystem::IsInSelfFamilyInstance() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? GetLeU64(family->GetBlock(), fb::kInstanceList + kInstanceRid) : 0;
}
// Skips one whole entry, so this is the map of the second instance in the list, while the two
// questions above read the first.
uint32_t FamilySystem::GetFamilyInstanceID() { return uint32_t(BlockI32(fb::kInstanceList + fb::kInstanceSize + kInstanceMap)); }
// The instance must be one the hook calls openable and also the one the record holds. Without the
// hook the answer is false.
bool FamilySystem::IsFamilyInstanceOpened(uint32_t instance) {
  const auto openable = GetSocialWorldHooks().isOpenableInstance;
  return openable && openable(instance) && instance == GetFamilyInstanceID();
}
// The stored count belongs to the day of the last expulsion, so it is only passed on while that
// day lasts. With a count of 3 and a last expulsion at 57599, the answer at 57600 is already 0,
// since ServerDay has moved from 0 to 1.
int32_t FamilySystem::GetFamilyKickCount() {
  const int32_t count = BlockI32(fb::kKickoutCountToday);
  if (count <= 0) return count;
  // Going through uint32_t keeps a time above INT32_MAX positive when it is widened for ServerDay.
  const uint32_t last = uint32_t(BlockI32(fb::kLastKickoutTime));
  return ServerDay(last) == ServerDay(GetSecondsCounter()) ? count : 0;
}
bool FamilySystem::IsFamilyDead() { return BlockI32(fb::kIsDead) != 0; }
uint64_t FamilySystem::GetShaikhId() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetLeaderId() : 0;
}
std::string FamilySystem::GetShaikhName() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetLeaderName() : std::string();
}
int32_t FamilySystem::GetBuildingLevel(int32_t index) {
  // The index becomes a block offset on the next line, 4 bytes a building, so index 3 reads at
  // kBuilding + 12. BlockI32 would not catch a bad one.
  if (index < 0 || index >= int32_t(fb::kBuildingCount)) return 0;
  return BlockI32(fb::kBuilding + 4 * size_t(index));
}
std::string FamilySystem::GetFamilyPublicNotice() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetPublicNotice() : std::string();
}
std::string FamilySystem::GetFamilyPrivateNotice() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? family->GetPrivateNotice() : std::string();
}
int32_t FamilySystem::GetOnlineMemberCount() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? int32_t(family->GetOnlineCount()) : 0;
}
int32_t FamilySystem::GetFamilyFortAttLv() { return BlockI32(fb::kFortwarLevel); }
int32_t FamilySystem::GetFamilyMonsterAllExp() { return BlockI32(fb::kMonsterExp); }
bool FamilySystem::CanSpawnFamilyMonster() {
  const GeFamilyData* family = MainFamilyRecord();
  return family && family->CanSpawnFamilyMonster();
}
FamilySystem::FortRow FamilySystem::GetFort(int32_t index) {
  FortRow row;
  const GeFamilyData* family = MainFamilyRecord();
  const uint8_t* fort = family && index >= 0 ? family->GetFort(uint32_t(index)) : nullptr;
  if (!fort) return row;
  // The order of these pointers is the order of the 4-byte values in the stored fort: entry i is
  // filled from byte 4 * i, so next_war_time, at place 3, comes from byte 12. Reordering the list
  // changes which value lands in which field.
  int32_t* fields[7] = {&row.fort_id, &row.map_id, &row.occupied_time, &row.next_war_time,
                        &row.war_lasting, &row.income, &row.coalman_count};
  for (size_t i = 0; i < 7; ++i) *fields[i] = GetLeI32(fort, 4 * i);
  return row;
}
bool FamilySystem::HasFort(int32_t fortId) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family) return false;
  for (uint32_t i = 0; i < fb::kMaxForts; ++i) {
    if (GetLeI32(family->GetFort(i), 0) == fortId) return true;
  }
  return false;
}
// Seconds left of a period that begins at start and lasts the minutes given in the table's first
// row. With a start of 1000, 5 minutes and a clock at 1100, it is 1000 + 300 - 1100 = 200; from
// 1300 on it is 0. A start still in the future also gives 0, as does a missing table.
int32_t FamilySystem::GetNpcScarRemainTimes(int32_t start) {
  const AxFamilyScarTable* table = FindStoredTable<AxFamilyScarTable>();
  const tagFAMILY_SCAR_BASIC* row = table ? table->GetFirstRecord() : nullptr;
  const int64_t now = GetSecondsCounter();
  if (!row || now < start) return 0;
  // The sum is made in 64 bits, because start plus the period could pass the int32_t range.
  const int64_t left = int64_t(start) + int64_t(row->minutes) * 60 - now;
  return left < 0 ? 0 : int32_t(std::min<int64_t>(left, INT32_MAX));
}
// The number is kept by the Lua side and arrives as a double, whose fraction is dropped. A call
// that fails counts as 0.
int32_t FamilySystem::GetOcpdCapitolNum() {
  double count = 0;
  if (!GeLuaCall("WarSystem_GetOcpdCapitolNum").Invoke(&GeLuaReadNumber, &count)) return 0;
  return int32_t(count);
}
// The slot's table row names an entry type and an argument index; the answer is that argument from
// the first entry that has both. -1 means no row or no fitting entry, and an argument that itself
// holds -1 looks the same.
int64_t FamilySystem::CustomSlotValue(int32_t slot, const std::vector<std::array<uint8_t, 72>>& entries) {
  const AxFamilyCustomSlotTable* table = FindStoredTable<AxFamilyCustomSlotTable>();
  const tagFAMILY_CUSTOM_SLOT_CFG* row = table ? table->FindRow(slot) : nullptr;
  if (!row) return -1;
  for (const std::array<uint8_t, 72>& entry : entries) {
    if (GetLeI32(entry.data(), kCustomType) != row->entry_type) continue;
    const int32_t argNum = GetLeI32(entry.data(), kCustomArgNum);
    // The entry's own argument count is received data, so the index is also held below the 8
    // arguments an entry has room for. An entry that fails is skipped and the search goes on.
    // Index 2 would read the 8 bytes from 8 + 8 * 2 = 24.
    if (row->arg_index < 0 || row->arg_index >= argNum || row->arg_index >= int32_t(kCustomArgs)) continue;
    return int64_t(GetLeU64(entry.data(), kCustomArgData + 8 * size_t(row->arg_index)));
  }
  return -1;
}

// ---- members

bool FamilySystem::CheckSelfDuty(int32_t duty) { return CheckMemberDuty(GetMainPlayerId(), duty); }
bool FamilySystem::CheckMemberDuty(uint64_t roleId, int32_t duty) {
  const GeFamilyData* family = MainFamilyRecord();
  // Membership is tested before the duty, so a role outside the family matches no duty number,
  // whatever the duty lookup would return for it.
  return family && family->IsMember(roleId) && int32_t(family->GetMemberDuty(roleId)) == duty;
}
bool FamilySystem::IsNormalMember() { return IsNormalMemberById(GetMainPlayerId()); }
// Without a record this answers true, unlike the other member questions. A true answer is
// therefore no proof of membership; IsFamilyMember tells that.
bool FamilySystem::IsNormalMemberById(uint64_t roleId) {
  const GeFamilyData* family = MainFamilyRecord();
  return !family || family->IsOrdinaryMember(roleId);
}
bool FamilySystem::IsFamilyMember(uint64_t roleId) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && family->IsMember(roleId);
}
bool FamilySystem::IsFamilyMemberByName(const char* name) {
  const GeFamilyData* family = MainFamilyRecord();
  return family && name && family->IsMemberByName(name);
}
int32_t FamilySystem::GetFamilyMemCount() {
  const GeFamilyData* family = MainFamilyRecord();
  return family ? int32_t(family->GetMemberCount()) : 0;
}
namespace {
// Common lookup for GetMemberValid and GetMemberAt. The sort key must be below FMST_COUNT, and a
// negative position is refused before the cast to unsigned.
const FAMILY_MEMBER_STRUCT* MemberViewAt(int32_t position, int32_t sortKey, bool ascending) {
  const GeFamilyData* family = MainFamilyRecord();
  if (!family || position < 0 || sortKey < 0 || sortKey >= FMST_COUNT) return nullptr;
  return family->GetMemberAt(uint32_t(position), sortKey, ascending);
}
}  // namespace
bool FamilySystem::GetMemberValid(int32_t position, int32_t sortKey, bool ascending) {
  return MemberViewAt(position, sortKey, ascending) != nullptr;
}
FAMILY_MEMBER_STRUCT FamilySystem::GetMemberAt(int32_t position, int32_t sortKey, bool ascending) {
  const FAMILY_MEMBER_STRUCT* row = MemberViewAt(position, sortKey, ascending);
  // The row is handed out as a copy, so the caller's data does not depend on the record
  // afterwards.
  return row ? *row : FAMILY_MEMBER_STRUCT();
}
FAMILY_MEMBER_STRUCT FamilySystem::GetMemberById(uint64_t roleId) {
  const GeFamilyData* family = MainFamilyRecord();
  const uint32_t count = family ? family->GetMemberCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Walks one sorted view from end to end. The order has no effect on the answer, since ids are
    // compared; name order is just one view that can be walked by position.
    const FAMILY_MEMBER_STRUCT* row = family->GetMemberAt(i, FMST_NAME, true);
    if (row && row->ullActor_rid == roleId) return *row;
  }
  return FAMILY_MEMBER_STRUCT();
}
int32_t FamilySystem::GetSumContribution() {
  const GeFamilyData* family = MainFamilyRecord();
  // Works on the member's raw entry, where the contribution is read at a fixed offset; a player
  // who is not found gives 0.
  const uint8_t* member = family ? family->FindMember(GetMainPlayerId()) : nullptr;
  return member ? GetLeI32(member, fb::kEntryTotalContribution) : 0;
}

// ---- the permission table

namespace {
// Null stands for both a table that is not loaded and an op without a row, and the getters below
// turn it into their own empty answer.
const tagFAMILY_PERMISSION_CFG* PermissionRow(int32_t op) {
  const AxFamilyPermissionTable* table = FindStoredTable<AxFamilyPermissionTable>();
  return table ? table->FindRow(op) : nullptr;
}
}  // namespace
int32_t FamilySystem::GetFamilyPermissionNum() {
  const AxFamilyPermissionTable* table = FindStoredTable<AxFamilyPermissionTable>();
  return table ? table->GetCount() : 0;
}
std::string FamilySystem::GetFamilyPermissionName(int32_t op) {
  const tagFAMILY_PERMISSION_CFG* row = PermissionRow(op);
  return row ? std::string(row->name.Get()) : std::string();
}
const char* FamilySystem::GetFamilyPermissionType(int32_t op) {
  const tagFAMILY_PERMISSION_CFG* row = PermissionRow(op);
  return row ? row->type.Get() : nullptr;
}
bool FamilySystem::GetFamilyPermissionDefault(int32_t duty, int32_t op) {
  const tagFAMILY_PERMISSION_CFG* row = PermissionRow(op);
  // The defaults are stored from index 0 while duties start at 1, so duty 1 reads defaults[0] and
  // duty 5 reads defaults[4]. The permission mask differs: there the duty is the bit number
  // without the shift.
  return row && duty >= 1 && duty <= 5 && row->defaults[duty - 1] != 0;
}
bool FamilySystem::GetFamilyPermissionEnable(int32_t duty, int32_t op) {
  const tagFAMILY_PERMISSION_CFG* row = PermissionRow(op);
  return row && duty >= 1 && duty <= 5 && row->enables[duty - 1] != 0;
}
