// The trade's sample layout "winDeal.fcf": the form "DealForm" (hidden) with the partner's half
// above (name, level, family, OppositeSideMedicine1..15 in three rows of five, their cover, the
// lock text and the money text) and the own half below (the same texts, OwnSideMedicine1..15, the
// two covers, the lock button and the money box), the confirm and cancel buttons at the bottom.
#pragma once
#include <cstdio>
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace deallayout {

inline constexpr const char* kFile = "winDeal.fcf";
inline constexpr int kRow = 42, kSlot = 40, kPerRow = 5;
// Below the notice lane at the screen's middle, left of the bag.
inline constexpr int kFormX = 228, kFormY = 180, kFormW = 410, kFormH = 470;
// The two grids' places in the form: the partner's above, the own below.
inline constexpr int kGridX = 12, kPartnerGridY = 66, kOwnGridY = 266;
inline constexpr int kGridW = kPerRow * kRow, kGridH = 3 * kRow;

using Control = layoutmanifest::Control;
using layoutmanifest::Manifest;

// The labels' widths before the levels and the money.
inline constexpr int kLevelLabelW = 28, kMoneyLabelW = 40;

// The controls the panel looks up by name besides the slots, in its order after the form.
inline const Manifest& Controls() {
  static const Manifest controls = {
      {"GeForm", "DealForm", "", {kFormX, kFormY, kFormW, kFormH},
       {{"Visible", "false"}, {"UseCanvas", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"CommonButton", "CloseDealForm", "DealForm", {kFormW - 30, 8, 22, 22}, {{"Text", "X"}}},
      {"GeStaticText", "OppositeSidePlayerName", "DealForm", {12, 40, 140, 20}, {}},
      {"GeStaticText", "OwnSidePlayerName", "DealForm", {12, 240, 140, 20}, {}},
      {"GeStaticText", "OppositeSidePlayerLevel", "DealForm", {160 + kLevelLabelW, 40, 50 - kLevelLabelW, 20}, {}},
      {"GeStaticText", "OwnSidePlayerLevel", "DealForm", {160 + kLevelLabelW, 240, 50 - kLevelLabelW, 20}, {}},
      {"GeStaticText", "OppositeSidePlayerGuide", "DealForm", {210, 40, 140, 20}, {}},
      {"GeStaticText", "OwnSidePlayerGuide", "DealForm", {210, 240, 140, 20}, {}},
      {"GeStaticText", "OppositeSideLock", "DealForm", {kGridW + 30, kPartnerGridY, 150, 20}, {{"Text", "未锁定"}}},
      // A push button: its "PushState" tells the lock.
      {"GeUIButton", "OwnSideLock", "DealForm", {kGridW + 30, kOwnGridY + 84, 90, 26},
       {{"Text", "锁定"}, {"Style", "ButtonCaption"}, {"NormalImage", "Frame.ButtonNormal"},
        {"HoverImage", "Frame.ButtonHover"}, {"PushImage", "Frame.ButtonPush"}}},
      {"GeStaticImage", "OppositeSideMengban", "DealForm", {kGridX, kPartnerGridY, kGridW, kGridH},
       {{"Visible", "false"}, {"Image", "Frame.Cover"}}},
      {"GeStaticImage", "OwnSideMengban", "DealForm", {kGridX, kOwnGridY, kGridW, kGridH},
       {{"Visible", "false"}, {"Image", "Frame.Cover"}}},
      {"GeStaticImage", "OwnSideMengbanMask", "DealForm", {kGridW + 30, kOwnGridY + 30, 150, 30},
       {{"Visible", "false"}, {"Image", "Frame.Cover"}}},
      {"CommonButton", "OwnSideCheckDeal", "DealForm", {110, kFormH - 44, 90, 28}, {{"Text", "确定"}}},
      {"CommonButton", "OwnSideCancelDeal", "DealForm", {240, kFormH - 44, 90, 28}, {{"Text", "取消"}}},
      {"GuiRichText", "OppositeSideSetMoneyNum", "DealForm", {kGridW + 30 + kMoneyLabelW, kPartnerGridY + 34, 150 - kMoneyLabelW, 20}, {}},
      {"GeUIRichEditbox", "OwnSideSetMoneyNum", "DealForm", {kGridW + 30 + kMoneyLabelW, kOwnGridY + 34, 120 - kMoneyLabelW, 22},
       {{"ShowBG", "true"}}},
  };
  return controls;
}

// A slot's name: "OppositeSideMedicine%d" or "OwnSideMedicine%d", 1 to 15.
inline std::string SlotName(bool partner, int position) {
  char name[40];
  std::snprintf(name, sizeof name, partner ? "OppositeSideMedicine%d" : "OwnSideMedicine%d", position + 1);
  return name;
}

// The slot's place in the form.
inline int SlotX(int position) { return kGridX + (position % kPerRow) * kRow; }
inline int SlotY(bool partner, int position) { return (partner ? kPartnerGridY : kOwnGridY) + (position / kPerRow) * kRow; }

// The layout's windows: the form, its panel image, the slots (under the covers) and the controls.
inline Manifest FileManifest() {
  Manifest m;
  const Control& form = Controls().front();
  m.push_back(form);
  m.push_back({"GeStaticImage", "Frame", form.name, {0, 0, kFormW, kFormH}, {{"Image", "Frame.Panel"}}});
  for (bool partner : {true, false})
    for (int i = 0; i < 15; ++i)
      m.push_back({"GeContainer", SlotName(partner, i), form.name, {SlotX(i), SlotY(partner, i), kSlot, kSlot}, {}});
  for (const Control& c : Controls())
    if (&c != &form) m.push_back(c);
  // The title and the values' labels.
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  m.push_back({"GeStaticText", "DealTitle", form.name, {12, 10, 160, 22}, {{"Style", "FormCaption"}, {"Text", "交易"}}});
  for (const auto& [name, y] : {std::pair{"OppositeSideLevelLabel", 40}, std::pair{"OwnSideLevelLabel", 240}})
    m.push_back({"GeStaticText", name, form.name, {160, y, kLevelLabelW, 20}, {label, {"Text", "等级"}}});
  for (const auto& [name, y] : {std::pair{"OppositeSideMoneyLabel", kPartnerGridY + 34}, std::pair{"OwnSideMoneyLabel", kOwnGridY + 36}})
    m.push_back({"GeStaticText", name, form.name, {kGridW + 30, y, kMoneyLabelW - 4, 20}, {label, {"Text", "银两"}}});
  return m;
}

inline std::string Text() { return layoutmanifest::Write(FileManifest()); }

}  // namespace deallayout
