/*
 * Gives scripts plain functions over three sources: the instance manager, the stored instance
 * tables and the current scene's transfer list. Functions that use the manager fetch it anew
 * through HeldManager and fall back to a default when there is none; the table queries do without
 * it. Member and QSZ reads look at the answers the manager currently holds and request nothing
 * themselves. SendInstanceReq builds its own packet, while the other requests are handed to the
 * manager or the scene.
 */
#include "GameSource/AxGameScript/export/AxExportInstance.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxScene.h"
#include "GameSource/ZQGameLib/session/AxSceneManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The NiPointer counts as a reference for as long as the caller's local lives, so the manager
// cannot be destroyed while its methods run or while references into its answers are being read.
NiPointer<AxInstanceManager> HeldManager() { return NiPointer<AxInstanceManager>(GetInstanceManager()); }

// The entries a QSZ record names and holds.
size_t QszEntries(const TEAM_QSZ_RSP& info) { return std::min<size_t>(info.num, std::size(info.team_info)); }

// A missing table and a missing row both end as null, so callers need one test. The row stays the
// table's and is only borrowed.
const tagres_instance_info* InstanceRow(int mapId, int level) {
  const AxInstanceInfoTable* table = FindStoredTable<AxInstanceInfoTable>();
  return table ? table->FindInstanceRow(mapId, level) : nullptr;
}

const tagINSTANCE_CONFIG* ConfigRow(int mapId) {
  const AxInstanceConfigTable* table = FindStoredTable<AxInstanceConfigTable>();
  return table ? table->FindRow(mapId) : nullptr;
}

// The member entry of the last entry answer (from 1), or null outside its count.
const ENTER_INSTANCE_MEMBER_INFO* Member(int member) {
  NiPointer<AxInstanceManager> m = HeldManager();
  if (!m) return nullptr;
  const ENTER_INSTANCE_INFO_RSP& info = m->GetEnterInfo();
  // The count comes from the answer, so it is capped at the array's size. A zero or negative count
  // then fails the range test for any member.
  const int32_t count = std::min<int32_t>(info.member_count, int32_t(std::size(info.member_info)));
  if (member < 1 || member > count) return nullptr;
  // The entry is copied because the manager's reference ends with this function. There is one copy
  // per thread and the next call overwrites it, so callers read what they need at once and never
  // keep the pointer.
  static thread_local ENTER_INSTANCE_MEMBER_INFO entry;
  entry = info.member_info[member - 1];
  return &entry;
}

// Writes the lowest byte first whatever the host's byte order: 300 (0x012C) at width 4 becomes 2C
// 01 00 00. The width must not exceed 8, the size of the value.
void PutLe(uint8_t* at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

void AxEnterInstance() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->EnterInstance();
}
void AxLeaveInstance() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->LeaveInstance();
}
void AxSendEnterInstanceByNpcReq() {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SendEnterInstanceByNpcReq();
}
void AxSendInstanceEnterInfoReq(int mapId) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SendInstanceEnterInfoReq(mapId);
}
void AxSetEnterInstanceLevel(int level) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SetEnterInstanceLevel(level);
}
void AxSetEnterInstanceTime(float seconds) {
  if (NiPointer<AxInstanceManager> m = HeldManager()) m->SetEnterInstanceTime(seconds);
}
// Gives null, not an empty string, without a manager, as do the three text getters after it. The
// table texts further down turn null into an empty string instead.
const char* AxGetInstanceName(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceName(mapId) : nullptr;
}
const char* AxGetInstanceDesc(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceDesc(mapId) : nullptr;
}
const char* AxGetInstanceSuccessText(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceSuccessText(mapId) : nullptr;
}
const char* AxGetInstanceFailText(int mapId) {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceFailText(mapId) : nullptr;
}
int GetInstanceMapID() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetInstanceMapID() : 0;
}
InstanceAwardInfo AxGetInstanceAwardInfo() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? m->GetAward() : InstanceAwardInfo();
}
bool AxIsQSZInfoForAllTeam() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return !m || m->GetTeamQszInfo().for_all_team != 0;
}
int AxGetQSZEnterInfoNum() {
  NiPointer<AxInstanceManager> m = HeldManager();
  return m ? int(QszEntries(m->GetTeamQszInfo())) : 0;
}
// Entries are told apart by 0..4 alone: past the count they read what the answer holds there.
const char* AxGetQSZEnterInfoName(int index) {
  // The buffer outlives the call, so the returned text holds until the next call on the same
  // thread rewrites it. A script value has to be taken before asking for another index.
  static thread_local std::string name;
  name.clear();
  NiPointer<AxInstanceManager> m = HeldManager();
  const TEAM_QSZ_RSP* info = m ? &m->GetTeamQszInfo() : nullptr;
  if (!info || index < 0 || size_t(index) >= std::size(info->team_info)) return "";
  const TEAM_QSZ_INFO& entry = info->team_info[index];
  // strnlen stops at the end of the field, so a name that fills it without a closing zero byte is
  // still copied within bounds.
  name.assign(entry.name, strnlen(entry.name, sizeof entry.name));
  return name.c_str();
}
int AxGetQSZEnterInfoLevelNum(int index) {
  NiPointer<AxInstanceManager> m = HeldManager();
  const TEAM_QSZ_RSP* info = m ? &m->GetTeamQszInfo() : nullptr;
  if (!info || index < 0 || size_t(index) >= std::size(info->team_info)) return 0;
  return info->team_info[index].max_qsz_level;
}

