/*
 * Runs the player's side of team matching as a state machine over m_state. A sign-up goes out
 * through RequestEnter, the server's reply moves the state to waiting, a match result to
 * confirming and the agree reply to agreed, while a failed match returns it to waiting. Update
 * drives the clock: it checks penalty and usability every few seconds and counts down the running
 * match. Match result and agreement status are kept as raw bytes, which the show methods decode
 * when they draw. Panels are reached only through the team's hooks, and a missing hook is skipped.
 */
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

// The records go over the network as raw memory and are read at fixed offsets, so a changed size
// or padding must stop the build. The sizes fit five entries: 12 + 5 * 9 = 57 bytes for the agree
// notice.
static_assert(sizeof(TEAM_PLATFORM_ENTER_REQ) == 20 && sizeof(TEAM_PLATFORM_CANCEL_REQ) == 4);
static_assert(sizeof(TEAM_PLATFORM_AGREE_MATCH_REQ) == 4 && sizeof(TEAM_PLATFORM_REJECT_MATCH_REQ) == 4);
static_assert(sizeof(TEAM_PLATFORM_ACTOR_INFO) == 48 && sizeof(TEAM_PLATFORM_AGREE_STATUS) == 9);
static_assert(sizeof(TEAM_PLATFORM_MATCH_RLT_NOTIFY) == AxTeamPlatform::kMatchResultSize);
static_assert(sizeof(TEAM_PLATFORM_AGREE_NOTIFY) == AxTeamPlatform::kAgreeStatusSize);
static_assert(sizeof(TEAM_PLATFORM_FAIL_RSP) == 12 && sizeof(TEAM_PLATFORM_MATCH_FAIL_NOTIFY) == 64);
static_assert(offsetof(TEAM_PLATFORM_MATCH_RLT_NOTIFY, member_list) == 16);
static_assert(offsetof(TEAM_PLATFORM_AGREE_NOTIFY, member_status) == 12);

namespace {
constexpr size_t kStatusSize = sizeof(TEAM_PLATFORM_AGREE_STATUS);
constexpr size_t kFailSize = sizeof(TEAM_PLATFORM_FAIL_RSP);

const TeamWorldHooks& PlatformHooks() { return GetTeamWorldHooks(); }
bool PageExists() { return PlatformHooks().platformPageExists && PlatformHooks().platformPageExists(); }
bool HeadExists() { return PlatformHooks().headPanelExists && PlatformHooks().headPanelExists(); }
void ShowPlatformView(int32_t view) {
  if (PlatformHooks().platformShowView) PlatformHooks().platformShowView(view);
}
void HideConfirm() {
  if (PlatformHooks().platformHideConfirm) PlatformHooks().platformHideConfirm();
}
void HideAgreement() {
  if (PlatformHooks().agreementHide) PlatformHooks().agreementHide();
}
void ShowPlatformKey(const char* key) {
  if (PlatformHooks().showTextByKey) PlatformHooks().showTextByKey(key, nullptr, 0);
}

bool SendPlatform(int message, const void* record, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, record, int(size));
}
// These requests carry nothing but one zero 32-bit field, which matches the 4-byte size asserted
// above.
bool SendPlatformReserve(int message) {
  const int32_t reserve = 0;
  return SendPlatform(message, &reserve, sizeof(reserve));
}

// A member count from the server, clamped to the five entries (negative reads as none).
int32_t ClampPlatformCount(int32_t count) {
  return count < 0 ? 0 : count > AxTeamPlatform::kMaxMembers ? AxTeamPlatform::kMaxMembers : count;
}

// The game text of the key, or the fallback when it is empty.
std::string PlatformTextOr(const char* key, const char* const* args, int32_t count, const std::string& fallback) {
  std::string text = PlatformHooks().formatTextByKey ? PlatformHooks().formatTextByKey(key, args, count) : std::string();
  return text.empty() ? fallback : text;
}
}  // namespace

bool CheckUseableInGTS(const char* name) {
  bool usable = false;
  // A script that cannot be called counts as not usable, which keeps SelectExperience from sending
  // anything.
  if (!GeLuaCall("CheckUseableInGTS").Invoke(&GeLuaReadBool, &usable, name ? name : "")) return false;
  return usable;
}

