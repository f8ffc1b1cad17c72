// A list of names with their pinyin keys, searched by typed pinyin: the goods-name index of the
// pinyin search system and the mall's per-search commodity index.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PinyinNameIndex {
public:
  struct Entry {
    std::string name;  // as shown
    std::string key;   // its pinyin form (ToPinyin)
  };

  // Appends the name with its key; names are not unique.
  void Add(const std::string& name);
  // Adds the name of every goods entry of table 11 (walked bucket by bucket); nothing without
  // the data store or the table.
  void AddAllGoodsNames();
  // Appends the names whose key fits the query's pinyin form (PinyinMatch), highest score first (equal
  // scores in no fixed order); the output is not cleared.
  void Search(const std::string& query, std::vector<std::string>& out) const;

  const std::vector<Entry>& Entries() const { return m_entries; }
  void Clear() { m_entries.clear(); }

private:
  std::vector<Entry> m_entries;
};

// The score of a name for a query, byte by byte: each query byte is looked for from the last
// match on (the match itself included); the count of bytes found before the first miss.
int32_t CountInOrderMatches(std::string_view name, std::string_view query);
