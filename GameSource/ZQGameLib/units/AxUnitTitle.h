// Unit titles: the hit-point bar with its level, the flag plate and the cast bar that float over
// a character's head, built from cached head-panel windows and placed at the projected head
// point each frame. AxUnitTitleMgr keeps every live title.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"

class GeWindow;
class Man;
class Unit;

// A window a title holds: looked up again on every use, so one the interface destroyed (its tree
// cleared, a script's destroy) reads as null and is never touched.
class AxTitleWindow {
public:
  AxTitleWindow() = default;
  AxTitleWindow& operator=(GeWindow* window);
  // Null once the window is gone.
  GeWindow* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  GeWindow* operator->() const { return Get(); }

private:
  GeWindow* m_window = nullptr;
  uint32_t m_handle = 0, m_serial = 0;
};

// The head point: screen x, y and depth.
struct AxHeadPoint {
  float x = 0.0f, y = 0.0f, depth = 0.0f;
};

class AxUnitTitleControl {
public:
  virtual ~AxUnitTitleControl() = default;
  GeWindow* GetWindow() const { return m_window.Get(); }
  int32_t GetStyle() const { return m_style; }
  float GetOffset() const { return m_offset; }
  float GetExtraOffset() const { return m_extraOffset; }
  void SetExtraOffset(float value) { m_extraOffset = value; }
  bool IsDepthFixed() const { return m_depthFixed; }
  // Sets the window's depth for its whole tree and keeps it from then on.
  void FixDepth(float depth);
  // Centred over the head point, offset + extra offset above it.
  void SetPosition(const AxHeadPoint& head);
  void Hide();
  // The interface destroyed the window tree: the window (and its parts) are dropped untouched,
  // and the style is forgotten so that the next one set takes a new window.
  virtual void ForgetWindow();

protected:
  // The cache's window of the kind and style, else a clone of the head panel's template.
  GeWindow* TakeWindow(int32_t kind, int32_t style);
  // Back to its cache, or destroyed when the style has none.
  void GiveBack(int32_t kind);
  // "Offset" of the window (atoi; 0 when not finite or missing).
  void ReadOffset();

  AxTitleWindow m_window;
  bool m_depthFixed = false;
  float m_offset = 0.0f;
  float m_extraOffset = 0.0f;
  int32_t m_style = -1;
};

class AxUnitTitleHP : public AxUnitTitleControl {
public:
  static constexpr int32_t kStyles = 7;
  AxUnitTitleHP() { m_extraOffset = 30.0f; }
  ~AxUnitTitleHP() override { Release(); }
  void SetStyle(int32_t index);
  void Release() { SetStyle(-1); }
  void SetRatio(float ratio);
  // "??" for 0.
  void SetLevel(int32_t level);
  GeWindow* GetBar() const { return m_bar.Get(); }
  GeWindow* GetLevelText() const { return m_level.Get(); }
  GeSize GetFullSize() const { return m_full; }
  void ForgetWindow() override;

private:
  AxTitleWindow m_bar;
  AxTitleWindow m_level;
  GeSize m_full{0.0f, 0.0f};
};

class AxUnitTitleFlag : public AxUnitTitleControl {
public:
  static constexpr int32_t kStyles = 4;
  ~AxUnitTitleFlag() override { Release(); }
  void SetStyle(int32_t index);
  void Release() { SetStyle(-1); }
  // False for an empty text.
  bool Set(uint64_t id, const char* text, int32_t style);
  void SetText(const char* text);
  void SetTextColours(const GeColor& colour, int32_t outlineStyle, const GeColor& outline);
  const GeColor& GetTextColour() const { return m_colour; }

private:
  GeColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor m_outline{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t m_outlineStyle = 0;
};

class AxUnitTitleCastbar : public AxUnitTitleControl {
public:
  AxUnitTitleCastbar();
  ~AxUnitTitleCastbar() override;
  void SetProgress(float progress);
  const std::string& GetFormat() const { return m_format; }
  void ForgetWindow() override;

private:
  AxTitleWindow m_clip;
  AxTitleWindow m_text;
  GeSize m_full{0.0f, 0.0f};
  std::string m_format;
};

// The printf format of a cast bar's percentage: the layout's text when it holds exactly one
// integer conversion (and no other), else "%d%%".
std::string SanitizeCastbarFormat(const std::string& format);

class AxUnitTitle {
public:
  explicit AxUnitTitle(Man* owner = nullptr);
  virtual ~AxUnitTitle();
  AxUnitTitle(const AxUnitTitle&) = delete;
  AxUnitTitle& operator=(const AxUnitTitle&) = delete;

