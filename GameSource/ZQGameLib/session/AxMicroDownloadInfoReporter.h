// The download reporter of the micro edition, in the least form the download glue calls: the
// bytes present when the download system started, the start failure report (kind 22, channel 0)
// and the moment every package was first found downloaded.
#pragma once
#include <cstdint>

#include "engine/fs/ndls/GeNdlsReporter.h"
#include "engine/util/TSingleton.h"

class AxMicroDownloadInfoReporter final : public GeNdlsReporter, public Singleton<AxMicroDownloadInfoReporter> {
public:
  // Remembered; no report leaves.
  void SetTotalSize(uint64_t bytes) override { m_totalSize = bytes; }
  // Kind 22 with the download system's error code, at once.
  void ReportStartFailure(uint32_t errorCode) override;
  // The first call keeps the multimedia timer's time and sets the flag; later calls do nothing.
  void MarkAllDownloaded() override;

  uint64_t GetTotalSize() const { return m_totalSize; }
  uint32_t GetAllDownloadedTime() const { return m_allDownloadedTime; }
  bool IsAllDownloaded() const { return m_allDownloaded; }

private:
  uint64_t m_totalSize = 0;
  uint32_t m_allDownloadedTime = 0;
  bool m_allDownloaded = false;
};
