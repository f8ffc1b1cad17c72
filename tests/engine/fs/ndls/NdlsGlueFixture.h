// Shared parts of the download glue tests: a fresh glue over the scripted library, a main window
// whose procedure hands every message to the glue, configuration files served from memory, and
// the log lines written.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlatformTest.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/fs/ndls/GeFileSyncService.h"
#include "engine/util/GeLog.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/MemoryFileSource.h"

namespace ndlstest {

// Files served from memory at level 1.
inline MemoryFileSource& MemFiles() { return *MemoryFileSource::Mounted(); }
inline void PutFile(const std::string& name, const std::string& text) { MemFiles().Put(name, text); }

// Once per process: the "Config" folder and the memory source.
inline void InstallServices() {
  static const bool installed = [] {
    FcfDocument folders;
    const std::string text = "Config = Data\\Config\\\n";
    folders.ParseText(text.data(), text.size());
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource::Mounted();
    return true;
  }();
  (void)installed;
}

struct LogLine {
  std::string channel;
  int32_t level;
  std::string text;
};
inline std::vector<LogLine>& Logged() {
  static std::vector<LogLine> lines;
  return lines;
}
inline void CaptureLog(const char* channel, int32_t level, const char* text) {
  Logged().push_back({channel ? channel : "", level, text ? text : ""});
}

inline LRESULT CALLBACK GlueWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GeFileMgrNdls* glue = GeFileMgrNdls::Peek()) glue->HandleWindowMessage(message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline HWND MakeGlueWindow() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = GlueWindowProc;
  wc.lpszClassName = u"NdlsGlueTestWindow";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, u"NdlsGlueTestWindow", u"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

// Dispatches the thread's waiting messages.
inline int Pump() {
  int n = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++n;
  }
  return n;
}

// Records what the glue reports.
class RecordingReporter final : public GeNdlsReporter {
public:
  std::vector<uint64_t> totals;
  std::vector<uint32_t> failures;
  int allDownloaded = 0;
  void SetTotalSize(uint64_t bytes) override { totals.push_back(bytes); }
  void ReportStartFailure(uint32_t code) override { failures.push_back(code); }
  void MarkAllDownloaded() override { ++allDownloaded; }
};

// A fresh glue started over the scripted library with a window; the start message is not
// handled yet (start state 0).
class GlueTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallServices();
    MemFiles().Clear();
    Logged().clear();
    SetLogHook(CaptureLog);
    platform::test::ResetWindowSystem();
    platform::test::SetMessageBoxEcho(false);
    platform::test::ClearMessageBoxes();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    NdlsDependencyTables::Clear();
    InstallNdlsReporter(&reporter);
    window = MakeGlueWindow();
    ASSERT_NE(window, nullptr);
    glue = GeFileMgrNdls::Instance();
  }
  void TearDown() override {
    GeFileMgrNdls::DestroyInstance();
    InstallNdlsReporter(nullptr);
    platform::test::ResetWindowSystem();
    SetLogHook(nullptr);
  }
  // Init over the scripted library; `started`: message 20589 with success handled too.
  void InitGlue(bool started = true) {
    ASSERT_TRUE(glue->Init(window));
    if (started) glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  }
  FakeNdlsManager& lib() { return library.manager; }

  FakeNdlsLibrary library;
  RecordingReporter reporter;
  HWND window = nullptr;
  GeFileMgrNdls* glue = nullptr;
};

}  // namespace ndlstest
