// The secondary password's layout "winPassport.fcf": the frame "PassportForm" holding the
// description "PassportText", the close button and the three pages (setting, operating,
// changing) that show one at a time; the validating frame "PassportValidateForm"; and the soft
// keyboard "PassportKeyboardForm" with its 47 keys (digits, symbols, two rows of letters) and a
// row of Backspace, Enter, Shift and Caps Lock. Every form starts hidden; the password boxes are masked
// and take 16 plain characters.
#pragma once
#include <string>
#include <utility>

#include "tools/layout/LayoutManifest.h"

namespace passportlayout {

inline constexpr const char* kFile = "winPassport.fcf";
inline constexpr const char* kForm = "PassportForm";
inline constexpr const char* kValidateForm = "PassportValidateForm";
inline constexpr const char* kKeyboardForm = "PassportKeyboardForm";
inline constexpr layoutmanifest::Rect kFormRect = {312, 220, 400, 250};
inline constexpr layoutmanifest::Rect kValidateRect = {312, 260, 400, 170};
// The pages fill the frame below its description.
inline constexpr layoutmanifest::Rect kPageRect = {0, 64, 400, 186};
// The inputs of a page, top down (in the page), and the keyboard button left of each (the keyboard
// opens beyond a box's lower right corner, over whatever stands right of the box below).
inline constexpr int kInputX = 150, kInputW = 200, kInputH = 26, kInputStep = 36, kInputTop = 8;
inline constexpr int kKeyboardButtonX = kInputX - 32, kKeyboardButtonSide = 26;
// The keyboard: square keys on a step, its rows of 10, 11, 13 and 13 keys.
inline constexpr int kKeySide = 24, kKeyStep = 26, kKeyboardInset = 6;
inline constexpr layoutmanifest::Rect kKeyboardRect = {0, 0, 13 * kKeyStep - 2 + 2 * kKeyboardInset,
                                                       5 * kKeyStep - 2 + 2 * kKeyboardInset};
inline constexpr const char* kSymbolNames[11] = {"WAVE",        "MINUS", "PLUS",  "LEFT_BRACE",   "RIGHT_BRACE",
                                                 "OBLIQUE",     "COLON", "QUOTA", "LEFT_BRACKET", "RIGHT_BRACKET",
                                                 "QUESTION"};

// The screen rectangle of an input of the setting page (index 0 or 1) on the 1024 x 768 screen.
inline layoutmanifest::Rect SettingInputOnScreen(int index) {
  return {kFormRect.x + kPageRect.x + kInputX, kFormRect.y + kPageRect.y + kInputTop + index * kInputStep, kInputW,
          kInputH};
}

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property hidden{"Visible", "false"};
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const auto text = [](const std::string& t) { return Property{"Text", t}; };
  const auto image = [](const char* i) { return Property{"Image", i}; };
  const auto input = [](const std::string& name, const std::string& parent, int row) {
    return Control{"GeUIRichEditbox",
                   name,
                   parent,
                   {kInputX, kInputTop + row * kInputStep, kInputW, kInputH},
                   {{"ShowBG", "true"}, {"Masked", "true"}, {"AsciiOnly", "true"}, {"MaxLength", "16"}}};
  };
  const auto button = [&text](const std::string& name, const std::string& parent, layoutmanifest::Rect r,
                              const std::string& caption) { return Control{"CommonButton", name, parent, r, {text(caption)}}; };
  layoutmanifest::Manifest m;
  // The category frame and its pages.
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "PassportFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {image("Frame.Panel")}});
  m.push_back(Control{"GeStaticImage", "PassportTitle", kForm, {0, 0, kFormRect.w, 22}, {image("Frame.Title")}});
  m.push_back(Control{"GeStaticText", "PassportCaption", "PassportTitle", {0, 2, kFormRect.w, 18},
                      {{"Style", "FormCaption"}, text("二级密码")}});
  m.push_back(button("Passport_Close", kForm, {kFormRect.w - 22, 2, 18, 18}, "×"));
  m.push_back(Control{"GeStaticText", "PassportText", kForm, {16, 28, kFormRect.w - 32, 34}, {label}});
  const auto page = [&](const std::string& name, const char* const* labels, const char* const* inputs, int count,
                        const char* const* keyboards) {
    m.push_back(Control{"GeStaticImage", name, kForm, kPageRect, {hidden}});
    for (int i = 0; i < count; ++i) {
      m.push_back(Control{"GeStaticText", name + "_Label0" + std::to_string(i + 1), name,
                          {16, kInputTop + i * kInputStep + 4, kKeyboardButtonX - 20, 20}, {label, text(labels[i])}});
      m.push_back(input(name + inputs[i], name, i));
      m.push_back(button(name + keyboards[i], name,
                         {kKeyboardButtonX, kInputTop + i * kInputStep, kKeyboardButtonSide, kKeyboardButtonSide}, "键"));
    }
    m.push_back(button(name + "_OK", name, {90, kPageRect.h - 44, 90, 30}, "确定"));
    m.push_back(button(name + "_Cancel", name, {220, kPageRect.h - 44, 90, 30}, "取消"));
  };
  {
    const char* labels[] = {"输入密码", "确认密码"};
    const char* inputs[] = {"_Input01", "_Input02"};
    const char* keyboards[] = {"_Keyboad01", "_Keyboad02"};
    page("PassportSetting", labels, inputs, 2, keyboards);
  }
  m.push_back(Control{"GeStaticImage", "PassportOperating", kForm, kPageRect, {hidden}});
  m.push_back(Control{"GeCheckbox", "PassportOperating_Modify", "PassportOperating", {60, 20, 20, 20}, {}});
  m.push_back(Control{"GeStaticText", "PassportOperating_ModifyText", "PassportOperating", {86, 21, 200, 20},
                      {label, text("修改二级密码")}});
  m.push_back(Control{"GeCheckbox", "PassportOperating_Delete", "PassportOperating", {60, 56, 20, 20}, {}});
  m.push_back(Control{"GeStaticText", "PassportOperating_DeleteText", "PassportOperating", {86, 57, 200, 20},
                      {label, text("解除二级密码")}});
  m.push_back(button("PassportOperating_OK", "PassportOperating", {90, kPageRect.h - 44, 90, 30}, "确定"));
  m.push_back(button("PassportOperating_Cancel", "PassportOperating", {220, kPageRect.h - 44, 90, 30}, "取消"));
  {
    const char* labels[] = {"原密码", "新密码", "确认新密码"};
    const char* inputs[] = {"_Input03", "_Input01", "_Input02"};
    const char* keyboards[] = {"_Keyboad03", "_Keyboad01", "_Keyboad02"};
    page("PassportModifing", labels, inputs, 3, keyboards);
  }
  // The validating frame.
  m.push_back(Control{"GeForm", kValidateForm, "", kValidateRect, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "PassportValidateFrame", kValidateForm, {0, 0, kValidateRect.w, kValidateRect.h},
                      {image("Frame.Panel")}});
  m.push_back(Control{"GeStaticImage", "PassportValidateTitle", kValidateForm, {0, 0, kValidateRect.w, 22},
                      {image("Frame.Title")}});
  m.push_back(Control{"GeStaticText", "PassportValidateCaption", "PassportValidateTitle", {0, 2, kValidateRect.w, 18},
                      {{"Style", "FormCaption"}, text("验证二级密码")}});
  m.push_back(button("PassportValidating_Close", kValidateForm, {kValidateRect.w - 22, 2, 18, 18}, "×"));
  m.push_back(Control{"GeStaticText", "PassportValidating_Label", kValidateForm, {16, 52, kKeyboardButtonX - 20, 20},
                      {label, text("输入密码")}});
  Control validateInput = input("PassportValidating_Input", kValidateForm, 0);
  validateInput.rect.y = 48;
  m.push_back(validateInput);
  m.push_back(button("PassportValidating_Keyboard", kValidateForm,
                     {kKeyboardButtonX, 48, kKeyboardButtonSide, kKeyboardButtonSide}, "键"));
  m.push_back(button("PassportValidating_OK", kValidateForm, {90, kValidateRect.h - 44, 90, 30}, "确定"));
  m.push_back(button("PassportValidating_Cancel", kValidateForm, {220, kValidateRect.h - 44, 90, 30}, "取消"));
  // The soft keyboard: placed beside its target when it pops up.
  m.push_back(Control{"GeForm", kKeyboardForm, "", kKeyboardRect, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "PassportKeyboardFrame", kKeyboardForm, {0, 0, kKeyboardRect.w, kKeyboardRect.h},
                      {image("Frame.Inset")}});
  const auto key = [&](const std::string& name, int row, int column) {
    m.push_back(button(name, kKeyboardForm,
                       {kKeyboardInset + column * kKeyStep, kKeyboardInset + row * kKeyStep, kKeySide, kKeySide}, ""));
  };
  for (int i = 0; i < 10; ++i) key(std::to_string(i), 0, i);
  for (int i = 0; i < 11; ++i) key(kSymbolNames[i], 1, i);
  for (int i = 0; i < 26; ++i) key(std::string(1, char('A' + i)), 2 + i / 13, i % 13);
  // The bottom row: four keys three keys wide.
  const char* wide[][2] = {{"Backspace", "退格"}, {"Enter", "完成"}, {"Shift", "Shift"}, {"Capslock", "Caps"}};
  for (int i = 0; i < 4; ++i)
    m.push_back(button(wide[i][0], kKeyboardForm,
                       {kKeyboardInset + 3 * i * kKeyStep, kKeyboardInset + 4 * kKeyStep, 3 * kKeyStep - 2, kKeySide},
                       wide[i][1]));
  return m;
}

}  // namespace passportlayout
