// The warehouse's sample layout "winStore.fcf": the form "StoreForm" (hidden) with its two page
// buttons, the character page (ActorStoreContainer1..112, 8 a row) above the extension bar
// (StoreExtSlotBox1..6 with their tips and backgrounds), the account page (AccountStoreContainer1..32,
// hidden), the money text and buttons; the add box and the two money dialogs, hidden.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace storelayout {

inline constexpr const char* kFile = "winStore.fcf";
inline constexpr int kRow = 42, kSlot = 40;
inline constexpr int kPageX = 12, kPageY = 80;
// The form's height beside its rows (the reference rect's): the buttons above the page, the
// extension bar below it. The resizer gives the form at least 6 rows, its bottom edge kept.
inline constexpr int kExtraHeight = kPageY + 48;
inline constexpr int kFormX = 40, kFormY = 40, kFormW = 8 * kRow + 24, kFormH = kExtraHeight + 6 * kRow;
// The first character slot's place on the screen.
inline constexpr int kFirstSlotX = kFormX + kPageX, kFirstSlotY = kFormY + kPageY;

// The stored money follows its label, this wide.
inline constexpr int kMoneyLabelW = 40;

using Control = layoutmanifest::Control;
using layoutmanifest::Manifest;

// The controls the panel looks up by name, each once, in its order.
inline const Manifest& Controls() {
  static const Manifest controls = {
      {"CommonButton", "StoreItemArrange", "StoreForm", {kFormW - 150, 44, 60, 26}, {{"Text", "整理"}}},
      {"CommonButton", "ExtendStoreSlot", "ActorStoreBag", {6 * 44 + 8, 4, 60, 26}, {{"Text", "扩充"}}},
      {"GeForm", "StoreAddboxForm", "", {400, 260, 220, 120}, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"GuiRichText", "StoreAddboxMoneyYinpiaoNum", "StoreAddboxForm", {12, 12, 196, 20}, {}},
      {"GeStaticImage", "StoreAddbox_Silver", "StoreAddboxForm", {12, 36, 196, 24}, {{"Visible", "false"}}},
      {"GuiRichText", "StoreAddboxMoneyYinbiNum", "StoreAddbox_Silver", {0, 0, 196, 20}, {}},
      {"CommonButton", "StoreAddboxOk", "StoreAddboxForm", {20, 84, 70, 24}, {{"Text", "确定"}}},
      {"CommonButton", "StoreAddboxCancel", "StoreAddboxForm", {120, 84, 70, 24}, {{"Text", "取消"}}},
      {"CommonButton", "btnStoreAddboxClose", "StoreAddboxForm", {196, 4, 20, 20}, {{"Text", "X"}}},
      {"GeForm", "StoreForm", "", {kFormX, kFormY, kFormW, kFormH},
       {{"Visible", "false"}, {"UseCanvas", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"GeStaticImage", "ActorStoreBag", "StoreForm", {kPageX, kPageY + 6 * kRow + 4, 8 * kRow, 36}, {}},
      {"GeUITranslateTween", "StoreBagExtTween", "StoreForm", {0, 0, 0, 0},
       {{"TargetIsParent", "true"}, {"Duration", "0.2"}, {"Playing", "false"}}},
      {"GeStaticImage", "StoreFormRefRect", "StoreForm", {0, kFormH - kExtraHeight, kFormW, kExtraHeight},
       {{"Visible", "false"}}},
      {"GeStaticImage", "ActorStorePage", "StoreForm", {kPageX, kPageY, 8 * kRow, 6 * kRow}, {}},
      {"GeStaticImage", "AccountStorePage", "StoreForm", {kPageX, kPageY, 8 * kRow, 4 * kRow}, {{"Visible", "false"}}},
      {"GeRadioButton", "PageActorButton", "StoreForm", {12, 8, 150, 28}, {{"Checked", "True"}}},
      {"GeRadioButton", "PageAccountButton", "StoreForm", {170, 8, 150, 28}, {}},
      {"CommonButton", "CloseStoreForm", "StoreForm", {kFormW - 30, 8, 22, 22}, {{"Text", "X"}}},
      {"GuiRichText", "StoreMoney_Money_Silver", "StoreForm", {12 + kMoneyLabelW, 48, 160 - kMoneyLabelW, 20}, {}},
      {"CommonButton", "DepositMoney", "StoreForm", {kFormW - 84, 44, 36, 26}, {{"Text", "存"}}},
      {"CommonButton", "WithdrawMoney", "StoreForm", {kFormW - 44, 44, 36, 26}, {{"Text", "取"}}},
      {"GeForm", "StoreDepositMoneyForm", "", {400, 300, 220, 100}, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"CommonButton", "StoreDepositMoneyMax", "StoreDepositMoneyForm", {150, 16, 50, 22}, {{"Text", "最大"}}},
      {"GeStaticText", "StoreDepositMoneyNum", "StoreDepositMoneyForm", {12, 16, 130, 22}, {}},
      {"CommonButton", "StoreDepositMoneyOk", "StoreDepositMoneyForm", {20, 64, 70, 24}, {{"Text", "确定"}}},
      {"CommonButton", "StoreDepositMoneyCancel", "StoreDepositMoneyForm", {120, 64, 70, 24}, {{"Text", "取消"}}},
      {"CommonButton", "btnStoreDepositMoneyClose", "StoreDepositMoneyForm", {196, 4, 20, 20}, {{"Text", "X"}}},
      {"GeForm", "StoreWithdrawMoneyForm", "", {400, 300, 220, 100}, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"CommonButton", "StoreWithdrawMoneyMax", "StoreWithdrawMoneyForm", {150, 16, 50, 22}, {{"Text", "最大"}}},
      {"GeStaticText", "StoreWithdrawMoneyNum", "StoreWithdrawMoneyForm", {12, 16, 130, 22}, {}},
      {"CommonButton", "StoreWithdrawMoneyOk", "StoreWithdrawMoneyForm", {20, 64, 70, 24}, {{"Text", "确定"}}},
      {"CommonButton", "StoreWithdrawMoneyCancel", "StoreWithdrawMoneyForm", {120, 64, 70, 24}, {{"Text", "取消"}}},
      {"CommonButton", "btnStoreWithdrawMoneyClose", "StoreWithdrawMoneyForm", {196, 4, 20, 20}, {{"Text", "X"}}},
  };
  return controls;
}

namespace detail {

inline void AddGrid(Manifest& m, const char* page, const char* pattern, int count) {
  for (int i = 0; i < count; ++i) {
    char name[48];
    std::snprintf(name, sizeof name, pattern, i + 1);
    m.push_back({"GeContainer", name, page, {(i % 8) * kRow, (i / 8) * kRow, kSlot, kSlot}, {}});
  }
}

inline void AddChildren(Manifest& m, const std::string& parent) {
  for (const Control& c : Controls()) {
    if (c.parent != parent) continue;
    m.push_back(c);
    if (c.name == "ActorStorePage") AddGrid(m, "ActorStorePage", "ActorStoreContainer%d", 112);
    if (c.name == "AccountStorePage") AddGrid(m, "AccountStorePage", "AccountStoreContainer%d", 32);
    if (c.name == "ActorStoreBag") {
      for (int n = 1; n <= 6; ++n) {
        char box[32], tip[32], bg[32];
        std::snprintf(box, sizeof box, "StoreExtSlotBox%d", n);
        std::snprintf(tip, sizeof tip, "StoreExtSlotBoxTips%d", n);
        std::snprintf(bg, sizeof bg, "StoreExtSlotBox_BG0%d", n);
        const int x = (n - 1) * 44;
        m.push_back({"GeStaticImage", bg, "ActorStoreBag", {x, 0, kSlot, kSlot}, {{"Image", "Frame.Panel"}}});
        m.push_back({"GeContainer", box, "ActorStoreBag", {x, 0, kSlot, kSlot}, {}});
        m.push_back({"GeStaticImage", tip, "ActorStoreBag", {x, 0, kSlot, kSlot}, {}});
      }
    }
    AddChildren(m, c.name);
  }
}

}  // namespace detail

// The layout's windows: the four forms with all they hold.
inline Manifest FileManifest() {
  Manifest m;
  // The warehouse's form first: the panel's main form is the layout's first.
  std::vector<Control> forms;
  for (const Control& c : Controls())
    if (c.parent.empty()) (c.name == "StoreForm" ? forms.insert(forms.begin(), c) : forms.insert(forms.end(), c));
  for (const Control& c : forms) {
    m.push_back(c);
    m.push_back({"GeStaticImage", "Frame", c.name, {0, 0, c.rect.w, c.rect.h}, {{"Image", "Frame.Panel"}}});
    detail::AddChildren(m, c.name);
    // The stored money after its label.
    if (c.name == "StoreForm")
      m.push_back({"GeStaticText", "StoreMoneyLabel", c.name, {12, 50, kMoneyLabelW - 4, 16},
                   {{"Style", "V5_Glob_TextLabel_Left"}, {"Text", "银两"}}});
  }
  return m;
}

inline std::string Text() { return layoutmanifest::Write(FileManifest()); }

}  // namespace storelayout
