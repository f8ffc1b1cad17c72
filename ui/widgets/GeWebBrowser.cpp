/*
 * Restore creates a child window whose procedure, WindowProc, hands WM_CREATE to OnCreate, which
 * builds the control and connects the event sink. Navigate records the allowed origin and loads
 * the page. Each completed navigation then leads through ControlEvents to HookDocument, so clicks
 * in that frame's document reach a handler. Clicks and window.external calls become script events
 * only when the origin check passes. Destroying the window undoes all this through OnDestroy,
 * while address, rectangle and flags stay in the object, so Restore can build the window again.
 */
#include "ui/widgets/GeWebBrowser.h"

#include <cstring>
#include <vector>

#include "engine/app/GeApplication.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeSaturate.h"

namespace {

const char16_t kBrowserClass[] = u"ATL:GeWebBrowser";

// The text of a VARIANT address (a string, or a reference to one), GBK.
std::string AddressText(const VARIANT* v) {
  if (!v || v->vt != VT_BSTR || !v->bstrVal) return std::string();
  return ToNarrow(std::u16string_view(v->bstrVal, SysStringLen(v->bstrVal)), GE_CP_GBK);
}

// The length comes from the BSTR itself, and null gives an empty string. The BSTR is not freed
// here; that stays with the caller.
std::string BstrToGbk(BSTR text) {
  return text ? ToNarrow(std::u16string_view(text, SysStringLen(text)), GE_CP_GBK) : std::string();
}

void FireWebEvent(const char* event, const char* a) { GeLuaCall("FireEvent").CallStringString(event, a); }

}  // namespace

// ---- document handlers

GeWebDocEventHandler::~GeWebDocEventHandler() { Detach(); }

// AtlAdvise asks the sink for the event interface, so DIID_HTMLDocumentEvents2 must be accepted
// here or Attach cannot connect. The events arrive through Invoke, so one IDispatch pointer
// answers all three identifiers. No reference is added, because the counts of these embedded
// objects are constant.
HRESULT GeWebDocEventHandler::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch && riid != DIID_HTMLDocumentEvents2) return E_NOINTERFACE;
  *object = static_cast<IDispatch*>(this);
  return S_OK;
}

// The connection is cut while the document reference is still held, since the cookie means
// something only to that document. Clearing the pointer makes a second call, such as the
// destructor's after an explicit Detach, do nothing.
void GeWebDocEventHandler::Detach() {
  if (!m_pkDocument) return;
  AtlUnadvise(m_pkDocument, DIID_HTMLDocumentEvents2, m_uiCookie);
  m_pkDocument->Release();
  m_pkDocument = nullptr;
  m_uiCookie = 0;
}

void GeWebDocEventHandler::Attach(IDispatch* document) {
  Detach();
  if (!document) return;
  DWORD cookie = 0;
  if (FAILED(AtlAdvise(document, static_cast<IDispatch*>(this), DIID_HTMLDocumentEvents2, &cookie))) return;
  // The reference is taken only once the connection stands, so a non-null m_pkDocument means
  // connected and Detach always has a valid cookie to give back.
  document->AddRef();
  m_pkDocument = document;
  m_uiCookie = cookie;
}

