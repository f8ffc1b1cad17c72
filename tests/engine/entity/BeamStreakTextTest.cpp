// Beams between two actors' bones (the bowed curve and the lightning paths of a line model),
// particle systems drawn as streaks, and texts painted into named geometries: over models the
// NIF writer puts into the "Effect" folder, a camera at a known place and a recording text
// service. The drawn beam and streaks are checked in frames of the drawing backend.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/entity/GeEffectChainwave.h"
#include "engine/entity/GeEffectParticle.h"
#include "engine/entity/GeEffectText.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/scene/GeSceneCamera.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/geometry/NiPointsData.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiParticleSystem.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/DdsWriter.h"

namespace beamfx {
namespace {

using namespace actorload;
using actortest::EngineCopy;
using actortest::TestActor;

constexpr float kNear = 0.01f;

// The camera the effects face: looking along +y (its first column), z up.
NiPointer<NiCamera> g_camera;
// The hook is a plain function pointer and can capture nothing, so the camera lives in a global
// that is read on every call. The fixture sets it before installing the hook and drops it only
// after the old hooks are back.
const NiCamera* TestCamera() { return g_camera; }

// Sixteen texels of one colour, stored blue first, then green, red and alpha. SolidDds(250, 40,
// 200) therefore puts 200 into byte 0 and 250 into byte 2, the same order in which the frame
// checks read a screenshot pixel.
std::string SolidDds(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  DdsFile dds;
  dds.width = dds.height = 4;
  for (int i = 0; i < 16; ++i) dds.texels.insert(dds.texels.end(), {b, g, r, a});
  return WriteDds(dds);
}

// A line geometry through the points.
NiLines* Line(const std::vector<GePoint3>& points) {
  // A point's flag says whether a segment runs from it to the next one, so the last point gets 0:
  // seven points make six segments. The list must not be empty, because back() is undefined on an
  // empty vector.
  std::vector<uint8_t> flags(points.size(), 1);
  flags.back() = 0;
  auto* data = new NiLinesData(uint16_t(points.size()), EngineCopy(points), nullptr, nullptr, nullptr, 0, 0,
                               EngineCopy(flags));
  auto* lines = new NiLines;
  lines->SetModelData(data);
  return lines;
}

// Seven points from (0, 0, 0) to (60, 0, 0), the inner ones lifted sideways by `side` (path i of
// a bolt model gets side 10 i + 5).
std::vector<GePoint3> BoltPath(float side) {
  std::vector<GePoint3> p;
  // The two ends stay on the x axis, so the chord from start to end is exactly 60 long whatever
  // the side is. The scale to the targets' distance follows from that: 600 / 60 = 10.
  for (int i = 0; i <= 6; ++i) p.push_back(GePoint3{10.0f * float(i), (i == 0 || i == 6) ? 0.0f : side, 0.0f});
  return p;
}

// A particle system of `capacity` slots in the model's frame, with render states that draw its
// texture's colour as it is (the texture replaces the lit colour).
NiParticleSystem* Particles(uint16_t capacity, const char* name) {
  auto* system = new NiParticleSystem(new NiPSysData(capacity, true, false, false), false);
  system->SetName(name);
  auto* material = new NiMaterialProperty;
  material->SetEmittance(NiColor{1.0f, 1.0f, 1.0f});
  system->AddProperty(material);
  auto* texturing = new NiTexturingProperty;
  // The base map starts without a texture. The drawing test names one through the effect's
  // textureFile and expects its colour on the streaks, so the slot has to be there to receive it.
  texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 0));
  texturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
  system->AddProperty(texturing);
  return system;
}

// One recorded call of the text hook. The strings are copied, so they stay readable after the
// call, but root is a bare address kept for comparison only: a test that compares roots must keep
// the models alive, or a new model could get the address of an old one.
struct TextCall {
  NiAVObject* root;
  std::string text;
  float width, height, font;
  std::string geometry;
};
std::vector<TextCall> g_textCalls;
// Stands in for the text service: it paints nothing, notes the arguments and reports success. Both
// strings must be non-null, as they are turned into std::string.
bool RecordText(NiAVObject* root, const char* text, const float size[2], float font, const char* geometry) {
  g_textCalls.push_back(TextCall{root, text, size[0], size[1], font, geometry});
  return true;
}

class BeamFixture : public ActorLoadFixture {
protected:
  void SetUp() override {
    ActorLoadFixture::SetUp();
    // After a fatal failure in the base set-up the rest is skipped, since it builds on what the
    // base prepares.
    if (HasFatalFailure()) return;
    g_camera = new NiCamera;
    g_camera->SetRotate(GeMatrix3(GePoint3{0, 1, 0}, GePoint3{0, 0, 1}, GePoint3{1, 0, 0}));
    // SetRotate changes only the local transform; Update derives the world transform from it.
    g_camera->Update(0.0f);
    // The hooks are saved whole and only the camera is replaced in a copy, so the other hooks of
    // the base fixture keep working and TearDown can put back exactly what was there.
    m_hooks = GetEntitySceneHooks();
    GeEntitySceneHooks hooks = m_hooks;
    hooks.camera = &TestCamera;
    SetEntitySceneHooks(hooks);
    SetEffectTextTextureHook(&RecordText);
    g_textCalls.clear();
    Put("Data\\Effect\\Beam.dds", SolidDds(250, 40, 200));
    Put("Data\\Effect\\Beam2.dds", SolidDds(20, 20, 250));
  }
  void TearDown() override {
    // The order matters: the actors go while the base fixture is still up, then the hooks are
    // restored, and the camera is released only when no hook returns it any more. The base fixture
    // is torn down last.
    actors.clear();
    SetEffectTextTextureHook(nullptr);
    SetEntitySceneHooks(m_hooks);
    g_camera = nullptr;
    ActorLoadFixture::TearDown();
  }
  // A registered actor whose model holds the bone at the point.
  TestActor* Actor(const char* bone, const GePoint3& at) {
    auto actor = std::make_unique<TestActor>();
    NiNode* root = NamedNode("Root");
    NiNode* node = NamedNode(bone);
    node->SetTranslate(at);
    root->AttachChild(node);
    actor->SetModel(root);
    // The id from the registry becomes the actor's user data. An actor that is not registered
    // would have no id by which the entity side could know it.
    actor->SetUserData(entities->GetActorInfo().Register(actor.get()));
    // The vector owns the actors through unique_ptr, so the raw pointers handed out stay valid
    // while it grows. They end when a test erases the element, which is how the tests make a
    // target disappear.
    actors.push_back(std::move(actor));
    return actors.back().get();
  }
  // Moves the bone within its model and then updates the model, because SetTranslate alone leaves
  // the world position as it was. The bone must exist in the model: the result of the lookup is
  // used without a check.
  static void MoveBone(TestActor* actor, const char* bone, const GePoint3& at) {
    actor->root->GetObjectByName(NiInternedString(bone))->SetTranslate(at);
    actor->root->Update(0.0f);
  }
  // A kind-6 beam from the caster's "Hand" to the target's "Chest", shown.
  GeEffectChainwaveImpl* Beam(TestActor* from, TestActor* to, GeEntityPtr& hold, const char* second = "") {
    // The caller keeps `hold` for as long as it uses the returned raw pointer. Null comes back
    // when the created entity is not of the expected class, so tests assert on it before going on.
    // No width, bend or progress is set here, which leaves the beam at its starting values.
    GeEffect::ChainwaveDesc desc;
    desc.firstTexture = "Beam.dds";
    desc.secondTexture = second;
    hold = entities->CreateEffect(desc, 0);
    auto* beam = dynamic_cast<GeEffectChainwaveImpl*>(hold.Get());
    if (!beam) return nullptr;
    beam->SetTarget(from);
    beam->SetTargetNodeName("Hand");
    beam->SetEndTarget(to);
    beam->SetEndTargetNodeName("Chest");
    beam->SetVisible(true);
    return beam;
  }
  // Gives the live geometry data, not a copy: tests fetch it once and read it again after later
  // updates, which relies on rebuilds writing into the same object. Null when the beam has no
  // ribbon.
  static NiTriShapeDynamicData* Ribbon(GeEffectChainwaveImpl* beam) {
    return beam->GetRibbon() ? static_cast<NiTriShapeDynamicData*>(beam->GetRibbon()->GetModelData()) : nullptr;
  }
  // Cross-section `pair` of the ribbon is made of vertices 2 x pair and 2 x pair + 1, one on
  // either edge, so their mean lies on the centre line. Pair 20, for example, is vertices 40 and
  // 41.
  static GePoint3 Centre(NiGeometryData* data, uint32_t pair) {
    const GePoint3* v = data->GetVertices();
    return (v[2 * pair] + v[2 * pair + 1]) * 0.5f;
  }

