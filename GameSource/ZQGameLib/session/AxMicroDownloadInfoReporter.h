// The download reporter of the micro edition that the download glue fills: two values of the glue,
// the bytes present when the download system started, the start failure report (kind 22,
// channel 0) and the moment every package was first found downloaded. The record starts zeroed.
#pragma once
#include <cstdint>

#include "engine/fs/ndls/GeNdlsReporter.h"
#include "engine/util/TSingleton.h"

// The quality-of-service reports of downloads: a target scene's download time (21, scene, time) and
// the download system's failed start (22, the code).
void ReportSceneDownloadTime(int32_t sceneId, int32_t time);
void ReportDownloadStartFailure(uint32_t errorCode);

class AxMicroDownloadInfoReporter final : public GeNdlsReporter, public Singleton<AxMicroDownloadInfoReporter> {
public:
  // Remembered; no report leaves.
  void SetTotalSize(uint64_t bytes) override { m_totalSize = bytes; }
  // Kind 22 with the download system's error code, at once.
  void ReportStartFailure(uint32_t errorCode) override;
  // The first call keeps the multimedia timer's time and sets the flag; later calls do nothing.
  void MarkAllDownloaded() override;

  // The glue's two 32-bit values, kept for its reports.
  void SetGlueValues(int32_t first, int32_t second) {
    m_glueValue0 = first;
    m_glueValue1 = second;
  }
  int32_t GetGlueValue0() const { return m_glueValue0; }
  int32_t GetGlueValue1() const { return m_glueValue1; }
  uint64_t GetTotalSize() const { return m_totalSize; }
  uint32_t GetAllDownloadedTime() const { return m_allDownloadedTime; }
  bool IsAllDownloaded() const { return m_allDownloaded; }

private:
  int32_t m_glueValue0 = 0;
  uint64_t m_totalSize = 0;
  int32_t m_glueValue1 = 0;
  uint32_t m_allDownloadedTime = 0;  // system timer milliseconds
  bool m_allDownloaded = false;
};
