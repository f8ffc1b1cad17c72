// The data store: its thirteen categories, filing and replacing records, the family in/out
// cooldown slot and the main procedure's store.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"

namespace {

// A record that counts its deletions.
struct CountedRecord : GeData {
  explicit CountedRecord(int* deaths) : m_deaths(deaths) {}
  ~CountedRecord() override { ++*m_deaths; }
  int* m_deaths;
};

}  // namespace

TEST(GeDataStorage, ThirteenCategoriesAndNothingAbove) {
  GeDataStorage store;
  std::vector<GeDataStorage::Category*> seen;
  for (uint32_t c = 0; c < 13; ++c) {
    GeDataStorage::Category* category = store.GetCategory(c);
    ASSERT_NE(category, nullptr) << c;
    for (auto* other : seen) EXPECT_NE(other, category);
    seen.push_back(category);
  }
  EXPECT_EQ(store.GetCategory(13), nullptr);
  EXPECT_EQ(store.GetCategory(UINT32_MAX), nullptr);

  int deaths = 0;
  auto* record = new CountedRecord(&deaths);
  EXPECT_FALSE(store.Add(13, 1, record));  // refused, still the caller's
  EXPECT_EQ(store.Get(13, 1), nullptr);
  EXPECT_FALSE(store.Add(12, 1, record));
  EXPECT_EQ(store.Get(12, 1), record);
  EXPECT_EQ(store.GetCategory(12)->Find(1), record);
  EXPECT_EQ(store.Get(0, 1), nullptr);
  EXPECT_EQ(store.Get(0, 3), nullptr);
  EXPECT_EQ(deaths, 0);
}

TEST(GeDataStorage, AddKeepsOneRecordPerKey) {
  int deaths = 0;
  GeDataStorage store;
  auto* first = new CountedRecord(&deaths);
  auto* second = new CountedRecord(&deaths);
  EXPECT_FALSE(store.Add(4, 7, nullptr));
  EXPECT_FALSE(store.Add(4, 7, first));   // new key
  EXPECT_TRUE(store.Add(4, 7, first));    // the very same record: kept
  EXPECT_EQ(deaths, 0);
  EXPECT_FALSE(store.Add(4, 7, second));  // another record: the first is deleted
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(store.Get(4, 7), second);

  // Keys differing only in their high half are different entries.
  auto* high = new CountedRecord(&deaths);
  EXPECT_FALSE(store.Add(4, 7 | (uint64_t(1) << 32), high));
  EXPECT_EQ(store.Get(4, 7), second);
  EXPECT_EQ(store.Get(4, 7 | (uint64_t(1) << 32)), high);
  EXPECT_EQ(store.GetCategory(4)->GetCount(), 2u);

  EXPECT_TRUE(store.GetCategory(4)->Remove(7));
  EXPECT_FALSE(store.GetCategory(4)->Remove(7));
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(store.Get(4, 7), nullptr);
  store.GetCategory(4)->Clear();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(store.GetCategory(4)->GetCount(), 0u);
}

TEST(GeDataStorage, TheStoreDeletesWhatItHolds) {
  int deaths = 0;
  {
    GeDataStorage store;
    for (uint32_t c = 0; c < 13; ++c) store.Add(c, c, new CountedRecord(&deaths));
  }
  EXPECT_EQ(deaths, 13);
}

// Id 204 is the mineral-tax table; the in/out cooldown table has its own slot, so neither
// replaces the other and no free id is taken.
TEST(GeDataStorage, FamilyInoutTableKeepsItsOwnSlot) {
  tabletest::TableScope scope;
  GeDataStorage store;
  EXPECT_EQ(store.GetFamilyInoutTable(), nullptr);
  auto* tax = new AxFamilyMineralTaxTable();
  auto* cooldown = new AxFamilyInoutTable();
  store.Add(0, 204, tax);
  store.SetFamilyInoutTable(cooldown);
  EXPECT_EQ(store.Get(0, 204), tax);
  EXPECT_EQ(store.GetFamilyInoutTable(), cooldown);
  for (uint64_t id : {0, 3, 204 + 1}) EXPECT_EQ(store.Get(0, id), nullptr) << id;
  store.SetFamilyInoutTable(cooldown);  // the same table: kept
  EXPECT_EQ(store.GetFamilyInoutTable(), cooldown);
  store.SetFamilyInoutTable(new AxFamilyInoutTable());  // another: the first is deleted (ASan checks)
  EXPECT_NE(store.GetFamilyInoutTable(), nullptr);
  store.SetFamilyInoutTable(nullptr);
  EXPECT_EQ(store.GetFamilyInoutTable(), nullptr);
  EXPECT_EQ(store.Get(0, 204), tax);
}

