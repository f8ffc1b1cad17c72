/*
 * Compiles small effect sources and checks which values the parameter bindings write into them. A
 * test loads a source, binds a parameter by name, calls Set with the fixture's geometry, skin,
 * properties, lights and renderer, and reads the effect back. The effect must be loaded before a
 * parameter is bound, and the parameter bound before it is set. State is read when Set runs, so a
 * test can change the fixture's members between two calls and watch the result code and the value
 * follow.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParameterBinding.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/render/NiPixelData.h"
#include "scenegraph/core/stream/NiFile.h"
#include "tests/scenegraph/d3dxeffect/EffectTestSupport.h"
#include "tools/image/ImageWriters.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace effect_binding_test {

using Binding = NiD3DXEffectParameterBinding;
using Parser = NiD3DXEffectParser;
using Floats = std::vector<float>;
using Effect = std::unique_ptr<ID3DXEffectCompiler, effecttest::ReleaseCom>;

// Copies 64 bytes, so the list must hold at least 16 floats. They go in row order: f[12] to f[14]
// land in _41 to _43, the translation.
D3DMATRIX Matrix(const Floats& f) {
  D3DMATRIX m{};
  std::memcpy(&m._11, f.data(), 64);
  return m;
}

// A size mismatch leaves this helper only; the calling test goes on. The tolerance is absolute:
// near 2314 neighbouring floats lie about 0.00024 apart, so bone values must match exactly, while
// sines and cosines may differ slightly.
void ExpectFloats(const Floats& got, const Floats& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " [" << i << "]";
}

// Holds the arguments of SetValue as members. Skin, partition and renderer start as null, and a
// test that needs one sets it before calling Set.
class EffectBindingTest : public dx9test::DX9Test {
protected:
  // World: scale 2 and translation (1, 2, 3); view: translation (0, 0, 5); a projection with w = z.
  static inline const Floats kWorld = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  // Translation sits in the last row, so world followed by view gives z = 3 + 5 = 8, the number
  // the WorldView case expects.
  static inline const Floats kView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  static inline const Floats kProj = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 1, 0, 0, -1, 0};

  void SetUp() override {
    DX9Test::SetUp();
    factory_ = new NiShaderFactory;
    NiShaderFactory::SetErrorCallback(&effecttest::RecordReport);
    geometry_ = new NiTriShape;
    properties_ = new NiPropertyState;
    properties_->Clear();
    effects_ = new NiDynamicEffectState;
  }

  // Users go before what they use: bindings hold handles resolved from the effect, and the effect
  // state lists the lights. The scratch memory belongs to the class rather than to one binding, so
  // it is released after the bindings and before the base fixture shuts down.
  void TearDown() override {
    bindings_.clear();
    attributes_.clear();
    effect_.reset();
    effects_ = nullptr;
    lights_.clear();
    properties_ = nullptr;
    geometry_ = nullptr;
    factory_ = nullptr;
    Binding::ReleaseScratch();
    DX9Test::TearDown();
  }

  // A renderer over a device, with the transforms the values read.
  NiDX9Renderer* UseDeviceRenderer() {
    // The renderer stays with the base fixture. The caller has to store the pointer in d3d_, or
    // Set keeps passing null.
    NiDX9Renderer* r = &RendererWithDevice();
    NiDX9RendererTestAccess::MakeRenderState(*r, true);
    NiDX9RendererTestAccess::SetTransforms(*r, Matrix(kWorld), Matrix(kView), Matrix(kProj));
    return r;
  }

  // Resetting the parser's counters makes automatic shader map and object indices start at 0 for
  // the new source, whatever was parsed before.
  void Load(const std::string& source) {
    effect_.reset(effecttest::CompileEffect(source));
    ASSERT_TRUE(effect_);
    Parser::ResetIndices();
  }

  // The binding of the named parameter of the loaded effect, resolved.
  Binding* Bind(const char* name) {
    // Goes from name to handle to parsed record, then lets Initialize add to attributes_ and
    // resolves the handle for the loaded effect. Each call makes a new binding, even for a name
    // already bound.
    auto binding = std::make_unique<Binding>();
    const NiD3DXEffectParameterInfo* info =
        Parser::GetParameterInfo(effect_.get(), effect_->GetParameterByName(nullptr, name));
    EXPECT_TRUE(binding->Initialize(info, attributes_)) << name;
    binding->ResolveHandle(effect_.get());
    EXPECT_NE(binding->GetHandle(), nullptr) << name;
    // The position in this list is the number of earlier Bind calls, which a later test uses as an
    // index. The bindings live behind unique_ptr, so returned pointers stay valid when the vector
    // grows.
    bindings_.push_back(std::move(binding));
    return bindings_.back().get();
  }

  // The list takes its reference first, so an effect passed as a plain pointer stays alive while
  // the state lists it.
  void AddEffect(NiDynamicEffect* effect) {
    lights_.emplace_back(effect);
    effects_->AddEffect(effect);
  }

  // Passes the members as they are now. With vertexShader false, a texture transform is laid out
  // for fixed-function coordinates instead.
  uint32_t Set(Binding* binding, bool vertexShader = true) {
    return binding->SetValue(effect_.get(), geometry_, skin_, partition_, nullptr, properties_, effects_,
                             vertexShader, d3d_);
  }

  // The parameter's words as floats.
  Floats Value(const char* name, uint32_t floats) {
    // Reads raw words, four bytes per float, so it suits float parameters only; integer parameters
    // are read with GetInt.
    Floats out(floats);
    EXPECT_EQ(effect_->GetValue(name, out.data(), floats * 4), D3D_OK) << name;
    return out;
  }

  NiPointer<NiShaderFactory> factory_;
  NiPointer<NiTriShape> geometry_;
  NiPointer<NiPropertyState> properties_;
  NiPointer<NiDynamicEffectState> effects_;
  std::vector<NiPointer<NiDynamicEffect>> lights_;  // outlive the state that lists them
  // Not owned: the test keeps the skin alive through its own pointer.
  NiSkinInstance* skin_ = nullptr;
  // Points at a record on the test's stack, so it must be cleared before that test returns.
  NiSkinPartitionRecord* partition_ = nullptr;
  NiDX9Renderer* d3d_ = nullptr;  // not held
  Effect effect_;
  // Filled by Initialize, for parameters that are attributes; globals leave it empty.
  NiD3DXEffectAttributeList attributes_;
  std::vector<std::unique_ptr<Binding>> bindings_;
};

// ---- bindings ---------------------------------------------------------------------------------

TEST_F(EffectBindingTest, AttributesComeFromTheGeometrysExtraData) {
  // The nines are markers: a component that still reads 9 was not written, so filled-in defaults
  // can be told from untouched memory.
  Load("float Glossiness = 9;\n"
       "float4 Tint = {9, 9, 9, 9};\n"
       "float3 Glow = {9, 9, 9};\n"
       "float4x4 Frame;\n"
       "bool Lit;\n"
       "int Count;\n"
       "float2 Waves[3];\n");
  // Bound before the extra data exists. The lookup by name happens in Set, so this same binding
  // finds the value once it is added.
  Binding* gloss = Bind("Glossiness");
  // Without the extra data: no value, and the effect keeps what it had.
  EXPECT_EQ(Set(gloss), Binding::RESULT_NO_VALUE);
  ExpectFloats(Value("Glossiness", 1), {9}, "kept");
  ASSERT_TRUE(geometry_->AddExtraData("Glossiness", new NiFloatExtraData(0.25f)));
  EXPECT_EQ(Set(gloss), Binding::RESULT_OK);
  ExpectFloats(Value("Glossiness", 1), {0.25f}, "Glossiness");

  const float two[] = {1, 2};
  // Two floats for a float4: the missing components come from (0, 0, 0, 1), which gives {1, 2, 0,
  // 1} and leaves no 9 behind.
  ASSERT_TRUE(geometry_->AddExtraData("Tint", new NiFloatsExtraData(2, two)));
  EXPECT_EQ(Set(Bind("Tint")), Binding::RESULT_OK);
  ExpectFloats(Value("Tint", 4), {1, 2, 0, 1}, "Tint");
  auto* colour = new NiColorExtraData;
  // The alpha of 0 has no place in the three-component Glow and is dropped.
  colour->SetValue(0.5f, 0.25f, 0.125f, 0.0f);
  ASSERT_TRUE(geometry_->AddExtraData("Glow", colour));
  EXPECT_EQ(Set(Bind("Glow")), Binding::RESULT_OK);
  ExpectFloats(Value("Glow", 3), {0.5f, 0.25f, 0.125f}, "Glow");
  const float twelve[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Twelve floats are read as four rows of three. Each row gets a fourth component, 0 for the
  // first three and 1 for the last, so 10, 11, 12 become the translation row.
  ASSERT_TRUE(geometry_->AddExtraData("Frame", new NiFloatsExtraData(12, twelve)));
  EXPECT_EQ(Set(Bind("Frame")), Binding::RESULT_OK);
  ExpectFloats(Value("Frame", 16), {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}, "Frame");
  ASSERT_TRUE(geometry_->AddExtraData("Lit", new NiBooleanExtraData(true)));
  EXPECT_EQ(Set(Bind("Lit")), Binding::RESULT_OK);
  ASSERT_TRUE(geometry_->AddExtraData("Count", new NiIntegerExtraData(7)));
  EXPECT_EQ(Set(Bind("Count")), Binding::RESULT_OK);
  // Read as an integer, because Value would show the bits of 7 as a float.
  INT count = 0;
  EXPECT_EQ(effect_->GetInt("Count", &count), D3D_OK);
  EXPECT_EQ(count, 7);
  // An array takes what fits: eight floats for three two-float elements.
  const float eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(geometry_->AddExtraData("Waves", new NiFloatsExtraData(8, eight)));
  EXPECT_EQ(Set(Bind("Waves")), Binding::RESULT_OK);
  ExpectFloats(Value("Waves", 6), {1, 2, 3, 4, 5, 6}, "Waves");
  // Without a geometry nothing is found.
  geometry_ = nullptr;
  // This binding succeeded before, yet reports no value now: it does not fall back on what it
  // found earlier.
  EXPECT_EQ(Set(gloss), Binding::RESULT_NO_VALUE);
}

TEST_F(EffectBindingTest, GlobalsAreWidenedToTheParametersShape) {
  const float xyz[] = {1, 2, 3};
  const float rows[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Registered by the game before the effect: the effect's own registration of another type fails
  // and the game's value stays.
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Wind", 6, 12, xyz));
  // 48 bytes are twelve floats, to be widened to the sixteen of a float4x4 just as the extra data
  // is.
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Sway", 8, 48, rows));
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant("Odd", 4, 2, xyz));
  Load("float4 Wind : GLOBAL;\n"
       "float4x4 Sway : GLOBAL;\n"
       "float Odd : GLOBAL = 4;\n"
       "float Fade : GLOBAL = 0.5;\n");
  // Bind is the step that registers the effect's own constant, so the clash with the game's "Wind"
  // happens here and not in Load.
  EXPECT_EQ(Set(Bind("Wind")), Binding::RESULT_OK);
  // Three floats fill x, y and z, and w is completed with 1.
  ExpectFloats(Value("Wind", 4), {1, 2, 3, 1}, "Wind");
  EXPECT_EQ(Set(Bind("Sway")), Binding::RESULT_OK);
  ExpectFloats(Value("Sway", 16), {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 1}, "Sway");
  EXPECT_EQ(Set(Bind("Odd")), Binding::RESULT_NO_VALUE);  // two bytes fit no float
  ExpectFloats(Value("Odd", 1), {4}, "Odd");
  // Must come before the update below, since binding the parameter is what creates the "Fade"
  // constant with its default of 0.5.
  Binding* fade = Bind("Fade");
  const float quarter = 0.25f;
  ASSERT_TRUE(NiShaderFactory::UpdateGlobalConstant("Fade", 4, &quarter));
  // The binding was made while the constant was 0.5 but sets 0.25, so it reads the factory's value
  // at each Set.
  EXPECT_EQ(Set(fade), Binding::RESULT_OK);
  ExpectFloats(Value("Fade", 1), {0.25f}, "Fade");
  EXPECT_TRUE(attributes_.empty());
  // Registrations are counted by name: "Wind", "Sway" and "Odd" were registered by the test and
  // again by their bindings, "Fade" by its binding only. The releases balance this so that no
  // constant stays behind for other tests.
  for (const char* name : {"Wind", "Wind", "Sway", "Sway", "Odd", "Odd", "Fade"}) {
    NiShaderFactory::ReleaseGlobalConstant(name);
  }
}

TEST_F(EffectBindingTest, MapTexturesComeFromTheTexturingProperty) {
  d3d_ = CreateRenderer();
  ASSERT_NE(d3d_, nullptr);
  // Three ways to find a texture: DarkMap names a map of the texturing property, Extra has no
  // annotation and becomes shader map 0, and Env takes its texture from an effect in the light
  // state.
  Load("texture DarkMap < string NTM = \"dark\"; >;\n"
       "texture Extra;\n"
       "texture Env < string Object = \"EnvironmentMap\"; >;\n");
  Binding* dark = Bind("DarkMap");
  Binding* extra = Bind("Extra");
  Binding* env = Bind("Env");
  // No texturing property, then one whose dark map has no texture.
  EXPECT_EQ(Set(dark), Binding::RESULT_NO_VALUE);
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  properties_->SetProperty(texturing);
  texturing->SetMap(NiTexturingProperty::DARK_INDEX, new NiTexturingProperty::Map(nullptr, 0));
  EXPECT_EQ(Set(dark), Binding::RESULT_NO_VALUE);
  EXPECT_EQ(Set(extra), Binding::RESULT_NO_VALUE);  // no shader map 0
  EXPECT_EQ(Set(env), Binding::RESULT_NO_VALUE);    // no environment map, no map code

  NiPixelDataPtr pixels = new NiPixelData(4, 4, NiPixelFormatDesc::BGRA8888, 1);
  NiSourceTexturePtr texture = NiSourceTexture::Create(pixels, NiTexture::FormatPrefs{});
  // Creates the device data up front, so the Set below has a texture to hand to the effect.
  ASSERT_TRUE(d3d_->CreateSourceTextureData(texture));
  texturing->SetMap(NiTexturingProperty::DARK_INDEX, new NiTexturingProperty::Map(texture, 0));
  EXPECT_EQ(Set(dark), Binding::RESULT_OK);
  IDirect3DBaseTexture9* set = nullptr;
  ASSERT_EQ(effect_->GetTexture("DarkMap", &set), D3D_OK);
  EXPECT_NE(set, nullptr);
  // GetTexture adds a reference, which the caller has to give back.
  if (set) set->Release();

  NiPointer<NiTextureEffect> map = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
  map->SetEffectTexture(texture);
  // The same binding now finds an environment map, as the effect state is searched at each Set.
  AddEffect(map);
  EXPECT_EQ(Set(env), Binding::RESULT_OK);
  // The effect holds references to the textures set on it. The local texture goes when the test
  // body ends, before TearDown, so the effect is released here first.
  effect_.reset();
}

TEST_F(EffectBindingTest, ObjectValuesComeFromTheLightsOfTheDraw) {
  d3d_ = UseDeviceRenderer();
  // LightPos gives no ObjectIndex and gets the first index of its kind, 0. LightAmb asks for index
  // 1, the second point light.
  Load("float4 LightPos < string Object = \"PointLight\"; string ObjectProperty = \"Position\"; >;\n"
       "float4 LightAmb < string Object = \"PointLight\"; string ObjectProperty = \"Ambient\"; int ObjectIndex = 1; "
       ">;\n"
       "float Dim < string Object = \"PointLight\"; string ObjectProperty = \"Dimmer\"; int ObjectIndex = 0; >;\n");
  Binding* position = Bind("LightPos");
  Binding* ambient = Bind("LightAmb");
  Binding* dimmer = Bind("Dim");
  NiPointer<NiPointLight> point = new NiPointLight;
  point->SetDimmer(0.5f);
  GeTransform at;
  at.translate = GePoint3{10, 4, 0};
  point->SetLocalTransform(at);
  // The position is read from the world transform, which follows the local one only after this
  // update.
  point->UpdateWorldData();
  AddEffect(point);
  EXPECT_EQ(Set(position), Binding::RESULT_OK);
  // The light has no parent, so its world position is the local (10, 4, 0); the fourth component
  // is completed with 1.
  ExpectFloats(Value("LightPos", 4), {10, 4, 0, 1}, "LightPos");
  EXPECT_EQ(Set(dimmer), Binding::RESULT_OK);
  ExpectFloats(Value("Dim", 1), {0.5f}, "Dim");
  // The second point light does not exist: its defaults are set.
  EXPECT_EQ(Set(ambient), Binding::RESULT_NO_OBJECT);
  ExpectFloats(Value("LightAmb", 4), {0, 0, 0, 1}, "LightAmb");
}

TEST_F(EffectBindingTest, FileTexturesAreMadeOnFirstUseThroughTheFileLayer) {
  d3d_ = CreateRenderer();
  ASSERT_NE(d3d_, nullptr);
  const std::string folder = ::testing::TempDir() + "effect_binding_textures";
  ASSERT_TRUE(NiFile::CreateDirectoryRecursive(folder.c_str()));
  const std::string path = folder + "/water.dds";
  {
    imagewriter::DdsFile dds = imagewriter::DdsWithMasks(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 4, 4);
    // 4 x 4 pixels of 4 bytes each make 64 bytes.
    dds.data.assign(4 * 4 * 4, 0x80);
    const std::vector<uint8_t> bytes = imagewriter::WriteDds(dds);
    // The enclosing block closes the file when this pointer goes, so the data is complete before
    // the effect reads it.
    std::unique_ptr<NiFile> file(NiFile::Create(path.c_str(), NiFile::WRITE_ONLY, 4096));
    ASSERT_TRUE(file && file->IsGood());
    ASSERT_EQ(file->Write(bytes.data(), uint32_t(bytes.size())), bytes.size());
  }
  Load("texture Water < string name = \"" + path + "\"; >;\n"
       "texture Noise < string function = \"GenNoise\"; >;\n");
  // The file has to exist by now: the parser keeps a file name only if the file layer finds the
  // file, and otherwise makes the texture a shader map.
  Binding* water = Bind("Water");
  ASSERT_NE(water->GetSourceName(), nullptr);
  EXPECT_EQ(Set(water), Binding::RESULT_OK);
  IDirect3DBaseTexture9* first = nullptr;
  ASSERT_EQ(effect_->GetTexture("Water", &first), D3D_OK);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetType(), D3DRTYPE_TEXTURE);
  // Kept: the second draw sets the same texture.
  EXPECT_EQ(Set(water), Binding::RESULT_OK);
  IDirect3DBaseTexture9* second = nullptr;
  ASSERT_EQ(effect_->GetTexture("Water", &second), D3D_OK);
  // The comparison is sound because the first reference is still held, so its address cannot have
  // been reused for a new texture.
  EXPECT_EQ(first, second);
  first->Release();
  second->Release();
  // Procedural textures are never made.
  Binding* noise = Bind("Noise");
  EXPECT_STREQ(noise->GetTarget(), "tx_1_0");
  EXPECT_EQ(Set(noise), Binding::RESULT_NO_VALUE);
  // The effect lets go of the texture first, then the binding gives up its own, both while the
  // renderer still exists.
  effect_.reset();
  water->ReleaseResources();
  std::remove(path.c_str());
}

// ---- predefined values ------------------------------------------------------------------------

TEST_F(EffectBindingTest, PredefinedValuesFollowTheEngineState) {
  d3d_ = UseDeviceRenderer();
  NiDX9RenderStateCache* state = d3d_->GetRenderState();
  ASSERT_NE(state, nullptr);
  // Near 1 and far 11 give a range of 10, which the fog density divides by.
  state->SetCameraNearAndFar(1.0f, 11.0f);

  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin_ = skin;
  std::vector<D3DMATRIX> bones(24);
  for (uint32_t b = 0; b < bones.size(); ++b) {
    Floats f(16);
    // Encodes bone and element in one number: 2314 is element 14 of bone 23, so a wrong bone or a
    // missed transpose shows at once.
    for (int i = 0; i < 16; ++i) f[i] = float(b * 100 + i);
    bones[b] = Matrix(f);
  }
  const D3DMATRIX root = Matrix({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1});
  NiDX9RendererTestAccess::SetBoneMatrices(*d3d_, skin, bones, 3, &root);
  NiSkinPartitionRecord partition;
  partition.m_usBones = 20;
  partition.m_pusBones = NiAlloc<uint16_t>(20);
  // Reverses the palette: slot 0 holds bone 23 and slot 19 holds bone 4. A binding that ignored
  // the partition would upload bone 0 first.
  for (uint16_t i = 0; i < 20; ++i) partition.m_pusBones[i] = uint16_t(23 - i);
  partition_ = &partition;

  NiPointer<NiAmbientLight> grey = new NiAmbientLight;
  grey->SetAmbientColor(NiColor{0.2f, 0.2f, 0.2f});
  NiPointer<NiAmbientLight> red = new NiAmbientLight;
  red->SetAmbientColor(NiColor{0.1f, 0, 0});
  // The dimmer scales the colour before the sum: red is 0.2 + 0.1 x 0.5 = 0.25, while green and
  // blue stay at 0.2.
  red->SetDimmer(0.5f);
  AddEffect(grey);
  AddEffect(red);

  NiPointer<NiFogProperty> fog = new NiFogProperty;
  fog->SetFogColor(NiColor{0.5f, 0.6f, 0.7f});
  fog->SetDepth(0.5f);
  properties_->SetProperty(fog);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetTestRef(128);
  // The test function starts at bit 10 of the flags, so AlphaFn must read 3.
  alpha->SetFlags(uint16_t(3 << 10));
  properties_->SetProperty(alpha);
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* dark = new NiTexturingProperty::Map(nullptr, 0);
  auto* darkTransform = new NiTextureTransform;
  darkTransform->SetTranslate(0.25f, 0.5f);
  dark->SetTextureTransform(darkTransform);
  texturing->SetMap(NiTexturingProperty::DARK_INDEX, dark);
  auto* bump = new NiTexturingProperty::BumpMap;
  auto* bumpTransform = new NiTextureTransform;
  // Differs from the dark map's translation, so mixing up the two maps would show in DarkT.
  bumpTransform->SetTranslate(0.75f, 0.75f);
  bump->SetTextureTransform(bumpTransform);
  texturing->SetMap(NiTexturingProperty::BUMP_INDEX, bump);
  // Two decal maps have indices 0 and 1. DecalSize asks for index 3, so it expects zeros written
  // over its nines.
  texturing->SetDecalMapCount(2);
  texturing->SetMap(NiTexturingProperty::DECAL_BASE, new NiTexturingProperty::Map(nullptr, 0));
  texturing->SetMap(NiTexturingProperty::DECAL_BASE + 1, new NiTexturingProperty::Map(nullptr, 0));
  properties_->SetProperty(texturing);
  // Refers to the transform's own matrix, so the expected values follow its layout instead of
  // repeating it.
  const float (&d)[3][3] = darkTransform->GetMatrix();

  Load("float4x4 InvWVT : InvWorldViewTranspose;\n"
       "float4x4 WV : WorldView;\n"
       "float4x4 Bones[20] : BoneMatrix3;\n"
       "float4x4 Few[10] : SkinBoneMatrix3;\n"
       "float4 Tsc : time_sin_cos_tan = {9, 9, 9, 9};\n"
       "float4 TSin : TaylorSin;\n"
       "float4 TCos : TaylorCos;\n"
       "float4 Amb : AmbientLight;\n"
       "float4 DecalSize : TexSizeDecal < int NTMIndex = 3; > = {9, 9, 9, 9};\n"
       "float4x4 SkinWT : SkinWorldTranspose;\n"
       "float4x4 InvSkin : InvSkinWorld;\n"
       "float4 FogCol : FogColor;\n"
       "float4 FogDen : FogDensity;\n"
       "float AlphaRef : AlphaTestRef;\n"
       "int AlphaFn : AlphaTestFunction;\n"
       "float4x4 DarkT : TexTransformDark;\n"
       "float4 Lumas : BumpLumaAndScale;\n"
       "float4 LightP : LightPosWS = {9, 9, 9, 9};\n");

  // Bone 23 (the partition's first): the registers hold the columns of its matrix.
  Floats firstBone = {2300, 2304, 2308, 2312, 2301, 2305, 2309, 2313, 2302, 2306, 2310, 2314, 0, 0, 0, 1};
  // One parameter to set and read back; code is the expected result of Set, where 0 means success.
  struct Case {
    const char* name;
    uint32_t floats;
    Floats want;
    uint32_t code;
  };
  // Keep the order: the checks after the loop reach SkinWT, FogDen and DarkT as bindings_[7], [10]
  // and [12], which are positions in this table. Tsc comes before its time value exists, so it
  // keeps its nines and returns 80.
  const Case cases[] = {
      // (W V)^-1 = scale 0.5, translation (-0.5, -1, -4), transposed by the upload.
      {"InvWVT", 16, {0.5f, 0, 0, -0.5f, 0, 0.5f, 0, -1, 0, 0, 0.5f, -4, 0, 0, 0, 1}, 0},
      {"WV", 16, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 8, 1}, 0},
      {"Tsc", 4, {9, 9, 9, 9}, 80},
      {"TSin", 4, {1, -0.16161616f, 0.0083333002f, -0.00019840999f}, 0},
      {"TCos", 4, {-0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f}, 0},
      {"Amb", 4, {0.25f, 0.2f, 0.2f, 1}, 0},
      {"DecalSize", 4, {0, 0, 0, 0}, 0},
      {"SkinWT", 16, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1}, 0},
      {"InvSkin", 16, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1}, 0},
      {"FogCol", 4, {0.5f, 0.6f, 0.7f, 1}, 0},
      {"FogDen", 4, {0.2f, 0.2f, 0.2f, 0.2f}, 0},  // 1 / ((11 - 1) 0.5)
      {"AlphaRef", 1, {128.0f / 255.0f}, 0},
      {"DarkT", 16, {d[0][0], d[1][0], 0, 0, d[0][1], d[1][1], 0, 0, 0, 0, 1, 0, d[0][2], d[1][2], 0, 1}, 0},
      {"Lumas", 4, {1, 0, 0, 0}, 0},  // the bump map's luma scale and offset
      {"LightP", 4, {9, 9, 9, 9}, 0},
  };
  // Nothing may be bound before this loop, or the positions used later would shift.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Set(Bind(c.name)), c.code);
    ExpectFloats(Value(c.name, c.floats), c.want, c.name);
  }
  INT function = 0;
  EXPECT_EQ(Set(Bind("AlphaFn")), 0u);
  EXPECT_EQ(effect_->GetInt("AlphaFn", &function), D3D_OK);
  EXPECT_EQ(function, 3);

  // A 20-bone palette: twenty matrices, each completed by (0, 0, 0, 1).
  EXPECT_EQ(Set(Bind("Bones")), 0u);
  // The transposed getter undoes the upload's transpose, so each row read here is one register:
  // elements 0, 4, 8 and 12 of a bone for the first.
  std::vector<D3DXMATRIX> palette(20);
  ASSERT_EQ(effect_->GetMatrixTransposeArray("Bones", palette.data(), 20), D3D_OK);
  ExpectFloats(Floats(&palette[0]._11, &palette[0]._11 + 16), firstBone, "bone 0");
  for (uint32_t i = 0; i < 20; ++i) ExpectFloats(Floats(palette[i].m[3], palette[i].m[3] + 4), {0, 0, 0, 1}, "row 3");
  ExpectFloats(Floats(palette[19].m[0], palette[19].m[0] + 4), {400, 404, 408, 412}, "bone 19 is bone 4");
  // More bones than the parameter holds: what fits is set, and the draw hears of it.
  EXPECT_EQ(Set(Bind("Few")), 80u);
  // Ten slots hold palette entries 0 to 9; the last is bone 23 - 9 = 14, hence 1400.
  std::vector<D3DXMATRIX> few(10);
  ASSERT_EQ(effect_->GetMatrixTransposeArray("Few", few.data(), 10), D3D_OK);
  ExpectFloats(Floats(few[9].m[0], few[9].m[0] + 4), {1400, 1404, 1408, 1412}, "last that fits");

  // Time from the geometry's "NDL_UpdateTime".
  ASSERT_TRUE(geometry_->AddExtraData("NDL_UpdateTime", new NiFloatExtraData(0.5f)));
  // A second binding for Tsc goes to the end of the list and leaves the earlier positions alone.
  Binding* time = Bind("Tsc");
  EXPECT_EQ(Set(time), 0u);
  ExpectFloats(Value("Tsc", 4), {0.5f, std::sin(0.5f), std::cos(0.5f), std::tan(0.5f)}, "time");

  // Fixed-function coordinates read the translation from the third row.
  EXPECT_EQ(Set(bindings_[12].get(), false), 0u);
  ExpectFloats(Value("DarkT", 16), {d[0][0], d[1][0], 0, 0, d[0][1], d[1][1], 0, 0, d[0][2], d[1][2], 1, 0, 0, 0, 0, 1},
               "fixed function");

  // No fog range: no density, never a division by zero.
  state->SetCameraNearAndFar(4.0f, 4.0f);
  EXPECT_EQ(Set(bindings_[10].get()), 0u);
  ExpectFloats(Value("FogDen", 4), {0, 0, 0, 0}, "no range");
  fog->SetDepth(0.0f);
  state->SetCameraNearAndFar(1.0f, 11.0f);
  EXPECT_EQ(Set(bindings_[10].get()), 0u);
  ExpectFloats(Value("FogDen", 4), {0, 0, 0, 0}, "no depth");

  // Without a skin the skin values are left alone.
  skin_ = nullptr;
  ExpectFloats(Value("SkinWT", 16), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1}, "before");
  EXPECT_EQ(Set(bindings_[7].get()), 0u);
  ExpectFloats(Value("SkinWT", 16), {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 1, 0, 0, 0, 1}, "untouched");
  // The record is a local and ends with this test, while the fixture lives on into TearDown.
  partition_ = nullptr;
}

}  // namespace effect_binding_test
