/*
 * Keeps the player's tower record and answers questions about levels, rewards and targets from the
 * race tables. A full sync replaces the record, and later notices and count updates change it in
 * place, telling observers when the success level or entry counts move. Table questions go from
 * level to layer row to race row, and from there to box or reward. The display items made for
 * boxes and drops are held by handle, so they have to be removed through the item manager when the
 * player leaves the world.
 */
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffRes.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"

// These structures are copied, received or sent as whole blocks, so a field that alters a size
// stops the build here.
static_assert(sizeof(ACTOR_RACE_TOWER_SYNC_INIT) == 1830 && sizeof(ACBT_RACE_LEVEL_INFO) == 9);
static_assert(sizeof(BTP_RACE_RSP_NOTICE) == 212 && sizeof(BTP_RACE_EVENT) == 20);
static_assert(sizeof(BTP_INNER_PKG) == 2448 && sizeof(BTP_RACE_REQ_START) == 20);

namespace {

// The highest level the tower's next-level choice looks at.
constexpr int32_t kTowerTopLevel = 140;

void NotifyTowerObservable(int32_t index) {
  if (const auto notify = GetQuestWorldHooks().notify) notify(index);
}

const tagRES_RACE_LAYER_TTT* LayerRow(int32_t level) {
  const AxTTTRaceLayerInfoTable* layers = FindStoredTable<AxTTTRaceLayerInfoTable>();
  return layers ? layers->FindRow(level) : nullptr;
}

// A level reaches its race through the layer row's raceId, and a gap in either table gives null.
const tagRES_RACE_TTT* RaceRow(int32_t level) {
  const tagRES_RACE_LAYER_TTT* layer = LayerRow(level);
  const AxTTTRaceInfoTable* races = FindStoredTable<AxTTTRaceInfoTable>();
  return layer && races ? races->FindRow(layer->raceId) : nullptr;
}

// The box of the level's race for the main player's career.
const tagCHEST_EQUIP* BoxRow(int32_t level) {
  const tagRES_RACE_TTT* race = RaceRow(level);
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  const AxTTTBoxTable* boxes = FindStoredTable<AxTTTBoxTable>();
  if (!race || !player || !boxes) return nullptr;
  const uint32_t career = player->GetCareer();
  // The career indexes the race's box list, so it is checked against the list's length first.
  return career < uint32_t(tagRES_RACE_TTT::kCareers) ? boxes->FindRow(race->boxIds[career]) : nullptr;
}

// The appearance row (table 28) of a monster of table 4.
const tagnpc_appearance_config* MonsterLook(int32_t monsterId) {
  const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
  return looks ? looks->FindRow(AxNpcTableProvider::GetAppearId(0, monsterId)) : nullptr;
}

}  // namespace

AxTTTSystem* GetTTTSystem() {
  static AxTTTSystem system;
  return &system;
}

// The record is indexed by the level itself, with no offset. This form gives null outside the
// valid range so that callers cannot write there; GetLevelInfo gives a zeroed entry instead, so
// readers need no check.
ACBT_RACE_LEVEL_INFO* AxTTTSystem::LevelEntry(int32_t level) {
  return level >= kFirstLevel && level <= kLastLevel ? &m_tower.level_info[level] : nullptr;
}

const ACBT_RACE_LEVEL_INFO& AxTTTSystem::GetLevelInfo(int32_t level) const {
  static const ACBT_RACE_LEVEL_INFO kNone{};
  return level >= kFirstLevel && level <= kLastLevel ? m_tower.level_info[level] : kNone;
}

void AxTTTSystem::OnTtt(const ACTOR_RACE_TOWER_SYNC_INIT& tower) {
  m_tower = tower;
  m_challengingLevel = tower.last_level;
}

