// Logic objects by type id and handle, the id map, typed-manager iteration and the class chain.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxObjectMng.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace {

// The refused ids are -1, 6 and 15: one below the table, a gap inside it and one past its end.
// Every other id must give an object of its own class, registered under the next handle.
TEST(AxObjectManager, CreatesTheTableOfClassesAndRefusesOtherIdsWithoutUsingAHandle) {
  StartUnitTestMemory();
  AxObjectManager objects;
  struct Case {
    int32_t type;
    const AxClassDesc* desc;  // null: no object
  };
  const Case cases[] = {{-1, nullptr},
                        {0, &Man::kClassDesc},
                        {1, &ManNPC::kClassDesc},
                        {2, &ManOther::kClassDesc},
                        {3, &ManPlayer::kClassDesc},
                        {4, &Shikigami::kClassDesc},
                        {5, &LittleSprite::kClassDesc},
                        {6, nullptr},
                        {7, &AxMapModelEntity::kClassDesc},
                        {8, &AxTrapEntity::kClassDesc},
                        {9, &Trophy::kClassDesc},
                        {10, &AxTriggerEntity::kClassDesc},
                        {11, &MoneyTrophy::kClassDesc},
                        {12, &CBESoulTrophy::kClassDesc},
                        {13, &SKExpTrophy::kClassDesc},
                        {14, &ClientMan::kClassDesc},
                        {15, nullptr}};
  for (const Case& c : cases) {
    // The last handle is static and shared by all managers, so its value depends on what ran
    // before. Reading it just before Create lets the checks compare a step of 0 or 1 instead of a
    // fixed number.
    const uint32_t before = AxObjectManager::GetLastHandle();
    AxLogicObject* object = objects.Create(c.type);
    if (!c.desc) {
      EXPECT_EQ(object, nullptr) << c.type;
      EXPECT_EQ(AxObjectManager::GetLastHandle(), before) << "no handle used by " << c.type;
      continue;
    }
    // ASSERT leaves the test on null, because the checks below dereference the object.
    ASSERT_NE(object, nullptr) << c.type;
    // Compares addresses, so a class that merely inherited its parent's descriptor fails: type 11
    // must report MoneyTrophy's, not Trophy's.
    EXPECT_EQ(&object->GetClassDesc(), c.desc) << c.type;
    EXPECT_STREQ(object->GetClassDesc().name, c.desc->name);
    EXPECT_EQ(object->GetHandle(), before + 1);
    EXPECT_EQ(objects.Find(object->GetHandle()), object);
  }
}

TEST(AxObjectManager, HandlesRiseAcrossManagersAndARemovedHandleFindsNothing) {
  StartUnitTestMemory();
  AxObjectManager world, scene;
  AxLogicObject* a = world.Create(kObjManNPC);
  AxLogicObject* b = scene.Create(kObjManNPC);
  AxLogicObject* c = world.Create(kObjManNPC);
  // The counter is shared but the lookup is not: if a gets n, b gets n + 1 and c gets n + 2, yet
  // world cannot find b, which scene holds.
  EXPECT_EQ(b->GetHandle(), a->GetHandle() + 1);
  EXPECT_EQ(c->GetHandle(), b->GetHandle() + 1);
  EXPECT_EQ(world.Find(b->GetHandle()), nullptr);
  // Copied out first, so that nothing below reads the object after its removal.
  const uint32_t gone = a->GetHandle();
  world.Remove(gone);
  EXPECT_EQ(world.Find(gone), nullptr);
  world.Remove(gone);  // nothing left to remove
  world.Remove(999999);
  // World held a and c. The repeated and the unknown removal must not lower the count any further,
  // so c remains.
  EXPECT_EQ(world.GetCount(), 1u);
  EXPECT_GT(world.Create(kObjMan)->GetHandle(), c->GetHandle()) << "handles are never reused";
}

