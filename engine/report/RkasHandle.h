// The process-wide quality-of-service report handle and the sink the reports leave through.
// The network layer installs its client as the sink; until one is installed no handle opens and
// every report is dropped. Reports also need the reports-enabled flag (on at start; the login
// answer sets it from the server's flags).
#pragma once
#include <cstddef>
#include <cstdint>

struct RkasClientHandle;

class GeReportSink {
public:
  virtual ~GeReportSink() = default;
  // 0 with a handle, or a negative status with a terminated text in error.
  virtual int Create(RkasClientHandle** handle, int32_t businessId, const char* server, uint16_t port, char* error,
                     size_t errorSize) = 0;
  // Sends one report record (the host form of a report, RkasRecord.h) to the named server, or to
  // the home server when clientAddress is null; the bytes sent, or a negative value.
  virtual int PickServer(RkasClientHandle* handle, const char* clientAddress, const uint8_t* record, size_t size) = 0;
  virtual void Destroy(RkasClientHandle** handle) = 0;
};

// Installs the sink (null removes it); an open handle of the previous sink is closed first.
void InstallReportSink(GeReportSink* sink);

// The report server's port and the business id the client is created with; the host is a
// setting ("QosReportHost" of the module configuration).
constexpr uint16_t kRkasServerPort = 8000;
constexpr int32_t kRkasBusinessId = 100;

// Opens the handle once for the report host (nothing when open, when the host is null or empty,
// or when the sink fails; then reporting stays off).
void OpenRkasHandle(const char* host);
// Destroys the handle when open.
void CloseRkasHandle();
bool IsRkasHandleOpen();

void SetRkasReportsEnabled(bool enabled);
bool AreRkasReportsEnabled();

// Hands a filled record to the sink when the handle is open and reports are enabled.
void SendRkasRecord(const uint8_t* record, size_t size);
