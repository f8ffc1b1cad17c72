/*
 * Answers the scripts' questions about friends, temporary contacts, enemies, muted players, nearby
 * players and nearby teams. A getter finds one row in the relation system, by name or by position
 * under a sort order, then copies out a single field or gives a fallback when there is no row. Two
 * pieces of state live here: the buffer behind the family name getters and the list of nearby
 * teams, which has to be built by the count call before its entries can be read. A few functions
 * send network requests or drive the world map instead.
 */
#include "GameSource/AxGameScript/export/AxExportRelation.h"

#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Dereferenced without a test, so the relation system must exist before any function that goes
// through here is called.
RelationSystem& R() { return *GetRelationSystem(); }

// A row by position, or null for an order the list does not take.
RELATION_FRIEND_INFO* FriendAt(int32_t index, int32_t order, bool ascending) {
  // Only the order is checked here; the index goes on to the relation system as it is. The Count
  // constant is the exclusive bound, so friends take orders 0 to 5 and order 6 gives null. A new
  // order has to be placed before Count in its enum to be accepted. The four helpers below follow
  // the same pattern with their own bounds.
  return order >= 0 && order < fst_Count ? R().GetFriendAt(index, order, ascending) : nullptr;
}
RELATION_INSTABLE_INFO* InstableAt(int32_t index, int32_t order, bool ascending) {
  return order >= 0 && order < ist_Count ? R().GetInstableAt(index, order, ascending) : nullptr;
}
RELATION_ENEMY_INFO* EnemyAt(int32_t index, int32_t order, bool ascending) {
  return order >= 0 && order < est_Count ? R().GetEnemyAt(index, order, ascending) : nullptr;
}
RELATION_MUTE_INFO* MuteAt(int32_t index, int32_t order, bool ascending) {
  return order >= 0 && order < msst_Count ? R().GetMuteAt(index, order, ascending) : nullptr;
}
tagSCENE_BRIEF_ACTOR* NearAt(int32_t index, int32_t order, bool ascending) {
  return order >= 0 && order < npt_Count ? R().GetNearPlayerAt(index, order, ascending) : nullptr;
}

// A nil name from a script stops here and looks the same to the getters as a name that is not in
// the list.
RELATION_FRIEND_INFO* Friend(const char* name) { return name ? R().FindFriendByName(name) : nullptr; }
RELATION_INSTABLE_INFO* Instable(const char* name) { return name ? R().FindInstableByName(name) : nullptr; }
RELATION_ENEMY_INFO* Enemy(const char* name) { return name ? R().FindEnemyByName(name) : nullptr; }
RELATION_MUTE_INFO* Mute(const char* name) { return name ? R().FindMuteByName(name) : nullptr; }

// Getters pass 0 for a missing row, so a script receives an id of value zero and not nil.
AxIdType IdOf(uint64_t id) { return AxIdType::FromValue(id); }

// A family name field as a text (nil for an empty record is the caller's).
const char* Family(const char (&field)[16], std::string& keep) {
  // The field may fill all 16 bytes with no terminator, so the length is capped at the field size
  // and the text is copied to a string that supplies one. The returned pointer belongs to that
  // string and lasts until it is next assigned.
  keep.assign(field, strnlen(field, sizeof field));
  return keep.c_str();
}
// Shared by the friend, temporary contact and enemy family name getters. A second call replaces
// the text of the first, so a caller must copy one name before asking for another.
std::string g_familyText;

// Snapshot filled by GetNearTeamCount and read by the three team getters. It does not follow later
// changes until the count is asked for again.
std::vector<NearTeamInfo> g_nearTeams;

// Sends a message whose body is four zero bytes. Gives false without a network system or when the
// send fails.
bool SendWord(int message) {
  const uint8_t body[4] = {};
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, body, int(sizeof body));
}

// Field 32-bit word n of the first row of table 253.
int32_t WatchPayField(int32_t option, size_t word) {
  // Tested before the offset is worked out, because a negative option converted to size_t would
  // become a huge number.
  if (option < 0 || option > 2) return 0;
  const AxWatchEnemyPayTable* table = FindStoredTable<AxWatchEnemyPayTable>();
  const auto* row = table ? table->GetRecord(0) : nullptr;
  if (!row) return 0;
  // The row starts with 4 bytes that are skipped, then holds 16 bytes for each option, of which
  // words 0 and 1 are read here. Option 1 starts at 4 + 16 = 20, so its type is at byte 20 and its
  // amount at byte 24; the amount of option 2 is at 4 + 32 + 4 = 40.
  const size_t at = 4 + size_t(option) * 16 + word * 4;
  // All four bytes of the word must lie inside the row; a shorter row gives 0.
  if (at + 4 > sizeof row->bytes.unused) return 0;
  return GetLeI32(row->bytes.unused, at);
}

}  // namespace

