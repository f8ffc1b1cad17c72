// The scripts' own sample form "ScriptSample.fcf": one form in the sample colour of "ui/rows.tga"
// with a button, below the mini-map and clear of the other sample forms and the sample
// hint. The scripts load it two seconds into the world; its messages go to "ScriptSample_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace scriptsamplelayout {

inline constexpr const char* kFile = "ScriptSample.fcf";
inline constexpr const char* kForm = "ScriptSampleForm";
inline constexpr const char* kButton = "ScriptSampleButton";
inline constexpr layoutmanifest::Rect kFormRect = {824, 196, 180, 100};
inline constexpr layoutmanifest::Rect kButtonRect = {50, 62, 80, 28};  // in the form

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "ScriptSample_OnMsg"}}};
  Control frame{"GeStaticImage", "ScriptSampleFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Rows.ScriptSample"}}};
  Control button{"CommonButton", kButton, kForm, kButtonRect, {{"Text", "OK"}}};
  return {form, frame, button};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace scriptsamplelayout
