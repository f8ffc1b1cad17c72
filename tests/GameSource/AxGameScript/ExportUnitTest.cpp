// The unit and entity functions over a small world: the local player at the origin, static NPCs
// (kind 2) and monsters of two types, one of them hidden, a dead monster, a player out of view with
// only its base record; then the NPC menus and help tips with and without what they need.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/export/AxExportEntityTexture.h"
#include "GameSource/AxGameScript/export/AxExportNpcFunc.h"
#include "GameSource/AxGameScript/export/AxExportUnit.h"
#include "GameSource/AxGameScript/export/AxExportWatch.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "tools/map/LogicFileWriter.h"
#include "ui/hypertext/GuiLVData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/ui/HelpTipUnitLocator.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "tests/GameSource/ZQGameLib/navigation/NavigationTestSupport.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/TestMainPlayerId.h"

namespace export_unit_test {

constexpr uint64_t kMe = 0x0001000000000010ull;
constexpr uint64_t kNpcFar = 0x0002000000000001ull;     // static NPC type 101 at 300
constexpr uint64_t kNpcNear = 0x0002000000000002ull;    // static NPC type 102 at 100
constexpr uint64_t kNpcHidden = 0x0002000000000003ull;  // static NPC type 101 at 50, hidden
constexpr uint64_t kMonster5 = 0x0002000000000004ull;   // monster type 5 at 400
constexpr uint64_t kMonster6 = 0x0002000000000005ull;   // monster type 6 at 20
constexpr uint64_t kDead7 = 0x0002000000000006ull;      // monster type 7 at 30, dead
constexpr uint64_t kAway = 0x0001000000000099ull;       // a player out of view: base record only
constexpr uint64_t kUnknown = 0x00000000DEADBEEFull;

AxIdType Id(uint64_t v) { return AxIdType::FromValue(v); }

// Characters are scene-graph objects: the engine fixture sets their memory up.
// The records and tables live in the store, which outlives each world.
class ExportUnit : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    store = std::make_unique<tabletest::StoredTables>();
  }
  void TearDown() override {
    // Name plates refreshed by the name functions make the option module, and screen positions
    // the scene module (with its asset factory); they go with the test.
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    store.reset();
    niftest::NifEngineTest::TearDown();
  }
  std::unique_ptr<tabletest::StoredTables> store;
};
using ExportNpcFunc = ExportUnit;

struct UnitWorld : MainWorldState {
  UnitWorld() {
    SetTestMainPlayerId(kMe);
    m_objects = new AxObjectManager();
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kMe);
    m_mainPlayer->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
    Npc(kNpcFar, 2, 101, 300.0f);
    Npc(kNpcNear, 2, 102, 100.0f);
    Npc(kNpcHidden, 2, 101, 50.0f)->SetVisibleBit(false, 0);
    Npc(kMonster5, 0, 5, 400.0f);
    Npc(kMonster6, 0, 6, 20.0f);
    Npc(kDead7, 0, 7, 30.0f);
    GetOrCreateBaseInfoData(kDead7)->SetDeadFlag(1);
    GeBaseInfoData* away = GetOrCreateBaseInfoData(kAway);
    away->SetName("away");
    away->SetPosition(1234.0f, -56.0f);
  }
  ~UnitWorld() override {
    for (uint64_t id : {kMe, kNpcFar, kNpcNear, kNpcHidden, kMonster5, kMonster6, kDead7, kAway}) RemoveUnitData(id);
    SetTestMainPlayerId(0);
  }
  Unit* Npc(uint64_t id, int32_t kind, int32_t type, float x) {
    auto* unit = static_cast<Unit*>(m_objects->Create(kObjManNPC));
    unit->SetId(id);
    unit->SetPosition(GePoint3{x, 0.0f, 1.0f});
    GeNPCData* data = GetOrCreateNPCData(id);
    data->SetState(kind, nullptr, 0);
    data->SetTemplateId(type);
    GeBaseInfoData* base = GetOrCreateBaseInfoData(id);
    base->SetName("npc" + std::to_string(type));
    base->SetMaxHp(80);
    base->SetHp(60);
    m_npcs->Add(unit);
    return unit;
  }
};

