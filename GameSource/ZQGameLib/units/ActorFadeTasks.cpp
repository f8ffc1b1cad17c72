/*
 * Animates actor opacity and delays the showing of a character slot through one global task list
 * that UpdateTasks steps. A fade request finds or appends the actor's task, sets its speed, alpha
 * and mode, and applies the opacity at once; later updates move alpha by seconds times speed until
 * it reaches 0 or 1. Tasks hold an entity handle instead of a pointer and resolve it at each use.
 * CreateActorFadeTasks has to run before a request can queue anything, while the show handler is
 * stored apart from the list and outlives it.
 */
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"

#include <algorithm>

#include "engine/entity/GeEntity.h"
#include "engine/entity/GeEntityModule.h"

namespace {

constexpr float kShowSpeed = 1.5f, kHideSpeed = 3.0f;

std::unique_ptr<ActorFadeTaskList> g_tasks;
ShowTaskHandler g_showHandler = nullptr;

uint32_t ActorIdOf(const GeActor* actor) {
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  return entities && actor ? entities->GetActorHandle(actor) : 0;
}

GeActor* ActorOfId(uint32_t id) {
  GeEntityModuleImpl* entities = GeEntityModuleImpl::Peek();
  return entities && id != 0 ? entities->GetActorByHandle(id) : nullptr;
}

// The -1 channels leave the actor's tint alone, but the weapons are forced to white, so a weapon
// tint set elsewhere is overwritten at each fade step.
void SetOpacity(GeActor& actor, float alpha) {
  actor.SetColor(-1.0f, -1.0f, -1.0f, alpha);
  for (int32_t w = 0; w < 2; ++w)
    if (GeActorPart* weapon = actor.GetWeaponPart(w)) weapon->SetColor(1.0f, 1.0f, 1.0f, alpha);
}

// The actor's fade task, made and appended when it has none; null without a list or an id.
AxActorFadeTask* FadeTaskFor(GeActor* actor, bool& made) {
  made = false;
  if (!g_tasks) return nullptr;
  // Reusing the running task keeps one fade per actor; two tasks would write competing alphas to
  // it.
  if (AxActorFadeTask* task = FindFadeTask(actor)) return task;
  const uint32_t id = ActorIdOf(actor);
  if (id == 0) return nullptr;
  auto task = std::make_unique<AxActorFadeTask>(id);
  AxActorFadeTask* raw = task.get();
  g_tasks->push_back(std::move(task));
  made = true;
  return raw;
}

}  // namespace

// ---- the tasks

int AxActorFadeTask::Update(float seconds) {
  if (m_mode == kFadingOut) {
    // At speed 3 with steps of 0.1 s, a fade from 1 goes 0.7, 0.4, 0.1 and then below 0, so the
    // fourth update clamps it and finishes.
    m_alpha -= seconds * m_speed;
    if (m_alpha <= 0.0f) {
      m_alpha = 0.0f;
      Apply();
      if (GeActor* actor = ActorOfId(m_actorId)) actor->SetVisible(false);
      return 1;
    }
  } else if (m_mode == kFadingIn) {
    m_alpha += seconds * m_speed;
    if (m_alpha >= 1.0f) {
      m_alpha = 1.0f;
      Apply();
      return 1;
    }
  } else {
    return 0;
  }
  Apply();
  return 0;
}

void AxActorFadeTask::Apply() const {
  if (GeActor* actor = ActorOfId(m_actorId)) SetOpacity(*actor, m_alpha);
}

int AxShowActorTask::Update(float seconds) {
  m_elapsed += seconds;
  // A delay of zero or less fires on the next update, not inside AddShowTask.
  if (m_elapsed < m_delay) return 0;
  m_elapsed = 0.0f;
  if (g_showHandler) g_showHandler(m_key, m_index);
  return 1;
}

void AxShowActorTask::Aim(int32_t key, int32_t index, float delay) {
  m_key = key;
  m_index = index;
  m_elapsed = 0.0f;
  m_delay = delay;
}

// ---- the list

void CreateActorFadeTasks() { g_tasks = std::make_unique<ActorFadeTaskList>(); }
void DestroyActorFadeTasks() { g_tasks.reset(); }
ActorFadeTaskList* GetActorFadeTasks() { return g_tasks.get(); }

