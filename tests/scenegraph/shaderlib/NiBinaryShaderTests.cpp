// The renderer shader of a binary shader implementation: which texture each stage binds for a
// geometry's maps and effects, the use-map sampler states, pass set-up from a binary pass,
// automatic alpha properties and time controllers, and program loading by name.
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgram.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramCreator.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9RenderStateCache.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "scenegraph/dx9/renderer/NiTimeSyncController.h"
#include "scenegraph/shaderlib/NSBShader.h"
#include "scenegraph/shaderlib/NSBStateGroup.h"
#include "scenegraph/shaderlib/NSBStateNames.h"
#include "scenegraph/shaderlib/NiBinaryShader.h"
#include "tests/scenegraph/shaderlib/ShaderLibTestSupport.h"

namespace binaryshadertest {

using namespace nsbtest;

// The engine with a Direct3D 9 renderer current (no device), the state-group pools, a program
// factory, eight blend stages and sixteen samplers.
class BinaryShaderTest : public ShaderLibTest {
protected:
  // The pools come up before any test can take a state group from them. The stage and sampler
  // limits are static, so they hold for every pass a test builds, not just for one object.
  void SetUp() override {
    ShaderLibTest::SetUp();
    NiD3DStateGroup::InitializeGroupPools();
    renderer_ = new NiDX9Renderer;
    NiD3DShaderProgramFactory::CreateInstance();
    NiD3DRenderPass::SetMaxTextureBlendStages(8);
    NiD3DRenderPass::SetMaxSamplers(16);
  }
  // Undoes SetUp in reverse where order matters. Shaders and passes held by a test body's locals
  // are already gone by now, so their state groups were handed back while the pools still existed.
  void TearDown() override {
    NiD3DShaderProgramFactory::DestroyInstance();
    // The limits outlive the fixture because they are static, so they go back to zero here. A test
    // may therefore lower them without restoring them itself.
    NiD3DRenderPass::SetMaxTextureBlendStages(0);
    NiD3DRenderPass::SetMaxSamplers(0);
    // Dropping the reference here, not in the fixture's destructor, releases it before the pools
    // and the base fixture shut down.
    renderer_ = nullptr;
    NiD3DStateGroup::ShutdownGroupPools();
    ShaderLibTest::TearDown();
  }

  NiPointer<NiDX9Renderer> renderer_;
};

// ---- texture binding ----------------------------------------------------------------------

// A geometry's textures: the eight standard maps, two decals, two shader maps; an environment
// map, a fog map, two projected shadows and a projected light. Every texture is distinct.
struct Scene {
  Scene() {
    texturing = new NiTexturingProperty;
    // Slot i gets the texture called "map" plus i, so an expected name in a test states the slot
    // directly: with DECAL_BASE at 8, "map9" is the second decal.
    for (uint32_t i = 0; i < NiTexturingProperty::DECAL_BASE + 2; ++i) {
      texturing->SetMap(i, new NiTexturingProperty::Map(Texture("map" + std::to_string(i)), i));
    }
    texturing->SetShaderMap(0, new NiTexturingProperty::ShaderMap(Texture("shader0")));
    texturing->SetShaderMap(1, new NiTexturingProperty::ShaderMap(Texture("shader1")));
    properties = new NiPropertyState;
    properties->SetProperty(texturing);

    effects = new NiDynamicEffectState;
    environment = Effect(NiTextureEffect::ENVIRONMENT_MAP, "environment");
    fog = Effect(NiTextureEffect::FOG_MAP, "fog");
    // The two shadows are told apart by the order they are added: object flags 0x0900 are expected
    // to find this one and 0x0901 the next.
    shadow0 = Effect(NiTextureEffect::PROJECTED_SHADOW, "shadow0");
    shadow1 = Effect(NiTextureEffect::PROJECTED_SHADOW, "shadow1");
    light = Effect(NiTextureEffect::PROJECTED_LIGHT, "light");
  }

