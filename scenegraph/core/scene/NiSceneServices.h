// What the scene graph asks of the renderer and of the culler. The renderer library installs
// the hooks; without them the requests do nothing (and pixel conversion fails).
#pragma once
#include <cstdint>

#include "scenegraph/core/system/NiTArray.h"

class NiAVObject;
class NiDynamicEffect;
class NiProperty;
class NiRenderer;
class NiRenderTargetGroup;
class NiCamera;
class NiScreenTexture;

struct NiSceneRendererHooks {
  // The process-wide current renderer (null when there is none).
  NiRenderer* (*getRenderer)() = nullptr;
  void (*purgeMaterial)(NiRenderer* renderer, NiProperty* material) = nullptr;
  void (*purgeEffectData)(NiRenderer* renderer, NiDynamicEffect* effect) = nullptr;
  void (*purgeScreenTextureData)(NiRenderer* renderer, NiScreenTexture* texture) = nullptr;
  // Null group: the renderer's default group. False for a zero-sized buffer 0.
  bool (*convertPixelToNormalized)(NiRenderer* renderer, uint32_t x, uint32_t y, float& u, float& v,
                                   const NiRenderTargetGroup* group) = nullptr;
};

void NiSetSceneRendererHooks(const NiSceneRendererHooks& hooks);
const NiSceneRendererHooks& NiGetSceneRendererHooks();

class NiGeometry;
// The geometry found visible by a culling pass, in the order found.
using NiVisibleArray = NiTPrimitiveArray<NiGeometry*>;

// Supplied by whoever culls: tests the object and calls its OnVisible when it passes.
// Visible geometry goes to the process's own Append when it asks for that, else to the end
// of its visible array (when it has one).
class NiCullingProcess {
public:
  explicit NiCullingProcess(NiVisibleArray* visible = nullptr, bool useAppend = false)
      : m_pkVisibleSet(visible), m_bUseAppend(useAppend) {}
  virtual ~NiCullingProcess() = default;
  virtual void Process(NiAVObject* object) = 0;
  virtual void Append(NiGeometry& geometry) {}

  bool GetUseAppend() const { return m_bUseAppend; }
  NiVisibleArray* GetVisibleSet() const { return m_pkVisibleSet; }
  void SetVisibleSet(NiVisibleArray* visible) { m_pkVisibleSet = visible; }
  // The eye the scene is culled for: level-of-detail, billboard and BSP nodes follow it
  // (without one they keep their state).
  const NiCamera* GetCamera() const { return m_pkCamera; }
  void SetCamera(const NiCamera* camera) { m_pkCamera = camera; }

protected:
  NiVisibleArray* m_pkVisibleSet;
  bool m_bUseAppend;
  const NiCamera* m_pkCamera = nullptr;
};
