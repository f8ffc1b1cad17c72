// A report sink that keeps every record handed to it, and a scope that installs one with the
// report handle open, for tests of the quality-of-service reports.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/report/RkasHandle.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeLittleEndian.h"

// Takes the place of the real report client: Create and Destroy count their calls, and PickServer
// copies each record whole, so a test can decode it after the sender's buffer is gone. Record
// reads fields back through the rkas_record offsets. ScopedReportRecorder installs the sink around
// a test.
class RecordingReportSink : public GeReportSink {
public:
  // One record as sent, with its fields read back.
  struct Record {
    std::vector<uint8_t> bytes;
    // A field that does not fit entirely in the record reads as 0xDEADBEEF instead of running past
    // the end: in a 10-byte record, U32(8) would need 12 bytes.
    uint32_t U32(size_t at) const { return at + 4 <= bytes.size() ? GetLeU32(bytes.data(), at) : 0xDEADBEEFu; }
    int32_t ServiceId() const { return static_cast<int32_t>(U32(rkas_record::kServiceId)); }
    std::vector<int32_t> Numbers() const {
      std::vector<int32_t> out;
      const uint32_t n = U32(rkas_record::kNumberCount);
      // The stored count is capped at kMaxNumbers, so a damaged or absent count cannot make the
      // loop run on.
      for (uint32_t i = 0; i < n && i < rkas_record::kMaxNumbers; ++i)
        out.push_back(static_cast<int32_t>(U32(rkas_record::kNumbers + 4 * i)));
      return out;
    }
    std::vector<std::string> Texts() const {
      std::vector<std::string> out;
      const uint32_t n = U32(rkas_record::kTextCount);
      for (uint32_t i = 0; i < n && i < rkas_record::kMaxTexts; ++i) {
        const auto* slot =
            reinterpret_cast<const char*>(bytes.data() + rkas_record::kTexts + rkas_record::kTextSlot * i);
        // Text ends at the first zero byte or at the slot's end, so a completely filled slot needs
        // no terminator.
        size_t len = 0;
        while (len < rkas_record::kTextSlot && slot[len]) ++len;
        out.emplace_back(slot, len);
      }
      return out;
    }
  };

  bool failCreate = false;
  int creates = 0;
  int destroys = 0;
  int32_t businessId = 0;
  std::string server;
  uint16_t port = 0;
  std::vector<Record> records;

  int Create(RkasClientHandle** handle, int32_t business, const char* host, uint16_t p, char* error,
             size_t errorSize) override {
    // Attempts are counted before failCreate is checked, so failed ones are included, and their
    // arguments are kept too.
    ++creates;
    businessId = business;
    server = host ? host : "";
    port = p;
    if (failCreate) {
      std::snprintf(error, errorSize, "rkas_get_qosconnd_iplist fail");
      return -1;
    }
    *handle = reinterpret_cast<RkasClientHandle*>(this);
    return 0;
  }
  int PickServer(RkasClientHandle*, const char*, const uint8_t* record, size_t size) override {
    records.push_back(Record{std::vector<uint8_t>(record, record + size)});
    // Returns the record's full size, as for a complete send.
    return static_cast<int>(size);
  }
  void Destroy(RkasClientHandle** handle) override {
    ++destroys;
    *handle = nullptr;
  }
};

// Installs a recorder with the handle open and reports enabled; undoes all of it on leaving.
class ScopedReportRecorder {
public:
  ScopedReportRecorder() {
    // The sink is installed before the handle opens, and the destructor closes the handle before
    // removing the sink, so this recorder is in place for both.
    InstallReportSink(&sink);
    SetRkasReportsEnabled(true);
    OpenRkasHandle("qos.test");
  }
  ~ScopedReportRecorder() {
    CloseRkasHandle();
    InstallReportSink(nullptr);
    SetRkasReportsEnabled(true);
  }
  // The installed pointer refers to this object's own sink, so the scope must not be copied.
  ScopedReportRecorder(const ScopedReportRecorder&) = delete;
  ScopedReportRecorder& operator=(const ScopedReportRecorder&) = delete;
  RecordingReportSink sink;
};
