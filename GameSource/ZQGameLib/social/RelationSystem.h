// The player's social lists while in the world: friends, temporary contacts, enemies, muted and
// nearby players, each in several sorted views that the server's lists fill; details come in
// background query passes of at most 15 entries.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "base/GeGbkRule.h"
#include "GameSource/ZQGameLib/tables/SortFunc.h"
#include "zqproto.h"

class NetMsgBody;

// What the relation and title systems ask of the floors above (installed by the handlers).
struct SocialWorldHooks {
  // Game texts by key or by code (category, arguments).
  void (*showTextByKey)(int32_t category, const char* key, const char* const* args, int32_t count) = nullptr;
  void (*showTextByCode)(int32_t category, int32_t code, const char* const* args, int32_t count) = nullptr;
  // A game text by key as a hint; without it the texts by key show it.
  void (*showHintByKey)(int32_t category, const char* key, const char* const* args, int32_t count) = nullptr;
  // A game text by code as a hint; without it the texts by code show it.
  void (*showHintByCode)(int32_t category, int32_t code) = nullptr;
  // The same with placeholders; without it the hint by code shows it without them.
  void (*showHintByCodeWithArgs)(int32_t category, int32_t code, const char* const* args, int32_t count) = nullptr;
  // The name rule of player names; without it a name only has to be non-empty.
  bool (*checkName)(const char* name) = nullptr;
  // The player panel's title page.
  void (*refreshTitlePage)() = nullptr;
  // The character's name and title display.
  void (*updateCharacterName)(uint64_t id) = nullptr;
  // A game text by key with its placeholders replaced; "" without a record.
  std::string (*formatTextByKey)(int32_t category, const char* key, const char* const* args, int32_t count) = nullptr;
  // A game text by code with its placeholders replaced; "" without a record.
  std::string (*formatTextByCode)(int32_t category, int32_t code, const char* const* args, int32_t count) = nullptr;
  // The logged-in account's number (the one the login-world request carried).
  uint32_t (*accountNumber)() = nullptr;
  // A text's link tags as superlinks; without it the text stays as written.
  std::string (*convertLinkTags)(const char* text) = nullptr;
  // The NPC the player talks to (0 when none), the current map and the observables' notice.
  uint64_t (*talkNpcId)() = nullptr;
  uint32_t (*currentMapId)() = nullptr;
  void (*notifyObservable)(int32_t index) = nullptr;
  // The instance manager knows the instance, its map is an instance map (type 2) and its second
  // configuration value is empty.
  bool (*isOpenableInstance)(uint32_t instance) = nullptr;
  // The quest triggers re-test the family's contribution and prosperity (when the trigger manager exists).
  void (*retestFamilyQuestTriggers)() = nullptr;
  // The quest is asked for unless the player has it; false without a quest instance manager.
  bool (*acceptFamilyQuest)(int32_t questId) = nullptr;
  // The family totems' effect rings follow the family record (empty until they are drawn).
  void (*refreshTotemRings)() = nullptr;
};
void SetSocialWorldHooks(const SocialWorldHooks& hooks);
const SocialWorldHooks& GetSocialWorldHooks();

inline constexpr size_t kRelationNameBytes = 32;
inline constexpr int32_t kRelationTextCategory = 17;
inline constexpr size_t kRelationQueryMax = 15;
inline constexpr size_t kInstableMax = 30;
inline constexpr float kRelationQuerySeconds = 5.0f;
// List kinds of the list-change notice.
enum RelationListKind : int32_t { kRelationFriends = 0, kRelationEnemies = 1, kRelationMutes = 2, kRelationInstable = 3 };
// Detail query kinds.
enum RelationQueryKind : int32_t { kQueryInstable = 1, kQueryFriend = 2, kQueryEnemy = 3, kQueryMute = 4 };

