// The sample to-do list: three activities (a count of the sample quest, a boat race that opens at
// 20:00 and whose count the server keeps, a market open at the weekend all day), the evening
// window, the boat race's show condition, one draw of 50 activity points with its box and its
// item; and the quest id section that makes the sample quest a daily one (it is counted).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

// Statistics (219).
constexpr int32_t kSampleToDoQuestStatistic = 1, kSampleToDoRaceStatistic = 2, kSampleToDoMarketStatistic = 3;
constexpr int32_t kSampleToDoRaceMaximum = 3;
// Activities (220), in table order.
constexpr int32_t kSampleToDoQuestItem = 101, kSampleToDoRaceItem = 102, kSampleToDoMarketItem = 103;
// Windows (221): 20:00 to 22:00 every day; the weekend all day.
constexpr int32_t kSampleToDoEveningWindow = 1, kSampleToDoWeekendWindow = 2;
constexpr int32_t kSampleToDoDraw = 1, kSampleToDoDrawValue = 50;

// Whether the catalogue row is one the sample to-do writer fills (117, 219-226).
bool IsSampleToDoTable(const GeTableRow& row);
RbinTableWriter SampleToDoWriter(const GeTableRow& row);

}  // namespace rbin
