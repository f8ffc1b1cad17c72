// The achievement manager: one stay's achievements and the server's achievement messages.
#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

namespace {

// Filled by copy through SetAchWorldHooks. A hook may be left unset, so code calling one tests it
// first and simply drops that effect when it is empty.
AxAchWorldHooks g_achHooks;

constexpr int32_t kHintKind = 10;
// The header is two 32-bit numbers, with the count at offset 4. An item is a 16-bit id followed by
// a 32-bit completion value, so a message with three items takes 8 + 3 * 6 = 26 bytes.
constexpr size_t kInitHeader = 8, kInitItemSize = 6;  // ACTOR_ACHV_INFO: point, count, items
constexpr size_t kCompleteRspSize = 6;                // RSP_ACHV_COMPLETE
// Offsets read from it: a 64-bit id at 0, the 16-byte name at 8, a second 64-bit id at 24, a
// 32-bit number at 32 and the 16-bit achievement id at 36, which makes 38 bytes.
constexpr size_t kNoticeSize = 38;                    // ACHV_COMPLETE_NOTICE
constexpr size_t kNameWidth = 16;                     // NAME_STRING

int32_t RootPoints() { return AxAchCategoryProxy(AxAchManager::kRootCategory).GetPoints(); }

}  // namespace

void SetAchWorldHooks(const AxAchWorldHooks& hooks) { g_achHooks = hooks; }
const AxAchWorldHooks& GetAchWorldHooks() { return g_achHooks; }

AxAchManager* GetAchManager() { return &AxAchManager::Get(); }

AxAchManager::AxAchManager() {
  // The slot number is the kind number in a reward entry. These objects belong to the manager for
  // its whole life: Clear leaves them alone and only the destructor deletes them.
  m_rewardKinds[1] = new AxRewardTitle;
  m_rewardKinds[2] = new AxRewardItem;
}

AxAchManager::~AxAchManager() {
  m_latest = nullptr;
  m_statistics.Clear();
  for (AxIRewardCompound*& kind : m_rewardKinds) {
    delete kind;
    kind = nullptr;
  }
  DestroyRequireKinds();
  m_categories.clear();
  m_models.clear();
}

void AxAchManager::Init() {
  TraceGameCall("AxAchManager::Init");
  // Lowering the flag lets the next OnInitAchv message through; while it is up, those messages are
  // ignored.
  m_initialised = false;
  m_categories.clear();
  m_models.clear();
  m_requestTicks.clear();
  // The kinds must exist before any model is added, because AddModel registers each requirement
  // with its kind and a proxy that finds no kind does nothing.
  CreateRequireKinds();
  BuildModels();
  BuildCategoryTypes();
}

void AxAchManager::Clear() {
  TraceGameCall("AxAchManager::Clear");
  m_latest = nullptr;
  m_categories.clear();
  m_models.clear();
  DestroyRequireKinds();
  m_statistics.Clear();
  // kCount is only the bound of the loop, not a pool.
  for (int32_t pool = 0; pool < int32_t(AxAchWidgetPool::kCount); ++pool) DestroyAchWidgetPool(AxAchWidgetPool(pool));
  m_requestTicks.clear();
  m_initialised = false;
}

