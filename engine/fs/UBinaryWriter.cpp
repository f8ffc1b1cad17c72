/*
 * Writes values to a file in a fixed little-endian layout, whatever the byte order of the machine.
 * Open creates the file, the typed writers turn their value into bytes, and WriteBytes is the one
 * place that passes them to stdio. Without an open file, writes return 0 and Seek returns -1.
 */
#include "engine/fs/UBinaryWriter.h"

#include <bit>
#include <cstring>

#include "engine/fs/GeFileSystem.h"
#include "engine/fs/GeFsDisk.h"

UBinaryWriter::UBinaryWriter() { m_fileName.reserve(256); }

UBinaryWriter::~UBinaryWriter() { Close(); }

void UBinaryWriter::Close() {
  if (m_file) std::fclose(m_file);
  // Clearing the pointer lets Close run again, as it does from Open and the destructor.
  m_file = nullptr;
}

bool UBinaryWriter::Open(const char* name) {
  Close();
  m_size = 0;
  m_fileName = name ? name : "";
  if (!name) return false;
  // The path is normalized in a copy; GetFileName keeps returning the name as it was passed, even
  // when Open fails.
  std::string path = name;
  if (!NormalizeSafeFileName(path) || path.empty()) return false;
  m_file = gefs::DiskOpen(path, "wb");
  if (!m_file) m_file = gefs::DiskOpen(path, "wb");
  if (!m_file) return false;
  std::fseek(m_file, 0, SEEK_END);
  const long end = std::ftell(m_file);
  m_size = static_cast<int32_t>(end > 0 && end <= INT32_MAX ? end : 0);
  std::fseek(m_file, 0, SEEK_SET);
  return true;
}

int UBinaryWriter::Seek(int origin, int32_t offset) {
  if (!m_file) return -1;
  const int whence = origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : (origin == 2 ? SEEK_END : -1));
  if (whence < 0) return -1;
  return std::fseek(m_file, offset, whence);
}

int UBinaryWriter::WriteBytes(const void* data, uint32_t length) {
  if (!m_file || !data || length == 0) return 0;
  // The data goes out as one item of length bytes, so the result is 1 or 0 rather than a byte
  // count.
  return static_cast<int>(std::fwrite(data, length, 1, m_file));
}

int UBinaryWriter::WriteLittleEndian(uint64_t value, int bytes) {
  uint8_t b[8];
  // Lowest byte first: 0x1234 in 2 bytes becomes 34 12. The local array limits bytes to 8.
  for (int i = 0; i < bytes; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  return WriteBytes(b, static_cast<uint32_t>(bytes));
}

int UBinaryWriter::WriteString(std::string_view text) {
  if (text.size() > UINT32_MAX) return 0;
  const uint32_t length = static_cast<uint32_t>(text.size());
  const int n = WriteLittleEndian(length, 4);
  // A failed length write skips the text, so no text follows a missing length.
  if (n != 1 || length == 0) return n;
  return WriteBytes(text.data(), length);
}

int UBinaryWriter::Write3x32(uint32_t a, uint32_t b, uint32_t c) {
  // Twelve bytes exceed what WriteLittleEndian can hold, so they are laid out here and written as
  // one item.
  uint8_t bytes[12];
  const uint32_t v[3] = {a, b, c};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 4; ++i) bytes[k * 4 + i] = static_cast<uint8_t>(v[k] >> (8 * i));
  return WriteBytes(bytes, sizeof bytes);
}

int UBinaryWriter::Write2x32(uint32_t a, uint32_t b) {
  // The low half is written first, so a precedes b: 1 and 2 give 01 00 00 00 02 00 00 00.
  return WriteLittleEndian(static_cast<uint64_t>(a) | (static_cast<uint64_t>(b) << 32), 8);
}

int UBinaryWriter::WriteBool(bool value) { return WriteLittleEndian(value ? 1 : 0, 4); }
int UBinaryWriter::Write64(uint64_t value) { return WriteLittleEndian(value, 8); }
int UBinaryWriter::Write32(int32_t value) { return WriteLittleEndian(static_cast<uint32_t>(value), 4); }
int UBinaryWriter::Write32(uint32_t value) { return WriteLittleEndian(value, 4); }
int UBinaryWriter::Write32(float value) { return WriteLittleEndian(std::bit_cast<uint32_t>(value), 4); }
int UBinaryWriter::Write16(int16_t value) { return WriteLittleEndian(static_cast<uint16_t>(value), 2); }
int UBinaryWriter::Write16(uint16_t value) { return WriteLittleEndian(value, 2); }
int UBinaryWriter::Write8(uint8_t value) { return WriteLittleEndian(value, 1); }
int UBinaryWriter::Write8(int8_t value) { return WriteLittleEndian(static_cast<uint8_t>(value), 1); }
