// Fields held masked in memory, so that the plain value of a player's money, hit points or item
// slot never stands in the process: 32-bit values combined by exclusive or with one constant,
// bytes offset by one constant, the one 16-bit field combined with its own constant. Every class
// of the program shares the three constants; reads unmask, writes mask.
#pragma once
#include <cstdint>
#include <cstring>

inline constexpr uint32_t kFieldMask32 = 0x6B3D94E5u;
inline constexpr uint8_t kFieldOffset8 = 0x5Bu;
inline constexpr uint16_t kFieldMask16 = 0xC2A7u;

inline uint32_t MaskField32(uint32_t plain) { return plain ^ kFieldMask32; }
inline uint32_t UnmaskField32(uint32_t stored) { return stored ^ kFieldMask32; }

// The items' own constant: bit 0 clear, so that bit 0 of a held flags word is the plain bit.
inline constexpr uint32_t kItemFieldMask32 = 0x6B3D94E4u;

// A masked 32-bit value of type T (a signed or unsigned 32-bit integer, or a float), combined
// with Mask.
template <class T, uint32_t Mask = kFieldMask32>
class GeMasked32 {
  static_assert(sizeof(T) == 4, "a masked 32-bit field holds a 32-bit value");

public:
  GeMasked32() { Set(T()); }
  explicit GeMasked32(T plain) { Set(plain); }

  T Get() const {
    const uint32_t bits = m_stored ^ Mask;
    T plain;
    std::memcpy(&plain, &bits, sizeof plain);
    return plain;
  }
  void Set(T plain) {
    uint32_t bits;
    std::memcpy(&bits, &plain, sizeof bits);
    m_stored = bits ^ Mask;
  }
  // The stored (masked) form, for containers that keep it as a raw word.
  uint32_t GetStored() const { return m_stored; }

private:
  uint32_t m_stored;
};

// A masked byte: stored with the offset added modulo 256.
class GeMasked8 {
public:
  GeMasked8() { Set(0); }
  explicit GeMasked8(uint8_t plain) { Set(plain); }
  uint8_t Get() const { return static_cast<uint8_t>(m_stored - kFieldOffset8); }
  void Set(uint8_t plain) { m_stored = static_cast<uint8_t>(plain + kFieldOffset8); }

private:
  uint8_t m_stored;
};

// The masked 16-bit field.
class GeMasked16 {
public:
  GeMasked16() { Set(0); }
  explicit GeMasked16(uint16_t plain) { Set(plain); }
  uint16_t Get() const { return static_cast<uint16_t>(m_stored ^ kFieldMask16); }
  void Set(uint16_t plain) { m_stored = static_cast<uint16_t>(plain ^ kFieldMask16); }

private:
  uint16_t m_stored;
};

// A signed 64-bit value held as its high half then its low half, each masked.
class GeMasked64 {
public:
  GeMasked64() { Set(0); }
  int64_t Get() const {
    const uint64_t bits = (uint64_t(m_high.Get()) << 32) | m_low.Get();
    return static_cast<int64_t>(bits);
  }
  void Set(int64_t plain) {
    const uint64_t bits = static_cast<uint64_t>(plain);
    m_high.Set(static_cast<uint32_t>(bits >> 32));
    m_low.Set(static_cast<uint32_t>(bits));
  }

private:
  GeMasked32<uint32_t> m_high;
  GeMasked32<uint32_t> m_low;
};
