#include "base/GeGbk.h"

#include <cstring>

namespace {
char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <char (*Fold)(char)>
void FoldInPlace(std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = GbkCharLength(s, i);
    if (n == 1) s[i] = Fold(s[i]);
    i += n;
  }
}
}  // namespace

std::string GbkToLowerAscii(std::string_view text) {
  std::string s(text);
  FoldInPlace<GeAsciiLower>(s);
  return s;
}

std::string GbkToUpperAscii(std::string_view text) {
  std::string s(text);
  FoldInPlace<FoldUpper>(s);
  return s;
}

void GbkToLowerAsciiInPlace(std::string& text) { FoldInPlace<GeAsciiLower>(text); }

int GbkCompareNoCase(std::string_view a, std::string_view b) {
  // Bytes below 0x80 are characters of their own: a run of them needs no boundary walk.
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  for (; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if ((ca | cb) & 0x80) break;
    if (ca == cb) continue;
    const auto la = static_cast<unsigned char>(GeAsciiLower(char(ca)));
    const auto lb = static_cast<unsigned char>(GeAsciiLower(char(cb)));
    if (la != lb) return la < lb ? -1 : 1;
  }
  if (i == common) return a.size() == b.size() ? 0 : (a.size() > b.size() ? 1 : -1);
  size_t j = i;
  while (i < a.size() && j < b.size()) {
    size_t na = GbkCharLength(a, i), nb = GbkCharLength(b, j);
    unsigned char ca = static_cast<unsigned char>(na == 1 ? GeAsciiLower(a[i]) : a[i]);
    unsigned char cb = static_cast<unsigned char>(nb == 1 ? GeAsciiLower(b[j]) : b[j]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (na == 2 || nb == 2) {
      // Both are double-byte here (same lead byte, and a lead is never a single character
      // unless unpaired): compare the second bytes exactly.
      unsigned char ta = static_cast<unsigned char>(na == 2 ? a[i + 1] : 0);
      unsigned char tb = static_cast<unsigned char>(nb == 2 ? b[j + 1] : 0);
      if (na != nb) return na < nb ? -1 : 1;
      if (ta != tb) return ta < tb ? -1 : 1;
    }
    i += na;
    j += nb;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

size_t GbkFindChar(std::string_view text, char ch, size_t from) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = GbkCharLength(text, i);
    if (n == 1 && i >= from && text[i] == ch) return i;
    i += n;
  }
  return std::string_view::npos;
}

size_t GbkFindLastChar(std::string_view text, char ch) {
  size_t found = std::string_view::npos;
  size_t i = 0;
  while (i < text.size()) {
    size_t n = GbkCharLength(text, i);
    if (n == 1 && text[i] == ch) found = i;
    i += n;
  }
  return found;
}

size_t GbkFindAnyOf(std::string_view text, std::string_view set, size_t from) {
  size_t i = 0;
  while (i < text.size()) {
    size_t n = GbkCharLength(text, i);
    if (n == 1 && i >= from && set.find(text[i]) != std::string_view::npos) return i;
    i += n;
  }
  return std::string_view::npos;
}

size_t GbkFind(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  size_t i = 0;
  while (i < text.size()) {
    if (i >= from && text.size() - i >= needle.size() && std::memcmp(text.data() + i, needle.data(), needle.size()) == 0) {
      // The match must also end on a character boundary of text.
      size_t k = i;
      while (k < i + needle.size()) k += GbkCharLength(text, k);
      if (k == i + needle.size()) return i;
    }
    i += GbkCharLength(text, i);
  }
  return std::string_view::npos;
}

size_t GbkFindNoCase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    if (i < from || text.size() - i < needle.size()) continue;
    // Walk both character by character: a match covers whole characters of each.
    size_t t = i, k = 0;
    while (k < needle.size()) {
      const size_t nt = GbkCharLength(text, t), nk = GbkCharLength(needle, k);
      if (nt != nk) break;
      if (nk == 1 ? GeAsciiLower(text[t]) != GeAsciiLower(needle[k]) : std::memcmp(text.data() + t, needle.data() + k, 2) != 0)
        break;
      t += nt;
      k += nk;
    }
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

std::vector<std::string_view> GbkSplit(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t p = GbkFindChar(text, sep, start);
    if (p == std::string_view::npos) break;
    parts.push_back(text.substr(start, p - start));
    start = p + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string_view GbkCut(std::string_view text, size_t maxBytes) { return text.substr(0, GbkCutLength(text, maxBytes)); }

std::string_view GbkWithoutBrokenTail(std::string_view text) {
  size_t i = 0, last = 0;
  while (i < text.size()) {
    last = i;
    i += GbkCharLength(text, i);
  }
  const bool broken = !text.empty() && i - last == 1 && GbkIsLeadByte(static_cast<unsigned char>(text[last]));
  return broken ? text.substr(0, last) : text;
}

void CopyStringTruncated(char* dst, size_t size, const char* src) {
  if (!dst || size == 0 || !src) return;
  std::string_view s(src);
  size_t n = GbkCutLength(s, size - 1);
  std::memmove(dst, s.data(), n);
  dst[n] = '\0';
}

bool GbkIsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size();) {
    const size_t n = GbkCharLength(name, i);
    if (n == 1) {
      const auto c = static_cast<unsigned char>(name[i]);
      if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
          c == '<' || c == '>' || c == '|')
        return false;
    }
    i += n;
  }
  return true;
}
