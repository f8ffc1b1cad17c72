/*
 * Holds the capitol and fort war instances and the lists that the war NPC panels show, filled from
 * server replies and read back by index. List handlers cap the announced count, copy the records
 * into a vector and then fire a UI hook, so the hook finds the new data in place. Requests are
 * packed by offset into little-endian records and go through one sender. Questions about the
 * running war start from the map id in the local player's base record. Invitations wait in a
 * queue, become the current invite when opened, and are answered from there.
 */
#include "GameSource/ZQGameLib/social/WarManager.h"

#include <algorithm>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {
WarManager* g_warManager = nullptr;

constexpr uint16_t kEmployNpcReq = 13132;     // FORT_MSGID_EMPLOY_NPC_REQ
constexpr uint16_t kPartiListReq = 14032;     // CAPITOL_WAR_MSGID_PARTI_LIST_REQ
constexpr uint16_t kCapitolInviteReq = 14002;  // CAPITOL_WAR_MSGID_INVITE_REQ
constexpr int32_t kPartiListGet = 1;          // E_CW_MSGID_PARTI_LIST_GET
constexpr int32_t kInviteDeal = 3;            // E_CW_MSGID_INVITE_DEAL
// An instrument is three 32-bit values and one byte, 13 in all; a participant is a 64-bit id and a
// 16-byte name, 24 in all.
constexpr size_t kPostBytes = 16, kInstrumentBytes = 13, kParticipantBytes = 24;
// Offsets of the first record: after three 32-bit header fields in the instrument list, after five
// in the participant list.
constexpr size_t kInstListRecords = 12, kPartiListRecords = 20;

void RefreshWarPanel(int32_t panel) {
  if (const auto refresh = GetWarWorldHooks().refreshPanel) refresh(panel);
}
void ShowCapitolCode(int32_t code) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(WarManager::kCapitolCategory, code, nullptr, 0);
}
// False covers both a missing network and a refused send, so callers cannot tell them apart.
bool SendWarRecord(uint16_t id, const uint8_t* record, size_t size) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, record, int(size));
}
const GeBaseInfoData* PlayerRecord() { return FindBaseInfoData(GetMainPlayerId()); }
}  // namespace

// The manager constructed last becomes the instance that GetInstance returns.
WarManager::WarManager() : m_fortInfo(new AxFortInfoLookUpModel()) { g_warManager = this; }
WarManager::~WarManager() {
  // The check keeps a newer manager registered when an older one is destroyed after it was built.
  if (g_warManager == this) g_warManager = nullptr;
}
WarManager* WarManager::GetInstance() { return g_warManager; }

// ---- instances

AxCapitolInstance* WarManager::FindCapitolInstance(int32_t capitolTid) const {
  for (const auto& war : m_capitols)
    if (war->GetCapitolTid() == capitolTid) return war;
  return nullptr;
}
AxCapitolInstance* WarManager::FindCapitolInstanceByMap(int32_t mapId) const {
  for (const auto& war : m_capitols)
    if (war->GetMapId() == mapId) return war;
  return nullptr;
}
AxFortInstance* WarManager::FindFortInstance(int32_t fortId) const {
  for (const auto& war : m_forts)
    if (war->GetFortId() == fortId) return war;
  return nullptr;
}
AxFortInstance* WarManager::FindFortInstanceByMap(int32_t mapId) const {
  for (const auto& war : m_forts)
    if (war->GetMapId() == mapId) return war;
  return nullptr;
}
// The map id counts at creation alone; a war already known under this capitol id is returned with
// the map it has. The list keeps a reference, so the plain pointer returned stays valid at least
// until Clear.
AxCapitolInstance* WarManager::GetOrCreateCapitolInstance(int32_t capitolTid, int32_t mapId) {
  if (AxCapitolInstance* war = FindCapitolInstance(capitolTid)) return war;
  m_capitols.push_back(new AxCapitolInstance(capitolTid, mapId));
  return m_capitols.back();
}
AxFortInstance* WarManager::GetOrCreateFortInstance(int32_t fortId, int32_t mapId) {
  if (AxFortInstance* war = FindFortInstance(fortId)) return war;
  m_forts.push_back(new AxFortInstance(fortId, mapId));
  return m_forts.back();
}

