#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/ndls/ndls.h"
#include "platform/ndls/test/NdlsTest.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/PlatformTempDir.h"
#include "tools/ndls/NdlsListWriter.h"

namespace {

namespace pt = platform::test;
using Control = pt::NdlsControl;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

uint32_t U32At(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint64_t U64At(const uint8_t* p) { return U32At(p) | static_cast<uint64_t>(U32At(p + 4)) << 32; }

std::string Noise(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    s[i] = static_cast<char>(seed >> 24);
  }
  return s;
}

// The built library in a fresh working folder; a server folder "server" beside the store.
class PlatformNdlsDll : public ::testing::Test {
protected:
  void SetUp() override {
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
    pt::AllowDllFolder(std::string(bin) + "/bin");  // this test program lives elsewhere
    control = std::make_unique<Control>(std::string(bin) + "\\bin\\ndls\\ndls.dll");
    ASSERT_TRUE(control->IsLoaded());
    ASSERT_NE(control->GetManager(), nullptr);
    ASSERT_NE(control->ReleaseManager(), nullptr);
    pt::ResetWindowSystem();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"GEMAINWINDOWCLASS";
    RegisterClassExW(&wc);
    window = CreateWindowExW(0, u"GEMAINWINDOWCLASS", u"", 0x02CB0000, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window, nullptr);
    setenv("GE_NDLS_SERVER", (dir.path() + "/server").c_str(), 1);
  }
  void TearDown() override {
    if (manager) {
      manager->Stop();
      control->ReleaseManager()(manager);
    }
    pt::UseRealClock();
    unsetenv("GE_NDLS_SERVER");
    control.reset();
    pt::ResetWindowSystem();
  }
  // Serves the files (path below the server folder -> bytes) and lists them for the store.
  void Serve(const std::vector<std::pair<std::string, std::string>>& files) {
    ndls::FileList list;
    for (const auto& [path, bytes] : files) {
      std::string folder = "server";
      mkdir(folder.c_str(), 0755);
      for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir((folder + "/" + path.substr(0, slash)).c_str(), 0755);
      TempDir::Write(folder + "/" + path, bytes);
    }
    std::string error;
    ASSERT_TRUE(ndls::ListServerFolder(dir.path() + "/server", list, error)) << error;
    ASSERT_TRUE(ndls::WriteClientFiles(list, dir.path(), error)) << error;
  }
  NdlsResourceManager* Make() {
    manager = control->GetManager()();
    manager->SetNotifyWindow(window);
    return manager;
  }
  // Waits for a message posted to this thread's window (at most 10 s); 0 when none came.
  UINT Next(WPARAM* w = nullptr, bool spin = false) {
    const DWORD start = GetTickCount();
    MSG msg;
    for (int spins = 0; ; ++spins) {
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (w) *w = msg.wParam;
        return msg.message;
      }
      if (spin) {
        if (spins > 50000000) return 0;
        std::this_thread::yield();
      } else {
        if (GetTickCount() - start > 10000) return 0;
        Sleep(1);
      }
    }
  }
  bool Started() {
    WPARAM w = 0;
    return Next(&w) == kNdlsMsgStarted && w == 1;
  }
  std::string Store(const std::string& rel) {
    FILE* f = std::fopen(("ndls/ndlsdownload/" + rel).c_str(), "rb");
    if (!f) return "<none>";
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
  }

  TempDir dir;
  std::unique_ptr<Control> control;
  NdlsResourceManager* manager = nullptr;
  HWND window = nullptr;
};

TEST_F(PlatformNdlsDll, StartPostsTheStartedMessageFromItsThread) {
  Make();
  ASSERT_NE(manager->Start("http://download.example/"), 0);
  manager->SetAccount("4242");
  EXPECT_TRUE(Started());
  EXPECT_EQ(manager->GetLastError(0, 0), 0u);
  const std::string log = control->CallLog();
  EXPECT_NE(log.find("SetNotifyWindow()\nStart(http://download.example/)\nSetAccount(4242)\n"), std::string::npos)
      << log;
}

