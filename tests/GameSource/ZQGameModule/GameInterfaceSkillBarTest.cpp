// The game's interface carries a cast's cool-down and new-spell state to the skill bar.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"

namespace {

TEST(GameInterfaceSkillBar, ACastsCooldownSweepsTheSlotsOfItsGroup) {
  ShortcutBarFixture f;
  f.bar.DragNewSpell(101, 0);
  f.bar.DragNewSpell(201, 1);
  InstallGameInterface();
  GameInterface& ui = GetGameInterface();
  for (FakeSlotView& v : f.views) v.spellSweeps = 0;
  ui.StartSpellCooldown(102, 0);  // no bar yet: nothing happens
  EXPECT_EQ(f.views[0].spellSweeps, 0);

  SetSkillPanelShortcut(&f.bar);
  ui.StartSpellCooldown(102, 0);  // the same group as slot 0's spell
  EXPECT_GT(f.views[0].spellSweeps, 0);
  EXPECT_EQ(f.views[1].spellSweeps, 0);
  ui.UpdateSpellState(101, 1);
  EXPECT_TRUE(f.bar.IsNewSpell(101));
  ui.UpdateSpellState(101, 0);
  EXPECT_FALSE(f.bar.IsNewSpell(101));
  SetSkillPanelShortcut(nullptr);
  SetGameInterface(nullptr);
}

}  // namespace
