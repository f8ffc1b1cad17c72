// For test programs without the hypertext library: the default tooltip gets this stand-in under
// the type name "GeRichText", so every module lays its tooltip out (and numbers its windows) as the
// client's does. A program installs it as its widget hook once, before any module starts.
#pragma once
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace uitest {

class TipTextStandIn final : public GeWindow, public GeRichTextView {
public:
  explicit TipTextStandIn(const char* name) : GeWindow(name) {}
  void ClearRichText() override { m_kText.clear(); }
  void SetRichTextMargin(int32_t margin) override { m_iMargin = margin; }
  void SetRichText(const char* text) override { m_kText = text ? text : ""; }
  GeSize LayoutRichText() override {
    SetSize(GeSize{float(2 * m_iMargin), float(2 * m_iMargin)});
    return GetSize();
  }

private:
  int32_t m_iMargin = 0;
};

inline void RegisterTipTextStandIn(GeWindowFactoryRegistry* registry) {
  RegisterTestType<TipTextStandIn>(registry, "GeRichText");
}

// True, for a namespace-scope initialiser.
inline bool InstallTipTextStandIn() {
  SetUIWidgetFactoryHook(&RegisterTipTextStandIn);
  return true;
}

}  // namespace uitest
