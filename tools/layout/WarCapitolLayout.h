// The sample's capitol war panel "WarCapitol.fcf": one form framed by the skin's panel, on the left
// under the head, clear of the welcome box: the skin's title strip with its caption, a line
// that names the war panel and a line the scripts fill with the capitols of the server's capitol
// list (the first one's name and its occupying family). The war script loads and opens it when the
// capitol list comes ("CapitolInfoUpdate").
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace warcapitollayout {

inline constexpr const char* kFile = "WarCapitol.fcf";
inline constexpr const char* kForm = "WarCapitolForm";
inline constexpr const char* kInfo = "WarCapitolInfo";
inline constexpr layoutmanifest::Rect kFormRect = {16, 100, 224, 84};
inline constexpr layoutmanifest::Rect kTitleRect = {8, 8, 208, 22};
inline constexpr layoutmanifest::Rect kAboutRect = {12, 36, 200, 18};
inline constexpr layoutmanifest::Rect kInfoRect = {12, 56, 200, 18};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control frame{"GeStaticImage", "WarCapitolFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control title{"GeStaticImage", "WarCapitolTitle", kForm, kTitleRect, {{"Image", "Frame.Title"}}};
  Control caption{"GeStaticText", "WarCapitolCaption", "WarCapitolTitle", {0, 0, kTitleRect.w, kTitleRect.h},
                  {{"Style", "FormCaption"}, {"Text", "城战"}}};
  Control about{"GeStaticText", "WarCapitolAbout", kForm, kAboutRect, {label, {"Text", "王城与守城血盟"}}};
  Control info{"GeStaticText", kInfo, kForm, kInfoRect, {label}};
  return {form, frame, title, caption, about, info};
}

}  // namespace warcapitollayout
