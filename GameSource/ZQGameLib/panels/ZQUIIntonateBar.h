// The main layer's cast bar over the progress window "IntonateBar": it fills while the main player
// casts, turns green when the cast completes and red ("被打断") when it is broken, then fades out.
// Without a window only the states change.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindow.h"

class ZQUIIntonateBar {
public:
  enum State : int32_t { kHidden = 0, kCasting = 1, kResult = 2, kFading = 3 };

  ZQUIIntonateBar() = default;
  virtual ~ZQUIIntonateBar() = default;

  void SetWindow(GeWindow* window) { m_window = window ? window->GetRef() : GeWindowRef{}; }
  bool HasWindow() const { return Window() != nullptr; }
  // Replaces the caption "执行中" while it is not empty.
  void SetExecutingText(const char* text) { m_executing = text ? text : ""; }
  // A negative duration runs the bar for 1 s.
  void Start(float seconds, int32_t spellId, uint32_t keyLow, uint32_t keyHigh);
  // Both act only on the running cast's key while casting.
  void Interrupt(uint32_t keyLow, uint32_t keyHigh);
  void Complete(uint32_t keyLow, uint32_t keyHigh);
  void Update(float elapsed);

  int32_t GetState() const { return m_state; }
  float GetElapsed() const { return m_elapsed; }
  float GetDuration() const { return m_duration; }
  const std::string& GetCaption() const { return m_caption; }
  const std::string& GetExecutingText() const { return m_executing; }
  uint64_t GetKey() const { return uint64_t(m_keyHigh) << 32 | m_keyLow; }
  // The image names last given to the window.
  const std::string& GetImageName() const { return m_image; }
  const std::string& GetBackgroundName() const { return m_background; }

  static constexpr const char* kBgNormal = "UIRes_V50.imgRecitalBgNormal";
  static constexpr const char* kBarBlue = "UIres_V50.imgRecitalBarBlue";
  static constexpr const char* kBarRed = "UIRes_V50.imgRecitalBarRed";
  static constexpr const char* kBgLight = "UIRes_V50.imgRecitalBgLight";
  static constexpr const char* kBarGreen = "UIRes_V50.imgRecitalBarGreen";

private:
  GeWindow* Window() const { return GeWindow::Resolve(m_window); }
  bool IsRunning(uint32_t keyLow, uint32_t keyHigh) const {
    return m_state == kCasting && keyLow == m_keyLow && keyHigh == m_keyHigh;
  }
  void SetProgress(float fraction);
  void ShowDone();
  void SetImages(const char* background, const char* image);

  float m_elapsed = 0.0f;
  float m_duration = 1.0f;
  GeWindowRef m_window;
  int32_t m_state = kHidden;
  std::string m_caption;
  std::string m_executing;
  std::string m_background, m_image;
  uint32_t m_keyLow = 0, m_keyHigh = 0;
};
