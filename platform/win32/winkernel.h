// Kernel subset: errors, time, threads, synchronisation, DLL loading, debug output.
#pragma once
#include "wintypes.h"

// Gives client code the Win32 calls and codes for threads, waits, clocks, DLL loading, timers and
// tracing; the interlocked operations are the only function bodies here. A failed call typically
// returns FALSE, null or 0 and leaves one of these codes for GetLastError, to be read before
// another call replaces it. Handles from the create calls go through the wait functions and end in
// CloseHandle. Critical sections are not handles: they have their own initialise, enter, leave and
// delete calls, in that order.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_OUTOFMEMORY 14L
#define ERROR_NO_MORE_FILES 18L
#define ERROR_WRITE_FAULT 29L
#define ERROR_READ_FAULT 30L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_FILE_EXISTS 80L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_NAME 123L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_NEGATIVE_SEEK 131L
#define ERROR_DIR_NOT_EMPTY 145L
#define ERROR_ALREADY_EXISTS 183L
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_CLASS_DOES_NOT_EXIST 1411L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_TIMEOUT 1460L

// As a timeout this means no limit; WAIT_FAILED has the same bits but is a wait's result, so the
// two must not be mixed up.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// What GetExitCodeThread gives for a running thread. It equals 259, so a thread that returns 259
// itself looks as if it never ended; a wait with timeout 0 tells the two apart.
#define STILL_ACTIVE 0x00000103u
#define CREATE_SUSPENDED 0x00000004u

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// ---- errors
DWORD GetLastError();
// WSASetLastError writes here too, so socket errors and kernel errors share one slot and the later
// one wins.
void SetLastError(DWORD code);

// ---- handles
BOOL CloseHandle(HANDLE h);
DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
// With waitAll FALSE the Win32 result is WAIT_OBJECT_0 plus the index of the object that ended the
// wait: 2 means handles[2].
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// ---- time
BOOL QueryPerformanceCounter(LARGE_INTEGER* value);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* value);
// Milliseconds in 32 bits, wrapping after about 49.7 days. Subtract unsigned values to get elapsed
// time: from 0xFFFFFFF0 to 0x00000010 gives 0x20, 32 ms, while comparing the two directly gives
// the wrong order.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
DWORD timeGetTime();
void Sleep(DWORD milliseconds);
DWORD SleepEx(DWORD milliseconds, BOOL alertable);

// The weekday stands between month and day, so a positional initialiser has to supply it third.
struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
// One 64-bit count in two halves: (high << 32) | low. High 1 with low 0 is 4294967296 units of 100
// ns, about 429.5 seconds. The struct needs only DWORD alignment, so join the halves by shifting
// instead of casting its address to a 64-bit pointer.
struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
// 100-ns units since 1601-01-01 UTC; with the fake clock on, the wall time at UseFakeClock moved
// on by the fake counter.
void GetSystemTimeAsFileTime(FILETIME* ft);

// ---- threads
using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);
using _beginthreadex_proc_type = unsigned (*)(void*);
HANDLE CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack, LPTHREAD_START_ROUTINE start, LPVOID param,
                    DWORD flags, LPDWORD threadId);
// Returns the handle as an integer, 0 on failure; cast it to HANDLE for waiting and closing.
uintptr_t _beginthreadex(void* security, unsigned stack, _beginthreadex_proc_type start, void* arg,
                         unsigned flags, unsigned* threadId);
void _endthreadex(unsigned code);
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);  // only the calling thread may suspend itself
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
DWORD_PTR SetThreadAffinityMask(HANDLE thread, DWORD_PTR mask);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// A pseudo handle: DuplicateHandle accepts no other source, and TerminateProcess on it ends the
// caller itself.
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
BOOL TerminateThread(HANDLE thread, DWORD code);

