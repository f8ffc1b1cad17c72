/*
 * Checks how a requirement set keeps its limits and switches. A table of small actions runs
 * against new sets and compares the four ranges, the flag word and three single-bit getters, so a
 * call that disturbs a neighbour shows up. A second test covers the plain members, their start
 * values and the name.
 */
#include <gtest/gtest.h>

#include "scenegraph/core/render/NiShaderRequirementSet.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace {

using Set = NiShaderRequirementSet;
using RequirementSetTest = rendertest::RenderTest;

TEST_F(RequirementSetTest, RangesWidenAndFlagsChangeOnlyTheirBit) {
  // Each case starts from a fresh set.
  const uint32_t vs11 = 0xFFFE0101u, vs20 = 0xFFFE0200u;
  const struct {
    const char* what;
    void (*act)(Set&);
    // An empty range is lowest 0xFFFFFFFF with highest 0, so the first included value becomes both
    // ends without a special case: including 7 gives {7, 7}.
    Set::Range ranges[4];
    uint32_t flags;
    bool has02, has20, has08;
  } cases[] = {
      {"untouched", [](Set&) {}, {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}}, 0, false,
       false, false},
      {"2.0 then 1.1 in range 1",
       [](Set& s) {
         // The higher value goes in first, so the second call has to lower the bottom end and
         // leave the top at 0xFFFE0200.
         s.IncludeInRange1(0xFFFE0200u);
         s.IncludeInRange1(0xFFFE0101u);
       },
       {{vs11, vs20}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}}, 0, false, false, false},
      {"one value sets both ends of range 3, 0 and max in range 4",
       [](Set& s) {
         s.IncludeInRange3(7);
         s.IncludeInRange4(0);
         // With 0 already included this gives the widest range, {0, 0xFFFFFFFF}, the exact reverse
         // of an empty one.
         s.IncludeInRange4(0xFFFFFFFFu);
         s.IncludeInRange2(5);
       },
       {{0xFFFFFFFFu, 0}, {5, 5}, {7, 7}, {0, 0xFFFFFFFFu}}, 0, false, false, false},
      {"flag 0x20 on then off keeps the others",
       [](Set& s) {
         // 0x8F holds bits 0x02 and 0x08 but not 0x20, so the word goes 0x8F, 0xAF, 0x8F.
         s.SetFlags(0x8F);
         s.SetFlag20(true);
         s.SetFlag20(false);
       },
       {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}}, 0x8F, true, false, true},
      {"boolean setters and clear",
       [](Set& s) {
         // The word goes 0x02, 0x0A, 0x2A, 0x22 and ends at 0x20.
         s.SetFlag02(true);
         s.SetFlag08(true);
         s.SetFlag20(true);
         s.ClearFlags(0x08);
         s.SetFlag02(false);
       },
       {{0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}, {0xFFFFFFFFu, 0}}, 0x20, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<Set> set = new Set;
    c.act(*set);
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(set->GetRange(i).lowest, c.ranges[i].lowest) << i;
      EXPECT_EQ(set->GetRange(i).highest, c.ranges[i].highest) << i;
    }
    EXPECT_EQ(set->GetFlags(), c.flags);
    EXPECT_EQ(set->HasFlag02(), c.has02);
    EXPECT_EQ(set->HasFlag20(), c.has20);
    EXPECT_EQ(set->HasFlag08(), c.has08);
  }
}

TEST_F(RequirementSetTest, OtherMembersStartAtTheirValuesAndKeepTheNameAndDescription) {
  NiPointer<Set> set = new Set;
  EXPECT_EQ(set->GetWord1(), 0u);
  EXPECT_EQ(set->GetWord2(), 0u);
  // Unlike the other numbers here, this one starts with its bits set rather than at 0.
  EXPECT_EQ(set->GetShortWord(), 0xFFFFu);
  EXPECT_EQ(set->GetFirstByte(), 0u);
  EXPECT_EQ(set->GetSecondByte(), 0u);
  EXPECT_EQ(set->GetLastByte(), 0u);
  set->SetWord1(3);
  set->SetWord2(4);
  set->SetShortWord(5);
  set->SetFirstByte(6);
  set->SetSecondByte(7);
  set->SetLastByte(8);
  EXPECT_EQ(set->GetWord1() + set->GetWord2() + set->GetShortWord(), 12u);
  EXPECT_EQ(set->GetFirstByte() + set->GetSecondByte() + set->GetLastByte(), 21u);
  set->SetName("Water");
  set->SetDescription("");
  EXPECT_STREQ(set->GetName(), "Water");
  EXPECT_EQ(set->GetDescription(), nullptr);
}

}  // namespace
