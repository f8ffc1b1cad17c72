/*
 * Steps the position and bound modifiers by hand on particle data built in each test and compares
 * the places and bounding spheres that result. DataAt fills the data, Line supplies spread-out
 * places, and FullBound works out on its own the sphere that a complete recomputation must give.
 * The bound modifier carries a current slot and partial bounds from one Update to the next, so the
 * number and order of the Update calls matter to the results. The last test puts the bound
 * modifier into particle systems to follow a flag that the systems keep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/particle/NiPSysBoundUpdateModifier.h"
#include "scenegraph/particle/NiPSysPositionModifier.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"

namespace particlemodifiertest {
namespace {

class ParticleModifierTest : public particletest::ParticleTest {};

// Data of `capacity` slots with `live` particles at the given places (radius 1, size 1).
NiPointer<NiPSysData> DataAt(uint16_t capacity, const std::vector<GePoint3>& places) {
  NiPointer<NiPSysData> data = new NiPSysData(capacity, false, false, false);
  for (size_t i = 0; i < places.size(); ++i) data->GetVertices()[i] = places[i];
  data->SetActiveVertexCount(uint16_t(places.size()));
  return data;
}

// The margin takes up float rounding, so that a point on the surface of the sphere still counts as
// inside.
bool Inside(const NiBoundSphere& b, const GePoint3& p, float margin = 1e-3f) {
  const float dx = p.x - b.m_kCenter.x, dy = p.y - b.m_kCenter.y, dz = p.z - b.m_kCenter.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) <= b.m_fRadius + margin;
}

TEST_F(ParticleModifierTest, PositionsMoveByTheirVelocityOverTheirOwnIntervalAndAreStamped) {
  NiPointer<NiPSysData> data = DataAt(4, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  NiPSysParticleInfo* info = data->GetParticleInfo();
  // The 1.0 is the time of the particle's last update, so it moves by (3 - 1) x (1, 2, 3) = (2, 4,
  // 6). Particle 2 covers 0.5, which takes its z to -1, and the added particle covers 1, from 100
  // to 110.
  info[0] = NiPSysParticleInfo{{1, 2, 3}, 0, 0, 1.0f, 0, 0};
  info[1] = NiPSysParticleInfo{{5, 5, 5}, 0, 0, 3.0f, 0, 0};  // stamped at the step time: stays
  info[2] = NiPSysParticleInfo{{0, 0, -2}, 0, 0, 2.5f, 0, 0};
  // The new particle takes slot 3, the first after the live ones, but counts as live only once a
  // step has run.
  const uint16_t added = data->AddParticle(1.0f);
  data->GetVertices()[added] = GePoint3{0, 0, 100};
  info[added] = NiPSysParticleInfo{{0, 0, 10}, 0, 0, 2.0f, 0, 0};
  NiPSysPositionModifier position("p", 0);
  ASSERT_TRUE(position.Update(3.0f, data));
  EXPECT_EQ(data->GetActiveVertexCount(), 4) << "added particles join first";
  EXPECT_EQ(data->GetVertices()[0], (GePoint3{2, 4, 6}));
  EXPECT_EQ(data->GetVertices()[1], (GePoint3{10, 0, 0}));
  EXPECT_EQ(data->GetVertices()[2], (GePoint3{20, 0, -1}));
  EXPECT_EQ(data->GetVertices()[3], (GePoint3{0, 0, 110}));
  for (uint16_t i = 0; i < 4; ++i) EXPECT_EQ(info[i].m_fLastUpdate, 3.0f);
  EXPECT_TRUE(position.Update(3.0f, data));
  EXPECT_EQ(data->GetVertices()[0], (GePoint3{2, 4, 6})) << "a second step at the same time moves nothing";
}

// The whole box of the live particles (radius x size about each).
NiBoundSphere FullBound(const NiPSysData& d) {
  // Slot 0 seeds the box, so at least one particle must be live; otherwise the result would come
  // from a slot that is not in use.
  GePoint3 lo = d.GetVertices()[0], hi = lo;
  for (uint16_t i = 0; i < d.GetActiveVertexCount(); ++i) {
    const float r = d.GetRadii()[i] * d.GetSizes()[i];
    const GePoint3& p = d.GetVertices()[i];
    lo = GePoint3{std::min(lo.x, p.x - r), std::min(lo.y, p.y - r), std::min(lo.z, p.z - r)};
    hi = GePoint3{std::max(hi.x, p.x + r), std::max(hi.y, p.y + r), std::max(hi.z, p.z + r)};
  }
  // The sphere sits at the middle of the box and its radius is half the diagonal. Points (0, 0, 0)
  // and (6, 8, 0) of radius 0 give h = (3, 4, 0) and radius 5.
  const GePoint3 h{(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2};
  return NiBoundSphere(GePoint3{lo.x + h.x, lo.y + h.y, lo.z + h.z}, std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z));
}

std::vector<GePoint3> Line(uint32_t n, float step) {
  std::vector<GePoint3> places;
  for (uint32_t i = 0; i < n; ++i) places.push_back(GePoint3{float(i) * step, float(i % 7), 0});
  return places;
}

TEST_F(ParticleModifierTest, ASkipOfZeroOrOneRecomputesTheWholeBoundEveryStep) {
  for (int16_t skip : {int16_t(0), int16_t(1)}) {
    NiPointer<NiPSysData> data = DataAt(100, Line(80, 3.0f));
    NiPSysBoundUpdateModifier bound("b", 0, skip);
    for (int step = 0; step < 3; ++step) {
      // Moving particle 40 out to z = 0, 50 and 100 changes the box between steps, so a bound left
      // over from an earlier step would not match.
      data->GetVertices()[40].z = float(step) * 50.0f;
      bound.Update(0.0f, data);
      EXPECT_EQ(data->GetBound(), FullBound(*data)) << "skip " << skip << " step " << step;
      EXPECT_EQ(bound.GetCurrentSlot(), 0);
    }
  }
}

// Capacity 120, automatic: skip 3; with 40 live every particle every step, with 110 a third.
TEST_F(ParticleModifierTest, TheAutomaticSkipComesFromTheCapacityAndSlotsFromTheLiveCount) {
  NiPointer<NiPSysData> data = DataAt(120, Line(40, 2.0f));
  NiPSysBoundUpdateModifier bound("b", 0, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP);
  // Until a step has seen the data's capacity the automatic skip is not resolved, and there is a
  // single entry.
  EXPECT_EQ(bound.GetPartialBounds().size(), 1u);
  bound.Update(0.0f, data);
  EXPECT_EQ(bound.GetUpdateSkip(), 3);
  EXPECT_EQ(bound.GetPartialBounds().size(), 3u);
  EXPECT_EQ(data->GetBound(), FullBound(*data)) << "40 live: one slot";
  EXPECT_EQ(bound.GetCurrentSlot(), 0);

  NiPointer<NiPSysData> many = DataAt(120, Line(110, 2.0f));
  NiPSysBoundUpdateModifier three("b", 0, NiPSysBoundUpdateModifier::AUTOMATIC_SKIP);
  std::vector<uint16_t> slots;
  for (int step = 0; step < 4; ++step) {
    // Read before the step, because Update moves on to the next slot; slots.back() is then the
    // entry that this step fills.
    slots.push_back(three.GetCurrentSlot());
    three.Update(0.0f, many);
    // Particle 0 always lies in the partial box, whichever slot was computed.
    EXPECT_TRUE(Inside(three.GetPartialBounds()[slots.back()], many->GetVertices()[0])) << step;
  }
  EXPECT_EQ(slots, (std::vector<uint16_t>{0, 1, 2, 0}));
  // After a full pass every particle lies in the merged bound.
  for (uint16_t i = 0; i < 110; ++i) EXPECT_TRUE(Inside(many->GetBound(), many->GetVertices()[i])) << i;
  // Slot 1 alone visits 1, 4, 7, ...: not 2.
  NiPointer<NiPSysData> fresh = DataAt(120, Line(110, 2.0f));
  NiPSysBoundUpdateModifier once("b", 0, 3);
  once.Update(0.0f, fresh);
  const NiBoundSphere slot0 = once.GetPartialBounds()[0];
  EXPECT_TRUE(Inside(slot0, fresh->GetVertices()[108]));
  // Particle i belongs to slot i % 3. Slot 0 ends with particle 108 at x = 216, so with radius 1
  // its box spans x from -1 to 217, and its sphere has centre x = 108 and radius about 109.08.
  // Particle 109 at x = 218 is 110 away.
  EXPECT_FALSE(Inside(slot0, fresh->GetVertices()[109])) << "109 belongs to slot 1";
}

TEST_F(ParticleModifierTest, EntryZeroEntersTheResultOnlyOnStepsOfSlotZero) {
  std::vector<GePoint3> places = Line(110, 2.0f);
  places[3] = GePoint3{5000, 0, 0};  // in slot 0
  NiPointer<NiPSysData> data = DataAt(120, places);
  NiPSysBoundUpdateModifier bound("b", 0, 3);
  bound.Update(0.0f, data);
  EXPECT_TRUE(Inside(data->GetBound(), GePoint3{5000, 0, 0}));
  // Back to the place Line gave it; entry 0 still holds the far point until slot 0 comes round
  // again.
  data->GetVertices()[3] = GePoint3{6, 3, 0};
  bound.Update(0.0f, data);  // slot 1: its own entry, merged with entries 1 and 2
  EXPECT_FALSE(Inside(data->GetBound(), GePoint3{5000, 0, 0}));
  bound.Update(0.0f, data);  // slot 2
  bound.Update(0.0f, data);  // slot 0 again: recomputed without the far point
  EXPECT_FALSE(Inside(data->GetBound(), GePoint3{5000, 0, 0}));
  EXPECT_TRUE(Inside(data->GetBound(), data->GetVertices()[109]));
}

TEST_F(ParticleModifierTest, PointParticlesGiveTheirCentresAndTheFallBackRadius) {
  struct Case {
    const char* what;
    int16_t skip;
    std::vector<GePoint3> places;
    std::vector<float> radii;
    uint32_t steps;
    NiBoundSphere bound;
  };
  const Case cases[] = {
      {"radius 0: centres only", 0, {{0, 0, 0}, {6, 8, 0}}, {0, 0}, 1, NiBoundSphere(GePoint3{3, 4, 0}, 5)},
      {"all points at one place: radius 0 of particle 0", 0, {{2, 2, 2}, {2, 2, 2}}, {0, 0}, 1,
       NiBoundSphere(GePoint3{2, 2, 2}, 0)},
      {"slot 1 of points at one place: radius[0] x size[0]", 2, {{2, 2, 2}, {2, 2, 2}}, {1.5f, 0}, 2,
       NiBoundSphere(GePoint3{2, 2, 2}, 3)},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = DataAt(100, c.places);
    for (size_t i = 0; i < c.radii.size(); ++i) data->GetRadii()[i] = c.radii[i];
    // Size 2 tells radius x size from the radius alone: the last case expects 1.5 x 2 = 3, not
    // 1.5.
    data->GetSizes()[0] = 2.0f;
    NiPSysBoundUpdateModifier bound("b", 0, c.skip);
    // Two slots need more than 50 live particles: the rest are points at the same place.
    if (c.skip == 2) {
      for (uint16_t i = 2; i < 60; ++i) data->GetVertices()[i] = GePoint3{2, 2, 2};
      // With 60 live and skip 2 the second step computes slot 1, the odd particles, which share
      // one point and have radius 0. Their box has no extent, so particle 0 supplies the radius.
      data->SetActiveVertexCount(60);
      for (uint16_t i = 2; i < 60; ++i) data->GetRadii()[i] = 0.0f;
    }
    for (uint32_t s = 0; s < c.steps; ++s) bound.Update(0.0f, data);
    EXPECT_EQ(data->GetBound(), c.bound) << c.what;
  }
}

TEST_F(ParticleModifierTest, EmptyDataHasAnEmptyBoundAndFewerSlotsRestartThePass) {
  NiPointer<NiPSysData> data = DataAt(120, Line(110, 2.0f));
  NiPSysBoundUpdateModifier bound("b", 0, 3);
  bound.Update(0.0f, data);
  bound.Update(0.0f, data);
  EXPECT_EQ(bound.GetCurrentSlot(), 2);
  // Deaths down to 40: one slot; the pass starts again at slot 0 and covers everything.
  data->SetActiveVertexCount(40);
  for (int step = 0; step < 3; ++step) {
    bound.Update(0.0f, data);
    EXPECT_EQ(bound.GetCurrentSlot(), 0);
    EXPECT_EQ(data->GetBound(), FullBound(*data));
  }
  data->SetActiveVertexCount(0);
  bound.Update(0.0f, data);
  // FullBound cannot serve as the reference here: it would read slot 0, which is no longer live.
  EXPECT_EQ(data->GetBound(), NiBoundSphere(GePoint3{0, 0, 0}, 0));
  EXPECT_EQ(bound.GetCurrentSlot(), 0);
}

TEST_F(ParticleModifierTest, TheDynamicBoundFlagFollowsTheBoundModifier) {
  NiPointer<NiParticleSystem> a = new NiParticleSystem(DataAt(4, {}));
  NiPointer<NiParticleSystem> b = new NiParticleSystem(DataAt(4, {}));
  NiPointer<NiPSysBoundUpdateModifier> bound = new NiPSysBoundUpdateModifier("b", 0, 0);
  a->AddModifier(bound);
  EXPECT_TRUE(a->GetDynamicBounds());
  // Changing the system clears the flag on the one left and sets it on the one entered; null only
  // clears.
  bound->SetSystemPointer(b);
  EXPECT_FALSE(a->GetDynamicBounds());
  EXPECT_TRUE(b->GetDynamicBounds());
  bound->SetSystemPointer(nullptr);
  EXPECT_FALSE(b->GetDynamicBounds());
  a->AddModifier(bound);
  a = nullptr;  // a dying system leaves its modifiers no pointer to it
  NiPointer<NiParticleSystem> c = new NiParticleSystem(DataAt(4, {}));
  // The test's own pointer keeps the modifier alive past its first system, so it can join another
  // one.
  c->AddModifier(bound);
  EXPECT_EQ(bound->GetSystemPointer(), c);
}

}  // namespace
}  // namespace particlemodifiertest
