// The pop-up menu: a list box shown by the interface module's PopupMenu (one shared instance,
// "__Menu__"). Choosing an enabled item posts 1301 with the popup serial and hides the menu;
// losing the focus hides it and tells the owner with 1303 at once. Made hidden.
#pragma once
#include "ui/framework/GePopupMenuAccess.h"
#include "ui/widgets/GeUIListbox.h"

class GeUIMenu : public GeUIListbox, public GePopupMenuAccess {
public:
  explicit GeUIMenu(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnKillFocus() override;
  void OnMouseDown(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;
  uint32_t GetFormHandle() override { return m_uiFormHandle; }

  // ---- GePopupMenuAccess
  void SetMenuLook(int32_t margin, float lineSpacing, bool autoSize) override;
  void SetMenuImages(const char* select, const char* hover, const char* background) override;
  void SetMaxLines(int32_t lines) override { GeUIListbox::SetMaxLines(lines); }
  void SetPopupSerial(int32_t serial) override { m_iPopupSerial = serial; }
  int32_t GetPopupSerial() const override { return m_iPopupSerial; }
  void SetMenuFormHandle(uint32_t form) override { m_uiFormHandle = form; }
  void SetMenuItems(const std::vector<std::string>& items) override { SetItems(items); }
  std::string GetMenuItemText(int32_t index) const override { return GetItemText(index); }
  int32_t GetItemHeight() const override { return GetLineHeight(); }
  int32_t GetMenuMargin() const override { return GetMargin(); }

private:
  int32_t m_iPopupSerial = 0;
  uint32_t m_uiFormHandle = 0;
};

GE_DECLARE_WINDOW_FACTORY(GeUIMenu);
