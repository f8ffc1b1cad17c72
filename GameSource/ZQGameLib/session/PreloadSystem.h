// The preload system in its least form: tasks by ID (a type, a name and a loading state), the
// per-frame update of the dispatchers and the hot key that toggles the scripts' task list. Files,
// dispatch queues and downloads come with the full system.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct GeInputEvent;

namespace Preload {

// One named group of files; loading while it is started and not stopped.
class TaskObject {
public:
  TaskObject(int32_t type, std::string name, uint32_t id) : m_type(type), m_name(std::move(name)), m_id(id) {}
  int32_t GetType() const { return m_type; }
  const std::string& GetName() const { return m_name; }
  uint32_t GetID() const { return m_id; }
  bool IsLoading() const { return m_loading; }
  // Queues the task (least: marks it loading).
  void Start() { m_loading = true; }
  // Stops a loading task and fires "PreloadStop" with its ID.
  void Stop();

private:
  int32_t m_type;
  std::string m_name;
  uint32_t m_id;
  bool m_loading = false;
};

// A handle on a task object (none: invalid).
class Task {
public:
  Task() = default;
  // A new task of the type and name.
  Task(int32_t type, const char* name);
  // The existing task of the ID, or none.
  explicit Task(uint32_t id);
  bool IsValid() const { return m_object != nullptr; }
  TaskObject* Get() const { return m_object.get(); }
  // The task's ID, -1 when the handle is empty.
  uint32_t GetID() const { return m_object ? m_object->GetID() : 0xFFFFFFFFu; }
  void Reset();

private:
  std::shared_ptr<TaskObject> m_object;
};

class System {
public:
  static void CreateDispatchers();
  static void DestroyDispatchers();
  static bool HasDispatchers();
  // Each frame from the procedures' common update.
  static void Update(float seconds);
  // Ctrl+P pressed: the script event "PreloadTasksToggle". The event is not consumed.
  static void HandleInput(const GeInputEvent& event);
  // The live task of the ID, or null.
  static TaskObject* Find(uint32_t id);
};

}  // namespace Preload
