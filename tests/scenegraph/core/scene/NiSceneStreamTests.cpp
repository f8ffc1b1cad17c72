/*
 * Saves scene graphs built in code and loads them back, and loads small files put together block
 * by block to see which links the scene classes accept, drop or refuse. SampleScene supplies the
 * built scene, and the fixture's Save and Load pass it through NiNifStream as a byte vector. The
 * handmade files start from LayoutFor, receive the bytes of the block helpers, and are joined by
 * BuildNif. Links in them are block indices with -1 for none, so the order in which blocks are
 * pushed decides what each link means. Tests that read debug output clear it before each load and
 * switch capture off at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/scene/NiAVObjectPalette.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiMath.h"
#include "tests/scenegraph/core/scene/SceneTestObjects.h"
#include "tests/support/NifByteBuilder.h"

using niftest::BuildNif;
using niftest::NifBlockWriter;
using niftest::NifByteBuilder;
using niftest::NifFileLayout;
using niftest::Version;
using scenetest::MakeTransform;
using scenetest::SceneTest;
using scenetest::TestCollision;
using scenetest::TestController;
using scenetest::TestLeaf;
using scenetest::TestLight;
using scenetest::TestProperty;

namespace {

// Walks the list from head to tail, so the result shows the order of the properties as well as
// their values. The static_cast is not checked at run time: use this only on objects whose
// properties are all TestProperty.
std::vector<int32_t> PropertyValues(NiAVObject* object) {
  std::vector<int32_t> values;
  auto& list = object->GetPropertyList();
  for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) {
    values.push_back(static_cast<TestProperty*>(list.Get(pos).Get())->m_iValue);
  }
  return values;
}

// A scene with every kind of link the scene classes stream.
struct SampleScene {
  // The members hold their own references, so the original objects stay available for comparison
  // whatever a test unlinks.
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> leaf = new TestLeaf;
  NiCameraPtr camera = new NiCamera;
  NiNodePtr mid = new NiNode;
  NiPointer<TestLight> light = new TestLight;
  NiPointer<TestController> a = new TestController, b = new TestController, c = new TestController;
  NiPointer<NiDefaultAVObjectPalette> palette;
  // Named by the palette below but never attached under root. A save of root and palette therefore
  // meets a palette entry whose object is not part of the saved scene.
  NiPointer<TestLeaf> outsider = new TestLeaf;

  SampleScene() {
    root->SetName("Root");
    leaf->SetName("Leaf");
    GeMatrix3 r;
    r.MakeZRotation(0.25f);
    // Small enough that saving snaps it to zero, in the leaf itself as well as in the file. The
    // round trip test reads it back from this leaf.
    r.Set(2, 0, 1e-9f);
    leaf->SetLocalTransform(MakeTransform(r, {1, 2, 3}, 1.5f));
    root->SetLocalTransform(MakeTransform(GeFromEulerAnglesXYZ(0.1f, 0.2f, 0.3f), {-4, 0, 9}, 0.5f));
    // AddProperty inserts at the head, which is why the values are added in falling order.
    for (int value : {3, 2, 1}) root->AddProperty(new TestProperty(value - 1, value));  // head to tail 1, 2, 3
    // The constructor attaches the new object to the leaf, so no pointer to it is kept here.
    new TestCollision(leaf);
    root->SetAt(0, leaf);
    // Slot 1 is passed over on purpose. The child array then has four slots and three children,
    // and the empty slot has to survive the stream.
    root->SetAt(2, camera);
    root->SetAt(3, mid);
    mid->AttachChild(light);
    mid->SetTranslate(GePoint3{0, 0, -2});
    // The light is now a child of mid and an effect of root. After loading, both links must lead
    // to one and the same object.
    root->AttachEffect(light);
    NiFrustum f;
    f.m_fLeft = -0.7f;
    f.m_fFar = 300.0f;
    camera->SetViewFrustum(f);
    camera->SetLODAdjust(1.25f);
    // SetTarget puts a controller at the head of its target's chain, so targeting in the order c,
    // b, a gives a -> b -> c. With b not streamable the file holds a -> c, which tests that the
    // link is carried across the gap.
    b->m_bStreamable = false;
    c->SetTarget(leaf);
    b->SetTarget(leaf);
    a->SetTarget(leaf);
    // LOOP marks a and the phase of 0.5 marks c, so the loaded chain shows which controllers came
    // through and in what order.
    a->SetCycleType(NiTimeController::LOOP);
    c->SetPhase(0.5f);
    palette = new NiDefaultAVObjectPalette(root);
    palette->SetAVObject("Leaf", leaf);
    palette->SetAVObject("Outside", outsider);
  }
};

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class SceneStreamTest : public SceneTest {
protected:
  // Inserts the objects in the order given, which is the order GetObjectAt returns after a load.
  // SaveToBuffer hands over a buffer that the caller frees with NiMemFree, so the bytes are copied
  // out first. EXPECT is used because the ASSERT macros cannot stand in a function that returns a
  // value.
  static std::vector<uint8_t> Save(std::initializer_list<NiObject*> tops) {
    NiNifStream out;
    for (NiObject* top : tops) out.InsertObject(top);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(out.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiMemFree(buffer);
    return bytes;
  }
  // Returns the result instead of checking it, since many tests want the load to fail. The stream
  // belongs to the caller, who can then read the loaded objects or the last error message from it.
  static bool Load(NiNifStream& in, const std::vector<uint8_t>& bytes) {
    return in.LoadFromBuffer(bytes.data(), uint32_t(bytes.size()));
  }
};

TEST_F(SceneStreamTest, SceneSavesAndLoadsBackEqual) {
  SampleScene scene;
  // Two objects go in at the top, so after loading root is object 0 and the palette is object 1.
  const std::vector<uint8_t> bytes = Save({scene.root, scene.palette});
  // The tiny rotation element was written as 0 and snapped in the object itself.
  EXPECT_EQ(scene.leaf->GetRotate().Get(2, 0), 0.0f);
  scene.b->SetTarget(nullptr);  // what was not saved leaves the original for the comparison

  NiNifStream in;
  ASSERT_TRUE(Load(in, bytes)) << in.GetLastErrorMessage();
  ASSERT_EQ(in.GetObjectCount(), 2u);
  NiNode* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsEqual(scene.root));
  // Checks the order too: a loader that inserted each property at the head again would give 3, 2,
  // 1.
  EXPECT_EQ(PropertyValues(root), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(root->GetArrayCount(), 4u);
  EXPECT_EQ(root->GetAt(1), nullptr);

  auto* leaf = NiDynamicCast<TestLeaf>(root->GetAt(0));
  ASSERT_TRUE(leaf);
  EXPECT_EQ(leaf->GetParent(), root);
  auto* collision = NiDynamicCast<TestCollision>(leaf->GetCollisionObject());
  ASSERT_TRUE(collision);
  EXPECT_EQ(collision->GetSceneObject(), leaf);
  EXPECT_EQ(collision->m_uiConvertedVersion, NiNifStream::NIF_VERSION_CURRENT);

  // The chain skips the controller that is not streamable.
  auto* first = static_cast<TestController*>(leaf->GetControllers());
  // Exactly two links are left, a and then c. The conditions are ordered so that a short chain
  // fails the check instead of following a null pointer.
  ASSERT_TRUE(first && first->GetNext() && !first->GetNext()->GetNext());
  EXPECT_EQ(first->GetCycleType(), NiTimeController::LOOP);
  EXPECT_EQ(first->GetNext()->GetPhase(), 0.5f);
  EXPECT_EQ(first->GetTarget(), leaf);
  EXPECT_EQ(first->GetNext()->GetTarget(), leaf);
  // The mask 0x00C0 covers bits 6 and 7, so the result 0x0040 requires bit 6 set and bit 7 clear
  // whatever the other flags are.
  EXPECT_EQ(first->GetFlags() & 0x00C0, 0x0040);

  auto* camera = NiDynamicCast<NiCamera>(root->GetAt(2));
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->GetViewFrustum().m_fLeft, -0.7f);
  // SampleScene sets only the left and far values, so this is the frustum's default near distance
  // coming back.
  EXPECT_EQ(camera->GetViewFrustum().m_fNear, 1.0f);
  EXPECT_EQ(camera->GetLODAdjust(), 1.25f);

  auto* mid = NiDynamicCast<NiNode>(root->GetAt(3));
  auto* light = NiDynamicCast<NiDynamicEffect>(mid->GetAt(0));
  ASSERT_TRUE(light);
  // The effect link runs both ways, from root to the light and from the light to its affected
  // nodes. Both ends have to be rebuilt.
  EXPECT_EQ(root->GetEffectList().GetHead(), light);
  EXPECT_EQ(light->GetAffectedNodes().GetHead(), root);

  auto* palette = NiDynamicCast<NiDefaultAVObjectPalette>(in.GetObjectAt(1));
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->GetScene(), root);
  EXPECT_EQ(palette->GetCount(), 1u);  // the entry outside the saved scene was written as -1
  EXPECT_EQ(palette->GetAVObject("Leaf"), leaf);

  // The loaded tree updates exactly as the one built in code.
  scene.root->Update(0.0f);
  root->Update(0.0f);
  EXPECT_TRUE(leaf->GetWorldTransform() == scene.leaf->GetWorldTransform());
  EXPECT_TRUE(camera->GetWorldTransform() == scene.camera->GetWorldTransform());
  EXPECT_EQ(root->GetWorldBound(), scene.root->GetWorldBound());
  // Root has no parent, so its local transform is also its world transform. The leaf's world
  // transform is then root's local times the leaf's local, in that order.
  const GeTransform expected = scene.root->GetLocalTransform() * scene.leaf->GetLocalTransform();
  EXPECT_TRUE(leaf->GetWorldTransform() == expected);
}

// Cuts the saved bytes at each length from 0 up to one byte short of the whole, and each piece has
// to be refused. Blocks, counts and links are thus broken off at every possible place. A new
// stream per length keeps one failed load from affecting the next.
TEST_F(SceneStreamTest, EveryTruncationFailsCleanly) {
  SampleScene scene;
  const std::vector<uint8_t> bytes = Save({scene.root, scene.palette});
  for (size_t size = 0; size < bytes.size(); ++size) {
    NiNifStream in;
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + ptrdiff_t(size));
    EXPECT_FALSE(Load(in, cut)) << size;
  }
}

namespace {

// The parts of a node block that the tests vary; the transform is fixed in SceneNodeBlock. The
// defaults describe a node with flag bit 6 set and no links at all, so a test fills in just the
// link it is about.
struct NodeFields {
  uint16_t flags = 0x0040;
  std::vector<int32_t> properties;
  int32_t collision = -1;
  std::vector<int32_t> children;
  std::vector<int32_t> effects;
  int32_t controller = -1;
};

// The order of the writes is the layout of the block: moving one shifts everything read after it.
// Each list is a 32-bit count followed by its links. A node with children = {1} and nothing else
// has, after the scale, the values 0, -1, 1, 1, 0: no properties, no collision object, one child
// at block 1, no effects. Nothing here branches on the version; the layout is passed on to the
// writer.
std::vector<uint8_t> SceneNodeBlock(const NifFileLayout& file, const NodeFields& n) {
  NifBlockWriter w(file);
  w.NamedPart(-1, {}, n.controller);
  w.U16(n.flags);
  // Translation and scale differ from those of an untouched node, so OlderFilesClearTheFileFlags
  // can tell that they were really read.
  for (float v : {1.0f, 2.0f, 3.0f}) w.F32(v);                            // translation
  for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}) w.F32(v);  // rotation
  w.F32(2.0f);                                                           // scale
  w.U32(uint32_t(n.properties.size()));
  for (int32_t link : n.properties) w.I32(link);
  w.I32(n.collision);
  w.U32(uint32_t(n.children.size()));
  for (int32_t link : n.children) w.I32(link);
  w.U32(uint32_t(n.effects.size()));
  for (int32_t link : n.effects) w.I32(link);
  return w.Bytes();
}

// Only the flags and the two links vary; the four floats are the same in every controller block.
// next is the following controller in the chain and target is the object the controller says it
// drives.
std::vector<uint8_t> ControllerBlock(const NifFileLayout& file, uint16_t flags, int32_t next, int32_t target) {
  NifBlockWriter w(file);
  w.ObjectPart();
  w.I32(next);
  w.U16(flags);
  w.F32(1.0f).F32(0.0f).F32(0.0f).F32(2.0f);
  w.I32(target);
  return w.Bytes();
}

// The first value of each pushed block is an index into types: 0 makes a node, 1 a controller, 2 a
// property. Block 0 is the only root. Tests that need other classes or other roots replace these
// lists, and the indices change meaning with them.
NifFileLayout LayoutFor(uint32_t version) {
  NifFileLayout f;
  f.version = version;
  f.types = {"NiNode", "NiTestSceneController", "NiTestProperty"};
  f.roots = {0};
  return f;
}

}  // namespace

// Loads one node with one controller under several file versions and checks which flag bits from
// the file are still set afterwards.
TEST_F(SceneStreamTest, OlderFilesClearTheFileFlags) {
  struct Case {
    uint32_t version;
    bool keepsNodeBit6, keepsControllerBit5;
  };
  const Case cases[] = {
      {Version(10, 1, 0, 0), false, false},
      {Version(10, 1, 0, 109), false, true},
      {Version(20, 0, 0, 3), false, true},
      {Version(20, 0, 0, 4), true, true},
      {Version(20, 3, 0, 9), true, true},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(c.version);
    NodeFields node;
    node.flags = 0x0040 | 0x0001;
    node.controller = 1;
    f.blocks.push_back({0, false, SceneNodeBlock(f, node)});
    // 0x00A8 has bits 3, 5 and 7 set. Bit 3 stays, bit 7 goes and bit 6 is added, so the
    // controller ends with 0x0068, or with 0x0048 where the version also loses bit 5.
    f.blocks.push_back({1, false, ControllerBlock(f, 0x00A8, -1, 0)});
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << std::hex << c.version << " " << in.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_TRUE(root);
    // The file holds 0x0041. Bit 0 stays, 0x0100 is set although the file does not have it, and
    // bit 6 depends on the version, so the result is 0x0101 or 0x0141.
    EXPECT_EQ(root->GetFlags(), uint16_t(0x0100 | 0x0001 | (c.keepsNodeBit6 ? 0x0040 : 0))) << std::hex << c.version;
    EXPECT_TRUE(root->GetTranslate() == (GePoint3{1, 2, 3}));
    EXPECT_EQ(root->GetScale(), 2.0f);
    NiTimeController* controller = root->GetControllers();
    ASSERT_TRUE(controller);
    // Bit 6 set and bit 7 cleared on every load.
    EXPECT_EQ(controller->GetFlags(), uint16_t(0x0048 | (c.keepsControllerBit5 ? 0x0020 : 0))) << std::hex << c.version;
    EXPECT_EQ(controller->GetTarget(), root);
  }
}

// The blocks here can be read, but their links form cycles, name an object of the wrong class or
// point past the last block. The whole load has to fail. That differs from the tests further down,
// where a doubtful link is dropped and the rest of the file still loads.
TEST_F(SceneStreamTest, HostileLinksAreRefused) {
  struct Case {
    const char* what;
    std::vector<NodeFields> nodes;
  };
  NodeFields selfChild;
  selfChild.children = {0};
  NodeFields a, b;
  a.children = {1};
  b.children = {0};
  // Not in the table below, where every block is a node and this link would be a valid one. It is
  // used later with a property as block 1.
  NodeFields wrongChild;
  wrongChild.children = {1};
  NodeFields wrongProperty;
  wrongProperty.properties = {1};
  NodeFields wrongCollision;
  wrongCollision.collision = 1;
  NodeFields wrongEffect;
  wrongEffect.effects = {1};
  NodeFields outOfRange;
  outOfRange.children = {7};
  NodeFields plain;
  const Case cases[] = {
      {"child is itself", {selfChild}},
      {"two nodes each other's child", {a, b}},
      {"property is a node", {wrongProperty, plain}},
      {"collision object is a node", {wrongCollision, plain}},
      {"effect is a plain node", {wrongEffect, plain}},
      {"child index past the objects", {outOfRange}},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 0, 0, 4));
    for (const NodeFields& n : c.nodes) f.blocks.push_back({0, false, SceneNodeBlock(f, n)});
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(f))) << c.what;
  }
  {
    // A child link to a property.
    NifFileLayout f = LayoutFor(Version(20, 0, 0, 4));
    f.blocks.push_back({0, false, SceneNodeBlock(f, wrongChild)});
    NifBlockWriter property(f);
    property.NamedPart(-1, {}).I32(NiProperty::ALPHA).I32(0);
    f.blocks.push_back({2, false, property.Bytes()});
    NiNifStream in;
    EXPECT_FALSE(Load(in, BuildNif(f)));
    // Only the bytes of block 0 are replaced, so the same property at index 1 is now named as a
    // collision object instead of as a child.
    f.blocks[0].bytes = SceneNodeBlock(f, wrongCollision);
    EXPECT_FALSE(Load(in, BuildNif(f)));
    // The counterpart of the two refusals: the same property block, linked as a property, loads.
    // This shows that the link was refused and not the block.
    NodeFields right;
    right.properties = {1};
    f.blocks[0].bytes = SceneNodeBlock(f, right);
    EXPECT_TRUE(Load(in, BuildNif(f))) << in.GetLastErrorMessage();
  }

  // A controller chain that leads back to itself.
  NifFileLayout f = LayoutFor(Version(20, 0, 0, 4));
  NodeFields owner;
  owner.controller = 1;
  f.blocks.push_back({0, false, SceneNodeBlock(f, owner)});
  // Blocks 1 and 2 name each other as next. A walk to the end of this chain would not stop by
  // itself.
  f.blocks.push_back({1, false, ControllerBlock(f, 0x4C, 2, 0)});
  f.blocks.push_back({1, false, ControllerBlock(f, 0x4C, 1, 0)});
  NiNifStream in;
  EXPECT_FALSE(Load(in, BuildNif(f)));
}

// A file that nests nodes deeper than the update passes may recurse is refused, whichever
// end of the chain its blocks start from; a chain at the limit loads.
TEST_F(SceneStreamTest, NestingPastTheLimitIsRefusedInEitherBlockOrder) {
  const uint32_t limit = NiNode::MAX_LOADED_DEPTH;
  struct Case {
    uint32_t levels;
    bool parentsFirst;
    bool loads;
  };
  // Both block orders are tried because the depth builds up differently: with parents first a link
  // points to a later block, with children first to an earlier one.
  const Case cases[] = {
      {limit, true, true}, {limit, false, true}, {limit + 2, true, false}, {limit + 2, false, false},
      {4 * limit, false, false},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 0, 0, 4));
    // With three levels, parents first gives 0 -> 1 -> 2, and children first gives 2 -> 1 -> 0.
    // The outermost node is then the last block, so the file's root has to be set to match.
    for (uint32_t i = 0; i < c.levels; ++i) {
      NodeFields n;
      // parentsFirst: block i holds block i + 1; else block i holds block i - 1.
      if (c.parentsFirst && i + 1 < c.levels) n.children = {int32_t(i + 1)};
      if (!c.parentsFirst && i > 0) n.children = {int32_t(i - 1)};
      f.blocks.push_back({0, false, SceneNodeBlock(f, n)});
    }
    f.roots = {c.parentsFirst ? 0 : c.levels - 1};
    NiNifStream in;
    EXPECT_EQ(Load(in, BuildNif(f)), c.loads) << c.levels << (c.parentsFirst ? " parents first" : " children first");
    if (c.loads) {
      auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
      ASSERT_TRUE(root);
      // A chain that is allowed to load must also get through an update pass, which recurses once
      // more through all its levels.
      root->Update(0.0f);
    }
  }
}

// Controller chains past the limit are refused in either block order; one at the limit loads.
TEST_F(SceneStreamTest, ControllerChainsPastTheLimitAreRefused) {
  const uint32_t limit = NiTimeController::MAX_LOADED_CHAIN;
  struct Case {
    uint32_t length;
    bool headFirst;
    bool loads;
  };
  // The limit is exact: a chain of that length loads and one controller more is refused.
  const Case cases[] = {{limit, true, true}, {limit, false, true}, {limit + 1, true, false}, {limit + 1, false, false}};
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 0, 0, 4));
    NodeFields owner;
    // Blocks 1..length are controllers; headFirst: 1 -> 2 -> ..., else length -> ... -> 1.
    owner.controller = c.headFirst ? 1 : int32_t(c.length);
    f.blocks.push_back({0, false, SceneNodeBlock(f, owner)});
    for (uint32_t i = 1; i <= c.length; ++i) {
      // With a length of 3, head first gives blocks 1, 2, 3 the next links 2, 3, -1. Otherwise
      // they are -1, 1, 2 and the owner starts at block 3.
      const int32_t next = c.headFirst ? (i < c.length ? int32_t(i + 1) : -1) : (i > 1 ? int32_t(i - 1) : -1);
      f.blocks.push_back({1, false, ControllerBlock(f, 0x4C, next, 0)});
    }
    NiNifStream in;
    EXPECT_EQ(Load(in, BuildNif(f)), c.loads) << c.length << (c.headFirst ? " head first" : " tail first");
  }
}

// A long chain built in code is released link by link, not by one nested call per link.
TEST_F(SceneStreamTest, LongControllerChainsReleaseWithoutDeepRecursion) {
  NiNodePtr owner = new NiNode;
  // The chain holds the only reference to each of these controllers, so nothing but the owner
  // keeps them alive.
  for (int i = 0; i < 300000; ++i) owner->PrependController(new TestController);
  // The last reference to the owner goes here and takes the whole chain with it. If each link
  // released the next from its own destructor, 300000 nested calls could exhaust the stack;
  // getting past this line is the test.
  owner = nullptr;
  SUCCEED();
}

// SetAt beyond the end grows the array, so filling slots 0 and 2 leaves slot 1 empty: three slots,
// two children. The gap has to survive the file and must not trip the walks over the children.
TEST_F(SceneStreamTest, EmptyChildSlotsRoundTrip) {
  NiNodePtr node = new NiNode;
  node->SetAt(0, new TestLeaf);
  node->SetAt(2, new TestLeaf);
  NiNifStream in;
  ASSERT_TRUE(Load(in, Save({node})));
  NiNode* loaded = NiDynamicCast<NiNode>(in.GetObjectAt(0));
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->GetArrayCount(), 3u);
  EXPECT_EQ(loaded->GetChildCount(), 2u);
  EXPECT_TRUE(loaded->GetAt(0) && !loaded->GetAt(1) && loaded->GetAt(2));
  // Every update walk passes over the empty slot.
  loaded->Update(0.5f);
  EXPECT_FLOAT_EQ(loaded->GetWorldBound().GetRadius(), 1.0f);  // the two unit leaves, merged
  // Sends the remaining walks over the same array. One that used a child without testing it for
  // null would fail at slot 1.
  loaded->StoreModelBound();
  bool selective = false, rigid = false;
  loaded->ComputeSelectiveUpdateFlags(selective, true, rigid);
  loaded->UpdateSelected(1.0f);
  EXPECT_FLOAT_EQ(loaded->GetWorldBound().GetRadius(), 1.0f);
}

// ---- object palettes ----------------------------------------------------------------------

TEST_F(SceneStreamTest, PaletteCachesHitsButNotMisses) {
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> hand = new TestLeaf;
  root->AttachChild(hand);
  hand->SetName("Bip01 R Hand");
  // The palette starts with a scene and no entries. GetAVObject answers from its own map if the
  // name is there and otherwise searches the scene. What it finds is stored under the name asked
  // for, which takes the count to 1.
  NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
  EXPECT_EQ(palette->GetAVObject("Bip01 R Hand"), hand.Get());
  EXPECT_EQ(palette->GetCount(), 1u);
  hand->SetName("renamed");  // the second answer comes from the map
  EXPECT_EQ(palette->GetAVObject("Bip01 R Hand"), hand.Get());

  // A miss leaves no entry, so the count stays at 1 and an object that is given the name later can
  // still be found.
  EXPECT_EQ(palette->GetAVObject("Nowhere"), nullptr);
  EXPECT_EQ(palette->GetAVObject("Nowhere"), nullptr);
  EXPECT_EQ(palette->GetCount(), 1u);

  // Setting null removes the entry instead of storing a null, so the next lookup goes back to the
  // scene.
  palette->SetAVObject("Bip01 R Hand", nullptr);
  EXPECT_EQ(palette->GetCount(), 0u);
  EXPECT_EQ(palette->GetAVObject("Bip01 R Hand"), nullptr);  // searched again: renamed
  hand->SetName("Bip01 R Hand");
  EXPECT_EQ(palette->GetAVObject("Bip01 R Hand"), hand.Get());

  // With no scene to search, a name without an entry gives null. A null name gives null as well.
  palette->SetScene(nullptr);
  EXPECT_EQ(palette->GetAVObject("renamed"), nullptr);
  EXPECT_EQ(palette->GetAVObject(nullptr), nullptr);
}

TEST_F(SceneStreamTest, PaletteClonesWithItsScene) {
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> hand = new TestLeaf;
  root->AttachChild(hand);
  NiPointer<TestLeaf> loose = new TestLeaf;
  NiPointer<NiDefaultAVObjectPalette> palette = new NiDefaultAVObjectPalette(root);
  palette->SetAVObject("hand", hand);
  palette->SetAVObject("loose", loose);

  // One process serves both objects, and both clones are created before either ProcessClone runs.
  // The palette can then look up what each object was cloned to: root has rootClone, hand has that
  // clone's child 0, and loose has no clone, so its entry is left out.
  NiCloningProcess process;
  NiNodePtr rootClone = NiDynamicCast<NiNode>(root->CreateClone(process));
  NiPointer<NiDefaultAVObjectPalette> paletteClone =
      NiDynamicCast<NiDefaultAVObjectPalette>(palette->CreateClone(process));
  root->ProcessClone(process);
  palette->ProcessClone(process);
  ASSERT_TRUE(rootClone && paletteClone);
  EXPECT_EQ(paletteClone->GetScene(), rootClone.Get());
  EXPECT_EQ(paletteClone->GetCount(), 1u);
  EXPECT_EQ(paletteClone->GetAVObject("hand"), rootClone->GetAt(0));
  EXPECT_TRUE(palette->IsEqual(palette));
  EXPECT_FALSE(paletteClone->IsEqual(palette));  // entry counts differ

  // Only the palette is cloned this time. Neither its scene nor its entries have a counterpart, so
  // the clone comes out empty.
  NiPointer<NiDefaultAVObjectPalette> alone = NiDynamicCast<NiDefaultAVObjectPalette>(palette->CloneDefault());
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->GetScene(), nullptr);
  EXPECT_EQ(alone->GetCount(), 0u);
}

namespace {

// Writes the link to the scene, a 32-bit count and then a name and a link for each entry.
std::vector<uint8_t> PaletteBlock(const NifFileLayout& f, int32_t root,
                                  const std::vector<std::pair<std::string, int32_t>>& entries) {
  NifBlockWriter w(f);
  w.ObjectPart();
  w.I32(root);
  w.U32(uint32_t(entries.size()));
  for (const auto& [name, link] : entries) w.Text(name).I32(link);
  return w.Bytes();
}

// Writes the link from the collision object back to its scene object. The link the other way is
// the collision field of the node block, so a test can make the two disagree.
std::vector<uint8_t> CollisionBlock(const NifFileLayout& f, int32_t sceneObject) {
  NifBlockWriter w(f);
  w.ObjectPart();
  w.I32(sceneObject);
  return w.Bytes();
}

}  // namespace

// A palette does not keep the objects it names alive, so a file can make it name nodes that
// nothing else holds. After the load it keeps only a scene and entries that belong to a loaded
// top-level node. The others are dropped, and one line of debug output gives their number.
TEST_F(SceneStreamTest, PaletteFromAFileKeepsOnlyTheLoadedScene) {
  platform::test::CaptureDebugOutput(true);
  struct Case {
    const char* what;
    int32_t root;
    std::vector<std::pair<std::string, int32_t>> entries;
    std::vector<uint32_t> tops;
    bool keepsRoot;
    std::vector<std::string> kept;
    // The scene link counts as well as the entries. In the second case the root at block 3 and the
    // arm at block 2 are both dropped, which makes 2.
    int dropped;
  };
  // Blocks: 0 palette, 1 node with child 2, 3 a node nobody owns.
  const Case cases[] = {
      {"only a palette", -1, {{"ghost", 3}}, {0}, false, {}, 1},
      {"root nobody owns", 3, {{"arm", 2}}, {0}, false, {}, 2},
      {"scene loaded beside", 1, {{"arm", 2}, {"ghost", 3}, {"body", 1}}, {0, 1}, true, {"arm", "body"}, 1},
      {"all inside", 1, {{"arm", 2}}, {1, 0}, true, {"arm"}, 0},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 3, 0, 9));
    f.types = {"NiDefaultAVObjectPalette", "NiNode"};
    f.roots = c.tops;
    NodeFields body;
    body.children = {2};
    f.blocks.push_back({0, false, PaletteBlock(f, c.root, c.entries)});
    f.blocks.push_back({1, false, SceneNodeBlock(f, body)});
    f.blocks.push_back({1, false, SceneNodeBlock(f, NodeFields())});
    f.blocks.push_back({1, false, SceneNodeBlock(f, NodeFields())});
    platform::test::ClearDebugOutput();
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << c.what << ": " << in.GetLastErrorMessage();
    // The cases list their top-level blocks in different orders, and two load no node at the top,
    // so both objects are looked for by class and scene may stay null.
    NiDefaultAVObjectPalette* palette = nullptr;
    NiNode* scene = nullptr;
    for (uint32_t i = 0; i < in.GetObjectCount(); ++i) {
      if (!palette) palette = NiDynamicCast<NiDefaultAVObjectPalette>(in.GetObjectAt(i));
      if (!scene) scene = NiDynamicCast<NiNode>(in.GetObjectAt(i));
    }
    ASSERT_NE(palette, nullptr) << c.what;
    EXPECT_EQ(palette->GetScene() != nullptr, c.keepsRoot) << c.what;
    if (c.keepsRoot) {
      EXPECT_EQ(palette->GetScene(), scene) << c.what;
    }
    EXPECT_EQ(palette->GetCount(), c.kept.size()) << c.what;
    for (const std::string& name : c.kept) EXPECT_NE(palette->GetAVObject(name.c_str()), nullptr) << c.what << name;
    if (scene) {
      // The arm entry links to block 2, the only child of block 1, so the palette has to return
      // that very child.
      EXPECT_EQ(palette->GetAVObject("arm"), scene->GetAt(0)) << c.what;
    }
    const std::string line = "NiDefaultAVObjectPalette: " + std::to_string(c.dropped) + " objects outside the loaded scene dropped\n";
    if (c.dropped) {
      EXPECT_EQ(platform::test::DebugOutput(), line) << c.what;
    } else {
      EXPECT_EQ(platform::test::DebugOutput(), "") << c.what;
    }
  }
  platform::test::CaptureDebugOutput(false);
}

// Palettes refer to their objects without owning them. An object that is destroyed therefore has
// to be removed from each palette that names it, or they would be left with dangling pointers.
TEST_F(SceneStreamTest, DyingObjectsLeaveThePalettesThatNameThem) {
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> hand = new TestLeaf;
  root->AttachChild(hand);
  NiPointer<NiDefaultAVObjectPalette> first = new NiDefaultAVObjectPalette(root);
  NiPointer<NiDefaultAVObjectPalette> second = new NiDefaultAVObjectPalette;
  first->SetAVObject("hand", hand);
  // The same leaf under a second name, so its death has to remove two entries from this palette
  // and one from the other.
  first->SetAVObject("grip", hand);
  second->SetAVObject("hand", hand);
  second->SetAVObject("root", root);
  // The leaf is needed for DetachChild after the smart pointer is cleared. From then on root holds
  // the only reference, and raw must not be used once the child is detached.
  TestLeaf* raw = hand;
  hand = nullptr;
  root->DetachChild(raw);  // the last reference goes
  EXPECT_EQ(first->GetCount(), 0u);
  EXPECT_EQ(second->GetCount(), 1u);
  // This palette was never given a scene, so the answer can only come from its map, and null shows
  // that the entry is gone.
  EXPECT_EQ(second->GetAVObject("hand"), nullptr);
  // A root that dies leaves the palette without a scene.
  root = nullptr;
  EXPECT_EQ(first->GetScene(), nullptr);
  EXPECT_EQ(second->GetCount(), 0u);
  // A palette that goes first leaves nothing behind for its objects.
  NiPointer<TestLeaf> leaf = new TestLeaf;
  NiPointer<NiDefaultAVObjectPalette> third = new NiDefaultAVObjectPalette(leaf);
  third->SetAVObject("leaf", leaf);
  // The order is reversed here: the palette dies before the leaf that is both its scene and its
  // entry. When the leaf follows, it must not reach back into the freed palette.
  third = nullptr;
  leaf = nullptr;
}

// A target link read from a file is kept only if the target has the controller in its own chain.
// If not, the controller stays where it is with no target, and the load still succeeds.
TEST_F(SceneStreamTest, ControllerTargetsFromFilesMustOwnTheController) {
  struct Case {
    const char* what;
    std::vector<NodeFields> nodes;                 // blocks 0..n-1
    std::vector<std::pair<int32_t, int32_t>> controllers;  // (next, target), blocks after the nodes
    bool targetKept;                               // of the controller at the head of node 0's chain's tail
  };
  // Each case has two nodes, so the controllers start at block 2.
  NodeFields ownerOfHead;
  ownerOfHead.controller = 2;
  ownerOfHead.children = {1};
  NodeFields plain;
  NodeFields secondOwner;
  secondOwner.controller = 3;
  NodeFields top;
  top.controller = 2;
  const Case cases[] = {
      // The controller names the child, which does not have it in its chain.
      {"target does not own it", {ownerOfHead, plain}, {{-1, 1}}, false},
      {"target owns it", {ownerOfHead, plain}, {{-1, 0}}, true},
      // The second node heads its chain with the controller the first one's chain names next:
      // that second link is dropped, and the top node's chain ends with its own controller.
      {"next owned elsewhere", {top, secondOwner}, {{3, 0}, {-1, 1}}, true},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 3, 0, 9));
    for (const NodeFields& n : c.nodes) f.blocks.push_back({0, false, SceneNodeBlock(f, n)});
    for (const auto& [next, target] : c.controllers) f.blocks.push_back({1, false, ControllerBlock(f, 0x4C, next, target)});
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << c.what << ": " << in.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiTimeController* last = root->GetControllers();
    ASSERT_NE(last, nullptr) << c.what;
    while (last->GetNext()) last = last->GetNext();
    if (c.targetKept) {
      EXPECT_EQ(last->GetTarget(), root) << c.what;
    } else {
      EXPECT_EQ(last->GetTarget(), nullptr) << c.what;
    }
    // The tree still has to take an update when a controller in its chain has lost its target.
    root->Update(1.0f);
  }
}

// A controller heads one object's chain or follows one controller: a second link to it from
// a file is dropped with one line, and the file still loads.
TEST_F(SceneStreamTest, ControllersFromFilesSitInOneChain) {
  platform::test::CaptureDebugOutput(true);
  struct Case {
    const char* what;
    std::vector<NodeFields> nodes;                         // blocks 0..n-1, node 1 a child of node 0
    std::vector<std::pair<int32_t, int32_t>> controllers;  // (next, target), blocks after the nodes
    std::vector<size_t> chainLengths;                      // per node
    bool dropped;
  };
  // Two nodes come first in each case, so a controller field of 2 names the first controller and 3
  // the second.
  NodeFields first;
  first.controller = 2;
  first.children = {1};
  NodeFields sameHead;
  sameHead.controller = 2;
  NodeFields ownHead;
  ownHead.controller = 3;
  // In the second case both nodes name controller 2: root keeps it and the child ends up with
  // none. In the third, controller 2 names 3 as next while the child heads its chain with 3. The
  // head link stays and the next link is dropped, so each chain has length 1.
  const Case cases[] = {
      {"each node its own controller", {first, ownHead}, {{-1, 0}, {-1, 1}}, {1, 1}, false},
      {"a child naming the root's controller", {first, sameHead}, {{-1, 0}}, {1, 0}, true},
      {"a next naming another chain's head", {first, ownHead}, {{3, 0}, {-1, 1}}, {1, 1}, true},
  };
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 3, 0, 9));
    for (const NodeFields& n : c.nodes) f.blocks.push_back({0, false, SceneNodeBlock(f, n)});
    for (const auto& [next, target] : c.controllers) f.blocks.push_back({1, false, ControllerBlock(f, 0x4C, next, target)});
    platform::test::ClearDebugOutput();
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << c.what << ": " << in.GetLastErrorMessage();
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr) << c.what;
    for (size_t i = 0; i < c.nodes.size(); ++i) {
      NiAVObject* node = i == 0 ? root : root->GetAt(0);
      ASSERT_NE(node, nullptr) << c.what;
      size_t length = 0;
      for (NiTimeController* k = node->GetControllers(); k; k = k->GetNext()) ++length;
      EXPECT_EQ(length, c.chainLengths[i]) << c.what << " node " << i;
    }
    const std::string line = c.dropped ? "NiTimeController: NiTestSceneController linked into a second chain, link dropped\n" : "";
    EXPECT_EQ(platform::test::DebugOutput(), line) << c.what;
  }
  platform::test::CaptureDebugOutput(false);
}

// The link back from a collision object is kept only if it names the node that owns the object.
// Otherwise it is null, while the node still keeps its collision object.
TEST_F(SceneStreamTest, CollisionObjectsFromFilesPointOnlyAtTheirOwners) {
  struct Case {
    const char* what;
    int32_t sceneLink;
    bool keepsOwner;
  };
  // Blocks: 0 node owning collision 2, with child 1; 2 the collision object.
  const Case cases[] = {{"names the owner", 0, true}, {"names another node", 1, false}, {"names nothing", -1, false}};
  for (const Case& c : cases) {
    NifFileLayout f = LayoutFor(Version(20, 3, 0, 9));
    // Replaces the default types, so type index 1 now means a collision object instead of a
    // controller.
    f.types = {"NiNode", "NiTestCollision"};
    NodeFields owner;
    owner.collision = 2;
    owner.children = {1};
    f.blocks.push_back({0, false, SceneNodeBlock(f, owner)});
    f.blocks.push_back({0, false, SceneNodeBlock(f, NodeFields())});
    f.blocks.push_back({1, false, CollisionBlock(f, c.sceneLink)});
    NiNifStream in;
    ASSERT_TRUE(Load(in, BuildNif(f))) << c.what;
    auto* root = NiDynamicCast<NiNode>(in.GetObjectAt(0));
    ASSERT_NE(root, nullptr);
    NiCollisionObject* collision = root->GetCollisionObject();
    ASSERT_NE(collision, nullptr) << c.what;
    EXPECT_EQ(collision->GetSceneObject(), c.keepsOwner ? root : nullptr) << c.what;
  }
  // A scene object that dies while its collision object lives on elsewhere leaves it.
  NiPointer<TestCollision> kept;
  {
    NiPointer<TestLeaf> leaf = new TestLeaf;
    // kept holds a second reference, so the collision object outlives the leaf at the end of this
    // block. The leaf has to clear the link back to itself, which would dangle otherwise.
    kept = new TestCollision(leaf);
    EXPECT_EQ(kept->GetSceneObject(), leaf.Get());
  }
  EXPECT_EQ(kept->GetSceneObject(), nullptr);
}

// The block claims 0x10000000 entries, that is 268435456, but carries one. The load has to fail on
// such a count.
TEST_F(SceneStreamTest, PaletteEntriesOfHugeCountsAreRefused) {
  NifFileLayout f = LayoutFor(Version(20, 3, 0, 9));
  f.types = {"NiDefaultAVObjectPalette"};
  NifBlockWriter w(f);
  w.ObjectPart();
  w.I32(-1);
  w.U32(0x10000000u);
  w.Text("x").I32(-1);
  f.blocks.push_back({0, false, w.Bytes()});
  NiNifStream in;
  EXPECT_FALSE(Load(in, BuildNif(f)));
}

// A file that names its block type NiCollisionSwitch gives a plain NiNode. The old name is not
// remembered, so saving the object again writes NiNode.
TEST_F(SceneStreamTest, CollisionSwitchLoadsAsANodeAndSavesAsOne) {
  NiNodePtr node = new NiNode;
  node->SetName("switch");
  std::vector<uint8_t> bytes = Save({node});
  // Rename the block type in the header's table (32-bit length, then the name).
  const std::string text(bytes.begin(), bytes.end());
  const size_t at = text.find("NiNode");
  ASSERT_NE(at, std::string::npos);
  NifByteBuilder entry;
  entry.Text("NiCollisionSwitch");
  // The name starts at position at, with its 4 length bytes in front, so the range from at - 4 to
  // at + 6 is the whole old entry of 10 bytes. The new one has 4 + 17 = 21 bytes. The length has
  // to be replaced with the name, or the rest of the header would be read from the wrong place.
  bytes.erase(bytes.begin() + long(at) - 4, bytes.begin() + long(at) + 6);
  bytes.insert(bytes.begin() + long(at) - 4, entry.Bytes().begin(), entry.Bytes().end());

  NiNifStream in;
  ASSERT_TRUE(Load(in, bytes)) << in.GetLastErrorMessage();
  NiObject* loaded = in.GetObjectAt(0);
  // IsExactKindOf does not accept a derived class, so the object is a NiNode itself.
  EXPECT_TRUE(NiObject::IsExactKindOf(NiNode::ms_RTTI, loaded));
  EXPECT_TRUE(node->IsEqual(loaded));
  const std::vector<uint8_t> again = Save({loaded});
  const std::string saved(again.begin(), again.end());
  EXPECT_NE(saved.find("NiNode"), std::string::npos);
  EXPECT_EQ(saved.find("NiCollisionSwitch"), std::string::npos);
}

// Does not use the fixture, because it runs the engine's startup and shutdown itself. The hooks
// have to be installed before NiEngineStartup for the scene classes to be registered by it, and
// the shutdown takes the registration back.
TEST(SceneStartup, EngineStartRegistersTheSceneClasses) {
  NiSceneInstallStartupHooks();
  NiEngineStartup(nullptr);
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiNode"), nullptr);
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiCamera"), nullptr);
  EXPECT_NE(NiObjectFactory::GetCreateFunction("NiDefaultAVObjectPalette"), nullptr);
  EXPECT_TRUE(NiMainClassesRegistered());
  NiEngineShutdown();
  EXPECT_FALSE(NiMainClassesRegistered());
  NiMainInstallStartupHooks();
}