  // Makes a texture and records it with its name. The two vectors are filled together, so one
  // index serves both. The raw pointer returned stays valid because the vector keeps a reference
  // after the local one ends.
  NiTexture* Texture(const std::string& name) {
    NiPointer<NiSourceTexture> texture = new NiSourceTexture;
    textures.push_back(texture);
    names.push_back(name);
    return texture;
  }
  // Builds an effect around a fresh named texture and adds it to the effect state. The effectsHeld
  // vector keeps a reference, which lets the constructor store the result as a plain pointer.
  NiTextureEffect* Effect(NiTextureEffect::TextureType type, const std::string& name) {
    NiPointer<NiTextureEffect> effect = new NiTextureEffect(type);
    effect->SetEffectTexture(Texture(name));
    effectsHeld.push_back(effect);
    effects->AddEffect(effect);
    return effect;
  }
  // Turns a bound texture back into its name so that a failed comparison prints something
  // readable. Null gives "none", and a texture that did not come from this scene gives "?", so the
  // two cases cannot be confused.
  std::string NameOf(const NiTexture* texture) const {
    for (size_t i = 0; i < textures.size(); ++i) {
      if (textures[i] == texture) return names[i];
    }
    return texture ? "?" : "none";
  }

  std::vector<NiPointer<NiTexture>> textures;
  std::vector<std::string> names;
  std::vector<NiPointer<NiTextureEffect>> effectsHeld;
  NiPointer<NiTexturingProperty> texturing;
  NiPropertyStatePtr properties;
  NiDynamicEffectStatePtr effects;
  // Borrowed pointers: they are valid only as long as effectsHeld, so they must not be used once
  // the Scene is gone.
  NiTextureEffect *environment, *fog, *shadow0, *shadow1, *light;
};

// For the standard maps the hex digit at bits 20 to 23 is the slot plus two: 0x00500000 gives 5 -
// 2 = map3, while digits 1 and A fall outside the eight slots. With 01 or 02 in the top byte the
// low bits index decals or shader maps instead. In the object flags the upper byte picks the kind
// of effect and the low byte which one of that kind, so 0x0901 is the second projected shadow.
TEST_F(BinaryShaderTest, EachStageBindsTheTextureItsFlagsName) {
  Scene scene;
  struct Case {
    uint32_t textureFlags;
    uint16_t objectFlags;
    const char* expected;
  } cases[] = {
      {0x00200000u, 0, "map0"},       // base
      {0x00500000u, 0, "map3"},       // gloss
      {0x00900000u, 0, "map7"},       // parallax
      {0x00100000u, 0, "none"},       // below the standard maps
      {0x00A00000u, 0, "none"},       // past them
      {0x01000001u, 0, "map9"},       // the second decal
      {0x01000002u, 0, "none"},       // 8 + 2 maps: no third decal
      {0x02000001u, 0, "shader1"},    //
      {0x02000002u, 0, "none"},       //
      {0x03000000u, 0, "none"},       // no such group
      {0, 0, "none"},                 //
      {0, 0x0800, "environment"},     //
      {0, 0x0B00, "fog"},             //
      {0, 0x0900, "shadow0"},         //
      {0, 0x0901, "shadow1"},         //
      {0, 0x0902, "none"},            // only two shadows
      {0, 0x0A00, "light"},           //
      {0, 0x0300, "none"},            // a light's shadow map: none kept per geometry
      {0, 0x0C00, "none"},            // outside the table
      {0x00200000u, 0x0B00, "fog"},   // object flags win over texture flags
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.textureFlags << " " << c.objectFlags);
    NiD3DStage stage;
    // Starting from a bound texture gives the "none" rows their meaning: they pass only if the
    // call clears the stage, not if it merely leaves it alone.
    stage.SetTexture(scene.textures.back());  // whatever the last draw bound
    stage.SetTextureSource(c.textureFlags);
    stage.SetEffectSource(c.objectFlags);
    // A shader without passes is enough here, since the stage is handed to ChooseStageTexture
    // directly.
    NiBinaryShader shader;
    shader.ChooseStageTexture(stage, 0, nullptr, scene.properties, scene.effects);
    EXPECT_EQ(scene.NameOf(stage.GetTexture()), c.expected);
  }
  // Without properties or effects nothing binds, and nothing breaks.
  NiD3DStage stage;
  stage.SetTextureSource(0x00200000u);
  NiBinaryShader().ChooseStageTexture(stage, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(stage.GetTexture(), nullptr);
  // The texture source set above is still on the stage. Object flags take precedence, so this
  // second call goes through the effect lookup with a null effect state.
  stage.SetEffectSource(0x0800);
  NiBinaryShader().ChooseStageTexture(stage, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(stage.GetTexture(), nullptr);
}

// D3DTSS_TEXCOORDINDEX carries two things: the coordinate set in its low half and the generation
// mode, such as camera space position, in its upper half. For 0x10500000 the map's set 2 replaces
// the stage's 1 and the mode survives. A top digit of 0 or 2 leaves the whole value as it was.
TEST_F(BinaryShaderTest, TopBitsOneTakeTheMapsCoordinateSetAndKeepTheUpperHalf) {
  Scene scene;
  // The map's set has to differ from the 1 stored on the stage below, otherwise taking it and
  // keeping the stage's own would give the same result.
  scene.texturing->GetMap(NiTexturingProperty::GLOSS_INDEX)->SetTextureIndex(2);
  struct Case {
    uint32_t flags;
    uint32_t expected;
  } cases[] = {
      {0x10500000u, D3DTSS_TCI_CAMERASPACEPOSITION | 2},
      {0x00500000u, D3DTSS_TCI_CAMERASPACEPOSITION | 1},  // the stage's own index stays
      {0x20500000u, D3DTSS_TCI_CAMERASPACEPOSITION | 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.flags);
    NiD3DStage stage;
    stage.SetStageState(D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION | 1);
    stage.SetTextureSource(c.flags);
    NiBinaryShader().ChooseStageTexture(stage, 0, nullptr, scene.properties, scene.effects);
    uint32_t value = 0;
    bool save = false;
    // The lookup returns false when the state is not in the block, so this stops the test before
    // it compares a value that was never filled in.
    ASSERT_TRUE(stage.GetStateBlock().GetStageState(D3DTSS_TEXCOORDINDEX, value, save));
    EXPECT_EQ(value, c.expected);
  }
}

// Use-map sampler states follow every draw's map and stay marked for the next one; states
// without the mark keep the shader's value.
TEST_F(BinaryShaderTest, UseMapSamplerStatesFollowEachDrawsMap) {
  Scene scene;
  NiTexturingProperty::Map* base = scene.texturing->GetBaseMap();
  NiD3DStage stage;
  stage.SetTextureSource(0x00200000u);
  // The last argument is the use-map mark. MIRROR and ANISOTROPIC are starting values that no
  // later check expects for these two states, so a match can only come from the map.
  stage.SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSU, D3DTADDRESS_MIRROR, false, true);
  stage.SetSamplerState(NiDX9RenderStateCache::NISAMP_MINFILTER, D3DTEXF_ANISOTROPIC, false, true);
  stage.SetSamplerState(NiDX9RenderStateCache::NISAMP_ADDRESSV, D3DTADDRESS_BORDER, false, false);
  // Reads one sampler state and, on every read, also checks that its use-map mark is intact.
  // ADDRESSV is the single state set without the mark. The checks are EXPECT because a fatal
  // assertion cannot be used in a lambda that returns a value.
  auto sampler = [&](uint32_t id) {
    uint32_t value = 0;
    bool save = false, useMap = false;
    EXPECT_TRUE(stage.GetStateBlock().GetSamplerState(id, value, save, useMap));
    EXPECT_EQ(useMap, id != NiDX9RenderStateCache::NISAMP_ADDRESSV) << id;
    return value;
  };
  NiBinaryShader shader;
  // This mode clamps both directions, yet ADDRESSV is expected to stay at BORDER, which shows that
  // the mark decides and not the map.
  base->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
  base->SetFilterMode(NiTexturingProperty::FILTER_NEAREST);
  shader.ChooseStageTexture(stage, 0, nullptr, scene.properties, scene.effects);
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSU), uint32_t(D3DTADDRESS_CLAMP));
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_MINFILTER), uint32_t(D3DTEXF_POINT));
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSV), uint32_t(D3DTADDRESS_BORDER));

  // Same stage, new modes. Had the first draw consumed the marks, ADDRESSU and MINFILTER would
  // still read CLAMP and POINT here.
  base->SetClampMode(NiTexturingProperty::WRAP_S_WRAP_T);
  base->SetFilterMode(NiTexturingProperty::FILTER_BILERP);
  shader.ChooseStageTexture(stage, 0, nullptr, scene.properties, scene.effects);
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSU), uint32_t(D3DTADDRESS_WRAP));
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_MINFILTER), uint32_t(D3DTEXF_LINEAR));
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSV), uint32_t(D3DTADDRESS_BORDER));

  // A projected shadow's clamp, the same way.
  stage.SetEffectSource(0x0900);
  // The base map was left on WRAP and the stage still has its texture source, so reading CLAMP
  // afterwards proves the value came from the effect.
  scene.shadow0->SetTextureClamp(NiTexturingProperty::CLAMP_S_CLAMP_T);
  shader.ChooseStageTexture(stage, 0, nullptr, scene.properties, scene.effects);
  EXPECT_EQ(sampler(NiDX9RenderStateCache::NISAMP_ADDRESSU), uint32_t(D3DTADDRESS_CLAMP));
}

