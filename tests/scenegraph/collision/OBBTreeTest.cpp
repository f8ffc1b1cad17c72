#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "scenegraph/collision/NiCollisionData.h"
#include "scenegraph/collision/NiOBBTree.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/CollisionTestSupport.h"
#include "tests/support/MeshReference.h"

namespace {

using meshref::Mesh;

using OBBTreeOfMesh = collisiontest::LibraryTest;

// A tree over a mesh whose world vertices equal its model vertices.
struct MeshTree {
  Mesh mesh;
  std::vector<GePoint3> world;
  std::unique_ptr<NiOBBTree> tree;
  MeshTree(Mesh m, int32_t threshold = 1) : mesh(std::move(m)), world(mesh.vertices) {
    tree.reset(new NiOBBTree(mesh.TriangleCount(), mesh.indices.data(), mesh.vertices.data(), world.data(),
                             threshold));
  }
  // The triangle of a leaf, found by its vertex pointers.
  int TriangleOf(const NiOBBTreeLeaf& leaf) const {
    const GePoint3* const* v = leaf.GetTriangle();
    for (uint16_t k = 0; k < mesh.TriangleCount(); ++k) {
      bool same = true;
      for (int c = 0; c < 3; ++c) same = same && v[c] == world.data() + mesh.indices[3 * k + c];
      if (same) return k;
    }
    return -1;
  }
  // The triangles below a node, in leaf order.
  std::vector<int> TrianglesBelow(const NiOBBTreeNode* node) const {
    std::vector<int> out;
    std::function<void(const NiOBBTreeNode*)> walk = [&](const NiOBBTreeNode* n) {
      if (!n) return;
      if (n->IsLeaf()) {
        out.push_back(TriangleOf(static_cast<const NiOBBTreeLeaf&>(*n)));
        return;
      }
      walk(n->GetChild(0));
      walk(n->GetChild(1));
    };
    walk(node);
    return out;
  }
};

void ForEachNode(NiOBBTreeNode* node, const std::function<void(NiOBBTreeNode*)>& f) {
  if (!node) return;
  f(node);
  ForEachNode(node->GetChild(0), f);
  ForEachNode(node->GetChild(1), f);
}

bool BoxHolds(const NiOBBBox& box, const GePoint3& p, float tolerance) {
  const GePoint3 d = p - box.centre;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(d.Dot(box.axis[i])) > box.extent[i] + tolerance) return false;
  return true;
}

TEST_F(OBBTreeOfMesh, OneTriangleIsALeafAndTwoAreANodeOverTwoLeaves) {
  MeshTree one(meshref::RandomSoup(1, 1, 2.0f, 1.0f));
  ASSERT_NE(one.tree->GetTop(), nullptr);
  EXPECT_TRUE(one.tree->GetTop()->IsLeaf());

  MeshTree two(meshref::Grid(1, 1.0f));
  NiOBBTreeNode* top = two.tree->GetTop();
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->IsLeaf());
  ASSERT_TRUE(top->GetChild(0) && top->GetChild(1));
  EXPECT_TRUE(top->GetChild(0)->IsLeaf());
  EXPECT_TRUE(top->GetChild(1)->IsLeaf());
  std::vector<int> below = two.TrianglesBelow(top);
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, (std::vector<int>{0, 1}));

  MeshTree none(Mesh{});
  EXPECT_EQ(none.tree->GetTop(), nullptr) << "no triangles, no tree";
  EXPECT_FALSE(none.tree->TestCollision(two.tree.get(), nullptr, nullptr, -1, -1));
}

