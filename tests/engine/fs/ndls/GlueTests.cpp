/*
 * Drives the download glue against a scripted library and checks its answers, the states it
 * records and the library calls it makes. Window messages go straight into HandleWindowMessage, so
 * a test decides exactly when a start, a task end or a task change is heard. What the library
 * knows is set up in lib() beforehand, because the messages carry little more than a flag or a
 * task id. The glue is a singleton: table tests destroy it, take a new instance and initialise
 * that for each row, so no record or start result leaks from one row into the next.
 */
#include <gtest/gtest.h>

#include <climits>

#include "NdlsGlueFixture.h"
#include "tests/support/PlatformTempDir.h"

namespace {

using ndlstest::GlueTest;
namespace pt = platform::test;

// Fills n bytes with steps of 13, wrapped to 8 bits: the default seed gives 1, 14, 27, and index
// 20 gives 261, stored as 5.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 13);
  return v;
}

TEST_F(GlueTest, QueryFileByStartStateAndRequest) {
  // start: -1 no start message yet, 1 started, 0 start failed.
  struct Case {
    int start;
    const char* file;  // "complete", "missing", "unknown"
    bool request;
    // The answer expected from QueryFile: 1 for a file held whole, 2 for one that cannot be had, 0
    // for a request queued until the start message, 3 for a running download.
    int32_t state;
    size_t queued;
    size_t downloads;
  } cases[] = {
      {-1, "complete", true, 1, 0, 0}, {1, "complete", true, 1, 0, 0},  {0, "complete", false, 1, 0, 0},
      {-1, "unknown", true, 2, 0, 0},  {1, "unknown", true, 2, 0, 0},   {0, "unknown", true, 2, 0, 0},
      {-1, "missing", false, 2, 0, 0}, {1, "missing", false, 2, 0, 0},  {0, "missing", false, 2, 0, 0},
      {-1, "missing", true, 0, 1, 0},  {1, "missing", true, 3, 0, 1},   {0, "missing", true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    // The old glue goes before the fake is replaced, so calls made while it is torn down cannot
    // count towards the new row.
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    lib() = FakeNdlsManager();
    lib().AddFile("data\\complete.txt", Bytes(10), true);
    lib().AddFile("data\\missing.txt", Bytes(10), false);
    InitGlue(false);
    if (c.start >= 0) glue->HandleWindowMessage(kNdlsMsgStarted, static_cast<WPARAM>(c.start), 0);
    // The value -7 is one the glue would not hand out, so it shows that the task number is written
    // for state 3 and left alone otherwise.
    int32_t task = -7;
    // Upper and lower case differ from the library's spelling, so each row also depends on names
    // being normalised.
    const std::string name = std::string("Data\\") + c.file + ".TXT";
    const std::string what = name + " start " + std::to_string(c.start) + (c.request ? " request" : "");
    EXPECT_EQ(glue->QueryFile(name, 50, &task, c.request), c.state) << what;
    EXPECT_EQ(glue->GetQueuedCount(), c.queued) << what;
    EXPECT_EQ(lib().Count("StartDownload"), c.downloads) << what;
    EXPECT_EQ(task, c.state == 3 ? 1 : -7) << what;
    // Every known or unknown name gets a record; a missing file asked without a request keeps
    // state 0 there, as does a queued one.
    GeFileMgrNdls::Record r;
    ASSERT_TRUE(glue->GetRecord("data/" + std::string(c.file) + ".txt", r)) << what;
    EXPECT_EQ(r.state, std::string(c.file) == "missing" && !c.request ? 0 : c.state) << what;
  }
}

// Follows one request through the queue, with a successful and a failed start. Both rows queue it
// while the start is undecided.
TEST_F(GlueTest, RequestsQueuedBeforeTheStartAreIssuedOnlyAfterSuccess) {
  for (WPARAM started : {WPARAM(1), WPARAM(0)}) {
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    lib() = FakeNdlsManager();
    lib().AddFile("a.nif", Bytes(4), false);
    InitGlue(false);
    EXPECT_EQ(glue->QueryFile("A.nif", 20, nullptr, true), 0);
    glue->ProcessPending(0.025f);  // still starting: nothing is issued
    EXPECT_EQ(lib().Count("StartDownload"), 0u);
    glue->HandleWindowMessage(kNdlsMsgStarted, started, 0);
    glue->ProcessPending(0.025f);
    // The second step shows that an issued request has left the queue: the count of StartDownload
    // stays at 1.
    glue->ProcessPending(0.025f);
    GeFileMgrNdls::Record r;
    ASSERT_TRUE(glue->GetRecord("a.nif", r));
    if (started) {
      // The 20 is the priority given to QueryFile earlier, kept with the queued request until the
      // start succeeded.
      EXPECT_EQ(lib().calls.back(), "StartDownload 0 20 -1");
      EXPECT_EQ(lib().Count("StartDownload"), 1u);
      EXPECT_EQ(r.state, 3);
      EXPECT_EQ(r.task, 1);
      EXPECT_EQ(glue->GetQueuedCount(), 0u);
    } else {
      EXPECT_EQ(lib().Count("StartDownload"), 0u);
      // A failed start does not rewrite the record: it stays 0, the state it got when the request
      // was queued.
      EXPECT_EQ(r.state, 0);
    }
  }
}

// A lower number is the stronger priority. Starting from 50, asking with 60 changes nothing, 40 is
// passed to the library, and 45 is then ignored because 40 already holds.
TEST_F(GlueTest, QueryKeysNamesNormalisedAndRaisesPriorityOnlyDownward) {
  lib().AddFile("Data\\Model\\X.nif", Bytes(4), false);
  InitGlue();
  int32_t task = -1;
  EXPECT_EQ(glue->QueryFile("data/model/x.nif", 50, &task, true), 3);
  const int32_t first = task;
  // Cleared so that the second query has to write the task number itself for the comparison to
  // hold.
  task = -1;
  EXPECT_EQ(glue->QueryFile("DATA\\MODEL\\X.NIF", 60, &task, true), 3);  // the same record
  EXPECT_EQ(task, first);
  EXPECT_EQ(lib().Count("SetTaskPriority"), 0u);
  // Even without a request flag or a task pointer, a query can strengthen the priority of a
  // download that is already running.
  EXPECT_EQ(glue->QueryFile("data\\model\\x.nif", 40, nullptr, false), 3);
  EXPECT_EQ(lib().calls.back(), "SetTaskPriority 1 40 1");
  EXPECT_EQ(glue->QueryFile("data\\model\\x.nif", 45, nullptr, false), 3);
  EXPECT_EQ(lib().Count("SetTaskPriority"), 1u);
  EXPECT_EQ(lib().Count("StartDownload"), 1u);
}

class SyncProbe final : public ISyncFileCallback {
public:
  int calls = 0;
  void OnFileSynced(GeFileSyncObj*) override { ++calls; }
};

TEST_F(GlueTest, TaskEndStatusSetsStatesAndTellsTheSyncService) {
  struct Case {
    // The status the library holds for the ended task. 2 becomes state 1, 3 and 4 become 4, 5 and
    // 0 become 5, and 7 leaves the state at 3.
    uint32_t status;
    int32_t state;  // of the record and of the waiting objects
    bool arrived;
  } cases[] = {{2, 1, true}, {3, 4, false}, {4, 4, false}, {5, 5, false}, {0, 5, false}, {7, 3, false}};
  for (const Case& c : cases) {
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    lib() = FakeNdlsManager();
    lib().AddFile("Data\\Tex\\Stone.DDS", Bytes(8), false);
    InitGlue();
    // Two waiters ask for one file in different spellings and share task 1, so a single task end
    // has to update both.
    CFileState* a = glue->NewFileState();
    CFileState* b = glue->NewFileState();
    EXPECT_FALSE(a->Request("data/tex/stone.dds", 5));
    EXPECT_FALSE(b->Request("data\\tex\\stone.dds", 5));
    EXPECT_EQ(CFileState::GetWaiterCount(1), 2u);
    SyncProbe probe;
    auto* sync = new GeFileSyncObj(&probe);
    sync->AddRef();
    sync->AddFile("DATA/TEX/STONE.dds");  // another spelling: matched through the normal form
    // The status must be in the library before the message is handled, since the message brings
    // just the task id.
    lib().EndTask(1, c.status);
    glue->HandleWindowMessage(kNdlsMsgTaskEnded, 1, 0);
    GeFileMgrNdls::Record r;
    ASSERT_TRUE(glue->GetRecord("data/tex/stone.dds", r)) << c.status;
    EXPECT_EQ(r.state, c.state) << c.status;
    EXPECT_EQ(a->GetState(), c.state) << c.status;
    EXPECT_EQ(b->GetState(), c.state) << c.status;
    EXPECT_EQ(probe.calls, 1) << c.status;  // told in every case
    ASSERT_EQ(sync->GetEntries().size(), 1u);
    EXPECT_EQ(sync->GetEntries().begin()->second.arrived, c.arrived) << c.status;
    // Released while the probe is still in scope, because the object was built with its address.
    sync->Release();
    a->Destroy();
    b->Destroy();
  }
}

TEST_F(GlueTest, TaskEndForATaskTheLibraryForgotIsIgnored) {
  lib().AddFile("ok.txt", Bytes(3), true);
  InitGlue();
  SyncProbe probe;
  auto* sync = new GeFileSyncObj(&probe);
  sync->AddRef();
  sync->AddFile("ok.txt");  // present: settled, called back at any notification
  // Task 99 was never started. The object above would be called back by any notification, so a
  // count of zero proves that none was sent.
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 99, 0);
  GeFileMgrNdls::Record r;
  EXPECT_FALSE(glue->GetRecord("", r));
  EXPECT_EQ(probe.calls, 0);
  sync->Release();
}

