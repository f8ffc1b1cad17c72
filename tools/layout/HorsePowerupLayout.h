// The mount refine panel's sample layout "winHorsePowerup.fcf": the hidden form "HorsePowerupForm"
// on the skin's panel frame with the mount's model view and turn buttons, its texts, the ten
// refine stars (empty and filled on the skin's star images, their shines hidden), the two
// accessory stone slots and the main one, the refine button, and the hidden result box with its
// hint, text, the three value lines and its two buttons. Every window the panel looks up is here once.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace horsepoweruplayout {

inline constexpr const char* kFile = "winHorsePowerup.fcf";
inline constexpr const char* kForm = "HorsePowerupForm";
// In the character sheet's place, which opens it; the bag beside it.
inline constexpr int kFormX = 8, kFormY = 60, kFormW = 500, kFormH = 460;
// The model view in the form.
inline constexpr int kAvatarX = 150, kAvatarY = 30, kAvatarW = 200, kAvatarH = 200;
// Star i (1..10) at kStarX + i x kStarStep, kStarY in the form.
inline constexpr int kStarX = 100, kStarY = 240, kStarStep = 22, kStarSide = 12;
// The stone slots: accessories 1 and 2, then the main stone, in one row.
inline constexpr int kStoneX = 120, kStoneY = 300, kStoneStep = 60, kSlotSide = 42;

inline std::string Numbered(const char* format, int i) {
  char name[48];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  using Props = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, std::string> hidden{"Visible", "false"};
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", {kFormX, kFormY, kFormW, kFormH}, {hidden, {"@GamePanelType", "NormalPanel"}}});
  m.push_back(Control{"GeStaticImage", "Frame", kForm, {0, 0, kFormW, kFormH}, {{"Image", "Frame.Panel"}}});
  const auto text = [&](const std::string& name, const char* parent, int x, int y, int w = 120) {
    m.push_back(Control{"GeStaticText", name, parent, {x, y, w, 18}, {}});
  };
  const auto button = [&](const std::string& name, const char* parent, int x, int y, int w, const char* caption) {
    m.push_back(Control{"CommonButton", name, parent, {x, y, w, 22}, {{"Text", caption}}});
  };
  button("btnCloseHorsePowerupPanel", kForm, kFormW - 28, 8, 24, "X");
  m.push_back(Control{"GeStaticImage", "MountPowerupAvatar", kForm, {kAvatarX, kAvatarY, kAvatarW, kAvatarH},
                      {{"@HorseRefineDistance", "450"}, {"@HorseRefineHeight", "100"}}});
  int y = 30;
  for (const char* n : {"MountPowerupNameText", "MountPowerupLevelText", "MountPowerupSpeciesText", "MountPowerupSexText",
                        "MountPowerupRidelevelText", "MountPowerupSpeedText", "MountPowerupCourageText",
                        "MountPowerupStableText"}) {
    text(n, kForm, 8, y);
    y += 22;
  }
  text("MountPowerupPowerText", kForm, kStarX, kStarY, 200);
  for (const char* f : {"MountPower_Star_Empty%02d", "MountPower_Star%02d", "MountPower_Shine%02d"}) {
    const std::string kind(f);
    const bool shine = kind.find("Shine") != std::string::npos, empty = kind.find("Empty") != std::string::npos;
    for (int i = 1; i <= 10; ++i) {
      Props p;
      if (shine) p.push_back(hidden);
      else p.push_back({"Image", empty ? "Frame.StarOff" : "Frame.StarOn"});
      m.push_back(Control{"GeStaticImage", Numbered(f, i), kForm, {kStarX + i * kStarStep, kStarY, kStarSide, kStarSide}, p});
    }
  }
  int slot = 0;
  for (const char* n : {"MountPowerupStoneAccess1", "MountPowerupStoneAccess2", "MountPowerupStoneMain"})
    m.push_back(Control{"GeContainer", n, kForm, {kStoneX + kStoneStep * slot++, kStoneY, kSlotSide, kSlotSide}, {}});
  button("MountPowerupPowerButton", kForm, 200, 360, 100, "炼化");
  button("TrunMountPowerupLeft", kForm, kAvatarX, kAvatarY + kAvatarH - 24, 24, "<");
  button("TrunMountPowerupRight", kForm, kAvatarX + kAvatarW - 24, kAvatarY + kAvatarH - 24, 24, ">");
  const char* box = "MountPowerupSuccessBox";
  m.push_back(Control{"GeStaticImage", box, kForm, {100, 120, 300, 200}, {hidden, {"Image", "Frame.Tooltip"}}});
  button("MountPowerupSuccessOKButton", box, 60, 168, 60, "确定");
  button("MountPowerupSuccessCloseButton", box, 180, 168, 60, "关闭");
  text("MountPowerupSucessInfo", box, 10, 10, 280);
  text("MountPowerupSucessText", box, 10, 32, 280);
  for (int k = 1; k <= 3; ++k) {
    text(Numbered("MountPowerupSucessStartText%d", k), box, 40, 60 + 24 * (k - 1), 60);
    text(Numbered("MountPowerupSucessEndText%d", k), box, 180, 60 + 24 * (k - 1), 60);
  }
  for (int k = 1; k <= 3; ++k) text(Numbered("MountPowerupSucessMidText%d", k), box, 110, 60 + 24 * (k - 1), 60);
  return m;
}

}  // namespace horsepoweruplayout
