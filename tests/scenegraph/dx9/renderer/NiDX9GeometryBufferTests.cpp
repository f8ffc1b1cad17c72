// Geometry buffers over the stand-in device: regions, dynamic writes, the three geometry
// groups, the index and geometry data managers, vertex packing and the device reset.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/special/NiScreenGeometry.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9IndexBufferManager.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"
#include "tests/scenegraph/dx9/renderer/DX9RendererFixture.h"

namespace geometrybuffertest {

using dx9test::DX9Test;
namespace pt = platform::test;

// Copies a vector into an array from the engine's allocator, for handing to engine objects. An
// empty vector still gets room for one element, so the result differs from the null that stands
// for absent data.
template <class T>
T* Engine(const std::vector<T>& values) {
  T* array = NiAlloc<T>(values.empty() ? 1 : values.size());
  for (size_t i = 0; i < values.size(); ++i) array[i] = values[i];
  return array;
}

// A triangle-list shape of n vertices: position i = (i, i + 0.5, -i), normal (0, 0, 1), colour
// (0.5, 0.25, 1, 0.75), set t coordinate (t + i, t - i).
NiTriShapeData* MakeShape(uint16_t n, bool normals, bool colors, uint16_t sets) {
  std::vector<GePoint3> p(n), nn(n);
  std::vector<NiColorA> c(n);
  // The sets lie one after another, n coordinates each. With n = 3 and two sets, vertex 2 of set 1
  // is element 5 and holds (3, -1).
  std::vector<NiTexCoord> uv(size_t{n} * sets);
  for (uint16_t i = 0; i < n; ++i) {
    p[i] = GePoint3{float(i), i + 0.5f, -float(i)};
    nn[i] = GePoint3{0, 0, 1};
    c[i] = NiColorA{0.5f, 0.25f, 1.0f, 0.75f};
    for (uint16_t t = 0; t < sets; ++t) uv[size_t{t} * n + i] = NiTexCoord{float(t + i), float(t) - i};
  }
  // One triangle whatever n is, because the tests look at vertices and buffers rather than at the
  // connectivity.
  std::vector<uint16_t> tris = {0, 1, 2};
  // Null for normals, colours or coordinates is what later leaves that component out of the vertex
  // format.
  return new NiTriShapeData(n, Engine(p), normals ? Engine(nn) : nullptr, colors ? Engine(c) : nullptr,
                            sets ? Engine(uv) : nullptr, sets, 0, 1, Engine(tris));
}

// Copies four bytes instead of casting the pointer, since a place inside a byte array is neither a
// float object nor sure to be aligned for one.
float FloatAt(const uint8_t* bytes, size_t offset) {
  float f;
  std::memcpy(&f, bytes + offset, 4);
  return f;
}

// Gives a packed colour as one number: on a little-endian host the bytes FF 40 80 BF read as
// 0xBF8040FF.
uint32_t WordAt(const uint8_t* bytes, size_t offset) {
  uint32_t w;
  std::memcpy(&w, bytes + offset, 4);
  return w;
}

// The bytes of a vertex buffer, read through a lock (the stand-in keeps them in memory).
std::vector<uint8_t> Contents(IDirect3DVertexBuffer9* vb, uint32_t offset, uint32_t size) {
  void* p = nullptr;
  EXPECT_EQ(vb->Lock(offset, size, &p, 0), D3D_OK);
  // The pointer is valid only until Unlock, so the bytes are copied while the lock is held.
  std::vector<uint8_t> out(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + size);
  vb->Unlock();
  return out;
}

D3DVERTEXBUFFER_DESC Desc(IDirect3DVertexBuffer9* vb) {
  D3DVERTEXBUFFER_DESC d{};
  EXPECT_EQ(vb->GetDesc(&d), D3D_OK);
  return d;
}

class GeometryBufferTest : public DX9Test {
protected:
  void SetUp() override {
    DX9Test::SetUp();
    NiDX9Renderer& r = RendererWithDevice();
    ASSERT_TRUE(r.InitDeviceCaps());
    device_ = r.GetD3DDevice();
    ASSERT_NE(device_, nullptr);
  }
  // The managers hold buffers of the device, so they go before the base class takes its turn.
  // Clearing the log drops messages that a test provoked on purpose.
  void TearDown() override {
    manager_.reset();
    vb_ = nullptr;
    pt::ClearD3D9ValidationLog();
    DX9Test::TearDown();
  }

  // Later calls return the same manager until a test resets manager_; a call after that would make
  // a new one.
  NiDX9GeometryDataManager& Manager() {
    if (!manager_) manager_ = std::make_unique<NiDX9GeometryDataManager>(device_, nullptr);
    return *manager_;
  }
  NiDX9VertexBufferManager& VB() {
    if (!vb_) vb_ = new NiDX9VertexBufferManager(device_);
    return *vb_;
  }
  // Buffer data of one stream of n vertices of `stride` bytes in the group.
  NiGeometryBufferData* Add(NiGeometryGroupBase* group, NiGeometryData* data, uint32_t stride, uint32_t fvf = 0,
                            uint32_t streams = 1) {
    // Attaching creates the buffer data that is fetched next. The lines below then fill in by hand
    // the format and size that packing would otherwise set.
    EXPECT_TRUE(Manager().AddGeometryToGroup(group, data, nullptr));
    auto* b = static_cast<NiGeometryBufferData*>(data->GetRendererData());
    // Set ahead of the strides so that the streams they belong to exist.
    b->SetStreamCount(streams);
    b->SetFVF(fvf);
    for (uint32_t s = 0; s < streams; ++s) b->SetStride(s, stride);
    // Together with the stride this gives the size of a chip: 10 vertices of 20 bytes ask for 200.
    b->m_uiVertexCount = data->GetVertexCount();
    return b;
  }
  // Asks the group for a region and records it in the buffer data. When the group gives none, the
  // stream keeps what it had and the caller gets null.
  NiVBRegion* Chip(NiGeometryBufferData* b, uint32_t stream = 0) {
    NiVBRegion* r = b->GetGroup()->CreateChip(b, stream);
    if (r) b->SetRegion(stream, r);
    return r;
  }
  uint32_t LiveVertexBuffers() {
    uint32_t n = 0;
    for (const std::string& line : pt::D3D9LiveObjects()) n += line.find("IDirect3DVertexBuffer9") != std::string::npos;
    return n;
  }

  IDirect3DDevice9* device_ = nullptr;
  std::unique_ptr<NiDX9GeometryDataManager> manager_;
  NiPointer<NiDX9VertexBufferManager> vb_;
};

// A mesh's data and its buffer data removed when the test ends.
struct Mesh {
  NiPointer<NiGeometryData> data;
  NiDX9GeometryDataManager* manager;
  Mesh(NiDX9GeometryDataManager& m, NiGeometryData* d) : data(d), manager(&m) {}
  ~Mesh() {
    // A test may have destroyed the manager already, which leaves this pointer dangling. Comparing
    // it with the current manager avoids a call through it.
    if (NiDX9GeometryDataManager::GetManager() == manager) manager->RemoveGeometry(data, nullptr);
  }
};

// ---- regions and dynamic writes ----------------------------------------------------------

TEST_F(GeometryBufferTest, RegionsAreCutAtTheUsedEndAndGivenBack) {
  NiVBChunk block;
  // All three start at 1000. m_uiFreeAfter is the room behind the used end and m_uiTotalFree also
  // counts holes, so the two part once a region in the middle is freed.
  block.m_uiSize = block.m_uiFreeAfter = block.m_uiTotalFree = 1000;
  NiVBRegion* a = NiVBRegionAllocate(&block, 100);
  NiVBRegion* b = NiVBRegionAllocate(&block, 200);
  NiVBRegion* c = NiVBRegionAllocate(&block, 50);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->m_uiOffset, 0u);
  EXPECT_EQ(b->m_uiOffset, 100u);
  EXPECT_EQ(c->m_uiOffset, 300u);
  EXPECT_EQ(block.m_uiFreeAfter, 650u);
  // One byte more than the 1000 - 350 = 650 that are left.
  EXPECT_EQ(NiVBRegionAllocate(&block, 651), nullptr);

  EXPECT_EQ(NiVBRegionFree(&block, c->m_uiIndex), 50u);
  // Freeing the last region moves the used end back to where b ends, 100 + 200.
  EXPECT_EQ(block.m_uiUsedEnd, 300u);
  EXPECT_EQ(block.m_uiFreeAfter, 700u);
  EXPECT_EQ(NiVBRegionFree(&block, a->m_uiIndex), 100u);
  // Freeing the first region leaves a hole of 100 bytes. The total rises to 800, but the room
  // behind the used end stays 700, and that is where new regions are cut.
  EXPECT_EQ(block.m_uiUsedEnd, 300u);
  EXPECT_EQ(block.m_uiTotalFree, 800u);
  EXPECT_EQ(block.m_uiFreeAfter, 700u);
  EXPECT_EQ(NiVBRegionFree(&block, 0), 0u) << "an empty slot";

