/*
 * Login answers are turned into client state here: the stored role list, the server flags, the
 * chosen role's id and the next procedure to switch to. SendLoginWorldRequest stores the account
 * number that later role creation and logout requests read back, so it has to come first. Creation
 * and deletion answers copy the stored list, change the copy and store it again whole. Both ways
 * out send LOGOUT before they disconnect. BindLoginHandlers connects the answers, and
 * InstallNetGameHooks lets the network layer call the request and notice routines without knowing
 * them.
 */
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/report/RsHelper.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "net/GeNetClock.h"
#include "net/LaunchInfo.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

// The role list is copied to and from the config as raw bytes, so the record and the stored block
// must have the same size.
static_assert(sizeof(LOGIN_WORLD_RSP) == AxPlayerServerConfig::kRoleListSize);

namespace {

constexpr int32_t kMaxRoles = ACTOR_MAX_PER_USER;
constexpr int32_t kPresenceKind = 65586;
constexpr int kCreateWaitText = 139;
constexpr int kCreateFailText = 138;
constexpr int32_t kBlockedAccount = -79005;

// Rewritten by every login answer that has a body, refused ones included.
bool g_serverFlags[3] = {};
// Handle of the waiting box RequestCreateActor opened; the creation answer uses it and sets it
// back to 0.
uint32_t g_createWaitBox = 0;

// The stored role list as a record, its count clamped to 0..8.
std::unique_ptr<LOGIN_WORLD_RSP> CopyRoleList() {
  auto list = std::make_unique<LOGIN_WORLD_RSP>();
  // Callers work on a copy, so a change counts only once StoreRoleList has written it back.
  std::memcpy(list.get(), AxPlayerServerConfig::Instance()->GetRoleList(), sizeof *list);
  const int32_t count = list->actor_count;
  // The count is used as an index bound for actor[], so a stored 11 is taken as 8 and a stored -1
  // as 0.
  list->actor_count = std::clamp(count, 0, kMaxRoles);
  return list;
}

void StoreRoleList(const LOGIN_WORLD_RSP& list) { AxPlayerServerConfig::Instance()->SetRoleList(&list, sizeof list); }

void LogLogin(const std::string& text) { g_logZq.Write(GE_LOG_ERROR, text.c_str()); }

}  // namespace

// The scan runs back from the end, so zero bytes inside the signature stay: a last non-zero byte
// at index 99 gives 100. Testing length first keeps an all-zero block from being read before its
// start.
uint32_t SignatureLength(const uint8_t* block) {
  if (!block) return 0;
  uint32_t length = 512;
  while (length > 0 && block[length - 1] == 0) --length;
  return length;
}

// Empty fields between semicolons count, so positions stay fixed. "a;b;c;d" gives four fields and
// the text "正在b游戏中 c d"; field 0 is not shown and fields past the fourth are ignored.
std::string PresenceText(const std::string& launcherText) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = launcherText.find(';', start);
    fields.push_back(launcherText.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (fields.size() < 4) return "正在玩墨川行记";
  return "正在" + fields[1] + "游戏中 " + fields[2] + " " + fields[3];
}

void SendLoginWorldRequest(int userId, const void* signature) {
  // Stored before the send, because RequestCreateActor and the logout routines take the user id
  // from here and not from a parameter.
  SetCurrentAccountNumber(static_cast<uint32_t>(userId));
  LOGIN_WORLD request{};
  request.user_id = static_cast<uint32_t>(userId);
  request.client_ver = kClientVersion;
  request.key = 0;
  request.client_mac = AxSystemInfoReporter::ReadMacValue();
  request.client_is_micro = 1;
  if (signature) {
    // The copy takes the full size of the signature field, so a non-null pointer must lead to that
    // many readable bytes, however short the signature is.
    std::memcpy(request.signature, signature, sizeof request.signature);
    request.signature_len = SignatureLength(request.signature);
  }
  RsHelper::Get().Load(userId, kPresenceKind);
  // The presence text is put before the send and does not depend on its result.
  RsHelper::Get().Put(PresenceText(LaunchInfo::GetLauncherText()).c_str(), "");
  if (!SendNetMessage(LOGIN_MSGID_LOGIN_WORLD, &request, sizeof request))
    OutputDebugStringA("LOGIN_MSGID_LOGIN_WORLD 发送失败!\n");
}

