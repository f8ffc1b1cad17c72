// The sample armour's shapes as the world camera and the two bodies meet them: each career wears
// pieces of its own, its head piece leaves the sword the right hand holds up in sight, and a
// woman's breastplate shows her waist and hips.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/SceneCameraConfig.h"
#include "tools/nif/EffectModels.h"
#include "tools/nif/Humanoid.h"
#include "tools/nif/SampleArmour.h"

namespace {

constexpr size_t kCareers = std::size(samplearmour::kCareerLayouts);

bool SamePoints(const std::vector<GePoint3>& a, const std::vector<GePoint3>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].x - b[i].x) + std::fabs(a[i].y - b[i].y) + std::fabs(a[i].z - b[i].z) > 0.01f) return false;
  return true;
}

TEST(SampleArmourShapes, EachCareerWearsPiecesOfItsOwnShape) {
  for (const samplearmour::Part& part : samplearmour::kParts)
    for (const bool female : {false, true})
      for (size_t a = 0; a < kCareers; ++a)
        for (size_t b = a + 1; b < kCareers; ++b) {
          SCOPED_TRACE(std::string(part.slot) + (female ? " (a woman's)" : "") + " of careers " + std::to_string(a) +
                       " and " + std::to_string(b));
          const std::vector<GePoint3> first = samplearmour::PartPoints(part.slot, a, female);
          EXPECT_FALSE(first.empty());
          EXPECT_FALSE(SamePoints(first, samplearmour::PartPoints(part.slot, b, female)));
        }
}

// The world camera looks at the role from +x (its yaw), down at its far pitch: seen from so far,
// a point's height on the screen is z cos(pitch) - x sin(pitch) and its place across it y. The
// sword rises kSwordLength from the right hand (bind pose) beyond the head; the idle pose leans its
// tip forward (-y) a few units. Its top eighth on the screen stands clear of every head piece there.
TEST(SampleArmourShapes, EveryHeadPieceLeavesTheTopOfTheHeldSwordInSight) {
  const SCENE_CAMERA_CONFIG camera;
  ASSERT_FLOAT_EQ(camera.fYaw, 270.0f);
  const float pitch = camera.fFarPitch * 3.14159265f / 180.0f;
  const auto up = [&](float x, float z) { return z * std::cos(pitch) - x * std::sin(pitch); };
  constexpr float kHand[3] = {-21.0f, 0.0f, 93.0f};  // "Bip01 R Hand"
  const float tip = up(kHand[0], kHand[2] + kSwordLength);
  const float clear = tip - kSwordLength * std::cos(pitch) / 8.0f;
  for (size_t career = 0; career < kCareers; ++career)
    for (const bool female : {false, true}) {
      SCOPED_TRACE("career " + std::to_string(career) + (female ? ", a woman" : ""));
      float highest = -1e9f;
      for (const GePoint3& p : samplearmour::PartPoints("Head", career, female))
        if (p.y >= kHand[1] - kSwordHalfWidth - 8.0f && p.y <= kHand[1] + kSwordHalfWidth) highest = std::max(highest, up(p.x, p.z));
      EXPECT_GT(highest, up(0.0f, 160.0f)) << "the piece covers the head";
      EXPECT_LT(highest, clear) << "the sword's tip at " << tip;
    }
}

// The breastplate on a woman starts above her hips (they and the skirt show below it) and keeps
// close round her waist; a man's covers his belt.
TEST(SampleArmourShapes, AWomansBreastplateShowsHerWaistAndHips) {
  for (size_t career = 0; career < kCareers; ++career) {
    SCOPED_TRACE("career " + std::to_string(career));
    float lowest = 1e9f;
    for (const GePoint3& p : samplearmour::PartPoints("Chest", career, true)) {
      lowest = std::min(lowest, p.z);
      if (p.z >= 112.0f && p.z <= 124.0f) {
        EXPECT_LE(std::fabs(p.x), HumanoidTorsoHalfWidth(p.z, true) + 3.0f) << "at " << p.x << "," << p.y << "," << p.z;
      }
    }
    EXPECT_GT(lowest, 104.0f);
    float manLowest = 1e9f;
    for (const GePoint3& p : samplearmour::PartPoints("Chest", career, false)) manLowest = std::min(manLowest, p.z);
    EXPECT_LE(manLowest, 100.0f);
  }
}

}  // namespace