TEST_F(BinaryShaderTest, UpdatePassesBindsEveryStageOfEveryPass) {
  Scene scene;
  NiBinaryShader shader;
  const uint32_t flags[2][4] = {{0x00200000u, 0x00300000u, 0x00400000u, 0x00500000u},
                                {0x00600000u, 0x00700000u, 0x01000000u, 0x02000000u}};
  // Worked from the flags above: 0x00600000 gives 6 - 2 = map4, 0x01000000 is decal 0 and so map8,
  // and 0x02000000 is shader map 0. All eight names differ, so a stage bound from the wrong pass
  // or index shows up.
  const char* expected[2][4] = {{"map0", "map1", "map2", "map3"}, {"map4", "map5", "map8", "shader0"}};
  for (uint32_t p = 0; p < 2; ++p) {
    NiPointer<NiD3DRenderPass> pass = new NiD3DRenderPass;
    for (uint32_t s = 0; s < 4; ++s) {
      NiD3DStage* stage = NiD3DStage::CreateStage();
      stage->SetTextureSource(flags[p][s]);
      EXPECT_EQ(pass->SetStage(s, stage), 0u);
      // The pass keeps its own hold on the stage, so the reference from CreateStage is given back
      // here. The stage is still reachable through GetStage further down.
      stage->ReleaseStage();
    }
    shader.InsertPass(p, pass);
  }
  GeTransform world;
  // The return value is a status, where zero means success. Only the property and effect states
  // matter for binding, so the other pointers can be null.
  EXPECT_EQ(shader.UpdatePasses(nullptr, nullptr, nullptr, nullptr, scene.properties, scene.effects, world,
                                NiBoundSphere()),
            0u);
  for (uint32_t p = 0; p < 2; ++p) {
    for (uint32_t s = 0; s < 4; ++s) {
      ASSERT_NE(shader.GetPass(p)->GetStage(s), nullptr);
      EXPECT_EQ(scene.NameOf(shader.GetPass(p)->GetStage(s)->GetTexture()), expected[p][s]) << p << " " << s;
    }
  }
}

