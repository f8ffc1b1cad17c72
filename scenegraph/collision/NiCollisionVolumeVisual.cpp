/*
 * Builds triangle shapes for bounding volumes and hangs them under a node that draws them as
 * coloured wireframes. NiCollisionCreateVolumeVisual rejects what it cannot draw before it
 * allocates anything, picks a builder by the volume's kind and sets the drawing properties on the
 * node above the shapes. The sphere, capsule and half-space builders fill a point list and an
 * index list and pass both to ShapeOf. Unions recurse, and their children go through the same
 * ConvexShapeOf switch as a single volume. A shape that comes back null is not attached, so a
 * returned node may have no children.
 */
#include "scenegraph/collision/NiCollisionVolumeVisual.h"

#include <cmath>
#include <vector>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/special/NiCollisionVisual.h"

namespace {

// Multiplies the caller's scale for spheres and capsules: a sphere of radius 2 at scale 1 is drawn
// with radius 2.1.
constexpr float kEnlarge = 1.05f;

// A shape over copies of the points and triangles, nothing else.
NiTriShape* ShapeOf(const std::vector<GePoint3>& points, const std::vector<uint16_t>& triangles) {
  // Both counts are narrowed to 16 bits below, so the lists must stay under 65536 points and
  // triangles. The builders here reach at most 72 points (sphere) and 128 triangles (capsule).
  GePoint3* vertices = NiAlloc<GePoint3>(points.size());
  uint16_t* list = NiAlloc<uint16_t>(triangles.size());
  // One allocation can fail without the other, so both pointers are released before null is
  // returned.
  if (!vertices || !list) {
    NiMemFree(vertices);
    NiMemFree(list);
    return nullptr;
  }
  for (size_t i = 0; i < points.size(); ++i) vertices[i] = points[i];
  for (size_t i = 0; i < triangles.size(); ++i) list[i] = triangles[i];
  // Three indices make a triangle, hence the division. The shape gets the arrays themselves, and
  // they must not be freed here afterwards.
  return new NiTriShape(uint16_t(points.size()), vertices, nullptr, nullptr, nullptr, 0, 0,
                        uint16_t(triangles.size() / 3), list);
}

GePoint3 Unit(GePoint3 p) {
  p.Unitize();
  return p;
}

// A unit vector perpendicular to n: fixed ones for the coordinate axes, else n crossed with the
// coordinate axis it leans on least.
GePoint3 Perpendicular(const GePoint3& n) {
  // Exact matches only: a vector that is merely close to an axis takes the general path below.
  if (n == GePoint3{1, 0, 0}) return {0, 1, 0};
  if (n == GePoint3{0, 1, 0}) return {0, 0, -1};
  if (n == GePoint3{0, 0, 1}) return {0, 1, 0};
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // The smallest component of a unit vector is at most 0.577, so the cross product is at least
  // 0.816 long and can be normalised. For n = (0.6, 0, 0.8) the y axis is chosen and the result is
  // (-0.8, 0, 0.6).
  const GePoint3 e = ax <= ay && ax <= az ? GePoint3{1, 0, 0} : (ay <= az ? GePoint3{0, 1, 0} : GePoint3{0, 0, 1});
  return Unit(NiCross(n, e));
}

void Attach(NiNode& node, NiTriShape* shape) {
  if (shape) node.AttachChild(shape);
}

// The shape of a sphere, box or capsule; null for other kinds.
NiTriShape* ConvexShapeOf(const NiBoundingVolume& volume, float scale) {
  switch (volume.Type()) {
    case NiBoundingVolume::SPHERE_BV: {
      const auto& s = static_cast<const NiSphereBV&>(volume);
      return NiCollisionBuildSphereGeometry(s.m_kCenter, s.m_fRadius, scale);
    }
    case NiBoundingVolume::BOX_BV: {
      const auto& b = static_cast<const NiBoxBV&>(volume);
      return NiCollisionBuildBoxGeometry(b.m_kCenter, b.m_akAxis, b.m_afExtent, scale);
    }
    case NiBoundingVolume::CAPSULE_BV:
      return NiCollisionBuildCapsuleGeometry(static_cast<const NiCapsuleBV&>(volume), scale);
    // Half-spaces end up here when they sit in a union, because no size reference is passed down
    // to this point.
    default:
      return nullptr;
  }
}

}  // namespace

