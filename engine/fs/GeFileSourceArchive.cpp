/*
 * Serves the entries of a VFS archive as read-only files and performs the start-up mounting. A
 * name passes through StripMountName, the remainder is looked up in the archive, and Open returns
 * a file object that remembers the entry's index. Source and files hold the same shared block, so
 * reading and the open count go on working after the source is destroyed. The mount functions at
 * the end only append sources; the level numbers they pass decide the search order.
 */
#include "engine/fs/GeFileSourceArchive.h"

#include <cstring>

#include "engine/fs/GeFsDisk.h"
#include "windows.h"

namespace {

bool IsSkippable(char c) { return c == '.' || c == '/' || c == '\\'; }

// One file closed: the count goes down, never below 0.
void CountFileClosed(std::atomic<int>& openFiles) {
  int n = openFiles.load();
  // A failed exchange reloads n with the current count, so the test against 0 is repeated on fresh
  // data before the next try. A plain decrement could pass 0 when two threads close at once.
  while (n > 0 && !openFiles.compare_exchange_weak(n, n - 1)) {
  }
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (suffix.size() > text.size()) return false;
  return GbkEqualNoCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

}  // namespace

// Example with mount name "map": in "./map/a/b.txt" the leading "./" is skipped, "map" is
// compared, the separator after it is skipped and rest becomes "a/b.txt". The bare name "map"
// succeeds with an empty rest, which ListFiles takes as the whole archive. On failure rest is left
// untouched.
bool StripMountName(const std::string& name, const std::string& mountName, std::string& rest) {
  size_t i = 0;
  while (i < name.size() && IsSkippable(name[i])) ++i;
  const size_t start = i;
  while (i < name.size() && name[i] != '/' && name[i] != '\\' && i - start < 64) {
    // A two-byte GBK character is stepped over whole, because its second byte can have the value
    // of '\' and would otherwise end the component early.
    i += gefs::IsGbkPair(name, i) ? 2 : 1;
  }
  if (!GbkEqualNoCase(std::string_view(name).substr(start, i - start), mountName)) return false;
  if (i < name.size() && name[i] != '/' && name[i] != '\\') return false;  // component too long
  while (i < name.size() && IsSkippable(name[i])) ++i;
  rest = name.substr(i);
  return true;
}

// ---- GeFileSourceArchive ----

GeFileSourceArchive::GeFileSourceArchive(std::string mountName)
    : m_shared(std::make_shared<GeArchiveShared>()), m_mountName(std::move(mountName)) {
  m_shared->source = this;
}

// Files still open keep the archive; they no longer reach the source.
GeFileSourceArchive::~GeFileSourceArchive() { m_shared->source = nullptr; }

bool GeFileSourceArchive::OpenArchive(const std::string& path) {
  if (!GetArchive().Open(path)) return false;
  char cwd[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  // When the buffer is too small the call returns the size it needs, so n has to be below the
  // buffer size before cwd is used.
  std::string base = (n > 0 && n < sizeof cwd) ? std::string(cwd, n) : std::string();
  size_t sep = path.find_first_of("\\/");
  // The text before the first separator is replaced by the working folder: with "C:\game" and
  // ".\vfs\map.vfs" the base becomes "C:\game\vfs\map.vfs".
  if (sep != std::string::npos) base += path.substr(sep);
  m_basePath = base;
  return true;
}

bool GeFileSourceArchive::OpenArchiveMemory(const uint8_t* data, size_t size, const std::string& label) {
  return GetArchive().OpenMemory(data, size, label);
}

bool GeFileSourceArchive::Exists(const std::string& name) {
  std::string rest;
  if (!GetArchive().IsOpen() || !StripMountName(name, m_mountName, rest)) return false;
  return GetArchive().Find(rest) >= 0;
}

GeFile* GeFileSourceArchive::Open(const std::string& name, int mode) {
  std::string rest;
  if (mode != 0 || !GetArchive().IsOpen() || !StripMountName(name, m_mountName, rest)) return nullptr;
  const int index = GetArchive().Find(rest);
  if (index < 0) return nullptr;
  // Counted before the file object exists; the destructor of GeFileVfsImpl takes the count back.
  ++m_shared->openFiles;
  return new GeFileVfsImpl(this, index);
}

void GeFileSourceArchive::OnFileClosed() { CountFileClosed(m_shared->openFiles); }

void GeFileSourceArchive::FindFiles(std::vector<std::string>& out, const std::string& pattern) {
  ListFiles(out, m_mountName, pattern, true);
}

bool GeFileSourceArchive::GetFullPath(const std::string& name, std::string& out) {
  std::string rest;
  if (!GetArchive().IsOpen() || !StripMountName(name, m_mountName, rest)) return false;
  const int index = GetArchive().Find(rest);
  if (index < 0) return false;
  out = m_basePath + GetArchive().GetEntry(index)->name;
  return true;
}

void GeFileSourceArchive::ListFiles(std::vector<std::string>& out, const std::string& folder,
                                    const std::string& pattern, bool recursive) {
  std::string rest;
  if (!GetArchive().IsOpen() || !StripMountName(folder, m_mountName, rest)) return;
  out.reserve(out.size() + 256);
  size_t p = 0;
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '.')) ++p;
  // Leading '*' and '.' are dropped and the remainder is matched as a suffix, ignoring case:
  // "*.txt" becomes "txt".
  const std::string pat = pattern.substr(p);
  if (!rest.empty()) NormalizeFolderName(rest);
  const uint32_t count = GetArchive().GetEntryCount();
  for (uint32_t i = 0; i < count; ++i) {
    const VfsEntry* e = GetArchive().GetEntry(static_cast<int>(i));
    if (!e->InUse()) continue;
    const std::string name(e->name, e->NameLength());
    if (rest.empty()) {
      out.push_back(name);
      continue;
    }
    // The name must be longer than folder and suffix together, so the two matches cannot overlap:
    // for "a/" and "txt", the entry "a/txt" has 5 bytes and is passed over.
    if (name.size() <= rest.size() + pat.size()) continue;
    if (name.compare(0, rest.size(), rest) != 0) continue;
    if (!EndsWithNoCase(name, pat)) continue;
    // Results are relative to the folder. With rest "a/", the entry "a/b/c.txt" yields "b/c.txt",
    // whose '/' marks it as lying deeper and keeps it out of a non-recursive listing.
    std::string tail = name.substr(rest.size());
    if (!recursive && tail.find('/') != std::string::npos) continue;
    out.push_back(std::move(tail));
  }
}

