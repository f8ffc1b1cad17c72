/*
 * Turns an object's effect state into Direct3D lights and lighting render states with few device
 * calls. SetLightingState decides whether the object is lit and where its material colours come
 * from, then calls SetLights when the effects or the lit flag differ from the last object's.
 * SetLights finds or makes an entry per light, sends changed descriptions and switches just the
 * difference between the old and new enabled sets. Entries outlive the frame and hold plain
 * pointers to their lights, so a light must go through ReleaseLight before it is destroyed.
 */
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"

#include <algorithm>
#include <cmath>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMinDimmer = 0.01f;
// Engine lights have no range: the largest the device takes.
const float kLightRange = std::sqrt(3.402823466e+38f);

float Clean(float value) { return std::isnan(value) ? 0.0f : value; }

D3DCOLORVALUE Scaled(const NiColor& color, float dimmer) {
  return D3DCOLORVALUE{Clean(color.r) * dimmer, Clean(color.g) * dimmer, Clean(color.b) * dimmer, 1.0f};
}

D3DVECTOR Vector(const GePoint3& p) { return D3DVECTOR{Clean(p.x), Clean(p.y), Clean(p.z)}; }

// 0.5 gives 127.5 and so 127, 1.0 gives 255, and 2.0 gives 510 and so 255. The range tests come
// before the conversion because converting a float outside the integer's range is undefined.
uint32_t Channel(float sum) {
  const float scaled = sum * 255.0f;
  if (!(scaled >= 0.0f)) return 0;  // below 0, or NaN
  if (scaled >= 256.0f) return 255;
  return uint32_t(scaled);
}

}  // namespace

NiDX9LightManager::NiDX9LightManager(IDirect3DDevice9* device, NiDX9RenderStateCache* cache)
    : m_pkDevice(device), m_pkCache(cache) {
  if (m_pkDevice) m_pkDevice->AddRef();
}

NiDX9LightManager::~NiDX9LightManager() {
  // The slot on the light is cleared only while it still points at this entry, since another
  // manager may have put its own there.
  for (auto& [light, entry] : m_kEntries) {
    if (entry->m_pkLight->GetRendererData() == entry) entry->m_pkLight->SetRendererData(nullptr);
    delete entry;
  }
  m_kEntries.clear();
  m_kEnabled.clear();
  if (m_pkDevice) m_pkDevice->Release();
}

