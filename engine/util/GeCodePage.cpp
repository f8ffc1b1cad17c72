#include "engine/util/GeCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

const char* IconvName(unsigned codePage) {
  if (codePage == GE_CP_UTF8) return "UTF-8";
  return "CP936";  // 936 and the ANSI/OEM aliases
}

// Converts whole input; an unconvertible input unit is replaced by the replacement bytes.
std::string Convert(const char* from, const char* to, const char* data, size_t size, size_t inUnit,
                    const char* replacement, size_t replacementSize) {
  std::string out;
  if (size == 0) return out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  char buf[1024];
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // Invalid or incomplete unit: replace it and go on after it.
    out.append(replacement, replacementSize);
    size_t skip = inUnit < inLeft ? inUnit : inLeft;
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::u16string ToWide(std::string_view text, unsigned codePage) {
  static const char16_t kQuestion = u'?';
  char rep[2];
  std::memcpy(rep, &kQuestion, 2);
  std::string bytes = Convert(IconvName(codePage), "UTF-16LE", text.data(), text.size(), 1, rep, 2);
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  return out;
}

std::string ToNarrow(std::u16string_view text, unsigned codePage) {
  std::string le(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    le[2 * i] = static_cast<char>(text[i] & 0xFF);
    le[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return Convert("UTF-16LE", IconvName(codePage), le.data(), le.size(), 2, "?", 1);
}

std::u16string ToWideString(const char* text, unsigned codePage) {
  if (!text) return {};
  return ToWide(std::string_view(text), codePage);
}

std::string WideToString(const char16_t* text, unsigned codePage) {
  if (!text) return {};
  return ToNarrow(std::u16string_view(text), codePage);
}

std::string CodePageToUtf8(std::string_view text, unsigned codePage) {
  return ToNarrow(ToWide(text, codePage), GE_CP_UTF8);
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage) {
  return ToNarrow(ToWide(text, GE_CP_UTF8), codePage);
}