// ---- GeFileVfsImpl ----

GeFileVfsImpl::GeFileVfsImpl(GeFileSourceArchive* source, int entryIndex)
    : m_shared(source->m_shared), m_entryIndex(entryIndex),
      m_size(m_shared->archive.GetEntry(entryIndex)->Size()) {}

GeFileVfsImpl::~GeFileVfsImpl() {
  m_cache.input.reset();
  m_cache.output.reset();
  // What the source's OnFileClosed does, without reaching a source that may be gone.
  CountFileClosed(m_shared->openFiles);
}

GeFileSource* GeFileVfsImpl::GetSource() { return m_shared->source.load(); }

int GeFileVfsImpl::Seek(int origin, int32_t offset) {
  // Unsigned arithmetic wraps, so negative offsets work: from position 10, offset -4 gives 6. From
  // the end, size 100 and offset 4 give 96. A position past the end is noticed only by the next
  // Read.
  const uint32_t off = static_cast<uint32_t>(offset);
  if (origin == 0) m_position = off;
  else if (origin == 1) m_position += off;
  else if (origin == 2) m_position = m_size - off;
  return 0;
}

uint32_t GeFileVfsImpl::Read(void* buffer, uint32_t length) {
  // The sum is taken in 64 bits; in 32 bits a position of 4294967292 plus 8 would wrap to 4 and
  // pass the test. A refused read leaves the position where it was.
  if (!buffer || length == 0 || static_cast<uint64_t>(m_position) + length > m_size) return 0;
  if (!m_shared->archive.ReadEntryData(m_entryIndex, buffer, m_position, length, m_cache)) return 0;
  m_position += length;
  return length;
}

double GeFileVfsImpl::ReadDouble() {
  uint8_t b[8];
  if (Read(b, 8) != 8) return 0.0;
  uint64_t bits = 0;
  // The bytes are stored lowest first, so the loop starts at b[7], which ends up in the top bits.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// ---- mount order ----

int MountOtherVfs(GeFileSystem* fs, const std::string& exeFolder) {
  if (!fs) fs = GeFileSystem::Instance();
  // Joined without a separator, so exeFolder must end with one, as the result of GetExeFolder
  // does.
  const std::string addons = exeFolder + "Addons";
  std::vector<std::string> subfolders;
  ListSubfolders(subfolders, addons);
  int mounted = 0;
  for (const std::string& sub : subfolders) {
    std::vector<std::string> files;
    ListFolderFiles(files, addons + "\\" + sub, "*.vfs");
    for (const std::string& file : files) {
      // Archives of one sub-folder share its mount name; when two hold the same entry, the one
      // added first answers.
      if (fs->AddArchive(file.c_str(), 4, sub.c_str())) ++mounted;
    }
  }
  return mounted;
}

void MountVfsArchives(GeFileSystem* fs) {
  if (!fs) fs = GeFileSystem::Instance();
  // The archive paths are relative to the working folder, the add-ons to the program's.
  char cwd[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  // The key joins both folders with '|', which cannot occur in a Windows path. A changed working
  // folder therefore gives a new key and mounts a further set of sources.
  const std::string folder = (n > 0 && n < sizeof cwd ? std::string(cwd, n) : std::string()) + "|" + GetExeFolder();
  if (!fs->MarkMounted(folder)) return;
  fs->AddNdlsSource();
  fs->AddArchive(".\\vfs\\script.vfs", 2, "script");
  fs->AddArchive(".\\vfs\\map.vfs", 3, "map");
  fs->AddArchive(".\\vfs\\data.vfs", 3, "data");
  MountOtherVfs(fs, GetExeFolder());
  // Added last but searched at level 1, ahead of the archives. Call order matters only within a
  // level, as for "map" before "data".
  fs->AddDirectory();
}
