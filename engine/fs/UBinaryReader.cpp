/*
 * Loads a file whole and then serves reads from the memory copy. Open fills the buffer, and the
 * out-of-line reads go through Take, which checks the bounds, copies and advances the position. A
 * refused Take moves nothing, and a failed Open leaves the size at 0, so later reads of one or
 * more bytes are refused.
 */
#include "engine/fs/UBinaryReader.h"

#include <bit>
#include <cstring>
#include <new>

#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLog.h"

static_assert(std::endian::native == std::endian::little, "values are copied as little-endian bytes");

namespace {
void LogOutOfRange() { WriteLog("UBinaryReader", GE_LOG_ERROR, "ReadArray is out of range!!! Read data fail!!!"); }
}  // namespace

UBinaryReader::UBinaryReader() { m_fileName.reserve(256); }

UBinaryReader::~UBinaryReader() = default;

void UBinaryReader::Reset() {
  m_buffer.reset();
  m_file.reset();
  m_size = 0;
  m_position = 0;
}

bool UBinaryReader::Open(const char* name) {
  Reset();
  m_fileName = name ? name : "";
  if (!name) return false;
  m_file.reset(GeFileSystem::Instance()->Open(name, 0));
  if (!m_file) return false;
  const uint32_t size = m_file->GetSize();
  // m_size is a signed 32-bit value, so larger files are refused before allocation.
  if (size == 0 || size > static_cast<uint32_t>(INT32_MAX)) return false;
  m_buffer.reset(new (std::nothrow) uint8_t[size]);
  if (!m_buffer) return false;
  // The size is what the read delivered, not what the file claimed.
  const uint32_t got = m_file->Read(m_buffer.get(), size);
  m_size = static_cast<int32_t>(got <= size ? got : 0);
  return m_size != 0;
}

bool UBinaryReader::Take(uint64_t bytes, void* destination) {
  // The position does not pass the size, so this cannot wrap, and comparing with what is left
  // avoids an overflowing sum.
  const uint64_t left = static_cast<uint64_t>(m_size) - m_position;
  if (bytes > left || (bytes != 0 && !destination)) {
    LogOutOfRange();
    return false;
  }
  if (bytes != 0) std::memcpy(destination, m_buffer.get() + m_position, static_cast<size_t>(bytes));
  m_position += static_cast<uint32_t>(bytes);
  return true;
}

void* UBinaryReader::ReadArray(void* destination, uint32_t count) {
  // Widened first: a count of 0x40000000 is 4294967296 bytes, which would wrap to 0 in 32 bits and
  // pass the check.
  return Take(static_cast<uint64_t>(count) * 4, destination) ? destination : nullptr;
}

bool UBinaryReader::ReadBytes(uint32_t count, void* destination) { return Take(count, destination); }

void UBinaryReader::ReadString(std::string& out) {
  uint32_t length = 0;
  ReadArray(&length, 1);
  if (length == 0) return;
  // Refused before anything is allocated: the length comes from the file.
  if (static_cast<uint64_t>(length) > static_cast<uint64_t>(m_size) - m_position) {
    // The 4 length bytes are already consumed here; the position stays just after them.
    LogOutOfRange();
    return;
  }
  std::string text(length, '\0');
  if (Take(length, text.data())) out = std::move(text);
}

void UBinaryReader::ReadBool(bool& out) {
  uint32_t value = 0;
  ReadArray(&value, 1);
  out = value != 0;
}
