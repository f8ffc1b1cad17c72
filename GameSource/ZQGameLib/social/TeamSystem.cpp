/*
 * Keeps three id-ordered maps of entries (members, inspected team, join requests) in step with the
 * data store and with the interface, which it reaches through a replaceable table of hooks.
 * Members and inspected entries both come in through FindOrAddIn, which also makes their records.
 * RemoveMember leads either to ArrangeHeads, which renumbers those left, or to ClearTeam when the
 * team has become too small. Records an entry made itself are handed on or dropped by
 * ReleaseRecords, so that step has to run while the entry still exists.
 */
#include "GameSource/ZQGameLib/social/TeamSystem.h"

#include "GameSource/ZQGameLib/common/LayoutWindowLookup.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"

namespace {
TeamWorldHooks g_teamHooks;


// A result of 0 means the form is missing and is reported; -1, no panel, passes silently.
void PlaceLeaderMark(const char* form) {
  if (!g_teamHooks.placeLeaderMark) return;
  if (g_teamHooks.placeLeaderMark(form) == 0)
    AxShowLayoutWindowMissing(form);
}

void SetSelfLead(bool selfLeads) {
  if (g_teamHooks.teamListSetSelfLead) g_teamHooks.teamListSetSelfLead(selfLeads);
}

void FireTeammateChange() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "OnTeammateChange"); }
}  // namespace

// Replaces the whole table, so a hook left null in the new one switches that step off.
void SetTeamWorldHooks(const TeamWorldHooks& hooks) { g_teamHooks = hooks; }
const TeamWorldHooks& GetTeamWorldHooks() { return g_teamHooks; }

TeamSystem* GetTeamSystem() {
  // Built at the first call and destroyed at program exit; callers must not delete the pointer.
  static TeamSystem system;
  return &system;
}

TeamSystem::TeamSystem() : m_platform(new AxTeamPlatform()) { RegisterCommands(); }

TeamSystem::~TeamSystem() {
  UnregisterCommands();
  // At exit the records' store may be gone already: the lists are only emptied.
  m_requests.clear();
  m_inspected.clear();
  ClearMembers(true);
  ClearInspectedTeam();
  m_platform.reset();
}


// Unlike ClearMembers alone, this also forgets the inspected team and the pending leader position.
void TeamSystem::ClearSession() {
  ClearMembers(false);
  ClearInspectedTeam();
  m_teamId = 0;
  m_leaderId = 0;
  m_memberFollow = false;
  m_teamFollow = false;
  m_pendingLeaderX = 0;
  m_pendingLeaderY = 0;
}

void TeamSystem::OnLeaveWorld() {
  ClearSession();
  if (m_platform) m_platform->Reset();
}

// The IsInTeam test matters because a cleared team has leader id 0, which would match a player id
// of 0.
bool TeamSystem::IsSelfLeader() const { return IsInTeam() && GetMainPlayerId() == m_leaderId; }

bool TeamSystem::IsTeammateByName(const char* name) const {
  if (!name) return false;
  for (const auto& member : m_members) {
    // A plain lookup that creates nothing: a member without base info cannot match and is passed
    // over.
    const GeBaseInfoData* info = FindBaseInfoData(member.first);
    if (info && GbkEqualNoCase(info->GetName(), name)) return true;
  }
  return false;
}

// kTeamSelectMembers picks the members; any other selector value picks the inspected team.
TeamMemberEntry* TeamSystem::FindMember(uint64_t id, int32_t selector) const {
  const MemberMap& map = Select(selector);
  const auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.get();
}

TeamMemberEntry* TeamSystem::FindMemberByIndex(int32_t index, int32_t selector) const {
  for (const auto& member : Select(selector))
    if (member.second->orderIndex == index) return member.second.get();
  return nullptr;
}

TeamMemberEntry* TeamSystem::FindMemberByHeadPos(int32_t headPos, int32_t selector) const {
  for (const auto& member : Select(selector))
    if (member.second->headPos == headPos) return member.second.get();
  return nullptr;
}