// Keeps the two latest choices, newest first. Starting with (7, 0), choosing 9 gives (9, 7), and
// choosing 7 then gives (7, 0). Choosing the current first again changes nothing but still sends
// the request.
void AxTeamPlatform::SelectExperience(int64_t experience) {
  if (!CheckUseableInGTS("TEAMPLATFORM")) return;
  if (experience != m_first) {
    // Choosing the second again drops it; otherwise the old first moves to second place.
    if (experience == m_second) m_second = 0;
    else if (m_first != 0) m_second = m_first;
  }
  m_first = experience;
  RequestEnter(m_first, m_second);
}

// Sends the sign-up, or a cancel when both ids are zero. The state does not change here; that
// waits for OnEnterRsp.
void AxTeamPlatform::RequestEnter(int64_t first, int64_t second) {
  HideTeamPanel();
  // A match is being settled in these states, so neither a new sign-up nor a cancel may go out.
  if (m_state == kConfirming || m_state == kAgreed) {
    ShowPlatformKey("ZQWARN_TP_ON_CONFIRMING");
    return;
  }
  if (m_state == kPenalised) {
    ShowPlatformKey("ZQERR_TP_PUNISH_BUFF");
    return;
  }
  if (first == 0 && second == 0) {
    SendPlatformReserve(TEAM_PLATFORM_MSGID_CANCEL_REQ);
    return;
  }
  m_first = first;
  m_second = second;
  TEAM_PLATFORM_ENTER_REQ request{};
  // Zero ids are skipped so that the list has no gaps: (0, 5) sends ue_count 1 with 5 in entry 0.
  // The wire field holds only the low 32 bits of an id.
  for (int64_t experience : {first, second})
    if (experience != 0) request.selected_ue[request.ue_count++] = int32_t(uint32_t(uint64_t(experience)));
  const TeamSystem* team = GetTeamSystem();
  // Inside a team the real leadership decides the role and m_wantLeader is ignored; the wish
  // counts only for a player without a team.
  if (team->IsInTeam()) request.req_role = team->IsSelfLeader() ? TEAM_PLATFORM_ROLE_TEAM_LEADER : TEAM_PLATFORM_ROLE_NONE;
  else request.req_role = m_wantLeader ? TEAM_PLATFORM_ROLE_BE_LEADER : TEAM_PLATFORM_ROLE_NONE;
  request.reserve = 0;
  SendPlatform(TEAM_PLATFORM_MSGID_ENTER_REQ, &request, sizeof(request));
}

void AxTeamPlatform::RequestAgree() { SendPlatformReserve(TEAM_PLATFORM_MSGID_AGREE_MATCH_REQ); }

void AxTeamPlatform::RequestReject() { SendPlatformReserve(TEAM_PLATFORM_MSGID_REJECT_MATCH_REQ); }

void AxTeamPlatform::HideTeamPanel() {
  if (PlatformHooks().setPanelVisible) PlatformHooks().setPanelVisible(kPanelTeamList, kPanelHide);
}

void AxTeamPlatform::Update(float seconds) {
  m_checkSeconds += seconds;
  if (m_checkSeconds > kCheckSeconds) {
    // Restarting from zero drops the overshoot, so checks are a little more than kCheckSeconds
    // apart.
    m_checkSeconds = 0.0f;
    CheckPenalty();
    CheckUsable();
  }
  if (!m_countdownActive) return;
  // The test comes before the addition, so the step that passes the limit can still tick and the
  // following Update ends the countdown. The state is left alone here.
  if (m_countdownElapsed > float(m_countdownLength)) {
    m_countdownActive = false;
    m_countdownElapsed = 0.0f;
    return;
  }
  // Panels are told only when a whole second is crossed: 1.9 plus 0.2 goes from 1 to 2 and ticks,
  // 2.1 plus 0.2 does not. A long frame that crosses several seconds ticks once.
  const int32_t before = int32_t(m_countdownElapsed);
  m_countdownElapsed += seconds;
  if (int32_t(m_countdownElapsed) > before) OnCountdownTick();
}

// The elapsed part is cut to whole seconds, so 2.1 elapsed of 30 gives 28.
int32_t AxTeamPlatform::Remaining() const { return m_countdownLength - int32_t(m_countdownElapsed); }

int32_t AxTeamPlatform::MatchMembers() const {
  int32_t count = 0;
  // The buffer is a plain byte array, so the value is copied out instead of being read through a
  // cast pointer. The clamp afterwards keeps ShowAgreement inside its five marks.
  std::memcpy(&count, m_matchResult + offsetof(TEAM_PLATFORM_MATCH_RLT_NOTIFY, member_num), sizeof(count));
  return ClampPlatformCount(count);
}

