/*
 * Keeps two independent sets of data from the server: a block covering all maps, read when
 * BuildMapListText is asked for text, and a monster list for the current map, identified by
 * npc_rid. Accepted changes to the monster list end in RefreshMarks, which rebuilds the world-map
 * marks from the whole list instead of patching single ones. Event effects use neither set.
 */
#include "GameSource/ZQGameLib/quests/AxHdbzInfo.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxInstances.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

namespace {

constexpr int32_t kDemonText = 146;
constexpr int32_t kDemonKingText = 147;
constexpr int32_t kFirstEventText = 148;
constexpr size_t kMostMonsters = SC_HDBZ_YMYW_SYNC_MAX_COUNT;

bool Listed(const std::vector<SC_HDBZ_SYNC_YMYW_INFO>& list, uint64_t id) {
  return std::any_of(list.begin(), list.end(), [id](const SC_HDBZ_SYNC_YMYW_INFO& e) { return e.npc_rid == id; });
}

}  // namespace

// A zero map_count makes BuildMapListText return an empty text until the first block arrives.
AxHdbzInfo::AxHdbzInfo() { std::memset(&m_allMaps, 0, sizeof m_allMaps); }

void AxHdbzInfo::SetAllMaps(const SC_HDBZ_SYNC_ALL_MAP& maps) { m_allMaps = maps; }

void AxHdbzInfo::SetMapMonsters(const SC_HDBZ_SYNC_MAP_YMYW& sync) {
  m_monsters.clear();
  if (sync.sync_count > kMostMonsters) return;
  m_monsters.assign(std::begin(sync.sync_list), std::begin(sync.sync_list) + sync.sync_count);
  RefreshMarks();
}

void AxHdbzInfo::AddMonsters(const SC_HDBZ_SYNC_SPAWN_YMYW& sync) {
  // The count comes from the message and indexes a fixed array, so it is checked before the loop;
  // an oversized message changes nothing.
  if (sync.sync_count < 0 || size_t(sync.sync_count) > kMostMonsters) return;
  // Each id is compared with the growing list, so a monster repeated within one message is added
  // once too.
  for (int32_t i = 0; i < sync.sync_count; ++i)
    if (!Listed(m_monsters, sync.sync_list[i].npc_rid)) m_monsters.push_back(sync.sync_list[i]);
  RefreshMarks();
}

void AxHdbzInfo::RemoveMonster(const SC_HDBZ_SYNC_YMYW_INFO& entry) {
  const uint64_t id = entry.npc_rid;
  m_monsters.erase(std::remove_if(m_monsters.begin(), m_monsters.end(),
                                  [id](const SC_HDBZ_SYNC_YMYW_INFO& e) { return e.npc_rid == id; }),
                   m_monsters.end());
  RefreshMarks();
}

void AxHdbzInfo::Clear() {
  m_monsters.clear();
  RefreshMarks();
}

// An empty list still passes on an empty set of marks, which is how Clear reaches the map.
void AxHdbzInfo::RefreshMarks() {
  AxInstanceWorld& world = GetInstanceWorld();
  std::vector<WorldMapMark> marks;
  for (const SC_HDBZ_SYNC_YMYW_INFO& monster : m_monsters) {
    WorldMapMark mark;
    mark.x = float(monster.pos_x);
    mark.y = float(monster.pos_y);
    mark.kind = kMarkKind;
    mark.order = kMarkCode;
    const char* text = world.GetUIString(monster.type == 0 ? kDemonText : kDemonKingText);
    const char* shown = text ? text : "(null)";
    std::strncpy(mark.text, shown, sizeof mark.text - 1);
    marks.push_back(mark);
  }
  GetGameInterface().SetWorldMapMarks(marks, int32_t(world.GetCurrentMapId()), kMarkKind);
}

std::string AxHdbzInfo::BuildMapListText(int32_t kind) const {
  std::string text;
  const int32_t count = m_allMaps.map_count;
  // Both the count and the kind index arrays in the block, so each is bounded here before use.
  if (count <= 0 || count > SC_HDBZ_MAP_MAX_COUNT || kind < 0 || kind >= ESC_HDBZ_NPC_COUNT) return text;
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  if (!maps) return text;
  for (int32_t i = 0; i < count; ++i) {
    const SC_HDBZ_MAP_YMYW_INFO& entry = m_allMaps.ymyw_list[i];
    if (entry.npc_count[kind] == 0) continue;
    const tagMAP_CONFIG* row = maps->Find(entry.map_id);
    if (!row) continue;
    text += row->name.Get() ? row->name.Get() : "";
    const int32_t line = entry.map_idx;
    text += line >= 1 ? std::to_string(line) + "线\t" : std::string("\t");
  }
  return text;
}

void AxHdbzInfo::PlayEventEffect(int32_t kind) {
  if (kind < 5 || kind > 9) return;
  AxInstanceWorld& world = GetInstanceWorld();
  // Kind 5 gives text 148 and kind 7 gives 150. The text is used as a file name, so an empty one
  // plays nothing.
  const char* file = world.GetUIString(kFirstEventText + kind - 5);
  if (file && *file && world.HasMainPlayer()) world.PlayOnMainPlayer(file);
}
