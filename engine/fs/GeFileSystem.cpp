/*
 * Routes file requests to the mounted sources and supplies helpers for small reads and folder
 * listings. A lookup normalises the name once, then asks the sources in level order until one
 * answers; ListFiles asks all of them and merges the results. Names found to exist are remembered
 * in a cache with its own lock. The source lists have no lock, so mounting has to be finished
 * before other threads search them.
 */
#include "engine/fs/GeFileSystem.h"

#include <algorithm>
#include <cstring>

#include "engine/fs/GeFileSourceArchive.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "engine/fs/GeFsDisk.h"

using gefs::IsGbkPair;

// ---- GeFile ----

GeFile::~GeFile() = default;

uint8_t GeFile::ReadUInt8() {
  uint8_t b = 0;
  // Zero stands for both a stored 0 and a failed read; a caller that must tell them apart uses
  // Read itself.
  return Read(&b, 1) == 1 ? b : 0;
}

int8_t GeFile::ReadInt8() { return static_cast<int8_t>(ReadUInt8()); }

uint16_t GeFile::ReadUInt16() {
  uint8_t b[2];
  if (Read(b, 2) != 2) return 0;
  // Built from single bytes, lowest first, so the result does not depend on the host's byte order:
  // 34 12 in hex reads as 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int16_t GeFile::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint32_t GeFile::ReadUInt32() {
  uint8_t b[4];
  if (Read(b, 4) != 4) return 0;
  // Each byte is widened to unsigned before the shift; as a signed int, a top byte of 0x80 or more
  // would not fit after shifting by 24.
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

int32_t GeFile::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

float GeFile::ReadFloat() {
  uint32_t bits = ReadUInt32();
  float f;
  // Copying the bits avoids reading an integer through a float pointer, which the language does
  // not allow. A failed read gives zero bits, hence 0.0.
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

GeFileSource::~GeFileSource() = default;

// ---- names ----

std::string GetFolderPart(const std::string& text) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    // The second byte of a GBK pair can equal '\', so pairs are skipped before the test. For
    // "a\b\c.txt" the result is "a\b"; '/' is not treated as a separator here.
    if (IsGbkPair(text, i)) {
      ++i;
      continue;
    }
    if (text[i] == '\\') last = i;
  }
  return last == std::string::npos ? std::string() : text.substr(0, last);
}

