#include "engine/util/GeSecondsCounter.h"

#include <atomic>

namespace {
// Stored signed, as the timer thread adds to it; read back as unsigned.
std::atomic<int32_t> g_secondsCounter{0};
}  // namespace

uint32_t GetSecondsCounter() { return static_cast<uint32_t>(g_secondsCounter.load(std::memory_order_relaxed)); }

void SetSecondsCounter(uint32_t seconds) {
  g_secondsCounter.store(static_cast<int32_t>(seconds), std::memory_order_relaxed);
}

void StartSecondsTimer(uint32_t seconds) { SetSecondsCounter(seconds); }
