// The preload system over the download glue and a scripted download library: starting, the two
// dispatcher kinds, readiness passes (the pass cap, the download states, the sums, the time left),
// the script events and the task look-ups.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeScriptModule.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingScriptModule.h"

namespace preloadtest {
namespace {

namespace pt = platform::test;
using Preload::Task;

// The fakes are members, so they exist before SetUp and are destroyed after TearDown; the
// dispatchers and the glue can still reach them while they are torn down.
class PreloadSystemTest : public ::testing::Test {
protected:
  // Dispatchers, glue, priority tables and the download limit are process-wide, so they are put
  // back before and after each test; otherwise one test's limit or priorities would leak into the
  // next.
  void SetUp() override {
    StartEngineMemory();  // task objects are counted engine objects
    pt::ResetWindowSystem();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    Preload::Setting::DOWNLOAD_LIMIT = 10;
    Preload::System::CreateDispatchers();
    // Drops whatever was recorded while setting up, so Events() starts from an empty list in the
    // test body.
    scripts.Recorder().Clear();
  }
  // Handles that are locals of the test body are already gone here, so the dispatchers go down
  // after those tasks have been released.
  void TearDown() override {
    Preload::System::DestroyDispatchers();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    Preload::Setting::DOWNLOAD_LIMIT = 10;
  }

  GeFileMgrNdls* Glue() { return GeFileMgrNdls::Instance(); }
  // The glue is not running after Init alone: the library's started message has to arrive, and it
  // is passed in by hand here. A failed ASSERT leaves just this helper, not the calling test.
  void StartGlue() {
    ASSERT_TRUE(Glue()->Init(nullptr));
    Glue()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
    ASSERT_TRUE(Glue()->IsRunning());
  }
  // A file the library lists but does not hold yet.
  void Missing(const std::string& name, size_t bytes = 100) { library.manager.AddFile(name, std::vector<uint8_t>(bytes, 1), false); }
  // The library ends the file's download as it would report it.
  void EndDownload(const std::string& name, uint32_t status) {
    // The download must have been requested already, or TaskOf answers -1. The status is set in
    // the library first because the message carries nothing but the task number.
    const int task = library.manager.TaskOf(name);
    ASSERT_NE(task, -1) << name;
    library.manager.EndTask(task, status);
    Glue()->HandleWindowMessage(kNdlsMsgTaskEnded, static_cast<WPARAM>(task), 0);
  }
  // Counts since library.manager.calls was last cleared; loops that run several cases clear it at
  // the start of each round.
  size_t Requests() const { return library.manager.Count("StartDownload"); }
  // Keeps the first argument of each recorded call, in firing order. Clearing the recorder is what
  // separates the events of one step from those of the step before.
  std::vector<std::string> Events() {
    std::vector<std::string> names;
    for (const LuaRecorder::Call& c : scripts.Recorder().Calls("FireEvent")) names.push_back(c.args.at(0).text);
    return names;
  }
  // Gives -1 for a file without a state object and -2 for an index past the end, so a missing
  // state and a dropped file read differently.
  static int32_t StateOf(const Task& task, size_t index) {
    size_t i = 0;
    for (const Preload::TaskFile& f : task.Get()->GetFiles()) {
      if (i++ == index) return f.state ? f.state->GetState() : -1;
    }
    return -2;
  }

