// Culling 10,000 billboards (facing the camera upright, and facing the eye) and 10,000
// level-of-detail nodes, each over one triangle, against culling as many plain nodes over the
// same triangles in the same run.
#include <benchmark/benchmark.h>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "scenegraph/core/special/NiBillboardNode.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "scenegraph/core/system/NiSystem.h"

namespace {

// Times one cull pass over a flat scene whose 10,000 children change only in node kind from run to
// run. BuildScene makes the graph and updates it once; BM_CullNodes then places a camera, gives it
// to a Culler and culls the root in each iteration. The Culler passes objects on to OnVisible and
// owns the array of visible geometry, which must be emptied before each pass. The scene and camera
// live in an inner block so that they go before the engine stops.
constexpr uint32_t kNodes = 10000;

struct Engine {
  Engine() {
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
  }
  ~Engine() { NiEngineShutdown(); }
};

class Culler : public NiCullingProcess {
public:
  // The base is constructed before m_kVisible, so it may keep this pointer but must not use the
  // array until construction is over.
  explicit Culler(const NiCamera* camera) : NiCullingProcess(&m_kVisible) { SetCamera(camera); }
  void Process(NiAVObject* object) override { object->OnVisible(*this); }
  void Reset() { m_kVisible.RemoveAll(); }
  uint32_t Count() const { return m_kVisible.GetSize(); }

private:
  NiVisibleArray m_kVisible{kNodes, 1024};
};

NiTriShape* Triangle() {
  GePoint3* points = NiAlloc<GePoint3>(3);
  points[0] = {0, 0, 0};
  points[1] = {1, 0, 0};
  points[2] = {0, 1, 0};
  uint16_t* list = NiAlloc<uint16_t>(3);
  list[0] = 0, list[1] = 1, list[2] = 2;
  auto* shape = new NiTriShape(3, points, nullptr, nullptr, nullptr, 0, 0, 1, list);
  shape->GetModelData()->GetBound().SetCenterAndRadius({0.3f, 0.3f, 0}, 0.75f);
  return shape;
}

// The values travel through the benchmark's integer argument and are cast back in BM_CullNodes.
enum Kind { PLAIN = 0, BILLBOARD_FACE_CAMERA = 1, BILLBOARD_FACE_CENTER = 2, LOD = 3 };

// kNodes nodes of the kind on a 100 x 100 grid in front of the camera, one triangle each.
NiNode* BuildScene(Kind kind) {
  auto* root = new NiNode(kNodes);
  for (uint32_t i = 0; i < kNodes; ++i) {
    NiNode* node = nullptr;
    if (kind == BILLBOARD_FACE_CAMERA || kind == BILLBOARD_FACE_CENTER) {
      auto* billboard = new NiBillboardNode;
      billboard->SetMode(kind == BILLBOARD_FACE_CAMERA ? NiBillboardNode::ALWAYS_FACE_CAMERA
                                                       : NiBillboardNode::ALWAYS_FACE_CENTER);
      node = billboard;
    } else if (kind == LOD) {
      // A level-of-detail node gets two triangles, one per range: child 0 here for 0 to 150, child
      // 1 from the shared AttachChild below for 150 to 1000. The order of attaching decides which
      // range a child belongs to.
      auto* lod = new NiLODNode;
      auto* ranges = new NiRangeLODData;
      ranges->SetNumRanges(2);
      ranges->SetRange(0, 0, 150);
      ranges->SetRange(1, 150, 1000);
      lod->SetLODData(ranges);
      node = lod;
      node->AttachChild(Triangle());
    } else {
      node = new NiNode;
    }
    node->AttachChild(Triangle());
    // Spacing is 2 units, so node 205 goes to (10, 4, 0) and the grid spans 0 to 198 on both axes.
    node->SetTranslate({float(i % 100) * 2.0f, float(i / 100) * 2.0f, 0.0f});
    root->AttachChild(node);
  }
  // Brings the world transforms and bounds up to date once, after the last node is attached, since
  // culling reads them.
  root->Update(0.0f);
  return root;
}

void BM_CullNodes(benchmark::State& state) {
  Engine engine;
  {
    const Kind kind = Kind(state.range(0));
    NiNodePtr root = BuildScene(kind);
    NiCameraPtr camera = new NiCamera;
    camera->SetRotate(GeMatrix3({0, 0, -1}, {0, 1, 0}, {1, 0, 0}));
    // From 150 above the grid's middle, node origins are 150 to about 206 away, which falls in the
    // second range of the level-of-detail nodes.
    camera->SetTranslate({100, 100, 150});
    camera->Update(0.0f);
    Culler culler(camera);
    for (auto _ : state) {
      // Without this the visible entries of earlier passes would pile up and the array would keep
      // growing.
      culler.Reset();
      root->Cull(culler);
      benchmark::DoNotOptimize(culler.Count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kNodes);
  }
}
BENCHMARK(BM_CullNodes)
    ->ArgName("kind")
    ->Arg(PLAIN)
    ->Arg(BILLBOARD_FACE_CAMERA)
    ->Arg(BILLBOARD_FACE_CENTER)
    ->Arg(LOD)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
