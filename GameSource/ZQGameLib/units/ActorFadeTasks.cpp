#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"

namespace {
std::vector<std::unique_ptr<IActorFadeTask>>& Tasks() {
  static std::vector<std::unique_ptr<IActorFadeTask>> tasks;
  return tasks;
}
}  // namespace

void AddActorFadeTask(std::unique_ptr<IActorFadeTask> task) {
  if (task) Tasks().push_back(std::move(task));
}

size_t GetActorFadeTaskCount() { return Tasks().size(); }

void UpdateTasks(float seconds) {
  // A task's update may add tasks: walk by index and remove the finished ones afterwards.
  std::vector<std::unique_ptr<IActorFadeTask>>& tasks = Tasks();
  std::vector<bool> done;
  for (size_t i = 0; i < tasks.size(); ++i) done.push_back(tasks[i]->Update(seconds) == 1);
  size_t kept = 0;
  for (size_t i = 0; i < tasks.size(); ++i)
    if (i >= done.size() || !done[i]) tasks[kept++] = std::move(tasks[i]);
  tasks.resize(kept);
}

void ClearTasks() { Tasks().clear(); }