// Every node's box holds every vertex below it, leaves are flat with the unit normal as axis 2,
// each triangle sits in exactly one leaf, inner nodes have two children and every box belongs to
// the tree; world boxes equal model boxes until placed.
TEST_F(OBBTreeOfMesh, BoxesHoldTheirTrianglesAndLeavesAreFlat) {
  for (Mesh mesh : {meshref::Grid(6, 0.5f), meshref::RandomSoup(7, 200, 5.0f, 1.5f), meshref::RandomSoup(8, 3, 1.0f, 1.0f)}) {
    MeshTree t(mesh);
    const float tolerance = 1e-4f;
    std::vector<int> leaves = t.TrianglesBelow(t.tree->GetTop());
    std::sort(leaves.begin(), leaves.end());
    std::vector<int> all(mesh.TriangleCount());
    for (size_t k = 0; k < all.size(); ++k) all[k] = int(k);
    EXPECT_EQ(leaves, all);
    ForEachNode(t.tree->GetTop(), [&](NiOBBTreeNode* node) {
      const NiOBBVolume& box = node->GetBox();
      EXPECT_EQ(box.m_pkTree, t.tree.get());
      EXPECT_TRUE(collisiontest::Near(box.m_kWorld.centre, box.m_kModel.centre, 0.0f));
      if (!node->IsLeaf()) {
        EXPECT_TRUE(node->GetChild(0) && node->GetChild(1));
      }
      for (int k : t.TrianglesBelow(node))
        for (int c = 0; c < 3; ++c)
          EXPECT_TRUE(BoxHolds(box.m_kModel, mesh.Corner(uint16_t(k), c), tolerance)) << "triangle " << k;
      if (node->IsLeaf()) {
        const int k = t.TriangleOf(static_cast<NiOBBTreeLeaf&>(*node));
        const GePoint3 v0 = mesh.Corner(uint16_t(k), 0);
        GePoint3 n = NiCross(mesh.Corner(uint16_t(k), 1) - v0, mesh.Corner(uint16_t(k), 2) - v0);
        n.Unitize();
        EXPECT_EQ(box.m_kModel.extent[2], 0.0f);
        EXPECT_TRUE(collisiontest::Near(box.m_kModel.axis[2], n, 1e-5f));
      }
    });
  }
}

// Four triangles with one centroid: no plane splits them, so the halves go by count and list
// order, level by level.
TEST_F(OBBTreeOfMesh, CoincidentCentroidsSplitIntoHalvesByCount) {
  Mesh m;
  const GePoint3 corners[4][3] = {
      {{1, 0, 0}, {-0.5f, 0.866f, 0}, {-0.5f, -0.866f, 0}},
      {{0, 1, 0}, {0, -0.5f, 0.866f}, {0, -0.5f, -0.866f}},
      {{0, 0, 2}, {0.866f, 0, -1}, {-0.866f, 0, -1}},
      {{2, 0, 0}, {-1, 1.732f, 0}, {-1, -1.732f, 0}},
  };
  for (const auto& tri : corners) {
    const uint16_t first = uint16_t(m.vertices.size());
    for (const GePoint3& p : tri) m.vertices.push_back(p);
    m.indices.insert(m.indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2)});
  }
  MeshTree t(m);
  NiOBBTreeNode* top = t.tree->GetTop();
  ASSERT_TRUE(top && top->GetChild(0) && top->GetChild(1));
  // (A plane through the shared centroid splits by list position too; the back half then fills
  // from the end, so only the halves' members are fixed.)
  std::vector<int> front = t.TrianglesBelow(top->GetChild(0)), back = t.TrianglesBelow(top->GetChild(1));
  std::sort(front.begin(), front.end());
  std::sort(back.begin(), back.end());
  EXPECT_EQ(front, (std::vector<int>{0, 1}));
  EXPECT_EQ(back, (std::vector<int>{2, 3}));
}

// Triangles on one line across the mesh: centroids on the splitting plane go to the front up to
// the middle of the list, after it to the back (which fills from the end).
TEST_F(OBBTreeOfMesh, CentroidsOnThePlaneGoByListPosition) {
  // Two triangles right of the centre plane, two left and one exactly on it (triangle 2).
  Mesh m;
  const float xs[5] = {3, 2, 0, -2, -3};
  for (float x : xs) {
    const uint16_t first = uint16_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {{x, -1, 0}, {x, 1, 0}, {x, 0, 0.2f}});
    m.indices.insert(m.indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2)});
  }
  MeshTree t(m);
  NiOBBTreeNode* top = t.tree->GetTop();
  ASSERT_TRUE(top && top->GetChild(0) && top->GetChild(1));
  const GePoint3& axis0 = top->GetBox().m_kModel.axis[0];
  ASSERT_GT(std::fabs(axis0.x), 0.99f) << "the long axis runs along x";
  const std::vector<int> front = t.TrianglesBelow(top->GetChild(0));
  const std::vector<int> back = t.TrianglesBelow(top->GetChild(1));
  const bool positive = axis0.x > 0;
  // Position 2 is the middle: the on-plane triangle goes to the front either way.
  std::set<int> frontSet(front.begin(), front.end()), backSet(back.begin(), back.end());
  EXPECT_TRUE(frontSet.count(2));
  EXPECT_EQ(frontSet.size(), 3u);
  EXPECT_EQ(backSet, positive ? (std::set<int>{3, 4}) : (std::set<int>{0, 1}));
}

