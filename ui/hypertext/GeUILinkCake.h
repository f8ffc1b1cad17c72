// The link piece: a window showing a link's text in the state entries of its style (normal,
// hover, pressed), reporting 2001 with the button and the Ctrl and Shift keys when clicked.
#pragma once
#include <cstdint>
#include <string>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/hypertext/GeFlake.h"

class GeImage;
class GeStyle;

class GeUILinkCake : public GeWindow, public GeFlake {
public:
  explicit GeUILinkCake(const char* name);
  ~GeUILinkCake() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Resizes to the text in the piece's font.
  void SetText(const char* text) override;
  // Without a style name yet the default link style is applied.
  void SetLinkType(int32_t type);
  int32_t GetLinkType() const { return m_iLinkType; }
  void SetBackgroundImage(const GeCountedPtr<GeImage>& image) { m_pkBackground = image; }
  void SetData(const char* data) { m_kData = data ? data : ""; }
  const std::string& GetData() const { return m_kData; }
  void SetCopyable(bool on) { m_bCopyable = on; }
  bool IsCopyable() const { return m_bCopyable; }
  void SetTextOffset(float x, float y) {
    m_fTextOffsetX = x;
    m_fTextOffsetY = y;
  }
  void SetHitMargin(float x, float y) {
    m_fHitMarginX = x;
    m_fHitMarginY = y;
  }
  int32_t GetState() const { return m_iState; }
  bool IsPressed() const { return m_bPressed; }
  GeStyle* GetLinkStyle() const { return m_pkStyle; }
  GeFont* GetPieceFont() const { return m_pkPieceFont; }

  // Taken only with at least three state entries.
  void ApplyStyle(GeStyle* style) override;
  void OnLoaded() override;
  void Draw() override;
  bool IsSelfDrawn() override;
  bool HitTest(const GePoint& point) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;

  GeSize GetSize() override { return GeWindow::GetSize(); }
  void DrawAt(const GePoint& position, const GeRect& clip, float alpha) override;
  float GetWidth() override { return m_fWidth; }
  // "<superlink|text=…|type=…|data=…|style=…>" with the values escaped; empty when not copyable.
  std::string ToMarkup() override;

private:
  // The style entry of the current state; null without font, style or entry.
  const GeTextStyle* StateEntry() const;

  bool m_bCopyable = true;
  GeStyle* m_pkStyle = nullptr;   // not owned
  GeFont* m_pkPieceFont = nullptr;  // not owned
  int32_t m_iState = 0;
  int32_t m_iLinkType = 0;
  std::string m_kData;
  bool m_bPressed = false;
  GeCountedPtr<GeImage> m_pkBackground;
  float m_fTextOffsetX = 0.0f;
  float m_fTextOffsetY = 0.0f;
  float m_fHitMarginX = 0.0f;
  float m_fHitMarginY = 0.0f;
};

GE_DECLARE_WINDOW_FACTORY(GeUILinkCake);
