// The gem-compose panel's sample layouts: "winComposeMain.fcf", the hidden form "StoneComposeForm"
// with its title and close button, the recipe tree (its group and recipe row templates) with the
// class combo box and the valid-only box above it, the product plane (product slot, name, fee and
// the two cost pairs), the scrolling material area of eight planes (slot, count, name) and the
// count row; and "winComposeBind.fcf", the hidden dialog of the three material choices.
#pragma once
#include <cstdio>
#include <string>
#include <utility>

#include "tools/layout/LayoutManifest.h"

namespace composelayout {

inline constexpr const char* kFile = "winComposeMain.fcf";
inline constexpr const char* kBindFile = "winComposeBind.fcf";
// Both form names double as the parent key of the controls below, so a form's own entry and its
// children stay matched when the name changes here.
inline constexpr const char* kForm = "StoneComposeForm";
inline constexpr const char* kBindForm = "ComposeBindForm";
inline constexpr int kFormX = 200, kFormY = 110, kFormW = 560, kFormH = 420;
// Tree, product plane and material area are placed relative to the form, while kFormX and kFormY
// are screen units. The tree ends at x 12 + 180 = 192, 12 short of the right-hand column at 204.
inline constexpr int kTreeX = 12, kTreeY = 70, kTreeW = 180, kTreeH = 300, kRowH = 22;
inline constexpr int kTargetX = 204, kTargetY = 40;
inline constexpr int kSlot = 40;
// The product slot's place on the screen.
inline constexpr int kTargetSlotX = kFormX + kTargetX + 8, kTargetSlotY = kFormY + kTargetY + 8;
// Sized for two columns and four rows of planes with gaps of 4: 2 * 168 + 4 = 340 of the 344 wide,
// and 4 * (46 + 4) = 200 high. A larger plane or a ninth one runs past the area.
inline constexpr int kAreaX = 204, kAreaY = 150, kAreaW = 344, kAreaH = 200;
inline constexpr int kPlaneW = 168, kPlaneH = 46;

using Control = layoutmanifest::Control;
using layoutmanifest::Manifest;
using Property = std::pair<std::string, std::string>;

// Builds a fresh list on each call, with a parent always pushed before its children. A child names
// its parent by string and its rect counts from that parent's corner, so renaming a parent means
// changing its children's entries too.
inline Manifest MainManifest() {
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const Property hidden{"Visible", "false"};
  const auto text = [](const char* t) { return Property{"Text", t}; };
  Manifest m;
  m.push_back({"GeForm", kForm, "", {kFormX, kFormY, kFormW, kFormH},
               {hidden, {"UseCanvas", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "Frame", kForm, {0, 0, kFormW, kFormH}, {{"Image", "Frame.Panel"}}});
  m.push_back({"GeStaticText", "StoneCompose_Title", kForm, {12, 6, 300, 22}, {label}});
  m.push_back({"CommonButton", "StoneCompose_btnClose", kForm, {kFormW - 30, 6, 22, 22}, {text("X")}});
  // The three controls above the tree share a middle line at y 48: 36 + 12, 40 + 8 and 38 + 10.
  // The caption ends at x 198, just before the product plane at 204.
  m.push_back({"GeUICombox", "StoneCompose_StuffClass", kForm, {kTreeX, 36, 120, 24}, {}});
  m.push_back({"SampleCheck", "StoneCompose_ValidOnly", kForm, {kTreeX + 128, 40, 16, 16}, {}});
  m.push_back({"GeStaticText", "StoneCompose_ValidOnlyText", kForm, {kTreeX + 146, 38, 40, 20}, {label, text("可制")}});
  // The tree and its two row templates (0 the classes, 1 the recipes).
  m.push_back({"GeUITTreeView", "StoneCompose_RecipeTree", kForm, {kTreeX, kTreeY, kTreeW, kTreeH}});
  m.push_back({"GeUITTreeViewNode", "StoneComposeRoot", "StoneCompose_RecipeTree", {0, 0, kTreeW, kRowH}, {{"TemplateId", "0"}}});
  // The two fold marks share one rect, so only one may show at a time; the row starts with "-"
  // visible and "+" hidden.
  m.push_back({"GeStaticText", "StoneComposeRootOpen", "StoneComposeRoot", {2, 2, 14, 18}, {label, text("-")}});
  m.push_back({"GeStaticText", "StoneComposeRootClose", "StoneComposeRoot", {2, 2, 14, 18}, {label, text("+"), hidden}});
  m.push_back({"GeStaticText", "StoneComposeRootCaption", "StoneComposeRoot", {18, 2, kTreeW - 20, 18}, {label}});
  m.push_back({"GeUITTreeViewNode", "StoneComposeLeaf", "StoneCompose_RecipeTree", {0, 0, kTreeW, kRowH}, {{"TemplateId", "1"}}});
  // The three backgrounds cover the whole row and start hidden. They come before the row's text so
  // that it lies over them.
  m.push_back({"GeStaticImage", "StoneComposeLeafNormalBG", "StoneComposeLeaf", {0, 0, kTreeW, kRowH}, {hidden}});
  m.push_back({"GeStaticImage", "StoneComposeLeafHoverBG", "StoneComposeLeaf", {0, 0, kTreeW, kRowH},
               {{"Image", "Frame.ButtonHover"}, hidden}});
  m.push_back({"GeStaticImage", "StoneComposeLeafPushedBG", "StoneComposeLeaf", {0, 0, kTreeW, kRowH},
               {{"Image", "Frame.ButtonPush"}, hidden}});
  m.push_back({"GeStaticText", "StoneComposeQuestLevel", "StoneComposeLeaf", {14, 2, kTreeW - 16, 18}, {label}});
  // The product plane.
  m.push_back({"GeStaticImage", "StoneCompose_TargetPlane", kForm, {kTargetX, kTargetY, kAreaW, 104}, {hidden}});
  m.push_back({"GeStaticImage", "StoneCompose_TargetBG", "StoneCompose_TargetPlane", {8, 8, kSlot, kSlot}, {{"Image", "Frame.Panel"}}});
  // The offset 8, 8 is repeated in kTargetSlotX and kTargetSlotY, which give 200 + 204 + 8 = 412
  // and 110 + 40 + 8 = 158; move all of them together.
  m.push_back({"GeContainer", "StoneCompose_TargetContainer", "StoneCompose_TargetPlane", {8, 8, kSlot, kSlot}, {}});
  m.push_back({"GeStaticText", "StoneCompose_TargetName", "StoneCompose_TargetPlane", {56, 8, 200, 20}, {label}});
  m.push_back({"GeStaticText", "StoneCompose_NeedMoney", "StoneCompose_TargetPlane", {56, 30, 280, 20}, {label}});
  m.push_back({"GeStaticText", "StoneCompose_NeedEngTitle", "StoneCompose_TargetPlane", {8, 56, 60, 20}, {label, text("精力")}});
  m.push_back({"GeStaticText", "StoneCompose_NeedEngValue", "StoneCompose_TargetPlane", {70, 56, 90, 20}, {label}});
  m.push_back({"GeStaticText", "StoneCompose_NeedPhyTitle", "StoneCompose_TargetPlane", {8, 78, 60, 20}, {label, text("体力")}});
  m.push_back({"GeStaticText", "StoneCompose_NeedPhyValue", "StoneCompose_TargetPlane", {70, 78, 90, 20}, {label}});
  // The material area: eight planes, two a row.
  m.push_back({"GeStaticImage", "StoneCompose_StuffConent", kForm, {kAreaX, kAreaY, kAreaW, kAreaH}, {}});
  char name[40];
  for (int i = 0; i < 8; ++i) {
    // Plane names count from 01 to 08 while i counts from 0. The longest takes 25 characters and
    // the terminator, within the 40 of the buffer.
    std::snprintf(name, sizeof name, "StoneCompose_StuffPlane%02d", i + 1);
    // Fills left to right, then down: i = 5 gives x = 1 * 172 and y = 2 * 50 = 100, the right
    // plane of the third row.
    const int x = (i % 2) * (kPlaneW + 4), y = (i / 2) * (kPlaneH + 4);
    m.push_back({"GeStaticImage", name, "StoneCompose_StuffConent", {x, y, kPlaneW, kPlaneH}, {hidden}});
    m.push_back({"GeStaticImage", std::string(name) + "_BG", name, {2, 2, kSlot, kSlot}, {{"Image", "Frame.Panel"}}});
    // Slot, name and count have the same names in all eight planes, so only the parent plane tells
    // them apart; the background's name is made from its plane's.
    m.push_back({"GeContainer", "StoneCompose_StuffContainer", name, {2, 2, kSlot, kSlot}, {}});
    m.push_back({"GeStaticText", "StoneCompose_StuffName", name, {46, 2, kPlaneW - 48, 20}, {label}});
    m.push_back({"GeStaticText", "StoneCompose_StuffNum", name, {46, 24, kPlaneW - 48, 20}, {label}});
  }
  // The count row.
  const int rowY = kFormH - 50;
  // The row lies at y 420 - 50 = 370, 20 below the material area, and its x positions follow
  // kAreaX with gaps of 4 up to the maximum button.
  m.push_back({"CommonButton", "StoneCompose_Dec", kForm, {kAreaX, rowY, 30, 24}, {text("-")}});
  m.push_back({"GeUIRichEditbox", "StoneCompose_Number", kForm, {kAreaX + 34, rowY, 60, 24}, {{"ShowBG", "true"}}});
  m.push_back({"CommonButton", "StoneCompose_Add", kForm, {kAreaX + 98, rowY, 30, 24}, {text("+")}});
  m.push_back({"CommonButton", "StoneCompose_Max", kForm, {kAreaX + 132, rowY, 50, 24}, {text("最大")}});
  m.push_back({"CommonButton", "StoneCompose_Submit", kForm, {kAreaX + 240, rowY, 100, 24}, {}});
  return m;
}

// The dialog is a top-level form of its own, so its place is in screen units derived from the main
// form's: x 200 + 150 = 350 with width 260 puts both middles at 480. Moving the main form's
// constants moves it along.
inline Manifest BindManifest() {
  const auto text = [](const char* t) { return Property{"Text", t}; };
  Manifest m;
  m.push_back({"GeForm", kBindForm, "", {kFormX + 150, kFormY + 120, 260, 170},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "Frame", kBindForm, {0, 0, 260, 170}, {{"Image", "Frame.Panel"}}});
  m.push_back({"CommonButton", "ComposeBind_Close", kBindForm, {232, 6, 22, 22}, {text("X")}});
  // The three choices are stacked 38 apart, 28 high with gaps of 10, and carry no Text here.
  m.push_back({"CommonButton", "ComposeBind_Bind", kBindForm, {20, 36, 220, 28}, {}});
  m.push_back({"CommonButton", "ComposeBind_UnBind", kBindForm, {20, 74, 220, 28}, {}});
  m.push_back({"CommonButton", "ComposeBind_Mix", kBindForm, {20, 112, 220, 28}, {}});
  return m;
}

}  // namespace composelayout
