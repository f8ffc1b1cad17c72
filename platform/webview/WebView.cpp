#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TextConv.h"
#include "WebViewTest.h"
#include "WindowPixels.h"
#include "webview.h"

// ---- BSTR and VARIANT: a 32-bit byte length before the text, a terminator after it.

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  auto* block = static_cast<uint8_t*>(::operator new(sizeof(uint32_t) + (size_t(length) + 1) * sizeof(OLECHAR)));
  const uint32_t bytes = length * uint32_t(sizeof(OLECHAR));
  std::memcpy(block, &bytes, sizeof bytes);
  auto* out = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
  if (text) std::memcpy(out, text, size_t(length) * sizeof(OLECHAR));
  else std::memset(out, 0, size_t(length) * sizeof(OLECHAR));
  out[length] = 0;
  return out;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  if (text) ::operator delete(reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<uint8_t*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes / sizeof(OLECHAR);
}

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt == VT_BSTR) SysFreeString(v->bstrVal);
  if (v->vt == VT_DISPATCH && v->pdispVal) v->pdispVal->Release();
  VariantInit(v);
  return S_OK;
}

namespace {

// The stand-in's own connection interface, which AtlAdvise finds on event sources.
// {6A1F3B10-2C4D-4E5F-8091-A2B3C4D5E6F7}
constexpr IID IID_IWebViewEventSource = {0x6A1F3B10, 0x2C4D, 0x4E5F, {0x80, 0x91, 0xA2, 0xB3, 0xC4, 0xD5, 0xE6, 0xF7}};

struct IWebViewEventSource : IUnknown {
  virtual HRESULT Advise(REFIID iid, IDispatch* sink, DWORD* cookie) = 0;
  virtual HRESULT Unadvise(REFIID iid, DWORD cookie) = 0;
};

constexpr UINT kNavigateMessage = WM_USER + 0x6A1;
const char16_t kHostClass[] = u"AtlAxWin80";

std::u16string ToU16(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

// Sinks of one event interface, called over a snapshot (a handler may disconnect itself).
class SinkList {
public:
  DWORD Add(IDispatch* sink) {
    sink->AddRef();
    m_sinks.emplace(++m_next, sink);
    return m_next;
  }
  bool Remove(DWORD cookie) {
    auto it = m_sinks.find(cookie);
    if (it == m_sinks.end()) return false;
    IDispatch* sink = it->second;
    m_sinks.erase(it);
    sink->Release();
    return true;
  }
  void Clear() {
    while (!m_sinks.empty()) Remove(m_sinks.begin()->first);
  }
  // Calls every sink with the arguments (last first); the number called.
  int Fire(DISPID id, std::vector<VARIANT>& args, VARIANT* result = nullptr) {
    std::vector<IDispatch*> snapshot;
    for (auto& [cookie, sink] : m_sinks) {
      sink->AddRef();
      snapshot.push_back(sink);
    }
    for (IDispatch* sink : snapshot) {
      DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, UINT(args.size()), 0};
      sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
      sink->Release();
    }
    return int(snapshot.size());
  }
  ~SinkList() { Clear(); }

private:
  std::map<DWORD, IDispatch*> m_sinks;
  DWORD m_next = 0;
};

template <class Base>
class Counted : public Base {
public:
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) delete this;
    return left;
  }
  virtual ~Counted() = default;

private:
  std::atomic<ULONG> m_refs{1};
};

// Dispatch methods no page object of the stand-in answers.
#define WEBVIEW_NO_DISPATCH                                                                            \
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }                                      \
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                         \
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }        \
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {     \
    return E_NOTIMPL;                                                                                  \
  }

class Element : public Counted<IHTMLElement> {
public:
  explicit Element(std::u16string id) : m_id(std::move(id)) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IHTMLElement) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IHTMLElement*>(this);
    return S_OK;
  }
  WEBVIEW_NO_DISPATCH
  HRESULT get_id(BSTR* id) override {
    if (!id) return E_POINTER;
    *id = SysAllocStringLen(m_id.data(), UINT(m_id.size()));
    return S_OK;
  }

