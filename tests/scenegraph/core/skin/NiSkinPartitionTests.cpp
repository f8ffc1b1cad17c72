/*
 * Tests how NiSkinPartition::MakePartitions divides a skinned mesh into groups of triangles that
 * each use a limited set of bones. Small hand-made meshes, or ribbons grown from a seed, go
 * through Make, which returns the shape data, the skin, the partitions and the success flag
 * together. ExpectSound then compares the partitions with the source mesh under rules that hold
 * for every successful result, while the table cases add exact palettes and weight rows. The last
 * tests take partitions through saving and loading, including a hand-written block that holds
 * strips.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "tests/scenegraph/core/skin/SkinTestSupport.h"

namespace {

using namespace skintest;

class PartitionTest : public rendertest::RenderTest {};

// Input for one run. The outer index of bones is the bone number and each entry lists the vertices
// it moves with their weights; triangles is a flat list, three vertex indices to a triangle.
struct Mesh {
  std::vector<GePoint3> points;
  std::vector<uint16_t> triangles;
  std::vector<Weights> bones;
};

// Every vertex at its own place unless given.
std::vector<GePoint3> Spread(size_t n) {
  std::vector<GePoint3> p(n);
  // The x coordinate equals the index, so no two vertices coincide. Shared positions matter to the
  // partitioner, as the twins case shows, so a test that wants them must give its points by hand.
  for (size_t i = 0; i < n; ++i) p[i] = GePoint3{float(i), float(i % 7), float(i % 3)};
  return p;
}

// Keeps the inputs alive beside the result, so that a check can look at any of them after Make
// returns.
struct Built {
  NiPointer<NiTriShapeData> data;
  NiPointer<NiSkinData> skin;
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  bool ok = false;
};

// Builds the engine objects from the mesh and runs the partitioner once. A refusal is recorded in
// ok rather than reported as a test failure, because several cases expect it.
Built Make(const Mesh& m, uint32_t maxBones, uint32_t maxPerVertex, bool indices) {
  Built b;
  b.data = geomtest::ShapeData(m.points, m.triangles);
  b.skin = SkinData(m.bones, m.points);
  b.ok = b.partition->MakePartitions(b.data, b.skin, maxBones, maxPerVertex, indices);
  return b;
}

// The normalised influences of every vertex, by bone.
std::vector<std::map<uint32_t, float>> Influences(const Mesh& m) {
  std::vector<std::map<uint32_t, float>> lists(m.points.size());
  for (uint32_t b = 0; b < m.bones.size(); ++b) {
    for (const auto& [v, w] : m.bones[b]) {
      // Entries that name a vertex outside the mesh are skipped, as with 9 and 65535 on three
      // vertices. A bone listed twice for one vertex is added up, and a weight of zero still
      // creates an entry, so that bone counts as one the vertex has.
      if (v < lists.size()) lists[v][b] += w;
    }
  }
  return lists;
}

// What every result must hold: limits kept, each usable triangle in exactly one partition,
// indices in range, rows summing to 1 over bones the vertex really has.
void ExpectSound(const Built& b, const Mesh& m, uint32_t maxBones, uint32_t maxPerVertex, bool indices) {
  // Equal limits select another row layout: each vertex gets one weight per palette entry, in
  // palette order, instead of a short list of its heaviest bones.
  const bool equal = maxBones == maxPerVertex;
  const auto influences = Influences(m);
  // Multisets, so a triangle that is lost, or written to two partitions, makes the two sides
  // differ. The arrays keep corner order, so a changed winding or starting corner shows as well.
  std::multiset<std::array<uint16_t, 3>> wanted, got;
  for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    const uint16_t a = m.triangles[t], c = m.triangles[t + 1], d = m.triangles[t + 2];
    // A triangle that repeats a corner is not expected in any partition.
    if (a != c && c != d && a != d) wanted.insert({a, c, d});
  }
  for (uint32_t p = 0; p < b.partition->GetPartitionCount(); ++p) {
    SCOPED_TRACE(p);
    const NiSkinPartition::Partition& part = b.partition->GetPartitions()[p];
    // A set, because short palettes are padded with bone 0 and may repeat it: {0, 0, 0, 0} counts
    // as one bone here.
    std::set<uint16_t> palette(part.m_pusBones, part.m_pusBones + part.m_usBones);
    EXPECT_LE(palette.size(), std::max(maxBones, maxPerVertex));
    // The padded length is checked apart from the distinct bones: three bones with four per vertex
    // still give m_usBones of 4.
    EXPECT_GE(part.m_usBones, maxPerVertex);
    EXPECT_EQ(part.m_usStrips, 0u);
    EXPECT_EQ(part.m_usBonesPerVertex, equal ? part.m_usBones : maxPerVertex);
    EXPECT_EQ(part.m_pucBonePalette != nullptr, !equal || indices);
    for (uint32_t i = 0; i < 3u * part.m_usTriangles; i += 3) {
      std::array<uint16_t, 3> tri;
      for (int k = 0; k < 3; ++k) {
        // Stops before the vertex map is read with a bad index. The map then turns the partition's
        // own numbering back into mesh vertices, so triangles from different partitions can be
        // compared.
        ASSERT_LT(part.m_pusTriList[i + k], part.m_usVertices);
        tri[size_t(k)] = part.m_pusVertexMap[part.m_pusTriList[i + k]];
      }
      got.insert(tri);
    }
    for (uint32_t v = 0; v < part.m_usVertices; ++v) {
      const uint16_t mesh = part.m_pusVertexMap[v];
      ASSERT_LT(mesh, m.points.size());
      float sum = 0.0f;
      for (uint32_t k = 0; k < part.m_usBonesPerVertex; ++k) {
        const float w = part.m_pfWeights[v * part.m_usBonesPerVertex + k];
        // Without bone indices the position in the row is itself the palette slot.
        const uint32_t slot = part.m_pucBonePalette ? part.m_pucBonePalette[v * part.m_usBonesPerVertex + k] : k;
        ASSERT_LT(slot, part.m_usBones);
        // Entries of weight zero are exempt, since they fill up the row and may point at a bone
        // the vertex does not have, as in bones {9, 0, 0, 0} with weights {1, 0, 0, 0}.
        if (w != 0.0f) {
          EXPECT_TRUE(influences[mesh].count(part.m_pusBones[slot])) << "vertex " << mesh;
        }
        sum += w;
      }
      // A vertex that no bone moves has nothing to normalise, so its sum is left unchecked.
      if (!influences[mesh].empty()) {
        EXPECT_NEAR(sum, 1.0f, 1e-4f);
      }
    }
  }
  EXPECT_EQ(got, wanted);
}

// Returns the palette in stored order with its padding, so expected lists must include the
// trailing zeros.
std::vector<uint16_t> Palette(const NiSkinPartition::Partition& p) {
  return std::vector<uint16_t>(p.m_pusBones, p.m_pusBones + p.m_usBones);
}

// Finds the vertex by its mesh index through the vertex map and copies its weights. The result is
// empty when this partition does not hold the vertex, which callers use as a test for presence.
std::vector<float> Row(const NiSkinPartition::Partition& p, uint32_t meshVertex) {
  for (uint32_t v = 0; v < p.m_usVertices; ++v) {
    if (p.m_pusVertexMap[v] != meshVertex) continue;
    return std::vector<float>(p.m_pfWeights + v * p.m_usBonesPerVertex,
                              p.m_pfWeights + (v + 1) * p.m_usBonesPerVertex);
  }
  return {};
}

// Gives the mesh bone behind each row entry by going from row to palette slot to bone number. The
// partition must have been built with bone indices, because m_pucBonePalette is read without a
// check.
std::vector<uint16_t> RowBones(const NiSkinPartition::Partition& p, uint32_t meshVertex) {
  std::vector<uint16_t> bones;
  for (uint32_t v = 0; v < p.m_usVertices; ++v) {
    if (p.m_pusVertexMap[v] != meshVertex) continue;
    for (uint32_t k = 0; k < p.m_usBonesPerVertex; ++k) {
      bones.push_back(p.m_pusBones[p.m_pucBonePalette[v * p.m_usBonesPerVertex + k]]);
    }
  }
  return bones;
}

void ExpectFloats(const std::vector<float>& got, const std::vector<float>& want) {
  // The sizes must agree before the loop, which indexes both vectors by the length of the first.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
}

// Ten triangles of their own vertices; triangle t hangs on bone 9 - t.
Mesh TenBones() {
  Mesh m;
  m.points = Spread(30);
  m.bones.resize(10);
  for (uint16_t t = 0; t < 10; ++t) {
    for (uint16_t k = 0; k < 3; ++k) {
      m.triangles.push_back(uint16_t(3 * t + k));
      // Triangle 0 holds vertices 0 to 2 and goes to bone 9, triangle 9 holds 27 to 29 and goes to
      // bone 0. Bones therefore turn up in falling order as the triangles are walked.
      m.bones[9 - t].push_back({uint16_t(3 * t + k), 1.0f});
    }
  }
  return m;
}

// Runs a table of small meshes whose result can be worked out by hand. Each entry gives the mesh,
// the limits, the expected success and, where useful, a check of exact values.
TEST_F(PartitionTest, MakePartitionsCases) {
  struct Case {
    const char* what;
    Mesh mesh;
    uint32_t maxBones, maxPerVertex;
    bool indices;
    bool result;
    // May be null. It also runs after a refused build, so a check on a case that expects false
    // must not read partitions.
    std::function<void(const Built&)> check;
  };
  const std::vector<Case> cases = {
      {"ten bones: one partition, palette ascending", TenBones(), 40, 4, true, true,
       [](const Built& b) {
         ASSERT_EQ(b.partition->GetPartitionCount(), 1u);
         const auto& p = b.partition->GetPartitions()[0];
         // Triangle 0 brings in bone 9 first, so this order shows that the palette is sorted and
         // does not follow the triangles.
         EXPECT_EQ(Palette(p), (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
         EXPECT_EQ(p.m_usTriangles, 10u);
         EXPECT_EQ(p.m_usBonesPerVertex, 4u);
         // First appearance numbers the partition's vertices.
         EXPECT_EQ(p.m_pusVertexMap[4], 4u);
         // Vertex 0 hangs on bone 9 alone; the other three entries point at slot 0, which holds
         // bone 0 here.
         EXPECT_EQ(RowBones(p, 0), (std::vector<uint16_t>{9, 0, 0, 0}));
         ExpectFloats(Row(p, 0), {1, 0, 0, 0});
       }},
      {"three bones: a palette of four padded with bone 0",
       Mesh{Spread(3), {0, 1, 2}, {{}, {}, {{0, 1}}, {}, {}, {{1, 1}}, {}, {{2, 1}}}}, 40, 4, true, true,
       [](const Built& b) {
         ASSERT_EQ(b.partition->GetPartitionCount(), 1u);
         // The used bones 2, 5 and 7 come first in rising order, and one padding entry brings the
         // length up to the four bones per vertex.
         EXPECT_EQ(Palette(b.partition->GetPartitions()[0]), (std::vector<uint16_t>{2, 5, 7, 0}));
       }},
      {"six influences: the four heaviest, renormalised, heaviest first",
       Mesh{Spread(3),
            {0, 1, 2},
            {{{0, 0.05f}}, {{0, 0.3f}, {1, 1}, {2, 1}}, {{0, 0.1f}}, {{0, 0.25f}}, {{0, 0.2f}}, {{0, 0.1f}}}},
       40, 4, true, true,
       [](const Built& b) {
         ASSERT_EQ(b.partition->GetPartitionCount(), 1u);
         const auto& p = b.partition->GetPartitions()[0];
         // Bones 0 and 5 influence only vertex 0, and that vertex drops them, so they must not
         // take up palette space either.
         EXPECT_EQ(Palette(p), (std::vector<uint16_t>{1, 2, 3, 4}));
         // The tie between bones 2 and 5 keeps the earlier bone.
         EXPECT_EQ(RowBones(p, 0), (std::vector<uint16_t>{1, 3, 4, 2}));
         // The weights kept are 0.3, 0.25, 0.2 and 0.1. They add up to 0.85, and dividing by that
         // brings the row back to 1.
         ExpectFloats(Row(p, 0), {0.3f / 0.85f, 0.25f / 0.85f, 0.2f / 0.85f, 0.1f / 0.85f});
       }},
      {"twins at one position lose the same bone",
       // Vertices 1 and 3 share a place and bones 1 and 2; only triangle 0 passes three bones.
       Mesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
            {0, 1, 2, 3, 4, 5},
            {{{0, 1}}, {{1, 0.6f}, {3, 0.6f}, {4, 1}, {5, 1}}, {{1, 0.4f}, {3, 0.4f}}, {{2, 1}}}},
       3, 2, true, true,
       [](const Built& b) {
         // Triangle 0 needs bones 0, 1, 2 and 3, one over the limit, so vertex 1 gives up bone 2,
         // its weaker one at 0.4. Vertex 3 has to follow although its own triangle needs only
         // bones 1 and 2; otherwise the two would move apart when the skin bends.
         for (uint32_t p = 0; p < b.partition->GetPartitionCount(); ++p) {
           const auto& part = b.partition->GetPartitions()[p];
           for (uint32_t v : {1u, 3u}) {
             // The test does not fix which partition a twin lands in, so partitions without it are
             // passed over.
             if (Row(part, v).empty()) continue;
             ExpectFloats(Row(part, v), {1, 0});
             EXPECT_EQ(RowBones(part, v)[0], 1u);
           }
         }
       }},
      {"a corner that hangs only on the weakest of 41 bones",
       [] {
         // Negative weights push every other bone above 1, so the single bone is weakest.
         Mesh m{Spread(3), {0, 1, 2}, std::vector<Weights>(41)};
         // Twenty weights of 3 make 60, and the -59 on bone 20 brings vertex 0 to exactly 1, so
         // normalising leaves the values alone. Vertex 1 is built the same way from bones 20 to 39
         // and bone 0. With bone 40 for vertex 2 the triangle touches 41 bones, one more than the
         // limit of 40.
         for (uint16_t b = 0; b < 20; ++b) m.bones[b].push_back({0, 3.0f});
         m.bones[20].push_back({0, -59.0f});
         for (uint16_t b = 20; b < 40; ++b) m.bones[b].push_back({1, 3.0f});
         m.bones[0].push_back({1, -59.0f});
         m.bones[40].push_back({2, 1.0f});
         return m;
       }(),
       40, 4, true, false, [](const Built& b) { EXPECT_EQ(b.partition->GetPartitionCount(), 0u); }},
      {"degenerate triangles belong nowhere and bring no bones",
       Mesh{Spread(5), {0, 1, 2, 3, 3, 4, 0, 0, 0}, {{{0, 1}, {1, 1}, {2, 1}}, {}, {}, {{3, 1}, {4, 1}}}}, 40, 4,
       true, true,
       [](const Built& b) {
         ASSERT_EQ(b.partition->GetPartitionCount(), 1u);
         const auto& p = b.partition->GetPartitions()[0];
         EXPECT_EQ(p.m_usTriangles, 1u);
         EXPECT_EQ(p.m_usVertices, 3u);
         // Bone 3 moves only vertices 3 and 4, which appear in no usable triangle, so the palette
         // is bone 0 followed by three padding entries that are also 0.
         EXPECT_EQ(Palette(p), (std::vector<uint16_t>{0, 0, 0, 0}));
       }},
      {"equal limits with bone indices: one row entry per palette entry",
       Mesh{Spread(3), {0, 1, 2}, {{{0, 0.5f}, {1, 1}}, {}, {{0, 0.5f}, {2, 1}}}}, 4, 4, true, true,
       [](const Built& b) {
         const auto& p = b.partition->GetPartitions()[0];
         // Rows follow this palette slot by slot: vertex 0 has half its weight in slot 0 and half
         // in slot 1, while vertex 2 hangs on bone 2 alone and so has its 1 in slot 1.
         EXPECT_EQ(Palette(p), (std::vector<uint16_t>{0, 2, 0, 0}));
         EXPECT_EQ(p.m_usBonesPerVertex, 4u);
         ExpectFloats(Row(p, 0), {0.5f, 0.5f, 0, 0});
         ExpectFloats(Row(p, 2), {0, 1, 0, 0});
         EXPECT_EQ(std::vector<uint8_t>(p.m_pucBonePalette, p.m_pucBonePalette + 4),
                   (std::vector<uint8_t>{0, 1, 2, 3}));
       }},
      {"equal limits without bone indices", Mesh{Spread(3), {0, 1, 2}, {{{0, 1}, {1, 1}, {2, 1}}}}, 4, 4, false,
       true, [](const Built& b) { EXPECT_EQ(b.partition->GetPartitions()[0].m_pucBonePalette, nullptr); }},
      {"weights summing to zero share equally",
       Mesh{Spread(3), {0, 1, 2}, {{{0, 0}, {1, 1}, {2, 1}}, {{0, 0}}}}, 40, 4, true, true,
       [](const Built& b) { ExpectFloats(Row(b.partition->GetPartitions()[0], 0), {0.5f, 0.5f, 0, 0}); }},
      {"weights naming vertices beyond the mesh are left out",
       Mesh{Spread(3), {0, 1, 2}, {{{0, 1}, {1, 1}, {2, 1}, {9, 1}, {65535, 1}}}}, 40, 4, true, true,
       [](const Built& b) { EXPECT_EQ(b.partition->GetPartitionCount(), 1u); }},
      {"limits of zero", TenBones(), 0, 4, true, false, nullptr},
      {"no bones per vertex", TenBones(), 40, 0, true, false, nullptr},
      {"a skin without bones", Mesh{Spread(3), {0, 1, 2}, {}}, 40, 4, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b = Make(c.mesh, c.maxBones, c.maxPerVertex, c.indices);
    // The general rules are applied only after a successful build. A wrong result here ends the
    // whole table, not just this case.
    ASSERT_EQ(b.ok, c.result);
    if (b.ok) ExpectSound(b, c.mesh, c.maxBones, c.maxPerVertex, c.indices);
    if (c.check) c.check(b);
  }
}

// A strip of quads whose vertices hang on neighbouring bones, so that limits split it.
Mesh Ribbon(uint32_t quads, uint32_t bones, uint32_t seed) {
  // The seed fixes the sequence, so the same arguments give the same mesh on every run.
  std::mt19937 random(seed);
  Mesh m;
  m.bones.resize(bones);
  for (uint32_t i = 0; i <= quads; ++i) {
    for (uint32_t side = 0; side < 2; ++side) {
      const uint16_t v = uint16_t(m.points.size());
      m.points.push_back(GePoint3{float(i), float(side), 0});
      // Spreads the first bone evenly along the ribbon: with 120 quads and 60 bones, column 0
      // starts at bone 0, column 60 at 3600 / 121 = 29 and column 120 at 59.
      const uint32_t first = (i * bones) / (quads + 1);
      // One to six influences, so with a limit of four per vertex some vertices must lose bones
      // and others need padding.
      const uint32_t count = 1 + random() % 6;
      for (uint32_t k = 0; k < count; ++k) {
        // Wraps at the end, so a vertex that starts at bone 59 of 60 goes on with bone 0. With six
        // bones or more, no bone is listed twice for a vertex.
        const uint32_t bone = (first + k) % bones;
        m.bones[bone].push_back({v, float(1 + random() % 100)});
      }
    }
  }
  for (uint16_t i = 0; i < quads; ++i) {
    const uint16_t a = uint16_t(2 * i), b = uint16_t(a + 1), c = uint16_t(a + 2), d = uint16_t(a + 3);
    // The two triangles share the edge from b to c and run along it in opposite directions, so
    // both wind the same way.
    m.triangles.insert(m.triangles.end(), {a, b, c, b, d, c});
  }
  return m;
}

TEST_F(PartitionTest, MaxPartitionBoneCountIsTheLargestPalette) {
  EXPECT_EQ(MaxPartitionBoneCount(nullptr), 0u);
  NiPointer<NiSkinPartition> empty = new NiSkinPartition;
  EXPECT_EQ(MaxPartitionBoneCount(empty), 0u);
  const Mesh m = Ribbon(120, 60, 1);
  Built b = Make(m, 8, 4, true);
  ASSERT_TRUE(b.ok);
  // Three partitions are needed for each of the counts below to be used at least once.
  ASSERT_GE(b.partition->GetPartitionCount(), 3u);
  const uint16_t counts[] = {3, 7, 4};
  // The counts are overwritten so that the answer is known in advance. The largest is not in the
  // first partition, so reading that one alone would give 3.
  for (uint32_t i = 0; i < b.partition->GetPartitionCount(); ++i) b.partition->GetPartitions()[i].m_usBones = counts[i % 3];
  EXPECT_EQ(MaxPartitionBoneCount(b.partition), 7u);
}

TEST_F(PartitionTest, LargerMeshesSplitWithinTheirLimits) {
  struct Limits {
    uint32_t maxBones, maxPerVertex;
    bool indices;
  };
  // The third entry has equal limits and no bone indices, which brings the
  // one-entry-per-palette-slot layout to a larger mesh.
  for (const Limits& l : {Limits{40, 4, true}, Limits{8, 4, true}, Limits{6, 6, false}, Limits{12, 2, true}}) {
    for (uint32_t seed : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << l.maxBones << "/" << l.maxPerVertex << " seed " << seed);
      const Mesh m = Ribbon(120, 60, seed);
      Built b = Make(m, l.maxBones, l.maxPerVertex, l.indices);
      ASSERT_TRUE(b.ok);
      // The ribbon spans 60 bones, so palettes of 6, 8 or 12 cannot hold it in one piece. For 40
      // the test asks only that there is some partition.
      EXPECT_GT(b.partition->GetPartitionCount(), l.maxBones < 40 ? 1u : 0u);
      ExpectSound(b, m, l.maxBones, l.maxPerVertex, l.indices);
    }
  }
}

TEST_F(PartitionTest, PartitionsSaveAndLoadEqual) {
  const Mesh m = Ribbon(40, 30, 3);
  Built b = Make(m, 8, 4, true);
  ASSERT_TRUE(b.ok);
  NiPointer<NiObject> copy = Resave(b.partition);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEqual(b.partition));
  auto* p = NiDynamicCast<NiSkinPartition>(copy);
  ASSERT_TRUE(p);
  // Changing one weight in the copy must break equality, which shows that IsEqual looks into the
  // arrays and that the copy does not share them with the original.
  p->GetPartitions()[0].m_pfWeights[0] += 1.0f;
  EXPECT_FALSE(copy->IsEqual(b.partition));
}

TEST_F(PartitionTest, StripPartitionsReadTheSumOfTheirLengths) {
  PartitionRecord r;
  r.vertices = 12;
  r.triangles = 6;
  r.bonesPerVertex = 1;
  r.bones = {0};
  r.map = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  r.weights.assign(12, 1.0f);
  // Strips of 4, 5 and 3 indices hold 2 + 3 + 1 = 6 triangles in 12 list entries, whereas a plain
  // triangle list would need 18. The reader has to take the length from the strips here, or it
  // would run past the list.
  r.strips = {4, 5, 3};
  r.list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // One bone index for each vertex and influence, 12 times 1.
  r.indices.assign(12, 0);
  NifFileLayout f;
  f.types = {"NiSkinPartition"};
  f.roots = {0};
  NifBlockWriter w(f);
  PartitionBlock(w, {r});
  f.blocks.push_back({0, false, w.Bytes()});
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* p = NiDynamicCast<NiSkinPartition>(in.GetObjectAt(0));
  ASSERT_TRUE(p);
  const NiSkinPartition::Partition& part = p->GetPartitions()[0];
  EXPECT_EQ(part.GetTriangleListLength(), 12u);
  // The last entry shows that the list was read to its end and not only sized correctly.
  EXPECT_EQ(part.m_pusTriList[11], 11u);
  EXPECT_TRUE(Resave(p)->IsEqual(p));
}

}  // namespace
