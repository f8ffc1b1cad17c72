/*
 * Fires rays at small hand-built scenes and checks which triangles are hit, in which order and at
 * what distance. The scene tests build a node tree, call Update so that world transforms and
 * bounds exist, hand the top object to a picker and compare the records it collected. Settings
 * stay in the picker from one Pick to the next, and the last argument of Pick says whether earlier
 * records are kept. The closing test leaves the scene out and calls the ray-triangle routine
 * directly.
 */
#include <gtest/gtest.h>

#include "scenegraph/core/special/NiRayPicker.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "tests/scenegraph/core/special/SpecialTestSupport.h"

namespace {

class NiRayPickerTest : public rendertest::RenderTest {};

// A unit right triangle facing +z at height z, under the parent.
NiTriShape* Floor(NiNode* parent, float z) {
  // The raw pointer relies on the parent to keep the shape alive. With a null parent the caller
  // has to take a reference itself, as the flags test does with an NiPointer.
  NiTriShape* shape = specialtest::Triangle(parent, {0.0f, 0.0f, z});
  return shape;
}

// One row of the pick table. An empty distance list also means that Pick has to return false.
struct PickCase {
  const char* name;
  int32_t pickType;
  int32_t sortType;
  bool frontOnly;
  GePoint3 origin;
  GePoint3 direction;
  std::vector<float> distances;  // expected record distances in order
};

// From z 10 the floors lie 9 (z 1) and 5 (z 5) away, so {9, 5} is the order of adding and {5, 9}
// the sorted one. Finding the first hit while sorting must still look at both floors, or it would
// keep 9. The point (0.9, 0.9) misses because 0.9 + 0.9 is beyond the hypotenuse x + y = 1.
TEST_F(NiRayPickerTest, FirstHitSortingAndFrontOnlyOverTwoFloors) {
  // Floors at z 1 (added first) and z 5 (added second); rays at (0.25, 0.25).
  const PickCase cases[] = {
      {"down, all, sorted", NiRayPicker::FIND_ALL, NiRayPicker::SORT, true, {0.25f, 0.25f, 10}, {0, 0, -1}, {5, 9}},
      {"down, all, unsorted keeps traversal order", NiRayPicker::FIND_ALL, NiRayPicker::NO_SORT, true,
       {0.25f, 0.25f, 10}, {0, 0, -1}, {9, 5}},
      {"down, first, sorted keeps the nearest", NiRayPicker::FIND_FIRST, NiRayPicker::SORT, true,
       {0.25f, 0.25f, 10}, {0, 0, -1}, {5}},
      {"down, first, unsorted stops at the first found", NiRayPicker::FIND_FIRST, NiRayPicker::NO_SORT, true,
       {0.25f, 0.25f, 10}, {0, 0, -1}, {9}},
      {"up sees only backs: front only misses", NiRayPicker::FIND_ALL, NiRayPicker::SORT, true,
       {0.25f, 0.25f, -2}, {0, 0, 1}, {}},
      {"up without front only hits both", NiRayPicker::FIND_ALL, NiRayPicker::SORT, false, {0.25f, 0.25f, -2},
       {0, 0, 1}, {3, 7}},
      {"direction of length 2 halves the distance", NiRayPicker::FIND_ALL, NiRayPicker::SORT, true,
       {0.25f, 0.25f, 10}, {0, 0, -2}, {2.5f, 4.5f}},
      {"pointing away misses", NiRayPicker::FIND_ALL, NiRayPicker::SORT, false, {0.25f, 0.25f, 10}, {0, 0, 1}, {}},
      {"outside the triangle misses", NiRayPicker::FIND_ALL, NiRayPicker::SORT, false, {0.9f, 0.9f, 10},
       {0, 0, -1}, {}},
  };
  NiPointer<NiNode> root = new NiNode;
  Floor(root, 1.0f);
  Floor(root, 5.0f);
  // The floor heights are local translations; Update turns them into the world transforms and
  // bounds that the picker tests against.
  root->Update(0.0f);
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picker for each row keeps settings and records of the previous row out of this one.
    NiRayPicker picker(0, 8);
    picker.SetTarget(root);
    picker.SetPickType(c.pickType);
    picker.SetSortType(c.sortType);
    picker.SetFrontOnly(c.frontOnly);
    EXPECT_EQ(picker.Pick(c.origin, c.direction, false), !c.distances.empty());
    const NiRayPickResults& results = picker.GetResults();
    // Stops here on a wrong count, because the loop below would otherwise read records that do not
    // belong to this pick.
    ASSERT_EQ(results.GetValidCount(), c.distances.size());
    for (uint32_t i = 0; i < c.distances.size(); ++i) {
      EXPECT_NEAR(results.GetAt(i)->distance, c.distances[i], 1e-4f);
      // Distance is the ray parameter, not a length: for the direction (0, 0, -2) and distance 2.5
      // the hit is at 10 - 2 x 2.5 = 5, the upper floor.
      EXPECT_NEAR(results.GetAt(i)->intersection.z, c.origin.z + c.direction.z * c.distances[i], 1e-4f);
    }
  }
}

