// Selection widgets: the radio button (a check button grouped with its siblings by a group id,
// with a "__Text__" caption child that follows its state) and the self-drawn check box of eight
// box images and a styled label.
#pragma once
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeStaticText.h"

class GeRadioButton : public GeCheckbox {
public:
  explicit GeRadioButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetEnable(bool enable) override;
  void SetText(const char* text) override;
  void SetStyle(const char* name) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Update(float seconds) override;
  void OnLoaded() override;
  std::string GetLookState() override;
  // Checking unchecks the group's checked sibling.
  void SetChecked(bool checked) override;

  // The first checked sibling of the group in child order (this one included); null when none.
  GeRadioButton* FindCheckedInGroup();
  // Places the caption child at the text offset with the button's size.
  void LayoutText();
  void SetGroupId(uint32_t group);
  uint32_t GetGroupId() const { return m_uiGroupId; }
  void SetTextOffset(const GePoint& offset);
  const GePoint& GetTextOffset() const { return m_kTextOffset; }
  void SetFlashInterval(float seconds);
  float GetFlashInterval() const { return m_fFlashInterval; }
  void SetToggleState(bool on) { m_bToggleState = on; }
  bool GetToggleState() const { return m_bToggleState; }
  // The live caption child, kept by handle; null when none.
  GeStaticText* GetTextChild() const;

private:
  void SetTextStyleIndex(uint32_t index);
  // 30001 (selection sound) and 401, then checked.
  void Select(uint32_t wParam, uint32_t lParam);

  uint32_t m_uiGroupId = 0;
  uint32_t m_uiTextChild = 0;
  GePoint m_kTextOffset;
  bool m_bFlashing = false;
  float m_fFlashElapsed = 0.0f;
  float m_fFlashInterval = 0.0f;
  bool m_bToggleState = false;
  std::string m_kFlashLook;
};

class GeUICheckbox : public GeWindow {
public:
  explicit GeUICheckbox(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnLoaded() override;
  // Kept only with more than seven entries.
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  void SetChecked(bool checked) { m_bChecked = checked; }
  bool IsChecked() const { return m_bChecked; }
  void SetTagValue(int32_t value) { m_iTagValue = value; }
  int32_t GetTagValue() const { return m_iTagValue; }
  float GetBoxWidth() const { return m_fBoxWidth; }
  bool HasStyle() const { return m_bHasStyle; }
  // 0 normal, 1 hover, 2 pressed, 3 disabled.
  int32_t GetVisualState();

private:
  bool m_bChecked = false;
  bool m_bHover = false;
  // A copy of the style: the manager refills its entries on a reload.
  // A copy of the style taken at load (its font and entries).
  GeFont* m_pkStyleFont = nullptr;
  std::vector<GeStyleEntry> m_kStyleEntries;
  bool m_bHasStyle = false;
  float m_fBoxWidth = 0.0f;
  int32_t m_iTagValue = 0;
  GeCountedPtr<GeImage> m_apkImages[8];
};

class GeRadioButtonPropertySet : public GeCheckboxPropertySet {
public:
  static GeRadioButtonPropertySet* Instance();

protected:
  GeRadioButtonPropertySet();
};

class GeUICheckboxPropertySet : public GeWindowPropertySet {
public:
  static GeUICheckboxPropertySet* Instance();

protected:
  GeUICheckboxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeRadioButton);
GE_DECLARE_WINDOW_FACTORY(GeUICheckbox);
