// The table registry: its order, loading the generated table set into the store (whole, with a
// file missing or damaged, without data), tables reaching earlier ones while they index, the
// typed record accessors, the game texts and the damage appearances.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinTableWriter.h"
#include "tools/rbin/SampleTables.h"

namespace {

namespace fs = std::filesystem;

size_t PositionOf(const GeTableRow* row) {
  const auto order = GeTableRegistrations();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == row) return i;
  return SIZE_MAX;
}
size_t PositionOfId(int32_t id) { return PositionOf(FindTableRowById(id)); }

// The generated table set on disk under the "Table" folder for the test's lifetime; the store
// is the main procedure's meanwhile.
class RegistryScope {
public:
  RegistryScope() {
    m_tableDir = tabletest::DiskRoot() + "/data/table/";
    m_configDir = tabletest::DiskRoot() + "/data/config/";
    fs::create_directories(m_tableDir);
    fs::create_directories(m_configDir);
    const bool written = rbin::WriteSampleTables(m_tableDir, m_configDir, {false, rbin::SampleScramble::Alternate}, &m_report);
    EXPECT_TRUE(written) << m_report.error;
    SetDataStorage(&m_store);
  }
  ~RegistryScope() {
    SetDataStorage(nullptr);
    std::error_code ec;
    fs::remove_all(m_tableDir, ec);
    fs::remove_all(m_configDir, ec);
  }
  std::string TablePath(const char* file) const { return m_tableDir + file; }
  GeDataStorage& Store() { return m_store; }
  const rbin::SampleTableReport& Report() const { return m_report; }

private:
  tabletest::TableScope m_tables;
  std::string m_tableDir, m_configDir;
  rbin::SampleTableReport m_report;
  GeDataStorage m_store;
};

// A table that looks for the enhancement level limits (86) and itself through the store while
// it indexes.
class ProbeTable : public GeDataTable<tagRES_COUNT_LIMIT_CFG, 252> {
public:
  bool BuildIndex() override {
    GeDataStorage* store = GetDataStorage();
    s_sawEarlier = store && store->Get(0, 86) != nullptr;
    s_sawItself = store && store->Get(0, 252) != nullptr;
    ++s_indexed;
    return true;
  }
  static inline bool s_sawEarlier = false;
  static inline bool s_sawItself = true;
  static inline int s_indexed = 0;
};
GeDataTableBase* NewProbeTable() { return new ProbeTable(); }

}  // namespace

TEST(GeTableRegistry, RegistersEveryFiledTableOnceInItsOrder) {
  const auto order = GeTableRegistrations();
  ASSERT_EQ(order.size(), 228u);
  std::set<const GeTableRow*> seen;
  std::set<int32_t> ids;
  for (const GeTableRow* row : order) {
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(seen.insert(row).second) << row->className;
    if (row->id != -1) ids.insert(row->id);
  }
  EXPECT_EQ(ids.size(), 227u);
  for (int32_t absent : {3, 254, 255}) EXPECT_EQ(ids.count(absent), 0u) << absent;
  for (const GeTableRow& row : GeTableCatalogue())
    if (row.id >= 1 && row.id <= 253) {
      EXPECT_EQ(ids.count(row.id), 1u) << row.className;
    }
  // The cooldown table loads right before the mineral-tax table, as the game has it.
  const GeTableRow* inout = FindTableRow("AxFamilyInoutTable");
  EXPECT_EQ(PositionOf(inout) + 1, PositionOfId(204));
  EXPECT_EQ(order.front()->id, 1);
  EXPECT_EQ(order.back()->id, 253);
  EXPECT_EQ(FindTableRowById(3), nullptr);
  EXPECT_EQ(FindTableRowById(-1), nullptr);
  EXPECT_EQ(FindTableRowById(256), nullptr);
}

// Every table whose index reads other tables is registered after them.
TEST(GeTableRegistry, TablesComeAfterTheTablesTheirIndexesRead) {
  const struct {
    std::vector<int32_t> read;
    std::vector<int32_t> readers;
  } kDependencies[] = {
      {{86, 87, 88}, {73, 76, 77, 78, 82, 83, 84, 92, 93}},
      {{156}, {155}},
      {{19}, {169}},
      {{172, 173, 174, 175}, {171}},
  };
  for (const auto& dependency : kDependencies)
    for (int32_t read : dependency.read)
      for (int32_t reader : dependency.readers)
        EXPECT_LT(PositionOfId(read), PositionOfId(reader)) << reader << " reads " << read;
  EXPECT_EQ(PositionOfId(156) + 1, PositionOfId(155));
}