TEST(AxObjectManager, TheIdMapIsFilledByRegisterAndEmptiedThroughTheRoleId) {
  StartUnitTestMemory();
  // This must equal the id registered for the player below: removal clears the map entry through
  // the object's role id, which is 500 here.
  SetTestMainPlayerId(500);
  AxObjectManager objects;
  AxLogicObject* player = objects.Create(kObjManPlayer);
  AxLogicObject* npc = objects.Create(kObjManNPC);
  objects.RegisterId(500, player->GetHandle());
  objects.RegisterId(42, npc->GetHandle());
  objects.RegisterId(42, npc->GetHandle());  // overwrite
  EXPECT_EQ(objects.FindHandleById(500), player->GetHandle());
  EXPECT_EQ(objects.FindById(42), npc);
  // Handle 0 means no entry.
  EXPECT_EQ(objects.FindHandleById(7), 0u);
  EXPECT_EQ(player->GetRoleId(), 500u);
  // Being registered under 42 gives the NPC no role id, which is why its entry outlives it below.
  EXPECT_EQ(npc->GetRoleId(), 0u);

  objects.Remove(player->GetHandle());
  EXPECT_EQ(objects.FindHandleById(500), 0u) << "the role id's entry goes with the player";
  const uint32_t npcHandle = npc->GetHandle();
  objects.Remove(npcHandle);
  // Other objects register no role id: their entry stays, but its handle finds nothing.
  EXPECT_EQ(objects.FindHandleById(42), npcHandle);
  // The lookup goes from id to handle to object: 42 still leads to npcHandle, but no object
  // answers to that handle any more.
  EXPECT_EQ(objects.FindById(42), nullptr);
  // The main player id lives outside the manager, so it is put back for later tests. The checks
  // above are all EXPECT, which do not return early, so this line is reached even when one fails.
  SetTestMainPlayerId(0);
}

// Fills the map directly, without creating objects through a manager; adding an id twice replaces
// the pointer.
struct TestMng : AxTObjectMng<Man> {
  void Add(uint64_t id, Man* man) { m_objects[id] = man; }
  void Erase(uint64_t id) { EraseEntry(id); }
};

TEST(AxTObjectMng, FirstAndNextWalkIdsInOrderAndStayAtZeroPastTheEnd) {
  StartUnitTestMemory();
  TestMng mng;
  // An empty map gives 0 from both calls. As 0 also marks the end of a walk, it cannot serve as an
  // ordinary id.
  EXPECT_EQ(mng.First(), 0u);
  EXPECT_EQ(mng.Next(), 0u);
  EXPECT_FLOAT_EQ(mng.GetScaleFactor(), 1.0f);
  Man a, b, c;
  // Added as 30, 10, 20, so a walk of 10, 20, 30 proves order by id and not by insertion.
  mng.Add(30, &c);
  mng.Add(10, &a);
  mng.Add(20, &b);
  EXPECT_EQ(mng.First(), 10u);
  EXPECT_EQ(mng.Next(), 20u);
  EXPECT_EQ(mng.Next(), 30u);
  EXPECT_EQ(mng.Next(), 0u);
  // A second call past the end must neither wrap round to 10 nor step further.
  EXPECT_EQ(mng.Next(), 0u);
  // Restarts the finished walk and leaves the cursor on 10, the entry erased next.
  EXPECT_EQ(mng.First(), 10u);
  mng.Erase(10);  // the cursor's entry: the walk ends instead of following a dead iterator
  EXPECT_EQ(mng.Next(), 0u);
  // Only the walk ended: 20 is still stored, although Next no longer reaches it.
  EXPECT_EQ(mng.Find(20), &b);
}

TEST(IsKindOf, WalksTheDescriptorChain) {
  StartUnitTestMemory();
  ManPlayer player;
  Shikigami shikigami;
  MoneyTrophy money;
  AxTriggerEntity trigger;
  struct Case {
    const MeshLoadable* object;
    const AxClassDesc* desc;
    bool kind;
  };
  // True rows name an ancestor, near or far; false rows name a class off the object's own chain,
  // such as ManNPC for a ManPlayer. A null object is of no kind.
  const Case cases[] = {
      {&player, &Man::kClassDesc, true},
      {&player, &ManOther::kClassDesc, true},
      {&player, &MeshLoadable::kClassDesc, true},
      {&player, &ManNPC::kClassDesc, false},
      {&shikigami, &Unit::kClassDesc, false},
      {&shikigami, &AxLogicObject::kClassDesc, true},
      {&money, &AxPickableEntity::kClassDesc, true},
      {&money, &AutoPickTrophy::kClassDesc, true},
      {&trigger, &Trophy::kClassDesc, false},
      {&trigger, &AxEntity::kClassDesc, true},
      {nullptr, &Unit::kClassDesc, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsKindOf(c.object, *c.desc), c.kind)
        << (c.object ? c.object->GetClassDesc().name : "null") << " / " << c.desc->name;
}

}  // namespace