private:
  std::u16string m_id;
};

class EventObj : public Counted<IHTMLEventObj> {
public:
  explicit EventObj(Element* source) : m_source(source) {}
  ~EventObj() override { m_source->Release(); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IHTMLEventObj) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IHTMLEventObj*>(this);
    return S_OK;
  }
  WEBVIEW_NO_DISPATCH
  HRESULT get_srcElement(IHTMLElement** element) override {
    if (!element) return E_POINTER;
    m_source->AddRef();
    *element = m_source;
    return S_OK;
  }

private:
  Element* m_source;  // owned reference
};

class Document : public Counted<IHTMLDocument2>, public IWebViewEventSource {
public:
  Document(std::u16string url, std::vector<std::u16string> ids) : m_url(std::move(url)), m_ids(std::move(ids)) {}
  ULONG AddRef() override { return Counted<IHTMLDocument2>::AddRef(); }
  ULONG Release() override { return Counted<IHTMLDocument2>::Release(); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IWebViewEventSource) {
      *object = static_cast<IWebViewEventSource*>(this);
    } else if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument2) {
      *object = static_cast<IHTMLDocument2*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  WEBVIEW_NO_DISPATCH
  HRESULT get_URL(BSTR* url) override {
    if (!url) return E_POINTER;
    *url = SysAllocStringLen(m_url.data(), UINT(m_url.size()));
    return S_OK;
  }
  HRESULT Advise(REFIID iid, IDispatch* sink, DWORD* cookie) override {
    if (iid != DIID_HTMLDocumentEvents2 || !sink || !cookie) return E_INVALIDARG;
    *cookie = m_sinks.Add(sink);
    return S_OK;
  }
  HRESULT Unadvise(REFIID iid, DWORD cookie) override {
    return iid == DIID_HTMLDocumentEvents2 && m_sinks.Remove(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }
  // A click on an element with that id (any id: pages may name elements as they like).
  int Click(const std::u16string& id) {
    Document* self = this;
    self->AddRef();
    auto* event = new EventObj(new Element(id));
    std::vector<VARIANT> args(1);
    VariantInit(&args[0]);
    args[0].vt = VT_DISPATCH;
    args[0].pdispVal = event;
    VARIANT result;
    VariantInit(&result);
    const int called = m_sinks.Fire(DISPID_HTMLDOCUMENTEVENTS2_ONCLICK, args, &result);
    VariantClear(&result);
    VariantClear(&args[0]);
    self->Release();
    return called;
  }
  void Close() { m_sinks.Clear(); }

private:
  std::u16string m_url;
  std::vector<std::u16string> m_ids;
  SinkList m_sinks;
};

struct PageStore {
  std::mutex lock;
  std::map<std::string, platform::test::WebPage> pages;
  int failNth = -1;  // -1 never, 0 always, n: the n-th call from now
};

PageStore& Pages() {
  static PageStore store;
  return store;
}

platform::test::WebPage FindPage(const std::u16string& url) {
  PageStore& p = Pages();
  std::lock_guard<std::mutex> hold(p.lock);
  auto it = p.pages.find(platform::Utf16ToUtf8(url));
  return it == p.pages.end() ? platform::test::WebPage{} : it->second;
}

class Host;
Host* FindHostOf(HWND window);

// A browser: the control (top page) or one of its frames.
class Browser : public Counted<IWebBrowser2>, public IOleWindow, public IWebViewEventSource {
public:
  Browser(Host* host, bool top) : m_host(host), m_top(top) {}
  ~Browser() override { SetDocument(nullptr); }
  ULONG AddRef() override { return Counted<IWebBrowser2>::AddRef(); }
  ULONG Release() override { return Counted<IWebBrowser2>::Release(); }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IOleWindow && m_top) {
      *object = static_cast<IOleWindow*>(this);
    } else if (riid == IID_IWebViewEventSource && m_top) {
      *object = static_cast<IWebViewEventSource*>(this);
    } else if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser2) {
      *object = static_cast<IWebBrowser2*>(this);
    } else {
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  WEBVIEW_NO_DISPATCH
  HRESULT Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override;
  HRESULT put_Silent(VARIANT_BOOL silent) override {
    m_silent = silent != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_Document(IDispatch** document) override {
    if (!document) return E_POINTER;
    *document = m_document;
    if (m_document) m_document->AddRef();
    return m_document ? S_OK : S_FALSE;
  }
  HRESULT get_LocationURL(BSTR* url) override {
    if (!url) return E_POINTER;
    *url = SysAllocStringLen(m_url.data(), UINT(m_url.size()));
    return S_OK;
  }
  HRESULT GetWindow(HWND* window) override;
  HRESULT Advise(REFIID iid, IDispatch* sink, DWORD* cookie) override {
    if (iid != DIID_DWebBrowserEvents2 || !sink || !cookie) return E_INVALIDARG;
    *cookie = m_sinks.Add(sink);
    return S_OK;
  }
  HRESULT Unadvise(REFIID iid, DWORD cookie) override {
    return iid == DIID_DWebBrowserEvents2 && m_sinks.Remove(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }

  void Load(const std::u16string& url) {
    m_url = url;
    SetDocument(new Document(url, FindPage(url).elementIds));
  }
  void SetDocument(Document* document) {
    if (m_document) {
      m_document->Close();
      m_document->Release();
    }
    m_document = document;
  }
  Document* GetDocumentObject() const { return m_document; }
  const std::u16string& Url() const { return m_url; }
  bool Silent() const { return m_silent; }
  void Detach() {
    m_host = nullptr;
    m_sinks.Clear();
    SetDocument(nullptr);
  }
  // Raises an event of the control for this browser as the frame.
  void FireFrom(Browser* control, DISPID id) {
    std::vector<VARIANT> args(2);
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocStringLen(m_url.data(), UINT(m_url.size()));
    args[1].vt = VT_DISPATCH;
    args[1].pdispVal = static_cast<IWebBrowser2*>(this);
    AddRef();
    control->m_sinks.Fire(id, args);
    VariantClear(&args[0]);
    VariantClear(&args[1]);
  }

  std::vector<Browser*> frames;  // owned references (top only)

private:
  Host* m_host;
  bool m_top;
  bool m_silent = false;
  std::u16string m_url;
  Document* m_document = nullptr;  // owned reference
  SinkList m_sinks;
};

// The host object of one "AtlAxWin80" window, with the view's child windows.
class Host : public IAxWinHostWindow, public IAxWinAmbientDispatchEx {
public:
  explicit Host(HWND window) : m_window(window) {}
  ~Host() {
    ReleaseControl();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (riid == IID_IUnknown || riid == IID_IAxWinHostWindow) {
      *object = static_cast<IAxWinHostWindow*>(this);
    } else if (riid == IID_IAxWinAmbientDispatchEx || riid == IID_IDispatch) {
      *object = static_cast<IAxWinAmbientDispatchEx*>(this);
    } else {
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  // The window owns the host: counts are not kept.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  WEBVIEW_NO_DISPATCH
  HRESULT CreateControlEx(LPCOLESTR clsid, HWND, IStream*, IUnknown** control, REFIID, IUnknown*) override;
  HRESULT QueryControl(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return m_control ? m_control->QueryInterface(riid, object) : E_FAIL;
  }
  HRESULT SetExternalDispatch(IDispatch* external) override {
    if (external) external->AddRef();
    if (m_external) m_external->Release();
    m_external = external;
    return S_OK;
  }
  HRESULT put_DocHostFlags(DWORD flags) override {
    m_flags = flags;
    return S_OK;
  }

  void Navigate(const std::u16string& url) {
    m_navigations.push_back(platform::Utf16ToUtf8(url));
    m_pending = url;
    m_hasPending = true;
    PostMessageW(m_window, kNavigateMessage, 0, 0);
  }
  bool Complete() {
    if (!m_hasPending || !m_control) return false;
    m_hasPending = false;
    Browser* control = m_control;
    control->AddRef();
    for (Browser* f : control->frames) {
      f->Detach();
      f->Release();
    }
    control->frames.clear();
    const std::u16string url = m_pending;
    control->Load(url);
    m_painted = true;
    // A handler may destroy the window (and this host) or navigate again: each step checks.
    const HWND window = m_window;
    auto alive = [&] { return FindHostOf(window) == this && m_control == control; };
    control->FireFrom(control, DISPID_NAVIGATECOMPLETE2);
    for (const std::string& frameUrl : FindPage(url).frames) {
      if (!alive()) break;
      auto* frame = new Browser(this, false);
      frame->Load(platform::Utf8ToUtf16(frameUrl));
      control->frames.push_back(frame);
      frame->AddRef();
      frame->FireFrom(control, DISPID_NAVIGATECOMPLETE2);
      frame->FireFrom(control, DISPID_DOCUMENTCOMPLETE);
      frame->Release();
    }
    if (alive()) control->FireFrom(control, DISPID_DOCUMENTCOMPLETE);
    control->Release();
    return true;
  }
  bool NavigateFrame(int index, const std::string& url) {
    if (!m_control || index < 0 || size_t(index) >= m_control->frames.size()) return false;
    Browser* frame = m_control->frames[size_t(index)];
    frame->AddRef();
    frame->Load(platform::Utf8ToUtf16(url));
    frame->FireFrom(m_control, DISPID_NAVIGATECOMPLETE2);
    frame->FireFrom(m_control, DISPID_DOCUMENTCOMPLETE);
    frame->Release();
    return true;
  }
  Document* DocumentOf(int frame) const {
    if (!m_control) return nullptr;
    if (frame < 0) return m_control->GetDocumentObject();
    return size_t(frame) < m_control->frames.size() ? m_control->frames[size_t(frame)]->GetDocumentObject() : nullptr;
  }
  void ReleaseControl() {
    if (m_control) {
      for (Browser* f : m_control->frames) {
        f->Detach();
        f->Release();
      }
      m_control->frames.clear();
      m_control->Detach();
      m_control->Release();
      m_control = nullptr;
    }
    SetExternalDispatch(nullptr);
  }
  static void Paint(void* context, HWND, uint32_t* pixels, int width, int height) {
    auto* host = static_cast<Host*>(context);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pixels[size_t(y) * size_t(width) + size_t(x)] = host->m_painted ? platform::test::WebViewPixel(x, y) : 0xFFFFFFu;
      }
    }
  }

  HWND m_window;
  HWND m_shell = nullptr, m_view = nullptr, m_server = nullptr;
  Browser* m_control = nullptr;  // owned reference
  IDispatch* m_external = nullptr;
  int64_t m_flags = -1;
  bool m_painted = false;
  std::vector<std::string> m_navigations;
  std::vector<std::string> m_input;
  std::u16string m_pending;
  bool m_hasPending = false;
};

// Hosts live on the main thread with their windows; the map is only touched there.
std::map<HWND, std::unique_ptr<Host>>& Hosts() {
  static std::map<HWND, std::unique_ptr<Host>> hosts;
  return hosts;
}
std::vector<HWND>& HostOrder() {
  static std::vector<HWND> order;
  return order;
}

Host* FindHost(HWND window) {
  auto it = Hosts().find(window);
  return it == Hosts().end() ? nullptr : it->second.get();
}
Host* FindHostOf(HWND window) { return FindHost(window); }

HRESULT Browser::Navigate(BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*) {
  if (!m_host || !m_top) return E_FAIL;
  m_host->Navigate(ToU16(url));
  return S_OK;
}

HRESULT Browser::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = m_host ? m_host->m_shell : nullptr;
  return *window ? S_OK : E_FAIL;
}

LRESULT CALLBACK ServerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const char* what = msg == WM_LBUTTONDOWN ? "down left" : msg == WM_LBUTTONUP ? "up left"
                   : msg == WM_RBUTTONDOWN ? "down right" : msg == WM_RBUTTONUP ? "up right" : nullptr;
  if (what) {
    for (auto& [window, host] : Hosts()) {
      if (host->m_server == hwnd) {
        host->m_input.push_back(std::string(what) + " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                                std::to_string(GET_Y_LPARAM(lp)));
      }
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterViewClass(const char16_t* name, WNDPROC proc) {
  WNDCLASSEXW existing{};
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = proc;
  cls.lpszClassName = name;
  RegisterClassExW(&cls);
}

HRESULT Host::CreateControlEx(LPCOLESTR clsid, HWND, IStream*, IUnknown** control, REFIID, IUnknown*) {
  if (control) *control = nullptr;
  if (!clsid || std::u16string(clsid) != CLSID_WebBrowser_Text) return E_INVALIDARG;
  {
    PageStore& p = Pages();
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.failNth == 0) return E_FAIL;
    if (p.failNth > 0 && --p.failNth == 0) {
      p.failNth = -1;
      return E_FAIL;
    }
  }
  ReleaseControl();
  RegisterViewClass(u"Shell Embedding", DefWindowProcW);
  RegisterViewClass(u"Shell DocObject View", DefWindowProcW);
  RegisterViewClass(u"Internet Explorer_Server", ServerProc);
  RECT r{};
  GetClientRect(m_window, &r);
  m_shell = CreateWindowExW(0, u"Shell Embedding", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom, m_window,
                            nullptr, nullptr, nullptr);
  m_view = CreateWindowExW(0, u"Shell DocObject View", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom,
                           m_shell, nullptr, nullptr, nullptr);
  m_server = CreateWindowExW(0, u"Internet Explorer_Server", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, r.right,
                             r.bottom, m_view, nullptr, nullptr, nullptr);
  m_control = new Browser(this, true);
  m_painted = false;
  if (control) {
    m_control->AddRef();
    *control = static_cast<IWebBrowser2*>(m_control);
  }
  return S_OK;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (!FindHost(hwnd)) {
        auto host = std::make_unique<Host>(hwnd);
        platform::SetWindowPainter(hwnd, &Host::Paint, host.get());
        Hosts()[hwnd] = std::move(host);
        HostOrder().push_back(hwnd);
      }
      return 0;
    case WM_DESTROY:
      if (Host* host = FindHost(hwnd)) host->ReleaseControl();
      return 0;
    case WM_NCDESTROY:
      platform::SetWindowPainter(hwnd, nullptr, nullptr);
      Hosts().erase(hwnd);
      for (auto it = HostOrder().begin(); it != HostOrder().end(); ++it) {
        if (*it == hwnd) {
          HostOrder().erase(it);
          break;
        }
      }
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_SIZE:
      if (Host* host = FindHost(hwnd)) {
        const int w = LOWORD(lp), h = HIWORD(lp);
        for (HWND child : {host->m_shell, host->m_view, host->m_server}) {
          if (child && IsWindow(child)) MoveWindow(child, 0, 0, w, h, FALSE);
        }
      }
      return DefWindowProcW(hwnd, msg, wp, lp);
    default:
      if (msg == kNavigateMessage) {
        if (Host* host = FindHost(hwnd)) host->Complete();
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

}  // namespace

BOOL AtlAxWinInit() {
  RegisterViewClass(kHostClass, HostProc);
  WNDCLASSEXW cls{};
  return GetClassInfoExW(nullptr, kHostClass, &cls) ? TRUE : FALSE;
}

HRESULT AtlAxGetHost(HWND window, IUnknown** host) {
  if (!host) return E_POINTER;
  *host = nullptr;
  Host* h = FindHost(window);
  if (!h) return E_FAIL;
  *host = static_cast<IAxWinHostWindow*>(h);
  return S_OK;
}

HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, REFIID iid, DWORD* cookie) {
  if (!source || !sink || !cookie) return E_INVALIDARG;
  IWebViewEventSource* events = nullptr;
  IDispatch* dispatch = nullptr;
  if (FAILED(source->QueryInterface(IID_IWebViewEventSource, reinterpret_cast<void**>(&events)))) return E_NOINTERFACE;
  HRESULT hr = sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (SUCCEEDED(hr)) {
    hr = events->Advise(iid, dispatch, cookie);
    dispatch->Release();
  }
  events->Release();
  return hr;
}

HRESULT AtlUnadvise(IUnknown* source, REFIID iid, DWORD cookie) {
  if (!source) return E_INVALIDARG;
  IWebViewEventSource* events = nullptr;
  if (FAILED(source->QueryInterface(IID_IWebViewEventSource, reinterpret_cast<void**>(&events)))) return E_NOINTERFACE;
  const HRESULT hr = events->Unadvise(iid, cookie);
  events->Release();
  return hr;
}

namespace platform::test {

void SetWebPage(const std::string& url, const WebPage& page) {
  PageStore& p = Pages();
  std::lock_guard<std::mutex> hold(p.lock);
  p.pages[url] = page;
}

void ClearWebPages() {
  PageStore& p = Pages();
  std::lock_guard<std::mutex> hold(p.lock);
  p.pages.clear();
  p.failNth = -1;
}

void FailWebControl(int n) {
  PageStore& p = Pages();
  std::lock_guard<std::mutex> hold(p.lock);
  p.failNth = n;
}

std::vector<HWND> WebViewHosts() { return HostOrder(); }

std::vector<std::string> WebViewNavigations(HWND host) {
  Host* h = FindHost(host);
  return h ? h->m_navigations : std::vector<std::string>{};
}

int64_t WebViewHostFlags(HWND host) {
  Host* h = FindHost(host);
  return h ? h->m_flags : -1;
}

bool WebViewSilent(HWND host) {
  Host* h = FindHost(host);
  return h && h->m_control && h->m_control->Silent();
}

bool WebViewHasExternal(HWND host) {
  Host* h = FindHost(host);
  return h && h->m_external;
}

bool WebViewComplete(HWND host) {
  Host* h = FindHost(host);
  return h && h->Complete();
}

bool WebViewNavigateFrame(HWND host, int frame, const std::string& url) {
  Host* h = FindHost(host);
  return h && h->NavigateFrame(frame, url);
}

int WebViewClick(HWND host, int frame, const std::u16string& id) {
  Host* h = FindHost(host);
  Document* d = h ? h->DocumentOf(frame) : nullptr;
  return d ? d->Click(id) : 0;
}

HRESULT WebViewCallExternal(HWND host, const std::u16string& name, const std::vector<WebArg>& args) {
  Host* h = FindHost(host);
  if (!h || !h->m_external) return E_FAIL;
  IDispatch* external = h->m_external;
  external->AddRef();
  std::u16string text = name;
  LPOLESTR names[1] = {text.data()};
  DISPID id = 12345;  // a value no answer gives: the call must write one
  HRESULT hr = external->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (SUCCEEDED(hr) && id == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  if (SUCCEEDED(hr)) {
    std::vector<VARIANT> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& v = values[args.size() - 1 - i];  // last argument first
      VariantInit(&v);
      if (args[i].isText) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(args[i].text.data(), UINT(args[i].text.size()));
      } else {
        v.vt = VT_I4;
        v.lVal = args[i].number;
      }
    }
    DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, UINT(values.size()), 0};
    VARIANT result;
    VariantInit(&result);
    hr = external->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    VariantClear(&result);
    for (VARIANT& v : values) VariantClear(&v);
  }
  external->Release();
  return hr;
}

std::vector<std::string> WebViewInput(HWND host) {
  Host* h = FindHost(host);
  return h ? h->m_input : std::vector<std::string>{};
}

}  // namespace platform::test
