// The model, mark and weapon effects over files written by the NIF and KFM writers: the pool of
// finished models, the level of detail and fade modes, the fade in real time, placement on a
// target node, marks on the ground, weapon trails and the animated weapon's sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/config/PathManager.h"
#include "engine/entity/GeEffectNIFImpl.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/GeEntityComponent.h"
#include "engine/entity/GeModelShading.h"
#include "engine/entity/SwooshTrail.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/util/GeLog.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/DdsWriter.h"
#include "tools/nif/EffectModels.h"

namespace effectkinds {
namespace {

using namespace actorload;
using actortest::MakeSquare;

// Hangs an integer under the given name, the form in which the tests write "EffectLODLevel" and
// "EffectFadeMode". The result is null when the object is a shape and not a node; the callers here
// ignore it and keep their own pointer.
NiNode* Tagged(NiAVObject* object, const char* name, int32_t value) {
  object->AddExtraData(NiInternedString(name), new NiIntegerExtraData(value));
  return NiDynamicCast<NiNode>(object);
}

// "GlowRoot" > square "Base", node "High" ("EffectLODLevel" 2) > square "Detail", square "Fading"
// ("EffectFadeMode" 1), square "Kept" ("EffectFadeMode" 0); "Spin" carries a move controller
// over [0, 10].
NiPointer<NiNode> GlowModel() {
  NiPointer<NiNode> root = NamedNode("GlowRoot");
  root->AttachChild(MakeSquare("Base", 10.0f, NiColor{1, 1, 1}, false, 0));
  NiNode* high = NamedNode("High", MakeSquare("Detail", 5.0f, NiColor{1, 1, 1}, false, 0));
  Tagged(high, "EffectLODLevel", 2);
  root->AttachChild(high);
  NiAVObject* fading = MakeSquare("Fading", 5.0f, NiColor{1, 1, 1}, false, 0);
  Tagged(fading, "EffectFadeMode", 1);
  root->AttachChild(fading);
  NiAVObject* kept = MakeSquare("Kept", 5.0f, NiColor{1, 1, 1}, false, 0);
  Tagged(kept, "EffectFadeMode", 0);
  root->AttachChild(kept);
  NiNode* spin = NamedNode("Spin", MakeSquare("Moving", 2.0f, NiColor{1, 1, 1}, false, 0));
  // The tests read this controller as 10 units of z per second, so z 50 means five seconds of
  // controller time.
  AddMoveController(spin);
  root->AttachChild(spin);
  root->Update(0.0f, false);
  return root;
}

// Looks a part up by name under the effect's present root. Null stands for no effect, no model
// yet, or no such part, so a caller that dereferences the result must first have asserted the
// root.
NiAVObject* Part(GeEffect* effect, const char* name) {
  NiNode* root = effect ? effect->GetRoot() : nullptr;
  return root ? root->GetObjectByName(NiInternedString(name)) : nullptr;
}

// A part that is not found reads as not hidden, the same answer as for a visible one. Where the
// difference matters, check the root or the part separately.
bool Culled(GeEffect* effect, const char* name) {
  NiAVObject* part = Part(effect, name);
  return part && part->GetAppCulled();
}

// Returns the map itself and not its texture, so that a test can swap the texture in a model
// before writing it. The object must not be null.
NiTexturingProperty::Map* BaseTextureMap(NiAVObject* object) {
  auto* texturing = static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING));
  return texturing ? texturing->GetBaseMap() : nullptr;
}

// Null covers three cases alike: no texturing property, no base map, and a base map without a
// texture. The tests use it as "this part has no texture".
NiTexture* BaseTexture(NiAVObject* object) {
  auto* texturing = static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING));
  return texturing && texturing->GetBaseMap() ? texturing->GetBaseMap()->GetTexture() : nullptr;
}

// Four by four pixels are enough, since the tests compare which texture object is set and never
// look at its pixels.
std::string SmallDds() {
  DdsFile f;
  f.width = f.height = 4;
  FillDdsPattern(f);
  return WriteDds(f);
}

// Builds a one-second looping sequence named after its code, such as "clip100". The "end" text key
// sits at 1.0, the end of the key range, and the two should change together.
NiPointer<NiControllerSequence> Clip(uint32_t code) {
  NiPointer<NiControllerSequence> clip =
      new NiControllerSequence(NiInternedString(("clip" + std::to_string(code)).c_str()), 0, 4);
  clip->SetKeyRange(0.0f, 1.0f);
  clip->SetCycleType(NiControllerSequence::LOOP);
  clip->SetTextKeys(new NiTextKeyExtraData({NiTextKey{1.0f, NiInternedString("end")}}));
  return clip;
}

