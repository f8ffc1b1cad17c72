// The map, position, movement and presentation functions and the money, time and game-speed
// functions as scripts call them on the script test world's host: the registered names and
// prototypes (overloads in their message's order, tried ids first), the player's map values,
// distances, walking orders and the NPC list's walks, the money and time texts in both zones, the
// server's clock and the game speed, and the argument rules.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LayoutFixture.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/UITestSupport.h"
#include "tools/layout/WorldLayouts.h"
#include "ui/hypertext/GuiHypertextFactories.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "zqproto.h"

namespace gamescript_map_money_time {

using namespace scriptworld;

// No unit that UnitWorld creates has this id, so a distance query naming it takes the far branch
// and must answer 10000000000, which is 100000 squared.
constexpr uint64_t kAbsent = 0x0001000000000999ull;
// The script texts below spell this map out as 1001, in the expected map values and in the
// AxMoveToPos calls, so a change here has to be carried into them.
constexpr uint32_t kMap = 1001;

// Every function of the two groups; an overloaded name lists its prototypes in its message's order.
const std::vector<std::vector<const char*>> kFunctions = {
    {"AxCurMapId", "AxCurMapId()"},
    {"AxCurMapIndex", "AxCurMapIndex()"},
    {"AxCurMapUid", "AxCurMapUid()"},
    {"AxGetMapGrpId", "AxGetMapGrpId()"},
    {"AxCurMapSize", "AxCurMapSize()"},
    {"AxGetCurMapName", "AxGetCurMapName()"},
    {"AxGetPlayerMap", "AxGetPlayerMap()"},
    {"AxGetRolePos", "AxGetRolePos()"},
    {"AxGetRoleDir", "AxGetRoleDir()"},
    {"AxGetRoleDestPos", "AxGetRoleDestPos()"},
    {"AxGetUnitDistance", "AxGetUnitDistance(client_id_type const,AxIdType const)",
     "AxGetUnitDistance(AxIdType const,AxIdType const)", "AxGetUnitDistance(AxIdType const,float,float)"},
    {"AxConvertServerIntDir", "AxConvertServerIntDir(unsigned int)"},
    {"AxConvertZRotationToDir", "AxConvertZRotationToDir(int)"},
    {"AxRoleFollow", "AxRoleFollow(AxIdType)"},
    {"AxRoleMoveTo", "AxRoleMoveTo(int,int)"},
    {"AxMoveByPathId", "AxMoveByPathId(int)"},
    {"AxMoveToPos", "AxMoveToPos(int,int,int,int)", "AxMoveToPos(int,int,int)"},
    {"AxMoveToLocalPos", "AxMoveToLocalPos(int,int,int)", "AxMoveToLocalPos(int,int)"},
    {"AxSetRoleMeditation", "AxSetRoleMeditation(bool)"},
    {"AxSetRoleScale", "AxSetRoleScale(float)"},
    {"AxSetRoleVisible", "AxSetRoleVisible(bool)"},
    {"AxSetHorseScale", "AxSetHorseScale(float)"},
    {"AxSetActorHeadInfoVisible", "AxSetActorHeadInfoVisible(bool)"},
    {"AxRolePlayCmt", "AxRolePlayCmt(char const *)"},
    {"AxSetSoulFly", "AxSetSoulFly(client_id_type const,AxIdType const,float,int)",
     "AxSetSoulFly(client_id_type const,AxIdType const,float)", "AxSetSoulFly(AxIdType const,AxIdType const,float,int)",
     "AxSetSoulFly(AxIdType const,AxIdType const,float)"},
    {"AxSetSoulFlyEx", "AxSetSoulFlyEx(AxIdType const,AxIdType const,char const *,char const *,float,int)",
     "AxSetSoulFlyEx(AxIdType const,AxIdType const,char const *,char const *,float)"},
    {"AxGetMoneyString", "AxGetMoneyString(AxIdType)", "AxGetMoneyString(int)", "AxGetMoneyString(int,int,bool)",
     "AxGetMoneyString(int,int)", "AxGetMoneyString(int,AxIdType,bool)", "AxGetMoneyString(int,AxIdType)"},
    {"AxGetMoneyStringEx", "AxGetMoneyStringEx(int,int,bool)", "AxGetMoneyStringEx(int,int)"},
    {"AxGetTimeText", "AxGetTimeText(unsigned int)"},
    {"AxGetTimeYear", "AxGetTimeYear(unsigned int)"},
    {"AxGetTimeMon", "AxGetTimeMon(unsigned int)"},
    {"AxGetTimeDay", "AxGetTimeDay(unsigned int)"},
    {"AxGetTimeHour", "AxGetTimeHour(unsigned int)"},
    {"AxGetTimeMin", "AxGetTimeMin(unsigned int)"},
    {"AxGetTimeSec", "AxGetTimeSec(unsigned int)"},
    {"AxGetSurplusTime", "AxGetSurplusTime(unsigned int)"},
    {"AxGetSurplusTimeBySec", "AxGetSurplusTimeBySec(unsigned int)"},
    {"AxGetServerRealTime", "AxGetServerRealTime()"},
    {"AxGetServerDay", "AxGetServerDay()", "AxGetServerDay(unsigned int)"},
    {"AxGetClientTime", "AxGetClientTime()"},
    {"AxGetTickCount", "AxGetTickCount()"},
    {"AxSetRealGameSpeed", "AxSetRealGameSpeed(float)"},
    {"AxGetRealGameSpeed", "AxGetRealGameSpeed()"},
    {"AxSetIfUISpeedAffect", "AxSetIfUISpeedAffect(bool)"},
};

// The order in which the dispatchers try their candidates.
const std::map<std::string, std::vector<std::string>> kTried = {
    {"AxGetUnitDistance",
     {"AxGetUnitDistance(AxIdType const,AxIdType const)", "AxGetUnitDistance(client_id_type const,AxIdType const)",
      "AxGetUnitDistance(AxIdType const,float,float)"}},
    {"AxSetSoulFly",
     {"AxSetSoulFly(AxIdType const,AxIdType const,float)", "AxSetSoulFly(client_id_type const,AxIdType const,float)",
      "AxSetSoulFly(AxIdType const,AxIdType const,float,int)",
      "AxSetSoulFly(client_id_type const,AxIdType const,float,int)"}},
    {"AxGetMoneyString",
     {"AxGetMoneyString(AxIdType)", "AxGetMoneyString(int)", "AxGetMoneyString(int,AxIdType)",
      "AxGetMoneyString(int,int)", "AxGetMoneyString(int,AxIdType,bool)", "AxGetMoneyString(int,int,bool)"}},
    {"AxMoveToPos", {"AxMoveToPos(int,int,int)", "AxMoveToPos(int,int,int,int)"}},
    {"AxMoveToLocalPos", {"AxMoveToLocalPos(int,int)", "AxMoveToLocalPos(int,int,int)"}},
    {"AxGetServerDay", {"AxGetServerDay()", "AxGetServerDay(unsigned int)"}},
};

// One Lua chunk and the text its evaluation must give: "ok:" followed by the returned value, or
// "err:" followed by the error message, compared whole.
struct Case {
  std::string code;
  std::string expected;
};

// "秒", "分", "时", "天" in GBK.
const std::string kSec = "\xC3\xEB", kMin = "\xB7\xD6", kHour = "\xCA\xB1", kDay = "\xCC\xEC";
// The prefix expected on a styled amount. A call whose last argument is false must give the same
// text without it, while the icon stays.
const std::string kStyle = "<style|value=V5_Bag_MoneyValue>";
// Builds the picture tag that follows an amount: Icon("Silver") gives
// "<img|file=Bag_V50.Bag_Money_Silver>". The name is part of a verbatim comparison, so its
// spelling has to match what the binding writes.
std::string Icon(const char* name) { return std::string("<img|file=Bag_V50.Bag_Money_") + name + ">"; }

// The player and another player 3 and 4 apart in the plane (heights differ), in their managers.
struct UnitWorld : MainWorldState {
  // The plane offset is 3 and 4, so the squared distance is 9 + 16 = 25. The heights 7 and 900 are
  // far apart on purpose: if height were counted, 893 squared would swamp that result. The player
  // is kept in m_mainPlayer alone, and just the other unit is added to m_players.
  UnitWorld() {
    m_players = new ManMng("player", true);
    m_npcs = new ManMng("npc");
    m_objects = new AxObjectManager();
    m_mainPlayer = static_cast<ManPlayer*>(m_objects->Create(kObjManPlayer));
    m_mainPlayer->SetId(kSelf);
    m_mainPlayer->SetPosition(GePoint3{100.0f, 200.0f, 7.0f});
    other = static_cast<Man*>(m_objects->Create(kObjManOther));
    other->SetId(kOther);
    other->SetPosition(GePoint3{103.0f, 204.0f, 900.0f});
    m_players->Add(other);
  }
  Man* other;
};

// The NPC list's walks, as its services would start them.
class WalkRecorder : public NpcListServices {
public:
  // Reports the map the scripts pass to AxMoveToPos, so those calls ask for a walk within the
  // current map.
  int32_t CurrentMapId() override { return int32_t(kMap); }
  // Answers a fixed place and true, so the list has a player position even though the walk test
  // creates no units.
  bool PlayerPosition(GePoint3& out) override {
    out = GePoint3{100.0f, 100.0f, 0.0f};
    return true;
  }
  Event<void(const GePoint3&)>* PointNotice() override { return nullptr; }
  // Writes a walk as "x,y,npcId" with the coordinates cut to whole numbers. The id is the optional
  // last number of the script call: AxMoveToLocalPos(1, 2, 3) is recorded as "1,2,3", and without
  // the 3 as "1,2,0".
  void StartWalk(const GePoint3& point, int32_t npcId) override {
    walks.push_back(std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + "," + std::to_string(npcId));
  }
  bool IsShiftDown() override { return false; }
  void AddChatInput(const std::string&) override {}
  void ShowScreenNotice(const std::string& text) override { notices.push_back(text); }
  void ShowGameText(const char*) override {}

