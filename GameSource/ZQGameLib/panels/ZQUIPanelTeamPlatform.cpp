/*
 * Runs the tab where a player picks up to two activities for automatic team-up, and the confirm
 * form that follows. Two pairs of combo boxes, numbered 0 and 1, each hold a category index and a
 * chosen activity id; the ids are the lasting state, and categories are derived from them.
 * RefreshForLevel rebuilds the offered activities when the level changes, TakeChoices copies the
 * ids held by AxTeamPlatform, and SyncComboSelection followed by FillActivities for both pairs
 * brings the boxes into line. OnMessage turns clicks into changes of these picks or into requests
 * to the platform.
 */
#include <algorithm>
#include <cstdio>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/util/GeMarkupText.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeListview.h"
#include "ui/widgets/GeUICombox.h"

namespace {

// Entry 0 of each category and activity box, so a box index of 0 means nothing is chosen.
constexpr const char* kNone = "（无）";
constexpr const char* kSmall = "<style|value=KTSmall>";
constexpr int32_t kLevelObservable = 5;
// A name's position is its index in m_controls and must agree with the index constants such as
// kCategory1 and kConfirmClose.
constexpr const char* kControlNames[] = {
    "TeamTableBG", "TeamPlatformGroupCategory01", "TeamPlatformGroupCategory02", "TeamPlatformGroupContent01",
    "TeamPlatformGroupContent02", "TeamPlatformGroupOverTime01", "TeamPlatformGroupOverTime02",
    "TeamPlatformRecommendList", "TeamPlatformLeaderChk", "btnAutoTeamUpOK", "btnAutoTeamUpCancel",
    "TeamPlatformRecommendBtn", "TeamPlatformDescription", "TeamPlatformMask", "bgConfirmForm",
    "txtTeamPlatformTarget", "txtTeamPlatformReward", "btnNowEnter", "btnNowLeave", "rtxtTeamPlatformConfirmCount",
    "btnTeamConfirmClose"};

AxTeamPlatform* Platform() {
  TeamSystem* team = GetTeamSystem();
  return team ? team->GetPlatform() : nullptr;
}
int32_t PlayerLevel() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Without player data the result is -1, the same value OnInit gives m_levelShown for no level
  // shown yet.
  return base ? int32_t(base->GetLevel()) : -1;
}
std::string GameText(const char* key) {
  std::string text;
  FormatGameErrorText(text, GAME_ERROR_TEAM, key, nullptr, 0);
  return text;
}
// Whether the activity lies outside its opening times now, with the next window's text; open
// without the opening-time table.
bool IsClosedNow(const tagRES_TEAM_PLATFORM_UE* activity, std::string* text) {
  const AxTeamPlatformTimeTable* times = FindStoredTable<AxTeamPlatformTimeTable>();
  std::string window;
  if (!activity || !times || !times->IsNotInTime(activity->id, window)) return false;
  if (text) *text = window;
  return true;
}
// dynamic_cast gives null for a null pointer too, so a missing control and one of another type are
// handled by the same test.
GeUICombox* Combo(GeWindow* w) { return dynamic_cast<GeUICombox*>(w); }

}  // namespace

void AxComboxClearItemsImpl(GeWindow* combo) {
  if (GeUICombox* box = Combo(combo)) box->SetItems({});
}

void ZQUIPanelTeamPlatform::AxLevelChangeObserver::OnChanged() {
  if (m_tab) m_tab->RefreshForLevel();
}

ZQUIPanelTeamPlatform::ZQUIPanelTeamPlatform()
    : GeUIPanel(0.1f), m_levelObserver(new AxLevelChangeObserver(this)), m_levelProxy(kLevelObservable) {
  m_levelProxy.Attach(m_levelObserver);
}

ZQUIPanelTeamPlatform::~ZQUIPanelTeamPlatform() {
  // Detached before the reference is dropped, so the proxy does not keep a pointer to a released
  // observer.
  m_levelProxy.Detach(m_levelObserver);
  m_levelObserver->Drop();
}

