// Code page 936 and UTF-8 conversions. The GBK tables are built once from glibc iconv "CP936".
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "TextConv.h"
#include "base/GeGbkRule.h"
#include "internal.h"

namespace {

constexpr char16_t kQuestion = u'?';
constexpr char16_t kReplacement = 0xFFFD;

struct GbkTables {
  // Double-byte characters: lead 0x81-0xFE, trail 0x40-0xFE (0 = not a character).
  char16_t fromDouble[126][191] = {};
  char16_t from80 = 0;                  // byte 0x80 (U+20AC in CP936)
  std::vector<uint16_t> toGbk;          // UTF-16 unit -> GBK (lead << 8 | trail, or single byte); 0 = none
};

char16_t IconvOne(iconv_t cd, const unsigned char* in, size_t len) {
  char inBuf[2] = {static_cast<char>(in[0]), len > 1 ? static_cast<char>(in[1]) : '\0'};
  char outBuf[8];
  char* inPtr = inBuf;
  char* outPtr = outBuf;
  size_t inLeft = len, outLeft = sizeof outBuf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return 0;
  if (sizeof outBuf - outLeft != 2) return 0;  // outside the BMP or nothing
  return static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) |
                               (static_cast<unsigned char>(outBuf[1]) << 8));
}

// The characters of one lead byte (trails 0x40-0xFE but 0x7F) in one conversion: each pair gives
// one UTF-16 unit, a pair that is no character is skipped and left 0; a row that does not convert
// pair for pair is done one pair at a time.
void IconvRow(iconv_t cd, unsigned lead, char16_t* row) {
  unsigned char in[190 * 2];
  unsigned char trails[190];
  size_t pairs = 0;
  for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
    if (trail == 0x7F) continue;
    in[pairs * 2] = static_cast<unsigned char>(lead);
    in[pairs * 2 + 1] = static_cast<unsigned char>(trail);
    trails[pairs++] = static_cast<unsigned char>(trail);
  }
  char16_t out[190] = {};
  size_t done = 0;  // pairs converted or skipped
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (done < pairs) {
    char* inPtr = reinterpret_cast<char*>(in + done * 2);
    char* outPtr = reinterpret_cast<char*>(out + done);
    size_t inLeft = (pairs - done) * 2, outLeft = (pairs - done) * 2;
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const size_t consumed = (pairs - done) * 2 - inLeft, written = (pairs - done) * 2 - outLeft;
    if (consumed % 2 != 0 || written != consumed) {  // not pair for pair
      for (size_t i = done; i < pairs; ++i) out[i] = IconvOne(cd, in + i * 2, 2);
      break;
    }
    done += consumed / 2;
    if (result != static_cast<size_t>(-1)) break;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (done < pairs) out[done++] = 0;
  }
  for (size_t i = 0; i < pairs; ++i) {
    // UTF-16LE as bytes, whatever the machine's order.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&out[i]);
    row[trails[i] - 0x40] = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  }
}

const GbkTables& Tables() {
  static GbkTables* tables = [] {
    auto* t = new GbkTables;
    t->toGbk.assign(0x10000, 0);
    for (unsigned c = 0; c < 0x80; ++c) t->toGbk[c] = static_cast<uint16_t>(c);
    iconv_t cd = iconv_open("UTF-16LE", "CP936");
    if (cd != reinterpret_cast<iconv_t>(-1)) {
      unsigned char b80 = 0x80;
      t->from80 = IconvOne(cd, &b80, 1);
      for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        char16_t* row = t->fromDouble[lead - 0x81];
        IconvRow(cd, lead, row);
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
          char16_t u = row[trail - 0x40];
          if (u >= 0x80 && t->toGbk[u] == 0) t->toGbk[u] = static_cast<uint16_t>(lead << 8 | trail);
        }
      }
      iconv_close(cd);
    }
    if (t->from80 && t->toGbk[t->from80] == 0) t->toGbk[t->from80] = 0x80;
    return t;
  }();
  return *tables;
}

// Decodes GBK; every byte that does not start a valid character becomes U+003F.
template <class Sink>
void DecodeGbk(const unsigned char* s, size_t n, Sink&& out) {
  size_t i = 0;
  for (; i < n && s[i] < 0x80; ++i) out(static_cast<char16_t>(s[i]));  // ASCII needs no tables
  if (i == n) return;
  const GbkTables& t = Tables();
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out(static_cast<char16_t>(b));
      ++i;
    } else if (b == 0x80) {
      out(t.from80 ? t.from80 : kQuestion);
      ++i;
    } else if (b <= 0xFE && i + 1 < n && GbkIsTrailByte(s[i + 1])) {
      char16_t u = t.fromDouble[b - 0x81][s[i + 1] - 0x40];
      out(u ? u : kQuestion);
      i += 2;
    } else {
      out(kQuestion);
      ++i;
    }
  }
}

// Encodes UTF-16 as GBK; returns false through `lossy` when a default character was used.
template <class Sink>
void EncodeGbk(const char16_t* s, size_t n, const char* defaultChar, bool* lossy, Sink&& out) {
  const GbkTables* t = nullptr;  // ASCII needs no tables
  for (size_t i = 0; i < n; ++i) {
    char16_t u = s[i];
    if (u >= 0x80 && !t) t = &Tables();
    uint16_t g = u < 0x80 ? u : t->toGbk[u];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) ++i;  // one character
    if (u != 0 && g == 0) {
      *lossy = true;
      for (const char* d = defaultChar; *d; ++d) out(static_cast<char>(*d));
    } else if (g > 0xFF) {
      out(static_cast<char>(g >> 8));
      out(static_cast<char>(g & 0xFF));
    } else {
      out(static_cast<char>(g));
    }
  }
}

