// The mini-map "winMinmap.fcf" at the top right: the form "MinimapForm" with the skin's title strip
// (the map's name centred, its rule icon, the fold and unfold buttons) over the folding part
// "MinMapForm2": the translucent panel "MinMap_ScrollBG" holding the map's view
// "MinMap_IndicationBg" (the map picture "MinMap_Image" with its frame "MiniMap_BG", the camera's
// cone and the player's arrow over it, the ring drawn round the view), a column of buttons right of
// the view (zoom in and out, north, the world map, the NPC list, the filters) and the player's cell
// below it. The hidden windows are the ones the panel finds and the scripts or later features
// show. The filter form "MinMapForm4" with its four check boxes stands hidden left of it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace minimaplayout {

inline constexpr const char* kFile = "winMinmap.fcf";
inline constexpr const char* kForm = "MinimapForm";
inline constexpr layoutmanifest::Rect kFormRect = {848, 16, 160, 168};
inline constexpr layoutmanifest::Rect kTitleRect = {0, 0, 160, 20};
// In the form; the folding part below the title, the panel in it at its origin.
inline constexpr layoutmanifest::Rect kFoldRect = {0, 20, 160, 148};
// In the panel: the map's view (its size is the view the player stays in the middle of) and the
// ring's edge over it.
inline constexpr layoutmanifest::Rect kViewRect = {8, 4, 120, 120};
inline constexpr int kRingEdge = 4;
// The frame round the whole picture: its layout size is its border.
inline constexpr int kPictureBorder = 4;
inline constexpr layoutmanifest::Rect kArrowRect = {52, 52, 16, 16};
inline constexpr layoutmanifest::Rect kCameraRect = {36, 36, 48, 48};
inline constexpr layoutmanifest::Rect kPosRect = {52, 128, 76, 18};
// The to-do clock ("hh:mm", server time) left of the cell.
inline constexpr layoutmanifest::Rect kToDoTimeRect = {6, 128, 42, 18};
inline constexpr int kButtonX = 134, kButtonSide = 20, kButtonStep = 22;
// In the title strip right of the map's centred name (clear of forms opened over the mini-map's left at
// 800 x 600; the panel's corners stay its own).
inline constexpr layoutmanifest::Rect kPassportRect = {116, 2, 18, 16};
// The buttons of the column, top down, with their texts and tooltips.
struct ColumnButton {
  const char* name;
  const char* caption;
  const char* tip;
};
inline constexpr ColumnButton kColumn[] = {
    {"MinMap_ZoomIn", "+", "放大地图"},           {"MinMap_ZoomOut", "-", "缩小地图"},
    {"MinMap_North", "北", "地图朝北"},           {"MinMap_OpenWorldButton", "图", "打开世界地图"},
    {"MinMap_OpenPathListBtn", "寻", "打开自动寻路窗口"}, {"MinMap_Show", "选", "小地图显示设置"}};

