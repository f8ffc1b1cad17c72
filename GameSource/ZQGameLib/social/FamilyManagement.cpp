// The family's management: founding, dismissal, leaving, level-up, donations, buildings, the
// family monster, unfreezing, invitations, renaming and the notices, several as functions of the
// NPC talked to (5402); the answers about notices, contribution and the council; the NPC
// functions' panel hooks. Records are zeroed, then filled little-endian; texts are cut to their
// fields on a character boundary.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/FamilyWorldHooks.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

// The records as the protocol declares them.
static_assert(sizeof(FAMILY_CREATE_REQ) == 92 && sizeof(FAMILY_UPDATE_NOTICE_REQ) == 268 && sizeof(FAMILY_DONATE_REQ) == 20 &&
              sizeof(FAMILY_INVITE_REQ) == 32 && sizeof(FAMILY_RENAME_REQ) == 16 && sizeof(NPC_FUNC_REQ) == 532);
static_assert(sizeof(FAMILY_TOTEM_INFO) == 48 && sizeof(FAMILY_TOTEM_BC) == 100 && sizeof(FAMILY_TOTEM_EXP_DISTRIBUTE) == 1212);
// The two donation requests share one record and differ in the field they fill: money at 12, goods
// at 16. These offsets are written as literals below, so a changed layout has to stop the build
// here.
static_assert(offsetof(FAMILY_DONATE_REQ, npc_func) == 8 && offsetof(FAMILY_DONATE_REQ, money_count) == 12 &&
              offsetof(FAMILY_DONATE_REQ, goods_count) == 16);
// OnContributionInfo reads the current value at 0 and the sum at 4; the assertion ties those
// constants to the declared record.
static_assert(offsetof(FAMILY_CONTRIBUTION_INFO, cur_contribution) == 0 &&
              offsetof(FAMILY_CONTRIBUTION_INFO, sum_contribution) == 4);
static_assert(offsetof(FAMILY_TOTEM_INFO, reset_time) == 28 && offsetof(FAMILY_TOTEM_INFO, summon_count_today) == 40 &&
              offsetof(FAMILY_TOTEM_INFO, last_summon_time) == 44);
// The answer is 12 bytes longer than the summary it carries, 767 + 12 = 779: four for the result
// code and eight for the callback value.
static_assert(sizeof(FAMILY_CONCIL_INFO) == 321 && sizeof(FAMILY_MINI_INFO) == 767 && sizeof(FAMILY_MINI_INFO_RSP) == 779 &&
              sizeof(FAMILY_MINI_INFO_REQ) == 24);