AxCapitolInstance* WarManager::GetPlayerWarInstance() const {
  const GeBaseInfoData* self = PlayerRecord();
  return self ? FindCapitolInstanceByMap(int32_t(self->GetMapId())) : nullptr;
}
AxFortInstance* WarManager::GetPlayerFortInstance() const {
  const GeBaseInfoData* self = PlayerRecord();
  return self ? FindFortInstanceByMap(int32_t(self->GetMapId())) : nullptr;
}
AxWarInstance* WarManager::GetCurrentMapWar() const {
  // A fort war wins when the map has both kinds.
  if (AxFortInstance* fort = GetPlayerFortInstance()) return fort;
  return GetPlayerWarInstance();
}
bool WarManager::IsInCapitolWar() const {
  const AxCapitolInstance* war = GetPlayerWarInstance();
  return war && (war->GetState() == E_CS_WAR || war->GetState() == E_CS_EXT_WAR);
}
bool WarManager::IsInFortWar() const {
  const AxFortInstance* war = GetPlayerFortInstance();
  // Every state other than finished and invalid counts as war here, while the capitol test above
  // names the two states it accepts.
  return war && war->GetState() != FW_STATE_FINISH && war->GetState() != FW_STATE_INVALID;
}

std::string WarManager::GetWarTitleIcon(uint64_t familyId) const {
  // -1 stands for no icon. Side 1 gives icon 1; side 2 gives 2 for the player's own family and 3
  // for another, or when the player's record is missing.
  int32_t icon = -1;
  if (IsInCapitolWar()) {
    const AxCapitolInstance* war = GetPlayerWarInstance();
    const GeBaseInfoData* self = PlayerRecord();
    const int32_t side = war->GetFamilySide(familyId);
    if (side == 1) icon = 1;
    else if (side == 2) icon = self && familyId == self->GetFamilyId() ? 2 : 3;
  }
  // This runs after the capitol choice and can override it. IsInFortWar has just proved that the
  // fort instance exists, so the pointer needs no further test.
  if (IsInFortWar() && GetPlayerFortInstance()->IsOwnerFamily(familyId)) icon = 1;
  if (icon < 0) return {};
  const auto titleIcon = GetWarWorldHooks().titleIcon;
  return titleIcon ? titleIcon(icon) : std::string();
}

void WarManager::RefreshWarState() {
  if (const auto refresh = GetWarWorldHooks().refreshTitles) refresh();
}

void WarManager::Update(float seconds) {
  TraceGameCall("WarManager::Update");
  // Iterates over a copy, because an update that adds or clears instances would invalidate
  // iterators into the member. The copied NiPointers also keep each war alive until the loop ends.
  const std::vector<NiPointer<AxCapitolInstance>> capitols = m_capitols;
  for (const auto& war : capitols) war->Update(seconds);
  // Copied after the capitol updates, so a fort war created or dropped by them is already
  // reflected in this pass.
  const std::vector<NiPointer<AxFortInstance>> forts = m_forts;
  for (const auto& war : forts) war->Update(seconds);
}

// Hireable posts, income figures, the invitation queue and its id counter are left as they are.
void WarManager::Clear() {
  TraceGameCall("WarManager::Clear");
  m_capitols.clear();
  m_forts.clear();
  m_instruments.clear();
  m_participants.clear();
}

// ---- the fort NPC panels

const tagRES_FORT_CONFIG* WarManager::PanelFortConfig() const {
  // The income reply and the post list both set m_panelFortId, so the row belongs to whichever
  // arrived last.
  const AxDataFortConfigTable* forts = FindStoredTable<AxDataFortConfigTable>();
  return forts ? forts->FindRow(m_panelFortId) : nullptr;
}

void WarManager::OnIncomeRsp(uint32_t income, int32_t miners, int32_t fortId) {
  m_income = income;
  m_miners = miners;
  m_panelFortId = fortId;
  RefreshWarPanel(kIncomePanel);
}

void WarManager::OnEmployeePointList(const NetMsgBody& records, int32_t count, int32_t fortId) {
  // A negative count becomes 0 before the cast; as a uint64_t it would turn into a huge number and
  // pass as a full list.
  const size_t n = records.Count(uint64_t(std::max(count, 0)), size_t(kMaxPosts), 0, kPostBytes);
  m_posts.assign(n, FortEmployeeNpc());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = i * kPostBytes;
    m_posts[i] = {records.I32(at), records.I32(at + 4), records.I32(at + 8), records.I32(at + 12)};
  }
  m_panelFortId = fortId;
  RefreshWarPanel(kNpcListPanel);
}

const FortEmployeeNpc* WarManager::GetEmployeeAt(int32_t index) const {
  return index >= 0 && index < GetEmployeeCount() ? &m_posts[size_t(index)] : nullptr;
}

