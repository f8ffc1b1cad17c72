/*
 * Fills the achievement book: an overview page with totals and latest entries, plus category pages
 * whose number, categories and window names come from Lua. The panel keeps one current page and
 * sends it the change and progress notices; other pages catch up because Show(true) refreshes
 * them. Clicks are offered to the pages' category buttons first, then matched against the close
 * button and the tabs. Pages turn ids into bars through FillAchievementBar, and BarId turns a bar
 * back into its id. Pages are created in the constructor, but their windows are linked only in
 * OnInit.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementMain.h"

#include <cstdio>
#include <string>
#include <utility>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "engine/modules/GeLuaCall.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"

namespace {
constexpr uint32_t kBookButtonClick = 401;

// The window of the name; a missing one is reported in a message box.
GeWindowLink FindBookWindow(const std::string& name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui ? ui->FindWindow(name.c_str(), "") : nullptr;
  if (!window) AxShowLayoutWindowMissing(name.c_str());
  return GeWindowLink(window);
}

// The page scripts' answers: 0, "" or false when the call fails or answers another type.
int32_t BookLuaInt(const char* function, int32_t a, int32_t b = 0, bool two = false) {
  double value = 0.0;
  GeLuaCall call(function);
  const bool ok = two ? call.Invoke(GeLuaReadNumber, &value, a, b) : call.Invoke(GeLuaReadNumber, &value, a);
  // The self-comparison rejects NaN, and the bounds keep the cast in range; 7.9 becomes 7. Both
  // bounds are exclusive, so -2147483648 itself gives 0.
  return ok && value == value && value > -2147483648.0 && value < 2147483648.0 ? int32_t(value) : 0;
}
std::string BookLuaText(const char* function, int32_t a, int32_t b = 0, bool two = false) {
  std::string text;
  GeLuaCall call(function);
  // A failed call must not leave text behind, as the result is used directly as a window name.
  if (!(two ? call.Invoke(GeLuaReadText, &text, a, b) : call.Invoke(GeLuaReadText, &text, a))) text.clear();
  return text;
}
bool BookLuaBool(const char* function, int32_t a) {
  bool value = false;
  return GeLuaCall(function).Invoke(GeLuaReadBool, &value, a) && value;
}

int64_t BarId(const GeUIPulldownBar* bar) {
  const GeUIPBEntry& e = bar->GetEntry();
  // Reverses the split made in FillAchievementBar. The low half goes through uint32_t to stop sign
  // extension: id 4294967295 is stored as low -1, high 0, and without the cast the low half would
  // fill the high bits and give -1.
  return int64_t((uint64_t(uint32_t(e.KeyHigh)) << 32) | uint32_t(e.KeyLow));
}

void ShowBookWindow(GeWindow* window, bool visible) {
  if (window) window->SetVisible(visible);
}

// OnInit stores each window under its position here, and kOverviewFamilies refers to these
// positions: {5, 4, 5} fills AxAchQuestBar and AxAchQuestCounter from category 5. Moving a name
// means changing that table and the window enum too.
const char* const kOverviewNames[AxUIAchMainOverviewPage::kWindows] = {
    "AxAchFinishRadioBar", "AxAchFinishRadioCounter", "AxAchGeneralBar",     "AxAchGeneralCounter",
    "AxAchQuestBar",       "AxAchQuestCounter",       "AxAchPVPBar",         "AxAchPVPCounter",
    "AxAchInstanceBar",    "AxAchInstanceCounter",    "AxAchActivityBar",    "AxAchActivityCounter",
    "AxAchOverviewPage",   "AxAchPointsCounter",      "AxAchOverviewPulldown", "AxAchOverviewNoContent"};
// (category, bar window, counter window) of the overview.
constexpr int32_t kOverviewFamilies[6][3] = {{1, 0, 1}, {2, 2, 3}, {5, 4, 5}, {4, 6, 7}, {7, 8, 9}, {8, 10, 11}};
}  // namespace

bool FillAchievementBar(const AxAchModelRef& achievement, GeUIPBEntry& entry) {
  AxAchInfo info;
  // On false the caller's entry is left untouched. Past this point it is reset first, so a reused
  // entry keeps nothing from an earlier achievement.
  if (!achievement.FillInfo(info)) return false;
  entry = GeUIPBEntry{};
  entry.KeyLow = int32_t(uint32_t(uint64_t(info.id)));
  entry.KeyHigh = int32_t(uint32_t(uint64_t(info.id) >> 32));
  entry.Finished = info.completed;
  entry.Expandable = true;
  entry.MainTitle = std::move(info.name);
  entry.OtherTitle = std::move(info.desc);
  entry.IconName = std::move(info.iconPath);
  entry.PointText = std::move(info.pointsText);
  return true;
}

// ---- overview

void AxUIAchMainOverviewPage::OnInit() {
  for (int32_t i = 0; i < kWindows; ++i) m_windows[size_t(i)] = FindBookWindow(kOverviewNames[i]);
  if (auto* pulldown = dynamic_cast<GeUIPulldown*>(m_windows[kPulldown].Get())) pulldown->SetSelectHandler(this);
  m_tab = FindBookWindow("AxAchOverviewTab");
}

void AxUIAchMainOverviewPage::Show(bool visible) {
  ShowBookWindow(m_windows[kPage].Get(), visible);
  if (visible) Refresh();
}

void AxUIAchMainOverviewPage::Refresh() {
  for (const auto& family : kOverviewFamilies) {
    AxAchCategoryProxy category(family[0]);
    const int32_t count = category.GetCount(), finished = category.GetFinishedCount();
    // An empty category counts as a total of 1, which avoids dividing by zero and reads "0/1".
    // With 12 achievements and 3 finished the bar gets 0.25 and the counter "3/12".
    const int32_t total = count < 1 ? 1 : count, done = finished < 0 ? 0 : finished;
    if (auto* bar = dynamic_cast<GeProgress*>(m_windows[size_t(family[1])].Get()))
      bar->SetProgress(float(done) / float(total));
    if (GeWindow* counter = m_windows[size_t(family[2])].Get()) {
      char text[32];
      std::snprintf(text, sizeof text, "%d/%d", done, total);
      counter->SetText(text);
    }
  }
  if (GeWindow* points = m_windows[kPoints].Get()) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", AxAchCategoryProxy(1).GetPoints());
    points->SetText(text);
  }
  auto* pulldown = dynamic_cast<GeUIPulldown*>(m_windows[kPulldown].Get());
  if (!pulldown) return;
  std::vector<int64_t> ids;
  AxAchCategoryProxy(AxAchManager::kLatestCategory).CollectModels(ids);
  std::vector<GeUIPBEntry> bars;
  for (int64_t id : ids) {
    GeUIPBEntry entry;
    // An id whose info cannot be filled gets no bar, rather than a blank one.
    if (FillAchievementBar(AxAchModelRef(id), entry)) bars.push_back(std::move(entry));
  }
  pulldown->SetEntries(bars);
  ShowBookWindow(m_windows[kNoContent].Get(), ids.empty());
}

bool AxUIAchMainOverviewPage::OnSelectBar(GeUIPulldownBar* bar) {
  if (!bar) return false;
  // Bars of the overview are not filled with requirements; selecting one leads on to the
  // achievement through its id.
  AxAchModelRef(BarId(bar)).OpenLatestInSeries();
  return true;
}

// ---- category pages

AxUIAchMainBasePage::AxUIAchMainBasePage(int32_t page) : m_page(page) {
  int32_t count = BookLuaInt("GetAchPageCount", page);
  // A negative answer would become a huge size_t in the resize below. A failed call gives 0, a
  // page without categories.
  if (count < 0) count = 0;
  m_categoryWindows.resize(size_t(count));
  m_categoryIds.assign(size_t(count), 0);
}

void AxUIAchMainBasePage::OnInit() {
  for (int32_t c = 1; c <= GetCategoryCount(); ++c) {
    // The scripts count categories from 1, the vectors from 0: category 1 is stored at index 0.
    // Ids and windows must stay parallel, since a click finds the window's index and uses it for
    // the id.
    m_categoryIds[size_t(c - 1)] = BookLuaInt("GetAchPageCategoryID", m_page, c, true);
    m_categoryWindows[size_t(c - 1)] = FindBookWindow(BookLuaText("GetAchPageCategoryWindow", m_page, c, true));
  }
  m_pageWindow = FindBookWindow(BookLuaText("GetAchPageWindowName", m_page));
  m_pulldown = FindBookWindow(BookLuaText("GetAchPagePulldownName", m_page));
  m_tab = FindBookWindow(BookLuaText("GetAchPageTabName", m_page));
}

void AxUIAchMainBasePage::Show(bool visible) {
  ShowBookWindow(m_pageWindow.Get(), visible);
  if (auto* pulldown = dynamic_cast<GeUIPulldown*>(m_pulldown.Get())) {
    pulldown->SetVisible(visible);
    // Only a visible page listens to its pulldown, so a hidden one does not answer selections.
    pulldown->SetSelectHandler(visible ? this : nullptr);
  }
  if (visible) Refresh();
}

void AxUIAchMainBasePage::Refresh() {
  auto* pulldown = dynamic_cast<GeUIPulldown*>(m_pulldown.Get());
  // ShowAchievement switches refreshing off for a while; the range test covers pages without
  // categories and a current index outside the list.
  if (!m_refreshEnabled || !pulldown || m_current < 0 || m_current >= GetCategoryCount()) return;
  std::vector<int64_t> ids;
  AxAchCategoryProxy(m_categoryIds[size_t(m_current)]).CollectModels(ids);
  std::vector<GeUIPBEntry> bars;
  bars.reserve(ids.size());
  for (int64_t id : ids) {
    GeUIPBEntry entry;
    if (FillAchievementBar(AxAchModelRef(id), entry)) bars.push_back(std::move(entry));
  }
  pulldown->SetEntries(bars);
  // The entries were just replaced, so the remembered bar has to be selected again by its key. 0
  // stands for no selection.
  if (m_selected)
    pulldown->SelectByKey(int32_t(uint32_t(uint64_t(m_selected))), int32_t(uint32_t(uint64_t(m_selected) >> 32)));
}

bool AxUIAchMainBasePage::FillContent(GeUIPulldownBar* bar, int64_t id) {
  const AxAchModelRef achievement(id);
  const std::vector<AxAchRequireState>* states = achievement.GetRequireStates();
  // False means there is nothing to show for the id. A requirement without a widget is skipped
  // below, and the result is still true.
  if (achievement.IsEmpty() || !states) return false;
  for (const AxAchRequireState& state : *states)
    if (GeWindow* window = AxRequireProxy(state.kind).CreateWidget(state)) bar->AddContent(window);
  return true;
}

bool AxUIAchMainBasePage::OnSelectBar(GeUIPulldownBar* bar) {
  if (!bar) return false;
  // Remembered before the content is filled, so Refresh can select the bar again even if filling
  // fails now.
  m_selected = BarId(bar);
  return FillContent(bar, m_selected);
}

void AxUIAchMainBasePage::OnAchievementProgress(int64_t id) {
  auto* pulldown = dynamic_cast<GeUIPulldown*>(m_pulldown.Get());
  if (!pulldown || !Contains(id)) return;
  GeUIPulldownBar* open = pulldown->GetSelected();
  // Progress only changes the requirement widgets, so nothing is done unless this achievement's
  // bar is open. A closed bar gets current values when it is next selected.
  if (!open || !open->IsExpanded() || BarId(open) != id) return;
  // The old widgets must go first, or FillContent would add a second set below them.
  open->ClearContent();
  FillContent(open, id);
  open->RefreshContent();
}

void AxUIAchMainBasePage::OnAchievementChanged(int64_t id) {
  if (m_current < 0 || m_current >= GetCategoryCount()) return;
  // A change in another category of this page needs no work here, because choosing that category
  // refreshes the list.
  if (AxAchModelRef(id).GetCategoryId() == m_categoryIds[size_t(m_current)]) Refresh();
}

bool AxUIAchMainBasePage::Contains(int64_t id) {
  // Membership is decided by category alone: the id belongs here if its category is one of the
  // page's, whether or not the list has a bar for it.
  const int32_t category = AxAchModelRef(id).GetCategoryId();
  for (int32_t c : m_categoryIds)
    if (c == category) return true;
  return false;
}

bool AxUIAchMainBasePage::SelectAchievement(int64_t id) {
  const int32_t category = AxAchModelRef(id).GetCategoryId();
  for (int32_t i = 0; i < GetCategoryCount(); ++i) {
    if (m_categoryIds[size_t(i)] != category) continue;
    if (auto* radio = dynamic_cast<GeRadioButton*>(m_categoryWindows[size_t(i)].Get())) {
      // The index and selection are set here without waiting for a click message. Both must be in
      // place before Refresh, which lists m_current and selects m_selected.
      radio->SetChecked(true);
      m_current = i;
      m_selected = id;
      Refresh();
    }
    return true;
  }
  return false;
}

int32_t AxUIAchMainBasePage::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kBookButtonClick) return 0;
  for (int32_t i = 0; i < GetCategoryCount(); ++i) {
    GeWindow* window = m_categoryWindows[size_t(i)].Get();
    if (!window || window->GetHandle() != msg.SrcWindowId) continue;
    if (i != m_current) {
      // The remembered achievement belongs to the category being left, so it is dropped. A click
      // on the category already shown keeps the selection and the list.
      m_selected = 0;
      m_current = i;
      Refresh();
    }
    return 1;
  }
  return 0;
}

// The script's index counts from 1, so 3 becomes 2. A failed call gives 0 and thus -1, which
// CheckHidden takes as no hidden category.
AxUIAchMainHasHidePage::AxUIAchMainHasHidePage(int32_t page)
    : AxUIAchMainBasePage(page), m_hiddenIndex(BookLuaInt("GetAchHidePageIndex", page) - 1) {}

void AxUIAchMainHasHidePage::OnInit() {
  AxUIAchMainBasePage::OnInit();
  m_checkPending = true;
}

void AxUIAchMainHasHidePage::Show(bool visible) {
  AxUIAchMainBasePage::Show(visible);
  if (visible) CheckHidden();
}

void AxUIAchMainHasHidePage::CheckHidden() {
  if (m_hiddenIndex < 0 || m_hiddenIndex >= GetCategoryCount() || !m_checkPending) return;
  GeWindow* window = m_categoryWindows[size_t(m_hiddenIndex)].Get();
  if (!window) return;
  std::vector<int64_t> ids;
  AxAchCategoryProxy(m_categoryIds[size_t(m_hiddenIndex)]).CollectModels(ids);
  window->SetVisible(!ids.empty());
  // The check repeats while the category is empty and its button hidden. Once it holds an
  // achievement the button is shown and later calls return early.
  m_checkPending = ids.empty();
}

void AxUIAchMainHasHidePage::OnAchievementChanged(int64_t id) {
  if (AxAchModelRef(id).GetCategoryId() == kHiddenCategory) {
    // The button is updated even when another category is open; the list is rebuilt only if the
    // hidden category is the current one.
    CheckHidden();
    if (m_hiddenIndex == m_current) Refresh();
  }
  AxUIAchMainBasePage::OnAchievementChanged(id);
}

// ---- the book

AxUIPanelAchievementMain::AxUIPanelAchievementMain() : AxNamedPanel("AxUIPanelAchievementMain", 0.1f) {
  // The page scripts must be loaded before the panel is constructed, since the pages are fixed
  // here. If the call fails the count is 0 and only the overview exists.
  const int32_t count = BookLuaInt("GetAchAllPagesCount", 0);
  for (int32_t i = 1; i <= count; ++i) {
    if (BookLuaBool("GetAchPageHasHide", i)) m_pages.push_back(std::make_unique<AxUIAchMainHasHidePage>(i));
    else m_pages.push_back(std::make_unique<AxUIAchMainBasePage>(i));
  }
  m_current = &m_overview;
}

AxUIPanelAchievementMain::~AxUIPanelAchievementMain() = default;

void AxUIPanelAchievementMain::OnInit() {
  m_mainForm = FindBookWindow("AxAchievementMain");
  m_close = FindBookWindow("AxAchievementMainClose");
  m_overview.OnInit();
  for (auto& page : m_pages) page->OnInit();
}

void AxUIPanelAchievementMain::SelectPage(AxIUIAchMainPage* page) {
  if (!page || page == m_current) return;
  // The old page is hidden before the new one is shown. If both use the same pulldown, the reverse
  // order would hide it again and clear the new page's select handler.
  if (m_current) m_current->Show(false);
  m_current = page;
  m_current->Show(true);
}

int32_t AxUIPanelAchievementMain::OnMessage(const GeUIMSG& msg) {
  for (auto& page : m_pages)
    if (page->OnMessage(msg) == 1) return UMR_HANDLE;
  if (msg.Msg != kBookButtonClick) return UMR_PASS;
  GeWindow* close = m_close.Get();
  GeWindow* tab = m_overview.GetTab();
  if (close && msg.SrcWindowId == close->GetHandle()) {
    ShowForm(GUPSS_HIDE);
  } else if (tab && msg.SrcWindowId == tab->GetHandle()) {
    SelectPage(&m_overview);
  } else {
    for (auto& page : m_pages)
      if (GeWindow* pageTab = page->GetTab(); pageTab && msg.SrcWindowId == pageTab->GetHandle()) SelectPage(page.get());
  }
  // A button click that reaches this point counts as handled even if it matched no window; other
  // messages have already been passed on.
  return UMR_HANDLE;
}

void AxUIPanelAchievementMain::OnSwitch(uint32_t form, bool shown) {
  // Showing the current page again refreshes it, so changes made while the book was closed appear
  // on opening.
  if (shown && m_current) m_current->Show(true);
}

void AxUIPanelAchievementMain::OnAchievementChanged(int64_t id) {
  if (m_current) m_current->OnAchievementChanged(id);
}

void AxUIPanelAchievementMain::OnAchievementProgress(int64_t id) {
  if (m_current) m_current->OnAchievementProgress(id);
}

void AxUIPanelAchievementMain::ShowAchievement(int64_t id) {
  for (auto& page : m_pages) {
    if (!page->Contains(id)) continue;
    auto* tab = dynamic_cast<GeRadioButton*>(page->GetTab());
    if (!tab) return;
    // Switching page and opening the form can each trigger a refresh, which would list the
    // previously chosen category first. Refreshing is held back until both are done, and must be
    // back on before SelectAchievement, whose own Refresh builds the final list.
    page->SetRefreshEnabled(false);
    tab->SetChecked(true);
    SelectPage(page.get());
    ShowForm(GUPSS_SHOW);
    page->SetRefreshEnabled(true);
    page->SelectAchievement(id);
    return;
  }
}