  // The hooks as they were before SetUp changed the camera.
  GeEntitySceneHooks m_hooks;
  std::vector<std::unique_ptr<TestActor>> actors;
};

// Compares by distance, not by component, so the tolerance is the radius of a ball around the
// expected point.
bool Near(const GePoint3& a, const GePoint3& b, float tolerance = 0.05f) { return (a - b).Length() <= tolerance; }

// ---- the curve beam

TEST_F(BeamFixture, SegmentsEdgesAndFadeFollowLengthWidthAndProgress) {
  // One beam: its length and width, the progress given to SetAlpha, the expected number of
  // segments and the expected alpha at chosen pairs.
  struct Row {
    float length, width, progress;
    uint16_t segments;
    std::vector<std::pair<uint32_t, float>> alphas;  // pair, alpha
  };
  // A segment covers 10 units, so 25 gives 2.5, rounded to 3, and 5000 would give 500 but stops at
  // 300. Up to progress 1 the beam grows from its start: at 0.5 of 100 pairs the alpha falls from
  // 1 at pair 50 to 0 at pair 70, so pair 60 has 0.5. From 1 to 2 the start retreats: at 1.5 the
  // alpha rises from 0 at pair 50 to 1 at pair 60. From 2 on, and at practically 0, nothing shows.
  // The last pair stays at 0 throughout.
  const Row rows[] = {
      {25.0f, 200.0f, 1.0f, 3, {{0, 1.0f}, {2, 1.0f}, {3, 0.0f}}},
      {5000.0f, 200.0f, 0.0f, 300, {{0, 0.0f}, {150, 0.0f}, {300, 0.0f}}},
      {1000.0f, 100.0f, 0.5f, 100, {{0, 1.0f}, {49, 1.0f}, {50, 1.0f}, {60, 0.5f}, {69, 0.05f}, {70, 0.0f}, {99, 0.0f}, {100, 0.0f}}},
      {1000.0f, 200.0f, 1.0f, 100, {{0, 1.0f}, {99, 1.0f}, {100, 0.0f}}},
      {1000.0f, 200.0f, 1.5f, 100, {{0, 0.0f}, {49, 0.0f}, {50, 0.0f}, {55, 0.5f}, {59, 0.9f}, {60, 1.0f}, {99, 1.0f}, {100, 0.0f}}},
      {1000.0f, 200.0f, 2.0f, 100, {{0, 0.0f}, {50, 0.0f}, {99, 0.0f}}},
      {1000.0f, 200.0f, 7.0f, 100, {{0, 0.0f}, {99, 0.0f}}},
      {1000.0f, 200.0f, 0.00005f, 100, {{0, 0.0f}, {50, 0.0f}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "length " << row.length << " progress " << row.progress);
    // Removes the actors of the previous row. Its beam is already released, because `hold` lives
    // inside the loop body.
    actors.clear();
    const GePoint3 S{100.0f, 50.0f, 80.0f}, T{100.0f + row.length, 50.0f, 80.0f};
    TestActor* caster = Actor("Hand", S);
    TestActor* target = Actor("Chest", T);
    GeEntityPtr hold;
    GeEffectChainwaveImpl* beam = Beam(caster, target, hold);
    ASSERT_NE(beam, nullptr);
    // A beam has no model root; what it draws is the ribbon.
    EXPECT_EQ(beam->GetRoot(), nullptr);
    NiTriShapeDynamicData* data = Ribbon(beam);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetActiveVertexCount(), 0) << "nothing active before the first rebuild";
    EXPECT_EQ(data->GetActiveTriangleCount(), 0);
    // With no bend the centre line is the straight chord, so the expected centres below can be
    // interpolated linearly between S and T.
    const float bend = 0.0f;
    beam->SetBend(&bend);
    beam->SetWidth(&row.width);
    beam->Update(0.05f);
    // No update follows before the checks, so SetAlpha itself has to bring the vertex colours in
    // line with the new progress.
    beam->SetAlpha(row.progress);
    // Two vertices at each of the segments + 1 cross-sections and two triangles between
    // neighbours: 3 segments give 8 vertices and 6 triangles.
    EXPECT_EQ(data->GetActiveVertexCount(), 2 * row.segments + 2);
    EXPECT_EQ(data->GetActiveTriangleCount(), 2 * row.segments);
    // Straight (no bend) and facing the camera: the edges lie 0.75 x width above and below.
    const GePoint3 edge{0.0f, 0.0f, 0.75f * row.width};
    const GePoint3* v = data->GetVertices();
    // Two pairs at either end are enough to show both the anchoring on the bones and the even
    // spacing. With 3 segments these are pairs 0, 1, 2 and 3, the whole ribbon.
    for (uint32_t pair : {0u, 1u, uint32_t(row.segments) - 1u, uint32_t(row.segments)}) {
      const GePoint3 centre = S + (T - S) * (float(pair) / float(row.segments));
      EXPECT_TRUE(Near(v[2 * pair], centre - edge, 0.1f)) << "pair " << pair;
      EXPECT_TRUE(Near(v[2 * pair + 1], centre + edge, 0.1f)) << "pair " << pair;
    }
    const NiColorA* c = data->GetColors();
    for (const auto& [pair, alpha] : row.alphas) {
      EXPECT_NEAR(c[2 * pair].a, alpha, 1e-4f) << "pair " << pair;
      // Both edges must carry exactly the same alpha, so the fade runs along the beam and not
      // across it.
      EXPECT_EQ(c[2 * pair + 1].a, c[2 * pair].a) << "pair " << pair;
    }
  }
}

