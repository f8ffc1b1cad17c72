// The team messages: what each one changes in the team, the texts and events it gives, and the
// detail (2088) and quest (7222) requests for the members.
#include <algorithm>
#include <cstring>

#include "net/NetMsgBody.h"
#include "base/GeGbk.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

namespace {
using namespace team_record;

void ShowKey(const char* key) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.showTextByKey) hooks.showTextByKey(key, nullptr, 0);
}
// Names go to the text at most 255 bytes long.
void ShowKeyWithName(const char* key, const std::string& name) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (!hooks.showTextByKey) return;
  const std::string cut(GbkCut(name, 255));
  const char* args[1] = {cut.c_str()};
  hooks.showTextByKey(key, args, 1);
}
void ShowCode(int32_t code) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.showTextByCode) hooks.showTextByCode(code);
}
// The flag is cleared before the hook runs, so a caller reads false when the hook is missing.
// Callers that do not need it pass null.
bool FindCharacter(uint64_t id, bool* leaving) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (leaving) *leaving = false;
  return hooks.findCharacter && hooks.findCharacter(id, leaving);
}
void UpdateName(uint64_t id) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.updateCharacterName) hooks.updateCharacterName(id);
}
// Removal needs both hooks, and runs only when the first one reports quests for this member.
void RemoveMateQuests(uint64_t id) {
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.hasMateQuests && hooks.hasMateQuests(id) && hooks.removeMateQuests) hooks.removeMateQuests(id);
}
// Accepts a null entry, so the result of a leader lookup can be passed straight in; the name is
// then empty.
std::string MemberName(const TeamMemberEntry* entry) {
  const GeBaseInfoData* info = entry ? FindBaseInfoData(entry->id) : nullptr;
  return info ? info->GetName() : std::string();
}
// The field's sense is the reverse of a flag: 0 means online, any other value offline.
bool OnlineField(int32_t value) { return value == 0; }
void AddTemporaryContact(const std::string& name, uint64_t id) {
  RelationSystem* relations = GetRelationSystem();
  relations->AddInStable(name.c_str(), id, 1);
  // 3 is kRelationInstable, the temporary contacts' list. The notice goes out whether or not the
  // contact was taken.
  relations->NotifyListChanged(3);
}
}  // namespace

// Copies a member record into the entry's base record. OnMemberSync and OnBcJoin call it only for
// members whose character does not supply these values itself; without a base record nothing is
// taken.
void TeamSystem::UpdateMember(TeamMemberEntry& entry, const NetMsgBody& info) {
  GeBaseInfoData* base = entry.BaseInfo();
  if (!base) return;
  base->SetName(info.Text(kMemberName, kNameSize));
  base->SetBodyKind(uint8_t(info.I32(kMemberModel + kModelGender)), uint32_t(info.I32(kMemberModel + kModelBody)));
  // The byte is read as signed before it is widened: 0xFF becomes -1 and then 0xFFFFFFFF, not 255.
  base->SetCareer(uint32_t(int8_t(info.U8(kMemberCareer))));
  // The three map values are set together, so the map index is read back and passed in again to
  // keep it.
  base->SetMapInfo(uint32_t(info.I32(kMemberMap)), info.U64(kMemberInstance), uint16_t(base->GetMapIndex()));
  base->SetPosition(float(info.I32(kMemberPosX)), float(info.I32(kMemberPosY)));
  base->SetLevel(info.U8(kMemberLevel));
  base->SetDeadFlag(info.U8(kMemberAlive));
  base->SetHp(info.I32(kMemberHp));
  base->SetGuardedValue(info.I32(kMemberHp));
  base->SetMaxHp(info.I32(kMemberMaxHp));
  base->SetMp(info.I32(kMemberMp));
  base->SetMaxMp(info.I32(kMemberMaxMp));
  base->SetLook(uint32_t(info.I32(kMemberModel + kModelHead)), uint32_t(info.I32(kMemberModel + kModelFace)));
  // Negative counts are raised to 0 before the conversion, since -1 as uint64_t would be an
  // enormous number.
  const size_t buffs = info.Count(uint64_t(std::max(info.I32(kMemberBuffNum), 0)), kMaxBuffs, kMemberBuffs, kBuffSize);
  std::vector<BUFF_INFO> list(buffs);
  for (size_t i = 0; i < buffs; ++i) list[i] = ReadBuff(info.From(kMemberBuffs + i * kBuffSize));
  // An empty list is passed on too, with size 0, so a message without buffs still reaches the
  // record.
  base->UpdateBuffs(list.size(), list.data());
}

