// What the download glue tells the game's download reporter; the program installs one.
#pragma once
#include <cstdint>

class GeNdlsReporter {
public:
  virtual ~GeNdlsReporter() = default;
  // Bytes of all packages present when the start succeeded.
  virtual void SetTotalSize(uint64_t bytes) = 0;
  virtual void ReportStartFailure(uint32_t errorCode) = 0;
  // The first time every package is found downloaded.
  virtual void MarkAllDownloaded() = 0;
};

// Null removes it.
void InstallNdlsReporter(GeNdlsReporter* reporter);