  NiVBRegion* d = NiVBRegionAllocate(&block, 40);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_uiIndex, 0u) << "the first empty slot";
  EXPECT_EQ(d->m_uiOffset, 300u) << "but at the used end";
  NiVBRegionFree(&block, d->m_uiIndex);
  EXPECT_EQ(block.m_uiUsedEnd, 300u) << "the end of the highest remaining region";
  // With the last region gone the hole disappears as well, and the block is whole again.
  NiVBRegionFree(&block, b->m_uiIndex);
  EXPECT_EQ(block.m_uiUsedEnd, 0u);
  EXPECT_EQ(block.m_uiTotalFree, 1000u);
}

TEST_F(GeometryBufferTest, DynamicBuffersAppendThenDiscard) {
  NiDynamicVB vb(device_, 4096, 0);
  struct Step {
    uint32_t size;
    bool discard;
    // The offset and lock flags expected for this request, and the buffer size after it.
    uint32_t offset, flags, capacity;
  };
  // Four requests of 1000 reach 4000; a fifth would end at 5000, past 4096, so it starts over at 0
  // and discards. 4100 bytes exceed the buffer, so a larger one of 4128 replaces it, and the next
  // 16 end at 4116 and still fit.
  const Step steps[] = {
      {1000, false, 0, D3DLOCK_DISCARD, 4096},     {1000, false, 1000, D3DLOCK_NOOVERWRITE, 4096},
      {1000, false, 2000, D3DLOCK_NOOVERWRITE, 4096}, {1000, false, 3000, D3DLOCK_NOOVERWRITE, 4096},
      {1000, false, 0, D3DLOCK_DISCARD, 4096},     {1000, true, 0, D3DLOCK_DISCARD, 4096},
      {4100, false, 0, D3DLOCK_DISCARD, 4128},     {16, false, 4100, D3DLOCK_NOOVERWRITE, 4128},
      {0, true, 0, D3DLOCK_DISCARD, 4128},
  };
  IDirect3DVertexBuffer9* first = nullptr;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.size << (s.discard ? " discard" : ""));
    // 99 is not among the expected offsets or flags, so an output left unset is noticed.
    uint32_t offset = 99, flags = 99;
    IDirect3DVertexBuffer9* got = NiDynamicVBGetWritePosition(vb, s.size, offset, flags, s.discard, false);
    ASSERT_NE(got, nullptr);
    if (!first) first = got;
    EXPECT_EQ(offset, s.offset);
    EXPECT_EQ(flags, s.flags);
    EXPECT_EQ(vb.m_uiCapacity, s.capacity);
    EXPECT_EQ(Desc(got).Size, s.capacity);
    EXPECT_EQ(Desc(got).Usage, uint32_t(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(Desc(got).Pool, D3DPOOL_DEFAULT);
  }
  {
    SCOPED_TRACE("software processing and failures");
    NiDynamicVB sw(device_, 2048, D3DFVF_XYZ);
    uint32_t offset, flags;
    IDirect3DVertexBuffer9* got = NiDynamicVBGetWritePosition(sw, 12, offset, flags, false, true);
    ASSERT_NE(got, nullptr);
    // D3DUSAGE_DYNAMIC 0x200, D3DUSAGE_SOFTWAREPROCESSING 0x10 and D3DUSAGE_WRITEONLY 0x8.
    EXPECT_EQ(Desc(got).Usage, 0x218u);
    EXPECT_EQ(Desc(got).FVF, uint32_t(D3DFVF_XYZ));
    EXPECT_EQ(NiDynamicVBGetWritePosition(sw, 0xFFFFFFF8u, offset, flags, false, true), nullptr)
        << "rounded past 32 bits";
    pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer);
    // 4096 bytes are more than this buffer's 2048, so a new one has to be created and the failure
    // is reached.
    EXPECT_EQ(NiDynamicVBGetWritePosition(sw, 4096, offset, flags, false, true), nullptr);
    pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer, false);
  }
}

// ---- groups ------------------------------------------------------------------------------

TEST_F(GeometryBufferTest, SharedGroupsCutChunksPerFormat) {
  NiGeometryGroupBase* shared = Manager().GetGroup(0);
  const uint32_t fvf = D3DFVF_XYZ | D3DFVF_TEX1;
  Mesh a(Manager(), MakeShape(10, false, false, 1)), b(Manager(), MakeShape(20, false, false, 1));
  // 20 bytes are a position of 12 and one texture coordinate of 8.
  NiGeometryBufferData* ba = Add(shared, a.data, 20, fvf);
  NiGeometryBufferData* bb = Add(shared, b.data, 20, fvf);
  NiVBRegion* ra = Chip(ba);
  NiVBRegion* rb = Chip(bb);
  ASSERT_TRUE(ra && rb);
  EXPECT_EQ(ra->m_pkVB, rb->m_pkVB) << "one chunk for both";
  EXPECT_EQ(ra->m_uiOffset, 0u);
  EXPECT_EQ(rb->m_uiOffset, 200u);
  // The region starts at byte 200, and 200 / 20 makes its first vertex number 10 of the shared
  // buffer.
  EXPECT_EQ(bb->m_uiBaseVertexIndex, 10u);
  EXPECT_EQ(Desc(ra->m_pkVB).Size, 65536u);
  EXPECT_EQ(Desc(ra->m_pkVB).Usage, uint32_t(D3DUSAGE_WRITEONLY));
  EXPECT_EQ(Desc(ra->m_pkVB).Pool, D3DPOOL_MANAGED);
  EXPECT_EQ(Desc(ra->m_pkVB).FVF, fvf);

  // Larger than a chunk: a chunk of exactly its size.
  Mesh big(Manager(), MakeShape(4000, false, false, 1));
  NiGeometryBufferData* bbig = Add(shared, big.data, 20, fvf);
  NiVBRegion* rbig = Chip(bbig);
  ASSERT_NE(rbig, nullptr);
  // 4000 vertices of 20 bytes, more than the usual 65536.
  EXPECT_EQ(Desc(rbig->m_pkVB).Size, 80000u);

  // Two streams: a new chunk for each even though the first has room.
  Mesh two(Manager(), MakeShape(5, false, false, 1));
  NiGeometryBufferData* btwo = Add(shared, two.data, 20, fvf, 2);
  NiVBRegion* s0 = Chip(btwo, 0);
  NiVBRegion* s1 = Chip(btwo, 1);
  ASSERT_TRUE(s0 && s1);
  EXPECT_NE(s0->m_pkVB, ra->m_pkVB);
  EXPECT_NE(s1->m_pkVB, s0->m_pkVB);
  EXPECT_EQ(s0->m_uiOffset, 0u);

  // A declaration's stride is its own key, and software processing another one.
  Mesh decl(Manager(), MakeShape(4, false, false, 1)), sw(Manager(), MakeShape(4, false, false, 1));
  NiGeometryBufferData* bdecl = Add(shared, decl.data, 20, 0);
  NiGeometryBufferData* bsw = Add(shared, sw.data, 20, fvf);
  // Set before the chip is made, because the pool is chosen at that moment.
  bsw->m_bSoftwareVP = true;
  NiVBRegion* rdecl = Chip(bdecl);
  NiVBRegion* rsw = Chip(bsw);
  ASSERT_TRUE(rdecl && rsw);
  EXPECT_NE(rdecl->m_pkVB, ra->m_pkVB);
  EXPECT_EQ(Desc(rdecl->m_pkVB).FVF, 0u);
  EXPECT_EQ(Desc(rsw->m_pkVB).Usage, uint32_t(D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING));
  auto* group = static_cast<NiSharedGeometryGroup*>(shared);
  // The pool key for a declaration is its stride with the top bit set; the next line shows
  // software processing marked by bit 30 on the vertex format.
  EXPECT_NE(group->FindPool(20 | 0x80000000u), nullptr);
  EXPECT_NE(group->FindPool(fvf | 0x40000000u), nullptr);
  // One pool each for the plain format, the declaration and software processing. The two-stream
  // mesh has the plain format and so added chunks, not a pool.
  EXPECT_EQ(group->GetPoolCount(), 3u);
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});
}

