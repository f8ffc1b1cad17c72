// Records scripts read by value on the script test world's host: the registered names and
// prototypes against the committed list; preload task infos and file infos as new copies (the
// empty records never handed out, a task handle without a task, a task with two downloads over the
// download glue), the scene resource records; the to-do list's items, draws and item generations,
// a draw's ids by its accumulated days and its boxes' views on their rows; the AI records built with
// their targets and fixed kinds; the engine's value records (transforms, spans, hint arguments,
// the generic channel record, hot keys, the reporter's copy) and the collectors of records that
// own texts and lists.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/navigation/AIActionData.h"
#include "GameSource/ZQGameLib/session/AxGeneralStateSystem.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxRichTextExtraData.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/report/RkasReport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/DateTime.h"
#include "lua.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptvaluerecords {

// Module functions and constructors under their Lua names; a dispatcher lists its prototypes in
// the order of its failure message.
const std::vector<std::vector<const char*>> kFunctions = {
    {"Preload_TaskInfo_Empty", "Preload::TaskInfo::Empty()"},
    {"Preload_FileInfo_Empty", "Preload::FileInfo::Empty()"},
    {"AxPreloadGetTaskInfos", "AxPreloadGetTaskInfos(int)"},
    {"AxGetToDoModels", "AxGetToDoModels(ToDoCategoryType)"},
    {"AxGetToDoDrawInfos", "AxGetToDoDrawInfos()"},
    {"AxGetToDoDrawItemGenInfos", "AxGetToDoDrawItemGenInfos()"},
    {"Preload_SceneResourceStateQuery",
     "Preload::SceneResourceStateQuery(int,Preload::SceneResourceStateQueryType)"},
    {"SceneResourceStateSet", "Preload::SceneResourceStateSet(int,Preload::SceneResourceStateQueryType)"},
    {"AIDataTarget", "AIDataTarget(AIType,AxIdType,AIOwnerType)"},
    {"AIFollowTargetData", "AIFollowTargetData(float,float,float,float,float,AxIdType,AIOwnerType)"},
    {"AIDirData", "AIDirData(GePoint3,AxIdType,AIOwnerType,float,DirType)"},
    {"AISpellData", "AISpellData(unsigned int,AxIdType,AIOwnerType,AxIdTypeVec const &)"},
    {"GeTransform", "GeTransform::GeTransform()"},
    {"AxHintArgs", "AxHintArgs()"},
    {"AxAcceleratorDesc", "AxAcceleratorDesc::AxAcceleratorDesc()"},
    {"AxAcceleratorRecord", "AxAcceleratorRecord(unsigned char)"},
    {"AxGetAcceleratorDesc", "AxGetAcceleratorDesc()"},
    {"RkasReporter", "RkasReporter(RkasReporterType)", "RkasReporter()", "RkasReporter(RkasReporter const &)"},
    {"AxExtractsRichTextData", "AxExtractsRichTextData(char const *)"},
    {"AxGetSupportResolutions", "AxGetSupportResolutions()"},
    {"AxGetAllMapIds", "AxGetAllMapIds()"},
};

// Methods and attribute setters as "Class.member".
const std::vector<std::vector<const char*>> kMembers = {
    {"Preload_Task.GetInfo", "GetInfo(Preload::Task const *)"},
    {"Preload_Task.GetDownloadingFileInfos", "GetDownloadingFileInfos(Preload::Task const *)"},
    {"Preload_SceneResourceStateQuery.Clear", "Clear(Preload::SceneResourceStateQuery *)"},
    {"ToDoDrawInfo.GetItemGenIds", "GetItemGenIds(ToDoDrawInfo const *)"},
    {"ToDoDrawInfo.AddToDoDrawBoxInfo", "AddToDoDrawBoxInfo(ToDoDrawInfo *,ToDoDrawBoxInfo &)"},
    {"ToDoDrawItemGenInfo.GetConds", "GetConds(ToDoDrawItemGenInfo *)"},
    {"AISpellData.m_kTargetVec", "m_kTargetVec(AISpellData *,AxIdTypeVec const &)"},
    {"TimeSpan.Add", "Add(TimeSpan *,TimeSpan const &)"},
    {"TimeSpan.Subtract", "Subtract(TimeSpan *,TimeSpan const &)"},
    {"TimeSpan.Duration", "Duration(TimeSpan *)"},
    {"TimeSpan.Negate", "Negate(TimeSpan *)"},
    {"AxHintArgs.AddArg", "AddArg(AxHintArgs *,char const *)"},
    {"AxSC_GENERIC_CHANNEL_DATA.GetData", "GetData(AxSC_GENERIC_CHANNEL_DATA *)"},
    {"AxAcceleratorDesc.GetAt", "GetAt(AxAcceleratorDesc const *,unsigned char)"},
    {"AxAcceleratorDesc.GetCount", "GetCount(AxAcceleratorDesc const *)"},
    {"AxAcceleratorDesc.Clear", "Clear(AxAcceleratorDesc *)"},
    {"AxAcceleratorDesc.Add", "Add(AxAcceleratorDesc *,AxAcceleratorRecord const &)"},
    {"AxAcceleratorDesc.Commit", "Commit(AxAcceleratorDesc const *)"},
    {"AxAcceleratorRecord.functionId", "functionId(AxAcceleratorRecord *,unsigned char)"},
    {"AxAcceleratorRecord.combineKey1", "combineKey1(AxAcceleratorRecord *,AxCombineKey const &)"},
    {"AxAcceleratorRecord.combineKey2", "combineKey2(AxAcceleratorRecord *,AxCombineKey const &)"},
};