void ZQUIPanelTeamPlatform::OnInit() {
  // No real level equals -1, so RefreshForLevel at the end does a full rebuild once player data
  // exists.
  m_levelShown = -1;
  m_first = m_second = 0;
  m_firstCategory = m_secondCategory = 0;
  m_selectedRecommendRow = -1;
  m_unlocked = m_buttonsEnabled = false;
  // The world may have come after the tab: the level observer is bound again.
  if (!m_levelProxy.IsBound()) {
    m_levelProxy.Bind(kLevelObservable);
    m_levelProxy.Attach(m_levelObserver);
  }
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = ui ? ui->FindWindow(kControlNames[i], "") : nullptr;
    if (!w) AxShowLayoutWindowMissing(kControlNames[i]);
    m_controls[size_t(i)] = w;
  }
  // The control's own text serves as the format for the count. It is saved here because
  // SetConfirmCount overwrites it.
  m_confirmCountFormat = m_controls[kConfirmCount] ? m_controls[kConfirmCount]->GetText() : std::string();
  m_normalDescription = std::string(kSmall) + GameText("ZQWARN_TP_ON_NORMAL");
  RefreshForLevel();
}

void ZQUIPanelTeamPlatform::OnEndReload() {
  if (AxTeamPlatform* platform = Platform()) platform->RefreshView();
}

void ZQUIPanelTeamPlatform::OnSwitch(uint32_t, bool shown) {
  if (shown) Refresh();
}

void ZQUIPanelTeamPlatform::SetDescription(const std::string& text) {
  if (m_controls[kDescription]) m_controls[kDescription]->SetText(text.c_str());
}

void ZQUIPanelTeamPlatform::EnableButtons(bool on) {
  if (m_controls[kOk]) m_controls[kOk]->SetEnable(on);
  if (m_controls[kCancel]) m_controls[kCancel]->SetEnable(on);
  m_buttonsEnabled = on;
}

void ZQUIPanelTeamPlatform::RefreshForLevel() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // Without player data nothing is changed, and m_levelShown keeps its value so that a later call
  // can still do the work.
  if (!base || int32_t(base->GetLevel()) == m_levelShown) return;
  m_levelShown = base->GetLevel();
  const AxTeamPlatformTable* table = FindStoredTable<AxTeamPlatformTable>();
  m_byCategory.clear();
  if (table) table->CollectByLevel(m_levelShown, m_byCategory);
  // Names follow the order of m_byCategory after the empty entry: with groups A and B, index 1 is
  // A and index 2 is B.
  m_categoryNames.assign(1, kNone);
  for (const auto& group : m_byCategory) m_categoryNames.push_back(group.first);
  for (int32_t i : {kCategory1, kCategory2})
    if (GeUICombox* box = Combo(m_controls[size_t(i)])) box->SetItems(m_categoryNames);
  SetUnlocked(!m_byCategory.empty());
  // Must run before the fills, which read the category indexes set here, and after the names are
  // rebuilt, since those indexes point into them.
  SyncComboSelection();
  FillActivities(0);
  FillActivities(1);
  FillRecommendList();
}

void ZQUIPanelTeamPlatform::SetUnlocked(bool has) {
  // Unlocking holds until the next OnInit. Later level changes return here, so they do not
  // overwrite a punishment or state text or switch the buttons back on.
  if (m_unlocked) return;
  if (has) m_unlocked = true;
  EnableButtons(has);
  SetDescription(has ? m_normalDescription : std::string(kSmall) + GameText("ZQWARN_TP_LEVEL_NOTENOUGH"));
}

// Works out each pair's category from its chosen activity id. An id of 0, or a group not offered
// at this level, gives category 0, and the following FillActivities then clears the choice.
// m_categoryNames must already hold its empty entry.
void ZQUIPanelTeamPlatform::SyncComboSelection() {
  const AxTeamPlatformTable* table = FindStoredTable<AxTeamPlatformTable>();
  for (int32_t pair : {0, 1}) {
    const int64_t choice = GetChoice(pair);
    const std::string group = table && choice ? table->GetGroupText(int32_t(choice)) : std::string();
    // The search skips entry 0, so a group can only match a real category.
    const auto at = std::find(m_categoryNames.begin() + 1, m_categoryNames.end(), group);
    Category(pair) = !group.empty() && at != m_categoryNames.end() ? int32_t(at - m_categoryNames.begin()) : 0;
    if (GeUICombox* box = Combo(m_controls[size_t(pair == 0 ? kCategory1 : kCategory2)])) box->SelectItem(Category(pair));
  }
}

