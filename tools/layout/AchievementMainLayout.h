// The achievement book's sample layout "winAchievementMain.fcf": the hidden form "AxAchievementMain"
// with its close button, the overview tab and page (six families' bars and counters after their
// names, the points after theirs,
// the latest list and its empty note) and the scripts' category page 1 (tab "AxAchPageTab1", the
// category buttons of the sample category and of the hidden achievements, and its list).
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace achievementmainlayout {

inline constexpr const char* kFile = "winAchievementMain.fcf";
inline constexpr const char* kForm = "AxAchievementMain";
inline constexpr int kFormX = 272, kFormY = 104, kFormW = 480, kFormH = 400;
inline constexpr int kPageX = 12, kPageY = 44, kPageW = kFormW - 24, kPageH = kFormH - 56;
// The overview's family rows: bar and counter names.
inline constexpr const char* kFamilies[6][2] = {
    {"AxAchFinishRadioBar", "AxAchFinishRadioCounter"}, {"AxAchGeneralBar", "AxAchGeneralCounter"},
    {"AxAchQuestBar", "AxAchQuestCounter"},             {"AxAchPVPBar", "AxAchPVPCounter"},
    {"AxAchInstanceBar", "AxAchInstanceCounter"},       {"AxAchActivityBar", "AxAchActivityCounter"}};
inline constexpr const char* kFamilyNames[6] = {"总进度", "常规", "任务", "竞技", "副本", "活动"};
// A row: its name from kBarX, kNameW wide, then the bar and its counter.
inline constexpr int kBarX = 8, kBarY = 8, kNameW = 72, kBarW = 240, kBarH = 12, kRowStep = 20;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m;
  m.push_back({"GeForm", kForm, "", {kFormX, kFormY, kFormW, kFormH},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "AxAchievementMainFrame", kForm, {0, 0, kFormW, kFormH}, {{"Image", "Frame.Panel"}}});
  m.push_back({"CommonButton", "AxAchievementMainClose", kForm, {kFormW - 30, 8, 22, 22}, {{"Text", "X"}}});
  m.push_back({"GeRadioButton", "AxAchOverviewTab", kForm, {12, 8, 96, 28}, {{"Checked", "True"}, {"Text", "总览"}}});
  m.push_back({"GeRadioButton", "AxAchPageTab1", kForm, {114, 8, 96, 28}, {{"Text", "成就"}}});

  m.push_back({"GeStaticImage", "AxAchOverviewPage", kForm, {kPageX, kPageY, kPageW, kPageH}, {}});
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  for (int i = 0; i < 6; ++i) {
    m.push_back({"GeStaticText", std::string(kFamilies[i][0]) + "Name", "AxAchOverviewPage",
                 {kBarX, kBarY + i * kRowStep - 4, kNameW - 4, 20}, {label, {"Text", kFamilyNames[i]}}});
    m.push_back({"GeProgress", kFamilies[i][0], "AxAchOverviewPage", {kBarX + kNameW, kBarY + i * kRowStep, kBarW, kBarH},
                 {{"Background", "Frame.BarBack"}, {"Image", "Frame.ExpBar"}}});
    m.push_back({"GeStaticText", kFamilies[i][1], "AxAchOverviewPage",
                 {kBarX + kNameW + kBarW + 8, kBarY + i * kRowStep - 4, 80, 20}, {}});
  }
  m.push_back({"GeStaticText", "AxAchPointsName", "AxAchOverviewPage", {kBarX, kBarY + 6 * kRowStep, kNameW - 4, 20},
               {label, {"Text", "成就点数"}}});
  m.push_back({"GeStaticText", "AxAchPointsCounter", "AxAchOverviewPage", {kBarX + kNameW, kBarY + 6 * kRowStep, 120, 20}, {}});
  m.push_back({"GeUIPulldown", "AxAchOverviewPulldown", "AxAchOverviewPage", {kBarX, 160, kPageW - 16, 176},
               {{"CacheCount", "4"}}});
  m.push_back({"GeStaticText", "AxAchOverviewNoContent", "AxAchOverviewPage", {kBarX, 160, 200, 20},
               {{"Visible", "false"}, {"Text", "暂无最近完成的成就"}}});

  m.push_back({"GeStaticImage", "AxAchPage1", kForm, {kPageX, kPageY, kPageW, kPageH}, {{"Visible", "false"}}});
  m.push_back({"GeRadioButton", "AxAchPage1Cat1", "AxAchPage1", {8, 8, 96, 24}, {{"Checked", "True"}, {"Text", "常规"}}});
  m.push_back({"GeRadioButton", "AxAchPage1Cat2", "AxAchPage1", {8, 36, 96, 24}, {{"Text", "隐藏"}}});
  m.push_back({"GeUIPulldown", "AxAchPage1Pulldown", "AxAchPage1", {112, 8, kPageW - 120, kPageH - 16},
               {{"CacheCount", "6"}, {"Visible", "false"}}});
  return m;
}

}  // namespace achievementmainlayout
