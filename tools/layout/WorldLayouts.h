// The world interface's sample layouts: one form per layout file of the world layer's panel table
// (and the transfer and revive panels). The head, mini-map and chat forms are shown with a framed
// image, clear of the scripts' panel "SampleHud" (16, 16, 200 x 112); the skill bar's layout is
// SkillLayout.h's; the quest trace form shows "TraceBigText" below the
// scripts' panel and the quest list form holds its two trees and four buttons, hidden; every other form
// is hidden.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace worldlayouts {

struct Layout {
  const char* file;
  const char* form;
  int x, y, w, h;
  bool visible;
};

inline constexpr Layout kShown[] = {
    {"winHead.fcf", "PlayerHeadForm", 240, 16, 200, 64, true},
    {"winMinmap.fcf", "MinimapForm", 848, 16, 160, 160, true},
    {"winPrivateChat.fcf", "ChatForm", 16, 600, 320, 120, true},
};

inline constexpr const char* kHidden[] = {
    "winFamily.fcf", "winShop.fcf", "winChatSetting.fcf",
    "winWorldMap.fcf", "winMainBag.fcf", "winTeamMsg.fcf", "winTeammateHead.fcf", "winTeam.fcf",
    "winBuff.fcf", "winInstanceInfo.fcf", "winInstancePoint.fcf", "winInstanceQSZInfo.fcf", "winDeal.fcf",
    "winStore.fcf", "winGMSeeGoods.fcf", "winLookEquip.fcf", "winAchievementComplete.fcf", "winAchievementMain.fcf",
    "winCapitol.fcf", "winCapitolInfo.fcf", "winFortInfo.fcf", "winShikigami.fcf", "winHorseDepot.fcf",
    "winHorsePowerup.fcf", "winHorseBreed.fcf", "winFortHireNpc.fcf", "winFortHireNpcList.fcf", "winFortIncome.fcf",
    "winTower.fcf", "winPassport.fcf", "windouble.fcf", "winFieldBossInquiry.fcf", "winComposeMain.fcf", "winPVP.fcf",
    "winHelpTip.fcf", "winTrans.fcf", "winAlive.fcf",
};

// The quest panel: its hidden dialogue form and, shown below the scripts' panel, the trace form with the
// hypertext window "TraceBigText".
inline constexpr Layout kQuestDialog = {"winQuest.fcf", "winQuestForm", 312, 200, 400, 300, false};
inline constexpr Layout kQuestTrace = {"winQuest.fcf", "QuestTraceForm", 16, 136, 224, 160, true};
// The quest list panel, hidden: the log and guide trees and the trace, untrace, cancel and share
// buttons.
inline constexpr Layout kQuestList = {"winQuestList.fcf", "winQuestListForm", 312, 160, 400, 400, false};

// A form of the layout with its framed image filling it.
inline layoutmanifest::Manifest FormManifest(const Layout& l, const char* panelType, const char* image) {
  layoutmanifest::Control form{"GeForm", l.form, "", {l.x, l.y, l.w, l.h}};
  if (!l.visible) form.properties.push_back({"Visible", "false"});
  form.properties.push_back({"@GamePanelType", panelType});
  layoutmanifest::Control frame{"GeStaticImage", "Frame", l.form, {0, 0, l.w, l.h}};
  frame.properties.push_back({"Image", std::string("Panels.") + image});
  return {form, frame};
}

inline std::string FormText(const Layout& l, const char* panelType, const char* image) {
  return layoutmanifest::Write(FormManifest(l, panelType, image));
}

// The trace window of the quest trace form, placed in the form.
struct ChildRect {
  int x, y, w, h;
};
inline constexpr ChildRect kTraceText = {8, 8, 208, 144};

// The quest dialogue form: the NPC's name, its greeting and the list of its quests, one row a
// quest (its image, level and name, status and its effect cell).
inline constexpr ChildRect kNpcNameRect = {12, 8, 376, 20};
inline constexpr ChildRect kNpcTalkRect = {12, 32, 376, 96};
inline constexpr ChildRect kNpcQuestListRect = {12, 136, 376, 152};
inline constexpr int kNpcQuestRowHeight = 28;
inline constexpr ChildRect kNpcQuestPicture = {4, 2, 24, 24};  // in a row
inline constexpr ChildRect kNpcQuestTitle = {36, 2, 240, 24};
inline constexpr ChildRect kNpcQuestState = {284, 2, 60, 24};
inline constexpr ChildRect kNpcQuestEffect = {348, 2, 24, 24};