TEST(GeTableRegistry, LoadsTheGeneratedSetWithoutABox) {
  RegistryScope scope;
  // the goods table has six files, plus the companion, the pinyin table and the three sort trees
  EXPECT_EQ(scope.Report().files, 228u + 5 + 7 + 1 + 1 + 3);
  GeDataStorage& store = scope.Store();
  store.Init();
  EXPECT_TRUE(tabletest::Messages().empty());
  EXPECT_EQ(store.GetCategory(0)->GetCount(), 227u);
  for (const GeTableRow* row : GeTableRegistrations()) {
    SCOPED_TRACE(row->className);
    GeData* table = row->id == -1 ? static_cast<GeData*>(store.GetFamilyInoutTable()) : store.Get(0, uint64_t(row->id));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(static_cast<GeDataTableBase*>(table)->GetFileName(), row->file);
  }
  EXPECT_NE(dynamic_cast<AxFamilyMineralTaxTable*>(store.Get(0, 204)), nullptr);
  EXPECT_NE(dynamic_cast<AxGameErrorTable*>(store.Get(0, 114)), nullptr);
  // The sample quests: the one the sample server puts in the log, handed in to the ferryman and
  // followed by the one the ferryman gives.
  const AxQuestTable* quests = dynamic_cast<AxQuestTable*>(store.Get(0, 10));
  ASSERT_NE(quests, nullptr);
  EXPECT_EQ(quests->GetCount(), 2);
  const tagres_quest* quest = quests->FindRow(rbin::kSampleQuestId);
  ASSERT_NE(quest, nullptr);
  EXPECT_STREQ(quest->name.Get(), "初入墨川");
  EXPECT_EQ(quest->objectives[0].count, 1);
  EXPECT_EQ(quest->level, 1);
  EXPECT_EQ(quest->commitNpc, rbin::kSampleFerrymanNpcId);
  EXPECT_EQ(quest->nextQuest, rbin::kSampleFollowUpQuestId);
  const tagres_quest* next = quests->FindRow(rbin::kSampleFollowUpQuestId);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->acceptKind, 2);
  EXPECT_EQ(next->acceptNpc, rbin::kSampleFerrymanNpcId);
  EXPECT_EQ(next->nextQuest, 0);
  // The sample server's NPC: the sample look and a decoration that draws it larger.
  constexpr int32_t kNpc = AxNpcTableProvider::kNpcKind;
  EXPECT_STREQ(AxNpcTableProvider::GetName(kNpc, rbin::kSampleNpcTemplateId), "船夫");
  EXPECT_EQ(AxNpcTableProvider::GetAppearId(kNpc, rbin::kSampleNpcTemplateId), rbin::kSampleNpcLookId);
  const auto* decos = dynamic_cast<AxMonsterAppDecoTable*>(store.Get(0, 188));
  ASSERT_NE(decos, nullptr);
  const tagRES_MONSTER_APPEARANCE* deco =
      decos->FindRow(AxNpcTableProvider::GetAppearanceDecoId(kNpc, rbin::kSampleNpcTemplateId));
  ASSERT_NE(deco, nullptr);
  EXPECT_EQ(deco->kind, 1) << "a common monster's plate";
  EXPECT_EQ(deco->haloColumn, 0) << "no halo";
  EXPECT_FLOAT_EQ(deco->scale, rbin::kSampleNpcDecorationScale);
  // The ferryman's path row, its readings in the companion (no mismatch box above).
  const auto* paths = dynamic_cast<GePathListTable*>(store.Get(0, 12));
  ASSERT_NE(paths, nullptr);
  const PathListEntry* ferryman = paths->FindEntry(rbin::kSampleFerrymanNpcId);
  ASSERT_TRUE(ferryman && ferryman->record);
  EXPECT_EQ(ferryman->record->ID, rbin::kSampleFerrymanPathId);
  EXPECT_STREQ(ferryman->record->Name.Get(), "船夫");
  EXPECT_EQ(ferryman->record->MapID, rbin::kSampleMapId);
  EXPECT_EQ(ferryman->record->PosY, rbin::kSampleFerrymanY);
  EXPECT_EQ(ferryman->nameCount, 2);
  EXPECT_EQ(ferryman->nameReadings, (std::vector<std::string>{"chuan", "fu"}));
  // The NPC list's rows of the sample map in table order: the shop, the ferryman, the monster.
  std::vector<int32_t> ids;
  paths->GetIdsOfMap(rbin::kSampleMapId, ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{rbin::kSampleShopPathId, rbin::kSampleFerrymanPathId, rbin::kSampleMonsterPathId}));
  EXPECT_EQ(store.Get(0, 3), nullptr);
  EXPECT_EQ(store.Get(0, 254), nullptr);
  EXPECT_EQ(store.Get(0, 0), nullptr);
}