TEST_F(PlatformNdlsDll, WithoutAListItKnowsNoFiles) {
  Make();
  EXPECT_EQ(manager->GetFileId("data\\a.txt"), -1);
  EXPECT_EQ(manager->IsFileComplete(-1), 0);
  uint32_t size = 5, len = 10;
  EXPECT_EQ(manager->GetFileSize(-1, &size), 0);
  char buf[10] = "unchanged";
  EXPECT_EQ(manager->ReadFile(-1, 0, buf, &len), 0);
  EXPECT_STREQ(buf, "unchanged");
  EXPECT_EQ(manager->StartDownload(-1, window, 100, -1), -1);
  EXPECT_EQ(manager->GetTaskInfo(0, buf), 0);
  EXPECT_EQ(manager->ListPackages(nullptr, 1, 3), 0);
}

TEST_F(PlatformNdlsDll, StoreFilesCountOnlyWhenSizeAndDigestMatch) {
  Serve({{"Data/Tex/Stone.dds", "0123456789"}, {"Data/b.bin", Noise(40000, 7)}, {"Script/x.lua", "x"}});
  Make();
  const int stone = manager->GetFileId("DATA/tex/stone.DDS");
  ASSERT_NE(stone, -1);
  EXPECT_EQ(manager->GetFileId("data\\tex\\stone.dds"), stone);
  uint32_t size = 0;
  ASSERT_NE(manager->GetFileSize(stone, &size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(manager->IsFileComplete(stone), 0);
  mkdir("ndls/ndlsdownload/data", 0755);
  mkdir("ndls/ndlsdownload/data/tex", 0755);
  TempDir::Write("ndls/ndlsdownload/data/tex/stone.dds", "0123456780");  // same size, other bytes
  EXPECT_EQ(manager->IsFileComplete(stone), 0);
  TempDir::Write("ndls/ndlsdownload/data/tex/stone.dds", "012345678");  // short
  EXPECT_EQ(manager->IsFileComplete(stone), 0);
  TempDir::Write("ndls/ndlsdownload/data/tex/stone.dds", "0123456789");
  EXPECT_EQ(manager->IsFileComplete(stone), 1);
  // Reads at any offset, from any thread.
  char out[8] = {};
  uint32_t len = 4;
  ASSERT_NE(manager->ReadFile(stone, 6, out, &len), 0);
  EXPECT_EQ(len, 4u);
  EXPECT_STREQ(out, "6789");
  len = 8;
  ASSERT_NE(manager->ReadFile(stone, 8, out, &len), 0);
  EXPECT_EQ(len, 2u);  // what is there
  std::string fromThread;
  std::thread reader([&] {
    char b[3] = {};
    uint32_t n = 2;
    if (manager->ReadFile(stone, 0, b, &n)) fromThread.assign(b, n);
  });
  reader.join();
  EXPECT_EQ(fromThread, "01");
  // Packages: "Data" with 10 of 40010 bytes present, "Script" with none of 1.
  ASSERT_EQ(manager->ListPackages(nullptr, 1, 3), 2);
  std::vector<uint8_t> records(3 * kNdlsPackageInfoSize, 0xCC);
  ASSERT_EQ(manager->ListPackages(records.data(), 3, 3), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(records.data()), "Data");
  EXPECT_EQ(U64At(records.data() + 1048), 10u);
  EXPECT_EQ(U64At(records.data() + 1056), 40010u);
  EXPECT_EQ(U64At(records.data() + kNdlsPackageInfoSize + 1056), 1u);
  EXPECT_EQ(records[2 * kNdlsPackageInfoSize], 0xCC);  // nothing past the count
  EXPECT_EQ(manager->ListPackages(records.data(), 1, 3), 1);  // the capacity holds
}

TEST_F(PlatformNdlsDll, DownloadsCopyFromTheServerAndReport) {
  const std::string big = Noise(100000, 3);
  Serve({{"Data/Big.bin", big}, {"Data/gone.txt", "gone"}, {"Data/bad.txt", "good"}});
  TempDir::Write("server/Data/bad.txt", "evil");  // the server's copy no longer matches the list
  std::remove("server/Data/gone.txt");
  Make();
  ASSERT_NE(manager->Start("http://x/"), 0);
  ASSERT_TRUE(Started());
  struct Case {
    const char* name;
    uint32_t status;
    const char* reported;  // the list's spelling
  } cases[] = {{"data\\big.bin", kNdlsTaskFinished, "Data\\Big.bin"},
               {"data\\gone.txt", kNdlsTaskNotOnServer, "Data\\gone.txt"},
               {"data\\bad.txt", kNdlsTaskBadData, "Data\\bad.txt"}};
  for (const Case& c : cases) {
    const int file = manager->GetFileId(c.name);
    const int task = manager->StartDownload(file, window, 5, -1);
    ASSERT_GT(task, 0) << c.name;
    WPARAM w = 0;
    ASSERT_EQ(Next(&w), kNdlsMsgTaskEnded) << c.name;
    EXPECT_EQ(static_cast<int>(w), task);
    EXPECT_EQ(Next(), kNdlsMsgTasksChanged) << c.name;
    uint8_t info[kNdlsTaskInfoSize];
    ASSERT_NE(manager->GetTaskInfo(task, info), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info)), c.reported);
    EXPECT_EQ(U32At(info + 272), c.status) << c.name;
    EXPECT_EQ(manager->IsFileComplete(file), c.status == kNdlsTaskFinished ? 1 : 0) << c.name;
  }
  EXPECT_EQ(Store("data/big.bin"), big);
  EXPECT_EQ(Store("data/bad.txt"), "<none>");
  EXPECT_EQ(Store("data/bad.txt.part"), "<none>");
  uint8_t info[kNdlsTaskInfoSize];
  ASSERT_NE(manager->GetTaskInfo(1, info), 0);
  EXPECT_EQ(U32At(info + 256), 100000u);
  EXPECT_EQ(U32At(info + 260), 100000u);
  // A file already whole finishes at once.
  const int again = manager->StartDownload(manager->GetFileId("data\\big.bin"), window, 5, -1);
  EXPECT_EQ(Next(), kNdlsMsgTaskEnded);
  ASSERT_NE(manager->GetTaskInfo(again, info), 0);
  EXPECT_EQ(U32At(info + 272), kNdlsTaskFinished);
}

