/*
 * Builds small trees of NiNode objects with test leaves, lights, properties, controllers and
 * collision objects, runs one scene graph operation on them and checks the result. Results come
 * back through returned pointers, child slots, world transforms and bounds, or through counters
 * and fields that the test doubles fill when a virtual call reaches them. World data is read after
 * an Update, and the selected-update tests first run Update, then StoreModelBound, then
 * ComputeSelectiveUpdateFlags, because each step uses what the one before it left. Default
 * properties and renderer hooks are set through global calls, so the tests that install them also
 * reset them at their end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/scene/NiMath.h"
#include "scenegraph/core/scene/NiSceneServices.h"
#include "tests/scenegraph/core/scene/SceneTestObjects.h"

using scenetest::MakeTransform;
using scenetest::Near;
using scenetest::SceneTest;
using scenetest::TestCollision;
using scenetest::TestController;
using scenetest::TestLeaf;
using scenetest::TestLight;
using scenetest::TestProperty;

namespace {

// Copies the used slots in order and keeps empty ones as null, so a comparison checks positions
// and used size as well as the children. The pointers are raw and keep no child alive.
std::vector<NiAVObject*> Slots(const NiNode* node) {
  std::vector<NiAVObject*> slots;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) slots.push_back(node->GetAt(i));
  return slots;
}

// Records before it calls OnVisible, so a node stands ahead of whatever its own OnVisible hands
// back to Process. The order of seen is therefore parent first, then children.
class NodeRecordingCuller : public NiCullingProcess {
public:
  void Process(NiAVObject* object) override {
    seen.push_back(object);
    object->OnVisible(*this);
  }
  std::vector<NiAVObject*> seen;
};

}  // namespace

// Outside the unnamed namespace: the tests derive from it, and in the unity build this file is an
// included one.
class NodeTest : public SceneTest {};

TEST_F(NodeTest, DetachedMiddleSlotIsRefilledOnlyOnRequest) {
  NiNodePtr node = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf, c = new TestLeaf, d = new TestLeaf, e = new TestLeaf;
  node->AttachChild(a);
  node->AttachChild(b);
  node->AttachChild(c);
  EXPECT_EQ(node->GetFlags() & NiAVObject::IS_NODE, NiAVObject::IS_NODE);

  // The returned pointer holds a reference of its own. The emptied middle slot stays in place, so
  // the child count drops to 2 while the used size remains 3.
  NiAVObjectPtr removed = node->DetachChild(b);
  EXPECT_EQ(removed.Get(), b.Get());
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(Slots(node), (std::vector<NiAVObject*>{a, nullptr, c}));
  EXPECT_EQ(node->GetChildCount(), 2u);

  // With false the child goes behind the last used slot even though slot 1 is free; with true, as
  // in the next call, the first empty slot is taken.
  node->AttachChild(d, false);
  EXPECT_EQ(Slots(node), (std::vector<NiAVObject*>{a, nullptr, c, d}));
  node->AttachChild(e, true);
  EXPECT_EQ(Slots(node), (std::vector<NiAVObject*>{a, e, c, d}));
  EXPECT_EQ(node->GetChildCount(), 4u);

  // Index 9 lies past the four used slots, and b was detached earlier. Both calls give null and
  // leave the node as it is.
  EXPECT_EQ(node->DetachChildAt(9).Get(), nullptr);
  EXPECT_EQ(node->DetachChild(b).Get(), nullptr);
  // The last slot shrinks the used size by exactly one.
  node->DetachChildAt(2);
  // Slot 2 is already empty here. Removing slot 3 takes the used size from 4 to 3 and no further:
  // the empty slot 2 is not trimmed along with it.
  node->DetachChildAt(3);
  EXPECT_EQ(Slots(node), (std::vector<NiAVObject*>{a, e, nullptr}));
}

TEST_F(NodeTest, AttachingMovesChildrenBetweenParents) {
  NiNodePtr first = new NiNode, second = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf, c = new TestLeaf;
  first->AttachChild(a);
  first->AttachChild(b);
  first->AttachChild(c);

  second->AttachChild(b);  // not the last slot: used size stays
  EXPECT_EQ(b->GetParent(), second.Get());
  EXPECT_EQ(Slots(first), (std::vector<NiAVObject*>{a, nullptr, c}));
  second->AttachChild(c);  // the last slot: used size shrinks
  EXPECT_EQ(Slots(first), (std::vector<NiAVObject*>{a, nullptr}));
  EXPECT_EQ(Slots(second), (std::vector<NiAVObject*>{b, c}));

  // Again to its own parent: the old slot empties first, then the child is appended.
  first->AttachChild(a);
  // The list was {a, null}. Slot 0 is not the last one, so emptying it keeps the size at 2, and
  // the append then lands in slot 2.
  EXPECT_EQ(Slots(first), (std::vector<NiAVObject*>{nullptr, nullptr, a}));
  // Slot 2 is the last one, so emptying it shrinks the list to {null, null}. The first free slot
  // is then 0, which gives {a, null}.
  first->AttachChild(a, true);
  EXPECT_EQ(Slots(first), (std::vector<NiAVObject*>{a, nullptr}));
  EXPECT_EQ(first->GetChildCount(), 1u);
}

TEST_F(NodeTest, SetAtReplacesAndGrows) {
  NiNodePtr node = new NiNode(2);
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf;
  // SetAt returns the previous occupant, here none. Writing slot 5 of a node constructed with 2
  // must grow the storage and raise the used size to 6, with slots 0 to 4 empty.
  EXPECT_EQ(node->SetAt(5, a).Get(), nullptr);
  EXPECT_EQ(node->GetArrayCount(), 6u);
  EXPECT_GE(node->GetCapacity(), 6u);
  EXPECT_EQ(a->GetParent(), node.Get());
  // Replacing hands back the old child with its parent cleared. The child count stays 1, because
  // one child left and one came.
  NiAVObjectPtr old = node->SetAt(5, b);
  EXPECT_EQ(old.Get(), a.Get());
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(node->GetChildCount(), 1u);
  // An empty slot past the end still raises the used size.
  node->SetAt(7, nullptr);
  EXPECT_EQ(node->GetArrayCount(), 8u);
  EXPECT_EQ(node->GetChildCount(), 1u);
  // A new child for a slot past the 16-bit limit, or the node itself, is refused and freed.
  const uint32_t live = NiRefObject::GetLiveObjectCount();
  EXPECT_EQ(node->SetAt(NiNode::MAX_CHILDREN, new TestLeaf).Get(), nullptr);
  // Cut down to 16 bits, 70000 would become 4464 and look like a usable slot, so the range has to
  // be tested on the full value.
  EXPECT_EQ(node->SetAt(70000, new TestLeaf).Get(), nullptr);
  // The node is refused as its own child. The live count below also shows that the two refused
  // leaves, which had no other holder, were destroyed.
  EXPECT_EQ(node->SetAt(0, node).Get(), nullptr);
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), live);
  EXPECT_EQ(node->GetArrayCount(), 8u);
}

TEST_F(NodeTest, DetachedChildLivesOnlyAsLongAsItsHolder) {
  const uint32_t before = NiRefObject::GetLiveObjectCount();
  NiNodePtr node = new NiNode;
  // The leaf is passed without a pointer kept here, so from now on the node's slot is what keeps
  // it alive.
  node->AttachChild(new TestLeaf);
  {
    // The slot gives up its reference to the returned pointer, hence the count of 1. Leaving the
    // block frees the leaf, and only the node remains above the starting count.
    NiAVObjectPtr child = node->DetachChildAt(0);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetRefCount(), 1u);
  }
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), before + 1);
  node->AttachChild(new TestLeaf);
  // Dropping the last reference to the node must release its remaining child too, which brings the
  // count back to where it began.
  node = nullptr;
  EXPECT_EQ(NiRefObject::GetLiveObjectCount(), before);
}

TEST_F(NodeTest, CyclesAreRefused) {
  NiNodePtr root = new NiNode, mid = new NiNode;
  root->AttachChild(mid);
  // Three ways to close a loop: a node under itself, a root under itself and a root under its own
  // descendant. A refusal must also leave existing links alone, so mid stays the one child of
  // root.
  mid->AttachChild(mid);
  root->AttachChild(root);
  mid->AttachChild(root);
  EXPECT_EQ(mid->SetAt(0, root).Get(), nullptr);
  EXPECT_EQ(mid->GetChildCount(), 0u);
  EXPECT_EQ(root->GetChildCount(), 1u);
  EXPECT_EQ(root->GetParent(), nullptr);
  // Update walks down through the children, so a cycle that had slipped in would keep this call
  // from returning.
  root->Update(0.0f);  // terminates
}

TEST_F(NodeTest, UpdateComposesWorldTransformsAndMergesBounds) {
  NiNodePtr root = new NiNode, mid = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf, empty = new TestLeaf;
  GeMatrix3 quarter;
  quarter.MakeZRotation(NI_HALF_PI);
  root->SetLocalTransform(MakeTransform(quarter, {10, 0, 0}, 2.0f));
  mid->SetTranslate(GePoint3{1, 0, 0});
  a->SetTranslate(GePoint3{0, 1, 0});
  b->SetTranslate(GePoint3{0, -1, 0});
  // A radius of zero marks a bound as empty. The leaf sits far away at (100, 100, 100), so merging
  // it by mistake would shift the centre of mid's bound visibly.
  empty->m_fModelRadius = 0.0f;
  empty->SetTranslate(GePoint3{100, 100, 100});
  root->AttachChild(mid);
  mid->AttachChild(a);
  mid->AttachChild(empty);
  mid->AttachChild(b);
  root->Update(0.0f);

  const GeTransform expected = root->GetLocalTransform() * mid->GetLocalTransform() * a->GetLocalTransform();
  // Compared exactly, not with Near: the world transform has to be the product taken in this
  // order, parent on the left.
  EXPECT_TRUE(a->GetWorldTransform() == expected);
  // (0,1,0) -> rotated (1,0,0) and (1,0,0) -> (0,-1,0), both scaled by 2, plus (10,0,0).
  EXPECT_TRUE(Near(a->GetWorldTranslate(), GePoint3{12, -2, 0}));
  // In root's frame b is at (1,-1,0). Rotation makes that (-1,-1,0), scaling by 2 gives (-2,-2,0),
  // and adding (10,0,0) gives (8,-2,0).
  EXPECT_TRUE(Near(b->GetWorldTranslate(), GePoint3{8, -2, 0}));
  // Two spheres of radius 2, four apart; the empty leaf is skipped.
  EXPECT_TRUE(Near(mid->GetWorldBound().GetCenter(), GePoint3{10, -2, 0}));
  // The merged sphere spans the gap plus both radii: (4 + 2 + 2) / 2 = 4.
  EXPECT_FLOAT_EQ(mid->GetWorldBound().GetRadius(), 4.0f);
  EXPECT_EQ(root->GetWorldBound(), mid->GetWorldBound());

  // Moving one leaf and updating it alone carries the bound up to the root.
  a->SetTranslate(GePoint3{0, 5, 0});
  // The leaf now lies at (1,5,0) in root's frame, which rotates to (5,-1,0), scales to (10,-2,0)
  // and ends at (20,-2,0). The centres are then 12 apart, so the merged radius becomes (12 + 2 +
  // 2) / 2 = 8.
  a->Update(0.0f);
  EXPECT_TRUE(Near(a->GetWorldTranslate(), GePoint3{20, -2, 0}));
  EXPECT_EQ(root->GetWorldBound(), mid->GetWorldBound());
  EXPECT_GT(root->GetWorldBound().GetRadius(), 6.0f);
}

TEST_F(NodeTest, OrphanUpdateUsesLocalAndEmptyNodesStayEmpty) {
  NiPointer<TestLeaf> leaf = new TestLeaf;
  leaf->SetLocalTransform(MakeTransform(GeMatrix3(), {1, 2, 3}, 4.0f));
  // Without a parent there is nothing to compose with, so the world transform must equal the local
  // one exactly.
  leaf->Update(0.0f);
  EXPECT_TRUE(leaf->GetWorldTransform() == leaf->GetLocalTransform());

  NiNodePtr node = new NiNode;
  NiPointer<TestLeaf> e1 = new TestLeaf, e2 = new TestLeaf;
  e1->m_fModelRadius = e2->m_fModelRadius = 0.0f;
  node->AttachChild(e1);
  node->AttachChild(e2);
  node->Update(0.0f);
  EXPECT_EQ(node->GetWorldBound().GetRadius(), 0.0f);
  NodeRecordingCuller culler;
  // The node itself reaches the culler despite its empty bound, but its two leaves of radius zero
  // do not.
  node->Cull(culler);
  EXPECT_EQ(culler.seen, (std::vector<NiAVObject*>{node}));
}

TEST_F(NodeTest, CullingSkipsApplicationCulledSubtrees) {
  NiNodePtr root = new NiNode, hidden = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf;
  root->AttachChild(a);
  root->AttachChild(hidden);
  hidden->AttachChild(b);
  // The flag is set on the inner node alone. Neither hidden nor b may show up below, although b is
  // not flagged itself.
  hidden->SetAppCulled(true);
  root->Update(0.0f);
  NodeRecordingCuller culler;
  root->Cull(culler);
  EXPECT_EQ(culler.seen, (std::vector<NiAVObject*>{root, a}));
}

TEST_F(NodeTest, LeafSelectiveFlags) {
  // The first five fields are the input, the next two the values expected back through the
  // reference arguments, and bits the flags expected on the leaf.
  struct Case {
    bool animatedFlag, transformController, plainController, propertyController, force;
    bool selective, rigid;
    uint16_t bits;  // of 0x1E
  };
  // Across the rows, 0x02 follows the selective column, 0x04 appears for the animated flag, a
  // transform controller or force, 0x08 for a property controller, and 0x10 in every row. The
  // second row gives 0x02 + 0x04 + 0x10 = 0x16. A leaf can thus carry 0x10 while the rigid answer
  // to its caller is false.
  const Case cases[] = {
      {false, false, false, false, false, false, true, 0x10},
      {true, false, false, false, false, true, false, 0x16},
      {false, true, false, false, false, true, false, 0x16},
      {false, false, true, false, false, true, true, 0x12},
      {false, false, false, true, false, true, true, 0x1A},
      {false, false, false, false, true, true, true, 0x16},
  };
  for (const Case& c : cases) {
    NiPointer<TestLeaf> leaf = new TestLeaf;
    // Starts with 0x02, 0x04 and 0x08 set and 0x10 clear, so stale bits must be cleared and 0x10
    // must really be written. The first row goes from 0x0E to 0x10.
    leaf->SetFlags(uint16_t(0x000E | (c.animatedFlag ? NiAVObject::ANIMATED_TRANSFORMS : 0)));
    if (c.transformController || c.plainController) {
      TestController* controller = new TestController;
      controller->m_bTransform = c.transformController;
      controller->SetTarget(leaf);
    }
    if (c.propertyController) {
      TestProperty* property = new TestProperty;
      (new TestController)->SetTarget(property);
      leaf->AddProperty(property);
    }
    // Both start as the opposite of the expected value, so a call that left them untouched would
    // fail.
    bool selective = !c.selective;
    bool rigid = !c.rigid;
    // The answer says whether property controllers were found.
    EXPECT_EQ(leaf->ComputeSelectiveUpdateFlags(selective, c.force, rigid), c.propertyController);
    EXPECT_EQ(selective, c.selective);
    EXPECT_EQ(rigid, c.rigid);
    EXPECT_EQ(leaf->GetFlags() & 0x1E, c.bits) << c.animatedFlag << c.transformController << c.plainController
                                                << c.propertyController << c.force;
  }
}

TEST_F(NodeTest, SelectiveUpdateTouchesOnlyTheAnimatedBranch) {
  NiNodePtr root = new NiNode, animated = new NiNode, still = new NiNode;
  NiPointer<TestLeaf> moving = new TestLeaf, quiet = new TestLeaf, quiet2 = new TestLeaf;
  root->AttachChild(animated);
  root->AttachChild(still);
  animated->AttachChild(moving);
  still->AttachChild(quiet);
  root->AttachChild(quiet2);
  NiPointer<TestController> controller = new TestController;
  // Marks the controller as one that drives the transform. This is what makes the leaf below
  // animated need an update, although that leaf has no controller.
  controller->m_bTransform = true;
  controller->SetTarget(animated);
  root->Update(0.0f);
  root->StoreModelBound();

  bool selective = false, rigid = true;
  // False, because no property controller exists in the tree; whether a selected update is needed
  // comes back in selective.
  EXPECT_FALSE(root->ComputeSelectiveUpdateFlags(selective, false, rigid));
  EXPECT_TRUE(selective);
  EXPECT_TRUE(animated->GetSelectiveUpdate());
  EXPECT_TRUE(animated->GetSelectiveUpdateRigid());
  EXPECT_FALSE(still->GetSelectiveUpdate());
  EXPECT_FALSE(quiet->GetSelectiveUpdate());
  EXPECT_TRUE(moving->GetSelectiveUpdate());
  // The rigid flag is judged per node: animated moves as one piece with its leaf, while root has
  // one branch that moves and others that stand still.
  EXPECT_FALSE(root->GetSelectiveUpdateRigid());

  const int quietBefore = quiet->m_iWorldUpdates + quiet2->m_iWorldUpdates;
  const int movingBefore = moving->m_iWorldUpdates;
  root->UpdateSelected(3.0f);
  // One run came from the full Update and one from the selected one.
  EXPECT_EQ(controller->m_iUpdates, 2);
  EXPECT_EQ(quiet->m_iWorldUpdates + quiet2->m_iWorldUpdates, quietBefore);
  EXPECT_EQ(moving->m_iWorldUpdates, movingBefore + 1);
  // The controller ran at time 3 and put that value into x of animated; the leaf, with no offset
  // of its own, follows to (3,0,0).
  EXPECT_TRUE(Near(moving->GetWorldTranslate(), GePoint3{3, 0, 0}));
  // Bounds are merged from every child, updated or not.
  NiBoundSphere expected = root->GetWorldBound();
  // A full pass at the same time must arrive at the same bound, which shows that the selected pass
  // did not drop the branches it skipped.
  root->Update(3.0f);
  EXPECT_EQ(root->GetWorldBound(), expected);
}

TEST_F(NodeTest, RigidPassMovesTheStoredModelBound) {
  NiNodePtr root = new NiNode, rigid = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf;
  a->SetTranslate(GePoint3{1, 0, 0});
  b->SetTranslate(GePoint3{-1, 0, 0});
  root->AttachChild(rigid);
  rigid->AttachChild(a);
  rigid->AttachChild(b);
  rigid->SetFlags(uint16_t(rigid->GetFlags() | NiAVObject::ANIMATED_TRANSFORMS));
  rigid->SetTranslate(GePoint3{5, 0, 0});
  root->Update(0.0f);
  // Needs the world bounds from the Update above. The leaves lie at x = 6 and x = 4, so the world
  // bound is centred on (5,0,0) with radius (2 + 1 + 1) / 2 = 2; expressed in the node's own
  // frame, its centre is the origin.
  root->StoreModelBound();
  EXPECT_TRUE(Near(rigid->GetModelBound().GetCenter(), GePoint3{0, 0, 0}));
  EXPECT_FLOAT_EQ(rigid->GetModelBound().GetRadius(), 2.0f);

  bool selective = false, isRigid = false;
  root->ComputeSelectiveUpdateFlags(selective, false, isRigid);
  // Root counts as rigid although its only child carries the animated flag; in the branch test
  // above, a root with three children did not.
  EXPECT_TRUE(root->GetSelectiveUpdateRigid());
  EXPECT_EQ(rigid->GetFlags() & 0x16, 0x16);

  rigid->SetTranslate(GePoint3{0, 7, 0});
  // The stored bound, centred on the origin, is carried along by the new transform to (0,7,0). The
  // leaves below still need new world transforms, as the check on a shows.
  root->UpdateSelected(1.0f);
  EXPECT_TRUE(Near(rigid->GetWorldBound().GetCenter(), GePoint3{0, 7, 0}));
  EXPECT_TRUE(Near(a->GetWorldTranslate(), GePoint3{1, 7, 0}));
}

namespace {

// A leaf with its own selected pass, as geometry and cameras have.
class SelectedPassLeaf : public TestLeaf {
public:
  int m_iSelectedPasses = 0;
  // Counts the call and then runs the inherited pass, so the leaf is still updated as a TestLeaf
  // would be.
  void UpdateSelectedDownwardPass(float time) override {
    ++m_iSelectedPasses;
    TestLeaf::UpdateSelectedDownwardPass(time);
  }
};

}  // namespace

TEST_F(NodeTest, RigidPassOfALeafRunsItsOwnSelectedPass) {
  NiNodePtr root = new NiNode;
  NiPointer<SelectedPassLeaf> leaf = new SelectedPassLeaf;
  root->AttachChild(leaf);
  (new TestController)->SetTarget(leaf);
  root->SetFlags(uint16_t(root->GetFlags() | NiAVObject::ANIMATED_TRANSFORMS));
  bool selective = false, rigid = false;
  root->ComputeSelectiveUpdateFlags(selective, false, rigid);
  ASSERT_TRUE(leaf->GetSelectiveUpdate() && leaf->GetSelectiveUpdateRigid());
  // The animated flag on root and the controller on the leaf bring both into the selected pass.
  // Even on the rigid path, root has to go through the leaf's virtual method, and exactly once.
  root->UpdateSelected(1.0f);
  EXPECT_EQ(leaf->m_iSelectedPasses, 1);
  leaf->UpdateSelected(2.0f);
  EXPECT_EQ(leaf->m_iSelectedPasses, 2);
}

TEST_F(NodeTest, PropertiesArePushedDownWithoutTouchingSiblings) {
  NiPointer<TestProperty> defaultAlpha = new TestProperty(NiProperty::ALPHA, 0);
  NiPointer<TestProperty> defaultZ = new TestProperty(NiProperty::ZBUFFER, 0);
  // Defaults fill the types that no object on the path to a leaf supplies. They are held
  // statically, outside this test's objects, so they are released again at the end.
  NiPropertyState::SetDefaultProperty(NiProperty::ALPHA, defaultAlpha);
  NiPropertyState::SetDefaultProperty(NiProperty::ZBUFFER, defaultZ);

  NiNodePtr root = new NiNode, mid = new NiNode;
  NiPointer<TestLeaf> inner = new TestLeaf, outer = new TestLeaf;
  root->AttachChild(mid);
  root->AttachChild(outer);
  mid->AttachChild(inner);
  NiPointer<TestProperty> rootAlpha = new TestProperty(NiProperty::ALPHA, 1);
  NiPointer<TestProperty> early = new TestProperty(NiProperty::ALPHA, 2);
  NiPointer<TestProperty> late = new TestProperty(NiProperty::ALPHA, 3);
  NiPointer<TestProperty> midZ = new TestProperty(NiProperty::ZBUFFER, 4);
  root->AddProperty(rootAlpha);
  mid->AddProperty(early);  // head insertion: list is midZ, late, early
  mid->AddProperty(late);
  mid->AddProperty(midZ);
  // A lookup walks from the head and returns the first match, late. The property state below
  // resolves to early instead, because there the entry nearer the tail overrides.
  EXPECT_EQ(mid->GetProperty(NiProperty::ALPHA), late.Get());

  root->UpdateProperties();
  ASSERT_TRUE(inner->m_spState && outer->m_spState);
  EXPECT_EQ(inner->m_spState->GetProperty(NiProperty::ALPHA), early.Get());  // toward the tail wins
  EXPECT_EQ(inner->m_spState->GetProperty(NiProperty::ZBUFFER), midZ.Get());
  EXPECT_EQ(outer->m_spState->GetProperty(NiProperty::ALPHA), rootAlpha.Get());
  // midZ belongs to a sibling branch and must not leak into the state of outer, which falls back
  // to the default.
  EXPECT_EQ(outer->m_spState->GetProperty(NiProperty::ZBUFFER), defaultZ.Get());

  // From the middle of the tree: the ancestors' state is rebuilt first.
  inner->m_spState = nullptr;
  mid->RemoveProperty(NiProperty::ALPHA);  // removes `late`, the first of that type
  mid->RemoveProperty(NiProperty::ALPHA);  // then `early`
  EXPECT_EQ(mid->RemoveProperty(NiProperty::ALPHA).Get(), nullptr);
  // The update starts below root, yet with its own alpha entries gone mid must pass on the one
  // from root.
  mid->UpdateProperties();
  EXPECT_EQ(inner->m_spState->GetProperty(NiProperty::ALPHA), rootAlpha.Get());
  NiPropertyState::ReleaseDefaultProperties();
}

TEST_F(NodeTest, EffectsReachTheirSubtreeExceptUnaffectedNodes) {
  NiNodePtr root = new NiNode, mid = new NiNode;
  NiPointer<TestLeaf> inner = new TestLeaf, outer = new TestLeaf;
  root->AttachChild(mid);
  root->AttachChild(outer);
  mid->AttachChild(inner);
  NiPointer<TestLight> global = new TestLight, local = new TestLight(NiDynamicEffect::DIR_LIGHT);
  root->AttachEffect(global);
  root->AttachEffect(global);  // once only
  mid->AttachEffect(local);
  // Takes mid and what lies below it out of the reach of global, while the attachment to root
  // stays. The leaf under mid then sees just the light attached to mid itself.
  global->AttachUnaffectedNode(mid);
  // The effect keeps its own list of nodes, and attaching twice must not enter root twice.
  EXPECT_EQ(global->GetAffectedNodes().GetSize(), 1u);

  root->UpdateEffects();
  auto lights = [](const TestLeaf* leaf) {
    // A leaf without an effect state counts as having no lights.
    std::vector<NiDynamicEffect*> out;
    if (leaf->m_spEffects) leaf->m_spEffects->ForEachEffect([&](NiDynamicEffect* e) { out.push_back(e); });
    return out;
  };
  EXPECT_EQ(lights(outer), (std::vector<NiDynamicEffect*>{global}));
  EXPECT_EQ(lights(inner), (std::vector<NiDynamicEffect*>{local}));

  global->DetachUnaffectedNode(mid);
  mid->UpdateEffects();
  // Sorted by creation index, whatever the order of attachment.
  EXPECT_EQ(lights(inner), (std::vector<NiDynamicEffect*>{global, local}));

  // An effect that dies leaves no node pointing at it.
  local = nullptr;
  // The node's effect list does not keep an effect alive: dropping the pointer here destroys it,
  // and the entry in the list has to vanish with it.
  EXPECT_TRUE(mid->GetEffectList().IsEmpty());
  // Detaching clears both directions, the node's list and the effect's list of affected nodes.
  root->DetachAllEffects();
  EXPECT_TRUE(global->GetAffectedNodes().IsEmpty());
}

TEST_F(NodeTest, NamesAreFoundDepthFirst) {
  NiNodePtr root = new NiNode, left = new NiNode;
  NiPointer<TestLeaf> deep = new TestLeaf, shallow = new TestLeaf;
  root->AttachChild(left);
  root->AttachChild(shallow);
  left->AttachChild(deep);
  deep->SetName("Bip01");
  shallow->SetName("Bip01");
  root->SetName("Scene Root");
  // Both leaves carry the name. The one under left wins although it lies deeper, because slot 0 is
  // searched to the bottom before slot 1.
  EXPECT_EQ(root->GetObjectByName(NiInternedString("Bip01")), deep.Get());
  EXPECT_EQ(root->GetObjectByName(NiInternedString("Scene Root")), root.Get());
  // Names are compared with regard to case.
  EXPECT_EQ(root->GetObjectByName(NiInternedString("bip01")), nullptr);
  EXPECT_EQ(root->GetObjectByName(NiInternedString()), nullptr);
}

namespace {

class TransformRecorder : public TestLeaf {
public:
  // Keeps the arguments of the latest call and does not call the inherited method, so the child's
  // own transform stays as it was.
  void ApplyTransform(const GeMatrix3& r, const GePoint3& t, bool inParent) override {
    rotation = r;
    translation = t;
    parentFrame = inParent;
  }
  GeMatrix3 rotation;
  GePoint3 translation;
  bool parentFrame = false;
};

}  // namespace

TEST_F(NodeTest, ApplyTransformReexpressesInTheChildFrame) {
  NiNodePtr node = new NiNode;
  NiPointer<TransformRecorder> child = new TransformRecorder;
  node->AttachChild(child);
  const GeMatrix3 l = GeFromEulerAnglesXYZ(0.3f, -0.5f, 0.7f);
  node->SetLocalTransform(MakeTransform(l, {1, -2, 3}, 2.0f));
  const GeMatrix3 r = GeFromEulerAnglesXYZ(-0.2f, 0.4f, 0.9f);
  const GePoint3 t{0.5f, 1.0f, -1.5f};
  // Given in the node's own frame, the rotation and translation already fit the children, whose
  // parent frame that is. They are passed on unchanged, with the flag turned to true.
  node->ApplyTransform(r, t, false);
  EXPECT_TRUE(child->rotation == r && child->translation == t && child->parentFrame);

  // Moving the node's points by (R, t) in the parent's frame is the same as moving them by
  // what the children receive, in the node's own frame.
  node->ApplyTransform(r, t, true);
  const GeTransform& local = node->GetLocalTransform();
  for (const GePoint3& q : {GePoint3{0, 0, 0}, GePoint3{1, 0, 0}, GePoint3{0, 1, 0}, GePoint3{0.3f, -2, 5}}) {
    const GePoint3 moved = r.Transform(local.Apply(q)) + t;
    // With local rotation L, scale s and translation T, equality for every point requires the
    // child to receive the rotation inverse(L) * R * L and the translation inverse(L) * (R * T + t
    // - T) / s, here with s = 2.
    const GePoint3 inNode = child->rotation.Transform(q) + child->translation;
    EXPECT_TRUE(Near(local.Apply(inNode), moved, 1e-4f));
  }
}

TEST_F(NodeTest, CollisionObjectsFollowTheirSceneObject) {
  NiPointer<TestLeaf> leaf = new TestLeaf;
  // The constructor links both sides, so no SetCollisionObject call is needed.
  TestCollision* collision = new TestCollision(leaf);
  EXPECT_EQ(leaf->GetCollisionObject(), collision);
  EXPECT_EQ(collision->GetSceneObject(), leaf.Get());
  leaf->Update(0.0f);
  EXPECT_EQ(collision->m_iWorldUpdates, 1);

  NiPointer<TestLeaf> other = new TestLeaf;
  NiPointer<TestCollision> second = new TestCollision;
  other->SetCollisionObject(second);
  EXPECT_EQ(second->GetSceneObject(), other.Get());
  // The scene object goes first: the collision object kept alive elsewhere forgets it.
  other = nullptr;
  // The back pointer must be cleared when the scene object is destroyed, or a collision object
  // that outlives it would point at freed memory.
  EXPECT_EQ(second->GetSceneObject(), nullptr);

  NiPointer<TestCollision> a = new TestCollision, b = new TestCollision;
  EXPECT_TRUE(a->IsEqual(b));
  NiPointer<TestLeaf> holder = new TestLeaf;
  holder->SetCollisionObject(a);
  // Having a scene object is part of equality: a has one now, b has none.
  EXPECT_FALSE(a->IsEqual(b));
}

TEST_F(NodeTest, ControllersOfObjectsAndPropertiesRunInChainOrder) {
  NiNodePtr root = new NiNode;
  NiPointer<TestLeaf> leaf = new TestLeaf;
  root->AttachChild(leaf);
  NiPointer<TestProperty> property = new TestProperty;
  leaf->AddProperty(property);
  NiPointer<TestController> onProperty = new TestController, onLeaf = new TestController, onRoot = new TestController;
  onProperty->SetTarget(property);
  onLeaf->SetTarget(leaf);
  onRoot->SetTarget(root);

  root->UpdateControllers(1.0f);
  EXPECT_EQ(onRoot->m_iUpdates, 1);
  EXPECT_EQ(onLeaf->m_iUpdates, 1);
  EXPECT_EQ(onProperty->m_iUpdates, 1);
  // With false, controllers on the leaf's properties are left out, so only onLeaf advances.
  leaf->UpdateObjectControllers(2.0f, false);
  EXPECT_EQ(onLeaf->m_iUpdates, 2);
  EXPECT_EQ(onProperty->m_iUpdates, 1);
  // With false, Update refreshes the tree without running controllers.
  root->Update(3.0f, false);
  EXPECT_EQ(onLeaf->m_iUpdates, 2);

  // Starting and stopping from root must reach the controllers of child objects and of their
  // properties too.
  NiTimeController::StopAnimations(root);
  EXPECT_FALSE(onRoot->GetActive() || onLeaf->GetActive() || onProperty->GetActive());
  NiTimeController::StartAnimationsAtTime(root, 4.0f);
  EXPECT_TRUE(onRoot->GetActive() && onLeaf->GetActive() && onProperty->GetActive());
}

TEST_F(NodeTest, CloningSharesPropertiesAndFollowsTheEffectRelation) {
  NiNodePtr root = new NiNode;
  NiNodePtr lit = new NiNode;
  NiPointer<TestLeaf> a = new TestLeaf, b = new TestLeaf;
  root->AttachChild(lit);
  root->SetAt(2, a);  // slot 1 stays empty
  lit->AttachChild(b);
  NiPointer<TestProperty> shared = new TestProperty(NiProperty::ALPHA, 9);
  a->AddProperty(shared);
  b->AddProperty(shared);
  new TestCollision(a);
  NiPointer<TestLight> inside = new TestLight, outside = new TestLight;
  // Appended as slot 3 and not put into the empty slot 1, which is why the clone is expected to
  // have 4 slots with a gap at 1.
  root->AttachChild(inside);
  lit->AttachEffect(inside);
  lit->AttachEffect(outside);

  for (uint32_t relation : {0u, 1u, 2u}) {
    // A new process for each pass, so copies recorded while cloning with one relation are not
    // reused for the next.
    NiCloningProcess process;
    process.m_eCopyType = NiCloningProcess::COPY_EXACT;
    process.m_eDynamicEffectRelationBehavior = relation;
    process.m_eAffectedNodeRelationBehavior = 0;  // the nodes' side only; effects carry theirs too
    NiNodePtr clone = NiDynamicCast<NiNode>(root->Clone(process));
    ASSERT_TRUE(clone);
    // The clone has to equal the source just for relation 2, the one case that keeps both effects;
    // for 0 and 1 the second operand lets the check pass.
    EXPECT_TRUE(clone->IsEqual(root) || relation != 2);
    EXPECT_EQ(clone->GetArrayCount(), 4u);
    EXPECT_EQ(clone->GetAt(1), nullptr);
    NiNode* litClone = NiDynamicCast<NiNode>(clone->GetAt(0));
    NiAVObject* aClone = clone->GetAt(2);
    NiAVObject* bClone = litClone->GetAt(0);
    ASSERT_TRUE(litClone && aClone && bClone);
    EXPECT_NE(aClone->GetProperty(NiProperty::ALPHA), shared.Get());
    // The property is copied, but once per process: the two leaves shared one before and must
    // share one copy afterwards.
    EXPECT_EQ(aClone->GetProperty(NiProperty::ALPHA), bClone->GetProperty(NiProperty::ALPHA));
    ASSERT_TRUE(aClone->GetCollisionObject());
    EXPECT_EQ(aClone->GetCollisionObject()->GetSceneObject(), aClone);
    std::vector<NiDynamicEffect*> effects;
    const auto& list = litClone->GetEffectList();
    for (NiTListIterator pos = list.GetHeadPos(); pos; pos = list.GetNextPos(pos)) effects.push_back(list.Get(pos));
    NiDynamicEffect* insideClone = NiDynamicCast<NiDynamicEffect>(clone->GetAt(3));
    // Relation 0 carries over no effect, 1 only those copied along with the tree, and 2 also keeps
    // the original of an effect outside it. The order puts outside first, as it was attached last.
    const std::vector<NiDynamicEffect*> expected[] = {{}, {insideClone}, {outside, insideClone}};
    EXPECT_EQ(effects, expected[relation]) << relation;
  }
}

TEST_F(NodeTest, ViewerTextsListTheSceneFields) {
  NiNodePtr node = new NiNode;
  node->AttachChild(new TestLeaf);
  NiPointer<TestLight> light = new TestLight;
  node->AttachEffect(light);
  node->Update(0.0f);
  NiViewerTextArray texts;
  node->GetViewerStrings(&texts);
  std::vector<std::string> all;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) all.emplace_back(texts.GetAt(i));
  // Compares beginnings only, so the rest of a line, such as what follows the equals sign of an
  // effect entry, may vary.
  auto has = [&](const std::string& prefix) {
    for (const std::string& t : all)
      if (t.rfind(prefix, 0) == 0) return true;
    return false;
  };
  for (const char* prefix : {"--- NiAVObject ---", "m_bAppCulled = false", "m_localRotate = ((1,0,0),(0,1,0),(0,0,1))",
                             "m_kWorldBound = (0, 0, 0) , 1", "SelUpdateRigid = true", "--- NiNode ---", "m_bVisual = true",
                             "effect[0] = "}) {
    EXPECT_TRUE(has(prefix)) << prefix;
  }
}

TEST_F(NodeTest, NodesScaledToNothingStayFinite) {
  NiNodePtr root = new NiNode, hidden = new NiNode;
  NiPointer<TransformRecorder> leaf = new TransformRecorder;
  root->AttachChild(hidden);
  hidden->AttachChild(leaf);
  hidden->SetScale(0.0f);
  hidden->SetFlags(uint16_t(hidden->GetFlags() | NiAVObject::ANIMATED_TRANSFORMS));
  root->Update(0.0f);
  root->StoreModelBound();
  // A scale of zero has no inverse, so the world bound cannot be brought back into the node's
  // frame; the stored bound must be the default one.
  EXPECT_EQ(hidden->GetModelBound(), NiBoundSphere());
  bool selective = false, rigid = true;
  root->ComputeSelectiveUpdateFlags(selective, false, rigid);
  root->UpdateSelected(1.0f);
  const NiBoundSphere& b = hidden->GetWorldBound();
  // NaN is the one floating point value that differs from itself, so comparing x with itself
  // detects it.
  EXPECT_TRUE(b.GetRadius() == 0.0f && b.GetCenter().x == b.GetCenter().x);
  leaf->parentFrame = false;
  // Re-expressing the translation for the child would divide by the scale of zero, so the call
  // must stop at this node.
  hidden->ApplyTransform(GeMatrix3(), GePoint3{1, 0, 0}, true);
  EXPECT_FALSE(leaf->parentFrame);  // nothing forwarded
}

TEST_F(NodeTest, CollisionViewerTextsNameTheSceneObject) {
  NiPointer<TestLeaf> leaf = new TestLeaf;
  new TestCollision(leaf);
  NiViewerTextArray texts;
  leaf->GetCollisionObject()->GetViewerStrings(&texts);
  bool found = false;
  for (uint32_t i = 0; i < texts.GetSize(); ++i) found |= std::string(texts.GetAt(i)).rfind("m_pkSceneObject = ", 0) == 0;
  EXPECT_TRUE(found);
}

namespace {

// Filled by the hook lambdas below, which capture nothing and so need a place at namespace scope.
// It outlives a test and is cleared before each purge.
std::vector<const void*> g_purged;
int g_rendererToken = 0;
// Only the address matters, as a non-null renderer to pass around. There is an int behind it, so
// it must not be dereferenced as a renderer.
NiRenderer* TokenRenderer() { return reinterpret_cast<NiRenderer*>(&g_rendererToken); }

}  // namespace

TEST_F(NodeTest, PurgingReachesMaterialsAndEffectsOfTheSubtree) {
  NiSceneRendererHooks hooks;
  hooks.getRenderer = &TokenRenderer;
  hooks.purgeMaterial = [](NiRenderer*, NiProperty* p) { g_purged.push_back(p); };
  hooks.purgeEffectData = [](NiRenderer*, NiDynamicEffect* e) { g_purged.push_back(e); };
  NiSetSceneRendererHooks(hooks);
  NiNodePtr root = new NiNode, mid = new NiNode;
  NiPointer<TestLeaf> leaf = new TestLeaf;
  root->AttachChild(mid);
  mid->AttachChild(leaf);
  NiPointer<TestProperty> material = new TestProperty(NiProperty::MATERIAL);
  NiPointer<TestProperty> alpha = new TestProperty(NiProperty::ALPHA);
  leaf->AddProperty(material);
  mid->AddProperty(alpha);
  NiPointer<TestLight> light = new TestLight;
  mid->AttachEffect(light);
  g_purged.clear();
  root->PurgeRendererData(TokenRenderer());
  // The light on mid comes before the material on the leaf below it. The alpha property is not
  // reported, as it is not a material.
  EXPECT_EQ(g_purged, (std::vector<const void*>{light.Get(), material.Get()}));
  g_purged.clear();
  root->PurgeRendererData(nullptr);
  EXPECT_TRUE(g_purged.empty());
  // Puts empty hooks back so that later tests do not call into the recorder.
  NiSetSceneRendererHooks(NiSceneRendererHooks{});
}
