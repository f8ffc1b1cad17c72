// The script console every interface layer owns ("winScriptDebug.fcf"): a form that slides down
// from the top edge of the screen, with an output pane of the newest 100 lines, a one-line input
// box and a selector of the script target ("client", "scene", "world"). What is typed goes to Lua.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

// The console of the current layer as the scripts manager drives it.
class AxConsolePanelAccess {
public:
  virtual ~AxConsolePanelAccess() = default;
  virtual void PrintLines(const char* text) = 0;
  virtual void Clear() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

class AxScriptConsolePanel : public GeUIPanel, public AxConsolePanelAccess {
public:
  static constexpr size_t kMaxLines = 100;
  static constexpr float kUpdatePeriod = 0.03f;
  // Form heights per second.
  static constexpr float kSlideSpeed = 4.0f;
  // The pane is rebuilt at most this often.
  static constexpr float kRefreshPeriod = 0.07f;
  enum SlideState : int32_t { kResting = 0, kSlidingIn = 1, kSlidingOut = 2 };

  AxScriptConsolePanel();

  // Finds the form, pane, input box and target selector (each missing one shows the
  // incomplete-data box with its name), stretches pane and input to their parent's right edge,
  // hides the form just above the screen and fills the selector.
  void OnInit() override;
  // Rebuilds the pane after new lines (at most every 0.07 s) and moves a sliding form.
  void Update(float elapsed) override;
  // Keys and the enter of the input box, the selector's choice.
  int32_t OnMessage(const GeUIMSG& msg) override;

  // One line, kept only while the pane exists; the oldest go beyond 100.
  void PrintLines(const char* text) override;
  void Clear() override;
  // Slide in (focus to the input) or out from where the form stands; "DebugConsoleVisible"
  // fires with true or false (Show fires nothing without a form).
  void Show() override;
  void Hide() override;

  const std::list<std::string>& GetLines() const { return m_lines; }
  int32_t GetSlideState() const { return m_slide; }
  int32_t GetScriptTarget() const { return m_target; }
  bool IsShown() const { return m_slide == kSlidingIn || (m_slide == kResting && IsFormShown()); }

private:
  bool IsFormShown() const;
  // The input box's text replaced by a Lua answer, when there is one.
  void TakeInputAnswer(const char* function, bool withInput);

  int32_t m_slide = kResting;
  GeWindowLink m_form;
  GeWindowLink m_output;
  GeWindowLink m_input;
  float m_slideSpeed = kSlideSpeed;
  GeWindowLink m_targetSelector;
  std::list<std::string> m_lines;
  size_t m_maxLines = kMaxLines;
  bool m_changed = false;
  float m_refreshTimer = 0.0f;
  int32_t m_target = 0;
};
