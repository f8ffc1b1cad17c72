// Textures laid on the ground: a grid mesh whose points take the map's height under them. The
// terrain decal is an axis-aligned square of the effect's scale; the direct decal a rectangle of a
// width and a length turned along a direction, with an optional emissive texture (the spell
// area markers).
#pragma once
#include <cstdint>

#include "engine/entity/GeEffectImpl.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"

// A texture of the "Effect" folder through the entity module; null for an empty name, without the
// module, or when the file layer could not read the file (the texture has no pixels).
NiPointer<NiTexture> LoadEffectTexture(const std::string& file);

class GeEffectDecalImpl : public GeEffectImpl {
public:
  // The grid's cell side in world units.
  static constexpr double kCell = double(208.33333f);
  // Whole cells in an extent: 0 for a negative, non-finite or too small one; 65536 for any
  // extent beyond 65535 cells.
  static int32_t CellCount(double extent);
  // Whether a grid of rows x columns cells keeps its vertex and triangle counts to 16 bits.
  static bool GridFits(int32_t rows, int32_t columns);

  GeEffectDecalImpl() : GeEffectImpl(TYPE_DECAL) {}

  // Only a decal record (kind 2); false without its texture.
  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override { m_age += dt; }
  void Draw() override;
  NiAVObject* GetSceneRoot() const override { return m_geometry; }
  void SetScale(float scale) override;
  GePoint3 GetPosition() const override { return m_position; }
  void SetPosition(const GePoint3& position) override;
  void SetAlpha(float alpha) override;
  void SetDestBlend(int32_t mode) override;
  void SetSrcBlend(int32_t mode) override;
  void ApplyTextureTransform(int32_t kind) override;

  virtual bool BuildGeometry();
  virtual void DrapeOnTerrain();

  NiTriShape* GetGeometry() const { return m_geometry; }
  NiMaterialProperty* GetMaterial() const { return m_material; }
  NiAlphaProperty* GetAlphaProperty() const { return m_alpha; }
  int32_t GetDestBlend() const { return m_destBlend; }
  int32_t GetSrcBlend() const { return m_srcBlend; }

protected:
  // A grid of rows × columns cells: positions left for the drape, coordinates from uv.
  void MakeGrid(int32_t rows, int32_t columns, bool directUv);
  // The map's height at a point; false without a map or a height there.
  static bool GroundHeight(float x, float y, float& height);
  static bool HasMap();
  static NiPointer<NiTexture> LoadTexture(const std::string& file) { return LoadEffectTexture(file); }
  void FinishGeometry();

  NiPointer<NiTriShape> m_geometry;
  NiPointer<NiTexture> m_texture;
  NiPointer<NiMaterialProperty> m_material;
  NiPointer<NiAlphaProperty> m_alpha;
  int32_t m_destBlend = 0;  // ONE
  int32_t m_srcBlend = 6;   // SRCALPHA
  GePoint3 m_position;
};

class GeDirectDecalEffectImpl : public GeEffectDecalImpl {
public:
  // Only a direct decal record (kind 3); false without its base texture.
  bool Load(const Desc& desc, bool async) override;
  // No mesh for a negative or non-finite extent or a grid past 65535 vertices; a count of 0
  // gives a mesh without triangles.
  bool BuildGeometry() override;
  void DrapeOnTerrain() override;
  // The direction becomes (x, y, 0) and the mesh is draped again, not rebuilt; a zero or
  // non-finite direction keeps the previous one.
  void SetDirection(float x, float y);
  const GePoint3& GetDirection() const { return m_direction; }
  void SetEmissiveColor(float r, float g, float b);
  // The effect interface's turn and colour reach the direction and the emissive colour.
  void SetRotation(const GeMatrix3& rotation) override;
  void SetColor(float r, float g, float b, float a) override;

  float GetWidth() const { return m_width; }
  float GetLength() const { return m_length; }
  NiTexture* GetEmissiveTexture() const { return m_emissive; }

private:
  int32_t WidthCells() const;
  int32_t LengthCells() const;

  NiPointer<NiTexture> m_emissive;
  float m_width = 0.0f;
  float m_length = 0.0f;
  GePoint3 m_direction{1.0f, 0.0f, 0.0f};
};

// The loaded map's ground height at a planar point, registered by the scene module while it
// lives; false without a map or a height there. Null: no map.
using GeDecalGroundHook = bool (*)(float x, float y, float& height);
void SetDecalGroundHook(GeDecalGroundHook hook);