TEST_F(GlueTest, TaskNameIsReadWithinItsField) {
  lib().AddFile("long.txt", Bytes(3), false);
  InitGlue();
  int32_t task = -1;
  ASSERT_EQ(glue->QueryFile("long.txt", 1, &task, true), 3);
  lib().tasks[task].name = std::string(300, 'q');  // the library fills all 256 bytes, no terminator
  lib().EndTask(task, 2);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, static_cast<WPARAM>(task), 0);
  GeFileMgrNdls::Record r;
  // The 300 characters are cut at the field's 256, and the finished status 2 is recorded as state
  // 1 under that cut name.
  EXPECT_TRUE(glue->GetRecord(std::string(256, 'q'), r));
  EXPECT_EQ(r.state, 1);
}

TEST_F(GlueTest, StartMessageIsDecidedOnceAndReported) {
  lib().packages = {{100, 300}, {50, 50}};
  InitGlue(false);
  glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  EXPECT_TRUE(glue->IsRunning());
  // The reported total adds up the bytes already present, 100 + 50 = 150, not the full package
  // sizes, which would give 350.
  EXPECT_EQ(reporter.totals, std::vector<uint64_t>{150});
  glue->HandleWindowMessage(kNdlsMsgStarted, 0, 0);  // later start messages change nothing
  EXPECT_TRUE(glue->IsRunning());
  EXPECT_TRUE(reporter.failures.empty());

  GeFileMgrNdls::DestroyInstance();
  glue = GeFileMgrNdls::Instance();
  // The library's last error is set before the failed start is handled, because that is the code
  // the reporter receives.
  lib().lastError = 0x12345678;
  InitGlue(false);
  glue->HandleWindowMessage(kNdlsMsgStarted, 0, 0);
  EXPECT_TRUE(glue->IsFailed());
  EXPECT_EQ(reporter.failures, std::vector<uint32_t>{0x12345678});
}

