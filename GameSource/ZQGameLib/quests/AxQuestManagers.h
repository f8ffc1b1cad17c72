// The quest side of the world: the quest root object with its four sub-managers; in least form
// NPC dialogue menus, achievements, the kill tracker and the two
// process-wide quest systems. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>


#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/quests/AxJYZSystem.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestKillTracker.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/quests/AxTTTSystem.h"
#include "GameSource/ZQGameLib/quests/AxTeamMateQuestInfo.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/quests/ZQQuestUIManager.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "zqproto.h"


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

// The owner of the NPC function tree for one stay in the world: the tree objects cached by
// function id, the executors, and the current NPC's menu.
class AxNPCFuncManager : public GameMemObj {
public:
  // Trees deeper than this end in null children.
  static constexpr int32_t kMaxTreeDepth = 32;
  static constexpr int32_t kValidSearchDepth = 6;

  AxNPCFuncManager();
  ~AxNPCFuncManager() override;
  void RegisterExecutors();
  // The tree object of the id, made on first use; null without table 129 or its record.
  AxNPCFunc* GetFunc(int32_t funcId);
  // Renews the cache and appends the entry's visible functions; their number.
  int32_t BuildNpcMenu(int32_t entryId, uint64_t npcId, GuiLVDataPage& page);
  // False when the current function fired by itself instead of a menu.
  bool TryAutoFire();
  AxNPCFunc* GetEntryFunc(int32_t funcId);
  // The scripts' name of GetEntryFunc.
  AxNPCFunc* FindEntryFuncNode(int32_t funcId) { return GetEntryFunc(funcId); }
  bool IsCurrentNpcFuncValid(int32_t kind);
  // The server's answer 5401 with ret 0 for a function: its leaf goes on (any other id: nothing).
  void OnNpcFuncRsp(int32_t funcId);
  // All five show conditions of the function's record pass; false without it.
  bool CheckFuncConditions(int32_t funcId);
  // The checker the tree objects borrow; the manager's own unless one was set.
  AxNPCFuncCond* GetConditionChecker() { return m_checker ? m_checker : &m_ownChecker; }
  void SetConditionChecker(AxNPCFuncCond* checker) { m_checker = checker; }
  AxNPCFuncExeManager& GetExecutors() { return *m_executors; }
  AxNPCFunc* GetCurrentFunc() const { return m_current; }
  uint64_t GetCurrentNpc() const { return m_npcId; }
  int32_t GetCurrentEntry() const { return m_entryId; }
  size_t GetCachedCount() const { return m_funcs.size(); }
  // The value kept for the running NPC function (sent next to the current NPC id).
  int32_t GetFuncValue() const { return m_funcValue; }
  void SetFuncValue(int32_t value) { m_funcValue = value; }

private:
  AxNPCFunc* MakeFunc(int32_t funcId, int32_t depth);
  bool HasKind(int32_t funcId, int32_t kind, int32_t depth, std::map<int32_t, int32_t>& searched) const;

  AxNPCFuncCondManager m_ownChecker;
  AxNPCFuncCond* m_checker = nullptr;
  std::unique_ptr<AxNPCFuncExeManager> m_executors;
  std::map<int32_t, std::unique_ptr<AxNPCFunc>> m_funcs;
  AxNPCFunc* m_current = nullptr;
  uint64_t m_npcId = 0;
  int32_t m_entryId = 0;
  int32_t m_funcValue = 0;
};

// The menu of the NPC's function entry appended to the dialogue's rows (kind 15); their number.
int32_t AppendNpcFuncRows(AxNPCFuncManager& functions, int32_t entryId, uint64_t npcId, std::vector<NpcDialogRow>& rows);


