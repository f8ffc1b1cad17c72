// The interface's mouse-cursor state. Least form: the current cursor name, the mouse position,
// the three show flags and the goods cursor's icon name; nothing loaded or drawn.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

class GeUICursor {
public:
  virtual ~GeUICursor() = default;
  // A fixed cursor stays until it is released.
  void SetCursorByName(const char* name, bool load);
  const std::string& GetCursorName() const { return m_kName; }
  void SetFixed(bool fixed) { m_bFixed = fixed; }
  void Animate() {}
  void DrawMouseImages() {}

  const GePoint& GetMousePosition() const { return m_kMousePosition; }
  void SetMousePosition(const GePoint& p) { m_kMousePosition = p; }
  // The system cursor shows only while all three flags are set.
  bool IsVisible() const { return (m_uiShowFlags & 0x7) == 0x7; }
  void SetShown(bool on, int bit) {
    if (bit < 0 || bit > 2) return;
    m_uiShowFlags = on ? (m_uiShowFlags | (1u << bit)) : (m_uiShowFlags & ~(1u << bit));
  }
  // Least form: the icon name is kept, no cursor image is made.
  void SetGoodsCursor(const char* iconName);
  void ClearGoodsCursor();
  bool IsGoodsActive() const { return m_bGoodsActive; }
  const std::string& GetGoodsIconName() const { return m_kGoodsIconName; }

private:
  std::string m_kName;
  bool m_bFixed = false;
  GePoint m_kMousePosition;
  uint32_t m_uiShowFlags = 0x7;
  std::string m_kGoodsIconName;
  bool m_bGoodsActive = false;
};
