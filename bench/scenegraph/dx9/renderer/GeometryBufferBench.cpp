// Vertex packing against copying the same bytes (a figure) and against the same interleave by one
// plain loop over the mesh's arrays (the fair baseline), and dynamic meshes (region, lock, write,
// unlock) against copying their bytes into one array, on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

namespace {
namespace geometrybench {

// The vertex buffer and geometry data managers over the null-mode device.
struct Rig : BenchDevice {
  NiPointer<NiDX9VertexBufferManager> vbm;
  NiDX9GeometryDataManager* gdm = nullptr;

  Rig() {
    vbm = new NiDX9VertexBufferManager(device);
    gdm = new NiDX9GeometryDataManager(device, vbm);
    pt::SetD3D9NullMode(true);
  }
  ~Rig() {
    pt::SetD3D9NullMode(false);
    delete gdm;
    vbm = nullptr;
  }
};

template <class T>
T* Filled(size_t n, T value) {
  T* a = NiAlloc<T>(n);
  for (size_t i = 0; i < n; ++i) a[i] = value;
  return a;
}

// Positions, normals, colours and two texture sets: FVF 0x252, 44 bytes a vertex.
NiTriShapeData* FullMesh(uint16_t n) {
  return new NiTriShapeData(n, Filled(n, GePoint3{1, 2, 3}), Filled(n, GePoint3{0, 0, 1}),
                            Filled(n, NiColorA{0.5f, 0.5f, 0.5f, 1}), Filled(size_t{n} * 2, NiTexCoord{0.25f, 0.75f}),
                            2, 0, 0, nullptr);
}

// 100k vertices in two meshes (a mesh holds at most 65535).
void BM_PackVerticesOf100kAgainstMemcpy(benchmark::State& state) {
  Rig rig;
  NiGeometryGroupBase* group = rig.gdm->GetGroup(NiDX9GeometryDataManager::UNSHARED);
  NiPointer<NiGeometryData> meshes[2] = {FullMesh(50000), FullMesh(50000)};
  NiGeometryBufferData* buffers[2];
  for (int m = 0; m < 2; ++m) {
    meshes[m]->SetConsistency(NiGeometryData::STATIC);
    rig.gdm->AddGeometryToGroup(group, meshes[m], nullptr);
    buffers[m] = static_cast<NiGeometryBufferData*>(meshes[m]->GetRendererData());
    rig.vbm->PackVertices(meshes[m], nullptr, 0xFF, buffers[m]);
  }
  const size_t bytes = 100000 * 44;
  std::vector<uint8_t> source(bytes, 1), target(bytes), plainTarget(bytes);
  // The same vertices by one plain loop: position, normal, the colour as 0xAARRGGBB of rounded
  // channels, two texture sets.
  auto interleave = [&] {
    uint8_t* out = plainTarget.data();
    for (int m = 0; m < 2; ++m) {
      const NiGeometryData& data = *meshes[m];
      const uint32_t n = data.GetVertexCount();
      const GePoint3* p = data.GetVertices();
      const GePoint3* normal = data.GetNormals();
      const NiColorA* c = data.GetColors();
      const NiTexCoord* uv = data.GetTextures();
      for (uint32_t v = 0; v < n; ++v, out += 44) {
        std::memcpy(out, &p[v], 12);
        std::memcpy(out + 12, &normal[v], 12);
        const auto channel = [](float value) { return uint32_t(value * 255.0f + 0.5f); };
        const uint32_t colour = channel(c[v].a) << 24 | channel(c[v].r) << 16 | channel(c[v].g) << 8 | channel(c[v].b);
        std::memcpy(out + 24, &colour, 4);
        std::memcpy(out + 28, &uv[v], 8);
        std::memcpy(out + 36, &uv[n + v], 8);
      }
    }
  };
  double packTime = 0, directTime = 0, copyTime = 0, plainTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int m = 0; m < 2; ++m) benchmark::DoNotOptimize(rig.vbm->PackVertices(meshes[m], nullptr, 0xFF, buffers[m]));
    packTime += Seconds() - start;
    start = Seconds();
    for (int m = 0; m < 2; ++m)
      benchmark::DoNotOptimize(rig.vbm->PackVertices(meshes[m], nullptr, 0xFF, buffers[m], target.data() + m * bytes / 2));
    directTime += Seconds() - start;
    start = Seconds();
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
    copyTime += Seconds() - start;
    start = Seconds();
    interleave();
    benchmark::DoNotOptimize(plainTarget.data());
    benchmark::ClobberMemory();
    plainTime += Seconds() - start;
  }
  for (int m = 0; m < 2; ++m) rig.gdm->RemoveGeometry(meshes[m], nullptr);
  state.counters["ratio_to_memcpy"] = packTime / copyTime;  // a figure (aim <= 3 until 30 Dec)
  state.counters["ratio_to_plain_interleave"] = packTime / plainTime;  // aim <= 2.5 (the lock's scratch copy in and out)
  state.counters["direct_ratio_to_plain_interleave"] = directTime / plainTime;  // a figure
  // Written straight into a destination: no lock, no scratch copy in or out.
  state.counters["direct_ratio_to_memcpy"] = directTime / copyTime;
}
BENCHMARK(BM_PackVerticesOf100kAgainstMemcpy)->Unit(benchmark::kMillisecond)->Iterations(100);

// 100k meshes of 64 bytes through the dynamic group: a region, a lock, the write, the unlock.
void BM_DynamicMeshesAgainstOneArray(benchmark::State& state) {
  Rig rig;
  NiGeometryGroupBase* group = rig.gdm->GetGroup(NiDX9GeometryDataManager::DYNAMIC);
  NiGeometryBufferData buffer;
  group->Attach(&buffer);
  buffer.SetStreamCount(1);
  buffer.SetStride(0, 64);
  buffer.m_uiVertexCount = 1;
  const int meshes = 100000;
  uint8_t vertex[64];
  std::memset(vertex, 7, sizeof vertex);
  std::vector<uint8_t> array(size_t(meshes) * 64);
  double meshTime = 0, copyTime = 0;
  for (auto _ : state) {
    double start = Seconds();
    for (int i = 0; i < meshes; ++i) {
      rig.vbm->CreateStreamBuffer(&buffer, 0);
      const NiVBRegion* r = buffer.GetRegion(0);
      void* out = rig.vbm->LockVB(r->m_pkVB, r->m_uiOffset, r->m_uiSize, r->m_uiLockFlags);
      std::memcpy(out, vertex, sizeof vertex);
      rig.vbm->UnlockVB(r->m_pkVB);
    }
    meshTime += Seconds() - start;
    start = Seconds();
    for (int i = 0; i < meshes; ++i) {
      std::memcpy(array.data() + size_t(i) * 64, vertex, sizeof vertex);
      benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(array.data());
    copyTime += Seconds() - start;
  }
  group->Detach(&buffer);
  state.counters["ns_per_mesh"] = meshTime * 1e9 / double(meshes * state.iterations());
  state.counters["ratio_to_copy"] = meshTime / copyTime;  // aim <= 20
}
BENCHMARK(BM_DynamicMeshesAgainstOneArray)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace geometrybench
}  // namespace
