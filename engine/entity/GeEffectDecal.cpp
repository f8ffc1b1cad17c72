/*
 * Lays textured grids over the ground: a square one centred on the position, and a rectangular one
 * that runs along a direction. Load gets the texture, BuildGeometry makes a mesh with all vertices
 * at zero, and DrapeOnTerrain then writes their world positions from the ground heights. A new
 * scale needs both steps again, while a move or turn only drapes the existing mesh. The heights
 * come from one hook shared by all decals, and without it or a map the draping step does nothing.
 */
#include "engine/entity/GeEffectDecal.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"

namespace {

constexpr uint16_t kDecalPositionsChanged = 0x0001;
constexpr uint16_t kAlphaStart = 236;  // blending off, SRCALPHA over INVSRCALPHA, no test
constexpr float kTerrainLift = 10.0f;
constexpr float kDirectLift = 20.0f;
constexpr float kBoundFactor = float(1.414f);
constexpr int64_t kMaxVertices = 65535, kMaxTriangles = 65535;
GeDecalGroundHook g_ground = nullptr;

void SetBlendFlags(NiAlphaProperty* alpha, int32_t source, int32_t destination) {
  alpha->SetAlphaBlending(true);
  alpha->SetSrcBlendMode(uint32_t(source));
  alpha->SetDestBlendMode(uint32_t(destination));
}

}  // namespace

// ---- terrain decal

void SetDecalGroundHook(GeDecalGroundHook hook) { g_ground = hook; }

bool GeEffectDecalImpl::HasMap() {
  const GeEntitySceneHooks& hooks = GetEntitySceneHooks();
  return g_ground && hooks.mapSize && hooks.mapSize() >= 0.0f;
}

bool GeEffectDecalImpl::GroundHeight(float x, float y, float& height) { return g_ground && g_ground(x, y, height); }

NiPointer<NiTexture> LoadEffectTexture(const std::string& file) {
  GeEntityModule* entities = GeEntityModuleImpl::Peek();
  if (!entities || file.empty()) return {};
  NiPointer<NiTexture> texture = entities->GetTexture((EffectFolderPath("Effect") + file).c_str());
  // The factory makes a texture for any name; one whose file could not be read has no pixels.
  if (texture && texture->GetWidth() == 0) return {};
  return texture;
}

// Counts whole cells only, so an extent of 2.9 cells gives 2. The cap is applied before the cast,
// which a huge or infinite extent would overflow, and 65536 cells are more than GridFits lets
// through.
int32_t GeEffectDecalImpl::CellCount(double extent) {
  if (!(extent >= kCell)) return 0;  // negative, too small or not a number
  const double cells = extent / kCell;
  return cells >= 65536.0 ? 65536 : int32_t(cells);
}

// MakeGrid keeps counts and indices in 16 bits and relies on this check. On a square grid the
// triangles set the limit: 181 cells a side make 2 * 181 * 181 = 65522 and fit, 182 make 66248 and
// do not. The products are 64-bit because 65536 cells a side would overflow an int.
bool GeEffectDecalImpl::GridFits(int32_t rows, int32_t columns) {
  return int64_t(rows + 1) * (columns + 1) <= kMaxVertices && 2 * int64_t(rows) * columns <= kMaxTriangles;
}

// No member changes until the texture has loaded, so a failed call leaves the decal as it was. A
// scale that allows no grid still counts as loaded, but nothing is drawn.
bool GeEffectDecalImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != 2) return false;
  const auto& decal = static_cast<const DecalDesc&>(desc);
  NiPointer<NiTexture> texture = LoadTexture(decal.textureFile);
  if (!texture) return false;
  m_texture = texture;
  m_scale = decal.scale;
  BuildGeometry();
  DrapeOnTerrain();
  return true;
}

