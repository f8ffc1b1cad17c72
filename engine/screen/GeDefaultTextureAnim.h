// The looping animation shown in place of images whose texture is not available yet: frames named
// by the scripts ("GetDefaultTex" followed by 00, 01, ...), advanced every "GetDefaultInv" seconds.
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"

class GeDefaultTextureAnim {
public:
  static constexpr uint32_t MAX_FRAMES = 100;

  // Reads the frames and the interval from the scripts; always true.
  bool Load();
  void Advance(float seconds);
  // The current frame centred in dest (scaled down to fit when dest is smaller); nothing without
  // frames, and nothing when a frame's own draw comes back here.
  void DrawFrame(const GeRect& dest);

  uint32_t GetFrameCount() const { return uint32_t(m_kFrames.size()); }
  uint32_t GetFrameIndex() const { return m_uiFrame; }
  float GetInterval() const { return m_fInterval; }
  // The current frame, null when there is none.
  GeImage* GetCurrentFrame() const { return m_uiFrame < m_kFrames.size() ? m_kFrames[m_uiFrame].Get() : nullptr; }

private:
  std::vector<GeCountedPtr<GeImage>> m_kFrames;
  uint32_t m_uiFrame = 0;
  float m_fInterval = 0.21f;
  float m_fElapsed = 0.0f;
  bool m_bDrawing = false;
};

// Sets the process-wide offset added to every frame drawn; returns the previous one.
GePoint SetImagePlaceholderOffset(const GePoint& offset);