// ---- requests

bool ZQRelationSystem::AddInStable(const char* name, AxIdType role, int32_t makeType) {
  // The add comes first so that whoever reacts to the notice reads the updated list. The notice
  // goes out whatever the add returned, and only a result of exactly 1 counts as success.
  const int32_t added = R().AddInStable(name, role.ToValue(), makeType);
  R().NotifyListChanged(rms_Instable);
  return added == 1;
}

void ZQRelationSystem::RequestWatchEnemy(AxIdType enemy, int32_t option) {
  // The layout is fixed and little-endian: the enemy id in bytes 0 to 7, the option in bytes 8 to
  // 11. The option is not range checked here, and without a network system the request is dropped
  // silently.
  uint8_t body[12] = {};
  PutLeU64(body, 0, enemy.ToValue());
  PutLeU32(body, 8, uint32_t(option));
  if (NetSystem* net = GetNetSystem()) net->SendMessage(RLT_MSGID_WATCH_ENEMY_REQ, body, int(sizeof body));
}
void ZQRelationSystem::RequestEnemyDetailInfo() { SendWord(RLT_MSGID_GET_ENEMY_DETAIL_INFO_REQ); }
void ZQRelationSystem::RequestFriendDetailInfo() { SendWord(RLT_MSGID_GET_FRIENDS_DETAIL_INFO_REQ); }

void ZQRelationSystem::ShowEnemyPos(int32_t mapId, AxIdType enemy) {
  // The panel is looked up before anything is shown, so a missing world map leaves the screen as
  // it was. The map is opened at mapId before the enemy is marked on it.
  auto* map = MainLayerPanel<ZQUIPanelWorldMap>(AGPT_WORLDMAP);
  if (!map) return;
  AxSetGamePanelVisible(AGPT_WORLDMAP, 1);
  map->OpenAtPosition(mapId, false);
  map->ShowEnemyPos(enemy.ToValue());
}

// ---- friends

int32_t ZQRelationSystem::IsFriend(const char* name) { return Friend(name) ? 1 : 0; }
// Id 0 is what the getters give for a missing row, so it is refused before the search and never
// counts as a friend.
int32_t ZQRelationSystem::IsFriend(AxIdType id) { return id.ToValue() != 0 && R().FindFriendById(id.ToValue()) ? 1 : 0; }
// Lets a script set or clear the received mark itself. The pending mark is left alone, and a name
// that is not a friend changes nothing.
void ZQRelationSystem::SetFriendIsGetInfo(const char* name, bool received) {
  if (RELATION_FRIEND_INFO* f = Friend(name)) f->info_received = received ? 1 : 0;
}
bool ZQRelationSystem::GetFriendIsGetInfo(const char* name) {
  const auto* f = Friend(name);
  return f && f->info_received;
}
bool ZQRelationSystem::GetFriendIsGetingInfo(const char* name) {
  const auto* f = Friend(name);
  return f && f->info_pending;
}
bool ZQRelationSystem::GetFriendIsOnline(const char* name) {
  const auto* f = Friend(name);
  // Only state 1 is online; any other value, zero or not, reads as offline.
  return f && f->entry.online_state == 1;
}
int32_t ZQRelationSystem::GetFriendCareer(const char* name) {
  const auto* f = Friend(name);
  return f ? f->info.career : 0;
}
int32_t ZQRelationSystem::GetFriendLv(const char* name) {
  const auto* f = Friend(name);
  return f ? f->info.level : 0;
}
int32_t ZQRelationSystem::GetFriendGender(const char* name) {
  const auto* f = Friend(name);
  return f ? f->info.gender : 0;
}
int32_t ZQRelationSystem::GetFriendSpecialRlt(const char* name) {
  const auto* f = Friend(name);
  return f ? int32_t(f->entry.special_relation) : 0;
}
int32_t ZQRelationSystem::GetFriendDegree(const char* name) {
  const auto* f = Friend(name);
  return f ? f->info.friend_degree : 0;
}
int32_t ZQRelationSystem::GetFriendStartTime(const char* name) {
  const auto* f = Friend(name);
  return f ? int32_t(f->entry.be_friend_time) : 0;
}
// Returns the shared family text, not the record's own field, so copy it before the next family
// name call. Null means there is no such friend; a friend whose field is empty gives an empty
// text.
const char* ZQRelationSystem::GetFriendFamilyName(const char* name) {
  const auto* f = Friend(name);
  return f ? Family(f->info.family_name, g_familyText) : nullptr;
}
const char* ZQRelationSystem::GetFriendMood(const char* name) {
  const auto* f = Friend(name);
  return f ? f->info.mood : nullptr;
}

