/*
 * Turns ids from the scripts into single fields of the stored tables, and puts routes and icons on
 * the world map and the minimap. The small helpers at the top fold a missing table and a missing
 * row into one null, so a getter needs a single check before it reads its field. Some rows have
 * named fields, while others are read as little-endian integers at byte offsets, which ties those
 * getters to the record layout. The map functions fetch their panels afresh on each call and hand
 * both the same data.
 */
#include "GameSource/AxGameScript/export/AxExportConfig.h"

#include <cstdio>

#include "GameSource/ZQGameLib/navigation/CNaviPath.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/util/GeLittleEndian.h"

namespace {

constexpr int32_t kConfigMonsterKind = 0;
constexpr int32_t kConfigNpcKind = 2;
constexpr float kRouteCellSize = 104.0f;

// The table class alone selects the table. Null covers both a table that is not stored and a key
// without a row, so callers cannot tell the two apart.
template <class Table>
const auto* ConfigRowOf(int32_t key) {
  const Table* table = FindStoredTable<Table>();
  return table ? table->FindRow(key) : nullptr;
}

const tagMAP_CONFIG* ConfigMap(int32_t id) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  return maps ? maps->Find(id) : nullptr;
}

// A 32-bit field at a byte of a generated record (its bytes after the key).
template <class Row>
int32_t ConfigI32At(const Row* row, size_t at) {
  // Offsets count from the start of the record, whose first 4 bytes are the key, while the array
  // starts after the key; hence the 4 taken off. Offset 16 reads bytes 12 to 15 of the array. An
  // offset below 4 would wrap to a huge unsigned value and must not be passed.
  return row ? GetLeI32(row->rest.unused, at - 4) : 0;
}

int32_t FamilyBaseValue(int32_t level, size_t at) { return ConfigI32At(ConfigRowOf<AxFamilyBaseInfoTable>(level), at); }

const tagRES_MONEY_LIMIT* MoneyLimitRow(int32_t key) {
  const AxMoneyLimitedNumTable* table = FindStoredTable<AxMoneyLimitedNumTable>();
  if (!table) return nullptr;
  // A plain walk in table order, since the key alone does not pick the row. With rows (5, 1) and
  // (5, 0), key 5 passes over the first and takes the second.
  for (const tagRES_MONEY_LIMIT& row : *table)
    if (row.key == key && row.subKey == 0) return &row;
  return nullptr;
}

// The column is a template argument, so the six money getters share one lookup and differ only in
// the member they name. Zero stands both for a missing row and for a stored limit of 0.
template <int64_t tagRES_MONEY_LIMIT::*M>
AxIdType MoneyLimitOf(int32_t key) {
  const tagRES_MONEY_LIMIT* row = MoneyLimitRow(key);
  return AxIdType::FromValue(row ? uint64_t(row->*M) : 0);
}

}  // namespace

const char* AxGetCampResConfig(int32_t camp) {
  const tagCAMP_INFO* row = ConfigRowOf<AxCampInfoTable>(camp);
  // The flag must be set as well as the row present; with a flag of 0 the answer is null even if
  // the row holds a text.
  return row && row->resFlag != 0 ? row->resConfig.Get() : nullptr;
}

int32_t AxGetFortFort_level(int32_t fort) {
  const tagRES_FORT_CONFIG* row = ConfigRowOf<AxDataFortConfigTable>(fort);
  return row ? GetLeI32(row->unread.unused, 0) : 0;
}

const char* AxGetGoodName(int32_t goods) {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  const taggoods_info* entry = table ? table->FindRow(goods) : nullptr;
  // An entry can be found and still have no basic part; that is checked before the table reads the
  // text, and answers null just like a missing row.
  return entry && entry->basic ? table->GetBasicText(*entry, kGoodsNameAt) : nullptr;
}

const char* AxGetGoodIcon(int32_t goods) {
  const GeGoodsBasicTable* table = FindStoredTable<GeGoodsBasicTable>();
  const taggoods_info* entry = table ? table->FindRow(goods) : nullptr;
  return entry && entry->basic ? table->GetBasicText(*entry, kGoodsIconAt) : nullptr;
}

