// Software skinning of 10,000 vertices with 4 influences each against moving the same
// positions by one transform; partitioning 20,000 triangles over 60 bones (40 per partition,
// 4 per vertex) against sorting the same mesh's vertices by position.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Two pairs of benchmarks share one fixture: each starts an engine, builds a flat grid mesh with
// its skin data, then times either the skinning work or a simpler baseline on a grid of the same
// size. Deforming and its baseline use a grid of side 100, partitioning and the vertex sort one of
// side 101. The engine is declared outside an inner block, so the grids, nodes and instances
// inside it are released before the engine shuts down. Grids and poses are built ahead of the
// timed loops.
constexpr uint32_t kBoneColumns = 10;
constexpr uint32_t kBoneRows = 6;
constexpr uint32_t kBones = kBoneColumns * kBoneRows;
constexpr uint32_t kInfluences = 4;

// Ties engine start and stop to a scope. Objects that use the engine must be destroyed before this
// one, hence the inner blocks in the benchmarks.
struct Engine {
  Engine() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~Engine() { NiEngineShutdown(); }
};

// A grid of side x side vertices (two triangles per cell) whose vertices hang on the four
// nearest of 60 bones laid out over it, weighted by closeness.
struct SkinnedGrid {
  NiPointer<NiTriShapeData> data;
  NiPointer<NiSkinData> skin;

  // The side must be from 2 to 182: at 183 the triangle count, 2 * 182 * 182 = 66248, no longer
  // fits its 16 bits.
  explicit SkinnedGrid(uint32_t side) {
    const uint32_t vertices = side * side;
    GePoint3* points = NiAlloc<GePoint3>(vertices);
    for (uint32_t i = 0; i < vertices; ++i) points[i] = GePoint3{float(i % side), float(i / side), 0.0f};
    const uint32_t cells = side - 1;
    uint16_t* list = NiAlloc<uint16_t>(6 * cells * cells);
    uint32_t n = 0;
    for (uint32_t y = 0; y < cells; ++y) {
      for (uint32_t x = 0; x < cells; ++x) {
        // Corners of one cell: with side 100, cell (5, 2) gives a = 205, b = 206, c = 305, d =
        // 306. Its triangles (a, b, c) and (b, d, c) share the edge b-c and wind the same way.
        const uint16_t a = uint16_t(y * side + x), b = uint16_t(a + 1), c = uint16_t(a + side), d = uint16_t(c + 1);
        for (uint16_t i : {a, b, c, b, d, c}) list[n++] = i;
      }
    }
    data = new NiTriShapeData(uint16_t(vertices), points, nullptr, nullptr, nullptr, 0, 0,
                              uint16_t(2 * cells * cells), list);

    std::vector<std::vector<NiSkinData::BoneVertData>> pairs(kBones);
    const float cellX = float(side) / kBoneColumns, cellY = float(side) / kBoneRows;
    for (uint32_t v = 0; v < vertices; ++v) {
      struct Near {
        float d;
        uint32_t bone;
      };
      std::vector<Near> nearest;
      for (uint32_t b = 0; b < kBones; ++b) {
        // Bones sit at the centres of a 10 x 6 layout. With side 100 a cell is 10 by 16.67, so
        // bone 23 (column 3, row 2) stands at (35, 41.67).
        const float bx = (float(b % kBoneColumns) + 0.5f) * cellX, by = (float(b / kBoneColumns) + 0.5f) * cellY;
        const float dx = points[v].x - bx, dy = points[v].y - by;
        nearest.push_back({dx * dx + dy * dy, b});
      }
      // Only the first four entries need to be in order, and squared distances order the bones
      // just as true ones would.
      std::partial_sort(nearest.begin(), nearest.begin() + kInfluences, nearest.end(),
                        [](const Near& p, const Near& q) { return p.d < q.d; });
      for (uint32_t k = 0; k < kInfluences; ++k) {
        // The weight falls with the squared distance: 1 on the bone itself, 1/26 at a distance of
        // 5. The added 1 keeps a vertex lying exactly on a bone from dividing by zero.
        pairs[nearest[k].bone].push_back({uint16_t(v), 1.0f / (1.0f + nearest[k].d)});
      }
    }
    auto* bones = new NiSkinData::BoneData[kBones];
    for (uint32_t b = 0; b < kBones; ++b) {
      bones[b].m_usVerts = uint16_t(pairs[b].size());
      // The extra element keeps the request above zero bytes for a bone without vertices;
      // m_usVerts holds the true count.
      bones[b].m_pkBoneVertData = NiAlloc<NiSkinData::BoneVertData>(pairs[b].size() + 1);
      std::copy(pairs[b].begin(), pairs[b].end(), bones[b].m_pkBoneVertData);
    }
    skin = new NiSkinData(kBones, bones, GeTransform(), points, vertices);
  }
};