VARIANT_BOOL GeWebDocEventHandler::OnClick(IDispatch* eventObject) {
  IHTMLEventObj* event = nullptr;
  if (!eventObject || FAILED(eventObject->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&event))) ||
      !event) {
    return VARIANT_TRUE;
  }
  IHTMLElement* element = nullptr;
  BSTR id = nullptr;
  // Only the id of the clicked element itself is read, not the ids of its parents. A failed read
  // leaves id null, which becomes an empty text below and is ignored.
  if (SUCCEEDED(event->get_srcElement(&element)) && element) {
    element->get_id(&id);
    element->Release();
  }
  event->Release();
  const std::u16string text = id ? std::u16string(id, SysStringLen(id)) : std::u16string();
  SysFreeString(id);
  static const std::u16string prefix = u"zqClient_";
  // The id must be longer than the nine-character prefix: "zqClient_buy" goes on and later sends
  // "buy", while "zqClient_" alone is dropped.
  if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return VARIANT_TRUE;
  // Only pages of the origin the game navigated may talk to the scripts.
  std::string origin;
  IHTMLDocument2* document = nullptr;
  // The address checked is that of the document this handler is attached to, which may be a frame
  // inside the page. If it cannot be read, origin stays empty, and an empty address never matches
  // a recorded origin.
  if (m_pkDocument &&
      SUCCEEDED(m_pkDocument->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document))) && document) {
    BSTR url = nullptr;
    if (SUCCEEDED(document->get_URL(&url))) origin = BstrToGbk(url);
    SysFreeString(url);
    document->Release();
  }
  if (!m_pkOwner || !m_pkOwner->IsAllowedOrigin(origin)) return VARIANT_TRUE;
  const std::string message = ToNarrow(std::u16string_view(text).substr(prefix.size()), GE_CP_GBK);
  FireWebEvent("WebMessage", message.c_str());
  return VARIANT_TRUE;
}

HRESULT GeWebDocEventHandler::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                     UINT*) {
  // Clicks are the one event handled; the others are answered as unknown members. A click without
  // a usable event object still reaches OnClick, which accepts null.
  if (id != DISPID_HTMLDOCUMENTEVENTS2_ONCLICK) return DISP_E_MEMBERNOTFOUND;
  IDispatch* event = nullptr;
  if (params && params->rgvarg && params->cArgs >= 1 && params->rgvarg[0].vt == VT_DISPATCH) {
    event = params->rgvarg[0].pdispVal;
  }
  const VARIANT_BOOL answer = OnClick(event);
  if (result) {
    VariantInit(result);
    result->vt = VT_BOOL;
    result->boolVal = answer;
  }
  return S_OK;
}

// ---- external object

HRESULT GeWebExternalHandler::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch) return E_NOINTERFACE;
  *object = static_cast<IDispatch*>(this);
  return S_OK;
}

HRESULT GeWebExternalHandler::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return S_OK;
  for (UINT i = 0; i < count; ++i) {
    // The comparison is case-sensitive, so "zqclientmessage" gets DISPID_UNKNOWN. Invoke later
    // recognises the call by kMessageId alone.
    ids[i] = names[i] && std::u16string_view(names[i]) == u"zqClientMessage" ? kMessageId : DISPID_UNKNOWN;
  }
  return S_OK;
}

HRESULT GeWebExternalHandler::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (id != kMessageId || !params || !params->rgvarg || params->cArgs == 0) return S_OK;
  // Dispatch arguments are stored in reverse, so index 0 is the last one: a call with ("a", "b")
  // sends "b". An argument that is not a string is ignored, and the script still gets S_OK.
  const VARIANT& last = params->rgvarg[0];
  if (last.vt != VT_BSTR || !last.bstrVal) return S_OK;
  if (!m_pkOwner || !m_pkOwner->GetControl()) return S_OK;
  // The page in the view must be of the origin the game navigated.
  BSTR location = nullptr;
  std::string origin;
  // Here the address is the control's own location, not that of a single frame. On failure origin
  // stays empty and the check below refuses the message.
  if (SUCCEEDED(m_pkOwner->GetControl()->get_LocationURL(&location))) origin = BstrToGbk(location);
  SysFreeString(location);
  if (!m_pkOwner->IsAllowedOrigin(origin)) return S_OK;
  const std::string text = BstrToGbk(last.bstrVal);
  FireWebEvent("WebMessage", text.c_str());
  return S_OK;
}

// ---- control events

HRESULT GeWebBrowser::ControlEvents::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch && riid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
  *object = static_cast<IDispatch*>(this);
  return S_OK;
}

