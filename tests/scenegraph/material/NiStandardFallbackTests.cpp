// The standard material's fallbacks over pass records planned by the material itself.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "scenegraph/material/NiShaderConstantNames.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "scenegraph/material/NiStandardMaterialDescriptor.h"
#include "scenegraph/material/NiStandardProgramDescriptor.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace {

using MD = NiStandardMaterialDescriptor;
using VD = NiStandardVertexProgramDescriptor;
using PD = NiStandardPixelProgramDescriptor;
using SM = NiStandardMaterial;
using Names = NiShaderConstantNames;
using Fallback = NiFragmentMaterial::Fallback;

// Every record array here has this length. A splitter needs count + 1 to stay below the capacity
// it is given, so the pass count never gets past kCapacity - 1.
constexpr uint32_t kCapacity = NiFragmentMaterial::DEFAULT_MAX_PASS_COUNT;

// The record stores only the base part of the descriptor. Assigning that into a fresh VD gives
// access by field without casting the base object to a type it does not have. The result is a
// copy, so changes to it do not reach the record.
VD VertexOf(const NiRenderPassRecord& r) {
  VD v;
  static_cast<NiDescriptorRecord&>(v) = r.vertexDescriptor;
  return v;
}
// Works like VertexOf, for the pixel descriptor.
PD PixelOf(const NiRenderPassRecord& r) {
  PD p;
  static_cast<NiDescriptorRecord&>(p) = r.pixelDescriptor;
  return p;
}
// Changes one field inside a record: the base part is copied into a typed descriptor, set there
// and copied back. D must be named by the caller, because it cannot be deduced from the record.
template <class D, class Field>
void SetField(NiDescriptorRecord& record, Field field, uint32_t value) {
  D d;
  static_cast<NiDescriptorRecord&>(d) = record;
  d.Set(field, value);
  record = d;
}

// The order counts, so the expected lists must name the bindings in the order in which the
// fallback adds them.
bool SameBindings(const std::vector<NiMaterialObjectBinding>& a, const std::vector<NiMaterialObjectBinding>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].programType != b[i].programType || a[i].objectType != b[i].objectType ||
        a[i].startIndex != b[i].startIndex) {
      return false;
    }
  }
  return true;
}

// Gives each binding as {program,object,start}. It serves as failure text and, in the middle-pass
// test, as the expected value itself.
std::string Bindings(const std::vector<NiMaterialObjectBinding>& list) {
  std::string out;
  for (const auto& b : list) {
    out += "{" + std::to_string(b.programType) + "," + std::to_string(b.objectType) + "," +
           std::to_string(b.startIndex) + "}";
  }
  return out;
}

// True for a pass that is blended onto the ones before it: it overrides the alpha state, keeps the
// previous source factor and sets its own destination factor.
bool IsAdditive(const NiRenderPassRecord& r) {
  return r.alphaOverride && r.alphaBlend && r.usePreviousSourceBlend && !r.usePreviousDestinationBlend &&
         r.sourceBlend == 0 && r.destinationBlend == 0;
}

class StandardFallbackTest : public rendertest::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The material is created after the engine has started and released in TearDown before the
    // engine stops.
    material_ = new NiStandardMaterial(NiStandardMaterial::CreateFragmentLibrary(), false);
  }
  void TearDown() override {
    material_ = nullptr;
    // The records' names go before the string table does.
    for (auto& pass : passes_) pass = NiRenderPassRecord();
    RenderTest::TearDown();
  }
  // The smallest descriptor the tests start from; each adds its own lights and maps. It plans to a
  // single pass, which Plan relies on.
  static MD Material() {
    MD m;
    m.SetTypeName(NiInternedString(MD::TYPE_NAME));
    m.Set(MD::APPLYMODE, 1);
    m.Set(MD::NORMAL, 1);
    return m;
  }
  // The material's own plan of the descriptor, copied into `count` records.
  void Plan(const MD& m, uint32_t count = 1) {
    uint32_t planned = 0;
    // Clears bindings and blend settings left by an earlier plan, since one test may plan many
    // times into the same records.
    for (auto& pass : passes_) pass = NiRenderPassRecord();
    // A failed ASSERT leaves only Plan, not the test that called it, and count_ then keeps its old
    // value.
    ASSERT_EQ(material_->GeneratePassDescriptors(m, passes_, kCapacity, planned), 0u);
    ASSERT_EQ(planned, 1u);
    // The extra records are exact copies of the first, including its startsPassGroup, so a test
    // that needs one larger group must clear that flag itself.
    for (uint32_t i = 1; i < count; ++i) passes_[i] = passes_[0];
    count_ = count;
  }

  NiPointer<NiStandardMaterial> material_;
  NiRenderPassRecord passes_[kCapacity];
  // How many records the last plan filled; those behind it are in their default state.
  uint32_t count_ = 0;
};

