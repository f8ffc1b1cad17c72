/*
 * Checks how a shader description stores implementation requirement sets by index and attribute
 * infos by name, comparing pointers so that equal contents cannot pass for the same object.
 */
#include <gtest/gtest.h>

#include "scenegraph/d3dxeffect/NiShaderInfo.h"
#include "tests/scenegraph/d3dxeffect/EffectTestSupport.h"

namespace shader_info_test {

NiShaderAttributeInfoPtr Attribute(const char* name, float value) {
  NiShaderAttributeInfoPtr a = new NiShaderAttributeInfo;
  a->SetName(name);
  a->SetValue_Float(value);
  return a;
}

class NiShaderInfoTest : public ::testing::Test {
protected:
  // As a fixture member it outlives the smart pointers local to a test body, so those are released
  // before this scope ends.
  effecttest::EngineScope engine_;
};

TEST_F(NiShaderInfoTest, ImplementationSlotsGrowToTheIndexAndLeaveTheGapEmpty) {
  NiShaderInfoPtr info = new NiShaderInfo;
  EXPECT_EQ(info->GetNumImplementations(), 0u);
  EXPECT_EQ(info->GetImplementationSlotCount(), 0u);
  NiShaderRequirementSetPtr third = new NiShaderRequirementSet;
  // Storing at index 3 in an empty description gives 3 + 1 = 4 slots, with 0 to 2 reading as null.
  info->SetImplementationRequirements(3, third);
  EXPECT_EQ(info->GetImplementationSlotCount(), 4u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(info->GetImplementationRequirements(i), nullptr) << i;
  EXPECT_EQ(info->GetImplementationRequirements(3), third.Get());
  // An index beyond the four slots reads as null too, so null alone does not tell a gap from the
  // end.
  EXPECT_EQ(info->GetImplementationRequirements(9), nullptr);
  // A set stored again in a lower slot keeps the used size.
  NiShaderRequirementSetPtr first = new NiShaderRequirementSet;
  info->SetImplementationRequirements(0, first);
  EXPECT_EQ(info->GetImplementationSlotCount(), 4u);
  EXPECT_EQ(info->GetImplementationRequirements(0), first.Get());
  // The description owns its sets: they live as long as it does.
  EXPECT_EQ(third->GetRefCount(), 2u);
  // Dropping the only pointer to the description releases its reference to the set, leaving the
  // one held by the local.
  info = nullptr;
  EXPECT_EQ(third->GetRefCount(), 1u);
}

TEST_F(NiShaderInfoTest, AttributeSearchIsCaseSensitiveAndReturnsTheFirstOfDuplicates) {
  NiShaderInfoPtr info = new NiShaderInfo;
  NiShaderAttributeInfoPtr gloss = Attribute("Glossiness", 1.0f);
  NiShaderAttributeInfoPtr other = Attribute("Glossiness", 2.0f);
  info->AddAttributeInfo(nullptr);
  info->AddAttributeInfo(gloss);
  info->AddAttributeInfo(gloss);
  info->AddAttributeInfo(other);
  // Four adds leave three entries.
  EXPECT_EQ(info->GetAttributeCount(), 3u);
  EXPECT_EQ(info->FindAttributeInfo("Glossiness"), gloss.Get());
  EXPECT_EQ(info->FindAttributeInfo("glossiness"), nullptr);
  EXPECT_EQ(info->FindAttributeInfo(nullptr), nullptr);
  EXPECT_EQ(info->FindAttributeInfo("Missing"), nullptr);
}

}  // namespace shader_info_test
