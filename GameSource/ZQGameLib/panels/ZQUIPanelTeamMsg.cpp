/*
 * Queues incoming team requests and shows one at a time with a countdown and buttons to accept,
 * refuse or look at the team. AddRequest copies a payload into m_queue, ShowRequest moves one
 * entry into m_current, and Accept, Refuse or Request reply to it and end in Finish, which hides
 * the form and brings up the next waiting entry. Running out of time, Escape and hiding the panel
 * all count as a refusal. m_answering blocks re-entry while a reply or a hide is under way, and
 * m_awaitingAnswer tells OnSwitch whether a hide must still become a refusal.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// A name's position is its index in m_controls, so this order must agree with kForm, kText, kOk
// and the other index constants.
constexpr const char* kControlNames[] = {"TeamMsgForm",       "TeamMsg_Text",     "TeamMsg_BN_OK",
                                         "TeamMsg_BN_Cancel", "TeamMsg_BN_Close", "TeamMsg_BN_Help",
                                         "TeamMsg_BN_Request"};
constexpr int32_t kEscape = 27;
constexpr size_t kNameAt = 16, kNameBytes = 32;
ZQUIPanelTeamMsg* g_teamMsg = nullptr;

// The name of bytes 16..47 of a request record: read to its 32 bytes at most.
std::string RecordName(const uint8_t* record) {
  const char* name = reinterpret_cast<const char*>(record + kNameAt);
  // At most 31 bytes are kept, so a copy into a zeroed 32-byte field, as in Request, still ends in
  // a zero byte.
  return std::string(GbkCut(std::string_view(name, strnlen(name, kNameBytes)), kNameBytes - 1));
}
bool Send(int message, const void* body, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(message, body, int(size));
}
void ShowKeyWithName(const char* key, const std::string& name) {
  const char* args[1] = {name.c_str()};
  ShowGameErrorInfoByKey(GAME_ERROR_TEAM, key, args, 1);
}
// 9113: the answer, then bytes 0..15, 48..59 and 60..187 of the request record.
void SendRecordAnswer(const uint8_t* record, int32_t answer) {
  uint8_t body[160] = {};
  PutLeU32(body, 0, uint32_t(answer));
  // The parts fill the body exactly, 4 + 16 + 12 + 128 = 160 bytes; the name at bytes 16..47 of
  // the record is not sent back.
  std::memcpy(body + 4, record, 16);
  std::memcpy(body + 20, record + 48, 12);
  std::memcpy(body + 32, record + 60, 128);
  Send(ZQUIPanelTeamMsg::kAnswerMessage, body, sizeof body);
}
// 9382: the answer, the follow request's second value, then its first (the leader).
void SendFollowAnswer(const int32_t* follow, int32_t answer) {
  uint8_t body[20] = {};
  PutLeU32(body, 0, uint32_t(answer));
  // follow counts in int32_t, so follow + 2 is byte offset 8, the start of the second 8-byte
  // value.
  std::memcpy(body + 4, follow + 2, 8);
  std::memcpy(body + 12, follow, 8);
  Send(ZQUIPanelTeamMsg::kFollowAnswerMessage, body, sizeof body);
}
bool TeamHasApplicants() {
  TeamSystem* team = GetTeamSystem();
  return team && !team->GetJoinRequests().empty();
}

}  // namespace

ZQUIPanelTeamMsg::ZQUIPanelTeamMsg() : AxNamedPanel("ZQUIPanelTeamMsg", 1.0f) { g_teamMsg = this; }

ZQUIPanelTeamMsg::~ZQUIPanelTeamMsg() {
  // Only the registered panel clears the pointer, so destroying an older one leaves a newer
  // registration in place.
  if (g_teamMsg == this) g_teamMsg = nullptr;
}

ZQUIPanelTeamMsg* ZQUIPanelTeamMsg::Get() { return g_teamMsg; }

void ZQUIPanelTeamMsg::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = ui ? ui->FindWindow(kControlNames[i], "") : nullptr;
    if (!w) AxShowLayoutWindowMissing(kControlNames[i]);
    // A missing control is stored as null and reported once here; the other methods test for null
    // before using it.
    m_controls[size_t(i)] = w;
  }
}

void ZQUIPanelTeamMsg::AddRequest(uint64_t senderId, const char* text, int32_t kind, const void* payload, size_t size,
                                  int32_t seconds) {
  // A second request of the same kind from the same sender is dropped while the first still waits
  // in the queue.
  for (const auto& queued : m_queue)
    if (queued->senderId == senderId && queued->kind == kind) return;
  auto request = std::make_unique<TeamRequest>();
  request->seq = m_nextSeq++;
  request->senderId = senderId;
  request->text = text ? text : "";
  request->kind = kind;
  request->seconds = seconds;
  if (GeWindow* button = m_controls[kRequestBtn]) button->SetEnable(kind == 2);
  const uint8_t* bytes = static_cast<const uint8_t*>(payload);
  if (bytes) {
    // The copy is limited by both the payload size and the field size, so a long payload is cut
    // and a short one fills only the front.
    if (kind == 1) std::memcpy(request->teamUp, bytes, std::min(size, sizeof request->teamUp));
    else if (kind == 2) std::memcpy(request->invitation, bytes, std::min(size, sizeof request->invitation));
    else if (kind == 3) std::memcpy(request->follow, bytes, std::min(size, sizeof request->follow));
  }
  // Read before the move below, which leaves request null.
  const int32_t seq = request->seq;
  m_queue.push_back(std::move(request));
  // A follow request goes straight to the form; the other kinds wait behind a bubble that carries
  // their seq.
  if (kind == 3) ShowRequest(seq, false);
  else CallLuaAxAddBubble("Team", seq, 0, "组队", -1);
}

void ZQUIPanelTeamMsg::ShowText() {
  if (!m_current || !m_controls[kText]) return;
  char count[32];
  std::snprintf(count, sizeof count, "(%d)", m_current->seconds);
  m_controls[kText]->SetText((m_current->text + count).c_str());
}

void ZQUIPanelTeamMsg::ShowRequest(int32_t seq, bool joinTab) {
  // This path only opens the join tab of the team list and clears its notice; seq and the queue
  // are not touched.
  if (joinTab) {
    GetGameInterface().SetGamePanelVisible(APGT_TEAM_LIST, GUPSS_SHOW);
    if (ZQUIPanelTeamList* list = ZQUIPanelTeamList::Get()) list->ShowJoinTab();
    CallLuaAxDelBubble("Team", 1, 1);
    GetGameInterface().FlashForm("BN_SM_Team", false);
    return;
  }
  // A seq of -1 asks for the first waiting request and never displaces the one on show.
  if (seq == -1 && m_current) return;
  const auto match = [&](const auto& r) { return seq == -1 || r->seq == seq; };
  auto found = std::find_if(m_queue.begin(), m_queue.end(), match);
  if (found == m_queue.end()) return;
  // A request shown over another one loses nothing: the earlier one goes back to the queue.
  if (m_current) {
    m_queue.push_front(std::move(m_current));
    // push_front can invalidate found, so the search is repeated. With 4 on show and 5, 6 waiting,
    // asking for 6 makes the queue 4, 5, 6, then leaves 4, 5 waiting.
    found = std::find_if(m_queue.begin(), m_queue.end(), match);
  }
  m_current = std::move(*found);
  m_queue.erase(found);
  ShowText();
  if (GeWindow* button = m_controls[kRequestBtn]) button->SetEnable(m_current->kind == 2);
  if (GeWindow* form = m_controls[kForm]) form->SetVisible(true);
  m_awaitingAnswer = true;
  CallLuaAxDelBubble("Team", m_current->seq, 0);
  GetGameInterface().FlashForm("BN_SM_Team", !m_queue.empty() || TeamHasApplicants());
}

// Sends no answer for the requests it drops. The shown one lost its bubble in ShowRequest, so only
// the queued ones need theirs removed; silent leaves the flashing state as it is.
void ZQUIPanelTeamMsg::ClearRequests(bool silent) {
  m_current.reset();
  for (const auto& queued : m_queue) CallLuaAxDelBubble("Team", queued->seq, 0);
  m_queue.clear();
  if (!silent) GetGameInterface().FlashForm("BN_SM_Team", TeamHasApplicants());
}

void ZQUIPanelTeamMsg::Close() {
  ClearRequests(false);
  // Must come before the hide, or OnSwitch would take the hide for a refusal.
  m_awaitingAnswer = false;
  GetGameInterface().SetGamePanelVisible(APGT_TEAM_MSG, GUPSS_HIDE);
}

// Returns false when an answer is already running, so nested calls stop at once. A caller that
// gets true must reset m_answering before it calls Finish, which does nothing while the flag is
// set.
bool ZQUIPanelTeamMsg::BeginAnswer() {
  if (m_answering) return false;
  m_answering = true;
  m_awaitingAnswer = false;
  return true;
}

void ZQUIPanelTeamMsg::Accept() {
  if (!BeginAnswer()) return;
  if (m_current) {
    const TeamRequest& r = *m_current;
    if (r.kind == 1 || r.kind == 2) {
      const uint8_t* record = r.kind == 1 ? r.teamUp : r.invitation;
      SendRecordAnswer(record, 0);
      ShowKeyWithName(r.kind == 1 ? "TEAM_UP_ACCEPT" : "TEAM_INVITE_ACCEPT", RecordName(record));
      // This destroys *m_current, so r and record must not be used after it. Requests still
      // waiting are dropped as well.
      ClearRequests(false);
    } else if (r.kind == 3) {
      SendFollowAnswer(r.follow, 0);
      ShowGameErrorInfoByKey(GAME_ERROR_TEAM, "TEAM_FOLLOW_ACCEPT", nullptr, 0);
      ClearRequests(false);
    }
  }
  m_answering = false;
  Finish();
}

void ZQUIPanelTeamMsg::Refuse() {
  if (!BeginAnswer()) return;
  if (m_current) {
    const TeamRequest& r = *m_current;
    if (r.kind == 1 || r.kind == 2) {
      const uint8_t* record = r.kind == 1 ? r.teamUp : r.invitation;
      SendRecordAnswer(record, -1);
      // The queue is kept for these two kinds, so Finish goes on to the next request; refusing a
      // follow request empties it.
      ShowKeyWithName(r.kind == 1 ? "TEAM_UP_REFUSE" : "TEAM_INVITE_REFUSE", RecordName(record));
    } else if (r.kind == 3) {
      SendFollowAnswer(r.follow, -1);
      ShowGameErrorInfoByKey(GAME_ERROR_TEAM, "TEAM_FOLLOW_REFUSE", nullptr, 0);
      ClearRequests(false);
    }
  }
  m_answering = false;
  Finish();
}

void ZQUIPanelTeamMsg::Request() {
  if (!BeginAnswer()) return;
  if (m_current && m_current->kind == 2) {
    const uint8_t* record = m_current->invitation;
    uint8_t body[40] = {};
    // The body holds the first 8 record bytes, then up to 31 name bytes at offset 8; byte 39 stays
    // zero.
    std::memcpy(body, record, 8);
    const std::string name = RecordName(record);
    std::memcpy(body + 8, name.data(), std::min(name.size(), kNameBytes - 1));
    Send(kLookTeamMessage, body, sizeof body);
    if (ZQUIPanelTeamList* list = ZQUIPanelTeamList::Get()) {
      // The record lies inside m_current, so it is handed over before ClearRequests frees it. No
      // accept or refuse answer is sent on this path.
      list->SetViewedInvitation(record, kTeamInviteRecordSize);
      list->SetFromInvitation(1);
    }
    ClearRequests(false);
  }
  m_answering = false;
  Finish();
}

void ZQUIPanelTeamMsg::Finish() {
  if (m_answering) return;
  // Set for the length of the hide, so that OnSwitch ignores it.
  m_answering = true;
  m_current.reset();
  // No answer is awaited past this point: the hide below must not refuse anything.
  m_awaitingAnswer = false;
  GetGameInterface().SetGamePanelVisible(APGT_TEAM_MSG, GUPSS_HIDE);
  if (GeWindow* form = m_controls[kForm]) form->SetVisible(false);
  m_answering = false;
  if (!m_queue.empty()) ShowRequest(-1, false);
}

void ZQUIPanelTeamMsg::Update(float) {
  if (!m_current) return;
  // Each call takes one off whatever time has passed, and only for the shown request. A request
  // starting at 3 shows 2, 1 and 0 and is refused on the third call.
  if (m_current->seconds > 0) {
    --m_current->seconds;
    ShowText();
  }
  if (m_current->seconds < 1) Refuse();
}

int32_t ZQUIPanelTeamMsg::OnMessage(const GeUIMSG& msg) {
  // A null control matches no message.
  const auto is = [&](int32_t index) { return m_controls[size_t(index)] && m_controls[size_t(index)]->GetHandle() == msg.SrcWindowId; };
  if (msg.Msg == kTeamUiLButtonDown) {
    if (is(kOk)) Accept();
    else if (is(kRequestBtn)) Request();
    else if (is(kCancel) || is(kClose)) Refuse();
  } else if (msg.Msg == kTeamUiKeyDown && msg.wParam == uint32_t(kEscape)) {
    Refuse();
  }
  return UMR_HANDLE;
}

void ZQUIPanelTeamMsg::OnSwitch(uint32_t, bool shown) {
  if (m_answering) return;
  if (shown) {
    m_awaitingAnswer = true;
    // Finish is used here for its last step, which shows the first waiting request.
    if (!m_queue.empty()) Finish();
  } else if (m_awaitingAnswer) {
    Refuse();
  }
}
