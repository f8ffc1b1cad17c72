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

void AdvanceSecondsCounter() {
  // Through unsigned arithmetic: the counter wraps instead of overflowing.
  int32_t v = g_secondsCounter.load(std::memory_order_relaxed);
  while (!g_secondsCounter.compare_exchange_weak(v, static_cast<int32_t>(static_cast<uint32_t>(v) + 1u),
                                                 std::memory_order_relaxed)) {
  }
}
