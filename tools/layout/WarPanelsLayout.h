// The capitol and fort panels' sample layouts, all hidden until shown: the capitol's instrument
// list, invite form, invitation box and participants' list ("winCapitol.fcf"), the capitol war
// frame ("winCapitolInfo.fcf", at the right below the quest trace), the fort income box, the fort
// war frame, the post list and the hire box. Each form is framed by the skin's panel.
#pragma once
#include <string>
#include <vector>

#include "tools/layout/WorldLayouts.h"

namespace warpanelslayout {

using layoutmanifest::Control;
using worldlayouts::Layout;
using Prop = std::pair<std::string, std::string>;

// kLabel and kHidden hold strings, so unlike the constexpr layouts below they are built during
// static initialization. The manifest functions read them and must run after that.
inline const Prop kLabel{"Style", "V5_Glob_TextLabel_Left"};
// A single property, not the file list of the same name in worldlayouts; this namespace takes only
// Layout from there by a using declaration.
inline const Prop kHidden{"Visible", "false"};
inline Prop TextOf(const char* t) { return {"Text", t}; }

// The fields are file, form name, x, y, width, height and visible; false makes FormManifest add
// Visible=false. The wide and the narrow boxes share one middle line: 312 + 400 / 2 = 512 and 362
// + 300 / 2 = 512.
inline constexpr Layout kInstruments = {"winCapitol.fcf", "CapitolBuyToolForm", 312, 200, 400, 300, false};
inline constexpr Layout kInvite = {"winCapitol.fcf", "InviteJoinCapitolForm", 362, 250, 300, 140, false};
inline constexpr Layout kInvitation = {"winCapitol.fcf", "CheckInviteJoinCapitolForm", 362, 250, 300, 140, false};
inline constexpr Layout kFamilies = {"winCapitol.fcf", "CapitolListForm", 312, 200, 400, 300, false};
// Placed by its neighbours in WorldLayouts.h: the right edge 716 + 220 = 936 stays left of the
// shikigami frame at 944, and the top 390 lies below the instance info panel's end at 298 + 84 =
// 382. The fort war frame takes the same corner.
inline constexpr Layout kCapitolInfo = {"winCapitolInfo.fcf", "CapitolInfoParent", 716, 390, 220, 110, false};
inline constexpr Layout kFortIncome = {"winFortIncome.fcf", "FortIncomeForm", 362, 250, 300, 150, false};
inline constexpr Layout kFortInfo = {"winFortInfo.fcf", "FortInfoForm", 716, 390, 220, 130, false};
inline constexpr Layout kFortList = {"winFortHireNpcList.fcf", "HireFortNpcListForm", 312, 200, 400, 300, false};
inline constexpr Layout kFortHire = {"winFortHireNpc.fcf", "HireFortNpcForm", 362, 230, 300, 240, false};

// Appends copies of the controls in their order. The two arguments must be different manifests, as
// a vector can't insert a range of its own elements.
inline void Add(layoutmanifest::Manifest& m, const layoutmanifest::Manifest& more) { m.insert(m.end(), more.begin(), more.end()); }
// Without a text the control gets no Text property at all, as for the value fields; an empty
// string would still add one. The rectangle is relative to the parent.
inline Control Label(const std::string& name, const std::string& parent, layoutmanifest::Rect r, const char* text = nullptr) {
  Control c{"GeStaticText", name, parent, r, {kLabel}};
  if (text) c.properties.push_back(TextOf(text));
  return c;
}
inline Control Button(const std::string& name, const std::string& parent, layoutmanifest::Rect r, const char* text) {
  return Control{"CommonButton", name, parent, r, {TextOf(text)}};
}
// The columns are pairs of width and alignment joined by bars. Each list here has widths that add
// up to its own width, such as 100 + 20 + 80 + 20 + 20 + 136 = 376, so widening one column means
// narrowing another.
inline Control List(const std::string& name, const std::string& parent, layoutmanifest::Rect r, const char* columns) {
  return Control{"GeListview", name, parent, r, {{"@Column", columns}, {"@LineHeight", "20"}}};
}

// The four forms go into one manifest because their layouts name the same file. Each form and its
// frame image come before the form's own controls, which keeps the frame behind them.
inline layoutmanifest::Manifest CapitolManifest() {
  layoutmanifest::Manifest m = worldlayouts::FormManifest(kInstruments, "NormalPanel", "Panel");
  const char* tools = kInstruments.form;
  m.push_back(List("CapitolBuyToolView", tools, {12, 12, 376, 230}, "100|Left|20|Left|80|Left|20|Left|20|Left|136|Left"));
  m.push_back(Button("CapitolBuyToolBuy", tools, {12, 256, 80, 28}, "购买"));
  m.push_back(Button("CapitolBuyToolRepair", tools, {100, 256, 80, 28}, "修理"));
  m.push_back(Button("CapitolBuyToolCancel", tools, {308, 256, 80, 28}, "取消"));
  m.push_back(Button("CapitolBuyToolClose", tools, {372, 0, 24, 20}, "X"));
  Add(m, worldlayouts::FormManifest(kInvite, "NormalPanel", "Panel"));
  const char* invite = kInvite.form;
  m.push_back(Label("InviteJoinCapitolTitle", invite, {12, 10, 276, 20}, "邀请血盟参加城战"));
  m.push_back(Control{"GeUIRichEditbox", "InviteJoinCapitolFamilyNameInput", invite, {12, 40, 276, 24},
                      {{"ShowBG", "true"}, {"MaxLength", "15"}}});
  m.push_back(Button("InviteJoinCapitolQueding", invite, {12, 100, 88, 28}, "确定"));
  m.push_back(Button("InviteJoinCapitolQuxiao", invite, {200, 100, 88, 28}, "取消"));
  m.push_back(Button("InviteJoinCapitolClose", invite, {272, 0, 24, 20}, "X"));
  Add(m, worldlayouts::FormManifest(kInvitation, "NormalPanel", "Panel"));
  const char* box = kInvitation.form;
  // The invitation's text runs over several lines.
  m.push_back(Control{"GeRichText", "CheckInviteJoinCapitolFormCaption", box, {12, 10, 276, 80}, {}});
  m.push_back(Button("CheckInviteJoinCapitolFormOK", box, {12, 100, 88, 28}, "接受"));
  m.push_back(Button("CheckInviteJoinCapitolFormCancel", box, {200, 100, 88, 28}, "拒绝"));
  m.push_back(Button("CheckInviteJoinCapitolFormClose", box, {272, 0, 24, 20}, "X"));
  Add(m, worldlayouts::FormManifest(kFamilies, "NormalPanel", "Panel"));
  const char* list = kFamilies.form;
  // Built by hand because Label sets a single Text, while this caption carries two alternative
  // headings as numbered properties.
  m.push_back(Control{"GeStaticText", "CapitolListCaption", list, {12, 8, 376, 20},
                      {kLabel, {"@Text1", "参战血盟"}, {"@Text2", "攻城血盟"}}});
  // The headings are separate labels and don't follow the list's columns. The columns after the
  // unheaded first one start at 12 + 30 = 42, 212 and 292, with the headings at 40, 200 and 280;
  // change both together.
  m.push_back(Label("CapitolListFamily", list, {40, 32, 120, 20}, "血盟"));
  m.push_back(Label("CapitolListFamilyLv", list, {200, 32, 60, 20}, "等级"));
  m.push_back(Label("CapitolListMemCount", list, {280, 32, 80, 20}, "人数"));
  m.push_back(List("CapitolListView", list, {12, 56, 376, 200}, "30|Left|170|Left|80|Left|96|Left"));
  m.push_back(Button("CapitolListClose", list, {372, 0, 24, 20}, "X"));
  return m;
}

inline layoutmanifest::Manifest CapitolInfoManifest() {
  const Layout& l = kCapitolInfo;
  // FormManifest isn't used here because its frame would fill the form, while this background must
  // leave the top 18 pixels to the check box.
  layoutmanifest::Manifest m = {Control{"GeForm", l.form, "", {l.x, l.y, l.w, l.h}, {kHidden, {"@GamePanelType", "StaticPanel"}}}};
  // A child of the outer form and not of the box below, so it doesn't belong to the part that
  // folds away.
  m.push_back(Control{"GeCheckbox", "CapitolInfoShowHideBtn", l.form, {l.w - 20, 0, 20, 16}});
  // Despite its name this is an image, and the parent of the lines below. It is 110 - 18 = 92
  // high, and the last row ends at 70 + 18 = 88.
  m.push_back(Control{"GeStaticImage", "CapitolInfoForm", l.form, {0, 18, l.w, l.h - 18}, {{"Image", "Frame.Tooltip"}}});
  const char* f = "CapitolInfoForm";
  m.push_back(Label("CapitolInfoWarState", f, {8, 4, 100, 18}));
  m.push_back(Label("CapitolInfoTime", f, {108, 4, 104, 18}));
  m.push_back(Label("CapitolInfoDefText", f, {8, 26, 100, 18}, "守城方"));
  m.push_back(Control{"GeStaticImage", "CapitolInfoDefImg", f, {112, 26, 16, 16}, {{"Image", "Frame.CheckOn"}}});
  // The attacker's text and mark use the same rectangles as the defender's pair above, so only one
  // pair can be read at a time.
  m.push_back(Label("CapitolInfoAtkText", f, {8, 26, 100, 18}, "攻城方"));
  m.push_back(Control{"GeStaticImage", "CapitolInfoAtkImg", f, {112, 26, 16, 16}, {{"Image", "Frame.CheckOff"}}});
  m.push_back(Label("CapitolInfoAttkResurrectionLabel", f, {8, 48, 120, 18}, "攻方复活"));
  m.push_back(Label("CapitolInfoAttkResurrectionTime", f, {140, 48, 70, 18}));
  m.push_back(Label("CapitolInfoDefResurrectionLabel", f, {8, 70, 120, 18}, "守方复活"));
  m.push_back(Label("CapitolInfoDefResurrectionTime", f, {140, 70, 70, 18}));
  return m;
}

inline layoutmanifest::Manifest FortIncomeManifest() {
  layoutmanifest::Manifest m = worldlayouts::FormManifest(kFortIncome, "NormalPanel", "Panel");
  const char* f = kFortIncome.form;
  // Three rows 26 pixels apart, each a caption at 12 and an empty value at 140.
  m.push_back(Label("FortIncomeInComePerHourLabel", f, {12, 12, 120, 20}, "每小时收入"));
  m.push_back(Label("FortIncomeInComePerHourValue", f, {140, 12, 100, 20}));
  m.push_back(Label("FortIncomeTotalIncomeLabel", f, {12, 38, 120, 20}, "累计收入"));
  m.push_back(Label("FortIncomeTotalIncomeValue", f, {140, 38, 100, 20}));
  m.push_back(Label("FortIncomeIncomeLimitLabel", f, {12, 64, 120, 20}, "收入上限"));
  m.push_back(Label("FortIncomeIncomeLimitValue", f, {140, 64, 100, 20}));
  m.push_back(Label("FortIncomeWen", f, {248, 12, 40, 20}, "文"));
  m.push_back(Button("FortIncomeCancel", f, {200, 110, 88, 28}, "关闭"));
  m.push_back(Button("FortIncomeClose", f, {272, 0, 24, 20}, "X"));
  return m;
}

inline layoutmanifest::Manifest FortInfoManifest() {
  layoutmanifest::Manifest m = worldlayouts::FormManifest(kFortInfo, "StaticPanel", "Tooltip");
  const char* f = kFortInfo.form;
  m.push_back(Label("FortInfoTime", f, {8, 4, 160, 18}));
  m.push_back(Button("FortInfoHideButton", f, {196, 2, 20, 16}, "-"));
  // Shares the hide button's rectangle and starts hidden, so the panel begins unfolded. Button
  // takes no extra properties, hence the direct construction.
  m.push_back(Control{"CommonButton", "FortInfoShowButton", f, {196, 2, 20, 16}, {TextOf("+"), kHidden}});
  // Holds everything that folds away; its children count from its top, so y 0 in it is y 24 in the
  // form.
  m.push_back(Control{"GeStaticImage", "FortInfoContent", f, {0, 24, kFortInfo.w, kFortInfo.h - 24}});
  const char* c = "FortInfoContent";
  m.push_back(Label("FortInfoDesc", c, {8, 0, 204, 18}));
  m.push_back(Label("FortInfoTotemHp", c, {8, 22, 60, 18}, "图腾"));
  // The bar's parent is the caption, not the content area: it starts at 8 + 64 = 72 and 22 + 4 =
  // 26 in the content, just past the caption's 60 pixels.
  m.push_back(Control{"GeProgress", "FortInfoTotemHpProgress", "FortInfoTotemHp", {64, 4, 130, 10},
                      {{"Background", "Frame.BarBack"}, {"Image", "Frame.LifeBar"}}});
  m.push_back(Control{"GeStaticImage", "FortInfoDefImgDefend", c, {8, 44, 16, 16}, {{"Image", "Frame.CheckOn"}}});
  m.push_back(Control{"GeStaticImage", "FortInfoDefImgAttack", c, {8, 44, 16, 16}, {{"Image", "Frame.CheckOff"}}});
  // Starts at 30 to clear the 16-pixel marks, which end at 24.
  m.push_back(Label("FortInfoAttkResurrectionLabel", c, {30, 44, 100, 18}, "攻方复活"));
  m.push_back(Label("FortInfoAttkResurrectionTime", c, {140, 44, 70, 18}));
  m.push_back(Label("FortInfoDefResurrectionLabel", c, {30, 66, 100, 18}, "守方复活"));
  m.push_back(Label("FortInfoDefResurrectionTime", c, {140, 66, 70, 18}));
  return m;
}

inline layoutmanifest::Manifest FortListManifest() {
  layoutmanifest::Manifest m = worldlayouts::FormManifest(kFortList, "NormalPanel", "Panel");
  const char* f = kFortList.form;
  // The widths 100 + 70 + 60 + 40 + 40 + 66 again make 376.
  m.push_back(List("HireFortNpcList", f, {12, 12, 376, 230}, "100|Left|70|Left|60|Left|40|Left|40|Left|66|Left"));
  m.push_back(Label("HireFortNpcListWen", f, {12, 260, 60, 20}, "文"));
  m.push_back(Button("HireFortNpcListOk", f, {208, 256, 88, 28}, "雇佣"));
  m.push_back(Button("HireFortNpcListCancel", f, {300, 256, 88, 28}, "取消"));
  m.push_back(Button("HireFortNpcListClose", f, {372, 0, 24, 20}, "X"));
  return m;
}

inline layoutmanifest::Manifest FortHireManifest() {
  layoutmanifest::Manifest m = worldlayouts::FormManifest(kFortHire, "NormalPanel", "Panel");
  const char* f = kFortHire.form;
  // Eight empty lines, 22 pixels apart, run from y 10 to 164, and the last ends at 182. A ninth
  // would end at 204 and run into the buttons at 200.
  int y = 10;
  for (const char* name : {"HireFortNpcText", "HireFortNpcFortNameText", "HireFortNpcNpcNameText", "HireFortNpcConditionMoney",
                           "HireFortNpcConditionStone", "HireFortNpcConditionLv", "HireFortNpcPropertyLv",
                           "HireFortNpcPropertyTime"}) {
    m.push_back(Label(name, f, {12, y, 276, 18}));
    y += 22;
  }
  // The fixed y 76 is the fourth row, 10 + 3 * 22, the money condition. Reordering the names above
  // means moving this unit too. It lies over that row's right end, so it is added after it.
  m.push_back(Label("HireFortNpcWen", f, {248, 76, 40, 18}, "文"));
  m.push_back(Button("HireFortNpcOk", f, {12, 200, 88, 28}, "雇佣"));
  m.push_back(Button("HireFortNpcCancel", f, {200, 200, 88, 28}, "取消"));
  m.push_back(Button("HireFortNpcClose", f, {272, 0, 24, 20}, "X"));
  return m;
}

}  // namespace warpanelslayout