TEST_F(BeamFixture, EachBeamBowsByItsOwnBendAndABendOfZeroIsStraight) {
  const GePoint3 S{0.0f, 0.0f, 100.0f}, T{400.0f, 0.0f, 100.0f};  // n = 40
  TestActor* caster = Actor("Hand", S);
  TestActor* target = Actor("Chest", T);
  GeEntityPtr first, second;
  GeEffectChainwaveImpl* a = Beam(caster, target, first);
  GeEffectChainwaveImpl* b = Beam(caster, target, second);
  ASSERT_TRUE(a && b);
  // Two beams between the same bones must not lie on top of each other, so their factors have to
  // differ.
  EXPECT_NE(a->GetBendFactor(), b->GetBendFactor());
  for (GeEffectChainwaveImpl* beam : {a, b}) {
    const float r = beam->GetBendFactor();
    EXPECT_GE(r, -1.0f);
    EXPECT_LE(r, 1.0f);
    beam->Update(0.05f);
    // The curve's middle lies 0.7 x bend x r to the side (Sv x Z points along -y here).
    const float side = -0.7f * 200.0f * r;
    EXPECT_TRUE(Near(Centre(Ribbon(beam), 20), GePoint3{200.0f, side, 100.0f}, 0.1f)) << r;
    EXPECT_TRUE(Near(Centre(Ribbon(beam), 0), S));
    EXPECT_TRUE(Near(Centre(Ribbon(beam), 40), T));
  }
  const float none = 0.0f;
  a->SetBend(&none);
  // The target moves by 1 so that the update has changed end points to lay the curve through. The
  // move is along z only, so any y that remains could come only from a bend.
  MoveBone(target, "Chest", T + GePoint3{0.0f, 0.0f, 1.0f});
  a->Update(0.05f);
  for (uint32_t pair : {5u, 20u, 35u}) EXPECT_NEAR(Centre(Ribbon(a), pair).y, 0.0f, 1e-3f) << pair;
}

TEST_F(BeamFixture, TheFirstTextureTilesByLengthAndTheSecondSpansTheBeamOnce) {
  TestActor* caster = Actor("Hand", GePoint3{0.0f, 0.0f, 0.0f});
  TestActor* target = Actor("Chest", GePoint3{250.0f, 0.0f, 0.0f});  // n = 25
  GeEntityPtr hold;
  GeEffectChainwaveImpl* beam = Beam(caster, target, hold, "Beam2.dds");
  ASSERT_NE(beam, nullptr);
  ASSERT_EQ(beam->GetTextureSetCount(), 2u);
  EXPECT_NE(beam->GetTexture(1), nullptr);
  // The tile option and the u expected at the far end of the first texture. Without tiling it
  // spans the beam once; with tiling it repeats every 100 units, so 250 / 100 = 2.5.
  struct Case {
    bool tile;
    float lastU;
  };
  for (const Case& c : {Case{false, 1.0f}, Case{true, 2.5f}}) {
    beam->SetOption(GeEffect::kBeamFlagOption, c.tile);
    // The second case lifts the target by 1, which gives the update a changed end point. The
    // length grows only to about 250.002: that still rounds to 25 segments, and u stays within the
    // tolerance of 2.5.
    MoveBone(target, "Chest", GePoint3{250.0f, 0.0f, c.tile ? 1.0f : 0.0f});
    beam->Update(0.05f);
    NiGeometryData* data = Ribbon(beam);
    // The first vertex of the last pair: pair 25 begins at vertex 50, and its partner on the other
    // edge is vertex 51.
    const uint32_t last = 2 * 25;
    EXPECT_NEAR(data->GetTextureSet(0)[last].u, c.lastU, 1e-3f) << c.tile;
    EXPECT_NEAR(data->GetTextureSet(1)[last].u, 1.0f, 1e-4f) << c.tile;
    // Pair 10 of 25 lies at 10 / 25 = 0.4 of the beam. The second texture ignores the tile option,
    // so both cases expect the same value.
    EXPECT_NEAR(data->GetTextureSet(1)[2 * 10].u, 0.4f, 1e-4f) << c.tile;
    EXPECT_EQ(data->GetTextureSet(0)[last + 1].v, 1.0f);
  }
  // The cinematic slots: a segment length of 50 gives 5 segments; lengths that are not positive
  // keep the last one.
  for (float length : {50.0f, 0.0f, -3.0f, NAN}) beam->SetValue(GeEffectChainwaveImpl::kSegmentLengthSlot, length);
  EXPECT_EQ(beam->GetValue(GeEffectChainwaveImpl::kSegmentLengthSlot), 50.0f);
  beam->SetValue(GeEffectChainwaveImpl::kWidthSlot, 120.0f);
  // Five segments make ten triangles. The count is read without an update in between, so writing a
  // slot has to rebuild the ribbon at once.
  EXPECT_EQ(Ribbon(beam)->GetActiveTriangleCount(), 10);
  EXPECT_EQ(beam->GetValue(GeEffectChainwaveImpl::kWidthSlot), 120.0f);
}

TEST_F(BeamFixture, RebuildRateForcesRebuildsAndARemovedTargetDeactivates) {
  TestActor* caster = Actor("Hand", GePoint3{0.0f, 0.0f, 0.0f});
  TestActor* target = Actor("Chest", GePoint3{300.0f, 0.0f, 0.0f});
  GeEntityPtr hold;
  GeEffectChainwaveImpl* beam = Beam(caster, target, hold);
  ASSERT_NE(beam, nullptr);
  beam->Update(0.05f);
  const float rate = 4.0f;
  beam->SetRebuildRate(&rate);
  // The period is the reciprocal of the rate: 1 / 4 = 0.25 seconds.
  EXPECT_FLOAT_EQ(beam->GetRebuildPeriod(), 0.25f);
  for (float bad : {-2.0f, NAN, INFINITY}) beam->SetRebuildRate(&bad);
  EXPECT_EQ(beam->GetValue(GeEffectChainwaveImpl::kRebuildRateSlot), 0.0f) << "bad rates switch rebuilds off";
  EXPECT_FLOAT_EQ(beam->GetRebuildPeriod(), 0.25f) << "and keep the period";
  // A missing bone: no rebuild, still active.
  beam->SetEndTargetNodeName("Nowhere");
  beam->Update(0.05f);
  // A bone that cannot be found may appear later, for instance with another model, so it must not
  // end the beam the way a vanished actor does.
  EXPECT_TRUE(beam->IsVisible());
  beam->SetEndTargetNodeName("Chest");
  // Destroys the target, the last actor added, while the beam still refers to it. The beam has to
  // notice this by itself at its next update.
  actors.pop_back();  // the target goes
  beam->Update(0.05f);
  EXPECT_FALSE(beam->IsVisible());
  EXPECT_TRUE(beam->GetRibbon()->GetAppCulled());
  // The start target gone: the next draw deactivates too.
  TestActor* again = Actor("Chest", GePoint3{300.0f, 0.0f, 0.0f});
  beam->SetEndTarget(again);
  beam->SetEndTargetNodeName("Chest");
  // The update above switched the beam off, so it must be shown again before the loss of the start
  // target can be seen to switch it off.
  beam->SetVisible(true);
  // Only the caster and the new target are left in the list, and the first of them is the caster.
  actors.erase(actors.begin());
  beam->Draw();
  EXPECT_FALSE(beam->IsVisible());
}

