#include "scenegraph/core/stream/NiSearchPath.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/wincrt.h"

#include "base/GeGbkRule.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

// Copies the whole text, or nothing (false) when it does not fit.
bool CopyWhole(char* dest, size_t capacity, const char* text) {
  const size_t length = std::strlen(text);
  if (length >= capacity) return false;
  std::memcpy(dest, text, length + 1);
  return true;
}

bool EndsWithSeparator(const char* text) {
  const char* last = nullptr;
  for (const char* p = text; *p; p += GbkCharLength(p)) last = p;
  return last && (*last == '\\' || *last == '/') && last[1] == 0;
}

}  // namespace

bool NiPathParts::Split(NiPathParts& parts, const char* path) {
  parts = NiPathParts();
  if (!path) return false;
  return _splitpath_s(path, parts.m_acDrive, sizeof parts.m_acDrive, parts.m_acDir, sizeof parts.m_acDir,
                      parts.m_acFname, sizeof parts.m_acFname, parts.m_acExt, sizeof parts.m_acExt) == 0;
}

bool NiPathParts::Join(const NiPathParts& parts, char* out, size_t capacity) {
  if (!out) return false;
  const size_t drive = std::strlen(parts.m_acDrive);
  const size_t dir = std::strlen(parts.m_acDir);
  const size_t extra = std::strlen(parts.m_acExtraDir);
  const size_t name = std::strlen(parts.m_acFname);
  const size_t ext = std::strlen(parts.m_acExt);
  const bool dirSep = dir && !EndsWithSeparator(parts.m_acDir);
  const bool extraSep = extra && !EndsWithSeparator(parts.m_acExtraDir);
  const bool dot = ext && parts.m_acExt[0] != '.';
  const size_t need = 1 + (drive ? 2 : 0) + dir + (dirSep ? 1 : 0) + extra + (extraSep ? 1 : 0) + name + ext +
                      (dot ? 1 : 0);
  if (capacity < need) return false;
  size_t n = 0;
  auto put = [&](const char* text, size_t len) {
    std::memcpy(out + n, text, len);
    n += len;
  };
  if (drive) {
    put(parts.m_acDrive, 1);
    put(":", 1);
  }
  put(parts.m_acDir, dir);
  if (dirSep) put("\\", 1);
  put(parts.m_acExtraDir, extra);
  if (extraSep) put("\\", 1);
  put(parts.m_acFname, name);
  if (dot) put(".", 1);
  put(parts.m_acExt, ext);
  out[n] = 0;
  return true;
}

void NiSearchPath::SetTargetFile(const char* path) {
  if (!path || !*path || std::strlen(path) >= sizeof m_acFilePath) {
    m_acFilePath[0] = 0;
    return;
  }
  std::memcpy(m_acFilePath, path, std::strlen(path) + 1);
  NiPath::StandardizeSeparators(m_acFilePath);
}

void NiSearchPath::SetReferenceFile(const char* path) {
  m_acReferencePath[0] = 0;
  if (!path || !*path) return;
  NiPathParts parts;
  if (!NiPathParts::Split(parts, path)) return;
  parts.m_acFname[0] = 0;
  parts.m_acExt[0] = 0;
  if (NiPathParts::Join(parts, m_acReferencePath, sizeof m_acReferencePath)) {
    NiPath::StandardizeSeparators(m_acReferencePath);
  } else {
    m_acReferencePath[0] = 0;
  }
}

bool NiSearchPath::NextCandidate(char* out, size_t capacity) {
  if (m_uiNextPath > 3 || !out || !m_acFilePath[0]) return false;
  NiPathParts parts;
  if (!NiPathParts::Split(parts, m_acFilePath)) return false;
  switch (m_uiNextPath) {
    case 0:
      break;
    case 1:
      parts.m_acDrive[0] = 0;
      parts.m_acDir[0] = 0;
      break;
    case 2:
      parts.m_acDrive[0] = 0;
      std::memcpy(parts.m_acExtraDir, parts.m_acDir, sizeof parts.m_acExtraDir);
      if (!CopyWhole(parts.m_acDir, sizeof parts.m_acDir, m_acReferencePath)) return false;
      break;
    default:
      parts.m_acDrive[0] = 0;
      if (!CopyWhole(parts.m_acDir, sizeof parts.m_acDir, m_acReferencePath)) return false;
      break;
  }
  if (!NiPathParts::Join(parts, out, capacity)) return false;
  NiPath::StandardizeSeparators(out);
  ++m_uiNextPath;
  return true;
}
