// The local player's team: its id and leader, the members with their data-store records, the
// teammate head order, an inspected team and the leader's join-request queue; filled by the team
// messages (TEAM_INFO, TEAM_MEMBER_INFO and the small team records, WATCH_ACTOR_INFO_RSP).
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"

class GeBaseInfoData;
class GeFigureInfoData;
class GeFightData;
class AxComboBattleData;
class NetMsgBody;

// One member, inspected member or queued join request. The records belong to the data store,
// which drops a character's records when he leaves the view: the entry keeps the id and looks its
// records up (creating them when missing) at each use; null while no store exists.
struct TeamMemberEntry {
  uint64_t id = 0;
  bool infoReceived = false;   // the detail answer was applied, or the entry is the local player
  bool watchRequested = false; // a detail request was sent
  int32_t orderIndex = 0;
  int32_t headPos = -2;        // -1 the local player, 0..3 the teammate head frames
  bool isLeader = false;
  bool invitedByMember = false;  // queue only
  uint64_t memberId = 0;         // queue only: who invited
  char memberName[32] = {};      // queue only
  bool online = true;
  bool madeRecords = false;      // the unit had no records: the entry made them, and releases them

  GeBaseInfoData* BaseInfo() const;
  GeFigureInfoData* FigureInfo() const;
  GeFightData* FightData() const;
  AxComboBattleData* ComboData() const;
};

struct NearTeamInfo {
  std::string leaderName;
  int32_t level = -1;
  int32_t memberCount = 0;
};

// What the team reaches above its own library; the game installs it. Every hook may be null:
// the step is then skipped (no interface, no world).
struct TeamWorldHooks {
  // Game texts of category 12.
  void (*showTextByKey)(const char* key, const char* const* args, int32_t count) = nullptr;
  void (*showTextByCode)(int32_t code) = nullptr;
  void (*showTextByCodeWithArg)(int32_t code, const char* arg) = nullptr;
  // Characters in view: whether one exists (and whether it is leaving the view); its name plate;
  // the ids of all characters.
  bool (*findCharacter)(uint64_t id, bool* leaving) = nullptr;
  void (*updateCharacterName)(uint64_t id) = nullptr;
  std::vector<uint64_t> (*characterIds)() = nullptr;
  // The team-mates' quest information.
  bool (*hasMateQuests)(uint64_t id) = nullptr;
  void (*removeMateQuests)(uint64_t id) = nullptr;
  void (*clearMateQuests)() = nullptr;
  // Panels (absent without the main layer): visibility by panel id and mode.
  void (*setPanelVisible)(int32_t panel, int32_t mode) = nullptr;
  // Head panel: 1 placed, 0 form missing, -1 no panel. Null form hides the mark.
  int32_t (*placeLeaderMark)(const char* form) = nullptr;
  // Team message panel: pending messages (-1 without the panel); drops them.
  int32_t (*pendingTeamMessages)() = nullptr;
  void (*clearTeamMessages)() = nullptr;
  // Team list panel: false without it.
  bool (*teamListSetSelfLead)(bool selfLeads) = nullptr;
  bool (*teamListSetFollowOff)() = nullptr;
  void (*teamListShowOwnTeam)() = nullptr;
  void (*teamListRefreshMembers)() = nullptr;
  void (*teamListRefreshTeamPage)() = nullptr;
  void (*hideTeammateHeads)() = nullptr;
  // The teammate head panel redraws its heads (-2) after the head positions changed.
  void (*refreshTeammateHeads)(int32_t from) = nullptr;
  void (*flashForm)(const char* form, bool on) = nullptr;
  void (*endTeamVoiceChannel)() = nullptr;

  // The game text of category 12 by key, filled and not shown; "" without one.
  std::string (*formatTextByKey)(const char* key, const char* const* args, int32_t count) = nullptr;
  // Whether the main interface layer exists.
  bool (*hasMainLayer)() = nullptr;
  // Team message panel: a question (kind 1 team-up, 2 invitation, 3 follow) with its record.
  void (*addTeamMessage)(uint64_t fromId, const char* text, int32_t kind, const void* record, size_t size,
                         int32_t countdown) = nullptr;
  // Team list panel (false without it): leaves the invitation view and inspects the name; shows
  // the inspected team; team follow on/off; the player's own follow state; the frame update of
  // the team page and the panel.
  bool (*teamListSetInspectName)(const char* name) = nullptr;
  void (*teamListShowInspectedTeam)() = nullptr;
  void (*teamListSetFollow)(bool on) = nullptr;
  void (*teamListSetOwnFollow)(bool on) = nullptr;
  void (*teamListUpdate)(float seconds) = nullptr;
  // The screen notice board.
  void (*showScreenNotice)(const char* text, int32_t kind) = nullptr;
  // The local player's current target (0 without one).
  uint64_t (*currentTargetId)() = nullptr;
  // A character in view: its position.
  bool (*characterPosition)(uint64_t id, float* x, float* y) = nullptr;
  // Starts walking the local player towards the point.
  void (*moveLocalPlayerTo)(float x, float y) = nullptr;