// ---- passes -------------------------------------------------------------------------------

TEST_F(BinaryShaderTest, APassSetsUpItsStagesTexturesStatesAndPrograms) {
  NSBPass source;
  source.SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::FILE_DX9, "Skin.vsh");
  source.SetProgramText(NSBPass::VERTEX_PROGRAM, NSBPass::ENTRY_POINT, "main");
  source.SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_DX9, "Skin.psh");
  source.SetProgramText(NSBPass::PIXEL_PROGRAM, NSBPass::FILE_XENON, "Xenon.psh");
  source.SetSoftwareVertexProcessing(true);
  // Passing true makes the stage on demand along with those before it, which is why stage 0 can
  // then be fetched with false. The textures below are built the same way from the highest index
  // down.
  source.GetStage(1, true)->SetTextureFlags(0x00500000u);
  source.GetStage(0, false)->SetTextureFlags(0x00200000u);
  source.GetTexture(2, true);  // three textures over two stages
  // Textures are laid over the stages by index. Stage 0 trades 0x00200000 for this value, expected
  // without its top digit as 0x00000007. Texture 1 has only object flags, so stage 1 loses its
  // 0x00500000 and ends with texture source 0 and effect source 0x0B00. The third texture adds no
  // stage, so the count stays at two.
  source.GetTexture(0, false)->SetTextureFlags(0x10000007u);
  source.GetTexture(1, false)->SetObjectTextureFlags(0x0B00);

  NiPointer<NiD3DRenderPass> pass = new NiD3DRenderPass;
  // The pass starts with a group of its own so that setting it up from a source without states has
  // something to give back.
  NiD3DStateGroup* old = NiD3DStateGroup::GetFreeGroup();
  old->SetState(D3DRS_ZENABLE, 0, false);
  pass->SetRenderStateGroup(old);
  // Counted after the group above was taken, so its return to the pool shows as exactly one more
  // free group.
  const uint32_t freeBefore = NiD3DStateGroup::GetFreeGroupCount();

  ASSERT_TRUE(source.SetupRenderPass(*pass, nullptr));
  EXPECT_EQ(pass->GetRenderStateGroup(), nullptr);  // no states: the old group goes back
  EXPECT_EQ(NiD3DStateGroup::GetFreeGroupCount(), freeBefore + 1);
  EXPECT_EQ(pass->GetVertexConstantMap(), nullptr);
  EXPECT_STREQ(pass->GetVertexProgramFileName(), "Skin.vsh");
  EXPECT_STREQ(pass->GetVertexProgramEntryPoint(), "main");
  EXPECT_STREQ(pass->GetPixelProgramFileName(), "Skin.psh");
  EXPECT_TRUE(pass->GetSoftwareVertexProcessing());
  ASSERT_EQ(pass->GetStageCount(), 2u);
  EXPECT_EQ(pass->GetStage(0)->GetTextureSource(), 0x00000007u);  // the texture over the stage
  EXPECT_EQ(pass->GetStage(1)->GetTextureSource(), 0u);
  EXPECT_EQ(pass->GetStage(1)->GetEffectSource(), 0x0B00);
  EXPECT_EQ(pass->GetStage(1)->GetStage(), 1u);

  // With states: a group of them, in Direct3D's numbers.
  const uint32_t blendState = LookupRenderStateName("ALPHABLENDENABLE");
  // The source numbers render states its own way, hence the lookup by name. The pass must hold the
  // translated number, which is why the check below asks for D3DRS_ALPHABLENDENABLE.
  source.GetRenderStateGroup()->SetState(blendState, 1, false);
  ASSERT_TRUE(source.SetupRenderPass(*pass, nullptr));
  uint32_t value = 0;
  bool save = false;
  ASSERT_NE(pass->GetRenderStateGroup(), nullptr);
  EXPECT_TRUE(pass->GetRenderStateGroup()->GetState(D3DRS_ALPHABLENDENABLE, value, save));
  EXPECT_EQ(value, 1u);

  // More stages than the device blends: the pass fails.
  NiD3DRenderPass::SetMaxTextureBlendStages(1);
  NiPointer<NiD3DRenderPass> other = new NiD3DRenderPass;
  EXPECT_FALSE(source.SetupRenderPass(*other, nullptr));
}

