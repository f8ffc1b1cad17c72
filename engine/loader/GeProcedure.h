// A load task: made on the main thread, its Run part on the loader's worker, its Finish part back
// on the main thread. The embedded file-state manager follows the files it still waits for.
#pragma once
#include <cstdint>

#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/loader/GeLoadPriority.h"

class GeProcedure : public GeLoadPriority {
public:
  GeProcedure() = default;
  GeProcedure(const GeProcedure&) = delete;
  GeProcedure& operator=(const GeProcedure&) = delete;
  // Gives the dispatch slot back to the list that handed the task out.
  ~GeProcedure() override;

  virtual bool CanStart() { return true; }
  // Whether the task is still wanted.
  virtual bool IsValid() = 0;
  // The background part (worker thread).
  virtual void Run() = 0;
  // The main-thread part, after a Run that returned normally.
  virtual void Finish() = 0;
  // Deletes the task when it is not wanted; otherwise hands it to the factory module.
  virtual void Submit();
  // 0 nothing outstanding, 1 a file queued or downloading, 2 a file failed.
  virtual int32_t GetDownloadState() { return m_files.GetStatus(); }

  void SubmitWith(bool asyncLoad);
  // The list and worker ring the task goes to: 0 or 1.
  int ListIndex() const { return m_priority == 0 ? 0 : 1; }

  uint8_t m_succeeded = 0;
  uint8_t m_asyncLoad = 0;
  int32_t* m_budgetCounter = nullptr;
  GeFileStateMgrNdls m_files;
};
