// The daily to-do list and the legion's families as scripts read them on the script test world's
// host. The to-do tables are written in code: an item with two windows and two of its four reward
// lines filled, a draw with one box of eight ids, an item generation with two conditions; the list
// is built and initialised. The items, draws and status come as copies the scripts own, the views
// read their rows, the list's numbers answer inside and outside the world and a draw is asked for
// only while it can be drawn (16506). The legion's view reads an answer's members at most 100
// within the body and asks for a family's members (9651).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxToDoRecords.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerClockSupport.h"

namespace todo_legion_test {

using bindingtest::LuaCase;

const std::vector<std::vector<const char*>> kFunctions = {
    {"AxGetToDoModel", "AxGetToDoModel(int)"},
    {"AxGetToDoStatus", "AxGetToDoStatus()"},
    {"AxGetToDoActiveValue", "AxGetToDoActiveValue()"},
    {"AxToDoActiveValueDraw", "AxToDoActiveValueDraw(int)"},
    {"AxTodoListNotifyActivityChange", "AxTodoListNotifyActivityChange(int)"},
    {"AxGetToDoUndrawCount", "AxGetToDoUndrawCount(int)"},
    {"AxIsToDoUndrawCountValid", "AxIsToDoUndrawCountValid(int)"},
    {"ToDoReward", "ToDoReward(LPTODOLIST_REWARD const)", "ToDoReward()"},
    {"ToDoDrawBoxInfo", "ToDoDrawBoxInfo(LPRES_TODOLIST_LOTTERY_BOX const)", "ToDoDrawBoxInfo()"},
    {"ToDoDrawItemGenCond", "ToDoDrawItemGenCond(LPRES_TODOLIST_GENITEM_COND const)", "ToDoDrawItemGenCond()"},
    {"ToDoDrawItemGenInfo", "ToDoDrawItemGenInfo(LPRES_TODOLIST_LOTTERY_GENITEM const)", "ToDoDrawItemGenInfo()"},
    {"ToDoStatus", "ToDoStatus::ToDoStatus()"},
    {"WorldMapFamilymateInfo", "WorldMapFamilymateInfo()"},
    {"LegionFamilyMember", "LegionFamilyMember()"},
    {"LegionFamily", "LegionFamily()"},
};

// Keys are class and member joined by a dot. The first parameter in a prototype is the object
// itself; for a data member the prototype is the one that takes the new value, so CurNum shows an
// unsigned int as its second parameter.
const std::vector<std::vector<const char*>> kMembers = {
    {"ToDoReward.GetType", "GetType(ToDoReward const *)"},
    {"ToDoModel.NumLimitType", "NumLimitType(ToDoModel *,ToDoNumLimitType)"},
    {"ToDoModel.CurNum", "CurNum(ToDoModel *,unsigned int)"},
    {"ToDoModel.NextOpenTime", "NextOpenTime(ToDoModel *,unsigned int)"},
    {"ToDoModel.Recent", "Recent(ToDoModel *,bool)"},
    {"ToDoModel.GetCheckFamily", "GetCheckFamily(ToDoModel const *)"},
    {"ToDoModel.GetRewardCount", "GetRewardCount(ToDoModel const *)"},
    {"ToDoModel.GetReward", "GetReward(ToDoModel const *,int)"},
    {"ToDoModel.GetNumLimitDesc", "GetNumLimitDesc(ToDoModel const *)"},
    {"ToDoDrawBoxInfo.GetItemGenId", "GetItemGenId(ToDoDrawBoxInfo const *,bool,int)"},
    {"ToDoDrawInfo.State", "State(ToDoDrawInfo *,ToDoDrawStateType)"},
    {"ToDoDrawInfo.m_iAccDays", "m_iAccDays(ToDoDrawInfo *,unsigned int)"},
    {"ToDoDrawInfo.GetStartAccLevel", "GetStartAccLevel(ToDoDrawInfo const *)"},
    {"ToDoDrawInfo.GetAccDays", "GetAccDays(ToDoDrawInfo const *)"},
    {"ToDoStatus.PlayTime", "PlayTime(ToDoStatus *,unsigned int)"},
    {"ToDoStatus.SumExp", "SumExp(ToDoStatus *,AxIdType const &)"},
    {"ToDoStatus.InitFamilyId", "InitFamilyId(ToDoStatus *,id_type)"},
    {"ToDoStatus.InitSilverCoin", "InitSilverCoin(ToDoStatus *,AxIdType const &)"},
    {"ToDoDrawItemGenCond.GetArg", "GetArg(ToDoDrawItemGenCond const *)"},
    {"ToDoDrawItemGenInfo.GetId", "GetId(ToDoDrawItemGenInfo const *)"},
    {"WorldMapFamilymateInfo.kRid", "kRid(WorldMapFamilymateInfo *,AxIdType const &)"},
    {"LegionFamilyMember.ullActor_rid", "ullActor_rid(LegionFamilyMember *,AxIdType const &)"},
    {"LegionFamily.SetLegionFamilyData", "SetLegionFamilyData(LegionFamily *,LPFAMILY_LEGION_INFO_RSP)"},
    {"LegionFamily.GetCurInfoType", "GetCurInfoType(LegionFamily *)"},
    {"LegionFamily.GetCurFamilyId", "GetCurFamilyId(LegionFamily *)"},
    {"LegionFamily.RequestLegionFamilyData", "RequestLegionFamilyData(LegionFamily *,id_type,int)"},
};

// Guards the script-facing surface: renaming a binding or changing a parameter type breaks scripts
// without any compile error, and this comparison is what notices it.
TEST(GameScriptToDoLegionList, TheRegisteredTablesHoldTheCommittedNamesAndPrototypes) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  const auto members = bindingtest::RegisteredMembers();
  bindingtest::ExpectListed(kMembers, members);
  // The member list is the container bindings' one method: no element access of the legion's own.
  EXPECT_EQ(members.count("LegionFamily.GetFamilyMember") + members.count("LegionFamily.GetFamilyMemberCount"), 0u);
  size_t legionMethods = 0;
  // rfind with position 0 is a starts-with test, and the bool adds 0 or 1. The dot in the prefix
  // keeps the members of LegionFamilyMember out of the count. The five are the four listed in
  // kMembers and GetFamilyMemberList.
  for (const auto& [name, entry] : members) legionMethods += name.rfind("LegionFamily.", 0) == 0;
  EXPECT_EQ(legionMethods, 5u);
}

