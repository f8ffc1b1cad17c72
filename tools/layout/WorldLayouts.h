// The world interface's sample layouts: one form per layout file of the world layer's panel table
// (and the transfer and revive panels). The HUD at the screen's edges is shown: the head frame at
// the top left, the mini-map at the top right, the chat at the bottom left, the narrow quest trace
// ("TraceBigText") at the right edge below the mini-map (the skill bar's layout, at the bottom's
// middle, is SkillLayout.h's); the quest list form holds its two trees and four buttons, hidden;
// every other form is hidden.
#pragma once
#include <cstdio>
#include <cstring>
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
    {"winHead.fcf", "PlayerHeadForm", 16, 16, 200, 64, true},
    {"winMinmap.fcf", "MinimapForm", 848, 16, 160, 168, true},  // MiniMapLayout.h writes it
    {"winPrivateChat.fcf", "ChatForm", 16, 600, 208, 120, true},  // left of the skill bar at 800 x 600
};

inline constexpr const char* kHidden[] = {
    "winFamily.fcf", "winShop.fcf", "winChatSetting.fcf",
    "winWorldMap.fcf", "winMainBag.fcf", "winTeamMsg.fcf", "winTeammateHead.fcf", "winTeam.fcf",
    "winBuff.fcf", "winInstanceInfo.fcf", "winInstancePoint.fcf", "winInstanceQSZInfo.fcf", "winDeal.fcf",
    "winStore.fcf", "winGMSeeGoods.fcf", "winLookEquip.fcf", "winAchievementComplete.fcf", "winAchievementMain.fcf",
    "winCapitol.fcf", "winCapitolInfo.fcf", "winFortInfo.fcf", "winShikigami.fcf", "winHorseDepot.fcf",
    "winHorsePowerup.fcf", "winHorseBreed.fcf", "winFortHireNpc.fcf", "winFortHireNpcList.fcf", "winFortIncome.fcf",
    "winTower.fcf", "windouble.fcf", "winFieldBossInquiry.fcf", "winComposeMain.fcf", "winPVP.fcf",
    "winTrans.fcf", "winAlive.fcf",
};

// The quest panel: its hidden dialog form "NpcDialogWindow" and, shown at the right edge below the
// mini-map, the trace form with the big trace canvas (the small one hidden in its place) and the hidden quest goal
// window.
inline constexpr Layout kQuestDialog = {"winQuest.fcf", "NpcDialogWindow", 200, 200, 400, 340, false};
inline constexpr Layout kQuestTrace = {"winQuest.fcf", "QuestTraceForm", 828, 190, 180, 100, true};
inline constexpr Layout kQuestGoal = {"winQuest.fcf", "QuestGoalWindow", 312, 560, 400, 80, false};
// The quest log, hidden: its two pages with their trees, the description and the guide texts, the
// difficulty stars, the page tabs and the buttons.
// Right of the dialog, so that both can be seen at once.
inline constexpr Layout kQuestList = {"winQuestList.fcf", "winQuestListForm", 608, 184, 400, 440, false};

// A form of the layout with its framed image filling it.
inline layoutmanifest::Manifest FormManifest(const Layout& l, const char* panelType, const char* image) {
  layoutmanifest::Control form{"GeForm", l.form, "", {l.x, l.y, l.w, l.h}};
  if (!l.visible) form.properties.push_back({"Visible", "false"});
  form.properties.push_back({"@GamePanelType", panelType});
  layoutmanifest::Control frame{"GeStaticImage", "Frame", l.form, {0, 0, l.w, l.h}};
  // An image of the skin "Frame" by its name, or any image by its full name.
  frame.properties.push_back({"Image", std::strchr(image, '.') ? std::string(image) : std::string("Frame.") + image});
  return {form, frame};
}

inline std::string FormText(const Layout& l, const char* panelType, const char* image) {
  return layoutmanifest::Write(FormManifest(l, panelType, image));
}

// A window placed in its parent.
struct ChildRect {
  int x, y, w, h;
};

// The head frame ("PlayerHeadForm"): the role's portrait in the portrait frame at its left, the
// life and mana bars beside it (each fill an image 2 pixels inside the bar's back, its width the
// share of the value), the name and level above them and the values below. The target's frame
// ("TargetHeadForm", hidden until there is a target) to its right has the same parts; the PK mode
// selector, the voice button, the marks and the title templates are there, hidden.
inline constexpr ChildRect kHeadPortraitFrame = {8, 6, 44, 44};
inline constexpr ChildRect kHeadPortrait = {14, 12, 32, 32};
inline constexpr ChildRect kHeadLifeBar = {60, 14, 128, 12};
inline constexpr ChildRect kHeadManaBar = {60, 34, 128, 12};
inline constexpr int kHeadBarInset = 2;
// The achievement badges of the head frames (the sample badge textures' size).
inline constexpr int kAchvBadgeSide = 12;
inline constexpr ChildRect kHeadAchvBadge = {188, 1, kAchvBadgeSide, kAchvBadgeSide};
inline constexpr Layout kTargetHead = {"winHead.fcf", "TargetHeadForm", 232, 16, 200, 64, false};

