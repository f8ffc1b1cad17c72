#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "zqproto.h"

namespace {

AxGeneralStateSystem* g_generalStates = nullptr;

constexpr int32_t kStoryCondition = 1;

GeRootWindow* InterfaceRoot() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetRootWindow() : nullptr;
}

GeUICursor* Cursor() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetCursorState() : nullptr;
}

void NotifyAccelerator(const char* set, int32_t disable) {
  GeLuaCall("SysAcceleratorNotifySwitch").CallString(set);
  GeLuaCall("DisableAccOperation").Invoke(nullptr, nullptr, disable);
}

}  // namespace

// ---- AxGeneralState

void AxGeneralState::Enter(float duration) {
  if (m_active) return;
  m_duration = std::isnan(duration) ? 0.0f : duration;
  m_elapsed = 0.0f;
  m_active = true;
  OnEnter();
}

void AxGeneralState::Leave() {
  if (!m_active) return;
  m_duration = 0.0f;
  m_elapsed = 0.0f;
  m_active = false;
  OnLeave();
}

void AxGeneralState::Tick(float seconds) {
  if (std::isfinite(seconds)) m_elapsed += seconds;
  if (m_active && m_elapsed > m_duration) Leave();
}

void AxMoveForbiddenState::OnEnter() {
  if (ManPlayer* player = GetMainPlayer()) player->SetMoveForbidden(true);
}
void AxMoveForbiddenState::OnLeave() {
  if (ManPlayer* player = GetMainPlayer()) player->SetMoveForbidden(false);
}

void AxUIStoryState::OnEnter() {
  if (GeRootWindow* root = InterfaceRoot()) root->SetVisibleCondition(kStoryCondition, false);
}
void AxUIStoryState::OnLeave() {
  if (GeRootWindow* root = InterfaceRoot()) root->SetVisibleCondition(kStoryCondition, true);
}

void AxAcceleratorState::OnEnter() { NotifyAccelerator("story", 1); }
void AxAcceleratorState::OnLeave() { NotifyAccelerator("default", 0); }

void AxCursorState::OnEnter() {
  if (GeUICursor* cursor = Cursor()) cursor->SetShown(false, kStoryCondition);
}
void AxCursorState::OnLeave() {
  if (GeUICursor* cursor = Cursor()) cursor->SetShown(true, kStoryCondition);
}

// ---- AxGeneralStateSystem

AxGeneralStateSystem::AxGeneralStateSystem() { g_generalStates = this; }

AxGeneralStateSystem::~AxGeneralStateSystem() {
  LeaveAll();
  m_states.clear();
  if (g_generalStates == this) g_generalStates = nullptr;
}

AxGeneralStateSystem* AxGeneralStateSystem::GetInstance() { return g_generalStates; }

void AxGeneralStateSystem::OnEnterWorld() {
  LeaveAll();
  m_states.clear();
  m_states[kMoveForbidden] = std::make_unique<AxMoveForbiddenState>();
  m_states[kUIStory] = std::make_unique<AxUIStoryState>();
  m_states[kAccelerator] = std::make_unique<AxAcceleratorState>();
  m_states[kCursor] = std::make_unique<AxCursorState>();
}

void AxGeneralStateSystem::LeaveAll() {
  for (auto& [id, state] : m_states) state->Leave();
}

void AxGeneralStateSystem::OnLeaveWorld() {
  LeaveAll();
  m_states.clear();
}

void AxGeneralStateSystem::Update(float seconds) {
  for (auto& [id, state] : m_states) state->Tick(seconds);
}

AxGeneralState* AxGeneralStateSystem::GetState(int32_t id) const {
  auto it = m_states.find(id);
  return it == m_states.end() ? nullptr : it->second.get();
}

void AxGeneralStateSystem::EnterState(int32_t id, float duration) {
  if (AxGeneralState* state = GetState(id)) state->Enter(duration);
}

void AxGeneralStateSystem::LeaveState(int32_t id) {
  if (AxGeneralState* state = GetState(id)) state->Leave();
}

bool AxGeneralStateSystem::IsInState(int32_t id) const {
  const AxGeneralState* state = GetState(id);
  return state && state->IsActive();
}