// A missing or damaged file: its one box, its table filed empty, every later table loaded.
TEST(GeTableRegistry, ABrokenFileCostsOneBoxAndAnEmptyTable) {
  const struct {
    const char* name;
    int32_t id;
    bool remove;  // else cut to a header's worth of bytes
  } kCases[] = {
      {"missing npc_info", 2, true},
      {"missing game texts", 114, true},
      {"damaged map config", 19, false},
      {"damaged last table", 253, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    RegistryScope scope;
    const GeTableRow* row = FindTableRowById(c.id);
    ASSERT_NE(row, nullptr);
    const std::string path = scope.TablePath(row->file);
    if (c.remove)
      fs::remove(path);
    else
      fs::resize_file(path, 20);
    scope.Store().LoadAllTables();
    const auto boxes = tabletest::Messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("文件") + tabletest::kTableFolder + row->file + "载入失败");
    EXPECT_EQ(boxes[0].caption, "游戏数据错误");
    auto* table = static_cast<GeDataTableBase*>(scope.Store().Get(0, uint64_t(c.id)));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 0);
    EXPECT_EQ(scope.Store().GetCategory(0)->GetCount(), 227u);
    EXPECT_NE(scope.Store().GetFamilyInoutTable(), nullptr);
  }
}

// Without data every registration shows its box (the goods table its own, for its basic file),
// and loading goes on to the end.
TEST(GeTableRegistry, WithoutDataEveryTableShowsItsBoxAndLoadingGoesOn) {
  tabletest::TableScope tables;
  GeDataStorage store;
  store.LoadAllTables();
  const auto boxes = tabletest::Messages();
  EXPECT_EQ(boxes.size(), 228u);
  EXPECT_EQ(store.GetCategory(0)->GetCount(), 227u);
  EXPECT_NE(store.GetFamilyInoutTable(), nullptr);
  std::set<std::string> texts;
  for (const auto& box : boxes) texts.insert(box.text);
  EXPECT_EQ(texts.size(), 228u);
  EXPECT_EQ(texts.count(std::string("\"") + tabletest::kTableFolder + "res_goods_basic.rbin\" 表格数据载入失败!\n"), 1u);
}

TEST(GeTableRegistry, ATableReachesTheTablesFiledBeforeItWhileItIndexes) {
  RegistryScope scope;
  GeTableRow probe = *FindTableRowById(252);
  probe.create = &NewProbeTable;
  ProbeTable::s_indexed = 0;
  scope.Store().RegisterTable(probe);  // before 86: not there yet
  EXPECT_EQ(ProbeTable::s_indexed, 1);
  EXPECT_FALSE(ProbeTable::s_sawEarlier);
  EXPECT_FALSE(ProbeTable::s_sawItself);
  scope.Store().RegisterTable(*FindTableRowById(86));
  scope.Store().RegisterTable(probe);  // replaces the first probe
  EXPECT_EQ(ProbeTable::s_indexed, 2);
  EXPECT_TRUE(ProbeTable::s_sawEarlier);
  EXPECT_TRUE(ProbeTable::s_sawItself);  // the probe filed first is still there while the second indexes
  EXPECT_NE(dynamic_cast<ProbeTable*>(scope.Store().Get(0, 252)), nullptr);
  EXPECT_TRUE(tabletest::Messages().empty());
  // Rows filed under no id (the buff sub-tables) are their owner's: nothing is filed.
  const size_t before = scope.Store().GetCategory(0)->GetCount();
  for (const GeTableRow& row : GeTableCatalogue())
    if (row.id == -1 && &row != FindTableRow("AxFamilyInoutTable")) scope.Store().RegisterTable(row);
  EXPECT_EQ(scope.Store().GetCategory(0)->GetCount(), before);
}

