/*
 * Drives shadow generators against a test registry that records registrations, requests and
 * returned maps. The fixture installs that registry through a static pointer before each test and
 * clears it afterwards, and some tests clear it midway to see how generators manage without one.
 * Shadow maps reach a generator through plain function callbacks, which carry no state, so the
 * maps and the cleanup count live in globals that tests reset before relying on them. The last
 * part checks which preparation a click generator chooses for each kind of light.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scenegraph/core/effects/NiShadowClickGenerator.h"
#include "tests/scenegraph/core/effects/EffectsTestSupport.h"

namespace {

using namespace effectstest;

// The generator paths the client never reaches, run against a test registry.
class ShadowGeneratorTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    NiShadowManager::SetShadowManager(&manager);
  }
  void TearDown() override {
    // The registry is a member of the fixture, so the static pointer must be cleared before the
    // fixture is destroyed. The test's own objects are gone by now.
    NiShadowManager::SetShadowManager(nullptr);
    RenderTest::TearDown();
  }

  static NiTriShape* Leaf(NiNode* parent) {
    auto* shape = new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
    parent->AttachChild(shape);
    return shape;
  }
  // Flattens the caster list into a vector, so tests can check size and membership without
  // depending on the order.
  static std::vector<NiGeometry*> Casters(const NiShadowGenerator& generator) {
    NiTPointerList<NiGeometry*> list;
    generator.BuildCasterList(list);
    std::vector<NiGeometry*> out;
    for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) out.push_back(list.Get(pos));
    return out;
  }

  TestShadowManager manager;
};

// Must agree with the size of the map vector below, which is also 2.
uint32_t OwnedCount(NiShadowGenerator*) { return 2; }
NiShadowMap* OwnedMap(NiShadowGenerator*, uint32_t i);
// Keeps counting across tests; a test that checks it sets it to 0 first.
int g_cleanups = 0;
void Cleanup(NiShadowGenerator*) { ++g_cleanups; }

std::vector<NiShadowMap> g_maps(2);
// Hands out pointers into the shared vector, and null for an index past its end.
NiShadowMap* OwnedMap(NiShadowGenerator*, uint32_t i) { return i < g_maps.size() ? &g_maps[i] : nullptr; }

TEST_F(ShadowGeneratorTest, CasterListsFollowTheNodeLists) {
  NiPointer<NiNode> root = new NiNode;
  NiNode* group = new NiNode;
  NiNode* excluded = new NiNode;
  NiNode* noCast = new NiNode;
  root->AttachChild(group);
  root->AttachChild(excluded);
  root->AttachChild(noCast);
  NiTriShape* a = Leaf(root);
  NiTriShape* b = Leaf(group);
  NiTriShape* c = Leaf(excluded);
  NiTriShape* d = Leaf(noCast);
  NiPointer<NiPointLight> light = new NiPointLight;
  light->AttachAffectedNode(root);
  light->AttachUnaffectedNode(excluded);
  NiShadowGeneratorPtr generator = new NiShadowGenerator(light);
  // The generator's own exclusion list, separate from the light's unaffected nodes.
  generator->GetUnaffectedCasterNodes().AddHead(noCast);

  const std::vector<NiGeometry*> casters = Casters(*generator);
  // Of four leaves two remain: c drops out through the light's unaffected node and d through the
  // generator's list. The leaf b, one level further down, shows that the search descends.
  EXPECT_EQ(casters.size(), 2u);
  EXPECT_NE(std::find(casters.begin(), casters.end(), a), casters.end());
  EXPECT_NE(std::find(casters.begin(), casters.end(), b), casters.end());
  EXPECT_TRUE(NiShadowGenerator::IsGeometryUnderNode(root, c));
  // The leaf c is below the root but in a sibling branch of group.
  EXPECT_FALSE(NiShadowGenerator::IsGeometryUnderNode(group, c));
  EXPECT_TRUE(generator->IsUnaffectedCaster(d));
  EXPECT_FALSE(generator->IsUnaffectedCaster(a));
  EXPECT_TRUE(Casters(NiShadowGenerator()).empty());  // without an effect
}

TEST_F(ShadowGeneratorTest, ActivationGoesThroughTheRegistry) {
  g_maps.assign(2, NiShadowMap());
  g_maps[1].m_uiFlags = 1;  // a cube map
  for (NiShadowMap& m : g_maps) {
    // Fills every texture with a nonzero mark, so that a cleared field reads 0 and an untouched
    // one still reads 7.
    for (auto& t : m.m_akTextures) t.field = 7;
  }
  g_cleanups = 0;
  NiPointer<NiPointLight> light = new NiPointLight;
  NiShadowGeneratorPtr generator = new NiShadowGenerator(light);
  generator->SetCallbacks(&OwnedCount, &OwnedMap, &Cleanup);
  manager.RegisterShadowGenerator(generator);
  EXPECT_EQ(light->GetShadowGenerator(), generator.Get());
  EXPECT_EQ(light->GetEffectType(), NiDynamicEffect::SHADOW_POINT_LIGHT);

  // A refusal by the registry leaves the generator inactive, and the light reports its plain type
  // code although the generator is still assigned.
  manager.accept = false;
  EXPECT_FALSE(generator->SetActive(true));
  EXPECT_FALSE(generator->GetActive());
  EXPECT_EQ(light->GetEffectType(), NiDynamicEffect::POINT_LIGHT);  // follows the state
  manager.accept = true;
  EXPECT_TRUE(generator->SetActive(true));
  EXPECT_TRUE(generator->SetActive(true));  // already so: nothing asked
  // Three activations were tried, but only the refused one and the first accepted one reached the
  // registry.
  EXPECT_EQ(std::count(manager.calls.begin(), manager.calls.end(), "activate"), 2);
  EXPECT_EQ(light->GetEffectType(), NiDynamicEffect::SHADOW_POINT_LIGHT);

  // Switching off hands the maps back, dirty and cleared.
  EXPECT_TRUE(generator->SetActive(false, true, false));
  EXPECT_EQ(manager.returned.size(), 2u);
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_TRUE(generator->GetFlags() & NiShadowGenerator::NEEDS_UPDATE);
  EXPECT_EQ(g_maps[0].m_akTextures[0].flags & NiShadowMap::TEXTURE_NEEDS_RENDER, NiShadowMap::TEXTURE_NEEDS_RENDER);
  // Index 5 is the sixth face, so the whole cube map was handled and not just its first texture.
  EXPECT_EQ(g_maps[1].m_akTextures[5].flags & NiShadowMap::TEXTURE_NEEDS_RENDER, NiShadowMap::TEXTURE_NEEDS_RENDER);
  EXPECT_EQ(g_maps[1].m_akTextures[5].field, 0u);
  EXPECT_EQ(g_maps[0].m_akTextures[1].field, 7u);  // a 2D map has one texture

  // An effect switched off cannot activate its generator.
  light->SetSwitch(false);
  // The registry would accept again here; the light's own switch causes the refusal. The next
  // check has no light at all.
  EXPECT_FALSE(generator->SetActive(true));
  EXPECT_FALSE(NiShadowGenerator().SetActive(true));

  // Without a registry nothing can switch.
  NiShadowManager::SetShadowManager(nullptr);
  // Switched on again, so that the missing registry is the only reason left for the refusal.
  light->SetSwitch(true);
  EXPECT_FALSE(generator->SetActive(true));
  // Put back before the light is released, so that the generator has a registry to leave.
  NiShadowManager::SetShadowManager(&manager);
  // This drops the last reference to the light: the generator does not keep its effect alive.
  light = nullptr;  // the effect goes: the generator forgets it and leaves the registry
  EXPECT_EQ(generator->GetAssignedDynamicEffect(), nullptr);
  EXPECT_TRUE(manager.registered.empty());
}

TEST_F(ShadowGeneratorTest, ClonedEffectsGetTheirOwnGenerator) {
  NiPointer<NiSpotLight> light = new NiSpotLight;
  NiShadowGeneratorPtr generator = new NiShadowGenerator(light);
  manager.RegisterShadowGenerator(generator);
  // Cloning must copy the generator even from a light that is switched off.
  light->SetSwitch(false);
  NiPointer<NiObject> clone = light->CloneDefault();
  auto* spot = NiDynamicCast<NiSpotLight>(clone.Get());
  ASSERT_TRUE(spot);
  NiShadowGenerator* copy = spot->GetShadowGenerator();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, generator.Get());
  EXPECT_EQ(copy->GetAssignedDynamicEffect(), spot);
  // The copy was registered as well: one entry for the source and one for the clone.
  EXPECT_EQ(manager.registered.size(), 2u);

  // Without a registry the clone keeps its generator alive by itself.
  NiShadowManager::SetShadowManager(nullptr);
  // Counted before the scope below. The same count afterwards shows that the second clone takes
  // its generator with it when it goes.
  const uint32_t live = NiRefObject::GetLiveObjectCount();
  {
    NiPointer<NiObject> second = light->CloneDefault();
    auto* secondSpot = NiDynamicCast<NiSpotLight>(second.Get());
    ASSERT_TRUE(secondSpot && secondSpot->GetShadowGenerator());
    EXPECT_EQ(secondSpot->GetEffectType(), NiDynamicEffect::SHADOW_SPOT_LIGHT);
  }
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live);
  NiShadowManager::SetShadowManager(&manager);
}

TEST_F(ShadowGeneratorTest, RebuildingStatesMarksShadowMapsDirty) {
  g_maps.assign(2, NiShadowMap());
  NiPointer<NiNode> root = new NiNode;
  NiNode* child = new NiNode;
  root->AttachChild(child);
  Leaf(child);
  NiPointer<NiPointLight> light = new NiPointLight;
  root->AttachEffect(light);
  NiShadowGeneratorPtr generator = new NiShadowGenerator(light);
  generator->SetCallbacks(&OwnedCount, &OwnedMap, nullptr);
  manager.RegisterShadowGenerator(generator);
  // Replaces all flags, so the update flag checked below can come only from the effect update.
  generator->SetFlags(NiShadowGenerator::STATIC);
  root->UpdateEffects();
  EXPECT_TRUE(generator->GetFlags() & NiShadowGenerator::NEEDS_UPDATE);
  EXPECT_FALSE(generator->GetFlags() & NiShadowGenerator::DIRTY_SHADOWMAP);  // static maps stay
  // Clears the update flag along with the static one, so the second pass starts clean.
  generator->SetFlags(0);
  root->UpdateEffects();
  EXPECT_TRUE(generator->GetFlags() & NiShadowGenerator::DIRTY_SHADOWMAP);
  // The dirty state reaches the maps themselves through the callbacks.
  EXPECT_TRUE(g_maps[0].m_akTextures[0].flags & NiShadowMap::TEXTURE_NEEDS_RENDER);
}

}  // namespace

namespace {

// A click generator that records which preparation each generator reached.
class RecordingClickGenerator : public NiShadowClickGenerator {
public:
  NiShadowGenerator* PrepareSpotLightShadowGenerator(NiShadowGenerator* g) override { return Record("spot", g); }
  NiShadowGenerator* PreparePointLightShadowGenerator(NiShadowGenerator* g) override { return Record("point", g); }
  NiShadowGenerator* PrepareDirectionalLightShadowGenerator(NiShadowGenerator* g) override {
    return Record("directional", g);
  }
  // Returns the replacement instead of the generator passed in, so a caller can tell from the
  // result whether a preparation ran.
  NiShadowGenerator* Record(const char* what, NiShadowGenerator* g) {
    calls.push_back(what);
    return replacement;
  }
  std::vector<std::string> calls;
  NiShadowGenerator* replacement = nullptr;
};

TEST_F(ShadowGeneratorTest, ClickGeneratorPreparesByTheLightsKind) {
  NiPointer<RecordingClickGenerator> click = new RecordingClickGenerator;
  NiShadowGeneratorPtr replacement = new NiShadowGenerator;
  click->replacement = replacement;
  struct Case {
    NiDynamicEffectPtr effect;
    bool shadowing;
    // The one preparation expected; with null the generator must come back unchanged.
    const char* call;  // null: none
  };
  // Each of the three prepared light kinds appears with and without shadow casting, which changes
  // its type code, for instance 2 and 5 for a point light. Both codes must lead to the same
  // preparation.
  const Case cases[] = {
      {new NiPointLight, true, "point"},         {new NiPointLight, false, "point"},
      {new NiDirectionalLight, false, "directional"}, {new NiDirectionalLight, true, "directional"},
      {new NiSpotLight, false, "spot"},          {new NiSpotLight, true, "spot"},
      {new NiAmbientLight, false, nullptr},      {new NiTextureEffect, false, nullptr},
      {nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    // The row without an effect has this set to false, so the null pointer is not touched.
    if (c.shadowing) c.effect->SetShadowCasting(true);
    NiShadowGeneratorPtr generator = new NiShadowGenerator(c.effect);
    click->calls.clear();
    NiShadowGenerator* result = click->PrepareForLight(generator);
    if (c.call) {
      EXPECT_EQ(click->calls, std::vector<std::string>{c.call});
      EXPECT_EQ(result, replacement.Get());
    } else {
      // The message is built only if the check fails, that is, when there is a first call to show.
      EXPECT_TRUE(click->calls.empty()) << click->calls.front();
      EXPECT_EQ(result, generator.Get());
    }
  }
  EXPECT_EQ(click->PrepareForLight(nullptr), nullptr);
}

}  // namespace
