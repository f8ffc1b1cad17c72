/*
 * Carries out the work behind a clicked NPC function. The manager reads the function's record,
 * finds the executor registered for its kind, asks whether it may run and then runs it. Most
 * executors are one small action that calls a named service, a script or another system, or sends
 * a message. Two kinds first open a confirmation box: they store the NPC and function, become the
 * single pending executor, and send only when the answer is yes. RegisterExecutors has to run
 * before anything can be dispatched.
 */
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetSystem.h"

namespace {

constexpr int kNpcFuncReq = 5402;
constexpr size_t kNpcFuncReqSize = 532;
constexpr int kDivorceReq = 11001;
constexpr int kInstListReq = 14022;
constexpr int kLevelupInstReq = 14052;
constexpr uint32_t kCapitolMap = 10037;
constexpr int32_t kTransferEvent = 41;

AxNPCFuncServices g_defaultServices;
AxNPCFuncServices* g_services = nullptr;
// Borrowed from the manager that owns the executors; its destructor clears this when the executor
// is one of its own.
AxNPCFuncExe* g_pending = nullptr;

class ExeBytes {
public:
  // The body starts as zeros, so fields that no Put writes go out as 0.
  explicit ExeBytes(size_t size) : m_bytes(size, 0) {}
  // Writes the lowest byte first: Put(8, 0x1234, 4) stores 34 12 00 00 in bytes 8 to 11. Bytes
  // beyond the body's end are dropped instead of growing it. The width must not exceed 8, the size
  // of the value. Returning the object lets the fields be chained up to Send.
  ExeBytes& Put(size_t at, uint64_t v, int width) {
    for (int i = 0; i < width && at + i < m_bytes.size(); ++i) m_bytes[at + i] = uint8_t(v >> (8 * i));
    return *this;
  }
  void Send(int id) const {
    // Without a network system the message is dropped and the caller is not told.
    if (NetSystem* net = GetNetSystem()) net->SendMessage(id, m_bytes.data(), int(m_bytes.size()));
  }

private:
  std::vector<uint8_t> m_bytes;
};

// Looks the record up by id on each use, so an executor needs no tree object and keeps no record
// pointer.
const tagNPC_FUNC_TREE_CFG* ExeRecord(int32_t funcId) {
  const auto* table = FindStoredTable<GeDataNPCFuncTreeTable>();
  return table ? table->FindRow(funcId) : nullptr;
}
int32_t ExeParam(int32_t funcId, int32_t index) { return NpcFuncParam(ExeRecord(funcId), index); }
// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32. Low 5 and
// high 1 give 4294967301.
uint64_t ExeNpc(uint32_t low, uint32_t high) { return uint64_t(high) << 32 | low; }

void ExeCall(const char* operation, std::initializer_list<int64_t> args) {
  // The numbers live only until this call returns, so a service that needs them later must copy
  // them.
  GetNPCFuncServices().Call(operation, args.begin(), int32_t(args.size()));
}
bool ExeHas(const char* what) { return GetNPCFuncServices().Has(what); }
void ExeScriptPanel(const char* panel) { GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, panel, 1); }
void ExePanelObject(const char* panel) {
  // The panel becomes part of the operation's name and no numbers go along, e.g.
  // "AxSwitchScriptPanel:FamilyMineralDonate". The joined text is gone once the call returns.
  GetNPCFuncServices().Call((std::string("AxSwitchScriptPanel:") + panel).c_str(), nullptr, 0);
}
void ExeShowBag() { ExeCall("ShowGoodsPanel", {}); }
template <class... A>
void ExeScript(const char* name, const A&... args) {
  // The script's answer and a failed call are both ignored, so these calls suit only work whose
  // result the executor does not need.
  GeLuaCall(name).Invoke(nullptr, nullptr, args...);
}

// An executor whose whole work is one action of (npc, func).
class NpcActionExe : public AxNPCFuncExe {
public:
  using Action = void (*)(uint64_t npc, int32_t func);
  // The action is a plain function pointer, so it can capture nothing; what it needs must come
  // from the NPC id, the function id or global systems.
  explicit NpcActionExe(Action action) : m_action(action) {}
  // Joins the two halves again so that the actions work with one 64-bit NPC id.
  void Execute(uint32_t low, uint32_t high, int32_t func) override {
    if (m_action) m_action(ExeNpc(low, high), func);
  }

private:
  Action m_action;
};

