// The glue over the built download library: a file only the server has is downloaded on
// request and then served by level 0 of the file system.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "NdlsGlueFixture.h"
#include "engine/fs/GeFileSourceDirectory.h"
#include "platform/ndls/test/NdlsTest.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/ndls/NdlsListWriter.h"
#include "tools/vfs/VfsPacker.h"

namespace {

namespace pt = platform::test;

// Counts the callbacks and keeps the latest arrived name, so the test can tell one notification
// from several.
class Arrivals final : public ISyncFileCallback {
public:
  int calls = 0;
  std::string first;
  void OnFileSynced(GeFileSyncObj* object) override {
    ++calls;
    first = object->FirstArrivedName();
  }
};

// A null file gives an empty string, the same as an empty file. The text "<short>" stands for a
// read that returned fewer bytes than the size, and matches none of the contents expected here.
std::string ReadAll(GeFile* f) {
  std::string s(f ? f->GetSize() : 0, '\0');
  if (f && !s.empty() && f->Read(s.data(), static_cast<uint32_t>(s.size())) != s.size()) return "<short>";
  delete f;
  return s;
}

class NdlsEndToEnd : public ::testing::Test {
protected:
  void SetUp() override {
    // The built library is loaded from below this folder, so without the variable the tests are
    // skipped, not failed.
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
    ndlstest::InstallServices();
    pt::AllowDllFolder(std::string(bin) + "/bin");
    // Set before the control object is made, whose library path starts at GetExeFolder().
    pt::SetExecutablePath(std::string(bin) + "/bin/client");
    pt::ResetWindowSystem();
    pt::SetMessageBoxEcho(false);
    control = std::make_unique<pt::NdlsControl>(GetExeFolder() + "ndls\\ndls.dll");
    ASSERT_TRUE(control->IsLoaded());
    // The glue and its dependency tables are shared by the whole process, so both are reset before
    // the test builds its own.
    GeFileMgrNdls::DestroyInstance();
    NdlsDependencyTables::Clear();
    // The server offers three files; the client folder has the list, a loose copy and an archive
    // entry of the first, with other contents.
    CreateDirectoryA("server", nullptr);
    CreateDirectoryA("server\\data", nullptr);
    TempDir::Write("server/data/Map.txt", "from the server");
    TempDir::Write("server/data/other.txt", "other");
    std::string big(70000, 'b');
    TempDir::Write("server/data/big.bin", big);
    ndls::FileList list;
    std::string error;
    // The list is made from the server folder as it stands, so the three files have to be written
    // before this. The client files derived from it go into the client folder.
    ASSERT_TRUE(ndls::ListServerFolder(dir.path() + "/server", list, error)) << error;
    ASSERT_TRUE(ndls::WriteClientFiles(list, dir.path(), error)) << error;
    setenv("GE_NDLS_SERVER", (dir.path() + "/server").c_str(), 1);
    CreateDirectoryA("data", nullptr);
    TempDir::Write("data/map.txt", "loose copy");
    vfs::VfsPacker packer;
    const std::string entry = "archive copy";
    // The entry carries no folder of its own. It becomes "data/map.txt" through the prefix given
    // to AddArchive below, and so competes with the loose copy and the server's file.
    packer.Add("map.txt", std::vector<uint8_t>(entry.begin(), entry.end()), false);
    ASSERT_TRUE(packer.WriteFile(dir.path() + "/e2e.vfs"));
    static bool mounted = false;  // the file system lives for the process
    GeFileSystem* fs = GeFileSystem::Instance();
    // Without this guard each test would add the same two sources to the shared file system again.
    if (!mounted) {
      fs->AddSource(GeFileSystem::kNdlsLevel, std::make_unique<GeFileSourceNdls>());
      fs->AddSource(GeFileSystem::kDirectoryLevel, std::make_unique<GeFileSourceDirectory>());
      mounted = true;
    }
    fs->AddArchive("e2e.vfs", 3, "data");  // entries named below "data/"
    window = ndlstest::MakeGlueWindow();
    glue = GeFileMgrNdls::Instance();
  }
  // GoogleTest calls this after a skipped or failed SetUp too, when control may still be null. The
  // glue is destroyed first, while the control object for its library still exists.
  void TearDown() override {
    GeFileMgrNdls::DestroyInstance();
    control.reset();
    unsetenv("GE_NDLS_SERVER");
    pt::ResetWindowSystem();
    pt::SetExecutablePath("");
  }
  // Dispatches messages until the condition holds (at most 10 s).
  template <class F>
  bool PumpUntil(F done) {
    // The unsigned subtraction stays right when the tick count wraps around. The condition is
    // tested before the first message is dispatched, and the thread sleeps only when Pump found
    // nothing to do.
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > 10000) return false;
      if (!ndlstest::Pump()) Sleep(1);
    }
    return true;
  }

  TempDir dir;
  std::unique_ptr<pt::NdlsControl> control;
  HWND window = nullptr;
  GeFileMgrNdls* glue = nullptr;
};

