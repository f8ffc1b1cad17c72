/*
 * Converts text with the Windows conversion calls, using UTF-16 as the step between a code page
 * and UTF-8. ToWide and ToNarrow call the system twice, first for the size and then for the text,
 * while CodePageToUtf8 makes one pass each way through per-thread scratch buffers. Empty input,
 * input longer than kMaxChunk and a failed call all end in an empty string.
 */
#include "engine/util/GeCodePage.h"

#include <windows.h>

#include <limits>

namespace {
// The system calls take lengths as int. A quarter of the int range also leaves room for the units
// * 3 in CodePageToUtf8: 536870911 * 3 is still below 2147483647.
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

// The code page is read once into a scratch buffer (at most one UTF-16 unit a byte) and written
// as UTF-8 into another (at most three bytes a unit); the result is a copy of what was written.
std::string CodePageToUtf8(std::string_view text, unsigned codePage) {
  if (text.empty() || text.size() > kMaxChunk) return {};
  const int count = static_cast<int>(text.size());
  thread_local std::u16string wide;
  thread_local std::string narrow;
  // The scratch buffers only grow here, so old text may remain past the new end; units and got
  // mark what is valid.
  if (wide.size() < text.size()) wide.resize(text.size());
  auto* units16 = reinterpret_cast<LPWSTR>(wide.data());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), count, units16, count);
  if (units <= 0) return {};
  // Ten units reserve 30 bytes. A surrogate pair stays within this, as its two units become four
  // bytes.
  if (narrow.size() < static_cast<size_t>(units) * 3) narrow.resize(static_cast<size_t>(units) * 3);
  const int got = WideCharToMultiByte(CP_UTF8, 0, units16, units, narrow.data(), units * 3, nullptr, nullptr);
  std::string out(narrow.data(), got > 0 ? static_cast<size_t>(got) : 0);
  // A large text's buffers are not kept.
  if (wide.size() > (1u << 20)) std::u16string().swap(wide);
  // Swapping with a temporary gives the memory back; clear() would keep the capacity for as long
  // as the thread lives.
  if (narrow.size() > (3u << 20)) std::string().swap(narrow);
  return out;
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage) {
  return ToNarrow(ToWide(text, CP_UTF8), codePage);
}
