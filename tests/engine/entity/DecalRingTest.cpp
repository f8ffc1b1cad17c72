// The terrain decals made by kind and the two selection rings over a programmable height field:
// grid sizes and their limits, the drapes, blends and turns of the decals; the rings following a
// selected animated actor, sized by its footprint, turned with the scene camera, moved between
// actors and released with them; the projected decal's camera and shader constants.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/entity/GeEffectSelection.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "platform/win32/PlatformTest.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/DdsWriter.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/map/TrrWriter.h"

namespace decalring {
namespace {

using namespace actorload;

// The ground the decals drape over: a function of the planar point (false: no height there),
// and the number of points asked.
std::function<bool(float, float, float&)> g_field;
int g_queries = 0;
bool FieldHeight(float x, float y, float& height) {
  ++g_queries;
  return g_field && g_field(x, y, height);
}

// A 4 x 4 texture of one colour (b, g, r, a).
std::string OneColourDds(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  DdsFile dds;
  dds.width = dds.height = 4;
  for (int i = 0; i < 16; ++i) dds.texels.insert(dds.texels.end(), {b, g, r, a});
  return WriteDds(dds);
}

class DecalRingTest : public ActorLoadFixture {
protected:
  void SetUp() override {
    ActorLoadFixture::SetUp();
    if (HasFatalFailure()) return;
    m_level = CurrentEffectLODLevel;
    CurrentEffectLODLevel = 0;
    ASSERT_NE(LoadFlatTown(), nullptr);  // a current map of side 1000
    SetDecalGroundHook(&FieldHeight);
    g_field = [](float x, float, float& h) {
      h = 0.25f * x;
      return true;
    };
    g_queries = 0;
    // The ring texture only where a case puts it.
    MemoryFileSource::Mounted()->Remove("Data\\Effect\\Selection.dds");
    GeFileSystem::Instance()->ClearCache();
    Put("Data\\Effect\\Decal.dds", OneColourDds(10, 20, 30, 255));
    Put("Data\\Effect\\Glow.dds", OneColourDds(40, 50, 60, 255));
  }
  void TearDown() override {
    g_field = nullptr;
    CurrentEffectLODLevel = m_level;
    ActorLoadFixture::TearDown();
  }
  GeEntityPtr Decal(float size) {
    GeEffect::DecalDesc desc;
    desc.textureFile = "Decal.dds";
    desc.scale = size;
    return entities->CreateEffect(desc, 0);
  }
  GeEntityPtr Direct(float width, float length, const char* emissive = "") {
    GeEffect::DirectDecalDesc desc;
    desc.textureFile = "Decal.dds";
    desc.emissiveTextureFile = emissive;
    desc.width = width;
    desc.length = length;
    return entities->CreateEffect(desc, 0);
  }
  static NiTriShapeData* Data(GeEffectDecalImpl* decal) {
    return decal && decal->GetGeometry() ? static_cast<NiTriShapeData*>(decal->GetGeometry()->GetModelData()) : nullptr;
  }
  // A selectable animated actor standing at the point, its footprint and scale given.
  TestKfmActor* Standing(const GePoint3& at, float footprint, float scale = 1.0f) {
    TestKfmActor* actor = MakeKfmActor();
    actor->SetFootprint(footprint);
    actor->SetScale(scale);
    actor->SetPosition(at);
    return actor;
  }
  static GeEffectSelectionImpl* DecalRing() {
    return dynamic_cast<GeEffectSelectionImpl*>(SharedSelectionPair().decal.Get());
  }
  static GeEffectSelection2Impl* ProjectedRing() {
    return dynamic_cast<GeEffectSelection2Impl*>(SharedSelectionPair().projected.Get());
  }
  static bool Holds(const GeActorImpl* actor, const GeEffect* effect) {
    for (const GeEntityPtr& e : actor->GetAttachedEffects())
      if (e.Get() == effect) return true;
    return false;
  }

