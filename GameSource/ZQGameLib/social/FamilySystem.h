// The family system: the family messages of the world server reach it through its operations, it
// keeps the main player's family record (category 7) and the family data the answers bring, shows
// their result texts (category 13) and fires their script events. Most answers are kept in least
// form (GetReceived) until the family panels and requests are built.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "net/NetMsgBody.h"

class FamilySystem : public AxGameSystem {
public:
  static constexpr int32_t kTextCategory = 13;  // GAME_ERROR_FAMILY
  static constexpr uint32_t kMaxRelations = 20;
  static constexpr size_t kMaxBubbles = 32;

  // Whether the main player's family record holds the family in its enemy set; false without
  // a record (or before the world installs the record look-up).
  static bool IsEnemyFamily(uint64_t familyId);
  static void SetEnemyFamilySource(bool (*source)(uint64_t familyId));
  // The same for the friend set.
  static bool IsFriendFamily(uint64_t familyId);
  static void SetFriendFamilySource(bool (*source)(uint64_t familyId));

  // The main player's family values, from the look-ups the world installs. Without one: level
  // 0, duty 0, custom values -1 (unavailable), no list entry.
  struct Queries {
    int32_t (*level)() = nullptr;
    int32_t (*duty)() = nullptr;
    int64_t (*customValue)(int32_t id) = nullptr;
    bool (*inList)(int32_t value) = nullptr;
  };
  static void SetQueries(const Queries& queries);
  static int32_t GetFamilyLevel();
  // 1 leader .. 5 member; 0 outside a family.
  static int32_t GetMemberDuty();
  // The 64-bit custom value of a slot; -1 when unavailable.
  static int64_t IsFamilyCustomConValid(int32_t id);
  // Whether the value is one of the three entries the family record lists.
  static bool IsInFamilyList(int32_t value);
  // The player's contribution to its family and the family's glory; 0 without a look-up.
  static int32_t GetContribution();
  static int32_t GetFamilyGlory();
  // The main player's family id and name from its base record; 0 and empty outside a family.
  static uint64_t GetFamilyId();
  static std::string GetFamilyName();
  // The family's messenger group (least form: the value last set), 0 when none.
  static uint64_t GetCurrentPZGroupId();
  static void SetCurrentPZGroupId(uint64_t groupId);
  // Message 9610 (24 bytes: the name in 16, at most 15 bytes on a character boundary, then the
  // flag and the value); the name is kept. False when nothing was sent.
  static bool RequestFamilyMiniInfo(const char* name, int32_t flag, int32_t value);
  static const std::string& GetMiniInfoName();
  // 1 when the main player's base record names a family.
  int32_t HasFamily() const { return GetFamilyId() != 0 ? 1 : 0; }
  // Toggles the main layer's own-family panel (13) inside a family, else the family list (12).
  void ShowSocialityPanel();
  // A static NPC's totem (least forms: the last NPC and counts).
  void OnBcSplitNpcState(uint64_t npcId) { m_lastTotemNpc = npcId, ++m_totemStates; }
  void OnTotemNpcUpdate(uint64_t npcId) { m_lastTotemNpc = npcId, ++m_totemUpdates; }
  uint64_t GetLastTotemNpc() const { return m_lastTotemNpc; }
  int32_t GetTotemStateCount() const { return m_totemStates; }
  int32_t GetTotemUpdateCount() const { return m_totemUpdates; }

  // ---- the family data (9524): the block into the main player's family record; true when the
  // script event is to be fired (false without a main player id or for an empty body).
  bool OnInfoRsp(const NetMsgBody& body);

  // ---- bubbles and texts
  struct Bubble {
    std::string text, title;
  };
  // A family notice bubble with its link tags converted; nothing for a null text. The newest
  // kMaxBubbles are kept (least form of the bubble list).
  void AddFamilyBubble(const char* text, const char* title);
  const std::vector<Bubble>& GetBubbles() const { return m_bubbles; }
  // The game text of a non-zero ret (the record's first field): 9573 and 9535.
  void ShowResultText(const NetMsgBody& body);
  // The game text of a tournament result.
  void ShowTournamentError(int32_t result);
  // A family invitation with its text (9567): an answerable bubble unless the same family's
  // invitation is pending (least form: the pending invitation is kept).
  void OnInviteNotify(const std::string& text, const NetMsgBody& invitation);
  const std::string& GetPendingInviteText() const { return m_inviteText; }
  uint64_t GetPendingInviteFamily() const { return m_inviteFamily; }
  void ClearPendingInvite() { m_inviteText.clear(), m_inviteFamily = 0; }
  // The gathering alarm (9538) with its text, as a bubble "血盟集结令".
  void OnBcGatherMonster(const std::string& text, const NetMsgBody& alarm);

