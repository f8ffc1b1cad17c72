/*
 * Keeps small client-side gameplay state and hands it to scripts: cool-down colours, activity
 * states, used counts and gameplay switches. The combo part reads its colours from Lua on entering
 * the world, then gathers frame time and steps the records in batches. Activities go through a
 * handshake: a request clears the states, and queries answer closed until the known flag is set.
 * Count limits join server counts with table rows, while gameplay switches start open and are
 * closed by a list.
 */
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
AxCbeSystem* g_cbeSystem = nullptr;
}  // namespace

AxCbeSystem::AxCbeSystem() { g_cbeSystem = this; }
AxCbeSystem::~AxCbeSystem() {
  // A newer system may have registered itself since, and destroying the older one must not clear
  // that pointer.
  if (g_cbeSystem == this) g_cbeSystem = nullptr;
}
AxCbeSystem* AxCbeSystem::GetInstance() { return g_cbeSystem; }

GeColor AxCbeSystem::GetCooldownColor(int32_t spellId, uint8_t localComboState) const {
  if (localComboState != 4) return m_normal;
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  const AxCbeSpellTable* cbe = FindStoredTable<AxCbeSpellTable>();
  const tagres_spell* row = spells ? spells->FindRow(spellId) : nullptr;
  // The spell row only supplies the id for the second lookup. A missing table, spell row or
  // combo-battle row ends in the normal colour.
  if (!row || !cbe || !cbe->FindRow(row->cbeSpellId)) return m_normal;
  return m_burstSoul;
}

namespace {
float g_cbeGathered = 0.0f;

void ReadCooldownColour(const char* key, GeColor& colour) {
  std::string text;
  // A failed call or an empty text leaves the caller's colour as it was, so the member defaults
  // survive.
  if (GeLuaCall("AxGetCooldownAttrib").Invoke(&GeLuaReadText, &text, key) && !text.empty()) colour = GeColorHelper::StringToColor(text.c_str());
}
}  // namespace

void AxCbeSystem::OnEnterWorld() {
  ReadCooldownColour("NormalColor", m_normal);
  ReadCooldownColour("BurstSoulColor", m_burstSoul);
}

void AxCbeSystem::Update(float seconds) {
  AxGameSystem::Update(seconds);
  g_cbeGathered += seconds;
  // At 0.02 s a frame, two frames gather 0.04 and return here; the third makes 0.06 and advances
  // the records by 0.06, not 0.05, so no time is lost.
  if (g_cbeGathered <= kStepSeconds) return;
  AdvanceTimers(g_cbeGathered);
  g_cbeGathered = 0.0f;
}

void AxCbeSystem::AdvanceTimers(float seconds) { UpdateComboBattleRecords(seconds); }

GeColor AxCbeSystem::GetCooldownColor(int32_t spellId) const {
  const AxComboBattleData* own = FindComboBattleData(GetMainPlayerId());
  return own ? GetCooldownColor(spellId, own->GetState()) : m_normal;
}

void AxActivityManager::RequestActivityStatus() {
  TraceGameCall("AxActivityManager::RequestActivityStatus");
  OnLoginWorldRsp();
}

bool AxActivityManager::OnLoginWorldRsp() {
  // Once the status is known, a repeated call neither clears the states nor sends a second
  // request.
  if (m_known) return false;
  m_states.clear();
  const uint8_t reserve = 0;
  SendNetMessage(ACTIVITY_MSGID_STATUS_REQ, &reserve, 1);
  return true;
}

void AxActivityManager::Clear() {
  TraceGameCall("AxActivityManager::Clear");
  m_known = false;
  m_states.clear();
}

void AxActivityManager::SetActivityOpen(int32_t id, uint8_t open) {
  m_states[id] = open;
  // States that arrive before the known flag are stored silently; a script hears only of later
  // calls, even when the value is unchanged.
  if (m_known) GeFireScriptEvent("ActivityStatusChange", id, int32_t(open));
}

uint8_t AxActivityManager::IsActivityOpened(int32_t id) const {
  if (!m_known) return 0;
  const auto it = m_states.find(id);
  return it != m_states.end() ? it->second : 0;
}