TEST(GameScriptValueRecordsList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
}

using Case = bindingtest::LuaCase;

// The world of the test host with "GameScript" open on its script state.
class GameScriptValueRecords : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
        "function Ids(v) local s = {} for i = 0, v:size() - 1 do s[#s + 1] = v[i]:ToString() end "
        "return table.concat(s, ',') end\n"
        "function Ints(v) local s = {} for i = 0, v:size() - 1 do s[#s + 1] = tostring(v[i]) end "
        "return '[' .. table.concat(s, ',') .. ']' end");
  }
  void TearDown() override { lua_gc(L(), LUA_GCCOLLECT, 0); }

  scriptworld::ScriptTestWorld world{{"FireEvent"}};
};

// ---- preload

class GameScriptPreloadRecords : public GameScriptValueRecords {
protected:
  void SetUp() override {
    StartEngineMemory();  // task objects are counted engine objects
    platform::test::ResetWindowSystem();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    Preload::Setting::DOWNLOAD_LIMIT = 10;
    Preload::System::CreateDispatchers();
    GameScriptValueRecords::SetUp();
  }
  void TearDown() override {
    Run("t = nil tasks = nil");
    GameScriptValueRecords::TearDown();
    Preload::System::DestroyDispatchers();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
  }
  FakeNdlsLibrary library;
};

TEST_F(GameScriptPreloadRecords, EmptyRecordsAreNewCopiesAndATaskHandleAnswersForItsTask) {
  // Each call a new copy: changing one leaves the next and the static record as they were.
  Run("e = G.Preload_TaskInfo_Empty() fe = G.Preload_FileInfo_Empty()");
  Preload::TaskInfo* first = Held<Preload::TaskInfo>("e");
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsValid());
  first->m_id = 5;
  first->m_name = "changed";
  first->m_canPreExecute = false;
  Held<Preload::FileInfo>("fe")->m_path = "changed";
  Run("e2 = G.Preload_TaskInfo_Empty() fe2 = G.Preload_FileInfo_Empty()");
  const Preload::TaskInfo* second = Held<Preload::TaskInfo>("e2");
  for (const Preload::TaskInfo* info : {second, &Preload::TaskInfo::Empty}) {
    ASSERT_NE(info, nullptr);
    EXPECT_NE(info, first);
    EXPECT_EQ(info->GetID(), Preload::TaskInfo::kNoTask);
    EXPECT_EQ(info->GetPriority(), 1);
    EXPECT_TRUE(info->GetCanPreExecute());
    EXPECT_EQ(info->GetName(), "");
    EXPECT_EQ(info->GetType(), 0);
  }
  EXPECT_EQ(Held<Preload::FileInfo>("fe2")->GetFilePath(), "");
  EXPECT_EQ(Preload::FileInfo::Empty.GetFilePath(), "");

  // A handle without a task: the empty info and an empty list, never nil.
  Preload::Task none;
  Give("none", none);
  Run("ni = none:GetInfo() nf = none:GetDownloadingFileInfos()");
  ASSERT_NE(Held<Preload::TaskInfo>("ni"), nullptr);
  EXPECT_FALSE(Held<Preload::TaskInfo>("ni")->IsValid());
  Check({
      {"return nf:size()", "ok:0"},
      {"local f = none.GetInfo return f(nil)",
       "err:Error in Preload_Task_GetInfo (arg 1), expected 'Preload::Task *' got 'nil'"},
      {"return none:GetInfo(1)", "err:Error in GetInfo expected 1..1 args, got 2"},
      {"return G.AxPreloadGetTaskInfos('x')", "err:Error in AxPreloadGetTaskInfos (arg 1), expected 'int' got 'string'"},
      {"return G.AxPreloadGetTaskInfos(3):size()", "ok:0"},
  });
}

