#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"

#include "engine/util/GeSaturate.h"

namespace {
AxHeartBeatSystem* g_heartBeat = nullptr;
}  // namespace

AxHeartBeatSystem::AxHeartBeatSystem() { g_heartBeat = this; }

AxHeartBeatSystem::~AxHeartBeatSystem() {
  if (g_heartBeat == this) g_heartBeat = nullptr;
}

AxHeartBeatSystem* AxHeartBeatSystem::GetInstance() { return g_heartBeat; }

void AxHeartBeatSystem::RecordRoundTrip(float seconds) {
  if (m_window.size() >= kWindow) {
    m_roundTripSum -= m_window.front();
    m_window.pop_front();
  }
  m_window.push_back(seconds);
  m_roundTripSum += seconds;
}

int32_t AxHeartBeatSystem::GetAverageLatencyMs() const {
  if (m_window.empty()) return 0;
  const float mean = m_roundTripSum / static_cast<float>(m_window.size());
  return TruncateToInt32(mean * 1000.0f);
}
