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
  void (*flashForm)(const char* form, bool on) = nullptr;
  void (*endTeamVoiceChannel)() = nullptr;
};
void SetTeamWorldHooks(const TeamWorldHooks& hooks);
const TeamWorldHooks& GetTeamWorldHooks();

// The team-finding platform (least form: made and deleted with the team).
class AxTeamPlatform {
public:
  void Update(float seconds) {}
};

inline constexpr int32_t kTeamSelectMembers = 1;  // FindMember selector of the member map
inline constexpr uint64_t kAllTeamMembers = ~uint64_t(0);

class TeamSystem : public AxGameSystem {
public:
  using MemberMap = std::map<uint64_t, std::unique_ptr<TeamMemberEntry>>;

  TeamSystem();
  ~TeamSystem() override;
  TeamSystem(const TeamSystem&) = delete;
  TeamSystem& operator=(const TeamSystem&) = delete;

  // Session clear (the system list calls it when the main procedure ends): members, inspected
  // team, ids, follow state.
  void ClearSession();
  void OnLeaveWorld() override { ClearSession(); }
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
  TeamMemberEntry* FindOrAddInspectedMember(uint64_t id);

  void ArrangeHeads();
  void RemoveMember(uint64_t id);
  void ClearTeam(uint64_t teamId);
  void ClearMembers(bool keepMessages);
  void ClearInspectedTeam();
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

  // Sends 2088 for the entry; watch requested afterwards whatever the send did.
  bool RequestWatchActorInfo(TeamMemberEntry& entry);
  // kAllTeamMembers: every online member not in view (not the local player); another id: that
  // member unconditionally.
  void RequestWatchForMembers(uint64_t id);
  // 7222 with the teammates in head order; nothing while the team has no other member.
  bool RequestTeammateQuests();

  uint64_t GetTeamId() const { return m_teamId; }
  uint64_t GetLeaderId() const { return m_leaderId; }
  bool GetMemberFollow() const { return m_memberFollow; }
  bool GetTeamFollow() const { return m_teamFollow; }
  void SetTeamFollow(bool on) { m_teamFollow = on; }
  uint64_t GetInspectedTeamId() const { return m_inspectedTeamId; }
  const MemberMap& GetMembers() const { return m_members; }
  const MemberMap& GetInspectedMembers() const { return m_inspected; }
  MemberMap& GetJoinRequests() { return m_requests; }

private:
  // The team's chat commands (least form: none yet) and the follow step (least form: nothing).
  void RegisterChatCommands() {}
  void UnregisterChatCommands() {}
  void UpdateFollow(float seconds) {}
  TeamMemberEntry* FindOrAddIn(MemberMap& map, uint64_t id, uint64_t leaderId);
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
  std::unique_ptr<AxTeamPlatform> m_platform;
  mutable std::vector<NearTeamInfo> m_nearTeams;
};
TeamSystem* GetTeamSystem();
