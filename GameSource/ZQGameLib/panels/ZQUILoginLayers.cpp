/*
 * Ties the screens before a world session to the net system, the stored login data and the
 * character scene. Each Init that creates panels offers them to AddPanel and deletes a refused
 * one; an accepted panel is kept at most as a borrowed pointer, which Release clears. The role
 * record in AxPlayerServerConfig is the source of the list: the selection layer orders copies of
 * it, so a rename written to the record shows only after the next RefreshRoleList. The remembered
 * role name passes from the creation screen to the selection screen through state shared by this
 * file.
 */
#include "GameSource/ZQGameLib/panels/ZQUILoginLayers.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelCreateCharacter.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLogin.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPassport.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSelectCharacter.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "platform/win32/winuser.h"

namespace {

constexpr uint32_t kLayerKeyDown = 201;
constexpr uint32_t kLayerEscape = 27;
constexpr int32_t kLayerMaxListed = 8;

// Has to outlive the creation layer that sets it; the selection layer clears it on leaving, so the
// preference lasts for one visit.
std::string g_rememberedRoleName;

// The login data's role list as the protocol record (the count held to 0..8).
LOGIN_WORLD_RSP ReadLoginData() {
  LOGIN_WORLD_RSP list{};
  std::memcpy(&list, AxPlayerServerConfig::Instance()->GetRoleList(), std::min(sizeof list, AxPlayerServerConfig::kRoleListSize));
  // The count later serves as a loop bound and as an offset into the actor array, so a stored 12
  // becomes 8 and a stored -1 becomes 0.
  list.actor_count = std::clamp<int32_t>(list.actor_count, 0, kLayerMaxListed);
  return list;
}

// The bubble pass of the list from entry `first` on: newer `lastlogin` first, equal ones stay.
void SortByLastLogin(std::vector<LOGIN_ACTOR_INFO>& roles, size_t first) {
  // With `first` 1, the logins 5, 3, 9, 7 become 5, 9, 7, 3: the leading entry is never compared.
  // The strict comparison is what leaves equal logins in their order.
  const size_t n = roles.size();
  if (n < first + 2) return;
  for (size_t pass = 0; pass + 1 < n; ++pass)
    for (size_t k = first; k + 1 < n; ++k)
      if (roles[k].lastlogin < roles[k + 1].lastlogin) std::swap(roles[k], roles[k + 1]);
}

}  // namespace

// strnlen bounds the read, so a name that fills the whole field without a NUL is still taken
// correctly.
std::string RoleNameOf(const LOGIN_ACTOR_INFO& role) { return std::string(role.name, strnlen(role.name, sizeof role.name)); }

// ZQUIPanelCreateCharacter::CareerOfSlotKey is the inverse (career 1 gives key 3, key 3 gives
// career 1), so the two tables must change together.
int32_t CareerSlotKey(int32_t career) {
  static constexpr int32_t kKeys[] = {1, 3, 2, 4, 5};
  return career >= 0 && career < 5 ? kKeys[career] : 0;
}

const std::string& GetRememberedRoleName() { return g_rememberedRoleName; }
void SetRememberedRoleName(const std::string& name) { g_rememberedRoleName = name; }

void RotateSceneModel(int32_t career, int32_t model, float degrees) {
  CharacterSceneController* scene = GetCharacterSceneController();
  CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr;
  // RotateCharacter takes the model before the slot key, the reverse of this function's own
  // parameters.
  if (groups) groups->RotateCharacter(degrees, model, CareerSlotKey(career));
}

// ---- login

void ZQLoginListener::OnLoginQueueInfo(const LoginQueueInfo* info) {
  if (!info) return;
  // The scripts hear of the queue whichever layer is current; the panel is updated only if the
  // current layer is the login layer.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AxLoginQueueInfo", int32_t(info->values[0]), int32_t(info->values[1]),
                                int32_t(info->values[2]));
  auto* login = dynamic_cast<ZQUILayer_Login*>(GetCurrentUILayer());
  if (login && login->GetQueuePanel()) login->GetQueuePanel()->ShowQueueInfo(info);
}

