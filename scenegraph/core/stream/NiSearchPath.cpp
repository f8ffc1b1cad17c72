#include "scenegraph/core/stream/NiSearchPath.h"

#include <algorithm>
#include <cstring>

#include "engine/util/GeGbkRule.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

// Copies at most capacity - 1 bytes of [begin, end), never splitting a character.
void CopyField(char* dest, size_t capacity, const char* begin, const char* end) {
  size_t n = 0;
  for (const char* p = begin; p < end;) {
    const size_t len = std::min(GbkCharLength(p), size_t(end - p));
    if (n + len > capacity - 1) break;
    std::memcpy(dest + n, p, len);
    n += len;
    p += len;
  }
  dest[n] = 0;
}

void CopyPath(char* dest, size_t capacity, const char* text) {
  CopyField(dest, capacity, text, text + std::strlen(text));
}

bool EndsWithSeparator(const char* text) {
  const char* last = nullptr;
  for (const char* p = text; *p; p += GbkCharLength(p)) last = p;
  return last && (*last == '\\' || *last == '/') && last[1] == 0;
}

}  // namespace

void NiPathParts::Split(NiPathParts& parts, const char* path) {
  parts = NiPathParts();
  if (!path) return;
  const char* p = path;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') {
    CopyField(parts.m_acDrive, sizeof parts.m_acDrive, p, p + 2);
    p += 2;
  }
  // The folder ends at the last separator, the extension starts at the last dot after it.
  const char* fileStart = p;
  const char* lastDot = nullptr;
  for (const char* q = p; *q; q += GbkCharLength(q)) {
    if (*q == '\\' || *q == '/') {
      fileStart = q + 1;
      lastDot = nullptr;
    } else if (*q == '.') {
      lastDot = q;
    }
  }
  const char* end = path + std::strlen(path);
  CopyField(parts.m_acDir, sizeof parts.m_acDir, p, fileStart);
  const char* extStart = lastDot ? lastDot : end;
  CopyField(parts.m_acFname, sizeof parts.m_acFname, fileStart, extStart);
  CopyField(parts.m_acExt, sizeof parts.m_acExt, extStart, end);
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
  if (!path || !*path) {
    m_acFilePath[0] = 0;
    return;
  }
  CopyPath(m_acFilePath, sizeof m_acFilePath, path);
  NiPath::StandardizeSeparators(m_acFilePath);
}

void NiSearchPath::SetReferenceFile(const char* path) {
  m_acReferencePath[0] = 0;
  if (!path || !*path) return;
  NiPathParts parts;
  NiPathParts::Split(parts, path);
  parts.m_acFname[0] = 0;
  parts.m_acExt[0] = 0;
  if (NiPathParts::Join(parts, m_acReferencePath, sizeof m_acReferencePath)) {
    NiPath::StandardizeSeparators(m_acReferencePath);
  } else {
    m_acReferencePath[0] = 0;
  }
}

bool NiSearchPath::NextCandidate(char* out, size_t capacity) {
  if (m_uiNextPath > 3 || !out) return false;
  NiPathParts parts;
  NiPathParts::Split(parts, m_acFilePath);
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
      CopyPath(parts.m_acDir, sizeof parts.m_acDir, m_acReferencePath);
      break;
    default:
      parts.m_acDrive[0] = 0;
      CopyPath(parts.m_acDir, sizeof parts.m_acDir, m_acReferencePath);
      break;
  }
  if (!NiPathParts::Join(parts, out, capacity)) return false;
  NiPath::StandardizeSeparators(out);
  ++m_uiNextPath;
  return true;
}