HRESULT GeWebBrowser::ControlEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                            UINT*) {
  if (id != DISPID_DOCUMENTCOMPLETE && id != DISPID_NAVIGATECOMPLETE2) return DISP_E_MEMBERNOTFOUND;
  // Both events carry exactly two arguments, and indexes 0 and 1 are read below, so another count
  // is turned away first.
  if (!params || !params->rgvarg || params->cArgs != 2) return E_INVALIDARG;
  // (frame, address): the last argument comes first.
  IDispatch* frame = params->rgvarg[1].vt == VT_DISPATCH ? params->rgvarg[1].pdispVal : nullptr;
  const VARIANT* address = &params->rgvarg[0];
  if (id == DISPID_DOCUMENTCOMPLETE) {
    m_pkOwner->OnDocumentComplete(frame, address);
  } else {
    m_pkOwner->OnNavigateComplete(frame, address);
  }
  return S_OK;
}

// ---- the browser

GeWebBrowser::GeWebBrowser(const char* name) : m_kName(name ? name : ""), m_kExternal(this), m_kEvents(this) {}

// DestroyWindow sends WM_DESTROY before it returns, so OnDestroy has normally dropped the handlers
// and released the control by the next line. The steps after it deal with what is left when there
// was no window, and the null pointers prevent a second release.
GeWebBrowser::~GeWebBrowser() {
  if (m_hWnd) DestroyWindow(m_hWnd);
  ClearDocumentHandlers();
  if (m_pkBrowserControl) {
    m_pkBrowserControl->Release();
    m_pkBrowserControl = nullptr;
  }
  m_pkAmbient = nullptr;
}

HWND GeWebBrowser::MainWindow() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetWindowHandle() : nullptr;
}

LRESULT CALLBACK GeWebBrowser::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<GeWebBrowser*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Restore passes the object as the creation parameter. It is stored here, along with m_hWnd,
  // because WM_CREATE arrives before CreateWindowExW returns and OnCreate already needs the
  // handle.
  if (msg == WM_NCCREATE && !self) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
    self = cs ? static_cast<GeWebBrowser*>(cs->lpCreateParams) : nullptr;
    if (self) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->m_hWnd = hwnd;
    }
  }
  WNDCLASSEXW host{};
  WNDPROC hostProc = self ? self->m_pfnHostProc : nullptr;
  // Messages that come before the object is known, or for a window without one, still need a
  // procedure: the host class's own, or the system default if that class is not found.
  if (!hostProc) hostProc = GetClassInfoExW(nullptr, u"AtlAxWin80", &host) ? host.lpfnWndProc : DefWindowProcW;
  LRESULT result = 0;
  // A message handled by the map does not go on to the host's procedure. WM_CREATE is the
  // exception, since OnCreate calls that procedure itself.
  if (self && self->ProcessMessage(msg, wp, lp, &result)) return result;
  result = CallWindowProcW(hostProc, hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY && self) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    // Restore refuses to run while m_hWnd is set, so the handle must be cleared with the window's
    // last message for recycling to work.
    if (self->m_hWnd == hwnd) self->m_hWnd = nullptr;
  }
  return result;
}

bool GeWebBrowser::ProcessMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  *result = 0;
  switch (msg) {
    case WM_CREATE:
      *result = OnCreate(msg, wp, lp);
      return true;
    case WM_DESTROY:
      OnDestroy();
      return true;
    case WM_MOUSEACTIVATE:
      OnMouseActivate();
      return true;
    // These are the messages that reach this window itself. Ending them here also keeps an
    // unhandled wheel message from being passed on to the parent window.
    case WM_MOUSEWHEEL:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      SwallowMouseInput();
      return true;
    default:
      return false;
  }
}