const char* AxGetInstanceGoodsUseText(int mapId, int level) {
  const tagres_instance_info* row = InstanceRow(mapId, level);
  const char* text = row ? row->goodsUseText.Get() : nullptr;
  return text ? text : "";
}
const char* AxGetInstanceBanner(int mapId, int level) {
  const tagres_instance_info* row = InstanceRow(mapId, level);
  const char* text = row ? row->banner.Get() : nullptr;
  return text ? text : "";
}
bool AxGetInstanceHWHasReward(int mapId) {
  const AxInstanceHWRewardTable* table = FindStoredTable<AxInstanceHWRewardTable>();
  return table && table->FindByInstance(mapId);
}

AxInstanceStaticInfo AxGetInstanceStaticInfo(int mapId) {
  AxInstanceStaticInfo info;
  if (const tagINSTANCE_CONFIG* row = ConfigRow(mapId)) {
    info.iDailyLimit = row->dailyLimit;
    info.iLimitTimesType = row->limitTimesType;
    info.iTeamMin = row->teamMin;
    info.iTeamMax = row->teamMax;
    info.iLevelMin = row->levelMin;
  }
  return info;
}
bool AxInstanceNeedChooseLevel(int mapId) {
  const tagINSTANCE_CONFIG* row = ConfigRow(mapId);
  return row && row->kind == tagINSTANCE_CONFIG::kChooseLevelKind;
}
InstanceChooseLevelVector AxGetInstanceChooseLevels(int mapId) {
  InstanceChooseLevelVector levels;
  const AxInstanceChooseLevelTable* table = FindStoredTable<AxInstanceChooseLevelTable>();
  if (!table) return levels;
  // These are borrowed pointers into the table, used only while the result is built.
  std::vector<const tagRES_INSTANCE_CHOOSE_LEVEL*> rows;
  table->CollectByInstance(rows, mapId);
  for (const tagRES_INSTANCE_CHOOSE_LEVEL* row : rows) {
    AxInstanceChooseLevel level;
    level.MapId = row->instanceId;
    level.Level = row->band[0];
    level.TeamGs = row->band[1];
    level.MemberLevelLimit = row->band[2];
    level.LevelTip = GeDataTableBase::TextAt(row->tip);
    levels.push_back(std::move(level));
  }
  return levels;
}
AxInstanceDynamicInfo AxGetInstanceDynamicInfo(int mapId) {
  AxInstanceDynamicInfo info;
  NiPointer<AxInstanceManager> m = HeldManager();
  // An answer given for another map counts as none: if the manager holds the answer for map 7,
  // asking about map 8 returns zeros and not the figures of map 7.
  if (!m || m->GetEnterInfo().map_id != mapId) return info;
  info.iEnterLevel = m->GetEnterInfo().instance_level;
  // The answer holds five entries: a larger count reads five.
  info.iEnterNum = std::min<int32_t>(m->GetEnterInfo().member_count, int32_t(std::size(m->GetEnterInfo().member_info)));
  info.iGSLimit = m->GetEnterInfo().instance_gs_limit;
  return info;
}
// Despite the name this is one member's entered_today value. The number of members is iEnterNum of
// AxGetInstanceDynamicInfo.
int AxGetInstanceMemberCount(int member) {
  const ENTER_INSTANCE_MEMBER_INFO* entry = Member(member);
  return entry ? entry->entered_today : 0;
}
AxIdType AxGetInstanceMemberId(int member) {
  const ENTER_INSTANCE_MEMBER_INFO* entry = Member(member);
  return entry ? AxIdType::FromValue(entry->actor_rid) : AxIdType();
}
bool AxGetInstanceMemberMapResReady(int member) {
  const ENTER_INSTANCE_MEMBER_INFO* entry = Member(member);
  // Only state 1 means ready; any other state reads the same as a missing member.
  return entry && entry->map_res_state == 1;
}

