#include "engine/util/GeRandom.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_state{1};
}

int GeRand() {
  uint32_t s = g_state.load(std::memory_order_relaxed);
  s = s * 214013u + 2531011u;
  g_state.store(s, std::memory_order_relaxed);
  return static_cast<int>((s >> 16) & 0x7FFFu);
}

void GeSrand(unsigned seed) { g_state.store(seed, std::memory_order_relaxed); }
