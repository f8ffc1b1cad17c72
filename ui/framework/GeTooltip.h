// The interface's tooltip window. Least form: its owner, text and state; the delay, fading and
// drawing come with the tooltip.
#pragma once
#include <string>

#include "ui/framework/GeForm.h"
#include "ui/framework/GeWindowFactory.h"

class GeTooltip : public GeForm {
public:
  enum State { kIdle, kWaiting, kShown };
  explicit GeTooltip(const char* name) : GeForm(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Shows the text for the window after the delay.
  void ShowTip(const std::string& text, uint32_t owner);
  // Shows the stored text at once.
  void Show();
  // Hides a tooltip still waiting to appear.
  void HideNow();
  // Starts hiding; false when it was already hidden.
  bool Hide();
  void SetTipText(const std::string& text) { m_kTipText = text; }
  const std::string& GetTipText() const { return m_kTipText; }
  uint32_t GetOwner() const { return m_uiOwner; }
  State GetState() const { return m_eState; }
  bool IsIdle() const { return m_eState == kIdle; }

private:
  std::string m_kTipText;
  uint32_t m_uiOwner = 0;
  State m_eState = kIdle;
};

GE_DECLARE_WINDOW_FACTORY(GeTooltip);
