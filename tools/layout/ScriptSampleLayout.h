// The scripts' own sample form "ScriptSample.fcf", the post station's letter: one form framed by the
// skin's panel, left of the quest trace and clear of the other sample forms and the sample hint:
// the skin's title strip with the form's caption, the letter's line, a line the scripts fill (how
// many messages its handler has had) and the close button. The scripts load it two
// seconds into the world (shown with the other sample forms on J); its messages go to
// "ScriptSample_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace scriptsamplelayout {

inline constexpr const char* kFile = "ScriptSample.fcf";
inline constexpr const char* kForm = "ScriptSampleForm";
inline constexpr const char* kButton = "ScriptSampleButton";
inline constexpr const char* kInfo = "ScriptSampleInfo";
inline constexpr layoutmanifest::Rect kFormRect = {640, 190, 180, 110};
// In the form: the title strip on top, two text lines, the button at the bottom's middle.
inline constexpr layoutmanifest::Rect kTitleRect = {8, 8, 164, 22};
inline constexpr layoutmanifest::Rect kAboutRect = {12, 34, 156, 18};
inline constexpr layoutmanifest::Rect kInfoRect = {12, 54, 156, 18};
inline constexpr layoutmanifest::Rect kButtonRect = {50, 76, 80, 28};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "ScriptSample_OnMsg"}}};
  Control frame{"GeStaticImage", "ScriptSampleFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control title{"GeStaticImage", "ScriptSampleTitle", kForm, kTitleRect, {{"Image", "Frame.Title"}}};
  Control caption{"GeStaticText", "ScriptSampleCaption", "ScriptSampleTitle", {0, 0, kTitleRect.w, kTitleRect.h},
                  {{"Style", "FormCaption"}, {"Text", "驿站来信"}}};
  Control about{"GeStaticText", "ScriptSampleAbout", kForm, kAboutRect, {label, {"Text", "家书一封，请到渡口取"}}};
  Control info{"GeStaticText", kInfo, kForm, kInfoRect, {label}};
  Control button{"CommonButton", kButton, kForm, kButtonRect, {{"Text", "关闭"}}};
  return {form, frame, title, caption, about, info, button};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace scriptsamplelayout