inline layoutmanifest::Manifest HeadManifest() {
  using layoutmanifest::Control;
  using Props = std::vector<std::pair<std::string, std::string>>;
  const Layout& l = kShown[0];
  const auto r = [](const ChildRect& c) { return layoutmanifest::Rect{c.x, c.y, c.w, c.h}; };
  const auto fill = [](const ChildRect& c) {
    return layoutmanifest::Rect{c.x + kHeadBarInset, c.y + kHeadBarInset, c.w - 2 * kHeadBarInset, c.h - 2 * kHeadBarInset};
  };
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"}, hidden{"Visible", "false"};
  layoutmanifest::Manifest m = FormManifest(l, "StaticPanel", "Panel");
  const char* self = l.form;
  m.push_back(Control{"GeStaticImage", "HeadPortraitFrame", self, r(kHeadPortraitFrame), {{"Image", "Frame.Portrait"}}});
  m.push_back(Control{"GeStaticImage", "PlayerHeadIcon", self, r(kHeadPortrait)});
  m.push_back(Control{"GeStaticImage", "PlayerSelArea01", self, r(kHeadPortraitFrame)});
  m.push_back(Control{"GeStaticImage", "PlayerSelArea02", self, {56, 0, 136, 12}});
  m.push_back(Control{"GeStaticText", "PlayerName_Txt", self, {60, 0, 96, 14}, {label}});
  m.push_back(Control{"GeStaticText", "PlayerLevel_Txt", self, {160, 0, 28, 14}, {label}});
  m.push_back(Control{"GeStaticImage", "PlayerAchvLevel", self, r(kHeadAchvBadge), {hidden}});
  m.push_back(Control{"GeStaticImage", "PlayerLifeBarBack", self, r(kHeadLifeBar), {{"Image", "Frame.BarBack"}}});
  m.push_back(Control{"GeStaticImage", "PlayerLifeBar", self, fill(kHeadLifeBar), {{"Image", "Frame.LifeBar"}}});
  m.push_back(Control{"GeStaticImage", "PlayerMagicBarBack", self, r(kHeadManaBar), {{"Image", "Frame.BarBack"}}});
  m.push_back(Control{"GeStaticImage", "PlayerMagicBar", self, fill(kHeadManaBar), {{"Image", "Frame.ManaBar"}}});
  m.push_back(Control{"GeStaticText", "PlayerHpValue_Txt", self, {60, 48, 64, 14}, {label}});
  m.push_back(Control{"GeStaticText", "PlayerMpValue_Txt", self, {124, 48, 64, 14}, {label}});
  // The PK mode buttons and their hidden selector, the leader mark and the voice button.
  m.push_back(Control{"GeButton", "PKSelBtn1", self, {0, 50, 12, 12}, {hidden}});
  m.push_back(Control{"GeButton", "PKSelBtn2", self, {0, 50, 12, 12}, {hidden}});
  m.push_back(Control{"GeStaticText", "PKState2", "PKSelBtn2", {0, 0, 12, 12}, {label}});
  m.push_back(Control{"GeStaticImage", "PlayerPKSelFormBg", self, {0, 64, 60, 130}, {hidden}});
  m.push_back(Control{"GeStaticImage", "PlayerPKSelForm", self, {0, 64, 60, 130}, {hidden}});
  for (int i = 1; i <= 6; ++i)
    m.push_back(Control{"GeRadioButton", "PlayerPKModelBox" + std::to_string(i), "PlayerPKSelForm", {0, (i - 1) * 21, 60, 20}});
  m.push_back(Control{"GeStaticImage", "PlayerLeaderForm", self, {0, 0, 12, 12}, {hidden}});
  m.push_back(Control{"GeStaticImage", "PlayerTeamHWForm", self, {188, 48, 12, 12}, {hidden}});
  m.push_back(Control{"GeButton", "PlayerTeamHWBtn", "PlayerTeamHWForm", {0, 0, 12, 12}});
  // The title templates the head panel hosts.
  for (const char* form : {"GameHeadIconForm", "GameHeadHPForm", "GameHeadCastForm"})
    m.push_back(Control{"GeStaticImage", form, self, {0, 0, 1, 1}, {hidden}});
  for (int i = 1; i <= 7; ++i) m.push_back(Control{"GeStaticImage", "MonsterHead0" + std::to_string(i), "GameHeadHPForm", {0, 0, 1, 1}});
  for (int i = 1; i <= 4; ++i) m.push_back(Control{"GeStaticImage", "MonsterFlag0" + std::to_string(i), "GameHeadIconForm", {0, 0, 1, 1}});
  m.push_back(Control{"GeStaticImage", "MonsterCast01", "GameHeadCastForm", {0, 0, 1, 1}});

  // The target's frame: portrait, marks, name and level, the short bars (the long ones hidden).
  for (const Control& c : FormManifest(kTargetHead, "StaticPanel", "Panel")) m.push_back(c);
  const char* target = kTargetHead.form;
  m.push_back(Control{"GeStaticImage", "TargetHead_Bg", target, r(kHeadPortraitFrame), {{"Image", "Frame.Portrait"}}});
  m.push_back(Control{"GeStaticImage", "TargetHeadIcon", target, r(kHeadPortrait)});
  m.push_back(Control{"GeStaticImage", "TargetHeadCover", target, {0, 0, 1, 1}, {hidden}});
  m.push_back(Control{"GeStaticImage", "TargetSelArea01", target, r(kHeadPortraitFrame)});
  m.push_back(Control{"GeStaticImage", "TargetSelArea02", target, {56, 0, 136, 12}});
  m.push_back(Control{"GeAniImage", "TargetCanntAddOwner", target, {0, 0, 12, 12}, {hidden}});
  m.push_back(Control{"GeStaticImage", "TargetLeader", target, {0, 0, 12, 12}, {hidden}});
  m.push_back(Control{"GeStaticImage", "TargetTeammate", target, {0, 0, 12, 12}, {hidden}});
  m.push_back(Control{"GeStaticImage", "TargetNameFrame", target, {60, 0, 136, 14}});
  m.push_back(Control{"GeStaticText", "TargetName_Txt", "TargetNameFrame", {0, 0, 96, 14}, {label}});
  m.push_back(Control{"GeStaticText", "TargetLevel_Txt", "TargetNameFrame", {100, 0, 28, 14}, {label}});
  m.push_back(Control{"GeStaticImage", "TargetOtherplayerFrame", target, {60, 0, 136, 14}, {hidden}});
  m.push_back(Control{"GeStaticText", "TargetOtherplayerName_Txt", "TargetOtherplayerFrame", {0, 0, 96, 14}, {label}});
  m.push_back(Control{"GeStaticText", "TargetOtherplayerLevel_Txt", "TargetOtherplayerFrame", {100, 0, 28, 14}, {label}});
  m.push_back(Control{"GeStaticImage", "TargetOtherplayerAchvLevel", "TargetOtherplayerFrame", {124, 1, kAchvBadgeSide, kAchvBadgeSide}, {hidden}});
  for (const char* frame : {"TargetHeadFrame_short", "TargetHeadFrame_Long"}) {
    const bool longFrame = std::string(frame) == "TargetHeadFrame_Long";
    const std::string suffix = longFrame ? "_Long" : "";
    Props shown;
    if (longFrame) shown.push_back(hidden);
    m.push_back(Control{"GeStaticImage", frame, target, {0, 0, kTargetHead.w, kTargetHead.h}, shown});
    m.push_back(Control{"GeStaticImage", "TargetLifeBarBack" + suffix, frame, r(kHeadLifeBar), {{"Image", "Frame.BarBack"}}});
    m.push_back(Control{"GeStaticImage", "TargetLifeBar" + suffix, frame, fill(kHeadLifeBar), {{"Image", "Frame.LifeBar"}}});
    m.push_back(Control{"GeStaticImage", "TargetMagicBarBack" + suffix, frame, r(kHeadManaBar), {{"Image", "Frame.BarBack"}}});
    m.push_back(Control{"GeStaticImage", "TargetMagicBar" + suffix, frame, fill(kHeadManaBar), {{"Image", "Frame.ManaBar"}}});
    m.push_back(Control{"GeStaticText", "TargetHpValue_Txt" + suffix, frame, {60, 48, 64, 14}, {label}});
    m.push_back(Control{"GeStaticText", "TargetMpValue_Txt" + suffix, frame, {124, 48, 64, 14}, {label}});
  }
  return m;
}
// The chat form ("ChatForm"): the received lines' text inside its frame, hidden until the scripts
// put the first line in; below it the input line, hidden until Enter opens it.
inline constexpr ChildRect kChatContent = {8, 8, 192, 80};
inline constexpr ChildRect kChatInput = {8, 92, 192, 22};

