// Errors, handles, time, threads and synchronisation.
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <ctime>
#include <algorithm>
#include <thread>
#include <unordered_map>
#include <vector>

#include "internal.h"

namespace platform::detail {

namespace {
// Each thread has its own error code, so a failure in one thread cannot overwrite what another is
// about to read.
thread_local DWORD t_lastError = 0;

// Guards g_fail: the test hooks write it while ShouldFail, on whatever thread calls it, reads and
// counts down.
std::mutex g_failLock;
// One injected fault. always wins over countdown; a countdown of 0 means no single failure is
// pending.
struct FailState {
  bool always = false;
  int countdown = 0;
};
// Indexed directly by the numeric value of test::Fail, so an enumerator must stay below 16.
FailState g_fail[16];
}  // namespace

// Never destroyed: a thread may still signal them while the process runs its exit handlers.
std::mutex& WaitLock() {
  static auto* m = new std::mutex;
  return *m;
}
// One condition serves all waitable objects here, and its waiters test different predicates. That
// is why the code signals with notify_all: notify_one could wake a thread whose object did not
// change and leave the right one asleep.
std::condition_variable& WaitCond() {
  static auto* cv = new std::condition_variable;
  return *cv;
}

HandleState& Handles() {
  static auto* state = new HandleState;
  return *state;
}

// The table holds a shared reference under a number that moves on by 4 with each call, so this
// function does not hand out a closed handle's value again.
HANDLE AddHandle(std::shared_ptr<KObject> obj) {
  HandleState& state = Handles();
  std::lock_guard<std::mutex> lock(state.lock);
  uintptr_t value = state.next;
  state.next += 4;
  state.handles.emplace(value, std::move(obj));
  return reinterpret_cast<HANDLE>(value);
}

// Returns a shared reference, so the object outlives a CloseHandle made by another thread while
// the caller still uses it. An unknown handle gives null and leaves the last error to the caller.
std::shared_ptr<KObject> FindHandle(HANDLE h) {
  HandleState& state = Handles();
  std::lock_guard<std::mutex> lock(state.lock);
  auto it = state.handles.find(reinterpret_cast<uintptr_t>(h));
  return it == state.handles.end() ? nullptr : it->second;
}

// The object leaves the table; the caller drops it after the lock (its end may take other locks).
static std::shared_ptr<KObject> TakeHandle(HANDLE h) {
  HandleState& state = Handles();
  std::lock_guard<std::mutex> lock(state.lock);
  auto it = state.handles.find(reinterpret_cast<uintptr_t>(h));
  if (it == state.handles.end()) return nullptr;
  // The reference must be moved out before the erase, which would otherwise drop it while the
  // table lock is held.
  auto obj = std::move(it->second);
  state.handles.erase(it);
  return obj;
}

// Each call uses up one step of a pending countdown. With countdown 3, two calls return false, the
// third returns true, and the count then rests at 0 so later calls succeed again.
bool ShouldFail(test::Fail which) {
  std::lock_guard<std::mutex> lock(g_failLock);
  FailState& f = g_fail[static_cast<int>(which)];
  if (f.always) return true;
  if (f.countdown > 0 && --f.countdown == 0) return true;
  return false;
}

// Monotonic milliseconds, with the fraction cut off: 12 s and 345678901 ns give 12345.
uint64_t RealMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace platform::detail

using namespace platform::detail;

// ---- errors

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

// ---- time

namespace {
// Switches the counter, tick and file-time readers from the system clocks to the values below.
// These are atomics because worker threads read them while a test moves them.
std::atomic<bool> g_fakeClock{false};
// The thread that started the fake clock: only its sleeps move the clock, so a worker polling in
// the background cannot move a test's time.
std::atomic<std::thread::id> g_fakeClockThread{};
std::atomic<int64_t> g_fakeCounter{0};
std::atomic<uint32_t> g_fakeTick{0};
constexpr int64_t kCounterFrequency = 10000000;  // 100 ns units

std::atomic<int64_t> g_fakeWallBase{0};  // file time at fake counter 0
constexpr int64_t kFileTimeOf1970 = 116444736000000000;

// Counts 100 ns units on the Windows file-time scale by shifting the Unix time. One second and 500
// ns after 1970 gives 10000000 + 5 + kFileTimeOf1970.
int64_t RealFileTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kCounterFrequency + ts.tv_nsec / 100 + kFileTimeOf1970;
}

// Uses the monotonic clock, so setting the system date does not make the counter jump;
// RealFileTime does follow such a change.
int64_t RealCounter() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kCounterFrequency + ts.tv_nsec / 100;
}
}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* value) {
  if (!value) return FALSE;
  value->QuadPart = g_fakeClock ? g_fakeCounter.load() : RealCounter();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* value) {
  if (!value) return FALSE;
  value->QuadPart = kCounterFrequency;
  return TRUE;
}

