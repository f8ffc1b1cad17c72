// The world map "winWorldMap.fcf", hidden until opened: the form "WorldMapForm" with its title and
// close button; left, the map view "WorldMap_Big" (the map picture "WorldMap_Small" scaled into
// its frame, the road layer and the text layer over it, the player's marker and heading arrow,
// the path's start and end, the teammates, family mates, totem and battlefield templates) or, in
// its place, the world view "WorldMapBG" (the world picture "WorldMapBG1" carrying the area icons
// and names); right, the map's name, the player's cell, the bravery value, the view buttons, the
// mark filter list and the auto-guide list. The position tip follows the pointer.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace worldmaplayout {

inline constexpr const char* kFile = "winWorldMap.fcf";
inline constexpr const char* kForm = "WorldMapForm";
// Right of the NPC list (which stands at the left from x 16 to 288), so that both open side by
// side, and under the mini-map; the skill bar's own row shows below it.
inline constexpr layoutmanifest::Rect kFormRect = {296, 188, 720, 520};
// In the form: the map view's frame (the picture is scaled into it) and the world view.
inline constexpr layoutmanifest::Rect kViewRect = {12, 36, 512, 472};
inline constexpr int kSideX = 536, kSideW = 172;
// The world picture's size (the world view shows it at its own size).
inline constexpr int kWorldW = 512, kWorldH = 472;

