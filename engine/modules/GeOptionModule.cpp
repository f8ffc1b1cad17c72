/*
 * Holds the options as index and value pairs and writes each recognised value into the shared
 * display settings as soon as it is set. SetOption stores the value and Apply translates it;
 * groups and presets are tables of pairs sent back through SetOption, so the limits for low levels
 * hold for them too. The level and the lowest mode must be set before a preset, as
 * ApplyStartupPreset does, because they change how its values are translated. AutoAdjust later
 * moves the preset by one step according to the measured frame rate.
 */
#include "engine/modules/GeOptionModule.h"

#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindByName.h"

namespace {

constexpr const char* kOptionGraphicType = "struct GeOptionGraphic *";  // its run-time type name

uint32_t g_adapterClass = 3;
GeDistanceLODRange g_distanceLOD[4];

// Copies the record out while the call is still running, since the object belongs to Lua and may
// be collected once it leaves the stack.
bool ReadOptionGraphic(lua_State* L, void* out) {
  void* object = nullptr;
  if (!ScriptGetObjectByTypeName(L, &object, kOptionGraphicType, -1) || !object) return false;
  *static_cast<GeOptionGraphic*>(out) = *static_cast<const GeOptionGraphic*>(object);
  return true;
}

// Option 15's groups and the quality presets, as (index, value) pairs.
constexpr int32_t kGroup51[][2] = {{7, 24}, {13, 46}, {11, 42}, {12, 43}, {6, 23}, {4, 17}, {16, 58}, {17, 59}, {18, 63}};
constexpr int32_t kGroup52[][2] = {{7, 25}, {13, 47}, {11, 41}, {12, 44}, {6, 23}, {4, 16}, {16, 57}, {17, 60}, {18, 62}};
constexpr int32_t kGroup53[][2] = {{7, 26}, {13, 48}, {11, 41}, {12, 45}, {6, 22}, {4, 16}, {16, 57}, {17, 61}, {18, 62}};
// Row p - 1 is preset p. Rows 1 and 7 equal kGroup51 and kGroup53. The order of pairs matters:
// option 17 overwrites alphaFade from its record, so option 18 has to follow it.
constexpr int32_t kPresets[7][9][2] = {
    {{7, 24}, {13, 46}, {11, 42}, {12, 43}, {6, 23}, {4, 17}, {16, 58}, {17, 59}, {18, 63}},
    {{7, 25}, {13, 46}, {11, 42}, {12, 43}, {6, 23}, {4, 17}, {16, 58}, {17, 59}, {18, 63}},
    {{7, 25}, {13, 46}, {11, 41}, {12, 43}, {6, 23}, {4, 17}, {16, 58}, {17, 59}, {18, 63}},
    {{7, 25}, {13, 46}, {11, 41}, {12, 44}, {6, 23}, {4, 17}, {16, 58}, {17, 60}, {18, 63}},
    {{7, 25}, {13, 47}, {11, 41}, {12, 44}, {6, 22}, {4, 16}, {16, 57}, {17, 60}, {18, 62}},
    {{7, 26}, {13, 47}, {11, 41}, {12, 45}, {6, 22}, {4, 16}, {16, 57}, {17, 61}, {18, 62}},
    {{7, 26}, {13, 48}, {11, 41}, {12, 45}, {6, 22}, {4, 16}, {16, 57}, {17, 61}, {18, 62}},
};
// Must match the length of every table above, because ApplyPairs receives a bare pointer and
// cannot check it.
constexpr int kPairCount = 9;

int32_t ClampPreset(int32_t p) { return p < 1 ? 1 : (p > 7 ? 7 : p); }

}  // namespace

int32_t CurrentEffectLODLevel = 0;

void SetAdapterClass(uint32_t adapterClass) { g_adapterClass = adapterClass; }
uint32_t GetAdapterClass() { return g_adapterClass; }

// The mask keeps the index within the four entries by wrapping: 4 reads entry 0 and -1 reads entry
// 3.
const GeDistanceLODRange& GetDistanceLODRange(int32_t level) { return g_distanceLOD[level & 3]; }