// Gives each test a "Weapons" folder, "Glow.nif" on disk and effect level 0, with short makers for
// the effect kinds. A queued effect gets its model only when the test calls PumpLoader.
class EffectKindsTest : public ActorLoadFixture {
protected:
  // The base set-up runs first, as the folders and files added here build on what it prepares.
  void SetUp() override {
    ActorLoadFixture::SetUp();
    static const char kWeapons[] = "Weapons = Data\\Weapons\\\n";
    FcfDocument folders;
    // The size is one less than the array's, which leaves the closing zero byte out of the parsed
    // text.
    ASSERT_TRUE(folders.ParseText(kWeapons, sizeof kWeapons - 1));
    PathManager::Instance()->AddFolders(folders);
    // The level is a global that outlives the test, so it is saved before being forced to 0. At
    // level 0 the "High" node of the glow model, tagged 2, starts hidden.
    m_level = CurrentEffectLODLevel;
    CurrentEffectLODLevel = 0;
    PutNif("Data\\Effect\\Glow.nif", GlowModel());
  }
  // Puts the global level back whatever the test set it to, so that tests do not depend on the
  // order they run in.
  void TearDown() override {
    CurrentEffectLODLevel = m_level;
    ActorLoadFixture::TearDown();
  }
  // A shared value of 1 lets the model go to the pool when the effect dies and 0 keeps it out.
  // With async the effect comes back without a root until the loader is pumped, unless a pooled
  // model is there to take.
  GeEntityPtr Nif(const char* file, uint8_t shared, bool async = false, const char* texture = "") {
    GeEffect::NifDesc desc;
    desc.modelFile = file;
    desc.textureFile = texture;
    desc.sharedModel = shared;
    return entities->CreateEffect(desc, async ? 1 : 0);
  }
  // Returns an empty pointer when the mark can't be made, unlike a NIF effect, which lives on
  // without its model.
  GeEntityPtr Mark(const char* file, bool async = false, float scale = 1.0f) {
    GeEffect::MarkDesc desc;
    desc.modelFile = file;
    desc.scale = scale;
    return entities->CreateEffect(desc, async ? 1 : 0);
  }
  // "Sword.kfm" over "Sword.nif" under "Weapons", clips 100 and 200.
  void PutAnimatedSword() {
    PutNif("Data\\Weapons\\Sword.nif", NamedNode("Scene", NamedNode("Blade", MakeSquare("Edge", 5.0f, NiColor{1, 1, 1}, false, 0))));
    kfmtest::KfmFile f;
    f.model = "Sword.nif";
    f.root = "Blade";
    // The codes are the ids that SetAnimation takes later. Each one gets its own file, so code 100
    // is written as "Sword100.kf" and listed in the KFM under that bare name.
    for (uint32_t code : {100u, 200u}) {
      const std::string file = "Sword" + std::to_string(code) + ".kf";
      PutNif("Data\\Weapons\\" + file, Clip(code));
      f.sequences.push_back({code, file, 0, {}});
    }
    Put("Data\\Weapons\\Sword.kfm", kfmtest::WriteBinaryKfm(f));
  }
  // Makes the weapon from the KFM that PutAnimatedSword writes, so that must have run first. With
  // async the manager and the root are both absent until PumpLoader.
  GeEntityPtr KfmWeapon(bool async) {
    GeEffect::KfmWeaponDesc desc;
    desc.kfmFile = "Sword.kfm";
    return entities->CreateEffect(desc, async ? 1 : 0);
  }

  // The effect level found before the test, held only for TearDown to restore.
  int32_t m_level = 0;
};

// ---- the pool

TEST_F(EffectKindsTest, FinishedSharedModelsComeBackFromThePoolResetAndWithTheirOwnTextures) {
  Put("Data\\Effect\\Other.dds", SmallDds());
  struct Case {
    const char* what;
    uint8_t firstShared;
    bool secondAsync;
    const char* secondTexture;
    bool pooled;  // the second effect has the first one's model as soon as Load returns
  };
  const Case cases[] = {
      {"a shared model is taken at once, even for a queued load", 1, true, "", true},
      {"a texture name on a pooled model is not applied", 1, false, "Other.dds", true},
      {"an unshared model is not pooled: the queued load builds another", 0, true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty pool. The second effect of a case is shared and leaves its
    // model behind, which the next case's first effect would otherwise take, spoiling the counts
    // below.
    GeEffectNifCache::DestroyInstance();
    GeEntityPtr first = Nif("Glow.nif", c.firstShared);
    ASSERT_TRUE(first);
    // This reference keeps the model alive after its effect is gone. Without it an unpooled model
    // could be freed and a new one built at the same address, and the comparison of roots below
    // would mean nothing.
    NiPointer<NiNode> model = first->GetRoot();
    ASSERT_NE(model, nullptr) << "a load at once";
    // Squares made with these arguments carry no base texture, so this is null, and finding it
    // unchanged later shows that "Other.dds" was not put on the pooled model.
    NiTexture* ownTexture = BaseTexture(Part(first.Get(), "Base"));
    EXPECT_TRUE(Culled(first.Get(), "High")) << "level 2 above the effect level 0";
    // From here to Stop the model is deliberately changed: moved, turned and with a part hidden.
    // Each change must be undone before the pool hands the model to another effect.
    first->SetPosition(GePoint3{100.0f, 0.0f, 0.0f});
    GeMatrix3 turned;
    turned.MakeZRotation(1.0f);
    first->SetRotation(turned);
    first->Update(0.5f);
    EXPECT_FLOAT_EQ(model->GetTranslate().x, 100.0f);
    first->Stop();
    EXPECT_TRUE(Culled(first.Get(), "Fading"));
    // Drops the last reference to the effect. Its end is what returns a shared model to the pool,
    // so the pool can be examined only after this line.
    first.Release();

    // The pool is keyed by the effect kind, 0 for plain NIF effects, and the full path, not the
    // bare file name given in the description.
    const GeEffectNifCache::Entry* entry =
        GeEffectNifCache::Instance()->Find(0, EffectFolderPath("Effect") + "Glow.nif");
    // A missing entry counts as zero models, which is what the unshared case expects.
    ASSERT_EQ(entry ? entry->models.size() : 0u, c.firstShared ? 1u : 0u);
    if (c.firstShared) {
      EXPECT_FALSE(model->GetObjectByName(NiInternedString("High"))->GetAppCulled()) << "shown before pooling";
      EXPECT_FALSE(model->GetObjectByName(NiInternedString("Fading"))->GetAppCulled());
      EXPECT_FLOAT_EQ(model->GetTranslate().x, 0.0f);
      EXPECT_TRUE(model->GetRotate() == GeMatrix3());
    }

    GeEntityPtr second = Nif("Glow.nif", 1, c.secondAsync, c.secondTexture);
    ASSERT_TRUE(second);
    // Compared before the loader is pumped, so equality in the queued case proves that the model
    // came from the pool and not from a load.
    EXPECT_EQ(second->GetRoot() == model.Get(), c.pooled);
    if (!c.pooled) {
      EXPECT_EQ(second->GetRoot(), nullptr) << "queued";
      PumpLoader();
      ASSERT_NE(second->GetRoot(), nullptr);
      EXPECT_NE(second->GetRoot(), model.Get());
    } else {
      EXPECT_EQ(BaseTexture(Part(second.Get(), "Base")), ownTexture);
      // "High" was shown again before pooling, so finding it hidden here means the second effect
      // applied the level itself and did not inherit the first one's state.
      EXPECT_TRUE(Culled(second.Get(), "High")) << "the level applies again on arrival";
      EXPECT_FALSE(Culled(second.Get(), "Fading"));
      EXPECT_FLOAT_EQ(second->GetColor().a, 1.0f);
    }
  }
}

TEST_F(EffectKindsTest, TenModelsArePooledPerFileAndKindAndTheEleventhIsReleased) {
  std::vector<GeEntityPtr> effects;
  // All eleven effects live at once, so none can take a model that another gave back, and eleven
  // separate models exist.
  for (int i = 0; i < 11; ++i) effects.push_back(Nif("Glow.nif", 1));
  // Counts as one reference, which is why a count of exactly 1 below shows that neither the pool
  // nor an effect still holds this model.
  NiPointer<NiNode> last = effects.back()->GetRoot();
  ASSERT_NE(last, nullptr);
  // The test counts on the elements ending from first to last: the first ten models fill the pool,
  // and the last one finds it full and is let go.
  effects.clear();
  const std::string path = EffectFolderPath("Effect") + "Glow.nif";
  const GeEffectNifCache::Entry* entry = GeEffectNifCache::Instance()->Find(0, path);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->models.size(), 10u);
  EXPECT_EQ(last->GetRefCount(), 1u) << "only the test holds the eleventh";
  // Ten models lie under kind 0 for this very path, yet asking with kind 10 finds nothing, because
  // the kind is part of the key.
  EXPECT_EQ(GeEffectNifCache::Instance()->Take(10, path), nullptr) << "text effects pool apart";
}