  FakeNdlsLibrary library;
  RecordingScriptModule scripts{{"FireEvent"}};
};

using Names = std::vector<std::string>;

// A "FireEvent" that takes a handle on the newest task and drops it.
int GrabNewestTask(lua_State*) {
  // The tasks are keyed by ID and IDs grow, so the last key is the newest task. The handle dies at
  // the end of the if statement, which drops its reference while the event is still running.
  const auto& tasks = Preload::System::GetTasks();
  if (!tasks.empty()) Task grabbed(tasks.rbegin()->first);
  return 0;
}

// A global counter, because the stop event is given a plain function pointer; a test sets it to 0
// before adding the callback.
int stops = 0;
void CountStop() { ++stops; }

TEST_F(PreloadSystemTest, StartOutcomes) {
  StartGlue();
  // Type 6 takes its starting priority from entry 18 and type 3 from entry 21, as the checks for
  // 40 and 43 below show.
  NdlsPriority::SetPriority(18, 40);
  NdlsPriority::SetPriority(21, 43);
  MemoryFileSource::Mounted()->Put("present\\a.dds", "a");
  Missing("missing\\b.dds");

  {  // A task of type 6 exists and is listed, but no dispatcher takes it.
    Task task(6, "six");
    EXPECT_EQ(task.GetPriority(), 40);
    EXPECT_FALSE(task.Start());
    EXPECT_FALSE(task.IsLoading());
    const std::vector<Preload::TaskInfo> listed = AxPreloadGetTaskInfos(6);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].GetID(), task.GetID());
    EXPECT_EQ(Task(3, "three").GetPriority(), 43);
  }
  scripts.Recorder().Clear();
  {  // Every file present, an empty serial dispatcher: finished at once, never queued.
    Task task(1, "at once");
    task.AddFile("present\\a.dds");
    // False means that nothing is left loading, not that the start failed: the task is ready, its
    // file list is already dropped, and PreloadStop came without a PreloadStart. PreloadAdd is
    // from the constructor.
    EXPECT_FALSE(task.Start());
    EXPECT_FALSE(task.IsLoading());
    EXPECT_TRUE(task.IsAllFileReady());
    EXPECT_TRUE(task.Get()->GetFiles().empty());
    EXPECT_EQ(Events(), (Names{"PreloadAdd", "PreloadStop"}));
  }
  scripts.Recorder().Clear();
  {  // The same behind a busy task is queued; a second start is silent.
    Task busy(1, "busy");
    busy.AddFile("missing\\b.dds");
    // Its file is missing, so this task stays at the head of the type 1 queue for the rest of the
    // block.
    ASSERT_TRUE(busy.Start());
    Task task(1, "queued");
    task.AddFile("present\\a.dds");
    // Removes the PreloadAdd of both tasks and the events of the busy start, leaving what the next
    // Start fires.
    scripts.Recorder().Clear();
    EXPECT_TRUE(task.Start());
    EXPECT_TRUE(task.IsLoading());
    EXPECT_EQ(Events(), Names{"PreloadStart"});
    scripts.Recorder().Clear();
    EXPECT_TRUE(task.Start());
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(AxPreloadGetCurrentTaskInfo(1).GetID(), busy.GetID());
    // Without pre-execution, a task alone is queued too.
    Task later(2, "later");
    later.AddFile("present\\a.dds");
    later.SetCanPreExecute(false);
    EXPECT_TRUE(later.Start());
  }
  // Every handle gone: the tasks left their queues.
  EXPECT_EQ(Preload::System::GetDispatcher(1)->Current(), Preload::TaskInfo::kNoTask);
  EXPECT_TRUE(Preload::System::GetTasks().empty());

  // A handle without a task answers with fixed values; its priority is -1, unlike the 1 of a
  // default TaskInfo.
  Task empty;
  EXPECT_FALSE(empty.Start());
  EXPECT_FALSE(empty.Stop());
  EXPECT_EQ(empty.GetType(), -1);
  EXPECT_EQ(empty.GetPriority(), -1);
  EXPECT_EQ(empty.GetID(), Preload::TaskInfo::kNoTask);
}

TEST_F(PreloadSystemTest, ATaskWithoutFilesWaitsForTheDownloadSystemThenFinishes) {
  Task task(0, "no files");
  ASSERT_TRUE(task.Start());  // the download system has not started: queued
  // With the download system not running, an update leaves the task queued, and even an empty file
  // list does not read as posted.
  Preload::System::Update(0.1f);
  EXPECT_TRUE(task.IsLoading());
  EXPECT_FALSE(task.IsAllFilePosted());
  StartGlue();
  scripts.Recorder().Clear();
  stops = 0;
  // The native stop event and the script's PreloadStop are separate notifications of one finish;
  // each is expected exactly once.
  task.Get()->GetStopEvent().Add(&CountStop);
  Preload::System::Update(0.1f);
  EXPECT_FALSE(task.IsLoading());
  EXPECT_TRUE(task.IsAllFileReady());
  EXPECT_EQ(stops, 1);
  task.Get()->GetStopEvent().Remove(&CountStop);
  EXPECT_EQ(Events(), Names{"PreloadStop"});
  EXPECT_EQ(Preload::System::GetDispatcher(0)->Current(), Preload::TaskInfo::kNoTask);
}