// ---- the path beam

class NifBeamTest : public BeamFixture {
protected:
  // Works like Beam, with a line model that supplies the paths. A model that is missing or has an
  // empty name still yields an effect, only one without paths, so null means nothing but a wrong
  // class.
  GeEffectNifChainwaveImpl* Bolt(const char* model, GeEntityPtr& hold, TestActor* from, TestActor* to) {
    GeEffect::NifChainwaveDesc desc;
    desc.firstTexture = "Beam.dds";
    desc.modelFile = model;
    desc.period = 0.1f;
    hold = entities->CreateEffect(desc, 0);
    auto* bolt = dynamic_cast<GeEffectNifChainwaveImpl*>(hold.Get());
    if (!bolt) return nullptr;
    bolt->SetTarget(from);
    bolt->SetTargetNodeName("Hand");
    bolt->SetEndTarget(to);
    bolt->SetEndTargetNodeName("Chest");
    bolt->SetVisible(true);
    return bolt;
  }
};

TEST_F(NifBeamTest, PathsComeInOrderLaidFromStartToEndAndOnlyTheEndsFollowTheTargets) {
  NiPointer<NiNode> model = NamedNode("Bolts");
  // Three paths with sides 5, 15 and 25. The side tells them apart after scaling, which is how the
  // order of the paths is checked.
  for (int i = 0; i < 3; ++i) model->AttachChild(Line(BoltPath(10.0f * float(i) + 5.0f)));
  // A child without a line adds no path, so the count below stays at 3.
  model->AttachChild(NamedNode("Empty"));
  PutNif("Data\\Effect\\Bolts.nif", model);
  TestActor* caster = Actor("Hand", GePoint3{0.0f, 0.0f, 0.0f});
  TestActor* target = Actor("Chest", GePoint3{600.0f, 0.0f, 0.0f});
  GeEntityPtr hold;
  GeEffectNifChainwaveImpl* bolt = Bolt("Bolts.nif", hold, caster, target);
  ASSERT_NE(bolt, nullptr);
  ASSERT_EQ(bolt->GetPaths().size(), 3u);
  EXPECT_EQ(bolt->GetRoot(), nullptr);
  bolt->Update(0.05f);  // points set, the period not yet passed: no path, nothing reshaped
  EXPECT_TRUE(bolt->GetCurrentPoints().empty());
  EXPECT_EQ(Ribbon(bolt)->GetActiveVertexCount(), 0);
  const float rate = 100.0f;
  bolt->SetRebuildRate(&rate);
  // Scale 600 / 60 along x: path i's inner points lie 10 x (10 i + 5) to the side.
  for (int expected : {0, 1, 2, 0}) {
    // A step of 0.11 is longer than the period of 0.1 from the description, and also longer than 1
    // / 100, so every update moves on to the next path. After path 2 the index wraps to 0.
    bolt->Update(0.11f);
    ASSERT_EQ(bolt->GetCurrentPoints().size(), 7u);
    // The model is scaled sideways as much as along its length: point 1 of path 2 goes from (10,
    // 25) to (100, 250).
    EXPECT_TRUE(Near(bolt->GetCurrentPoints()[1], GePoint3{100.0f, 100.0f * float(expected) + 50.0f, 0.0f}))
        << "path " << expected;
    EXPECT_EQ(Ribbon(bolt)->GetActiveVertexCount(), 2 * 6 + 2);
  }
  NiGeometryData* data = Ribbon(bolt);
  // Colours 0, 2 and 12 belong to pairs 0, 1 and 6, the first, second and last of the seven
  // cross-sections.
  EXPECT_EQ(data->GetColors()[0].a, 0.0f) << "fades in from its start";
  EXPECT_EQ(data->GetColors()[2].a, 1.0f);
  EXPECT_EQ(data->GetColors()[12].a, 0.0f) << "and out into its end";
  // Rate 0 and nothing moving: the path stays.
  const float zero = 0.0f;
  bolt->SetRebuildRate(&zero);
  const uint32_t index = bolt->GetPathIndex();
  // Together 0.3 seconds, well over the period of 0.1, so elapsed time alone does not change the
  // path once the rate is 0.
  for (int i = 0; i < 5; ++i) bolt->Update(0.06f);
  EXPECT_EQ(bolt->GetPathIndex(), index);
  // The target moves within one period: the inner pairs keep their places, the last follows.
  const GePoint3 inner = Centre(data, 3);
  bolt->Update(0.0f);
  MoveBone(target, "Chest", GePoint3{600.0f, 0.0f, 90.0f});
  bolt->Update(0.01f);
  EXPECT_EQ(bolt->GetPathIndex(), index);
  // The tolerance is much tighter than for the ends: the inner pairs must not shift even slightly
  // towards the moved target, which a rescaled path would make them do.
  EXPECT_TRUE(Near(Centre(data, 3), inner, 1e-3f));
  EXPECT_TRUE(Near(Centre(data, 6), GePoint3{600.0f, 0.0f, 90.0f}));
  EXPECT_TRUE(Near(Centre(data, 0), GePoint3{0.0f, 0.0f, 0.0f}));
}

TEST_F(NifBeamTest, ShortClosedOrMissingPathsNeverReshapeTheRibbon) {
  // Five points, one below the six a path needs to be taken.
  PutNif("Data\\Effect\\Short.nif", NamedNode("Short", Line({{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 5, 0}, {40, 0, 0}})));
  std::vector<GePoint3> closed = BoltPath(5.0f);
  // Seven points are enough in number, but with the last on top of the first the chord has length
  // 0, and there is nothing to scale or turn onto the line between the bones.
  closed.back() = closed.front();
  PutNif("Data\\Effect\\Closed.nif", NamedNode("Closed", Line(closed)));
  TestActor* caster = Actor("Hand", GePoint3{0.0f, 0.0f, 0.0f});
  TestActor* target = Actor("Chest", GePoint3{600.0f, 0.0f, 0.0f});
  for (const char* file : {"Short.nif", "Closed.nif", "Absent.nif", ""}) {
    SCOPED_TRACE(file);
    GeEntityPtr hold;
    GeEffectNifChainwaveImpl* bolt = Bolt(file, hold, caster, target);
    ASSERT_NE(bolt, nullptr);
    const float rate = 100.0f;
    bolt->SetRebuildRate(&rate);
    // Six steps of 0.06 make 0.36 seconds, so the period passes several times and a usable path
    // would have been picked up.
    for (int i = 0; i < 6; ++i) bolt->Update(0.06f);
    EXPECT_LT(bolt->GetCurrentPoints().size(), 6u);
    EXPECT_EQ(Ribbon(bolt)->GetActiveVertexCount(), 0);
  }
}

