#include "GameSource/ZQGameLib/session/PreloadSystem.h"

#include <map>

#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"

namespace Preload {

namespace {

uint32_t g_nextId = 0;
bool g_dispatchers = false;

// Live tasks by ID; the handles own them.
std::map<uint32_t, std::weak_ptr<TaskObject>>& Tasks() {
  static std::map<uint32_t, std::weak_ptr<TaskObject>> tasks;
  return tasks;
}

}  // namespace

void TaskObject::Stop() {
  if (!m_loading) return;
  m_loading = false;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PreloadStop", m_id);
}

Task::Task(int32_t type, const char* name) {
  const uint32_t id = g_nextId++;
  m_object = std::make_shared<TaskObject>(type, name ? name : "", id);
  Tasks()[id] = m_object;
}

Task::Task(uint32_t id) {
  auto it = Tasks().find(id);
  if (it != Tasks().end()) m_object = it->second.lock();
}

void Task::Reset() {
  if (!m_object) return;
  const uint32_t id = m_object->GetID();
  m_object.reset();
  auto it = Tasks().find(id);
  if (it != Tasks().end() && it->second.expired()) Tasks().erase(it);
}

void System::CreateDispatchers() { g_dispatchers = true; }
void System::DestroyDispatchers() { g_dispatchers = false; }
bool System::HasDispatchers() { return g_dispatchers; }

void System::Update(float) {}

void System::HandleInput(const GeInputEvent& event) {
  if (event.kind != GE_INPUT_KEY) return;
  const GeKeyBody& key = event.body.key;
  if (key.action == 0 && key.key == 80 && (key.modifiers & 2) != 0)
    GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PreloadTasksToggle");
}

TaskObject* System::Find(uint32_t id) {
  auto it = Tasks().find(id);
  if (it == Tasks().end()) return nullptr;
  std::shared_ptr<TaskObject> task = it->second.lock();
  return task.get();
}

}  // namespace Preload
