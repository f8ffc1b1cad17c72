// The report sink the network layer installs: the engine's reports leave through the
// quality-of-service client.
#pragma once
#include "engine/report/RkasHandle.h"

class RkasReportSink final : public GeReportSink {
public:
  int Create(RkasClientHandle** handle, int32_t businessId, const char* server, uint16_t port, char* error,
             size_t errorSize) override;
  // The record must be a whole report (the host form of QOSRep); anything else gives -1.
  int PickServer(RkasClientHandle* handle, const char* clientAddress, const uint8_t* record, size_t size) override;
  void Destroy(RkasClientHandle** handle) override;
};

// Installs the process's sink for as long as it lives.
class ScopedRkasReportSink {
public:
  ScopedRkasReportSink() { InstallReportSink(&m_sink); }
  ~ScopedRkasReportSink() { InstallReportSink(nullptr); }
  ScopedRkasReportSink(const ScopedRkasReportSink&) = delete;
  ScopedRkasReportSink& operator=(const ScopedRkasReportSink&) = delete;

private:
  RkasReportSink m_sink;
};