TEST_F(ExportUnit, QueriesAnswerFromTheWorld) {
  UnitWorld world;
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    std::function<uint64_t()> call;
    uint64_t expected;
  } ids[] = {
      {"nearest NPC of any type (the hidden one skipped)", [] { return AxGetNearestNPC(0).ToValue(); }, kNpcNear},
      {"nearest NPC, negative type: any", [] { return AxGetNearestNPC(-4).ToValue(); }, kNpcNear},
      {"nearest NPC of type 101", [] { return AxGetNearestNPC(101).ToValue(); }, kNpcFar},
      {"hidden ones with ContainHide", [] { return AxGetNearestNPCContainHide(101).ToValue(); }, kNpcHidden},
      {"nearest monster of type 5 only", [] { return AxGetNearestMonster(5).ToValue(); }, kMonster5},
      {"nearest monster of any type", [] { return AxGetNearestMonster(0).ToValue(); }, kMonster6},
      {"no NPC of a monster's type", [] { return AxGetNearestNPC(5).ToValue(); }, 0},
      {"no monster of an NPC's type", [] { return AxGetNearestMonsterContainHide(102).ToValue(); }, 0},
      {"nothing hovered", [] { return AxGetHoveringNPC(0).ToValue(); }, 0},
      {"no trophy", [] { return AxGetNearestTrophy(0).ToValue(); }, 0},
      {"no trigger", [] { return AxGetNearestTrigger(3).ToValue(); }, 0},
  };
  for (const auto& c : ids) EXPECT_EQ(c.call(), c.expected) << c.what;

  const struct {
    const char* what;
    std::function<float()> call;
    float expected;
  } numbers[] = {
      {"squared planar distance", [] { return AxGetManDistance(Id(kNpcNear)); }, 100.0f * 100.0f},
      {"an unknown id: +inf", [] { return AxGetManDistance(Id(kUnknown)); }, inf},
      {"out of view: not a character", [] { return AxGetManDistance(Id(kAway)); }, inf},
      {"no entity: +inf", [] { return AxGetEnitiyDistance(Id(kUnknown)); }, inf},
      {"monster type id", [] { return float(AxGetMonsterTypeId(Id(kMonster6))); }, 6.0f},
      {"monster type id of an NPC", [] { return float(AxGetMonsterTypeId(Id(kNpcFar))); }, -1.0f},
      {"NPC type id", [] { return float(AxGetNPCTypeId(Id(kNpcFar))); }, 101.0f},
      {"NPC type id of a monster", [] { return float(AxGetNPCTypeId(Id(kMonster5))); }, -1.0f},
      {"NPC type id of a player", [] { return float(AxGetNPCTypeId(Id(kMe))); }, -1.0f},
      {"hit points", [] { return float(AxGetUnitHp(Id(kMonster5))); }, 60.0f},
      {"maximum hit points", [] { return float(AxGetUnitMaxHp(Id(kMonster5))); }, 80.0f},
      {"hit points of an unknown id", [] { return float(AxGetUnitHp(Id(kUnknown))); }, 0.0f},
  };
  for (const auto& c : numbers) EXPECT_EQ(c.call(), c.expected) << c.what;

  const struct {
    const char* what;
    std::function<bool()> call;
    bool expected;
  } flags[] = {
      {"a character exists", [] { return AxIsUnitExist(Id(kMonster5)); }, true},
      {"the player exists", [] { return AxIsActorExist(Id(kMe)); }, true},
      {"an unknown id does not", [] { return AxIsUnitExist(Id(kUnknown)); }, false},
      {"the player is a player", [] { return AxIsPlayer(Id(kMe)); }, true},
      {"an NPC is not", [] { return AxIsPlayer(Id(kNpcFar)); }, false},
      {"NPC of type 102 in view", [] { return AxIsNPCVisual(102); }, true},
      {"hidden only: not in view", [] { return AxIsNPCVisual(103); }, false},
      // The pick: living monsters of the type in view, each once.
      {"a dead monster is not picked", [] { return AxIsMonsterDead(7); }, false},
      {"the monster of type 5 is", [] { return AxIsMonsterDead(5); }, true},
      {"but only once", [] { return AxIsMonsterDead(5); }, false},
      {"any type: the one of type 6 is left", [] { return AxIsMonsterDead(-2); }, true},
      {"none is left", [] { return AxIsMonsterDead(0); }, false},
      {"alive", [] { return AxGetUnitAlive(Id(kMonster5)); }, true},
      {"dead", [] { return AxGetUnitAlive(Id(kDead7)); }, false},
      {"alive: unknown", [] { return AxGetUnitAlive(Id(kUnknown)); }, false},
      {"not my NPC", [] { return AxIsMyNpc(Id(kNpcFar)); }, false},
      {"no such entity", [] { return AxIsMyEntity(Id(kUnknown)); }, false},
      {"not loaded without an actor", [] { return GetEntityLoaded(Id(kMonster5)); }, false},
  };
  for (const auto& c : flags) EXPECT_EQ(c.call(), c.expected) << c.what;

  GetOrCreateNPCData(kMonster6)->SetOwners(kMe, 0, 0);
  EXPECT_TRUE(AxIsMyNpc(Id(kMonster6)));
  EXPECT_TRUE(AxIsManPlayerOwnMonster(Id(kMonster6)));
  EXPECT_FALSE(AxIsManPlayerOwnMonster(Id(kMonster5)));
}