// The view's screen rectangle on the 1024 x 768 screen the layout is drawn for.
inline layoutmanifest::Rect ViewOnScreen() {
  return {kFormRect.x + kViewRect.x, kFormRect.y + kViewRect.y, kViewRect.w, kViewRect.h};
}

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property hidden{"Visible", "false"};
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const Property noClicks{"MsgHandle", "false"};
  const auto text = [](const char* t) { return Property{"Text", t}; };
  const auto image = [](const char* i) { return Property{"Image", i}; };
  const layoutmanifest::Rect small = {0, 0, 12, 12};
  const layoutmanifest::Rect view = {0, 0, kViewRect.w, kViewRect.h};
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "WorldMapFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {image("Frame.Panel")}});
  m.push_back(Control{"GeStaticText", "WorldMapBigTitle", kForm, {12, 8, 200, 20}, {{"Style", "FormCaption"}, text("地图")}});
  m.push_back(Control{"CommonButton", "Glob_WorldMapCloseBtn", kForm, {kFormRect.w - 28, 6, 20, 20}, {text("X")}});
  m.push_back(Control{"CommonButton", "Glob_WorldMapHelpBtn", kForm, {kFormRect.w - 52, 6, 20, 20}, {text("?")}});
  // The map view.
  const Property backdrop = image("worldMap\\backdrop.tga");
  m.push_back(Control{"GeStaticImage", "WorldMapSmallLayer", kForm, kViewRect, {backdrop, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_Big", kForm, kViewRect, {noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_Small", "WorldMap_Big", view, {{"MsgHandle", "true"}}});
  const char* pic = "WorldMap_Small";
  m.push_back(Control{"GeStaticImage", "WorldMap_Road", pic, view, {noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_TextBG", pic, view, {noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMapInfernoParent", pic, view, {noClicks}});
  for (const char* mark : {"WorldMap_StartImage", "WorldMap_DestImage", "WorldMap_HdbzDestImage"})
    m.push_back(Control{"GeAniImage", mark, pic, {0, 0, 10, 10}, {image("MiniMap.Mate"), hidden, noClicks}});
  m.push_back(Control{"GeUINif", "WorldMap_EnemyWarning", pic, {0, 0, 24, 24}, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_Totem", pic, small, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_TotemCircle", pic, small, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_Indication", pic, {0, 0, 16, 16}, {image("MiniMap.Player"), noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_Indication_Arrow", "WorldMap_Indication", {0, 0, 16, 16},
                      {image("MiniMap.Arrow"), noClicks}});
  Control mates{"GeStaticImage", "WorldMap_Teammate%d", pic, {0, 0, 8, 8}, {image("MiniMap.Mate"), hidden}};
  mates.count = 4;
  m.push_back(mates);
  m.push_back(Control{"GeStaticImage", "WorldMap_Familymate", pic, {0, 0, 8, 8}, {image("MiniMap.Dot"), hidden}});
  for (const char* mark : {"WorldMap_InfernoRelive", "WorldMap_InfernoTower", "WorldMap_InfernoBase"})
    m.push_back(Control{"GeStaticImage", mark, "WorldMapInfernoParent", small, {hidden}});
  m.push_back(Control{"GeStaticText", "WorldMap_InfernoBaseFamilyName", pic, {0, 0, 80, 18}, {label, hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_InfernoFlag", pic, small, {hidden}});
  m.push_back(Control{"GeStaticImage", "WorldMap_InfernoEmptyBlock", pic, small, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMap_CocIcon", pic, small, {hidden}});
  m.push_back(Control{"GeStaticImage", "WorldMap_WorldBossIcon", pic, small, {hidden}});
  m.push_back(Control{"GeUINif", "WorldMap_BossIndicator", pic, {0, 0, 40, 40}, {hidden}});
  m.push_back(Control{"GeStaticImage", "BossIndicator_Icon", "WorldMap_BossIndicator", {8, 0, 24, 24}, {}});
  m.push_back(Control{"CommonButton", "BossIndicator_Boss_BN", "WorldMap_BossIndicator", {8, 0, 24, 24}, {}});
  m.push_back(Control{"GeStaticText", "BossIndicator_Name", "WorldMap_BossIndicator", {0, 24, 40, 16}, {label}});
  // The world view, hidden until its button.
  m.push_back(Control{"GeStaticImage", "WorldMapBigLayer", kForm, kViewRect, {backdrop, hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "WorldMapBG", kForm, kViewRect, {hidden}});
  m.push_back(Control{"GeStaticImage", "WorldMapBG1", "WorldMapBG", {0, 0, kWorldW, kWorldH},
                      {image("worldMap\\world.tga"), noClicks}});
  // The side column.
  const auto side = [](int y, int h) { return layoutmanifest::Rect{kSideX, y, kSideW, h}; };
  m.push_back(Control{"GeStaticText", "stPlayerMapName", kForm, side(36, 20), {{"Style", "FormCaption"}}});
  m.push_back(Control{"GeStaticText", "stPlayerPosition", kForm, side(60, 18), {label}});
  // The map's mount bravery after its label.
  m.push_back(Control{"GeStaticText", "stMapBraveryLabel", kForm, {kSideX, 80, 68, 18}, {label, text("坐骑勇气")}});
  m.push_back(Control{"GeStaticText", "stMapBravery", kForm, {kSideX + 72, 80, kSideW - 72, 18}, {label}});
  m.push_back(Control{"CommonButton", "btnGotoWorldMap", kForm, {kSideX, 104, 82, 24}, {text("世界地图")}});
  m.push_back(Control{"CommonButton", "btnGotoNormalMap", kForm, {kSideX + 90, 104, 82, 24}, {text("地图")}});
  m.push_back(Control{"GeRichText", "WorldMapCheckList", kForm, side(136, 120), {}});
  // The auto-guide list, hidden.
  m.push_back(Control{"GeStaticImage", "WorldMapAutoGuideForm", kForm, side(264, 244), {image("Frame.Panel"), hidden}});
  const char* guide = "WorldMapAutoGuideForm";
  m.push_back(Control{"GeStaticText", "WorldMapAutoGuideTitle01", guide, {4, 4, 80, 18}, {label, text("名称")}});
  m.push_back(Control{"GeStaticText", "WorldMapAutoGuideTitle02", guide, {84, 4, 84, 18}, {label, text("说明")}});
  const char* tabs[] = {"WorldMapAutoGuideAllTab", "WorldMapAutoGuideTaskTab", "WorldMapAutoGuideMonsterTab",
                        "WorldMapAutoGuideShopTab", "WorldMapAutoGuideFuncTab", "WorldMapAutoGuideFindTab"};
  const char* tabTexts[] = {"全", "任", "怪", "商", "功", "找"};
  for (int i = 0; i < 6; ++i)
    m.push_back(Control{"GeRadioButton", tabs[i], guide, {4 + 28 * i, 24, 26, 20}, {text(tabTexts[i])}});
  m.push_back(Control{"GeListview", "WorldMapAutoGuideListView", guide, {4, 48, 164, 120},
                      {{"@Column", "80|Left|84|Left"}, {"@LineHeight", "18"}}});
  m.push_back(Control{"GeUIRichEditbox", "WorldMapAutoGuideFindInput", guide, {4, 172, 110, 22}, {{"ShowBG", "true"}}});
  m.push_back(Control{"CommonButton", "WorldMapAutoGuideFind", guide, {118, 172, 50, 22}, {text("查找")}});
  m.push_back(Control{"GeStaticImage", "WorldMapAutoGuideFindResult", guide, {4, 196, 164, 20},
                      {image("Frame.Panel"), hidden}});
  m.push_back(Control{"GeListview", "WorldMapAutoGuideFindResultView", "WorldMapAutoGuideFindResult", {0, 0, 164, 20},
                      {{"@Column", "80|Left|84|Left"}, {"@LineHeight", "18"}}});
  m.push_back(Control{"CommonButton", "WorldMapAutoGuideMove", guide, {4, 218, 164, 22}, {text("自动寻路")}});
  // The pointer's position tip.
  m.push_back(Control{"GeStaticImage", "WorldMapPositionTipsBg", kForm, {0, 0, 96, 20}, {image("Frame.Tooltip"), hidden, noClicks}});
  m.push_back(Control{"GeStaticText", "WorldMapPositionTips", "WorldMapPositionTipsBg", {4, 1, 90, 18}, {label, noClicks}});
  return m;
}

}  // namespace worldmaplayout