TEST_F(GeometryBufferTest, AlmostFullChunksAreNotOfferedAndEmptyOnesAreReleased) {
  NiGeometryGroupBase* shared = Manager().GetGroup(0);
  // Buffers are counted relative to this value, so the checks hold whatever else is alive.
  const uint32_t before = LiveVertexBuffers();
  // 65536 - 128 bytes leave exactly 128: not offered.
  Mesh a(Manager(), MakeShape(2, false, false, 1));
  // Two vertices of 32704 bytes take 65408.
  NiGeometryBufferData* ba = Add(shared, a.data, 32704, 0);
  NiVBRegion* ra = Chip(ba);
  ASSERT_NE(ra, nullptr);
  auto* pool = static_cast<NiSharedGeometryGroup*>(shared)->FindPool(32704 | 0x80000000u);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetListedFreeBytes(), std::vector<uint32_t>{});
  Mesh b(Manager(), MakeShape(1, false, false, 1));
  NiGeometryBufferData* bb = Add(shared, b.data, 64, 0);
  bb->SetStride(0, 32704);  // same key, 32704 bytes
  NiVBRegion* rb = Chip(bb);
  ASSERT_NE(rb, nullptr);
  EXPECT_NE(rb->m_pkVB, ra->m_pkVB);
  EXPECT_EQ(pool->GetChunkCount(), 2u);
  // 65536 - 32704 = 32832 bytes remain in the second chunk, which is enough for it to be listed.
  EXPECT_EQ(pool->GetListedFreeBytes(), std::vector<uint32_t>{32832});
  EXPECT_EQ(LiveVertexBuffers(), before + 2);

  // Releasing the last region of a chunk releases its buffer; the group is purged at 0.
  EXPECT_TRUE(Manager().RemoveGeometry(a.data, nullptr));
  EXPECT_EQ(pool->GetChunkCount(), 1u);
  EXPECT_EQ(LiveVertexBuffers(), before + 1);
  EXPECT_EQ(shared->GetRefCount(), 1u);
  EXPECT_TRUE(Manager().RemoveGeometry(b.data, nullptr));
  EXPECT_EQ(shared->GetRefCount(), 0u);
  EXPECT_EQ(static_cast<NiSharedGeometryGroup*>(shared)->GetPoolCount(), 0u) << "purged";
  EXPECT_EQ(LiveVertexBuffers(), before);
  EXPECT_FALSE(Manager().RemoveGeometry(b.data, nullptr)) << "nothing left to remove";
}

TEST_F(GeometryBufferTest, DynamicGroupAppendsAndSharesOneChipPerFormat) {
  NiGeometryGroupBase* dynamic = Manager().GetGroup(2);
  EXPECT_TRUE(dynamic->IsDynamic());
  Mesh a(Manager(), MakeShape(10, false, false, 1)), b(Manager(), MakeShape(2, false, false, 1)),
      c(Manager(), MakeShape(300, false, false, 1));
  a.data->SetDirtyFlags(NiGeometryData::STATIC | 0x0010);
  // The stride of 10 does not match the vertex format. That does no harm here, because nothing is
  // packed and only sizes and offsets matter.
  NiGeometryBufferData* ba = Add(dynamic, a.data, 10, D3DFVF_XYZB1);
  EXPECT_EQ(a.data->GetDirtyFlags(), 0x8FFF) << "volatile, everything changed";
  NiGeometryBufferData* bb = Add(dynamic, b.data, 10, D3DFVF_XYZB1);
  NiGeometryBufferData* bc = Add(dynamic, c.data, 10, D3DFVF_XYZB1);
  NiVBRegion* ra = Chip(ba);  // 100 bytes
  ASSERT_NE(ra, nullptr);
  // These checks have to come before the next chip: the record is shared within the format, and
  // making b's chip overwrites its offset, size and flags.
  EXPECT_EQ(ra->m_uiOffset, 0u);
  EXPECT_EQ(ra->m_uiLockFlags, uint32_t(D3DLOCK_DISCARD));
  EXPECT_EQ(Desc(ra->m_pkVB).Size, 2048u);
  NiVBRegion* rb = Chip(bb);  // 20 bytes
  EXPECT_EQ(rb, ra) << "one chip record per format";
  EXPECT_EQ(rb->m_uiOffset, 100u);
  EXPECT_EQ(rb->m_uiSize, 20u);
  EXPECT_EQ(rb->m_uiLockFlags, uint32_t(D3DLOCK_NOOVERWRITE));
  // Offset 100 divided by the stride of 10.
  EXPECT_EQ(bb->m_uiBaseVertexIndex, 10u);
  NiVBRegion* rc = Chip(bc);  // 3000 bytes
  // 120 bytes are in use and 3000 more exceed the buffer's 2048, so a larger buffer is started at
  // 0.
  EXPECT_EQ(rc->m_uiOffset, 0u);
  EXPECT_EQ(rc->m_uiLockFlags, uint32_t(D3DLOCK_DISCARD));
  EXPECT_EQ(Desc(rc->m_pkVB).Size, 3024u);

  // Two streams always land at offset 0, one buffer per stream slot.
  Mesh m(Manager(), MakeShape(4, false, false, 1));
  NiGeometryBufferData* bm = Add(dynamic, m.data, 16, 0, 2);
  NiVBRegion* m0 = Chip(bm, 0);
  NiVBRegion* m1 = Chip(bm, 1);
  ASSERT_TRUE(m0 && m1 && m0->m_pkVB && m1->m_pkVB);
  EXPECT_NE(m0->m_pkVB, m1->m_pkVB);
  EXPECT_EQ(m1->m_uiOffset, 0u);
  EXPECT_EQ(m1->m_uiLockFlags, uint32_t(D3DLOCK_DISCARD));

  // A buffer that cannot be made leaves the chip without one.
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer);
  Mesh f(Manager(), MakeShape(4, false, false, 1));
  NiGeometryBufferData* bf = Add(dynamic, f.data, 12, D3DFVF_XYZ);
  NiVBRegion* rf = Chip(bf);
  // Unlike the unshared group, which returns null, this one returns its chip record even when no
  // buffer could be made. The buffer pointer or AllStreamsValid has to be checked.
  ASSERT_NE(rf, nullptr);
  EXPECT_EQ(rf->m_pkVB, nullptr);
  EXPECT_FALSE(bf->AllStreamsValid());
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer, false);

  // Purge drops the buffers; the chip records stay but forget them.
  dynamic->Purge();
  EXPECT_EQ(ra->m_pkVB, nullptr);
  // Dynamic buffers belong to the group rather than to a mesh, so they are all gone although the
  // meshes are still attached.
  EXPECT_EQ(LiveVertexBuffers(), 0u);
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});
}

TEST_F(GeometryBufferTest, ScreenTexturesGetOneBufferDataOnce) {
  for (uint32_t kind : {0u, 1u, 2u}) {
    SCOPED_TRACE(kind);
    NiGeometryGroupBase* group = Manager().GetGroup(kind);
    NiPointer<NiScreenTexture> texture = new NiScreenTexture;
    texture->SetFlags(0x0003);
    EXPECT_TRUE(Manager().AddScreenGeometryToGroup(group, texture));
    auto* b = static_cast<NiGeometryBufferData*>(texture->GetRendererData());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_uiFlags, 0x1400000u);
    EXPECT_EQ(b->m_uiPrimitiveType, uint32_t(D3DPT_TRIANGLELIST));
    // Only the dynamic group marks everything as changed, since its contents have to be written
    // anew; the other two leave the flags alone.
    EXPECT_EQ(texture->GetFlags(), kind == 2 ? 0xFFFF : 0x0003);
    // A different value from before, so an add that touched the flags of an attached texture would
    // be seen.
    texture->SetFlags(0x0005);
    EXPECT_FALSE(Manager().AddScreenGeometryToGroup(group, texture));
    // Asks the group directly, past the manager, to show that existing buffer data is respected
    // there too.
    group->AddScreenGeometry(texture);
    EXPECT_EQ(texture->GetRendererData(), b) << "left alone";
    EXPECT_EQ(texture->GetFlags(), 0x0005) << "its revision flags stay";
    EXPECT_TRUE(Manager().RemoveScreenGeometry(texture));
    EXPECT_EQ(texture->GetRendererData(), nullptr);
    EXPECT_FALSE(Manager().RemoveScreenGeometry(texture));
  }
}

TEST_F(GeometryBufferTest, UnsharedGroupGivesEveryStreamItsOwnBuffer) {
  NiGeometryGroupBase* unshared = Manager().GetGroup(1);
  Mesh a(Manager(), MakeShape(3, false, false, 1));
  NiGeometryBufferData* b = Add(unshared, a.data, 20, D3DFVF_XYZ | D3DFVF_TEX1);
  NiVBRegion* r = Chip(b);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_uiOffset, 0u);
  // Three vertices of 20 bytes exactly, with no rounding up to a chunk.
  EXPECT_EQ(Desc(r->m_pkVB).Size, 60u);
  EXPECT_EQ(Desc(r->m_pkVB).Pool, D3DPOOL_MANAGED);
  EXPECT_TRUE(b->AllStreamsValid());
  // Releasing clears the stream's region and, as nothing shares the buffer, frees the buffer too.
  unshared->ReleaseChip(b, 0);
  EXPECT_EQ(b->GetRegion(0), nullptr);
  EXPECT_EQ(LiveVertexBuffers(), 0u);
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer);
  EXPECT_EQ(unshared->CreateChip(b, 0), nullptr) << "no buffer, no chip";
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer, false);
  // Sizes past 32 bits are refused before the device is asked.
  b->m_uiVertexCount = 0x20000000u;
  EXPECT_EQ(unshared->CreateChip(b, 0), nullptr);
  EXPECT_EQ(Manager().GetGroup(2)->CreateChip(b, 0), nullptr);
  EXPECT_EQ(Manager().GetGroup(0)->CreateChip(b, 0), nullptr);
}

