// The presence library stand-in: PutRSInfo and ClearRSInfo keep each call for the tests.
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/rs/RsDll.h"

#define RS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::mutex g_lock;
std::vector<RsRecord> g_records;
}  // namespace

RS_EXPORT void PutRSInfo(int32_t first, int32_t second, int32_t length, const unsigned char* block) {
  RsRecord r{};
  r.kind = 1;
  r.first = first;
  r.second = second;
  r.length = length;
  if (block && length > 0) std::memcpy(r.block, block, length < 128 ? static_cast<size_t>(length) : 128u);
  std::lock_guard<std::mutex> lock(g_lock);
  g_records.push_back(r);
}

RS_EXPORT void ClearRSInfo(int32_t first, int32_t second) {
  RsRecord r{};
  r.kind = 2;
  r.first = first;
  r.second = second;
  std::lock_guard<std::mutex> lock(g_lock);
  g_records.push_back(r);
}

RS_EXPORT int32_t RsRecordCount() {
  std::lock_guard<std::mutex> lock(g_lock);
  return static_cast<int32_t>(g_records.size());
}

RS_EXPORT int32_t RsGetRecord(int32_t index, RsRecord* out) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (!out || index < 0 || static_cast<size_t>(index) >= g_records.size()) return 0;
  *out = g_records[static_cast<size_t>(index)];
  return 1;
}

RS_EXPORT void RsClearRecords() {
  std::lock_guard<std::mutex> lock(g_lock);
  g_records.clear();
}
