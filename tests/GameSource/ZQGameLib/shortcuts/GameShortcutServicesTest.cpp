// The game's shortcut services over stored tables: the live-skill rows of table 192 by skill id.
#include <gtest/gtest.h>

#include <string>

#include "GameSource/ZQGameLib/shortcuts/GameShortcutServices.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"

using tabletest::StoredTables;

// A file row (13 columns: id, name, root type, icon, three descriptions, sort, NPC, four defaults)
// read into its fields; the icon of the row with the asked skill id, whatever the row order.
TEST(GameShortcutServicesTest, LiveSkillsAreFoundBySkillIdWithTheirIcons) {
  StoredTables tables;
  std::string icon = "kept";
  EXPECT_FALSE(GameShortcutServices::Instance().FindLiveSkill(3, icon)) << "no table loaded";
  EXPECT_EQ(icon, "kept");

  auto craft = StoredTables::Writer<CraftSkillTable>();
  struct Row {
    int32_t id;
    const char* name;
    const char* icon;
  };
  for (const Row& s : {Row{5, "织造", "weave"}, Row{3, "雕刻", "engrave"}, Row{9, "符箓", ""}}) {
    const size_t r = craft.AddRecord();
    craft.PutI32(r, 0, s.id);
    craft.PutText(r, 4, s.name);
    craft.PutI32(r, 8, 2);
    craft.PutText(r, 12, s.icon);
    craft.PutText(r, 16, "desc");
    craft.PutI32(r, 28, 7);
    craft.PutI32(r, 48, 1);
  }
  const CraftSkillTable& table = tables.Load<CraftSkillTable>(craft);
  ASSERT_EQ(table.GetCount(), 3);
  const tagCRAFT_SKILL_RES* second = table.GetRecord(1);
  EXPECT_STREQ(second->name.Get(), "雕刻");
  EXPECT_EQ(second->rootType, 2);
  EXPECT_STREQ(second->desc.Get(), "desc");
  EXPECT_EQ(second->sort, 7);
  EXPECT_EQ(second->familyDefaultLevel, 1);

  const struct {
    int32_t id;
    bool found;
    const char* icon;
  } cases[] = {{3, true, "engrave"}, {5, true, "weave"}, {9, true, ""}, {4, false, "kept"}, {0, false, "kept"}};
  for (const auto& c : cases) {
    icon = "kept";
    EXPECT_EQ(GameShortcutServices::Instance().FindLiveSkill(c.id, icon), c.found) << c.id;
    EXPECT_EQ(icon, c.icon) << c.id;
  }
}