  std::vector<std::string> walks, notices;
};

// An application whose start-up stops at its first step: the application the speed functions reach.
struct StoppedStart : GeAppServices {
  void Log(const char*, int32_t, const char*) override {}
  void SeedRandom() override {}
  void MountArchives() override {}
  // This false is what makes Init return false. GetApplication() must answer the application all
  // the same, and that is all the speed functions need.
  bool LoadFolderTable(const char*) override { return false; }
  void FlushLogs() override {}
};

// The script world is a member, so it exists before SetUp opens the module in it. Each test then
// drives the bindings through Run, for chunks run for their effect, and Check, for chunks whose
// result matters. Both work on the one shared Lua state, so globals set by one chunk are seen by
// the next.
class GameScriptMapMoneyTime : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Clears whatever opening the module left on the shared stack, so the evaluations start from
    // an empty one.
    lua_settop(L(), 0);
    // Id splits a 64-bit id into the upper and lower halves that AxIdType takes: kAbsent becomes
    // 65536 and 2457. The ids are written as plain Lua numbers, so where those are doubles an id
    // has to stay below 2^53 to keep its last digits.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end");
  }
  // Peek() is dereferenced without a null check, so this may be called only while the script
  // module exists.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The appended "return true" gives a chunk without a result the fixed answer "ok:true", so a
  // script error shows up as a different text. The chunk must not end in a return of its own. A
  // failed assertion here leaves this helper but not the test that called it.
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  // Runs the cases in order and goes on after a mismatch, so one run reports them all. Expected
  // texts that are themselves evaluated in Lua are computed while the list is built, before the
  // first case runs.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // Gives Lua source rather than a value: IdOf(5) is "Id(5)", which works only after SetUp has
  // defined Id.
  static std::string IdOf(uint64_t id) { return "Id(" + std::to_string(id) + ")"; }

  ScriptTestWorld world;
};

