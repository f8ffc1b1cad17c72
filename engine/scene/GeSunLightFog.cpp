/*
 * Keeps the lighting and fog values now on screen in m_current and moves them towards the setting
 * that the region grid names for the camera's look-at point. Read must succeed first: it fills the
 * settings and the grid and starts from setting 0. Update then picks the target, blends one step
 * and pushes the result through Apply. ApplyToLights copies the same m_current to the scene's
 * lights, so it shows a frame's blend only when called after that frame's Update.
 */
#include "engine/scene/GeSunLightFog.h"

#include <cmath>

#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/effects/NiLight.h"

namespace {

// Indexes into m_names: the order must stay that of the constructor's list, or values go to the
// wrong shader constant.
enum Name { SUN_DIR, SUN_COLOR, SC_DIFFUSE, SUN_AMBIENT, SC_AMBIENT, FOG_COLOR, DEPTH_FOG, HEIGHT_FOG };

bool SunFogFail(const char* what) {
  WriteLog("Scene", GE_LOG_ERROR, (std::string("environment: SLFG ") + what).c_str());
  return false;
}

// Non-finite colours and fog values become 0 (they would poison every blend after them).
void SanitiseSetting(GeEnvironmentSetting& s) {
  for (float& v : s.values)
    if (!std::isfinite(v)) v = 0.0f;
}

}  // namespace

GeSunLightFog::GeSunLightFog(float cellSize)
    : m_cellSize(cellSize),
      m_names{NiInternedString("SunLightDir"),   NiInternedString("SunColor"),
              NiInternedString("SCLightDiffuse"), NiInternedString("SunAmbient"),
              NiInternedString("SCLightAmbient"), NiInternedString("FogColor"),
              NiInternedString("DepthFogParam"),  NiInternedString("AtrHeightFog")} {}

bool GeSunLightFog::Read(GeEnvChunkReader& in) {
  uint32_t count = 0;
  if (!in.ReadU32(count)) return SunFogFail("chunk cut short");
  if (count == 0) return SunFogFail("without settings");
  // Checked before the old settings are cleared and before the reserve, so an oversized count
  // neither loses them nor allocates.
  if (!in.Fits(count, GeEnvironmentSetting::kBytes)) return SunFogFail("chunk cut short");
  m_settings.clear();
  m_settings.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto setting = std::make_unique<GeEnvironmentSetting>();
    for (float& v : setting->values) in.ReadF32(v);
    SanitiseSetting(*setting);
    // The stored direction is the reverse of the chunk's, at unit length. Non-finite parts were
    // zeroed just before, as one would spoil the whole vector here.
    GePoint3 d = -setting->Get(GeEnvironmentSetting::DIRECTION);
    d.Unitize();
    setting->Set(GeEnvironmentSetting::DIRECTION, d);
    m_settings.push_back(std::move(setting));
  }
  // The first number is read only to move on to the grid side.
  uint32_t ignored = 0, side = 0;
  if (!in.ReadU32(ignored) || !in.ReadU32(side)) return SunFogFail("chunk cut short");
  if (side == 0) return SunFogFail("with an empty region grid");
  // The product is taken in 64 bits: a side of 65536 squared would wrap to 0 in 32 bits and pass.
  if (!in.Fits(uint64_t(side) * side, 1)) return SunFogFail("chunk cut short");
  m_gridSide = side;
  m_grid.assign(size_t(side) * side, 0);
  in.ReadBytes(m_grid.data(), m_grid.size());
  m_current = *m_settings[0];
  // The target points into m_settings, so it cannot outlive the old list. Null makes the next
  // region lookup start a new blend.
  m_target = nullptr;
  m_remaining = kBlendSeconds;
  // Set only here: GetSunDirection keeps giving setting 0's direction while m_current blends on.
  m_sunDirection = m_current.Get(GeEnvironmentSetting::DIRECTION);
  Apply(m_current);
  return true;
}

uint32_t GeSunLightFog::FindSetting(const GePoint3& p) const {
  if (m_grid.empty() || m_settings.empty()) return 0;
  auto cell = [this](float v) -> uint32_t {
    // With a cell size of 50 and a side of 4, x = 120 gives cell 2, x = -10 gives 0 and x = 900
    // gives 3.
    const float t = m_cellSize != 0.0f ? std::trunc(v / m_cellSize) : 0.0f;
    if (!(t > 0.0f)) return 0;  // negative and NaN: cell 0
    return t >= float(m_gridSide - 1) ? m_gridSide - 1 : uint32_t(t);
  };
  const uint32_t index = m_grid[size_t(cell(p.y)) * m_gridSide + cell(p.x)];
  return index < m_settings.size() ? index : uint32_t(m_settings.size() - 1);
}

