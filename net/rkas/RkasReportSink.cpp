#include "net/rkas/RkasReportSink.h"

#include <cstring>
#include <memory>

#include "engine/report/RkasReport.h"
#include "net/rkas/RkasClient.h"

static_assert(sizeof(QOSRep) == rkas_record::kSize, "the engine's report record is the host form of QOSRep");

int RkasReportSink::Create(RkasClientHandle** handle, int32_t businessId, const char* server, uint16_t port,
                           char* error, size_t errorSize) {
  return RkasClient::Create(handle, businessId, server, port, error, errorSize);
}

int RkasReportSink::PickServer(RkasClientHandle* handle, const char* clientAddress, const uint8_t* record,
                               size_t size) {
  if (!record || size != sizeof(QOSRep)) return -1;
  auto report = std::make_unique<QOSRep>();
  std::memcpy(static_cast<void*>(report.get()), record, sizeof(QOSRep));
  return RkasClient::PickServer(handle, clientAddress, report.get());
}

void RkasReportSink::Destroy(RkasClientHandle** handle) { RkasClient::Destroy(handle); }
