// char16_t forms of wcstol, wcstod, swscanf and towlower with C-locale results.
#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "wintext.h"

namespace {

bool IsCSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Larger than the highest accepted base, 36, so the digit loop ends on it.
  return 99;
}

// Reads an optionally signed integer like strtoll; the magnitude saturates at UINT64_MAX.
// Returns false (and *end = text) when no digit was read.
bool ReadInteger(const char16_t* text, int base, bool* negative, uint64_t* magnitude, bool* overflow,
                 const char16_t** end) {
  const char16_t* p = text;
  while (IsCSpace(*p)) ++p;
  *negative = false;
  if (*p == u'+' || *p == u'-') *negative = (*p++ == u'-');
  // The prefix is skipped just when a hex digit follows: 0x1F reads as 31, while 0xg reads the 0
  // and leaves end at the x.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = p[0] == u'0' ? 8 : 10;
  }
  *magnitude = 0;
  *overflow = false;
  const char16_t* digits = p;
  if (base >= 2 && base <= 36) {
    for (int d; (d = DigitValue(*p)) < base; ++p) {
      // Tests before multiplying, so the product cannot wrap. The loop goes on after an overflow,
      // which puts end past the whole number rather than in its middle.
      if (*magnitude > (UINT64_MAX - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) {
        *overflow = true;
        *magnitude = UINT64_MAX;
      } else if (!*overflow) {
        *magnitude = *magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
      }
    }
  }
  if (p == digits) {
    *end = text;
    return false;
  }
  *end = p;
  return true;
}

int64_t SaturatedSigned(bool negative, uint64_t magnitude, int64_t lo, int64_t hi) {
  if (negative) {
    // The magnitude of lo, reached without negating lo itself, which would overflow: for INT32_MIN
    // it is 2147483647 + 1 = 2147483648.
    const uint64_t limit = static_cast<uint64_t>(-(lo + 1)) + 1;
    return magnitude >= limit ? lo : -static_cast<int64_t>(magnitude);
  }
  return magnitude >= static_cast<uint64_t>(hi) ? hi : static_cast<int64_t>(magnitude);
}

locale_t CLocale() {
  // Created once, on the first call, and kept for the process. The fixed C locale makes the
  // decimal point a dot whatever setlocale has chosen.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

float SaturateToFloat(double v) {
  // Converting a double beyond the range of float is undefined, so 1e39 becomes FLT_MAX first.
  // Infinity passes through, and NaN fails both comparisons and is converted as it is.
  if (v > FLT_MAX && v != std::numeric_limits<double>::infinity()) return FLT_MAX;
  if (v < -FLT_MAX && v != -std::numeric_limits<double>::infinity()) return -FLT_MAX;
  return static_cast<float>(v);
}

}  // namespace

LONG wcstol(const char16_t* text, char16_t** end, int base) {
  bool negative = false, overflow = false;
  uint64_t magnitude = 0;
  const char16_t* stop = text;
  if (text) ReadInteger(text, base, &negative, &magnitude, &overflow, &stop);
  if (end) *end = const_cast<char16_t*>(stop);
  return static_cast<LONG>(SaturatedSigned(negative, magnitude, INT32_MIN, INT32_MAX));
}

double wcstod(const char16_t* text, char16_t** end) {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  // strtod only ever reads ASCII, so the ASCII prefix decides the result.
  std::string ascii;
  for (const char16_t* p = text; *p && *p < 0x80; ++p) ascii.push_back(static_cast<char>(*p));
  char* stop = nullptr;
  const double v = strtod_l(ascii.c_str(), &stop, CLocale());
  // One char was copied per char16_t, so the offset in the copy is also the offset in text.
  // Without a number, strtod leaves stop at the start and end becomes text.
  if (end) *end = const_cast<char16_t*>(text + (stop - ascii.c_str()));
  return v;
}

int swscanf(const char16_t* text, const char16_t* format, ...) {
  if (!text || !format) return EOF;
  va_list args;
  va_start(args, format);
  int assigned = 0;
  bool converted = false;  // a conversion was attempted on available input
  const char16_t* s = text;
  const char16_t* f = format;
  // Input that ends before a conversion could start gives EOF; later it gives the count so far.
  // With the format %d,%d the text 5 returns 1 and an empty text returns EOF.
  auto inputFailure = [&] { return converted ? assigned : EOF; };
  // Marks a scan that is still running; EOF is -1 and counts start at 0, so neither can be
  // mistaken for it.
  int result = -2;
  while (*f && result == -2) {
    if (IsCSpace(*f)) {
      while (IsCSpace(*f)) ++f;
      while (IsCSpace(*s)) ++s;
      continue;
    }
    if (*f != u'%' || f[1] == u'%') {
      const char16_t want = *f;
      f += (*f == u'%') ? 2 : 1;
      if (*s == 0) { result = inputFailure(); break; }
      if (*s != want) { result = assigned; break; }
      ++s;
      continue;
    }
    ++f;
    int longs = 0;
    while (*f == u'l') { ++longs; ++f; }
    const char16_t conv = *f ? *f++ : 0;
    while (IsCSpace(*s)) ++s;
    if (*s == 0) { result = inputFailure(); break; }
    converted = true;
    if (conv == u'd') {
      bool negative = false, overflow = false;
      uint64_t magnitude = 0;
      const char16_t* stop = s;
      if (!ReadInteger(s, 10, &negative, &magnitude, &overflow, &stop)) { result = assigned; break; }
      s = stop;
      // The pointer type taken from args must match the number of l letters, and the value
      // saturates to that type: 99999999999 read into an int stores 2147483647.
      if (longs >= 2)
        *va_arg(args, long long*) = SaturatedSigned(negative, magnitude, INT64_MIN, INT64_MAX);
      else if (longs == 1)
        *va_arg(args, long*) = static_cast<long>(SaturatedSigned(negative, magnitude, LONG_MIN, LONG_MAX));
      else
        *va_arg(args, int*) = static_cast<int>(SaturatedSigned(negative, magnitude, INT32_MIN, INT32_MAX));
      ++assigned;
    } else if (conv == u'f') {
      char16_t* stop = nullptr;
      const double v = wcstod(s, &stop);
      if (stop == s) { result = assigned; break; }
      s = stop;
      if (longs >= 1)
        *va_arg(args, double*) = v;
      else
        *va_arg(args, float*) = SaturateToFloat(v);
      ++assigned;
    } else {
      result = assigned;  // conversions this form does not know
    }
  }
  va_end(args);
  return result == -2 ? assigned : result;
}

char16_t towlower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }
