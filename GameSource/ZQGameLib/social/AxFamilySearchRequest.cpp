/*
 * Collects filters and sort types for a family search, lays them out as one fixed-size record and
 * sends it. The Add methods store entries only while the record has room for them, but their
 * counters go on. Building the record changes nothing here, so the same search can be sent again
 * until Reset clears it.
 */
#include "GameSource/ZQGameLib/social/AxFamilySearchRequest.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
constexpr uint16_t kSearchReq = FAMILY_MSGID_SEARCH_REQ;
constexpr size_t kFiltersAt = 8;
// A filter is its 4-byte kind followed by the value bytes.
constexpr size_t kFilterSize = 4 + AxFamilySearchRequest::kValueBytes;
constexpr size_t kSortCountAt = kFiltersAt + AxFamilySearchRequest::kSentFilters * kFilterSize;  // 168
constexpr size_t kSortTypesAt = kSortCountAt + 4;                                                 // 172
constexpr size_t kAscendingAt = kSortTypesAt + 4 * AxFamilySearchRequest::kSentSortTypes;         // 180
// Ties the computed offsets to the message struct, so a mismatch stops the build; the record ends
// at 180 + 4 = 184 bytes.
static_assert(kAscendingAt + 4 == AxFamilySearchRequest::kRecordSize && sizeof(FAMILY_SEARCH_REQ) == AxFamilySearchRequest::kRecordSize &&
                  offsetof(FAMILY_SEARCH_REQ, sort_count) == kSortCountAt && offsetof(FAMILY_SEARCH_REQ, is_asc) == kAscendingAt,
              "the search record");
}  // namespace

void AxFamilySearchRequest::Reset() {
  m_pageIndex = 0;
  m_ascending = 0;
  m_filters.clear();
  m_sortTypes.clear();
  m_filterCount = m_sortTypeCount = 0;
}

// Null once kSentFilters are stored, so callers must test the result. The call is counted even
// then, and the counter stops at UINT32_MAX instead of wrapping to 0.
AxFamilySearchRequest::Filter* AxFamilySearchRequest::Add(int32_t kind) {
  if (m_filterCount < UINT32_MAX) ++m_filterCount;
  if (m_filters.size() >= kSentFilters) return nullptr;
  Filter& filter = m_filters.emplace_back();
  filter.kind = kind;
  return &filter;
}

void AxFamilySearchRequest::AddFilterName(const char* name) {
  Filter* filter = Add(kFilterName);
  // A null name still leaves a counted name filter, because Add has already run.
  if (!filter || !name) return;
  const std::string_view cut = GbkCut(name, kValueBytes - 1);
  std::copy(cut.begin(), cut.end(), filter->value.begin());
}

void AxFamilySearchRequest::AddFilterLevel(int level) {
  if (Filter* filter = Add(kFilterLevel)) PutLeU32(filter->value.data(), 0, uint32_t(level));
}

void AxFamilySearchRequest::AddSortType(int type) {
  // Two types fit, (180 - 172) / 4: a third call makes the count 3 and stores nothing.
  if (m_sortTypeCount < UINT32_MAX) ++m_sortTypeCount;
  if (m_sortTypes.size() < kSentSortTypes) m_sortTypes.push_back(type);
}

std::array<uint8_t, AxFamilySearchRequest::kRecordSize> AxFamilySearchRequest::BuildRecord() const {
  // Zeroed first, so unused filter and sort places go out as zeros.
  std::array<uint8_t, kRecordSize> record{};
  PutLeU32(record.data(), 0, uint32_t(m_pageIndex));
  PutLeU32(record.data(), 4, m_filterCount);
  for (size_t i = 0; i < m_filters.size(); ++i) {
    PutLeU32(record.data(), kFiltersAt + i * kFilterSize, uint32_t(m_filters[i].kind));
    std::memcpy(record.data() + kFiltersAt + i * kFilterSize + 4, m_filters[i].value.data(), kValueBytes);
  }
  PutLeU32(record.data(), kSortCountAt, m_sortTypeCount);
  // Bounded by the stored types, not the counter, which can exceed the places in the record.
  for (size_t i = 0; i < m_sortTypes.size(); ++i)
    PutLeU32(record.data(), kSortTypesAt + 4 * i, uint32_t(m_sortTypes[i]));
  PutLeU32(record.data(), kAscendingAt, uint32_t(m_ascending));
  return record;
}

bool AxFamilySearchRequest::RequestSearch() const {
  NetSystem* net = GetNetSystem();
  const auto record = BuildRecord();
  // False without a network system, otherwise whatever SendMessage reports.
  return net && net->SendMessage(kSearchReq, record.data(), int(record.size()));
}