TEST_F(NiRayPickerTest, BoundsGateTheTrianglesAndAppCullIsObservedWhenAsked) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* shape = Floor(root, 0.0f);
  root->Update(0.0f);
  NiRayPicker picker;
  picker.SetTarget(root);
  // Inside the bounding sphere passes the bound test even pointing away; the triangle is then missed.
  picker.SetIntersectType(NiRayPicker::BOUND_INTERSECT);
  EXPECT_TRUE(picker.Pick({0.5f, 0.5f, 0.1f}, {0, 0, 1}, false));
  // The shape gives one record; the root node that holds it adds none of its own.
  EXPECT_EQ(picker.GetResults().GetValidCount(), 1u);
  EXPECT_EQ(picker.GetResults().GetAt(0)->object, shape);
  // Far to the side even the sphere is missed, and the record of the previous pick is dropped
  // because nothing is appended.
  EXPECT_FALSE(picker.Pick({50, 50, 10}, {0, 0, -1}, false));
  EXPECT_EQ(picker.GetResults().GetValidCount(), 0u);

  picker.SetIntersectType(NiRayPicker::TRIANGLE_INTERSECT);
  // The same picker now goes on to the triangle itself, which this ray crosses from the front.
  EXPECT_TRUE(picker.Pick({0.2f, 0.2f, 3}, {0, 0, -1}, false));
  shape->SetAppCulled(true);
  // An application-culled shape is still picked until the picker is told to observe the flag.
  EXPECT_TRUE(picker.Pick({0.2f, 0.2f, 3}, {0, 0, -1}, false));
  picker.SetObserveAppCullFlag(true);
  EXPECT_FALSE(picker.Pick({0.2f, 0.2f, 3}, {0, 0, -1}, false));
  // Without a target there is nothing to walk, and Pick reports a miss.
  picker.SetTarget(nullptr);
  EXPECT_FALSE(picker.Pick({0.2f, 0.2f, 3}, {0, 0, -1}, false));
}

