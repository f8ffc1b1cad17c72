/*
 * Forwards script reads and writes to the environment objects that are live at the moment of the
 * call. The fog, sunlight and weather proxies take a weak handle from the current map when they
 * are constructed and resolve it again in each method. When the object is gone, setters do nothing
 * and getters return zero or empty values. The post-effect proxy keeps no handle: it looks up the
 * HDR effect for each call and works on the static state of GeBumpEffectHelper.
 */
#include "engine/scene/AxEnvProxies.h"

#include <cmath>
#include <cstring>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeSceneParts.h"
#include "scenegraph/core/render/NiShaderFactory.h"

namespace {

// Without a map or a sun-and-fog object this returns an empty handle, so a proxy made too early
// stays without a target for its whole life.
GeLiveHandle<GeSunLightFog> CurrentSunFog() {
  GeMapEnvironment* env = GetCurrentMapEnvironment();
  GeSunLightFog* sunFog = env ? env->GetSunLightFog() : nullptr;
  return sunFog ? sunFog->GetHandle() : GeLiveHandle<GeSunLightFog>();
}

GeLiveHandle<GeWeatherBoards> CurrentWeather() {
  GeMapEnvironment* env = GetCurrentMapEnvironment();
  GeWeatherBoards* weather = env ? env->GetWeatherBoards() : nullptr;
  return weather ? weather->GetHandle() : GeLiveHandle<GeWeatherBoards>();
}

// Each link of the chain may be missing, and null then means that there is no HDR effect to talk
// to.
GePostProcess* HdrEffect() {
  GeGraphicsModule* graphics = GetGeGraphicsModule();
  GePostProcessGroup* group = graphics ? graphics->GetPostProcessGroup() : nullptr;
  return group ? group->FindEffect(GePostProcessGroup::HDR) : nullptr;
}

// The order must match the value arrays in SetHDR and GetHDR, which pair names and members by
// index.
const char* const kHdrNames[4] = {"BlurPercent", "SharpPercent", "PowerCoef", "ExpCoef"};

}  // namespace

// ---- fog

AxFogProxy::AxFogProxy() : m_target(CurrentSunFog()) {}

void AxFogProxy::Set(GeEnvironmentSetting::Field f, float v) {
  // Writes straight into the object's current values, so the proxy holds no copy that could go
  // stale.
  if (GeSunLightFog* t = m_target.Get()) t->GetCurrent().values[f] = v;
}

float AxFogProxy::Get(GeEnvironmentSetting::Field f) const {
  const GeSunLightFog* t = m_target.Get();
  return t ? t->GetCurrent().values[f] : 0.0f;
}

void AxFogProxy::SetFogColor(const GeColor& c) {
  // The alpha of the colour is not stored; GetFogColor returns 0 for it.
  if (GeSunLightFog* t = m_target.Get()) t->GetCurrent().Set(GeEnvironmentSetting::FOG_COLOR, GePoint3{c.r, c.g, c.b});
}

GeColor AxFogProxy::GetFogColor() const {
  const GeSunLightFog* t = m_target.Get();
  if (!t) return GeColor{};
  const GePoint3 v = t->GetCurrent().Get(GeEnvironmentSetting::FOG_COLOR);
  return GeColor{v.x, v.y, v.z, 0.0f};
}

// ---- sunlight

AxSunlightProxy::AxSunlightProxy() : m_target(CurrentSunFog()) {}

void AxSunlightProxy::SetSunlightDir(const GePoint3& towardsSun) {
  GeSunLightFog* t = m_target.Get();
  if (!t) return;
  // The caller points towards the sun, while the stored vector is the way the light travels. For
  // example (0, 3, 4) has length 5 and is stored as (0, -0.6, -0.8).
  GePoint3 d = -towardsSun;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A vector of no length (or not finite) normalises to the zero vector.
  d = length > 1e-6f && std::isfinite(length) ? GePoint3{d.x / length, d.y / length, d.z / length} : GePoint3{};
  t->GetCurrent().Set(GeEnvironmentSetting::DIRECTION, d);
}

// Returns the stored travel direction without turning it back, so after setting (0, 3, 4) this
// gives (0, -0.6, -0.8).
GePoint3 AxSunlightProxy::GetSunlightDir() const {
  const GeSunLightFog* t = m_target.Get();
  return t ? t->GetCurrent().Get(GeEnvironmentSetting::DIRECTION) : GePoint3{};
}

void AxSunlightProxy::SetColor(GeEnvironmentSetting::Field f, const GeColor& c) {
  if (GeSunLightFog* t = m_target.Get()) t->GetCurrent().Set(f, GePoint3{c.r, c.g, c.b});
}

