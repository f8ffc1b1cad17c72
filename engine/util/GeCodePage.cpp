#include "engine/util/GeCodePage.h"

#include <windows.h>

#include <limits>

namespace {
constexpr size_t kMaxChunk = static_cast<size_t>(std::numeric_limits<int>::max() / 4);
}

std::u16string ToWide(std::string_view text, unsigned codePage) {
  std::u16string out;
  if (text.empty() || text.size() > kMaxChunk) return out;
  int count = static_cast<int>(text.size());
  int need = MultiByteToWideChar(codePage, 0, text.data(), count, nullptr, 0);
  if (need <= 0) return out;
  out.resize(static_cast<size_t>(need));
  int got = MultiByteToWideChar(codePage, 0, text.data(), count, reinterpret_cast<LPWSTR>(out.data()), need);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::string ToNarrow(std::u16string_view text, unsigned codePage) {
  std::string out;
  if (text.empty() || text.size() > kMaxChunk) return out;
  int count = static_cast<int>(text.size());
  const WCHAR* wide = reinterpret_cast<const WCHAR*>(text.data());
  int need = WideCharToMultiByte(codePage, 0, wide, count, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return out;
  out.resize(static_cast<size_t>(need));
  int got = WideCharToMultiByte(codePage, 0, wide, count, out.data(), need, nullptr, nullptr);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::u16string ToWideString(const char* text, unsigned codePage) {
  if (!text) return {};
  return ToWide(std::string_view(text), codePage);
}

std::string WideToString(const char16_t* text, unsigned codePage) {
  if (!text) return {};
  return ToNarrow(std::u16string_view(text), codePage);
}

// One pass each way: a code page gives at most one UTF-16 unit a byte, and a unit at most three
// UTF-8 bytes, so neither call needs its sizing pass.
std::string CodePageToUtf8(std::string_view text, unsigned codePage) {
  std::string out;
  if (text.empty() || text.size() > kMaxChunk) return out;
  const int count = static_cast<int>(text.size());
  std::u16string wide(text.size(), u'\0');
  const int units = MultiByteToWideChar(codePage, 0, text.data(), count, reinterpret_cast<LPWSTR>(wide.data()), count);
  if (units <= 0) return out;
  out.resize(static_cast<size_t>(units) * 3);
  const int got = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const WCHAR*>(wide.data()), units, out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return out;
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage) {
  return ToNarrow(ToWide(text, CP_UTF8), codePage);
}
