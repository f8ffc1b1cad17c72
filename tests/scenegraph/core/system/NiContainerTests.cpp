/*
 * Checks how the engine's arrays, hash maps and linked lists, and the node pool, grow, reuse
 * places and give up what they hold. Each test runs between the engine start-up and shut-down of
 * its fixture. Most elements are made-up pointer values, so results can be compared by number
 * alone. Where ownership matters, shared pointers take their place and the use count shows which
 * references a container still holds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/core/system/NiTMap.h"
#include "scenegraph/core/system/NiTPointerList.h"

namespace {

using sgtest::EngineTest;

// Turns a small integer into a pointer value that is only stored and compared, never dereferenced.
// P(0) is the null pointer, which the arrays take for an empty slot but the list keeps as an
// ordinary element.
int* P(intptr_t v) { return reinterpret_cast<int*>(v); }

TEST_F(EngineTest, ArrayGrowsByStepAndReusesEmptySlots) {
  // Starts without capacity and with a step of 10, so the first add has to allocate.
  NiTPrimitiveArray<int*> a(0, 10);
  EXPECT_EQ(a.AddFirstEmpty(P(0x10)), 0u);
  EXPECT_EQ(a.GetAllocatedSize(), 10u);
  // Null marks an empty slot, so it cannot be added as an element and the call answers with the
  // invalid index.
  EXPECT_EQ(a.AddFirstEmpty(nullptr), NI_ARRAY_INVALID_INDEX);
  // Fills slots 1 to 9. With all 10 slots taken, the next add has no empty slot to reuse and must
  // grow the array.
  for (int i = 1; i < 10; ++i) EXPECT_EQ(a.AddFirstEmpty(P(0x10 * (i + 1))), static_cast<unsigned>(i));
  EXPECT_EQ(a.AddFirstEmpty(P(0x200)), 10u);
  EXPECT_EQ(a.GetAllocatedSize(), 20u);  // by the step, not doubled

  EXPECT_TRUE(a.SetAt(0, nullptr));
  // The effective size counts filled slots, while the size is one past the highest used slot.
  // Emptying slot 0 of 11 gives an effective size of 10, and the size stays 11.
  EXPECT_EQ(a.GetEffectiveSize(), 10u);
  EXPECT_EQ(a.AddFirstEmpty(P(0x300)), 0u);  // the emptied slot
  EXPECT_EQ(a.GetSize(), 11u);
  EXPECT_EQ(a.GetEffectiveSize(), 11u);

  EXPECT_FALSE(a.SetAt(20, P(1)));  // beyond the capacity: refused, no growth
  EXPECT_EQ(a.GetAllocatedSize(), 20u);
  // Slot 15 lies within the capacity of 20, so it may be set directly. The size jumps from 11 to
  // 16, but the effective size rises only from 11 to 12.
  EXPECT_TRUE(a.SetAt(15, P(0x400)));  // gap slots stay empty
  EXPECT_EQ(a.GetSize(), 16u);
  EXPECT_EQ(a.GetEffectiveSize(), 12u);
  EXPECT_EQ(a.GetAt(13), nullptr);
  // An index beyond the capacity reads as null, just like an empty slot.
  EXPECT_EQ(a.GetAt(500), nullptr);
  EXPECT_EQ(a.RemoveAt(15), P(0x400));
  EXPECT_EQ(a.GetEffectiveSize(), 11u);
}

TEST_F(EngineTest, ArraySetSizeDropsSlotsBeyond) {
  NiTPrimitiveArray<int*> a(8, 1);
  for (unsigned i = 0; i < 8; ++i) {
    // Slot 5 stays empty, so 7 of 8 slots are filled. Cutting to 4 drops the elements in slots 4,
    // 6 and 7, and 7 - 3 leaves the 4 expected below.
    if (i != 5) a.SetAt(i, P(0x10 + i));
  }
  EXPECT_EQ(a.GetEffectiveSize(), 7u);
  EXPECT_TRUE(a.SetSize(4));
  EXPECT_EQ(a.GetSize(), 4u);
  EXPECT_EQ(a.GetEffectiveSize(), 4u);
  EXPECT_EQ(a.GetAt(3), P(0x13));
  // Growing adds capacity only: the elements keep their slots and the size stays 4.
  EXPECT_TRUE(a.SetSize(12));
  EXPECT_EQ(a.GetAt(3), P(0x13));
  EXPECT_EQ(a.GetSize(), 4u);
  // A size of zero gives up the storage as well, so the base pointer becomes null.
  EXPECT_TRUE(a.SetSize(0));
  EXPECT_EQ(a.GetBase(), nullptr);
  EXPECT_EQ(a.GetEffectiveSize(), 0u);
}

TEST_F(EngineTest, ArrayRefusesGrowthPastSixteenBits) {
  NiTPrimitiveArray<uint32_t> a(0, 1000);
  EXPECT_FALSE(a.SetSize(NI_ARRAY_MAX_SIZE + 1));
  EXPECT_EQ(a.GetAllocatedSize(), 0u);
  ASSERT_TRUE(a.SetSize(65000));
  // Values start at 1, so that no element equals the zero that counts as empty in the pointer
  // arrays.
  for (uint32_t i = 0; i < 65000; ++i) ASSERT_TRUE(a.SetAt(i, i + 1));
  // The first add here finds all 65000 slots full. A whole step would lead to 66000, which is past
  // the limit.
  for (uint32_t i = 65000; i < NI_ARRAY_MAX_SIZE; ++i) ASSERT_EQ(a.AddFirstEmpty(i + 1), i);
  EXPECT_EQ(a.GetAllocatedSize(), NI_ARRAY_MAX_SIZE);  // the last step was cut to the limit
  EXPECT_EQ(a.AddFirstEmpty(7), NI_ARRAY_INVALID_INDEX);
  EXPECT_EQ(a.Add(7), NI_ARRAY_INVALID_INDEX);
  EXPECT_EQ(a.GetSize(), NI_ARRAY_MAX_SIZE);
  EXPECT_EQ(a.GetEffectiveSize(), NI_ARRAY_MAX_SIZE);
  EXPECT_EQ(a.GetAt(NI_ARRAY_MAX_SIZE - 1), NI_ARRAY_MAX_SIZE);
  // A full array at the limit takes a new element only after a slot has been emptied, and then
  // exactly in that slot.
  a.RemoveAt(100);
  EXPECT_EQ(a.AddFirstEmpty(7), 100u);
}

TEST_F(EngineTest, ObjectArrayHoldsReferences) {
  auto obj = std::make_shared<int>(5);
  {
    NiTObjectArray<std::shared_ptr<int>> a(0, 2);
    EXPECT_EQ(a.AddFirstEmpty(obj), 0u);
    EXPECT_EQ(a.AddFirstEmpty(obj), 1u);
    EXPECT_EQ(a.AddFirstEmpty(obj), 2u);  // grown: the references moved with the slots
    // One reference is held by the test and three by the slots. A growth that copied the slots
    // without releasing the old ones would show a higher count.
    EXPECT_EQ(obj.use_count(), 4);
    a.SetAt(1, nullptr);
    EXPECT_EQ(obj.use_count(), 3);
    // Cutting to one slot must release the reference in slot 2, which takes the count from 3 to 2.
    a.SetSize(1);
    EXPECT_EQ(obj.use_count(), 2);
    a.SetAt(0, obj);  // same object: unchanged
    EXPECT_EQ(obj.use_count(), 2);
    // Slot 0 is full, so this grows the capacity from 1 to 3 by the step of 2. RemoveAll then
    // releases both references but keeps those 3 slots.
    a.AddFirstEmpty(obj);
    a.RemoveAll();
    EXPECT_EQ(obj.use_count(), 1);
    EXPECT_EQ(a.GetSize(), 0u);
    EXPECT_EQ(a.GetAllocatedSize(), 3u);
    // Leaves one reference in the array on purpose, so that the count after the scope shows
    // whether the destructor releases it.
    a.AddFirstEmpty(obj);
  }
  EXPECT_EQ(obj.use_count(), 1);
}

TEST_F(EngineTest, MapSetFindRemoveAndIterate) {
  NiTMap<unsigned int, int*> m;
  EXPECT_TRUE(NiTMapSetValue(m, 5u, P(0x50)));
  EXPECT_TRUE(m.SetAt(0, P(0x10)));
  EXPECT_TRUE(m.SetAt(37, P(0x370)));  // bucket 0 as well, newer
  EXPECT_TRUE(m.SetAt(0, P(0x11)));    // replaces only the value
  EXPECT_EQ(m.GetCount(), 3u);

  std::vector<unsigned int> order;
  // GetNext hands out the pair at the position and moves the position on, to null after the last
  // one. Buckets are visited in ascending order and each chain from its newest entry, so 37 and 0
  // of bucket 0 come before 5.
  for (NiTMapIterator pos = m.GetFirstPos(); pos;) {
    unsigned int k;
    int* v;
    m.GetNext(pos, k, v);
    order.push_back(k);
  }
  EXPECT_EQ(order, (std::vector<unsigned int>{37, 0, 5}));

  int* v = P(0x99);
  EXPECT_TRUE(m.GetAt(0, v));
  EXPECT_EQ(v, P(0x11));
  v = P(0x99);
  // 74 is 2 x 37 and falls into bucket 0 too, so the search has to compare the keys of the chain
  // before it can fail.
  EXPECT_FALSE(m.GetAt(74, v));
  EXPECT_EQ(v, P(0x99));  // untouched
  // 37 heads its chain, so the removal must leave 0 reachable behind it.
  EXPECT_TRUE(m.RemoveAt(37));
  EXPECT_FALSE(m.RemoveAt(37));
  EXPECT_TRUE(m.GetAt(0, v));
  EXPECT_EQ(m.GetCount(), 2u);
  m.RemoveAll();
  EXPECT_EQ(m.GetCount(), 0u);
  EXPECT_EQ(m.GetFirstPos(), nullptr);

  // A negative 32-bit key hashes as its unsigned 32-bit value: -1 is 0xFFFFFFFF, bucket 6
  // of 37, so it shares a chain with 6 (visited newest first) and comes before 10.
  NiTMap<int, int> signedKeys;
  signedKeys.SetAt(10, 1);
  signedKeys.SetAt(6, 2);
  signedKeys.SetAt(-1, 3);
  std::vector<int> keys;
  for (NiTMapIterator pos = signedKeys.GetFirstPos(); pos;) {
    int k, val;
    signedKeys.GetNext(pos, k, val);
    keys.push_back(k);
  }
  EXPECT_EQ(keys, (std::vector<int>{-1, 6, 10}));
}

TEST_F(EngineTest, StringMapOwningKeysOutlivesTheCallersText) {
  for (bool pooled : {false, true}) {
    SCOPED_TRACE(pooled);
    NiTStringMap<int> plain(NI_MAP_DEFAULT_BUCKETS, true);
    NiTStringPointerMap<int> shared(NI_MAP_DEFAULT_BUCKETS, true);
    // These three lambdas send the same steps to either map, so both kinds must behave alike.
    auto set = [&](const char* k, int v) { return pooled ? shared.SetAt(k, v) : plain.SetAt(k, v); };
    auto get = [&](const char* k, int& v) { return pooled ? shared.GetAt(k, v) : plain.GetAt(k, v); };
    auto remove = [&](const char* k) { return pooled ? shared.RemoveAt(k) : plain.RemoveAt(k); };
    {
      std::string key = "Scene Root";
      EXPECT_TRUE(set(key.c_str(), 1));
      // Overwrites the caller's text after the insertion, and the string itself ends with the
      // scope. The lookups below work only if the map made its own copy of the key.
      key.assign("XXXXXXXXXX");
    }
    EXPECT_TRUE(set("Bip01", 2));
    // An equal text replaces the value and adds no second entry; otherwise the failed second
    // removal further down would not be the rule for a key.
    EXPECT_TRUE(set("Bip01", 3));
    int v = 0;
    EXPECT_TRUE(pooled ? NiTStringMapFind(shared, "Scene Root", v) : NiTStringMapFind(plain, "Scene Root", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(get("Bip01", v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(get("bip01", v));
    EXPECT_TRUE(remove("Scene Root"));
    EXPECT_FALSE(remove("Scene Root"));
  }
}

TEST_F(EngineTest, StringMapWithoutCopiesStoresTheCallersPointer) {
  // Without copies the map keeps the caller's pointer, so the text must live as long as its entry.
  // A string literal does.
  NiTStringMap<int> m(7, false);
  const char* key = "Dummy";
  m.SetAt(key, 1);
  NiTMapIterator pos = m.GetFirstPos();
  const char* stored = nullptr;
  int v = 0;
  m.GetNext(pos, stored, v);
  EXPECT_EQ(stored, key);
  EXPECT_EQ(pos, nullptr);
  // The hash multiplies by 33 before it adds each character: 97 x 33 + 98 = 3299.
  EXPECT_EQ(NiStringHash("ab"), 97u * 33u + 98u);
}

TEST_F(EngineTest, PointerListOperations) {
  NiTPointerList<int*> l;
  EXPECT_TRUE(l.AddTail(P(2)));
  EXPECT_TRUE(l.AddTail(P(3)));
  EXPECT_TRUE(l.AddHead(P(1)));
  // The list is 1, 2, 3 here. The two insertions fall behind the tail and before the head, so both
  // ends must move with them.
  l.InsertAfter(l.FindPos(P(3)), P(4));
  l.InsertBefore(l.GetHeadPos(), P(0));
  EXPECT_EQ(l.GetSize(), 5u);
  std::vector<intptr_t> seen;
  for (NiTListIterator pos = l.GetHeadPos(); pos;) seen.push_back(reinterpret_cast<intptr_t>(l.GetNext(pos)));
  EXPECT_EQ(seen, (std::vector<intptr_t>{0, 1, 2, 3, 4}));
  seen.clear();
  // Walks the list backwards, because a wrong back link would not show in the forward walk.
  for (NiTListIterator pos = l.GetTailPos(); pos;) seen.push_back(reinterpret_cast<intptr_t>(l.GetPrev(pos)));
  EXPECT_EQ(seen, (std::vector<intptr_t>{4, 3, 2, 1, 0}));

  EXPECT_EQ(l.Remove(P(2)), P(2));
  EXPECT_EQ(l.Remove(P(2)), nullptr);
  // The element removed here is P(0), which is null, the same answer an empty list gives. Only the
  // size below tells the two apart.
  EXPECT_EQ(l.RemoveHead(), P(0));
  EXPECT_EQ(l.RemoveTail(), P(4));
  EXPECT_EQ(l.GetHead(), P(1));
  EXPECT_EQ(l.GetTail(), P(3));
  EXPECT_EQ(l.GetSize(), 2u);
  NiTPointerListRemoveAll(l);
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPos(), nullptr);
  EXPECT_EQ(l.RemoveHead(), nullptr);
}

TEST_F(EngineTest, ListsOfSmartPointersReleaseTheirElements) {
  auto obj = std::make_shared<int>(1);
  {
    NiTList<std::shared_ptr<int>> l;
    l.AddTail(obj);
    l.AddTail(obj);
    EXPECT_EQ(obj.use_count(), 3);
    l.RemoveHead();
    // The test holds one reference and the remaining node the other. That last node must release
    // its own when the list goes out of scope.
    EXPECT_EQ(obj.use_count(), 2);
  }
  EXPECT_EQ(obj.use_count(), 1);
}

TEST_F(EngineTest, NodePoolAddsASecondBlockOnlyWhenTheFirstIsUsedUp) {
  // Starts from an empty pool, so that the block counts do not depend on nodes used earlier.
  NiTPointerAllocator::FreeBlocks();
  std::vector<void*> nodes;
  // A block hands out one node fewer than kBlockNodes, so this loop uses up the first block
  // exactly and the next request needs a second.
  for (unsigned i = 0; i < NiTPointerAllocator::kBlockNodes - 1; ++i) nodes.push_back(NiTPointerAllocator::AllocateNode());
  EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 1u);
  void* extra = NiTPointerAllocator::AllocateNode();
  EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 2u);
  NiTPointerAllocator::ReleaseNode(extra);
  EXPECT_EQ(NiTPointerAllocator::AllocateNode(), extra);  // released nodes come back first
  for (void* n : nodes) NiTPointerAllocator::ReleaseNode(n);
  NiTPointerAllocator::ReleaseNode(extra);
  EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 2u);  // blocks stay until FreeBlocks
  // This node has been used and released before, yet its three pointers must come back as null.
  auto* node = static_cast<NiTPointerNode*>(NiTPointerAllocator::AllocateNode());
  EXPECT_EQ(node->first, nullptr);
  EXPECT_EQ(node->second, nullptr);
  EXPECT_EQ(node->third, nullptr);
  NiTPointerAllocator::ReleaseNode(node);
  // All nodes are back by now. Freeing the blocks earlier would pull the memory from under the
  // nodes still in use.
  NiTPointerAllocator::FreeBlocks();
  EXPECT_EQ(NiTPointerAllocator::GetBlockCount(), 0u);
}

}  // namespace
