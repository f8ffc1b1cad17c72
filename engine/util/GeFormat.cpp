/*
 * Expands a printf-style format against an array of typed arguments. GeFormatToString copies plain
 * text and hands each '%' to Convert, which parses flags, width, precision and length, checks the
 * argument's kind and appends the result. Numbers go through snprintf with a directive rebuilt
 * from the parsed parts, so the caller's format never reaches it, while text is padded and cut by
 * hand. The index of the next argument is shared along this path and advances only for conversions
 * that succeed. GeFormatToBuffer adds the size bound on top.
 */
#include "engine/util/GeFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/GeGbk.h"

namespace {

// Upper bound for one numeric conversion's width/precision, keeping snprintf buffers small.
constexpr int kMaxFieldWidth = 512;

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }

// Parses a decimal number or '*' at p; returns false for '*' without an int argument.
bool ReadCount(std::string_view f, size_t& p, const GeFormatArg* args, size_t count, size_t& next, int& value,
               bool& present) {
  present = false;
  if (p < f.size() && f[p] == '*') {
    if (next >= count || (args[next].kind != GeFormatArg::kInt && args[next].kind != GeFormatArg::kUInt)) return false;
    int64_t v = args[next].kind == GeFormatArg::kInt ? args[next].i : static_cast<int64_t>(args[next].u);
    ++next;
    ++p;
    // Clamped while still 64 bits wide, so an argument of 5000000000 gives 512 and not the remains
    // of a narrowed value.
    value = static_cast<int>(v < -kMaxFieldWidth ? -kMaxFieldWidth : (v > kMaxFieldWidth ? kMaxFieldWidth : v));
    present = true;
    return true;
  }
  int64_t v = 0;
  while (p < f.size() && f[p] >= '0' && f[p] <= '9') {
    // Digits past the limit are still consumed but no longer added, so a long run cannot overflow:
    // "99999" stops growing at 999 and yields 512.
    if (v <= kMaxFieldWidth) v = v * 10 + (f[p] - '0');
    ++p;
    present = true;
  }
  value = static_cast<int>(v > kMaxFieldWidth ? kMaxFieldWidth : v);
  return true;
}

enum class Length { kNone, kHH, kH, kL, kLL, kOther };

