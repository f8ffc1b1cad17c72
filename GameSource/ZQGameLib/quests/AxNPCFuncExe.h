// The executors of the NPC function leaves, one per executor kind of table 129, and the
// registry that dispatches a clicked function to its kind's executor.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct tagNPC_FUNC_TREE_CFG;

class AxNPCFuncExe {
public:
  virtual ~AxNPCFuncExe() = default;
  virtual bool CanExecute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) { return true; }
  virtual void Execute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) {}
  // The player accepted the box the executor opened.
  virtual void Confirm() {}
};

// The other systems' operations the executors call (least forms trace their names; the world
// installs the systems' own).
class AxNPCFuncServices {
public:
  virtual ~AxNPCFuncServices() = default;
  // A named operation with its numbers, e.g. ("FamilyPanel::ShowPage", {1}).
  virtual void Call(const char* operation, const int64_t* args, int32_t count);
  // Whether a panel or system the executor needs is there ("ShopPanel", "InstancePanel",
  // "Family", "FamilyOrdinaryMember").
  virtual bool Has(const char* what) { return false; }
  // The map-transfer check of a context and its text.
  virtual bool CheckTransfer(const char* context, const char* text) { return true; }
  // The talk NPC of the mount requests.
  virtual uint64_t GetTalkNpc();
};
AxNPCFuncServices& GetNPCFuncServices();
// Null restores the default.
void SetNPCFuncServices(AxNPCFuncServices* services);

// The record's parameters (0 without record) and the generic request 5402.
int32_t NpcFuncParam(const tagNPC_FUNC_TREE_CFG* record, int32_t index);
void SendNpcFuncRequest(uint64_t npcId, int32_t funcId, int32_t funcType);

class AxNPCFuncSendReqExe : public AxNPCFuncExe {
public:
  // The event group's type-41 entry names the map the transfer check tests.
  bool CanExecute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
  void Execute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
};

// Asks first, then sends what it stored; nothing is pending with function id -1.
class AxNPCFuncPendingExe : public AxNPCFuncExe {
public:
  uint64_t GetPendingNpc() const { return m_npcId; }
  int32_t GetPendingFunc() const { return m_funcId; }

protected:
  void Ask(uint32_t npcLow, uint32_t npcHigh, int32_t funcId, const std::string& text);
  void Clear() { m_npcId = 0, m_funcId = -1; }
  uint64_t m_npcId = 0;
  int32_t m_funcId = -1;
};

class AxNPCFuncServerPromotion : public AxNPCFuncPendingExe {
public:
  bool CanExecute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
  void Execute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
  void Confirm() override;
};

class AxNpcFuncDivorce : public AxNPCFuncPendingExe {
public:
  void Execute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
  void Confirm() override;
};

// The executor the open confirmation box answers (not a tree object: menu builds leave it).
void SetPendingExecutor(AxNPCFuncExe* executor);
AxNPCFuncExe* GetPendingExecutor();
// The box's answer: yes confirms the pending executor; either way nothing stays pending.
void AnswerNpcFuncConfirm(bool yes);

class AxNPCFuncExeManager : public AxNPCFuncExe {
public:
  AxNPCFuncExeManager();
  ~AxNPCFuncExeManager() override;
  void RegisterExecutors();
  void Execute(uint32_t npcLow, uint32_t npcHigh, int32_t funcId) override;
  void Execute(uint64_t npcId, int32_t funcId) { Execute(uint32_t(npcId), uint32_t(npcId >> 32), funcId); }
  int32_t GetLastFunc() const { return m_lastFunc; }
  AxNPCFuncExe* Find(int32_t kind) const;
  size_t GetCount() const { return m_executors.size(); }

private:
  std::map<int32_t, std::unique_ptr<AxNPCFuncExe>> m_executors;
  int32_t m_lastFunc = 0;
};
