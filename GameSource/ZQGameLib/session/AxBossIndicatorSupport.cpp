/*
 * Loads the boss table once into named pages and indexes them by monster and by map, each index
 * holding a page name and a place in that page. A refresh sends a page's refresh types and monster
 * ids; the answer finds each boss by monster id and overwrites its live state inside the page.
 * Page readers get copies, so they must fetch again after "BossStatusRefreshed" to see new state.
 * The public queries and message handlers load on demand, and Reset is needed before a changed
 * table is read.
 */
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"

#include <algorithm>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/DateTime.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Turns a null text into an empty one, because a std::string must not be made from null.
const char* TableText(const GeRbinText& text) {
  const char* t = GeDataTableBase::TextAt(text);
  return t ? t : "";
}

// The link's coordinates of a spawn point: divided by the scales of its own map's logic. Only the
// current map's logic exists; every other map's logic is made with the client's cell size.
void LinkCells(int32_t mapId, int32_t& x, int32_t& y) {
  int32_t w = AxMapLogic::kCellSize, h = AxMapLogic::kCellSize;
  const AxMapLogic* logic = GetCurrentMapLogic();
  if (logic && int64_t(LogicMapId()) == int64_t(mapId)) w = logic->GetCellWidth(), h = logic->GetCellHeight();
  // Whole-number division: with cells 50 wide, x 1234 becomes 24. A zero size leaves both
  // coordinates as they were instead of dividing by zero.
  if (w != 0 && h != 0) x /= w, y /= h;
}

// The boss's record from its row of table 209.
AxBossInfo MakeBoss(const tagRES_BOSS_VIEW& row) {
  // A missing NPC or path row does not drop the boss; the fields it would have filled keep their
  // defaults, such as map 0.
  AxBossInfo boss;
  boss.monsterId = row.monsterId;
  boss.refreshType = row.refreshType;
  if (const GeNPCInfoTable* npcs = FindStoredTable<GeNPCInfoTable>())
    if (const tagnpc_info* npc = npcs->FindRow(row.monsterId)) {
      boss.monsterName = TableText(npc->name);
      boss.minLevel = npc->valueC;
      boss.appearanceId = npc->appearId;
    }
  const GePathListTable* paths = FindStoredTable<GePathListTable>();
  const PathListEntry* entry = paths ? paths->FindRecord(row.pathListId) : nullptr;
  // The position stays in the path list's units; only the link's is in cells.
  if (entry && entry->record) {
    boss.mapId = entry->record->MapID;
    boss.posX = entry->record->PosX;
    boss.posY = entry->record->PosY;
    // Copies, because LinkCells changes its arguments and the boss keeps the undivided position.
    int32_t x = boss.posX, y = boss.posY;
    LinkCells(boss.mapId, x, y);
    if (const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>()) {
      // For map "M", cells 12 and 34 and path row 7 the tag's content is NPC,M(12\,34),7. The
      // backslash marks the comma between the coordinates, as plain commas separate the tag's
      // fields.
      const std::string link = std::string("<NPC,") + maps->GetMapName(boss.mapId) + "(" + std::to_string(x) + "\\," +
                               std::to_string(y) + ")," + std::to_string(row.pathListId) + ">";
      boss.pathListString = AxConvertLinkTags(link.c_str());
    }
  }
  boss.avatarBgImage = TableText(row.avatarBgImage);
  boss.mapIconImage = TableText(row.mapIconImage);
  boss.pageName = TableText(row.pageName);
  // The row lists the rewards by career number 0..4; GetBossRewards rebuilds the same order, so
  // the two must stay in step.
  boss.warriorRewardId = row.rewardIds[0], boss.assassinRewardId = row.rewardIds[1];
  boss.archerRewardId = row.rewardIds[2], boss.mageRewardId = row.rewardIds[3], boss.priestRewardId = row.rewardIds[4];
  return boss;
}

}  // namespace

bool FillInstanceRewardInfo(AxInstanceRewardInfo& info, int32_t kind, int32_t value) {
  // Cleared first, so an unknown kind or a missing row returns false. The other fields then keep
  // what the caller had in them.
  info.bValid = false;
  const auto item = [&info, value](int32_t itemKind) {
    info.bValid = true;
    info.strIcon.clear();
    info.strTip.clear();
    info.iItemTypeId = value;
    info.iItemType = itemKind;
  };
  if (kind == 1) {
    // A goods kind of 0 counts as no item and leaves the entry invalid.
    if (const int32_t itemKind = GoodsKindOfTable(value)) item(itemKind);
  } else if (kind == 2) {
    item(3);
  } else if (kind == 3) {
    const AxInstanceCustomRewardTable* custom = FindStoredTable<AxInstanceCustomRewardTable>();
    if (const tagRES_INSTANCE_CUSTOM_REWARD_TIP* row = custom ? custom->FindRow(value) : nullptr) {
      // A custom reward is shown by its icon and tip alone, so both item fields are set to 0.
      info.bValid = true;
      info.strIcon = TableText(row->icon);
      info.strTip = std::string("<style|value=V5_Glob_Text_Left><linespace|value=1.5>") + TableText(row->tip);
      info.iItemTypeId = 0;
      info.iItemType = 0;
    }
  }
  return info.bValid;
}