namespace {
// One line for each message whose members did not fit.
void LogTeamFull(const char* message) {
  g_logZq.Write(GE_LOG_ERROR, (std::string(message) + ": the team already holds " + std::to_string(kMaxMembers) +
                               " members, a new member refused")
                                  .c_str());
}
}  // namespace

int32_t TeamSystem::OnInfo(const NetMsgBody& body) {
  // Both ids are set before the loop, because adding an entry takes the leader's id and the later
  // leader check depends on them.
  m_teamId = body.U64(kInfoTeamId);
  m_leaderId = body.U64(kInfoLeaderId);
  m_memberFollow = false;
  m_teamFollow = false;
  // Taken before any member is added, so that FireNumChange can be given the earlier count.
  const int32_t oldCount = GetMemberCount();
  const int32_t num = int32_t(body.Count(uint64_t(std::max(body.I32(kInfoNum), 0)), kMaxMembers, kInfoMembers, kMemberSize));
  const uint64_t self = GetMainPlayerId();
  bool refused = false;
  for (int32_t i = 0; i < num; ++i) {
    const NetMsgBody info = body.From(kInfoMembers + size_t(i) * kMemberSize);
    const uint64_t id = info.U64(kMemberId);
    EntryRecords records;
    TeamMemberEntry* entry = FindOrAddIn(m_members, id, m_leaderId, &records);
    if (!entry) {
      // The loop goes on after a refusal, since a later id may already have an entry. The log line
      // is written once, after the loop.
      refused = true;
      continue;
    }
    const std::string name = info.Text(kMemberName, kNameSize);
    if (GeBaseInfoData* base = records.base) {
      base->SetName(name);
      base->MarkChanged();
    }
    entry->online = OnlineField(info.I32(kMemberOnline));
    // RequestWatchActorInfo sets watchRequested, so repeated team messages do not ask again for
    // the same member. An offline member is left for a later message that reports it online.
    if (entry->online && !entry->infoReceived && !entry->watchRequested) RequestWatchActorInfo(*entry, records.base);
    if (id != self) AddTemporaryContact(name, id);
  }
  if (refused) LogTeamFull("TEAM_MSGID_INFO");
  FireNumChange(oldCount);
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  if (hooks.teamListSetFollowOff) hooks.teamListSetFollowOff();
  // Must come before RequestTeammateQuests, which finds the members by the head positions assigned
  // here.
  ArrangeHeads();
  RequestTeammateQuests();
  // A player who leads the team gets no joining text; the others get it with the leader's name,
  // provided the leader has an entry.
  if (!IsInTeam() || !IsSelfLeader())
    if (const TeamMemberEntry* leader = GetLeader(kTeamSelectMembers)) ShowKeyWithName("TEAM_ADD_TO_TEAM", MemberName(leader));
  UpdateName(self);
  if (hooks.teamListShowOwnTeam) hooks.teamListShowOwnTeam();
  return 1;
}