// The ids differ from one another, so a function that looked up the wrong table would not find a
// row by accident.
constexpr int32_t kItem = 301, kDraw = 41, kBox = 51, kGen = 61;
constexpr int32_t kEveningWindow = 31, kWeekendWindow = 32;
// 1772812800 is midnight at the start of that Saturday in UTC+8, and ten hours are added. The
// weekday matters because the weekend window opens on day 6.
constexpr uint32_t kSaturdayTen = 1772812800u + 10 * 3600;  // 2026-03-07 10:00 UTC+8

// The world's list is the test's, so that the script functions reach it.
struct ToDoMainWorld : MainWorldState {
  // Passing nullptr puts the scripts outside the world: the list may still exist, but the script
  // functions no longer reach it.
  void SetList(AxToDoListMgr* list) { m_toDo = list; }
};

// Common ground of both groups of tests: the script host with the module loaded, and no list. The
// legion tests use it directly, while the to-do tests derive from it and add tables and a list.
class GameScriptToDoLegion : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  // Opens the module on the host's Lua state, drops whatever that left on the stack, and gives it
  // the short global name G that the scripts below use.
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript");
  }
  // Clears the globals that tests park objects in and forces a full collection, so that finalizers
  // of script-owned copies run now. The fixture's members are still alive at this point; they are
  // destroyed after TearDown returns. A test that keeps objects under other global names has to
  // clear them itself.
  void TearDown() override {
    Run("M, D, S, E = nil, nil, nil, nil");
    lua_gc(L(), LUA_GCCOLLECT, 0);
    lua_settop(L(), 0);
  }

  scriptworld::ScriptTestWorld world{{"FireEvent"}};
};