// ---- geometry data manager and buffer data -----------------------------------------------

TEST_F(GeometryBufferTest, ManagerHandsOutGroupsAndAttachesOnce) {
  EXPECT_EQ(NiGeometryDataManager::GetManager(), &Manager());
  NiGeometryGroupBase* s1 = Manager().GetGroup(0);
  NiGeometryGroupBase* s2 = Manager().GetGroup(0);
  EXPECT_NE(s1, s2) << "a new shared group each time";
  NiGeometryGroupBase* u1 = Manager().GetGroup(1);
  NiGeometryGroupBase* u2 = Manager().GetGroup(1);
  EXPECT_EQ(u1, u2);
  // The two shared groups and the single unshared one.
  EXPECT_EQ(Manager().GetGroupCount(), 3u) << "the unshared group entered once";
  EXPECT_EQ(Manager().GetGroup(3), nullptr);
  EXPECT_EQ(u1->GetDevice(), device_);

  Mesh a(Manager(), MakeShape(3, true, true, 2));
  EXPECT_TRUE(Manager().AddGeometryToGroup(u1, a.data, nullptr));
  NiGeometryData::RendererData* first = a.data->GetRendererData();
  EXPECT_FALSE(Manager().AddGeometryToGroup(s1, a.data, nullptr));
  EXPECT_EQ(a.data->GetRendererData(), first) << "left untouched";
  EXPECT_FALSE(Manager().IsGroupUnused(u1));
  // Refused while one geometry is attached; s2, which never got one, can be deleted.
  EXPECT_FALSE(Manager().DeleteGroupIfUnused(u1));
  EXPECT_TRUE(Manager().DeleteGroupIfUnused(s2));
  EXPECT_EQ(Manager().GetGroupCount(), 2u);

  // The base answers as a manager of nothing.
  {
    // Constructing a manager makes it the current one, displacing the fixture's.
    NiGeometryDataManager base;
    EXPECT_EQ(NiGeometryDataManager::GetManager(), &base);
    EXPECT_EQ(base.GetGroup(1), nullptr);
    EXPECT_TRUE(base.IsGroupUnused(nullptr));
    EXPECT_FALSE(base.AddGeometryToGroup(nullptr, a.data, nullptr));
  }
  // Destroying the base object leaves no current manager; the fixture's is not put back.
  EXPECT_EQ(NiGeometryDataManager::GetManager(), nullptr);
  // Destroys the groups while the mesh is still attached, to show what becomes of its buffer data.
  manager_.reset();
  EXPECT_EQ(NiUnsharedGeometryGroup::GetIfExists(), nullptr);
  EXPECT_EQ(a.data->GetRendererData(), first) << "the data keeps its buffer data, without a group";
  EXPECT_EQ(static_cast<NiGeometryBufferData*>(first)->GetGroup(), nullptr);
  // No manager is left to remove the buffer data, and the mesh's destructor skips its removal for
  // that reason, so the test deletes it and clears the pointer.
  delete first;
  a.data->SetRendererData(nullptr);
}

