/*
 * Holds the readings of UTF-16 units, turns GBK text into pinyin with them and matches a query
 * against a target. Load or LoadBytes fills one byte block, and ToPinyin asks Reading about each
 * character, so before a load it returns its input unchanged. PinyinMatch does not use the table;
 * it compares two strings already in that form.
 */
#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"

#include <cstring>
#include <memory>

#include "base/GeGbk.h"
#include "base/GeGbkRule.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeCodePage.h"

using namespace pinyin_table;

namespace {
constexpr size_t kMatchPositions = 12;
}  // namespace

AxPinyinTable::AxPinyinTable() { Clear(); }

AxPinyinTable& AxPinyinTable::Instance() {
  static AxPinyinTable table;
  return table;
}

void AxPinyinTable::Clear() {
  // Filling the offsets with 0xFF bytes makes each one 0xFFFF, which is kNoReading.
  std::memset(m_bytes.data(), 0xFF, kPoolAt);
  std::memset(m_bytes.data() + kPoolAt, 0, kPoolSize);
}

bool AxPinyinTable::Load() {
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + kFileName;
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file || file->GetSize() != kFileSize) return false;
  return file->Read(m_bytes.data(), kFileSize) == kFileSize;
}

bool AxPinyinTable::LoadBytes(const uint8_t* bytes, size_t size) {
  if (!bytes || size != kFileSize) return false;
  std::memcpy(m_bytes.data(), bytes, kFileSize);
  return true;
}

std::string_view AxPinyinTable::Reading(char16_t unit) const {
  if (unit >= kEntryCount) return {};
  // The low byte comes first: bytes 34 12 give offset 0x1234. Unit 0x4E00 has its entry at byte
  // 39936.
  const uint16_t offset = uint16_t(m_bytes[2u * unit] | m_bytes[2u * unit + 1] << 8);
  if (offset == kNoReading || offset >= kPoolSize) return {};
  const char* pool = reinterpret_cast<const char*>(m_bytes.data() + kPoolAt);
  // The search is bounded by the pool's end, so the view cannot run past the array.
  const void* end = std::memchr(pool + offset, 0, kPoolSize - offset);
  if (!end) return {};
  return std::string_view(pool + offset, size_t(static_cast<const char*>(end) - (pool + offset)));
}

std::string ToPinyin(std::string_view text) {
  const AxPinyinTable& table = AxPinyinTable::Instance();
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size();) {
    const size_t n = GbkCharLength(text, i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    std::string_view reading;
    if (uint8_t(ch[0]) < 0x80) {
      reading = table.Reading(char16_t(uint8_t(ch[0])));
    } else if (n == 2) {  // a broken byte keeps its place
      // The table is keyed by UTF-16 unit, so the GBK pair is converted first; unless exactly one
      // unit results, the character is kept.
      const std::u16string wide = ToWide(ch, GE_CP_GBK);
      if (wide.size() == 1) reading = table.Reading(wide[0]);
    }
    if (reading.empty())
      out.append(ch);
    else
      out.append(reading);
  }
  return out;
}

bool PinyinMatch(std::string_view target, std::string_view query) {
  size_t q = 0, w = 0;
  while (q < query.size()) {
    char c = query[q];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    size_t chosenAt = 0, chosenLength = 0, tried = 0;
    for (size_t p = target.find(c, w); p != std::string_view::npos && tried < kMatchPositions;
         p = target.find(c, p + 1)) {
      ++tried;
      // Extra matching bytes are counted as they are, without raising case. For target "ABAC" and
      // query "AC", the A at 0 extends by none and the A at 2 by one, so the later one wins.
      size_t k = 0;
      while (q + 1 + k < query.size() && p + 1 + k < target.size() && target[p + 1 + k] == query[q + 1 + k]) ++k;
      if (chosenLength == 0 || k > chosenLength) chosenAt = p, chosenLength = k + 1;
    }
    if (chosenLength == 0) return false;
    q += chosenLength;
    // The next step starts behind the chosen run, so pieces match in order, and an earlier choice
    // is not revisited.
    w = chosenAt + chosenLength;
  }
  return true;
}