namespace {
enum : uint16_t {
  kDonateReq = 9519,      // FAMILY_MSGID_DONATE_REQ
  kCreateReq = 9601,      // FAMILY_MSGID_CREATE_REQ
  kDismissReq = 9605,     // FAMILY_MSGID_DISMISS_REQ
  kCreateInviteReq = 9612,  // FAMILY_MSGID_CREATE_INVITE_REQ
  kLevelupReq = 9616,     // FAMILY_MSGID_LEVELUP_REQ
  kUpdateNoticeReq = 9618,  // FAMILY_MSGID_UPDATE_NOTICE_REQ
  kRenameReq = 9626,      // FAMILY_MSGID_RENAME_REQ
  kLeaveReq = 9629,       // FAMILY_MSGID_LEAVE_REQ
  kInviteReq = 9630,      // FAMILY_MSGID_INVITE_REQ
  kManageNpcFuncReq = 5402,     // NPC_MSGID_NPC_FUNC_REQ
};
// Function types for the NPC request, written at offset 12. The building upgrade takes its type
// from the function tree table instead.
constexpr int32_t kMonsterSpawnFunc = 76, kUnfreezeFunc = 91;
constexpr size_t kManageNpcFuncSize = 532;
constexpr int32_t kManageBoxYes = 1;  // MBT_YES
// FAMILY_CONCIL_INFO_RSP / FAMILY_CONCIL_SAVE_RSP / FAMILY_UPDATE_NOTICE_RSP / FAMILY_CONTRIBUTION_INFO.
constexpr size_t kManageRet = 0, kConcilRspFamily = 4, kCurContribution = 0, kSumContribution = 4;

// A request record: zeroed, fields put little-endian, texts cut on a character boundary.
struct ManageRecord {
  // Sized for the largest request, the NPC function one; smaller records use the front part. The
  // setters do not check offsets, so a caller must keep its fields within the size it gave.
  uint8_t bytes[kManageNpcFuncSize] = {};
  size_t size;
  explicit ManageRecord(size_t n) : size(n) {}
  // The comma expression does the write and then yields the record, which lets the fields be
  // chained in one statement. The cast keeps the bit pattern of negative values.
  ManageRecord& I32(size_t at, int32_t v) { return PutLeU32(bytes, at, uint32_t(v)), *this; }
  // Low half first, then the high half four bytes on: 0x0000000500000007 puts 7 at the offset and
  // 5 at offset + 4.
  ManageRecord& U64(size_t at, uint64_t v) { return PutLeU32(bytes, at, uint32_t(v)), PutLeU32(bytes, at + 4, uint32_t(v >> 32)), *this; }
  // At most most bytes of the text.
  ManageRecord& Text(size_t at, size_t most, const char* text) {
    // A null text counts as empty and leaves the zeros in place. Callers pass a limit below the
    // field width, so at least one zero byte remains as terminator.
    const std::string_view kept = GbkCut(text ? text : "", most);
    std::memcpy(bytes + at, kept.data(), kept.size());
    return *this;
  }
};

// Gives 0 when no hook is installed; the requests are then still sent, with a zero NPC id.
uint64_t ManageTalkNpc() {
  const auto talk = GetSocialWorldHooks().talkNpcId;
  return talk ? talk() : 0;
}
// False when the hook is absent or reports no current function. The callers then send nothing, as
// the request would lack its function id.
bool CurrentNpcFunction(int32_t& funcId) {
  const auto current = GetFamilyWorldHooks().currentNpcFunction;
  return current && current(funcId);
}
// Sends the first size bytes, not the whole buffer. False means that there is no network system or
// that it refused the message.
bool SendManaged(uint16_t id, const ManageRecord& record) {
  NetSystem* net = GetNetSystem();
  return net && net->SendMessage(id, record.bytes, int(record.size));
}
// The NPC function request to the NPC talked to.
ManageRecord ManageNpcFunction(int32_t funcId, int32_t funcType) {
  ManageRecord record(kManageNpcFuncSize);
  // Fills the common head: NPC id at 0, function id at 8, type at 12. Arguments of a particular
  // function start at 16 and are chained on by the caller. The trailing record makes the function
  // return the object by value, not a reference to a local.
  return record.U64(0, ManageTalkNpc()).I32(8, funcId).I32(12, funcType), record;
}
void ShowManageCode(int32_t code) {
  if (const auto show = GetSocialWorldHooks().showTextByCode) show(FamilySystem::kTextCategory, code, nullptr, 0);
}
void ShowManageKey(const char* key) {
  if (const auto show = GetSocialWorldHooks().showTextByKey) show(FamilySystem::kTextCategory, key, nullptr, 0);
}
// The text a script function answers; false when it answers none (or no text).
struct NoticeSlot {
  std::string* text;
  // Set by the callback, since a call can succeed without the script having returned a text.
  bool read;
};
bool ReadNoticeText(lua_State* L, void* out) {
  auto* slot = static_cast<NoticeSlot*>(out);
  return slot->read = GeLuaReadText(L, slot->text);
}
bool NoticeScriptText(const char* function, std::string& text) {
  NoticeSlot slot{&text, false};
  // The order matters: the callback fills the slot during Invoke, so the flag is meaningful only
  // after it.
  return GeLuaCall(function).Invoke(&ReadNoticeText, &slot) && slot.read;
}
GeFamilyData* ManagedFamily() { return FindFamilyData(GetMainPlayerId()); }
}  // namespace

