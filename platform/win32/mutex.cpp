// Mutex objects. Named ones are found by name in this process; a lock file held with flock tells a
// second process that the name is taken.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "TextConv.h"
#include "internal.h"

using namespace platform::detail;

namespace {

struct MutexObj : KObject {
  DWORD owner = 0;
  int count = 0;
  int lockFd = -1;  // held while this process owns the name
  std::u16string name;
  bool Signaled(DWORD tid) override { return owner == 0 || owner == tid; }
  void Acquire(DWORD tid) override {
    owner = tid;
    ++count;
  }
  ~MutexObj() override;
};

// A live named mutex of the index; null when the name has none.
std::shared_ptr<MutexObj> LiveName(HandleState& state, const std::u16string& name) {
  auto it = state.mutexNames.find(name);
  return it == state.mutexNames.end() ? nullptr : std::static_pointer_cast<MutexObj>(it->second.lock());
}

MutexObj::~MutexObj() {
  if (lockFd >= 0) close(lockFd);
  if (!name.empty()) {
    HandleState& state = Handles();
    std::lock_guard<std::mutex> lock(state.namesLock);
    auto it = state.mutexNames.find(name);
    if (it != state.mutexNames.end() && it->second.expired()) state.mutexNames.erase(it);
  }
}

std::string LockDir() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid())
    return std::string(runtime) + "/ge-mutex";
  return "/tmp/ge-mutex-" + std::to_string(getuid());
}

// A private folder of ours: created 0700, refused when someone else owns it.
bool EnsureLockDir(const std::string& dir) {
  mkdir(dir.c_str(), 0700);
  struct stat st;
  return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 0077) == 0;
}

std::string LockFileName(const std::u16string& name) {
  // FNV-1a over the UTF-16 units, plus a readable ASCII part
  uint64_t h = 1469598103934665603ull;
  std::string ascii;
  for (char16_t c : name) {
    h = (h ^ (c & 0xFF)) * 1099511628211ull;
    h = (h ^ (c >> 8)) * 1099511628211ull;
    if (ascii.size() < 40 && ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                              c == u'-' || c == u'_'))
      ascii.push_back(static_cast<char>(c));
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return ascii + "-" + hex + ".lock";
}

// -1: taken by another process; otherwise the held descriptor (or -2 when locking is unavailable).
int TakeNameLock(const std::u16string& name) {
  std::string dir = LockDir();
  if (!EnsureLockDir(dir)) return -2;
  std::string path = dir + "/" + LockFileName(name);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -2;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

HANDLE CreateMutexImpl(BOOL initialOwner, const std::u16string* name) {
  if (ShouldFail(platform::test::Fail::CreateMutex)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  DWORD tid = GetCurrentThreadId();
  if (!name || name->empty()) {
    auto m = std::make_shared<MutexObj>();
    if (initialOwner) m->Acquire(tid);
    SetLastError(ERROR_SUCCESS);
    return AddHandle(m);
  }
  HandleState& state = Handles();
  // Declared before the lock: should the last other handle close meanwhile, the mutex ends after
  // the unlock (its end takes the lock).
  std::shared_ptr<MutexObj> existing;
  std::lock_guard<std::mutex> lock(state.namesLock);
  if ((existing = LiveName(state, *name))) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return AddHandle(existing);
  }
  auto m = std::make_shared<MutexObj>();
  m->name = *name;
  int fd = TakeNameLock(*name);
  bool elsewhere = fd == -1;
  m->lockFd = fd >= 0 ? fd : -1;
  if (initialOwner && !elsewhere) m->Acquire(tid);
  state.mutexNames[*name] = m;
  HANDLE h = AddHandle(m);
  SetLastError(elsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  if (!name) return CreateMutexImpl(initialOwner, nullptr);
  std::u16string n(name);
  return CreateMutexImpl(initialOwner, &n);
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (!name) return CreateMutexImpl(initialOwner, nullptr);
  std::u16string n = platform::GbkToUtf16(name);
  return CreateMutexImpl(initialOwner, &n);
}

BOOL ReleaseMutex(HANDLE h) {
  auto m = FindHandleAs<MutexObj>(h);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    if (m->owner != GetCurrentThreadId() || m->count <= 0) {
      SetLastError(288);  // ERROR_NOT_OWNER
      return FALSE;
    }
    if (--m->count == 0) m->owner = 0;
  }
  WaitCond().notify_all();
  return TRUE;
}

static HANDLE OpenMutexImpl(const std::u16string& name) {
  HandleState& state = Handles();
  std::shared_ptr<MutexObj> existing;
  std::lock_guard<std::mutex> lock(state.namesLock);
  if ((existing = LiveName(state, name))) return AddHandle(existing);
  int fd = TakeNameLock(name);
  if (fd >= 0) {
    close(fd);  // nobody held it
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (fd == -2) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // held by another process: a handle that does not own the name here
  auto m = std::make_shared<MutexObj>();
  m->name = name;
  state.mutexNames[name] = m;
  return AddHandle(m);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenMutexImpl(platform::GbkToUtf16(name));
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return OpenMutexImpl(name);
}

namespace platform::test {
std::string MutexLockDir() { return LockDir(); }
}  // namespace platform::test
