// The character sheet's sample layout "winPlayer.fcf": the form "PlayerMainForm" (hidden) with its
// five page forms and tabs, the equipment page (model view, twenty slots "Equip00".."Equip19",
// name, level, career and the attribute texts), the mount, prestige, title and badge pages, and
// the badge strip. Every control the sheet looks up is here once.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace playerlayout {

inline constexpr const char* kFile = "winPlayer.fcf";
inline constexpr const char* kForm = "PlayerMainForm";
// On the left, so that the bag (right) and the stable (right of it) open beside it.
inline constexpr int kFormX = 8, kFormY = 60, kFormW = 500, kFormH = 560;
// The model view and the first equipment slot, in the equipment page (which lies at 0, 40).
inline constexpr int kPageY = 40;
// The view spans x 150 to 350 in the page, between the left slot column, which ends at 142, and
// the right one, which starts at 360. Its bottom edge at 270 leaves ten pixels before the lower
// slots at y 280, so moving or widening it means changing SlotPosition as well.
inline constexpr int kAvatarX = 150, kAvatarY = 10, kAvatarW = 200, kAvatarH = 260;
inline constexpr int kSlotSize = 42;  // 40 pixels inside the margin: icons from their own files
// Sets the number of title rows built, the "@ItemNum" property and the height of the list's
// scrollbar together. Row names are numbered with two digits from 01.
inline constexpr int kTitleRows = 8;
// The mount page's refine stars: star i (1..10) at kStarX + i x kStarStep, kStarY in the page
// (which lies at 0, kPageY).
inline constexpr int kStarX = 130, kStarY = 300, kStarStep = 14, kStarSide = 12;

using Properties = std::vector<std::pair<std::string, std::string>>;  // "@Name": a user property

// One window with its children held by value. x and y are relative to the parent, and the parent's
// name is not stored here: AddToManifest supplies it while walking the tree. The helpers below
// fill the struct by position, so the order of the members has to stay as it is.
struct Node {
  std::string type, name;
  int x, y, w, h;
  Properties properties;
  std::vector<Node> children;
};

