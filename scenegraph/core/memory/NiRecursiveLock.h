// Recursive lock with owner thread and nesting count (a critical section with spin count 4000).
#pragma once
#include <cstdint>
#include <mutex>

class NiRecursiveLock {
public:
  static constexpr uint32_t kSpinCount = 4000;

  NiRecursiveLock() = default;
  NiRecursiveLock(const NiRecursiveLock&) = delete;
  NiRecursiveLock& operator=(const NiRecursiveLock&) = delete;

  void Lock();
  void Unlock();
  // Owning thread id (0 when not held) and nesting count; meaningful to the owner only.
  uint32_t GetOwner() const { return m_owner; }
  uint32_t GetCount() const { return m_count; }

  // Process-unique non-zero id of the calling thread.
  static uint32_t CurrentThreadId();

private:
  std::recursive_mutex m_mutex;
  uint32_t m_owner = 0;
  uint32_t m_count = 0;
};

// Scoped holder of a NiRecursiveLock.
class NiRecursiveLockGuard {
public:
  explicit NiRecursiveLockGuard(NiRecursiveLock& lock) : m_lock(lock) { m_lock.Lock(); }
  ~NiRecursiveLockGuard() { m_lock.Unlock(); }
  NiRecursiveLockGuard(const NiRecursiveLockGuard&) = delete;
  NiRecursiveLockGuard& operator=(const NiRecursiveLockGuard&) = delete;

private:
  NiRecursiveLock& m_lock;
};