inline layoutmanifest::Manifest ChatManifest() {
  const Layout& l = kShown[2];
  layoutmanifest::Manifest m = FormManifest(l, "StaticPanel", "Panel");
  const ChildRect& c = kChatContent;
  m.push_back(layoutmanifest::Control{"GeRichText", "ChatContent", l.form, {c.x, c.y, c.w, c.h}, {{"Visible", "false"}}});
  const ChildRect& i = kChatInput;
  m.push_back(layoutmanifest::Control{"GeUIRichEditbox", "ChatInput", l.form, {i.x, i.y, i.w, i.h},
                                      {{"Visible", "false"}, {"ShowBG", "true"}, {"MaxLength", "60"}}});
  return m;
}
// The teammate heads ("winTeammateHead.fcf"): four head forms in a column at the left under the
// player's head frame and the follow's status line, hidden until a mate takes the place. Each head: the skin's
// panel behind the portrait frame, name, level and career, the life and mana bars (fills 2 pixels
// inside their backs) with their hidden value texts, the thin soul bar, and to its right the buff
// form with a row of eight buffs over eight debuffs. The platform's agreement form is hidden.
inline constexpr int kMateHeadX = 16, kMateHeadY = 112, kMateHeadStep = 56, kMateHeadW = 300, kMateHeadH = 52;
inline constexpr ChildRect kMatePanel = {0, 0, 160, 52};
inline constexpr ChildRect kMatePortraitFrame = {4, 6, 40, 40};
inline constexpr ChildRect kMatePortrait = {8, 10, 32, 32};
inline constexpr ChildRect kMateLifeBar = {48, 16, 108, 12};
inline constexpr ChildRect kMateManaBar = {48, 30, 108, 12};
inline constexpr ChildRect kMateSoulBar = {50, 44, 104, 4};
inline constexpr ChildRect kMateBuffForm = {164, 6, 136, 36};
inline constexpr int kMateBuffStep = 17, kMateBuffSize = 16;
inline constexpr const char* kMateCareers[] = {"战士", "刺客", "幻弓", "法师", "药师"};

inline layoutmanifest::Manifest TeamHeadManifest() {
  using layoutmanifest::Control;
  const auto r = [](const ChildRect& c) { return layoutmanifest::Rect{c.x, c.y, c.w, c.h}; };
  const auto fill = [](const ChildRect& c) {
    return layoutmanifest::Rect{c.x + kHeadBarInset, c.y + kHeadBarInset, c.w - 2 * kHeadBarInset, c.h - 2 * kHeadBarInset};
  };
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"}, hidden{"Visible", "false"};
  layoutmanifest::Manifest m;
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i), head = "TeammateHead" + n;
    const std::string form = head + "Form";
    m.push_back(Control{"GeForm", form, "", {kMateHeadX, kMateHeadY + (i - 1) * kMateHeadStep, kMateHeadW, kMateHeadH},
                        {hidden, {"@GamePanelType", "StaticPanel"}}});
    m.push_back(Control{"GeStaticImage", head + "CanvasFrame", form, r(kMatePanel), {{"Image", "Frame.Panel"}}});
    m.push_back(Control{"GeStaticImage", head + "PortraitFrame", form, r(kMatePortraitFrame), {{"Image", "Frame.Portrait"}}});
    m.push_back(Control{"GeStaticImage", head + "Icon", form, r(kMatePortrait)});
    m.push_back(Control{"GeStaticText", head + "Name_Txt", form, {48, 1, 72, 14}, {label}});
    m.push_back(Control{"GeStaticText", head + "Level_Txt", form, {120, 1, 16, 14}, {label}});
    Control job{"GeStaticText", head + "Job_Txt", form, {134, 1, 26, 14}, {label}};
    for (int c = 0; c < 5; ++c) job.properties.push_back({"@Text" + std::to_string(c), kMateCareers[c]});
    m.push_back(job);
    m.push_back(Control{"GeStaticImage", head + "LifeBarBack", form, r(kMateLifeBar), {{"Image", "Frame.BarBack"}}});
    m.push_back(Control{"GeStaticImage", head + "LifeBar", form, fill(kMateLifeBar), {{"Image", "Frame.LifeBar"}}});
    m.push_back(Control{"GeStaticImage", head + "MagicBarBack", form, r(kMateManaBar), {{"Image", "Frame.BarBack"}}});
    m.push_back(Control{"GeStaticImage", head + "MagicBar", form, fill(kMateManaBar), {{"Image", "Frame.ManaBar"}}});
    m.push_back(Control{"GeStaticImage", head + "SoulBarBackground", form, r(kMateSoulBar), {hidden}});
    m.push_back(Control{"GeStaticImage", head + "SoulBar", form, r(kMateSoulBar), {{"Image", "Frame.ManaBar"}}});
    m.push_back(Control{"GeStaticText", head + "Life_Txt", form, r(kMateLifeBar), {label, hidden}});
    m.push_back(Control{"GeStaticText", head + "Magic_Txt", form, r(kMateManaBar), {label, hidden}});
    m.push_back(Control{"GeStaticImage", head + "SelArea", form, r(kMatePanel)});
    const std::string buffs = "bgTeammateHead" + n + "BufForm";
    m.push_back(Control{"GeStaticImage", buffs, form, r(kMateBuffForm), {hidden}});
    for (int j = 1; j <= 8; ++j) {
      const int x = (j - 1) * kMateBuffStep;
      m.push_back(Control{"GeBuffGegion", head + "BufferFrame_" + std::to_string(j), buffs, {x, 0, kMateBuffSize, kMateBuffSize}, {hidden}});
      m.push_back(Control{"GeBuffGegion", "De" + head + "BufferFrame_" + std::to_string(j), buffs,
                          {x, kMateBuffSize + 2, kMateBuffSize, kMateBuffSize}, {hidden}});
    }
  }
  m.push_back(Control{"GeForm", "TeamPlatformStateForm", "", {440, 16, 160, 40}, {hidden, {"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticImage", "TeamPlatformStateFrame", "TeamPlatformStateForm", {0, 0, 160, 40}, {{"Image", "Frame.Panel"}}});
  m.push_back(Control{"GeStaticText", "TeamPlatformStateCount_Txt", "TeamPlatformStateForm", {6, 2, 148, 16}, {label, {"Text", "%d"}}});
  m.push_back(Control{"GeStaticText", "TeamPlatformState_Txt", "TeamPlatformStateForm", {6, 20, 100, 16}, {label, {"Text", "%d/%d"}}});
  for (int k = 1; k <= 5; ++k)
    m.push_back(Control{"GeStaticImage", "imgTeamPlatformState" + std::to_string(k), "TeamPlatformStateForm", {106 + (k - 1) * 10, 24, 8, 8}});
  return m;
}

// The target's buffs ("winBuff.fcf"): under the right half of the target's head frame, clear of
// the achievement popups at the left, eight buffs over eight debuffs, each on its 18 pixels; the
// two cool-down buttons are hidden.
inline constexpr Layout kTargetBuffs = {"winBuff.fcf", "TargetBuffForm", 340, 82, 160, 38, false};
inline constexpr int kTargetBuffStep = 20, kTargetBuffSize = 18;

inline layoutmanifest::Manifest BuffManifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> hidden{"Visible", "false"};
  const Layout& l = kTargetBuffs;
  layoutmanifest::Manifest m = {Control{"GeForm", l.form, "", {l.x, l.y, l.w, l.h}, {hidden, {"@GamePanelType", "StaticPanel"}}}};
  for (int i = 1; i <= 8; ++i) {
    const int x = (i - 1) * kTargetBuffStep;
    m.push_back(Control{"GeBuffGegion", "BufferFrame" + std::to_string(i), l.form, {x, 0, kTargetBuffSize, kTargetBuffSize}, {hidden}});
    m.push_back(Control{"GeBuffGegion", "DebufferFrame" + std::to_string(i), l.form, {x, kTargetBuffStep, kTargetBuffSize, kTargetBuffSize}, {hidden}});
  }
  m.push_back(Control{"GeButton", "CDEffectButton1", l.form, {0, 0, 18, 18}, {hidden}});
  m.push_back(Control{"GeButton", "CDEffectButton2", l.form, {20, 0, 18, 18}, {hidden}});
  return m;
}
inline constexpr ChildRect kTraceText = {8, 8, 164, 84};

