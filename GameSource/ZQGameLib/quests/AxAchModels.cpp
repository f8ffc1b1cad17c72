// Achievement models, their references, the requirement proxy and the reward kinds.
#include <cstdio>

#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"

// ---- AxAchModel

AxAchModel::AxAchModel(const tagres_achievement* row) : m_record(row) {
  // A model without a row stays empty, and its getters answer with -1, 0, false or an empty
  // string.
  if (!row) return;
  for (const tagres_achv_require& entry : row->requirements) {
    // Unused entries are dropped, so positions in m_requires need not match the row: kinds 5, 0, 7
    // give two states.
    if (entry.kind <= 0) continue;
    AxAchRequireState state;
    state.kind = entry.kind;
    state.text = entry.text.Get();
    state.param1 = entry.param1;
    state.param2 = entry.param2;
    m_requires.push_back(std::move(state));
  }
  for (const tagres_achv_reward& entry : row->rewards) {
    if (entry.kind <= 0) continue;
    AxAchRewardText reward;
    // Must be set before the texts are asked for, because the proxy returns an empty string for a
    // reward without an entry. It points into the row, so the row has to outlive the model.
    reward.entry = &entry;
    AxRewardProxy kind(entry.kind);
    // Text and tip are built once, here, and then kept. The title and goods tables must be in the
    // store by now, or the reward text stays empty.
    kind.GetText(reward.text, reward);
    kind.GetTip(reward.tip, reward);
    m_rewards.push_back(std::move(reward));
  }
  // A working copy that SetPoints can change; GetRecordPoints still reads the row.
  m_points = row->points;
}

int64_t AxAchModel::GetId() const { return m_record ? int64_t(m_record->id) : -1; }
const char* AxAchModel::GetName() const { return m_record ? m_record->name.Get() : ""; }
const char* AxAchModel::GetDesc() const { return m_record ? m_record->desc.Get() : ""; }
const char* AxAchModel::GetIcon() const { return m_record ? m_record->icon.Get() : ""; }
int32_t AxAchModel::GetCategoryId() const { return m_record ? m_record->categoryId : -1; }
// In a row, 0 marks the end of the series; -1 means there is no row.
int64_t AxAchModel::GetNextId() const { return m_record ? int64_t(m_record->nextId) : -1; }
int32_t AxAchModel::GetDisplayMark() const { return m_record ? m_record->displayMark : 0; }
bool AxAchModel::HasDisplayFlag() const { return m_record && m_record->displayFlag != 0; }

// ---- AxAchModelRef

AxAchModelRef::AxAchModelRef(int64_t id) : m_model(GetAchManager()->FindModel(id)) {}

// An unknown id leaves the reference empty, and the getters then fall back to their defaults.
void AxAchModelRef::Assign(int64_t id) { m_model = GetAchManager()->FindModel(id); }

int64_t AxAchModelRef::GetId() const { return m_model ? m_model->GetId() : -1; }
const char* AxAchModelRef::GetName() const { return m_model ? m_model->GetName() : ""; }
const char* AxAchModelRef::GetDesc() const { return m_model ? m_model->GetDesc() : ""; }
const char* AxAchModelRef::GetIcon() const { return m_model ? m_model->GetIcon() : ""; }
int32_t AxAchModelRef::GetCategoryId() const { return m_model ? m_model->GetCategoryId() : -1; }
int64_t AxAchModelRef::GetNextId() const { return m_model ? m_model->GetNextId() : -1; }
bool AxAchModelRef::IsCompleted() const { return m_model && m_model->m_completed; }
int32_t AxAchModelRef::GetPoints() const { return m_model ? m_model->m_points : 0; }
int32_t AxAchModelRef::GetRecordPoints() const {
  return m_model && m_model->m_record ? m_model->m_record->points : 0;
}
void AxAchModelRef::SetPoints(int32_t points) {
  if (m_model) m_model->m_points = points;
}
// Replaces the states only. Watchers are not touched, so kinds that the old states did not use
// need RegisterRequirements before they can trigger an evaluation.
void AxAchModelRef::SetRequireStates(std::vector<AxAchRequireState> states) {
  if (m_model) m_model->m_requires = std::move(states);
}