LRESULT GeWebBrowser::OnCreate(UINT msg, WPARAM wp, LPARAM lp) {
  // The host's procedure has to run first: its WM_CREATE handling sets up the host object that
  // AtlAxGetHost asks for next.
  const LRESULT hostResult = CallWindowProcW(m_pfnHostProc ? m_pfnHostProc : DefWindowProcW, m_hWnd, msg, wp, lp);
  IUnknown* hostUnknown = nullptr;
  IAxWinHostWindow* host = nullptr;
  IUnknown* control = nullptr;
  IWebBrowser2* browser = nullptr;
  IAxWinAmbientDispatchEx* ambient = nullptr;
  HRESULT hr = AtlAxGetHost(m_hWnd, &hostUnknown);
  // Each step runs only if all earlier ones succeeded, so hr ends up holding the first failure and
  // the pointers after it stay null. CreateControlEx gets no event sink, because the sink is
  // connected separately further down.
  if (SUCCEEDED(hr)) hr = hostUnknown->QueryInterface(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host));
  if (SUCCEEDED(hr)) hr = host->CreateControlEx(CLSID_WebBrowser_Text, m_hWnd, nullptr, &control, IID_NULL, nullptr);
  if (SUCCEEDED(hr)) hr = host->QueryControl(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
  if (SUCCEEDED(hr)) {
    hr = hostUnknown->QueryInterface(IID_IAxWinAmbientDispatchEx, reinterpret_cast<void**>(&ambient));
  }
  // These three were needed only for the setup and are released on success and failure alike. The
  // browser reference is kept on success and passes to m_pkBrowserControl.
  if (control) control->Release();
  if (host) host->Release();
  if (hostUnknown) hostUnknown->Release();
  if (FAILED(hr)) {
    if (browser) browser->Release();
    // m_pkBrowserControl is left as it was, null after a recycle, and Navigate and the other
    // methods test it before use.
    return LRESULT(hr);
  }
  if (m_pkBrowserControl) m_pkBrowserControl->Release();
  m_pkBrowserControl = browser;
  m_pkAmbient = ambient;
  AtlAdvise(m_pkBrowserControl, static_cast<IDispatch*>(&m_kEvents), DIID_DWebBrowserEvents2, &m_uiEventsCookie);
  ApplyHostSettings();
  return hostResult;
}

void GeWebBrowser::ApplyHostSettings() {
  // The flags come from m_bHostWithScroll, so a choice made while no control existed takes effect
  // when OnCreate calls this.
  if (m_pkAmbient) m_pkAmbient->put_DocHostFlags(m_bHostWithScroll ? DOCHOSTUIFLAG_NO3DBORDER
                                                                   : DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO);
  IUnknown* hostUnknown = nullptr;
  IAxWinHostWindow* host = nullptr;
  if (m_hWnd && SUCCEEDED(AtlAxGetHost(m_hWnd, &hostUnknown)) &&
      SUCCEEDED(hostUnknown->QueryInterface(IID_IAxWinHostWindow, reinterpret_cast<void**>(&host)))) {
    // This makes m_kExternal the page's window.external, the way in for zqClientMessage. It
    // belongs to the host object, so it must be set again for each new window.
    host->SetExternalDispatch(&m_kExternal);
    host->Release();
  }
  if (hostUnknown) hostUnknown->Release();
  // Silent mode keeps the control from opening its own dialogs, such as script error boxes, over
  // the game.
  if (m_pkBrowserControl) m_pkBrowserControl->put_Silent(VARIANT_TRUE);
}

// The handlers and the event sink are disconnected while the control is still referenced, because
// unadvising needs the live object. Once the pointer is null, GetControl returns null and late
// window.external calls are ignored.
void GeWebBrowser::OnDestroy() {
  if (m_pkBrowserControl) {
    ClearDocumentHandlers();
    AtlUnadvise(m_pkBrowserControl, DIID_DWebBrowserEvents2, m_uiEventsCookie);
    m_uiEventsCookie = 0;
  }
  if (m_pkBrowserControl) m_pkBrowserControl->Release();
  m_pkBrowserControl = nullptr;
  if (m_pkAmbient) m_pkAmbient->Release();
  m_pkAmbient = nullptr;
}

