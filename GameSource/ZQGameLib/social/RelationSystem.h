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
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/tables/SortFunc.h"
#include "zqproto.h"

class NetMsgBody;

// What the relation and title systems ask of the floors above (installed by the handlers).
struct SocialWorldHooks {
  // Game texts by key or by code (category, arguments).
  void (*showTextByKey)(int32_t category, const char* key, const char* const* args, int32_t count) = nullptr;
  void (*showTextByCode)(int32_t category, int32_t code, const char* const* args, int32_t count) = nullptr;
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

template <class T, class SortType, int ViewCount>
class RelationSort : public SortFunc<T, SortType, ViewCount> {
public:
  using Base = SortFunc<T, SortType, ViewCount>;
  using Base::Base;
  // Removes and frees the record of that name; false when none.
  virtual bool RemoveByName(const char* name) {
    T* record = FindByName(name);
    if (!record) return false;
    this->Delete(record);
    return true;
  }
  virtual void Age(float dt) {
    for (T* r : this->GetMaster())
      if (Queryable(*r) && !r->info_received && r->info_pending && r->query_age <= kRelationQuerySeconds) r->query_age += dt;
  }
  // Takes records that need a detail query, up to the pass's 15.
  virtual void Collect(int32_t kind, std::vector<RelationQuery>& out) {
    for (T* r : this->GetMaster()) {
      if (out.size() >= kRelationQueryMax) return;
      if (!Queryable(*r) || r->info_received) continue;
      if (r->info_pending && r->query_age < kRelationQuerySeconds) continue;
      r->info_pending = 1;
      r->query_age = 0.0f;
      out.push_back({kind, r->entry.actor_id, r->entry.actor_name});
    }
  }
  virtual T* FindByName(const char* name) const {
    if (!name) return nullptr;
    for (T* r : this->GetMaster())
      if (RelationNameEquals(r->entry.actor_name, name)) return r;
    return nullptr;
  }
  virtual T* FindById(uint64_t id) const {
    for (T* r : this->GetMaster())
      if (uint32_t(r->entry.actor_id) == uint32_t(id) && uint32_t(r->entry.actor_id >> 32) == uint32_t(id >> 32)) return r;
    return nullptr;
  }
  void Remove(T* record) { this->Delete(record); }

protected:
  virtual bool Queryable(const T&) const { return true; }
};

// Friends: only online friends are queried.
class FriendSort : public RelationSort<RELATION_FRIEND_INFO, FriendSortType, FRIEND_SORT_COUNT> {
public:
  FriendSort();
  void CollectFriends(std::vector<RelationQuery>& out) { Collect(kQueryFriend, out); }

protected:
  bool Queryable(const RELATION_FRIEND_INFO& r) const override { return r.entry.online_state == 1; }
};
using InstableSort = RelationSort<RELATION_INSTABLE_INFO, InstableSortType, INSTABLE_SORT_COUNT>;
using EnemySort = RelationSort<RELATION_ENEMY_INFO, EnemySortType, ENEMY_SORT_COUNT>;
using MuteSort = RelationSort<RELATION_MUTE_INFO, MuteSortType, MUTE_SORT_COUNT>;
class RelationNearPlayerSort : public SortFunc<tagSCENE_BRIEF_ACTOR, NearPlayerSortType, NEAR_SORT_COUNT> {
public:
  RelationNearPlayerSort();
};

class RelationSystem : public AxGameSystem {
public:
  RelationSystem();
  void Update(float dt) override;
  // Toggles the main layer's relation panel (22).
  void ShowRelationPanel();

  // 1 added (or the name is muted or hostile), 0 refused.
  int32_t AddInStable(const char* name, uint64_t id, int32_t makeType);
  // Removes the temporary contact of that name.
  void DelInstable(const char* name);
  // "FireEvent" "OnRelationChange", then "AxRelationUpdateList" with the kind.
  void NotifyListChanged(int32_t kind);
  // Clears every list (leaving the world).
  void ClearAll();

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

  const FriendSort& GetFriends() const { return m_friends; }
  const InstableSort& GetInstable() const { return m_instable; }
  const EnemySort& GetEnemies() const { return m_enemies; }
  const MuteSort& GetMutes() const { return m_mutes; }
  const RelationNearPlayerSort& GetNearPlayers() const { return m_near; }
  const std::string& GetMood() const { return m_mood; }
  void OnSyncMood(const char* mood);

  // Server messages.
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
  // answer's success text, both with the target's name where the answer carries one.
  void OnResponseAddFriendRsp(const NetMsgBody& body);         // 4611
  void OnRmFriendRsp(const NetMsgBody& body);                  // 4621
  // A temporary contact's removal answered: no effect.
  int32_t OnRsp4631(const NetMsgBody&) { return 1; }
  void OnRmEnemyPlayerRsp(const NetMsgBody& body);             // 4641
  void OnAddMutePlayerRsp(const NetMsgBody& body);             // 4651
  void OnRmMutePlayerRsp(const NetMsgBody& body);              // 4661
  // On success the enemy of the name is locked (unlocked); with no such enemy the enemy list is
  // announced changed instead.
  void OnLockEnemyPlayerRsp(const NetMsgBody& body);           // 4681
  void OnUnlockEnemyPlayerRsp(const NetMsgBody& body);         // 4691
  void OnWriteMoodRsp(const NetMsgBody& body);                 // 4701
  void OnTellAddFriendRsp(const NetMsgBody& body);             // 4781
  void OnUpdateInstableFriendListRsp(const NetMsgBody& body);  // 4801
  // The friend of the name takes the online state; online asks for its details again.
  void OnSyncFriendOnlineState(const NetMsgBody& body);        // 4751
  // The own mood: the text, or exactly its length when 0 < length < 100.
  void OnSyncMood(const NetMsgBody& body);                     // 4761
  // Least forms (kept in GetReceived until their work is built): a friend request from another
  // player, a friend's level-up, a watched enemy, the enemy's and a friend's whereabouts.
  void OnTellAddFriendReq(const NetMsgBody& body) { m_received.Take("RelationSystem::OnTellAddFriendReq", body); }  // 4771
  void OnActorLevelupToFriend(const NetMsgBody& body) { m_received.Take("RelationSystem::OnActorLevelupToFriend", body); }  // 4821
  void OnWatchEnemyRsp(const NetMsgBody& body) { m_received.Take("RelationSystem::OnWatchEnemyRsp", body); }  // 4855
  void OnGetEnemyDetailInfoRsp(const NetMsgBody& body) { m_received.Take("RelationSystem::OnGetEnemyDetailInfoRsp", body); }  // 4857
  void OnGetFriendsDetailInfoRsp(const NetMsgBody& body) { m_received.Take("RelationSystem::OnGetFriendsDetailInfoRsp", body); }  // 4860
  const AxReceivedMessages& GetReceived() const { return m_received; }

  // The temporary list to the server (4803, at most 30 entries).
  void SendInstableList();
  // Asks the server to befriend the name (4603) and hints so; 0 (a hint, nothing sent) for a friend
  // already, the player's own name (compared lower-cased) or no name.
  int32_t RequestAddFriend(const char* name);

private:
  FriendSort m_friends;
  InstableSort m_instable;
  EnemySort m_enemies;
  MuteSort m_mutes;
  RelationNearPlayerSort m_near;
  std::string m_mood;
  AxReceivedMessages m_received;
  void RemoveContactOf(const char* name);

  float m_countdown = 0.0f;
};