// The quest layout "winQuest.fcf": the dialogue form and the trace form.
inline layoutmanifest::Manifest QuestManifest() {
  using layoutmanifest::Control;
  const auto r = [](const ChildRect& c) { return layoutmanifest::Rect{c.x, c.y, c.w, c.h}; };
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  layoutmanifest::Manifest m = FormManifest(kQuestDialog, "NormalPanel", "WorldFrame");
  m.push_back(Control{"GeStaticText", "NpcName", kQuestDialog.form, r(kNpcNameRect), {label}});
  m.push_back(Control{"GuiRichText", "NpcTalkText", kQuestDialog.form, r(kNpcTalkRect)});
  m.push_back(Control{"GuiListview", "NpcQuestList", kQuestDialog.form, r(kNpcQuestListRect)});
  m.push_back(Control{"GuiListviewItem", "Row", "NpcQuestList", {0, 0, kNpcQuestListRect.w, kNpcQuestRowHeight}});
  m.push_back(Control{"GeStaticImage", "Picture", "Row", r(kNpcQuestPicture), {{"@LvColumn", "0"}}});
  m.push_back(Control{"GeStaticText", "Title", "Row", r(kNpcQuestTitle), {label, {"@LvColumn", "1"}}});
  m.push_back(Control{"GeStaticText", "State", "Row", r(kNpcQuestState), {label, {"@LvColumn", "2"}}});
  m.push_back(Control{"GeStaticImage", "Effect", "Row", r(kNpcQuestEffect), {{"@LvColumn", "3"}}});
  for (const Control& c : FormManifest(kQuestTrace, "StaticPanel", "WorldFrame")) m.push_back(c);
  m.push_back(Control{"GuiRichText", "TraceBigText", kQuestTrace.form, r(kTraceText)});
  return m;
}

// The quest list layout: its form's two trees side by side and its four buttons below them.
inline layoutmanifest::Manifest QuestListManifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m = FormManifest(kQuestList, "NormalPanel", "WorldFrame");
  m.push_back(Control{"GeUITTreeView", "QuestDescList", kQuestList.form, {8, 8, 188, 340}});
  m.push_back(Control{"GeUITTreeView", "QuestGuideList", kQuestList.form, {204, 8, 188, 340}});
  const char* buttons[] = {"btnTraceQuest", "btnUnTraceQuest", "btnCancelQuest", "btnShareQuest"};
  for (int i = 0; i < 4; ++i) m.push_back(Control{"GeButton", buttons[i], kQuestList.form, {8 + 98 * i, 356, 90, 32}});
  return m;
}

