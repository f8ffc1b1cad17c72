// Downloads and looks steered from Lua on the script test world's host: the preload task handles
// made, filled, started and followed through their events over the download stand-in, the task
// and file snapshots with their vectors, the players' scene resource states asked for (2276) and
// read back (2277), the download priority tables, and a composed look on a unit or a client-only
// character.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "platform/ndls/ndls.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"

namespace gamescriptpreload {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;

// Module functions and constructors under their Lua names; a dispatcher lists its prototypes in
// the order of its failure message.
const std::vector<std::vector<const char*>> kFunctions = {
    {"Preload_TaskInfo", "Preload::TaskInfo()", "Preload::TaskInfo(int,std::string const &)"},
    {"Preload_FileInfo", "Preload::FileInfo()", "Preload::FileInfo(std::string const &,unsigned int,unsigned int)"},
    {"Preload_Setting", "Preload::Setting::Setting()"},
    {"Preload_Task", "Preload::Task()", "Preload::Task(unsigned int)", "Preload::Task(int,std::string const &)",
     "Preload::Task(Preload::Task const &)"},
    {"AxPreloadGetCurrentTaskInfo", "AxPreloadGetCurrentTaskInfo(int)"},
    {"AxPreloadGetTaskInfo", "AxPreloadGetTaskInfo(unsigned int)"},
    {"AxGetImmDLSpeed", "AxGetImmDLSpeed()"},
    {"AxGetPackagesIsDownloaded", "AxGetPackagesIsDownloaded()"},
    {"AxGetCurrentSpeedLevel", "AxGetCurrentSpeedLevel()"},
    {"AxGetCurrentLimitSpeed", "AxGetCurrentLimitSpeed()"},
    {"SceneResourceState", "Preload::SceneResourceState()", "Preload::SceneResourceState(AxIdType const &,int)"},
    {"AxReportSceneResourceReady", "AxReportSceneResourceReady(int)"},
    {"NdlsPriority", "NdlsPriority::NdlsPriority()"},
    {"NdlsPriority_SetPriority", "NdlsPriority::SetPriority(eDownloadPriority,int)"},
    {"NdlsPriority_GetPriority", "NdlsPriority::GetPriority(eDownloadPriority)"},
    {"NdlsPriority_SetMacro", "NdlsPriority::SetMacro(eDownloadMacro,int)"},
    {"NdlsPriority_GetMacro", "NdlsPriority::GetMacro(eDownloadMacro)"},
    {"AppearPlayerAvatar", "AppearPlayerAvatar()"},
};

// Methods as "Class.member".
const std::vector<std::vector<const char*>> kMembers = {
    {"Preload_TaskInfo.GetType", "GetType(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetName", "GetName(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetID", "GetID(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.IsValid", "IsValid(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.IsLoading", "IsLoading(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.IsAllFileReady", "IsAllFileReady(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.IsAllFilePosted", "IsAllFilePosted(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetTotalSize", "GetTotalSize(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetDownloadSize", "GetDownloadSize(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetPriority", "GetPriority(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetCanPreExecute", "GetCanPreExecute(Preload::TaskInfo const *)"},
    {"Preload_TaskInfo.GetTimeLeft", "GetTimeLeft(Preload::TaskInfo const *)"},
    {"Preload_FileInfo.GetFilePath", "GetFilePath(Preload::FileInfo const *)"},
    {"Preload_FileInfo.GetTotalSize", "GetTotalSize(Preload::FileInfo const *)"},
    {"Preload_FileInfo.GetDownloadSize", "GetDownloadSize(Preload::FileInfo const *)"},
    {"Preload_Task.Reset", "Reset(Preload::Task *,unsigned int)"},
    {"Preload_Task.Clear", "Clear(Preload::Task *)"},
    {"Preload_Task.IsValid", "IsValid(Preload::Task const *)"},
    {"Preload_Task.GetType", "GetType(Preload::Task const *)"},
    {"Preload_Task.GetName", "GetName(Preload::Task const *)"},
    {"Preload_Task.SetName", "SetName(Preload::Task *,std::string const &)"},
    {"Preload_Task.GetID", "GetID(Preload::Task const *)"},
    {"Preload_Task.Start", "Start(Preload::Task *)"},
    {"Preload_Task.Stop", "Stop(Preload::Task *)"},
    {"Preload_Task.AddFile", "AddFile(Preload::Task *,std::string const &,GeFileFindType)",
     "AddFile(Preload::Task *,std::string const &)"},
    {"Preload_Task.IsLoading", "IsLoading(Preload::Task const *)"},
    {"Preload_Task.IsAllFileReady", "IsAllFileReady(Preload::Task const *)"},
    {"Preload_Task.IsAllFilePosted", "IsAllFilePosted(Preload::Task const *)"},
    {"Preload_Task.GetTotalSize", "GetTotalSize(Preload::Task const *)"},
    {"Preload_Task.GetDownloadSize", "GetDownloadSize(Preload::Task const *)"},
    {"Preload_Task.SetPriority", "SetPriority(Preload::Task *,int)"},
    {"Preload_Task.GetPriority", "GetPriority(Preload::Task const *)"},
    {"Preload_Task.GetCanPreExecute", "GetCanPreExecute(Preload::Task const *)"},
    {"Preload_Task.SetCanPreExecute", "SetCanPreExecute(Preload::Task *,bool)"},
    {"Preload_Task.GetTimeLeftBeforeFinish", "GetTimeLeftBeforeFinish(Preload::Task const *)"},
    {"SceneResourceState.GetPlayerId", "GetPlayerId(Preload::SceneResourceState const *)"},
    {"SceneResourceState.GetState", "GetState(Preload::SceneResourceState const *)"},
    {"SceneResourceState.__eq", "operator ==(Preload::SceneResourceState const *,Preload::SceneResourceState const &)"},
    {"SceneResourceStateSet.GetMapId", "GetMapId(Preload::SceneResourceStateSet const *)"},
    {"SceneResourceStateSet.GetType", "GetType(Preload::SceneResourceStateSet const *)"},
    {"SceneResourceStateSet.GetCount", "GetCount(Preload::SceneResourceStateSet const *)"},
    {"SceneResourceStateSet.GetAt", "GetAt(Preload::SceneResourceStateSet const *,unsigned int)"},
    {"SceneResourceStateSet.Add", "Add(Preload::SceneResourceStateSet *,Preload::SceneResourceState const &)"},
    {"SceneResourceStateSet.Remove", "Remove(Preload::SceneResourceStateSet *,Preload::SceneResourceState const &)"},
    {"Preload_SceneResourceStateQuery.Add", "Add(Preload::SceneResourceStateQuery *,AxIdType const &)"},
    {"Preload_SceneResourceStateQuery.Remove", "Remove(Preload::SceneResourceStateQuery *,AxIdType const &)"},
    {"Preload_SceneResourceStateQuery.Query", "Query(Preload::SceneResourceStateQuery *)"},
    {"AppearPlayerAvatar.SetCareer", "SetCareer(AppearPlayerAvatar *,int)"},
    {"AppearPlayerAvatar.SetGender", "SetGender(AppearPlayerAvatar *,int)"},
    {"AppearPlayerAvatar.SetFace", "SetFace(AppearPlayerAvatar *,int)"},
    {"AppearPlayerAvatar.SetEquip", "SetEquip(AppearPlayerAvatar *,int,int)"},
    {"AppearPlayerAvatar.SetEquipShow", "SetEquipShow(AppearPlayerAvatar *,int,bool)",
     "SetEquipShow(AppearPlayerAvatar *,int)"},
    {"AppearPlayerAvatar.SetEquipShowBits", "SetEquipShowBits(AppearPlayerAvatar *,int)"},
    {"AppearPlayerAvatar.Apply2Unit", "Apply2Unit(AppearPlayerAvatar *,AxIdType)"},
    {"AppearPlayerAvatar.Apply2ClientMan", "Apply2ClientMan(AppearPlayerAvatar *,AxIdType)"},
};

// This test needs no fixture and runs no script: it holds the two lists above against what the
// binding has registered. A function, method or overload that is renamed, or whose prototype text
// changes, has to be changed in the lists as well. The manager instance is fetched first, before
// either registered table is read.
TEST(GameScriptPreloadList, TheRegisteredTableHoldsTheCommittedNamesAndPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
}

using Case = bindingtest::LuaCase;

// Lua's J joins all its values with commas; the cases' last return hands every value to it.
const char* kJoin =
    "function J(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) end "
    "return table.concat(t, ',') end\n";
// Rewrites the text of a case so that several return values can be compared as one string: "return
// a:GetName(), a:GetID()" becomes "return J(a:GetName(), a:GetID())". The search is for the last
// "return " and all text after it goes inside the parentheses, so a case may put statements before
// its final return but none after it. The vector is taken by value, which leaves the caller's
// cases as written.
std::vector<Case> Joined(std::vector<Case> cases) {
  for (Case& c : cases) {
    const size_t at = c.code.rfind("return ");
    // The 7 is the length of "return " with its blank. A case without that word, such as "v[1] =
    // i", is run unchanged, which suits statements that are expected to fail.
    if (at != std::string::npos) c.code = c.code.substr(0, at) + "return J(" + c.code.substr(at + 7) + ")";
  }
  return cases;
}

// Lua's view of the events: each "Preload..." event as its name, the task's name and id, and
// whether it loads; a state set as its map, type and count. Events() hands the list and empties it.
const char* kEventProbe =
    "events = {}\n"
    "function FireEvent(name, v)\n"
    "  local s = name\n"
    "  if type(v) == 'userdata' and swig_type(v) == 'Preload::TaskInfo *' then\n"
    "    s = s .. ' ' .. v:GetName() .. ' ' .. v:GetID() .. ' ' .. tostring(v:IsLoading())\n"
    "  elseif type(v) == 'userdata' and swig_type(v) == 'Preload::SceneResourceStateSet *' then\n"
    "    s = s .. ' ' .. v:GetMapId() .. ' ' .. v:GetType() .. ' ' .. v:GetCount()\n"
    "    answered = v\n"
    "  elseif v ~= nil then\n"
    "    s = s .. ' ' .. type(v)\n"
    "  end\n"
    "  events[#events + 1] = s\n"
    "  if OnEvent then OnEvent(name, v) end\n"
    "end\n"
    "function Events() local s = table.concat(events, ';') events = {} return s end\n";

// The world of the test host with "GameScript" open on its script state.
class GameScriptPreload : public ::testing::Test, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;  // not the test's own Run
  // Priorities, the download limit and the empty scene state are static and writable from scripts,
  // so they are put back to their starting values here and again in TearDown. A test may therefore
  // change them without a cleanup of its own, and it does not depend on which test ran before it.
  void SetUp() override {
    StartEngineMemory();  // task objects are counted engine objects
    platform::test::ResetWindowSystem();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    Preload::Setting::DOWNLOAD_LIMIT = 10;
    Preload::SceneResourceState::Empty = Preload::SceneResourceState();
    // The dispatchers have to exist before a script starts a task, because Start refuses a kind
    // that has none.
    Preload::System::CreateDispatchers();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Whatever the module opener leaves on the Lua stack is dropped, so the test begins with an
    // empty stack.
    lua_settop(L(), 0);
    // Id builds a 64-bit id from one Lua number by passing its high and low 32-bit halves: Id(5)
    // gives the halves 0 and 5, and Id(4294967301) gives 1 and 5.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n");
    // The probe defines the global FireEvent, so it is run before a test makes its first task. It
    // turns the event's value into text at once; a task renamed later therefore keeps its old name
    // in the lines already recorded.
    Run(kEventProbe);
    Run(kJoin);
  }
  // Hides the inherited Check so that the cases of this fixture pass through Joined first. That is
  // why the expected texts hold all results separated by commas, as in "ok:1,2,7,true".
  void Check(const std::vector<Case>& cases) { HostCalls::Check(Joined(cases)); }
  // The order matters here: first the event handler and the script's references go, then the
  // collector frees the handles, then the dispatchers and the download glue are destroyed. OnEvent
  // is cleared first so that a handler left by a test does not run for the events of this cleanup.
  // Setting existing globals to nil while pairs walks them is allowed in Lua.
  void TearDown() override {
    // The tasks go while the download glue their files wait on is there.
    Run("OnEvent = nil answered = nil\n"
        "for k, v in pairs(_G) do if type(v) == 'userdata' and swig_type(v) == 'Preload::Task *' then _G[k] = nil end end");
    // Setting a global to nil does not free its userdata; a full collection runs the finalizers
    // now, while the dispatchers still exist.
    lua_gc(L(), LUA_GCCOLLECT, 0);
    Preload::System::DestroyDispatchers();
    GeFileMgrNdls::DestroyInstance();
    NdlsPriority::ResetTables();
    Preload::Setting::DOWNLOAD_LIMIT = 10;
    Preload::SceneResourceState::Empty = Preload::SceneResourceState();
    // The mounted source is reached through a static accessor and is not a member of the fixture,
    // so files put there by Present are taken out again. Otherwise a later test could find a file
    // it expects to be missing.
    for (const std::string& name : present) MemoryFileSource::Mounted()->Remove(name);
  }
  // The download glue started over the stand-in.
  void StartDownloads() {
    // A failed ASSERT leaves only this helper, not the test that called it. The test would go on
    // without running downloads and fail at its later checks.
    ASSERT_TRUE(GeFileMgrNdls::Instance()->Init(nullptr));
    // Init alone is not relied on: the started message is handed in directly, as the window would
    // deliver it, and the running state is checked after it.
    GeFileMgrNdls::Instance()->HandleWindowMessage(kNdlsMsgStarted, 1, 0);
    ASSERT_TRUE(GeFileMgrNdls::Instance()->IsRunning());
  }
  // Makes a file exist locally with one byte of content and notes its name for TearDown. Such a
  // file counts as ready when a task starts.
  void Present(const std::string& name) {
    MemoryFileSource::Mounted()->Put(name, "x");
    present.push_back(name);
  }
  // Reads the event list and empties it, so each comparison covers just the events since the
  // previous call. The three characters "ok:" are cut from a good result; an error text is
  // returned whole and shows up in the failed comparison.
  std::string Events() {
    const std::string r = LuaEvalOn(L(), "return Events()");
    return r.rfind("ok:", 0) == 0 ? r.substr(3) : r;
  }

