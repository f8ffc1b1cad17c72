/*
 * Serves loose files below a root folder. Names are checked, joined to the root as plain text and
 * passed to the gefs disk helpers, so a root that is not empty must bring its own trailing
 * separator. Open returns a GeFileStdImpl, which wraps a stdio stream, while ListFiles collects
 * names through the recursive Walk. The lock covers attribute queries and opening, not listings or
 * later reads and writes.
 */
#include "engine/fs/GeFileSourceDirectory.h"

#include <memory>

#include "engine/fs/GeFsDisk.h"

namespace {

// Names reach a source already normalised and are used as they are. One that would still
// leave the root (a leading separator, a drive or stream colon, a ".." component) is
// refused, never rewritten.
bool StaysUnderRoot(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  size_t start = 0;
  // The loop also runs for i equal to the size, so the last component is tested as well: "a/.." is
  // refused at i = 4. Two-byte characters are skipped whole, since their second byte may look like
  // '\'.
  for (size_t i = 0; i <= name.size();) {
    const size_t n = i < name.size() ? GbkCharLength(name, i) : 1;
    const bool end = i == name.size() || (n == 1 && (name[i] == '/' || name[i] == '\\'));
    if (end) {
      if (name.compare(start, i - start, "..") == 0) return false;
      start = i + 1;
    } else if (n == 1 && name[i] == ':') {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

GeFileSourceDirectory::GeFileSourceDirectory(std::string root) : m_root(std::move(root)) {}

bool GeFileSourceDirectory::IsWritable(const std::string& name) {
  if (!StaysUnderRoot(name)) return false;
  VrkCriticalSectionLock lock(&m_lock);
  gefs::DiskAttributes a = gefs::DiskGetAttributes(m_root + name);
  // A name that is not on disk counts as writable, because opening it for writing would create it.
  return !a.exists || !a.readOnly;
}

bool GeFileSourceDirectory::Exists(const std::string& name) {
  if (!StaysUnderRoot(name)) return false;
  VrkCriticalSectionLock lock(&m_lock);
  gefs::DiskAttributes a = gefs::DiskGetAttributes(m_root + name);
  // A file without the archive flag is reported absent too, although Open does not look at that
  // flag.
  return a.exists && !a.directory && a.archive;
}

bool GeFileSourceDirectory::GetFullPath(const std::string& name, std::string& out) {
  if (!StaysUnderRoot(name)) return false;
  out = m_root + name;
  return true;
}

GeFile* GeFileSourceDirectory::Open(const std::string& name, int mode) {
  if (!StaysUnderRoot(name)) return nullptr;
  VrkCriticalSectionLock lock(&m_lock);
  auto file = std::make_unique<GeFileStdImpl>(this);
  if (!file->Open(m_root + name, mode)) return nullptr;
  return file.release();
}

void GeFileSourceDirectory::Walk(std::vector<std::string>& out, const std::string& base,
                                 const std::string& prefix, const std::string& pattern,
                                 bool recursive) {
  std::vector<gefs::DiskEntry> files;
  // The pattern would also filter out folders, so this pass gathers the files and a second one
  // with "*" finds the folders to descend into.
  gefs::DiskListFolder(base + prefix, "*" + pattern, files);
  for (const auto& e : files) {
    if (e.directory) continue;
    std::string name = prefix + e.name;
    // Only the reported name is lowered; the recursion keeps the spelling found on disk.
    GbkToLowerAsciiInPlace(name);
    out.push_back(std::move(name));
  }
  if (!recursive) return;
  std::vector<gefs::DiskEntry> all;
  gefs::DiskListFolder(base + prefix, "*", all);
  for (const auto& e : all) {
    // Skipping names that begin with '.' keeps "." and ".." from causing endless recursion; other
    // folders named that way are left out as well.
    if (!e.directory || e.name.empty() || e.name[0] == '.') continue;
    Walk(out, base, prefix + e.name + "/", pattern, recursive);
  }
}

void GeFileSourceDirectory::ListFiles(std::vector<std::string>& out, const std::string& folder,
                                      const std::string& pattern, bool recursive) {
  out.reserve(out.size() + 256);
  std::string f = folder;
  if (!f.empty()) {
    if (!NormalizeSafeFileName(f)) return;
    if (!f.empty()) NormalizeFolderName(f);
  }
  // The prefix starts empty, so the names come out relative to the folder asked for, not to the
  // root.
  Walk(out, m_root + f, std::string(), pattern, recursive);
}

// ---- GeFileStdImpl ----

GeFileStdImpl::~GeFileStdImpl() {
  if (m_stream) std::fclose(m_stream);
  // The owner is a raw pointer, so the file must be destroyed before its source, unlike an archive
  // entry.
  if (m_owner) m_owner->OnFileClosed();
}

bool GeFileStdImpl::Open(const std::string& path, int mode) {
  if (m_stream) {
    std::fclose(m_stream);
    m_stream = nullptr;
  }
  m_path = path;
  m_mode = mode;
  // Opening a read-only file with "wb" fails, so the attribute has to go first; other writing
  // modes leave it and fail on such a file.
  if (mode == 2 && gefs::DiskGetAttributes(path).exists) gefs::DiskClearReadOnly(path);
  m_stream = gefs::DiskOpen(path, mode == 0 ? "rb" : "wb");
  if (!m_stream) return false;
  // The size is measured once, here. Since "wb" empties the file, GetSize reports 0 for a file
  // opened for writing, and Write does not change that.
  std::fseek(m_stream, 0, SEEK_END);
  long end = std::ftell(m_stream);
  std::fseek(m_stream, 0, SEEK_SET);
  m_size = end > 0 ? static_cast<uint32_t>(end) : 0;
  return true;
}

uint32_t GeFileStdImpl::GetCreationTime() { return gefs::DiskGetAttributes(m_path).creationTime; }

uint32_t GeFileStdImpl::GetModificationTime() {
  return gefs::DiskGetAttributes(m_path).modificationTime;
}

uint32_t GeFileStdImpl::Tell() {
  if (!m_stream) return 0;
  long pos = std::ftell(m_stream);
  return pos > 0 ? static_cast<uint32_t>(pos) : 0;
}

int GeFileStdImpl::Seek(int origin, int32_t offset) {
  if (!m_stream) return -1;
  int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
  return std::fseek(m_stream, offset, whence);
}

uint32_t GeFileStdImpl::Read(void* buffer, uint32_t length) {
  if (!m_stream || !buffer) return 0;
  size_t got = std::fread(buffer, 1, length, m_stream);
  // A short read returns 0 although the stream has moved: asking for 10 bytes with 6 left puts
  // those 6 in the buffer and leaves the position at the end.
  return got == length ? length : 0;
}

uint32_t GeFileStdImpl::Write(const void* data, uint32_t length) {
  if (!m_stream || !data || length == 0) return 0;
  // The data is passed as one item of length bytes, so fwrite returns 1 or 0 and a partial write
  // is reported as 0.
  return std::fwrite(data, length, 1, m_stream) == 1 ? length : 0;
}
