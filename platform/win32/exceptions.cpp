// Structured exceptions over signals: the first filter or vectored handler arms SIGSEGV, SIGBUS,
// SIGILL, SIGFPE and SIGABRT on a 64 KB alternate stack per thread. A signal becomes an exception
// record and a context, goes to the vectored handlers in order, then to the unhandled-exception
// filter; unhandled, the signal takes its default action. Everything on that path is
// async-signal-safe: fixed tables, atomics, no allocation.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ModuleRegistry.h"
#include "internal.h"

struct PEB {
  DWORD reserved;
};

namespace {

constexpr size_t kAltStackSize = 64 * 1024;
constexpr int kMaxVectored = 32;
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

PEB g_peb{};

// Per thread: its information block, the alternate stack and the dispatch depth. Plain data, so
// a signal handler reads it without initialisation.
struct ThreadExceptionState {
  TEB teb;
  bool tebReady;
  void* altStack;
  int depth;
};
thread_local ThreadExceptionState t_state __attribute__((tls_model("initial-exec")));

// Vectored handlers: two lists, the active one read by handlers, the other rebuilt by changes.
struct VectoredList {
  int count;
  PVECTORED_EXCEPTION_HANDLER fns[kMaxVectored];
  uintptr_t ids[kMaxVectored];
};
VectoredList g_lists[2];
std::atomic<int> g_activeList{0};
std::mutex g_vectoredLock;
uintptr_t g_nextVectoredId = 1;

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
std::atomic<UINT> g_errorMode{0};
std::atomic<bool> g_armed{false};
std::mutex g_armLock;

// The entry bytes of SetUnhandledExceptionFilter as the system has them (mov edi,edi; push ebp;
// mov ebp,esp). Overwritten with "xor eax,eax; ret 4" the setter returns 0 and changes nothing.
unsigned char g_setterEntry[5] = {0x8B, 0xFF, 0x55, 0x8B, 0xEC};
const unsigned char kReturnZero[5] = {0x33, 0xC0, 0xC2, 0x04, 0x00};
std::atomic<int> g_setterEntryBusy{0};

// Self and process block only: safe inside a signal handler.
void FillTebBasics(ThreadExceptionState& s) {
  s.teb.NtTib.Self = &s.teb.NtTib;
  s.teb.ProcessEnvironmentBlock = &g_peb;
}

// The stack bounds too (not inside a signal handler: the thread attributes may allocate).
void FillTeb(ThreadExceptionState& s) {
  FillTebBasics(s);
  if (s.tebReady) return;
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &low, &size);
    pthread_attr_destroy(&attr);
  }
  s.teb.NtTib.StackLimit = low;
  s.teb.NtTib.StackBase = static_cast<char*>(low) + size;
  s.tebReady = true;
}

void AddAltStack(ThreadExceptionState& s) {
  if (s.altStack) return;
  void* p = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
  stack_t ss{};
  ss.ss_sp = p;
  ss.ss_size = kAltStackSize;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(p, kAltStackSize);
    return;
  }
  s.altStack = p;
}

void FillContext(CONTEXT& c, const ucontext_t* u) {
#if defined(__x86_64__)
  const greg_t* g = u->uc_mcontext.gregs;
  c.ContextFlags = CONTEXT_FULL | CONTEXT_SEGMENTS;
  c.Rax = static_cast<DWORD64>(g[REG_RAX]);
  c.Rcx = static_cast<DWORD64>(g[REG_RCX]);
  c.Rdx = static_cast<DWORD64>(g[REG_RDX]);
  c.Rbx = static_cast<DWORD64>(g[REG_RBX]);
  c.Rsp = static_cast<DWORD64>(g[REG_RSP]);
  c.Rbp = static_cast<DWORD64>(g[REG_RBP]);
  c.Rsi = static_cast<DWORD64>(g[REG_RSI]);
  c.Rdi = static_cast<DWORD64>(g[REG_RDI]);
  c.R8 = static_cast<DWORD64>(g[REG_R8]);
  c.R9 = static_cast<DWORD64>(g[REG_R9]);
  c.R10 = static_cast<DWORD64>(g[REG_R10]);
  c.R11 = static_cast<DWORD64>(g[REG_R11]);
  c.R12 = static_cast<DWORD64>(g[REG_R12]);
  c.R13 = static_cast<DWORD64>(g[REG_R13]);
  c.R14 = static_cast<DWORD64>(g[REG_R14]);
  c.R15 = static_cast<DWORD64>(g[REG_R15]);
  c.Rip = static_cast<DWORD64>(g[REG_RIP]);
  c.EFlags = static_cast<DWORD>(g[REG_EFL]);
  const auto segs = static_cast<uint64_t>(g[REG_CSGSFS]);  // cs, gs, fs, ss in 16-bit parts
  c.SegCs = static_cast<WORD>(segs & 0xFFFF);
  c.SegGs = static_cast<WORD>((segs >> 16) & 0xFFFF);
  c.SegFs = static_cast<WORD>((segs >> 32) & 0xFFFF);
  c.SegSs = static_cast<WORD>((segs >> 48) & 0xFFFF);
#else
  (void)u;
  c.ContextFlags = 0;
#endif
}