  // Members are destroyed after TearDown has run and in reverse order, so the script state and the
  // download library are both still there during the cleanup above.
  scriptworld::ScriptTestWorld world{{"FireEvent"}};
  FakeNdlsLibrary library;
  std::vector<std::string> present;
};

// Shared by several cases, because a call that fits no form gives the same text whatever its count
// or kinds of arguments: the name of the dispatcher, then its prototypes in registration order.
// The same order stands in kFunctions.
const std::string kTaskFailure =
    "err:Wrong arguments for overloaded function 'new_Preload_Task'\n  Possible C/C++ prototypes are:\n"
    "    Preload::Task()\n    Preload::Task(unsigned int)\n    Preload::Task(int,std::string const &)\n"
    "    Preload::Task(Preload::Task const &)\n";
const std::string kAddFileFailure =
    "err:Wrong arguments for overloaded function 'Preload_Task_AddFile'\n  Possible C/C++ prototypes are:\n"
    "    AddFile(Preload::Task *,std::string const &,GeFileFindType)\n    AddFile(Preload::Task *,std::string const &)\n";

// Handles without a task answer their empty results; new tasks take consecutive ids and the
// priority of their kind; a handle by id and a copy reach the same task.
TEST_F(GameScriptPreload, HandlesAnswerForTheirTaskOrAsEmptyHandles) {
  // The priority is set before the tasks are made, since a task takes the priority of its kind at
  // creation; a and b therefore start with 7. The calls on e all go to a handle without a task:
  // they raise no error and leave its name, priority and files empty. The rename goes through c,
  // the handle made from the id, and is later read through a and d.
  Run("G.NdlsPriority_SetPriority(G.DP_ENTER_MANUAL, 7)\n"
      "e = G.Preload_Task() e:SetName('x') e:SetPriority(3) e:SetCanPreExecute(true) e:AddFile('a') e:AddFile('b', 1)\n"
      "a = G.Preload_Task(G.PRE_LOAD_MANUAL, 'first') b = G.Preload_Task(G.PRE_LOAD_MANUAL, 'second')\n"
      "c = G.Preload_Task(a:GetID()) d = G.Preload_Task(a) c:SetName('renamed')");
  // The pointer leads to the native handle inside the Lua value, so it is good only as long as the
  // global a keeps that value alive.
  const Preload::Task* a = Held<Preload::Task>("a");
  ASSERT_NE(a, nullptr);
  // The expected ids are derived from the first task because nothing here fixes where the sequence
  // starts; only the step of 1 between the two tasks is relied on.
  const std::string first = std::to_string(a->GetID());
  const std::string second = std::to_string(a->GetID() + 1);
  // An empty handle answers type -1, priority -1 and id 4294967295, which is -1 as an unsigned
  // 32-bit number; asking for that id gives an empty handle again. Lua converts numeric strings,
  // so the id passed as text still reaches the task, while 'x' fits no form. Reset and Clear act
  // on the handle alone: a stays valid and keeps its name when its copy h is emptied.
  Check({
      {"return e:IsValid(), e:GetType(), e:GetID(), e:GetPriority(), e:GetName()", "ok:false,-1,4294967295,-1,"},
      {"return e:GetTimeLeftBeforeFinish(), e:Start(), e:Stop(), e:IsLoading(), e:GetCanPreExecute()",
       "ok:0,false,false,false,false"},
      {"return e:GetTotalSize(), e:GetDownloadSize(), e:IsAllFileReady(), e:IsAllFilePosted()", "ok:0,0,false,false"},
      {"return e:GetInfo():IsValid(), e:GetDownloadingFileInfos():size()", "ok:false,0"},
      {"return b:GetID() - a:GetID(), a:GetType(), a:GetPriority(), a:GetCanPreExecute()", "ok:1,2,7,true"},
      {"return c:IsValid(), a:GetName(), d:GetName(), d:GetID() == a:GetID()", "ok:true,renamed,renamed,true"},
      {"return G.Preload_Task(4294967295):IsValid(), G.Preload_Task('" + first + "'):GetName()", "ok:false,renamed"},
      {"local h = G.Preload_Task(a) h:Reset(b:GetID()) local n = h:GetName() h:Reset(4294967295) "
       "return n, h:IsValid(), a:IsValid()",
       "ok:second,false,true"},
      {"local h = G.Preload_Task(a) h:Clear() return h:IsValid(), h:GetName(), a:GetName()", "ok:false,,renamed"},
      // The count chooses the form; the sign is checked only in the chosen one.
      {"return G.Preload_Task(-1)", "err:number must not be negative"},
      {"return G.Preload_Task(nil)", kTaskFailure},
      {"return G.Preload_Task('x')", kTaskFailure},
      {"return G.Preload_Task(G.Preload_TaskInfo())", kTaskFailure},
      {"return G.Preload_Task(1, 'x', 2)", kTaskFailure},
      {"return G.Preload_Task(1, nil)", kTaskFailure},
      {"return a:SetName(nil)", "err:Error in SetName (arg 2), expected 'std::string const &' got 'nil'"},
      {"return a:SetCanPreExecute(1)", "err:Error in SetCanPreExecute (arg 2), expected 'bool' got 'number'"},
      {"return a:Reset(-1)", "err:number must not be negative"},
      {"local f = a.GetName return f(nil)",
       "err:Error in Preload_Task_GetName (arg 1), expected 'Preload::Task *' got 'nil'"},
  });
  // Just the two tasks made with a kind and a name have fired an event. Handles that are empty,
  // copied or made from an id add none. The first line still reads "first", since the event came
  // before the rename.
  EXPECT_EQ(Events(), "PreloadAdd first " + first + " false;PreloadAdd second " + second + " false");

  // AddFile with two values looks everywhere, with three where it is told; a call of another
  // count or kind names both forms.
  Run("a:AddFile('maps\\\\one.dds') a:AddFile('maps\\\\two.dds', G.GFFT_NDLS) a:AddFile('maps\\\\three.dds', 7)");
  // This is a reference to the task's own list, not a copy, so the size check at the end of the
  // test sees the list as it is then.
  const std::vector<Preload::TaskFile>& files = a->Get()->GetFiles();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].path, "maps\\one.dds");
  EXPECT_EQ(files[0].findType, GFFT_ALL);
  EXPECT_EQ(files[1].findType, GFFT_NDLS);
  // The find type is stored as given, even a 7, which lies beyond GFFT_COUNT (2).
  EXPECT_EQ(files[2].findType, 7);
  Check({
      {"return a:AddFile()", kAddFileFailure},
      {"return a:AddFile(nil)", kAddFileFailure},
      {"return a:AddFile('x', 1, 2)", kAddFileFailure},
      {"return a:AddFile('x', true)", kAddFileFailure},
      {"local f = a.AddFile return f(nil, 'x')",
       "err:Error in Preload_Task_AddFile (arg 1), expected 'Preload::Task *' got 'nil'"},
  });
  // None of the refused calls has added a file: the arguments are checked before the task is
  // touched.
  EXPECT_EQ(files.size(), 3u);
}

