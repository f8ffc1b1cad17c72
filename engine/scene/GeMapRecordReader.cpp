/*
 * Reads numbers, arrays and text from a file while counting the bytes used against the record's
 * length. The typed reads go through ReadBytes, which together with Skip advances the count, and
 * only after the file call succeeded. Fail sets a flag that makes later reads return false, so a
 * caller may chain reads and stop at the first false.
 */
#include "engine/scene/GeMapRecordReader.h"

#include <cstring>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"

std::string MapTagText(uint32_t tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // Lowest byte first, the order in which the tag's characters were packed.
    const char c = char(tag >> (8 * i));
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

GeMapRecordReader::GeMapRecordReader(GeFile& file, uint32_t tag, uint32_t length)
    : m_file(file), m_name("Map record " + MapTagText(tag)), m_length(length) {}

GeMapRecordReader::GeMapRecordReader(GeFile& file, const char* name, uint32_t length)
    : m_file(file), m_name(name ? name : ""), m_length(length) {}

bool GeMapRecordReader::Fail(const char* what) {
  if (!m_failed) {
    m_failed = true;
    WriteLog("Scene", GE_LOG_ERROR, (m_name + ": " + what).c_str());
  }
  return false;
}

bool GeMapRecordReader::Fits(uint64_t count, uint64_t size) const {
  // Dividing first keeps the product below from wrapping. A size of 0 skips the division and fits.
  if (size && count > UINT64_MAX / size) return false;
  return count * size <= Left();
}

bool GeMapRecordReader::ReadBytes(void* out, uint64_t count) {
  if (m_failed) return false;
  // Keeps m_used at or below m_length, so Left cannot wrap below zero.
  if (count > Left()) return Fail("read past the end of the record");
  // A count of 0 succeeds without touching the file or the output pointer, as with an empty
  // vector's data.
  if (count && m_file.Read(out, uint32_t(count)) != count) return Fail("read past the end of the file");
  m_used += uint32_t(count);
  return true;
}

bool GeMapRecordReader::Skip(uint64_t count) {
  if (m_failed) return false;
  if (count > Left()) return Fail("read past the end of the record");
  if (count && m_file.Seek(1, int32_t(count)) != 0) return Fail("read past the end of the file");
  m_used += uint32_t(count);
  return true;
}

bool GeMapRecordReader::ReadU32(uint32_t& out) {
  uint8_t b[4];
  if (!ReadBytes(b, 4)) return false;
  out = GetLeU32(b, 0);
  return true;
}

bool GeMapRecordReader::ReadI32(int32_t& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  out = int32_t(v);
  return true;
}

bool GeMapRecordReader::ReadF32(float& out) {
  uint32_t v = 0;
  if (!ReadU32(v)) return false;
  // Copies the bit pattern rather than converting the value: 0x3F800000 becomes 1.0.
  std::memcpy(&out, &v, 4);
  return true;
}

bool GeMapRecordReader::ReadU32s(uint32_t* out, uint64_t count) {
  // Must precede the read, since it also ensures that count * 4 cannot overflow.
  if (!Fits(count, 4)) return Fail("count past the end of the record");
  if (!ReadBytes(out, count * 4)) return false;
  // The bytes are little-endian words: decode in place (nothing to do on a little-endian host).
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  for (uint64_t i = 0; i < count; ++i) out[i] = GetLeU32(bytes, size_t(i) * 4);
  return true;
}

bool GeMapRecordReader::ReadF32s(float* out, uint64_t count) {
  if (!Fits(count, 4)) return Fail("count past the end of the record");
  if (!ReadBytes(out, count * 4)) return false;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(out);
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t v = GetLeU32(bytes, size_t(i) * 4);
    std::memcpy(&out[i], &v, 4);
  }
  return true;
}

bool GeMapRecordReader::ReadText(std::string& out, uint32_t width) {
  std::vector<char> field(width);
  // The whole width is consumed even when the text ends early, so the next read starts at the
  // following field.
  if (!ReadBytes(field.data(), width)) return false;
  out.assign(field.data(), strnlen(field.data(), width));
  return true;
}