uint32_t NiDX9LightManager::PackAmbient(float r, float g, float b) {
  return 0xFF000000u | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

int32_t NiDX9LightManager::GetLightIndex(const NiLight* light) const {
  auto it = m_kEntries.find(light);
  return it == m_kEntries.end() ? -1 : it->second->m_iIndex;
}

// Searches round from the index after the last one given out, so a freed index waits until the
// search comes round to it. Index 37 is bit 5 of word 1; after 4095 the search goes on at 0. One
// full turn without a clear bit gives -1.
int32_t NiDX9LightManager::AllocateIndex() {
  const uint32_t start = m_uiNextIndex;
  uint32_t index = start;
  do {
    uint32_t& word = m_auiIndexBits[index / 32];
    const uint32_t bit = 1u << (index % 32);
    if (!(word & bit)) {
      word |= bit;
      m_uiNextIndex = (index + 1) % LIGHT_INDICES;
      return int32_t(index);
    }
    index = (index + 1) % LIGHT_INDICES;
  } while (index != start);
  return -1;
}

void NiDX9LightManager::FreeIndex(int32_t index) {
  if (index < 0 || uint32_t(index) >= LIGHT_INDICES) return;
  m_auiIndexBits[index / 32] &= ~(1u << (index % 32));
}

// `force` is for a new entry, whose revision 0 could equal the light's and leave the description
// empty.
bool NiDX9LightManager::Fill(Entry& entry, const NiLight& light, bool force) {
  if (!force && entry.m_uiRevision == light.GetRevisionID()) return false;
  D3DLIGHT9& d = entry.m_kLight;
  d = D3DLIGHT9{};
  const uint8_t type = light.GetEffectType();
  const float dimmer = Clean(light.GetDimmer());
  if (type == NiDynamicEffect::POINT_LIGHT || type == NiDynamicEffect::SHADOW_POINT_LIGHT ||
      type == NiDynamicEffect::SPOT_LIGHT || type == NiDynamicEffect::SHADOW_SPOT_LIGHT) {
    const bool spot = type == NiDynamicEffect::SPOT_LIGHT || type == NiDynamicEffect::SHADOW_SPOT_LIGHT;
    d.Type = spot ? D3DLIGHT_SPOT : D3DLIGHT_POINT;
    d.Position = Vector(light.GetWorldTranslate());
    if (const NiPointLight* point = NiDynamicCast<NiPointLight>(const_cast<NiLight*>(&light))) {
      d.Attenuation0 = Clean(point->GetConstantAttenuation());
      d.Attenuation1 = Clean(point->GetLinearAttenuation());
      d.Attenuation2 = Clean(point->GetQuadraticAttenuation());
    }
    d.Range = kLightRange;
    if (spot) {
      if (const NiSpotLight* s = NiDynamicCast<NiSpotLight>(const_cast<NiLight*>(&light))) {
        d.Direction = Vector(s->GetWorldDirection());
        // Phi is the full cone in radians, while the property's angle is taken as half of it in
        // degrees: 45 x pi / 90 is about 1.571, a cone of 90 degrees. Theta 0 leaves no fully lit
        // inner cone.
        d.Theta = 0.0f;
        d.Phi = Clean(s->GetOuterSpotAngle()) * kPi / 90.0f;
        d.Falloff = Clean(s->GetSpotExponent());
      }
    }
  } else {
    d.Type = D3DLIGHT_DIRECTIONAL;
    if (const NiDirectionalLight* dir = NiDynamicCast<NiDirectionalLight>(const_cast<NiLight*>(&light))) {
      d.Direction = Vector(dir->GetWorldDirection());
    } else {
      d.Direction = D3DVECTOR{1.0f, 0.0f, 0.0f};
    }
  }
  d.Diffuse = Scaled(light.GetDiffuseColor(), dimmer);
  d.Specular = Scaled(light.GetSpecularColor(), dimmer);
  d.Ambient = Scaled(light.GetAmbientColor(), dimmer);
  entry.m_uiRevision = light.GetRevisionID();
  return true;
}

// Two cases leave early with LIGHTING off: a base texture in replace mode, and an unlit object
// with source 1 or 3. Both keep the enabled lights and the remembered effects, so a following lit
// object with the same effects needs no light calls.
void NiDX9LightManager::SetLightingState(const NiDynamicEffectState* effects, const NiTexturingProperty* texturing,
                                         const NiVertexColorProperty* vertexColor) {
  NiDX9RenderStateCache& cache = *m_pkCache;
  m_uiApplyMode = texturing ? texturing->GetApplyMode() : 0;
  const NiTexturingProperty::Map* base = texturing ? texturing->GetBaseMap() : nullptr;
  if (base && base->GetTexture() && m_uiApplyMode == NiTexturingProperty::APPLY_REPLACE) {
    cache.SetRenderState(D3DRS_LIGHTING, 0);
    return;
  }

  const uint32_t flags = vertexColor ? vertexColor->GetFlags() : 0;
  // Bits 4 and 5 hold the source and bit 3 the lit flag. Flags 0x28 give source 2 and lit, so
  // ambient and diffuse come from the vertex colour.
  const uint32_t source = (flags >> 4) & 3;
  if (flags & 0x8) {
    if (source != m_uiSourceMode) {
      switch (source) {
        case 0:
          cache.SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
          cache.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
          cache.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
          break;
        case 1:
          cache.SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_COLOR1);
          cache.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
          cache.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
          break;
        case 2:
          cache.SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
          cache.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
          cache.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
          break;
        default:
          break;
      }
      m_uiSourceMode = source;
    }
    m_bLighting = true;
  } else {
    if (source == 1 || source == 3) {
      cache.SetRenderState(D3DRS_LIGHTING, 0);
      return;
    }
    // LIGHTING stays on with no light enabled and AMBIENT at 0, which leaves just the emissive
    // colour. Mode 1 took that from the vertices, so it goes back to the material.
    m_bLighting = false;
    if (m_uiSourceMode == 1) {
      cache.SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
      cache.SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
      cache.SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
      m_uiSourceMode = 0;
    }
  }
  cache.SetRenderState(D3DRS_LIGHTING, 1);

  // Effects are compared by address. A light altered within the same effect state is picked up
  // after BeginFrame or a change of state, not between two objects that share it.
  if (m_bHaveLast && effects == m_spLastEffects && m_bLighting == m_bLastLighting) return;
  SetLights(effects);
  m_spLastEffects = const_cast<NiDynamicEffectState*>(effects);
  m_bLastLighting = m_bLighting;
  m_bHaveLast = true;
}

