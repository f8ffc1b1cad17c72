/*
 * Checks a worker thread that can be parked only by itself and is woken from outside. The worker
 * calls Suspend from its own procedure, and the test thread calls Resume until it meets the parked
 * worker, then waits for the end. Without a started thread, or from another thread, Suspend fails
 * and the run state stays as it was.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "scenegraph/core/system/NiWorkerThread.h"

namespace {

// Shared by the test and the worker. The results are atomic because one thread writes and the
// other reads; -2 is neither of the answers -1 and 0 expected from Suspend, so it means not yet
// called.
struct Job {
  NiWorkerThread* thread = nullptr;
  std::atomic<int32_t> suspendResult{-2};
  std::atomic<bool> finished{false};
};

unsigned SuspendingProcedure(void* arg) {
  auto* job = static_cast<Job*>(arg);
  job->suspendResult = job->thread->Suspend();  // waits until resumed
  job->finished = true;
  return 0;
}

TEST(WorkerThreadTest, SuspendWithoutThreadChangesNothing) {
  NiWorkerThread idle(nullptr, nullptr);
  EXPECT_FALSE(idle.HasThread());
  EXPECT_EQ(idle.Suspend(), -1);
  EXPECT_EQ(idle.Resume(), -1);
  EXPECT_EQ(idle.GetRunState(), NiWorkerThread::RUNNING);
  EXPECT_FALSE(idle.WaitForCompletion());
}

TEST(WorkerThreadTest, WorkerSuspendsItselfUntilResumed) {
  Job job;
  NiWorkerThread worker(SuspendingProcedure, &job);
  // Must be set before Start, as the procedure uses this pointer right away.
  job.thread = &worker;
  ASSERT_TRUE(worker.Start());
  EXPECT_FALSE(worker.Start());
  // Resume answers 1 once the worker is parked in its suspension.
  int32_t previous = 0;
  // The worker may not have reached its suspension yet, and a Resume that comes too early does not
  // count. The loop retries each millisecond and gives up after 5000 tries, so a failure cannot
  // hang the test.
  for (int i = 0; i < 5000 && previous != 1; ++i) {
    previous = worker.Resume();
    if (previous != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(previous, 1);
  ASSERT_TRUE(worker.WaitForCompletion());
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.suspendResult, 0);
  EXPECT_EQ(worker.GetRunState(), NiWorkerThread::COMPLETE);
}

unsigned Idle(void*) { return 7; }

TEST(WorkerThreadTest, OnlyTheWorkerItselfCanSuspend) {
  NiWorkerThread worker(Idle, nullptr);
  ASSERT_TRUE(worker.Start());
  ASSERT_TRUE(worker.WaitForCompletion());
  EXPECT_EQ(worker.Suspend(), -1);  // from another thread
  // The refused call must not turn a finished worker into a suspended one.
  EXPECT_EQ(worker.GetRunState(), NiWorkerThread::COMPLETE);
}

}  // namespace
