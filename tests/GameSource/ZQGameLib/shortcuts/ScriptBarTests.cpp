// The bar scripts create: one slot per given window, in the given order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/GameSource/ZQGameLib/shortcuts/ShortcutFakes.h"

namespace {

struct ScriptBar : ::testing::Test {
  FakeServices services;
  AxSpellShortcutMgr bar{services};

  ScriptBar() {
    services.spells[101] = {10, 5, "s101", 0, 0};
    services.spells[401] = {40, 0, "s401", 0, 0};
    services.learned = {101, 401};
  }
  // Views handed to the bar; the raw pointers stay valid while the bar keeps them.
  static std::vector<std::unique_ptr<IShortcutSlotView>> Views(size_t n, std::vector<FakeSlotView*>& raw) {
    std::vector<std::unique_ptr<IShortcutSlotView>> views;
    raw.clear();
    for (size_t i = 0; i < n; ++i) {
      auto view = std::make_unique<FakeSlotView>();
      raw.push_back(view.get());
      views.push_back(std::move(view));
    }
    return views;
  }
};

TEST_F(ScriptBar, CreateKeepsContainersInOrderAndNoViewsKeepTheBar) {
  std::vector<FakeSlotView*> first;
  bar.Create(Views(4, first));
  ASSERT_EQ(bar.GetSlotCount(), 4u);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(first[size_t(i)]->slotIndex, i);

  // Each slot draws into the view at its own place.
  bar.SetSpell(2, 40, 401);
  bar.SetSpell(0, 10, 101);
  const char* icons[] = {"s101", "", "s401", ""};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(first[i]->icon, icons[i]) << i;
  EXPECT_EQ(bar.GetEntry(2)->GetIndex(), 2);

  // No views: the bar, its slots and its views stay as they were.
  bar.Create({});
  ASSERT_EQ(bar.GetSlotCount(), 4u);
  EXPECT_EQ(bar.GetEntry(2)->GetId(), 401);
  EXPECT_EQ(first[2]->icon, "s401");

  // New views: a fresh, empty bar over them, in their order; out-of-range slots do nothing.
  std::vector<FakeSlotView*> second;
  bar.Create(Views(2, second));
  ASSERT_EQ(bar.GetSlotCount(), 2u);
  EXPECT_EQ(bar.GetEntry(0), nullptr);
  EXPECT_EQ(second[0]->slotIndex, 0);
  EXPECT_EQ(second[1]->slotIndex, 1);
  bar.SetSpell(1, 40, 401);
  bar.SetSpell(2, 10, 101);
  EXPECT_EQ(second[0]->icon, "");
  EXPECT_EQ(second[1]->icon, "s401");
  bar.Clear();
  EXPECT_EQ(bar.GetSlotCount(), 0u);
}

}  // namespace