  int32_t m_level = 0;
};

// ---- terrain and direct decals

TEST_F(DecalRingTest, DecalGridsFollowTheirSizesWithinSixteenBitCounts) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* why;
    int32_t kind;
    float size, width, length;
    bool mesh;
    uint32_t vertices, triangles;
    float radius;
  };
  const Case cases[] = {
      {"two cells a side", 2, 416.67f, 0, 0, true, 9, 8, 416.67f * 1.414f},
      {"under one cell", 2, 208.3f, 0, 0, false, 0, 0, 0},
      {"four cells (the bound from the size)", 2, 1000.0f, 0, 0, true, 25, 32, 1414.0f},
      {"negative", 2, -500.0f, 0, 0, false, 0, 0, 0},
      {"not a number", 2, nan, 0, 0, false, 0, 0, 0},
      {"infinite", 2, inf, 0, 0, false, 0, 0, 0},
      {"181 cells: 65522 triangles", 2, 181.5f * 208.33333f, 0, 0, true, 182 * 182, 2 * 181 * 181, 0},
      {"182 cells: triangles past 16 bits", 2, 182.5f * 208.33333f, 0, 0, false, 0, 0, 0},
      {"255 cells: vertices past 16 bits", 2, 255.5f * 208.33333f, 0, 0, false, 0, 0, 0},
      {"3 across, 1 along", 3, 0, 625.0f, 208.34f, true, 8, 6, 208.34f},
      {"no cell along: no triangles", 3, 0, 625.0f, 100.0f, true, 4, 0, 0},
      {"negative width", 3, 0, -625.0f, 500.0f, false, 0, 0, 0},
      {"width not a number", 3, 0, nan, 500.0f, false, 0, 0, 0},
      {"huge", 3, 0, 1e30f, 1e30f, false, 0, 0, 0},
      {"vertices past 16 bits", 3, 0, 300.5f * 208.33333f, 300.5f * 208.33333f, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    GeEntityPtr effect = c.kind == 2 ? Decal(c.size) : Direct(c.width, c.length);
    auto* decal = dynamic_cast<GeEffectDecalImpl*>(effect.Get());
    ASSERT_NE(decal, nullptr) << "made by its kind";
    EXPECT_EQ(decal->GetEffectType(), GeEffectImpl::TYPE_DECAL);
    decal->SetPosition(GePoint3{400.0f, 300.0f, 7.0f});
    NiTriShapeData* data = Data(decal);
    ASSERT_EQ(data != nullptr, c.mesh);
    if (!data) continue;
    EXPECT_EQ(data->GetVertexCount(), c.vertices);
    EXPECT_EQ(data->GetActiveVertexCount(), c.vertices);
    EXPECT_EQ(data->GetActiveTriangleCount(), c.triangles);
    if (c.radius > 0) {
      EXPECT_NEAR(data->GetBound().GetRadius(), c.radius, 0.01f);
    }
  }
}

TEST_F(DecalRingTest, DecalsDrapeOverTheHeightsAndKeepTheLastOneWhereThereIsNone) {
  // No height west of x 0 (the first points) and in a gap; the walk keeps the decal's own z
  // until it meets a height, then the last one.
  g_field = [](float x, float y, float& h) {
    if (x < 0.0f || (y > 50.0f && y < 250.0f && x > 150.0f)) return false;
    h = 0.25f * x + 0.5f * y;
    return true;
  };
  GeEntityPtr effect = Decal(416.67f);
  auto* decal = static_cast<GeEffectDecalImpl*>(effect.Get());
  decal->SetPosition(GePoint3{100.0f, 100.0f, 7.0f});
  const GePoint3* v = Data(decal)->GetVertices();
  const double c = GeEffectDecalImpl::kCell;
  const float x0 = float(100.0 - c), y0 = float(100.0 - c);
  EXPECT_FLOAT_EQ(v[0].x, x0);
  EXPECT_FLOAT_EQ(v[0].y, y0);
  EXPECT_FLOAT_EQ(v[0].z, 7.0f + 10.0f) << "no height yet: the decal's own";
  const float h1 = 0.25f * float(100.0 - c + c) + 0.5f * y0;
  EXPECT_FLOAT_EQ(v[1].z, h1 + 10.0f);
  const float h2 = 0.25f * float(100.0 - c + 2 * c) + 0.5f * y0;
  EXPECT_FLOAT_EQ(v[2].z, h2 + 10.0f);
  EXPECT_FLOAT_EQ(v[3].z, h2 + 10.0f) << "row 1 starts west of 0: the last height";
  EXPECT_FLOAT_EQ(v[4].z, 0.25f * 100.0f + 0.5f * 100.0f + 10.0f);
  EXPECT_FLOAT_EQ(v[5].z, v[4].z) << "in the gap: the last height";
  const NiTexCoord* uv = Data(decal)->GetTextures();
  EXPECT_FLOAT_EQ(uv[5].u, 1.0f);
  EXPECT_FLOAT_EQ(uv[5].v, 0.5f);

  // The direct decal lies 20 above the ground and keeps the height under its own position where
  // there is none.
  g_field = [](float x, float, float& h) {
    if (x > 600.0f) return false;
    h = 0.25f * x;
    return true;
  };
  GeEntityPtr second = Direct(625.0f, 416.67f);
  auto* direct = static_cast<GeDirectDecalEffectImpl*>(second.Get());
  direct->SetPosition(GePoint3{500.0f, 500.0f, 3.0f});
  const GePoint3* w = Data(direct)->GetVertices();
  for (int i = 0; i < 12; ++i)
    EXPECT_FLOAT_EQ(w[i].z, w[i].x > 600.0f ? 3.0f + 20.0f : 0.25f * w[i].x + 20.0f) << i;
}

TEST_F(DecalRingTest, SameSizeOrPlaceRebuildsAndDrapesNothingAndTheBlendsStartAsTheyShould) {
  GeEntityPtr effect = Decal(416.67f);
  auto* decal = static_cast<GeEffectDecalImpl*>(effect.Get());
  decal->SetPosition(GePoint3{100.0f, 100.0f, 0.0f});
  // Held, so a rebuilt shape cannot take the freed one's address.
  NiPointer<NiTriShape> built = decal->GetGeometry();
  g_queries = 0;
  decal->SetScale(416.67f);
  decal->SetPosition(GePoint3{100.0f, 100.0f, 0.0f});
  EXPECT_EQ(decal->GetGeometry(), built.Get()) << "not rebuilt";
  EXPECT_EQ(g_queries, 0) << "not draped";
  decal->SetPosition(GePoint3{120.0f, 100.0f, 0.0f});
  EXPECT_EQ(decal->GetGeometry(), built.Get());
  EXPECT_EQ(g_queries, 9) << "draped once";
  decal->SetScale(700.0f);
  EXPECT_NE(decal->GetGeometry(), built.Get()) << "a new size rebuilds";
  EXPECT_EQ(Data(decal)->GetVertexCount(), 16u);

  // Additive over source alpha by default; the setters write the held property's flags.
  NiAlphaProperty* alpha = decal->GetAlphaProperty();
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->GetAlphaBlending());
  EXPECT_EQ(alpha->GetSrcBlendMode(), uint32_t(NiAlphaProperty::ALPHA_SRCALPHA));
  EXPECT_EQ(alpha->GetDestBlendMode(), uint32_t(NiAlphaProperty::ALPHA_ONE));
  decal->SetDestBlend(NiAlphaProperty::ALPHA_INVSRCALPHA);
  decal->SetSrcBlend(NiAlphaProperty::ALPHA_DESTCOLOR);
  EXPECT_EQ(alpha->GetDestBlendMode(), uint32_t(NiAlphaProperty::ALPHA_INVSRCALPHA));
  EXPECT_EQ(alpha->GetSrcBlendMode(), uint32_t(NiAlphaProperty::ALPHA_DESTCOLOR));
  decal->SetAlpha(0.25f);
  EXPECT_FLOAT_EQ(decal->GetMaterial()->GetAlpha(), 0.25f);