GeOptionModuleImpl::GeOptionModuleImpl() {
  GeLuaCall call("GetOptionGraphic");
  for (int32_t i = 0; i < kRecordCount; ++i) {
    // A fresh record each round keeps one index's result from leaking into the next when the
    // script returns nothing.
    GeOptionGraphic record;  // the defaults unless the script returns a record
    call.Invoke(&ReadOptionGraphic, &record, i);
    m_records[i] = record;
  }
}

void GeOptionModuleImpl::SetLevel(uint32_t level) {
  // Has to come before the SetOption calls, which read m_level. Raising the level later does not
  // bring back the values forced here.
  m_level = level;
  GetDisplaySettings().renderer.adapterClass = level;
  if (level <= 2) {
    SetOption(6, 23);
    SetOption(7, 24);
    SetOption(8, 28);
    SetOption(11, 42);
  }
}

void GeOptionModuleImpl::SetOption(int32_t index, int32_t value) {
  if (index < 0 || index >= kOptionCount) return;
  // The value is replaced before it is stored, so GetOption reports what is in force: at level 2,
  // SetOption(7, 26) stores 24 and gives shadow level 0.
  if (m_level < 3) {
    if (index == 6) value = 23;
    if (index == 7) value = 24;
    if (index == 8) value = 28;
  }
  m_values[index] = value;
  Apply(index, value);
}

int32_t GeOptionModuleImpl::GetOption(int32_t index) {
  return index >= 0 && index < kOptionCount ? m_values[index] : 0;
}

void GeOptionModuleImpl::ApplyPairs(const int32_t (*pairs)[2], int count) {
  // Goes through SetOption rather than Apply, so the values are also stored and limited.
  for (int i = 0; i < count; ++i) SetOption(pairs[i][0], pairs[i][1]);
}

void GeOptionModuleImpl::Apply(int32_t index, int32_t value) {
  GeDisplaySettings& s = GetDisplaySettings();
  auto in = [value](int32_t lo, int32_t hi) { return value >= lo && value <= hi; };
  switch (index) {
    case 0: {
      // The width sits in the upper 16 bits and the height in the lower; 0x05000300 is 1280 by
      // 768. Each half is taken on its own, from 1024 and 768 upwards, and a smaller one leaves
      // the old setting.
      const uint32_t v = static_cast<uint32_t>(value);
      if (v > 0x3FFFFFFu) s.window.width = v >> 16;
      if ((v & 0xFFFFu) > 767) s.window.height = v & 0xFFFFu;
      break;
    }
    case 1: if (in(14, 15)) s.window.fullScreen = value == 14; break;
    case 2: if (in(12, 13)) s.window.maximized = value == 12; break;
    case 3: if (in(10, 11)) s.renderer.verticalSync = value == 10; break;
    case 4: if (in(16, 17)) s.renderer.objectHighlight = value == 16; break;
    case 5: {
      static constexpr uint32_t kSamples[] = {0, 0x10000, 0x30000, 0x70000};
      if (in(18, 21)) s.renderer.multisample = kSamples[value - 18];
      break;
    }
    case 6: if (in(22, 23)) s.renderer.postProcess = value == 22; break;
    case 7: if (in(24, 26)) s.scene.shadowLevel = s.scene.effectShadowLevel = s.scene.avatarShadowLevel = value - 24; break;
    case 8: if (in(27, 28)) s.scene.option8 = value == 27; break;
    case 9:
      if (in(29, 30)) {
        s.renderer.syncRender = value == 29;
        s.renderer.frameSync = true;
      }
      break;
    case 10: s.scene.sceneSetting = value - 31; break;
    case 11: if (in(41, 42)) s.scene.terrainSpecular = value == 41; break;
    // Runs backwards: 43 gives 2 and 45 gives 0.
    case 12: if (in(43, 45)) s.scene.water = 45 - value; break;
    case 13:
      // Value 47 gives effect level 1, model detail 1 and a light limit of 1 << 1 = 2. The lowest
      // mode uses effect level 3 instead, which no value reaches otherwise, and so picks the
      // fourth distance range.
      if (in(46, 48)) {
        s.scene.effectLevel = m_lowest ? 3 : value - 46;
        s.renderer.topEffectQuality = !m_lowest && value == 48;
        CurrentEffectLODLevel = value - 46;
        s.scene.modelDetail = m_lowest ? 0 : 48 - value;
        s.scene.staticLightLimit = m_lowest ? 0 : 1 << (value - 46);
        // The range is copied now, so a later SetPLODLevelRange reaches the scene only when option
        // 13 is applied again.
        const GeDistanceLODRange& d = GetDistanceLODRange(s.scene.effectLevel);
        s.scene.lodNear = d.nearDistance;
        s.scene.lodFar = d.farDistance;
      }
      break;
    case 14: m_auto = value == 49 ? 1 : 0; break;
    case 15:
      // Comes back into Apply through SetOption; no group contains option 15, so this goes one
      // level deep. m_preset is not changed.
      if (value == 51) ApplyPairs(kGroup51, kPairCount);
      if (value == 52) ApplyPairs(kGroup52, kPairCount);
      if (value == 53) ApplyPairs(kGroup53, kPairCount);
      break;
    case 16: if (in(57, 58)) s.scene.sky = value == 57; break;
    case 17:
      if (in(59, 61)) {
        // Values 59 to 61 pick records 1 to 3; record 0 is kept for the lowest mode.
        s.scene.farView = m_records[m_lowest ? 0 : value - 58];
        s.scene.alphaFade = s.scene.farView.AlphaFade;
      }
      break;
    case 18: if (in(62, 63)) s.scene.alphaFade = value == 62; break;
    default: break;
  }
}

