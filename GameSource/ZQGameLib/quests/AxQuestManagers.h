// The quest side of the world: the quest root object with its four sub-managers; in least form
// NPC dialogue menus, the to-do list, achievements, the kill tracker and the two
// process-wide quest systems. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "scenegraph/core/object/NiRefObject.h"

class AxTTTSystem : public AxGameSystem {};
AxTTTSystem* GetTTTSystem();
class AxJYZSystem : public AxGameSystem {};
AxJYZSystem* GetJYZSystem();

// The quest root of one stay in the world; each accessor hands out a counted reference.
class ZQQuestGlobalManager : public GameMemObj {
public:
  // Makes the instance, trigger, interface and team-mate managers, in this order.
  ZQQuestGlobalManager();
  // Releases them in the reverse order.
  ~ZQQuestGlobalManager() override;
  // The instance manager's update, then the interface manager's.
  void Update(float seconds);
  NiPointer<ZQQuestInstanceManager> GetInstanceManager() const { return m_instances; }
  NiPointer<ZQQuestTrigManager> GetTrigManager() const { return m_trig; }
  NiPointer<ZQQuestUIManager> GetUIManager() const { return m_ui; }
  NiPointer<AxTeamMateQuestInfoManager> GetTeamMateManager() const { return m_teamMates; }

private:
  NiPointer<ZQQuestInstanceManager> m_instances;
  NiPointer<ZQQuestTrigManager> m_trig;
  NiPointer<ZQQuestUIManager> m_ui;
  NiPointer<AxTeamMateQuestInfoManager> m_teamMates;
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
  // Opens the to-do list's exit page ("SwitchScriptPanel" with "ToDoListExit" and 0).
  void ExitList();
  void BuildFromTables();
};


namespace AxQuestKillTracker {
// Gets the time gathered since its last call.
void Update(float seconds);
// What the spells tell it per server spell instance and target (least form: the last report of
// each kind and a count): a hurt shown, a heal shown, a change of hit points.
struct SpellReport {
  uint64_t instanceId = 0;
  uint64_t targetId = 0;
  int64_t value = 0;
  int32_t count = 0;
};
void OnSpellHurt(uint64_t instanceId, uint64_t targetId);
void OnSpellHeal(uint64_t instanceId, uint64_t targetId);
void OnHitPointChange(uint64_t instanceId, uint64_t targetId, int64_t change);
// 0 hurt, 1 heal, 2 hit points.
const SpellReport& GetSpellReport(int kind);
void ResetSpellReports();
// The id was killed (least form: the pending reports and quest entries come with the tracker's
// lists; the id is remembered and counted).
void OnKilled(uint64_t id);
uint64_t GetLastKilled();
int32_t GetKilledCount();
}
