/*
 * Checks how the default shader turns an object's maps, texture effects, alpha and fog settings
 * into render passes. A Scene gathers those inputs, Passes() hands them to UpdatePasses() with a
 * StreamBuffer in place of real geometry, and Describe() writes the result as one line of text to
 * compare with an expected string. Shader() comes first in the tests because it edits the card's
 * caps before it creates the renderer, and the fixture has set up the pools and generators by
 * then. Tests on fog colours, effect sorting, samplers, stage matrices, pool counts, pass reuse
 * and lighting read the shader, its stages or the render state directly.
 */
#include <windows.h>

#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/dx9/renderer/NiD3DDefaultShader.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "scenegraph/dx9/renderer/NiVBRegion.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

using dx9test::DX9Test;
namespace pt = platform::test;

namespace default_shader_tests {

using Map = NiTexturingProperty::Map;

// A texture the renderer can make no data for (format index 22).
class NoDataTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

// Each call makes a new texture, so its address can serve as the key under which a scene stores
// the texture's name.
NiTexture* PixelTexture() { return NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::RGBA32)); }

// The profiles the passes are read on: the stand-in's shader model 3 card cut to two textures
// with neither texture-alpha blending nor bump operations, and the card as it is (eight
// textures, every operation).
enum class Card { TwoTextures, Full, NoProjected };

// Has to run before the renderer is created, which Shader() takes care of. Card::Full returns at
// once and leaves the caps unedited.
void UseCard(Card card) {
  if (card == Card::Full) return;
  pt::EditD3D9Caps([card](D3DCAPS9& caps) {
    if (card == Card::NoProjected) {
      // Clears one capability bit and leaves the stage counts and operations alone, so any
      // difference in the stages comes from projected textures.
      caps.TextureCaps &= ~DWORD(D3DPTEXTURECAPS_PROJECTED);
      return;
    }
    // Stage count and texture count are lowered together, so a pass has room for two textured
    // stages.
    caps.MaxTextureBlendStages = 2;
    caps.MaxSimultaneousTextures = 2;
    // With these bits gone GetBlendTextureAlpha() is false and GetBumpOp() is D3DTOP_DISABLE,
    // which sends decals and fog maps to passes of their own.
    caps.TextureOpCaps &= ~DWORD(D3DTEXOPCAPS_BLENDTEXTUREALPHA | D3DTEXOPCAPS_BUMPENVMAP |
                                 D3DTEXOPCAPS_BUMPENVMAPLUMINANCE);
  });
}

// What one object is drawn with.
struct Scene {
  NiPropertyStatePtr properties = new NiPropertyState;
  NiTexturingPropertyPtr texturing = new NiTexturingProperty;
  NiAlphaPropertyPtr alpha = new NiAlphaProperty;
  NiFogPropertyPtr fog = new NiFogProperty;
  NiDynamicEffectStatePtr effects = new NiDynamicEffectState;
  // The scene's own references to its effects, so the raw pointers AddEffect() returns stay usable
  // even after a test replaces the effect state.
  std::vector<NiTextureEffectPtr> held;
  // Keyed by texture address. Describe() prints "?" for a texture that is neither listed here nor
  // the clip texture.
  std::map<const NiTexture*, std::string> names;

  Scene() {
    // The property state shares these objects, so a case can edit texturing, alpha or fog through
    // the scene and the shader sees it without another SetProperty(). The effect state is no
    // property and is passed to the shader separately.
    properties->SetProperty(texturing);
    properties->SetProperty(alpha);
    properties->SetProperty(fog);
    alpha->SetFlags(0x00EC);  // blending and testing off
  }
  // Puts a named map into a slot of the shared texturing property. The returned pointer lets a
  // test change the map after passes have been built from it.
  Map* AddMap(uint32_t slot, const std::string& name, uint32_t coordinates = 0) {
    NiTexture* texture = PixelTexture();
    names[texture] = name;
    // The bump slot gets the derived type because it carries the matrix and luminance fields; the
    // pass-reuse test casts the result back to BumpMap to change them.
    Map* map = slot == NiTexturingProperty::BUMP_INDEX ? new NiTexturingProperty::BumpMap : new Map;
    map->SetTexture(texture);
    map->SetTextureIndex(coordinates);
    texturing->SetMap(slot, map);
    return map;
  }
  // Adds an effect with a fresh texture unless the caller brings one, which is how a case supplies
  // a texture without a usable format. The returned pointer lets a case switch the effect off or
  // change its type afterwards.
  NiTextureEffect* AddEffect(int32_t type, const std::string& name, bool clipped = false, uint32_t mode = 0,
                             NiTexture* texture = nullptr) {
    NiTextureEffectPtr e = new NiTextureEffect(NiTextureEffect::TextureType(type));
    e->SetEffectTexture(texture ? texture : PixelTexture());
    // The name goes under the texture read back from the effect, so a given texture and a fresh
    // one are recorded the same way.
    names[e->GetEffectTexture()] = name;
    e->SetClippingPlaneEnable(clipped);
    e->SetTextureCoordGen(mode);
    effects->AddEffect(e);
    held.push_back(e);
    return e;
  }
};

// An operation outside the list is printed as its number, so a surprise shows up in the failure
// text instead of being hidden behind a name.
std::string OpName(uint32_t op) {
  switch (op) {
    case D3DTOP_SELECTARG1: return "S1";
    case D3DTOP_SELECTARG2: return "S2";
    case D3DTOP_MODULATE: return "M";
    case D3DTOP_MODULATE2X: return "M2";
    case D3DTOP_ADD: return "A";
    case D3DTOP_BLENDTEXTUREALPHA: return "BTA";
    case D3DTOP_BUMPENVMAP: return "BE";
    case D3DTOP_BUMPENVMAPLUMINANCE: return "BEL";
    default: return std::to_string(op);
  }
}