// The real value is cut to 32 bits and so wraps after about 49.7 days. Callers should compare
// ticks by unsigned subtraction.
DWORD GetTickCount() { return g_fakeClock ? g_fakeTick.load() : static_cast<DWORD>(RealMs()); }
ULONGLONG GetTickCount64() { return g_fakeClock ? g_fakeTick.load() : RealMs(); }
DWORD timeGetTime() { return GetTickCount(); }

// Under the fake clock the owning thread does not really wait: its sleep moves the clock by the
// full amount and yields, so timed code runs at once. Other threads sleep for at most 10 ms of
// real time and leave the clock alone.
void Sleep(DWORD milliseconds) {
  if (g_fakeClock) {
    if (std::this_thread::get_id() == g_fakeClockThread.load()) {
      platform::test::AdvanceClock(milliseconds);
      std::this_thread::yield();
    } else {  // a worker waits briefly in real time
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<DWORD>(milliseconds, 10)));
    }
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  // An infinite sleep does not return, so the wait is repeated in pieces of an hour.
  if (milliseconds == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD SleepEx(DWORD milliseconds, BOOL) {
  Sleep(milliseconds);
  return 0;
}

// One clock reading supplies both the calendar fields and the milliseconds, so the two cannot
// straddle a second.
static void FillSystemTime(SYSTEMTIME* st, bool local) {
  if (!st) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  tm parts{};
  if (local)
    localtime_r(&secs, &parts);
  else
    gmtime_r(&secs, &parts);
  // The C library counts years from 1900 and months from 0, while SYSTEMTIME holds the full year
  // and months from 1: tm_year 124 and tm_mon 0 become 2024 and 1.
  st->wYear = static_cast<WORD>(parts.tm_year + 1900);
  st->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  st->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  st->wDay = static_cast<WORD>(parts.tm_mday);
  st->wHour = static_cast<WORD>(parts.tm_hour);
  st->wMinute = static_cast<WORD>(parts.tm_min);
  st->wSecond = static_cast<WORD>(parts.tm_sec);
  st->wMilliseconds = static_cast<WORD>(ts.tv_nsec / 1000000);
}
void GetLocalTime(SYSTEMTIME* st) { FillSystemTime(st, true); }
void GetSystemTime(SYSTEMTIME* st) { FillSystemTime(st, false); }
void GetSystemTimeAsFileTime(FILETIME* ft) {
  if (!ft) return;
  // The fake file time is a base plus the fake counter, so it advances in step with
  // QueryPerformanceCounter.
  const int64_t t = g_fakeClock ? g_fakeWallBase.load() + g_fakeCounter.load() : RealFileTime();
  ft->dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(t));
  ft->dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(t) >> 32);
}

namespace platform::test {
void UseFakeClock(int64_t counterTicks, uint32_t tickMs) {
  // Subtracting the starting ticks makes base plus counter equal the present date at the start,
  // whatever counter value the test chose.
  g_fakeWallBase = RealFileTime() - counterTicks;
  g_fakeCounter = counterTicks;
  g_fakeTick = tickMs;
  g_fakeClockThread = std::this_thread::get_id();
  // Set last, so that a thread which sees the fake clock switched on also finds the values stored
  // above.
  g_fakeClock = true;
}
void UseRealClock() { g_fakeClock = false; }
bool IsFakeClock() { return g_fakeClock; }
void AdvanceClock(uint32_t ms) {
  // Counter and tick count move together: 5 ms adds 50000 to the counter and 5 to the tick.
  g_fakeCounter += static_cast<int64_t>(ms) * (kCounterFrequency / 1000);
  g_fakeTick += ms;  // wraps as the real one does
}
void AdvanceCounter(int64_t ticks) { g_fakeCounter += ticks; }
// Moves the tick count alone; the counter, and the file time derived from it, stay where they are.
void SetTickCount(uint32_t ms) { g_fakeTick = ms; }

void FailAlways(Fail which, bool on) {
  std::lock_guard<std::mutex> lock(g_failLock);
  g_fail[static_cast<int>(which)].always = on;
}
// n counts calls from now: 1 fails the very next one, and 0 cancels a pending failure. The always
// flag is left as it was.
void FailNth(Fail which, int n) {
  std::lock_guard<std::mutex> lock(g_failLock);
  g_fail[static_cast<int>(which)].countdown = n;
}
void ResetFailures() {
  std::lock_guard<std::mutex> lock(g_failLock);
  for (auto& f : g_fail) f = FailState{};
}
}  // namespace platform::test