TEST_F(GlueTest, PackageCountsAreClampedToTheCapacity) {
  lib().packages = {{10, 10}, {20, 20}};
  lib().listCountOverride = 1;  // says one package...
  lib().listFillOverride = 99;  // ...then claims to have filled 99 records
  InitGlue();
  // One record is used despite the claimed 99: the total is 10, where reading both packages would
  // give 30.
  EXPECT_EQ(reporter.totals, std::vector<uint64_t>{10});
  lib().listCountOverride = INT_MAX;  // a huge count is clamped before anything is allocated
  lib().listFillOverride = -1;
  glue->Update();
  // Both scripted packages are complete and an empty list counts as complete too, so the flag is
  // expected however many records survive the clamping.
  EXPECT_TRUE(glue->IsAllDownloaded());
}

TEST_F(GlueTest, FailedTasksLetTheirWaitersAskAgainAfterTasksChanged) {
  lib().AddFile("f.kf", Bytes(3), false);
  InitGlue();
  CFileState* s = glue->NewFileState();
  s->Request("f.kf", 1);
  lib().EndTask(1, 4);
  glue->HandleWindowMessage(kNdlsMsgTaskEnded, 1, 0);
  EXPECT_EQ(s->GetState(), 4);
  // The tasks-changed message takes the waiter from 4 back to 0, the state from which it can ask
  // again.
  glue->HandleWindowMessage(kNdlsMsgTasksChanged, 0, 0);
  EXPECT_EQ(s->GetState(), 0);
  s->Destroy();
}

