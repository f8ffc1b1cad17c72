// The client's one top-level window: class "GEMAINWINDOWCLASS", placement on the monitor,
// size and mode changes, and the window procedure. Creating it starts the download system.
#pragma once
#include <cstdint>
#include <string>

#include "platform/win32/wintypes.h"

class GeApplicationImpl;
class GeAppServices;

class MainWindow {
public:
  static constexpr DWORD kFullScreenStyle = 0x82000008u;
  static constexpr DWORD kWindowedStyle = 0x02CB0000u;
  static constexpr DWORD kMaximizedStyle = 0x06CB0000u;

  explicit MainWindow(GeAppServices& services);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Registers the class, creates the window and starts the download system.
  bool Create(const char* caption, uint32_t width, uint32_t height, bool fullScreen, bool maximized);
  void Show();
  void Hide();
  bool Resize(uint32_t& width, uint32_t& height, bool fullScreen, bool maximized, bool force);
  // Placement for the flags on the monitor: outer size, client size (may shrink) and
  // position; returns the window style.
  DWORD ComputePlacement(int& outerWidth, int& outerHeight, uint32_t& clientWidth, uint32_t& clientHeight, int& x,
                         int& y);

  HWND GetHandle() const { return m_hwnd; }
  uint32_t GetClientWidth() const { return m_clientWidth; }
  uint32_t GetClientHeight() const { return m_clientHeight; }
  const std::string& GetCaption() const { return m_caption; }
  void SetFlags(bool fullScreen, bool maximized) {
    m_fullScreen = fullScreen;
    m_maximized = maximized;
  }

private:
  GeAppServices& m_services;
  HWND m_hwnd = nullptr;
  std::string m_caption = "GeApplication";
  uint32_t m_clientWidth = 1024;
  uint32_t m_clientHeight = 600;
  uint32_t m_requestedWidth = 1024;
  uint32_t m_requestedHeight = 768;
  bool m_fullScreen = false;
  bool m_maximized = false;
  bool m_downloadStarted = false;
};

// Constructs the window, hands it to the application at once and creates it.
bool CreateMainWindow(GeApplicationImpl* app, const char* caption, uint32_t width, uint32_t height, bool fullScreen,
                      bool maximized);
LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
