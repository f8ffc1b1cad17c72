// Multimedia timers: one thread per timer on the steady clock, or fired by hand in tests.
#include <map>
#include <thread>

#include "internal.h"

using namespace platform::detail;

namespace {

// A timer's record is shared by g_timers and the timer's own thread, so it outlives its map entry
// while a callback is still running. The stop flag is read and written under g_lock. With manual
// timers on, thread stays empty and the callbacks come from AdvanceTimer.
struct Timer {
  UINT id = 0;
  UINT delay = 0;
  UINT resolution = 0;
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  std::thread thread;
  bool stop = false;
};

// Never destroyed: timer threads may still run while the process exits.
std::mutex& g_lock = *new std::mutex;
std::condition_variable& g_cond = *new std::condition_variable;
std::map<UINT, std::shared_ptr<Timer>>& g_timers = *new std::map<UINT, std::shared_ptr<Timer>>;
UINT g_nextId = 1;
bool g_manual = false;
thread_local UINT t_runningTimer = 0;

void RunTimer(std::shared_ptr<Timer> t) {
  t_runningTimer = t->id;
  // Deadlines are added to the previous deadline, not to the end of the callback: with a delay of
  // 10 ms and a callback of 3 ms, the next wait is about 7 ms.
  auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(t->delay);
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g_lock);
      if (g_cond.wait_until(lock, next, [&] { return t->stop; })) return;
    }
    // Runs without g_lock, so a callback can set or kill timers, its own included.
    t->callback(t->id, 0, t->user, 0, 0);
    if (!t->periodic) break;
    next += std::chrono::milliseconds(t->delay);
    auto now = std::chrono::steady_clock::now();
    if (next < now) next = now;  // a late callback does not make the timer race to catch up
  }
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_timers.find(t->id);
  // Still being in the map means no timeKillEvent has claimed this one-shot timer. The handle must
  // be detached before the record goes, since destroying a joinable std::thread ends the process;
  // after a kill, the thread handle is the killer's task.
  if (it != g_timers.end() && it->second == t) {
    it->second->thread.detach();
    g_timers.erase(it);
  }
}

}  // namespace

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS) || ShouldFail(platform::test::Fail::TimerCaps)) return TIMERR_NOCANDO;
  caps->wPeriodMin = 1;
  caps->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay == 0 || delay > 1000000 || ShouldFail(platform::test::Fail::TimerCreate)) return 0;
  auto t = std::make_shared<Timer>();
  t->delay = delay;
  t->resolution = resolution;
  t->periodic = (flags & TIME_PERIODIC) != 0;
  t->callback = callback;
  t->user = user;
  std::lock_guard<std::mutex> lock(g_lock);
  t->id = g_nextId++;
  if (g_nextId == 0) g_nextId = 1;
  g_timers[t->id] = t;
  // Started while g_lock is held, so the thread member is assigned before RunTimer can get past
  // its first wait.
  if (!g_manual) t->thread = std::thread(RunTimer, t);
  return t->id;
}

MMRESULT timeKillEvent(UINT timerId) {
  std::shared_ptr<Timer> t;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_timers.find(timerId);
    if (it == g_timers.end()) return MMSYSERR_INVALPARAM;
    t = it->second;
    // Taking the entry out first makes this call the sole owner of the thread handle: a second
    // kill gets MMSYSERR_INVALPARAM, and RunTimer no longer finds an entry to detach.
    g_timers.erase(it);
    t->stop = true;
  }
  g_cond.notify_all();
  if (t->thread.joinable()) {
    // a callback may kill its own timer: its thread then ends by itself
    if (t_runningTimer == timerId)
      t->thread.detach();
    else
      t->thread.join();
  }
  return TIMERR_NOERROR;
}

namespace platform::test {
void SetManualTimers(bool manual) {
  std::lock_guard<std::mutex> lock(g_lock);
  g_manual = manual;
}

bool AdvanceTimer(UINT id, int n) {
  std::shared_ptr<Timer> t;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return false;
    t = it->second;
  }
  for (int i = 0; i < n; ++i) {
    t->callback(t->id, 0, t->user, 0, 0);
    // A one-shot timer fires once however large n is: n = 3 still makes one call, and the id is
    // gone afterwards.
    if (!t->periodic) {
      timeKillEvent(id);
      break;
    }
  }
  return true;
}

UINT TimerDelay(UINT id) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_timers.find(id);
  return it == g_timers.end() ? 0 : it->second->delay;
}

UINT TimerResolution(UINT id) {
  std::lock_guard<std::mutex> lock(g_lock);
  auto it = g_timers.find(id);
  return it == g_timers.end() ? 0 : it->second->resolution;
}

std::vector<UINT> ActiveTimers() {
  std::lock_guard<std::mutex> lock(g_lock);
  std::vector<UINT> ids;
  for (auto& [id, t] : g_timers) ids.push_back(id);
  return ids;
}
}  // namespace platform::test