// Records: a typed snapshot keeps the defaults beside its type and name; a file record reads back
// its values; the setting class and variable; the vectors' element access.
TEST_F(GameScriptPreload, SnapshotsAndTheirVectorsAreCopies) {
  // The vector v is taken after the task 'listed' is made, so it holds one snapshot. fv is made
  // with a size and starts with two default file records.
  Run("i = G.Preload_TaskInfo(2, 'maps') f = G.Preload_FileInfo('maps\\\\a.dds', 300, 120)\n"
      "t = G.Preload_Task(G.PRE_LOAD_MANUAL, 'listed') v = G.AxPreloadGetTaskInfos(G.PRE_LOAD_MANUAL)\n"
      "fv = G.PreloadFileInfoVector(2)");
  // The cases run in order and share their globals: the assignment v[0] = i replaces the 'listed'
  // snapshot by 'maps', and the checks after this table rely on that. With one element, index 1 is
  // already past the end for reading and for writing, so assignment does not grow the vector. An
  // index of -1 fails earlier, at the conversion to an unsigned number, and so gives a different
  // error.
  Check({
      {"return i:GetType(), i:GetName(), i:GetID(), i:IsValid(), i:GetPriority(), i:GetCanPreExecute()",
       "ok:2,maps,4294967295,false,1,true"},
      {"return i:IsLoading(), i:IsAllFileReady(), i:IsAllFilePosted(), i:GetTotalSize(), i:GetDownloadSize(), "
       "i:GetTimeLeft()",
       "ok:false,false,false,0,0,0"},
      {"local d = G.Preload_TaskInfo() return d:GetType(), d:GetName(), d:GetID(), d:GetPriority()",
       "ok:0,,4294967295,1"},
      {"return G.Preload_TaskInfo(2)",
       "err:Wrong arguments for overloaded function 'new_Preload_TaskInfo'\n  Possible C/C++ prototypes are:\n"
       "    Preload::TaskInfo()\n    Preload::TaskInfo(int,std::string const &)\n"},
      {"return f:GetFilePath(), f:GetTotalSize(), f:GetDownloadSize()", "ok:maps\\a.dds,300,120"},
      {"return G.Preload_FileInfo('x', -1, 0)", "err:number must not be negative"},
      {"return G.Preload_FileInfo('x', 1, -1)", "err:number must not be negative"},
      {"return G.Preload_FileInfo('x', 1)",
       "err:Wrong arguments for overloaded function 'new_Preload_FileInfo'\n  Possible C/C++ prototypes are:\n"
       "    Preload::FileInfo()\n    Preload::FileInfo(std::string const &,unsigned int,unsigned int)\n"},
      {"return swig_type(G.Preload_Setting()), G.Preload_Setting_DOWNLOAD_LIMIT", "ok:Preload::Setting *,10"},
      {"return G.Preload_Setting(1)", "err:Error in Preload::Setting::Setting expected 0..0 args, got 1"},
      // The vectors: a copy of the element, the index past the end and the sign.
      {"return v:size(), v:empty(), v[0]:GetName(), v[0]:GetID() == t:GetID()", "ok:1,false,listed,true"},
      {"return v[1]", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"return v[-1]", "err:number must not be negative"},
      {"v[1] = i", "err:SWIG_IndexError:in vector::__setitem__()"},
      {"v[0] = nil", "err:Error in __setitem__ (arg 3), expected 'Preload::TaskInfo' got 'nil'"},
      {"v[0] = i return v[0]:GetName(), v:size()", "ok:maps,1"},
      {"return fv:size(), fv[1]:GetFilePath(), fv[1]:GetTotalSize()", "ok:2,,0"},
      {"return fv[2]", "err:SWIG_IndexError:in vector::__getitem__()"},
      {"return G.PreloadTaskInfoVector():size(), G.PreloadTaskInfoVector():empty()", "ok:0,true"},
  });
  // The element handed out is a copy: changing it leaves the vector's element as it was.
  Run("e = v[0]");
  // The name is changed from the native side, through the object that the Lua value e holds. If
  // v[0] handed out a reference to the element, the next check would read "changed" twice.
  Held<Preload::TaskInfo>("e")->m_name = "changed";
  Check({{"return v[0]:GetName(), e:GetName()", "ok:maps,changed"}});
  // A Lua number with a fraction is cut to an integer when it is assigned: 3.7 becomes 3. TearDown
  // sets the limit back to 10.
  Run("G.Preload_Setting_DOWNLOAD_LIMIT = 3.7");
  EXPECT_EQ(Preload::Setting::DOWNLOAD_LIMIT, 3);
}