// The highest level counts only if it was passed; if it was merely reached, the one before it
// does. With last_level at 12, a passed entry gives 12, a reached one 11, and any other status 0.
int32_t AxTTTSystem::GetSuccessChallengeLevel() const {
  const int32_t last = m_tower.last_level;
  const uint8_t status = GetLevelInfo(last).status;
  return status == kPassed ? last : status == kReached ? last - 1 : 0;
}

int32_t AxTTTSystem::GetLevelBestTime(int32_t level) const { return GetLevelInfo(level).best_time; }

int32_t AxTTTSystem::GetLevelActorHp(int32_t level) const {
  const ACBT_RACE_LEVEL_INFO& info = GetLevelInfo(level);
  if (level < kFirstLevel || level > kLastLevel) return 0;
  // A stored value of 0 on a level not yet passed means nothing was recorded, so it reads as 100;
  // on a passed level 0 is reported as it stands.
  return info.best_actor_hp == 0 && info.status != kPassed ? 100 : info.best_actor_hp;
}

void AxTTTSystem::ApplyResult(const BTP_RACE_RSP_NOTICE& notice) {
  ACBT_RACE_LEVEL_INFO* entry = LevelEntry(notice.level);
  if (!entry) return;  // a level outside the record
  ++m_results;
  // Taken before last_level and the entry change, so the comparison at the end can tell whether
  // this result moved the success level.
  const int32_t before = GetSuccessChallengeLevel();
  m_challengingLevel = notice.level;
  if (notice.level > int32_t(m_tower.last_level)) m_tower.last_level = uint16_t(notice.level);
  // The old entry and its reached mark are saved before the result may overwrite the entry, so
  // both describe the level as it was before this attempt.
  m_previousEntry = *entry;
  m_reachedBefore = entry->status == kPassed || entry->status == kReached;
  m_lastResult = ACBT_RACE_LEVEL_INFO{};
  // The count arrives with the notice, so it is limited to the array's own length before it is
  // used to walk the events.
  const int32_t events = std::clamp<int32_t>(notice.event_count, 0, int32_t(std::size(notice.event)));
  for (int32_t i = 0; i < events; ++i) {
    const BTP_RACE_EVENT& e = notice.event[i];
    switch (e.type) {
      case kEventBossHp: m_lastResult.last_boss_hp = uint8_t(e.data.boss_hp); break;
      case kEventActorHp: m_lastResult.best_actor_hp = uint8_t(e.data.actor_hp); break;
      case kEventTimeCost: m_lastResult.best_time = uint16_t(e.data.time_cost); break;
      case kEventLayerFail:
        m_failNum = e.data.layer_fail.fail_num;
        m_maxFailNum = e.data.layer_fail.max_fail_num;
        m_failMoney = e.data.layer_fail.money;
        break;
      default: break;
    }
  }
  if (notice.result == kResultSuccess) {
    m_lastResult.status = kPassed;
    // A success replaces the entry on a first pass, on a shorter time, or on an equal time with
    // more health left. Against a stored time of 90 with health 40, a run of 90 with 60 is stored
    // and a run of 95 is not.
    if (entry->status != kPassed || m_lastResult.best_time < entry->best_time ||
        (m_lastResult.best_time == entry->best_time && m_lastResult.best_actor_hp > entry->best_actor_hp))
      *entry = m_lastResult;
  } else if (notice.result == kResultFail) {
    m_lastResult.status = kReached;
    // A failure never replaces a pass. Against an earlier failure it is stored only when the boss
    // was brought lower, for example to 35 where the entry holds 50.
    if (entry->status == kNeverReached || (entry->status == kReached && m_lastResult.last_boss_hp < entry->last_boss_hp))
      *entry = m_lastResult;
  }
  if (GetSuccessChallengeLevel() != before) NotifyTowerObservable(kSuccessLevelObservable);
}