void ZQUIPanelTeamPlatform::SelectCategory(int32_t pair, int32_t index) {
  if (index < 0 || index >= int32_t(m_categoryNames.size())) index = 0;
  Category(pair) = index;
  Choice(pair) = 0;
  // Both pairs are refilled, because the activity just given up by this pair becomes available to
  // the other.
  FillActivities(0);
  FillActivities(1);
}

// Lists what one pair may choose: the activities of its category without the one the other pair
// holds, so the same activity cannot be picked twice. The empty category gives an empty list. Box
// item n stands for element n - 1, as item 0 is the empty entry.
std::vector<ZQUIPanelTeamPlatform::Activity> ZQUIPanelTeamPlatform::Offered(int32_t pair) const {
  std::vector<Activity> out;
  const int32_t category = GetCategory(pair);
  if (category <= 0 || category >= int32_t(m_categoryNames.size())) return out;
  const auto group = m_byCategory.find(m_categoryNames[size_t(category)]);
  if (group == m_byCategory.end()) return out;
  const int64_t other = GetChoice(1 - pair);
  for (Activity a : group->second)
    if (a->id != other) out.push_back(a);
  return out;
}

// Rebuilds the item list only and leaves the choice alone, which lets SelectActivity refresh both
// boxes after a pick.
void ZQUIPanelTeamPlatform::FillActivityItems(int32_t pair) {
  GeUICombox* box = Combo(m_controls[size_t(pair == 0 ? kContent1 : kContent2)]);
  if (!box) return;
  AxComboxClearItemsImpl(box);
  std::vector<std::string> items(1, kNone);
  for (Activity a : Offered(pair)) items.push_back(a->name.Get());
  box->SetItems(items);
}

void ZQUIPanelTeamPlatform::FillActivities(int32_t pair) {
  if (GeWindow* mark = m_controls[size_t(pair == 0 ? kOverTime1 : kOverTime2)]) mark->SetVisible(false);
  if (GetCategory(pair) >= int32_t(m_categoryNames.size())) {
    // SelectCategory calls back into this method, but with category 0, so the pair passes the test
    // the second time.
    SelectCategory(pair, 0);
    return;
  }
  GeUICombox* box = Combo(m_controls[size_t(pair == 0 ? kContent1 : kContent2)]);
  if (!box) return;
  FillActivityItems(pair);
  bool found = false;
  for (Activity a : Offered(pair)) {
    if (a->id != GetChoice(pair)) continue;
    found = true;
    box->SetText(a->name.Get());
    if (IsClosedNow(a, nullptr))
      if (GeWindow* mark = m_controls[size_t(pair == 0 ? kOverTime1 : kOverTime2)]) mark->SetVisible(true);
  }
  // The choice is no longer offered, for instance after a level or category change, so box and id
  // both go back to empty.
  if (!found) {
    box->SelectItem(0);
    Choice(pair) = 0;
  }
}

// n is the item index in the box. With three activities offered, 2 picks offered[1], while 4 is
// out of range and resets the pair to the empty category.
void ZQUIPanelTeamPlatform::SelectActivity(int32_t pair, int32_t n) {
  if (n <= 0) {
    Choice(pair) = 0;
    FillActivityItems(0);
    FillActivityItems(1);
    return;
  }
  const std::vector<Activity> offered = Offered(pair);
  if (n > int32_t(offered.size())) {
    if (GeUICombox* box = Combo(m_controls[size_t(pair == 0 ? kCategory1 : kCategory2)])) box->SelectItem(0);
    SelectCategory(pair, 0);
    return;
  }
  Activity chosen = offered[size_t(n - 1)];
  if (chosen->id == GetChoice(pair)) return;
  Choice(pair) = chosen->id;
  // Both lists change: the new pick leaves the other pair's list and the previous one returns to
  // it.
  FillActivityItems(0);
  FillActivityItems(1);
  if (IsClosedNow(chosen, nullptr))
    if (GeWindow* mark = m_controls[size_t(pair == 0 ? kOverTime1 : kOverTime2)]) mark->SetVisible(true);
}