// Without a store the creators hand out records nobody keeps: the entry then has none.
GeBaseInfoData* TeamMemberEntry::BaseInfo() const { return GetDataStorage() ? GetOrCreateBaseInfoData(id) : nullptr; }
GeFigureInfoData* TeamMemberEntry::FigureInfo() const {
  return GetDataStorage() ? GetOrCreateFigureInfoData(id) : nullptr;
}
GeFightData* TeamMemberEntry::FightData() const { return GetDataStorage() ? GetOrCreateFightData(id) : nullptr; }
AxComboBattleData* TeamMemberEntry::ComboData() const {
  return GetDataStorage() ? GetOrCreateComboBattleData(id) : nullptr;
}

// An entry already in the map is reused and its online, leader and position fields are set afresh,
// while infoReceived and watchRequested survive. leaderId must already be current, since isLeader
// is worked out here and not updated when the leader id changes later.
TeamMemberEntry* TeamSystem::FindOrAddIn(MemberMap& map, uint64_t id, uint64_t leaderId, EntryRecords* records) {
  // Read before the insertion, so the first new entry gets 0, the second 1.
  const int32_t index = int32_t(map.size());
  auto it = map.find(id);
  const bool isNew = it == map.end();
  if (isNew) {
    // A team holds at most kMaxMembers: the members already known stay, a new id beyond them is refused.
    if (map.size() >= size_t(team_record::kMaxMembers)) return nullptr;
    if (m_spareNodes.empty()) {
      it = map.emplace(id, std::make_unique<TeamMemberEntry>()).first;
    } else {
      // A map key can be changed only while its node is outside the map, hence the order: take the
      // node, set the key, reset the entry, insert.
      MemberMap::node_type node = std::move(m_spareNodes.back());
      m_spareNodes.pop_back();
      node.key() = id;
      *node.mapped() = TeamMemberEntry();
      it = map.insert(std::move(node)).position;
    }
  }
  TeamMemberEntry& entry = *it->second;
  entry.id = id;
  entry.orderIndex = index;
  entry.online = true;
  entry.isLeader = id == leaderId;
  // No head position until ArrangeHeads assigns one.
  entry.headPos = -2;
  if (GetDataStorage()) {
    // Must be asked before the GetOrCreate calls below, after which base info would be found.
    // Limited to new entries, because a repeated call would find the entry's own records and lose
    // the flag.
    if (isNew) entry.madeRecords = !FindBaseInfoData(id);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetId(id);
    GetOrCreateFigureInfoData(id);
    GeFightData* fight = GetOrCreateFightData(id);
    GetOrCreateComboBattleData(id);
    if (records) *records = EntryRecords{base, fight};
  } else if (records) {
    *records = EntryRecords();
  }
  return &entry;
}

TeamMemberEntry* TeamSystem::FindOrAddMember(uint64_t id) { return FindOrAddIn(m_members, id, m_leaderId); }

TeamMemberEntry* TeamSystem::FindOrAddInspectedMember(uint64_t id, EntryRecords* records) {
  return FindOrAddIn(m_inspected, id, m_inspectedLeaderId, records);
}

