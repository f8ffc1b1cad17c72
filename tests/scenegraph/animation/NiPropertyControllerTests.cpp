// Controllers of materials, lights, texture maps, visibility, roll and extra data: the values
// they write, flip books, controller tags, extra-data lookup and clones, files of every
// version (old data links included), bad files, and blending in clips.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiExtraDataControllers.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiLegacyControllers.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/scenegraph/animation/AnimationTestSupport.h"
#include "tests/support/NifByteBuilder.h"

using animtest::FloatKeys;
using animtest::Near;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

namespace controllertest {

// Brings the engine up for a test and takes it down afterwards. Animation classes are registered
// after the engine has started and unregistered before it shuts down, so the two calls in TearDown
// undo those in SetUp in reverse order.
class ControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiRenderInstallStartupHooks();
    NiEngineStartup(&m_options);
    NiAnimationRegisterClasses();
  }
  void TearDown() override {
    NiAnimationUnregisterClasses();
    NiEngineShutdown();
  }
  // Declared before m_options because its address goes into that member's initializer. Members are
  // destroyed in reverse order, so the allocator also outlives the options that point to it.
  animtest::CountingAllocator m_allocator;
  NiInitOptions m_options{&m_allocator};
};

// Hands the buffer to the stream with its size narrowed to 32 bits and returns the stream's own
// verdict. Callers that expect a refusal test for false, and the truncation test passes an empty
// vector through here as well.
bool LoadBytes(NiNifStream& s, const std::vector<uint8_t>& bytes) {
  return s.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
}

// Active, clamped over [0, 10], driven by the interpolator.
template <class C>
NiPointer<C> Driven(NiInterpolator* interpolator) {
  // The controller comes back without a target. The caller sets selectors such as the map index or
  // extra-data name first and calls SetTarget last, because extra-data controllers look up their
  // object in that call.
  NiPointer<C> c = new C;
  c->SetInterpolator(interpolator);
  c->SetBeginKeyTime(0.0f);
  c->SetEndKeyTime(10.0f);
  c->SetCycleType(NiTimeController::CLAMP);
  return c;
}

NiPointer<NiSourceTexture> Texture(const char* name) {
  NiPointer<NiSourceTexture> t = new NiSourceTexture;
  t->SetFilename(name);
  return t;
}

// A texturing property with a base map, a glow map and four shader maps.
NiPointer<NiTexturingProperty> Texturing() {
  // Slots other than base and glow stay null, and the tests use slot 2 as the map that the
  // property lacks.
  NiPointer<NiTexturingProperty> p = new NiTexturingProperty;
  p->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(Texture("base.tga"), 0));
  p->SetMap(NiTexturingProperty::GLOW_INDEX, new NiTexturingProperty::Map(Texture("glow.tga"), 0));
  // Fills shader slots 0 to 3 with maps that have no texture, so index 4 is the first one past the
  // list.
  for (uint32_t i = 0; i < 4; ++i) p->SetShaderMap(i, new NiTexturingProperty::ShaderMap(nullptr, i));
  return p;
}

// ---- the values written ----

TEST_F(ControllerTest, EachControllerWritesItsValueAndRaisesTheRevision) {
  // Alpha under a manager: every call writes, also at an unchanged time.
  {
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    NiPointer<NiFloatInterpolator> pose = new NiFloatInterpolator(0.25f);
    auto c = Driven<NiAlphaController>(pose);
    c->SetTarget(material);
    c->SetManagerControlled(true);
    // Read after SetTarget, so the difference checked below counts the updates alone.
    const uint32_t revision = material->GetRevisionID();
    c->Update(1.0f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.25f);
    pose->SetPoseValue(0.75f);
    c->Update(1.0f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.75f);
    // Two updates at time 1.0 give two raises. A controller that skipped the unchanged time would
    // stop at one and leave alpha at 0.25.
    EXPECT_EQ(material->GetRevisionID(), revision + 2);
    // Not under a manager, the same time is skipped.
    c->SetManagerControlled(false);
    // Time 2.0 is new, so this call writes the current 0.75. The pose then changes to 0.5, but the
    // second call at 2.0 is skipped and alpha keeps 0.75.
    c->Update(2.0f);
    pose->SetPoseValue(0.5f);
    c->Update(2.0f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 0.75f);
  }
  // Visibility: false hides, true shows.
  for (bool visible : {false, true}) {
    NiPointer<NiNode> node = new NiNode;
    // Starts the node in the state opposite to the expected one: for visible = true it begins
    // culled and must end up not culled. Both rounds therefore need a real write to pass.
    node->SetAppCulled(visible);
    auto c = Driven<NiVisController>(new NiBoolInterpolator(visible));
    c->SetTarget(node);
    c->Update(1.0f);
    EXPECT_EQ(node->GetAppCulled(), !visible) << visible;
    // Seeded with the wrong answer, so the check passes only if ReadTargetValue stores a result.
    bool read = !visible;
    c->ReadTargetValue(read);
    EXPECT_EQ(read, visible);
  }
  // Material colours: the selected one, clamped; selector 5 names none.
  {
    // One row per selector: the four colours expected after a single update, how far the revision
    // must rise, and the tag.
    struct Case {
      uint16_t selector;
      NiColor expectAmbient, expectDiffuse, expectSpecular, expectEmit;
      uint32_t revisions;
      std::string tag;
    };
    // Grey is what a new material holds for ambient and diffuse, and black is what it holds for
    // specular and emittance. The row for selector 5 relies on this, since nothing is written
    // there.
    const NiColor grey{0.5f, 0.5f, 0.5f};
    const NiColor black{0, 0, 0};
    // The interpolator yields (2, 0.25, -1). Clamping each channel to [0, 1] turns 2 into 1, keeps
    // 0.25 and turns -1 into 0.
    const NiColor clamped{1.0f, 0.25f, 0.0f};
    const std::string specularTag("SPECULAR", 4);  // the first four letters, as sequence files name it
    for (const Case& k : {Case{0, clamped, grey, black, black, 1, "AMB"}, Case{1, grey, clamped, black, black, 1, "DIFF"},
                          Case{2, grey, grey, clamped, black, 1, specularTag},
                          Case{3, grey, grey, black, clamped, 1, "SELF_ILLUM"}, Case{5, grey, grey, black, black, 0, ""}}) {
      SCOPED_TRACE(k.selector);
      NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
      auto c = Driven<NiMaterialColorController>(new NiPoint3Interpolator(GePoint3{2.0f, 0.25f, -1.0f}));
      c->SetTargetColor(k.selector);
      c->SetTarget(material);
      const uint32_t revision = material->GetRevisionID();
      c->Update(1.0f);
      EXPECT_EQ(material->GetAmbientColor(), k.expectAmbient);
      EXPECT_EQ(material->GetDiffuseColor(), k.expectDiffuse);
      EXPECT_EQ(material->GetSpecularColor(), k.expectSpecular);
      EXPECT_EQ(material->GetEmittance(), k.expectEmit);
      EXPECT_EQ(material->GetRevisionID(), revision + k.revisions);
      EXPECT_EQ(c->ControllerTag(), k.tag);
      // With a selector that names no colour, the read still has to overwrite its argument: the 9s
      // must become zeros and not be left as they were.
      if (k.selector == 5) {
        GePoint3 read{9, 9, 9};
        c->ReadTargetValue(read);
        EXPECT_TRUE(Near(read, GePoint3{0, 0, 0}));
      }
    }
  }
  // Light colour: three colours at once, each raising the revision.
  for (bool ambient : {false, true}) {
    SCOPED_TRACE(ambient);
    NiPointer<NiPointLight> light = new NiPointLight;
    auto c = Driven<NiLightColorController>(new NiPoint3Interpolator(GePoint3{0.2f, 1.5f, -1.0f}));
    c->SetAmbient(ambient);
    c->SetTarget(light);
    const uint32_t revision = light->GetRevisionID();
    c->Update(1.0f);
    // The input (0.2, 1.5, -1) is clamped per channel, so 1.5 becomes 1 and -1 becomes 0.
    const NiColor value{0.2f, 1.0f, 0.0f};
    const NiColor black{0, 0, 0};
    // The ambient flag chooses who gets the value. With it set, ambient takes the value while
    // diffuse and specular go to black; without it, diffuse and specular share the value and
    // ambient goes to black.
    EXPECT_EQ(light->GetAmbientColor(), ambient ? value : black);
    EXPECT_EQ(light->GetDiffuseColor(), ambient ? black : value);
    EXPECT_EQ(light->GetSpecularColor(), ambient ? black : value);
    EXPECT_EQ(light->GetRevisionID(), revision + 3);
    EXPECT_STREQ(c->ControllerTag(), ambient ? "Ambient" : "Diffuse");
  }
  // Dimmer.
  {
    NiPointer<NiPointLight> light = new NiPointLight;
    auto c = Driven<NiLightDimmerController>(new NiFloatInterpolator(0.4f));
    c->SetTarget(light);
    const uint32_t revision = light->GetRevisionID();
    c->Update(1.0f);
    EXPECT_FLOAT_EQ(light->GetDimmer(), 0.4f);
    EXPECT_EQ(light->GetRevisionID(), revision + 1);
    // A target of another class is refused and left alone.
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    auto wrong = Driven<NiLightDimmerController>(new NiFloatInterpolator(0.4f));
    wrong->SetTarget(material);
    // SetTarget itself reports nothing, so a refused class is seen through HasValidTarget. The
    // update after it must leave the material's alpha at its initial 1.0, not 0.4.
    EXPECT_FALSE(wrong->HasValidTarget());
    wrong->Update(1.0f);
    EXPECT_FLOAT_EQ(material->GetAlpha(), 1.0f);
  }
}

