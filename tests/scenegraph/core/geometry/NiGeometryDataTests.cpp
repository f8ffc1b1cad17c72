/*
 * Checks the geometry data classes: what they save and reload, which file contents they refuse,
 * and what they compute from their vertices. Tests of older formats and bad counts describe a
 * block with DataPart and a tail writer; DataFile wraps it in a file of the chosen version and
 * LoadOne reads the single object back. Other tests build objects in memory with engine arrays and
 * compare them after a save, or call normals, sorting and particle removal directly. Files are
 * checked against their counts on loading, whereas shapes built in code can hold bad indices that
 * the calculations must skip.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scenegraph/core/scene/NiMath.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"

namespace {

using namespace geomtest;
using rendertest::OneBlockFile;

class GeometryDataTest : public rendertest::RenderTest {
protected:
  // One data block of the given class in a file of the version.
  static NifFileLayout DataFile(uint32_t version, const std::string& type, const DataPart& part,
                                const std::function<void(NifBlockWriter&)>& tail) {
    // The tail runs after the common geometry part, so it writes only the fields of the concrete
    // class.
    NifFileLayout f = OneBlockFile(version, type);
    NifBlockWriter w(f);
    WriteDataPart(w, f, part);
    tail(w);
    f.blocks[0].bytes = w.Bytes();
    return f;
  }
  template <class T>
  static NiPointer<T> LoadOne(const NifFileLayout& f, NiNifStream& in) {
    // Gives null for a failed load, for more or fewer than one object, and for an object of
    // another class. The stream belongs to the caller, who can still ask it for the error message.
    if (!Load(in, BuildNif(f)) || in.GetObjectCount() != 1) return nullptr;
    return NiDynamicCast<T>(in.GetObjectAt(0));
  }
};

// A unit square in the z = 0 plane, listed counter-clockwise. As a list it is (0, 1, 2) and (0, 2,
// 3); as a strip the order must be 0, 1, 3, 2 to cover the same square.
const std::vector<GePoint3> kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

TEST_F(GeometryDataTest, EveryDataClassSavesNewestAndReloadsEqual) {
  NiPointer<NiTriShapeData> shape = ShapeData(kQuad, {0, 1, 2, 0, 2, 3}, true);
  // Gives the normals real directions before saving, so the round trip compares meaningful values.
  shape->CalculateNormals();
  shape->SetConsistency(NiGeometryData::STATIC);
  // Two texture sets for four vertices take eight coordinates, stored one whole set after the
  // other. The active counts, 3 of 4 vertices and 1 of 2 triangles, differ from the totals so that
  // swapping them in the file would show.
  NiPointer<NiTriShapeDynamicData> dynamic = new NiTriShapeDynamicData(
      4, EngineArray(kQuad), nullptr, EngineArray<NiColorA>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}}),
      EngineArray<NiTexCoord>({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {2, 0}, {2, 2}, {0, 2}}), 2, 0, 2,
      EngineArray<uint16_t>({0, 1, 2, 0, 2, 3}), 3, 1);
  NiPointer<NiTriStripsData> strips = StripsData(kQuad, {4}, {0, 1, 3, 2});
  NiPointer<NiLinesData> lines =
      new NiLinesData(4, EngineArray(kQuad), nullptr, nullptr, nullptr, 0, 0, EngineArray<uint8_t>({1, 0, 1, 1}));
  NiPointer<NiParticlesData> particles = new NiParticlesData(
      4, EngineArray(kQuad), nullptr, nullptr, EngineArray<NiQuat>({{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}),
      EngineArray<float>({0.5f, 1, 2, 3}), nullptr);
  // One below the total of 4, so that the active count has to be saved separately.
  particles->SetActiveVertexCount(3);
  for (NiGeometryData* data : std::initializer_list<NiGeometryData*>{shape, dynamic, strips, lines, particles}) {
    SCOPED_TRACE(data->GetClassInfo()->GetName());
    NiPointer<NiObject> copy = Resave(data);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsEqual(data));
    // Compared both ways because each class has its own fields, and an array that only one side
    // holds must count from either side.
    EXPECT_TRUE(data->IsEqual(copy));
  }
}

TEST_F(GeometryDataTest, BlockFormsOverVersions) {
  // Method bits triple the normals: 10 vertices read 30 normals.
  {
    DataPart d;
    d.points.assign(10, GePoint3{1, 2, 3});
    d.normals.assign(30, GePoint3{0, 0, 1});
    // The bit lies outside the low six that carry the texture set count. With it the reader must
    // take 3 * 10 = 30 normals, or every later field would be read from the wrong place.
    d.dataFlags = 0x1000;
    NiNifStream in;
    auto data = LoadOne<NiTriShapeData>(
        DataFile(Version(20, 3, 0, 9), "NiTriShapeData", d, [](NifBlockWriter& w) { w.U16(0).U32(0).U8(0).U16(0); }),
        in);
    ASSERT_TRUE(data) << in.GetLastErrorMessage();
    EXPECT_EQ(data->GetNormalCount(), 30u);
    EXPECT_EQ(data->GetNormals()[29], (GePoint3{0, 0, 1}));
    // Query 13 depends on those method bits; VertexQueries gets false for it on data without them.
    EXPECT_TRUE(data->ContainsVertexData(13));
    EXPECT_FALSE(data->ContainsVertexData(5));
  }
  // No vertices and no arrays: null arrays, the stored bound kept.
  {
    // This version is below both limits in WriteDataPart, so the block has neither the leading
    // 32-bit field nor the trailing link.
    NiNifStream in;
    auto data = LoadOne<NiTriShapeData>(DataFile(Version(10, 1, 0, 0), "NiTriShapeData", DataPart{},
                                                 [](NifBlockWriter& w) { w.U16(0).U32(0).U8(1).U16(0); }),
                                        in);
    ASSERT_TRUE(data) << in.GetLastErrorMessage();
    EXPECT_EQ(data->GetVertices(), nullptr);
    EXPECT_EQ(data->GetTriList(), nullptr);  // has-list set but length 0
    EXPECT_EQ(data->GetBound().GetRadius(), 1.0f);
  }
  // Zero strips: no has-lists byte; the file's next bytes are the root list.
  {
    NiNifStream in;
    auto data = LoadOne<NiTriStripsData>(
        DataFile(Version(20, 0, 0, 5), "NiTriStripsData", DataPart{}, [](NifBlockWriter& w) { w.U16(0).U16(0); }), in);
    ASSERT_TRUE(data) << in.GetLastErrorMessage();
    EXPECT_EQ(data->GetStripCount(), 0u);
  }
}

TEST_F(GeometryDataTest, OldParticlesTurnRotationsIntoAnglesAndAxes) {
  DataPart d;
  d.points = {{0, 0, 0}, {1, 0, 0}};
  NiNifStream in;
  // Both the cosine and the sine of 45 degrees. Quaternions store w first and half the angle, so
  // (h, 0, 0, h) is a turn of 90 degrees about z.
  const float h = std::sqrt(0.5f);
  auto data = LoadOne<NiParticlesData>(DataFile(Version(10, 3, 0, 4), "NiParticlesData", d,
                                                [&](NifBlockWriter& w) {
                                                  w.U8(0);        // no radii
                                                  w.U16(2);       // active
                                                  w.U8(0);        // no sizes
                                                  w.U8(1);        // rotations
                                                  w.F32(1).F32(0).F32(0).F32(0);
                                                  w.F32(h).F32(0).F32(0).F32(h);
                                                }),
                                       in);
  ASSERT_TRUE(data) << in.GetLastErrorMessage();
  EXPECT_EQ(data->GetRotations(), nullptr);
  ASSERT_TRUE(data->GetRotationAngles() && data->GetRotationAxes());
  // The identity rotation has no direction of its own, so it becomes angle 0 with a zero axis.
  EXPECT_EQ(data->GetRotationAngles()[0], 0.0f);
  EXPECT_EQ(data->GetRotationAxes()[0], (GePoint3{0, 0, 0}));
  EXPECT_NEAR(data->GetRotationAngles()[1], NI_HALF_PI, 1e-5f);
  EXPECT_NEAR(data->GetRotationAxes()[1].z, 1.0f, 1e-6f);
  // Radii and sizes were absent from the file and are filled in with 1.
  EXPECT_EQ(data->GetRadii()[0], 1.0f);
  EXPECT_EQ(data->GetSizes()[1], 1.0f);
}

TEST_F(GeometryDataTest, SavingWritesWhatTheObjectHolds) {
  // Two texture sets without coordinates: the count is cleared in the object too.
  NiPointer<NiTriShapeData> data = new NiTriShapeData(3, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                                                      nullptr, nullptr, nullptr, 2, 0, 1,
                                                      EngineArray<uint16_t>({0, 1, 2}));
  data->SetConsistency(NiGeometryData::VOLATILE);
  data->CalculateNormals();
  // 0x8000 comes from the VOLATILE setting and 2 from the new normals. Only the first survives the
  // reload below, since what has changed in memory is not part of the saved state.
  EXPECT_EQ(data->GetDirtyFlags(), 0x8002);
  NiNifStream in;
  ASSERT_TRUE(Load(in, Save({data})));
  auto* copy = NiDynamicCast<NiTriShapeData>(in.GetObjectAt(0));
  ASSERT_TRUE(copy);
  // Reads the source object after the save: writing changed its own set count from 2 to 0, so the
  // two agree.
  EXPECT_EQ(data->GetTextureSets(), 0u);
  EXPECT_EQ(copy->GetTextureSets(), 0u);
  EXPECT_EQ(copy->GetDirtyFlags(), 0x8000);
}

TEST_F(GeometryDataTest, DataFromFilesIsCheckedAgainstItsCounts) {
  struct Case {
    const char* what;
    std::string type;
    DataPart part;
    std::function<void(NifBlockWriter&)> tail;
  };
  DataPart three;
  three.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // Declares no arrays at all, so only the texture coordinates can give it away: 63 * 60000 pairs
  // of floats are about 30 million bytes.
  DataPart huge;
  huge.declaredVertices = 60000;
  huge.dataFlags = 63;
  // Two triangles need 6 indices, so a list of 3 is refused, and with 3 vertices index 3 is
  // already one too high. A single strip with one triangle has 3 indices, so a strip length of 4
  // disagrees. Lengths 1 and 3 add up to the 4 indices that two strips without triangles need, so
  // a check of the sum alone would let them pass.
  const std::vector<Case> cases = {
      {"vertex count beyond the file", "NiTriShapeData", [] {
         DataPart d;
         d.declaredVertices = 60000;
         // One point is present where 60000 are declared, so the reader must compare the count
         // with what is left of the file.
         d.points = {{0, 0, 0}};
         return d;
       }(), [](NifBlockWriter& w) { w.U16(0).U32(0).U8(0).U16(0); }},
      {"63 texture sets of 60000 vertices", "NiTriShapeData", huge, [](NifBlockWriter&) {}},
      {"triangle list shorter than the triangles", "NiTriShapeData", three,
       [](NifBlockWriter& w) { w.U16(2).U32(3).U8(1).U16(0).U16(1).U16(2).U16(0); }},
      {"index beyond the vertices", "NiTriShapeData", three,
       [](NifBlockWriter& w) { w.U16(1).U32(3).U8(1).U16(0).U16(1).U16(3).U16(0); }},
      {"triangle list longer than the file", "NiTriShapeData", three,
       [](NifBlockWriter& w) { w.U16(1).U32(0x7FFFFFFF).U8(1).U16(0); }},
      {"shared-normal index beyond the vertices", "NiTriShapeData", three,
       [](NifBlockWriter& w) { w.U16(0).U32(0).U8(0).U16(3).U16(1).U16(7).U16(0).U16(0); }},
      {"strip lengths that miss the list", "NiTriStripsData", three,
       [](NifBlockWriter& w) { w.U16(1).U16(1).U16(4).U8(1).U16(0).U16(1).U16(2).U16(0); }},
      {"strip shorter than two", "NiTriStripsData", three,
       [](NifBlockWriter& w) { w.U16(0).U16(2).U16(1).U16(3).U8(0); }},
      {"strip index beyond the vertices", "NiTriStripsData", three,
       [](NifBlockWriter& w) { w.U16(1).U16(1).U16(3).U8(1).U16(0).U16(1).U16(9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(DataFile(Version(20, 3, 0, 9), c.type, c.part, c.tail))));
    // Checks the reason too, so a case that fails for something unrelated, such as an unknown
    // class, does not pass.
    EXPECT_EQ(in.GetLastError(), uint32_t(NiNifStream::NIF_CORRUPT_FILE));
  }
}

TEST_F(GeometryDataTest, EveryTruncationOfAValidFileIsRefused) {
  NiPointer<NiTriShapeData> shape = ShapeData(kQuad, {0, 1, 2, 0, 2, 3}, true);
  NiPointer<NiTriStripsData> strips = StripsData(kQuad, {4}, {0, 1, 3, 2});
  NiPointer<NiParticlesData> particles = new NiParticlesData(2, EngineArray<GePoint3>({{0, 0, 0}, {1, 1, 1}}), nullptr,
                                                             nullptr, nullptr, nullptr, nullptr);
  for (NiObject* data : std::initializer_list<NiObject*>{shape, strips, particles}) {
    const std::vector<uint8_t> bytes = Save({data});
    // Each length from zero to one byte short must fail. This works because the loader needs the
    // file to its very end, so no cut can leave something complete.
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << data->GetClassInfo()->GetName() << " " << n;
    }
  }
}

TEST_F(GeometryDataTest, ActiveCountsAboveTheTotalsAreClamped) {
  DataPart d;
  d.points = kQuad;
  NiNifStream in;
  // The last two fields are the active counts, 9 and 5, against totals of 4 vertices and 1
  // triangle. They are lowered to the totals instead of making the file corrupt.
  auto data = LoadOne<NiTriShapeDynamicData>(
      DataFile(Version(20, 3, 0, 9), "NiTriShapeDynamicData", d,
               [](NifBlockWriter& w) { w.U16(1).U32(3).U8(1).U16(0).U16(1).U16(2).U16(0).U16(9).U16(5); }),
      in);
  ASSERT_TRUE(data) << in.GetLastErrorMessage();
  EXPECT_EQ(data->GetActiveVertexCount(), 4u);
  EXPECT_EQ(data->GetActiveTriangleCount(), 1u);
  data->CalculateNormals();  // stays within the arrays
}

TEST_F(GeometryDataTest, SharedNormalGroupsSpreadFaceNormals) {
  // Two triangles meet at a crease; vertices 1 and 3 share a position, as do 2 and 4.
  DataPart d;
  // The first triangle lies flat and faces (0, 0, 1). The second, (3, 5, 4), rises towards +x, and
  // its cross product is (-1, 0, 1), so a blend leans towards -x.
  d.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 0, 1}};
  NiNifStream in;
  auto data = LoadOne<NiTriShapeData>(DataFile(Version(20, 3, 0, 9), "NiTriShapeData", d,
                                               [](NifBlockWriter& w) {
                                                 w.U16(2).U32(6).U8(1);
                                                 for (uint16_t i : {0, 1, 2, 3, 5, 4}) w.U16(i);
                                                 // Groups: 1<->3, 2<->4, the rest alone.
                                                 w.U16(6);
                                                 // One group per vertex in vertex order, each a count
                                                 // followed by the other vertices at that position.
                                                 // Vertices 0 and 5 have a count of 0 and keep the
                                                 // normal of their own face.
                                                 w.U16(0);
                                                 w.U16(1).U16(3);
                                                 w.U16(1).U16(4);
                                                 w.U16(1).U16(1);
                                                 w.U16(1).U16(2);
                                                 w.U16(0);
                                               }),
                                      in);
  ASSERT_TRUE(data) << in.GetLastErrorMessage();
  data->CalculateNormals();
  const GePoint3* n = data->GetNormals();
  // Shared vertices end with the same normal, a blend of both faces.
  EXPECT_NEAR(n[1].x, n[3].x, 1e-6f);
  EXPECT_NEAR(n[1].z, n[3].z, 1e-6f);
  EXPECT_NEAR(n[2].z, n[4].z, 1e-6f);
  // Without sharing, vertex 1 would have x = 0 from its flat face alone, so the negative x below
  // proves that the second face was mixed in.
  EXPECT_GT(n[1].z, 0.5f);
  EXPECT_LT(n[1].x, -0.1f);
  EXPECT_NEAR(NiLength(n[0]), 1.0f, 0.01f);
  // Vertex 0 is in no group, so x and y must be exactly 0; z is compared with itself because the
  // quick normalising leaves it slightly off 1.
  EXPECT_EQ(n[0], (GePoint3{0, 0, n[0].z}));

  // A group larger than twice the newest chunk gets a chunk of its own size.
  DataPart two;
  two.points = {{0, 0, 0}, {1, 0, 0}};
  NiNifStream in2;
  auto big = LoadOne<NiTriShapeData>(DataFile(Version(20, 3, 0, 9), "NiTriShapeData", two,
                                              [](NifBlockWriter& w) {
                                                w.U16(0).U32(0).U8(0);
                                                w.U16(2);
                                                // Five entries for a block of two vertices, all
                                                // naming vertex 1: repeats are accepted as long as
                                                // each index is in range.
                                                w.U16(5);
                                                for (uint16_t i : {1, 1, 1, 1, 1}) w.U16(i);
                                                w.U16(1).U16(0);
                                              }),
                                     in2);
  ASSERT_TRUE(big) << in2.GetLastErrorMessage();
  ASSERT_EQ(big->GetSharedNormalGroupCount(), 2u);
  EXPECT_EQ(big->GetSharedNormalGroups()[0].count, 5u);
  // The second group must still hold its own index after the large one was given separate storage.
  EXPECT_EQ(big->GetSharedNormalGroups()[1].indices[0], 0u);
}

TEST_F(GeometryDataTest, StripTrianglesAndNormals) {
  const std::vector<GePoint3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0},
                                        {0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  NiPointer<NiTriStripsData> data = StripsData(points, {4, 4}, {0, 1, 2, 3, 5, 5, 6, 7});
  // Every second triangle of a strip swaps its first two indices to keep the facing: 1, 2, 3
  // becomes (2, 1, 3). The alternation restarts with each strip, so triangle 2 is the plain (5, 5,
  // 6), and it has no area because the index repeats.
  const uint16_t expected[4][3] = {{0, 1, 2}, {2, 1, 3}, {5, 5, 6}, {6, 5, 7}};
  for (uint16_t t = 0; t < 4; ++t) {
    uint16_t i0, i1, i2;
    data->GetTriangleIndices(t, i0, i1, i2);
    EXPECT_EQ((std::vector<uint16_t>{i0, i1, i2}), (std::vector<uint16_t>{expected[t][0], expected[t][1], expected[t][2]}))
        << t;
  }
  data->CalculateNormals();
  const GePoint3* n = data->GetNormals();
  // (0, 1, 2) and (1, 3, 2) both face +z; (5, 7, 6) faces -z and the degenerate one adds nothing.
  for (int i : {0, 1, 2, 3}) EXPECT_NEAR(n[i].z, 1.0f, 0.01f) << i;
  for (int i : {5, 6, 7}) EXPECT_NEAR(n[i].z, -1.0f, 0.01f) << i;
  // No strip uses vertex 4, so its normal stays zero instead of being divided by a zero length.
  EXPECT_EQ(n[4], (GePoint3{0, 0, 0}));
  EXPECT_EQ(data->GetDirtyFlags() & NiGeometryData::NORMAL_MASK, NiGeometryData::NORMAL_MASK);
}

TEST_F(GeometryDataTest, CodeBuiltTrianglesWithBadIndicesAreSkipped) {
  // The second triangle refers to index 40 of 3 vertices. Loading would refuse it, but the
  // constructor takes it, so CalculateNormals has to pass over it and still finish the first
  // triangle.
  NiPointer<NiTriShapeData> data = ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 40});
  data->CalculateNormals();
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(data->GetNormals()[i].z, 1.0f, 0.01f);
}

TEST_F(GeometryDataTest, FastUnitize) {
  // Covers the zero vector, which must stay zero, and squared lengths from 1e-6 to 3e8, so the
  // approximation is tried over a wide range of exponents.
  struct Case {
    GePoint3 in, out;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, -1e-3f}, {0, 0, -1}},
               {{1e4f, 1e4f, 1e4f}, {0.57735f, 0.57735f, 0.57735f}}};
  for (const Case& c : cases) {
    GePoint3 v = c.in;
    v.UnitizeFast();
    // Allows one percent of the expected value; the small constant leaves a tolerance where the
    // expected value is 0.
    EXPECT_NEAR(v.x, c.out.x, 0.01f * std::fabs(c.out.x) + 1e-7f);
    EXPECT_NEAR(v.y, c.out.y, 0.01f * std::fabs(c.out.y) + 1e-7f);
    EXPECT_NEAR(v.z, c.out.z, 0.01f * std::fabs(c.out.z) + 1e-7f);
  }
  // 25 is exact in the table; other lengths come out a little long, never short.
  GePoint3 exact{3, 4, 0};
  exact.UnitizeFast();
  EXPECT_EQ(exact, (GePoint3{0.6f, 0.8f, 0.0f}));
  GePoint3 longer{1, 0.1f, 0};
  longer.UnitizeFast();
  const float length = std::sqrt(longer.Dot(longer));
  EXPECT_GE(length, 1.0f);
  EXPECT_LT(length, 1.004f);
  // The lower bound pins the approximation itself: an exact square root would give 1 and fail
  // here.
  EXPECT_GT(length, 1.0005f);

  GePoint3 dest[2] = {{1, 1, 1}, {0, 0, 0}};
  const GePoint3 source[2] = {{1, 2, 3}, {-1, 0, 1}};
  NiAddScaledVectors(dest, 2.0f, source, 2);
  // The scaled source is added to what was there: 1 + 2 * 1 = 3, 1 + 2 * 2 = 5, 1 + 2 * 3 = 7.
  EXPECT_EQ(dest[0], (GePoint3{3, 5, 7}));
  EXPECT_EQ(dest[1], (GePoint3{-2, 0, 2}));
}

TEST_F(GeometryDataTest, VertexQueries) {
  // Three sets for two vertices need six coordinates, kept one set after another.
  NiPointer<NiTriShapeData> data = new NiTriShapeData(
      2, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}}), nullptr, nullptr,
      EngineArray(std::vector<NiTexCoord>(6)), 3, 0, 0, nullptr);
  EXPECT_TRUE(data->ContainsVertexData(0));
  EXPECT_FALSE(data->ContainsVertexData(3));
  EXPECT_TRUE(data->ContainsVertexData(7));   // three sets
  EXPECT_FALSE(data->ContainsVertexData(8));  // four sets
  EXPECT_FALSE(data->ContainsVertexData(13));
  // A set begins at its number times the vertex count, here 2 * 2 = 4. Set 3 is past the last one
  // and gives null.
  EXPECT_EQ(data->GetTextureSet(2), data->GetTextures() + 4);
  EXPECT_EQ(data->GetTextureSet(3), nullptr);
  // Colours differ: unequal in either order.
  NiPointer<NiTriShapeData> coloured = new NiTriShapeData(
      2, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}}), nullptr, EngineArray(std::vector<NiColorA>(2)),
      EngineArray(std::vector<NiTexCoord>(6)), 3, 0, 0, nullptr);
  EXPECT_FALSE(data->IsEqual(coloured));
  EXPECT_FALSE(coloured->IsEqual(data));
  EXPECT_NE(data->GetID(), coloured->GetID());
}

TEST_F(GeometryDataTest, SortVerticesOrdersByTheMaskedAttributes) {
  std::vector<GePoint3> points;
  // The coordinates repeat with periods 11, 5 and 3, so there are at most 165 different points
  // among 200 and the sort has to deal with duplicates.
  for (int i = 0; i < 200; ++i) points.push_back(GePoint3{float((i * 37) % 11), float((i * 13) % 5), float(i % 3)});
  NiPointer<NiTriShapeData> data = ShapeData(points, {});
  // Mask 1 sorts by position. With mask 0 there is nothing to compare, so no order is required,
  // but the two arrays must still be valid.
  for (uint32_t mask : {1u, 0u}) {
    uint16_t* order = nullptr;
    uint16_t* position = nullptr;
    data->SortVertices(order, position, mask);
    // The arrays are inverses: order gives the vertex at a sorted place, position gives the sorted
    // place of a vertex. This fails if a vertex is lost or listed twice.
    for (uint16_t k = 0; k < points.size(); ++k) EXPECT_EQ(position[order[k]], k);
    if (mask) {
      for (size_t k = 1; k < points.size(); ++k) {
        const GePoint3& a = points[order[k - 1]];
        const GePoint3& b = points[order[k]];
        // Compares x first, then y, then z; equality in all three is allowed because of the
        // duplicates.
        EXPECT_TRUE(a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z <= b.z)))) << k;
      }
    }
    // Both arrays are handed to the caller, who must release them with the engine's own free.
    NiMemFree(order);
    NiMemFree(position);
  }
}

TEST_F(GeometryDataTest, LinesParticlesAndDynamicData) {
  NiPointer<NiLinesData> lines =
      new NiLinesData(4, EngineArray(kQuad), nullptr, nullptr, nullptr, 0, 0, EngineArray<uint8_t>({1, 0, 1, 1}));
  std::vector<uint16_t> segments;
  lines->GetSegments(segments);
  // Flag i joins vertex i to the next one, and the last wraps round to vertex 0. Flags {1, 0, 1,
  // 1} give 0-1, 2-3 and 3-0, with nothing between 1 and 2.
  EXPECT_EQ(segments, (std::vector<uint16_t>{0, 1, 2, 3, 3, 0}));

  NiPointer<NiParticlesData> particles = new NiParticlesData(3, EngineArray<GePoint3>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                                                             nullptr, nullptr, nullptr, nullptr, nullptr);
  // The constructor got no radii, yet the array exists; the odd value marks particle 2 so its move
  // can be followed.
  particles->GetRadii()[2] = 5.0f;
  // The hole is filled with the last live particle, here number 2, together with its radius. Order
  // is not kept, so an index held elsewhere may refer to another particle afterwards.
  particles->RemoveParticle(0);
  EXPECT_EQ(particles->GetActiveVertexCount(), 2u);
  EXPECT_EQ(particles->GetVertices()[0], (GePoint3{2, 0, 0}));
  EXPECT_EQ(particles->GetRadii()[0], 5.0f);
  particles->RemoveParticle(1);  // the last live one: only the count drops
  EXPECT_EQ(particles->GetActiveVertexCount(), 1u);
  EXPECT_EQ(particles->GetVertices()[1], (GePoint3{1, 0, 0}));
  // An index past the live particles changes nothing.
  particles->RemoveParticle(4);
  EXPECT_EQ(particles->GetActiveVertexCount(), 1u);

  std::vector<GePoint3> points(100, GePoint3{0, 0, 0});
  // The far point lies outside the 40 active vertices. The bound must cover only the active ones,
  // which run from x = 0 to x = 2, hence centre 1 and radius 1; counting this point would move the
  // centre to 500.
  points[99] = GePoint3{1000, 0, 0};
  points[1] = GePoint3{2, 0, 0};
  NiPointer<NiTriShapeDynamicData> dynamic =
      new NiTriShapeDynamicData(100, EngineArray(points), nullptr, nullptr, nullptr, 0, 0, 0, nullptr, 40, 0);
  EXPECT_EQ(dynamic->GetVertexCount(), 100u);
  EXPECT_EQ(dynamic->GetActiveVertexCount(), 40u);
  EXPECT_EQ(dynamic->GetBound().GetCenter(), (GePoint3{1, 0, 0}));
  EXPECT_EQ(dynamic->GetBound().GetRadius(), 1.0f);
}

}  // namespace
