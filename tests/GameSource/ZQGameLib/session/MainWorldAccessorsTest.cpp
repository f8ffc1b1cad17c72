// The world's accessors over a hand-built world: look-up preferences, names carried twice, the
// borrowed quest sub-managers, movement and dying, and the careers of the spell table.
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/ManPlayerCastServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/RefPtr.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/units/ManSpellServices.h"
#include "engine/util/GeLittleEndian.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/NifEngineFixture.h"

namespace {

// A world with the managers the accessors read and a main player of id 10.
struct TestWorld : MainWorldState {
  // The main player comes from the object manager but is not added to the player manager, so
  // look-ups that read only that manager do not find it. Creating the world makes it the one the
  // free accessors answer from, until it is destroyed.
  TestWorld() {
    m_npcs = new ManMng("npc");
    m_players = new ManMng("player", true);
    m_clientMen = new ManMng("client");
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(10);
    m_mainPlayer->SetName("me");
    m_quests = new ZQQuestGlobalManager();
  }
  // Made on first demand, so a test can ask about companions while the world has no manager for
  // them.
  ShikigamiMng* Shikigami() {
    if (!m_shikigami) m_shikigami = new ShikigamiMng();
    return m_shikigami;
  }
  ::Unit* AddUnit(ManMng* manager, int32_t type, uint64_t id, const char* name) {
    // Owned by the object manager; ids may repeat across the character managers.
    auto* unit = static_cast<::Unit*>(m_objects->Create(type));
    // Id and name are set before the unit is handed to the manager, which then holds it under its
    // final id.
    unit->SetId(id);
    unit->SetName(name);
    manager->Add(unit);
    return unit;
  }
};

// Adds nothing to the engine fixture; it only gives these tests a common name.
class MainWorldAccessors : public niftest::NifEngineTest {};

// Several units share an id on purpose. Id 10 belongs to the main player and a twin, id 11 to a
// player, an NPC and later an entity, so each answer shows which holder the look-up tries first.
TEST_F(MainWorldAccessors, LookUpsPreferTheMainPlayerAndThenTheirOrder) {
  TestWorld world;
  ManPlayer* me = GetMainPlayer();
  ::Unit* twin = world.AddUnit(world.GetPlayerManager(), kObjManOther, 10, "twin");  // the same id
  ::Unit* other = world.AddUnit(world.GetPlayerManager(), kObjManOther, 11, "other");
  ::Unit* npc = world.AddUnit(world.GetNpcManager(), kObjManNPC, 11, "npc");  // same id as a player
  ::Unit* npcOnly = world.AddUnit(world.GetNpcManager(), kObjManNPC, 12, "guard");
  EXPECT_EQ(GetMainPlayerId(), 10u);
  EXPECT_EQ(FindUnitById(10), me);
  // This look-up reads the player manager only, so it finds the twin where FindUnitById found the
  // main player.
  EXPECT_EQ(FindPlayerById(10), twin);
  EXPECT_EQ(FindUnitById(11), other);  // players before NPCs
  EXPECT_EQ(FindUnitById(12), npcOnly);
  EXPECT_EQ(FindAnyUnitById(11), npc);  // NPCs before players here
  EXPECT_EQ(FindUnitById(13), nullptr);

  // The entity manager comes first for FindAnyUnitById.
  AxEntity entity(kObjTrophy);
  // The third holder of id 11, after the player and the NPC.
  entity.SetId(11);
  GetEntityMng()->Add(&entity);
  EXPECT_EQ(FindAnyUnitById(11), &entity);
  EXPECT_EQ(FindEntityById(11), &entity);
  // The entity lives on the stack and must be out of the manager before it goes out of scope.
  RemoveEntityById(11);
  EXPECT_EQ(FindEntityById(11), nullptr);

  // Adding an id already known changes nothing.
  ManOther late;
  // Also a stack object. Because id 11 is taken, the manager does not keep it, and no pointer to
  // it remains after the test.
  late.SetId(11);
  AddPlayer(&late);
  EXPECT_EQ(FindPlayerById(11), other);
  world.RemoveClientMan(99);  // unknown: nothing
}

TEST_F(MainWorldAccessors, NamesCarriedByTwoPlayersGiveNoId) {
  TestWorld world;
  world.AddUnit(world.GetPlayerManager(), kObjManOther, 20, "alike");
  world.AddUnit(world.GetPlayerManager(), kObjManOther, 21, "alike");
  world.AddUnit(world.GetPlayerManager(), kObjManOther, 22, "single");
  ::Unit* npc = world.AddUnit(world.GetNpcManager(), kObjManNPC, 30, "single");
  // Two NPCs share type 500, ids 30 and 31, so the look-up by type has a choice to make.
  npc->SetTypeId(500);
  world.AddUnit(world.GetNpcManager(), kObjManNPC, 31, "other")->SetTypeId(500);
  // A name carried twice gives 0, the same answer as an unknown or null name, so callers cannot
  // tell these cases apart.
  EXPECT_EQ(FindPlayerIdByName("alike"), 0u);
  // The NPC called the same does not make the name ambiguous, because only players are compared.
  EXPECT_EQ(FindPlayerIdByName("single"), 22u);
  EXPECT_EQ(FindPlayerIdByName("nobody"), 0u);
  EXPECT_EQ(FindPlayerIdByName(nullptr), 0u);
  EXPECT_EQ(FindNpcIdByName("single"), 30u);
  EXPECT_EQ(FindNpcIdByType(500), 30u);  // the first in id order
  EXPECT_EQ(FindNpcIdByType(501), 0u);
  EXPECT_TRUE(IsMainPlayerIdOrName(10, nullptr));
  EXPECT_FALSE(IsMainPlayerIdOrName(11, "me"));  // a non-zero id decides
  EXPECT_TRUE(IsMainPlayerIdOrName(0, "me"));
  // With id 0 the name decides, and this one is not the main player's.
  EXPECT_FALSE(IsMainPlayerIdOrName(0, "alike"));
}

TEST_F(MainWorldAccessors, QuestSubManagersAreBorrowed) {
  TestWorld world;
  ZQQuestTrigManager* trig = GetQuestTrigManager();
  ASSERT_NE(trig, nullptr);
  EXPECT_EQ(trig->GetRefCount(), 1u);  // the root's only
  EXPECT_EQ(GetQuestTrigManager(), trig);
  // Still 1 after a second call: the getter hands out a plain pointer without adding a reference,
  // so callers must not release it.
  EXPECT_EQ(trig->GetRefCount(), 1u);
  EXPECT_NE(GetQuestUIManager(), nullptr);
  EXPECT_NE(GetTeamMateQuestInfoManager(), nullptr);
  ASSERT_NE(GetQuestInstance(5), nullptr);  // the placeholder of unknown ids
  EXPECT_FALSE(GetQuestInstance(5)->IsValid());
  // Unknown ids share one placeholder, the instance kept under -1. Callers therefore test IsValid
  // rather than null as long as a world exists.
  EXPECT_EQ(GetQuestInstance(5), GetQuestInstanceManager()->GetInstance(-1));

  // The second reference brings the count to 2, so the release below answers 1 and does not
  // destroy a manager the quest root still owns.
  NiPointer<ZQQuestTrigManager> held = trig;
  EXPECT_EQ(RefPtr::Release(trig), 1);
  held.Get()->AddReference();  // the slot is not cleared: give the count back
  // A slot that is already null is left alone and answers 0.
  ZQQuestTrigManager* empty = nullptr;
  EXPECT_EQ(RefPtr::Release(empty), 0);
}

TEST_F(MainWorldAccessors, DyingBornAndMovement) {
  struct State {
    int32_t state;
    bool dying, born;
  };
  // States 6 and 16 count as dying and 13 as being born; 0 and 7 are neither, and 7 lies right
  // beside a dying state.
  const State states[] = {{0, false, false}, {6, true, false}, {16, true, false}, {13, false, true}, {7, false, false}};
  for (const State& s : states) {
    ManOther man;
    man.SetActionState(s.state);
    EXPECT_EQ(Unit::IsDying(&man), s.dying) << s.state;
    EXPECT_EQ(Man::IsBorn(&man), s.born) << s.state;
  }
  EXPECT_FALSE(Unit::IsDying(nullptr));
  EXPECT_FALSE(Man::IsBorn(nullptr));

  TestWorld world;
  ManPlayer* me = GetMainPlayer();
  EXPECT_TRUE(world.CanMainPlayerMove());
  for (int flag = 0; flag < 4; ++flag) {
    // Set and cleared within one pass, so each of the four flags is shown to stop movement on its
    // own.
    me->SetMoveBlock(flag, true);
    EXPECT_FALSE(world.CanMainPlayerMove()) << flag;
    me->SetMoveBlock(flag, false);
  }
  me->SetActionState(kActionFlyDying);
  EXPECT_TRUE(world.CanMainPlayerMove());  // the flag is refreshed on request only
  // Copies the player's state into the world's own flag. Code that changes the action state must
  // call this before it relies on IsMainPlayerDying or CanMainPlayerMove.
  world.RefreshMainPlayerDying();
  EXPECT_TRUE(world.IsMainPlayerDying());
  EXPECT_FALSE(world.CanMainPlayerMove());
  me->SetTargetId(77);
  EXPECT_EQ(GetMainPlayerTargetId(), 77u);
}

TEST_F(MainWorldAccessors, SpellCareers) {
  // Indexed by career + 1, because the loop starts at -1. Careers 0 to 4 become 5 to 9, for
  // example career 2 at index 3 gives 7; -1, 5 and 6 lie outside and give -1.
  const int32_t expected[] = {-1, 5, 6, 7, 8, 9, -1, -1};
  for (int32_t career = -1; career <= 6; ++career) EXPECT_EQ(CareerToSpellCareer(career), expected[career + 1]) << career;
  // Asked before the world is built, so -1 is also the answer when there is no main player.
  EXPECT_EQ(GetMainPlayerSpellCareer(), -1);
  TestWorld world;
  for (int32_t career = -1; career <= 6; ++career) {
    GetMainPlayer()->SetCareer(career);
    EXPECT_EQ(GetMainPlayerSpellCareer(), expected[career + 1]) << career;
  }
}

// A world is built and destroyed first, so the nulls show that its destructor withdraws it, not
// merely that none was ever set. Every accessor has to bear being called in this state.
TEST_F(MainWorldAccessors, AWorldGoneAnswersNothing) {
  { TestWorld world; }
  EXPECT_EQ(MainWorldState::Instance(), nullptr);
  EXPECT_EQ(GetMainPlayer(), nullptr);
  EXPECT_EQ(GetMainPlayerId(), 0u);
  EXPECT_EQ(FindUnitById(10), nullptr);
  EXPECT_EQ(GetQuestTrigManager(), nullptr);
  EXPECT_EQ(GetQuestUIManager(), nullptr);
  EXPECT_EQ(GetQuestInstanceManager(), nullptr);
  EXPECT_EQ(GetTeamMateQuestInfoManager(), nullptr);
  EXPECT_EQ(GetQuestInstance(1), nullptr);
  EXPECT_EQ(GetActiveQuestInstanceManager(), nullptr);
  EXPECT_EQ(GetObjectManager(), nullptr);
}

// The cast checks' questions answered from the world: the weapon slot, the family contribution,
// the server's refusal, the player's own shikigami and the mount ridden into battle.
TEST_F(MainWorldAccessors, TheCastServicesAnswerFromTheWorld) {
  // Declared before the world and the items, so the tables are destroyed last.
  tabletest::StoredTables tables;
  TestWorld world;
  ZQItemManager items;
  SetItemManager(&items);
  ManPlayerCastServices& cast = ManPlayerCastServices::Instance();
  GetOrCreateBaseInfoData(10)->SetLevel(20);
  // Nothing known yet: no weapon, no contribution, no mount, no shikigami.
  EXPECT_FALSE(cast.HasWeapon());
  EXPECT_EQ(cast.GetFamilyContribution(), 0);
  EXPECT_FALSE(cast.HasMountItem());
  EXPECT_FALSE(cast.IsMountItemReady());
  EXPECT_EQ(cast.GetSkigamiState(), -1);

  auto* bag = new GeBagInfoData();
  // Stored under 10, the main player's id, which is how the cast services come to this bag.
  tables.Store().Add(6, 10, bag);
  uint64_t guid = 500;
  // The slot must be set before SetItem, which is given no position of its own. The item manager
  // takes the item first and returns the pointer the bag is told about.
  const auto put = [&](ZQItem* item, int32_t kind, int32_t index) {
    item->SetSlot(GeBagInfoData::ToSlot(kind, index));
    bag->SetItem(items.AddItem(item, 0));
  };
  put(new GeEquipData(ItemProWriter().TypeId(7).Guid(++guid).Equip(NORMAL_EQUIP_PRO{}).Record()), GeBagInfoData::kWorn, 0);
  EXPECT_FALSE(cast.HasWeapon()) << "slot 0 is not the weapon's";
  // The same kind of item one place further: worn place 1 is the one that counts as the weapon.
  put(new GeEquipData(ItemProWriter().TypeId(8).Guid(++guid).Equip(NORMAL_EQUIP_PRO{}).Record()), GeBagInfoData::kWorn, 1);
  EXPECT_TRUE(cast.HasWeapon());

  MOUNT_GOODS_PRO resting{}, ridden{};
  resting.state = 1;
  ridden.state = AxMountGoods::kStateActive;
  put(new AxMountGoods(ItemProWriter().Guid(++guid).Mount(resting).Record()), GeBagInfoData::kMounts, 0);
  EXPECT_FALSE(cast.HasMountItem()) << "a resting mount is not ridden";
  // Place 3 lies behind the resting mount in place 0, so the search must go on past a mount that
  // does not qualify.
  put(new AxMountGoods(ItemProWriter().Guid(++guid).Mount(ridden).Record()), GeBagInfoData::kMounts, 3);
  EXPECT_TRUE(cast.HasMountItem());
  EXPECT_TRUE(cast.IsMountItemReady());

  // A family block with one member entry, id 10 and contribution 120. The entry is matched by the
  // main player's id, so any other id would leave the contribution at 0.
  std::vector<uint8_t> family(family_block::kSize);
  PutLeU32(family.data(), family_block::kMemberCount, 1);
  PutLeU64(family.data(), family_block::kMembers + family_block::kEntryId, 10);
  PutLeU32(family.data(), family_block::kMembers + family_block::kEntryContribution, 120);
  GetOrCreateFamilyData(10)->SetInfo(family.data(), family.size());
  EXPECT_EQ(cast.GetFamilyContribution(), 120);

  // The server refuses spell 700: the player keeps it; its normal attack is never kept.
  ManPlayer* me = GetMainPlayer();
  me->SetNormalAttackBase(100);
  ManSpellServices& units = ManSpellServices::Instance();
  // The spell follows the combo: base 100 plus the current step.
  EXPECT_EQ(units.GetNormalAttackSpell(), 100 + me->GetComboStep());
  units.RefuseSpell(700, 0.8f);
  EXPECT_TRUE(cast.IsSpellRefused(700));
  EXPECT_FALSE(cast.IsSpellRefused(701));

  EXPECT_EQ(cast.GetSkigamiState(), -1) << "no companion";
  auto rows = tabletest::StoredTables::Writer<AxShikigamiTable>();
  // The row with key 3 must be loaded before the calls below name companion 3.
  rows.PutI32(rows.AddRecord(), 0, 3);
  tables.Load<AxShikigamiTable>(rows);
  world.AddUnit(world.GetPlayerManager(), kObjManOther, 11, "other");
  // Player 11 gets a companion with state 5. The answer stays -1, so companions are told apart by
  // owner and not merely counted.
  world.Shikigami()->Sync(11, 3, 5);
  EXPECT_EQ(cast.GetSkigamiState(), -1) << "another player's companion";
  ASSERT_NE(world.Shikigami()->CreateOwn(3, 2), nullptr);
  EXPECT_EQ(cast.GetSkigamiState(), 2) << "the own companion's owner state";
  // The global must be cleared before the local item manager goes out of scope.
  SetItemManager(nullptr);
}

// The horse bag is full when all six places of the mount range hold an item.
TEST_F(MainWorldAccessors, TheHorseBagIsFullWithEverySixthPlaceTaken) {
  tabletest::StoredTables tables;
  EXPECT_FALSE(IsHorseBagFull()) << "no main player";
  TestWorld world;
  ZQItemManager items;
  SetItemManager(&items);
  EXPECT_FALSE(IsHorseBagFull()) << "no bag";
  auto* bag = new GeBagInfoData();
  tables.Store().Add(6, 10, bag);
  uint64_t guid = 700;
  const auto put = [&](int32_t kind, int32_t index) {
    ZQItem* item = new AxMountGoods(ItemProWriter().Guid(++guid).Mount(MOUNT_GOODS_PRO{}).Record());
    item->SetSlot(GeBagInfoData::ToSlot(kind, index));
    bag->SetItem(items.AddItem(item, 0));
  };
  for (int32_t index = 0; index < 5; ++index) put(GeBagInfoData::kMounts, index);
  // The bag now holds six items, but only five within the mount range, so a plain count of items
  // would wrongly call it full.
  put(GeBagInfoData::kMounts - 1, 5);  // beside the range, not in it
  EXPECT_FALSE(IsHorseBagFull()) << "five of six";
  put(GeBagInfoData::kMounts, 5);
  EXPECT_TRUE(IsHorseBagFull());
  SetItemManager(nullptr);
  EXPECT_FALSE(IsHorseBagFull()) << "without the item manager every place reads empty";
}

// The world's day keeper reaches the quest root's instance manager, which tells observables 9 and 10.
TEST_F(MainWorldAccessors, TheServerDayTurnsTheQuestCounters) {
  TestWorld world;
  ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  ASSERT_NE(quests, nullptr);
  EXPECT_EQ(GetActiveQuestInstanceManager(), quests);
  quests->AddTeamRandCount(7);
  EXPECT_EQ(quests->GetTeamRandCount(7), 1);
  // Raising the day event by hand takes the count for 7 from 1 back to 0. That works only if the
  // world linked the event to the quest manager while it was being built.
  GetServerTime()->dayChanged.Raise(20001);
  EXPECT_EQ(quests->GetTeamRandCount(7), 0);
}

}  // namespace

