// The single-column list of text lines: background, hover and selection images, one line per
// item in a text style, a built-in scroll bar past its maximum lines, sizing itself to its items.
// Items come from the window text (split at '|') or as a list; a "<key|key=value>" prefix
// disables an item or gives it a style. A click on an enabled item selects it and posts 1201.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeUIScrollBar;

class GeUIListbox : public GeWindow {
public:
  // One line: its text, its own style entry when it has one, and whether it can be chosen.
  struct Item {
    std::string text;
    bool hasStyle = false;
    GeStyleEntry style;
    bool enabled = true;
  };

  explicit GeUIListbox(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetText(const char* text) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  // Replaces all items and sizes the window to them.
  void SetItems(const std::vector<std::string>& items);
  // With a font: the window text's pieces between '|'.
  void ParseText();
  Item ParseItem(const std::string& text) const;
  // "" out of range.
  std::string GetItemText(int32_t index) const;
  // The font, line height and default images; false without a font.
  bool InitFontAndImages();
  // Makes, places and sets the built-in bar.
  void UpdateBuiltInScroll();
  // "imageset.image"; an unknown name keeps the current image.
  void SetSelectImage(const char* name);
  void SetHoverImage(const char* name);
  void SetBackgroundImage(const char* name);
  void SetBackgroundImageObject(GeImage* image) { m_pkBackground = image; }

  // The item under the pointer; -1 unless it is an enabled item.
  int32_t EnabledLineAt(const GePoint& pointer) const;

  int32_t GetItemCount() const { return int32_t(m_kItems.size()); }
  const Item* GetItem(int32_t index) const;
  int32_t GetSelectedIndex() const { return m_iSelected; }
  int32_t GetHoverIndex() const { return m_iHover; }
  int32_t GetFirstLine() const { return m_iFirstLine; }
  int32_t GetLastFirstLine() const { return m_iLastFirstLine; }
  int32_t GetVisibleLines() const { return m_iVisibleLines; }
  int32_t GetMaxLines() const { return m_iMaxLines; }
  void SetMaxLines(int32_t lines) { m_iMaxLines = lines; }
  int32_t GetLineHeight() const { return m_iLineHeight; }
  int32_t GetMargin() const { return m_iMargin; }
  void SetMargin(int32_t margin) { m_iMargin = margin; }
  bool GetAutoSize() const { return m_bAutoSize; }
  void SetAutoSize(bool on) { m_bAutoSize = on; }
  float GetLineSpacing() const { return m_fLineSpacing; }
  void SetLineSpacing(float spacing) { m_fLineSpacing = spacing; }
  GeFont* GetListFont() const { return m_pkListFont; }
  const GeStyleEntry& GetDefaultStyle() const { return m_kDefaultStyle; }
  const GeStyleEntry& GetDisabledStyle() const { return m_kDisabledStyle; }
  GeCountedPtr<GeImage> GetSelectImage() const { return m_pkSelect; }
  GeCountedPtr<GeImage> GetHoverImage() const { return m_pkHoverImage; }
  GeCountedPtr<GeImage> GetBackgroundImage() const { return m_pkBackground; }
  // The built-in bar, looked up by its handle (null before it is made or once gone).
  GeUIScrollBar* GetBuiltInBar() const;

protected:
  GeCountedPtr<GeImage> m_pkSelect;
  GeCountedPtr<GeImage> m_pkHoverImage;
  GeCountedPtr<GeImage> m_pkBackground;
  std::vector<Item> m_kItems;
  GeFont* m_pkListFont = nullptr;  // not owned
  int32_t m_iLineHeight = 1;
  int32_t m_iSelected = -1;
  int32_t m_iHover = -1;
  bool m_bAutoSize = true;
  int32_t m_iMaxLines = 0;
  int32_t m_iVisibleLines = 0;
  int32_t m_iFirstLine = 0;
  int32_t m_iMargin = 2;
  int32_t m_iLastFirstLine = 0;
  GeStyleEntry m_kDefaultStyle;
  GeStyleEntry m_kDisabledStyle;
  uint32_t m_uiBar = 0;
  float m_fLineSpacing = 1.2f;
};

// The window properties, "AutoSize" and "Margin" (the menu has the same table).
class GeUIListboxPropertySet : public GeWindowPropertySet {
public:
  static GeUIListboxPropertySet* Instance();

protected:
  GeUIListboxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIListbox);
