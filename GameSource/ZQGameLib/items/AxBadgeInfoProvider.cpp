#include "GameSource/ZQGameLib/items/AxBadgeInfoProvider.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"

AxBadgeInfoProvider& AxBadgeInfoProvider::Instance() {
  static AxBadgeInfoProvider instance;
  return instance;
}

std::vector<std::string> AxBadgeInfoProvider::BuildBadgeIconTexts(const std::vector<int32_t>& badgeIds) const {
  std::vector<std::string> texts;
  const AxBadgeTable* table = FindStoredTable<AxBadgeTable>();
  if (!table) return texts;
  for (const int32_t id : badgeIds) {
    const tagres_badges* row = table->FindRow(id);
    if (!row) continue;
    const std::string image = row->image.Get();
    texts.emplace_back(row->name.Get());
    texts.push_back(image + "_0");
    texts.push_back(image + "_1");
  }
  return texts;
}
