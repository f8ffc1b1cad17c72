// A dynamic effect that projects a texture onto what it reaches: projected light or shadow,
// environment map or fog map. Its projection and clipping plane are kept in model space; the
// world forms follow each world update. NIF block: the dynamic-effect part, the model
// projection (9 floats, then 3), filter, clamp, texture type, coordinate mode, the texture
// link, the plane flag byte, the model plane (4 floats), and before 10.3.0.4 two discarded
// 16-bit values.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiPlane.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiTextureEffect : public NiDynamicEffect {
  NiDeclareRTTI
  NiDeclareCreate(NiTextureEffect)
  NiDeclareClone(NiTextureEffect)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum TextureType : int32_t {
    PROJECTED_LIGHT = NiDynamicEffect::PROJECTED_LIGHT,
    PROJECTED_SHADOW = NiDynamicEffect::PROJECTED_SHADOW,
    ENVIRONMENT_MAP = NiDynamicEffect::ENVIRONMENT_MAP,
    FOG_MAP = NiDynamicEffect::FOG_MAP,
    TEXTURE_TYPE_COUNT = 4,
  };
  enum CoordGenType : uint32_t {
    WORLD_PARALLEL = 0,
    WORLD_PERSPECTIVE = 1,
    SPHERE_MAP = 2,
    SPECULAR_CUBE_MAP = 3,
    DIFFUSE_CUBE_MAP = 4,
    COORD_GEN_COUNT = 5,
  };
  // Filter and clamp modes are the texturing property's.
  static constexpr uint32_t DEFAULT_CLAMP = 3;  // WRAP_S_WRAP_T

  explicit NiTextureEffect(TextureType type = PROJECTED_LIGHT);
  // The renderer drops its data for the effect first.
  ~NiTextureEffect() override;

  const GeMatrix3& GetModelProjectionMatrix() const { return m_kModelProjMat; }
  void SetModelProjectionMatrix(const GeMatrix3& m) { m_kModelProjMat = m; }
  const GePoint3& GetModelProjectionTranslation() const { return m_kModelProjTrans; }
  void SetModelProjectionTranslation(const GePoint3& t) { m_kModelProjTrans = t; }
  const GeMatrix3& GetWorldProjectionMatrix() const { return m_kWorldProjMat; }
  const GePoint3& GetWorldProjectionTranslation() const { return m_kWorldProjTrans; }
  NiTexture* GetEffectTexture() const { return m_spTexture; }
  void SetEffectTexture(NiTexture* texture) { m_spTexture = texture; }
  uint32_t GetTextureFilter() const { return m_eFilter; }
  void SetTextureFilter(uint32_t filter) { m_eFilter = filter; }
  uint32_t GetTextureClamp() const { return m_eClamp; }
  void SetTextureClamp(uint32_t clamp) { m_eClamp = clamp; }
  // Any value a file gives is kept; users check the range.
  int32_t GetTextureType() const { return m_eTextureMode; }
  void SetTextureType(int32_t type) { m_eTextureMode = type; }
  int32_t GetTextureKind() const override { return m_eTextureMode; }
  uint32_t GetTextureCoordGen() const { return m_eCoordMode; }
  void SetTextureCoordGen(uint32_t mode) { m_eCoordMode = mode; }
  bool GetClippingPlaneEnable() const { return m_bPlaneEnable; }
  void SetClippingPlaneEnable(bool on) { m_bPlaneEnable = on; }
  const NiPlane& GetModelClippingPlane() const { return m_kModelPlane; }
  void SetModelClippingPlane(const NiPlane& plane) { m_kModelPlane = plane; }
  const NiPlane& GetWorldClippingPlane() const { return m_kWorldPlane; }

  void UpdateWorldData() override;
  // World projection and plane from the world transform.
  void ComputeWorldProjection();

  // The interned names of the four texture types: made at class registration, released at
  // scene-core shutdown.
  static void InitTypeNames();
  static void ShutdownTypeNames();
  // Empty for an index outside 0-3.
  static const NiInternedString& GetTypeName(int32_t type);
  // Same handle, or same text ignoring case; false when none of the four.
  static bool GetTypeFromName(const NiInternedString& name, int32_t& type);

protected:
  GeMatrix3 m_kModelProjMat;
  GePoint3 m_kModelProjTrans{0.0f, 0.0f, 0.0f};
  GeMatrix3 m_kWorldProjMat;
  GePoint3 m_kWorldProjTrans{0.0f, 0.0f, 0.0f};
  NiTexturePtr m_spTexture;
  uint32_t m_eFilter = 0;
  uint32_t m_eClamp = DEFAULT_CLAMP;
  int32_t m_eTextureMode = PROJECTED_LIGHT;
  uint32_t m_eCoordMode = WORLD_PARALLEL;
  bool m_bPlaneEnable = false;
  NiPlane m_kModelPlane{{1.0f, 0.0f, 0.0f}, 0.0f};
  NiPlane m_kWorldPlane{{1.0f, 0.0f, 0.0f}, 0.0f};

  static NiInternedString ms_akTypeNames[TEXTURE_TYPE_COUNT];
};

using NiTextureEffectPtr = NiPointer<NiTextureEffect>;
