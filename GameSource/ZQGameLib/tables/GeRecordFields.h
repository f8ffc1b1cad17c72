// Record structs of the data tables declare their fields in file order:
//
//   struct tagnpc_info {
//     int32_t id;
//     GeRbinText name;
//     float scale;
//     using Fields = GeRbinFields<&tagnpc_info::id, &tagnpc_info::name, &tagnpc_info::scale>;
//   };
//
// A record's size in the file is the sum of its field widths. When the struct lies in memory
// exactly as the record lies in the file (every field at its file position, no padding, only
// field kinds whose bytes are their value), its records are used in place, where they were
// read; any other struct is decoded field by field, little-endian, into a block of its own.
// An integer-keyed record whose key is not its first field names it:
// `static constexpr auto Key = &T::field;`.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace ge_fields {
template <class F>
struct Codec;
}  // namespace ge_fields

// The one empty text that every empty text field reads.
inline constexpr char kGeRbinEmptyText[1] = {0};

// A text field: the distance in bytes from the field to its NUL-terminated GBK text, set once
// when the record is read (0 for ""). It needs no table to read and stays right for as long as
// the record's block lives; it reads right only where it lies, so fields (and the records that
// hold them) are never copied.
class GeRbinText {
public:
  GeRbinText() = default;
  GeRbinText(const GeRbinText&) = delete;
  GeRbinText& operator=(const GeRbinText&) = delete;

  // The text; "" for an empty field.
  const char* Get() const {
    return m_distance ? reinterpret_cast<const char*>(this) + m_distance : kGeRbinEmptyText;
  }

private:
  friend struct ge_fields::Codec<GeRbinText>;
  uint32_t m_distance = 0;
};

// Bytes of a record that no code reads.
template <uint32_t N>
struct GeRbinSkip {
  static_assert(N > 0);
  uint8_t unused[N];
};

template <auto... Members>
struct GeRbinFields {};

namespace ge_fields {

// Where a decoded record's texts go: the text at body offset v (v >= poolStart) is copied to
// pool + (v - poolStart).
struct DecodeTarget {
  const char* pool = nullptr;
  uint32_t poolStart = 0;
};

inline constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

// Per field kind: kSize (bytes in the file), kInPlace (the host bytes of the field are its file
// bytes), kTexts (text fields inside it), Read (decode from file bytes) and Texts (positions of
// its text fields).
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
  static constexpr bool kInPlace = kLittleEndianHost;
  static constexpr uint32_t kTexts = 0;
  static void Read(const uint8_t* p, F& out, const DecodeTarget&) {
    using U = typename UnsignedOf<F>::type;
    U v = 0;
    for (uint32_t i = 0; i < sizeof(F); ++i) v = U(v | (U(p[i]) << (8 * i)));
    out = static_cast<F>(v);
  }
  static constexpr void Texts(uint32_t, uint32_t*, uint32_t&) {}
};
// Any non-zero byte is true; a bool read in place could hold another value, so bools decode.
template <>
struct Codec<bool> {
  static constexpr uint32_t kSize = 1;
  static constexpr bool kInPlace = false;
  static constexpr uint32_t kTexts = 0;
  static void Read(const uint8_t* p, bool& out, const DecodeTarget&) { out = p[0] != 0; }
  static constexpr void Texts(uint32_t, uint32_t*, uint32_t&) {}
};
template <class F>
  requires std::is_floating_point_v<F>
struct Codec<F> {
  static_assert(std::numeric_limits<F>::is_iec559 && (sizeof(F) == 4 || sizeof(F) == 8));
  using Bits = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
  static constexpr uint32_t kSize = sizeof(F);
  static constexpr bool kInPlace = kLittleEndianHost;
  static constexpr uint32_t kTexts = 0;
  static void Read(const uint8_t* p, F& out, const DecodeTarget& t) {
    Bits v;
    Codec<Bits>::Read(p, v, t);
    std::memcpy(&out, &v, sizeof(F));
  }
  static constexpr void Texts(uint32_t, uint32_t*, uint32_t&) {}
};
template <>
struct Codec<GeRbinText> {
  static constexpr uint32_t kSize = 4;
  static constexpr bool kInPlace = kLittleEndianHost && sizeof(GeRbinText) == 4;
  static constexpr uint32_t kTexts = 1;
  // The file holds the text's body offset; the reader has checked it lies in the pool.
  static void Read(const uint8_t* p, GeRbinText& out, const DecodeTarget& t) {
    uint32_t v;
    Codec<uint32_t>::Read(p, v, t);
    out.m_distance = 0;
    if (v == 0) return;
    const char* text = t.pool + (v - t.poolStart);
    out.m_distance = uint32_t(text - reinterpret_cast<const char*>(&out));
  }
  static constexpr void Texts(uint32_t at, uint32_t* out, uint32_t& n) { out[n++] = at; }
};
template <uint32_t N>
struct Codec<GeRbinSkip<N>> {
  static constexpr uint32_t kSize = N;
  static constexpr bool kInPlace = sizeof(GeRbinSkip<N>) == N;
  static constexpr uint32_t kTexts = 0;
  static void Read(const uint8_t*, GeRbinSkip<N>& out, const DecodeTarget&) { std::memset(out.unused, 0, N); }
  static constexpr void Texts(uint32_t, uint32_t*, uint32_t&) {}
};
template <class E, size_t N>
struct ArrayCodec {
  static constexpr uint32_t kSize = uint32_t(N) * Codec<E>::kSize;
  static constexpr bool kInPlace = Codec<E>::kInPlace && sizeof(E) == Codec<E>::kSize;
  static constexpr uint32_t kTexts = uint32_t(N) * Codec<E>::kTexts;
  template <class A>
  static void Read(const uint8_t* p, A& out, const DecodeTarget& t) {
    for (size_t i = 0; i < N; ++i) Codec<E>::Read(p + i * Codec<E>::kSize, out[i], t);
  }
  static constexpr void Texts(uint32_t at, uint32_t* out, uint32_t& n) {
    if constexpr (Codec<E>::kTexts != 0)
      for (size_t i = 0; i < N; ++i) Codec<E>::Texts(at + uint32_t(i) * Codec<E>::kSize, out, n);
  }
};
template <class E, size_t N>
struct Codec<E[N]> : ArrayCodec<E, N> {};
template <class E, size_t N>
struct Codec<std::array<E, N>> : ArrayCodec<E, N> {
  static constexpr bool kInPlace = ArrayCodec<E, N>::kInPlace && sizeof(std::array<E, N>) == N * sizeof(E);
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
  static constexpr uint32_t kTextCount = (0u + ... + Codec<MemberType<Ms>>::kTexts);
  // Every field kind keeps its file bytes in memory and nothing pads the struct; whether each
  // field sits at its file position is checked once at run time (InPlace below).
  static constexpr bool kInPlaceKinds = (true && ... && Codec<MemberType<Ms>>::kInPlace) && sizeof(T) == kSize;

