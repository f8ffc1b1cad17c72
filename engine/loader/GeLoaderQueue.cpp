/*
 * Carries each load procedure from submission to deletion. Add either runs it at once or puts it
 * in a list; Update moves tasks whose downloads are done into the priority lists, finishes what
 * the worker handed back, and dispatches new tasks within the budgets. The worker runs them from
 * two input rings and returns them through one output ring, so Finish and deletion happen on the
 * thread that calls Update. Each dispatched task holds a budget slot until its destructor returns
 * it.
 */
#include "engine/loader/GeLoaderQueue.h"

#include <windows.h>

#include <thread>

#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeProcedure.h"
#include "engine/util/GeLog.h"

// ---- GeProcedure

GeProcedure::~GeProcedure() {
  // Set only by Dispatch, so a task deleted while still listed returns nothing. The counter lies
  // inside the queue, which must therefore outlive its dispatched tasks.
  if (m_budgetCounter) ++*m_budgetCounter;
}

void GeProcedure::Submit() {
  if (!IsValid()) {
    delete this;
    return;
  }
  // The task may already have run and been deleted when this returns, so neither Submit nor its
  // caller may touch it afterwards.
  GeFactoryModuleImpl::Instance()->AddProcedure(this, m_asyncLoad != 0);
}

void GeProcedure::SubmitWith(bool asyncLoad) {
  m_asyncLoad = asyncLoad ? 1 : 0;
  Submit();
}

