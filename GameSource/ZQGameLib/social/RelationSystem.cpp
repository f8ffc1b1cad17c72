/*
 * Keeps the main player's friends, temporary contacts, enemies, mutes and nearby players in step
 * with the server and the Lua screens. Requests check the local lists, pack a fixed-size
 * little-endian record and send it; friends, enemies and mutes then change only when a server
 * message arrives. Handlers read such a message at fixed offsets, update the records and call Lua.
 * Temporary contacts work the other way round as well: they are edited here and the whole list is
 * sent back. Update asks periodically for player details, and the answers fill the info part of
 * the records. Texts go through the installed hooks, and a missing hook drops its text or falls
 * back to another form.
 */
#include "GameSource/ZQGameLib/social/RelationSystem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/util/GeMarkupText.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {
// Shared by the free helpers and the class, so the hooks belong to the process and not to one
// RelationSystem. Code that calls a hook tests it first.
SocialWorldHooks g_hooks;

// Names sit in 32-byte fields that end in a zero, which leaves 31 bytes of text. Comparing more
// would read past a full field that lacks its zero.
constexpr size_t kNameCompareBytes = 31;
// The record is a 4-byte count and room for 15 entries: 4 + 15 * 44 = 664. An entry is kind 4, id
// 8 and name 32.
constexpr int kQueryMessage = 4673, kQueryBytes = 664, kQueryEntryBytes = 44;
constexpr int kEnemyStateMessage = 4853;
constexpr int kInstableListMessage = 4803, kInstableListBytes = 1332;
constexpr int kAddFriendMessage = 4603, kAddFriendBytes = 40;
constexpr int kAnswerFriendMessage = 4613, kAnswerFriendBytes = 44;
constexpr int kDelFriendMessage = 4623, kDelEnemyMessage = 4643, kDelMuteMessage = 4663;
// Own id 8, entry id 8 and name 32 make the 48 bytes. The add requests have no entry id yet and so
// take 40.
constexpr int kLockEnemyMessage = 4683, kUnlockEnemyMessage = 4693, kEntryRequestBytes = 48;
constexpr int kAddMuteMessage = 4653, kAddMuteBytes = 40;
// Own id 8, text length 4 and a text field of 100 make 112.
constexpr int kWriteMoodMessage = 4703, kWriteMoodBytes = 112;
constexpr int kNearPlayerMessage = 2139;
constexpr size_t kMoodBytes = 100;
// A list message starts with an 8-byte id and a 4-byte count, so the count is at 8 and the first
// entry at 12.
constexpr size_t kListHead = 12;
// 4803's entries: id, 32-byte name, make type.
constexpr size_t kInstableEntryBytes = 44;
// Ties the contact limit to the message size: 12 + 30 * 44 = 1332. Changing the limit or the entry
// layout alone stops the build here, before SendInstableList could overrun its record.
static_assert(kListHead + kInstableMax * kInstableEntryBytes == size_t(kInstableListBytes));

// A null name becomes an empty view, and strnlen stops at 31 bytes even when no zero is found. The
// view points into the caller's text and must not outlive it.
std::string_view RltNameView(const char* name) {
  return name ? std::string_view(name, strnlen(name, kNameCompareBytes)) : std::string_view();
}
// Without an argument the hook gets a null array and a count of 0, not an array holding a null
// string.
void RltShowKey(const char* key, const char* arg) {
  if (!g_hooks.showTextByKey) return;
  const char* args[1] = {arg};
  g_hooks.showTextByKey(kRelationTextCategory, key, arg ? args : nullptr, arg ? 1 : 0);
}
void RltShowCode(int32_t code, const char* arg) {
  if (!g_hooks.showTextByCode) return;
  const char* args[1] = {arg};
  g_hooks.showTextByCode(kRelationTextCategory, code, arg ? args : nullptr, arg ? 1 : 0);
}
// The hint form of a key; the error form without a hint hook.
void RltShowHint(const char* key, const char* arg) {
  if (!g_hooks.showHintByKey) return RltShowKey(key, arg);
  const char* args[1] = {arg};
  g_hooks.showHintByKey(kRelationTextCategory, key, arg ? args : nullptr, arg ? 1 : 0);
}
// False when there is no network system or when it refuses the message. Most requests ignore this
// result; GetNearPlayer and RequestEnemyOnlineState pass it on.
bool RltSend(int message, const void* record, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, record, int(size));
}
// A name into a 32-byte request field: at most 31 bytes, ending on a character.
void RltPutName(uint8_t* record, size_t at, const char* name) {
  // Goes through a full local field so that all 32 bytes are written, with zeros after the name.
  // The record needs 32 bytes free from the given offset.
  char field[kRelationNameBytes];
  RelationCopyName(field, name ? name : "");
  std::memcpy(record + at, field, sizeof(field));
}
// The detail answer's fields every list but the mute list keeps: career, level, gender, family.
template <class Info>
void RltReadDetail(const NetMsgBody& body, size_t detail, Info& info) {
  info.career = body.I32(detail);
  info.level = body.I32(detail + 4);
  info.gender = body.I32(detail + 8);
  info.family_id = body.U64(detail + 12);
  // The family name takes 16 bytes at 20, so these shared fields end at 36, where the friend
  // answer continues with its own.
  CopyStringTruncated(info.family_name, sizeof(info.family_name), body.Text(detail + 20, 16).c_str());
}

void RltReadName(const NetMsgBody& body, size_t at, char (&out)[kRelationNameBytes]) {
  // Text of a full 32 bytes is cut to 31 here, so the stored name ends in a zero even if the field
  // in the message did not.
  RelationCopyName(out, body.Text(at, kRelationNameBytes));
}
size_t RltListCount(const NetMsgBody& body, size_t capacity, size_t entryBytes) {
  // The count is signed in the message. A negative one becomes 0 before the cast; cast directly,
  // -1 would turn into a huge unsigned number.
  return body.Count(uint64_t(std::max(body.I32(8), 0)), capacity, kListHead, entryBytes);
}

