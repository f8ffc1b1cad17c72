/*
 * Serialises names and descriptions as length-prefixed blocks of character codes followed by their
 * readings. AddRecord encodes both texts of a record through AppendText and adds them to the
 * accumulated bytes, and Build puts the count in front.
 */
#include "tools/rbin/PathListPinyinWriter.h"

#include <algorithm>

#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"

namespace rbin {

namespace {

void PutInt32(std::vector<uint8_t>& out, int32_t v) {
  uint8_t b[4];
  StoreU32(b, uint32_t(v));
  out.insert(out.end(), b, b + 4);
}

}  // namespace

std::string PathListPinyinWriter::DefaultReading(uint16_t code) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  // Leading zero digits are skipped but inner ones stay, and the last digit is always written:
  // 0x0405 gives "405" and 0 gives "0".
  for (int shift = 12; shift >= 0; shift -= 4)
    if (code >> shift || shift == 0) text.push_back(kDigits[(code >> shift) & 0xF]);
  return text;
}

bool PathListPinyinWriter::AppendText(std::string_view text, const std::vector<std::string>& readings,
                                      std::vector<uint8_t>& out) const {
  // An empty text is a lone zero count, with no codes or readings after it.
  if (text.empty()) {
    PutInt32(out, 0);
    return true;
  }
  std::vector<uint16_t> codes;
  if (!GePathListTable::TextCodes(std::string(text).c_str(), codes)) return false;
  PutInt32(out, int32_t(codes.size()));
  for (uint16_t code : codes) {
    out.push_back(uint8_t(code));
    out.push_back(uint8_t(code >> 8));
  }
  // Readings start only after all the codes. A reading supplied as an empty string is kept with
  // length 0; the default applies only past the end of the list.
  for (size_t i = 0; i < codes.size(); ++i) {
    std::string reading = i < readings.size() ? readings[i] : DefaultReading(codes[i]);
    reading.resize(std::min<size_t>(reading.size(), size_t(pathlist_pinyin::kReadingLimit - 1)));
    PutInt32(out, int32_t(reading.size()));
    out.insert(out.end(), reading.begin(), reading.end());
  }
  return true;
}

bool PathListPinyinWriter::AddRecord(std::string_view name, std::string_view desc) { return AddRecord(name, desc, {}, {}); }

bool PathListPinyinWriter::AddRecord(std::string_view name, std::string_view desc,
                                     const std::vector<std::string>& nameReadings,
                                     const std::vector<std::string>& descReadings) {
  // Both texts go to a scratch buffer first, because the name is already encoded when the
  // description fails, and half a record would shift everything after it.
  std::vector<uint8_t> blocks;
  if (!AppendText(name, nameReadings, blocks) || !AppendText(desc, descReadings, blocks)) return false;
  m_blocks.insert(m_blocks.end(), blocks.begin(), blocks.end());
  ++m_count;
  return true;
}

std::vector<uint8_t> PathListPinyinWriter::Build(int32_t count) const {
  std::vector<uint8_t> out;
  out.reserve(4 + m_blocks.size());
  PutInt32(out, count);
  out.insert(out.end(), m_blocks.begin(), m_blocks.end());
  return out;
}

}  // namespace rbin