void SendRelayReport() {
  if (!IsMainProcedureCurrent()) return;
  LOGIN_RELAY_REPORT_REQ report{};
  report.actor_rid = GetMainPlayerId();
  report.map_id = static_cast<int32_t>(LogicMapId());
  SendNetMessage(LOGIN_MSGID_RELAY_REPORT_REQ, &report, sizeof report);
  // The operating mode is reset whether or not the report could be sent.
  ResetMainOperatingMode();
}

void RequestCreateActor(const char* name, int32_t gender, int32_t career, int32_t hair, int32_t hairColor,
                        int32_t face, int32_t body, int32_t newEquipment, int32_t head) {
  CREATE_ACTOR request{};
  request.user_id = CurrentAccountNumber();
  CopyStringTruncated(request.name, sizeof request.name, name ? name : "");
  // The record's order differs from the parameters' order: body comes second, a fixed 0 third, and
  // face and head come last. The initializer is positional, so swapped integers would compile and
  // give the role a wrong look.
  request.actor_model = ACTOR_MODEL{gender, body, 0, hair, hairColor, face, head};
  request.new_equipment = newEquipment;
  request.career = career;
  // Only a sent request keeps a box handle, as only then can an answer come to end the wait. The
  // failure box is left to the player.
  if (SendNetMessage(LOGIN_MSGID_CREATE_ACTOR, &request, sizeof request))
    g_createWaitBox = GetGameInterface().ShowMessageBoxById(kCreateWaitText, 0);
  else
    GetGameInterface().ShowMessageBoxById(kCreateFailText, 1);
}

void SwitchToRoleSelect(int disconnect) {
  if (GetGameInterface().IsMainLayerCurrent()) GetGameInterface().CloseOpenForms();
  NetSystem* net = GetNetSystem();
  if (!net) return;
  LOGOUT logout{};
  // The id goes into the record before it is cleared below; the other way round the server would
  // get user id 0.
  logout.user_id = CurrentAccountNumber();
  logout.flag = disconnect ? 0 : 2;
  if (disconnect) SetCurrentAccountNumber(0);
  net->SendMessage(LOGIN_MSGID_LOGOUT, &logout, sizeof logout);
  // The connection closes only after the logout has been handed to it. Going back to role
  // selection keeps both the connection and the account id.
  if (disconnect) net->Disconnect();
}

void LogoutAndQuit() {
  if (GetGameInterface().IsMainLayerCurrent()) GetGameInterface().CloseOpenForms();
  if (NetSystem* net = GetNetSystem()) {
    LOGOUT logout{};
    logout.user_id = CurrentAccountNumber();
    logout.flag = 0;
    net->SendMessage(LOGIN_MSGID_LOGOUT, &logout, sizeof logout);
    SetCurrentAccountNumber(0);
    net->Disconnect();
  }
  // Runs without a net system too, so the player can leave when nothing is connected.
  QuitGame();
}

// The error number appears only in the returned text and not in the box; the hook in
// InstallNetGameHooks writes that text to the network log.
std::string ShowConnectError(int textIndex, int code) {
  GetGameInterface().DestroyLoadingBar();
  GetGameInterface().ShowMessageBoxById(textIndex, 1);
  return GeFormat("无法连接到服务器，错误号%d", code);
}

std::string FormatAccountBlockText(int32_t reason, uint32_t time) {
  std::string date;
  if (time != 0) {
    // Beijing time whatever the local zone: shifted in 64 bits, then read as UTC.
    const time_t shifted = static_cast<time_t>(int64_t(time) + 28800);
    std::tm fields{};
    if (gmtime_r(&shifted, &fields))
      date = GeFormat("%04d年%02d月%02d日%02d时%02d分", fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                      fields.tm_hour, fields.tm_min);
  }
  // Any reason outside 1 to 4 keeps this general key.
  const char* key = "E_STRING_ACOUNTBLOCK_TEXT_OTHER";
  switch (reason) {
    case 1: key = "E_STRING_ACOUNTBLOCK_TEXT_FAKE_INFO"; break;
    case 2: key = "E_STRING_ACOUNTBLOCK_TEXT_ILLEGAL_STUDIO"; break;
    case 3: key = "E_STRING_ACOUNTBLOCK_TEXT_USE_BUG"; break;
    case 4: key = "E_STRING_ACOUNTBLOCK_TEXT_BUFFET"; break;
    default: break;
  }
  return FormatStringTableText(key, date.c_str());
}

