// The quest side of the world in least form: the quest root object with its four sub-managers,
// instances, NPC dialogue menus, the to-do list, achievements, the kill tracker and the two
// process-wide quest systems. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "scenegraph/core/object/NiRefObject.h"

class AxTTTSystem : public AxGameSystem {};
AxTTTSystem* GetTTTSystem();
class AxJYZSystem : public AxGameSystem {};
AxJYZSystem* GetJYZSystem();

class ZQQuestTrigManager : public NiRefObject {};
class ZQQuestUIManager : public NiRefObject {
public:
  // Traces the quests saved in the settings block again (least form: names itself in the trace).
  bool RestoreTracedQuests() {
    TraceGameCall("ZQQuestUIManager::RestoreTracedQuests");
    return false;
  }
};
class ZQTeamMateQuestInfoManager : public NiRefObject {};
class ZQQuestInstance : public NiRefObject {};
class ZQQuestInstanceManager : public NiRefObject {
public:
  // The running instance of a quest, or null.
  ZQQuestInstance* GetInstance(int32_t questId) const { return nullptr; }
};

// The quest root object; each sub-manager is handed out with a reference added for the caller.
class ZQQuestGlobalManager : public NiRefObject {
public:
  ZQQuestGlobalManager();
  void Update(float seconds);
  ZQQuestTrigManager* AcquireTrigManager();
  ZQQuestUIManager* AcquireUIManager();
  ZQQuestInstanceManager* AcquireInstanceManager();
  ZQTeamMateQuestInfoManager* AcquireTeamMateQuestInfoManager();

private:
  NiPointer<ZQQuestTrigManager> m_trig;
  NiPointer<ZQQuestUIManager> m_ui;
  NiPointer<ZQQuestInstanceManager> m_instances;
  NiPointer<ZQTeamMateQuestInfoManager> m_teamMates;
};

class AxInstanceManager : public NiRefObject {
public:
  void Update(float seconds);
};

// The NPC function conditions: kind 0 show conditions (table 124), kind 1 flash conditions (125).
class AxNPCFuncCond {
public:
  virtual ~AxNPCFuncCond() = default;
  virtual bool Check(int32_t kind, int32_t conditionId) = 0;
};
// Least form: without the condition tables and their script test every condition fails, as a
// missing condition record does.
class AxNPCFuncCondManager : public AxNPCFuncCond {
public:
  bool Check(int32_t kind, int32_t conditionId) override { return false; }
};

class AxNPCFuncManager : public NiRefObject {
public:
  void Build();
  // Whether every condition id above 0 of a function record (its five show conditions) passes
  // the condition checker with kind 0.
  bool CheckConditions(const int32_t* ids, int32_t count);
  // The checker the tree objects borrow; the manager's own unless one was set.
  AxNPCFuncCond* GetConditionChecker() { return m_checker ? m_checker : &m_ownChecker; }
  void SetConditionChecker(AxNPCFuncCond* checker) { m_checker = checker; }
  // The value kept for the running NPC function (sent next to the current NPC id).
  int32_t GetFuncValue() const { return m_funcValue; }
  void SetFuncValue(int32_t value) { m_funcValue = value; }

private:
  int32_t m_funcValue = 0;
  AxNPCFuncCondManager m_ownChecker;
  AxNPCFuncCond* m_checker = nullptr;
};

class AxToDoListMgr : public NiRefObject {
public:
  void Update();
  void BuildFromTables();
};

class AxAchManager {
public:
  void Reset();
  void Clear();
};
AxAchManager* GetAchManager();

namespace AxQuestKillTracker {
// Gets the time gathered since its last call.
void Update(float seconds);
}
