/*
 * Turns the list box into a pop-up that is filled and shown by command 1302 and goes away on a
 * choice or on loss of focus. Both ways hide the window, but only a choice posts 1301, and only a
 * loss of focus while visible sends 1303.
 */
#include "ui/widgets/GeUIMenu.h"

#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeUIMenu::ms_kClass = {"GeUIMenu", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIMenu)

GeUIMenu::GeUIMenu(const char* name) : GeUIListbox(name) { m_bVisible = false; }

// These values are only stored: the spacing takes effect when InitFontAndImages works out the line
// height, the margin at the next SetItems or Draw.
void GeUIMenu::SetMenuLook(int32_t margin, float lineSpacing, bool autoSize) {
  SetMargin(margin);
  SetLineSpacing(lineSpacing);
  SetAutoSize(autoSize);
}

void GeUIMenu::SetMenuImages(const char* select, const char* hover, const char* background) {
  SetSelectImage(select);
  SetHoverImage(hover);
  SetBackgroundImage(background);
}

void GeUIMenu::OnKillFocus() {
  SetActive(false);
  // An already hidden menu stays silent, so a finished choice is not also reported as a cancelled
  // one.
  if (!IsVisible(true)) return;
  SetVisible(false);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (GeWindow* owner = module ? module->GetWindow(m_uiMessageTarget) : nullptr) owner->SendCommand(1303, 0, 0, 0);
}

void GeUIMenu::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // Calls the window's handler and not the list box's, which would post 1201 as well.
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  const int32_t line = EnabledLineAt(args.kMousePosition);
  if (line < 0) return;
  m_iSelected = line;
  PostUIMessage(1301, 0, uint32_t(line), uint32_t(m_iPopupSerial), 0);
  // Hiding comes before giving up the focus, so an OnKillFocus caused by that finds the menu
  // hidden and sends no 1303.
  SetVisible(false);
  if (!IsStillRegistered(this, self)) return;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->SetFocusWindow(0);
}

bool GeUIMenu::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != 1302) return GeUIListbox::OnCommand(msg);
  const GeWindowRef self = GetRef();
  // Two zero coordinates mean "stay where you are"; a menu cannot be moved to 0, 0 this way.
  if (msg.wParam != 0 || msg.lParam != 0) SetPosition(GePoint{float(msg.wParam), float(msg.lParam)});
  ParseText();
  if (IsStillRegistered(this, self)) SetVisible(true);
  return true;
}

void GeUIMenu::OnLoaded() {
  if (!HasFlag(GeWindowFlag::Loaded)) {
    const GeWindowRef self = GetRef();
    GeWindow::OnLoaded();
    if (!IsStillRegistered(this, self)) return;
    InitFontAndImages();
    ParseText();
  }
  // Has to follow InitFontAndImages, which sets the list box's own background. It also runs on
  // later calls, when the menu is already loaded.
  m_pkBackground = GeUIResImage(96);
}