void ZQUIPanelTeamPlatform::FillRecommendList() {
  auto* list = dynamic_cast<GeListview*>(m_controls[kRecommend].Get());
  if (!list) return;
  list->Clear();
  // Rows are appended in the walking order of m_byCategory. ApplyRecommendation counts through the
  // same order to turn a row number back into an activity, so the two loops must stay alike.
  for (const auto& group : m_byCategory)
    for (Activity a : group.second) {
      std::string window;
      const bool closed = IsClosedNow(a, &window);
      GeListview::Row row(3);
      row[0].text = a->name.Get();
      row[1].text = group.first;
      row[2].text = "(" + std::to_string(a->minLevel) + ")";
      for (GeListviewCell& cell : row) cell.marked = closed;
      // IsClosedNow fills window only for a closed activity, so open rows get no tooltip.
      if (closed) row[0].tooltip = window;
      list->AppendRow(std::move(row));
    }
  list->UpdateRows();
  // The last rows in view.
  list->GetScroll().SetPosition(list->GetScroll().GetMaximum());
}

void ZQUIPanelTeamPlatform::ApplyRecommendation() {
  if (m_selectedRecommendRow < 0) return;
  int32_t index = 0;
  Activity chosen = nullptr;
  for (const auto& group : m_byCategory)
    for (Activity a : group.second)
      if (index++ == m_selectedRecommendRow) chosen = a;
  // A row number past the last activity leaves chosen null and changes nothing.
  if (!chosen || chosen->id == m_first) return;
  // The new pick goes first and the old first moves to second. From 10 and 20, choosing 30 gives
  // 30 and 10, and choosing 20 swaps them to 20 and 10.
  if (m_first) m_second = m_first;
  m_first = chosen->id;
  // Happens when the first slot was empty: from 0 and 20, choosing 20 would otherwise put it in
  // both slots.
  if (m_second == m_first) m_second = 0;
  SyncComboSelection();
  FillActivities(0);
  FillActivities(1);
}

// Copies the platform's two ids over the local ones and tells whether either differed. Picks made
// in the boxes stay local until OK sends them, so a differing platform value replaces them here.
bool ZQUIPanelTeamPlatform::TakeChoices() {
  const AxTeamPlatform* platform = Platform();
  if (!platform) return false;
  if (platform->GetFirstExperience() == m_first && platform->GetSecondExperience() == m_second) return false;
  m_first = platform->GetFirstExperience();
  m_second = platform->GetSecondExperience();
  return true;
}

void ZQUIPanelTeamPlatform::Refresh() {
  if (PlayerLevel() == m_levelShown) {
    if (TakeChoices()) {
      SyncComboSelection();
      FillActivities(0);
      FillActivities(1);
    }
    // Refilled even when no choice changed, since the closed marks depend on the current time.
    FillRecommendList();
  } else {
    // Taken first, so the rebuild selects categories for the new ids. The result is not needed
    // because RefreshForLevel syncs the boxes itself.
    TakeChoices();
    RefreshForLevel();
  }
  if (AxTeamPlatform* platform = Platform()) platform->CheckUsable();
}

void ZQUIPanelTeamPlatform::RefreshSelection() {
  if (!TakeChoices()) return;
  SyncComboSelection();
  FillActivities(0);
  FillActivities(1);
}

void ZQUIPanelTeamPlatform::SetPunished() {
  // Until a level with activities has unlocked the tab, the level warning and the disabled buttons
  // must stay; ClearPunished, SetState and ShowWaiting start with the same test.
  if (!m_unlocked || !m_controls[kDescription]) return;
  EnableButtons(false);
  SetDescription(std::string(kSmall) + GameText("ZQERR_TP_PUNISH_BUFF"));
}

void ZQUIPanelTeamPlatform::ClearPunished() {
  if (!m_unlocked || !m_controls[kDescription]) return;
  EnableButtons(true);
  SetDescription(m_normalDescription);
  RefreshSelection();
}

void ZQUIPanelTeamPlatform::SetState(bool enabled, const char* text) {
  if (!m_unlocked || !m_controls[kDescription]) return;
  // The given text is used only for the disabled state; enabling brings back the normal
  // description.
  SetDescription(enabled ? m_normalDescription : std::string(kSmall) + (text ? text : ""));
  EnableButtons(enabled);
}

