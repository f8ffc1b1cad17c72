// The sample scripts' team form "SampleTeam.fcf": one form on the skin's panel with the invitation
// button "btnTeamInvite" and the status text "txtTeamStatus", on the left, clear of the other sample
// forms. The scripts load it as the world is entered (shown with the other sample forms on J); its
// messages go to "SampleTeam_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace sampleteamlayout {

inline constexpr const char* kFile = "SampleTeam.fcf";
inline constexpr const char* kForm = "SampleTeamForm";
inline constexpr const char* kButton = "btnTeamInvite";
inline constexpr const char* kStatus = "txtTeamStatus";
inline constexpr layoutmanifest::Rect kFormRect = {16, 298, 180, 96};
// In the form: the status text on top, the button bottom left; the bottom right shows the panel.
inline constexpr layoutmanifest::Rect kStatusRect = {8, 8, 164, 40};
inline constexpr layoutmanifest::Rect kButtonRect = {8, 58, 80, 28};
inline constexpr layoutmanifest::Rect kClearRect = {100, 54, 72, 36};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "SampleTeam_OnMsg"}}};
  Control frame{"GeStaticImage", "SampleTeamFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control status{"GeStaticText", kStatus, kForm, kStatusRect, {{"Style", "V5_Glob_TextLabel_Left"}}};
  Control button{"CommonButton", kButton, kForm, kButtonRect, {{"Text", "邀请"}}};
  return {form, frame, status, button};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace sampleteamlayout
