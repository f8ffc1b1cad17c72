#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"

#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/ZQItemLinks.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"

AxTTTSystem* GetTTTSystem() {
  static AxTTTSystem system;
  return &system;
}
void AxTTTSystem::OnActorStateSync(uint64_t actorId, int16_t layer) {
  m_lastActor = actorId, m_lastLayer = layer;
  if (AxScarSystem* scars = GetScarSystem()) scars->SetScarState(actorId, layer);
}

bool AxTTTSystem::IsInTTTInstance() const {
  const AxInstanceManager* instances = GetInstanceManager();
  return instances && dynamic_cast<const AxInstanceTTT*>(instances->GetCurrent()) != nullptr;
}

void AxTTTSystem::AddDropItem(const ITEM_PRO& item) {
  ZQItemManager* items = GetItemManager();
  if (!items) return;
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

void AxTTTSystem::ApplyInit(const ACTOR_RACE_TOWER_SYNC_INIT& tower) {
  m_tower = tower;
  m_challengingLevel = tower.last_level;
}

void AxTTTSystem::OnEnterCounts(const BTP_PKG_TYPE_RACE_SYNC_ENTER_INFO_PKG& c) {
  m_tower.today_goods_num = c.today_goods_num;
  m_tower.last_goods_time = c.last_goods_time;
  m_tower.today_normal_num = c.today_normal_num;
  m_tower.last_normal_time = c.last_normal_time;
  m_tower.today_max_goods_num = c.today_max_goods_num;
  m_tower.today_max_normal_num = c.today_max_normal_num;
}

bool AxTTTSystem::IsLevelFlagged(int32_t level) const {
  return level >= 1 && level < 200 && m_tower.level_info[level].status == 1;
}

void AxJYZSystem::ApplyScores(const EGR_POINT_INFO& scores) {
  m_scores.clear();
  const size_t count = std::min<size_t>(scores.num, std::size(scores.points));
  for (size_t i = 0; i < count; ++i) {
    const EGR_POINT& p = scores.points[i];
    m_scores.emplace_back(std::string(p.name, strnlen(p.name, sizeof p.name)), int32_t(p.point));
  }
}

std::string AxJYZSystem::MakeBigKillText(int32_t victimPoint) const { return std::to_string(victimPoint); }

AxJYZSystem* GetJYZSystem() {
  static AxJYZSystem system;
  return &system;
}

ZQQuestGlobalManager::ZQQuestGlobalManager() {
  m_instances = new ZQQuestInstanceManager();
  m_trig = new ZQQuestTrigManager();
  m_ui = new ZQQuestUIManager();
  m_teamMates = new AxTeamMateQuestInfoManager();
}

ZQQuestGlobalManager::~ZQQuestGlobalManager() {
  m_teamMates = nullptr;
  m_ui = nullptr;
  m_trig = nullptr;
  m_instances = nullptr;
}

void ZQQuestGlobalManager::Update(float seconds) {
  TraceGameCall("ZQQuestGlobalManager::Update");
  if (m_instances) m_instances->Update(seconds);
  if (m_trig) m_trig->FlushContainerChanges();
  if (m_ui) m_ui->Update(seconds);
}