void FireLoginRenameEvent() {
  // Slots 1 and 2 are left as constructed but still passed, so that the empty text and the 1
  // arrive as the fourth and fifth arguments.
  GeLuaValue values[5];
  values[0] = ge_lua_detail::ToValue("LoginRename");
  values[3] = ge_lua_detail::ToValue("");
  values[4] = ge_lua_detail::ToValue(1);
  GeLuaCall("FireEvent").InvokeValues(values, 5, nullptr, nullptr);
}

bool GetLoginServerFlag(int bit) { return bit >= 0 && bit < 3 && g_serverFlags[bit]; }

// Set by the enter-game answer when its result is 0.
uint64_t GetChosenRoleId() { return GetEnterWorldValues().roleId; }

void OnLoginWorldAnswer(const void* body, int length) {
  if (!body || length <= 0) return;
  auto answer = std::make_unique<LOGIN_WORLD_RSP>();
  NetMsgBody(body, length).Copy(0, answer.get(), sizeof *answer);
  // From here to the switch everything runs for refused logins as well, so the clock and the flags
  // follow the latest answer whatever its result.
  StartSecondsTimer(static_cast<int>(answer->timestamp));
  // A flag of 5 sets entries 0 and 2 and clears entry 1. Entry 0 also switches the system info
  // reporter below.
  for (int bit = 0; bit < 3; ++bit) g_serverFlags[bit] = (answer->flag >> bit) & 1;
  AxSystemInfoReporter::SetEnabled(g_serverFlags[0]);
  GetActivityManager()->OnLoginWorldRsp();
  switch (answer->ret) {
    case 0: {
      GetGameInterface().DestroyLoadingBar();
      const int32_t received = answer->actor_count;
      // The count is limited before the list is stored, and a differing one is logged with both
      // numbers, for example 9 taken as 8.
      const int32_t count = std::clamp(received, 0, kMaxRoles);
      if (count != received)
        LogLogin(GeFormat("LOGIN_MSGID_LOGIN_WORLD_RSP: role count %d taken as %d", received, count));
      answer->actor_count = count;
      StoreRoleList(*answer);
      // An account with roles goes to procedure 1, one without any to procedure 2. The list is
      // stored first so that it is there when the procedure changes.
      RequestProcedureChange(count > 0 ? 1 : 2);
      break;
    }
    case -79004:
    case -50030: GetGameInterface().ShowLoginFail(answer->ret, ""); break;
    // The only refusal that carries a detail text, built from the block's reason and start time.
    case kBlockedAccount:
      GetGameInterface().ShowLoginFail(answer->ret,
                                 FormatAccountBlockText(answer->block_info.reason, answer->block_info.start_ts));
      break;
    default: ShowGameErrorInfoNoArgs(-1, answer->ret); break;
  }
}

void On_LOGIN_MSGID_CREATE_ACTOR_RSP(const void* body, int length) {
  // The waiting box is answered before the body is looked at, so an empty or refused answer does
  // not leave it waiting.
  GetGameInterface().AnswerMessageBox(g_createWaitBox, false);
  g_createWaitBox = 0;
  if (!body || length <= 0) return;
  auto answer = std::make_unique<CREATE_ACTOR_RSP>();
  NetMsgBody(body, length).Copy(0, answer.get(), sizeof *answer);
  if (answer->ret != 0) {
    ShowGameErrorInfoNoArgs(-1, answer->ret);
    return;
  }
  auto list = CopyRoleList();
  // The new role brings a fresh server time, and the older entries take it over so that all roles
  // are measured against the same moment.
  for (int32_t i = 0; i < list->actor_count; ++i) list->actor[i].svr_cur_time = answer->info.svr_cur_time;
  // With 7 roles the new one goes to index 7 and the count becomes 8. With 8 there is no slot
  // left, so it is only logged, and the procedure change below still happens.
  if (list->actor_count < kMaxRoles) {
    list->actor[list->actor_count] = answer->info;
    ++list->actor_count;
  } else {
    LogLogin("LOGIN_MSGID_CREATE_ACTOR_RSP: the role list holds 8 roles, the new role is not listed");
  }
  StoreRoleList(*list);
  RequestProcedureChange(1);
}