// Gives each bone index a different pose, so that blending has distinct matrices to combine: index
// 7 turns by 0.07 radians about z and moves by (0.7, 0, 1).
GeTransform Posed(uint32_t i) {
  GeTransform t;
  t.rotation.MakeZRotation(0.01f * float(i));
  t.translate = GePoint3{0.1f * float(i), 0.0f, 1.0f};
  return t;
}

void BM_Deform(benchmark::State& state) {
  Engine engine;
  {
    SkinnedGrid grid(100);
    std::vector<NiPointer<NiNode>> nodes;
    // Raw pointers for the skin instance; the nodes vector holds the references and is declared
    // earlier than the instance, so it outlives it.
    std::vector<NiAVObject*> bones;
    for (uint32_t b = 0; b < kBones; ++b) {
      nodes.push_back(new NiNode);
      nodes.back()->SetWorldTransform(Posed(b));
      bones.push_back(nodes.back());
    }
    NiPointer<NiSkinInstance> instance = new NiSkinInstance(grid.skin, nullptr, bones.data());
    const uint32_t n = grid.data->GetVertexCount();
    std::vector<GePoint3> out(n);
    for (auto _ : state) {
      instance->Deform(grid.data->GetVertices(), nullptr, n, out.data(), nullptr, nullptr, nullptr, 12);
      benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
  }
}
BENCHMARK(BM_Deform)->Unit(benchmark::kMicrosecond);

void BM_OneTransformBaseline(benchmark::State& state) {
  Engine engine;
  {
    SkinnedGrid grid(100);
    const uint32_t n = grid.data->GetVertexCount();
    const GePoint3* in = grid.data->GetVertices();
    const GeTransform t = Posed(7);
    std::vector<GePoint3> out(n);
    for (auto _ : state) {
      for (uint32_t i = 0; i < n; ++i) out[i] = t.Apply(in[i]);
      benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
  }
}
BENCHMARK(BM_OneTransformBaseline)->Unit(benchmark::kMicrosecond);

void BM_MakePartitions(benchmark::State& state) {
  Engine engine;
  {
    SkinnedGrid grid(101);  // 20,000 triangles
    for (auto _ : state) {
      // A new partition object each pass makes the work start from nothing; creating it and
      // releasing it are part of the measured time.
      NiPointer<NiSkinPartition> partition = new NiSkinPartition;
      const bool ok = partition->MakePartitions(grid.data, grid.skin, 40, 4, true);
      benchmark::DoNotOptimize(ok);
      state.counters["partitions"] = double(partition->GetPartitionCount());
    }
  }
}
BENCHMARK(BM_MakePartitions)->Unit(benchmark::kMillisecond);

void BM_SortVerticesBaseline(benchmark::State& state) {
  Engine engine;
  {
    SkinnedGrid grid(101);
    for (auto _ : state) {
      // The sort hands back two arrays that the caller must free, so each pass starts from null
      // pointers and frees both within the measured time.
      uint16_t* order = nullptr;
      uint16_t* place = nullptr;
      grid.data->SortVertices(order, place, 1);
      benchmark::DoNotOptimize(order);
      NiMemFree(order);
      NiMemFree(place);
    }
  }
}
BENCHMARK(BM_SortVerticesBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