// An index picks out a row only together with its order and direction. To read several fields of
// one friend, pass the same three values each time: index 0 by name and index 0 by level can be
// different friends. Each call looks the row up afresh, so a list that changes between calls can
// shift the positions.
bool ZQRelationSystem::GetFriendIsGetInfo(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f && f->info_received;
}
bool ZQRelationSystem::GetFriendIsOnline(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f && f->entry.online_state == 1;
}
int32_t ZQRelationSystem::GetFriendCareer(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? f->info.career : 0;
}
int32_t ZQRelationSystem::GetFriendLv(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? f->info.level : 0;
}
int32_t ZQRelationSystem::GetFriendSpecialRlt(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? int32_t(f->entry.special_relation) : 0;
}
int32_t ZQRelationSystem::GetFriendDegree(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? f->info.friend_degree : 0;
}
const char* ZQRelationSystem::GetFriendMood(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? f->info.mood : nullptr;
}
// The pointer comes straight from the row with no copy made, unlike the family names, so it must
// not be kept beyond the row itself.
const char* ZQRelationSystem::GetFriendName(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return f ? f->entry.actor_name : nullptr;
}
AxIdType ZQRelationSystem::GetFriendUid(int32_t index, int32_t order, bool ascending) {
  const auto* f = FriendAt(index, order, ascending);
  return IdOf(f ? f->entry.actor_id : 0);
}

// ---- temporary contacts

bool ZQRelationSystem::GetInstableGetInfo(const char* name) {
  const auto* r = Instable(name);
  return r && r->info_received;
}
bool ZQRelationSystem::GetInstableGetingInfo(const char* name) {
  const auto* r = Instable(name);
  return r && r->info_pending;
}
int32_t ZQRelationSystem::GetInstableCareer(const char* name) {
  const auto* r = Instable(name);
  return r ? r->info.career : 0;
}
int32_t ZQRelationSystem::GetInstableLv(const char* name) {
  const auto* r = Instable(name);
  return r ? r->info.level : 0;
}
int32_t ZQRelationSystem::GetInstableGender(const char* name) {
  const auto* r = Instable(name);
  return r ? r->info.gender : 0;
}
const char* ZQRelationSystem::GetInstableFamilyName(const char* name) {
  const auto* r = Instable(name);
  return r ? Family(r->info.family_name, g_familyText) : nullptr;
}
AxIdType ZQRelationSystem::GetInstableUid(int32_t index, int32_t order, bool ascending) {
  const auto* r = InstableAt(index, order, ascending);
  return IdOf(r ? r->entry.actor_id : 0);
}
const char* ZQRelationSystem::GetInstableName(int32_t index, int32_t order, bool ascending) {
  const auto* r = InstableAt(index, order, ascending);
  return r ? r->entry.actor_name : nullptr;
}
int32_t ZQRelationSystem::GetInstableMakeType(int32_t index, int32_t order, bool ascending) {
  const auto* r = InstableAt(index, order, ascending);
  return r ? r->entry.friend_make_type : 0;
}

// ---- enemies

bool ZQRelationSystem::GetEnemyIsGetInfo(const char* name) {
  const auto* r = Enemy(name);
  return r && r->info_received;
}
bool ZQRelationSystem::GetEnemyIsGetingInfo(const char* name) {
  const auto* r = Enemy(name);
  return r && r->info_pending;
}
int32_t ZQRelationSystem::GetEnemyCareer(const char* name) {
  const auto* r = Enemy(name);
  return r ? r->info.career : 0;
}
int32_t ZQRelationSystem::GetEnemyLv(const char* name) {
  const auto* r = Enemy(name);
  return r ? r->info.level : 0;
}
int32_t ZQRelationSystem::GetEnemyGender(const char* name) {
  const auto* r = Enemy(name);
  return r ? r->info.gender : 0;
}
const char* ZQRelationSystem::GetEnemyFamilyName(const char* name) {
  const auto* r = Enemy(name);
  return r ? Family(r->info.family_name, g_familyText) : nullptr;
}
AxIdType ZQRelationSystem::GetEnemyUid(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return IdOf(r ? r->entry.actor_id : 0);
}
const char* ZQRelationSystem::GetEnemyName(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return r ? r->entry.actor_name : nullptr;
}
bool ZQRelationSystem::GetEnemyIsLock(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return r && r->entry.locked != 0;
}
int32_t ZQRelationSystem::GetEnemyKillCount(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return r ? r->entry.kill_count : 0;
}
// Gives the stored state as it is, where the friend getter reduces it to a yes or no. An absent
// row gives 0.
int32_t ZQRelationSystem::GetEnemyOnline(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return r ? r->online_state : 0;
}
int32_t ZQRelationSystem::GetEnemyWatchEndTime(int32_t index, int32_t order, bool ascending) {
  const auto* r = EnemyAt(index, order, ascending);
  return r ? r->watch_end_time : 0;
}
EnemyDetailInfo ZQRelationSystem::GetEnemyDetailInfo(AxIdType enemy) {
  EnemyDetailInfo out;
  // The six values are copied out of one row in a single lookup, so they belong together. With no
  // such enemy, the result keeps its initial values.
  if (const RELATION_ENEMY_INFO* r = R().FindEnemyById(enemy.ToValue())) {
    out.iWatchEndTime = r->watch_end_time;
    out.iOnline = r->online_state;
    out.iMapId = r->map_id;
    out.iPosX = r->x;
    out.iPosY = r->y;
    out.iMapIndex = r->map_index;
  }
  return out;
}
bool ZQRelationSystem::IsEnemyPlayer(AxIdType id) { return id.ToValue() != 0 && R().FindEnemyById(id.ToValue()); }