// Adds a to-do list built from hand-written table rows. Rows are written by byte offset, so a
// change in a record's layout has to be followed in SetUp.
class GameScriptToDo : public GameScriptToDoLegion {
protected:
  // The order matters. The base opens the script host, the observables are created, the tables are
  // loaded, and then the list is built from them and handed to the world before it is initialised.
  // What all this fired or sent is cleared last, so that a test sees just its own events and
  // messages.
  void SetUp() override {
    GameScriptToDoLegion::SetUp();
    AxObservableManager::Get().CreateObservables();
    using tabletest::StoredTables;
    auto items = StoredTables::Writer<AxToDoDescTable>();
    const size_t r = items.AddRecord();
    // Pairs of byte offset and value for one item row. For example, offset 16 holds 12, which the
    // scripts read back as the lowest level, and offset 40 holds 4, the priority. Offsets 20 and
    // 24 name the two time windows by id.
    const int32_t numbers[][2] = {{0, kItem},          {8, 5},  {12, 0}, {16, 12}, {20, kEveningWindow}, {24, kWeekendWindow},
                                  {40, 4},             {48, 3}, {52, 2}, {56, 5},  {60, 1}};
    for (const auto& [at, value] : numbers) items.PutI32(r, uint32_t(at), value);
    const std::pair<int32_t, const char*> texts[] = {{4, "ferry"},       {44, "daily"},   {68, "intro"},  {72, "desc"},
                                                     {76, "hint"},       {80, "image"},   {84, "icon"},   {88, "exp"},
                                                     {92, "some exp"},   {124, "coin"},   {128, "ten"}};
    for (const auto& [at, text] : texts) items.PutText(r, uint32_t(at), text);
    world.tables.Load<AxToDoDescTable>(items);
    auto windows = StoredTables::Writer<AxToDoTimeTable>();
    // Columns are the id, then day, hour and minute of the opening, then the same for the closing.
    // The evening row gives 20:00 to 22:00, which the model reports in minutes as 1200 and 1320.
    // The weekend row runs from day 6 to day 7 with no hours.
    const int32_t rows[][7] = {{kEveningWindow, 0, 20, 0, 0, 22, 0}, {kWeekendWindow, 6, 0, 0, 7, 0, 0}};
    for (const auto& row : rows) {
      const size_t w = windows.AddRecord();
      for (uint32_t i = 0; i < 7; ++i) windows.PutI32(w, 4 * i, row[i]);
    }
    world.tables.Load<AxToDoTimeTable>(windows);
    auto draws = StoredTables::Writer<AxToDoDrawTable>();
    const size_t d = draws.AddRecord();
    // The last column is 1, yet scripts first read CanAccumulate as false; the draw test sets the
    // flag itself where it needs days to count.
    const int32_t draw[6] = {kDraw, 2, 10, 6, 30, 1};  // type, start level, most days, value, accumulates
    for (uint32_t i = 0; i < 6; ++i) draws.PutI32(d, 4 * i, draw[i]);
    world.tables.Load<AxToDoDrawTable>(draws);
    auto boxes = StoredTables::Writer<AxToDoDrawBoxTable>();
    const size_t b = boxes.AddRecord();
    // Box id, the draw it belongs to, then the condition's type and parameter, which scripts read
    // back as 1 and 77.
    const int32_t box[4] = {kBox, kDraw, 1, 77};
    for (uint32_t i = 0; i < 4; ++i) boxes.PutI32(b, 4 * i, box[i]);
    for (uint32_t i = 0; i < 8; ++i) boxes.PutI32(b, 16 + 4 * i, int32_t(600 + i));  // position p holds 600 + p
    world.tables.Load<AxToDoDrawBoxTable>(boxes);
    auto gens = StoredTables::Writer<AxToDoGenerateItemTable>();
    const size_t g = gens.AddRecord();
    // The 0 at index 1 is a filler that is never written: offset 4 is the icon text, so the loop
    // skips it. The two conditions are pairs at offsets 8 and 16, giving (1, 9) and, with the 12
    // written at offset 20, (1, 12).
    const int32_t gen[5] = {kGen, 0, 1, 9, 1};
    for (uint32_t i : {0u, 2u, 3u, 4u}) gens.PutI32(g, 4 * i, gen[i]);
    gens.PutI32(g, 20, 12);
    gens.PutText(g, 4, "gem");
    gens.PutText(g, 24, "a gem");
    world.tables.Load<AxToDoGenerateItemTable>(gens);
    // These two tables are loaded without a row, so the list is built from the item, window, draw,
    // box and generation rows alone.
    world.tables.Load<AxToDoTable>(StoredTables::Writer<AxToDoTable>());
    world.tables.Load<AxToDoShowCondTable>(StoredTables::Writer<AxToDoShowCondTable>());
    SetTestMainPlayerId(scriptworld::kSelf);  // the script world's player, not the world state's own
    // The smart pointer takes the new list at once, so the test holds a reference for as long as
    // it runs.
    todo = new AxToDoListMgr();
    todo->Build();
    main.SetList(todo);
    // Runs after the list is reachable through the world. The clock already stands at Saturday
    // 10:00 here, since it is a member constructed before SetUp, and that is the login time the
    // status test expects.
    todo->InitList();
    world.scripts.Recorder().Clear();
    world.net.Clear();
  }
  // Undoes SetUp from the script side inwards: script copies are collected first, then the world
  // forgets the list, then the test gives up its reference, and the observables go last. Dropping
  // the reference before the world's pointer could leave the world pointing at a destroyed list.
  void TearDown() override {
    GameScriptToDoLegion::TearDown();
    main.SetList(nullptr);
    todo = nullptr;
    AxObservableManager::Get().ReleaseObservables();
  }
  // A row pointer handed to Lua as a userdata of its pointer type, as no binding makes one.
  template <class P>
  void GivePointer(const char* name, P& pointer) {
    // What is pushed is the address of the caller's variable, not the row address stored in it.
    // The variable must therefore outlive the Lua global, and giving it a new value changes what
    // later scripts read through that global.
    ScriptBindPushPointer(L(), &pointer, *ScriptBindSlot<P>(), 0);
    lua_setglobal(L(), name);
  }
  // The list's own item, not a copy, so writes through it show in the models that scripts fetch
  // afterwards. It needs a live list holding kItem, as nothing is checked for null.
  ToDoModel& Model() { return todo->FindItem(kItem)->model; }

  ServerClock clock{kSaturdayTen};
  ToDoMainWorld main;
  NiPointer<AxToDoListMgr> todo;
};

// Lua helpers placed in front of a script: values joins the getters and fields the data members,
// in a fixed order that the expected strings follow. Booleans go through tostring because
// table.concat accepts strings and numbers and nothing else. The brackets make an empty name
// visible.
const std::string kModelValues =
    "local function values(m) return table.concat({m:GetId(), m:GetPriority(), '[' .. m:GetName() .. ']', m:GetIcon(), "
    "m:GetImage(), m:GetCategory(), m:GetStatisticId(), m:GetLowestLevel(), tostring(m:GetCheckFamily()), "
    "m:GetTeamType(), m:GetTeamMinNum(), m:GetTeamMaxNum(), m:GetTimeType(), m:GetTimeBegin(), m:GetTimeEnd(), "
    "m:GetIntro(), m:GetDesc(), m:GetHintTips(), m:GetRewardCount(), m:GetNumLimitDesc()}, ' ') end "
    "local function fields(m) return table.concat({m.NumLimitType, m.CurNum, m.MaxNum, m.ServerNum, "
    "tostring(m.Finished), tostring(m.Available), tostring(m.Visible), m.NextOpenTime, tostring(m.Opened), "
    "tostring(m.Recent)}, ' ') end ";
// The runs of spaces count. Three after the brackets stand around an empty icon and image, and
// four before the 4 around an empty intro, description and hint. 4294967295 is the unsigned 32-bit
// maximum, the next opening time when there is none, and even an empty model reports four reward
// lines.
const char* const kEmptyModel = "ok:-1 0 []   7 0 0 false 2 0 0 2 0 0    4 /1 0 0 0 false false false 4294967295 true true";

