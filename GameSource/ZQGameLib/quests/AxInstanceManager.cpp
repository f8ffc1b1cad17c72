/*
 * Runs the player's current instance and the exchange with the server around it. OnSwitchLogicMap
 * ends the old instance object and creates a new one chosen by the map's kind, and Update then
 * drives it. Requests are written byte by byte from values remembered earlier, such as the NPC
 * given to SetNpcEnterInfo, which must come before EnterInstance if entry is to go through that
 * NPC. Answers are read from the message body by field offset into records, the award or the enter
 * info, and afterwards an observable or script event tells the interface.
 */
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"

namespace {

// Lets the owner supply the manager through a function. Until one is set GetInstanceManager
// returns null, so callers have to check.
InstanceManagerSource g_instanceManagerSource = nullptr;

// Values of the kind column in the instance table. OnSwitchLogicMap gives any other value the
// default instance.
enum InstanceKind : int32_t { kWheel = 1, kCrystalTower = 2, kTower = 4, kQuestTrace = 5, kQsz = 7 };
enum RewardType : int32_t { kRewardEquip = 0, kRewardGoods = 1, kRewardMoney = 2, kRewardExp = 3 };
// The teleport application of the enter and leave requests: none (TP_APP_ID_NONE).
constexpr int32_t kTpAppNone = 0;

// A request body written field by field.
class RequestBytes {
public:
  // Starts as zeros, so fields a request doesn't set are sent as 0.
  explicit RequestBytes(size_t size) : m_bytes(size, 0) {}
  // Writes the lowest byte first whatever the host's byte order: 0x1234 with width 4 becomes 34 12
  // 00 00. Bytes beyond the end are dropped, and width must not exceed 8 because the value has 64
  // bits to shift. Returning the object allows the calls to be chained.
  RequestBytes& Put(size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width && at + i < m_bytes.size(); ++i) m_bytes[at + i] = uint8_t(value >> (8 * i));
    return *this;
  }
  // Without a network system the request is dropped silently; nothing is queued for later.
  void Send(int id) const {
    if (NetSystem* net = GetNetSystem()) net->SendMessage(id, m_bytes.data(), int(m_bytes.size()));
  }

private:
  std::vector<uint8_t> m_bytes;
};

// The wire layout of 2115 (packed).
constexpr size_t kResultActorsAt = offsetof(NOTIFY_INSTANCE_RESULT, actor_info_lst);
constexpr size_t kActorSize = sizeof(INSTANCE_RESULT_ACTOR_INFO);
constexpr size_t kActorNameAt = offsetof(INSTANCE_RESULT_ACTOR_INFO, actor_name);
constexpr size_t kActorNameSize = sizeof(INSTANCE_RESULT_ACTOR_INFO::actor_name);
constexpr size_t kActorRewardCountAt = offsetof(INSTANCE_RESULT_ACTOR_INFO, reward_cnt);
constexpr size_t kActorRewardsAt = offsetof(INSTANCE_RESULT_ACTOR_INFO, reward_lst);
constexpr size_t kRewardSize = sizeof(INSTANCE_ACTOR_REWARD_NODE);
constexpr size_t kRewardTypeAt = offsetof(INSTANCE_ACTOR_REWARD_NODE, type);
// The value sits in a struct nested inside the node, so its position is the sum of both offsets,
// counted from the start of the node.
constexpr size_t kRewardValueAAt = offsetof(INSTANCE_ACTOR_REWARD_NODE, data) + offsetof(INSTANCE_ACTOR_REWARD_DATA, value_a);
constexpr size_t kRewardValueBAt = offsetof(INSTANCE_ACTOR_REWARD_NODE, data) + offsetof(INSTANCE_ACTOR_REWARD_DATA, value_b);
constexpr size_t kActorDamageAt = offsetof(INSTANCE_RESULT_ACTOR_INFO, battle) + offsetof(INSTANCE_ACTOR_BATTLE, hp_damage);
// The readers below step through arrays by these sizes. If a struct gains a field or padding, the
// build stops here instead of each later record being read from a shifted position.
static_assert(sizeof(NOTIFY_INSTANCE_RESULT) == 964 && kActorSize == 152 && kRewardSize == 13);
static_assert(sizeof(ACTOR_INSTANCE_RECORD) == 13 && sizeof(ENTER_INSTANCE_INFO_RSP) == 85 && sizeof(TEAM_QSZ_RSP) == 188);