AxInstanceRewardInfo AxGetInstanceIcon(int mapId, int level, int reward) {
  AxInstanceRewardInfo info;
  if (reward < 1 || reward > 6 || !GetItemManager()) return info;
  const tagres_instance_info* row = InstanceRow(mapId, level);
  // The rewards lie as pairs end to end: reward 1 reads elements 0 and 1, reward 6 reads 10 and
  // 11. The range test above keeps the index within those twelve. Without a row the default record
  // is returned.
  if (row) FillInstanceRewardInfo(info, row->rewards[2 * (reward - 1)], row->rewards[2 * (reward - 1) + 1]);
  return info;
}

// The fields are placed by offset: five 4-byte values from 0 to 19, then the 8-byte ids at 20 and
// 28, which end exactly at 36. A plain struct could gain padding before the first id, since 20 is
// not a multiple of 8. A new field means changing the array size too.
void SendInstanceReq(int request, int param1, int param2, AxIdType big1, AxIdType big2) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  uint8_t body[36] = {};
  PutLe(body, 1, 4);
  PutLe(body + 4, uint32_t(AxCurMapId()), 4);
  PutLe(body + 8, uint32_t(request), 4);
  // The cast keeps the bits of a negative value, so -1 is sent as four FF bytes.
  PutLe(body + 12, uint32_t(param1), 4);
  PutLe(body + 16, uint32_t(param2), 4);
  PutLe(body + 20, big1.ToValue(), 8);
  PutLe(body + 28, big2.ToValue(), 8);
  net->SendMessage(SC_MSGID_GENERIC_REQ, body, int(sizeof body));
}

// ---- transfers

namespace {

// Unlike HeldManager this takes no reference, so the pointer is used at once and not stored.
AxScene* CurrentScene() {
  AxSceneManager* manager = GetSceneManager();
  return manager ? manager->GetCurrentScene() : nullptr;
}

}  // namespace

sClientSwitchDesc AxTransGetDesc() {
  sClientSwitchDesc desc;
  if (const AxScene* scene = CurrentScene()) {
    desc.map_id = scene->GetListMapId();
    desc.session_type = scene->GetListSessionType();
    desc.map_type = scene->GetListMapType();
    // This count is also the bound of AxTransGetMapSwitchInfo: a value of 3 means indexes 0 to 2
    // can be asked for.
    desc.map_number = scene->GetValidInstanceCount();
    desc.map_name = scene->GetMapName();
  }
  return desc;
}
int AxTransGetMapSwitchNumber() {
  const AxScene* scene = CurrentScene();
  return scene ? scene->GetValidInstanceCount() : 0;
}
sClientSwitchInfo AxTransGetMapSwitchInfo(int index) {
  sClientSwitchInfo info;
  const AxScene* scene = CurrentScene();
  // The scene's count guards the access to its list below, so the two must agree in length.
  if (!scene || index < 0 || index >= scene->GetValidInstanceCount()) return info;
  const AxScene::ValidInstance& line = scene->GetValidInstances()[size_t(index)];
  info.map_index = line.value;
  info.map_status = line.state;
  return info;
}
void AxTransInstanceRequest(int choice) {
  // Without a current scene the request is dropped and the script gets no sign of it.
  if (AxScene* scene = CurrentScene()) scene->RequestTransfer(choice);
}