TEST(GameScriptMapMoneyTimeList, NamesPrototypesAndTheDispatchersOrders) {
  // Reads the registered entries directly and calls no script function, so this test does without
  // the fixture and its world.
  const std::map<std::string, const ScriptBindEntry*> registered = bindingtest::Registered();
  bindingtest::ExpectListed(kFunctions, registered);
  for (const auto& [name, order] : kTried) {
    SCOPED_TRACE(name);
    const auto it = registered.find(name);
    // A name that is not registered ends the test here, because the next step reads the entry
    // behind the iterator.
    ASSERT_NE(it, registered.end());
    std::vector<std::string> tried;
    for (const ScriptBindEntry* c : it->second->candidates) tried.push_back(c->proto);
    // Compares the whole sequence, not just the set. The trial order differs from the message
    // order: AxMoveToPos tries three numbers first, though its message lists the four-number form
    // first.
    EXPECT_EQ(tried, order);
  }
}

// A call no candidate takes reports the function's prototypes in the listed order, verbatim.
TEST_F(GameScriptMapMoneyTime, AWrongCallOfEachDispatcherListsItsPrototypes) {
  for (const std::vector<const char*>& row : kFunctions) {
    // A row holds the name and then its prototypes, so fewer than three entries means a single
    // prototype, and such a function reports its errors in another form.
    if (row.size() < 3) continue;
    // The text is compared to the last character, with four spaces before each prototype and a
    // line break after the last one too.
    std::string message = std::string("err:Wrong arguments for overloaded function '") + row[0] +
                           "'\n  Possible C/C++ prototypes are:\n";
    for (size_t i = 1; i < row.size(); ++i) message += std::string("    ") + row[i] + "\n";
    // The empty table is one argument that fits no parameter type. It also rules out the form of
    // AxGetServerDay without parameters, since the count is then 1 and not 0.
    EXPECT_EQ(LuaEvalOn(L(), std::string("return G.") + row[0] + "({})"), message) << row[0];
  }
  // Right counts with a wrong type: the message too, never a conversion of the wrong value.
  Check({
      {"return G.AxGetUnitDistance(" + IdOf(kSelf) + ", 5)", LuaEvalOn(L(), "return G.AxGetUnitDistance({})")},
      {"return G.AxGetMoneyString(2, nil)", LuaEvalOn(L(), "return G.AxGetMoneyString({})")},
      {"return G.AxGetMoneyString(2, 5, 1)", LuaEvalOn(L(), "return G.AxGetMoneyString({})")},
      {"return G.AxMoveToLocalPos(1, '')", LuaEvalOn(L(), "return G.AxMoveToLocalPos({})")},
  });
}

