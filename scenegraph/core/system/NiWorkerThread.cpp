#include "scenegraph/core/system/NiWorkerThread.h"

#include <windows.h>

NiWorkerThread::NiWorkerThread(Procedure procedure, void* argument) : m_procedure(procedure), m_argument(argument) {}

NiWorkerThread::~NiWorkerThread() {
  if (!m_thread) return;
  WaitForSingleObject(m_thread, INFINITE);
  CloseHandle(m_thread);
}

unsigned NiWorkerThread::Entry(void* self) {
  auto* thread = static_cast<NiWorkerThread*>(self);
  const unsigned result = thread->m_procedure ? thread->m_procedure(thread->m_argument) : 0;
  thread->m_runState.store(COMPLETE, std::memory_order_release);
  return result;
}

namespace {

int SystemPriority(int32_t level) {
  static const int kLevels[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL,
                                THREAD_PRIORITY_NORMAL,       THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                                THREAD_PRIORITY_TIME_CRITICAL};
  if (level < 0 || level > NiWorkerThread::TIME_CRITICAL) return THREAD_PRIORITY_NORMAL;
  return kLevels[level];
}

}  // namespace

bool NiWorkerThread::Start() {
  if (m_thread) return false;
  unsigned id = 0;
  const uintptr_t handle = _beginthreadex(nullptr, 0, &NiWorkerThread::Entry, this, CREATE_SUSPENDED, &id);
  if (!handle) return false;
  m_thread = reinterpret_cast<HANDLE>(handle);
  m_threadId = id;
  m_runState.store(RUNNING, std::memory_order_release);
  SetThreadPriority(m_thread, SystemPriority(m_priority));
  if (m_affinityMask != -1) SetThreadAffinityMask(m_thread, static_cast<DWORD_PTR>(static_cast<uint32_t>(m_affinityMask)));
  ResumeThread(m_thread);
  return true;
}

bool NiWorkerThread::IsCurrentThread() const { return m_thread && GetCurrentThreadId() == m_threadId; }

int32_t NiWorkerThread::Suspend() {
  // Only the worker can suspend itself.
  if (!m_thread || GetCurrentThreadId() != m_threadId) return -1;
  m_runState.store(SUSPENDED, std::memory_order_release);
  const DWORD previous = SuspendThread(m_thread);
  m_runState.store(RUNNING, std::memory_order_release);
  if (previous == static_cast<DWORD>(-1)) return -1;
  return static_cast<int32_t>(previous);
}

int32_t NiWorkerThread::Resume() {
  if (!m_thread) return -1;
  const DWORD previous = ResumeThread(m_thread);
  if (previous == static_cast<DWORD>(-1)) return -1;
  return static_cast<int32_t>(previous);
}

bool NiWorkerThread::WaitForCompletion() {
  if (!m_thread) return false;
  return WaitForSingleObject(m_thread, INFINITE) == WAIT_OBJECT_0;
}