TEST_F(ControllerTest, RollAddsToTheRotationAtEachUpdate) {
  NiPointer<NiFloatData> data = new NiFloatData;
  // Linear keys from (0, 0) to (10, 10) make the value equal to the time, so an update at time t
  // turns the node by t radians.
  data->ReplaceKeys(FloatKeys<FloatKey>(AnimKey::LINKEY, {{0.0f, 0.0f}, {10.0f, 10.0f}}), 2, AnimKey::LINKEY);
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiRollController> roll = new NiRollController;
  roll->SetFloatData(data);
  roll->SetBeginKeyTime(0.0f);
  roll->SetEndKeyTime(10.0f);
  roll->SetTarget(node);
  EXPECT_TRUE(roll->HasValidTarget());
  // The angle is applied on top of the node's current rotation instead of replacing it: 0.3 and
  // then 0.5 radians give 0.8. A controller that set the angle would end at 0.5. Calling Update
  // more often therefore turns the node further.
  roll->Update(0.3f);
  roll->Update(0.5f);
  const GeMatrix3& r = node->GetRotate();
  EXPECT_NEAR(r.Get(0, 0), std::cos(0.8f), 1e-5f);
  // The signs fix the convention: -sin in row 0, column 1 and +sin in row 1, column 0 are a
  // positive turn about z, which leaves the z axis itself at 1.
  EXPECT_NEAR(r.Get(0, 1), -std::sin(0.8f), 1e-5f);
  EXPECT_NEAR(r.Get(1, 0), std::sin(0.8f), 1e-5f);
  EXPECT_NEAR(r.Get(2, 2), 1.0f, 1e-6f);
  // No data, or data without keys: nothing happens.
  NiPointer<NiNode> still = new NiNode;
  NiPointer<NiRollController> empty = new NiRollController;
  empty->SetTarget(still);
  empty->Update(1.0f);
  empty->SetFloatData(new NiFloatData);
  // Uses another time than the call before, so that the skip for an unchanged time can't hide what
  // an update with empty data does.
  empty->Update(2.0f);
  EXPECT_EQ(still->GetRotate(), GeMatrix3());
  // Equality by data; one without data equals only another without.
  NiPointer<NiRollController> other = new NiRollController;
  // Asked from both sides, because the answer must be the same whichever of the two controllers
  // lacks the data.
  EXPECT_FALSE(roll->IsEqual(other));
  EXPECT_FALSE(other->IsEqual(roll));
  NiPointer<NiRollController> bare = new NiRollController;
  EXPECT_TRUE(bare->IsEqual(new NiRollController));
}

TEST_F(ControllerTest, TextureTransformsAreMadeOnDemandAndMissingMapsAreLeftAlone) {
  using TT = NiTextureTransformController;
  NiPointer<NiTexturingProperty> p = Texturing();
  auto c = Driven<TT>(new NiFloatInterpolator(3.0f));
  c->SetAffectedMap(false, NiTexturingProperty::BASE_INDEX);
  c->SetAffectedMember(TT::TT_SCALE_U);
  c->SetTarget(p);
  // Starts at -1 so that the 0 read back is known to come from the call.
  float read = -1.0f;
  c->ReadTargetValue(read);
  EXPECT_EQ(read, 0.0f);  // no transform yet
  c->Update(1.0f);
  const NiTextureTransform* t = p->GetBaseMap()->GetTextureTransform();
  // The update creates the transform. Apart from the animated U scale of 3, it must hold neutral
  // values: V scale 1, centre 0.5 and the Maya method, so creating it doesn't disturb the mapping
  // in other ways.
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->m_afScale[0], 3.0f);
  EXPECT_EQ(t->m_afScale[1], 1.0f);
  EXPECT_EQ(t->m_afCenter[0], 0.5f);
  EXPECT_EQ(t->GetMethod(), uint32_t(NiTextureTransform::MAYA_TRANSFORM));
  c->ReadTargetValue(read);
  EXPECT_EQ(read, 3.0f);

  // Each member on a shader map.
  for (uint32_t member = TT::TT_TRANSLATE_U; member <= TT::TT_SCALE_V; ++member) {
    auto m = Driven<TT>(new NiFloatInterpolator(0.5f));
    m->SetAffectedMap(true, 2);
    m->SetAffectedMember(member);
    m->SetTarget(p);
    m->Update(1.0f);
    float v = 0.0f;
    m->ReadTargetValue(v);
    EXPECT_EQ(v, 0.5f) << member;
  }
  const NiTextureTransform* s = p->GetShaderMap(2)->GetTextureTransform();
  EXPECT_EQ(s->m_afTranslate[0], 0.5f);
  EXPECT_EQ(s->m_fRotate, 0.5f);
  EXPECT_EQ(s->m_afScale[1], 0.5f);

  // A map the property lacks, a slot past its maps, a shader map past the list: nothing written.
  for (auto [shader, index] : {std::pair{false, 2u}, std::pair{false, 40u}, std::pair{true, 4u}, std::pair{true, ~0u}}) {
    // Slot 2 is empty, 40 lies past the slots, 4 is the first index past the four shader maps, and
    // ~0u is the value for which index + 1 wraps to 0. In these cases GetMap gives null and the
    // update returns without a write.
    auto m = Driven<TT>(new NiFloatInterpolator(7.0f));
    m->SetAffectedMap(shader, index);
    m->SetTarget(p);
    m->Update(1.0f);
    EXPECT_EQ(m->GetMap(), nullptr);
  }
  // A map replaced under the controller: the new one is written.
  p->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(Texture("other.tga"), 0));
  // A different value and a later time make the write visible: 4 can't be a leftover of the
  // earlier 3, and time 2 isn't skipped. The new map starts without a transform, so one has to be
  // made again.
  c->SetInterpolator(new NiFloatInterpolator(4.0f));
  c->Update(2.0f);
  ASSERT_NE(p->GetBaseMap()->GetTextureTransform(), nullptr);
  EXPECT_EQ(p->GetBaseMap()->GetTextureTransform()->m_afScale[0], 4.0f);
}