bool FamilySystem::CreateFamily(const char* name, const char* notice) {
  ManageRecord record(92);
  // The name field covers 0 to 15 and the notice 16 to 83, which puts the NPC id at 84 and the end
  // at 92. Each limit is one below its width, leaving the closing zero.
  record.Text(0, 15, name).Text(16, 67, notice).U64(84, ManageTalkNpc());
  return SendManaged(kCreateReq, record);
}

bool FamilySystem::SendDisMissFamily() { return SendManaged(kDismissReq, ManageRecord(8).U64(0, ManageTalkNpc())); }
bool FamilySystem::SendFamilyLeave() { return SendManaged(kLeaveReq, ManageRecord(8).U64(0, ManageTalkNpc())); }
bool FamilySystem::FamilyLevelUp() { return SendManaged(kLevelupReq, ManageRecord(8).U64(0, ManageTalkNpc())); }

bool FamilySystem::SendDenoteMoneyMsg(int32_t count) {
  int32_t funcId = 0;
  if (!CurrentNpcFunction(funcId)) return false;
  // The goods count at 16 stays zero, as the money count at 12 does in the goods variant below.
  return SendManaged(kDonateReq, ManageRecord(20).U64(0, ManageTalkNpc()).I32(8, funcId).I32(12, count));
}
bool FamilySystem::SendDenoteGoodsMsg(int32_t count) {
  int32_t funcId = 0;
  if (!CurrentNpcFunction(funcId)) return false;
  return SendManaged(kDonateReq, ManageRecord(20).U64(0, ManageTalkNpc()).I32(8, funcId).I32(16, count));
}

bool FamilySystem::FamilyBuildingLevelUp() {
  int32_t funcId = 0;
  if (!CurrentNpcFunction(funcId)) return false;
  const GeDataNPCFuncTreeTable* tree = FindStoredTable<GeDataNPCFuncTreeTable>();
  // The current function id is only the key here; the type to send stands in its table row.
  // Without the table or the row nothing is sent.
  const tagNPC_FUNC_TREE_CFG* row = tree ? tree->FindRow(funcId) : nullptr;
  return row && SendManaged(kManageNpcFuncReq, ManageNpcFunction(funcId, row->functionId));
}
bool FamilySystem::FamilyMonsterSpawnReq(int32_t value) {
  int32_t funcId = 0;
  if (!CurrentNpcFunction(funcId)) return false;
  // This function has arguments: a constant 4 at offset 16, directly behind the common head, and
  // the caller's value at 20.
  return SendManaged(kManageNpcFuncReq, ManageNpcFunction(funcId, kMonsterSpawnFunc).I32(16, 4).I32(20, value));
}
bool FamilySystem::RequestUnFreezeFamily() {
  int32_t funcId = 0;
  if (!CurrentNpcFunction(funcId)) return false;
  return SendManaged(kManageNpcFuncReq, ManageNpcFunction(funcId, kUnfreezeFunc));
}

bool FamilySystem::SendFamilyInvite(const char* playerName) {
  if (SendManaged(kInviteReq, ManageRecord(32).Text(0, 31, playerName))) return true;
  OutputDebugStringA("发送失败!\n");
  return false;
}
bool FamilySystem::InvitePlayerResponse(const char* playerName) {
  // A null name is refused here, whereas SendFamilyInvite would send it as an empty one.
  return playerName && SendManaged(kCreateInviteReq, ManageRecord(32).Text(0, 31, playerName));
}
bool FamilySystem::RequestFamilyRename(const char* newName) { return SendManaged(kRenameReq, ManageRecord(16).Text(0, 15, newName)); }
bool FamilySystem::ChangeFamilyNotice(const char* publicNotice, const char* privateNotice) {
  // The public notice has the first 68 bytes and the private one the 200 from 68 on, 268 together.
  return SendManaged(kUpdateNoticeReq, ManageRecord(268).Text(0, 66, publicNotice).Text(68, 198, privateNotice));
}