TEST(GeEntityRecords, AccessorsFindCreateAndRemoveInTheirCategories) {
  EXPECT_EQ(GetDataStorage(), nullptr);
  // Without a store: finders null, removers false, creators hand over a record they keep nowhere.
  EXPECT_EQ(FindBaseInfoData(1), nullptr);
  EXPECT_EQ(FindContainerData(1), nullptr);
  EXPECT_FALSE(RemoveUnitData(1));
  EXPECT_FALSE(RemoveFamilyData(1));
  std::unique_ptr<GeFightData> loose(GetOrCreateFightData(1));
  EXPECT_NE(loose, nullptr);

  GeDataStorage store;
  SetDataStorage(&store);
  const uint64_t id = 0x1234'0000'0042ull;
  GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
  EXPECT_EQ(GetOrCreateBaseInfoData(id), base);
  EXPECT_EQ(FindBaseInfoData(id), base);
  EXPECT_EQ(store.Get(1, id), base);
  EXPECT_EQ(FindBaseInfoData(0x42), nullptr);  // the high half counts
  EXPECT_TRUE(RemoveUnitData(id));             // only base information: removed, true
  EXPECT_EQ(FindBaseInfoData(id), nullptr);
  EXPECT_TRUE(RemoveUnitData(id));  // nothing left: true all the same

  // A unit's records of 1, 2, 4 and 5 go together; the others stay.
  GetOrCreateBaseInfoData(id);
  GetOrCreateFigureInfoData(id);
  GetOrCreateNPCData(id);
  GetOrCreateFightData(id);
  GetOrCreateEntityData(id);
  GetOrCreateComboBattleData(id);
  RemoveUnitData(id);
  EXPECT_EQ(FindFigureInfoData(id), nullptr);
  EXPECT_EQ(FindNPCData(id), nullptr);
  EXPECT_EQ(FindFightData(id), nullptr);
  EXPECT_NE(FindEntityData(id), nullptr);
  EXPECT_NE(FindComboBattleData(id), nullptr);
  EXPECT_TRUE(RemoveEntityData(id));
  EXPECT_FALSE(RemoveEntityData(id));
  EXPECT_TRUE(RemoveComboBattleData(id));

  const struct {
    uint32_t category;
    GeData* (*create)(uint64_t);
    bool (*remove)(uint64_t);
  } kCategories[] = {
      {3, [](uint64_t k) -> GeData* { return GetOrCreateQuestInfoData(k); }, nullptr},
      {7, [](uint64_t k) -> GeData* { return GetOrCreateFamilyData(k); }, &RemoveFamilyData},
      {8, [](uint64_t k) -> GeData* { return GetOrCreateMainPlayerData(k); }, &RemoveMainPlayerData},
      {10, [](uint64_t k) -> GeData* { return GetOrCreateLiveSpellData(k); }, nullptr},
      {12, [](uint64_t k) -> GeData* { return GetOrCreateDailyMissionData(k); }, nullptr},
  };
  for (const auto& c : kCategories) {
    SCOPED_TRACE(c.category);
    GeData* record = c.create(id);
    EXPECT_EQ(store.Get(c.category, id), record);
    EXPECT_EQ(c.create(id), record);
    if (c.remove) {
      EXPECT_TRUE(c.remove(id));
      EXPECT_EQ(store.Get(c.category, id), nullptr);
    }
  }
  EXPECT_EQ(FindFamilyData(id), nullptr);
  EXPECT_EQ(FindMainPlayerData(id), nullptr);
  EXPECT_EQ(FindLiveSpellData(id), store.Get(10, id));

  // Entering the world twice with one character leaves one bag under its id.
  EXPECT_FALSE(store.Add(6, id, new GeBagInfoData()));
  auto* second = new GeBagInfoData();
  EXPECT_FALSE(store.Add(6, id, second));
  EXPECT_EQ(store.GetCategory(6)->GetCount(), 1u);
  EXPECT_EQ(FindContainerData(id), second);
  EXPECT_FALSE(store.Add(6, kOtherBagInfoKey, new GeOtherBagInfoData()));
  EXPECT_EQ(store.GetCategory(6)->GetCount(), 2u);
  SetDataStorage(nullptr);
}