// Comparisons answer "does a go before b": larger first unless noted.
template <class T>
bool NameFirst(const T& a, const T& b) { return RelationNameOrder(a.entry.actor_name, b.entry.actor_name) > 0; }
template <class T>
bool CareerFirst(const T& a, const T& b) { return a.info.career > b.info.career; }

bool FriendSpecial(const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
  return a.entry.special_relation > b.entry.special_relation;
}
bool FriendLevel(const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) { return a.info.level > b.info.level; }
bool FriendOnline(const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
  return a.entry.online_state > b.entry.online_state;
}
bool FriendDegree(const RELATION_FRIEND_INFO& a, const RELATION_FRIEND_INFO& b) {
  return a.info.friend_degree > b.info.friend_degree;
}
bool InstableMake(const RELATION_INSTABLE_INFO& a, const RELATION_INSTABLE_INFO& b) {
  return a.entry.friend_make_type > b.entry.friend_make_type;
}
bool EnemyKill(const RELATION_ENEMY_INFO& a, const RELATION_ENEMY_INFO& b) { return a.entry.kill_count > b.entry.kill_count; }
// The exception to larger first: an enemy with online_state 0 goes before one with 1, the reverse
// of FriendOnline.
bool EnemyOnline(const RELATION_ENEMY_INFO& a, const RELATION_ENEMY_INFO& b) { return a.online_state < b.online_state; }
bool NearName(const tagSCENE_BRIEF_ACTOR& a, const tagSCENE_BRIEF_ACTOR& b) { return RelationNameOrder(a.name, b.name) > 0; }
bool NearLevel(const tagSCENE_BRIEF_ACTOR& a, const tagSCENE_BRIEF_ACTOR& b) { return a.level > b.level; }
bool NearCareer(const tagSCENE_BRIEF_ACTOR& a, const tagSCENE_BRIEF_ACTOR& b) { return a.career > b.career; }

// The list synchronisation: reuse by name, new records inserted, stale ones freed. apply copies
// entry i into a record's list-entry fields; after each entry `each` runs with the record.
template <class List, class Apply, class Each>
void RltSyncList(List& list, size_t count, Apply apply, Each each) {
  using T = std::remove_pointer_t<typename std::decay_t<decltype(list.GetMaster())>::value_type>;
  // A copy, because Insert and Remove change the list's own vector during the loop. It starts with
  // all old records, and whatever no entry claims is left at the end. A count of 0 therefore
  // empties the list.
  std::vector<T*> stale = list.GetMaster();
  // The records by folded name, the first of a name as FindByName finds it: one lookup per entry.
  std::unordered_map<std::string, T*> byName;
  for (T* r : stale) byName.emplace(GbkToLowerAscii(RltNameView(r->entry.actor_name)), r);
  for (size_t i = 0; i < count; ++i) {
    // The entry is first read into a scratch record, since its name has to be known before it is
    // clear which record it belongs to.
    T incoming{};
    apply(i, incoming.entry);
    std::string key = GbkToLowerAscii(RltNameView(incoming.entry.actor_name));
    const auto known = byName.find(key);
    T* record = known == byName.end() ? nullptr : known->second;
    if (record) {
      // Claims the record so that the last loop does not free it. When a message holds the same
      // name twice, the second entry finds nothing to erase here and simply overwrites the first.
      stale.erase(std::remove(stale.begin(), stale.end(), record), stale.end());
      // Only the entry part is overwritten. Details received earlier in info, and the
      // info_received mark, survive a new list.
      apply(i, record->entry);
      // The entry fields are sort keys too (name, kill count, online state), so the sorted views
      // can no longer be relied on after the write.
      list.MarkUnordered();
    } else {
      record = new T();
      apply(i, record->entry);
      // The fields must be filled before this call, as the list places the record by them. From
      // here the list owns it.
      list.Insert(record);
      // Makes a repeated name later in the same message reuse this record instead of adding a
      // second one. The key is moved from and must not be used after this.
      byName.emplace(std::move(key), record);
    }
    // The callback may change other lists but must not free this one's records: byName and stale
    // still point to them.
    each(*record);
  }
  for (T* record : stale) list.Remove(record);
}
}  // namespace

// Replaces the whole set. A member left empty in the new struct is gone, even if an earlier call
// had installed it.
void SetSocialWorldHooks(const SocialWorldHooks& hooks) { g_hooks = hooks; }
const SocialWorldHooks& GetSocialWorldHooks() { return g_hooks; }

// Folded on the fly, without copies: the views compare names often.
int RelationNameOrder(const char* a, const char* b) { return GbkCompareNoCase(RltNameView(a), RltNameView(b)); }
bool RelationNameEquals(const char* a, const char* b) {
  // A null name equals nothing, not even another null. RelationNameOrder differs: there null
  // counts as an empty name.
  if (!a || !b) return false;
  // Folding changes no lead byte and no length: most names differ in the first, told before
  // either length is measured (an empty name's first byte is its end).
  if (GeAsciiLower(a[0]) != GeAsciiLower(b[0])) return false;
  const std::string_view va = RltNameView(a), vb = RltNameView(b);
  if (va.size() != vb.size()) return false;
  return GbkEqualNoCase(va, vb);
}
// Cuts at the first zero, then to at most 31 bytes without splitting a character: sixteen two-byte
// characters are 32 bytes, so fifteen of them (30 bytes) are kept. The rest of the field is zero,
// which SendInstableList relies on when it copies all 32 bytes. The source must not lie inside
// out, which is cleared first.
void RelationCopyName(char (&out)[kRelationNameBytes], std::string_view name) {
  std::memset(out, 0, sizeof(out));
  const std::string_view cut = GbkCut(name.substr(0, std::min(name.find('\0'), name.size())), kRelationNameBytes - 1);
  std::memcpy(out, cut.data(), cut.size());
}

RelationSystem::RelationSystem() { InitSortOrders(); }