void On_LOGIN_MSGID_DELETE_ACTOR_RSP(const void* body, int length) {
  DELETE_ACTOR_RSP answer{};
  NetMsgBody(body, length).Copy(0, &answer, sizeof answer);
  if (answer.ret != 0) {
    ShowGameErrorInfoNoArgs(-1, answer.ret);
    return;
  }
  auto list = CopyRoleList();
  int32_t found = -1;
  // The loop ends at the first match; an id that is not in the list leaves the stored list and the
  // display as they are.
  for (int32_t i = 0; i < list->actor_count && found < 0; ++i)
    if (list->actor[i].actor_id == answer.actor_id) found = i;
  if (found < 0) return;
  // A real deletion closes the gap: with 3 roles and index 0 removed, entries 1 and 2 move to 0
  // and 1, the count becomes 2 and slot 2 is cleared. Otherwise the role keeps its place and is
  // only marked, with its deletion time and the server's time.
  if (answer.is_real_deleted) {
    for (int32_t i = found; i + 1 < list->actor_count; ++i) list->actor[i] = list->actor[i + 1];
    --list->actor_count;
    list->actor[list->actor_count] = LOGIN_ACTOR_INFO{};
  } else {
    LOGIN_ACTOR_INFO& role = list->actor[found];
    role.is_deleted = 1;
    role.deleted_time = answer.delete_time;
    role.svr_cur_time = answer.svr_cur_time;
  }
  StoreRoleList(*list);
  GetGameInterface().RefreshRoleList();
}

void On_LOGIN_MSGID_ENTER_GAME_RSP(const void* body, int length) {
  if (!body || length <= 0) return;
  ENTER_GAME_RSP answer{};
  NetMsgBody(body, length).Copy(0, &answer, sizeof answer);
  // A refused entry changes nothing, so the previously chosen role id stays.
  if (answer.ret != 0) return;
  const uint64_t id = answer.actor_id;
  // The 64-bit id is split with the low half first: 0x200000001 is passed as 1 and 2.
  if (NetSystem* net = GetNetSystem()) net->SetSessionValues(uint32_t(id), uint32_t(id >> 32));
  GetEnterWorldValues().roleId = id;
}

void On_LOGIN_MSGID_KICKOUT(const void* body, int length) {
  const int32_t reason = NetMsgBody(body, length).I32(offsetof(KICK_OUT, reason));
  if (NetSystem* net = GetNetSystem()) {
    // Reconnecting is switched off first, so that Disconnect already finds it off.
    net->SetGameReconnectEnabled(false);
    net->Disconnect();
  }
  // Text for reasons without a case of their own, such as 3.
  int text = 130;
  switch (reason) {
    case 0: text = 133; break;
    case 1: text = 131; break;
    case 2: text = 132; break;
    case 4: text = 134; break;
    case 5: text = 135; break;
    default: break;
  }
  const int32_t box = static_cast<int32_t>(GetGameInterface().ShowMessageBoxById(text, 1));
  // The box handle is kept as further value 0 for reason 0 and as value 1 for the others; for
  // reason 2 it is not kept.
  if (reason == 0)
    AxPlayerServerConfig::Instance()->SetFurtherValue(0, box);
  else if (reason != 2)
    AxPlayerServerConfig::Instance()->SetFurtherValue(1, box);
}

void On_LOGIN_MSGID_UISET_ACTOR_DOWN(const void* body, int length) {
  if (!body) return;
  uint8_t block[AxPlayerServerConfig::kSettingsSize];
  NetMsgBody(body, length).Copy(0, block, sizeof block);
  // Apply gets a block of the full settings size whatever the body's length.
  AxPlayerServerConfig::Instance()->Apply(block, sizeof block);
}

