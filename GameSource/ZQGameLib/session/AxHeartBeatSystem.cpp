/*
 * Measures latency to the server and reports whether the player is active. Update sends probes and
 * watches for silence, OnAnswer turns an answer into a round trip and a level, and SetLevel counts
 * bad levels and refreshes the indicator. A disconnect goes straight to the worst level. The
 * hang-up monitor works apart from this: input sets a flag, and its timer sends and clears it.
 */
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"

#include <cmath>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/AxAppClock.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/report/RkasReport.h"
#include "engine/util/GeSaturate.h"
#include "net/NetSystem.h"

namespace {

AxHeartBeatSystem* g_heartBeat = nullptr;

constexpr float kProbePeriod = 3.0f;
constexpr float kAnswerTimeout = 60.0f;
constexpr double kMinRoundTrip = 0.001;
constexpr double kMaxRoundTrip = 3.0;
constexpr int32_t kReportKind = 1;
constexpr int32_t kReportTopic = 18;

int32_t Milliseconds(double seconds) { return TruncateToInt32(seconds * 1000.0); }

}  // namespace

AxHeartBeatSystem::AxHeartBeatSystem() {
  g_heartBeat = this;
  // Remembered so that the destructor unsubscribes from the same object it subscribed to.
  m_net = GetNetSystem();
  if (m_net) m_net->GetDisconnectEvent().Add(this, &AxHeartBeatSystem::OnDisconnected);
}

AxHeartBeatSystem::~AxHeartBeatSystem() {
  RkasReport report;
  report.Begin(kReportKind);
  report.SetType(kReportTopic);
  report.SetType(m_badCount);
  report.AddText(std::to_string(GetLoginAccount()).c_str());
  report.Send();
  // The net system listened to may be gone when another has taken its place.
  if (m_net && GetNetSystem() == m_net) m_net->GetDisconnectEvent().Remove(this, &AxHeartBeatSystem::OnDisconnected);
  m_net = nullptr;
  m_window.clear();
  if (g_heartBeat == this) g_heartBeat = nullptr;
}

AxHeartBeatSystem* AxHeartBeatSystem::GetInstance() { return g_heartBeat; }

void AxHeartBeatSystem::Update(float seconds) {
  // Written as a negated comparison so that NaN is caught along with negative times. A long frame,
  // such as a 5 s stall, would otherwise count as waiting for the server.
  if (!(seconds >= 0.0f) || seconds >= kProbePeriod) {
    m_sinceSend = 0.0f;
    m_waiting = 0.0f;
    return;
  }
  m_sinceSend += seconds;
  m_waiting += seconds;
  // m_waiting is not reset by a new probe, so it measures the time since the last answer or reset.
  // Setting m_answered holds the alarm back until the next probe; continued silence raises it
  // again after another 60 s.
  if (m_waiting > kAnswerTimeout && !m_answered) {
    SetLevel(3);
    m_waiting = 0.0f;
    m_answered = true;
  }
  if (m_sinceSend > kProbePeriod) {
    const uint8_t body = 0;
    SendNetMessage(kProbeId, &body, 1);
    // Each probe overwrites the stamp, so an answer is measured against the latest one sent.
    m_sendStamp = GetAppTimeSeconds();
    m_answered = false;
    m_sinceSend = 0.0f;
  }
}

void AxHeartBeatSystem::OnAnswer() {
  const double diff = GetAppTimeSeconds() - m_sendStamp;
  if (diff > kMinRoundTrip && diff < kMaxRoundTrip) {
    m_roundTripSum += diff;
    m_lastRoundTrip = diff;
    m_window.push_back(diff);
    // The eleventh value pushes out the oldest, which is subtracted too so that the sum always
    // matches the window.
    if (m_window.size() > kWindow) {
      m_roundTripSum -= m_window.front();
      m_window.pop_front();
    }
    // 150 ms gives level 0, 200 to 600 ms level 1 and 700 ms level 2.
    SetLevel(m_lastRoundTrip < 0.2 ? 0 : m_lastRoundTrip > 0.6 ? 2 : 1);
  }
  // An answer outside the accepted range still ends the wait; only the window and level stay
  // unchanged.
  m_answered = true;
  m_waiting = 0.0f;
  m_sendStamp = 0.0;
}

void AxHeartBeatSystem::SetLevel(int32_t level) {
  m_level = level;
  // Counts calls, not changes: five slow answers in a row add five.
  if (level == 2 || level == 3) ++m_badCount;
  const std::string image = GeLuaCall("GetNotifyDelayImage").ReturnStringOfInt(level);
  std::string tip;
  GeLuaCall("GetNotifyDelayTipsForMicro").Invoke(&GeLuaReadText, &tip, level, GetCurrentLatencyMs(), GetAppFps());
  GetGameInterface().SetMiniMapDelayIndicator(image, tip);
}

void AxHeartBeatSystem::Reset() {
  m_answered = true;
  m_waiting = 0.0f;
  m_sendStamp = 0.0;
}

int32_t AxHeartBeatSystem::GetAverageLatencyMs() const {
  // Avoids dividing by zero. Round trips of 0.25 and 0.5 s average to 375 ms.
  if (m_window.empty()) return 0;
  return Milliseconds(m_roundTripSum / static_cast<double>(m_window.size()));
}

int32_t AxHeartBeatSystem::GetCurrentLatencyMs() const { return Milliseconds(m_lastRoundTrip); }

void AxHeartBeatSystem::OnDisconnected() { SetLevel(3); }

void AxHangupMonitor::OnEnterWorld() {
  ResetTimer();
  m_active = false;
}

void AxHangupMonitor::OnInputEvent(GeInputEvent& event) {
  switch (event.kind) {
    case GE_INPUT_MOUSE_BUTTON:
    case GE_INPUT_MOUSE_MOVE:
    case GE_INPUT_WHEEL:
    case GE_INPUT_KEY:
      m_active = true;
      break;
    default:
      break;
  }
}

void AxHangupMonitor::OnTimer() {
  const int32_t active = m_active ? 1 : 0;
  uint8_t body[4];
  // Low byte first, so an active interval is sent as 01 00 00 00.
  for (int i = 0; i < 4; ++i) body[i] = static_cast<uint8_t>(uint32_t(active) >> (8 * i));
  SendNetMessage(kReportId, body, 4);
  // Each interval is judged by its own input.
  m_active = false;
}
