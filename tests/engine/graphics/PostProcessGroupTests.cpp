#include <gtest/gtest.h>

#include "engine/graphics/GePostProcessGroup.h"

namespace {

TEST(PostProcessGroupTest, KindsSwitchesAndTheEnabledEffectWalk) {
  GePostProcessGroupImpl group;
  EXPECT_EQ(group.FindEffect(0), nullptr);  // empty
  group.BeginScene();
  EXPECT_EQ(group.GetFirstEffect(), nullptr);
  for (int32_t kind : {4, 2, 3, 0, 5, 6, 7, 8, 10}) ASSERT_NE(group.AddEffect(kind), nullptr) << kind;
  for (int32_t kind : {-1, 1, 9, 11}) EXPECT_EQ(group.AddEffect(kind), nullptr) << kind;
  EXPECT_EQ(group.GetEffects().size(), 9u);

  // All off: no first effect, the frame is drawn as without post-processing.
  group.BeginScene();
  EXPECT_EQ(group.GetFirstEffect(), nullptr);
  // Two on: the walk finds them in running order, not kind order.
  group.SetEffectEnabled(0, true);
  group.SetEffectEnabled(3, true);
  group.BeginScene();
  ASSERT_NE(group.GetFirstEffect(), nullptr);
  EXPECT_EQ(group.GetFirstEffect()->GetKind(), 3);
  ASSERT_NE(group.NextEnabledEffect(), nullptr);
  EXPECT_EQ(group.FirstEnabledEffect()->GetKind(), 3);
  EXPECT_EQ(group.NextEnabledEffect()->GetKind(), 0);
  EXPECT_EQ(group.NextEnabledEffect(), nullptr);
  EXPECT_EQ(group.NextEnabledEffect(), nullptr);
  EXPECT_TRUE(group.IsEffectEnabled(3));
  EXPECT_FALSE(group.IsEffectEnabled(9));

  // Removing keeps the others' order; a disabled group finds nothing.
  group.RemoveEffect(3);
  group.RemoveEffect(3);
  EXPECT_EQ(group.FindEffect(3), nullptr);
  EXPECT_EQ(group.GetEffects()[2]->GetKind(), 0);
  group.SetEnabled(false);
  group.BeginScene();
  EXPECT_EQ(group.GetFirstEffect(), nullptr);

  GePostProcessGroupNull none;
  EXPECT_EQ(none.AddEffect(0), nullptr);
  EXPECT_FALSE(none.IsEnabled());
  EXPECT_FALSE(none.IsEffectEnabled(0));
}

}  // namespace