// Defines an executor class whose action is the given block, with npc and func as its parameters.
// The block is taken as variadic arguments because the preprocessor would otherwise split it at
// its commas. The (void) casts mark parameters that an action leaves unused.
#define AX_NPC_EXE(Name, ...)                                   \
  class Name : public NpcActionExe {                                \
  public:                                                        \
    Name() : NpcActionExe([](uint64_t npc, int32_t func) __VA_ARGS__) {}   \
  };

// The record's first parameter is the shop id. It has to be set before the request, which carries
// no id itself. With the default services nothing happens, because their Has answers false.
AX_NPC_EXE(AxNPCFuncShopExe, {
  (void)npc;
  if (!ExeHas("ShopPanel")) return;
  ExeCall("ShopPanel::SetShopId", {ExeParam(func, 0)});
  ExeCall("ShopPanel::RequestShop", {});
})
AX_NPC_EXE(AxNPCFuncCreateFamilyExe, { (void)npc, (void)func; ExeCall("FamilyPanel::CreatePage", {}); })
AX_NPC_EXE(AxNPCFuncQueryFamilyExe, { (void)npc, (void)func; ExePanelObject("AxFamilyJoinPanel"); })
AX_NPC_EXE(AxNPCFuncJoinFamilyExe, { (void)npc, (void)func; GeFireScriptEvent("OpenJoinSpecified"); })
AX_NPC_EXE(AxNPCFuncDismissFamilyExe, { (void)npc, (void)func; ExeCall("FamilyPanel::DismissPage", {}); })
AX_NPC_EXE(AxNPCFuncFamilyPointExe, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncMailExe, {
  (void)npc, (void)func;
  ExeCall("MailSystem::SetNearNpc", {1});
  GetMailSystem()->SetNearNpc(1);
})
AX_NPC_EXE(AxNPCFuncEnterInstanceExe, {
  ExeCall("AxInstanceManager::SetNpcEnterInfo", {int64_t(npc), func, ExeParam(func, 0), 0});
  if (AxInstanceManager* instances = GetInstanceManager()) instances->SetNpcEnterInfo(npc, func, ExeParam(func, 0), false);
})
AX_NPC_EXE(AxNPCFuncRepairEquipSoulExe, { (void)npc, (void)func; ExeCall("ShopPanel::RepairMode", {2}); ExeShowBag(); })
AX_NPC_EXE(AxNPCFuncLeaveInstanceExe, {
  ExeCall("AxInstanceManager::SetNpcLeaveInfo", {int64_t(npc), func});
  if (AxInstanceManager* instances = GetInstanceManager()) instances->SetNpcLeaveInfo(npc, func);
  if (ExeHas("InstancePanel")) ExeCall("InstancePanel::AskLeave", {});
})
AX_NPC_EXE(AxNPCFuncWarehouseExe, { (void)npc, (void)func; ExeCall("StorePanel::OpenWarehouse", {}); })
AX_NPC_EXE(AxNPCFuncFamilyLevelupExe, { (void)npc, (void)func; ExeCall("FamilyPanel::LevelupPage", {}); })
AX_NPC_EXE(AxNPCFuncFamilyDefenceExe, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncFamilyDenoteExe, { (void)npc, (void)func; ExePanelObject("FamilyMineralDonate"); })
AX_NPC_EXE(AxNPCFuncFamilyLeaveExe, { (void)npc, (void)func; ExeCall("FamilyPanel::LeavePage", {}); })
AX_NPC_EXE(AxNPCFuncEnterFamilyInstanceExe, {
  ExeCall("AxInstanceManager::SetNpcEnterInfo", {int64_t(npc), func, ExeParam(func, 0), 1});
  ExeCall("AxInstanceManager::SendEnterInstanceByNpcReq", {});
  if (AxInstanceManager* instances = GetInstanceManager()) {
    // The enter info must be set first, since the request takes no arguments. This family variant
    // passes true and sends at once, whereas the ordinary instance executor passes false and only
    // stores the info.
    instances->SetNpcEnterInfo(npc, func, ExeParam(func, 0), true);
    instances->SendEnterInstanceByNpcReq();
  }
})
AX_NPC_EXE(AxNPCFuncCapitolInviteExe, { (void)npc; ExeCall("CapitolPanel::ShowWithFunc", {func}); })
AX_NPC_EXE(AxNPCFuncFortEmployMinerExe, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncFortEmployGuarderExe, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncCapitolBuyInstrumentExe, {
  ExeCall("CapitolPanel::SetFunc", {func});
  ExeBytes(20).Put(0, 1, 4).Put(4, npc, 8).Put(12, uint32_t(func), 4).Put(16, kCapitolMap, 4).Send(kInstListReq);
})
AX_NPC_EXE(AxNPCFuncCapitolListExe, {
  const int32_t type = ExeParam(func, 0);
  WarManager* war = WarManager::GetInstance();
  if (war && type >= 1 && type <= 4) war->RequestParticipantList(type, func, uint32_t(npc), uint32_t(npc >> 32));
})
AX_NPC_EXE(AxNPCFuncTransportInstanceExe, { ExeCall("AxSceneManager::RequestInstanceInfo", {int64_t(npc), ExeParam(func, 0)}); })
AX_NPC_EXE(AxNPCFuncTTTRaceExe, { (void)npc, (void)func; ExeScript("OpenTTTMainWindow", 1); })
AX_NPC_EXE(AxNPCFuncTTTRankingExe, { (void)npc, (void)func; ExeScriptPanel("AxRankList"); })
AX_NPC_EXE(AxNPCFuncTTTGuideExe, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncMAXTRIXExe, { (void)npc, (void)func; ExeScriptPanel("AxSKGMEnhance"); ExeShowBag(); })
AX_NPC_EXE(AxNPCFuncMountDepotExe, {
  (void)npc, (void)func;
  RequestMountWarehouseOpen();
})
AX_NPC_EXE(AxNPCFuncMountBreedExe, {
  (void)npc, (void)func;
  RequestBreed();
})
AX_NPC_EXE(AxNPCFuncMountBreedDrawExe, {
  (void)npc, (void)func;
  RequestDrawBaby();
})
AX_NPC_EXE(AxNPCFuncChallengeLauchExe, {
  (void)npc;
  ExeCall("FamilySystem::SetChallengeLaunch", {1, func});
  ExePanelObject("AxFamilyJoinPanel");
})
AX_NPC_EXE(AxNPCFuncChallengeRefuseExe, { (void)npc; GeFireScriptEvent("CheckRefuseChallengeEvent", func); })
AX_NPC_EXE(AxNPCFuncFamilyBuildingLevelupExe, {
  (void)npc;
  if (!ExeHas("Family")) return (void)ExeCall("MessageBox:你没有血盟!", {});
  ExeCall("FamilySystem::RequestBuildingLevelup", {ExeParam(func, 0)});
})
AX_NPC_EXE(AxNPCFuncFieldBossInquiryExe, { SendNpcFuncRequest(npc, func, ExeRecord(func) ? ExeRecord(func)->functionId : 0); })
AX_NPC_EXE(AxNPCFuncSKGMUpgrade, { (void)npc, (void)func; ExeScriptPanel("AxSKGMUpgrade"); })
AX_NPC_EXE(AxNPCFuncFortInfoLookUp, { SendNpcFuncRequest(npc, func, ExeRecord(func) ? ExeRecord(func)->functionId : 0); })
AX_NPC_EXE(AxNPCFuncSeekTeam, {
  (void)npc;
  TeamSystem* team = GetTeamSystem();
  if (AxTeamPlatform* platform = team ? team->GetPlatform() : nullptr) platform->SelectExperience(int64_t(ExeParam(func, 0)));
})
AX_NPC_EXE(AxNPCFuncUpgradeCwInst, {
  ExeBytes(16).Put(0, npc, 8).Put(8, uint32_t(func), 4).Put(12, uint32_t(ExeParam(func, 0)), 4).Send(kLevelupInstReq);
})
AX_NPC_EXE(AxNPCFuncFamilyMonsterFlaMen, { (void)npc, (void)func; ExeScriptPanel("FamilyMonster"); })
AX_NPC_EXE(AxNPCFuncSKGMRealize, { (void)npc, (void)func; ExeScriptPanel("AxSKGMRealize"); ExeShowBag(); })
AX_NPC_EXE(AxNPCFuncFamilyCheckTotemInfo, {
  (void)npc;
  const int32_t totem = ExeParam(func, 0);
  if (totem >= 0) ExeCall("FamilySystem::RequestTotemInfo", {totem});
})
AX_NPC_EXE(AxNPCFuncLearnXinfa, { (void)npc; GeFireScriptEvent("XinfaOpenLevelUp", ExeParam(func, 0), func); })
AX_NPC_EXE(AxNpcFuncActorCraftSkillCity, { ExeScript("OpenLiveSkillCityLearnUI", npc, func); })
AX_NPC_EXE(AxNpcFuncActorCraftSkillFamily, { ExeScript("OpenLiveSkillFamilyLearnUI", npc, func); })
AX_NPC_EXE(AxNpcFuncFamilyCraftSkill, {
  if (ExeHas("FamilyOrdinaryMember"))
    ExeScript("OpenLiveSkillResearchUIFailed");
  else
    ExeScript("OpenLiveSkillResearchUI", npc, func);
})
AX_NPC_EXE(AxNpcFuncCraftEquipExch, { ExeShowBag(); ExeScript("OpenEquipExchange", npc, func); })
AX_NPC_EXE(AxNPCFuncSetElementReset, { (void)npc, (void)func; })
AX_NPC_EXE(AxNPCFuncChallengeCounterAttackExe, { (void)npc; GeFireScriptEvent("CheckCounterAttackChallengeEvent", func); })
AX_NPC_EXE(AxNpcFuncLiveCommonSkill, { (void)npc; ExeScript("AxOpenLiveSkillCommonForNPC", ExeParam(func, 0)); ExeShowBag(); })
AX_NPC_EXE(AxNpcFuncAresSignUp, { (void)npc, (void)func; ExeScriptPanel("AxArenaSignUp"); })
AX_NPC_EXE(AxNPCFuncCreateSFamilyExe, { (void)npc, (void)func; ExeCall("FamilyPanel::CreateSmallPage", {}); })
AX_NPC_EXE(AxNpcFuncReviveFamilyNpcExe, { (void)npc, (void)func; ExeCall("FamilySystem::RequestFamilyNpcData", {}); })
AX_NPC_EXE(AxNpcFuncUnFreezeFamily, { (void)npc, (void)func; GeFireScriptEvent("FamilyUnFreeze"); })
AX_NPC_EXE(AxNpcFuncCreateFamilyResponse, {
  (void)npc, (void)func;
  ExeCall("FamilySystem::RequestSelfCreateInfo", {});
  ExeCall("FamilySystem::RequestCreateList", {0});
})
AX_NPC_EXE(AxNpcFuncOpenSignup, { (void)npc; GeFireScriptEvent("SignupOpenEvent", ExeParam(func, 0), ExeParam(func, 1)); })
AX_NPC_EXE(AxNpcFuncFamilyRename, { (void)npc, (void)func; ExeScriptPanel("AxFamilyRenamePanel"); })
AX_NPC_EXE(AxNpcFuncAuctionHouse, {
  (void)func;
  AxAuctionSupport::Instance().SetNpcId(npc);
  ExeScriptPanel("AxAuctionHousePanel");
})
AX_NPC_EXE(AxNpcFuncChangeCOC, { (void)npc; ExeScript("OpenChangeCOCPanel", ExeParam(func, 0)); })
AX_NPC_EXE(AxNpcFuncQuerySignup, { (void)npc; GeFireScriptEvent("SignupQueryEvent", ExeParam(func, 0), ExeParam(func, 1)); })
AX_NPC_EXE(AxNpcFuncGTTransport, { (void)npc; GeFireScriptEvent("GTTransport", ExeParam(func, 0)); })
AX_NPC_EXE(AxNpcFuncFamilyAppliListJoin, {
  (void)npc, (void)func;
  if (!ExeHas("Family")) ExeCall("FamilySystem::JoinFamilyApplicationReq", {});
})
AX_NPC_EXE(AxNpcFuncFamilyAppliListSearch, {
  (void)npc, (void)func;
  if (ExeHas("Family") && !ExeHas("FamilyOrdinaryMember")) ExeScriptPanel("AxFamilyInvitePlayerPanel");
})
AX_NPC_EXE(AxNpcFuncCustomEvent, {
  GeFireScriptEvent("CustomNPCFuncEvent", npc, func, ExeParam(func, 0), ExeParam(func, 1), ExeParam(func, 2), ExeParam(func, 3));
})
AX_NPC_EXE(AxNPCFuncEquipOperationExe, { (void)npc, (void)func; ExeShowBag(); ExeScriptPanel("AxEquipEnhanceTotalPanel"); })
AX_NPC_EXE(AxNPCFuncFireWarOpen, { (void)npc, (void)func; GeFireScriptEvent("FireWarPanel.OnShow"); })

