// The family tables' look-ups and the title texts the interface shows.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxTitleTexts.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/MemoryFileSource.h"

extern "C" {
#include <lauxlib.h>
}

namespace {

// Buildings by (kind, level): the first of a pair wins, the highest level counts only up to the
// first gap, and a kind without level 1 has none. Monster levels: the later record of a level
// wins. Tables without records answer null.
TEST(FamilyTables, LookUpsFollowTheirInsertionRules) {
  tabletest::StoredTables tables;
  auto buildings = tabletest::StoredTables::Writer<AxFamilyBuildingLevelupInfoTable>();
  // Kind 1 skips level 3 and has level 2 twice, and kind 2 starts at level 2, so one set of rows
  // covers the duplicate, the gap and the missing first level.
  const std::tuple<int, int, const char*, int> rows[] = {{1, 1, "议事厅", 100}, {1, 2, "议事厅二", 200},
                                                         {1, 4, "议事厅四", 400}, {1, 2, "重复", 999},
                                                         {2, 2, "仓库二", 20},   {3, 1, "铁匠铺", 5}};
  for (const auto& [kind, level, name, money] : rows) {
    const size_t r = buildings.AddRecord();
    buildings.PutI32(r, 0, kind);
    buildings.PutText(r, 4, name);
    buildings.PutI32(r, 8, level);
    buildings.PutI32(r, 12, money);
    // The value rises with the level, so it shows which record was found: level 4 stores 28, which
    // the fort check below expects.
    buildings.PutI32(r, 32, level * 7);
    buildings.PutText(r, 36, std::string(name) + "说明");
  }
  const auto& b = tables.Load<AxFamilyBuildingLevelupInfoTable>(buildings);
  // ASSERT ends the test on a null answer, so the lines below can follow the pointer.
  ASSERT_NE(b.Find(1, 2), nullptr);
  EXPECT_STREQ(b.Find(1, 2)->name.Get(), "议事厅二") << "the first record of a pair";
  EXPECT_EQ(b.Find(1, 2)->money, 200);
  // Level 4 lies beyond the gap at level 3 and is still found; the gap limits GetMaxLevel, not
  // Find.
  EXPECT_EQ(b.Find(1, 4)->fort, 28);
  EXPECT_STREQ(b.Find(3, 1)->desc.Get(), "铁匠铺说明");
  EXPECT_EQ(b.Find(1, 3), nullptr);
  EXPECT_EQ(b.Find(2, 0), nullptr);
  // Kind 1 stops at 2 because level 3 is missing, although level 4 exists. Kind 2 has a record but
  // no level 1 and answers 0, the same as kind 9, which has no records at all.
  const std::pair<int, int> maxLevels[] = {{1, 2}, {2, 0}, {3, 1}, {9, 0}};
  for (const auto& [kind, max] : maxLevels) EXPECT_EQ(b.GetMaxLevel(kind), max) << "kind " << kind;

  auto all = tabletest::StoredTables::Writer<AxFamilyBuildingLevelupInfoTable>();
  // Levels 1 to 100 are all present, so no gap can end the count early and the 99 expected below
  // comes from the upper bound alone.
  for (int level = 1; level <= 100; ++level) {
    const size_t r = all.AddRecord();
    all.PutI32(r, 0, 5);
    all.PutI32(r, 8, level);
  }
  EXPECT_EQ(tables.Load<AxFamilyBuildingLevelupInfoTable>(all).GetMaxLevel(5), 99) << "counted up to 99 only";

  auto monsters = tabletest::StoredTables::Writer<AxFamilyMonsterTable>();
  // Level 1 comes twice, with monsters 500 and 502, to show that the later record replaces the
  // earlier one in the look-up.
  for (const auto& [level, npc, text] : {std::tuple{1, 500, "幼兽"}, std::tuple{2, 501, "成兽"}, std::tuple{1, 502, "换过"}}) {
    const size_t r = monsters.AddRecord();
    monsters.PutI32(r, 0, level);
    monsters.PutI32(r, 4, npc);
    monsters.PutI32(r, 8, level + 10);
    monsters.PutText(r, 12, text);
    monsters.PutI32(r, 16, level * 1000);
  }
  const auto& m = tables.Load<AxFamilyMonsterTable>(monsters);
  ASSERT_NE(m.FindRow(1), nullptr);
  EXPECT_EQ(m.FindRow(1)->monsterId, 502) << "the later record of a level";
  EXPECT_STREQ(m.FindRow(1)->desc.Get(), "换过");
  EXPECT_EQ(m.FindRow(2)->requiredPoint, 2000);
  EXPECT_EQ(m.FindRow(3), nullptr);
  // The replaced record of level 1 still counts: three records, two levels.
  EXPECT_EQ(m.GetCount(), 3);

  EXPECT_EQ(tables.Load<AxFamilyScarTable>(tabletest::StoredTables::Writer<AxFamilyScarTable>()).GetFirstRecord(), nullptr);
  EXPECT_EQ(tables.Load<AxFamilyAutoAcceptTask>(tabletest::StoredTables::Writer<AxFamilyAutoAcceptTask>()).GetFirstRecord(),
            nullptr);
  EXPECT_EQ(tables.Load<AxFamilyLimitCfgTable>(tabletest::StoredTables::Writer<AxFamilyLimitCfgTable>()).GetRecords(), nullptr);
  auto limits = tabletest::StoredTables::Writer<AxFamilyLimitCfgTable>();
  // AddRecord returns the new record's index, so the record is added and its field at byte 4
  // filled in one step.
  limits.PutI32(limits.AddRecord(), 4, 3000);
  const auto* limit = tables.Load<AxFamilyLimitCfgTable>(limits).GetRecords();
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(limit->watchTotemCost, 3000);
  auto tasks = tabletest::StoredTables::Writer<AxFamilyAutoAcceptTask>();
  // Two records with different kinds tell the first one from the last.
  for (int kind : {7, 8}) tasks.PutI32(tasks.AddRecord(), 0, kind);
  EXPECT_EQ(tables.Load<AxFamilyAutoAcceptTask>(tasks).GetFirstRecord()->taskKind, 7);

  // A store without the tables: nothing is found, the maximum is 0.
  tables.Remove<AxFamilyBuildingLevelupInfoTable>();
  EXPECT_EQ(FindStoredTable<AxFamilyBuildingLevelupInfoTable>(), nullptr);
}

// SetUp stores one plain and one marriage title, and the tests reach them through Row, which looks
// the table up in the store. No script state is made here: a test that needs one calls Scripts,
// and until then the style look-up has no scripts to ask.
class TitleTexts : public ::testing::Test {
protected:
  static constexpr int32_t kPlain = 3, kMarriage = 4;
  void SetUp() override {
    auto w = tabletest::StoredTables::Writer<AxTitleTable>();
    // The tuple's third value, written at byte 8, is what makes a title a marriage title (1) or a
    // plain one (0); kPlain and kMarriage are just row ids. The fourth value is the style number
    // handed to the scripts.
    for (const auto& [id, name, kind, style] : {std::tuple{kPlain, "游侠", 0, 7}, std::tuple{kMarriage, "佳偶", 1, 8}}) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, id);
      w.PutText(r, 4, name);
      w.PutI32(r, 8, kind);
      w.PutI32(r, 12, style);
      w.PutText(r, 16, std::string(name) + "的说明");
    }
    tables.Load<AxTitleTable>(w);
  }
  // The script module is a single shared instance, so it is destroyed here to keep one test's Lua
  // functions out of the next.
  void TearDown() override { GeScriptModuleLuaImpl::DestroyInstance(); }
  // Replaces the whole script state with one that has run the given code. The old instance goes
  // first, so functions from an earlier call don't survive, and the boot file is mounted before
  // Init runs.
  void Scripts(const char* code) {
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    // luaL_dostring gives 0 on success, so a syntax or run-time error in the code fails here. An
    // ASSERT in a helper returns from the helper, not from the calling test.
    ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), code), 0);
  }
  // Follows the stored table without a null check, so it may be called only while the table loaded
  // by SetUp is in the store.
  static const tagTITLE_CONFIG* Row(int32_t id) { return FindStoredTable<AxTitleTable>()->FindRow(id); }
  // Gender 0 makes a husband and 1 a wife. A spouse id of 0 stands for an unmarried player.
  static GeBaseInfoData Player(uint8_t gender, uint64_t spouseId, const std::string& spouse) {
    GeBaseInfoData p;
    p.SetGender(gender);
    p.SetMarriage({spouseId, spouse, 0, 0});
    return p;
  }
  tabletest::StoredTables tables;
};