// The view's screen rectangle on the 1024 x 768 screen the layout is drawn for.
inline layoutmanifest::Rect ViewOnScreen() {
  return {kFormRect.x + kFoldRect.x + kViewRect.x, kFormRect.y + kFoldRect.y + kViewRect.y, kViewRect.w, kViewRect.h};
}

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property hidden{"Visible", "false"};
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const Property noClicks{"MsgHandle", "false"};
  const auto text = [](const char* t) { return Property{"Text", t}; };
  const auto image = [](const char* i) { return Property{"Image", i}; };
  const layoutmanifest::Rect small = {0, 0, 8, 8};
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {{"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticImage", "MinMapTitle", kForm, kTitleRect, {image("Frame.Title")}});
  m.push_back(Control{"GeStaticText", "MinMapName", "MinMapTitle", {30, 1, 100, 18}, {{"Style", "FormCaption"}}});
  m.push_back(Control{"GeStaticImage", "PlayerAreaIcon", "MinMapTitle", {130, 2, 16, 16}, {}});
  m.push_back(Control{"GeStaticImage", "MiniMapNameEffect1", "MinMapTitle", kTitleRect, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "MiniMapNameEffect2", "MinMapTitle", kTitleRect, {hidden, noClicks}});
  m.push_back(Control{"CommonButton", "MinMapForm2Hide", "MinMapTitle", {142, 2, 16, 16}, {text("▲")}});
  m.push_back(Control{"CommonButton", "MinMapForm2Show", "MinMapTitle", {142, 2, 16, 16}, {text("▼"), hidden}});
  m.push_back(Control{"GeStaticImage", "MinMapForm2", kForm, kFoldRect, {noClicks}});
  m.push_back(Control{"GeStaticImage", "MinMapRegion1", "MinMapForm2", {0, 0, kFoldRect.w, kFoldRect.h}, {hidden}});
  m.push_back(Control{"GeStaticImage", "MinMapRegion2", "MinMapForm2", {0, 0, kFoldRect.w, kFoldRect.h}, {hidden}});
  m.push_back(Control{"GeStaticImage", "MinMap_ScrollBG", "MinMapForm2", {0, 0, kFoldRect.w, kFoldRect.h},
                      {image("Frame.Panel")}});
  const char* panel = "MinMap_ScrollBG";
  m.push_back(Control{"GeStaticImage", "MinMap_IndicationBg", panel, kViewRect, {image("Frame.Inset")}});
  const char* view = "MinMap_IndicationBg";
  m.push_back(Control{"GeStaticImage", "MiniMap_BG", view, {0, 0, kPictureBorder, kPictureBorder},
                      {image("MiniMap.Ring"), noClicks}});
  m.push_back(Control{"GeStaticImage", "MinMap_Image", view, {0, 0, 256, 256}, {{"MsgHandle", "true"}}});
  for (const char* mark : {"MinMap_Obj", "MinMap_StartImage", "MinMap_DestImage", "MinMap_Totem", "MinMap_TotemCircle"})
    m.push_back(Control{"GeStaticImage", mark, "MinMap_Image", small, {hidden}});
  // The route dot the walked route's dots are copied from.
  m.push_back(Control{"GeStaticImage", "MinMap_Point", "MinMap_Image", {0, 0, 4, 4}, {image("MiniMap.Dot"), hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "MinMap_Camera", view, kCameraRect, {image("MiniMap.Camera"), noClicks}});
  m.push_back(Control{"GeStaticImage", "MinMap_Indication", view, kArrowRect, {image("MiniMap.Arrow"), noClicks}});
  Control mates{"GeStaticImage", "MinMap_Teammate%d", view, {0, 0, 12, 12}, {image("MiniMap.Arrow"), hidden, noClicks}};
  mates.count = 4;
  mates.first = 1;
  m.push_back(mates);
  m.push_back(Control{"GeStaticImage", "MinMapViewRing", panel, kViewRect, {image("MiniMap.Ring"), noClicks}});
  int y = kViewRect.y;
  for (const ColumnButton& b : kColumn) {
    m.push_back(Control{"CommonButton", b.name, panel, {kButtonX, y, kButtonSide, kButtonSide},
                        {text(b.caption), {"TooltipText", b.tip}}});
    y += kButtonStep;
  }
  m.push_back(Control{"GeStaticText", "MinMapPos", panel, kPosRect, {label}});
  m.push_back(Control{"GeStaticImage", "MinMap_NotifyDelay", panel, {kButtonX + 2, 130, 16, 16}, {}});
  // The passport button in the title, its flashing twin over it while the account has
  // no password.
  m.push_back(Control{"CommonButton", "MinMap_OpenPassportButton", "MinMapTitle", kPassportRect, {text("密")}});
  m.push_back(Control{"GeUIButton",
                      "MinMap_OpenPassportFlashButton",
                      "MinMapTitle",
                      kPassportRect,
                      {text("密"), hidden, {"Style", "ButtonCaption"},
                       {"NormalImage", "Frame.ButtonNormal"}, {"HoverImage", "Frame.ButtonHover"},
                       {"PushImage", "Frame.ButtonPush"}}});
  // Hidden until their features come: the mall, farm, mail, to-do, activity, rank, boss and
  // microblog buttons and the walk's time.
  for (const char* button : {"MinMap_Mall", "MinMap_Farm", "MinMap_OpenMailButton", "MinMap_OpenToDoListButton",
                             "MinMap_OpenToDoListFlashButton", "MinMap_OpenWeekendActivityList", "MinMap_RankList",
                             "Mmap_BossIndicator", "MinMap_Murmur"})
    m.push_back(Control{"CommonButton", button, panel, {kButtonX, 4, kButtonSide, kButtonSide}, {hidden}});
  m.push_back(Control{"GeStaticText", "MinMap_Todolist_time", panel, kToDoTimeRect, {label}});
  m.push_back(Control{"GeStaticImage", "WalkTotalTimesForm", panel, kPosRect, {hidden}});
  m.push_back(Control{"GeStaticText", "WalkTotalTimes", "WalkTotalTimesForm", {0, 0, kPosRect.w, kPosRect.h}, {label}});
  // The filters: players, NPCs, team mates, the player's arrow.
  const layoutmanifest::Rect filters = {kFormRect.x - 128, kFormRect.y + 20, 124, 104};
  m.push_back(Control{"GeForm", "MinMapForm4", "", filters, {hidden, {"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticImage", "MinMapForm4Frame", "MinMapForm4", {0, 0, filters.w, filters.h},
                      {image("Frame.Panel")}});
  const char* names[] = {"玩家", "NPC", "队友", "自己"};
  for (int i = 0; i < 4; ++i) {
    m.push_back(Control{"GeCheckbox", "chkBox" + std::to_string(i + 1), "MinMapForm4", {8, 8 + 24 * i, 20, 20}, {}});
    m.push_back(Control{"GeStaticText", "chkBoxText" + std::to_string(i + 1), "MinMapForm4", {32, 9 + 24 * i, 84, 18},
                        {label, text(names[i])}});
  }
  return m;
}

}  // namespace minimaplayout