// Start refuses a kind without a dispatcher, ends a task whose files are all present at once
// ("PreloadStop" without "PreloadStart"), and queues a task with a missing file, which then
// loads until Stop; the info functions copy what the dispatchers hold.
TEST_F(GameScriptPreload, StartRefusesFinishesAtOnceOrQueuesAndTheEventsFollow) {
  // The glue has to be running before late is started, since its missing file is to be downloaded.
  // Tasks whose files are all present end without a download.
  StartDownloads();
  Present("maps\\here.dds");
  Present("maps\\there.dds");
  library.manager.AddFile("maps\\missing.dds", std::vector<uint8_t>(400, 1), false);
  // The two rates add up to 3000 + 1096 = 4096, and the speed function is expected to give 4,
  // which is 4096 / 1024.
  library.manager.rateA = 3000;
  library.manager.rateB = 1096;
  // The kinds 7 and -1 can be given to a task but have no dispatcher; the refusal comes at Start,
  // not at creation. The closing Events() throws away the "PreloadAdd" lines of the five tasks, so
  // the next comparison starts with the first Start.
  Run("odd = G.Preload_Task(7, 'odd') odd:AddFile('maps\\\\here.dds')\n"
      "neg = G.Preload_Task(-1, 'neg')\n"
      "now = G.Preload_Task(G.PRE_LOAD_CURRENT, 'now') now:AddFile('maps\\\\here.dds') now:AddFile('maps\\\\there.dds')\n"
      "side = G.Preload_Task(G.PRE_LOAD_CUSTOM, 'side') side:AddFile('maps\\\\there.dds')\n"
      "late = G.Preload_Task(G.PRE_LOAD_TARGET, 'late') late:AddFile('maps\\\\missing.dds')\n"
      "Events()");
  // The evaluation helper puts "ok:" before its result, and substr(3) leaves the bare id for use
  // in the expected event texts.
  const std::string lateId = LuaEvalOn(L(), "return late:GetID()").substr(3);
  const std::string nowId = LuaEvalOn(L(), "return now:GetID()").substr(3);
  const std::string sideId = LuaEvalOn(L(), "return side:GetID()").substr(3);
  // A false from Start has two meanings here: odd and neg were refused, while now and side were
  // finished at once because their files were present. The events tell them apart. Starting late a
  // second time answers true again but changes nothing.
  Check({
      {"return odd:Start(), neg:Start(), odd:IsLoading()", "ok:false,false,false"},
      {"return now:Start(), now:IsLoading(), now:IsAllFileReady()", "ok:false,false,true"},
      {"return side:Start(), side:IsLoading()", "ok:false,false"},
      {"return late:Start(), late:IsLoading(), late:Start()", "ok:true,true,true"},
  });
  // There is no line for odd or neg, so a refused start is silent, and a single "PreloadStart" for
  // late although Start was called twice.
  EXPECT_EQ(Events(), "PreloadStop now " + nowId + " false;PreloadStop side " + sideId + " false;PreloadStart late " +
                          lateId + " true");
  // One update lets the dispatchers work on their queues before the info functions are asked; the
  // 400 bytes of the missing file are then part of the task's total.
  Preload::System::Update(1.0f);
  // A snapshot does not follow its task: c was taken before the rename and still says 'late',
  // while a new snapshot says 'renamed'. Kinds without a dispatcher or a current task, and unknown
  // ids, give an invalid record instead of an error. The speed limit is compared with the native
  // function's own answer, so no number for it is fixed here.
  Check({
      {"local c = G.AxPreloadGetCurrentTaskInfo(G.PRE_LOAD_TARGET) return c:GetID() == late:GetID(), c:IsLoading(), "
       "c:GetTotalSize()",
       "ok:true,true,400"},
      {"return G.AxPreloadGetCurrentTaskInfo(6):IsValid(), G.AxPreloadGetCurrentTaskInfo(-1):IsValid(), "
       "G.AxPreloadGetCurrentTaskInfo(0):IsValid()",
       "ok:false,false,false"},
      {"local c = G.AxPreloadGetTaskInfo(late:GetID()) late:SetName('renamed') return c:GetName(), "
       "G.AxPreloadGetTaskInfo(late:GetID()):GetName()",
       "ok:late,renamed"},
      {"return G.AxPreloadGetTaskInfo(4294967295):IsValid()", "ok:false"},
      {"return G.AxPreloadGetTaskInfo(-1)", "err:number must not be negative"},
      {"return G.AxGetImmDLSpeed(), G.AxGetPackagesIsDownloaded()", "ok:4,false"},
      {"return G.AxGetCurrentSpeedLevel(), G.AxGetCurrentLimitSpeed() == " +
           std::to_string(AxGetCurrentLimitSpeed()),
       "ok:0,true"},
  });
  // While it loads, AddFile adds nothing.
  Run("late:AddFile('maps\\\\here.dds')");
  // The file that was refused is one that exists locally, so its absence from the list is due to
  // the loading state and not to the file.
  EXPECT_EQ(Held<Preload::Task>("late")->Get()->GetFiles().size(), 1u);
  // Drops anything fired during the update, so that the next comparison holds the events of Stop
  // alone.
  Events();
  // The second Stop finds nothing loading and answers false; it fires no event either, as the
  // single line below shows.
  Check({{"return late:Stop(), late:IsLoading(), late:Stop()", "ok:true,false,false"}});
  EXPECT_EQ(Events(), "PreloadStop renamed " + lateId + " false");
  // A task the scripts let go leaves the system: "PreloadRemove" with its last info.
  Run("late = nil collectgarbage() collectgarbage()");
  // The handler still receives the last name and id although the task can no longer be used.
  EXPECT_EQ(Events(), "PreloadRemove renamed " + lateId + " false");
}

