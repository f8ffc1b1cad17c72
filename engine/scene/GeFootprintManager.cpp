/*
 * Keeps a bounded ring of footprints and draws the live ones as textured quads in a single dynamic
 * mesh. AddFootprint only works out a print's corners, atlas rectangle and colour and stores them,
 * so it needs no mesh. Update builds the mesh on its first call, then ages the prints and rewrites
 * the vertex arrays from the live ones, packed at the front. Fading is done through vertex alpha,
 * which falls with the time a print has left.
 */
#include "engine/scene/GeFootprintManager.h"

#include <cmath>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiBound.h"

namespace {

// Change bits for the three arrays that Update rewrites. Normals need none, as the mesh is built
// without them.
constexpr uint16_t kPositionsChanged = 0x0001;
constexpr uint16_t kColoursChanged = 0x0004;
constexpr uint16_t kTexturesChanged = 0x0008;
// Half the side of a print of size 1, which therefore covers 40 x 40 units.
constexpr float kHalfSize = 20.0f;
// Lifts the quad off the terrain so that the two surfaces do not fight for the same depth.
constexpr float kAboveGround = 2.0f;

}  // namespace

GeFootprintManager::GeFootprintManager() = default;

GeFootprintManager::~GeFootprintManager() = default;

NiTriShape* GeFootprintManager::GetMesh() const { return m_mesh; }

// Cells count along a row first, then down. With 4 cells a side, cell 5 would be column 1, row 1,
// so u and v both run from 0.25 to 0.5. Mirroring reverses the corner order, which swaps u0 and u1
// and leaves v alone, so one image serves both feet.
void GeFootprintManager::AtlasCoordinates(int32_t cell, bool mirror, float out[4][2]) {
  const float n = float(kAtlasCells);
  const int32_t c = cell % kAtlasCells, r = cell / kAtlasCells;
  const float u0 = float(c) / n, u1 = float(c + 1) / n, v0 = float(r) / n, v1 = float(r + 1) / n;
  const float uv[4][2] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
  static constexpr int kPlain[4] = {0, 1, 2, 3}, kMirrored[4] = {3, 2, 1, 0};
  const int* order = mirror ? kMirrored : kPlain;
  for (int i = 0; i < 4; ++i) {
    out[i][0] = uv[order[i]][0];
    out[i][1] = uv[order[i]][1];
  }
}

void GeFootprintManager::AddFootprint(const GeFootprintRequest& request) {
  if (!request.position) return;
  // The ring grows by one slot a print until it reaches capacity; from then on the step below
  // wraps round and overwrites the oldest print.
  if (m_footprints.size() < m_capacity) m_footprints.emplace_back();
  m_ring = uint32_t((m_ring + 1) % m_footprints.size());
  Footprint& f = m_footprints[m_ring];
  ++m_placed;

  GePoint3 d = request.direction;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A zero direction cannot be normalised. It leaves both half-axes at zero, so all four corners
  // fall on one point and nothing visible is drawn.
  if (length > 1e-6f) {
    d = GePoint3{d.x / length, d.y / length, d.z / length};
  } else {
    d = GePoint3{0.0f, 0.0f, 0.0f};  // also for a direction that is not a number
  }
  f.remaining = m_lifetime;
  const float s = std::isfinite(request.size) ? request.size : 0.0f;
  const GePoint3 along{kHalfSize * s * d.x, kHalfSize * s * d.y, kHalfSize * s * d.z};
  // The direction turned a quarter in the ground plane. For direction (0, 1, 0) and size 1, along
  // is (0, 20, 0) and across is (20, 0, 0), so the corners run (-20, 20), (-20, -20), (20, -20),
  // (20, 20) round the position, the same order as the atlas corners.
  const GePoint3 across{kHalfSize * s * d.y, -kHalfSize * s * d.x, 0.0f};
  const GePoint3& p = *request.position;
  f.corners[0] = GePoint3{p.x + along.x - across.x, p.y + along.y - across.y, p.z + along.z - across.z};
  f.corners[1] = GePoint3{p.x - along.x - across.x, p.y - along.y - across.y, p.z - along.z - across.z};
  f.corners[2] = GePoint3{p.x - along.x + across.x, p.y - along.y + across.y, p.z - along.z + across.z};
  f.corners[3] = GePoint3{p.x + along.x + across.x, p.y + along.y + across.y, p.z + along.z + across.z};

  // On the ground when there is a map; without one the corners stay where they were computed.
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (GeSceneMapImpl* map = scene ? scene->GetSceneMap() : nullptr) {
    for (GePoint3& corner : f.corners) {
      float height = 0.0f;
      // Each corner takes its own height, so the quad tilts with the slope. Where the map gives no
      // height the computed z stays, and is still lifted.
      if (map->GetHeight(corner.x, corner.y, height)) corner.z = height;
      corner.z += kAboveGround;
    }
  }
  AtlasCoordinates(request.cell, request.mirror, f.uv);
  for (int i = 0; i < 3; ++i) f.colour[i] = request.colour[i];
}

