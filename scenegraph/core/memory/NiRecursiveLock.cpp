/*
 * Wraps a recursive mutex and records its owner and nesting depth, both written only while the
 * mutex is held.
 */
#include "scenegraph/core/memory/NiRecursiveLock.h"

#include <atomic>

uint32_t NiRecursiveLock::CurrentThreadId() {
  static std::atomic<uint32_t> s_next{1};
  thread_local uint32_t t_id = s_next.fetch_add(1, std::memory_order_relaxed);
  return t_id;
}

void NiRecursiveLock::Lock() {
  m_mutex.lock();
  m_owner = CurrentThreadId();
  ++m_count;
}

void NiRecursiveLock::Unlock() {
  // Must come before the unlock, after which another thread may write both fields.
  if (--m_count == 0) m_owner = 0;
  m_mutex.unlock();
}