void AxAchManager::CreateRequireKinds() {
  // In the order the kinds attach to their channels; a slot a test filled before keeps its object.
  const auto put = [this](int32_t slot, auto make) {
    // The factory runs only for an empty slot, so calling this again neither replaces a kind nor
    // builds one to throw away.
    if (!m_requireKinds[size_t(slot)]) m_requireKinds[size_t(slot)] = make();
  };
  // The slot number is what a requirement entry carries: an entry of kind 16 selects slot 16 and
  // is measured by AxRequireLevel. Reordering these lines changes the attach order, but changing a
  // number changes which records a class serves.
  put(1, [] { return new AxRequireSetEquipLevel; });
  put(22, [] { return new AxRequireSetEquipCareer; });
  put(2, [] { return new AxRequireSetEquipColor; });
  put(20, [] { return new AxRequireSetEquip; });
  put(21, [] { return new AxRequireHasEquip; });
  put(42, [] { return new AxRequireWearQualityEquip; });
  put(3, [] { return new AxRequireHasMount; });
  put(4, [] { return new AxRequireSetMountSpeed; });
  put(5, [] { return new AxRequireSetMountStability; });
  put(6, [] { return new AxRequireSetMountBravery; });
  put(7, [] { return new AxRequireMoney; });
  put(8, [] { return new AxRequireFriendCount; });
  put(14, [] { return new AxRequireFamilyContribute; });
  put(9, [] { return new AxRequirePrestigeCount; });
  put(10, [] { return new AxRequirePrestige; });
  put(11, [] { return new AxRequireSkillLevel; });
  put(30, [] { return new AxRequireCraftSkillLevel; });
  put(31, [] { return new AxRequireCraftSkillGroupLevel; });
  put(32, [] { return new AxRequireCraftSkillMastery; });
  put(33, [] { return new AxRequireCraftSkillGroupMastery; });
  put(16, [] { return new AxRequireLevel; });
  put(29, [] { return new AxRequireGS; });
  put(27, [] { return new AxRequireArenaLevel; });
  put(13, [] { return new AxRequireAchvPoint; });
  put(12, [] { return new AxRequireAchvLevel; });
  put(17, [] { return new AxRequireAchievement; });
  put(18, [] { return new AxRequireQuest; });
  put(23, [] { return new AxRequireCareerQuest; });
  put(19, [] { return new AxRequireTTTFinished; });
  put(15, [] { return new AxRequireStatistic; });
  put(43, [] { return new AxRequireSerial; });
  put(24, [] { return new AxRequireCapitolCount; });
  put(25, [] { return new AxRequireCapitolNum; });
  put(26, [] { return new AxRequireSex; });
  put(28, [] { return new AxRequireSuitSoul; });
  put(34, [] { return new AxRequireSKGMGoodsLatentType; });
  put(35, [] { return new AxRequireSKGMGoodsLatentGroup; });
  put(36, [] { return new AxRequireSKGMGoodsLatentLevel; });
  put(37, [] { return new AxRequirePropert; });
  put(38, [] { return new AxRequireEquipRemoldLevel; });
  put(39, [] { return new AxRequireEquipRemoldDailyCount; });
  put(40, [] { return new AxRequireEquipRemoldTotalCount; });
  put(41, [] { return new AxRequireEquipRemoldUpgradeCount; });
}

void AxAchManager::DestroyRequireKinds() {
  for (AxIRequireCompound*& kind : m_requireKinds) {
    delete kind;
    // The null left behind lets CreateRequireKinds fill the slot again and makes a second destroy
    // harmless, since deleting null does nothing.
    kind = nullptr;
  }
}

// Takes ownership of the object in every case: one with an unusable index is deleted at once. Slot
// 0 is refused too, as requirement entries with kind 0 or less are skipped when a model is built.
void AxAchManager::SetRequireKind(int32_t index, AxIRequireCompound* kind) {
  if (index <= 0 || index >= kRequireKinds) {
    delete kind;
    return;
  }
  delete m_requireKinds[size_t(index)];
  m_requireKinds[size_t(index)] = kind;
}

// Gives null for an index outside the table as well as for an empty slot, so callers need only one
// test. The manager keeps ownership.
AxIRequireCompound* AxAchManager::GetRequireKind(int32_t index) const {
  return index >= 0 && index < kRequireKinds ? m_requireKinds[size_t(index)] : nullptr;
}

AxIRewardCompound* AxAchManager::GetRewardKind(int32_t index) const {
  return index >= 0 && index < kRewardKinds ? m_rewardKinds[size_t(index)] : nullptr;
}

NiPointer<AxAchModel> AxAchManager::FindModel(int64_t id) const {
  auto it = m_models.find(id);
  return it == m_models.end() ? NiPointer<AxAchModel>() : it->second;
}

void AxAchManager::AddModel(AxAchModel* model) {
  if (!model) return;
  // Holds a reference before the duplicate test, so a model that is turned away and has no other
  // owner is released on return.
  NiPointer<AxAchModel> keep(model);
  const int64_t id = model->GetId();
  if (HasModel(id)) return;
  // Works from the pointer, not the id, so the model need not be in the map yet. Coming after the
  // duplicate test, it runs once for an id and does not add its watchers twice.
  AxAchModelRef(model).RegisterRequirements();
  m_models.emplace(id, keep);
}

NiPointer<AxIAchCategory> AxAchManager::FindCategory(int32_t id) const {
  auto it = m_categories.find(id);
  return it == m_categories.end() ? NiPointer<AxIAchCategory>() : it->second;
}

void AxAchManager::SetCategory(int32_t id, AxIAchCategory* category) {
  NiPointer<AxIAchCategory> keep(category);
  if (category) m_categories.emplace(id, keep);  // emplace leaves a used id alone
}