TEST_F(GameScriptMapMoneyTime, MapValuesDistancesAndTheWalkingOrders) {
  StartEngineMemory();
  UnitWorld units;
  ManPlayer* player = units.GetMainPlayer();
  const std::string self = IdOf(kSelf), other = IdOf(kOther);
  // The player's handle serves as its client id, so the same pair of units can be measured through
  // both overloads and must give 25 each time.
  const std::string client = std::to_string(player->GetHandle());
  const uint32_t savedMap = LogicMapId();
  const std::string savedName = CurrentMapName();
  // A copy and not a reference, because the fields are overwritten just below. Like the map id and
  // name saved before it, these values live outside the fixture and have to be put back for later
  // tests.
  const AxEnterWorldValues savedValues = GetEnterWorldValues();
  SetLogicMapId(kMap);
  SetCurrentMapName("\xB6\xC9\xBF\xDA");  // 渡口
  GetEnterWorldValues().instanceUid = kMapInstance;
  // Both halves are set, so the expected decimal text 38654705666 proves that all 64 bits reach
  // the script. With the upper half lost it would read 2.
  GetEnterWorldValues().mapGroupId = 0x0000000900000002ull;
  // The position overload is measured from the player at (100, 200) to (100, 190), so 10 squared
  // gives 100. A negative client id is refused while the argument is converted, which is why it
  // raises an error instead of answering the far distance.
  Check({
      {"return G.AxCurMapId() .. ' ' .. G.AxCurMapIndex() .. ' ' .. G.AxGetPlayerMap()", "ok:1001 3 1001"},
      {"return G.AxGetCurMapName()", "ok:\xB6\xC9\xBF\xDA"},
      {"return G.AxCurMapUid():ToString() .. ' ' .. G.AxGetMapGrpId():ToString()",
       "ok:" + std::to_string(kMapInstance) + " " + std::to_string(0x0000000900000002ull)},
      // A new id each call: changing one leaves the next untouched.
      {"local a = G.AxGetMapGrpId(); a:FromString('1'); return G.AxGetMapGrpId():ToString()",
       "ok:" + std::to_string(0x0000000900000002ull)},
      // Squared in the plane; a missing unit or client id is far.
      {"return G.AxGetUnitDistance(" + self + ", " + other + ")", "ok:25"},
      {"return G.AxGetUnitDistance(" + client + ", " + other + ")", "ok:25"},
      {"return G.AxGetUnitDistance(" + self + ", 100, 190)", "ok:100"},
      {"return G.AxGetUnitDistance(" + self + ", " + IdOf(kAbsent) + ")", "ok:10000000000"},
      {"return G.AxGetUnitDistance(987654, " + other + ")", "ok:10000000000"},
      {"return G.AxGetUnitDistance(" + IdOf(kAbsent) + ", 0, 0)", "ok:10000000000"},
      {"return G.AxGetUnitDistance(-1, " + other + ")", "err:number must not be negative"},
      // Standing: no destination; no actor: the zero position and facing.
      {"local d = G.AxGetRoleDestPos(); return d.x .. ' ' .. d.y", "ok:-1 -1"},
      {"local p, d = G.AxGetRolePos(), G.AxGetRoleDir()\n"
       "return p.x .. ' ' .. p.y .. ' ' .. p.z .. ' ' .. d.x .. ' ' .. d.y",
       "ok:0 0 0 0 0"},
      {"return G.AxConvertServerIntDir(0)", "ok:270"},
      {"return G.AxConvertServerIntDir(-1)", "err:number must not be negative"},
      {"return G.AxMoveByPathId(3)", "ok:false"},  // no NPC list
      {"return G.AxRoleFollow(nil)", "err:Error in AxRoleFollow (arg 1), expected 'AxIdType' got 'nil'"},
  });

  // Following is a command of source 1 with the id, walking to a cell one of source 5.
  Run("G.AxRoleFollow(" + other + ")");
  auto* tracker = dynamic_cast<SpellTargetTracker*>(player->GetTargetTracker());
  // Null here would mean that the command left no tracker, or one of another type. The test stops
  // rather than read through it.
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetTarget().kind, 1);
  EXPECT_EQ(tracker->GetTarget().id, kOther);
  Run("G.AxRoleMoveTo(300, 400)");
  // Fetched again after the second command, so the check holds whether the command reuses the
  // tracker or puts a new one in its place.
  tracker = dynamic_cast<SpellTargetTracker*>(player->GetTargetTracker());
  ASSERT_NE(tracker, nullptr);
  EXPECT_EQ(tracker->GetTarget().kind, 5);
  EXPECT_EQ(tracker->GetTarget().point.x, 300.0f);
  EXPECT_EQ(tracker->GetTarget().point.y, 400.0f);

  // True hides the player; false shows it again unless another condition hides it.
  Run("G.AxSetRoleVisible(true)");
  // The flag works opposite to its name's plain reading: true must leave the player hidden.
  EXPECT_FALSE(player->IsVisible());
  Run("G.AxSetRoleVisible(false)");
  EXPECT_TRUE(player->IsVisible());
  // Clears a visibility bit that the script function does not own. The following call may set only
  // its own bit, so the player has to stay hidden until bit 3 is set again.
  player->SetVisibleBit(false, 3);
  Run("G.AxSetRoleVisible(false)");
  EXPECT_FALSE(player->IsVisible());
  player->SetVisibleBit(true, 3);

  // The scale of the player; the mount scale stored as given and clamped where it is applied.
  Run("G.AxSetRoleScale(2) G.AxSetHorseScale(5)");
  EXPECT_EQ(player->GetScale(), 2.0f);
  // The getter limits the value to the range 0.1 to 3: the 5 just given reads as 3, and the 0.01
  // below reads as 0.1.
  EXPECT_EQ(Man::GetHorseScale(), 3.0f);
  Run("G.AxSetHorseScale(0.01)");
  EXPECT_EQ(Man::GetHorseScale(), 0.1f);
  // The mount scale is static in Man and outlives this test's units, so it is set back to 1 by
  // hand.
  Man::SetHorseScale(1.0f);

  // Meditation: message 2190 with one byte.
  world.net.Clear();
  Run("G.AxSetRoleMeditation(true) G.AxSetRoleMeditation(false)");
  const std::vector<RecordingNetSystem::Message> sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].id, SCENE_MSGID_ACTOR_MEDITATION_REQ);
  EXPECT_EQ(sent[1].id, SCENE_MSGID_ACTOR_MEDITATION_REQ);
  // Both bodies must hold a byte before their first one is read. The bytes then have to follow the
  // call order, 1 for true and 0 for false.
  ASSERT_FALSE(sent[0].body.empty() || sent[1].body.empty());
  EXPECT_EQ(sent[0].body[0], 1);
  EXPECT_EQ(sent[1].body[0], 0);

  // Outside the world the record values fall back to 0.
  world.Leave();
  Check({{"return G.AxCurMapIndex() .. ' ' .. G.AxGetPlayerMap()", "ok:0 0"}});
  // Enters again before the saved values are written back, so anything that entering changes in
  // them is overwritten by the restored state.
  world.Enter();
  GetEnterWorldValues() = savedValues;
  SetCurrentMapName(savedName);
  SetLogicMapId(savedMap);
}