// Sends type and position as received, in raw units, together with the fort id of the latest panel
// reply. The local post is not marked as employed here.
bool WarManager::SendEmployNpc(int32_t index) {
  const FortEmployeeNpc* post = GetEmployeeAt(index);
  if (!post) return false;
  uint8_t record[16] = {};
  PutLeU32(record, 0, uint32_t(m_panelFortId));
  PutLeU32(record, 4, uint32_t(post->npcType));
  PutLeU32(record, 8, uint32_t(post->x));
  PutLeU32(record, 12, uint32_t(post->y));
  return SendWarRecord(kEmployNpcReq, record, sizeof(record));
}

void WarManager::FormatEmployeeRow(std::vector<std::string>& out, int32_t index) const {
  const FortEmployeeNpc* post = GetEmployeeAt(index);
  const tagRES_FORT_CONFIG* config = PanelFortConfig();
  // Leaves out untouched when the post or the fort row is missing, which is why
  // BuildEmployeePostRow returns an empty row then.
  if (!post || !config) return;
  out.clear();
  const GeNPCInfoTable* npcs = FindStoredTable<GeNPCInfoTable>();
  const tagnpc_info* npc = npcs ? npcs->FindRow(post->npcType) : nullptr;
  out.push_back(npc ? npc->name.Get() : "");
  // Integer division drops the remainder: x 1040 and y 250 print as <10.2>.
  out.push_back("<" + std::to_string(post->x / 104) + "." + std::to_string(post->y / 104) + ">");
  // The rate is shown for the fort's miner type; other posts get a dash in this cell.
  out.push_back(post->npcType == config->miner_npc_type ? std::to_string(config->income_rate) : "--");
  out.push_back("--");
  out.push_back("--");
  out.push_back(post->employed ? "是" : "否");
}

void WarManager::FormatIncome(std::string& out) const { out = std::to_string(m_income); }

std::string WarManager::GetFortIncomePerHourText() const {
  std::string text;
  FormatHourlyIncome(text);
  return text;
}
std::string WarManager::GetFortIncomeTotalText() const {
  std::string text;
  FormatIncome(text);
  return text;
}
std::string WarManager::GetFortIncomeLimitText() const {
  std::string text;
  FormatIncomeLimit(text);
  return text;
}
std::vector<std::string> WarManager::BuildEmployeePostRow(int32_t index) const {
  std::vector<std::string> row;
  FormatEmployeeRow(row, index);
  return row;
}

// Computes rate * miners * 60 / period + base. With rate 10, 3 miners, period 5 and base 100 that
// is 1800 / 5 + 100 = 460. Without a fort row the string is left alone, so the text getter returns
// it empty.
void WarManager::FormatHourlyIncome(std::string& out) const {
  const tagRES_FORT_CONFIG* config = PanelFortConfig();
  if (!config) return;
  // 32-bit arithmetic, wrapping as the target's does; a zero period yields the base alone.
  const uint32_t product = uint32_t(config->income_rate) * uint32_t(m_miners) * 60u;
  // INT32_MIN / -1 has no 32-bit result and is undefined in C++, so that pair counts as 0, like a
  // zero period.
  const int32_t perPeriod = config->income_period != 0 && !(int32_t(product) == INT32_MIN && config->income_period == -1)
                                ? int32_t(product) / config->income_period
                                : 0;
  out = std::to_string(int32_t(uint32_t(perPeriod) + uint32_t(config->income_base)));
}

void WarManager::FormatIncomeLimit(std::string& out) const {
  if (const tagRES_FORT_CONFIG* config = PanelFortConfig()) out = std::to_string(config->income_limit);
}

// ---- the capitol NPC panel

bool WarManager::OnInstListRsp(const NetMsgBody& body) {
  // A non-zero result shows its message and keeps the previous list, without a refresh.
  if (const int32_t result = body.I32(0)) {
    ShowCapitolCode(result);
    return false;
  }
  const size_t n = body.Count(body.U32(8), size_t(kMaxInstruments), kInstListRecords, kInstrumentBytes);
  m_instruments.assign(n, CapitolInstrument());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kInstListRecords + i * kInstrumentBytes;
    m_instruments[i] = {body.U32(at), body.U32(at + 4), body.U32(at + 8), body.U8(at + 12)};
  }
  if (const auto refresh = GetWarWorldHooks().refreshCapitolInstruments) refresh();
  return true;
}

const CapitolInstrument* WarManager::GetInstrumentAt(int32_t index) const {
  return index >= 0 && index < GetInstrumentCount() ? &m_instruments[size_t(index)] : nullptr;
}