ACTOR_INSTANCE_RECORD ReadInstanceRecord(const NetMsgBody& b, size_t at) {
  ACTOR_INSTANCE_RECORD r;
  r.map_id = b.U32(at + offsetof(ACTOR_INSTANCE_RECORD, map_id));
  r.enter_time = b.I32(at + offsetof(ACTOR_INSTANCE_RECORD, enter_time));
  r.enter_count = b.U8(at + offsetof(ACTOR_INSTANCE_RECORD, enter_count));
  r.death_count = b.I32(at + offsetof(ACTOR_INSTANCE_RECORD, death_count));
  return r;
}

// The hook is optional; without it the new records are stored but nobody is told.
void NotifyInstanceData() {
  if (const QuestWorldHooks& hooks = GetQuestWorldHooks(); hooks.notify)
    hooks.notify(AxInstanceManager::kInstanceDataObservable);
}

}  // namespace

AxInstanceManager* GetInstanceManager() { return g_instanceManagerSource ? g_instanceManagerSource() : nullptr; }
void SetInstanceManagerSource(InstanceManagerSource source) { g_instanceManagerSource = source; }

// Shows the current instance again after a display mode change. Outside an instance there is
// nothing to do.
void AxInstanceResChangeObserver::OnNotify() {
  AxInstanceManager* instances = GetInstanceManager();
  if (AxInstance* instance = instances ? instances->GetCurrent() : nullptr) instance->Show(true);
}

AxInstanceManager::AxInstanceManager() : hdbz(std::make_unique<AxHdbzInfo>()) {
  std::memset(&teamQszInfo, 0, sizeof teamQszInfo);
  std::memset(&enterInfo, 0, sizeof enterInfo);
  resChangeObserver = new AxInstanceResChangeObserver();
  // Registered for the manager's whole life; the destructor has to take the same observer out
  // again.
  GetInstanceWorld().WatchDisplayMode(resChangeObserver, true);
}

AxInstanceManager::~AxInstanceManager() {
  // The instance goes first, while the other members still exist for its destructor. The observer
  // pointer is cleared after the unwatch call, which needs it.
  current.reset();
  hdbz.reset();
  GetInstanceWorld().WatchDisplayMode(resChangeObserver, false);
  resChangeObserver = nullptr;
  instanceData.clear();
}

// ---- requests

void AxInstanceManager::EnterInstance() {
  // The NPC request carries the NPC, its function and the chosen level, while the plain one below
  // carries just the application id.
  if (npcEntered) {
    SendEnterInstanceByNpcReq();
    return;
  }
  RequestBytes(sizeof(INSTANCE_WAYPOINT))
      .Put(offsetof(INSTANCE_WAYPOINT, app_id), uint32_t(kTpAppNone), 4)
      .Send(SCENE_MSGID_ENTER_INSTANCE_REQ);
}

void AxInstanceManager::LeaveInstance() {
  // Nothing is sent unless the current map is of the instance or family type.
  // SendLeaveInstanceByNpcReq has no such check, so its caller decides.
  if (!IsInInstanceMap()) return;
  RequestBytes(sizeof(INSTANCE_WAYPOINT))
      .Put(offsetof(INSTANCE_WAYPOINT, app_id), uint32_t(kTpAppNone), 4)
      .Send(SCENE_MSGID_LEAVE_INSTANCE_REQ);
}

// Uses the values from SetNpcEnterInfo together with chooseLevel. That level comes from the last
// enter info answer unless it was changed afterwards, so the answer should be in before this is
// sent.
void AxInstanceManager::SendEnterInstanceByNpcReq() {
  RequestBytes(sizeof(ENTER_INSTANCE_BY_NPC_REQ))
      .Put(offsetof(ENTER_INSTANCE_BY_NPC_REQ, npc_rid), npcEnterId, 8)
      .Put(offsetof(ENTER_INSTANCE_BY_NPC_REQ, func_id), uint32_t(npcEnterFunc), 4)
      .Put(offsetof(ENTER_INSTANCE_BY_NPC_REQ, dyna_data) + offsetof(ENTER_INSTANCE_DYNA_DATA, choose_level),
           uint32_t(chooseLevel), 4)
      .Send(SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ);
}

void AxInstanceManager::SendLeaveInstanceByNpcReq() {
  RequestBytes(sizeof(LEAVE_INSTANCE_BY_NPC_REQ))
      .Put(offsetof(LEAVE_INSTANCE_BY_NPC_REQ, npc_rid), npcLeaveId, 8)
      .Put(offsetof(LEAVE_INSTANCE_BY_NPC_REQ, func_id), uint32_t(npcLeaveFunc), 4)
      .Send(SCENE_MSGID_LEAVE_INSTANCE_BY_NPC_REQ);
}