TEST_F(ExportUnit, PositionsNamesAndRanges) {
  UnitWorld world;
  const GePoint3 near = AxGetUnitPos(Id(kNpcNear));
  EXPECT_EQ(near.x, 100.0f);
  EXPECT_EQ(near.z, 1.0f);
  // Out of view: the stored x and y, z 0.
  const GePoint3 away = AxGetUnitPos(Id(kAway));
  EXPECT_EQ(away.x, 1234.0f);
  EXPECT_EQ(away.y, -56.0f);
  EXPECT_EQ(away.z, 0.0f);
  const GePoint3 none = AxGetUnitPos(Id(kUnknown));
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  AxSetUnitPos(Id(kNpcNear), 10.0f, 20.0f, 3.0f);
  EXPECT_EQ(AxGetUnitPos(Id(kNpcNear)).y, 20.0f);
  AxSetUnitPos(Id(kNpcNear), std::nanf(""), 1.0f, 1.0f);  // ignored
  EXPECT_EQ(AxGetUnitPos(Id(kNpcNear)).x, 10.0f);
  AxSetUnitPos(Id(kNpcNear), 100.0f, 0.0f, 1.0f);

  EXPECT_EQ(AxGetUnitDirection(Id(kUnknown)).x, 0.0f);

  // Monsters within a 3D range, in manager order; NaN and negative ranges find none.
  const auto ids = [](float range) {
    std::vector<uint64_t> out;
    for (const AxIdType& id : AxGetMonsterListByRange(range)) out.push_back(id.ToValue());
    return out;
  };
  EXPECT_EQ(ids(30.0f), (std::vector<uint64_t>{kMonster6}));  // kDead7 at (30, 0, 1) is beyond 30
  EXPECT_EQ(ids(400.01f), (std::vector<uint64_t>{kMonster5, kMonster6, kDead7}));
  EXPECT_TRUE(ids(std::nanf("")).empty());
  EXPECT_TRUE(ids(-1.0f).empty());

  // Names: a null text changes nothing; the result is a copy kept until the next call.
  EXPECT_EQ(std::string(AxGetUnitName(Id(kAway))), "away");
  AxSetUnitName(Id(kAway), nullptr);
  EXPECT_EQ(std::string(AxGetUnitName(Id(kAway))), "away");
  AxSetUnitName(Id(kMonster5), "wolf");
  EXPECT_EQ(std::string(AxGetUnitName(Id(kMonster5))), "wolf");
  EXPECT_EQ(std::string(AxGetUnitName(Id(kUnknown))), "");
  AxSetUnitFamilyName(Id(kMonster5), "pack");
  EXPECT_EQ(std::string(AxGetUnitFamilyName(Id(kMonster5))), "pack");
  EXPECT_FALSE(AxSetManCustomTitle(Id(kMonster5), nullptr));
  EXPECT_FALSE(AxSetManCustomTitle(Id(kUnknown), "t"));
  EXPECT_TRUE(AxSetManCustomTitle(Id(kMonster5), "t"));

  // A path of an odd count, an empty or null one is refused; an even one is taken with its flag.
  auto& mover = dynamic_cast<Man*>(FindUnitById(kMonster5))->GetMoveController();
  for (const char* path : {"10,20,30", "", static_cast<const char*>(nullptr)}) {
    AxSetUnitMovePath(Id(kMonster5), path, true);
    EXPECT_FALSE(mover.GetMovePathFlag()) << (path ? path : "null");
  }
  AxSetUnitMovePath(Id(kMonster5), "410,0,420,10", true);
  EXPECT_TRUE(mover.GetMovePathFlag());

  EXPECT_EQ(AxPlaySound3DTarget(Id(kUnknown), "x"), -1);
  EXPECT_FALSE(AxSetManSelectedDecalEffectShow(Id(kUnknown), false));
  EXPECT_TRUE(AxSetManSelectedDecalEffectShow(Id(kMonster5), false));
  EXPECT_FALSE(dynamic_cast<Man*>(FindUnitById(kMonster5))->IsSelectedDecalShown());
  GePoint screen{};
  EXPECT_FALSE(AxGetUnitCenterScreenPos(Id(kUnknown), screen));
}