void NiDX9LightManager::SetLights(const NiDynamicEffectState* effects) {
  // Marks the previous set; a light met again below loses its mark, and what still carries it at
  // the end is switched off.
  for (Entry* entry : m_kEnabled) entry->m_bStale = true;
  size_t stale = m_kEnabled.size();
  size_t added = 0;

  float ambient[3] = {0.0f, 0.0f, 0.0f};
  if (m_bLighting && effects) {
    const auto& lights = effects->GetLights();
    uint32_t count = 0;
    for (NiTListIterator pos = lights.GetHeadPos(); pos && count < MAX_LIGHTS; pos = lights.GetNextPos(pos)) {
      NiDynamicEffect* effect = lights.Get(pos);
      if (!effect || !effect->IsLight() || !effect->GetSwitch()) continue;
      NiLight* light = static_cast<NiLight*>(effect);
      const float dimmer = Clean(light->GetDimmer());
      if (!(dimmer >= kMinDimmer)) continue;
      if (light->GetEffectType() <= 1) {
        const NiColor& c = light->GetAmbientColor();
        ambient[0] += dimmer * Clean(c.r);
        ambient[1] += dimmer * Clean(c.g);
        ambient[2] += dimmer * Clean(c.b);
        continue;
      }
      // The slot on the light is the quick way to its entry. It is read as an Entry before the
      // owner is compared, so nothing but light managers may write it.
      Entry* entry = static_cast<Entry*>(light->GetRendererData());
      if (!entry || entry->m_pkOwner != this || entry->m_pkLight != light) {
        // The slot is another manager's: find the light here.
        auto it = m_kEntries.find(light);
        entry = it == m_kEntries.end() ? nullptr : it->second;
      }
      bool changed = false;
      if (entry) {
        // An unchanged light keeps its description: no call for it.
        changed = entry->m_uiRevision != light->GetRevisionID() && Fill(*entry, *light, false);
      } else {
        const int32_t index = AllocateIndex();
        if (index < 0) continue;
        entry = new Entry;
        entry->m_pkOwner = this;
        entry->m_pkLight = light;
        entry->m_iIndex = index;
        Fill(*entry, *light, true);
        m_kEntries[light] = entry;
        light->SetRendererData(entry);
        changed = true;
      }
      if (changed) m_pkDevice->SetLight(DWORD(entry->m_iIndex), &entry->m_kLight);
      // The search in the second branch catches a new light listed twice: it is in m_kEnabled
      // already, though not yet enabled on the device.
      if (entry->m_bStale) {
        entry->m_bStale = false;
        --stale;
      } else if (!entry->m_bEnabled && std::find(m_kEnabled.begin(), m_kEnabled.end(), entry) == m_kEnabled.end()) {
        m_kEnabled.push_back(entry);
        ++added;
      }
      ++count;
    }
  }

  // Old lights go off before new ones go on, so this never has more than eight enabled at once.
  // Kept entries move down within the same vector, in order.
  if (stale) {
    size_t kept = 0;
    for (Entry* entry : m_kEnabled) {
      if (entry->m_bStale) {
        m_pkDevice->LightEnable(DWORD(entry->m_iIndex), FALSE);
        entry->m_bEnabled = false;
        entry->m_bStale = false;
      } else {
        m_kEnabled[kept++] = entry;
      }
    }
    m_kEnabled.resize(kept);
  }
  if (added) {
    for (Entry* entry : m_kEnabled) {
      if (!entry->m_bEnabled) {
        m_pkDevice->LightEnable(DWORD(entry->m_iIndex), TRUE);
        entry->m_bEnabled = true;
      }
    }
  }
  m_pkCache->SetRenderState(D3DRS_AMBIENT, PackAmbient(ambient[0], ambient[1], ambient[2]));
}

// Entries, their indices and their descriptions stay; with the memory of the last object gone, the
// next lit object enables its lights afresh.
void NiDX9LightManager::BeginFrame() {
  for (Entry* entry : m_kEnabled) {
    m_pkDevice->LightEnable(DWORD(entry->m_iIndex), FALSE);
    entry->m_bEnabled = false;
  }
  m_kEnabled.clear();
  m_bHaveLast = false;
  m_spLastEffects = nullptr;
}

void NiDX9LightManager::RemoveEnabled(Entry* entry) {
  auto it = std::find(m_kEnabled.begin(), m_kEnabled.end(), entry);
  if (it != m_kEnabled.end()) m_kEnabled.erase(it);
}

// The index is used on the device before it is freed, and the entry is deleted last. The map is
// left to the callers, one of which is iterating over it.
void NiDX9LightManager::Forget(Entry* entry) {
  m_pkDevice->LightEnable(DWORD(entry->m_iIndex), FALSE);
  entry->m_bEnabled = false;
  RemoveEnabled(entry);
  if (entry->m_pkLight->GetRendererData() == entry) entry->m_pkLight->SetRendererData(nullptr);
  FreeIndex(entry->m_iIndex);
  delete entry;
}

void NiDX9LightManager::ReleaseLight(NiLight* light) {
  auto it = m_kEntries.find(light);
  if (it == m_kEntries.end()) return;
  Entry* entry = it->second;
  m_kEntries.erase(it);
  Forget(entry);
}

void NiDX9LightManager::ReleaseAllLights() {
  for (auto& [light, entry] : m_kEntries) Forget(entry);
  m_kEntries.clear();
  m_kEnabled.clear();
  // Every light is off: the next object sets its lights again.
  m_bHaveLast = false;
  m_spLastEffects = nullptr;
}

// The three sources have to agree with mode 0, because SetLightingState skips them while the mode
// stays the same.
void NiDX9LightManager::Reset() {
  m_pkCache->SetRenderState(D3DRS_AMBIENT, 0);
  m_pkCache->SetRenderState(D3DRS_LIGHTING, 0);
  m_bLighting = false;
  m_bLastLighting = false;
  m_uiSourceMode = 0;
  m_pkCache->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
  m_pkCache->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL);
  m_pkCache->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  m_bHaveLast = false;
  m_spLastEffects = nullptr;
}
