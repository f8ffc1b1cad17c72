/*
 * Turns world-server answers about the player's family into changes to one stored record,
 * on-screen texts and script events. The record is looked up by the main player's id, and the
 * getters read it afresh on each call, returning 0 or empty without one. The family data answer
 * fills the record, after which history, quests and totems are brought in line with it. Other
 * changes reach the scripts through the per-tick update, which compares the record's change
 * counter with the last one seen. Texts go through the world hooks, and an unset hook shows
 * nothing.
 */
#include "GameSource/ZQGameLib/social/FamilySystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/fs/UBinaryWriter.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

namespace {
// The answers' fields where this system reads them.
constexpr size_t kRetAt = 0;
}  // namespace

FamilySystem* GetFamilySystem() { return &Singleton<FamilySystem>::Get(); }

// The formatters are installed at construction, so history events can be turned into sentences
// before the first family answer arrives.
FamilySystem::FamilySystem() { InstallEventFormatters(); }

FamilySystem::~FamilySystem() = default;

// With the history's family id back at 0, the next family data answer with a non-zero id takes the
// other-family branch of OnInfoRsp: it fires "HaveFamily" and loads the history file again, even
// for the same family. vecHistory itself is not emptied here.
void FamilySystem::OnLeave() {
  RemoveFamilyData(GetMainPlayerId());
  ullHistoryFamilyId = 0;
  iNextBubbleId = 0;
  CurInvite.strFamilyName.clear();
  CurInvite.strInvitorName.clear();
  CurInvite.ullFamilyId = 0;
  CurInvite.ullInvitorId = 0;
  vecInvites.clear();
  vecGatherBubbles.clear();
  // Must follow the clear: an index equal to the size means no bubble is open, so the index
  // becomes 0 here.
  itCurGather = vecGatherBubbles.size();
  EndRoomCheck();
  JoinSort.Clear();
  vecApplications.clear();
  iPendingTotemIndex = -1;
}

void FamilySystem::Update(float seconds) {
  // A room check whose answer never comes is given up.
  if (!strCheckPurpose.empty() && (m_roomCheckSeconds += seconds) >= kRoomCheckSeconds) EndRoomCheck();
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  // A missing record counts as version 0. iLastDataVersion starts at -1, so the first tick fires
  // the event even without a family; losing a record whose counter stood at 7 fires it once more
  // (7 to 0).
  const int32_t version = family ? int32_t(family->GetChangeCount()) : 0;
  if (version == iLastDataVersion) return;
  iLastDataVersion = version;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyDataChange");
}

namespace {
// Shared by the static getters rather than held by the FamilySystem object, so OnLeave and
// ClearSession leave installed look-ups in place.
FamilySystem::Queries g_familyQueries;
}  // namespace

void FamilySystem::SetQueries(const Queries& queries) { g_familyQueries = queries; }
// An installed look-up answers alone and the record is not consulted. Otherwise the level is read
// from its little-endian place in the raw family block.
int32_t FamilySystem::GetFamilyLevel() {
  if (g_familyQueries.level) return g_familyQueries.level();
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? GetLeI32(family->GetBlock(), family_block::kLevel) : 0;
}
int32_t FamilySystem::GetMemberDuty() {
  const uint64_t self = GetMainPlayerId();
  const GeFamilyData* family = FindFamilyData(self);
  return family ? int32_t(family->GetMemberDuty(self)) : 0;
}
// Static, so the custom entries are fetched through the singleton when no look-up is installed.
int64_t FamilySystem::IsFamilyCustomConValid(int32_t id) {
  if (g_familyQueries.customValue) return g_familyQueries.customValue(id);
  return CustomSlotValue(id, GetFamilySystem()->GetCustomData());
}
// Has no fallback to the record: without an installed look-up the answer is false.
bool FamilySystem::IsInFamilyList(int32_t value) { return g_familyQueries.inList && g_familyQueries.inList(value); }

uint64_t FamilySystem::GetFamilyId() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? family->GetFamilyId() : 0;
}

std::string FamilySystem::GetFamilyName() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? family->GetFamilyName() : std::string();
}

int32_t FamilySystem::HasFamily() { return FindFamilyData(GetMainPlayerId()) ? 1 : 0; }

// ---- search lists and invitations

