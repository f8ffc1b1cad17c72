/*
 * Tick runs every frame and about once a second hands the elapsed time to Update, which either
 * counts towards a start-failure warning or feeds one sample to SpeedStep and LatencyStep. Each of
 * those gathers samples over its own window, acts on the average and starts a new window. Limit
 * changes after construction go through ApplyLimit, so m_limitSpeed and the glue's limit change
 * together. The two sample counters are static, which is why the constructor resets them.
 */
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"

#include <algorithm>
#include <cstdint>

#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Indices into the NdlsPriority macros, so the numbers must match that table and cannot be
// renumbered freely.
enum : int32_t {
  kLowestLimit = 0,
  kModerateClamp = 1,
  kHighestLimit = 2,
  kLatencyWindow = 3,
  kHighLatency = 4,
  kModerateLatency = 5,
  kDecreasePercent = 6,
  kIncreasePercent = 7,
  kFastSpeed = 12,
  kSpeedWindow = 13,
  kWarningPeriod = 14,
};

int64_t Param(int32_t index) { return NdlsPriority::GetMacro(index); }

// A parameter used as a speed limit: negative reads as 0.
uint32_t LimitParam(int32_t index) { return static_cast<uint32_t>(std::max<int64_t>(Param(index), 0)); }

// Sums over a window stop at the top instead of wrapping (a window may be set very long).
uint32_t SaturatingAdd(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

bool DeviceLost() {
  const GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  return graphics && graphics->IsDeviceLost();
}

}  // namespace

uint32_t AxDownloadControl::s_speedSamples = 0;
uint32_t AxDownloadControl::s_latencySamples = 0;

AxDownloadControl::AxDownloadControl() : m_limitSpeed(LimitParam(kHighestLimit)) {
  s_speedSamples = 0;
  s_latencySamples = 0;
  NetSpeedCounters::Instance();
}

AxDownloadControl::~AxDownloadControl() { NetSpeedCounters::DestroyInstance(); }

void AxDownloadControl::Tick(float seconds) {
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  glue->ProcessPending(seconds);
  m_secondAccumulator += seconds;
  if (m_secondAccumulator >= 1.0f) {
    glue->Update();
    // The real accumulated time is passed on, so the windows measure time and not calls: frames of
    // 0.4 s reach 1.2 and give Update(1.2f).
    Update(m_secondAccumulator);
    m_secondAccumulator = 0.0f;
  }
}

void AxDownloadControl::Update(float elapsed) {
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  if (glue->IsFailed()) {
    if (!IsMainProcedureCurrent()) return;
    // Time counts only while the main procedure is current; zeroing it at each warning makes the
    // message repeat once per period.
    m_warningTime += elapsed;
    if (m_warningTime > static_cast<float>(Param(kWarningPeriod))) {
      m_warningTime = 0.0f;
      ShowGameTextByKey(-1, "NDLS_WARNING_INITIALIZEFAILED");
    }
    return;
  }
  if (!glue->IsRunning() || glue->IsAllDownloaded()) return;
  m_speed = glue->GetAverageRate();
  SpeedStep(elapsed);
  LatencyStep(elapsed);
}

void AxDownloadControl::SpeedStep(float elapsed) {
  // Counted before the division below, so the divisor is at least 1. Samples of 300, 500 and 400
  // average 400; against a fast speed of 350 that is level 1 and speed mode 2.
  ++s_speedSamples;
  m_speedWindowTime += elapsed;
  m_speedSum = SaturatingAdd(m_speedSum, m_speed);
  if (!(m_speedWindowTime > static_cast<float>(Param(kSpeedWindow)))) return;
  const uint32_t average = m_speedSum / s_speedSamples;
  const int32_t level = static_cast<int64_t>(average) > Param(kFastSpeed) ? 1 : 0;
  if (level != m_speedLevel) {
    m_speedLevel = level;
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PreloadSpeedLevelChanged", level);
    GeFileMgrNdls::Instance()->SetSpeedMode(level + 1);
  }
  m_speedWindowTime = 0.0f;
  m_speedSum = 0;
  s_speedSamples = 0;
}