// ---- geometry -----------------------------------------------------------------------------

// A shader whose shader-level group and pass groups hold these render states.
NiBinaryShaderPtr ShaderWithStates(const std::vector<std::pair<uint32_t, uint32_t>>& shaderStates,
                                   const std::vector<std::vector<std::pair<uint32_t, uint32_t>>>& passStates) {
  NiBinaryShaderPtr shader = new NiBinaryShader;
  if (!shaderStates.empty()) {
    NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
    for (auto [s, v] : shaderStates) group->SetState(s, v, false);
    shader->SetRenderStateGroup(group);
  }
  for (uint32_t p = 0; p < passStates.size(); ++p) {
    NiPointer<NiD3DRenderPass> pass = new NiD3DRenderPass;
    if (!passStates[p].empty()) {
      NiD3DStateGroup* group = NiD3DStateGroup::GetFreeGroup();
      for (auto [s, v] : passStates[p]) group->SetState(s, v, false);
      pass->SetRenderStateGroup(group);
    }
    shader->InsertPass(p, pass);
  }
  return shader;
}

// The states looked at are the shader's own and those of pass 0, joined together: blending in one
// and testing in the other gives a property with both, while pass 1 counts for nothing. A property
// that already blends is kept untouched, even when the shader asks for testing, so that row
// expects tests to be false. One that does not blend is replaced by a new object.
TEST_F(BinaryShaderTest, BlendingOrTestingInTheShaderGivesTheGeometryAnAlphaProperty) {
  using States = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    const char* what;
    States shaderStates;
    std::vector<States> passStates;
    // Only bit 0, blending, is read from this value.
    int existing;  // -1 none, else the flags of an alpha property already there
    bool property, blends, tests, same;
  } cases[] = {
      {"nothing", {}, {{}}, -1, false, false, false, false},
      {"shader blends", {{D3DRS_ALPHABLENDENABLE, 1}}, {{}}, -1, true, true, false, false},
      {"pass 0 tests", {}, {{{D3DRS_ALPHATESTENABLE, 1}}}, -1, true, false, true, false},
      {"pass 0 blends, shader tests", {{D3DRS_ALPHATESTENABLE, 1}}, {{{D3DRS_ALPHABLENDENABLE, 1}}}, -1, true, true,
       true, false},
      {"blending off", {{D3DRS_ALPHABLENDENABLE, 0}}, {{}}, -1, false, false, false, false},
      {"pass 1 blends only", {}, {{}, {{D3DRS_ALPHABLENDENABLE, 1}}}, -1, false, false, false, false},
      {"already blending, shader tests", {{D3DRS_ALPHATESTENABLE, 1}}, {{}}, 0x0001, true, true, false, true},
      {"a plain property replaced", {{D3DRS_ALPHABLENDENABLE, 1}}, {{}}, 0x0000, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiBinaryShaderPtr shader = ShaderWithStates(c.shaderStates, c.passStates);
    NiPointer<NiTriShape> shape = new NiTriShape;
    // Held for the whole iteration, so a replaced property stays alive and its address cannot be
    // reused by the new one. The pointer comparison at the end depends on that.
    NiPointer<NiAlphaProperty> existing;
    if (c.existing >= 0) {
      existing = new NiAlphaProperty;
      existing->SetAlphaBlending((c.existing & 0x0001) != 0);
      shape->AddProperty(existing);
    }
    EXPECT_TRUE(shader->SetupGeometry(shape));
    auto* alpha = static_cast<NiAlphaProperty*>(shape->GetProperty(NiProperty::ALPHA));
    // Fatal on mismatch, because the checks after it dereference the pointer. Rows that rightly
    // expect no property leave through the continue.
    ASSERT_EQ(alpha != nullptr, c.property);
    if (!alpha) continue;
    EXPECT_EQ(alpha->GetAlphaBlending(), c.blends);
    EXPECT_EQ(alpha->GetAlphaTesting(), c.tests);
    EXPECT_EQ(alpha == existing, c.same);
  }
  EXPECT_FALSE(NiBinaryShader().SetupGeometry(nullptr));
}