// The main layer with the NPC list of the sample layout, its walks recorded.
struct NpcListLayer {
  // The steps depend on each other: the widget factories and the layout file must be in place
  // before CreatePanel builds the panel, and the main layer must be current before it is fetched.
  // The services go in last, once there is a panel to take them.
  NpcListLayer() {
    ui = std::make_unique<uitest::UIModuleScope>();
    ui->module->CreateRootWindow();
    RegisterWidgetFactories(ui->module->GetFactoryRegistry());
    RegisterHypertextFactories(ui->module->GetFactoryRegistry());
    // Maps the folder name Layout to UI\Layout\, so the bare file name given to CreatePanel leads
    // to the entry stored below. The length passed on leaves out the closing zero of the array.
    static const char kFolders[] = "Layout = UI\\Layout\\\n";
    FcfDocument folders;
    if (folders.ParseText(kFolders, sizeof kFolders - 1)) PathManager::Instance()->AddFolders(folders);
    // The key is that same folder followed by the panel's file name. If the two spellings drift
    // apart, the panel finds no layout.
    MemoryFileSource::Mounted()->Put(std::string("UI\\Layout\\") + worldlayouts::kNpcList.file,
                                     layoutmanifest::Write(WithPlainButtons(worldlayouts::NpcListManifest())));
    ZQUIManager::SetMainLayerCurrent(true);
    ZQUILayer_Main* main = ZQUIManager::GetMainLayer();
    SetCurrentUILayer(main);
    main->CreatePanel(AGPT_NPCLIST, worldlayouts::kNpcList.file);
    // Stays null when the panel was not created or has another type. A constructor cannot use a
    // fatal assertion, so the test checks the pointer itself.
    list = dynamic_cast<ZQUIPanelNpcList*>(main->GetPanel(AGPT_NPCLIST));
    if (list) list->SetServices(&walks);
  }
  ~NpcListLayer() {
    // The panel holds a bare pointer to the recorder, so it is cleared first. The layers are then
    // destroyed while the UI module still exists, and the module goes after them.
    if (list) list->SetServices(nullptr);
    ZQUIManager::Destroy();
    ZQUIManager::SetMainLayerCurrent(false);
    ui.reset();
    // Empties the file cache, so a later test does not get this layout from it.
    GeFileSystem::Instance()->ClearCache();
  }
  // Held by pointer so that the destructor can end the module at a chosen moment, after the
  // layers, instead of when the members are destroyed.
  std::unique_ptr<uitest::UIModuleScope> ui;
  ZQUIPanelNpcList* list = nullptr;
  // Lent to the panel by address and therefore has to outlive the panel's use of it; the
  // destructor ends that use before the members go.
  WalkRecorder walks;
};