// The argument is matched as a whole value: a texture argument with alpha replication is "Tr", and
// any other modifier combination falls through to its number.
std::string ArgName(uint32_t arg) {
  switch (arg) {
    case D3DTA_TEXTURE: return "T";
    case D3DTA_CURRENT: return "C";
    case D3DTA_DIFFUSE: return "D";
    case D3DTA_TFACTOR: return "F";
    case D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE: return "Tr";
    default: return std::to_string(arg);
  }
}

// Covers the factors that occur in the expected strings; anything else appears as its number.
std::string BlendName(uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return "ZERO";
    case D3DBLEND_ONE: return "ONE";
    case D3DBLEND_SRCCOLOR: return "SRCCOLOR";
    case D3DBLEND_SRCALPHA: return "SRCALPHA";
    case D3DBLEND_INVSRCALPHA: return "INVSRCALPHA";
    default: return std::to_string(blend);
  }
}

uint32_t StageState(const NiD3DStage* stage, uint32_t state) {
  // Starts at a value none of the name tables holds, so if the block leaves it untouched the
  // description reads 65535 and can't be mistaken for a real operation or argument.
  uint32_t value = 0xFFFF;
  bool save = false;
  stage->GetStateBlock().GetStageState(state, value, save);
  return value;
}

// The passes as text: per pass the blend pair, the fog switch, then per stage its texture's
// name ("-" none, "clip" the two-texel texture), colour and alpha operations with their
// arguments.
std::string Describe(const NiD3DShader& shader, const Scene& scene, NiTexture* clipper) {
  std::string out;
  for (uint32_t p = 0; p < shader.GetPassCount(); ++p) {
    NiD3DRenderPass* pass = shader.GetPass(p);
    if (p) out += " || ";
    // A null pass or stage is written out as text, so an unexpected hole fails the string
    // comparison and doesn't crash the run.
    if (!pass) {
      out += "(null)";
      continue;
    }
    if (const NiD3DStateGroup* group = pass->GetRenderStateGroup()) {
      uint32_t value = 0, dest = 0;
      bool save = false;
      // The pair is written when the group holds both factors. First passes in the expected
      // strings show none, while each later pass starts with its pair, such as ZERO>SRCCOLOR.
      if (group->GetState(D3DRS_SRCBLEND, value, save) && group->GetState(D3DRS_DESTBLEND, dest, save)) {
        out += BlendName(value) + ">" + BlendName(dest) + " ";
      }
      // Three outcomes are told apart: "fog", "nofog", and no word at all when the pass leaves the
      // fog switch alone.
      if (group->GetState(D3DRS_FOGENABLE, value, save)) out += value ? "fog " : "nofog ";
    }
    for (uint32_t s = 0; s < pass->GetStageCount(); ++s) {
      const NiD3DStage* stage = pass->GetStage(s);
      if (s) out += " ";
      if (!stage) {
        out += "(gap)";
        continue;
      }
      std::string name = "-";
      // The test for a non-null clipper matters: without it a null clipper would equal the null
      // texture of an untextured stage and print "clip" where "-" belongs.
      if (stage->GetTexture() == clipper && clipper) {
        name = "clip";
      } else if (stage->GetTexture()) {
        auto it = scene.names.find(stage->GetTexture());
        name = it == scene.names.end() ? "?" : it->second;
      }
      // Colour comes before the slash and alpha after it. A base map multiplied by the diffuse
      // colour in both channels reads B:M(T,D)/M(T,D).
      out += name + ":" + OpName(StageState(stage, D3DTSS_COLOROP)) + "(" +
             ArgName(StageState(stage, D3DTSS_COLORARG1)) + "," + ArgName(StageState(stage, D3DTSS_COLORARG2)) +
             ")/" + OpName(StageState(stage, D3DTSS_ALPHAOP)) + "(" + ArgName(StageState(stage, D3DTSS_ALPHAARG1)) +
             "," + ArgName(StageState(stage, D3DTSS_ALPHAARG2)) + ")";
    }
  }
  return out;
}

// The buffer data of an object without geometry: one stream with a vertex buffer and the
// texture sets asked for.
class StreamBuffer {
public:
  explicit StreamBuffer(uint32_t sets, bool withVertexBuffer = true) {
    data.SetStreamCount(1);
    // The region's own address serves as a non-null vertex buffer pointer. There is no buffer
    // object behind it, so it may be compared with null but not called through.
    region.m_pkVB = withVertexBuffer ? reinterpret_cast<IDirect3DVertexBuffer9*>(&region) : nullptr;
    data.SetRegion(0, &region);
    // The number of texture sets sits in a bit field of the flags; the other flag bits are zero
    // here.
    data.m_uiFlags = sets << NiGeometryBufferData::TEXTURE_SET_SHIFT;
  }
  // The region is a member and not a heap object, so the buffer data must let go of it before its
  // own destructor runs.
  ~StreamBuffer() { data.SetRegion(0, nullptr); }
  NiVBRegion region;
  NiGeometryBufferData data;
};

class DefaultShaderTest : public DX9Test {
protected:
  // Prepares the pools and generators but no renderer. Each test asks Shader() for that, so it can
  // choose the card first.
  void SetUp() override {
    DX9Test::SetUp();
    NiD3DStateGroup::InitializeGroupPools();
    NiD3DStageStateBlock::InitializeBlockPool();
    NiD3DRenderPass::InitializePool();
    NiD3DStage::InitializeStagePool();
    NiD3DDefaultShader::InitGenerators();
  }
  void TearDown() override {
    // Dropped before the pools shut down, because the renderer's default shader holds passes,
    // stages and state groups taken from them.
    renderer_ = nullptr;
    NiD3DDefaultShader::ShutdownGenerators();
    NiD3DRenderPass::ShutdownPool();
    NiD3DStage::ShutdownStagePool();
    NiD3DStageStateBlock::ShutdownBlockPool();
    NiD3DStateGroup::ShutdownGroupPools();
    DX9Test::TearDown();
  }