int32_t TeamSystem::OnMemberSync(const NetMsgBody& body) {
  if (body.U64(kMemberTeamId) != m_teamId) return 0;
  const int32_t oldCount = GetMemberCount();
  const uint64_t id = body.U64(kMemberId);
  TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  // A sync for an id without an entry adds the member, so it does not depend on a join message
  // having come first.
  if (!entry) entry = FindOrAddMember(id);
  if (!entry) {
    LogTeamFull("TEAM_MSGID_MEMBER_SYNC");
    return 0;
  }
  entry->online = OnlineField(body.I32(kMemberOnline));
  bool leaving = false;
  const bool inView = FindCharacter(id, &leaving);
  // The message's values are taken for an online member who is out of view or just leaving it.
  // With inView true and leaving false they are skipped, and only the online state and the
  // fighting strength come from the message.
  if ((!inView || leaving) && entry->online) {
    UpdateMember(*entry, body);
    if (GeBaseInfoData* base = entry->BaseInfo()) {
      base->SetGuardedCounter(body.U32(kMemberAchvPoint));
      base->MarkChanged();
    }
    if (AxComboBattleData* combo = entry->ComboData()) {
      uint8_t record[kComboSize] = {};
      body.Copy(kMemberCombo, record, kComboSize);
      combo->Set(record, kComboSize);
    }
    if (!entry->infoReceived && !entry->watchRequested) RequestWatchActorInfo(*entry);
  }
  // Outside the block above on purpose of its condition: the strength is taken for members in view
  // and for offline ones as well.
  if (GeFightData* fight = entry->FightData()) fight->SetFightingStrength(body.I32(kMemberGs));
  ArrangeHeads();
  RequestTeammateQuests();
  // Only a character in view has a name display to bring up to date.
  if (inView) UpdateName(id);
  FireNumChange(oldCount);
  return 1;
}

int32_t TeamSystem::OnBcJoin(const NetMsgBody& body) {
  if (body.U64(kMemberTeamId) != m_teamId) return 0;
  const int32_t oldCount = GetMemberCount();
  const uint64_t id = body.U64(kMemberId);
  const std::string name = body.Text(kMemberName, kNameSize);
  TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  if (!entry) {
    entry = FindOrAddMember(id);
    if (!entry) {
      LogTeamFull("TEAM_MSGID_BC_JOIN");
      return 0;
    }
    const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
    // The text is for members joining a team that already had entries. It is left out when the
    // count was 0 and when the new name is the player's own.
    if (oldCount != 0 && self && self->GetName() != name) ShowKeyWithName("ADD_TEAM_BC", name);
    FireNumChange(oldCount);
  }
  entry->online = OnlineField(body.I32(kMemberOnline));
  const bool inView = FindCharacter(id, nullptr);
  // Being in view is enough here to skip the record, even for a character that is leaving;
  // OnMemberSync takes the values in that case.
  if (!inView) {
    UpdateMember(*entry, body);
    if (oldCount != 0 && entry->online && !entry->infoReceived && !entry->watchRequested) RequestWatchActorInfo(*entry);
  }
  if (GeFightData* fight = entry->FightData()) fight->SetFightingStrength(body.I32(kMemberGs));
  ArrangeHeads();
  RequestTeammateQuests();
  if (inView) UpdateName(id);
  // Events may have cleared the team: look the entry up again.
  entry = FindMember(id, kTeamSelectMembers);
  // The local player's own entry has head position -1 and must not become its own contact.
  // ArrangeHeads has to run before this test.
  if (entry && entry->headPos != -1) AddTemporaryContact(name, id);
  return 1;
}

int32_t TeamSystem::OnBcChangeTeamMemberOnlineState(const NetMsgBody& body) {
  if (body.U64(0) != m_teamId) return 0;
  const uint64_t id = body.U64(8);
  TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  if (!entry) return 0;
  entry->online = OnlineField(body.I32(16));
  // Read before the heads are arranged, so the choice below no longer needs the entry.
  const bool online = entry->online;
  ArrangeHeads();
  if (online) RequestTeammateQuests();
  else RemoveMateQuests(id);
  return 1;
}

int32_t TeamSystem::OnBcLeave(const NetMsgBody& body) {
  if (body.U64(0) != m_teamId) return 0;
  const uint64_t id = body.U64(8);
  const TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  if (!entry) return 1;
  const int32_t oldCount = GetMemberCount();
  if (id == GetMainPlayerId()) {
    ShowKey("TEAM_SELF_LEAVE");
    // The player's own leaving ends the whole team locally, while another member's leaving removes
    // just that entry.
    ClearTeam(m_teamId);
  } else {
    // The name has to be read before RemoveMember, which takes the entry away.
    ShowKeyWithName("TEAM_SOME_ONE_LEAVE", MemberName(entry));
    RemoveMember(id);
  }
  FireNumChange(oldCount);
  // Works by id, as the entry is gone by now. The display is refreshed last so that it reflects
  // the new membership.
  if (FindCharacter(id, nullptr)) UpdateName(id);
  return 1;
}