enum FriendSortType : int32_t {
  FRIEND_SORT_SPECIAL, FRIEND_SORT_NAME, FRIEND_SORT_CAREER, FRIEND_SORT_LEVEL, FRIEND_SORT_ONLINE, FRIEND_SORT_DEGREE,
  FRIEND_SORT_COUNT
};
enum InstableSortType : int32_t { INSTABLE_SORT_NAME, INSTABLE_SORT_CAREER, INSTABLE_SORT_MAKE_TYPE, INSTABLE_SORT_COUNT };
enum EnemySortType : int32_t { ENEMY_SORT_NAME, ENEMY_SORT_CAREER, ENEMY_SORT_KILL, ENEMY_SORT_ONLINE, ENEMY_SORT_COUNT };
enum MuteSortType : int32_t { MUTE_SORT_NAME, MUTE_SORT_CAREER, MUTE_SORT_COUNT };
enum NearPlayerSortType : int32_t { NEAR_SORT_NAME, NEAR_SORT_LEVEL, NEAR_SORT_CAREER, NEAR_SORT_COUNT };

// The list entries are the protocol's records (RLT_FRIEND_ACTOR_LIST, RLT_INSTABLE_FRIEND_LIST,
// RLT_ENEMY_ACTOR_LIST, RLT_ACTOR_LIST, tagSCENE_BRIEF_ACTOR); the details follow here.
// The query fields every relation record begins with.
struct RelationQueryState {
  uint8_t info_received = 0;
  uint8_t info_pending = 0;
  float query_age = 0.0f;
};

struct RLT_FRIEND_INFOMATION {
  int32_t career = 0, level = 0, gender = 0;
  uint64_t family_id = 0;
  char family_name[16] = {};
  uint32_t special_rlt = 0;
  int32_t friend_degree = 0;
  char mood[100] = {};
};
// Also the enemy's detail (RLT_ENEMY_INFOMATION).
struct RLT_INSTABLE_FRIEND_INFOMATION {
  int32_t career = 0, level = 0, gender = 0;
  uint64_t family_id = 0;
  char family_name[16] = {};
};
using RLT_ENEMY_INFOMATION = RLT_INSTABLE_FRIEND_INFOMATION;
struct RLT_MUTE_INFOMATION {
  int32_t career = 0, gender = 0;
};

struct RELATION_FRIEND_INFO : RelationQueryState {
  RLT_FRIEND_ACTOR_LIST entry;
  RLT_FRIEND_INFOMATION info;
};
struct RELATION_INSTABLE_INFO : RelationQueryState {
  RLT_INSTABLE_FRIEND_LIST entry;
  RLT_INSTABLE_FRIEND_INFOMATION info;
};
struct RELATION_ENEMY_INFO : RelationQueryState {
  RLT_ENEMY_ACTOR_LIST entry;
  RLT_ENEMY_INFOMATION info;
  int32_t watch_end_time = 0, online_state = 0;
  int32_t map_id = 0, x = 0, y = 0, map_index = 0;
};
struct RELATION_MUTE_INFO : RelationQueryState {
  RLT_ACTOR_LIST entry;
  RLT_MUTE_INFOMATION info;
};

// The name order of the views: at most 31 bytes, ASCII folded, compared as unsigned bytes; the
// larger ranks first and on a prefix the longer one. Below 0 when a ranks after b.
int RelationNameOrder(const char* a, const char* b);
// Case-insensitive (ASCII) equality of names within 31 bytes.
bool RelationNameEquals(const char* a, const char* b);
// Copies a name into a 32-byte field: at most 31 bytes, ending on a character boundary.
void RelationCopyName(char (&out)[kRelationNameBytes], std::string_view name);

// One detail query entry of 4673.
struct RelationQuery {
  int32_t kind;
  uint64_t id;
  const char* name;
};

// An enemy's whereabouts as the scripts get them (from its detail block).
struct EnemyDetailInfo {
  int32_t iWatchEndTime = 0, iOnline = 0;
  int32_t iMapId = 0, iPosX = 0, iPosY = 0, iMapIndex = 0;
};

// Names in the list records compare exactly over their 32-byte field.
inline bool RelationNameSame(const char* a, const char* b) { return std::strncmp(a, b, kRelationNameBytes) == 0; }