TEST_F(ExportUnit, GlobalScaleIsUndoneAndBadScalesCountAsOne) {
  UnitWorld world;
  const float before = FindUnitById(kNpcFar)->GetScale();
  for (float bad : {0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    AxSetNPCScale(2.0f);
    EXPECT_FLOAT_EQ(FindUnitById(kNpcFar)->GetScale(), before * 2.0f);
    AxSetNPCScale(bad);
    EXPECT_FLOAT_EQ(FindUnitById(kNpcFar)->GetScale(), before) << bad;
  }
  AxSetNPCScale(2.0f);
  AxSetNPCScale(2.0f);
  EXPECT_FLOAT_EQ(FindUnitById(kNpcFar)->GetScale(), before * 2.0f) << "the same scale again changes nothing";
  AxSetNPCScale(1.0f);
  EXPECT_FLOAT_EQ(FindUnitById(kNpcFar)->GetScale(), before);
  EXPECT_FLOAT_EQ(FindUnitById(kMonster5)->GetScale(), before);
}

TEST_F(ExportUnit, OutsideTheWorldEverythingIsNeutral) {
  EXPECT_EQ(AxGetNearestNPC(0).ToValue(), 0u);
  EXPECT_EQ(AxGetNearestMonsterContainHide(0).ToValue(), 0u);
  EXPECT_FALSE(AxIsMonsterDead(0));
  EXPECT_TRUE(AxGetMonsterListByRange(1e9f).empty());
  EXPECT_TRUE(std::isinf(AxGetManDistance(Id(kMe))));
  AxSetNPCScale(3.0f);  // no manager: nothing
  EXPECT_EQ(AxGetTalkNPCId().ToValue(), 0u);
}

TEST_F(ExportNpcFunc, MenusAndTipsWithoutWhatTheyNeed) {
  UnitWorld world;
  // Without table 129: no title, no parameter; indexes outside 0..3 are 0 anyway.
  for (int index : {-1, 0, 3, 4}) EXPECT_EQ(AxGetNPCFuncParam(1, index), 0) << index;
  EXPECT_EQ(std::string(AxGetNPCFuncTitle(1)), "");
  // No NPC talked to: false, and firing does nothing.
  EXPECT_FALSE(AxGetCurrentNpcFuncValid(1));
  AxFireNPCEntryFunc(1);
  // No main layer: the tips answer 0 and false.
  EXPECT_EQ(HelpTipPopupAndPointAtUIWindow("w", nullptr, true, false, 1, 2, false), 0u);
  EXPECT_EQ(HelpTipPopupAndPointAtUnit(Id(kMe), AHTUT_CHARACTER, "t", 1.0f, 2.0f, false, false, 0, 0, false), 0u);
  EXPECT_FALSE(HelpTipCloseTip(1));
}

// Entry 500 offers tree 1; the tree is a chain 1 -> 2 -> ... -> 8 whose row k runs function
// 100 + k with the parameters 10k + 1 .. 10k + 4.
TEST_F(ExportNpcFunc, MenusOfTheTalkingNpc) {
  auto tree = tabletest::StoredTables::Writer<GeDataNPCFuncTreeTable>();
  for (int32_t k = 1; k <= 8; ++k) {
    const size_t r = tree.AddRecord();
    tree.PutI32(r, 0, k);
    tree.PutText(r, 8, "row" + std::to_string(k));
    if (k < 8) tree.PutI32(r, 16, k + 1);
    tree.PutI32(r, 112, 100 + k);
    for (int32_t i = 0; i < 4; ++i) tree.PutI32(r, 116 + 4 * size_t(i), 10 * k + i + 1);
  }
  store->Load<GeDataNPCFuncTreeTable>(tree);
  auto entries = tabletest::StoredTables::Writer<GeDataNPCFuncEntryTable>();
  const size_t e = entries.AddRecord();
  entries.PutI32(e, 0, 500);
  entries.PutI32(e, 8, 1);
  store->Load<GeDataNPCFuncEntryTable>(entries);

  struct MenuWorld : UnitWorld {
    MenuWorld() { m_npcFuncs = new AxNPCFuncManager(); }
  } world;
  GuiLVDataPage page;
  world.GetNpcFuncManager()->BuildNpcMenu(500, kNpcNear, page);

  EXPECT_EQ(std::string(AxGetNPCFuncTitle(1)), "row1");
  EXPECT_EQ(std::string(AxGetNPCFuncTitle(99)), "");
  const struct {
    int func, index, expected;
  } params[] = {{1, 0, 11}, {1, 3, 14}, {3, 1, 32}, {1, 4, 0}, {1, -1, 0}, {99, 0, 0}};
  for (const auto& c : params) EXPECT_EQ(AxGetNPCFuncParam(c.func, c.index), c.expected) << c.func << "/" << c.index;

  // Nobody talked to: false even for a function of the tree.
  GetNPCControl()->SetCurrentNpcId(0);
  EXPECT_FALSE(AxGetCurrentNpcFuncValid(101));
  GetNPCControl()->SetCurrentNpcId(kNpcNear);
  EXPECT_EQ(AxGetTalkNPCId().ToValue(), kNpcNear);
  EXPECT_TRUE(AxGetCurrentNpcFuncValid(101));  // the root
  EXPECT_TRUE(AxGetCurrentNpcFuncValid(107));  // six levels down
  EXPECT_FALSE(AxGetCurrentNpcFuncValid(108));  // seven
  EXPECT_FALSE(AxGetCurrentNpcFuncValid(999));

  // An entry the NPC lacks is not even looked up; a listed one is.
  const size_t cached = world.GetNpcFuncManager()->GetCachedCount();
  AxFireNPCEntryFunc(2);
  EXPECT_EQ(world.GetNpcFuncManager()->GetCachedCount(), cached);
  GetNPCControl()->SetCurrentNpcId(0);
}

// The environment file named in the head of the designer logic file of the world's map, on the
// current logic layer.
TEST_F(ExportUnit, TheSceneEnvironmentFileComesFromTheDesignerLogicFile) {
  struct MapWorld : UnitWorld {
    MapWorld() { std::strcpy(m_mapFolder, "town"); }
  } world;
  SetCurrentLogicLayer(1);
  const std::string file = std::string(tabletest::kMapFolder) + "town\\1.logic";
  EXPECT_EQ(std::string(AxGetCurrentSceneEnvFile()), "") << "missing";
  const auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string expected;
  } cases[] = {
      {"a written header", LogicFileWriter::Designer("town.lgc").End().Bytes(), "town.lgc"},
      {"128 bytes without a zero", bytes(std::string(128, 'e') + "LBGN"), std::string(128, 'e')},
      {"under 128 bytes", bytes("env.lgc"), "env.lgc"},
      {"empty", {}, ""},
  };
  for (const auto& c : cases) {
    tabletest::PutFile(file, c.bytes);
    EXPECT_EQ(std::string(AxGetCurrentSceneEnvFile()), c.expected) << c.what;
  }
  SetCurrentLogicLayer(0);
}