void RelationSystem::InitSortOrders() {
  // The position in each array is the sort type's number, so the arrays must follow their enums.
  // Their length comes from the initialisers while the loops run to the COUNT value: a new sort
  // type needs a function here, or the loop reads past the end.
  const SortFunc<RELATION_FRIEND_INFO, FriendSortType, FRIEND_SORT_COUNT>::Compare friends[] = {
      &FriendSpecial, &NameFirst<RELATION_FRIEND_INFO>, &CareerFirst<RELATION_FRIEND_INFO>, &FriendLevel, &FriendOnline,
      &FriendDegree};
  for (int i = 0; i < FRIEND_SORT_COUNT; ++i) m_friends.SetOrder(i, friends[i]);
  const InstableSort::Compare instable[] = {&NameFirst<RELATION_INSTABLE_INFO>, &CareerFirst<RELATION_INSTABLE_INFO>,
                                            &InstableMake};
  for (int i = 0; i < INSTABLE_SORT_COUNT; ++i) m_instable.SetOrder(i, instable[i]);
  const EnemySort::Compare enemies[] = {&NameFirst<RELATION_ENEMY_INFO>, &CareerFirst<RELATION_ENEMY_INFO>, &EnemyKill,
                                        &EnemyOnline};
  for (int i = 0; i < ENEMY_SORT_COUNT; ++i) m_enemies.SetOrder(i, enemies[i]);
  m_mutes.SetOrder(MUTE_SORT_NAME, &NameFirst<RELATION_MUTE_INFO>);
  m_mutes.SetOrder(MUTE_SORT_CAREER, &CareerFirst<RELATION_MUTE_INFO>);
  m_near.SetOrder(NEAR_SORT_NAME, &NearName);
  m_near.SetOrder(NEAR_SORT_LEVEL, &NearLevel);
  m_near.SetOrder(NEAR_SORT_CAREER, &NearCareer);
}

void RelationSystem::Update(float dt) {
  m_friends.Tick(dt);
  m_enemies.Tick(dt);
  m_mutes.Tick(dt);
  // The lists tick on every call, but the detail query goes out only once the countdown falls
  // below zero. It then restarts at the full period, and any overshoot is dropped.
  m_countdown -= dt;
  if (m_countdown >= 0.0f) return;
  m_countdown = kRelationQuerySeconds;
  std::vector<RelationQuery> queries;
  // All three lists add to the same vector, so one message can mix friends, enemies and mutes. The
  // kind written with each entry comes back in the answer and selects the list there.
  m_friends.CollectFriendInfoRequests(queries);
  m_enemies.CollectInfoRequests(kQueryEnemy, queries);
  m_mutes.CollectInfoRequests(kQueryMute, queries);
  // With nothing to ask no message is sent, and the next attempt comes after another full period.
  if (queries.empty()) return;
  uint8_t record[kQueryBytes] = {};
  PutLeU32(record, 0, uint32_t(queries.size()));
  for (size_t i = 0; i < queries.size(); ++i) {
    uint8_t* entry = record + 4 + i * kQueryEntryBytes;
    PutLeU32(entry, 0, uint32_t(queries[i].kind));
    PutLeU64(entry, 4, queries[i].id);
    char name[kRelationNameBytes];
    RelationCopyName(name, queries[i].name);
    std::memcpy(entry + 12, name, sizeof(name));
  }
  // The record goes out at its full 664 bytes whatever the number of queries. The count at its
  // start tells how many entries are filled, and the rest are zero.
  RltSend(kQueryMessage, record, sizeof(record));
}

void RelationSystem::NotifyListChanged(int32_t kind) {
  // The event carries no list, so its listeners learn only that something changed. The second call
  // passes the kind.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnRelationChange");
  GeLuaCall("AxRelationUpdateList").Invoke(nullptr, nullptr, kind);
}

void RelationSystem::OnLeave() {
  // Frees the records of all five lists, so pointers taken from them end here. No Lua notice is
  // sent, and the own mood and the query countdown stay as they are.
  m_friends.Clear();
  m_instable.Clear();
  m_enemies.Clear();
  m_mutes.Clear();
  m_near.Clear();
}

void RelationSystem::OnSyncMood(const char* mood) {
  // A null mood is stored as empty text. The cut at 99 bytes falls between characters and leaves
  // room for a closing zero in a 100-byte field.
  m_mood = std::string(GbkCut(mood ? mood : "", 99));
  GeLuaCall("AxRelationUpdateSelfMood").CallString(m_mood.c_str());
}

void RelationSystem::SendInstableList() {
  // The head and each entry are written whole; only the unused entries are zeroed.
  uint8_t record[kInstableListBytes];
  PutLeU64(record, 0, GetMainPlayerId());
  const std::vector<RELATION_INSTABLE_INFO*>& master = m_instable.GetMaster();
  // Writing past kInstableMax would overrun the record, so further contacts would be left out of
  // the message.
  const size_t count = std::min(master.size(), kInstableMax);
  PutLeU32(record, 8, uint32_t(count));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* entry = record + kListHead + i * kInstableEntryBytes;
    PutLeU64(entry, 0, master[i]->entry.actor_id);
    std::memcpy(entry + 8, master[i]->entry.actor_name, kRelationNameBytes);
    PutLeU32(entry, 40, uint32_t(master[i]->entry.friend_make_type));
  }
  // With 2 contacts the used part is 12 + 2 * 44 = 100 bytes and the other 1232 are cleared. With
  // 30 it is all 1332 and nothing is left to clear. Without this the stack's old contents would be
  // sent.
  const size_t used = kListHead + count * kInstableEntryBytes;
  std::memset(record + used, 0, sizeof(record) - used);
  RltSend(kInstableListMessage, record, sizeof(record));
}

bool RelationSystem::IsOwnName(const char* name) const {
  const uint64_t self = GetMainPlayerId();
  const GeBaseInfoData* player = self ? FindBaseInfoData(self) : nullptr;
  // False while there is no main player or no data for it, so a request made that early is not
  // stopped as one to oneself. Letter case is ignored, as in the list lookups.
  return player && name && GbkToLowerAscii(RltNameView(player->GetName().c_str())) == GbkToLowerAscii(RltNameView(name));
}