void AxInstanceManager::SendInstanceEnterInfoReq(int32_t mapId) {
  RequestBytes(sizeof(ENTER_INSTANCE_INFO_REQ)).Put(0, uint32_t(mapId), 4).Send(SCENE_MSGID_ENTER_INSTANCE_INFO_REQ);
}

// Remembers the NPC and turns later EnterInstance calls into NPC requests. With skipInfoRequest no
// info is asked for, so enterInfo and chooseLevel keep their former values.
void AxInstanceManager::SetNpcEnterInfo(uint64_t npcId, int32_t funcId, int32_t mapId, bool skipInfoRequest) {
  npcEnterId = npcId;
  npcEnterFunc = funcId;
  npcEnterSpare = 0;
  npcEnterMapId = uint32_t(mapId);
  npcEntered = true;
  if (!skipInfoRequest) SendInstanceEnterInfoReq(mapId);
}

void AxInstanceManager::SetNpcLeaveInfo(uint64_t npcId, int32_t funcId) {
  npcLeaveId = npcId;
  npcLeaveFunc = funcId;
}

// Sends nothing itself: Update counts the delay down and then calls EnterInstance. A second call
// before that restarts the delay.
void AxInstanceManager::SetEnterInstanceTime(float seconds) {
  enterDelay = seconds;
  enterDelayArmed = true;
}

// A frozen instance keeps its time, so a late time message can't overwrite it.
void AxInstanceManager::SetInstanceTime(int32_t seconds) {
  if (current && !current->IsTimeFrozen()) current->SetTime(seconds);
}

void AxInstanceManager::SetInstanceValue(int32_t value) {
  if (current) current->SetValue(value);
}

void AxInstanceManager::Update(float seconds) {
  TraceGameCall("AxInstanceManager::Update");
  if (enterDelayArmed) {
    enterDelay -= seconds;
    // Strictly below zero: a delay of 1.0 with steps of 0.5 reaches 0.0 on the second update and
    // fires on the third.
    if (enterDelay < 0.0f) {
      // Disarmed before the call so that the request goes out once, and a delay set from inside it
      // would not be wiped.
      enterDelayArmed = false;
      EnterInstance();
    }
  }
  if (current) current->Update(seconds);
}

// ---- the tables

const tagres_instance_info* AxInstanceManager::FindInfo(int32_t mapId) const {
  const AxInstanceInfoTable* table = FindStoredTable<AxInstanceInfoTable>();
  return table ? table->FindFirst(mapId) : nullptr;
}

const tagres_instance_info* AxInstanceManager::FindRow(int32_t mapId) const {
  const AxInstanceInfoTable* table = FindStoredTable<AxInstanceInfoTable>();
  return table ? table->FindInstanceRow(mapId, 0) : nullptr;
}

// A map that isn't in the table counts as type 0.
int32_t AxInstanceManager::CurrentMapType() const {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* row = maps ? maps->Find(int32_t(GetInstanceWorld().GetCurrentMapId())) : nullptr;
  return row ? row->mapType : 0;
}

bool AxInstanceManager::IsInInstanceMap() const {
  const int32_t type = CurrentMapType();
  return type == kMapTypeInstance || type == kMapTypeFamily;
}

// Asks whether the instance table lists the map, whereas IsInInstanceMap goes by the type of the
// map the player is on. The two can differ, and OnSwitchLogicMap accepts either.
bool AxInstanceManager::IsInstanceMap(int32_t mapId) const { return FindInfo(mapId) != nullptr; }

// A map without a row gives -1, which matches no InstanceKind.
int32_t AxInstanceManager::GetInstanceKind(int32_t mapId) const {
  const tagres_instance_info* row = FindInfo(mapId);
  return row ? row->kind : -1;
}

// This and the three text getters below return null when the map has no row, so callers must check
// before using the text.
const char* AxInstanceManager::GetInstanceName(int32_t mapId) const {
  const tagres_instance_info* row = FindRow(mapId);
  return row ? row->name.Get() : nullptr;
}
const char* AxInstanceManager::GetInstanceDesc(int32_t mapId) const {
  const tagres_instance_info* row = FindRow(mapId);
  return row ? row->desc.Get() : nullptr;
}
const char* AxInstanceManager::GetInstanceSuccessText(int32_t mapId) const {
  const tagres_instance_info* row = FindRow(mapId);
  return row ? row->successText.Get() : nullptr;
}
const char* AxInstanceManager::GetInstanceFailText(int32_t mapId) const {
  const tagres_instance_info* row = FindRow(mapId);
  return row ? row->failText.Get() : nullptr;
}

bool AxInstanceManager::HasInstanceConfig(int32_t id) const {
  const AxInstanceConfigTable* configs = FindStoredTable<AxInstanceConfigTable>();
  return configs && configs->FindRow(id);
}