void AxDownloadControl::ApplyLimit(uint32_t limit) {
  m_limitSpeed = limit;
  // The glue takes a signed value, so larger limits are capped for it while m_limitSpeed keeps the
  // full number.
  GeFileMgrNdls::Instance()->SetSpeedLimit(static_cast<int32_t>(std::min<uint32_t>(limit, INT32_MAX)));
}

void AxDownloadControl::ClearLatencyWindow() {
  m_latencyWindowTime = 0.0f;
  m_latencySum = 0;
  s_latencySamples = 0;
}

void AxDownloadControl::LatencyStep(float elapsed) {
  const uint32_t max = LimitParam(kHighestLimit);
  if (!m_active || DeviceLost()) {
    ClearLatencyWindow();
    // After the first lift m_limitSpeed equals max, so while max stays the same later calls do not
    // overwrite the saved limit.
    if (m_limitSpeed < max) {
      m_savedLimitSpeed = m_limitSpeed;
      ApplyLimit(max);
    }
    return;
  }
  const AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance();
  if (!heartBeat) return;
  // A negative latency counts as 0; cast directly it would become a huge unsigned number.
  m_latencySum = SaturatingAdd(m_latencySum, static_cast<uint32_t>(std::max(heartBeat->GetCurrentLatencyMs(), 0)));
  // The limit from before the lift is restored once, ahead of the averaging, so the steps below
  // adjust that value and not the maximum.
  if (m_savedLimitSpeed != 0) {
    const uint32_t saved = m_savedLimitSpeed;
    m_savedLimitSpeed = 0;
    ApplyLimit(saved);
  }
  ++s_latencySamples;
  m_latencyWindowTime += elapsed;
  if (!(m_latencyWindowTime > static_cast<float>(Param(kLatencyWindow)))) return;
  const int64_t average = m_latencySum / s_latencySamples;
  const uint32_t lowest = LimitParam(kLowestLimit);
  if (average > Param(kHighLatency)) {
    ApplyLimit(lowest);
  } else if (average > Param(kModerateLatency)) {
    if (m_limitSpeed > lowest) {
      // In double and clamped before the conversion: a percentage above 100 turns negative.
      const uint32_t clamp = std::max(LimitParam(kModerateClamp), lowest);
      // With limit 1000, decrease 20, moderate clamp 500 and lowest 100, lowered is 800 and ends
      // at 500.
      const double lowered = (1.0 - static_cast<double>(Param(kDecreasePercent)) / 100.0) * m_limitSpeed;
      ApplyLimit(static_cast<uint32_t>(std::clamp(lowered, static_cast<double>(lowest), static_cast<double>(clamp))));
    }
  } else if (m_limitSpeed < max) {
    // With limit 1000, increase 10 and max 1050, raised is 1100 and ends at 1050.
    const double raised = (1.0 + static_cast<double>(Param(kIncreasePercent)) / 100.0) * m_limitSpeed;
    ApplyLimit(static_cast<uint32_t>(std::clamp(raised, 0.0, static_cast<double>(max))));
  }
  ClearLatencyWindow();
}

uint32_t AxGetImmDLSpeed() {
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  if (!glue->IsRunning()) return 0;
  // Widened to 64 bits so the sum of two large rates cannot wrap; 3000000 + 1096000 shifted by 10
  // gives 4000.
  return static_cast<uint32_t>((uint64_t{glue->GetRateA()} + glue->GetRateB()) >> 10);
}

bool AxGetPackagesIsDownloaded() { return GeFileMgrNdls::Instance()->IsAllDownloaded(); }
int32_t AxGetCurrentSpeedLevel() { return GetDownloadControl()->GetSpeedLevel(); }
uint32_t AxGetCurrentLimitSpeed() { return GetDownloadControl()->GetLimitSpeed(); }