// The NPC list takes the walks to positions; an omitted last number is 0.
TEST_F(GameScriptMapMoneyTime, PositionWalksGoThroughTheNpcList) {
  NpcListLayer layer;
  ASSERT_NE(layer.list, nullptr);
  // The first number of AxMoveToPos is the map. It equals the recorder's current map, so the walk
  // starts directly, and the map does not appear in the record.
  Run("G.AxMoveToLocalPos(1, 2) G.AxMoveToLocalPos(1, 2, 3) G.AxMoveToPos(1001, 5, 6) G.AxMoveToPos(1001, 5, 6, 9)");
  EXPECT_EQ(layer.walks.walks, (std::vector<std::string>{"1,2,0", "1,2,3", "5,6,0", "5,6,9"}));
  // A path id the list does not know walks nowhere.
  Check({{"return G.AxMoveByPathId(77)", "ok:false"}});
  // Still the four walks from above, so the unknown path id started none.
  EXPECT_EQ(layer.walks.walks.size(), 4u);
}

TEST_F(GameScriptMapMoneyTime, MoneyAndTimeTexts) {
  // The server day follows from this value: 1000000 + 28800 seconds for UTC+8 is 1028800, and
  // divided by 86400 that gives day 11, the answer expected from AxGetServerDay().
  constexpr uint32_t kNow = 1000000;
  ServerClock clock(kNow);
  const std::string now = std::to_string(kNow);
  // The largest unsigned 64-bit number, which is what an int of -1 becomes when it is widened with
  // its sign and then read as unsigned.
  const std::string max64 = "18,446,744,073,709,551,615";
  // The remaining times split evenly: 90061 is 86400 + 3600 + 60 + 1, one of each unit. From the
  // first unit that is not zero, the lower ones are written even when they are 0. A moment equal
  // to or before the server's time gives "?". The date text has no leading zeros, while the
  // separate month, day, hour, minute and second are padded to two digits.
  Check({
      // Grouped by threes; an int widens with its sign, an id carries 64 bits.
      {"return G.AxGetMoneyString(1234567)", "ok:1,234,567"},
      {"return G.AxGetMoneyString(0) .. ' ' .. G.AxGetMoneyString(999) .. ' ' .. G.AxGetMoneyString(1000)",
       "ok:0 999 1,000"},
      {"return G.AxGetMoneyString(-1)", "ok:" + max64},
      {"return G.AxGetMoneyString(G.AxIdType(1, 0))", "ok:4,294,967,296"},
      // Styled by default, the kind's icon after the amount.
      {"return G.AxGetMoneyString(2, 1500)", "ok:" + kStyle + "1,500" + Icon("Glod")},
      {"return G.AxGetMoneyString(2, 1500, false)", "ok:1,500" + Icon("Glod")},
      {"return G.AxGetMoneyString(0, G.AxIdType(0, 1234))", "ok:" + kStyle + "1,234" + Icon("Silver")},
      {"return G.AxGetMoneyString(1, G.AxIdType(0, 7), false)", "ok:7" + Icon("SilverPaper")},
      {"return G.AxGetMoneyString(3, -1)", "ok:" + kStyle + max64 + Icon("GlodPaper")},
      // The gold ticket shows the gold icon first.
      {"return G.AxGetMoneyStringEx(3, 5)", "ok:" + kStyle + "5" + Icon("Glod") + Icon("GlodPaper")},
      {"return G.AxGetMoneyStringEx(3, 5, false)", "ok:5" + Icon("Glod") + Icon("GlodPaper")},
      {"return G.AxGetMoneyStringEx(2, 5)", "ok:" + kStyle + "5" + Icon("Glod")},
      {"return G.AxGetMoneyString(7, 5) .. G.AxGetMoneyString(-1, 5, false) .. G.AxGetMoneyStringEx(4, 5)",
       "ok:(ErrorType)(ErrorType)(ErrorType)"},
      {"return G.AX_MONEY_SILVER .. G.AX_MONEY_SILVER_TICKET .. G.AX_MONEY_GOLD .. G.AX_MONEY_GOLD_TICKET", "ok:0123"},
      // Every result is a copy: two results held at once keep their own texts.
      {"local a, b = G.AxGetMoneyString(1), G.AxGetMoneyString(2); return a .. '|' .. b", "ok:1|2"},
      {"local a, b = G.AxGetTimeText(0), G.AxGetTimeText(86400 * 40); return a .. '|' .. b", "ok:1970-1-1|1970-2-10"},
      // Beijing: 16:00 UTC is midnight of the next day.
      {"return G.AxGetTimeText(57600)", "ok:1970-1-2"},
      {"local t = 57600 + 3723; return G.AxGetTimeYear(t) .. G.AxGetTimeMon(t) .. G.AxGetTimeDay(t) .. ' ' .."
       " G.AxGetTimeHour(t) .. G.AxGetTimeMin(t) .. G.AxGetTimeSec(t)",
       "ok:19700102 010203"},
      // Remaining times against the server's clock.
      {"return G.AxGetServerRealTime()", "ok:" + now},
      {"return G.AxGetSurplusTimeBySec(" + now + " + 59)", "ok:59" + kSec},
      {"return G.AxGetSurplusTimeBySec(" + now + " + 61)", "ok:1" + kMin + "1" + kSec},
      {"return G.AxGetSurplusTimeBySec(" + now + " + 3600)", "ok:1" + kHour + "0" + kMin + "0" + kSec},
      {"return G.AxGetSurplusTimeBySec(" + now + " + 86400)", "ok:1" + kDay + "0" + kHour + "0" + kMin + "0" + kSec},
      {"return G.AxGetSurplusTimeBySec(" + now + " + 90061)", "ok:1" + kDay + "1" + kHour + "1" + kMin + "1" + kSec},
      {"return G.AxGetSurplusTimeBySec(" + now + ") .. G.AxGetSurplusTimeBySec(5)", "ok:??"},
      {"return G.AxGetSurplusTime(" + now + " + 2 * 86400) .. ' ' .. G.AxGetSurplusTime(0)", "ok:2 ?"},
      // Server days begin at midnight UTC+8.
      {"return G.AxGetServerDay(57600) .. ' ' .. G.AxGetServerDay(57599) .. ' ' .. G.AxGetServerDay()", "ok:1 0 11"},
      // Times are unsigned.
      {"return G.AxGetTimeText(-1)", "err:number must not be negative"},
      {"return G.AxGetSurplusTimeBySec(-60)", "err:number must not be negative"},
      {"return G.AxGetServerDay(-1)", "err:number must not be negative"},
      {"return G.AxGetTimeText('x')", "err:Error in AxGetTimeText (arg 1), expected 'unsigned int' got 'string'"},
      {"return G.AxGetTimeText()", "err:Error in AxGetTimeText expected 1..1 args, got 0"},
  });
  {
    // Changes the zone just for this block. The date and hour follow the process's zone and move
    // back to 16:00 on the first day, while the server day keeps its fixed UTC+8 and stays 1.
    ScopedTimeZone utc("UTC");
    Check({{"return G.AxGetTimeText(57600) .. ' ' .. G.AxGetTimeHour(57600)", "ok:1970-1-1 16"},
           {"return G.AxGetServerDay(57600)", "ok:1"}});
  }
}