// Goes from the config id to its map id and from there to the map's type. A gap at any step gives
// 0.
int32_t AxInstanceManager::GetConfigMapType(int32_t id) const {
  const AxInstanceConfigTable* configs = FindStoredTable<AxInstanceConfigTable>();
  const tagINSTANCE_CONFIG* config = configs ? configs->FindRow(id) : nullptr;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = config && maps ? maps->Find(config->mapId) : nullptr;
  return map ? map->mapType : 0;
}

const char* AxInstanceManager::GetConfigName(int32_t id) const {
  const AxInstanceConfigTable* configs = FindStoredTable<AxInstanceConfigTable>();
  const tagINSTANCE_CONFIG* config = configs ? configs->FindRow(id) : nullptr;
  return config ? config->name.Get() : nullptr;
}

// ---- the server's records

const ACTOR_INSTANCE_RECORD* AxInstanceManager::FindInstanceData(uint32_t mapId) const {
  const auto found = instanceData.find(mapId);
  return found == instanceData.end() ? nullptr : &found->second;
}

// Adds the record or replaces the one held for the same map; records of other maps stay as they
// are.
void AxInstanceManager::SetInstanceRecord(const ACTOR_INSTANCE_RECORD& record) { instanceData[record.map_id] = record; }

void AxInstanceManager::OnInstanceDataSync(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  const size_t at = offsetof(ACTOR_INSTANCE_DATA, info);
  // The number in the message is passed along with the array's capacity, start and record size, so
  // that the loop isn't led by the sender's number alone.
  const size_t count = b.Count(b.U32(offsetof(ACTOR_INSTANCE_DATA, num)), std::size(ACTOR_INSTANCE_DATA{}.info), at,
                               sizeof(ACTOR_INSTANCE_RECORD));
  for (size_t i = 0; i < count; ++i) SetInstanceRecord(ReadInstanceRecord(b, at + i * sizeof(ACTOR_INSTANCE_RECORD)));
  // Told once after the whole batch, so observers see all of its records together.
  NotifyInstanceData();
}

void AxInstanceManager::OnOneInstanceSync(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  // The body is a single record without a count in front, hence offset 0.
  SetInstanceRecord(ReadInstanceRecord(b, 0));
  NotifyInstanceData();
}

void AxInstanceManager::OnNotifyInstanceResult(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  const int32_t mapId = b.I32(offsetof(NOTIFY_INSTANCE_RESULT, map_id));
  const AxInstanceConfigTable* configs = FindStoredTable<AxInstanceConfigTable>();
  const tagINSTANCE_CONFIG* config = configs ? configs->FindRow(mapId) : nullptr;
  // Returns before the award is cleared, so a result for an unknown instance leaves the previous
  // award and fires no event.
  if (!config || !FindInfo(mapId)) return;
  award.Clear();
  award.iInstance = mapId;
  award.iResult = b.I32(offsetof(NOTIFY_INSTANCE_RESULT, result));
  award.iSpendTime = b.I32(offsetof(NOTIFY_INSTANCE_RESULT, time_spent));
  award.iRemainTime = b.I32(offsetof(NOTIFY_INSTANCE_RESULT, time_remain));
  // Only the players the count names and the body holds.
  const size_t players = b.Count(b.U32(offsetof(NOTIFY_INSTANCE_RESULT, actor_info_cnt)), INSTANCE_RESULT_ACTOR_MAX,
                                 kResultActorsAt, kActorSize);
  const uint64_t mainId = GetMainPlayerId();
  std::vector<size_t> order;
  size_t mainAt = SIZE_MAX;
  for (size_t i = 0; i < players; ++i) {
    const size_t at = kResultActorsAt + i * kActorSize;
    // The main player's entry is moved to the front and the others keep their order: A, main, B
    // becomes main, A, B. An id of 0 means no main player and matches nobody, and after the first
    // match later ones count as ordinary players.
    if (mainAt == SIZE_MAX && mainId != 0 && b.U64(at) == mainId) {
      mainAt = at;
      order.insert(order.begin(), at);
    } else {
      order.push_back(at);
    }
  }
  for (const size_t at : order) {
    InstancePlayerHurtInfo player;
    player.szName = b.Text(at + kActorNameAt, kActorNameSize);
    player.iHurtValue = b.I32(at + kActorDamageAt);
    // The maximum covers the listed players, so each one's damage can be shown in proportion to
    // it.
    award.iMaxHurt = std::max(award.iMaxHurt, player.iHurtValue);
    award.vecPlayers.push_back(std::move(player));
  }
  // Rewards are read from the main player's entry alone; if it isn't in the list, the award has
  // players but no rewards.
  if (mainAt != SIZE_MAX) {
    // From here offsets count from the start of that entry, not of the message.
    const NetMsgBody actor = b.From(mainAt);
    const size_t rewards = actor.Count(actor.U32(kActorRewardCountAt), INSTANCE_REWARD_MAX, kActorRewardsAt, kRewardSize);
    for (size_t i = 0; i < rewards; ++i) {
      const size_t at = kActorRewardsAt + i * kRewardSize;
      const int32_t a = actor.I32(at + kRewardValueAAt), v = actor.I32(at + kRewardValueBAt);
      // Equipment {equip_tid}, goods {goods_tid, goods_cnt}, money {money type, cnt}, experience {cnt}.
      switch (actor.I32(at + kRewardTypeAt)) {
        // The first number is the item category of the award list, 1 for equipment and 2 for
        // goods, and not the RewardType value. Equipment carries no count, so 1 is filled in.
        case kRewardEquip: award.vecItems.push_back({1, a, 1}); break;
        case kRewardGoods: award.vecItems.push_back({2, a, v}); break;
        case kRewardMoney:
          // Amounts are assigned, not added: if the same money type comes twice, the later one
          // stands. Types other than 0 and 1 are skipped.
          if (a == 0) award.iSilverExtra = v;
          if (a == 1) award.iSilverBindExtra = v;
          break;
        case kRewardExp: award.iExpExtra = a; break;
        default: break;
      }
    }
  }
  // Fired last, when the award is complete, because the script handlers may read it at once. The
  // config's team size picks the event: a limit of 1 gives the single-player one.
  GeFireScriptEvent(config->teamMax > 1 ? "InstanceEnd" : "SingleInstanceEnd");
}

