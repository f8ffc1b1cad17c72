// Geometry packing over a created renderer: triangle shapes and strips packed by revision, the
// precache queue performed at the frame start, the release of static CPU arrays, purges, the
// renderer lock, screen-texture quads and the hardware-skinning test.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/geometry/NiTriStripsData.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace geometrypackingtest {

using dx9test::DX9Test;
namespace pt = platform::test;

// Copies the values into an array from NiAlloc, the form in which the data classes below receive
// their arrays. Nothing here frees it: the caller passes the pointer straight to a data
// constructor or to Replace.
template <class T>
T* EngineArray(const std::vector<T>& values) {
  // An empty vector still gets a one-element allocation, so the result is a real array with unset
  // content instead of a zero-size request.
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// A shape of n vertices (position i = (i, 2i, base), normals (0, 0, 1), one texture set) and
// n − 2 triangles (i, i + 1, i + 2).
NiTriShapeData* ShapeData(uint16_t n, float base = 0.0f) {
  std::vector<GePoint3> p(n), normals(n, GePoint3{0, 0, 1});
  std::vector<NiTexCoord> uv(n);
  for (uint16_t i = 0; i < n; ++i) {
    p[i] = GePoint3{float(i), 2.0f * i, base};
    uv[i] = NiTexCoord{0.25f * i, 1.0f};
  }
  std::vector<uint16_t> tris;
  // The sum t + 2 is computed as int, so it cannot wrap for a small n. With n = 4 the list is 0,
  // 1, 2, 1, 2, 3.
  for (uint16_t t = 0; t + 2 < n; ++t) tris.insert(tris.end(), {t, uint16_t(t + 1), uint16_t(t + 2)});
  // The triangle count n − 2 is narrowed to uint16_t, so n must be at least 2. With n = 2 the
  // count is 0 and the triangle list is empty.
  return new NiTriShapeData(n, EngineArray(p), EngineArray(normals), nullptr, EngineArray(uv), 1, 0,
                            uint16_t(n - 2), EngineArray(tris));
}

// Strip data over n positions (i, 0, 0) with the given strips.
NiTriStripsData* StripData(uint16_t n, uint16_t triangles, const std::vector<uint16_t>& lengths,
                           const std::vector<uint16_t>& lists) {
  std::vector<GePoint3> p(n);
  for (uint16_t i = 0; i < n; ++i) p[i] = GePoint3{float(i), 0, 0};
  auto* strips = new NiTriStripsData;
  // The base class's Replace is named in full because the strip class has its own Replace, used
  // below for lengths and indices. Only positions are supplied; the other arrays stay null and
  // there are no texture sets.
  strips->NiGeometryData::Replace(n, EngineArray(p), nullptr, nullptr, nullptr, 0, 0);
  // The triangle count is taken from the caller, not worked out from the lengths, so the two must
  // agree: strips of 4 and 3 indices give 2 + 1 = 3 triangles.
  strips->SetTriangleCount(triangles);
  strips->Replace(uint16_t(lengths.size()), EngineArray(lengths), EngineArray(lists));
  return strips;
}

// The cast is unchecked, so it suits only data whose renderer data is a geometry buffer. Data that
// has not been given a buffer yields null, which callers test for.
NiGeometryBufferData* BufferOf(NiGeometryData* data) {
  return static_cast<NiGeometryBufferData*>(data->GetRendererData());
}

// Reads back a byte range by locking the buffer. This is the same interface method whose calls
// several tests count, so call it only outside a counted span. The size must not be zero, since
// Direct3D 9 then locks the entire buffer.
std::vector<uint8_t> Contents(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size) {
  void* p = nullptr;
  // EXPECT is used because the fatal ASSERT forms return without a value and cannot appear in a
  // function that returns one.
  EXPECT_EQ(vb->Lock(offset, size, &p, 0), D3D_OK);
  std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size);
  vb->Unlock();
  return out;
}

// Reads count indices from the start of the buffer. They are 16-bit, hence a lock of 2 * count
// bytes.
std::vector<uint16_t> Indices(IDirect3DIndexBuffer9* ib, uint32_t count) {
  void* p = nullptr;
  EXPECT_EQ(ib->Lock(0, 2 * count, &p, 0), D3D_OK);
  std::vector<uint16_t> out(static_cast<uint16_t*>(p), static_cast<uint16_t*>(p) + count);
  ib->Unlock();
  return out;
}

// Copying the four bytes avoids reading a float through a byte pointer, which alignment and
// aliasing rules do not allow in general. The caller must keep offset + 4 within the vector.
float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes.data() + offset, 4);
  return f;
}

