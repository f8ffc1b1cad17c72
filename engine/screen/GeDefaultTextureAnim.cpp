#include "engine/screen/GeDefaultTextureAnim.h"

#include <algorithm>

#include "engine/modules/GeLuaCall.h"

namespace {

GePoint g_defaultAnimOffset;

}  // namespace

bool GeDefaultTextureAnim::Load() {
  const std::string base = GeLuaCall("GetDefaultTex").CallForString();
  float interval = GeLuaCall("GetDefaultInv").CallForNumber();
  if (interval < 0.05f) interval = 0.05f;
  if (interval > 10000.0f) interval = 10000.0f;
  m_fInterval = interval;
  m_kFrames.clear();
  m_uiFrame = 0;
  m_fElapsed = 0.0f;
  for (uint32_t i = 0; i < MAX_FRAMES && !base.empty(); ++i) {
    // Two digits are enough because i stays below 100: 7 gives "07", 12 gives "12".
    const char digits[3] = {char('0' + i / 10), char('0' + i % 10), 0};
    GeCountedPtr<GeImage> frame = GeImageFromName(base + digits);
    if (!frame) break;
    m_kFrames.push_back(std::move(frame));
  }
  return true;
}

void GeDefaultTextureAnim::Advance(float seconds) {
  m_fElapsed += seconds;
  // Leftover time is dropped, so a call moves on by one frame at most: 0.5 seconds at an interval
  // of 0.21 is still a single step.
  if (m_fElapsed >= m_fInterval) {
    ++m_uiFrame;
    m_fElapsed = 0.0f;
  }
  if (m_kFrames.empty() || m_uiFrame >= m_kFrames.size()) m_uiFrame = 0;
}

void GeDefaultTextureAnim::DrawFrame(const GeRect& dest) {
  if (m_uiFrame >= m_kFrames.size() || m_bDrawing) return;
  GeImage* frame = m_kFrames[m_uiFrame].Get();
  const GeSize size = frame->GetSize();
  float scale = 1.0f;
  int32_t align = GE_ALIGN_CENTRE;
  // A 100x100 frame in a 50x80 dest gets scale 0.5 and is drawn 50x50, 15 below the top; a frame
  // that fits keeps its own size.
  if (dest.w < size.w || dest.h < size.h) {
    if (size.w < 1.0f || size.h < 1.0f) return;
    scale = std::min(dest.w / size.w, dest.h / size.h);
    align = GE_ALIGN_STRETCHED;
  }
  const GeRect target{dest.x + g_defaultAnimOffset.x + (dest.w - size.w * scale) * 0.5f,
                      dest.y + g_defaultAnimOffset.y + (dest.h - size.h * scale) * 0.5f, size.w * scale,
                      size.h * scale};
  m_bDrawing = true;
  frame->Draw(target, GeRect{0.0f, 0.0f, 2048.0f, 2048.0f}, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, align, align, 0.0f,
              GeSize{}, nullptr);
  m_bDrawing = false;
}

GePoint SetImagePlaceholderOffset(const GePoint& offset) {
  const GePoint previous = g_defaultAnimOffset;
  g_defaultAnimOffset = offset;
  return previous;
}
