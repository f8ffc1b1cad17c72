/*
 * Checks how a request for one file grows into the set of files it depends on, and how each is
 * followed until its download ends. A fake library stands behind the glue: tests change its tasks
 * and then hand the matching window message to the glue themselves, so nothing has to be waited
 * for. A single file's state is 0 while queued, 1 when present, 2 when unavailable and 3 while
 * downloading. An owner's status sums these up: 1 while something is outstanding, 2 when nothing
 * is but a download failed, otherwise 0.
 */
#include <gtest/gtest.h>

#include <climits>

#include "NdlsGlueFixture.h"

namespace {

using ndlstest::GlueTest;
using ndlstest::PutFile;

// Entries refer to each other by NifName, not by the label after "Nif": the hero reaches the glow
// entry through Effect\Glow.nif. Tex\Shared.dds is listed by two models so that a test can see it
// followed once.
const char kModelTable[] =
    "# model -> effect models and textures\n"
    "Nif hero\n{\n\tNifName = Model\\Hero.nif\n\tTexture = Tex\\Skin.dds\n\tFXNifName = Effect\\Glow.nif\n"
    "\tTexture = Tex\\Shared.dds\n}\n"
    "Nif glow\n{\n\tNifName = Effect\\Glow.nif\n\tTexture = Tex\\Spark.dds\n}\n"
    "Nif tree\n{\n\tNifName = Model\\Tree.nif\n\tTexture = Tex\\Shared.dds\n}\n"
    // a loop: ring A lists ring B as its effect, ring B lists ring A
    "Nif ringa\n{\n\tNifName = Loop\\A.nif\n\tFXNifName = Loop\\B.nif\n\tTexture = Loop\\A.dds\n}\n"
    "Nif ringb\n{\n\tNifName = Loop\\B.nif\n\tFXNifName = Loop\\A.nif\n\tTexture = Loop\\B.dds\n}\n"
    // a later entry of the same model replaces the earlier one
    "Nif old\n{\n\tNifName = Model\\Twice.nif\n\tTexture = Tex\\Old.dds\n}\n"
    "Nif new\n{\n\tNifName = MODEL\\twice.nif\n\tTexture = Tex\\New.dds\n}\n";

// The set names a model that has an entry in the table above, so a request for it also brings that
// model's texture.
const char kAnimationTable[] =
    "Kfm Actor\\Wolf.kfm\n{\n\tNIF = Model\\Tree.nif\n\tKF = Actor\\Wolf_Run.kf\n\tKF = Actor\\Wolf_Bite.kf\n}\n";

class FileStateTest : public GlueTest {
protected:
  void SetUp() override {
    GlueTest::SetUp();
    // Both tables and the list of offered files are in place before InitGlue runs.
    PutFile("Data\\Config\\NifTextureTable.fcf", kModelTable);
    PutFile("Data\\Config\\KfmContainNifKfTable.fcf", kAnimationTable);
    // The order counts: a test below picks "alone.txt" by its index, 16, so new names belong after
    // it. Each file has 3 bytes, the size that the progress test expects.
    for (const char* name : {"model\\hero.nif", "tex\\skin.dds", "effect\\glow.nif", "tex\\shared.dds",
                             "tex\\spark.dds", "model\\tree.nif", "loop\\a.nif", "loop\\b.nif", "loop\\a.dds",
                             "loop\\b.dds", "actor\\wolf.kfm", "actor\\wolf_run.kf", "actor\\wolf_bite.kf",
                             "tex\\new.dds", "tex\\old.dds", "model\\twice.nif", "alone.txt"})
      lib().AddFile(name, {1, 2, 3}, false);
    InitGlue();
  }
  // Keeps the names that the owner follows. When the result is as long as the list and equals
  // GetFollowedCount(), the owner follows exactly that list and nothing more.
  std::vector<std::string> Followed(const GeFileStateMgrNdls& m, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& n : names) {
      if (m.Find(n)) out.push_back(n);
    }
    return out;
  }
};