// Two of the task's three files are downloading: the list holds them in the task's order with
// their counts; the task's info and the type's list are copies taken at the call.
TEST_F(GameScriptPreloadRecords, ATaskListsItsDownloadingFilesInItsOrder) {
  ASSERT_TRUE(GeFileMgrNdls::Instance()->Init(nullptr));
  GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
  library.manager.AddFile("maps\\second.dds", std::vector<uint8_t>(300, 1), false);
  library.manager.AddFile("maps\\first.dds", std::vector<uint8_t>(200, 1), false);
  MemoryFileSource::Mounted()->Put("maps\\here.dds", "h");
  Preload::Task task(2, "maps");
  task.SetCanPreExecute(false);
  task.AddFile("maps\\first.dds");
  task.AddFile("maps\\here.dds");
  task.AddFile("maps\\second.dds");
  ASSERT_TRUE(task.Start());
  Preload::System::Update(1.0f);
  library.manager.tasks[library.manager.TaskOf("maps\\first.dds")].received = 50;
  Preload::System::Update(1.0f);

  auto* held = new Preload::Task(task);
  ScriptBindPushPointer(L(), held, *ScriptBindSlot<Preload::Task>(), 1);
  lua_setglobal(L(), "t");
  Run("files = t:GetDownloadingFileInfos() info = t:GetInfo() tasks = G.AxPreloadGetTaskInfos(2)");
  const auto* files = Held<std::vector<Preload::FileInfo>>("files");
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->size(), 2u);
  EXPECT_EQ((*files)[0].GetFilePath(), "maps\\first.dds");
  EXPECT_EQ((*files)[0].GetTotalSize(), 200u);
  EXPECT_EQ((*files)[0].GetDownloadSize(), 50u);
  EXPECT_EQ((*files)[1].GetFilePath(), "maps\\second.dds");
  EXPECT_EQ((*files)[1].GetTotalSize(), 300u);
  const auto* info = Held<Preload::TaskInfo>("info");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetID(), task.GetID());
  EXPECT_EQ(info->GetName(), "maps");
  EXPECT_EQ(info->GetTotalSize(), 500u);
  const auto* tasks = Held<std::vector<Preload::TaskInfo>>("tasks");
  ASSERT_NE(tasks, nullptr);
  ASSERT_EQ(tasks->size(), 1u);
  EXPECT_EQ((*tasks)[0].GetID(), task.GetID());
  task.SetName("renamed");
  EXPECT_EQ(info->GetName(), "maps");
  Run("t = nil files = nil info = nil collectgarbage() collectgarbage()");
  task.Stop();
  MemoryFileSource::Mounted()->Remove("maps\\here.dds");
}

TEST_F(GameScriptValueRecords, SceneResourceRecordsTakeTheirMapAndTypeAndClearKeepsThem) {
  Run("set = G.SceneResourceStateSet(5, 1) q = G.Preload_SceneResourceStateQuery(3, 1)");
  const auto* set = Held<Preload::SceneResourceStateSet>("set");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetMapId(), 5);
  EXPECT_EQ(set->GetType(), 1);
  EXPECT_EQ(set->GetCount(), 0);
  auto* query = Held<Preload::SceneResourceStateQuery>("q");
  ASSERT_NE(query, nullptr);
  query->Add(AxIdType(1, 0));
  query->Add(AxIdType(2, 0));
  Run("q:Clear()");
  EXPECT_TRUE(query->GetPlayers().empty());
  EXPECT_EQ(query->GetMapId(), 3);
  EXPECT_EQ(query->GetType(), Preload::PRELOAD_RESOURCE_QUERY_ENTERINSTANCE);
  // The server's answer reaches the scripts' event as a set of its own (the name it is pushed
  // under finds the class).
  const uint8_t answer[] = {8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  Preload::SceneResourceSupport::Get().OnQueryAnswer(answer, sizeof answer);
  Run("local c = LuaRecorder.calls[#LuaRecorder.calls] answered = c[2] event = c[1]");
  const auto* answered = Held<Preload::SceneResourceStateSet>("answered");
  ASSERT_NE(answered, nullptr);
  EXPECT_EQ(answered->GetMapId(), 8);
  Check({
      {"return event", "ok:SceneResourceStateQueried"},
      {"return G.SceneResourceStateSet(5)",
       "err:Error in Preload::SceneResourceStateSet expected 2..2 args, got 1"},
      {"return G.Preload_SceneResourceStateQuery(3, 'x')",
       "err:Error in Preload::SceneResourceStateQuery (arg 2), expected 'Preload::SceneResourceStateQueryType' got "
       "'string'"},
      {"local f = q.Clear return f(nil)",
       "err:Error in Preload_SceneResourceStateQuery_Clear (arg 1), expected 'Preload::SceneResourceStateQuery *' got "
       "'nil'"},
  });
}

