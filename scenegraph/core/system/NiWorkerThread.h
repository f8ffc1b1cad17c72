// An engine worker thread: runs one procedure on its own operating-system thread, which
// can suspend itself (the NIF stream's background load pauses this way).
#pragma once
#include <atomic>
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"

class NiWorkerThread : public NiMemObject {
public:
  using Procedure = unsigned (*)(void* argument);
  enum RunState : int32_t { RUNNING = 0, SUSPENDED = 1, COMPLETE = 2 };
  // Engine priority levels, lowest first.
  enum Priority : int32_t { IDLE = 0, LOWEST, BELOW_NORMAL, NORMAL, ABOVE_NORMAL, HIGHEST, TIME_CRITICAL };

  NiWorkerThread(Procedure procedure, void* argument);
  ~NiWorkerThread();  // waits for a started thread to finish
  NiWorkerThread(const NiWorkerThread&) = delete;
  NiWorkerThread& operator=(const NiWorkerThread&) = delete;

  // Settings applied when the thread starts: a Priority level, an affinity mask and a preferred
  // processor (-1: the system's choice).
  void SetPriority(int32_t priority) { m_priority = priority; }
  void SetAffinity(int32_t mask, int32_t processor) {
    m_affinityMask = mask;
    m_processor = processor;
  }
  int32_t GetPriority() const { return m_priority; }
  int32_t GetAffinityMask() const { return m_affinityMask; }
  int32_t GetProcessor() const { return m_processor; }

  // Creates the thread and lets it run; false when it cannot be created or exists.
  bool Start();
  // True on the worker's own thread.
  bool IsCurrentThread() const;
  // Suspends the calling worker thread. -1 without a thread or on failure, else the
  // previous suspend count; the run state becomes SUSPENDED when it did not fail.
  int32_t Suspend();
  // Lets a suspended thread go on: the previous suspend count, or -1.
  int32_t Resume();
  // Waits until the procedure has returned; false without a thread.
  bool WaitForCompletion();

  int32_t GetRunState() const { return m_runState.load(std::memory_order_acquire); }
  bool HasThread() const { return m_thread != nullptr; }

private:
  static unsigned Entry(void* self);

  Procedure m_procedure;
  void* m_argument;
  int32_t m_priority = NORMAL;
  int32_t m_affinityMask = -1;
  int32_t m_processor = -1;
  // Written only by the worker itself (and before it starts), so a resume racing the
  // worker's completion can never overwrite COMPLETE.
  std::atomic<int32_t> m_runState{RUNNING};
  void* m_thread = nullptr;  // HANDLE
  uint32_t m_threadId = 0;
};
