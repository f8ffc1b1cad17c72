// Record structs of the data tables declare their fields in file order:
//
//   struct tagnpc_info {
//     int32_t id;
//     GeRbinText name;
//     float scale;
//     using Fields = GeRbinFields<&tagnpc_info::id, &tagnpc_info::name, &tagnpc_info::scale>;
//   };
//
// A record is decoded field by field, little-endian, from its bytes in the table file; its
// size in the file is the sum of its field widths, whatever the struct's size in memory.
// A text field holds the offset of its text, resolved by the table's TextAt. An integer-keyed
// record whose key is not its first field names it: `static constexpr auto Key = &T::field;`.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

// A text field: the offset of a NUL-terminated GBK text in the table's string pool, 0 for "".
struct GeRbinText {
  uint32_t offset = 0;
};

// Bytes of a record that no code reads.
template <uint32_t N>
struct GeRbinSkip {
  static_assert(N > 0);
};

template <auto... Members>
struct GeRbinFields {};

namespace ge_fields {

template <class F>
struct Codec;

template <class F, bool = std::is_enum_v<F>>
struct UnsignedOf {
  using type = std::make_unsigned_t<F>;
};
template <class F>
struct UnsignedOf<F, true> {
  using type = std::make_unsigned_t<std::underlying_type_t<F>>;
};

template <class F>
  requires(std::is_integral_v<F> || std::is_enum_v<F>)
struct Codec<F> {
  static constexpr uint32_t kSize = sizeof(F);
  static void Read(const uint8_t* p, F& out) {
    using U = typename UnsignedOf<F>::type;
    U v = 0;
    for (uint32_t i = 0; i < sizeof(F); ++i) v = U(v | (U(p[i]) << (8 * i)));
    out = static_cast<F>(v);
  }
};
template <>
struct Codec<bool> {
  static constexpr uint32_t kSize = 1;
  static void Read(const uint8_t* p, bool& out) { out = p[0] != 0; }
};
template <>
struct Codec<float> {
  static constexpr uint32_t kSize = 4;
  static void Read(const uint8_t* p, float& out) {
    uint32_t v;
    Codec<uint32_t>::Read(p, v);
    std::memcpy(&out, &v, 4);
  }
};
template <>
struct Codec<double> {
  static constexpr uint32_t kSize = 8;
  static void Read(const uint8_t* p, double& out) {
    uint64_t v;
    Codec<uint64_t>::Read(p, v);
    std::memcpy(&out, &v, 8);
  }
};
template <>
struct Codec<GeRbinText> {
  static constexpr uint32_t kSize = 4;
  static void Read(const uint8_t* p, GeRbinText& out) { Codec<uint32_t>::Read(p, out.offset); }
};
template <uint32_t N>
struct Codec<GeRbinSkip<N>> {
  static constexpr uint32_t kSize = N;
  static void Read(const uint8_t*, GeRbinSkip<N>&) {}
};
template <class E, size_t N>
struct Codec<E[N]> {
  static constexpr uint32_t kSize = uint32_t(N) * Codec<E>::kSize;
  static void Read(const uint8_t* p, E (&out)[N]) {
    for (size_t i = 0; i < N; ++i) Codec<E>::Read(p + i * Codec<E>::kSize, out[i]);
  }
};
template <class E, size_t N>
struct Codec<std::array<E, N>> {
  static constexpr uint32_t kSize = uint32_t(N) * Codec<E>::kSize;
  static void Read(const uint8_t* p, std::array<E, N>& out) {
    for (size_t i = 0; i < N; ++i) Codec<E>::Read(p + i * Codec<E>::kSize, out[i]);
  }
};

template <class P>
struct MemberPointer;
template <class C, class M>
struct MemberPointer<M C::*> {
  using type = M;
};
template <auto Member>
using MemberType = typename MemberPointer<decltype(Member)>::type;

template <class T, class Fields>
struct RecordCodec;
template <class T, auto... Ms>
struct RecordCodec<T, GeRbinFields<Ms...>> {
  static constexpr uint32_t kSize = (0u + ... + Codec<MemberType<Ms>>::kSize);
  static void Read(const uint8_t* p, T& out) {
    ((Codec<MemberType<Ms>>::Read(p, out.*Ms), p += Codec<MemberType<Ms>>::kSize), ...);
  }
};

template <auto First, auto... Rest>
constexpr auto FirstOf(GeRbinFields<First, Rest...>) {
  return First;
}

template <auto A, auto B>
constexpr bool SameMember() {
  if constexpr (std::is_same_v<decltype(A), decltype(B)>)
    return A == B;
  else
    return false;
}

template <auto Target, auto... Ms>
constexpr uint32_t PositionOf(GeRbinFields<Ms...>) {
  uint32_t pos = 0;
  bool found = false;
  ((found ? void() : (SameMember<Target, Ms>() ? void(found = true) : void(pos += Codec<MemberType<Ms>>::kSize))),
   ...);
  return found ? pos : UINT32_MAX;
}

template <class T>
concept HasKey = requires { T::Key; };

// The key member of a record: T::Key when declared, else the first field.
template <class T>
constexpr auto KeyMember() {
  if constexpr (HasKey<T>)
    return T::Key;
  else
    return FirstOf(typename T::Fields{});
}

}  // namespace ge_fields

// Size in the table file of one record of T.
template <class T>
inline constexpr uint32_t kRecordFileSize = ge_fields::RecordCodec<T, typename T::Fields>::kSize;

// Byte position of a field inside a record of T in the table file (UINT32_MAX when absent).
template <class T, auto Member>
inline constexpr uint32_t kFieldPosition = ge_fields::PositionOf<Member>(typename T::Fields{});

// Decodes one record from its file bytes.
template <class T>
inline void ReadRecord(const uint8_t* bytes, T& out) {
  ge_fields::RecordCodec<T, typename T::Fields>::Read(bytes, out);
}
