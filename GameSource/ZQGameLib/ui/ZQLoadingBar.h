// The loading displays the interface manager owns. Loading runs inside single frames, so both draw
// and present a frame at once at each step of their progress: the loading bar ("winLoading.fcf",
// its "LoadingProgressbar") while a phase's interface or the world is built, and the transfer
// screen ("winSilentLoad.fcf" over the world's last frame, "传送到" and the destination) while the
// player changes map inside the world.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"

class GeProgress;
class GeWindow;
class NiRenderedTexture;
class NiScreenElements;

// Draws the window of the handle alone over a cleared frame and presents it; nothing without the
// graphics, screen or interface module or a window for the handle.
void RenderWindowNow(uint32_t form);

class ZQLoadingBar {
public:
  // Loads the layout, sets the bar to 0, disables tooltips and calls the script's
  // "AxCallInitLoadUI"(number, flag).
  ZQLoadingBar(int32_t number, bool flag);
  // Destroys its forms and enables tooltips again.
  ~ZQLoadingBar();
  ZQLoadingBar(const ZQLoadingBar&) = delete;
  ZQLoadingBar& operator=(const ZQLoadingBar&) = delete;

  // Draws each whole percentage from `from` up to, not including, `to` (limited to 0..100); the
  // value `to` itself shows with the next call that starts from it.
  void AdvanceProgress(int32_t from, int32_t to);
  uint32_t GetMainForm() const { return m_mainForm; }
  // The bar window while it is still the one the layout made; null without one.
  GeProgress* GetProgressBar() const;

private:
  std::vector<uint32_t> m_forms;
  uint32_t m_mainForm = 0;
  uint32_t m_progressBar = 0;
};

// What the transfer screen needs from the world: whether it has been entered, its drawing (the
// scene only), and the display name of the map being entered. Registered by the game module.
struct ZQLoadingScreenHooks {
  bool (*worldEntered)() = nullptr;
  void (*drawWorld)() = nullptr;
  std::string (*destinationName)() = nullptr;
};
void SetLoadingScreenHooks(const ZQLoadingScreenHooks& hooks);

class ZQLoadingScreen {
public:
  // Inactive outside the world. Inside it, loads its layout, draws the world and the interface
  // once more, captures that frame into a texture shown behind the form, and presents.
  ZQLoadingScreen();
  ~ZQLoadingScreen();
  ZQLoadingScreen(const ZQLoadingScreen&) = delete;
  ZQLoadingScreen& operator=(const ZQLoadingScreen&) = delete;

  // Draws the captured frame, then the form, and presents.
  void Render();
  // The captured frame and the form drawn into the main frame begun, without presenting.
  void DrawOver();
  // One step per whole percentage from the current progress up to `to` (at most 100; a lower
  // value changes nothing): one pending window message is handled, the text shows the destination
  // and up to three dots, and the frame is drawn.
  void AdvanceProgress(int32_t to);

  bool IsActive() const { return m_active; }
  int32_t GetProgress() const { return m_progress; }

private:
  std::vector<uint32_t> m_forms;
  NiPointer<NiRenderedTexture> m_background;
  uint32_t m_textWindow = 0;
  int32_t m_progress = 0;
  bool m_active = false;
  NiPointer<NiScreenElements> m_quad;
  uint32_t m_mainWindow = 0;
};
