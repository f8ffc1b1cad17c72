#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace {

class FlatTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

class LightTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    NiDX9Renderer& r = RendererWithDevice();
    cache_ = NiDX9RendererTestAccess::MakeRenderState(r, true);
    cache_->RestoreDefaults();
    lights_ = new NiDX9LightManager(r.GetD3DDevice(), cache_);
    NiDX9RendererTestAccess::UseLightManager(r, lights_);
    lights_->Reset();
    effects_ = new NiDynamicEffectState;
    vertexColor_ = new NiVertexColorProperty;  // lights affect ambient and diffuse, no vertex colours
    texturing_ = new NiTexturingProperty;
  }

  void TearDown() override {
    NiDX9RendererTestAccess::UseLightManager(Renderer(), nullptr);
    effects_ = nullptr;
    vertexColor_ = nullptr;
    texturing_ = nullptr;
    scene_.clear();
    cache_ = nullptr;
    DX9Test::TearDown();
  }

  template <class L>
  L* Add(float dimmer = 1.0f) {
    L* light = new L;
    light->SetDimmer(dimmer);
    scene_.push_back(light);
    effects_->AddEffect(light);
    return light;
  }
  void Draw(const NiDynamicEffectState* effects = nullptr) {
    lights_->SetLightingState(effects ? effects : effects_.Get(), texturing_, vertexColor_);
  }
  IDirect3DDevice9* Device() { return Renderer().GetD3DDevice(); }
  uint64_t Calls(const char* method) { return pt::D3D9CallCount(std::string("IDirect3DDevice9::") + method); }
  uint32_t EnabledOnDevice() {
    uint32_t n = 0;
    for (const auto& [index, light] : pt::D3D9State(Device()).lights) n += light.enabled;
    return n;
  }
  uint32_t RenderState(uint32_t state) { return pt::D3D9State(Device()).renderStates[state]; }

  NiDX9RenderStateCache* cache_ = nullptr;
  NiDX9LightManager* lights_ = nullptr;  // the renderer's
  NiDynamicEffectStatePtr effects_;
  NiPointer<NiVertexColorProperty> vertexColor_;
  NiPointer<NiTexturingProperty> texturing_;
  std::vector<NiLightPtr> scene_;
};

TEST_F(LightTest, AtMostEightLightsDimOnesAreSkippedAmbientsFoldIntoOneState) {
  for (int i = 0; i < 10; ++i) Add<NiPointLight>();
  Draw();
  EXPECT_EQ(lights_->GetEnabledCount(), 8u);
  EXPECT_EQ(EnabledOnDevice(), 8u);
  EXPECT_EQ(lights_->GetLightIndex(scene_[8]), -1);
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 1u);

  struct Case {
    float dimmer;
    NiColor ambient;
    uint32_t lights;   // point lights of dimmer `dimmer` beside the ambient one
    uint32_t expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1.0f, NiColor(1.0f, 0.5f, 0.0f), 1, 0xFFFF7F00u},
      {1.3f, NiColor(1.0f, 0.5f, 0.0f), 1, 0xFFFFA500u},  // 1.3 in red: 255
      {0.005f, NiColor(1.0f, 1.0f, 1.0f), 0, 0xFF000000u},  // too dim: neither counts
      {1.0f, NiColor(-0.5f, nan, 2.0f), 1, 0xFF0000FFu},   // a darkening light gives 0, NaN gives 0
      {nan, NiColor(1.0f, 1.0f, 1.0f), 0, 0xFF000000u},
  };
  for (const Case& c : cases) {
    NiDynamicEffectStatePtr state = new NiDynamicEffectState;
    NiAmbientLight* ambient = new NiAmbientLight;
    scene_.push_back(ambient);
    ambient->SetDimmer(c.dimmer);
    ambient->SetAmbientColor(c.ambient);
    state->AddEffect(ambient);
    NiPointLight* point = new NiPointLight;
    scene_.push_back(point);
    point->SetDimmer(c.dimmer);
    state->AddEffect(point);
    Draw(state);
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), c.expected) << c.dimmer;
    EXPECT_EQ(lights_->GetEnabledCount(), c.lights) << c.dimmer;
  }
  EXPECT_EQ(NiDX9LightManager::PackAmbient(1.0f, 0.5f, 0.0f), 0xFFFF7F00u);
  EXPECT_EQ(NiDX9LightManager::PackAmbient(1.3f, 256.0f / 255.0f, 255.9f / 255.0f), 0xFFFFFFFFu);
}