TEST_F(NdlsEndToEnd, AMissingFileIsDownloadedAndServedFromLevelZero) {
  ASSERT_TRUE(glue->Init(window));
  // Init returns before the start is decided, and the outcome arrives as a message. The start
  // state leaves 0 on failure as well, so IsRunning has to be checked separately.
  ASSERT_TRUE(PumpUntil([&] { return glue->GetStartState() != 0; }));
  ASSERT_TRUE(glue->IsRunning());
  glue->Update();
  EXPECT_FALSE(glue->IsAllDownloaded());
  GeFileSystem* fs = GeFileSystem::Instance();
  EXPECT_EQ(ReadAll(fs->Open("Data\\Map.txt", 0)), "loose copy");  // not downloaded yet

  GeFileStateMgrNdls owner;
  owner.RequestFile("data\\map.txt", GeFileStateMgrNdls::kFileAlone, 0, true, true);
  const CFileState* followed = owner.Find("data\\map.txt");
  ASSERT_NE(followed, nullptr);
  // State 3 means a download is under way, and 1 that the file is present.
  EXPECT_EQ(followed->GetState(), 3);
  CFileState* second = glue->NewFileState();
  // Another spelling of the same name joins the running task instead of starting one. The answer
  // false means the file is not here yet.
  EXPECT_FALSE(second->Request("DATA/MAP.TXT", 1));
  EXPECT_EQ(second->GetTaskId(), followed->GetTaskId());
  Arrivals arrivals;
  GeFileSyncGroup group(&arrivals);
  GeFileSyncService::Instance()->Request(group, "Data/Map.TXT");

  ASSERT_TRUE(PumpUntil([&] { return arrivals.calls > 0; }));
  // Drains the queue before the checks, so that a second callback, if one were waiting, would be
  // counted.
  EXPECT_TRUE(PumpUntil([&] { return ndlstest::Pump() == 0; }));
  EXPECT_EQ(arrivals.calls, 1);
  EXPECT_EQ(arrivals.first, "data\\map.txt");
  EXPECT_EQ(followed->GetState(), 1);
  EXPECT_EQ(second->GetState(), 1);
  EXPECT_EQ(owner.GetStatus(), 0);
  second->Destroy();
  // Level 0 comes before the loose file (level 1) and the archive entry (level 3).
  EXPECT_EQ(ReadAll(fs->Open("data/map.txt", 0)), "from the server");
  // OpenAt asks one level directly, which shows that the archive entry is still there and merely
  // hidden by the levels before it.
  EXPECT_EQ(ReadAll(fs->OpenAt("data/map.txt", 3)), "archive copy");
  EXPECT_TRUE(FileExistsWhere("data/map.txt", 1));
  EXPECT_EQ(glue->QueryFile("data/map.txt", 1, nullptr, true), 1);
  const std::string log = control->CallLog();
  EXPECT_NE(log.find("Start(http://"), std::string::npos);
  EXPECT_NE(log.find("SetNotifyWindow()"), std::string::npos);
}

TEST_F(NdlsEndToEnd, FailedAndRepairedStarts) {
  // A start that fails in its message degrades to "not available".
  control->SetStartResult(pt::NdlsControl::kStartMessageFails, 0x60000011u);
  // The start result is set before Init. Init itself succeeds here, and the failure shows only
  // once the message has been pumped.
  ASSERT_TRUE(glue->Init(window));
  ASSERT_TRUE(PumpUntil([&] { return glue->GetStartState() != 0; }));
  EXPECT_TRUE(glue->IsFailed());
  // State 2, although the server offers this file: after a failed start nothing can be downloaded.
  EXPECT_EQ(glue->QueryFile("data/other.txt", 1, nullptr, true), 2);
  GeFileMgrNdls::DestroyInstance();
  // A store that needs a repair is repaired during Init, then started.
  control->SetStartResult(pt::NdlsControl::kStartFails, kNdlsErrorNeedsRepair);
  control->SetRepairOutcome(pt::NdlsControl::kRepaired);
  // The pointer from SetUp went stale with DestroyInstance, so it is fetched again.
  glue = GeFileMgrNdls::Instance();
  // The repair runs inside Init, so the capture covers that call alone and ends before messages
  // are pumped.
  testing::internal::CaptureStdout();
  const bool ok = glue->Init(window);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(ok);
  EXPECT_EQ(out, "repair progress 50\nrepair progress 100\nrepair sucess\n");
  ASSERT_TRUE(PumpUntil([&] { return glue->GetStartState() != 0; }));
  EXPECT_TRUE(glue->IsRunning());
}

TEST_F(NdlsEndToEnd, LoaderThreadQueriesWhileTheMainThreadDownloads) {
  ASSERT_TRUE(glue->Init(window));
  ASSERT_TRUE(PumpUntil([&] { return glue->IsRunning(); }));
  // Both variables are shared by the two threads without a lock, hence atomic.
  std::atomic<bool> stop{false};
  std::atomic<int> answers{0};
  std::thread loader([&] {
    for (int i = 0; !stop; ++i) {
      // The remainder gives 500 different names, so records are inserted during the first 500
      // rounds and looked up after that, while the main thread works on the same glue.
      glue->IsPresent("data/unlisted" + std::to_string(i % 500) + ".nif");  // inserts records
      glue->IsPresent("data/other.txt");
      ++answers;
    }
  });
  int32_t task = -1;
  EXPECT_EQ(glue->QueryFile("data/big.bin", 1, &task, true), 3);
  EXPECT_EQ(glue->QueryFile("data/other.txt", 1, nullptr, true), 3);
  EXPECT_TRUE(PumpUntil([&] { return glue->QueryFile("data/big.bin", 1, nullptr, false) == 1 &&
                                     glue->QueryFile("data/other.txt", 1, nullptr, false) == 1; }));
  // The downloads may end before the loader has done much, so this waits until it has answered
  // more than 100 times.
  EXPECT_TRUE(PumpUntil([&] { return answers > 100; }));
  stop = true;
  // Joined before the ASSERT below, which can leave the function: destroying a thread that is
  // still joinable ends the process. The checks made while the loader runs are EXPECTs for the
  // same reason.
  loader.join();
  std::unique_ptr<GeFile> f(GeFileSystem::Instance()->Open("data/big.bin", 0));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GetSize(), 70000u);
}

}  // namespace
