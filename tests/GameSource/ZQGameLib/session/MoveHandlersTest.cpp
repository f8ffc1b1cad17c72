// The movement handlers: the records arrive through the codec and reach the character with the
// target id (the local player for its own), the server stamp is kept, short bodies are refused.
#include <gtest/gtest.h>

#include <memory>

#include "GameSource/ZQGameLib/handlers/MoveHandlers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "net/GeNetClock.h"
#include "net/NetSystem.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "tests/support/MoveRecordBuilders.h"
#include "tests/support/RecordingNetSystem.h"

namespace {

// The object manager hook is a lambda without captures, so it finds the current test's manager
// through this pointer.
AxObjectManager* g_moveObjects = nullptr;

// Gives each test an object manager of its own, reachable through the unit world hooks, with one
// stopped NPC under id 5. The handlers look up their target there, so the hooks must be set before
// a record arrives.
class MoveHandlers : public ::testing::Test {
protected:
  void SetUp() override {
    // Static, because the memory manager is started once per process and goes on using this
    // allocator after the test that started it.
    static NiStandardAllocator allocator;
    if (!NiMemoryManager::IsInitialized()) NiMemoryManager::Startup(&allocator);
    objects = std::make_unique<AxObjectManager>();
    g_moveObjects = objects.get();
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_moveObjects; };
    SetUnitWorldHooks(hooks);
    npc = Place(kObjManNPC, 5);
  }
  void TearDown() override {
    // The hooks go first, so nothing can look up an object while the manager is being destroyed.
    SetUnitWorldHooks(UnitWorldHooks());
    objects.reset();
    g_moveObjects = nullptr;
  }
  // Creates a character and files it under its id, which is how a record's target is found. The
  // cast is unchecked: pass only type ids that Create turns into a Man.
  Man* Place(int32_t type, uint64_t id) {
    auto* man = static_cast<Man*>(objects->Create(type));
    man->SetId(id);
    objects->RegisterId(id, man->GetHandle());
    man->SetBasicState(EXPORT_STATE_STOP);
    return man;
  }
  std::unique_ptr<AxObjectManager> objects;
  Man* npc = nullptr;
};

TEST_F(MoveHandlers, RecordsReachTheirCharacterThroughTheCodecAndShortBodiesAreRefused) {
  RecordingNetSystem net;
  ASSERT_TRUE(net.ok());
  BindMoveHandlers(net.Net());
  net.Net().RegisterHandlerTable(NetSystem::kGameTable);
  UnitMoveController& move = npc->GetMoveController();

  net.Receive(moverec::Packed(SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE, moverec::MoveChange(5, 1, 77, 600)));
  ASSERT_EQ(move.GetQueuedMoveChanges(), 1u);
  net.Receive(moverec::Packed(SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE, moverec::MoveChange(6, 1, 77, 600)));
  EXPECT_EQ(move.GetQueuedMoveChanges(), 1u) << "no character 6 in view";

  // A held character queues the route: it arrived, and its stamp is kept for the socket's pump.
  npc->GetDashMover().SetHeld(true);
  (void)TakeLatestServerStamp();
  // The null body shows that the length is tested before anything is read; the same holds for the
  // short calls below.
  On_SCENE_MSGID_BC_MOVE_SYNC(nullptr, 29);
  const SCENE_BC_MOVE route = moverec::BcMove(5, {{10, 10}, {500, 10}}, 4321);
  // One byte short: neither the route nor its stamp may get through, which the next two checks
  // confirm.
  On_SCENE_MSGID_BC_MOVE(&route, int(sizeof route) - 1);
  EXPECT_EQ(move.GetPendingRemoteMoves(), 0u) << "short body";
  EXPECT_EQ(TakeLatestServerStamp(), 0u);
  On_SCENE_MSGID_BC_MOVE(&route, int(sizeof route));
  EXPECT_EQ(move.GetPendingRemoteMoves(), 1u);
  EXPECT_EQ(TakeLatestServerStamp(), 4321u);
  net.Receive(moverec::Packed(SCENE_MSGID_BC_MOVE, route));
  EXPECT_EQ(move.GetPendingRemoteMoves(), 2u) << "through the codec; the socket's pump took the stamp";

  const SCENE_BC_MOVE_CHANGE_ADVANCE change = moverec::MoveChange(5, 2, 80, 0);
  // The limit is 15 bytes: 14 leaves the queue at 1, 15 raises it to 2.
  On_SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE(&change, 14);
  EXPECT_EQ(move.GetQueuedMoveChanges(), 1u);
  On_SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE(&change, 15);
  EXPECT_EQ(move.GetQueuedMoveChanges(), 2u);
  On_SCENE_MSGID_STOP_MOVE_RSP(nullptr, 0);
  On_SCENE_MSGID_MOVE_SYNC(nullptr, 0);
}

}  // namespace