// Shared fixture: it owns one shader and each shape made through Shape, so tests can work with raw
// pointers while the renderer holds queue entries for the same data.
class PackingTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    // The shader system's start-up makes the table; the standard material's declarations pack
    // through it.
    NiD3DShaderDeclaration::InitializeConversions();
    shader_ = new NiShader;
    shader_->SetImplementation(NiMaterialInstance::DEFAULT_EXTRA_DATA);
  }
  void TearDown() override {
    // Shapes go first, while the base fixture is still up, because destroying geometry data can
    // remove entries from the renderer's precache queue.
    shapes_.clear();
    shader_ = nullptr;
    DX9Test::TearDown();
  }

  // Returns null when the renderer could not be created, and device_ then keeps its old value.
  // Each test therefore asserts on the result before going on.
  NiDX9Renderer* Make(uint32_t width = 64, uint32_t height = 64) {
    NiDX9Renderer* r = CreateRenderer(width, height);
    if (r) device_ = r->GetD3DDevice();
    return r;
  }

  // A shape over the data with the test shader, kept until tear-down.
  NiTriShape* Shape(NiTriShapeData* data, uint16_t consistency = NiGeometryData::STATIC, bool withShader = true) {
    // The consistency decides how precaching treats the data, so it is set before any test can
    // hand the shape to the renderer.
    data->SetConsistency(consistency);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    // Without this step the shape has no shader, which is the state the refusal case in the
    // precache test needs.
    if (withShader) shape->ApplyShaderAsMaterial(shader_);
    // This reference keeps the shape alive after the local pointer goes; the raw pointer returned
    // is valid only while the entry stays in shapes_.
    shapes_.push_back(shape);
    return shape;
  }

  // Frame start and end, the way the game runs one.
  void Frame(NiDX9Renderer* r) {
    // A fatal assertion leaves only this helper. The calling test carries on after a failed frame,
    // so its later checks may fail as well.
    ASSERT_TRUE(r->BeginFrame());
    ASSERT_TRUE(r->EndFrame());
  }

  NiPointer<NiShader> shader_;
  std::vector<NiPointer<NiTriShape>> shapes_;
  IDirect3DDevice9* device_ = nullptr;
};

// ---- precache ------------------------------------------------------------------------------

TEST_F(PackingTest, PrecacheQueuesStaticGeometryAndLeavesVolatileAndUnshadedAlone) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // Volatile geometry is accepted with a true result, yet nothing is queued and no renderer data
  // is attached.
  NiTriShape* moving = Shape(ShapeData(4), NiGeometryData::VOLATILE);
  EXPECT_TRUE(r->PrecacheGeometry(moving, 0, 0));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
  EXPECT_EQ(moving->GetModelData()->GetRendererData(), nullptr);

  // Clearing the captured output first ensures that the message found below comes from the next
  // call.
  pt::ClearDebugOutput();
  NiTriShape* bare = Shape(ShapeData(4), NiGeometryData::STATIC, false);
  EXPECT_FALSE(r->PrecacheGeometry(bare, 0, 0));
  EXPECT_NE(pt::DebugOutput().find("PrecacheGeometry> No shader found for object"), std::string::npos);

  NiTriShape* still = Shape(ShapeData(4));
  EXPECT_TRUE(r->PrecacheGeometry(still, 0, 0));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 1u);
  EXPECT_FALSE(r->PrecacheGeometry(nullptr, 0, 0));
  // Precaching only queues; beginning the frame empties the queue and does the packing, so the
  // packed flag and index buffer are checked after this.
  Frame(r);
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
  NiGeometryBufferData* buffer = BufferOf(still->GetModelData());
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(buffer->m_bPacked);
  EXPECT_NE(buffer->m_pkIB, nullptr);
  // Packed already: a second precache queues nothing.
  EXPECT_TRUE(r->PrecacheGeometry(still, 0, 0));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
}