// ---- flip books ----

TEST_F(ControllerTest, FlipValuesPickTexturesClampedToTheList) {
  NiPointer<NiTexturingProperty> p = Texturing();
  NiPointer<NiSourceTexture> textures[4] = {Texture("f0.tga"), Texture("f1.tga"), Texture("f2.tga"), Texture("f3.tga")};
  // A raw interpolator value and the list index it must select out of four textures.
  struct Case {
    float value;
    uint32_t index;
  };
  // Fractions are dropped with a small tolerance: 2.995 is 0.005 short of 3 and counts as 3, while
  // 1.98 is 0.02 short of 2 and stays 1. Values past the end pick the last texture, and so do
  // negative ones: -3 gives 3 and not 0.
  for (const Case& k : {Case{2.995f, 3}, Case{1.98f, 1}, Case{7.0f, 3}, Case{-3.0f, 3}, Case{0.0f, 0},
                        Case{std::numeric_limits<float>::infinity(), 3}, Case{-1e30f, 3}}) {
    SCOPED_TRACE(k.value);
    EXPECT_EQ(NiFlipController::IndexForValue(k.value, 4), k.index);
    // Runs the same value against an ordinary map and a shader map. Indices from SHADER_MAP_BASE
    // up address the shader list, so base + 3 is shader map 3.
    for (uint32_t map : {uint32_t(NiTexturingProperty::GLOW_INDEX), NiFlipController::SHADER_MAP_BASE + 3}) {
      // A new controller for each case keeps the update at time 1.0 from being skipped as a
      // repeat.
      auto c = Driven<NiFlipController>(new NiFloatInterpolator(k.value));
      for (uint32_t i = 0; i < 4; ++i) c->SetTextureAt(textures[i], i);
      c->SetAffectedMapIndex(map);
      c->SetTarget(p);
      c->Update(1.0f);
      const NiTexturingProperty::Map* written =
          map < NiFlipController::SHADER_MAP_BASE ? p->GetMap(map) : p->GetShaderMap(map - NiFlipController::SHADER_MAP_BASE);
      EXPECT_EQ(written->GetTexture(), textures[k.index].Get());
      EXPECT_EQ(c->GetCurrentIndex(), k.index);
    }
  }
  // NaN and an empty list change nothing; a shader map past the list and a missing map too.
  NiTexture* glow = p->GetMap(NiTexturingProperty::GLOW_INDEX)->GetTexture();
  auto nan = Driven<NiFlipController>(new NiFloatInterpolator(std::numeric_limits<float>::quiet_NaN()));
  nan->SetTextureAt(textures[1], 1);
  nan->SetAffectedMapIndex(NiTexturingProperty::GLOW_INDEX);
  nan->SetTarget(p);
  nan->Update(1.0f);
  auto none = Driven<NiFlipController>(new NiFloatInterpolator(1.0f));
  none->SetAffectedMapIndex(NiTexturingProperty::GLOW_INDEX);
  none->SetTarget(p);
  none->Update(1.0f);
  EXPECT_EQ(p->GetMap(NiTexturingProperty::GLOW_INDEX)->GetTexture(), glow);
  // Four ways to name no map: the empty slot 2, 1000 which is past the slots but below the shader
  // base of 1024, a shader index beyond the four present, and the largest index. The updates must
  // do nothing, and in particular must not create a map in slot 2.
  for (uint32_t map : {2u, 1000u, NiFlipController::SHADER_MAP_BASE + 9, ~0u}) {
    auto far = Driven<NiFlipController>(new NiFloatInterpolator(0.0f));
    far->SetTextureAt(textures[0], 0);
    far->SetAffectedMapIndex(map);
    far->SetTarget(p);
    far->Update(1.0f);
  }
  EXPECT_EQ(p->GetMap(2), nullptr);

  // The list grows to one past the highest index set; the affected map is found by pointer.
  NiPointer<NiFlipController> c = new NiFlipController;
  // Setting index 2 on an empty list makes it three long, with null in the entries skipped over.
  c->SetTextureAt(textures[2], 2);
  EXPECT_EQ(c->GetTextureArraySize(), 3u);
  EXPECT_EQ(c->GetTextureAt(0), nullptr);
  EXPECT_FALSE(c->SetAffectedMap(p->GetShaderMap(3)));  // no target yet
  c->SetTarget(p);
  EXPECT_STREQ(c->ControllerTag(), "0");
  EXPECT_TRUE(c->SetAffectedMap(p->GetShaderMap(3)));
  // The search covers the shader maps too and returns the position in the combined numbering: 1024
  // + 3 = 1027. The tag is that same number in decimal.
  EXPECT_EQ(c->GetAffectedMap(), 1027u);
  EXPECT_STREQ(c->ControllerTag(), "1027");
  EXPECT_TRUE(c->SetAffectedMap(p->GetMap(NiTexturingProperty::GLOW_INDEX)));
  EXPECT_EQ(c->GetAffectedMap(), 4u);
  // This map belongs to no property, so the pointer search in the target fails and the call
  // returns false, as it does for null.
  NiTexturingProperty::Map stranger;
  EXPECT_FALSE(c->SetAffectedMap(&stranger));
  EXPECT_FALSE(c->SetAffectedMap(nullptr));
  // Its blend uses the highest-weighted clip only.
  NiPointer<NiBlendInterpolator> blend = c->MakeBlendInterpolator(0, true, false, 0.0f, 2);
  // Indices can't be averaged sensibly: clips that ask for textures 0 and 3 at equal weight would
  // blend to 1.5 and show a texture that neither of them chose.
  EXPECT_TRUE(blend->GetOnlyUseHighestWeight());
  EXPECT_TRUE(NiDynamicCast<NiBlendFloatInterpolator>(blend.Get()) != nullptr);
}

// ---- controller tags ----