NiTriShape* NiCollisionBuildSphereGeometry(const GePoint3& centre, float radius, float scale) {
  const float phi = (1.0f + std::sqrt(5.0f)) * 0.5f;
  std::vector<GePoint3> v = {{phi, 1, 0},  {-phi, 1, 0},  {phi, -1, 0}, {-phi, -1, 0}, {1, 0, phi},  {1, 0, -phi},
                             {-1, 0, phi}, {-1, 0, -phi}, {0, phi, 1},  {0, -phi, 1},  {0, phi, -1}, {0, -phi, -1}};
  // The twelve icosahedron corners start about 1.902 from the origin; they must be on the unit
  // sphere before the edge midpoints are taken.
  for (GePoint3& p : v) p.Unitize();
  static const uint16_t kFaces[20][3] = {{0, 8, 4},  {0, 5, 10}, {2, 4, 9},  {2, 11, 5}, {1, 6, 8},
                                         {1, 10, 7}, {3, 9, 6},  {3, 7, 11}, {0, 10, 8}, {1, 8, 10},
                                         {2, 9, 11}, {3, 11, 9}, {4, 2, 0},  {5, 0, 2},  {6, 1, 3},
                                         {7, 3, 1},  {8, 6, 4},  {9, 4, 6},  {10, 5, 7}, {11, 7, 5}};
  std::vector<uint16_t> triangles;
  for (const auto& f : kFaces) {
    const uint16_t a = f[0], b = f[1], c = f[2];
    // Index of the first of three new points: j is the middle of ab, j + 1 of bc, j + 2 of ac.
    // Neighbouring faces do not share midpoints, so the total is 12 + 20 * 3 = 72 points.
    const uint16_t j = uint16_t(v.size());
    v.push_back(Unit(v[a] + v[b]));
    v.push_back(Unit(v[b] + v[c]));
    v.push_back(Unit(v[a] + v[c]));
    // Three corner triangles and the middle one, all wound like the face they replace, which gives
    // 80 triangles.
    triangles.insert(triangles.end(), {a, j, uint16_t(j + 2), b, uint16_t(j + 1), j, c, uint16_t(j + 2),
                                       uint16_t(j + 1), j, uint16_t(j + 1), uint16_t(j + 2)});
  }
  const float r = kEnlarge * scale * radius;
  for (GePoint3& p : v) p = centre + r * p;
  return ShapeOf(v, triangles);
}

NiTriShape* NiCollisionBuildCapsuleGeometry(const NiCapsuleBV& capsule, float scale) {
  const GePoint3& o = capsule.GetSegmentOrigin();
  const GePoint3& d = capsule.GetSegmentDirection();
  // Without a direction there is no axis to build rings around, and normalising it would fail; the
  // capsule is then just a sphere.
  if (d == GePoint3{}) return NiCollisionBuildSphereGeometry(o, capsule.GetRadius(), scale);
  const float k = kEnlarge * scale;
  const float rho = k * capsule.GetRadius();
  const GePoint3 a = Unit(d);
  const GePoint3 p = Perpendicular(a);
  const GePoint3 q = NiCross(p, a);
  const GePoint3 lower = o - (k - 1.0f) * (rho * a + d);
  const GePoint3 upper = o + k * d;
  const float half = std::sqrt(0.5f);
  // Four rings of 16 points, from the lower cap to the upper one, followed by the two poles at 64
  // and 65. The index arithmetic below depends on this layout.
  std::vector<GePoint3> v(66);
  for (int i = 0; i < 16; ++i) {
    const float theta = float(i) * 0.3926991f;
    const GePoint3 r = rho * (std::cos(theta) * q + std::sin(theta) * p);
    // r already contains rho, so moving half * rho along the axis and half * r outwards puts the
    // ring at 45 degrees on the cap's sphere.
    v[i] = lower - half * rho * a + half * r;
    v[16 + i] = lower + r;
    v[32 + i] = upper + r;
    v[48 + i] = upper + half * rho * a + half * r;
  }
  v[64] = lower - rho * a;
  v[65] = upper + rho * a;
  std::vector<uint16_t> triangles;
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 16; ++i) {
      // Joins ring b to ring b + 1; the modulo closes the ring, so point 15 connects back to point
      // 0.
      const uint16_t i0 = uint16_t(16 * b + i), i1 = uint16_t(16 * b + (i + 1) % 16);
      triangles.insert(triangles.end(), {i0, i1, uint16_t(i1 + 16), i0, uint16_t(i1 + 16), uint16_t(i0 + 16)});
    }
  for (int i = 0; i < 16; ++i) {
    const uint16_t i1 = uint16_t((i + 1) % 16);
    // The two caps list their ring points in opposite order, so that both fans face outwards.
    triangles.insert(triangles.end(), {i1, uint16_t(i), 64, uint16_t(48 + i), uint16_t(48 + i1), 65});
  }
  return ShapeOf(v, triangles);
}

