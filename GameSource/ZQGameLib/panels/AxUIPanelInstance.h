// The instance panels of the main layer: the info panel (35) with the remaining time, its fold-out
// area and the leave question; the point panel (76) that adds a point counter; the QSZ panel (36)
// that shows the counter as combos and a progress; and the tower panel (55) with its five result
// dialogs, each counting down, whose buttons send the player's choice (14601).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class GeWindow;

class AxUIPanelInstanceInfo : public AxNamedPanel {
public:
  // The controls by index; the point panels add 6 and 7.
  enum Control : int32_t { kForm, kTimer, kEffect, kFoldOut, kShowButton, kHideButton, kPoint, kProgress };
  static constexpr const char* kLeaveQuestion = "确认离开吗？";
  static constexpr uint32_t kLeaveRequest = 2121;

  AxUIPanelInstanceInfo() : AxUIPanelInstanceInfo("AxUIPanelInstanceInfo") {}
  ~AxUIPanelInstanceInfo() override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  virtual void SetPoint(int32_t) {}

  // "%02d:%02d:%02d" of the remaining seconds in the timer text.
  void UpdateTimerText();
  void SetRemainingSeconds(int32_t seconds) { m_seconds = seconds; }
  int32_t GetRemainingSeconds() const { return m_seconds; }
  const char* GetTimerText() const { return m_timerText; }
  // The two-button leave question; its confirmation sends the instance manager's leave request.
  void AskLeave();
  uint32_t GetLeaveBox() const { return m_leaveBox; }
  GeWindow* GetControl(int32_t index) const;

protected:
  AxUIPanelInstanceInfo(const char* className) : AxNamedPanel(className) {}
  // The class's control names in lookup order.
  virtual std::vector<const char*> ControlNames() const;
  void LookUpControls();
  void SetControlText(int32_t index, const char* text) const;

private:
  std::vector<GeWindowLink> m_controls;
  uint32_t m_otherBox = 0;
  uint32_t m_leaveBox = 0;
  int32_t m_seconds = 0;
  char m_timerText[50] = {};
};

class AxUIPanelInstancePoint : public AxUIPanelInstanceInfo {
public:
  AxUIPanelInstancePoint() : AxUIPanelInstancePoint("AxUIPanelInstancePoint") {}
  void OnInit() override;
  void SetPoint(int32_t point) override;
  virtual void RefreshPoint();
  int32_t GetPoint() const { return m_point; }

protected:
  AxUIPanelInstancePoint(const char* className) : AxUIPanelInstanceInfo(className) {}
  std::vector<const char*> ControlNames() const override;

private:
  int32_t m_point = 0;
};

class AxUIPanelInstanceQSZInfo : public AxUIPanelInstancePoint {
public:
  AxUIPanelInstanceQSZInfo() : AxUIPanelInstancePoint("AxUIPanelInstanceQSZInfo") {}
  void OnInit() override;
  // "%d 连击".
  void RefreshPoint() override;
  // "%d%%" of current * 100 / total (0 for no total).
  void SetProgress(int32_t current, int32_t total);

protected:
  std::vector<const char*> ControlNames() const override;

private:
  int32_t m_progressTotal = 0;
  int32_t m_progressCurrent = 0;
};

class AxUIPanelInstanceTTT : public AxNamedPanel {
public:
  // The dialogs by the index of their form among the controls.
  enum Dialog : int32_t { kSuccess, kFail, kFinish, kHistory, kCannotEnter, kDialogCount };
  // The player's choices of request 14601 (kind 2).
  enum Operation : int32_t { kNextFloor = 2, kChallengeAgain = 3, kGiveUp = 4 };
  static constexpr int32_t kControlCount = 44;
  static const char* const kControlNames[kControlCount];
  static constexpr int32_t kTopFloor = 140;
  static constexpr uint32_t kRequestId = 14601;
  static constexpr size_t kRequestBytes = 2448;
  static constexpr const char* kGiveUpQuestion = "确定放弃本次挑战？";

  AxUIPanelInstanceTTT() : AxNamedPanel("AxUIPanelInstanceTTT") {}
  void Update(float elapsed) override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // Hides the dialogs; an open give-up box is answered as cancelled and forgotten.
  void HideAll();
  void SendTttRequest(int32_t operation);
  void AskGiveUp();
  void ShowChallengeSuccess(int32_t floor, int32_t time, int32_t hpLoss, int32_t countdownSeconds);
  void ShowChallengeFail(int32_t bossHp, int32_t oldBossHp, int32_t countdownSeconds, bool retryAllowed,
                         int64_t retryCost);
  void ShowChallengeFinish(int32_t floor, int32_t time, int32_t hpLoss, int32_t countdownSeconds);
  void ShowHistorySuccess(int32_t floor, int32_t time, int32_t oldTime, int32_t hpLoss, int32_t oldHpLoss,
                          int32_t countdownSeconds);
  void ShowCannotEnterNext(int32_t floor, bool firstTitle, int32_t countdownSeconds);

  GeWindow* FindControl(const char* name) const;
  GeWindow* GetDialogForm(int32_t dialog) const;
  // The first dialog shown with its ancestors, -1 for none.
  int32_t GetShownDialog() const;
  float GetCountdown() const { return m_countdown; }
  uint32_t GetGiveUpBox() const { return m_giveUpBox; }

private:
  // Hides the others, keeps the countdown (+ 0.5 s), restarts the effect and shows the dialog.
  void Open(int32_t dialog, int32_t countdownSeconds);
  void SetText(int32_t control, const std::string& text) const;
  void FillPowers(int32_t levelControl, int32_t selfControl, int32_t monsterControl, int32_t next) const;

  std::array<GeWindowLink, kControlCount> m_controls{};
  uint32_t m_giveUpBox = 0;
  int32_t m_floor = 0;
  int32_t m_time = 0, m_oldTime = 0;
  int32_t m_hpLoss = 0, m_oldHpLoss = 0;
  int32_t m_bossHp = 0, m_oldBossHp = 0;
  float m_countdown = 0.0f;
};