// The constant's name alone decides: the five time names need a controller, and "Tint" is the
// control that must leave both shape and parent unchanged.
TEST_F(BinaryShaderTest, TimeConstantsAttachOneControllerAndMarkTheTreeForUpdates) {
  for (const char* name : {"time", "sin_time", "cos_time", "tan_time", "time_sin_cos_tan", "Tint"}) {
    SCOPED_TRACE(name);
    NiBinaryShaderPtr shader = ShaderWithStates({}, {{}});
    NiPointer<NiD3DShaderConstantMap> map = new NiD3DShaderConstantMap(renderer_, 0);
    const float value[4] = {};
    // The kind of entry sits in the top four bits of its flags, hence the shift by 28.
    map->AddEntry(name, NiShaderConstantMapEntry::SCM_CONSTANT << 28, 0, 0, 1, nullptr, 16, 16, value, true);
    shader->GetPass(0)->SetPixelConstantMap(map);

    NiPointer<NiNode> parent = new NiNode;
    NiPointer<NiTriShape> shape = new NiTriShape;
    parent->AttachChild(shape);
    // Cleared first so that finding the flag set afterwards can only be the work of SetupGeometry.
    // The cast is needed because ~ and & promote the 16-bit flags to int.
    parent->SetFlags(uint16_t(parent->GetFlags() & ~NiAVObject::SELECTIVE_UPDATE));
    // Set-up may run more than once for the same shape. Three calls must still leave one
    // controller, not three.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shader->SetupGeometry(shape));

    const bool time = std::string(name) != "Tint";
    uint32_t controllers = 0;
    for (NiTimeController* c = shape->GetControllers(); c; c = c->GetNext()) {
      ++controllers;
      EXPECT_NE(NiDynamicCast<NiTimeSyncController>(c), nullptr);
    }
    EXPECT_EQ(controllers, time ? 1u : 0u);
    // The parent is checked as well as the shape, since the mark has to travel up from the
    // geometry to the node above it.
    EXPECT_EQ(parent->GetSelectiveUpdate(), time);
    EXPECT_EQ(shape->GetSelectiveUpdate(), time);
  }
}

// ---- programs -----------------------------------------------------------------------------

// A creator that records what it is asked for and makes nothing.
class RecordingCreator : public NiD3DShaderProgramCreator {
public:
  // Holds copies of the strings, so the records can be checked after the call that passed the
  // pointers has returned.
  struct Call {
    std::string file, program, entry, target;
    bool software;
  };
  std::vector<Call> vertex, pixel;

