/*
 * Checks effects, their model pool, the components that run them for an entity, and swoosh trails,
 * by building small scene graphs by hand, stepping them with chosen frame times and reading back
 * the nodes, properties and vertex data. World positions matter throughout: a test that moves a
 * bone updates that part of the graph before the next trail step reads it. The effect count, the
 * bump hooks, the model cache and the cull switch outlive a single test, so the fixture puts them
 * back afterwards. Expected values come from simple arithmetic on the inputs, so a changed
 * constant in the engine shows up as a wrong number here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEffectImpl.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/entity/GeTextureHelpers.h"
#include "engine/entity/SwooshTrail.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "tests/support/ActorTestSupport.h"

namespace effecttest {
namespace {

using actortest::MakeSquare;
using TestActor = actortest::TestActor;

// The texture tests compare pointers, so separate instances of this class are enough to tell one
// texture from another and no image is needed.
class PlainTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

// An effect kind built in the test: Load takes the model from the record's file through the
// cache, else the model the test gives.
class ModelEffect : public GeEffectImpl {
public:
  // The type decides which cache pool Load asks and which draw passes pick the effect up, so tests
  // pass another type to reach the weapon passes.
  explicit ModelEffect(int32_t type = TYPE_NIF) : GeEffectImpl(type) {}
  bool Load(const Desc& desc, bool) override {
    // The kind is checked before the cast below because static_cast does no check of its own; any
    // other description is refused before the effect is touched.
    if (desc.GetKind() != 0) return false;
    const auto& nif = static_cast<const NifDesc&>(desc);
    SetFilePath(nif.modelFile);
    // The pool is keyed by effect type and file together. A taken model has left the pool, so this
    // smart pointer keeps it alive until OnModelLoaded has received it. A pooled model wins over
    // next, and with neither one OnModelLoaded receives null.
    NiPointer<NiNode> model = GeEffectNifCache::Instance()->Take(m_type, nif.modelFile);
    OnModelLoaded(model ? model.Get() : next.Get());
    return true;
  }
  void Draw() override {
    // Counted before the base class runs, so a pass that reaches the effect is recorded even when
    // it has no model to draw.
    ++draws;
    GeEffectImpl::Draw();
  }
  bool UsesTargetNode() const override { return usesTarget; }
  NiPointer<NiNode> next;
  int draws = 0;
  // Cleared by the culling test to get an effect that is still drawn while its actor is culled.
  bool usesTarget = true;
};

// The cast relies on GetProperty returning the property of the kind asked for. The result is null
// when the object has none, so tests that start without a material assert on it before use.
NiMaterialProperty* MaterialOf(NiAVObject* object) {
  return static_cast<NiMaterialProperty*>(object->GetProperty(NiProperty::MATERIAL));
}
// Null until something attaches an alpha property; the fade mode test depends on telling that null
// apart from a property that merely has blending off.
NiAlphaProperty* AlphaOf(NiAVObject* object) {
  return static_cast<NiAlphaProperty*>(object->GetProperty(NiProperty::ALPHA));
}

// A square with ambient, diffuse and emissive set, its material only (no alpha property).
NiTriShape* ColouredSquare(const char* name, const NiColor& ambient, const NiColor& diffuse, const NiColor& emissive,
                           float alpha = 1.0f) {
  // MakeSquare sets the ambient colour from its last argument; the other material values are
  // written afterwards on the material it made.
  NiTriShape* shape = MakeSquare(name, 10.0f, ambient);
  MaterialOf(shape)->SetDiffuseColor(diffuse);
  MaterialOf(shape)->SetEmittance(emissive);
  MaterialOf(shape)->SetAlpha(alpha);
  return shape;
}

// Compares red, green and blue; alpha lives apart in the material and is checked separately by the
// tests.
void ExpectColour(const NiColor& actual, const NiColor& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
}

class EffectTest : public ::testing::Test {
protected:
  // The count is compared with a saved value, not with zero, because effects made elsewhere in the
  // process may already be in it.
  void SetUp() override { m_total = TotalEffectCount; }
  void TearDown() override {
    TotalEffectCount = m_total;
    // An empty hook set replaces the one installed by the Stop test, whose callback would
    // otherwise go on recording effects destroyed in later tests.
    SetEffectBumpHooks({});
    // Dropping the cache releases its pooled models and starts the next test with empty pools and
    // the cache enabled.
    GeEffectNifCache::DestroyInstance();
    CullActorEffect = false;
  }
  int32_t m_total = 0;
};

// ---- the effect base

TEST_F(EffectTest, ANegativeScaleIsWrittenAsItsSizeAndTheAgeDrivesTheModel) {
  NiPointer<ModelEffect> effect = new ModelEffect;
  auto* root = new NiNode;
  effect->OnModelLoaded(root);
  // The sign stays in the effect while the node gets the size: -2 is kept by GetScale, and the
  // root is scaled by 2.
  effect->SetScale(-2.0f);
  effect->SetPosition({1, 2, 3});
  effect->Update(0.25f);
  effect->Update(0.5f);
  EXPECT_FLOAT_EQ(root->GetScale(), 2.0f);
  EXPECT_FLOAT_EQ(effect->GetScale(), -2.0f);
  // Update adds each step to the age, 0.25 + 0.5 = 0.75.
  EXPECT_FLOAT_EQ(effect->GetAge(), 0.75f);
  EXPECT_FLOAT_EQ(root->GetWorldTranslate().y, 2.0f);
  EXPECT_FLOAT_EQ(effect->GetPosition().z, 3.0f);
}

TEST_F(EffectTest, ColourMultipliesTheSavedMaterialAndSparesFadeModeTwo) {
  NiPointer<ModelEffect> effect = new ModelEffect;
  auto* root = new NiNode;
  // The three colours differ in each channel, so a mix-up of ambient, diffuse and emissive would
  // show in the products checked below.
  const NiColor amb{0.5f, 0.25f, 1.0f}, diff{0.2f, 0.4f, 0.6f}, emit{1.0f, 0.5f, 0.0f};
  NiTriShape* plain = ColouredSquare("plain", amb, diff, emit);
  root->AttachChild(plain);
  auto* kept = new NiNode;
  // The mark sits on the parent node, not on the geometry, so this also checks that fade mode 2
  // covers the whole branch beneath it.
  kept->AddExtraData(NiInternedString("EffectFadeMode"), new NiIntegerExtraData(2));
  NiTriShape* own = ColouredSquare("own", amb, diff, emit);
  kept->AttachChild(own);
  root->AttachChild(kept);
  auto* other = new NiNode;  // fade mode 1 colours as usual
  other->AddExtraData(NiInternedString("EffectFadeMode"), new NiIntegerExtraData(1));
  NiTriShape* nested = ColouredSquare("nested", amb, diff, emit, 0.8f);
  other->AttachChild(nested);
  root->AttachChild(other);
  effect->OnModelLoaded(root);

  // Loading saved the materials and gave each geometry the alpha property 236.
  ASSERT_NE(AlphaOf(plain), nullptr);
  EXPECT_EQ(AlphaOf(plain)->GetFlags(), 236);
  EXPECT_EQ(AlphaOf(own), nullptr) << "fade mode 2 keeps its own state";
  EXPECT_TRUE(AlphaOf(nested)->GetAlphaBlending()) << "alpha 0.8 blends";

  effect->SetColor(1.0f, 0.0f, 0.5f, 1.0f);
  // Each channel is the saved value times the effect colour: ambient (0.5, 0.25, 1.0) times (1, 0,
  // 0.5) gives (0.5, 0, 0.5), and diffuse (0.2, 0.4, 0.6) gives (0.2, 0, 0.3).
  ExpectColour(MaterialOf(plain)->GetAmbientColor(), {0.5f, 0.0f, 0.5f}, "ambient");
  ExpectColour(MaterialOf(plain)->GetDiffuseColor(), {0.2f, 0.0f, 0.3f}, "diffuse");
  ExpectColour(MaterialOf(plain)->GetEmittance(), {1.0f, 0.0f, 0.0f}, "emissive");
  ExpectColour(MaterialOf(own)->GetAmbientColor(), amb, "fade mode 2");
  ExpectColour(MaterialOf(nested)->GetAmbientColor(), {0.5f, 0.0f, 0.5f}, "fade mode 1");
  EXPECT_FALSE(AlphaOf(plain)->GetAlphaBlending());

  // The same colour again changes nothing.
  const uint32_t revision = MaterialOf(plain)->GetRevisionID();
  effect->SetColor(1.0f, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(MaterialOf(plain)->GetRevisionID(), revision);

  // Negative components keep theirs: only the alpha changes, and blending comes on.
  effect->SetColor(-1, -1, -1, 0.5f);
  // The material is written again for the new alpha although its rgb values come out as before.
  EXPECT_EQ(MaterialOf(plain)->GetRevisionID(), revision + 4);
  ExpectColour(MaterialOf(plain)->GetAmbientColor(), {0.5f, 0.0f, 0.5f}, "kept rgb");
  EXPECT_FLOAT_EQ(MaterialOf(plain)->GetAlpha(), 0.5f);
  // The saved alpha is a factor too: 0.8 times 0.5 gives 0.4.
  EXPECT_FLOAT_EQ(MaterialOf(nested)->GetAlpha(), 0.4f);
  EXPECT_TRUE(AlphaOf(plain)->GetAlphaBlending());
  EXPECT_TRUE(AlphaOf(nested)->GetAlphaBlending());
  // The effect reports the colour in force, not the arguments of the last call: green is still the
  // 0 set earlier, not -1.
  const GeColor colour = effect->GetColor();
  EXPECT_FLOAT_EQ(colour.g, 0.0f);
  EXPECT_FLOAT_EQ(colour.a, 0.5f);

  // Back to white: the saved values come back, blending only where the model blended.
  effect->SetColor(1, 1, 1, 1);
  // Green was multiplied by 0 before, so a diffuse green of 0.4 can come back from the saved copy
  // alone and not from the material's present value.
  ExpectColour(MaterialOf(plain)->GetDiffuseColor(), diff, "restored");
  EXPECT_FALSE(AlphaOf(plain)->GetAlphaBlending());
  // The nested square was loaded with alpha 0.8, so it needs blending even at full effect colour.
  EXPECT_TRUE(AlphaOf(nested)->GetAlphaBlending());

  // The saved values clone with the model.
  auto* saved = NiDynamicCast<EffectMaterial>(plain->GetExtraData(NiInternedString("EffectMaterial")));
  ASSERT_NE(saved, nullptr);
  // CloneDefault hands back a plain object, so the smart pointer holds it while the cast below
  // looks at its real type.
  NiPointer<NiObject> copy = saved->CloneDefault();
  auto* cloned = NiDynamicCast<EffectMaterial>(copy.Get());
  ASSERT_NE(cloned, nullptr);
  ExpectColour(cloned->m_emissive, emit, "clone");
  EXPECT_FLOAT_EQ(cloned->m_alpha, 1.0f);
}

TEST_F(EffectTest, ApplyColorAddsAMissingMaterial) {
  NiPointer<ModelEffect> effect = new ModelEffect;
  NiPointer<NiTriShape> bare = MakeSquare("bare", 1.0f, {});
  // MakeSquare supplies a material, so it is taken off first to reach the case where ApplyColor
  // has to make one.
  bare->RemoveProperty(NiProperty::MATERIAL);
  effect->ApplyColor(GeColor{0.5f, 0.5f, 0.5f, 0.25f}, bare);
  ASSERT_NE(MaterialOf(bare), nullptr);
  EXPECT_FLOAT_EQ(MaterialOf(bare)->GetAlpha(), 0.25f);
  // The new material starts from an ambient of 0.5, so a factor of 0.5 gives 0.25; the result is
  // coloured in the same call, not on the next one.
  ExpectColour(MaterialOf(bare)->GetAmbientColor(), {0.25f, 0.25f, 0.25f}, "default ambient x 0.5");
  EXPECT_TRUE(AlphaOf(bare)->GetAlphaBlending());
  EXPECT_EQ(AlphaOf(bare)->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
  EXPECT_EQ(AlphaOf(bare)->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
}

TEST_F(EffectTest, AnimationInfoSpansEveryController) {
  NiPointer<ModelEffect> effect = new ModelEffect;
  // Both outputs start at values the first successful call must not leave behind, so it is seen to
  // write them.
  bool loops = true;
  float length = -1.0f;
  EXPECT_FALSE(effect->GetAnimationInfo(0, loops, length)) << "no model";

  auto* root = new NiNode;
  NiTriShape* shape = MakeSquare("s", 1.0f, {});
  root->AttachChild(shape);
  effect->OnModelLoaded(root);
  // A model without controllers still counts as success: the call returns true with length 0 and
  // no loop. False is kept for an effect with no model.
  ASSERT_TRUE(effect->GetAnimationInfo(0, loops, length));
  EXPECT_FALSE(loops);
  EXPECT_EQ(length, 0.0f) << "no controllers";

  auto controller = [](float begin, float end, NiTimeController::CycleType cycle) {
    auto* c = new NiTimeController;
    c->SetBeginKeyTime(begin);
    c->SetEndKeyTime(end);
    c->SetCycleType(cycle);
    return c;
  };
  root->SetControllers(controller(0.5f, 2.0f, NiTimeController::CLAMP));
  MaterialOf(shape)->SetControllers(controller(0.25f, 1.0f, NiTimeController::CLAMP));
  ASSERT_TRUE(effect->GetAnimationInfo(0, loops, length));
  EXPECT_FALSE(loops);
  // The span runs from the earliest begin to the latest end over all controllers, here 2.0 - 0.25
  // = 1.75. The root alone would give 1.5, so the material's controller must have been visited.
  EXPECT_FLOAT_EQ(length, 1.75f) << "property controllers count";
  shape->SetControllers(controller(1.0f, 3.5f, NiTimeController::LOOP));
  ASSERT_TRUE(effect->GetAnimationInfo(0, loops, length));
  EXPECT_TRUE(loops);
  // The shape's controller moves the latest end to 3.5, and 3.5 - 0.25 = 3.25. One looping
  // controller is enough to report a loop even though the other two clamp.
  EXPECT_FLOAT_EQ(length, 3.25f);
  root->SetControllers(nullptr);
  MaterialOf(shape)->SetControllers(nullptr);
  shape->SetControllers(nullptr);
}

TEST_F(EffectTest, StopLeavesAFinishedEffectAloneAndLeavesTheBumpRegistry) {
  // The callback captures nothing, so it can reach this list only because the list is static. A
  // static also keeps its contents between runs of the test, hence the clear.
  static std::vector<GeEffect*> removed;
  removed.clear();
  GeEffectBumpHooks hooks;
  hooks.remove = [](GeEffect* e, void*) { removed.push_back(e); };
  SetEffectBumpHooks(hooks);
  NiPointer<ModelEffect> effect = new ModelEffect;
  // Finished is set by hand first: Stop must not pull a finished effect back to the stopping
  // state, nor call the remove hook for it.
  effect->SetState(GeEffectImpl::STATE_FINISHED);
  effect->Stop();
  EXPECT_EQ(effect->GetState(), 2);
  EXPECT_FALSE(effect->IsStopping());
  EXPECT_TRUE(removed.empty());
  effect->SetState(0);
  // From state 0 the same call moves the effect to state 1 and calls the hook once.
  effect->Stop();
  EXPECT_EQ(effect->GetState(), 1);
  EXPECT_TRUE(effect->IsStopping());
  ASSERT_EQ(removed.size(), 1u);
  // Kept for the comparison below; after the reset the address is compared but never followed.
  GeEffect* raw = effect.Get();
  effect = nullptr;
  ASSERT_EQ(removed.size(), 2u) << "the destructor leaves it too";
  EXPECT_EQ(removed[1], raw);
  effect = new ModelEffect;
  effect->SetFadeTime(-1.0f);
  // A negative fade time is stored as 0.
  EXPECT_EQ(effect->GetFadeTime(), 0.0f);
}

TEST_F(EffectTest, OnlyEffectsTheModuleCountedLowerTheCount) {
  const int32_t before = TotalEffectCount;
  { NiPointer<ModelEffect> direct = new ModelEffect; }
  EXPECT_EQ(TotalEffectCount, before) << "an actor's own effect was never counted";
  // Raised by hand to stand for the counting done when an effect is made through the module.
  // MarkCounted then makes the destructor lower it; without the mark the total would end one too
  // high.
  ++TotalEffectCount;
  {
    NiPointer<ModelEffect> counted = new ModelEffect;
    counted->MarkCounted();
  }
  EXPECT_EQ(TotalEffectCount, before);
}

TEST_F(EffectTest, TheBaseTextureTransformIsMadeOnFirstUse) {
  NiPointer<ModelEffect> effect = new ModelEffect;
  auto* root = new NiNode;
  // Placed first among the children to show that the search passes over geometry without a
  // texture.
  root->AttachChild(MakeSquare("untextured", 1.0f, {}, false));
  NiTriShape* textured = MakeSquare("textured", 1.0f, {});
  root->AttachChild(textured);
  NiTriShape* second = MakeSquare("second", 1.0f, {});
  root->AttachChild(second);
  effect->OnModelLoaded(root);
  // Follows the texturing property without a null check, so it is for the textured squares only.
  auto mapOf = [](NiAVObject* o) {
    return static_cast<NiTexturingProperty*>(o->GetProperty(NiProperty::TEXTURING))->GetBaseMap();
  };
  // A translation of 0, 0 equals the starting value, so no transform is made and the base map
  // stays as loaded.
  effect->SetTextureTranslate(0.0f, 0.0f);
  EXPECT_EQ(mapOf(textured)->GetTextureTransform(), nullptr) << "unchanged: nothing applied";
  effect->SetTextureRotation(0.5f);
  NiTextureTransform* transform = mapOf(textured)->GetTextureTransform();
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(mapOf(second)->GetTextureTransform(), nullptr) << "only the first textured geometry";
  EXPECT_FLOAT_EQ(transform->m_fRotate, 0.5f);
  // The transform is centred at 0.5, 0.5, so a rotation turns the image about its middle instead
  // of a corner.
  EXPECT_FLOAT_EQ(transform->m_afCenter[0], 0.5f);
  EXPECT_FLOAT_EQ(transform->m_afCenter[1], 0.5f);
  EXPECT_EQ(transform->GetMethod(), NiTextureTransform::MAYA_TRANSFORM);
  effect->SetTextureTranslate(0.25f, -0.5f);
  effect->SetTextureScale(2.0f, 3.0f);
  // Later setters write into the transform made by the first one. The pointer taken earlier stays
  // good and the rotation of 0.5 survives both calls.
  EXPECT_FLOAT_EQ(transform->m_afTranslate[1], -0.5f);
  EXPECT_FLOAT_EQ(transform->m_afScale[0], 2.0f);
  EXPECT_FLOAT_EQ(transform->m_fRotate, 0.5f);
}

// An actor riding a mount whose model the test gives.
class RidingActor : public TestActor {
public:
  using TestActor::TestActor;
  // Attach mode 2 looks for its node under this root instead of under the actor's own model.
  NiNode* GetMountRoot() const override { return mount; }
  NiPointer<NiNode> mount;
};

// The node comes back without an owner; the caller must attach it to a parent or hold it in a
// smart pointer.
NiNode* NodeAt(const char* name, GePoint3 at) {
  auto* node = new NiNode;
  node->SetName(NiInternedString(name));
  node->SetTranslate(at);
  return node;
}

TEST_F(EffectTest, FollowModesAndFlagsPlaceTheModelOnTheTargetNode) {
  RidingActor actor;
  auto* model = new NiNode;
  auto* hand = NodeAt("Hand", {10, 0, 0});
  GeMatrix3 quarter;
  quarter.MakeIdentity();
  // A quarter turn about z.
  quarter.MakeZRotation(1.5707964f);
  // Turn and scale are set on the hand so that each follow flag has something visible to copy: a
  // first matrix element near 0 and a factor of 3.
  hand->SetRotate(quarter);
  hand->SetScale(3.0f);
  model->AttachChild(hand);
  actor.SetModel(model);
  auto* mount = new NiNode;
  mount->AttachChild(NodeAt("Saddle", {0, 20, 0}));
  // The mount is separate from the actor's model, so its world positions have to be worked out
  // here before an effect can read the saddle's.
  mount->Update(0.0f);
  actor.mount = mount;
  NiPointer<ModelEffect> other = new ModelEffect;
  auto* otherRoot = new NiNode;
  otherRoot->AttachChild(NodeAt("Tip", {0, 0, 30}));
  other->OnModelLoaded(otherRoot);
  // Updating the effect also updates its model, which gives the Tip node its world position at z
  // 30.
  other->Update(0.0f);

  struct Case {
    int32_t mode;
    GeEntity* target;
    const char* node;
    uint8_t position, rotation, scale;
    GePoint3 at;
    bool rotated;
    float size;
  };
  // Each effect starts at (1, 0, 0) with scale 2. With position following, the node's place is
  // added: 1 + 10 = 11. The offset itself is not turned by the hand, or the first row would end at
  // (10, 1, 0). With scale following, 2 times 3 gives 6. The names saddle and TIP differ in case
  // from the nodes, so the search ignores case. In the last row nothing is found, and the effect
  // stays at its own place despite all flags being set.
  const Case cases[] = {
      {0, &actor, "Hand", 1, 1, 0, {11, 0, 0}, true, 2.0f},
      {0, &actor, "Hand", 0, 0, 1, {1, 0, 0}, false, 6.0f},
      {0, &actor, "Hand", 1, 0, 1, {11, 0, 0}, false, 6.0f},
      {2, &actor, "saddle", 1, 1, 0, {1, 20, 0}, false, 2.0f},
      {1, other.Get(), "TIP", 1, 0, 0, {1, 0, 30}, false, 2.0f},
      {1, &actor, "Hand", 1, 1, 1, {1, 0, 0}, false, 2.0f},  // mode 1 needs an effect target
  };
  for (const Case& c : cases) {
    NiPointer<ModelEffect> effect = new ModelEffect;
    auto* root = new NiNode;
    effect->OnModelLoaded(root);
    effect->SetPosition({1, 0, 0});
    effect->SetScale(2.0f);
    effect->SetAttachMode(c.mode);
    effect->SetTarget(c.target);
    effect->SetTargetNodeName(c.node);
    effect->SetFollowFlags(c.position, c.rotation, c.scale);
    effect->Update(0.1f);
    // Names the row in failure messages, since the same checks run for all rows.
    const std::string what = std::to_string(c.mode) + " " + c.node + " " + std::to_string(c.position) +
                             std::to_string(c.rotation) + std::to_string(c.scale);
    EXPECT_FLOAT_EQ(root->GetTranslate().x, c.at.x) << what;
    EXPECT_FLOAT_EQ(root->GetTranslate().y, c.at.y) << what;
    EXPECT_FLOAT_EQ(root->GetTranslate().z, c.at.z) << what;
    // The cosine of a quarter turn in floats is tiny but not exactly 0, so this needs a tolerance.
    EXPECT_NEAR(root->GetRotate().Get(0, 0), c.rotated ? 0.0f : 1.0f, 1e-6f) << what;
    EXPECT_FLOAT_EQ(root->GetScale(), c.size) << what;
  }

  // A new model on the target: the node is found again in it.
  NiPointer<ModelEffect> effect = new ModelEffect;
  effect->OnModelLoaded(new NiNode);
  effect->SetTarget(&actor);
  effect->SetTargetNodeName("Hand");
  effect->Update(0.1f);
  // No follow flags were set on this effect, so this also shows that it follows the target's
  // position by default and that GetPosition reports the followed place.
  EXPECT_FLOAT_EQ(effect->GetPosition().x, 10.0f);
  auto* remodel = new NiNode;
  remodel->AttachChild(NodeAt("Hand", {-5, 0, 0}));
  actor.SetModel(remodel);
  // The old Hand belongs to the replaced model. This update has to notice the new model root and
  // look the name up again, giving -5 and not the old 10.
  effect->Update(0.1f);
  EXPECT_FLOAT_EQ(effect->GetPosition().x, -5.0f);
  EXPECT_FLOAT_EQ(effect->GetRoot()->GetTranslate().x, -5.0f);
  EXPECT_EQ(effect->GetBinding().GetRoot(), remodel);
  EXPECT_EQ(effect->GetBinding().GetTag(), int32_t(actor.GetUserData()));
  // Clearing the target drops the binding at once, with no update in between: the tag goes to -1
  // and the node to null, so no pointer into the old target remains.
  effect->SetTarget(nullptr);
  EXPECT_EQ(effect->GetBinding().GetTag(), -1);
  EXPECT_EQ(effect->GetBinding().GetNode(), nullptr);
}

TEST_F(EffectTest, TheLoadTaskRequestsBothFilesAndLoadsWithoutAModuleNothing) {
  GeEffectLoadNifProcedure task("Data\\Effect\\a.nif", "");
  EXPECT_EQ(task.m_files.GetFollowedCount(), 1u) << "an empty second path requests nothing";
  EXPECT_NE(task.m_files.Find("Data\\Effect\\a.nif"), nullptr);
  EXPECT_TRUE(task.CanStart());
  EXPECT_TRUE(task.IsValid());
  // Run is called directly with no effect module set up by the test, so the task finishes with
  // m_succeeded at 0.
  task.Run();
  EXPECT_EQ(task.m_succeeded, 0);
}

// A task nobody wants: submitting deletes it, and it reports how it was queued.
struct SubmitRecord {
  // Both start at -1, which no case expects, so a task that was never destroyed cannot pass for
  // one that was.
  int priority = -1;
  int async = -1;
};
// Global because the task is gone by the time the test looks; its destructor leaves the values
// here.
SubmitRecord g_submitted;
class UnwantedLoad : public GeEffectLoadNifProcedure {
public:
  UnwantedLoad() : GeEffectLoadNifProcedure("", "") {}
  // The destructor is the last place where the queue fields can be read, since submitting an
  // unwanted task deletes it.
  ~UnwantedLoad() override { g_submitted = SubmitRecord{m_priority, m_asyncLoad}; }
  // Being invalid is what makes submission delete the task, so nothing is really loaded.
  bool IsValid() override { return false; }
};

TEST_F(EffectTest, EffectLoadsQueueWhenAsynchronousAtPriorityZeroOrOne) {
  struct Case {
    uint8_t async, priority;
    int queued, list;
  };
  // Both arguments are reduced to 0 or 1: any non-zero async value queues as 1, so 2 and 255 do
  // alike, and priority 7 lands in list 1.
  for (const Case c : {Case{0, 0, 0, 0}, Case{1, 1, 1, 1}, Case{2, 0, 1, 0}, Case{255, 7, 1, 1}}) {
    (new UnwantedLoad)->SubmitEffect(c.async, c.priority);
    EXPECT_EQ(g_submitted.async, c.queued) << int(c.async);
    EXPECT_EQ(g_submitted.priority, c.list) << int(c.priority);
  }
}

// ---- model cache

TEST_F(EffectTest, TheCachePoolsTenPerFileAndKind) {
  GeEffectNifCache* cache = GeEffectNifCache::Instance();
  std::vector<NiPointer<NiNode>> models;
  for (int i = 0; i < 11; ++i) {
    models.emplace_back(new NiNode);
    // The vector keeps its own reference to each model, so the reference counts checked below show
    // whether the pool holds one as well.
    cache->Give(0, "a.nif", models.back());
  }
  EXPECT_EQ(cache->Find(0, "a.nif")->models.size(), 10u);
  EXPECT_EQ(models[10]->GetRefCount(), 1u) << "the eleventh is dropped";
  // The type is part of the key, so the ten models stored under type 0 are not offered to type 10
  // for the same file.
  EXPECT_EQ(cache->Take(10, "a.nif"), nullptr) << "a text effect never gets a plain effect's model";
  EXPECT_EQ(cache->Take(0, "a.nif"), models[0]) << "oldest first";
  cache->SetEnabled(false);
  // Nine models are still pooled here, so the null comes from the switch and not from an empty
  // pool.
  EXPECT_EQ(cache->Take(0, "a.nif"), nullptr);
  cache->Give(0, "b.nif", models[10]);
  // While disabled, Give stores nothing and does not even make an entry for the file.
  EXPECT_EQ(cache->Find(0, "b.nif"), nullptr);
  cache->SetEnabled(true);
  GeEffectNifCache::DestroyInstance();
  // A count of 1 is the vector's own reference: the pool has let go of the model taken, the one
  // refused and the nine it still held. The local cache pointer must not be used after the
  // instance is destroyed.
  for (const NiPointer<NiNode>& model : models) EXPECT_EQ(model->GetRefCount(), 1u);
}

TEST_F(EffectTest, SweepsDropEntriesIdleForMoreThanAMinute) {
  GeEffectNifCache* cache = GeEffectNifCache::Instance();
  cache->Give(0, "kept.nif", new NiNode);
  cache->Give(0, "kept.nif", new NiNode);
  cache->Give(0, "idle.nif", new NiNode);
  for (int sweep = 1; sweep <= 6; ++sweep) {
    if (sweep == 3) {
      ASSERT_NE(cache->Take(0, "kept.nif"), nullptr);
    }
    cache->Sweep(10.01f);
    // Five sweeps add up to 50.05 seconds and the sixth to 60.06, the first total above 60, so the
    // entry goes in the sixth. Looking with Find on each turn does not count as use, or the entry
    // would stay.
    EXPECT_EQ(cache->Find(0, "idle.nif") != nullptr, sweep < 6) << sweep;
  }
  ASSERT_NE(cache->Find(0, "kept.nif"), nullptr) << "taken before the third sweep";
  // Taking a model set the idle time back to 0 before the third sweep, so four sweeps count: 4
  // times 10.01 is 40.04.
  EXPECT_FLOAT_EQ(cache->Find(0, "kept.nif")->idle, 40.04f);
  // Taking from an emptied entry keeps its idle time.
  ASSERT_NE(cache->Take(0, "kept.nif"), nullptr);
  cache->Sweep(5.0f);
  // The previous take removed the last of the two models and reset the time, but the empty entry
  // stays. This one gets null, and the 5 seconds swept since then remain.
  EXPECT_EQ(cache->Take(0, "kept.nif"), nullptr);
  EXPECT_FLOAT_EQ(cache->Find(0, "kept.nif")->idle, 5.0f);
}

TEST_F(EffectTest, AnEffectTakesItsModelFromTheCache) {
  NiPointer<NiNode> pooled = new NiNode;
  // Stored under the type that ModelEffect uses by default, with the same path as the description
  // below; both must match for the effect to find it.
  GeEffectNifCache::Instance()->Give(GeEffectImpl::TYPE_NIF, "Effect\\x.nif", pooled);
  NiPointer<ModelEffect> effect = new ModelEffect;
  GeEffect::NifDesc desc;
  desc.modelFile = "Effect\\x.nif";
  ASSERT_TRUE(effect->Load(desc, false));
  // The effect's next model is null, so this root can only have come from the pool.
  EXPECT_EQ(effect->GetRoot(), pooled.Get());
  GeEffect::MarkDesc mark;
  EXPECT_FALSE(effect->Load(mark, false));
}

// ---- components

// Two bones under parent, the left one carrying the extra data given.
void AddBones(NiNode* parent, int pair, GePoint3 left, GePoint3 right) {
  // The two names differ in their last letter alone, and trails are looked up by such pairs. The
  // temporary string lives until the end of the statement, by which time NodeAt has interned the
  // name.
  parent->AttachChild(NodeAt(("effect" + std::to_string(pair) + "_L").c_str(), left));
  parent->AttachChild(NodeAt(("effect" + std::to_string(pair) + "_R").c_str(), right));
}

class ModelEntity : public GeEntity {
public:
  int32_t GetEntityKind() const override { return 1; }
  // The test decides what the component sees: leaving lod null gives an entity with a plain scene
  // root.
  NiAVObject* GetSceneRoot() const override { return root; }
  NiLODNode* GetLODNode() const override { return lod; }
  NiPointer<NiAVObject> root;
  NiPointer<NiLODNode> lod;
};

TEST_F(EffectTest, SwooshTrailsAreFoundByTheirPairsOnTheSecondUpdate) {
  ModelEntity entity;
  auto* model = new NiNode;
  AddBones(model, 2, {0, 0, 0}, {0, 0, 100});
  AddBones(model, 4, {0, 0, 0}, {0, 0, 100});
  model->AttachChild(NodeAt("effect1_L", {}));  // no right bone: no trail
  NiAVObject* left = model->GetObjectByName(NiInternedString("effect2_L"));
  // Two keys that differ in case carry different files, and lower.dds is expected below, so the
  // lower-case key is the one read.
  left->AddExtraData(NiInternedString("textureName"), new NiStringExtraData(NiInternedString("upper.dds")));
  left->AddExtraData(NiInternedString("texturename"), new NiStringExtraData(NiInternedString("lower.dds")));
  left->AddExtraData(NiInternedString("duration"), new NiFloatExtraData(0.75f));
  left->AddExtraData(NiInternedString("blendmode"), new NiIntegerExtraData(2));
  NiAVObject* right = model->GetObjectByName(NiInternedString("effect2_R"));
  // A second duration on the right bone shows that the settings come from the left one: the trail
  // must get 0.75, not 9.
  right->AddExtraData(NiInternedString("duration"), new NiFloatExtraData(9.0f));
  model->Update(0.0f);
  entity.root = model;

  GeSwooshComponent swoosh(&entity);
  swoosh.Update(0.025f);
  EXPECT_TRUE(swoosh.GetTrails().empty()) << "built on the second update";
  swoosh.Update(0.025f);
  ASSERT_EQ(swoosh.GetTrails().size(), 1u) << "effect2 only; pair 4 is never sought";
  const SwooshTrail& trail = *swoosh.GetTrails()[0];
  EXPECT_EQ(trail.GetLeftName(), "effect2_L");
  EXPECT_EQ(trail.GetTextureName(), "lower.dds");
  EXPECT_FLOAT_EQ(trail.GetLifetime(), 0.75f);
  EXPECT_EQ(trail.GetBlendMode(), 2);
  // No extra data sets a threshold on these bones, so 1000 is the default.
  EXPECT_FLOAT_EQ(trail.GetSpeedThreshold(), 1000.0f);
  EXPECT_TRUE(trail.IsActive());
  EXPECT_NE(trail.GetMesh(), nullptr) << "the first trail update resolves the bones";

  // Another scene object: the trails stop, none are built for it.
  auto* other = new NiNode;
  // The new object has a full pair, so the unchanged trail count below means that trails are not
  // built again, not that there was nothing to find.
  AddBones(other, 1, {}, {0, 0, 1});
  swoosh.SetSceneObject(other);
  swoosh.Update(0.025f);
  swoosh.Update(0.025f);
  ASSERT_EQ(swoosh.GetTrails().size(), 1u);
  EXPECT_FALSE(swoosh.GetTrails()[0]->IsActive());
}

TEST_F(EffectTest, ALevelOfDetailNodeHasTrailsPerChildAndOnlyTheActiveOnesRun) {
  ModelEntity entity;
  NiPointer<NiLODNode> lod = new NiLODNode;
  auto* near = new NiNode;
  AddBones(near, 1, {0, 0, 0}, {0, 0, 100});
  // The near child has two pairs and the far child one. The square, not being a node, adds none,
  // which makes three trails in child order: near, near, far.
  AddBones(near, 3, {0, 0, 0}, {0, 0, 100});
  auto* far = new NiNode;
  AddBones(far, 1, {0, 0, 0}, {0, 0, 100});
  lod->AttachChild(near);
  lod->AttachChild(far);
  lod->AttachChild(MakeSquare("not a node", 1.0f, {}));
  lod->SetIndex(0);
  lod->Update(0.0f);
  entity.lod = lod;
  GeSwooshComponent swoosh(&entity);
  swoosh.Update(0.025f);
  swoosh.Update(0.025f);
  ASSERT_EQ(swoosh.GetTrails().size(), 3u);
  // One character per trail in build order, so 110 means that both near trails run and the far one
  // rests.
  auto active = [&] {
    std::string flags;
    for (const auto& trail : swoosh.GetTrails()) flags += trail->IsActive() ? '1' : '0';
    return flags;
  };
  EXPECT_EQ(active(), "110");
  lod->SetIndex(1);
  swoosh.Update(0.025f);
  EXPECT_EQ(active(), "001");
  // Back to the near child: its trails are reset on the bones.
  near->GetObjectByName(NiInternedString("effect1_L"))->SetTranslate({50, 0, 0});
  // Updated directly while the far child is still the active one, so the bones' world positions
  // are current when the switch back happens.
  near->Update(0.0f);
  lod->SetIndex(0);
  swoosh.Update(0.025f);
  EXPECT_EQ(active(), "110");
  const SwooshTrail& first = *swoosh.GetTrails()[0];
  // The counter starts at -1 and the first sample brings it to 0. Had the trail joined its old
  // place at x 0 to the new one at 50, there would be several samples instead.
  EXPECT_EQ(first.GetSampleCount(), 0) << "reset, then one sample";
  EXPECT_FLOAT_EQ(first.GetFirstPoint(first.GetHead()).x, 50.0f);
  lod->SetIndex(7);
  swoosh.Update(0.025f);
  // Index 7 is beyond the three children, so no child counts as active and all trails rest.
  EXPECT_EQ(active(), "000") << "an index outside the children";
}

TEST_F(EffectTest, EffectsComponentAttachesDetachesAndDrawsByPass) {
  TestActor actor;
  actor.SetModel(new NiNode);
  GeEffectsComponent effects(&actor);
  NiPointer<ModelEffect> twice = new ModelEffect, free = new ModelEffect, weapon = new ModelEffect(4),
                         animated = new ModelEffect(5), withOwner = new ModelEffect, late = new ModelEffect;
  free->usesTarget = false;
  withOwner->SetDrawFlags(1, 0);
  late->SetDrawFlags(0, 1);
  effects.AttachAt("Hand", twice, 0);
  // Attaching the same effect again adds a second entry instead of being ignored, which the draw
  // counts and the removal below rely on.
  effects.AttachAt("Hand", twice, 0);
  // Null adds no entry: two for the repeated effect and five from the loop make the 7 expected.
  effects.Add(nullptr);
  for (ModelEffect* e : {free.Get(), weapon.Get(), animated.Get(), withOwner.Get(), late.Get()}) effects.Add(e);
  EXPECT_EQ(twice->GetTarget(), &actor);
  EXPECT_EQ(twice->GetTargetNodeName(), "Hand");
  ASSERT_EQ(effects.GetEffects().size(), 7u);

  effects.Render();
  // Drawn once per entry in this single pass.
  EXPECT_EQ(twice->draws, 2);
  EXPECT_EQ(late->draws, 0);
  effects.RenderFlagged();
  EXPECT_EQ(late->draws, 1);
  effects.RenderWeapons();
  // Each of the three passes has run once by now. The weapon, animated and owner-flagged effects
  // were drawn in two of them, the free one in just one.
  EXPECT_EQ(weapon->draws, 2);
  EXPECT_EQ(animated->draws, 2);
  EXPECT_EQ(withOwner->draws, 2);
  EXPECT_EQ(free->draws, 1);

  // A culled actor with the switch on: only effects not on a target node.
  actor.SetCulled(1);
  CullActorEffect = true;
  effects.Render();
  EXPECT_EQ(free->draws, 2);
  EXPECT_EQ(twice->draws, 2);
  CullActorEffect = false;

  effects.Remove(twice);
  EXPECT_EQ(effects.GetEffects().size(), 5u) << "both entries go";
  // Removal also finishes the effect. The test still holds a reference, so the state can be read
  // after the component has let go.
  EXPECT_EQ(twice->GetState(), 2);
  EXPECT_FALSE(twice->IsAlive());
  effects.Clear();
  EXPECT_TRUE(effects.GetEffects().empty());
  EXPECT_EQ(weapon->GetState(), 2);
  // Only the test's own reference is left after Clear.
  EXPECT_EQ(free->GetRefCount(), 1u);
}

TEST_F(EffectTest, TextureChangeSparesArmorFxNodeAndRestoresInOrder) {
  NiPointer<NiTexture> a = new PlainTexture, b = new PlainTexture, replacement = new PlainTexture;
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* first = MakeSquare("first", 1.0f, {});
  GeSetObjectBaseTexture(first, a);
  NiTriShape* untextured = MakeSquare("untextured", 1.0f, {});  // a base map without texture
  auto* armor = new NiNode;
  armor->SetName(NiInternedString("ArmorFxNode"));
  NiTriShape* fx = MakeSquare("fx", 1.0f, {});
  GeSetObjectBaseTexture(fx, b);
  armor->AttachChild(fx);
  NiTriShape* second = MakeSquare("second", 1.0f, {});
  GeSetObjectBaseTexture(second, b);
  root->AttachChild(first);
  root->AttachChild(untextured);
  root->AttachChild(armor);
  root->AttachChild(second);
  auto base = [](NiAVObject* o) {
    return static_cast<NiTexturingProperty*>(o->GetProperty(NiProperty::TEXTURING))->GetBaseMap()->GetTexture();
  };

  // No owner is needed because the calls used here are given the root to walk.
  GeTextureChangeComponent change(nullptr);
  change.RememberTextures(root);
  // The square with an empty base map and the one under ArmorFxNode are left out, so the list
  // holds a for the first and b for the second.
  ASSERT_EQ(change.GetRemembered().size(), 2u);
  change.ApplyTexture(root, replacement);
  EXPECT_EQ(base(first), replacement.Get());
  EXPECT_EQ(base(second), replacement.Get());
  EXPECT_EQ(base(untextured), nullptr);
  EXPECT_EQ(base(fx), b.Get()) << "ArmorFxNode keeps its texture";
  // The remembered textures are a plain list handed out in walking order, so this walk must skip
  // the same geometry as the one that filled it. If the armour square took a place in the list,
  // second would get the wrong texture.
  change.RestoreTextures(root);
  EXPECT_EQ(base(first), a.Get());
  EXPECT_EQ(base(second), b.Get());
  // Fewer remembered than geometries: the first ones only.
  change.ApplyTexture(root, replacement);
  // The list now holds a single texture: first takes b, and second keeps the replacement instead
  // of being cleared.
  change.SetRemembered(b);
  change.RestoreTextures(root);
  EXPECT_EQ(base(first), b.Get());
  EXPECT_EQ(base(second), replacement.Get());

  // The helpers: a property made when missing, nothing for null arguments.
  NiPointer<NiNode> bare = new NiNode;
  // A null texture must not leave an empty texturing property behind on an object that had none.
  GeSetObjectBaseTexture(bare, nullptr);
  EXPECT_EQ(bare->GetProperty(NiProperty::TEXTURING), nullptr);
  GeSetObjectBaseTexture(bare, a);
  EXPECT_EQ(base(bare), a.Get());
  EXPECT_EQ(GeGetTexturingProperty(nullptr), nullptr);
}

// ---- trails

// A trail between two bones under a root, sampled by hand.
struct TrailRig {
  explicit TrailRig(float lifetime = 0.5f, int32_t blendMode = 1) {
    root = new NiNode;
    AddBones(root, 1, {0, 0, 0}, {0, 0, 100});
    // The bones' world positions have to be current before the trail first reads them.
    root->Update(0.0f);
    trail.Init(root, "", "effect1_L", "effect1_R", 1000.0f, lifetime, 1);
    trail.SetBlendMode(blendMode);
    // This first update only finds the bones and builds the mesh; the sample counter is still at
    // -1 afterwards.
    trail.Update(0.025f);  // resolves and builds
  }
  // Shifts both bones sideways together, so the blade keeps its length of 100. Speed follows from
  // the distance and the frame time: 50 units in 0.025 s is 2000 units per second.
  void Move(float x) {
    root->GetObjectByName(NiInternedString("effect1_L"))->SetTranslate({x, 0, 0});
    root->GetObjectByName(NiInternedString("effect1_R"))->SetTranslate({x, 0, 100});
    root->Update(0.0f);
  }
  // Valid once the mesh exists, which the update in the constructor sees to.
  NiTriShapeData* Data() const { return static_cast<NiTriShapeData*>(trail.GetMesh()->GetModelData()); }
  // Declared before the trail, so the trail is destroyed first, while the bones are still there.
  NiPointer<NiNode> root;
  SwooshTrail trail;
};

TEST_F(EffectTest, TrailSamplesOnePerTenUnitsAndStrengthFromSpeed) {
  TrailRig rig;
  ASSERT_NE(rig.trail.GetMesh(), nullptr);
  EXPECT_EQ(rig.trail.GetSampleCount(), -1);
  rig.trail.Update(0.025f);
  EXPECT_EQ(rig.trail.GetSampleCount(), 0) << "a still blade: one sample";
  EXPECT_EQ(rig.trail.GetAlpha(rig.trail.GetHead()), 0.0f);
  EXPECT_EQ(rig.Data()->GetActiveTriangleCount(), 0) << "under two samples no triangles";
  rig.trail.Update(0.025f);
  // The counter holds the number of samples less one: 1 means two samples, hence four vertices and
  // two triangles.
  EXPECT_EQ(rig.trail.GetSampleCount(), 1);
  EXPECT_EQ(rig.Data()->GetActiveTriangleCount(), 2);
  EXPECT_EQ(rig.Data()->GetActiveVertexCount(), 4);

  rig.Move(2500.0f);
  rig.trail.Update(0.025f);
  // One sample per 10 units would be 250 for this move, but a frame adds at most 100. With the
  // counter at 1 before, that would make 101, and it stops at 100.
  EXPECT_EQ(rig.trail.GetSampleCount(), 100) << "1 + 100 samples, counted to 100";
  EXPECT_FLOAT_EQ(rig.trail.GetAlpha(rig.trail.GetHead()), 1.0f);
  EXPECT_FLOAT_EQ(rig.trail.GetFirstPoint(rig.trail.GetHead()).x, 2500.0f) << "the head sits on the bone";
  // Trail time is the sum of three sampling frames, 3 times 0.025; the frame that built the mesh
  // does not count.
  EXPECT_FLOAT_EQ(rig.trail.GetTime(rig.trail.GetHead()), 0.075f);

  // Strength by speed with threshold 1000 and 0.025 s frames.
  struct Case {
    float distance;
    float strength;
  };
  // Strength is (speed - 1000) / 1000 held between 0 and 1. A move of 37.5 units is 1500 units per
  // second and gives 0.5, 50 units is 2000 and gives 1, and 24 units is 960, below the threshold,
  // and gives 0.
  for (const Case c : {Case{50.0f, 1.0f}, Case{50.001f, 1.0f}, Case{37.5f, 0.5f}, Case{24.0f, 0.0f}}) {
    TrailRig fresh;
    // Takes a sample at rest first, so the next update has an earlier place to measure the
    // distance from.
    fresh.trail.Update(0.025f);
    fresh.Move(c.distance);
    fresh.trail.Update(0.025f);
    EXPECT_NEAR(fresh.trail.GetAlpha(fresh.trail.GetHead()), c.strength, 1e-4f) << c.distance;
  }

  // A frame without time adds nothing.
  const int32_t count = rig.trail.GetSampleCount(), head = rig.trail.GetHead();
  // The blade is moved 500 units, so an unchanged count and head show that a zero or negative step
  // is refused before the distance is looked at.
  rig.Move(3000.0f);
  rig.trail.Update(0.0f);
  rig.trail.Update(-1.0f);
  EXPECT_EQ(rig.trail.GetSampleCount(), count);
  EXPECT_EQ(rig.trail.GetHead(), head);
}

TEST_F(EffectTest, TheStripCoversTheLifetimeAndFadesAlongU) {
  TrailRig rig(0.5f);
  // 40 frames per second, the blade moving 5 units a frame (one sample each).
  for (int frame = 1; frame <= 60; ++frame) {
    rig.Move(5.0f * float(frame));
    rig.trail.Update(0.025f);
  }
  NiTriShapeData* data = rig.Data();
  const int pairs = data->GetActiveVertexCount() / 2;
  // The lifetime of 0.5 s spans 20 frames of 0.025 s at one sample each; the range up to 22 allows
  // for the samples at either end.
  EXPECT_GE(pairs, 20);
  EXPECT_LE(pairs, 22);
  // Neighbouring pairs form a quad of two triangles, so 21 pairs would give 42 vertices and 40
  // triangles.
  EXPECT_EQ(data->GetActiveTriangleCount(), 2 * (pairs - 1));
  const NiTexCoord* uv = data->GetTextures();
  EXPECT_FLOAT_EQ(uv[0].u, 0.0f);
  EXPECT_FLOAT_EQ(uv[1].v, 1.0f);
  // u runs from 0 at the head to 1 at the end of the lifetime. One frame is 0.025 / 0.5 = 0.05 of
  // it, so the oldest pair may fall short by about one such step but never pass 1.
  EXPECT_NEAR(uv[2 * (pairs - 1)].u, 1.0f, 0.051f);
  EXPECT_LE(uv[2 * (pairs - 1)].u, 1.0f);
  for (int i = 1; i < pairs; ++i) EXPECT_GT(uv[2 * i].u, uv[2 * (i - 1)].u) << i;
  // The last frame moved the blade to 60 times 5 = 300.
  EXPECT_FLOAT_EQ(data->GetVertices()[0].x, 300.0f) << "the head at the bones";
  // Every live vertex lies on the blade's path.
  for (int i = 0; i < 2 * pairs; ++i) {
    EXPECT_NEAR(data->GetVertices()[i].y, 0.0f, 1e-3f);
    // Even vertices belong to the left bone at z 0 and odd ones to the right bone at z 100.
    EXPECT_NEAR(data->GetVertices()[i].z, (i % 2) ? 100.0f : 0.0f, 1e-3f);
  }

  // With a lifetime of 0 the age cannot be divided by it, so the texture coordinates are checked
  // to be finite even though nothing is drawn.
  TrailRig dead(0.0f);
  dead.Move(40.0f);
  dead.trail.Update(0.025f);
  dead.trail.Update(0.025f);
  EXPECT_EQ(dead.Data()->GetActiveTriangleCount(), 0) << "lifetime 0: an empty strip";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(dead.Data()->GetTextures()[i].u));
}

TEST_F(EffectTest, BlendModeTwoBlendsAndOthersAdd) {
  // Values outside the expected range are included to show that whatever is not 2 falls back to
  // adding.
  for (int32_t mode : {0, 1, 2, 3, -7}) {
    TrailRig rig(0.5f, mode);
    auto* alpha = AlphaOf(rig.trail.GetMesh());
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaBlending()) << mode;
    EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA) << mode;
    EXPECT_EQ(alpha->GetDestBlendMode(), mode == 2 ? NiAlphaProperty::ALPHA_INVSRCALPHA : NiAlphaProperty::ALPHA_ONE)
        << mode;
    auto* z = static_cast<NiZBufferProperty*>(rig.trail.GetMesh()->GetProperty(NiProperty::ZBUFFER));
    ASSERT_NE(z, nullptr);
    // Depth is tested but not written: nearer solid objects hide the strip, while the strip itself
    // does not block what is drawn after it.
    EXPECT_TRUE(z->GetZBufferTest());
    EXPECT_FALSE(z->GetZBufferWrite());
    EXPECT_EQ(z->GetTestFunction(), NiZBufferProperty::TEST_LESSEQUAL);
    NiGeometry* mesh = rig.trail.GetMesh();
    ASSERT_NE(mesh->GetActiveMaterial(), nullptr);
    EXPECT_STREQ(mesh->GetActiveMaterial()->GetName().c_str(), "SwooshShader");
    EXPECT_EQ(mesh->GetProperty(NiProperty::TEXTURING), nullptr) << "no texture name: untextured";
  }
}

TEST_F(EffectTest, AWeaponTrailTakesTenSamplesAFrameAndColoursByStrength) {
  NiPointer<ModelEffect> weapon = new ModelEffect(GeEffectImpl::TYPE_WEAPON);
  // The trail is given the effect and not a scene root, because the weapon's model may arrive
  // later.
  WeaponSwooshTrail trail(weapon, "", 1000.0f, 0.5f);
  trail.Update(0.025f);
  // An update without a model leaves the trail unbuilt but not broken; the update after loading
  // tries again and succeeds.
  EXPECT_EQ(trail.GetMesh(), nullptr) << "no model yet";
  auto* root = new NiNode;
  root->AttachChild(NodeAt("swoosh_01", {0, 0, 0}));
  root->AttachChild(NodeAt("swoosh_02", {0, 0, 100}));
  root->Update(0.0f);
  weapon->OnModelLoaded(root);
  trail.Update(0.025f);
  ASSERT_NE(trail.GetMesh(), nullptr);
  EXPECT_EQ(AlphaOf(trail.GetMesh())->GetDestBlendMode(), NiAlphaProperty::ALPHA_ONE);
  // The previous update only built the mesh. This one takes the sample at rest from which the long
  // move below is measured.
  trail.Update(0.025f);
  root->GetObjectByName(NiInternedString("swoosh_01"))->SetTranslate({2500, 0, 0});
  root->GetObjectByName(NiInternedString("swoosh_02"))->SetTranslate({2500, 0, 100});
  root->Update(0.0f);
  trail.Update(0.025f);
  // The move of 2500 units would ask for 250 samples, but a weapon trail takes at most 10 a frame,
  // which brings the counter from 0 to 10.
  EXPECT_EQ(trail.GetSampleCount(), 10);
  const NiColorA* colours = trail.GetMesh()->GetModelData()->GetColors();
  // Strength goes into the vertex alpha here, and both head vertices get the same value: 2500
  // units in 0.025 s is far beyond the speed for full strength.
  EXPECT_FLOAT_EQ(colours[0].a, 1.0f) << "the head at full strength";
  EXPECT_FLOAT_EQ(colours[1].a, 1.0f);
  trail.Restart();
  EXPECT_EQ(trail.GetSampleCount(), -1);
  const GePoint3* vertices = trail.GetMesh()->GetModelData()->GetVertices();
  // Vertices 200 and 201 are the left and right of the pair with index 100, far past the samples
  // taken. Finding them on the bones shows that Restart moves the whole buffer there and not just
  // the live part.
  EXPECT_FLOAT_EQ(vertices[201].z, 100.0f);
  EXPECT_FLOAT_EQ(vertices[200].x, 2500.0f);
}

}  // namespace
}  // namespace effecttest