TEST_F(FileStateTest, PriorityTablesKeepTheirBounds) {
  EXPECT_EQ(NdlsPriority::GetPriority(0), 1);
  EXPECT_EQ(NdlsPriority::GetPriority(24), 0);
  EXPECT_EQ(NdlsPriority::GetMacro(0), 0x40000000);
  EXPECT_EQ(NdlsPriority::GetMacro(1), 0x40000000);
  EXPECT_EQ(NdlsPriority::GetMacro(2), 100);
  EXPECT_EQ(NdlsPriority::GetMacro(14), 0);
  // The priorities end at index 24 and the macros at 14. Beyond either end a set is dropped, and a
  // get answers 1 or 0x40000000, the same values that index 0 gives.
  for (int32_t index : {25, 30, -1, INT_MIN, INT_MAX}) {
    NdlsPriority::SetPriority(index, 77);
    NdlsPriority::SetMacro(index, 77);
    EXPECT_EQ(NdlsPriority::GetPriority(index), 1) << index;
    EXPECT_EQ(NdlsPriority::GetMacro(index), 0x40000000) << index;
  }
  NdlsPriority::SetPriority(24, 9);
  NdlsPriority::SetMacro(14, 8);
  EXPECT_EQ(NdlsPriority::GetPriority(24), 9);
  EXPECT_EQ(NdlsPriority::GetMacro(14), 8);
}

TEST_F(FileStateTest, ModelsBringTheirEffectsAndTextures) {
  GeFileStateMgrNdls m;
  // The index 3 passed to RequestFile selects this entry, so the priority 12 has to turn up in the
  // download of each dependency, not just the model's.
  NdlsPriority::SetPriority(3, 12);
  m.RequestFile("Model\\Hero.nif", GeFileStateMgrNdls::kModel, 3, true, true);
  // The model, its two textures, its effect model and the effect's texture.
  EXPECT_EQ(m.GetFollowedCount(), 5u);
  EXPECT_EQ(Followed(m, {"Model\\Hero.nif", "tex/skin.dds", "tex/shared.dds", "effect/glow.nif", "tex/spark.dds"})
                .size(),
            5u);
  EXPECT_EQ(lib().Count("StartDownload"), 5u);
  for (const std::string& call : lib().calls) {
    if (call.rfind("StartDownload", 0) == 0) {
      // The last six characters of the recorded call are the priority 12 and a -1, each with a
      // space before it.
      EXPECT_EQ(call.substr(call.size() - 6), " 12 -1") << call;
    }
  }
  EXPECT_EQ(m.GetStatus(), 1);
  // A texture shared with a second model is followed once.
  m.RequestFile("model\\tree.nif", GeFileStateMgrNdls::kModel, 3, true, true);
  // Only the tree model is new, since its one texture is already followed: 5 + 1 = 6.
  EXPECT_EQ(m.GetFollowedCount(), 6u);
  EXPECT_EQ(lib().Count("StartDownload"), 6u);
}

TEST_F(FileStateTest, AnimationSetsBringTheirModelAndFiles) {
  GeFileStateMgrNdls m;
  m.RequestFile("actor\\wolf.kfm", GeFileStateMgrNdls::kAnimationSet, 0, false, false);
  EXPECT_EQ(Followed(m, {"actor\\wolf.kfm", "model/tree.nif", "tex/shared.dds", "actor/wolf_run.kf",
                         "actor/wolf_bite.kf"})
                .size(),
            5u);
  EXPECT_EQ(m.GetFollowedCount(), 5u);
  // Without the start flag nothing is asked yet: every state is 0.
  EXPECT_EQ(lib().Count("StartDownload"), 0u);
  EXPECT_EQ(m.GetStatus(), 1);
  // Kind 0 takes the file alone; unknown kinds and empty names take nothing.
  GeFileStateMgrNdls alone;
  alone.RequestFile("model\\hero.nif", GeFileStateMgrNdls::kFileAlone, 0, true, true);
  alone.RequestFile("model\\tree.nif", 7, 0, true, true);
  alone.RequestFile("", GeFileStateMgrNdls::kModel, 0, true, true);
  EXPECT_EQ(alone.GetFollowedCount(), 1u);
}

