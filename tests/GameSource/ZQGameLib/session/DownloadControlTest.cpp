#include <gtest/gtest.h>

#include <windows.h>

#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/AxMicroDownloadInfoReporter.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/RecordingReportSink.h"

namespace {

namespace pt = platform::test;

TEST(MicroDownloadInfoReporter, KeepsTheStartSizeAndReportsOnlyFailures) {
  ScopedReportRecorder rec;
  AxMicroDownloadInfoReporter reporter;
  reporter.SetTotalSize(5000000000ull);
  EXPECT_EQ(reporter.GetTotalSize(), 5000000000ull);
  EXPECT_TRUE(rec.sink.records.empty());
  reporter.ReportStartFailure(0x60000026u);
  ASSERT_EQ(rec.sink.records.size(), 1u);
  EXPECT_EQ(rec.sink.records[0].ServiceId(), 5001);
  EXPECT_EQ(rec.sink.records[0].Numbers(), (std::vector<int32_t>{22, 0x60000026}));
  pt::UseFakeClock(0, 12345);
  reporter.MarkAllDownloaded();
  pt::AdvanceClock(1000);
  reporter.MarkAllDownloaded();  // later calls change nothing
  pt::UseRealClock();
  EXPECT_TRUE(reporter.IsAllDownloaded());
  EXPECT_EQ(reporter.GetAllDownloadedTime(), 12345u);
}

TEST(DownloadControl, TickRunsTheFrameStepEachFrameAndTheSecondStepEachSecond) {
  pt::ResetWindowSystem();
  GeFileMgrNdls::DestroyInstance();
  FakeNdlsLibrary library;
  library.manager.packages = {{0, 10}};
  library.manager.AddFile("wanted.dds", {1}, false);
  library.manager.rateA = 100;
  AxMicroDownloadInfoReporter reporter;
  InstallNdlsReporter(&reporter);
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  ASSERT_TRUE(glue->Init(nullptr));
  // Queued while starting, issued by the first frame after the start.
  ASSERT_EQ(glue->QueryFile("wanted.dds", 1, nullptr, true), 0);
  glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  AxDownloadControl control;
  control.Tick(0.4f);
  EXPECT_EQ(library.manager.Count("StartDownload"), 1u);
  EXPECT_EQ(glue->GetAverageRate(), 0u);
  control.Tick(0.4f);
  control.Tick(0.4f);  // 1.2 s: one second step, the accumulator restarts
  EXPECT_EQ(glue->GetAverageRate(), 100u);
  EXPECT_EQ(control.GetSecondAccumulator(), 0.0f);
  library.manager.packages[0].present = 10;
  for (int i = 0; i < 4; ++i) control.Tick(0.25f);  // exactly one second
  EXPECT_TRUE(glue->IsAllDownloaded());
  EXPECT_TRUE(reporter.IsAllDownloaded());
  InstallNdlsReporter(nullptr);
  GeFileMgrNdls::DestroyInstance();
}

}  // namespace
