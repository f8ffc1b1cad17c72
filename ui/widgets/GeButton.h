// The look-drawn click button (401 or its redirect 403, then the click sound 30001) and the
// check button that a completed left click toggles.
#pragma once
#include "ui/framework/GeButtonBase.h"
#include "ui/framework/GeWindowFactory.h"

class GeButton : public GeButtonBase {
public:
  explicit GeButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  // Posts the click (401, or 403 with the redirect id) and then 30001.
  virtual void OnClick(GeWindowArgs& args);
  void SetRedirectorId(int32_t id) { m_iRedirectorId = id; }
  int32_t GetRedirectorId() const { return m_iRedirectorId; }

protected:
  int32_t m_iRedirectorId = 0;
};

class GeCheckbox : public GeButtonBase {
public:
  explicit GeCheckbox(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  // "Checked" before the base state while checked.
  std::string GetLookState() override;
  // A change is stored, redrawn and reported to OnCheckChanged; the same value does nothing.
  virtual void SetChecked(bool checked);
  virtual void OnCheckChanged(GeWindowArgs&) {}
  bool IsChecked() const { return m_bChecked; }

protected:
  bool m_bChecked = false;
};

// The window properties and "RedirectorId" (no "EnableHover").
class GeButtonPropertySet : public GeWindowPropertySet {
public:
  static GeButtonPropertySet* Instance();

protected:
  GeButtonPropertySet();
};

// The button base's set and "Checked".
class GeCheckboxPropertySet : public GeButtonBasePropertySet {
public:
  static GeCheckboxPropertySet* Instance();

protected:
  GeCheckboxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeButton);
GE_DECLARE_WINDOW_FACTORY(GeCheckbox);