TEST_F(LightTest, TexturingAndVertexColoursDecideLightingAndTheMaterialSources) {
  Add<NiDirectionalLight>();
  // Replace mode with a base texture: no lighting, whatever the vertex colours say.
  texturing_->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(new FlatTexture, 0));
  texturing_->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  Draw();
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), 0u);
  EXPECT_EQ(Calls("SetLight"), 0u);
  texturing_->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);

  struct Case {
    uint32_t lighting, source;
    uint32_t expectLighting, emissive, ambient, diffuse;
    uint32_t enabled;
  };
  const Case cases[] = {
      {1, 0, 1, 0, 0, 0, 1}, {1, 1, 1, 1, 0, 0, 1}, {1, 2, 1, 0, 1, 1, 1},
      {1, 3, 1, 0, 1, 1, 1},  // 3 sets nothing: the sources of 2 stay
      {0, 1, 0, 0, 1, 1, 1},  // emissive vertex colours: lighting off, the lights untouched
      {0, 0, 1, 0, 1, 1, 0},  // lighting on, but no light: the sources stay as they are
      {1, 1, 1, 1, 0, 0, 1}, {0, 2, 1, 0, 0, 0, 0},  // mode 1 goes back to the material
      {0, 3, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    vertexColor_->SetLightingMode(c.lighting);
    vertexColor_->SetSourceMode(c.source);
    Draw();
    const std::string what = std::to_string(c.lighting) + "/" + std::to_string(c.source);
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), c.expectLighting) << what;
    EXPECT_EQ(RenderState(D3DRS_EMISSIVEMATERIALSOURCE), c.emissive) << what;
    EXPECT_EQ(RenderState(D3DRS_AMBIENTMATERIALSOURCE), c.ambient) << what;
    EXPECT_EQ(RenderState(D3DRS_DIFFUSEMATERIALSOURCE), c.diffuse) << what;
    EXPECT_EQ(EnabledOnDevice(), c.enabled) << what;
  }
}

TEST_F(LightTest, LightsAreSentOnlyWhenTheyOrTheObjectsStateChange) {
  NiPointLight* a = Add<NiPointLight>();
  Add<NiDirectionalLight>();
  Draw();
  const uint64_t sets = Calls("SetLight");
  const uint64_t enables = Calls("LightEnable");
  EXPECT_EQ(sets, 2u);
  // The same state again: not one light call.
  Draw();
  EXPECT_EQ(Calls("SetLight") + Calls("LightEnable"), sets + enables);
  // A new frame switches them off; the next draw on again, without refilling.
  lights_->BeginFrame();
  EXPECT_EQ(EnabledOnDevice(), 0u);
  Draw();
  EXPECT_EQ(EnabledOnDevice(), 2u);
  EXPECT_EQ(Calls("SetLight"), sets);
  // Another state with the same lights: the lists are walked, nothing is sent.
  NiDynamicEffectStatePtr copy = effects_->Copy();
  Draw(copy);
  EXPECT_EQ(Calls("SetLight"), sets);
  // A moved light is sent again.
  a->UpdateWorldData();
  Draw(effects_);
  EXPECT_EQ(Calls("SetLight"), sets + 1);
  // A state without the first light switches it off and keeps the other.
  NiDynamicEffectStatePtr fewer = effects_->Copy();
  fewer->RemoveEffect(a);
  Draw(fewer);
  EXPECT_FALSE(pt::D3D9State(Device()).lights[DWORD(lights_->GetLightIndex(a))].enabled);
  EXPECT_EQ(EnabledOnDevice(), 1u);
}

