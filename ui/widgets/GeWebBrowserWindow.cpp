/*
 * Places a native browser window over a game UI window and, with CaptureToTexture on, swaps it for
 * a snapshot while its form is not active. Native windows cover everything the game draws, so the
 * live page suits only the front form; otherwise Draw paints the captured image and other forms
 * can lie over it. Update drives this: it passes on visibility, runs recycling and decides between
 * live page and image through m_bLiveView, m_bRectChanged and the settle timer. The functions at
 * the end reach the same window by its handle.
 */
#include "ui/widgets/GeWebBrowserWindow.h"

#include <cstdio>
#include <new>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "engine/util/GeValueText.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GeWebBrowserWindow::ms_kClass = {"GeWebBrowserWindow", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GeWebBrowserWindow)

namespace {

class GeWebBrowserWindowPropertySet : public GeWindowPropertySet {
public:
  static GeWebBrowserWindowPropertySet* Instance() {
    // One set, built on first use, serves all windows of this class; each property is given the
    // window it works on.
    static GeWebBrowserWindowPropertySet s_kSet;
    return &s_kSet;
  }

private:
  GeWebBrowserWindowPropertySet() {
    using W = GeWebBrowserWindow;
    Add(GeMakeWidgetProperty<W>(
        "Address", [](W* w, const char* t) { w->SetAddress(t); }, [](W* w) { return w->GetAddress(); }));
    Add(GeMakeWidgetProperty<W>(
        "HostWithScroll", [](W* w, const char* t) { w->SetHostWithScroll(TextToBool(t)); },
        [](W* w) { return BoolToText(w->GetHostWithScroll()); }));
    Add(GeMakeWidgetProperty<W>(
        "CaptureToTexture", [](W* w, const char* t) { w->SetCaptureToTexture(TextToBool(t)); },
        [](W* w) { return BoolToText(w->GetCaptureToTexture()); }));
  }
};

}  // namespace

GeWebBrowserWindow::GeWebBrowserWindow(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeWebBrowserWindowPropertySet::Instance();
  // The allocation may yield null instead of throwing, which is why the methods test m_pkBrowser.
  // No native window exists yet; GeWebBrowser::Restore creates it.
  m_pkBrowser.reset(new (std::nothrow) GeWebBrowser(name));
  SetFlag(GeWindowFlag::ModuleUpdated, true);
}

GeWebBrowserWindow::~GeWebBrowserWindow() {
  m_pkBrowser.reset();
  m_spCaptureImage = nullptr;
}

void GeWebBrowserWindow::SetAddress(const char* address) {
  if (!m_pkBrowser) return;
  // The address is stored before navigating, because Restore reads m_kAddress if the control has
  // to be created first. Null counts as an empty address.
  m_pkBrowser->m_kAddress = address ? address : "";
  if (m_pkBrowser->m_bVisible) {
    m_pkBrowser->Navigate(m_pkBrowser->m_kAddress);
  } else {
    m_pkBrowser->m_bNavigatePending = true;
  }
  // Navigate may just have created the native window at an older rectangle, so it is moved to the
  // current one afterwards.
  m_pkBrowser->SetRect(GetScreenRect());
}

std::string GeWebBrowserWindow::GetAddress() const { return m_pkBrowser ? m_pkBrowser->GetAddress() : std::string(); }

// Unlike SetAddress, this loads without waiting for the browser to be visible, and it creates the
// control again if it was recycled.
void GeWebBrowserWindow::NavigateAddress() {
  if (m_pkBrowser) m_pkBrowser->Navigate(m_pkBrowser->GetAddress());
}

void GeWebBrowserWindow::SetHostWithScroll(bool on) {
  if (!m_pkBrowser) return;
  // The value is kept for controls created later, and a control that already exists gets its flags
  // right away.
  m_pkBrowser->m_bHostWithScroll = on;
  if (IAxWinAmbientDispatchEx* ambient = m_pkBrowser->GetAmbient()) {
    ambient->put_DocHostFlags(on ? DOCHOSTUIFLAG_NO3DBORDER : DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO);
  }
}

void GeWebBrowserWindow::SetCaptureToTexture(bool on) {
  if (on == m_bCaptureToTexture) return;
  m_bCaptureToTexture = on;
  // Draw needs the image, so dropping it ends the snapshot; CapturePage fetches it again by name
  // if capturing is turned back on.
  if (!on) m_spCaptureImage = nullptr;
}

