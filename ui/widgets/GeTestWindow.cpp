#include "ui/widgets/GeTestWindow.h"

#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIEventFire.h"
#include "ui/framework/GeWindowFactoryRegistry.h"
#include "ui/widgets/GeWidgetFactories.h"
#include "ui/widgets/GeWebBrowserWindow.h"
#include "ui/widgets/GuiVideo.h"

const GeWindowClass GeTestWindow::ms_kClass = {"GeTestWindow", &GeWindow::ms_kClass};

namespace {

// The button's message code: (left, right) of the handler; 0 for other buttons.
uint32_t ButtonCode(const GeMouseArgs& args, uint32_t left, uint32_t right) {
  return args.eButton == 1 ? left : (args.eButton == 2 ? right : 0);
}

}  // namespace

void GeTestWindow::OnMouseDown(GeMouseArgs& args) {
  const uint32_t code = ButtonCode(args, 101, 102);
  if (!code) return;
  PostUIMessage(code, 0, 0, uint32_t(SaturateToInt32(args.kMousePosition.x)),
                uint32_t(SaturateToInt32(args.kMousePosition.y)));
  FireUIEventMouse(m_kName.c_str(), int32_t(code), args);
}

void GeTestWindow::OnMouseUp(GeMouseArgs& args) {
  const uint32_t code = ButtonCode(args, 103, 104);
  if (!code) return;
  PostUIMessage(code, 0, 0, uint32_t(SaturateToInt32(args.kMousePosition.x)),
                uint32_t(SaturateToInt32(args.kMousePosition.y)));
  FireUIEventMouse(m_kName.c_str(), int32_t(code), args);
}

void GeTestWindow::OnMouseMove(GeMouseArgs& args) {
  PostUIMessage(106, 0, 0, uint32_t(SaturateToInt32(args.kMousePosition.x)),
                uint32_t(SaturateToInt32(args.kMousePosition.y)));
}

GeWindow* GeTestWindowFactory(const char* name) {
  auto* window = new GeTestWindow(name);
  window->SetFlag(GeWindowFlag::HoverWithoutHandling, true);
  return window;
}

void RegisterWidgetFactories(GeWindowFactoryRegistry* registry) {
  if (!registry) return;
  registry->Register("GeTestWindow", &GeTestWindowFactory);
  registry->Register(GuiVideoFactory::Instance());
  registry->Register(GeWebBrowserWindowFactory::Instance());
}