namespace {

TEST_F(MainWorldAccessors, NpcFunctionValueAndUnitInteraction) {
  EXPECT_EQ(GetNpcFuncValue(), -1);  // no world
  // A local subclass, since the manager is a member of the world state. Adding it later keeps two
  // cases apart that both answer -1: no world, and a world without this manager.
  struct FuncWorld : TestWorld {
    void AddNpcFunctions(int32_t value) {
      m_npcFuncs = new AxNPCFuncManager();
      m_npcFuncs->SetFuncValue(value);
    }
  } world;
  EXPECT_EQ(GetNpcFuncValue(), -1);  // no NPC function manager
  world.AddNpcFunctions(42);
  EXPECT_EQ(GetNpcFuncValue(), 42);

  ManNPC npc;
  EXPECT_EQ(npc.GetInteraction(), nullptr);
  NiPointer<AxUnitInteraction> made = new AxUnitInteraction;
  npc.SetInteraction(made);
  // One reference is held by the local pointer and one by the NPC.
  EXPECT_EQ(made->GetRefCount(), 2u);
  {
    NiPointer<AxUnitInteraction> asked = npc.GetInteraction();  // a reference of the caller's
    EXPECT_EQ(asked, made);
    // The getter's result counts as a third reference until the block ends, so the interaction
    // stays alive for the caller even if the NPC drops it meanwhile.
    EXPECT_EQ(made->GetRefCount(), 3u);
  }
  EXPECT_EQ(made->GetRefCount(), 2u);
  // Setting null releases the NPC's reference and leaves the local pointer as the only owner.
  npc.SetInteraction(nullptr);
  EXPECT_EQ(made->GetRefCount(), 1u);
}

}  // namespace
