// A chunk's ground for picking: the box node tested first, then a 17 × 17 ground mesh built from
// the map's heights, tested only when the ray meets the box.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "base/GeTypes.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiRayPicker.h"

class GeActor;
class GeMapHeightData;

// The box-shaped node a chunk is coarsely picked by, never drawn: a box mesh with an emissive
// colour of red and green drawn from rand (0.5 to 0.99), blue 0, updated at time 0.
NiPointer<NiNode> GeCreateChunkPickNode(const GePoint3& boxCentre, const GePoint3& halfExtents);

struct GeRayHit {
  GePoint3 point;
  GePoint3 normal;
  float distance = 0.0f;
};

class GeChunkGroundPick {
public:
  // False without height data or for a chunk outside the height grid.
  bool Build(const GeMapHeightData* heights, int32_t row, int32_t column);
  // The node first (any hit), then the mesh (front faces, nearest first).
  bool Pick(NiAVObject* node, const GePoint3& origin, const GePoint3& direction, bool returnNormal,
            GeRayHit& hit);
  bool RayPick(const GePoint3& origin, NiAVObject* node, const GePoint3& direction, GePoint3& point,
               GePoint3& normal);
  // Casts down from z 999999; the height is left alone on a miss.
  bool HeightAt(float x, float y, NiAVObject* node, float& height);

  const std::vector<GePoint3>& GetVertices() const { return m_vertices; }
  const std::vector<uint16_t>& GetIndices() const { return m_indices; }
  // How often the mesh stage ran.
  uint32_t GetMeshTests() const { return m_meshTests; }

  // The 1536 indices of the 16 × 16 cells, made once.
  static const std::vector<uint16_t>& SharedIndices();

private:
  std::unique_ptr<NiRayPicker> m_pick;
  NiPointer<NiTriShape> m_groundMesh;
  std::vector<GePoint3> m_vertices;
  std::vector<uint16_t> m_indices;
  uint32_t m_meshTests = 0;
};

// The actor's own ray test with the tolerance.
GeActor* PickActorByRay(const GePoint3& origin, const GePoint3& direction, GeActor* actor, float tolerance);