// Gives the local player order 0, the leader order 1, online mates the next numbers upwards and
// offline mates numbers from the end downwards; a mate's head position is its order less one. With
// five members, another player leading and one mate offline: leader 1, online mates 2 and 3,
// offline mate 4, so heads 0, 1, 2 and 3.
void TeamSystem::ArrangeHeads() {
  const uint64_t self = GetMainPlayerId();
  const bool selfLeads = IsInTeam() && self == m_leaderId;
  // Order 1 is free for a mate when the player leads; otherwise it belongs to the leader.
  int32_t nextOnline = selfLeads ? 1 : 2;
  int32_t nextOffline = GetMemberCount() - 1;
  for (const uint64_t id : Ids(m_members)) {
    TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
    if (!entry) continue;
    if (id == self) {
      entry->headPos = -1;
      entry->orderIndex = 0;
      entry->infoReceived = true;
      if (selfLeads) {
        PlaceLeaderMark("PlayerHeadForm");
        SetSelfLead(true);
      }
    } else if (entry->isLeader) {
      entry->headPos = 0;
      entry->orderIndex = 1;
      PlaceLeaderMark("TeammateHead1Form");
      SetSelfLead(false);
    } else if (entry->online) {
      entry->orderIndex = nextOnline;
      entry->headPos = nextOnline - 1;
      ++nextOnline;
    } else {
      entry->orderIndex = nextOffline;
      entry->headPos = nextOffline - 1;
      --nextOffline;
    }
  }
  if (g_teamHooks.refreshTeammateHeads) g_teamHooks.refreshTeammateHeads(-2);
  FireTeammateChange();
}

void TeamSystem::RemoveMember(uint64_t id) {
  const auto it = m_members.find(id);
  if (it == m_members.end()) return;
  RemoveComboBattleData(id);
  // The remaining members' base info is marked changed, with the leaving one skipped.
  for (const auto& member : m_members)
    if (member.first != id)
      if (GeBaseInfoData* info = member.second->BaseInfo()) info->MarkChanged();
  m_members.erase(it);
  // Three members less one leaves two, and the heads are rearranged. Two less one leaves just one,
  // and the team is dissolved.
  if (GetMemberCount() > 1) {
    ArrangeHeads();
    if (g_teamHooks.hasMateQuests && g_teamHooks.hasMateQuests(id) && g_teamHooks.removeMateQuests)
      g_teamHooks.removeMateQuests(id);
    return;
  }
  if (g_teamHooks.showTextByKey) g_teamHooks.showTextByKey("TEAMMATE_NUM_LESS_2", nullptr, 0);
  ClearTeam(m_teamId);
}

// With an id other than the current team's nothing is cleared, but the change event still fires.
void TeamSystem::ClearTeam(uint64_t teamId) {
  if (teamId == m_teamId) {
    ClearMembers(false);
    if (g_teamHooks.hideTeammateHeads) g_teamHooks.hideTeammateHeads();
    if (g_teamHooks.setPanelVisible) g_teamHooks.setPanelVisible(kPanelTeamList, kPanelHide);
    if (g_teamHooks.placeLeaderMark) g_teamHooks.placeLeaderMark(nullptr);
    if (g_teamHooks.clearMateQuests) g_teamHooks.clearMateQuests();
    if (g_teamHooks.updateCharacterName) g_teamHooks.updateCharacterName(GetMainPlayerId());
  }
  FireTeammateChange();
}

// The duty to drop records moves to another list's entry for the same unit, if there is one, by
// setting its madeRecords. Otherwise they are removed, unless the unit is in view.
void TeamSystem::ReleaseRecords(const TeamMemberEntry& entry, const MemberMap& leaving) {
  const uint64_t id = entry.id;
  if (!entry.madeRecords || id == 0 || id == GetMainPlayerId()) return;
  for (MemberMap* list : {&m_members, &m_inspected, &m_requests}) {
    // The leaving list still contains the entry itself, so searching it would hand the records
    // back to their giver.
    if (list == &leaving) continue;
    const auto it = list->find(id);
    if (it == list->end()) continue;
    it->second->madeRecords = true;
    return;
  }
  if (g_teamHooks.findCharacter && g_teamHooks.findCharacter(id, nullptr)) return;
  RemoveUnitData(id);
  RemoveComboBattleData(id);
}

void TeamSystem::ReleaseAllRecords(const MemberMap& leaving) {
  // Erases no entries; the caller empties the map afterwards.
  for (const auto& entry : leaving) ReleaseRecords(*entry.second, leaving);
}