#undef AX_NPC_EXE

// The request check: the event group's type-41 entry names the map of the transfer check.
bool NpcRequestAllowed(int32_t funcId) {
  const tagNPC_FUNC_TREE_CFG* record = ExeRecord(funcId);
  const auto* groups = FindStoredTable<GeDataNPCFuncEventGroupTable>();
  const tagNPC_FUNC_EVENT_GROUP* group = record && groups ? groups->FindRow(record->eventGroupId) : nullptr;
  // A missing record, table or event group refuses the request.
  if (!group) return false;
  // The first entry of that type decides and later ones are not looked at. A group without such an
  // entry allows the request.
  for (const tagNPC_FUNC_EVENT& e : group->events)
    if (e.type == kTransferEvent) return GetNPCFuncServices().CheckTransfer("NpcFunc", e.param.Get());
  return true;
}

}  // namespace

// The default keeps only the operation's name for the trace; the numbers are ignored.
void AxNPCFuncServices::Call(const char* operation, const int64_t*, int32_t) { TraceGameCall(operation); }
uint64_t AxNPCFuncServices::GetTalkNpc() { return GetNPCControl() ? GetNPCControl()->GetTalkNpcId() : 0; }
AxNPCFuncServices& GetNPCFuncServices() { return g_services ? *g_services : g_defaultServices; }
// The services are borrowed and must stay alive while they are installed.
void SetNPCFuncServices(AxNPCFuncServices* services) { g_services = services; }