TEST_F(ControllerTest, ControllerTagsNameTheAnimatedPart) {
  NiPointer<NiTextureTransformController> tt = new NiTextureTransformController;
  tt->SetAffectedMap(true, 2);
  tt->SetAffectedMember(NiTextureTransformController::TT_ROTATE);
  // The tag joins the shader flag, the map index and the member's name with dashes, so two
  // transform controllers on one property get different tags when they animate different parts.
  EXPECT_STREQ(tt->ControllerTag(), "1-2-TT_ROTATE");
  tt->SetAffectedMap(false, 0);
  tt->SetAffectedMember(NiTextureTransformController::TT_SCALE_V);
  EXPECT_STREQ(tt->ControllerTag(), "0-0-TT_SCALE_V");
  NiPointer<NiFloatsExtraDataController> floats = new NiFloatsExtraDataController(NiInternedString("Glow"), 2);
  EXPECT_STREQ(floats->ControllerTag(), "Glow[2]");
  // Without a name the whole tag is empty, and the index 2 isn't appended.
  NiPointer<NiFloatsExtraDataPoint3Controller> points = new NiFloatsExtraDataPoint3Controller(NiInternedString(""), 2);
  EXPECT_STREQ(points->ControllerTag(), "");
  NiPointer<NiFloatsExtraDataController> unnamed = new NiFloatsExtraDataController;
  EXPECT_STREQ(unnamed->ControllerTag(), "");
  // A long name with the longest 32-bit index: 300 characters plus the 13 of "[-2147483648]". The
  // tag must come out whole, so its length can't be limited by a short fixed buffer.
  const std::string longName(300, 'x');
  NiPointer<NiFloatsExtraDataController> wide = new NiFloatsExtraDataController(NiInternedString(longName.c_str()), INT32_MIN);
  EXPECT_EQ(std::string(wide->ControllerTag()), longName + "[-2147483648]");
  // The temporary NiPointer lives until the end of the full expression, so the tag text can still
  // be read while it is compared.
  EXPECT_STREQ(NiPointer<NiColorExtraDataController>(new NiColorExtraDataController(NiInternedString("Tint")))->ControllerTag(),
               "Tint");
  EXPECT_STREQ(NiPointer<NiAlphaController>(new NiAlphaController)->ControllerTag(), "");
  // The debug texts name the extra data and the element.
  NiViewerTextArray texts;
  floats->GetViewerStrings(&texts);
  // Joined into one string so that the checks below don't depend on the order or number of the
  // texts.
  std::string all;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) all += std::string(texts.GetAt(i)) + "\n";
  EXPECT_NE(all.find("Extra Data Name"), std::string::npos) << all;
  EXPECT_NE(all.find("Glow"), std::string::npos) << all;
  EXPECT_NE(all.find("m_iFloatsExtraDataIndex"), std::string::npos) << all;
}

// ---- extra data ----

TEST_F(ControllerTest, ExtraDataControllersFindTheirDataByName) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiFloatExtraData> strength = new NiFloatExtraData;
  node->AddExtraData(NiInternedString("Strength"), strength);
  // No extra data of the name: refused, and an update writes nothing.
  auto missing = Driven<NiFloatExtraDataController>(new NiFloatInterpolator(5.0f));
  missing->SetExtraDataName(NiInternedString("Absent"));
  missing->SetTarget(node);
  EXPECT_FALSE(missing->HasValidTarget());
  // A failed lookup leaves the cached pointer null, which is why the update that follows has
  // nothing to write to and the unrelated Strength object stays at 0.
  EXPECT_EQ(missing->GetExtraData(), nullptr);
  missing->Update(1.0f);
  EXPECT_EQ(strength->GetValue(), 0.0f);

  auto c = Driven<NiFloatExtraDataController>(new NiFloatInterpolator(5.0f));
  c->SetExtraDataName(NiInternedString("Strength"));
  c->SetTarget(node);
  EXPECT_TRUE(c->HasValidTarget());
  c->Update(1.0f);
  EXPECT_EQ(strength->GetValue(), 5.0f);

  // Replaced under the same name: the old object until the target is set again.
  node->RemoveExtraData(NiInternedString("Strength"));
  NiPointer<NiFloatExtraData> fresh = new NiFloatExtraData;
  node->AddExtraData(NiInternedString("Strength"), fresh);
  // Changing both value and time makes it plain which object gets the write: 6 can't be mistaken
  // for the earlier 5, and time 2 isn't skipped.
  c->SetInterpolator(new NiFloatInterpolator(6.0f));
  c->Update(2.0f);
  // The lookup happens in SetTarget and its result is kept, so Update goes on writing to the
  // object found then, even though it has left the node.
  EXPECT_EQ(strength->GetValue(), 6.0f);
  EXPECT_EQ(fresh->GetValue(), 0.0f);
  // Setting the same node again must repeat the lookup. This is how a caller makes the controller
  // follow replaced extra data.
  c->SetTarget(node);
  EXPECT_EQ(c->GetExtraData(), fresh.Get());
  c->SetInterpolator(new NiFloatInterpolator(7.0f));
  c->Update(3.0f);
  EXPECT_EQ(fresh->GetValue(), 7.0f);

  // Extra data of the name but of another class is left alone.
  NiPointer<NiIntegerExtraData> integer = new NiIntegerExtraData;
  // A nonzero value, so that a stray write by one of the three controllers below, which all write
  // 1, would be seen.
  integer->SetValue(11);
  node->AddExtraData(NiInternedString("Count"), integer);
  auto wrongFloat = Driven<NiFloatExtraDataController>(new NiFloatInterpolator(1.0f));
  wrongFloat->SetExtraDataName(NiInternedString("Count"));
  wrongFloat->SetTarget(node);
  wrongFloat->Update(1.0f);
  auto wrongColor = Driven<NiColorExtraDataController>(new NiColorInterpolator(GeColor{1, 1, 1, 1}));
  wrongColor->SetExtraDataName(NiInternedString("Count"));
  wrongColor->SetTarget(node);
  wrongColor->Update(1.0f);
  auto wrongPoints = Driven<NiFloatsExtraDataPoint3Controller>(new NiPoint3Interpolator(GePoint3{1, 1, 1}));
  wrongPoints->SetExtraDataName(NiInternedString("Count"));
  wrongPoints->SetTarget(node);
  wrongPoints->Update(1.0f);
  EXPECT_EQ(integer->GetValue(), 11);
  // Even with extra data of the wrong class, a caller that asks for a pose gets an interpolator
  // and not null.
  EXPECT_NE(wrongFloat->MakePoseInterpolator(0), nullptr);
}

TEST_F(ControllerTest, FloatsControllersWriteTheirElementsOnly) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiFloatsExtraData> floats = new NiFloatsExtraData;
  // Six elements, so valid indices are 0 to 5 and the cases below can straddle either end.
  const float zeros[6] = {0, 0, 0, 0, 0, 0};
  floats->SetArray(6, zeros);
  node->AddExtraData(NiInternedString("Wave"), floats);
  auto points = Driven<NiFloatsExtraDataPoint3Controller>(new NiPoint3Interpolator(GePoint3{1, 2, 3}));
  points->SetExtraDataName(NiInternedString("Wave"));
  // Starting at 4, x goes to element 4 and y to element 5, while z would belong to 6, one past the
  // end, and is dropped.
  points->SetFloatsExtraDataIndex(4);
  points->SetTarget(node);
  points->Update(1.0f);
  EXPECT_EQ(floats->GetValue(4), 1.0f);
  EXPECT_EQ(floats->GetValue(5), 2.0f);
  EXPECT_EQ(floats->GetValue(0), 0.0f);  // z dropped, nothing wrapped round
  // Elements before or far past the array are dropped one by one.
  for (int32_t index : {-1, -2, 6, INT32_MAX}) {
    // The indices are just before the array, just past it and at the integer limit. The target
    // stays usable; the element is simply not written, so no 9 may appear in the array.
    auto one = Driven<NiFloatsExtraDataController>(new NiFloatInterpolator(9.0f));
    one->SetExtraDataName(NiInternedString("Wave"));
    one->SetFloatsExtraDataIndex(index);
    one->SetTarget(node);
    one->Update(1.0f);
  }
  // From -3 the three elements are -3, -2 and -1, all in front of the array. The two at the top of
  // the range matter because index + 1 or index + 2 would overflow a signed 32-bit integer if it
  // were computed before the range check.
  for (int32_t index : {-3, 6, INT32_MAX - 1, INT32_MAX}) {
    auto three = Driven<NiFloatsExtraDataPoint3Controller>(new NiPoint3Interpolator(GePoint3{9, 9, 9}));
    three->SetExtraDataName(NiInternedString("Wave"));
    three->SetFloatsExtraDataIndex(index);
    three->SetTarget(node);
    three->Update(1.0f);
  }
  // Stops at 4 because elements 4 and 5 still hold 1 and 2 from the first controller. The pose
  // read further down confirms that those two also kept their values.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(floats->GetValue(i), 0.0f) << i;
  auto straddle = Driven<NiFloatsExtraDataPoint3Controller>(new NiPoint3Interpolator(GePoint3{7, 8, 9}));
  straddle->SetExtraDataName(NiInternedString("Wave"));
  // x aims at -2, y at -1 and z at 0. The range check is made per component, so a start before the
  // array doesn't discard the part that falls inside it.
  straddle->SetFloatsExtraDataIndex(-2);
  straddle->SetTarget(node);
  straddle->Update(1.0f);
  EXPECT_EQ(floats->GetValue(0), 9.0f);  // only z lands, on element 0
  floats->SetValue(0, 0.0f);
  // The pose reads the elements, 0 past the array.
  auto pose = NiDynamicCast<NiPoint3Interpolator>(points->MakePoseInterpolator(0).Get());
  ASSERT_NE(pose, nullptr);
  // The pose starts at index 4 like the controller itself: elements 4 and 5 give 1 and 2, and the
  // one past the end reads as 0.
  EXPECT_TRUE(Near(pose->GetValue(), GePoint3{1, 2, 0}));
  auto single = Driven<NiFloatsExtraDataController>(new NiFloatInterpolator(8.0f));
  single->SetExtraDataName(NiInternedString("Wave"));
  single->SetFloatsExtraDataIndex(1);
  single->SetTarget(node);
  single->Update(1.0f);
  EXPECT_EQ(floats->GetValue(1), 8.0f);
}