TEST_F(PlatformNdlsDll, PendingTasksAreSharedAndCancelledQuietly) {
  Serve({{"a.txt", "aaa"}, {"b.txt", "bbb"}});
  Make();
  ASSERT_NE(manager->Start("http://x/"), 0);
  ASSERT_TRUE(Started());
  control->SetFileState("A.TXT", Control::kPending);
  const int a = manager->GetFileId("a.txt");
  const int task = manager->StartDownload(a, window, 50, -1);
  EXPECT_EQ(manager->StartDownload(a, window, 10, -1), task);  // the same file: the same task
  uint8_t info[kNdlsTaskInfoSize];
  ASSERT_NE(manager->GetTaskInfo(task, info), 0);
  EXPECT_EQ(U32At(info + 272), kNdlsTaskRunning);
  manager->SetTaskPriority(task, 1, 1);
  manager->CancelTask(task);
  EXPECT_EQ(manager->GetTaskInfo(task, info), 0);
  // Failed and present files, by switch.
  control->SetFileState("a.txt", Control::kAsStored);
  control->SetFileState("b.txt", Control::kFailed);
  const int b = manager->GetFileId("b.txt");
  const int failed = manager->StartDownload(b, window, 1, -1);
  WPARAM w = 0;
  ASSERT_EQ(Next(&w), kNdlsMsgTaskEnded);  // the cancelled task never reports
  EXPECT_EQ(static_cast<int>(w), failed);
  ASSERT_NE(manager->GetTaskInfo(failed, info), 0);
  EXPECT_EQ(U32At(info + 272), kNdlsTaskBadData);
  control->SetFileState("b.txt", Control::kPresent);
  EXPECT_EQ(manager->IsFileComplete(b), 1);
  EXPECT_EQ(manager->IsFileComplete(a), 0);
}