// ---- level of detail and fading

TEST_F(EffectKindsTest, PartsAboveTheEffectLevelAreHiddenWhateverNumberTheyCarry) {
  struct Case {
    int32_t value;
    int32_t level;
    bool hidden;
  };
  // A part is hidden when its value is greater than the level: 2 at level 1 is hidden, 2 at level
  // 2 is shown. Negative values down to the smallest integer are never above level 0.
  const Case cases[] = {{2, 0, true},  {2, 1, true},        {2, 2, false},         {0, 0, false},
                        {-5, 0, false}, {1000000, 2, true}, {INT32_MIN, 0, false}, {INT32_MAX, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " at level " << c.level);
    NiPointer<NiNode> model = NamedNode("Root", MakeSquare("Plain", 5.0f, NiColor{1, 1, 1}, false, 0));
    NiNode* high = NamedNode("High", MakeSquare("Inner", 5.0f, NiColor{1, 1, 1}, false, 0));
    // The same value goes on a node and on a shape, since the level has to work on both kinds of
    // object.
    Tagged(high, "EffectLODLevel", c.value);
    model->AttachChild(high);
    NiAVObject* shape = MakeSquare("Shape", 5.0f, NiColor{1, 1, 1}, false, 0);
    Tagged(shape, "EffectLODLevel", c.value);
    model->AttachChild(shape);
    // A text under the name is not a level.
    NiAVObject* text = MakeSquare("Text", 5.0f, NiColor{1, 1, 1}, false, 0);
    text->AddExtraData(NiInternedString("EffectLODLevel"), new NiStringExtraData(NiInternedString("9")));
    model->AttachChild(text);
    // The asset factory keeps each file's model: one file per case.
    const std::string file = "Levels" + std::to_string(&c - cases) + ".nif";
    PutNif("Data\\Effect\\" + file, model);
    // Must be set before the effect is made, because the level is applied when the model arrives.
    CurrentEffectLODLevel = c.level;
    GeEntityPtr effect = Nif(file.c_str(), 0);
    ASSERT_TRUE(effect && effect->GetRoot());
    EXPECT_EQ(Culled(effect.Get(), "High"), c.hidden);
    EXPECT_EQ(Culled(effect.Get(), "Shape"), c.hidden);
    EXPECT_FALSE(Culled(effect.Get(), "Inner")) << "a hidden node's children are left alone";
    EXPECT_FALSE(Culled(effect.Get(), "Plain"));
    EXPECT_FALSE(Culled(effect.Get(), "Text"));
    const auto* nif = static_cast<GeEffectNIFImpl*>(effect.Get());
    // Two parts are listed when hidden, "High" and "Shape". "Inner" disappears with its parent but
    // is not listed, so showing the listed parts again is enough to restore the model.
    EXPECT_EQ(nif->GetHiddenParts().size(), c.hidden ? 2u : 0u);
  }
}