// The dialog form: the NPC's name, its greeting, the split line and the list of its options, one
// row an option (its image, level and name, status and its effect cell), the quit buttons.
inline constexpr ChildRect kNpcNameRect = {12, 8, 376, 20};
inline constexpr ChildRect kNpcTalkRect = {12, 32, 376, 96};
inline constexpr ChildRect kNpcSplitRect = {12, 130, 376, 2};
inline constexpr ChildRect kNpcQuestListRect = {12, 136, 376, 152};
inline constexpr int kNpcQuestRowHeight = 28;
inline constexpr ChildRect kNpcQuestPicture = {8, 6, 16, 16};  // in a row: the 16-pixel marks at their size
inline constexpr ChildRect kNpcQuestTitle = {36, 2, 240, 24};
inline constexpr ChildRect kNpcQuestState = {284, 2, 60, 24};
inline constexpr ChildRect kNpcQuestEffect = {348, 2, 24, 24};

// The quest layout "winQuest.fcf": the dialog form, the trace form and the goal window.
inline layoutmanifest::Manifest QuestManifest() {
  using layoutmanifest::Control;
  const auto r = [](const ChildRect& c) { return layoutmanifest::Rect{c.x, c.y, c.w, c.h}; };
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  const std::pair<std::string, std::string> hidden{"Visible", "false"};
  const auto text = [](const char* t) { return std::pair<std::string, std::string>{"Text", t}; };
  const char* dialog = kQuestDialog.form;
  layoutmanifest::Manifest m = FormManifest(kQuestDialog, "NormalPanel", "Panel");
  m.push_back(Control{"GeStaticText", "NPCName", dialog, r(kNpcNameRect), {label}});
  m.push_back(Control{"GuiRichText", "NPCDialogContent", dialog, r(kNpcTalkRect)});
  m.push_back(Control{"GeStaticImage", "NPCDialogSplitLine", dialog, r(kNpcSplitRect), {{"Image", "Frame.BarBack"}}});
  m.push_back(Control{"GuiListview", "NPCDialogListView", dialog, r(kNpcQuestListRect)});
  m.push_back(Control{"GuiListviewItem", "Row", "NPCDialogListView", {0, 0, kNpcQuestListRect.w, kNpcQuestRowHeight}});
  m.push_back(Control{"GeStaticImage", "Picture", "Row", r(kNpcQuestPicture), {{"@LvColumn", "0"}}});
  m.push_back(Control{"GeStaticText", "Title", "Row", r(kNpcQuestTitle), {label, {"@LvColumn", "1"}}});
  m.push_back(Control{"GeStaticText", "State", "Row", r(kNpcQuestState), {label, {"@LvColumn", "2"}}});
  m.push_back(Control{"GeStaticImage", "Effect", "Row", r(kNpcQuestEffect), {{"@LvColumn", "3"}}});
  m.push_back(Control{"CommonButton", "NPCDialogQuit", dialog, {300, 300, 88, 28}, {text("离开")}});
  m.push_back(Control{"CommonButton", "btnNPCDialogCha", dialog, {372, 4, 24, 20}, {text("X")}});
  const char* trace = kQuestTrace.form;
  for (const Control& c : FormManifest(kQuestTrace, "StaticPanel", "Panel")) m.push_back(c);
  // The two canvases over the whole form, each with its background, text and hide and show buttons.
  for (const char* size : {"Big", "Small"}) {
    const std::string canvas = std::string("Canvas_Trace_") + size, prefix = std::string("Trace") + size;
    std::vector<std::pair<std::string, std::string>> props;
    if (std::string(size) == "Small") props.push_back(hidden);
    m.push_back(Control{"GeStaticImage", canvas, trace, {0, 0, kQuestTrace.w, kQuestTrace.h}, props});
    m.push_back(Control{"GeStaticImage", prefix + "MainBackgroud", canvas, {0, 0, kQuestTrace.w, kQuestTrace.h}});
    m.push_back(Control{"GuiRichText", prefix + "Text", canvas, r(kTraceText)});
    m.push_back(Control{"CommonButton", prefix + "HideBtn", canvas, {kQuestTrace.w - 20, 0, 20, 16}, {text("-")}});
    m.push_back(Control{"CommonButton", prefix + "ShowBtn", canvas, {kQuestTrace.w - 20, 0, 20, 16}, {text("+"), hidden}});
  }
  for (const Control& c : FormManifest(kQuestGoal, "NormalPanel", "Panel")) m.push_back(c);
  m.push_back(Control{"GuiRichText", "QuestGoalWindowDesc", kQuestGoal.form, {8, 8, 340, 64}});
  m.push_back(Control{"CommonButton", "QuestGoalWindowClose", kQuestGoal.form, {360, 8, 32, 20}, {text("X")}});
  return m;
}