// One update asks the download system for at most DOWNLOAD_LIMIT + 1 missing files, in list
// order; the sizes of all files are summed whatever the limit.
TEST_F(GameScriptPreload, TheDownloadLimitCapsTheFilesAskedInOneUpdate) {
  // The three files are made known to the download library but not put in the local source, so all
  // of them are missing when the task starts. At 100 bytes each they make a total of 300.
  StartDownloads();
  for (const char* name : {"maps\\a.dds", "maps\\b.dds", "maps\\c.dds"})
    library.manager.AddFile(name, std::vector<uint8_t>(100, 1), false);
  struct Row {
    int limit;
    size_t asked;
  };
  // The number of files asked is limit + 1, bounded by the three files of the task: 0 gives 1, 1
  // gives 2, and 10 would give 11 but gives 3. A limit of -5 still asks for one file, so a
  // negative limit acts like 0.
  for (const Row& row : {Row{0, 1}, Row{1, 2}, Row{10, 3}, Row{-5, 1}}) {
    // Adds the limit to the message of a failed check, since all rows run through the same lines.
    SCOPED_TRACE(row.limit);
    // The recorded calls are cleared for each row; otherwise the counts of earlier rows would be
    // added to this one.
    library.manager.calls.clear();
    // The limit is set before the task starts, and each row makes a new task, so no file is
    // already asked for when its first update runs.
    Run("G.Preload_Setting_DOWNLOAD_LIMIT = " + std::to_string(row.limit) +
        "\nt = G.Preload_Task(G.PRE_LOAD_MANUAL, 'three') t:SetCanPreExecute(false)\n"
        "t:AddFile('maps\\\\a.dds') t:AddFile('maps\\\\b.dds') t:AddFile('maps\\\\c.dds')");
    Check({{"return t:Start()", "ok:true"}});
    Preload::System::Update(1.0f);
    EXPECT_EQ(library.manager.Count("StartDownload"), row.asked);
    // The files asked keep their places in the count while they download.
    Preload::System::Update(1.0f);
    EXPECT_EQ(library.manager.Count("StartDownload"), row.asked) << "the next update";
    // The four values are the same for all rows. With a limit of 0 just one file has been asked
    // for, yet the total is 3 * 100 = 300 and IsAllFilePosted answers true; readiness stays false
    // because nothing has arrived.
    Check({{"return t:GetTotalSize(), t:GetDownloadSize(), t:IsAllFilePosted(), t:IsAllFileReady()",
            "ok:300,0,true,false"}});
    // The task is stopped and let go inside the loop, so that it no longer loads when the next row
    // starts its own task under another limit.
    Run("t:Stop() t = nil collectgarbage()");
  }
}

// The mend: the handle a script holds is a counted reference, so its task outlives every native
// handle; once the task is gone, neither its id nor a handle reset to it reaches it, not even from
// the "PreloadRemove" handler run while it goes.
TEST_F(GameScriptPreload, AScriptHeldTaskLivesOnAndAGoneTaskIsAnEmptyHandle) {
  StartDownloads();
  library.manager.AddFile("maps\\slow.dds", std::vector<uint8_t>(50, 1), false);
  // This task is made on the native side, and for the moment this handle is its sole owner. The
  // script has to take its own handle by id before the native one is released, otherwise the task
  // would already be gone.
  auto native = std::make_unique<Preload::Task>(3, "kept");
  const std::string id = std::to_string(native->GetID());
  Run("t = G.Preload_Task(" + id + ")");
  // From here on the Lua global t alone keeps the task alive.
  native.reset();
  Check({{"return t:IsValid(), t:GetName(), G.AxPreloadGetTaskInfo(" + id + "):IsValid()", "ok:true,kept,true"}});
  // A handler that lets the last handle go while the task stops: the stop runs to its end.
  Run("t:AddFile('maps\\\\slow.dds') t:SetCanPreExecute(false)\n"
      "function OnEvent(name, info)\n"
      "  if name == 'PreloadStop' then t = nil collectgarbage() collectgarbage() end\n"
      "  if name == 'PreloadRemove' then\n"
      "    inRemove = tostring(G.Preload_Task(info:GetID()):IsValid()) .. ' ' ..\n"
      "               tostring(G.AxPreloadGetTaskInfo(info:GetID()):IsValid())\n"
      "  end\n"
      "end");
  // SetCanPreExecute and AddFile were called before this point, since a loading task takes no more
  // files. The missing file keeps the task loading, so the Stop below has something to end.
  Check({{"return t:Start()", "ok:true"}});
  Preload::System::Update(1.0f);
  Events();
  // Find gives a plain pointer that adds no reference, which leaves t as the last counted handle.
  // The stop handler drops t while Stop is still running on this pointer, so the pointer must not
  // be used after that call.
  Preload::TaskObject* task = Preload::System::Find(uint32_t(std::stoul(id)));
  ASSERT_NE(task, nullptr);
  EXPECT_TRUE(task->Stop());
  // The probe appends its line before it calls OnEvent. "PreloadStop" therefore stands first,
  // although the task is let go from within its handler, and "PreloadRemove" still carries the
  // name and id.
  EXPECT_EQ(Events(), "PreloadStop kept " + id + " false;PreloadRemove kept " + id + " false");
  // The text inRemove was built inside the remove handler and shows that the id already led
  // nowhere at that time. The other cases ask again afterwards: a new handle or a Reset with the
  // old id gives an empty handle, and no error.
  Check({
      {"return inRemove", "ok:false false"},
      {"return G.Preload_Task(" + id + "):IsValid(), G.AxPreloadGetTaskInfo(" + id + "):GetName()", "ok:false,"},
      {"local h = G.Preload_Task() h:Reset(" + id + ") return h:IsValid(), h:GetName(), h:Start()", "ok:false,,false"},
  });
  EXPECT_EQ(Preload::System::Find(uint32_t(std::stoul(id))), nullptr);
}