void ZQUIPanelTeamPlatform::ShowWaiting() {
  if (!m_unlocked || !m_controls[kDescription]) return;
  const AxTeamPlatform* platform = Platform();
  const AxTeamPlatformTable* table = FindStoredTable<AxTeamPlatformTable>();
  if (!platform || !table) return;
  const int64_t first = platform->GetFirstExperience(), second = platform->GetSecondExperience();
  if (!first && !second) return;
  const char* key = first && second ? "ZQWARN_TP_ON_WAITING_TWO" : "ZQWARN_TP_ON_WAITING_ONE";
  // The names are escaped; the game text is used as a format through the checked formatter.
  const std::string a = GeEscapeMarkupText(table->GetName(int32_t(first ? first : second)));
  const std::string b = GeEscapeMarkupText(table->GetName(int32_t(second)));
  char text[kTempTextSize];
  if (first && second) FormatInto(text, GameText(key).c_str(), a.c_str(), b.c_str());
  else FormatInto(text, GameText(key).c_str(), a.c_str());
  ShowTextOnGameErrorChannels(GAME_ERROR_TEAM, key, text);
  SetDescription(std::string(kSmall) + text);
  RefreshSelection();
}

void ZQUIPanelTeamPlatform::ShowConfirm() {
  if (m_controls[kConfirmForm]) m_controls[kConfirmForm]->SetVisible(true);
}
void ZQUIPanelTeamPlatform::HideConfirm() {
  if (m_controls[kConfirmForm]) m_controls[kConfirmForm]->SetVisible(false);
}
void ZQUIPanelTeamPlatform::SetConfirmTarget(const char* text) {
  if (m_controls[kConfirmTarget]) m_controls[kConfirmTarget]->SetText(text ? text : "");
}
void ZQUIPanelTeamPlatform::SetConfirmReward(const char* text) {
  if (m_controls[kConfirmReward]) m_controls[kConfirmReward]->SetText(text ? text : "");
}
void ZQUIPanelTeamPlatform::SetConfirmCount(int32_t n) {
  if (!m_controls[kConfirmCount]) return;
  char text[kTempTextSize];
  // Formats from the saved text each time, so earlier counts leave no trace in the next one.
  FormatInto(text, m_confirmCountFormat.c_str(), n);
  m_controls[kConfirmCount]->SetText(text);
}
bool ZQUIPanelTeamPlatform::IsConfirmVisible() const {
  return m_controls[kConfirmForm] && m_controls[kConfirmForm]->IsVisible(false);
}

int32_t ZQUIPanelTeamPlatform::OnMessage(const GeUIMSG& msg) {
  const auto is = [&](int32_t index) { return m_controls[size_t(index)] && m_controls[size_t(index)]->GetHandle() == msg.SrcWindowId; };
  AxTeamPlatform* platform = Platform();
  switch (msg.Msg) {
    case kTeamUiLButtonUp:
      if (is(kOk)) {
        // Either id may be 0 here; nothing is checked before the request.
        if (platform) platform->RequestEnter(m_first, m_second);
      } else if (is(kCancel)) {
        if (platform) platform->HideTeamPanel();
      } else if (is(kRecommendBtn)) {
        ApplyRecommendation();
      } else if (is(kEnter)) {
        // The form closes even when there is no platform to receive the answer. Closing it by its
        // close button counts as a rejection, like the leave button.
        HideConfirm();
        if (platform) platform->RequestAgree();
      } else if (is(kLeave) || is(kConfirmClose)) {
        HideConfirm();
        if (platform) platform->RequestReject();
      }
      break;
    case kTeamUiDoubleClick:
      if (is(kRecommend)) ApplyRecommendation();
      break;
    case kTeamUiListSelect:
      // Only remembers the row; the recommend button or a double click applies it later.
      if (is(kRecommend)) m_selectedRecommendRow = int32_t(msg.MsgData);
      break;
    case kTeamUiCheckChange:
      if (is(kLeaderChk) && platform)
        if (auto* box = dynamic_cast<GeCheckbox*>(m_controls[kLeaderChk].Get())) platform->SetWantLeader(box->IsChecked());
      break;
    case kTeamUiComboSelect:
      // MsgData is the item index in the box, with 0 for the empty entry. The first argument is
      // the pair number.
      if (is(kCategory1)) SelectCategory(0, int32_t(msg.MsgData));
      else if (is(kCategory2)) SelectCategory(1, int32_t(msg.MsgData));
      else if (is(kContent1)) SelectActivity(0, int32_t(msg.MsgData));
      else if (is(kContent2)) SelectActivity(1, int32_t(msg.MsgData));
      break;
    default: break;
  }
  return 0;
}