int32_t NpcFuncParam(const tagNPC_FUNC_TREE_CFG* record, int32_t index) {
  // Valid indexes are 0 to 3; others give 0, just as a missing record does. A caller therefore
  // cannot tell a stored 0 from an absent parameter.
  return record && index >= 0 && index < 4 ? record->params[index] : 0;
}

void SendNpcFuncRequest(uint64_t npcId, int32_t funcId, int32_t funcType) {
  // The NPC id fills bytes 0 to 7, the function id 8 to 11 and the type 12 to 15. The other 516 of
  // the 532 bytes stay zero.
  ExeBytes(kNpcFuncReqSize).Put(0, npcId, 8).Put(8, uint32_t(funcId), 4).Put(12, uint32_t(funcType), 4).Send(kNpcFuncReq);
}

bool AxNPCFuncSendReqExe::CanExecute(uint32_t, uint32_t, int32_t funcId) { return NpcRequestAllowed(funcId); }
void AxNPCFuncSendReqExe::Execute(uint32_t low, uint32_t high, int32_t funcId) {
  const tagNPC_FUNC_TREE_CFG* record = ExeRecord(funcId);
  // Tested here as well as in CanExecute because the promotion's Confirm calls Execute directly.
  // An NPC id of 0 sends nothing.
  if (ExeNpc(low, high) == 0 || !record) return;
  SendNpcFuncRequest(ExeNpc(low, high), funcId, record->functionId);
}

