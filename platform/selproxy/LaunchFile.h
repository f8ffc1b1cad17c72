// The launch file read by SelProxy.dll: the launcher's context for a run on this machine.
//
// "launch.txt" in the data folder (the current folder); the environment variable GE_LAUNCH_FILE
// names another file. Text in code page 936, one "key=value" per line; blank lines and lines
// starting with '#' are skipped. Keys:
//   server=<text>        one server list text ("host:port", the client splits at ','); repeatable
//   key=<hex>            jump key bytes, at most 128
//   user=<u32>           account number
//   transport=<u32>      value handed to the transport's initialise
//   ticketkey=<hex>      key block of the login ticket, at most 16 bytes
//   ticket=<hex>         login ticket, at most 128 bytes (absent: length 0, fetched by the client)
//   signature=<hex>      signature block, at most 512 bytes
//   selected=<u32>       selected zone index
//   launcher=<text>      launcher text
//   zone=<u32>,<text>    one zone entry (id, text of at most 516 bytes); repeatable, at most 127
//   result=<int>         what filling the record answers (default 1)
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::selproxy {

struct LaunchZone {
  uint32_t id = 0;
  std::string text;  // GBK
};

struct LaunchContext {
  std::vector<std::string> servers;  // GBK
  std::vector<uint8_t> key;
  uint32_t userId = 0;
  uint32_t transportValue = 0;
  std::vector<uint8_t> ticketKey;
  std::vector<uint8_t> ticket;
  std::vector<uint8_t> signature;
  uint32_t selectedZone = 0;
  std::string launcherText;  // GBK
  std::vector<LaunchZone> zones;
  int result = 1;
};

constexpr const char* kDefaultLaunchFile = "launch.txt";

// Parses the file's text; on failure *error names the line and the fault.
bool ParseLaunchFile(std::string_view text, LaunchContext* out, std::string* error);
// Fills a zeroed launch record (launch_layout::kSize bytes).
void FillLaunchRecord(const LaunchContext& context, uint8_t* record);
// The file to read: GE_LAUNCH_FILE, else "launch.txt" (Windows-style names are mapped).
std::string LaunchFilePath();

// Builds launch files and launch records, for the proxy, tests and local runs.
class LaunchRecordWriter {
 public:
  LaunchRecordWriter() = default;
  explicit LaunchRecordWriter(LaunchContext context) : context_(std::move(context)) {}
  LaunchRecordWriter& AddServer(std::string text);
  LaunchRecordWriter& SetKey(std::vector<uint8_t> key);
  LaunchRecordWriter& SetUserId(uint32_t id);
  LaunchRecordWriter& SetTransportValue(uint32_t value);
  LaunchRecordWriter& SetTicketKey(std::vector<uint8_t> bytes);
  LaunchRecordWriter& SetTicket(std::vector<uint8_t> bytes);
  LaunchRecordWriter& SetSignature(std::vector<uint8_t> bytes);
  LaunchRecordWriter& SetSelectedZone(uint32_t index);
  LaunchRecordWriter& SetLauncherText(std::string gbk);
  LaunchRecordWriter& AddZone(uint32_t id, std::string gbkText);
  LaunchRecordWriter& SetResult(int result);
  const LaunchContext& Context() const { return context_; }
  std::string Text() const;
  // Writes the file (disk path); false when it cannot be written.
  bool Write(const std::string& path) const;
  // Fills a zeroed launch record (launch_layout::kSize bytes): every field at its offset.
  void FillRecord(uint8_t* record) const { FillLaunchRecord(context_, record); }

 private:
  LaunchContext context_;
};

}  // namespace platform::selproxy