std::string GetExeFolder() {
  std::string path = gefs::DiskExePath();
  if (path.empty() || path.size() >= 260) return {};
  size_t last = path.rfind('\\');
  // The separator is kept, so callers can append a name directly: "C:\game\game.exe" gives
  // "C:\game\".
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

int ListFolderFiles(std::vector<std::string>& out, const std::string& folder,
                    const std::string& pattern) {
  std::string base = folder;
  if (base.empty() || base.back() != '\\') base += '\\';
  std::vector<gefs::DiskEntry> entries;
  if (!gefs::DiskListFolder(base, pattern, entries)) return 0;
  // Entries are not filtered by kind, so a folder whose name matches the pattern is appended and
  // counted too.
  for (const auto& e : entries) out.push_back(base + e.name);
  return static_cast<int>(entries.size());
}

int ListSubfolders(std::vector<std::string>& out, const std::string& folder) {
  std::vector<gefs::DiskEntry> entries;
  if (!gefs::DiskListFolder(folder, "*", entries)) return 0;
  int n = 0;
  for (const auto& e : entries) {
    if (!e.directory) continue;
    out.push_back(e.name);
    ++n;
  }
  return n;
}

// ---- GeFileSystem ----

namespace {
// Has to be registered before the start-up mount: AddNdlsSource reads it once, and a factory set
// later is not picked up for that mount.
GeFileSystem::SourceFactory g_ndlsFactory = nullptr;

bool SafeName(const char* name, std::string& out) {
  out = name;
  return NormalizeSafeFileName(out);
}
}  // namespace

GeFileSystem::GeFileSystem() = default;

GeFileSystem::~GeFileSystem() {
  for (auto& level : m_levels) level.clear();
}

GeFileSystem* GeFileSystem::Instance() {
  // Initialisation of a local static is thread-safe in C++11 and later, so concurrent first calls
  // get the same object.
  static GeFileSystem instance;
  return &instance;
}

void GeFileSystem::SetNdlsSourceFactory(SourceFactory factory) { g_ndlsFactory = factory; }

bool GeFileSystem::CacheLookup(const std::string& spelled) {
  std::lock_guard<GeCriticalSection> lock(m_cacheLock);
  // Keys are the callers' spellings before normalising, so two spellings of one file take two
  // entries. Misses are not stored, which lets a file that appears later be found.
  return m_cache.count(spelled) != 0;
}

void GeFileSystem::CacheInsert(const std::string& spelled) {
  std::lock_guard<GeCriticalSection> lock(m_cacheLock);
  // Insertions are counted, not distinct names. The 2001st empties the map and then stores its own
  // name, leaving one entry.
  if (++m_cacheInsertions > kCacheLimit) {
    m_cache.clear();
    m_cacheInsertions = 0;
  }
  m_cache[spelled] = true;
}

size_t GeFileSystem::GetCacheSize() {
  std::lock_guard<GeCriticalSection> lock(m_cacheLock);
  return m_cache.size();
}

void GeFileSystem::ClearCache() {
  std::lock_guard<GeCriticalSection> lock(m_cacheLock);
  m_cache.clear();
  m_cacheInsertions = 0;
}

bool GeFileSystem::IsWritable(const char* name) {
  if (!name) return false;
  std::string n;
  if (!SafeName(name, n)) return false;
  for (auto& level : m_levels) {
    for (auto& src : level) {
      // One willing source is enough. Archive sources always refuse, so a mounted archive never
      // makes a name writable.
      if (src->IsWritable(n)) return true;
    }
  }
  return false;
}

bool GeFileSystem::ExistsAt(const char* name, int level) {
  if (!name) return false;
  if (CacheLookup(name)) return true;
  if (level < 0 || level >= kLevelCount) return false;
  std::string n;
  if (!SafeName(name, n)) return false;
  for (auto& src : m_levels[level]) {
    if (src->Exists(n)) {
      // Stored under the caller's spelling, not under n, because CacheLookup is asked with that
      // spelling before any normalising.
      CacheInsert(name);
      return true;
    }
  }
  return false;
}

bool GeFileSystem::Exists(const char* name) {
  if (!name) return false;
  if (CacheLookup(name)) return true;
  std::string n;
  if (!SafeName(name, n)) return false;
  for (auto& level : m_levels) {
    for (auto& src : level) {
      if (src->Exists(n)) {
        CacheInsert(name);
        return true;
      }
    }
  }
  return false;
}

GeFile* GeFileSystem::Open(const char* name, int mode) {
  if (!name) return nullptr;
  std::string n;
  if (!SafeName(name, n)) return nullptr;
  for (auto& level : m_levels) {
    for (auto& src : level) {
      // The first source that opens the name hides the later ones, so a loose file at level 1
      // overrides an archive entry of the same name. Archives return null for modes other than 0,
      // so write requests pass them by.
      if (GeFile* f = src->Open(n, mode)) return f;
    }
  }
  return nullptr;
}

GeFile* GeFileSystem::OpenAt(const char* name, int level, int mode) {
  if (!name || level < 0 || level >= kLevelCount) return nullptr;
  std::string n;
  if (!SafeName(name, n)) return nullptr;
  for (auto& src : m_levels[level]) {
    if (GeFile* f = src->Open(n, mode)) return f;
  }
  return nullptr;
}

void GeFileSystem::ListFiles(std::vector<std::string>& out, const char* folder,
                             const char* pattern, bool recursive) {
  std::string f = folder ? folder : "";
  std::string p = pattern ? pattern : "";
  std::string check = f;
  // Only the copy is normalised, to reject bad folders early; the sources receive the folder as
  // given and do their own processing.
  if (!NormalizeSafeFileName(check)) return;
  for (auto& level : m_levels) {
    for (auto& src : level) src->ListFiles(out, f, p, recursive);
  }
  // Sorting comes first because unique removes only neighbouring duplicates. Names already in out
  // when the call was made are sorted and merged along with the new ones.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

bool GeFileSystem::AddSource(int level, std::unique_ptr<GeFileSource> source) {
  // The source is owned by the parameter, so a refused one is destroyed on return.
  if (level < 0 || level >= kLevelCount || !source) return false;
  m_levels[level].push_back(std::move(source));
  return true;
}

bool GeFileSystem::AddDirectory() {
  return AddSource(kDirectoryLevel, std::make_unique<GeFileSourceDirectory>());
}

bool GeFileSystem::AddNdlsSource() {
  if (!g_ndlsFactory) return false;
  return AddSource(kNdlsLevel, g_ndlsFactory());
}

bool GeFileSystem::AddArchive(const char* path, int level, const char* mountName) {
  if (!path || !mountName || level < 0 || level >= kLevelCount) return false;
  auto src = std::make_unique<GeFileSourceArchive>(mountName);
  // Opened before it is added, so a failure destroys the source and leaves the level as it was.
  if (!src->OpenArchive(path)) return false;
  return AddSource(level, std::move(src));
}

bool GeFileSystem::MarkMounted(const std::string& folder) {
  if (std::find(m_mountedFolders.begin(), m_mountedFolders.end(), folder) != m_mountedFolders.end()) return false;
  // Recorded before the caller mounts anything, so archives that then fail to open are not tried
  // again for the same key.
  m_mountedFolders.push_back(folder);
  return true;
}

size_t GeFileSystem::GetSourceCount(int level) const {
  if (level < 0 || level >= kLevelCount) return 0;
  return m_levels[level].size();
}

GeFileSource* GeFileSystem::GetSource(int level, size_t index) const {
  if (level < 0 || level >= kLevelCount || index >= m_levels[level].size()) return nullptr;
  // The level keeps ownership; the pointer is valid only as long as the file system holds the
  // source.
  return m_levels[level][index].get();
}

// Uses the process-wide instance, so sources mounted on another GeFileSystem object are not
// searched.
GeFile* GeFileSystem::OpenRead(const char* name, int mode) { return Instance()->Open(name, mode); }

bool FileExists(const char* name) { return GeFileSystem::Instance()->Exists(name); }

bool FileExistsWhere(const char* name, int where) {
  if (where == 0) return GeFileSystem::Instance()->Exists(name);
  if (where == 1) return GeFileSystem::Instance()->ExistsAt(name, GeFileSystem::kNdlsLevel);
  return false;
}
