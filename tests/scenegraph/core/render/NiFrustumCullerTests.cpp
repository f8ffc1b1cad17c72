// Frustum culling with hand-placed spheres: the planes of perspective and orthographic
// cameras, the sphere side test, the active-plane mask down a scene graph, and the drawing of
// visible arrays through the current renderer.
#include <limits>

#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/render/NiAccumulator.h"
#include "scenegraph/core/render/NiFrustumCuller.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/scenegraph/core/render/RenderTestSupport.h"
#include "tests/support/RecordingRenderer.h"

namespace cullertest {

using niftest::RecordingRenderer;
using rendertest::RenderTest;

// A camera at the origin with the identity rotation: direction +x, up +y, right +z (the
// rotation's columns 0, 1 and 2).
NiCamera* MakeCamera(const NiFrustum& frustum) {
  // The camera is returned as a raw pointer with no owner yet; callers store it in an NiPointer at
  // once, which takes the reference that later frees it.
  auto* camera = new NiCamera;
  camera->SetViewFrustum(frustum);
  camera->SetWorldTransform(GeTransform());
  return camera;
}

// A geometry whose world bound is the sphere.
NiTriShape* Sphere(const GePoint3& centre, float radius) {
  // The bound is assigned by hand and no test here runs a scene update, so it stays exactly as
  // placed.
  auto* shape = new NiTriShape;
  shape->SetWorldBound(NiBoundSphere(centre, radius));
  return shape;
}

// The bound is independent of the children, so a child may lie outside its parent's sphere, as the
// straddling node under the root does in the mask test.
NiNode* Node(const GePoint3& centre, float radius) {
  auto* node = new NiNode;
  node->SetWorldBound(NiBoundSphere(centre, radius));
  return node;
}

// A culler that records the plane mask each object arrives with.
class MaskRecorder : public NiFrustumCuller {
public:
  using NiFrustumCuller::NiFrustumCuller;
  // Recording comes before the base call because that call narrows the active planes while it
  // walks the children; the mask seen here is the one the parent handed down.
  void Process(NiAVObject* object) override {
    masks.push_back(GetActivePlanes());
    objects.push_back(object);
    NiFrustumCuller::Process(object);
  }
  // masks[i] belongs to objects[i] only while both are cleared together; the mask test clears
  // masks alone and reads no objects.
  std::vector<uint32_t> masks;
  std::vector<NiAVObject*> objects;
};

class CullerTest : public RenderTest {};

TEST_F(CullerTest, SpheresAgainstAPerspectiveCamera) {
  // Sides at 1 per unit of distance put the side planes at 45 degrees: at distance x the view
  // spans -x to x in y and in z.
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-1, 1, 1, -1, 0.5f, 10, false));
  NiVisibleArray visible(0, 4);
  NiFrustumCullerPtr culler = new NiFrustumCuller(&visible);
  struct Case {
    const char* what;
    GePoint3 centre;
    float radius;
    bool seen;
  };
  // Distances to the 45-degree sides are differences divided by sqrt(2). Beyond the right side: (4
  // - 2) / 1.414 = 1.41 outside, more than the radius 0.5. The left case has its centre exactly on
  // the plane, distance 0, so it must stay. Before near: 0.2 + 0.1 = 0.3 falls short of 0.5.
  // Ordered comparisons with NaN are false, so a culler that rejects only on "distance below
  // -radius" would let the NaN sphere through.
  const Case cases[] = {
      {"one unit ahead", {1, 0, 0}, 0.1f, true},
      {"past far", {20, 0, 0}, 0.1f, false},
      {"before near", {0.2f, 0, 0}, 0.1f, false},
      {"behind", {-3, 0, 0}, 1.0f, false},
      {"beyond the right side", {2, 0, 4}, 0.5f, false},
      {"straddling the left side", {2, 0, -2}, 0.5f, true},
      {"above", {2, 5, 0}, 0.5f, false},
      {"NaN radius", {2, 0, 0}, std::numeric_limits<float>::quiet_NaN(), false},
  };
  for (const Case& c : cases) {
    // Without this the sizes would add up over the cases instead of being 0 or 1.
    visible.RemoveAll();
    NiPointer<NiTriShape> shape = Sphere(c.centre, c.radius);
    culler->Cull(camera, shape, nullptr);
    EXPECT_EQ(visible.GetSize(), c.seen ? 1u : 0u) << c.what;
  }
}

