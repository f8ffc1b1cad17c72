/*
 * Collects machine facts from Win32 and CPUID and sends them, together with the session values, as
 * report records. A sender opens a record with Begin, fills it and hands it over with Send.
 * SetEnabled switches the machine report and the heartbeat, which both test IsEnabled; the other
 * senders do not test that flag here. SendMachineInfo stores the MAC text that later heartbeats
 * repeat, so a heartbeat sent before it carries an empty text.
 */
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"

#include <windows.h>

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "engine/app/GeApplication.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/PendingModules.h"
#include "engine/report/RkasHandle.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeSaturate.h"
#include "net/LaunchInfo.h"

namespace {

std::atomic<bool> g_machineReportsEnabled{false};

enum : int32_t { kKindMachine = 2, kKindHeartbeat = 3, kKindCorrection = 4, kKindCreateFailure = 5 };

// Changes only the type: an id of 0xFFFFFFFF goes out as -1.
int32_t AsNumber(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

void AxSystemInfoReporter::SetEnabled(bool enabled) {
  SetRkasReportsEnabled(enabled);
  g_machineReportsEnabled.store(enabled);
}

bool AxSystemInfoReporter::IsEnabled() { return g_machineReportsEnabled.load(); }

namespace {

// The adapter list; empty when the query fails.
std::vector<IP_ADAPTER_INFO> ReadAdapters() {
  // The first call passes no buffer and only learns the needed byte count. That count is rounded
  // up to whole records, so one byte more than a record gives two elements, and size is then set
  // to what the vector really holds.
  ULONG size = 0;
  ULONG result = GetAdaptersInfo(nullptr, &size);
  std::vector<IP_ADAPTER_INFO> adapters;
  if (result == ERROR_BUFFER_OVERFLOW && size > 0) {
    adapters.resize((size + sizeof(IP_ADAPTER_INFO) - 1) / sizeof(IP_ADAPTER_INFO));
    size = static_cast<ULONG>(adapters.size() * sizeof(IP_ADAPTER_INFO));
    result = GetAdaptersInfo(adapters.data(), &size);
  }
  // Also covers a first call that fails for another reason and a list that grew between the two
  // calls.
  if (result != ERROR_SUCCESS) adapters.clear();
  return adapters;
}

}  // namespace

// On failure the error sentence itself is returned and travels in the report in place of an
// address. Bytes 00, 1A, 2B become "00-1A-2B".
std::string AxSystemInfoReporter::ReadMacText() {
  const std::vector<IP_ADAPTER_INFO> adapters = ReadAdapters();
  if (adapters.empty()) return "GetAdaptersInfo failed with error!";
  const IP_ADAPTER_INFO& first = adapters[0];
  std::string text;
  const UINT n = first.AddressLength < MAX_ADAPTER_ADDRESS_LENGTH ? first.AddressLength : MAX_ADAPTER_ADDRESS_LENGTH;
  for (UINT i = 0; i < n; ++i) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X", first.Address[i]);
    if (i) text += '-';
    text += part;
  }
  return text;
}

uint64_t AxSystemInfoReporter::ReadMacValue() {
  const std::vector<IP_ADAPTER_INFO> adapters = ReadAdapters();
  if (adapters.empty()) return 0;
  uint64_t value = 0;
  static_assert(MAX_ADAPTER_ADDRESS_LENGTH >= 8, "eight address bytes");
  // Runs from byte 7 down so that byte 0 ends in the lowest eight bits: 01 02 03 followed by zeros
  // gives 0x030201.
  for (int i = 7; i >= 0; --i) value = (value << 8) | adapters[0].Address[i];
  return value;
}

std::string AxSystemInfoReporter::ReadProcessorBrand() {
  int regs[4] = {};
  __cpuid(regs, static_cast<int>(0x80000000u));
  // Leaf 0x80000000 returns the highest extended leaf, and the brand needs leaves 0x80000002 to
  // 0x80000004.
  if (static_cast<uint32_t>(regs[0]) < 0x80000004u) return std::string();
  char brand[49] = {};
  for (int i = 0; i < 3; ++i) {
    __cpuid(regs, static_cast<int>(0x80000002u + static_cast<unsigned>(i)));
    // A leaf yields 16 characters, four per register with the low byte first: leaf 1, register 2,
    // byte 3 lands at 16 + 8 + 3 = 27.
    for (int r = 0; r < 4; ++r)
      for (int b = 0; b < 4; ++b)
        brand[i * 16 + r * 4 + b] = static_cast<char>(static_cast<uint32_t>(regs[r]) >> (8 * b));
  }
  return std::string(brand, strnlen(brand, 48));
}

std::string AxSystemInfoReporter::ReadSystemText() {
  OSVERSIONINFOEXA v{};
  v.dwOSVersionInfoSize = sizeof v;
  // A failed query clears the structure, so the text keeps its form with every number 0.
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&v))) v = OSVERSIONINFOEXA{};
  char text[128];
  std::snprintf(text, sizeof text, "my:%u;mn:%u;pm:%u;spmy:%u;spmn:%u", v.dwMajorVersion, v.dwMinorVersion,
                v.dwPlatformId, static_cast<unsigned>(v.wServicePackMajor), static_cast<unsigned>(v.wServicePackMinor));
  return text;
}

std::string AxSystemInfoReporter::ReadAdapterText() {
  GeAdapterIdentifier a;
  if (!GetPrimaryAdapterIdentifier(a)) return std::string();
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, ";%u;%" PRId64 ";%u;%u;%u;%u", a.deviceId, a.driverVersion, a.vendorId,
                a.subSysId, a.revision, a.whqlLevel);
  return a.description + ";" + a.deviceGuid + numbers;
}

