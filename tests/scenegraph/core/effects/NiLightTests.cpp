/*
 * Checks lights, and the effect states that gather them, from construction through loading,
 * saving, cloning, world updates and destruction. The fixture's helpers turn a one-block file, an
 * object's viewer texts or an effect list into plain values the tests can compare. Objects are
 * either built in memory or written as bytes field by field, so the order of the writer calls is
 * itself the block layout under test. Effect indices come from one counter per process, so tests
 * compare them relative to each other, and only a child process checks the starting value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace effectstest;

class LightTest : public rendertest::RenderTest {
protected:
  // Gives null when the load fails, when the file holds no object at that index or when the object
  // is of another class, so callers need one check. The returned smart pointer keeps the block
  // alive after the stream that loaded it is gone.
  template <class T>
  static NiPointer<T> LoadOne(const NifFileLayout& f, NiNifStream& in, uint32_t index = 0) {
    if (!Load(in, BuildNif(f)) || in.GetObjectCount() <= index) return nullptr;
    return NiDynamicCast<T>(in.GetObjectAt(index));
  }
  // Copies the texts out, so the result does not depend on the viewer array, which is destroyed on
  // return.
  static std::vector<std::string> Texts(NiObject* object) {
    NiViewerTextArray texts;
    object->GetViewerStrings(&texts);
    std::vector<std::string> out;
    for (uint32_t i = 0; i < texts.GetSize(); ++i) out.push_back(texts.GetAt(i));
    return out;
  }
  // Walks the list from head to tail, so comparing the result checks order and duplicates as well
  // as membership.
  static std::vector<int32_t> Indices(const NiTPointerList<NiDynamicEffect*>& list) {
    std::vector<int32_t> out;
    for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) out.push_back(list.Get(pos)->GetIndex());
    return out;
  }
};

TEST_F(LightTest, EffectIndicesCountUpFromTwo) {
  // A fresh process (this test run alone up to here): the first effect it makes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the binary again and runs this test from its beginning up to this
  // statement. No effect may therefore be made above this point, or the child's first index would
  // no longer be 2.
  EXPECT_EXIT(
      {
        NiPointer<NiAmbientLight> first = new NiAmbientLight;
        _exit(first->GetIndex() == 2 ? 0 : 1);  // no exit-time teardown of the running engine
      },
      ::testing::ExitedWithCode(0), "");
  // In the parent, tests run earlier may already have raised the counter, so only the step of one
  // between two neighbours is checked, and across two different effect classes.
  NiPointer<NiPointLight> a = new NiPointLight;
  NiPointer<NiTextureEffect> b = new NiTextureEffect;
  EXPECT_EQ(b->GetIndex(), a->GetIndex() + 1);
}

TEST_F(LightTest, ConstructedDefaults) {
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  EXPECT_EQ(spot->GetEffectType(), NiDynamicEffect::SPOT_LIGHT);
  EXPECT_TRUE(spot->GetSwitch());
  EXPECT_EQ(spot->GetRevisionID(), 1u);
  EXPECT_EQ(spot->GetDimmer(), 1.0f);
  EXPECT_EQ(spot->GetDiffuseColor(), (NiColor{1, 1, 1}));
  EXPECT_EQ(spot->GetLinearAttenuation(), 1.0f);
  EXPECT_EQ(spot->GetSpotExponent(), 1.0f);
  // A cosine of 1 is an outer angle of 0 degrees.
  EXPECT_EQ(spot->GetCosOuterSpotAngle(), 1.0f);
  EXPECT_EQ(NiPointer<NiAmbientLight>(new NiAmbientLight)->GetEffectType(), NiDynamicEffect::AMBIENT_LIGHT);
  EXPECT_EQ(NiPointer<NiDirectionalLight>(new NiDirectionalLight)->GetEffectType(), NiDynamicEffect::DIR_LIGHT);
  EXPECT_EQ(NiPointer<NiTextureEffect>(new NiTextureEffect)->GetEffectType(), NiDynamicEffect::TEXTURE_EFFECT);
}

// Point and spot lights written in old and new file forms.
TEST_F(LightTest, LightBlocksOverVersions) {
  struct Case {
    uint32_t version;
    const char* type;
    // Whether a block of this version stores the switch; where it does not, the light is expected
    // to load switched on.
    bool switchByte;
    bool on;
    // Whether a spot light of this version stores an inner angle between the outer angle and the
    // exponent.
    bool innerAngle;
  };
  const Case cases[] = {
      {Version(10, 1, 0, 101), "NiPointLight", false, true, false},
      {Version(10, 1, 0, 102), "NiPointLight", true, false, false},
      {Version(10, 1, 0, 101), "NiSpotLight", false, true, false},
      {Version(20, 1, 0, 3), "NiSpotLight", true, true, false},
      {Version(20, 2, 0, 5), "NiSpotLight", true, false, true},
      {Version(20, 3, 0, 9), "NiSpotLight", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.version));
    NifFileLayout f = rendertest::OneBlockFile(c.version, c.type);
    NifBlockWriter w(f);
    // Fields go from base class to derived class: effect, light, attenuation, then spot. Each part
    // starts where the one before ends, so one field too many or too few shifts everything after
    // it.
    EffectPart(w, f, c.on, {});
    LightPart(w, 0.5f, 0.25f);
    // The attenuation factors; the last one, 3, is read back below as the quadratic factor.
    w.F32(1).F32(2).F32(3);
    const bool spot = std::string(c.type) == "NiSpotLight";
    if (spot) {
      w.F32(60.0f);
      // Written only where the version has it; otherwise the reader would take 30 for the exponent
      // that follows.
      if (c.innerAngle) w.F32(30.0f);
      w.F32(4.0f);
    }
    f.blocks[0].bytes = w.Bytes();
    NiNifStream in;
    // Asking for a point light serves both kinds, because the spot light derives from it; the type
    // name decides below whether the cast to a spot light is made.
    NiPointer<NiPointLight> light = LoadOne<NiPointLight>(f, in);
    ASSERT_TRUE(light) << in.GetLastErrorMessage();
    EXPECT_EQ(light->GetSwitch(), c.switchByte ? c.on : true);
    EXPECT_EQ(light->GetDimmer(), 0.5f);
    EXPECT_EQ(light->GetSpecularColor(), (NiColor{0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(light->GetQuadraticAttenuation(), 3.0f);
    if (!spot) continue;
    auto* s = static_cast<NiSpotLight*>(light.Get());
    EXPECT_EQ(s->GetOuterSpotAngle(), 60.0f);
    // The cosines are not in the file but derived on load: cos 60 is 0.5, and cos 30 is half the
    // root of 3, about 0.866. Without a stored inner angle the angle is 0 and its cosine 1.
    EXPECT_NEAR(s->GetCosOuterSpotAngle(), 0.5f, 1e-6f);
    EXPECT_EQ(s->GetInnerSpotAngle(), c.innerAngle ? 30.0f : 0.0f);
    EXPECT_NEAR(s->GetCosInnerSpotAngle(), c.innerAngle ? std::sqrt(3.0f) / 2 : 1.0f, 1e-6f);
    EXPECT_EQ(s->GetSpotExponent(), 4.0f);
    EXPECT_EQ(s->GetRevisionID(), 3u);  // 1 + 2 for the load
  }
}

TEST_F(LightTest, EveryLightSavesClonesAndComparesEqual) {
  NiPointer<NiNode> root = new NiNode;
  // Raw pointers are enough here because the root holds its children once they are attached.
  NiNode* near = new NiNode;
  NiNode* far = new NiNode;
  root->AttachChild(near);
  root->AttachChild(far);
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
  NiPointer<NiPointLight> point = new NiPointLight;
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  spot->SetOuterSpotAngle(45);
  spot->SetInnerSpotAngle(20);
  spot->SetSpotExponent(2);
  point->SetConstantAttenuation(0.5f);
  directional->SetSwitch(false);
  // The order matters: the two nodes take child slots 0 and 1, so light i of this array ends up in
  // slot i + 2.
  NiLight* lights[] = {ambient, directional, point, spot};
  for (NiLight* light : lights) {
    light->SetAmbientColor({0.1f, 0.2f, 0.3f});
    light->SetDimmer(0.75f);
    root->AttachChild(light);
    // Being a child places the light in the tree; this second link makes the root an affected
    // node, which is what the loaded and cloned lights are checked for.
    root->AttachEffect(light);
    light->AttachUnaffectedNode(near);
    light->AttachUnaffectedNode(far);  // head: far, near
  }
  NiNifStream in;
  ASSERT_TRUE(Load(in, Save({root})));
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->IsEqual(root));
  // Slots 2 to 5 are the four lights, in the order of the array above.
  for (uint32_t i = 2; i < 6; ++i) {
    auto* light = NiDynamicCast<NiLight>(loaded->GetAt(i));
    ASSERT_TRUE(light);
    SCOPED_TRACE(light->GetClassInfo()->GetName());
    EXPECT_TRUE(light->IsEqual(lights[i - 2]));
    EXPECT_EQ(light->GetEffectType(), lights[i - 2]->GetEffectType());
    EXPECT_EQ(light->GetSwitch(), lights[i - 2]->GetSwitch());
    // The unaffected list keeps its order through the file.
    ASSERT_EQ(light->GetUnaffectedNodes().GetSize(), 2u);
    // Slot 1 is the node attached to the list last, which stands at its head.
    EXPECT_EQ(light->GetUnaffectedNodes().GetHead(), loaded->GetAt(1));
    EXPECT_EQ(light->GetAffectedNodes().GetHead(), loaded);
  }
  NiPointer<NiObject> clone = CloneExact(root);
  EXPECT_TRUE(clone->IsEqual(root));
  // Slot 5 is the spot light, the fourth light after the two nodes.
  auto* spotClone = NiDynamicCast<NiSpotLight>(static_cast<NiNode*>(clone.Get())->GetAt(5));
  ASSERT_TRUE(spotClone);
  // Compared exactly, since a clone should carry the same derived cosine and revision as its
  // source.
  EXPECT_EQ(spotClone->GetCosInnerSpotAngle(), spot->GetCosInnerSpotAngle());
  EXPECT_EQ(spotClone->GetRevisionID(), spot->GetRevisionID());
  // The clone's lists point at the cloned nodes.
  auto* rootClone = static_cast<NiNode*>(clone.Get());
  EXPECT_EQ(spotClone->GetAffectedNodes().GetHead(), rootClone);
  EXPECT_TRUE(spotClone->IsUnaffectedNode(static_cast<NiNode*>(rootClone->GetAt(0))));
  EXPECT_TRUE(spotClone->IsUnaffectedNode(static_cast<NiNode*>(rootClone->GetAt(1))));
  EXPECT_EQ(spotClone->GetUnaffectedNodes().GetSize(), 2u);
}

TEST_F(LightTest, AffectedNodeRelationOnCloning) {
  NiPointer<NiNode> outside = new NiNode;
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiPointLight> light = new NiPointLight;
  root->AttachChild(light);
  // One node lies outside the cloned tree and the other is its root, so the relation settings lead
  // to different list sizes.
  light->AttachAffectedNode(outside);
  light->AttachAffectedNode(root);
  EXPECT_EQ(outside->GetEffectList().GetHead(), light.Get());  // each side told once
  for (uint32_t relation : {0u, 1u, 2u}) {
    SCOPED_TRACE(relation);
    NiCloningProcess process;
    process.m_eAffectedNodeRelationBehavior = relation;
    // Held at 0 throughout, so that the affected node setting is the only thing that varies.
    process.m_eDynamicEffectRelationBehavior = 0;
    NiPointer<NiObject> clone = root->Clone(process);
    auto* lightClone = NiDynamicCast<NiPointLight>(static_cast<NiNode*>(clone.Get())->GetAt(0));
    ASSERT_TRUE(lightClone);
    // Setting 0 leaves the cloned light with no affected node, 1 with one of the two, and 2 with
    // both.
    const uint32_t expected[] = {0, 1, 2};
    EXPECT_EQ(lightClone->GetAffectedNodes().GetSize(), expected[relation]);
  }
  // Each clone dies at the end of its loop pass. With setting 2 the cloned light was linked to the
  // outside node as well, so a size of 1 shows that destroying a light also removes it from the
  // node's list.
  EXPECT_EQ(outside->GetEffectList().GetSize(), 1u);  // the clones let go of it again
}

TEST_F(LightTest, WorldUpdatesDeriveDirectionAndRaiseTheCounter) {
  GeMatrix3 r;
  // A quarter turn gives a first column that differs from the unrotated one, so a direction that
  // was never updated cannot pass.
  r.MakeZRotation(NI_HALF_PI);
  NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  NiPointer<NiPointLight> point = new NiPointLight;
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  for (NiLight* l : std::initializer_list<NiLight*>{directional, spot, point, ambient}) {
    l->SetRotate(r);
    l->Update(0.0f);
  }
  GePoint3 column;
  // The world direction of a directional or spot light is the first column of its rotation.
  r.GetCol(0, column);
  EXPECT_EQ(directional->GetWorldDirection(), column);
  EXPECT_EQ(spot->GetWorldDirection(), column);
  // Counters start at 1. One update adds 1 for directional and point lights and 2 for the spot
  // light, giving 3, while the ambient light, which has no direction or position to derive, stays
  // at 1.
  EXPECT_EQ(directional->GetRevisionID(), 2u);
  EXPECT_EQ(point->GetRevisionID(), 2u);
  EXPECT_EQ(spot->GetRevisionID(), 3u);
  EXPECT_EQ(ambient->GetRevisionID(), 1u);
}

TEST_F(LightTest, StateSortsEffectsByIndexAndSlotsTextureEffects) {
  std::vector<NiPointer<NiPointLight>> made;
  for (int i = 0; i < 3; ++i) made.push_back(new NiPointLight);
  NiPointer<NiDynamicEffectState> state = new NiDynamicEffectState;
  // Added out of order and with one light twice: the list must come out sorted by index with three
  // entries, not four. The null added next must change nothing.
  for (int i : {2, 0, 1, 2}) state->AddEffect(made[i]);
  state->AddEffect(nullptr);
  EXPECT_EQ(Indices(state->GetLights()),
            (std::vector<int32_t>{made[0]->GetIndex(), made[1]->GetIndex(), made[2]->GetIndex()}));
  EXPECT_FALSE(state->HasTextureEffects());

  NiPointer<NiTextureEffect> environment = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
  NiPointer<NiTextureEffect> fog = new NiTextureEffect(NiTextureEffect::FOG_MAP);
  NiPointer<NiTextureEffect> projected = new NiTextureEffect(NiTextureEffect::PROJECTED_LIGHT);
  NiPointer<NiTextureEffect> shadow = new NiTextureEffect(NiTextureEffect::PROJECTED_SHADOW);
  state->AddEffect(environment);
  EXPECT_TRUE(state->HasTextureEffects());
  EXPECT_EQ(state->GetEnvironmentMap(), environment.Get());
  // Copied while the environment map is still set, so the removal that follows shows that the two
  // states do not share their slots.
  NiPointer<NiDynamicEffectState> copy = state->Copy();
  state->RemoveEffect(environment);
  EXPECT_FALSE(state->HasTextureEffects());
  EXPECT_TRUE(copy->HasTextureEffects());
  // Fog and environment maps each have a single slot, while projected lights and shadows are kept
  // in lists.
  for (NiTextureEffect* e : std::initializer_list<NiTextureEffect*>{fog, projected, shadow}) state->AddEffect(e);
  EXPECT_EQ(state->GetFogMap(), fog.Get());
  EXPECT_EQ(state->GetProjectedLights().GetHead(), projected.Get());
  EXPECT_EQ(state->GetProjectedShadows().GetHead(), shadow.Get());
  state->RemoveEffect(projected);
  state->RemoveEffect(fog);
  EXPECT_TRUE(state->HasTextureEffects());  // the shadow remains
  state->RemoveEffect(shadow);
  // Taking out the middle light must leave the other two in index order.
  state->RemoveEffect(made[1]);
  EXPECT_FALSE(state->HasTextureEffects());
  EXPECT_EQ(Indices(state->GetLights()), (std::vector<int32_t>{made[0]->GetIndex(), made[2]->GetIndex()}));
}

TEST_F(LightTest, ShadowGeneratorMovesTheTypeCode) {
  struct Case {
    NiDynamicEffect* effect;
    // The expected type code while a generator is attached.
    uint8_t with;
    uint8_t without;
  };
  NiPointer<NiPointLight> point = new NiPointLight;
  NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  NiPointer<NiTextureEffect> texture = new NiTextureEffect;
  // A generator moves point, directional and spot lights up by three, for example 2 to 5, and
  // removing it moves them back. Ambient lights and texture effects keep their code.
  const Case cases[] = {{point, 5, 2}, {directional, 6, 3}, {spot, 7, 4}, {ambient, 0, 0}, {texture, 8, 8}};
  NiShadowGeneratorPtr generator = new NiShadowGenerator;
  for (const Case& c : cases) {
    c.effect->SetShadowGenerator(generator);
    EXPECT_EQ(c.effect->GetEffectType(), c.with);
    c.effect->SetShadowGenerator(nullptr);
    EXPECT_EQ(c.effect->GetEffectType(), c.without);
  }
}

TEST_F(LightTest, ViewerTextsListNodesOnlyWithAnAffectedNode) {
  NiPointer<NiNode> a = new NiNode, b = new NiNode;
  NiPointer<NiSpotLight> light = new NiSpotLight;
  light->AttachUnaffectedNode(a);
  auto count = [&](const std::string& prefix) {
    uint32_t n = 0;
    // Matches only at the start of a text, so "affected node[0]" is not found inside a line that
    // begins with "unaffected".
    for (const std::string& t : Texts(light)) n += t.rfind(prefix, 0) == 0;
    return n;
  };
  // The unaffected node is attached already, but without an affected node neither list is printed.
  EXPECT_EQ(count("unaffected node["), 0u);
  light->AttachAffectedNode(b);
  EXPECT_EQ(count("affected node[0]"), 1u);
  // The numbering runs on from one list to the next: the affected node takes 0, so the unaffected
  // one gets 1.
  EXPECT_EQ(count("unaffected node[1]"), 1u);
  const std::vector<std::string> texts = Texts(light);
  for (const char* label : {"m_fDimmer", "m_kAmb", "m_kDiff", "m_kSpec", "m_fAtten0", "m_kWorldDir",
                            "m_fOuterSpotAngle", "m_fInnerSpotAngle", "m_fSpotExponent"}) {
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(label, 0) == 0; }), 1)
        << label;
  }
}

// Effects reach the geometry below the node they are attached to, except below their
// unaffected nodes.
TEST_F(LightTest, EffectStatesFollowTheTree) {
  NiPointer<NiNode> root = new NiNode;
  NiNode* inner = new NiNode;
  NiNode* shielded = new NiNode;
  root->AttachChild(inner);
  root->AttachChild(shielded);
  // Hangs a one-triangle shape under the parent, which then owns it, and hands back a plain
  // pointer for the checks.
  auto leaf = [](NiNode* parent) {
    auto* shape = new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
    parent->AttachChild(shape);
    return shape;
  };
  NiTriShape* a = leaf(inner);
  NiTriShape* b = leaf(shielded);
  // Declared first, so made first: global has the lower index, and the sorted list must begin with
  // it.
  NiPointer<NiPointLight> global = new NiPointLight, local = new NiPointLight;
  NiPointer<NiTextureEffect> environment = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
  root->AttachEffect(local);  // attached in the opposite order of their indices
  root->AttachEffect(global);
  root->AttachEffect(environment);
  inner->AttachEffect(global);  // again lower down: held once
  global->AttachUnaffectedNode(shielded);
  environment->AttachUnaffectedNode(shielded);
  // Must come after all attaching; the leaves' states are read only after this call has passed the
  // effects down the tree.
  root->UpdateEffects();
  ASSERT_TRUE(a->GetEffectState() && b->GetEffectState());
  EXPECT_EQ(Indices(a->GetEffectState()->GetLights()), (std::vector<int32_t>{global->GetIndex(), local->GetIndex()}));
  EXPECT_EQ(a->GetEffectState()->GetEnvironmentMap(), environment.Get());
  // Both shielded effects are missing here, while local, which shields nothing, still arrives from
  // the root.
  EXPECT_EQ(Indices(b->GetEffectState()->GetLights()), (std::vector<int32_t>{local->GetIndex()}));
  EXPECT_FALSE(b->GetEffectState()->HasTextureEffects());
}

TEST_F(LightTest, DestroyingALightPurgesItsDeviceData) {
  NiPointer<niftest::RecordingRenderer> renderer = new niftest::RecordingRenderer;
  NiSpotLight* light = new NiSpotLight;
  // Kept as a bare address because the light is gone when it is compared; it is never
  // dereferenced.
  const void* address = light;
  { NiPointer<NiSpotLight> hold = light; }
  // Must stop the test on failure, since taking the last entry of an empty vector is undefined.
  ASSERT_FALSE(renderer->purged.empty());
  EXPECT_EQ(renderer->purged.back(), address);
  EXPECT_EQ(renderer->Count("PurgeEffectData"), 1u);
}

TEST_F(LightTest, EveryTruncationOfALightFileIsRefused) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  root->AttachChild(spot);
  // A link back to the parent puts a node reference into the light's block, so cuts within that
  // list are tried too.
  spot->AttachUnaffectedNode(root);
  NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
  for (NiObject* top : std::initializer_list<NiObject*>{root, directional}) {
    const std::vector<uint8_t> bytes = Save({top});
    // Stops one byte short of the full file, so each length tried is a true truncation, starting
    // with an empty buffer. Each attempt gets a fresh stream.
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
    }
  }
}

TEST_F(LightTest, UnaffectedLinksMustBeNodes) {
  NifFileLayout f;
  f.types = {"NiPointLight"};
  f.blocks.resize(1);
  f.roots = {0};
  NifBlockWriter w(f);
  // Link 0 is a valid block number, but that block is the point light itself and not a node, so
  // the load must fail on the type and not on the range.
  EffectPart(w, f, true, {0});  // names itself
  LightPart(w, 1, 1);
  w.F32(0).F32(1).F32(0);
  f.blocks[0].bytes = w.Bytes();
  NiNifStream in;
  EXPECT_FALSE(Load(in, BuildNif(f)));
}

}  // namespace