TEST_F(CullerTest, PlanesFollowTheFormulas) {
  NiCullPlanes planes;
  GeTransform world;
  world.translate = GePoint3{1, 2, 3};
  // With L = (1, 2, 3) and D = +x, near is 1 + 0.5 = 1.5 and far is -1 - 10 = -11. The left normal
  // is (0, 0, 1) + 1 * (1, 0, 0), scaled by k. The normals point into the frustum.
  planes.Set(NiFrustum(-1, 1, 1, -1, 0.5f, 10, false), world);
  const float k = 1.0f / SqrtF(2.0f);
  // Near (D, L + nD), far (-D, L + fD); left (R - lD) / sqrt(l^2 + 1) through L.
  EXPECT_FLOAT_EQ(planes.GetPlane(NiCullPlanes::NEAR_PLANE).m_fConstant, 1.5f);
  EXPECT_FLOAT_EQ(planes.GetPlane(NiCullPlanes::FAR_PLANE).m_fConstant, -11.0f);
  const NiCullPlane& left = planes.GetPlane(NiCullPlanes::LEFT_PLANE);
  EXPECT_FLOAT_EQ(left.m_kNormal.x, k);
  EXPECT_FLOAT_EQ(left.m_kNormal.z, k);
  EXPECT_FLOAT_EQ(left.m_fConstant, k * 1 + k * 3);
  const NiCullPlane& top = planes.GetPlane(NiCullPlanes::TOP_PLANE);
  EXPECT_FLOAT_EQ(top.m_kNormal.x, k);
  EXPECT_FLOAT_EQ(top.m_kNormal.y, -k);

  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-2, 2, 1, -1, 1, 10, true));
  NiCullPlanes fromCamera;
  fromCamera.SetFromCamera(*camera);
  const NiCullPlane& right = fromCamera.GetPlane(NiCullPlanes::RIGHT_PLANE);
  // An orthographic side needs no scaling: the normal is -z and the constant -2, so inside means
  // -z >= -2, that is z <= 2 at any depth.
  EXPECT_EQ(right.m_kNormal.z, -1.0f);
  EXPECT_EQ(right.m_fConstant, -2.0f);
}

TEST_F(CullerTest, AnOrthographicFrustumCullsBesideIt) {
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-2, 2, 1, -1, 1, 10, true));
  NiVisibleArray visible(0, 4);
  NiFrustumCullerPtr culler = new NiFrustumCuller(&visible);
  // The right plane is z = 2. This sphere's centre is 1 past it with radius 0.5, so it is out; the
  // one at 1.8 reaches 2.3 and crosses the plane, which still counts as visible.
  NiPointer<NiTriShape> right = Sphere(GePoint3{5, 0, 3}, 0.5f);
  NiPointer<NiTriShape> inside = Sphere(GePoint3{5, 0, 1.8f}, 0.5f);
  culler->Cull(camera, right, nullptr);
  EXPECT_EQ(visible.GetSize(), 0u);
  culler->Cull(camera, inside, nullptr);
  EXPECT_EQ(visible.GetSize(), 1u);
}

TEST_F(CullerTest, PlanesAnObjectLiesInsideAreNotTestedBelowIt) {
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-1, 1, 1, -1, 0.5f, 10, false));
  NiVisibleArray visible(0, 4);
  NiPointer<MaskRecorder> culler = new MaskRecorder(&visible);
  // A root fully inside, a node straddling the left plane, and leaves below each.
  NiPointer<NiNode> root = Node(GePoint3{5, 0, 0}, 1);
  // At x = 5 the left plane passes through z = -5, so this centre lies on it. The root is 5 /
  // 1.414 = 3.5 from the sides with radius 1, hence inside all six planes.
  NiNode* straddling = Node(GePoint3{5, 0, -5}, 0.5f);
  NiNode* inner = Node(GePoint3{5, 0, 0}, 0.5f);
  root->AttachChild(straddling);
  root->AttachChild(inner);
  straddling->AttachChild(Sphere(GePoint3{5, 0, -5}, 0.1f));
  inner->AttachChild(Sphere(GePoint3{5, 0, 0}, 0.1f));
  culler->Cull(camera, root, nullptr);
  // Five arrivals: the root, two nodes and two leaves.
  ASSERT_EQ(culler->masks.size(), 5u);
  EXPECT_EQ(culler->masks[0], 63u);  // the root
  EXPECT_EQ(culler->masks[1], 0u);   // below a root inside all six planes
  EXPECT_EQ(visible.GetSize(), 2u);

  // A straddling root keeps its left plane active for its children.
  culler->masks.clear();
  visible.RemoveAll();
  NiPointer<NiNode> edge = Node(GePoint3{5, 0, -5}, 0.5f);
  edge->AttachChild(Sphere(GePoint3{5, 0, -4.9f}, 0.1f));
  culler->Cull(camera, edge, nullptr);
  ASSERT_EQ(culler->masks.size(), 2u);
  // The edge node clears the other five planes by more than its radius, so just the left bit is
  // left for its child.
  EXPECT_EQ(culler->masks[1], 1u << NiCullPlanes::LEFT_PLANE);
  EXPECT_EQ(culler->GetActivePlanes(), 63u);  // restored after the cull

  // With the mask already 0, the object is visible without a test.
  culler->masks.clear();
  visible.RemoveAll();
  culler->SetActivePlanes(0);
  NiPointer<NiTriShape> far = Sphere(GePoint3{500, 0, 0}, 0.1f);
  // Process is called directly, so no Cull resets the mask to 63 first. At x = 500 the sphere is
  // far past the far distance 10 and would be dropped by a real test.
  culler->Process(far);
  EXPECT_EQ(visible.GetSize(), 1u);
}