// ---- critical sections (recursive)
struct CRITICAL_SECTION {
  // Copying the struct copies only this pointer, leaving two structs with one lock object; share a
  // critical section by address.
  void* impl;            // owned lock object
  DWORD OwningThread;    // 0 when free
  // How deep the owner has entered: after two enters it takes two leaves before another thread
  // gets in.
  LONG RecursionCount;
  DWORD SpinCount;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
void InitializeCriticalSection(LPCRITICAL_SECTION cs);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
BOOL InitializeCriticalSectionEx(LPCRITICAL_SECTION cs, DWORD spinCount, DWORD flags);
DWORD SetCriticalSectionSpinCount(LPCRITICAL_SECTION cs, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
// Returns FALSE instead of waiting when another thread holds the section; only a TRUE result is
// paired with LeaveCriticalSection.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

// ---- interlocked (sequentially consistent, as the Windows full-barrier forms)
inline LONG InterlockedIncrement(LONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* p, LONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Returns the value before the addition: 5 plus 3 stores 8 and returns 5.
inline LONG InterlockedExchangeAdd(LONG volatile* p, LONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
// Returns the value found, and the caller detects success by comparing it with comparand. With *p
// at 7, (9, 7) stores 9 and returns 7; (9, 5) stores nothing and also returns 7.
inline LONG InterlockedCompareExchange(LONG volatile* p, LONG exchange, LONG comparand) {
  // A failed exchange writes the value found into comparand, and a successful one leaves it equal
  // to the old value, so returning it is right in both cases. The false asks for the strong form:
  // a weak one may fail while the values match, and the caller would take that for success.
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
// The old value shows who set a bit first: 5 or 2 stores 7 and returns 5, where bit 2 is still
// clear.
inline LONG InterlockedOr(LONG volatile* p, LONG v) { return __atomic_fetch_or(p, v, __ATOMIC_SEQ_CST); }
inline LONG InterlockedAnd(LONG volatile* p, LONG v) { return __atomic_fetch_and(p, v, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedIncrement64(LONGLONG volatile* p) { return __atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* p) { return __atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchange64(LONGLONG volatile* p, LONGLONG v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* p, LONGLONG v) { return __atomic_fetch_add(p, v, __ATOMIC_SEQ_CST); }
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* p, LONGLONG exchange, LONGLONG comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* p, PVOID v) { return __atomic_exchange_n(p, v, __ATOMIC_SEQ_CST); }
// Compares addresses only: a pointer that was changed and then changed back still matches.
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* p, PVOID exchange, PVOID comparand) {
  __atomic_compare_exchange_n(p, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}

// ---- events, mutexes, semaphores
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCSTR name);
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES sa, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE ev);
BOOL ResetEvent(HANDLE ev);
// Named mutexes are seen across processes: GetLastError() == ERROR_ALREADY_EXISTS when another
// handle (this process) or another process already holds the name.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCSTR name);
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES sa, BOOL initialOwner, LPCWSTR name);
// For the owning thread, once for each time it acquired the mutex.
BOOL ReleaseMutex(HANDLE mutex);
// A handle to an existing named mutex (this process, or held by another); null with
// ERROR_FILE_NOT_FOUND when nobody has it.
HANDLE OpenMutexA(DWORD access, BOOL inherit, LPCSTR name);
HANDLE OpenMutexW(DWORD access, BOOL inherit, LPCWSTR name);
#define SYNCHRONIZE 0x00100000u
#define MUTEX_ALL_ACCESS 0x001F0001u
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES sa, LONG initialCount, LONG maximumCount, LPCSTR name);
BOOL ReleaseSemaphore(HANDLE sem, LONG releaseCount, LONG* previousCount);

// ---- modules
// Loads only files inside the executable's folder: relative names are taken from there, full names
// must lie below it. `\` and `/` separate.
HMODULE LoadLibraryA(LPCSTR fileName);
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);
// The result has a generic type; cast it to the function's real signature before calling. It must
// not be used after the module is unloaded.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
BOOL SetDllDirectoryA(LPCSTR path);
HMODULE GetModuleHandleA(LPCSTR moduleName);  // null name: the executable
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The executable's path, with `\` separators (e.g. "\opt\game\bin\client").
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);

// ---- debug output (stderr unless GE_DEBUG_OUTPUT=0; captured by tests)
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

// ---- multimedia timers (each periodic timer runs on its own steady-clock thread)
using MMRESULT = UINT;
// Zero is success for the MMRESULT calls, except timeSetEvent, where zero is the failure and any
// other value is the id for timeKillEvent.
#define TIMERR_NOERROR 0
#define TIMERR_NOCANDO 97
#define MMSYSERR_INVALPARAM 11
// TIME_ONESHOT and TIME_CALLBACK_FUNCTION are both zero, the defaults when no other flag is given,
// so a test with & cannot detect them.
#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u
#define TIME_CALLBACK_FUNCTION 0x0000u
#define TIME_KILL_SYNCHRONOUS 0x0100u
struct TIMECAPS {
  UINT wPeriodMin;
  UINT wPeriodMax;
};
using LPTIMECAPS = TIMECAPS*;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
// Pair each call with a timeEndPeriod of the same period.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// The timer id (nonzero), or 0 when it cannot be made.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
MMRESULT timeKillEvent(UINT timerId);