void GeWebBrowser::Restore() {
  // An existing window or control ends the call, so calling this repeatedly is harmless.
  // UpdateRecycle and Navigate may both ask for it during one update.
  if (m_hWnd || !GetApplication() || m_pkBrowserControl) return;
  HWND parent = MainWindow();
  if (!parent) return;
  // This registers the AtlAxWin80 class, whose data is copied below, so it has to come before the
  // class lookups.
  if (!AtlAxWinInit()) return;
  WNDCLASSEXW cls{};
  // The class stays registered after its window is destroyed, so registration is needed only the
  // first time.
  if (!GetClassInfoExW(nullptr, kBrowserClass, &cls)) {
    // A superclass of the host window class: our procedure first, the host's for the rest.
    WNDCLASSEXW host{};
    GetClassInfoExW(nullptr, u"AtlAxWin80", &host);
    cls = host;
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = &GeWebBrowser::WindowProc;
    cls.lpszClassName = kBrowserClass;
    RegisterClassExW(&cls);
  }
  WNDCLASSEXW host{};
  // This must be set before the window is created, since OnCreate uses it inside the
  // CreateWindowExW call.
  m_pfnHostProc = GetClassInfoExW(nullptr, u"AtlAxWin80", &host) ? host.lpfnWndProc : DefWindowProcW;
  // The returned handle is not needed, because WindowProc has already stored it. The rectangle is
  // the last one given to SetRect, which may have been called while no window existed.
  CreateWindowExW(0, kBrowserClass, nullptr, WS_CHILD, m_kRect.left, m_kRect.top, m_kRect.right - m_kRect.left,
                  m_kRect.bottom - m_kRect.top, parent, nullptr, nullptr, this);
  if (m_bVisible && m_hWnd) ShowWindow(m_hWnd, SW_SHOW);
  if (m_bVisible) {
    Navigate(m_kAddress);
  } else {
    // A hidden browser loads nothing yet; the flag makes the next SetVisible(true) or ShowBrowser
    // navigate.
    m_bNavigatePending = true;
  }
}

// The window's destruction handlers run inside DestroyWindow, so the control is gone on return. A
// later Restore loads m_kAddress again, not whatever page the user had moved on to.
void GeWebBrowser::Recycle() {
  if (m_hWnd) DestroyWindow(m_hWnd);
}

// In state kInactive this does nothing; the owner starts the cycle by setting kRecycled. From
// there a visible browser is restored and becomes live, and a live one that stays hidden is
// recycled.
void GeWebBrowser::UpdateRecycle(float elapsed) {
  if (m_iRecycleState == kRecycled) {
    if (!IsIdle()) {
      Restore();
      m_iRecycleState = kLive;
      m_fIdleTime = 0.0f;
    }
  } else if (m_iRecycleState == kLive) {
    if (!IsIdle()) {
      m_fIdleTime = 0.0f;
      return;
    }
    m_fIdleTime += elapsed;
    // The limit must be exceeded, not just reached: hidden updates of 10 s each give 10, 20, 30,
    // and the window goes at 40. One visible update sets the count back to zero.
    if (m_fIdleTime > kLifetime) {
      Recycle();
      m_iRecycleState = kRecycled;
      m_fIdleTime = 0.0f;
    }
  }
}

std::string GeWebBrowser::OriginOf(const std::string& address) {
  const size_t scheme = address.find("://");
  std::string origin = address;
  if (scheme != std::string::npos) {
    const size_t end = address.find_first_of("/?#", scheme + 3);
    origin = address.substr(0, end);
    // Credentials before the host are not part of the origin.
    const size_t at = origin.find('@', scheme + 3);
    if (at != std::string::npos) origin = origin.substr(0, scheme + 3) + origin.substr(at + 1);
  }
  for (char& c : origin) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return origin;
}

bool GeWebBrowser::IsAllowedOrigin(const std::string& address) const {
  // Until the first Navigate the recorded origin is empty, and then every address is refused.
  // Otherwise scheme, host and port must all match as text.
  return !m_kAllowedOrigin.empty() && OriginOf(address) == m_kAllowedOrigin;
}