  // Returns null when no renderer could be created, which is why the tests assert on the result
  // before using it. The cast relies on the renderer's default shader being of this type.
  NiD3DDefaultShader* Shader(Card card) {
    UseCard(card);
    NiDX9Renderer* r = CreateRenderer();
    if (!r) return nullptr;
    return static_cast<NiD3DDefaultShader*>(r->GetDefaultShader());
  }

  // Builds the passes for a scene and returns their description. The stream buffer lives just for
  // this call, but the passes stay in the shader, so a test can ignore the text and inspect them
  // afterwards.
  std::string Passes(NiD3DDefaultShader& shader, Scene& scene, uint32_t sets = 2) {
    StreamBuffer buffer(sets);
    const uint32_t result = shader.UpdatePasses(nullptr, nullptr, nullptr, &buffer.data, scene.properties,
                                                scene.effects, GeTransform{}, NiBoundSphere{});
    // A failure becomes part of the compared text: 0xFFFFFFFF reads "result -1".
    if (result != 0) return "result " + std::to_string(int32_t(result));
    return Describe(shader, scene, renderer_->GetTwoTexelTexture());
  }
};

// One table row: build fills a fresh scene, expected is in the notation of Describe(), and name is
// printed when the two differ.
struct PassCase {
  const char* name;
  std::function<void(Scene&)> build;
  const char* expected;
};

constexpr uint32_t kBase = NiTexturingProperty::BASE_INDEX;
constexpr uint32_t kDark = NiTexturingProperty::DARK_INDEX;
constexpr uint32_t kDetail = NiTexturingProperty::DETAIL_INDEX;
constexpr uint32_t kGloss = NiTexturingProperty::GLOSS_INDEX;
constexpr uint32_t kGlow = NiTexturingProperty::GLOW_INDEX;
constexpr uint32_t kBump = NiTexturingProperty::BUMP_INDEX;
// The first decal slot. SetDecalMapCount() has to be called as well for the shader to take the
// decal maps into account.
constexpr uint32_t kDecal = NiTexturingProperty::DECAL_BASE;

// Adds bit 0 to the scene's starting flags of 0x00EC, which turns blending on and leaves the two
// factors as they were.
void AlphaBlend(Scene& s) { s.alpha->SetFlags(0x00ED); }  // SRCALPHA, INVSRCALPHA
// Adds 0x0200 to the starting flags: testing on, blending still off.
void AlphaTest(Scene& s) { s.alpha->SetFlags(0x02EC); }

TEST_F(DefaultShaderTest, ConstructionAndCapabilities) {
  NiD3DDefaultShader* full = Shader(Card::Full);
  ASSERT_NE(full, nullptr);
  EXPECT_STREQ(full->GetName().c_str(), "Default Shader From Meshwork 2.1");
  EXPECT_TRUE(full->GetImplementationFlag());
  EXPECT_TRUE(full->IsInitialized());
  EXPECT_TRUE(full->GetBlendTextureAlpha());
  EXPECT_EQ(full->GetBumpOp(), uint32_t(D3DTOP_BUMPENVMAPLUMINANCE));
  // The renderer's own default material draws with it.
  auto* material = NiDynamicCast<NiSingleShaderMaterial>(renderer_->GetRendererDefaultMaterial());
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetCachedShader(), full);
  // The error shader is the base's.
  ASSERT_NE(renderer_->GetErrorShader(), nullptr);
  EXPECT_STREQ(renderer_->GetErrorShader()->GetName().c_str(), "NiDX9ErrorShader");
}

TEST_F(DefaultShaderTest, PassesOnTheTwoTextureCard) {
  NiD3DDefaultShader* shader = Shader(Card::TwoTextures);
  ASSERT_NE(shader, nullptr);
  EXPECT_FALSE(shader->GetBlendTextureAlpha());
  // 1 is D3DTOP_DISABLE: with both bump operations cut from the caps, none is left to choose.
  EXPECT_EQ(shader->GetBumpOp(), 1u);
  const std::vector<PassCase> cases = {
      {"base, apply replace",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         // Replace takes the texture alone, so the diffuse colour doesn't appear in the stage.
         // Decal and modulate in the next two cases both multiply by it.
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C)"},
      {"base, apply decal",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.texturing->SetApplyMode(1);
       },
       "B:M(T,D)/M(T,D)"},
      {"base, apply modulate",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.texturing->SetApplyMode(2);
       },
       "B:M(T,D)/M(T,D)"},
      {"base, dark and detail do not fit two textures",
       [](Scene& s) {
         // Dark times diffuse is drawn first. Base and doubled detail fill the second pass, and
         // ZERO>SRCCOLOR multiplies them into the frame, so the factors are the ones the full card
         // combines in a single pass.
         s.AddMap(kBase, "B");
         s.AddMap(kDark, "K");
         s.AddMap(kDetail, "D");
         s.texturing->SetApplyMode(2);
       },
       "K:M(T,D)/S2(T,D) || ZERO>SRCCOLOR B:S1(T,C)/S1(T,C) D:M2(T,C)/S2(T,C)"},
      {"alpha test: the first pass keeps a stage for base alpha times diffuse alpha",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kDark, "K");
         s.AddMap(kDetail, "D");
         s.texturing->SetApplyMode(2);
         // The test needs the base alpha in the pass that first writes the pixel. The added B
         // stage passes the colour through with S2 and works on alpha alone; the base colour still
         // comes in the second pass.
         AlphaTest(s);
       },
       "K:M(T,D)/S2(T,D) B:S2(T,C)/M(T,D) || ZERO>SRCCOLOR B:S1(T,C)/S1(T,C) D:M2(T,C)/S2(T,C)"},
      {"decal without texture-alpha blending: a pass of its own",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kDecal, "1");
         s.texturing->SetDecalMapCount(1);
         // With no texture-alpha operation, the frame blend does the same job: the decal's alpha
         // weighs it against what the first pass drew.
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C) || SRCALPHA>INVSRCALPHA 1:S1(T,C)/S1(T,C)"},
      {"decal count above the decal slots",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kDecal, "1");
         // The result equals that for a count of 1, so a count past the slots adds no stages.
         s.texturing->SetDecalMapCount(40);
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C) || SRCALPHA>INVSRCALPHA 1:S1(T,C)/S1(T,C)"},
      {"sphere environment with bump and gloss: both dropped for the base-alpha stage",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kGloss, "G");
         s.AddMap(kBump, "U");
         s.AddEffect(NiTextureEffect::ENVIRONMENT_MAP, "E", false, NiTextureEffect::SPHERE_MAP);
         s.texturing->SetApplyMode(2);
         // With blending on, the base alpha has to survive to the end of the pass. The environment
         // stage adds to the colour and hands the current alpha on with S2.
         AlphaBlend(s);
       },
       "B:M(T,D)/M(T,D) E:A(T,C)/S2(T,C)"},
      {"fog map without texture-alpha blending: a pass of its own",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         // The same fallback as for the decal: the map's alpha becomes the weight of a blended
         // pass.
         s.AddEffect(NiTextureEffect::FOG_MAP, "F");
         s.texturing->SetApplyMode(2);
       },
       "B:M(T,D)/M(T,D) || SRCALPHA>INVSRCALPHA F:S1(T,C)/S1(T,C)"},
  };
  // One shader serves the whole table while each case gets a new scene, so a case also shows that
  // nothing from the previous one carries over into its passes.
  for (const PassCase& c : cases) {
    Scene scene;
    c.build(scene);
    EXPECT_EQ(Passes(*shader, scene), c.expected) << c.name;
  }
}