// A marriage title names the spouse of a married player; everyone else sees the plain name,
// and no title reads "无". A spouse name cut after a lead byte loses that byte, so the suffix
// stays whole.
TEST_F(TitleTexts, AMarriageTitleNamesTheSpouse) {
  const GeBaseInfoData husband = Player(0, 77, "侠客"), wife = Player(1, 78, "侠客"), single = Player(1, 0, "");
  // 0xD6 is the lead byte of a double-byte character. Left at the end of the name, it would pair
  // with the first byte of the suffix and garble the text.
  const GeBaseInfoData cut = Player(0, 79, "ab\xD6");
  const struct {
    const char* what;
    const tagTITLE_CONFIG* title;
    const GeBaseInfoData* player;
    std::string text;
  } cases[] = {
      {"husband", Row(kMarriage), &husband, "侠客的老公"},
      {"wife", Row(kMarriage), &wife, "侠客的老婆"},
      {"no player", Row(kMarriage), nullptr, "佳偶"},
      {"not married", Row(kMarriage), &single, "佳偶"},
      {"plain title", Row(kPlain), &husband, "游侠"},
      {"no title", nullptr, &husband, "无"},
      {"cut spouse name", Row(kMarriage), &cut, "ab的老公"},
  };
  for (const auto& c : cases) {
    // The old content shows that the text is replaced, not appended to.
    std::string out = "old";
    EXPECT_EQ(GetTitleText(out, c.title, c.player), c.text) << c.what;
  }
}

