#pragma once
// A family search the scripts put together: the page, the filters in the order added, the sort
// criteria and the order; RequestSearch sends it (9614) and the family system takes the answer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class AxFamilySearchRequest {
public:
  static constexpr size_t kValueBytes = 16;
  static constexpr size_t kRecordSize = 184;
  static constexpr size_t kSentFilters = 8;
  static constexpr size_t kSentSortTypes = 2;
  enum FilterKind : int32_t { kFilterName = 0, kFilterFull = 1, kFilterAdmin = 2, kFilterDead = 3, kFilterLevel = 4 };
  struct Filter {
    int32_t kind = 0;
    std::array<uint8_t, kValueBytes> value{};
  };

  void Reset();
  void SetPageIndex(int page) { m_pageIndex = page; }
  // The name is cut to 15 bytes (at a character's end); null adds an empty name.
  void AddFilterName(const char* name);
  void AddFilterFull() { Add(kFilterFull); }
  void AddFilterAdmin() { Add(kFilterAdmin); }
  void AddFilterDead() { Add(kFilterDead); }
  void AddFilterLevel(int level);
  void SetIsAsc(int ascending) { m_ascending = ascending; }
  void AddSortType(int type);
  // The 184-byte record: the counts added, the first 8 filters and the first 2 sort types.
  std::array<uint8_t, kRecordSize> BuildRecord() const;
  // Whether the network took the message.
  bool RequestSearch() const;

  int GetPageIndex() const { return m_pageIndex; }
  int GetIsAsc() const { return m_ascending; }
  // The filters and sort types the record can carry (the first 8 and 2); later ones are only
  // counted.
  const std::vector<Filter>& GetFilters() const { return m_filters; }
  const std::vector<int32_t>& GetSortTypes() const { return m_sortTypes; }
  uint32_t GetFilterCount() const { return m_filterCount; }
  uint32_t GetSortTypeCount() const { return m_sortTypeCount; }

private:
  // The kept filter, or null past the first 8.
  Filter* Add(int32_t kind);

  int m_pageIndex = 0;
  std::vector<Filter> m_filters;
  std::vector<int32_t> m_sortTypes;
  uint32_t m_filterCount = 0, m_sortTypeCount = 0;  // all added, saturating
  int m_ascending = 0;
};