namespace {

// Run under a guard: C++ exceptions mark the task failed; faults reach the crash hook.
bool RunGuarded(GeProcedure* procedure) {
  try {
    procedure->Run();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

void GeRunProcedureAtOnce(GeProcedure* procedure) {
  procedure->m_succeeded = RunGuarded(procedure) ? 1 : 0;
  if (procedure->m_succeeded) procedure->Finish();
  delete procedure;
}

// ---- GeThread

GeThread::GeThread() : m_input{new GeTaskRing(), new GeTaskRing()} {}

GeThread::~GeThread() {
  if (m_handle) {
    Stop();
    CompleteTasks(0);
  }
  delete m_input[0];
  delete m_input[1];
}

bool GeThread::Start() {
  // Set before the thread is made so that a failure leaves it set and Dispatch runs tasks itself.
  // The suspended start lets the flag be cleared before ThreadProc tests it; otherwise the worker
  // could leave its loop at once.
  m_stopRequested.store(1, std::memory_order_release);
  const uintptr_t handle = _beginthreadex(nullptr, 0, &GeThread::ThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (!handle) {
    WriteLog("App", 300, "加载线程无法启动：后台任务改在主线程执行");
    return false;
  }
  m_handle = reinterpret_cast<HANDLE>(handle);
  SetThreadPriority(m_handle, THREAD_PRIORITY_NORMAL);
  m_stopRequested.store(0, std::memory_order_release);
  ResumeThread(m_handle);
  return true;
}

void GeThread::Stop() {
  m_stopRequested.store(1, std::memory_order_release);
  if (m_handle) {
    WaitForSingleObject(m_handle, INFINITE);
    CloseHandle(m_handle);
    m_handle = nullptr;
  } else {
    RunPending();
  }
}

unsigned GeThread::ThreadProc(void* arg) {
  GeThread* thread = static_cast<GeThread*>(arg);
  if (!thread) return static_cast<unsigned>(-1);
  while (!thread->IsStopRequested()) {
    thread->RunPending();
    Sleep(5);
  }
  // The last pass hands tasks still in the input rings back as failed, so CompleteTasks deletes
  // them without Finish.
  thread->RunPending();
  return 0;
}

void GeThread::RunPending() {
  for (;;) {
    GeTaskRing* ring = m_input[0];
    GeProcedure* task = ring->Peek();
    if (!task) {
      ring = m_input[1];
      task = ring->Peek();
    }
    if (!task) break;
    task->m_succeeded = !IsStopRequested() && RunGuarded(task) ? 1 : 0;
    // The result is stored before the push, which publishes it. Once pushed, the task may be
    // deleted by the other thread at any moment, so only the ring is touched after this.
    m_output.Push(task);
    ring->Advance();
  }
  m_passes.fetch_add(1, std::memory_order_acq_rel);
}

int GeThread::CompleteTasks(int count) {
  int handled = 0;
  while (count <= 0 || handled < count) {
    GeProcedure* task = m_output.Peek();
    if (!task) break;
    if (task->m_succeeded == 1) task->Finish();
    delete task;
    m_output.Advance();
    ++handled;
  }
  return handled;
}

// Covers Run only; Finish still waits for CompleteTasks. If the count is 7 during a pass, that
// pass ends at 8 and may have missed a new task, but the one ending at 9 began later. The unsigned
// difference also holds when the counter wraps.
void GeThread::WaitIdle() {
  if (!m_handle) return;
  // Two passes that began after the call cover every task queued before it.
  const uint32_t start = m_passes.load(std::memory_order_acquire);
  while (m_handle && m_passes.load(std::memory_order_acquire) - start < 2u) std::this_thread::yield();
}

// ---- GeLoaderQueue

GeLoaderQueue::GeLoaderQueue(Worker worker) : m_thread(new GeThread()) {
  if (worker == Worker::kThread) m_thread->Start();
}

GeLoaderQueue::~GeLoaderQueue() {
  // Listed tasks go first, without Run or Finish. Handed-back tasks are completed before the
  // members die, because their destructors write to the budgets here.
  for (std::list<GeProcedure*>* list : {&m_waiting, &m_priority[0], &m_priority[1], &m_terrain}) {
    std::list<GeProcedure*> doomed;
    doomed.swap(*list);
    for (GeProcedure* p : doomed) delete p;
  }
  m_thread->Stop();
  m_thread->CompleteTasks(0);
  delete m_thread;
}

void GeLoaderQueue::Add(GeProcedure* procedure, bool asyncLoad, std::list<GeProcedure*>& list) {
  if (!procedure) return;
  // A failed download (state 2) is also parked here; the next ProcessWaiting deletes it.
  if (procedure->GetDownloadState() != 0) {
    m_waiting.push_back(procedure);
  } else if (!asyncLoad && procedure->CanStart()) {
    GeRunProcedureAtOnce(procedure);
  } else {
    list.push_back(procedure);
  }
}

void GeLoaderQueue::AddProcedure(GeProcedure* procedure, bool asyncLoad) {
  if (procedure) Add(procedure, asyncLoad, m_priority[procedure->ListIndex()]);
}

void GeLoaderQueue::AddTerrainProcedure(GeProcedure* procedure, bool asyncLoad) {
  Add(procedure, asyncLoad, m_terrain);
}

void GeLoaderQueue::Update(float) {
  ProcessWaiting();
  // Completing before dispatching lets the slots freed here be used again in the same frame.
  m_thread->CompleteTasks(kCompletionsPerFrame);
  Dispatch(m_terrain, m_terrainBudget);
  Dispatch(m_priority[0], m_budget[0]);
  Dispatch(m_priority[1], m_budget[1]);
}

void GeLoaderQueue::ProcessWaiting() {
  for (auto it = m_waiting.begin(); it != m_waiting.end();) {
    GeProcedure* p = *it;
    if (!p->IsValid()) {
      it = m_waiting.erase(it);
      delete p;
      continue;
    }
    const int32_t state = p->GetDownloadState();
    if (state == 0) {
      it = m_waiting.erase(it);
      // Neither the original list nor the asyncLoad choice is kept: a terrain task that had to
      // wait continues under a priority budget.
      m_priority[p->ListIndex()].push_back(p);
    } else if (state == 1) {
      ++it;
    } else {
      it = m_waiting.erase(it);
      delete p;
    }
  }
}

void GeLoaderQueue::Dispatch(std::list<GeProcedure*>& list, int32_t& budget) {
  for (auto it = list.begin(); it != list.end();) {
    GeProcedure* p = *it;
    if (!p->IsValid()) {
      it = list.erase(it);
      delete p;
      continue;
    }
    // The budget is tested before it is decremented: one more task than the budget may fly.
    if (p->CanStart() && budget >= 0) {
      it = list.erase(it);
      // Set before either path, so that deletion gives the slot back even when the task runs at
      // once below.
      p->m_budgetCounter = &budget;
      --budget;
      if (m_thread->IsStopRequested()) {
        GeRunProcedureAtOnce(p);
      } else {
        m_thread->GetInput(p->ListIndex()).Push(p);
      }
      continue;
    }
    ++it;
  }
}

int32_t GeLoaderQueue::GetLoadingCount(int priority) const {
  if (priority != 0 && priority != 1) return -1;
  // Counts tasks handed back but not yet deleted too. After 21 dispatches the budget is -1 and the
  // result is 20 - (-1) = 21.
  return kPriorityBudget - m_budget[priority];
}