int32_t FamilySystem::GetContribution() {
  const uint64_t id = GetMainPlayerId();
  const GeFamilyData* family = FindFamilyData(id);
  return family ? family->GetMemberContribution(id) : 0;
}
int32_t FamilySystem::GetFamilyGlory() {
  const GeFamilyData* family = FindFamilyData(GetMainPlayerId());
  return family ? family->GetGlory() : 0;
}

// ---- texts

namespace {
void ShowByKey(const char* key) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(FamilySystem::kTextCategory, key, nullptr, 0);
}
void ShowByCode(int32_t code) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(FamilySystem::kTextCategory, code, nullptr, 0);
}
void FireFamilyEvent(const char* name) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, name); }
}  // namespace

// A ret of 0 means success and stays silent here; ResultOrSuccess is the variant that also shows a
// success text.
void FamilySystem::ShowResultText(const NetMsgBody& body) {
  if (const int32_t ret = body.I32(kRetAt)) ShowByCode(ret);
}

// Uses text category -1 instead of kTextCategory, and passes a result of 0 on as well.
void FamilySystem::ShowTournamentError(int32_t result) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(-1, result, nullptr, 0);
}

bool FamilySystem::OnInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnInfoRsp", body);
  const uint64_t self = GetMainPlayerId();
  // The body has already been handed to m_received by now, so an ignored answer is still recorded.
  if (self == 0 || body.Size() == 0) return false;
  // The player's sum_cont before the new record.
  const int32_t oldSum = FindFamilyData(self) ? GetMemberById(self).iSum_cont : 0;
  GeFamilyData* family = GetOrCreateFamilyData(self);
  if (!family) return false;
  // Copies no more than one family block. A shorter body gives a shorter block, and its real
  // length goes to SetInfo.
  std::vector<uint8_t> block(std::min(body.Size(), family_block::kSize));
  body.Copy(0, block.data(), block.size());
  family->SetInfo(block.data(), block.size());
  strVoiceRoomName = family->GetVoiceGroupId();
  // Contribution changes are reported only within the same family, since sums from two families
  // can't be compared. Going from 1200 to 1500 fires the event with 300; a drop gives a negative
  // number.
  if (family->GetFamilyId() == ullHistoryFamilyId) {
    const int32_t newSum = GetSumContribution();
    if (newSum != oldSum) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilySumContributionChange", newSum - oldSum);
  } else {
    // Another family than the one whose history is held: its file replaces the history.
    ullHistoryFamilyId = family->GetFamilyId();
    // Script handlers of this event run before the history file is loaded.
    FireFamilyEvent("HaveFamily");
    LoadHistory();
  }
  // Comes after SetInfo because the duty checks behind the quests read the new record.
  ReacceptFamilyQuests();
  GetFamilyTotemEffect()->OnBcTotemInfo();
  return true;
}

namespace {
// The relation list's entries as far as the body holds them, at most FamilySystem::kMaxRelations
// (each {family_rid, family_level, family_name, family_total_member, family_online_member,
// last_pay_time, family_totem_map_id}).
std::vector<uint8_t> RelationEntries(int32_t count, const NetMsgBody& list, uint32_t& kept) {
  // A negative count is raised to 0 before the unsigned cast, which would otherwise turn -1 into a
  // huge number. A count of 25 keeps at most 20 entries, 960 bytes at 48 each.
  kept = uint32_t(list.Count(uint64_t(std::max(count, 0)), FamilySystem::kMaxRelations, 0, family_block::kRelationSize));
  std::vector<uint8_t> bytes(kept * family_block::kRelationSize);
  list.Copy(0, bytes.data(), bytes.size());
  return bytes;
}
}  // namespace

// Creates the record when missing, so this list may arrive before the family data answer. Without
// a main player id the list is only recorded.
void FamilySystem::OnRelationListRsp(int32_t count, const NetMsgBody& list) {
  m_received.Take("FamilySystem::OnRelationListRsp", list);
  const uint64_t self = GetMainPlayerId();
  GeFamilyData* family = self ? GetOrCreateFamilyData(self) : nullptr;
  if (!family) return;
  uint32_t kept = 0;
  const std::vector<uint8_t> bytes = RelationEntries(count, list, kept);
  family->SetFriendFamilies(kept, bytes.data(), bytes.size());
}