ZQUILayer_Login::~ZQUILayer_Login() { DropListener(); }

void ZQUILayer_Login::DropListener() {
  if (!m_listener) return;
  NetSystem* net = GetNetSystem();
  // The net system holds a plain pointer to the listener, so it is withdrawn before the object is
  // freed. The comparison leaves a listener registered by someone else in place.
  if (net && net->GetEventListener() == m_listener.get()) net->ClearEventListener();
  m_listener.reset();
}

void ZQUILayer_Login::Init() {
  ZQUILayer::Init();
  auto* queue = new ZQUIPanelLoginQuene();
  queue->SetLayout("winSeverSelcet.fcf");
  m_queuePanel = AddPanel(queue) ? queue : nullptr;
  if (!m_queuePanel) delete queue;
  // On a repeated Init, assigning the new listener would free the old one while the net system
  // still pointed at it.
  DropListener();
  m_listener = std::make_unique<ZQLoginListener>(this);
  NetSystem* net = GetNetSystem();
  // Registered before Reconnect, so the listener is in place when the connection starts.
  if (net) net->SetEventListener(m_listener.get());
  // A started connection shows the loading bar until the login answer or the connection's error
  // ends it; a failed start shows the error box.
  if (net && net->Reconnect()) {
    GetGameInterface().ShowLoadingBar(0, 1);
    GetGameInterface().SetLoadingProgress(0, 20);
  } else {
    // Also reached without a net system. The box number is kept so that DispatchUIMessage can
    // recognise the answer to this box.
    m_errorBox = GetGameInterface().ShowMessageBox(kConnectErrorText, MBT_YES, 1);
  }
}

void ZQUILayer_Login::Release() {
  DropListener();
  m_queuePanel = nullptr;
  // A zero matches no answer, so a late OK to the box no longer ends the program once the layer is
  // released.
  m_errorBox = 0;
  ZQUILayer::Release();
}

int32_t ZQUILayer_Login::DispatchUIMessage(const GeUIMSG& msg) {
  // Only the OK of the layer's own error box ends the program, not a yes to any other box.
  if (msg.Msg == ZQUIPanelMsgBox::kAnswerMessage && msg.MsgData == 1 && m_errorBox != 0 && msg.wParam == m_errorBox) {
    m_errorBox = 0;
    PostQuitMessage(0);
    return 0;
  }
  return ZQUILayer::DispatchUIMessage(msg);
}

// ---- selection

ZQUILayer_SelectCharacter::~ZQUILayer_SelectCharacter() {
  g_rememberedRoleName.clear();
  m_roles.clear();
}

void ZQUILayer_SelectCharacter::Init() {
  ZQUILayer::Init();
  auto* passport = new ZQUIPanelPassport();
  passport->SetLayout("winPassport.fcf");
  if (!AddPanel(passport)) delete passport;
  auto* panel = new ZQUIPanelSelectCharacter(this);
  panel->SetLayout("winSelectCharacter.fcf");
  m_panel = AddPanel(panel) ? panel : nullptr;
  if (!m_panel) delete panel;
  // Comes last because the refresh also fills the panel, which must already be stored in m_panel.
  RefreshRoleList();
}

void ZQUILayer_SelectCharacter::Release() {
  g_rememberedRoleName.clear();
  m_panel = nullptr;
  m_turning = false;
  ZQUILayer::Release();
}

void ZQUILayer_SelectCharacter::Update(float elapsed) {
  // The speed is in degrees a second: 120 with 0.05 s elapsed turns the model by 6 degrees, so the
  // pace does not depend on the frame rate.
  if (m_turning) RotateSceneModel(m_careerIndex, m_modelIndex, float(m_turnSpeed) * elapsed);
  if (m_panel) m_panel->Update(elapsed);
  ZQUILayer::Update(elapsed);
}

void ZQUILayer_SelectCharacter::StartTurn(int32_t speed, int32_t career, int32_t model) {
  m_turnSpeed = speed;
  m_careerIndex = career;
  m_modelIndex = model;
  m_turning = true;
}