// Vertices are stored row by row, w to a row, and DrapeOnTerrain must index them the same way.
// With directUv the texture's u follows the row number instead of the column.
void GeEffectDecalImpl::MakeGrid(int32_t rows, int32_t columns, bool directUv) {
  const int32_t w = columns + 1;
  const uint16_t vertices = uint16_t((rows + 1) * w);
  const uint16_t triangles = uint16_t(2 * rows * columns);
  GePoint3* positions = NiAlloc<GePoint3>(vertices);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(vertices);
  for (int32_t i = 0; i <= rows; ++i)
    for (int32_t j = 0; j <= columns; ++j) {
      positions[i * w + j] = GePoint3{0.0f, 0.0f, 0.0f};
      const float across = columns ? float(j) / float(columns) : 0.0f;
      const float along = rows ? float(i) / float(rows) : 0.0f;
      uv[i * w + j] = directUv ? NiTexCoord{along, across} : NiTexCoord{across, along};
    }
  uint16_t* list = NiAlloc<uint16_t>(3u * (triangles ? triangles : 1));
  uint16_t* t = list;
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      // The cell's first corner: with w = 4 the first cell gives the triangles 0 4 5 and 5 1 0.
      const uint16_t a = uint16_t(i * w + j);
      *t++ = a, *t++ = uint16_t(a + w), *t++ = uint16_t(a + w + 1);
      *t++ = uint16_t(a + w + 1), *t++ = uint16_t(a + 1), *t++ = a;
    }
  auto* data = new NiTriShapeData(vertices, positions, nullptr, nullptr, uv, 1, 0, triangles, list);
  data->SetConsistency(NiGeometryData::VOLATILE);
  data->SetActiveVertexCount(vertices);
  data->SetActiveTriangleCount(triangles);
  m_geometry = new NiTriShape(data);
}

void GeEffectDecalImpl::FinishGeometry() {
  // Seen from above whatever the grid's winding.
  auto* sides = new NiStencilProperty;
  sides->SetDrawMode(NiStencilProperty::DRAW_BOTH);
  m_geometry->AddProperty(sides);
  m_geometry->Update(0.0f);
  m_geometry->UpdateProperties();
  m_geometry->UpdateEffects();
}

bool GeEffectDecalImpl::BuildGeometry() {
  // Cleared first, so that an early return leaves no mesh or property of the former size for Draw
  // and the setters to use.
  m_geometry = nullptr;
  m_alpha = nullptr;
  m_material = nullptr;
  const int32_t n = CellCount(m_scale);
  if (n == 0) return true;
  if (!GridFits(n, n)) return false;  // beyond 16-bit counts: no mesh
  MakeGrid(n, n, false);
  if (NiMaterial* material = NiSingleShaderMaterial::GetOrCreateByName("TerrainDecalShader", false))
    m_geometry->ApplyMaterial(material);
  if (m_texture) GeSetBaseTexture(GeGetTexturingProperty(m_geometry), m_texture);
  m_alpha = new NiAlphaProperty;
  // SetFlags replaces the whole flag word, so it has to come before the blend settings.
  m_alpha->SetFlags(kAlphaStart);
  SetBlendFlags(m_alpha, m_srcBlend, m_destBlend);
  m_geometry->AddProperty(m_alpha);
  m_material = new NiMaterialProperty;
  m_material->SetAlpha(1.0f);
  m_material->SetAmbientColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetDiffuseColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetEmittance(NiColor{0.0f, 0.0f, 0.0f});
  m_geometry->AddProperty(m_material);
  FinishGeometry();
  return true;
}

// Places the decal by writing world positions into the vertices; the mesh's own transform is not
// touched. The cell count is worked out again from m_scale, so the mesh must have been built for
// that same scale.
void GeEffectDecalImpl::DrapeOnTerrain() {
  const int32_t n = CellCount(m_scale);
  if (!m_geometry || n == 0 || !GridFits(n, n) || !HasMap()) return;
  NiGeometryData* data = m_geometry->GetModelData();
  GePoint3* positions = data->GetVertices();
  const double half = double(n) * kCell * 0.5;
  // Before the first height the walk keeps the decal's own height.
  float last = m_position.z;
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n; ++j) {
      const float x = float(double(m_position.x) - half + double(j) * kCell);
      const float y = float(double(m_position.y) - half + double(i) * kCell);
      float h = last;
      // A point without ground takes the last height found, which avoids a spike at a hole:
      // heights 5, none and 7 end up as 15, 15 and 17 with the lift.
      if (GroundHeight(x, y, h)) last = h;
      positions[i * (n + 1) + j] = GePoint3{x, y, last + kTerrainLift};
    }
  // For a scale of 100 the radius is 141.4, while the flat corners lie at most about 70.7 from the
  // centre; the rest is room for differences in height.
  data->SetBound(NiBoundSphere(m_position, m_scale * kBoundFactor));
  data->MarkAsChanged(kDecalPositionsChanged);
  m_geometry->Update(0.0f);
}

