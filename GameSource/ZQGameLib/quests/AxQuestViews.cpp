/*
 * Turns a quest instance's live state into what the quest lists display: icon, status text, colour
 * style, sort code, list row and tree node. Each view reads its instance on demand, so a changed
 * status shows the next time the row or node is built. Shared helpers do the work, and the daily,
 * team, circle and pre-circle views replace just the parts that differ. AppendListRow and
 * FillQuestDescNode are the two ends that gather these pieces for the interface.
 */
#include <algorithm>

#include "GameSource/ZQGameLib/quests/AxQuestDescNode.h"
#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

bool IsFinished(int32_t status) { return status == QUEST_STATUS_DONE || status == QUEST_STATUS_ALL_DONE; }

// Without an active manager this gives 0, which ImageOf treats the same as a circle whose runs are
// used up.
int32_t TimesLeft(int32_t groupId) {
  ZQQuestInstanceManager* m = GetActiveQuestInstanceManager();
  return m ? m->GetCircleTimesLeft(groupId) : 0;
}

// The view comes back with one reference already added; whoever receives the pointer owns that
// reference and has to release it.
template <class View, class Instance>
NiRefObject* NewView(Instance* instance) {
  View* view = new View(instance);
  view->AddReference();
  return view;
}

}  // namespace

NiRefObject* AxQuestInstance::CreateView() { return NewView<AxQuestInstanceView>(this); }
NiRefObject* AxDailyExpQuestInstance::CreateView() { return NewView<AxDailyExpQuestInstanceView>(this); }

// Status is tested before the circle rule, so an open or finished circle quest gets the ordinary
// open or finished icon. With circleRule false, a nonzero marker in the quest's record still
// selects the circle icons.
std::string AxQuestInstanceView::ImageOf(bool circleRule) const {
  if (!m_instance) return std::string();
  const int32_t status = m_instance->GetStatus();
  if (status == QUEST_STATUS_OPEN) return GetStringTableText("E_IMAGE_QUEST_HUIWENHAO");
  if (IsFinished(status)) return GetStringTableText("E_IMAGE_QUEST_WENHAO");
  bool circle = circleRule;
  if (!circle) {
    const tagres_quest* record = m_instance->GetRecord();
    circle = record && record->marker != 0;
  }
  if (!circle) return GetStringTableText("E_IMAGE_QUEST_TANHAO");
  return GetStringTableText(TimesLeft(m_instance->GetGroupId()) < 1 ? "E_IMAGE_QUEST_LANTANHAO"
                                                                      : "E_IMAGE_QUEST_TANHAO_CIRCLE");
}

std::string AxQuestInstanceView::StatusKeyText() const {
  if (!m_instance) return std::string();
  const int32_t status = m_instance->GetStatus();
  if (status == QUEST_STATUS_OPEN) return GetStringTableText("E_QUEST_STATUS_ONGOING");
  if (IsFinished(status)) return GetStringTableText("E_QUEST_STATUS_FINISHED");
  return GetStringTableText("E_QUEST_STATUS_AVALIABLE");
}

std::string AxQuestInstanceView::GetImage() const { return ImageOf(false); }
std::string AxQuestInstanceView::GetStatusText() const { return StatusKeyText(); }

// The style follows player level minus quest level, tested from the top down. For a level 30
// player, quests of level 21 or less are gray, 22 to 25 green, 26 to 30 normal, 31 pink, and 32 or
// more red.
std::string AxQuestInstanceView::GetStyle() const {
  const int32_t player = std::max(GetMainPlayerLevelForQuests(), 0);
  const int32_t d = player - (m_instance ? m_instance->GetLevel() : 0);
  const char* key = d >= 9    ? "E_STYLE_QUEST_LEVEL_GRAY"
                    : d >= 5  ? "E_STYLE_QUEST_LEVEL_GREEN"
                    : d < -1  ? "E_STYLE_QUEST_LEVEL_RED"
                    : d < 0   ? "E_STYLE_QUEST_LEVEL_PINK"
                              : "E_STYLE_QUEST_NORMAL";
  return GetStringTableText(key);
}

