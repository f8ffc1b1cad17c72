/*
 * Runs timed on/off states for scripts and converts the account's hot keys to and from the
 * server's packed block. The base state owns the timing and the active flag and calls a hook once
 * per switch, so each effect applied on entering is undone by one matching leave. The system holds
 * the state objects while the world is entered, ticks them on each update and is reached by the
 * script functions through a global pointer. The hot-key part shares no data with the states: it
 * unpacks the server's block into the current list, and packs a list again to save it.
 */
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

// Set by the constructor and cleared by the destructor only if it still points to the same object,
// so destroying an older instance does not unhook a newer one.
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
  // Entering again neither restarts nor extends the state. After Enter(5), an Enter(10) two
  // seconds later changes nothing and the state still ends after 5 s; leave first to set a new
  // duration.
  if (m_active) return;
  // With a NaN duration the comparison in Tick would never be true and the state would never run
  // out. An infinite duration is kept and lasts until Leave is called.
  m_duration = std::isnan(duration) ? 0.0f : duration;
  m_elapsed = 0.0f;
  m_active = true;
  OnEnter();
}

void AxGeneralState::Leave() {
  if (!m_active) return;
  m_duration = 0.0f;
  m_elapsed = 0.0f;
  // Cleared before the hook runs, so a nested Leave from inside the hook returns at once.
  m_active = false;
  OnLeave();
}

void AxGeneralState::Tick(float seconds) {
  if (std::isfinite(seconds)) m_elapsed += seconds;
  // The comparison is strict: with a duration of 2 and frames of 1 s the state is still active at
  // 2 and leaves at 3. A duration of 0 ends on the first tick with a positive time.
  if (m_active && m_elapsed > m_duration) Leave();
}

void AxMoveForbiddenState::OnEnter() {
  // The player is looked up at each switch and no pointer is kept between entering and leaving.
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
  // Must come before the states are deleted: destroying a state does not call OnLeave, so its
  // effect would stay in force.
  LeaveAll();
  m_states.clear();
  if (g_generalStates == this) g_generalStates = nullptr;
}

AxGeneralStateSystem* AxGeneralStateSystem::GetInstance() { return g_generalStates; }

void AxGeneralStateSystem::OnEnterWorld() {
  // Covers entering a world again without having left the last one; active states undo their
  // effects before fresh, inactive ones replace them.
  LeaveAll();
  m_states.clear();
  m_states[kMoveForbidden] = std::make_unique<AxMoveForbiddenState>();
  m_states[kUIStory] = std::make_unique<AxUIStoryState>();
  m_states[kAccelerator] = std::make_unique<AxAcceleratorState>();
  m_states[kCursor] = std::make_unique<AxCursorState>();
}

void AxGeneralStateSystem::LeaveAll() {
  // Leave ignores inactive states, so this can be called at any time. The hooks must not change
  // m_states while the loop walks it.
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

void AxGeneralStateSystem::ReloadStates() {
  // Only the accelerator state overrides OnRefresh: while active it repeats its two script calls,
  // so reloaded scripts learn of the story set again. The other states do nothing here.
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
  if (g_generalStates) g_generalStates->ReloadStates();
}

// ---- hot keys

namespace {

// Modifier bits of a UISET_ITEM: Shift, Ctrl and Alt of the first key, then of the second.
constexpr uint8_t kFirstShift = 0x04, kFirstCtrl = 0x02, kFirstAlt = 0x01;
constexpr uint8_t kSecondShift = 0x40, kSecondCtrl = 0x10, kSecondAlt = 0x08;

// Picks one key's flags out of the byte both keys share; the masks passed in say which key.
// Modifiers 0x42 give the first key Ctrl (0x02) and the second Shift (0x40).
AxCombineKey KeyFrom(uint8_t code, uint8_t modifiers, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  AxCombineKey key;
  if (code == 0) return key;
  key.key = code;
  key.bShift = (modifiers & shift) != 0;
  key.bCtrl = (modifiers & ctrl) != 0;
  key.bAlt = (modifiers & alt) != 0;
  return key;
}

// The reverse of KeyFrom for one key; Save ORs the results for both keys into one byte.
uint8_t BitsOf(const AxCombineKey& key, uint8_t shift, uint8_t ctrl, uint8_t alt) {
  return uint8_t((key.bShift ? shift : 0) | (key.bCtrl ? ctrl : 0) | (key.bAlt ? alt : 0));
}

}  // namespace

AxAcceleratorRecord AxAcceleratorDesc::GetAt(uint8_t index) const {
  return index < m_records.size() ? m_records[index] : AxAcceleratorRecord(0);
}

void AxAcceleratorDesc::Add(const AxAcceleratorRecord& record) {
  if (record.functionId != 0) m_records.push_back(record);
}

void AxAcceleratorDesc::Commit() const { AxAcceleratorSupport::Instance().Save(*this); }

void AxAcceleratorSupport::OnAccountSettings(const UISET_ACCOUNT* settings) {
  if (!settings) return;
  // Stops the build if the message structure's size changes, as the block is sent as raw bytes.
  static_assert(sizeof(UISET_ACCOUNT) == kAccountSettingsSize);
  const ACCOUNT_UISET_DATA& data = settings->data;
  m_current.Clear();
  // The sign is tested before the cast: a negative count would turn into a huge size_t and be cut
  // to 100 instead of 0.
  const size_t count = data.count > 0 ? std::min(size_t(data.count), kMaxRecords) : 0;
  for (size_t i = 0; i < count; ++i) {
    const UISET_ITEM& item = data.data[i];
    if (item.funcId == 0) continue;
    AxAcceleratorRecord record(item.funcId);
    record.combineKey1 = KeyFrom(item.key1, item.modifers, kFirstShift, kFirstCtrl, kFirstAlt);
    record.combineKey2 = KeyFrom(item.key2, item.modifers, kSecondShift, kSecondCtrl, kSecondAlt);
    m_current.Add(record);
  }
  // Called after the list is filled, so a script that reads the current set in response gets the
  // new one.
  GeLuaCall(data.seted == 1 ? "AcceleratorNotifySync" : "AcceleratorNotifyResetDefault").Call();
}

bool AxAcceleratorSupport::Save(const AxAcceleratorDesc& desc) {
  // Zeroed so that the items after the last record go out with function 0, which OnAccountSettings
  // skips.
  UISET_ACCOUNT block{};
  ACCOUNT_UISET_DATA& data = block.data;
  const std::vector<AxAcceleratorRecord>& records = desc.Records();
  const size_t count = std::min(records.size(), kMaxRecords);
  data.count = int32_t(count);
  // Marks the set as stored by the player, the same value OnAccountSettings tests to choose its
  // notification.
  data.seted = 1;
  for (size_t i = 0; i < count; ++i) {
    const AxAcceleratorRecord& r = records[i];
    UISET_ITEM& item = data.data[i];
    item.funcId = r.functionId;
    // Flags are packed even for a key code of 0.
    item.modifers = uint8_t(BitsOf(r.combineKey1, kFirstShift, kFirstCtrl, kFirstAlt) |
                            BitsOf(r.combineKey2, kSecondShift, kSecondCtrl, kSecondAlt));
    item.key1 = r.combineKey1.key;
    item.key2 = r.combineKey2.key;
  }
  NetSystem* net = GetNetSystem();
  // The current set is replaced only after a successful send, so a failed one leaves it as it was.
  if (!net || !net->SendMessage(LOGIN_MSGID_UISET_ACCOUNT_UP, &block, int(sizeof block))) return false;
  // The list may be the current one itself.
  if (&desc != &m_current) m_current = desc;
  return true;
}