// ---- scene resource states

TEST_F(GameScriptPreload, SceneResourceStatesAreComparedKeptInSetsAndAsked) {
  // s1 and s2 are separate Lua values with the same player and state, so their equality comes from
  // the bound operator and not from identity. The set takes s1, skips s2 as a duplicate and takes
  // s3, whose state differs; removing player 9 changes nothing, which leaves two entries.
  Run("s1 = G.SceneResourceState(Id(5), 1) s2 = G.SceneResourceState(Id(5), 1) s3 = G.SceneResourceState(Id(5), 0)\n"
      "set = G.SceneResourceStateSet(8, 1) set:Add(s1) set:Add(s2) set:Add(s3) set:Remove(G.SceneResourceState(Id(9), 1))");
  const std::string stateFailure =
      "err:Wrong arguments for overloaded function 'new_SceneResourceState'\n  Possible C/C++ prototypes are:\n"
      "    Preload::SceneResourceState()\n    Preload::SceneResourceState(AxIdType const &,int)\n";
  // GetState answers a boolean: state 1 is true and 0 is false. The cases depend on their order:
  // removing s1 moves s3 from index 1 to index 0, and the checks after the table still expect it
  // there. The case that overwrites the empty state comes after the one that reads its default,
  // since an index past the end hands out whatever the empty state holds at that time.
  Check({
      {"return s1 == s2, s1 == s3, s1:GetState(), s3:GetState(), s1:GetPlayerId() == Id(5)", "ok:true,false,true,false,true"},
      {"local d = G.SceneResourceState() return d:GetPlayerId() == Id(0), d:GetState()", "ok:true,false"},
      {"return G.SceneResourceState(nil, 1)", stateFailure},
      {"return G.SceneResourceState(Id(1), 'x')", stateFailure},
      {"return G.SceneResourceState(Id(1))", stateFailure},
      // Duplicates kept once, the same player with another state a second entry, an absent
      // state's removal nothing.
      {"return set:GetMapId(), set:GetType(), set:GetCount(), set:GetAt(0) == s1, set:GetAt(1) == s3", "ok:8,1,2,true,true"},
      {"set:Remove(s1) return set:GetCount(), set:GetAt(0) == s3", "ok:1,true"},
      // Past the end: a copy of the empty state, which the scripts may overwrite.
      {"local e = set:GetAt(1) return e:GetPlayerId() == Id(0), e:GetState(), set:GetAt(4294967295):GetState()",
       "ok:true,false,false"},
      {"return set:GetAt(-1)", "err:number must not be negative"},
      {"G.SceneResourceState_Empty = G.SceneResourceState(Id(7), 1) local e = set:GetAt(3) "
       "return e:GetState(), e:GetPlayerId() == Id(7), G.SceneResourceState_Empty:GetState()",
       "ok:true,true,true"},
      {"G.SceneResourceState_Empty = nil",
       "err:Error in Preload::SceneResourceState::Empty (arg 1), expected 'Preload::SceneResourceState const &' got "
       "'nil'"},
      {"return set:Add(nil)",
       "err:Error in Add (arg 2), expected 'Preload::SceneResourceState const &' got 'nil'"},
      {"return set:Add(Id(5))",
       "err:Error in SceneResourceStateSet_Add (arg 2), expected 'Preload::SceneResourceState *' got 'AxIdType *'"},
  });
  // The copy handed out is the script's own: the set's entry stays.
  Run("got = set:GetAt(0)");
  // The Lua value owns its object, so the collector frees the copy and the set is not involved.
  EXPECT_EQ(OwnOf("got"), 1);
  // The 9 would make GetState true if this were the set's own entry; the next check still reads
  // false and still finds it equal to s3.
  Held<Preload::SceneResourceState>("got")->state = 9;
  Check({{"return set:GetAt(0):GetState(), set:GetAt(0) == s3", "ok:false,true"}});
  // A case above has put player 7 with state 1 into the static empty state. It is reset here so
  // that the rest of the test does not read that value.
  Preload::SceneResourceState::Empty = Preload::SceneResourceState();

  // The query: duplicates once, 150 ids send the first 100 (2276); an emptied query sends nothing.
  Run("q = G.Preload_SceneResourceStateQuery(8, G.PRELOAD_RESOURCE_QUERY_ENTERINSTANCE) for i = 1, 150 do q:Add(Id(1000 + i)) end "
      "q:Add(Id(1001)) q:Remove(Id(99))");
  // The query holds 150 different ids at this point: adding 1001 again had no effect, and neither
  // had removing 99, which was not in it.
  Run("q:Query()");
  // The sent messages are copied, so they can still be examined after the record is cleared.
  const auto sent = world.net.Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, 2276);
  // The head takes 12 bytes for map, type and count, and 100 ids of 8 bytes follow: 12 + 800 =
  // 812.
  ASSERT_GE(sent[0].body.size(), 812u);
  // The count in the head is 100, the number of ids sent, and not the 150 that were added. The ids
  // go out in the order they were added, beginning with 1001.
  EXPECT_EQ(Bytes(sent[0].body.begin(), sent[0].body.begin() + 20), Cat({Le(8, 4), Le(1, 4), Le(100, 4), Le(1001, 8)}));
  // The hundredth id starts at 12 + 99 * 8 = 804, and its value is 1000 + 100 = 1100.
  EXPECT_EQ(Bytes(sent[0].body.begin() + 804, sent[0].body.begin() + 812), Le(1100, 8)) << "the hundredth id";
  world.net.Clear();
  // All 150 ids are taken out, including the 50 that were not sent, since a query keeps its ids
  // after sending. One Remove is enough for 1001, because the duplicate was not stored.
  Run("for i = 1, 150 do q:Remove(Id(1000 + i)) end q:Query()");
  EXPECT_TRUE(world.net.Sent().empty());
  Check({{"return q:Add(nil)", "err:Error in Add (arg 2), expected 'AxIdType const &' got 'nil'"},
         {"local f = q.Query return f(nil)",
          "err:Error in Preload_SceneResourceStateQuery_Query (arg 1), expected 'Preload::SceneResourceStateQuery *' got "
          "'nil'"}});

  // The ready report (2272): one map, ready.
  Run("G.AxReportSceneResourceReady(12)");
  const auto report = world.net.Sent();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].id, 2272);
  // The body has a size of at least 1008 bytes even for one map, so the check looks at the used
  // part near its start and not at the whole body.
  ASSERT_GE(report[0].body.size(), 1008u);
  // From offset 4 the count 1 takes four bytes, the map 12 the next four, and the ready flag one
  // byte at offset 12. The first four bytes are not compared.
  EXPECT_EQ(Bytes(report[0].body.begin() + 4, report[0].body.begin() + 13), Cat({Le(1, 4), Le(12, 4), Bytes{1}}));
}