TEST_F(GeometryBufferTest, BufferDataAnswersWhatItHolds) {
  Mesh a(Manager(), MakeShape(3, true, true, 3));
  // One vertex with three vectors in its normal array: the normal first, then the two that make
  // parameters 13 and 14 present.
  NiPointer<NiGeometryData> nbt = new NiTriShapeData(1, Engine<GePoint3>({{0, 0, 0}}),
                                                     Engine<GePoint3>({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}), nullptr,
                                                     nullptr, 0, 0x1000, 0, nullptr);
  struct Case {
    const char* what;
    uint32_t flags;
    // Parameter numbers that must be reported present and absent. 3 is the normals, 4 the colours
    // and 5 + t texture set t, so three sets give 5, 6 and 7.
    std::vector<uint32_t> yes, no;
  };
  const Case cases[] = {
      {"normals, colours, three sets", NiGeometryBufferData::ComputeFlags(a.data, 8), {3, 4, 5, 6, 7},
       {0, 1, 2, 8, 12, 13, 14, 15}},
      {"limited to two stages", NiGeometryBufferData::ComputeFlags(a.data, 2), {5, 6}, {7}},
      {"binormals and tangents", NiGeometryBufferData::ComputeFlags(nbt, 8), {3, 13, 14}, {4, 5}},
      {"screen texture", NiGeometryBufferData::SCREEN_TEXTURE_FLAGS, {4, 5}, {3, 6, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiGeometryBufferData b;
    b.m_uiFlags = c.flags;
    for (uint32_t p : c.yes) EXPECT_TRUE(b.ContainsVertexData(p)) << p;
    for (uint32_t p : c.no) EXPECT_FALSE(b.HasParameter(p)) << p;
  }
  EXPECT_EQ(NiGeometryBufferData::ComputeFlags(a.data, 8), 0x03C00000u);
  EXPECT_EQ(NiGeometryBufferData::ComputeFlags(nbt, 8), 0x00A00000u);

  // Streams: shrinking gives back the regions beyond the count.
  NiGeometryGroupBase* unshared = Manager().GetGroup(1);
  NiGeometryBufferData* b = Add(unshared, a.data, 12, 0, 3);
  // Streams without a region count as invalid, so packing cannot be taken as done before every
  // stream has one.
  EXPECT_FALSE(b->AllStreamsValid());
  for (uint32_t s = 0; s < 3; ++s) ASSERT_NE(Chip(b, s), nullptr);
  EXPECT_TRUE(b->AllStreamsValid());
  EXPECT_EQ(LiveVertexBuffers(), 3u);
  // Drops streams 1 and 2 together with their buffers, taking the live count from 3 to 1.
  b->SetStreamCount(1);
  EXPECT_EQ(LiveVertexBuffers(), 1u);
  b->SetStreamCount(2);
  // A stream added again starts empty, with neither the region nor the stride it had before the
  // shrink.
  EXPECT_EQ(b->GetRegion(1), nullptr);
  EXPECT_EQ(b->GetStride(1), 0u);
  b->SetFVF(0x102);
  EXPECT_EQ(b->GetFVF(), 0x102u);
}

TEST_F(GeometryBufferTest, BufferDataDeletedWhileAttachedGivesBackItsRegions) {
  for (uint32_t kind : {0u, 1u, 2u}) {
    SCOPED_TRACE(kind);
    NiGeometryGroupBase* group = Manager().GetGroup(kind);
    // Buffer data with no geometry behind it, so nothing but its own destructor can hand back the
    // region.
    auto* b = new NiGeometryBufferData;
    group->Attach(b);
    b->SetStreamCount(1);
    b->SetStride(0, 12);
    b->m_uiVertexCount = 3;
    ASSERT_NE(Chip(b), nullptr);
    EXPECT_EQ(group->GetRefCount(), 1u);
    delete b;
    // Needed for the dynamic group, whose buffer outlives the data that used it.
    group->Purge();
    EXPECT_EQ(LiveVertexBuffers(), 0u);
  }
  manager_.reset();  // the groups no longer reach the deleted data
}

// ---- index buffers -----------------------------------------------------------------------

std::vector<uint16_t> Indices(IDirect3DIndexBuffer9* ib, uint32_t count) {
  void* p = nullptr;
  // Two bytes per index. A count of 0 asks for size 0, which Direct3D takes as the whole buffer,
  // and the returned vector is still empty.
  EXPECT_EQ(ib->Lock(0, 2 * count, &p, 0), D3D_OK);
  std::vector<uint16_t> out(static_cast<uint16_t*>(p), static_cast<uint16_t*>(p) + count);
  ib->Unlock();
  return out;
}

uint32_t IBSize(IDirect3DIndexBuffer9* ib) {
  D3DINDEXBUFFER_DESC d{};
  ib->GetDesc(&d);
  return d.Size;
}

TEST_F(GeometryBufferTest, PointAndLineConnectivity) {
  NiPointer<NiDX9IndexBufferManager> ibm = new NiDX9IndexBufferManager(device_);
  IDirect3DIndexBuffer9* one = ibm->ResizeTempPointConnectivity(1, false, 0, D3DPOOL_MANAGED);
  ASSERT_NE(one, nullptr);
  // Each point becomes a quad of four vertices, drawn as two triangles of six indices in all.
  EXPECT_EQ(Indices(one, 6), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(IBSize(one), 12u);
  IDirect3DIndexBuffer9* three = ibm->ResizeTempPointConnectivity(3, false, 0, D3DPOOL_MANAGED);
  ASSERT_NE(three, nullptr);
  std::vector<uint16_t> all = Indices(three, 18);
  // Point 2 begins at vertex 4 * 2 = 8, and its indices follow the 12 of the first two points.
  EXPECT_EQ(std::vector<uint16_t>(all.begin() + 12, all.end()), (std::vector<uint16_t>{8, 9, 10, 8, 10, 11}));
  // Refilling a buffer needs a lock, so the number of locks tells whether the contents were
  // written again.
  const uint64_t locks = pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock");
  EXPECT_EQ(ibm->ResizeTempPointConnectivity(2, false, 0, D3DPOOL_MANAGED), three) << "the larger buffer kept";
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock"), locks) << "without refill";
  // The second argument forces a refill, even though the buffer itself is kept.
  EXPECT_EQ(ibm->ResizeTempPointConnectivity(2, true, 0, D3DPOOL_MANAGED), three);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock"), locks + 1);
  IDirect3DIndexBuffer9* sw = ibm->ResizeTempPointConnectivity(1, false, D3DUSAGE_SOFTWAREPROCESSING, D3DPOOL_MANAGED);
  EXPECT_NE(sw, nullptr);
  EXPECT_EQ(IBSize(sw), 12u) << "another usage: a new buffer although the old one was large enough";
  EXPECT_EQ(ibm->ResizeTempPointConnectivity(0, false, 0, D3DPOOL_MANAGED), nullptr);
  // 16384 points use 65536 vertices, the last with index 65535. One point more would need indices
  // that 16 bits cannot hold.
  EXPECT_NE(ibm->ResizeTempPointConnectivity(16384, false, 0, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(ibm->ResizeTempPointConnectivity(16385, false, 0, D3DPOOL_MANAGED), nullptr) << "past 16-bit indices";

  struct LineCase {
    std::vector<uint8_t> flags;
    std::vector<uint16_t> indices;
  };
  const LineCase lines[] = {
      {{1, 0, 1, 1}, {0, 1, 2, 3, 3, 0}},
      {{0, 0, 0, 0}, {}},
      {{1, 1, 1}, {0, 1, 1, 2, 2, 0}},
      {{1}, {0, 0}},
  };
  for (const LineCase& c : lines) {
    // Not 0, so the case without lines also shows that the count is written.
    uint32_t count = 99;
    IDirect3DIndexBuffer9* ib =
        ibm->ResizeTempLineConnectivity(uint32_t(c.flags.size()), c.flags.data(), count, 0, D3DPOOL_MANAGED);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(count, c.indices.size());
    EXPECT_EQ(Indices(ib, count), c.indices);
    // Room for two 16-bit indices per vertex and one pair more: 4 flags give 20 bytes. The number
    // follows the latest request, even while a larger buffer stays in use.
    EXPECT_EQ(ibm->GetLineConnectivitySize(), 4 * c.flags.size() + 4);
  }
  EXPECT_EQ(IBSize(ibm->GetLineConnectivity()), 20u) << "the first (largest) buffer kept";
  uint32_t count = 0;
  std::vector<uint8_t> many(65537, 1);
  EXPECT_EQ(ibm->ResizeTempLineConnectivity(65537, many.data(), count, 0, D3DPOOL_MANAGED), nullptr);
  // 65536 vertices are the most, as the last index is then 65535; the call with 65537 was refused.
  ASSERT_NE(ibm->ResizeTempLineConnectivity(65536, many.data(), count, 0, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(count, 2u * 65536);
  EXPECT_EQ(ibm->ResizeTempLineConnectivity(4, nullptr, count, 0, D3DPOOL_MANAGED), nullptr);

  pt::D3D9FailAlways(pt::D3D9Fail::Lock);
  // 3333 points would fit into the buffer at hand, but the forced refill has to lock it. When that
  // fails, the manager also drops the buffer, as the next line shows.
  EXPECT_EQ(ibm->ResizeTempPointConnectivity(40000 / 12, true, 0, D3DPOOL_MANAGED), nullptr);
  EXPECT_EQ(ibm->GetPointConnectivity(), nullptr);
  pt::D3D9FailAlways(pt::D3D9Fail::Lock, false);
  // Emptied so that the message searched for below can only come from the next failure.
  pt::ClearDebugOutput();
  pt::D3D9FailAlways(pt::D3D9Fail::CreateIndexBuffer);
  // The existing buffer is large enough for 5000, so it is the different usage that forces the
  // creation which then fails.
  EXPECT_EQ(ibm->ResizeTempLineConnectivity(5000, many.data(), count, D3DUSAGE_SOFTWAREPROCESSING, D3DPOOL_MANAGED),
            nullptr);
  pt::D3D9FailAlways(pt::D3D9Fail::CreateIndexBuffer, false);
  EXPECT_NE(pt::DebugOutput().find("NiDX9IndexBufferManager::ResizeTempLineConnectivity> Failed to create index buffer"),
            std::string::npos);
  ibm->ReleaseResources();
  EXPECT_EQ(ibm->GetPointConnectivity(), nullptr);
  EXPECT_EQ(ibm->GetLineConnectivity(), nullptr);
}

TEST_F(GeometryBufferTest, PackBufferFillsOrReplacesTheIndexBuffer) {
  NiPointer<NiDX9IndexBufferManager> ibm = new NiDX9IndexBufferManager(device_);
  const uint16_t tris[6] = {0, 1, 2, 2, 1, 3};
  uint32_t size = 0;
  IDirect3DIndexBuffer9* ib = ibm->PackBuffer(tris, 6, 6, nullptr, size, D3DPOOL_MANAGED, 0);
  ASSERT_NE(ib, nullptr);
  // The size follows the maximum of 6 indices, not the number written, which leaves room for later
  // updates.
  EXPECT_EQ(size, 12u);
  EXPECT_EQ(Indices(ib, 6), std::vector<uint16_t>(tris, tris + 6));
  const uint16_t fewer[3] = {7, 8, 9};
  EXPECT_EQ(ibm->PackBuffer(fewer, 3, 6, ib, size, D3DPOOL_MANAGED, 0), ib) << "a matching buffer is used";
  EXPECT_EQ(Indices(ib, 3), std::vector<uint16_t>(fewer, fewer + 3));
  IDirect3DIndexBuffer9* sw = ibm->PackBuffer(fewer, 3, 6, ib, size, D3DPOOL_MANAGED, D3DUSAGE_SOFTWAREPROCESSING);
  ASSERT_NE(sw, nullptr);
  // The old buffer is not released when a different one is returned. The test keeps all four
  // pointers and releases each once at the end.
  EXPECT_NE(sw, ib);
  IDirect3DIndexBuffer9* larger = ibm->PackBuffer(tris, 6, 12, ib, size, D3DPOOL_MANAGED, 0);
  EXPECT_NE(larger, ib);
  // Twelve indices of two bytes, although only six are written.
  EXPECT_EQ(size, 24u);
  const uint64_t locks = pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock");
  IDirect3DIndexBuffer9* empty = ibm->PackBuffer(tris, 0, 4, nullptr, size, D3DPOOL_MANAGED, 0);
  EXPECT_NE(empty, nullptr);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DIndexBuffer9::Lock"), locks) << "0 indices: no lock";
  EXPECT_EQ(ibm->PackBuffer(tris, 7, 6, ib, size, D3DPOOL_MANAGED, 0), nullptr) << "more than the maximum";
  EXPECT_EQ(ibm->PackBuffer(nullptr, 0, 6, ib, size, D3DPOOL_MANAGED, 0), nullptr);
  pt::D3D9FailAlways(pt::D3D9Fail::Lock);
  // ib stays with the caller after the failed lock and is still released by the loop below.
  EXPECT_EQ(ibm->PackBuffer(tris, 6, 6, ib, size, D3DPOOL_MANAGED, 0), nullptr);
  EXPECT_EQ(ibm->PackBuffer(tris, 6, 64, nullptr, size, D3DPOOL_MANAGED, 0), nullptr) << "the new buffer released";
  pt::D3D9FailAlways(pt::D3D9Fail::Lock, false);
  for (IDirect3DIndexBuffer9* b : {ib, sw, larger, empty}) b->Release();
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});
}

// ---- vertex packing ----------------------------------------------------------------------

TEST_F(GeometryBufferTest, LayoutsFollowWhatTheDataHas) {
  struct Case {
    bool normals, colors;
    uint16_t sets;
    bool partition;
    uint32_t fvf, stride, normal, color, texture;
  };
  // Marks a component that the layout does not contain.
  const uint32_t U = NiVertexLayout::UNUSED;
  // First row: position 12 and normal 12 put the colour at 24, its 4 bytes put the texture at 28,
  // and two sets of 8 end at 44. Its format 0x252 is XYZ 0x002, NORMAL 0x010, DIFFUSE 0x040 and
  // TEX2 0x200. Without sets one is laid out all the same, and twelve sets are cut to eight: 12 +
  // 64 = 76.
  const Case cases[] = {
      {true, true, 2, false, 0x252, 44, 12, 24, 28},
      {false, false, 0, false, 0x102, 20, U, U, 12},
      {false, true, 1, false, 0x142, 24, U, 12, 16},
      {true, false, 1, true, 0x11A, 44, 24, U, 36},
      {false, false, 12, false, 0x802, 76, U, U, 12},
  };
  // Left empty, because only its presence counts: it adds three weights at offset 12, which moves
  // the normal to 24.
  NiSkinPartition::Partition partition;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.fvf);
    NiPointer<NiGeometryData> data = MakeShape(3, c.normals, c.colors, c.sets);
    NiVertexLayout l = NiDX9VertexBufferManager::GenerateVertexLayout(data, c.partition ? &partition : nullptr);
    EXPECT_EQ(l.m_uiFVF, c.fvf);
    EXPECT_EQ(l.m_uiStride, c.stride);
    EXPECT_EQ(l.m_uiNormal, c.normal);
    EXPECT_EQ(l.m_uiColor, c.color);
    EXPECT_EQ(l.m_uiTexture, c.texture);
    EXPECT_EQ(l.m_uiWeights, c.partition ? 12u : U);
  }
}

TEST_F(GeometryBufferTest, ColoursPackWithoutClamping) {
  struct Case {
    float r, g, b, a;
    uint32_t packed;
  };
  // Each channel is floor(255 * v + 0.5): 0.5 gives 128, 0.25 gives 64 and 0.75 gives 191. A
  // channel above 1 is not cut off, so 1.2 gives 306, or 0x132, and spills into the channel above.
  // NaN gives 0, and huge values stop at the limits of a signed 32-bit number.
  const Case cases[] = {
      {1, 0, 0, 1, 0xFFFF0000u},
      {0.5f, 0.25f, 1.0f, 0.75f, 0xBF8040FFu},
      {0, 0, 1.2f, 0, 306u},
      {0, 1.2f, 0, 0, 306u << 8},
      {0, 0, NAN, 0, 0},
      {0, 0, 1e30f, 0, 0x7FFFFFFFu},
      {0, 0, -1e30f, 0, 0x80000000u},
      {0, 0, -0.2f, 0, uint32_t(-51)},  // floor(-51 + 0.5) spills into every channel
      {0, 0, 0.5f, 0, 128u},            // 127.5 rounds up
      {1.2f, 0.999f, 0.001f, 1.0f, 0xFF000000u | (306u << 16) | (255u << 8) | 0u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NiDX9VertexBufferManager::PackColor(c.r, c.g, c.b, c.a), c.packed) << c.b;
    // The four-float form, which packs the channels at once while all are in range.
    const float rgba[4] = {c.r, c.g, c.b, c.a};
    // Rows outside the range come through here too, so both forms have to agree when the channels
    // cannot be packed at once.
    EXPECT_EQ(NiDX9VertexBufferManager::PackColor(rgba), c.packed) << c.b;
  }
}

TEST_F(GeometryBufferTest, PackVerticesWritesTheLayoutAndReusesStaticBuffers) {
  NiGeometryGroupBase* unshared = Manager().GetGroup(1);
  Mesh a(Manager(), MakeShape(3, true, true, 2));
  a.data->SetConsistency(NiGeometryData::STATIC);
  ASSERT_TRUE(Manager().AddGeometryToGroup(unshared, a.data, nullptr));
  auto* b = static_cast<NiGeometryBufferData*>(a.data->GetRendererData());
  // The revision is 0, yet a buffer just created holds nothing, so each component is written all
  // the same.
  ASSERT_EQ(VB().PackVertices(a.data, nullptr, 0, b), b);
  EXPECT_EQ(b->GetFVF(), 0x252u);
  EXPECT_EQ(b->GetStride(0), 44u);
  IDirect3DVertexBuffer9* vb = b->GetRegion(0)->m_pkVB;
  std::vector<uint8_t> bytes = Contents(vb, 0, 132);
  for (uint32_t i = 0; i < 3; ++i) {
    const size_t v = size_t{i} * 44;
    EXPECT_EQ(FloatAt(bytes.data(), v + 0), float(i)) << "a new buffer writes everything";
    EXPECT_EQ(FloatAt(bytes.data(), v + 4), i + 0.5f);
    // The normal's z: 12 bytes of position and 8 of x and y come before it.
    EXPECT_EQ(FloatAt(bytes.data(), v + 20), 1.0f);
    EXPECT_EQ(WordAt(bytes.data(), v + 24), 0xBF8040FFu);
    EXPECT_EQ(FloatAt(bytes.data(), v + 28), float(i));
    // Texture set 1 lies 8 bytes after set 0, and its first coordinate is 1 + i.
    EXPECT_EQ(FloatAt(bytes.data(), v + 36), float(1 + i));
    EXPECT_EQ(FloatAt(bytes.data(), v + 40), 1.0f - i);
  }
  // Static data that still fits reuses its buffer and writes only what the revision asks; the
  // lock without DISCARD or NOOVERWRITE reads the old contents into the scratch copy first.
  a.data->GetVertices()[1] = GePoint3{9, 9, 9};
  // The colour changes along with the position but is not asked for below, so the buffer has to
  // keep the old one.
  a.data->GetColors()[1] = NiColorA{0, 0, 0, 0};
  const uint64_t creates = pt::D3D9CallCount("IDirect3DDevice9::CreateVertexBuffer");
  ASSERT_EQ(VB().PackVertices(a.data, nullptr, NiDX9VertexBufferManager::POSITIONS, b), b);
  EXPECT_EQ(b->GetRegion(0)->m_pkVB, vb);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateVertexBuffer"), creates);
  bytes = Contents(vb, 0, 132);
  EXPECT_EQ(FloatAt(bytes.data(), 44), 9.0f);
  EXPECT_EQ(WordAt(bytes.data(), 44 + 24), 0xBF8040FFu) << "colours kept";
  EXPECT_EQ(FloatAt(bytes.data(), 88), 2.0f) << "others kept";

  // Volatile data always gets a new buffer.
  a.data->SetConsistency(NiGeometryData::VOLATILE);
  ASSERT_EQ(VB().PackVertices(a.data, nullptr, 0, b), b);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DDevice9::CreateVertexBuffer"), creates + 1);
  // The colour changed earlier appears now, since the new buffer could not take over any old
  // contents.
  EXPECT_EQ(WordAt(Contents(b->GetRegion(0)->m_pkVB, 0, 132).data(), 44 + 24), 0u) << "everything written";

  // A destination is written straight, without a lock.
  std::vector<uint8_t> out(132, 0xEE);
  const uint64_t locks = pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock");
  ASSERT_EQ(VB().PackVertices(a.data, nullptr, NiDX9VertexBufferManager::TEXCOORDS, b, out.data()), b);
  EXPECT_EQ(pt::D3D9CallCount("IDirect3DVertexBuffer9::Lock"), locks);
  EXPECT_EQ(FloatAt(out.data(), 44 + 28), 1.0f);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});

  // Positions only: one texture set is laid out but not written.
  Mesh p(Manager(), MakeShape(2, false, false, 0));
  ASSERT_TRUE(Manager().AddGeometryToGroup(unshared, p.data, nullptr));
  auto* bp = static_cast<NiGeometryBufferData*>(p.data->GetRendererData());
  ASSERT_EQ(VB().PackVertices(p.data, nullptr, 0, bp), bp);
  EXPECT_EQ(bp->GetFVF(), 0x102u);
  // Two vertices of 20 bytes: 12 of position and 8 for the texture set.
  EXPECT_EQ(Desc(bp->GetRegion(0)->m_pkVB).Size, 40u);
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer);
  // Volatile data needs a new buffer for each packing, which is how the forced failure is reached.
  // As static data it could have reused the old buffer.
  p.data->SetConsistency(NiGeometryData::VOLATILE);
  EXPECT_EQ(VB().PackVertices(p.data, nullptr, 0, bp), nullptr);
  pt::D3D9FailAlways(pt::D3D9Fail::CreateVertexBuffer, false);
}