  // A null entry point or target is recorded as an empty string, because building a std::string
  // from null is undefined. File and program name are copied without that check and must not be
  // null.
  NiD3DVertexShader* CreateVertexShaderFromFile(const char* file, const char* program, const char* entry,
                                                const char* target, IDirect3DVertexDeclaration9*, uint32_t,
                                                bool software, bool) override {
    vertex.push_back({file, program, entry ? entry : "", target ? target : "", software});
    return nullptr;
  }
  // Leaves no record, so a program requested from a buffer instead of a file would show up as a
  // missing entry in the size checks.
  NiD3DVertexShader* CreateVertexShaderFromBuffer(const void*, uint32_t, const char*, const char*, const char*,
                                                  IDirect3DVertexDeclaration9*, uint32_t, bool, bool) override {
    return nullptr;
  }
  NiD3DPixelShader* CreatePixelShaderFromFile(const char* file, const char* program, const char* entry,
                                              const char* target, bool) override {
    // Pixel programs have no software processing argument, so the field is filled with false.
    pixel.push_back({file, program, entry ? entry : "", target ? target : "", false});
    return nullptr;
  }
  NiD3DPixelShader* CreatePixelShaderFromBuffer(const void*, uint32_t, const char*, const char*, const char*,
                                                bool) override {
    return nullptr;
  }
  bool RecreateVertexShader(NiD3DVertexShader*) override { return false; }
  bool RecreatePixelShader(NiD3DPixelShader*) override { return false; }
};

TEST_F(BinaryShaderTest, InitializeLoadsEachPassesProgramsByFileAndKeepsThemUnderTheirNames) {
  RecordingCreator creator;
  // Creators are registered by file extension. The factory gets a pointer to a local object, so it
  // has to be removed again before this test ends.
  ASSERT_TRUE(NiD3DShaderProgramFactory::RegisterProgramCreator("vsh", &creator));
  ASSERT_TRUE(NiD3DShaderProgramFactory::RegisterProgramCreator("psh", &creator));

  NiBinaryShaderPtr shader = ShaderWithStates({}, {{}, {}});
  NiD3DRenderPass* first = shader->GetPass(0);
  // The creator is asked for the bare file "Skin.vsh", while the program keeps the full name given
  // here, joined to its entry point by "##".
  first->SetVertexProgramFileName("Shaders\\Skin.vsh");
  first->SetVertexProgramEntryPoint("main");
  first->SetVertexProgramShaderTarget("vs_2_0");
  first->SetSoftwareVertexProcessing(true);
  // A name without an extension gets the one for its kind: "Water" becomes "Water.psh" here and
  // "Skin" in pass 1 becomes "Skin.vsh". The program name stays as given, and with no entry point
  // no "##" is added.
  first->SetPixelProgramFileName("Water");
  shader->GetPass(1)->SetVertexProgramFileName("Skin");
  EXPECT_TRUE(shader->Initialize());
  // Done before the checks, since a failing ASSERT returns at once and would leave the factory
  // pointing at a destroyed creator.
  NiD3DShaderProgramFactory::RemoveAllCreators(&creator);

  // Both passes end up at the file "Skin.vsh" but under different program names, so two requests
  // are expected, in pass order.
  ASSERT_EQ(creator.vertex.size(), 2u);
  EXPECT_EQ(creator.vertex[0].file, "Skin.vsh");
  EXPECT_EQ(creator.vertex[0].program, "Shaders\\Skin.vsh##main");
  EXPECT_EQ(creator.vertex[0].entry, "main");
  EXPECT_EQ(creator.vertex[0].target, "vs_2_0");
  EXPECT_TRUE(creator.vertex[0].software);
  EXPECT_EQ(creator.vertex[1].file, "Skin.vsh");
  EXPECT_EQ(creator.vertex[1].program, "Skin");
  // Software processing was switched on for the first pass only, so this shows the setting is
  // taken from each pass and does not carry over.
  EXPECT_FALSE(creator.vertex[1].software);
  ASSERT_EQ(creator.pixel.size(), 1u);
  EXPECT_EQ(creator.pixel[0].file, "Water.psh");
  EXPECT_EQ(creator.pixel[0].program, "Water");
  // A program that could not be made leaves the pass without one; the shader still initialises.
  EXPECT_EQ(first->GetVertexShader(), nullptr);
}

}  // namespace binaryshadertest