TEST_F(DefaultShaderTest, PassesOnTheFullCard) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  const std::vector<PassCase> cases = {
      {"base, dark and detail in one pass",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kDark, "K");
         s.AddMap(kDetail, "D");
         // Traced through the alpha half: K hands on the diffuse alpha, B replaces it with its own
         // and D leaves it alone, so the pass ends with the base's alpha.
         s.texturing->SetApplyMode(2);
       },
       "K:M(T,D)/S2(T,D) B:M(T,C)/S1(T,C) D:M2(T,C)/S2(T,C)"},
      {"two clipped lights and a base, no fog",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L2", true);
         // Each clipped light takes a pass with its clip stage. ONE>ONE sums them, and the base
         // pass multiplies the sum, giving (L1 + L2) times base times diffuse.
         s.texturing->SetApplyMode(2);
       },
       "L1:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || ONE>ONE L2:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || "
       "ZERO>SRCCOLOR B:M(T,D)/M(T,D)"},
      {"two clipped lights and a base, fog: black, black, off, then the fog colour",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L2", true);
         s.texturing->SetApplyMode(2);
         // Let f be the share of light the fog lets through. Black fog leaves f * L1 + f * L2, the
         // unfogged base pass multiplies that, and the last pass adds (1 - f) of the fog colour
         // over black. The fog colour is thus added once and not per light.
         s.fog->SetFog(true);
       },
       "fog L1:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || ONE>ONE fog L2:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || "
       "ZERO>SRCCOLOR nofog B:M(T,D)/M(T,D) || SRCALPHA>ONE fog -:S1(F,C)/S1(D,C)"},
      {"a blend function past the table adds the fog colour with ONE",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L2", true);
         s.texturing->SetApplyMode(2);
         s.fog->SetFog(true);
         // Just the last pair changes, from SRCALPHA>ONE to ONE>ONE; the source mode plays no part
         // in the other passes.
         s.alpha->SetSrcBlendMode(15);
       },
       "fog L1:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || ONE>ONE fog L2:S1(T,C)/S2(T,C) clip:M(T,C)/S2(T,C) || "
       "ZERO>SRCCOLOR nofog B:M(T,D)/M(T,D) || ONE>ONE fog -:S1(F,C)/S1(D,C)"},
      {"decal with texture-alpha blending joins the first pass",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kDecal, "1");
         s.texturing->SetDecalMapCount(1);
         // BTA mixes the decal over the current colour by the decal's own alpha, so no frame
         // blending is needed; S2 keeps the base alpha.
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C) 1:BTA(T,C)/S2(T,C)"},
      {"a projected shadow modulates the first pass",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_SHADOW, "S");
         s.texturing->SetApplyMode(2);
       },
       "B:M(T,D)/M(T,D) S:M(T,C)/S2(T,C)"},
      {"sphere environment with bump",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kBump, "U");
         s.AddEffect(NiTextureEffect::ENVIRONMENT_MAP, "E", false, NiTextureEffect::SPHERE_MAP);
         // The bump stage has to stand directly before the environment stage, because a bump
         // operation shifts the texture coordinates of the stage that follows it.
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C) U:BEL(T,C)/S2(T,C) E:A(T,C)/S2(T,C)"},
      {"cube environment ignores the bump map",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kBump, "U");
         s.AddEffect(NiTextureEffect::ENVIRONMENT_MAP, "E", false, NiTextureEffect::SPECULAR_CUBE_MAP);
         // Differs from the case above in the coordinate mode alone, and that removes the bump
         // stage.
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C) E:A(T,C)/S2(T,C)"},
      {"glow adds in the open pass",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddMap(kGlow, "W");
         s.texturing->SetApplyMode(2);
       },
       "B:M(T,D)/M(T,D) W:A(T,C)/S2(T,C)"},
      {"fog map with texture-alpha blending joins the first pass",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::FOG_MAP, "F");
         s.texturing->SetApplyMode(2);
       },
       "B:M(T,D)/M(T,D) F:BTA(T,C)/S2(T,C)"},
      {"a light with a usable texture",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1");
         // An unclipped light needs no clip stage, so the base multiplies it within the same pass.
         // In replace mode the diffuse colour stays out.
         s.texturing->SetApplyMode(0);
       },
       "L1:S1(T,C)/S2(T,C) B:M(T,C)/S1(T,C)"},
      {"a light whose texture has no usable format is left out",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", false, 0, new NoDataTexture);
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C)"},
      {"a light switched off is left out",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1")->SetSwitch(false);
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C)"},
      {"a texture type outside 0-3 is dropped",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         // The effect is added as a light and retyped afterwards, so it is the type it has when
         // the passes are built that drops it.
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1")->SetTextureType(7);
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C)"},
      {"a coordinate mode from 5 gets no effect stage",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         // Modes 0 to 4 have a coordinate generator. GetGenerator(5) returns null, and the effect
         // is left out instead of being drawn without coordinates.
         s.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", false, 5);
         s.texturing->SetApplyMode(0);
       },
       "B:S1(T,C)/S1(T,C)"},
      {"no texture sets: the standard maps are absent, the diffuse stage stays",
       [](Scene& s) {
         s.AddMap(kBase, "B");
         s.texturing->SetApplyMode(2);
       },
       "-:S1(D,C)/S1(D,C)"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const PassCase& c = cases[i];
    Scene scene;
    c.build(scene);
    // The last entry of the table is built with no texture sets, the others with two, so a new
    // case must go before the last one.
    const uint32_t sets = i + 1 == cases.size() ? 0 : 2;
    EXPECT_EQ(Passes(*shader, scene, sets), c.expected) << c.name;
  }
}

