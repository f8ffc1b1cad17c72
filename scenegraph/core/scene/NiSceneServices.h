// What the scene graph asks of the renderer and of the culler. The renderer library installs
// the hooks; without them the requests do nothing (and pixel conversion fails).
#pragma once
#include <cstdint>

class NiAVObject;
class NiDynamicEffect;
class NiProperty;
class NiRenderer;
class NiRenderTargetGroup;

struct NiSceneRendererHooks {
  // The process-wide current renderer (null when there is none).
  NiRenderer* (*getRenderer)() = nullptr;
  void (*purgeMaterial)(NiRenderer* renderer, NiProperty* material) = nullptr;
  void (*purgeEffectData)(NiRenderer* renderer, NiDynamicEffect* effect) = nullptr;
  // Null group: the renderer's default group. False for a zero-sized buffer 0.
  bool (*convertPixelToNormalized)(NiRenderer* renderer, uint32_t x, uint32_t y, float& u, float& v,
                                   const NiRenderTargetGroup* group) = nullptr;
};

void NiSetSceneRendererHooks(const NiSceneRendererHooks& hooks);
const NiSceneRendererHooks& NiGetSceneRendererHooks();

// Supplied by whoever culls: tests the object and calls its OnVisible when it passes.
class NiCullingProcess {
public:
  virtual ~NiCullingProcess() = default;
  virtual void Process(NiAVObject* object) = 0;
};
