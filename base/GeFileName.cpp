#include "base/GeFileName.h"

#include <vector>

#include "base/GeGbkRule.h"

namespace {

// Whether a name has anything to collapse or refuse before it is normalised: an empty
// component (other than the one after a trailing separator), a "." or ".." component, or a
// ':'. Names without any normalise as they are.
bool NeedsCollapsing(const std::string& t) {
  if (t.empty()) return true;
  size_t start = 0;
  for (size_t i = 0; i <= t.size();) {
    const bool end = i == t.size();
    const size_t n = end ? 1 : GbkCharLength(t, i);
    if (!end && n == 1 && t[i] == ':') return true;
    if (end || (n == 1 && (t[i] == '/' || t[i] == '\\'))) {
      const size_t length = i - start;
      if (length == 0 && !(end && start > 0)) return true;
      if (length == 1 && t[start] == '.') return true;
      if (length == 2 && t[start] == '.' && t[start + 1] == '.') return true;
      start = i + 1;
    }
    i += n;
  }
  return false;
}

}  // namespace

void NormalizeFileName(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (GbkCharLength(text, i) == 2) {
      out += text[i];
      out += text[++i];
      continue;
    }
    char c = text[i];
    if (c == '\\' || c == '/') {
      if (out.empty() || out.back() != '/') out += '/';
    } else {
      out += GeAsciiLower(c);
    }
  }
  size_t start = 0;
  if (start < out.size() && out[start] == '.') ++start;
  if (start < out.size() && out[start] == '/') ++start;
  text = out.substr(start);
}

void NormalizeFolderName(std::string& text) {
  if (text.empty() || (text.back() != '/' && text.back() != '\\') ||
      (text.size() >= 2 && GbkCharLength(text, text.size() - 2) == 2)) {
    text += '/';
  }
  NormalizeFileName(text);
}

std::string NormalizeFileNameBackslash(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  bool separator = true;  // nothing written yet: a leading separator is dropped
  for (size_t i = 0; i < text.size(); ++i) {
    if (GbkCharLength(text, i) == 2) {
      out += text[i];
      out += text[++i];
      separator = false;
      continue;
    }
    char c = text[i];
    if (c == '\\' || c == '/') {
      if (!separator) out += '\\';
      separator = true;
    } else {
      out += GeAsciiLower(c);
      separator = false;
    }
  }
  return out;
}

bool NormalizeSafeFileName(std::string& text) {
  if (!NeedsCollapsing(text)) {
    std::string out = text;
    NormalizeFileName(out);
    if (out == ".." || out.compare(0, 3, "../") == 0) return false;
    text = std::move(out);
    return true;
  }
  // Components are collapsed on the name as given, so "../x" is seen climbing before the
  // normaliser drops its leading '.'.
  const bool folder = !text.empty() && (text.back() == '/' || text.back() == '\\') &&
                      !(text.size() >= 2 && GbkCharLength(text, text.size() - 2) == 2);
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&]() -> bool {
    if (cur == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!cur.empty() && cur != ".") {
      parts.push_back(cur);
    }
    cur.clear();
    return true;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (GbkCharLength(text, i) == 2) {
      cur += text[i];
      cur += text[++i];
      continue;
    }
    const char c = text[i];
    if (c == ':') return false;  // drive letters and stream names
    if (c == '/' || c == '\\') {
      if (!flush()) return false;
    } else {
      cur += c;
    }
  }
  if (!flush()) return false;
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  if (folder && !out.empty()) out += '/';
  NormalizeFileName(out);
  // Dropping the leading '.' turns a first component "..." into "..": refuse that too.
  if (out == ".." || out.compare(0, 3, "../") == 0) return false;
  text = std::move(out);
  return true;
}