  // The team list panel's platform page (false / nothing without the panel): whether the panel
  // exists and whether the page is shown; its view (TeamPlatformView); the confirmation with its
  // two texts and the remaining seconds, the countdown alone, the confirmation window hidden; the
  // usable flag and the reason.
  bool (*platformPageExists)() = nullptr;
  bool (*platformPageShown)() = nullptr;
  void (*platformShowView)(int32_t view) = nullptr;
  void (*platformShowConfirm)(const char* first, const char* second, int32_t remaining) = nullptr;
  void (*platformSetCountdown)(int32_t remaining) = nullptr;
  void (*platformHideConfirm)() = nullptr;
  void (*platformSetUsable)(bool usable, const char* reason) = nullptr;
  // The teammate head panel's agreement view (false / nothing without the panel): shown for the
  // members with their marks and the remaining seconds; one mark; the countdown; hidden.
  bool (*headPanelExists)() = nullptr;
  void (*agreementShow)(int32_t members, const bool* marks, int32_t remaining) = nullptr;
  void (*agreementSetMark)(int32_t index, bool on) = nullptr;
  void (*agreementSetCountdown)(int32_t remaining) = nullptr;
  void (*agreementHide)() = nullptr;
};
void SetTeamWorldHooks(const TeamWorldHooks& hooks);
const TeamWorldHooks& GetTeamWorldHooks();


enum TeamDistributeType : int32_t {
  ENM_TEAM_DISTRIBUTE_NONE = 0,
  ENM_TEAM_DISTRIBUTE_ROLL = 1,         // rolls by need
  ENM_TEAM_DISTRIBUTE_ONE_BY_ONE = 2,   // pick-up in turn
};

inline constexpr int32_t kTeamSelectMembers = 1;
// Panels the team opens (team messages 18, team list 20) and their modes (GUPSS_SWITCH, GUPSS_HIDE).
inline constexpr int32_t kPanelTeamMessages = 18, kPanelTeamList = 20, kPanelSwitch = 0, kPanelHide = 2;
// Questions in the team message panel: at most 511 bytes, answered within 60.
inline constexpr size_t kTeamQuestionMaxBytes = 511;
inline constexpr int32_t kTeamQuestionCountdown = 60;  // FindMember selector of the member map
inline constexpr uint64_t kAllTeamMembers = ~uint64_t(0);

class TeamSystem : public AxGameSystem {
public:
  using MemberMap = std::map<uint64_t, std::unique_ptr<TeamMemberEntry>>;
  // An entry's base info and fight data, handed back when it is found or added so the caller
  // need not look them up again (null without a data store).
  struct EntryRecords {
    GeBaseInfoData* base = nullptr;
    GeFightData* fight = nullptr;
  };

  TeamSystem();
  ~TeamSystem() override;
  TeamSystem(const TeamSystem&) = delete;
  TeamSystem& operator=(const TeamSystem&) = delete;

  // Session clear (the system list calls it when the main procedure ends): members, inspected
  // team, ids, follow state.
  void ClearSession();
  // Leaving the world also takes the player off the platform: no notice reaches him afterwards.
  void OnLeaveWorld() override;
  // The game system's frame: the platform's update (the follow step comes with team follow).
  void Update(float seconds) override;

  bool IsInTeam() const { return !m_members.empty(); }
  int32_t GetMemberCount() const { return int32_t(m_members.size()); }
  bool IsSelfLeader() const;
  bool IsLeader(uint64_t id) const { return IsInTeam() && id == m_leaderId; }
  bool IsTeammate(uint64_t id) const { return m_members.count(id) != 0; }
  // A member whose name equals, ASCII case folded outside GBK characters.
  bool IsTeammateByName(const char* name) const;
  TeamMemberEntry* FindMember(uint64_t id, int32_t selector) const;
  TeamMemberEntry* GetLeader(int32_t selector) const { return FindMember(m_leaderId, selector); }
  TeamMemberEntry* FindMemberByIndex(int32_t index, int32_t selector) const;
  TeamMemberEntry* FindMemberByHeadPos(int32_t headPos, int32_t selector) const;
  // Null for a new id once the list holds kMaxMembers.
  TeamMemberEntry* FindOrAddMember(uint64_t id);
  TeamMemberEntry* FindOrAddInspectedMember(uint64_t id, EntryRecords* records = nullptr);