  static void Read(const uint8_t* p, T& out, const DecodeTarget& t) {
    ((Codec<MemberType<Ms>>::Read(p, out.*Ms, t), p += Codec<MemberType<Ms>>::kSize), ...);
  }
  // Positions of the text fields inside a record in the file, in field order.
  static constexpr std::array<uint32_t, kTextCount> TextPositions() {
    std::array<uint32_t, kTextCount> out{};
    uint32_t n = 0, at = 0;
    ((Codec<MemberType<Ms>>::Texts(at, out.data(), n), at += Codec<MemberType<Ms>>::kSize), ...);
    return out;
  }
  static bool InPlace() {
    if constexpr (!kInPlaceKinds) {
      return false;
    } else {
      static const T probe{};
      const auto* base = reinterpret_cast<const uint8_t*>(&probe);
      uint32_t at = 0;
      bool same = true;
      ((same = same && reinterpret_cast<const uint8_t*>(&(probe.*Ms)) - base == std::ptrdiff_t(at),
        at += Codec<MemberType<Ms>>::kSize),
       ...);
      return same;
    }
  }
};

// A record nested in a record (an array of entries with texts): decoded field by field.
template <class F>
  requires requires { typename F::Fields; }
struct Codec<F> {
  using R = RecordCodec<F, typename F::Fields>;
  static constexpr uint32_t kSize = R::kSize;
  static constexpr bool kInPlace = false;
  static constexpr uint32_t kTexts = R::kTextCount;
  static void Read(const uint8_t* p, F& out, const DecodeTarget& t) { R::Read(p, out, t); }
  static constexpr void Texts(uint32_t at, uint32_t* out, uint32_t& n) {
    for (uint32_t pos : R::TextPositions()) out[n++] = at + pos;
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

template <class T>
using RecordCodecOf = RecordCodec<T, typename T::Fields>;

}  // namespace ge_fields

// Size in the table file of one record of T.
template <class T>
inline constexpr uint32_t kRecordFileSize = ge_fields::RecordCodecOf<T>::kSize;

// Byte positions of the text fields of a record of T in the table file, ascending.
template <class T>
inline constexpr auto kRecordTextPositions = ge_fields::RecordCodecOf<T>::TextPositions();

// Records that are read from table files declare their fields; a table may also hold records
// it builds in memory, which declare none and are never compared with a file.
template <class T>
concept GeFileRecord = requires { typename T::Fields; };

namespace ge_fields {
template <class T>
constexpr bool HasRecordSize() {
  if constexpr (GeFileRecord<T>)
    return kRecordFileSize<T> > 0;
  else
    return true;
}
}  // namespace ge_fields

// Byte position of a field inside a record of T in the table file (UINT32_MAX when absent).
template <class T, auto Member>
inline constexpr uint32_t kFieldPosition = ge_fields::PositionOf<Member>(typename T::Fields{});

// How the records of one struct lie in the file and in memory.
struct GeRecordLayout {
  uint32_t fileSize;        // bytes of a record in the file; 0 for records built in memory
  uint32_t hostSize;        // sizeof the struct
  uint32_t hostAlign;       // alignof the struct
  bool inPlace;             // records can be used where they were read
  const uint32_t* texts;    // positions of the struct's text fields in a file record, ascending
  uint32_t textCount;
};

template <class T>
const GeRecordLayout& RecordLayoutOf() {
  if constexpr (GeFileRecord<T>) {
    using Codec = ge_fields::RecordCodecOf<T>;
    static const GeRecordLayout layout{Codec::kSize,       uint32_t(sizeof(T)),
                                       uint32_t(alignof(T)), Codec::InPlace(),
                                       kRecordTextPositions<T>.data(), Codec::kTextCount};
    return layout;
  } else {
    // No file size: every file is refused.
    static const GeRecordLayout layout{0, uint32_t(sizeof(T)), uint32_t(alignof(T)), false, nullptr, 0};
    return layout;
  }
}

// Decodes one record from its file bytes; its texts go to the target's pool.
template <class T>
inline void ReadRecord(const uint8_t* bytes, T& out, const ge_fields::DecodeTarget& target) {
  ge_fields::RecordCodecOf<T>::Read(bytes, out, target);
}