void AxAchModelRef::RegisterRequirements() {
  if (!m_model) return;
  const int64_t id = m_model->GetId();
  // The first parameter is the watcher key. The statistic kind files watchers under it, so an
  // entry of kind 15 with param1 12001 is woken for statistic 12001.
  for (const AxAchRequireState& state : m_model->m_requires) AxRequireProxy(state.kind).AddWatcher(id, state.param1);
}

// Measures every requirement again and asks the server for completion once all are met. The model
// is not marked here; that waits for the answer in OnCompleteRsp.
void AxAchModelRef::Evaluate() {
  if (!m_model || m_model->m_completed) return;
  // allMet starts true and each unmet state lowers it, so an achievement with no requirements
  // counts as met.
  bool changed = false, allMet = true;
  for (AxAchRequireState& state : m_model->m_requires) {
    const int32_t before = state.current;
    AxRequireProxy(state.kind).Evaluate(state);
    if (state.current != before) changed = true;
    if (!state.done) allMet = false;
  }
  const int64_t id = m_model->GetId();
  // May be reached at every evaluation until the answer comes; RequestComplete limits how often a
  // message really goes out.
  if (allMet) GetAchManager()->RequestComplete(id);
  const AxAchWorldHooks& hooks = GetAchWorldHooks();
  if (changed && hooks.isMainPanelVisible && hooks.isMainPanelVisible() && hooks.refreshProgress)
    hooks.refreshProgress(id);
}

// Completing also lets each kind bring its state to its finished form, so that the rows agree with
// the server even if the local measurement fell short. Passing false lowers the flag and leaves
// the states as they are.
void AxAchModelRef::SetCompleted(bool completed) {
  if (!m_model) return;
  m_model->m_completed = completed;
  if (!completed) return;
  for (AxAchRequireState& state : m_model->m_requires) AxRequireProxy(state.kind).SetDone(state);
}

AxAchInfo AxAchModelRef::MakeInfo() const {
  AxAchInfo info;
  FillInfo(info);
  return info;
}

bool AxAchModelRef::FillInfo(AxAchInfo& info) const {
  // Without a model, the id becomes 0 and the other fields keep what they held, so callers must
  // check the result.
  info.id = 0;
  if (!m_model) return false;
  info.id = m_model->GetId();
  info.completed = m_model->m_completed;
  info.displayMark = m_model->GetDisplayMark() == 1;
  info.displayFlag = m_model->HasDisplayFlag();
  info.name = m_model->GetName();
  info.desc = m_model->GetDesc();
  info.iconPath = AchIconPath(m_model->GetIcon());
  // Uses the working points, which may differ from the row's after SetPoints.
  info.pointsText = std::to_string(int(m_model->m_points));
  // The caller may reuse the same info, and without this its rewards would pile up.
  info.rewards.clear();
  for (const AxAchRewardText& reward : m_model->m_rewards)
    if (!reward.text.empty()) info.rewards.emplace_back(reward.text, reward.tip);
  return true;
}

// Follows the next ids from this achievement and shows the last completed one. If 101 leads to 102
// and then 103, and only 103 is open, 102 is shown; if 102 is open, 101 is shown.
void AxAchModelRef::OpenLatestInSeries() const {
  if (!m_model) return;
  int64_t shown = m_model->GetId();
  int64_t next = m_model->GetNextId();
  // A chain that loops stops after as many steps as there are models.
  for (size_t steps = GetAchManager()->GetModels().size(); next != 0 && steps > 0; --steps) {
    NiPointer<AxAchModel> model = GetAchManager()->FindModel(next);
    // An open or unknown successor ends the walk, even if later ones are completed.
    if (!model || !model->m_completed) break;
    shown = next;
    next = model->GetNextId();
  }
  const AxAchWorldHooks& hooks = GetAchWorldHooks();
  if (shown != 0 && hooks.showAchievement) hooks.showAchievement(shown);
}

bool AxAchModelRef::Precedes(const AxAchModelRef& other) const {
  if (!m_model) return true;
  if (!other.m_model) return false;
  // Completed achievements come first, whatever their ids: a completed 9 goes before an open 4.
  // Ids decide only between two in the same state.
  if (m_model->m_completed != other.m_model->m_completed) return m_model->m_completed;
  // Compared unsigned, so a model without a row, whose id is -1, sorts after real ids.
  return uint64_t(m_model->GetId()) < uint64_t(other.m_model->GetId());
}