// ---- streaks

class StreakTest : public BeamFixture {
protected:
  // `scale` is the streak factor, which stretches the length of the streaks; the effect's own
  // scale is set separately with SetScale. As with the beams, `hold` must outlive the returned
  // pointer.
  GeEffectParticleImpl* Streaks(const char* model, GeEntityPtr& hold, float scale = 1.0f) {
    GeEffect::NifParticleDesc desc;
    desc.modelFile = model;
    desc.streakFactor = scale;
    hold = entities->CreateEffect(desc, 0);
    return dynamic_cast<GeEffectParticleImpl*>(hold.Get());
  }
  static NiPSysData* Data(GeEffectParticleImpl* effect, uint32_t system) {
    return NiDynamicCast<NiPSysData>(effect->GetSystem(system)->GetModelData());
  }
  // Particle p at the position with the velocity, radius r and size 2, alpha a.
  static void Set(NiPSysData* data, uint16_t p, const GePoint3& at, const GePoint3& velocity, float r, float a) {
    // Fills slot p only; it does not make the slot active. The caller must stay below the capacity
    // given to Particles and then call SetActiveVertexCount, or the particle is not counted.
    data->GetVertices()[p] = at;
    data->GetParticleInfo()[p].m_kVelocity = velocity;
    data->GetRadii()[p] = r;
    data->GetSizes()[p] = 2.0f;
    data->GetColors()[p] = NiColorA{1.0f, 1.0f, 1.0f, a};
  }
};

TEST_F(StreakTest, TwoSystemsOf1500FillTheMeshTo2048AndAreHidden) {
  NiPointer<NiNode> model = NamedNode("Sparks");
  model->AttachChild(Particles(1500, "First"));
  model->AttachChild(NamedNode("Inner", Particles(1500, "Second")));
  PutNif("Data\\Effect\\Many.nif", model);
  GeEntityPtr hold;
  GeEffectParticleImpl* effect = Streaks("Many.nif", hold);
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetSystemCount(), 2u);
  for (uint32_t s = 0; s < 2; ++s) {
    NiPSysData* data = Data(effect, s);
    for (uint16_t p = 0; p < 1500; ++p) Set(data, p, GePoint3{float(p), 0.0f, 0.0f}, GePoint3{0.0f, 0.0f, 5.0f}, 1.0f, 1.0f);
    data->SetActiveVertexCount(1500);
    // The systems are culled from the scene, because the streak mesh is drawn in their place.
    EXPECT_TRUE(effect->GetSystem(s)->GetAppCulled());
  }
  effect->Update(0.05f);
  // The 3000 active particles exceed the mesh. The first system takes 1500 quads, the second gets
  // the remaining 548, and its other particles are left out.
  EXPECT_EQ(effect->GetQuadsUsed(), 2048u);
  auto* mesh = static_cast<NiTriShapeDynamicData*>(effect->GetStreakMesh()->GetModelData());
  EXPECT_EQ(mesh->GetActiveVertexCount(), 4 * 2048);
  EXPECT_EQ(mesh->GetActiveTriangleCount(), 2 * 2048);
  // The mesh uses the very property state of the first system, compared as the same object, and so
  // draws with that system's texture and material.
  EXPECT_EQ(effect->GetStreakMesh()->GetPropertyState(), effect->GetSystem(0)->GetPropertyState());
  // Quad 1500 is the second system's first particle.
  EXPECT_TRUE(Near(mesh->GetVertices()[4 * 1500 + 2] - mesh->GetVertices()[4 * 1500], GePoint3{0.0f, 0.0f, -5.0f}));
}

TEST_F(StreakTest, QuadsRunBackAlongVelocityFacingTheCameraInTheModelsPlace) {
  PutNif("Data\\Effect\\Few.nif", NamedNode("Few", Particles(3, "Few")));
  struct Case {
    float scale;
    GePoint3 velocity;
    GePoint3 half;   // pos + half is vertex 0
    GePoint3 trail;  // vertex 2 - vertex 0
  };
  // Effect scale 2 at (10, 20, 30); radius 3, size 2: half width 12 across x (V x z is +x).
  const Case cases[] = {
      {1.0f, {0.0f, 0.0f, 10.0f}, {12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -20.0f}},
      {0.5f, {0.0f, 0.0f, 10.0f}, {12.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -10.0f}},
      {1.0f, {0.0f, 0.0f, -0.1f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.2f}},  // at rest: no width
      {0.0f, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},  // scale 0: nothing
  };
  // Quad layout: vertices 0 and 1 are the two sides at the particle, 2 and 3 the same sides at the
  // tail. The tail lies at minus velocity x factor x effect scale, so 10 x 1 x 2 gives -20 and a
  // factor of 0.5 gives -10. A factor of 0 still uses up a quad, with all four corners in one
  // point.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " velocity z " << c.velocity.z);
    GeEntityPtr hold;
    GeEffectParticleImpl* effect = Streaks("Few.nif", hold, c.scale);
    ASSERT_NE(effect, nullptr);
    effect->SetScale(2.0f);
    effect->SetPosition(GePoint3{10.0f, 20.0f, 30.0f});
    NiPSysData* data = Data(effect, 0);
    Set(data, 0, GePoint3{5.0f, 0.0f, 1.0f}, c.velocity, 3.0f, 0.8f);
    data->SetActiveVertexCount(1);
    // A step of 0 rebuilds the mesh without moving the particle on from the values just written.
    effect->Update(0.0f);
    ASSERT_EQ(effect->GetQuadsUsed(), 1u);
    NiGeometryData* mesh = effect->GetStreakMesh()->GetModelData();
    const GePoint3* v = mesh->GetVertices();
    // The particle's place goes through the effect's transform: 2 x (5, 0, 1) + (10, 20, 30) =
    // (20, 20, 32).
    const GePoint3 pos{20.0f, 20.0f, 32.0f};
    EXPECT_TRUE(Near(v[0], pos + c.half));
    EXPECT_TRUE(Near(v[1], pos - c.half));
    EXPECT_TRUE(Near(v[2] - v[0], c.trail));
    EXPECT_TRUE(Near(v[3] - v[1], c.trail));
    const NiColorA* colours = mesh->GetColors();
    EXPECT_FLOAT_EQ(colours[0].a, 0.8f);
    EXPECT_FLOAT_EQ(colours[1].a, 0.8f);
    // The tail is fainter than the head: 0.2 against the particle's own 0.8, so a streak fades out
    // backwards.
    EXPECT_FLOAT_EQ(colours[2].a, 0.2f);
    // The particle itself was set to white, so a red of 0 shows that its colour is not carried
    // over into the mesh.
    EXPECT_EQ(colours[0].r, 0.0f) << "only the alpha is written";
  }
}

