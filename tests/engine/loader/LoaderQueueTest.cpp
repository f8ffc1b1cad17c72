/*
 * Checks the loader queue through the journal its tasks write and through its counters. Most tests
 * use a manual worker, so everything happens on the test's own thread: an add files a task, Update
 * completes what has run and then dispatches what may start, and RunPending runs the dispatched
 * tasks. A task therefore needs an Update, a worker pass and another Update to get from its list
 * to Finish. Later tests use a real worker thread, a worker that fails to start, the factory
 * module in front of the queue, and the pointer ring alone.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <thread>

#include "LoaderTestSupport.h"
#include "PlatformTest.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeLoaderQueue.h"
#include "engine/loader/GeTaskRing.h"
#include "engine/util/GeLog.h"

namespace {

using loadertest::Control;
using loadertest::Journal;
using loadertest::LatchedProcedure;
using Strings = std::vector<std::string>;

class LoaderQueueTest : public ::testing::Test {
protected:
  Journal journal;  // outlives the queue, whose destruction deletes what is left
  GeLoaderQueue queue{GeLoaderQueue::Worker::kManual};

  // The raw pointer is handed to the queue, which deletes it. With a null control the task answers
  // from its own defaults; a control passed in is read at each question, so a test can change the
  // answers after the add.
  LatchedProcedure* Make(const std::string& name, uint8_t priority = 1, Control* control = nullptr) {
    return new LatchedProcedure(journal, name, priority, control);
  }
  // One worker pass on this thread, then one frame.
  void Cycle() {
    // The pass comes first so that the Update below finds its results. Tasks still in a list are
    // not touched by the pass; they need an earlier Update to dispatch them.
    queue.GetThread()->RunPending();
    queue.Update(0.025f);
  }
};

TEST_F(LoaderQueueTest, SynchronousStartableTaskRunsInsideTheAdd) {
  queue.AddProcedure(Make("now"), false);
  EXPECT_EQ(journal.Events(), (Strings{"run now", "finish now", "delete now"}));
  EXPECT_EQ(queue.GetQueuedCount(), 0u);
  // Not startable, or asynchronous: queued instead.
  Control later;
  later.canStart = false;
  // Each of the two adds fails one condition only: this one is synchronous but not startable, the
  // next is startable but asynchronous.
  queue.AddProcedure(Make("later", 1, &later), false);
  queue.AddProcedure(Make("async"), true);
  EXPECT_EQ(queue.GetQueuedCount(), 2u);
  EXPECT_EQ(journal.Of("run"), (Strings{"now"}));
}

TEST_F(LoaderQueueTest, TwelfthTerrainTaskWaitsWhileElevenFly) {
  for (int i = 0; i < 12; ++i) queue.AddTerrainProcedure(Make("t" + std::to_string(i)), true);
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetTerrainLoadingCount(), 11);
  EXPECT_EQ(queue.GetQueuedCount(), 1u);
  queue.Update(0.025f);  // nothing completed yet: still waiting
  EXPECT_EQ(queue.GetQueuedCount(), 1u);
  // The order inside Update shows here: completing eleven tasks frees their slots before dispatch,
  // so the twelfth leaves in the same frame and the count reads 1, not 0.
  Cycle();  // eleven complete, the twelfth goes
  EXPECT_EQ(journal.Of("finish").size(), 11u);
  EXPECT_EQ(queue.GetTerrainLoadingCount(), 1);
  EXPECT_EQ(queue.GetQueuedCount(), 0u);
}

TEST_F(LoaderQueueTest, PriorityZeroOvertakesQueuedPriorityOne) {
  // All five are added before the first Update, so they are still in their lists when dispatch
  // picks an order. The run events then show that order: priority 0 first, then priority 1 as
  // added.
  for (int i = 0; i < 4; ++i) queue.AddProcedure(Make("low" + std::to_string(i), 1), true);
  queue.AddProcedure(Make("high", 0), true);
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetLoadingCount(0), 1);
  EXPECT_EQ(queue.GetLoadingCount(1), 4);
  queue.GetThread()->RunPending();
  EXPECT_EQ(journal.Of("run"), (Strings{"high", "low0", "low1", "low2", "low3"}));
}

TEST_F(LoaderQueueTest, AtMostTwentyCompletionsAFrame) {
  // 11 terrain and 21 of each priority fly at once: 53.
  for (int i = 0; i < 30; ++i) {
    queue.AddTerrainProcedure(Make("t" + std::to_string(i)), true);
    queue.AddProcedure(Make("h" + std::to_string(i), 0), true);
    queue.AddProcedure(Make("l" + std::to_string(i), 1), true);
  }
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetTerrainLoadingCount(), 11);
  EXPECT_EQ(queue.GetLoadingCount(0), 21);
  EXPECT_EQ(queue.GetLoadingCount(1), 21);
  // One pass only. Tasks dispatched by the frames below are never run here, so the finish count
  // grows by 20, 20 and 13 and stops at 53.
  queue.GetThread()->RunPending();
  for (size_t expected : {20u, 40u, 53u}) {
    queue.Update(0.025f);
    EXPECT_EQ(journal.Of("finish").size(), expected);
  }
}

TEST_F(LoaderQueueTest, PendingDownloadIsNotInFlightAndJoinsItsListOncePresent) {
  Control pending, failed, dropped;
  pending.download = failed.download = dropped.download = 1;
  // Added as synchronous and startable, yet it waits: a download state of 1 keeps a task out of
  // both the immediate run and the priority lists.
  queue.AddProcedure(Make("pending", 0, &pending), false);
  queue.AddTerrainProcedure(Make("failed", 1, &failed), true);
  queue.AddProcedure(Make("dropped", 1, &dropped), true);
  EXPECT_EQ(queue.GetWaitingCount(), 3u);
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetLoadingCount(0), 0);
  EXPECT_EQ(queue.GetWaitingCount(), 3u);

  // Three ways out of the waiting list: state 0 moves the task to its list, state 2 deletes it,
  // and a task no longer valid is deleted although its state is still 1.
  pending.download = 0;
  failed.download = 2;
  dropped.valid = false;
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetWaitingCount(), 0u);
  EXPECT_EQ(queue.GetLoadingCount(0), 1);  // joined priority 0 and was dispatched
  EXPECT_EQ(journal.Of("delete"), (Strings{"failed", "dropped"}));
  Cycle();
  EXPECT_EQ(journal.Of("finish"), (Strings{"pending"}));
}

TEST_F(LoaderQueueTest, ThrowingRunIsDeletedWithoutFinishAndGivesItsSlotBack) {
  Control broken;
  // Run writes its event before it throws, so "run broken" is in the journal and only the finish
  // event is absent.
  broken.throws = true;
  queue.AddProcedure(Make("broken", 0, &broken), true);
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetLoadingCount(0), 1);
  Cycle();
  EXPECT_EQ(journal.Events(), (Strings{"run broken", "delete broken"}));
  EXPECT_EQ(queue.GetLoadingCount(0), 0);
}

TEST_F(LoaderQueueTest, UnwantedOrUnstartableTasksDoNotBlockTheOnesBehind) {
  Control waiting, unwanted;
  waiting.canStart = false;
  queue.AddProcedure(Make("waits", 1, &waiting), true);
  queue.AddProcedure(Make("unwanted", 1, &unwanted), true);
  queue.AddProcedure(Make("goes", 1), true);
  // Changed after the add, so the task was accepted as wanted and has to be dropped later, from
  // inside the list.
  unwanted.valid = false;
  // Nothing is dispatched when the first pass runs, so this cycle only sends "goes" out; the
  // second runs and finishes it. "waits" stays as the one queued task.
  Cycle();
  Cycle();
  EXPECT_EQ(journal.Of("finish"), (Strings{"goes"}));
  EXPECT_EQ(journal.Of("delete"), (Strings{"unwanted", "goes"}));
  EXPECT_EQ(queue.GetQueuedCount(), 1u);
}

TEST_F(LoaderQueueTest, OtherPrioritiesAreClampedToTheLowList) {
  queue.AddProcedure(Make("seven", 7), true);
  queue.Update(0.025f);
  EXPECT_EQ(queue.GetLoadingCount(1), 1);
  // Only the add clamps. Asking for the count of a priority other than 0 or 1 gives -1, even for
  // 7, whose task is counted under 1.
  for (int priority : {-1, 2, 7, 255}) EXPECT_EQ(queue.GetLoadingCount(priority), -1) << priority;
  Cycle();
  EXPECT_EQ(journal.Of("finish"), (Strings{"seven"}));
}

TEST(LoaderQueueDestroy, LeavesNoTaskBehind) {
  Journal journal;
  {
    GeLoaderQueue queue(GeLoaderQueue::Worker::kManual);
    Control waiting;
    waiting.download = 1;
    queue.AddProcedure(new LatchedProcedure(journal, "waiting", 1, &waiting), true);
    queue.AddProcedure(new LatchedProcedure(journal, "done", 1), true);
    queue.Update(0.025f);
    queue.GetThread()->RunPending();  // "done" ran and waits for its frame
    queue.AddProcedure(new LatchedProcedure(journal, "skipped", 1), true);
    queue.Update(0.0f);  // completes "done" ... and dispatches "skipped"
    queue.AddProcedure(new LatchedProcedure(journal, "queued", 1), true);
    queue.AddProcedure(new LatchedProcedure(journal, "ran", 0), true);
    // Drops the events of "done", so what the journal holds below comes from the queue's
    // destructor alone. The task named "ran" has only been queued at this point.
    journal.Clear();
  }
  // Queued and waiting tasks are deleted unrun; the dispatched one is skipped by the last pass.
  EXPECT_EQ(journal.Of("run"), Strings{});
  EXPECT_EQ(journal.Of("finish"), Strings{});
  Strings deleted = journal.Of("delete");
  // Sorted because the order in which the destructor empties its lists is not part of the check.
  std::sort(deleted.begin(), deleted.end());
  EXPECT_EQ(deleted, (Strings{"queued", "ran", "skipped", "waiting"}));
}

TEST(LoaderQueueDestroy, FinishesWhatTheWorkerCompleted) {
  Journal journal;
  {
    GeLoaderQueue queue(GeLoaderQueue::Worker::kManual);
    queue.AddProcedure(new LatchedProcedure(journal, "ran", 0), true);
    queue.Update(0.025f);
    // No Update follows, so the task has run but is not finished when the queue goes. The
    // destructor must call Finish before the delete.
    queue.GetThread()->RunPending();
  }
  EXPECT_EQ(journal.Events(), (Strings{"run ran", "finish ran", "delete ran"}));
}

TEST(LoaderWorker, RealThreadRunsTasksAndHandsThemBack) {
  Journal journal;
  GeLoaderQueue queue;
  ASSERT_TRUE(queue.GetThread()->HasWorker());
  for (int i = 0; i < 5; ++i) queue.AddProcedure(new LatchedProcedure(journal, "w" + std::to_string(i), 1), true);
  queue.Update(0.025f);
  // Without this wait the number of tasks completed by the next Update would depend on thread
  // timing.
  queue.GetThread()->WaitIdle();
  queue.Update(0.025f);
  EXPECT_EQ(journal.Of("finish").size(), 5u);
  EXPECT_EQ(queue.GetLoadingCount(1), 0);
}

TEST(LoaderWorker, WorkerThatCannotStartRunsTasksOnTheMainThreadAndLogsOnce) {
  // Static because the log hook is a plain function pointer: its lambda can capture nothing.
  // Cleared below since it outlives one run of the test.
  static std::vector<std::string> lines;
  lines.clear();
  SetLogHook([](const char*, int32_t, const char* text) { lines.push_back(text); });
  // Armed before the queue is built, as its constructor starts the thread, and reset right after
  // so that no later thread creation fails.
  platform::test::FailAlways(platform::test::Fail::CreateThread);
  Journal journal;
  {
    GeLoaderQueue queue;
    platform::test::ResetFailures();
    EXPECT_FALSE(queue.GetThread()->HasWorker());
    for (int i = 0; i < 3; ++i) queue.AddProcedure(new LatchedProcedure(journal, "m" + std::to_string(i), 1), true);
    // A single Update is enough here: without a worker, dispatch runs the tasks itself and they
    // are finished in the same frame.
    queue.Update(0.025f);
    EXPECT_EQ(journal.Of("finish").size(), 3u);
    EXPECT_EQ(queue.GetLoadingCount(1), 0);
  }
  SetLogHook(nullptr);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(FactoryModule, SubmitRoutesThroughTheModuleAndResetLeavesNothing) {
  Journal journal;
  GeFactoryModuleImpl* module = GeFactoryModuleImpl::Instance();
  ASSERT_NE(module, nullptr);
  Control unwanted;
  unwanted.valid = false;
  (new LatchedProcedure(journal, "unwanted", 1, &unwanted))->Submit();
  (new LatchedProcedure(journal, "now", 1))->SubmitWith(false);
  (new LatchedProcedure(journal, "later", 0))->SubmitWith(true);
  EXPECT_EQ(journal.Of("delete"), (Strings{"unwanted", "now"}));
  EXPECT_EQ(module->GetLoadingCount(0), 0);
  module->Update(0.025f);
  EXPECT_EQ(module->GetLoadingCount(0), 1);
  // The old queue is destroyed with "later" still in flight and not run, which makes the third
  // delete event.
  GeLoaderQueue* fresh = module->ResetLoader();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(module->GetLoadingCount(0), 0);
  EXPECT_EQ(journal.Of("delete").size(), 3u);
  module->ShutdownLoader();
  // -1 tells a module without a loader from one whose loader is idle, which answers 0.
  EXPECT_EQ(module->GetLoadingCount(0), -1);
  EXPECT_EQ(module->GetTerrainLoadingCount(), -1);
  (new LatchedProcedure(journal, "after", 1))->SubmitWith(true);  // no loader: dropped
  EXPECT_EQ(journal.Of("delete").back(), "after");
  GeFactoryModuleImpl::DestroyInstance();
}

TEST(TaskRing, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
  GeTaskRing ring;
  std::vector<GeProcedure*> fake(GeTaskRing::kCapacity + 10);
  // Made-up addresses, distinct and not null. The ring only stores and returns them; nothing may
  // dereference one.
  for (size_t i = 0; i < fake.size(); ++i) fake[i] = reinterpret_cast<GeProcedure*>(0x1000 + 8 * i);
  for (size_t i = 0; i < GeTaskRing::kCapacity; ++i) ASSERT_TRUE(ring.TryPush(fake[i])) << i;
  EXPECT_FALSE(ring.TryPush(fake[0]));  // full while the reader stands at the start
  for (size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(ring.Peek(), fake[i]);
    ring.Advance();
  }
  // Wraps to the start; one slot stays free between writer and reader.
  for (size_t i = 0; i < 4; ++i) ASSERT_TRUE(ring.TryPush(fake[GeTaskRing::kCapacity + i]));
  EXPECT_FALSE(ring.TryPush(fake[0]));
  // Five were read and four added, so kCapacity - 1 pointers remain, and their order must hold
  // across the wrap.
  for (size_t i = 5; i < GeTaskRing::kCapacity + 4; ++i) {
    ASSERT_EQ(ring.Peek(), fake[i]) << i;
    ring.Advance();
  }
  EXPECT_TRUE(ring.IsEmpty());
}

TEST(TaskRing, HandsPointersBetweenTwoThreadsInOrder) {
  GeTaskRing ring;
  constexpr uintptr_t kCount = 200000;
  std::thread producer([&] {
    // Counting starts at 1 because Peek answers null for an empty ring; a pointer of value 0 would
    // look like no entry.
    for (uintptr_t i = 1; i <= kCount; ++i) ring.Push(reinterpret_cast<GeProcedure*>(i));
  });
  uintptr_t expected = 1;
  while (expected <= kCount) {
    GeProcedure* p = ring.Peek();
    if (!p) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p), expected);
    ring.Advance();
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(ring.IsEmpty());
}

}  // namespace