TEST(AxGameErrorTable, FindsTheFirstRecordByCodeOrKey) {
  tabletest::TableScope scope;
  const GeTableRow& row = *FindTableRowById(114);
  // code, category, key, text (the texts are data, printf conversions included)
  const struct {
    int32_t code;
    int32_t category;
    const char* key;
    const char* text;
  } kRows[] = {
      {7, 2, "ZQWARN_BAG_FULL", "背包已满"},
      {7, 1, "ZQWARN_BAG_FULL", "包裹%s已满[var1]"},
      {0, 3, "ZQWARN_TP_DAILY_NOTINTIME", "不在时间内"},
      {9, 1, "", "无键"},
  };
  rbin::RbinTableWriter w(row);
  for (const auto& r : kRows) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, r.code);
    w.PutI32(rec, 4, r.category);
    w.PutText(rec, 8, r.key);
    w.PutI32(rec, 12, 1);
    w.PutText(rec, 20, r.text);
  }
  tabletest::PutTable(row.file, w.Build(true));
  AxGameErrorTable table;
  ASSERT_TRUE(table.Load(row.file));
  AxGameErrorTable empty;

  const struct {
    const char* what;
    bool byKey;
    int32_t category;
    int32_t code;
    const char* key;
    int found;  // position in kRows, -1 for none
  } kCases[] = {
      {"any category: the first in the file", false, -1, 7, nullptr, 0},
      {"its category", false, 1, 7, nullptr, 1},
      {"code in no such category", false, 4, 7, nullptr, -1},
      {"code 0", false, 3, 0, nullptr, 2},
      {"code 0, any category", false, -1, 0, nullptr, 2},
      {"absent code", false, -1, 8, nullptr, -1},
      {"key, any category", true, -1, 0, "ZQWARN_BAG_FULL", 0},
      {"key in its category", true, 1, 0, "ZQWARN_BAG_FULL", 1},
      {"key differing in case", true, -1, 0, "zqwarn_bag_full", -1},
      {"key in another category", true, 2, 0, "ZQWARN_TP_DAILY_NOTINTIME", -1},
      {"empty key", true, 1, 0, "", 3},
      {"prefix of a key", true, -1, 0, "ZQWARN_BAG", -1},
      {"no key", true, -1, 0, nullptr, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const tagGAME_ERROR_INFO* found = c.byKey ? table.FindByKey(c.category, c.key) : table.FindByCode(c.category, c.code);
    if (c.found < 0) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_EQ(found, table.GetRecord(c.found));
      EXPECT_STREQ(found->text.Get(), kRows[c.found].text);
      EXPECT_EQ(found->channel1, 1);
    }
    EXPECT_EQ(c.byKey ? empty.FindByKey(c.category, c.key) : empty.FindByCode(c.category, c.code), nullptr);
  }
}

TEST(AxMonsterHurtTable, DamageAppearanceByExactName) {
  tabletest::TableScope scope;
  const GeTableRow& row = *FindTableRowById(190);
  rbin::RbinTableWriter w(row);
  const char* kRows[][2] = {{"火龙", "burn"}, {"Dragon", "fire"}, {"Dragon", "ice"}, {"Slime", ""}};
  for (const auto& r : kRows) {
    const size_t rec = w.AddRecord();
    w.PutText(rec, 0, r[0]);
    w.PutText(rec, 4, r[1]);
  }
  tabletest::PutTable(row.file, w.Build(false));
  AxMonsterHurtTable table;
  ASSERT_TRUE(table.Load(row.file));
  AxMonsterHurtTable empty;
  const struct {
    const char* name;
    const char* appearance;
  } kCases[] = {{"火龙", "burn"}, {"Dragon", "ice"}, {"dragon", ""}, {"DRAGON", ""}, {"Slime", ""},
                {"Absent", ""},   {"", ""},         {nullptr, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    EXPECT_STREQ(table.GetDamageAppearance(c.name), c.appearance);
    EXPECT_STREQ(empty.GetDamageAppearance(c.name), "");
  }
}
