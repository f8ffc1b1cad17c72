// The preload tasks of "GameScript": the task and file snapshots, the setting class, the task
// handle with its members, the vectors of both snapshots, the two info functions and the download
// system's speed figures. A script-held handle is a counted reference: the task lives while a
// script holds it, and a task no longer registered is never reached through a handle by id.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/PreloadSystem.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace preload_bindings {

using Preload::FileInfo;
using Preload::Task;
using Preload::TaskInfo;

// New copies of the static empty records; the records themselves are never handed out.
TaskInfo EmptyTaskInfo() { return TaskInfo::Empty; }
// FileInfo::Empty is a static object, not a function, so it can't be bound as a call by itself.
// This wrapper gives the binding a function to take the address of, and the return by value means
// that whatever a script does to the result leaves the shared record as it was.
FileInfo EmptyFileInfo() { return FileInfo::Empty; }

// Builds the handle for an existing id. Task::FromId yields a Task, and the copy made with new is
// what goes into ScriptBindOwned, so the handle outlives this call. There is no delete here
// because the owned wrapper carries the pointer to the script side. A separate function is needed
// because ScriptBindNew binds a constructor of Task directly, while this path has to go through
// FromId.
ScriptBindOwned<Task> TaskOfId(uint32_t id) { return {new Task(Task::FromId(id))}; }

// The two AddFile arms are free functions taking the task first, which is how ScriptBindMember
// gets its receiver. Having one name per arm also avoids picking an overload of Task::AddFile by
// cast. Both return void, so a script gets no result from adding a file.
void AddFileOfKind(Task* task, const std::string& path, GeFileFindType findType) { task->AddFile(path, findType); }
// The short form fixes the find type to GFFT_ALL. A script call with only a path therefore does
// the same as the long form with GFFT_ALL passed by hand. Changing the constant here changes what
// each such short call finds.
void AddFileAnywhere(Task* task, const std::string& path) { task->AddFile(path, GFFT_ALL); }

}  // namespace preload_bindings