// ---- handles and waits

BOOL CloseHandle(HANDLE h) {
  if (IsFdHandle(h)) return FdCloseHandle(h);
  auto obj = TakeHandle(h);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// Resolves the handles to shared references first, then tests and takes the objects under
// WaitLock. Code that changes an object's state must hold the same lock and then notify WaitCond,
// or a waiter may sleep through the change.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > 64 || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  if (count == 1 && IsFdHandle(handles[0])) return FdWait(handles[0], milliseconds);
  // These references keep the objects alive for the whole wait, even when their handles are closed
  // meanwhile.
  std::vector<std::shared_ptr<KObject>> objs;
  for (DWORD i = 0; i < count; ++i) {
    auto o = FindHandle(handles[i]);
    if (!o) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objs.push_back(std::move(o));
  }
  DWORD tid = GetCurrentThreadId();
  std::unique_lock<std::mutex> lock(WaitLock());
  // Runs with WaitLock held, so testing and acquiring form one step and two waiters cannot both
  // take the same auto-reset event.
  auto ready = [&](DWORD* which) {
    if (waitAll) {
      // All objects are tested before the first is acquired; otherwise a wait that cannot complete
      // yet would already have consumed some of them.
      for (auto& o : objs)
        if (!o->Signaled(tid)) return false;
      for (auto& o : objs) o->Acquire(tid);
      *which = 0;
      return true;
    }
    // The lowest ready index wins. With the first of three handles unset and the other two set,
    // the second is acquired, the third is untouched and the result is WAIT_OBJECT_0 + 1.
    for (DWORD i = 0; i < count; ++i) {
      if (objs[i]->Signaled(tid)) {
        objs[i]->Acquire(tid);
        *which = i;
        return true;
      }
    }
    return false;
  };
  DWORD which = 0;
  if (milliseconds == INFINITE) {
    WaitCond().wait(lock, [&] { return ready(&which); });
    return WAIT_OBJECT_0 + which;
  }
  // A fixed deadline keeps wakeups meant for others from lengthening the wait. It is real time
  // even under the fake clock. With 0 milliseconds the objects are tested once and a miss returns
  // WAIT_TIMEOUT.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (WaitCond().wait_until(lock, deadline, [&] { return ready(&which); })) return WAIT_OBJECT_0 + which;
  return WAIT_TIMEOUT;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) { return WaitForMultipleObjects(1, &h, FALSE, milliseconds); }

// ---- events and semaphores

namespace {
// An auto-reset event is cleared by the wait that acquires it, so one SetEvent lets one waiter
// through; a manual one stays set until ResetEvent.
struct EventObj : KObject {
  bool manual = false;
  bool state = false;
  bool Signaled(DWORD) override { return state; }
  void Acquire(DWORD) override {
    if (!manual) state = false;
  }
};
// Acquire does not check the count itself; it relies on Signaled having been asked under the same
// lock.
struct SemaphoreObj : KObject {
  LONG count = 0;
  LONG maximum = 0;
  bool Signaled(DWORD) override { return count > 0; }
  void Acquire(DWORD) override { --count; }
};
}  // namespace

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR) {
  if (ShouldFail(platform::test::Fail::CreateEvent)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // An inheritable event must work in a child process too: kept as a pipe.
  if (sa && sa->bInheritHandle) return CreateFdEvent(manualReset != FALSE, initialState != FALSE, true);
  auto ev = std::make_shared<EventObj>();
  ev->manual = manualReset != FALSE;
  ev->state = initialState != FALSE;
  SetLastError(ERROR_SUCCESS);
  return AddHandle(ev);
}
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR) {
  // The name needs no conversion, since CreateEventA does not read that argument.
  return CreateEventA(sa, manualReset, initialState, nullptr);
}

static BOOL SetEventState(HANDLE h, bool state) {
  if (IsFdHandle(h)) return FdSetEvent(h, state);
  auto ev = FindHandleAs<EventObj>(h);
  if (!ev) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    ev->state = state;
  }
  // Only setting can complete a wait, so a reset wakes nobody. Notifying after the block lets
  // woken threads take WaitLock at once.
  if (state) WaitCond().notify_all();
  return TRUE;
}
BOOL SetEvent(HANDLE ev) { return SetEventState(ev, true); }
BOOL ResetEvent(HANDLE ev) { return SetEventState(ev, false); }

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto s = std::make_shared<SemaphoreObj>();
  s->count = initialCount;
  s->maximum = maximumCount;
  return AddHandle(s);
}