void GeFootprintManager::BuildMesh() {
  // Vertex numbers are 16 bits wide, so the capacity must not exceed 16383, which makes 65532
  // vertices.
  const uint16_t vertices = uint16_t(4 * m_capacity), triangles = uint16_t(2 * m_capacity);
  GePoint3* positions = NiAlloc<GePoint3>(vertices);
  NiColorA* colours = NiAlloc<NiColorA>(vertices);
  NiTexCoord* uv = NiAlloc<NiTexCoord>(vertices);
  for (uint16_t i = 0; i < vertices; ++i) {
    positions[i] = GePoint3{0.0f, 0.0f, 0.0f};
    colours[i] = NiColorA{0.0f, 0.0f, 0.0f, 0.0f};
    uv[i] = NiTexCoord{0.0f, 0.0f};
  }
  uint16_t* list = NiAlloc<uint16_t>(3u * triangles);
  // The index list is written once and never changes, because Update packs live prints from quad 0
  // up. Print 1 uses vertices 4 to 7 in triangles 4, 5, 6 and 6, 7, 4.
  for (uint32_t i = 0; i < m_capacity; ++i) {
    const uint16_t b = uint16_t(4 * i);
    uint16_t* t = list + 6 * i;
    t[0] = b, t[1] = uint16_t(b + 1), t[2] = uint16_t(b + 2);
    t[3] = uint16_t(b + 2), t[4] = uint16_t(b + 3), t[5] = b;
  }
  auto* data = new NiTriShapeDynamicData(vertices, positions, nullptr, colours, uv, 1, 0, triangles, list, 0, 0);
  data->SetConsistency(NiGeometryData::VOLATILE);
  m_mesh = new NiTriShape(data);

  if (!m_atlas) {
    const char* folder = PathManager::Instance()->GetFolder("Effect");
    const std::string path = std::string(folder ? folder : "") + "footmark.dds";
    GeEntityModule* entities = GeEntityModuleImpl::Peek();
    if (entities) m_atlas = entities->GetTexture(path.c_str());
  }
  NiTexturingProperty* texturing = GeGetTexturingProperty(m_mesh);
  if (m_atlas) GeSetBaseTexture(texturing, m_atlas);
  texturing->SetApplyMode(NiTexturingProperty::APPLY_DECAL);

  auto* colour = new NiVertexColorProperty;
  // The vertex colours act as emissive colour, so a print shows the requested colour whatever the
  // scene lights do.
  colour->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
  colour->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
  auto* alpha = new NiAlphaProperty;
  alpha->SetFlags(0x00ED);
  alpha->SetTestRef(0);
  auto* depth = new NiZBufferProperty;
  depth->SetZBufferTest(true);
  // Prints are hidden by nearer geometry but leave the depth buffer alone, so overlapping prints
  // do not cut each other out.
  depth->SetZBufferWrite(false);
  depth->SetTestFunction(NiZBufferProperty::TEST_LESSEQUAL);
  auto* stencil = new NiStencilProperty;
  // Both faces are drawn, so the winding of the quad does not matter.
  stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
  stencil->SetStencilReference(0);
  stencil->SetStencilMask(0xFFFFFFFFu);
  m_mesh->AddProperty(colour);
  m_mesh->AddProperty(alpha);
  m_mesh->AddProperty(depth);
  m_mesh->AddProperty(stencil);
  m_mesh->Update(0.0f);
  m_mesh->UpdateProperties();
  m_mesh->UpdateEffects();
}

void GeFootprintManager::Update(float dt) {
  if (!m_mesh) BuildMesh();
  auto* data = static_cast<NiTriShapeData*>(m_mesh->GetModelData());
  GePoint3* positions = data->GetVertices();
  NiColorA* colours = data->GetColors();
  NiTexCoord* uv = data->GetTextures();
  // Counts live prints and is also the next free quad. It never runs ahead of the loop, so gaps
  // left by expired prints close up.
  uint32_t a = 0;
  for (Footprint& f : m_footprints) {
    const float left = f.remaining - dt;
    if (!(left > 0.0f)) {  // a step that is not a number expires it too
      // An expired print keeps its slot in the ring until AddFootprint comes round to it again.
      f.remaining = 0.0f;
      continue;
    }
    f.remaining = left;
    // Linear fade: with a lifetime of 10 and 4 left, alpha is 0.4.
    const float alpha = left / m_lifetime;
    for (uint32_t k = 0; k < 4; ++k) {
      positions[4 * a + k] = f.corners[k];
      uv[4 * a + k] = NiTexCoord{f.uv[k][0], f.uv[k][1]};
      colours[4 * a + k] = NiColorA{f.colour[0], f.colour[1], f.colour[2], alpha};
    }
    ++a;
  }
  m_live = a;
  // Only the packed front of the arrays is drawn; older vertices beyond these counts stay in
  // memory unused.
  data->SetActiveTriangleCount(uint16_t(2 * a));
  data->SetActiveVertexCount(uint16_t(4 * a));
  data->MarkAsChanged(uint16_t(kPositionsChanged | kColoursChanged | kTexturesChanged));
  NiBoundSphere bound;
  if (a > 0) {
    // The bound follows the live vertices, since culling with an old one could drop visible
    // prints. With none alive it shrinks to a point.
    bound.ComputeFromData(4 * a, positions);
  } else {
    bound.SetCenterAndRadius(GePoint3{0.0f, 0.0f, 0.0f}, 0.0f);
  }
  data->SetBound(bound);
  // Carries the new model bound into the world bound, so it must come after SetBound.
  m_mesh->Update(0.0f);
}