  virtual void Update(float seconds) {}
  // Forgets the last record change and releases the bar and the flag.
  virtual void Refresh();
  // Bar alpha 1.0 highlighted, 0.3 not.
  virtual void SetHighlight(bool on);
  // The interface destroyed its window tree: every control drops its window untouched and the
  // next update reads the record again (taking new windows).
  void ForgetWindows();
  virtual void UpdateFlag(float value) {}
  // The selection marks the title as highlighted.
  void SetSelected(bool on) { m_selected = on, SetHighlight(on); }
  bool IsSelected() const { return m_selected; }
  int32_t GetRefreshCount() const { return m_refreshes; }

  bool OpenCastbar();
  bool CloseCastbar();
  bool UpdateCastbar(float progress);
  bool ProjectHead();
  bool PrepareFrame();
  void RefreshHP();
  void PlaceControl(AxUnitTitleControl& control);
  void PlaceFlag() { PlaceControl(m_flag); }
  void PlaceHP() { PlaceControl(m_hp); }
  void PlaceCastbar() {
    if (m_castbar) PlaceControl(*m_castbar);
  }

  Man* GetOwner() const { return m_owner; }
  void SetShown(bool on) { m_shown = on; }
  bool IsShown() const { return m_shown; }
  float GetRatio() const { return m_ratio; }
  const AxHeadPoint& GetHeadPoint() const { return m_head; }
  AxUnitTitleHP& GetHP() { return m_hp; }
  AxUnitTitleFlag& GetFlag() { return m_flag; }
  AxUnitTitleCastbar* GetCastbar() const { return m_castbar.get(); }

protected:
  void SetBarAlpha(float alpha);

  Man* m_owner;
  AxUnitTitleHP m_hp;
  AxUnitTitleFlag m_flag;
  std::unique_ptr<AxUnitTitleCastbar> m_castbar;
  uint32_t m_lastChange = 0;
  bool m_shown = true;
  float m_ratio = 0.0f;
  AxHeadPoint m_head;

private:
  int32_t m_refreshes = 0;
  bool m_selected = false;
};

// The war standing of a family ("Lord" 1, "Castellan" 2) shown as the title's flag.
class WarStandingFlag {
public:
  explicit WarStandingFlag(AxUnitTitle* title) : m_title(title) {}
  void Refresh(uint64_t id);
  void Place();
  void SetOffset(float value);
  int32_t GetKind() const { return m_kind; }

private:
  AxUnitTitle* m_title;
  int32_t m_kind = -1;
};

// What monster titles read of the full NPC record: its flag byte (unset: clear).
struct MonsterTitleHooks {
  bool (*flagByte)(uint64_t id) = nullptr;
};
void SetMonsterTitleHooks(const MonsterTitleHooks& hooks);
const MonsterTitleHooks& GetMonsterTitleHooks();

class AxMonsterTitle : public AxUnitTitle {
public:
  using AxUnitTitle::AxUnitTitle;
  void Update(float seconds) override;
  void Refresh() override;
  // Colours the flag of a static NPC by its name-plate style; the value is not used.
  void UpdateFlag(float value) override;
};

class AxOtherPlayerTitle : public AxUnitTitle {
public:
  using AxUnitTitle::AxUnitTitle;
  void Update(float seconds) override;
  void Refresh() override;
  void UpdateFlag(float value) override { m_war.SetOffset(value); }
  WarStandingFlag& GetWarFlag() { return m_war; }

private:
  WarStandingFlag m_war{this};
};

class AxPlayerTitle : public AxUnitTitle {
public:
  using AxUnitTitle::AxUnitTitle;
  void Update(float seconds) override;
  void Refresh() override;
  void SetHighlight(bool) override {}
  void UpdateFlag(float value) override { m_war.SetOffset(value); }
  // Starts the low-HP blink from full alpha; Reset re-reads the alarm's Lua settings.
  void StartHpAlarm() { m_alarmActive = true, m_timer = 0.0f, m_alpha = 1.0f, m_rising = false; }
  void Reset() { Refresh(); }
  bool IsAlarmActive() const { return m_alarmActive; }
  float GetBlinkAlpha() const { return m_alpha; }
  float GetAlarmTime() const { return m_alarmTime; }
  float GetAlarmSpeed() const { return m_alarmSpeed; }
  float GetAlarmRatio() const { return m_alarmRatio; }

private:
  void AdvanceAlarm(float seconds);