// Returns 1 once the local checks pass and the request was handed on; 1 does not mean that the
// friend was added. The friend list is not touched here.
int32_t RelationSystem::RequestAddFriend(const char* name) {
  if (!name) return 0;
  if (FindFriendByName(name)) {
    RltShowHint("ADD_FRIEND_EXIST", name);
    return 0;
  }
  if (IsOwnName(name)) {
    RltShowHint("ADD_FRIEND_SELF", nullptr);
    return 0;
  }
  uint8_t record[kAddFriendBytes] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  RltPutName(record, 8, name);
  RltSend(kAddFriendMessage, record, sizeof(record));
  RltShowHint("ADD_FRIEND_REQ", name);
  return 1;
}

int32_t RelationSystem::TellAddFriendReq(const char* name, int32_t accept) {
  if (!name) return 0;
  // This layout starts with the answer, so the own id is at 4 and the name at 12, unlike the other
  // requests. OnTellAddFriendReq passes -1 to refuse without asking the player.
  uint8_t record[kAnswerFriendBytes] = {};
  PutLeU32(record, 0, uint32_t(accept));
  PutLeU64(record, 4, GetMainPlayerId());
  RltPutName(record, 12, name);
  RltSend(kAnswerFriendMessage, record, sizeof(record));
  return 1;
}

namespace {
// (own id 8, the entry's id 8, name 32).
template <class T>
int32_t RltSendEntryRequest(const T* entry, int message, const char* name, const char* missingKey) {
  // Takes the result of the caller's lookup, so a failed lookup is reported in one place with the
  // caller's own text key. The id comes from the record and the name from the caller.
  if (!entry) {
    RltShowHint(missingKey, name);
    return 0;
  }
  uint8_t record[kEntryRequestBytes] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  PutLeU64(record, 8, entry->entry.actor_id);
  RltPutName(record, 16, name);
  RltSend(message, record, sizeof(record));
  return 1;
}
}  // namespace

int32_t RelationSystem::RequestDelFriend(const char* name) {
  return RltSendEntryRequest(FindFriendByName(name), kDelFriendMessage, name, "DEL_FRIEND_NO_EXIST");
}
int32_t RelationSystem::RequestDelEnemy(const char* name) {
  return RltSendEntryRequest(FindEnemyByName(name), kDelEnemyMessage, name, "DEL_ENEMY_NO_EXIST");
}
int32_t RelationSystem::RequestDelMute(const char* name) {
  return RltSendEntryRequest(FindMuteByName(name), kDelMuteMessage, name, "DEL_MUTE_NO_EXIST");
}

int32_t RelationSystem::RequestLockEnemy(const char* name) {
  const RELATION_ENEMY_INFO* enemy = FindEnemyByName(name);
  // Only an enemy that is found and already locked is stopped here. A missing one falls through to
  // the helper, which shows the NO_EXIST hint. The flag itself changes later, in
  // OnLockEnemyPlayerRsp.
  if (enemy && enemy->entry.locked != 0) {
    RltShowHint("LOCK_ENEMY_EXIST", name);
    return 0;
  }
  return RltSendEntryRequest(enemy, kLockEnemyMessage, name, "LOCK_ENEMY_NO_EXIST");
}

int32_t RelationSystem::RequestUnlockEnemy(const char* name) {
  const RELATION_ENEMY_INFO* enemy = FindEnemyByName(name);
  if (enemy && enemy->entry.locked == 0) {
    RltShowHint("UNLOCK_ENEMY_EXIST", name);
    return 0;
  }
  return RltSendEntryRequest(enemy, kUnlockEnemyMessage, name, "UNLOCK_ENEMY_NO_EXIST");
}

int32_t RelationSystem::RequestAddMute(const char* name) {
  if (!name) return 0;
  if (FindMuteByName(name)) {
    RltShowKey("ADD_MUTE_EXIST", name);
    return 0;
  }
  if (IsOwnName(name)) {
    RltShowKey("ADD_MUTE_SELF", nullptr);
    return 0;
  }
  // A muted name may not stay a temporary contact. DelInstable sends the shortened list at once,
  // so that message goes out before the mute request. The test avoids its hint for a name that is
  // not there.
  if (FindInstableByName(name)) DelInstable(name);
  uint8_t record[kAddMuteBytes] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  RltPutName(record, 8, name);
  RltSend(kAddMuteMessage, record, sizeof(record));
  return 1;
}

int32_t RelationSystem::RequestWriteMood(const char* text, int32_t length) {
  uint8_t record[kWriteMoodBytes] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  PutLeU32(record, 8, uint32_t(text ? length : 0));
  if (text) {
    // At most 99 bytes go into the zeroed 100-byte field, so it keeps a closing zero. A null text
    // sends length 0 and an empty field.
    const std::string_view cut = GbkCut(text, kMoodBytes - 1);
    std::memcpy(record + 12, cut.data(), cut.size());
  }
  RltSend(kWriteMoodMessage, record, sizeof(record));
  return 1;
}

int32_t RelationSystem::GetNearPlayer() {
  uint8_t record[8] = {};
  PutLeU64(record, 0, GetMainPlayerId());
  return RltSend(kNearPlayerMessage, record, sizeof(record)) ? 1 : 0;
}

int32_t RelationSystem::RequestEnemyOnlineState() {
  // Unlike the other requests this one carries no id, just four zero bytes.
  const uint8_t reserved[4] = {};
  return RltSend(kEnemyStateMessage, reserved, sizeof(reserved)) ? 1 : 0;
}

int32_t RelationSystem::DelInstable(const char* name) {
  RELATION_INSTABLE_INFO* contact = m_instable.FindByName(name);
  if (!contact) {
    RltShowHint("DEL_INSTABLE_NO_EXIST", name);
    return 0;
  }
  m_instable.Remove(contact);
  // The server is given the complete remaining list, not the one name that was removed.
  SendInstableList();
  return 1;
}

