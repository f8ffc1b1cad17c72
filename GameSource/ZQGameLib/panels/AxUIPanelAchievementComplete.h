// The completion popups (main-layer panel 29, "winAchievementComplete.fcf"): three floating forms
// "AchievementCompleteForm1..3", each showing a completed achievement's name, points and icon with
// its halo and sound for 8 s, then fading out through its alpha tween; a click on the body opens
// the book at the achievement, the share button tells the scripts.
#pragma once
#include <array>
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/widgets/GeEffectImage.h"

class AxAchModelRef;
class GeUINif;
class GeUIWindowTimeInterpolator;

class AxUIAchCompletePanel : public GeEffectImageStopListener {
public:
  static constexpr float kDisplaySeconds = 8.0f;
  // The windows of one set, in this order.
  enum SetWindow : int32_t { kGroup, kTitle, kPoint, kIcon, kEffect, kMurmurBroad, kMurmurBtn, kSetWindows };

  AxUIAchCompletePanel(GeUIPanel& owner, int32_t group) : m_owner(owner), m_group(group) {}
  ~AxUIAchCompletePanel() override;

  // Finds the form, the NIF window, the tween and both sets; the Low set is current.
  void OnInit();
  bool IsShown();
  void Show(const AxAchModelRef& achievement);
  void Update(float seconds);
  // The halo played once: the NIF window shows and the second sound plays.
  void OnEffectImageStopped() override;
  void OnMessage(const GeUIMSG& msg);
  // Shows and enables the share banner and button when this popup shows the id.
  bool ShowMurmurButton(int32_t id);

  uint32_t GetFormHandle() const;
  float GetRemainingTime() const { return m_remaining; }
  int64_t GetShownId() const { return m_shownId; }
  bool IsHighSet() const { return m_current == &m_high; }

private:
  using Set = std::array<GeWindowLink, kSetWindows>;
  GeWindow* Current(SetWindow which) const { return m_current ? (*m_current)[which].Get() : nullptr; }
  GeEffectImage* CurrentEffect() const;
  GeUIWindowTimeInterpolator* Tween() const;
  // The halo forgets this popup and stops.
  void DetachEffect();
  void Hide();

  GeUIPanel& m_owner;
  int32_t m_group;
  GeWindowLink m_form, m_nif, m_alpha;
  Set m_low, m_high;
  Set* m_current = nullptr;
  GeEffectImage* m_listenedEffect = nullptr;
  float m_remaining = 0.0f;
  int64_t m_shownId = 0;
};

class AxUIPanelAchievementComplete : public AxNamedPanel {
public:
  static constexpr int32_t kPopups = 3;
  AxUIPanelAchievementComplete();
  ~AxUIPanelAchievementComplete() override;

  void OnInit() override;
  void Update(float seconds) override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  // The first free popup takes the achievement; with all three shown popup 0 starts again.
  void ShowAchievement(const AxAchModelRef& achievement);
  // The popup index (0..2) that shows the id and got its share button, else -1.
  int32_t ShowMurmurButton(int32_t id);
  AxUIAchCompletePanel& GetPopup(int32_t index) { return *m_popups[size_t(index)]; }

private:
  std::array<AxUIAchCompletePanel*, kPopups> m_popups{};
};

// The share button of the shown popup of the achievement on the panel (the scripts'
// "AxAchvShowMurmurBtn"): its index, -1 without the panel or such a popup.
int32_t AxAchvShowMurmurBtnImpl(AxUIPanelAchievementComplete* panel, int32_t id);
