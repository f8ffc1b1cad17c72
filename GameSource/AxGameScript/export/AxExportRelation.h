// The scripts' relation facade: static functions over the single RelationSystem (its requests,
// the five lists by name or by position in one of their orders, the nearby teams, the enemy's
// whereabouts), and the enemy-watch price table.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"

// Orders the facade accepts per list (the script's constants).
enum ZQFriendSortType : int32_t { fst_Relation, fst_Name, fst_Career, fst_Lv, fst_Online, fst_Degree, fst_Count };
enum ZQEnemySortType : int32_t { est_Name, est_Career, est_KillCount, est_Online, est_Count };
enum ZQMuteSortType : int32_t { msst_Name, msst_Career, msst_Count };
enum ZQInstableSortType : int32_t { ist_Name, ist_Career, ist_MakeType, ist_Count };
enum ZQNearPlayerSortType : int32_t { npt_Name, npt_Lv, npt_Career, npt_Count };
enum ZQRelationListKind : int32_t { rms_Friend, rms_Enemy, rms_Mute, rms_Instable, rms_NearPlayer, rms_Num };
enum ZQInstableMakeType : int32_t { iat_AddFriend, iat_Team, iat_Deal, iat_Mount, iat_Chat };

class ZQRelationSystem {
public:
  // ---- requests (a null name sends nothing and gives 0)
  static int32_t RequestAddFriend(const char* name) { return name ? GetRelationSystem()->RequestAddFriend(name) : 0; }
  static int32_t RequestAddMute(const char* name) { return name ? GetRelationSystem()->RequestAddMute(name) : 0; }
  static int32_t RequestDelMute(const char* name) { return name ? GetRelationSystem()->RequestDelMute(name) : 0; }
  static int32_t RequestDelFriend(const char* name) { return name ? GetRelationSystem()->RequestDelFriend(name) : 0; }
  static int32_t RequestDelEnemy(const char* name) { return name ? GetRelationSystem()->RequestDelEnemy(name) : 0; }
  static int32_t DelInstable(const char* name) { return name ? GetRelationSystem()->DelInstable(name) : 0; }
  static int32_t RequestLockEnemy(const char* name) { return name ? GetRelationSystem()->RequestLockEnemy(name) : 0; }
  static int32_t RequestUnlockEnemy(const char* name) { return name ? GetRelationSystem()->RequestUnlockEnemy(name) : 0; }
  // The answer to another player's friend request (0 agrees).
  static int32_t TellAddFriendReq(const char* name, int32_t answer) { return GetRelationSystem()->TellAddFriendReq(name, answer); }
  // A nil text is an empty mood with the value 0.
  static int32_t RequestWriteMood(const char* mood, int32_t value) { return GetRelationSystem()->RequestWriteMood(mood, value); }
  // Adds a temporary contact, then announces the temporary list; true when the add took it.
  static bool AddInStable(const char* name, AxIdType role, int32_t makeType);
  // 4854 {enemy id; option}.
  static void RequestWatchEnemy(AxIdType enemy, int32_t option);
  // 4856 and 4859 with a zero word.
  static void RequestEnemyDetailInfo();
  static void RequestFriendDetailInfo();
  static void GetNearPlayer() { GetRelationSystem()->GetNearPlayer(); }
  static void ClearNearPlayer() { GetRelationSystem()->ClearNearPlayer(); }
  static void RequestEnemyOnlineState() { GetRelationSystem()->RequestEnemyOnlineState(); }
  // Asks the player for a trade through the trade panel.
  static void AxApplyDeal(AxIdType player);
  // The world map (panel 10) shown at the map with the enemy marked.
  static void ShowEnemyPos(int32_t mapId, AxIdType enemy);

  // ---- counts
  static int32_t GetFriendCount() { return GetRelationSystem()->GetFriendCount(); }
  static int32_t GetInstableCount() { return GetRelationSystem()->GetInstableCount(); }
  static int32_t GetEnemyCount() { return GetRelationSystem()->GetEnemyCount(); }
  static int32_t GetMuteCount() { return GetRelationSystem()->GetMuteCount(); }
  static int32_t GetNearPlayerCount() { return GetRelationSystem()->GetNearPlayerCount(); }