// The result is relative to the window's own corner. With the window at (-20, 10), size 100 x 50,
// and a root from (0, 0) that reaches past its right and bottom edges, it is (20, 0, 80, 50).
// While the window lies wholly inside the root, moving it changes nothing here.
GeRect GeWebBrowserWindow::VisiblePart() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeRootWindow* root = module ? module->GetRootWindow() : nullptr;
  const GeRect screen = GetScreenRect();
  GeRect part = root ? GeRect::Intersect(screen, root->GetRect()) : screen;
  part.x -= screen.x;
  part.y -= screen.y;
  return part;
}

GeWindow* GeWebBrowserWindow::OwningForm() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const uint32_t handle = GetFormHandle();
  return module && handle ? module->GetWindow(handle) : nullptr;
}

void GeWebBrowserWindow::ShowBrowser() {
  if (!m_pkBrowser || m_pkBrowser->m_bVisible) return;
  // The flag is set before navigating, since Restore, which Navigate may call, reads it to decide
  // whether to show the window and load the page.
  m_pkBrowser->m_bVisible = true;
  if (m_pkBrowser->m_bNavigatePending) m_pkBrowser->Navigate(m_pkBrowser->m_kAddress);
  if (HWND hwnd = m_pkBrowser->GetWindowHandle()) ShowWindow(hwnd, SW_SHOW);
}

void GeWebBrowserWindow::HideBrowser() {
  if (!m_pkBrowser || !m_pkBrowser->m_bVisible) return;
  m_pkBrowser->m_bVisible = false;
  if (HWND hwnd = m_pkBrowser->GetWindowHandle()) ShowWindow(hwnd, SW_HIDE);
}

void GeWebBrowserWindow::OnMoved(GeWindowArgs& args) {
  // The base handler may end in this window's destruction, so the reference is taken while the
  // window surely exists and checked before any member is touched.
  const GeWindowRef self = GetRef();
  GeWindow::OnMoved(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkBrowser) m_pkBrowser->SetRect(GetScreenRect());
}

void GeWebBrowserWindow::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkBrowser) m_pkBrowser->SetRect(GetScreenRect());
}

void GeWebBrowserWindow::OnMouseUp(GeMouseArgs& args) {
  GeWindow::OnMouseUp(args);
  if (!m_pkBrowser) return;
  GeMouseArgs relative = args;
  const GeRect& screen = GetScreenRect();
  // The page expects positions from its own corner: with the window at (100, 50), a click at (130,
  // 70) is forwarded as (30, 20). The change is made on a copy, so args stays as the caller gave
  // it.
  relative.kMousePosition.x -= screen.x;
  relative.kMousePosition.y -= screen.y;
  m_pkBrowser->ForwardClick(relative);
}

void GeWebBrowserWindow::OnLoaded() {
  GeWindow::OnLoaded();
  if (!m_pkBrowser) return;
  // This takes the browser out of kInactive, in which UpdateRecycle does nothing. The next update
  // that finds it visible then restores the native window.
  m_pkBrowser->m_iRecycleState = GeWebBrowser::kRecycled;
  m_pkBrowser->m_fIdleTime = 0.0f;
}

void GeWebBrowserWindow::OnShow() {
  // A "UIVisible" handler may destroy the window.
  const GeWindowRef self = GetRef();
  GeWindow::OnShow();
  if (!IsStillRegistered(this, self)) return;
  ShowBrowser();
}

void GeWebBrowserWindow::OnHidden(bool force) {
  GeWindow::OnHidden(force);
  if (!m_pkBrowser) return;
  HideBrowser();
  m_bLiveView = false;
  m_bRectChanged = false;
  m_spCaptureImage = nullptr;
  GeWindow* form = OwningForm();
  // RaiseActiveForm may have moved the form to the front, so sorting puts the list back in its
  // regular order.
  if (form && form->GetParent()) form->GetParent()->SortDrawList();
}

// True means the form is active and the live page should be used rather than the snapshot. This is
// more than a query: it changes the form's place among its siblings, and both Update and Draw call
// it.
bool GeWebBrowserWindow::RaiseActiveForm() {
  if (!IsVisible(true)) return false;
  GeWindow* form = OwningForm();
  if (!form) return false;
  if (form->HasFlag(GeWindowFlag::Active)) {
    const int32_t order = form->GetOrder();
    // The order is raised only while BringToFront runs and then put back, so the form's own order
    // value is not lost.
    form->SetOrder(kRaisedOrder);
    form->BringToFront();
    form->SetOrder(order);
    return true;
  }
  // The form has stopped being active while the page is still live, so its siblings are sorted
  // back into their regular order.
  if (m_bLiveView && form->GetParent()) form->GetParent()->SortDrawList();
  return false;
}