TEST_F(StreakTest, AModelWithoutParticlesIsAPlainModelEffectAndOtherKindsAreRefused) {
  PutNif("Data\\Effect\\Plain.nif", NamedNode("Plain", actortest::MakeSquare("Face", 5.0f, NiColor{1, 1, 1}, false)));
  GeEntityPtr hold;
  GeEffectParticleImpl* effect = Streaks("Plain.nif", hold);
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(effect->GetRoot(), nullptr);
  effect->Update(0.05f);
  EXPECT_EQ(effect->GetSystemCount(), 0u);
  EXPECT_EQ(effect->GetQuadsUsed(), 0u);
  EXPECT_EQ(effect->GetFilePath(), "Plain.nif");
  GeEffect::NifDesc other;
  // The effect accepts only its own kind of description. This one also names a model, and it is
  // refused all the same.
  EXPECT_FALSE(effect->Load(other, false));
}

// ---- texts

TEST(ComposeAttachStringTest, TextsArePaddedToTheirFieldInCharacters) {
  // A text, the width of its field, its format and the expected result, prefix included.
  struct Row {
    std::string text;
    int32_t max, format;
    std::string composed;
  };
  const std::string p = "<Style>";
  // Format 1 centres the text and puts an odd space on the right: three spare places become one
  // before and two after. Formats 2 and 7 push it to the right, and 0 adds nothing. A text that is
  // empty or longer than its field gives an empty string, without even the prefix. The four high
  // bytes count as two characters, so a field of 4 leaves one space on either side.
  const Row rows[] = {
      {"abc", 6, 1, p + " abc  "},
      {"abc", 6, 2, p + "   abc"},
      {"abc", 6, 7, p + "   abc"},
      {"abc", 6, 0, p + "abc"},
      {"abc", 3, 1, p + "abc"},
      {"abc", 2, 1, ""},
      {"abc", -4, 2, ""},
      {"", 5, 1, ""},
      {"\xD6\xD0\xCE\xC4", 4, 1, p + " \xD6\xD0\xCE\xC4 "},
      {"\xD6\xD0\xCE\xC4", 1, 0, ""},
  };
  for (const Row& row : rows) {
    AxNifAttachString item;
    item.strAttachString = row.text;
    item.iTextMaxNum = row.max;
    item.iTextFormat = row.format;
    EXPECT_EQ(ComposeAttachString(item, p), row.composed) << row.text << " " << row.max << " " << row.format;
  }
  // A field of any width pads to at most the largest field.
  AxNifAttachString wide;
  wide.strAttachString = "abc";
  wide.iTextMaxNum = INT_MAX;
  wide.iTextFormat = 2;
  // Without the upper limit this field would ask for a string of about two gigabytes.
  EXPECT_EQ(ComposeAttachString(wide, p).size(), p.size() + size_t(GeEffectTextItems::kMaxFieldWidth));
}

TEST(TextItemsTest, OneEntryPerGeometryTheLaterWinningUnlessItComposesTheSame) {
  // All items name the same geometry, so they compete for one entry. The attach node and the odd
  // flag differ, which shows whose entry was kept.
  auto item = [](const char* text, const char* even, uint8_t odd) {
    AxNifAttachString i;
    i.strAttachString = text;
    i.strGeometryName = "Plate";
    i.iTextMaxNum = 4;
    i.strEvenAttachNodeName = even;
    i.bOdd = odd;
    return i;
  };
  GeEffectTextItems changed;
  // "cd" composes differently from "ab", so the later item replaces the whole entry, attach node
  // included.
  changed.SetTextItems("", {item("ab", "First", 0), item("cd", "Second", 1)}, 16);
  ASSERT_EQ(changed.Items().size(), 1u);
  EXPECT_EQ(changed.Items().at("Plate").evenAttachNodeName, "Second");
  EXPECT_EQ(changed.Items().at("Plate").composed, "cd");
  GeEffectTextItems same;
  // Both items compose to "ab". The first entry then stays untouched, so the second item's node
  // and flag are lost although they differ.
  same.SetTextItems("", {item("ab", "First", 0), item("ab", "Second", 1)}, 16);
  EXPECT_EQ(same.Items().at("Plate").evenAttachNodeName, "First");
  EXPECT_EQ(same.Items().at("Plate").odd, 0);
}

class TextEffectTest : public BeamFixture {};

TEST_F(TextEffectTest, TextTexturesAreFourByTwoFontSizesAndBadSizesDrawNothing) {
  struct Row {
    int32_t font;
    bool drawn;
    float width, height;
  };
  for (const Row& row : {Row{32, true, 128.0f, 64.0f}, Row{1, true, 4.0f, 2.0f}, Row{0, false, 0, 0}, Row{-8, false, 0, 0}}) {
    float size[2] = {-1.0f, -1.0f}, font = -1.0f;
    EXPECT_EQ(TextTextureSize(row.font, size, font), row.drawn) << row.font;
    // For a refused font size only the return value counts; the output values are not checked.
    if (!row.drawn) continue;
    EXPECT_EQ(size[0], row.width);
    EXPECT_EQ(size[1], row.height);
    EXPECT_EQ(font, float(row.font));
  }
  const D3DCAPS9& caps = Module()->GetRenderer()->GetDeviceCaps();
  float size[2], font;
  // Four times INT_MAX does not fit into an int. The result has to be cut to the largest texture
  // the device allows, and the check for a positive width catches a product that wrapped round.
  ASSERT_TRUE(TextTextureSize(INT_MAX, size, font));
  EXPECT_LE(size[0], float(caps.MaxTextureWidth));
  EXPECT_LE(size[1], float(caps.MaxTextureHeight));
  EXPECT_GT(size[0], 0.0f);
}

// "Sign" > geometry "Label", nodes "Left" and "Right".
NiPointer<NiNode> SignModel(const char* rootName) {
  // The label starts directly under the root, beside the two nodes, so finding it under "Left" or
  // "Right" afterwards proves that the effect moved it.
  NiPointer<NiNode> root = NamedNode(rootName);
  root->AttachChild(actortest::MakeSquare("Label", 5.0f, NiColor{1, 1, 1}, true));
  root->AttachChild(NamedNode("Left"));
  root->AttachChild(NamedNode("Right"));
  return root;
}

// A centred field of six characters: "abc" becomes " abc  ". `odd` chooses the node the label is
// hung under, "Left" for 0 and "Right" for 1.
AxNifAttachString LabelItem(const char* text, uint8_t odd = 0) {
  AxNifAttachString item;
  item.strAttachString = text;
  item.strGeometryName = "Label";
  item.iTextMaxNum = 6;
  item.iTextFormat = 1;
  item.strEvenAttachNodeName = "Left";
  item.strOddAttachNodeName = "Right";
  item.bOdd = odd;
  return item;
}