// ---- to-do

// The world's list is the test's, so that the script functions reach it.
struct ToDoMainWorld : MainWorldState {
  void SetList(AxToDoListMgr* list) { m_toDo = list; }
};

struct BoxRow {
  int32_t id, drawId, conditionType, conditionParam;
  int32_t gens[8];
};

// Draw 1 accumulates 3 days, draw 2 8 days; their boxes as the rows say; item generations 7 and
// 3 in that order; two items, of categories 1 and 4. Activity 55 is known and closed.
class GameScriptToDoRecords : public GameScriptValueRecords {
protected:
  void SetUp() override {
    GameScriptValueRecords::SetUp();
    AxObservableManager::Get().CreateObservables();
    auto items = tabletest::StoredTables::Writer<AxToDoDescTable>();
    for (const auto& [id, category] : {std::pair{101, 1}, std::pair{102, 4}}) {
      const size_t r = items.AddRecord();
      items.PutI32(r, 0, id);
      items.PutI32(r, 8, category);
    }
    world.tables.Load<AxToDoDescTable>(items);
    auto draws = tabletest::StoredTables::Writer<AxToDoDrawTable>();
    for (int32_t id : {1, 2}) {
      const size_t r = draws.AddRecord();
      draws.PutI32(r, 0, id);
      draws.PutI32(r, 12, 10);  // at most 10 days
      draws.PutI32(r, 20, 1);   // accumulates
    }
    world.tables.Load<AxToDoDrawTable>(draws);
    // Position p of box b holds b * 10 + p.
    const BoxRow boxes[] = {
        {11, 1, 0, 0, {110, 111, 112, 113, 114, 115, 116, 117}},
        {12, 1, 0, 0, {120, 121, 122, 0, 124, 125, 126, 127}},  // day 3 gives nothing
        {13, 1, 1, 55, {130, 131, 132, 133, 134, 135, 136, 137}},  // while activity 55 is open
        {21, 2, 0, 0, {210, 211, 212, 213, 214, 215, 216, 217}},
        {22, 2, 0, 0, {0, 221, 222, 223, 224, 225, 226, 227}},  // its first is nothing
    };
    auto bt = tabletest::StoredTables::Writer<AxToDoDrawBoxTable>();
    for (const BoxRow& b : boxes) {
      const size_t r = bt.AddRecord();
      for (int32_t i = 0; i < 4; ++i) bt.PutI32(r, uint32_t(4 * i), (&b.id)[i]);
      for (int32_t i = 0; i < 8; ++i) bt.PutI32(r, uint32_t(16 + 4 * i), b.gens[i]);
    }
    world.tables.Load<AxToDoDrawBoxTable>(bt);
    auto gens = tabletest::StoredTables::Writer<AxToDoGenerateItemTable>();
    for (int32_t id : {7, 3}) {
      const size_t r = gens.AddRecord();
      gens.PutI32(r, 0, id);
      gens.PutText(r, 4, "gem");
      for (int32_t f = 0; f < 4; ++f) gens.PutI32(r, uint32_t(8 + 4 * f), id * 10 + f);
    }
    world.tables.Load<AxToDoGenerateItemTable>(gens);
    world.tables.Load<AxToDoTable>(tabletest::StoredTables::Writer<AxToDoTable>());
    world.tables.Load<AxToDoTimeTable>(tabletest::StoredTables::Writer<AxToDoTimeTable>());
    world.tables.Load<AxToDoShowCondTable>(tabletest::StoredTables::Writer<AxToDoShowCondTable>());
    todo = new AxToDoListMgr();
    todo->Build();
    for (const auto& [id, days] : {std::pair{1, 3}, std::pair{2, 8}}) {
      ToDoDrawInfo& info = todo->FindDraw(id)->info;
      info.m_bCanAccumulate = true;
      info.m_iAccDays = days;
    }
    main.SetList(todo);
    GetActivityManager()->SetActivityOpen(55, 0);
    GetActivityManager()->MarkKnown();
  }
  void TearDown() override {
    Run("draws = nil kept = nil gens = nil");
    GetActivityManager()->Clear();
    main.SetList(nullptr);
    todo = nullptr;
    GameScriptValueRecords::TearDown();
    AxObservableManager::Get().ReleaseObservables();
  }
  ToDoMainWorld main;
  NiPointer<AxToDoListMgr> todo;
};

