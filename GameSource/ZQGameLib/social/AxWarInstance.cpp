/*
 * Keeps the client's copy of capitol and fort war data and answers questions about it. Server
 * messages are decoded into the fields by the setters, and Update lowers the remaining times
 * between messages. The capitol keeps its family block as raw bytes and searches them on demand,
 * while a fort's state change also refreshes the map mark and fires script events. The interface,
 * sounds and texts are reached through one shared set of hooks.
 */
#include "GameSource/ZQGameLib/social/AxWarInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"

namespace {
WarWorldHooks g_warHooks;

// SC_EVENT's parameters.
constexpr size_t kEventParam1 = 4, kEventParam2 = 12, kEventParam3 = 20;
// CAPITOL_WAR_FAMILY_SYNC_INFO: occupier id 8, name 16, then the defender, assistant and attacker
// lists, each a 32-bit count and its ids.
constexpr size_t kOccupierName = 8, kDefenderCount = 24, kAssistantCount = 68, kAttackerCount = 584;
constexpr float kFortMarkScale = 104.0f;
constexpr int32_t kFortMarkText = 176, kFortMarkOrder = 1245, kFortMarkKindField = 9998;
constexpr int32_t kNormalStateText = 172;

// The result is never null, so FillOneText and the formatted print can use it unchecked.
const char* WarUiString(int32_t index) {
  const char* text = g_warHooks.uiString ? g_warHooks.uiString(index) : nullptr;
  return text ? text : "(null)";
}

// The format with its first "%s" replaced by the argument and "%%" by "%"; other conversions are
// kept as written, so a table's text never steers the formatting.
std::string FillOneText(const char* format, const std::string& argument) {
  std::string out;
  bool filled = false;
  // With argument "5", the format "%s/%s 100%%" becomes "5/%s 100%". Looking at p[1] stays in
  // bounds because a non-zero character is followed at least by the terminator.
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else if (p[0] == '%' && p[1] == 's' && !filled) {
      out += argument;
      filled = true;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void CountDown(float& value, float seconds) {
  if (value <= 0.0f) return;
  value -= seconds;
  if (value < 0.0f) value = 0.0f;
}
}  // namespace

void SetWarWorldHooks(const WarWorldHooks& hooks) { g_warHooks = hooks; }
const WarWorldHooks& GetWarWorldHooks() { return g_warHooks; }

// ---- AxWarInstance

void AxWarInstance::SetReviveTimes(const NetMsgBody* event) {
  if (!event) return;
  m_reviveStart = int32_t(event->U32(kEventParam1));
  m_attackerInterval = int32_t(event->U32(kEventParam2));
  m_defenderInterval = int32_t(event->U32(kEventParam3));
}

// Gives the seconds to the next revive wave, with waves repeating from the start time. Start 100,
// interval 30 and now 170 give 70 % 30 = 10, so 20 are left. Exactly on a wave the answer is the
// whole interval, not 0.
int AxWarInstance::ReviveLeft(int32_t interval) const {
  if (m_reviveStart <= 0 || interval <= 0) return 0;
  const int64_t now = int32_t(DateTime::Now().GetTotalSeconds());
  const int64_t since = now - m_reviveStart;
  // A clock still before the start would give a negative remainder, so the full interval is
  // returned.
  if (since < 0) return interval;
  return int(interval - since % interval);
}

// ---- AxCapitolInstance

void AxCapitolInstance::SetFamilySync(const NetMsgBody* block) {
  if (!block) return;
  block->Copy(0, m_family, sizeof(m_family));
  ++m_changes;
}

void AxCapitolInstance::SetTimeSync(const NetMsgBody* block) {
  if (!block) return;
  m_state = block->U8(0);
  m_timeLeft = block->U32(1);
  // m_timeLeft keeps the value as sent, while m_phaseLeft is the copy that Update counts down.
  m_phaseLeft = float(m_timeLeft);
  ++m_changes;
}

uint64_t AxCapitolInstance::GetOccupyingFamily() const { return GetLeU64(m_family, 0); }
std::string AxCapitolInstance::GetOccupyingFamilyName() const {
  const char* name = reinterpret_cast<const char*>(m_family + kOccupierName);
  // A name that fills all 16 bytes has no terminator, so the length is bounded.
  return std::string(name, strnlen(name, 16));
}

bool AxCapitolInstance::InList(size_t countAt, int32_t capacity, uint64_t familyId) const {
  // The count comes from the message, so it is cut to the capacity before it drives reads. Ids
  // follow the 4-byte count: index 2 of the defenders lies at 24 + 4 + 16 = 44.
  const uint32_t count = std::min<uint32_t>(GetLeU32(m_family, countAt), uint32_t(capacity));
  for (uint32_t i = 0; i < count; ++i)
    if (GetLeU64(m_family, countAt + 4 + 8 * i) == familyId) return true;
  return false;
}

// Returns 1 for the occupier's side, 2 for attackers and 0 for neither. The occupier's side is
// tested first and wins if a family is in both.
int32_t AxCapitolInstance::GetFamilySide(uint64_t familyId) const {
  if (familyId == kNoWarFamily) return 0;
  if (familyId == GetOccupyingFamily()) return 1;
  if (InList(kDefenderCount, kMaxDefenders, familyId) || InList(kAssistantCount, kMaxAssistants, familyId)) return 1;
  if (InList(kAttackerCount, kMaxAttackers, familyId)) return 2;
  return 0;
}

void AxCapitolInstance::Update(float seconds) {
  CountDown(m_phaseLeft, seconds);
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  // The E_CS_NONE test makes the clearing below run once after the player leaves the map, not on
  // each update.
  if (!self || int32_t(self->GetMapId()) == m_mapId || m_state == E_CS_NONE) return;
  std::memset(m_family, 0, sizeof(m_family));
  m_state = E_CS_NONE;
  m_timeLeft = 0;
  if (NiPointer<WarManager> war = WarManager::GetInstance()) war->RefreshWarState();
}

// ---- AxFortInstance

bool AxFortInstance::IsOwnerFamily(uint64_t familyId) const {
  // Both kNoWarFamily and 0 stand for no owner, so asking with either value does not match an
  // unowned fort.
  return m_owner != kNoWarFamily && m_owner != 0 && m_owner == familyId;
}

void AxFortInstance::SetState(int32_t state, int32_t secondsLeft) {
  // A repeated state ends here, so events do not fire again and its secondsLeft is not taken over.
  if (state == m_state) return;
  m_state = state;
  m_stateLeft = float(secondsLeft);
  RefreshMapMark();
  if (state == FW_STATE_START && g_warHooks.playSound) g_warHooks.playSound(kStartSound);
  if (state >= FW_STATE_START && state <= FW_STATE_ENTITY_COLLECT) {
    // m_started spans the whole running range, so moving between its states fires "FortStarted"
    // only once.
    if (!m_started) GeLuaCall("FireEvent").CallString("FortStarted");
    m_started = true;
  } else {
    GeLuaCall("FireEvent").CallString("FortFinished");
    m_started = false;
  }
}

void AxFortInstance::RefreshMapMark() const {
  const AxDataFortConfigTable* forts = FindStoredTable<AxDataFortConfigTable>();
  const tagRES_FORT_CONFIG* config = forts ? forts->FindRow(m_fortId) : nullptr;
  if (!config) return;
  std::vector<WorldMapMark> marks;
  if (m_state != FW_STATE_INVALID && m_state != FW_STATE_FINISH) {
    WorldMapMark mark;
    mark.x = float(config->mark_x) * kFortMarkScale;
    mark.y = float(config->mark_y) * kFortMarkScale;
    mark.kind = kFortMarkKindField;
    mark.order = kFortMarkOrder;
    // The text is passed as an argument, so percent signs in it are not read as conversions, and a
    // long one is cut to the buffer.
    std::snprintf(mark.text, sizeof(mark.text), "%s", WarUiString(kFortMarkText));
    marks.push_back(mark);
  }
  GetGameInterface().SetWorldMapMarks(marks, m_mapId, kMarkKind);
}

void AxFortInstance::GetStateText(std::string& out) const {
  out.clear();
  switch (m_state) {
    case FW_STATE_NORMAL:
      // The remaining time is cut to whole seconds and takes the place of the text's first "%s".
      out = FillOneText(WarUiString(kNormalStateText), TimeSpan(int32_t(m_invincibleLeft)).ToString());
      break;
    case FW_STATE_TOTEM_WEAK: out = WarUiString(173); break;
    case FW_STATE_ENTITY_APPEAR: out = WarUiString(174); break;
    case FW_STATE_ENTITY_COLLECT: out = WarUiString(175); break;
    default: break;
  }
}

void AxFortInstance::Update(float seconds) {
  CountDown(m_stateLeft, seconds);
  CountDown(m_invincibleLeft, seconds);
}

// ---- AxFortInfoLookUpModel

void AxFortInfoLookUpModel::SetValue(const NetMsgBody& body) {
  // The body holds 16 bytes of name, then two 32-bit values at 16 and 20.
  m_ownerName = body.Text(0, 16);
  m_occupationTime = body.I32(16);
  m_nextStart = body.U32(20);
}
