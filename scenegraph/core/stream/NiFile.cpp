/*
 * Reads and writes a disk file through one buffer, which holds either data read ahead or data
 * waiting to be written, depending on the open mode. The stream's transfer functions call Read and
 * Write, with a byte swap on the caller's side of the buffer when it is switched on. Files are
 * normally made through a replaceable hook, and a failed transfer or seek clears the good flag,
 * after which reads, writes and seeks do nothing. The remaining helpers test and create paths.
 */
#include "scenegraph/core/stream/NiFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <windows.h>

#include "platform/win32/PathMap.h"
#include "scenegraph/core/stream/NiPath.h"

namespace {

// Neither hook is ever null, since the setters put the default back when given null, so Create and
// Access call them unchecked.
NiFile::CreateFunction g_createHook = &NiFile::DefaultCreate;
NiFile::AccessFunction g_accessHook = &NiFile::DefaultAccess;

std::FILE* OpenRuntimeFile(const char* path, const char* mode) {
  if (!path || !*path) return nullptr;
  const std::string disk = platform::MapPath(path);
  if (disk.empty()) return nullptr;
  struct stat st {};
  // A directory opens as a FILE on Linux; it is never a file here.
  if (stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return nullptr;
  return std::fopen(disk.c_str(), mode);
}

bool PathIsDirectory(const char* path) {
  if (!path || !*path) return false;
  const DWORD attributes = ::GetFileAttributesA(path);
  // The invalid value has all bits set, the directory bit included, so it must be ruled out first
  // or a missing path would pass as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

NiFile::NiFile() {
  m_pfnRead = &FileRead;
  m_pfnWrite = &FileWrite;
}

NiFile::NiFile(const char* path, uint32_t mode, uint32_t bufferSize) {
  m_pfnRead = &FileRead;
  m_pfnWrite = &FileWrite;
  m_uiAbsoluteCurrentPos = 0;
  m_eMode = mode;
  // Modes other than READ_ONLY and WRITE_ONLY open for appending.
  const char* how = mode == READ_ONLY ? "rb" : (mode == WRITE_ONLY ? "wb" : "ab");
  m_pFile = OpenRuntimeFile(path, how);
  m_bGood = m_pFile != nullptr;
  // The file keeps its own buffer; a second one in the runtime would hide what reached
  // the disk.
  if (m_pFile) std::setvbuf(m_pFile, nullptr, _IONBF, 0);
  if (m_pFile && mode == READ_ONLY) {
    struct stat st {};
    if (fstat(fileno(m_pFile), &st) == 0 && st.st_size > 0) m_uiReadSize = uint64_t(st.st_size);
  }
  m_uiBufferReadSize = 0;
  m_uiPos = 0;
  if (m_bGood && bufferSize > 0) {
    m_pBuffer = static_cast<char*>(NiMemAlloc(bufferSize));
    // The size is set only once the memory exists. With size 0, Read and Write take their direct
    // paths and the file works unbuffered.
    if (m_pBuffer) m_uiBufferAllocSize = bufferSize;
  }
}

NiFile::~NiFile() {
  // Pending bytes must be written while both the buffer and the file still exist.
  if (m_bGood && m_pFile) Flush();
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
  NiMemFree(m_pBuffer);
  m_pBuffer = nullptr;
}

bool NiFile::IsGood() { return m_bGood; }

// When reading, this only discards the buffered data; the runtime file stays at the end of that
// data, so a caller that needs the logical position must work out the difference beforehand. When
// writing, a short write clears the good flag and leaves the pending count as it was.
bool NiFile::Flush() {
  if (m_eMode == READ_ONLY) {
    m_uiBufferReadSize = 0;
    m_uiPos = 0;
    return true;
  }
  if (m_uiPos > 0) {
    const size_t written = m_pFile ? std::fwrite(m_pBuffer, 1, m_uiPos, m_pFile) : 0;
    if (written != m_uiPos) {
      m_bGood = false;
      return false;
    }
    m_uiPos = 0;
  }
  return true;
}

// Does not move the absolute position; BinaryRead does that. With a 4096-byte buffer holding 100
// unread bytes, a request for 300 copies the 100, refills, and takes 200 from the start of the new
// data. A request for 5000 copies the 100 and reads the other 4900 straight into the destination.
uint32_t NiFile::Read(void* buffer, uint32_t count) {
  if (!m_bGood || !m_pFile || m_eMode != READ_ONLY) return 0;
  char* dest = static_cast<char*>(buffer);
  uint32_t delivered = 0;
  uint32_t available = m_uiBufferReadSize - m_uiPos;
  if (count > available) {
    if (available > 0) {
      std::memcpy(dest, m_pBuffer + m_uiPos, available);
      dest += available;
      delivered += available;
      count -= available;
      m_uiPos += available;
    }
    Flush();
    if (count > m_uiBufferAllocSize) {
      return delivered + uint32_t(std::fread(dest, 1, count, m_pFile));
    }
    m_uiBufferReadSize = uint32_t(std::fread(m_pBuffer, 1, m_uiBufferAllocSize, m_pFile));
    // The refill came up short at the end of the file, so only what arrived is delivered.
    if (count > m_uiBufferReadSize) count = m_uiBufferReadSize;
  }
  if (count > 0) {
    std::memcpy(dest, m_pBuffer + m_uiPos, count);
    m_uiPos += count;
  }
  return delivered + count;
}

// With a 4096-byte buffer holding 4000 bytes, writing 200 fills the 96 free bytes, flushes, and
// buffers the other 104. A failed flush returns 0 even though part of the input was already
// copied.
uint32_t NiFile::Write(const void* buffer, uint32_t count) {
  if (!m_bGood || !m_pFile || m_eMode == READ_ONLY) return 0;
  const char* src = static_cast<const char*>(buffer);
  uint32_t taken = 0;
  const uint32_t room = m_uiBufferAllocSize - m_uiPos;
  if (count > room) {
    if (room > 0) {
      std::memcpy(m_pBuffer + m_uiPos, src, room);
      src += room;
      taken += room;
      count -= room;
      m_uiPos = m_uiBufferAllocSize;
    }
    if (!Flush()) return 0;
    // The buffer is empty here, so writing directly keeps the bytes in order.
    if (count >= m_uiBufferAllocSize) {
      return taken + uint32_t(std::fwrite(src, 1, count, m_pFile));
    }
  }
  if (count > 0) {
    std::memcpy(m_pBuffer + m_uiPos, src, count);
    m_uiPos += count;
  }
  return taken + count;
}

void NiFile::Seek(int32_t offset, int32_t origin) {
  if (!m_bGood || !m_pFile) return;
  int64_t off = offset;
  if (origin == ms_iSeekCur) {
    // Moves inside the buffered data need no system call. When writing, the read size is 0, so
    // this branch is not taken and the pending bytes are flushed before the file moves.
    const int64_t target = int64_t(m_uiPos) + offset;
    if (target >= 0 && target < int64_t(m_uiBufferReadSize)) {
      m_uiPos = uint32_t(target);
      // A negative offset wraps in the unsigned addition and so subtracts correctly.
      m_uiAbsoluteCurrentPos += uint32_t(offset);
      return;
    }
    // The file stands at the end of the buffered data.
    if (m_eMode == READ_ONLY) off = target - int64_t(m_uiBufferReadSize);
  }
  Flush();
  const int whence = origin == ms_iSeekSet ? SEEK_SET : (origin == ms_iSeekCur ? SEEK_CUR : SEEK_END);
  m_bGood = std::fseek(m_pFile, long(off), whence) == 0;
  if (m_bGood) {
    const long pos = std::ftell(m_pFile);
    m_uiAbsoluteCurrentPos = pos < 0 ? 0 : uint32_t(pos);
  }
}

void NiFile::SeekRelative(int32_t offset) { Seek(offset, ms_iSeekCur); }

uint32_t NiFile::GetFileSize() {
  if (!m_pFile) return 0;
  long current = std::ftell(m_pFile);
  if (current < 0) current = 0;
  if (std::fseek(m_pFile, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(m_pFile);
  // Going back matters because buffered reading relies on the file standing right after the
  // buffered data.
  std::fseek(m_pFile, current, SEEK_SET);
  return size < 0 ? 0 : uint32_t(size);
}

bool NiFile::GetBytesLeft(uint64_t& left) {
  left = 0;
  // A good file open for writing returns true with 0 bytes left; a failed one returns false.
  if (!m_bGood || !m_pFile || m_eMode != READ_ONLY) return m_bGood;
  const uint64_t pos = m_uiAbsoluteCurrentPos;
  left = m_uiReadSize > pos ? m_uiReadSize - pos : 0;
  return true;
}

// The buffer holds bytes in file order, so the setting can change between two transfers without
// flushing.
void NiFile::SetEndianSwap(bool swap) {
  m_pfnRead = swap ? &FileReadSwap : &FileRead;
  m_pfnWrite = swap ? &FileWriteSwap : &FileWrite;
}

uint32_t NiFile::FileRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t*,
                          uint32_t) {
  return static_cast<NiFile*>(stream)->Read(buffer, bytes);
}

uint32_t NiFile::FileWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                           const uint32_t*, uint32_t) {
  return static_cast<NiFile*>(stream)->Write(buffer, bytes);
}

uint32_t NiFile::FileReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                              const uint32_t* sizes, uint32_t count) {
  if (bytes == 0) return 0;
  const uint32_t got = static_cast<NiFile*>(stream)->Read(buffer, bytes);
  // Only the bytes that arrived are swapped.
  SwapBytes(buffer, got, sizes, count);
  return got;
}

uint32_t NiFile::FileWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                               const uint32_t* sizes, uint32_t count) {
  if (bytes == 0) return 0;
  // The caller's data is const, so the swap works on a copy; if that cannot be allocated, nothing
  // is written.
  void* copy = NiMemAlloc(bytes);
  if (!copy) return 0;
  std::memcpy(copy, buffer, bytes);
  SwapBytes(copy, bytes, sizes, count);
  const uint32_t put = static_cast<NiFile*>(stream)->Write(copy, bytes);
  NiMemFree(copy);
  return put;
}

NiFile* NiFile::Create(const char* path, uint32_t mode, uint32_t bufferSize) {
  return g_createHook(path, mode, bufferSize);
}

bool NiFile::Access(const char* path, uint32_t mode) { return g_accessHook(path, mode); }

void NiFile::SetCreateHook(CreateFunction hook) { g_createHook = hook ? hook : &DefaultCreate; }

void NiFile::SetAccessHook(AccessFunction hook) { g_accessHook = hook ? hook : &DefaultAccess; }

NiFile::CreateFunction NiFile::GetCreateHook() { return g_createHook; }

NiFile::AccessFunction NiFile::GetAccessHook() { return g_accessHook; }

// Null means out of memory only. A path that cannot be opened still gives an object, whose IsGood
// is false.
NiFile* NiFile::DefaultCreate(const char* path, uint32_t mode, uint32_t bufferSize) {
  try {
    return new NiFile(path, mode, bufferSize);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool NiFile::DefaultAccess(const char* path, uint32_t mode) {
  if (!path || !*path || PathIsDirectory(path)) return false;
  if (mode == READ_ONLY) {
    NiFile probe(path, READ_ONLY, 0);
    return probe.IsGood();
  }
  // Writing: an existing file must open for update (which neither truncates nor moves
  // anything); a new one needs a writable folder.
  const std::string disk = platform::MapPath(path);
  struct stat st {};
  if (stat(disk.c_str(), &st) == 0) {
    std::FILE* f = std::fopen(disk.c_str(), "r+b");
    if (!f) return false;
    std::fclose(f);
    return true;
  }
  // The folder is the part before the last slash: "/a/b" gives "/a", "/b" gives "/", and "b" gives
  // the current folder.
  const size_t cut = disk.find_last_of('/');
  const std::string folder = cut == std::string::npos ? std::string(".")
                             : cut == 0                ? std::string("/")
                                                       : disk.substr(0, cut);
  struct stat fst {};
  return stat(folder.c_str(), &fst) == 0 && S_ISDIR(fst.st_mode) &&
         access(folder.c_str(), W_OK) == 0;
}

bool NiFile::DirectoryExists(const char* path) { return PathIsDirectory(path); }

bool NiFile::CreateDirectory(const char* path) {
  if (!path || !*path) return false;
  return ::CreateDirectoryA(path, nullptr) != 0;
}

bool NiFile::CreateDirectoryRecursive(const char* path) {
  if (!path) return false;
  if (DirectoryExists(path)) return true;
  const size_t length = std::strlen(path);
  // The limit includes the terminating zero, so 259 characters is the longest path accepted.
  if (length >= 260) return false;
  char work[260];
  std::memcpy(work, path, length + 1);
  NiPath::StandardizeSeparators(work);
  // The drive and leading separators are skipped so that the root itself is not created.
  size_t i = (work[0] && work[1] == ':') ? 2 : 0;
  while (work[i] == '\\') ++i;
  for (; work[i]; ++i) {
    if (work[i] != '\\') continue;
    // Cuts the path at each separator to create parents first: for C:\a\b, C:\a is made here and
    // the full path after the loop.
    work[i] = 0;
    if (!DirectoryExists(work) && !CreateDirectory(work)) return false;
    work[i] = '\\';
  }
  return DirectoryExists(work) || CreateDirectory(work);
}
