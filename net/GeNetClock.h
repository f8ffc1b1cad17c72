// The client clock that follows the game server: the client tick, advanced by a multimedia timer
// at the rate the server commands and stamped into every packet, and the server's seconds
// counter behind DateTime::Now. Everything but the two timer callbacks runs on the main thread.
#pragma once
#include <cstdint>

// Restarts the tick timer at n ticks per second. Ignored unless 1 <= n <= 1000 and n differs
// from the running rate. The rate reads 0 while no tick timer runs (the timer device failed).
void StartTickTimer(int n);
// Sets the seconds counter and, the first time the timer device answers, starts the timer that
// advances it once a second (until StopClockTimers).
void StartSecondsTimer(int seconds);
// Kills the tick and seconds timers (the game's shutdown: every periodic multimedia timer is
// killed before the process ends); the tick and the seconds counter keep their values, the rate
// reads 0 and the next starts make fresh timers.
void StopClockTimers();
// Ticks per second of the running tick timer; 0 before the first start or while none runs.
int GetTickRate();

uint32_t GetClientTick();
void SetClientTick(uint32_t tick);
// The server's latest delay figure, at least 1.
int GetMeasuredDelay();
void SetMeasuredDelay(int delay);

// ---- the packet stamp
// A one-shot value for the next packet's stamp (the movement control arms it when a move starts).
void SetNextStamp(uint32_t stamp);
// Lets stamps start again from 0 (entering a scene).
void ResetStampFloor();
// The stamp of the packet being sent: the armed value or the client tick, never below the last
// stamp; disarms the one-shot value.
uint32_t NextPacketStamp();

// ---- the latest server stamp: the movement handlers store it, the socket's pump takes it.
void SetLatestServerStamp(uint32_t stamp);
// The stored stamp, set back to 0.
uint32_t TakeLatestServerStamp();

// The movement control's window of recent latency samples (up to 100) and their running sum; a
// time correction empties it.
class MoveLatencyWindow {
public:
  static constexpr int kCapacity = 100;
  // Adds a sample; the oldest one leaves once the window is full.
  void Add(int32_t sample);
  void Clear();
  int Count() const { return m_count; }
  int64_t Sum() const { return m_sum; }

private:
  int32_t m_samples[kCapacity] = {};
  int m_first = 0;
  int m_count = 0;
  int64_t m_sum = 0;
};
MoveLatencyWindow& GetMoveLatencyWindow();
