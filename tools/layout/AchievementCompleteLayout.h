// The completion popups' sample layout "winAchievementComplete.fcf": three hidden forms
// "AchievementCompleteForm1..3" stacked at the left edge above the chat (clear of the head frames
// above them, the mates' among them), each with its Low
// and High group (name, points, icon, halo, share banner and button), its NIF window and its
// fading alpha tween.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace achievementcompletelayout {

inline constexpr const char* kFile = "winAchievementComplete.fcf";
inline constexpr int kPopups = 3, kFormX = 16, kFormY = 360, kFormW = 320, kFormH = 72, kStep = 80;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m;
  auto loop = [&](Control c, int dy = 0) {
    c.count = kPopups, c.first = 1, c.dy = dy;
    m.push_back(std::move(c));
  };
  loop(Control{"GeForm", "AchievementCompleteForm%d", "", {kFormX, kFormY, kFormW, kFormH},
               {{"Visible", "false"}, {"@GamePanelType", "StaticPanel"}}},
       kStep);
  for (const char* level : {"Low", "High"}) {
    const std::string l(level);
    const std::string group = "Achievement" + l + "CompleteGroup%d";
    loop(Control{"GeStaticImage", group, "AchievementCompleteForm%d", {0, 0, kFormW, kFormH},
                 {{"Visible", "false"}, {"Image", l == "High" ? "Frame.Panel" : "Frame.Tooltip"}}});
    loop(Control{"GeContainer", "Ache" + l + "Complete_Icon%d", group, {12, 12, 48, 48}});
    loop(Control{"GeEffectImage", "Ache" + l + "EffectImage%d", group, {12, 12, 48, 48}, {{"Image", "Frame.CastBar"}}});
    loop(Control{"GeStaticText", "Ache" + l + "Complete_Title%d", group, {72, 12, 160, 22}});
    loop(Control{"GeStaticText", "Ache" + l + "CompletePoint%d", group, {72, 38, 80, 22}});
    loop(Control{"GeStaticImage", "Ache" + l + "CompleteMurmurBroad%d", group, {236, 8, 76, 56},
                 {{"Visible", "false"}, {"Image", "Frame.Tooltip"}}});
    loop(Control{"CommonButton", "Ache" + l + "CompleteMurmurBtn%d", group, {242, 24, 64, 24},
                 {{"Visible", "false"}, {"Text", "分享"}}});
  }
  loop(Control{"GeUINif", "AchievementCompleteGroup%dNIF", "AchievementCompleteForm%d", {0, 0, kFormW, kFormH},
               {{"Visible", "false"}}});
  loop(Control{"GeUIWindowAlphaTimeInterpolator", "AchievementCompleteGroup%dAlpha", "AchievementCompleteForm%d",
               {0, 0, 0, 0},
               {{"TargetIsParent", "true"}, {"StartValue", "1"}, {"EndValue", "0"}, {"Duration", "1"}}});
  return m;
}

}  // namespace achievementcompletelayout