TEST_F(NiRayPickerTest, AppendingReusesPooledRecordsAfterTheEarlierOnes) {
  NiPointer<NiNode> root = new NiNode;
  Floor(root, 0.0f);
  root->Update(0.0f);
  NiRayPicker picker;
  picker.SetTarget(root);
  ASSERT_TRUE(picker.Pick({0.2f, 0.2f, 3}, {0, 0, -1}, false));
  // Passing true keeps the first record, so this hit at distance 7 goes in behind the one at
  // distance 3.
  ASSERT_TRUE(picker.Pick({0.2f, 0.2f, 7}, {0, 0, -1}, true));
  ASSERT_EQ(picker.GetResults().GetValidCount(), 2u);
  EXPECT_NEAR(picker.GetResults().GetAt(0)->distance, 3.0f, 1e-4f);
  EXPECT_NEAR(picker.GetResults().GetAt(1)->distance, 7.0f, 1e-4f);
  ASSERT_TRUE(picker.Pick({0.2f, 0.2f, 1}, {0, 0, -1}, false));
  EXPECT_EQ(picker.GetResults().GetValidCount(), 1u);
  // Starting over lowers the valid count to 1 but leaves both records in the pool for reuse. Code
  // that walks the results must therefore go by the valid count, not by the pool size.
  EXPECT_EQ(picker.GetResults().GetPoolSize(), 2u);
}

TEST_F(NiRayPickerTest, WorldTransformNormalsTextureAndColourDefaults) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* shape = Floor(root, 0.0f);
  // Turned a quarter about x (the face now looks along -y), moved and doubled.
  shape->SetRotate(GeMatrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0}));
  shape->SetTranslate({10, 0, 0});
  shape->SetScale(2.0f);
  root->Update(0.0f);
  // The expected normal is taken from the world matrix itself, so the checks hold however the
  // matrix lays out its rows and columns.
  const GePoint3 facing = shape->GetWorldRotate() * GePoint3{0, 0, 1};
  NiRayPicker picker;
  picker.SetTarget(root);
  picker.SetReturnNormal(true);
  picker.SetReturnTexture(true);
  picker.SetReturnColor(true);
  // The model point (0.25, 0.25, 0) doubled by the scale gives (0.5, 0.5, 0), which is then
  // rotated and moved into the world.
  const GePoint3 target = shape->GetWorldTranslate() + shape->GetWorldRotate() * GePoint3{0.5f, 0.5f, 0};
  const GePoint3 origin = target + facing * 4.0f;
  ASSERT_TRUE(picker.Pick(origin, facing * -1.0f, false));
  const NiRayPickRecord* r = picker.GetResults().GetAt(0);
  // The distance is in world units: the ray starts 4 away with a unit direction. In the model
  // space of a shape scaled by 2 the same stretch is only 2 long.
  EXPECT_NEAR(r->distance, 4.0f, 1e-4f);
  EXPECT_NEAR(r->intersection.x, target.x, 1e-4f);
  EXPECT_NEAR(r->intersection.y, target.y, 1e-4f);
  EXPECT_NEAR(r->intersection.z, target.z, 1e-4f);
  EXPECT_NEAR(r->normal.x, facing.x, 1e-5f);
  EXPECT_NEAR(r->normal.y, facing.y, 1e-5f);
  EXPECT_NEAR(r->normal.z, facing.z, 1e-5f);
  // Texture and colour were asked for, and the expected answers are the defaults: zero coordinates
  // and opaque white.
  EXPECT_EQ(r->texture[0], 0.0f);
  EXPECT_EQ(r->texture[1], 0.0f);
  EXPECT_EQ(r->colour, (NiColorA{1, 1, 1, 1}));
  EXPECT_EQ(r->vertexIndex[0], 0);
  EXPECT_EQ(r->vertexIndex[2], 2);

  picker.SetReturnNormal(false);
  picker.SetCoordinateType(NiRayPicker::MODEL_COORDINATES);
  ASSERT_TRUE(picker.Pick(origin, facing * -1.0f, false));
  // The record is fetched again because the second pick started the results over.
  r = picker.GetResults().GetAt(0);
  // With normals switched off the reused record must not show the old one. The earlier normal is a
  // unit vector along y, so its components would add up to 1 or -1, not 0.
  EXPECT_EQ(r->normal.x + r->normal.y + r->normal.z, 0.0f);
  // Model coordinates undo the scale, rotation and translation, which leads back to the 0.25 the
  // target was built from.
  EXPECT_NEAR(r->intersection.x, 0.25f, 1e-4f);
  EXPECT_NEAR(r->intersection.y, 0.25f, 1e-4f);
}


