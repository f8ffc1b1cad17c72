/*
 * Gathers fixed-size records, text field positions and a pool of zero-terminated strings, then
 * joins them into one image: header, position list, records, pool. Text slots keep pool offsets
 * until Build, because the pool's place depends on the final number of records. Scrambling comes
 * last, over the finished bytes.
 */
#include "tools/rbin/RbinWriter.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"

namespace rbin {

size_t RbinWriter::AddRecord() {
  // Records of size 0 add no bytes, so they are counted separately; this also avoids dividing by
  // zero below.
  if (m_recordSize == 0) return m_count++;
  m_records.resize(m_records.size() + m_recordSize, 0);
  return m_records.size() / m_recordSize - 1;
}

void RbinWriter::PutBytes(size_t rec, uint32_t pos, uint64_t v, uint32_t width) {
  // Writes outside the record are dropped silently. The sum is 64-bit because a pos near the
  // 32-bit limit would otherwise wrap and pass the check.
  if (rec >= RecordCount() || uint64_t(pos) + width > m_recordSize) return;
  uint8_t* p = m_records.data() + rec * m_recordSize + pos;
  for (uint32_t i = 0; i < width; ++i) p[i] = uint8_t(v >> (8 * i));
}

void RbinWriter::PutF32(size_t rec, uint32_t pos, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(rec, pos, bits);
}

void RbinWriter::PutF64(size_t rec, uint32_t pos, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  PutBytes(rec, pos, bits, 8);
}

// Keeps 4-byte text slots from overlapping: with 8 declared, 6 and 10 are refused, 12 is accepted,
// and 8 again simply succeeds.
bool RbinWriter::DeclareTextField(uint32_t pos) {
  if (uint64_t(pos) + 4 > m_recordSize) return false;
  if (m_textFields.count(pos)) return true;
  auto next = m_textFields.lower_bound(pos);
  if (next != m_textFields.end() && *next - pos < 4) return false;
  if (next != m_textFields.begin() && pos - *std::prev(next) < 4) return false;
  m_textFields.insert(pos);
  return true;
}

void RbinWriter::PutText(size_t rec, uint32_t pos, std::string_view text) {
  if (rec >= RecordCount() || !DeclareTextField(pos)) return;
  // Empty text is stored as 0 without a pool entry. Other texts never get 0, since their offsets
  // also count the bytes of the records.
  if (text.empty()) {
    PutU32(rec, pos, 0);
    return;
  }
  std::string key(text);
  auto it = m_poolIndex.find(key);
  uint32_t offset;
  if (it != m_poolIndex.end()) {
    offset = it->second;
  } else {
    offset = uint32_t(m_pool.size());
    m_pool.append(key);
    m_pool.push_back('\0');
    m_poolIndex.emplace(std::move(key), offset);
  }
  m_textSlots.push_back(TextSlot{rec, pos, offset});
}

std::vector<uint8_t> RbinWriter::Build(bool scrambled) const {
  const uint32_t count = uint32_t(RecordCount());
  const uint32_t n = uint32_t(m_textFields.size());
  std::vector<uint8_t> image(kHeaderSize + 4ull * n);
  StoreU32(&image[kOffFormat], kFormatPlain);
  StoreU32(&image[kOffRecordCount], count);
  StoreU32(&image[kOffRecordSize], m_recordSize);
  StoreU32(&image[kOffTextFieldCount], n);
  size_t at = kHeaderSize;
  for (uint32_t pos : m_textFields) {
    StoreU32(&image[at], pos);
    at += 4;
  }
  const size_t bodyStart = image.size();
  image.insert(image.end(), m_records.begin(), m_records.end());
  const uint32_t recordBytes = uint32_t(m_records.size());
  // Offsets are relative to the first record: with two records of 160 bytes, pool offset 5 becomes
  // 325. Slots are applied in the order they were put, so the last text for a field wins.
  for (const TextSlot& s : m_textSlots)
    if (uint64_t(s.pos) + 4 <= m_recordSize)
      StoreU32(&image[bodyStart + s.rec * m_recordSize + s.pos], recordBytes + s.poolOffset);
  image.insert(image.end(), m_pool.begin(), m_pool.end());
  if (scrambled) ScrambleImage(image);
  return image;
}

bool RbinWriter::WriteFile(const std::string& path, bool scrambled) const {
  const std::vector<uint8_t> image = Build(scrambled);
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(image.data(), 1, image.size(), f) == image.size();
  // fclose comes first so the file is closed in every case, and its result counts because buffered
  // data may fail only then. Renaming last keeps a partly written file from appearing under path.
  if (std::fclose(f) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

bool ScrambleImage(std::vector<uint8_t>& image) {
  if (image.size() < kHeaderSize) return false;
  // The field count must be read before the header is scrambled, as it gives the length of the
  // list. An image too short for its list is refused unchanged.
  const uint64_t listBytes = 4ull * LoadU32(&image[kOffTextFieldCount]);
  if (kHeaderSize + listBytes > image.size()) return false;
  StoreU32(&image[kOffFormat], kFormatScrambled);
  Scramble(&image[kScrambledHeaderBegin], kHeaderSize - kScrambledHeaderBegin);
  if (listBytes) Scramble(&image[kHeaderSize], size_t(listBytes));
  const size_t body = size_t(kHeaderSize + listBytes);
  if (body < image.size()) Scramble(&image[body], image.size() - body);
  return true;
}

}  // namespace rbin