template <class T, class SortType, int ViewCount>
class RelationSort : public SortFunc<T, SortType, ViewCount> {
public:
  using Base = SortFunc<T, SortType, ViewCount>;
  using Base::Base;
  // Removes and frees the record whose name matches (letter case aside); false when none.
  virtual bool RemoveByName(const char* name) {
    T* record = FindByName(name);
    if (!record) return false;
    Remove(record);
    return true;
  }
  // Ages the outstanding detail requests of at most 5 s.
  virtual void Tick(float seconds) {
    for (T* r : this->GetMaster())
      if (Queryable(*r) && !r->info_received && r->info_pending && r->query_age <= kRelationQuerySeconds) r->query_age += seconds;
  }
  // Takes records that need a detail query, up to the pass's 15.
  virtual void CollectInfoRequests(int32_t kind, std::vector<RelationQuery>& out) {
    for (T* r : this->GetMaster()) {
      if (out.size() >= kRelationQueryMax) return;
      if (!Queryable(*r) || r->info_received) continue;
      if (r->info_pending && r->query_age < kRelationQuerySeconds) continue;
      r->info_pending = 1;
      r->query_age = 0.0f;
      out.push_back({kind, r->entry.actor_id, r->entry.actor_name});
    }
  }
  // The first record whose name equals the name with ASCII letters folded.
  virtual T* FindByName(const char* name) const {
    if (!name) return nullptr;
    // The first byte, folded, tells most names apart without a call.
    const char first = GeAsciiLower(name[0]);
    for (T* r : this->GetMaster())
      if (GeAsciiLower(r->entry.actor_name[0]) == first && RelationNameEquals(r->entry.actor_name, name)) return r;
    return nullptr;
  }
  virtual T* FindById(uint64_t id) const {
    for (T* r : this->GetMaster())
      if (uint32_t(r->entry.actor_id) == uint32_t(id) && uint32_t(r->entry.actor_id >> 32) == uint32_t(id >> 32)) return r;
    return nullptr;
  }
  // Removes and frees the record of exactly the entry's name (the entry itself may be a copy
  // that the list does not hold); the list stays as it is when no name matches. 0.
  virtual int32_t Remove(const T* entry) {
    if (!entry) return 0;
    for (T* r : this->GetMaster())
      if (RelationNameSame(r->entry.actor_name, entry->entry.actor_name)) {
        this->Delete(r);
        break;
      }
    return 0;
  }

protected:
  virtual bool Queryable(const T&) const { return true; }
};

// Friends: only online friends are queried.
class FriendSort : public RelationSort<RELATION_FRIEND_INFO, FriendSortType, FRIEND_SORT_COUNT> {
public:
  void CollectFriendInfoRequests(std::vector<RelationQuery>& out) { CollectInfoRequests(kQueryFriend, out); }

protected:
  bool Queryable(const RELATION_FRIEND_INFO& r) const override { return r.entry.online_state == 1; }
};
using InstableSort = RelationSort<RELATION_INSTABLE_INFO, InstableSortType, INSTABLE_SORT_COUNT>;
using EnemySort = RelationSort<RELATION_ENEMY_INFO, EnemySortType, ENEMY_SORT_COUNT>;
using MuteSort = RelationSort<RELATION_MUTE_INFO, MuteSortType, MUTE_SORT_COUNT>;
class RelationNearPlayerSort : public SortFunc<tagSCENE_BRIEF_ACTOR, NearPlayerSortType, NEAR_SORT_COUNT> {
public:
  // As RelationSort::Remove, by the exact name; 1.
  int32_t Remove(const tagSCENE_BRIEF_ACTOR* entry) {
    if (!entry) return 1;
    for (tagSCENE_BRIEF_ACTOR* r : GetMaster())
      if (RelationNameSame(r->name, entry->name)) {
        Delete(r);
        break;
      }
    return 1;
  }
  tagSCENE_BRIEF_ACTOR* FindByName(const char* name) const {
    if (!name) return nullptr;
    for (tagSCENE_BRIEF_ACTOR* r : GetMaster())
      if (RelationNameEquals(r->name, name)) return r;
    return nullptr;
  }
};

class RelationSystem : public AxGameSystem {
public:
  RelationSystem();
  void Update(float dt) override;
  void OnLeaveWorld() override { OnLeave(); }
  // Clears the friend, temporary, enemy, mute and near-player lists (the end of a game session).
  void OnLeave();
  // Installs the lists' orderings.
  void InitSortOrders();
  // With the main layer: the relation panel when no message waits ("AxRelationGetMsgNum" below
  // 1: "AxRelationSwitchPanel"), else the waiting messages' bubble ("AxRelationUseBubble").
  void ShowRelationPanel();