TEST_F(CullerTest, ApplicationCulledObjectsAreNeverProcessed) {
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-1, 1, 1, -1, 0.5f, 10, false));
  NiVisibleArray visible(0, 4);
  NiPointer<MaskRecorder> culler = new MaskRecorder(&visible);
  NiPointer<NiNode> root = Node(GePoint3{5, 0, 0}, 2);
  NiTriShape* hidden = Sphere(GePoint3{5, 0, 0}, 0.1f);
  hidden->SetAppCulled(true);
  root->AttachChild(hidden);
  root->AttachChild(Sphere(GePoint3{5, 0, 0.5f}, 0.1f));
  culler->Cull(camera, root, nullptr);
  // The hidden child never reaches Process at all; it is skipped by its parent's walk, not
  // rejected by a plane.
  EXPECT_EQ(culler->objects.size(), 2u);
  EXPECT_EQ(visible.GetSize(), 1u);
  // Nothing without a camera or a root; an array given serves that cull only.
  culler->Cull(nullptr, root, nullptr);
  culler->Cull(camera, nullptr, nullptr);
  EXPECT_EQ(visible.GetSize(), 1u);
  NiVisibleArray other(0, 4);
  culler->Cull(camera, root, &other);
  EXPECT_EQ(other.GetSize(), 1u);
  EXPECT_EQ(visible.GetSize(), 1u);
  // After a cull the constructor's array is back in place and the camera is let go, so neither a
  // passed array nor a camera is kept between culls.
  EXPECT_EQ(culler->GetVisibleSet(), &visible);
  EXPECT_EQ(culler->GetCamera(), nullptr);
}

TEST_F(CullerTest, CustomAppendingTakesTheVisibleGeometry) {
  class Custom : public NiFrustumCuller {
  public:
    using NiFrustumCuller::NiFrustumCuller;
    void AppendCustom(NiGeometry& geometry) override { appended.push_back(&geometry); }
    std::vector<NiGeometry*> appended;
  };
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum(-1, 1, 1, -1, 0.5f, 10, false));
  NiVisibleArray visible(0, 4);
  NiPointer<Custom> culler = new Custom(&visible);
  // The override is used once this flag is set; the geometry then goes to AppendCustom instead of
  // the visible array, not to both.
  culler->SetCustomAppend(true);
  NiPointer<NiTriShape> shape = Sphere(GePoint3{2, 0, 0}, 0.1f);
  culler->Cull(camera, shape, nullptr);
  EXPECT_EQ(visible.GetSize(), 0u);
  EXPECT_EQ(culler->appended.size(), 1u);
}

TEST_F(CullerTest, VisibleArraysDrawThroughTheSorterOrAtOnce) {
  class Sorter : public NiAccumulator {
  public:
    void StartAccumulating(const NiCamera* camera) override {
      calls.push_back("start");
      NiAccumulator::StartAccumulating(camera);
    }
    void FinishAccumulating() override { calls.push_back("finish"); }
    // Logs the array size and draws nothing, which is why the RenderShape count stays at 2 once
    // this sorter is in use.
    void RegisterObjectArray(NiVisibleArray& array) override { calls.push_back("register " + std::to_string(array.GetSize())); }
    std::vector<std::string> calls;
  };
  NiPointer<NiCamera> camera = MakeCamera(NiFrustum());
  NiVisibleArray visible(0, 4);
  NiPointer<NiTriShape> a = Sphere(GePoint3{}, 1), b = Sphere(GePoint3{}, 1);
  visible.Add(a);
  visible.Add(b);
  EXPECT_EQ(NiDrawVisibleArray(camera, visible), 0u);  // no renderer
  EXPECT_EQ(NiAccumulateVisibleArray(visible), 0u);

  // Creating the renderer is enough to make it the current one; the draw calls below find it
  // without being handed it.
  NiPointer<RecordingRenderer> renderer = new RecordingRenderer;
  EXPECT_EQ(NiDrawVisibleArray(nullptr, visible), 0u);
  EXPECT_EQ(renderer->Count("RenderShape"), 0u);
  EXPECT_EQ(NiDrawVisibleArray(camera, visible), 2u);  // no sorter: drawn at once
  EXPECT_EQ(renderer->Count("RenderShape"), 2u);

  NiPointer<Sorter> sorter = new Sorter;
  renderer->SetSorter(sorter);
  EXPECT_EQ(NiDrawVisibleArray(camera, visible), 2u);
  EXPECT_EQ(sorter->calls, (std::vector<std::string>{"start", "register 2", "finish"}));
  // Accumulating only registers the array: no start or finish is added, so the last call is the
  // register itself.
  EXPECT_EQ(NiAccumulateVisibleArray(visible), 2u);
  EXPECT_EQ(sorter->calls.back(), "register 2");
  EXPECT_EQ(renderer->Count("RenderShape"), 2u);
}

}  // namespace cullertest
