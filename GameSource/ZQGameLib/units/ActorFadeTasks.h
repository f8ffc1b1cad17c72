// The process-wide list of actor tasks of the character scene (fades, delayed shows), updated
// once per frame. Least form: the list, its clear and its update; the task kinds come later.
#pragma once
#include <memory>
#include <vector>

class IActorFadeTask {
public:
  virtual ~IActorFadeTask() = default;
  // 1 when the task is finished and can be deleted, 0 otherwise.
  virtual int Update(float seconds) = 0;
};

// Appends a task, which the list then owns; null is ignored.
void AddActorFadeTask(std::unique_ptr<IActorFadeTask> task);
size_t GetActorFadeTaskCount();
// Runs every task in order; a task that answers 1 is removed and deleted.
void UpdateTasks(float seconds);
// Deletes every task.
void ClearTasks();