// Follows one item through the ways a script can receive it: fetched by id, held while the list
// changes, and delivered by an event. In each case the script must hold its own object, windows
// included.
TEST_F(GameScriptToDo, ModelsAreCopiesOfTheListsItemsOrOfTheEmptyModel) {
  // A value other than the default, so that the script below can tell the list's 3 from the 9 it
  // writes into its copy.
  Model().CurNum = 3;
  Check({
      {kModelValues + "local m = G.AxGetToDoModel(999) return values(m) .. '/' .. fields(m)", kEmptyModel},
      // The item before the clock chose a window: the time getters as without one.
      {kModelValues + "return values(G.AxGetToDoModel(301))",
       "ok:301 4 [ferry] icon image 5 0 12 true 3 2 5 2 0 0 intro desc hint 4 daily"},
      // A write reaches the script's copy only.
      {"local m = G.AxGetToDoModel(301) m.CurNum = 9 m.Finished = true return m.CurNum .. ' ' .. tostring(m.Finished) .. "
       "' ' .. G.AxGetToDoModel(301).CurNum .. ' ' .. tostring(G.AxGetToDoModel(301).Finished)",
       "ok:9 true 3 false"},
      {"G.AxGetToDoModel(301).CurNum = -1", "err:number must not be negative"},
      {"G.AxGetToDoModel(301).Recent = 1", "err:Error in Recent (arg 2), expected 'bool' got 'number'"},
      {"G.AxGetToDoModel(301).NumLimitType = 'x'",
       "err:Error in NumLimitType (arg 2), expected 'ToDoNumLimitType' got 'string'"},
      // Reward lines 0..3 as owned views; 1 is an empty line, 4 and -1 lie outside.
      {"local m = G.AxGetToDoModel(301) local function r(i) local w = m:GetReward(i) return w:GetType() .. '/' .. "
       "w:GetDesc() end return table.concat({r(0), r(1), r(3), r(4), r(-1), G.AxGetToDoModel(999):GetReward(0):GetType()}, "
       "' ') .. swig_type(m:GetReward(4))",
       "ok:exp/some exp / coin/ten / / ToDoReward *"},
      {"G.AxGetToDoModel(301):GetReward()", "err:Error in GetReward expected 2..2 args, got 1"},
      {"G.AxGetToDoModel()", "err:Error in AxGetToDoModel expected 1..1 args, got 0"},
  });
  // A copy holds a list of windows of its own.
  Run("M = G.AxGetToDoModel(301)");
  const ToDoModel* copy = Held<ToDoModel>("M");
  ASSERT_NE(copy, nullptr);
  // 1 means that Lua owns the object, so its collection in TearDown destroys the copy.
  EXPECT_EQ(OwnOf("M"), 1);
  ASSERT_EQ(copy->windows.size(), 2u);
  // Different buffers show that the vector was copied in depth. With a shared buffer, the pop_back
  // on the list's windows below would reach into models that scripts still hold.
  EXPECT_NE(copy->windows.data(), Model().windows.data());

  // The clock chooses the window that opens first: Saturday's all-day window; with the evening's
  // alone, that span half an hour before it opens.
  bool opened = false, recent = false;
  // Arguments are hour, minute and weekday; the two flags are passed in to be filled. At 10:00 on
  // day 6 the weekend window is already open, so the next opening is 0 away. The last value in the
  // check comes from M, which was fetched earlier and still answers time type 2.
  Model().UpdateOpenTime(10, 0, 6, opened, recent);
  Check({{"local m = G.AxGetToDoModel(301) return m:GetTimeType() .. ' ' .. m:GetTimeBegin() .. ' ' .. m:GetTimeEnd() .. ' ' "
          ".. m.NextOpenTime .. ' ' .. M:GetTimeType()",
          "ok:1 0 0 0 2"}});
  // Removes the weekend window, the second of the two, and leaves the evening one.
  Model().windows.pop_back();
  // 19:30 is minute 1170 and the window begins at 1200, so the next opening is 30 minutes away.
  // The item is not yet open but counts as recent.
  Model().UpdateOpenTime(19, 30, 1, opened, recent);
  Check({{"local m = G.AxGetToDoModel(301) return m:GetTimeType() .. ' ' .. m:GetTimeBegin() .. ' ' .. m:GetTimeEnd() .. ' ' "
          ".. m.NextOpenTime .. ' ' .. tostring(m.Opened) .. ' ' .. tostring(m.Recent)",
          "ok:0 1200 1320 30 false true"}});

  // The item's change event brings the scripts a copy of the item.
  Run("LuaRecorder.calls = {}");
  todo->FindItem(kItem)->OnChildChanged();
  // The loop keeps the last matching call. The event's object is stored in the global E so that it
  // survives the script and can be inspected from C++; TearDown releases it.
  Check({{"local e for _, c in ipairs(LuaRecorder.calls) do if c[1] == 'ToDoItemChanged' then e = c[2] end end E = e "
          "return swig_type(e) .. ' ' .. e:GetId() .. ' ' .. e:GetName() .. ' ' .. e.CurNum",
          "ok:ToDoModel * 301 ferry 3"}});
  const ToDoModel* event = Held<ToDoModel>("E");
  ASSERT_NE(event, nullptr);
  EXPECT_NE(event->windows.data(), Model().windows.data());

  // Outside the world: the empty model.
  main.SetList(nullptr);
  // The item is still in the list that the test holds. The empty answer shows that the function
  // goes through the world's pointer, and that a script gets a usable model instead of nil or an
  // error.
  Check({{kModelValues + "local m = G.AxGetToDoModel(301) return values(m) .. '/' .. fields(m)", kEmptyModel}});
}

