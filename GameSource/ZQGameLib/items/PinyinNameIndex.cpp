/*
 * Stores each name with a key converted once on adding, so a search converts only the query,
 * filters by key and ranks by the raw bytes of name and query.
 */
#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"

#include <algorithm>
#include <utility>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"

void PinyinNameIndex::Add(const std::string& name) { m_entries.push_back({name, ToPinyin(name)}); }

void PinyinNameIndex::AddAllGoodsNames() {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  if (!goods) return;
  goods->ForEachIndexed([&](const taggoods_info& entry) { Add(goods->GetBasicText(entry, kGoodsNameAt)); });
}

// The key decides whether a name is listed, the score only where: a name scoring 0 still appears,
// after the better ones.
void PinyinNameIndex::Search(const std::string& query, std::vector<std::string>& out) const {
  const std::string queryKey = ToPinyin(query);
  std::vector<std::pair<const std::string*, int32_t>> found;
  for (const Entry& e : m_entries)
    if (PinyinMatch(e.key, queryKey)) found.emplace_back(&e.name, CountInOrderMatches(e.name, query));
  if (found.empty()) return;
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  out.reserve(out.size() + found.size());
  for (const auto& f : found) out.push_back(*f.first);
}

// For the name "abcb", the query "aab" scores 3, as both a's match byte 0; "ba" scores 1, as no a
// follows the b.
int32_t CountInOrderMatches(std::string_view name, std::string_view query) {
  size_t position = 0;
  int32_t count = 0;
  for (const char c : query) {
    const size_t i = name.find(c, position);
    if (i == std::string_view::npos) break;
    ++count;
    position = i;
  }
  return count;
}