// The level node picks only its current level; strips pick their own triangles (odd ones with
// swapped corners); an object of world scale 0 is skipped.
TEST_F(NiRayPickerTest, LevelNodesStripsAndVanishedObjects) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiLODNode> levels = new NiLODNode;
  root->AttachChild(levels);
  Floor(levels, 1.0f);
  Floor(levels, 5.0f);
  root->Update(0.0f);
  // The two floors are levels 0 and 1, at distances 9 and 5 from z 10; the indices -1 and 2 name
  // no level and must give no hit.
  struct Case {
    int32_t index;
    std::vector<float> distances;
  } cases[] = {{0, {9}}, {1, {5}}, {-1, {}}, {2, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Only the current level is brought up to date; then the index under test.
    levels->SetIndex(c.index < 0 || c.index > 1 ? 0 : c.index);
    // Update runs while a valid level is current, so that level has its world data. The index
    // under test is set afterwards, which lets the picker meet an out-of-range one.
    root->Update(0.0f);
    levels->SetIndex(c.index);
    NiRayPicker picker;
    picker.SetTarget(root);
    EXPECT_EQ(picker.Pick({0.25f, 0.25f, 10}, {0, 0, -1}, false), !c.distances.empty());
    ASSERT_EQ(picker.GetResults().GetValidCount(), c.distances.size());
    for (uint32_t i = 0; i < c.distances.size(); ++i)
      EXPECT_NEAR(picker.GetResults().GetAt(i)->distance, c.distances[i], 1e-4f);
  }

  // A square as the strip 0 1 2 3 (triangles 0 1 2 and 2 1 3, both facing +z).
  NiPointer<NiTriStrips> strips = new NiTriStrips;
  strips->SetModelData(geomtest::StripsData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {4}, {0, 1, 2, 3}));
  // The bound is set by hand and before Update, which derives the world bound from it. The corners
  // are about 0.71 from the centre, so radius 1 encloses the square.
  strips->GetModelData()->GetBound().SetCenterAndRadius({0.5f, 0.5f, 0}, 1.0f);
  strips->Update(0.0f);
  NiRayPicker picker;
  picker.SetTarget(strips);
  // Since 0.75 + 0.75 is more than 1, the point lies beyond the diagonal and belongs to the second
  // triangle alone.
  ASSERT_TRUE(picker.Pick({0.75f, 0.75f, 2}, {0, 0, -1}, false));
  ASSERT_EQ(picker.GetResults().GetValidCount(), 1u);
  const NiRayPickRecord* r = picker.GetResults().GetAt(0);
  EXPECT_EQ(r->triangle, 1);
  // Read straight from the strip, the corners 1 2 3 would face -z. Swapping the first two gives 2
  // 1 3, which faces +z like the first triangle.
  EXPECT_EQ(r->vertexIndex[0], 2);
  EXPECT_EQ(r->vertexIndex[1], 1);
  EXPECT_EQ(r->vertexIndex[2], 3);
  EXPECT_NEAR(r->distance, 2.0f, 1e-5f);

  // Scale 0 leaves no model-space ray: the object is skipped even from inside its bound.
  NiPointer<NiNode> holder = new NiNode;
  NiTriShape* gone = Floor(holder, 0.0f);
  gone->SetScale(0.0f);
  holder->Update(0.0f);
  NiRayPicker zero;
  zero.SetTarget(holder);
  // The origin is the very point to which the triangle has collapsed.
  EXPECT_FALSE(zero.Pick({0, 0, 0}, {0, 0, -1}, false));
  EXPECT_EQ(zero.GetResults().GetValidCount(), 0u);
}