TEST(GeDataStorage, TheMainProcedureHandsOverItsStore) {
  EXPECT_EQ(GetDataStorage(), nullptr);
  GeDataStorage store;
  SetDataStorage(&store);
  EXPECT_EQ(GetDataStorage(), &store);
  SetDataStorage(nullptr);
  EXPECT_EQ(GetDataStorage(), nullptr);
}

// The table found is kept between look-ups: every replacement, removal and clearing of the
// tables, and every change of store, even one made where a deleted store stood, is seen.
TEST(GeDataStorage, AFoundTableFollowsEveryChangeOfTheStore) {
  tabletest::TableScope scope;
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), nullptr);  // no store
  auto first = std::make_unique<GeDataStorage>();
  SetDataStorage(first.get());
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), nullptr);
  auto* tax = new AxFamilyMineralTaxTable();
  first->Add(0, 204, tax);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), tax);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), tax);
  EXPECT_EQ(FindStoredTable<AxQuestTable>(), nullptr);  // each class its own answer
  auto* quests = new AxQuestTable();
  first->Add(0, 10, quests);
  EXPECT_EQ(FindStoredTable<AxQuestTable>(), quests);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), tax);

  auto* replacement = new AxFamilyMineralTaxTable();
  first->Add(0, 204, replacement);  // the first is deleted (ASan checks it is not handed out)
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), replacement);
  int deaths = 0;
  first->Add(0, 204, new CountedRecord(&deaths));  // not a table of that class
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), nullptr);
  EXPECT_TRUE(first->GetCategory(0)->Remove(204));
  EXPECT_EQ(deaths, 1);
  auto* again = new AxFamilyMineralTaxTable();
  first->GetCategory(0)->Add(204, again);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), again);

  GeDataStorage second;
  auto* secondTax = new AxFamilyMineralTaxTable();
  second.Add(0, 204, secondTax);
  SetDataStorage(&second);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), secondTax);
  EXPECT_EQ(FindStoredTable<AxQuestTable>(), nullptr);
  SetDataStorage(first.get());
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), again);
  first->GetCategory(0)->Clear();
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), nullptr);
  EXPECT_EQ(FindStoredTable<AxQuestTable>(), nullptr);

  // A new store, perhaps at the old one's address, holds none of the old one's tables.
  first->Add(0, 10, new AxQuestTable());
  EXPECT_NE(FindStoredTable<AxQuestTable>(), nullptr);
  first.reset();
  first = std::make_unique<GeDataStorage>();
  SetDataStorage(first.get());
  EXPECT_EQ(FindStoredTable<AxQuestTable>(), nullptr);
  SetDataStorage(nullptr);
  EXPECT_EQ(FindStoredTable<AxFamilyMineralTaxTable>(), nullptr);
}

TEST(GeDataStorage, EntityRecordsStartAsTheStoreExpects) {
  GeDataStorage store;
  auto* npc = new GeNPCData();
  auto* entity = new AxEntityData();
  EXPECT_EQ(npc->GetValue(), 1);
  EXPECT_EQ(entity->GetKind(), 0);
  EXPECT_FALSE(store.Add(4, 100, npc));
  EXPECT_FALSE(store.Add(9, 100, entity));
  EXPECT_EQ(store.Get(4, 100), npc);
  EXPECT_EQ(store.Get(9, 100), entity);
  EXPECT_FALSE(npc->Reload());
}