TEST_F(PreloadSystemTest, SerialDispatchersStepTheHeadOnlyParallelOnesEveryTask) {
  // Type 0 is serial, so one frame requests the head's file; type 5 is parallel, so the same frame
  // requests both.
  const struct {
    int32_t type;
    size_t requestsAfterOneFrame;
  } cases[] = {{0, 1}, {5, 2}};
  StartGlue();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The type is part of the name so that the second round does not meet files the first round
    // has already downloaded.
    const std::string first = "first" + std::to_string(c.type) + ".dds";
    const std::string second = "second" + std::to_string(c.type) + ".dds";
    Missing(first);
    Missing(second);
    library.manager.calls.clear();
    Task a(c.type, "a"), b(c.type, "b");
    a.AddFile(first);
    b.AddFile(second);
    // Without this, Start could step the task itself, and the requests could not be tied to the
    // first Update.
    a.SetCanPreExecute(false);
    b.SetCanPreExecute(false);
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    EXPECT_EQ(Requests(), 0u);
    Preload::System::Update(0.1f);
    EXPECT_EQ(Requests(), c.requestsAfterOneFrame);
    EndDownload(first, kNdlsTaskFinished);
    // The serial dispatcher spends this frame finishing a and does not step b in it, so b's
    // request comes one frame later; in the parallel case it was made in the first frame.
    Preload::System::Update(0.1f);
    EXPECT_FALSE(a.IsLoading());
    EXPECT_TRUE(a.Get()->GetFiles().empty());
    EXPECT_TRUE(b.IsLoading());
    Preload::System::Update(0.1f);  // the serial dispatcher reaches b now
    EXPECT_EQ(Requests(), 2u);
    EndDownload(second, kNdlsTaskFinished);
    Preload::System::Update(0.1f);
    EXPECT_FALSE(b.IsLoading());
  }
}

TEST_F(PreloadSystemTest, FilesAddedWhileLoadingAreIgnoredAndStopDropsTheFiles) {
  StartGlue();
  Missing("one.dds");
  Task task(0, "t");
  task.AddFile("one.dds");
  ASSERT_TRUE(task.Start());
  task.AddFile("two.dds");
  EXPECT_EQ(task.Get()->GetFiles().size(), 1u);
  scripts.Recorder().Clear();
  // The first Stop ends the loading; the second finds nothing to end, returns false and fires no
  // further event.
  EXPECT_TRUE(task.Stop());
  EXPECT_FALSE(task.Stop());
  EXPECT_EQ(Events(), Names{"PreloadStop"});
  EXPECT_TRUE(task.Get()->GetFiles().empty());
  // No Update runs in this test, so the cancelled download was requested by Start itself, through
  // pre-execution.
  EXPECT_EQ(library.manager.Count("CancelTask"), 1u);  // the download nobody else waits for
}

TEST_F(PreloadSystemTest, APassStepsAtMostTheLimitPlusOneMissingFiles) {
  // The number stepped is the limit, taken as 0 when negative, plus one: 10 gives 11, and both 0
  // and -3 give 1.
  const struct {
    int32_t limit;
    size_t stepped;
  } cases[] = {{10, 11}, {0, 1}, {-3, 1}, {2, 3}};
  StartGlue();
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    Preload::Setting::DOWNLOAD_LIMIT = c.limit;
    library.manager.calls.clear();
    Task task(0, "many");
    task.SetCanPreExecute(false);
    // Fifteen files are more than the largest expected count of 11, so in each case it is the cap
    // that ends the pass.
    for (int i = 0; i < 15; ++i) {
      const std::string name = "r" + std::to_string(round) + "f" + std::to_string(i) + ".dds";
      Missing(name);
      task.AddFile(name);
    }
    ++round;
    ASSERT_TRUE(task.Start());
    Preload::System::Update(0.1f);
    EXPECT_EQ(Requests(), c.stepped);
    EXPECT_TRUE(task.IsLoading());  // a negative cap never lets missing files read as ready
    // The sum covers files beyond the cap as well: 15 files of 100 bytes are 1500, even when a
    // single one was requested.
    EXPECT_EQ(task.GetTotalSize(), 1500u);
  }
}