// Both meshes are put in the shared group by hand before precaching, so that they land in one
// vertex buffer and the frame start can write them together. The lock count then shows the
// batching, and the read-back shows that neither mesh overwrote the other.
TEST_F(PackingTest, TwoMeshesInOneSharedBufferAreWrittenUnderOneLock) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiGeometryGroupBase* shared = r->GetGeometryDataManager()->GetGroup(NiDX9GeometryDataManager::SHARED);
  NiTriShape* a = Shape(ShapeData(4, 1.0f));
  NiTriShape* b = Shape(ShapeData(5, 2.0f));
  for (NiTriShape* s : {a, b}) {
    // Setting all eight bits covers the position, normal, texture coordinate and triangle bits, so
    // packing this static data releases none of those arrays.
    s->GetModelData()->SetKeepFlags(0xFF);
    ASSERT_TRUE(r->GetGeometryDataManager()->AddGeometryToGroup(shared, s->GetModelData(), nullptr));
    ASSERT_TRUE(r->PrecacheGeometry(s, 0, 0));
  }
  NiGeometryBufferData* ba = BufferOf(a->GetModelData());
  NiGeometryBufferData* bb = BufferOf(b->GetModelData());
  // One shared vertex buffer is the precondition for expecting a single lock below.
  ASSERT_EQ(ba->GetRegion(0)->m_pkVB, bb->GetRegion(0)->m_pkVB);
  EXPECT_FALSE(ba->m_bPacked);

  // Counts are compared as differences, because creating the renderer and setting up the groups
  // may already have locked buffers.
  const uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  Frame(r);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks, 1u);
  for (NiTriShape* s : {a, b}) {
    NiGeometryBufferData* buffer = BufferOf(s->GetModelData());
    EXPECT_TRUE(buffer->m_bPacked);
    ASSERT_NE(buffer->m_pkIB, nullptr);
    const uint32_t n = s->GetModelData()->GetVertexCount();
    // Both meshes begin with 0, 1, 2: indices stay relative to the mesh, and the base vertex index
    // moves them to its place in the shared buffer.
    EXPECT_EQ(Indices(buffer->m_pkIB, 3), (std::vector<uint16_t>{0, 1, 2}));
    // Three indices per triangle: 4 vertices give 6 indices, and 5 vertices give 9.
    EXPECT_EQ(buffer->m_uiIndexCount, 3 * (n - 2));
    // Each mesh sits at its own offset: its last vertex's position is its own.
    const NiVBRegion* region = buffer->GetRegion(0);
    const uint32_t stride = buffer->GetStride(0);
    // The region offset is in bytes and the base index in vertices, so the offset is divided by
    // the stride.
    EXPECT_EQ(buffer->m_uiBaseVertexIndex, region->m_uiOffset / stride);
    const std::vector<uint8_t> bytes = Contents(region->m_pkVB, region->m_uiOffset, region->m_uiSize);
    EXPECT_EQ(FloatAt(bytes, (n - 1) * stride), float(n - 1));
    // Byte 8 of a vertex is z, which ShapeData fills with the base value: 1 for the first mesh and
    // 2 for the second. Mixed-up regions would show here.
    EXPECT_EQ(FloatAt(bytes, (n - 1) * stride + 8), s == a ? 1.0f : 2.0f);
  }
  // The messages are joined into one string so that a failure prints them instead of only a count.
  std::string log;
  for (const std::string& line : pt::D3D9ValidationLog()) log += line + "\n";
  EXPECT_EQ(log, "");
}

TEST_F(PackingTest, StaticDataKeepsOnlyWhatItsKeepFlagsName) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  struct Case {
    uint8_t keep;
    bool positions, normals, uvs, triangles;
  };
  // Each row gives a keep mask and the arrays that must survive packing. For example 0x02 | 0x10
  // keeps normals and triangles while positions and texture coordinates are released.
  const Case cases[] = {
      {0x01, true, false, false, false},
      {0x02 | 0x10, false, true, false, true},
      {0x08, false, false, true, false},
  };
  for (const Case& c : cases) {
    NiTriShape* s = Shape(ShapeData(4));
    auto* data = static_cast<NiTriShapeData*>(s->GetModelData());
    // The mask has to be in place before the frame, since the arrays are released when the static
    // data is packed.
    data->SetKeepFlags(c.keep);
    data->MarkAsChanged(0x0FFF);
    ASSERT_TRUE(r->PrecacheGeometry(s, 0, 0));
    Frame(r);
    SCOPED_TRACE(int(c.keep));
    // The dirty word holds the consistency as well as the change bits. Packing clears the bits set
    // by 0x0FFF and leaves STATIC.
    EXPECT_EQ(data->GetDirtyFlags(), NiGeometryData::STATIC);
    EXPECT_EQ(data->GetVertices() != nullptr, c.positions);
    EXPECT_EQ(data->GetNormals() != nullptr, c.normals);
    EXPECT_EQ(data->GetTextures() != nullptr, c.uvs);
    // Only the arrays go. The set, triangle and vertex counts must outlive them, as they still
    // describe what is in the buffers.
    EXPECT_EQ(data->GetTextureSets(), 1u);
    EXPECT_EQ(data->GetTriList() != nullptr, c.triangles);
    EXPECT_EQ(data->GetTriangleCount(), 2u);
    EXPECT_EQ(data->GetVertexCount(), 4u);
    NiGeometryBufferData* buffer = BufferOf(data);
    // The buffer's index pointer must follow the data's list: the same pointer when triangles are
    // kept, null when they are released, so it never refers to a freed array.
    EXPECT_EQ(buffer->m_pusIndices, data->GetTriList());
    // Packed and static: drawing again asks nothing of the arrays that went.
    EXPECT_TRUE(r->PackGeometryBuffer(buffer, data, nullptr, nullptr, false));
  }
}