// The ids and the pending executor are set before the box is shown, so even an answer given during
// ShowConfirm finds them. A later Ask from another executor takes over the pending place, and the
// answer then goes to that one.
void AxNPCFuncPendingExe::Ask(uint32_t low, uint32_t high, int32_t funcId, const std::string& text) {
  m_npcId = ExeNpc(low, high);
  m_funcId = funcId;
  SetPendingExecutor(this);
  GetNPCFuncView().ShowConfirm(text);
}

bool AxNPCFuncServerPromotion::CanExecute(uint32_t, uint32_t, int32_t funcId) { return NpcRequestAllowed(funcId); }
void AxNPCFuncServerPromotion::Execute(uint32_t low, uint32_t high, int32_t funcId) {
  std::string text;
  // The first parameter is the id of the question's text. Without the text table the box still
  // opens, with whatever the pattern expansion makes of an empty text.
  if (const auto* texts = FindStoredTable<GeDataNPCFuncTextTable>()) text = texts->GetText(ExeParam(funcId, 0));
  Ask(low, high, funcId, ParseNpcPattern(text));
}
void AxNPCFuncServerPromotion::Confirm() {
  if (m_funcId == -1) return;
  // A temporary sender is enough because it holds no state. It reads the record again, so the type
  // sent is the one found at the time of the answer.
  AxNPCFuncSendReqExe send;
  send.Execute(uint32_t(m_npcId), uint32_t(m_npcId >> 32), m_funcId);
  // Resets the function id to -1, so a second Confirm without a new Ask sends nothing.
  Clear();
}

