/*
 * Checks the screen-space objects: element data and the record pool behind it, polygons, textures
 * and the camera that gathers them. Several inputs are written byte by byte as NIF blocks, so that
 * the tests decide which arrays are present and can also break the counts. Loaded objects are then
 * saved, cloned and compared. The record pool is static state shared by the tests, so the test
 * that destroys it must create it again before it ends.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "tests/scenegraph/core/special/SpecialTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using namespace specialtest;

// One 2D element of a screen-geometry block.
struct Element {
  // The vertex count scales the other arrays: 2 floats per vertex for positions, 4 for colours and
  // 2 for each texture set.
  uint16_t vertices = 0;  // 0: an empty slot
  bool positions = true;
  bool colors = false;
  uint16_t sets = 0;
};

class ScreenGeometryTest : public rendertest::RenderTest {
protected:
  // A screen-geometry data block (an empty triangle list underneath) with the elements.
  static NifFileLayout DataFile(const std::vector<Element>& elements) {
    NifFileLayout f = rendertest::OneBlockFile(Version(20, 3, 0, 9), "NiScreenGeometryData");
    NifBlockWriter w(f);
    geomtest::WriteDataPart(w, f, geomtest::DataPart{});
    w.U16(0).U32(0).U8(0).U16(0);
    // The pixel-accurate flag is on, and the count covers empty slots too.
    w.U8(1).U32(uint32_t(elements.size()));
    for (const Element& e : elements) {
      w.U16(e.vertices);
      // An empty slot has no presence bytes and no arrays after its count; writing them would
      // shift everything that follows.
      if (!e.vertices) continue;
      w.U8(e.positions);
      // Each float holds its own index, so a wrong offset shows up as a wrong value.
      for (uint32_t i = 0; e.positions && i < 2u * e.vertices; ++i) w.F32(float(i));
      w.U8(e.colors);
      for (uint32_t i = 0; e.colors && i < 4u * e.vertices; ++i) w.F32(0.5f);
      w.U16(e.sets);
      for (uint32_t i = 0; i < 2u * e.vertices * e.sets; ++i) w.F32(0.25f);
    }
    f.blocks[0].bytes = w.Bytes();
    return f;
  }
  static NiPointer<NiScreenGeometryData> LoadData(const std::vector<Element>& elements) {
    NiNifStream in;
    // A null result tells the caller that the load failed. On success the returned reference keeps
    // the block alive after the stream is gone.
    if (!Load(in, BuildNif(DataFile(elements)))) return nullptr;
    return NiDynamicCast<NiScreenGeometryData>(in.GetObjectAt(0));
  }
};

TEST_F(ScreenGeometryTest, ElementsLoadSaveAndCompare) {
  NiPointer<NiScreenGeometryData> data = LoadData({{4, true, true, 2}, {}, {3, false, false, 0}});
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->GetPixelAccurate());
  // The array size counts slots, while the number of elements counts the filled ones: three
  // against two.
  EXPECT_EQ(data->GetElementArraySize(), 3u);
  EXPECT_EQ(data->GetNumElements(), 2u);
  ASSERT_TRUE(data->GetElement(0));
  EXPECT_EQ(data->GetElement(0)->m_pfVertices[5], 5.0f);
  // Four vertices with two sets give 4 x 2 x 2 = 16 floats, so index 15 is the last.
  EXPECT_EQ(data->GetElement(0)->m_pfTexCoords[15], 0.25f);
  EXPECT_EQ(data->GetElement(1), nullptr);
  // An absent array is a null pointer, not an array of zeros, and readers have to test for it.
  EXPECT_EQ(data->GetElement(2)->m_pfVertices, nullptr);
  NiPointer<NiObject> copy = Resave(data);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEqual(data));
  // An empty slot costs its two-byte vertex count and nothing more.
  NiPointer<NiScreenGeometryData> without = LoadData({{4, true, true, 2}, {3, false, false, 0}});
  EXPECT_EQ(Save({data}).size(), Save({without}).size() + 2);
  // The filled elements are the same, but the empty slot between them counts in the comparison.
  EXPECT_FALSE(without->IsEqual(data));
}

TEST_F(ScreenGeometryTest, ElementsMissingArraysCompareEqualOnlyToTheirLikes) {
  struct Case {
    Element a, b;
    bool equal;
  };
  const Case cases[] = {
      {{3, false, false, 0}, {3, false, false, 0}, true},
      {{3, true, false, 0}, {3, false, false, 0}, false},
      {{3, true, true, 0}, {3, true, false, 0}, false},
      {{3, true, false, 1}, {3, true, false, 0}, false},
      {{3, true, false, 0}, {4, true, false, 0}, false},
      {{3, true, false, 0}, {}, false},
  };
  for (const Case& c : cases) {
    NiPointer<NiScreenGeometryData> a = LoadData({c.a}), b = LoadData({c.b});
    ASSERT_TRUE(a && b);
    // Compared in both directions, since an array may be absent on either side and IsEqual must
    // not read through the null pointer it finds there.
    EXPECT_EQ(a->IsEqual(b), c.equal);
    EXPECT_EQ(b->IsEqual(a), c.equal);
  }
}

TEST_F(ScreenGeometryTest, ThePoolHandsOutRecordsInGrowingBatches) {
  ASSERT_TRUE(NiScreenElementPool::Exists());
  // Read first because other users of the shared pool may already have made it grow.
  const uint32_t block = NiScreenElementPool::GetNextBlockSize();
  std::vector<NiScreenGeometryData::ScreenElement*> taken;
  // Asks for one record more than the next batch would hold, which forces the pool to grow.
  for (uint32_t i = 0; i < block + 1; ++i) taken.push_back(NiScreenElementPool::Take());
  EXPECT_EQ(NiScreenElementPool::GetNextBlockSize(), block * 4);
  for (auto* e : taken) NiScreenElementPool::Return(e);
  // The loader thread takes records while the main thread gives them back.
  auto churn = [] {
    // Each record is handed back at once, so the loop leaves the pool balanced while two threads
    // compete for it.
    for (int i = 0; i < 2000; ++i) NiScreenElementPool::Return(NiScreenElementPool::Take());
  };
  std::thread loader(churn);
  churn();
  // The thread must be finished before the pool is destroyed below.
  loader.join();
  // A record given back after the pool is gone is simply freed.
  auto* late = NiScreenElementPool::Take();
  NiScreenElementPool::Destroy();
  EXPECT_FALSE(NiScreenElementPool::Exists());
  NiScreenElementPool::Return(late);
  // Puts the pool back for the tests that run after this one.
  NiScreenElementPool::Create();
}

TEST_F(ScreenGeometryTest, ScreenPolygonsGetAStateWhenPropertiesArrive) {
  NifFileLayout f = rendertest::OneBlockFile(Version(20, 3, 0, 9), "NiScreenPolygon");
  f.types.push_back("NiAlphaProperty");
  NifBlockWriter w(f);
  w.ObjectPart();
  // Three vertices with the coordinates 0 to 8, so the last vertex reads (6, 7, 8).
  w.U16(3);
  for (int i = 0; i < 9; ++i) w.F32(float(i));
  // Presence byte for the texture coordinates, two floats for each of the three vertices.
  w.U8(1);
  for (int i = 0; i < 6; ++i) w.F32(0.5f);
  // No colours follow, which is why GetColors has to return null.
  w.U8(0);
  w.U32(12);
  // The first link names block 1, the alpha property added below; -1 leaves the other eleven
  // empty.
  for (int i = 0; i < 12; ++i) w.I32(i == 0 ? 1 : -1);
  f.blocks[0].bytes = w.Bytes();
  NifBlockWriter pw(f);
  pw.NamedPart(-1, {});
  pw.U16(0x00ED).U8(0);
  // Type 1 is the entry appended to the type list above.
  f.blocks.push_back({1, false, pw.Bytes()});
  NiNifStream in;
  ASSERT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  auto* polygon = NiDynamicCast<NiScreenPolygon>(in.GetObjectAt(0));
  ASSERT_TRUE(polygon && polygon->GetPropertyState());
  EXPECT_TRUE(NiDynamicCast<NiAlphaProperty>(polygon->GetPropertyState()->GetProperty(NiProperty::ALPHA)));
  EXPECT_EQ(polygon->GetPropertyState()->GetProperty(NiProperty::ZBUFFER), nullptr);
  EXPECT_EQ(polygon->GetVertices()[2], (GePoint3{6, 7, 8}));
  EXPECT_EQ(polygon->GetColors(), nullptr);
  NiPointer<NiObject> copy = Resave(polygon);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEqual(polygon));
  NiPointer<NiObject> clone = CloneExact(polygon);
  auto* clonePolygon = static_cast<NiScreenPolygon*>(clone.Get());
  // The clone has a property state of its own, but both states refer to the same property object.
  EXPECT_NE(clonePolygon->GetPropertyState(), polygon->GetPropertyState());
  EXPECT_EQ(clonePolygon->GetPropertyState()->GetProperty(NiProperty::ALPHA),
            polygon->GetPropertyState()->GetProperty(NiProperty::ALPHA));
  EXPECT_EQ(clonePolygon->GetNumVertices(), 0u);  // vertex data is not copied
  // A polygon without any property saves twelve empty links and reloads equal.
  NiPointer<NiScreenPolygon> bare = new NiScreenPolygon;
  EXPECT_TRUE(Resave(bare)->IsEqual(bare));
}

TEST_F(ScreenGeometryTest, ScreenTexturesStoreRectanglesAndPurgeOnDestruction) {
  NiPointer<NiScreenTexture> texture = new NiScreenTexture;
  NiScreenTexture::ScreenRect rect;
  // A negative position checks that the sign survives the file.
  rect.m_sPixTop = -4;
  rect.m_usPixWidth = 640;
  rect.m_usTexLeft = 3;
  rect.m_kColor = NiColorA{1, 0.5f, 0.25f, 1};
  texture->AddScreenRect(rect);
  texture->AddScreenRect(NiScreenTexture::ScreenRect());
  // A property of another kind is refused, and the texture stays without one.
  EXPECT_FALSE(texture->SetTexturingProperty(new NiAlphaProperty));
  NiPointer<NiScreenTexture> plain = new NiScreenTexture;
  // Given the same two rectangles, so that the property is the one difference between the textures
  // later on.
  plain->AddScreenRect(rect);
  plain->AddScreenRect(NiScreenTexture::ScreenRect());
  EXPECT_TRUE(plain->IsEqual(texture));  // both without the property
  ASSERT_TRUE(texture->SetTexturingProperty(new NiTexturingProperty));
  // One side now has a property and the other has none; both directions must cope with the null.
  EXPECT_FALSE(plain->IsEqual(texture));
  EXPECT_FALSE(texture->IsEqual(plain));
  texture->SetFlags(5);
  NiPointer<NiObject> copy = Resave(texture);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsEqual(texture));
  NiPointer<NiObject> holdClone = CloneExact(texture);
  auto* clone = NiDynamicCast<NiScreenTexture>(holdClone);
  ASSERT_TRUE(clone);
  // Cloning shares the texturing property instead of copying it.
  EXPECT_EQ(clone->GetTexturingProperty(), texture->GetTexturingProperty());
  EXPECT_EQ(clone->GetFlags(), 5u);
  EXPECT_TRUE(clone->GetScreenRect(0) == rect);

  NiPointer<niftest::RecordingRenderer> renderer = new niftest::RecordingRenderer;
  // The address is kept for the comparison alone; the object behind it is gone by then.
  const void* address = texture.Get();
  // Drops the last reference. The copy, the clone and the plain texture are still held, so exactly
  // one purge is expected.
  texture = nullptr;
  EXPECT_EQ(renderer->Count("PurgeScreenTextureData"), 1u);
  EXPECT_EQ(renderer->purged.back(), address);
}

TEST_F(ScreenGeometryTest, ScreenSpaceCamerasCloneTheirObjectsButLoadEmpty) {
  NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
  EXPECT_TRUE(camera->GetViewFrustum().m_bOrtho);
  camera->AddScreenPolygon(new NiScreenPolygon);
  camera->AddScreenTexture(new NiScreenTexture);
  // A null texture keeps its place in the list, and the clone below must keep it too.
  camera->AddScreenTexture(nullptr);
  NiPointer<NiObject> clone = CloneExact(camera);
  auto* c = NiDynamicCast<NiScreenSpaceCamera>(clone);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetScreenPolygonCount(), 1u);
  EXPECT_EQ(c->GetScreenTextureCount(), 2u);
  // The clone gets a polygon of its own and does not share the original's.
  EXPECT_NE(c->GetScreenPolygon(0), camera->GetScreenPolygon(0));
  EXPECT_TRUE(c->GetScreenPolygon(0));
  EXPECT_EQ(c->GetScreenTexture(1), nullptr);
  NiPointer<NiObject> loaded = Resave(camera);
  auto* l = NiDynamicCast<NiScreenSpaceCamera>(loaded);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->GetScreenPolygonCount(), 0u);
  EXPECT_EQ(l->GetScreenTextureCount(), 0u);
  // The loaded camera has no screen objects and still counts as equal, so the comparison leaves
  // those lists out.
  EXPECT_TRUE(l->IsEqual(camera));
}

TEST_F(ScreenGeometryTest, EveryClassOfThisLibraryIsRegistered) {
  for (const char* name :
       {"NiAmbientLight", "NiDirectionalLight", "NiPointLight", "NiSpotLight", "NiSwitchNode", "NiLODNode",
        "NiRangeLODData", "NiScreenLODData", "NiBillboardNode", "NiBSPNode", "NiSortAdjustNode", "NiScreenElements",
        "NiScreenElementsData", "NiScreenGeometry", "NiScreenGeometryData", "NiScreenPolygon", "NiScreenTexture",
        "NiScreenSpaceCamera"}) {
    // Loading looks up block types by name, and a type without a create function cannot be built.
    // All missing names are reported in one run.
    EXPECT_TRUE(NiObjectFactory::GetCreateFunction(name)) << name;
  }
}

TEST_F(ScreenGeometryTest, EveryTruncationIsRefused) {
  // A full element followed by an empty slot, so the cuts fall inside the arrays as well as inside
  // the bare count.
  NiPointer<NiScreenGeometryData> data = LoadData({{3, true, true, 1}, {}});
  ASSERT_TRUE(data);
  NiPointer<NiScreenTexture> texture = new NiScreenTexture;
  texture->AddScreenRect(NiScreenTexture::ScreenRect());
  texture->SetTexturingProperty(new NiTexturingProperty);
  NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon;
  polygon->SetProperty(new NiAlphaProperty);
  NiPointer<NiScreenSpaceCamera> camera = new NiScreenSpaceCamera;
  // The explicit element type lets the different pointers convert to the common base class.
  for (NiObject* top : std::initializer_list<NiObject*>{data, texture, polygon, camera}) {
    const std::vector<uint8_t> bytes = Save({top});
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << top->GetClassInfo()->GetName() << " " << n;
    }
  }
}

TEST_F(ScreenGeometryTest, CountsBeyondTheBytesAreRefused) {
  NifFileLayout f = DataFile({});
  // With no elements the block ends in its 32-bit element count. These four bytes are removed to
  // make room for a huge one.
  f.blocks[0].bytes.resize(f.blocks[0].bytes.size() - 4);
  NifBlockWriter w(f);
  // Claims 0x7FFFFFFF elements but supplies a single vertex count, so the loader must notice that
  // the bytes run out.
  w.U32(0x7FFFFFFF).U16(2);
  f.blocks[0].bytes.insert(f.blocks[0].bytes.end(), w.Bytes().begin(), w.Bytes().end());
  NiNifStream in;
  EXPECT_FALSE(Load(in, BuildNif(f)));
}

}  // namespace
