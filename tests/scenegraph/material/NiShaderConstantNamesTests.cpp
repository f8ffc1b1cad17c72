/*
 * Checks the static tables that map shader constant and object names to ids, canonical names,
 * types and shapes, and the search that picks a light or texture effect from a state by object
 * type. The tables are shared by the whole process: engine start-up fills them and shutdown
 * empties them. Tests of the tables therefore use a fixture with a started engine, and the one
 * that shuts them down builds them again. The last test has no fixture, because it needs to see
 * the tables empty before it starts the engine itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/material/NiShaderConstantMapBase.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"

namespace {

using Names = NiShaderConstantNames;
using Type = NiShaderAttributeType;

// The engine start-up builds the tables.
class ShaderConstantNamesTest : public rendertest::RenderTest {};

// A trailing underscore and digit are cut off and returned as the index, and the rest is looked
// up. The results are written only when that lookup succeeds.
TEST_F(ShaderConstantNamesTest, PredefinedNamesResolveWithTheirSuffix) {
  struct Case {
    const char* text;
    bool found;
    uint32_t id;
    uint32_t index;  // preset 4
    Type type;       // by name
  };
  // The suffix can change the type: World is a Matrix4 and World_3 a Matrix3 under the same id 5,
  // while SkinWorldViewProj_3 stays a Matrix4. World_33 does not end in an underscore and one
  // digit, so it is sought whole and missed. Invalid is a real entry with id 0, so a hit must be
  // told by the return value and not by the id.
  const Case cases[] = {
      {"PROJECTION", true, 1, 4, Type::Matrix4},
      {"World_3", true, 5, 3, Type::Matrix3},
      {"World", true, 5, 4, Type::Matrix4},
      {"World_33", false, 0, 4, Type::Undefined},
      {"BoneMatrix3", true, 33, 4, Type::Matrix3},
      {"SkinBoneMatrix4", true, 36, 4, Type::Matrix4},
      {"sin_time", true, 83, 4, Type::Float4},
      {"time_sin_cos_tan", true, 86, 4, Type::Float4},
      {"Unknown_3", false, 0, 4, Type::Undefined},
      {"Invalid", true, 0, 4, Type::Undefined},
      {"diffuse", true, 73, 4, Type::Float4},
      {"TexSizeParallax", true, 113, 4, Type::Float2},
      {"BumpLumaAndScale", true, 104, 4, Type::Float2},
      {"ParallaxOffset", true, 105, 4, Type::Float},
      {"AlphaTestFunction", true, 116, 4, Type::Float3},
      {"AlphaTestRef", true, 117, 4, Type::Float},
      {"InvTexTransformShaderTranspose_3", true, 68, 3, Type::Matrix3},
      {"SkinWorldViewProj_3", true, 29, 3, Type::Matrix4},
      {"", false, 0, 4, Type::Undefined},
  };
  for (const Case& c : cases) {
    // 999 is no id in the table, so an id still at 999 shows that the lookup did not write to it.
    uint32_t id = 999, index = 4;
    EXPECT_EQ(Names::LookupPredefined(c.text, id, index), c.found) << c.text;
    EXPECT_EQ(id, c.found ? c.id : 999u) << c.text;
    // Unknown_3 has a proper suffix, yet the index stays 4 because the name before it is not
    // found.
    EXPECT_EQ(index, c.index) << c.text;
    EXPECT_EQ(Names::GetPredefinedTypeByName(c.text), c.type) << c.text;
  }
  uint32_t id = 0, index = 4;
  EXPECT_FALSE(Names::LookupPredefined(nullptr, id, index));
  // 300 characters are more than a name may have, so the lookup must refuse them before they
  // overrun a buffer.
  EXPECT_FALSE(Names::LookupPredefined(std::string(300, 'a').c_str(), id, index));
}

TEST_F(ShaderConstantNamesTest, EveryIdHasItsCanonicalNameAndFindsItself) {
  // Several names can share an id, but only one comes back from it: PROJECTION resolves to 1, and
  // 1 gives Proj.
  const std::pair<uint32_t, const char*> canonical[] = {
      {1, "Proj"}, {73, "MaterialDiffuse"}, {77, "MaterialPower"},
      {88, "TexTransformNormal"}, {89, "InvTexTransformNormal"}, {90, "TexTransformNormalTranspose"},
      {91, "InvTexTransformNormalTranspose"}, {92, "TexTransformParallax"}, {93, "InvTexTransformParallax"},
      {94, "TexTransformParallaxTranspose"}, {95, "InvTexTransformParallaxTranspose"},
      {37, "TexTransformBase"}, {68, "InvTexTransformShaderTranspose"}, {106, "TexSizeBase"}, {115, "TexSizeShader"},
  };
  for (const auto& [id, text] : canonical) {
    NiInternedString name;
    ASSERT_TRUE(Names::GetPredefinedName(id, name)) << id;
    EXPECT_STREQ(name, text);
  }
  // There are more entries than ids, since aliases such as PROJECTION and Proj count separately.
  EXPECT_EQ(Names::GetPredefinedEntryCount(), 138u);
  // Goes from id to name and back to the same id, which fails if a canonical name is listed twice
  // with different ids.
  for (uint32_t id = 0; id <= Names::MAX_PREDEFINED_ID; ++id) {
    NiInternedString name;
    ASSERT_TRUE(Names::GetPredefinedName(id, name)) << id;
    uint32_t found = 999, index = 4;
    ASSERT_TRUE(Names::LookupPredefined(name, found, index));
    EXPECT_EQ(found, id) << name.c_str();
  }
  // A failed query by id must leave the caller's string as it was. 118 is past the predefined ids
  // and 30 past the object ids.
  NiInternedString kept("kept");
  EXPECT_FALSE(Names::GetPredefinedName(118, kept));
  EXPECT_FALSE(Names::GetObjectName(30, kept));
  EXPECT_STREQ(kept, "kept");
}

TEST_F(ShaderConstantNamesTest, SplitNeedsRoomAndCutsOnlyOneTrailingDigit) {
  char buffer[Names::NAME_CAPACITY];
  uint32_t index = 7;
  // The room is judged by a fixed minimum of 259, not by the length of the name: even the seven
  // characters of World_3 are refused at 258.
  EXPECT_FALSE(Names::SplitIndexedName("World_3", buffer, 258, index));
  ASSERT_TRUE(Names::SplitIndexedName("World_3", buffer, 259, index));
  EXPECT_STREQ(buffer, "World");
  EXPECT_EQ(index, 3u);
  index = 7;
  // The underscore and digit do not end the name, so it is copied whole and the index keeps its 7.
  ASSERT_TRUE(Names::SplitIndexedName("a_1b", buffer, sizeof buffer, index));
  EXPECT_STREQ(buffer, "a_1b");
  EXPECT_EQ(index, 7u);
  // 258 characters and the terminator make 259, so that is the longest name accepted and one more
  // is refused.
  EXPECT_FALSE(Names::SplitIndexedName(std::string(259, 'x').c_str(), buffer, sizeof buffer, index));
  ASSERT_TRUE(Names::SplitIndexedName(std::string(258, 'x').c_str(), buffer, sizeof buffer, index));
}

TEST_F(ShaderConstantNamesTest, ObjectNamesShapesAndValidity) {
  uint32_t id = 0;
  ASSERT_TRUE(Names::LookupObject("texcoordgen", id));
  EXPECT_EQ(id, 22u);
  ASSERT_TRUE(Names::LookupObject("ShadowVSMPowerEpsilon", id));
  EXPECT_EQ(id, 29u);
  id = 5;
  // Object names take no index suffix. The text is looked up as it stands, and the id keeps its 5.
  EXPECT_FALSE(Names::LookupObject("Dimmer_1", id));
  EXPECT_EQ(id, 5u);
  NiInternedString name;
  ASSERT_TRUE(Names::GetObjectName(16, name));
  EXPECT_STREQ(name, "WorldProjectionMatrix");

  struct Shape {
    // One register holds four floats, so 16 floats take 4 registers, and a single float still
    // takes a whole one.
    uint32_t id, floats, registers;
    Type type;
  };
  // Ids past the table get a default shape of 4 floats, one register and no type, so the returned
  // reference can be used for any id. The float count cannot be worked out from the type: 22 and
  // 28 are both Float, with 1 and 4 floats.
  const Shape shapes[] = {
      {0, 4, 1, Type::Undefined},   {1, 1, 1, Type::Float},      {8, 4, 1, Type::Float4},
      {12, 16, 4, Type::Matrix4},   {16, 12, 3, Type::Matrix3x4}, {22, 1, 1, Type::Float},
      {26, 4, 1, Type::Undefined},  {27, 4, 1, Type::Float2},     {28, 4, 1, Type::Float},
      {30, 4, 1, Type::Undefined},  {0xFFFFFFFF, 4, 1, Type::Undefined},
  };
  for (const Shape& s : shapes) {
    const Names::ObjectShape& shape = Names::GetObjectShape(s.id);
    EXPECT_EQ(shape.floatCount, s.floats) << s.id;
    EXPECT_EQ(shape.registerCount, s.registers) << s.id;
    EXPECT_EQ(shape.type, s.type) << s.id;
  }

  struct Valid {
    // The type here is an object type number, as in GetObjectTypeName, and not a
    // NiShaderAttributeType.
    uint32_t id, type;
    bool valid;
  };
  // Each object id accepts only certain object types; 1 takes type 7 but not 8, and 8 takes 11 but
  // not 12. Id 30, past the table, is valid with nothing.
  const Valid validity[] = {
      {22, 10, true}, {22, 2, false}, {8, 11, true},  {8, 0, false},  {8, 12, false}, {26, 1, false},
      {26, 9, false}, {0, 1, false},  {30, 1, false}, {1, 7, true},   {1, 8, false},  {25, 5, true},
      {16, 8, true},  {24, 11, true}, {24, 7, false}, {13, 9, true},  {29, 1, true},
  };
  for (const Valid& v : validity) EXPECT_EQ(Names::IsObjectMappingValid(v.id, v.type), v.valid) << v.id << "," << v.type;

  // The position is the object type number. Numbers without a name, including 12 just past the
  // last one, must give null.
  const char* const typeNames[] = {nullptr,        "GeneralLight",       "PointLight",        "DirectionalLight",
                                   "SpotLight",    nullptr,              nullptr,             nullptr,
                                   "EnvironmentMap", "ProjectedShadowMap", "ProjectedLightMap", "FogMap",
                                   nullptr};
  for (uint32_t t = 0; t < 13; ++t) {
    const char* text = Names::GetObjectTypeName(t);
    if (typeNames[t]) {
      EXPECT_STREQ(text, typeNames[t]);
    } else {
      EXPECT_EQ(text, nullptr) << t;
    }
  }
}

TEST_F(ShaderConstantNamesTest, AfterShutdownNothingIsFound) {
  Names::Shutdown();
  uint32_t id = 0, index = 4;
  NiInternedString name;
  EXPECT_FALSE(Names::LookupPredefined("World", id, index));
  EXPECT_FALSE(Names::LookupObject("Dimmer", id));
  EXPECT_FALSE(Names::GetPredefinedName(1, name));
  EXPECT_EQ(Names::GetPredefinedEntryCount(), 0u);
  // The tables are filled again so that the fixture tears down an engine in its usual state.
  ASSERT_TRUE(Names::Init());
  EXPECT_TRUE(Names::LookupPredefined("World", id, index));
}

// Lights and texture effects of a state, in the state's order.
class ObjectEffectTest : public rendertest::RenderTest {
protected:
  template <class T>
  T* Add(T* effect, bool on = true) {
    // The vector takes its reference before the state sees the effect, so the raw pointer returned
    // stays usable until TearDown.
    effect->SetSwitch(on);
    held.push_back(effect);
    state->AddEffect(effect);
    return effect;
  }
  void SetUp() override {
    RenderTest::SetUp();
    // The state is an engine object, so it can only be made after the base fixture has started the
    // engine.
    state = new NiDynamicEffectState;
  }
  void TearDown() override {
    // Effects and state are released while the engine still runs; the base TearDown has to come
    // last.
    held.clear();
    state = nullptr;
    RenderTest::TearDown();
  }
  NiPointer<NiDynamicEffectState> state;
  std::vector<NiDynamicEffectPtr> held;
};

// A request for a plain kind first looks for lit lights of that kind and then for the
// shadow-casting form of it. Lights that are switched off do not count.
TEST_F(ObjectEffectTest, LightsFallBackToTheirShadowingForm) {
  NiPointLight* off = Add(new NiPointLight, false);
  NiPointLight* shadowing = Add(new NiPointLight);
  shadowing->SetShadowCasting(true);
  // Shadow casting changes the effect type of a light that is already in the state, and the
  // searches below must go by the new type.
  ASSERT_EQ(shadowing->GetEffectType(), NiDynamicEffect::SHADOW_POINT_LIGHT);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_POINT_LIGHT, 0), shadowing);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_SHADOW_POINT_LIGHT, 0), shadowing);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_GENERAL_LIGHT, 0), shadowing);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_DIRECTIONAL_LIGHT, 0), nullptr);

  // One of each switched on: index 1 counts each kind apart and finds neither.
  off->SetSwitch(true);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_POINT_LIGHT, 0), off);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_POINT_LIGHT, 1), nullptr);
  // The general type counts lights of all its kinds together in the order of the state: off is 0
  // and shadowing is 1.
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_GENERAL_LIGHT, 1), shadowing);

  // Ambient lights are no general light.
  NiAmbientLight* ambient = Add(new NiAmbientLight);
  NiSpotLight* spot = Add(new NiSpotLight);
  // The ambient light stands before the spot light but is passed over, so the spot light gets
  // index 2 and not 3.
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_GENERAL_LIGHT, 2), spot);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_SPOT_LIGHT, 0), spot);
  EXPECT_NE(Names::FindObjectEffect(state, Names::OT_GENERAL_LIGHT, 0), ambient);

  EXPECT_EQ(Names::FindObjectEffect(nullptr, Names::OT_POINT_LIGHT, 0), nullptr);
  // 0 and 12 lie just outside the object types that have an effect, and they give null just as a
  // null state does.
  EXPECT_EQ(Names::FindObjectEffect(state, 0, 0), nullptr);
  EXPECT_EQ(Names::FindObjectEffect(state, 12, 0), nullptr);
}

TEST_F(ObjectEffectTest, TextureEffectsByKind) {
  NiTextureEffect* fog = Add(new NiTextureEffect(NiTextureEffect::FOG_MAP));
  // A shadow effect that is switched off comes first, so index 0 has to skip it and reach the lit
  // one.
  Add(new NiTextureEffect(NiTextureEffect::PROJECTED_SHADOW), false);
  NiTextureEffect* shadow = Add(new NiTextureEffect(NiTextureEffect::PROJECTED_SHADOW));
  NiTextureEffect* light = Add(new NiTextureEffect(NiTextureEffect::PROJECTED_LIGHT));
  // The fog map is found whatever index is given, whereas the index does count for projected
  // shadows, where 1 finds nothing.
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_FOG_MAP, 5), fog);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_PROJECTED_SHADOW_MAP, 0), shadow);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_PROJECTED_SHADOW_MAP, 1), nullptr);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_PROJECTED_LIGHT_MAP, 0), light);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_ENVIRONMENT_MAP, 0), nullptr);
  fog->SetSwitch(false);
  EXPECT_EQ(Names::FindObjectEffect(state, Names::OT_FOG_MAP, 0), nullptr);
}

// The base class stores nothing: every adder reports that, even for names the tables know, such as
// World.
TEST_F(ShaderConstantNamesTest, ConstantMapBaseRefusesEveryAdder) {
  NiPointer<NiShaderConstantMapBase> map = new NiShaderConstantMapBase(NiShaderConstantMapBase::PROGRAM_PIXEL);
  EXPECT_EQ(map->GetProgramKind(), 1u);
  const float data[4] = {};
  const uint32_t results[] = {
      map->AddEntry("a", 0x10000000, 0, 0, 1, "", 16, 16, data, true),
      map->AddDefinedEntry("World", 0, 0, ""),
      map->AddAttributeEntry("a", 0, 0, 0, 1, "", 16, 16, data, true),
      map->AddConstantEntry("a", 0, 0, 0, 1, "", 16, 16, data, true),
      map->AddGlobalEntry("a", 0, 0, 0, 1, "", 16, 16, data, true),
      map->AddOperatorEntry("a", 0, 0, 0, 1, ""),
      map->AddObjectEntry("Dimmer", 0, "", 0, 2),
  };
  for (uint32_t r : results) EXPECT_EQ(r, uint32_t(NiShaderConstantMapBase::RESULT_NOT_STORED));
}

}  // namespace

namespace {

TEST(ShaderConstantNamesStartupTest, EngineStartBuildsTheTablesAndShutdownFreesThem) {
  // Needs the tests before it to have shut the engine down, since the tables belong to the
  // process.
  EXPECT_EQ(NiShaderConstantNames::GetPredefinedEntryCount(), 0u);
  // The hooks have to be installed before the engine starts, or its start would have none of them
  // to run.
  NiRenderInstallStartupHooks();
  NiEngineStartup(nullptr);
  EXPECT_EQ(NiShaderConstantNames::GetPredefinedEntryCount(), 138u);
  EXPECT_EQ(NiShaderConstantNames::GetObjectEntryCount(), 30u);
  NiEngineShutdown();
  EXPECT_EQ(NiShaderConstantNames::GetPredefinedEntryCount(), 0u);
  EXPECT_EQ(NiShaderConstantNames::GetObjectEntryCount(), 0u);
  uint32_t id = 0;
  EXPECT_FALSE(NiShaderConstantNames::LookupObject("Dimmer", id));
}

}  // namespace