void FamilySystem::OnEnemyListRsp(int32_t count, const NetMsgBody& list) {
  m_received.Take("FamilySystem::OnEnemyListRsp", list);
  const uint64_t self = GetMainPlayerId();
  GeFamilyData* family = self ? GetOrCreateFamilyData(self) : nullptr;
  if (!family) return;
  uint32_t kept = 0;
  const std::vector<uint8_t> bytes = RelationEntries(count, list, kept);
  family->SetEnemyFamilies(kept, bytes.data(), bytes.size());
}

// Shared path of the simple answers: records the body under the operation's name, then shows
// exactly one text, chosen by whether ret is 0.
void FamilySystem::ResultOrSuccess(const char* operation, const NetMsgBody& body, const char* successKey) {
  m_received.Take(operation, body);
  const int32_t ret = body.I32(kRetAt);
  if (ret == 0) ShowByKey(successKey);
  else ShowByCode(ret);
}

void FamilySystem::OnDonateRsp(const NetMsgBody& b) { ResultOrSuccess("FamilySystem::OnDonateRsp", b, "FAMILY_DENOTE_SUCCESS"); }
void FamilySystem::OnChallengeLaunchRsp(const NetMsgBody& b) {
  ResultOrSuccess("FamilySystem::OnChallengeLaunchRsp", b, "FAMILY_CHALLENGE_LAUNCH_SUCCESS");
}
void FamilySystem::OnChallengeRefuseRsp(const NetMsgBody& b) {
  ResultOrSuccess("FamilySystem::OnChallengeRefuseRsp", b, "FAMILY_CHALLENGE_REFUSE_SUCCESS");
}
void FamilySystem::OnChallengeCounterattackRsp(const NetMsgBody& b) {
  ResultOrSuccess("FamilySystem::OnChallengeCounterattackRsp", b, "FAMILY_CHALLENGE_COUNTERATTACK_SUCCESS");
}
void FamilySystem::OnReviveNpcRsp(const NetMsgBody& b) {
  // An empty body is recorded but shows neither the success nor an error text.
  if (b.Size() == 0) {
    m_received.Take("FamilySystem::OnReviveNpcRsp", b);
    return;
  }
  ResultOrSuccess("FamilySystem::OnReviveNpcRsp", b, "FAMILY_REVIVE_NPC_SUCCESS");
}

namespace {
// Duty numbers as CheckSelfDuty takes them; 1 is the leader.
constexpr int32_t kShaikhDuty = 1;
constexpr int32_t kElderDuty = 2;
}  // namespace

void FamilySystem::ReacceptFamilyQuests() {
  const SocialWorldHooks& hooks = GetSocialWorldHooks();
  // Runs before the table check, so triggers are re-tested even when the quest table is not
  // loaded.
  if (hooks.retestFamilyQuestTriggers) hooks.retestFamilyQuestTriggers();
  const AxFamilyAutoAcceptTask* tasks = FindStoredTable<AxFamilyAutoAcceptTask>();
  if (!tasks || !hooks.acceptFamilyQuest) return;
  for (int32_t i = 0; i < tasks->GetCount(); ++i) {
    const tagFAMILY_AUTOQUEST_CFG* row = tasks->GetRecord(i);
    if (!row) continue;
    // Stays false for a taskKind other than 1, 2 or 3, so such a row is skipped.
    bool holds = false;
    switch (row->taskKind) {
      case 1: holds = CheckSelfDuty(kShaikhDuty); break;
      case 2: holds = CheckSelfDuty(kElderDuty); break;
      case 3: holds = IsNormalMember(); break;
      default: break;
    }
    // The first quest the hook turns down ends the whole pass; later rows are not asked for, even
    // if the duty allows them.
    if (holds && !hooks.acceptFamilyQuest(row->value)) return;
  }
}

void FamilySystem::OnFortTournamentInfoSync(int32_t fortLevel, int32_t kofLevel, int32_t fortScore) {
  // SetTournament takes the kof level first and the fort level second, the reverse of this
  // method's parameters. All are int32_t, so the compiler would not catch a swap. The record is
  // only looked up, not created.
  if (GeFamilyData* family = FindFamilyData(GetMainPlayerId())) family->SetTournament(kofLevel, fortLevel, fortScore);
}

// Drops only the recorded answers; the record, invitations and bubbles are cleared by OnLeave.
void FamilySystem::ClearSession() { m_received.Clear(); }