// Unit help tips: source 0 (AHTUT_CHARACTER) finds the characters, source 1 (AHTUT_ENTITY) only
// the entities the player can use now; the locator the world installs gives the tip targets what
// it finds, and nothing while no scene projects it.
TEST_F(ExportUnit, UnitHelpTipsFindCharactersAndUsableEntitiesBySource) {
  constexpr uint64_t kChest = 0x0003000000000001ull, kLocked = 0x0003000000000002ull, kTrap = 0x0003000000000003ull;
  UnitWorld world;
  NiPointer<GameSkillTest> rules = new GameSkillTest();
  SkillTestWorldHooks hooks;
  hooks.findEntity = [](uint64_t id, SkillTestEntity& out) {
    const AxEntity* entity = GetEntityMng()->Find(id);
    if (!entity) return false;
    out.busy = entity->GetDisabled() != 0, out.usable = true;
    return true;
  };
  hooks.scriptReady = [] { return true; };
  SetSkillTestWorldHooks(hooks);
  const auto entity = [&](int32_t kind, uint64_t id) {
    auto* e = static_cast<AxEntity*>(world.GetObjectManager()->Create(kind));
    e->SetId(id);
    GetOrCreateEntityData(id)->SetState(1, nullptr, 0);
    GetEntityMng()->Add(e);
    return e;
  };
  entity(kObjTrophy, kChest);
  entity(kObjTrophy, kLocked)->SetDisabled(1);
  entity(kObjTrapEntity, kTrap);
  const struct {
    uint64_t id;
    int32_t source;
    bool found;
  } cases[] = {
      {kNpcNear, AHTUT_CHARACTER, true},   {kMe, AHTUT_CHARACTER, true},     {kNpcHidden, AHTUT_CHARACTER, true},
      {kNpcNear, AHTUT_ENTITY, false},     {kChest, AHTUT_ENTITY, true},     {kChest, AHTUT_CHARACTER, false},
      {kLocked, AHTUT_ENTITY, false},      {kTrap, AHTUT_ENTITY, false},     {kUnknown, AHTUT_CHARACTER, false},
      {0, AHTUT_CHARACTER, false},         {kNpcNear, 2, false},             {kNpcNear, -1, false},
  };
  for (const auto& c : cases) {
    const Unit* unit = FindHelpTipUnit(c.id, c.source);
    EXPECT_EQ(unit != nullptr, c.found) << std::hex << c.id << " source " << c.source;
    if (unit) {
      EXPECT_EQ(unit->GetId(), c.id);
    }
  }
  // Without a scene nothing is projected: the installed locator answers no unit.
  InstallHelpTipUnitLocator();
  ZQHelpTipUnitTarget tip(kNpcNear, AHTUT_CHARACTER, 100.0f, 0.0f, "", {});
  EXPECT_FALSE(tip.IsAvailable());
  float x = 0, y = 0;
  EXPECT_FALSE(LocateHelpTipUnit(kNpcNear, AHTUT_CHARACTER, 100.0f, x, y));
  RemoveHelpTipUnitLocator();
  for (uint64_t id : {kChest, kLocked, kTrap}) GetEntityMng()->RemoveById(id), RemoveEntityData(id);
  SetSkillTestWorldHooks(SkillTestWorldHooks());
}

