// The pinyin table of the name searches, read from "PinyinTable.bin" in the "Config" folder, with
// the two text rules over it: the pinyin form of a text (ToPinyin) and the query match
// (PinyinMatch).
// File (little-endian, exactly kFileSize bytes): 65535 u16 entries, one per UTF-16 code unit
// 0x0000..0xFFFE (the offset of its reading in the pool, 0xFFFF: none), then the 14694-byte pool
// of zero-terminated readings.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pinyin_table {
constexpr char kFileName[] = "PinyinTable.bin";
constexpr uint32_t kEntryCount = 65535;
constexpr uint32_t kPoolAt = kEntryCount * 2;  // 131070
constexpr uint32_t kPoolSize = 14694;
constexpr uint32_t kFileSize = kPoolAt + kPoolSize;  // 145764
constexpr uint16_t kNoReading = 0xFFFF;
}  // namespace pinyin_table

class AxPinyinTable {
public:
  // The process-wide table, empty (no character has a reading) until a load succeeds.
  static AxPinyinTable& Instance();

  // Reads the "Config" folder's file whole into the table; false when it is missing, not exactly
  // kFileSize bytes long or reads short (what was read stays).
  bool Load();
  // The file's bytes; false (the table unchanged) unless size is exactly kFileSize.
  bool LoadBytes(const uint8_t* bytes, size_t size);
  // Every character without reading again.
  void Clear();

  // The reading of a UTF-16 code unit; empty when it has none, when its offset lies past the
  // pool or when the pool ends before the reading's zero byte.
  std::string_view Reading(char16_t unit) const;

private:
  AxPinyinTable();
  std::array<uint8_t, pinyin_table::kFileSize> m_bytes;
};

// The pinyin form of a GBK text: each character with a reading replaced by it, every other
// character (Latin letters, digits, broken bytes) kept as it is.
std::string ToPinyin(std::string_view text);
// Whether the query fits the target, both pinyin forms, counted in bytes: each step takes the
// query's next byte (a lower-case letter as upper-case) and tries its first 12 occurrences in the
// rest of the target, keeping the first unless a later one continues exactly with more than
// the kept length of further query bytes; an empty query fits.
bool PinyinMatch(std::string_view target, std::string_view query);