  // The direct decal always blends over the inverse source alpha and keeps no blend property.
  GeEntityPtr second = Direct(625.0f, 416.67f);
  auto* direct = static_cast<GeDirectDecalEffectImpl*>(second.Get());
  EXPECT_EQ(direct->GetAlphaProperty(), nullptr);
  auto* own = static_cast<NiAlphaProperty*>(direct->GetGeometry()->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetSrcBlendMode(), uint32_t(NiAlphaProperty::ALPHA_SRCALPHA));
  EXPECT_EQ(own->GetDestBlendMode(), uint32_t(NiAlphaProperty::ALPHA_INVSRCALPHA));
}

TEST_F(DecalRingTest, TurningADirectDecalMovesItsVerticesAndKeepsItsMeshAndCoordinates) {
  GeEntityPtr effect = Direct(625.0f, 416.67f, "Glow.dds");
  auto* direct = static_cast<GeDirectDecalEffectImpl*>(effect.Get());
  ASSERT_NE(direct->GetEmissiveTexture(), nullptr);
  direct->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  NiTriShape* built = direct->GetGeometry();
  NiTriShapeData* data = Data(direct);
  const std::vector<NiTexCoord> uv(data->GetTextures(), data->GetTextures() + data->GetVertexCount());
  // The first coordinate runs 0..1 along the direction (rows), the second across.
  EXPECT_FLOAT_EQ(uv[4].u, 0.5f);
  EXPECT_FLOAT_EQ(uv[4].v, 0.0f);
  EXPECT_FLOAT_EQ(uv[3].v, 1.0f);
  const GePoint3 along = data->GetVertices()[4];
  direct->SetDirection(0.0f, 3.0f);
  EXPECT_EQ(direct->GetGeometry(), built) << "not rebuilt";
  EXPECT_FLOAT_EQ(direct->GetDirection().y, 1.0f) << "normalised by the drape";
  const GePoint3 turned = data->GetVertices()[4];
  EXPECT_NE(turned.x, along.x);
  EXPECT_NEAR(turned.x, 500.0f - 312.5f, 0.01f) << "the row's first point, half the width to the side (-x)";
  for (uint16_t i = 0; i < data->GetVertexCount(); ++i) {
    EXPECT_EQ(data->GetTextures()[i].u, uv[i].u);
    EXPECT_EQ(data->GetTextures()[i].v, uv[i].v);
  }
  // A zero or non-finite direction keeps the previous one (still draped).
  for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
    direct->SetDirection(x, y);
    EXPECT_FLOAT_EQ(direct->GetDirection().x, 0.0f);
    EXPECT_FLOAT_EQ(direct->GetDirection().y, 1.0f);
    EXPECT_FLOAT_EQ(data->GetVertices()[4].x, turned.x);
  }
  direct->SetEmissiveColor(0.5f, 0.25f, 0.125f);
  EXPECT_FLOAT_EQ(direct->GetMaterial()->GetEmittance().g, 0.25f);
}

// ---- selection rings