// The NPC list ("winNpcList.fcf"), hidden: the column headers, the list of three rows, the six
// tabs, the search input with its button and its drop-down (the suggestion list inside a framed
// image), the walk button; and the route-description form with its text, close and switch buttons.
inline constexpr Layout kNpcList = {"winNpcList.fcf", "NpcListForm", 312, 160, 400, 360, false};
inline constexpr Layout kNpcListPath = {"winNpcList.fcf", "NpcListPathForm", 728, 200, 280, 160, false};
inline constexpr ChildRect kNpcListView = {12, 32, 376, 60};
inline constexpr int kNpcListRowHeight = 20;
inline constexpr int kNpcListNameWidth = 160;
inline constexpr const char* kNpcListTabs[] = {"AllTab", "TaskTab", "MonsterTab", "ShopTab", "FuncTab", "FindTab"};
inline constexpr const char* kNpcListTabTexts[] = {"全部", "任务", "怪物", "商店", "功能", "查找"};
inline layoutmanifest::Manifest NpcListManifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const auto text = [](const char* t) { return Property{"Text", t}; };
  const auto columns = [](const std::string& widths, int lineHeight) {
    return std::vector<Property>{{"@Column", widths}, {"@LineHeight", std::to_string(lineHeight)}};
  };
  const char* list = kNpcList.form;
  layoutmanifest::Manifest m = FormManifest(kNpcList, "NormalPanel", "WorldFrame");
  m.push_back(Control{"GeStaticText", "NpcListTitle01", list, {12, 8, kNpcListNameWidth, 20}, {label, text("名称")}});
  m.push_back(Control{"GeStaticText", "NpcListTitle02", list, {12 + kNpcListNameWidth, 8, 216, 20}, {label, text("说明")}});
  m.push_back(Control{"GeListview", "NpcListView", list, {kNpcListView.x, kNpcListView.y, kNpcListView.w, kNpcListView.h},
                      columns(std::to_string(kNpcListNameWidth) + "|Left|" +
                                  std::to_string(kNpcListView.w - kNpcListNameWidth) + "|Left",
                              kNpcListRowHeight)});
  for (int i = 0; i < 6; ++i)
    m.push_back(Control{"GeRadioButton", kNpcListTabs[i], list, {12 + 62 * i, 100, 60, 24}, {text(kNpcListTabTexts[i])}});
  m.push_back(Control{"GeUIRichEditbox", "edtFindInput", list, {12, 132, 280, 24}, {{"ShowBG", "true"}}});
  m.push_back(Control{"CommonButton", "FindBtn", list, {300, 132, 88, 24}, {text("查找")}});
  m.push_back(Control{"GeStaticImage", "ResultListImage", list, {12, 158, 280, 102},
                      {{"Image", "Panels.WorldFrame"}, {"Visible", "false"}}});
  m.push_back(Control{"GeListview", "ResultView", "ResultListImage", {2, 2, 276, 98}, columns("140|Left|136|Left", 19)});
  m.push_back(Control{"CommonButton", "AutoMove", list, {300, 320, 88, 28}, {text("自动寻路")}});
  const char* path = kNpcListPath.form;
  for (const Control& c : FormManifest(kNpcListPath, "NormalPanel", "WorldFrame")) m.push_back(c);
  m.push_back(Control{"GeStaticText", "NpcListPathText", path, {8, 8, 264, 100}, {label}});
  m.push_back(Control{"CommonButton", "NpcListPathClose", path, {8, 120, 80, 28}, {text("关闭")}});
  m.push_back(Control{"CommonButton", "NpcListPathSwitch", path, {100, 120, 172, 28}, {{"Visible", "false"}}});
  return m;
}

// The QSZ panel ("winInstanceQSZInfo.fcf"), hidden: its timer, effect, combo and progress texts, the
// fold-out area and its show and hide buttons.
inline constexpr Layout kQszInfo = {"winInstanceQSZInfo.fcf", "InstanceQSZInfoForm", 808, 200, 200, 120, false};
inline layoutmanifest::Manifest QszInfoManifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  const char* form = kQszInfo.form;
  layoutmanifest::Manifest m = FormManifest(kQszInfo, "StaticPanel", "WorldFrame");
  m.push_back(Control{"GeStaticText", "InstanceQSZInfo_Timer", form, {8, 8, 120, 20}, {label}});
  m.push_back(Control{"GeStaticImage", "InstanceInfo_Effect", form, {136, 8, 56, 20}});
  m.push_back(Control{"GeStaticText", "InstancePoint_Point", form, {8, 32, 120, 20}, {label}});
  m.push_back(Control{"GeStaticText", "InstanceQSZInfo_Progress", form, {8, 56, 120, 20}, {label}});
  m.push_back(Control{"GeButton", "InsranceQSZInfoShowBtn", form, {136, 88, 56, 24}, {{"Text", "展开"}}});
  m.push_back(Control{"GeButton", "InsranceQSZInfoHideBtn", form, {136, 88, 56, 24}, {{"Text", "收起"}, {"Visible", "false"}}});
  m.push_back(Control{"GeStaticImage", "Pad_QSZ", form, {8, 80, 120, 32}, {{"Visible", "false"}}});
  return m;
}

