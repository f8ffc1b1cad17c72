// Processes, inheritable handles and process memory. Handles that a child may inherit (events
// made with bInheritHandle, duplicated process handles, started processes) live in a fixed table
// of file descriptors, usable from a signal handler: pipes for events, /proc/self/mem for memory
// reads, pidfds for process waits. A child started with bInheritHandles gets the inheritable
// descriptors and their handle values in GE_INHERITED_HANDLES; its own platform library takes
// them over when it loads, so the same values work there.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/GeGbkRule.h"
#include "internal.h"

extern char** environ;

namespace {

constexpr uintptr_t kFdHandleBase = 0x7F000000;
constexpr int kFdSlots = 64;
constexpr const char kInheritVar[] = "GE_INHERITED_HANDLES=";
enum : int { kFree = 0, kChanging = 1, kLive = 2 };
enum : int { kEvent = 1, kProcess = 2, kThread = 3 };

struct FdSlot {
  std::atomic<int> state;
  int kind;
  bool manual;
  bool inheritable;
  bool self;     // a handle of this process
  bool canRead;  // PROCESS_VM_READ: fd0 reads the memory
  int fd0;       // event: read end; process: memory
  int fd1;       // event: write end; process and thread: pidfd (-1 when the system has none)
  int pid;
  std::atomic<int> reaped;
  int exitCode;
};
FdSlot g_slots[kFdSlots];

HANDLE ValueOf(int i) { return reinterpret_cast<HANDLE>(kFdHandleBase + static_cast<uintptr_t>(i) * 4); }

int IndexOf(HANDLE h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  if (v < kFdHandleBase || v >= kFdHandleBase + kFdSlots * 4 || (v & 3) != 0) return -1;
  return static_cast<int>((v - kFdHandleBase) / 4);
}

FdSlot* Live(HANDLE h) {
  const int i = IndexOf(h);
  if (i < 0 || g_slots[i].state.load(std::memory_order_acquire) != kLive) return nullptr;
  return &g_slots[i];
}

int AllocSlot() {
  for (int i = 0; i < kFdSlots; ++i) {
    int expected = kFree;
    if (g_slots[i].state.compare_exchange_strong(expected, kChanging)) {
      FdSlot& s = g_slots[i];
      s.kind = 0;
      s.manual = s.inheritable = s.self = s.canRead = false;
      s.fd0 = s.fd1 = -1;
      s.pid = 0;
      s.reaped.store(0);
      s.exitCode = STILL_ACTIVE;
      return i;
    }
  }
  return -1;
}

void Publish(int i) { g_slots[i].state.store(kLive, std::memory_order_release); }

int PidfdOpen(int pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// poll on one descriptor for up to ms (INFINITE: no limit); true when it became readable.
bool WaitReadable(int fd, DWORD ms) {
  const int64_t deadline = ms == INFINITE ? -1 : NowMs() + ms;
  for (;;) {
    int timeout = -1;
    if (deadline >= 0) {
      const int64_t left = deadline - NowMs();
      timeout = left <= 0 ? 0 : (left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left));
    }
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, timeout);
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return false;
  }
}