TEST_F(GameScriptMapMoneyTime, TheGameSpeedAndTheClocks) {
  // Without the application: speed 1, nothing stored, frame time 0.
  Check({{"G.AxSetRealGameSpeed(3); G.AxSetIfUISpeedAffect(true); return G.AxGetRealGameSpeed() .. ' ' .. "
          "G.AxGetClientTime()",
          "ok:1 0"},
         {"return G.AxGetTickCount() >= 0", "ok:true"}});
  // Declared before the application that holds its address, so it is destroyed after it.
  StoppedStart services;
  GeApplicationImpl app(&services);
  ASSERT_FALSE(app.Init("ZQGameModule"));
  // The script functions reach the application through GetApplication(). Without this, the cases
  // below would only repeat the behaviour already checked for no application.
  ASSERT_EQ(GetApplication(), &app);
  // A negative speed becomes 1, while 0 is kept as given. The value 2.5 is exact as a float, so
  // its text shows no rounding. The client time stays 0 because no frame has run.
  Check({
      {"G.AxSetRealGameSpeed(2.5); return G.AxGetRealGameSpeed()", "ok:2.5"},
      {"G.AxSetRealGameSpeed(-2); return G.AxGetRealGameSpeed()", "ok:1"},
      {"G.AxSetRealGameSpeed(0); return G.AxGetRealGameSpeed()", "ok:0"},
      {"return G.AxSetRealGameSpeed('fast')", "err:Error in AxSetRealGameSpeed (arg 1), expected 'float' got 'string'"},
      {"return G.AxGetClientTime()", "ok:0"},
  });
  Run("G.AxSetIfUISpeedAffect(true)");
  // Read from the application itself, since the listed script functions offer a setter for this
  // flag but no getter.
  EXPECT_TRUE(app.GetUISpeedAffect());
  Run("G.AxSetIfUISpeedAffect(false)");
  EXPECT_FALSE(app.GetUISpeedAffect());
}

}  // namespace gamescript_map_money_time
