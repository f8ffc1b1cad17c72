/*
 * Steps a residue effect through hand-made frames and checks the fading copies it leaves of a
 * source model, along with the limiter that can refuse a spawn. The fixture builds a small scene
 * graph and borrows the scene module's camera; the residue tests then change settings, run frames
 * and read the ring of copy records. World transforms have to be updated before the residue,
 * because copies are placed from them. The limiter, scene, factory and option modules are
 * singletons that outlive a test, so the fixture destroys them each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/entity/ResidueEffect.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/support/ActorTestSupport.h"

namespace {

using actortest::MakeSquare;

// NaN compares false with every number, so a plain "less than zero" check does not catch it; the
// NaN cases below expect no copy at all.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Null passes through, so the result of a failed Find can be handed straight in and compares
// unequal to a real material.
NiMaterialProperty* MaterialOf(NiAVObject* object) {
  return object ? static_cast<NiMaterialProperty*>(object->GetProperty(NiProperty::MATERIAL)) : nullptr;
}

// A copy keeps the node names of its source, so the root passed in decides which of the two is
// searched.
NiAVObject* Find(NiAVObject* root, const char* name) {
  return root ? root->GetObjectByName(NiInternedString(name)) : nullptr;
}

class ResidueTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A spawn count left by an earlier test would use up part of this test's budget.
    GeResidueEffectLimite::DestroyInstance();
    // The camera belongs to the scene module, so this raw pointer is valid only until that module
    // is destroyed.
    camera = GeSceneModuleImpl::Instance()->GetSceneCamera()->GetNiCamera();
    ASSERT_NE(camera, nullptr);
    PlaceCamera({0, 0, 0});
    world = new NiNode;
    // The parent's 100 and the model's 10 add up to the world x of 110 that the placement checks
    // expect.
    world->SetTranslate({100, 0, 0});
    model = new NiNode;
    model->SetName(NiInternedString("model"));
    model->SetTranslate({10, 0, 0});
    model->AttachChild(MakeSquare("body", 1, NiColor{1, 1, 1}));
    NiNode* glow = new NiNode;
    // "effect_" stands in the middle of the name, so the copy code has to find it as a substring,
    // not just as a prefix.
    glow->SetName(NiInternedString("fx_effect_glow"));
    glow->AttachChild(MakeSquare("glow", 1, NiColor{1, 1, 1}));
    model->AttachChild(glow);
    NiTriShape* flare = MakeSquare("flare", 1, NiColor{1, 1, 1});
    // One plus one blending marks the flare as additive geometry, which keeps its own properties
    // when copied.
    auto* additive = new NiAlphaProperty;
    additive->SetAlphaBlending(true);
    additive->SetSrcBlendMode(NiAlphaProperty::ALPHA_ONE);
    additive->SetDestBlendMode(NiAlphaProperty::ALPHA_ONE);
    flare->AddProperty(additive);
    model->AttachChild(flare);
    world->AttachChild(model);
    world->Update(0.0f, true);
  }
  void TearDown() override {
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    GeResidueEffectLimite::DestroyInstance();
  }
  void PlaceCamera(const GePoint3& at) {
    camera->SetTranslate(at);
    camera->Update(0.0f, true);
  }
  // Gives a residue that is able to spawn: it has an owner, an anchor, a source and more time left
  // than the tests use up. Settings not assigned here keep the class defaults, so a case states
  // only what it changes.
  NiPointer<ResidueEffect> MakeResidue() {
    NiPointer<ResidueEffect> residue = new ResidueEffect;
    // The fixture's address merely serves as a non-null owner; the "no owner" case clears it.
    residue->owner = this;
    residue->remainingTime = 100.0f;
    residue->copyLife = 10.0f;
    residue->alpha = 0.5f;
    residue->sources.push_back(NiPointer<NiAVObject>(model));
    residue->anchor = model;
    return residue;
  }
  // One frame: the source moves, the scene map's update resets the limiter, the residue updates.
  void Frame(ResidueEffect& residue, float dt, float moveX = 0.0f) {
    GePoint3 at = model->GetTranslate();
    at.x += moveX;
    model->SetTranslate(at);
    world->Update(0.0f, true);
    GeResidueEffectLimite::Instance()->m_frameCount = 0;
    residue.Update(dt);
  }

  NiCamera* camera = nullptr;
  NiPointer<NiNode> world;
  NiPointer<NiNode> model;
};

// One row of the ring test. The settings run after MakeResidue and override it, then the frames
// are played in order. Lives has one entry per record, but alphas skips records without a copy, so
// the two lists can differ in length.
struct RingCase {
  const char* name;
  std::function<void(ResidueEffect&)> settings;
  std::vector<std::pair<float, float>> frames;  // seconds, source movement along x
  std::vector<float> lives;                     // ring order; -1: no copy in the record
  std::vector<float> alphas;                    // the live copies' material alphas, ring order
};

// With the linear fade, alpha is the residue's alpha times remaining life over full life: 0.6 x
// 0.25 / 0.5 = 0.3 in the first case. A copy is not aged in the frame that spawns it, so a
// zero-length first frame leaves its life whole.
TEST_F(ResidueTest, CopiesSpawnFadeAndCycleThroughTheRing) {
  const std::vector<RingCase> cases = {
      {"linear fade halfway",
       [](ResidueEffect& r) {
         r.spawnMode = ResidueEffect::kSpawnByDistance;
         r.copyLife = 0.5f;
         r.alpha = 0.6f;
       },
       {{0.0f, 0}, {0.25f, 0}},
       {0.25f},
       {0.3f}},
      {"linear fade runs out", [](ResidueEffect& r) {
         // Life reaches exactly zero here. The copy is dropped but its record stays in the ring,
         // hence one entry of -1 and not an empty list.
         r.spawnMode = ResidueEffect::kSpawnByDistance;
         r.copyLife = 0.5f;
         r.alpha = 0.6f;
       },
       {{0.0f, 0}, {0.25f, 0}, {0.25f, 0}},
       {-1},
       {}},
      {"power fade", [](ResidueEffect& r) {
         r.spawnMode = ResidueEffect::kSpawnByDistance;
         r.fadeMode = ResidueEffect::kFadePower;
         r.copyLife = 2.0f;
         r.alpha = 0.5f;
       },
       {{0.0f, 0}, {1.0f, 0}},
       {1.0f},
       {0.25f}},  // 0.5 ^ (2 - 1) x 0.5
      {"unknown fade mode hides", [](ResidueEffect& r) {
         // Only the alpha goes to zero; the copy still exists and ages from 10 to 9.9.
         r.spawnMode = ResidueEffect::kSpawnByDistance;
         r.fadeMode = 3;
       },
       {{0.0f, 0}, {0.1f, 0}},
       {9.9f},
       {0.0f}},
      {"fourth replaces the oldest", [](ResidueEffect& r) {
         // Each frame spawns one copy. The fourth goes into slot 0 in place of the first, so ring
         // order is no longer age order: slot 0 is new at 10, slot 1 has aged two frames and slot
         // 2 one.
         r.spawnInterval = 0.1f;
         r.maxCopies = 3;
       },
       {{0.1f, 0}, {0.1f, 0}, {0.1f, 0}, {0.1f, 0}},
       {10.0f, 9.8f, 9.9f},
       {0.5f, 0.49f, 0.495f}},
      {"waits for the interval", [](ResidueEffect& r) { r.spawnInterval = 0.3f; },
       {{0.1f, 0}, {0.1f, 0}},
       {},
       {}},
      {"maximum below one is one", [](ResidueEffect& r) {
         // Both frames spawn, but into the same single record, so the life is back at 10 after the
         // second.
         r.spawnInterval = 0.0f;
         r.maxCopies = -4;
       },
       {{0.1f, 0}, {0.1f, 0}},
       {10.0f},
       {0.5f}},
      {"negative interval", [](ResidueEffect& r) { r.spawnInterval = -1.0f; }, {{0.1f, 0}, {0.1f, 0}}, {}, {}},
      {"NaN interval", [](ResidueEffect& r) { r.spawnInterval = kNaN; }, {{0.1f, 0}}, {}, {}},
      {"NaN life", [](ResidueEffect& r) { r.copyLife = kNaN; }, {{0.1f, 0}}, {}, {}},
      {"negative life", [](ResidueEffect& r) { r.copyLife = -1.0f; }, {{0.1f, 0}}, {}, {}},
      {"infinite life", [](ResidueEffect& r) { r.copyLife = std::numeric_limits<float>::infinity(); },
       {{0.1f, 0}},
       {},
       {}},
      {"unknown spawn mode", [](ResidueEffect& r) { r.spawnMode = 2; }, {{0.1f, 0}}, {}, {}},
      {"NaN step changes nothing", [](ResidueEffect& r) { r.spawnInterval = 0.0f; }, {{kNaN, 0}, {-1.0f, 0}}, {}, {}},
      {"by distance only on movement", [](ResidueEffect& r) {
         // Movement adds up from the last spawn: 0.5 is too little, 0.5 + 0.7 = 1.2 passes the
         // distance of 1. The first copy then ages four frames to 9.6, the second one frame to
         // 9.9.
         r.spawnMode = ResidueEffect::kSpawnByDistance;
         r.spawnDistance = 1.0f;
         r.maxCopies = 5;
       },
       {{0.1f, 0}, {0.1f, 0}, {0.1f, 0.5f}, {0.1f, 0.7f}, {0.1f, 0}},
       {9.6f, 9.9f},  // the first at once (no record yet), the second once 1.2 from it
       {0.48f, 0.495f}},
      {"no owner spawns nothing", [](ResidueEffect& r) {
         r.owner = nullptr;
         r.spawnInterval = 0.0f;
       },
       {{0.1f, 0}},
       {},
       {}},
      {"time runs out", [](ResidueEffect& r) {
         // 0.15 falls to 0.05 and then below zero, so two of the three frames spawn. Existing
         // copies go on ageing after the time is up.
         r.remainingTime = 0.15f;
         r.spawnInterval = 0.0f;
         r.maxCopies = 5;
       },
       {{0.1f, 0}, {0.1f, 0}, {0.1f, 0}},
       {9.8f, 9.9f},  // active at the start of the second frame, not the third
       {0.49f, 0.495f}},
      {"no anchor", [](ResidueEffect& r) {
         r.anchor = nullptr;
         r.spawnInterval = 0.0f;
       },
       {{0.1f, 0}},
       {},
       {}},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that moves the source would otherwise shift the start of the next one.
    model->SetTranslate({10, 0, 0});
    NiPointer<ResidueEffect> residue = MakeResidue();
    c.settings(*residue);
    for (const auto& [dt, dx] : c.frames) Frame(*residue, dt, dx);
    const auto& ring = residue->GetRing();
    // Has to stop the test on a mismatch, since the loop below indexes lives by ring position.
    ASSERT_EQ(ring.size(), c.lives.size());
    std::vector<float> alphas;
    for (size_t i = 0; i < ring.size(); ++i) {
      if (c.lives[i] < 0.0f) {
        EXPECT_EQ(ring[i].root, nullptr) << i;
        continue;
      }
      ASSERT_NE(ring[i].root, nullptr) << i;
      EXPECT_NEAR(ring[i].remainingLife, c.lives[i], 1e-5f) << i;
      ASSERT_NE(ring[i].material, nullptr);
      alphas.push_back(ring[i].material->GetAlpha());
      // The body must use the very material held by the record, or changing that material's alpha
      // would not fade the visible copy.
      EXPECT_EQ(MaterialOf(Find(ring[i].root, "body")), ring[i].material.Get()) << i;
    }
    ASSERT_EQ(alphas.size(), c.alphas.size());
    for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], c.alphas[i], 1e-5f) << i;
  }
}

// Runs once per shader mode, since the mode decides whether "effect_" nodes are left alone or
// removed from the copy.
TEST_F(ResidueTest, TheCopyStandsWhereTheSourceStoodWithTheResiduesLook) {
  NiPointer<NiProperty> extraAlpha = new NiAlphaProperty;
  for (int32_t shaderMode : {0, ResidueEffect::kShaderMulActor}) {
    SCOPED_TRACE(shaderMode);
    NiPointer<ResidueEffect> residue = MakeResidue();
    residue->spawnMode = ResidueEffect::kSpawnByDistance;
    residue->shaderMode = shaderMode;
    // The source later moves 50, far below 1000, so no second spawn can replace the copy that the
    // raw pointer refers to.
    residue->spawnDistance = 1000.0f;
    // A negative scale is applied by its absolute value, so the copy ends up at 2.
    residue->copyScale = -2.0f;
    residue->colour[0] = 0.25f;
    residue->colour[1] = 0.5f;
    residue->colour[2] = 0.75f;
    residue->extraProperties.push_back(extraAlpha);
    // Taken before the spawn, to prove at the end that the source still has the same material
    // objects.
    NiMaterialProperty* ownBody = MaterialOf(Find(model, "body"));
    NiMaterialProperty* ownFlare = MaterialOf(Find(model, "flare"));
    Frame(*residue, 0.0f);
    ASSERT_EQ(residue->GetRing().size(), 1u);
    NiAVObject* copy = residue->GetRing()[0].root;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, static_cast<NiAVObject*>(model));
    // The copy hangs under no parent, so it must carry the source's full world placement itself
    // and does not follow the source.
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetWorldTranslate().x, 110.0f) << "the parent's placement with the source's own";
    // The source moves on; the copy stays, at the absolute copy scale.
    Frame(*residue, 0.1f, 50.0f);
    EXPECT_FLOAT_EQ(copy->GetWorldTranslate().x, 110.0f);
    EXPECT_FLOAT_EQ(copy->GetScale(), 2.0f);

    NiMaterialProperty* material = residue->GetRing()[0].material;
    EXPECT_EQ(material->GetDiffuseColor().g, 0.5f);
    EXPECT_EQ(material->GetEmittance().b, 0.75f);
    NiAVObject* body = Find(copy, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(MaterialOf(body), material);
    EXPECT_EQ(body->GetProperty(NiProperty::ALPHA), extraAlpha.Get());
    NiAVObject* flare = Find(copy, "flare");
    ASSERT_NE(flare, nullptr);
    EXPECT_NE(MaterialOf(flare), material) << "additive geometry keeps its properties";
    EXPECT_NE(flare->GetProperty(NiProperty::ALPHA), extraAlpha.Get());
    NiAVObject* glow = Find(copy, "glow");
    if (shaderMode == 0) {
      ASSERT_NE(glow, nullptr);
      EXPECT_NE(MaterialOf(glow), material) << "\"effect_\" nodes are not entered";
    } else {
      EXPECT_EQ(glow, nullptr) << "\"effect_\" nodes are detached";
      EXPECT_EQ(Find(copy, "fx_effect_glow"), nullptr);
    }
    // The source itself is untouched.
    EXPECT_EQ(MaterialOf(Find(model, "body")), ownBody);
    EXPECT_EQ(MaterialOf(Find(model, "flare")), ownFlare);
    EXPECT_NE(Find(model, "glow"), nullptr);
    // Undoes the move of 50; otherwise the second pass would find its copy at 160 and not at 110.
    model->SetTranslate({10, 0, 0});
  }
}

// The null source is skipped and takes up no record, so three sources give two. A maximum of 3
// leaves room for both copies.
TEST_F(ResidueTest, OneSpawnCopiesEverySourceIntoItsOwnRecord) {
  NiPointer<NiNode> second = new NiNode;
  second->AttachChild(MakeSquare("second", 1, NiColor{1, 1, 1}));
  NiPointer<ResidueEffect> residue = MakeResidue();
  residue->sources.push_back(NiPointer<NiAVObject>(second));
  residue->sources.push_back(nullptr);
  residue->spawnInterval = 0.0f;
  residue->maxCopies = 3;
  Frame(*residue, 0.1f);
  ASSERT_EQ(residue->GetRing().size(), 2u);
  EXPECT_NE(Find(residue->GetRing()[0].root, "body"), nullptr);
  EXPECT_NE(Find(residue->GetRing()[1].root, "second"), nullptr);
  EXPECT_EQ(GeResidueEffectLimite::Instance()->m_frameCount, 1) << "one allowance per spawn";
}

// The distances are offered to the limiter one after another within a single frame, so each answer
// depends on the ones before it.
struct LimitCase {
  const char* name;
  std::vector<float> distances;  // spawned in one frame, in order
  std::vector<bool> allowed;
};

// Beyond 2500 is refused, with 2500 itself still allowed. At 800 a request passes only while fewer
// than two were granted in the frame. At 3 and 5 requests pass even with the budget spent, yet
// they count: 3, 3, 800 ends in a refusal. Exactly 1000 is refused even with nothing counted.
TEST_F(ResidueTest, TheLimiterCountsEveryBandAgainstOneFrameBudget) {
  const std::vector<LimitCase> cases = {
      {"between bands then near", {1500, 1500, 800}, {true, true, false}},
      {"near limit", {800, 800, 800}, {true, true, false}},
      {"close always", {800, 800, 3, 5}, {true, true, true, true}},
      {"beyond far never", {2600, 3}, {false, true}},
      {"at the far radius", {2500}, {true}},
      {"exactly at the near radius", {1000}, {false}},
      {"close counts too", {3, 3, 800}, {true, true, false}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    GeResidueEffectLimite* limiter = GeResidueEffectLimite::Instance();
    // Stands in for the scene update that starts a new frame.
    limiter->m_frameCount = 0;
    // The camera is off the origin and the distances run along z, so the check covers an offset
    // from the camera and includes height.
    PlaceCamera({50, 60, 70});
    for (size_t i = 0; i < c.distances.size(); ++i)
      EXPECT_EQ(limiter->Allow({50, 60, 70 + c.distances[i]}), c.allowed[i]) << i;
  }
  // The last case left the count above zero, and the check below needs to see that a refusal
  // without a camera adds nothing.
  GeResidueEffectLimite::Instance()->m_frameCount = 0;
  // From here on the fixture's camera pointer must not be used.
  GeSceneModuleImpl::DestroyInstance();
  EXPECT_FALSE(GeResidueEffectLimite::Instance()->Allow({0, 0, 0})) << "no scene camera";
  EXPECT_EQ(GeResidueEffectLimite::Instance()->m_frameCount, 0);
}

TEST_F(ResidueTest, FarAnchorsSpawnNothing) {
  NiPointer<ResidueEffect> residue = MakeResidue();
  // With no interval to wait for, the distance is the only thing that can hold back the spawn.
  residue->spawnInterval = 0.0f;
  PlaceCamera({3000, 0, 0});  // 2890 from the anchor
  Frame(*residue, 0.1f);
  EXPECT_TRUE(residue->GetRing().empty());
  EXPECT_EQ(residue->GetTimeSinceSpawn(), 0.1f) << "a refused spawn keeps the clock";
}

}  // namespace