TEST_F(GameScriptToDoRecords, DrawsGiveTheIdsOfTheirAccumulatedDayAndTheListsAreCopies) {
  Run("draws = G.AxGetToDoDrawInfos()");
  Check({
      {"return draws:size()", "ok:2"},
      // Day 3: box 12's id of the day is 0 and box 13's activity is closed.
      {"return Ints(draws[0]:GetItemGenIds())", "ok:[113]"},
      // Day 8 lies past 7: the first ids, box 22's first being 0.
      {"return Ints(draws[1]:GetItemGenIds())", "ok:[210]"},
      {"return G.AxGetToDoModels(1):size() .. ' ' .. G.AxGetToDoModels(4):size() .. ' ' .. G.AxGetToDoModels(3):size()",
       "ok:1 1 0"},
      {"return G.AxGetToDoModels('x')", "err:Error in AxGetToDoModels (arg 1), expected 'ToDoCategoryType' got 'string'"},
      {"return draws[0]:AddToDoDrawBoxInfo(nil)",
       "err:Error in AddToDoDrawBoxInfo (arg 2), expected 'ToDoDrawBoxInfo &' got 'nil'"},
      {"local f = draws[0].GetItemGenIds return f(nil)",
       "err:Error in ToDoDrawInfo_GetItemGenIds (arg 1), expected 'ToDoDrawInfo *' got 'nil'"},
  });
  GetActivityManager()->SetActivityOpen(55, 1);
  Check({{"return Ints(draws[0]:GetItemGenIds())", "ok:[113,133]"}});

  // A box added to a script's copy: one without a row gives -1; the list's draw keeps its boxes.
  const auto boxRow = [](int32_t id) -> LPRES_TODOLIST_LOTTERY_BOX {
    for (const tagRES_TODOLIST_LOTTERY_BOX& row : *FindStoredTable<AxToDoDrawBoxTable>())
      if (row.id == id) return &row;
    return nullptr;
  };
  ToDoDrawBoxInfo noRow, ofDraw2(boxRow(21));
  Give("noRow", noRow);
  Give("ofDraw2", ofDraw2);
  Run("kept = draws[0] kept:AddToDoDrawBoxInfo(noRow) kept:AddToDoDrawBoxInfo(ofDraw2)");
  Check({{"return Ints(kept:GetItemGenIds())", "ok:[113,133,-1,213]"},
         {"return Ints(G.AxGetToDoDrawInfos()[0]:GetItemGenIds())", "ok:[113,133]"}});
  EXPECT_EQ(todo->FindDraw(1)->info.boxes.size(), 3u);

  // A box reads its row by position as its draw would: 1..7 by index, else the first.
  const ToDoDrawBoxInfo box(boxRow(11));
  const struct {
    bool useIndex;
    int32_t index, expected;
  } byIndex[] = {{false, 3, 110}, {true, 8, 110}, {true, 0, 110}, {true, -1, 110}, {true, 1, 111}, {true, 7, 117}, {true, 3, 113}};
  for (const auto& c : byIndex) EXPECT_EQ(box.GetItemGenId(c.useIndex, c.index), c.expected) << c.useIndex << c.index;
  EXPECT_EQ(ToDoDrawBoxInfo(boxRow(13)).GetBoxCondType(), 1);
  EXPECT_EQ(ToDoDrawBoxInfo(boxRow(13)).GetBoxCondParam(), 55);

  // A copy kept past the list reads its boxes' rows still: the tables outlive the list.
  main.SetList(nullptr);
  todo = nullptr;
  Check({{"return Ints(kept:GetItemGenIds())", "ok:[113,133,-1,213]"},
         {"return G.AxGetToDoDrawInfos():size() .. ' ' .. G.AxGetToDoModels(1):size()", "ok:0 0"}});
}

