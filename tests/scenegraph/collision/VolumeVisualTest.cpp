/*
 * Checks the wireframe models that NiCollisionCreateVolumeVisual builds from bounding volumes. The
 * first test runs one table of shapes through the call and compares mesh sizes, render properties
 * and collision settings, then measures where some vertices lie. The second covers unions, a
 * half-space without a reference object, and a null volume. Both reach the mesh through the
 * children of the returned node, using DataOf to get from a child to its geometry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "scenegraph/collision/NiBoundingVolume.h"
#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiCollisionVolumeVisual.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiGeometryData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/support/CollisionTestSupport.h"

namespace {

using VolumeVisuals = collisiontest::LibraryTest;

// The reference points into data reached through the shape, so the caller has to keep the parent
// node alive while reading it.
const NiGeometryData& DataOf(NiAVObject* object) {
  auto* shape = NiDynamicCast<NiTriShape>(object);
  EXPECT_NE(shape, nullptr);
  return *shape->GetModelData();
}

TEST_F(VolumeVisuals, ShapesOfEachKind) {
  NiPointer<NiNode> reference = new NiNode;  // a world bound of radius 4 gives the half-space's size
  NiBoundSphere bound;
  bound.SetCenterAndRadius({0, 0, 0}, 4.0f);
  reference->SetWorldBound(bound);
  NiSphereBV sphere(1.0f, GePoint3{0, 0, 0});
  NiBoxBV box(GePoint3{1, 2, 3}, GePoint3{5, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  NiCapsuleBV capsule(GePoint3{0, 0, 0}, GePoint3{0, 0, 1}, 3.0f, 1.0f);
  NiHalfSpaceBV half(GePoint3{0, 0, 0}, GePoint3{0, 0, 1});
  struct Case {
    const char* name;
    const NiBoundingVolume* volume;
    uint16_t vertices, triangles;
  } cases[] = {
      {"sphere", &sphere, 72, 80},
      {"box", &box, 8, 12},
      {"capsule", &capsule, 66, 128},
      {"half-space", &half, 12, 6},
  };
  for (const Case& c : cases) {
    // Adds the shape's name to failure messages, since the same assertions run for each table row.
    // A failed ASSERT ends the whole test, so later rows would not run.
    SCOPED_TRACE(c.name);
    // 0.5, 0.75 and 0 are exact in binary floating point, which lets the emittance check below
    // compare with plain equality.
    NiPointer<NiNode> node = NiCollisionCreateVolumeVisual(c.volume, GePoint3{0.5f, 0.75f, 0}, 1.0f, reference);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetArrayCount(), 1u);
    const NiGeometryData& data = DataOf(node->GetAt(0));
    EXPECT_EQ(data.GetVertexCount(), c.vertices);
    EXPECT_EQ(static_cast<const NiTriBasedGeomData&>(data).GetTriangleCount(), c.triangles);
    EXPECT_EQ(data.GetNormals(), nullptr);
    EXPECT_EQ(data.GetColors(), nullptr);
    // Drawn as a wireframe in the material's emittance, vertex colours off, out of collisions.
    auto* wire = static_cast<NiWireframeProperty*>(node->GetProperty(NiProperty::WIREFRAME));
    // The cast above is unchecked and relies on the WIREFRAME key to give the right type; the null
    // test must come before the first use.
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(wire->GetWireframe());
    auto* colours = static_cast<NiVertexColorProperty*>(node->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetFlags(), 0);
    auto* material = static_cast<NiMaterialProperty*>(node->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetEmittance(), (NiColor{0.5f, 0.75f, 0}));
    auto* collision = NiDynamicCast<NiCollisionData>(node->GetCollisionObject());
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->GetCollisionMode(), uint32_t(NiCollisionData::NOTEST));
    EXPECT_EQ(collision->GetPropagationMode(), uint32_t(NiCollisionData::PROPAGATE_NEVER));
  }

  // The unit sphere is drawn at 1.05; the capsule's rings at 1.05 times its radius from its axis.
  NiPointer<NiNode> drawn = NiCollisionCreateVolumeVisual(&sphere, GePoint3{1, 1, 1}, 1.0f, nullptr);
  const NiGeometryData& s = DataOf(drawn->GetAt(0));
  // The sphere is centred on the origin, so a vertex's length is its distance from the centre:
  // radius 1 times 1.05.
  for (uint16_t i = 0; i < s.GetVertexCount(); ++i) EXPECT_NEAR(s.GetVertices()[i].Length(), 1.05f, 1e-5f);
  drawn = NiCollisionCreateVolumeVisual(&capsule, GePoint3{1, 1, 1}, 1.0f, nullptr);
  const NiGeometryData& k = DataOf(drawn->GetAt(0));
  // The capsule's axis is z, so x and y alone give the distance from it. Only vertices 16 to 47 of
  // the 66 are measured here.
  for (uint16_t i = 16; i < 48; ++i) {
    const GePoint3& p = k.GetVertices()[i];
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.05f, 1e-5f) << i;
  }
  // The box's corners at its size.
  drawn = NiCollisionCreateVolumeVisual(&box, GePoint3{1, 1, 1}, 1.0f, nullptr);
  // Centre (5, 0, 0) plus (1, -2, -3) gives (6, -2, -3), so the box's sizes count from its centre,
  // and no 1.05 enlargement applies.
  EXPECT_TRUE(DataOf(drawn->GetAt(0)).GetVertices()[0] == (GePoint3{6, -2, -3}));
}

TEST_F(VolumeVisuals, UnionsNullsAndMissingSizes) {
  // A union of a sphere and a half-space is drawn as the sphere alone; a union inside a union
  // becomes a node of its own.
  auto* inner = new NiUnionBV;
  inner->AddBoundingVolume(new NiBoxBV);
  NiUnionBV onion;
  onion.AddBoundingVolume(new NiSphereBV(2.0f, GePoint3{1, 0, 0}));
  onion.AddBoundingVolume(new NiHalfSpaceBV(GePoint3{0, 0, 0}, GePoint3{0, 1, 0}));
  onion.AddBoundingVolume(inner);
  NiPointer<NiNode> node = NiCollisionCreateVolumeVisual(&onion, GePoint3{1, 0, 0}, 1.0f, nullptr);
  ASSERT_NE(node, nullptr);
  // Three volumes went in but two children come out: with a null reference the half-space has no
  // size to draw. It leaves no empty slot, so the inner union sits at index 1.
  ASSERT_EQ(node->GetArrayCount(), 2u);
  EXPECT_EQ(DataOf(node->GetAt(0)).GetVertexCount(), 72);
  auto* innerNode = NiDynamicCast<NiNode>(node->GetAt(1));
  ASSERT_NE(innerNode, nullptr);
  ASSERT_EQ(innerNode->GetArrayCount(), 1u);
  EXPECT_EQ(DataOf(innerNode->GetAt(0)).GetVertexCount(), 8);

  // Alone, a half-space without a reference yields no node at all, rather than an empty one.
  NiHalfSpaceBV half(GePoint3{0, 0, 0}, GePoint3{0, 0, 1});
  EXPECT_EQ(NiCollisionCreateVolumeVisual(&half, GePoint3{1, 1, 1}, 1.0f, nullptr), nullptr);
  EXPECT_EQ(NiCollisionCreateVolumeVisual(nullptr, GePoint3{1, 1, 1}, 1.0f, nullptr), nullptr);
}

}  // namespace