TEST_F(LightTest, RecordsOfEachKindAndReleasedLightsFreeTheirIndex) {
  NiSpotLight* spot = Add<NiSpotLight>(0.5f);
  spot->SetOuterSpotAngle(30.0f);
  spot->SetSpotExponent(2.0f);
  spot->SetConstantAttenuation(1.0f);
  spot->SetLinearAttenuation(0.25f);
  spot->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.25f));
  GeTransform at;
  at.MakeIdentity();
  at.translate = GePoint3{1, 2, 3};
  spot->SetWorldTransform(at);
  NiDirectionalLight* sun = Add<NiDirectionalLight>();
  Draw();
  auto deviceLights = pt::D3D9State(Device()).lights;
  const D3DLIGHT9& s = deviceLights[DWORD(lights_->GetLightIndex(spot))].light;
  EXPECT_EQ(s.Type, D3DLIGHT_SPOT);
  EXPECT_FLOAT_EQ(s.Phi, 30.0f * 3.1415927f / 90.0f);
  EXPECT_EQ(s.Theta, 0.0f);
  EXPECT_EQ(s.Falloff, 2.0f);
  EXPECT_EQ(s.Attenuation1, 0.25f);
  EXPECT_EQ(s.Position.z, 3.0f);
  EXPECT_EQ(s.Diffuse.g, 0.25f);  // dimmer x colour
  EXPECT_EQ(s.Diffuse.a, 1.0f);
  EXPECT_EQ(deviceLights[DWORD(lights_->GetLightIndex(sun))].light.Type, D3DLIGHT_DIRECTIONAL);

  // A released light gives its index back: indices go round, so the freed one comes again only
  // after the others; its slot no longer points anywhere.
  const int32_t index = lights_->GetLightIndex(spot);
  lights_->ReleaseLight(spot);
  EXPECT_EQ(spot->GetRendererData(), nullptr);
  EXPECT_EQ(lights_->GetLightCount(), 1u);
  EXPECT_FALSE(pt::D3D9State(Device()).lights[DWORD(index)].enabled);
  // A light that dies leaves the manager through the renderer.
  for (auto it = scene_.begin(); it != scene_.end(); ++it) {
    if (*it == sun) {
      effects_->RemoveEffect(sun);
      scene_.erase(it);
      break;
    }
  }
  EXPECT_EQ(lights_->GetLightCount(), 0u);
  lights_->ReleaseAllLights();
  EXPECT_EQ(spot->GetRendererData(), nullptr);
}

TEST_F(LightTest, AllIndicesTakenSkipsNewLightsAndReleaseAllFreesThem) {
  // Every index from a fresh manager: 4096 states of one light each.
  std::vector<NiDynamicEffectStatePtr> states;
  for (uint32_t i = 0; i < NiDX9LightManager::LIGHT_INDICES + 1; ++i) {
    NiPointLight* light = new NiPointLight;
    scene_.push_back(light);
    NiDynamicEffectStatePtr state = new NiDynamicEffectState;
    state->AddEffect(light);
    lights_->SetLightingState(state, texturing_, vertexColor_);
    states.push_back(state);
  }
  EXPECT_EQ(lights_->GetLightCount(), NiDX9LightManager::LIGHT_INDICES);
  EXPECT_EQ(lights_->GetLightIndex(scene_.back()), -1);
  EXPECT_EQ(lights_->GetEnabledCount(), 0u);
  lights_->ReleaseAllLights();
  EXPECT_EQ(lights_->GetLightCount(), 0u);
  EXPECT_EQ(scene_.front()->GetRendererData(), nullptr);
  lights_->SetLightingState(states.back(), texturing_, vertexColor_);
  EXPECT_EQ(lights_->GetLightIndex(scene_.back()), 0);  // the allocator went round to 0
}

}  // namespace
