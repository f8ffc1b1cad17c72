// Writer of the pinyin table "PinyinTable.bin" (layout in
// GameSource/ZQGameLib/tables/AxPinyinTable.h): readings given per GBK character, each stored
// once in the pool; every other code unit without reading.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rbin {

class PinyinTableWriter {
public:
  // Gives a UTF-16 code unit its reading (kept as given); false for 0xFFFF or an empty reading.
  bool SetReading(char16_t unit, const std::string& reading);
  // Gives each character of the GBK text the reading of its place (missing ones none; a
  // character seen before keeps its first reading); false when a character is not one code unit.
  bool AddText(std::string_view text, const std::vector<std::string>& readings);
  size_t ReadingCount() const { return m_readings.size(); }

  // The file, exactly its size; empty when the pool cannot hold the readings.
  std::vector<uint8_t> Build() const;

private:
  std::map<char16_t, std::string> m_readings;
};

}  // namespace rbin