TEST_F(PackingTest, MutableDataKeepsItsArraysAndPurgesDropQueuedEntries) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiTriShape* mutableShape = Shape(ShapeData(4), NiGeometryData::MUTABLE);
  NiTriShape* purged = Shape(ShapeData(4));
  ASSERT_TRUE(r->PrecacheGeometry(mutableShape, 0, 0));
  ASSERT_TRUE(r->PrecacheGeometry(purged, 0, 0));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 2u);
  // Purging takes the data's entry out of the queue and detaches its renderer data, so the count
  // falls from 2 to 1 and the other shape is still packed by the next frame.
  EXPECT_TRUE(r->PurgeGeometryData(purged->GetModelData()));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 1u);
  EXPECT_EQ(purged->GetModelData()->GetRendererData(), nullptr);
  Frame(r);
  EXPECT_NE(mutableShape->GetModelData()->GetVertices(), nullptr);
  EXPECT_TRUE(BufferOf(mutableShape->GetModelData())->m_bPacked);
  // Data dropped while queued purges itself.
  NiTriShape* dropped = Shape(ShapeData(4));
  ASSERT_TRUE(r->PrecacheGeometry(dropped, 0, 0));
  EXPECT_EQ(r->GetPrecacheEntryCount(), 1u);
  // This removes the last reference, so the shape and its data are destroyed while queued. The
  // local pointer dangles from here on and must not be used.
  shapes_.pop_back();
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
  // A frame after the drop shows that the renderer keeps no reference to the destroyed data.
  Frame(r);
}

TEST_F(PackingTest, AnotherThreadPrecachesWhileFramesRun) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  constexpr int kShapes = 200;
  // All shapes exist before the thread starts. The loader reads shapes_ without a lock, so the
  // vector must not grow or shrink while it runs.
  for (int i = 0; i < kShapes; ++i) Shape(ShapeData(6, float(i)));
  std::atomic<bool> finished{false};
  std::atomic<int> failures{0};
  // The thread only counts its failures; the count is checked on the main thread after the join.
  std::thread loader([&] {
    for (int i = 0; i < kShapes; ++i) {
      if (!r->PrecacheGeometry(shapes_[size_t(i)], 0, 0)) ++failures;
    }
    // Set whatever the individual results were, so the frame loop below ends even when some
    // precache calls fail.
    finished = true;
  });
  while (!finished) Frame(r);
  loader.join();
  // The loader may queue its last shapes after the final frame of the loop has begun, so one more
  // frame is needed before the queue can be expected to be empty.
  Frame(r);
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
  for (NiTriShape* s : shapes_) {
    NiGeometryBufferData* buffer = BufferOf(s->GetModelData());
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->m_bPacked);
    EXPECT_NE(buffer->m_pkIB, nullptr);
  }
}

TEST_F(PackingTest, TheRendererLockHoldsBothSections) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  r->LockRenderer();
  // The lock is recursive: a second call from the same thread does not block but raises the count
  // of both sections to 2.
  r->LockRenderer();
  EXPECT_EQ(r->GetRendererLock().GetCount(), 2u);
  EXPECT_EQ(r->GetSecondLock().GetCount(), 2u);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    r->LockRenderer();
    entered = true;
    r->UnlockRenderer();
  });
  r->UnlockRenderer();
  // One of two locks has been released, so the other thread must still be shut out. The check
  // holds whether that thread is already waiting or has not yet started, so timing cannot break
  // it.
  EXPECT_FALSE(entered.load());
  r->UnlockRenderer();
  // The join comes before the owner check, so the other thread's unlock has finished and the owner
  // reads 0.
  other.join();
  EXPECT_TRUE(entered.load());
  EXPECT_EQ(r->GetSecondLock().GetOwner(), 0u);
}

// ---- packing by revision -------------------------------------------------------------------