TEST_F(PlatformNdlsDll, StartResultsAndRepairs) {
  struct Case {
    Control::StartMode mode;
    uint32_t error;
    Control::RepairOutcome repair;
    int started;
    std::vector<std::pair<UINT, WPARAM>> messages;
  } cases[] = {
      {Control::kStartMessageFails, 0x60000011u, Control::kRepaired, 1, {{kNdlsMsgStarted, 0}}},
      {Control::kStartFails, 0x60000011u, Control::kRepaired, 0, {}},
      {Control::kStartFails, kNdlsErrorNeedsRepair, Control::kRepaired, 0,
       {{kNdlsMsgRepairProgress, 50}, {kNdlsMsgRepairProgress, 100}, {kNdlsMsgRepairDone, 1}}},
      {Control::kStartFails, kNdlsErrorNeedsRepair, Control::kRepairFails, 0,
       {{kNdlsMsgRepairProgress, 50}, {kNdlsMsgRepairProgress, 100}, {kNdlsMsgRepairDone, 0}}},
      {Control::kStartFails, kNdlsErrorNeedsRepair, Control::kRepairSilent, 0,
       {{kNdlsMsgRepairProgress, 50}, {kNdlsMsgRepairProgress, 100}}},
  };
  for (const Case& c : cases) {
    control->Reset();
    control->SetStartResult(c.mode, c.error);
    control->SetRepairOutcome(c.repair);
    NdlsResourceManager* m = control->GetManager()();
    m->SetNotifyWindow(window);
    EXPECT_EQ(m->Start("http://x/"), c.started) << c.error;
    EXPECT_EQ(m->GetLastError(0, 0), c.error);
    m->Stop();  // waits for the library's threads: their messages are all posted
    std::vector<std::pair<UINT, WPARAM>> got;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) got.emplace_back(msg.message, msg.wParam);
    EXPECT_EQ(got, c.messages) << c.error;
    // A repaired store starts the next time.
    if (c.repair == Control::kRepaired && c.error == kNdlsErrorNeedsRepair) {
      EXPECT_NE(m->Start("http://x/"), 0);
      EXPECT_TRUE(Started());
    }
    m->Stop();
    control->ReleaseManager()(m);
  }
}

TEST_F(PlatformNdlsDll, RatesAreMeasuredOrSetAndDownloadsThrottled) {
  Serve({{"big.bin", Noise(40960, 9)}, {"small.bin", Noise(40960, 10)}});
  Make();
  ASSERT_NE(manager->Start("http://x/"), 0);
  ASSERT_TRUE(Started());
  // 10 KB per second: 40 KB take 4 s of the (fake) clock the worker sleeps on.
  pt::UseFakeClock(0, 1000);
  manager->SetSpeedLimitA(10);
  manager->SetSpeedLimitB(10);
  manager->StartDownload(manager->GetFileId("big.bin"), window, 1, -1);
  ASSERT_EQ(Next(nullptr, true), kNdlsMsgTaskEnded);
  EXPECT_EQ(GetTickCount() - 1000, 4000u);
  EXPECT_GT(manager->GetRateA(), 9u * 1024);
  EXPECT_LT(manager->GetRateA(), 11u * 1024);
  EXPECT_EQ(Next(nullptr, true), kNdlsMsgTasksChanged);
  manager->SetSpeedLimitA(0);  // no limit: no waiting at all
  manager->SetSpeedLimitB(0);
  const DWORD before = GetTickCount();
  manager->StartDownload(manager->GetFileId("small.bin"), window, 1, -1);
  ASSERT_EQ(Next(nullptr, true), kNdlsMsgTaskEnded);
  EXPECT_EQ(GetTickCount(), before);
  pt::AdvanceClock(2001);
  EXPECT_EQ(manager->GetRateA(), 0u);  // stale after two idle seconds
  control->SetRates(300, 200);
  EXPECT_EQ(manager->GetRateA() + manager->GetRateB(), 500u);
  manager->SetSpeedMode(0, 2);
  EXPECT_NE(control->CallLog().find("SetSpeedLimitA(10)\nSetSpeedLimitB(10)\n"), std::string::npos);
  EXPECT_NE(control->CallLog().find("SetSpeedMode(0,2)\n"), std::string::npos);
}

}  // namespace