NiTriShape* NiCollisionBuildHalfSpaceGeometry(const NiHalfSpaceBV& halfSpace, float scale,
                                              const NiAVObject& sizeReference) {
  const GePoint3& n = halfSpace.GetNormal();
  const GePoint3& c = halfSpace.GetCenter();
  const float g = sizeReference.GetWorldBound().GetRadius();
  const GePoint3 u = Perpendicular(n);
  const GePoint3 U = g * u, W = g * NiCross(u, n);
  // B shifts the square along the normal and is zero at scale 1; H is the top of the fins. With a
  // bound radius of 10 and scale 1 the square is 20 wide and the fins rise 5.
  const GePoint3 B = ((1.0f - scale) * g * 0.5f) * n, H = (g * 0.5f) * n;
  std::vector<GePoint3> v = {c + B + U + W, c + B - U + W, c + B - U - W, c + B + U - W};
  for (const GePoint3& lift : {B, H}) {
    v.push_back(c + lift + 0.05f * W + 0.05f * U);
    v.push_back(c + lift + 0.05f * W - 0.05f * U);
    v.push_back(c + lift - 0.05f * W - 0.05f * U);
    v.push_back(c + lift - 0.05f * W + 0.05f * U);
  }
  // Points 0 to 3 are the square, 4 to 7 the fins' feet and 8 to 11 their tops. Each fin spans a
  // diagonal, so the two cross on the normal and show its direction.
  return ShapeOf(v, {0, 3, 1, 3, 2, 1, 8, 10, 4, 10, 6, 4, 9, 11, 5, 11, 7, 5});
}

void NiCollisionBuildUnionGeometry(const NiUnionBV& onion, float scale, NiNode& node) {
  for (uint32_t i = 0; i < onion.GetSize(); ++i) {
    const NiBoundingVolume* child = onion.GetBoundingVolume(i);
    if (!child) continue;
    if (child->Type() == NiBoundingVolume::UNION_BV) {
      // A nested union gets its node even if nothing in it can be drawn.
      auto* inner = new NiNode;
      NiCollisionBuildUnionGeometry(static_cast<const NiUnionBV&>(*child), scale, *inner);
      node.AttachChild(inner);
    } else {
      Attach(node, ConvexShapeOf(*child, scale));
    }
  }
}

NiNode* NiCollisionCreateVolumeVisual(const NiBoundingVolume* volume, const GePoint3& colour, float scale,
                                      const NiAVObject* sizeReference) {
  if (!volume) return nullptr;
  const int32_t kind = volume->Type();
  // Checked before the first allocation, and it makes the dereference of sizeReference further
  // down valid.
  if (kind == NiBoundingVolume::HALFSPACE_BV && !sizeReference) return nullptr;
  if (kind != NiBoundingVolume::SPHERE_BV && kind != NiBoundingVolume::BOX_BV &&
      kind != NiBoundingVolume::CAPSULE_BV && kind != NiBoundingVolume::UNION_BV &&
      kind != NiBoundingVolume::HALFSPACE_BV)
    return nullptr;
  auto* node = new NiNode;
  auto* data = new NiCollisionData(node);
  // Keeps the drawn shapes from being collision-tested themselves.
  data->SetCollisionMode(NiCollisionData::NOTEST);
  data->SetPropagationMode(NiCollisionData::PROPAGATE_NEVER);
  if (kind == NiBoundingVolume::UNION_BV)
    NiCollisionBuildUnionGeometry(static_cast<const NiUnionBV&>(*volume), scale, *node);
  else if (kind == NiBoundingVolume::HALFSPACE_BV)
    Attach(*node, NiCollisionBuildHalfSpaceGeometry(static_cast<const NiHalfSpaceBV&>(*volume), scale, *sizeReference));
  else
    Attach(*node, ConvexShapeOf(*volume, scale));

  auto* wireframe = new NiWireframeProperty;
  wireframe->SetWireframe(true);
  node->AddProperty(wireframe);
  auto* vertexColours = new NiVertexColorProperty;
  // The colour has to come from the material's emittance alone, so vertex colours are ignored and
  // lighting is reduced to the emissive term.
  vertexColours->SetSourceMode(NiVertexColorProperty::SOURCE_IGNORE);
  vertexColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
  node->AddProperty(vertexColours);
  auto* material = new NiMaterialProperty;
  material->SetEmittance(NiColor{colour.x, colour.y, colour.z});
  node->AddProperty(material);
  return node;
}