// Draws from the kept match result, so OnMatchResultNotify must have stored it first. Without the
// table both texts are empty, but the dialog still shows.
void AxTeamPlatform::ShowConfirmation() {
  int32_t experience = 0;
  std::memcpy(&experience, m_matchResult + offsetof(TEAM_PLATFORM_MATCH_RLT_NOTIFY, ue_id), sizeof(experience));
  const AxTeamPlatformTable* table = FindStoredTable<AxTeamPlatformTable>();
  const std::string first = table ? table->GetGroupText(experience) : std::string();
  const std::string second = table ? table->GetName(experience) : std::string();
  if (PlatformHooks().platformShowConfirm) PlatformHooks().platformShowConfirm(first.c_str(), second.c_str(), Remaining());
}

void AxTeamPlatform::ShowAgreement() {
  const int32_t members = MatchMembers();
  bool marks[kMaxMembers] = {};
  // An entry is 9 bytes with the agree flag in its last one: for member 2 that is byte 12 + 18 + 8
  // = 38.
  for (int32_t i = 0; i < members; ++i)
    marks[i] = m_agreeStatus[offsetof(TEAM_PLATFORM_AGREE_NOTIFY, member_status) + i * kStatusSize + 8] != 0;
  if (PlatformHooks().agreementShow) PlatformHooks().agreementShow(members, marks, Remaining());
}

// Redraws the page from the current state without changing it. Idle has no case of its own and so
// draws nothing.
void AxTeamPlatform::RefreshView() {
  if (!PageExists()) return;
  switch (m_state) {
    case kWaiting: ShowPlatformView(kTeamPlatformWaiting); break;
    case kConfirming: ShowConfirmation(); break;
    case kAgreed:
      if (HeadExists()) ShowAgreement();
      break;
    case kPenalised: ShowPlatformView(kTeamPlatformPenalty); break;
    default: break;
  }
}

void AxTeamPlatform::CheckUsable() {
  // Usability matters only before a sign-up, and the page must be visible for the answer to be
  // seen.
  if (m_state != kIdle || !PlatformHooks().platformPageShown || !PlatformHooks().platformPageShown()) return;
  auto setUsable = [](bool usable, const std::string& reason) {
    if (PlatformHooks().platformSetUsable) PlatformHooks().platformSetUsable(usable, reason.c_str());
  };
  const TeamSystem* team = GetTeamSystem();
  if (!team->IsInTeam()) return setUsable(true, std::string());
  if (!team->IsSelfLeader())
    return setUsable(false, PlatformTextOr("ZQERR_TP_NOT_LEADER", nullptr, 0,
                                           "您已经在队伍中了且您不是队长，将不能使用组队平台！"));
  // -1 marks a level not yet seen. If no member has base info both stay -1, the difference is 0
  // and the platform counts as usable.
  int32_t highest = -1, lowest = -1;
  std::string highName, lowName;
  for (int32_t index = 0; index < kMaxMembers; ++index) {
    const TeamMemberEntry* member = team->FindMemberByIndex(index, kTeamSelectMembers);
    const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
    if (!base) continue;
    const int32_t level = base->GetLevel();
    if (highest < 0 || level > highest) {
      highest = level;
      highName = base->GetName();
    }
    if (lowest < 0 || level < lowest) {
      lowest = level;
      lowName = base->GetName();
    }
  }
  // A gap of exactly 5 is still allowed: levels 40 and 45 pass, 40 and 46 are refused with both
  // names.
  if (highest - lowest > 5) {
    const char* args[2] = {highName.c_str(), lowName.c_str()};
    const std::string fallback = highName + "与" + lowName + "的等级超过5级，不能使用组队平台！";
    return setUsable(false, PlatformTextOr("ZQWARN_TP_LEVEL_NOMATCH", args, 2, fallback));
  }
  setUsable(true, std::string());
}

void AxTeamPlatform::Reset() {
  // The state goes idle even when there is no page to update. A countdown still running is stopped
  // by its next tick, which finds the idle state.
  m_state = kIdle;
  if (!PageExists()) return;
  m_first = 0;
  m_second = 0;
  ShowPlatformView(kTeamPlatformSignUp);
  if (!HeadExists()) return;
  HideConfirm();
  HideAgreement();
}

// Goes back to waiting, not idle, so the chosen experiences are kept and a new match result can be
// accepted.
void AxTeamPlatform::CancelMatch() {
  m_state = kWaiting;
  // The countdown has to be stopped here because OnCountdownTick does nothing for it in the
  // waiting state.
  m_countdownActive = false;
  m_countdownElapsed = 0.0f;
  if (!PageExists() || !HeadExists()) return;
  ShowPlatformView(kTeamPlatformWaiting);
  HideConfirm();
  HideAgreement();
}

