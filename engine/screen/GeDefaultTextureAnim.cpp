#include "engine/screen/GeDefaultTextureAnim.h"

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
    const char digits[3] = {char('0' + i / 10), char('0' + i % 10), 0};
    GeCountedPtr<GeImage> frame = GeImageFromName(base + digits);
    if (!frame) break;
    m_kFrames.push_back(std::move(frame));
  }
  return true;
}

void GeDefaultTextureAnim::Advance(float seconds) {
  m_fElapsed += seconds;
  if (m_fElapsed >= m_fInterval) {
    ++m_uiFrame;
    m_fElapsed = 0.0f;
  }
  if (m_kFrames.empty() || m_uiFrame >= m_kFrames.size()) m_uiFrame = 0;
}

GePoint GeSetDefaultAnimOffset(const GePoint& offset) {
  const GePoint previous = g_defaultAnimOffset;
  g_defaultAnimOffset = offset;
  return previous;
}