// Answers 0 for a name that may not be a contact (empty, refused by the check, a friend, oneself).
// A muted or enemy name answers 1 although nothing is added, so 1 does not prove that the contact
// exists. An existing contact is replaced with the new id and make type.
int32_t RelationSystem::AddInStable(const char* name, uint64_t id, int32_t makeType) {
  if (!name || !*name) return 0;
  // Without a checkName hook every non-empty name passes this step.
  if (g_hooks.checkName ? !g_hooks.checkName(name) : false) return 0;
  if (m_friends.FindByName(name)) return 0;
  if (const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId()))
    if (GbkEqualNoCase(self->GetName(), name)) return 0;
  if (m_mutes.FindByName(name) || m_enemies.FindByName(name)) return 1;
  // Must come before the limit test. With 30 contacts, one of them this name, the count drops to
  // 29 and nobody else is pushed out; the other way round a second contact would be lost.
  m_instable.RemoveByName(name);
  auto* record = new RELATION_INSTABLE_INFO();
  record->entry.actor_id = id;
  RelationCopyName(record->entry.actor_name, name);
  record->entry.friend_make_type = makeType;
  // A full list gives up the front of its master list to make room, so the count never passes what
  // one message can carry.
  if (m_instable.GetCount() >= kInstableMax) m_instable.Remove(m_instable.GetMaster().front());
  m_instable.InsertNew(record);  // a new record, in none of the lists
  SendInstableList();
  return 1;
}

void RelationSystem::OnSyncFriendList(const NetMsgBody& body) {
  // Id 8, name 32, relation 4, online 1, time 4, career 1 and level 1 add up to 51. The fields are
  // packed, so the time starts at the odd offset 45.
  constexpr size_t kEntry = 51;
  const size_t count = RltListCount(body, 100, kEntry);
  auto apply = [&](size_t i, RLT_FRIEND_ACTOR_LIST& e) {
    const size_t at = kListHead + i * kEntry;
    e.actor_id = body.U64(at);
    RltReadName(body, at + 8, e.actor_name);
    e.special_relation = body.U32(at + 40);
    e.online_state = body.U8(at + 44);
    e.be_friend_time = body.U32(at + 45);
    e.actor_career = body.U8(at + 49);
    e.actor_level = body.U8(at + 50);
  };
  // For every friend in the message, a temporary contact of the same name is dropped. Each contact
  // dropped also sends the temporary list again.
  RltSyncList(m_friends, count, apply, [&](RELATION_FRIEND_INFO& r) { RemoveContactOf(r.entry.actor_name); });
  NotifyListChanged(kRelationFriends);
  // Career and level from the entries, without re-sort: the views keep the places the records had.
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kListHead + i * kEntry;
    // The sort functions and the detail answers use info, not entry, so career and level are
    // written there too. This gives a new friend both values before any detail answer arrives.
    if (RELATION_FRIEND_INFO* f = m_friends.FindById(body.U64(at))) {
      f->info.career = body.U8(at + 49);
      f->info.level = body.U8(at + 50);
    }
  }
  NotifyListChanged(kRelationFriends);
}

void RelationSystem::OnSyncInstableFriendList(const NetMsgBody& body) {
  constexpr size_t kEntry = 44;
  const size_t count = RltListCount(body, kInstableMax, kEntry);
  RltSyncList(
      m_instable, count,
      [&](size_t i, RLT_INSTABLE_FRIEND_LIST& e) {
        const size_t at = kListHead + i * kEntry;
        e.actor_id = body.U64(at);
        RltReadName(body, at + 8, e.actor_name);
        e.friend_make_type = body.I32(at + 40);
      },
      [](RELATION_INSTABLE_INFO&) {});
  NotifyListChanged(kRelationInstable);
}

void RelationSystem::OnSyncEnemyPlayerList(const NetMsgBody& body) {
  constexpr size_t kEntry = 52;
  const size_t count = RltListCount(body, 20, kEntry);
  RltSyncList(
      m_enemies, count,
      [&](size_t i, RLT_ENEMY_ACTOR_LIST& e) {
        const size_t at = kListHead + i * kEntry;
        e.actor_id = body.U64(at);
        RltReadName(body, at + 8, e.actor_name);
        e.kill_count = body.I32(at + 40);
        e.locked = body.I32(at + 44);
        e.watch_end_time = body.I32(at + 48);
      },
      [&](RELATION_ENEMY_INFO& r) { RemoveContactOf(r.entry.actor_name); });
  NotifyListChanged(kRelationEnemies);
  // The entries carry no online state, so it is asked for separately once the records exist.
  // OnEnemyOnlineStateRsp looks them up by id and skips unknown ones.
  RequestEnemyOnlineState();
}

void RelationSystem::OnSyncMutePlayerList(const NetMsgBody& body) {
  constexpr size_t kEntry = 40;
  const size_t count = RltListCount(body, 20, kEntry);
  RltSyncList(
      m_mutes, count,
      [&](size_t i, RLT_ACTOR_LIST& e) {
        const size_t at = kListHead + i * kEntry;
        e.actor_id = body.U64(at);
        RltReadName(body, at + 8, e.actor_name);
      },
      [&](RELATION_MUTE_INFO& r) { RemoveContactOf(r.entry.actor_name); });
  NotifyListChanged(kRelationMutes);
}

// A friend, enemy or muted name leaves the temporary list; the notice fires once per entry.
void RelationSystem::RemoveContactOf(const char* name) {
  // The test keeps DelInstable from showing its NO_EXIST hint for the usual name that is no
  // contact. The name must come from another list, because the contact's own record is freed.
  if (m_instable.FindByName(name)) DelInstable(name);
  NotifyListChanged(kRelationInstable);
}

void RelationSystem::OnShowPlayerInfomationRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) {
    RltShowCode(ret, nullptr);
    return;
  }
  RltShowKey("GET_INFO_OK", nullptr);
  // An entry has 44 bytes before its details (name at 8, kind at 40) and 144 of details, 188 in
  // all. The details are 36 shared bytes, then relation 4, degree 4 and mood 100 for friends.
  constexpr size_t kEntry = 188, kHead = 8, kDetail = 44;
  const size_t count = body.Count(body.U32(4), kRelationQueryMax, kHead, kEntry);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kHead + i * kEntry;
    char name[kRelationNameBytes];
    RltReadName(body, at + 8, name);
    const size_t detail = at + kDetail;
    // The kind picks both the list and the layout of the details. Records are looked up by name;
    // an answer for someone removed in the meantime finds none and is dropped.
    switch (body.I32(at + 40)) {
      case kQueryInstable:
        if (RELATION_INSTABLE_INFO* r = m_instable.FindByName(name)) {
          RltReadDetail(body, detail, r->info);
          r->info_received = 1;
          // The record is already in the list. It is inserted again because the fields just
          // written are sort keys and its place may have changed.
          m_instable.Insert(r);
          GeLuaCall("AxRelationUpdateInstableInfo").CallString(name);
          NotifyListChanged(kRelationInstable);
        }
        break;
      case kQueryFriend:
        if (RELATION_FRIEND_INFO* r = m_friends.FindByName(name)) {
          RltReadDetail(body, detail, r->info);
          r->info.special_rlt = body.U32(detail + 36);
          r->info.friend_degree = body.I32(detail + 40);
          CopyStringTruncated(r->info.mood, sizeof(r->info.mood), body.Text(detail + 44, 100).c_str());
          r->info_received = 1;
          m_friends.Insert(r);
          GeLuaCall("AxRelationUpdateFriendInfo").CallString(name);
          NotifyListChanged(kRelationFriends);
        }
        break;
      case kQueryEnemy:
        if (RELATION_ENEMY_INFO* r = m_enemies.FindByName(name)) {
          RltReadDetail(body, detail, r->info);
          r->info_received = 1;
          m_enemies.Insert(r);
          GeLuaCall("AxRelationUpdateEnemyInfo").CallString(name);
          NotifyListChanged(kRelationEnemies);
        }
        break;
      case kQueryMute:
        if (RELATION_MUTE_INFO* r = m_mutes.FindByName(name)) {
          // Mutes use a shorter layout without level: gender follows career directly at 4, where
          // the shared reader would take the level.
          r->info.career = body.I32(detail);
          r->info.gender = body.I32(detail + 4);
          r->info_received = 1;
          m_mutes.Insert(r);
          GeLuaCall("AxRelationUpdateMuteInfo").CallString(name);
          NotifyListChanged(kRelationMutes);
        }
        break;
      default:
        break;
    }
  }
}

void RelationSystem::OnBroadcastMoodToFriend(const NetMsgBody& body) {
  RELATION_FRIEND_INFO* f = m_friends.FindById(body.U64(0));
  if (!f) return;
  std::string mood = body.Text(12, 100);
  const int32_t length = body.I32(8);
  // The sent length shortens the text only if it lies within 1 to 99 and below the text's size.
  // With 0 or a larger number the text is kept as read.
  if (length >= 1 && length <= 99 && size_t(length) < mood.size()) mood.resize(size_t(length));
  const std::string_view cut = GbkCut(mood, 99);
  // Clears the whole field first, so a shorter mood leaves no tail of the old one and the text
  // ends in a zero.
  std::memset(f->info.mood, 0, sizeof(f->info.mood));
  std::memcpy(f->info.mood, cut.data(), cut.size());
  m_friends.Insert(f);
  NotifyListChanged(kRelationFriends);
}

void RelationSystem::OnEnemyOnlineStateRsp(const NetMsgBody& body) {
  // Id 8, watch end time 4, then one byte each for online, level and career: 15 in all.
  constexpr size_t kEntry = 15;
  const size_t count = RltListCount(body, 20, kEntry);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kListHead + i * kEntry;
    RELATION_ENEMY_INFO* e = m_enemies.FindById(body.U64(at));
    if (!e) continue;
    // The single bytes are read as signed, so 0xFF becomes -1 and not 255.
    e->info.career = int8_t(body.U8(at + 14));
    e->info.level = int8_t(body.U8(at + 13));
    m_enemies.MarkUnordered();
    const int32_t online = int8_t(body.U8(at + 12));
    if (online != e->online_state) {
      e->online_state = online;
      m_enemies.Insert(e);
    }
    e->watch_end_time = body.I32(at + 8);
  }
  NotifyListChanged(kRelationEnemies);
}

void RelationSystem::OnMapGetActorRes(const NetMsgBody& body) {
  // A failed answer leaves the earlier nearby list in place. It is cleared only when a new one is
  // about to be read.
  if (body.I32(0) != 0) return;
  m_near.Clear();
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  const uint64_t selfId = self ? GetMainPlayerId() : 0;
  constexpr size_t kEntry = 48, kHead = 8;
  const size_t count = body.Count(uint64_t(std::max(body.I32(4), 0)), 50, kHead, kEntry);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = kHead + i * kEntry;
    // The main player is left out of the list. Without player data selfId is 0, and only entries
    // with id 0 are skipped.
    if (body.U64(at) == selfId) continue;
    auto* actor = new tagSCENE_BRIEF_ACTOR();
    actor->actor_rid = body.U64(at);
    RltReadName(body, at + 8, actor->name);
    actor->career = body.I32(at + 40);
    actor->level = body.I32(at + 44);
    m_near.InsertNew(actor);
  }
  GeLuaCall("AxRelationUpdateNearInfo").Call();
}

void RelationSystem::OnAddFriendRsp(const NetMsgBody& body) {
  char name[kRelationNameBytes];
  // Read before the result is tested, because the error text names the player as well.
  RltReadName(body, 20, name);
  const int32_t ret = body.I32(0);
  if (ret != 0) {
    RltShowCode(ret, name);
    return;
  }
  // A player who was asked becomes a temporary contact until the friendship is settled; the friend
  // syncs take the name out again. The 0 is the make type.
  AddInStable(name, body.U64(12), 0);
  RltShowKey("REQUEST_ADD_FRIEND_OK", name);
}

