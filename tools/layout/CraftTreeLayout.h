// The sample craft form "CraftTree.fcf": on the skin's framed panel, the title strip with the
// form's caption and a close button, the recipe tree of the engraving skill on an inset field (rows
// in the "LiveSkillTree" styles, the skin's fold marks and selected line), a line the scripts fill
// with the selected recipe's count and the make button. The scripts load it at the sample map's
// notice 3; its messages go to "CraftTree_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace crafttreelayout {

inline constexpr const char* kFile = "CraftTree.fcf";
inline constexpr const char* kForm = "CraftTreeForm";
inline constexpr const char* kList = "CraftTreeList";
inline constexpr const char* kInfo = "CraftTreeInfo";
inline constexpr const char* kMake = "CraftTreeMake";
inline constexpr layoutmanifest::Rect kFormRect = {240, 120, 260, 330};
// In the form.
inline constexpr layoutmanifest::Rect kTitleRect = {8, 8, 214, 22};
inline constexpr layoutmanifest::Rect kCloseRect = {230, 8, 22, 22};
inline constexpr layoutmanifest::Rect kInsetRect = {10, 36, 240, 216};
inline constexpr layoutmanifest::Rect kListRect = {14, 40, 232, 208};
inline constexpr layoutmanifest::Rect kInfoRect = {14, 258, 232, 20};
inline constexpr layoutmanifest::Rect kMakeRect = {80, 290, 100, 28};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "CraftTree_OnMsg"}}});
  m.push_back(Control{"GeStaticImage", "CraftTreeFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}});
  m.push_back(Control{"GeStaticImage", "CraftTreeTitle", kForm, kTitleRect, {{"Image", "Frame.Title"}}});
  m.push_back(Control{"GeStaticText", "CraftTreeCaption", "CraftTreeTitle", {0, 0, kTitleRect.w, kTitleRect.h},
                      {{"Style", "FormCaption"}, {"Text", "雕刻配方"}}});
  m.push_back(Control{"CommonButton", "CraftTreeClose", kForm, kCloseRect, {{"Text", "X"}}});
  m.push_back(Control{"GeStaticImage", "CraftTreeInset", kForm, kInsetRect, {{"Image", "Frame.Inset"}}});
  m.push_back(Control{"GeTreeList", kList, kForm, kListRect,
                      {{"Style", "LiveSkillTree"},
                       {"@SelImage", "Frame.LineSelect"},
                       {"@OpenImage", "Frame.TreeOpen"},
                       {"@CloseImage", "Frame.TreeClosed"},
                       {"@Level", "2"}}});
  m.push_back(Control{"GeStaticText", kInfo, kForm, kInfoRect, {label}});
  m.push_back(Control{"CommonButton", kMake, kForm, kMakeRect, {{"Text", "制作"}}});
  return m;
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace crafttreelayout
