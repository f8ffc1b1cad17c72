/*
 * Drives NiCollisionData through its public calls on real scene objects and checks its equality
 * test, its pair of bounding volumes, the keep flags it puts on geometry, its world vertices and
 * its viewer texts. Small helpers build triangle shapes and transforms for the tests. Order
 * matters: an object gets its local transform and an Update before world results are read, and
 * world vertices have to be created before a refresh has any effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiCollisionLibrary.h"
#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/support/CollisionTestSupport.h"

namespace {

using CollisionDataOfObjects = collisiontest::LibraryTest;

template <class T>
T* EngineArray(const std::vector<T>& values) {
  // An empty list still allocates one element, so no zero-size request is made. The array is not
  // freed here: whoever receives the pointer takes it over, so it must come from the engine's
  // allocator and not be a vector's own storage.
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// A triangle shape over the points, one triangle per three points.
NiTriShapeData* ShapeData(const std::vector<GePoint3>& points) {
  std::vector<uint16_t> list;
  // Triangles share no vertices: six points give {0, 1, 2} and {3, 4, 5}. The bound on i + 2 stops
  // before an incomplete triple, so five points give one triangle and two unused vertices. Indices
  // and counts are 16 bits wide, so keep the lists short.
  for (uint16_t i = 0; size_t(i) + 2 < points.size(); i += 3) list.insert(list.end(), {i, uint16_t(i + 1), uint16_t(i + 2)});
  return new NiTriShapeData(uint16_t(points.size()), EngineArray(points), nullptr, nullptr, nullptr, 0, 0,
                            uint16_t(list.size() / 3), EngineArray(list));
}

// The rotation stays identity, so a point p lands at scale * p + translate: with scale 2 and
// translate (10, 0, 0), (1, 0, 0) goes to (12, 0, 0).
GeTransform Placed(const GePoint3& translate, float scale) {
  GeTransform t;
  t.MakeIdentity();
  t.translate = translate;
  t.scale = scale;
  return t;
}

std::vector<std::string> ViewerTexts(NiCollisionData& data) {
  NiViewerTextArray texts;
  data.AddViewerStrings(&texts);
  std::vector<std::string> out;
  // Each text is copied into a std::string, so the result does not depend on the local array,
  // which ends with this call.
  for (uint32_t i = 0; i < texts.GetSize(); ++i) out.emplace_back(texts.GetAt(i));
  return out;
}

TEST_F(CollisionDataOfObjects, EqualityComparesModesAndVolumeKindsOnly) {
  auto make = [](uint32_t mode, NiBoundingVolume* volume) {
    NiPointer<NiCollisionData> d = new NiCollisionData;
    d->SetCollisionMode(mode);
    d->SetModelSpaceABV(volume);
    return d;
  };
  NiPointer<NiCollisionData> small = make(NiCollisionData::USE_ABV, new NiSphereBV(1, GePoint3{}));
  NiPointer<NiCollisionData> large = make(NiCollisionData::USE_ABV, new NiSphereBV(9, GePoint3{5, 5, 5}));
  NiPointer<NiCollisionData> box = make(NiCollisionData::USE_ABV, new NiBoxBV);
  NiPointer<NiCollisionData> other = make(NiCollisionData::USE_OBB, new NiSphereBV(1, GePoint3{}));
  NiPointer<NiCollisionData> none = make(NiCollisionData::USE_ABV, nullptr);
  NiPointer<NiCollisionData> none2 = make(NiCollisionData::USE_ABV, nullptr);
  // Each comparison varies one thing against small: the sphere's size and place, the volume's
  // kind, the mode, or having a volume at all. The missing volume is tried in both orders, because
  // the null is then once on the object's side and once on the argument's.
  EXPECT_TRUE(small->IsEqual(large)) << "same kind, other size";
  EXPECT_FALSE(small->IsEqual(box));
  EXPECT_FALSE(small->IsEqual(other));
  EXPECT_FALSE(small->IsEqual(none));
  EXPECT_FALSE(none->IsEqual(small));
  EXPECT_TRUE(none->IsEqual(none2));
}

TEST_F(CollisionDataOfObjects, ReplacingTheVolumeReplacesBothCopies) {
  NiPointer<NiNode> node = new NiNode;
  node->SetLocalTransform(Placed(GePoint3{0, 0, 7}, 2));
  // The world volume is derived from the node's world transform, so that transform has to be
  // current before the volume is set.
  node->Update(0);
  NiPointer<NiCollisionData> data = new NiCollisionData(node);
  data->SetModelSpaceABV(new NiSphereBV(1, GePoint3{1, 0, 0}));
  // This pointer is good only until the next SetModelSpaceABV, which deletes the volume it points
  // to; fetch it again after that.
  const NiBoundingVolume* world = data->GetWorldSpaceABV();
  ASSERT_NE(world, nullptr);
  // Scale 2 doubles the radius 1 and moves the centre (1, 0, 0) to (2, 0, 0); the translation then
  // adds 7 in z.
  EXPECT_TRUE(world->IsEqual(NiSphereBV(2, GePoint3{2, 0, 7})));
  // Replaced: the old pair is deleted (the sanitizer build finds a leak or a double delete).
  data->SetModelSpaceABV(new NiBoxBV);
  ASSERT_NE(data->GetWorldSpaceABV(), nullptr);
  EXPECT_EQ(data->GetWorldSpaceABV()->Type(), NiBoundingVolume::BOX_BV);
  data->SetModelSpaceABV(nullptr);
  EXPECT_EQ(data->GetModelSpaceABV(), nullptr);
  EXPECT_EQ(data->GetWorldSpaceABV(), nullptr);
}

TEST_F(CollisionDataOfObjects, TriangleModesKeepTheGeometryDataTheCollisionCodeReads) {
  struct Case {
    uint32_t mode;
    bool shape;
    uint8_t keep;
  };
  // The shape starts with 0x04, and 0x04 | 0x33 = 0x37 where the mode reads triangles. The last
  // row has a triangle mode but attaches to the node, so the unrelated shape must keep 0x04.
  const Case cases[] = {
      {NiCollisionData::USE_TRI, true, 0x37}, {NiCollisionData::USE_OBB, true, 0x37},
      {NiCollisionData::USE_ABV, true, 0x04}, {NiCollisionData::NOTEST, true, 0x04},
      {NiCollisionData::USE_TRI, false, 0x04},
  };
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = new NiTriShape(ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    shape->GetModelData()->SetKeepFlags(NiGeometryData::KEEP_COLOR);  // kept as it was, bits 0x33 added
    NiPointer<NiNode> node = new NiNode;
    NiPointer<NiCollisionData> data = new NiCollisionData;
    // The mode is set while the data has no scene object yet, so the flags can reach the geometry
    // only when the data is attached.
    data->SetCollisionMode(c.mode);
    if (c.shape)
      shape->SetCollisionObject(data);
    else
      node->SetCollisionObject(data);
    EXPECT_EQ(shape->GetModelData()->GetKeepFlags(), c.keep) << c.mode;
    EXPECT_EQ(data->GetSceneObject(), c.shape ? static_cast<NiAVObject*>(shape) : node.Get());
  }
}

TEST_F(CollisionDataOfObjects, WorldVerticesFollowTheObjectAndItsVertexCount) {
  NiPointer<NiTriShape> shape = new NiTriShape(ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  shape->SetLocalTransform(Placed(GePoint3{10, 0, 0}, 2));
  shape->Update(0);
  NiPointer<NiCollisionData> data = new NiCollisionData(shape);
  data->SetCollisionMode(NiCollisionData::USE_TRI);
  EXPECT_EQ(data->GetWorldVertices(), nullptr);
  data->UpdateWorldVertices();
  EXPECT_EQ(data->GetWorldVertices(), nullptr) << "nothing made before CreateWorldVertices";

  data->CreateWorldVertices();
  ASSERT_NE(data->GetWorldVertices(), nullptr);
  EXPECT_TRUE(data->WorldVerticesNeedUpdate());
  EXPECT_EQ(data->GetWorldVertexCount(), 3);
  EXPECT_EQ(data->GetWorldTriangleCount(), 1);
  data->UpdateWorldVertices();
  EXPECT_FALSE(data->WorldVerticesNeedUpdate());
  EXPECT_TRUE(data->GetWorldVertices()[1] == (GePoint3{12, 0, 0}));
  EXPECT_TRUE(data->GetWorldVertices()[2] == (GePoint3{10, 2, 0}));

  // A world update marks them stale; the refresh follows the moved object.
  shape->SetLocalTransform(Placed(GePoint3{0, -5, 0}, 1));
  shape->Update(0);
  // The data was tied to the shape by its constructor alone, and the shape's Update still has to
  // reach it. Without this mark the old positions around x = 10 would stay in use.
  EXPECT_TRUE(data->WorldVerticesNeedUpdate());
  data->UpdateWorldVertices();
  EXPECT_TRUE(data->GetWorldVertices()[1] == (GePoint3{1, -5, 0}));

  // New data of six vertices: the array is made anew for them (the old one held three).
  shape->SetModelData(ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {3, 3, 3}}));
  EXPECT_TRUE(data->WorldVerticesNeedUpdate());
  data->UpdateWorldVertices();
  EXPECT_EQ(data->GetWorldVertexCount(), 6);
  EXPECT_EQ(data->GetWorldTriangleCount(), 2);
  // Index 5 lies past the old array of three. The transform is still the one from the last Update,
  // so (3, 3, 3) becomes (3, -2, 3).
  EXPECT_TRUE(data->GetWorldVertices()[5] == (GePoint3{3, -2, 3}));
}

TEST_F(CollisionDataOfObjects, TreesAskForWorldVerticesOnTriangleGeometryOnly) {
  NiPointer<NiTriShape> shape = new NiTriShape(ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
  shape->Update(0);
  NiPointer<NiCollisionData> data = new NiCollisionData(shape);
  // No separate create or update call is made first: building the tree has to allocate the world
  // vertices and fill them as well.
  data->CreateOBBTree(1);
  ASSERT_NE(data->GetWorldVertices(), nullptr);
  EXPECT_FALSE(data->WorldVerticesNeedUpdate()) << "made and placed";
  EXPECT_TRUE(data->GetWorldVertices()[1] == (GePoint3{1, 0, 0}));
  ASSERT_NE(data->GetOBBTree(), nullptr);
  EXPECT_TRUE(data->GetOBBTree()->GetTop()->IsLeaf()) << "one triangle";

  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiCollisionData> onNode = new NiCollisionData(node);
  // A node has no triangles of its own, so both calls must pass without effect and leave the
  // vertex pointer null.
  onNode->CreateWorldVertices();
  onNode->CreateOBBTree(1);
  EXPECT_EQ(onNode->GetWorldVertices(), nullptr);
}

TEST_F(CollisionDataOfObjects, ViewerTextsNameTheModesAndTheVelocities) {
  NiPointer<NiCollisionData> data = new NiCollisionData;
  // 7 matches no named propagation mode, which brings out the fallback text checked below.
  data->SetPropagationMode(7);
  data->SetCollisionMode(NiCollisionData::USE_NIBOUND);
  data->SetLocalVelocity(GePoint3{1, 2, 3});
  const std::vector<std::string> texts = ViewerTexts(*data);
  // Matches part of a text, so the velocity checks need not spell out the printed values.
  auto has = [&](const std::string& text) {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("--- NiCollisionData ---"));
  EXPECT_TRUE(has("m_ePropagationMode = UNKNOWN!!!"));
  EXPECT_TRUE(has("m_eCollisionMode = USE_NIBOUND"));
  EXPECT_TRUE(has("m_kLocalVelocity"));
  EXPECT_TRUE(has("m_kWorldVelocity"));
  EXPECT_FALSE(has("m_pkModelABV->Type"));
  data->SetModelSpaceABV(new NiCapsuleBV);
  bool capsule = false;
  // The texts are collected again because the earlier list was taken before the volume was set.
  // Here the whole line must match, not just a part.
  for (const std::string& t : ViewerTexts(*data)) capsule = capsule || t == "m_pkModelABV->Type = CAPSULE_BV";
  EXPECT_TRUE(capsule);
}

}  // namespace