// Registers everything on the module passed in and keeps no state of its own. The text beside each
// entry spells the C++ signature, and for a method it begins with the receiver: "Preload::Task *"
// where the call may change the task, "Preload::Task const *" where it only reads. When a bound
// function changes its parameters, its text has to be changed by hand, since the compiler doesn't
// compare the two.
void DeclareGameScriptPreloadBindings(ScriptBindModuleDecl& m) {
  using namespace preload_bindings;
  // These are bound by address together with their text, and the list form registers them in one
  // call. Mind the argument types: AxPreloadGetTaskInfo takes an unsigned int, while
  // AxPreloadGetCurrentTaskInfo and AxPreloadGetTaskInfos take a signed int.
  m.Functions({
      ScriptBindFnAt(&AxPreloadGetCurrentTaskInfo, "AxPreloadGetCurrentTaskInfo(int)"),
      ScriptBindFnAt(&AxPreloadGetTaskInfo, "AxPreloadGetTaskInfo(unsigned int)"),
      ScriptBindFnAt(&AxGetImmDLSpeed, "AxGetImmDLSpeed()"),
      ScriptBindFnAt(&AxGetPackagesIsDownloaded, "AxGetPackagesIsDownloaded()"),
      ScriptBindFnAt(&AxGetCurrentSpeedLevel, "AxGetCurrentSpeedLevel()"),
      ScriptBindFnAt(&AxGetCurrentLimitSpeed, "AxGetCurrentLimitSpeed()"),
      ScriptBindFnAt(&AxPreloadGetTaskInfos, "AxPreloadGetTaskInfos(int)"),
  });
  // The script name is given apart from the signature text because the two differ: scripts use the
  // flat name Preload_TaskInfo_Empty, while the text shows the scoped Preload::TaskInfo::Empty().
  m.Function("Preload_TaskInfo_Empty", ScriptBindFnAt(&EmptyTaskInfo, "Preload::TaskInfo::Empty()"));
  m.Function("Preload_FileInfo_Empty", ScriptBindFnAt(&EmptyFileInfo, "Preload::FileInfo::Empty()"));

  // Besides the constructors, only const getters are bound, so a script can read a snapshot but
  // not edit it through this class. To change the work itself it needs a Preload_Task, whose
  // Reset, SetName, SetPriority and similar members take a non-const receiver. The time getter is
  // named GetTimeLeft here but GetTimeLeftBeforeFinish on the task, so scripts can't swap one
  // object for the other blindly.
  m.Class<TaskInfo>("Preload_TaskInfo", "_p_Preload__TaskInfo", "Preload::TaskInfo *")
      .Constructors({ScriptBindNew<TaskInfo>("Preload::TaskInfo()"),
                     ScriptBindNew<TaskInfo, int32_t, const std::string&>("Preload::TaskInfo(int,std::string const &)")})
      .Method<&TaskInfo::GetType>("GetType", "GetType(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetName>("GetName", "GetName(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetID>("GetID", "GetID(Preload::TaskInfo const *)")
      .Method<&TaskInfo::IsValid>("IsValid", "IsValid(Preload::TaskInfo const *)")
      .Method<&TaskInfo::IsLoading>("IsLoading", "IsLoading(Preload::TaskInfo const *)")
      .Method<&TaskInfo::IsAllFileReady>("IsAllFileReady", "IsAllFileReady(Preload::TaskInfo const *)")
      .Method<&TaskInfo::IsAllFilePosted>("IsAllFilePosted", "IsAllFilePosted(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetTotalSize>("GetTotalSize", "GetTotalSize(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetDownloadSize>("GetDownloadSize", "GetDownloadSize(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetPriority>("GetPriority", "GetPriority(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetCanPreExecute>("GetCanPreExecute", "GetCanPreExecute(Preload::TaskInfo const *)")
      .Method<&TaskInfo::GetTimeLeft>("GetTimeLeft", "GetTimeLeft(Preload::TaskInfo const *)");
  // The braces hold the spellings of the vector type, with the element type last. In the mangled
  // form "_p_" marks a pointer, "__" stands for "::", and "T_" and "_t" enclose the template
  // argument, so std::vector< Preload::TaskInfo > * becomes _p_std__vectorT_Preload__TaskInfo_t.
  ScriptBindDeclareVector<TaskInfo, 71582788u>(
      m, {"PreloadTaskInfoVector", "_p_std__vectorT_Preload__TaskInfo_t", "std::vector< Preload::TaskInfo > *",
          "std::vector< Preload::TaskInfo >", "std::vector<(Preload::TaskInfo)>", "Preload::TaskInfo"});

  // The long constructor ends in two values of the same type, uint32_t, so the compiler won't
  // notice if a caller swaps them. As with the task snapshot, the bound members only read.
  m.Class<FileInfo>("Preload_FileInfo", "_p_Preload__FileInfo", "Preload::FileInfo *")
      .Constructors({ScriptBindNew<FileInfo>("Preload::FileInfo()"),
                     ScriptBindNew<FileInfo, const std::string&, uint32_t, uint32_t>(
                         "Preload::FileInfo(std::string const &,unsigned int,unsigned int)")})
      .Method<&FileInfo::GetFilePath>("GetFilePath", "GetFilePath(Preload::FileInfo const *)")
      .Method<&FileInfo::GetTotalSize>("GetTotalSize", "GetTotalSize(Preload::FileInfo const *)")
      .Method<&FileInfo::GetDownloadSize>("GetDownloadSize", "GetDownloadSize(Preload::FileInfo const *)");
  // Same pattern as the TaskInfo vector, but the constant in the template arguments is a different
  // one. It goes with the element type, so don't carry it over when copying this declaration for
  // another record.
  ScriptBindDeclareVector<FileInfo, 119304647u>(
      m, {"PreloadFileInfoVector", "_p_std__vectorT_Preload__FileInfo_t", "std::vector< Preload::FileInfo > *",
          "std::vector< Preload::FileInfo >", "std::vector<(Preload::FileInfo)>", "Preload::FileInfo"});

  // Only the constructor without arguments is bound. A script can create and hold a setting, but
  // this class offers it no member to read or change one.
  m.Class<Preload::Setting>("Preload_Setting", "_p_Preload__Setting", "Preload::Setting *")
      .Constructor<>("Preload::Setting::Setting()");

  // The constructors as declared; the dispatcher tries the copy before the id.
  m.Class<Task>("Preload_Task", "_p_Preload__Task", "Preload::Task *")
      .Constructors({ScriptBindNew<Task>("Preload::Task()"), ScriptBindFn<&TaskOfId>("Preload::Task(unsigned int)"),
                     ScriptBindNew<Task, int32_t, const std::string&>("Preload::Task(int,std::string const &)"),
                     ScriptBindNew<Task, const Task&>("Preload::Task(Preload::Task const &)")})
      .Method<&Task::Reset>("Reset", "Reset(Preload::Task *,unsigned int)")
      .Method<&Task::Clear>("Clear", "Clear(Preload::Task *)")
      .Method<&Task::IsValid>("IsValid", "IsValid(Preload::Task const *)")
      .Method<&Task::GetType>("GetType", "GetType(Preload::Task const *)")
      .Method<&Task::GetName>("GetName", "GetName(Preload::Task const *)")
      .Method<&Task::SetName>("SetName", "SetName(Preload::Task *,std::string const &)")
      .Method<&Task::GetID>("GetID", "GetID(Preload::Task const *)")
      .Method<&Task::GetInfo>("GetInfo", "GetInfo(Preload::Task const *)")
      .Method<&Task::Start>("Start", "Start(Preload::Task *)")
      .Method<&Task::Stop>("Stop", "Stop(Preload::Task *)")
      .Overloads("AddFile",
                 {ScriptBindMember<&AddFileOfKind>("AddFile(Preload::Task *,std::string const &,GeFileFindType)"),
                  ScriptBindMember<&AddFileAnywhere>("AddFile(Preload::Task *,std::string const &)")})
      .Method<&Task::IsLoading>("IsLoading", "IsLoading(Preload::Task const *)")
      .Method<&Task::IsAllFileReady>("IsAllFileReady", "IsAllFileReady(Preload::Task const *)")
      .Method<&Task::IsAllFilePosted>("IsAllFilePosted", "IsAllFilePosted(Preload::Task const *)")
      .Method<&Task::GetTotalSize>("GetTotalSize", "GetTotalSize(Preload::Task const *)")
      .Method<&Task::GetDownloadSize>("GetDownloadSize", "GetDownloadSize(Preload::Task const *)")
      .Method<&Task::SetPriority>("SetPriority", "SetPriority(Preload::Task *,int)")
      .Method<&Task::GetPriority>("GetPriority", "GetPriority(Preload::Task const *)")
      .Method<&Task::GetCanPreExecute>("GetCanPreExecute", "GetCanPreExecute(Preload::Task const *)")
      .Method<&Task::SetCanPreExecute>("SetCanPreExecute", "SetCanPreExecute(Preload::Task *,bool)")
      .Method<&Task::GetTimeLeftBeforeFinish>("GetTimeLeftBeforeFinish", "GetTimeLeftBeforeFinish(Preload::Task const *)")
      .Method<&Task::GetDownloadingFileInfos>("GetDownloadingFileInfos",
                                              "GetDownloadingFileInfos(Preload::Task const *)");
}
