/*
 * Converts booleans, numbers, points, sizes and rectangles to and from text. Number writers share
 * one bounded formatter. Tagged values are scanned into structs that start at zero, so a scan that
 * stops early keeps what it has read and leaves the rest at 0. Rectangles try a hand-written
 * reader first and fall back to the scanner. The configuration parsers take terminated strings,
 * while the AxParse functions take string views and stop at their size.
 */
#include "engine/util/GeValueText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/util/GeFormat.h"

bool TextToBool(const char* text) {
  return text && (std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0);
}

std::string BoolToText(bool v) { return v ? "true" : "false"; }

namespace {
// Number texts are bounded: 63 characters for numbers, 127 for points and sizes, 255 for rectangles.
template <size_t N, class... A>
std::string Bounded(const char* format, const A&... args) {
  char buf[N + 1];
  GeFormatBounded(buf, sizeof buf, format, args...);
  return buf;
}
}  // namespace

std::string IntToText(int32_t v) { return Bounded<63>("%d", v); }
std::string UIntToText(uint32_t v) { return Bounded<63>("%u", v); }
std::string FloatToText(float v) { return Bounded<63>("%g", static_cast<double>(v)); }

GePoint GePointHelper::StringToPoint(const char* text) {
  GePoint p;
  // The scan ends at the first mismatch: "x:3 z:4" gives (3, 0).
  if (text) std::sscanf(text, " x:%g y:%g", &p.x, &p.y);
  return p;
}

std::string GePointHelper::PointToString(const GePoint& p) {
  return Bounded<127>("x:%g y:%g", static_cast<double>(p.x), static_cast<double>(p.y));
}

GePoint3 GePoint3Helper::StringToPoint3(const char* text) {
  GePoint3 p;
  if (text) std::sscanf(text, " x:%g y:%g z:%g", &p.x, &p.y, &p.z);
  return p;
}

std::string GePoint3Helper::Point3ToString(const GePoint3& p) {
  return Bounded<127>("x:%g y:%g z:%g", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
}

GeSize GeSizeHelper::StringToSize(const char* text) {
  GeSize s;
  if (text) std::sscanf(text, " w:%g h:%g", &s.w, &s.h);
  return s;
}

std::string GeSizeHelper::SizeToString(const GeSize& s) {
  return Bounded<127>("w:%g h:%g", static_cast<double>(s.w), static_cast<double>(s.h));
}

namespace {

// The common form "x:1 y:2 w:3 h:4" (plain decimal numbers) read without the scanner; false for
// anything else, which the scanner then reads with its own rules.
bool ReadPlainTaggedFloats(const char* p, const char* const* tags, float* const* out, int count) {
  // Collected here and copied out only when every component has been read, so a refused text
  // leaves the outputs at zero for the scanner. The size limits count to 4.
  float values[4];
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    if (p[0] != tags[i][0] || p[1] != ':') return false;
    p += 2;
    const char* start = p;
    if (*p == '-' || *p == '+') ++p;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') ++p;
    // A number must start with a digit after its sign; ".5" and "inf" are left to the scanner.
    if (p == digits) return false;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // Only a space or the end may follow a number. This sends "1e3" and "0x10" to the scanner, and
    // a tab after a number as well.
    if (*p != '\0' && *p != ' ') return false;
    values[i] = std::strtof(start, nullptr);
  }
  for (int i = 0; i < count; ++i) *out[i] = values[i];
  return true;
}

}  // namespace

GeRect GeRectHelper::StringToRect(const char* text) {
  GeRect r;
  if (!text) return r;
  static const char* const kTags[] = {"x", "y", "w", "h"};
  float* const out[] = {&r.x, &r.y, &r.w, &r.h};
  if (!ReadPlainTaggedFloats(text, kTags, out, 4)) std::sscanf(text, " x:%g y:%g w:%g h:%g", &r.x, &r.y, &r.w, &r.h);
  return r;
}

std::string GeRectHelper::RectToString(const GeRect& r) {
  return Bounded<255>("x:%g y:%g w:%g h:%g", static_cast<double>(r.x), static_cast<double>(r.y),
                      static_cast<double>(r.w), static_cast<double>(r.h));
}

bool ConfigTextToBool(const char* text, bool def) {
  if (!text || !*text) return def;
  // Unknown text gives false rather than def: "TRUE" and " 1" are both false.
  return std::strcmp(text, "true") == 0 || std::strcmp(text, "True") == 0 || std::strcmp(text, "1") == 0;
}

int32_t ConfigTextToInt(const char* text, int32_t def) {
  if (!text) return def;
  // "%d": white space, optional sign, decimal digits; values wrap to 32 bits as on the target.
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
  bool neg = false;
  // p moves past either sign, but only '-' sets neg.
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  // A lone sign counts as no number and gives the default.
  if (*p < '0' || *p > '9') return def;
  uint32_t v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10u + static_cast<uint32_t>(*p++ - '0');
  // Negated while still unsigned, where wrapping is well defined: "4294967295" reads as -1, and
  // "-2147483648" as itself.
  if (neg) v = 0u - v;
  return static_cast<int32_t>(v);
}

float ConfigTextToFloat(const char* text) {
  float v = 0.0f;
  // Empty text makes sscanf return EOF rather than 0, so the test is for exactly one value read.
  if (!text || std::sscanf(text, "%f", &v) != 1) return 0.0f;
  return v;
}

int32_t AxParseInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;  // stops growing past the 32-bit range, so it never overflows
  // Past 2147483648 further digits are skipped over without being added: "99999999999" stops at
  // 9999999999 and is then clamped to 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (text[i] - '0');
  // The sign is applied before the clamp; the other way round, -2147483648 would come out as
  // -2147483647.
  value = negative ? -value : value;
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

bool AxParseBool(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // A digit is required after any sign, so "true" is false. "+1", "01" and "1x" are true; "2" and
  // "-1" are false.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  return AxParseInt(text) == 1;
}