// The quest log's pages inside its form, and the two trees' rows.
inline constexpr ChildRect kQuestLogPage = {8, 40, 384, 340};
inline constexpr ChildRect kQuestLogTree = {0, 0, 168, 340};
inline constexpr ChildRect kQuestLogDesc = {176, 0, 208, 340};
inline constexpr int kQuestLogRowHeight = 22;
inline constexpr ChildRect kQuestLogTraceButton = {8, 392, 90, 28};

// One tree of the log with its two row templates (0 the group captions, 1 the quests).
inline void QuestTreeControls(layoutmanifest::Manifest& m, const char* tree, const char* parent) {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const Property label{"Style", "V5_Glob_TextLabel_Left"};
  const Property hidden{"Visible", "false"};
  // The rows' texts and pictures leave the mouse to their row, which selects or folds.
  const Property noClicks{"MsgHandle", "false"};
  const ChildRect& t = kQuestLogTree;
  m.push_back(Control{"GeUITTreeView", tree, parent, {t.x, t.y, t.w, t.h}});
  const std::string root = std::string(tree) + "Root", leaf = std::string(tree) + "Leaf";
  m.push_back(Control{"GeUITTreeViewNode", root, tree, {0, 0, t.w, kQuestLogRowHeight}, {{"TemplateId", "0"}}});
  m.push_back(Control{"GeStaticText", "QuestNodeRootOpen", root, {2, 2, 14, 18}, {label, {"Text", "-"}, noClicks}});
  m.push_back(Control{"GeStaticText", "QuestNodeRootClose", root, {2, 2, 14, 18}, {label, {"Text", "+"}, hidden, noClicks}});
  m.push_back(Control{"GeStaticText", "QuestNodeRootCaption", root, {18, 2, t.w - 20, 18}, {label, noClicks}});
  m.push_back(Control{"GeUITTreeViewNode", leaf, tree, {0, 0, t.w, kQuestLogRowHeight}, {{"TemplateId", "1"}}});
  m.push_back(Control{"GeStaticImage", "QuestNodeLeafNormalBG", leaf, {0, 0, t.w, kQuestLogRowHeight}, {hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "QuestNodeLeafHoverBG", leaf, {0, 0, t.w, kQuestLogRowHeight},
                      {{"Image", "Frame.ButtonHover"}, hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "QuestNodeLeafPushedBG", leaf, {0, 0, t.w, kQuestLogRowHeight},
                      {{"Image", "Frame.ButtonPush"}, hidden, noClicks}});
  m.push_back(Control{"GeStaticImage", "QuestNodeTraced", leaf, {4, 8, 6, 6}, {{"Image", "Frame.RadioOn"}, hidden, noClicks}});
  m.push_back(Control{"GeStaticText", "QuestNodeQuestLevel", leaf, {14, 2, 40, 18}, {label, noClicks}});
  m.push_back(Control{"GeStaticText", "QuestNodeQuestName", leaf, {54, 2, t.w - 74, 18}, {label, noClicks}});
  m.push_back(Control{"GeStaticText", "QuestNodeQuestState", leaf, {t.w - 20, 2, 18, 18}, {label, {"Text", "√"}, hidden, noClicks}});
}

// The quest log "winQuestList.fcf".
inline layoutmanifest::Manifest QuestListManifest() {
  using layoutmanifest::Control;
  using Property = std::pair<std::string, std::string>;
  const auto text = [](const char* t) { return Property{"Text", t}; };
  const Property hidden{"Visible", "false"};
  const char* form = kQuestList.form;
  layoutmanifest::Manifest m = FormManifest(kQuestList, "NormalPanel", "Panel");
  m.push_back(Control{"GeRadioButton", "btnAcceptedQuest", form, {8, 8, 150, 24}, {text("当前任务：0/25")}});
  m.push_back(Control{"GeRadioButton", "btnUnacceptedQuest", form, {162, 8, 100, 24}, {text("可接任务")}});
  m.push_back(Control{"CommonButton", "btnCha", form, {372, 4, 24, 20}, {text("X")}});
  const ChildRect& p = kQuestLogPage;
  m.push_back(Control{"GeStaticImage", "QuestDescPanel", form, {p.x, p.y, p.w, p.h}});
  QuestTreeControls(m, "QuestDescList", "QuestDescPanel");
  const ChildRect& d = kQuestLogDesc;
  m.push_back(Control{"GuiRichText", "QuestDescDesc", "QuestDescPanel", {d.x, d.y, d.w, d.h}});
  m.push_back(Control{"GeStaticImage", "QuestGuidePanel", form, {p.x, p.y, p.w, p.h}, {hidden}});
  QuestTreeControls(m, "QuestGuideList", "QuestGuidePanel");
  m.push_back(Control{"GuiRichText", "QuestGuideMap", "QuestGuidePanel", {d.x, d.y, d.w, 40}});
  Control stars{"GeStaticImage", "QuestGuideDiffiStar%d", "QuestGuidePanel", {d.x, 48, 16, 16},
                {{"Image", "Plates.Star"}, hidden}};
  stars.count = 5;
  stars.first = 1;
  stars.dx = 20;
  m.push_back(stars);
  m.push_back(Control{"GuiRichText", "QuestGuidePerson", "QuestGuidePanel", {d.x, 72, d.w, 60}});
  const ChildRect& b = kQuestLogTraceButton;
  m.push_back(Control{"CommonButton", "btnTraceQuest", form, {b.x, b.y, b.w, b.h}, {text("追踪")}});
  m.push_back(Control{"CommonButton", "btnUnTraceQuest", form, {b.x, b.y, b.w, b.h}, {text("取消追踪"), hidden}});
  m.push_back(Control{"CommonButton", "btnCancelQuest", form, {b.x + 96, b.y, b.w, b.h}, {text("放弃")}});
  m.push_back(Control{"CommonButton", "btnShareQuest", form, {b.x + 192, b.y, b.w, b.h}, {text("共享")}});
  m.push_back(Control{"CommonButton", "btnImmCommitQuest", form, {b.x + 192, b.y, b.w, b.h}, {text("完成"), hidden}});
  m.push_back(Control{"CommonButton", "btnOpenToDo", form, {b.x + 288, b.y - 36, b.w, b.h}, {text("活动")}});
  m.push_back(Control{"CommonButton", "btnQuestClose", form, {b.x + 288, b.y, b.w, b.h}, {text("关闭")}});
  return m;
}

// The help tips "winHelpTip.fcf": two tip styles, each a hidden form with its frame (the skin's
// tooltip), its text and a close button; a copy is made for each tip shown at once.
inline constexpr Layout kHelpTipStyles[] = {
    {"winHelpTip.fcf", "HelpTipNormal", 0, 0, 200, 64, false},
    {"winHelpTip.fcf", "HelpTipArrow", 0, 0, 160, 48, false},
};
inline layoutmanifest::Manifest HelpTipManifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m;
  for (const Layout& l : kHelpTipStyles) {
    for (const Control& c : FormManifest(l, "StaticPanel", "Tooltip")) m.push_back(c);
    const std::string name(l.form);
    m.push_back(Control{"GuiRichText", name + "Text", l.form, {8, 8, l.w - 32, l.h - 16}});
    m.push_back(Control{"CommonButton", name + "Close", l.form, {l.w - 22, 4, 18, 18}, {{"Text", "X"}}});
  }
  return m;
}

// The NPC list ("winNpcList.fcf"), hidden: the column headers, the list of three rows, the six
// tabs, the search input with its button, the walk button and, over it, the search's drop-down (the
// suggestion list inside a framed image); and the route-description form with its text, close and
// switch buttons. At the left under the mate's head, narrow enough that the world map opens beside
// it, and short enough that on the smaller screen it ends above the chat.
inline constexpr Layout kNpcList = {"winNpcList.fcf", "NpcListForm", 16, 172, 272, 272, false};
// The route description, a box (it opens on its own as a walk starts): its own place is where the
// world map's side column stands empty, at the right edge below the quest trace (kept at the same
// edges as the map, so on any screen the open map leaves it that place).
inline constexpr Layout kNpcListPath = {"winNpcList.fcf", "NpcListPathForm", 830, 536, 176, 160, false};
inline constexpr ChildRect kNpcListView = {12, 32, 248, 60};
inline constexpr int kNpcListRowHeight = 20;
inline constexpr int kNpcListNameWidth = 120;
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
  const int inner = kNpcList.w - 24;  // the rows' width inside the form's margins
  layoutmanifest::Manifest m = FormManifest(kNpcList, "NormalPanel", "Panel");
  m.push_back(Control{"GeStaticText", "NpcListTitle01", list, {12, 8, kNpcListNameWidth, 20}, {label, text("名称")}});
  m.push_back(Control{"GeStaticText", "NpcListTitle02", list, {12 + kNpcListNameWidth, 8, inner - kNpcListNameWidth - 28, 20},
                      {label, text("说明")}});
  m.push_back(Control{"CommonButton", "btnCloseNpcList", list, {kNpcList.w - 36, 6, 24, 22}, {text("X")}});
  m.push_back(Control{"GeListview", "NpcListView", list, {kNpcListView.x, kNpcListView.y, kNpcListView.w, kNpcListView.h},
                      columns(std::to_string(kNpcListNameWidth) + "|Left|" +
                                  std::to_string(kNpcListView.w - kNpcListNameWidth) + "|Left",
                              kNpcListRowHeight)});
  for (int i = 0; i < 6; ++i)
    m.push_back(Control{"GeRadioButton", kNpcListTabs[i], list, {12 + 42 * i, 100, 40, 24}, {text(kNpcListTabTexts[i])}});
  m.push_back(Control{"GeUIRichEditbox", "edtFindInput", list, {12, 132, inner - 80, 24}, {{"ShowBG", "true"}}});
  m.push_back(Control{"CommonButton", "FindBtn", list, {kNpcList.w - 84, 132, 72, 24}, {text("查找")}});
  m.push_back(Control{"CommonButton", "AutoMove", list, {kNpcList.w - 100, kNpcList.h - 40, 88, 28}, {text("自动寻路")}});
  // (After the walk button, so the open drop-down is drawn over it.)
  m.push_back(Control{"GeStaticImage", "ResultListImage", list, {12, 158, inner, 102},
                      {{"Image", "Frame.Panel"}, {"Visible", "false"}}});
  m.push_back(Control{"GeListview", "ResultView", "ResultListImage", {2, 2, inner - 4, 98},
                      columns(std::to_string((inner - 4) / 2) + "|Left|" + std::to_string(inner - 4 - (inner - 4) / 2) + "|Left", 19)});
  const char* path = kNpcListPath.form;
  layoutmanifest::Manifest route = FormManifest(kNpcListPath, "NormalPanel", "Panel");
  route.front().properties.push_back({"@PopupBox", "1"});
  for (const Control& c : route) m.push_back(c);
  // The description wraps in the narrow form.
  m.push_back(Control{"GeRichText", "NpcListPathText", path, {8, 8, kNpcListPath.w - 16, 104}, {{"AutoWrap", "true"}}});
  m.push_back(Control{"CommonButton", "NpcListPathClose", path, {8, 124, 72, 28}, {text("关闭")}});
  m.push_back(Control{"CommonButton", "NpcListPathSwitch", path, {84, 124, kNpcListPath.w - 92, 28}, {{"Visible", "false"}}});
  return m;
}