TEST_F(GameScriptToDoRecords, ItemGenerationsComeInTableOrderWithTheirTwoConditions) {
  Run("gens = G.AxGetToDoDrawItemGenInfos() conds = gens[0]:GetConds()");
  const auto* gens = Held<std::vector<ToDoDrawItemGenInfo>>("gens");
  ASSERT_NE(gens, nullptr);
  ASSERT_EQ(gens->size(), 2u);
  EXPECT_EQ((*gens)[0].GetId(), 7);
  EXPECT_EQ((*gens)[1].GetId(), 3);
  const auto* conds = Held<std::vector<ToDoDrawItemGenCond>>("conds");
  ASSERT_NE(conds, nullptr);
  ASSERT_EQ(conds->size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ((*conds)[i].GetType(), 70 + 2 * int32_t(i)) << i;
    EXPECT_EQ((*conds)[i].GetArg(), 71 + 2 * int32_t(i)) << i;
  }
  ToDoDrawItemGenInfo missing;
  Give("missing", missing);
  Check({{"return missing:GetConds():size()", "ok:0"}});
  Run("conds = nil");
}

// ---- AI records

TEST_F(GameScriptValueRecords, AIRecordsAreBuiltWithTheirTargetsAndFixedKinds) {
  Run("man = Id(4294967301) ids = G.IdTypeVector() ids:push_back(Id(9)) ids:push_back(Id(4294967296))");
  Check({
      {"local d = G.AIDataTarget(G.AI_ACTION_MOVE, man, G.AI_Owner_ClientMan) "
       "return d.m_kType .. ' ' .. d.m_ullTargetID:ToString() .. ' ' .. d.m_kTargetType",
       "ok:3 4294967301 2"},
      // The speeds come minimum first, the fields hold the maximum first.
      {"local d = G.AIFollowTargetData(1, 2, 3, 4, 5, man, 0) "
       "return table.concat({d.m_kType, d.m_fMinDistance, d.m_fMaxDistance, d.m_fMaxPosSpeed, d.m_fMinPosSpeed, "
       "d.m_fRotateSpeed, d.m_ullTargetID:ToString()}, ' ')",
       "ok:1 1 2 4 3 5 4294967301"},
      // The turn's own kind is argument 5 (its action's kind, the base record's, is checked below).
      {"dir = G.AIDirData(G.GePoint3(1, 2, 3), man, 2, 45, G.Dir_Target) "
       "return dir.m_kType .. ' ' .. dir.m_kPos.z .. ' ' .. dir.m_fAngleOffset .. ' ' .. dir.m_kTargetType",
       "ok:1 3 45 2"},
      {"local d = G.AISpellData(7, man, 0, ids) return d.m_kType .. ' ' .. d.m_uiSpellId .. ' ' .. Ids(d.m_kTargetVec)",
       "ok:8 7 9,4294967296"},
      {"return G.AISpellData(7, man, 0, G.IdTypeVector()).m_kTargetVec:size()", "ok:0"},
      // Argument errors before anything is built: the declared texts.
      {"return G.AIDataTarget(1, nil, 0)", "err:Error in AIDataTarget (arg 2), expected 'AxIdType' got 'nil'"},
      {"return G.AIDirData(nil, man, 0, 0, 0)", "err:Error in AIDirData (arg 1), expected 'GePoint3' got 'nil'"},
      {"return G.AIFollowTargetData(1, 2, 3, 4, 'x', man, 0)",
       "err:Error in AIFollowTargetData (arg 5), expected 'float' got 'string'"},
      {"return G.AISpellData(-1, man, 0, ids)", "err:number must not be negative"},
      {"return G.AISpellData(1, man, 0, nil)",
       "err:Error in AISpellData (arg 4), expected 'AxIdTypeVec const &' got 'nil'"},
      {"return G.AISpellData(1, man, 0, man)",
       "err:Error in new_AISpellData (arg 4), expected 'AxIdTypeVec *|std::vector< AxIdType > *|IdTypeVector *' got "
       "'AxIdType *'"},
      {"return G.AIDirData(G.GePoint3(), man, 0, 0)", "err:Error in AIDirData expected 5..5 args, got 4"},
      {"return G.AIDataTarget(4294967296, man, 0)",
       "err:Error in AIDataTarget (arg 1), expected 'AIType' got 'number'"},
      {"local d = G.AISpellData(1, man, 0, ids) d.m_kTargetVec = nil return 1",
       "err:Error in m_kTargetVec (arg 2), expected 'AxIdTypeVec const &' got 'nil'"},
      {"local f = G.AISpellData(1, man, 0, ids).m_kTargetVec return 1", "ok:1"},
  });
  // The list is copied in and out: the record keeps its own, and each read is a new list.
  Run("spell = G.AISpellData(7, man, 0, ids) ids:push_back(Id(1)) out = spell.m_kTargetVec out:push_back(Id(2)) "
      "again = spell.m_kTargetVec");
  Check({{"return Ids(spell.m_kTargetVec) .. ' ' .. tostring(rawequal(out, again))", "ok:9,4294967296 false"},
         {"spell.m_kTargetVec = ids ids:clear() return Ids(spell.m_kTargetVec)", "ok:9,4294967296,1"}});
  const auto* dir = Held<AIDirData>("dir");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(static_cast<const AIData*>(dir)->m_kType, AI_ACTION_DIR);
  EXPECT_EQ(dir->m_kType, Dir_Target);
  const auto* spell = Held<AISpellData>("spell");
  ASSERT_NE(spell, nullptr);
  EXPECT_EQ(spell->m_kTargetVec, (std::vector<uint64_t>{9, 0x100000000ull, 1}));
  EXPECT_EQ(spell->m_ullTargetID, 0x100000005ull);
  Run("spell = nil out = nil again = nil ids = nil dir = nil");
}