void UpdateTasks(float seconds) {
  if (!g_tasks) return;
  // A task's update may reach the list (the show handler starts fades): walk by index over the
  // tasks there now, then drop the finished ones.
  const size_t count = g_tasks->size();
  // Finished tasks are noted by address and erased after the walk, since erasing inside it would
  // shift the indexes and make the following task miss its step.
  std::vector<IActorFadeTask*> done;
  for (size_t i = 0; i < count && g_tasks && i < g_tasks->size(); ++i) {
    IActorFadeTask* task = (*g_tasks)[i].get();
    if (task->Update(seconds) == 1) done.push_back(task);
  }
  if (!g_tasks || done.empty()) return;
  std::erase_if(*g_tasks, [&done](const std::unique_ptr<IActorFadeTask>& task) {
    return std::find(done.begin(), done.end(), task.get()) != done.end();
  });
}

void ClearTasks() {
  if (g_tasks) g_tasks->clear();
}

AxActorFadeTask* FindFadeTask(const GeActor* actor) {
  const uint32_t id = ActorIdOf(actor);
  if (!g_tasks || id == 0) return nullptr;
  for (const auto& task : *g_tasks)
    if (auto* fade = dynamic_cast<AxActorFadeTask*>(task.get()); fade && fade->GetActorId() == id) return fade;
  return nullptr;
}

AxShowActorTask* FindShowTask() {
  if (!g_tasks) return nullptr;
  for (const auto& task : *g_tasks)
    if (auto* show = dynamic_cast<AxShowActorTask*>(task.get())) return show;
  return nullptr;
}

void SetShowTaskHandler(ShowTaskHandler handler) { g_showHandler = handler; }

void AddShowTask(int key, int index, float delay) {
  if (!g_tasks) return;
  AxShowActorTask* task = FindShowTask();
  if (!task) {
    auto made = std::make_unique<AxShowActorTask>();
    task = made.get();
    g_tasks->push_back(std::move(made));
  }
  // A second request before the first has fired takes over its task: the earlier slot is never
  // reported, and the full new delay counts from now.
  task->Aim(key, index, delay);
}

bool GetPendingShowTask(int& key, int& index, float& remaining) {
  const AxShowActorTask* task = FindShowTask();
  if (!task) return false;
  key = task->GetKey();
  index = task->GetIndex();
  remaining = task->GetDelay() - task->GetElapsed();
  return true;
}

// ---- requests

void FadeOut(GeActor* actor, float speed, float startAlpha) {
  if (!actor) return;
  if (!actor->IsVisible()) actor->SetVisible(true);
  bool made = false;
  AxActorFadeTask* task = FadeTaskFor(actor, made);
  if (!task) return;
  task->SetSpeed(speed);
  // An interrupted fade-in turns round where it stands: from alpha 0.4 at speed 3 it is gone in
  // about 0.13 s, with no jump to the start alpha.
  if (made) task->SetAlpha(startAlpha);
  task->SetMode(AxActorFadeTask::kFadingOut);
  task->Apply();
}

void FadeIn(GeActor* actor, float speed, float startAlpha, bool keepHigher) {
  if (!actor) return;
  if (!actor->IsVisible()) actor->SetVisible(true);
  bool made = false;
  AxActorFadeTask* task = FadeTaskFor(actor, made);
  if (!task) return;
  task->SetSpeed(speed);
  // With a start alpha of 0.3, a task running at 0.6 stays at 0.6 under keepHigher and drops to
  // 0.3 without it.
  if (made || !keepHigher || task->GetAlpha() < startAlpha) task->SetAlpha(startAlpha);
  task->SetMode(AxActorFadeTask::kFadingIn);
  task->Apply();
}

void FadeInFromZero(GeActor* actor) {
  if (!actor) return;
  if (!actor->IsVisible()) actor->SetVisible(true);
  bool made = false;
  AxActorFadeTask* task = FadeTaskFor(actor, made);
  if (!task) return;
  task->SetSpeed(kShowSpeed);
  task->SetMode(AxActorFadeTask::kFadingIn);
  // Set for a running task too, so a fade already in progress starts over from 0.
  task->SetAlpha(0.0f);
  task->Apply();
}

void ShowActor(GeActor* actor, bool show) {
  if (!actor) return;
  // An actor already at alpha 1 starts at the upper limit, so its task finishes on the next
  // update.
  if (show) FadeIn(actor, kShowSpeed, actor->GetColor().a, true);
  else if (actor->IsVisible()) FadeOut(actor, kHideSpeed, 1.0f);
}

void RestoreOpacity(GeActor* actor) {
  if (actor) SetOpacity(*actor, 1.0f);
}