TEST_F(ControllerTest, ClonesWriteTheClonedExtraData) {
  NiPointer<NiNode> node = new NiNode;
  NiPointer<NiFloatExtraData> extra = new NiFloatExtraData;
  node->AddExtraData(NiInternedString("Heat"), extra);
  auto c = Driven<NiFloatExtraDataController>(new NiFloatInterpolator(2.0f));
  c->SetExtraDataName(NiInternedString("Heat"));
  c->SetTarget(node);
  NiPointer<NiNode> copy = NiDynamicCast<NiNode>(node->CloneDefault());
  ASSERT_NE(copy, nullptr);
  // The node has a single controller, so the head of the copy's chain is the clone that is wanted.
  auto* cloned = NiDynamicCast<NiFloatExtraDataController>(copy->GetControllers());
  ASSERT_NE(cloned, nullptr);
  auto* copyExtra = NiDynamicCast<NiFloatExtraData>(copy->GetExtraData(NiInternedString("Heat")));
  ASSERT_NE(copyExtra, nullptr);
  // The clone must point at the copy's own extra data. If it kept the pointer of the source,
  // animating the copy would change the original, which the last check of the test rules out.
  EXPECT_EQ(cloned->GetExtraData(), copyExtra);
  // Equality holds although the two controllers point at different extra-data objects, so those
  // pointers aren't part of the comparison.
  EXPECT_TRUE(cloned->IsEqual(c));
  cloned->Update(1.0f);
  EXPECT_EQ(copyExtra->GetValue(), 2.0f);
  EXPECT_EQ(extra->GetValue(), 0.0f);
}

// ---- files ----

// A node carrying one of each controller: on itself, its material, texturing and its light.
struct Scene {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
  NiPointer<NiTexturingProperty> texturing = Texturing();
  // A raw pointer: AttachChild in the constructor hands the light to root, and it is read through
  // here only while root is alive.
  NiPointLight* light = new NiPointLight;
  Scene() {
    root->SetName("root");
    light->SetName("lamp");
    root->AttachChild(light);
    root->AddProperty(material);
    root->AddProperty(texturing);
    NiPointer<NiFloatsExtraData> floats = new NiFloatsExtraData;
    const float values[4] = {1, 2, 3, 4};
    floats->SetArray(4, values);
    root->AddExtraData(NiInternedString("Wave"), floats);
    root->AddExtraData(NiInternedString("Heat"), new NiFloatExtraData);
    root->AddExtraData(NiInternedString("Tint"), new NiColorExtraData);

    NiPointer<NiFloatData> steps = new NiFloatData;
    // Linear from 0 at time 0 to 3 at time 2, so it yields 1.5 at time 1. Alpha, flip and roll
    // share this one data object, which the saved file and the clone have to cope with.
    steps->ReplaceKeys(FloatKeys<FloatKey>(AnimKey::LINKEY, {{0.0f, 0.0f}, {2.0f, 3.0f}}), 2, AnimKey::LINKEY);
    // The pointer returned by Driven is dropped at the end of the statement. From then on the
    // target's controller chain keeps the controller alive, as it does for the others once this
    // constructor returns.
    Driven<NiAlphaController>(new NiFloatInterpolator(steps))->SetTarget(material);
    auto colour = Driven<NiMaterialColorController>(new NiPoint3Interpolator(GePoint3{0.1f, 0.2f, 0.3f}));
    colour->SetTargetColor(NiMaterialColorController::SPECULAR);
    colour->SetTarget(material);
    auto tt = Driven<NiTextureTransformController>(new NiFloatInterpolator(0.5f));
    tt->SetAffectedMap(true, 3);
    tt->SetAffectedMember(NiTextureTransformController::TT_TRANSLATE_V);
    tt->SetTarget(texturing);
    auto flip = Driven<NiFlipController>(new NiFloatInterpolator(steps));
    // Entry 1 is left null on purpose. The list must keep its length of three and its gap through
    // saving and cloning, and at time 1 the value 1.5 selects exactly this empty entry.
    flip->SetTextureAt(Texture("f0.tga"), 0);
    flip->SetTextureAt(Texture("f2.tga"), 2);
    flip->SetAffectedMapIndex(NiTexturingProperty::GLOW_INDEX);
    flip->SetTarget(texturing);
    auto lightColour = Driven<NiLightColorController>(new NiPoint3Interpolator(GePoint3{1, 0.5f, 0}));
    lightColour->SetAmbient(true);
    lightColour->SetTarget(light);
    Driven<NiLightDimmerController>(new NiFloatInterpolator(0.5f))->SetTarget(light);
    Driven<NiVisController>(new NiBoolInterpolator(true))->SetTarget(root);
    NiPointer<NiRollController> roll = new NiRollController;
    roll->SetFloatData(steps);
    roll->SetTarget(root);
    auto heat = Driven<NiFloatExtraDataController>(new NiFloatInterpolator(1.5f));
    heat->SetExtraDataName(NiInternedString("Heat"));
    heat->SetTarget(root);
    // This controller writes Wave[3] and the point controller below writes Wave[1] to Wave[3], so
    // they overlap on element 3. The one attached later runs first, which lets this one have the
    // last word there.
    auto one = Driven<NiFloatsExtraDataController>(new NiFloatInterpolator(1.5f));
    one->SetExtraDataName(NiInternedString("Wave"));
    one->SetFloatsExtraDataIndex(3);
    one->SetTarget(root);
    auto three = Driven<NiFloatsExtraDataPoint3Controller>(new NiPoint3Interpolator(GePoint3{1, 2, 3}));
    three->SetExtraDataName(NiInternedString("Wave"));
    three->SetFloatsExtraDataIndex(1);
    three->SetTarget(root);
    auto tint = Driven<NiColorExtraDataController>(new NiColorInterpolator(GeColor{1, 0, 0, 1}));
    tint->SetExtraDataName(NiInternedString("Tint"));
    tint->SetTarget(root);
  }
};