TEST_F(FileStateTest, ALoopInTheModelTableEndsWhenItsModelsArePresent) {
  // Present files are not followed, so only the visited set stops the expansion.
  PutFile("loop\\a.nif", "a");
  PutFile("loop\\b.nif", "b");
  GeFileStateMgrNdls m;
  // Ring A brings its texture and ring B, and ring B brings its texture and names ring A again,
  // which has been visited. With both models on disk, the two textures are what is left to follow.
  m.RequestFile("Loop\\A.nif", GeFileStateMgrNdls::kModel, 0, true, false);
  EXPECT_EQ(Followed(m, {"loop/a.dds", "loop/b.dds"}).size(), 2u);
  EXPECT_EQ(m.GetFollowedCount(), 2u);
}

TEST_F(FileStateTest, ALaterTableEntryReplacesAnEarlierOne) {
  GeFileStateMgrNdls m;
  // The two entries spell the model in different case and still count as one. The later one
  // replaces the earlier as a whole, so the old texture is not merged in.
  m.RequestFile("model\\twice.nif", GeFileStateMgrNdls::kModel, 0, false, false);
  EXPECT_TRUE(m.Find("tex/new.dds"));  // names from the tables are normalised
  EXPECT_FALSE(m.Find("tex/old.dds"));
}

TEST_F(FileStateTest, PresentFilesAndAFinishedSystemFollowNothing) {
  // The index is the place of the name in the list that SetUp adds.
  lib().files[16].complete = true;  // "alone.txt" in the store
  GeFileStateMgrNdls m;
  m.RequestFile("alone.txt", GeFileStateMgrNdls::kFileAlone, 0, true, true);
  EXPECT_EQ(m.GetFollowedCount(), 0u);
  EXPECT_EQ(m.GetStatus(), 0);
  // Found by the file system when the store flag is clear.
  PutFile("tex\\skin.dds", "x");
  m.RequestFile("Tex\\Skin.dds", GeFileStateMgrNdls::kFileAlone, 0, true, false);
  EXPECT_EQ(m.GetFollowedCount(), 0u);
  // Everything downloaded: nothing at all.
  lib().packages.clear();
  glue->Update();
  ASSERT_TRUE(glue->IsAllDownloaded());
  m.RequestFile("model\\hero.nif", GeFileStateMgrNdls::kModel, 0, true, true);
  EXPECT_EQ(m.GetFollowedCount(), 0u);
}

TEST_F(FileStateTest, TwoOwnersShareOneTaskCancelledWhenBothAreGone) {
  auto first = std::make_unique<GeFileStateMgrNdls>();
  auto second = std::make_unique<GeFileStateMgrNdls>();
  first->RequestFile("alone.txt", 0, 0, true, true);
  second->RequestFile("ALONE.TXT", 0, 0, true, true);
  EXPECT_EQ(lib().Count("StartDownload"), 1u);
  ASSERT_EQ(first->Find("alone.txt")->GetTaskId(), second->Find("ALONE.TXT")->GetTaskId());
  // Copied out, because the states that Find points to go away with their owners while the number
  // is still needed.
  const int32_t task = first->Find("alone.txt")->GetTaskId();
  EXPECT_EQ(CFileState::GetWaiterCount(task), 2u);
  first.reset();
  // One waiter is left, so the shared task has to go on. It is cancelled only when the second
  // owner goes too.
  EXPECT_EQ(lib().Count("CancelTask"), 0u);
  EXPECT_EQ(CFileState::GetWaiterCount(task), 1u);
  second.reset();
  EXPECT_EQ(lib().Count("CancelTask"), 1u);
  GeFileMgrNdls::Record r;
  EXPECT_FALSE(glue->GetRecord("alone.txt", r));  // forgotten with the task
  EXPECT_EQ(CFileState::GetWaiterCount(task), 0u);
}