TEST_F(GlueTest, RateIsTheMeanOfTheLastTenSamples) {
  // The package stays unfinished on purpose: once everything is downloaded, Update stops polling
  // the packages.
  lib().packages = {{0, 100}};
  InitGlue();
  lib().rateA = 60;
  lib().rateB = 40;
  // Ten samples of 60 + 40 fill the whole window, so the two later ones replace the two oldest.
  for (int i = 0; i < 10; ++i) glue->Update();
  EXPECT_EQ(glue->GetAverageRate(), 100u);
  lib().rateA = 400;
  lib().rateB = 0;
  glue->Update();
  glue->Update();
  EXPECT_EQ(glue->GetAverageRate(), 160u);  // (8 x 100 + 2 x 400) / 10
  // The single rates show the latest sample, 400 + 0, and are not averaged.
  EXPECT_EQ(glue->GetRateA() + glue->GetRateB(), 400u);
}

TEST_F(GlueTest, EverythingDownloadedIsFoundOnceAndStopsRequests) {
  lib().packages = {{10, 100}, {5, 5}};
  lib().AddFile("late.txt", Bytes(3), false);
  InitGlue();
  glue->Update();
  EXPECT_FALSE(glue->IsAllDownloaded());
  EXPECT_EQ(reporter.allDownloaded, 0);
  lib().packages[0].present = 100;
  glue->Update();
  EXPECT_TRUE(glue->IsAllDownloaded());
  // Taken after the flag was set, so the next Update can be shown to add no further listing.
  const size_t lists = lib().Count("ListPackages");
  glue->Update();
  EXPECT_EQ(lib().Count("ListPackages"), lists);  // nothing more once set
  EXPECT_EQ(reporter.allDownloaded, 1);
  // The file is still missing, yet the request is answered 2 instead of starting a download, as
  // the flag says nothing is left to fetch.
  EXPECT_EQ(glue->QueryFile("late.txt", 1, nullptr, true), 2);
  EXPECT_EQ(lib().Count("StartDownload"), 0u);
  // Without any package the flag is set at the first step.
  GeFileMgrNdls::DestroyInstance();
  glue = GeFileMgrNdls::Instance();
  lib().packages.clear();
  InitGlue();
  glue->Update();
  EXPECT_TRUE(glue->IsAllDownloaded());
}