TEST_F(DecalRingTest, TheDecalRingTakesItsCellsFromTheFootprintAndTheProjectedRingItsSize) {
  Put("Data\\Effect\\Selection.dds", OneColourDds(0, 0, 255, 255));
  struct Case {
    float scale, footprint;
    int32_t cells;
    float radius, projected;
  };
  const Case cases[] = {
      {1.0f, 100.0f, 4, 141.4f, 200.0f},    {1.0f, 10.0f, 2, 14.14f, 200.0f},
      {1.5f, 120.0f, 6, 254.52f, 300.0f},   {1.0f, 1920.0f, 50, 2714.88f, 2000.0f},
      {2.0f, 3000.0f, 50, 8484.0f, 6160.0f}, {1.0f, 0.0f, 2, 0.0f, 200.0f},
  };
  const GePoint3 at{500.0f, 400.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", footprint " << c.footprint);
    TestKfmActor* actor = Standing(at, c.footprint, c.scale);
    CurrentEffectLODLevel = 0;
    actor->SetSelected(true);
    GeEffectSelectionImpl* ring = DecalRing();
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(Holds(actor, ring));
    EXPECT_EQ(ring->GetTarget(), actor);
    actor->Update(0.05f);
    auto* data = static_cast<NiTriShapeData*>(ring->GetGeometry()->GetModelData());
    const int32_t n = c.cells;
    EXPECT_EQ(GeEffectSelectionImpl::RingCells(c.scale * c.footprint), n);
    EXPECT_EQ(data->GetVertexCount(), 2601u) << "the fixed buffer";
    EXPECT_EQ(data->GetActiveVertexCount(), uint32_t((n + 1) * (n + 1)));
    EXPECT_EQ(data->GetActiveTriangleCount(), uint32_t(2 * n * n));
    EXPECT_NEAR(data->GetBound().GetRadius(), c.radius, 0.01f);
    EXPECT_EQ(data->GetBound().GetCenter(), at);
    // Row i, column j: 40-unit cells centred on the actor, 10 over the ground, coordinates j/n, i/n.
    const float half = float(n) * 20.0f;
    for (int32_t i : {0, n / 2, n})
      for (int32_t j : {0, 1, n}) {
        const GePoint3& v = data->GetVertices()[(n + 1) * i + j];
        EXPECT_FLOAT_EQ(v.x, at.x - half + 40.0f * float(j));
        EXPECT_FLOAT_EQ(v.y, at.y - half + 40.0f * float(i));
        EXPECT_FLOAT_EQ(v.z, 0.25f * v.x + 10.0f);
        const NiTexCoord& t = data->GetTextures()[(n + 1) * i + j];
        EXPECT_FLOAT_EQ(t.u, float(j) / float(n));
        EXPECT_FLOAT_EQ(t.v, float(i) / float(n));
      }
    // The last cell's second triangle: (a, a + 1, a + n + 2).
    uint16_t i0 = 0, i1 = 0, i2 = 0;
    data->GetTriangleIndices(uint16_t(2 * n * n - 1), i0, i1, i2);
    const uint16_t a = uint16_t((n + 1) * (n - 1) + n - 1);
    EXPECT_EQ(i0, a);
    EXPECT_EQ(i1, a + 1);
    EXPECT_EQ(i2, a + n + 2);

    CurrentEffectLODLevel = 2;
    actor->SetSelected(true);
    GeEffectSelection2Impl* projected = ProjectedRing();
    ASSERT_NE(projected, nullptr);
    EXPECT_TRUE(Holds(actor, projected));
    EXPECT_FALSE(Holds(actor, ring)) << "one ring at a time";
    projected->Draw();
    EXPECT_FLOAT_EQ(projected->GetScale(), c.projected);
    EXPECT_EQ(projected->GetPosition(), at);
    actor->SetSelected(false);
    EXPECT_TRUE(actor->GetAttachedEffects().empty());
  }
  // Sizes the scripts never mean: negative and not-a-number sizes give the least ring.
  EXPECT_EQ(GeEffectSelectionImpl::RingCells(-300.0f), 1);
  EXPECT_EQ(GeEffectSelectionImpl::RingCells(-60.0f), 1);
  EXPECT_EQ(GeEffectSelectionImpl::RingCells(std::numeric_limits<float>::quiet_NaN()), 1);
  EXPECT_EQ(GeEffectSelectionImpl::RingCells(std::numeric_limits<float>::infinity()), 50);
}

TEST_F(DecalRingTest, TheRingsFollowTheirActorAndTurnWithTheCameraWithoutDrapingAgain) {
  Put("Data\\Effect\\Selection.dds", OneColourDds(0, 0, 255, 255));
  TestKfmActor* actor = Standing(GePoint3{300.0f, 300.0f, 0.0f}, 100.0f);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(0.0f);
  scene->Update(0.05f);
  actor->SetSelected(true);
  GeEffectSelectionImpl* ring = DecalRing();
  ASSERT_NE(ring, nullptr);
  actor->Update(0.05f);
  const uint32_t drapes = ring->GetDrapeCount();
  const NiCamera* camera = GetEntitySceneHooks().camera();
  ASSERT_NE(camera, nullptr);
  auto transform = [&] {
    auto* texturing = static_cast<NiTexturingProperty*>(ring->GetGeometry()->GetProperty(NiProperty::TEXTURING));
    return texturing && texturing->GetBaseMap() ? texturing->GetBaseMap()->GetTextureTransform() : nullptr;
  };
  ASSERT_NE(transform(), nullptr);
  EXPECT_EQ(transform()->GetMethod(), uint32_t(NiTextureTransform::MAYA_TRANSFORM));
  const GeMatrix3& r0 = camera->GetWorldRotate();
  EXPECT_FLOAT_EQ(ring->GetHeading(), std::atan2(r0.Get(0, 0), r0.Get(1, 0)));

  // Unselected, the ring neither follows nor turns.
  actor->SetSelected(false);
  actor->SetPosition(GePoint3{350.0f, 300.0f, 0.0f});
  ring->Update(0.05f);
  EXPECT_EQ(ring->GetDrapeCount(), drapes);
  actor->SetSelected(true);
  actor->Update(0.05f);
  EXPECT_EQ(ring->GetPosition(), (GePoint3{350.0f, 300.0f, 0.0f}));
  const uint32_t moved = ring->GetDrapeCount();
  EXPECT_GT(moved, drapes);

  for (const float yaw : {90.0f, 200.0f}) {
    scene->GetSceneCamera()->SetYawDegrees(yaw);
    scene->Update(0.05f);
    actor->Update(0.05f);
    const GeMatrix3& r = camera->GetWorldRotate();
    const float heading = std::atan2(r.Get(0, 0), r.Get(1, 0));
    EXPECT_FLOAT_EQ(ring->GetHeading(), heading) << yaw;
    EXPECT_FLOAT_EQ(transform()->m_fRotate, heading) << "the texture turned";
    EXPECT_EQ(ring->GetDrapeCount(), moved) << "the actor stood still: no drape";
  }
  EXPECT_NEAR(ring->GetHeading(), std::remainder(200.0f * 3.14159265f / 180.0f, 2.0f * 3.14159265f), 1e-3f)
      << "the heading is the camera's yaw (its view's angle from +y towards +x)";

  // The projected ring turns its texture with the same heading.
  CurrentEffectLODLevel = 2;
  actor->SetSelected(true);
  GeEffectSelection2Impl* projected = ProjectedRing();
  ASSERT_NE(projected, nullptr);
  projected->Draw();
  EXPECT_FLOAT_EQ(projected->GetTextureRotation(), ring->GetHeading());
}

