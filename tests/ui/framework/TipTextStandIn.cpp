// The framework's tests run without the hypertext library: the default tooltip gets this stand-in
// under the type name "GeRichText", installed as the program's widget hook before any module
// starts, so every module lays its tooltip out as the client's does.
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

namespace {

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

void RegisterTipTextStandIn(GeWindowFactoryRegistry* registry) {
  uitest::RegisterTestType<TipTextStandIn>(registry, "GeRichText");
}

[[maybe_unused]] const bool kTipTextStandInInstalled = (SetUIWidgetFactoryHook(&RegisterTipTextStandIn), true);

}  // namespace