TEST_F(GlueTest, StoredErrorIsLoggedOnceFromTheClientIniAsText) {
  TempDir dir;
  CreateDirectoryA("ndls", nullptr);
  // The text holds format specifiers on purpose. It must reach the log unchanged, so it may not be
  // used as a format string.
  TempDir::Write("ndls/ndlsclient.ini", "[ErrMsg]\r\n1048593=bad %s%n %d text\r\n");
  struct Case {
    uint32_t code;
    const char* text;
  } cases[] = {{0x60100011u, "bad %s%n %d text"},  // 0x60100011 & 0x01111111 = 0x00100011 = 1048593
               {0x60000026u, "Error!"}};
  // The second code masks to 0 (0x60000026 & 0x01111111), a key the ini file does not have, so the
  // fallback text is expected.
  for (const Case& c : cases) {
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    lib().lastError = c.code;
    InitGlue(false);
    glue->HandleWindowMessage(kNdlsMsgStarted, 0, 0);
    // Cleared after the start message, so that just the lines written by the two steps below are
    // counted. The second step must add none.
    ndlstest::Logged().clear();
    glue->ProcessPending(0.025f);
    glue->ProcessPending(0.025f);
    ASSERT_EQ(ndlstest::Logged().size(), 1u) << c.code;
    EXPECT_EQ(ndlstest::Logged()[0].channel, "NDLS");
    EXPECT_EQ(ndlstest::Logged()[0].level, 300);
    EXPECT_EQ(ndlstest::Logged()[0].text, c.text);
  }
}

TEST_F(GlueTest, FailedInitShowsTheBoxAndReleasesTheLibrary) {
  struct Case {
    const char* what;
    bool missingExport, nullManager;
    int startResult;
    bool box;
  } cases[] = {
      {"no export", true, false, 1, true},
      {"no manager", false, true, 1, true},
      {"start fails", false, false, 0, true},
  };
  for (const Case& c : cases) {
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    pt::ClearMessageBoxes();
    // This fake lives for one row and stands in for the fixture's library, with its failure chosen
    // at construction.
    FakeNdlsLibrary fake(c.missingExport, c.nullManager);
    fake.manager.startResult = c.startResult;
    EXPECT_FALSE(glue->Init(window)) << c.what;
    EXPECT_FALSE(glue->HasResourceManager()) << c.what;
    const auto boxes = pt::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text,
              "由于《墨川行记》数据损坏或者数据不完整，《墨川行记》微端版本未能正常启动，请重试或者去官网重新下载。");
    EXPECT_EQ(boxes[0].caption, "墨川行记错误提示");
    // The mask 0xF0 keeps the icon bits of the message box type, so the button choice does not
    // matter here.
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONWARNING));
    // Stop and release can be expected just where a manager was handed out, which is the row whose
    // start fails.
    if (!c.nullManager && !c.missingExport) {
      EXPECT_EQ(fake.manager.Count("Stop"), 1u);
      EXPECT_EQ(fake.releases, 1);
    }
    // Degraded: every request answers 2.
    EXPECT_EQ(glue->QueryFile("any.txt", 1, nullptr, true), 2);
  }
  // A missing library fails quietly.
  GeFileMgrNdls::DestroyInstance();
  glue = GeFileMgrNdls::Instance();
  pt::ClearMessageBoxes();
  FakeNdlsLibrary::OverrideMissing();
  EXPECT_FALSE(glue->Init(window));
  EXPECT_TRUE(pt::MessageBoxes().empty());
  EXPECT_EQ(glue->QueryFile("any.txt", 1, nullptr, true), 2);
}

