// The pieces of rich editing: one character, an emoticon or a link, each measured, drawn,
// selected and written back as mark-up through the same small interface.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"
#include "engine/screen/GeTextStyle.h"

class GeFont;

class GeFlake {
public:
  enum Kind : uint32_t { kChar = 1, kMood = 2, kLink = 3 };

  explicit GeFlake(uint32_t kind) : m_uiKind(kind) {}
  virtual ~GeFlake() = default;
  virtual GeSize GetSize() = 0;
  virtual void DrawAt(const GePoint& position, const GeRect& clip, float alpha) = 0;
  virtual float GetWidth() = 0;
  virtual std::string ToMarkup() = 0;

  uint32_t GetKind() const { return m_uiKind; }
  bool IsSelected() const { return m_bSelected; }
  void SetSelected(bool on) { m_bSelected = on; }

private:
  uint32_t m_uiKind;
  bool m_bSelected = false;
};

// One character (one byte or the two bytes of a GBK character); not a window.
class GeUISingleChar final : public GeFlake {
public:
  GeUISingleChar();
  // Stores the character, rebuilds the masked form and measures it with the font.
  void SetText(const char* text);
  const std::string& GetText() const { return m_kText; }
  const std::string& GetShownText() const { return m_kShown; }

  GeSize GetSize() override { return GeSize{m_fWidth, m_fHeight}; }
  void DrawAt(const GePoint& position, const GeRect& clip, float alpha) override;
  float GetWidth() override { return m_fWidth; }
  // '<', '>' and '|' get the '<' escape.
  std::string ToMarkup() override;

  void SetFont(GeFont* font) { m_pkFont = font; }
  GeFont* GetFont() const { return m_pkFont; }
  void SetHeight(float height) { m_fHeight = height; }
  GeTextStyle& Style() { return m_kStyle; }
  void SetMasked(bool on) { m_bMasked = on; }
  bool IsMasked() const { return m_bMasked; }

private:
  std::string m_kText;
  std::string m_kShown;
  GeFont* m_pkFont = nullptr;  // not owned
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
  GeTextStyle m_kStyle;
  bool m_bMasked = false;
};