// The views are thin wrappers over a row pointer. This covers views made from a row, views made
// from nothing, and arguments that are not row pointers.
TEST_F(GameScriptToDo, ViewsReadTheirRowsOrAnswerEmpty) {
  // Points into the stored row itself. The variables here are named because GivePointer takes the
  // address of a variable and could not bind to a temporary.
  LPTODOLIST_REWARD reward = &Model().desc->rewards[0];
  LPRES_TODOLIST_LOTTERY_BOX box = todo->FindDraw(kDraw)->info.boxes.at(0).record;
  const tagRES_TODOLIST_LOTTERY_GENITEM& genRow = *FindStoredTable<AxToDoGenerateItemTable>()->begin();
  LPRES_TODOLIST_LOTTERY_GENITEM gen = &genRow;
  // The second condition, whose argument is 12, so it cannot be mistaken for the first with 9.
  LPRES_TODOLIST_GENITEM_COND cond = &genRow.conditions[1];
  GivePointer("RewardRow", reward);
  GivePointer("BoxRow", box);
  GivePointer("GenRow", gen);
  GivePointer("CondRow", cond);
  Run("W = G.ToDoReward(RewardRow) B = G.ToDoDrawBoxInfo(BoxRow)");
  // The view took the pointer, not the variable holding it.
  reward = &Model().desc->rewards[3];
  // Builds the message for arguments that match no overload: the constructor's internal name with
  // "new_" in front, then both prototypes, ending in a newline that is part of the comparison.
  const auto overload = [](const std::string& cls, const std::string& type) {
    return "err:Wrong arguments for overloaded function 'new_" + cls + "'\n  Possible C/C++ prototypes are:\n    " + cls +
           "(" + type + " const)\n    " + cls + "()\n";
  };
  // With the flag false the index is ignored, so {false, 3} gives the first id, 600. With it true,
  // 3 gives 603 and 7 gives 607, while 0, 8 and -1 fall back to 600. A view without a row answers
  // -1 for ids and the parameter, 0 for a box's condition type, but -1 for a generation
  // condition's type.
  Check({
      {"return W:GetType() .. '/' .. W:GetDesc() .. ' ' .. G.ToDoReward(RewardRow):GetType() .. ' [' .. "
       "G.ToDoReward():GetType() .. G.ToDoReward():GetDesc() .. ']'",
       "ok:exp/some exp coin []"},
      // Eight ids: by index 1..7 the id at that position, else the first.
      {"local out = {} for _, c in ipairs({{false, 3}, {true, 0}, {true, 8}, {true, -1}, {true, 1}, {true, 3}, {true, 7}}) do "
       "out[#out + 1] = B:GetItemGenId(c[1], c[2]) end return table.concat(out, ' ') .. ' ' .. B:GetBoxCondType() .. "
       "' ' .. B:GetBoxCondParam()",
       "ok:600 600 600 600 601 603 607 1 77"},
      {"local e = G.ToDoDrawBoxInfo() return e:GetItemGenId(false, 0) .. ' ' .. e:GetItemGenId(true, 3) .. ' ' .. "
       "e:GetBoxCondType() .. ' ' .. e:GetBoxCondParam()",
       "ok:-1 -1 0 -1"},
      {"B:GetItemGenId(1, 3)", "err:Error in GetItemGenId (arg 2), expected 'bool' got 'number'"},
      // The item generation with its two conditions; empty views.
      {"local g = G.AxGetToDoDrawItemGenInfos()[0] local c = g:GetConds() "
       "return table.concat({g:GetId(), g:GetIcon(), g:GetDesc(), c:size(), c[0]:GetType(), c[0]:GetArg(), "
       "c[1]:GetType(), c[1]:GetArg(), G.ToDoDrawItemGenInfo(GenRow):GetId(), G.ToDoDrawItemGenCond(CondRow):GetArg()}, ' ')",
       "ok:61 gem a gem 2 1 9 1 12 61 12"},
      {"local g, c = G.ToDoDrawItemGenInfo(), G.ToDoDrawItemGenCond() "
       "return table.concat({g:GetId(), '[' .. g:GetIcon() .. g:GetDesc() .. ']', g:GetConds():size(), c:GetType(), "
       "c:GetArg()}, ' ')",
       "ok:-1 [] 0 -1 -1"},
      // nil and objects of another class are no record pointers.
      {"G.ToDoReward(nil)",
       "err:Wrong arguments for overloaded function 'new_ToDoReward'\n  Possible C/C++ prototypes are:\n"
       "    ToDoReward(LPTODOLIST_REWARD const)\n    ToDoReward()\n"},
      {"G.ToDoReward(BoxRow)", overload("ToDoReward", "LPTODOLIST_REWARD")},
      {"G.ToDoDrawBoxInfo(nil)", overload("ToDoDrawBoxInfo", "LPRES_TODOLIST_LOTTERY_BOX")},
      {"G.ToDoDrawItemGenCond(G.AxIdType())", overload("ToDoDrawItemGenCond", "LPRES_TODOLIST_GENITEM_COND")},
      {"G.ToDoDrawItemGenInfo(nil)", overload("ToDoDrawItemGenInfo", "LPRES_TODOLIST_LOTTERY_GENITEM")},
  });
  // Views kept past the list still read their rows: the tables outlive it.
  main.SetList(nullptr);
  Check({{"return W:GetDesc() .. ' ' .. B:GetItemGenId(true, 7)", "ok:some exp 607"}});
  // The row globals point at this function's local variables, so they have to go before it
  // returns; the collection in TearDown would come too late. W and B are not among the names
  // TearDown clears either.
  Run("W, B, RewardRow, BoxRow, GenRow, CondRow = nil, nil, nil, nil, nil, nil");
}

