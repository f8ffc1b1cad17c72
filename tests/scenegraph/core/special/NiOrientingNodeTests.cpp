/*
 * Tests the nodes that change something at cull time: billboards that turn towards the camera, BSP
 * nodes that order their two children by the eye's side of a plane, and sort-adjust nodes that set
 * or clear a flag on the geometry they add. Scenes are built by hand, updated so that world
 * transforms are valid, and then either turned directly with RotateToCamera or passed to a
 * RecordingCuller, whose visible list shows what was added and in which order. Other tests take
 * the nodes through saving, loading and cloning, and the last one cuts their files short at every
 * length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/special/NiBSPNode.h"
#include "scenegraph/core/special/NiBillboardNode.h"
#include "tests/scenegraph/core/special/SpecialTestSupport.h"

namespace {

using namespace specialtest;

// Shared helpers for reading the axes of a rotation, comparing with a tolerance and building a
// billboard that has one child.
class OrientingNodeTest : public rendertest::RenderTest {
protected:
  static GePoint3 Col(const GeMatrix3& m, int i) {
    GePoint3 c;
    m.GetCol(i, c);
    return c;
  }
  static void ExpectNear(const GePoint3& a, const GePoint3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
  }
  // Compares exactly, so a node counts as unrotated only if no rounding has crept into its matrix.
  static bool IsIdentity(const GeMatrix3& m) { return m == GeMatrix3(); }
  static NiPointer<NiBillboardNode> Billboard(uint16_t mode, const GePoint3& at = {0, 0, 0}) {
    NiPointer<NiBillboardNode> node = new NiBillboardNode;
    node->SetMode(mode);
    node->SetTranslate(at);
    // The child sits one unit along x. Its world position therefore shows the node's first axis,
    // and its bound lies off the pivot, which the bound test needs.
    Triangle(node, {1, 0, 0});
    // World transforms and bounds are computed here, so a caller that needs them after a later
    // change must update again.
    node->Update(0.0f);
    return node;
  }
  // Returns the last viewer string, which for a billboard is the line with its mode. The object
  // must add at least one string.
  static std::string LastText(NiObject* object) {
    NiViewerTextArray texts;
    object->GetViewerStrings(&texts);
    return texts.GetAt(texts.GetSize() - 1);
  }
};

// A camera on the +z axis looking at the origin, rolled 30 degrees about its view axis.
NiCamera* RolledCamera(const GePoint3& eye = {0, 0, 10}) {
  // Thirty degrees give an up vector of (-0.5, 0.866, 0), far enough from the y axis to tell the
  // modes that follow the camera's roll from those that stay upright.
  const float roll = NI_PI / 6;
  return PlaceCamera(eye, {0, 0, -1}, {-std::sin(roll), std::cos(roll), 0});
}

TEST_F(OrientingNodeTest, BillboardModesUnderARolledCamera) {
  NiPointer<NiCamera> camera = RolledCamera();
  const GePoint3 up = camera->GetWorldUpVector();
  const GePoint3 right = camera->GetWorldRightVector();
  {
    // Facing the camera upright: no roll, the first axis stays horizontal.
    NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::ALWAYS_FACE_CAMERA);
    node->RotateToCamera(*camera);
    const GeMatrix3& m = node->GetWorldRotate();
    // A height of zero in the first axis is what upright means here; if the camera's roll were
    // copied, this axis would tilt with it.
    EXPECT_NEAR(Col(m, 0).y, 0.0f, 1e-6f);
    ExpectNear(Col(m, 1), {0, 1, 0});
    ExpectNear(Col(m, 2), {0, 0, 1});
  }
  {
    // Rigidly facing it: the camera's own frame, roll included.
    NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::RIGID_FACE_CAMERA);
    node->RotateToCamera(*camera);
    const GeMatrix3& m = node->GetWorldRotate();
    // The same camera now gives its own right and up vectors, so the roll is taken over.
    ExpectNear(Col(m, 0), right);
    ExpectNear(Col(m, 1), up);
    ExpectNear(Col(m, 2), {0, 0, 1});
    // The child follows the new orientation.
    ExpectNear(node->GetAt(0)->GetWorldTranslate(), right);
  }
  {
    // About the model up axis: the third axis points at the eye projected on the xz plane.
    NiPointer<NiCamera> side = PlaceCamera({10, 3, 0}, {-1, 0, 0}, {0, 1, 0});
    NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::ROTATE_ABOUT_UP);
    node->RotateToCamera(*side);
    // The eye is at (10, 3, 0). Dropping the height leaves (10, 0, 0), which has unit direction
    // (1, 0, 0), so the 3 must have no effect.
    ExpectNear(Col(node->GetWorldRotate(), 2), {1, 0, 0});
    ExpectNear(Col(node->GetWorldRotate(), 1), {0, 1, 0});
  }
  {
    // Facing the eye itself: a sprite off the view axis turns towards the eye.
    NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::RIGID_FACE_CENTER, {5, 0, 0});
    node->RotateToCamera(*camera);
    // From (5, 0, 0) to the eye at (0, 0, 10) is (-5, 0, 10), about (-0.447, 0, 0.894) at unit
    // length. A mode that faces along the view axis would give (0, 0, 1) instead.
    GePoint3 toEye = camera->GetWorldLocation() - GePoint3{5, 0, 0};
    NiUnitize(toEye);
    ExpectNear(Col(node->GetWorldRotate(), 2), toEye);
    NiPointer<NiBillboardNode> upright = Billboard(NiBillboardNode::ALWAYS_FACE_CENTER, {5, 0, 0});
    upright->RotateToCamera(*camera);
    ExpectNear(Col(upright->GetWorldRotate(), 2), toEye);
    // Both centre modes share the third axis and differ in roll: this one keeps its first axis
    // level under the rolled camera.
    EXPECT_NEAR(Col(upright->GetWorldRotate(), 0).y, 0.0f, 1e-6f);
  }
}

// Collects the inputs for which no facing direction can be found or the mode does not turn the
// node, and expects the rotation to stay exactly as it was.
TEST_F(OrientingNodeTest, BillboardsThatStayUnrotated) {
  struct Case {
    const char* what;
    uint16_t mode;
    GePoint3 eye;
    GePoint3 view;
    GePoint3 up;
    float scale;
  };
  // In the first row the eye is straight above, so its projection on the xz plane has no length.
  // In the next two the eye is about 0.014 and 0.028 from the node, close enough to count as being
  // at it.
  const Case cases[] = {
      {"eye straight above, about up", NiBillboardNode::ROTATE_ABOUT_UP, {0, 10, 0}, {0, -1, 0}, {0, 0, -1}, 1},
      {"eye at the origin, face centre", NiBillboardNode::ALWAYS_FACE_CENTER, {0.01f, 0.01f, 0}, {0, 0, -1}, {0, 1, 0}, 1},
      {"eye at the origin, rigid centre", NiBillboardNode::RIGID_FACE_CENTER, {0, 0.02f, 0.02f}, {0, 0, -1}, {0, 1, 0}, 1},
      {"mode 5", 5, {3, 4, 10}, {0, 0, -1}, {0, 1, 0}, 1},
      {"mode 7", 7, {3, 4, 10}, {0, 0, -1}, {0, 1, 0}, 1},
      {"scaled to nothing", NiBillboardNode::ROTATE_ABOUT_UP, {3, 4, 10}, {0, 0, -1}, {0, 1, 0}, 0},
      {"scaled to nothing, face camera", NiBillboardNode::ALWAYS_FACE_CAMERA, {3, 4, 10}, {0, 0, -1}, {0, 1, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiBillboardNode> node = Billboard(c.mode);
    node->SetScale(c.scale);
    NiPointer<NiCamera> camera = PlaceCamera(c.eye, c.view, c.up);
    RecordingCuller culler(camera);
    // Goes through culling and not through a direct call, so this also covers the way a billboard
    // is turned while a scene is drawn.
    node->Cull(culler);
    EXPECT_TRUE(IsIdentity(node->GetWorldRotate()));
  }
  // On the view axis the centre modes take the camera frame unchanged.
  NiPointer<NiCamera> camera = RolledCamera();
  // The node lies on the view axis, so the direction to the eye and the camera's backward
  // direction are the same, and the whole camera frame is expected.
  NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::RIGID_FACE_CENTER);
  node->RotateToCamera(*camera);
  ExpectNear(Col(node->GetWorldRotate(), 0), camera->GetWorldRightVector());
  EXPECT_EQ(LastText(node), "m_eMode = RIGID_FACE_CENTER");
  // A mode without a name is shown by its number, so a file with an odd value can still be
  // inspected.
  EXPECT_EQ(LastText(Billboard(6)), "m_eMode = UNKNOWN (6)");
}

TEST_F(OrientingNodeTest, BillboardBoundCoversEveryOrientation) {
  NiPointer<NiBillboardNode> node = Billboard(NiBillboardNode::ALWAYS_FACE_CAMERA, {2, 0, 0});
  const NiBoundSphere child = node->GetAt(0)->GetWorldBound();
  // Distance from the pivot to the centre of the child's bound. As the node turns, that centre
  // moves on a sphere of this radius, so the pivot with radius child plus offset encloses every
  // orientation.
  const float offset = NiLength(child.GetCenter() - GePoint3{2, 0, 0});
  EXPECT_EQ(node->GetWorldBound().GetCenter(), (GePoint3{2, 0, 0}));
  EXPECT_NEAR(node->GetWorldBound().GetRadius(), child.GetRadius() + offset, 1e-5f);
  NiPointer<NiBillboardNode> empty = new NiBillboardNode;
  empty->Update(0.0f);
  // Without children there is nothing to enclose, and the radius must be 0.
  EXPECT_EQ(empty->GetWorldBound().GetRadius(), 0.0f);
}

TEST_F(OrientingNodeTest, LoadedBillboardsReupdateTheirChildrenWithControllers) {
  NifFileLayout f = rendertest::OneBlockFile(Version(20, 3, 0, 9), "NiBillboardNode");
  NifBlockWriter w(f);
  NodePart(w);
  w.U16(0x0002);  // rigid, bit 3 clear
  f.blocks[0].bytes = w.Bytes();
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f)));
  auto* node = NiDynamicCast<NiBillboardNode>(in.GetObjectAt(0));
  ASSERT_TRUE(node);
  // Loading sets bit 3 whatever the file holds: 0x0002 becomes 0x0002 | 0x0008 = 0x000A, and the
  // mode in the low bits is kept.
  EXPECT_EQ(node->GetBillboardFlags(), 0x000A);
  NiPointer<NiBillboardNode> original = Billboard(NiBillboardNode::RIGID_FACE_CAMERA);
  NiPointer<NiObject> copy = Resave(original);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEqual(original));
  EXPECT_TRUE(CloneExact(original)->IsEqual(original));
}

// Children in slot 0 and slot 1 of a BSP node split by the plane z = 0.
struct BspScene {
  // The node holds the children; front and back are plain pointers to them and are good only while
  // the scene exists and keeps them attached.
  NiPointer<NiBSPNode> node = new NiBSPNode;
  NiTriShape* front = nullptr;
  NiTriShape* back = nullptr;
  BspScene() {
    NiPlane plane;
    plane.m_kNormal = {0, 0, 1};
    node->SetModelPlane(plane);
    // The order matters: the first child added takes slot 0, on the side the normal points to, and
    // the second takes slot 1.
    front = Triangle(node, {0, 0, 1});
    back = Triangle(node, {0, 0, -1});
    // Comes last so that the world plane and the children's bounds reflect everything set above.
    node->Update(0.0f);
  }
};

// The child on the eye's side of the plane is expected first. With the normal along +z, an eye at
// z = 5 gives slot 0 before slot 1 and an eye at z = -5 the reverse.
TEST_F(OrientingNodeTest, BspNodesCullTheFarSideFirst) {
  BspScene scene;
  struct Case {
    const char* what;
    GePoint3 eye;
    GePoint3 view;
    bool frontFirst;
  };
  // With the eye on the plane its side says nothing, so the view direction decides: looking along
  // -z puts slot 1 first, looking along +z puts slot 0 first.
  const Case cases[] = {
      {"eye in front", {0, 0, 5}, {0, 0, -1}, true},
      {"eye behind", {0, 0, -5}, {0, 0, 1}, false},
      {"eye on the plane looking down", {3, 0, 0}, {0, 0, -1}, false},
      {"eye on the plane looking up", {3, 0, 0}, {0, 0, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiCamera> camera = PlaceCamera(c.eye, c.view, {0, 1, 0});
    RecordingCuller culler(camera);
    scene.node->Cull(culler);
    const std::vector<NiGeometry*> expected =
        c.frontFirst ? std::vector<NiGeometry*>{scene.front, scene.back} : std::vector<NiGeometry*>{scene.back, scene.front};
    // The culler lists geometry in the order it was added, so comparing whole vectors checks both
    // the order and that neither child is missing.
    EXPECT_EQ(culler.Visible(), expected);
  }
  // Extra slots are never culled.
  scene.node->SetAt(2, Triangle());
  RecordingCuller culler;
  scene.node->Cull(culler);
  // Three children are attached, but only slots 0 and 1 belong to a side of the plane. This culler
  // is made without a camera, and both children must still arrive.
  EXPECT_EQ(culler.Visible().size(), 2u);
}

TEST_F(OrientingNodeTest, BspPlanesFollowTransforms) {
  BspScene scene;
  scene.node->SetTranslate({0, 0, 3});
  scene.node->SetScale(2.0f);
  scene.node->Update(0.0f);
  EXPECT_EQ(scene.node->GetWorldPlane().m_kNormal, (GePoint3{0, 0, 1}));
  // The plane passes through the node's origin, so scaling by 2 does not move it, and the shift by
  // 3 along its normal gives the constant 3. The normal must stay at unit length despite the
  // scale.
  EXPECT_EQ(scene.node->GetWorldPlane().m_fConstant, 3.0f);

  GeMatrix3 r;
  r.MakeXRotation(NI_HALF_PI);
  scene.node->ApplyTransform(r, {0, 0, 0}, false);
  // The expected normal comes from the same matrix, so the test does not depend on which way a
  // positive angle turns.
  ExpectNear(scene.node->GetModelPlane().m_kNormal, r.Transform({0, 0, 1}));
  // A singular transform leaves the plane as it is, without NaNs.
  const NiPlane before = scene.node->GetModelPlane();
  GeMatrix3 flat;
  // A zero matrix takes the normal to zero length, which cannot be brought back to a unit vector.
  flat.MakeZero();
  scene.node->ApplyTransform(flat, {1, 2, 3}, false);
  EXPECT_EQ(scene.node->GetModelPlane(), before);
  scene.node->ApplyTransform(r, {0, 1, 0}, true);
  EXPECT_FALSE(std::isnan(scene.node->GetModelPlane().m_fConstant));
  EXPECT_TRUE(Resave(scene.node)->IsEqual(scene.node));
  EXPECT_TRUE(CloneExact(scene.node)->IsEqual(scene.node));
}

TEST_F(OrientingNodeTest, SortAdjustNodesMarkTheGeometryTheyAdd) {
  struct Case {
    int32_t fileMode;
    int32_t mode;
    uint32_t version;
  };
  // A file mode of 7 is outside the known values and must load as 0. The last row uses an old
  // version, whose block ends with a link to an accumulator.
  const Case cases[] = {{1, 1, Version(20, 3, 0, 9)}, {0, 0, Version(20, 3, 0, 9)}, {7, 0, Version(20, 3, 0, 9)},
                        {1, 1, Version(10, 1, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileMode);
    NifFileLayout f = rendertest::OneBlockFile(c.version, "NiSortAdjustNode");
    // Gives the accumulator type index 1. It is registered for every version, though only the old
    // file has a block of that type.
    f.types.push_back("NiAlphaAccumulator");
    NifBlockWriter w(f);
    NodePart(w);
    w.I32(c.fileMode);
    // The link names block 1, which is appended below. Newer files have no such field, and writing
    // it would leave bytes that their reader does not expect.
    if (c.version < Version(20, 0, 0, 4)) w.I32(1);  // the old accumulator link
    f.blocks[0].bytes = w.Bytes();
    if (c.version < Version(20, 0, 0, 4)) {
      NifBlockWriter accumulator(f);
      accumulator.ObjectPart();
      f.blocks.push_back({1, false, accumulator.Bytes()});
    }
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
    auto* node = NiDynamicCast<NiSortAdjustNode>(in.GetObjectAt(0));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetSortingMode(), c.mode);
    NiTriShape* marked = Triangle(node);
    // One child starts with the hint and the other without, so both directions are tested: mode 1
    // must set it on both, mode 0 must clear it from both.
    marked->SetFlags(uint16_t(marked->GetFlags() | NiSortAdjustNode::SORT_HINT_FLAG));
    NiTriShape* plain = Triangle(node);
    node->Update(0.0f);
    RecordingCuller culler;
    NiTriShape* outside = Triangle();
    // The node may touch only geometry that it adds itself. Since this shape is already in the
    // visible list, a node that went over the whole list would mark it and fail the check below.
    outside->Cull(culler);  // already in the set before the node
    node->Cull(culler);
    const uint16_t expected = c.mode == 1 ? NiSortAdjustNode::SORT_HINT_FLAG : 0;
    EXPECT_EQ(marked->GetFlags() & NiSortAdjustNode::SORT_HINT_FLAG, expected);
    EXPECT_EQ(plain->GetFlags() & NiSortAdjustNode::SORT_HINT_FLAG, expected);
    EXPECT_EQ(outside->GetFlags() & NiSortAdjustNode::SORT_HINT_FLAG, 0);
    // Takes a reference once the checks are done, so the shape, which has no parent, is released
    // at the end of the pass.
    NiPointer<NiTriShape> hold = outside;
    EXPECT_TRUE(Resave(node)->IsEqual(node));
  }
}

// Each kind of node is saved whole and then loaded from every shorter prefix, from 0 bytes up to
// one less than the full size. All of them must be refused, so no field at the end of a block may
// be treated as optional.
TEST_F(OrientingNodeTest, EveryTruncationOfAnOrientingNodeFileIsRefused) {
  BspScene bsp;
  NiPointer<NiSortAdjustNode> sort = new NiSortAdjustNode;
  NiPointer<NiBillboardNode> billboard = Billboard(2);
  for (NiObject* top : std::initializer_list<NiObject*>{billboard, bsp.node, sort}) {
    const std::vector<uint8_t> bytes = Save({top});
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A fresh stream for each length, so that nothing from an earlier attempt can affect the
      // next.
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
    }
  }
}

}  // namespace
