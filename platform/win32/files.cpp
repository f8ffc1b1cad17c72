// Files and folders over POSIX calls; every name goes through MapPath.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "PathMap.h"
#include "TextConv.h"
#include "base/GeGbkRule.h"
#include "internal.h"

using namespace platform::detail;

namespace {

// Owns the descriptor: it closes when the last shared_ptr to the object goes, so a call that still
// holds one from FileFor can finish its work. canRead and canWrite keep the access asked for at
// opening, which ReadFile, WriteFile and SetEndOfFile check themselves.
struct FileObj : KObject {
  int fd = -1;
  bool canRead = false;
  bool canWrite = false;
  ~FileObj() override {
    if (fd >= 0) close(fd);
  }
};

// A finished listing, not a live directory stream. FindFirstFileA fills and sorts entries, hands
// out entry 0 and sets next to 1; FindNextFileA then walks next up to entries.size().
struct FindObj : KObject {
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

// POSIX reports a missing file and a missing folder on the way with the same ENOENT, while Windows
// callers expect two codes, so the caller finds out which it was and passes parentMissing. Codes
// without a case, such as EACCES, EROFS or EXDEV, read as access denied.
DWORD ErrnoToError(int e, bool parentMissing = false) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
      return parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case ENAMETOOLONG:
      return 206;  // ERROR_FILENAME_EXCED_RANGE
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

// A name without a slash lies in the current directory, which counts as present. For "/a.txt" the
// slash is at 0, and the parent must be "/" rather than the empty string that substr would give.
bool ParentExists(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return true;
  std::string parent = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FailFromErrno(const std::string& path) {
  // errno is copied first because the stat inside ParentExists can overwrite it. For the same
  // reason callers must come here straight after the failed call.
  int e = errno;
  SetLastError(ErrnoToError(e, (e == ENOENT || e == ENOTDIR) && !ParentExists(path)));
}

// The 11644473600 seconds lie between 1601 and 1970. A time of 1.5 s after 1970 gives 11644473601
// * 10000000 + 5000000 = 116444736015000000, which is then split into its low and high 32 bits.
FILETIME ToFileTime(const timespec& ts) {
  // 100 ns units since 1601-01-01
  uint64_t t = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

// The archive attribute, per file. Files carry it unless SetFileAttributes cleared it; as on
// Windows, a change of the file's contents (its modification time) sets it again. Kept by
// device and inode, so a rename keeps the state.
struct FileKey {
  dev_t dev;
  ino_t ino;
  // Inode numbers are unique only within one device, so the device is compared first and the inode
  // decides between files on the same one.
  bool operator<(const FileKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};
std::mutex g_archiveLock;
// Holds just the files whose attribute was cleared; a file without an entry has the attribute. The
// map lives in memory, so the state ends with the process. Access needs g_archiveLock.
std::map<FileKey, timespec> g_archiveCleared;  // file -> modification time when cleared

// Asking can change the state: once the modification time differs from the recorded one, the entry
// is dropped and the file counts as changed from then on, even if its old time is later put back.
bool HasArchiveAttribute(const struct stat& st) {
  std::lock_guard<std::mutex> lock(g_archiveLock);
  auto it = g_archiveCleared.find(FileKey{st.st_dev, st.st_ino});
  if (it == g_archiveCleared.end()) return true;
  if (it->second.tv_sec == st.st_mtim.tv_sec && it->second.tv_nsec == st.st_mtim.tv_nsec) return false;
  g_archiveCleared.erase(it);
  return true;
}

// st must describe the file as it is now, because its modification time becomes the mark that
// HasArchiveAttribute compares with. A stale one would make the attribute reappear at the next
// query.
void SetArchiveAttribute(const struct stat& st, bool on) {
  std::lock_guard<std::mutex> lock(g_archiveLock);
  if (on)
    g_archiveCleared.erase(FileKey{st.st_dev, st.st_ino});
  else
    g_archiveCleared[FileKey{st.st_dev, st.st_ino}] = st.st_mtim;
}

// A directory gets no archive bit. A 0644 file with the archive attribute cleared ends with no
// bits and reads as FILE_ATTRIBUTE_NORMAL; the same file with mode 0444 reads as
// FILE_ATTRIBUTE_READONLY alone.
DWORD AttributesOf(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode))
    a = FILE_ATTRIBUTE_DIRECTORY;
  else if (HasArchiveAttribute(st))
    a = FILE_ATTRIBUTE_ARCHIVE;
  // Only the owner's write bit counts, which is also the bit SetFileAttributesA gives back when it
  // lifts read-only.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a ? a : FILE_ATTRIBUTE_NORMAL;  // a file without any attribute reads as "normal"
}

// Sets the error itself when the handle is unknown or belongs to another kind of object, so
// callers just return their own failure value on null.
std::shared_ptr<FileObj> FileFor(HANDLE h) {
  auto f = FindHandleAs<FileObj>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}



// Wildcard match, '*' any run and '?' one character, ASCII letters in either case.
bool WildMatch(const char* pat, const char* name) {
  if (*pat == '\0') return *name == '\0';
  if (*pat == '*') {
    while (*pat == '*') ++pat;
    // A star at the end takes whatever is left, including nothing.
    if (*pat == '\0') return true;
    // Tries the rest of the pattern at each character start of the name. For "*.txt" on "a.txt" it
    // fails at 'a' and matches one character on. Stepping by whole characters keeps it from
    // matching in the middle of a double-byte one.
    for (const char* n = name;; n += GbkCharLength(n)) {
      if (WildMatch(pat, n)) return true;
      if (*n == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  size_t pl = GbkCharLength(pat), nl = GbkCharLength(name);
  // '?' uses up one character, which may be two bytes of the name but is one byte of the pattern.
  if (*pat == '?') return WildMatch(pat + 1, name + nl);
  if (pl != nl) return false;
  if (pl == 1) return GeAsciiLower(*pat) == GeAsciiLower(*name) && WildMatch(pat + 1, name + 1);
  // Double-byte characters must agree byte for byte. Their second byte can have the value of an
  // ASCII letter, so folding case here would make different characters equal.
  return pat[0] == name[0] && pat[1] == name[1] && WildMatch(pat + 2, name + 2);
}

// Index just after the last separator outside double-byte characters (0 when none).
size_t NameStart(const char* s) {
  size_t start = 0;
  for (size_t i = 0; s[i];) {
    size_t len = GbkCharLength(s + i);
    // The second byte of a GBK character can be 0x5C, the backslash, so only single-byte
    // characters count as separators. A colon counts just at index 1, after a drive letter: "C:x"
    // gives 2, and "C:\data\*.cfg" gives 8.
    if (len == 1 && (s[i] == '\\' || s[i] == '/' || (i == 1 && s[i] == ':'))) start = i + 1;
    i += len;
  }
  return start;
}

}  // namespace

// Share mode, security attributes and template are ignored. The disposition becomes open flags, a
// directory is refused, and the new descriptor is wrapped in a FileObj with the access asked for.
// With neither read nor write access the file is opened read-only, yet ReadFile refuses the handle
// while size and time queries work.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags, HANDLE) {
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (ShouldFail(platform::test::Fail::CreateFile)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  bool wantRead = access & (GENERIC_READ | GENERIC_ALL);
  bool wantWrite = access & (GENERIC_WRITE | GENERIC_ALL);
  int oflags = O_CLOEXEC | (wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY);
  switch (disposition) {
    case CREATE_NEW: oflags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags |= O_CREAT; break;
    // Truncating needs write access, so the combination is turned down before the file is touched.
    case TRUNCATE_EXISTING:
      if (!wantWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      oflags |= O_TRUNC;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  std::string path = platform::MapPath(name);
  // Whether the file was there must be learnt before open, since a successful open with O_CREAT
  // does not tell a new file from an old one.
  struct stat before;
  bool existed = stat(path.c_str(), &before) == 0;
  // POSIX would open a directory for reading; here callers get access denied instead.
  if (existed && S_ISDIR(before.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // The mode matters only if open creates the file. With 0444 this descriptor can still write; it
  // is later opens that the missing write bits hold back.
  mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0644;
  int fd = open(path.c_str(), oflags, mode);
  if (fd < 0) {
    FailFromErrno(path);
    return INVALID_HANDLE_VALUE;
  }
  auto f = std::make_shared<FileObj>();
  f->fd = fd;
  f->canRead = wantRead;
  f->canWrite = wantWrite;
  HANDLE h = AddHandle(f);
  // The last error carries news on success too: ERROR_ALREADY_EXISTS tells the caller that
  // CREATE_ALWAYS or OPEN_ALWAYS found an existing file. It is set last so that nothing done
  // before it shows through.
  SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                       : ERROR_SUCCESS);
  return h;
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags,
                   HANDLE templateFile) {
  if (!name) return CreateFileA(nullptr, access, share, sa, disposition, flags, templateFile);
  // The converted string is a temporary that lives until the end of this statement, which covers
  // the whole call.
  return CreateFileA(platform::Utf16ToGbk(name).c_str(), access, share, sa, disposition, flags, templateFile);
}

// Loops because one read may deliver less than asked. Reaching the end of the file is a success
// with a smaller count, and with 0 when nothing was left; CopyFileA relies on that to stop.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED) {
  if (read) *read = 0;
  auto f = FileFor(file);
  if (!f) return FALSE;
  if (!f->canRead) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (toRead && !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < toRead) {
    ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, toRead - done);
    if (n < 0) {
      // A signal interrupted the call before it moved data, so the same read is tried again.
      if (errno == EINTR) continue;
      // The bytes that arrived before the error are still reported, as the file position has
      // already moved past them.
      if (read) *read = done;
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read) *read = done;
  return TRUE;
}

// Repeats partial writes until the whole buffer is out. On an error the count holds what was
// written before it, and a full disk gets a code of its own.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  auto f = FileFor(file);
  if (!f) return FALSE;
  if (!f->canWrite) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (toWrite && !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, toWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (written) *written = done;
      SetLastError(errno == ENOSPC ? 112 /* ERROR_DISK_FULL */ : ERROR_WRITE_FAULT);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written) *written = done;
  return TRUE;
}

// Turns the three methods into one absolute position. In a 100-byte file, FILE_END with -10 seeks
// to 90, while -101 would give -1 and reports ERROR_NEGATIVE_SEEK. Positions past the end are
// allowed, as lseek accepts them.
static bool SeekTo(FileObj& f, int64_t distance, DWORD method, int64_t* result) {
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  off_t base = whence == SEEK_SET ? 0 : lseek(f.fd, 0, whence);
  if (base < 0 || static_cast<int64_t>(base) + distance < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return false;
  }
  off_t pos = lseek(f.fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (pos < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *result = pos;
  // Clearing the error is part of the result: SetFilePointer may return a low half equal to its
  // failure value, and then only the last error tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return true;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
  auto f = FileFor(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part, the two halves form one signed 64-bit number and the low half is taken as
  // unsigned: high -1 and low -10 mean -10, but high 0 and low -10 mean 4294967286 forward.
  // Without it, the distance is a signed 32-bit value.
  int64_t d = distanceHigh ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                                  static_cast<uint32_t>(distance))
                           : static_cast<int64_t>(distance);
  int64_t pos = 0;
  if (!SeekTo(*f, d, method, &pos)) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) {
    *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  } else if (pos > 0xFFFFFFFELL) {
    // 0xFFFFFFFF is the failure value, so a caller that gave no high part can be told positions up
    // to 4294967294.
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  return static_cast<DWORD>(pos);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
  auto f = FileFor(file);
  if (!f) return FALSE;
  int64_t pos = 0;
  if (!SeekTo(*f, distance.QuadPart, method, &pos)) return FALSE;
  if (newPosition) newPosition->QuadPart = pos;
  return TRUE;
}

// A file of 5368709120 bytes returns 1073741824 with a high half of 1. The last error is cleared
// on success because a low half of 0xFFFFFFFF looks like INVALID_FILE_SIZE.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  auto f = FileFor(file);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) {
    if (f) SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  auto f = FileFor(file);
  struct stat st;
  if (!f || !size || fstat(f->fd, &st) != 0) return FALSE;
  size->QuadPart = st.st_size;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  auto f = FileFor(file);
  if (!f) return FALSE;
  // The current position becomes the file's length. ftruncate also lengthens, filling with zeros,
  // and leaves the position where it is.
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  if (!f->canWrite || pos < 0 || ftruncate(f->fd, pos) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  auto f = FileFor(file);
  if (!f) return FALSE;
  fdatasync(f->fd);
  return TRUE;
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  auto f = FileFor(file);
  struct stat st;
  if (!f || fstat(f->fd, &st) != 0) return FALSE;
  // Plain stat has no creation time, so the modification time stands in for it, as in
  // FindFirstFileA.
  if (creation) *creation = ToFileTime(st.st_mtim);
  if (lastAccess) *lastAccess = ToFileTime(st.st_atim);
  if (lastWrite) *lastWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path = platform::MapPath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    FailFromErrno(path);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

DWORD GetFileAttributesW(LPCWSTR name) {
  return GetFileAttributesA(name ? platform::Utf16ToGbk(name).c_str() : nullptr);
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
  if (!name) return FALSE;
  std::string path = platform::MapPath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    FailFromErrno(path);
    return FALSE;
  }
  mode_t mode = st.st_mode & 07777;
  // Read-only takes the write bits from owner, group and others; lifting it returns the owner's
  // alone. A 0664 file goes to 0444 and then to 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) {
    FailFromErrno(path);
    return FALSE;
  }
  // st dates from before the chmod, which is fine here: chmod leaves the modification time alone,
  // and that is what gets recorded.
  if (!S_ISDIR(st.st_mode)) SetArchiveAttribute(st, (attributes & FILE_ATTRIBUTE_ARCHIVE) != 0);
  return TRUE;
}

// Reads the whole folder at once, so files made or removed later do not disturb FindNextFileA.
// Wildcards work in the last part of the pattern only; the folder part is opened as written.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  size_t start = NameStart(pattern);
  std::string dirName(pattern, start);
  std::string namePattern(pattern + start);
  // On Windows "*.*" also matches names without a dot, which WildMatch would turn away.
  if (namePattern == "*.*") namePattern = "*";
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string dir = platform::MapPath(dirName.empty() ? "." : dirName);
  DIR* d = opendir(dir.c_str());
  if (!d) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObj>();
  while (dirent* e = readdir(d)) {
    std::string gbk = platform::Utf8ToGbk(e->d_name);
    // cFileName has room for MAX_PATH bytes with the terminator, so longer names are left out
    // instead of being cut.
    if (gbk.size() >= MAX_PATH || !WildMatch(namePattern.c_str(), gbk.c_str())) continue;
    struct stat st;
    // An entry that vanished since readdir, or a link that leads nowhere, is skipped.
    if (stat((dir + "/" + e->d_name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAA fd{};
    fd.dwFileAttributes = AttributesOf(st);
    fd.ftCreationTime = ToFileTime(st.st_mtim);
    fd.ftLastAccessTime = ToFileTime(st.st_atim);
    fd.ftLastWriteTime = ToFileTime(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(fd.cFileName, gbk.c_str(), gbk.size() + 1);
    find->entries.push_back(fd);
  }
  closedir(d);
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // readdir gives no particular order; sorting by bytes makes the listing repeatable.
  std::sort(find->entries.begin(), find->entries.end(), [](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    return std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  *data = find->entries[0];
  find->next = 1;
  SetLastError(ERROR_SUCCESS);
  return AddHandle(find);
}

BOOL FindNextFileA(HANDLE h, LPWIN32_FIND_DATAA data) {
  auto find = FindHandleAs<FindObj>(h);
  if (!find || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (find->next >= find->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = find->entries[find->next++];
  return TRUE;
}

BOOL FindClose(HANDLE h) {
  // Checks the kind of object first, so a file handle passed here is refused rather than closed.
  if (!FindHandleAs<FindObj>(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(h);
}

BOOL CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string p = platform::MapPath(path);
  if (mkdir(p.c_str(), 0755) != 0) {
    // An existing name is ERROR_ALREADY_EXISTS for a folder, where ErrnoToError would say
    // ERROR_FILE_EXISTS. ENOENT from mkdir means that a parent is missing, as just one level is
    // created.
    if (errno == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else if (errno == ENOENT || errno == ENOTDIR)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      FailFromErrno(p);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
  return CreateDirectoryA(path ? platform::Utf16ToGbk(path).c_str() : nullptr, sa);
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  std::string p = platform::MapPath(path);
  if (rmdir(p.c_str()) != 0) {
    FailFromErrno(p);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  std::string p = platform::MapPath(name);
  struct stat st;
  // stat follows links, so a link to a directory is refused like the directory itself.
  if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (unlink(p.c_str()) != 0) {
    FailFromErrno(p);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR name) { return DeleteFileA(name ? platform::Utf16ToGbk(name).c_str() : nullptr); }

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
  if (!from || !to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string src = platform::MapPath(from);
  std::string dst = platform::MapPath(to);
  struct stat st;
  if (stat(src.c_str(), &st) != 0) {
    FailFromErrno(src);
    return FALSE;
  }
  // rename replaces an existing target silently, so the check has to come first. lstat also
  // notices a link that leads nowhere. Moving a name onto itself is let through and changes
  // nothing.
  if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(dst.c_str(), &st) == 0 && src != dst) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (rename(src.c_str(), dst.c_str()) != 0) {
    // The source was found above, so a missing folder is looked for on the target's side.
    FailFromErrno(dst);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileExA(from, to, 0); }

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  // The source is opened first: if it is missing, the target has not yet been created or
  // truncated.
  HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return FALSE;
  HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, nullptr, failIfExists ? CREATE_NEW : CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    // Kept aside because closing the other handle may change the last error.
    DWORD e = GetLastError();
    CloseHandle(in);
    SetLastError(e == ERROR_FILE_EXISTS ? ERROR_FILE_EXISTS : e);
    return FALSE;
  }
  char buf[65536];
  BOOL ok = TRUE;
  for (;;) {
    DWORD n = 0, w = 0;
    if (!ReadFile(in, buf, sizeof buf, &n, nullptr)) {
      ok = FALSE;
      break;
    }
    if (n == 0) break;
    if (!WriteFile(out, buf, n, &w, nullptr) || w != n) {
      ok = FALSE;
      break;
    }
  }
  CloseHandle(in);
  CloseHandle(out);
  return ok;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  std::string name = ToWindowsName(cwd);
  // Two meanings in one result: on success the length without the terminator, otherwise the size
  // needed with it. A 7-character name returns 7 for a buffer of 8, and 8 for a buffer of 7.
  if (!buffer || name.size() >= size) return static_cast<DWORD>(name.size() + 1);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return static_cast<DWORD>(name.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
  if (!path) return FALSE;
  std::string p = platform::MapPath(path);
  // The current directory belongs to the process, so this changes it for the other threads as
  // well.
  if (chdir(p.c_str()) != 0) {
    FailFromErrno(p);
    return FALSE;
  }
  return TRUE;
}
