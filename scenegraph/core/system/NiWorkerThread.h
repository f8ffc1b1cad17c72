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

  NiWorkerThread(Procedure procedure, void* argument);
  ~NiWorkerThread();  // waits for a started thread to finish
  NiWorkerThread(const NiWorkerThread&) = delete;
  NiWorkerThread& operator=(const NiWorkerThread&) = delete;

  // Creates the thread and lets it run; false when it cannot be created or exists.
  bool Start();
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
  // Written only by the worker itself (and before it starts), so a resume racing the
  // worker's completion can never overwrite COMPLETE.
  std::atomic<int32_t> m_runState{RUNNING};
  void* m_thread = nullptr;  // HANDLE
  uint32_t m_threadId = 0;
};
