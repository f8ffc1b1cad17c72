/*
 * Drives path, look-at, bone level-of-detail and morph controllers through small hand-made scenes
 * and checks what they write into nodes, shapes and vertices. Path and look-at results are
 * compared with an interpolator given the same settings, while bone and morph results are compared
 * with values worked out in the tests. Scenes are also saved to bytes, loaded back and cloned, to
 * show that links end up inside the new scene. Blocks written field by field with huge counts, and
 * cut files, must be refused. A controller is given its data and a target and then updated; the
 * morph writes vertices only when FlushPendingUpdate follows. The bone level is process-wide
 * state, so the test that changes it puts it back to -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiBoneLODController.h"
#include "scenegraph/animation/NiGeomMorpherController.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLookAtInterpolator.h"
#include "scenegraph/animation/NiPathController.h"
#include "scenegraph/animation/NiPathInterpolator.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace morphlodtest {
namespace {

using animtest::FloatKeys;
using animtest::MakeKeys;
using animtest::Near;
using animtest::SameRotation;
using animtest::SaveObject;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;
using C = AnimKey;

// With the geometry and scene classes too, for whole scenes in files.
class ControllerKindsTest : public animtest::AnimationTest {
protected:
  // Replaces the base SetUp without calling it, so the engine start has to happen here too. The
  // render hooks are installed before NiEngineStartup, and the animation classes are registered
  // after it.
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(&m_options);
    NiAnimationRegisterClasses();
  }
};

// Key times [0, 10]: the scaled time follows the application time below 10.
template <class T>
T* Timed(T* controller) {
  // The controller comes back as the same raw pointer, so a fresh object can go straight from new
  // into the caller's NiPointer.
  controller->SetBeginKeyTime(0.0f);
  controller->SetEndKeyTime(10.0f);
  return controller;
}

// Takes the whole vector, including an empty one, whose data pointer may be null; the truncation
// loop at the end starts with exactly that.
bool LoadBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

// The time-controller part: no next, flags, frequency 1, phase 0, keys [0, 10], no target.
void TimeControllerPart(NifBlockWriter& w, uint16_t flags = 0x4C) {
  // The fields must keep this order and these widths, because the tests append the fields of the
  // concrete controller directly behind them. One wrong width would shift all that follows, and a
  // refusal test could then pass for the wrong reason.
  w.ObjectPart();
  w.I32(-1).U16(flags).F32(1).F32(0).F32(0).F32(10).I32(-1);
}

// Node rotations are matrices and interpolator results are quaternions; this brings both to one
// form for SameRotation.
NiQuat QuatOf(const GeMatrix3& m) {
  NiQuat q;
  q.FromRotation(m);
  return q;
}

// ---- path ----

// A closed TCB loop through four points of a square of side 4 about the origin.
NiPointer<NiPosData> Loop() {
  // The last point repeats the first, which closes the loop. The key times run 0, 0.25, 0.5, 0.75
  // and 1, so a percentage from 0 to 1 covers it once.
  const GePoint3 points[] = {{2, 0, 0}, {0, 2, 1}, {-2, 0, 0}, {0, -2, -1}, {2, 0, 0}};
  auto* keys = MakeKeys<TcbPoint3Key>(C::POINT3CONTENT, C::TCBKEY, 5);
  for (uint32_t i = 0; i < 5; ++i) {
    keys[i].m_fTime = float(i) * 0.25f;
    keys[i].m_kValue = points[i];
  }
  const NiKeyKind& kind = NiKeyKindTable::Get(C::POINT3CONTENT, C::TCBKEY);
  // The derived values of a TCB key depend on its neighbours, so they are computed once all times
  // and points are in place. The finished array then goes to ReplaceKeys and is not freed here.
  kind.ComputeDerived(keys, 5, kind.KeySize);
  NiPointer<NiPosData> data = new NiPosData;
  data->ReplaceKeys(keys, 5, C::TCBKEY);
  return data;
}

NiPointer<NiFloatData> PercentOverFour() {
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 0}, {4, 1}}), 2, C::LINKEY);
  return data;
}

// Gives a controller and a bare interpolator the same data and settings, then compares the node
// with the interpolator's value. A setting added to one side has to be added to the other, or the
// comparison means nothing.
TEST_F(ControllerKindsTest, PathControllerWritesWhatThePathInterpolatorComputes) {
  using P = NiPathInterpolator;
  struct Setting {
    const char* what;
    uint16_t flags;
    int16_t axis;
    float smoothing;
  };
  const Setting settings[] = {
      {"plain", P::OpenCurve, 0, 0.0f},
      {"follow", P::OpenCurve | P::Follow, 0, 0.0f},
      {"constant velocity, bank", P::OpenCurve | P::Follow | P::ConstantVelocity | P::Bank, 1, 0.0f},
      {"flip about z", P::OpenCurve | P::Follow | P::Flip, 2, 0.0f},
      {"curve normal, closed, smoothed", P::Follow | P::CurveNormalFrame, 0, 0.2f},
  };
  NiPointer<NiPosData> path = Loop();
  NiPointer<NiFloatData> percent = PercentOverFour();
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.what);
    NiPointer<NiNode> node = new NiNode;
    // A start rotation other than the identity makes it visible when a setting without Follow
    // touches the rotation.
    GeMatrix3 start;
    start.MakeXRotation(0.3f);
    node->SetRotate(start);
    NiPointer<NiPathController> controller = Timed(new NiPathController);
    controller->SetPathData(path);
    controller->SetPercentData(percent);
    // Both sides start with LengthsStale set, so neither can rely on curve lengths measured
    // earlier.
    controller->SetPathFlags(uint16_t(s.flags | P::LengthsStale));
    controller->SetFollowAxis(s.axis);
    controller->SetSmoothing(s.smoothing);
    controller->SetMaxBankAngle(0.5f);
    controller->SetBankDirection(-1);
    controller->SetTarget(node);
    NiPointer<NiPathInterpolator> reference = new NiPathInterpolator(path, percent);
    reference->SetFlags(uint16_t(s.flags | P::LengthsStale));
    reference->SetFollowAxis(s.axis);
    reference->SetSmoothing(s.smoothing);
    reference->SetMaxBankAngle(0.5f);
    reference->SetBankDirection(-1);
    // As plain percentages these times are 0.075, 0.275, 0.625 and 0.975, one in each of the four
    // segments of the loop.
    for (float time : {0.3f, 1.1f, 2.5f, 3.9f}) {
      SCOPED_TRACE(time);
      controller->Update(time);
      NiQuatTransform value;
      // The reference is asked at the time the controller really used, after its own scaling, so
      // the comparison does not depend on how application time is mapped.
      ASSERT_TRUE(reference->TransformAt(controller->GetLastScaledTime(), nullptr, value));
      // Translations are compared exactly, since both sides should run the same calculation. The
      // rotation below gets a tolerance because it has gone through a matrix and back to a
      // quaternion.
      EXPECT_EQ(node->GetTranslate().x, value.m_kTranslate.x);
      EXPECT_EQ(node->GetTranslate().y, value.m_kTranslate.y);
      EXPECT_EQ(node->GetTranslate().z, value.m_kTranslate.z);
      if (s.flags & P::Follow) {
        EXPECT_TRUE(SameRotation(QuatOf(node->GetRotate()), value.m_kRotate, 1e-5f));
      } else {
        EXPECT_EQ(node->GetRotate(), start);  // without Follow the rotation stays
      }
    }
  }
}

// Covers input that gives no position: the node must keep its transform. The second half takes a
// fully configured controller through saving, loading and cloning.
TEST_F(ControllerKindsTest, PathControllerWithoutKeysMovesNothingAndStreamsWhole) {
  struct Case {
    const char* what;
    NiPointer<NiPosData> path;
    NiPointer<NiFloatData> percent;
  };
  // One key is a point and not a curve, so it counts as no path even though data is present.
  NiPointer<NiPosData> single = new NiPosData;
  single->ReplaceKeys(MakeKeys<LinearPoint3Key>(C::POINT3CONTENT, C::LINKEY, 1), 1, C::LINKEY);
  const Case cases[] = {
      {"no percent keys", Loop(), new NiFloatData},
      {"no percent data", Loop(), nullptr},
      {"no path data", nullptr, PercentOverFour()},
      {"one path key", single, PercentOverFour()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<NiNode> node = new NiNode;
    // A translation away from the origin shows a stray write, which a node at zero could hide.
    node->SetTranslate(GePoint3{7, 8, 9});
    NiPointer<NiPathController> controller = Timed(new NiPathController);
    controller->SetPathData(c.path);
    controller->SetPercentData(c.percent);
    // Follow and ConstantVelocity are both on, so the cases also reach the rotation and the curve
    // measuring with nothing to work on.
    controller->SetPathFlags(NiPathInterpolator::Follow | NiPathInterpolator::ConstantVelocity);
    controller->SetTarget(node);
    controller->Update(1.0f);
    EXPECT_TRUE(Near(node->GetTranslate(), GePoint3{7, 8, 9}));
    EXPECT_EQ(node->GetRotate(), GeMatrix3());
  }

  // Saved with its node, loaded equal; constant velocity measures the curve on linking.
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiPathController> controller = Timed(new NiPathController);
  controller->SetPathData(Loop());
  controller->SetPercentData(PercentOverFour());
  controller->SetPathFlags(NiPathInterpolator::Follow | NiPathInterpolator::ConstantVelocity | NiPathInterpolator::Bank);
  controller->SetMaxBankAngle(0.25f);
  controller->SetSmoothing(0.1f);
  controller->SetFollowAxis(2);
  controller->SetBankDirection(-1);
  controller->SetTarget(node);
  // The loaded controller measures its curve on linking and ends with LengthsStale clear.
  // Measuring here and clearing the flag brings this one to the same state, which the IsEqual
  // below needs.
  controller->ComputeLengths();
  controller->SetFlag(NiPathInterpolator::LengthsStale, false);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObject(node))) << in.GetLastErrorMessage();
  // The cast gives null for an object of another type, so the assertion after it ends the test
  // before the pointer is used.
  auto* loadedNode = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loadedNode, nullptr);
  auto* loaded = NiDynamicCast<NiPathController>(loadedNode->GetControllers());
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(controller->IsEqual(loaded));
  EXPECT_GT(loaded->GetTotalLength(), 0.0f);
  EXPECT_GT(loaded->GetMaxCurvature(), 0.0f);
  EXPECT_FALSE(loaded->GetFlag(NiPathInterpolator::LengthsStale));
  // The target link must lead to the loaded node and not back to the node that was saved.
  EXPECT_EQ(loaded->GetTarget(), loadedNode);

  // A clone shares the data and compares equal.
  NiCloningProcess process;
  NiPointer<NiObject> copy = node->Clone(process);
  auto* clone = NiDynamicCast<NiPathController>(NiDynamicCast<NiNode>(copy)->GetControllers());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetPathData(), controller->GetPathData());
  EXPECT_TRUE(controller->IsEqual(clone));
  EXPECT_EQ(clone->GetFollowAxis(), 2);
}

// ---- look-at ----

struct LookScene {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> head = new NiNode;
  NiPointer<NiNode> aim = new NiNode;
  // Builds a turned and shifted root with the head as child 0 and the aim as child 1; the
  // streaming test finds them again by these indexes. The aim is asked for in world space and
  // converted to the root's space. With no turn, an aim at {4, 4, 4} less the root's {1, 2, 3}
  // becomes the local {3, 2, 1}.
  LookScene(const GePoint3& aimAt, float rootTurn) {
    GeMatrix3 turn;
    turn.MakeZRotation(rootTurn);
    root->SetRotate(turn);
    root->SetTranslate(GePoint3{1, 2, 3});
    head->SetTranslate(GePoint3{0, 1, 0});
    root->AttachChild(head);
    root->AttachChild(aim);
    // The root's world transform is read just below, so it has to be brought up to date first. The
    // second update then carries the aim's new translation into world space.
    root->Update(0.0f, false);
    // The aim's world position is given.
    const GeTransform& world = root->GetWorldTransform();
    // The transpose of a rotation is its inverse. This undoes the turn after the shift is removed,
    // and it holds because the root has no scale of its own.
    const GePoint3 local = GeTranspose(world.rotation) * (aimAt - world.translate);
    aim->SetTranslate(local);
    root->Update(0.0f, false);
  }
};

// The aim is placed relative to the head in world space, so each case states its direction
// directly, whatever the parent's turn.
TEST_F(ControllerKindsTest, LookAtControllerTurnsAsTheLookAtInterpolator) {
  struct Case {
    const char* what;
    GePoint3 offset;  // the aim from the head, in the world
    float rootTurn;
    uint16_t flags;
  };
  // Bit 0 of the flags asks for the flip and the two bits above it hold the axis. So 1 | (2 << 1)
  // = 5 means flipped about axis 2, and 3 << 1 = 6 gives axis 3, which is taken as 0. Two cases
  // look straight along world z, where the direction has no sideways part.
  const Case cases[] = {
      {"x at a point", {3, 1, 0.5f}, 0.0f, 0},
      {"straight below", {0, 0, -5}, 0.0f, 0},
      {"straight above, flipped, z", {0, 0, 4}, 0.4f, uint16_t(1 | (2 << 1))},
      {"y under a turned parent", {1, -2, 1}, 1.1f, uint16_t(1 << 1)},
      {"axis 3 counts as x", {3, 1, 0.5f}, 0.2f, uint16_t(3 << 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The head's world position does not depend on the aim, so a first scene with any aim supplies
    // it. The scene under test is then built with the aim at that position plus the offset.
    LookScene probe(GePoint3{}, c.rootTurn);
    const GePoint3 headWorld = probe.head->GetWorldTranslate();
    LookScene scene(headWorld + c.offset, c.rootTurn);
    NiPointer<NiLookAtController> controller = new NiLookAtController;
    controller->SetLookAtFlags(c.flags);
    controller->SetLookAt(scene.aim);
    controller->SetTarget(scene.head);
    controller->Update(0.0f);
    const uint16_t axis = uint16_t((c.flags >> 1) & 3);
    // The reference constructor takes the axis and the flip separately, so the flag word is
    // unpacked here, with axis 3 mapped to 0 by hand.
    NiPointer<NiLookAtInterpolator> reference = new NiLookAtInterpolator(
        scene.aim, NiLookAtInterpolator::Axis(axis == 3 ? 0 : axis), (c.flags & 1) != 0);
    NiQuatTransform value;
    ASSERT_TRUE(reference->TransformAt(0.0f, scene.head, value));
    EXPECT_TRUE(SameRotation(QuatOf(scene.head->GetRotate()), value.m_kRotate, 1e-5f));
    // A proper rotation: the columns are unit length and right-handed.
    GePoint3 c0;
    GePoint3 c1;
    GePoint3 c2;
    const GeMatrix3& r = scene.head->GetRotate();
    r.GetCol(0, c0);
    r.GetCol(1, c1);
    r.GetCol(2, c2);
    // This product is the determinant of the matrix: 1 for a rotation, -1 for a mirrored frame,
    // which a flip done on a single column would leave.
    EXPECT_TRUE(Near(NiDot(NiCross(c0, c1), c2), 1.0f, 1e-4f));
  }

  // Nearer than about 0.0316: the identity, whatever the parent's turn.
  LookScene probe(GePoint3{}, 0.9f);
  // The offset is sqrt(0.0001 + 0.0004), about 0.0224, and so inside the limit. The parent's turn
  // does not change that length.
  LookScene near(probe.head->GetWorldTranslate() + GePoint3{0.01f, 0.02f, 0.0f}, 0.9f);
  // The head starts with a rotation other than the identity, so finding the identity afterwards
  // proves that the controller wrote it.
  near.head->SetRotate(near.root->GetRotate());
  NiPointer<NiLookAtController> controller = new NiLookAtController;
  controller->SetLookAt(near.aim);
  controller->SetTarget(near.head);
  controller->Update(0.0f);
  EXPECT_EQ(near.head->GetRotate(), GeMatrix3());

  // Inactive: nothing changes.
  GeMatrix3 kept;
  kept.MakeYRotation(0.5f);
  near.head->SetRotate(kept);
  // The aim is now far outside the near limit, so a controller that still ran would turn the head.
  // The rotation in kept must also survive the root update below, which comes before the
  // controller is switched off.
  near.aim->SetTranslate(GePoint3{10, 0, 0});
  near.root->Update(0.0f, false);
  controller->SetActive(false);
  controller->Update(1.0f);
  EXPECT_EQ(near.head->GetRotate(), kept);
}

TEST_F(ControllerKindsTest, TheLookAtTargetNeverDanglesAndAnAncestorIsNotHeld) {
  // The block count is taken before anything is created and compared after the inner scope has
  // released it all, so one object kept alive by a cycle makes the test fail.
  const int64_t before = LiveBlocks();
  {
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiNode> head = new NiNode;
    root->AttachChild(head);
    NiPointer<NiLookAtController> controller = new NiLookAtController;
    controller->SetTarget(head);
    {
      NiPointer<NiNode> aim = new NiNode;
      aim->SetTranslate(GePoint3{5, 0, 0});
      root->AttachChild(aim);
      controller->SetLookAt(aim);
      root->Update(0.0f, false);
      // After this line and the end of the scope, neither the scene nor the test refers to the
      // aim. Only the controller can keep it alive for the update that follows.
      root->DetachChild(aim);
    }
    // The scene let the aim go; the controller still reads a live object.
    controller->Update(0.0f);
    ASSERT_NE(controller->GetLookAt(), nullptr);
    // With no look-at target the update has to leave the head's rotation alone rather than reset
    // it.
    controller->SetLookAt(nullptr);
    GeMatrix3 kept;
    kept.MakeXRotation(0.2f);
    head->SetRotate(kept);
    controller->Update(1.0f);
    EXPECT_EQ(head->GetRotate(), kept);
    // Looking at its own ancestor: no cycle keeps the scene alive.
    controller->SetLookAt(root);
    controller->Update(2.0f);
  }
  EXPECT_EQ(LiveBlocks(), before);
}

TEST_F(ControllerKindsTest, LookAtControllersStreamAndCloneWithTheirScene) {
  LookScene scene(GePoint3{4, 4, 4}, 0.3f);
  NiPointer<NiLookAtController> controller = new NiLookAtController;
  // The value is 3: flipped, with axis 1. Both parts of the flag word therefore differ from zero
  // when it is compared after loading.
  controller->SetLookAtFlags(uint16_t(1 | (1 << 1)));
  controller->SetLookAt(scene.aim);
  controller->SetTarget(scene.head);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObject(scene.root))) << in.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* head = NiDynamicCast<NiNode>(root->GetAt(0));
  auto* aim = NiDynamicCast<NiNode>(root->GetAt(1));
  ASSERT_NE(head, nullptr);
  auto* loaded = NiDynamicCast<NiLookAtController>(head->GetControllers());
  ASSERT_NE(loaded, nullptr);
  // The saved link must resolve to the aim of the loaded scene, found as the root's second child.
  EXPECT_EQ(loaded->GetLookAt(), aim);
  EXPECT_EQ(loaded->GetLookAtFlags(), controller->GetLookAtFlags());
  EXPECT_TRUE(controller->IsEqual(loaded));
  EXPECT_TRUE(scene.root->IsEqual(root));

  NiCloningProcess process;
  NiPointer<NiObject> copy = scene.root->Clone(process);
  // The cloning process maps each object it copied to its copy, so the cloned head can be found
  // without knowing its place in the tree.
  auto* clonedHead = NiDynamicCast<NiNode>(process.GetClone(scene.head));
  ASSERT_NE(clonedHead, nullptr);
  auto* cloned = NiDynamicCast<NiLookAtController>(clonedHead->GetControllers());
  ASSERT_NE(cloned, nullptr);
  // The look-at link has to follow the copy. A clone still pointing at the first scene's aim would
  // turn with the wrong scene.
  EXPECT_EQ(cloned->GetLookAt(), process.GetClone(scene.aim));
}

// ---- bone LOD ----

NiTriShape* SmallShape() {
  // Both arrays come from NiAlloc and pass to the geometry data, so they are not freed here. The
  // shape itself comes back without an owner until the caller attaches it or puts it in a
  // NiPointer.
  GePoint3* p = NiAlloc<GePoint3>(3);
  p[0] = GePoint3{0, 0, 0};
  p[1] = GePoint3{1, 0, 0};
  p[2] = GePoint3{0, 1, 0};
  uint16_t* list = NiAlloc<uint16_t>(3);
  list[0] = 0;
  list[1] = 1;
  list[2] = 2;
  return new NiTriShape(new NiTriShapeData(3, p, nullptr, nullptr, nullptr, 0, 0, 1, list));
}

struct LODScene {
  // Three levels, each with one bone, one shape and one skin. The arrays hold plain pointers,
  // which are valid while the root and the controller live. Children are attached in turn, so bone
  // i is child 2 * i and shape i is child 2 * i + 1; the loading test relies on this.
  NiPointer<NiNode> root = new NiNode;
  NiNode* bones[3];
  NiTriShape* shapes[3];
  NiSkinInstance* skins[3];
  NiPointer<NiBoneLODController> controller = new NiBoneLODController;
  LODScene() {
    controller->SetNumLODs(3);
    for (uint32_t i = 0; i < 3; ++i) {
      bones[i] = new NiNode;
      root->AttachChild(bones[i]);
      shapes[i] = SmallShape();
      root->AttachChild(shapes[i]);
      skins[i] = new NiSkinInstance;
      controller->SetBoneList(i, {bones[i]});
      controller->SetSkinList(i, {NiBoneLODController::SkinPair{shapes[i], skins[i]}});
      controller->AddGeometry(shapes[i]);
    }
    controller->SetTarget(root);
  }
};

// Which bones update and which shapes show: one letter per object, U/u bones, S/s shapes.
std::string StateOf(NiNode* const* bones, NiTriShape* const* shapes) {
  std::string state;
  for (int i = 0; i < 3; ++i) state += bones[i]->GetSelectiveUpdate() ? 'U' : 'u';
  for (int i = 0; i < 3; ++i) state += shapes[i]->GetAppCulled() ? 's' : 'S';
  return state;
}

TEST_F(ControllerKindsTest, BoneLODSwitchesBonesShapesAndSkins) {
  struct Step {
    int32_t level;
    bool result;
    const char* state;
  };
  LODScene scene;
  // The steps build on each other, so their order matters. At level n the bones from n upward
  // update and only shape n shows: level 1 gives "uUUsSs". Asking for the current level again, for
  // 3 with just three levels, or for -2 returns false and changes nothing. Level -1 is accepted
  // and turns all bones and shapes off.
  const Step steps[] = {
      {1, true, "uUUsSs"}, {1, false, "uUUsSs"}, {3, false, "uUUsSs"}, {-2, false, "uUUsSs"},
      {0, true, "UUUSss"}, {2, true, "uuUssS"}, {-1, true, "uuusss"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    EXPECT_EQ(scene.controller->SetLOD(s.level), s.result);
    EXPECT_EQ(StateOf(scene.bones, scene.shapes), s.state);
  }
  // The steps ended at -1. Going back to level 1 must put that level's skin on its shape, not
  // merely show the shape.
  scene.controller->SetLOD(1);
  EXPECT_EQ(scene.shapes[1]->GetSkinInstance(), scene.skins[1]);
  EXPECT_EQ(scene.controller->GetLOD(), 1);

  // Without levels nothing switches.
  NiPointer<NiBoneLODController> empty = new NiBoneLODController;
  EXPECT_FALSE(empty->SetLOD(0));
  EXPECT_FALSE(empty->SetLOD(-1));

  // The process-wide level: at -1 nothing, else followed (lowered to the last level).
  ASSERT_EQ(NiBoneLODController::GetBoneLODLevel(), -1);
  scene.controller->Update(1.0f);
  EXPECT_EQ(scene.controller->GetLOD(), 1);
  // Level 7 is past the end of three levels, so the controller takes its last one, 2.
  NiBoneLODController::SetBoneLODLevel(7);
  scene.controller->Update(2.0f);
  EXPECT_EQ(scene.controller->GetLOD(), 2);
  // The level outlives this test, and the assertion above expects -1, so it has to be put back.
  NiBoneLODController::SetBoneLODLevel(-1);
}

TEST_F(ControllerKindsTest, BoneLODShowsItsSavedLevelAfterLoadingAndCloning) {
  LODScene scene;
  ASSERT_TRUE(scene.controller->SetLOD(2));
  // Saved hidden: the loaded shape shows because the stored level is applied after linking.
  scene.shapes[2]->SetAppCulled(true);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObject(scene.root))) << in.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* loaded = NiDynamicCast<NiBoneLODController>(root->GetControllers());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetLOD(), 2);
  NiNode* bones[3];
  NiTriShape* shapes[3];
  for (int i = 0; i < 3; ++i) {
    // Bones and shapes alternate among the children: for i = 2 the bone is child 4 and its shape
    // is child 5.
    bones[i] = NiDynamicCast<NiNode>(root->GetAt(uint32_t(2 * i)));
    shapes[i] = NiDynamicCast<NiTriShape>(root->GetAt(uint32_t(2 * i + 1)));
    ASSERT_NE(bones[i], nullptr);
    ASSERT_NE(shapes[i], nullptr);
    EXPECT_EQ((*loaded->GetBoneList(uint32_t(i)))[0], bones[i]);
  }
  EXPECT_EQ(StateOf(bones, shapes), "uuUssS");
  EXPECT_EQ(shapes[2]->GetSkinInstance(), (*loaded->GetSkinList(2))[0].m_spSkinInstance.Get());
  // Shape 2 was hidden only for saving. It is shown again so that the scene matches the loaded one
  // for IsEqual and the clone below starts from the visible state.
  scene.shapes[2]->SetAppCulled(false);
  EXPECT_TRUE(scene.controller->IsEqual(loaded));
  EXPECT_EQ(loaded->GetGeometries().size(), 3u);

  NiCloningProcess process;
  NiPointer<NiObject> copy = scene.root->Clone(process);
  auto* cloneRoot = NiDynamicCast<NiNode>(copy);
  ASSERT_NE(cloneRoot, nullptr);
  auto* cloned = NiDynamicCast<NiBoneLODController>(cloneRoot->GetControllers());
  ASSERT_NE(cloned, nullptr);
  // Bone lists, geometries and skin pairs hold links of their own, and the clone's must point at
  // copied objects, not at the first scene.
  EXPECT_EQ((*cloned->GetBoneList(0))[0], process.GetClone(scene.bones[0]));
  EXPECT_EQ(cloned->GetGeometries()[2], process.GetClone(scene.shapes[2]));
  const NiBoneLODController::SkinPair& pair = (*cloned->GetSkinList(2))[0];
  // The skin instance is copied and not shared. The last line then checks that the cloned shape
  // wears the very instance that the cloned pair holds.
  EXPECT_NE(pair.m_spSkinInstance.Get(), scene.skins[2]);
  EXPECT_NE(pair.m_spSkinInstance.Get(), nullptr);
  EXPECT_FALSE(static_cast<NiTriShape*>(process.GetClone(scene.shapes[2]))->GetAppCulled());
  EXPECT_EQ(static_cast<NiTriShape*>(process.GetClone(scene.shapes[2]))->GetSkinInstance(), pair.m_spSkinInstance.Get());
}

TEST_F(ControllerKindsTest, BoneLODCountsPastTheBytesAreRefused) {
  struct Case {
    const char* what;
    std::function<void(NifBlockWriter&)> body;
  };
  // Each body sets the counts before the tested one to small valid values, so reading gets as far
  // as the huge one. 0x20000000 links of four bytes would need 2 GiB, while the block holds at
  // most one.
  const Case cases[] = {
      {"bone lists", [](NifBlockWriter& w) { w.I32(0).U32(1).U32(0x20000000); }},
      {"bones", [](NifBlockWriter& w) { w.I32(0).U32(1).U32(1).U32(0x20000000).I32(-1); }},
      {"skin pairs", [](NifBlockWriter& w) { w.I32(0).U32(1).U32(0).U32(1).U32(0x10000000).I32(-1).I32(-1); }},
      {"geometries", [](NifBlockWriter& w) { w.I32(0).U32(1).U32(0).U32(0).U32(0x30000000).I32(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NifFileLayout f;
    f.types = {"NiBoneLODController"};
    f.roots = {0};
    NifBlockWriter w(f);
    // The shared controller fields are valid, so a refusal must come from the counts written after
    // them.
    TimeControllerPart(w);
    c.body(w);
    f.blocks.push_back({0, false, w.Bytes()});
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, BuildNif(f)));
    // A refused file must also leave no half-read objects in the stream.
    EXPECT_EQ(s.GetObjectCount(), 0u);
  }
}

// ---- morph ----

// Fails every time: the weight it would give stays as stored.
class FailingFloat : public NiInterpolator {
public:
  // Returns false without touching the output parameter, so the stored weight is the only value
  // the controller can use.
  bool FloatAt(float, NiObjectNET*, float&) override { return false; }
  // Reports itself as a float interpolator, so it fits a weight slot and the failure shows only
  // when the value is asked for.
  bool GivesFloat() const override { return true; }
};

NiTriShape* ShapeOf(uint16_t vertices) {
  GePoint3* p = NiAlloc<GePoint3>(vertices);
  // The vertices start at a value that no morph here produces, so one that was not written is easy
  // to tell. The index list uses vertices 0 to 2, so at least three are needed.
  for (uint16_t i = 0; i < vertices; ++i) p[i] = GePoint3{100, 100, 100};
  uint16_t* list = NiAlloc<uint16_t>(3);
  list[0] = 0;
  list[1] = 1;
  list[2] = 2;
  return new NiTriShape(new NiTriShapeData(vertices, p, nullptr, nullptr, nullptr, 0, 0, 1, list));
}

// Three targets of three vertices: target i vertex k = (i + 1) * (k + 1) on each axis.
NiPointer<NiMorphData> ThreeTargets(bool relative) {
  NiPointer<NiMorphData> data = new NiMorphData;
  // Sizes the target and vertex storage first; the names and positions below are written into it.
  data->SetTargets(3, 3);
  data->SetRelativeTargets(relative);
  const char* names[] = {"Base", "Smile", "Frown"};
  for (uint32_t i = 0; i < 3; ++i) {
    data->SetTargetName(i, NiInternedString(names[i]));
    for (uint32_t k = 0; k < 3; ++k) {
      // Target 2, vertex 1 holds 3 * 2 = 6. The values differ enough that a wrong target or vertex
      // index changes the sum.
      const float v = float((i + 1) * (k + 1));
      data->GetTargetVertices(i)[k] = GePoint3{v, v, v};
    }
  }
  return data;
}

// Checks the weights and the vertices separately, because a weight can be kept as it is and still
// add nothing.
TEST_F(ControllerKindsTest, MorphWeightsTargetsIntoTheVertices) {
  struct Row {
    const char* what;
    bool relative;
    // Per target: the interpolator's value, NAN for a failing one, INFINITY for none.
    float given[3];
    float stored[3];  // weights stored before the morph
    float weights[3];  // after
  };
  const float none = INFINITY;
  const float fails = NAN;
  // Vertex 0 in the three rows: 1 * 1 + 0.5 * 2 = 2; 1 * 1 + 0.7 * 2 + 0.25 * 3 = 3.15; and -0.002
  // * 2 + 1 * 3 = 2.996. In the first row target 0 has no interpolator and a stored weight of 0,
  // yet it ends at 1, because with relative targets the base counts in full. In the last row
  // 0.0005 stays as the weight but is left out of the sum.
  const Row rows[] = {
      {"relative, 0.5 and 0", true, {none, 0.5f, 0.0f}, {0, 0, 0}, {1, 0.5f, 0}},
      {"a failing interpolator keeps its weight", false, {1.0f, fails, none}, {0, 0.7f, 0.25f}, {1, 0.7f, 0.25f}},
      {"0.0005 adds nothing, -0.002 subtracts", false, {0.0005f, -0.002f, 1.0f}, {0, 0, 0}, {0.0005f, -0.002f, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NiPointer<NiTriShape> shape = ShapeOf(3);
    NiPointer<NiMorphData> data = ThreeTargets(r.relative);
    NiPointer<NiGeomMorpherController> controller = Timed(new NiGeomMorpherController);
    controller->SetMorphData(data);
    controller->SetTarget(shape);
    ASSERT_EQ(controller->GetTarget(), shape.Get());
    for (uint16_t i = 0; i < 3; ++i) {
      controller->SetWeight(i, r.stored[i]);
      // NAN does not compare equal even to itself, so the two markers are recognised with isnan
      // and isinf. A slot marked INFINITY gets no interpolator and relies on its stored weight.
      if (std::isnan(r.given[i])) {
        controller->ReplaceInterpolator(new FailingFloat, i);
      } else if (!std::isinf(r.given[i])) {
        controller->ReplaceInterpolator(new NiFloatInterpolator(r.given[i]), i);
      }
    }
    controller->Update(1.0f);
    controller->FlushPendingUpdate();
    for (uint16_t i = 0; i < 3; ++i) EXPECT_EQ(controller->GetWeight(i), r.weights[i]) << i;
    const GePoint3* v = shape->GetModelData()->GetVertices();
    for (uint32_t k = 0; k < 3; ++k) {
      float expected = 0.0f;
      for (uint32_t i = 0; i < 3; ++i) {
        const float w = r.weights[i];
        // The same cut-off as expected of the controller: weights strictly between -0.001 and
        // 0.001 are skipped, while negative ones beyond it subtract.
        if (w >= 0.001f || w <= -0.001f) expected += w * float((i + 1) * (k + 1));
      }
      EXPECT_TRUE(Near(v[k], GePoint3{expected, expected, expected}, 1e-5f)) << k << ": " << v[k].x;
    }
    EXPECT_NE(shape->GetModelData()->GetDirtyFlags() & 0x0001, 0);
  }
}

TEST_F(ControllerKindsTest, MorphWaitsForTheDrawAndComputesOncePerTime) {
  NiPointer<NiTriShape> shape = ShapeOf(3);
  NiPointer<NiGeomMorpherController> controller = Timed(new NiGeomMorpherController);
  controller->SetMorphData(ThreeTargets(false));
  controller->SetTarget(shape);
  NiPointer<NiFloatData> keys = new NiFloatData;
  // The weight of target 0 is a tenth of the time: 0.5 at time 5 and 0.6 at time 6. Slots 1 and 2
  // have no interpolator and stay at weight 0.
  keys->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{0, 0}, {10, 1}}), 2, C::LINKEY);
  controller->ReplaceInterpolator(new NiFloatInterpolator(keys), 0);
  // The pointer is kept across the morphs below, which works because they write into the shape's
  // existing vertex array.
  GePoint3* v = shape->GetModelData()->GetVertices();

  // Updated, not drawn: the old vertices stay.
  controller->Update(5.0f);
  EXPECT_TRUE(controller->GetNeedsUpdate());
  EXPECT_TRUE(Near(v[0], GePoint3{100, 100, 100}));
  controller->FlushPendingUpdate();
  EXPECT_TRUE(Near(v[0], GePoint3{0.5f, 0.5f, 0.5f}));
  EXPECT_FALSE(controller->GetNeedsUpdate());

  // The same time again computes nothing; the hook without an update neither.
  v[0] = GePoint3{-1, -1, -1};
  controller->Update(5.0f);
  controller->FlushPendingUpdate();
  controller->FlushPendingUpdate();
  EXPECT_TRUE(Near(v[0], GePoint3{-1, -1, -1}));
  // Always update: the same time computes again.
  controller->SetAlwaysUpdate(true);
  controller->Update(5.0f);
  controller->FlushPendingUpdate();
  EXPECT_TRUE(Near(v[0], GePoint3{0.5f, 0.5f, 0.5f}));

  // More vertices than the targets hold: only theirs morph.
  NiPointer<NiTriShape> big = ShapeOf(5);
  controller->SetTarget(big);
  controller->Update(6.0f);
  controller->FlushPendingUpdate();
  const GePoint3* b = big->GetModelData()->GetVertices();
  // Vertex 2 of target 0 holds 3, and 0.6 * 3 = 1.8. Vertices 3 and 4 have no counterpart in the
  // targets and keep their start value.
  EXPECT_TRUE(Near(b[2], GePoint3{1.8f, 1.8f, 1.8f}));
  EXPECT_TRUE(Near(b[3], GePoint3{100, 100, 100}));
  EXPECT_TRUE(Near(b[4], GePoint3{100, 100, 100}));

  // A node is no geometry: refused.
  NiPointer<NiNode> node = new NiNode;
  controller->SetTarget(node);
  // The refused node also leaves no earlier target behind: the controller was on the big shape
  // before and now has none.
  EXPECT_EQ(controller->GetTarget(), nullptr);
  EXPECT_EQ(node->GetControllers(), nullptr);
  EXPECT_FALSE(controller->HasValidTarget());
  // With no target and a new time, neither the update nor the flush may reach for a shape.
  controller->Update(7.0f);
  controller->FlushPendingUpdate();
}

TEST_F(ControllerKindsTest, MorphSlotsAnswerByTargetName) {
  NiPointer<NiGeomMorpherController> controller = Timed(new NiGeomMorpherController);
  // The slots come from the morph data, so without it there are none and no name is found.
  EXPECT_EQ(controller->InterpolatorCount(), 0u);
  EXPECT_EQ(controller->FindInterpolator("smile"), NiInterpController::INVALID_INDEX);
  NiPointer<NiMorphData> data = ThreeTargets(false);
  // Stored in small letters and looked up as "Smile" below, so the search must ignore case.
  data->SetTargetName(1, NiInternedString("smile"));
  controller->SetMorphData(data);
  EXPECT_EQ(controller->InterpolatorCount(), 3u);
  EXPECT_EQ(controller->FindInterpolator("Smile"), 1u);
  EXPECT_EQ(controller->FindInterpolator("FROWN"), 2u);
  EXPECT_EQ(controller->FindInterpolator("grin"), NiInterpController::INVALID_INDEX);
  EXPECT_EQ(controller->FindInterpolator(nullptr), NiInterpController::INVALID_INDEX);
  EXPECT_STREQ(controller->InterpolatorTag(0), "Base");
  // An index past the last slot gives an empty string and not null, so callers can print or
  // compare it directly.
  EXPECT_STREQ(controller->InterpolatorTag(9), "");

  controller->SetWeight(2, 0.75f);
  // A pose interpolator takes the weight of that moment, here 0.75. The later change to 0.25
  // reaches it only through CopyPoseInto.
  NiPointer<NiInterpolator> pose = controller->MakePoseInterpolator(2);
  float value = 0.0f;
  ASSERT_TRUE(pose->FloatAt(0.0f, nullptr, value));
  EXPECT_EQ(value, 0.75f);
  controller->SetWeight(2, 0.25f);
  controller->CopyPoseInto(pose, 2);
  ASSERT_TRUE(pose->FloatAt(1.0f, nullptr, value));
  EXPECT_EQ(value, 0.25f);
  EXPECT_TRUE(controller->AcceptsInterpolator(pose, 0));
  // Weights are single floats, so an interpolator that gives points does not fit a slot.
  EXPECT_FALSE(controller->AcceptsInterpolator(new NiPoint3Interpolator(GePoint3{}), 0));
  NiPointer<NiBlendInterpolator> blend = controller->MakeBlendInterpolator(0, true, true, 0.1f, 3);
  EXPECT_NE(NiDynamicCast<NiBlendFloatInterpolator>(blend), nullptr);

  // Key range over the interpolators present.
  NiPointer<NiFloatData> keys = new NiFloatData;
  keys->ReplaceKeys(FloatKeys<LinearFloatKey>(C::LINKEY, {{2, 0}, {6, 1}}), 2, C::LINKEY);
  controller->ReplaceInterpolator(new NiFloatInterpolator(keys), 1);
  // Just slot 1 has an interpolator, with keys from 2 to 6, so the range shrinks from the [0, 10]
  // set by Timed. Empty slots must not pull the start back to 0.
  controller->RecomputeKeyRange();
  EXPECT_EQ(controller->GetBeginKeyTime(), 2.0f);
  EXPECT_EQ(controller->GetEndKeyTime(), 6.0f);
  // New data drops the interpolators and weights.
  controller->SetMorphData(ThreeTargets(true));
  EXPECT_EQ(controller->InterpolatorAt(1), nullptr);
  EXPECT_EQ(controller->GetWeight(2), 0.0f);
}

TEST_F(ControllerKindsTest, MorphStreamsClonesAndReadsOldKeyedTargets) {
  // Current files: data, interpolators and weights round trip; clones share the data.
  NiPointer<NiTriShape> shape = ShapeOf(3);
  NiPointer<NiGeomMorpherController> controller = Timed(new NiGeomMorpherController);
  controller->SetMorphData(ThreeTargets(true));
  controller->SetTarget(shape);
  controller->SetMorphFlags(NiGeomMorpherController::UPDATE_NORMALS);
  controller->SetAlwaysUpdate(true);
  // Slot 1 has an interpolator and slot 2 only a weight, so both ways of holding a value go
  // through the file.
  controller->ReplaceInterpolator(new NiFloatInterpolator(0.5f), 1);
  controller->SetWeight(2, 0.125f);
  {
    NiNifStream in;
    ASSERT_TRUE(LoadBytes(in, SaveObject(shape))) << in.GetLastErrorMessage();
    auto* loadedShape = NiDynamicCast<NiTriShape>(in.GetObjectAt(0));
    ASSERT_NE(loadedShape, nullptr);
    auto* loaded = NiDynamicCast<NiGeomMorpherController>(loadedShape->GetControllers());
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(controller->IsEqual(loaded));
    EXPECT_TRUE(loaded->GetAlwaysUpdate());
    EXPECT_STREQ(loaded->InterpolatorTag(1), "Smile");
    // The bound encloses every target.
    const NiBoundSphere& bound = loadedShape->GetModelData()->GetBound();
    // All vertices of the shape lie at one point, so a bound around them alone would have radius
    // 0. A larger radius has to come from the targets.
    EXPECT_GT(bound.GetRadius(), 0.0f);
  }
  NiCloningProcess process;
  NiPointer<NiObject> copy = shape->Clone(process);
  auto* cloned = NiDynamicCast<NiGeomMorpherController>(NiDynamicCast<NiTriShape>(copy)->GetControllers());
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetMorphData(), controller->GetMorphData());
  // The morph data is shared, but the interpolators are copied, so the two controllers do not work
  // on the same interpolator object.
  EXPECT_NE(cloned->InterpolatorAt(1), controller->InterpolatorAt(1));
  EXPECT_TRUE(controller->IsEqual(cloned));

  // An old file (the oldest the reader takes): targets "MT n" with keys, no interpolators in
  // the controller.
  NifFileLayout f;
  // The version is set before the writers are made from the layout, so they see the version they
  // write for.
  f.version = Version(10, 1, 0, 0);
  f.types = {"NiGeomMorpherController", "NiMorphData"};
  f.roots = {0};
  {
    NifBlockWriter w(f);
    TimeControllerPart(w);
    // After the controller fields come the morph flags, a link to block 1 with the morph data, and
    // a zero byte for always-update.
    w.U16(0).I32(1).U8(0);
    f.blocks.push_back({0, false, w.Bytes()});
  }
  {
    NifBlockWriter d(f);
    d.ObjectPart();
    d.U32(2).U32(1).U8(0);
    // Target 0 has two linear keys, (0, 0) and (4, 1), and then its single vertex. Target 1 has no
    // keys, just the key type and its vertex.
    d.U32(2).U32(C::LINKEY).F32(0).F32(0).F32(4).F32(1).F32(1).F32(2).F32(3);
    d.U32(0).U32(C::LINKEY).F32(4).F32(5).F32(6);
    f.blocks.push_back({1, false, d.Bytes()});
  }
  const std::vector<uint8_t> old = BuildNif(f);
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, old)) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiGeomMorpherController>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->InterpolatorCount(), 2u);
  EXPECT_STREQ(loaded->InterpolatorTag(0), "MT 0");
  EXPECT_STREQ(loaded->InterpolatorTag(1), "MT 1");
  auto* keyed = NiDynamicCast<NiFloatInterpolator>(loaded->InterpolatorAt(0));
  ASSERT_NE(keyed, nullptr);
  float value = 0.0f;
  // Halfway between the keys (0, 0) and (4, 1) the value is 0.5. Reading it from the controller's
  // slot shows that the keys moved there from the morph data.
  ASSERT_TRUE(keyed->FloatAt(2.0f, nullptr, value));
  EXPECT_TRUE(Near(value, 0.5f));
  // A target with no keys gives an empty slot, not an interpolator without data.
  EXPECT_EQ(loaded->InterpolatorAt(1), nullptr);
  // Saved again: names, no keys; the interpolator is a block of its own.
  NiNifStream again;
  ASSERT_TRUE(LoadBytes(again, SaveObject(loaded))) << again.GetLastErrorMessage();
  auto* resaved = NiDynamicCast<NiGeomMorpherController>(again.GetObjectAt(0));
  ASSERT_NE(resaved, nullptr);
  EXPECT_STREQ(resaved->InterpolatorTag(1), "MT 1");
  EXPECT_NE(NiDynamicCast<NiFloatInterpolator>(resaved->InterpolatorAt(0)), nullptr);
  // The keys now live in the controller's interpolator, so the data of the saved file carries
  // none. Keeping both would leave two sources for one weight.
  EXPECT_EQ(resaved->GetMorphData()->GetTarget(0)->m_spLegacyInterpolator.Get(), nullptr);
  EXPECT_TRUE(loaded->IsEqual(resaved));
}

TEST_F(ControllerKindsTest, MorphCountsPastTheBytesAndTruncationsAreRefused) {
  struct Case {
    const char* what;
    uint32_t version;
    std::function<void(NifBlockWriter&)> body;
  };
  // The counts ask for far more than the few bytes that follow: 0x10000000 vertices of 12 bytes
  // are 3 GiB. The last case has a sensible count and the bytes for one linear key, so the unknown
  // key type 77 is what has to cause the refusal.
  const Case cases[] = {
      {"targets", Version(20, 3, 0, 9), [](NifBlockWriter& w) { w.U32(0x10000000).U32(1).U8(0).I32(-1).F32(1).F32(2).F32(3); }},
      {"vertices", Version(20, 3, 0, 9), [](NifBlockWriter& w) { w.U32(1).U32(0x10000000).U8(0).I32(-1).F32(1); }},
      {"old keys", Version(10, 1, 0, 0), [](NifBlockWriter& w) { w.U32(1).U32(1).U8(0).U32(0x10000000).U32(1).F32(0).F32(1); }},
      {"old key type", Version(10, 1, 0, 0), [](NifBlockWriter& w) { w.U32(1).U32(0).U8(0).U32(1).U32(77).F32(0).F32(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NifFileLayout f;
    f.version = c.version;
    f.types = {"NiMorphData"};
    f.roots = {0};
    NifBlockWriter w(f);
    w.ObjectPart();
    c.body(w);
    f.blocks.push_back({0, false, w.Bytes()});
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, BuildNif(f)));
    EXPECT_EQ(s.GetObjectCount(), 0u);
  }
  // A controller counting more interpolators than its bytes.
  {
    NifFileLayout f;
    f.types = {"NiGeomMorpherController"};
    f.roots = {0};
    NifBlockWriter w(f);
    TimeControllerPart(w);
    // One slot here is a link and a weight, 8 bytes. 0x20000000 of them make 2^32 bytes, which
    // wraps to 0 in 32-bit arithmetic, so a size check done in 32 bits would let this count
    // through.
    w.U16(0).I32(-1).U8(0).U32(0x20000000).I32(-1).F32(0);
    f.blocks.push_back({0, false, w.Bytes()});
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, BuildNif(f)));
  }
  // Every truncation of a scene with all four controller kinds.
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> shape = ShapeOf(3);
  root->AttachChild(shape);
  // The root and the shape each carry two controllers, and the look-at points at the shape's own
  // parent, so the file also has chained controllers and a link back up the tree.
  NiPointer<NiGeomMorpherController> morph = new NiGeomMorpherController;
  morph->SetMorphData(ThreeTargets(true));
  morph->ReplaceInterpolator(new NiFloatInterpolator(0.5f), 1);
  morph->SetTarget(shape);
  NiPointer<NiPathController> path = new NiPathController;
  path->SetPathData(Loop());
  path->SetPercentData(PercentOverFour());
  path->SetTarget(root);
  NiPointer<NiLookAtController> look = new NiLookAtController;
  look->SetLookAt(root);
  look->SetTarget(shape);
  NiPointer<NiBoneLODController> lod = new NiBoneLODController;
  lod->SetNumLODs(1);
  lod->SetBoneList(0, {root.Get()});
  lod->SetSkinList(0, {NiBoneLODController::SkinPair{shape, new NiSkinInstance}});
  lod->AddGeometry(shape);
  lod->SetTarget(root);
  const std::vector<uint8_t> full = SaveObject(root);
  {
    NiNifStream s;
    // The whole file must load first. Otherwise the failures below would say nothing about the
    // cuts.
    ASSERT_TRUE(LoadBytes(s, full)) << s.GetLastErrorMessage();
  }
  // The lengths tried are 0, 3, 6 and so on, all shorter than the full file. Length 0 is the empty
  // file.
  for (size_t n = 0; n < full.size(); n += 3) {
    std::vector<uint8_t> cut(full.begin(), full.begin() + long(n));
    NiNifStream s;
    ASSERT_FALSE(LoadBytes(s, cut)) << n;
  }
}

}  // namespace
}  // namespace morphlodtest
