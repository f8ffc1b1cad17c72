// The secondary password's panel ("winPassport.fcf", main-layer panel 75 and the selection
// layer's): the setting, operating and changing forms share the frame "PassportForm" and show one
// page at a time; the validating form has its own frame; a shuffled soft keyboard pops up beside
// the password box that becomes active. The panel registers itself with the passport manager,
// which opens its forms by the server's answers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"

class ZQUIPanelSoftKeyboard;

// The base of the four forms (not a panel): the frame it shows and hides and its three buttons.
class ZQUIPassportForm {
public:
  virtual ~ZQUIPassportForm() = default;
  virtual void LoadControls() {}
  virtual void Reset();
  virtual void Show();
  virtual void Hide();
  // 1 when handled.
  virtual int32_t OnMessage(const GeUIMSG& msg);
  virtual void OnCancel() {}
  virtual void OnConfirm() {}
  virtual bool IsShown();
  // Hides the keyboard; a shown edit window becomes its target and the keyboard pops up beside it.
  void AttachKeyboard(GeWindow* edit);
  void SetKeyboard(ZQUIPanelSoftKeyboard* keyboard) { m_keyboard = keyboard; }
  GeWindow* GetMainWindow() const { return m_mainWindow; }

  // Finds a control by name in any form; a missing one is reported with a box (and null).
  static GeWindow* FindControl(const char* name);

protected:
  // The inputs' activation (302) attaches the keyboard, a keyboard button (401) activates its input.
  int32_t OnInputMessage(const GeUIMSG& msg, GeWindow* const* inputs, GeWindow* const* buttons, int count);

  GeWindowLink m_mainWindow;
  GeWindowLink m_closeButton;
  GeWindowLink m_cancelButton;
  GeWindowLink m_okButton;
  ZQUIPanelSoftKeyboard* m_keyboard = nullptr;
};

// The forms sharing "PassportForm": one page shown at a time with its description.
class ZQUIPanelPassportCategory : public ZQUIPassportForm {
public:
  ZQUIPanelPassportCategory(const char* pageName, const char* descriptionKey)
      : m_name(pageName), m_descriptionKey(descriptionKey) {}
  ~ZQUIPanelPassportCategory() override;
  void LoadControls() override;
  void Reset() override;
  void Show() override;
  void Hide() override;
  void OnCancel() override {
    if (IsShown()) Hide();
  }
  bool IsShown() override;
  void SetDescription(const std::string& text) { m_description = text; }
  const std::string& GetDescription() const { return m_description; }

  // Cancels the category form shown, when one is.
  static void CloseCurrent();
  static bool IsAnyOpen() { return s_current != nullptr; }
  static ZQUIPanelPassportCategory* GetCurrent() { return s_current; }

protected:
  virtual void LoadOwnControls() {}
  virtual void ClearInputs() {}

private:
  static inline ZQUIPanelPassportCategory* s_current = nullptr;
  std::string m_name;
  const char* m_descriptionKey;
  GeWindowLink m_page;
  GeWindowLink m_text;
  std::string m_description;
};

class ZQUIPanelPassportSetting final : public ZQUIPanelPassportCategory {
public:
  ZQUIPanelPassportSetting() : ZQUIPanelPassportCategory("PassportSetting", "ZQERR_SEC_PASSWD_SETTING") {}
  void Reset() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnConfirm() override;

protected:
  void LoadOwnControls() override;
  void ClearInputs() override;

private:
  GeWindowLink m_input1, m_input2, m_keyboard1, m_keyboard2;
};

class ZQUIPanelPassportOperating final : public ZQUIPanelPassportCategory {
public:
  ZQUIPanelPassportOperating() : ZQUIPanelPassportCategory("PassportOperating", "ZQERR_SEC_PASSWD_OPERATING") {}
  void Reset() override;
  void OnConfirm() override;

protected:
  void LoadOwnControls() override;

private:
  GeWindowLink m_modify, m_delete;
};

class ZQUIPanelPassportModifing final : public ZQUIPanelPassportCategory {
public:
  ZQUIPanelPassportModifing() : ZQUIPanelPassportCategory("PassportModifing", "ZQERR_SEC_PASSWD_MODIFING") {}
  void Reset() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnConfirm() override;

protected:
  void LoadOwnControls() override;
  void ClearInputs() override;

private:
  GeWindowLink m_input3, m_keyboard3, m_input1, m_keyboard1, m_input2, m_keyboard2;
};

class ZQUIPanelPassportValidating final : public ZQUIPassportForm {
public:
  void LoadControls() override;
  void Reset() override;
  void Show() override;
  void Hide() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnCancel() override;
  void OnConfirm() override;

private:
  GeWindowLink m_input, m_keyboardButton;
};

// The on-screen keyboard: 47 key buttons showing the shuffled layout's characters, Shift,
// Caps Lock, Backspace and Enter; it types into its target edit window.
class ZQUIPanelSoftKeyboard {
public:
  static constexpr int kDigitCount = 10, kSymbolCount = 11, kLetterCount = 26;
  static const char* const kSymbolNames[kSymbolCount];
  virtual ~ZQUIPanelSoftKeyboard() = default;
  void Reset();
  void LoadControls();
  void RefreshKeyLabels();
  void Hide();
  // Shuffles, labels the keys and opens just beyond the target's lower right corner.
  void PopupAtTarget();
  int32_t OnMessage(const GeUIMSG& msg);
  void SetTarget(GeWindow* target) { m_target = target; }
  GeWindow* GetTarget() const { return m_target; }
  GeWindow* GetForm() const { return m_keyboardForm; }
  GeWindow* GetKeyButton(int row, int index) const;
  const AxSoftKeyboardLayout& GetLayout() const { return m_layout; }

private:
  AxSoftKeyboardLayout m_layout;
  GeWindowLink m_digitKeys[kDigitCount];
  GeWindowLink m_symbolKeys[kSymbolCount];
  GeWindowLink m_letterKeys[kLetterCount];
  GeWindowLink m_shiftButton, m_capsLockButton, m_backspaceButton, m_enterButton;
  GeWindowLink m_keyboardForm;
  GeWindowLink m_target;
};

class ZQUIPanelPassport final : public AxNamedPanel, public AxPassportPanelView {
public:
  ZQUIPanelPassport();
  ~ZQUIPanelPassport() override;

  void OnInit() override;
  void OnBeginReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  void ShowSettingForm() override;
  void ShowOperatingForm() override;
  void ShowModifingForm() override;
  void ShowValidatingForm() override;
  void HideValidatingForm() override;
  bool IsAnyCategoryOpen() const override { return ZQUIPanelPassportCategory::IsAnyOpen(); }
  void CloseCurrentCategory() override { ZQUIPanelPassportCategory::CloseCurrent(); }

  enum Form : int { kSetting = 0, kOperating = 1, kModifing = 2, kValidating = 3, kFormCount = 4 };
  ZQUIPassportForm* GetForm(int form) const { return form >= 0 && form < kFormCount ? m_forms[form].get() : nullptr; }
  ZQUIPanelSoftKeyboard* GetKeyboard() const { return m_keyboard.get(); }

private:
  std::unique_ptr<ZQUIPanelSoftKeyboard> m_keyboard;
  std::unique_ptr<ZQUIPassportForm> m_forms[kFormCount];
};
