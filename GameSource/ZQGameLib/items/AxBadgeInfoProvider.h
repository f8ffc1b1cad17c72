// Badge icons for a list of owned badges: three texts per badge that has a row in the badge
// table (its name as the tooltip, then the two icon images).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class AxBadgeInfoProvider {
public:
  static AxBadgeInfoProvider& Instance();
  // Badges without a row, or all of them without the table, add nothing.
  std::vector<std::string> BuildBadgeIconTexts(const std::vector<int32_t>& badgeIds) const;
};
