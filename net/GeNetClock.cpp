#include "net/GeNetClock.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "engine/util/GeSecondsCounter.h"

namespace {

std::atomic<uint32_t> g_clientTick{0};
int g_tickRate = 0;
UINT g_tickTimer = 0;
UINT g_tickResolution = 0;
UINT g_secondsTimer = 0;
UINT g_secondsResolution = 0;
int g_measuredDelay = 1;

uint32_t g_latestServerStamp = 0;
uint32_t g_lastStamp = 0;
bool g_stampArmed = false;
uint32_t g_armedStamp = 0;

void OnTickTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  g_clientTick.fetch_add(1, std::memory_order_relaxed);
}

void OnSecondsTimer(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { AdvanceSecondsCounter(); }

}  // namespace

void StartTickTimer(int n) {
  if (n < 1 || n > 1000 || n == g_tickRate) return;
  if (g_tickTimer) {
    timeKillEvent(g_tickTimer);
    g_tickTimer = 0;
  }
  // No timer runs from here until one is made: a later start at the old rate must not be ignored.
  g_tickRate = 0;
  TIMECAPS caps;
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return;
  const UINT resolution = std::min(std::max<UINT>(caps.wPeriodMin, 1), caps.wPeriodMax);
  timeBeginPeriod(resolution);
  const UINT id = timeSetEvent(static_cast<UINT>(1000 / n), resolution, OnTickTimer, 0, TIME_PERIODIC);
  timeEndPeriod(resolution);
  if (!id) return;
  g_tickTimer = id;
  g_tickResolution = resolution;
  g_tickRate = n;
}

void StartSecondsTimer(int seconds) {
  SetSecondsCounter(static_cast<uint32_t>(seconds));
  if (g_secondsTimer) return;
  TIMECAPS caps;
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return;
  const UINT resolution = std::min(std::max<UINT>(caps.wPeriodMin, 1000), caps.wPeriodMax);
  g_secondsTimer = timeSetEvent(1000, resolution, OnSecondsTimer, 0, TIME_PERIODIC);
  if (g_secondsTimer) g_secondsResolution = resolution;
}

void StopClockTimers() {
  if (g_tickTimer) timeKillEvent(g_tickTimer);
  if (g_secondsTimer) timeKillEvent(g_secondsTimer);
  g_tickTimer = 0;
  g_secondsTimer = 0;
  g_tickRate = 0;
}

int GetTickRate() { return g_tickRate; }

uint32_t GetClientTick() { return g_clientTick.load(std::memory_order_relaxed); }
void SetClientTick(uint32_t tick) { g_clientTick.store(tick, std::memory_order_relaxed); }

int GetMeasuredDelay() { return g_measuredDelay; }
void SetMeasuredDelay(int delay) { g_measuredDelay = delay > 0 ? delay : 1; }

void SetNextStamp(uint32_t stamp) {
  g_armedStamp = stamp;
  g_stampArmed = true;
}

void ResetStampFloor() { g_lastStamp = 0; }

uint32_t NextPacketStamp() {
  const uint32_t candidate = g_stampArmed ? g_armedStamp : GetClientTick();
  g_stampArmed = false;
  g_lastStamp = std::max(g_lastStamp, candidate);
  return g_lastStamp;
}

void SetLatestServerStamp(uint32_t stamp) { g_latestServerStamp = stamp; }

uint32_t TakeLatestServerStamp() {
  const uint32_t stamp = g_latestServerStamp;
  g_latestServerStamp = 0;
  return stamp;
}

void MoveLatencyWindow::Add(int32_t sample) {
  if (m_count == kCapacity) {
    m_sum -= m_samples[m_first];
    m_samples[m_first] = sample;
    m_first = (m_first + 1) % kCapacity;
  } else {
    m_samples[(m_first + m_count) % kCapacity] = sample;
    ++m_count;
  }
  m_sum += sample;
}

void MoveLatencyWindow::Clear() {
  m_first = 0;
  m_count = 0;
  m_sum = 0;
}

MoveLatencyWindow& GetMoveLatencyWindow() {
  static MoveLatencyWindow window;
  return window;
}
