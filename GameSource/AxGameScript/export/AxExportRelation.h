// The scripts' relation facade: static functions over the single RelationSystem (its requests,
// the lists' counts and the friends' names).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"

class ZQRelationSystem {
public:
  // "ZQRelationSystem_AxApplyDeal": asks the player for a trade through the trade panel.
  static void AxApplyDeal(AxIdType player);
  // "ZQRelationSystem_RequestAddFriend": RelationSystem::RequestAddFriend (1 when sent); 0 for null.
  static int32_t RequestAddFriend(char* name) { return name ? GetRelationSystem()->RequestAddFriend(name) : 0; }
  // The requests by name: 1 when the request went out, 0 when refused (a nil name finds nothing).
  static int32_t RequestAddMute(const char* name) { return name ? GetRelationSystem()->RequestAddMute(name) : 0; }
  static int32_t RequestDelMute(const char* name) { return GetRelationSystem()->RequestDelMute(name); }
  static int32_t RequestDelFriend(const char* name) { return GetRelationSystem()->RequestDelFriend(name); }
  static int32_t RequestDelEnemy(const char* name) { return GetRelationSystem()->RequestDelEnemy(name); }
  static int32_t DelInstable(const char* name) { return GetRelationSystem()->DelInstable(name); }
  static int32_t RequestLockEnemy(const char* name) { return GetRelationSystem()->RequestLockEnemy(name); }
  static int32_t RequestUnlockEnemy(const char* name) { return GetRelationSystem()->RequestUnlockEnemy(name); }
  // The answer to another player's friend request (0 agrees).
  static int32_t TellAddFriendReq(const char* name, int32_t answer) { return GetRelationSystem()->TellAddFriendReq(name, answer); }
  // A nil text is an empty mood with the value 0.
  static int32_t RequestWriteMood(const char* mood, int32_t value) { return GetRelationSystem()->RequestWriteMood(mood, value); }
  static void GetNearPlayer() { GetRelationSystem()->GetNearPlayer(); }
  static void ClearNearPlayer() { GetRelationSystem()->ClearNearPlayer(); }
  static void RequestEnemyOnlineState() { GetRelationSystem()->RequestEnemyOnlineState(); }
  static int32_t GetFriendCount() { return GetRelationSystem()->GetFriendCount(); }
  static int32_t GetInstableCount() { return GetRelationSystem()->GetInstableCount(); }
  static int32_t GetEnemyCount() { return GetRelationSystem()->GetEnemyCount(); }
  static int32_t GetMuteCount() { return GetRelationSystem()->GetMuteCount(); }
  static int32_t GetNearPlayerCount() { return GetRelationSystem()->GetNearPlayerCount(); }
  // A friend's name by position in an order (nil when there is none).
  static const char* GetFriendName(int32_t index, int32_t order, bool ascending) {
    const RELATION_FRIEND_INFO* f = GetRelationSystem()->GetFriendAt(index, order, ascending);
    return f ? f->entry.actor_name : nullptr;
  }
  static const char* GetFriendMood(int32_t index, int32_t order, bool ascending) {
    const RELATION_FRIEND_INFO* f = GetRelationSystem()->GetFriendAt(index, order, ascending);
    return f ? f->info.mood : nullptr;
  }
};
