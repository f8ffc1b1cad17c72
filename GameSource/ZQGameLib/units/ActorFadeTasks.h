// The process-wide list of actor tasks of the character scene, updated once per frame: fades of an
// actor's opacity (out at 3 a second, in at 1.5) and the delayed show of a character slot. The list
// lives from the game module's creation to its shutdown; without it every request does nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class GeActor;

class IActorFadeTask {
public:
  virtual ~IActorFadeTask() = default;
  // 1 when the task is finished and can be deleted, 0 otherwise.
  virtual int Update(float seconds) = 0;
};

// Fades one actor, known by its entity-module handle: the actor is looked up on every step, so an
// actor deleted meanwhile is simply not touched (the task still counts to its end).
class AxActorFadeTask final : public IActorFadeTask {
public:
  enum Mode : int32_t { kIdle = 0, kFadingOut = 1, kFadingIn = 2 };
  explicit AxActorFadeTask(uint32_t actorId) : m_actorId(actorId) {}
  // Fading out: down to 0, then the actor is hidden; fading in: up to 1. Idle: nothing, never done.
  int Update(float seconds) override;
  // Sets the actor's alpha (its tint kept) and its two weapons' colour (1, 1, 1, alpha).
  void Apply() const;

  uint32_t GetActorId() const { return m_actorId; }
  int32_t GetMode() const { return m_mode; }
  float GetAlpha() const { return m_alpha; }
  float GetSpeed() const { return m_speed; }
  void SetMode(int32_t mode) { m_mode = mode; }
  void SetAlpha(float alpha) { m_alpha = alpha; }
  void SetSpeed(float speed) { m_speed = speed; }

private:
  uint32_t m_actorId;
  int32_t m_mode = kIdle;
  float m_alpha = 1.0f;
  float m_speed = 0.0f;
};

// Once its delay has passed it hands its character slot (group key, character index) to the
// handler the character scene registers, and finishes. The slot is held by key and index only, so
// a character destroyed meanwhile is simply not found by the handler.
class AxShowActorTask final : public IActorFadeTask {
public:
  int Update(float seconds) override;
  void Aim(int32_t key, int32_t index, float delay);
  int32_t GetKey() const { return m_key; }
  int32_t GetIndex() const { return m_index; }
  float GetElapsed() const { return m_elapsed; }
  float GetDelay() const { return m_delay; }

private:
  int32_t m_key = 0;
  int32_t m_index = 0;
  float m_elapsed = 0.0f;
  float m_delay = 0.0f;
};

// Owned tasks in insertion order: at most one show task, at most one fade task per actor.
using ActorFadeTaskList = std::vector<std::unique_ptr<IActorFadeTask>>;

// Replaces any list (deleting its tasks) by an empty one.
void CreateActorFadeTasks();
void DestroyActorFadeTasks();
// Null before creation and after destruction.
ActorFadeTaskList* GetActorFadeTasks();

// Runs every task in order; a task that answers 1 is removed and deleted. Tasks added by a task's
// update run from the next call on.
void UpdateTasks(float seconds);
// Deletes every task.
void ClearTasks();
// Cancels every pending task (the panels' name for ClearTasks).
inline void ClearActorFadeTasks() { ClearTasks(); }

// The actor's fade task; null for none or a null actor.
AxActorFadeTask* FindFadeTask(const GeActor* actor);
AxShowActorTask* FindShowTask();

using ShowTaskHandler = void (*)(int key, int index);
void SetShowTaskHandler(ShowTaskHandler handler);
// The one show task, created when there is none, aimed at the slot with its delay restarted.
void AddShowTask(int key, int index, float delay);
// The pending show task's slot and remaining delay; false when none is pending.
bool GetPendingShowTask(int& key, int& index, float& remaining);

// Each makes a hidden actor visible and applies its opacity at once; null actors are ignored.
// FadeOut keeps a running task's alpha (only its speed changes); a new task starts at the alpha.
void FadeOut(GeActor* actor, float speed, float startAlpha);
// The task's alpha becomes the start alpha, except that with keepHigher a running task's alpha
// stays when it is not lower.
void FadeIn(GeActor* actor, float speed, float startAlpha, bool keepHigher);
// From alpha 0 at speed 1.5.
void FadeInFromZero(GeActor* actor);
// Show: fade in at 1.5 from the actor's own alpha, keeping a higher running one. Hide: fade out at 3
// from 1 when the actor is visible; a hidden actor is left alone.
void ShowActor(GeActor* actor, bool show);
// The actor's colour keeps its tint at full opacity; its two weapons go to (1, 1, 1, 1).
void RestoreOpacity(GeActor* actor);
