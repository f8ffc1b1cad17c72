// The achievement book (main-layer panel 28, "winAchievementMain.fcf"): an overview page with the
// families' progress bars and counters, the points and the latest completed list, and category
// pages whose tabs, radio buttons, lists and category ids the scripts name ("GetAchAllPagesCount"
// ...). The achievement manager tells the book of completions and progress; a model reference
// opens it at an achievement.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/widgets/GeUIPulldown.h"

class AxAchModelRef;

// A pull-down entry of an achievement: its id in the keys, name, icon, points and completion.
// False (and the entry untouched) without a model.
bool FillAchievementBar(const AxAchModelRef& achievement, GeUIPBEntry& entry);

class AxIUIAchMainPage : public GeIUIPBSelect {
public:
  bool OnSelect(GeUIPulldownBar* bar) override { return OnSelectBar(bar); }
  virtual bool OnSelectBar(GeUIPulldownBar* bar) = 0;
  virtual void OnInit() = 0;
  virtual void Show(bool visible) = 0;
  virtual void OnAchievementProgress(int64_t id) {}
  virtual void OnAchievementChanged(int64_t id) = 0;
};

class AxUIAchMainOverviewPage : public AxIUIAchMainPage {
public:
  static constexpr int32_t kWindows = 16;
  enum : int32_t { kPage = 12, kPoints = 13, kPulldown = 14, kNoContent = 15 };
  bool OnSelectBar(GeUIPulldownBar* bar) override;
  void OnInit() override;
  void Show(bool visible) override;
  void OnAchievementChanged(int64_t id) override { Refresh(); }
  void Refresh();
  GeWindow* GetTab() const { return m_tab.Get(); }

private:
  std::array<GeWindowLink, kWindows> m_windows;
  GeWindowLink m_tab;
};

class AxUIAchCategoryPage : public AxIUIAchMainPage {
public:
  virtual bool Contains(int64_t id) = 0;
  virtual bool SelectAchievement(int64_t id) = 0;
  virtual void SetRefreshEnabled(bool on) = 0;
  virtual int32_t OnMessage(const GeUIMSG& msg) = 0;
};

class AxUIAchMainBasePage : public AxUIAchCategoryPage {
public:
  explicit AxUIAchMainBasePage(int32_t page);
  bool OnSelectBar(GeUIPulldownBar* bar) override;
  void OnInit() override;
  void Show(bool visible) override;
  void OnAchievementProgress(int64_t id) override;
  void OnAchievementChanged(int64_t id) override;
  bool Contains(int64_t id) override;
  bool SelectAchievement(int64_t id) override;
  void SetRefreshEnabled(bool on) override { m_refreshEnabled = on; }
  int32_t OnMessage(const GeUIMSG& msg) override;

  void Refresh();
  GeWindow* GetTab() const { return m_tab.Get(); }
  int32_t GetCategoryCount() const { return int32_t(m_categoryIds.size()); }
  int32_t GetCurrentIndex() const { return m_current; }
  int64_t GetSelectedId() const { return m_selected; }

protected:
  // The requirement windows of the achievement into the bar; false without the achievement.
  bool FillContent(GeUIPulldownBar* bar, int64_t id);

  int32_t m_page;
  GeWindowLink m_tab, m_pageWindow, m_pulldown;
  std::vector<GeWindowLink> m_categoryWindows;
  std::vector<int32_t> m_categoryIds;
  int32_t m_current = 0;
  int64_t m_selected = 0;
  bool m_refreshEnabled = true;
};

// A page with a hidden category (34): its button shows once one hidden achievement is listed.
class AxUIAchMainHasHidePage : public AxUIAchMainBasePage {
public:
  static constexpr int32_t kHiddenCategory = 34;
  explicit AxUIAchMainHasHidePage(int32_t page);
  void OnInit() override;
  void Show(bool visible) override;
  void OnAchievementChanged(int64_t id) override;
  int32_t GetHiddenIndex() const { return m_hiddenIndex; }

private:
  void CheckHidden();

  int32_t m_hiddenIndex = -1;
  bool m_checkPending = true;
};

class AxUIPanelAchievementMain : public AxNamedPanel {
public:
  AxUIPanelAchievementMain();
  ~AxUIPanelAchievementMain() override;

  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;
  void SelectPage(AxIUIAchMainPage* page);
  void OnAchievementChanged(int64_t id);
  void OnAchievementProgress(int64_t id);
  // Opens the book at the page, category and entry of the achievement; nothing when no page has it.
  void ShowAchievement(int64_t id);

  AxIUIAchMainPage* GetCurrentPage() const { return m_current; }
  AxUIAchMainOverviewPage& GetOverview() { return m_overview; }
  int32_t GetPageCount() const { return int32_t(m_pages.size()); }
  AxUIAchMainBasePage& GetPage(int32_t index) { return *m_pages[size_t(index)]; }

private:
  GeWindowLink m_mainForm, m_close;
  AxUIAchMainOverviewPage m_overview;
  std::vector<std::unique_ptr<AxUIAchMainBasePage>> m_pages;
  AxIUIAchMainPage* m_current = nullptr;
};
