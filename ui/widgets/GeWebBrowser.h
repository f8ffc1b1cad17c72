// The native side of the web browser widget: a child window of the main window hosting the
// WebBrowser control, recycled after 30 s hidden, turning page events into script events
// ("WebDocumentComplete", "WebMessage") and copying the window's pixels into an image.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "base/GeTypes.h"
#include "platform/webview/webview.h"
#include "ui/framework/GeWindowArgs.h"

class GeImage;
class GeWebBrowser;

// The dispatch objects the browser embeds: no reference counts (their owner deletes them) and no
// type information.
class GeEmbeddedDispatch : public IDispatch {
public:
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
};

// One hooked page document: clicks on elements whose id starts with "zqClient_" become
// "WebMessage" with the rest of the id.
class GeWebDocEventHandler : public GeEmbeddedDispatch {
public:
  explicit GeWebDocEventHandler(GeWebBrowser* owner) : m_pkOwner(owner) {}
  ~GeWebDocEventHandler();
  GeWebDocEventHandler(const GeWebDocEventHandler&) = delete;
  GeWebDocEventHandler& operator=(const GeWebDocEventHandler&) = delete;

  // Leaves the old document; connects to the new one (null: stays unconnected).
  void Attach(IDispatch* document);
  void Detach();
  bool IsConnected() const { return m_pkDocument != nullptr; }
  // VARIANT_TRUE in every case, so the page's own handling goes on.
  VARIANT_BOOL OnClick(IDispatch* eventObject);

  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

private:
  GeWebBrowser* m_pkOwner;
  IDispatch* m_pkDocument = nullptr;  // counted reference while connected
  DWORD m_uiCookie = 0;
};

// window.external of the page: zqClientMessage(text) (dispatch identifier 100) raises "WebMessage".
class GeWebExternalHandler : public GeEmbeddedDispatch {
public:
  static constexpr DISPID kMessageId = 100;
  explicit GeWebExternalHandler(GeWebBrowser* owner) : m_pkOwner(owner) {}

  HRESULT QueryInterface(REFIID riid, void** object) override;
  // "zqClientMessage" gets 100, every other name DISPID_UNKNOWN; S_OK in every case.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, UINT* argError) override;

private:
  GeWebBrowser* m_pkOwner;
};

class GeWebBrowser {
public:
  enum RecycleState : int32_t { kInactive = 0, kRecycled = 1, kLive = 2 };
  static constexpr float kLifetime = 30.0f;

  explicit GeWebBrowser(const char* name);
  ~GeWebBrowser();
  GeWebBrowser(const GeWebBrowser&) = delete;
  GeWebBrowser& operator=(const GeWebBrowser&) = delete;

  void Navigate(const std::string& address);
  void SetVisible(bool on);
  void SetRect(const GeRect& r);
  std::string GetAddress() const { return m_kAddress; }
  void ForwardClick(const GeMouseArgs& args);
  bool CaptureToImage(GeImage* image);
  // Document host flags 4 (with scroll bars) or 12, the external object and silent mode.
  void ApplyHostSettings();

  // ---- recycling: the native window and control go after 30 s hidden
  void Recycle();
  void Restore();
  void UpdateRecycle(float elapsed);
  bool IsIdle() const { return !m_bVisible; }

  // ---- message map and control events
  LRESULT OnCreate(UINT msg, WPARAM wp, LPARAM lp);
  void OnDestroy();
  void OnMouseActivate() { m_iLostFocusCount = 2; }
  void SwallowMouseInput() {}
  void OnDocumentComplete(IDispatch* frame, const VARIANT* address);
  void OnNavigateComplete(IDispatch* frame, const VARIANT* address);
  void HookDocument(IDispatch* frame);
  void ClearDocumentHandlers();
  void FindServerWindow();

  // Whether a page address may raise "WebMessage": its origin is the one the game navigated.
  bool IsAllowedOrigin(const std::string& address) const;
  // Scheme, host and port, lower case; the whole text when it has no "://".
  static std::string OriginOf(const std::string& address);

  // ---- fields the widget reads and writes
  const std::string& GetName() const { return m_kName; }
  HWND GetWindowHandle() const { return m_hWnd; }
  HWND GetServerWindow() const { return m_hServerWindow; }
  IWebBrowser2* GetControl() const { return m_pkBrowserControl; }
  IAxWinAmbientDispatchEx* GetAmbient() const { return m_pkAmbient; }
  size_t GetDocumentHandlerCount() const { return m_kDocumentHandlers.size(); }
  const RECT& GetNativeRect() const { return m_kRect; }
  bool m_bVisible = false;
  int32_t m_iLostFocusCount = 0;
  bool m_bNavigatePending = false;
  std::string m_kAddress;  // GBK
  bool m_bHostWithScroll = false;
  float m_fIdleTime = 0.0f;
  int32_t m_iRecycleState = kInactive;

private:
  // The DWebBrowserEvents2 sink.
  class ControlEvents : public GeEmbeddedDispatch {
  public:
    explicit ControlEvents(GeWebBrowser* owner) : m_pkOwner(owner) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;

  private:
    GeWebBrowser* m_pkOwner;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // True when the message map handled it (result in *result).
  bool ProcessMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
  static HWND MainWindow();

  std::string m_kName;
  IWebBrowser2* m_pkBrowserControl = nullptr;   // counted reference
  IAxWinAmbientDispatchEx* m_pkAmbient = nullptr;  // held by the host window
  std::map<IWebBrowser2*, std::unique_ptr<GeWebDocEventHandler>> m_kDocumentHandlers;  // keys counted
  GeWebExternalHandler m_kExternal;
  ControlEvents m_kEvents;
  DWORD m_uiEventsCookie = 0;
  RECT m_kRect{0, 0, 100, 100};
  HWND m_hServerWindow = nullptr;
  HWND m_hWnd = nullptr;
  WNDPROC m_pfnHostProc = nullptr;
  std::string m_kAllowedOrigin;
};
