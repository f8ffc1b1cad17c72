// The world interface's sample layouts: one form per layout file of the world layer's panel table
// (and the transfer and revive panels). The head, mini-map, chat and skill-bar forms are shown with
// a framed image (the skill bar with its 30 slots along the bottom), clear of the scripts' panel "SampleHud" (16, 16, 200 x 112); the cast bar
// "IntonateBar" waits hidden above the skill bar; the quest trace form shows "TraceBigText" below the
// scripts' panel and the quest list form holds its two trees and four buttons, hidden; every other form
// is hidden.
#pragma once
#include <cstdio>
#include <string>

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
    {"winSkillPanel.fcf", "SkillBarForm", 32, 724, 960, 40, true},
};

inline constexpr const char* kHidden[] = {
    "winFamily.fcf", "winShop.fcf", "winChatSetting.fcf",
    "winWorldMap.fcf", "winMainBag.fcf", "winNpcList.fcf", "winTeamMsg.fcf", "winTeammateHead.fcf", "winTeam.fcf",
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

// The cast bar's window, a second form of the skill layout.
inline constexpr Layout kCastBar = {"winSkillPanel.fcf", "IntonateBar", 392, 672, 240, 16, false};

inline std::string FormText(const Layout& l, const char* panelType, const char* image) {
  std::string s;
  s += "GeForm " + std::string(l.form) + "\n{\n";
  s += "\tProperty Rect = x:" + std::to_string(l.x) + " y:" + std::to_string(l.y) + " w:" + std::to_string(l.w) +
       " h:" + std::to_string(l.h) + "\n";
  if (!l.visible) s += "\tProperty Visible = false\n";
  s += "\tUserProperty GamePanelType = " + std::string(panelType) + "\n";
  s += "\tGeStaticImage Frame\n\t{\n";
  s += "\t\tProperty Rect = x:0 y:0 w:" + std::to_string(l.w) + " h:" + std::to_string(l.h) + "\n";
  s += "\t\tProperty Image = Panels." + std::string(image) + "\n\t}\n}\n";
  return s;
}

// The skill bar's 30 slots "Skill000".."Skill029" in a row across the skill-bar form.
inline std::string SkillSlotsText() {
  std::string s;
  for (int i = 0; i < 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Skill%03d", i);
    s += "\tGeContainer " + std::string(name) + "\n\t{\n";
    s += "\t\tProperty Rect = x:" + std::to_string(16 + 31 * i) + " y:5 w:30 h:30\n\t}\n";
  }
  return s;
}

inline std::string ChildText(const char* type, const char* name, int x, int y, int w, int h,
                             const std::string& properties = "") {
  return "\t" + std::string(type) + " " + name + "\n\t{\n\t\tProperty Rect = x:" + std::to_string(x) +
         " y:" + std::to_string(y) + " w:" + std::to_string(w) + " h:" + std::to_string(h) + "\n" + properties + "\t}\n";
}

// The trace window of the quest trace form, placed in the form.
struct ChildRect {
  int x, y, w, h;
};
inline constexpr ChildRect kTraceText = {8, 8, 208, 144};
inline std::string QuestTraceChildren() {
  return ChildText("GuiRichText", "TraceBigText", kTraceText.x, kTraceText.y, kTraceText.w, kTraceText.h);
}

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
inline std::string QuestDialogChildren() {
  const auto rect = [](const ChildRect& r, int indent) {
    return std::string(size_t(indent), '\t') + "Property Rect = x:" + std::to_string(r.x) + " y:" + std::to_string(r.y) +
           " w:" + std::to_string(r.w) + " h:" + std::to_string(r.h) + "\n";
  };
  const std::string label = "Property Style = V5_Glob_TextLabel_Left\n";
  std::string s = ChildText("GeStaticText", "NpcName", kNpcNameRect.x, kNpcNameRect.y, kNpcNameRect.w, kNpcNameRect.h,
                            "\t\t" + label);
  s += ChildText("GuiRichText", "NpcTalkText", kNpcTalkRect.x, kNpcTalkRect.y, kNpcTalkRect.w, kNpcTalkRect.h);
  const auto column = [&](const char* type, const char* name, const ChildRect& r, int index, bool text) {
    return "\t\t\t" + std::string(type) + " " + name + "\n\t\t\t{\n" + rect(r, 4) + (text ? "\t\t\t\t" + label : "") +
           "\t\t\t\tUserProperty LvColumn = " + std::to_string(index) + "\n\t\t\t}\n";
  };
  std::string row = "\t\tGuiListviewItem Row\n\t\t{\n" + rect({0, 0, kNpcQuestListRect.w, kNpcQuestRowHeight}, 3);
  row += column("GeStaticImage", "Picture", kNpcQuestPicture, 0, false);
  row += column("GeStaticText", "Title", kNpcQuestTitle, 1, true);
  row += column("GeStaticText", "State", kNpcQuestState, 2, true);
  row += column("GeStaticImage", "Effect", kNpcQuestEffect, 3, false);
  row += "\t\t}\n";
  s += ChildText("GuiListview", "NpcQuestList", kNpcQuestListRect.x, kNpcQuestListRect.y, kNpcQuestListRect.w,
                 kNpcQuestListRect.h, row);
  return s;
}

// The quest list form's two trees side by side and its four buttons below them.
inline std::string QuestListChildren() {
  std::string s = ChildText("GeUITTreeView", "QuestDescList", 8, 8, 188, 340);
  s += ChildText("GeUITTreeView", "QuestGuideList", 204, 8, 188, 340);
  const char* buttons[] = {"btnTraceQuest", "btnUnTraceQuest", "btnCancelQuest", "btnShareQuest"};
  for (int i = 0; i < 4; ++i) s += ChildText("GeButton", buttons[i], 8 + 98 * i, 356, 90, 32);
  return s;
}

// The form's text with the children's text before its closing brace.
inline std::string WithChildren(std::string form, const std::string& children) {
  return form.insert(form.size() - 2, children);
}

// The name of a hidden layout's form: "winShop.fcf" -> "winShopForm".
inline std::string HiddenFormName(const char* file) {
  std::string name(file);
  return name.substr(0, name.size() - 4) + "Form";
}

}  // namespace worldlayouts