  WarStandingFlag m_war{this};
  float m_timer = 0.0f, m_alpha = 0.0f;
  float m_alarmTime = 3.0f, m_alarmSpeed = 0.5f, m_alarmRatio = 0.2f;
  bool m_alarmActive = false, m_rising = false;
};

// Fades a statue's flag with the local player's planar distance.
class StatueTitleFade {
public:
  StatueTitleFade(Unit* statue, float nearDistance, float farDistance, AxUnitTitleControl* control)
      : m_statue(statue), m_near(nearDistance), m_far(farDistance), m_control(control) {}
  // 1 up to near, 0 from far, linear between.
  float AlphaAt(float distance) const;
  void Apply();
  float GetNear() const { return m_near; }
  float GetFar() const { return m_far; }

private:
  Unit* m_statue;
  float m_near, m_far;
  AxUnitTitleControl* m_control;
};

class AxStatueTitle : public AxUnitTitle {
public:
  using AxUnitTitle::AxUnitTitle;
  void Update(float seconds) override;
  void Refresh() override {}
  // The caption (flag style 3); the first caption makes the fade.
  bool SetCaption(uint64_t id, const char* text);
  StatueTitleFade* GetFade() const { return m_fade.get(); }

private:
  std::unique_ptr<StatueTitleFade> m_fade;
};

class AxUnitTitleMgr {
public:
  // Listens to the interface's window-tree clearing while it exists.
  AxUnitTitleMgr();
  ~AxUnitTitleMgr();
  AxUnitTitleMgr(const AxUnitTitleMgr&) = delete;
  AxUnitTitleMgr& operator=(const AxUnitTitleMgr&) = delete;
  static AxUnitTitleMgr* Instance();
  void UpdateAll(float seconds);
  void RefreshAll();
  void Add(AxUnitTitle* title);
  // During a walk the slot is emptied and compacted afterwards.
  void Remove(AxUnitTitle* title);
  size_t GetCount() const;
  bool Contains(const AxUnitTitle* title) const;
  // Every live title forgets its windows; run when the interface clears its window tree.
  void ForgetAllWindows();

private:
  static void OnWindowsCleared();
  template <class F>
  void Walk(F&& function);

  std::vector<AxUnitTitle*> m_titles;
  int32_t m_walking = 0;
  bool m_holes = false;
};

// The two display switches the titles read: show-HP (option 17) and head-info-visible.
void SetShowHPTitle(bool on);
bool IsShowHPTitle();
void SetHeadInfoVisible(bool on);
bool IsHeadInfoVisible();

// Every 0.5 s while show-HP is on: the view's hit points are asked for (sub-kind 204).
void UpdateViewHpRequest(float seconds);
// Test support: the timer back to 0.
void ResetViewHpRequest();
