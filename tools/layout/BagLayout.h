// The bag's sample layout "winMainBag.fcf": the form "GoodsForm" (hidden, 8 slots a row, 42 units a
// row; the slots side by side, each 40 pixels inside its margin, the size its icons are written at)
// with its two tabs, the item page (Bag1..Bag96) and the material page (Bag97..Bag136, hidden), the
// extension slots Bag001..Bag004 with their tips, the buttons, the four money texts, the resize
// tween, the reference rect and the highlight effect; and the hidden split form "GoodsSplitForm".
// The manifest lists every control the panel looks up, so tests can check the file against it.
#pragma once
#include <cstdio>
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace baglayout {

inline constexpr const char* kFile = "winMainBag.fcf";
inline constexpr int kSlotsPerRow = 8;
inline constexpr int kRowHeight = 42;  // the panel's resizer steps the form by 42 units a row
inline constexpr int kSlotSize = 42;
inline constexpr int kFormX = 640, kFormY = 40, kFormW = 8 * kRowHeight + 24, kFormH = 130 + 12 * kRowHeight + 8;
inline constexpr int kPageX = 12, kPageY = 130;
// The form's height beside its rows of slots (the reference rect's): the tabs, buttons and money
// above the page and a margin below it. Everything keeps its place to the form's top, which moves
// as the form's height follows the bag's capacity (its bottom edge stays).
inline constexpr int kBottomHeight = 8;
inline constexpr int kExtraHeight = kPageY + kBottomHeight;
// The four money texts follow their labels (silver, silver notes, gold, gold notes), each this wide.
inline constexpr int kMoneyLabelW = 40;
inline constexpr const char* kMoneyLabels[4] = {"银两", "银票", "金子", "金票"};
// The first item slot's rect on the screen (the form's place plus the page's and the slot's).
inline constexpr int kFirstSlotX = kFormX + kPageX, kFirstSlotY = kFormY + kPageY;

using Control = layoutmanifest::Control;
using layoutmanifest::Manifest;

// The panel's 27 controls in its order (the split dialog's in the split form).
inline const Manifest& Controls() {
  static const Manifest controls = {
      {"GeForm", "GoodsForm", "", {kFormX, kFormY, kFormW, kFormH}, {}},
      {"GeRadioButton", "GoodsTab", "GoodsForm", {12, 8, 104, 28}, {{"Checked", "True"}}},
      {"GeRadioButton", "MatsTab", "GoodsForm", {122, 8, 104, 28}, {}},
      {"GeStaticImage", "BagGoodsPage", "GoodsForm", {kPageX, kPageY, 8 * kRowHeight, 12 * kRowHeight}, {}},
      {"GeStaticImage", "BagMatsPage", "GoodsForm", {kPageX, kPageY, 8 * kRowHeight, 5 * kRowHeight},
       {{"Visible", "false"}}},
      {"CommonButton", "btnCloseGoodsPanel", "GoodsForm", {kFormW - 30, 8, 22, 22}, {{"Text", "X"}}},
      {"CommonButton", "MainBag_BN_OpenPitchPanel", "GoodsForm", {12, 44, 60, 28}, {{"Text", "摆摊"}}},
      {"CommonButton", "MainBag_BN_OpenArrangeBag", "GoodsForm", {80, 44, 60, 28}, {{"Text", "整理"}}},
      {"CommonButton", "MainBag_BN_SplitGoodsBtn", "GoodsForm", {148, 44, 60, 28}, {{"Text", "拆分"}}},
      {"CommonButton", "MainBag_BN_Dismantle", "GoodsForm", {216, 44, 60, 28}, {{"Text", "分解"}}},
      {"CommonButton", "MainBag_BN_OpenGemLickUp", "GoodsForm", {216, 44, 60, 28}, {{"Text", "宝石"}, {"Visible", "false"}}},
      {"GeStaticText", "GoodsSplitNameText", "GoodsSplitForm", {8, 8, 184, 20}, {}},
      {"GeUIRichEditbox", "GoodsSplitNum", "GoodsSplitForm", {56, 36, 60, 20}, {}},
      {"GeContainer", "GoodsSplitContainer", "GoodsSplitForm", {8, 32, kSlotSize, kSlotSize}, {}},
      {"CommonButton", "GoodsSplitNumIncrease", "GoodsSplitForm", {120, 36, 20, 20}, {{"Text", "+"}}},
      {"CommonButton", "GoodsSplitNumDecrease", "GoodsSplitForm", {144, 36, 20, 20}, {{"Text", "-"}}},
      {"CommonButton", "GoodsSplitNumMax", "GoodsSplitForm", {168, 36, 24, 20}, {{"Text", "M"}}},
      {"CommonButton", "SplitQueding", "GoodsSplitForm", {20, 80, 70, 24}, {{"Text", "确定"}}},
      {"CommonButton", "SplitQuXiao", "GoodsSplitForm", {110, 80, 70, 24}, {{"Text", "取消"}}},
      {"CommonButton", "GoodsSplitClose", "GoodsSplitForm", {176, 4, 20, 20}, {{"Text", "X"}}},
      {"GuiRichText", "MainBag_Money_Silver", "GoodsForm", {12 + kMoneyLabelW, 80, 160 - kMoneyLabelW, 20}, {}},
      {"GuiRichText", "MainBag_Money_SilverPaper", "GoodsForm", {180 + kMoneyLabelW, 80, 160 - kMoneyLabelW, 20}, {}},
      {"GuiRichText", "MainBag_Money_Glod", "GoodsForm", {12 + kMoneyLabelW, 104, 160 - kMoneyLabelW, 20}, {}},
      {"GuiRichText", "MainBag_Money_GlodPaper", "GoodsForm", {180 + kMoneyLabelW, 104, 160 - kMoneyLabelW, 20}, {}},
      {"GeUITranslateTween", "BagExtTween", "GoodsForm", {0, 0, 0, 0},
       {{"TargetIsParent", "true"}, {"Duration", "0.2"}, {"Playing", "false"}}},
      {"GeStaticImage", "GoodsFormRefRect", "GoodsForm", {0, kFormH - kExtraHeight, kFormW, kExtraHeight},
       {{"Visible", "false"}}},
      {"GeEffectImage", "BagGoodsEffect", "BagGoodsPage", {0, 0, kSlotSize, kSlotSize}, {{"Visible", "false"}}},
  };
  return controls;
}

// Bag1..Bag136 on the two pages, Bag001..Bag004 with BagTips001..BagTips004 beside the tabs.
inline int SlotCount() { return 136 + 4; }

namespace detail {

// The form's children keep their place to its top.
inline void Anchor(Control& c) {
  c.properties.emplace_back("AnchorAtLeft", "true");
  c.properties.emplace_back("AnchorAtTop", "true");
}

// Slots Bag<first>.. in rows of kSlotsPerRow on the page.
inline void AddSlotGrid(Manifest& m, const char* page, int first, int count) {
  for (int i = 0; i < count; ++i)
    m.push_back({"GeContainer", "Bag" + std::to_string(first + i), page,
                 {(i % kSlotsPerRow) * kRowHeight, (i / kSlotsPerRow) * kRowHeight, kSlotSize, kSlotSize},
                 {}});
}

// The controls of Controls() under the parent, after it.
inline void AddChildren(Manifest& m, const char* parent) {
  for (const Control& c : Controls()) {
    if (c.parent != parent) continue;
    m.push_back(c);
    if (c.parent == "GoodsForm") Anchor(m.back());
    if (c.name == "BagGoodsPage") AddSlotGrid(m, "BagGoodsPage", 1, 96), AddChildren(m, "BagGoodsPage");
    if (c.name == "BagMatsPage") AddSlotGrid(m, "BagMatsPage", 97, 40);
  }
}

}  // namespace detail

// The layout's windows, the two forms with all they hold.
inline Manifest FileManifest() {
  Manifest m;
  // Drawn straight to the screen: its height changes with the bag's capacity, its bottom edge
  // kept, so on any screen it keeps its distance to the bottom (and to the right edge).
  m.push_back({"GeForm", "GoodsForm", "", {kFormX, kFormY, kFormW, kFormH},
               {{"Visible", "false"}, {"UseCanvas", "false"}, {"@GamePanelType", "NormalPanel"},
                {"Anchor", "HorzRightOffset|VertBottomOffset"}}});
  m.push_back({"GeStaticImage", "Frame", "GoodsForm", {0, 0, kFormW, kFormH},
               {{"Image", "Frame.Panel"},
                {"AnchorAtLeft", "true"},
                {"AnchorAtRight", "true"},
                {"AnchorAtTop", "true"},
                {"AnchorAtBottom", "true"}}});
  detail::AddChildren(m, "GoodsForm");
  // The money texts' labels, left of them on their rows.
  for (int i = 0; i < 4; ++i) {
    m.push_back({"GeStaticText", std::string("MainBag_MoneyLabel") + std::to_string(i + 1), "GoodsForm",
                 {i % 2 == 0 ? 12 : 180, 82 + (i / 2) * 24, kMoneyLabelW - 4, 16},
                 {{"Style", "V5_Glob_TextLabel_Left"}, {"Text", kMoneyLabels[i]}}});
    detail::Anchor(m.back());
  }
  // The extension slots at the form's top right, each with its tip window over it, between the
  // tabs and the close button (over it they would take its clicks).
  for (int n = 1; n <= 4; ++n) {
    char slot[16], tip[16];
    std::snprintf(slot, sizeof slot, "Bag%03d", n);
    std::snprintf(tip, sizeof tip, "BagTips%03d", n);
    const int x = 234 + (n - 1) * 22;
    m.push_back({"GeContainer", slot, "GoodsForm", {x, 14, 20, 20}, {}});
    detail::Anchor(m.back());
    m.push_back({"GeStaticImage", tip, "GoodsForm", {x, 14, 20, 20}, {}});
    detail::Anchor(m.back());
  }
  m.push_back({"GeForm", "GoodsSplitForm", "", {400, 300, 200, 112},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "Frame", "GoodsSplitForm", {0, 0, 200, 112}, {{"Image", "Frame.Panel"}}});
  detail::AddChildren(m, "GoodsSplitForm");
  return m;
}

// The layout's text.
inline std::string Text() { return layoutmanifest::Write(FileManifest()); }

// The character panel's placeholder form with the worn equipment's windows Equip00..Equip19.
inline std::string PlayerText() {
  Manifest m;
  m.push_back({"GeForm", "winPlayerForm", "", {40, 160, 240, 320},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "Frame", "winPlayerForm", {0, 0, 240, 320}, {{"Image", "Frame.Panel"}}});
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Equip%02d", i);
    m.push_back({"GeContainer", name, "winPlayerForm", {8 + (i % 5) * 46, 8 + (i / 5) * 46, kSlotSize, kSlotSize}, {}});
  }
  return layoutmanifest::Write(m);
}

}  // namespace baglayout
