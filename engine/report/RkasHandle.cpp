#include "engine/report/RkasHandle.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_handleLock;
GeReportSink* g_sink = nullptr;
RkasClientHandle* g_handle = nullptr;
std::atomic<bool> g_reportsEnabled{true};

void CloseLocked() {
  if (g_handle && g_sink) g_sink->Destroy(&g_handle);
  g_handle = nullptr;
}

}  // namespace

void InstallReportSink(GeReportSink* sink) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  if (sink == g_sink) return;
  CloseLocked();
  g_sink = sink;
}

void OpenRkasHandle(const char* host) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  if (g_handle || !g_sink || !host || !*host) return;
  char error[1024] = {};
  RkasClientHandle* handle = nullptr;
  if (g_sink->Create(&handle, kRkasBusinessId, host, kRkasServerPort, error, sizeof error) >= 0)
    g_handle = handle;
}

void CloseRkasHandle() {
  std::lock_guard<std::mutex> lock(g_handleLock);
  CloseLocked();
}

bool IsRkasHandleOpen() {
  std::lock_guard<std::mutex> lock(g_handleLock);
  return g_handle != nullptr;
}

void SetRkasReportsEnabled(bool enabled) { g_reportsEnabled.store(enabled); }
bool AreRkasReportsEnabled() { return g_reportsEnabled.load(); }

void SendRkasRecord(const uint8_t* record, size_t size) {
  std::lock_guard<std::mutex> lock(g_handleLock);
  if (!g_handle || !g_sink || !g_reportsEnabled.load() || !record) return;
  g_sink->PickServer(g_handle, nullptr, record, size);
}
