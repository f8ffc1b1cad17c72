// Writer of the path list's pinyin companion "PathListPinYin.bin" (layout in
// GameSource/ZQGameLib/tables/GePathListTable.h): texts are normalised and split as the
// reader does, and every character gets a reading.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rbin {

class PathListPinyinWriter {
public:
  // The reading of a character code when none is given: the code in lower-case hex.
  static std::string DefaultReading(uint16_t code);

  // Adds a record's name and description with default readings; false (and nothing added) for
  // a text of more than 256 characters.
  bool AddRecord(std::string_view name, std::string_view desc);
  // The same with readings of one's own, one per character (missing ones are default, extra ones
  // unused; a reading is cut to 254 bytes).
  bool AddRecord(std::string_view name, std::string_view desc, const std::vector<std::string>& nameReadings,
                 const std::vector<std::string>& descReadings);
  size_t RecordCount() const { return m_count; }

  // The file: the count (the record count unless given), then every record's two blocks.
  std::vector<uint8_t> Build() const { return Build(int32_t(m_count)); }
  std::vector<uint8_t> Build(int32_t count) const;

private:
  bool AppendText(std::string_view text, const std::vector<std::string>& readings, std::vector<uint8_t>& out) const;

  std::vector<uint8_t> m_blocks;
  size_t m_count = 0;
};

}  // namespace rbin