TEST_F(PackingTest, RevisionBitsChooseWhatIsRewritten) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiTriShape* s = Shape(ShapeData(4), NiGeometryData::MUTABLE);
  NiGeometryData* data = s->GetModelData();
  // Adding the data to a group attaches its buffer directly, so this test can call the packer
  // without a precache or a frame.
  ASSERT_TRUE(r->GetGeometryDataManager()->AddGeometryToGroup(r->GetDefaultDataPacker(), data, nullptr));
  NiGeometryBufferData* buffer = BufferOf(data);
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, data, nullptr, nullptr, false));
  EXPECT_EQ(data->GetDirtyFlags(), NiGeometryData::MUTABLE);
  EXPECT_EQ(buffer->m_uiPrimitiveCount, 2u);
  EXPECT_EQ(buffer->m_uiIndexCount, 6u);
  IDirect3DIndexBuffer9* ib = buffer->m_pkIB;
  ASSERT_NE(ib, nullptr);

  struct Case {
    uint16_t revision;
    uint64_t vertexLocks, indexLocks;
  };
  // Each row gives the bits to mark and the expected vertex and index locks: 0x010 touches only
  // indices, 0x001 and 0x008 only vertices, 0x020 both, and no bits neither. The rows share one
  // buffer, so each relies on the previous pack having cleared its bits.
  const Case cases[] = {{0x000, 0, 0}, {0x010, 0, 1}, {0x001, 1, 0}, {0x020, 1, 1}, {0x008, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.revision);
    data->MarkAsChanged(c.revision);
    const uint64_t vl = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
    const uint64_t il = pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock");
    ASSERT_TRUE(r->PackGeometryBuffer(buffer, data, nullptr, nullptr, false));
    EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - vl, c.vertexLocks);
    EXPECT_EQ(pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock") - il, c.indexLocks);
    EXPECT_EQ(data->GetDirtyFlags(), NiGeometryData::MUTABLE);
    EXPECT_EQ(buffer->m_pkIB, ib);  // refilled in place
  }
  EXPECT_FALSE(r->PackGeometryBuffer(nullptr, data, nullptr, nullptr, false));
  EXPECT_FALSE(r->PackGeometryBuffer(buffer, nullptr, nullptr, nullptr, false));
}

TEST_F(PackingTest, StripsCountTheirJoinsAndSoftwareSkinningRepacksEachFrame) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // Two strips of 4 and 3 indices over 5 vertices: 3 triangles.
  const std::vector<uint16_t> lists = {0, 1, 2, 3, 2, 3, 4};
  NiPointer<NiTriStripsData> strips = StripData(5, 3, {4, 3}, lists);
  strips->SetConsistency(NiGeometryData::MUTABLE);
  ASSERT_TRUE(r->GetGeometryDataManager()->AddGeometryToGroup(r->GetDefaultDataPacker(), strips, nullptr));
  NiGeometryBufferData* buffer = BufferOf(strips);
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, strips, nullptr, nullptr, false));
  EXPECT_EQ(buffer->m_uiPrimitiveType, uint32_t(D3DPT_TRIANGLESTRIP));
  EXPECT_EQ(buffer->m_uiStripCount, 2u);
  // The count matches the strip lengths, 4 + 3 = 7, and equally 3 triangles plus 2 for each of the
  // 2 strips. The read-back below shows the lists stored end to end with no joining indices added.
  EXPECT_EQ(buffer->m_uiIndexCount, 3u + 4u);
  EXPECT_EQ(Indices(buffer->m_pkIB, 7), lists);

  // A skin instance repacks positions and normals once per frame counted by the manager.
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  // With no change bits left, the lock counted below can come only from the skin instance.
  strips->SetDirtyFlags(NiGeometryData::MUTABLE);
  uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, strips, skin, nullptr, false));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks, 1u);
  // The skin stores the frame count of its last pack. An equal count makes the next call skip the
  // work, and a new frame makes it due again.
  EXPECT_EQ(skin->GetRendererWord(), r->GetVBManager()->GetFrameCount());
  locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, strips, skin, nullptr, false));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks, 0u);
  Frame(r);
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, strips, skin, nullptr, false));
  // The baseline is still the one taken before the second pack, so a total of 1 also shows that
  // neither that call nor the frame itself locked a vertex buffer.
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks, 1u);
}

TEST_F(PackingTest, IndexCountsBeyondTheListAreRefused) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  // Strip lengths naming more indices than the list holds.
  NiPointer<NiTriStripsData> strips = StripData(4, 2, {9}, {0, 1, 2, 3});
  ASSERT_TRUE(r->GetGeometryDataManager()->AddGeometryToGroup(r->GetDefaultDataPacker(), strips, nullptr));
  EXPECT_FALSE(r->PackGeometryBuffer(BufferOf(strips), strips, nullptr, nullptr, false));
  EXPECT_EQ(BufferOf(strips)->m_pkIB, nullptr);
}

// ---- through a shader declaration ---------------------------------------------------------