void TeamSystem::ClearMembers(bool keepMessages) {
  // Members go before the requests are released, so no request's records are handed to a member
  // about to vanish.
  m_members.clear();
  ReleaseAllRecords(m_requests);
  m_requests.clear();
  m_teamId = 0;
  m_leaderId = 0;
  m_followSeconds = 0.0f;
  m_memberFollow = false;
  m_teamFollow = false;
  if (!keepMessages && g_teamHooks.clearTeamMessages) g_teamHooks.clearTeamMessages();
  if (g_teamHooks.endTeamVoiceChannel) g_teamHooks.endTeamVoiceChannel();
}

void TeamSystem::ClearInspectedTeam() {
  // Has to precede the loop below, which moves the entries out of the map.
  ReleaseAllRecords(m_inspected);
  while (!m_inspected.empty() && m_spareNodes.size() < size_t(team_record::kMaxMembers))
    m_spareNodes.push_back(m_inspected.extract(m_inspected.begin()));
  // Drops whatever did not fit among the spare nodes.
  m_inspected.clear();
  m_inspectedTeamId = 0;
  m_inspectedLeaderId = 0;
}

void TeamSystem::ShowTeamPanel() {
  if (!g_teamHooks.setPanelVisible) return;
  // A missing hook counts as -1, which like 0 leads to the team list.
  const int32_t pending = g_teamHooks.pendingTeamMessages ? g_teamHooks.pendingTeamMessages() : -1;
  if (pending > 0) {
    g_teamHooks.setPanelVisible(kPanelTeamMessages, kPanelSwitch);
    return;
  }
  RequestWatchForMembers(kAllTeamMembers);
  g_teamHooks.setPanelVisible(kPanelTeamList, kPanelSwitch);
}

// Groups the characters in view by leader name, leaving out those without a team and the player's
// own team. If two members of one team are seen before their leader, the first creates the row
// with level -1, the second adds nothing, and the leader then fills in the level.
int32_t TeamSystem::CountVisibleTeams(std::vector<NearTeamInfo>& list) const {
  list.clear();
  const std::vector<uint64_t> ids = g_teamHooks.characterIds ? g_teamHooks.characterIds() : std::vector<uint64_t>();
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  const std::string ownLeader = self ? self->GetTeamLeaderName() : std::string();
  for (const uint64_t id : ids) {
    const GeBaseInfoData* info = FindBaseInfoData(id);
    if (!info) continue;
    const std::string& leader = info->GetTeamLeaderName();
    if (leader.empty() || leader == ownLeader) continue;
    const bool isLeader = info->GetName() == leader;
    NearTeamInfo* found = nullptr;
    for (NearTeamInfo& team : list)
      if (team.leaderName == leader) found = &team;
    if (found) {
      if (isLeader) found->level = info->GetLevel();
      continue;
    }
    NearTeamInfo team;
    team.leaderName = leader;
    // Taken from whichever member of the team is met first.
    team.memberCount = int32_t(info->GetTeamValue(0));
    team.level = isLeader ? int32_t(info->GetLevel()) : -1;
    list.push_back(team);
  }
  // Kept so that GetNearTeam can resolve an index later; pointers it gave out earlier are invalid
  // after this.
  m_nearTeams = list;
  return int32_t(list.size());
}

const NearTeamInfo* TeamSystem::GetNearTeam(int32_t index) const {
  return index >= 0 && size_t(index) < m_nearTeams.size() ? &m_nearTeams[size_t(index)] : nullptr;
}

std::vector<uint64_t> TeamSystem::Ids(const MemberMap& map) {
  std::vector<uint64_t> ids;
  ids.reserve(map.size());
  for (const auto& member : map) ids.push_back(member.first);
  return ids;
}

// The caller passes the count taken before its change; an equal count fires nothing.
void TeamSystem::FireNumChange(int32_t oldCount) {
  const int32_t now = GetMemberCount();
  if (now != oldCount) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TeammateNumChange", oldCount, now);
}
