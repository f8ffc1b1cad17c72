// The instance panels the instance handlers fill: the QSZ panel (main-layer panel 36) with its timer,
// combo and progress texts, and the tower panel (55) with its five dialogs, each holding a countdown.
#pragma once
#include <array>
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class GeWindow;

class AxUIPanelInstanceQSZInfo : public AxNamedPanel {
public:
  // The controls in lookup order.
  enum Control : int32_t { kForm, kTimer, kEffect, kPad, kShowButton, kHideButton, kPoint, kProgress, kControlCount };
  static const char* const kControlNames[kControlCount];

  AxUIPanelInstanceQSZInfo() : AxNamedPanel("AxUIPanelInstanceQSZInfo") {}
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // "%02d:%02d:%02d" of the seconds.
  void SetRemainingSeconds(int32_t seconds);
  // "%d 连击".
  void SetPoint(int32_t point);
  // "%d%%" of current * 100 / total (0 for no total).
  void SetProgress(int32_t current, int32_t total);
  GeWindow* GetControl(int32_t index) const;

private:
  std::array<GeWindowLink, kControlCount> m_controls{};
  int32_t m_seconds = 0;
  int32_t m_point = 0;
  int32_t m_progressCurrent = 0;
  int32_t m_progressTotal = 0;
};

class AxUIPanelInstanceTTT : public AxNamedPanel {
public:
  // The dialogs by the index of their form among the controls.
  enum Dialog : int32_t { kSuccess, kFail, kFinish, kHistory, kCannotEnter, kDialogCount };
  static constexpr int32_t kControlCount = 44;
  static const char* const kControlNames[kControlCount];
  static constexpr int32_t kTopLevel = 140;

  AxUIPanelInstanceTTT() : AxNamedPanel("AxUIPanelInstanceTTT") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  void HideAll();
  // Redraws the countdown of the dialog shown.
  void Refresh();
  // The level's start in the success dialog (the record dialog for the second layout): the level,
  // today's entries and the seconds left.
  void ShowStart(int32_t level, int32_t normalEntries, int32_t goodsEntries, int64_t seconds, bool secondLayout);
  // The finished dialog (full) or the cannot-enter dialog with the level.
  void ShowLevel(int32_t level, bool full, int64_t seconds);
  // The record dialog with the result's level, time and HP left; it waits for a button.
  void ShowResult(int32_t level, int64_t useSeconds, int32_t hpPercent);

  GeWindow* FindControl(const char* name) const;
  GeWindow* GetDialogForm(int32_t dialog) const;
  // The first shown dialog, -1 for none.
  int32_t GetShownDialog() const;
  float GetCountdown() const { return m_countdown; }

private:
  void Open(int32_t dialog, int64_t seconds);
  void ShowCountdown(int32_t dialog);

  std::array<GeWindowLink, kControlCount> m_controls{};
  std::array<GeWindowLink, 2> m_entryTexts{};
  float m_countdown = 0.0f;
  bool m_counting = false;
};