const char* AxGetMapDir(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row ? row->dir.Get() : nullptr;
}
int32_t AxGetMapSize(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row ? row->size : 0;
}
bool AxGetMapRotate(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row && row->rotate != 0;
}
bool AxGetMapRollover(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row && row->rollover != 0;
}
const char* AxGetMapMinmap_resource_name(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row ? row->minimapName.Get() : nullptr;
}
int32_t AxGetMapMinEnterLevel(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row ? row->minEnterLevel : 0;
}
int32_t AxGetMapMaxEnterLevel(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  return row ? row->maxEnterLevel : 0;
}
bool AxGetMapCanShowIndex(int32_t map) {
  const tagMAP_CONFIG* row = ConfigMap(map);
  // Only a value above 0 counts, so a negative flag reads as false, unlike the rotate and rollover
  // flags, where anything but 0 is true.
  return row && row->lineFlag > 0;
}

std::vector<int> AxGetAllMapIds() {
  std::vector<int> ids;
  // The ids come in table order, unsorted by this function; without the table the list is empty.
  if (const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>())
    for (const tagMAP_CONFIG& row : *maps) ids.push_back(row.id);
  return ids;
}

const char* AxGetMountName(int32_t kind) {
  const tagRES_MOUNT_KIND* row = ConfigRowOf<AxMountKindTable>(kind);
  // A missing row gives an empty text here, not the null that the camp, goods and map texts give.
  return row ? row->name.Get() : "";
}

// These getters differ only in the byte offset of their field, counted with the key included. A
// change to the record's layout has to be followed here by hand, as the compiler cannot notice it.
int32_t AxGetFamilyMaxMemberCountByLv(int32_t level) { return FamilyBaseValue(level, 4); }
int32_t AxGetFamilyKickMax(int32_t level) { return FamilyBaseValue(level, 16); }
int32_t AxGetFamilyKickExpCost(int32_t level) { return FamilyBaseValue(level, 20); }
int32_t AxGetFamilyKickMoneyCost(int32_t level) { return FamilyBaseValue(level, 24); }
int32_t AxGetFamilyReservedMoney(int32_t level) { return FamilyBaseValue(level, 28); }
int32_t AxGetFamilyMaintainCost(int32_t level) { return FamilyBaseValue(level, 32); }
int32_t AxGetFamilyReviveNpcCost(int32_t level) { return FamilyBaseValue(level, 36); }
int32_t AxGetFamilyUnfreezeCoseType(int32_t level) { return FamilyBaseValue(level, 40); }
int32_t AxGetFamilyUnfreezeCoseNum(int32_t level) { return FamilyBaseValue(level, 44); }

int32_t AxGetFamilyChallengeLaunchCost(int32_t id) { return ConfigI32At(ConfigRowOf<AxFamilyChallengeCostTable>(id), 4); }
int32_t AxGetFamilyChallengeRefuseCost(int32_t id) { return ConfigI32At(ConfigRowOf<AxFamilyChallengeCostTable>(id), 8); }

const char* AxGetFamilyLevelUpText(int32_t level) {
  const tagFAMILY_LEVELUP_INFO* row = ConfigRowOf<AxFamilyLevelupInfoTable>(level);
  return row ? row->text.Get() : nullptr;
}

int32_t AxGetFamilyLevelUpCondition(int32_t level, uint32_t condition) {
  const tagFAMILY_LEVELUP_INFO* row = ConfigRowOf<AxFamilyLevelupInfoTable>(level);
  if (!row || condition < 1 || condition > 4) return 0;
  // Each condition takes 12 bytes: its type, then two parameters of 4 bytes. Condition 3 starts at
  // 24. The range check above is needed because condition 0 would wrap the unsigned offset.
  return GetLeI32(row->conditions.unused, 12 * condition - 12);
}

int32_t AxGetFamilyLevelUpParam(int32_t level, uint32_t condition, int32_t parameter) {
  const tagFAMILY_LEVELUP_INFO* row = ConfigRowOf<AxFamilyLevelupInfoTable>(level);
  if (!row || condition < 1 || condition > 4 || parameter < 1 || parameter > 2) return 0;
  // Parameters follow the type, so parameter 1 of condition 2 is at 12 + 4 = 16 and parameter 2 at
  // 20. The last one, parameter 2 of condition 4, is at 44.
  return GetLeI32(row->conditions.unused, 12 * condition - 12 + 4 * parameter);
}

int32_t AxGetTotemNpcId(int32_t totem) {
  const tagFAMILY_TOTEM_BASIC_INFO* row = ConfigRowOf<AxFamilyTotemTable>(totem);
  return row ? row->value4 : 0;
}

AxIdType AxGetBagMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::bag>(key); }
AxIdType AxGetWhMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::warehouse>(key); }
AxIdType AxGetDealMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::deal>(key); }
AxIdType AxGetMailMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::mail>(key); }
AxIdType AxGetPitchSingleMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::pitchSingle>(key); }
AxIdType AxGetPitchMoneyLimit(int32_t key) { return MoneyLimitOf<&tagRES_MONEY_LIMIT::pitch>(key); }