TEST_F(DefaultShaderTest, MissingInputsBuildNoPasses) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  scene.AddMap(kBase, "B");
  StreamBuffer buffer(1);
  // This buffer has a stream and a region but a null vertex buffer, which counts as missing just
  // like having no buffer data.
  StreamBuffer noVertexBuffer(1, false);
  EXPECT_EQ(shader->UpdatePasses(nullptr, nullptr, nullptr, nullptr, scene.properties, nullptr, GeTransform{},
                                 NiBoundSphere{}),
            0xFFFFFFFFu);
  EXPECT_EQ(shader->GetPassCount(), 0u);
  EXPECT_EQ(shader->UpdatePasses(nullptr, nullptr, nullptr, &noVertexBuffer.data, scene.properties, nullptr,
                                 GeTransform{}, NiBoundSphere{}),
            0xFFFFFFFFu);
  EXPECT_EQ(shader->UpdatePasses(nullptr, nullptr, nullptr, &buffer.data, nullptr, nullptr, GeTransform{},
                                 NiBoundSphere{}),
            0xFFFFFFFFu);
  EXPECT_EQ(shader->GetPassCount(), 0u);
  // Starting the pass loop on a shader without passes is allowed and gives 0.
  EXPECT_EQ(shader->FirstPass(), 0u);
}

TEST_F(DefaultShaderTest, FogPassesCarryBlackAndTheCacheColour) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  scene.AddMap(kBase, "B");
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L2", true);
  scene.fog->SetFog(true);
  Passes(*shader, scene);
  // In order the passes are first light, second light, base, and fog colour, so index 1 is an
  // added light and index 3 the closing fog pass.
  ASSERT_EQ(shader->GetPassCount(), 4u);
  uint32_t value = 0;
  bool save = false;
  ASSERT_TRUE(shader->GetPass(1)->GetRenderStateGroup()->GetState(D3DRS_FOGCOLOR, value, save));
  // Black fog fades the light towards nothing. The real fog colour here would be added to the
  // frame again by the ONE>ONE blend.
  EXPECT_EQ(value, 0xFF000000u);
  ASSERT_TRUE(shader->GetPass(3)->GetRenderStateGroup()->GetState(D3DRS_FOGCOLOR, value, save));
  EXPECT_EQ(value, renderer_->GetRenderState()->GetPackedFogColor());
  ASSERT_TRUE(shader->GetPass(3)->GetRenderStateGroup()->GetState(D3DRS_TEXTUREFACTOR, value, save));
  // The closing pass draws opaque black from the texture factor, so the colour it adds comes from
  // the fog alone.
  EXPECT_EQ(value, 0xFF000000u);
  // Later passes switch blending on with the save flag, so it is put back after them.
  ASSERT_TRUE(shader->GetPass(1)->GetRenderStateGroup()->GetState(D3DRS_ALPHABLENDENABLE, value, save));
  EXPECT_EQ(value, uint32_t(TRUE));
  EXPECT_TRUE(save);
}

TEST_F(DefaultShaderTest, EffectsSortOncePerStateAndSingleSlotsAreUnclipped) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  scene.AddMap(kBase, "B");
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
  // A fog-map slot holding an effect that has become a clipped projected light.
  NiTextureEffect* moved = scene.AddEffect(NiTextureEffect::FOG_MAP, "F");
  // The effect entered the state as a fog map and is changed afterwards, so the slot it sits in
  // and its current type disagree.
  moved->SetTextureType(NiTextureEffect::PROJECTED_LIGHT);
  moved->SetClippingPlaneEnable(true);
  Passes(*shader, scene);
  // L1 is the one clipped light. The moved effect also has its clipping plane enabled, but coming
  // from a single slot it goes to the unclipped list. Its current type still decides that it is a
  // light.
  EXPECT_EQ(shader->GetEffectList(NiD3DDefaultShader::CLIPPED_LIGHTS).size(), 1u);
  ASSERT_EQ(shader->GetEffectList(NiD3DDefaultShader::UNCLIPPED_LIGHTS).size(), 1u);
  EXPECT_EQ(shader->GetEffectList(NiD3DDefaultShader::UNCLIPPED_LIGHTS)[0], moved);
  EXPECT_TRUE(shader->GetEffectList(NiD3DDefaultShader::FOG_MAPS).empty());

  // The same state again: the lists stay as they were, whatever it holds now.
  scene.AddEffect(NiTextureEffect::PROJECTED_SHADOW, "S");
  // Sorting is tied to the identity of the state object. Adding an effect to a state that was just
  // sorted goes unnoticed until a different state arrives, which the copy below provides.
  Passes(*shader, scene);
  EXPECT_TRUE(shader->GetEffectList(NiD3DDefaultShader::UNCLIPPED_SHADOWS).empty());
  // Another state sorts anew.
  scene.effects = scene.effects->Copy();
  Passes(*shader, scene);
  EXPECT_EQ(shader->GetEffectList(NiD3DDefaultShader::UNCLIPPED_SHADOWS).size(), 1u);
}

