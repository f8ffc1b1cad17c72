#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"

namespace {

namespace layout = uiset_actor_layout;

class SkillPanelTest : public ::testing::Test {
protected:
  void SetUp() override {
    Config().ClearSettings();
    bar.services.learned = {101};
  }
  void TearDown() override { Config().ClearSettings(); }
  static AxPlayerServerConfig& Config() { return *AxPlayerServerConfig::Instance(); }

  // A settings block with the given entries (kind, id, slot).
  void Arrive(std::initializer_list<std::array<int32_t, 3>> entries) {
    uint8_t block[layout::kSize] = {};
    size_t i = 0;
    for (const auto& e : entries) {
      block[layout::kUiType + i] = uint8_t(e[0]);
      std::memcpy(block + layout::kUiVoidId + 4 * i, &e[1], 4);
      block[layout::kUiIndex + i] = uint8_t(e[2]);
      ++i;
    }
    const int32_t n = int32_t(i);
    std::memcpy(block + layout::kUseNum, &n, 4);
    ASSERT_TRUE(Config().Apply(block, sizeof block));
  }
  int32_t UseNum() {
    int32_t n;
    std::memcpy(&n, Config().GetSettingsBlock() + layout::kUseNum, 4);
    return n;
  }
  void SetUseNum(int32_t n) { std::memcpy(Config().GetSettingsBlock() + layout::kUseNum, &n, 4); }

  ShortcutBarFixture bar;  // the recorded game and 30 recorded windows
  ZQUIPanelSkill panel{&bar.services};
};

TEST_F(SkillPanelTest, LoadsOnArrivalAndSavesOnceEveryThreeSecondsAfterAChange) {
  panel.GetBar().BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
    return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
  }, &bar);
  panel.OnInit();
  Arrive({{0, 101, 0}, {0, 201, 1}, {0, 999, 2}});
  panel.Update(0.1f);
  ASSERT_NE(panel.GetBar().GetEntry(0), nullptr);
  EXPECT_EQ(panel.GetBar().GetEntry(0)->GetId(), 101);
  EXPECT_EQ(panel.GetBar().GetEntry(1), nullptr);  // another career
  EXPECT_TRUE(panel.IsChanged());                   // the first arrival saves once

  panel.Update(3.0f);
  EXPECT_EQ(UseNum(), 1);
  EXPECT_FALSE(panel.IsChanged());
  SetUseNum(77);
  panel.Update(3.0f);  // nothing changed: no second save
  EXPECT_EQ(UseNum(), 77);

  panel.GetBar().DragNewSpell(101, 5);
  panel.Update(1.0f);
  EXPECT_TRUE(panel.IsChanged());
  panel.Update(2.0f);
  EXPECT_EQ(UseNum(), 1);
  EXPECT_EQ(Config().GetSettingsBlock()[layout::kUiIndex], 5);
}

TEST_F(SkillPanelTest, NothingIsSavedBeforeTheBlockArrives) {
  panel.GetBar().BindBarWindows([](void* c, const char* name) -> IShortcutSlotView* {
    return &static_cast<ShortcutBarFixture*>(c)->views[std::atoi(name + 5)];
  }, &bar);
  panel.OnInit();
  panel.GetBar().DragNewSpell(101, 0);
  SetUseNum(9);
  panel.Update(3.5f);
  EXPECT_EQ(UseNum(), 9);
  EXPECT_TRUE(panel.IsChanged());
}

}  // namespace