bool AxActivityManager::IsActivityGroupOpened(int32_t groupId) const {
  if (!m_known || groupId <= 0) return false;
  const AxActivityConfigTable* table = FindStoredTable<AxActivityConfigTable>();
  if (!table) return false;
  // One open activity decides the group, so the search stops at the first.
  for (const tagRES_ACTIVITY_CFG* row : table->GetGroup(groupId))
    if (IsActivityOpened(row->id) != 0) return true;
  return false;
}

AxActivityManager* GetActivityManager() {
  static AxActivityManager manager;
  return &manager;
}

int32_t AxCountLimitManager::GetCount(int32_t limitId) const {
  // The sign is tested before the cast, as a negative id would turn into a huge index. Id 0 also
  // answers 0, although the array has an element there.
  return limitId > 0 && size_t(limitId) < m_counts.size() ? m_counts[size_t(limitId)] : 0;
}

namespace {
const tagRES_COUNT_LIMIT_CFG* CountLimitRow(int32_t limitId) {
  const AxCountLimitTable* table = FindStoredTable<AxCountLimitTable>();
  return table ? table->FindRow(limitId) : nullptr;
}
}  // namespace

int32_t AxCountLimitManager::GetMaxCount(int32_t limitId) const {
  const tagRES_COUNT_LIMIT_CFG* row = CountLimitRow(limitId);
  return row ? row->max_count : 0;
}

AxCountLimitInfo AxCountLimitManager::GetLimitInfo(int32_t limitId) const {
  // The defaults stand for a missing row, and valid is set only when one was found.
  AxCountLimitInfo info;
  if (const tagRES_COUNT_LIMIT_CFG* row = CountLimitRow(limitId)) {
    info.type = row->limit_type;
    info.maxCount = row->max_count;
    info.usedCount = GetCount(limitId);
    info.valid = true;
  }
  return info;
}

void AxCountLimitManager::OnCountLimitFullSync(const void* data, size_t size) {
  // The size is capped at 512 * 2 + 4 = 1028 bytes before it is narrowed to int.
  const NetMsgBody body(data, int(size > kRecords * 2 + 4 ? kRecords * 2 + 4 : size));
  const int32_t declared = body.I32(0);
  const size_t count = body.Count(declared < 0 ? 0 : uint64_t(declared), kRecords, 4, 2);
  m_counts.clear();
  // Counts follow the 4-byte number, two bytes each, so record 3 is read at offset 10.
  for (size_t i = 0; i < count; ++i) m_counts.push_back(body.I16(4 + 2 * i));
}

void AxCountLimitManager::OnCountLimitChangeSync(int32_t limitId, int32_t count) {
  if (limitId > 0 && size_t(limitId) < m_counts.size()) m_counts[size_t(limitId)] = count;
}

bool AxGameplayManager::IsGameplayOpen(int32_t id) const {
  const auto it = m_states.find(id);
  return it == m_states.end() || it->second != 0;
}

void AxGameplayManager::Reset() {
  TraceGameCall("AxGameplayManager::Reset");
  // Only ids 1 to 10 are written; a state stored under another id keeps its value.
  for (int32_t id = 1; id <= 10; ++id) m_states[id] = 1;
}

void AxGameplayManager::FireStatus(int32_t id, uint8_t state) const {
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "GameplayStatusChange", id, int32_t(state));
}

void AxGameplayManager::OnBlacklist(const int32_t* ids, size_t count) {
  Reset();
  for (size_t i = 0; ids && i < count; ++i)
    if (ids[i] >= 1 && ids[i] <= 10) m_states[ids[i]] = 0;
  // Runs after all closures are applied, so a script that is told of one id can already query the
  // final state of the others.
  for (const auto& [id, state] : m_states) FireStatus(id, state);
}

void AxGameplayManager::SetGameplayStatus(int32_t id, uint8_t state) {
  m_states[id] = state;
  FireStatus(id, state);
}

AxGameplayManager* GetGameplayManager() {
  static AxGameplayManager manager;
  return &manager;
}
