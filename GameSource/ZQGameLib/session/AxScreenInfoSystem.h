// The debug overlay of a stay in the world: the frame rate (the F key switches it), a block of
// load and network statistics and the camera block (both switched by scripts), refreshed once a
// second and drawn in yellow from (10, 150) after the interface. A line whose source is missing
// keeps its last text.
#pragma once
#include <string>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class GeFont;

class AxScreenInfoSystem : public AxGameSystem {
public:
  static constexpr int32_t kToggleKey = 70;  // F
  enum Line { kExecution, kWaiting, kNetwork, kLoading, kDelay, kAvatar, kCinematics, kLineCount };

  // Takes the interface module's default font and its height; the timer runs every second.
  AxScreenInfoSystem();
  ~AxScreenInfoSystem() override;
  static AxScreenInfoSystem* GetInstance();

  void OnEnterWorld() override { ResetTimer(); }
  void OnKeyDown(GeInputEvent& event) override;
  void OnTimer() override;
  void Render() override;

  // Another font to draw with (its height taken again); null draws nothing.
  void SetFont(GeFont* font);
  void SetShowStatistics(bool on) { m_showStatistics = on; }
  void SetShowCameraInfo(bool on) { m_showCameraInfo = on; }
  bool IsFpsShown() const { return m_showFps; }
  bool IsStatisticsShown() const { return m_showStatistics; }
  bool IsCameraInfoShown() const { return m_showCameraInfo; }
  const std::string& GetFpsLine() const { return m_fpsLine; }
  const std::string& GetLine(Line line) const { return m_lines[line]; }

private:
  void DrawLine(const std::string& text, float& y) const;

  bool m_showFps = false;
  bool m_showStatistics = false;
  bool m_showCameraInfo = false;
  std::string m_fpsLine;
  std::string m_lines[kLineCount];
  GeFont* m_font = nullptr;
  float m_lineHeight = 0.0f;
};

// The script functions: they set the flags while the overlay exists.
void AxShowStatistic(bool on);
void AxShowCameraInfo(bool on);
