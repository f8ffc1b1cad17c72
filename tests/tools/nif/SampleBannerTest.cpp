// The kite model's banner: a swallow-tailed cloth that ripples the whole time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/animation/NiAnimationRegisterClasses.h"
#include "scenegraph/animation/NiGeomMorpherController.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "tests/support/NifEngineFixture.h"
#include "tools/nif/WorldModels.h"

namespace {

class SampleBannerTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    NifEngineTest::SetUp();
    NiAnimationRegisterClasses();
  }
  void TearDown() override {
    NiAnimationUnregisterClasses();
    NifEngineTest::TearDown();
  }
};

// Its free end is cut into a swallow-tail (the middle row shorter than the edges), and at every
// moment of its cycle some of the cloth stands well out of the flat hanging plane: it never hangs
// flat (it once did for half of every cycle).
TEST_F(SampleBannerTest, TheBannerIsSwallowTailedAndNeverHangsFlat) {
  NiPointer<NiNode> kite = BuildKiteModel();
  auto* banner = NiDynamicCast<NiGeometry>(kite->GetObjectByName(NiInternedString("Banner")));
  ASSERT_NE(banner, nullptr);
  NiGeometryData* data = banner->GetModelData();
  ASSERT_NE(data, nullptr);
  const std::vector<GePoint3> flat(data->GetVertices(), data->GetVertices() + data->GetVertexCount());
  // The reach from the post along -y of the top row's end, the middle row's and the bottom row's.
  float top = 0.0f, bottom = 0.0f, middle = 0.0f;
  const float high = flat.front().z, low = kBannerTop - kBannerDrop, half = kBannerTop - kBannerDrop / 2.0f;
  for (const GePoint3& p : flat) {
    const float reach = kBannerPostY - 4.0f - p.y;
    if (std::fabs(p.z - high) < 0.01f) top = std::max(top, reach);
    if (std::fabs(p.z - low) < 0.01f) bottom = std::max(bottom, reach);
    if (std::fabs(p.z - half) < 0.01f) middle = std::max(middle, reach);
  }
  EXPECT_NEAR(top, kBannerWidth, 0.01f);
  EXPECT_NEAR(bottom, kBannerWidth, 0.01f);
  EXPECT_LT(middle, kBannerWidth * (1.0f - kBannerNotch / 2.0f));
  NiGeomMorpherController* waving = nullptr;
  for (NiTimeController* c = banner->GetControllers(); c && !waving; c = c->GetNext())
    waving = NiDynamicCast<NiGeomMorpherController>(c);
  ASSERT_NE(waving, nullptr);
  for (int step = 0; step < 40; ++step) {
    const float t = kBannerSeconds * float(step) / 40.0f;
    SCOPED_TRACE(t);
    waving->Update(t);
    waving->FlushPendingUpdate();
    float out = 0.0f;
    for (uint32_t k = 0; k < data->GetVertexCount(); ++k) out = std::max(out, std::fabs(data->GetVertices()[k].x - flat[k].x));
    EXPECT_GT(out, 8.0f) << "the cloth's widest swing out of its plane";
  }
}

}  // namespace
