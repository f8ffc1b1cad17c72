// The loader: procedure lists on the main thread (terrain, waiting for downloads, two priorities)
// and the worker thread that runs them, fed and drained through GeTaskRing.
#pragma once
#include <atomic>
#include <cstdint>
#include <list>

#include "engine/loader/GeTaskRing.h"
#include "platform/win32/wintypes.h"

class GeProcedure;

class GeThread {
public:
  GeThread();
  // Stops the worker when it still runs, completes what it handed back, frees the rings.
  virtual ~GeThread();
  GeThread(const GeThread&) = delete;
  GeThread& operator=(const GeThread&) = delete;

  // Starts the worker (created suspended, normal priority, resumed); false when no thread could
  // be made: stopRequested then stays set, so dispatch runs tasks on the main thread.
  bool Start();
  // Sets stopRequested, waits for the worker and closes it. Without a worker, the last pass
  // (which skips every queued task) runs here.
  void Stop();
  // One pass over both input rings, priority 0 first after every task.
  void RunPending();
  // Main thread: finishes and deletes at most count handed-back tasks (0 or less: all).
  int CompleteTasks(int count);
  // Returns once the worker has passed over every task queued before the call (at once without
  // a running worker).
  void WaitIdle();

  bool IsStopRequested() const { return m_stopRequested.load(std::memory_order_acquire) != 0; }
  bool HasWorker() const { return m_handle != nullptr; }
  GeTaskRing& GetInput(int index) { return *m_input[index == 0 ? 0 : 1]; }
  GeTaskRing& GetOutput() { return m_output; }

  static unsigned ThreadProc(void* thread);

private:
  GeTaskRing* m_input[2];
  GeTaskRing m_output;
  HANDLE m_handle = nullptr;
  std::atomic<uint8_t> m_stopRequested{0};
  std::atomic<uint32_t> m_passes{0};
};

class GeLoaderQueue {
public:
  enum class Worker { kThread, kManual };
  static constexpr int32_t kTerrainBudget = 10;
  static constexpr int32_t kPriorityBudget = 20;
  static constexpr int kCompletionsPerFrame = 20;

  // kManual starts no thread: the owner runs the worker's passes (GetThread()->RunPending()).
  explicit GeLoaderQueue(Worker worker = Worker::kThread);
  // Deletes what is queued, stops the worker, finishes what it completed.
  ~GeLoaderQueue();
  GeLoaderQueue(const GeLoaderQueue&) = delete;
  GeLoaderQueue& operator=(const GeLoaderQueue&) = delete;

  void AddProcedure(GeProcedure* procedure, bool asyncLoad);
  void AddTerrainProcedure(GeProcedure* procedure, bool asyncLoad);
  void Update(float frameTime);
  void ProcessWaiting();

  int32_t GetLoadingCount(int priority) const;
  int32_t GetTerrainLoadingCount() const { return kTerrainBudget - m_terrainBudget; }
  size_t GetQueuedCount() const { return m_terrain.size() + m_priority[0].size() + m_priority[1].size(); }
  size_t GetWaitingCount() const { return m_waiting.size(); }
  GeThread* GetThread() { return m_thread; }

private:
  void Add(GeProcedure* procedure, bool asyncLoad, std::list<GeProcedure*>& list);
  void Dispatch(std::list<GeProcedure*>& list, int32_t& budget);

  std::list<GeProcedure*> m_terrain;
  int32_t m_terrainBudget = kTerrainBudget;
  std::list<GeProcedure*> m_waiting;
  GeThread* m_thread = nullptr;
  std::list<GeProcedure*> m_priority[2];
  int32_t m_budget[2] = {kPriorityBudget, kPriorityBudget};
};

// Runs a task at once on the calling thread: Run, then Finish when Run returned, then delete.
void GeRunProcedureAtOnce(GeProcedure* procedure);