// Each case plans its descriptor, calls one fallback and checks the records after it.
TEST_F(StandardFallbackTest, FallbacksRewriteTheirPassRecords) {
  struct Case {
    const char* name;
    std::function<void(MD&)> describe;
    uint32_t passCount;
    Fallback fallback;
    // The cases use 1 for a failed pixel program and 4 for a failed vertex program. The fallbacks
    // check it against the place where the pass does its lighting.
    uint32_t failure;
    // The step counter of the composite fallbacks. It is passed by pointer and kept between calls,
    // so that a later call goes on with the next step.
    uint32_t stateBefore;
    // False means the fallback declines, and then the vertex and pixel descriptors of all records
    // must stay as they were.
    bool acts;
    uint32_t passCountAfter;
    uint32_t stateAfter;
    std::function<void(const NiRenderPassRecord*)> check;
  };
  // Returns a function that sets the light counts. It captures them by value because the
  // parameters are gone by the time the case runs it.
  const auto lights = [](uint32_t points, uint32_t dirs, uint32_t spots, uint32_t perVertex = 0) {
    return [=](MD& m) {
      m.Set(MD::POINTLIGHTCOUNT, points);
      m.Set(MD::DIRLIGHTCOUNT, dirs);
      m.Set(MD::SPOTLIGHTCOUNT, spots);
      m.Set(MD::PERVERTEXLIGHTING, perVertex);
    };
  };
  const Case cases[] = {
      {"five points and three spots halve into an added pass, shadow bits with their lights",
       [&](MD& m) {
         lights(5, 0, 3)(m);
         // Points 0-4: 1 0 1 0 1; spots 5-7: 1 0 1.
         m.Set(MD::SHADOWMAPFORLIGHT, 0xB5);
       },
       1, &SM::HalvePixelLights, 1, 0, true, 2, 0,
       [](const NiRenderPassRecord* r) {
         // Of eight lights four have to move. The spots come first and give half of 3 rounded up,
         // which is 2; the points give only the 2 still needed, though half of 5 rounded up would
         // be 3. The first pass keeps 3 points and 1 spot.
         const PD f = PixelOf(r[0]), a = PixelOf(r[1]);
         EXPECT_EQ(f.Get(PD::POINTLIGHTCOUNT), 3u);
         EXPECT_EQ(f.Get(PD::SPOTLIGHTCOUNT), 1u);
         EXPECT_EQ(f.Get(PD::SHADOWMAPFORLIGHT), 0xDu);  // points 1 0 1, spot 1
         EXPECT_EQ(f.Get(PD::APPLYAMBIENT), 1u);
         EXPECT_EQ(f.Get(PD::APPLYEMISSIVE), 1u);
         EXPECT_EQ(a.Get(PD::POINTLIGHTCOUNT), 2u);
         EXPECT_EQ(a.Get(PD::SPOTLIGHTCOUNT), 2u);
         EXPECT_EQ(a.Get(PD::DIRLIGHTCOUNT), 0u);
         EXPECT_EQ(a.Get(PD::SHADOWMAPFORLIGHT), 0xAu);  // points 0 1, spots 0 1
         // Ambient and emissive light stay in the first pass. The added pass is blended on top of
         // it and would otherwise add them a second time.
         EXPECT_EQ(a.Get(PD::APPLYAMBIENT), 0u);
         EXPECT_EQ(a.Get(PD::APPLYEMISSIVE), 0u);
         EXPECT_TRUE(IsAdditive(r[1]));
         EXPECT_FALSE(IsAdditive(r[0]));
         EXPECT_TRUE(r[0].startsPassGroup);
         EXPECT_FALSE(r[1].startsPassGroup);
         // Each start index is the number of lights of that kind the first pass keeps, 1 spot and
         // 3 points, so that no light is drawn twice or left out. Program type 1 is the pixel
         // program; the vertex case below uses 0.
         const std::vector<NiMaterialObjectBinding> expected = {{1, Names::OT_SPOT_LIGHT, 1},
                                                                {1, Names::OT_POINT_LIGHT, 3}};
         EXPECT_TRUE(SameBindings(r[1].objectBindings, expected)) << Bindings(r[1].objectBindings);
         EXPECT_TRUE(r[0].objectBindings.empty());
       }},
      {"one light with ambient moves whole", lights(1, 0, 0), 1, &SM::HalvePixelLights, 1, 0, true, 2, 0,
       [](const NiRenderPassRecord* r) {
         // Half of one light rounded up is one, so the first pass ends with no lights. The split
         // still helps because ambient and emissive work remains there.
         const PD f = PixelOf(r[0]), a = PixelOf(r[1]);
         EXPECT_EQ(f.Get(PD::POINTLIGHTCOUNT), 0u);
         EXPECT_EQ(f.Get(PD::APPLYAMBIENT), 1u);
         EXPECT_EQ(f.Get(PD::APPLYEMISSIVE), 1u);
         EXPECT_EQ(a.Get(PD::POINTLIGHTCOUNT), 1u);
         EXPECT_EQ(a.Get(PD::APPLYAMBIENT), 0u);
         const std::vector<NiMaterialObjectBinding> expected = {{1, Names::OT_POINT_LIGHT, 0}};
         EXPECT_TRUE(SameBindings(r[1].objectBindings, expected)) << Bindings(r[1].objectBindings);
       }},
      {"one light without ambient is not split", lights(1, 0, 0), 2, &SM::HalvePixelLights, 1, 0, false, 2, 0,
       nullptr},
      {"at nine passes the splitters decline", lights(2, 2, 0), 9, &SM::HalvePixelLights, 1, 0, false, 9, 0,
       nullptr},
      {"at nine passes vertex lights stay", lights(2, 2, 0, 1), 9, &SM::HalveVertexLights, 4, 0, false, 9, 0,
       nullptr},
      {"at nine passes the environment stays",
       [](MD& m) {
         // The glow map gives this fallback something to move, so that it declines for the pass
         // count alone.
         m.Set(MD::GLOWMAPCOUNT, 1);
       },
       9, &SM::MoveEnvironmentToPass, 1, 0, false, 9, 0, nullptr},
      {"at nine passes shadow maps still go",
       [&](MD& m) {
         lights(2, 0, 0)(m);
         m.Set(MD::SHADOWMAPFORLIGHT, 3);
       },
       9, &SM::DisableShadowMaps, 1, 0, true, 9, 0,
       [](const NiRenderPassRecord* r) {
         // Dropping shadow maps needs no further record, so a full list does not stop it. Only the
         // failed record 0 changes, and record 1 keeps both bits.
         EXPECT_EQ(PixelOf(r[0]).Get(PD::SHADOWMAPFORLIGHT), 0u);
         EXPECT_EQ(PixelOf(r[1]).Get(PD::SHADOWMAPFORLIGHT), 3u);
       }},
      {"at nine passes parallax still goes",
       [](MD& m) {
         m.Set(MD::PARALLAXMAPCOUNT, 1);
       },
       9, &SM::StripParallax, 4, 0, true, 9, 0,
       [](const NiRenderPassRecord* r) { EXPECT_EQ(PixelOf(r[0]).Get(PD::PARALLAXMAPCOUNT), 0u); }},
      {"a vertex failure of a per-pixel pass keeps its pixel lights", lights(2, 0, 0), 1, &SM::HalvePixelLights, 4,
       0, false, 1, 0, nullptr},
      {"a vertex failure of a per-pixel pass is no vertex split", lights(2, 0, 0), 1, &SM::HalveVertexLights, 4, 0,
       false, 1, 0, nullptr},
      {"a pixel failure of a per-vertex pass is no pixel split", lights(2, 0, 0, 1), 1, &SM::HalvePixelLights, 1,
       0, false, 1, 0, nullptr},
      {"per-vertex lights halve spot, point, directional", lights(2, 1, 2, 1), 1, &SM::HalveVertexLights, 4, 0,
       true, 2, 0,
       [](const NiRenderPassRecord* r) {
         // Of five lights three have to move. Two spots give 1, two points give 1, and the single
         // directional light goes whole as the third.
         const VD f = VertexOf(r[0]), a = VertexOf(r[1]);
         EXPECT_EQ(f.Get(VD::SPOTLIGHTCOUNT), 1u);
         EXPECT_EQ(f.Get(VD::POINTLIGHTCOUNT), 1u);
         EXPECT_EQ(f.Get(VD::DIRLIGHTCOUNT), 0u);
         EXPECT_EQ(a.Get(VD::SPOTLIGHTCOUNT), 1u);
         EXPECT_EQ(a.Get(VD::POINTLIGHTCOUNT), 1u);
         EXPECT_EQ(a.Get(VD::DIRLIGHTCOUNT), 1u);
         EXPECT_TRUE(IsAdditive(r[1]));
         // No directional light stays behind, so its index starts at 0, while spots and points
         // start after the one that each keeps.
         const std::vector<NiMaterialObjectBinding> expected = {{0, Names::OT_DIRECTIONAL_LIGHT, 0},
                                                                {0, Names::OT_SPOT_LIGHT, 1},
                                                                {0, Names::OT_POINT_LIGHT, 1}};
         EXPECT_TRUE(SameBindings(r[1].objectBindings, expected)) << Bindings(r[1].objectBindings);
       }},
      {"shadows off then halving: no shadows declines at once", lights(4, 0, 0), 1,
       &SM::DisableShadowsThenHalveLights, 1, 0, false, 1, 1, nullptr},
      {"shadows off then halving: the second step halves", lights(4, 0, 0), 1, &SM::DisableShadowsThenHalveLights,
       1, 1, true, 2, 1, [](const NiRenderPassRecord* r) { EXPECT_EQ(PixelOf(r[1]).Get(PD::POINTLIGHTCOUNT), 2u); }},
      {"the three-step composite strips parallax at state 1",
       [&](MD& m) {
         // Starting at state 1 skips the shadow step. The parallax step adds no pass and moves the
         // state on to 2, where the next call would halve the lights.
         lights(2, 0, 0)(m);
         m.Set(MD::PARALLAXMAPCOUNT, 1);
       },
       1, &SM::DisableShadowsStripParallaxHalveLights, 1, 1, true, 1, 2,
       [](const NiRenderPassRecord* r) { EXPECT_EQ(PixelOf(r[0]).Get(PD::PARALLAXMAPCOUNT), 0u); }},
      {"parallax on set 0, base and normal on set 1 share one output",
       [](MD& m) {
         m.Set(MD::PARALLAXMAPCOUNT, 1);
         m.Set(MD::BASEMAPCOUNT, 1);
         m.Set(MD::NORMALMAPCOUNT, 1);
         m.Set(MD::NORMAL, 2);
         // Slots are numbered over the maps that are present: parallax has 0, base 1 and normal 2.
         // Once parallax is gone, base and normal become 0 and 1, so their sets have to be moved
         // down with them.
         m.SetMapUVSet(0, 0, false);
         m.SetMapUVSet(1, 1, false);
         m.SetMapUVSet(2, 1, false);
       },
       1, &SM::StripParallax, 1, 0, true, 1, 0,
       [](const NiRenderPassRecord* r) {
         const VD v = VertexOf(r[0]);
         const PD p = PixelOf(r[0]);
         EXPECT_EQ(p.Get(PD::PARALLAXMAPCOUNT), 0u);
         EXPECT_EQ(v.Get(VD::OUTPUTTANGENTVIEW), 0u);
         // Both remaining maps read set 1 without a transform, so one output serves them. The set
         // that only parallax used must not keep an output.
         EXPECT_EQ(v.Get(VD::OUTPUTUVCOUNT), 1u);
         EXPECT_EQ(p.GetUVSetForMap(0), 0);
         EXPECT_EQ(p.GetUVSetForMap(1), 0);
         // Both start with values other than those expected, so the checks fail if GetUVSet writes
         // nothing.
         uint32_t set = 9;
         bool transformed = true;
         v.GetUVSet(0, set, transformed);
         EXPECT_EQ(set, 1u);
         EXPECT_FALSE(transformed);
         EXPECT_EQ(p.Get(PD::WORLDNBT), 1u);  // the normal map keeps its frame
       }},
      {"light counts above eight split without overflow", lights(15, 15, 15), 1, &SM::HalvePixelLights, 1, 0, true,
       2, 0,
       [](const NiRenderPassRecord* r) {
         const PD f = PixelOf(r[0]), a = PixelOf(r[1]);
         // 45 lights, 23 move: spots 8, directional lights 8, points 7.
         EXPECT_EQ(a.Get(PD::SPOTLIGHTCOUNT), 8u);
         // Spots and directional lights each give half of 15 rounded up, which is 8, and the
         // points supply the last 7 of the 23.
         EXPECT_EQ(a.Get(PD::DIRLIGHTCOUNT), 8u);
         EXPECT_EQ(a.Get(PD::POINTLIGHTCOUNT), 7u);
         EXPECT_EQ(f.Get(PD::SPOTLIGHTCOUNT) + f.Get(PD::DIRLIGHTCOUNT) + f.Get(PD::POINTLIGHTCOUNT), 22u);
         EXPECT_EQ(a.Get(PD::SHADOWMAPFORLIGHT), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MD m = Material();
    c.describe(m);
    Plan(m, c.passCount);
    // The descriptor always plans ambient light here, so it is switched off in the planned record.
    // The case is recognised by its name, and renaming it means changing this text as well.
    if (std::string(c.name) == "one light without ambient is not split") {
      SetField<PD>(passes_[1].pixelDescriptor, PD::APPLYAMBIENT, 0);
    }
    uint32_t count = count_, state = c.stateBefore;
    // With one pass or nine the first one fails, and with two the second. The checks of the
    // nine-pass cases depend on this, as they expect only record 0 to change.
    const uint32_t failed = c.passCount > 1 && c.passCount < 9 ? 1 : 0;
    NiRenderPassRecord before[kCapacity];
    // All records are saved, not just the used ones, so that a declining fallback that writes past
    // the count is noticed too.
    for (uint32_t i = 0; i < kCapacity; ++i) before[i] = passes_[i];
    EXPECT_EQ(c.fallback(m, c.failure, failed, passes_, kCapacity, &count, &state), c.acts);
    EXPECT_EQ(count, c.passCountAfter);
    EXPECT_EQ(state, c.stateAfter);
    if (!c.acts) {
      for (uint32_t i = 0; i < kCapacity; ++i) {
        EXPECT_TRUE(passes_[i].pixelDescriptor.IsEqual(before[i].pixelDescriptor)) << i;
        EXPECT_TRUE(passes_[i].vertexDescriptor.IsEqual(before[i].vertexDescriptor)) << i;
      }
    }
    if (c.check) c.check(passes_);
  }
}

// The records after the failed pass move up; the added pass follows the failed one and the light
// bindings start past the earlier passes' own.
TEST_F(StandardFallbackTest, SplittingAMiddlePassMovesTheLaterRecordsUp) {
  MD m = Material();
  m.Set(MD::POINTLIGHTCOUNT, 4);
  Plan(m, 3);
  // Point lights start at 2 in this earlier pass. The failed pass keeps two of its four, so the
  // binding of the added pass has to start at 2 + 2 = 4.
  passes_[0].objectBindings = {{1, Names::OT_POINT_LIGHT, 2}};
  // Without this the search for earlier bindings would end at record 1 and miss the one in record
  // 0.
  passes_[1].startsPassGroup = false;
  // This binding and the blend factor below mark the third record, so it can be recognised after
  // it has moved.
  passes_[2].objectBindings = {{1, Names::OT_SPOT_LIGHT, 7}};
  passes_[2].destinationBlend = 3;
  uint32_t count = 3, state = 0;
  ASSERT_TRUE(SM::HalvePixelLights(m, 1, 1, passes_, kCapacity, &count, &state));
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(passes_[3].destinationBlend, 3u);  // the old third pass, moved up
  EXPECT_EQ(Bindings(passes_[3].objectBindings), "{1,4,7}");
  // The search from record 2 (the added one) down stops at record 0, which starts the group.
  EXPECT_EQ(Bindings(passes_[2].objectBindings), "{1,2,4}");
  EXPECT_EQ(PixelOf(passes_[1]).Get(PD::POINTLIGHTCOUNT), 2u);
  EXPECT_EQ(PixelOf(passes_[2]).Get(PD::POINTLIGHTCOUNT), 2u);

  NiRenderPassRecord group[3];
  group[0].objectBindings = {{0, 2, 9}};
  group[0].startsPassGroup = true;
  group[1].objectBindings = {{1, 2, 3}, {1, 3, 11}};
  group[1].startsPassGroup = true;
  group[2].objectBindings = {{1, 2, 1}};
  // The search runs back from the last record to the nearest one that starts a group. It gives 3
  // from record 1 and not the 1 of record 2, and it never gets to the 9 in record 0, which belongs
  // to an earlier group.
  EXPECT_EQ(SM::FindBindingOffset(2, group, 3), 3u);
  EXPECT_EQ(SM::FindBindingOffset(3, group, 3), 11u);
  EXPECT_EQ(SM::FindBindingOffset(4, group, 3), 0u);
  // With a count of 1 only record 0 is looked at. Its binding is for program type 0 and still
  // counts, so the search goes by object type alone.
  EXPECT_EQ(SM::FindBindingOffset(2, group, 1), 9u);
  // Missing records give offset 0, as does an object type that nothing is bound to.
  EXPECT_EQ(SM::FindBindingOffset(2, nullptr, 3), 0u);
}

// The environment and glow work goes to an added pass; the failed one keeps the colour work.
TEST_F(StandardFallbackTest, MoveEnvironmentToPassSplitsColourAndEffectWork) {
  MD m = Material();
  m.Set(MD::POINTLIGHTCOUNT, 2);
  m.Set(MD::BASEMAPCOUNT, 1);
  m.Set(MD::DARKMAPCOUNT, 1);
  m.Set(MD::BUMPMAPCOUNT, 1);
  m.Set(MD::GLOWMAPCOUNT, 1);
  // A glow map or an environment type makes the pass divisible; the plain descriptor at the end
  // has neither and is declined.
  m.Set(MD::ENVMAPTYPE, 1);
  m.SetMapUVSet(0, 0, false);  // base
  m.SetMapUVSet(1, 1, false);  // dark
  m.SetMapUVSet(2, 0, false);  // bump
  m.SetMapUVSet(3, 2, true);   // glow
  Plan(m);
  uint32_t count = 1, state = 0;
  ASSERT_TRUE(SM::MoveEnvironmentToPass(m, 1, 0, passes_, kCapacity, &count, &state));
  ASSERT_EQ(count, 2u);
  const VD fv = VertexOf(passes_[0]), av = VertexOf(passes_[1]);
  const PD fp = PixelOf(passes_[0]), ap = PixelOf(passes_[1]);
  // Writes a UV output as text: "2t" is set 2 with a transform. The 9 shows when nothing was read.
  auto uv = [](const VD& v, uint32_t output) {
    uint32_t set = 9;
    bool transformed = false;
    v.GetUVSet(output, set, transformed);
    return std::to_string(set) + (transformed ? "t" : "");
  };

  // Colour: base and dark on sets 0 and 1; no bump, glow or environment; the lights stay.
  EXPECT_EQ(fp.Get(PD::BASEMAPCOUNT), 1u);
  EXPECT_EQ(fp.Get(PD::DARKMAPCOUNT), 1u);
  EXPECT_EQ(fp.Get(PD::BUMPMAPCOUNT), 0u);
  EXPECT_EQ(fp.Get(PD::GLOWMAPCOUNT), 0u);
  EXPECT_EQ(fp.Get(PD::ENVMAPTYPE), 0u);
  EXPECT_EQ(fv.Get(VD::ENVMAPTYPE), 0u);
  // All lighting stays with the colour pass, so the bindings need no new start index here.
  EXPECT_EQ(fp.Get(PD::POINTLIGHTCOUNT), 2u);
  EXPECT_EQ(fp.Get(PD::APPLYAMBIENT), 1u);
  EXPECT_EQ(fp.Get(PD::WORLDPOSITION), 1u);
  EXPECT_EQ(fp.Get(PD::BASEMAPALPHAONLY), 0u);
  EXPECT_EQ(fv.Get(VD::OUTPUTUVCOUNT), 2u);
  EXPECT_EQ(fp.GetUVSetForMap(0), 0);
  EXPECT_EQ(fp.GetUVSetForMap(1), 1);
  EXPECT_EQ(uv(fv, 0), "0");
  EXPECT_EQ(uv(fv, 1), "1");
  EXPECT_FALSE(IsAdditive(passes_[0]));

  // Effects: base (alpha only), bump and glow; no dark map, lights, ambient or world position.
  EXPECT_EQ(ap.Get(PD::BASEMAPCOUNT), 1u);
  // The base map is in both passes, but the added one uses only its alpha, as its colour is
  // already drawn by the first.
  EXPECT_EQ(ap.Get(PD::BASEMAPALPHAONLY), 1u);
  EXPECT_EQ(ap.Get(PD::DARKMAPCOUNT), 0u);
  EXPECT_EQ(ap.Get(PD::BUMPMAPCOUNT), 1u);
  EXPECT_EQ(ap.Get(PD::GLOWMAPCOUNT), 1u);
  EXPECT_EQ(ap.Get(PD::ENVMAPTYPE), 1u);
  EXPECT_EQ(av.Get(VD::ENVMAPTYPE), 1u);
  EXPECT_EQ(ap.Get(PD::POINTLIGHTCOUNT), 0u);
  EXPECT_EQ(ap.Get(PD::APPLYAMBIENT), 0u);
  EXPECT_EQ(ap.Get(PD::APPLYEMISSIVE), 0u);
  EXPECT_EQ(ap.Get(PD::WORLDPOSITION), 0u);
  EXPECT_EQ(av.Get(VD::OUTPUTWORLDPOS), 0u);
  // Outputs are numbered anew for each pass. Base and bump share set 0 on output 0, and glow's set
  // 2 takes output 1 instead of the 2 it would have in the undivided pass.
  EXPECT_EQ(av.Get(VD::OUTPUTUVCOUNT), 2u);
  EXPECT_EQ(ap.GetUVSetForMap(0), 0);  // base
  EXPECT_EQ(ap.GetUVSetForMap(1), 0);  // bump
  EXPECT_EQ(ap.GetUVSetForMap(2), 1);  // glow, transformed
  EXPECT_EQ(uv(av, 0), "0");
  EXPECT_EQ(uv(av, 1), "2t");
  EXPECT_TRUE(IsAdditive(passes_[1]));
  EXPECT_TRUE(passes_[1].startsPassGroup);  // copied with the record

  // Without glow or an environment there is nothing to move.
  MD plain = Material();
  plain.Set(MD::BASEMAPCOUNT, 1);
  Plan(plain);
  count = 1;
  EXPECT_FALSE(SM::MoveEnvironmentToPass(plain, 5, 0, passes_, kCapacity, &count, &state));
  EXPECT_EQ(count, 1u);
}

// Records and counts from outside: a failed pass past the count, a count past the capacity, a
// capacity without room for the added pass.
TEST_F(StandardFallbackTest, OutOfRangePassesAndCountsAreDeclined) {
  MD m = Material();
  // Lights, a shadow bit and a parallax map give the first three fallbacks work to do, so their
  // refusals come from the arguments.
  m.Set(MD::POINTLIGHTCOUNT, 4);
  m.Set(MD::SHADOWMAPFORLIGHT, 1);
  m.Set(MD::PARALLAXMAPCOUNT, 1);
  Plan(m, 2);
  for (Fallback f : {&SM::HalvePixelLights, &SM::DisableShadowMaps, &SM::StripParallax, &SM::MoveEnvironmentToPass}) {
    // Valid indices are 0 and 1 for a count of 2, so the failed pass 2 is the first one outside.
    uint32_t count = 2, state = 0;
    EXPECT_FALSE(f(m, 5, 2, passes_, kCapacity, &count, &state));
    // A count larger than the array must be refused before any record is touched, or shifting the
    // records would run past the end.
    count = kCapacity + 1;
    EXPECT_FALSE(f(m, 5, 0, passes_, kCapacity, &count, &state));
    EXPECT_FALSE(f(m, 5, 0, passes_, kCapacity, nullptr, &state));
  }
  // A count at the capacity has no record left to write.
  uint32_t count = 2, state = 0;
  // The same call with a growing capacity: two passes become three, and one record has to stay
  // free beyond that, so 2 and 3 are refused and 4 is enough.
  EXPECT_FALSE(SM::HalvePixelLights(m, 1, 0, passes_, 2, &count, &state));
  EXPECT_FALSE(SM::HalvePixelLights(m, 1, 0, passes_, 3, &count, &state));
  EXPECT_TRUE(SM::HalvePixelLights(m, 1, 0, passes_, 4, &count, &state));
  EXPECT_EQ(count, 3u);
}

// The creation loop over random descriptors whose every pass fails: the fallbacks end it, with at
// most nine records and a bounded number of acts each.
TEST_F(StandardFallbackTest, TheCreationLoopEndsForRandomDescriptors) {
  // The fixed seed repeats the same descriptors on every run, so the round number in the trace is
  // enough to find a failing one again.
  std::mt19937 random(159);
  auto pick = [&](uint32_t n) { return uint32_t(random() % n); };
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    MD m = Material();
    m.Set(MD::POINTLIGHTCOUNT, pick(16));
    m.Set(MD::DIRLIGHTCOUNT, pick(16));
    m.Set(MD::SPOTLIGHTCOUNT, pick(16));
    m.Set(MD::PERVERTEXLIGHTING, pick(2));
    // 256 covers every pattern of the eight shadow bits, including bits for lights that the
    // descriptor does not have.
    m.Set(MD::SHADOWMAPFORLIGHT, pick(256));
    m.Set(MD::PARALLAXMAPCOUNT, pick(2));
    m.Set(MD::BASEMAPCOUNT, pick(2));
    m.Set(MD::NORMALMAPCOUNT, pick(2));
    m.Set(MD::GLOWMAPCOUNT, pick(2));
    m.Set(MD::ENVMAPTYPE, pick(6));
    m.Set(MD::DECALMAPCOUNT, pick(4));
    // Slots of absent maps get a set as well, so leftover entries must not disturb the fallbacks.
    for (uint32_t slot = 0; slot < MD::MAP_SLOT_COUNT; ++slot) m.SetMapUVSet(slot, pick(8), pick(2) != 0);

    // This material only shows that installing registers the expected number of fallbacks. The
    // plans come from the fixture's own, and the loop calls the functions directly.
    NiPointer<NiStandardMaterial> material = new NiStandardMaterial(NiStandardMaterial::CreateFragmentLibrary(), false);
    material->InstallFallbacks();
    ASSERT_EQ(material->GetFallbackCount(), SM::FALLBACK_COUNT);
    // The list must have exactly FALLBACK_COUNT entries. With fewer the rest would be null, and
    // the loop would call through a null pointer.
    static constexpr Fallback kOrder[SM::FALLBACK_COUNT] = {
        &SM::HalvePixelLights,      &SM::DisableShadowMaps,
        &SM::DisableShadowsThenHalveLights,
        &SM::HalveVertexLights,     &SM::MoveEnvironmentToPass,
        &SM::DisableShadowsThenMoveEnvironment,
        &SM::StripParallax,         &SM::StripParallaxThenHalveLights,
        &SM::DisableShadowsStripParallaxHalveLights};
    uint32_t acts[SM::FALLBACK_COUNT] = {};
    // Counts the calls of a whole round over all fallbacks. The limit turns a fallback that never
    // declines into a failed check instead of a test that hangs.
    uint32_t steps = 0;
    for (uint32_t f = 0; f < SM::FALLBACK_COUNT && steps < 10000; ++f) {
      // Every fallback starts from a fresh plan with state 0, so what one of them did does not
      // limit the next.
      Plan(m);
      uint32_t count = count_, state = 0;
      // Pixel failure, vertex failure, and both at once as 1 + 4.
      const uint32_t failures[3] = {1, 4, 5};
      // The step is counted before the call, so declined calls count too. A pass may be picked at
      // random because the plan gives at least one; pick(0) would divide by zero.
      while (++steps < 10000 && kOrder[f](m, failures[pick(3)], pick(count), passes_, kCapacity, &count, &state)) {
        ++acts[f];
        ASSERT_LE(count, kCapacity - 1);
        // Up to three acts for each record are allowed, a generous bound that still catches a
        // fallback that reports success without making progress.
        ASSERT_LE(acts[f], 3 * kCapacity);
      }
    }
    EXPECT_LT(steps, 10000u);
  }
}

}  // namespace
