// Lock wrappers of the file layer. Critical sections are recursive, as on Windows.
#pragma once
#include <mutex>

// Owns one heap-allocated critical section.
class VrkCriticalSection {
public:
  VrkCriticalSection() : m_cs(new std::recursive_mutex) {}
  VrkCriticalSection(const VrkCriticalSection&) = delete;
  VrkCriticalSection& operator=(const VrkCriticalSection&) = delete;
  virtual ~VrkCriticalSection() { delete m_cs; }

  void Enter() { m_cs->lock(); }
  void Leave() { m_cs->unlock(); }

private:
  std::recursive_mutex* m_cs;
};

// Scoped lock: enters on construction, leaves on destruction.
class VrkCriticalSectionLock {
public:
  explicit VrkCriticalSectionLock(VrkCriticalSection* cs) : m_cs(cs) { m_cs->Enter(); }
  VrkCriticalSectionLock(const VrkCriticalSectionLock&) = delete;
  VrkCriticalSectionLock& operator=(const VrkCriticalSectionLock&) = delete;
  virtual ~VrkCriticalSectionLock() { m_cs->Leave(); }

private:
  VrkCriticalSection* m_cs;
};

// Embedded critical section with enter and leave, for other subsystems.
class GeCriticalSection {
public:
  GeCriticalSection() = default;
  GeCriticalSection(const GeCriticalSection&) = delete;
  GeCriticalSection& operator=(const GeCriticalSection&) = delete;
  void Enter() { m_cs.lock(); }
  void Leave() { m_cs.unlock(); }
  // BasicLockable, so std::lock_guard works.
  void lock() { m_cs.lock(); }
  void unlock() { m_cs.unlock(); }

private:
  std::recursive_mutex m_cs;
};