// ---- engine and client records

TEST_F(GameScriptValueRecords, EngineRecordsAnswerByValue) {
  AxAcceleratorDesc keys;
  keys.Add(AxAcceleratorRecord(5));
  keys.Add(AxAcceleratorRecord(9));
  Give("keys", keys);
  Run("wrapped = keys:GetAt(256) beyond = keys:GetAt(2) second = keys:GetAt(1)");
  EXPECT_EQ(Held<AxAcceleratorRecord>("wrapped")->functionId, 5);
  EXPECT_EQ(Held<AxAcceleratorRecord>("second")->functionId, 9);
  EXPECT_EQ(Held<AxAcceleratorRecord>("beyond")->functionId, 0);
  EXPECT_EQ(Held<AxAcceleratorRecord>("beyond")->combineKey1.key, 0);

  Run("hint = G.AxHintArgs() hint:AddArg(nil) hint:AddArg(12) hint:AddArg('ab\\0cd')");
  const AxHintArgs* hint = Held<AxHintArgs>("hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->GetArgs(), (std::vector<std::string>{"", "12", "ab"}));
  EXPECT_EQ(hint->GetSystem(), -1);

  // The channel record: GetData recounts the used slots and hands out a copy.
  Run("ch = G.AxSC_GENERIC_CHANNEL_DATA() ch:SetMsg32(0, 7) ch:SetMsg32(5, 9) ch:SetMsg32(9, 4) ch:SetMsg32(9, 0) "
      "ch:SetMsg64(3, Id(4294967296)) ch:SetMsgChar(1, 'x') copy = ch:GetData() "
      "zero = G.AxSC_GENERIC_CHANNEL_DATA():GetData()");
  const auto* copy = Held<tagSC_GENERIC_CHANNEL>("copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->msg_data.int_count, 6);
  EXPECT_EQ(copy->msg_data.u64_count, 4);
  EXPECT_EQ(copy->msg_data.str_count, 2);
  EXPECT_EQ(Held<AxSC_GENERIC_CHANNEL_DATA>("ch")->data.msg_data.int_count, 6) << "the counts stay in the record";
  const auto* zero = Held<tagSC_GENERIC_CHANNEL>("zero");
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->msg_data.int_count + zero->msg_data.u64_count + zero->msg_data.str_count, 0);

  TimeSpan minus(-5), five(5);
  Give("minus", minus);
  Give("five", five);
  Check({
      {"return G.AxGetAcceleratorDesc():GetAt(0) ~= nil", "ok:true"},
      {"return keys:GetAt(-1)", "err:number must not be negative"},
      {"return keys:GetAt('x')", "err:Error in GetAt (arg 2), expected 'unsigned char' got 'string'"},
      // The copy has no members and no class; it builds a record again, independent of the first.
      {"return tostring(G.tagSC_GENERIC_CHANNEL) .. ' ' .. tostring(pcall(function() return copy.msg_type end))",
       "ok:nil false"},
      {"local again = G.AxSC_GENERIC_CHANNEL_DATA(copy) ch:SetMsg32(5, 1) "
       "return again:GetMsg32(5) .. ' ' .. again:GetMsg64(3):ToString() .. ' ' .. again:GetMsgChar(1)",
       "ok:9 4294967296 x"},
      {"return minus:Duration():GetTotalSeconds() .. ' ' .. five:Negate():GetTotalSeconds()", "ok:5 -5"},
      {"return five:Add(minus):GetTotalSeconds() .. ' ' .. five:Subtract(minus):GetTotalSeconds() .. ' ' .. "
       "five:GetTotalSeconds()",
       "ok:0 10 5"},
      {"return five:Add(nil)", "err:Error in Add (arg 2), expected 'TimeSpan const &' got 'nil'"},
      {"local f = five.Negate return f(nil)", "err:Error in TimeSpan_Negate (arg 1), expected 'TimeSpan *' got 'nil'"},
      // A transform handle neither converts nor is a number: the overload message.
      {"return G.RkasReporter(G.GeTransform())",
       "err:Wrong arguments for overloaded function 'new_RkasReporter'\n  Possible C/C++ prototypes are:\n"
       "    RkasReporter(RkasReporterType)\n    RkasReporter()\n    RkasReporter(RkasReporter const &)\n"},
      {"return pcall(G.RkasReporter, 1, 2) == false and pcall(G.RkasReporter, nil) == false", "ok:true"},
      {"return G.AxExtractsRichTextData(nil):Query('x') == ''", "ok:true"},
  });
  Run("t = G.GeTransform() rich = G.AxExtractsRichTextData(nil) modes = G.AxGetSupportResolutions() "
      "maps = G.AxGetAllMapIds()");
  const GeTransform* t = Held<GeTransform>("t");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->translate, (GePoint3{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(t->rotation, GeMatrix3());
  EXPECT_EQ(t->scale, 1.0f);
  EXPECT_EQ(Held<AxRichTextExtraData>("rich")->Size(), 0u);
  EXPECT_NE(Held<std::vector<uint32_t>>("modes"), nullptr) << "a ClientIdVector";
  EXPECT_NE(Held<std::vector<int>>("maps"), nullptr) << "an IntVector";

  // The reporter's copy holds both lists and the kind, and stays when the first is reset.
  Run("r = G.RkasReporter(1) r:Add(5) r:Add('t') rc = G.RkasReporter(r) r:Reset()");
  const RkasReport* rc = Held<RkasReport>("rc");
  ASSERT_NE(rc, nullptr);
  EXPECT_EQ(rc->GetNumbers(), std::vector<int32_t>{5});
  EXPECT_EQ(rc->GetTexts(), std::vector<std::string>{"t"});
  EXPECT_EQ(rc->GetChannel(), 1);
  Run("wrapped = nil beyond = nil second = nil hint = nil ch = nil copy = nil zero = nil t = nil rich = nil "
      "modes = nil maps = nil r = nil rc = nil");
}

// Records that own texts and lists are freed by their collectors (the sanitizer's leak check
// holds the test to it).
TEST_F(GameScriptValueRecords, RecordsOwningTextsAndListsAreFreedWhenCollected) {
  Run("local long = string.rep('x', 200)\n"
      "for i = 1, 20 do\n"
      "  local p = G.PathInfo() p.Name = long p.Desc = long\n"
      "  local pos = G.AxPortalPos()\n"
      "  local cmt = G.AICMTData(0, 1, long) cmt.m_sCMTName = long .. long\n"
      "  local ids = G.IdTypeVector() for k = 1, 20 do ids:push_back(G.AxIdType(0, k)) end\n"
      "  local spell = G.AISpellData(1, G.AxIdType(), 0, ids)\n"
      "  local r = G.RkasReporter(G.RkasReporter(0)) r:Add(long)\n"
      "  local d = G.AxScriptDir('*') d:FindFirstFile() local b = G.AxFullScreenBumpParams() b:SetTextureFileName(long)\n"
      "end\n"
      "collectgarbage() collectgarbage()");
}

}  // namespace gamescriptvaluerecords