TEST_F(FileStateTest, StatusFollowsTheNotifications) {
  GeFileStateMgrNdls m;
  m.RequestFile("alone.txt", 0, 0, true, true);
  m.RequestFile("tex\\spark.dds", 0, 0, true, true);
  EXPECT_EQ(m.GetStatus(), 1);
  // Tasks are numbered in the order of the requests: 1 is "alone.txt" and 2 the texture. The
  // fake's task is ended first, and the message then tells the glue to act on it.
  lib().EndTask(1, kNdlsTaskFinished);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 1, 0);
  EXPECT_EQ(m.GetStatus(), 1);  // the texture is still downloading
  lib().EndTask(2, kNdlsTaskBadData);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 2, 0);
  // A failure shows once nothing is outstanding any more. Before that the running download kept
  // the status at 1.
  EXPECT_EQ(m.GetStatus(), 2);
  m.Clear();
  EXPECT_EQ(m.GetStatus(), 0);
  // A file the system does not know is not outstanding.
  m.RequestFile("nowhere.txt", 0, 0, true, true);
  EXPECT_EQ(m.Find("nowhere.txt")->GetState(), 2);
  EXPECT_EQ(m.GetStatus(), 0);
}

TEST_F(FileStateTest, RequestsQueuedBeforeTheStartFollowTheirTask) {
  // SetUp has already started a glue, so it is replaced by a new one that is initialised but not
  // yet started.
  GeFileMgrNdls::DestroyInstance();
  glue = GeFileMgrNdls::Instance();
  InitGlue(false);
  GeFileStateMgrNdls m;
  m.RequestFile("alone.txt", 0, 0, true, true);
  ASSERT_EQ(m.Find("alone.txt")->GetState(), 0);
  EXPECT_EQ(m.GetStatus(), 1);
  glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  // The start message alone does not send the queued request; the state is checked after this call
  // has worked through the queue.
  glue->ProcessPending(0.025f);
  EXPECT_EQ(m.Find("alone.txt")->GetState(), 3);
  EXPECT_EQ(m.Find("alone.txt")->GetTaskId(), 1);
  lib().EndTask(1, kNdlsTaskFinished);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 1, 0);
  EXPECT_EQ(m.GetStatus(), 0);
}

TEST_F(FileStateTest, PriorityAndProgress) {
  GeFileStateMgrNdls m;
  m.RequestFile("alone.txt", 0, 0, true, true);
  m.SetPriority(250);
  EXPECT_EQ(lib().calls.back(), "SetTaskPriority 1 100 1");  // at most 100
  m.SetPriority(7);
  EXPECT_EQ(lib().calls.back(), "SetTaskPriority 1 7 1");
  CFileState* s = glue->NewFileState();
  // Set to 9 so that the zeros checked next must have been written by GetProgress.
  uint32_t total = 9, received = 9;
  s->GetProgress(total, received);
  EXPECT_EQ(total + received, 0u);  // no task
  // A second follower of the same file: it joins task 1, so the progress set in the fake below is
  // what it reports.
  ASSERT_FALSE(s->Request("alone.txt", 5));
  lib().tasks[1].received = 2;
  s->GetProgress(total, received);
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(received, 2u);
  lib().tasks.erase(1);  // unreadable: left as it was
  s->GetProgress(total, received);
  EXPECT_EQ(received, 2u);
  // The task is put back as finished, so that the message has one to refer to. 16 is again the
  // index of "alone.txt".
  lib().tasks[1] = FakeNdlsManager::Task{16, "alone.txt", kNdlsTaskFinished, 3, 0};
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 1, 0);
  // Zeroed so that the 3 left over from the earlier calls cannot pass for a new answer.
  total = received = 0;
  s->GetProgress(total, received);  // no longer downloading: the file's size in both
  EXPECT_EQ(total, 3u);
  EXPECT_EQ(received, 3u);
  s->Destroy();
  CFileState* unnamed = glue->NewFileState();
  // An empty name is refused, but the state object still exists and has to be destroyed.
  EXPECT_FALSE(unnamed->Request("", 1));
  unnamed->Destroy();
}

}  // namespace
