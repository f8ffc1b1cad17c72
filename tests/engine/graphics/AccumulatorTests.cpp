/*
 * Checks where an accumulator puts registered geometry and in what order that geometry is finally
 * drawn. Shapes made by the fixture append their name to one shared list when drawn, so a test
 * registers an array of shapes, finishes the accumulator and compares the list with the expected
 * names. The fixture starts the engine first and holds the shapes and the renderer, which it
 * releases before stopping the engine. A bucket and a back-to-front sorter are also driven
 * directly, without the accumulator around them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GeAccumulator.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiCloningProcess.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/core/system/NiSystem.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestMaterial.h"

namespace {

std::vector<std::string> g_drawn;

// A shape that records its name when drawn.
class NamedShape : public NiTriShape {
public:
  explicit NamedShape(std::string name) : m_name(std::move(name)) {}
  void RenderImmediate(NiRenderer*) override { g_drawn.push_back(m_name); }

private:
  std::string m_name;
};

class AccumulatorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(NiEngineStartup(nullptr));
    renderer_ = new niftest::RecordingRenderer;
    g_drawn.clear();
  }
  void TearDown() override {
    // Shapes and renderer are released here because the fixture's members are destroyed after
    // TearDown, when the engine has already stopped.
    shapes_.clear();
    renderer_ = nullptr;
    NiEngineShutdown();
  }

  // The defaults describe an opaque shape with an alpha property. Tests fill the fields by
  // position, so {true, true} means state and blend, and reordering the fields would change the
  // cases without a compile error.
  struct Shape {
    bool state = true;
    bool blend = false;
    bool noSorter = false;
    bool flag40 = false;
    bool alpha = true;  // an alpha property at all
  };
  // Returns a borrowed pointer; the reference in shapes_ keeps the shape alive until TearDown. The
  // depth is the x coordinate of the bound's centre, which is the distance along the view for a
  // camera looking along +x.
  NamedShape* Make(const std::string& name, const Shape& s, float depth = 0.0f) {
    NiPointer<NamedShape> shape = new NamedShape(name);
    if (s.state) {
      NiPointer<NiPropertyState> state = new NiPropertyState;
      if (s.alpha) {
        auto* alpha = new NiAlphaProperty;
        alpha->SetAlphaBlending(s.blend);
        alpha->SetNoSorter(s.noSorter);
        state->SetProperty(alpha);
      }
      shape->SetPropertyState(state);
    }
    if (s.flag40) shape->SetFlags(uint16_t(shape->GetFlags() | NiAVObject::FILE_FLAG_6));
    shape->SetWorldBound(NiBoundSphere(GePoint3{depth, 0.0f, 0.0f}, 1.0f));
    shapes_.push_back(shape);
    return shape;
  }
  static std::unique_ptr<NiVisibleArray> Array(std::initializer_list<NiGeometry*> list) {
    auto a = std::make_unique<NiVisibleArray>(uint32_t(list.size()), 1);
    for (NiGeometry* g : list) a->Add(g);
    return a;
  }

  NiPointer<niftest::RecordingRenderer> renderer_;
  std::vector<NiPointer<NamedShape>> shapes_;
  NiCamera camera_;
};

TEST_F(AccumulatorTest, RoutingTable) {
  struct Case {
    const char* what;
    Shape shape;
    // For shapes that have a property state and stay out of both alpha lists, mode 1 leads to A,
    // modes 2 and 7 to B, and mode 0 to drawing at once.
    int32_t bucketMode;
    bool sortAlpha;
    const char* route;  // "dropped", "now", "A", "B", "sorted", "list"
  };
  const Case cases[] = {
      {"no property state", {false}, 1, false, "dropped"},
      {"no alpha property", {true, false, false, false, false}, 1, false, "A"},
      {"blending off", {true, false}, 2, false, "B"},
      {"blending, no-sorter bit", {true, true, true}, 1, true, "A"},
      {"blending, flag 0x40", {true, true, false, true}, 7, true, "B"},
      {"opaque, bucket mode 0", {true, false}, 0, false, "now"},
      {"blending, sort-alpha", {true, true}, 1, true, "sorted"},
      {"blending, no sort-alpha", {true, true}, 0, false, "list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NiPointer<GeAccumulator> acc = new GeAccumulator;
    acc->SetBucketMode(c.bucketMode);
    acc->SetSortAlpha(c.sortAlpha);
    g_drawn.clear();
    acc->StartAccumulating(&camera_);
    auto array = Array({Make("g", c.shape)});
    acc->RegisterObjectArray(*array);
    // Each check below overwrites the answer, so the last match would win if a shape sat in two
    // places. The draw count after the finish catches that case, since it must be exactly one.
    std::string route = "dropped";
    if (!g_drawn.empty()) route = "now";
    if (!acc->GetBucket(false).GetEntries().empty()) route = "A";
    if (!acc->GetBucket(true).GetEntries().empty()) route = "B";
    if (acc->GetBackToFront()->GetListedCount()) route = "sorted";
    if (acc->GetAlphaListCount()) route = "list";
    EXPECT_EQ(route, c.route);
    acc->FinishAccumulating();
    EXPECT_EQ(g_drawn.size(), std::string(c.route) == "dropped" ? 0u : 1u);
  }
}

TEST_F(AccumulatorTest, FinishDrawsBucketsThenTheAlphaListThenSortedFarthestFirst) {
  NiPointer<GeAccumulator> acc = new GeAccumulator;
  camera_.Update(0.0f);  // looking along +x
  acc->StartAccumulating(&camera_);
  auto first = Array({Make("blendNear", {true, true}, 1.0f), Make("opaque1", {}),
                                Make("blendFar", {true, true}, 9.0f)});
  acc->RegisterObjectArray(*first);
  // The setting acts when geometry is registered, not at the finish: blendNear and blendFar are
  // already in the plain list and keep their registration order despite depths 1 and 9, while
  // sortNear and sortFar go to the sorter and come out as 8, then 2.
  acc->SetSortAlpha(true);
  auto second = Array({Make("sortNear", {true, true}, 2.0f), Make("opaque2", {}),
                                 Make("sortFar", {true, true}, 8.0f)});
  acc->RegisterObjectArray(*second);
  EXPECT_TRUE(g_drawn.empty());
  acc->FinishAccumulating();
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"opaque1", "opaque2", "blendNear", "blendFar", "sortFar", "sortNear"}));
  EXPECT_EQ(acc->GetBackToFront()->GetListedCount(), 0u);
  EXPECT_EQ(acc->GetBackToFront()->GetCamera(), nullptr);

  // Bucket mode 0: opaque geometry is drawn during registration, before any alpha geometry.
  g_drawn.clear();
  acc->SetBucketMode(0);
  auto third = Array({Make("alpha", {true, true}, 5.0f), Make("opaque", {})});
  // There was no new StartAccumulating, so the sorter has no camera at this point. With a single
  // alpha shape the expected order does not depend on depth.
  acc->RegisterObjectArray(*third);
  EXPECT_EQ(g_drawn, std::vector<std::string>{"opaque"});
  acc->FinishAccumulating();
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"opaque", "alpha"}));
}

TEST_F(AccumulatorTest, DrawAlphaListOffKeepsBothLists) {
  NiPointer<GeAccumulator> acc = new GeAccumulator;
  acc->SetDrawAlphaList(false);
  acc->StartAccumulating(&camera_);
  auto a = Array({Make("listed", {true, true}), Make("opaque", {})});
  acc->RegisterObjectArray(*a);
  acc->SetSortAlpha(true);
  auto b = Array({Make("sorted", {true, true})});
  acc->RegisterObjectArray(*b);
  acc->FinishAccumulating();
  EXPECT_EQ(g_drawn, std::vector<std::string>{"opaque"});
  EXPECT_EQ(acc->GetAlphaListCount(), 1u);
  EXPECT_EQ(acc->GetBackToFront()->GetListedCount(), 1u);
  acc->SetDrawAlphaList(true);
  // Finishing again needs no new registration: the two shapes held back are drawn now, and
  // "opaque" does not appear twice because the first finish emptied its bucket.
  acc->FinishAccumulating();
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"opaque", "listed", "sorted"}));

  // Without a renderer the lists stay for a later finish.
  g_drawn.clear();
  auto c = Array({Make("late", {true, true})});
  acc->SetSortAlpha(false);
  acc->RegisterObjectArray(*c);
  renderer_ = nullptr;
  ASSERT_EQ(NiRenderer::GetCurrent(), nullptr);
  acc->FinishAccumulating();
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(acc->GetAlphaListCount(), 1u);
}

TEST_F(AccumulatorTest, MatchingMaterialInstancesShareABucketEntry) {
  NiPointer<niftest::TestMaterial> material = new niftest::TestMaterial("Shared");
  NiPointer<niftest::TestMaterial> other = new niftest::TestMaterial("Other");
  NiPointer<NiDynamicEffectState> lights = new NiDynamicEffectState;
  NamedShape* a = Make("a", {});
  NamedShape* b = Make("b", {});
  NamedShape* c = Make("c", {});
  NamedShape* d = Make("d", {});
  a->ApplyMaterial(material);
  b->ApplyMaterial(material);  // its own record, equal in material, extra data and shader
  c->ApplyMaterial(other);
  d->ApplyMaterial(material);
  d->SetEffectState(lights);
  CGeometryBucket bucket;
  // c is added between a and b, so b joins a's entry by matching its material instance and not by
  // being its neighbour.
  for (NiGeometry* g : {static_cast<NiGeometry*>(a), static_cast<NiGeometry*>(c), static_cast<NiGeometry*>(b),
                        static_cast<NiGeometry*>(d)}) {
    bucket.AddGeometry(g);
  }
  ASSERT_EQ(bucket.GetEntries().size(), 2u);
  EXPECT_EQ(bucket.GetEntries()[0].m_kGroups.size(), 2u);  // two effect states
  EXPECT_EQ(bucket.GetEntries()[1].m_kGroups.size(), 1u);
  // a and b have no effect state and form this group in the order they were added; d, which has
  // one, is in the other group of the same entry.
  const auto& none = bucket.GetEntries()[0].m_kGroups.at(0);
  EXPECT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0], a);
  EXPECT_EQ(none[1], b);
  bucket.Render();
  // Entries in order of first use; a and b stay together whatever the states' order.
  ASSERT_EQ(g_drawn.size(), 4u);
  EXPECT_EQ(g_drawn.back(), "c");
  // The first entry fills positions 0 to 2, but which of its two groups is drawn first is not
  // fixed, so d may come before or after a and b.
  EXPECT_NE(std::find(g_drawn.begin(), g_drawn.begin() + 3, "d"), g_drawn.begin() + 3);

  const NiMaterialInstance& ia = a->GetMaterialInstance(0);
  const NiMaterialInstance& ic = c->GetMaterialInstance(0);
  EXPECT_TRUE(CGeometryBucket::MaterialInstancesMatch(nullptr, nullptr));
  EXPECT_FALSE(CGeometryBucket::MaterialInstancesMatch(&ia, nullptr));
  EXPECT_FALSE(CGeometryBucket::MaterialInstancesMatch(&ia, &ic));
  bucket.Clear();
  EXPECT_TRUE(bucket.GetEntries().empty());
}

TEST_F(AccumulatorTest, SortEndsOnEqualAndNaNDepthsAndKeepsRegistrationOrder) {
  NiPointer<GeBackToFrontAccumulator> sorter = new GeBackToFrontAccumulator;
  camera_.Update(0.0f);
  sorter->StartAccumulating(&camera_);
  NiVisibleArray equal(1000, 1);
  for (int i = 0; i < 1000; ++i) equal.Add(Make(std::to_string(i), {true, true}, 3.0f));
  sorter->RegisterObjectArray(equal);
  sorter->Sort();
  ASSERT_EQ(sorter->GetSortCount(), 1000u);
  for (uint32_t i = 0; i < 1000; ++i) EXPECT_EQ(sorter->GetSortedGeometry(i), equal.GetAt(i));
  sorter->FinishAccumulating();
  ASSERT_EQ(g_drawn.size(), 1000u);
  // The sorted array keeps registration order for equal depths, yet the last shape is drawn first:
  // the finish walks the array from its end, where the farthest geometry lies.
  EXPECT_EQ(g_drawn.front(), "999");

  g_drawn.clear();
  sorter->StartAccumulating(&camera_);
  auto mixed = Array({Make("nan", {true, true}, NAN), Make("far", {true, true}, 5.0f),
                                Make("near", {true, true}, -5.0f), Make("mid", {true, true}, 0.0f)});
  sorter->RegisterObjectArray(*mixed);
  sorter->FinishAccumulating();
  // Depths 5, 0 and -5 are drawn in falling order. NaN compares false with any number, so it needs
  // a defined place, and here it is drawn last.
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"far", "mid", "near", "nan"}));

  // A clone is a back-to-front sorter of its own.
  NiCloningProcess process;
  NiPointer<NiObject> clone = sorter->CreateClone(process);
  EXPECT_NE(NiDynamicCast<GeBackToFrontAccumulator>(clone), nullptr);
}

}  // namespace
