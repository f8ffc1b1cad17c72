// The script console "winScriptDebug.fcf" every layer loads: a form across the top of the screen
// on the skin's panel frame, drawn over the other forms, hidden above the edge until the console slides in; the output pane
// fills its upper part, the target selector and the input line sit at its bottom (pane and input
// reach the form's right edge once the console stretches them).
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace scriptconsolelayout {

inline constexpr const char* kFile = "winScriptDebug.fcf";
inline constexpr const char* kForm = "ScriptDebugForm";
inline constexpr const char* kOutput = "ScriptDebugOutput";
inline constexpr const char* kInput = "ScriptDebugInput";
inline constexpr const char* kTarget = "ScriptType";
inline constexpr layoutmanifest::Rect kFormRect = {0, 0, 1024, 200};
inline constexpr layoutmanifest::Rect kOutputRect = {12, 10, 1000, 148};
inline constexpr layoutmanifest::Rect kTargetRect = {12, 166, 96, 24};
inline constexpr layoutmanifest::Rect kInputRect = {116, 166, 896, 24};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  // Order 1: over the interface's forms while it shows.
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"Order", "1"}, {"@GamePanelType", "StaticPanel"}}};
  Control frame{"GeStaticImage", "ScriptDebugFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control output{"GeRichText", kOutput, kForm, kOutputRect, {}};
  Control target{"GeUICombox", kTarget, kForm, kTargetRect, {}};
  Control input{"GeMultiEditbox", kInput, kForm, kInputRect, {{"MaxLine", "1"}}};
  return {form, frame, output, target, input};
}

}  // namespace scriptconsolelayout