  // 1 added (or the name is muted or hostile), 0 refused.
  int32_t AddInStable(const char* name, uint64_t id, int32_t makeType);
  // Removes the temporary contact of that name and sends the rest (1); 0 with a text when the
  // name is no contact.
  int32_t DelInstable(const char* name);
  // "FireEvent" "OnRelationChange", then "AxRelationUpdateList" with the kind.
  void NotifyListChanged(int32_t kind);
  void ClearNearPlayer() { m_near.Clear(); }

  RELATION_FRIEND_INFO* FindFriendByName(const char* name) const { return m_friends.FindByName(name); }
  RELATION_FRIEND_INFO* FindFriendById(uint64_t id) const { return m_friends.FindById(id); }
  RELATION_INSTABLE_INFO* FindInstableByName(const char* name) const { return m_instable.FindByName(name); }
  RELATION_INSTABLE_INFO* FindInstableById(uint64_t id) const { return m_instable.FindById(id); }
  RELATION_ENEMY_INFO* FindEnemyByName(const char* name) const { return m_enemies.FindByName(name); }
  RELATION_ENEMY_INFO* FindEnemyById(uint64_t id) const { return m_enemies.FindById(id); }
  RELATION_MUTE_INFO* FindMuteByName(const char* name) const { return m_mutes.FindByName(name); }
  RELATION_MUTE_INFO* FindMuteById(uint64_t id) const { return m_mutes.FindById(id); }
  // Whether an invitation from the id is refused: the id is muted or an enemy.
  bool IsInRelationList(uint64_t id) const { return id != 0 && (FindMuteById(id) || FindEnemyById(id)); }

  // The lists by position in one of their orders, from the front or the back; null outside.
  RELATION_FRIEND_INFO* GetFriendAt(int32_t index, int32_t order, bool fromFront) const {
    return m_friends.GetAt(index, order, fromFront);
  }
  RELATION_INSTABLE_INFO* GetInstableAt(int32_t index, int32_t order, bool fromFront) const {
    return m_instable.GetAt(index, order, fromFront);
  }
  RELATION_ENEMY_INFO* GetEnemyAt(int32_t index, int32_t order, bool fromFront) const {
    return m_enemies.GetAt(index, order, fromFront);
  }
  RELATION_MUTE_INFO* GetMuteAt(int32_t index, int32_t order, bool fromFront) const {
    return m_mutes.GetAt(index, order, fromFront);
  }
  tagSCENE_BRIEF_ACTOR* GetNearPlayerAt(int32_t index, int32_t order, bool fromFront) const {
    return m_near.GetAt(index, order, fromFront);
  }
  int32_t GetFriendCount() const { return int32_t(m_friends.GetCount()); }
  int32_t GetInstableCount() const { return int32_t(m_instable.GetCount()); }
  int32_t GetEnemyCount() const { return int32_t(m_enemies.GetCount()); }
  int32_t GetMuteCount() const { return int32_t(m_mutes.GetCount()); }
  int32_t GetNearPlayerCount() const { return int32_t(m_near.GetCount()); }

  const FriendSort& GetFriends() const { return m_friends; }
  const InstableSort& GetInstable() const { return m_instable; }
  const EnemySort& GetEnemies() const { return m_enemies; }
  const MuteSort& GetMutes() const { return m_mutes; }
  const RelationNearPlayerSort& GetNearPlayers() const { return m_near; }
  const std::string& GetMood() const { return m_mood; }
  // The main player's state synchronisation: its mood text.
  void OnSyncMood(const char* mood);

  // ---- requests: each checks what it can locally (a game text and 0 when pointless), then
  // sends its record (1).
  // Befriend the name (4603); 0 for a friend already, the player's own name (any letter case) or
  // no name.
  int32_t RequestAddFriend(const char* name);
  // Answer a friend request (4613): accept 0 agrees, -1 refuses; 0 for no name.
  int32_t TellAddFriendReq(const char* name, int32_t accept);
  int32_t RequestDelFriend(const char* name);    // 4623
  int32_t RequestDelEnemy(const char* name);     // 4643
  // Mute the name (4653); a temporary contact of that name is removed (4803) first.
  int32_t RequestAddMute(const char* name);
  int32_t RequestDelMute(const char* name);      // 4663
  int32_t RequestLockEnemy(const char* name);    // 4683
  int32_t RequestUnlockEnemy(const char* name);  // 4693
  // The own mood (4703): at most 99 bytes of the text, the length as the caller gives it.
  int32_t RequestWriteMood(const char* text, int32_t length);
  // The players near the local player (2139); the send's result.
  int32_t GetNearPlayer();
  // The enemies' online states (4853); the send's result.
  int32_t RequestEnemyOnlineState();
  // The temporary list to the server (4803, at most 30 entries).
  void SendInstableList();