TEST_F(GeometryBufferTest, DynamicMeshesAppendIntoOneBuffer) {
  NiGeometryGroupBase* dynamic = Manager().GetGroup(2);
  Mesh a(Manager(), MakeShape(3, false, false, 1)), b(Manager(), MakeShape(3, false, false, 1));
  ASSERT_TRUE(Manager().AddGeometryToGroup(dynamic, a.data, nullptr));
  ASSERT_TRUE(Manager().AddGeometryToGroup(dynamic, b.data, nullptr));
  auto* ba = static_cast<NiGeometryBufferData*>(a.data->GetRendererData());
  auto* bb = static_cast<NiGeometryBufferData*>(b.data->GetRendererData());
  ASSERT_EQ(VB().PackVertices(a.data, nullptr, 0, ba), ba);
  IDirect3DVertexBuffer9* vb = ba->GetRegion(0)->m_pkVB;
  ASSERT_EQ(VB().PackVertices(b.data, nullptr, 0, bb), bb);
  EXPECT_EQ(bb->GetRegion(0)->m_pkVB, vb);
  // The first mesh takes 3 * 20 = 60 bytes, so the second starts at vertex 60 / 20 = 3.
  EXPECT_EQ(bb->m_uiBaseVertexIndex, 3u);
  // Both meshes together. The x of vertex 1 is at byte 20 of the first and at 60 + 20 of the
  // second.
  std::vector<uint8_t> bytes = Contents(vb, 0, 120);
  EXPECT_EQ(FloatAt(bytes.data(), 20), 1.0f) << "the first mesh survives the no-overwrite append";
  EXPECT_EQ(FloatAt(bytes.data(), 60 + 20), 1.0f);
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});
}