// The teleport name of an entity: the destination map (table 19) of the first transport row of
// kind 2 (table 229) for the player's map and the first teleport region (type 2, in id order)
// whose centre lies within 100 units of the entity. Regions of another type, rows of another map
// or kind, characters that are no entity and a missing map logic or table give "".
TEST_F(ExportUnit, TheTeleportNameIsTheDestinationOfTheTeleportRegionNearTheEntity) {
  UnitWorld world;
  static std::unique_ptr<AxMapLogic> logic;
  navitest::TestGrid grid(16);
  logic = navitest::BuildLogic(grid);
  // Teleports 5 round (1000, 0), 6 a circle round (3000, 0), 7 round (4000, 0) without a row, 8 of
  // an unknown shape (centred at the origin); 3 is no teleport, round (2000, 0).
  using R = ClientRegionWriter::Region;
  const LogicPayload regions = ClientRegionWriter()
                                   .Add(R{5, 2, 0, "ferry", 0, 1000, 0, 40, 40})
                                   .Add(R{6, 2, 0, "pier", 1, 3000, 0, 30, 0})
                                   .Add(R{7, 2, 0, "quay", 0, 4000, 0, 10, 10})
                                   .Add(R{8, 2, 0, "odd", 9, 5000, 5000, 10, 10})
                                   .Add(R{3, 1, 0, "inn", 0, 2000, 0, 400, 400})
                                   .Build();
  tabletest::PutFile("Data\\Map\\lf\\0.logic",
                     LogicFileWriter::Designer("art.lgc").Chunk(logicfile::kClientRegions, regions).End().Bytes());
  tabletest::PutFile("Data\\Map\\lf\\art.lgc", LogicFileWriter::Artist().End().Bytes());
  logic->LoadLogicFile("lf");
  ASSERT_NE(logic->GetClientRegions(), nullptr);
  ASSERT_EQ(logic->GetClientRegions()->Count(), 5u);
  // Entities by their client ids, at (x, 0).
  const auto entity = [&](float x) {
    auto* unit = static_cast<Unit*>(world.GetObjectManager()->Create(kObjTriggerEntity));
    unit->SetPosition(GePoint3{x, 0.0f, 0.0f});
    return client_id_type(unit->GetHandle());
  };
  const client_id_type atFerry = entity(1000.0f), nearFerry = entity(1099.0f), pastFerry = entity(1101.0f);
  const client_id_type atPier = entity(2950.0f), atQuay = entity(4000.0f), atInn = entity(2000.0f);
  const client_id_type atOrigin = entity(60.0f);
  EXPECT_EQ(GetTeleportName(atFerry), "") << "no current map logic";
  SetCurrentMapLogicSource([] { return logic.get(); });
  GetOrCreateBaseInfoData(kMe)->SetMapInfo(10, 0, 0);

  auto transports = tabletest::StoredTables::Writer<AxTransportTable>();
  // source map, destination, kind, region
  const int32_t rows[][4] = {{10, 20, 1, 5}, {11, 24, 2, 5}, {10, 21, 2, 5}, {10, 22, 2, 5},
                             {10, 23, 2, 6}, {10, 25, 2, 3}, {10, 26, 2, 8}};
  for (const auto& row : rows) {
    const size_t r = transports.AddRecord();
    transports.PutI32(r, 0, row[0]);
    transports.PutI32(r, 4, row[1]);
    transports.PutI32(r, 12, row[2]);
    transports.PutI32(r, 16, row[3]);
  }
  EXPECT_EQ(GetTeleportName(atFerry), "") << "no transport table";
  store->Load<AxTransportTable>(transports);
  EXPECT_EQ(GetTeleportName(atFerry), "") << "no map table";
  auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
  const std::pair<int32_t, const char*> names[] = {
      {21, "north ferry"}, {22, "later row"}, {23, "east pier"}, {25, "inn"}, {26, "odd place"}};
  for (const auto& [id, name] : names) {
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, id);
    maps.PutText(r, 24, name);
  }
  store->Load<AxMapInfoTable>(maps);

  const struct {
    const char* what;
    client_id_type client;
    std::string expected;
  } cases[] = {
      {"region 5: the first teleport row of map 10", atFerry, "north ferry"},
      {"99 from the centre", nearFerry, "north ferry"},
      {"101 from the centre, though inside no shape test", pastFerry, ""},
      {"region 6, a circle, 50 away", atPier, "east pier"},
      {"region 7 has no row", atQuay, ""},
      {"region 3 is no teleport", atInn, ""},
      {"an unknown shape stands at the origin", atOrigin, "odd place"},
      {"an NPC is no entity", client_id_type(FindUnitById(kNpcNear)->GetHandle()), ""},
      {"client id 0", 0, ""},
      {"an unknown client id", 0x7FFFFFFF, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetTeleportName(c.client), c.expected) << c.what;
  // On another map the rows of map 11 count.
  GetOrCreateBaseInfoData(kMe)->SetMapInfo(11, 0, 0);
  EXPECT_EQ(GetTeleportName(atFerry), "");
  SetCurrentMapLogicSource(nullptr);
  logic.reset();
}

// A texture swap needs a unit with a loaded model: unknown ids and units without an actor are
// refused whatever the names.
TEST_F(ExportUnit, AGeometryTextureNeedsALoadedModel) {
  UnitWorld world;
  for (uint64_t id : {kUnknown, uint64_t(0), kNpcNear, kMe})
    for (const char* geometry : {"", "Plane01"})
      EXPECT_FALSE(SetEntityGeometryTexture(Id(id), geometry, "Common.Fx03")) << std::hex << id << " " << geometry;
}

}  // namespace export_unit_test
