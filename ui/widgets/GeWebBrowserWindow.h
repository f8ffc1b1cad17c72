// The web browser widget: keeps its native page window (GeWebBrowser) on its screen rectangle,
// shows and hides it with itself, and in capture mode draws a snapshot of the page while the
// page is not in use. Properties "Address", "HostWithScroll", "CaptureToTexture".
#pragma once
#include <memory>
#include <string>

#include "engine/screen/GeImage.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWebBrowser.h"

class GeWebBrowserWindow : public GeWindow {
public:
  static constexpr int32_t kRaisedOrder = 2000;
  static constexpr float kSettleSeconds = 1.0f;

  explicit GeWebBrowserWindow(const char* name);
  ~GeWebBrowserWindow() override;

  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMoved(GeWindowArgs& args) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void Update(float elapsed) override;
  void OnLoaded() override;
  void Draw() override;
  void OnHidden(bool force) override;
  void OnShow() override;

  void SetAddress(const char* address);
  std::string GetAddress() const;
  void NavigateAddress();
  bool CapturePage();
  bool RaiseActiveForm();

  void SetHostWithScroll(bool on);
  bool GetHostWithScroll() const { return m_pkBrowser && m_pkBrowser->m_bHostWithScroll; }
  void SetCaptureToTexture(bool on);
  bool GetCaptureToTexture() const { return m_bCaptureToTexture; }

  GeWebBrowser* GetBrowser() const { return m_pkBrowser.get(); }
  bool IsLiveView() const { return m_bLiveView; }
  bool IsRectChanged() const { return m_bRectChanged; }
  const GeRect& GetCaptureRect() const { return m_kCaptureRect; }
  GeImage* GetCaptureImage() const { return m_spCaptureImage.Get(); }

private:
  // The window's screen rectangle cut by the root window's, relative to the window's position.
  GeRect VisiblePart() const;
  GeWindow* OwningForm();
  void ShowBrowser();
  void HideBrowser();

  std::unique_ptr<GeWebBrowser> m_pkBrowser;
  bool m_bCaptureToTexture = false;
  bool m_bLiveView = false;
  GeRect m_kCaptureRect;
  bool m_bRectChanged = false;
  float m_fSettleTimer = 0.0f;
  GeCountedPtr<GeImage> m_spCaptureImage;
};

GE_DECLARE_WINDOW_FACTORY(GeWebBrowserWindow);

// Script entry points: the handle must name a browser window, else nothing happens ("" read).
void AxSetWebBrowserAddress(uint32_t window, const char* address);
std::string AxGetWebBrowserAddress(uint32_t window);
void AxNavigateWeb(uint32_t window);
