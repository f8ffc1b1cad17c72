// A texture whose pixels the application rewrites while it is shown (the video window, dynamic
// imagesets): created with a size and format preferences, its device texture made by the
// current renderer, then locked, written and unlocked through that renderer.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiTexture.h"

class NiDynamicTexture : public NiTexture {
  NiDeclareRTTI
public:
  // Null without a current renderer, for a side of 0, for sizes that are not powers of two
  // unless the renderer reports non-power-of-two support, or when the renderer refuses (a
  // tiled texture, for one).
  static NiDynamicTexture* Create(uint32_t width, uint32_t height, const FormatPrefs& prefs = FormatPrefs(),
                                  bool tiled = false);

  // The renderer data's size once it exists, the requested one before.
  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;
  // The pixels and their row pitch in bytes (0 and null when the renderer cannot lock).
  virtual void* Lock(int32_t& pitch);
  virtual bool UnLock();

  bool GetTiled() const { return m_bTiled; }

protected:
  NiDynamicTexture(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}

  uint32_t m_uiWidth = 0;
  uint32_t m_uiHeight = 0;
  bool m_bTiled = false;
};

using NiDynamicTexturePtr = NiPointer<NiDynamicTexture>;
