// The mall's block list and its two list queries: the pinyin search over commodity names and the
// commodity list of a category, and the natives that answer them to the mall panel.
#include <algorithm>
#include <set>

#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/PinyinNameIndex.h"
#include "engine/util/GeLittleEndian.h"

namespace {

// BLACKLIST_SYNC: blacklist_type u16, id_num u32 at 2, 128 ids from 6.
constexpr size_t kBlacklistCountAt = 2;
constexpr size_t kBlacklistIdsAt = 6;
constexpr size_t kBlacklistKept = 11;

bool OnSaleAt(const AxMallRow& row, const DateTime& now) {
  if (row.onSale == 0) return false;
  const DateTime start = AxMallSystem::PairTime(row.sellStartDate, row.sellStartTime);
  if (start.GetValue() != 0 && now < start) return false;
  const DateTime stop = AxMallSystem::PairTime(row.sellStopDate, row.sellStopTime);
  return stop.GetValue() == 0 || !(now > stop);
}

}  // namespace

void AxMallSystem::OnBlacklist(const uint8_t* body, size_t length) {
  if (!body || length < kBlacklistIdsAt) return;
  const size_t present = (length - kBlacklistIdsAt) / 4;
  const size_t n = std::min({size_t(GetLeU32(body, kBlacklistCountAt)), kBlacklistKept, present});
  m_withdrawn.clear();
  for (size_t i = 0; i < n; ++i) m_withdrawn.insert(GetLeI32(body, kBlacklistIdsAt + 4 * i));
}

void AxMallSystem::SearchCommodityNames(const std::string& query, std::vector<std::string>& out) const {
  if (!m_loaded || !m_commodities) return;
  PinyinNameIndex index;
  std::set<std::string> taken;
  const DateTime now = DateTime::Now();
  for (const AxMallRow& row : *m_commodities) {
    const std::string name = GeDataTableBase::TextAt(row.name);
    if (taken.count(name) || !OnSaleAt(row, now)) continue;
    taken.insert(name);
    index.Add(name);
  }
  index.Search(query, out);
}

void AxMallSystem::GetCommodities(AxMallCommodityVec& out, const std::string& category, int32_t limitKind,
                                  const std::string& keyword, bool byLevelOnly) {
  if (!IsReady()) {
    out.items.clear();
    out.isValid = false;
    return;
  }
  std::vector<const AxMallRow*> rows;
  SelectCommodities(rows, category, limitKind);
  // The player's level and each row's sort key are worked out once, not at every comparison.
  const int32_t level = PlayerLevel();
  std::vector<SortKey> keyed;
  keyed.reserve(rows.size());
  for (const AxMallRow* row : rows) keyed.push_back(KeyOf(*row, level, !byLevelOnly));
  std::stable_sort(keyed.begin(), keyed.end(), &AxMallSystem::KeyBefore);
  for (size_t i = 0; i < keyed.size(); ++i) rows[i] = keyed[i].row;
  if (!keyword.empty()) SearchCommodities(rows, keyword);
  const DateTime now = DateTime::Now();
  std::vector<AxMallCommodity> list;
  list.reserve(rows.size());
  for (const AxMallRow* row : rows) {
    AxMallCommodity c;
    if (BuildCommodityAt(*row, c, category, level, now)) list.push_back(std::move(c));
  }
  // Hidden commodities last, each part in its order (the stable sort by operator< does the same).
  std::stable_partition(list.begin(), list.end(),
                        [](const AxMallCommodity& c) { return c.containerState != AxMallCommodity::kHidden; });
  out.items = std::move(list);
  out.isValid = true;
}

std::vector<std::string> AxPinyinSearchMallCommodities(const char* query) {
  std::vector<std::string> names;
  if (query) AxMallSystem::Instance()->SearchCommodityNames(query, names);
  return names;
}

AxMallCommodityVec AxGetMallCommodities(const char* category, int32_t limitKind, const char* keyword, bool byLevelOnly) {
  AxMallCommodityVec vec;
  AxMallSystem::Instance()->GetCommodities(vec, category ? category : "", limitKind, keyword ? keyword : "", byLevelOnly);
  return vec;
}