// ---- AxRequireProxy

AxIRequireCompound* AxRequireProxy::Select(int32_t kind) {
  // Borrowed from the manager, so a proxy must not be kept past DestroyRequireKinds or a
  // SetRequireKind on its slot.
  m_selected = GetAchManager()->GetRequireKind(kind);
  return m_selected;
}

void AxRequireProxy::Evaluate(AxAchRequireState& state) {
  // The state is left untouched when there is no kind to measure it, so an unmet entry stays unmet
  // and holds its achievement back.
  if (state.kind >= kNoKind || !m_selected) return;
  m_selected->Evaluate(state);
}
GeWindow* AxRequireProxy::CreateWidget(const AxAchRequireState& state) {
  if (state.kind >= kNoKind || !m_selected) return nullptr;
  return m_selected->CreateWidget(state);
}
void AxRequireProxy::AddWatcher(int64_t achievementId, int32_t key) {
  if (m_selected) m_selected->AddWatcher(achievementId, key);
}
void AxRequireProxy::NotifyWatchers(int32_t key) {
  if (m_selected) m_selected->NotifyWatchers(key);
}
void AxRequireProxy::SetDone(AxAchRequireState& state) {
  if (m_selected) m_selected->SetDone(state);
}

// ---- rewards

namespace {

constexpr int32_t kTipsByGoodsTable = 3;
constexpr int32_t kTipsOption = 1;

// Null when the table is not stored, the reward has no entry or the id has no row; callers turn
// each of these into an empty text.
const tagTITLE_CONFIG* FindTitle(const AxAchRewardText& reward) {
  const AxTitleTable* titles = FindStoredTable<AxTitleTable>();
  return titles && reward.entry ? titles->FindRow(reward.entry->id) : nullptr;
}

// The title as the main player sees it (the name; a marriage title's spouse naming comes with
// the titles' own code).
const char* TitleDisplayName(const tagTITLE_CONFIG* row) { return row ? row->name.Get() : "无"; }

}  // namespace

std::string& AxRewardTitle::GetText(std::string& out, const AxAchRewardText& reward) {
  const tagTITLE_CONFIG* row = FindTitle(reward);
  // An empty text also keeps the reward out of the list that FillInfo builds.
  out = row ? FormatStringTableText("E_STRING_ACHV_REWARD_TITLE", TitleDisplayName(row)) : std::string();
  return out;
}
std::string& AxRewardTitle::GetTip(std::string& out, const AxAchRewardText& reward) {
  const tagTITLE_CONFIG* row = FindTitle(reward);
  out = row ? row->desc.Get() : "";
  return out;
}

std::string& AxRewardItem::GetText(std::string& out, const AxAchRewardText& reward) {
  const GeGoodsBasicTable* goods = FindStoredTable<GeGoodsBasicTable>();
  const char* name = goods && reward.entry ? goods->GetGoodsName(reward.entry->id) : nullptr;
  // A blank name is treated like a missing one, so the format is never filled with nothing.
  out = name && *name ? FormatStringTableText("E_STRING_ACHV_REWARD_ITEM", name) : std::string();
  return out;
}
std::string& AxRewardItem::GetTip(std::string& out, const AxAchRewardText& reward) {
  // Cleared first, so the result is empty when the registry or the entry is missing.
  out.clear();
  AxItemTipsRegistry* tips = AxItemTipsRegistry::Instance();
  if (tips && reward.entry)
    out = tips->GetTipsTextById(uint32_t(reward.entry->id), kTipsByGoodsTable, kTipsOption);
  return out;
}

AxRewardProxy::AxRewardProxy(int32_t kind) : m_kind(kind > 0 ? GetAchManager()->GetRewardKind(kind) : nullptr) {}

std::string& AxRewardProxy::GetText(std::string& out, const AxAchRewardText& reward) {
  // Overwrites the caller's string even when there is nothing to say, so no text from an earlier
  // reward stays in it.
  if (!m_kind || !reward.entry) return out = std::string();
  return m_kind->GetText(out, reward);
}
std::string& AxRewardProxy::GetTip(std::string& out, const AxAchRewardText& reward) {
  if (!m_kind || !reward.entry) return out = std::string();
  return m_kind->GetTip(out, reward);
}