void AxTTTSystem::OnEnterCounts(const BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG& c) {
  m_tower.today_goods_num = c.today_goods_num;
  m_tower.last_goods_time = c.last_goods_time;
  m_tower.today_normal_num = c.today_normal_num;
  m_tower.last_normal_time = c.last_normal_time;
  m_tower.today_max_goods_num = c.today_max_goods_num;
  m_tower.today_max_normal_num = c.today_max_normal_num;
  // Fired after the counts are copied, so a script handler that reads them back gets the new
  // numbers.
  GeLuaCall("FireEvent").CallString("TTTEnterCountUpdated");
  NotifyTowerObservable(kEnterCountObservable);
}

bool AxTTTSystem::SendEnterReq(int32_t level, bool useGoods) {
  // The opened boxes are forgotten as soon as an entry is asked for, even if there is no network
  // system to send the request.
  m_openedBoxes.clear();
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  // The package is 2448 bytes, so it is built on the heap. It is zeroed first because the whole
  // block is sent, not just the fields filled in below.
  auto pkg = std::make_unique<BTP_INNER_PKG>();
  *pkg = BTP_INNER_PKG{};
  pkg->pkg_type = 2;
  BTP_RACE_REQ_PKG& req = pkg->pkg_data.race_req;
  req.req_type = 1;
  BTP_RACE_REQ_START& start = req.req_data.race_req_start;
  start.level = uint32_t(level);
  const AxNPCControl* npc = GetNPCControl();
  start.npc_rid = npc ? npc->GetTalkNpcId() : 0;
  start.start_type = useGoods ? 1 : 0;
  const auto functionsOf = GetQuestWorldHooks().npcFuncManager;
  const AxNPCFuncManager* functions = functionsOf ? functionsOf() : nullptr;
  const AxNPCFunc* current = functions ? functions->GetCurrentFunc() : nullptr;
  start.npc_func_id = current ? current->GetId() : -1;
  return net->SendMessage(kEnterRequestId, pkg.get(), int(sizeof *pkg));
}

// Finds the first level above the given floor that was not challenged before, or whose row has a
// selectFlag of 0. A challenged level without a row is passed over. When nothing fits, or the
// floor is already 140 or more, the answer is 140.
int32_t AxTTTSystem::GetNextFloor(int32_t floor) const {
  const AxTTTRaceLayerInfoTable* layers = FindStoredTable<AxTTTRaceLayerInfoTable>();
  const auto selectable = [layers](int32_t n) {
    const tagRES_RACE_LAYER_TTT* row = layers ? layers->FindRow(n) : nullptr;
    return row && row->selectFlag == 0;
  };
  for (int32_t n = std::max(floor + 1, kFirstLevel); n <= kTowerTopLevel; ++n)
    if (!IsHistoryChallengeLevel(n) || selectable(n)) return n;
  return kTowerTopLevel;
}

// The level tested is the one GetNextFloor picks after the argument, not the argument itself. A
// missing layer row or missing player data does not block the challenge.
bool AxTTTSystem::CanChallengeNext(int32_t level) const {
  const tagRES_RACE_LAYER_TTT* row = LayerRow(GetNextFloor(level));
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return !row || !base || int32_t(base->GetLevel()) >= row->enterLevel;
}

// The looser form of CanChallengeNext, adding 37 to the player's level. For an enterLevel of 70 a
// level 33 player passes, as 33 + 37 is 70, and a level 32 player does not.
bool AxTTTSystem::CheckNextFloorLevel(int32_t floor) const {
  constexpr int32_t kLevelAllowance = 37;
  const tagRES_RACE_LAYER_TTT* row = LayerRow(GetNextFloor(floor));
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return !row || !base || int32_t(base->GetLevel()) + kLevelAllowance >= row->enterLevel;
}

int32_t AxTTTSystem::GetRaceFightPoint(int32_t level) const {
  const tagRES_RACE_LAYER_TTT* row = LayerRow(level);
  return row ? row->fightPoints : 0;
}

int32_t AxTTTSystem::GetEnterLevel(int32_t level) const {
  const tagRES_RACE_LAYER_TTT* row = LayerRow(level);
  return row ? row->enterLevel : 0;
}

