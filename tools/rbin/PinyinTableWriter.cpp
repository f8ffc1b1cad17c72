/*
 * Collects one reading per UTF-16 unit and lays them out as a fixed-size file: 16-bit offsets
 * indexed by unit, and a pool of zero-terminated strings they point into.
 */
#include "tools/rbin/PinyinTableWriter.h"

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "base/GeGbkRule.h"
#include "engine/util/GeCodePage.h"

namespace rbin {

using namespace pinyin_table;

bool PinyinTableWriter::SetReading(char16_t unit, const std::string& reading) {
  if (unit >= kEntryCount || reading.empty()) return false;
  m_readings[unit] = reading;
  return true;
}

bool PinyinTableWriter::AddText(std::string_view text, const std::vector<std::string>& readings) {
  size_t place = 0;
  // i counts bytes and place counts characters, so a two-byte character moves i by 2 but uses one
  // reading. Readings set before a failure stay set.
  for (size_t i = 0; i < text.size(); ++place) {
    const size_t n = GbkCharLength(text, i);
    const std::u16string wide = ToWide(text.substr(i, n), GE_CP_GBK);
    i += n;
    if (wide.size() != 1) return false;
    if (place < readings.size() && !m_readings.count(wide[0]) && !SetReading(wide[0], readings[place])) return false;
  }
  return true;
}

std::vector<uint8_t> PinyinTableWriter::Build() const {
  std::vector<uint8_t> file(kFileSize, 0);
  for (uint32_t i = 0; i < kEntryCount; ++i) file[2 * i] = file[2 * i + 1] = 0xFF;
  std::map<std::string, uint32_t> placed;
  uint32_t used = 0;
  for (const auto& [unit, reading] : m_readings) {
    // Units with equal readings share one pool string: "ma" for two units costs 3 bytes,
    // terminator included. Offsets count from the start of the pool.
    auto it = placed.find(reading);
    if (it == placed.end()) {
      if (used + reading.size() + 1 > kPoolSize) return {};
      it = placed.emplace(reading, used).first;
      for (const char c : reading) file[kPoolAt + used++] = uint8_t(c);
      file[kPoolAt + used++] = 0;
    }
    file[2u * unit] = uint8_t(it->second);
    file[2u * unit + 1] = uint8_t(it->second >> 8);
  }
  return file;
}

}  // namespace rbin