// Takes one draw through its states: not yet earned, satisfied, answered. A request is tried in
// each, and a message may leave in the middle one alone.
TEST_F(GameScriptToDo, DrawsAccumulateAsTheirFieldsSayAndAreAskedForOnlyWhenSatisfied) {
  const std::string getters = "local function getters(d) return table.concat({d:GetId(), d:GetRequireValue(), d:GetType(), "
                              "d:GetMaxAccDays(), d:GetStartAccLevel(), tostring(d:CanAccumulate()), d:GetAccDays()}, ' ') end ";
  // The same stored value reads differently by route: 4294967295 comes back as is from the field,
  // which is unsigned, and as -1 from GetAccDays. That -1 is also the answer while the draw does
  // not accumulate, so a script cannot tell the two apart by the number. AxGetToDoUndrawCount
  // gives -1 for an unknown draw as well as for one that does not accumulate.
  Check({
      {getters + "return getters(G.AxGetToDoDrawInfos()[0]) .. ' / ' .. getters(G.ToDoDrawInfoVec(1)[0])",
       "ok:41 30 2 6 10 false -1 / 0 0 0 0 0 false -1"},
      // Days count only while the draw accumulates, read signed.
      {"local d = G.AxGetToDoDrawInfos()[0] d.m_iAccDays = 4 local off = d:GetAccDays() d.m_bCanAccumulate = true "
       "local on = d:GetAccDays() d.m_iAccDays = 4294967295 return off .. ' ' .. on .. ' ' .. d:GetAccDays() .. ' ' .. "
       "d.m_iAccDays",
       "ok:-1 4 -1 4294967295"},
      {"G.AxGetToDoDrawInfos()[0].m_iAccDays = -1", "err:number must not be negative"},
      {"return G.AxGetToDoUndrawCount(41) .. ' ' .. G.AxGetToDoUndrawCount(99)", "ok:-1 -1"},
  });
  // A reference into the list, unlike the script's copies, so the two writes change what
  // AxGetToDoUndrawCount reports: the count goes from -1 to 2.
  ToDoDrawInfo& held = todo->FindDraw(kDraw)->info;
  held.m_bCanAccumulate = true;
  held.m_iAccDays = 2;
  Check({{"return G.AxGetToDoUndrawCount(41)", "ok:2"}});

  // State 0: a copy's state is the script's own, the request waits for the list's.
  Run("D = G.AxGetToDoDrawInfos()[0] D.State = G.TD_DRAW_SATISFIED G.AxToDoActiveValueDraw(41) G.AxToDoActiveValueDraw(99)");
  // An empty expectation means that nothing was sent. Neither the state set on the script's copy D
  // nor the unknown draw 99 may lead to a request.
  bindingtest::ExpectSent(world.net, 0, {});
  Run("LuaRecorder.calls = {}");
  // 30 is exactly the value the draw's row requires, so reaching it is enough; the state turns to
  // 1 and the change is announced to the scripts.
  todo->SetActiveValue(30);
  Check({{"local e for _, c in ipairs(LuaRecorder.calls) do if c[1] == 'ToDoDrawStateChanged' then e = c[2] end end "
          "return swig_type(e) .. ' ' .. e:GetId() .. ' ' .. e.State",
          "ok:ToDoDrawInfo * 41 1"}});
  Run("G.AxToDoActiveValueDraw(41)");
  // The body is just the draw's id in four little-endian bytes.
  bindingtest::ExpectSent(world.net, 16506, bindingtest::Le(kDraw, 4));
  // Without this the first request would still be recorded, and the check that nothing more was
  // sent would fail.
  world.net.Clear();
  // Once the draw has been answered, the same call sends nothing, although the active value is
  // still 30.
  todo->OnDrawAnswered(kDraw);
  Run("G.AxToDoActiveValueDraw(41)");
  bindingtest::ExpectSent(world.net, 0, {});
}

