// The sample role's equipment set: the worn sword and a bracer form the two-piece set
// kSampleSetId, both sharing their first element, so the set is active at level 3; and the
// appended attributes of the better sword the sample server swaps in later.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

constexpr int32_t kSampleSetId = 1;
constexpr char kSampleSetName[] = "墨川";
// The bracer (equipment table row): any career, level 1, part 3, worn in place 3.
constexpr int32_t kSampleBracerId = 3;
constexpr int32_t kSampleBracerPart = 3;
// The worn pieces' elements: the first shared, the second not.
constexpr uint8_t kSampleSwordElements[3] = {3, 1, 0};
constexpr uint8_t kSampleBracerElements[3] = {3, 2, 0};
// The sample pieces' attribute level (the appended attributes grow from it).
constexpr int32_t kSampleEquipAttributeLevel = 1;
// The better sword's appended attributes (table 25): kind 4 growing 3 a level, and the pair kind 8
// growing 2 a level.
constexpr int32_t kSampleAppendAttack = 1, kSampleAppendPair = 2;
constexpr int32_t kSampleAppendAttackKind = 4, kSampleAppendAttackGrowth = 30000;
constexpr int32_t kSampleAppendPairKind = 8, kSampleAppendPairGrowth = 20000;

// Table 24 with the sample set; table 25 with the two appended attributes.
RbinTableWriter SampleEquipSetWriter(const GeTableRow& row);
RbinTableWriter SampleEquipParamWriter(const GeTableRow& row);
// Appends the bracer's row to the equipment table's writer.
void AddSampleBracer(RbinTableWriter& w);

}  // namespace rbin