void GeOptionModuleImpl::ApplyQualityPreset(int32_t preset) {
  // Repeating the current preset does nothing, so options changed singly since then keep their
  // values.
  if (preset == m_preset) return;
  const int32_t p = ClampPreset(preset);
  ApplyPairs(kPresets[p - 1], kPairCount);
  m_preset = p;
}

void GeOptionModuleImpl::ApplyStartupPreset() {
  SetLevel(GetAdapterClass());
  const int32_t level = GetAdapterGraphicLevel();
  if (level == 0) {
    // Set before the preset is applied, because options 13 and 17 read it.
    m_lowest = 1;
    ApplyQualityPreset(1);
  } else {
    m_lowest = 0;
    if (m_auto) ApplyQualityPreset(level);
  }
  GetDisplaySettings().scene.lowestMode = m_lowest != 0;
}

// Averages the frame rate over two separate windows, so quality drops after about 10 seconds but
// rises only after about 30. An average of 15 at preset 4 leads to preset 3; between 20 and 35
// nothing changes.
void GeOptionModuleImpl::AutoAdjust(float dt, float fps) {
  if (!m_auto || m_lowest) return;
  m_slowSeconds += dt;
  m_slowFpsSum += fps;
  ++m_slowSamples;
  if (m_slowSeconds > 10.0f) {
    // Clamping first makes a step below 1 equal the current preset, which ApplyQualityPreset then
    // ignores.
    if (m_slowFpsSum / static_cast<float>(m_slowSamples) < 20.0f) ApplyQualityPreset(ClampPreset(m_preset - 1));
    m_slowSeconds = m_slowFpsSum = 0;
    m_slowSamples = 0;
  }
  m_fastSeconds += dt;
  m_fastFpsSum += fps;
  ++m_fastSamples;
  if (m_fastSeconds > 30.0f) {
    if (m_fastFpsSum / static_cast<float>(m_fastSamples) > 35.0f) ApplyQualityPreset(ClampPreset(m_preset + 1));
    m_fastSeconds = m_fastFpsSum = 0;
    m_fastSamples = 0;
  }
}

GeOptionModule* GetOptionModule() { return GeOptionModuleImpl::Instance(); }

void SetGraphicLevel(int32_t preset) {
  if (GeOptionModule* o = GetOptionModule()) o->ApplyQualityPreset(preset);
}

void SetDynamicModify(bool on) {
  if (GeOptionModule* o = GetOptionModule()) o->SetOption(14, on ? 49 : 50);
}

void SetPLODLevelRange(uint32_t level, float nearDistance, float farDistance) {
  // Levels outside the table are ignored here, whereas GetDistanceLODRange wraps them.
  if (level > 3) return;
  g_distanceLOD[level] = GeDistanceLODRange{nearDistance, farDistance};
}
