// The stable's and the breeding panel's sample layouts. "winHorseDepot.fcf": the hidden form
// "HorseDepotForm" on the skin's panel frame with the mount's model view and turn buttons, its
// two progress bars and texts, the ten refine stars (empty and filled on the skin's star images),
// the page's six slots with the page text and buttons, and the close button. "winHorseBreed.fcf":
// the hidden form "HorseBreedForm" with both sides side by side: the player's name and head icon,
// the mount's model view, turn buttons, name, species and sex, the mount and stone slots, the
// baby and chance texts, and the confirmation button under its veil. The buttons are the skin's
// ("CommonButton"). Every window either panel looks up is here once.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tools/layout/LayoutManifest.h"

namespace horsestablelayouts {

inline constexpr const char* kDepotFile = "winHorseDepot.fcf";
inline constexpr const char* kDepotForm = "HorseDepotForm";
// On the right, beside the character sheet (left), so that neither covers the other.
inline constexpr int kDepotX = 516, kDepotY = 60, kDepotW = 500, kDepotH = 460;
// The model view and the six slots of the page in the form.
inline constexpr int kDepotAvatarX = 150, kDepotAvatarY = 30, kDepotAvatarW = 200, kDepotAvatarH = 200;
inline constexpr int kDepotSlotX = 100, kDepotSlotY = 350, kDepotSlotStep = 50, kSlotSide = 42;
inline constexpr int kStarX = 100, kStarY = 240, kStarStep = 22, kStarSide = 12;

inline constexpr const char* kBreedFile = "winHorseBreed.fcf";
inline constexpr const char* kBreedForm = "HorseBreedForm";
// On the left: 600 wide, it cannot stand beside the sheet on the 1024-wide screen and opens over it
// (the run raises the sheet to put the mount in); the bag opens right of it.
inline constexpr int kBreedX = 0, kBreedY = 80, kBreedW = 600, kBreedH = 440;
// Side k (1, 2) starts at (k - 1) x kBreedSideW in the form; its model view below the names.
inline constexpr int kBreedSideW = 300, kBreedAvatarX = 50, kBreedAvatarY = 60, kBreedAvatarSide = 200;
inline constexpr int kBreedOkX = 110, kBreedOkY = 408, kBreedOkW = 80;

inline std::string Numbered(const char* format, int i) {
  char name[48];
  std::snprintf(name, sizeof name, format, i);
  return name;
}

using Props = std::vector<std::pair<std::string, std::string>>;

struct Builder {
  layoutmanifest::Manifest m;
  void Text(const std::string& name, const std::string& parent, int x, int y, int w = 120) {
    m.push_back(layoutmanifest::Control{"GeStaticText", name, parent, {x, y, w, 18}, {}});
  }
  void Button(const std::string& name, const std::string& parent, int x, int y, int w = 60, const std::string& text = "") {
    m.push_back(layoutmanifest::Control{"CommonButton", name, parent, {x, y, w, 22}, text.empty() ? Props{} : Props{{"Text", text}}});
  }
  void Slot(const std::string& name, const std::string& parent, int x, int y) {
    m.push_back(layoutmanifest::Control{"GeContainer", name, parent, {x, y, kSlotSide, kSlotSide}, {}});
  }
  void Form(const char* form, int x, int y, int w, int h) {
    m.push_back(layoutmanifest::Control{"GeForm", form, "", {x, y, w, h}, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
    m.push_back(layoutmanifest::Control{"GeStaticImage", "Frame", form, {0, 0, w, h}, {{"Image", "Frame.Panel"}}});
  }
};

inline layoutmanifest::Manifest DepotManifest() {
  Builder b;
  const std::string f = kDepotForm;
  b.Form(kDepotForm, kDepotX, kDepotY, kDepotW, kDepotH);
  b.m.push_back(layoutmanifest::Control{"GeStaticImage", "HorseDepotAvatar", f,
                                        {kDepotAvatarX, kDepotAvatarY, kDepotAvatarW, kDepotAvatarH},
                                        {{"@HorseDepotDistance", "450"}, {"@HorseDepotHeight", "100"}}});
  b.Button("TrunHorseDepotLeft", f, kDepotAvatarX, kDepotAvatarY + kDepotAvatarH - 24, 24, "<");
  b.Button("TrunHorseDepotRight", f, kDepotAvatarX + kDepotAvatarW - 24, kDepotAvatarY + kDepotAvatarH - 24, 24, ">");
  int y = 0;
  for (const char* n : {"HorseDepotBreedProgress", "HorseDepotExpProgress"})
    b.m.push_back(layoutmanifest::Control{"GeProgress", n, f, {360, 30 + 40 * y++, 120, 14}, {}});
  b.Text("HorseDepotBreedProgressText", f, 360, 46);
  b.Text("HorseDepotExpProgressText", f, 360, 86);
  y = 30;
  for (const char* n : {"HorseDepotNameText", "HorseDepotLevelText", "HorseDepotSpeciesText", "HorseDepotSexText",
                        "HorseDepotSpeedText", "HorseDepotCourageText", "HorseDepotStableText",
                        "HorseDepotRidelevelText", "HorseDepotForsterText"}) {
    b.Text(n, f, 12, y, 130);
    y += 22;
  }
  b.Text("HorseDepotPowerupText", f, kStarX, kStarY, 200);
  for (const char* fmt : {"HorseDepot_Star_Empty%02d", "HorseDepot_Star%02d"}) {
    const bool empty = std::string(fmt).find("Empty") != std::string::npos;
    for (int i = 1; i <= 10; ++i)
      b.m.push_back(layoutmanifest::Control{"GeStaticImage", Numbered(fmt, i), f,
                                            {kStarX + i * kStarStep, kStarY, kStarSide, kStarSide},
                                            {{"Image", empty ? "Frame.StarOff" : "Frame.StarOn"}}});
  }
  for (int i = 1; i <= 6; ++i) b.Slot(Numbered("HorseDepot%d", i), f, kDepotSlotX + (i - 1) * kDepotSlotStep, kDepotSlotY);
  b.Button("HorseDepotPageLeft", f, 160, 404, 40, "<");
  b.Text("HorseDepotPageText", f, 220, 406, 60);
  b.Button("HorseDepotPageRight", f, 290, 404, 40, ">");
  b.Button("HorseDepotCloseButton", f, kDepotW - 28, 8, 24, "X");
  return b.m;
}

inline layoutmanifest::Manifest BreedManifest() {
  Builder b;
  const std::string f = kBreedForm;
  b.Form(kBreedForm, kBreedX, kBreedY, kBreedW, kBreedH);
  b.Button("MountBreedCloseButton", f, kBreedW - 28, 8, 24, "X");
  for (int k = 1; k <= 2; ++k) {
    const int x = (k - 1) * kBreedSideW;
    b.m.push_back(layoutmanifest::Control{"GeStaticImage", Numbered("MountBreedHead_Head_Icon%d", k), f, {x + 12, 12, 36, 36}, {}});
    b.Text(Numbered("MountBreedPlayerName%d", k), f, x + 56, 20, 160);
    b.m.push_back(layoutmanifest::Control{
        "GeStaticImage", Numbered("MountBreedAvatar%d", k), f,
        {x + kBreedAvatarX, kBreedAvatarY, kBreedAvatarSide, kBreedAvatarSide},
        {{Numbered("@HorseBreedDistance%d", k), "450"}, {Numbered("@HorseBreedHeight%d", k), "100"}}});
    b.Button(Numbered("TrunMountBreedLeft%d", k), f, x + kBreedAvatarX, kBreedAvatarY + kBreedAvatarSide - 24, 24, "<");
    b.Button(Numbered("TrunMountBreedRight%d", k), f, x + kBreedAvatarX + kBreedAvatarSide - 24,
             kBreedAvatarY + kBreedAvatarSide - 24, 24, ">");
    b.Text(Numbered("MountBreedName%d", k), f, x + 20, 266);
    b.Text(Numbered("MountBreedSpeicesText%d", k), f, x + 150, 266);
    b.Text(Numbered("MountBreedSex%d", k), f, x + 20, 288);
    b.Slot(Numbered("MountBreedHorse%d", k), f, x + 60, 314);
    b.Slot(Numbered("MountBreedStone%d", k), f, x + 180, 314);
    b.Text(Numbered("MountBreedBaby%d", k), f, x + 20, 362, 260);
    b.Text(Numbered("MountBreedRatio%d", k), f, x + 20, 384, 260);
    b.Button(Numbered("MountBreedOkButton%d", k), f, x + kBreedOkX, kBreedOkY, kBreedOkW, k == 1 ? "确定" : "未确认");
    b.m.push_back(layoutmanifest::Control{"GeStaticImage", Numbered("MountBreedOkMask%d", k), f,
                                          {x + kBreedOkX - 4, kBreedOkY - 4, kBreedOkW + 8, 30},
                                          {{"Visible", "false"}, {"Image", "Frame.Cover"}}});
  }
  return b.m;
}

}  // namespace horsestablelayouts
