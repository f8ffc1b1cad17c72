/*
 * Times a span between Start and Stop and sends reports of its length and of purchases. Init comes
 * first, since it stores the account number that both reports carry. Stop tells whether there is a
 * length worth reporting, and Flush closes a running span, reports it and resets the timing.
 */
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"

#include <cinttypes>
#include <cstdio>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "engine/report/RkasReport.h"
#include "net/LaunchInfo.h"
#include "platform/win32/winkernel.h"

namespace {

constexpr int32_t kChannel = 1;
constexpr int32_t kKindDuration = 20;
constexpr int32_t kKindBuy = 24;

std::string MainPlayerIdText() {
  // A signed 64-bit number needs at most 20 characters plus the terminator.
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(GetMainPlayerId()));
  return text;
}

}  // namespace

void AxMallRkasReporter::Init() {
  TraceGameCall("AxMallRkasReporter::Init");
  m_running = false;
  m_startMs = 0;
  m_duration = 0;
  m_account = CurrentAccountNumber();
}

void AxMallRkasReporter::Start() {
  // A second Start keeps the first start time.
  if (m_running) return;
  m_startMs = timeGetTime();
  m_running = true;
}

bool AxMallRkasReporter::Stop() {
  if (!m_running) return false;
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFF000 to 0x1000
  // is 8192 ms, giving 8 s.
  m_duration = static_cast<uint32_t>(timeGetTime() - m_startMs) / 1000u;
  m_running = false;
  // Spans under one second round down to 0 and are not reported by Flush.
  return m_duration != 0;
}

void AxMallRkasReporter::Flush() {
  TraceGameCall("AxMallRkasReporter::Flush");
  // Only a span still running is reported here. After a direct Stop, ReportDuration must come
  // before Flush, which drops the stored length.
  if (m_running && Stop()) ReportDuration();
  m_startMs = 0;
  m_duration = 0;
  m_running = false;
}

void AxMallRkasReporter::ReportDuration() {
  RkasReport report;
  report.Begin(kChannel);
  report.AddFourValues(kKindDuration, static_cast<int32_t>(m_account), LaunchInfo::GetSelectedZoneId(),
                       static_cast<int32_t>(m_duration));
  // A named string keeps the text alive while AddText uses its pointer.
  const std::string id = MainPlayerIdText();
  report.AddText(id.c_str(), GetEnterWorldValues().roleName.c_str());
  report.Send();
  m_duration = 0;
}

void AxMallRkasReporter::ReportBuy(int32_t commodityId, int32_t count) {
  RkasReport report;
  report.Begin(kChannel);
  report.AddThreeValues(kKindBuy, static_cast<int32_t>(m_account), LaunchInfo::GetSelectedZoneId());
  report.AddTwoValues(commodityId, count);
  const std::string id = MainPlayerIdText();
  report.AddText(m_text.c_str(), id.c_str(), GetEnterWorldValues().roleName.c_str());
  report.Send();
}