// Collects the controllers in chain order. The round-trip test compares two chains position by
// position, so a copy that reversed the order would fail there.
std::vector<NiTimeController*> Chain(NiObjectNET* object) {
  std::vector<NiTimeController*> all;
  for (NiTimeController* c = object->GetControllers(); c; c = c->GetNext()) all.push_back(c);
  return all;
}

NiProperty* PropertyOf(NiAVObject* object, int32_t type) { return object->GetProperty(type); }

// Makes a loaded copy and a clone before anything is updated, then puts both through the same
// checks: matching chains, correct targets, and the values written to their own objects at time 1.
TEST_F(ControllerTest, EveryClassRoundTripsInTheNewestFormAndClones) {
  Scene scene;
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, animtest::SaveObject(scene.root))) << in.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  NiPointer<NiNode> clone = NiDynamicCast<NiNode>(scene.root->CloneDefault());
  for (NiNode* copy : {loaded, clone.Get()}) {
    auto* light = NiDynamicCast<NiLight>(copy->GetAt(0));
    ASSERT_NE(light, nullptr);
    // Pairs each object that owns controllers with its counterpart in the copy. A controller is
    // expected to target the counterpart, never the source object.
    const std::pair<NiObjectNET*, NiObjectNET*> owners[] = {
        {scene.root, copy},
        {scene.material, PropertyOf(copy, NiProperty::MATERIAL)},
        {scene.texturing, PropertyOf(copy, NiProperty::TEXTURING)},
        {scene.light, light}};
    size_t count = 0;
    for (auto [source, target] : owners) {
      ASSERT_NE(target, nullptr);
      const auto a = Chain(source);
      const auto b = Chain(target);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(a[i]->GetClassInfo()->GetName());
        EXPECT_TRUE(a[i]->IsEqual(b[i]));
        EXPECT_EQ(b[i]->GetTarget(), target);
        EXPECT_TRUE(b[i]->HasValidTarget());
        // The cast gives null for a controller that isn't an NiInterpController, and then there is
        // no tag to compare.
        auto* interp = NiDynamicCast<NiInterpController>(a[i]);
        if (interp) { EXPECT_STREQ(interp->ControllerTag(), NiDynamicCast<NiInterpController>(b[i])->ControllerTag()); }
      }
      count += a.size();
    }
    // Six controllers on the node and two each on the material, the texturing property and the
    // light. The count keeps the test from passing on empty chains.
    EXPECT_EQ(count, 12u);
    // The copies animate their own objects.
    copy->Update(1.0f);
    auto* material = static_cast<NiMaterialProperty*>(PropertyOf(copy, NiProperty::MATERIAL));
    // The shared keys give 1.5 at time 1. Unlike the colours, alpha isn't clamped to 1.
    EXPECT_FLOAT_EQ(material->GetAlpha(), 1.5f);
    EXPECT_EQ(material->GetSpecularColor(), (NiColor{0.1f, 0.2f, 0.3f}));
    auto* texturing = static_cast<NiTexturingProperty*>(PropertyOf(copy, NiProperty::TEXTURING));
    auto* flip = NiDynamicCast<NiFlipController>(texturing->GetControllerOfKind(NiFlipController::ms_RTTI));
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->GetTextureArraySize(), 3u);
    EXPECT_EQ(flip->GetTextureAt(1), nullptr);
    // The value 1.5 selects entry 1, which is null, so the update takes glow.tga off the glow map
    // and leaves it without a texture.
    EXPECT_EQ(texturing->GetMap(NiTexturingProperty::GLOW_INDEX)->GetTexture(), flip->GetTextureAt(1));
    ASSERT_NE(texturing->GetShaderMap(3)->GetTextureTransform(), nullptr);
    EXPECT_EQ(texturing->GetShaderMap(3)->GetTextureTransform()->m_afTranslate[1], 0.5f);
    auto* floats = NiDynamicCast<NiFloatsExtraData>(copy->GetExtraData(NiInternedString("Wave")));
    EXPECT_EQ(floats->GetValue(0), 1.0f);
    // The array began as 1, 2, 3, 4. The point controller starts at index 1 and puts 1, 2, 3 into
    // elements 1 to 3, so element 0 keeps its old 1.
    EXPECT_EQ(floats->GetValue(1), 1.0f);
    EXPECT_EQ(floats->GetValue(2), 2.0f);
    EXPECT_EQ(floats->GetValue(3), 1.5f);  // written after the point controller
    const float* tint = NiDynamicCast<NiColorExtraData>(copy->GetExtraData(NiInternedString("Tint")))->GetValue();
    EXPECT_EQ(tint[0], 1.0f);
    EXPECT_EQ(NiDynamicCast<NiFloatExtraData>(copy->GetExtraData(NiInternedString("Heat")))->GetValue(), 1.5f);
    EXPECT_FLOAT_EQ(light->GetDimmer(), 0.5f);
    EXPECT_EQ(light->GetAmbientColor(), (NiColor{1, 0.5f, 0}));
  }
  // The source was not written by its copies.
  EXPECT_EQ(NiDynamicCast<NiFloatExtraData>(scene.root->GetExtraData(NiInternedString("Heat")))->GetValue(), 0.0f);
}

// The time-controller part of a block: no next, flags, frequency 1, phase 0, keys [0, 10],
// no target; the interpolator link in files from 10.1.0.104 on.
void ControllerPart(NifBlockWriter& w, uint32_t version, int32_t interpolator) {
  // The parts must be written in the order the reader takes them, and the fields of the concrete
  // controller follow directly after this call.
  w.ObjectPart();
  w.I32(-1).U16(0x4C).F32(1).F32(0).F32(0).F32(10).I32(-1);
  if (version >= Version(10, 1, 0, 104) && version <= Version(10, 1, 0, 108)) w.U8(0);
  if (version >= Version(10, 1, 0, 104)) w.I32(interpolator);
}