template <class Sink>
void DecodeUtf8(const unsigned char* s, size_t n, Sink&& out) {
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    if (b < 0x80) {
      out(static_cast<char16_t>(b));
      ++i;
      continue;
    }
    int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    if (b > 0xF4) len = 0;
    uint32_t cp = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    int got = 1;
    if (len) {
      for (; got < len && i + got < n; ++got) {
        unsigned char c = s[i + got];
        if ((c & 0xC0) != 0x80) break;
        // reject overlong and out-of-range forms at the second byte
        if (got == 1 && ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) ||
                         (b == 0xF4 && c > 0x8F)))
          break;
        cp = cp << 6 | (c & 0x3F);
      }
    }
    if (!len || got < len) {
      out(kReplacement);
      i += got;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out(static_cast<char16_t>(cp));
    }
    i += len;
  }
}

template <class Sink>
void EncodeUtf8(const char16_t* s, size_t n, Sink&& out) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out(static_cast<char>(0xC0 | cp >> 6));
      out(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out(static_cast<char>(0xE0 | cp >> 12));
      out(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out(static_cast<char>(0xF0 | cp >> 18));
      out(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
}

bool IsGbkPage(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_THREAD_ACP || cp == 936; }

// Counts into a buffer of `cap` units (cap 0: only count); false when it did not fit.
template <class T>
struct BoundedOut {
  T* buf;
  size_t cap;
  size_t n = 0;
  bool overflow = false;
  void operator()(T v) {
    if (cap) {
      if (n < cap)
        buf[n] = v;
      else
        overflow = true;
    }
    ++n;
  }
};

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR mb, int count, LPWSTR wide, int wideCount) {
  if (!mb || count == 0 || count < -1 || wideCount < 0 || (wideCount > 0 && !wide)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = count == -1 ? std::strlen(mb) + 1 : static_cast<size_t>(count);
  auto* bytes = reinterpret_cast<const unsigned char*>(mb);
  // Both code pages give at most one unit a byte: with that much room nothing needs checking.
  if (static_cast<size_t>(wideCount) >= n && (IsGbkPage(codePage) || codePage == CP_UTF8)) {
    char16_t* at = wide;
    const auto put = [&at](char16_t c) { *at++ = c; };
    if (IsGbkPage(codePage))
      DecodeGbk(bytes, n, put);
    else
      DecodeUtf8(bytes, n, put);
    return static_cast<int>(at - wide);
  }
  BoundedOut<char16_t> out{wide, static_cast<size_t>(wideCount)};
  if (IsGbkPage(codePage))
    DecodeGbk(bytes, n, out);
  else if (codePage == CP_UTF8)
    DecodeUtf8(bytes, n, out);
  else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (out.overflow || out.n > 0x7FFFFFFF) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(out.n);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int count, LPSTR mb, int mbCount, LPCSTR defaultChar,
                        BOOL* usedDefault) {
  if (!wide || count == 0 || count < -1 || mbCount < 0 || (mbCount > 0 && !mb)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = 0;
  if (count == -1) {
    while (wide[n]) ++n;
    ++n;
  } else {
    n = static_cast<size_t>(count);
  }
  // UTF-8 takes at most three bytes a unit: with that much room nothing needs checking.
  if (codePage == CP_UTF8 && !defaultChar && !usedDefault && n <= 0x7FFFFFFF / 3 &&
      static_cast<size_t>(mbCount) >= 3 * n) {
    char* at = mb;
    EncodeUtf8(wide, n, [&at](char c) { *at++ = c; });
    return static_cast<int>(at - mb);
  }
  BoundedOut<char> out{mb, static_cast<size_t>(mbCount)};
  bool lossy = false;
  if (IsGbkPage(codePage)) {
    EncodeGbk(wide, n, defaultChar && *defaultChar ? defaultChar : "?", &lossy, out);
  } else if (codePage == CP_UTF8) {
    if (defaultChar || usedDefault) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    EncodeUtf8(wide, n, out);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (usedDefault) *usedDefault = lossy ? TRUE : FALSE;
  if (out.overflow || out.n > 0x7FFFFFFF) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(out.n);
}

BOOL IsDBCSLeadByte(BYTE b) { return GbkIsLeadByte(b); }
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) { return IsGbkPage(codePage) ? IsDBCSLeadByte(b) : FALSE; }
UINT GetACP() { return 936; }

namespace platform {

std::u16string GbkToUtf16(std::string_view gbk) {
  std::u16string r;
  r.reserve(gbk.size());
  DecodeGbk(reinterpret_cast<const unsigned char*>(gbk.data()), gbk.size(), [&](char16_t c) { r.push_back(c); });
  return r;
}

std::string Utf16ToGbk(std::u16string_view text) {
  std::string r;
  r.reserve(text.size() * 2);
  bool lossy = false;
  EncodeGbk(text.data(), text.size(), "?", &lossy, [&](char c) { r.push_back(c); });
  return r;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string r;
  r.reserve(utf8.size());
  DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), [&](char16_t c) { r.push_back(c); });
  return r;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string r;
  r.reserve(text.size() * 3);
  EncodeUtf8(text.data(), text.size(), [&](char c) { r.push_back(c); });
  return r;
}

std::string GbkToUtf8(std::string_view gbk) { return Utf16ToUtf8(GbkToUtf16(gbk)); }
std::string Utf8ToGbk(std::string_view utf8) { return Utf16ToGbk(Utf8ToUtf16(utf8)); }

namespace detail {
int CopyOutText(const std::u16string& text, LPWSTR buffer, int size) {
  size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = 0;
  return static_cast<int>(n);
}

int CopyOutText(const std::string& gbk, LPSTR buffer, int size) {
  size_t n = GbkCutLength(gbk, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, gbk.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
}  // namespace detail

}  // namespace platform