TEST_F(TextEffectTest, TheModelEffectDrawsItsTextsWhenTheModelArrives) {
  PutNif("Data\\Effect\\Sign.nif", SignModel("Sign"));
  GeEffect::NifDrawTextDesc desc;
  desc.modelFile = "Sign.nif";
  desc.text = "<S>";
  desc.fontSize = 32;
  desc.items = {LabelItem("abc"), LabelItem("toolongtext")};
  // The second item needs a geometry name of its own, or it would compete with the first for the
  // same entry. The model has no such geometry, yet the service is still called for it.
  desc.items[1].strGeometryName = "Missing";
  desc.scale = 3.0f;
  // The texts are drawn during creation: the calls are checked below without any update in
  // between.
  GeEntityPtr hold = entities->CreateEffect(desc, 0);
  auto* effect = dynamic_cast<GeEffectNIFDrawText*>(hold.Get());
  ASSERT_NE(effect, nullptr);
  ASSERT_NE(effect->GetRoot(), nullptr);
  ASSERT_EQ(g_textCalls.size(), 2u);  // in key order: "Label", then "Missing"
  EXPECT_EQ(g_textCalls[0].root, effect->GetRoot());
  EXPECT_EQ(g_textCalls[0].text, "<S> abc  ");
  EXPECT_EQ(g_textCalls[0].width, 128.0f);
  EXPECT_EQ(g_textCalls[0].height, 64.0f);
  EXPECT_EQ(g_textCalls[0].font, 32.0f);
  EXPECT_EQ(g_textCalls[0].geometry, "Label");
  EXPECT_EQ(g_textCalls[1].text, "") << "a text longer than its field";
  EXPECT_STREQ(effect->GetRoot()->GetObjectByName(NiInternedString("Label"))->GetParent()->GetName().c_str(), "Left");
  EXPECT_EQ(effect->GetScale(), 3.0f);
  GeEffect::ReplaceTextTextureDesc other;
  EXPECT_FALSE(effect->Load(other, false));
}

TEST_F(TextEffectTest, TheTargetsModelGetsTheTextsAgainWhenItChanges) {
  TestActor* actor = Actor("Head", GePoint3{});
  // Replaces the plain model made by Actor with one in which "Head" is a whole sign below the
  // body, so the target node is not the model's root.
  actor->SetModel(NamedNode("Body", SignModel("Head")));
  GeEffect::ReplaceTextTextureDesc desc;
  desc.text = "<T>";
  desc.fontSize = 16;
  desc.items = {LabelItem("ab", 1)};
  GeEntityPtr hold = entities->CreateEffect(desc, 0);
  auto* effect = dynamic_cast<GeEffectReplaceTextTexture*>(hold.Get());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetRoot(), nullptr);
  // Without a target the effect has no model to paint, and the update must pass without calling
  // the service.
  effect->Update(0.05f);
  EXPECT_TRUE(g_textCalls.empty()) << "no target yet";
  effect->SetTarget(actor);
  effect->SetTargetNodeName("Head");
  effect->Update(0.05f);
  ASSERT_EQ(g_textCalls.size(), 1u);
  NiAVObject* head = actor->FindNode("Head");
  // The service gets the node named as target, not the root of the actor's model, so a geometry of
  // the same name elsewhere in the body is left alone.
  EXPECT_EQ(g_textCalls[0].root, head);
  EXPECT_EQ(g_textCalls[0].text, "<T>  ab  ");
  EXPECT_EQ(g_textCalls[0].width, 64.0f);
  EXPECT_STREQ(head->GetObjectByName(NiInternedString("Label"))->GetParent()->GetName().c_str(), "Right")
      << "the odd node";
  effect->Update(0.05f);
  EXPECT_EQ(g_textCalls.size(), 1u) << "the same model is not drawn again";
  NiPointer<NiNode> firstModel = actor->root;  // kept, so that the next model cannot take its place
  // The new model has a "Head" too. The name and the actor stay the same, so only the changed node
  // can tell the effect to draw again.
  actor->SetModel(NamedNode("Armoured", SignModel("Head")));
  effect->Update(0.05f);
  ASSERT_EQ(g_textCalls.size(), 2u);
  EXPECT_EQ(g_textCalls[1].root, actor->FindNode("Head"));
  EXPECT_NE(g_textCalls[1].root, head);
  SetEffectTextTextureHook(nullptr);
  actor->SetModel(NamedNode("Plain", SignModel("Head")));
  effect->Update(0.05f);  // without a service nothing is drawn, nothing breaks
  EXPECT_EQ(g_textCalls.size(), 2u);
}

// ---- frames

class BeamDrawTest : public ActorDrawTest {
protected:
  void SetUp() override {
    ActorDrawTest::SetUp();
    if (HasFatalFailure()) return;
    Put("Data\\Effect\\Beam.dds", SolidDds(250, 40, 200));
    Put("Data\\Effect\\Spark.dds", SolidDds(30, 230, 60));
    Prepare();
  }
  void TearDown() override {
    // The actors go before the base fixture takes down what they are registered with.
    actors.clear();
    ActorDrawTest::TearDown();
  }
  TestActor* Actor(const char* bone, const GePoint3& at) {
    auto actor = std::make_unique<TestActor>();
    NiNode* node = NamedNode(bone);
    node->SetTranslate(at);
    actor->SetModel(NamedNode("Root", node));
    actor->SetUserData(entities->GetActorInfo().Register(actor.get()));
    actors.push_back(std::move(actor));
    return actors.back().get();
  }
  // The frame with the effect drawn over the cleared scene.
  bool DrawEffect(GeEffect* effect, ScreenShot& shot, const char* file) {
    GeGraphicsModuleImpl* g = Module();
    // The effect is drawn after the scene and so lies over it, and the picture is read back once
    // the frame has been presented. False means that no frame could be begun or read, which the
    // tests treat as a failure, not as a wrong colour.
    if (!g->BeginMainFrame(true)) return false;
    g->ClearRendererCamera();
    scene->Render();
    effect->Draw();
    g->PresentFrame();
    if (!ReadScreenShot(Renderer(), 640, 480, shot)) return false;
    // The pictures are written to disk only when the environment variable names a directory; the
    // checks do not depend on them.
    if (const char* dir = std::getenv("GE_SCREENSHOT_DIR")) Renderer()->SaveScreenShot((std::string(dir) + "/" + file).c_str(), 1);
    return true;
  }
  // Compares a pixel stored blue first with a colour given as red, green, blue. Inside this class
  // it hides the Near that compares points. A null pixel counts as no match.
  static bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
    return p && std::abs(p[2] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[0] - b) <= tolerance;
  }
  std::vector<std::unique_ptr<TestActor>> actors;
};