// The server's answer (2277) reaches the scripts as a set they own: in the order received,
// duplicates skipped, and a body shorter than its count gives the entries it holds.
TEST_F(GameScriptPreload, TheServersAnswerReachesTheScriptsAsTheirOwnSet) {
  // One entry takes 12 bytes: the player's id in 8 and the state in 4.
  const auto entry = [](uint64_t player, int32_t state) { return Cat({Le(player, 8), Le(uint32_t(state), 4)}); };
  // The head announces five entries, but four whole ones follow, which makes 12 + 4 * 12 = 60
  // bytes before the tail is added. The third entry repeats the first.
  Bytes body = Cat({Le(8, 4), Le(1, 4), Le(5, 4), entry(6, 1), entry(5, 0), entry(6, 1), entry(7, 1)});
  body.resize(body.size() + 6, 0);  // half of a fifth entry
  // The body is handed straight to the receiving function, so no server or connection takes part.
  Preload::SceneResourceSupport::Get().OnQueryAnswer(body.data(), body.size());
  // Of five announced entries four are complete, and one of those is a duplicate, which leaves 3.
  EXPECT_EQ(Events(), "SceneResourceStateQueried 8 1 3");
  // The probe keeps the set in the global answered. Because the script owns it, it can still be
  // read after the event handler has returned.
  EXPECT_EQ(OwnOf("answered"), 1);
  // The order 6, 5, 7 is the order of arrival, not of the ids. Index 3 is past the end and gives
  // the empty state.
  Check({{"return answered:GetAt(0) == G.SceneResourceState(Id(6), 1), answered:GetAt(1):GetState(), "
          "answered:GetAt(2):GetPlayerId() == Id(7), answered:GetAt(3):GetState()",
          "ok:true,false,true,false"}});
  // A body shorter than its head gives nothing; a count of 0 an empty set.
  Preload::SceneResourceSupport::Get().OnQueryAnswer(body.data(), 11);
  // The 11 bytes passed are one short of the 12-byte head, so no event is fired, not even one with
  // an empty set.
  EXPECT_EQ(Events(), "");
  // A body that is nothing but a head is complete when its count is 0, and the scripts do get an
  // event for it.
  const Bytes none = Cat({Le(3, 4), Le(0, 4), Le(0, 4)});
  Preload::SceneResourceSupport::Get().OnQueryAnswer(none.data(), none.size());
  EXPECT_EQ(Events(), "SceneResourceStateQueried 3 0 0");
}

// ---- download priorities

TEST_F(GameScriptPreload, DownloadPrioritiesAndThrottleParametersKeepTheirRanges) {
  // Valid priority indexes run from 0 to 24 and macro indexes from 0 to 14. Outside these ranges a
  // write is ignored and a read gives a fixed answer, 1 for a priority and 1073741824 for a macro,
  // so the 7 written to index 25 reads back as 1. Fractions are cut towards zero: 2.9 becomes 2
  // and -2.9 becomes -2.
  Check({
      {"return G.NdlsPriority_GetPriority(G.DP_AUTO), G.NdlsPriority_GetPriority(G.DP_UI), "
       "G.NdlsPriority_GetPriority(G.DP_ROADMAP)",
       "ok:1,0,0"},
      {"return G.NdlsPriority_GetMacro(G.DM_ACTIVE_MIN_SPEED), G.NdlsPriority_GetMacro(G.DM_ACTIVE_MAX_SPEED), "
       "G.NdlsPriority_GetMacro(G.DM_UNACTIVE_SPEED), G.NdlsPriority_GetMacro(G.DM_SHOW_INIT_FAILED)",
       "ok:1073741824,1073741824,100,0"},
      {"G.NdlsPriority_SetPriority(24, 7) return G.NdlsPriority_GetPriority(24)", "ok:7"},
      {"G.NdlsPriority_SetPriority(25, 7) return G.NdlsPriority_GetPriority(25)", "ok:1"},
      {"G.NdlsPriority_SetPriority(-1, 7) return G.NdlsPriority_GetPriority(-1)", "ok:1"},
      {"return G.NdlsPriority_GetMacro(-1), G.NdlsPriority_GetMacro(15)", "ok:1073741824,1073741824"},
      {"G.NdlsPriority_SetMacro(3, 2.9) return G.NdlsPriority_GetMacro(3)", "ok:2"},
      {"G.NdlsPriority_SetMacro(4, -2.9) return G.NdlsPriority_GetMacro(4)", "ok:-2"},
      {"G.NdlsPriority_SetMacro(15, 5) return G.NdlsPriority_GetMacro(15)", "ok:1073741824"},
      {"return G.NdlsPriority_SetPriority('a', 1)",
       "err:Error in NdlsPriority::SetPriority (arg 1), expected 'eDownloadPriority' got 'string'"},
      {"return G.NdlsPriority_SetMacro(1, nil)", "err:Error in NdlsPriority::SetMacro (arg 2), expected 'int' got 'nil'"},
      {"return G.NdlsPriority_GetMacro()", "err:Error in NdlsPriority::GetMacro expected 1..1 args, got 0"},
      {"return swig_type(G.NdlsPriority()), G.NdlsPriority_GetPriority ~= nil", "ok:NdlsPriority *,true"},
      {"return G.DP_COUNT, G.DM_COUNT, G.DSL_LEVEL_1, G.DSL_COUNT, G.GFFT_COUNT", "ok:25,15,1,2,2"},
  });
  // Only the one entry changed: the rest of both tables as they started.
  EXPECT_EQ(NdlsPriority::GetPriority(23), 0);
  // The entries looked at here lie next to the indexes written above: priority 0 beside -1, macro
  // 14 beside 15 and macro 2 beside 3. A write that went one place off would show in them.
  EXPECT_EQ(NdlsPriority::GetPriority(0), 1);
  EXPECT_EQ(NdlsPriority::GetMacro(14), 0);
  EXPECT_EQ(NdlsPriority::GetMacro(2), 100);
}

// ---- a composed look

