// The standard material's shader for 10,000 geometries over 50 distinct descriptors, every
// shader already cached, against generating the descriptors alone, side by side in one run
// (aim: at most 1.5 times the descriptors alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/scenegraph/material/MaterialBenchStartup.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"
#include "scenegraph/material/NiStandardMaterial.h"

namespace {

// Both benchmarks walk the same 10,000 geometries of one scene, which is built on first use.
// Geometry i is paired with look i modulo 50, and the scene's constructor asks for each geometry's
// shader once, so the timed look-ups find them cached. The material and shader classes replace the
// steps that would need a renderer. One loop asks for the shader and the other only generates the
// descriptor, so the difference is the cost of the look-up itself.
constexpr uint32_t kGeometries = 10000;
constexpr uint32_t kLooks = 50;

class LookupTexture : public NiTexture {
public:
  uint32_t GetWidth() const override { return 4; }
  uint32_t GetHeight() const override { return 4; }
};

// Takes every pass; has no programs to take.
class LookupShader : public NiShader {
public:
  explicit LookupShader(const NiDescriptorRecord& descriptor) : m_kDescriptor(descriptor) {}
  // The pointer refers to the shader's own member, so it is valid only as long as the shader
  // lives.
  const NiShaderInstanceDescriptor* GetInstanceDescriptor() const override { return &m_kDescriptor; }
  bool SetApplyPropertyRenderStates(bool) override { return true; }
  // Every pass gets index 0, since the shader keeps no list of passes.
  bool AppendPass(uint32_t& pass) override {
    pass = 0;
    return true;
  }

private:
  NiFragmentShaderInstanceDescriptor m_kDescriptor;
};

// The standard material with shaders that need no renderer and no programs.
class LookupMaterial : public NiStandardMaterial {
public:
  // No fragment library is passed, as the override of CreatePassPrograms below generates no
  // programs.
  LookupMaterial() : NiStandardMaterial(nullptr, false) {}

protected:
  NiShader* CreateShader(const NiDescriptorRecord& descriptor) override { return new LookupShader(descriptor); }
  uint32_t CreatePassPrograms(const NiDescriptorRecord&, const NiDescriptorRecord&, const NiDescriptorRecord&,
                              const std::vector<NiMaterialObjectBinding>&, NiShader*, uint32_t) override {
    return 0;
  }
  // Without a renderer a shader makes no declaration; the base's refusal left every shader
  // uncached, so each look-up built its shader again.
  bool SetupShaderDeclaration(NiShader*, const NiDescriptorRecord&, const NiRenderPassRecord*, uint32_t) override {
    return true;
  }
};

struct LookupScene {
  NiPointer<NiTexture> texture;
  std::vector<NiPropertyStatePtr> looks;
  std::vector<NiPointer<NiTriShape>> geometries;
  NiPointer<LookupMaterial> material;

  // The engine starts before anything else is created; until then the members are empty pointers
  // and lists.
  LookupScene() {
    StartMaterialBenchEngine();
    texture = new LookupTexture;
    material = new LookupMaterial;
    // 5 sets of texture coordinates x 10 map choices.
    for (uint32_t look = 0; look < kLooks; ++look) {
      NiPropertyStatePtr state = new NiPropertyState;
      auto* texturing = new NiTexturingProperty;
      static constexpr uint32_t kMaps[4] = {NiTexturingProperty::BASE_INDEX, NiTexturingProperty::DARK_INDEX,
                                            NiTexturingProperty::DETAIL_INDEX, NiTexturingProperty::GLOW_INDEX};
      // Runs from 1 to 10 and is read as four bits, one for each map kind. Look 12 gives 3, the
      // base and dark maps; look 7 gives 8, the glow map alone.
      const uint32_t maps = look % 10 + 1;
      for (uint32_t bit = 0; bit < 4; ++bit) {
        if (maps & (1u << bit)) texturing->SetMap(kMaps[bit], new NiTexturingProperty::Map(texture, bit % 2));
      }
      state->SetProperty(texturing);
      looks.push_back(state);
    }
    for (uint32_t i = 0; i < kGeometries; ++i) {
      // Looks 0 to 9 get one set of coordinates, 10 to 19 two, and so on up to five. Looks 2 and
      // 12 have the same maps, so only this count tells their descriptors apart.
      const uint16_t sets = uint16_t(1 + (i % kLooks) / 10);
      auto* points = NiAlloc<GePoint3>(3);
      auto* normals = NiAlloc<GePoint3>(3);
      // Each set holds one coordinate for each of the three vertices.
      auto* uv = NiAlloc<NiTexCoord>(3u * sets);
      auto* triangles = NiAlloc<uint16_t>(3);
      for (uint16_t v = 0; v < 3; ++v) triangles[v] = v;
      auto* data = new NiTriShapeData(3, points, normals, nullptr, uv, sets, 0, 1, triangles);
      geometries.emplace_back(new NiTriShape(data));
    }
    for (uint32_t i = 0; i < kGeometries; ++i) Shader(i);  // every look cached
    // With nothing cached, the benchmark would time building shaders instead of finding them.
    if (material->GetCachedShaderCount() == 0) std::fprintf(stderr, "ShaderLookupBench: no shader was cached\n");
  }

  // Uses the same modulo as the coordinate sets above, so that a geometry always meets the look it
  // was made for.
  NiPropertyState* LookOf(uint32_t i) const { return looks[i % kLooks]; }
  NiShader* Shader(uint32_t i) const {
    return material->GetShaderForGeometry(geometries[i], nullptr, LookOf(i), nullptr, 0);
  }
};

LookupScene& SharedLookupScene() {
  static LookupScene scene;
  return scene;
}

void BM_GetShaderForGeometry(benchmark::State& state) {
  LookupScene& scene = SharedLookupScene();
  for (auto _ : state) {
    for (uint32_t i = 0; i < kGeometries; ++i) benchmark::DoNotOptimize(scene.Shader(i));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kGeometries);
  // Shows how many shaders the geometries share; a count near 10,000 would mean that they are not
  // shared.
  state.counters["shaders"] = double(scene.material->GetCachedShaderCount());
}
BENCHMARK(BM_GetShaderForGeometry);

void BM_GenerateDescriptorAlone(benchmark::State& state) {
  LookupScene& scene = SharedLookupScene();
  NiDescriptorRecord descriptor;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kGeometries; ++i) {
      // The record is reused for all geometries, so it is cleared first to keep fields of the last
      // one from staying set.
      descriptor.Clear();
      // The arguments match those of the look-up, so that both loops do the same descriptor work.
      scene.material->GenerateDescriptor(scene.geometries[i], nullptr, scene.LookOf(i), nullptr, descriptor);
      benchmark::DoNotOptimize(descriptor);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kGeometries);
}
BENCHMARK(BM_GenerateDescriptorAlone);

}  // namespace