// Display info: a missing id keeps the defaults; a found title's style comes from the scripts,
// empty without "GetTitleStyle".
TEST_F(TitleTexts, DisplayInfoTakesItsStyleFromTheScripts) {
  const GeBaseInfoData wife = Player(1, 78, "侠客");
  TitleDisplayInfo info;
  // Id 99 is in no row, so the struct's initial values must come through.
  GetTitleDisplayInfo(info, 99, &wife);
  EXPECT_EQ(info.text, "无");
  EXPECT_EQ(info.desc, "");
  EXPECT_EQ(info.style, "PlayerPanelFightAttributeText");

  // The same info is used again, so the default style left by the call above must be overwritten,
  // here with an empty text.
  GetTitleDisplayInfo(info, kMarriage, &wife);
  EXPECT_EQ(info.text, "侠客的老婆");
  EXPECT_EQ(info.desc, "佳偶的说明");
  EXPECT_EQ(info.style, "") << "no script state";

  // The plain title's style number is 7, so the function returns "TitleStyle" joined with 7.
  Scripts("function GetTitleStyle(n) return 'TitleStyle' .. n end");
  GetTitleDisplayInfo(info, kPlain, nullptr);
  EXPECT_EQ(info.text, "游侠");
  EXPECT_EQ(info.style, "TitleStyle7");
  // The new state runs but does not define the function, which is a different case from having no
  // state at all; both give an empty style.
  Scripts("x = 1");
  GetTitleDisplayInfo(info, kPlain, nullptr);
  EXPECT_EQ(info.style, "") << "no GetTitleStyle";
}

}  // namespace