bool GeWebBrowserWindow::CapturePage() {
  if (!m_bCaptureToTexture || !m_bVisible || !m_pkBrowser) return false;
  if (!m_spCaptureImage) {
    GeImageset* dynamics = GetGeScreenModule()->GetDynamicImageset("Dynamics");
    char name[32];
    // The handle makes the name differ between windows, for example "WebCapture_7" for handle 7,
    // so two browsers do not draw into one image.
    std::snprintf(name, sizeof name, "WebCapture_%u", GetHandle());
    if (dynamics) m_spCaptureImage = dynamics->GetImage(name);
    if (!m_spCaptureImage) return false;
  }
  // Update compares later positions with this rectangle to notice that the snapshot no longer
  // fits.
  m_kCaptureRect = VisiblePart();
  return m_pkBrowser->CaptureToImage(m_spCaptureImage.Get());
}

void GeWebBrowserWindow::Update(float elapsed) {
  if (!m_pkBrowser) return;
  // Visibility is passed on before UpdateRecycle, which reads it to choose between restoring,
  // counting idle time and doing nothing.
  m_pkBrowser->SetVisible(IsVisible(true));
  m_pkBrowser->UpdateRecycle(elapsed);
  // A mouse activation of the native window sets the count to 2, so the event is fired in two
  // successive updates.
  if (m_pkBrowser->m_iLostFocusCount > 0) {
    --m_pkBrowser->m_iLostFocusCount;
    GeLuaCall("FireEvent").CallString("AppLostFocus");
  }
  if (!IsVisible(true) || !m_bCaptureToTexture) return;
  if (RaiseActiveForm()) {
    m_bLiveView = true;
    return;
  }
  if (m_bLiveView) {
    // The form is no longer active but the page is still live. If the visible part has not
    // changed, the snapshot is taken at once; a failed capture leaves m_bLiveView set, so the next
    // update tries again.
    if (!m_bRectChanged) {
      if (CapturePage()) m_bLiveView = false;
      return;
    }
    m_fSettleTimer += elapsed;
    // After a change, the capture waits until kSettleSeconds have passed since the page was shown.
    // The timer is not reset on failure, so from then on each update tries again.
    if (m_fSettleTimer >= kSettleSeconds && CapturePage()) {
      m_bLiveView = false;
      m_bRectChanged = false;
    }
    return;
  }
  if (VisiblePart() != m_kCaptureRect) m_bRectChanged = true;
  if (!m_bRectChanged) {
    HideBrowser();
    return;
  }
  // The visible part has changed, so the native window is shown again: CaptureToImage can only
  // read a visible one. The following updates take the new snapshot.
  ShowBrowser();
  m_fSettleTimer = 0.0f;
  m_bLiveView = true;
}

void GeWebBrowserWindow::Draw() {
  // While the form is active the live page covers this area and the image is not drawn.
  if (m_pkBrowser && m_spCaptureImage && m_bCaptureToTexture && !RaiseActiveForm()) {
    m_spCaptureImage->Draw(GetScreenRect(), GeRect{0, 0, 2048, 2048}, GeColor{1, 1, 1, 1}, 3, 3, 0.0f, GeSize{0, 0},
                           nullptr);
  }
  GeWindow::Draw();
}

namespace {

GeWebBrowserWindow* FindBrowserWindow(uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* window = module ? module->GetWindow(handle) : nullptr;
  // The handle comes from the caller and may belong to any kind of window, so the class is checked
  // before the cast.
  return GeWindowIsOfType(&GeWebBrowserWindow::ms_kClass, window) ? static_cast<GeWebBrowserWindow*>(window)
                                                                   : nullptr;
}

}  // namespace

void AxSetWebBrowserAddress(uint32_t window, const char* address) {
  if (GeWebBrowserWindow* w = FindBrowserWindow(window)) w->SetAddress(address);
}

// An empty result can mean an empty address as well as a handle that is not a browser window.
std::string AxGetWebBrowserAddress(uint32_t window) {
  GeWebBrowserWindow* w = FindBrowserWindow(window);
  return w ? w->GetAddress() : std::string();
}

void AxNavigateWeb(uint32_t window) {
  if (GeWebBrowserWindow* w = FindBrowserWindow(window)) w->NavigateAddress();
}
