/*
 * Tests the slot bookkeeping of NiPSysData, its saving, loading and cloning, and the random draws
 * of the particle classes. Live particles sit packed at the front of the slots, added ones wait in
 * a block behind them, and ResolveAddedParticles joins the two. FilledData marks each slot so that
 * LiveOrigins can tell where a live particle came from after moves. The tests for older files
 * write a block by hand with OldDataFile, then bend its counts or cut its bytes to check the
 * loader's limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "scenegraph/particle/NiPSysData.h"
#include "scenegraph/particle/NiPSysRandom.h"
#include "tests/scenegraph/particle/ParticleTestSupport.h"
#include "tests/support/NifByteBuilder.h"

namespace particledatatest {
namespace {

using particletest::FilledData;
using particletest::LiveOrigins;
using particletest::LoadBytes;
using particletest::SaveObjects;
using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifFileLayout;
using niftest::Version;

class ParticleDataTest : public particletest::ParticleTest {};

// Operations on a data of 10 slots, then the live particles by the slot each came from.
TEST_F(ParticleDataTest, RemovingAddingAndResolvingKeepTheLiveParticlesPacked) {
  enum Op { Remove, Add, Resolve };
  // The value is the slot to remove. Add and Resolve ignore it.
  struct Step {
    Op op;
    int value;
  };
  struct Case {
    const char* what;
    uint16_t live;
    std::vector<Step> steps;
    std::vector<int> origins;
    uint16_t added;  // left unresolved
  };
  // A removal moves the last live particle into the hole, so order is not kept. In the first row
  // with deaths after adding, slots 6 and 7 are pending; removing 1 and then 2 leaves 0, 5, 4, 3.
  // Resolving fills the gap from the block's far end, giving 7, then 6.
  const Case cases[] = {
      {"remove 3 of 10: the last moves in", 10, {{Remove, 3}}, {0, 1, 2, 9, 4, 5, 6, 7, 8}, 0},
      {"remove 9 of 10: shorter", 10, {{Remove, 9}}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"remove beyond the live range: nothing", 6, {{Remove, 6}, {Remove, 9}}, {0, 1, 2, 3, 4, 5}, 0},
      {"added wait until resolved", 4, {{Add, 6}, {Add, 8}}, {0, 1, 2, 3}, 2},
      {"added after the live ones", 4, {{Add, 0}, {Add, 0}, {Resolve, 0}}, {0, 1, 2, 3, 4, 5}, 0},
      {"deaths after adding: the added block fills the gap", 6,
       {{Add, 0}, {Add, 0}, {Remove, 1}, {Remove, 2}, {Resolve, 0}}, {0, 5, 4, 3, 7, 6}, 0},
      {"deaths wider than the block: no dead slot turns live", 6,
       {{Add, 0}, {Remove, 1}, {Remove, 2}, {Remove, 3}, {Resolve, 0}}, {0, 5, 4, 6}, 0},
      {"a resolve with nothing added changes nothing", 3, {{Resolve, 0}, {Resolve, 0}}, {0, 1, 2}, 0},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = FilledData(10, c.live);
    for (const Step& s : c.steps) {
      if (s.op == Remove) data->RemoveParticle(uint16_t(s.value));
      if (s.op == Add) {
        // The full fraction opens all ten slots, so the index returned lies at or behind the live
        // range and the live count must not move yet.
        const uint16_t at = data->AddParticle(1.0f);
        EXPECT_GE(at, data->GetActiveVertexCount()) << c.what << ": an added particle is not live yet";
      }
      // When the gap is wider than the added block, the live count may grow only by the number
      // added. Three deaths and one addition leave 0, 5, 4 and then 6; the dead slots in between
      // stay out.
      if (s.op == Resolve) data->ResolveAddedParticles();
    }
    EXPECT_EQ(LiveOrigins(*data), c.origins) << c.what;
    EXPECT_EQ(data->GetNumAddedParticles(), c.added) << c.what;
  }
}

// How many particles a fraction lets in, live ones counted.
TEST_F(ParticleDataTest, TheFractionLimitsTheUsableSlots) {
  struct Case {
    const char* what;
    uint16_t capacity, live;
    float fraction;
    int accepted;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The limit is capacity times fraction, rounded down, less the live particles: 100 * 0.5 - 30 =
  // 20. With 60 live the difference is negative and has to count as none, not wrap to a large
  // unsigned number.
  const Case cases[] = {
      {"half of 100, 30 live", 100, 30, 0.5f, 20},
      {"half of 100, 60 live: none", 100, 60, 0.5f, 0},
      {"0 refuses every particle", 100, 0, 0.0f, 0},
      {"0.333 of 10 is 3", 10, 0, 0.333f, 3},
      {"all of 10", 10, 7, 1.0f, 3},
      {"above 1 stops at the slots there are", 10, 0, 2.0f, 10},
      {"a negative fraction refuses", 10, 0, -1.0f, 0},
      {"not a number refuses", 10, 0, nan, 0},
  };
  for (const Case& c : cases) {
    NiPointer<NiPSysData> data = FilledData(c.capacity, c.live);
    int accepted = 0;
    // 200 is above the largest capacity in the table, so data that never refuses fails the count
    // and does not loop forever.
    for (int i = 0; i < 200; ++i) {
      const uint16_t at = data->AddParticle(c.fraction);
      if (at == NiPSysData::INVALID_PARTICLE) break;
      // Accepted particles take consecutive slots right behind the live ones.
      EXPECT_EQ(at, c.live + accepted) << c.what;
      ++accepted;
    }
    EXPECT_EQ(accepted, c.accepted) << c.what;
    data->ResolveAddedParticles();
    EXPECT_EQ(data->GetActiveVertexCount(), c.live + c.accepted) << c.what;
  }
}

TEST_F(ParticleDataTest, SavedDataLoadsEqualAndClonesCopyEveryArray) {
  NiPointer<NiPSysData> data = FilledData(6, 4);
  data->SetBound(NiBoundSphere(GePoint3{1, 2, 3}, 40));
  data->AddParticle(1.0f);  // one pending addition, saved with the data
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, SaveObjects({data})));
  auto* loaded = NiDynamicCast<NiPSysData>(in.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(data->IsEqual(loaded));
  EXPECT_EQ(loaded->GetNumAddedParticles(), 1);
  // The base is the slot where the pending block begins, here right behind the four live
  // particles.
  EXPECT_EQ(loaded->GetAddedParticlesBase(), 4);
  EXPECT_EQ(LiveOrigins(*loaded), (std::vector<int>{0, 1, 2, 3}));
  // Slots 0 to 3 are live and 4 is pending, so slot 5 is unused and its record is still written.
  EXPECT_EQ(loaded->GetParticleInfo()[5].m_fLifeSpan, 105.0f) << "every slot's record is saved";

  loaded->GetParticleInfo()[2].m_usCode = 7;
  EXPECT_FALSE(data->IsEqual(loaded)) << "records compare field by field";
  // Puts back the code slot 2 was filled with, so the data are equal again before the unused slot
  // 5 is changed.
  loaded->GetParticleInfo()[2].m_usCode = 1002;
  loaded->GetParticleInfo()[5].m_usCode = 7;
  EXPECT_TRUE(data->IsEqual(loaded)) << "only the live records compare";

  NiPointer<NiPSysData> clone = NiDynamicCast<NiPSysData>(data->CloneDefault());
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone.Get(), data.Get());
  EXPECT_TRUE(data->IsEqual(clone));
  EXPECT_EQ(clone->GetBound(), data->GetBound());
  // Equal contents at different addresses: sharing an array would let a change in the clone reach
  // the source, which the edits below would reveal.
  EXPECT_NE(clone->GetVertices(), data->GetVertices());
  EXPECT_NE(clone->GetParticleInfo(), data->GetParticleInfo());
  EXPECT_NE(clone->GetRotationSpeeds(), data->GetRotationSpeeds());
  clone->RemoveParticle(0);
  clone->GetRadii()[1] = 50;
  EXPECT_EQ(LiveOrigins(*data), (std::vector<int>{0, 1, 2, 3})) << "the source keeps its particles";
}

// The block of a file older than 10.3.0.5: the geometry and particles parts of that version,
// 40-byte records (a dropped vector after the velocity) and no rotation-speed flag.
struct OldBlock {
  // By default the three slots are exactly used up: two live ones and one pending at base 2. The
  // counts are written as given, so a test can set values that do not fit.
  uint16_t vertices = 3, active = 2, added = 1, base = 2;
  bool rotations = true;
};
// Writes the fields in the order the loader reads them. Each optional array is preceded by its own
// flag, and a flag that disagrees with the data would shift all later fields.
std::vector<uint8_t> OldDataFile(const OldBlock& b) {
  NifFileLayout file;
  file.version = Version(10, 2, 0, 0);
  file.types = {"NiPSysData"};
  NifBlockWriter w(file);
  w.U32(0);  // the geometry data's own group
  w.U16(b.vertices).U8(0).U8(0);
  w.U8(1);
  for (uint16_t i = 0; i < b.vertices; ++i) w.F32(float(i)).F32(0).F32(0);
  w.U16(0);                              // data flags: no texture sets
  w.U8(0);                               // no normals
  w.F32(0).F32(0).F32(0).F32(5);         // bound
  w.U8(0);                               // no colours
  w.U16(0);                              // dirty flags
  w.U8(0);                               // no radii
  w.U16(b.active);
  w.U8(0);  // no sizes
  w.U8(b.rotations ? 1 : 0);
  if (b.rotations)
    for (uint16_t i = 0; i < b.vertices; ++i) w.F32(1).F32(0).F32(0).F32(0);
  // One record for each slot, not just for the live ones.
  for (uint16_t i = 0; i < b.vertices; ++i) {
    w.F32(float(i)).F32(2).F32(3);      // velocity
    // A loader that failed to skip this vector would read -9 as the age, which the test would
    // notice.
    w.F32(-9).F32(-9).F32(-9);          // dropped
    w.F32(0.5f).F32(4).F32(0.25f);      // age, life, last update
    w.U16(i).U16(uint16_t(70 + i));     // generation, code
  }
  w.U16(b.added).U16(b.base);
  file.blocks = {{0, false, w.Bytes()}};
  file.roots = {0};
  return BuildNif(file);
}

TEST_F(ParticleDataTest, OlderFilesDropTheSecondVectorAndGiveZeroRotationSpeeds) {
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, OldDataFile(OldBlock{}))) << in.GetLastErrorMessage();
  auto* data = NiDynamicCast<NiPSysData>(in.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetActiveVertexCount(), 2);
  // The last record is the telling one: a wrong record size would add up over the two before it.
  // It belongs to the pending slot, so this also shows that records beyond the live count are
  // read.
  const NiPSysParticleInfo& r = data->GetParticleInfo()[2];
  EXPECT_EQ(r.m_kVelocity, (GePoint3{2, 2, 3}));
  EXPECT_EQ(r.m_fAge, 0.5f);
  EXPECT_EQ(r.m_fLifeSpan, 4.0f);
  EXPECT_EQ(r.m_fLastUpdate, 0.25f);
  EXPECT_EQ(r.m_usGeneration, 2);
  EXPECT_EQ(r.m_usCode, 72);
  ASSERT_NE(data->GetRotationAngles(), nullptr) << "old rotations become angles";
  ASSERT_NE(data->GetRotationSpeeds(), nullptr);
  EXPECT_EQ(data->GetRotationSpeeds()[0], 0.0f);
  EXPECT_EQ(data->GetNumAddedParticles(), 1);

  NiNifStream plain;
  OldBlock without;
  without.rotations = false;
  ASSERT_TRUE(LoadBytes(plain, OldDataFile(without)));
  EXPECT_EQ(NiDynamicCast<NiPSysData>(plain.GetObjectAt(0))->GetRotationSpeeds(), nullptr)
      << "no angles, no speeds";
}

TEST_F(ParticleDataTest, CountsBeyondTheSlotsAreCutAndShortBlocksFail) {
  OldBlock wild;
  // 900 live is cut to the 3 slots. The base 2 is valid and stays, which leaves room for 1 of the
  // 500 added.
  wild.active = 900;
  wild.added = 500;
  wild.base = 2;
  NiNifStream in;
  ASSERT_TRUE(LoadBytes(in, OldDataFile(wild)));
  auto* data = NiDynamicCast<NiPSysData>(in.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetActiveVertexCount(), 3);
  EXPECT_EQ(data->GetAddedParticlesBase(), 2);
  EXPECT_EQ(data->GetNumAddedParticles(), 1) << "base + added stay within the 3 slots";
  // All three slots are live already, so resolving the pending one must not push the count past
  // the capacity.
  data->ResolveAddedParticles();
  EXPECT_LE(data->GetActiveVertexCount(), 3);

  // A base beyond the slots is cut to 3, which leaves no room for additions. The base has to be
  // limited before the added count, since that limit depends on it.
  wild.base = 60000;
  NiNifStream far;
  ASSERT_TRUE(LoadBytes(far, OldDataFile(wild)));
  data = NiDynamicCast<NiPSysData>(far.GetObjectAt(0));
  EXPECT_EQ(data->GetAddedParticlesBase(), 3);
  EXPECT_EQ(data->GetNumAddedParticles(), 0);

  // Every cut of the file fails the load without reading past the bytes.
  const std::vector<uint8_t> whole = OldDataFile(OldBlock{});
  // Starts with an empty buffer and stops one byte short of the whole block file, which the test
  // above loads successfully.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    NiNifStream shortIn;
    EXPECT_FALSE(shortIn.LoadFromBuffer(whole.data(), uint32_t(cut))) << "cut at " << cut;
  }
}

// The particle classes draw from the Windows generator: 15-bit results, its sequence for a seed.
TEST(ParticleRandomTest, DrawsComeFromTheWindowsGenerator) {
  srand(1);
  EXPECT_EQ(rand(), 41);
  // Seeds again because the check above used up the first draw. Each helper takes one draw, so
  // they see 41 and then 18467.
  srand(1);
  EXPECT_FLOAT_EQ(NiPSysUnitRandom(), float(41.0 / 32767.0));
  // Maps 0 to 32767 onto -1 to 1: 18467 * 2 / 32767 - 1 is about 0.127.
  EXPECT_FLOAT_EQ(NiPSysSymmetricRandom(), float(18467.0 * 2.0 / 32767.0 - 1.0));
  for (int i = 0; i < 1000; ++i) {
    const float u = NiPSysUnitRandom(), s = NiPSysSymmetricRandom();
    // Both ends are included, since a draw of 32767 divided by 32767 is exactly 1.
    ASSERT_TRUE(u >= 0.0f && u <= 1.0f);
    ASSERT_TRUE(s >= -1.0f && s <= 1.0f);
  }
  srand(1);
}

}  // namespace
}  // namespace particledatatest