int32_t AxQuestInstanceView::GetStatusCode() const {
  if (!m_instance) return 0;
  const int32_t status = m_instance->GetStatus();
  if (status == QUEST_STATUS_OPEN) return 2;
  if (IsFinished(status)) return 3;
  return GetSortKind();
}

std::string AxQuestInstanceView::GetLevelText() const {
  return m_instance ? "Lv." + std::to_string(m_instance->GetLevel()) : std::string();
}

// A property names its cell by index, so each cell is added before its property: 0 icon, 1 level
// and name, 2 status, 3 LoopPlay. The row also carries the status code and quest id as its two
// parameters.
void AxQuestInstanceView::AppendListRow(GuiLVDataPage& page) const {
  if (!m_instance) return;
  GuiLVDataLine row;
  const std::string style = GetStyle();
  row.AddCell("");
  row.AddCellProp(0, "Image", GetImage());
  row.AddCell(GetLevelText() + m_instance->GetName());
  row.AddCellProp(1, "Style", style);
  row.AddCell(GetStatusText());
  row.AddCellProp(2, "Style", style);
  row.AddCell("");
  row.AddCellProp(3, "LoopPlay", "false");
  row.WParam = uint32_t(GetStatusCode());
  row.LParam = uint32_t(GetQuestId());
  page.AddLine(row);
}

void AxQuestInstanceView::FillQuestDescNode(size_t position, ITVNode_DataQuestDesc* parent,
                                            std::vector<ITVNode_DataQuestDesc*>* nodes) const {
  if (!m_instance || !parent || !nodes) return;
  const int32_t id = m_instance->GetQuestId();
  std::vector<ITVNode_DataQuestDesc*>& children = parent->children;
  ITVNode_DataQuestDesc* node = nullptr;
  auto held = std::find_if(children.begin(), children.end(), [id](ITVNode_DataQuestDesc* n) { return n->questId == id; });
  if (held != children.end()) {
    node = *held;  // the same node object, moved to its place
    // The held node leaves the list before the position is clamped against the new size. Moving A
    // to position 2 in A, B, C first leaves B, C, then inserts at 2, giving B, C, A.
    children.erase(held);
  } else {
    node = new ITVNode_DataQuestDesc(id, parent);
  }
  children.insert(children.begin() + std::ptrdiff_t(std::min(position, children.size())), node);
  node->name = m_instance->GetName();
  node->levelText = GetLevelText();
  node->finished = IsFinished(m_instance->GetStatus());
  node->traced = AxQuestTraceManager::IsQuestTraced(id);
  node->style = GetStyle();
  node->keep = true;
}

std::string AxDailyExpQuestInstanceView::GetStyle() const { return GetStringTableText("E_STYLE_QUEST_NORMAL"); }
std::string AxTeamRandQuestInstanceView::GetStyle() const { return GetStringTableText("E_STYLE_QUEST_NORMAL"); }

std::string AxCircleQuestInstanceView::GetImage() const { return ImageOf(true); }
std::string AxCircleQuestInstanceView::GetStyle() const { return GetStringTableText("E_STYLE_QUEST_NORMAL"); }

// Shows ring progress such as "3/10"; the text is empty when there is no record or no ring has
// begun.
std::string AxCircleQuestInstanceView::GetStatusText() const {
  const ZQQuestInstanceManager* m = GetActiveQuestInstanceManager();
  const AxCircleQuestRecord* state = m && m_circle ? m->FindCircleRecord(m_circle->GetGroupId()) : nullptr;
  if (!state || state->currentRing <= 0) return std::string();
  return std::to_string(state->currentRing) + "/" + std::to_string(state->ringsPerCircle);
}

// A missing circle or group record sorts as 9, the same as a group whose flag is 0.
int32_t AxCircleQuestInstanceView::GetSortKind() const {
  const tagres_circle_quest* group = m_circle ? m_circle->GetGroupRecord() : nullptr;
  return group && group->flag != 0 ? 10 : 9;
}

std::string AxPreCircleQuestView::GetStatusText() const { return GetStringTableText("E_QUEST_STATUS_AVALIABLE"); }
