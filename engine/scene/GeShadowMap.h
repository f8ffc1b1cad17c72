// The world's directional shadow: an orthographic depth render along the map's light around the
// focus actor into a 1024 × 1024 single-channel target, which receivers sample from shader-map
// slot 10 with "kLightViewProj", "kViewToLightProj", "WorldToLightProj" and "SMAP_SIZE".
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/material/NiMaterial.h"

class NiAVObject;

// The light camera as the graphics module's camera.
class GeCameraShadowMapTest : public GeCamera {
public:
  explicit GeCameraShadowMapTest(NiCamera* camera) : GeCamera(camera), m_camera(camera) {}

private:
  NiPointer<NiCamera> m_camera;
};

// Draws every submitted caster at once with the depth shader its skinning and alpha test ask for.
class GeShadowMapSorter : public NiAccumulator {
  NiDeclareRTTI
public:
  enum Slot : uint32_t {
    MODEL_ALPHA, SKIN_ALPHA, MODEL, SKIN, AVATAR_ALPHA, AVATAR, SLOT_COUNT
  };
  static const char* const kShaderNames[SLOT_COUNT];

  void RegisterObjectArray(NiVisibleArray& visible) override { DrawVisibleArray(visible); }
  void DrawVisibleArray(NiVisibleArray& visible);
  // The slot of a geometry, or SLOT_COUNT when it casts no shadow.
  static Slot Choose(NiGeometry* geometry);

  NiPointer<NiMaterial> m_materials[SLOT_COUNT];
};

class GeShadowMap : public NiRefObject {
public:
  static constexpr uint32_t kSize = 1024;
  static constexpr uint32_t kReceiverSlot = 10;
  static constexpr float kHalfWidth = 1500.0f;

  GeShadowMap();
  ~GeShadowMap() override;
  bool Init();
  void Update(const GePoint3& lightDirection, const GePoint3& focus, float zoomRatio);
  // The pass clears the target only when a caster was drawn into it since its last clear (or the
  // device was reset): a map that stayed clear is not cleared again.
  void BeginPass();
  // drawn: whether the pass drew any caster.
  void EndPass(bool drawn = true);
  bool IsClear() const { return m_clear; }
  void AttachToReceiver(NiAVObject* object);

  bool IsPassActive() const { return passActive; }
  NiRenderedTexture* GetTexture() const { return m_texture; }
  NiRenderTargetGroup* GetTargetGroup() const { return m_targetGroup; }
  GeShadowMapSorter* GetSorter() const { return m_sorter; }
  NiCamera* GetCamera() const { return m_camera; }
  GeCamera* GetCameraWrapper() const { return m_cameraWrapper; }
  uint32_t GetWidth() const { return m_width; }

  // Between BeginPass and EndPass: models submit only their shadow casters.
  bool passActive = false;

private:
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  NiPointer<NiRenderedTexture> m_texture;
  NiPointer<NiRenderTargetGroup> m_targetGroup;
  NiPointer<GeShadowMapSorter> m_sorter;
  NiPointer<NiAccumulator> m_savedSorter;
  float m_savedBackground[4] = {};
  NiPointer<NiRenderTargetGroup> m_savedTargetGroup;
  NiInternedString m_names[4];
  NiPointer<NiCamera> m_camera;
  GeCameraShadowMapTest* m_cameraWrapper = nullptr;
  GeCamera* m_savedCamera = nullptr;
  // A pass's saved state not given back yet (the device was lost at its end).
  bool m_saved = false;
  // The target holds its clear colour and depth only, since the device's reset m_clearResets.
  bool m_clear = false;
  uint32_t m_clearResets = 0;
};
