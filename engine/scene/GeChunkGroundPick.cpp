/*
 * Answers ray queries against one chunk's ground. Build makes the ground mesh and the picker, and
 * until it has succeeded Pick reports a miss. The same NiRayPicker serves the coarse and the fine
 * stage, so Pick sets its sort, facing, normal and target options anew on each call and nothing
 * may rely on what an earlier call left there. RayPick and HeightAt both go through Pick and write
 * their outputs only on a hit.
 */
#include "engine/scene/GeChunkGroundPick.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "engine/entity/GeEntity.h"
#include "engine/scene/GeMapHeightData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/special/NiCollisionVisual.h"

namespace {

constexpr int32_t kSide = 17;
constexpr int32_t kCells = 16;

float RandomColourPart() { return 0.5f + float(rand() % 50) / 100.0f; }

}  // namespace

NiPointer<NiNode> GeCreateChunkPickNode(const GePoint3& boxCentre, const GePoint3& halfExtents) {
  const GePoint3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  NiPointer<NiNode> node = new NiNode;
  node->AttachChild(NiCollisionBuildBoxGeometry(boxCentre, axes, extents, 1.0f));
  auto* vertexColour = new NiVertexColorProperty;
  vertexColour->SetSourceMode(0);
  vertexColour->SetLightingMode(0);
  node->AddProperty(vertexColour);
  NiColor colour;
  colour.r = RandomColourPart();
  colour.g = RandomColourPart();
  colour.b = 0.0f;
  auto* material = new NiMaterialProperty;
  material->SetEmittance(colour);
  node->AddProperty(material);
  node->Update(0.0f);
  node->UpdateProperties();
  node->UpdateEffects();
  return node;
}

const std::vector<uint16_t>& GeChunkGroundPick::SharedIndices() {
  // The lambda runs on the first call only, and C++ guards that initialisation against a second
  // thread arriving at the same time. Callers that change indices must work on a copy.
  static const std::vector<uint16_t> table = [] {
    std::vector<uint16_t> t;
    t.reserve(kCells * kCells * 6);
    for (int32_t r = 0; r < kCells; ++r) {
      for (int32_t c = 0; c < kCells; ++c) {
        const uint16_t l = uint16_t(kSide * r + c);
        // Two triangles share the diagonal from l to l + 18, where 18 is kSide + 1. For r = 1, c =
        // 2, l is 19 and the triangles are 19, 37, 36 and 19, 20, 37. Each cell owns six
        // consecutive entries from (16 * r + c) * 6, which the hole cutting in GeChunkTerrain
        // relies on.
        for (uint16_t i : {l, uint16_t(l + 18), uint16_t(l + 17), l, uint16_t(l + 1), uint16_t(l + 18)}) t.push_back(i);
      }
    }
    return t;
  }();
  return table;
}

bool GeChunkGroundPick::Build(const GeMapHeightData* heights, int32_t row, int32_t column) {
  if (!heights) return false;
  // Filled locally first, so a refused chunk leaves the result of an earlier Build in place.
  std::vector<GePoint3> vertices(size_t(kSide * kSide));
  if (!heights->FillChunkPositions(column, row, vertices.data())) return false;
  m_vertices = std::move(vertices);
  m_indices = SharedIndices();
  // The mesh takes over the arrays it is given, so it gets copies of its own while the vectors
  // stay for the getters.
  GePoint3* meshVertices = NiAlloc<GePoint3>(m_vertices.size());
  std::copy(m_vertices.begin(), m_vertices.end(), meshVertices);
  uint16_t* meshIndices = NiAlloc<uint16_t>(m_indices.size());
  std::copy(m_indices.begin(), m_indices.end(), meshIndices);
  m_groundMesh = new NiTriShape(uint16_t(m_vertices.size()), meshVertices, nullptr, nullptr, nullptr, 0, 0,
                                uint16_t(m_indices.size() / 3), meshIndices);
  m_groundMesh->Update(0.0f);
  m_groundMesh->UpdateProperties();
  m_groundMesh->UpdateEffects();
  m_pick = std::make_unique<NiRayPicker>(0, 8);
  m_pick->SetPickType(NiRayPicker::FIND_FIRST);
  m_pick->SetReturnNormal(true);
  m_pick->SetTarget(m_groundMesh);
  return true;
}

bool GeChunkGroundPick::Pick(NiAVObject* node, const GePoint3& origin, const GePoint3& direction, bool returnNormal,
                             GeRayHit& hit) {
  if (!node || !m_pick || !m_groundMesh) return false;
  // Any hit on the chunk's box first.
  m_pick->SetSortType(NiRayPicker::NO_SORT);
  // Back faces count here: a ray that starts inside the box meets only the inner sides, and must
  // still go on to the mesh.
  m_pick->SetFrontOnly(false);
  m_pick->SetReturnNormal(false);
  m_pick->SetTarget(node);
  const bool boxHit = m_pick->Pick(origin, direction, false);
  // Put back before the early return, so the picker does not keep the caller's node as its target
  // after a miss.
  m_pick->SetTarget(m_groundMesh);
  if (!boxHit) return false;
  // Then the nearest front face of the ground.
  ++m_meshTests;
  m_pick->SetSortType(NiRayPicker::SORT);
  m_pick->SetFrontOnly(true);
  m_pick->SetReturnNormal(returnNormal);
  if (!m_pick->Pick(origin, direction, false)) return false;
  // Sorted results put the nearest hit at index 0.
  const NiRayPickRecord* record = m_pick->GetResults().GetAt(0);
  hit.point = record->intersection;
  // To be relied on only when returnNormal was set; HeightAt passes false and reads the point
  // alone.
  hit.normal = record->normal;
  hit.distance = record->distance;
  return true;
}

bool GeChunkGroundPick::RayPick(const GePoint3& origin, NiAVObject* node, const GePoint3& direction,
                                GePoint3& point, GePoint3& normal) {
  GeRayHit hit;
  if (!Pick(node, origin, direction, true, hit)) return false;
  point = hit.point;
  normal = hit.normal;
  return true;
}

bool GeChunkGroundPick::HeightAt(float x, float y, NiAVObject* node, float& height) {
  GeRayHit hit;
  if (!Pick(node, {x, y, 999999.0f}, {0.0f, 0.0f, -1.0f}, false, hit)) return false;
  height = hit.point.z;
  return true;
}

GeActor* PickActorByRay(const GePoint3& origin, const GePoint3& direction, GeActor* actor, float tolerance) {
  return actor && actor->Pick(origin, direction, tolerance) ? actor : nullptr;
}
