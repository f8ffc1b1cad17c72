// The fixed-function lights of the object being drawn: one Direct3D light slot per engine
// light, refilled only when the light changed; at most eight enabled per object, the previous
// object's lights switched off only when not used again; ambient lights folded into AMBIENT;
// LIGHTING and the material colour sources from the vertex-colour and texturing properties.
// Render thread only.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <d3d9.h>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"

class NiDX9RenderStateCache;
class NiLight;
class NiTexturingProperty;
class NiVertexColorProperty;

class NiDX9LightManager : public NiMemObject {
public:
  static constexpr uint32_t MAX_LIGHTS = 8;
  static constexpr uint32_t LIGHT_INDICES = 4096;

  // Holds a reference to the device; `Reset` puts the lighting states in order.
  NiDX9LightManager(IDirect3DDevice9* device, NiDX9RenderStateCache* cache);
  ~NiDX9LightManager();
  NiDX9LightManager(const NiDX9LightManager&) = delete;
  NiDX9LightManager& operator=(const NiDX9LightManager&) = delete;

  // LIGHTING, the material sources and, when the effect state or lighting changed since the
  // last object, the lights.
  void SetLightingState(const NiDynamicEffectState* effects, const NiTexturingProperty* texturing,
                        const NiVertexColorProperty* vertexColor);
  void SetLights(const NiDynamicEffectState* effects);
  // Every light of the last frame off.
  void BeginFrame();
  // The light's slot is freed (the light is going away).
  void ReleaseLight(NiLight* light);
  // Every slot freed (before a device reset, so that each light is set again after it).
  void ReleaseAllLights();
  // The lighting states to their start (after creation and after a reset).
  void Reset();

  uint32_t GetEnabledCount() const { return uint32_t(m_kEnabled.size()); }
  uint32_t GetLightCount() const { return uint32_t(m_kEntries.size()); }
  // The Direct3D index of a light, -1 when it has none.
  int32_t GetLightIndex(const NiLight* light) const;
  // The packed colour of an ambient sum: alpha 255, each channel sum x 255 truncated, 255 from
  // 256 up, 0 below 0 and for NaN.
  static uint32_t PackAmbient(float r, float g, float b);

private:
  struct Entry {
    const NiDX9LightManager* m_pkOwner = nullptr;
    NiLight* m_pkLight = nullptr;
    D3DLIGHT9 m_kLight{};
    uint32_t m_uiRevision = 0;
    int32_t m_iIndex = -1;
    bool m_bStale = false;
    bool m_bEnabled = false;
  };

  // Refills the record when the light changed; true when it did (or the entry is new).
  static bool Fill(Entry& entry, const NiLight& light, bool force);
  int32_t AllocateIndex();
  void FreeIndex(int32_t index);
  void Forget(Entry* entry);
  void RemoveEnabled(Entry* entry);

  std::unordered_map<const NiLight*, Entry*> m_kEntries;
  std::vector<Entry*> m_kEnabled;  // in enabling order
  IDirect3DDevice9* m_pkDevice = nullptr;
  NiDX9RenderStateCache* m_pkCache = nullptr;
  // Held, so that no other state can take its address while it is remembered.
  NiDynamicEffectStatePtr m_spLastEffects;
  bool m_bHaveLast = false;
  bool m_bLastLighting = false;
  bool m_bLighting = false;
  uint32_t m_uiSourceMode = 0;
  uint32_t m_uiApplyMode = 0;
  uint32_t m_uiNextIndex = 0;
  uint32_t m_auiIndexBits[LIGHT_INDICES / 32] = {};
};
