// Per-file download state (CFileState), the per-owner list of files to download
// (GeFileStateMgrNdls), the priority and control tables scripts set (NdlsPriority) and the two
// dependency tables read from "NifTextureTable.fcf" and "KfmContainNifKfTable.fcf".
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class GeFileMgrNdls;

class NdlsPriority {
public:
  static constexpr int32_t kPriorityCount = 25;
  static constexpr int32_t kMacroCount = 15;

  // Outside 0..24 (negative included): 1. Writes outside the range do nothing.
  static int32_t GetPriority(int32_t index);
  static void SetPriority(int32_t index, int32_t value);
  // Outside 0..14 (negative included): 0x40000000.
  static int32_t GetMacro(int32_t index);
  static void SetMacro(int32_t index, int32_t value);
  // Back to the start values (entry 0 of the priorities 1; macros 0 and 1 0x40000000, 2 100).
  static void ResetTables();
};

// The follow-up of one requested file. States as GeFileMgrNdls's (0 queued or not requested,
// 1 present, 2 not available, 3 downloading, 4 and 5 failed). Main thread only.
class CFileState {
public:
  explicit CFileState(GeFileMgrNdls* manager);

  // True when the file is present. In state 0 or 4 the manager is asked (with a download request).
  virtual bool Request(const std::string& name, int32_t priority);
  virtual void SetPriority(int32_t priority);
  virtual const std::string& GetName() const { return m_name; }
  // Leaves the task's waiters (cancelling a task nobody else waits for) and deletes the object.
  virtual void Destroy();
  // While downloading, when no other object waits on the task: cancels it.
  virtual void Cancel();

  // Total and received bytes: the task's while downloading (unchanged when unreadable), else the
  // file's size in both; 0 without a task.
  void GetProgress(uint32_t& total, uint32_t& received);
  int32_t GetState() const { return m_state; }
  int32_t GetTaskId() const { return m_task; }
  int32_t GetPriority() const { return m_priority; }

  // The notifications' side of the waiter table (task id -> objects waiting on it).
  static void SetWaitersState(int32_t task, int32_t state);
  // A queued request became a task (or failed to): the objects queued on the normalised name
  // follow the task.
  static void TakeQueuedWaiters(const std::string& normalizedName, int32_t task, int32_t state);
  static size_t GetWaiterCount(int32_t task);

protected:
  virtual ~CFileState();

private:
  void LeaveWaiters();

  int32_t m_state = 0;
  std::string m_name;
  std::string m_queuedName;  // normalised name while queued before the start
  int32_t m_priority = 100;
  int32_t m_task = -1;
  GeFileMgrNdls* m_manager;
};

// Companion files of models and animation sets.
struct NdlsModelEntry {
  std::vector<std::string> effects;   // "FXNifName"
  std::vector<std::string> textures;  // every other attribute after the first
};
struct NdlsAnimationEntry {
  std::string model;               // "NIF"
  std::vector<std::string> files;  // every attribute after the first
};
class NdlsDependencyTables {
public:
  // Reads both documents from the "Config" folder; a missing one leaves its table empty.
  static void Load();
  static void Clear();
  // By normalised name; null when the table has no entry.
  static const NdlsModelEntry* FindModel(const std::string& normalizedName);
  static const NdlsAnimationEntry* FindAnimation(const std::string& normalizedName);
};

class GeFileStateMgrNdls {
public:
  enum Kind : int32_t { kFileAlone = 0, kModel = 1, kAnimationSet = 2 };

  GeFileStateMgrNdls() = default;
  GeFileStateMgrNdls(const GeFileStateMgrNdls&) = delete;
  GeFileStateMgrNdls& operator=(const GeFileStateMgrNdls&) = delete;
  virtual ~GeFileStateMgrNdls();

  // Follows the file and, by kind, its companions. `start` issues the requests now; `store` asks
  // the download store whether a file is present (else the whole file system).
  void RequestFile(const std::string& name, int32_t kind, int32_t priorityIndex, bool start, bool store);
  // 0 nothing outstanding, 1 a file queued or downloading, 2 a file failed (first in name order).
  virtual int32_t GetStatus();
  void SetPriority(int32_t priority);
  void Clear();

  size_t GetFollowedCount() const { return m_files.size(); }
  const CFileState* Find(const std::string& name) const;

private:
  void RequestVisited(const std::string& name, int32_t kind, int32_t priorityIndex, bool start, bool store,
                      std::set<std::string>& visited);
  void RequestOne(const std::string& name, int32_t priority, bool start, bool store);

  std::map<std::string, CFileState*> m_files;
};
