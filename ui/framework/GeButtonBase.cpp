#include "ui/framework/GeButtonBase.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeButtonBase::ms_kClass = {"GeButtonBase", &GeWindow::ms_kClass};

GeButtonBase::GeButtonBase(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::ScreenPassLook;
  m_pkPropertySet = GeButtonBasePropertySet::Instance();
}

void GeButtonBase::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  m_bPushed = true;
  InvalidateCanvas();
}

void GeButtonBase::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  m_bPushed = false;
  InvalidateCanvas();
}

void GeButtonBase::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self) || m_bHover || !m_bEnableHover) return;
  m_bHover = true;
  InvalidateCanvas();
}

void GeButtonBase::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_bEnableHover) m_bHover = true;
  m_bPushed = false;
  InvalidateCanvas();
}

void GeButtonBase::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  m_bHover = false;
  m_bPushed = false;
  InvalidateCanvas();
}

std::string GeButtonBase::GetLookState() {
  if (!IsEnabled(true)) return "Disable";
  if (m_bPushed) return "Push";
  if (m_bHover) return "Hover";
  return "Normal";
}

void GeButtonBase::SetEnableHover(bool enable) {
  m_bEnableHover = enable;
  if (enable) return;
  GeMouseArgs args;
  args.window = this;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (GeUICursor* cursor = module ? module->GetCursorState() : nullptr) args.kMousePosition = cursor->GetMousePosition();
  OnMouseLeave(args);
}

namespace {

// By C++ type: the combo box's class record names the button's without being one.
GeButtonBase* AsButtonBase(GeWindow* w) { return dynamic_cast<GeButtonBase*>(w); }

class GeEnableHoverProperty final : public GeProperty {
public:
  GeEnableHoverProperty() : GeProperty("EnableHover") {}
  void Set(GeWindow* w, const char* t) override {
    if (GeButtonBase* b = AsButtonBase(w)) b->SetEnableHover(TextToBool(t));
  }
  std::string Get(GeWindow* w) override {
    GeButtonBase* b = AsButtonBase(w);
    return BoolToText(b && b->IsHoverEnabled());
  }
};

}  // namespace

GeButtonBasePropertySet* GeButtonBasePropertySet::Instance() {
  static GeButtonBasePropertySet set;
  return &set;
}

GeButtonBasePropertySet::GeButtonBasePropertySet() { Add(new GeEnableHoverProperty()); }
