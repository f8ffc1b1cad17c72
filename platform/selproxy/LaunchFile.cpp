#include "platform/selproxy/LaunchFile.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/selproxy/SelProxy.h"
#include "platform/win32/PathMap.h"
#include "platform/win32/TextConv.h"

namespace platform::selproxy {

namespace {

namespace L = launch_layout;

bool ParseU32(std::string_view s, uint32_t* out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool ParseInt(std::string_view s, int* out) {
  bool negative = !s.empty() && s[0] == '-';
  uint32_t v = 0;
  if (!ParseU32(negative ? s.substr(1) : s, &v) || v > 0x7FFFFFFFu) return false;
  *out = negative ? -static_cast<int>(v) : static_cast<int>(v);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(std::string_view s, size_t maxBytes, std::vector<uint8_t>* out) {
  if (s.size() % 2 != 0 || s.size() / 2 > maxBytes) return false;
  out->clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return true;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string r;
  for (uint8_t b : bytes) {
    r.push_back(digits[b >> 4]);
    r.push_back(digits[b & 15]);
  }
  return r;
}

// Copies at most max bytes; nothing for an empty source (whose data() may be null).
size_t CopyBytes(uint8_t* dest, const void* src, size_t size, size_t max) {
  size_t n = std::min(size, max);
  if (n) std::memcpy(dest, src, n);
  return n;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

bool ParseLaunchFile(std::string_view text, LaunchContext* out, std::string* error) {
  LaunchContext c;
  size_t lineNo = 0;
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("expected key=value");
    std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "server") {
      c.servers.emplace_back(value);
    } else if (key == "key") {
      if (!ParseHex(value, 128, &c.key)) return fail("key: hex bytes, at most 128");
    } else if (key == "user") {
      if (!ParseU32(value, &c.userId)) return fail("user: unsigned 32-bit number");
    } else if (key == "transport") {
      if (!ParseU32(value, &c.transportValue)) return fail("transport: unsigned 32-bit number");
    } else if (key == "ticketkey") {
      if (!ParseHex(value, L::kTicketKeySize, &c.ticketKey)) return fail("ticketkey: hex bytes, at most 16");
    } else if (key == "ticket") {
      if (!ParseHex(value, L::kTicketSize, &c.ticket)) return fail("ticket: hex bytes, at most 128");
    } else if (key == "signature") {
      if (!ParseHex(value, L::kSignatureSize, &c.signature)) return fail("signature: hex bytes, at most 512");
    } else if (key == "selected") {
      if (!ParseU32(value, &c.selectedZone)) return fail("selected: unsigned 32-bit number");
    } else if (key == "launcher") {
      if (platform::GbkToUtf16(value).size() >= (L::kZones - L::kLauncherText) / 2)
        return fail("launcher: text too long");
      c.launcherText = std::string(value);
    } else if (key == "zone") {
      size_t comma = value.find(',');
      LaunchZone z;
      if (comma == std::string_view::npos || !ParseU32(value.substr(0, comma), &z.id))
        return fail("zone: <id>,<text>");
      z.text = std::string(value.substr(comma + 1));
      if (z.text.size() > L::kZoneTextCapacity) return fail("zone: text longer than 516 bytes");
      if (c.zones.size() >= L::kZonesInRecord) return fail("zone: at most 127 entries");
      c.zones.push_back(std::move(z));
    } else if (key == "result") {
      if (!ParseInt(value, &c.result)) return fail("result: a number");
    } else {
      return fail("unknown key");
    }
  }
  *out = std::move(c);
  return true;
}

void FillLaunchRecord(const LaunchContext& c, uint8_t* record) {
  L::WriteU32(record, L::kTransportValue, c.transportValue);
  L::WriteU32(record, L::kUserId, c.userId);
  CopyBytes(record + L::kTicketKey, c.ticketKey.data(), c.ticketKey.size(), L::kTicketKeySize);
  record[L::kTicketLength] = static_cast<uint8_t>(CopyBytes(record + L::kTicket, c.ticket.data(), c.ticket.size(), L::kTicketSize));
  CopyBytes(record + L::kSignature, c.signature.data(), c.signature.size(), L::kSignatureSize);
  size_t zones = std::min(c.zones.size(), L::kZonesInRecord);
  L::WriteU32(record, L::kZoneCount, static_cast<uint32_t>(zones));
  L::WriteU32(record, L::kSelectedZone, c.selectedZone);
  std::u16string launcher = platform::GbkToUtf16(c.launcherText);
  size_t units = std::min(launcher.size(), (L::kZones - L::kLauncherText) / 2 - 1);
  for (size_t i = 0; i < units; ++i) {
    record[L::kLauncherText + 2 * i] = static_cast<uint8_t>(launcher[i]);
    record[L::kLauncherText + 2 * i + 1] = static_cast<uint8_t>(launcher[i] >> 8);
  }
  for (size_t i = 0; i < zones; ++i) {
    size_t base = L::kZones + i * L::kZoneSize;
    const LaunchZone& z = c.zones[i];
    L::WriteU32(record, base + L::kZoneId, z.id);
    size_t len = CopyBytes(record + base + L::kZoneText, z.text.data(), z.text.size(), L::kZoneTextCapacity);
    L::WriteU32(record, base + L::kZoneTextLength, static_cast<uint32_t>(len));
  }
}

std::string LaunchFilePath() {
  const char* env = std::getenv("GE_LAUNCH_FILE");
  return platform::MapPath(env && *env ? env : kDefaultLaunchFile);
}

LaunchRecordWriter& LaunchRecordWriter::AddServer(std::string text) {
  context_.servers.push_back(std::move(text));
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetKey(std::vector<uint8_t> key) {
  context_.key = std::move(key);
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetUserId(uint32_t id) {
  context_.userId = id;
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetTransportValue(uint32_t value) {
  context_.transportValue = value;
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetTicketKey(std::vector<uint8_t> bytes) {
  context_.ticketKey = std::move(bytes);
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetTicket(std::vector<uint8_t> bytes) {
  context_.ticket = std::move(bytes);
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetSignature(std::vector<uint8_t> bytes) {
  context_.signature = std::move(bytes);
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetSelectedZone(uint32_t index) {
  context_.selectedZone = index;
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetLauncherText(std::string gbk) {
  context_.launcherText = std::move(gbk);
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::AddZone(uint32_t id, std::string gbkText) {
  context_.zones.push_back({id, std::move(gbkText)});
  return *this;
}
LaunchRecordWriter& LaunchRecordWriter::SetResult(int result) {
  context_.result = result;
  return *this;
}

std::string LaunchRecordWriter::Text() const {
  const LaunchContext& c = context_;
  std::string t = "# launch context\n";
  for (const auto& s : c.servers)
    if (!HasLineBreak(s)) t += "server=" + s + "\n";
  if (!c.key.empty()) t += "key=" + Hex(c.key) + "\n";
  t += "user=" + std::to_string(c.userId) + "\n";
  t += "transport=" + std::to_string(c.transportValue) + "\n";
  if (!c.ticketKey.empty()) t += "ticketkey=" + Hex(c.ticketKey) + "\n";
  if (!c.ticket.empty()) t += "ticket=" + Hex(c.ticket) + "\n";
  if (!c.signature.empty()) t += "signature=" + Hex(c.signature) + "\n";
  t += "selected=" + std::to_string(c.selectedZone) + "\n";
  if (!c.launcherText.empty() && !HasLineBreak(c.launcherText)) t += "launcher=" + c.launcherText + "\n";
  for (const auto& z : c.zones)
    if (!HasLineBreak(z.text)) t += "zone=" + std::to_string(z.id) + "," + z.text + "\n";
  t += "result=" + std::to_string(c.result) + "\n";
  return t;
}

bool LaunchRecordWriter::Write(const std::string& path) const {
  std::string text = Text();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace platform::selproxy