TEST_F(GeometryBufferTest, SkinPartitionsWriteWeightsThroughTheVertexMap) {
  NiGeometryGroupBase* unshared = Manager().GetGroup(1);
  Mesh a(Manager(), MakeShape(4, true, false, 1));
  struct Case {
    uint16_t bones;
    std::vector<float> weights;  // two vertices
    std::vector<float> written;  // the three slots of vertex 0, NAN where unwritten
    bool diagnostic;
  };
  // One bone writes its weight and two bones write only the first; three and four bones write the
  // first three. Weights 0.5, 0.3 and 0.1 add up to 0.9 and cause the diagnostic, while a sum off
  // by 0.0000001 passes.
  const Case cases[] = {
      {1, {1.0f, 1.0f}, {1.0f, NAN, NAN}, false},
      {2, {0.25f, 0.75f, 0.5f, 0.5f}, {0.25f, NAN, NAN}, false},
      {3, {0.5f, 0.3f, 0.2000001f, 0.5f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.2000001f}, false},
      {3, {0.5f, 0.3f, 0.1f, 0.5f, 0.3f, 0.2f}, {0.5f, 0.3f, 0.1f}, true},
      {4, {0.1f, 0.2f, 0.3f, 0.4f, 0.25f, 0.25f, 0.25f, 0.25f}, {0.1f, 0.2f, 0.3f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bones);
    NiSkinPartition::Partition p;
    p.m_usVertices = 2;
    p.m_usBones = c.bones;
    p.m_usBonesPerVertex = c.bones;
    // Maps the partition's two vertices to mesh vertices 3 and 1, out of order, so reading the
    // mesh in sequence would give wrong positions.
    p.m_pusVertexMap = Engine<uint16_t>({3, 1});
    p.m_pfWeights = Engine(c.weights);
    auto* b = new NiGeometryBufferData;
    unshared->Attach(b);
    NiDX9VertexBufferManager& vbm = VB();
    // Sized for the partition's two vertices, not the mesh's four.
    std::vector<uint8_t> out(2 * 44, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fills the weight slots of vertex 0, bytes 12 to 23, so a slot that is not written can be
    // told from one that got a number.
    for (size_t i = 0; i < 3; ++i) std::memcpy(out.data() + 12 + 4 * i, &nan, 4);
    const std::string before = vbm.GetLastWeightDiagnostic();
    ASSERT_EQ(vbm.PackSkinPartition(a.data, nullptr, &p, NiDX9VertexBufferManager::EVERYTHING, b, out.data()), b);
    EXPECT_EQ(b->GetFVF(), 0x11Au);
    EXPECT_EQ(FloatAt(out.data(), 0), 3.0f) << "vertex map entry 0 is mesh vertex 3";
    // Entry 1 of the map is mesh vertex 1, whose y is 1 + 0.5.
    EXPECT_EQ(FloatAt(out.data(), 44 + 4), 1.5f);
    EXPECT_EQ(FloatAt(out.data(), 24 + 8), 1.0f) << "normal";
    for (size_t i = 0; i < 3; ++i) {
      const float w = FloatAt(out.data(), 12 + 4 * i);
      if (std::isnan(c.written[i])) EXPECT_TRUE(std::isnan(w)) << i;
      else EXPECT_EQ(w, c.written[i]) << i;
    }
    if (c.diagnostic)
      EXPECT_EQ(vbm.GetLastWeightDiagnostic(), "ILLEGAL WEIGHTS! Vertex    0 - Weight Sum  0.90000  ( 0.10000)\n");
    else
      EXPECT_EQ(vbm.GetLastWeightDiagnostic(), before);
    // Through the buffer as well.
    ASSERT_EQ(vbm.PackSkinPartition(a.data, nullptr, &p, 0, b), b);
    EXPECT_EQ(FloatAt(Contents(b->GetRegion(0)->m_pkVB, 0, 88).data(), 44 + 4), 1.5f);
    // The buffer data belongs to no geometry, so it is detached and deleted by hand before the
    // next case makes its own.
    unshared->Detach(b);
    delete b;
  }
  EXPECT_EQ(pt::DebugOutput().find("ILLEGAL"), std::string::npos) << "never shown";
}

TEST_F(GeometryBufferTest, PackersRefuseWhatTheyCannotHold) {
  NiPointer<NiGeometryData> data = MakeShape(4, false, false, 1);
  // Belongs to no group, so it can be used only when a destination is passed in.
  NiGeometryBufferData b;
  // Larger than two vertices need, so the refusals come from the input and not from a lack of
  // space.
  std::vector<uint8_t> out(512);
  struct Case {
    const char* what;
    uint16_t bonesPerVertex;
    std::vector<uint16_t> map;
  };
  // The mesh has vertices 0 to 3, so map entry 4 is the first one past the end. Between one and
  // four bones per vertex can be packed.
  const Case cases[] = {
      {"a map entry past the vertices", 2, {0, 4}},
      {"five bones per vertex", 5, {0, 1}},
      {"no bones", 0, {0, 1}},
  };
  for (const Case& c : cases) {
    NiSkinPartition::Partition p;
    p.m_usVertices = 2;
    p.m_usBonesPerVertex = c.bonesPerVertex;
    p.m_pusVertexMap = Engine(c.map);
    // Ten weights are enough for two vertices with five bones, so that case is refused for the
    // number of bones alone.
    p.m_pfWeights = Engine(std::vector<float>(10, 0.2f));
    EXPECT_EQ(VB().PackSkinPartition(data, nullptr, &p, 0xFF, &b, out.data()), nullptr) << c.what;
  }
  NiSkinPartition::Partition noMap;
  noMap.m_usVertices = 2;
  noMap.m_usBonesPerVertex = 1;
  EXPECT_EQ(VB().PackSkinPartition(data, nullptr, &noMap, 0xFF, &b, out.data()), nullptr);
  // Even the smallest screen vertex has 16 bytes. 0x40000000 of them need 0x400000000, whose low
  // 32 bits are 0, so the product must not be cut to 32 bits.
  EXPECT_EQ(VB().PackScreenVertices(0x40000000u, nullptr, nullptr, nullptr, 0xFF, &b, out.data()), nullptr)
      << "past 32 bits";
  EXPECT_EQ(VB().PackVertices(data, nullptr, 0xFF, &b), nullptr) << "no group to make a buffer";
}

TEST_F(GeometryBufferTest, SoftwareSkinningDeformsIntoTheStream) {
  NiPointer<NiNode> bone = new NiNode;
  GeTransform moved;
  // The bone only moves, by 10 along x, so positions must shift while normals stay as they are.
  moved.translate = GePoint3{10, 0, 0};
  bone->SetWorldTransform(moved);
  auto* records = new NiSkinData::BoneData[1];
  records[0].m_usVerts = 3;
  records[0].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(3);
  // The single bone carries each vertex with full weight, which makes the deformed x simply 10 +
  // i.
  for (uint16_t i = 0; i < 3; ++i) records[0].m_pkBoneVertData[i] = {i, 1.0f};
  NiPointer<NiGeometryData> data = MakeShape(3, true, false, 1);
  NiAVObject* bones[1] = {bone};
  NiPointer<NiSkinInstance> skin =
      new NiSkinInstance(new NiSkinData(1, records, GeTransform(), data->GetVertices(), 3), nullptr, bones);
  NiGeometryBufferData b;
  std::vector<uint8_t> out(3 * 32, 0);
  // The buffer data has no group, so the destination is what makes this call possible.
  ASSERT_EQ(VB().PackVertices(data, skin, NiDX9VertexBufferManager::EVERYTHING, &b, out.data()), &b);
  EXPECT_EQ(b.GetStride(0), 32u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(FloatAt(out.data(), 32 * i), 10.0f + i, 1e-4f) << "deformed position";
    // The normal's z at 12 + 8. It is compared more loosely than the position.
    EXPECT_NEAR(FloatAt(out.data(), 32 * i + 20), 1.0f, 1e-2f) << "deformed normal";
  }
}

TEST_F(GeometryBufferTest, ScreenVerticesAreTransformedQuads) {
  NiGeometryGroupBase* dynamic = Manager().GetGroup(2);
  NiPointer<NiScreenTexture> texture = new NiScreenTexture;
  ASSERT_TRUE(Manager().AddScreenGeometryToGroup(dynamic, texture));
  auto* b = static_cast<NiGeometryBufferData*>(texture->GetRendererData());
  // Pairs of x and y; vertex 1 is (3, 4). The packer adds z = 0 and w = 1, which are checked at
  // offsets 8 and 12.
  const float pos[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const float colors[16] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
  const float uv[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  ASSERT_EQ(VB().PackScreenVertices(4, pos, colors, uv, 0, b), b);
  // XYZRHW 0x004, DIFFUSE 0x040 and TEX1 0x100: 16 bytes of position, 4 of colour and 8 of texture
  // make the stride of 28.
  EXPECT_EQ(b->GetFVF(), 0x144u);
  EXPECT_EQ(b->GetStride(0), 28u);
  NiVBRegion* r = b->GetRegion(0);
  // Read from the region's own offset, as the dynamic buffer is shared by whatever has the same
  // format.
  std::vector<uint8_t> bytes = Contents(r->m_pkVB, r->m_uiOffset, 112);
  EXPECT_EQ(FloatAt(bytes.data(), 28), 3.0f);
  EXPECT_EQ(FloatAt(bytes.data(), 28 + 8), 0.0f);
  EXPECT_EQ(FloatAt(bytes.data(), 28 + 12), 1.0f);
  EXPECT_EQ(WordAt(bytes.data(), 28 + 16), 0xFF00FF00u);
  EXPECT_EQ(FloatAt(bytes.data(), 28 + 20), 1.0f);
  ASSERT_EQ(VB().PackScreenVertices(4, pos, nullptr, nullptr, 0xFF, b, bytes.data()), b);
  // Null colours and coordinates are left out of the format rather than filled with defaults, so
  // only the position remains.
  EXPECT_EQ(b->GetFVF(), 0x004u);
  EXPECT_TRUE(Manager().RemoveScreenGeometry(texture));
}

// ---- the renderer's managers and the device reset ----------------------------------------

TEST_F(GeometryBufferTest, ResetKeepsManagedBuffersAndFreesDynamicOnes) {
  NiDX9Renderer& r = Renderer();
  // Has to be set before the managers are made, because the geometry data manager takes its
  // hardware skinning setting from it.
  NiDX9RendererTestAccess::SetRendererFlags(r, NiDX9Renderer::CAPS_HARDWARESKINNING);
  ASSERT_TRUE(NiDX9RendererTestAccess::MakeGeometryManagers(r));
  NiDX9GeometryDataManager* gdm = r.GetGeometryDataManager();
  ASSERT_NE(gdm, nullptr);
  EXPECT_TRUE(gdm->GetHardwareSkinning());
  EXPECT_FALSE(r.GetDefaultDataPacker()->IsDynamic());
  EXPECT_TRUE(r.GetVolatileDataPacker()->IsDynamic());
  EXPECT_EQ(r.GetVBManager()->GetFrameCount(), 0u);
  r.GetVBManager()->AddFrame();
  EXPECT_EQ(r.GetVBManager()->GetFrameCount(), 1u);

  // One mesh goes to the managed static buffers and one to the dynamic ones, the two kinds that a
  // device reset treats differently.
  NiPointer<NiGeometryData> still = MakeShape(3, false, false, 1), moving = MakeShape(3, false, false, 1);
  ASSERT_TRUE(gdm->AddGeometryToGroup(r.GetDefaultDataPacker(), still, nullptr));
  ASSERT_TRUE(gdm->AddGeometryToGroup(r.GetVolatileDataPacker(), moving, nullptr));
  auto* bs = static_cast<NiGeometryBufferData*>(still->GetRendererData());
  auto* bm = static_cast<NiGeometryBufferData*>(moving->GetRendererData());
  ASSERT_TRUE(r.GetVBManager()->PackVertices(still, nullptr, 0, bs));
  ASSERT_TRUE(r.GetVBManager()->PackVertices(moving, nullptr, 0, bm));
  ASSERT_NE(r.GetIBManager()->ResizeTempPointConnectivity(4, false, 0, D3DPOOL_MANAGED), nullptr);

  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 64;
  pp.BackBufferHeight = 64;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.hDeviceWindow = window_;
  pp.Windowed = TRUE;
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  // Reset may write into the parameters it is given, so each attempt gets a fresh copy of pp.
  D3DPRESENT_PARAMETERS copy = pp;
  // Direct3D 9 refuses a reset while resources in the default pool exist, and the dynamic vertex
  // buffer is one.
  EXPECT_NE(device_->Reset(&copy), D3D_OK) << "a dynamic buffer still lives";
  // The refused reset was intended; its messages must not fail the check of the log at the end.
  pt::ClearD3D9ValidationLog();
  NiDX9RendererTestAccess::ReleaseGeometryForReset(r);
  EXPECT_EQ(r.GetIBManager()->GetPointConnectivity(), nullptr);
  // The region record remains attached and only loses its buffer, so the volatile mesh can be
  // packed again without being added to its group again.
  EXPECT_EQ(bm->GetRegion(0)->m_pkVB, nullptr);
  copy = pp;
  EXPECT_EQ(device_->Reset(&copy), D3D_OK);
  EXPECT_TRUE(bs->AllStreamsValid()) << "the managed buffer kept";
  // The volatile data packs again after the reset.
  ASSERT_TRUE(r.GetVBManager()->PackVertices(moving, nullptr, 0, bm));
  EXPECT_TRUE(bm->AllStreamsValid());

  // Neither mesh is in a Mesh holder, so the buffer data has to be removed by hand.
  EXPECT_TRUE(gdm->RemoveGeometry(still, nullptr));
  EXPECT_TRUE(gdm->RemoveGeometry(moving, nullptr));
  EXPECT_EQ(pt::D3D9ValidationLog(), std::vector<std::string>{});
}

TEST_F(GeometryBufferTest, HardwareSkinnedGeometryGetsOneBufferDataPerPartition) {
  NiDX9GeometryDataManager& gdm = Manager();
  NiGeometryGroupBase* group = gdm.GetGroup(0);
  NiPointer<NiTriShapeData> data = MakeShape(6, false, false, 1);
  // Two triangles without a common vertex, so that each can follow a bone of its own.
  data->SetTriangles(2, Engine<uint16_t>({0, 1, 2, 3, 4, 5}));
  auto* records = new NiSkinData::BoneData[2];
  for (uint16_t b = 0; b < 2; ++b) {
    records[b].m_usVerts = 3;
    records[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(3);
    // Bone 0 gets vertices 0 to 2 and bone 1 vertices 3 to 5, matching the two triangles.
    for (uint16_t i = 0; i < 3; ++i) records[b].m_pkBoneVertData[i] = {uint16_t(3 * b + i), 1.0f};
  }
  NiPointer<NiSkinData> skinData = new NiSkinData(2, records, GeTransform(), data->GetVertices(), 6);
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  ASSERT_TRUE(partition->MakePartitions(data, skinData, 1, 1, true));
  // The checks below are about several partitions, so a split that left only one would prove
  // nothing.
  ASSERT_GE(partition->GetPartitionCount(), 2u);
  NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, nullptr, nullptr);
  skin->SetSkinPartition(partition);

  gdm.SetHardwareSkinning(true);
  EXPECT_TRUE(gdm.AddGeometryToGroup(group, data, skin));
  // With hardware skinning the partitions are what is drawn, so the buffer data hangs on them and
  // the mesh itself gets none.
  EXPECT_EQ(data->GetRendererData(), nullptr);
  for (uint32_t i = 0; i < partition->GetPartitionCount(); ++i)
    EXPECT_NE(partition->GetPartitions()[i].m_pkBuffData, nullptr) << i;
  // Each partition attached its own buffer data, and each counts as one reference to the group.
  EXPECT_EQ(group->GetRefCount(), partition->GetPartitionCount());
  EXPECT_FALSE(gdm.AddGeometryToGroup(group, data, skin)) << "the first partition has its data";
  // The question is passed on to the partitions' buffer data: there is a texture set, parameter 5,
  // but there are no normals, parameter 3.
  EXPECT_TRUE(skin->ContainsVertexData(5));
  EXPECT_FALSE(skin->ContainsVertexData(3));
  EXPECT_TRUE(gdm.RemoveGeometry(data, skin));
  EXPECT_EQ(group->GetRefCount(), 0u);
  EXPECT_FALSE(gdm.RemoveGeometry(data, skin));

  // The same mesh and skin again, so the switch alone decides where the buffer data goes.
  gdm.SetHardwareSkinning(false);
  EXPECT_TRUE(gdm.AddGeometryToGroup(group, data, skin));
  EXPECT_NE(data->GetRendererData(), nullptr) << "the data itself without hardware skinning";
  // Removed without the skin, because the buffer data is on the mesh this time.
  EXPECT_TRUE(gdm.RemoveGeometry(data, nullptr));
}

}  // namespace geometrybuffertest