void AxInstanceManager::OnTeamQszRsp(const void* body, int length) {
  // Cleared before copying, so bytes that aren't filled don't keep values from an earlier answer.
  std::memset(&teamQszInfo, 0, sizeof teamQszInfo);
  NetMsgBody(body, length).Copy(0, &teamQszInfo, sizeof teamQszInfo);
}

void AxInstanceManager::OnEnterInstanceInfoRsp(const void* body, int length) {
  const NetMsgBody b(body, length);
  if (b.Size() == 0) return;
  std::memset(&enterInfo, 0, sizeof enterInfo);
  b.Copy(0, &enterInfo, sizeof enterInfo);
  // The answer's level is the chosen one until the scripts choose another.
  chooseLevel = enterInfo.instance_level;
  // Comes after chooseLevel is set, so a level chosen by a handler of this event isn't
  // overwritten.
  GeFireScriptEvent("EnterInstanceInfoRsp", int32_t(enterInfo.map_id));
}

void AxInstanceManager::OnSwitchLogicMap() {
  AxInstanceWorld& world = GetInstanceWorld();
  if (current) {
    // Unlinked before its last calls, so nothing reaches a half-ended instance.
    std::unique_ptr<AxInstance> ending = std::move(current);
    ending->Show(false);
    // The old instance is destroyed before the quest trace is refreshed, and both happen even if
    // the new map is no instance.
    ending.reset();
    world.RefreshQuestTrace();
  }
  const int32_t mapId = int32_t(world.GetCurrentMapId());
  const int32_t type = CurrentMapType();
  // The map qualifies by its type or by a row in the instance table; otherwise current stays
  // empty.
  if (type != kMapTypeInstance && type != kMapTypeFamily && !IsInstanceMap(mapId)) return;
  std::unique_ptr<AxInstance> made;
  // A map that qualified by type but has no table row arrives here with kind -1 and gets the
  // default instance.
  switch (GetInstanceKind(mapId)) {
    case kWheel: made = std::make_unique<AxInstanceHMG>(); break;
    case kCrystalTower: made = std::make_unique<AxInstanceCrystalTower>(kCrystalShakePeriod); break;
    case kTower: made = std::make_unique<AxInstanceTTT>(); break;
    case kQuestTrace: made = std::make_unique<AxInstanceQuestTrace>(); break;
    case kQsz: made = std::make_unique<AxInstanceQSZ>(); break;
    default: made = std::make_unique<AxInstanceDefault>(); break;
  }
  // Set before Show, so anything Show reaches that asks for the current instance finds the new
  // one.
  current = std::move(made);
  current->Show(true);
}

void AxInstanceManager::PlaySoulEffect(uint64_t sourceId, int32_t npcTypeId, float speed) {
  GetInstanceWorld().PlaySoulFlight(sourceId, npcTypeId, speed);
}