void GeEffectDecalImpl::Draw() {
  if (!IsVisible() || !m_geometry) return;
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (graphics && graphics->SubmitObject(m_geometry)) ++VisibleEffectCount;
}

void GeEffectDecalImpl::SetScale(float scale) {
  if (scale == m_scale) return;
  m_scale = scale;
  BuildGeometry();
  DrapeOnTerrain();
}

void GeEffectDecalImpl::SetPosition(const GePoint3& position) {
  if (position.x == m_position.x && position.y == m_position.y && position.z == m_position.z) return;
  m_position = position;
  // The cell count does not depend on the position, so an existing mesh is kept and only draped
  // again.
  if (!m_geometry) BuildGeometry();
  DrapeOnTerrain();
}

void GeEffectDecalImpl::SetAlpha(float alpha) {
  if (m_material) m_material->SetAlpha(alpha);
}

void GeEffectDecalImpl::SetDestBlend(int32_t mode) {
  if (mode == m_destBlend) return;
  m_destBlend = mode;
  if (m_alpha) m_alpha->SetDestBlendMode(uint32_t(mode));
}

void GeEffectDecalImpl::SetSrcBlend(int32_t mode) {
  if (mode == m_srcBlend) return;
  m_srcBlend = mode;
  if (m_alpha) m_alpha->SetSrcBlendMode(uint32_t(mode));
}

void GeEffectDecalImpl::ApplyTextureTransform(int32_t kind) {
  // Set again on each call because a rebuild replaces m_geometry, and an older target would be the
  // mesh that was dropped.
  m_textureTarget = m_geometry ? NiPointer<NiGeometry>(m_geometry) : NiPointer<NiGeometry>();
  GeEffectImpl::ApplyTextureTransform(kind);
}

// ---- direct decal

int32_t GeDirectDecalEffectImpl::WidthCells() const { return CellCount(m_width); }
int32_t GeDirectDecalEffectImpl::LengthCells() const { return CellCount(m_length); }

namespace {
// A way to run along: finite and not zero.
bool UsableDirection(float x, float y, float z) {
  // The squares can leave the float range: a component of 1e20 gives an infinite length and one of
  // 1e-30 gives zero, so both are refused although they are finite and not zero.
  const float length = std::sqrt(x * x + y * y + z * z);
  return length > 0.0f && std::isfinite(length);
}
}  // namespace

bool GeDirectDecalEffectImpl::Load(const Desc& desc, bool) {
  if (desc.GetKind() != 3) return false;
  const auto& decal = static_cast<const DirectDecalDesc&>(desc);
  NiPointer<NiTexture> texture = LoadTexture(decal.textureFile);
  if (!texture) return false;
  m_texture = texture;
  m_emissive = LoadTexture(decal.emissiveTextureFile);
  m_width = decal.width;
  m_length = decal.length;
  const GePoint3& d = decal.direction;
  if (UsableDirection(d.x, d.y, d.z)) m_direction = d;
  BuildGeometry();
  DrapeOnTerrain();
  return true;
}

bool GeDirectDecalEffectImpl::BuildGeometry() {
  m_geometry = nullptr;
  m_alpha = nullptr;  // the direct decal does not hold its blend
  m_material = nullptr;
  // Written as negated comparisons so that NaN is refused along with negative sizes.
  if (!(m_width >= 0.0f) || !(m_length >= 0.0f) || !std::isfinite(m_width) || !std::isfinite(m_length)) return false;
  const int32_t nw = WidthCells(), nl = LengthCells();
  if (!GridFits(nl, nw)) return false;  // beyond 16-bit counts: no mesh
  // Rows run along the length, columns across the width. A side shorter than one cell gives a mesh
  // without triangles, which DrapeOnTerrain leaves alone.
  MakeGrid(nl, nw, true);
  // The choice of shader depends on m_emissive, so Load sets that before it builds.
  const char* name = m_emissive ? "TerrainDecalShaderWithEmi" : "TerrainDecalShader";
  if (NiMaterial* material = NiSingleShaderMaterial::GetOrCreateByName(name, false))
    m_geometry->ApplyMaterial(material);
  NiTexturingProperty* texturing = GeGetTexturingProperty(m_geometry);
  if (m_texture) GeSetBaseTexture(texturing, m_texture);
  if (m_emissive && texturing)
    texturing->SetMap(NiTexturingProperty::DARK_INDEX, new NiTexturingProperty::ShaderMap(m_emissive, 0));
  auto* alpha = new NiAlphaProperty;
  alpha->SetFlags(kAlphaStart);
  SetBlendFlags(alpha, 6, 7);
  m_geometry->AddProperty(alpha);
  m_material = new NiMaterialProperty;
  m_material->SetAlpha(1.0f);
  m_material->SetAmbientColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetDiffuseColor(NiColor{1.0f, 1.0f, 1.0f});
  m_material->SetEmittance(NiColor{1.0f, 1.0f, 1.0f});
  m_geometry->AddProperty(m_material);
  FinishGeometry();
  return true;
}

