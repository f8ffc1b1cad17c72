// A texture projected from above onto the terrain itself: the loaded terrain chunks around the
// position are drawn a second time with the decal's property state, culled by an orthographic
// camera 200 units above it; the shaders read the projection ("ViewProjectMatrix") and the
// texture's own transform ("TextureTransform") from global constants.
#pragma once

#include "engine/entity/GeEffectImpl.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiProperty.h"

// The row-major 4 x 4 form of a texture transform's 3 x 3 matrix (translation in its third
// column) for shaders that multiply (u, v, 0, 1) on the left; the identity without a transform.
void TexTransformToMatrix4(NiTextureTransform* transform, float out[4][4]);

class GeEffectProjectTextureDecalImpl : public GeEffectImpl {
public:
  // The texture's texture-coordinate set and its shader-map slot.
  static constexpr uint32_t kMapIndex = 12;
  static constexpr float kEyeHeight = 200.0f;
  static constexpr float kDepthReach = 10000.0f;
  static constexpr float kCoverFactor = 0.8f;

  GeEffectProjectTextureDecalImpl() : GeEffectImpl(TYPE_DECAL) {}

  // Only a decal record (kind 2); false without its texture.
  bool Load(const Desc& desc, bool async) override;
  // Visible: the projection, then the terrain drawn again under the camera.
  void Draw() override;
  void SetTextureTranslate(float u, float v) override;
  void SetTextureRotation(float angle) override;
  void SetTextureScale(float u, float v) override;
  void ApplyTextureTransform(int32_t kind) override;
  void SetAlpha(float alpha) override;

  // The projection of the stored position and size: the camera (made on first use), the
  // "ViewProjectMatrix" constant (row-major view x projection) and "TextureTransform" again.
  void Project();

  NiPropertyState* GetPropertyState() const { return m_propertyState; }
  NiCamera* GetCamera() const { return m_camera; }
  NiTexture* GetTexture() const { return m_texture; }
  float GetTextureRotation() const { return m_textureRotation; }
  // The last "ViewProjectMatrix" computed.
  const float (&GetViewProjection() const)[4][4] { return m_viewProjection; }

protected:
  // The texture's shader map (slot 12 of the state's texturing property); null without one.
  NiTexturingProperty::ShaderMap* ProjectedMap() const;

  NiPointer<NiTexture> m_texture;
  NiPointer<NiPropertyState> m_propertyState;
  NiInternedString m_transformName{"TextureTransform"};
  NiInternedString m_projectionName{"ViewProjectMatrix"};
  NiPointer<NiCamera> m_camera;
  float m_viewProjection[4][4] = {};
};