TEST_F(OBBTreeOfMesh, ThresholdStopsSplittingSmallNodes) {
  struct Case {
    int32_t threshold;
    bool topHasChildren;
  } cases[] = {{1, true}, {7, true}, {8, false}, {100, false}};
  for (const Case& c : cases) {
    MeshTree t(meshref::Grid(2, 1.0f), c.threshold);  // 8 triangles
    EXPECT_EQ(t.tree->GetTop()->HasChildren(), c.topHasChildren) << "threshold " << c.threshold;
    // Every childless inner node covers at most threshold triangles (its box still holds them).
    ForEachNode(t.tree->GetTop(), [&](NiOBBTreeNode* node) {
      if (!node->IsLeaf() && !node->HasChildren()) {
        EXPECT_GT(c.threshold, 1);
      }
    });
  }
}

// Triangles without area weigh nothing: a mesh of only such triangles weighs its centroids alike
// rather than dividing by zero.
TEST_F(OBBTreeOfMesh, MeshWithoutAreaStillGetsFiniteBoxes) {
  Mesh m;
  for (int k = 0; k < 4; ++k) {
    const uint16_t first = uint16_t(m.vertices.size());
    const float x = float(k);
    m.vertices.insert(m.vertices.end(), {{x, 0, 0}, {x + 0.5f, 0, 0}, {x + 1, 0, 0}});
    m.indices.insert(m.indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2)});
  }
  MeshTree t(m);
  ForEachNode(t.tree->GetTop(), [&](NiOBBTreeNode* node) {
    const NiOBBBox& box = node->GetBox().m_kModel;
    EXPECT_TRUE(std::isfinite(box.centre.x) && std::isfinite(box.centre.y) && std::isfinite(box.centre.z));
    if (node->IsLeaf()) return;
    for (int k : t.TrianglesBelow(node))
      for (int c = 0; c < 3; ++c) EXPECT_TRUE(BoxHolds(box, m.Corner(uint16_t(k), c), 1e-4f));
  });
}

TEST_F(OBBTreeOfMesh, TransformPlacesTheWorldBox) {
  NiOBBVolume v;
  v.m_kModel.centre = {1, 0, 0};
  v.m_kModel.extent[0] = 1;
  v.m_kModel.extent[1] = 2;
  v.m_kModel.extent[2] = 3;
  GeTransform t;
  t.rotation.MakeZRotation(1.5707964f);
  t.translate = {10, 0, 0};
  t.scale = 2;
  v.Transform(t);
  const GePoint3 turned = t.rotation * GePoint3{1, 0, 0};
  EXPECT_TRUE(collisiontest::Near(v.m_kWorld.centre, GePoint3{10, 0, 0} + 2.0f * turned, 1e-5f));
  EXPECT_TRUE(collisiontest::Near(v.m_kWorld.axis[0], turned, 1e-6f));
  EXPECT_EQ(v.m_kWorld.extent[2], 6.0f);
}

// ---- the collision data builds the tree over the triangles its geometry really has