TEST_F(GlueTest, RepairAtStartWaitsForItsEnd) {
  struct Case {
    const char* what;
    // Messages waiting in the queue when Init runs. The WM_USER entry is unrelated and must not
    // end the wait.
    std::vector<std::pair<UINT, WPARAM>> posted;
    bool ok;
    const char* out;
  } cases[] = {
      {"repaired", {{kNdlsMsgRepairProgress, 50}, {WM_USER, 0}, {kNdlsMsgRepairDone, 1}}, true,
       "repair progress 50\nrepair sucess\n"},
      {"failed", {{kNdlsMsgRepairDone, 0}}, false, ""},
      {"silent", {{kNdlsMsgRepairProgress, 7}}, false, "repair progress 7\n"},
  };
  for (const Case& c : cases) {
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    pt::ClearMessageBoxes();
    lib() = FakeNdlsManager();
    // The first start fails with the needs-repair error and a second one would succeed, so a
    // repaired row makes two starts and the others one.
    lib().failStarts = 1;
    lib().lastError = kNdlsErrorNeedsRepair;
    // Posted before Init, because Init holds this thread until the repair ends or the wait runs
    // out.
    for (const auto& [message, w] : c.posted) PostMessageW(window, message, w, 0);
    // The clock starts 0x1000 = 4096 ms before the 32-bit wrap, so a wait of 30 seconds crosses
    // it.
    pt::UseFakeClock(0, 0xFFFFF000u);  // the tick count wraps during the wait
    testing::internal::CaptureStdout();
    const bool ok = glue->Init(window);
    const std::string out = testing::internal::GetCapturedStdout();
    // Unsigned subtraction stays right across the wrap: a tick count of 26000 gives 26000 + 4096 =
    // 30096. It is read before the real clock returns.
    const uint32_t waited = GetTickCount() - 0xFFFFF000u;
    pt::UseRealClock();
    EXPECT_EQ(ok, c.ok) << c.what;
    EXPECT_EQ(out, c.out) << c.what;
    // The trailing space keeps StartDownload calls out of this count.
    EXPECT_EQ(lib().Count("Start "), c.ok ? 2u : 1u) << c.what;
    EXPECT_EQ(pt::MessageBoxes().size(), c.ok ? 0u : 1u) << c.what;
    if (std::string(c.what) == "silent") {
      EXPECT_GE(waited, 30000u);
      EXPECT_LE(waited, 30200u);
    }
  }
}

TEST_F(GlueTest, StoreFileLosesItsReadOnlyFlagWhenNamedPlainly) {
  TempDir dir;
  CreateDirectoryA("ndls", nullptr);
  CreateDirectoryA("ndls\\ndlsdownload", nullptr);
  TempDir::Write("ndls/ndlsdownload/store.dat", "x");
  TempDir::Write("victim.dat", "y");
  SetFileAttributesA("ndls\\ndlsdownload\\store.dat", FILE_ATTRIBUTE_READONLY);
  // This file lies outside the download folder. The second row reaches it through a relative path,
  // and such a name must leave the flag set.
  SetFileAttributesA("victim.dat", FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* ini;
    const char* path;
    bool readOnlyAfter;
  } cases[] = {{"[FileItem0]\r\nFileName=store.dat\r\n", "ndls\\ndlsdownload\\store.dat", false},
               {"[FileItem0]\r\nFileName=..\\..\\victim.dat\r\n", "victim.dat", true}};
  for (const Case& c : cases) {
    // The list is written before InitGlue, since the flag is cleared during Init, without waiting
    // for a start message.
    TempDir::Write("ndls/NDLSFileList.ini", c.ini);
    GeFileMgrNdls::DestroyInstance();
    glue = GeFileMgrNdls::Instance();
    InitGlue(false);
    EXPECT_EQ((GetFileAttributesA(c.path) & FILE_ATTRIBUTE_READONLY) != 0, c.readOnlyAfter) << c.ini;
  }
}

TEST_F(GlueTest, SpeedSettingsPassThrough) {
  InitGlue();
  glue->SetSpeedLimit(300);
  glue->SetSpeedMode(2);
  glue->SetAccount("4242");
  // One speed limit turns into two library calls, so the three setters above account for exactly
  // the last four.
  const std::vector<std::string> tail(lib().calls.end() - 4, lib().calls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SetSpeedLimitA 300", "SetSpeedLimitB 300", "SetSpeedMode 0 2",
                                            "SetAccount 4242"}));
  glue->Release();
  EXPECT_EQ(glue->GetRateA(), 0u);
  glue->SetSpeedLimit(1);  // without a library nothing is called
  // Still the one call made before Release.
  EXPECT_EQ(lib().Count("SetSpeedLimitA"), 1u);
}

}  // namespace