TEST_F(DefaultShaderTest, FilterAndClampModesPastTheTablesUseTheLastUsable) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  // Returns the five sampler values of the light's stage. The scene has no maps, so that stage is
  // the first of the first pass.
  auto samplers = [&](uint32_t filter, uint32_t clamp) {
    Scene scene;
    NiTextureEffect* light = scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1");
    light->SetTextureFilter(filter);
    light->SetTextureClamp(clamp);
    Passes(*shader, scene);
    std::vector<uint32_t> values;
    const NiD3DStage* stage = shader->GetPassCount() ? shader->GetPass(0)->GetStage(0) : nullptr;
    // An empty result is caught by the size check below, so two missing stages can't pass as
    // equal.
    if (!stage) return values;
    for (uint32_t code : {NiDX9RenderStateCache::NISAMP_ADDRESSU, NiDX9RenderStateCache::NISAMP_ADDRESSV,
                          NiDX9RenderStateCache::NISAMP_MINFILTER, NiDX9RenderStateCache::NISAMP_MAGFILTER,
                          NiDX9RenderStateCache::NISAMP_MIPFILTER}) {
      uint32_t value = 0;
      bool save = false, map = false;
      stage->GetStateBlock().GetSamplerState(code, value, save, map);
      values.push_back(value);
    }
    return values;
  };
  // Filter 2 with clamp 3 is the reference. Values just past the tables and the largest 32-bit
  // value must both give the same five sampler states.
  const std::vector<uint32_t> last = samplers(2, 3);
  ASSERT_EQ(last.size(), 5u);
  EXPECT_EQ(samplers(6, 4), last);
  EXPECT_EQ(samplers(0xFFFFFFFFu, 0xFFFFFFFFu), last);
}

TEST_F(DefaultShaderTest, ClipPlaneStageMatrixIsTheSignedDistance) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  // Camera at (1, 2, 3) looking down x: rows right, up, direction, location.
  const D3DMATRIX camera = {{{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1}}};
  NiDX9RendererTestAccess::SetCameraWorld(*renderer_, camera);
  for (int32_t type : {NiTextureEffect::PROJECTED_LIGHT, NiTextureEffect::PROJECTED_SHADOW}) {
    Scene scene;
    NiTextureEffect* e = scene.AddEffect(type, "E", true);
    e->SetModelClippingPlane(NiPlane{{0, 1, 0}, 4});
    e->Update(0.0f);
    Passes(*shader, scene);
    const NiD3DStage* clip = nullptr;
    for (uint32_t p = 0; p < shader->GetPassCount(); ++p) {
      for (uint32_t i = 0; i < shader->GetPass(p)->GetStageCount(); ++i) {
        const NiD3DStage* stage = shader->GetPass(p)->GetStage(i);
        // Finds the clip stage by its texture, wherever the shader placed it. There is one clipped
        // effect, so at most one stage should match.
        if (stage && stage->GetTexture() == renderer_->GetTwoTexelTexture()) clip = stage;
      }
    }
    ASSERT_NE(clip, nullptr) << type;
    // A shadow uses the negated distance, so its clip stage covers the opposite side of the plane
    // from that of a light.
    const float sign = type == NiTextureEffect::PROJECTED_SHADOW ? -1.0f : 1.0f;
    D3DMATRIX expected{};
    expected._21 = sign;               // up . n
    // For the light this is 2 + 0.5 - 4 = -1.5, for the shadow -2 + 0.5 + 4 = 2.5. A point on the
    // plane has distance 0 and lands on coordinate 0.5, the border between the two texels.
    expected._41 = sign * 2 + 0.5f - sign * 4;  // t . n + 0.5 - d
    const D3DMATRIX& m = clip->GetTextureMatrix();
    for (int r = 0; r < 4; ++r) {
      // Exact comparison works because each of these numbers has an exact float representation.
      for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], expected.m[r][c]) << type << " " << r << c;
    }
    EXPECT_TRUE(clip->GetTextureTransformFlag());
    // The matrix takes camera-space positions to the distance, so the stage must feed it exactly
    // those.
    EXPECT_EQ(StageState(clip, D3DTSS_TEXCOORDINDEX), D3DTSS_TCI_CAMERASPACEPOSITION);
  }
}