BOOL ReleaseSemaphore(HANDLE h, LONG releaseCount, LONG* previousCount) {
  auto s = FindHandleAs<SemaphoreObj>(h);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    // The sum is formed in 64 bits so that it cannot overflow LONG. A release is all or nothing:
    // with count 2 and maximum 3, releasing 2 would make 4, so the call fails and the count stays
    // 2.
    if (releaseCount <= 0 || static_cast<int64_t>(s->count) + releaseCount > s->maximum) {
      SetLastError(298);  // ERROR_TOO_MANY_POSTS
      return FALSE;
    }
    if (previousCount) *previousCount = s->count;
    s->count += releaseCount;
  }
  WaitCond().notify_all();
  return TRUE;
}

// ---- threads

namespace {
// Thrown by _endthreadex and caught in StartThread, so ending a thread early still unwinds its
// stack and runs destructors.
struct ThreadExit {
  unsigned code;
};

// A thread's handle becomes signaled when finished is set and stays so, since this type does not
// override Acquire.
struct ThreadObj : KObject {
  bool finished = false;
  bool suspended = false;
  int priority = THREAD_PRIORITY_NORMAL;
  DWORD id = 0;
  DWORD exitCode = STILL_ACTIVE;
  bool Signaled(DWORD) override { return finished; }
};

// The running thread's own object, set by StartThread. It is null on threads begun in another way,
// such as the main thread.
thread_local std::shared_ptr<ThreadObj> t_self;

// Returns once the new thread has published its id, even for a suspended start. On failure null is
// returned and arg has not been touched, so it still belongs to the caller.
HANDLE StartThread(unsigned (*start)(void*), void* arg, bool suspended, DWORD* idOut) {
  if (ShouldFail(platform::test::Fail::CreateThread) || !start) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto obj = std::make_shared<ThreadObj>();
  obj->suspended = suspended;
  // Shared with the new thread, so it stays valid whichever side finishes last; 0 means the id is
  // not published yet.
  auto idReady = std::make_shared<std::atomic<DWORD>>(0);
  HANDLE h = AddHandle(obj);
  // The detached thread holds its own reference to obj, so the creator may close the handle
  // straight away.
  std::thread([obj, start, arg, idReady] {
    t_self = obj;
    PrepareThreadExceptions();
    DWORD id = GetCurrentThreadId();
    {
      std::unique_lock<std::mutex> lock(WaitLock());
      obj->id = id;
      idReady->store(id);
      WaitCond().notify_all();
      // A suspended thread parks here, after publishing its id and before any of the caller's code
      // runs. The wait gives up WaitLock, which lets the creator proceed.
      WaitCond().wait(lock, [&] { return !obj->suspended; });
    }
    unsigned code = 0;
    try {
      code = start(arg);
    } catch (const ThreadExit& e) {
      code = e.code;
    }
    // Everything the thread owns goes before it counts as finished: a waiter may go on to end
    // the process, and the thread's own state must not be torn down beneath it.
    t_self.reset();
    ReleaseThreadExceptions();
    std::lock_guard<std::mutex> lock(WaitLock());
    // The exit code is stored before finished, under one lock, so whoever sees the thread signaled
    // reads its final code.
    obj->exitCode = code;
    obj->finished = true;
    WaitCond().notify_all();
  }).detach();
  {
    std::unique_lock<std::mutex> lock(WaitLock());
    WaitCond().wait(lock, [&] { return idReady->load() != 0; });
  }
  if (idOut) *idOut = idReady->load();
  return h;
}

struct CreateThreadArgs {
  LPTHREAD_START_ROUTINE start;
  LPVOID param;
};
unsigned RunCreateThread(void* p) {
  // Takes ownership of the arguments, so they are freed on a normal return and also when
  // _endthreadex unwinds through here.
  std::unique_ptr<CreateThreadArgs> args(static_cast<CreateThreadArgs*>(p));
  return args->start(args->param);
}

// The pseudo handle is not in the table and stands for the calling thread, so it must be handled
// first. The result is null for it on a thread StartThread did not create.
std::shared_ptr<ThreadObj> ThreadFor(HANDLE h) {
  if (h == GetCurrentThread()) return t_self;
  return FindHandleAs<ThreadObj>(h);
}
}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                    LPDWORD threadId) {
  // Must be tested here: StartThread only sees RunCreateThread, which is not null.
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* args = new CreateThreadArgs{start, param};
  HANDLE h = StartThread(RunCreateThread, args, (flags & CREATE_SUSPENDED) != 0, threadId);
  // RunCreateThread frees the arguments, but it has not run if no thread was started.
  if (!h) delete args;
  return h;
}

