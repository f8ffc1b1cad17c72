// A message body as the host bytes of a receive record: little-endian values and fixed texts
// put at their offsets, zeros elsewhere. Deliver hands a handler a heap block of exactly the
// body's bytes, so that the sanitizers see any read past it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

class HostRecordBuilder {
public:
  explicit HostRecordBuilder(size_t size = 0) : m_bytes(size, 0) {}

  // An integer or float at offset (the body grows to hold it).
  template <class T>
  HostRecordBuilder& Put(size_t offset, T value) {
    static_assert(std::is_arithmetic_v<T>, "numbers only");
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    return Raw(offset, raw, sizeof(T));
  }
  // A text in a field of size bytes: cut to the field, the rest zero (no terminator when full).
  HostRecordBuilder& Text(size_t offset, const std::string& text, size_t size) {
    std::vector<uint8_t> field(size, 0);
    std::memcpy(field.data(), text.data(), text.size() < size ? text.size() : size);
    return Raw(offset, field.data(), size);
  }
  HostRecordBuilder& Raw(size_t offset, const void* bytes, size_t size) {
    if (m_bytes.size() < offset + size) m_bytes.resize(offset + size, 0);
    std::memcpy(m_bytes.data() + offset, bytes, size);
    return *this;
  }
  HostRecordBuilder& Resize(size_t size) {
    m_bytes.resize(size, 0);
    return *this;
  }

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }
  size_t Size() const { return m_bytes.size(); }

  void Deliver(void (*handler)(const void*, int)) const {
    std::vector<uint8_t> exact(m_bytes);
    handler(exact.empty() ? nullptr : exact.data(), int(exact.size()));
  }

private:
  std::vector<uint8_t> m_bytes;
};