int32_t TeamSystem::OnBcKickout(const NetMsgBody& body) {
  const uint64_t id = body.U64(8);
  const TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers);
  if (!entry) return 1;
  const int32_t oldCount = GetMemberCount();
  // Both names are copied as strings before the event and the removal, since the entries they come
  // from may not outlast those.
  const std::string kicked = MemberName(entry);
  const TeamMemberEntry* leader = GetLeader(kTeamSelectMembers);
  const std::string leaderName = MemberName(leader);
  // Without a leader entry the event gets null for the leader, which differs from the empty name
  // of a leader without a base record.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TeamKick", kicked.c_str(), leader ? leaderName.c_str() : nullptr);
  if (id == GetMainPlayerId()) ClearTeam(m_teamId);
  else RemoveMember(id);
  FireNumChange(oldCount);
  if (FindCharacter(id, nullptr)) UpdateName(id);
  return 1;
}

int32_t TeamSystem::OnBcLeaderChange(const NetMsgBody& body) {
  const uint64_t id = body.U64(8);
  const TeamMemberEntry* newLeader = FindMember(id, kTeamSelectMembers);
  // For an id that is no member nothing changes: the old leader, the follow state and the pending
  // requests all stay.
  if (!newLeader) return 1;
  if (id == GetMainPlayerId()) ShowKey("TEAM_SELF_PROMOTE");
  else ShowKeyWithName("TEAM_SOME_ONE_PROMOTE", MemberName(newLeader));
  m_leaderId = id;
  // At most one entry carries the flag, so the search ends at the first. If that is the new
  // leader's own entry, it is cleared here and set again below.
  for (const auto& member : m_members) {
    if (!member.second->isLeader) continue;
    member.second->isLeader = false;
    if (GeBaseInfoData* info = member.second->BaseInfo()) info->MarkChanged();
    break;
  }
  if (TeamMemberEntry* entry = FindMember(id, kTeamSelectMembers)) {
    // The order index has to be 0 before ArrangeHeads runs, so that the new leader's place is
    // taken into account.
    entry->orderIndex = 0;
    entry->isLeader = true;
    if (GeBaseInfoData* info = entry->BaseInfo()) info->MarkChanged();
  }
  ArrangeHeads();
  m_memberFollow = false;
  const TeamWorldHooks& hooks = GetTeamWorldHooks();
  // The stop text needs two things: the hook reports true and the team was following. Only then is
  // m_teamFollow cleared, while m_memberFollow has already been cleared in every case.
  if (hooks.teamListSetFollowOff && hooks.teamListSetFollowOff()) {
    if (m_teamFollow) {
      m_teamFollow = false;
      ShowKey("TEAM_FOLLOW_STOP");
    }
  }
  // The records are released while the map still holds the entries that lead to them; clearing
  // first would lose them. The bubble, the waiting messages and the button's flashing go with the
  // requests.
  ReleaseAllRecords(m_requests);
  m_requests.clear();
  GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, "Team", 1, 1);
  if (hooks.clearTeamMessages) hooks.clearTeamMessages();
  if (hooks.flashForm) hooks.flashForm("BN_SM_Team", false);
  UpdateName(GetMainPlayerId());
  if (hooks.teamListRefreshMembers) hooks.teamListRefreshMembers();
  return 1;
}

int32_t TeamSystem::OnBcDismiss(const NetMsgBody& body) {
  const uint64_t teamId = body.U64(0);
  if (teamId == m_teamId)
    if (const TeamMemberEntry* leader = GetLeader(kTeamSelectMembers)) ShowKeyWithName("TEAM_DISMISS_BC", MemberName(leader));
  ClearTeam(teamId);
  return 1;
}

int32_t TeamSystem::OnLeaveRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  // A refusal shows the server's code as text and leaves the team as it is; only code 0 clears it.
  if (ret != 0) {
    ShowCode(ret);
    return 1;
  }
  ShowKey("TEAM_LEAVE_OK");
  ClearTeam(m_teamId);
  return 1;
}

int32_t TeamSystem::OnDismissRsp(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) {
    ShowCode(ret);
    return 1;
  }
  ShowKey("TEAM_DISMISS_OK");
  ClearTeam(m_teamId);
  return 1;
}

