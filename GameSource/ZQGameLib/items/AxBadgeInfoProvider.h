// The display rows of a player's badges, three texts a badge, over the badge table (211) and the
// badge group table (212): a badge's name with its two icon images ("_0", "_1"), a group's own
// texts while none of its badges is owned, or a badge's name, description and picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagbadge_group_config;

struct StringTriple {
  std::string first;
  std::string second;
  std::string third;
  bool operator==(const StringTriple&) const = default;
};

// The best owned badge of the group: its slots from the tenth down to the first, the first
// positive id found in the owned list; 0 when none (or nothing is owned).
int32_t BestOwnedBadge(const tagbadge_group_config& group, const std::vector<int32_t>& owned);
// Three texts per group in table order: the owned part (the best owned badge's name and icon
// images), then the missing part (the group's first text and its second twice). An owned badge
// without a row adds nothing. Empty without either table.
std::vector<std::string> BuildBadgeGroupTexts(const std::vector<int32_t>& owned);
// The ids sorted ascending (duplicates kept); each id with a row gives its name, description and
// picture. Empty without the badge table.
std::vector<StringTriple> BuildBadgeTexts(std::vector<int32_t> badgeIds);

class AxBadgeInfoProvider {
public:
  static AxBadgeInfoProvider& Instance();
  // The group rows when the group table is there; without it, the owned badges' rows in the
  // given order (name and the two icon images). Badges without a row add nothing.
  std::vector<std::string> BuildBadgeIconTexts(const std::vector<int32_t>& badgeIds) const;
  std::vector<StringTriple> BuildBadgeDetailTexts(const std::vector<int32_t>& badgeIds) const {
    return BuildBadgeTexts(badgeIds);
  }
};