  // ---- server messages
  void OnSyncFriendList(const NetMsgBody& body);          // 4711
  void OnSyncInstableFriendList(const NetMsgBody& body);        // 4721
  void OnSyncEnemyPlayerList(const NetMsgBody& body);           // 4731
  void OnSyncMutePlayerList(const NetMsgBody& body);            // 4741
  void OnShowPlayerInfomationRsp(const NetMsgBody& body);       // 4671
  void OnBroadcastMoodToFriend(const NetMsgBody& body);           // 4811
  void OnEnemyOnlineStateRsp(const NetMsgBody& body);     // 4851
  void OnMapGetActorRes(const NetMsgBody& body);          // 2140
  void OnAddFriendRsp(const NetMsgBody& body);            // 4601
  void OnTellRmFriend(const NetMsgBody& body);        // 4791
  // The answers to the player's own requests: a code other than 0 shows its text, 0 the
  // answer's success text, both with the target's name where the answer carries one. 1.
  int32_t OnResponseAddFriendRsp(const NetMsgBody& body);         // 4611
  int32_t OnRmFriendRsp(const NetMsgBody& body);                  // 4621
  // A temporary contact's removal answered: no effect.
  int32_t OnRsp4631(const NetMsgBody&) { return 1; }
  int32_t OnRmEnemyPlayerRsp(const NetMsgBody& body);             // 4641
  int32_t OnAddMutePlayerRsp(const NetMsgBody& body);             // 4651
  int32_t OnRmMutePlayerRsp(const NetMsgBody& body);              // 4661
  // On success the enemy of the name is locked (unlocked); with no such enemy the enemy list is
  // announced changed instead.
  int32_t OnLockEnemyPlayerRsp(const NetMsgBody& body);           // 4681
  int32_t OnUnlockEnemyPlayerRsp(const NetMsgBody& body);         // 4691
  int32_t OnWriteMoodRsp(const NetMsgBody& body);                 // 4701
  int32_t OnTellAddFriendRsp(const NetMsgBody& body);             // 4781
  int32_t OnUpdateInstableFriendListRsp(const NetMsgBody& body);  // 4801
  // The friend of the name takes the online state; online asks for its details again.
  int32_t OnSyncFriendOnlineState(const NetMsgBody& body);        // 4751
  // The own mood: the text, or exactly its length when 0 < length < 100.
  int32_t OnSyncMood(const NetMsgBody& body);                     // 4761
  // Another player asks to befriend the local player: refused at once (denying option, muted
  // sender), else asked through "AxAddFriendRequest" with the friends button flashing.
  int32_t OnTellAddFriendReq(const NetMsgBody& body);             // 4771
  // A friend's new level (with the main layer).
  int32_t OnActorLevelupToFriend(const NetMsgBody& body);         // 4821
  // A watched enemy: "OnWatchEnemySuccess" with its id; 0 for an empty body.
  int32_t OnWatchEnemyRsp(const NetMsgBody& body);                // 4855
  // An enemy's whereabouts into its detail block: "OnEnemyOnlineChanged" (and 4853) when its
  // online state changed, then "OnEnemyDetailInfoUpdate"; 0 for an empty body.
  int32_t OnGetEnemyDetailInfoRsp(const NetMsgBody& body);        // 4857
  // A friend's whereabouts to "OnFriendDetailInfoRsp"; 0 for an empty body.
  int32_t OnGetFriendsDetailInfoRsp(const NetMsgBody& body);      // 4860

private:
  FriendSort m_friends;
  InstableSort m_instable;
  EnemySort m_enemies;
  MuteSort m_mutes;
  RelationNearPlayerSort m_near;
  std::string m_mood;
  void RemoveContactOf(const char* name);
  bool IsOwnName(const char* name) const;

  float m_countdown = 0.0f;
};