// A material that asks for the geometry's own vertex inputs.
class DefaultInputsMaterial : public NiMaterial {
public:
  DefaultInputsMaterial() : NiMaterial(NiInternedString("PackingDefaultInputs")) {}
  bool IsShaderUpToDate(NiShader*, NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                        uint32_t) override {
    return true;
  }
  NiShader* GetShaderForGeometry(NiGeometry*, const NiSkinInstance*, NiPropertyState*, NiDynamicEffectState*,
                                 uint32_t) override {
    return nullptr;
  }
  // Writes only the first entry, so the list needs room for at least one. With this answer the
  // test below gets a declaration of position, normal and one texture set.
  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry* list) override {
    list[0].m_uiUsageIndex = NiShaderDeclaration::DEFAULT_INPUTS;
    return false;
  }
};

TEST_F(PackingTest, DeclaredGeometryIsPrecachedAndRepackedThroughItsDeclaration) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiD3DShaderDeclaration::InitializeConversions();
  NiGeometryGroupBase* shared = r->GetGeometryDataManager()->GetGroup(NiDX9GeometryDataManager::SHARED);
  NiTriShape* shapes[2] = {Shape(ShapeData(4, 1.0f), NiGeometryData::MUTABLE),
                           Shape(ShapeData(3, 2.0f), NiGeometryData::MUTABLE)};
  NiPointer<NiMaterial> inputs = new DefaultInputsMaterial;
  for (NiTriShape* s : shapes) {
    // The material is added before precaching because the declaration checked below is made from
    // its vertex inputs.
    s->AddMaterial(inputs, 0);
    ASSERT_TRUE(r->GetGeometryDataManager()->AddGeometryToGroup(shared, s->GetModelData(), nullptr));
    ASSERT_TRUE(r->PrecacheGeometry(s, 0, 0));
    ASSERT_NE(NiDynamicCast<NiD3DShaderDeclaration>(s->GetShaderDeclaration()), nullptr);
    NiGeometryBufferData* buffer = BufferOf(s->GetModelData());
    EXPECT_NE(buffer->GetVertexDeclaration(), nullptr);
    // The layout is described by a vertex declaration here, so the fixed-function format code
    // stays 0.
    EXPECT_EQ(buffer->GetFVF(), 0u);
    // Three floats of position, three of normal and two of texture coordinate: 12 + 12 + 8 = 32
    // bytes.
    EXPECT_EQ(buffer->GetStride(0), 32u);  // position, normal, one set
  }
  const uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  Frame(r);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock") - locks, 1u);

  NiGeometryData* data = shapes[0]->GetModelData();
  NiGeometryBufferData* buffer = BufferOf(data);
  ASSERT_TRUE(buffer->m_bPacked);
  const NiVBRegion* region = buffer->GetRegion(0);
  // Reads one vertex back as eight floats: x, y, z, the normal, then u and v. It locks the buffer
  // on each call, so it shows the current content and comes after the lock count check.
  auto vertex = [&](uint32_t v) {
    const std::vector<uint8_t> bytes = Contents(region->m_pkVB, region->m_uiOffset + 32 * v, 32);
    std::vector<float> out(8);
    std::memcpy(out.data(), bytes.data(), 32);
    return out;
  };
  // Vertex 3 as ShapeData builds it with base 1: position (3, 2 * 3, 1), normal (0, 0, 1), texture
  // coordinate (0.25 * 3, 1).
  EXPECT_EQ(vertex(3), (std::vector<float>{3, 6, 1, 0, 0, 1, 0.75f, 1}));

  // Revision 0x08 rewrites texture coordinates only.
  data->GetVertices()[3].x = 100.0f;
  data->GetTextures()[3].u = 7.0f;
  // The position was changed too but is not marked, so x must still read 3 after the pack while u
  // becomes 7.
  data->MarkAsChanged(0x08);
  auto* declaration = NiDynamicCast<NiD3DShaderDeclaration>(shapes[0]->GetShaderDeclaration());
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, data, nullptr, declaration, false));
  EXPECT_EQ(vertex(3), (std::vector<float>{3, 6, 1, 0, 0, 1, 7, 1}));
  // Forced: everything.
  ASSERT_TRUE(r->PackGeometryBuffer(buffer, data, nullptr, declaration, true));
  // No change bits are set at this point; the force argument alone makes the packer write the
  // position left out before.
  EXPECT_EQ(vertex(3)[0], 100.0f);
  std::string log;
  for (const std::string& line : pt::D3D9ValidationLog()) log += line + "\n";
  EXPECT_EQ(log, "");
  NiD3DShaderDeclaration::ShutdownConversions();
}

// ---- hardware skinning ---------------------------------------------------------------------

