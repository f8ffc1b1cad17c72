// The precache queue performed at a frame start (one lock per shared vertex buffer) against
// packing the same static meshes one by one, on the Direct3D stand-in's null device.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/scenegraph/dx9/renderer/DX9BenchDevice.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/dx9/renderer/NiDX9GeometryDataManager.h"
#include "scenegraph/dx9/renderer/NiGeometryBufferData.h"

namespace precachebench {
namespace {

// A renderer over the null-mode device with its geometry managers, and a shader every mesh
// is drawn with.
struct PrecacheRig : BenchDevice {
  NiPointer<NiDX9Renderer> renderer;
  NiPointer<NiShader> shader;

  PrecacheRig() {
    renderer = new NiDX9Renderer;
    NiDX9RendererTestAccess::UseDevice(*renderer, device, D3DCREATE_HARDWARE_VERTEXPROCESSING);
    renderer->InitDeviceCaps();
    NiDX9RendererTestAccess::MakeGeometryManagers(*renderer);
    shader = new NiShader;
    shader->SetImplementation(0xFFFFFFFFu);
    pt::SetD3D9NullMode(true);
  }
  ~PrecacheRig() {
    pt::SetD3D9NullMode(false);
    shader = nullptr;
    renderer = nullptr;
  }
};

template <class T>
T* Filled(size_t n, T value) {
  T* a = NiAlloc<T>(n);
  for (size_t i = 0; i < n; ++i) a[i] = value;
  return a;
}

// Static meshes of 64 vertices (positions, normals, one texture set) and 62 triangles, all
// attached to one shared group; the CPU arrays are kept so that both ways do the same work.
std::vector<NiPointer<NiTriShape>> Meshes(PrecacheRig& rig, NiGeometryGroupBase* group, int count) {
  std::vector<NiPointer<NiTriShape>> shapes;
  shapes.reserve(size_t(count));
  constexpr uint16_t kVertices = 64;
  for (int i = 0; i < count; ++i) {
    uint16_t* tris = NiAlloc<uint16_t>(3 * (kVertices - 2));
    for (uint16_t t = 0; t + 2 < kVertices; ++t) {
      tris[3 * t] = t;
      tris[3 * t + 1] = uint16_t(t + 1);
      tris[3 * t + 2] = uint16_t(t + 2);
    }
    auto* data = new NiTriShapeData(kVertices, Filled(kVertices, GePoint3{1, 2, 3}), Filled(kVertices, GePoint3{0, 0, 1}),
                                    nullptr, Filled(kVertices, NiTexCoord{0.5f, 0.5f}), 1, 0, kVertices - 2, tris);
    data->SetConsistency(NiGeometryData::STATIC);
    data->SetKeepFlags(0xFF);
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->ApplyShaderAsMaterial(rig.shader);
    rig.renderer->GetGeometryDataManager()->AddGeometryToGroup(group, data, nullptr);
    shapes.push_back(shape);
  }
  return shapes;
}

void BM_PerformPrecacheOf1000StaticMeshesAgainstOneByOne(benchmark::State& state) {
  PrecacheRig rig;
  NiDX9Renderer* r = rig.renderer;
  constexpr int kMeshes = 1000;
  double precacheTime = 0, queueTime = 0, oneByOneTime = 0;
  auto oneByOne = [&] {
    NiGeometryGroupBase* group = r->GetGeometryDataManager()->GetGroup(NiDX9GeometryDataManager::SHARED);
    std::vector<NiPointer<NiTriShape>> shapes = Meshes(rig, group, kMeshes);
    const double start = Seconds();
    for (NiTriShape* shape : shapes) {
      NiGeometryData* data = shape->GetModelData();
      r->PackGeometryBuffer(static_cast<NiGeometryBufferData*>(data->GetRendererData()), data, nullptr, nullptr, true);
    }
    oneByOneTime += Seconds() - start;
  };
  auto precache = [&] {
    NiGeometryGroupBase* group = r->GetGeometryDataManager()->GetGroup(NiDX9GeometryDataManager::SHARED);
    std::vector<NiPointer<NiTriShape>> shapes = Meshes(rig, group, kMeshes);
    const double start = Seconds();
    for (NiTriShape* shape : shapes) r->PrecacheGeometry(shape, 0, 0);
    queueTime += Seconds() - start;
    r->PerformPrecache();
    precacheTime += Seconds() - start;
  };
  // The two ways take turns at going first: the second finds memory the first warmed.
  bool precacheFirst = false;
  for (auto _ : state) {
    if (precacheFirst) {
      precache();
      oneByOne();
    } else {
      oneByOne();
      precache();
    }
    precacheFirst = !precacheFirst;
  }
  state.counters["precache_ms"] = precacheTime * 1e3 / double(state.iterations());
  state.counters["queue_ms"] = queueTime * 1e3 / double(state.iterations());
  state.counters["one_by_one_ms"] = oneByOneTime * 1e3 / double(state.iterations());
  // A figure: the queue also finds each mesh's shader, makes its declaration and moves it to the
  // packer's group, which the meshes packed one by one skip (a drawn mesh does that at its first
  // draw), 1.1 of 1.4-1.6 ms; the packing alone is what the batch is for.
  state.counters["ratio_to_one_by_one"] = precacheTime / oneByOneTime;
  state.counters["pack_ratio_to_one_by_one"] = (precacheTime - queueTime) / oneByOneTime;  // aim <= 1
}
BENCHMARK(BM_PerformPrecacheOf1000StaticMeshesAgainstOneByOne)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace precachebench
