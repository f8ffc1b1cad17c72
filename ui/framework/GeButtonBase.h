// The base of the look-drawn buttons: hover and pushed state and the look state they name
// ("Normal", "Hover", "Push", "Disable").
#pragma once
#include "ui/framework/GeWindow.h"

class GeButtonBase : public GeWindow {
public:
  explicit GeButtonBase(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  std::string GetLookState() override;
  virtual void SetPushed(bool pushed) { m_bPushed = pushed; }
  virtual bool IsPushed() { return m_bPushed; }

  // False: the button leaves the hover at once (a leave at the cursor position).
  void SetEnableHover(bool enable);
  bool IsHoverEnabled() const { return m_bEnableHover; }
  bool IsHover() const { return m_bHover; }

protected:
  bool m_bHover = false;
  bool m_bPushed = false;
  bool m_bEnableHover = true;
};

// The window properties and "EnableHover".
class GeButtonBasePropertySet : public GeWindowPropertySet {
public:
  static GeButtonBasePropertySet* Instance();

protected:
  GeButtonBasePropertySet();
};