TEST_F(DecalRingTest, SelectingAnotherActorTakesTheOneRingAlongAndDeselectingElsewhereLeavesIt) {
  TestKfmActor* a = Standing(GePoint3{200.0f, 200.0f, 0.0f}, 100.0f);
  TestKfmActor* b = Standing(GePoint3{600.0f, 600.0f, 0.0f}, 300.0f);
  TestKfmActor* c = Standing(GePoint3{800.0f, 200.0f, 0.0f}, 100.0f);
  a->SetSelected(true);
  GeEffectSelectionImpl* ring = DecalRing();
  ASSERT_NE(ring, nullptr);
  a->Update(0.05f);
  b->SetSelected(true);  // the game selected b without letting a go first
  EXPECT_EQ(ring->GetTarget(), b);
  EXPECT_TRUE(Holds(b, ring));
  EXPECT_FALSE(Holds(a, ring)) << "a no longer draws it";
  a->Update(0.05f);
  b->Update(0.05f);
  EXPECT_EQ(ring->GetPosition(), (GePoint3{600.0f, 600.0f, 0.0f}));
  EXPECT_FLOAT_EQ(ring->GetScale(), 300.0f);
  // Letting go of actors that do not hold it leaves the ring under b.
  a->SetSelected(false);
  c->SetSelected(false);
  EXPECT_EQ(ring->GetTarget(), b);
  EXPECT_TRUE(Holds(b, ring));
  b->SetSelected(false);
  EXPECT_EQ(ring->GetTarget(), nullptr);
}

TEST_F(DecalRingTest, ARingOutlivesItsDestroyedTargetAndGoesWithTheLastActor) {
  Put("Data\\Effect\\Selection.dds", OneColourDds(0, 0, 255, 255));
  TestKfmActor* a = Standing(GePoint3{200.0f, 200.0f, 0.0f}, 100.0f);
  TestKfmActor* b = Standing(GePoint3{600.0f, 600.0f, 0.0f}, 100.0f);
  EXPECT_EQ(SharedSelectionShares(), 2u);
  a->SetSelected(true);
  GeEntityPtr ring = SharedSelectionPair().decal;
  ASSERT_TRUE(ring);
  // The selected target goes: its reference goes with it and the ring forgets it.
  kfmActors.erase(kfmActors.begin());
  EXPECT_EQ(SharedSelectionShares(), 1u);
  EXPECT_EQ(ring->GetTarget(), nullptr);
  ring->Update(0.05f);
  ring->Draw();
  b->SetSelected(true);
  EXPECT_EQ(ring->GetTarget(), b);
  // The last actor goes while selected: the shared slots are emptied and the rings released
  // (this pointer holds the last reference).
  kfmActors.clear();
  EXPECT_EQ(SharedSelectionShares(), 0u);
  EXPECT_FALSE(SharedSelectionPair().decal);
  EXPECT_FALSE(SharedSelectionPair().projected);
  EXPECT_EQ(ring->GetTarget(), nullptr);
  EXPECT_EQ(ring->GetRefCount(), 1u);
}

TEST_F(DecalRingTest, WithoutTheRingTextureTheProjectedRingIsNotMadeAndSelectingShowsNone) {
  TestKfmActor* actor = Standing(GePoint3{200.0f, 200.0f, 0.0f}, 100.0f);
  EXPECT_FALSE(SharedSelectionPair().projected) << "its load failed: deleted";
  ASSERT_NE(DecalRing(), nullptr) << "the decal ring goes on without its texture";
  CurrentEffectLODLevel = 2;
  actor->SetSelected(true);
  EXPECT_TRUE(actor->IsSelected());
  EXPECT_TRUE(actor->GetAttachedEffects().empty()) << "no ring at the projected level";
  actor->Update(0.05f);
  actor->RenderEffects();
  CurrentEffectLODLevel = 0;
  actor->SetSelected(true);
  EXPECT_TRUE(Holds(actor, DecalRing()));
}

// ---- projected decal