void AxTTTSystem::OnActorStateSync(uint64_t actorId, int16_t layer) {
  m_lastActor = actorId, m_lastLayer = layer;
  // Only plates that show a layer's icon are touched: an empty slot takes room on the plate.
  const tagRES_RACE_LAYER_TTT* row = LayerRow(layer);
  const char* icon = row ? row->icon.Get() : "";
  // Read before the set is updated, so a plate that had an icon still gets one call with the empty
  // text to clear it, while a plate that never had one is left alone.
  const bool shown = m_layerIcons.count(actorId) != 0;
  if (*icon) m_layerIcons.insert(actorId);
  else m_layerIcons.erase(actorId);
  if (const auto setIcon = GetScarWorldHooks().setIconImage; setIcon && (*icon || shown))
    setIcon(actorId, kTitleIconSlot, icon);
  if (AxScarSystem* scars = GetScarSystem()) scars->SetScarState(actorId, layer);
}

bool AxTTTSystem::IsInTTTInstance() const {
  const AxInstanceManager* instances = GetInstanceManager();
  return instances && dynamic_cast<const AxInstanceTTT*>(instances->GetCurrent()) != nullptr;
}

void AxTTTSystem::AddDropItem(const ITEM_PRO& item) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
  // The caller's item is left as it was; only the copy has its item_guid cleared before it goes to
  // the item manager. The handle that comes back is kept so ClearTotalDropReward can remove the
  // item later.
  ITEM_PRO copy = item;
  copy.item_guid = 0;
  const ZQItem* added = items->AddItem(copy, kDropItemReason);
  if (!added) return;
  m_dropItems.push_back(added->GetHandle());
  m_dropText += FormatItemLinkTag(added->IsGoods() ? ZQItem::kLinkTypeGoods : ZQItem::kLinkTypeEquip, nullptr,
                                  added->GetName(), 1, added->GetLinkData(), AxGetItemQualityStyleImpl(added));
}

void AxTTTSystem::ClearTotalDropReward() {
  if (ZQItemManager* items = GetItemManager())
    for (uint32_t handle : m_dropItems) items->RemoveItem(handle, kDropItemReason);
  m_dropItems.clear();
  m_dropText.clear();
}

int32_t AxTTTSystem::GetRaceExpReward(int32_t level) const {
  const tagRES_RACE_TTT* race = RaceRow(level);
  const AxTTTRaceRewardTable* rewards = FindStoredTable<AxTTTRaceRewardTable>();
  const tagTTT_REWARD_GROUP* group = race && rewards ? rewards->FindRow(race->rewardGroup) : nullptr;
  return group ? group->exp : 0;
}

bool AxTTTSystem::CanRepeatExp(int32_t level) const {
  const tagRES_RACE_TTT* race = RaceRow(level);
  return race && race->repeatExpFlag != 0;
}

std::string AxTTTSystem::GetRaceMonsterIcon(int32_t level) const {
  const tagRES_RACE_LAYER_TTT* layer = LayerRow(level);
  const tagnpc_appearance_config* look = layer ? MonsterLook(layer->npcId) : nullptr;
  return look ? std::string("npc_head\\") + look->headIcon.Get() + ".tga" : std::string();
}

const char* AxTTTSystem::GetLevelBoxName(int32_t level) const {
  const tagCHEST_EQUIP* box = BoxRow(level);
  return box ? box->name.Get() : nullptr;
}

