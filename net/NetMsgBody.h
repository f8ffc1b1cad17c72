// A handler's message body as (bytes, length). Reads past the length give zero, as the cleared
// receive record does; counts are clamped to their array and to the entries the body holds;
// texts are copied up to their first zero byte, within the body and the field, never cutting a
// double-byte character. Valid for the handler call only, as the body is.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class NetMsgBody {
public:
  NetMsgBody() = default;
  // A null body or a negative length is an empty body.
  NetMsgBody(const void* body, int length)
      : m_data(static_cast<const uint8_t*>(body)), m_size(body && length > 0 ? size_t(length) : 0) {}

  size_t Size() const { return m_size; }
  bool Has(size_t offset, size_t size) const { return offset <= m_size && size <= m_size - offset; }

  uint8_t U8(size_t offset) const { return offset < m_size ? m_data[offset] : 0; }
  uint16_t U16(size_t offset) const { return uint16_t(Bits<2>(offset)); }
  int16_t I16(size_t offset) const { return int16_t(Bits<2>(offset)); }
  uint32_t U32(size_t offset) const { return uint32_t(Bits<4>(offset)); }
  int32_t I32(size_t offset) const { return int32_t(Bits<4>(offset)); }
  uint64_t U64(size_t offset) const { return Bits<8>(offset); }
  float F32(size_t offset) const;
  // A fixed text field of size bytes.
  std::string Text(size_t offset, size_t size) const;
  // The same text as a view of the body, for assigning into kept storage.
  std::string_view TextView(size_t offset, size_t size) const;
  // Copies size bytes from offset into out, zeros where the body ends.
  void Copy(size_t offset, void* out, size_t size) const;
  // count clamped to capacity and to the whole entries of entrySize that the body holds from
  // offset on.
  size_t Count(uint64_t count, size_t capacity, size_t offset, size_t entrySize) const;
  // The bytes from offset on (empty past the end).
  NetMsgBody From(size_t offset) const {
    if (offset >= m_size) return NetMsgBody();
    return NetMsgBody(m_data + offset, int(m_size - offset));
  }

private:
  // Little-endian; one range test for a field wholly inside the body, byte by byte at its end.
  template <size_t size>
  uint64_t Bits(size_t offset) const {
    uint64_t v = 0;
    if (Has(offset, size)) {
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, m_data + offset, size);
      } else {
        for (size_t i = 0; i < size; ++i) v |= uint64_t(m_data[offset + i]) << (8 * i);
      }
      return v;
    }
    for (size_t i = 0; i < size; ++i) v |= uint64_t(U8(offset + i)) << (8 * i);
    return v;
  }

  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
};
