// The preload system: named tasks of data files that must be on disk before something may happen,
// six dispatchers that run them (0..4 one after another, 5 all at once), readiness passes that
// post the missing files to the download glue and sum their bytes, and the script events
// "PreloadAdd", "PreloadStart", "PreloadStop", "PreloadRemove" and "PreloadTasksToggle".
// Main thread only.
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "engine/util/Event.h"
#include "scenegraph/core/object/NiRefObject.h"

class CFileState;
struct GeInputEvent;

// Where a file counts as present: any file-system level, or the download store only. Any other
// value never counts as present.
enum GeFileFindType : int32_t { GFFT_ALL = 0, GFFT_NDLS = 1 };

namespace Preload {

// One file of a task.
struct TaskFile {
  std::string path;
  uint32_t size = 0;  // from the download system's file list; 0 when it does not know the file
  int32_t findType = GFFT_ALL;
  CFileState* state = nullptr;  // owned; null until the file is found missing
};

// A named group of files, counted: the last reference deletes it.
class TaskObject : public NiRefObject {
public:
  // Takes the next ID, enters the ID map and fires "PreloadAdd".
  TaskObject(int32_t type, const std::string& name);
  // Releases the files, undispatches a loading task, leaves the ID map, fires "PreloadRemove".
  ~TaskObject() override;
  TaskObject(const TaskObject&) = delete;
  TaskObject& operator=(const TaskObject&) = delete;

  const TaskInfo& GetInfo() const { return m_info; }
  uint32_t GetID() const { return m_info.m_id; }
  int32_t GetType() const { return m_info.m_type; }
  bool IsLoading() const { return m_info.m_loading; }
  void SetName(const std::string& name) { m_info.m_name = name; }
  void SetPriority(int32_t priority) { m_info.m_priority = priority; }
  void SetCanPreExecute(bool can) { m_info.m_canPreExecute = can; }

  // Ignored while loading.
  void AddFile(const std::string& path, int32_t findType = GFFT_ALL);
  // True when already loading or queued; false when the dispatcher refuses or the task finished
  // at once.
  bool Start();
  // A loading task leaves its dispatcher, drops its files and fires "PreloadStop".
  bool Stop();
  // The dispatcher's step: a readiness pass; all ready ends the task.
  void Update(float seconds);
  // Finishing at once when every file is present (can-pre-execute only); true when it finished.
  bool PreExecute();
  // One readiness pass; true when nothing is in progress.
  bool CheckReady();

  std::vector<FileInfo> GetDownloadingFileInfos() const;
  const std::vector<TaskFile>& GetFiles() const { return m_files; }

  Event<void()>& GetStartEvent() { return m_startEvent; }
  Event<void()>& GetStopEvent() { return m_stopEvent; }

private:
  bool Post();
  void ReleaseFiles();
  // Files dropped, not loading, "PreloadStop" and the stop event.
  void Finish();

  std::vector<TaskFile> m_files;
  TaskInfo m_info;
  Event<void()> m_startEvent;
  Event<void()> m_stopEvent;
};

// A handle holding one reference on a task object, or none.
class Task {
public:
  Task() = default;
  // The existing task of the ID, or none.
  explicit Task(uint32_t id);
  static Task FromId(uint32_t id) { return Task(id); }
  // A new task.
  Task(int32_t type, const std::string& name);
  Task(const Task& other);
  Task& operator=(const Task& other);
  ~Task();

  bool IsValid() const { return m_object != nullptr; }
  TaskObject* Get() const { return m_object; }
  // -1 for type, ID and priority when the handle is empty; "" for the name.
  int32_t GetType() const;
  std::string GetName() const;
  uint32_t GetID() const;
  int32_t GetPriority() const;
  void SetName(const std::string& name);
  void SetPriority(int32_t priority);
  // False for an empty handle.
  bool Start();
  bool Stop();
  void AddFile(const std::string& path, int32_t findType = GFFT_ALL);
  bool IsLoading() const;
  bool IsAllFileReady() const;
  bool IsAllFilePosted() const;
  uint32_t GetTotalSize() const;
  uint32_t GetDownloadSize() const;
  float GetTimeLeftBeforeFinish() const;
  // False for an empty handle.
  bool GetCanPreExecute() const;
  void SetCanPreExecute(bool can);
  // The task's info, or the empty one.
  TaskInfo GetInfo() const;
  std::vector<FileInfo> GetDownloadingFileInfos() const;
  // Rebinds to the task of the ID (empty when none has it).
  void Reset(uint32_t id);
  void Clear();

private:
  void Set(TaskObject* object);
  TaskObject* m_object = nullptr;
};

// A queue of task IDs run one after another: only the head is stepped.
class Dispatcher {
public:
  explicit Dispatcher(int32_t index) : m_index(index) {}
  virtual ~Dispatcher() = default;
  virtual bool Contains(uint32_t id) const;
  // Refused for an unknown or queued ID, and when the task, alone, finishes at once.
  virtual bool Add(uint32_t id);
  virtual bool Remove(uint32_t id);
  // The head's ID, -1 when empty.
  virtual uint32_t Current() const;
  virtual void Update(float seconds);

  int32_t GetIndex() const { return m_index; }
  const std::list<uint32_t>& GetQueue() const { return m_queue; }

protected:
  bool Accept(uint32_t id, bool tryAtOnce);

  std::list<uint32_t> m_queue;
  int32_t m_index;
};

// Runs every queued task each step.
class ParallelDispatcher final : public Dispatcher {
public:
  using Dispatcher::Dispatcher;
  bool Add(uint32_t id) override;
  void Update(float seconds) override;
};

// The process-wide owner of the six dispatchers and the ID map (not owning: the handles own the
// tasks). Created on first use; the static operations act on it.
class System {
public:
  static constexpr int32_t kDispatcherCount = 6;

  static System& Instance();

  // Once at the game module's start: 0..4 serial, 5 parallel.
  static void CreateDispatchers();
  static void DestroyDispatchers();
  static bool HasDispatchers();
  static Dispatcher* GetDispatcher(int32_t index);
  // Each frame from the procedures' common update: every dispatcher, 0 first.
  static void Update(float seconds);
  // Ctrl+P pressed: the script event "PreloadTasksToggle". The event is not consumed.
  static void HandleInput(const GeInputEvent& event);
  // The live task of the ID, or null.
  static TaskObject* Find(uint32_t id);
  // Add or Remove on the dispatcher of the task's type; false above 5, without it, or refused.
  static bool Dispatch(const TaskObject& task);
  static bool Undispatch(const TaskObject& task);
  // Every live task by ID.
  static const std::map<uint32_t, TaskObject*>& GetTasks() { return Instance().m_tasks; }

private:
  friend class TaskObject;
  System() = default;
  // IDs come from one counter, never reused.
  static uint32_t NextId();

  std::unique_ptr<Dispatcher> m_dispatchers[kDispatcherCount];
  std::map<uint32_t, TaskObject*> m_tasks;
};

}  // namespace Preload

// The script functions: copies of the task infos, or the empty one.
Preload::TaskInfo AxPreloadGetTaskInfo(uint32_t id);
Preload::TaskInfo AxPreloadGetCurrentTaskInfo(int32_t index);
std::vector<Preload::TaskInfo> AxPreloadGetTaskInfos(int32_t type);
