#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/ndls/ndls.h"
#include "platform/win32/PlatformTest.h"

namespace {

namespace pt = platform::test;

LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

class PlatformNdlsDll : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("GE_BINARY_DIR");
    if (!bin) GTEST_SKIP() << "GE_BINARY_DIR not set";
    platform::test::AllowDllFolder(std::string(bin) + "/bin");  // this test program lives elsewhere
    module_ = LoadLibraryA((std::string(bin) + "\\bin\\ndls\\ndls.dll").c_str());
    ASSERT_NE(module_, nullptr);
    get_ = reinterpret_cast<NdlsGetResourceManagerFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "GetResourceManagerII")));
    release_ = reinterpret_cast<NdlsReleaseResourceManagerFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "ReleaseResourceManagerII")));
    ASSERT_NE(get_, nullptr);
    ASSERT_NE(release_, nullptr);
    pt::ResetWindowSystem();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = u"GEMAINWINDOWCLASS";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, u"GEMAINWINDOWCLASS", u"", 0x02CB0000, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    pt::ResetWindowSystem();
    if (module_) FreeLibrary(module_);
  }
  HMODULE module_ = nullptr;
  NdlsGetResourceManagerFn get_ = nullptr;
  NdlsReleaseResourceManagerFn release_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(PlatformNdlsDll, StartPostsTheStartedMessageLater) {
  NdlsResourceManager* m = get_();
  ASSERT_NE(m, nullptr);
  m->SetNotifyWindow(window_);
  ASSERT_NE(m->Start("http://download.example/"), 0);
  m->SetAccount("4242");
  bool started = false;
  MSG msg;
  DWORD begin = GetTickCount();
  while (!started && GetTickCount() - begin < 5000) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Sleep(1);
      continue;
    }
    if (msg.message == kNdlsMsgStarted) {
      started = true;
      EXPECT_EQ(msg.hwnd, window_);
      EXPECT_NE(msg.wParam, 0u);
    }
    DispatchMessageW(&msg);
  }
  EXPECT_TRUE(started);
  m->Stop();
  release_(m);
}

TEST_F(PlatformNdlsDll, KnowsNoFiles) {
  NdlsResourceManager* m = get_();
  EXPECT_EQ(m->GetFileId("data\\a.txt"), -1);
  EXPECT_EQ(m->IsFileComplete(-1), 0);
  uint32_t size = 5, len = 10;
  EXPECT_EQ(m->GetFileSize(-1, &size), 0);
  char buf[10] = "unchanged";
  EXPECT_EQ(m->ReadFile(-1, 0, buf, &len), 0);
  EXPECT_STREQ(buf, "unchanged");
  EXPECT_EQ(m->StartDownload(-1, window_, 100, -1), -1);
  EXPECT_EQ(m->GetTaskInfo(0, buf), 0);
  EXPECT_EQ(m->GetLastError(0, 0), 0u);
  EXPECT_EQ(m->GetRateA() + m->GetRateB(), 0u);
  EXPECT_EQ(m->ListPackages(nullptr, 1, 3), 0);
  m->SetSpeedLimitA(10);
  m->SetSpeedLimitB(10);
  m->SetSpeedMode(0, 1);
  release_(m);  // never started: nothing to stop
}

}  // namespace