  void ArrangeHeads();
  void RemoveMember(uint64_t id);
  void ClearTeam(uint64_t teamId);
  void ClearMembers(bool keepMessages);
  void ClearInspectedTeam();
  // The leader's queue holds at most this many requests; a further one is refused.
  static constexpr size_t kMaxJoinRequests = 50;
  void ShowTeamPanel();
  int32_t CountVisibleTeams(std::vector<NearTeamInfo>& list) const;
  // The element at the index of the list CountVisibleTeams filled last; null outside it.
  const NearTeamInfo* GetNearTeam(int32_t index) const;

  // Message handlers (the body of the message); 1 handled, 0 ignored.
  int32_t OnInfo(const NetMsgBody& body);
  int32_t OnMemberSync(const NetMsgBody& body);
  int32_t OnBcJoin(const NetMsgBody& body);
  int32_t OnBcChangeTeamMemberOnlineState(const NetMsgBody& body);
  int32_t OnBcLeave(const NetMsgBody& body);
  int32_t OnBcKickout(const NetMsgBody& body);
  int32_t OnBcLeaderChange(const NetMsgBody& body);
  int32_t OnBcDismiss(const NetMsgBody& body);
  int32_t OnLeaveRsp(const NetMsgBody& body);
  int32_t OnDismissRsp(const NetMsgBody& body);
  int32_t OnEnterTeam(const NetMsgBody& body);
  int32_t OnFullSync(const NetMsgBody& body);
  int32_t OnWatchActorInfoRsp(const NetMsgBody& body);
  int32_t OnWatchActorInfoRsp(const void* body, int length);
  void ApplyWatchInfo(const NetMsgBody& body, TeamMemberEntry& entry);

  // Sends 2088 for the entry; watch requested afterwards whatever the send did. The second form
  // takes the entry's base info looked up already (null: none).
  bool RequestWatchActorInfo(TeamMemberEntry& entry);
  bool RequestWatchActorInfo(TeamMemberEntry& entry, const GeBaseInfoData* base);
  // kAllTeamMembers: every online member not in view (not the local player); another id: that
  // member unconditionally.
  void RequestWatchForMembers(uint64_t id);
  // 7222 with the teammates in head order; nothing while the team has no other member.
  bool RequestTeammateQuests();

  // Requests to the team service: 1 when sent, 0 when nothing went out (no member at the index,
  // a failed send).
  int32_t RequestTeamUp(const char* name);
  int32_t RequestTeamInvite(const char* name);
  int32_t RequestTeamJoin(const char* name);
  int32_t RequestLookOtherTeam(const char* name);
  int32_t RequestTeamLeave();
  int32_t DismissTeam();
  int32_t RequestTeamKick(int32_t index);
  int32_t RequestTeamKickByHeadPos(int32_t headPos);
  int32_t RequestTeamPromote(int32_t index);
  int32_t RequestTeamPromoteByHeadPos(int32_t headPos);
  int32_t RequestTeamRollRule(int32_t type, int32_t itemColor);
  // Answers a stored invitation (INVITE_YOU_ENTER_TEAM_REQ, 188 bytes) with the code.
  int32_t AcceptInvitation(const void* invitation, size_t size, int32_t answer);
  int32_t AcceptJoinRequest(int32_t index);
  int32_t RefuseJoinRequest(int32_t index);
  TeamMemberEntry* FindQueueEntryByIndex(int32_t index) const;
  // Whether an entry with that order index was removed.
  bool RemoveQueueEntry(int32_t index);

  // Answers and notices.
  int32_t OnInviteActorEnterRsp(const NetMsgBody& body);
  int32_t OnInviteActorEnterRspInTeam(const NetMsgBody& body);
  int32_t OnJoinTeamRsp(const NetMsgBody& body);
  int32_t OnLeaderResponseJoinRsp(const NetMsgBody& body);
  int32_t OnKickoutRsp(const NetMsgBody& body);
  int32_t OnLeaderChangeRsp(const NetMsgBody& body);
  int32_t ShowInviteBox(const NetMsgBody& body);
  int32_t ShowTeamUpBox(const NetMsgBody& body);
  // Refuses the invitation when teams are denied or the inviter is muted; true when refused.
  bool AutoRefuseInvitation(const NetMsgBody& body);
  int32_t OnActorJoinTeamReq(const NetMsgBody& body);
  int32_t OnMemberInviteActorEnterReq(const NetMsgBody& body);
  int32_t OnQueryTeamInfoRsp(const NetMsgBody& body);
  void ArrangeInspectedOrder();