int32_t TeamSystem::OnEnterTeam(const NetMsgBody& body) {
  const int32_t ret = body.I32(0);
  if (ret != 0) {
    ShowCode(ret);
    return 1;
  }
  // Success only gives the text and the event; the team's ids and members are filled by OnInfo.
  ShowKey("ENTER_TEAM_OK");
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ResetDefaultDistributeDiscard");
  return 1;
}

int32_t TeamSystem::OnFullSync(const NetMsgBody& body) {
  // The roll rule and colour go straight to the scripts; the team system keeps no copy.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TeamDistributeNotify", int32_t(body.U8(kSyncRollRule)),
                                int32_t(body.U8(kSyncRollColor)));
  return 1;
}

int32_t TeamSystem::OnWatchActorInfoRsp(const NetMsgBody& body) {
  // On a failure infoReceived stays false but watchRequested stays true, so the sync and join
  // handlers do not ask again. RequestWatchForMembers still can, as it does not look at these
  // flags.
  if (body.I32(kWatchRet) != 0) return 1;
  const uint64_t id = body.U64(kWatchTarget);
  const auto request = m_requests.find(id);
  // One answer can serve several entries, so the three lookups are independent: a pending request,
  // a team member and the entry found with selection 0.
  if (request != m_requests.end()) {
    ApplyWatchInfo(body, *request->second);
    const TeamWorldHooks& hooks = GetTeamWorldHooks();
    if (hooks.teamListRefreshTeamPage) hooks.teamListRefreshTeamPage();
  }
  if (TeamMemberEntry* member = FindMember(id, kTeamSelectMembers)) ApplyWatchInfo(body, *member);
  if (TeamMemberEntry* inspected = FindMember(id, 0)) ApplyWatchInfo(body, *inspected);
  return 1;
}

int32_t TeamSystem::OnWatchActorInfoRsp(const void* body, int length) {
  return OnWatchActorInfoRsp(NetMsgBody(body, length));
}

void TeamSystem::ApplyWatchInfo(const NetMsgBody& body, TeamMemberEntry& entry) {
  GeBaseInfoData* base = entry.BaseInfo();
  GeFightData* fight = entry.FightData();
  // The items have a fixed size whatever their kind: item i starts at kWatchInfos + i *
  // kWatchInfoSize, with its kind in the first byte and the data right behind.
  const size_t count = body.Count(body.U8(kWatchInfoCount), kMaxWatchInfos, kWatchInfos, kWatchInfoSize);
  for (size_t i = 0; i < count; ++i) {
    const NetMsgBody item = body.From(kWatchInfos + i * kWatchInfoSize);
    const NetMsgBody data = item.From(1);
    switch (item.U8(0)) {
      case kWatchBasic:
        // This break leaves the switch, not the loop, so the remaining items are still read.
        if (!base) break;
        base->SetLevel(data.U8(kBasicLevel));
        base->SetCareer(uint32_t(int8_t(data.U8(kBasicCareer))));
        // A negative body value becomes 0 here, whereas UpdateMember converts the value as it
        // stands.
        base->SetBodyKind(uint8_t(data.I32(kBasicModel + kModelGender)), uint32_t(std::max(data.I32(kBasicModel + kModelBody), 0)));
        base->SetLook(uint32_t(data.I32(kBasicModel + kModelHead)), uint32_t(data.I32(kBasicModel + kModelFace)));
        break;
      case kWatchAttr:
        if (base) {
          base->SetHp(data.I32(kAttrHp));
          base->SetMp(data.I32(kAttrMp));
          base->SetGuardedCounter(data.U32(kAttrAchvPoint));
        }
        // The attributes are consecutive 4-byte values: attribute 3 is read at kAttrValues + 12.
        if (fight)
          for (int32_t a = 0; a < GeFightData::kAttributeCount; ++a) fight->SetAttribute(a, data.I32(kAttrValues + size_t(a) * 4));
        break;
      case kWatchPos:
        // The item brings only the map id, so the instance and the map index are kept from the
        // record.
        if (base) base->SetMapInfo(uint32_t(data.I32(0)), base->GetMapInstanceId(), uint16_t(base->GetMapIndex()));
        break;
      default:
        break;
    }
  }
  if (GeFigureInfoData* figure = entry.FigureInfo()) {
    // The equipment lies at a fixed place outside the item list and is applied whichever kinds
    // came. The buffer starts as zeros, so slots that are not copied stay 0.
    std::vector<uint8_t> items(kWatchEquipItems * kItemProSize, 0);
    body.Copy(kWatchEquip, items.data(), items.size());
    figure->SetSlotsFromItems(items.data(), items.size());
    figure->SetVisibleMask(body.U32(kWatchShowBitmap));
    figure->MarkChanged();
  }
  // Set even when some of the entry's records are missing; the sync and join handlers then ask no
  // more.
  entry.infoReceived = true;
}