TEST_F(DecalRingTest, TheProjectedDecalSetsItsCameraAndConstantsFromPositionSizeAndTurn) {
  const NiInternedString viewProjectName("ViewProjectMatrix"), transformName("TextureTransform");
  const float zero[16] = {};
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant(viewProjectName, 14, 64, zero));
  ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant(transformName, 14, 64, zero));
  struct Drawn {
    NiPropertyState* state = nullptr;
    NiCamera* camera = nullptr;
    int calls = 0;
  };
  static Drawn drawn;
  drawn = Drawn{};
  GeEntitySceneHooks hooks = GetEntitySceneHooks();
  const GeEntitySceneHooks saved = hooks;
  hooks.drawTerrainDecal = [](NiPropertyState* state, NiCamera* camera) {
    drawn.state = state;
    drawn.camera = camera;
    ++drawn.calls;
  };
  SetEntitySceneHooks(hooks);

  GeEntityPtr held(new GeEffectProjectTextureDecalImpl);
  auto& decal = static_cast<GeEffectProjectTextureDecalImpl&>(*held.Get());
  GeEffect::DecalDesc desc;
  desc.textureFile = "Missing.dds";
  EXPECT_FALSE(decal.Load(desc, false)) << "the texture is needed";
  desc.textureFile = "Decal.dds";
  desc.scale = 200.0f;
  ASSERT_TRUE(decal.Load(desc, false));
  NiPropertyState* state = decal.GetPropertyState();
  ASSERT_NE(state, nullptr);
  auto* texturing = static_cast<NiTexturingProperty*>(state->GetProperty(NiProperty::TEXTURING));
  ASSERT_NE(texturing, nullptr);
  NiTexturingProperty::ShaderMap* map = texturing->GetShaderMap(12);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetTexture(), decal.GetTexture());
  EXPECT_EQ(map->GetTextureIndex(), 12u);
  EXPECT_EQ(map->GetClampMode(), uint32_t(NiTexturingProperty::WRAP_S_WRAP_T));
  EXPECT_EQ(map->GetFilterMode(), uint32_t(NiTexturingProperty::FILTER_BILERP));
  EXPECT_NE(state->GetProperty(NiProperty::MATERIAL), nullptr);
  auto* alpha = static_cast<NiAlphaProperty*>(state->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_TRUE(alpha->GetAlphaBlending());
  auto* depth = static_cast<NiZBufferProperty*>(state->GetProperty(NiProperty::ZBUFFER));
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetFlags(), 13u) << "tested less-or-equal, not written";

  decal.SetPosition(GePoint3{1000.0f, 2000.0f, 50.0f});
  decal.SetTextureRotation(3.14159265f / 2.0f);
  decal.Draw();
  ASSERT_EQ(drawn.calls, 1);
  EXPECT_EQ(drawn.state, state);
  ASSERT_EQ(drawn.camera, decal.GetCamera());
  // The camera: 200 above, looking down with +y up and +x right, w = 160 a side from the centre.
  const NiCamera* camera = drawn.camera;
  EXPECT_EQ(camera->GetWorldTranslate(), (GePoint3{1000.0f, 2000.0f, 250.0f}));
  EXPECT_EQ(camera->GetWorldDirection(), (GePoint3{0.0f, 0.0f, -1.0f}));
  EXPECT_EQ(camera->GetWorldUpVector(), (GePoint3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(camera->GetWorldRightVector(), (GePoint3{1.0f, 0.0f, 0.0f}));
  const NiFrustum& f = camera->GetViewFrustum();
  EXPECT_TRUE(f.m_bOrtho);
  EXPECT_FLOAT_EQ(f.m_fLeft, -160.0f);
  EXPECT_FLOAT_EQ(f.m_fRight, 160.0f);
  EXPECT_FLOAT_EQ(f.m_fTop, 160.0f);
  EXPECT_FLOAT_EQ(f.m_fBottom, -160.0f);
  EXPECT_FLOAT_EQ(f.m_fFar, 10050.0f);

  // View (eye to the origin, looking down -z) times the orthographic projection of 160 x 160
  // between -9950 and 10050: x and y scale by 2 / 160 about the position; z by 1 / (zn - zf).
  const float viewProjection[4][4] = {{0.0125f, 0, 0, 0},
                                      {0, 0.0125f, 0, 0},
                                      {0, 0, -1.0f / 20000.0f, 0},
                                      {-12.5f, -25.0f, -250.0f * (-1.0f / 20000.0f) + 9950.0f / 20000.0f, 1}};
  // A quarter turn about the centre (0.5, 0.5), rows (m00, m10), (m01, m11), 0, (m02, m12):
  // u' = v, v' = 1 - u.
  const float transform[4][4] = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}};
  for (const auto& [name, expected] : {std::pair{viewProjectName, &viewProjection}, std::pair{transformName, &transform}}) {
    uint32_t size = 0;
    const void* data = nullptr;
    ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(name, size, data));
    ASSERT_EQ(size, 64u);
    const auto* got = static_cast<const float*>(data);
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(got[i], (*expected)[i / 4][i % 4], 1e-6f) << name.c_str() << " element " << i;
  }
  EXPECT_EQ(map->GetTextureTransform()->GetMethod(), uint32_t(NiTextureTransform::MAX_TRANSFORM));
  float identity[4][4];
  TexTransformToMatrix4(nullptr, identity);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(identity[i / 4][i % 4], i % 5 == 0 ? 1.0f : 0.0f);

  decal.SetVisible(false);
  decal.Draw();
  EXPECT_EQ(drawn.calls, 1) << "hidden: no projection";
  SetEntitySceneHooks(saved);
  NiShaderFactory::ReleaseGlobalConstant(viewProjectName);
  NiShaderFactory::ReleaseGlobalConstant(transformName);
}