void RelationSystem::OnTellRmFriend(const NetMsgBody& body) {
  char name[kRelationNameBytes];
  RltReadName(body, 8, name);
  // Has to come first: AddInStable below refuses any name that is still in the friend list.
  m_friends.RemoveByName(name);
  NotifyListChanged(kRelationFriends);
  // The mute list is asked before the enemies, so a name in both gets the mute text. Only a name
  // in neither becomes a temporary contact.
  if (m_mutes.FindByName(name)) {
    RltShowKey("DELED_FROM_FRIEND_IN_MUTE", name);
  } else if (m_enemies.FindByName(name)) {
    RltShowKey("DELED_FROM_FRIEND_IN_ENEMY", name);
  } else {
    RltShowKey("DELED_FROM_FRIEND", name);
    AddInStable(name, body.U64(0), 0);
    NotifyListChanged(kRelationInstable);
  }
}

void RelationSystem::ShowRelationPanel() {
  if (!GetGameInterface().IsMainLayerCurrent()) return;
  // With no waiting messages the panel is toggled; with one or more, the bubble is used instead.
  if (GeLuaCall("AxRelationGetMsgNum").CallForNumber() < 1.0f) GeLuaCall("AxRelationSwitchPanel").Call();
  else GeLuaCall("AxRelationUseBubble").CallIntInt(-1, 0);
}

namespace {
// The answers with a result first: (ret 4, own id 8, target id 8, target name 32).
constexpr size_t kAnswerNameAt = 20;
// A code other than 0 is shown with the name, 0 shows the success text.
int32_t RltShowAnswer(const NetMsgBody& body, const char* successKey, bool withName) {
  const int32_t ret = body.I32(0);
  // The name is read only for answers that carry one. The string has to live until the end of the
  // function because arg points into it.
  const std::string name = withName ? body.Text(kAnswerNameAt, kRelationNameBytes) : std::string();
  const char* arg = withName ? name.c_str() : nullptr;
  if (ret != 0) RltShowCode(ret, arg);
  else RltShowKey(successKey, arg);
  return 1;
}
constexpr int32_t kDenyFriendOption = 10;  // GOT_GAME_DENYFRIEND
constexpr size_t kQuestionBytes = 511;
}  // namespace

int32_t RelationSystem::OnResponseAddFriendRsp(const NetMsgBody& body) { return RltShowAnswer(body, "ASK_ADD_FRIEND_OK", true); }
int32_t RelationSystem::OnRmFriendRsp(const NetMsgBody& body) { return RltShowAnswer(body, "DEL_FRIEND_OK", true); }
int32_t RelationSystem::OnRmEnemyPlayerRsp(const NetMsgBody& body) { return RltShowAnswer(body, "DEL_ENEMY_OK", true); }
int32_t RelationSystem::OnAddMutePlayerRsp(const NetMsgBody& body) { return RltShowAnswer(body, "ADD_MUTE_OK", true); }
int32_t RelationSystem::OnRmMutePlayerRsp(const NetMsgBody& body) { return RltShowAnswer(body, "DEL_MUTE_OK", true); }
int32_t RelationSystem::OnWriteMoodRsp(const NetMsgBody& body) { return RltShowAnswer(body, "WRITE_MOOD_OK", false); }
int32_t RelationSystem::OnTellAddFriendRsp(const NetMsgBody& body) { return RltShowAnswer(body, "ACCEPT_ADD_FRIEND_OK", true); }
int32_t RelationSystem::OnUpdateInstableFriendListRsp(const NetMsgBody& body) {
  return RltShowAnswer(body, "UPDATE_INSTABLE_OK", false);
}

int32_t RelationSystem::OnLockEnemyPlayerRsp(const NetMsgBody& body) {
  RltShowAnswer(body, "LOCK_ENEMY_OK", true);
  // The text has been shown for either result; only a result of 0 goes on to change the flag.
  // RequestLockEnemy tests that flag and from then on refuses a second lock.
  if (body.I32(0) != 0) return 1;
  const std::string name = body.Text(kAnswerNameAt, kRelationNameBytes);
  if (RELATION_ENEMY_INFO* enemy = m_enemies.FindByName(name.c_str())) enemy->entry.locked = 1;
  else NotifyListChanged(kRelationEnemies);
  return 1;
}

int32_t RelationSystem::OnUnlockEnemyPlayerRsp(const NetMsgBody& body) {
  RltShowAnswer(body, "UNLOCK_ENEMY_OK", true);
  if (body.I32(0) != 0) return 1;
  const std::string name = body.Text(kAnswerNameAt, kRelationNameBytes);
  if (RELATION_ENEMY_INFO* enemy = m_enemies.FindByName(name.c_str())) enemy->entry.locked = 0;
  else NotifyListChanged(kRelationEnemies);
  return 1;
}

int32_t RelationSystem::OnSyncFriendOnlineState(const NetMsgBody& body) {
  // (own id 8, friend id 8, friend name 32, online 4)
  const std::string name = body.Text(16, kRelationNameBytes);
  if (RELATION_FRIEND_INFO* f = m_friends.FindByName(name.c_str())) {
    // The state is a 4-byte field at 48, of which the lowest byte is read: 01 00 00 00 gives 1.
    f->entry.online_state = body.U8(48);
    // When a friend comes online, the details stored earlier count as not received, as they may
    // have changed meanwhile. The old values stay in place until new ones arrive.
    if (f->entry.online_state == 1) f->info_received = 0;
    m_friends.MarkUnordered();
  }
  NotifyListChanged(kRelationFriends);
  return 1;
}

