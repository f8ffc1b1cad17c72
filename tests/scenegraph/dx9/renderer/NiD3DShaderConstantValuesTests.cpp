/*
 * Checks the values a shader constant map computes and hands to a program: matrices, bones,
 * texture transforms, material, time, fog and light data. The fixture puts known transforms on a
 * renderer with a device and builds the map, a recording program, a geometry, and empty property
 * and effect states. Its helpers register one entry, evaluate it, copy the first recorded upload
 * and remove the entry again; the tests compare that copy with numbers worked out by hand or from
 * the source matrix. A result code and an upload are separate outcomes: code 0 may come with
 * nothing uploaded, and a failing code may still come with default values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/effects/NiTextureEffect.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiSimpleProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/material/NiShaderConstantNames.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"
#include "tests/scenegraph/dx9/renderer/RecordingProgram.h"

namespace constant_values_test {

using Entry = NiShaderConstantMapEntry;
using Map = NiD3DShaderConstantMap;
using Floats = std::vector<float>;
using dx9test::RecordingProgram;

// The kind of mapping sits in the top four bits of an entry's flags; Object() adds the object type
// from bit 8 upwards.
constexpr uint32_t kObject = Entry::SCM_OBJECT << 28;

// The evaluation steps of the map, called one entry at a time.
class OpenMap : public Map {
public:
  using Map::Map;
  using Map::EvaluateDefinedOperand;
  using Map::SetDefinedConstant;
  using Map::SetObjectConstant;
};

// Copies 64 bytes, that is 16 floats row by row starting at _11, so f must hold at least 16
// values.
D3DMATRIX Matrix(const Floats& f) {
  D3DMATRIX m{};
  std::memcpy(&m._11, f.data(), 64);
  return m;
}

// Moves element (r, c) to (c, r): index 1 lands at index 4, and a translation at 12 to 14 goes to
// 3, 7 and 11. The input must hold 16 values.
Floats Transposed(const Floats& f) {
  Floats t(16);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) t[c * 4 + r] = f[r * 4 + c];
  }
  return t;
}

// Rotation by 90 degrees about z (x goes to y), translation (10, 0, 0), scale 2.
GeTransform ObjectWorld() {
  GeTransform t;
  const float r[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  std::memcpy(t.rotation.m_afElement, r, sizeof r);
  t.translate = GePoint3{10, 0, 0};
  t.scale = 2;
  return t;
}

// Setting the local transform alone is not enough: the constants read world data, which
// UpdateWorldData derives from it. The objects placed here have no parent, so the given position
// is also the world position.
void Place(NiAVObject* object, const GePoint3& at, const GeMatrix3& rotation = GeMatrix3()) {
  GeTransform t;
  t.rotation = rotation;
  t.translate = at;
  object->SetLocalTransform(t);
  object->UpdateWorldData();
}

// Holds the inputs that the map's evaluation steps take, so a test changes just the part it is
// about. The matrices are for row vectors, with the translation in the fourth row, and products
// therefore read left to right as world, view, projection.
class ConstantValuesTest : public dx9test::DX9Test {
protected:
  // World: scale 2 and translation (1, 2, 3); view: translation (0, 0, 5); a projection with w = z.
  static inline const Floats kWorld = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  static inline const Floats kView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  static inline const Floats kProj = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 1, 0, 0, -1, 0};

  // The base set-up comes first because the renderer and its device are needed by the steps after
  // it. The transforms are on the renderer before any entry is evaluated, since the map is given
  // the renderer and not the matrices.
  void SetUp() override {
    DX9Test::SetUp();
    d3d_ = &RendererWithDevice();
    state_ = NiDX9RendererTestAccess::MakeRenderState(*d3d_, true);
    ASSERT_NE(state_, nullptr);
    NiDX9RendererTestAccess::SetTransforms(*d3d_, Matrix(kWorld), Matrix(kView), Matrix(kProj));
    map_ = new OpenMap(d3d_);
    program_ = new RecordingProgram;
    geometry_ = new NiTriShape;
    properties_ = new NiPropertyState;
    properties_->Clear();
    effects_ = new NiDynamicEffectState;
  }

  // The references are dropped before the base tear-down runs, so the map goes while the renderer
  // it was built on is still there.
  void TearDown() override {
    effects_ = nullptr;
    properties_ = nullptr;
    geometry_ = nullptr;
    program_ = nullptr;
    map_ = nullptr;
    d3d_ = nullptr;
    DX9Test::TearDown();
  }

  // The entry stays in the map until RemoveEntry is called. Tests that call this directly do so to
  // keep the entry for several evaluations or to look at it.
  Entry* AddDefined(const char* key, uint32_t extra = 0) {
    EXPECT_EQ(map_->AddDefinedEntry(key, extra, 0, nullptr), 0u) << key;
    return map_->GetEntry(key);
  }

  // The result of one defined entry and the floats it uploaded (empty: nothing set).
  uint32_t Defined(const char* key, Floats& value, uint32_t extra = 0) {
    Entry* entry = AddDefined(key, extra);
    // Without this, received[0] below could be the upload of an earlier call, and a constant that
    // set nothing would look as if it had set something.
    program_->received.clear();
    // If the entry could not be registered, 99 is returned, which no test expects, so the
    // comparison in the caller fails instead of a null entry being evaluated.
    const uint32_t code = entry ? map_->SetDefinedConstant(program_, entry, geometry_, skin_, partition_, nullptr,
                                                           properties_, effects_, GeTransform{}, GePoint3{}, 0)
                                : 99;
    value.clear();
    if (!program_->received.empty()) value = program_->received[0].Floats();
    // Lets the same key be registered again with another extra value, as the texture cases do with
    // decals 1 and 3. The recorded upload is left alone, so a test can still inspect it after the
    // call.
    map_->RemoveEntry(key);
    return code;
  }

  // Counterpart of Defined() for values taken from a light or texture effect. The index counts
  // within one object type, and world and centre describe the drawn object; by default it is
  // untransformed with its bound at the origin.
  uint32_t Object(const char* key, uint32_t objectType, uint32_t index, Floats& value,
                  const GeTransform& world = GeTransform{}, const GePoint3& centre = GePoint3{}) {
    EXPECT_EQ(map_->AddEntry(key, kObject | (objectType << 8), index, 0, 0, nullptr, 0, 0, nullptr, false), 0u)
        << key;
    Entry* entry = map_->GetEntry(key);
    program_->received.clear();
    const uint32_t code =
        map_->SetObjectConstant(program_, entry, geometry_, nullptr, nullptr, nullptr, properties_, effects_, world,
                                centre, 0);
    value.clear();
    if (!program_->received.empty()) value = program_->received[0].Floats();
    map_->RemoveEntry(key);
    return code;
  }

  // Compares a prefix: an upload may be longer than the expected list, so {0.5} checks one
  // component of a four-float register. An empty list would match anything, which is why callers
  // test for "nothing set" separately. The size assertion keeps the loop in range, but it ends
  // this helper only, not the calling test.
  static void ExpectFloats(const Floats& got, const Floats& expected, float tolerance = 1e-5f) {
    ASSERT_GE(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << "component " << i;
  }

  NiDX9Renderer* d3d_ = nullptr;
  NiDX9RenderStateCache* state_ = nullptr;
  NiPointer<OpenMap> map_;
  NiPointer<RecordingProgram> program_;
  NiPointer<NiTriShape> geometry_;
  NiPointer<NiPropertyState> properties_;
  NiPointer<NiDynamicEffectState> effects_;
  // Neither this pointer nor partition_ owns its target. Both stay null except in the skin test,
  // which points them at its own locals.
  const NiSkinInstance* skin_ = nullptr;
  NiSkinPartitionRecord* partition_ = nullptr;
};

TEST_F(ConstantValuesTest, TransformsByHand) {
  // World x view x projection and its inverse, worked out on paper.
  const Floats wvp = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 2, 1, 4, 3, 8};
  // Can be checked by multiplying back: row 2 of wvp is (0, 0, 1, 2), and 1 * (0.5, 1, 4, -1) + 2
  // * (-0.25, -0.5, -1.5, 0.5) gives (0, 0, 1, 0), the matching row of the identity.
  const Floats inverse = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0.5f, 1, 4, -1, -0.25f, -0.5f, -1.5f, 0.5f};
  // The translations add up, (1, 2, 3) + (0, 0, 5) = (1, 2, 8), because the view neither rotates
  // nor scales.
  const Floats worldView = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 8, 1};
  // The last row is (0, 0, 5, 1) through the projection: z = 5 * 0.5 - 1 = 1.5 and w = 5.
  const Floats viewProj = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 1, 0, 0, 1.5f, 5};
  const struct {
    const char* key;
    Floats expected;
  } cases[] = {
      {"WorldViewProj", wvp},
      {"InvWorldViewProj", inverse},
      {"WorldViewProjTranspose", Transposed(wvp)},
      {"InvWorldViewProjTranspose", Transposed(inverse)},
      {"World", kWorld},
      {"ViewTranspose", Transposed(kView)},
      {"Projection", kProj},
      {"WorldView", worldView},
      {"ViewProj", viewProj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Floats value;
    EXPECT_EQ(Defined(c.key, value), 0u);
    ExpectFloats(value, c.expected);
  }

  // A singular world: the inverse sets nothing, and that is no failure.
  const Floats flat = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  NiDX9RendererTestAccess::SetTransforms(*d3d_, Matrix(flat), Matrix(kView), Matrix(kProj));
  Floats value;
  EXPECT_EQ(Defined("InvWorldViewProj", value), 0u);
  EXPECT_TRUE(value.empty());
  // The forward product needs no inverse, so the same singular world still gives a value.
  EXPECT_EQ(Defined("WorldViewProj", value), 0u);
  EXPECT_FALSE(value.empty());

  // A program refusing the value.
  program_->accept = false;
  // Code 80 reports that the program turned the value down, although the value itself could be
  // computed.
  EXPECT_EQ(Defined("World", value), 80u);
}

TEST_F(ConstantValuesTest, SkinGroupsAndBoneMatrices) {
  Floats value;
  for (const char* key : {"SkinWorldView", "SkinWorldViewProj", "SkinWorld", "BoneMatrix3", "SkinBoneMatrix4"}) {
    EXPECT_EQ(Defined(key, value), 0u) << key;  // no skin
    EXPECT_TRUE(value.empty()) << key;
  }

  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin_ = skin;
  std::vector<D3DMATRIX> bones(24);
  // Element i of bone b is b * 100 + i, so a single float tells both its bone and its place in the
  // matrix.
  for (uint32_t b = 0; b < bones.size(); ++b) {
    Floats f(16);
    for (int i = 0; i < 16; ++i) f[i] = float(b * 100 + i);
    bones[b] = Matrix(f);
  }
  // Bones that hold their root: the root is the identity.
  NiDX9RendererTestAccess::SetBoneMatrices(*d3d_, skin, bones, 4);
  // With an identity root, what remains is view times projection, the same matrix as ViewProj in
  // the transform test.
  EXPECT_EQ(Defined("SkinWorldViewProj", value), 0u);
  ExpectFloats(value, {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.5f, 1, 0, 0, 1.5f, 5});
  // Bones kept apart from a root (translation (0, 0, 1)).
  const Floats root = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1};
  const D3DMATRIX rootMatrix = Matrix(root);
  NiDX9RendererTestAccess::SetBoneMatrices(*d3d_, skin, bones, 4, &rootMatrix);
  EXPECT_EQ(Defined("SkinWorld", value), 0u);
  ExpectFloats(value, root);
  // Root times view: the z translations 1 and 5 add up to 6.
  EXPECT_EQ(Defined("SkinWorldView", value), 0u);
  ExpectFloats(value, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 6, 1});

  // A 20-bone partition: its palette picks the matrices, four registers a bone as computed.
  NiSkinPartitionRecord partition;
  partition.m_usBones = 20;
  partition.m_pusBones = NiAlloc<uint16_t>(20);
  // The palette runs backwards, from bone 23 down to bone 4, so a palette slot mistaken for a bone
  // number shows up at once.
  for (uint16_t i = 0; i < 20; ++i) partition.m_pusBones[i] = uint16_t(23 - i);
  partition_ = &partition;
  // The bone count travels in the upper 16 bits of the extra value. The entry reserves 20 * 3 = 60
  // registers by its key, whatever number of registers the bones were computed with.
  Entry* entry = AddDefined("BoneMatrix3", 20 << 16);
  EXPECT_EQ(entry->GetRegisterCount(), 60u);
  program_->received.clear();
  EXPECT_EQ(map_->SetDefinedConstant(program_, entry, geometry_, skin_, partition_, nullptr, properties_, effects_,
                                     GeTransform{}, GePoint3{}, 0),
            0u);
  ASSERT_EQ(program_->received.size(), 1u);
  const dx9test::Received& got = program_->received[0];
  EXPECT_TRUE(got.array);
  EXPECT_EQ(got.elements, 20u);
  EXPECT_EQ(got.registersPerElement, 4u);
  ASSERT_EQ(got.indices.size(), 20u);
  EXPECT_EQ(got.indices[0], 23u);
  // The upload carries the matrices in bone order, 16 floats each, and leaves the choice to the
  // indices. Bone 23 therefore starts at 23 * 16, and its element 5 is 2305.
  EXPECT_EQ(got.Floats()[23 * 16 + 5], 2305.0f);

  // Bones computed with three registers: the first three columns of each matrix.
  NiDX9RendererTestAccess::SetBoneMatrices(*d3d_, skin, bones, 3);
  program_->received.clear();
  EXPECT_EQ(map_->SetDefinedConstant(program_, entry, geometry_, skin_, partition_, nullptr, properties_, effects_,
                                     GeTransform{}, GePoint3{}, 0),
            0u);
  ASSERT_EQ(program_->received.size(), 1u);
  EXPECT_EQ(program_->received[0].registersPerElement, 3u);
  // A bone now takes 12 floats instead of 16, so bone 1 starts at 12.
  const Floats three = program_->received[0].Floats();
  // Bone 1, register 0: column 0 = (m00, m10, m20, m30).
  ExpectFloats(Floats(three.begin() + 12, three.begin() + 16), {100, 104, 108, 112});
  // The record is a local of this test, so the fixture must not keep pointing at it.
  partition_ = nullptr;
}

TEST_F(ConstantValuesTest, TextureTransformsAndSizes) {
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
  auto* base = new NiTexturingProperty::Map(nullptr, 0);
  auto* dark = new NiTexturingProperty::Map(nullptr, 0);
  auto* transform = new NiTextureTransform;
  // Translation, uneven scale and rotation together make a swapped or transposed element visible;
  // a plain scale would hide it.
  transform->SetTranslate(0.25f, 0.5f);
  transform->SetScale(2, 3);
  transform->SetRotate(0.5f);
  dark->SetTextureTransform(transform);
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, base);
  texturing->SetMap(NiTexturingProperty::DARK_INDEX, dark);
  texturing->SetMap(NiTexturingProperty::DECAL_BASE, new NiTexturingProperty::Map(nullptr, 0));
  texturing->SetMap(NiTexturingProperty::DECAL_BASE + 1, new NiTexturingProperty::Map(nullptr, 0));
  // The count and the single shader map set the limits used below: decal indices 0 and 1 and
  // shader index 0 exist, higher ones do not.
  texturing->SetDecalMapCount(2);
  texturing->SetShaderMap(0, new NiTexturingProperty::ShaderMap(nullptr, 0));

  const Floats identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Floats value;
  // No texturing property: the identity; sizes set nothing.
  EXPECT_EQ(Defined("TexTransformDark", value), 0u);
  ExpectFloats(value, identity);
  EXPECT_EQ(Defined("TexSizeDecal", value), 0u);
  EXPECT_TRUE(value.empty());

  properties_->SetProperty(texturing);
  // The expected values are built from the transform's own matrix, so the cases check how it is
  // packed and inverted, not how it is made from scale and rotation. The assertion on m[0][2]
  // makes sure that there is a translation to lose.
  const float(&m)[3][3] = transform->GetMatrix();
  ASSERT_NE(m[0][2], 0.0f);
  // The source matrix works on column vectors, u' = m00 * u + m01 * v + m02. For row vectors the
  // 2x2 part is transposed and the translation moves to the fourth row, while the third row and
  // column stay those of the identity.
  const Floats packed = {m[0][0], m[1][0], 0, 0, m[0][1], m[1][1], 0, 0, 0, 0, 1, 0, m[0][2], m[1][2], 0, 1};
  // Its inverse for row vectors (u, v, 0, 1): p' = p A + t gives p = (p' - t) A^-1.
  const double a00 = m[0][0], a01 = m[1][0], a10 = m[0][1], a11 = m[1][1];
  const double det = a00 * a11 - a01 * a10;
  ASSERT_NE(det, 0.0);
  const double i00 = a11 / det, i01 = -a01 / det, i10 = -a10 / det, i11 = a00 / det;
  const double tu = m[0][2], tv = m[1][2];
  const Floats inverse = {float(i00), float(i01), 0, 0, float(i10), float(i11), 0, 0, 0, 0, 1, 0,
                          float(-(tu * i00 + tv * i10)), float(-(tu * i01 + tv * i11)), 0, 1};
  // A standard map that is absent, such as glow or gloss, still uploads a default, the identity or
  // a zero size. A decal or shader index beyond the maps present uploads nothing. Both count as
  // success.
  const struct {
    const char* key;
    uint32_t extra;
    Floats expected;  // empty: nothing set
  } cases[] = {
      {"TexTransformDark", 0, packed},
      {"TexTransformDarkTranspose", 0, Transposed(packed)},
      {"InvTexTransformDark", 0, inverse},
      {"InvTexTransformDarkTranspose", 0, Transposed(inverse)},
      {"TexTransformBase", 0, identity},
      {"InvTexTransformBase", 0, identity},
      {"TexTransformGlow", 0, identity},
      {"TexTransformDecal", 1, identity},
      {"TexTransformDecal", 3, {}},  // decal 3 of two
      {"TexTransformShader", 0, identity},
      {"TexTransformShader", 5, {}},  // shader map 5 of one
      {"TexSizeDecal", 1, {0, 0}},    // a decal without a texture
      {"TexSizeDecal", 2, {}},
      {"TexSizeShader", 9, {}},
      {"TexSizeGloss", 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.extra));
    EXPECT_EQ(Defined(c.key, value, c.extra), 0u);
    if (c.expected.empty()) {
      EXPECT_TRUE(value.empty());
    } else {
      ExpectFloats(value, c.expected);
    }
  }

  D3DMATRIX out{};
  // With 2 as the last argument the translation goes to the third row, for coordinates of the form
  // (u, v, 1), instead of the fourth row used by the constants above. With both flags false the
  // result is neither inverted nor transposed.
  EXPECT_TRUE(Map::PackTextureTransform(out, m, false, false, 2));
  ExpectFloats(Floats(&out._11, &out._11 + 16), {m[0][0], m[1][0], 0, 0, m[0][1], m[1][1], 0, 0, m[0][2], m[1][2], 1,
                                                 0, 0, 0, 0, 1});
}

TEST_F(ConstantValuesTest, MaterialLightsTimeFogAndAlpha) {
  Floats value;
  // Without their property these set nothing.
  for (const char* key : {"MaterialDiffuse", "SpecularPower", "FogDensity", "FogColor", "LightPosWS"}) {
    EXPECT_EQ(Defined(key, value), 0u) << key;
    EXPECT_TRUE(value.empty()) << key;
  }
  // Without the time extra data the time values fail with 16.
  EXPECT_EQ(Defined("time", value), 16u);
  EXPECT_TRUE(value.empty());

  NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
  material->SetDiffuseColor(NiColor{0.5f, 0.25f, 1});
  material->SetShineness(12);
  material->SetAlpha(0.75f);
  properties_->SetProperty(material);
  NiPointer<NiFogProperty> fog = new NiFogProperty;
  fog->SetDepth(0.5f);
  fog->SetFogColor(NiColor{0.1f, 0.2f, 0.3f});
  properties_->SetProperty(fog);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetTestRef(128);
  alpha->SetTestMode(4);
  properties_->SetProperty(alpha);
  // The range is 100, and a fog depth of 0.5 makes the fog 50 deep. The density is then 1 / 50 =
  // 0.02, the fog starts at 101 - 50 = 51, and it ends at 51 + 50 / 0.8 = 113.5.
  state_->SetCameraNearAndFar(1, 101);
  state_->SetMaxFogValue(0.8f);  // the fog end reaches a quarter of the range past the far plane
  // The time constants read this extra data from the geometry by name; its absence is what gave
  // code 16 above.
  ASSERT_TRUE(geometry_->AddExtraData("NDL_UpdateTime", new NiFloatExtraData(0.5f)));
  D3DMATRIX eye{};
  // The third row is the viewing direction, expected as EyeDir, and the fourth row the position,
  // expected as EyePos.
  const Floats eyeRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0.6f, 0.8f, 0, 7, 8, 9, 1};
  eye = Matrix(eyeRows);
  NiDX9RendererTestAccess::SetCameraWorld(*d3d_, eye);
  NiPointer<NiAmbientLight> grey = new NiAmbientLight;
  grey->SetAmbientColor(NiColor{0.2f, 0.2f, 0.2f});
  NiPointer<NiAmbientLight> red = new NiAmbientLight;
  red->SetAmbientColor(NiColor{1, 0, 0});
  // Ambient lights are dimmed first and then summed: red gives 1 * 0.5 + 0.2 = 0.7, while green
  // and blue keep the 0.2 of the grey light.
  red->SetDimmer(0.5f);
  effects_->AddEffect(grey);
  effects_->AddEffect(red);

  // Sine, cosine and tangent of the time 0.5, in radians.
  const float s = 0.47942554f, c = 0.87758256f, t = 0.54630249f;
  const struct {
    const char* key;
    Floats expected;
  } cases[] = {
      {"MaterialDiffuse", {0.5f, 0.25f, 1, 0.75f}},
      {"SpecularPower", {12, 12, 12, 12}},
      {"EyePos", {7, 8, 9, 1}},
      {"EyeDir", {0, 0.6f, 0.8f, 0}},
      {"TaylorSin", {1.0f, -0.16161616f, 0.0083333f, -0.00019841f}},
      {"TaylorCos", {-0.5f, -0.041666664f, -0.0013888889f, 0.000024801588f}},
      {"time", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"sin_time", {s, s, s, s}},
      {"cos_time", {c, c, c, c}},
      {"tan_time", {t, t, t, t}},
      {"time_sin_cos_tan", {0.5f, s, c, t}},
      {"AmbientLight", {0.7f, 0.2f, 0.2f, 1}},
      {"FogDensity", {0.02f, 0.02f, 0.02f, 0.02f}},
      {"FogNearFar", {51, 113.5f, 0, 0}},
      {"FogColor", {0.1f, 0.2f, 0.3f}},
      {"AlphaTestFunction", {0, 1, 1}},
      {"AlphaTestRef", {0.50196081f}},
      {"BumpMatrix", {1, 1, 1, 1}},
      {"BumpLumaAndScale", {0, 1}},
      {"ParallaxOffset", {0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(Defined(k.key, value), 0u);
    // The smallest coefficient is about 2.5e-5, so the default tolerance of 1e-5 would let it be
    // wrong by 40 percent; 1e-6 narrows that to about 4.
    ExpectFloats(value, k.expected, 1e-6f);
  }
  // The Taylor coefficients go as the entry's own data.
  EXPECT_EQ(Defined("TaylorCos", value), 0u);
  ASSERT_EQ(program_->received.size(), 1u);
  EXPECT_TRUE(program_->received[0].ownData);

  // No fog range: no density, and no division.
  state_->SetCameraNearAndFar(50, 50);
  EXPECT_EQ(Defined("FogDensity", value), 0u);
  ExpectFloats(value, {0, 0, 0, 0});
}

// Operands are written to the caller's vector or matrix instead of being uploaded. Both start out
// filled with 9, a value none of these constants yields, so an untouched slot can be told from a
// written one.
TEST_F(ConstantValuesTest, OperandsTakeTheValueOrLeaveTheirSlot) {
  float vector[4] = {9, 9, 9, 9};
  float matrix[16];
  std::fill(matrix, matrix + 16, 9.0f);
  Entry* world = AddDefined("World");
  EXPECT_EQ(map_->EvaluateDefinedOperand(world, geometry_, nullptr, nullptr, nullptr, properties_, effects_,
                                         GeTransform{}, GePoint3{}, 0, vector, matrix),
            0u);
  ExpectFloats(Floats(matrix, matrix + 16), kWorld);
  EXPECT_EQ(vector[0], 9.0f);
  Entry* bump = AddDefined("BumpMatrix");  // never an operand value
  std::fill(vector, vector + 4, 9.0f);
  EXPECT_EQ(map_->EvaluateDefinedOperand(bump, geometry_, nullptr, nullptr, nullptr, properties_, effects_,
                                         GeTransform{}, GePoint3{}, 0, vector, matrix),
            0u);
  // The call returned 0 although it wrote nothing, so the code alone does not tell a caller
  // whether the slot holds a new value.
  EXPECT_EQ(vector[0], 9.0f);
  Entry* ambient = AddDefined("AmbientLight");
  EXPECT_EQ(map_->EvaluateDefinedOperand(ambient, geometry_, nullptr, nullptr, nullptr, properties_, effects_,
                                         GeTransform{}, GePoint3{}, 0, vector, matrix),
            0u);
  // No ambient light has been added here, so the sum is black with a fourth component of 1.
  ExpectFloats(Floats(vector, vector + 4), {0, 0, 0, 1});
}

TEST_F(ConstantValuesTest, ObjectValuesOfLightsAndTextureEffects) {
  NiPointer<NiPointLight> point = new NiPointLight;
  point->SetDiffuseColor(NiColor{1, 0.5f, 0});
  point->SetDimmer(0.5f);
  point->SetConstantAttenuation(0.25f);
  Place(point, GePoint3{10, 4, 0});
  NiPointer<NiPointLight> second = new NiPointLight;
  Place(second, GePoint3{0, 0, 0});
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  GeMatrix3 down;  // x axis to (0, 0, -1)
  // Column 0 is the image of the x axis, which the lights use as their direction. The sun's
  // WorldDirection is therefore (0, 0, -1), and its WorldPosition lies far out the opposite way,
  // at z = 1048576, regardless of its place at (5, 5, 5).
  const float r[3][3] = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}};
  std::memcpy(down.m_afElement, r, sizeof r);
  Place(sun, GePoint3{5, 5, 5}, down);
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  spot->SetSpotExponent(3);
  Place(spot, GePoint3{0, 0, 0});
  NiPointer<NiTextureEffect> env = new NiTextureEffect(NiTextureEffect::ENVIRONMENT_MAP);
  env->SetTextureCoordGen(NiTextureEffect::DIFFUSE_CUBE_MAP);
  env->SetClippingPlaneEnable(true);
  env->SetModelClippingPlane(NiPlane{{1, 0, 0}, 12});
  Place(env, GePoint3{0, 0, 0});
  // Indices count per type, so sun, spot and env are each number 0 of their kind. The cases below
  // expect point as point light 0, and it is added before second.
  for (NiDynamicEffect* e : {static_cast<NiDynamicEffect*>(point), static_cast<NiDynamicEffect*>(second),
                             static_cast<NiDynamicEffect*>(sun), static_cast<NiDynamicEffect*>(spot),
                             static_cast<NiDynamicEffect*>(env)}) {
    effects_->AddEffect(e);
  }
  using N = NiShaderConstantNames;
  const GeTransform object = ObjectWorld();
  // Code 96 means that the wanted object is absent, yet defaults are uploaded so the registers
  // hold defined values. The shadow map case returns 16 and uploads nothing. Diffuse includes the
  // dimmer, (1, 0.5, 0) * 0.5, and UndimmedDiffuse leaves it out.
  const struct {
    const char* key;
    uint32_t type;
    uint32_t index;
    uint32_t result;
    Floats expected;
  } cases[] = {
      {"Diffuse", N::OT_POINT_LIGHT, 0, 0, {0.5f, 0.25f, 0, 1}},
      {"UndimmedDiffuse", N::OT_POINT_LIGHT, 0, 0, {1, 0.5f, 0, 1}},
      {"Dimmer", N::OT_POINT_LIGHT, 0, 0, {0.5f, 0, 0, 0}},
      {"Attenuation", N::OT_POINT_LIGHT, 0, 0, {0.25f, 1, 0, 0}},
      {"WorldPosition", N::OT_POINT_LIGHT, 0, 0, {10, 4, 0, 1}},
      {"WorldPosition", N::OT_DIRECTIONAL_LIGHT, 0, 0, {0, 0, 1048576, 1}},
      {"WorldDirection", N::OT_DIRECTIONAL_LIGHT, 0, 0, {0, 0, -1, 1}},
      {"Attenuation", N::OT_SPOT_LIGHT, 0, 0, {1, 0, 0, 0}},
      {"SpotAttenuation", N::OT_SPOT_LIGHT, 0, 0, {1, 1, 3, 0}},
      {"SpotAttenuation", N::OT_POINT_LIGHT, 0, 0, {-1, -1, 0, 0}},
      {"TexCoordGen", N::OT_ENVIRONMENT_MAP, 0, 0, {1, 0, 0, 0}},
      {"WorldClippingPlane", N::OT_ENVIRONMENT_MAP, 0, 0, {1, 0, 0, 12}},
      // The third point light of two: the defaults, and a failed entry.
      {"Diffuse", N::OT_POINT_LIGHT, 2, 96, {0, 0, 0, 1}},
      {"WorldDirection", N::OT_POINT_LIGHT, 2, 96, {1, 0, 0, 1}},
      {"Attenuation", N::OT_POINT_LIGHT, 2, 96, {1, 0, 0, 0}},
      {"WorldTransform", N::OT_POINT_LIGHT, 2, 96, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"WorldClippingPlane", N::OT_PROJECTED_LIGHT_MAP, 0, 96, {1, 0, 0, 0}},
      {"ShadowBias", N::OT_POINT_LIGHT, 0, 96, {0, 0, 0, 0}},
      {"ShadowMap", N::OT_SHADOW_POINT_LIGHT, 0, 16, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " type " + std::to_string(c.type) + " #" + std::to_string(c.index));
    Floats value;
    EXPECT_EQ(Object(c.key, c.type, c.index, value, object), c.result);
    if (c.expected.empty()) {
      EXPECT_TRUE(value.empty());
    } else {
      ExpectFloats(value, c.expected);
    }
  }

  // Model space, against inverses worked out by hand: the object turns x to y, is scaled by 2
  // and stands at (10, 0, 0).
  const struct {
    const char* key;
    uint32_t type;
    Floats expected;
  } model[] = {
      {"ModelPosition", N::OT_POINT_LIGHT, {2, 0, 0, 1}},
      {"ModelTransform", N::OT_POINT_LIGHT, {0, -0.5f, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.5f, 0, 2, 0, 0, 1}},
      {"ModelDirection", N::OT_DIRECTIONAL_LIGHT, {0, 0, -1, 1}},
      {"ModelClippingPlane", N::OT_ENVIRONMENT_MAP, {0, -1, 0, 1}},
  };
  // ModelPosition traced: (10, 4, 0) minus the object's translation is (0, 4, 0), turning y back
  // to x gives (4, 0, 0), and dividing by the scale 2 gives (2, 0, 0). Directions are only turned
  // back, so the sun's stays at unit length.
  for (const auto& c : model) {
    SCOPED_TRACE(c.key);
    Floats value;
    EXPECT_EQ(Object(c.key, c.type, 0, value, object), 0u);
    // The clipping plane x = 12 traced: its normal turns back to (0, -1, 0), and its constant
    // becomes (12 - 10) / 2 = 1.
    ExpectFloats(value, c.expected);
  }
  // A point light's direction runs from it to the centre of the object's bound.
  Floats value;
  // From (10, 4, 0) to (10, 0, 0) is (0, -4, 0), which is uploaded at unit length.
  EXPECT_EQ(Object("WorldDirection", N::OT_POINT_LIGHT, 0, value, object, GePoint3{10, 0, 0}), 0u);
  ExpectFloats(value, {0, -1, 0, 1});
  // With the light exactly at the centre there is no direction to normalise, and the result is a
  // zero vector rather than a division by zero length.
  EXPECT_EQ(Object("WorldDirection", N::OT_POINT_LIGHT, 0, value, object, GePoint3{10, 4, 0}), 0u);
  ExpectFloats(value, {0, 0, 0, 1});

  program_->accept = false;
  // The light exists and its value can be computed, so 80 comes from the program's refusal, as it
  // does for defined constants.
  EXPECT_EQ(Object("Diffuse", N::OT_POINT_LIGHT, 0, value, object), 80u);
}

}  // namespace constant_values_test