GeColor AxSunlightProxy::GetColor(GeEnvironmentSetting::Field f) const {
  const GeSunLightFog* t = m_target.Get();
  if (!t) return GeColor{};
  const GePoint3 v = t->GetCurrent().Get(f);
  return GeColor{v.x, v.y, v.z, 0.0f};
}

// ---- weather

AxWeatherProxy::AxWeatherProxy() : m_target(CurrentWeather()) {}

void AxWeatherProxy::LoadEffectFile(const std::string& name) {
  if (GeWeatherBoards* t = m_target.Get()) t->LoadEffectFile(name);
}

std::string AxWeatherProxy::GetEffectFile() const {
  const GeWeatherBoards* t = m_target.Get();
  return t ? t->GetEffectName() : std::string();
}

void AxWeatherProxy::SetWeatherScale(float scale) {
  if (GeWeatherBoards* t = m_target.Get()) t->SetWeatherScale(scale);
}

float AxWeatherProxy::GetWeatherScale() const {
  const GeWeatherBoards* t = m_target.Get();
  return t ? t->GetWeatherScale() : 0.0f;
}

// Index i holds the back board's scale and i + 1 the front board's, so pair 4 covers entries 4 and
// 5.
void AxWeatherProxy::SetPair(int i, const GePoint& p) {
  GeWeatherBoards* t = m_target.Get();
  if (!t) return;
  t->SetBoardScale(i, p.x);
  t->SetBoardScale(i + 1, p.y);
}

GePoint AxWeatherProxy::GetPair(int i) const {
  const GeWeatherBoards* t = m_target.Get();
  return t ? GePoint{t->GetBoardScale(i), t->GetBoardScale(i + 1)} : GePoint{};
}

void AxWeatherProxy::SetTransparent(float value) {
  if (GeWeatherBoards* t = m_target.Get()) t->SetTransparency(value);
}

// ---- post effects

void AxPostProcessProxy::SetHDR(const AxHDRParams& params) {
  GePostProcess* hdr = HdrEffect();
  if (!hdr) return;
  const float values[4] = {params.BlurPercent, params.SharpPercent, params.PowerCoef, params.ExpCoef};
  for (int i = 0; i < 4; ++i) hdr->SetShaderValue(kHdrNames[i], 4, &values[i]);
}

AxHDRParams AxPostProcessProxy::GetHDR() const {
  // Starts as all zeros, which is also the answer when there is no HDR effect.
  AxHDRParams out;
  // The effect serves only as a presence test here; the numbers come from the global shader
  // constants below.
  const GePostProcess* hdr = HdrEffect();
  if (!hdr) return out;
  float* values[4] = {&out.BlurPercent, &out.SharpPercent, &out.PowerCoef, &out.ExpCoef};
  // The values live in the shader constants the HDR effect file declares.
  for (int i = 0; i < 4; ++i) {
    uint32_t size = 0;
    const void* data = nullptr;
    // Each constant is checked on its own: one that is absent or smaller than a float leaves its
    // member at 0, and the others are still read.
    if (NiShaderFactory::GetGlobalConstant(NiInternedString(kHdrNames[i]), size, data) && data && size >= 4)
      std::memcpy(values[i], data, 4);
  }
  return out;
}

void AxPostProcessProxy::SetBump(const AxFullScreenBumpParams& params) {
  // Switching off ignores the texture name and the speeds in params.
  if (!params.FullScreenBumpOn) {
    GeBumpEffectHelper::StopFullScreenBump();
    return;
  }
  GeBumpEffectHelper::StartFullScreenBump(params.GetTextureFileName().c_str());
  // The speeds are stored even when the start was refused, and they then apply to whatever
  // full-screen bump is still running.
  GeBumpEffectHelper::scrollSpeedU = params.SpeedX;
  GeBumpEffectHelper::scrollSpeedV = params.SpeedY;
}

AxFullScreenBumpParams AxPostProcessProxy::GetBump() const {
  AxFullScreenBumpParams out;
  out.FullScreenBumpOn = GeBumpEffectHelper::fullScreenActive;
  // Stopping does not reset the shared speeds, so an inactive effect reports default values
  // instead of the leftovers.
  if (!out.FullScreenBumpOn) return out;
  out.SetTextureFileName(GeBumpEffectHelper::fullScreenName);
  out.SpeedX = GeBumpEffectHelper::scrollSpeedU;
  out.SpeedY = GeBumpEffectHelper::scrollSpeedV;
  return out;
}