void AxAchManager::RequestComplete(int64_t id) {
  // The id travels in two bytes, so a wider one would name another achievement: 70000 would arrive
  // as 4464.
  if (id < 0 || id > 0xFFFF) {
    if (!m_wideIdLogged) OutputDebugStringA("成就编号超出请求范围，不发送完成请求\n");
    m_wideIdLogged = true;
    return;
  }
  const uint32_t now = GetTickCount();
  auto last = m_requestTicks.find(id);
  // The unsigned difference stays right when the tick counter wraps to zero: from 0xFFFFFF00 to
  // 0x00000100 it gives 512 ms. An id with no stored tick passes straight away.
  if (last != m_requestTicks.end() && now - last->second < kRequestInterval) return;
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // Low byte first: id 300 (0x012C) is sent as 2C 01.
  const uint8_t body[2] = {uint8_t(id), uint8_t(id >> 8)};
  if (!net->SendMessage(AMI_REQ_COMPLETE, body, int(sizeof body))) {
    OutputDebugStringA("完成成就请求失败!\n");
    return;
  }
  // Stored only after a successful send, so a request that failed or found no network can be tried
  // again at the next evaluation.
  m_requestTicks[id] = now;
}

void AxAchManager::OnInitAchv(const void* body, int length) {
  const NetMsgBody in(body, length);
  // Only the first complete message after Init or Clear is taken. A body too short for the header
  // leaves the flag down, so a later one still counts.
  if (m_initialised || !in.Has(0, kInitHeader)) return;
  const size_t count = in.Count(in.U32(4), kMaxInitItems, kInitHeader, kInitItemSize);
  for (size_t i = 0; i < count; ++i) {
    const size_t item = kInitHeader + i * kInitItemSize;
    const int64_t id = in.U16(item);
    if (in.U32(item + 2) == 0) continue;
    AxAchModelRef(id).SetCompleted(true);
    if (m_latest) m_latest->Push(id);
  }
  AxAchCategoryProxy(kRootCategory).Refresh();
  // The ids are copied first so that no map iterator is held while evaluation calls kinds and
  // hooks. Each id is looked up again, and one that has gone gives an empty reference whose
  // Evaluate does nothing.
  std::vector<int64_t> ids;
  ids.reserve(m_models.size());
  for (const auto& entry : m_models) ids.push_back(entry.first);
  // Runs after all completions are marked: Evaluate skips completed models, so nothing the server
  // has already granted is requested again.
  for (int64_t id : ids) AxAchModelRef(id).Evaluate();
  m_initialised = true;
}

void AxAchManager::OnCompleteRsp(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kCompleteRspSize) || in.U32(2) == 0) return;
  const int64_t id = in.U16(0);
  AxAchModelRef ref(id);
  ref.SetCompleted(true);
  // Read before the category refresh, so that the two levels can be compared: going from 3 to 4
  // shows the prompt, staying at 4 does not.
  const int32_t before = AxAchLevelInfo(RootPoints()).GetLevel();
  AxAchCategoryProxy(ref.GetCategoryId()).Refresh();
  const int32_t after = AxAchLevelInfo(RootPoints()).GetLevel();
  if (after > before) ShowLevelUpPrompt();
  if (m_latest) m_latest->Push(id);
  if (g_achHooks.notify) g_achHooks.notify(kAchievementObservable);
  if (g_achHooks.isMainPanelVisible && g_achHooks.isMainPanelVisible() && g_achHooks.refreshEntry) g_achHooks.refreshEntry(id);
  if (g_achHooks.showCompleted) g_achHooks.showCompleted(ref);
}

void AxAchManager::OnCompleteNotice(const void* body, int length) {
  const NetMsgBody in(body, length);
  if (!in.Has(0, kNoticeSize)) return;
  char name[kNameWidth];
  in.Copy(8, name, kNameWidth);
  // A name that fills all 16 bytes has no terminator, so the length is bounded by the field.
  const std::string actorName(name, strnlen(name, kNameWidth));
  AxAchModelRef ref(int64_t(in.U16(36)));
  // An id with no model goes to the script as -1 with an empty name; the event is still fired.
  const int64_t achvId = ref.IsEmpty() ? -1 : ref.GetId();
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "PlayerAchvmentCompleteNofity",
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(in.U64(0)), "struct AxIdType *"}, actorName,
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(in.U64(24)), "struct AxIdType *"},
                                std::string(ref.GetName()),
                                GeLuaCopy<AxIdType>{AxIdType::FromValue(uint64_t(achvId)), "struct AxIdType *"},
                                double(in.U32(32)));
}

void AxAchManager::ShowLevelUpPrompt() {
  if (g_achHooks.playQuestFinishEffect) g_achHooks.playQuestFinishEffect();
  // Reads the points afresh, so this must run after the refresh that raised the level, as it does
  // in OnCompleteRsp.
  const AxAchLevelInfo level(RootPoints());
  if (!g_achHooks.addBattleHint) return;
  g_achHooks.addBattleHint(kHintKind, FormatStringTableText("E_STRING_ACHV_LEVELUP_PROMPT", level.GetLevel()).c_str());
  g_achHooks.addBattleHint(kHintKind, FormatStringTableText("E_STRING_ACHV_BADGE_PROMPT", level.GetBadgeName()).c_str());
}