  // ---- friends by name (0, false, nil when absent)
  static int32_t IsFriend(const char* name);
  static int32_t IsFriend(AxIdType id);
  static void SetFriendIsGetInfo(const char* name, bool received);
  static bool GetFriendIsGetInfo(const char* name);
  static bool GetFriendIsGetingInfo(const char* name);
  static bool GetFriendIsOnline(const char* name);
  static int32_t GetFriendCareer(const char* name);
  static int32_t GetFriendLv(const char* name);
  static int32_t GetFriendGender(const char* name);
  static int32_t GetFriendSpecialRlt(const char* name);
  static int32_t GetFriendDegree(const char* name);
  static int32_t GetFriendStartTime(const char* name);
  static const char* GetFriendFamilyName(const char* name);
  static const char* GetFriendMood(const char* name);
  // ---- friends by position (orders 0..5)
  static bool GetFriendIsGetInfo(int32_t index, int32_t order, bool ascending);
  static bool GetFriendIsOnline(int32_t index, int32_t order, bool ascending);
  static int32_t GetFriendCareer(int32_t index, int32_t order, bool ascending);
  static int32_t GetFriendLv(int32_t index, int32_t order, bool ascending);
  static int32_t GetFriendSpecialRlt(int32_t index, int32_t order, bool ascending);
  static int32_t GetFriendDegree(int32_t index, int32_t order, bool ascending);
  static const char* GetFriendMood(int32_t index, int32_t order, bool ascending);
  static const char* GetFriendName(int32_t index, int32_t order, bool ascending);
  static AxIdType GetFriendUid(int32_t index, int32_t order, bool ascending);

  // ---- temporary contacts (orders 0..2)
  static bool GetInstableGetInfo(const char* name);
  static bool GetInstableGetingInfo(const char* name);
  static int32_t GetInstableCareer(const char* name);
  static int32_t GetInstableLv(const char* name);
  static int32_t GetInstableGender(const char* name);
  static const char* GetInstableFamilyName(const char* name);
  static AxIdType GetInstableUid(int32_t index, int32_t order, bool ascending);
  static const char* GetInstableName(int32_t index, int32_t order, bool ascending);
  static int32_t GetInstableMakeType(int32_t index, int32_t order, bool ascending);

  // ---- enemies (orders 0..3)
  static bool GetEnemyIsGetInfo(const char* name);
  static bool GetEnemyIsGetingInfo(const char* name);
  static int32_t GetEnemyCareer(const char* name);
  static int32_t GetEnemyLv(const char* name);
  static int32_t GetEnemyGender(const char* name);
  static const char* GetEnemyFamilyName(const char* name);
  static AxIdType GetEnemyUid(int32_t index, int32_t order, bool ascending);
  static const char* GetEnemyName(int32_t index, int32_t order, bool ascending);
  static bool GetEnemyIsLock(int32_t index, int32_t order, bool ascending);
  static int32_t GetEnemyKillCount(int32_t index, int32_t order, bool ascending);
  static int32_t GetEnemyOnline(int32_t index, int32_t order, bool ascending);
  static int32_t GetEnemyWatchEndTime(int32_t index, int32_t order, bool ascending);
  // Zeros for an id outside the list.
  static EnemyDetailInfo GetEnemyDetailInfo(AxIdType enemy);
  static bool IsEnemyPlayer(AxIdType id);

  // ---- muted players (orders 0..1)
  static bool GetMuteIsGetInfo(const char* name);
  static bool GetMuteIsGetingInfo(const char* name);
  static int32_t IsInMute(const char* name);
  static AxIdType GetMuteUid(int32_t index, int32_t order, bool ascending);
  static const char* GetMuteName(int32_t index, int32_t order, bool ascending);

  // ---- nearby players (orders 0..2; nil, 0, -1, -1 when none) and teams
  static const char* GetNearPlayerName(int32_t index, int32_t order, bool ascending);
  static AxIdType GetNearPlayerId(int32_t index, int32_t order, bool ascending);
  static int32_t GetNearPlayerCareer(int32_t index, int32_t order, bool ascending);
  static int32_t GetNearPlayerLv(int32_t index, int32_t order, bool ascending);
  // Rebuilds the list of teams among the visible players; its size.
  static int32_t GetNearTeamCount();
  // Entries of that list (nil or -1 outside it).
  static const char* GetNearTeamLeaderName(int32_t index);
  static int32_t GetNearTeamLeaderLv(int32_t index);
  static int32_t GetNearTeammateNum(int32_t index);
};

// The enemy-watch price table's first row (table 253): the payment type and the amount of option
// 0..2; 0 for another option or without the table.
int32_t AxGetWatchEnemyPayType(int32_t option);
int32_t AxGetWatchEnemyPayValue(int32_t option);