// Makes one display item per table id and kind and returns the same handle from then on, even when
// another level's box lists the same id. A handle stays in use until OnLeaveWorld. The result is 0
// for a bad index, an empty place, an unknown box kind or an item that could not be made.
uint32_t AxTTTSystem::GetLevelBoxItem(int32_t level, int32_t index) {
  if (index < 0 || index >= tagCHEST_EQUIP::kItems) return 0;
  const tagCHEST_EQUIP* box = BoxRow(level);
  if (!box || box->itemIds[index] <= 0) return 0;
  const bool goods = box->boxKind == tagCHEST_EQUIP::kGoodsBox;
  if (!goods && box->boxKind != tagCHEST_EQUIP::kEquipBox) return 0;
  std::map<int32_t, uint32_t>& made = goods ? m_boxGoods : m_boxEquips;
  const int32_t id = box->itemIds[index];
  if (const auto held = made.find(id); held != made.end()) return held->second;
  ZQItemManager* items = GetItemManager();
  const ZQItem* item = items ? items->CreateItemByKind(goods ? ZQItem::kShopGoods : ZQItem::kShopEquip, id,
                                                       goods ? kBoxGoodsReason : kBoxEquipReason)
                             : nullptr;
  if (!item) return 0;
  made[id] = item->GetHandle();
  return item->GetHandle();
}

// The layer's targets are stored in pairs, an appearance id followed by its value: places 0 and 1,
// then 2 and 3. A first pair without an appearance row ends the list, so the second is then not
// looked at.
std::vector<AxTTTTargetInfo> AxTTTSystem::GetRaceTarget(int32_t level) const {
  std::vector<AxTTTTargetInfo> targets;
  const tagRES_RACE_LAYER_TTT* layer = LayerRow(level);
  for (int32_t i = 0; layer && i < 2; ++i) {
    const tagnpc_appearance_config* look = MonsterLook(layer->targets[2 * i]);
    if (!look) break;
    targets.push_back({layer->targets[2 * i + 1], look->headIcon.Get()});
  }
  return targets;
}

// The returned pointer refers to the system's own buffer and holds only until the next call
// rebuilds it. An unknown level gives null, while a level without texts gives an empty string.
const char* AxTTTSystem::BuildInfoText(int32_t level) {
  m_recommendText.clear();
  const tagRES_RACE_LAYER_TTT* layer = LayerRow(level);
  if (!layer) return nullptr;
  const auto convert = GetQuestWorldHooks().convertLinkTags;
  // The texts at 44, 36, 48, 60, 40, 52 and 56.
  for (int32_t i : {2, 0, 3, 6, 1, 4, 5}) {
    const char* text = layer->recommend[i].Get();
    if (!*text) continue;
    m_recommendText += convert ? convert(text) : std::string(text);
    m_recommendText += "<br>";
  }
  return m_recommendText.c_str();
}

void AxTTTSystem::GetDeleteBuffIds(std::vector<uint32_t>& ids) const {
  ids.clear();
  const GeBaseInfoData* player = FindBaseInfoData(GetMainPlayerId());
  const AxDataBuffTable* buffs = FindStoredTable<AxDataBuffTable>();
  if (!player || !buffs) return;
  for (size_t i = 0; i < player->GetBuffCount(); ++i) {
    const AxBuffInfo& entry = player->GetBuffEntry(i);
    const AxBuffRes* res = entry.IsValid() ? buffs->FindRow(entry.GetID()) : nullptr;
    // Only valid buffs that have a table row and are marked removable are listed. The list is
    // emptied at the start, so it is also empty when player data or the table is missing.
    if (res && res->IsCanRemove()) ids.push_back(uint32_t(entry.GetID()));
  }
}

void AxTTTSystem::OnLeaveWorld() {
  // The items are removed while the maps still hold their handles, each under the reason it was
  // created with; clearing the maps first would lose track of them.
  if (ZQItemManager* items = GetItemManager()) {
    for (const auto& [id, handle] : m_boxEquips) items->RemoveItem(handle, kBoxEquipReason);
    for (const auto& [id, handle] : m_boxGoods) items->RemoveItem(handle, kBoxGoodsReason);
  }
  m_boxEquips.clear();
  m_boxGoods.clear();
  m_layerIcons.clear();
  ClearTotalDropReward();
}
