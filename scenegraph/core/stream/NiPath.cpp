#include "scenegraph/core/stream/NiPath.h"

#include <cstring>
#include <string>

#include <windows.h>

#include "base/GeGbkRule.h"

namespace {

// Index of the next "\.." / "\.\" etc. found at character boundaries, from start.
const char* FindAt(const char* text, const char* needle) {
  const size_t n = std::strlen(needle);
  for (const char* p = text; *p; p += GbkCharLength(p)) {
    if (std::strncmp(p, needle, n) == 0) return p;
  }
  return nullptr;
}

}  // namespace

bool NiPath::IsRelative(const char* path) {
  if (!path || std::strlen(path) < 2) return true;
  if (path[0] == '\\' || path[0] == '/') return false;
  const char c = path[0];
  if (path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool NiPath::StandardizeSeparators(char* path) {
  if (!path) return false;
  bool changed = false;
  bool lastWasSeparator = false;
  size_t out = 0;
  size_t in = 0;
  while (path[in]) {
    if (GbkCharLength(path + in) == 2) {
      path[out++] = path[in++];
      path[out++] = path[in++];
      lastWasSeparator = false;
      continue;
    }
    char c = path[in++];
    if (c == '/') {
      c = '\\';
      changed = true;
    }
    if (c == '\\') {
      // Only a leading "\\" (network path) keeps two separators in a row.
      if (lastWasSeparator && out >= 2) {
        changed = true;
        continue;
      }
      lastWasSeparator = true;
    } else {
      lastWasSeparator = false;
    }
    path[out++] = c;
  }
  path[out] = 0;
  return changed;
}

void NiPath::CollapseCurrentDirs(char* path) {
  if (!path) return;
  while (char* p = const_cast<char*>(FindAt(path, "\\.\\"))) {
    std::memmove(p + 1, p + 3, std::strlen(p + 3) + 1);
  }
}

const char* NiPath::SkipRoot(const char* path) {
  if (!path) return path;
  if (path[0] == '\\' && path[1] == '\\') {
    const char* p = path + 2;
    while (*p && *p != '\\') p += GbkCharLength(p);
    return *p ? p + 1 : p;
  }
  if (path[0] == '\\') return path + 1;
  if (path[0] && path[1] == ':') {
    const char* p = path + 2;
    if (*p == '\\') ++p;
    return p;
  }
  return path;
}

char* NiPath::SkipRoot(char* path) {
  return const_cast<char*>(SkipRoot(static_cast<const char*>(path)));
}

void NiPath::RemoveDotDots(char* path) {
  if (!path) return;
  StandardizeSeparators(path);
  CollapseCurrentDirs(path);
  char* start = path;
  if (IsRelative(path)) {
    while (*start == '.' || *start == '\\') ++start;
  } else {
    start = SkipRoot(path);
  }
  while (char* hit = const_cast<char*>(FindAt(start, "\\.."))) {
    // Last separator before the occurrence, at character boundaries.
    char* prev = nullptr;
    for (char* p = start; p < hit; p += GbkCharLength(p)) {
      if (*p == '\\') prev = p;
    }
    if (prev) {
      std::memmove(prev, hit + 3, std::strlen(hit + 3) + 1);
    } else {
      const char* rest = hit + 3;
      if (*rest) ++rest;  // the separator after the two dots
      std::memmove(start, rest, std::strlen(rest) + 1);
    }
  }
}

size_t NiPath::ConvertToAbsolute(char* out, size_t capacity, const char* relative,
                                 const char* base) {
  if (!out) return 0;
  if (!relative) relative = "";
  std::string baseText = base ? base : "";
  if (baseText.empty()) {
    char cwd[MAX_PATH_LENGTH];
    if (!GetCurrentDirectory(cwd, sizeof cwd)) {
      if (capacity > 0) out[0] = 0;
      return 0;
    }
    baseText = cwd;
  }
  const bool needSeparator = baseText.empty() || baseText.back() != '\\';
  const size_t total = baseText.size() + (needSeparator ? 1 : 0) + std::strlen(relative) + 1;
  if (capacity < total) {
    if (capacity > 0) out[0] = 0;
    return 0;
  }
  std::string joined = baseText;
  if (needSeparator) joined += '\\';
  joined += relative;
  std::memcpy(out, joined.c_str(), joined.size() + 1);
  RemoveDotDots(out);
  return std::strlen(out);
}

size_t NiPath::ConvertToAbsoluteInPlace(char* path, size_t capacity, const char* base) {
  if (!path) return 0;
  char work[522];
  const size_t length = ConvertToAbsolute(work, sizeof work, path, base);
  if (length > 0 && length < capacity) {
    std::memcpy(path, work, length + 1);
    return length;
  }
  if (capacity > 0) path[0] = 0;
  return 0;
}

size_t NiPath::ConvertToAbsoluteFromCwd(char* path, size_t capacity) {
  char cwd[MAX_PATH_LENGTH];
  if (!GetCurrentDirectory(cwd, sizeof cwd)) {
    if (path && capacity > 0) path[0] = 0;
    return 0;
  }
  return ConvertToAbsoluteInPlace(path, capacity, cwd);
}

bool NiPath::GetCurrentDirectory(char* buffer, size_t size) {
  if (!buffer || size == 0) return false;
  const DWORD n = ::GetCurrentDirectoryA(DWORD(size > 0xFFFFFFFFu ? 0xFFFFFFFFu : size), buffer);
  if (n == 0 || n >= size) {
    buffer[0] = 0;
    return false;
  }
  // The engine's paths use '\' separators.
  StandardizeSeparators(buffer);
  return true;
}
