/*
 * Exercises a growing set of screen polygons that share one vertex array and one triangle list.
 * Insert appends a polygon and returns its index, or -1 with nothing changed; the rectangle and
 * texture setters then address it by that index. The later tests save such data, load it back,
 * grow it again, and feed the loader damaged or shortened bytes. Counts and offsets are 16 bits
 * wide, which sets the limits tested here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scenegraph/core/special/NiScreenElements.h"
#include "tests/scenegraph/core/special/SpecialTestSupport.h"

namespace {

using namespace specialtest;

class ScreenElementsTest : public rendertest::RenderTest {
protected:
  // The game's usual data: no normals or colours, one set, one polygon of four vertices.
  static NiScreenElementsData* Usual() { return new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1); }
  // Copies just the part of the triangle list in use, so it can be compared as a whole.
  static std::vector<uint16_t> Indices(const NiScreenElementsData& d) {
    return std::vector<uint16_t>(d.GetTriList(), d.GetTriList() + d.GetTriListLength());
  }
};

TEST_F(ScreenElementsTest, InsertBuildsFansAndRelativeLists) {
  NiPointer<NiScreenElementsData> data = Usual();
  // Two vertices cannot form a triangle.
  EXPECT_EQ(data->Insert(2), -1);
  EXPECT_EQ(data->Insert(4, 2, nullptr), -1);  // triangles without a list
  EXPECT_EQ(data->GetNumPolygons(), 0u);
  // Without a list the polygon becomes a fan around its first vertex: n vertices give n - 2
  // triangles, here two.
  EXPECT_EQ(data->Insert(4), 0);
  EXPECT_EQ(Indices(*data), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  // Indices in a list count from the polygon's own first vertex. Insert adds the four vertices
  // already stored, so 0 1 2 2 1 3 ends up as 4 5 6 6 5 7.
  const uint16_t list[] = {0, 1, 2, 2, 1, 3};
  EXPECT_EQ(data->Insert(4, 2, list), 1);
  EXPECT_EQ(Indices(*data), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 6, 5, 7}));
  EXPECT_EQ(data->GetVertexCount(), 8u);
  EXPECT_EQ(data->GetTriangleCount(), 4u);
  // Vertex capacity 4, step 1, four more vertices: 4 + 1 x (4 + 1) = 9.
  EXPECT_EQ(data->GetMaxVertices(), 9u);
  EXPECT_EQ(data->GetMaxPolygons(), 2u);
  const NiScreenElementsData::Polygon* second = data->GetPolygon(1);
  ASSERT_TRUE(second);
  // The offsets point past the first polygon: its 4 vertices and its 2 x 3 indices.
  EXPECT_EQ(second->m_usVOffset, 4u);
  EXPECT_EQ(second->m_usIOffset, 6u);
  // A list naming a vertex past the polygon is refused whole.
  const uint16_t bad[] = {0, 1, 4};
  // Three vertices allow the indices 0 to 2, so the 4 in this list is out of range.
  EXPECT_EQ(data->Insert(3, 1, bad), -1);
  EXPECT_EQ(data->GetVertexCount(), 8u);
  EXPECT_TRUE(data->GetDirtyFlags() & NiScreenElementsData::POSITIONS_CHANGED);
}

TEST_F(ScreenElementsTest, RectanglesAndTexturesOnlyOnQuads) {
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(true, true, 2, 1, 1, 4, 4, 2, 2);
  const int32_t quad = data->Insert(4);
  const int32_t triangle = data->Insert(3);
  ASSERT_EQ(triangle, 1);
  // The quad holds vertices 0 to 3, so vertex 4 is the triangle's first. It is remembered to show
  // that a refused call writes nothing.
  const GePoint3 before = data->GetVertices()[4];
  EXPECT_FALSE(data->SetRectangle(triangle, 0, 0, 1, 1));
  EXPECT_EQ(data->GetVertices()[4], before);
  EXPECT_FALSE(data->SetRectangle(7, 0, 0, 1, 1));
  EXPECT_FALSE(data->SetRectangle(-1, 0, 0, 1, 1));
  const NiBoundSphere bound = data->GetBound();
  // The last two arguments are width and height: right is 0.25 + 0.5 = 0.75 and bottom is 0.5 +
  // 0.25 = 0.75. The corners run top left, bottom left, bottom right, top right.
  ASSERT_TRUE(data->SetRectangle(quad, 0.25f, 0.5f, 0.5f, 0.25f));
  const GePoint3* v = data->GetVertices();
  EXPECT_EQ(v[0], (GePoint3{0.25f, 0.5f, 0}));
  EXPECT_EQ(v[1], (GePoint3{0.25f, 0.75f, 0}));
  EXPECT_EQ(v[2], (GePoint3{0.75f, 0.75f, 0}));
  EXPECT_EQ(v[3], (GePoint3{0.75f, 0.5f, 0}));
  EXPECT_TRUE(data->IsBoundDirty());
  EXPECT_EQ(data->GetBound(), bound);  // only UpdateBound changes it
  data->UpdateBound();
  EXPECT_FALSE(data->IsBoundDirty());
  EXPECT_NE(data->GetBound(), bound);

  // With two texture sets the valid numbers are 0 and 1.
  EXPECT_FALSE(data->SetTextures(quad, 2, 0, 0, 1, 1));
  EXPECT_FALSE(data->SetTextures(triangle, 0, 0, 0, 1, 1));
  // Unlike the rectangle call, this one takes the right and bottom edges themselves: 0.3 and 0.4
  // arrive in the corners as they are.
  ASSERT_TRUE(data->SetTextures(quad, 1, 0.1f, 0.2f, 0.3f, 0.4f));
  const NiTexCoord* set1 = data->GetTextureSet(1);
  EXPECT_EQ(set1[0], (NiTexCoord{0.1f, 0.2f}));
  EXPECT_EQ(set1[1], (NiTexCoord{0.1f, 0.4f}));
  EXPECT_EQ(set1[2], (NiTexCoord{0.3f, 0.4f}));
  EXPECT_EQ(set1[3], (NiTexCoord{0.3f, 0.2f}));
  EXPECT_TRUE(data->GetDirtyFlags() & NiScreenElementsData::TEXTURES_CHANGED);
  // Coordinates stay with their vertices as more polygons arrive.
  data->Insert(5);
  EXPECT_EQ(data->GetTextureSet(1)[3], (NiTexCoord{0.3f, 0.2f}));
  // The polygons have 4 + 3 + 5 = 12 vertices, so index 11 is the last one, and it too has
  // received the default normal.
  EXPECT_EQ(data->GetNormals()[11], (GePoint3{0, 0, -1}));

  NiPointer<NiScreenElementsData> single = Usual();
  single->Insert(4);
  EXPECT_FALSE(single->SetTextures(0, 1, 0, 0, 1, 1));
  EXPECT_TRUE(single->SetTextures(0, 0, 0, 0, 1, 1));
  NiPointer<NiScreenElementsData> none = new NiScreenElementsData(false, false, 0, 1, 1, 4, 1, 2, 1);
  none->Insert(4);
  // Data made without texture sets refuses even set 0.
  EXPECT_FALSE(none->SetTextures(0, 0, 0, 0, 1, 1));
}

TEST_F(ScreenElementsTest, SixteenBitTotalsAreNeverPassed) {
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 0, 1, 64, 60000, 1000, 1, 1000);
  // The explicit one-triangle list keeps the index count tiny, so that the vertex limit is what
  // gets tested; a fan of 60000 vertices would need 179994 indices. The temporary vector lives
  // until the end of the statement, long enough for the call.
  ASSERT_EQ(data->Insert(60000, 1, std::vector<uint16_t>{0, 1, 2}.data()), 0);
  EXPECT_EQ(data->Insert(5536, 1, std::vector<uint16_t>{0, 1, 2}.data()), -1);  // 65536 vertices
  EXPECT_EQ(data->Insert(5535, 1, std::vector<uint16_t>{0, 1, 2}.data()), 1);   // exactly 65535
  EXPECT_EQ(data->GetVertexCount(), 65535u);
  // Growth stops at the 16-bit limit instead of adding the full step of 1000.
  EXPECT_EQ(data->GetMaxVertices(), 65535u);

  NiPointer<NiScreenElementsData> fans = new NiScreenElementsData(false, false, 0, 1, 1, 4, 4096, 1, 4096);
  ASSERT_EQ(fans->Insert(21846), 0);  // 21844 triangles: 65532 indices
  EXPECT_EQ(fans->Insert(4), -1);     // two more would make 65538
  // One more triangle brings the indices to 65532 + 3 = 65535, the largest total that fits.
  EXPECT_EQ(fans->Insert(3), 1);
  EXPECT_EQ(fans->GetTriListLength(), 65535u);
}

TEST_F(ScreenElementsTest, SavedLoadedAndGrownAgain) {
  NiPointer<NiScreenElements> shape = new NiScreenElements(new NiScreenElementsData(false, true, 1, 4, 2, 16, 4, 8, 2));
  // The shape owns the data; this pointer is valid as long as the shape is.
  NiScreenElementsData* data = shape->GetElementsData();
  data->Insert(4);
  data->SetRectangle(0, 0, 0, 1, 1);
  // Setting a rectangle only marks the bound as dirty, so it is brought up to date before saving.
  data->UpdateBound();
  NiNifStream in;
  ASSERT_TRUE(Load(in, Save({shape})));
  auto* loaded = NiDynamicCast<NiScreenElements>(in.GetObjectAt(0));
  ASSERT_TRUE(loaded && loaded->GetElementsData());
  EXPECT_TRUE(loaded->IsEqual(shape));
  EXPECT_TRUE(CloneExact(shape)->IsEqual(shape));
  // The loaded arrays hold the stored counts only: the next insert brings them to capacity.
  NiScreenElementsData* reloaded = loaded->GetElementsData();
  EXPECT_EQ(reloaded->Insert(4), 1);
  EXPECT_TRUE(reloaded->SetRectangle(1, 1, 1, 1, 1));
  // Growing the loaded arrays must carry the first polygon's vertices over.
  EXPECT_EQ(reloaded->GetVertices()[0], data->GetVertices()[0]);
  EXPECT_EQ(reloaded->GetVertexCount(), 8u);
  // The capacity of 16 given at construction survives the file, and 8 vertices fit without another
  // step.
  EXPECT_EQ(reloaded->GetMaxVertices(), 16u);
}

TEST_F(ScreenElementsTest, InconsistentStoredPolygonsFailTheLoad) {
  NiPointer<NiScreenElementsData> data = Usual();
  data->Insert(4);
  const std::vector<uint8_t> good = Save({data});
  // The counters sit at the end of the block, before the root list; the polygon record and
  // indexer just before them.
  const size_t tail = good.size() - 8;     // root count + root link
  const size_t counters = tail - 12;       // six 16-bit counters
  const size_t indexer = counters - 2;     // one entry
  const size_t polygon = indexer - 8;      // one record
  // One 16-bit field to overwrite and the value to put there. The data holds 4 vertices and 6
  // indices: a vertex range moved to 1 ends at 5, and an index range moved to 1 ends at 7. The
  // indexer has a single record, slot 0, to refer to.
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
  };
  const Case cases[] = {
      {"polygons in use above capacity", counters + 2, 2},
      {"vertex range past the vertices", polygon + 2, 1},
      {"index range past the list", polygon + 6, 1},
      {"indexer naming a free slot", indexer, 1},
  };
  {
    NiNifStream in;
    // The untouched bytes must load, or the failures below could have some other cause.
    ASSERT_TRUE(Load(in, good));
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    // Values are stored low byte first.
    bytes[c.at] = uint8_t(c.value);
    bytes[c.at + 1] = uint8_t(c.value >> 8);
    NiNifStream in;
    EXPECT_FALSE(Load(in, bytes));
  }
}

TEST_F(ScreenElementsTest, EveryTruncationIsRefused) {
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(true, true, 2, 2, 1, 4, 1, 2, 1);
  // Two polygons exceed the initial capacity of one, so the block being cut has already grown and
  // contains normals, colours and two texture sets.
  data->Insert(4);
  data->Insert(3);
  const std::vector<uint8_t> bytes = Save({data});
  // Tries each proper prefix, from no bytes up to one byte short of the whole file.
  for (size_t n = 0; n < bytes.size(); ++n) {
    NiNifStream in;
    ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
  }
}

}  // namespace
