#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"

#include "base/GeGbk.h"
#include "base/GeGbkRule.h"

AxPinyinTable& AxPinyinTable::Instance() {
  static AxPinyinTable table;
  return table;
}

bool AxPinyinTable::Load() { return m_loaded; }

const std::string* AxPinyinTable::Find(uint16_t character) const {
  const auto it = m_entries.find(character);
  return it == m_entries.end() ? nullptr : &it->second;
}

void AxPinyinTable::SetEntry(uint16_t character, const std::string& pinyin) {
  if (pinyin.empty()) {
    m_entries.erase(character);
    return;
  }
  m_entries[character] = GbkToUpperAscii(pinyin);
}

std::string ToPinyinText(std::string_view text) {
  const AxPinyinTable& table = AxPinyinTable::Instance();
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbkCharLength(text, i);
    if (n == 2) {
      const uint16_t c = uint16_t(uint16_t(uint8_t(text[i])) << 8 | uint8_t(text[i + 1]));
      if (const std::string* pinyin = table.Find(c)) {
        out += *pinyin;
        i += 2;
        continue;
      }
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

bool PinyinKeyMatches(std::string_view key, std::string_view query) {
  size_t k = 0;
  for (size_t q = 0; q < query.size();) {
    const size_t n = GbkCharLength(query, q);
    bool found = false;
    while (k < key.size()) {
      const size_t m = GbkCharLength(key, k);
      const bool same = m == n && GbkEqualNoCase(key.substr(k, m), query.substr(q, n));
      k += m;
      if (same) {
        found = true;
        break;
      }
    }
    if (!found) return false;
    q += n;
  }
  return true;
}