// Asks for one participant list; the 64-bit NPC id travels as two halves, low first. The list type
// sent last comes back in the reply and is stored there as m_participantType.
void WarManager::RequestParticipantList(int32_t type, int32_t npcFuncId, uint32_t npcLow, uint32_t npcHigh) {
  uint8_t record[24] = {};
  PutLeU32(record, 0, kPartiListGet);
  PutLeU32(record, 4, npcLow);
  PutLeU32(record, 8, npcHigh);
  PutLeU32(record, 12, uint32_t(npcFuncId));
  PutLeU32(record, 16, kParticipantMapId);
  PutLeU32(record, 20, uint32_t(type));
  SendWarRecord(kPartiListReq, record, sizeof(record));
}

void WarManager::OnPartiListRsp(const NetMsgBody& body) {
  // The result sits behind the selector, at offset 4. On failure both the old type and the old
  // list stay.
  if (const int32_t result = body.I32(4)) return ShowCapitolCode(result);
  m_participantType = body.I32(12);
  const size_t n = body.Count(body.U32(16), size_t(kMaxParticipants), kPartiListRecords, kParticipantBytes);
  m_participants.assign(n, CapitolParticipant());
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kPartiListRecords + i * kParticipantBytes;
    m_participants[i] = {body.U64(at), body.Text(at + 8, 16)};
  }
  if (const auto refresh = GetWarWorldHooks().refreshCapitolParticipants) refresh();
}

const CapitolParticipant* WarManager::GetParticipantAt(int32_t index) const {
  return index >= 0 && index < GetParticipantCount() ? &m_participants[size_t(index)] : nullptr;
}

void WarManager::OnLevelupInstRsp(const NetMsgBody& body) {
  // The result follows the 8-byte NPC id and two 32-bit fields, hence offset 16.
  if (const int32_t result = body.I32(16)) return ShowCapitolCode(result);
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(kCapitolCategory, "CAPITOL_UPGRADE_OK", nullptr, 0);
}

// ---- capitol assistance invitations

void WarManager::OnInviteNotify(const char* text, const CapitolInviteNotice* notice) {
  if (!text || !notice) return;
  // One pending invitation per map and family: a repeat is dropped even if another member sent it.
  // Once opened it has left the queue, so the same pair can be queued again.
  for (const CapitolInviteNotice& queued : m_invites)
    if (queued.mapId == notice->mapId && queued.familyId == notice->familyId) return;
  CapitolInviteNotice added = *notice;
  // The id comes from the local counter and replaces whatever the notice carried; it is the key
  // that later removes the bubble.
  added.id = m_nextNoticeId++;
  added.text = text;
  m_invites.push_back(added);
  GeLuaCall("AxAddBubble").Invoke(nullptr, nullptr, "Capitol", added.id, 0, "城战", -1);
}

void WarManager::UseBubbleByCapitol(int32_t noticeId) {
  // -1 means the oldest invitation. It is resolved to the real id, since the bubble at the end is
  // deleted by that id.
  if (noticeId == -1) {
    if (m_invites.empty()) return;
    noticeId = m_invites.front().id;
  }
  const auto it = std::find_if(m_invites.begin(), m_invites.end(),
                               [noticeId](const CapitolInviteNotice& n) { return n.id == noticeId; });
  if (it == m_invites.end()) return;
  // Copy first, as erase invalidates the iterator; the text shown below and the later answer both
  // read this copy.
  m_currentInvite = *it;
  m_invites.erase(it);
  if (const auto show = GetWarWorldHooks().showCapitolInvitation) show(m_currentInvite.text.c_str());
  GeLuaCall("AxDelBubble").Invoke(nullptr, nullptr, "Capitol", noticeId, 0);
}

// Answers the invitation last opened by UseBubbleByCapitol, so that call has to come first. The
// queue is not consulted or changed.
void WarManager::AnswerCapitolInvite(uint8_t agree) {
  uint8_t record[36] = {};
  PutLeU32(record, 0, kInviteDeal);
  PutLeU32(record, 4, uint32_t(m_currentInvite.mapId));
  // The single answer byte shifts the ids to offsets 9 and 17. The fields end at byte 25, and the
  // remaining 11 bytes of the record stay zero.
  record[8] = agree;
  PutLeU64(record, 9, m_currentInvite.inviterId);
  PutLeU64(record, 17, m_currentInvite.familyId);
  SendWarRecord(kCapitolInviteReq, record, sizeof(record));
}