TEST_F(PreloadSystemTest, PassSumsByDownloadState) {
  StartGlue();
  MemoryFileSource::Mounted()->Put("sums\\here.dds", "x");
  Missing("sums\\coming.dds", 1000);
  Missing("sums\\refused.dds", 300);
  Missing("sums\\failing.dds", 200);
  Task task(0, "sums");
  task.SetCanPreExecute(false);
  // The order of adding gives the indices used below: here 0, coming 1, failing 2, refused 3.
  task.AddFile("sums\\here.dds");  // present: not listed by the library, size 0
  task.AddFile("sums\\coming.dds");
  task.AddFile("sums\\failing.dds");
  task.AddFile("sums\\refused.dds", 7);  // a find type that never counts as present
  ASSERT_TRUE(task.Start());
  library.manager.rateA = 100;
  Preload::System::Update(1.0f);  // coming and failing become downloads, refused too
  EXPECT_EQ(StateOf(task, 0), -1);
  EXPECT_EQ(StateOf(task, 1), GeFileMgrNdls::kStateDownloading);
  library.manager.tasks[library.manager.TaskOf("sums\\coming.dds")].received = 400;
  EndDownload("sums\\failing.dds", kNdlsTaskNotOnServer);
  EXPECT_EQ(StateOf(task, 2), GeFileMgrNdls::kStateFailed);
  // Set after the failure, so the next pass has to carry the new priority to the file when it asks
  // again.
  task.SetPriority(7);
  Preload::System::Update(1.0f);
  // here 0, coming 1000 with 400 received, failing 200 (state 4: nothing received, asked again
  // with the new priority), refused 300 in progress.
  EXPECT_EQ(task.GetTotalSize(), 1500u);
  EXPECT_EQ(task.GetDownloadSize(), 400u);
  // What is left over the speed: (1500 - 400) / 100 = 11 seconds.
  EXPECT_FLOAT_EQ(task.GetTimeLeftBeforeFinish(), 11.0f);
  size_t i = 0;
  for (const Preload::TaskFile& f : task.Get()->GetFiles()) {
    if (i++ == 2) {
      EXPECT_EQ(f.state->GetPriority(), 7);
    }
  }
  const std::vector<Preload::FileInfo> downloading = task.GetDownloadingFileInfos();
  ASSERT_GE(downloading.size(), 1u);
  EXPECT_EQ(downloading[0].GetFilePath(), "sums\\coming.dds");
  EXPECT_EQ(downloading[0].GetDownloadSize(), 400u);
  // Received beyond the total counts as the total; speed 0 keeps the time left.
  library.manager.tasks[library.manager.TaskOf("sums\\coming.dds")].received = 5000;
  // With no speed there is nothing to divide by, so the earlier 11 seconds must survive the next
  // pass.
  library.manager.rateA = 0;
  Preload::System::Update(1.0f);
  EXPECT_LE(task.GetDownloadSize(), task.GetTotalSize());
  EXPECT_FLOAT_EQ(task.GetTimeLeftBeforeFinish(), 11.0f);
}

TEST_F(PreloadSystemTest, AnUnavailableFileCountsComplete) {
  StartGlue();
  Missing("gone.dds", 250);
  library.manager.startDownloadFails = true;
  Task task(0, "gone");
  task.SetCanPreExecute(false);
  task.AddFile("gone.dds");
  ASSERT_TRUE(task.Start());
  Preload::System::Update(0.1f);  // requested: unavailable at once, still counted in progress
  EXPECT_EQ(StateOf(task, 0), GeFileMgrNdls::kStateUnavailable);
  // The pass that makes the request does not yet see the outcome; this second one counts the file
  // as complete, so its 250 bytes appear as downloaded though none arrived.
  Preload::System::Update(0.1f);
  EXPECT_FALSE(task.IsLoading());
  EXPECT_TRUE(task.IsAllFileReady());
  EXPECT_EQ(task.GetTotalSize(), 250u);
  EXPECT_EQ(task.GetDownloadSize(), 250u);
}