void AxGeneralStateSystem::RefreshStates() {
  for (auto& [id, state] : m_states) state->Refresh();
}

void GenerateStateEnter(int32_t id, float duration) {
  if (g_generalStates) g_generalStates->EnterState(id, duration);
}
void GenerateStateLeave(int32_t id) {
  if (g_generalStates) g_generalStates->LeaveState(id);
}
bool IsInGenerateState(int32_t id) { return g_generalStates && g_generalStates->IsInState(id); }
void GenerateStateReload() {
  if (g_generalStates) g_generalStates->RefreshStates();
}

// ---- AxAcceleratorSupport

AxAcceleratorSupport& AxAcceleratorSupport::Get() {
  static AxAcceleratorSupport support;
  return support;
}

void AxAcceleratorSupport::Load(const uint8_t* bytes, size_t length) {
  m_records.clear();
  if (!bytes) return;
  for (size_t at = 0; at + AxAcceleratorRecord::kSize <= length; at += AxAcceleratorRecord::kSize) {
    AxAcceleratorRecord r;
    r.action = bytes[at];
    for (int b = 0; b < 2; ++b) {
      const uint8_t* p = bytes + at + 1 + 4 * b;
      r.bindings[b].key = p[0];
      r.bindings[b].bShift = p[0] && p[1];
      r.bindings[b].bCtrl = p[0] && p[2];
      r.bindings[b].bAlt = p[0] && p[3];
    }
    m_records.push_back(r);
  }
}

AxEquipRemoldSupport& AxEquipRemoldSupport::Instance() {
  static AxEquipRemoldSupport instance;
  return instance;
}

void AxEquipRemoldSupport::OnProductSync(const void* body, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(body);
  m_product.assign(bytes, bytes ? bytes + length : bytes);
  ++m_productSyncs;
}

void AxEquipRemoldSupport::OnAckRsp(const void* body, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(body);
  m_ack.assign(bytes, bytes ? bytes + length : bytes);
  ++m_acks;
}

void AxAcceleratorSupport::ApplyAccountSettings(const void* body, size_t length) {
  if (!body) return;
  std::memset(m_accountSettings, 0, sizeof m_accountSettings);
  std::memcpy(m_accountSettings, body, std::min(length, sizeof m_accountSettings));
  m_hasAccountSettings = true;
}

std::vector<uint8_t> AxAcceleratorSupport::Save() const {
  std::vector<uint8_t> out;
  out.reserve(m_records.size() * AxAcceleratorRecord::kSize);
  for (const AxAcceleratorRecord& r : m_records) {
    out.push_back(r.action);
    for (const AxAcceleratorRecord::Binding& b : r.bindings) {
      out.push_back(b.key);
      for (bool m : {b.bShift, b.bCtrl, b.bAlt}) out.push_back(b.key && m ? 1 : 0);
    }
  }
  return out;
}

bool AxAcceleratorSupport::Commit(const std::vector<AxAcceleratorRecord>& records) {
  // UISET_ACCOUNT: count, 100 items {function, modifiers, key 1, key 2}, the set-by-player flag.
  constexpr size_t kItems = 100;
  uint8_t block[kAccountSettingsSize] = {};
  const size_t count = std::min(records.size(), kItems);
  PutLeU32(block, 0, uint32_t(count));
  for (size_t i = 0; i < count; ++i) {
    const AxAcceleratorRecord& r = records[i];
    const AxCombineKey& a = r.bindings[0];
    const AxCombineKey& b = r.bindings[1];
    uint8_t* item = block + 4 + i * 4;
    item[0] = r.action;
    item[1] = uint8_t((a.bShift ? 0x04 : 0) | (a.bCtrl ? 0x02 : 0) | (a.bAlt ? 0x01 : 0) | (b.bShift ? 0x40 : 0) |
                      (b.bCtrl ? 0x10 : 0) | (b.bAlt ? 0x08 : 0));
    item[2] = a.key;
    item[3] = b.key;
  }
  PutLeU32(block, 404, 1);
  NetSystem* net = GetNetSystem();
  if (!net || !net->SendMessage(LOGIN_MSGID_UISET_ACCOUNT_UP, block, int(sizeof block))) return false;
  // The records may be the current ones themselves.
  if (&records != &m_records) m_records = records;
  return true;
}