TEST_F(ControllerTest, OldTextureTransformFilesSkipTheNormalAndParallaxSlots) {
  // The map index stored in the file and the index the controller must hold after loading.
  struct Case {
    uint32_t version;
    uint32_t read, expected;
  };
  for (const Case& k : {Case{Version(20, 1, 0, 3), 6, 8}, Case{Version(20, 1, 0, 3), 5, 5}, Case{Version(20, 2, 0, 5), 6, 6},
                        Case{Version(20, 1, 0, 3), 0xFFFFFFFF, 0xFFFFFFFF}}) {
    SCOPED_TRACE(k.version);
    NifFileLayout f;
    f.version = k.version;
    f.types = {"NiTextureTransformController"};
    f.roots = {0};
    NifBlockWriter w(f);
    ControllerPart(w, k.version, -1);
    // The shader flag is written as 7 to check that any nonzero byte reads as true. The index and
    // the member follow it.
    w.U8(7).U32(k.read).U32(NiTextureTransformController::TT_ROTATE);
    f.blocks.push_back({0, false, w.Bytes()});
    NiNifStream s;
    ASSERT_TRUE(LoadBytes(s, BuildNif(f))) << s.GetLastErrorMessage();
    auto* c = NiDynamicCast<NiTextureTransformController>(s.GetObjectAt(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMapIndex(), k.expected);
    EXPECT_TRUE(c->GetShaderMap());
    EXPECT_EQ(c->GetAffectedMember(), uint32_t(NiTextureTransformController::TT_ROTATE));
  }
}

// One controller block at `version` and a data block after it.
NifFileLayout OldControllerFile(uint32_t version, const char* type, const std::function<void(NifBlockWriter&)>& fields,
                                const char* dataType, const std::function<void(NifBlockWriter&)>& data) {
  NifFileLayout f;
  f.version = version;
  f.types = {type};
  // The data block is number 1 because the controller comes first, so the fields callback links to
  // it with I32(1). With a null dataType there is no second block and the data callback is never
  // called, so it may be null as well.
  if (dataType) f.types.push_back(dataType);
  f.roots = {0};
  NifBlockWriter w(f);
  ControllerPart(w, version, -1);
  fields(w);
  f.blocks.push_back({0, false, w.Bytes()});
  if (dataType) {
    NifBlockWriter d(f);
    d.ObjectPart();
    data(d);
    f.blocks.push_back({1, false, d.Bytes()});
  }
  return f;
}

// Two linear keys, value 1 at time 0 and value 3 at time 10, which gives 2 at time 5.
void FloatDataBlock(NifBlockWriter& d) { d.U32(2).U32(AnimKey::LINKEY).F32(0).F32(1).F32(10).F32(3); }

TEST_F(ControllerTest, OldDataLinksBecomeInterpolatorsAndSaveInTheNewestForm) {
  const uint32_t old = Version(10, 1, 0, 103);
  // One controller class: how to write its own fields and its data block, and the interpolator
  // class that loading must build from that data.
  struct Case {
    const char* type;
    std::function<void(NifBlockWriter&)> fields;
    const char* dataType;
    std::function<void(NifBlockWriter&)> data;
    const NiClassTypeInfo* interpolator;
  };
  // For classes whose only own field is the data link, here to block 1.
  auto link = [](NifBlockWriter& w) { w.I32(1); };
  // The order of the rows matters: cases[6], the floats controller, is picked out by position
  // after the loop. A row added before it would shift that index.
  const Case cases[] = {
      {"NiAlphaController", link, "NiFloatData", FloatDataBlock, &NiFloatInterpolator::ms_RTTI},
      {"NiTextureTransformController", [](NifBlockWriter& w) { w.U8(0).U32(1).U32(0).I32(1); }, "NiFloatData",
       FloatDataBlock, &NiFloatInterpolator::ms_RTTI},
      {"NiVisController", link, "NiVisData", [](NifBlockWriter& d) { d.U32(2).F32(0).U8(1).F32(5).U8(0); },
       &NiBoolInterpolator::ms_RTTI},
      {"NiMaterialColorController", [](NifBlockWriter& w) { w.U16(1).I32(1); }, "NiPosData",
       [](NifBlockWriter& d) { d.U32(2).U32(AnimKey::LINKEY).F32(0).F32(0).F32(0).F32(0).F32(10).F32(1).F32(1).F32(1); },
       &NiPoint3Interpolator::ms_RTTI},
      {"NiLightColorController", [](NifBlockWriter& w) { w.U16(1).I32(1); }, "NiPosData",
       [](NifBlockWriter& d) { d.U32(2).U32(AnimKey::LINKEY).F32(0).F32(0).F32(0).F32(0).F32(10).F32(1).F32(1).F32(1); },
       &NiPoint3Interpolator::ms_RTTI},
      {"NiFloatExtraDataController", [](NifBlockWriter& w) { w.Text("Heat").I32(1); }, "NiFloatData", FloatDataBlock,
       &NiFloatInterpolator::ms_RTTI},
      {"NiFloatsExtraDataController", [](NifBlockWriter& w) { w.Text("Wave").I32(2).I32(1); }, "NiFloatData",
       FloatDataBlock, &NiFloatInterpolator::ms_RTTI},
      {"NiColorExtraDataController", [](NifBlockWriter& w) { w.Text("Tint").I32(1); }, "NiColorData",
       [](NifBlockWriter& d) { d.U32(1).U32(AnimKey::LINKEY).F32(0).F32(1).F32(0).F32(0).F32(1); },
       &NiColorInterpolator::ms_RTTI},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    const std::vector<uint8_t> bytes = BuildNif(OldControllerFile(old, k.type, k.fields, k.dataType, k.data));
    NiNifStream s;
    ASSERT_TRUE(LoadBytes(s, bytes)) << s.GetLastErrorMessage();
    auto* c = NiDynamicCast<NiSingleInterpController>(s.GetObjectAt(0));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->GetInterpolator(), nullptr);
    // Compares the exact class: the loader has to choose the interpolator by the kind of
    // controller, for example a bool interpolator for visibility keys.
    EXPECT_EQ(c->GetInterpolator()->GetClassInfo(), k.interpolator);
    // Saved again in the newest form and read back alike.
    NiNifStream again;
    ASSERT_TRUE(LoadBytes(again, animtest::SaveObject(c))) << again.GetLastErrorMessage();
    EXPECT_TRUE(c->IsEqual(again.GetObjectAt(0)));
    // The data link to a block of another class fails the load; so does every cut.
    const char* wrongType = std::string(k.dataType) == "NiFloatData" ? "NiVisData" : "NiFloatData";
    NiNifStream wrong;
    // The block of the wrong class is well formed in itself, either visibility data with no keys
    // or the usual float keys, so the load has to fail because of the link and not because the
    // block can't be read.
    EXPECT_FALSE(LoadBytes(wrong, BuildNif(OldControllerFile(old, k.type, k.fields, wrongType,
                                                            std::string(wrongType) == "NiVisData"
                                                                ? std::function<void(NifBlockWriter&)>(
                                                                      [](NifBlockWriter& d) { d.U32(0); })
                                                                : std::function<void(NifBlockWriter&)>(FloatDataBlock)))));
    // Tries each proper prefix of the file, from zero bytes up to one byte short of the whole.
    // Loading must report failure in all of them instead of returning a partly read controller.
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream cut;
      ASSERT_FALSE(LoadBytes(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
    }
  }
  // The floats controller: index, then the data; saved again only the index follows the name.
  NiNifStream s;
  ASSERT_TRUE(LoadBytes(s, BuildNif(OldControllerFile(old, "NiFloatsExtraDataController", cases[6].fields,
                                                      "NiFloatData", FloatDataBlock))));
  auto* floats = NiDynamicCast<NiFloatsExtraDataController>(s.GetObjectAt(0));
  ASSERT_NE(floats, nullptr);
  EXPECT_EQ(floats->GetFloatsExtraDataIndex(), 2);
  EXPECT_STREQ(floats->GetExtraDataName().c_str(), "Wave");
  float value = 0.0f;
  // Halfway between the keys (0, 1) and (10, 3) the interpolator must give 2, which shows that the
  // keys were carried over and not just the class.
  EXPECT_TRUE(floats->GetInterpolator()->FloatAt(5.0f, nullptr, value));
  EXPECT_FLOAT_EQ(value, 2.0f);
}

TEST_F(ControllerTest, OldFlipControllersMakeStepKeysOverTheirTextures) {
  const uint32_t old = Version(10, 1, 0, 103);
  auto file = [old](uint32_t count) {
    return BuildNif(OldControllerFile(
        old, "NiFlipController",
        [count](NifBlockWriter& w) {
          // The old layout is the affected map, a start time, a step between textures and the
          // texture count, followed by that many links, here all null. Null links still count as
          // entries.
          w.U32(1027).F32(1.0f).F32(0.5f).U32(count);
          for (uint32_t i = 0; i < count; ++i) w.I32(-1);
        },
        nullptr, nullptr));
  };
  NiNifStream s;
  ASSERT_TRUE(LoadBytes(s, file(3))) << s.GetLastErrorMessage();
  auto* c = NiDynamicCast<NiFlipController>(s.GetObjectAt(0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetAffectedMap(), 1027u);
  EXPECT_EQ(c->GetTextureArraySize(), 3u);
  EXPECT_EQ(c->GetBeginKeyTime(), 1.0f);
  // The end follows from the start and the step: 1.0 + 3 * 0.5 = 2.5, in place of the range 0 to
  // 10 stored in the controller part.
  EXPECT_EQ(c->GetEndKeyTime(), 2.5f);
  auto* interp = NiDynamicCast<NiFloatInterpolator>(c->GetInterpolator());
  ASSERT_NE(interp, nullptr);
  ASSERT_NE(interp->GetData(), nullptr);
  uint32_t n = 0;
  AnimKey::KeyType type = AnimKey::NOKEY;
  uint8_t size = 0;
  const FloatKey* keys = interp->GetData()->GetKeys(n, type, size);
  // Three textures give four keys. The first three start the textures at 1.0, 1.5 and 2.0, and the
  // fourth at 2.5 repeats index 2, so the last texture is shown for a full step. Hold keys keep
  // the index from sliding between whole numbers.
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(type, AnimKey::HOLDKEY);
  const float times[] = {1.0f, 1.5f, 2.0f, 2.5f};
  const float values[] = {0, 1, 2, 2};
  for (uint32_t i = 0; i < 4; ++i) {
    // Keys are reached through NiKeyAt with the size the data reports, because the distance
    // between keys depends on the key type and isn't taken from sizeof.
    EXPECT_FLOAT_EQ(NiKeyAt(keys, i, size)->m_fTime, times[i]) << i;
    EXPECT_EQ(NiKeyAt(keys, i, size)->m_fValue, values[i]) << i;
  }
  // No textures: empty data, and an update changes nothing.
  NiNifStream empty;
  ASSERT_TRUE(LoadBytes(empty, file(0)));
  auto* bare = NiDynamicCast<NiFlipController>(empty.GetObjectAt(0));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetTextureArraySize(), 0u);
  NiPointer<NiTexturingProperty> p = Texturing();
  bare->SetTarget(p);
  bare->Update(1.0f);
  // A count past the bytes left fails the load.
  NiNifStream huge;
  // With four bytes per link, 0x40000000 links come to 2^32 bytes, which is 0 in 32-bit
  // arithmetic. The check against the bytes left must not be made on such a wrapped product.
  EXPECT_FALSE(LoadBytes(huge, BuildNif(OldControllerFile(
                                   old, "NiFlipController",
                                   [](NifBlockWriter& w) { w.U32(0).F32(1.0f).F32(0.5f).U32(0x40000000); }, nullptr,
                                   nullptr))));
}

TEST_F(ControllerTest, BadFlipAndExtraDataBlocksFailTheLoad) {
  const uint32_t v = Version(20, 3, 0, 9);
  // The count and the links are passed separately, so that a file can claim more links than it
  // holds. The optional other block becomes number 1.
  auto flip = [v](uint32_t count, std::vector<int32_t> links, const char* other) {
    NifFileLayout f;
    f.version = v;
    f.types = {"NiFlipController"};
    if (other) f.types.push_back(other);
    f.roots = {0};
    NifBlockWriter w(f);
    ControllerPart(w, v, -1);
    w.U32(0).U32(count);
    for (int32_t link : links) w.I32(link);
    f.blocks.push_back({0, false, w.Bytes()});
    if (other) {
      NifBlockWriter d(f);
      FloatDataBlock(d);
      f.blocks.push_back({1, false, d.Bytes()});
    }
    return BuildNif(f);
  };
  NiNifStream good;
  // The same builder with two null links loads, so the failures below come from the field that was
  // changed and not from the layout.
  ASSERT_TRUE(LoadBytes(good, flip(2, {-1, -1}, nullptr))) << good.GetLastErrorMessage();
  // In turn: an extreme count with no links, a count of 3 with two links present, a link to a
  // block of another class, and a link to block 7 in a file that has just one.
  for (const auto& bytes : {flip(0xFFFFFFFF, {}, nullptr), flip(3, {-1, -1}, nullptr), flip(1, {1}, "NiFloatData"),
                            flip(1, {7}, nullptr)}) {
    NiNifStream s;
    EXPECT_FALSE(LoadBytes(s, bytes));
  }
  // An extra-data name whose length runs past the file.
  NifFileLayout f;
  f.version = Version(20, 0, 0, 5);
  f.types = {"NiFloatExtraDataController"};
  f.roots = {0};
  NifBlockWriter w(f);
  ControllerPart(w, f.version, -1);
  // The name is given as a length and its characters. The length claims 0x7FFFFFFF while four
  // characters follow, so the reader must compare it with the bytes left before it reads or
  // allocates.
  w.U32(0x7FFFFFFF).Chars("Heat");
  f.blocks.push_back({0, false, w.Bytes()});
  NiNifStream s;
  EXPECT_FALSE(LoadBytes(s, BuildNif(f)));
}

// ---- clips ----

TEST_F(ControllerTest, AFloatControllerBlendsTwoClipsByWeight) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("lantern");
  NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
  root->AddProperty(material);
  NiPointer<NiAlphaController> alpha = new NiAlphaController;
  // The controller is attached before the clips are added, since adding a clip has to find it
  // through the clip's tag.
  alpha->SetTarget(material);
  NiPointer<NiControllerManager> manager = new NiControllerManager(root, false);
  auto clip = [](const char* name, float value) {
    NiPointer<NiControllerSequence> s = new NiControllerSequence(NiInternedString(name), 1, 1);
    // The tag finds the controller by object name, property class and controller class. The name
    // has to match the one given to root, or the clip would animate nothing.
    NiControllerSequence::BlockTag tag;
    tag.m_kAVObjectName = "lantern";
    tag.m_kPropertyType = "NiMaterialProperty";
    tag.m_kCtlrType = "NiAlphaController";
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this lambda
    // returns the sequence.
    EXPECT_GE(s->AddBlock(new NiFloatInterpolator(value), tag), 0);
    s->SetKeyRange(0, 1);
    return s;
  };
  NiPointer<NiControllerSequence> dim = clip("dim", 0.2f);
  NiPointer<NiControllerSequence> bright = clip("bright", 0.6f);
  ASSERT_TRUE(manager->AddSequence(dim, NiInternedString(), true));
  ASSERT_TRUE(manager->AddSequence(bright, NiInternedString(), true));
  // Adding the clips hands the controller over to the manager and replaces its interpolator with a
  // blending one, into which both clips feed.
  EXPECT_TRUE(alpha->IsManagerControlled());
  EXPECT_NE(NiDynamicCast<NiBlendFloatInterpolator>(alpha->GetInterpolator()), nullptr);
  ASSERT_TRUE(dim->Activate(0, true, 1.0f, 0, nullptr, false));
  ASSERT_TRUE(bright->Activate(0, true, 3.0f, 0, nullptr, false));
  // Property controllers run before the manager: the clips' weights reach them on the next
  // update, and under the manager the same time is written again.
  root->Update(0.5f);
  root->Update(0.5f);
  // With weights 1 and 3 the result is (0.2 + 1.8) / 4 = 0.5.
  EXPECT_NEAR(material->GetAlpha(), (0.2f * 1 + 0.6f * 3) / 4, 1e-5f);
  bright->Deactivate(0, false);
  // Two updates are needed again: on the first one alpha is still written with the old weights,
  // and the second sees the clip gone. The weight that is left is normalised, so the result is the
  // full 0.2 of the remaining clip and not a quarter of it.
  root->Update(0.5f);
  root->Update(0.5f);
  EXPECT_NEAR(material->GetAlpha(), 0.2f, 1e-5f);
}

}  // namespace controllertest