void ZQUILayer_SelectCharacter::RefreshRoleList() {
  const LOGIN_WORLD_RSP data = ReadLoginData();
  // Received A (login 10), B (5), C (20) with B remembered: B is swapped to the front, the rest is
  // sorted from entry 1, and the result is B, C, A.
  m_roles.assign(data.actor, data.actor + data.actor_count);
  if (!g_rememberedRoleName.empty()) {
    auto found = std::find_if(m_roles.begin(), m_roles.end(),
                              [](const LOGIN_ACTOR_INFO& role) { return RoleNameOf(role) == g_rememberedRoleName; });
    if (found != m_roles.end()) std::swap(*found, m_roles.front());
    SortByLastLogin(m_roles, 1);
  } else {
    SortByLastLogin(m_roles, 0);
  }
  // Runs after the sort and is stable, so both halves keep their order; even the remembered role
  // moves back when its is_deleted is 1.
  std::stable_partition(m_roles.begin(), m_roles.end(), [](const LOGIN_ACTOR_INFO& role) { return role.is_deleted != 1; });
  if (m_panel) m_panel->FillRoleList();
}

const LOGIN_ACTOR_INFO* ZQUILayer_SelectCharacter::GetRole(int32_t index) const {
  // The pointer leads into m_roles and is void after the next RefreshRoleList.
  return index >= 0 && index < int32_t(m_roles.size()) ? &m_roles[size_t(index)] : nullptr;
}

bool ZQUILayer_SelectCharacter::SetRoleName(uint64_t actorId, const char* name) {
  if (!name) return false;
  LOGIN_WORLD_RSP data = ReadLoginData();
  for (int32_t i = 0; i < data.actor_count; ++i) {
    LOGIN_ACTOR_INFO& role = data.actor[i];
    if (role.actor_id != actorId) continue;
    // Clears the whole field first, so no tail of a longer old name stays behind the new one.
    std::memset(role.name, 0, sizeof role.name);
    CopyStringTruncated(role.name, sizeof role.name, name);
    role.actor_change_name_time = 1;
    // The record is changed in a copy and stored back whole, with the count already held to its
    // range.
    AxPlayerServerConfig::Instance()->SetRoleList(&data, sizeof data);
    return true;
  }
  return false;
}

int32_t ZQUILayer_SelectCharacter::DispatchUIMessage(const GeUIMSG& msg) {
  if (msg.Msg == kLayerKeyDown && msg.MsgData == kLayerEscape) {
    GetGameInterface().ReturnToLogin();
    return 1;
  }
  return ZQUILayer::DispatchUIMessage(msg);
}

// ---- creation and preload

void ZQUILayer_CreateCharacter::Init() {
  ZQUILayer::Init();
  // No pointer is kept: the panel finds this layer itself through GetCurrentUILayer and calls
  // StartTurn and StopTurn on it.
  auto* panel = new ZQUIPanelCreateCharacter();
  panel->SetLayout("CreateCharacter.fcf");
  if (!AddPanel(panel)) delete panel;
}

void ZQUILayer_CreateCharacter::Update(float elapsed) {
  if (m_turning) RotateSceneModel(m_careerIndex, m_modelIndex, float(m_turnSpeed) * elapsed);
  ZQUILayer::Update(elapsed);
}

// The career and model are stored here, so the turn stays with that model until StopTurn or
// another StartTurn.
void ZQUILayer_CreateCharacter::StartTurn(int32_t speed, int32_t career, int32_t model) {
  m_turnSpeed = speed;
  m_careerIndex = career;
  m_modelIndex = model;
  m_turning = true;
}

int32_t ZQUILayer_Preload::DispatchUIMessage(const GeUIMSG& msg) {
  if (msg.Msg == kLayerKeyDown && msg.MsgData == kLayerEscape) {
    OnExitRequest();
    return 1;
  }
  return ZQUILayer::DispatchUIMessage(msg);
}