// The generators against hand products: camera rotation R (rows right, up, direction) and
// location t; P the model projection, p its translation.
TEST_F(DefaultShaderTest, CoordinateGeneratorsAgainstHandProducts) {
  // The shader itself isn't used here. The call sets up the renderer whose camera the generators
  // read.
  ASSERT_NE(Shader(Card::Full), nullptr);
  const float r[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
  const float t[3] = {1, 2, 3};
  const D3DMATRIX camera = {{{r[0][0], r[0][1], r[0][2], 0, r[1][0], r[1][1], r[1][2], 0, r[2][0], r[2][1], r[2][2],
                              0, t[0], t[1], t[2], 1}}};
  NiDX9RendererTestAccess::SetCameraWorld(*renderer_, camera);
  GeMatrix3 p;
  const float pv[3][3] = {{1, 2, 0}, {0, 1, 3}, {4, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) p.Set(i, j, pv[i][j]);
  }
  const GePoint3 pt{0.5f, -1, 2};
  NiTextureEffectPtr effect = new NiTextureEffect;
  effect->SetModelProjectionMatrix(p);
  effect->SetModelProjectionTranslation(pt);

  // What a generator should set for one mode. The position flag marks the modes fed by
  // camera-space positions, in which the camera location enters the translation row; reflection
  // vectors and normals are directions, so the location must stay out.
  struct Row {
    uint32_t mode;
    uint32_t source;
    uint32_t flags;
    bool position;
  };
  const Row rows[] = {{0, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2, true},
                      {1, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, true},
                      {2, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2, false},
                      {3, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT3, false},
                      {4, D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT3, false}};
  for (const Row& row : rows) {
    NiD3DTexCoordGenerator generate = NiD3DDefaultShader::GetGenerator(row.mode);
    ASSERT_NE(generate, nullptr);
    // Taken straight from the pool and owned by this loop, hence the release at its end.
    NiD3DStage* stage = NiD3DStage::CreateStage();
    generate(stage, effect, false);
    EXPECT_EQ(StageState(stage, D3DTSS_TEXCOORDINDEX), row.source) << row.mode;
    EXPECT_EQ(StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), row.flags) << row.mode;
    EXPECT_TRUE(stage->GetTextureTransformFlag());
    const D3DMATRIX& m = stage->GetTextureMatrix();
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        // Row i of P against camera axis j. For j = 0 and i = 1 that is (0, 1, 3) . (0, 0, 1) = 3.
        const float dot = pv[i][0] * r[j][0] + pv[i][1] * r[j][1] + pv[i][2] * r[j][2];
        EXPECT_EQ(m.m[j][i], dot) << row.mode << j << i;
      }
      EXPECT_EQ(m.m[j][3], 0.0f);
    }
    const float pp[3] = {pt.x, pt.y, pt.z};
    for (int i = 0; i < 3; ++i) {
      // For i = 0 a position mode gives 1 * 1 + 2 * 2 + 0 * 3 + 0.5 = 5.5, and a direction mode
      // just the 0.5 of the model translation.
      const float fourth = row.position ? pv[i][0] * t[0] + pv[i][1] * t[1] + pv[i][2] * t[2] + pp[i] : pp[i];
      EXPECT_EQ(m.m[3][i], fourth) << row.mode << i;
    }
    stage->ReleaseStage();
  }
  EXPECT_EQ(NiD3DDefaultShader::GetGenerator(5), nullptr);
}

class NoProjectedTexturesTest : public DefaultShaderTest {};

TEST_F(NoProjectedTexturesTest, PerspectiveFallsBackToTwoCoordinates) {
  ASSERT_NE(Shader(Card::NoProjected), nullptr);
  NiTextureEffectPtr effect = new NiTextureEffect;
  NiD3DStage* stage = NiD3DStage::CreateStage();
  NiD3DDefaultShader::GetGenerator(NiTextureEffect::WORLD_PERSPECTIVE)(stage, effect, false);
  // On the full card the perspective mode asks for three coordinates and a divide by the last.
  // Without the cap it drops to two plain coordinates but still sets a transform.
  EXPECT_EQ(StageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS), uint32_t(D3DTTFF_COUNT2));
  EXPECT_TRUE(stage->GetTextureTransformFlag());
  stage->ReleaseStage();
}

// Building the same object's passes again returns every pass and stage to the pools.
TEST_F(DefaultShaderTest, RebuildingReturnsPassesAndStagesToThePools) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  scene.AddMap(kBase, "B");
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1", true);
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L2", true);
  scene.fog->SetFog(true);
  Passes(*shader, scene);
  // The counts are taken after a first build, when the pools have already grown to what this
  // object needs.
  const uint32_t passes = NiD3DRenderPass::GetFreePassCount();
  const uint32_t stages = NiD3DStage::GetFreeStageCount();
  const uint32_t groups = NiD3DStateGroup::GetFreeGroupCount();
  // A scene with texture effects is rebuilt on each call, so these three really release and build
  // again. A pass, stage or group that was not returned would shift the free counts.
  for (int i = 0; i < 3; ++i) Passes(*shader, scene);
  EXPECT_EQ(NiD3DRenderPass::GetFreePassCount(), passes);
  EXPECT_EQ(NiD3DStage::GetFreeStageCount(), stages);
  EXPECT_EQ(NiD3DStateGroup::GetFreeGroupCount(), groups);
  shader->ReleasePasses();
  EXPECT_EQ(shader->GetPassCount(), 0u);
  EXPECT_GT(NiD3DRenderPass::GetFreePassCount(), passes);
}

