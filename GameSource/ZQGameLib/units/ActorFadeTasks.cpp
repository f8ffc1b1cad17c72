#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"

#include "GameSource/ZQGameLib/units/AvatarModelHolder.h"
#include "engine/entity/GeEntity.h"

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

namespace {
ShowTaskHandler g_showHandler = nullptr;

class AxShowActorTask final : public IActorFadeTask {
public:
  int Update(float seconds) override {
    m_elapsed += seconds;
    if (m_elapsed < m_delay) return 0;
    m_elapsed = 0.0f;
    if (g_showHandler) g_showHandler(m_key, m_index);
    return 1;
  }
  void Aim(int key, int index, float delay) {
    m_key = key;
    m_index = index;
    m_elapsed = 0.0f;
    m_delay = delay;
  }
  int m_key = 0;
  int m_index = 0;
  float m_elapsed = 0.0f;
  float m_delay = 0.0f;
};

AxShowActorTask* FindShowTask() {
  for (auto& task : Tasks())
    if (auto* show = dynamic_cast<AxShowActorTask*>(task.get())) return show;
  return nullptr;
}
}  // namespace

void SetShowTaskHandler(ShowTaskHandler handler) { g_showHandler = handler; }

void AddShowTask(int key, int index, float delay) {
  AxShowActorTask* task = FindShowTask();
  if (!task) {
    auto made = std::make_unique<AxShowActorTask>();
    task = made.get();
    Tasks().push_back(std::move(made));
  }
  task->Aim(key, index, delay);
}

bool GetPendingShowTask(int& key, int& index, float& remaining) {
  const AxShowActorTask* task = FindShowTask();
  if (!task) return false;
  key = task->m_key;
  index = task->m_index;
  remaining = task->m_delay - task->m_elapsed;
  return true;
}

void RestoreOpacity(AvatarModelHolder* holder) {
  GeActor* actor = holder ? holder->GetActor() : nullptr;
  if (!actor) return;
  actor->SetColor(-1.0f, -1.0f, -1.0f, 1.0f);
  for (int w = 0; w < 2; ++w)
    if (GeEffect* weapon = holder->GetWeapon(w)) weapon->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void FadeInFromZero(AvatarModelHolder* holder) {
  GeActor* actor = holder ? holder->GetActor() : nullptr;
  if (!actor) return;
  actor->SetVisible(true);
  RestoreOpacity(holder);
}

void ShowActor(AvatarModelHolder* holder, bool show) {
  GeActor* actor = holder ? holder->GetActor() : nullptr;
  if (!actor) return;
  if (show) {
    FadeInFromZero(holder);
  } else if (actor->IsVisible()) {
    actor->SetVisible(false);
  }
}
