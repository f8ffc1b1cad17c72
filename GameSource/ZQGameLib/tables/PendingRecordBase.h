// Stand-in until the record base lands.
#pragma once
#include <cstdint>
template <class T, T Key>
class TmpMasked {
public:
  TmpMasked() : m_v(Key) {}
  explicit TmpMasked(T v) : m_v(static_cast<T>(v ^ Key)) {}
  T Get() const { return static_cast<T>(m_v ^ Key); }
  void Set(T v) { m_v = static_cast<T>(v ^ Key); }
private:
  T m_v;
};
using GeMaskedU32 = TmpMasked<uint32_t, 0x5A3C96E1u>;
using GeMaskedI32 = TmpMasked<int32_t, 0x1A3C96E1>;
using GeMaskedU16 = TmpMasked<uint16_t, 0x3C96>;
using GeMaskedU8 = TmpMasked<uint8_t, 0x5B>;
struct AxIdType { explicit AxIdType(uint64_t v = 0) : low(uint32_t(v)), high(uint32_t(v >> 32)) {} uint32_t low, high; };