void GeSunLightFog::Update(float dt) {
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    if (GeSceneCameraImpl* camera = scene->GetSceneCamera()) m_lastLookAt = camera->GetFinalLookAt();
  }
  // With region following off, m_current is left alone but still applied, so values written
  // through GetCurrent reach the shaders.
  if (m_followRegions && !m_settings.empty()) {
    GeEnvironmentSetting* setting = m_settings[FindSetting(m_lastLookAt)].get();
    // Compares settings, not cells: moving between cells with the same region byte starts no
    // blend. A change in mid-blend starts a new 3 s from the present mix.
    if (setting != m_target) {
      m_target = setting;
      m_remaining = kBlendSeconds;
    }
    BlendStep(dt);
  }
  Apply(m_current);
}

void GeSunLightFog::BlendStep(float dt) {
  if (!m_target || !(m_remaining > 0.0f)) return;
  m_remaining -= dt;
  if (!(m_remaining > 0.0f)) {
    m_current = *m_target;
    return;
  }
  const float f = dt / m_remaining;
  // Near the end the fraction passes 1 and the target is copied: with 0.03 s left and dt 0.016,
  // 0.014 remains and f is about 1.14. The negated test also catches NaN.
  if (!(f >= 0.0f && f <= 1.0f)) {
    m_current = *m_target;
    return;
  }
  for (uint32_t i = 0; i < GeEnvironmentSetting::kFloats; ++i)
    m_current.values[i] += (m_target->values[i] - m_current.values[i]) * f;
}

void GeSunLightFog::Apply(GeEnvironmentSetting& s) {
  using F = GeEnvironmentSetting;
  // Points into s, so the reciprocals below see ranges repaired in s.
  const float* v = s.values;
  GeSetEnvironmentConstant(m_names[SUN_DIR], 12, v + F::DIRECTION);
  GeSetEnvironmentConstant(m_names[SUN_COLOR], 12, v + F::DIFFUSE);
  GeSetEnvironmentConstant(m_names[SC_DIFFUSE], 12, v + F::DIFFUSE);
  GeSetEnvironmentConstant(m_names[SUN_AMBIENT], 12, v + F::AMBIENT);
  GeSetEnvironmentConstant(m_names[SC_AMBIENT], 12, v + F::AMBIENT);
  const float fog[4] = {v[F::FOG_COLOR], v[F::FOG_COLOR + 1], v[F::FOG_COLOR + 2], 1.0f};
  GeSetEnvironmentConstant(m_names[FOG_COLOR], 16, fog);
  float start = v[F::FOG_START];
  // Changes only the local start, so the halving does not build up from frame to frame.
  if (GetEnvironmentLowDetail()) start = GetEnvironmentInWorld() ? start * 0.5f : 30000.0f;
  // A range of 0, below 0 or not a number would divide by nothing: 1.0 in the setting itself.
  if (!(s.values[F::FOG_RANGE] > 0.0f) || !std::isfinite(s.values[F::FOG_RANGE])) s.values[F::FOG_RANGE] = 1.0f;
  if (!(s.values[F::HEIGHT_FOG_RANGE] > 0.0f) || !std::isfinite(s.values[F::HEIGHT_FOG_RANGE]))
    s.values[F::HEIGHT_FOG_RANGE] = 1.0f;
  const float depth[4] = {start, 1.0f / v[F::FOG_RANGE], v[F::FOG_DENSITY], 1.0f};
  GeSetEnvironmentConstant(m_names[DEPTH_FOG], 16, depth);
  const float height[4] = {v[F::HEIGHT_FOG_START], 1.0f / v[F::HEIGHT_FOG_RANGE], v[F::HEIGHT_FOG_DENSITY], 1.0f};
  GeSetEnvironmentConstant(m_names[HEIGHT_FOG], 16, height);
  if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek())
    graphics->SetClearColor(GeColor{v[F::FOG_COLOR], v[F::FOG_COLOR + 1], v[F::FOG_COLOR + 2], 0.0f});
}

void GeSunLightFog::ApplyToLights(NiDirectionalLight* sun, NiAmbientLight* ambient) {
  using F = GeEnvironmentSetting;
  if (sun) {
    GeMatrix3 rotation;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) rotation.Set(r, c, 0.0f);
    // A directional light shines along its local X axis, so column 0 alone carries the direction.
    // The other columns stay 0: this is no full rotation.
    rotation.SetCol(0, m_current.Get(F::DIRECTION));
    sun->SetRotate(rotation);
    const GePoint3 diffuse = 2.0f * m_current.Get(F::DIFFUSE);
    sun->SetAmbientColor(NiColor{0.0f, 0.0f, 0.0f});
    sun->SetDiffuseColor(NiColor{diffuse.x, diffuse.y, diffuse.z});
    sun->SetSpecularColor(NiColor{1.0f, 1.0f, 1.0f});
    for (int i = 0; i < 3; ++i) sun->IncRevisionID();
    // Carries the new local rotation into the world transform; the ambient light has no direction
    // and needs none.
    sun->Update(0.0f);
  }
  if (ambient) {
    const GePoint3 a = 2.0f * m_current.Get(F::AMBIENT);
    ambient->SetAmbientColor(NiColor{a.x, a.y, a.z});
    ambient->IncRevisionID();
  }
}