int32_t RelationSystem::OnSyncMood(const NetMsgBody& body) {
  // (own id 8, mood length 4, mood 100)
  constexpr size_t kMoodAt = 12;
  // All 100 bytes of a mood without its zero byte (whole characters).
  char raw[kMoodBytes] = {};
  // Copied raw and measured with strnlen, because a mood may fill all 100 bytes with no zero to
  // stop at.
  body.Copy(kMoodAt, raw, sizeof(raw));
  std::string mood(GbkCut(std::string_view(raw, strnlen(raw, sizeof(raw))), kMoodBytes));
  const int32_t length = body.I32(8);
  if (length > 0 && size_t(length) < kMoodBytes) {
    mood = std::string(GbkCut(mood, size_t(length)));
    // Makes the stored size equal the sent length. With length 5 and three two-byte characters,
    // the cut keeps 4 bytes and one zero is added. Lua gets c_str and so sees the text without the
    // padding.
    mood.resize(size_t(length), '\0');
  }
  m_mood = mood;
  GeLuaCall("AxRelationUpdateSelfMood").CallString(m_mood.c_str());
  return 1;
}

int32_t RelationSystem::OnTellAddFriendReq(const NetMsgBody& body) {
  // (own id 8, requester id 8, requester name 32)
  const uint64_t requester = body.U64(8);
  const std::string name = body.Text(16, kRelationNameBytes);
  GeOptionSet* options = GeOptionSet::Peek();
  GeOptionItem* deny = options ? options->GetOption(kDenyFriendOption) : nullptr;
  // Requests are refused without a question if the option is on or the requester is muted. With no
  // option set or no such option, only the mute list decides.
  if ((deny && deny->GetBool()) || FindMuteByName(name.c_str())) {
    TellAddFriendReq(name.c_str(), -1);
    return 1;
  }
  // The name goes into the question as text, never as mark-up.
  const std::string shown = GeEscapeMarkupText(name);
  const char* args[1] = {shown.c_str()};
  std::string question = g_hooks.formatTextByKey ? g_hooks.formatTextByKey(kRelationTextCategory, "ASK_ADD_FRIEND", args, 1)
                                                 : std::string();
  // Used when there is no format hook or it returns nothing. The first %s is the one in the
  // built-in text, so a %s inside the name is left as it is.
  if (question.empty()) {
    question = "%s请求加你为好友, 是否同意?？";
    question.replace(question.find("%s"), 2, shown);
  }
  // Cut after the name has been put in, since escaping can lengthen it. The cut falls between
  // characters.
  question = std::string(GbkCut(question, kQuestionBytes));
  // The script gets the escaped name only inside the question. The last argument is the name as
  // received, which list lookups and the reply need.
  GeLuaCall("AxAddFriendRequest")
      .Invoke(nullptr, nullptr, question.c_str(), GeLuaCopy<AxIdType>{AxIdType::FromValue(requester), "struct AxIdType *"},
              name.c_str());
  GetGameInterface().FlashForm("BN_SM_Friends", true);
  return 1;
}

int32_t RelationSystem::OnActorLevelupToFriend(const NetMsgBody& body) {
  // (friend id 8, friend name 32, old level 4, new level 4)
  if (!GetGameInterface().IsMainLayerCurrent()) return 1;
  const std::string name = body.Text(8, kRelationNameBytes);
  RELATION_FRIEND_INFO* f = m_friends.FindByName(name.c_str());
  if (!f) return 1;
  // The new level is at 44, after id 8, name 32 and the old level 4. The old level is not used.
  f->info.level = body.I32(44);
  m_friends.MarkUnordered();
  GeLuaCall("AxRelationUpdateFriendInfo").CallString(name.c_str());
  NotifyListChanged(kRelationFriends);
  return 1;
}

int32_t RelationSystem::OnWatchEnemyRsp(const NetMsgBody& body) {
  // (result 4, enemy id 8)
  if (body.Size() == 0) return 0;
  if (body.I32(0) != 0) return 1;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnWatchEnemySuccess",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(body.U64(4)), "struct AxIdType *"});
  return 1;
}

int32_t RelationSystem::OnGetEnemyDetailInfoRsp(const NetMsgBody& body) {
  // (enemy id 8, watch end time 4, online 1, map id 4, map line 4, x 4, y 4)
  if (body.Size() == 0) return 0;
  const uint64_t id = body.U64(0);
  RELATION_ENEMY_INFO* enemy = m_enemies.FindById(id);
  if (!enemy) return 1;
  enemy->watch_end_time = body.I32(8);
  const int32_t online = body.U8(12);
  // Only a change of state affects a sort key here; time, map and position do not, so without one
  // the order stays valid. This event fires before the new map and position are stored, which the
  // later update event carries.
  if (online != enemy->online_state) {
    enemy->online_state = online;
    m_enemies.MarkUnordered();
    RequestEnemyOnlineState();
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnEnemyOnlineChanged", enemy->entry.actor_name, online);
  }
  // The online state is a single byte at 12, so the 4-byte fields after it start at 13, 17, 21 and
  // 25.
  enemy->map_id = body.I32(13);
  enemy->map_index = body.I32(17);
  enemy->x = body.I32(21);
  enemy->y = body.I32(25);
  EnemyDetailInfo detail;
  detail.iWatchEndTime = enemy->watch_end_time;
  detail.iOnline = enemy->online_state;
  detail.iMapId = enemy->map_id;
  detail.iPosX = enemy->x;
  detail.iPosY = enemy->y;
  detail.iMapIndex = enemy->map_index;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnEnemyDetailInfoUpdate",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"},
                                GeLuaCopy<EnemyDetailInfo>{detail, "struct EnemyDetailInfo *"});
  return 1;
}

int32_t RelationSystem::OnGetFriendsDetailInfoRsp(const NetMsgBody& body) {
  // (friend id 8, online 1, map id 4, map line 4, x 4, y 4)
  if (body.Size() == 0) return 0;
  const RELATION_FRIEND_INFO* f = m_friends.FindById(body.U64(0));
  if (!f) return 1;
  // Nothing is stored in the friend's record: map, line and position go straight to the event. The
  // name comes from the record, since the message has only the id.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnFriendDetailInfoRsp", f->entry.actor_name, body.I32(9), body.I32(13),
                                body.I32(17), body.I32(21));
  return 1;
}