  // Team follow.
  int32_t RequestTeamFollowStart();
  int32_t RequestTeamFollowStop();
  int32_t OnLeaderStartFollowRsp(const NetMsgBody& body);
  int32_t OnMemberFollowRspNotify(const NetMsgBody& body);
  int32_t OnBcLeaderStopFollow(const NetMsgBody& body);
  int32_t OnAskMemberFollowReq(const NetMsgBody& body);
  int32_t OnAskMemberFollowRspRsp(const NetMsgBody& body);
  int32_t OnBcLeaderPos(const NetMsgBody& body);
  int32_t OnBcMemberStartFollow(const NetMsgBody& body);
  int32_t OnBcMemberStopFollow(const NetMsgBody& body);
  int32_t OnFollowSync(const NetMsgBody& body);

  // The team's chat commands.
  static void RegisterCommands();
  static void UnregisterCommands();

  uint64_t GetTeamId() const { return m_teamId; }
  uint64_t GetLeaderId() const { return m_leaderId; }
  bool GetMemberFollow() const { return m_memberFollow; }
  bool GetTeamFollow() const { return m_teamFollow; }
  void SetTeamFollow(bool on) { m_teamFollow = on; }
  uint64_t GetInspectedTeamId() const { return m_inspectedTeamId; }
  uint64_t GetInspectedLeaderId() const { return m_inspectedLeaderId; }
  int32_t GetPendingLeaderX() const { return m_pendingLeaderX; }
  int32_t GetPendingLeaderY() const { return m_pendingLeaderY; }
  const MemberMap& GetMembers() const { return m_members; }
  const MemberMap& GetInspectedMembers() const { return m_inspected; }
  MemberMap& GetJoinRequests() { return m_requests; }
  AxTeamPlatform* GetPlatform() const { return m_platform.get(); }

private:
  // The 0.5 s follow step of a following member.
  void UpdateFollow(float seconds);
  int32_t SendNameRequest(int message, const char* name);
  int32_t SendIdRecord(int message, const uint64_t* ids, size_t count);
  int32_t SendKick(const TeamMemberEntry* entry);
  int32_t SendPromote(const TeamMemberEntry* entry);
  int32_t AnswerQueueEntry(int32_t index, int32_t answer);
  int32_t OnQueueRequest(const NetMsgBody& body, bool invitedByMember);
  void AskInvitation(const NetMsgBody& body, bool teamUp);
  TeamMemberEntry* FindOrAddIn(MemberMap& map, uint64_t id, uint64_t leaderId, EntryRecords* records = nullptr);
  // Before an entry leaves the list it is in: the records it made go with it, unless the unit is
  // the player or in view, or another list holds it (which then releases them in its turn).
  void ReleaseRecords(const TeamMemberEntry& entry, const MemberMap& leaving);
  void ReleaseAllRecords(const MemberMap& leaving);
  const MemberMap& Select(int32_t selector) const { return selector == kTeamSelectMembers ? m_members : m_inspected; }
  // The ids of a map now; handlers walk these and re-resolve each.
  static std::vector<uint64_t> Ids(const MemberMap& map);
  void FireNumChange(int32_t oldCount);
  void UpdateMember(TeamMemberEntry& entry, const NetMsgBody& info);

  uint64_t m_teamId = 0;
  uint64_t m_leaderId = 0;
  bool m_memberFollow = false;
  bool m_teamFollow = false;
  int32_t m_pendingLeaderX = 0;
  int32_t m_pendingLeaderY = 0;
  float m_followSeconds = 0.0f;
  MemberMap m_members;
  uint64_t m_inspectedTeamId = 0;
  uint64_t m_inspectedLeaderId = 0;
  MemberMap m_inspected;
  MemberMap m_requests;
  // Nodes of a cleared inspected team (at most kMaxMembers), reused by FindOrAddIn: looking at a
  // team again allocates no entries.
  std::vector<MemberMap::node_type> m_spareNodes;
  std::unique_ptr<AxTeamPlatform> m_platform;
  mutable std::vector<NearTeamInfo> m_nearTeams;
};
TeamSystem* GetTeamSystem();
