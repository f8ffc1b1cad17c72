// The script console every interface layer owns ("winScriptDebug.fcf", form "ScriptDebugForm"),
// in its least form: it keeps the newest 100 lines the scripts manager prints and shows or hides
// its form (no output pane, input box or slide yet).
#pragma once
#include <cstddef>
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

  AxScriptConsolePanel();

  // Finds "ScriptDebugForm" (a missing one shows the incomplete-data box with its name) and
  // hides it just above the screen's top edge.
  void OnInit() override;

  // A null text adds nothing; the oldest lines go beyond 100.
  void PrintLines(const char* text) override;
  void Clear() override;
  // Show and hide the form and fire "DebugConsoleVisible" with true or false (Show fires nothing
  // without a form).
  void Show() override;
  void Hide() override;

  const std::list<std::string>& GetLines() const { return m_lines; }
  bool IsShown() const { return m_shown; }

private:
  GeWindowRef m_form;
  std::list<std::string> m_lines;
  bool m_shown = false;
};