void AxTeamPlatform::OnEnterRsp() {
  if (!PageExists()) return;
  m_state = kWaiting;
  ShowPlatformView(kTeamPlatformWaiting);
}

void AxTeamPlatform::OnMatchResultNotify(const NetMsgBody& body) {
  // Only a waiting player takes a result, so a second one cannot overwrite the match being
  // confirmed.
  if (m_state != kWaiting) return;
  body.Copy(0, m_matchResult, sizeof(m_matchResult));
  // The agreement status kept so far belongs to an older match.
  std::memset(m_agreeStatus, 0, sizeof(m_agreeStatus));
  m_state = kConfirming;
  m_countdownActive = true;
  // The timer is reset before the dialog is shown, since ShowConfirmation reads Remaining, which
  // then gives the full length.
  m_countdownElapsed = 0.0f;
  if (PageExists()) ShowConfirmation();
}

void AxTeamPlatform::OnAgreeMatchRsp() {
  if (m_state != kConfirming || !HeadExists()) return;
  m_state = kAgreed;
  ShowAgreement();
}

// Before the player has agreed there is no agreement view to mark, so the notice is stored for
// ShowAgreement to draw later. Once agreed, the marks go straight to the open view.
void AxTeamPlatform::OnAgreeNotify(const NetMsgBody& body) {
  if (!HeadExists()) return;
  if (m_state != kAgreed) {
    body.Copy(0, m_agreeStatus, sizeof(m_agreeStatus));
    return;
  }
  const int32_t members = ClampPlatformCount(body.I32(offsetof(TEAM_PLATFORM_AGREE_NOTIFY, member_num)));
  for (int32_t i = 0; i < members; ++i) {
    const bool on = body.U8(offsetof(TEAM_PLATFORM_AGREE_NOTIFY, member_status) + i * kStatusSize + 8) != 0;
    if (PlatformHooks().agreementSetMark) PlatformHooks().agreementSetMark(i, on);
  }
}

void AxTeamPlatform::OnCountdownTick() {
  if (m_state == kConfirming) {
    if (PlatformHooks().platformSetCountdown) PlatformHooks().platformSetCountdown(Remaining());
  } else if (m_state == kAgreed) {
    if (PlatformHooks().agreementSetCountdown) PlatformHooks().agreementSetCountdown(Remaining());
  } else if (m_state == kIdle) {
    m_countdownActive = false;
    m_countdownElapsed = 0.0f;
  }
}

void AxTeamPlatform::EnterPenalty() {
  // Only an idle player enters the penalty, so a running match is not interrupted. CheckPenalty
  // keeps calling, so the penalty starts at a later check if the buff is still there once the
  // state is idle.
  if (m_state != kIdle) return;
  m_state = kPenalised;
  m_penalised = true;
  ShowPlatformView(kTeamPlatformPenalty);
}

void AxTeamPlatform::CheckPenalty() {
  const GeBaseInfoData* self = GetDataStorage() ? FindBaseInfoData(GetMainPlayerId()) : nullptr;
  if (self) {
    const AxTeamPlatformConfigTable* config = FindStoredTable<AxTeamPlatformConfigTable>();
    const int32_t first = config ? config->GetFirstBuffId() : -1;
    const int32_t second = config ? config->GetSecondBuffId() : -1;
    // Either of the two configured buffs is enough; without the config table both ids are -1.
    if (self->FindBuff(first).valid || self->FindBuff(second).valid) {
      EnterPenalty();
      return;
    }
  }
  if (m_penalised && m_state == kPenalised) {
    m_state = kIdle;
    m_penalised = false;
    ShowPlatformView(kTeamPlatformSignUp);
  }
}

void AxTeamPlatform::OnMatchFailNotify(const NetMsgBody& body) {
  CancelMatch();
  const size_t count = size_t(ClampPlatformCount(body.I32(0)));
  const uint64_t self = GetMainPlayerId();
  // Entries are 12 bytes, a 32-bit result followed by the 64-bit player id. A result of 0 is no
  // failure, and the player's own entry is left out.
  for (size_t i = 0; i < count; ++i) {
    const size_t at = offsetof(TEAM_PLATFORM_MATCH_FAIL_NOTIFY, fail_ret_list) + i * kFailSize;
    const int32_t ret = body.I32(at);
    if (ret != 0 && body.U64(at + 4) != self && PlatformHooks().showTextByCode) PlatformHooks().showTextByCode(ret);
  }
}