void On_LOGIN_MSGID_UISET_ACCOUNT_DOWN(const void* body, int length) {
  if (!body) return;
  // A short body counts as zero-filled.
  UISET_ACCOUNT settings{};
  NetMsgBody(body, length).Copy(0, &settings, sizeof settings);
  AxAcceleratorSupport::Instance().OnAccountSettings(&settings);
}

void On_LOGIN_MSGID_PREPARE_NOTIFY(const void* body, int length) {
  // Other login types are ignored.
  if (NetMsgBody(body, length).I32(offsetof(LOGIN_PREPARE_NOTIFY, login_type)) == 1) SendRelayReport();
}

void On_LOGIN_MSGID_RENAME_ACTOR_RSP(const void* body, int length) {
  if (!body || length <= 0) return;
  const NetMsgBody answer(body, length);
  if (answer.I32(offsetof(LOGIN_RENAME_ACTOR_RSP, ret)) != 0) {
    FireLoginRenameEvent();
    return;
  }
  // A new name is applied only while layer 1 is current; on another layer the answer is dropped.
  // The failure event above fires on any layer.
  if (GetGameInterface().GetCurrentLayer() != 1) return;
  const uint64_t id = answer.U64(offsetof(LOGIN_RENAME_ACTOR_RSP, actor_rid));
  const std::string name = answer.Text(offsetof(LOGIN_RENAME_ACTOR_RSP, actor_name), ACTOR_NAME_LEN);
  GetGameInterface().SetRoleName(id, name);
  GetGameInterface().RefreshRoleList();
}

void BindLoginHandlers(NetSystem& net) {
  const int a = NetSystem::kLoginTable;
  net.BindHandler(a, LOGIN_MSGID_LOGIN_WORLD_RSP, &OnLoginWorldAnswer);
  net.BindHandler(a, LOGIN_MSGID_CREATE_ACTOR_RSP, &On_LOGIN_MSGID_CREATE_ACTOR_RSP);
  net.BindHandler(a, LOGIN_MSGID_DELETE_ACTOR_RSP, &On_LOGIN_MSGID_DELETE_ACTOR_RSP);
  net.BindHandler(a, LOGIN_MSGID_ENTER_GAME_RSP, &On_LOGIN_MSGID_ENTER_GAME_RSP);
  net.BindHandler(a, LOGIN_MSGID_KICKOUT, &On_LOGIN_MSGID_KICKOUT);
  net.BindHandler(NetSystem::kGameTable, LOGIN_MSGID_UISET_ACTOR_DOWN, &On_LOGIN_MSGID_UISET_ACTOR_DOWN);
  net.BindHandler(a, LOGIN_MSGID_UISET_ACCOUNT_DOWN, &On_LOGIN_MSGID_UISET_ACCOUNT_DOWN);
  net.BindHandler(a, LOGIN_MSGID_PREPARE_NOTIFY, &On_LOGIN_MSGID_PREPARE_NOTIFY);
  net.BindHandler(a, LOGIN_MSGID_RENAME_ACTOR_RSP, &On_LOGIN_MSGID_RENAME_ACTOR_RSP);
}

namespace {
// Null until SetSceneInputReset is called, which is why SendLeaveWorldRequest tests it.
void (*g_sceneInputReset)() = nullptr;
}  // namespace

// Keeps one routine: a later call replaces the earlier one, and null removes it.
void SetSceneInputReset(void (*reset)()) { g_sceneInputReset = reset; }

void SendLeaveWorldRequest() {
  if (g_sceneInputReset) g_sceneInputReset();
}

void InstallNetGameHooks() {
  NetGameHooks hooks;
  hooks.sendLoginWorld = &SendLoginWorldRequest;
  hooks.sendRelayReport = &SendRelayReport;
  // ShowConnectError both shows the box and returns the line, so one call serves the player and
  // the log.
  hooks.showConnectionError = [](int textIndex, int code) {
    g_logNet.Write(GE_LOG_NET_ERROR, ShowConnectError(textIndex, code).c_str());
  };
  hooks.showDisconnectPrompt = [] { GetGameInterface().ShowDisconnectPrompt(); };
  hooks.showReconnectNotice = [] { GetGameInterface().ShowScreenNotice(GetStringTableText("E_STRING_RECONNECT_TEXT").c_str(), 3); };
  SetNetGameHooks(hooks);
}
