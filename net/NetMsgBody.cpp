#include "net/NetMsgBody.h"

#include <cstring>
#include <string_view>

float NetMsgBody::F32(size_t offset) const {
  const uint32_t bits = U32(offset);
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

std::string NetMsgBody::Text(size_t offset, size_t size) const { return std::string(TextView(offset, size)); }

std::string_view NetMsgBody::TextView(size_t offset, size_t size) const {
  if (offset >= m_size || size == 0) return std::string_view();
  const size_t present = size < m_size - offset ? size : m_size - offset;
  const char* begin = reinterpret_cast<const char*>(m_data + offset);
  const void* end = std::memchr(begin, 0, present);
  // A field without its zero byte is text to its full width.
  const size_t length = end ? size_t(static_cast<const char*>(end) - begin) : present;
  // Whole characters only: a lead byte without its trail byte is dropped. A character starts
  // after any byte outside the lead range, so only the run of lead-range bytes at the end is
  // counted: an odd run ends in a lone lead byte.
  const std::string_view cut(begin, length);
  size_t run = 0;
  while (run < cut.size()) {
    const uint8_t c = uint8_t(cut[cut.size() - 1 - run]);
    if (c < 0x81 || c > 0xFE) break;
    ++run;
  }
  return cut.substr(0, cut.size() - run % 2);
}

void NetMsgBody::Copy(size_t offset, void* out, size_t size) const {
  if (!out || size == 0) return;
  uint8_t* bytes = static_cast<uint8_t*>(out);
  const size_t present = offset >= m_size ? 0 : size < m_size - offset ? size : m_size - offset;
  if (present > 0) std::memcpy(bytes, m_data + offset, present);
  if (present < size) std::memset(bytes + present, 0, size - present);
}

size_t NetMsgBody::Count(uint64_t count, size_t capacity, size_t offset, size_t entrySize) const {
  uint64_t n = count < capacity ? count : capacity;
  if (entrySize == 0) return size_t(n);
  const uint64_t held = offset < m_size ? uint64_t(m_size - offset) / entrySize : 0;
  return size_t(n < held ? n : held);
}