TEST_F(PreloadSystemTest, LookUpsAndHandles) {
  const Preload::TaskInfo none = AxPreloadGetTaskInfo(123456);
  EXPECT_EQ(none.GetID(), Preload::TaskInfo::kNoTask);
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.GetPriority(), 1);
  EXPECT_TRUE(none.GetCanPreExecute());
  // Type 6 has no dispatcher and -1 is no type at all; both give an invalid info.
  EXPECT_FALSE(AxPreloadGetCurrentTaskInfo(6).IsValid());
  EXPECT_FALSE(AxPreloadGetCurrentTaskInfo(-1).IsValid());

  Task task(2, "named");
  const uint32_t id = task.GetID();
  Task byId(id);
  EXPECT_EQ(byId.Get(), task.Get());
  EXPECT_EQ(Task(id + 1000).Get(), nullptr);
  // Three handles now share the task. It stays findable while they are cleared one by one, and
  // PreloadRemove fires when the third lets go.
  Task copy(task);
  task.Clear();
  EXPECT_EQ(AxPreloadGetTaskInfo(id).GetName(), "named");
  byId.Clear();
  scripts.Recorder().Clear();
  copy.Clear();  // the last handle
  EXPECT_EQ(Events(), Names{"PreloadRemove"});
  EXPECT_EQ(Preload::System::Find(id), nullptr);
  // Resetting to the ID of a removed task leaves the handle empty; it does not bring the task
  // back.
  copy.Reset(id);
  EXPECT_FALSE(copy.IsValid());
  // IDs are never reused.
  EXPECT_GT(Task(2, "next").GetID(), id);
}

TEST_F(PreloadSystemTest, AHandleTakenAndDroppedInsideTheAddEventKeepsTheTask) {
  // Replaces the recording FireEvent in the script state, so this test checks the task itself and
  // not the recorded events.
  lua_register(GeScriptModuleLuaImpl::Peek()->GetLuaState(), "FireEvent", &GrabNewestTask);
  // The constructor fires the add event, which runs GrabNewestTask. If the new handle held no
  // reference by then, the grabbed one would be the last, and dropping it would destroy the task
  // under construction.
  Task task(0, "kept");
  ASSERT_EQ(Preload::System::Find(task.GetID()), task.Get());
  // One reference is left, that of the local handle; the one taken inside the event was given
  // back.
  EXPECT_EQ(task.Get()->GetRefCount(), 1u);
  EXPECT_EQ(task.GetName(), "kept");
}

TEST_F(PreloadSystemTest, CtrlPFiresTheToggleOnKeyDown) {
  // Each row that must not fire changes one condition: the action, the modifier, the key or the
  // event kind. The row with Shift added shows that Ctrl is tested as a bit, not as the exact
  // modifier value.
  const struct {
    int32_t kind, action, key;
    uint8_t modifiers;
    bool fires;
  } cases[] = {
      {GE_INPUT_KEY, GE_ACTION_DOWN, 80, GE_MOD_CTRL, true},
      {GE_INPUT_KEY, GE_ACTION_DOWN, 80, GE_MOD_CTRL | GE_MOD_SHIFT, true},
      {GE_INPUT_KEY, GE_ACTION_UP, 80, GE_MOD_CTRL, false},
      {GE_INPUT_KEY, GE_ACTION_DOWN, 80, GE_MOD_SHIFT, false},
      {GE_INPUT_KEY, GE_ACTION_DOWN, 81, GE_MOD_CTRL, false},
      {GE_INPUT_ACTIVATE, GE_ACTION_DOWN, 80, GE_MOD_CTRL, false},
  };
  for (const auto& c : cases) {
    scripts.Recorder().Clear();
    GeInputEvent event;
    event.kind = c.kind;
    // The activate row leaves the body as constructed, so its action and key columns appear just
    // in the failure text.
    if (c.kind == GE_INPUT_KEY) event.body.key = GeKeyBody{c.modifiers, c.action, c.key, 0};
    Preload::System::HandleInput(event);
    EXPECT_EQ(Events() == Names{"PreloadTasksToggle"}, c.fires) << c.kind << " " << c.action << " " << c.key;
    // The event stays unhandled even when the toggle fires, so firing it does not claim the key
    // press.
    EXPECT_EQ(event.handled, 0);
  }
}

}  // namespace
}  // namespace preloadtest
