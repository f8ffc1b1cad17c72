/*
 * Builds the display texts from the stored badge tables, which are looked up on each call, so
 * nothing is cached here. The group path picks one badge per group with BestOwnedBadge and formats
 * it through AddIconTexts; the path without groups uses the same helper, so both give three texts
 * a badge. BuildBadgeIconTexts chooses the path by whether the group table is stored.
 */
#include "GameSource/ZQGameLib/items/AxBadgeInfoProvider.h"

#include <algorithm>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

namespace {

void AddIconTexts(const tagres_badges& row, std::vector<std::string>& out) {
  const std::string image = row.image.Get();
  out.emplace_back(row.name.Get());
  out.push_back(image + "_0");
  out.push_back(image + "_1");
}

}  // namespace

int32_t BestOwnedBadge(const tagbadge_group_config& group, const std::vector<int32_t>& owned) {
  if (owned.empty()) return 0;
  for (int i = 9; i >= 0; --i) {
    // The highest matching slot wins: with 11, 12 and 13 in the first three slots and 11 and 12
    // owned, the answer is 12. Unused slots of 0 are skipped, so a 0 in the owned list cannot
    // match.
    const int32_t id = group.badges[i];
    if (id > 0 && std::find(owned.begin(), owned.end(), id) != owned.end()) return id;
  }
  return 0;
}

std::vector<std::string> BuildBadgeGroupTexts(const std::vector<int32_t>& owned) {
  std::vector<std::string> shown, missing;
  const AxBadgeTable* badges = FindStoredTable<AxBadgeTable>();
  const AxBadgeGroupTable* groups = FindStoredTable<AxBadgeGroupTable>();
  if (!badges || !groups) return shown;
  for (const tagbadge_group_config& group : *groups) {
    // A match settles the group even when its badge has no row: such a group appears in neither
    // part.
    if (const int32_t best = BestOwnedBadge(group, owned)) {
      if (const tagres_badges* row = badges->FindRow(best)) AddIconTexts(*row, shown);
      continue;
    }
    missing.emplace_back(group.name.Get());
    missing.emplace_back(group.desc.Get());
    // The description goes in twice to keep the stride of three texts that AddIconTexts gives.
    missing.emplace_back(group.desc.Get());
  }
  shown.insert(shown.end(), missing.begin(), missing.end());
  return shown;
}

std::vector<StringTriple> BuildBadgeTexts(std::vector<int32_t> badgeIds) {
  std::vector<StringTriple> out;
  const AxBadgeTable* badges = FindStoredTable<AxBadgeTable>();
  if (!badges) return out;
  // Sorts the by-value parameter, so the caller's list keeps its order.
  std::sort(badgeIds.begin(), badgeIds.end());
  for (const int32_t id : badgeIds)
    if (const tagres_badges* row = badges->FindRow(id)) out.push_back({row->name.Get(), row->desc.Get(), row->picture.Get()});
  return out;
}

AxBadgeInfoProvider& AxBadgeInfoProvider::Instance() {
  static AxBadgeInfoProvider instance;
  return instance;
}

std::vector<std::string> AxBadgeInfoProvider::BuildBadgeIconTexts(const std::vector<int32_t>& badgeIds) const {
  // With the group table but no badge table this gives an empty list; it does not fall through to
  // the plain rows.
  if (FindStoredTable<AxBadgeGroupTable>()) return BuildBadgeGroupTexts(badgeIds);
  std::vector<std::string> texts;
  const AxBadgeTable* table = FindStoredTable<AxBadgeTable>();
  if (!table) return texts;
  for (const int32_t id : badgeIds)
    if (const tagres_badges* row = table->FindRow(id)) AddIconTexts(*row, texts);
  return texts;
}