void GeWebBrowser::Navigate(const std::string& address) {
  m_bNavigatePending = false;
  if (!m_pkBrowserControl) Restore();
  if (!m_pkBrowserControl) return;
  // The address is game text: GBK whatever the machine's code page.
  const std::u16string wide = ToWide(address, GE_CP_GBK);
  BSTR url = SysAllocStringLen(wide.data(), UINT(wide.size()));
  VARIANT empty;
  VariantInit(&empty);
  // The origin is recorded before loading starts, so events of the new page are already checked
  // against it. Links followed inside the page do not change it.
  m_kAllowedOrigin = OriginOf(address);
  m_pkBrowserControl->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
}

void GeWebBrowser::SetVisible(bool on) {
  if (on == m_bVisible) return;
  m_bVisible = on;
  // Navigating comes before showing because Navigate may first have to create the window that
  // ShowWindow acts on.
  if (on && m_bNavigatePending) Navigate(m_kAddress);
  if (m_hWnd) ShowWindow(m_hWnd, on ? SW_SHOW : SW_HIDE);
}

void GeWebBrowser::SetRect(const GeRect& r) {
  // The edges are converted one by one and the size is taken from their difference. They are
  // stored even without a window, for Restore to use.
  m_kRect.left = SaturateToInt32(r.x);
  m_kRect.top = SaturateToInt32(r.y);
  m_kRect.right = SaturateToInt32(r.x + r.w);
  m_kRect.bottom = SaturateToInt32(r.y + r.h);
  if (!m_hWnd) return;
  MoveWindow(m_hWnd, m_kRect.left, m_kRect.top, m_kRect.right - m_kRect.left, m_kRect.bottom - m_kRect.top, TRUE);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void GeWebBrowser::ForwardClick(const GeMouseArgs& args) {
  const int32_t x = SaturateToInt32(args.kMousePosition.x);
  const int32_t y = SaturateToInt32(args.kMousePosition.y);
  // The position is packed as the mouse messages expect, y in the high half and x in the low: (5,
  // 3) gives 0x00030005. The mask keeps a negative x from overwriting y, so x = -1 fills only the
  // low half with 0xFFFF.
  const LPARAM lp = LPARAM((uint32_t(y) << 16) | (uint32_t(x) & 0xFFFFu));
  // Button 1 is sent as a left click, any other value as a right click. Press and release are sent
  // together because the call stands for a whole click.
  if (args.eButton == 1) {
    SendMessageA(m_hServerWindow, WM_LBUTTONDOWN, 0, lp);
    SendMessageA(m_hServerWindow, WM_LBUTTONUP, 0, lp);
  } else {
    SendMessageA(m_hServerWindow, WM_RBUTTONDOWN, 0, lp);
    SendMessageA(m_hServerWindow, WM_RBUTTONUP, 0, lp);
  }
  // The page may take the keyboard focus while handling the click, so it is given back to the main
  // window.
  if (GetApplication()) SetFocus(MainWindow());
}

bool GeWebBrowser::CaptureToImage(GeImage* image) {
  // The pixels are copied from the window's device context, so a hidden window is refused.
  if (!image || !m_pkBrowserControl || !IsWindow(m_hWnd) || !IsWindowVisible(m_hWnd)) return false;
  HDC windowDc = GetDC(m_hWnd);
  if (!windowDc) return false;
  RECT client{};
  GetClientRect(m_hWnd, &client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  // An empty client area has nothing to read: no snapshot.
  if (w <= 0 || h <= 0) {
    ReleaseDC(m_hWnd, windowDc);
    return false;
  }
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, w, h);
  // A null previous covers a failure of any of the three calls, and the code below then skips the
  // copy and the deselection.
  HGDIOBJ previous = memoryDc && bitmap ? SelectObject(memoryDc, bitmap) : nullptr;
  bool ok = false;
  if (previous && BitBlt(memoryDc, 0, 0, w, h, windowDc, 0, 0, SRCCOPY)) {
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = w;
    // A negative height asks for rows from top to bottom, so the first pixel in the buffer is the
    // top left one. At 32 bits each pixel fills one uint32_t and rows have no padding.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The bitmap is read while not selected, as GetDIBits asks.
    SelectObject(memoryDc, previous);
    if (GetDIBits(memoryDc, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS) != 0) {
      if (auto* dynamic = dynamic_cast<GeDynamicImage*>(image)) {
        // GDI gives no meaningful alpha, so it is set to opaque: 0x00123456 becomes 0xFF123456.
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        dynamic->SetSize(uint32_t(w), uint32_t(h));
        dynamic->SetPixels(pixels.data(), uint32_t(pixels.size()));
      }
      ok = true;
    }
  } else if (previous) {
    // When the copy fails the bitmap is still selected, and it must be taken out before
    // DeleteObject can free it.
    SelectObject(memoryDc, previous);
  }
  ReleaseDC(m_hWnd, windowDc);
  if (bitmap) DeleteObject(bitmap);
  if (memoryDc) DeleteDC(memoryDc);
  return ok;
}

// The frame is not looked at, so a page with several frames raises the event once for each frame
// that reports completion.
void GeWebBrowser::OnDocumentComplete(IDispatch*, const VARIANT* address) {
  const std::string text = AddressText(address);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "WebDocumentComplete", m_kName.c_str(), text.c_str());
  FindServerWindow();
}