int32_t AxSystemInfoReporter::ReadUsedMemoryPercent() {
  MEMORYSTATUSEX m{};
  m.dwLength = sizeof m;
  if (!GlobalMemoryStatusEx(&m) || m.ullTotalPhys == 0) return 0;
  // With 16 GB in total and 4 GB available this is 0.75, reported as 75.
  const double used = 1.0 - static_cast<double>(m.ullAvailPhys) / static_cast<double>(m.ullTotalPhys);
  return TruncateToInt32(used * 100.0);
}

void AxSystemInfoReporter::SendMachineInfo() {
  if (!IsEnabled()) return;
  MEMORYSTATUSEX m{};
  m.dwLength = sizeof m;
  if (!GlobalMemoryStatusEx(&m)) m.ullTotalPhys = 0;
  m_mac = ReadMacText();
  RkasReport report;
  report.Begin(0);
  report.SetType(kKindMachine);
  // The shift by 20 bits turns bytes into MB: 17179869184 becomes 16384. A failed memory query
  // reports 0.
  report.AddFourValues(AsNumber(WorldId()), GetDisplayResolutionOption(),
                       AsNumber(static_cast<uint32_t>(m.ullTotalPhys >> 20)), GetSystemMetrics(SM_CXSCREEN));
  // This second SetType call passes the screen height, not a kind; the heartbeat passes its
  // latency the same way after its four values.
  report.SetType(GetSystemMetrics(SM_CYSCREEN));
  report.AddText(m_mac.c_str(), ReadProcessorBrand().c_str(), ReadSystemText().c_str());
  report.AddLongText(ReadAdapterText().c_str());
  report.Send();
}

void AxSystemInfoReporter::UpdateHeartbeat(float frameTime) {
  GeApplicationImpl* app = GetApplication();
  // Without an application the rate is 0, which fails the range test below: time still accumulates
  // but nothing is sent.
  UpdateHeartbeat(frameTime, app ? app->GetFps() : 0.0f);
}

void AxSystemInfoReporter::UpdateHeartbeat(float frameTime, float framesPerSecond) {
  // The test comes before the addition, so the call that reaches the period only stores it and the
  // next call sends. That next call's frame time is not counted.
  if (m_heartbeat < kHeartbeatPeriod) {
    m_heartbeat += frameTime;
    return;
  }
  m_heartbeat = 0.0f;
  const AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance();
  // The negated range also rejects NaN. The accumulator has already restarted, so a skipped
  // heartbeat waits a whole period instead of trying again next frame.
  if (!(framesPerSecond >= 1.0f && framesPerSecond <= 300.0f) || !heartBeat || !IsEnabled()) return;
  RkasReport report;
  report.Begin(0);
  report.SetType(kKindHeartbeat);
  report.AddFourValues(AsNumber(WorldId()), AsNumber(LogicMapId()), TruncateToInt32(framesPerSecond),
                       ReadUsedMemoryPercent());
  report.SetType(heartBeat->GetAverageLatencyMs());
  report.AddText(m_mac.c_str());
  report.Send();
}

void AxSystemInfoReporter::SendPositionCorrection(float fromX, float fromY, float toX, float toY, float speed) {
  // Doubles keep the squares of large coordinates from overflowing a float; from (0, 0) to (3, 4)
  // the distance is 5.
  const double dx = static_cast<double>(toX) - fromX;
  const double dy = static_cast<double>(toY) - fromY;
  uint32_t speedBits;
  // Copies the bit pattern instead of converting the number: a speed of 1.0 is sent as 0x3F800000.
  std::memcpy(&speedBits, &speed, sizeof speedBits);
  const std::array<int32_t, 4> counts = WorldObjectCounts();
  RkasReport report;
  report.Begin(0);
  report.SetType(kKindCorrection);
  report.AddThreeValues(LaunchInfo::GetSelectedZoneId(), AsNumber(WorldId()), AsNumber(LogicMapId()));
  report.AddFourValues(TruncateToInt32(fromX), TruncateToInt32(fromY), TruncateToInt32(std::sqrt(dx * dx + dy * dy)),
                       AsNumber(speedBits));
  report.AddFourValues(counts[0], counts[1], counts[2], counts[3]);
  report.Send();
}

void AxSystemInfoReporter::SendCreateFailure(int32_t code, uint64_t id) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, id);
  RkasReport report;
  report.Begin(0);
  report.SetType(kKindCreateFailure);
  report.AddThreeValues(AsNumber(WorldId()), AsNumber(LogicMapId()), code);
  report.AddText(text);
  report.Send();
}

namespace {

std::string ReportIdText(uint64_t id) {
  // The largest 64-bit id has 20 digits, which fit with the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, id);
  return text;
}

}  // namespace

// Shares its kind with SendCreateFailure, but the first value is the account number instead of the
// world, and the object kind stands where the failure code would.
void AxSystemInfoReporter::ReportUnexpectedObject(int32_t objectKind, uint64_t id) {
  RkasReport report;
  report.Begin(0);
  report.SetType(kKindCreateFailure);
  report.AddThreeValues(AsNumber(CurrentAccountNumber()), AsNumber(LogicMapId()), objectKind);
  report.AddText(ReportIdText(id).c_str());
  report.Send();
}

void AxSystemInfoReporter::ReportViewDifference(int32_t kind, int32_t objectKind, const std::vector<uint64_t>& ids) {
  if (ids.empty()) return;
  RkasReport report;
  report.Begin(0);
  // Ids beyond the text limit are dropped without a sign in the report.
  for (size_t i = 0; i < ids.size() && i < rkas_record::kMaxTexts; ++i) report.AddText(ReportIdText(ids[i]).c_str());
  report.AddFourValues(kind, AsNumber(CurrentAccountNumber()), AsNumber(LogicMapId()), objectKind);
  report.Send();
}