TEST_F(PackingTest, HardwareSkinningNeedsPartitionsAndTheDeviceOrTheirBuffers) {
  NiDX9Renderer* r = Make();
  ASSERT_NE(r, nullptr);
  NiTriShape* s = Shape(ShapeData(4));
  EXPECT_FALSE(r->CanSkinInHardware(s, nullptr));  // no skin
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  s->SetSkinInstance(skin);
  EXPECT_FALSE(r->CanSkinInHardware(s, nullptr));  // no partition
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  // The partition object is attached but empty, so the skin has got one step further and must
  // still be refused.
  skin->SetSkinPartition(partition);
  EXPECT_FALSE(r->CanSkinInHardware(s, nullptr));  // no partition records
  EXPECT_FALSE(r->CanSkinInHardware(nullptr, nullptr));

  // Without records or device blending, precaching a skinned shape makes it volatile.
  NiDX9RendererTestAccess::SetRendererFlags(*r, 0);
  // The call succeeds although nothing is queued: the shape is switched from static to volatile,
  // which precaching leaves alone.
  EXPECT_TRUE(r->PrecacheGeometry(s, 0, 0));
  EXPECT_EQ(s->GetModelData()->GetConsistency(), NiGeometryData::VOLATILE);
  EXPECT_EQ(r->GetPrecacheEntryCount(), 0u);
  s->SetSkinInstance(nullptr);
}

// ---- screen textures -----------------------------------------------------------------------

class ScreenQuadTest : public PackingTest {
protected:
  // Each call replaces texture_, which drops the reference to the previous texture, so use an
  // earlier pointer no more after calling this again. An empty list is allowed: the group accepts
  // the texture, and rectangles can be added later.
  NiScreenTexture* Texture(NiDX9Renderer* r, std::initializer_list<NiScreenTexture::ScreenRect> rects) {
    texture_ = new NiScreenTexture;
    for (const auto& rect : rects) texture_->AddScreenRect(rect);
    EXPECT_TRUE(r->GetGeometryDataManager()->AddScreenGeometryToGroup(r->GetDefaultDataPacker(), texture_));
    return texture_;
  }
  // Takes top before left, the reverse of the usual x, y order. The colour is opaque red unless a
  // test changes it.
  static NiScreenTexture::ScreenRect Rect(int16_t top, int16_t left, uint16_t w, uint16_t h) {
    NiScreenTexture::ScreenRect rect;
    rect.m_sPixTop = top;
    rect.m_sPixLeft = left;
    rect.m_usPixWidth = w;
    rect.m_usPixHeight = h;
    rect.m_kColor = NiColorA{1.0f, 0.0f, 0.0f, 1.0f};
    return rect;
  }
  void TearDown() override {
    // The texture has renderer data attached, so it is released before the renderer's fixture is
    // torn down.
    texture_ = nullptr;
    PackingTest::TearDown();
  }
  NiPointer<NiScreenTexture> texture_;
};

TEST_F(ScreenQuadTest, QuadsWrapIntoTheTargetAndShareOneIndexPattern) {
  NiDX9Renderer* r = Make(1024, 64);
  ASSERT_NE(r, nullptr);
  // Rectangles start outside the 1024 by 64 target on purpose. Left −10 wraps to 1014 and top −1
  // to 63; left 2058 wraps to 10 and top 70 to 6.
  NiScreenTexture* t = Texture(r, {Rect(-1, -10, 20, 8), Rect(70, 2058, 4, 4), Rect(0, 0, 1, 1)});
  t->SetFlags(0xFFFF);
  ASSERT_TRUE(r->PackScreenTexture(t));
  EXPECT_EQ(t->GetFlags(), 0u);
  auto* buffer = static_cast<NiGeometryBufferData*>(t->GetRendererData());
  EXPECT_EQ(buffer->m_uiVertexCount, 12u);
  EXPECT_EQ(buffer->m_uiPrimitiveCount, 6u);
  EXPECT_EQ(buffer->m_uiFlags, NiGeometryBufferData::SCREEN_TEXTURE_FLAGS);
  const NiVBRegion* region = buffer->GetRegion(0);
  const uint32_t stride = buffer->GetStride(0);
  // Four floats, a 4-byte colour and two floats: 16 + 4 + 8 = 28 bytes.
  ASSERT_EQ(stride, 28u);  // x y z rhw, colour, one set
  const std::vector<uint8_t> bytes = Contents(region->m_pkVB, region->m_uiOffset, 12 * stride);
  struct Corner {
    uint32_t vertex;
    float x, y;
  };
  // Corners run top left, bottom left, top right, bottom right, each moved by −0.5 because
  // Direct3D 9 puts pixel centres at whole coordinates. Only the origin wraps: 1014 + 20 − 0.5 =
  // 1033.5 lies past the target's right edge and is kept.
  const Corner corners[] = {
      {0, 1013.5f, 62.5f}, {1, 1013.5f, 70.5f}, {2, 1033.5f, 62.5f}, {3, 1033.5f, 70.5f},
      {4, 9.5f, 5.5f},     {7, 13.5f, 9.5f},    {8, -0.5f, -0.5f},
  };
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.vertex);
    EXPECT_EQ(FloatAt(bytes, c.vertex * stride), c.x);
    EXPECT_EQ(FloatAt(bytes, c.vertex * stride + 4), c.y);
    EXPECT_EQ(FloatAt(bytes, c.vertex * stride + 12), 1.0f);
  }
  uint32_t colour;
  // The colour follows the four position floats at byte 16. It is packed as alpha, red, green,
  // blue, so opaque red reads 0xFFFF0000.
  std::memcpy(&colour, bytes.data() + 16, 4);
  EXPECT_EQ(colour, 0xFFFF0000u);
  ASSERT_NE(buffer->m_pkIB, nullptr);
  EXPECT_EQ(buffer->m_uiIndexCount, 18u);
  // Quad q uses the pattern 0, 1, 2, 2, 1, 3 with 4q added, so the second quad gives 4, 5, 6, 6,
  // 5, 7.
  EXPECT_EQ(Indices(buffer->m_pkIB, 18),
            (std::vector<uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));
}