void GeWebBrowser::FindServerWindow() {
  // The old handle is dropped first, so a failed search leaves null rather than the window of an
  // earlier page. The search goes down two levels, from the control's window to the document view
  // and from there to the window that takes the page's input.
  m_hServerWindow = nullptr;
  if (!m_pkBrowserControl) return;
  IOleWindow* window = nullptr;
  HWND control = nullptr;
  if (SUCCEEDED(m_pkBrowserControl->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window))) && window) {
    window->GetWindow(&control);
    window->Release();
  }
  if (!control) return;
  HWND view = FindWindowExA(control, nullptr, "Shell DocObject View", nullptr);
  if (view) m_hServerWindow = FindWindowExA(view, nullptr, "Internet Explorer_Server", nullptr);
}

void GeWebBrowser::OnNavigateComplete(IDispatch* frame, const VARIANT*) {
  if (!frame) return;
  // When the frame is the control itself, the whole page has changed and the handlers of all its
  // old frames go. For an inner frame only its own entry is renewed. The test compares plain
  // pointer values.
  if (static_cast<void*>(frame) == static_cast<void*>(m_pkBrowserControl)) ClearDocumentHandlers();
  HookDocument(frame);
}

void GeWebBrowser::HookDocument(IDispatch* frame) {
  // Sizes 0 to 8 pass, so the map holds at most nine frames. With nine entries the call ends here
  // for frames already in the map too.
  if (m_kDocumentHandlers.size() > 8) return;
  IWebBrowser2* browser = nullptr;
  if (FAILED(frame->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))) || !browser) return;
  IDispatch* document = nullptr;
  if (FAILED(browser->get_Document(&document)) || !document) {
    browser->Release();
    return;
  }
  auto it = m_kDocumentHandlers.find(browser);
  if (it == m_kDocumentHandlers.end()) {
    // The map's key keeps the frame's reference taken above.
    it = m_kDocumentHandlers.emplace(browser, std::make_unique<GeWebDocEventHandler>(this)).first;
  } else {
    // The entry already holds a reference to this frame, so the one just taken is given back;
    // there is exactly one per key.
    browser->Release();
  }
  // Attach leaves the frame's previous document and takes its own reference to the new one, so the
  // local reference can go afterwards.
  it->second->Attach(document);
  document->Release();
}

void GeWebBrowser::ClearDocumentHandlers() {
  // The map is emptied before anything is released, so a call that comes back into this object
  // meanwhile finds no half-removed entries. Each handler goes before its frame, which lets it
  // disconnect while the frame is still referenced.
  auto handlers = std::move(m_kDocumentHandlers);
  m_kDocumentHandlers.clear();
  for (auto& [frame, handler] : handlers) {
    handler.reset();
    frame->Release();
  }
}