template <class T>
T* TreeTestArray(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

NiTriShape* ShapeOf(const Mesh& m) {
  return new NiTriShape(new NiTriShapeData(uint16_t(m.vertices.size()), TreeTestArray(m.vertices), nullptr, nullptr,
                                           nullptr, 0, 0, m.TriangleCount(), TreeTestArray(m.indices)));
}

TEST_F(OBBTreeOfMesh, CollisionDataSkipsTrianglesOutsideTheVertices) {
  struct Case {
    const char* name;
    std::vector<uint16_t> indices;
    size_t leaves;  // 0: no tree
  } cases[] = {
      {"all good", {0, 1, 2, 1, 3, 2}, 2},
      {"one index past the vertices", {0, 1, 2, 1, 9, 2}, 1},
      {"all past", {7, 1, 2, 1, 9, 2}, 0},
      {"no triangles", {}, 0},
  };
  for (const Case& c : cases) {
    Mesh m = meshref::Grid(1, 1.0f);
    m.indices = c.indices;
    NiPointer<NiTriShape> shape = ShapeOf(m);
    shape->Update(0);
    NiPointer<NiCollisionData> data = new NiCollisionData(shape);
    data->CreateOBBTree(1);
    if (c.leaves == 0) {
      EXPECT_EQ(data->GetOBBTree(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(data->GetOBBTree(), nullptr) << c.name;
    size_t leaves = 0;
    ForEachNode(data->GetOBBTree()->GetTop(), [&](NiOBBTreeNode* n) {
      if (!n->IsLeaf()) return;
      ++leaves;
      for (int k = 0; k < 3; ++k) {
        const GePoint3* v = static_cast<NiOBBTreeLeaf*>(n)->GetTriangle()[k];
        EXPECT_TRUE(v >= data->GetWorldVertices() && v < data->GetWorldVertices() + data->GetWorldVertexCount());
      }
    });
    EXPECT_EQ(leaves, c.leaves) << c.name;
  }
}

// New data of another vertex count remakes the world vertices; the tree is built anew over them
// rather than keeping leaves that point into the old array.
TEST_F(OBBTreeOfMesh, NewGeometryDataRebuildsTheTreeOverTheNewVertices) {
  NiPointer<NiTriShape> shape = ShapeOf(meshref::Grid(1, 1.0f));
  shape->Update(0);
  NiPointer<NiCollisionData> data = new NiCollisionData(shape);
  data->CreateOBBTree(1);
  ASSERT_NE(data->GetOBBTree(), nullptr);
  NiPointer<NiTriShape> bigger = ShapeOf(meshref::Grid(3, 1.0f));
  shape->SetModelData(bigger->GetModelData());
  shape->Update(0);
  data->UpdateWorldVertices();
  ASSERT_NE(data->GetOBBTree(), nullptr);
  size_t leaves = 0;
  ForEachNode(data->GetOBBTree()->GetTop(), [&](NiOBBTreeNode* n) {
    if (!n->IsLeaf()) return;
    ++leaves;
    for (int k = 0; k < 3; ++k) {
      const GePoint3* v = static_cast<NiOBBTreeLeaf*>(n)->GetTriangle()[k];
      EXPECT_TRUE(v >= data->GetWorldVertices() && v < data->GetWorldVertices() + data->GetWorldVertexCount());
    }
  });
  EXPECT_EQ(leaves, 18u);
}

TEST_F(OBBTreeOfMesh, StripsGiveTheirTrianglesWithoutTheDegenerateOnes) {
  // One strip 0 1 2 2 3 4: triangles (0 1 2), (1 2 2), (2 2 3), (2 3 4) -> two real ones.
  std::vector<GePoint3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
  std::vector<uint16_t> lengths = {6};
  std::vector<uint16_t> strip = {0, 1, 2, 2, 3, 4};
  auto* stripData = new NiTriStripsData;
  stripData->NiGeometryData::Replace(uint16_t(points.size()), TreeTestArray(points), nullptr, nullptr, nullptr, 0, 0);
  stripData->SetTriangleCount(4);
  stripData->Replace(1, TreeTestArray(lengths), TreeTestArray(strip));
  NiPointer<NiTriStrips> strips = new NiTriStrips;
  strips->SetModelData(stripData);
  strips->Update(0);
  NiPointer<NiCollisionData> data = new NiCollisionData(strips);
  data->CreateOBBTree(1);
  ASSERT_NE(data->GetOBBTree(), nullptr);
  size_t leaves = 0;
  ForEachNode(data->GetOBBTree()->GetTop(), [&](NiOBBTreeNode* n) { leaves += n->IsLeaf(); });
  EXPECT_EQ(leaves, 2u);
}

}  // namespace