// State 1 is an effect that has been stopped and is still fading, state 2 one that has finished.
TEST_F(EffectKindsTest, StopFadesInRealTimeAndFinishesOnceTheFadeTimeIsUsedUp) {
  struct Case {
    const char* what;
    float fadeTime;  // negative: the default
    float timeScale;
    std::vector<float> steps;
    // The alpha equals the seconds of fade left, not a fraction of the fade time: with 0.8 s, a
    // step of 0.2 leaves 0.6 and not 0.75. When the time reaches zero the effect is still in state
    // 1 at alpha 0; the next update finishes it.
    std::vector<float> alphas;  // after each step; -1: finished
  };
  const Case cases[] = {
      {"no fade time: the next update finishes", 0.0f, 1.0f, {0.01f}, {-1}},
      {"the default 0.8 s at time scale 1", -1.0f, 1.0f, {0.2f, 0.2f, 0.4f, 0.01f}, {0.6f, 0.4f, 0.0f, -1}},
      {"the same 0.8 s at time scale 4", -1.0f, 4.0f, {0.2f, 0.2f, 0.4f, 0.01f}, {0.6f, 0.4f, 0.0f, -1}},
      {"a long step leaves alpha 0, not negative", 0.5f, 0.5f, {2.0f, 0.01f}, {0.0f, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeEntityPtr effect = Nif("Glow.nif", 0);
    ASSERT_TRUE(effect && effect->GetRoot());
    // A negative entry leaves the effect's own default in place, so that the default itself is
    // tested.
    if (c.fadeTime >= 0.0f) effect->SetFadeTime(c.fadeTime);
    effect->SetSpeed(c.timeScale);
    EXPECT_FALSE(Culled(effect.Get(), "Fading"));
    effect->Stop();
    EXPECT_EQ(effect->GetState(), 1);
    EXPECT_TRUE(Culled(effect.Get(), "Fading")) << "fade mode 1 vanishes at once";
    EXPECT_FALSE(Culled(effect.Get(), "Kept"));
    // "Base" carries no fade mode, so its material shows whether the effect's alpha reaches an
    // ordinary part of the model.
    auto* material = static_cast<NiMaterialProperty*>(Part(effect.Get(), "Base")->GetProperty(NiProperty::MATERIAL));
    float age = 0.0f;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      effect->Update(c.steps[i]);
      // The age does run at the time scale while the fade does not. At scale 4 a step of 0.2 adds
      // 0.8 to the age but takes only 0.2 off the alpha.
      age += c.steps[i] * c.timeScale;
      EXPECT_NEAR(static_cast<GeEffectImpl*>(effect.Get())->GetAge(), age, 1e-5f);
      if (c.alphas[i] < 0.0f) {
        EXPECT_EQ(effect->GetState(), 2) << "step " << i;
        EXPECT_FALSE(effect->IsVisible());
      } else {
        EXPECT_EQ(effect->GetState(), 1) << "step " << i;
        EXPECT_NEAR(effect->GetColor().a, c.alphas[i], 1e-5f) << "step " << i;
        EXPECT_NEAR(material->GetAlpha(), c.alphas[i], 1e-5f) << "step " << i;
      }
    }
    // The effect is already in state 2 here. A stop that simply set state 1 would start the fade
    // over and bring a finished effect back.
    effect->Stop();
    EXPECT_EQ(effect->GetState(), 2) << "a second stop does not leave the end";
  }
}

// A finished fade is not enough while particles are still alive, as ending the effect then would
// cut them off in view.
TEST_F(EffectKindsTest, ActiveParticleDataHoldsTheEndAfterTheFade) {
  GeEntityPtr effect = Nif("Glow.nif", 0);
  auto* nif = static_cast<GeEffectNIFImpl*>(effect.Get());
  ASSERT_NE(nif, nullptr);
  NiPointer<NiParticlesData> particles =
      new NiParticlesData(3, actortest::EngineCopy(std::vector<GePoint3>(3)), nullptr, nullptr, nullptr, nullptr,
                          nullptr);
  // Hands the effect a particle block directly, since the glow model has none of its own.
  nif->HoldParticleData(particles);
  // With no fade time the first update after Stop would normally finish the effect, so staying in
  // state 1 below can only come from the particles.
  effect->SetFadeTime(0.0f);
  effect->Stop();
  effect->Update(0.1f);
  EXPECT_EQ(effect->GetState(), 1) << "its vertices are still active";
  // With no active vertex left nothing holds the effect any more, and the next update moves it to
  // state 2.
  particles->SetActiveVertexCount(0);
  effect->Update(0.1f);
  EXPECT_EQ(effect->GetState(), 2);
}

// ---- placement

TEST_F(EffectKindsTest, PlacementFollowsAResolvedTargetNodeOnly) {
  NiPointer<NiNode> body = NamedNode("Body", NamedNode("Hand"));
  NiNode* hand = NiDynamicCast<NiNode>(body->GetObjectByName(NiInternedString("Hand")));
  // Place and scale both differ from the defaults, so each term shows up separately in the
  // expected results.
  hand->SetTranslate(GePoint3{100.0f, 0.0f, 0.0f});
  hand->SetScale(2.0f);
  actortest::TestActor actor;
  actor.SetModel(body);
  struct Case {
    const char* what;
    bool target;
    const char* node;
    uint8_t followScale;
    // Also tells whether the model is updated at all, which is read from the z of "Spin".
    bool placed;
    GePoint3 at;
    float scale;
  };
  // With the node at (100, 0, 0), position (1, 2, 3) and offset (5, 5, 5), x is 100 + 1 + 5 = 106,
  // y is 7 and z is 8. Without a target the offset is left out. The scale is 1.5, or 1.5 * 2 = 3
  // when the node's scale is followed.
  const Case cases[] = {
      {"no target: the position, no offset", false, "", 0, true, {1, 2, 3}, 1.5f},
      {"a resolved node: its place, the position and the offset", true, "Hand", 0, true, {106, 7, 8}, 1.5f},
      {"the node's scale when asked", true, "Hand", 1, true, {106, 7, 8}, 3.0f},
      {"an unresolved node: neither placed nor updated", true, "Missing", 0, false, {0, 0, 0}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeEntityPtr effect = Nif("Glow.nif", 0);
    ASSERT_TRUE(effect && effect->GetRoot());
    if (c.target) {
      effect->SetTarget(&actor);
      effect->SetTargetNodeName(c.node);
    }
    effect->SetPosition(GePoint3{1, 2, 3});
    effect->SetOffset(GePoint3{5, 5, 5});
    // The sign is dropped: -1.5 has to come out as 1.5 on the root.
    effect->SetScale(-1.5f);
    effect->SetFollowScale(c.followScale);
    NiAVObject* spin = Part(effect.Get(), "Spin");
    effect->Update(1.0f);  // the controller counts from the first update
    effect->Update(5.0f);
    const GePoint3& at = effect->GetRoot()->GetTranslate();
    EXPECT_FLOAT_EQ(at.x, c.at.x);
    EXPECT_FLOAT_EQ(at.y, c.at.y);
    EXPECT_FLOAT_EQ(at.z, c.at.z);
    EXPECT_FLOAT_EQ(effect->GetRoot()->GetScale(), c.scale);
    // The controller moves "Spin" to z 50 five seconds on, only when the model is updated.
    EXPECT_FLOAT_EQ(spin->GetTranslate().z, c.placed ? 50.0f : 0.0f);
    // The actor is shared by all the cases, so each effect lets go of it before it ends.
    effect->SetTarget(nullptr);
  }
}

// A failed or abandoned load must leave an effect that can still be updated and drawn, only
// without a root. The broken file is loaded at once, the missing one through the queue, so both
// paths are covered.
TEST_F(EffectKindsTest, ADetachedEffectNeverReceivesItsModelAndAMissingFileLeavesNoRoot) {
  // The format's own header line with a version older than the reader takes.
  Put("Data\\Effect\\Broken.nif", std::string("Meshwork File Format, Version 10.0.1.0\n") + std::string("\x00\x01\x00\x0A", 4));
  GeEntityPtr detached = Nif("Glow.nif", 0, true);
  GeEntityPtr missing = Nif("Nothing.nif", 0, true);
  GeEntityPtr broken = Nif("Broken.nif", 0, false);
  GeEntityPtr climbing = Nif("..\\..\\Actor\\Glow.nif", 0, false);
  ASSERT_TRUE(detached && missing && broken && climbing) << "a NIF effect lives on without its model";
  // Comes between the request and the pump on purpose: the load is already queued and completes
  // afterwards, and its result must not be given to an effect that is no longer alive.
  detached->SetAlive(false);
  PumpLoader();
  for (GeEffect* effect : {detached.Get(), missing.Get(), broken.Get()}) {
    EXPECT_EQ(effect->GetRoot(), nullptr);
    effect->Update(0.1f);
    effect->Draw();
  }
}

// ---- marks

TEST_F(EffectKindsTest, MarksLoadAtOnceAndLieFifteenAboveTheGroundOnItsNormal) {
  PutNif("Data\\Effect\\Marks\\Pick.nif", GlowModel());
  // A mark has to have its model when creation returns, so a queued request gives no entity at
  // all, although the file exists.
  EXPECT_FALSE(Mark("Pick.nif", true)) << "a queued mark fails";
  EXPECT_FALSE(Mark("Missing.nif")) << "a missing file fails";
  {
    GeEffectMarkImpl bare;
    bare.SetVisible(false);
    EXPECT_TRUE(bare.IsVisible()) << "nothing stored without a model";
  }
  GeEntityPtr mark = Mark("Pick.nif", false, -2.0f);
  ASSERT_TRUE(mark && mark->GetRoot());
  EXPECT_FLOAT_EQ(mark->GetRoot()->GetScale(), 2.0f);
  // Has to come before the town is loaded. Without a map there is no ground to lie on, and the
  // root stays where it was.
  mark->SetPosition(GePoint3{100, 100, 7});
  EXPECT_FLOAT_EQ(mark->GetRoot()->GetTranslate().z, 0.0f) << "no map: not placed";

  ASSERT_NE(LoadFlatTown({}, 0.0f), nullptr);
  struct Case {
    const char* what;
    GePoint3 p;
    // The expected columns of the root's rotation; the third is the mark's up direction.
    GePoint3 columns[3];
  };
  // Both points have z 7, which ends as 7 + 15 = 22. Where no ground normal can be found the mark
  // is still placed, but with a rotation of zeros.
  const Case cases[] = {
      {"flat ground: identity", {300, 300, 7}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"no ground data: every column zero", {-9000, -9000, 7}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mark->SetPosition(c.p);
    const GeMatrix3& r = mark->GetRoot()->GetRotate();
    for (int i = 0; i < 3; ++i) {
      GePoint3 col;
      r.GetCol(i, col);
      EXPECT_FLOAT_EQ(col.x, c.columns[i].x) << i;
      EXPECT_FLOAT_EQ(col.y, c.columns[i].y) << i;
      EXPECT_FLOAT_EQ(col.z, c.columns[i].z) << i;
    }
    const GePoint3& at = mark->GetRoot()->GetTranslate();
    EXPECT_FLOAT_EQ(at.x, c.p.x);
    EXPECT_FLOAT_EQ(at.z, 22.0f);
    // The update carries the rotation into the world transform, and even the all-zero one must
    // give finite numbers there.
    mark->Update(0.1f);
    const GePoint3& world = mark->GetRoot()->GetWorldTranslate();
    EXPECT_TRUE(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z));
  }
}

TEST_F(EffectKindsTest, OnASlopeTheMarkTiltsToTheNormal) {
  PutNif("Data\\Effect\\Marks\\Pick.nif", GlowModel());
  // The second argument is the slope of the ground, 0 in the flat tests and 0.5 here.
  ASSERT_NE(LoadFlatTown({}, 0.5f), nullptr);
  GeEntityPtr mark = Mark("Pick.nif");
  ASSERT_TRUE(mark);
  mark->SetPosition(GePoint3{300, 300, 150});
  GePoint3 normal;
  // The expected direction is taken from the same ground hook the scene offers and not worked out
  // by hand. It need not have length 1, hence the divisions by its length below.
  ASSERT_TRUE(GetEntitySceneHooks().groundNormal(300, 300, normal));
  GePoint3 up, side, front;
  const GeMatrix3& r = mark->GetRoot()->GetRotate();
  r.GetCol(0, front);
  r.GetCol(1, side);
  r.GetCol(2, up);
  EXPECT_NEAR(up.x, normal.x / normal.Length(), 1e-5f);
  EXPECT_NEAR(up.z, normal.z / normal.Length(), 1e-5f);
  // Both other axes must stand at right angles to the normal and the front must keep length 1, or
  // the mark would be skewed or stretched on a slope.
  EXPECT_NEAR(front.Dot(up), 0.0f, 1e-5f);
  EXPECT_NEAR(side.Dot(up), 0.0f, 1e-5f);
  EXPECT_NEAR(front.Length(), 1.0f, 1e-5f);
}

// ---- weapons

TEST_F(EffectKindsTest, WeaponsTrailOnlyWithATrailNameAndRememberTheirTextures) {
  Put("Data\\Weapons\\Steel.dds", SmallDds());
  NiTriShape* bladeShape = MakeSquare("Blade", 20.0f, NiColor{1, 1, 1});
  // Gives the blade a texture of its own, so there is something definite to replace and later
  // restore.
  static_cast<NiTexturingProperty*>(bladeShape->GetProperty(NiProperty::TEXTURING))
      ->GetBaseMap()
      ->SetTexture(entities->GetTexture("Data\\Weapons\\Steel.dds"));
  NiPointer<NiNode> sword = NamedNode("Sword", bladeShape);
  sword->AttachChild(NamedNode("swoosh_01"));
  sword->AttachChild(NamedNode("swoosh_02"));
  PutNif("Data\\Weapons\\Sword.nif", sword);
  Put("Data\\Effect\\Other.dds", SmallDds());
  // The test writes no "Trail.dds": having a trail depends on the name in the description, not on
  // the texture being found.
  for (const char* trail : {"", "Trail.dds"}) {
    SCOPED_TRACE(trail);
    GeEffect::NifWeaponDesc desc;
    desc.modelFile = "Sword.nif";
    desc.trailTexture = trail;
    GeEntityPtr effect = entities->CreateEffect(desc, 0);
    auto* weapon = dynamic_cast<GeEffectWeaponImpl*>(effect.Get());
    ASSERT_TRUE(weapon && weapon->GetRoot());
    EXPECT_EQ(weapon->GetTrail() != nullptr, *trail != 0);
    // The flag is kept even when the weapon has no trail, and the update and draw below must cope
    // with that combination.
    weapon->SetSwooshEnabled(1);
    EXPECT_TRUE(weapon->IsSwooshEnabled());
    EXPECT_EQ(weapon->GetShaderEffectComponent()->GetTargets().size(), 1u) << "the weapon's model";
    EXPECT_NE(weapon->GetShaderMapComponent(), nullptr);
    EXPECT_EQ(weapon->GetLODNode(), nullptr);
    weapon->Update(0.1f);
    weapon->Draw();

    NiAVObject* blade = Part(weapon, "Blade");
    NiTexture* own = BaseTexture(blade);
    ASSERT_NE(own, nullptr);
    // Takes a full path, unlike the texture name in a NIF description, which is given without its
    // folder.
    weapon->SetReplaceTexture((EffectFolderPath("Effect") + "Other.dds").c_str());
    EXPECT_NE(BaseTexture(blade), own);
    EXPECT_NE(BaseTexture(blade), nullptr);
    // An empty name means "go back": the weapon must have remembered the blade's texture from
    // before the replacement.
    weapon->SetReplaceTexture("");
    EXPECT_EQ(BaseTexture(blade), own) << "restored";

    GeEntityPtr glow = Nif("Glow.nif", 0);
    weapon->AttachEffectAt("swoosh_01", glow);
    EXPECT_EQ(glow->GetTarget(), weapon);
    EXPECT_EQ(glow->GetAttachMode(), 1);
    // Detaching does more than clear the link. The effect is also marked as no longer alive, so it
    // can't be attached elsewhere and expected to go on.
    weapon->DetachEffect(glow);
    EXPECT_EQ(glow->GetTarget(), nullptr);
    EXPECT_FALSE(glow->IsAlive());
  }
}

TEST_F(EffectKindsTest, AnimatedWeaponsPlayKnownSequencesAndKeepAPendingOneForTheirManager) {
  PutAnimatedSword();
  // Asked before the manager exists: played when it arrives.
  GeEntityPtr queued = KfmWeapon(true);
  ASSERT_TRUE(queued);
  // There is no manager yet to play anything, so the weapon stores the id, reports it at once and
  // passes it on when the load completes.
  queued->SetAnimation(0, 200);
  EXPECT_EQ(queued->GetAnimation(0), 200);
  PumpLoader();
  auto* weapon = static_cast<GeEffectWeaponKfmImpl*>(queued.Get());
  ASSERT_NE(weapon->GetActorManager(), nullptr);
  ASSERT_NE(weapon->GetRoot(), nullptr);
  EXPECT_EQ(weapon->GetActorManager()->GetTargetSequence(), 200);

  struct Case {
    int32_t which;
    int32_t id;
    int32_t target;    // the manager's afterwards
    int32_t reported;  // GetAnimation(which)
  };
  // The cases run in order on one weapon and each starts from the state the last one left. The
  // target 100 in the second and third rows is the one set by the first, so the rows can't be
  // reordered freely.
  const Case cases[] = {
      {0, 100, 100, 100},  // known
      {0, 777, 100, 777},  // unknown: the target stays, the id is reported
      {1, 200, 100, 0},    // another flag: nothing
      {0, -2, -2, -2},     // none clears it
      {0, 200, 200, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.which << ", " << c.id);
    weapon->SetAnimation(c.which, c.id);
    weapon->Update(0.1f);
    EXPECT_EQ(weapon->GetActorManager()->GetTargetSequence(), c.target);
    EXPECT_EQ(weapon->GetAnimation(c.which), c.reported);
  }

  // A missing KFM: no manager, no root, nothing drawn.
  GeEffect::KfmWeaponDesc desc;
  desc.kfmFile = "None.kfm";
  GeEntityPtr missing = entities->CreateEffect(desc, 0);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->GetRoot(), nullptr);
  missing->Update(0.1f);
  missing->Draw();
}

// Under flag 0 a value other than 0 stops the model's controllers and 0 starts them again. Other
// flags are ignored and read back as 0.
TEST_F(EffectKindsTest, ANifEffectKeepsItsAnimationValueUnderFlagZeroOnly) {
  GeEntityPtr effect = Nif("Glow.nif", 0);
  ASSERT_TRUE(effect && effect->GetRoot());
  NiAVObject* spin = Part(effect.Get(), "Spin");
  effect->Update(2.0f);
  // The first update only sets the controller's starting time. This one moves it two seconds on,
  // which gives z 20.
  effect->Update(2.0f);
  effect->SetAnimation(1, 7);
  EXPECT_EQ(effect->GetAnimation(1), 0);
  EXPECT_EQ(effect->GetAnimation(0), 0);
  effect->SetAnimation(0, 7);
  EXPECT_EQ(effect->GetAnimation(0), 7);
  const float held = spin->GetTranslate().z;
  EXPECT_FLOAT_EQ(held, 20.0f);
  effect->Update(2.0f);
  EXPECT_FLOAT_EQ(spin->GetTranslate().z, held) << "stopped controllers";
  // The time before the stop is forgotten: the next update becomes the new start, at z 0, and one
  // more second gives z 10 and not 30.
  effect->SetAnimation(0, 0);
  effect->Update(1.0f);
  EXPECT_FLOAT_EQ(spin->GetTranslate().z, 0.0f) << "started again from the first key";
  effect->Update(1.0f);
  EXPECT_FLOAT_EQ(spin->GetTranslate().z, 10.0f);
}

TEST_F(EffectKindsTest, TheModelTaskPutsTheTextureOnTheFirstGeometryDepthFirst) {
  // "First" lies one level deeper than "Second" but in the earlier branch. A search level by level
  // would reach "Second" first, so the tree tells the two orders apart.
  NiPointer<NiNode> model = NamedNode("Root", NamedNode("Deep", MakeSquare("First", 5.0f, NiColor{1, 1, 1}, false, 0)));
  model->AttachChild(MakeSquare("Second", 5.0f, NiColor{1, 1, 1}, false, 0));
  PutNif("Data\\Effect\\Pair.nif", model);
  Put("Data\\Effect\\Skin.dds", SmallDds());
  GeEntityPtr effect = Nif("Pair.nif", 0, false, "Skin.dds");
  ASSERT_TRUE(effect && effect->GetRoot());
  NiTexture* first = BaseTexture(Part(effect.Get(), "First"));
  ASSERT_NE(first, nullptr);
  auto* source = NiDynamicCast<NiSourceTexture>(first);
  ASSERT_NE(source, nullptr);
  EXPECT_NE(std::string(source->GetFilename().c_str()).find("Skin.dds"), std::string::npos);
  EXPECT_NE(BaseTexture(Part(effect.Get(), "Second")), first);
  // The same file again without a texture name. Its first shape must be bare, which shows that the
  // skin went on the other effect's model and not on one that both share.
  GeEntityPtr plain = Nif("Pair.nif", 0, false, "");
  ASSERT_TRUE(plain && plain->GetRoot());
  EXPECT_EQ(BaseTexture(Part(plain.Get(), "First")), nullptr) << "no texture name: the model's own";
}

// The sample click mark fades from opaque to clear over its time from each placement, holds
// clear, and a new placement shows it opaque again.
TEST_F(EffectKindsTest, TheSampleMarkFadesOutAfterEachPlacement) {
  PutNif("Data\\Effect\\Marks\\PickMark.nif", BuildPickMarkModel());
  ASSERT_NE(LoadFlatTown({}, 0.0f), nullptr);
  GeEntityPtr mark = Mark("PickMark.nif", false, 1.5f);
  ASSERT_TRUE(mark && mark->GetRoot());
  NiAVObject* quad = Part(mark.Get(), "PickMarkQuad");
  ASSERT_NE(quad, nullptr);
  auto* material = static_cast<NiMaterialProperty*>(quad->GetProperty(NiProperty::MATERIAL));
  ASSERT_NE(material, nullptr);
  ASSERT_NE(BaseTexture(quad), nullptr) << "the ring's texture in the file";
  // The second round begins with the alpha held at 0, so reading 1 after SetPosition proves that
  // the placement itself restarts the fade.
  for (int placement = 0; placement < 2; ++placement) {
    SCOPED_TRACE(placement);
    mark->SetPosition(GePoint3{300, 300, 0});
    // A step of zero takes no time from the fade but applies its first value to the material.
    mark->Update(0.0f);
    EXPECT_NEAR(material->GetAlpha(), 1.0f, 1e-4f) << "placed";
    mark->Update(0.5f * kPickMarkSeconds);
    EXPECT_NEAR(material->GetAlpha(), 0.5f, 0.02f) << "half way";
    mark->Update(0.5f * kPickMarkSeconds);
    EXPECT_NEAR(material->GetAlpha(), 0.0f, 1e-3f) << "faded";
    mark->Update(3.0f);
    EXPECT_NEAR(material->GetAlpha(), 0.0f, 1e-3f) << "held clear";
  }
}

// Kept outside the test because the hook is a plain function and can't carry a test's own data.
std::vector<std::string> g_markLog;
// A null message is stored as an empty line, so it still counts.
void RecordMarkLog(const char*, int32_t, const char* message) { g_markLog.push_back(message ? message : ""); }

// A mark model a user replaced, its texture gone (no texturing in the file, or a texture file that
// is not there): each mark made from it draws a plain ring blended by its alpha, still fading, and
// the file is named in one log line however many marks it makes; the sample's own mark keeps its
// texture and says nothing.
TEST_F(EffectKindsTest, AMarkWithoutItsTextureDrawsAPlainRingAndSaysSoOnce) {
  NiPointer<NiNode> bare = BuildPickMarkModel();
  // The quad loses the whole texturing property, so the fallback has to supply one before it can
  // set its ring.
  bare->GetObjectByName(NiInternedString("PickMarkQuad"))->RemoveProperty(NiProperty::TEXTURING);
  NiPointer<NiNode> lost = BuildPickMarkModel();
  NiPointer<NiSourceTexture> missing = NiSourceTexture::Create(nullptr);
  // The texture object exists here but names a file that the test never writes, so the loss shows
  // only when the file is looked for.
  missing->SetFilename("Data\\Effect\\Marks\\Lost.dds");
  BaseTextureMap(lost->GetObjectByName(NiInternedString("PickMarkQuad")))->SetTexture(missing);
  PutNif("Data\\Effect\\Marks\\Bare.nif", bare);
  PutNif("Data\\Effect\\Marks\\Lost.nif", lost);
  PutNif("Data\\Effect\\Marks\\PickMark.nif", BuildPickMarkModel());
  ASSERT_NE(LoadFlatTown({}, 0.0f), nullptr);
  SetLogHook(RecordMarkLog);
  struct Case {
    const char* file;
    bool fallback;
  } cases[] = {{"Bare.nif", true}, {"Lost.nif", true}, {"PickMark.nif", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Cleared per file and not per mark, so the count below covers all three marks made from one
    // model.
    g_markLog.clear();
    for (int copy = 0; copy < 3; ++copy) {
      GeEntityPtr mark = Mark(c.file, false, 1.5f);
      ASSERT_TRUE(mark && mark->GetRoot());
      NiAVObject* quad = Part(mark.Get(), "PickMarkQuad");
      ASSERT_NE(quad, nullptr);
      auto* source = NiDynamicCast<NiSourceTexture>(BaseTexture(quad));
      ASSERT_NE(source, nullptr);
      // A texture may have no file name, and a null pointer must not reach the string constructor.
      EXPECT_EQ(std::string(source->GetFilename().c_str() ? source->GetFilename().c_str() : "") == "#MarkRingFallback",
                c.fallback);
      auto* alpha = static_cast<NiAlphaProperty*>(quad->GetProperty(NiProperty::ALPHA));
      ASSERT_NE(alpha, nullptr);
      // The ring depends on blending to fade: without it the material's alpha would fall and the
      // mark would stay solid.
      EXPECT_TRUE(alpha->GetAlphaBlending());
      auto* material = static_cast<NiMaterialProperty*>(quad->GetProperty(NiProperty::MATERIAL));
      mark->SetPosition(GePoint3{300, 300, 0});
      mark->Update(0.0f);
      mark->Update(kPickMarkSeconds);
      EXPECT_NEAR(material->GetAlpha(), 0.0f, 1e-3f) << "faded";
    }
    // Three marks give one line for a file without its texture and none for the sample. The
    // assertion also guards the access to the first line below.
    ASSERT_EQ(g_markLog.size(), c.fallback ? 1u : 0u);
    if (c.fallback) {
      EXPECT_NE(g_markLog[0].find(c.file), std::string::npos) << g_markLog[0];
    }
  }
  SetLogHook(nullptr);
}

TEST_F(EffectKindsTest, TheSampleMarkGlowAndSwordLoadAsTheirKinds) {
  PutNif("Data\\Effect\\Marks\\PickMark.nif", BuildPickMarkModel());
  PutNif("Data\\Effect\\SpellGlow.nif", BuildSpellGlowModel());
  PutNif("Data\\Weapons\\Sword.nif", BuildSwordModel());
  GeEntityPtr mark = Mark("PickMark.nif", false, 1.5f);
  ASSERT_TRUE(mark && mark->GetRoot());
  // The glow is shared, so the second round receives the model pooled by the first, in which
  // "GlowSparkle" had been hidden at level 0. It must be visible at level 2.
  for (int32_t level : {0, 2}) {
    CurrentEffectLODLevel = level;
    GeEntityPtr glow = Nif("SpellGlow.nif", 1);
    ASSERT_TRUE(glow && glow->GetRoot());
    EXPECT_EQ(Culled(glow.Get(), "GlowSparkle"), level < 2) << level;
    EXPECT_FALSE(Culled(glow.Get(), "GlowQuad"));
  }
  GeEffect::NifWeaponDesc desc;
  desc.modelFile = "Sword.nif";
  desc.trailTexture = "Trail.dds";
  GeEntityPtr sword = entities->CreateEffect(desc, 0);
  ASSERT_TRUE(sword && sword->GetRoot());
  // The two swoosh nodes are part of the sample sword, and the trail name in the description is
  // what makes the weapon build its trail.
  ASSERT_NE(Part(sword.Get(), "swoosh_01"), nullptr);
  ASSERT_NE(Part(sword.Get(), "swoosh_02"), nullptr);
  EXPECT_NE(static_cast<GeEffectWeaponImpl*>(sword.Get())->GetTrail(), nullptr);
}

}  // namespace
}  // namespace effectkinds