TEST_F(GameScriptPreload, ALookIsComposedSlotBySlotAndFindsNoUnitOrClientMan) {
  Run("look = G.AppearPlayerAvatar()");
  // The look is read through native getters, because the bound class lists setters and the two
  // apply methods but no getters. The pointer is valid while the global look holds the object.
  const AppearPlayerAvatar* look = Held<AppearPlayerAvatar>("look");
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->GetCareer(), 5);
  EXPECT_EQ(look->GetGender(), 0);
  EXPECT_EQ(look->GetFace(), -1);
  EXPECT_EQ(look->GetFigure().GetVisibleMask(), 0xFFFFFFFFu);
  // The count is taken as a base, so the checks below depend on how far it moves and not on where
  // a new look starts.
  const uint32_t changes = look->GetFigure().GetChangeCount();
  // The slots run from 0 to 19, so 0 and 19 are the two ends and 20 and -1 lie just outside. The
  // 3.9 is cut to 3.
  Run("look:SetCareer(2) look:SetGender(1) look:SetFace(3) look:SetEquip(0, 1001) look:SetEquip(20, 5) "
      "look:SetEquip(-1, 5) look:SetEquip(19, 3.9)");
  EXPECT_EQ(look->GetCareer(), 2);
  EXPECT_EQ(look->GetGender(), 1);
  EXPECT_EQ(look->GetFace(), 3);
  EXPECT_EQ(look->GetFigure().GetSlotEquipmentId(0), 1001u);
  EXPECT_EQ(look->GetFigure().GetSlotEquipmentId(19), 3u);
  // Four calls of SetEquip give the four counted changes; career, gender and face do not count.
  EXPECT_EQ(look->GetFigure().GetChangeCount(), changes + 4) << "slots 20 and -1 counted, not stored";
  // The show bits: two values set the bit, false clears it, slot 20 changes nothing; none counts.
  Run("look:SetEquipShow(3, false) look:SetEquipShow(4, false) look:SetEquipShow(4) look:SetEquipShow(20, false)");
  // Bit 3 and bit 4 were cleared and bit 4 was set again by the form without a flag. That leaves
  // bit 3 alone missing: 0xFFFFFFFF - 8 = 0xFFFFFFF7.
  EXPECT_EQ(look->GetFigure().GetVisibleMask(), 0xFFFFFFF7u);
  EXPECT_EQ(look->GetFigure().GetChangeCount(), changes + 4);
  const std::string showFailure =
      "err:Wrong arguments for overloaded function 'AppearPlayerAvatar_SetEquipShow'\n  Possible C/C++ prototypes "
      "are:\n    SetEquipShow(AppearPlayerAvatar *,int,bool)\n    SetEquipShow(AppearPlayerAvatar *,int)\n";
  // SetEquipShow takes a real boolean, so a 1 as the flag matches neither form. Apply2Unit and
  // Apply2ClientMan answer false when no character has the id, whereas a value that is not an id
  // is an error.
  Check({
      {"return look:SetEquipShow(3, 1)", showFailure},
      {"return look:SetEquipShow()", showFailure},
      {"return look:SetEquipShow('x')", showFailure},
      {"local f = look.SetEquipShow return f(nil, 3)",
       "err:Error in AppearPlayerAvatar_SetEquipShow (arg 1), expected 'AppearPlayerAvatar *' got 'nil'"},
      {"return look:Apply2Unit(Id(12345)), look:Apply2ClientMan(Id(1))", "ok:false,false"},
      {"return look:Apply2Unit(nil)", "err:Error in Apply2Unit (arg 2), expected 'AxIdType' got 'nil'"},
      {"return look:Apply2ClientMan({})", "err:Error in Apply2ClientMan (arg 2), expected 'AxIdType' got 'table'"},
      {"return look:SetCareer('x')", "err:Error in SetCareer (arg 2), expected 'int' got 'string'"},
      {"return G.AppearPlayerAvatar(1)", "err:Error in AppearPlayerAvatar expected 0..0 args, got 1"},
  });
  Run("look:SetEquipShowBits(0)");
  EXPECT_EQ(look->GetFigure().GetVisibleMask(), 0u);
  // SetEquipShowBits replaces the whole mask and counts as a change, unlike SetEquipShow, which
  // left the count at 4.
  EXPECT_EQ(look->GetFigure().GetChangeCount(), changes + 5);
  Run("look:SetEquipShowBits(-1)");
  // The -1 is taken as a pattern of 32 set bits, so all slots are shown again.
  EXPECT_EQ(look->GetFigure().GetVisibleMask(), 0xFFFFFFFFu);
}

// The look goes on the unit or client man the id names, by the id's two halves.
class GameScriptLookOnUnits : public niftest::NifEngineTest, protected bindingtest::HostCalls {
protected:
  using bindingtest::HostCalls::Run;
  // The engine part comes up first and the script world and its units after it. The script
  // constants FERRY and CLIENT are made last, since they need the ids of units that already exist.
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    scripts = std::make_unique<scriptworld::ScriptTestWorld>();
    UnitTestActor::Install();
    units = std::make_unique<scriptworld::ScriptTestUnits>();
    // The actor pointers are kept in the fixture as well, so that the test can read which model
    // each actor was given.
    units->ferryman->SetActor(ferryActor = new UnitTestActor);
    units->client->SetActor(clientActor = new UnitTestActor);
    ForgetPrimaryAppearances();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    // The Lua function supplies the module names the look asks for: career 2 with n = 2 gives
    // 'Look2_2', and n above 4 gives nil.
    Run("G = GameScript\n"
        "function Id(v) return G.AxIdType(math.floor(v / 4294967296), v % 4294967296) end\n"
        "function ZQGetChaPrimaryModuleEx(career, n) if n <= 4 then return 'Look' .. career .. '_' .. n end end\n"
        "FERRY, CLIENT = Id(" + std::to_string(scriptworld::kNpc) + "), Id(" + std::to_string(units->client->GetId()) +
        ")");
    Run(kJoin);
  }
  // Joins the results of a case in the same way as the other fixture does, since J is defined in
  // this script state too.
  void Check(const std::vector<Case>& cases) { HostCalls::Check(Joined(cases)); }
  // This undoes SetUp from the inside out. The collection needs the script state, so it runs while
  // scripts still exists; the units go before the world they were made in, and the engine
  // singletons follow once nothing of the test uses them.
  void TearDown() override {
    lua_gc(L(), LUA_GCCOLLECT, 0);
    ForgetPrimaryAppearances();
    units.reset();
    scripts.reset();
    UnitTestActor::Uninstall();
    GeSceneModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    niftest::NifEngineTest::TearDown();
  }
  // Both are pointers and not plain members, because they must be made after the base SetUp and be
  // gone before the base TearDown.
  std::unique_ptr<scriptworld::ScriptTestWorld> scripts;
  std::unique_ptr<scriptworld::ScriptTestUnits> units;
  UnitTestActor* ferryActor = nullptr;
  UnitTestActor* clientActor = nullptr;
};

TEST_F(GameScriptLookOnUnits, TheLookGoesOnTheCharacterItsIdNames) {
  Run("look = G.AppearPlayerAvatar() look:SetCareer(2) look:SetGender(1)");
  // The ferryman is a unit but not a client man, so the same id is refused by Apply2ClientMan and
  // accepted by Apply2Unit. The swapped case passes the low half first and shows that the order of
  // the two arguments counts.
  Check({
      {"return look:Apply2ClientMan(FERRY), look:Apply2ClientMan(CLIENT)", "ok:false,true"},
      {"return look:Apply2Unit(FERRY)", "ok:true"},
      // The halves swapped name nobody.
      {"local v = " + std::to_string(scriptworld::kNpc) +
           " return look:Apply2Unit(G.AxIdType(v % 4294967296, math.floor(v / 4294967296)))",
       "ok:false"},
  });
  // Both models come from the name 'Look2_2', used once as the folder and once as the file. The
  // ferryman has his from Apply2Unit, as the earlier call with his id was refused.
  EXPECT_EQ(clientActor->model, "Look2_2\\Look2_2.KFM");
  EXPECT_EQ(ferryActor->model, "Look2_2\\Look2_2.KFM");
}

}  // namespace gamescriptpreload