// ---- drawn through the OpenGL backend

// The ring texture's four quadrants (b, g, r): top left, top right, bottom left, bottom right.
constexpr uint8_t kQuadrants[4][3] = {{30, 40, 220}, {40, 200, 60}, {210, 80, 40}, {40, 210, 230}};

// An 8 x 8 opaque texture of the four quadrants, row 0 at the top (v 0).
std::string QuadrantDds() {
  DdsFile dds;
  dds.width = dds.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t* q = kQuadrants[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)];
      dds.texels.insert(dds.texels.end(), {q[0], q[1], q[2], 255});
    }
  return WriteDds(dds);
}

class DecalRingDrawTest : public ActorDrawTest {
protected:
  void SetUp() override {
    ActorDrawTest::SetUp();
    if (HasFatalFailure()) return;
    m_level = CurrentEffectLODLevel;
    Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  }
  void TearDown() override {
    CurrentEffectLODLevel = m_level;
    ActorDrawTest::TearDown();
  }
  // The sample's effect files of these names in every D shader folder.
  template <size_t N>
  static void PutEffects(const char* const (&names)[N], std::string (*source)(const std::string&)) {
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      for (const char* name : names) Put(std::string("Shader\\") + folder + "\\" + name + ".fxo", source(name));
  }
  static bool Near(const uint8_t* p, const uint8_t* bgr, int tolerance) {
    return p && std::abs(p[0] - bgr[0]) <= tolerance && std::abs(p[1] - bgr[1]) <= tolerance &&
           std::abs(p[2] - bgr[2]) <= tolerance;
  }
  int32_t m_level = 0;
};

// The decal ring of an actor of footprint 200 on ground rising 0.3 a unit along x: at each grid
// point, 10 above the slope, the texel its coordinates (j / n, i / n) reach once turned by the
// camera heading about the texture's centre (the transform's own formula, with v flipped); past
// the grid the clear colour.
TEST_F(DecalRingDrawTest, TheDecalRingLiesOverASlopeWithItsTexelsTurnedByTheCameraHeading) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  constexpr float kSlope = 0.3f;
  GeSceneMapImpl* map = LoadFlatTown({}, kSlope);
  ASSERT_NE(map, nullptr);
  // The decals' material as the shader libraries load it at start-up.
  PutEffects(terrainfx::kDecalNames, &terrainfx::DecalEffect);
  ASSERT_NE(Module()->GetEffectShader("TerrainDecalShader"), nullptr);
  Put("Data\\Effect\\Selection.dds", QuadrantDds());
  CurrentEffectLODLevel = 0;
  TestKfmActor* actor = MakeKfmActor();
  const GePoint3 at{500.0f, 500.0f, kSlope * 500.0f};
  actor->SetPosition(at);
  actor->SetFootprint(200.0f);  // n = 7: a grid of 280 a side
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 900.0f);
  scene->GetSceneCamera()->SetYawDegrees(30.0f);
  scene->Update(0.05f);
  actor->SetSelected(true);
  actor->Update(0.05f);
  auto* ring = dynamic_cast<GeEffectSelectionImpl*>(SharedSelectionPair().decal.Get());
  ASSERT_NE(ring, nullptr);
  const int n = GeEffectSelectionImpl::RingCells(200.0f);
  ASSERT_EQ(n, 7);
  const float c = std::cos(ring->GetHeading()), s = std::sin(ring->GetHeading());
  ASSERT_GT(std::fabs(s), 0.3f) << "a heading that turns the texture visibly";
  for (const bool fixedFunction : {false, true}) {
    SCOPED_TRACE(fixedFunction ? "fixed function" : "standard material");
    if (fixedFunction) Prepare();
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
    if (const char* dir = std::getenv("GE_SCREENSHOT_DIR"))
      Renderer()->SaveScreenShot((std::string(dir) + (fixedFunction ? "/ring_fixed.png" : "/ring_standard.png")).c_str(), 1);
    int checked = 0;
    // The inner grid points (those on the rim lie on the mesh's edge, half their pixel outside).
    for (int i = 1; i < n; ++i)
      for (int j = 1; j < n; ++j) {
        const float u = float(j) / float(n) - 0.5f, v = float(i) / float(n) - 0.5f;
        float tu = c * u - s * v + 0.5f, tv = -s * u - c * v + 0.5f;
        tu -= std::floor(tu), tv -= std::floor(tv);  // the texture wraps
        // Clear of the quadrants' borders and the wrap's seam, where filtering mixes texels.
        auto clear = [](float t) { return std::fabs(t - 0.5f) > 0.12f && t > 0.12f && t < 0.88f; };
        if (!clear(tu) || !clear(tv)) continue;
        const float x = at.x - float(n) * 20.0f + 40.0f * float(j), y = at.y - float(n) * 20.0f + 40.0f * float(i);
        const uint8_t* p = At(shot, GePoint3{x, y, kSlope * x + 10.0f});
        ASSERT_NE(p, nullptr) << i << "," << j;
        const uint8_t* want = kQuadrants[(tv >= 0.5f ? 2 : 0) + (tu >= 0.5f ? 1 : 0)];
        EXPECT_TRUE(Near(p, want, 6)) << "grid point " << i << "," << j << " (" << tu << ", " << tv << "): "
                                      << int(p[2]) << "," << int(p[1]) << "," << int(p[0]);
        ++checked;
      }
    EXPECT_GE(checked, 10);
    for (const GePoint3& d : {GePoint3{200, 0, 0}, GePoint3{0, -200, 0}, GePoint3{-190, 190, 0}}) {
      const float x = at.x + d.x, y = at.y + d.y;
      EXPECT_TRUE(IsClear(At(shot, GePoint3{x, y, kSlope * x + 10.0f}))) << "beyond the grid at " << x << "," << y;
    }
  }
  actor->SetSelected(false);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(IsClear(At(shot, GePoint3{at.x, at.y + 100.0f, kSlope * at.x + 10.0f}))) << "no ring once let go";
  map->RemoveActor(actor);
}