void FamilySystem::OnUpdateNoticeRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnUpdateNoticeRsp", body);
  GeFamilyData* family = ManagedFamily();
  if (!family) return;
  const int32_t ret = body.I32(kManageRet);
  // Fired for failures too, and before the error text, so a waiting script learns the result
  // either way.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ChangeFamilyNoticeRsp", ret);
  if (ret != 0) return ShowManageCode(ret);
  std::string text;
  // The accepted texts are fetched from the scripts, as only the result code is read from the
  // answer. Where a script function yields no text, the stored notice stays unchanged.
  if (NoticeScriptText("AxGetFamilyPublicNoticeInfo", text)) family->SetPublicNotice(std::string(GbkCut(text, 67)).c_str());
  text.clear();
  if (NoticeScriptText("AxGetFamilyPrivateNoticeInfo", text)) family->SetPrivateNotice(std::string(GbkCut(text, 199)).c_str());
  family->MarkChanged();
}

void FamilySystem::OnContributionInfo(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnContributionInfo", body);
  const uint64_t self = GetMainPlayerId();
  GeFamilyData* family = ManagedFamily();
  // The player's cont and sum_cont before the answer.
  const uint8_t* row = family ? family->FindMember(self) : nullptr;
  // Taken as numbers now, because the row points into the family's own data, which SetContribution
  // is about to update. With no member row the old values are reported as 0.
  const int32_t oldCont = row ? GetLeI32(row, family_block::kEntryContribution) : 0;
  const int32_t oldSum = row ? GetLeI32(row, family_block::kEntryTotalContribution) : 0;
  const int32_t cur = body.I32(kCurContribution), sum = body.I32(kSumContribution);
  if (family) family->SetContribution(cur, sum);
  // Runs after the new contribution is stored, so that quests are looked at with the current
  // figures. This and the event happen even without a family record.
  ReacceptFamilyQuests();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyContributionInfoSync", oldCont, oldSum, cur, sum);
}

void FamilySystem::OnConcilInfoRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnConcilInfoRsp", body);
  // A nonzero code is shown and ends the handling, so the council info held so far is kept.
  if (const int32_t ret = body.I32(kManageRet)) return ShowManageCode(ret);
  SetConcilInfo(body);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyConcilInfoSyncSuccess",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(body.U64(kConcilRspFamily)), "struct AxIdType *"});
}

void FamilySystem::OnConcilSaveRsp(const NetMsgBody& body) {
  m_received.Take("FamilySystem::OnConcilSaveRsp", body);
  if (const int32_t ret = body.I32(kManageRet)) return ShowManageCode(ret);
  const GeFamilyData* family = ManagedFamily();
  // The save answer is used for its code alone; the council info itself is asked for again.
  // Without a family record the request goes out with id 0.
  RequestFamilyConcilInfo(family ? family->GetFamilyId() : 0);
  ShowManageKey("FAMILY_CONCIL_SAVE_SUCC");
}

void FamilySystem::OpenBuildingLevelUp(int32_t buildingKind) {
  GameInterface& ui = GetGameInterface();
  if (!ManagedFamily()) {
    ui.ShowMessageBox("你没有血盟!", kManageBoxYes, 0);
    return;
  }
  // Comes after the family check, so a player without a family gets that message and not the one
  // about rank.
  if (IsNormalMember()) {
    ui.ShowMessageBox("你无法对血盟建筑物进行升级!", kManageBoxYes, 0);
    return;
  }
  if (FamilyPanelView* panel = ui.GetFamilyPanelView()) panel->OpenFamilyBuildingLvUpPanel(buildingKind);
  // The panel opens at once with what is known, and fresh data is requested afterwards, even when
  // there is no panel view.
  RequestFamilyData();
}

void FamilySystem::NotifyUnFreeze() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "FamilyUnFreeze"); }