void AppendSnprintf(std::string& out, const char* directive, ...) __attribute__((format(printf, 2, 3)));
void AppendSnprintf(std::string& out, const char* directive, ...) {
  // Holds the longest numeric result: the largest double under %f has 309 digits before the point,
  // and with a sign, the point and 512 decimals that makes 823 bytes.
  char buf[kMaxFieldWidth * 2 + 400];
  va_list ap;
  va_start(ap, directive);
  int n = std::vsnprintf(buf, sizeof buf, directive, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the length it wanted to write, which can exceed what is in buf.
  size_t len = static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1;
  out.append(buf, len);
}

// One conversion; returns false when it does not match its argument (copied literally then).
bool Convert(std::string& out, std::string_view f, size_t& p, const GeFormatArg* args, size_t count, size_t& next) {
  std::string directive = "%";
  while (p < f.size() && IsFlag(f[p])) directive += f[p++];
  int width = 0, precision = 0;
  bool hasWidth = false, hasPrecision = false;
  if (!ReadCount(f, p, args, count, next, width, hasWidth)) return false;
  if (hasWidth) {
    if (width < 0) {
      // As in printf, a negative '*' width means left alignment: -8 becomes "-8" in the directive.
      // The %s case looks for this same '-' in the directive.
      directive += '-';
      width = -width;
    }
    directive += std::to_string(width);
  }
  if (p < f.size() && f[p] == '.') {
    ++p;
    if (!ReadCount(f, p, args, count, next, precision, hasPrecision)) return false;
    // A negative '*' precision counts as none; "." alone is precision 0.
    if (precision >= 0) {
      directive += '.';
      directive += std::to_string(precision);
    }
  }
  Length len = Length::kNone;
  if (p < f.size()) {
    // Longer prefixes are tested before their first letter alone; otherwise "hhd" would be read as
    // 'h' followed by an unknown conversion 'h'.
    if (f.compare(p, 2, "hh") == 0) { len = Length::kHH; p += 2; }
    else if (f[p] == 'h') { len = Length::kH; ++p; }
    else if (f.compare(p, 2, "ll") == 0) { len = Length::kLL; p += 2; }
    else if (f.compare(p, 3, "I64") == 0) { len = Length::kLL; p += 3; }
    else if (f.compare(p, 3, "I32") == 0) { len = Length::kNone; p += 3; }
    else if (f[p] == 'l') { len = Length::kL; ++p; }
    else if (f[p] == 'z' || f[p] == 'j' || f[p] == 't' || f[p] == 'I') { len = Length::kLL; ++p; }
    else if (f[p] == 'L') { len = Length::kOther; ++p; }
  }
  if (p >= f.size()) return false;
  char conv = f[p++];
  if (conv == '%') {
    out += '%';
    return true;
  }
  if (next >= count) return false;
  const GeFormatArg& a = args[next];
  switch (conv) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'c': {
      if (a.kind != GeFormatArg::kInt && a.kind != GeFormatArg::kUInt) return false;
      if (len == Length::kOther) return false;
      uint64_t bits = a.kind == GeFormatArg::kInt ? static_cast<uint64_t>(a.i) : a.u;
      ++next;
      if (conv == 'c') {
        directive += 'c';
        AppendSnprintf(out, directive.c_str(), static_cast<int>(static_cast<unsigned char>(bits & 0xFF)));
        return true;
      }
      bool isSigned = conv == 'd' || conv == 'i';
      // snprintf is always given a 64-bit value. The length from the format takes effect through
      // the casts below, so %x of -1 prints ffffffff and %hhd of 300 prints 44.
      directive += "ll";
      directive += conv;
      // Argument widths follow the Windows target: int and long are 32-bit.
      if (isSigned) {
        int64_t v;
        switch (len) {
          case Length::kHH: v = static_cast<int8_t>(bits); break;
          case Length::kH: v = static_cast<int16_t>(bits); break;
          case Length::kLL: v = static_cast<int64_t>(bits); break;
          default: v = static_cast<int32_t>(static_cast<uint32_t>(bits)); break;
        }
        AppendSnprintf(out, directive.c_str(), static_cast<long long>(v));
      } else {
        uint64_t v;
        switch (len) {
          case Length::kHH: v = static_cast<uint8_t>(bits); break;
          case Length::kH: v = static_cast<uint16_t>(bits); break;
          case Length::kLL: v = bits; break;
          default: v = static_cast<uint32_t>(bits); break;
        }
        AppendSnprintf(out, directive.c_str(), static_cast<unsigned long long>(v));
      }
      return true;
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
      double v;
      if (a.kind == GeFormatArg::kDouble) v = a.d;
      else return false;
      ++next;
      directive += conv;
      AppendSnprintf(out, directive.c_str(), v);
      return true;
    }
    case 's': {
      if (a.kind != GeFormatArg::kText) return false;
      ++next;
      std::string_view t = a.text;
      if (hasPrecision && precision >= 0) t = GbkCut(t, static_cast<size_t>(precision));
      // Width counts bytes, not characters: "abc" with width 5 gets two spaces, and a text already
      // that long gets none.
      size_t pad = (hasWidth && static_cast<size_t>(width) > t.size()) ? static_cast<size_t>(width) - t.size() : 0;
      bool left = directive.find('-') != std::string::npos;
      if (!left) out.append(pad, ' ');
      out.append(t);
      if (left) out.append(pad, ' ');
      return true;
    }
    case 'p': {
      if (a.kind != GeFormatArg::kPointer) return false;
      ++next;
      char buf[24];
      // Pointers come out as sixteen upper-case hex digits; flags, width and precision have no
      // effect on them.
      std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p)));
      out += buf;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

// Neither the format nor a text argument may point into out, because it is emptied before they are
// read.
void GeFormatToString(std::string& out, std::string_view f, const GeFormatArg* args, size_t count) {
  out.clear();
  size_t next = 0;
  size_t p = 0;
  while (p < f.size()) {
    char c = f[p];
    if (c != '%') {
      size_t q = f.find('%', p);
      if (q == std::string_view::npos) q = f.size();
      out.append(f.substr(p, q - p));
      p = q;
      continue;
    }
    size_t start = p++;
    size_t savedNext = next;
    if (!Convert(out, f, p, args, count, next)) {
      // Convert writes to out only when it succeeds, so undoing the argument index is enough. The
      // argument then serves the next conversion: "%d %s" with the single argument "ab" gives "%d
      // ab".
      next = savedNext;
      out.append(f.substr(start, p - start));
    }
  }
}

int GeFormatToBuffer(char* buffer, size_t size, std::string_view format, const GeFormatArg* args, size_t count) {
  if (!buffer || size == 0) return -1;
  std::string s;
  GeFormatToString(s, format, args, count);
  // The text is complete in s before buffer is touched, so an argument may point into buffer
  // itself. With size 4, "abcdef" leaves "abc" and returns -1.
  size_t n = GbkCutLength(s, size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return n == s.size() ? static_cast<int>(n) : -1;
}