void AxNpcFuncDivorce::Execute(uint32_t low, uint32_t high, int32_t funcId) {
  Ask(low, high, funcId, GetStringTableText("E_STRING_DIVORCE_NPC_MSGBOX"));
}
void AxNpcFuncDivorce::Confirm() {
  if (m_funcId == -1) return;
  // The message carries just the NPC id; the stored function id only marks that a question was
  // asked.
  ExeBytes(8).Put(0, m_npcId, 8).Send(kDivorceReq);
  Clear();
}

void SetPendingExecutor(AxNPCFuncExe* executor) { g_pending = executor; }
AxNPCFuncExe* GetPendingExecutor() { return g_pending; }
void AnswerNpcFuncConfirm(bool yes) {
  AxNPCFuncExe* pending = g_pending;
  // Cleared before Confirm runs, so that a box opened from within Confirm stays pending. Clearing
  // afterwards would wipe out the new question.
  g_pending = nullptr;
  if (yes && pending) pending->Confirm();
}

AxNPCFuncExeManager::AxNPCFuncExeManager() = default;
// Runs while the executors still exist and drops the pending pointer if it refers to one of them.
// Otherwise a late answer would call a destroyed object.
AxNPCFuncExeManager::~AxNPCFuncExeManager() {
  for (const auto& [kind, exe] : m_executors)
    if (exe.get() == g_pending) g_pending = nullptr;
}

// The manager keeps ownership of the result; a kind that was not registered gives null.
AxNPCFuncExe* AxNPCFuncExeManager::Find(int32_t kind) const {
  const auto it = m_executors.find(kind);
  return it == m_executors.end() ? nullptr : it->second.get();
}

