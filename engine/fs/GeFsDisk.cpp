/*
 * Carries out the file layer's disk work: attribute queries, opening, clearing the read-only flag,
 * wildcard listing and finding the program file. The functions share no state, and failure shows
 * in the result as default attributes, null, false or an empty string. Attribute and listing calls
 * take the path as given, while stat and fopen get it through MapPath first.
 */
#include "engine/fs/GeFsDisk.h"

#include <sys/stat.h>

#include <algorithm>

#include "PathMap.h"
#include "engine/util/GeLog.h"
#include "windows.h"

namespace gefs {

DiskAttributes DiskGetAttributes(const std::string& path) {
  DiskAttributes a;
  const DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return a;
  a.exists = true;
  a.directory = (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
  a.readOnly = (attr & FILE_ATTRIBUTE_READONLY) != 0;
  a.archive = (attr & FILE_ATTRIBUTE_ARCHIVE) != 0;
  struct stat st;
  // The times stay 0 when stat fails, although exists is already true.
  if (::stat(platform::MapPath(path).c_str(), &st) == 0) {
    a.creationTime = static_cast<uint32_t>(static_cast<uint64_t>(st.st_ctime));
    a.modificationTime = static_cast<uint32_t>(static_cast<uint64_t>(st.st_mtime));
  }
  return a;
}

FILE* DiskOpen(const std::string& path, const char* mode) {
  if (path.empty()) return nullptr;
  const std::string mapped = platform::MapPath(path);
  struct stat st;
  // On POSIX systems fopen can succeed on a folder and fail only at the first read, so folders are
  // turned away here.
  if (::stat(mapped.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
  return std::fopen(mapped.c_str(), mode);
}

bool DiskClearReadOnly(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) return false;
  return SetFileAttributesA(path.c_str(), attr & ~FILE_ATTRIBUTE_READONLY) != FALSE;
}

bool DiskListFolder(const std::string& folder, const std::string& pattern,
                    std::vector<DiskEntry>& out) {
  std::string search = folder;
  // Folder "data" with pattern "*.txt" searches "data\*.txt"; an empty folder leaves the bare
  // pattern.
  if (!search.empty() && search.back() != '\\' && search.back() != '/') search += '\\';
  search += pattern;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(search.c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::vector<DiskEntry> found;
  do {
    const std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    found.push_back({name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  // Sorted before joining out, so entries the caller already had keep their place in front.
  std::sort(found.begin(), found.end(),
            [](const DiskEntry& a, const DiskEntry& b) { return a.name < b.name; });
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

std::string DiskExePath() {
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // A path too long for the buffer is cut and n equals the buffer size, so that counts as failure.
  if (n == 0 || n >= sizeof buf) return {};
  return std::string(buf, n);
}

void FsLogError(const std::string& text) { WriteLog("FileSystem", GE_LOG_ERROR, text.c_str()); }

}  // namespace gefs