void SleepMs(int ms) {
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool EventSignaled(const FdSlot& s) {
  pollfd p{s.fd0, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// Collects a started child's status once it has ended; true when it has.
bool Reap(FdSlot& s) {
  if (s.self) return false;
  if (s.reaped.load()) return true;
  int status = 0;
  const int r = waitpid(s.pid, &status, WNOHANG);
  if (r == 0) return false;
  if (r == s.pid) {
    if (s.exitCode == static_cast<int>(STILL_ACTIVE))
      s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else if (s.exitCode == static_cast<int>(STILL_ACTIVE)) {
    s.exitCode = 0;  // collected elsewhere
  }
  s.reaped.store(1);
  return true;
}

DWORD WaitProcess(FdSlot& s, DWORD ms) {
  if (s.kind == kProcess && !s.self && s.reaped.load()) return WAIT_OBJECT_0;
  if (s.fd1 >= 0) {
    if (!WaitReadable(s.fd1, ms)) return WAIT_TIMEOUT;
    if (s.kind == kProcess) Reap(s);
    return WAIT_OBJECT_0;
  }
  if (s.self || s.kind != kProcess) return WAIT_FAILED;
  const int64_t deadline = ms == INFINITE ? -1 : NowMs() + ms;
  for (;;) {
    if (Reap(s)) return WAIT_OBJECT_0;
    if (deadline >= 0 && NowMs() >= deadline) return WAIT_TIMEOUT;
    SleepMs(10);
  }
}

int ProcessMemoryFd() {
  static std::atomic<int> fd{-1};
  int current = fd.load();
  if (current >= 0) return current;
  const int opened = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (opened < 0) return -1;
  if (!fd.compare_exchange_strong(current, opened)) {
    close(opened);
    return current;
  }
  return opened;
}

bool IsCurrentProcess(HANDLE h) {
  if (h == GetCurrentProcess()) return true;
  const FdSlot* s = Live(h);
  return s && s->kind == kProcess && s->self;
}

// ---- decimal text without the C library's formatting

size_t PutDecimal(char* out, size_t cap, size_t pos, int64_t v) {
  char digits[24];
  int n = 0;
  const bool negative = v < 0;
  uint64_t u = negative ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative && pos < cap) out[pos++] = '-';
  while (n > 0 && pos < cap) out[pos++] = digits[--n];
  return pos;
}

bool ParseDecimal(const char*& p, int64_t& out) {
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return false;
  int64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v > 100000000000LL) return false;
    v = v * 10 + (*p++ - '0');
  }
  out = negative ? -v : v;
  return true;
}

// ---- inheritance in a child

bool AdoptInheritedHandles() {
  const char* text = getenv("GE_INHERITED_HANDLES");
  if (!text) return false;
  const char* p = text;
  while (*p) {
    int64_t f[7];
    bool ok = true;
    for (int i = 0; i < 7 && ok; ++i) {
      ok = ParseDecimal(p, f[i]) && (*p == (i < 6 ? ',' : ';'));
      if (ok) ++p;
    }
    if (!ok) break;
    const int64_t index = f[0], kind = f[1];
    if (index < 0 || index >= kFdSlots || (kind != kEvent && kind != kProcess)) continue;
    auto usable = [](int64_t fd) { return fd >= 0 && fd < 65536 && fcntl(static_cast<int>(fd), F_GETFD) != -1; };
    const int fd0 = usable(f[3]) ? static_cast<int>(f[3]) : -1;
    const int fd1 = usable(f[4]) ? static_cast<int>(f[4]) : -1;
    if (kind == kEvent && (fd0 < 0 || fd1 < 0)) continue;
    FdSlot& s = g_slots[index];
    int expected = kFree;
    if (!s.state.compare_exchange_strong(expected, kChanging)) continue;
    s.kind = static_cast<int>(kind);
    s.manual = f[2] != 0;
    s.inheritable = true;
    s.self = false;
    s.fd0 = fd0;
    s.fd1 = fd1;
    s.pid = static_cast<int>(f[5]);
    s.canRead = kind == kProcess && f[6] != 0 && fd0 >= 0;
    s.reaped.store(0);
    s.exitCode = STILL_ACTIVE;
    for (int fd : {fd0, fd1})
      if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
    Publish(static_cast<int>(index));
  }
  return true;
}
[[maybe_unused]] const bool g_adopted = AdoptInheritedHandles();

// ---- starting a process (fixed scratch buffers: no allocation, usable in a signal handler)

struct SpawnScratch {
  char path[4096];
  char resolved[4096];
  char args[16384];
  char* argv[128];
  char* envp[1024];
  char inherit[4096];
  char dents[4096];
};
SpawnScratch g_scratch;
std::atomic<int> g_spawnBusy{0};

size_t PutUtf8(char* out, size_t cap, size_t pos, uint32_t cp) {
  char buf[4];
  size_t n;
  if (cp < 0x80) {
    buf[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  if (pos + n >= cap) return cap;  // no room: marks overflow
  std::memcpy(out + pos, buf, n);
  return pos + n;
}

// Next code point of UTF-16 text at *i (lone surrogates become U+FFFD).
uint32_t NextCodePoint(const WCHAR* s, size_t& i) {
  const uint32_t c = s[i++];
  if (c >= 0xD800 && c < 0xDC00 && s[i] >= 0xDC00 && s[i] < 0xE000) {
    const uint32_t low = s[i++];
    return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
  }
  return (c >= 0xD800 && c < 0xE000) ? 0xFFFD : c;
}

// Splits a command line as Windows programs do: white space separates outside quotes; 2n
// backslashes before a quote give n and the quote toggles; 2n+1 give n and a literal quote.
// Returns the argument count, or -1 when the buffers are too small.
int SplitCommandLine(const WCHAR* line, char* out, size_t cap, char** argv, int maxArgs) {
  size_t pos = 0;
  int argc = 0;
  size_t i = 0;
  for (;;) {
    while (line[i] == u' ' || line[i] == u'\t') ++i;
    if (!line[i]) break;
    if (argc + 1 >= maxArgs) return -1;
    argv[argc++] = out + pos;
    bool quoted = false;
    while (line[i] && (quoted || (line[i] != u' ' && line[i] != u'\t'))) {
      size_t slashes = 0;
      while (line[i] == u'\\') {
        ++slashes;
        ++i;
      }
      if (line[i] == u'"') {
        for (size_t k = 0; k < slashes / 2; ++k) pos = PutUtf8(out, cap, pos, '\\');
        if (slashes % 2) {
          pos = PutUtf8(out, cap, pos, '"');
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        for (size_t k = 0; k < slashes; ++k) pos = PutUtf8(out, cap, pos, '\\');
        if (line[i] && (quoted || (line[i] != u' ' && line[i] != u'\t')))
          pos = PutUtf8(out, cap, pos, NextCodePoint(line, i));
      }
      if (pos >= cap) return -1;
    }
    if (pos + 1 >= cap) return -1;
    out[pos++] = '\0';
  }
  argv[argc] = nullptr;
  return argc;
}

bool SameNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (GeAsciiLower(a[i]) != GeAsciiLower(b[i])) return false;
  }
  return b[n] == '\0';
}

// Maps a Windows path (UTF-8 here, `\` or `/`, drive prefix allowed) to the disk: each component
// exactly, else matched ignoring ASCII case. False when a component does not exist.
bool ResolveDiskPath(const char* in, char* out, size_t cap, char* dents, size_t dentsCap) {
  const char* p = in;
  if (((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':') p += 2;
  size_t pos = 1;
  out[0] = (*p == '/' || *p == '\\') ? '/' : '.';
  out[1] = '\0';
  while (*p) {
    while (*p == '/' || *p == '\\') ++p;
    const char* comp = p;
    while (*p && *p != '/' && *p != '\\') ++p;
    const size_t n = static_cast<size_t>(p - comp);
    if (n == 0 || (n == 1 && comp[0] == '.')) continue;
    const size_t dirLen = pos;
    const bool sep = out[pos - 1] != '/';
    if (pos + (sep ? 1 : 0) + n + 1 > cap) return false;
    if (sep) out[pos++] = '/';
    std::memcpy(out + pos, comp, n);
    out[pos + n] = '\0';
    if (access(out, F_OK) == 0) {
      pos += n;
      continue;
    }
    // Not there as written: look for it ignoring case.
    const char saved = out[dirLen];
    out[dirLen] = '\0';
    const int dir = open(out, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    out[dirLen] = saved;
    if (dir < 0) return false;
    bool found = false;
    for (long got; !found && (got = syscall(SYS_getdents64, dir, dents, dentsCap)) > 0;) {
      for (long off = 0; off + 19 < got && !found;) {
        const auto reclen = static_cast<unsigned short>(static_cast<unsigned char>(dents[off + 16]) |
                                                        static_cast<unsigned char>(dents[off + 17]) << 8);
        if (reclen == 0) break;
        const char* name = dents + off + 19;
        if (SameNoCase(comp, name, n)) {
          std::memcpy(out + pos, name, n);
          found = true;
        }
        off += reclen;
      }
    }
    close(dir);
    if (!found) return false;
    pos += n;
  }
  return true;
}

size_t AppendInheritEntry(char* out, size_t cap, size_t pos, int i, const FdSlot& s) {
  const int64_t fields[7] = {i, s.kind, s.manual ? 1 : 0, s.fd0, s.fd1, s.pid, s.canRead ? 1 : 0};
  for (int k = 0; k < 7; ++k) {
    pos = PutDecimal(out, cap, pos, fields[k]);
    if (pos < cap) out[pos++] = k < 6 ? ',' : ';';
  }
  return pos;
}

}  // namespace

namespace platform::detail {

bool IsFdHandle(HANDLE h) { return IndexOf(h) >= 0; }

HANDLE CreateFdEvent(bool manualReset, bool initialState, bool inheritable) {
  int p[2];
  if (pipe2(p, O_CLOEXEC | O_NONBLOCK) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const int i = AllocSlot();
  if (i < 0) {
    close(p[0]);
    close(p[1]);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  FdSlot& s = g_slots[i];
  s.kind = kEvent;
  s.manual = manualReset;
  s.inheritable = inheritable;
  s.fd0 = p[0];
  s.fd1 = p[1];
  if (initialState) (void)!write(p[1], "1", 1);
  Publish(i);
  SetLastError(ERROR_SUCCESS);
  return ValueOf(i);
}

BOOL FdSetEvent(HANDLE h, bool state) {
  FdSlot* s = Live(h);
  if (!s || s->kind != kEvent || s->fd1 < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (state) {
    if (!EventSignaled(*s)) (void)!write(s->fd1, "1", 1);
  } else {
    char buf[16];
    while (read(s->fd0, buf, sizeof buf) > 0) {
    }
  }
  return TRUE;
}

DWORD FdWait(HANDLE h, DWORD ms) {
  FdSlot* s = Live(h);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (s->kind != kEvent) return WaitProcess(*s, ms);
  const int64_t deadline = ms == INFINITE ? -1 : NowMs() + ms;
  for (;;) {
    DWORD left = INFINITE;
    if (deadline >= 0) {
      const int64_t l = deadline - NowMs();
      left = l <= 0 ? 0 : static_cast<DWORD>(l);
    }
    if (!WaitReadable(s->fd0, left)) return WAIT_TIMEOUT;
    if (s->manual) return WAIT_OBJECT_0;
    char c;
    if (read(s->fd0, &c, 1) == 1) return WAIT_OBJECT_0;  // auto-reset: this waiter takes it
  }
}

BOOL FdCloseHandle(HANDLE h) {
  const int i = IndexOf(h);
  int expected = kLive;
  if (i < 0 || !g_slots[i].state.compare_exchange_strong(expected, kChanging)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  FdSlot& s = g_slots[i];
  if (s.kind == kProcess) Reap(s);
  if (s.fd0 >= 0) close(s.fd0);
  if (s.fd1 >= 0) close(s.fd1);
  s.fd0 = s.fd1 = -1;
  s.state.store(kFree, std::memory_order_release);
  return TRUE;
}

}  // namespace platform::detail

using namespace platform::detail;

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION info) {
  if ((!applicationName && !commandLine) || !startupInfo || !info || environment || currentDirectory ||
      (creationFlags & CREATE_SUSPENDED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int expected = 0;
  while (!g_spawnBusy.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
    expected = 0;
    sched_yield();
  }
  SpawnScratch& x = g_scratch;
  BOOL ok = FALSE;
  DWORD error = ERROR_SUCCESS;
  do {
    // Arguments, then the program: the application name or the first argument.
    int argc = 0;
    if (commandLine) {
      argc = SplitCommandLine(commandLine, x.args, sizeof x.args, x.argv, 127);
      if (argc < 0) {
        error = ERROR_INVALID_PARAMETER;
        break;
      }
    }
    size_t n = 0;
    if (applicationName) {
      for (size_t i = 0; applicationName[i] && n < sizeof x.path;)
        n = PutUtf8(x.path, sizeof x.path, n, NextCodePoint(applicationName, i));
    } else if (argc > 0) {
      n = strnlen(x.argv[0], sizeof x.path - 1);
      std::memcpy(x.path, x.argv[0], n);
    }
    if (n == 0 || n >= sizeof x.path) {
      error = ERROR_FILE_NOT_FOUND;
      break;
    }
    x.path[n] = '\0';
    if (argc == 0) {
      std::memcpy(x.args, x.path, n + 1);
      x.argv[0] = x.args;
      x.argv[1] = nullptr;
    }
    struct stat st;
    if (!ResolveDiskPath(x.path, x.resolved, sizeof x.resolved, x.dents, sizeof x.dents) ||
        stat(x.resolved, &st) != 0 || !S_ISREG(st.st_mode)) {
      error = ERROR_FILE_NOT_FOUND;
      break;
    }
    if (access(x.resolved, X_OK) != 0) {
      error = ERROR_ACCESS_DENIED;
      break;
    }
    // The environment, with the inherited handles when asked.
    size_t e = 0;
    for (char** v = environ; v && *v && e + 2 < sizeof x.envp / sizeof x.envp[0]; ++v)
      if (std::strncmp(*v, kInheritVar, sizeof kInheritVar - 1) != 0) x.envp[e++] = *v;
    if (inheritHandles) {
      size_t pos = sizeof kInheritVar - 1;
      std::memcpy(x.inherit, kInheritVar, pos);
      for (int i = 0; i < kFdSlots; ++i) {
        const FdSlot& s = g_slots[i];
        if (s.state.load() == kLive && s.inheritable && (s.kind == kEvent || s.kind == kProcess))
          pos = AppendInheritEntry(x.inherit, sizeof x.inherit - 1, pos, i, s);
      }
      x.inherit[pos < sizeof x.inherit ? pos : sizeof x.inherit - 1] = '\0';
      x.envp[e++] = x.inherit;
    }
    x.envp[e] = nullptr;

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
      error = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
    const int pid = _Fork();
    if (pid < 0) {
      close(report[0]);
      close(report[1]);
      error = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
    if (pid == 0) {
      close(report[0]);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      if (inheritHandles) {
        for (int i = 0; i < kFdSlots; ++i) {
          const FdSlot& s = g_slots[i];
          if (s.state.load() != kLive || !s.inheritable) continue;
          if (s.fd0 >= 0) fcntl(s.fd0, F_SETFD, 0);
          if (s.fd1 >= 0) fcntl(s.fd1, F_SETFD, 0);
        }
      }
      execve(x.resolved, x.argv, x.envp);
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    close(report[1]);
    int childErr = 0;
    ssize_t got;
    do {
      got = read(report[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof childErr)) {
      int status;
      waitpid(pid, &status, 0);
      error = childErr == ENOEXEC  ? ERROR_BAD_EXE_FORMAT
              : childErr == EACCES ? ERROR_ACCESS_DENIED
                                   : ERROR_FILE_NOT_FOUND;
      break;
    }
    const int pi = AllocSlot();
    const int ti = pi >= 0 ? AllocSlot() : -1;
    if (ti < 0) {
      // No handle slot left: the process runs on, unwatched.
      if (pi >= 0) g_slots[pi].state.store(kFree);
      error = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
    g_slots[pi].kind = kProcess;
    g_slots[pi].pid = pid;
    g_slots[pi].fd1 = PidfdOpen(pid);
    g_slots[ti].kind = kThread;
    g_slots[ti].pid = pid;
    g_slots[ti].fd1 = PidfdOpen(pid);
    Publish(pi);
    Publish(ti);
    info->hProcess = ValueOf(pi);
    info->hThread = ValueOf(ti);
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
    ok = TRUE;
  } while (false);
  g_spawnBusy.store(0, std::memory_order_release);
  SetLastError(error);
  return ok;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (process == GetCurrentProcess()) {
    *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  FdSlot* s = Live(process);
  if (!s || s->kind != kProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = Reap(*s) ? static_cast<DWORD>(s->exitCode) : STILL_ACTIVE;
  return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
  if (IsCurrentProcess(process)) _exit(static_cast<int>(exitCode));
  FdSlot* s = Live(process);
  if (!s || s->kind != kProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (s->reaped.load()) return TRUE;
  s->exitCode = static_cast<int>(exitCode);
  kill(s->pid, SIGKILL);
  return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE sourceHandle, HANDLE targetProcess, HANDLE* targetHandle,
                     DWORD desiredAccess, BOOL inheritHandle, DWORD options) {
  if (!targetHandle || sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() ||
      sourceHandle != GetCurrentProcess() || (options & DUPLICATE_CLOSE_SOURCE)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  const DWORD access = (options & DUPLICATE_SAME_ACCESS) ? PROCESS_ALL_ACCESS : desiredAccess;
  const int i = AllocSlot();
  if (i < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  FdSlot& s = g_slots[i];
  s.kind = kProcess;
  s.self = true;
  s.inheritable = inheritHandle != FALSE;
  s.pid = getpid();
  if (access & PROCESS_VM_READ) {
    s.fd0 = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    s.canRead = s.fd0 >= 0;
  }
  if (access & SYNCHRONIZE) s.fd1 = PidfdOpen(s.pid);
  Publish(i);
  *targetHandle = ValueOf(i);
  return TRUE;
}

BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read) {
  if (read) *read = 0;
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fd = -1;
  if (IsCurrentProcess(process)) {
    if (unsigned char* entry = PatchableEntry(address, size)) {
      LockPatchableEntries(true);
      std::memcpy(buffer, entry, size);
      LockPatchableEntries(false);
      if (read) *read = size;
      return TRUE;
    }
    const FdSlot* s = Live(process);
    fd = s && s->canRead ? s->fd0 : (process == GetCurrentProcess() ? ProcessMemoryFd() : -1);
  } else if (const FdSlot* s = Live(process)) {
    if (s->kind == kProcess && s->canRead) fd = s->fd0;
  } else {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  SIZE_T done = 0;
  while (done < size) {
    const ssize_t got = pread(fd, static_cast<char*>(buffer) + done, size - done,
                              static_cast<off_t>(reinterpret_cast<uintptr_t>(address) + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<SIZE_T>(got);
  }
  if (read) *read = done;
  if (done < size) {
    SetLastError(ERROR_PARTIAL_COPY);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteProcessMemory(HANDLE process, LPVOID address, LPCVOID buffer, SIZE_T size, SIZE_T* written) {
  if (written) *written = 0;
  unsigned char* entry = IsCurrentProcess(process) && buffer ? PatchableEntry(address, size) : nullptr;
  if (!entry) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  LockPatchableEntries(true);
  std::memcpy(entry, buffer, size);
  LockPatchableEntries(false);
  if (written) *written = size;
  return TRUE;
}
