// The scripts' own sample form "ScriptSample.fcf": one form framed by the skin's panel with a button,
// left of the quest trace and clear of the other sample forms and the sample hint. The scripts load
// it two seconds into the world (shown with the other sample forms on J); its messages go to
// "ScriptSample_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace scriptsamplelayout {

inline constexpr const char* kFile = "ScriptSample.fcf";
inline constexpr const char* kForm = "ScriptSampleForm";
inline constexpr const char* kButton = "ScriptSampleButton";
inline constexpr layoutmanifest::Rect kFormRect = {640, 190, 180, 100};
inline constexpr layoutmanifest::Rect kButtonRect = {50, 62, 80, 28};  // in the form

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "ScriptSample_OnMsg"}}};
  Control frame{"GeStaticImage", "ScriptSampleFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control button{"CommonButton", kButton, kForm, kButtonRect, {{"Text", "OK"}}};
  return {form, frame, button};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace scriptsamplelayout