bool TeamSystem::RequestWatchActorInfo(TeamMemberEntry& entry) { return RequestWatchActorInfo(entry, entry.BaseInfo()); }

bool TeamSystem::RequestWatchActorInfo(TeamMemberEntry& entry, const GeBaseInfoData* base) {
  uint8_t record[kWatchReqSize] = {};
  // Without a base record the request still goes out, with the entry's own id and an empty name.
  const uint64_t id = base ? base->GetId() : entry.id;
  // The id is written lowest byte first whatever the machine's byte order: 0x0102 gives 02 01 and
  // six zeros.
  for (int i = 0; i < 8; ++i) record[i] = uint8_t(id >> (8 * i));
  // At most kNameSize - 1 bytes are copied into the zeroed record, which leaves a closing 0 after
  // the name.
  if (base) std::memcpy(record + 8, base->GetName().c_str(), std::min<size_t>(base->GetName().size(), kNameSize - 1));
  // The number of wanted kinds, which must match the kind bytes that follow.
  record[40] = 3;
  record[41] = kWatchBasic;
  record[42] = kWatchAttr;
  record[43] = kWatchPos;
  NetSystem* net = GetNetSystem();
  const bool sent = net && net->SendMessage(kWatchRequestMessage, record, int(sizeof(record)));
  // Set even when the send fails, so a lost connection does not cause a new request with each
  // sync.
  entry.watchRequested = true;
  return sent;
}

void TeamSystem::RequestWatchForMembers(uint64_t id) {
  const uint64_t self = GetMainPlayerId();
  // Goes through the ids and looks each entry up anew, so an id without an entry is skipped.
  for (const uint64_t memberId : Ids(m_members)) {
    TeamMemberEntry* entry = FindMember(memberId, kTeamSelectMembers);
    if (!entry) continue;
    // For the whole team, offline members, the player and characters in view are left out. A
    // single id is asked for without these checks, even if its details have already arrived.
    if (id == kAllTeamMembers) {
      if (entry->online && memberId != self && !FindCharacter(memberId, nullptr)) RequestWatchActorInfo(*entry);
    } else if (memberId == id) {
      RequestWatchActorInfo(*entry);
    }
  }
}

bool TeamSystem::RequestTeammateQuests() {
  // The request holds kMaxMembers ids: it never claims more than it carries.
  const int32_t actorCount = std::min(GetMemberCount() - 1, kMaxMembers);
  if (actorCount < 0) return false;
  uint8_t record[kQuestReqSize] = {};
  for (int i = 0; i < 4; ++i) record[i] = uint8_t(uint32_t(actorCount) >> (8 * i));
  for (int32_t slot = 0; slot < kMaxMembers; ++slot) {
    if (slot >= actorCount) break;
    const TeamMemberEntry* entry = FindMemberByHeadPos(slot, kTeamSelectMembers);
    // An empty head position leaves its 8 bytes at 0, and the following members keep their places.
    if (!entry) continue;
    for (int i = 0; i < 8; ++i) record[4 + slot * 8 + i] = uint8_t(entry->id >> (8 * i));
  }
  NetSystem* net = GetNetSystem();
  const bool sent = net && net->SendMessage(kQuestRequestMessage, record, int(sizeof(record)));
  // The handlers here ignore the result, so a failed send shows only in the debug output; the next
  // team message that calls this method asks again.
  if (!sent) OutputDebugStringA("请求队伍成员任务数据发送失败!\n");
  return sent;
}