// The format must hold exactly one int conversion: "Equip%02d" with 7 gives "Equip07". A name
// longer than 47 characters would be cut off by snprintf without any error.
inline std::string Numbered(const char* format, int i) {
  char name[48];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

// What a player reads on a button or tab; slots, icons and the texts the panel fills get none.
inline std::string CaptionOf(const std::string& name) {
  // Searched from the top by exact name. An entry does more than set a text: Button also picks the
  // window's type by whether the name is found here.
  static const std::pair<const char*, const char*> kCaptions[] = {
      {"Overview", "属性"}, {"HorseView", "坐骑"}, {"ShengwangView", "声望"}, {"ChengHaoView", "称号"},
      {"BadgeView", "徽章"}, {"btnClosePlayerPanel", "X"}, {"PlayerCastellanBtn", "城主"}, {"PlayerLordBtn", "领主"},
      {"TrunAvatarLeft", "<"}, {"TrunAvatarRight", ">"}, {"LevelupBtn", "升级"}, {"AttrContainerClose", "收起属性"},
      {"TrunHorseLeft", "<"}, {"TrunHorseRight", ">"}, {"HorseMountButton", "骑乘"}, {"HorseStateButton", "休息"},
      {"HorseReleaseButton", "放生"}, {"HorseTrainButton", "训练"}, {"HorsePowerupButton", "炼化"},
      {"HorseChangeNameButton", "改名"}, {"HorseNameChangedApplyButton", "确定"},
      {"HorseNameChangedCancelButton", "取消"}, {"HorseTrainItemButton1", "培养"}, {"HorseTrainItemButton2", "培养"},
      {"HorseTrainItemButton3", "培养"}, {"HorseTrainApplyButton", "确定"}, {"HorseTrainCloseButton", "关闭"},
      {"btnClosePrestigeInfoPanel", "X"}, {"BadgeSelectPre", "<"}, {"BadgeSelectNext", ">"},
      {"BadgeIconPrePage", "<"}, {"BadgeIconNextPage", ">"}};
  // The == compares the std::string with the characters of the table's entry, not with its
  // pointer.
  for (const auto& [window, caption] : kCaptions)
    if (name == window) return caption;
  // An empty result means "no caption"; Captioned and Button both test for it.
  return "";
}
// A name without a caption gets no "Text" property at all, rather than an empty one.
inline Properties Captioned(const std::string& name) {
  const std::string caption = CaptionOf(name);
  return caption.empty() ? Properties{} : Properties{{"Text", caption}};
}

// Written without style or text, so a caller that needs either builds the node itself, as
// AttrPanel does for its names.
inline Node Text(const std::string& name, int x, int y, int w = 120, int h = 18) {
  return {"GeStaticText", name, x, y, w, h, {}, {}};
}
// Captioned buttons on the skin's button look; icon buttons bare.
inline Node Button(const std::string& name, int x, int y, int w = 60, int h = 22) {
  // "LevelupBtn" is in the caption table and becomes a "CommonButton" with its text; "BadgeIcon01"
  // is not and becomes a plain "GeButton". Adding a caption for a name therefore changes its type
  // too.
  return {CaptionOf(name).empty() ? "GeButton" : "CommonButton", name, x, y, w, h, Captioned(name), {}};
}
// A visible box carries no "Visible" property; only a hidden one writes "false". Callers may
// append further properties to the returned node, as the stars and the title page do.
inline Node Box(const std::string& name, int x, int y, int w, int h, bool visible = true) {
  return {"GeStaticImage", name, x, y, w, h, visible ? Properties{} : Properties{{"Visible", "false"}}, {}};
}
inline Node Slot(const std::string& name, int x, int y) { return {"GeContainer", name, x, y, kSlotSize, kSlotSize, {}, {}}; }
inline Node Check(const std::string& name, int x, int y, int w = 80, int h = 22) {
  return {"GeCheckbox", name, x, y, w, h, Captioned(name), {}};
}
// The page tabs (one group, each click a button click) and the title rows' texts, which can flash
// while their titles are unseen.
inline Node Radio(const std::string& name, int x, int y, int w, int h) {
  // The five page tabs find their texts in the caption table; the title rows "ChengHaoItemText01"
  // and on are not in it and are written without one.
  return {"GeRadioButton", name, x, y, w, h, Captioned(name), {}};
}

// The position of equipment slot i in the equipment page: two columns of eight beside the model,
// four below it.
inline void SlotPosition(int i, int& x, int& y) {
  // Slots are 42 pixels on a step of 44 in the columns and 56 below the model. Slot 9 lands at
  // 360, 54 and slot 18 at 262, 280. Slot 19 spans x 318 to 360 and so ends exactly where the
  // right column begins; a wider step would run it into that column.
  if (i < 8) x = 100, y = 10 + i * (kSlotSize + 2);
  else if (i < 16) x = 360, y = 10 + (i - 8) * (kSlotSize + 2);
  else x = 150 + (i - 16) * (kSlotSize + 14), y = 280;
}

// This page and the attribute panel are built visible, while the other pages start hidden, so
// showing the form presents the equipment first.
inline Node EquipPage() {
  Node p = Box("EquipPanel", 0, kPageY, kFormW, kFormH - kPageY);
  p.children.push_back({"GeStaticImage", "PlayerAvatar", kAvatarX, kAvatarY, kAvatarW, kAvatarH,
                        {{"@AvatarDistance", "450"}, {"@AvatarHeight", "100"}}, {}});
  // Both turn buttons sit inside the view's lower corners: at y 246, with x 150 on the left and
  // 326 on the right.
  p.children.push_back(Button("TrunAvatarLeft", kAvatarX, kAvatarY + kAvatarH - 24, 24, 22));
  p.children.push_back(Button("TrunAvatarRight", kAvatarX + kAvatarW - 24, kAvatarY + kAvatarH - 24, 24, 22));
  for (int i = 0; i < 20; ++i) {
    int x = 0, y = 0;
    SlotPosition(i, x, y);
    p.children.push_back(Slot(Numbered("Equip%02d", i), x, y));
  }
  const char* left[] = {"stPlayerName_Panel", "PlayerJob", "PlayerLevel", "PlayerFightingCapacityText",
                        "PlayerDiscipline", "CurExpText", "LevelupExpText"};
  // The texts are 92 wide from x 4 and so end at 96, just before the left slot column at 100. The
  // seventh ends at y 160, above the level-up button at 170.
  for (int i = 0; i < 7; ++i) p.children.push_back(Text(left[i], 4, 10 + i * 22, 92));
  p.children.push_back(Button("LevelupBtn", 4, 170, 80));
  // Covers the button exactly; its 80 x 22 repeats the width passed above and Button's default
  // height, so the two have to change together.
  p.children.push_back(Box("LevelupBtnMask", 4, 170, 80, 22));
  p.children.push_back(Box("PlayerTTTIconBG", 4, 196, 40, 40, false));
  p.children.push_back(Box("PlayerTTTIcon", 4, 196, 40, 40));
  p.children.push_back(Box("PlayerScarIcon", 48, 196, 20, 20, false));
  p.children.push_back(Text("PlayerScarText", 48, 218, 48));
  p.children.push_back(Box("EquipBadgeRef", 4, 330, 400, 40));
  // "stMarriageNameText" has to stay last: after the loop, children.back() is taken to be that
  // text and its type is changed.
  const char* row[] = {"stPlayerTitle", "stFamilyText", "stMarriage", "stMarriageText", "stMarriageName",
                       "stMarriageNameText"};
  // Three texts to a line: index 4 goes to x 164, y 402. The second line ends at y 420 in the
  // page, 460 in the form, just above the attribute panel at 462.
  for (int i = 0; i < 6; ++i) p.children.push_back(Text(row[i], 4 + (i % 3) * 160, 380 + (i / 3) * 22, 150));
  // The spouse's name comes as a link after a heart: a hypertext window lays it out.
  p.children.back().type = "GuiRichText";
  return p;
}

// The attribute grid's names, each this wide before its value.
inline constexpr int kAttrNameW = 30;
// A child of the form, not of the equipment page, so hiding that page does not hide it. It takes
// the strip from y 462 to the form's bottom at 560; the hidden pages, 420 high from y 40, end at
// 460 above it.
inline Node AttrPanel() {
  Node a = Box("PlayerAttrPanel", 0, 462, kFormW, 98);
  const char* names[] = {"stPowerPoint", "stPatiencePoint", "stIntellgencePoint", "stEnergyPoint", "stLuckyPoint",
                         "stCriticalStrike", "stPKPoint", "stFamePoint", "stCharmValue", "stGrowthPoint",
                         "stSealPoint", "stServerLevelLimit", "stFzkHurtPoint", "stFzkResistPoint",
                         "stMgkHurtPoint", "stMgkResistPoint", "stPhysicalPoint", "stVigorPoint", "stPenetration",
                         "stToughness", "stPhyAttackStrength", "stPhyAttackResist", "stMagAttackStrength",
                         "stMagAttackResist"};
  // Each value after its name.
  const char* labels[] = {"力量", "耐力", "智力", "精力", "幸运", "暴击", "杀气", "声望", "魅力", "成长", "封印", "上限",
                          "咒伤", "咒抗", "法伤", "法抗", "体质", "活力", "穿透", "韧性", "物攻", "物防", "法攻", "法防"};
  // names and labels are paired by index, and both must hold as many entries as this bound; a
  // missing label would be read past the array's end.
  for (int i = 0; i < 24; ++i) {
    // Six cells to a row, filled row by row. Index 8 is column 2 of row 1: x 168, y 24, its name
    // 28 wide, its value from 198 to 248, with the next cell at 250.
    const int x = 4 + (i % 6) * 82, y = 4 + (i / 6) * 20;
    a.children.push_back({"GeStaticText", std::string(names[i]) + "Name", x, y, kAttrNameW - 2, 18,
                          {{"Style", "V5_Glob_TextLabel_Left"}, {"Text", labels[i]}}, {}});
    a.children.push_back(Text(names[i], x + kAttrNameW, y, 80 - kAttrNameW));
  }
  a.children.push_back(Box("ServerLevelLimitGroup", 4, 4, 80, 80));
  a.children.push_back(Button("AttrContainerClose", 420, 82, 76, 16));
  return a;
}

inline Node HorsePage() {
  Node p = Box("HorsePanel", 0, kPageY, kFormW, 420, false);
  p.children.push_back({"GeStaticImage", "HorseAvatar", 150, 10, 200, 200, {{"@HorseDistance", "450"}, {"@HorseHeight", "100"}}, {}});
  p.children.push_back(Button("TrunHorseLeft", 150, 214, 24, 22));
  p.children.push_back(Button("TrunHorseRight", 150 + 200 - 24, 214, 24, 22));
  // A row counter, not a pixel position: each loop multiplies it by its own step and advances it
  // in the call. It has to be set back to 0 before each new list.
  int y = 0;
  for (const char* n : {"HorseBreedProgress", "HorseExpProgress"})
    p.children.push_back({"GeProgress", n, 4, 240 + 20 * y++, 120, 16, {}, {}});
  // Twelve texts on a step of 18 end at y 224, which keeps them above the progress bars at 240.
  y = 0;
  for (const char* n : {"HorseBreedProgressText", "HorseExpProgressText", "HorseNameText", "HorseLevelText",
                        "HorseSpeciesText", "HorseSexText", "HorsePowerupText", "HorseSpeedText", "HorseCourageText",
                        "HorseStableText", "HorseRidelevelText", "HorseForsterText"})
    p.children.push_back(Text(n, 4, 10 + 18 * y++, 120, 16));
  y = 0;
  for (const char* n : {"HorseMountButton", "HorseStateButton", "HorseReleaseButton", "HorseTrainButton",
                        "HorsePowerupButton", "HorseChangeNameButton"})
    p.children.push_back(Button(n, 360, 10 + 26 * y++, 100));
  // The refine stars on the skin's star images, the shines over them hidden.
  for (const char* f : {"Mount_Star_Empty%02d", "Mount_Star%02d", "Mount_Shine%02d"})
    for (int i = 1; i <= 10; ++i) {
      // The kind is read from the format string, so one loop builds all three layers at the same
      // ten positions. "Mount_Star%02d" holds neither word and gets the lit image. Star 1 is at x
      // 144 and star 10 at 270, with two pixels between neighbours.
      const std::string kind(f);
      const bool shine = kind.find("Shine") != std::string::npos, empty = kind.find("Empty") != std::string::npos;
      Node star = Box(Numbered(f, i), kStarX + i * kStarStep, kStarY, kStarSide, kStarSide, !shine);
      // Shines get no image here, only the "Visible" property that Box wrote.
      if (!shine) star.properties.push_back({"Image", empty ? "Frame.StarOff" : "Frame.StarOn"});
      p.children.push_back(star);
    }
  for (int i = 1; i <= 6; ++i) p.children.push_back(Slot(Numbered("Horse%d", i), 4 + (i - 1) * 44, 340));
  for (int i = 1; i <= 6; ++i) p.children.push_back(Text(Numbered("HorseBreedText%d", i), 4 + (i - 1) * 44, 380, 40));
  // The box is filled before it is added to the page, because push_back stores a copy: a child
  // added to the local node afterwards would not reach the layout. The training box below follows
  // the same order.
  Node name = Box("HorseChangeNameBox", 100, 100, 300, 100, false);
  name.children.push_back(Text("HorseNameInputText", 10, 10, 200));
  name.children.push_back(Button("HorseNameChangedApplyButton", 10, 60));
  name.children.push_back(Button("HorseNameChangedCancelButton", 100, 60));
  p.children.push_back(name);
  Node train = Box("HorseTrainBox", 100, 100, 300, 200, false);
  // Four windows per training item share one 40 x 40 square, at x 60, 120 and 180, with the item's
  // button below at y 60.
  for (const char* f : {"HorseTrainItem%d", "HorseTrainBG%d", "HorseTrainEffectImage%d", "HorseTrainer%d"})
    for (int i = 1; i <= 3; ++i) train.children.push_back(Box(Numbered(f, i), i * 60, 10, 40, 40));
  for (int i = 1; i <= 3; ++i) train.children.push_back(Button(Numbered("HorseTrainItemButton%d", i), i * 60, 60, 40));
  for (const char* f : {"HorseTrainItemText%d", "HorseTrainItemNumText%d"})
    for (int i = 1; i <= 6; ++i) train.children.push_back(Text(Numbered(f, i), (i - 1) * 48, 100, 46));
  train.children.push_back(Button("HorseTrainApplyButton", 10, 160));
  train.children.push_back(Button("HorseTrainCloseButton", 100, 160));
  p.children.push_back(train);
  return p;
}

inline Node TitlePage() {
  Node p = Box("ChengHaoPanel", 0, kPageY, kFormW, 420, false);
  // Publishes the row count with the page, so it follows kTitleRows rather than a second number.
  p.properties.push_back({"@ItemNum", std::to_string(kTitleRows)});
  p.children.push_back(Text("CurChengHaoText", 4, 4, 300));
  for (int r = 1; r <= kTitleRows; ++r) {
    // Rows are numbered from 1 but placed from 0: row 1 is at y 30 and row 8 at 240. The scrollbar
    // covers the same stretch, 30 to 270.
    const int y = 30 + (r - 1) * 30;
    p.children.push_back(Box(Numbered("ChengHaoItemBG%02d", r), 4, y, 300, 28, false));
    p.children.push_back(Check(Numbered("ChengHaoItemBtn%02d", r), 8, y + 3, 22, 22));
    p.children.push_back(Radio(Numbered("ChengHaoItemText%02d", r), 36, y + 3, 260, 22));
  }
  p.children.push_back({"GeUIScrollBar", "ChengHaoListScrollbar", 308, 30, 16, kTitleRows * 30, {}, {}});
  p.children.push_back(Text("ChengHaoProp", 330, 30, 160, 60));
  p.children.push_back(Text("ChengHaoInfo", 330, 100, 160, 60));
  return p;
}

inline Node PrestigePage() {
  Node p = Box("ShengWangPanel", 0, kPageY, kFormW, 420, false);
  p.children.push_back({"GeUITTreeView", "ShengWangTree", 4, 4, 300, 400, {}, {}});
  // Hidden on its own inside a hidden page, so showing the page does not bring it up; it has to be
  // shown separately.
  Node info = Box("PlayerPresInfoPanel", 310, 4, 180, 200, false);
  info.children.push_back(Text("PrestigeInfo", 4, 4, 170, 160));
  info.children.push_back(Button("btnClosePrestigeInfoPanel", 150, 170, 24));
  p.children.push_back(info);
  return p;
}

inline Node BadgePage() {
  Node p = Box("BadgePanel", 0, kPageY, kFormW, 420, false);
  p.children.push_back(Box("BadgeSelectNif", 100, 10, 300, 200));
  p.children.push_back(Button("BadgeSelectPre", 60, 100, 30));
  p.children.push_back(Button("BadgeSelectNext", 410, 100, 30));
  p.children.push_back(Text("BadgeCurrentName", 100, 220, 300));
  p.children.push_back(Text("BadgeCurrentDesc", 100, 242, 300, 40));
  p.children.push_back(Text("BadgeEmptyTip", 100, 290, 300));
  p.children.push_back(Box("BadgeEmptyImage", 200, 60, 100, 100));
  p.children.push_back(Box("BadgePageBadgeRef", 4, 330, 400, 40));
  return p;
}

inline Node BadgeGroup() {
  // A child of the form, so kPageY is added to turn page coordinates into form ones. Its corner at
  // 4, 370 is the spot where "EquipBadgeRef" and "BadgePageBadgeRef" stand at 4, 330 in their
  // pages.
  Node g = Box("PlayerBadgeGroup", 4, kPageY + 330, 460, 40, false);
  // Ten icons on a step of 36 end at x 356, just before the paging buttons' group at 364.
  for (int i = 1; i <= 10; ++i) g.children.push_back(Button(Numbered("BadgeIcon%02d", i), (i - 1) * 36, 4, 32, 32));
  Node pages = Box("BadgeIconPageGroup", 364, 4, 90, 32, false);
  pages.children.push_back(Button("BadgeIconPrePage", 0, 4, 40));
  pages.children.push_back(Button("BadgeIconNextPage", 44, 4, 40));
  g.children.push_back(pages);
  return g;
}

inline Node Form() {
  Node f{"GeForm", kForm, kFormX, kFormY, kFormW, kFormH,
         {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}, {}};
  f.children.push_back({"GeStaticImage", "Frame", 0, 0, kFormW, kFormH, {{"Image", "Frame.Panel"}}, {}});
  const char* tabs[] = {"Overview", "HorseView", "ShengwangView", "ChengHaoView", "BadgeView"};
  // The last tab spans x 340 to 420, which leaves room for the lord buttons at 430 and the close
  // button at 472. A sixth tab on this step would cover the lord buttons.
  for (int i = 0; i < 5; ++i) f.children.push_back(Radio(tabs[i], 4 + i * 84, 8, 80, 22));
  f.children.push_back(Button("btnClosePlayerPanel", kFormW - 28, 8, 24));
  f.children.push_back(Box("SideContainer", kFormW - 8, 40, 4, 4));
  // This button and the next share one rectangle, so with both visible they overlap completely.
  f.children.push_back(Button("PlayerCastellanBtn", 430, 8, 30));
  f.children.push_back(Button("PlayerLordBtn", 430, 8, 30));
  // The order of these calls is the order in which the windows are written to the manifest.
  f.children.push_back(EquipPage());
  f.children.push_back(AttrPanel());
  f.children.push_back(HorsePage());
  f.children.push_back(PrestigePage());
  f.children.push_back(TitlePage());
  f.children.push_back(BadgePage());
  f.children.push_back(BadgeGroup());
  return f;
}

// The tree as the shared manifest: each window after its parent, in writing order.
inline void AddToManifest(const Node& n, const std::string& parent, layoutmanifest::Manifest& out) {
  // The parent's entry goes out before the recursion reaches its children, which name it only by
  // this string. Window names therefore have to be unique in the tree, or a child's parent would
  // be ambiguous. "HorseNameInputText", for example, follows "HorseChangeNameBox", which itself
  // names "HorsePanel".
  out.push_back({n.type, n.name, parent, {n.x, n.y, n.w, n.h}, n.properties});
  for (const Node& c : n.children) AddToManifest(c, n.name, out);
}

// Builds the whole tree afresh on each call and returns it by value. The empty parent name marks
// the form as the root.
inline layoutmanifest::Manifest FormManifest() {
  layoutmanifest::Manifest out;
  AddToManifest(Form(), "", out);
  return out;
}

inline std::string FormText() { return layoutmanifest::Write(FormManifest()); }

// Every window name of the layout, in writing order.
inline void CollectNames(const Node& n, std::vector<std::string>& out) {
  // Appends in the same depth-first order as AddToManifest and does not clear out first, so a
  // reused vector keeps its earlier names.
  out.push_back(n.name);
  for (const Node& c : n.children) CollectNames(c, out);
}

}  // namespace playerlayout
