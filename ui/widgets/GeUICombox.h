// The combo box: a text and a drop-down button; the button (or a double click on the text) opens
// the interface module's shared pop-up menu below the box with its items, and a choice puts the
// item's text in the box and is reported at once with 2201. Its class record names the button's
// as base, so kind queries take it for a button; it is not one in C++.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeImageButton;
class GeStaticText;

class GeUICombox : public GeWindow {
public:
  explicit GeUICombox(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetEnable(bool enable) override;
  void SetText(const char* text) override;
  void SetStyle(const char* name) override;
  void OnMoved(GeWindowArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;
  void Draw() override;

  // The pieces of the text between '|' (only its first 4095 characters count).
  void SetItemsText(const char* text);
  void AddItem(const char* item);
  void SetItems(const std::vector<std::string>& items);
  // The item's display text into the box; an index out of range does nothing. Posts nothing.
  void SelectItem(int32_t index);
  // The first item whose display text is the box's text; 0 when none is.
  int32_t GetSelectedIndex();
  void TogglePopup();
  // After the prefix's first '>' when the item starts with '<' and has one; else the item.
  static std::string ItemDisplayText(const std::string& item);
  // Makes and lays out the parts, once.
  void Build();

  const std::vector<std::string>& GetItems() const { return m_kItems; }
  int32_t GetOpenPopup() const { return m_iOpenPopup; }
  int32_t GetMaxLine() const { return m_iMaxLine; }
  void SetMaxLine(int32_t lines) { m_iMaxLine = lines; }
  bool GetReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(bool on) { m_bReadOnly = on; }
  void SetShowBackground(bool on);
  GeCountedPtr<GeImage> GetBackgroundImage() const { return m_pkBackground; }
  const GePoint& GetPopupPosition() const { return m_kPopupPosition; }
  // The parts, looked up by their handles (null before building or once gone).
  GeStaticText* GetTextPart() const;
  GeImageButton* GetButtonPart() const;

private:
  bool m_bBuilt = false;
  uint32_t m_uiText = 0;
  uint32_t m_uiButton = 0;
  GePoint m_kPopupPosition;
  std::vector<std::string> m_kItems;
  int32_t m_iOpenPopup = 0;
  int32_t m_iMaxLine = 6;
  bool m_bReadOnly = true;
  GeCountedPtr<GeImage> m_pkBackground;
};

// The window properties, "ReadOnly", "ShowBg", "MaxLine" and "Items".
class GeUIComboxPropertySet : public GeWindowPropertySet {
public:
  static GeUIComboxPropertySet* Instance();

protected:
  GeUIComboxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUICombox);
