// The one checked printf-style formatter. Arguments are typed values, not a va_list: each
// conversion in the format is matched to the kind of the next argument, and a conversion
// that does not match (or has no argument left, or is %n) is copied as literal text.
// Output is bounded, cut on a GBK character boundary and always terminated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

struct GeFormatArg {
  enum Kind : uint8_t { kInt, kUInt, kDouble, kText, kPointer };
  Kind kind;
  union {
    int64_t i;
    uint64_t u;
    double d;
    const void* p;
  };
  std::string_view text;

  template <class T>
  static GeFormatArg From(const T& v) {
    GeFormatArg a{};
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
      a.kind = kInt;
      a.i = v ? 1 : 0;
    } else if constexpr (std::is_enum_v<U>) {
      a.kind = kInt;
      a.i = static_cast<int64_t>(v);
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
      a.kind = kInt;
      a.i = v;
    } else if constexpr (std::is_integral_v<U>) {
      a.kind = kUInt;
      a.u = v;
    } else if constexpr (std::is_floating_point_v<U>) {
      a.kind = kDouble;
      a.d = static_cast<double>(v);
    } else if constexpr (std::is_array_v<U> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char>) {
      a.kind = kText;
      a.text = std::string_view(v, std::char_traits<char>::length(v));
    } else if constexpr (std::is_same_v<U, char*> || std::is_same_v<U, const char*>) {
      a.kind = kText;
      a.text = v ? std::string_view(v) : std::string_view("(null)");
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
      a.kind = kText;
      a.text = std::string_view(v);
    } else if constexpr (std::is_pointer_v<std::decay_t<U>> || std::is_null_pointer_v<U>) {
      a.kind = kPointer;
      a.p = static_cast<const void*>(v);
    } else {
      static_assert(sizeof(T) == 0, "unsupported format argument type");
    }
    return a;
  }
};

// Formats into out (replacing its content); no length bound.
void GeFormatToString(std::string& out, std::string_view format, const GeFormatArg* args, size_t count);
// Bounded: writes at most size - 1 bytes (cut on a character boundary) plus the terminator.
// Returns the bytes written, or -1 when the text was cut. Nothing is written when size is 0.
int GeFormatToBuffer(char* buffer, size_t size, std::string_view format, const GeFormatArg* args, size_t count);

template <class... A>
std::string GeFormat(std::string_view format, const A&... args) {
  GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  std::string out;
  GeFormatToString(out, format, list, sizeof...(A));
  return out;
}

// Formats into a fixed buffer; returns the number of characters written (a text that does not
// fit is cut on a character boundary). Always terminated.
template <size_t N, class... A>
int GeFormatIntoArray(char (&buffer)[N], std::string_view format, const A&... args) {
  static_assert(N > 0);
  GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  int n = GeFormatToBuffer(buffer, N, format, list, sizeof...(A));
  return n < 0 ? static_cast<int>(std::char_traits<char>::length(buffer)) : n;
}

template <class... A>
int FormatTo256(char (&buffer)[256], std::string_view format, const A&... args) {
  return GeFormatIntoArray(buffer, format, args...);
}

// Short names such as "P%d" with a light count: at most 15 characters.
template <class... A>
int FormatInto16(char (&buffer)[16], std::string_view format, const A&... args) {
  return GeFormatIntoArray(buffer, format, args...);
}

// Formats into buffer[size]; a text that does not fit in size - 1 bytes gives an empty result
// and false.
template <class... A>
bool GeFormatBounded(char* buffer, size_t size, std::string_view format, const A&... args) {
  GeFormatArg list[sizeof...(A) + 1] = {GeFormatArg::From(args)...};
  if (GeFormatToBuffer(buffer, size, format, list, sizeof...(A)) < 0) {
    if (size) buffer[0] = '\0';
    return false;
  }
  return size != 0;
}