// The projected ring at effect level 2 over one chunk of flat terrain painted in one colour: the
// ring texture (one colour) covers the 160-unit square around the actor (scale 1, footprint 100:
// size 200) and nothing outside it.
TEST_F(DecalRingDrawTest, TheProjectedRingColoursTheTerrainInsideItsSquareOnly) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  constexpr float kSide = terrainfx::kChunkSide;
  static constexpr float kGround[3] = {0.25f, 0.5f, 0.75f};  // r, g, b
  PutEffects(terrainfx::kNames, [](const std::string& name) {
    return terrainfx::Effect(name, kGround[0], kGround[1], kGround[2]);
  });
  PutEffects(terrainfx::kProjectedDecalNames, &terrainfx::ProjectedDecalEffect);
  trrwrite::Trr trr;
  trr.heights.assign(289, 0.0f);
  chunkwrite::ChunkWriter chunk;
  chunk.Box(GePoint3{kSide / 2, kSide / 2, 0.0f}, {kSide / 2, kSide / 2, 1000.0f}).Record(chunkfmt::kTerrain, trr.Payload());
  gmcfwrite::GmcfWriter description;
  description.MapInfo(kSide, kSide, 100.0f).Heights(2, 2, std::vector<float>(4, 0.0f)).Chunk(chunk.Build());
  scenetest::PutMap("ground", description, gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
  GetDisplaySettings().scene.shadowLevel = 0;
  GetDisplaySettings().scene.terrainSpecular = false;
  ASSERT_TRUE(scene->LoadMap("ground"));
  GeSceneMapImpl* map = scene->GetSceneMap();
  ASSERT_NE(map, nullptr);
  const uint8_t ring[3] = {40, 60, 230};  // b, g, r
  Put("Data\\Effect\\Selection.dds", OneColourDds(ring[0], ring[1], ring[2], 255));
  CurrentEffectLODLevel = 2;
  TestKfmActor* actor = MakeKfmActor();
  const GePoint3 at{kSide / 2, kSide / 2, 0.0f};
  actor->SetPosition(at);
  actor->SetFootprint(100.0f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetFixedView(60.0f, 700.0f);
  scene->GetSceneCamera()->SetYawDegrees(30.0f);
  scene->Update(0.05f);
  scene->Update(0.05f);
  ASSERT_NE(map->GetChunkGrid()->GetChunk(0, 0), nullptr) << "the chunk loaded";
  actor->SetSelected(true);
  ASSERT_TRUE(SharedSelectionPair().projected);
  const uint8_t ground[3] = {uint8_t(std::lround(kGround[2] * 255)), uint8_t(std::lround(kGround[1] * 255)),
                             uint8_t(std::lround(kGround[0] * 255))};
  ScreenShot shot;
  // The first frame loads the decal's effect, which declares the constants the ring sets.
  ASSERT_TRUE(DrawFrame(shot));
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  if (const char* dir = std::getenv("GE_SCREENSHOT_DIR"))
    Renderer()->SaveScreenShot((std::string(dir) + "/projected_ring.png").c_str(), 1);
  int inside = 0, outside = 0;
  for (float dx = -150.0f; dx <= 150.0f; dx += 10.0f)
    for (float dy = -150.0f; dy <= 150.0f; dy += 10.0f) {
      const uint8_t* p = At(shot, GePoint3{at.x + dx, at.y + dy, 0.0f});
      if (!p) continue;
      const float edge = std::max(std::fabs(dx), std::fabs(dy));
      if (edge <= 70.0f) {
        ++inside;
        EXPECT_TRUE(Near(p, ring, 4)) << "inside at " << dx << "," << dy << ": " << int(p[2]) << "," << int(p[1]) << ","
                                      << int(p[0]);
      } else if (edge >= 90.0f) {
        ++outside;
        EXPECT_TRUE(Near(p, ground, 3)) << "outside at " << dx << "," << dy << ": " << int(p[2]) << "," << int(p[1])
                                        << "," << int(p[0]);
      }
    }
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 200);
  actor->SetSelected(false);
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(Near(At(shot, at), ground, 3)) << "no ring once let go";
  map->RemoveActor(actor);
}

}  // namespace
}  // namespace decalring