  // ---- friend and enemy families (9537): count entries of 48 bytes, at most kMaxRelations.
  void OnRelationListRsp(int32_t count, const NetMsgBody& list);
  void OnEnemyListRsp(int32_t count, const NetMsgBody& list);

  // ---- answers with a result field first: the success text for 0, else the code's text
  void OnJoinRsp(const NetMsgBody& body);                    // 9569
  void OnInviteRsp(const NetMsgBody& body);                  // 9565
  void OnDealInviteRsp(const NetMsgBody& body);              // 9568
  void OnKickoutRsp(const NetMsgBody& body);                 // 9577
  void OnMemberMinLevelRsp(const NetMsgBody& body);          // 9584
  void OnDonateRsp(const NetMsgBody& body);                  // 9529
  void OnConcilSaveRsp(const NetMsgBody& body);              // 9586
  void OnChallengeLaunchRsp(const NetMsgBody& body);         // 9541
  void OnChallengeRefuseRsp(const NetMsgBody& body);         // 9542
  void OnChallengeCounterattackRsp(const NetMsgBody& body);  // 9543
  void OnReviveNpcRsp(const NetMsgBody& body);               // 9556
  // The ret alone (9527); the new notices come from the scripts once the notice panel is built.
  void OnUpdateNoticeRsp(int32_t ret);

  // ---- permissions {ret, family_rid, 21-byte mask}: another family's answer shows
  // "FAMILY_PERMISSION_WRONG_FAMILY"; the player's stores the mask.
  void OnPermissionChangeRsp(const NetMsgBody& body);  // 9552
  void OnPermissionInfoRsp(const NetMsgBody& body);    // 9553
  void OnPermissionResetRsp(const NetMsgBody& body);   // 9554
  // {cur_contribution, sum_contribution} into the player's member entry; "FamilyContributionInfoSync".
  void OnContributionInfo(const NetMsgBody& body);     // 9560

  // ---- tournament standing of the player's family
  void OnFortTournamentInfoSync(int32_t level) { m_tournamentLevel = level; }
  void SetKofTournamentLevel(int32_t level) { m_kofTournamentLevel = level; }
  void SetTournamentScore(int32_t score) { m_tournamentScore = score; }
  int32_t GetFamilyFortQualifyingLv() const { return m_tournamentLevel; }
  int32_t GetFamilyKOFQualifyingLv() const { return m_kofTournamentLevel; }
  int32_t GetFamilyFortQualifyingPoint() const { return m_tournamentScore; }

  // ---- answers that call the script's form of families being created ("ShowFamilyRespondForm")
  void OnCreateListRsp(const NetMsgBody& body);  // 9506
  void OnCreateInfoRsp(const NetMsgBody& body);  // 9510
  // The totems of a family's broadcast; "FamilyInsertTotemSuccess".
  void OnBcTotemInfo(const NetMsgBody& body);    // 9559