void GeDirectDecalEffectImpl::DrapeOnTerrain() {
  const int32_t nw = WidthCells(), nl = LengthCells();
  if (nw <= 0 || nl <= 0 || !m_geometry || !HasMap()) return;
  // A reference, so the normalised direction is stored back into m_direction.
  GePoint3& d = m_direction;
  const float dl = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  d = GePoint3{d.x / dl, d.y / dl, d.z / dl};  // never zero: the setters keep a usable direction
  // Level and at right angles to the direction: (1, 0, 0) gives (0, -1, 0). A vertical direction
  // gives zero, and the length test then skips the division.
  GePoint3 side{d.y, -d.x, 0.0f};
  const float sl = std::sqrt(side.x * side.x + side.y * side.y);
  if (sl > 0.0f) side = GePoint3{side.x / sl, side.y / sl, 0.0f};
  const float c = float(kCell);
  const float toSide = float(nw) * c * 0.5f, toBack = float(nl) * c * 0.5f;
  // The corner of row 0 and column 0, chosen so that the position is the middle: 4 by 10 cells
  // start 2 cells back along side and 5 back along d.
  const GePoint3 start{m_position.x - side.x * toSide - d.x * toBack, m_position.y - side.y * toSide - d.y * toBack,
                       m_position.z - side.z * toSide - d.z * toBack};
  NiGeometryData* data = m_geometry->GetModelData();
  GePoint3* positions = data->GetVertices();
  for (int32_t i = 0; i <= nl; ++i)
    for (int32_t j = 0; j <= nw; ++j) {
      GePoint3 p{start.x + d.x * (c * float(i)) + side.x * (c * float(j)),
                 start.y + d.y * (c * float(i)) + side.y * (c * float(j)),
                 start.z + d.z * (c * float(i)) + side.z * (c * float(j))};
      // Unlike the square decal, a point without ground keeps its own height on the plane through
      // the position instead of its neighbour's.
      float h = 0.0f;
      if (GroundHeight(p.x, p.y, h)) p.z = h;
      positions[i * (nw + 1) + j] = GePoint3{p.x, p.y, p.z + kDirectLift};
    }
  data->SetBound(NiBoundSphere(m_position, m_length));
  data->MarkAsChanged(kDecalPositionsChanged);
  m_geometry->Update(0.0f);
}

// An unusable direction keeps the old one. The height part is set to zero, so the decal's plane is
// level where there is no ground.
void GeDirectDecalEffectImpl::SetDirection(float x, float y) {
  if (UsableDirection(x, y, 0.0f)) m_direction = GePoint3{x, y, 0.0f};
  DrapeOnTerrain();
}

void GeDirectDecalEffectImpl::SetEmissiveColor(float r, float g, float b) {
  if (m_material) m_material->SetEmittance(NiColor{r, g, b});
}

void GeDirectDecalEffectImpl::SetRotation(const GeMatrix3& rotation) {
  GeEffectImpl::SetRotation(rotation);
  GePoint3 along;
  // Column 0 is where the rotation takes the x axis: a quarter turn about z gives (0, 1, 0), and
  // the decal then runs along y.
  rotation.GetCol(0, along);
  SetDirection(along.x, along.y);
}

void GeDirectDecalEffectImpl::SetColor(float r, float g, float b, float a) {
  m_color = GeColor{r, g, b, a};
  SetEmissiveColor(r, g, b);
}

GeEffect* CreateDecalEffect() { return new GeEffectDecalImpl; }
GeEffect* CreateDirectDecalEffect() { return new GeDirectDecalEffectImpl; }