// Null without the row (the table readers answer "" for it).
const char* AxGetMonsterName(int32_t monster) {
  return ConfigRowOf<GeMonsterTypeData>(monster) ? AxNpcTableProvider::GetName(kConfigMonsterKind, monster) : nullptr;
}
const char* AxGetNPCName(int32_t npc) {
  return ConfigRowOf<GeNPCInfoTable>(npc) ? AxNpcTableProvider::GetName(kConfigNpcKind, npc) : nullptr;
}
int32_t AxGetNPCAppearId(int32_t npc) { return AxNpcTableProvider::GetAppearId(kConfigNpcKind, npc); }

std::string AxGetMonsterHeadIcon(int32_t monster) {
  // Two steps: the monster gives an appearance id, and the appearance row gives the picture name.
  const int32_t appearance = AxNpcTableProvider::GetAppearId(kConfigMonsterKind, monster);
  const tagnpc_appearance_config* row = ConfigRowOf<AxNPCAppearConTable>(appearance);
  const char* picture = row ? row->headIcon.Get() : "";
  // A missing row, a null text and an empty text all end here; otherwise the answer would be a
  // path with no picture name in it. A picture named wolf gives npc_head\wolf.tga.
  if (!picture || !*picture) return std::string();
  return std::string("npc_head\\") + picture + ".tga";
}

// ---- map panels

void AxMiniMapUpdatePKRule() {
  if (ZQUIPanelMinMap* mini = ZQUIManager::GetMinMapPanel()) mini->UpdatePKRule();
}

void AxMapClearRoute() {
  ZQUIPanelWorldMap* world = ZQUIManager::GetWorldMapPanel();
  ZQUIPanelMinMap* mini = ZQUIManager::GetMinMapPanel();
  // Both panels or neither: with one of them missing, the other keeps its route too, so the two do
  // not drift apart.
  if (!world || !mini) return;
  world->ClearRoute();
  mini->ClearRoute();
}

void AxMapAttachIconByWorldPos(const GePoint& world, const char* icon) {
  ZQUIPanelWorldMap* worldMap = ZQUIManager::GetWorldMapPanel();
  ZQUIPanelMinMap* mini = ZQUIManager::GetMinMapPanel();
  if (!worldMap || !mini) return;
  // A null icon becomes an empty text first, because a std::string must not be built from a null
  // pointer.
  const std::string picture = icon ? icon : "";
  worldMap->AttachIconByWorldPos(world, picture.c_str());
  mini->AttachIconByWorldPos(world, picture);
}

std::vector<GePoint> AxMapRoutePoints(const CNaviPath& path) {
  std::vector<GePoint> points;
  // Waypoints are already in world units and go in unscaled, ahead of the coarse cells.
  for (const NaviWaypoint& w : path.Waypoints()) points.push_back(GePoint{float(w.x), float(w.y)});
  const auto& cells = path.PortalPoints();
  const int32_t n = int32_t(cells.size());
  const int32_t d = path.GetConsumedPortals();
  // Cells are taken from index n - d - 1 down to 0, leaving out the d consumed ones at the end of
  // the list. With 5 cells and 2 consumed, cells 2, 1 and 0 are added; a cell at (3, 2) becomes
  // (312, 208). A consumed count that is negative or not below n adds nothing.
  if (d >= 0 && d < n)
    for (int32_t i = n - d - 1; i >= 0; --i)
      points.push_back(GePoint{float(cells[size_t(i)]->x) * kRouteCellSize, float(cells[size_t(i)]->y) * kRouteCellSize});
  return points;
}

void AxMapDrawRoute(const GePoint& start, const GePoint& end, const char* style) {
  ZQUIPanelWorldMap* world = ZQUIManager::GetWorldMapPanel();
  ZQUIPanelMinMap* mini = ZQUIManager::GetMinMapPanel();
  AxMapLogic* logic = GetCurrentMapLogic();
  if (!world || !mini || !logic) return;
  std::vector<GePoint> points;
  {
    // The path lives only in this block. Its points are copied out as plain values, so it can be
    // gone before the panels draw.
    CNaviPath path;
    path.Clear(logic);
    logic->FindPathPlanar(path, start.x, start.y, end.x, end.y, 1);
    points = AxMapRoutePoints(path);
  }
  const std::string text = style ? style : "";
  world->DrawRoute(points, text.c_str());
  mini->DrawRoute(points, text);
}