// A file may set the node bit on a shape: the shape is still picked as geometry, and a node
// whose bit a file cleared is still walked.
TEST_F(NiRayPickerTest, NodePathFollowsTheObjectsTypeNotItsFlags) {
  NiPointer<NiTriShape> shape = Floor(nullptr, 1.0f);
  shape->SetFlags(uint16_t(shape->GetFlags() | NiAVObject::IS_NODE));
  // Going through a save and a load brings the odd flag in the way a file would.
  NiPointer<NiAVObject> loaded = NiDynamicCast<NiAVObject>(Resave(shape));
  ASSERT_TRUE(loaded);
  // If the bit had been lost on the way, the rest of the test would prove nothing.
  ASSERT_TRUE(loaded->GetFlags() & NiAVObject::IS_NODE);
  NiPointer<NiNode> root = new NiNode;
  root->AttachChild(loaded);
  // The opposite mismatch: a real node without the node bit, whose child must still be reached.
  root->SetFlags(uint16_t(root->GetFlags() & ~NiAVObject::IS_NODE));
  root->Update(0.0f);
  NiRayPicker picker;
  picker.SetTarget(root);
  ASSERT_TRUE(picker.Pick({0.25f, 0.25f, 10}, {0, 0, -1}, false));
  ASSERT_EQ(picker.GetResults().GetValidCount(), 1u);
  EXPECT_EQ(picker.GetResults().GetAt(0)->object, loaded);
  EXPECT_NEAR(picker.GetResults().GetAt(0)->distance, 9.0f, 1e-4f);
}
}  // namespace

namespace {

TEST(NiRayTriangleIntersect, SidesPlaneAndParameters) {
  // The triangle (0,0,0), (2,0,0), (0,2,0) faces +z (edge1 x edge2 points up).
  const GePoint3 v0{0, 0, 0}, v1{2, 0, 0}, v2{0, 2, 0};
  // u and v are the shares of the two edges leaving v0: the point (0.5, 1) is 0.25 x 2 along x and
  // 0.5 x 2 along y. t counts in lengths of the direction, so height 4 with a step of 2 gives 2.
  // Beside the triangle u and v are both 0.75, and their sum 1.5 exceeds 1. A vertex still counts
  // as a hit.
  struct Case {
    const char* what;
    GePoint3 origin, direction;
    bool frontOnly, hits;
    float t, u, v;
  };
  const Case cases[] = {
      {"from the front", {0.5f, 1, 4}, {0, 0, -2}, true, true, 2, 0.25f, 0.5f},
      {"from the back, front only", {0.5f, 1, -4}, {0, 0, 2}, true, false, 0, 0, 0},
      {"from the back", {0.5f, 1, -4}, {0, 0, 2}, false, true, 2, 0.25f, 0.5f},
      {"in the triangle's plane", {-1, 0.5f, 0}, {1, 0, 0}, false, false, 0, 0, 0},
      {"starting beyond it", {0.5f, 1, -1}, {0, 0, -1}, false, false, 0, 0, 0},
      {"beside it", {1.5f, 1.5f, 4}, {0, 0, -1}, false, false, 0, 0, 0},
      {"through a vertex", {2, 0, 3}, {0, 0, -1}, true, true, 3, 1, 0},
  };
  for (const Case& c : cases) {
    GePoint3 point;
    float t = -1, u = -1, v = -1;
    EXPECT_EQ(NiRayTriangleIntersect(c.origin, c.direction, v0, v1, v2, c.frontOnly, point, t, u, v), c.hits) << c.what;
    // The outputs are compared after a hit only; a miss promises nothing about them here.
    if (!c.hits) continue;
    EXPECT_FLOAT_EQ(t, c.t) << c.what;
    EXPECT_FLOAT_EQ(u, c.u) << c.what;
    EXPECT_FLOAT_EQ(v, c.v) << c.what;
    // Exact comparison works because the values in the table have exact binary fractions.
    EXPECT_TRUE(point == c.origin + c.t * c.direction) << c.what;
  }
}

}  // namespace
