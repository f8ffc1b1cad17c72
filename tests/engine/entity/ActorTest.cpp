/*
 * Drives a test actor through its public calls and reads the results back from the scene graph it
 * controls. The helpers build a small model out of collision nodes or one textured square; a test
 * then sets state, usually runs Update with a chosen time step, and compares transforms,
 * materials, shader names or extra data. Many setters only record a request that the next Update
 * carries out, so the order of setter, Update and check matters. The code under test also relies
 * on process-wide state such as the actor count, shader factory, display settings, switches and
 * module singletons. The fixtures and some tests put that state back, so that one test does not
 * change the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "engine/entity/GeActorImpl.h"
#include "engine/entity/GeActorProperty.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeModelShading.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/scene/GeMapStaticLight.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/material/NiMaterial.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/support/ActorTestSupport.h"
#include "tests/support/TestMaterial.h"

namespace actorbase {

using actortest::AddCollision;
using actortest::MakeSkinned;
using actortest::MakeSquare;
using TestActor = actortest::TestActor;

// Actors made here are not counted by the entity module: the count is put back after each test.
class ActorTest : public ::testing::Test {
protected:
  void SetUp() override { m_count = TotalActorCount; }
  void TearDown() override { TotalActorCount = m_count; }

  // A model root holding one collision node per sphere; the spheres get their world bounds.
  std::unique_ptr<TestActor> ActorWithSpheres(const std::vector<NiBoundSphere>& spheres) {
    auto actor = std::make_unique<TestActor>();
    NiNode* root = new NiNode;
    std::vector<NiNode*> nodes;
    for (size_t i = 0; i < spheres.size(); ++i) {
      nodes.push_back(new NiNode);
      AddCollision(nodes.back());
      root->AttachChild(nodes.back());
    }
    actor->SetModel(root);
    // The bounds can be given only once the nodes hang in the model, so the footprint is computed
    // again by hand afterwards; without that call it would not reflect these spheres.
    for (size_t i = 0; i < spheres.size(); ++i) nodes[i]->SetWorldBound(spheres[i]);
    actor->ComputeFootprint();
    return actor;
  }

  int32_t m_count = 0;
};

bool Near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }

// ---- spheres, top height, footprint

TEST_F(ActorTest, PickTestsEachSphereWithItsLimitedRadius) {
  // The factor may grow a sphere to 100 at most, but that limit does not shrink a sphere which is
  // already larger. So 90 x 2 = 180 is tested as 100, 120 x 2 stays at its own 120, and 40 x 2 =
  // 80 and 50 x 0.5 = 25 are below the limit.
  struct Case {
    float factor, radius, tested;
  } cases[] = {{2.0f, 90.0f, 100.0f}, {2.0f, 120.0f, 120.0f}, {2.0f, 40.0f, 80.0f}, {0.5f, 50.0f, 25.0f}};
  for (const Case& c : cases) {
    auto actor = ActorWithSpheres({NiBoundSphere(GePoint3{}, c.radius)});
    const GePoint3 up{0, 1, 0};
    // The ray runs along +y, shifted sideways in x, so it hits exactly when the shift is below the
    // tested radius. Half a unit to either side of it pins the radius down: for 100, x = 99.5 hits
    // and x = 100.5 misses.
    EXPECT_TRUE(actor->Pick(GePoint3{c.tested - 0.5f, -1000, 0}, up, c.factor)) << c.factor << " " << c.radius;
    EXPECT_FALSE(actor->Pick(GePoint3{c.tested + 0.5f, -1000, 0}, up, c.factor)) << c.factor << " " << c.radius;
    // Pointing away misses; an origin inside hits whatever the direction.
    EXPECT_FALSE(actor->Pick(GePoint3{0, -1000, 0}, GePoint3{0, -1, 0}, c.factor));
    EXPECT_TRUE(actor->Pick(GePoint3{0, 0, 1}, GePoint3{0, -1, 0}, c.factor));
  }
  auto none = ActorWithSpheres({});
  EXPECT_FALSE(none->Pick(GePoint3{0, -1000, 0}, GePoint3{0, 1, 0}, 1.0f));
  // A factor that is not a number must count as a miss, even with the ray going through the
  // centre.
  auto nan = ActorWithSpheres({NiBoundSphere(GePoint3{}, 50)});
  EXPECT_FALSE(nan->Pick(GePoint3{0, -1000, 0}, GePoint3{0, 1, 0}, std::nanf("")));
}

TEST_F(ActorTest, TopHeightKeepsOrReplacesItsTargetAndSmooths) {
  // The target follows a higher value at once, but a lower one only when the drop is more than 20.
  // The shown height then closes 0.75 of the gap per second: from 80 towards 85 in 0.1 s it moves
  // 5 x 0.1 x 0.75 = 0.375, and towards 59 it moves -21 x 0.075 = -1.575.
  struct Case {
    float smoothed;
    int32_t target, value;
    int32_t expectedTarget;
    float expectedSmoothed;
  } cases[] = {
      {80.0f, 80, 70, 80, 80.0f},  // 10 below: kept
      {80.0f, 80, 85, 85, 80.0f + 5.0f * 0.1f * 0.75f},
      {80.0f, 80, 59, 59, 80.0f - 21.0f * 0.1f * 0.75f},  // more than 20 below: replaced
      {0.0f, 80, 70, 80, 80.0f},   // nothing shown yet: jumps
      {0.0f, 0, 70, 70, 70.0f},
      {10.0f, 80, 70, 80, 80.0f},  // more than 50 away: jumps
  };
  for (const Case& c : cases) {
    // Value = centre z - actor z + radius.
    auto actor = ActorWithSpheres({NiBoundSphere(GePoint3{0, 0, float(c.value) - 10.0f + 5.0f}, 10.0f),
                                   NiBoundSphere(GePoint3{0, 0, -100.0f}, 10.0f)});
    // With the actor at z = 5, a value of 70 puts the first sphere at z = 65, and 65 - 5 + 10 =
    // 70. The second sphere gives -100 - 5 + 10 = -95, so the result is right only if the highest
    // sphere wins.
    actor->SetPosition(GePoint3{0, 0, 5.0f});
    // Puts the smoothed and target heights in place directly, so each case starts from a known
    // state without running earlier updates.
    actor->SetTopHeightState(c.smoothed, c.target);
    actor->Update(0.1f);
    EXPECT_EQ(actor->GetTargetTopHeight(), c.expectedTarget) << c.target << " " << c.value;
    EXPECT_NEAR(actor->GetSmoothedTopHeight(), c.expectedSmoothed, 1e-3f) << c.target << " " << c.value;
  }
  // Tracking off: nothing moves.
  auto actor = ActorWithSpheres({NiBoundSphere(GePoint3{0, 0, 60}, 10.0f)});
  actor->SetFlags(actor->GetFlags() & ~GeActorImpl::FLAG_TOP_TRACKING);
  actor->Update(0.1f);
  EXPECT_EQ(actor->GetTopHeight(), 0);
}

TEST_F(ActorTest, FootprintFromTheSpheresExtents) {
  // Both pairs span 100 in x. The first spans -50 to 110 = 160 in y and gives the mean, (100 +
  // 160) / 2 = 130; the second spans only 140 in y and gives the smaller extent, 100.
  EXPECT_EQ(ActorWithSpheres({NiBoundSphere({0, 0, 0}, 50), NiBoundSphere({0, 60, 0}, 50)})->GetFootprintSize(),
            130.0f);
  EXPECT_EQ(ActorWithSpheres({NiBoundSphere({0, 0, 0}, 50), NiBoundSphere({0, 40, 0}, 50)})->GetFootprintSize(),
            100.0f);
  // Set before the bounds: collected again once they are known.
  auto actor = ActorWithSpheres({NiBoundSphere({0, 0, 0}, 50), NiBoundSphere({0, 60, 0}, 50)});
  actor->CollectCollisionSpheres(nullptr, nullptr);
  // Nothing was collected, so the size is 120 and not the 130 the two spheres would give.
  EXPECT_EQ(actor->GetFootprintSize(), 120.0f);
  EXPECT_TRUE(actor->GetCollisionSpheres().empty());
}

// ---- transform

std::unique_ptr<TestActor> SquareActor(const NiColor& ambient = NiColor{0.2f, 0.4f, 0.6f}) {
  auto actor = std::make_unique<TestActor>();
  NiNode* root = new NiNode;
  NiTriShape* square = MakeSquare("square", 50.0f, ambient);
  // The diffuse colour differs from the ambient one, so a colour test can tell whether each was
  // restored from its own saved value.
  static_cast<NiMaterialProperty*>(square->GetProperty(NiProperty::MATERIAL))->SetDiffuseColor(NiColor{0.3f, 0.3f, 0.3f});
  root->AttachChild(square);
  AddCollision(square);
  actor->SetModel(root);
  return actor;
}

// The model looks along its local -y axis, so turning that vector by the root's rotation gives the
// facing in the world.
GePoint3 Forward(const NiAVObject* root) { return root->GetRotate() * GePoint3{0, -1, 0}; }

TEST_F(ActorTest, FacingTurnsAtFourPiRadiansASecond) {
  // Opposite: by way of the auxiliary direction, a half turn in a quarter second.
  auto actor = SquareActor();
  // The flag true sets the facing at once, which gives the turn a known start; false leaves the
  // turn to the updates.
  actor->SetFacing(GePoint{0, -1}, true);
  actor->SetFacing(GePoint{0, 1}, false);
  float elapsed = 0.0f;
  const GeActorTransformProperty* t = actor->GetTransformProperty();
  // The exact comparison works because the last step lands on the requested direction itself
  // instead of close to it. The one-second limit ends the loop if that never happens.
  while (elapsed < 1.0f && !(t->GetCurrentFacing().x == 0.0f && t->GetCurrentFacing().y == 1.0f)) {
    actor->Update(0.01f);
    elapsed += 0.01f;
    // The direction must stay a unit vector during the turn as well, since a shorter one would
    // distort the rotation built from it.
    EXPECT_NEAR(std::hypot(t->GetCurrentFacing().x, t->GetCurrentFacing().y), 1.0f, 1e-4f);
  }
  // Half a turn is pi radians, and pi / (4 pi) = 0.25 s, or 25 steps of 0.01 s. The window leaves
  // about one step on each side for rounding in the summed time.
  EXPECT_GE(elapsed, 0.24f);
  EXPECT_LE(elapsed, 0.265f);
  const GePoint3 f = Forward(actor->root);
  EXPECT_NEAR(f.x, 0.0f, 1e-4f);
  EXPECT_NEAR(f.y, 1.0f, 1e-4f);

  // A small turn snaps in one update.
  actor->SetFacing(GePoint{std::sin(0.1f), std::cos(0.1f)}, false);
  // One update of 0.01 s can turn 4 pi x 0.01 = 0.126 radians, which is more than the 0.1 that is
  // left.
  actor->Update(0.01f);
  EXPECT_EQ(t->GetCurrentFacing().x, t->GetFacing().x);
  EXPECT_EQ(t->GetCurrentFacing().y, t->GetFacing().y);
  // Yaw is measured from +x, so +y is 90 degrees and a turn of 0.1 radians towards +x gives 90 -
  // 5.73 = 84.27.
  EXPECT_NEAR(actor->GetYawDegrees(), 90.0f - 0.1f * 180.0f / 3.1415927f, 1e-3f);
}

TEST_F(ActorTest, StateSetBeforeTheModelAppliesAtTheFirstUpdateAfterIt) {
  TestActor actor;
  actor.SetPosition(GePoint3{10, 20, 30});
  actor.SetFacingDegrees(0.0f, true);  // facing +x
  actor.SetScale(2.0f);
  // This update finds no model to write to. It must leave the position, facing and scale pending,
  // or the model set next would never receive them.
  actor.Update(0.1f);
  NiNode* root = new NiNode;
  actor.SetModel(root);
  // No time passes here, which shows that the pending state is written in full and not blended in
  // over time.
  actor.Update(0.0f);
  EXPECT_EQ(root->GetTranslate(), (GePoint3{10, 20, 30}));
  EXPECT_EQ(root->GetScale(), 2.0f);
  const GePoint3 f = Forward(root);
  EXPECT_NEAR(f.x, 1.0f, 1e-5f);
  EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  EXPECT_EQ(actor.loads, 2);
}

TEST_F(ActorTest, TiltTurnsTheUpAxisOntoTheNormalOverItsDuration) {
  auto actor = SquareActor();
  actor->Update(0.0f);
  GePoint3 up;
  actor->root->GetRotate().GetCol(2, up);
  const GeMatrix3 before = actor->root->GetRotate();
  // The normal is already the up axis, so there is no angle to turn through: no tilt may start and
  // the rotation must stay exactly equal.
  actor->TiltToNormal(up, 0.5f);
  EXPECT_FALSE(actor->GetTransformProperty()->IsTilting());
  actor->Update(0.1f);
  EXPECT_EQ(actor->root->GetRotate(), before);

  GePoint3 n{0.6f, 0.0f, 0.8f};
  actor->TiltToNormal(n, 0.5f);
  ASSERT_TRUE(actor->GetTransformProperty()->IsTilting());
  // Half of the 0.5 s duration. The bounds only demand that x lies clearly between its start at 0
  // and its end at 0.6, so they do not fix the shape of the movement.
  actor->Update(0.25f);
  GePoint3 half;
  actor->root->GetRotate().GetCol(2, half);
  EXPECT_GT(half.x, 0.05f);
  EXPECT_LT(half.x, 0.55f);
  // The total is now 0.55 s, past the duration of 0.5 s, so the tilt must stop on the normal and
  // not turn beyond it.
  actor->Update(0.3f);
  actor->root->GetRotate().GetCol(2, up);
  EXPECT_NEAR(up.x, 0.6f, 1e-4f);
  EXPECT_NEAR(up.z, 0.8f, 1e-4f);

  // A zero normal stops the tilt instead of turning about a NaN axis.
  actor->TiltToNormal(GePoint3{}, 0.5f);
  EXPECT_FALSE(actor->GetTransformProperty()->IsTilting());
  actor->ResetTilt();
  EXPECT_FALSE(actor->GetTransformProperty()->IsTilting());
}

TEST_F(ActorTest, DirectionTiltCarriesTheForwardAxisOntoTheDirection) {
  // Unit vectors, since they are compared directly with the rotated forward axis. The last two lie
  // along that axis, (0, -1, 0) and its opposite, where the cross product is zero and gives no
  // axis to turn about.
  const GePoint3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0.6f, 0.8f, 0}, {-0.6f, -0.48f, 0.64f}, {0, -1, 0}, {0, 1, 0}};
  for (const GePoint3& d : directions) {
    auto actor = SquareActor();
    EXPECT_TRUE(actor->SetDirection(d));
    actor->Update(0.0f);
    const GePoint3 f = Forward(actor->root);
    EXPECT_NEAR(f.x, d.x, 1e-4f) << d.x << "," << d.y << "," << d.z;
    EXPECT_NEAR(f.y, d.y, 1e-4f) << d.x << "," << d.y << "," << d.z;
    EXPECT_NEAR(f.z, d.z, 1e-4f) << d.x << "," << d.y << "," << d.z;
  }
}

TEST_F(ActorTest, NumbersFromScriptsNeverReachTheTransformAsNaN) {
  auto actor = SquareActor();
  const float nan = std::nanf("");
  actor->SetPosition(GePoint3{1, 2, 3});
  // A position with one bad component is refused as a whole: y and z stay 2 and 3 and do not
  // become 0.
  actor->SetPosition(GePoint3{nan, 0, 0});
  actor->SetFacing(GePoint{nan, 1}, true);
  actor->SetFacingDegrees(nan, true);
  actor->SetScale(nan);
  actor->SetDirection(GePoint3{0, nan, 0});
  actor->SetDirection(GePoint3{});  // zero: no tilt
  actor->TiltToNormal(GePoint3{nan, 0, 1}, 1.0f);
  // Colour is handled one component at a time, unlike the position: the three NaN values leave
  // their components as they were, while the valid 0.5 for blue is taken.
  actor->SetColor(nan, nan, 0.5f, nan);
  actor->SetFacing(GePoint{0, 0}, false);  // zero stays zero
  actor->Update(0.1f);
  // A second update also covers values carried from one update to the next, where a NaN could
  // appear late.
  actor->Update(0.1f);
  const GeTransform& t = actor->root->GetLocalTransform();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(t.rotation.Get(r, c)));
  EXPECT_EQ(t.translate, (GePoint3{1, 2, 3}));
  EXPECT_EQ(t.scale, 1.0f);
  const GeColor colour = actor->GetColor();
  EXPECT_EQ(colour.r, 1.0f);
  EXPECT_EQ(colour.b, 0.5f);
}

// ---- colour

NiMaterialProperty* MaterialOf(TestActor& actor) {
  // Assumes a model from SquareActor, whose first child is the square; the cast is not checked.
  // The material is read from the property state the geometry is drawn with, whereas AlphaOf looks
  // in the geometry's own property list and may return null.
  auto* geometry = static_cast<NiGeometry*>(actor.root->GetAt(0));
  return static_cast<NiMaterialProperty*>(geometry->GetPropertyState()->GetProperty(NiProperty::MATERIAL));
}
NiAlphaProperty* AlphaOf(TestActor& actor) {
  auto* geometry = static_cast<NiGeometry*>(actor.root->GetAt(0));
  return static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
}
void ExpectColour(const NiColor& c, float r, float g, float b, const char* what) {
  EXPECT_NEAR(c.r, r, 1e-5f) << what;
  EXPECT_NEAR(c.g, g, 1e-5f) << what;
  EXPECT_NEAR(c.b, b, 1e-5f) << what;
}

TEST_F(ActorTest, ColourRequestsChangeTheMaterialsFromTheirOwnValues) {
  auto actor = SquareActor();
  NiMaterialProperty* material = MaterialOf(*actor);

  // A component of -1 keeps the current value. Every component starts at 1, so only green changes.
  actor->SetColor(-1.0f, 0.5f, -1.0f, -1.0f);
  const GeColor c = actor->GetColor();
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.5f);
  EXPECT_EQ(c.b, 1.0f);
  EXPECT_EQ(c.a, 1.0f);

  actor->SetColor(1, 1, 1, 0.5f);
  // Taken after SetColor and before Update, because the request reaches the material only in
  // Update.
  uint32_t revision = material->GetRevisionID();
  actor->Update(0.1f);
  EXPECT_GT(material->GetRevisionID(), revision);
  // White means "use the model's own colours", so only the alpha changes, and an alpha below 1
  // turns blending on.
  ExpectColour(material->GetAmbientColor(), 0.2f, 0.4f, 0.6f, "own ambient kept");
  ExpectColour(material->GetDiffuseColor(), 0.3f, 0.3f, 0.3f, "own diffuse kept");
  EXPECT_EQ(material->GetAlpha(), 0.5f);
  NiAlphaProperty* alpha = AlphaOf(*actor);
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->GetAlphaBlending());
  EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
  EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
  EXPECT_TRUE(alpha->GetAlphaTesting());
  EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_GREATER);

  actor->SetColor(1, 0, 0, 1);
  actor->Update(0.1f);
  // Any colour other than white replaces ambient and diffuse alike; it is not multiplied with the
  // model's own colours.
  ExpectColour(material->GetAmbientColor(), 1, 0, 0, "red ambient");
  ExpectColour(material->GetDiffuseColor(), 1, 0, 0, "red diffuse");
  EXPECT_EQ(material->GetAlpha(), 1.0f);
  EXPECT_FALSE(alpha->GetAlphaBlending());  // its own blending again

  // Same colour again: nothing to do.
  revision = material->GetRevisionID();
  actor->SetColor(1, 0, 0, 1);
  actor->Update(0.1f);
  EXPECT_EQ(material->GetRevisionID(), revision);

  // Back to white: the own colours, from the values saved at the first change.
  actor->SetColor(1, 1, 1, 1);
  actor->Update(0.1f);
  ExpectColour(material->GetAmbientColor(), 0.2f, 0.4f, 0.6f, "own again");
}

TEST_F(ActorTest, HighlightBrightensOnlyAWhiteActor) {
  auto white = SquareActor();
  // The highlight is written to the material at once, without an Update. The factor 2.5 turns 0.2,
  // 0.4 and 0.6 into 0.5, 1.0 and 1.5, so the result is not cut off at 1.
  white->SetHighlighted(true);
  EXPECT_TRUE(white->IsHighlighted());
  ExpectColour(MaterialOf(*white)->GetAmbientColor(), 0.5f, 1.0f, 1.5f, "white x 2.5");
  white->SetHighlighted(false);
  ExpectColour(MaterialOf(*white)->GetAmbientColor(), 0.2f, 0.4f, 0.6f, "white back");

  auto grey = SquareActor();
  grey->SetColor(0.5f, 0.5f, 0.5f, 1.0f);
  // No Update has run since SetColor, so the highlight call must also bring the pending grey to
  // the material.
  grey->SetHighlighted(true);
  ExpectColour(MaterialOf(*grey)->GetAmbientColor(), 0.5f, 0.5f, 0.5f, "grey not brightened");

  // The highlight flag only while allowed.
  white->SetHighlightFlag(true);
  EXPECT_TRUE(white->GetHighlightFlag());
  // The flag is cleared before the permission is withdrawn, so the last check shows that setting
  // it was refused and not that an old value was dropped.
  white->SetHighlightFlag(false);
  white->SetHighlightAllowed(0);
  white->SetHighlightFlag(true);
  EXPECT_FALSE(white->GetHighlightFlag());
}

TEST_F(ActorTest, ColourLayersShowAndTakeTurnsEveryOneAndAHalfSeconds) {
  auto actor = SquareActor();
  NiMaterialProperty* material = MaterialOf(*actor);
  actor->Update(0.1f);
  // The index 0xFFFF asks for the first free layer, and the call returns the index it used.
  EXPECT_EQ(actor->SetColorLayer(0xFFFF, 1, 0, 0, 1), 0u);
  actor->Update(0.1f);  // a new layer shows without another change
  ExpectColour(material->GetAmbientColor(), 1, 0, 0, "first layer");
  EXPECT_EQ(actor->SetColorLayer(0xFFFF, 0, 1, 0, 1), 1u);
  std::string seen;
  std::vector<int> changes;
  for (int i = 0; i < 40; ++i) {
    actor->Update(0.1f);
    // A question mark stands for a colour that is neither layer. It would show up in the string
    // below, so blended or missing colours fail the test too.
    const char now = material->GetAmbientColor().r == 1.0f ? 'r' : (material->GetAmbientColor().g == 1.0f ? 'g' : '?');
    if (seen.empty() || seen.back() != now) {
      seen += now;
      changes.push_back(i);
    }
  }
  // 4 s of updates: the newest layer first, then a change once more than 1.5 s have passed.
  EXPECT_EQ(seen, "grg");
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_GE(changes[2] - changes[1], 15);  // 15 x 0.1f already passes 1.5 in single precision
  EXPECT_LE(changes[2] - changes[1], 16);

  // Bad index: 0 and no change; a valid index overwrites and shows.
  EXPECT_EQ(actor->SetColorLayer(7, 0, 0, 1, 1), 0u);
  EXPECT_EQ(actor->GetColorProperty()->GetLayers().size(), 2u);
  EXPECT_EQ(actor->SetColorLayer(1, 0, 0, 1, 1), 1u);
  // With layer 0 gone, the overwritten layer 1 is the only one left, so it must show after one
  // update without waiting for its turn.
  actor->ClearColorLayer(0);
  actor->Update(0.1f);
  ExpectColour(material->GetAmbientColor(), 0, 0, 1, "overwritten layer");
  actor->ClearColorLayer(1);
  actor->Update(0.1f);
  ExpectColour(material->GetAmbientColor(), 0.2f, 0.4f, 0.6f, "no layer: the base colour");
  // Once the base colour is back there is nothing left to write or to alternate, so the property
  // must settle.
  EXPECT_FALSE(actor->GetColorProperty()->IsDirty());
  // The first free layer is reused.
  EXPECT_EQ(actor->SetColorLayer(0xFFFF, 1, 1, 0, 1), 0u);
}

TEST_F(ActorTest, TintMultipliesAtOnce) {
  auto actor = SquareActor();
  // The tint reaches the material without an Update and multiplies the model's own colour: 0.4 x
  // 0.5 = 0.2. Later it multiplies a requested colour in the same way, though SetColor itself
  // still needs the Update.
  actor->GetColorProperty()->SetTint(0.5f, 0.5f, 0.5f);
  ExpectColour(MaterialOf(*actor)->GetAmbientColor(), 0.1f, 0.2f, 0.3f, "tinted own colour");
  actor->SetColor(1, 0, 0, 1);
  actor->Update(0.0f);
  ExpectColour(MaterialOf(*actor)->GetAmbientColor(), 0.5f, 0, 0, "tinted red");
}

// ---- shaders

// Shaders by name, as the effect files would give them.
class TestShaderFactory : public NiShaderFactory {
public:
  // Only the name counts; the other two arguments are ignored. An unknown name gives null, which
  // lets a test decide which composed names exist, and a null name is looked up as the empty one.
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    auto it = shaders.find(name ? name : "");
    return it == shaders.end() ? nullptr : it->second.Get();
  }
  void Add(const std::string& name) { shaders[name] = new niftest::TestShader(name.c_str()); }
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
  std::map<std::string, NiPointer<NiShader>> shaders;
};

// Replaces the global shader factory for the length of a test. The graphics module is created
// after the test factory is installed and destroyed before the previous factory returns, so it
// exists only while the test factory is in place. TearDown also restores the shadow level and the
// plain-shader switch, which tests change freely.
class ShaderTest : public ActorTest {
protected:
  void SetUp() override {
    ActorTest::SetUp();
    m_previous = NiShaderFactory::GetInstance();
    m_factory = new TestShaderFactory;
    TestShaderFactory::Install(m_factory);
    GeGraphicsModuleImpl::Instance();
    PlainShaderSwitch = false;
    m_shadowLevel = GetDisplaySettings().scene.shadowLevel;
  }
  void TearDown() override {
    GetDisplaySettings().scene.shadowLevel = m_shadowLevel;
    PlainShaderSwitch = false;
    GeGraphicsModuleImpl::DestroyInstance();
    TestShaderFactory::Install(m_previous);
    m_factory = nullptr;
    ActorTest::TearDown();
  }
  // An empty string means the geometry has no active material, so "no shader" can be compared like
  // any other name.
  static std::string ShaderOf(NiGeometry* geometry) {
    NiMaterial* material = geometry->GetActiveMaterial();
    return material ? material->GetName().c_str() : "";
  }
  NiShaderFactory* m_previous = nullptr;
  NiPointer<TestShaderFactory> m_factory;
  int32_t m_shadowLevel = 0;
};

TEST_F(ShaderTest, ComposedNames) {
  NiNode* bones = new NiNode;
  // The skinned cases share this bone node, so a counted reference keeps it alive until the last
  // of them has been released.
  NiPointer<NiNode> keep = bones;
  auto square = [](uint16_t uvSets = 1) {
    NiTriShape* s = MakeSquare("s", 1, NiColor{1, 1, 1}, true, uvSets);
    return s;
  };
  auto withVc = [&](uint32_t mode) {
    NiTriShape* s = square();
    auto* vc = new NiVertexColorProperty;
    vc->SetSourceMode(mode);
    s->AddProperty(vc);
    return s;
  };
  auto withMaps = [&](NiTriShape* s, bool gloss, bool glow, bool glossShaderMap) {
    auto* t = static_cast<NiTexturingProperty*>(s->GetProperty(NiProperty::TEXTURING));
    if (gloss) t->SetMap(NiTexturingProperty::GLOSS_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    if (glow) t->SetMap(NiTexturingProperty::GLOW_INDEX, new NiTexturingProperty::Map(nullptr, 0));
    // The gloss part of the name depends on this shader map: the case with only the GLOSS_INDEX
    // map gets no "Gs", while the avatar case, which has both, does.
    if (glossShaderMap) t->SetShaderMap(11, new NiTexturingProperty::ShaderMap(nullptr, 0));
    return s;
  };
  struct Case {
    const char* what;
    NiTriShape* geometry;
    int32_t lights, uvKind, shadow, simple;
    bool plain;
    int32_t shadowLevel;
    const char* expected;
  };
  // A name is put together from left to right. The last case starts with "Avatar" for 5 bones,
  // adds "Gs" and "Gw" for its maps and "P2" for two lights. "Simple" drops the lights, so 3
  // become "P0", and two texture sets replace the light part with "Sa", "Ps" or nothing. "Sm"
  // needs both the shadow argument and a shadow level above 0. Plain shaders reduce everything to
  // "Model".
  const Case cases[] = {
      {"plain model", square(), 0, 0, 0, 0, false, 1, "ModelP0"},
      {"lights", square(), 2, 0, 0, 0, false, 1, "ModelP2"},
      {"lights past 4 as given", square(), 7, 0, 0, 0, false, 1, "ModelP7"},
      {"emissive colours", withVc(1), 0, 0, 0, 0, false, 1, "ModelSeP0"},
      {"ambient-diffuse colours", withVc(2), 1, 0, 0, 0, false, 1, "ModelSadP1"},
      {"ignored colours", withVc(0), 0, 0, 0, 0, false, 1, "ModelP0"},
      {"simple", square(), 3, 0, 0, 1, false, 1, "ModelP0"},
      {"simple two sets", square(2), 3, 0, 0, 1, false, 1, "ModelSa"},
      {"two sets kind 1", square(2), 3, 1, 0, 0, false, 1, "ModelSa"},
      {"two sets kind 2", square(2), 3, 2, 0, 0, false, 1, "ModelPs"},
      {"two sets kind 0", square(2), 3, 0, 0, 0, false, 1, "Model"},
      {"glow", withMaps(square(), false, true, false), 0, 0, 0, 0, false, 1, "ModelGwP0"},
      {"gloss without a gloss texture", withMaps(square(), true, false, false), 0, 0, 0, 0, false, 1, "ModelP0"},
      {"shadow", square(), 1, 0, 1, 0, false, 1, "ModelP1Sm"},
      {"shadow option off", square(), 1, 0, 1, 0, false, 0, "ModelP1"},
      {"plain shaders", withVc(1), 2, 0, 1, 0, true, 1, "Model"},
      {"4 bones", MakeSkinned("k", 4, 40, bones), 0, 0, 0, 0, false, 1, "ModelSkP0"},
      {"5 bones", MakeSkinned("k", 5, 40, bones), 0, 0, 0, 0, false, 1, "AvatarP0"},
      {"avatar part", withMaps(MakeSkinned("k", 5, 40, bones), true, true, true), 2, 0, 0, 0, false, 1,
       "AvatarGsGwP2"},
  };
  for (const Case& c : cases) {
    // Takes ownership of the geometry built in the table, so it is freed at the end of its own
    // round.
    NiPointer<NiTriShape> hold = c.geometry;
    // Collects the properties into the geometry's property state before the name is composed from
    // them.
    c.geometry->UpdateProperties();
    PlainShaderSwitch = c.plain;
    GetDisplaySettings().scene.shadowLevel = c.shadowLevel;
    EXPECT_EQ(ComposeShaderName(c.geometry, c.lights, c.uvKind, c.shadow, c.simple), c.expected) << c.what;
  }
  EXPECT_EQ(ComposeShaderName(nullptr, 0, 0, 0, 0), "");
}

TEST_F(ShaderTest, AssignmentSparesEffectPartsAndClearsUntexturedGeometry) {
  // Neither "ModelSkP4" nor "AvatarP4" is registered. The pass with many lights therefore meets
  // unknown names for the skinned parts, and the pass without lights meets known ones.
  for (const char* name : {"ModelP0", "ModelP4", "ModelSkP0", "AvatarP0", "Glow", "Glow_ModelSkin", "Glow_Skin"})
    m_factory->Add(name);
  NiPointer<NiNode> root = new NiNode;
  NiNode* bones = new NiNode;
  root->AttachChild(bones);
  NiTriShape* plain = MakeSquare("body", 1, NiColor{1, 1, 1});
  NiTriShape* four = MakeSkinned("four", 4, 40, bones);
  NiTriShape* five = MakeSkinned("five", 5, 40, bones);
  NiTriShape* bare = MakeSquare("bare", 1, NiColor{1, 1, 1}, false);
  // One part carries the effect name itself, while the part called "inside" only has a parent with
  // such a name; both must be left out.
  NiTriShape* named = MakeSquare("weapon_effect_", 1, NiColor{1, 1, 1});
  NiNode* effectNode = new NiNode;
  effectNode->SetName(NiInternedString("fx_effect_01"));
  NiTriShape* inside = MakeSquare("inside", 1, NiColor{1, 1, 1});
  effectNode->AttachChild(inside);
  for (NiAVObject* child : {static_cast<NiAVObject*>(plain), static_cast<NiAVObject*>(four),
                            static_cast<NiAVObject*>(five), static_cast<NiAVObject*>(bare),
                            static_cast<NiAVObject*>(named), static_cast<NiAVObject*>(effectNode)})
    root->AttachChild(child);
  root->UpdateProperties();
  // Gives the untextured part a shader first, since clearing could not be seen on a part that
  // never had one.
  bare->ApplyShaderAsMaterial(m_factory->shaders["Glow"]);
  ASSERT_EQ(ShaderOf(bare), "Glow");

  AssignModelShaders(root, 9, 0, 0, 0);  // 9 lights count as 4
  EXPECT_EQ(ShaderOf(plain), "ModelP4");
  EXPECT_EQ(ShaderOf(four), "");   // "ModelSkP4" is unknown: left alone
  EXPECT_EQ(ShaderOf(bare), "");   // no base texture: shader material cleared
  EXPECT_EQ(ShaderOf(named), "");
  EXPECT_EQ(ShaderOf(inside), "");
  AssignModelShaders(root, 0, 0, 0, 0);
  EXPECT_EQ(ShaderOf(four), "ModelSkP0");
  EXPECT_EQ(ShaderOf(five), "AvatarP0");

  // The given name is used as it is for unskinned geometry; skinned geometry gets "_ModelSkin"
  // with 4 bones and "_Skin" with 5.
  AssignSkinnedShader(root, "Glow");
  EXPECT_EQ(ShaderOf(plain), "Glow");
  EXPECT_EQ(ShaderOf(four), "Glow_ModelSkin");
  EXPECT_EQ(ShaderOf(five), "Glow_Skin");
  EXPECT_EQ(ShaderOf(named), "");
  EXPECT_EQ(ShaderOf(inside), "");
  AssignSkinnedShader(root, "Unknown");  // unknown: everything keeps its shader
  EXPECT_EQ(ShaderOf(plain), "Glow");
}

TEST_F(ShaderTest, TheEntityModuleChoosesShadersForTheMapsStaticLights) {
  m_factory->Add("ModelP2");
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* plain = MakeSquare("body", 1, NiColor{1, 1, 1});
  root->AttachChild(plain);
  root->UpdateProperties();
  // Init registers the hook through which the light code reaches the shader assignment, and
  // destroying the module must remove it again, or the hook would outlive its module.
  GeEntityModuleImpl::Instance()->Init();
  GeStaticLightShaderHook hook = GetStaticLightShaderHook();
  ASSERT_NE(hook, nullptr);
  // The light count of 2 goes through to the composed name, hence "ModelP2".
  hook(root, 2, 0, false, nullptr);
  EXPECT_EQ(ShaderOf(plain), "ModelP2");
  GeEntityModuleImpl::DestroyInstance();
  EXPECT_EQ(GetStaticLightShaderHook(), nullptr);
  GeFactoryModuleImpl::DestroyInstance();  // made by the module's start; later suites make their own
}

TEST_F(ShaderTest, LightingConstantsOnlyWithVertexColours) {
  m_factory->Add("ModelSadP0");
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* coloured = MakeSquare("c", 1, NiColor{1, 1, 1});
  auto* vc = new NiVertexColorProperty;
  // Source mode 2 gives the "Sad" in the shader name and makes the geometry carry the lighting
  // constants; the second square has no vertex colours and must receive none.
  vc->SetSourceMode(2);
  vc->SetLightingMode(0);
  coloured->AddProperty(vc);
  NiTriShape* plain = MakeSquare("p", 1, NiColor{1, 1, 1});
  root->AttachChild(coloured);
  root->AttachChild(plain);
  root->UpdateProperties();
  AssignModelShaders(root, 0, 0, 0, 0);
  auto* mode = NiDynamicCast<NiIntegerExtraData>(coloured->GetExtraData(NiInternedString("nLightingMode")));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetValue(), 0);
  auto* material = NiDynamicCast<NiFloatsExtraData>(coloured->GetExtraData(NiInternedString("ModelMaterial")));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetValue(0), 1.0f);
  EXPECT_EQ(ShaderOf(coloured), "ModelSadP0");
  EXPECT_EQ(plain->GetExtraData(NiInternedString("nLightingMode")), nullptr);
  // A second assignment must update the extra data already attached. The check reads through the
  // pointer taken earlier, so a replacement object would not satisfy it.
  vc->SetLightingMode(1);
  AssignModelShaders(root, 0, 0, 0, 0);
  EXPECT_EQ(mode->GetValue(), 1);
}

TEST_F(ShaderTest, ShaderComponentAssignsByNameAndSuspendsPointLights) {
  m_factory->Add("ModelP0");
  m_factory->Add("Glow");
  auto actor = SquareActor();
  auto* geometry = static_cast<NiGeometry*>(actor->root->GetAt(0));
  GeActorShderEffectComponent* component = actor->GetShaderEffectComponent();
  ASSERT_NE(component, nullptr);
  ASSERT_NE(component->GetPointLighting(), nullptr);
  // Naming a shader suspends point lighting at once, but the geometry gets the shader only in the
  // next Update, which also clears the dirty mark.
  component->SetShaderName("Glow");
  EXPECT_TRUE(component->IsSuspended());
  actor->Update(0.1f);
  EXPECT_EQ(ShaderOf(geometry), "Glow");
  EXPECT_FALSE(component->IsDirty());
  // The default name returns to composed names: an unlit square without vertex colours gives
  // "ModelP0".
  component->SetShaderName(GeShderEffectComponent::kDefaultShader);
  actor->Update(0.1f);
  EXPECT_EQ(ShaderOf(geometry), "ModelP0");
}

// Stands in for the light cells and records each request, so a test can count how often a cell was
// applied and which one it was.
struct Cells : GeActorLightCells {
  float size = 100.0f;
  std::vector<std::pair<int32_t, int32_t>> applied;
  float GetLightCellSize() const override { return size; }
  void ApplyLightCell(int32_t x, int32_t y, NiAVObject*) override { applied.emplace_back(x, y); }
};

TEST_F(ActorTest, PointLightCellFollowsTheActorUnlessSuspendedOrSwitchedOff) {
  Cells cells;
  // The registration keeps a plain pointer to a local object, so it has to be removed before this
  // test returns.
  SetActorLightCells(&cells);
  auto actor = SquareActor();
  actor->SetPosition(GePoint3{250, 120, 0});
  actor->Update(0.1f);
  // The second update stays in the same cell and must not apply it again. The cell is position /
  // size rounded down: 250 / 100 gives 2 and 120 / 100 gives 1.
  actor->Update(0.1f);
  ASSERT_EQ(cells.applied.size(), 1u);
  EXPECT_EQ(cells.applied[0], (std::pair<int32_t, int32_t>{2, 1}));
  GeActorShderEffectComponent* component = actor->GetShaderEffectComponent();
  component->SetSuspended(1);
  actor->SetPosition(GePoint3{450, 120, 0});
  actor->Update(0.1f);
  EXPECT_EQ(cells.applied.size(), 1u);
  // The actor moved to cell 4 while suspended. That move must not be lost, so the first update
  // after resuming applies the cell.
  component->SetSuspended(0);
  actor->Update(0.1f);
  ASSERT_EQ(cells.applied.size(), 2u);
  EXPECT_EQ(cells.applied[1], (std::pair<int32_t, int32_t>{4, 1}));
  // A cell size of zero (or not a number) skips the cell.
  for (float size : {0.0f, -5.0f, std::nanf("")}) {
    cells.size = size;
    // The move to x = 850 stays unapplied through all three bad sizes and while the switch is on.
    // It is made up for once both are back to normal, which gives the third entry.
    actor->SetPosition(GePoint3{850, 120, 0});
    actor->Update(0.1f);
  }
  EXPECT_EQ(cells.applied.size(), 2u);
  cells.size = 100.0f;
  // True switches the point lights off.
  PointLightSwitch = true;
  actor->Update(0.1f);
  EXPECT_EQ(cells.applied.size(), 2u);
  PointLightSwitch = false;
  actor->Update(0.1f);
  EXPECT_EQ(cells.applied.size(), 3u);
  SetActorLightCells(nullptr);
}

TEST_F(ActorTest, DefaultMaterialModelMaterialAndFade) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* body = MakeSquare("body", 1, NiColor{1, 1, 1});
  NiTriShape* glossy = MakeSquare("glossy", 1, NiColor{1, 1, 1});
  static_cast<NiTexturingProperty*>(glossy->GetProperty(NiProperty::TEXTURING))
      ->SetMap(NiTexturingProperty::GLOSS_INDEX, new NiTexturingProperty::Map(nullptr, 0));
  NiTriShape* fx = MakeSquare("effect_glow", 1, NiColor{1, 1, 1});
  NiNode* inner = new NiNode;
  NiTriShape* own = MakeSquare("own", 1, NiColor{1, 1, 1});
  const float other[3] = {7, 7, 7};
  // This part starts with its own data under the same name, to show that SetModelMaterial replaces
  // it with the shared object.
  own->AddExtraData(NiInternedString("ModelMaterial"), new NiFloatsExtraData(3, other));
  inner->AttachChild(own);
  for (NiAVObject* child : {static_cast<NiAVObject*>(body), static_cast<NiAVObject*>(glossy),
                            static_cast<NiAVObject*>(fx), static_cast<NiAVObject*>(inner)})
    root->AttachChild(child);
  root->UpdateProperties();

  const float values[3] = {0.35f, 0.3f, 0.2f};
  // The three values are emissive, diffuse and ambient, in that order, each used as a grey. A part
  // with a gloss map gets an emissive of 0.25 instead of the 0.35 passed in.
  ApplyActorDefaultMaterial(root, values);
  auto material = [](NiGeometry* g) {
    return static_cast<NiMaterialProperty*>(g->GetPropertyState()->GetProperty(NiProperty::MATERIAL));
  };
  ExpectColour(material(body)->GetEmittance(), 0.35f, 0.35f, 0.35f, "emissive");
  ExpectColour(material(body)->GetDiffuseColor(), 0.3f, 0.3f, 0.3f, "diffuse");
  ExpectColour(material(body)->GetAmbientColor(), 0.2f, 0.2f, 0.2f, "ambient");
  ExpectColour(material(glossy)->GetEmittance(), 0.25f, 0.25f, 0.25f, "gloss emissive");
  ExpectColour(material(fx)->GetEmittance(), 0, 0, 0, "effect part untouched");

  SetModelMaterial(root, 1, 2, 3);
  NiExtraData* shared = root->GetExtraData(NiInternedString("ModelMaterial"));
  ASSERT_NE(shared, nullptr);
  // The whole subtree refers to one object held by the root, effect parts included, although the
  // default material leaves those out. The second call is therefore visible through any part.
  for (NiGeometry* g : {static_cast<NiGeometry*>(body), static_cast<NiGeometry*>(own), static_cast<NiGeometry*>(fx)})
    EXPECT_EQ(g->GetExtraData(NiInternedString("ModelMaterial")), shared);
  SetModelMaterial(root, 4, 5, 6);
  EXPECT_EQ(static_cast<NiFloatsExtraData*>(own->GetExtraData(NiInternedString("ModelMaterial")))->GetValue(2), 6.0f);
  SetModelMaterial(nullptr, 1, 1, 1);

  GeModelFade fade;
  InitFade(fade, 0);
  // The null entry checks that gaps in the list are skipped.
  const std::vector<NiGeometry*> list = {body, nullptr};
  // A full fade takes 1.2 s, so 0.6 s reaches 0.5. The value is also written to each geometry as
  // "FadeAlpha", where a shader can read it.
  UpdateFade(fade, 0.6f, list);
  EXPECT_NEAR(fade.alpha, 0.5f, 1e-5f);
  auto* alpha = NiDynamicCast<NiFloatExtraData>(body->GetExtraData(NiInternedString("FadeAlpha")));
  ASSERT_NE(alpha, nullptr);
  EXPECT_NEAR(alpha->GetValue(), 0.5f, 1e-5f);
  UpdateFade(fade, 0.6f, list);
  EXPECT_EQ(fade.alpha, 1.0f);
  // Reaching full alpha does not end the fade in the same update; the next one clears "fading" and
  // sets "changed".
  EXPECT_EQ(fade.fading, 1);
  EXPECT_EQ(fade.changed, 0);
  UpdateFade(fade, 0.1f, list);
  EXPECT_EQ(fade.fading, 0);
  EXPECT_EQ(fade.changed, 1);
}

TEST(ActorNames, EffectPartsAreFoundCharacterByCharacter) {
  // The name must contain "effect_" with this exact case and the underscore. The literals are
  // split after the hex escapes because 'e' and 'f' are hex digits and would otherwise be read as
  // part of the escape. In "\x81\x40" the second byte completes the character, so the 'e' after it
  // starts a new one and the name matches.
  struct Case {
    const char* name;
    bool effect;
  } cases[] = {{"weapon_effect_", true}, {"effect_", true}, {"Effect_", false}, {"effect", false},
               {"\x81" "effect_", false},  // the 'e' is the second byte of a double-byte character
               {"\x81\x40" "effect_", true}, {"", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(IsEffectPartName(c.name), c.effect) << (c.name ? c.name : "null");
}

// ---- pick pairs, links, effects

TEST_F(ActorTest, PickPairsAnswerThroughTheFirstActor) {
  auto first = ActorWithSpheres({NiBoundSphere({0, 0, 0}, 50)});
  auto second = ActorWithSpheres({NiBoundSphere({1000, 0, 0}, 50)});
  auto third = std::make_unique<TestActor>();
  // Released from its smart pointer so that it can be destroyed in the middle of the test, while
  // the pair still refers to it.
  auto* thirdRaw = ActorWithSpheres({NiBoundSphere({2000, 0, 0}, 50)}).release();
  const GePoint3 up{0, 1, 0};
  const GePoint3 atSecond{1000, -500, 0}, atThird{2000, -500, 0};
  ActorPickPair pair;
  // The actor to be covered comes first and the one that answers for both comes second. Afterwards
  // the covered actor no longer reports hits of its own, so one click does not find two actors.
  pair.Attach(second.get(), first.get());
  EXPECT_TRUE(first->Pick(atSecond, up, 1.0f));
  EXPECT_FALSE(second->Pick(atSecond, up, 1.0f));
  EXPECT_TRUE(pair.PickEither(atSecond, up, 1.0f));

  pair.Attach(thirdRaw, first.get());
  EXPECT_TRUE(second->Pick(atSecond, up, 1.0f));  // replaced: picks alone again
  EXPECT_EQ(second->GetPickProxy(), nullptr);
  EXPECT_FALSE(first->Pick(atSecond, up, 1.0f));
  EXPECT_TRUE(first->Pick(atThird, up, 1.0f));

  delete thirdRaw;  // destroyed: the pair forgets it
  EXPECT_EQ(pair.second, nullptr);
  EXPECT_FALSE(first->Pick(atThird, up, 1.0f));
  EXPECT_TRUE(first->Pick(GePoint3{0, -500, 0}, up, 1.0f));
  pair.Detach();
  EXPECT_EQ(first->GetPickProxy(), nullptr);
  EXPECT_EQ(pair.first, nullptr);
}

// Counts its updates and draws, and lets a test choose with "late" which of the two drawing passes
// it belongs to.
class CountingEffect : public GeEffect {
public:
  bool Load(const Desc&, bool) override { return true; }
  void Update(float) override { ++updates; }
  void Draw() override { ++draws; }
  bool IsDrawnLate() const override { return late; }
  int updates = 0, draws = 0;
  bool late = false;
};

TEST_F(ActorTest, EffectsAreUpdatedAndDrawnByTheirPass) {
  auto actor = SquareActor();
  // These references keep the effects alive after the actor lets go of them, so their target and
  // state can still be read, even after the actor is gone.
  GeEntityPtr owned(new CountingEffect), late(new CountingEffect), attached(new CountingEffect);
  static_cast<CountingEffect*>(late.Get())->late = true;
  actor->AttachEffect(late.Get());
  actor->AttachEffectAt("square", owned.Get(), 3);
  EXPECT_EQ(owned->GetTarget(), actor.get());
  EXPECT_EQ(owned->GetTargetNodeName(), "square");
  actor->AddAttachedEffect(attached);
  // Adding the same effect twice enters it twice, so it is updated and drawn twice per pass. A
  // single removal further down takes out both entries.
  actor->AddAttachedEffect(attached);
  EXPECT_EQ(attached->GetTarget(), actor.get());
  actor->UpdateEffects(0.1f);
  EXPECT_EQ(static_cast<CountingEffect*>(owned.Get())->updates, 1);
  EXPECT_EQ(static_cast<CountingEffect*>(attached.Get())->updates, 2);
  actor->RenderEffects();
  actor->RenderLateEffects();
  EXPECT_EQ(static_cast<CountingEffect*>(owned.Get())->draws, 1);
  // Both passes have run, yet the late effect was drawn once: the normal pass left it out.
  EXPECT_EQ(static_cast<CountingEffect*>(late.Get())->draws, 1);
  EXPECT_EQ(static_cast<CountingEffect*>(attached.Get())->draws, 2);
  // Out of view, the drawing pass does nothing, so the count stays at 1.
  actor->SetInView(false);
  actor->RenderEffects();
  EXPECT_EQ(static_cast<CountingEffect*>(owned.Get())->draws, 1);
  EXPECT_FALSE(actor->IsDisplayed());

  actor->RemoveAttachedEffect(attached);
  EXPECT_TRUE(actor->GetAttachedEffects().empty());
  EXPECT_EQ(attached->GetTarget(), nullptr);
  // The effect is found by its pointer and the name plays no part. Detaching ends it: the state
  // becomes 2, it is no longer alive and its target is cleared.
  actor->DetachEffectNamed("ignored", owned.Get());
  EXPECT_EQ(owned->GetState(), 2);
  EXPECT_FALSE(owned->IsAlive());
  EXPECT_EQ(owned->GetTarget(), nullptr);
  // Both effects are attached again so that destroying the actor has targets to clear; a target
  // left behind would point at freed memory.
  actor->AttachEffectAt("square", owned.Get(), 0);
  actor->AddAttachedEffect(attached);
  actor.reset();  // releases its parts: no effect points at it any more
  EXPECT_EQ(attached->GetTarget(), nullptr);
  EXPECT_EQ(owned->GetTarget(), nullptr);
  EXPECT_EQ(late->GetState(), 2);
}

TEST_F(ActorTest, NodesLinksFlagsAndTheNearestNode) {
  auto actor = SquareActor();
  actor->SetPosition(GePoint3{0, 0, 0});
  actor->root->SetName(NiInternedString("root"));
  EXPECT_TRUE(actor->HasNode("square"));
  EXPECT_FALSE(actor->HasNode("missing"));
  EXPECT_EQ(actor->FindNode(""), actor->root);
  EXPECT_EQ(actor->GetNodePosition("missing"), (GePoint3{}));
  GeEntityPtr effect(new CountingEffect);
  actor->AttachEffectNear(GePoint3{1, 1, 1}, effect.Get());  // inside the square's sphere
  // The effect is tied to the node named "root", not to the square whose sphere contains the
  // point.
  EXPECT_EQ(effect->GetTargetNodeName(), "root");
  GeEntityPtr far(new CountingEffect);
  actor->AttachEffectNear(GePoint3{5000, 0, 0}, far.Get());
  EXPECT_EQ(far->GetTarget(), nullptr);

  int linked = 0;
  actor->SetLink(&linked, 1);
  // Only link 1 holds the pointer afterwards; asking for link 2 gives null.
  actor->SetLink(&linked, 2);
  EXPECT_EQ(actor->GetLink(1), &linked);
  EXPECT_EQ(actor->GetLink(2), nullptr);
  EXPECT_EQ(actor->GetFlags(), 0x39u);
  // The starting flags 0x39 have neither of the bits in 0x06; selecting the actor sets both
  // together.
  actor->SetSelected(true);
  EXPECT_EQ(actor->GetFlags() & 0x06u, 0x06u);
  EXPECT_TRUE(actor->IsDisplayed());
  actor->SetCulled(1);
  EXPECT_FALSE(actor->IsDisplayed());
  actor->SetFixedTime(true);
  EXPECT_FALSE(actor->IsTimeRunning());
  // Without a scene module: no anchor, full ground light.
  float x = 0, y = 0, depth = 0;
  EXPECT_FALSE(actor->ProjectTitleAnchor(x, y, depth, 1.0f));
  EXPECT_EQ(actor->GroundShadeFactor(), 1.0f);
  // With a model the empty name finds the root, but without one there is no node to find.
  TestActor empty;
  EXPECT_FALSE(empty.HasNode(""));
}

TEST_F(ActorTest, NamePlateMadeOnFirstUseAndRemovedWithTheParts) {
  // Peek does not create the manager, so this tells whether the test itself brings it into being
  // and has to destroy it at the end.
  const bool managerBefore = GeActorTitleMgr::Peek() != nullptr;
  auto actor = SquareActor();
  EXPECT_FALSE(actor->IsTitleShown());  // asking makes no plate
  // Instance creates the manager if needed. Counts are compared with this one, because plates of
  // other actors may already exist.
  const size_t before = GeActorTitleMgr::Instance()->GetCount();
  actor->SetTitleText(1, "name");
  EXPECT_EQ(GeActorTitleMgr::Instance()->GetCount(), before + 1);
  actor->ShowTitle(true);
  actor->SetTitleAnchorBone(true);
  EXPECT_TRUE(actor->IsTitleShown());
  EXPECT_TRUE(actor->GetTitleAnchorBone());
  // A mark needs an image the imagesets know, and one of the six slots.
  EXPECT_FALSE(actor->SetTitleMark(5, "mark", GePoint{}, GeSize{16, 16}));
  EXPECT_FALSE(actor->SetTitleMark(5, nullptr, GePoint{}, GeSize{16, 16}));
  EXPECT_FALSE(actor->SetTitleMark(6, "mark", GePoint{}, GeSize{16, 16}));
  EXPECT_EQ(actor->GetTitleHeight(), 14.0f);  // the base height: without a screen nothing measures the line
  actor->HideTitleMarks();
  actor->ReleaseParts();
  EXPECT_EQ(GeActorTitleMgr::Instance()->GetCount(), before);
  // Asking after the release must not make a new plate, just as at the start.
  EXPECT_FALSE(actor->IsTitleShown());
  if (!managerBefore) GeActorTitleMgr::DestroyInstance();
}

}  // namespace actorbase