uintptr_t _beginthreadex(void*, unsigned, _beginthreadex_proc_type start, void* arg, unsigned flags,
                         unsigned* threadId) {
  DWORD id = 0;
  HANDLE h = StartThread(start, arg, (flags & CREATE_SUSPENDED) != 0, &id);
  if (threadId) *threadId = id;
  return reinterpret_cast<uintptr_t>(h);
}

void _endthreadex(unsigned code) { throw ThreadExit{code}; }

// Suspension is a flag and not a count: one call resumes the thread, and the result is 1 if it was
// suspended or 0 if it was running.
DWORD ResumeThread(HANDLE thread) {
  auto t = ThreadFor(thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> lock(WaitLock());
    previous = t->suspended ? 1 : 0;
    t->suspended = false;
  }
  WaitCond().notify_all();
  return previous;
}

DWORD SuspendThread(HANDLE thread) {
  auto t = ThreadFor(thread);
  // A thread can only suspend itself, because the wait below has to run on the thread that is to
  // stop.
  if (!t || t != t_self) {
    SetLastError(t ? ERROR_NOT_SUPPORTED : ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::unique_lock<std::mutex> lock(WaitLock());
  t->suspended = true;
  // Blocks until another thread calls ResumeThread, so this function returns only after the
  // resumption.
  WaitCond().wait(lock, [&] { return !t->suspended; });
  return 0;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  auto t = ThreadFor(thread);
  if (t) t->priority = priority;
  return TRUE;
}
int GetThreadPriority(HANDLE thread) {
  auto t = ThreadFor(thread);
  return t ? t->priority : THREAD_PRIORITY_NORMAL;
}
// Changes nothing; the nonzero result tells callers it succeeded, as 0 would mean failure.
DWORD_PTR SetThreadAffinityMask(HANDLE, DWORD_PTR) { return 1; }

// Gives STILL_ACTIVE until the thread has finished.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code) {
  auto t = ThreadFor(thread);
  if (!t || !code) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(WaitLock());
  *code = t->exitCode;
  return TRUE;
}

BOOL TerminateThread(HANDLE, DWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }
DWORD GetCurrentThreadId() {
  // Asked of the kernel once per thread and then cached. Thread ids are not 0, which lets owner
  // fields use 0 for "nobody".
  thread_local DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
  return id;
}
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

// ---- critical sections

namespace {
// Recursive, because a thread may enter a critical section it already holds.
struct CsImpl {
  std::recursive_mutex mutex;
};
CsImpl* Cs(LPCRITICAL_SECTION cs) { return static_cast<CsImpl*>(cs->impl); }
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { InitializeCriticalSectionAndSpinCount(cs, 0); }
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  if (!cs) return FALSE;
  // The mutex is owned through impl and freed by DeleteCriticalSection, so each initialised
  // section needs one matching delete.
  cs->impl = new CsImpl;
  cs->OwningThread = 0;
  cs->RecursionCount = 0;
  cs->SpinCount = spinCount;
  return TRUE;
}
BOOL InitializeCriticalSectionEx(LPCRITICAL_SECTION cs, DWORD spinCount, DWORD) {
  return InitializeCriticalSectionAndSpinCount(cs, spinCount);
}
DWORD SetCriticalSectionSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount) {
  DWORD previous = cs->SpinCount;
  cs->SpinCount = spinCount;
  return previous;
}
void EnterCriticalSection(LPCRITICAL_SECTION cs) {
  Cs(cs)->mutex.lock();
  // Owner and count are written only after the mutex is taken. A second entry by the same thread
  // raises the count to 2 and needs two leaves.
  cs->OwningThread = GetCurrentThreadId();
  ++cs->RecursionCount;
}
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) {
  if (!Cs(cs)->mutex.try_lock()) return FALSE;
  cs->OwningThread = GetCurrentThreadId();
  ++cs->RecursionCount;
  return TRUE;
}
void LeaveCriticalSection(LPCRITICAL_SECTION cs) {
  if (cs->OwningThread != GetCurrentThreadId() || cs->RecursionCount <= 0) return;  // not the owner
  // The owner must be cleared before the unlock; afterwards another thread may already have
  // written its own id there.
  if (--cs->RecursionCount == 0) cs->OwningThread = 0;
  Cs(cs)->mutex.unlock();
}
void DeleteCriticalSection(LPCRITICAL_SECTION cs) {
  if (!cs) return;
  delete Cs(cs);
  cs->impl = nullptr;
  cs->OwningThread = 0;
  cs->RecursionCount = 0;
}
