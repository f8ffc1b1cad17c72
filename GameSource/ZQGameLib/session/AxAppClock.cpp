/*
 * Answers time and frame rate from an installed clock, or else from the application, choosing the
 * source anew on each call.
 */
#include "GameSource/ZQGameLib/session/AxAppClock.h"

#include "engine/app/GeApplication.h"
#include "engine/app/GeFrameTimer.h"

namespace {
// Not owned: an installed clock must outlive its use here.
AxAppClock* g_clock = nullptr;
}  // namespace

double GetAppTimeSeconds() {
  if (g_clock) return g_clock->NowSeconds();
  GeApplicationImpl* app = GetApplication();
  GeFrameTimer* timer = app ? app->GetFrameTimer() : nullptr;
  return timer ? timer->GetTimeSeconds() : 0.0;
}

float GetAppFps() {
  if (g_clock) return g_clock->Fps();
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetFps() : 0.0f;
}

void SetAppClock(AxAppClock* clock) { g_clock = clock; }