// An object drawn with the inputs of the last one keeps its passes; any input BuildPasses reads
// changed (a map's texture, flags or transform, the alpha flags, fog, the texture sets, a new
// property state with other maps) builds them anew, and texture effects always do.
TEST_F(DefaultShaderTest, PassesAreKeptOnlyWhileTheirInputsStayTheSame) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  Map* base = scene.AddMap(kBase, "B");
  scene.AddMap(kDetail, "D");
  const std::string first = Passes(*shader, scene);
  EXPECT_FALSE(shader->PassesWereKept());
  NiD3DRenderPass* pass = shader->GetPass(0);
  EXPECT_EQ(Passes(*shader, scene), first);
  EXPECT_TRUE(shader->PassesWereKept());
  // Equal text could also come from a rebuild; the same pass pointer shows that nothing was built.
  EXPECT_EQ(shader->GetPass(0), pass);

  // Another property state holding equal inputs keeps them too.
  Scene twin;
  // The twin shares the texturing property but has alpha and fog objects of its own with equal
  // values, so the inputs must be compared by content and not by the address of the state.
  twin.texturing = scene.texturing;
  twin.properties->SetProperty(twin.texturing);
  twin.names = scene.names;
  EXPECT_EQ(Passes(*shader, twin), first);
  EXPECT_TRUE(shader->PassesWereKept());

  NiTexture* other = PixelTexture();
  scene.names[other] = "B2";
  // Both helpers look the stage up anew on each call, since a rebuild may replace the pass and
  // stage they read before.
  auto textureIndex = [&] { return StageState(shader->GetPass(0)->GetStage(0), D3DTSS_TEXCOORDINDEX); };
  auto magFilter = [&] {
    uint32_t value = 0;
    bool save = false, map = false;
    shader->GetPass(0)->GetStage(0)->GetStateBlock().GetSamplerState(NiDX9RenderStateCache::NISAMP_MAGFILTER, value,
                                                                     save, map);
    return value;
  };
  // The changes pile up on one scene and depend on their order: "transform moved" edits the
  // transform that the entry before it installed.
  const struct Change {
    const char* name;
    std::function<void()> apply;
    // Alpha and fog simply return true here, so for them the rebuild itself is what gets checked.
    std::function<bool()> seen;  // the rebuilt passes show it
  } changes[] = {
      {"texture", [&] { base->SetTexture(other); },
       [&] { return shader->GetPass(0)->GetStage(0)->GetTexture() == other; }},
      {"coordinates", [&] { base->SetTextureIndex(1); }, [&] { return textureIndex() == 1u; }},
      {"filter", [&] { base->SetFilterMode(NiTexturingProperty::FILTER_NEAREST); },
       [&] { return magFilter() == uint32_t(D3DTEXF_POINT); }},
      {"transform", [&] { base->SetTextureTransform(new NiTextureTransform); },
       [&] { return StageState(shader->GetPass(0)->GetStage(0), D3DTSS_TEXTURETRANSFORMFLAGS) == D3DTTFF_COUNT2; }},
      {"transform moved",
       [&] { base->GetTextureTransform()->SetTranslate(0.25f, 0.0f); },
       [&] { return shader->GetPass(0)->GetStage(0)->GetTextureMatrix()._31 == 0.25f; }},
      {"alpha", [&] { AlphaBlend(scene); }, [] { return true; }},
      {"fog", [&] { scene.fog->SetFog(true); }, [] { return true; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    change.apply();
    Passes(*shader, scene);
    EXPECT_FALSE(shader->PassesWereKept());
    EXPECT_TRUE(change.seen());
    // A second call without a change must keep the passes. It also makes the next entry's change
    // the one difference from the last build.
    Passes(*shader, scene);
    EXPECT_TRUE(shader->PassesWereKept());
  }
  Passes(*shader, scene, 1);  // fewer texture sets
  EXPECT_FALSE(shader->PassesWereKept());

  // A bump map's matrix and luminance and the apply mode are inputs too.
  Scene bumped;
  bumped.AddMap(kBase, "B");
  auto* bump = static_cast<NiTexturingProperty::BumpMap*>(bumped.AddMap(kBump, "U"));
  const struct {
    const char* name;
    std::function<void()> apply;
  } more[] = {
      {"luminance", [&] { bump->m_fLumaScale = 0.5f; }},
      {"bump matrix", [&] { bump->m_fBumpMat01 = 0.25f; }},
      {"apply mode", [&] { bumped.texturing->SetApplyMode(1); }},
  };
  for (const auto& change : more) {
    SCOPED_TRACE(change.name);
    Passes(*shader, bumped);
    // The first call moves the shader to this scene and the second proves that it is kept, so a
    // rebuild after apply() can come from that change alone.
    Passes(*shader, bumped);
    EXPECT_TRUE(shader->PassesWereKept());
    change.apply();
    Passes(*shader, bumped);
    EXPECT_FALSE(shader->PassesWereKept());
  }

  // Texture effects: built for every object.
  scene.AddEffect(NiTextureEffect::PROJECTED_LIGHT, "L1");
  // The state was sorted earlier without this light, and a state seen again isn't sorted anew, so
  // a copy is needed for the light to take effect.
  scene.effects = scene.effects->Copy();
  Passes(*shader, scene, 1);
  Passes(*shader, scene, 1);
  EXPECT_FALSE(shader->PassesWereKept());
  // Passes released from outside are built again.
  scene.effects = new NiDynamicEffectState;
  Passes(*shader, scene, 1);
  shader->ReleasePasses();
  Passes(*shader, scene, 1);
  EXPECT_FALSE(shader->PassesWereKept());
  EXPECT_GT(shader->GetPassCount(), 0u);
}

// The lighting state the property states left is put back after the last pass.
TEST_F(DefaultShaderTest, LightingStateIsRestoredAfterTheObject) {
  NiD3DDefaultShader* shader = Shader(Card::Full);
  ASSERT_NE(shader, nullptr);
  Scene scene;
  scene.AddMap(kBase, "B");
  StreamBuffer buffer(1);
  NiDX9RenderStateCache* cache = renderer_->GetRenderState();
  // Must come before RestoreObjectState(): the lighting value to return to is the one in force
  // once this call has applied the properties.
  ASSERT_EQ(shader->PreProcessPipeline(nullptr, nullptr, nullptr, &buffer.data, scene.properties, scene.effects,
                                       GeTransform{}, NiBoundSphere{}),
            0u);
  const uint32_t lighting = cache->GetRenderState(D3DRS_LIGHTING);
  // Flips the value as a later change during drawing might, so the restore has something to undo.
  cache->SetRenderState(D3DRS_LIGHTING, lighting ? FALSE : TRUE);
  shader->RestoreObjectState(nullptr, nullptr, nullptr, &buffer.data, scene.properties, scene.effects, GeTransform{},
                             NiBoundSphere{});
  EXPECT_EQ(cache->GetRenderState(D3DRS_LIGHTING), lighting);
  // Neither TRUE nor FALSE, so a value the device didn't write would fail. The device is asked as
  // well because the cache could hold the right value without having sent it on.
  DWORD onDevice = 0xFFFF;
  ASSERT_EQ(renderer_->GetD3DDevice()->GetRenderState(D3DRS_LIGHTING, &onDevice), D3D_OK);
  EXPECT_EQ(onDevice, lighting);
}

}  // namespace default_shader_tests