TEST_F(GameScriptToDo, TheStatusAndTheListsNumbersInsideAndOutsideTheWorld) {
  // Joins the status members in a fixed order. The large amounts are objects and need ToString.
  // InitFamilyId arrives as a plain Lua number and is formatted with '%.0f' so that a big id is
  // written out in full digits.
  const std::string all = "local function all(s) return table.concat({s.PlayTime, s.LoginTime, s.SumExp:ToString(), "
                          "s.CurSilverTicket:ToString(), s.CurSilverCoin:ToString(), s.FamilyContribution, "
                          "string.format('%.0f', s.InitFamilyId), s.InitFamilyContribution, s.InitSilverTicket:ToString(), "
                          "s.InitSilverCoin:ToString()}, ' ') end ";
  // Moves the clock 30 seconds past login: the status must then show a play time of 30 while the
  // login time stays where it was.
  clock.Set(kSaturdayTen + 30);
  todo->OnActorGainExp(500);
  // Stored as -1 and read by scripts as the unsigned 4294967295.
  todo->SetActiveValue(-1);
  // Reading SumExp gives a copy, so Plus(1) on it leaves 500 in place. An id of -2 wraps to 2^64 -
  // 2, which a double cannot hold; it rounds to 2^64 and prints as 18446744073709551616, whereas
  // 2^53 is exact. The digits 723324111 are nine constants of one digit each, run together in the
  // order written.
  Check({
      {all + "return all(G.ToDoStatus()) .. ' ' .. swig_type(G.ToDoStatus().SumExp)", "ok:0 0 0 0 0 0 0 0 0 0 AxIdType *"},
      {all + "return all(G.AxGetToDoStatus())",
       "ok:30 " + std::to_string(kSaturdayTen) + " 500 0 1200 0 0 0 0 1200"},
      // Copies both ways.
      {"local s = G.AxGetToDoStatus() local exp = s.SumExp exp:Plus(1) s.CurSilverCoin = G.AxIdType(0, 9) "
       "return s.SumExp:ToString() .. ' ' .. s.CurSilverCoin:ToString() .. ' ' .. G.AxGetToDoStatus().CurSilverCoin:ToString()",
       "ok:500 9 1200"},
      {"G.ToDoStatus().SumExp = nil", "err:Error in SumExp (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"G.ToDoStatus().PlayTime = -1", "err:number must not be negative"},
      {"G.ToDoStatus(1)", "err:Error in ToDoStatus::ToDoStatus expected 0..0 args, got 1"},
      // The family id: 64 bits truncated in, read unsigned.
      {"local s = G.ToDoStatus() s.InitFamilyId = 2^53 local a = s.InitFamilyId s.InitFamilyId = -2 "
       "return string.format('%.0f %.0f', a, s.InitFamilyId)",
       "ok:9007199254740992 18446744073709551616"},
      {"return G.AxGetToDoActiveValue() .. ' ' .. tostring(G.AxIsToDoUndrawCountValid(0)) .. ' ' .. "
       "tostring(G.AxIsToDoUndrawCountValid(-1))",
       "ok:4294967295 true false"},
      {"G.AxTodoListNotifyActivityChange(3)", "ok:nil"},
      {"return G.TD_CAT_NONE .. G.TD_TIME_WEEK_ALL .. G.TD_NL_LIMITED .. G.TD_AV_REASON_RESET .. G.TD_DRAW_YET .. "
       "G.TD_DRAW_COUNT .. G.TD_DRAW_ACTIVE_COND_ACT_OPEN .. G.TD_GEN_COND_LEGION_DUTY .. G.AXEFLIT_MEMBER",
       "ok:723324111"},
      {"G.AxTodoListNotifyActivityChange()", "err:Error in AxTodoListNotifyActivityChange expected 1..1 args, got 0"},
  });
  main.SetList(nullptr);
  // Outside the world the status is all zeros and the active value 0. An undrawn count of 0, valid
  // inside the world, is no longer valid here, while the count itself stays at -1.
  Check({
      {all + "return all(G.AxGetToDoStatus())", "ok:0 0 0 0 0 0 0 0 0 0"},
      {"return G.AxGetToDoActiveValue() .. ' ' .. tostring(G.AxIsToDoUndrawCountValid(0)) .. ' ' .. "
       "G.AxGetToDoUndrawCount(41)",
       "ok:0 false -1"},
  });
  // The request must also be silent outside the world, with neither a message nor a Lua error.
  Run("G.AxToDoActiveValueDraw(41)");
  bindingtest::ExpectSent(world.net, 0, {});
}

// ---- the legion

// The game's chat lines while it lives.
struct ChatRecorder : GameInterface {
  // The initialiser reads the current interface before the body replaces it; the other way round
  // the recorder would save itself.
  ChatRecorder() : previous(GameInterfaceSlot()) { SetGameInterface(this); }
  // Puts the earlier interface back, so recorders that overlap must be destroyed in the reverse
  // order of their creation.
  ~ChatRecorder() override { SetGameInterface(previous); }
  void AddChatText(const char* text, int32_t channel) override {
    // Stored as the channel number, a space and the text. A null text becomes an empty one,
    // because appending a null pointer to a string is undefined.
    lines.push_back(std::to_string(channel) + " " + (text ? text : ""));
  }
  GameInterface* previous;
  std::vector<std::string> lines;
};

// A legion answer of info type 1: family id, kind, count, then the rows (a part of a row cut).
std::vector<uint8_t> LegionAnswer(uint64_t family, int32_t count, int32_t rows, size_t extra = 0) {
  // Count and rows are separate arguments so that an answer can claim more or fewer members than
  // it carries. The header takes 16 bytes: the id at 0, the kind at 8, the count at 12.
  std::vector<uint8_t> b(16, 0);
  familytest::PutU64(b.data(), 0, family);
  PutLeU32(b.data(), 8, 1);
  PutLeU32(b.data(), 12, uint32_t(count));
  for (int32_t i = 0; i < rows; ++i) {
    // Values derive from the row number so that rows can be told apart: row 1 has the id 0x7001,
    // which is 28673, the name m1 and the level 11.
    const std::vector<uint8_t> e =
        familytest::MemberEntry({uint64_t(0x7000 + i), "m" + std::to_string(i), 10 + i, 3, 0, 0, 0, 0, 2});
    b.insert(b.end(), e.begin(), e.end());
  }
  // The extra zero bytes follow the last whole row and stand for the beginning of a row that was
  // cut off.
  b.resize(b.size() + extra, 0);
  return b;
}

TEST_F(GameScriptToDoLegion, TheLegionReadsAtMostAHundredRowsWithinTheBody) {
  const struct {
    int32_t count, rows;
    size_t extra, expected;
  } cases[] = {{2, 2, 0, 2}, {1000, 2, 0, 2}, {150, 120, 0, 100}, {-1, 2, 0, 0}, {3, 2, 40, 2}, {0, 2, 0, 0}};
  // The result is the smallest of the claimed count, the whole rows present and 100. A claim of
  // 1000 with 2 rows gives 2, and 150 with 120 rows gives 100. With 3 claimed, 2 rows and 40 more
  // bytes, the incomplete third row is dropped. A count of -1 gives none, though its bytes read
  // unsigned would be a huge number.
  for (const auto& c : cases) {
    // A new object for each case, so that rows from the previous answer cannot add to the size.
    LegionFamily legion;
    const std::vector<uint8_t> answer = LegionAnswer(0x42, c.count, c.rows, c.extra);
    legion.SetLegionFamilyData(NetMsgBody(answer.data(), int(answer.size())));
    EXPECT_EQ(legion.GetFamilyMemberList().size(), c.expected) << c.count << " in " << c.rows;
  }
}

TEST_F(GameScriptToDoLegion, TheLegionViewReadsItsMembersAndAsksForAFamilysMembers) {
  LegionFamily legion;
  // The id has its top bit set to catch a signed reading. It is 2^63 + 1, but a Lua number is a
  // double, so the script sees it rounded to 9223372036854775808.
  const std::vector<uint8_t> answer = LegionAnswer(0x8000000000000001ull, 2, 2);
  legion.SetLegionFamilyData(NetMsgBody(answer.data(), int(answer.size())));
  Give("Legion", legion);
  // Members of type AxIdType are handed out as copies: after a:Plus(1), a is 6 while b and the
  // record still hold 5, hence "655". AxIdType(1, 2) takes the high half first, 1 * 2^32 + 2 =
  // 4294967298. A nil and an object of the wrong class fail with different texts, since one is
  // refused by the argument check and the other when the pointer is converted.
  Check({
      {"local f = G.LegionFamily() return f:GetCurInfoType() .. ' ' .. f:GetCurFamilyId() .. ' ' .. "
       "f:GetFamilyMemberList():size()",
       "ok:0 0 0"},
      // Ids of 2^63 and more read unsigned.
      {"return Legion:GetCurInfoType() .. ' ' .. string.format('%.0f', Legion:GetCurFamilyId())", "ok:1 9223372036854775808"},
      {"local m = Legion:GetFamilyMemberList()[1] local id = m.ullActor_rid id:Plus(1) "
       "return table.concat({m.ullActor_rid:ToString(), m.strActorName, m.iLevel, m.iDuty, m.iCareer, "
       "G.LegionFamilyMember().ullActor_rid:ToString(), swig_type(id)}, ' ')",
       "ok:28673 m1 11 3 2 0 AxIdType *"},
      {"local m = G.LegionFamilyMember() m.ullActor_rid = G.AxIdType(1, 2) return m.ullActor_rid:ToString()",
       "ok:4294967298"},
      {"G.LegionFamilyMember().ullActor_rid = nil",
       "err:Error in ullActor_rid (arg 2), expected 'AxIdType const &' got 'nil'"},
      // No binding makes an answer's record.
      {"G.LegionFamily():SetLegionFamilyData(nil)",
       "err:Error in SetLegionFamilyData (arg 2), expected 'LPFAMILY_LEGION_INFO_RSP' got 'nil'"},
      {"G.LegionFamily():SetLegionFamilyData(G.AxIdType())",
       "err:Error in LegionFamily_SetLegionFamilyData (arg 2), expected 'LPFAMILY_LEGION_INFO_RSP *' got 'AxIdType *'"},
      {"G.LegionFamily():GetCurFamilyId(1)", "err:Error in GetCurFamilyId expected 1..1 args, got 2"},
      {"G.WorldMapFamilymateInfo(1)", "err:Error in WorldMapFamilymateInfo expected 0..0 args, got 1"},
      {"local m = G.WorldMapFamilymateInfo() m.kRid = G.AxIdType(0, 5) local a, b = m.kRid, m.kRid a:Plus(1) "
       "return a:ToString() .. b:ToString() .. m.kRid:ToString()",
       "ok:655"},
  });

  // 9651: the id truncated to 64 bits without a sign test, the kind as given; the view not read.
  Run("G.LegionFamily():RequestLegionFamilyData(2^40 + 7, 3.9)");
  // The body is an eight-byte id followed by a four-byte kind, both little-endian; 3.9 is cut to
  // 3. 2^40 + 7 does not fit in 32 bits, so an id narrowed on the way would show.
  bindingtest::ExpectSent(world.net, 9651, bindingtest::Cat(bindingtest::Le64((1ull << 40) + 7), bindingtest::Le(3, 4)));
  world.net.Clear();
  Run("Legion:RequestLegionFamilyData(-2, -1)");
  // Negative arguments go out as their two's complement bits. The family asked for is the one
  // passed in, although Legion itself holds another id.
  bindingtest::ExpectSent(world.net, 9651, bindingtest::Cat(bindingtest::Le64(uint64_t(-2)), bindingtest::Le(uint32_t(-1), 4)));
  world.net.Clear();
  // No network: nothing, and no text; a failed send: the chat text on channel 19.
  ChatRecorder chat;
  // Takes the network system away altogether, which is a different case from a system whose
  // connection is down, and puts it back before the checks.
  SetNetSystem(nullptr);
  Run("Legion:RequestLegionFamilyData(5, 1)");
  SetNetSystem(&world.net.Net());
  EXPECT_TRUE(world.net.Sent().empty());
  EXPECT_TRUE(chat.lines.empty());
  // The system is present but sending fails, and this time the player is told.
  world.net.SetConnected(false);
  Run("Legion:RequestLegionFamilyData(5, 1)");
  world.net.SetConnected(true);
  EXPECT_TRUE(world.net.Sent().empty());
  // Exactly one line, so a failed request is reported once.
  EXPECT_EQ(chat.lines, std::vector<std::string>{"19 军团中血盟信息请求发送失败!"});
  // Drops the global before the local legion goes out of scope.
  Run("Legion = nil");
}

}  // namespace todo_legion_test
