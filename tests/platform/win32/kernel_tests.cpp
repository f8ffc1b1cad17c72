/*
 * Checks the Win32 calls for time, locks, threads, events, semaphores, last errors and multimedia
 * timers. Where waiting would make a result uncertain, the tests take control through
 * platform::test: a fake clock that Sleep moves forward, timers fired by hand, and switches that
 * make a chosen call fail. Those settings outlast a call, so each test that changes them puts them
 * back. Results written by another thread are read after a join, a wait, or through an atomic.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

class PlatformFakeClock : public ::testing::Test {
 protected:
  // Done here rather than in the test body, so that the real clock returns even when a fatal
  // assertion ends the test early.
  void TearDown() override { pt::UseRealClock(); }
};

TEST_F(PlatformFakeClock, CounterAndTickMoveTogetherAndSleepAdvances) {
  pt::UseFakeClock(1000, 0xFFFFFFF0u);  // tick count 16 ms before the wrap
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  EXPECT_EQ(f.QuadPart, 10000000);
  QueryPerformanceCounter(&c);
  EXPECT_EQ(c.QuadPart, 1000);
  Sleep(20);
  QueryPerformanceCounter(&c);
  // At 10 MHz a millisecond is 10000 counts, so 20 ms add 200000 to the 1000 at the start.
  EXPECT_EQ(c.QuadPart, 1000 + 20 * 10000);
  EXPECT_EQ(GetTickCount(), 4u);  // wrapped
  EXPECT_EQ(timeGetTime(), 4u);
  EXPECT_EQ(GetTickCount() - 0xFFFFFFF0u, 20u);  // unsigned differences survive the wrap

  pt::AdvanceCounter(-500);
  pt::SetTickCount(77);
  QueryPerformanceCounter(&c);
  // 201000 - 500: the counter moved alone, and SetTickCount in turn left it where it was.
  EXPECT_EQ(c.QuadPart, 200500);
  EXPECT_EQ(GetTickCount(), 77u);
}

TEST(PlatformRealClock, IsMonotonic) {
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  DWORD t0 = GetTickCount();
  Sleep(5);
  QueryPerformanceCounter(&b);
  EXPECT_GE(b.QuadPart - a.QuadPart, 40000);  // >= 4 ms
  EXPECT_GE(GetTickCount() - t0, 4u);
}

TEST(PlatformCriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_EQ(cs.RecursionCount, 2);
  EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
  BOOL other = TRUE;
  // The attempt needs a second thread, because the owner would be let in again. Joining at once
  // makes it safe to read the result.
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(cs.OwningThread, 0u);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    // A critical section belongs to the thread that entered it, so this thread has to leave it
    // before it ends.
    if (other) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other);

  // many threads counting under the lock
  long counter = 0;
  // counter is a plain long, so two threads inside the lock at once could lose an increment and
  // miss 40000.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        ++counter;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

TEST(PlatformInterlocked, ReturnValuesFollowWindows) {
  LONG v = 5;
  // Increment and decrement return the new value; the exchange calls below return the old one.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  // Returns the old 9 and leaves 12 in v, which is the value the next line compares with.
  EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);  // matched: swapped
  EXPECT_EQ(v, 1);
  EXPECT_EQ(InterlockedCompareExchange(&v, 7, 12), 1);  // no match: unchanged
  EXPECT_EQ(v, 1);

  LONG shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&shared);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared, 40000);
}

// arg points at the caller's event handle, which must stay alive until the wait is over. The 7
// becomes the exit code.
unsigned WaitThenReturn(void* arg) {
  auto* ev = static_cast<HANDLE*>(arg);
  WaitForSingleObject(*ev, INFINITE);
  return 7;
}

unsigned EndEarly(void*) {
  _endthreadex(3);
  // Not reached, as _endthreadex ends the thread; an exit code of 99 would mean that it had
  // returned.
  return 99;
}

TEST(PlatformThreads, SuspendedStartResumeAndExitCodes) {
  HANDLE ev = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  unsigned id = 0;
  auto h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WaitThenReturn, &ev, CREATE_SUSPENDED, &id));
  ASSERT_NE(h, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // Returns the previous mask, so 1 is what the thread had before.
  EXPECT_EQ(SetThreadAffinityMask(h, 1), 1u);
  // The thread is still suspended, so the wait runs out and its exit code reads STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(h, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  // Returns the suspend count from before the call; 1 means that this call set the thread running.
  EXPECT_EQ(ResumeThread(h), 1u);
  SetEvent(ev);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(h);
  CloseHandle(ev);

  h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndEarly, nullptr, 0, nullptr));
  WaitForSingleObject(h, INFINITE);
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, 3u);
  CloseHandle(h);

  // Fails the next creation only: _beginthreadex answers 0, and the CreateThread call after it
  // works again.
  pt::FailNth(pt::Fail::CreateThread, 1);
  EXPECT_EQ(_beginthreadex(nullptr, 0, EndEarly, nullptr, 0, nullptr), 0u);
  h = CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return 5; }, nullptr, 0, nullptr);
  ASSERT_NE(h, nullptr);
  WaitForSingleObject(h, INFINITE);
  GetExitCodeThread(h, &code);
  EXPECT_EQ(code, 5u);
  CloseHandle(h);
}

TEST(PlatformEvents, AutoResetWakesOneWaitManualStaysSet) {
  HANDLE autoEv = CreateEventA(nullptr, FALSE, TRUE, nullptr);
  // The event starts set and this wait uses it up, so the same wait straight after times out.
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE both[2] = {autoEv, manual};
  // autoEv is unset here, so the wait returns the index of the manual event, 1.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ResetEvent(manual);

  std::thread setter([&] {
    Sleep(10);
    SetEvent(autoEv);
  });
  EXPECT_EQ(WaitForSingleObject(autoEv, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();

  HANDLE sem = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  EXPECT_EQ(WaitForSingleObject(sem, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(sem, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  LONG prev = -1;
  EXPECT_TRUE(ReleaseSemaphore(sem, 2, &prev));
  EXPECT_EQ(prev, 0);
  // The count is already at its maximum of 2. A refused release adds nothing.
  EXPECT_FALSE(ReleaseSemaphore(sem, 1, nullptr));  // above the maximum

  for (HANDLE h : {autoEv, manual, sem}) EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(sem, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(PlatformLastError, IsPerThread) {
  SetLastError(5);
  DWORD seen = 1;
  std::thread([&] { seen = GetLastError(); }).join();
  // A new thread starts with 0 and doesn't inherit the 5.
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), 5u);
}

}  // namespace

namespace {

// Atomic because callbacks of a running timer add to it while the test thread reads it.
std::atomic<int> g_ticks{0};
void CountTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  g_ticks += static_cast<int>(user);
}

TEST(PlatformTimers, PeriodicTimerRunsUntilKilled) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), static_cast<MMRESULT>(TIMERR_NOERROR));
  EXPECT_GE(caps.wPeriodMax, caps.wPeriodMin);
  EXPECT_EQ(timeBeginPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
  g_ticks = 0;
  MMRESULT id = timeSetEvent(2, 1, CountTick, 1, TIME_PERIODIC);
  EXPECT_EQ(timeEndPeriod(1), static_cast<MMRESULT>(TIMERR_NOERROR));
  ASSERT_NE(id, 0u);
  // Polls for up to 2000 short sleeps, so a slow machine gets time and a dead timer still ends the
  // loop.
  for (int i = 0; i < 2000 && g_ticks < 3; ++i) Sleep(1);
  EXPECT_GE(g_ticks.load(), 3);
  EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(TIMERR_NOERROR));
  int after = g_ticks;
  Sleep(10);
  EXPECT_EQ(g_ticks.load(), after);  // no callback once killed
  EXPECT_EQ(timeKillEvent(id), static_cast<MMRESULT>(MMSYSERR_INVALPARAM));
}

TEST(PlatformTimers, ManualModeAndFailureSwitches) {
  // From here on timers fire only through AdvanceTimer, so their long periods cost no time. The
  // mode is global and is switched off below.
  pt::SetManualTimers(true);
  g_ticks = 0;
  MMRESULT periodic = timeSetEvent(1000, 1000, CountTick, 2, TIME_PERIODIC);
  MMRESULT once = timeSetEvent(50, 1, CountTick, 100, TIME_ONESHOT);
  ASSERT_NE(periodic, 0u);
  EXPECT_TRUE(pt::AdvanceTimer(periodic, 3));
  // Three firings with a user value of 2 make 6. The one-shot timer then adds its 100 once, even
  // though five steps are asked for.
  EXPECT_EQ(g_ticks.load(), 6);
  EXPECT_TRUE(pt::AdvanceTimer(once, 5));  // fires once, then is gone
  EXPECT_EQ(g_ticks.load(), 106);
  EXPECT_FALSE(pt::AdvanceTimer(once, 1));
  EXPECT_EQ(pt::ActiveTimers(), std::vector<UINT>{periodic});
  timeKillEvent(periodic);
  pt::SetManualTimers(false);

  pt::FailAlways(pt::Fail::TimerCaps);
  TIMECAPS caps;
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), static_cast<MMRESULT>(TIMERR_NOCANDO));
  pt::FailNth(pt::Fail::TimerCreate, 1);
  EXPECT_EQ(timeSetEvent(10, 1, CountTick, 0, TIME_PERIODIC), 0u);
  pt::ResetFailures();
  // The switches are off again, so the 0 here comes from the null callback itself.
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
}

}  // namespace