// A fault within the thread's stack guard region is a stack overflow.
bool IsStackOverflow(const ThreadExceptionState& s, uintptr_t address) {
  if (!s.tebReady) return false;
  const auto limit = reinterpret_cast<uintptr_t>(s.teb.NtTib.StackLimit);
  if (limit == 0) return false;
  return address + (1u << 20) >= limit && address < limit + 64 * 1024;
}

LONG Dispatch(EXCEPTION_POINTERS* info) {
  ThreadExceptionState& s = t_state;
  ++s.depth;
  if (s.depth > 1) info->ExceptionRecord->ExceptionFlags |= EXCEPTION_NESTED_CALL;
  LONG result = EXCEPTION_CONTINUE_SEARCH;
  const VectoredList& list = g_lists[g_activeList.load(std::memory_order_acquire)];
  const int n = list.count;
  for (int i = 0; i < n && i < kMaxVectored; ++i) {
    if (list.fns[i] && list.fns[i](info) == EXCEPTION_CONTINUE_EXECUTION) {
      --s.depth;
      return EXCEPTION_CONTINUE_EXECUTION;
    }
  }
  if (LPTOP_LEVEL_EXCEPTION_FILTER f = g_filter.load()) result = f(info);
  --s.depth;
  return result;
}

void OnFaultSignal(int sig, siginfo_t* si, void* uc) {
  const int savedErrno = errno;
  EXCEPTION_RECORD record{};
  CONTEXT context{};
  FillContext(context, static_cast<const ucontext_t*>(uc));
  record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
  const auto address = reinterpret_cast<uintptr_t>(si ? si->si_addr : nullptr);
  switch (sig) {
    case SIGSEGV:
      record.ExceptionCode = IsStackOverflow(t_state, address) ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
      record.NumberParameters = 2;
#if defined(__x86_64__)
      record.ExceptionInformation[0] =
          (static_cast<const ucontext_t*>(uc)->uc_mcontext.gregs[REG_ERR] & 2) != 0 ? 1 : 0;
#endif
      record.ExceptionInformation[1] = address;
      break;
    case SIGBUS:
      record.ExceptionCode = EXCEPTION_IN_PAGE_ERROR;
      record.NumberParameters = 2;
      record.ExceptionInformation[1] = address;
      break;
    case SIGILL:
      record.ExceptionCode = EXCEPTION_ILLEGAL_INSTRUCTION;
      break;
    case SIGFPE:
      record.ExceptionCode = !si                         ? EXCEPTION_FLT_INVALID_OPERATION
                             : si->si_code == FPE_INTDIV ? EXCEPTION_INT_DIVIDE_BY_ZERO
                             : si->si_code == FPE_INTOVF ? EXCEPTION_INT_OVERFLOW
                             : si->si_code == FPE_FLTDIV ? EXCEPTION_FLT_DIVIDE_BY_ZERO
                                                         : EXCEPTION_FLT_INVALID_OPERATION;
      break;
    default:
      record.ExceptionCode = STATUS_FATAL_APP_EXIT;
      record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
      break;
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  const LONG result = Dispatch(&pointers);
  if (result == EXCEPTION_CONTINUE_EXECUTION && sig != SIGABRT) {
    errno = savedErrno;
    return;
  }
  // Unhandled: the signal's own end.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  errno = savedErrno;
}

void ArmDispatch() {
  platform::detail::PrepareThreadExceptions();
  if (g_armed.load()) return;
  std::lock_guard<std::mutex> lock(g_armLock);
  if (g_armed.load()) return;
  g_armed.store(true);
  AddAltStack(t_state);
  struct sigaction sa {};
  sa.sa_sigaction = OnFaultSignal;
  sigemptyset(&sa.sa_mask);
  // SA_NODEFER: a fault inside a handler is dispatched again (as a nested exception).
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  for (int sig : kFaultSignals) sigaction(sig, &sa, nullptr);
}

template <class F>
FARPROC AsFarProc(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// "kernel32.dll", where the crash hook looks its entry points up by name.
[[maybe_unused]] const bool g_kernel32Registered = [] {
  platform::RegisterBuiltinModule("kernel32.dll",
                                  {{"AddVectoredExceptionHandler", AsFarProc(&AddVectoredExceptionHandler)},
                                   {"RemoveVectoredExceptionHandler", AsFarProc(&RemoveVectoredExceptionHandler)},
                                   {"SetUnhandledExceptionFilter", AsFarProc(&SetUnhandledExceptionFilter)}});
  return true;
}();

}  // namespace

namespace platform::detail {

void PrepareThreadExceptions() {
  FillTeb(t_state);
  if (g_armed.load()) AddAltStack(t_state);
}

void ReleaseThreadExceptions() {
  ThreadExceptionState& s = t_state;
  if (s.altStack) {
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    munmap(s.altStack, kAltStackSize);
    s.altStack = nullptr;
  }
}

unsigned char* PatchableEntry(const void* address, size_t size) {
  const void* setter = reinterpret_cast<const void*>(&SetUnhandledExceptionFilter);
  if (address != setter || size > sizeof g_setterEntry) return nullptr;
  return g_setterEntry;
}

void LockPatchableEntries(bool lock) {
  if (!lock) {
    g_setterEntryBusy.store(0, std::memory_order_release);
    return;
  }
  int expected = 0;
  while (!g_setterEntryBusy.compare_exchange_weak(expected, 1, std::memory_order_acquire)) expected = 0;
}

}  // namespace platform::detail

TEB* NtCurrentTeb() {
  FillTebBasics(t_state);
  return &t_state.teb;
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  platform::detail::LockPatchableEntries(true);
  const bool patched = std::memcmp(g_setterEntry, kReturnZero, sizeof kReturnZero) == 0;
  platform::detail::LockPatchableEntries(false);
  if (patched) return nullptr;
  ArmDispatch();
  return g_filter.exchange(filter);
}

PVOID AddVectoredExceptionHandler(ULONG first, PVECTORED_EXCEPTION_HANDLER handler) {
  if (!handler) return nullptr;
  ArmDispatch();
  std::lock_guard<std::mutex> lock(g_vectoredLock);
  const int active = g_activeList.load();
  VectoredList& next = g_lists[1 - active];
  next = g_lists[active];
  if (next.count >= kMaxVectored) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const uintptr_t id = g_nextVectoredId++;
  if (first) {
    for (int i = next.count; i > 0; --i) {
      next.fns[i] = next.fns[i - 1];
      next.ids[i] = next.ids[i - 1];
    }
    next.fns[0] = handler;
    next.ids[0] = id;
  } else {
    next.fns[next.count] = handler;
    next.ids[next.count] = id;
  }
  ++next.count;
  g_activeList.store(1 - active, std::memory_order_release);
  return reinterpret_cast<PVOID>(id);
}

ULONG RemoveVectoredExceptionHandler(PVOID handle) {
  std::lock_guard<std::mutex> lock(g_vectoredLock);
  const int active = g_activeList.load();
  VectoredList& next = g_lists[1 - active];
  next = g_lists[active];
  for (int i = 0; i < next.count; ++i) {
    if (next.ids[i] != reinterpret_cast<uintptr_t>(handle)) continue;
    for (int j = i; j + 1 < next.count; ++j) {
      next.fns[j] = next.fns[j + 1];
      next.ids[j] = next.ids[j + 1];
    }
    --next.count;
    g_activeList.store(1 - active, std::memory_order_release);
    return 1;
  }
  return 0;
}

UINT SetErrorMode(UINT mode) { return g_errorMode.exchange(mode); }
UINT GetErrorMode() { return g_errorMode.load(); }

void RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments) {
  EXCEPTION_RECORD record{};
  CONTEXT context{};
  record.ExceptionCode = code;
  record.ExceptionFlags = flags & EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = __builtin_return_address(0);
  context.ContextFlags = CONTEXT_CONTROL;
  context.Rip = reinterpret_cast<DWORD64>(__builtin_return_address(0));
  context.Rsp = reinterpret_cast<DWORD64>(__builtin_frame_address(0));
  if (arguments) {
    record.NumberParameters =
        argumentCount < EXCEPTION_MAXIMUM_PARAMETERS ? argumentCount : EXCEPTION_MAXIMUM_PARAMETERS;
    for (DWORD i = 0; i < record.NumberParameters; ++i) record.ExceptionInformation[i] = arguments[i];
  }
  EXCEPTION_POINTERS pointers{&record, &context};
  if (Dispatch(&pointers) == EXCEPTION_CONTINUE_EXECUTION && (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0)
    return;
  TerminateProcess(GetCurrentProcess(), code);
}