AxBossIndicatorSupport& AxBossIndicatorSupport::Instance() {
  static AxBossIndicatorSupport support;
  return support;
}

void AxBossIndicatorSupport::Reset() {
  m_loaded = false;
  m_pages.clear();
  m_byMonster.clear();
  m_byMap.clear();
  // With the query times gone, a page can be asked for again at once.
  m_lastQuery.clear();
}

size_t AxBossIndicatorSupport::Load() {
  if (m_loaded) return m_byMonster.size();
  m_pages.clear();
  m_byMonster.clear();
  m_byMap.clear();
  m_lastQuery.clear();
  const AxBossIndicatorTable* table = FindStoredTable<AxBossIndicatorTable>();
  // m_loaded stays false here, so the next use tries again.
  if (!table) return 0;
  for (const tagRES_BOSS_VIEW& row : *table) {
    if (row.monsterId <= 0) continue;
    BossInfoVector& page = m_pages[TableText(row.pageName)];
    if (page.empty()) page.reserve(30);
    page.push_back(MakeBoss(row));
  }
  for (const auto& [name, page] : m_pages)
    for (size_t i = 0; i < page.size(); ++i) {
      // Assignment keeps the last entry of a monster and emplace the first of a map, with pages
      // taken in name order. A monster on pages A and B is found on B and counted once.
      m_byMonster[page[i].monsterId] = {name, i};
      m_byMap.emplace(page[i].mapId, std::make_pair(name, i));
    }
  m_loaded = true;
  return m_byMonster.size();
}

// Does not load, so callers call Load first. The pointer leads into the page itself, which lets
// the message handler update the boss; it ends with Reset.
AxBossInfo* AxBossIndicatorSupport::FindByMonster(int32_t monsterId) {
  const auto it = m_byMonster.find(monsterId);
  if (it == m_byMonster.end()) return nullptr;
  BossInfoVector& page = m_pages[it->second.first];
  return it->second.second < page.size() ? &page[it->second.second] : nullptr;
}

BossInfoVector AxBossIndicatorSupport::GetBossInfoByPage(const std::string& page) {
  Load();
  const auto it = m_pages.find(page);
  return it == m_pages.end() ? BossInfoVector() : it->second;
}

bool AxBossIndicatorSupport::RefreshBossInfoByPage(const std::string& page) {
  if (Load() == 0) return false;
  const auto it = m_pages.find(page);
  if (it == m_pages.end()) return false;
  const int64_t now = DateTime::Now().GetValue();
  const auto last = m_lastQuery.find(page);
  // A page asked for at second 100 is refused at 110 and allowed at 111.
  if (last != m_lastQuery.end() && now - last->second < kRefreshSeconds) return false;
  // Noted before sending, so a failed send also starts the wait.
  m_lastQuery[page] = now;
  // boss_view_num, then boss_view_arr: (boss_view_type, boss_view_tid) of each boss.
  uint8_t body[kQueryRecord] = {};
  const size_t count = std::min(it->second.size(), kQueryBosses);
  body[0] = uint8_t(count);
  for (size_t i = 0; i < count; ++i) {
    // Entry i starts at 1 + 8 * i: for entry 2 the type lies at 17 and the monster id at 21.
    PutLeU32(body, 1 + i * kQueryEntry, uint32_t(it->second[i].refreshType));
    PutLeU32(body, 5 + i * kQueryEntry, uint32_t(it->second[i].monsterId));
  }
  // The record has a fixed size; entries past the count go out as zeros.
  return SendNetMessage(SCENE_MSGID_BOSS_STATE_QUERY_REQ, body, int(sizeof body));
}