TEST_F(ScreenQuadTest, RevisionBitsPickWhatIsRewritten) {
  NiDX9Renderer* r = Make(128, 128);
  ASSERT_NE(r, nullptr);
  NiScreenTexture* t = Texture(r, {Rect(0, 0, 4, 4)});
  ASSERT_TRUE(r->PackScreenTexture(t));
  auto* buffer = static_cast<NiGeometryBufferData*>(t->GetRendererData());
  const NiVBRegion* region = buffer->GetRegion(0);
  const uint32_t stride = buffer->GetStride(0);
  // Reading locks the vertex buffer, so the lambda is first called after the check that an
  // unchanged texture causes no lock.
  auto read = [&] { return Contents(region->m_pkVB, region->m_uiOffset, 4 * stride); };

  // Nothing changed: nothing is locked.
  uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  ASSERT_TRUE(r->PackScreenTexture(t));
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock"), locks);

  // Colours only: the positions written before stay even though the rectangle moved.
  NiScreenTexture::ScreenRect moved = Rect(10, 10, 4, 4);
  moved.m_kColor = NiColorA{0.0f, 0.0f, 1.0f, 1.0f};
  // The rectangle is edited in place, leaving the flags set on the next line to say what is to be
  // rewritten.
  const_cast<NiScreenTexture::ScreenRect&>(t->GetScreenRect(0)) = moved;
  t->SetFlags(0x04);
  ASSERT_TRUE(r->PackScreenTexture(t));
  std::vector<uint8_t> bytes = read();
  // Still the old left edge, 0 − 0.5; the new one would give 9.5.
  EXPECT_EQ(FloatAt(bytes, 0), -0.5f);
  uint32_t colour;
  std::memcpy(&colour, bytes.data() + 16, 4);
  EXPECT_EQ(colour, 0xFF0000FFu);

  // Geometry: positions and texture coordinates.
  t->SetFlags(0x08);
  ASSERT_TRUE(r->PackScreenTexture(t));
  bytes = read();
  // The moved rectangle now takes effect: 10 − 0.5 = 9.5.
  EXPECT_EQ(FloatAt(bytes, 0), 9.5f);
}

TEST_F(ScreenQuadTest, TooManyQuadsAndEmptyTargetsPackNothing) {
  NiDX9Renderer* r = Make(64, 64);
  ASSERT_NE(r, nullptr);
  NiScreenTexture* t = Texture(r, {});
  // 16385 quads need 65540 vertices, more than the 65536 that 16-bit indices can address, so
  // packing must refuse them.
  for (uint32_t i = 0; i < 16385; ++i) t->AddScreenRect(Rect(0, 0, 1, 1));
  EXPECT_FALSE(r->PackScreenTextureQuads(t, 15));
  t = Texture(r, {});
  // The largest count that fits: 16384 * 4 = 65536 vertices, with 65535 as the highest index.
  for (uint32_t i = 0; i < 16384; ++i) t->AddScreenRect(Rect(0, 0, 1, 1));
  EXPECT_TRUE(r->PackScreenTextureQuads(t, 15));
  auto* buffer = static_cast<NiGeometryBufferData*>(t->GetRendererData());
  // The texture had no rectangles when it joined the group, so the counts must come from the
  // rectangles present at packing time.
  EXPECT_EQ(buffer->m_uiVertexCount, 65536u);
  EXPECT_EQ(buffer->m_uiIndexCount, 6u * 16384u);
}

}  // namespace geometrypackingtest
