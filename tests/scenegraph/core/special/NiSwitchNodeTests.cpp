/*
 * Tests nodes that show one child at a time, either by a set index or by a level of detail chosen
 * during culling. Update computes world data, for the active child alone unless told otherwise,
 * and Cull catches up a child that has just been shown. For a level node, Cull also asks its
 * selector for a level from the camera and maps it to a child. The selectors go by distance ranges
 * or by projected size. File tests cover loading, saving and refusing bad bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/special/NiSwitchNode.h"
#include "tests/scenegraph/core/special/SpecialTestSupport.h"

namespace {

using namespace specialtest;

class SwitchNodeTest : public rendertest::RenderTest {
protected:
  // The stream comes from the caller, who can then still read its error message after a failed
  // load.
  template <class T>
  static NiPointer<T> LoadFirst(const NifFileLayout& f, NiNifStream& in) {
    if (!Load(in, BuildNif(f)) || in.GetObjectCount() == 0) return nullptr;
    return NiDynamicCast<T>(in.GetObjectAt(0));
  }
  // A switch block with two triangle children.
  static NifFileLayout SwitchFile(uint32_t version, uint16_t flags, int32_t index) {
    NifFileLayout f = rendertest::OneBlockFile(version, "NiSwitchNode");
    f.types.push_back("NiNode");
    NifBlockWriter w(f);
    // The child links 1 and 2 are block numbers; the loop below appends the two blocks in that
    // order.
    NodePart(w, {1, 2});
    w.U16(flags).I32(index);
    f.blocks[0].bytes = w.Bytes();
    for (int i = 0; i < 2; ++i) {
      NifBlockWriter child(f);
      NodePart(child);
      f.blocks.push_back({1, false, child.Bytes()});
    }
    return f;
  }
};

TEST_F(SwitchNodeTest, OnlyTheActiveChildIsUpdatedAndTheNextOneWhenItIsShown) {
  NiPointer<NiSwitchNode> node = new NiSwitchNode;
  NiPointer<NiSwitchNode> first = new NiSwitchNode, second = new NiSwitchNode;
  node->AttachChild(first);
  node->AttachChild(second);
  Triangle(first);
  NiTriShape* shape = Triangle(second);
  // Both children are switch nodes themselves and need an index of their own, or their triangles
  // would not be shown.
  first->SetIndex(0);
  second->SetIndex(0);
  node->SetIndex(0);
  node->Update(1.5f);
  EXPECT_EQ(first->GetLastUpdateTime(), 1.5f);
  EXPECT_EQ(second->GetLastUpdateTime(), 0.0f);  // idle
  // Moved while idle: the new position reaches the world transform when the child is next updated.
  second->SetTranslate({3, 0, 0});
  node->SetIndex(1);
  RecordingCuller culler;
  // Setting the index has not updated anything; the cull pass sees that this child is behind and
  // updates it first.
  node->Cull(culler);
  // Brought up to the node's last time at the moment it is shown, then drawn.
  EXPECT_EQ(second->GetLastUpdateTime(), 1.5f);
  EXPECT_EQ(second->GetWorldTranslate(), (GePoint3{3, 0, 0}));
  EXPECT_EQ(culler.Visible(), std::vector<NiGeometry*>{shape});
  EXPECT_EQ(node->GetChildStamp(1), node->GetUpdateStamp());
  // Shown again without a pass in between: not updated twice.
  second->SetTranslate({4, 0, 0});
  // The child's stamp already matches the node's, so the move to 4 is not picked up. A change to a
  // visible child needs another Update.
  node->Cull(culler);
  EXPECT_EQ(second->GetWorldTranslate(), (GePoint3{3, 0, 0}));
}

TEST_F(SwitchNodeTest, UpdatingEveryChildMergesTheirBounds) {
  NiPointer<NiSwitchNode> node = new NiSwitchNode;
  node->SetUpdateOnlyActiveChild(false);
  Triangle(node, {-10, 0, 0});
  Triangle(node, {10, 0, 0});
  node->SetIndex(0);
  node->Update(0.0f);
  // The triangles are placed 20 apart, so a sphere around both must be wider than 10.
  EXPECT_GT(node->GetWorldBound().GetRadius(), 10.0f);
  node->SetUpdateOnlyActiveChild(true);
  node->Update(0.0f);
  // With active-only updating the inactive child no longer adds to the bound.
  EXPECT_EQ(node->GetWorldBound(), node->GetAt(0)->GetWorldBound());
  node->SetIndex(-1);
  // Without an active child there is nothing to enclose, and the old radius must not linger.
  node->UpdateWorldBound();
  EXPECT_EQ(node->GetWorldBound().GetRadius(), 0.0f);
}

TEST_F(SwitchNodeTest, DetachingTheActiveChildShowsNothing) {
  NiPointer<NiSwitchNode> node = new NiSwitchNode;
  Triangle(node);
  NiTriShape* last = Triangle(node);
  node->SetIndex(1);
  node->DetachChild(last);
  // The index is reset instead of being left on the slot that has just been emptied.
  EXPECT_EQ(node->GetIndex(), -1);
  RecordingCuller culler;
  node->Update(0.0f);
  node->Cull(culler);
  EXPECT_TRUE(culler.Visible().empty());
}

TEST_F(SwitchNodeTest, LoadedSwitchNodes) {
  struct Case {
    uint32_t version;
    uint16_t flags;
    int32_t index;
    int32_t loadedIndex;
  };
  // The files have two children, so 0 and 1 are kept, while 2 and -7 both load as -1, meaning no
  // child.
  const Case cases[] = {
      {Version(10, 1, 0, 0), 0x0000, 1, 1},  {Version(20, 0, 0, 4), 0x0001, 0, 0},
      {Version(20, 3, 0, 9), 0x0003, -1, -1}, {Version(20, 3, 0, 9), 0x0001, 2, -1},
      {Version(20, 3, 0, 9), 0x0001, -7, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    NiNifStream in;
    NiPointer<NiSwitchNode> node = LoadFirst<NiSwitchNode>(SwitchFile(c.version, c.flags, c.index), in);
    ASSERT_TRUE(node) << in.GetLastErrorMessage();
    // The controller flag is switched on at load whatever the file says, and the stored bits are
    // kept.
    EXPECT_EQ(node->GetSwitchFlags(), c.flags | NiSwitchNode::UPDATE_CONTROLLERS);
    EXPECT_EQ(node->GetIndex(), c.loadedIndex);
    EXPECT_EQ(node->GetChildCount(), 2u);
    node->Update(0.0f);
    RecordingCuller culler;
    node->Cull(culler);  // never past the children
  }
}

// A LOD node with children in slots 0 and 2 (slot 1 empty) and four distance ranges.
struct LodScene {
  NiPointer<NiLODNode> node = new NiLODNode;
  NiRangeLODData* ranges = new NiRangeLODData;
  NiTriShape* fine = nullptr;
  NiTriShape* coarse = nullptr;
  LodScene() {
    fine = Triangle(node);
    // Setting slot 2 directly leaves slot 1 empty, a gap the level choice has to deal with.
    node->SetAt(2, Triangle());
    coarse = static_cast<NiTriShape*>(node->GetAt(2));
    ranges->SetNumRanges(4);
    // Each range starts where the previous one ends, so distances from 0 to 40 have no holes.
    const float edges[] = {0, 10, 20, 30, 40};
    for (uint32_t i = 0; i < 4; ++i) ranges->SetRange(i, edges[i], edges[i + 1]);
    node->SetLODData(ranges);
    node->Update(0.0f);
  }
};

TEST_F(SwitchNodeTest, LodLevelsPastTheChildrenShowTheLastOne) {
  LodScene scene;
  struct Case {
    float distance;
    int32_t index;
  };
  // At 15 the level is 1, whose slot is empty, so the filled slot 0 before it is shown. At 35 the
  // level is 3, past the children, and slot 2 is used. At 45 the distance is beyond the last range
  // and nothing is shown.
  const Case cases[] = {{5, 0}, {15, 0}, {25, 2}, {35, 2}, {45, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    NiPointer<NiCamera> camera = PlaceCamera({0, 0, c.distance}, {0, 0, -1}, {0, 1, 0});
    RecordingCuller culler(camera);
    scene.node->Cull(culler);
    EXPECT_EQ(scene.node->GetIndex(), c.index);
    std::vector<NiGeometry*> expected;
    if (c.index == 0) expected = {scene.fine};
    if (c.index == 2) expected = {scene.coarse};
    EXPECT_EQ(culler.Visible(), expected);
  }
  // The distance runs along the view axis: far to the side still counts as near.
  NiPointer<NiCamera> beside = PlaceCamera({500, 0, 5}, {0, 0, -1}, {0, 1, 0});
  RecordingCuller culler(beside);
  scene.node->Cull(culler);
  EXPECT_EQ(scene.node->GetIndex(), 0);
  // Switched off, the index stays where it is.
  scene.node->SetLODActive(false);
  NiPointer<NiCamera> far = PlaceCamera({0, 0, 35}, {0, 0, -1}, {0, 1, 0});
  RecordingCuller farCuller(far);
  // At distance 35 an active selector would have chosen index 2, so an index still at 0 shows that
  // it was not consulted.
  scene.node->Cull(farCuller);
  EXPECT_EQ(scene.node->GetIndex(), 0);
}

TEST_F(SwitchNodeTest, RangeSelectorScalesWithTheNode) {
  NiPointer<NiRangeLODData> ranges = new NiRangeLODData;
  ranges->SetNumRanges(2);
  ranges->SetRange(0, 0, 10);
  ranges->SetRange(1, 10, 50);
  ranges->SetCenter({1, 0, 0});
  NiPointer<NiLODNode> node = new NiLODNode;
  node->SetScale(2.0f);
  node->SetTranslate({0, 0, 5});
  node->SetLODData(ranges);
  node->Update(0.0f);
  // The centre (1, 0, 0) doubled is (2, 0, 0), and the translation adds 5 in z.
  EXPECT_EQ(ranges->GetWorldCenter(), (GePoint3{2, 0, 5}));
  // Ranges grow with the node's scale: 50 x 2 = 100.
  EXPECT_EQ(ranges->GetRange(1).m_fWorldFar, 100.0f);
  // The world centre is at z 5, so the camera at z 105 is exactly 100 away along its axis.
  NiPointer<NiCamera> camera = PlaceCamera({0, 0, 105}, {0, 0, -1}, {0, 1, 0});
  EXPECT_EQ(ranges->GetLODLevel(camera, node), -1);  // exactly 100: past the last range
  camera->SetLODAdjust(0.5f);
  // The adjustment multiplies the distance: 100 x 0.5 = 50, which lies in the second world range
  // from 20 to 100.
  EXPECT_EQ(ranges->GetLODLevel(camera, node), 1);
  struct IndexCase {
    int32_t level, index;
  };
  // Levels outside the ranges are clamped to the first or last index.
  for (const IndexCase& c : {IndexCase{-3, 0}, IndexCase{0, 0}, IndexCase{1, 1}, IndexCase{9, 1}}) {
    EXPECT_EQ(ranges->GetLODIndex(c.level), c.index) << c.level;
  }
  // With no ranges there is no index to clamp to, so the answer is -1.
  EXPECT_EQ(NiPointer<NiRangeLODData>(new NiRangeLODData)->GetLODIndex(0), -1);
  ranges->SetNumRanges(1);
  // Shrinking the array keeps the ranges that remain.
  EXPECT_EQ(ranges->GetRange(0).m_fFar, 10.0f);
}

TEST_F(SwitchNodeTest, ScreenSelectorPicksByProjectedSize) {
  NiPointer<NiLODNode> node = new NiLODNode;
  for (int i = 0; i < 3; ++i) Triangle(node);
  NiScreenLODData* screen = new NiScreenLODData;
  screen->SetBound(NiBoundSphere({0, 0, 0}, 1.0f));
  screen->SetNumProportions(3);
  const float proportions[] = {0.5f, 0.2f, 0.05f};
  for (uint32_t i = 0; i < 3; ++i) screen->SetProportion(i, proportions[i]);
  node->SetLODData(screen);
  node->Update(0.0f);
  // The default frustum is one unit wide: size = 2 / distance for a unit sphere.
  struct Case {
    float distance;
    int32_t level;
    int32_t index;
  };
  // At 5 the size is 2 / 5 = 0.4, below 0.5 but above 0.2: level 1. At 100 it is 0.02, below every
  // proportion, so the level equals their number, 3, and the node falls back to its last child, 2.
  // At 0.5 the camera is inside the sphere, which counts as the finest level.
  const Case cases[] = {{0.5f, 0, 0}, {2, 0, 0}, {5, 1, 1}, {20, 2, 2}, {100, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    NiPointer<NiCamera> camera = PlaceCamera({0, 0, c.distance}, {0, 0, -1}, {0, 1, 0});
    EXPECT_EQ(screen->GetLODLevel(camera, node), c.level);
    RecordingCuller culler(camera);
    node->Cull(culler);
    EXPECT_EQ(node->GetIndex(), c.index);
  }
  // A frustum without width: the finest level, never a NaN comparison.
  NiPointer<NiCamera> flat = PlaceCamera({0, 0, 100}, {0, 0, -1}, {0, 1, 0});
  NiFrustum f;
  f.m_fLeft = f.m_fRight = 0.0f;
  flat->SetViewFrustum(f);
  // From distance 100 the default frustum gave level 3, so a 0 here comes from the missing width.
  EXPECT_EQ(screen->GetLODLevel(flat, node), 0);
  // Three proportions separate four levels, so the selector's own clamp ends at 3; limiting that
  // to the existing children is left to the node.
  for (int32_t level : {-1, 0, 2, 3, 7}) EXPECT_EQ(screen->GetLODIndex(level), level < 0 ? 0 : std::min(level, 3));
}

TEST_F(SwitchNodeTest, ScreenSelectorDerivesItsBoundFromTheChildren) {
  NiPointer<NiLODNode> node = new NiLODNode;
  Triangle(node, {-5, 0, 0});
  Triangle(node, {5, 0, 0});
  NiPointer<NiScreenLODData> screen = new NiScreenLODData;
  node->SetLODData(screen);
  node->Update(0.0f);
  // No bound was given to the selector. The triangles are 10 apart, so a sphere around both must
  // be wider than 5.
  EXPECT_GT(screen->GetWorldBound().GetRadius(), 5.0f);
  // The node is not scaled, so the local and the world radius agree.
  EXPECT_EQ(screen->GetBound().GetRadius(), screen->GetWorldBound().GetRadius());
}

TEST_F(SwitchNodeTest, SavedClonedAndCompared) {
  LodScene scene;
  scene.ranges->SetCenter({1, 2, 3});
  NiPointer<NiLODNode> screenNode = new NiLODNode;
  Triangle(screenNode);
  NiScreenLODData* screen = new NiScreenLODData;
  screen->SetNumProportions(2);
  screen->SetProportion(0, 0.25f);
  screen->SetProportion(1, 0.125f);
  screenNode->SetLODData(screen);
  NiPointer<NiSwitchNode> plain = new NiSwitchNode;
  Triangle(plain);
  plain->SetIndex(0);
  for (NiNode* node : std::initializer_list<NiNode*>{scene.node, screenNode, plain}) {
    SCOPED_TRACE(node->GetClassInfo()->GetName());
    NiPointer<NiObject> copy = Resave(node);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsEqual(node));
    NiPointer<NiObject> clone = CloneExact(node);
    EXPECT_TRUE(clone->IsEqual(node));
  }
  EXPECT_FALSE(scene.node->IsEqual(screenNode));  // selectors of different classes
  EXPECT_FALSE(screenNode->IsEqual(scene.node));
  // A level node without a selector must still describe itself, ending with a line that says so.
  NiPointer<NiLODNode> bare = new NiLODNode;
  NiViewerTextArray texts;
  bare->GetViewerStrings(&texts);
  EXPECT_STREQ(texts.GetAt(texts.GetSize() - 1), "NULL LOD Data");
}

TEST_F(SwitchNodeTest, EveryTruncationOfASwitchFileIsRefused) {
  LodScene scene;
  NiPointer<NiLODNode> screenNode = new NiLODNode;
  NiScreenLODData* screen = new NiScreenLODData;
  // Proportions give the block an array at its end, so that cuts fall inside that as well.
  screen->SetNumProportions(2);
  screenNode->SetLODData(screen);
  for (NiObject* top : std::initializer_list<NiObject*>{scene.node, screenNode}) {
    const std::vector<uint8_t> bytes = Save({top});
    for (size_t n = 0; n < bytes.size(); ++n) {
      NiNifStream in;
      ASSERT_FALSE(in.LoadFromBuffer(bytes.data(), uint32_t(n))) << n;
    }
  }
}

TEST_F(SwitchNodeTest, SelectorCountsBeyondTheBytesAreRefused) {
  for (const char* type : {"NiRangeLODData", "NiScreenLODData"}) {
    SCOPED_TRACE(type);
    NifFileLayout f = rendertest::OneBlockFile(Version(20, 3, 0, 9), type);
    NifBlockWriter w(f);
    if (std::string(type) == "NiRangeLODData") {
      // Three centre floats, then a count of 0x40000000 with a single near and far pair behind it.
      // At 8 bytes a range the total is 2 to the 33rd, which becomes 0 in 32 bits, so a size
      // computed that narrowly would seem to fit.
      w.F32(0).F32(0).F32(0).U32(0x40000000).F32(1).F32(2);
    } else {
      for (int i = 0; i < 8; ++i) w.F32(0);
      // The largest 32-bit count, with just one proportion behind it.
      w.U32(0xFFFFFFFF).F32(1);
    }
    f.blocks[0].bytes = w.Bytes();
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(f)));
  }
}

}  // namespace