// The QSZ panel ("winInstanceQSZInfo.fcf"), hidden: where the instance info panel stands (one of
// them shows at a time), on the tooltip frame: its timer, effect, combo and progress texts, the
// fold-out area and its show and hide buttons.
inline constexpr Layout kQszInfo = {"winInstanceQSZInfo.fcf", "InstanceQSZInfoForm", 716, 298, 200, 120, false};
inline layoutmanifest::Manifest QszInfoManifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  const char* form = kQszInfo.form;
  layoutmanifest::Manifest m = FormManifest(kQszInfo, "StaticPanel", "Tooltip");
  m.push_back(Control{"GeStaticText", "InstanceQSZInfo_Timer", form, {8, 8, 120, 20}, {label}});
  m.push_back(Control{"GeStaticImage", "InstanceInfo_Effect", form, {136, 8, 56, 20}});
  m.push_back(Control{"GeStaticText", "InstancePoint_Point", form, {8, 32, 120, 20}, {label}});
  m.push_back(Control{"GeStaticText", "InstanceQSZInfo_Progress", form, {8, 56, 120, 20}, {label}});
  m.push_back(Control{"CommonButton", "InsranceQSZInfoShowBtn", form, {136, 88, 56, 24}, {{"Text", "展开"}}});
  m.push_back(Control{"CommonButton", "InsranceQSZInfoHideBtn", form, {136, 88, 56, 24}, {{"Text", "收起"}, {"Visible", "false"}}});
  m.push_back(Control{"GeStaticImage", "Pad_QSZ", form, {8, 80, 120, 32}, {{"Visible", "false"}}});
  return m;
}

// The instance info panel ("winInstanceInfo.fcf") and the point panel ("winInstancePoint.fcf"),
// hidden: left of the shikigami frame below the quest trace, the remaining time on
// the first line, the point counter (76) after its caption on the second, the effect beside the time, the fold-out
// area with its show and hide buttons.
inline constexpr Layout kInstanceInfo = {"winInstanceInfo.fcf", "InstanceInfoForm", 716, 298, 220, 84, false};
inline constexpr Layout kInstancePoint = {"winInstancePoint.fcf", "InstancePointForm", 716, 298, 220, 84, false};
inline layoutmanifest::Manifest InstanceInfoManifest(bool withPoint) {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"}, hidden{"Visible", "false"};
  const Layout& l = withPoint ? kInstancePoint : kInstanceInfo;
  const std::string p = withPoint ? "InstancePoint" : "Instance";
  layoutmanifest::Manifest m = FormManifest(l, "StaticPanel", "Tooltip");
  m.push_back(Control{"GeStaticText", withPoint ? "InstancePoint_Caption" : "InstanceInfo_Caption", l.form,
                      {12, 8, 84, 24}, {label, {"Text", "剩余时间"}}});
  m.push_back(Control{"GeStaticText", withPoint ? "InstancePoint_Timer" : "InstanceInfo_Timer", l.form, {96, 8, 96, 24}, {label}});
  m.push_back(Control{"GeStaticImage", withPoint ? "InstancePoint_Effect" : "InstanceInfo_Effect", l.form, {192, 10, 20, 20}});
  if (withPoint) {
    m.push_back(Control{"GeStaticText", "InstancePoint_PointCaption", l.form, {12, 34, 84, 20}, {label, {"Text", "副本积分"}}});
    m.push_back(Control{"GeStaticText", "InstancePoint_Point", l.form, {96, 34, 96, 20}, {label}});
  }
  m.push_back(Control{"GeStaticImage", withPoint ? "InstancePointInterForm" : "InsInfoForm", l.form, {12, 56, 140, 22}, {hidden}});
  m.push_back(Control{"CommonButton", p + "ShowBtn", l.form, {160, 56, 52, 22}, {{"Text", "展开"}}});
  m.push_back(Control{"CommonButton", p + "HideBtn", l.form, {160, 56, 52, 22}, {{"Text", "收起"}, hidden}});
  return m;
}

// The transfer countdown ("winTrans.fcf"), hidden: one line of text across the screen's middle,
// above the skill bar.
inline constexpr Layout kTransCount = {"winTrans.fcf", "TransCountForm", 362, 480, 300, 40, false};
inline layoutmanifest::Manifest TransCountManifest() {
  layoutmanifest::Manifest m = FormManifest(kTransCount, "StaticPanel", "Panel");
  m.push_back(layoutmanifest::Control{"GeStaticText", "TransCountText", kTransCount.form, {12, 10, 276, 20},
                                      {{"Style", "V5_Glob_TextLabel_Left"}}});
  return m;
}

// The revive choice ("winAlive.fcf"), hidden: a normal panel in the screen's upper middle, the
// countdown line above the three revive buttons.
inline constexpr Layout kAliveSelect = {"winAlive.fcf", "AliveSelectForm", 362, 220, 300, 120, false};
inline layoutmanifest::Manifest AliveSelectManifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m = FormManifest(kAliveSelect, "NormalPanel", "Panel");
  const char* form = kAliveSelect.form;
  m.push_back(Control{"GeStaticText", "AliveText", form, {12, 16, 276, 20}, {{"Style", "V5_Glob_TextLabel_Left"}}});
  m.push_back(Control{"CommonButton", "Alive_BN_CemeteryAlive", form, {12, 64, 84, 28}, {{"Text", "回城复活"}}});
  m.push_back(Control{"CommonButton", "Alive_BN_AliveImmediate", form, {108, 64, 84, 28}, {{"Text", "原地复活"}}});
  m.push_back(Control{"CommonButton", "Alive_BN_CastleAlive", form, {204, 64, 84, 28}, {{"Text", "城堡复活"}}});
  return m;
}