// The numbers are the executor kinds that the records name in functionId, so changing one
// redirects the functions that use it. They have gaps: a record of kind 7, for example, finds no
// executor and its click runs nothing.
void AxNPCFuncExeManager::RegisterExecutors() {
  // The map takes ownership, and registering a kind again deletes its earlier executor. Pointers
  // from Find, and a pending executor, do not survive a second registration.
  auto add = [this](int32_t kind, AxNPCFuncExe* exe) { m_executors[kind].reset(exe); };
  add(1, new AxNPCFuncShopExe);
  add(2, new AxNPCFuncCreateFamilyExe);
  add(3, new AxNPCFuncQueryFamilyExe);
  add(4, new AxNPCFuncJoinFamilyExe);
  add(5, new AxNPCFuncDismissFamilyExe);
  add(6, new AxNPCFuncFamilyPointExe);
  add(8, new AxNPCFuncMailExe);
  add(9, new AxNPCFuncEnterInstanceExe);
  add(16, new AxNPCFuncRepairEquipSoulExe);
  add(17, new AxNPCFuncLeaveInstanceExe);
  add(18, new AxNPCFuncWarehouseExe);
  add(19, new AxNPCFuncFamilyLevelupExe);
  add(20, new AxNPCFuncFamilyDefenceExe);
  add(21, new AxNPCFuncFamilyDenoteExe);
  add(22, new AxNPCFuncFamilyLeaveExe);
  add(24, new AxNPCFuncEnterFamilyInstanceExe);
  add(33, new AxNPCFuncCapitolInviteExe);
  add(34, new AxNPCFuncFortEmployMinerExe);
  add(35, new AxNPCFuncFortEmployGuarderExe);
  // Sets the panel's function first, then sends 20 bytes: the number 1, the NPC id at 4, the
  // function id at 12 and the map at 16.
  add(36, new AxNPCFuncCapitolBuyInstrumentExe);
  // The first parameter is the list type; values outside 1 to 4 are ignored.
  add(44, new AxNPCFuncCapitolListExe);
  add(48, new AxNPCFuncTransportInstanceExe);
  // Shares its check with kind 50 and sends through that kind's class, but only after the player
  // accepts the box.
  add(49, new AxNPCFuncServerPromotion);
  add(50, new AxNPCFuncSendReqExe);
  add(51, new AxNPCFuncTTTRaceExe);
  add(52, new AxNPCFuncTTTRankingExe);
  add(53, new AxNPCFuncTTTGuideExe);
  add(54, new AxNPCFuncMAXTRIXExe);
  add(55, new AxNPCFuncMountDepotExe);
  add(56, new AxNPCFuncMountBreedExe);
  add(57, new AxNPCFuncMountBreedDrawExe);
  add(58, new AxNPCFuncChallengeLauchExe);
  add(59, new AxNPCFuncChallengeRefuseExe);
  // A player without a family gets a message box instead of the request.
  add(60, new AxNPCFuncFamilyBuildingLevelupExe);
  // This kind and 71 send the generic request too, but through a plain action: they use the
  // default CanExecute, so no event group is needed. The type sent is 0 without a record.
  add(69, new AxNPCFuncFieldBossInquiryExe);
  add(70, new AxNPCFuncSKGMUpgrade);
  add(71, new AxNPCFuncFortInfoLookUp);
  add(73, new AxNPCFuncSeekTeam);
  // Sends 16 bytes: the NPC id, the function id at 8 and the first parameter at 12.
  add(74, new AxNPCFuncUpgradeCwInst);
  add(76, new AxNPCFuncFamilyMonsterFlaMen);
  add(78, new AxNPCFuncSKGMRealize);
  // A negative first parameter sends nothing, while 0 counts as a valid totem.
  add(79, new AxNPCFuncFamilyCheckTotemInfo);
  add(80, new AxNPCFuncLearnXinfa);
  add(81, new AxNpcFuncActorCraftSkillCity);
  add(82, new AxNpcFuncActorCraftSkillFamily);
  // Ordinary family members get the script's failure window; others get the research window with
  // the NPC and function ids.
  add(83, new AxNpcFuncFamilyCraftSkill);
  add(84, new AxNpcFuncCraftEquipExch);
  add(85, new AxNPCFuncSetElementReset);
  add(86, new AxNPCFuncChallengeCounterAttackExe);
  add(87, new AxNpcFuncLiveCommonSkill);
  add(88, new AxNpcFuncAresSignUp);
  add(89, new AxNPCFuncCreateSFamilyExe);
  add(90, new AxNpcFuncReviveFamilyNpcExe);
  add(91, new AxNpcFuncUnFreezeFamily);
  add(92, new AxNpcFuncCreateFamilyResponse);
  add(93, new AxNpcFuncOpenSignup);
  add(94, new AxNpcFuncFamilyRename);
  // The NPC id is handed to the auction support before the panel opens.
  add(95, new AxNpcFuncAuctionHouse);
  add(96, new AxNpcFuncChangeCOC);
  add(97, new AxNpcFuncQuerySignup);
  add(98, new AxNpcFuncGTTransport);
  // Acts only for a player without a family, whereas kind 100 needs a family member who is not an
  // ordinary one.
  add(99, new AxNpcFuncFamilyAppliListJoin);
  add(100, new AxNpcFuncFamilyAppliListSearch);
  // Passes the NPC id, the function id and the record's four parameters to the script, so new
  // behaviour can be added there without a new kind.
  add(101, new AxNpcFuncCustomEvent);
  add(102, new AxNPCFuncEquipOperationExe);
  add(103, new AxNpcFuncDivorce);
  add(104, new AxNPCFuncFireWarOpen);
}

// The function id picks the record, and the record's functionId picks the executor: a function
// whose functionId is 1 opens the shop. An unknown function or kind ends quietly.
void AxNPCFuncExeManager::Execute(uint32_t low, uint32_t high, int32_t funcId) {
  const tagNPC_FUNC_TREE_CFG* record = ExeRecord(funcId);
  if (!record) return;
  AxNPCFuncExe* exe = Find(record->functionId);
  if (!exe) return;
  // Set before the check, so a function that its executor refuses still counts as the last one;
  // one without a record or an executor does not.
  m_lastFunc = funcId;
  if (exe->CanExecute(low, high, funcId)) exe->Execute(low, high, funcId);
}
