// The process-wide list of actor tasks of the character scene (fades, delayed shows), updated
// once per frame. Least form: the list, its clear, its update and the delayed show task; shows and
// hides act at once (the fades come later).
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
// Cancels every pending task (the panels' name for ClearTasks).
inline void ClearActorFadeTasks() { ClearTasks(); }

class AvatarModelHolder;

// The show task: once its delay has passed it hands its character slot (group key, character
// index) to the handler the character scene registers, and finishes. At most one is pending: a
// second request retargets it and restarts its delay. The slot is held by key and index only, so
// a character destroyed meanwhile is simply not found by the handler.
using ShowTaskHandler = void (*)(int key, int index);
void SetShowTaskHandler(ShowTaskHandler handler);
void AddShowTask(int key, int index, float delay);
// The pending show task's slot and remaining delay; false when none is pending.
bool GetPendingShowTask(int& key, int& index, float& remaining);

// Showing and hiding a holder's actor (least form: at once, no fade). Show: visible at full
// opacity; hide: hidden when visible. Null holders and holders without an actor are ignored.
void ShowActor(AvatarModelHolder* holder, bool show);
// Visible at full opacity.
void FadeInFromZero(AvatarModelHolder* holder);
// The actor's colour keeps its tint at full opacity; its two weapons go to (1, 1, 1, 1).
void RestoreOpacity(AvatarModelHolder* holder);