// The tower panel ("winTower.fcf"): five hidden dialogs in one place, each its texts in rows, its
// effect image behind them and its buttons along the bottom; the success and record dialogs also
// show today's entries.
inline constexpr Layout kTowerDialogs[] = {
    {"winTower.fcf", "TTTChallengeSuccessForm", 362, 256, 300, 260, false},
    {"winTower.fcf", "TTTChallengeFailForm", 362, 256, 300, 260, false},
    {"winTower.fcf", "TTTChallengeFinishForm", 362, 256, 300, 260, false},
    {"winTower.fcf", "TTTHistorySuccessForm", 362, 256, 300, 260, false},
    {"winTower.fcf", "TTTConnotEnterNextForm", 362, 256, 300, 260, false},
};
struct TowerDialogWindows {
  const char* effect;
  std::vector<const char*> texts;
  std::vector<const char*> buttons;
};
inline std::vector<TowerDialogWindows> TowerDialogContents() {
  return {
      {"TTTChallengeSuccessBGEffect",
       {"TTTChallengeSuccessCD", "TTTChallengeSuccessLevel", "TTTChallengeSuccessSelfPower",
        "TTTChallengeSuccessMonsterPower", "TTTChallengeSuccessExpReward", "TTTChallengeSuccessItemReward",
        "TTTChallengeSuccessEnterCount"},
       {"TTTChallengeSuccessCancel", "TTTChallengeSuccessNext"}},
      {nullptr,
       {"TTTChallengeFailBossHp", "TTTChallengeFailOldBossHp", "TTTChallengeFailCD"},
       {"TTTChallengeFailCancel", "TTTChallengeFailReChallenge"}},
      {"TTTChallengeFinishBGEffect",
       {"TTTChallengeFinishLevelTitle", "TTTChallengeFinishLevelContent", "TTTChallengeFinishCD"},
       {"TTTChallengeFinishCancel"}},
      {"TTTHistorySuccessBGEffect",
       {"TTTHistorySuccessLevel", "TTTHistorySuccessSelfPower", "TTTHistorySuccessMonsterPower",
        "TTTHistorySuccessItemReward", "TTTHistorySuccessTime", "TTTHistorySuccessCD", "TTTHistorySuccessActorHp",
        "TTTHistorySuccessOldTime", "TTTHistorySuccessOldActorHp", "TTTHistorySuccessEnterCount"},
       {"TTTHistorySuccessCancel", "TTTHistorySuccessNext"}},
      {"TTTCannotEnterNextBGEffect",
       {"TTTCannotEnterNextTextTitle", "TTTCannotEnterNextLevel", "TTTCannotEnterInfo", "TTTCannotEnterNextCD"},
       {"TTTCannotEnterNextLeave"}},
  };
}
inline layoutmanifest::Manifest TowerManifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  const std::vector<TowerDialogWindows> contents = TowerDialogContents();
  layoutmanifest::Manifest m;
  for (size_t d = 0; d < contents.size(); ++d) {
    const Layout& l = kTowerDialogs[d];
    for (const Control& c : FormManifest(l, "NormalPanel", "WorldFrame")) m.push_back(c);
    if (contents[d].effect) m.push_back(Control{"GeStaticImage", contents[d].effect, l.form, {0, 0, l.w, 24}});
    int y = 8;
    for (const char* text : contents[d].texts) {
      m.push_back(Control{"GeStaticText", text, l.form, {12, y, l.w - 24, 18}, {label}});
      y += 20;
    }
    if (d == 1) {  // the retry cost in its group
      m.push_back(Control{"GeStaticImage", "TTTFailCostGroup", l.form, {12, y, l.w - 24, 20}, {{"Visible", "false"}}});
      m.push_back(Control{"GeStaticText", "TTTFailRetryCost", "TTTFailCostGroup", {0, 0, l.w - 24, 18}, {label}});
    }
    int x = 12;
    for (const char* button : contents[d].buttons) {
      const std::string name(button);
      const char* text = name.find("Cancel") != std::string::npos ? "放弃"
                         : name.find("Next") != std::string::npos ? "下一层"
                         : name.find("ReChallenge") != std::string::npos ? "再次挑战"
                                                                          : "离开";
      m.push_back(Control{"GeButton", button, l.form, {x, l.h - 36, 88, 28}, {{"Text", text}}});
      x += 96;
    }
  }
  return m;
}

// The name of a hidden layout's form: "winShop.fcf" -> "winShopForm".
inline std::string HiddenFormName(const char* file) {
  std::string name(file);
  return name.substr(0, name.size() - 4) + "Form";
}

}  // namespace worldlayouts