  // ---- the other answers in least form (kept in GetReceived until their work is built)
  void OnCheckNameRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCheckNameRsp", body); }  // 9502
  void OnPrecreateRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnPrecreateRsp", body); }  // 9511
  void OnCreateRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateRsp", body); }  // 9507
  void OnCreateActorInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateActorInfoRsp", body); }  // 9509
  void OnCreateIncResponseRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateIncResponseRsp", body); }  // 9504
  void OnCreateDecResponseRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateDecResponseRsp", body); }  // 9505
  void OnCreateInviteRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateInviteRsp", body); }  // 9513
  void OnCreateInviteNotify(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateInviteNotify", body); }  // 9514
  void OnCreateInviteResultRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateInviteResultRsp", body); }  // 9515
  void OnSearchRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnSearchRsp", body); }  // 9522
  void OnMiniInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnMiniInfoRsp", body); }  // 9523
  void OnJoinNotify(const NetMsgBody& body) { m_received.Take("FamilySystem::OnJoinNotify", body); }  // 9571
  void OnJoinListRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnJoinListRsp", body); }  // 9572
  void OnActorLeaveTsRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnActorLeaveTsRsp", body); }  // 9555
  void OnInviteResult(const NetMsgBody& body) { m_received.Take("FamilySystem::OnInviteResult", body); }  // 9566
  void OnApplicationListJoinRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnApplicationListJoinRsp", body); }  // 9581
  void OnApplicationListInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnApplicationListInfoRsp", body); }  // 9582
  void OnApplicationStateRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnApplicationStateRsp", body); }  // 9583
  void OnLeaveRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnLeaveRsp", body); }  // 9575
  void OnBcLeave(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcLeave", body); }  // 9576
  void OnBcKickout(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcKickout", body); }  // 9578
  void OnDismissRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnDismissRsp", body); }  // 9512
  void OnBcDismiss(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcDismiss", body); }  // 9516
  void OnChangeMemberDutyRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnChangeMemberDutyRsp", body); }  // 9525
  void OnBcChangeMemberDuty(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcChangeMemberDuty", body); }  // 9526
  void OnChangeShaikhRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnChangeShaikhRsp", body); }  // 9517
  void OnBcChangeShaikh(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcChangeShaikh", body); }  // 9518
  void OnBcMember(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcMember", body); }  // 9574
  void OnRenameRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnRenameRsp", body); }  // 9561
  void OnBcRename(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcRename", body); }  // 9562
  void OnJoinResult(const NetMsgBody& body) { m_received.Take("FamilySystem::OnJoinResult", body); }  // 9570
  void OnBcChangeRelation(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBcChangeRelation", body); }  // 9536
  void OnRelationWatchRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnRelationWatchRsp", body); }  // 9557
  void OnEventListRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnEventListRsp", body); }  // 9539
  void OnEventListNotify(const NetMsgBody& body) { m_received.Take("FamilySystem::OnEventListNotify", body); }  // 9540
  void OnLevelupRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnLevelupRsp", body); }  // 9528
  void OnAttributeUpdate(const NetMsgBody& body) { m_received.Take("FamilySystem::OnAttributeUpdate", body); }  // 9531
  void OnUpdatePztalkRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnUpdatePztalkRsp", body); }  // 9558
  void OnConcilInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnConcilInfoRsp", body); }  // 9585
  void OnCustomRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCustomRsp", body); }  // 9587
  void OnLegionInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnLegionInfoRsp", body); }  // 9589
  void OnCsGetListRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCsGetListRsp", body); }  // 16801
  void OnCsUnbindRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCsUnbindRsp", body); }  // 16803
  void OnFlcscInfoSync(const NetMsgBody& body) { m_received.Take("FamilySystem::OnFlcscInfoSync", body); }  // 5021
  void OnMonsterSpawnRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnMonsterSpawnRsp", body); }  // 9564
  void OnBuildRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnBuildRsp", body); }  // 9551
  void OnNpcListRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnNpcListRsp", body); }  // 9550
  void OnAvailableFlagNameRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnAvailableFlagNameRsp", body); }  // 9548
  void OnCreateFlagNameRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnCreateFlagNameRsp", body); }  // 9549
  void OnFortInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnFortInfoRsp", body); }  // 9579
  void OnTotemPlaceRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnTotemPlaceRsp", body); }  // 9503
  void OnTotemInfoRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnTotemInfoRsp", body); }  // 9508
  void OnTotemActivateRsp(const NetMsgBody& body) { m_received.Take("FamilySystem::OnTotemActivateRsp", body); }  // 9533
  void OnTotemExpDistribute(const NetMsgBody& body) { m_received.Take("FamilySystem::OnTotemExpDistribute", body); }  // 9563

  const AxReceivedMessages& GetReceived() const { return m_received; }
  // Everything a session kept: answers, bubbles, the pending invitation, tournament values.
  void ClearSession();

private:
  void ResultOrSuccess(const char* operation, const NetMsgBody& body, const char* successKey);
  bool PermissionAnswer(const char* operation, const NetMsgBody& body);

  uint64_t m_lastTotemNpc = 0;
  int32_t m_totemStates = 0;
  int32_t m_totemUpdates = 0;
  AxReceivedMessages m_received;
  std::vector<Bubble> m_bubbles;
  std::string m_inviteText;
  uint64_t m_inviteFamily = 0;
  int32_t m_tournamentLevel = 0;
  int32_t m_kofTournamentLevel = 0;
  int32_t m_tournamentScore = 0;
};
FamilySystem* GetFamilySystem();

// The family totem effect: made on first use by its getter; the game module deletes it at
// shutdown. Least form: the totem broadcasts it was shown are kept.
class AxFamilyTotemEffect {
public:
  void OnBcTotemInfo(const NetMsgBody& body) { m_received.Take("AxFamilyTotemEffect::OnBcTotemInfo", body); }
  const AxReceivedMessages& GetReceived() const { return m_received; }

private:
  AxReceivedMessages m_received;
};
AxFamilyTotemEffect* GetFamilyTotemEffect();
void DestroyFamilyTotemEffect();