BossRewardsVector AxBossIndicatorSupport::GetBossRewards(int32_t monsterId) {
  Load();
  BossRewardsVector out;
  const AxBossInfo* boss = FindByMonster(monsterId);
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!boss || !base) return out;
  const int32_t byCareer[5] = {boss->warriorRewardId, boss->assassinRewardId, boss->archerRewardId, boss->mageRewardId,
                               boss->priestRewardId};
  const uint32_t career = base->GetCareer();
  // The career is unsigned, so one comparison covers the range; any other career gets 0, which
  // means no reward.
  const int32_t rewardId = career < 5 ? byCareer[career] : 0;
  const AxBossRewardTable* rewards = FindStoredTable<AxBossRewardTable>();
  const tagRES_BOSS_VIEW_REWARD* row = rewardId > 0 && rewards ? rewards->FindRow(rewardId) : nullptr;
  if (!row) return out;
  for (int i = 0; i < 5; ++i) {
    AxInstanceRewardInfo info;
    // The row holds five pairs of kind and value: pair 2 is items[4] and items[5]. A kind of 0 or
    // below is an unused pair.
    if (row->items[2 * i] > 0 && FillInstanceRewardInfo(info, row->items[2 * i], row->items[2 * i + 1]))
      out.push_back(info);
  }
  return out;
}

const AxBossInfo& AxBossIndicatorSupport::GetBossOfMap(int32_t mapId) {
  // Static because a reference to it is returned. A reference to a real boss shows later state
  // updates and must not be kept across Reset.
  static const AxBossInfo empty;
  Load();
  const auto it = m_byMap.find(mapId);
  if (it == m_byMap.end()) return empty;
  const BossInfoVector& page = m_pages[it->second.first];
  return it->second.second < page.size() ? page[it->second.second] : empty;
}

// boss_view_num, then STATE_OBSERVE_OBJ_VIEW entries: obj_type, obj_view, category_key. A field
// boss's view: boss_state, map_tid, map_idx, then spawn_time or left_hp_percent; a stronghold
// boss's: fort_tid, boss_state, then left_hp_percent.
void AxBossIndicatorSupport::OnStateQueryRsp(const NetMsgBody& in) {
  Load();
  const size_t count = in.Count(in.U8(0), kQueryBosses, 1, kStateEntry);
  if (in.U8(0) == 0) return;
  for (size_t i = 0; i < count; ++i) {
    // Entry 2 starts at 45: its type is at 45, its view at 46 and the monster id at 59.
    const size_t at = 1 + i * kStateEntry;
    const uint8_t type = in.U8(at);
    AxBossInfo* boss = FindByMonster(int32_t(in.U32(at + 14)));
    // The type decides how the view's bytes are laid out, so an entry whose type differs from the
    // table's is skipped.
    if (!boss || boss->refreshType != int32_t(type)) continue;
    const size_t view = at + 1;
    if (type == ENM_STATE_OBSERVE_UNDERGROUND_BOSS) {
      // State 1 carries a spawn time and clears the health, state 2 does the reverse, and other
      // values change nothing.
      const uint8_t state = in.U8(view);
      // Data after the state: map_tid, map_idx, then the spawn time or the health left.
      if (state == 1) boss->status = E_BOSS_STATUS_PENDING, boss->refreshTime = in.U32(view + 9), boss->currentHPRate = 0;
      else if (state == 2) boss->status = E_BOSS_STATUS_PRESENT, boss->refreshTime = 0, boss->currentHPRate = in.I32(view + 9);
    } else if (type == ENM_STATE_OBSERVE_FORTMAP_BOSS) {
      // The stronghold's id fills the first four bytes of this view, which puts the state at 4 and
      // the health at 5.
      const uint8_t state = in.U8(view + 4);
      // The wire's states are numbered differently from the E_BOSS_STATUS values: 1, 2, 3 and 4
      // become 4, 3, 2 and 5. The -1 marks an unknown state, which leaves the boss unchanged.
      int32_t status = -1, health = 0;
      if (state == 1) status = E_BOSS_STATUS_NOT_INVOKE_TIME;
      else if (state == 4) status = E_BOSS_STATUS_INVOKED;
      else if (state == 2) status = E_BOSS_STATUS_INVOKABLE;
      else if (state == 3) status = E_BOSS_STATUS_PRESENT, health = in.I32(view + 5);
      if (status >= 0) boss->status = status, boss->refreshTime = 0, boss->currentHPRate = health;
    }
  }
  // Fired once after all entries, even when none of them matched a boss.
  GeFireScriptEvent("BossStatusRefreshed");
}

void AxBossIndicatorSupport::OnLevelLimitNotify(int32_t level) {
  Load();
  for (auto& [name, page] : m_pages)
    for (AxBossInfo& boss : page)
      if (boss.refreshType == ENM_STATE_OBSERVE_FORTMAP_BOSS) boss.minLevel = level;
  GeFireScriptEvent("BossStatusRefreshed");
}
