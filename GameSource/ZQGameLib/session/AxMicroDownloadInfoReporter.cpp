/*
 * Builds each download report in a local RkasReport on channel 0 and sends it at once, and records
 * when the packages were first all present.
 */
#include "GameSource/ZQGameLib/session/AxMicroDownloadInfoReporter.h"

#include <windows.h>

#include "engine/report/RkasReport.h"

void ReportSceneDownloadTime(int32_t sceneId, int32_t time) {
  RkasReport report;
  report.Begin(0);
  report.AddThreeValues(21, sceneId, time);
  report.Send();
}

void ReportDownloadStartFailure(uint32_t errorCode) {
  RkasReport report;
  report.Begin(0);
  report.SetType(22);
  report.SetType(static_cast<int32_t>(errorCode));
  report.Send();
}

void AxMicroDownloadInfoReporter::ReportStartFailure(uint32_t errorCode) { ReportDownloadStartFailure(errorCode); }

void AxMicroDownloadInfoReporter::MarkAllDownloaded() {
  // The flag marks the first call, because timeGetTime can itself return 0 after a wrap.
  if (m_allDownloaded) return;
  m_allDownloadedTime = timeGetTime();
  m_allDownloaded = true;
}