// A bowed beam between two bones in view: its texture's colour on the computed curve at a
// quarter, the half and three quarters of its length; the clear colour past its end and far
// to the side of its middle.
TEST_F(BeamDrawTest, TheBeamDrawsItsTextureAlongTheComputedCurveAndNothingBeyond) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // The fixed view follows the focus actor, so an actor at a known place makes the screen position
  // of each world point computable.
  TestKfmActor* focus = MakeKfmActor();
  focus->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  map->AddActor(focus);
  scene->SetFocusActor(focus);
  scene->GetSceneCamera()->SetFixedView(60.0f, 900.0f);
  scene->Update(0.05f);
  const GePoint3 S{300.0f, 500.0f, 60.0f}, T{700.0f, 500.0f, 60.0f};  // n = 40
  TestActor* caster = Actor("Hand", S);
  TestActor* target = Actor("Chest", T);
  GeEffect::ChainwaveDesc desc;
  desc.firstTexture = "Beam.dds";
  GeEntityPtr hold = entities->CreateEffect(desc, 0);
  auto* beam = dynamic_cast<GeEffectChainwaveImpl*>(hold.Get());
  ASSERT_NE(beam, nullptr);
  // Beams otherwise bow by a factor of their own that differs from beam to beam; a fixed 0.8 makes
  // the curve computable.
  beam->SetBendFactor(0.8f);
  beam->SetTarget(caster);
  beam->SetTargetNodeName("Hand");
  beam->SetEndTarget(target);
  beam->SetEndTargetNodeName("Chest");
  const float width = 30.0f;
  beam->SetWidth(&width);
  beam->SetVisible(true);
  beam->SetAlpha(1.0f);
  beam->Update(0.05f);
  ScreenShot shot;
  ASSERT_TRUE(DrawEffect(beam, shot, "beam.png"));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  // The quartic curve with P1..P3 bowed by Nv = 200 x 0.8 x (0, -1, 0).
  const GePoint3 D = T - S, Nv{0.0f, -160.0f, 0.0f};
  // The control points divide the chord evenly, so x grows linearly with t and only y bows. At t =
  // 0.25 the offset is (108 x 0.5 + 54 x 1.2 + 12 x 0.5) / 256 = 0.4875 of Nv, which is 78, so the
  // point is (400, 422, 60).
  const GePoint3 P[5] = {S, S + D * 0.25f + Nv * 0.5f, S + D * 0.5f + Nv * 1.2f, S + D * 0.75f + Nv * 0.5f, T};
  for (float t : {0.25f, 0.5f, 0.75f}) {
    const float s = 1.0f - t;
    const GePoint3 c = P[0] * (s * s * s * s) + P[1] * (4 * s * s * s * t) + P[2] * (6 * s * s * t * t) +
                       P[3] * (4 * s * t * t * t) + P[4] * (t * t * t * t);
    const uint8_t* p = At(shot, c);
    ASSERT_NE(p, nullptr) << t;
    EXPECT_TRUE(Near(p, 250, 40, 200, 8)) << "t " << t << ": " << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
  }
  EXPECT_TRUE(IsClear(At(shot, T + D * 0.15f))) << "past the end";
  // The beam bows towards -y, so this point 200 units towards +y is on the empty side.
  EXPECT_TRUE(IsClear(At(shot, S + D * 0.5f + GePoint3{0.0f, 200.0f, 0.0f}))) << "beside the middle";
  // Retracted past 2: nothing is drawn.
  beam->SetAlpha(2.0f);
  ASSERT_TRUE(DrawEffect(beam, shot, "beam_gone.png"));
  // The middle of the curve at y = 500 - 112 = 388, where the first frame had the beam's colour.
  // It must be clear now, although no update ran after SetAlpha.
  EXPECT_TRUE(IsClear(At(shot, S + D * 0.5f + Nv * 0.7f)));
  map->RemoveActor(focus);
}

// Particles with known velocities drawn as streaks: the spark texture's colour halfway along
// each streak, the clear colour ahead of each particle.
TEST_F(BeamDrawTest, StreaksDrawAtTheComputedPlacesFromEachParticleBackAlongItsVelocity) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  TestKfmActor* focus = MakeKfmActor();
  focus->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  map->AddActor(focus);
  scene->SetFocusActor(focus);
  scene->GetSceneCamera()->SetFixedView(60.0f, 900.0f);
  scene->Update(0.05f);
  NiPointer<NiNode> model = NamedNode("Sparks", Particles(3, "Sparks"));
  PutNif("Data\\Effect\\Sparks.nif", model);
  GeEffect::NifParticleDesc desc;
  desc.modelFile = "Sparks.nif";
  desc.textureFile = "Spark.dds";
  // Streaks twice as long as the velocity, which is why the expected tail below uses velocity x 2.
  desc.streakFactor = 2.0f;
  GeEntityPtr hold = entities->CreateEffect(desc, 0);
  auto* effect = dynamic_cast<GeEffectParticleImpl*>(hold.Get());
  ASSERT_NE(effect, nullptr);
  ASSERT_EQ(effect->GetSystemCount(), 1u);
  effect->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  auto* data = NiDynamicCast<NiPSysData>(effect->GetSystem(0)->GetModelData());
  // Across the view (the camera looks along x): two rising, one moving sideways.
  const GePoint3 at[3] = {{0.0f, -150.0f, 100.0f}, {0.0f, 0.0f, 60.0f}, {0.0f, 150.0f, 140.0f}};
  const GePoint3 velocity[3] = {{0.0f, 0.0f, 40.0f}, {0.0f, 50.0f, 0.0f}, {0.0f, 0.0f, 30.0f}};
  for (uint16_t p = 0; p < 3; ++p) {
    data->GetVertices()[p] = at[p];
    data->GetParticleInfo()[p].m_kVelocity = velocity[p];
    data->GetRadii()[p] = 10.0f;
    data->GetSizes()[p] = 1.0f;
  }
  data->SetActiveVertexCount(3);
  // A step of 0 builds the quads from exactly the values written above, before any movement.
  effect->Update(0.0f);
  ASSERT_EQ(effect->GetQuadsUsed(), 3u);
  ScreenShot shot;
  ASSERT_TRUE(DrawEffect(effect, shot, "streaks.png"));
  const GePoint3 origin{500.0f, 500.0f, 0.0f};
  for (int p = 0; p < 3; ++p) {
    const GePoint3 head = origin + at[p], vel = velocity[p] * 2.0f;
    // Half a streak behind the particle. The first one sits at (500, 350, 100) with a streak of
    // 80, so its colour is looked for at height 60 and the clear colour at 140.
    const uint8_t* mid = At(shot, head - vel * 0.5f);
    ASSERT_NE(mid, nullptr) << p;
    EXPECT_TRUE(Near(mid, 30, 230, 60, 8)) << "streak " << p << ": " << int(mid[2]) << "," << int(mid[1]) << "," << int(mid[0]);
    EXPECT_TRUE(IsClear(At(shot, head + vel * 0.5f))) << "ahead of particle " << p;
  }
  EXPECT_TRUE(effect->GetSystem(0)->GetAppCulled()) << "the system itself stays hidden";
  map->RemoveActor(focus);
}

}  // namespace
}  // namespace beamfx
