// The pinyin table of the name search, in least form: its load of "PinyinTable.bin" reads nothing
// yet, so a character has pinyin only when an entry was added; with it the two text rules of the
// name search (the pinyin form of a text and the in-order key match).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class AxPinyinTable {
public:
  static AxPinyinTable& Instance();
  // Loads the table's file from the "Config" folder; false while nothing is read.
  bool Load();
  bool IsLoaded() const { return m_loaded; }

  // The transcription (upper-case Latin letters) of one double-byte GBK character (lead byte in
  // the high byte), or null when it has none.
  const std::string* Find(uint16_t character) const;
  // Gives a character its transcription (kept upper-case); an empty one removes the entry.
  void SetEntry(uint16_t character, const std::string& pinyin);
  void Clear() { m_entries.clear(); }

private:
  AxPinyinTable() = default;
  bool m_loaded = false;
  std::unordered_map<uint16_t, std::string> m_entries;
};

// The text with each character that has an entry in AxPinyinTable replaced by its transcription;
// every other character unchanged.
std::string ToPinyinText(std::string_view text);
// Whether the query, ASCII letters taken upper-case, matches the key as runs found in order (each
// character of the query at or after the end of the previous match, double-byte characters
// whole); an empty query always matches.
bool PinyinKeyMatches(std::string_view key, std::string_view query);