// The shikigami frame ("winShikigami.fcf"), shown at the right edge below the quest trace: the
// soul bar (the skin's mana fill over its back, filling from the bottom) at the left with the summon
// button under it, the three skill slots to its right, the soul tip, the level, the experience bar
// with its lock and the loaded / not loaded line; the effect windows and marks hidden.
inline constexpr Layout kShikigami = {"winShikigami.fcf", "SKGMMain", 944, 300, 64, 168, true};
inline constexpr ChildRect kShikigamiSoulBack = {8, 8, 14, 110};
inline constexpr ChildRect kShikigamiSoulBar = {10, 10, 10, 106};  // in the form
inline layoutmanifest::Manifest ShikigamiManifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"}, hidden{"Visible", "false"};
  const auto r = [](const ChildRect& c) { return layoutmanifest::Rect{c.x, c.y, c.w, c.h}; };
  layoutmanifest::Manifest m = FormManifest(kShikigami, "StaticPanel", "Panel");
  const char* form = kShikigami.form;
  m.push_back(Control{"GeStaticImage", "SKGMGroup", form, {0, 0, kShikigami.w, kShikigami.h}});
  m.push_back(Control{"GeStaticImage", "SKGMSoulBack", "SKGMGroup", r(kShikigamiSoulBack), {{"Image", "Frame.BarBack"}}});
  m.push_back(Control{"GeStaticImage", "SKGMSoulRate", "SKGMGroup", r(kShikigamiSoulBar), {{"Image", "Frame.ManaBar"}, hidden}});
  m.push_back(Control{"GeStaticImage", "SKGMBoilingFxGroup", "SKGMGroup", {6, 6, 18, 114}, {{"Image", "Frame.Glow00"}, hidden}});
  m.push_back(Control{"GeUINif", "SKGMSoulNif", "SKGMGroup", {6, 6, 18, 114}, {hidden}});
  m.push_back(Control{"GeUINif", "SKGMLightUpNif", "SKGMGroup", {6, 6, 18, 114}, {hidden}});
  m.push_back(Control{"GeUINif", "SKGMLoadNif", "SKGMGroup", {0, 0, kShikigami.w, kShikigami.h}, {hidden}});
  m.push_back(Control{"GeUINif", "SKGMExpAddShineNif", "SKGMGroup", {6, 6, 18, 114}, {hidden}});
  m.push_back(Control{"GeStaticText", "SKGMSoulSleep", "SKGMGroup", {6, 52, 18, 16}, {label, {"Text", "眠"}, hidden}});
  for (int i = 1; i <= 3; ++i) {
    const int y = 8 + 34 * (i - 1);
    m.push_back(Control{"GeStaticImage", "SKGMSlotBg0" + std::to_string(i), "SKGMGroup", {28, y, 30, 30}, {{"Image", "Frame.Slot"}}});
    m.push_back(Control{"GeContainer", "SKGMSkillSlot0" + std::to_string(i), "SKGMGroup", {28, y, 30, 30}});
  }
  m.push_back(Control{"GeStaticImage", "SKGMSoulTipGroup", "SKGMGroup", {26, 108, 36, 14}, {hidden}});
  m.push_back(Control{"GeStaticImage", "SKGMSoulTipBk", "SKGMSoulTipGroup", {0, 0, 36, 14}, {{"Image", "Frame.Tooltip"}, hidden}});
  m.push_back(Control{"GeStaticText", "SKGMSoulTip", "SKGMSoulTipGroup", {2, 0, 34, 14}, {label}});
  m.push_back(Control{"GeStaticText", "SKGMTextLevel", "SKGMGroup", {28, 124, 32, 14}, {label}});
  m.push_back(Control{"GeProgress", "SKGMExpBar", "SKGMGroup", {8, 142, 40, 6},
                      {{"Background", "Frame.BarBack"}, {"Image", "Frame.ExpBar"}}});
  m.push_back(Control{"GeStaticImage", "SKGMExpBarLock", "SKGMGroup", {50, 140, 10, 10}, {{"Image", "Frame.CheckOff"}, hidden}});
  m.push_back(Control{"GeStaticText", "SKGMLoaded", "SKGMGroup", {6, 150, 54, 14}, {label, {"Text", "弑神已载"}, hidden}});
  m.push_back(Control{"GeStaticText", "SKGMUnload", "SKGMGroup", {6, 150, 54, 14}, {label, {"Text", "未载弑神"}}});
  m.push_back(Control{"CommonButton", "SKGMShow", form, {4, 120, 24, 18}, {{"Text", "召"}, hidden}});
  return m;
}

// The tower panel ("winTower.fcf"): five hidden dialogs in one place, each its title at the top,
// its values in rows (each after its label), its effect image behind them and its buttons along
// the bottom.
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
// The dialogs' titles, in their order.
inline constexpr const char* kTowerTitles[] = {"挑战成功", "挑战失败", "通天塔已通关", "刷新纪录", "无法进入下一层"};
// The label of a value text by its name's end (the first whose end it has).
inline const char* TowerLabel(const std::string& name) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"OldBossHp", "最佳纪录"},       {"BossHp", "首领剩余血量"},   {"OldActorHp", "最佳剩余血量"},
      {"ActorHp", "剩余血量"},         {"OldTime", "最佳用时"},       {"Time", "本次用时"},
      {"CD", "自动离开"},              {"SelfPower", "我的战力"},     {"MonsterPower", "守关战力"},
      {"ExpReward", "经验奖励"},       {"ItemReward", "物品奖励"},    {"LevelTitle", "已通关"},
      {"LevelContent", "最高层数"},    {"TextTitle", "提示"},         {"Info", "原因"},
      {"Level", "下一层"},             {"RetryCost", "再次挑战花费"},
  };
  for (const auto& [end, label] : kLabels) {
    const std::string e(end);
    if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return label;
  }
  return "";
}
inline constexpr int kTowerTitleH = 24, kTowerLabelW = 104;
inline std::vector<TowerDialogWindows> TowerDialogContents() {
  return {
      {"TTTChallengeSuccessBGEffect",
       {"TTTChallengeSuccessCD", "TTTChallengeSuccessLevel", "TTTChallengeSuccessSelfPower",
        "TTTChallengeSuccessMonsterPower", "TTTChallengeSuccessExpReward", "TTTChallengeSuccessItemReward"},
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
        "TTTHistorySuccessOldTime", "TTTHistorySuccessOldActorHp"},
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
    for (const Control& c : FormManifest(l, "NormalPanel", "Panel")) m.push_back(c);
    if (contents[d].effect) m.push_back(Control{"GeStaticImage", contents[d].effect, l.form, {0, 0, l.w, 24}});
    const std::string form(l.form);
    m.push_back(Control{"GeStaticImage", form + "TitleStrip", l.form, {8, 6, l.w - 16, kTowerTitleH}, {{"Image", "Frame.Title"}}});
    m.push_back(Control{"GeStaticText", form + "Title", form + "TitleStrip", {0, 0, l.w - 16, kTowerTitleH},
                        {{"Style", "FormCaption"}, {"Text", kTowerTitles[d]}}});
    int y = 8 + kTowerTitleH + 4;
    const int valueX = 12 + kTowerLabelW + 4, valueW = l.w - valueX - 12;
    for (const char* text : contents[d].texts) {
      m.push_back(Control{"GeStaticText", std::string(text) + "Label", l.form, {12, y, kTowerLabelW, 18},
                          {label, {"Text", TowerLabel(text)}}});
      m.push_back(Control{"GeStaticText", text, l.form, {valueX, y, valueW, 18}, {label}});
      y += 20;
    }
    if (d == 1) {  // the retry cost in its group
      m.push_back(Control{"GeStaticImage", "TTTFailCostGroup", l.form, {12, y, l.w - 24, 20}, {{"Visible", "false"}}});
      m.push_back(Control{"GeStaticText", "TTTFailRetryCostLabel", "TTTFailCostGroup", {0, 0, kTowerLabelW, 18},
                          {label, {"Text", TowerLabel("TTTFailRetryCost")}}});
      m.push_back(Control{"GeStaticText", "TTTFailRetryCost", "TTTFailCostGroup", {valueX - 12, 0, valueW, 18}, {label}});
    }
    int x = 12;
    for (const char* button : contents[d].buttons) {
      const std::string name(button);
      const char* text = name.find("Cancel") != std::string::npos ? "放弃"
                         : name.find("Next") != std::string::npos ? "下一层"
                         : name.find("ReChallenge") != std::string::npos ? "再次挑战"
                                                                          : "离开";
      m.push_back(Control{"CommonButton", button, l.form, {x, l.h - 36, 88, 28}, {{"Text", text}}});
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