// ---- muted players

bool ZQRelationSystem::GetMuteIsGetInfo(const char* name) {
  const auto* r = Mute(name);
  return r && r->info_received;
}
bool ZQRelationSystem::GetMuteIsGetingInfo(const char* name) {
  const auto* r = Mute(name);
  return r && r->info_pending;
}
int32_t ZQRelationSystem::IsInMute(const char* name) { return Mute(name) ? 1 : 0; }
AxIdType ZQRelationSystem::GetMuteUid(int32_t index, int32_t order, bool ascending) {
  const auto* r = MuteAt(index, order, ascending);
  return IdOf(r ? r->entry.actor_id : 0);
}
const char* ZQRelationSystem::GetMuteName(int32_t index, int32_t order, bool ascending) {
  const auto* r = MuteAt(index, order, ascending);
  return r ? r->entry.actor_name : nullptr;
}

// ---- nearby players and teams

const char* ZQRelationSystem::GetNearPlayerName(int32_t index, int32_t order, bool ascending) {
  const auto* r = NearAt(index, order, ascending);
  return r ? r->name : nullptr;
}
AxIdType ZQRelationSystem::GetNearPlayerId(int32_t index, int32_t order, bool ascending) {
  const auto* r = NearAt(index, order, ascending);
  return IdOf(r ? r->actor_rid : 0);
}
// A missing row gives -1 here and for the level, where the other lists give 0, so a script can
// tell it from a stored value of 0.
int32_t ZQRelationSystem::GetNearPlayerCareer(int32_t index, int32_t order, bool ascending) {
  const auto* r = NearAt(index, order, ascending);
  return r ? r->career : -1;
}
int32_t ZQRelationSystem::GetNearPlayerLv(int32_t index, int32_t order, bool ascending) {
  const auto* r = NearAt(index, order, ascending);
  return r ? r->level : -1;
}

int32_t ZQRelationSystem::GetNearTeamCount() {
  // Call this before reading entries, and again to refresh them. The old entries are cleared
  // first, so without a team system the count is 0 and no stale team remains. Names returned
  // earlier point into those entries and must not be used after this call.
  g_nearTeams.clear();
  if (TeamSystem* team = GetTeamSystem()) team->CountVisibleTeams(g_nearTeams);
  return int32_t(g_nearTeams.size());
}
namespace {
const NearTeamInfo* NearTeam(int32_t index) {
  // The sign is tested before the conversion to size_t. An empty list, as before the first count,
  // gives null for every index.
  return index >= 0 && size_t(index) < g_nearTeams.size() ? &g_nearTeams[size_t(index)] : nullptr;
}
}  // namespace
const char* ZQRelationSystem::GetNearTeamLeaderName(int32_t index) {
  const NearTeamInfo* t = NearTeam(index);
  // Points into the snapshot entry, so it holds only until the next GetNearTeamCount.
  return t ? t->leaderName.c_str() : nullptr;
}
int32_t ZQRelationSystem::GetNearTeamLeaderLv(int32_t index) {
  const NearTeamInfo* t = NearTeam(index);
  return t ? t->level : -1;
}
int32_t ZQRelationSystem::GetNearTeammateNum(int32_t index) {
  const NearTeamInfo* t = NearTeam(index);
  return t ? t->memberCount : -1;
}

// Word 0 of an option's block is the payment type and word 1 the amount. A result of 0 can also
// mean that the option, table or row is missing.
int32_t AxGetWatchEnemyPayType(int32_t option) { return WatchPayField(option, 0); }
int32_t AxGetWatchEnemyPayValue(int32_t option) { return WatchPayField(option, 1); }
