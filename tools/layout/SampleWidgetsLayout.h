// The scripts' sample widgets "SampleWidgets.fcf", the armoury: on the skin's framed panel
// ("Frame.Panel"), the column captions over a list view of two columns (the weapons and their
// counts), a combo box of the kinds, a check box drawn by "SampleCheck" (the skin's check boxes)
// with its label, and the forging skill's progress bar (the skin's experience fill over its bar
// back) after its label. The scripts load it in the world, fill three rows and the combo, check the
// box and set the bar to 3 of 5.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplewidgetslayout {

inline constexpr const char* kFile = "SampleWidgets.fcf";
inline constexpr const char* kForm = "SampleWidgetsForm";
inline constexpr layoutmanifest::Rect kFormRect = {16, 400, 180, 140};
// In the form.
inline constexpr layoutmanifest::Rect kNameCaptionRect = {12, 6, 80, 16};
inline constexpr layoutmanifest::Rect kCountCaptionRect = {98, 6, 70, 16};
inline constexpr layoutmanifest::Rect kListRect = {8, 24, 164, 58};
inline constexpr layoutmanifest::Rect kComboRect = {8, 88, 96, 20};
inline constexpr layoutmanifest::Rect kCheckRect = {110, 88, 20, 20};
inline constexpr layoutmanifest::Rect kCheckLabelRect = {132, 90, 40, 16};
inline constexpr layoutmanifest::Rect kBarLabelRect = {8, 114, 34, 16};
inline constexpr layoutmanifest::Rect kBarRect = {44, 116, 128, 14};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control frame{"GeStaticImage", "SampleWidgetsFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control list{"GeListview", "SampleWidgetsList", kForm, kListRect, {{"@Column", "86|Left|86|Left"}}};
  Control combo{"GeUICombox", "SampleWidgetsCombo", kForm, kComboRect, {}};
  Control check{"SampleCheck", "SampleWidgetsCheck", kForm, kCheckRect, {}};
  Control bar{"GeProgress", "SampleWidgetsBar", kForm, kBarRect, {{"Background", "Frame.BarBack"}, {"Image", "Frame.ExpBar"}}};
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  Control name{"GeStaticText", "SampleWidgetsNameCaption", kForm, kNameCaptionRect, {label, {"Text", "兵器"}}};
  Control count{"GeStaticText", "SampleWidgetsCountCaption", kForm, kCountCaptionRect, {label, {"Text", "数量"}}};
  Control checkLabel{"GeStaticText", "SampleWidgetsCheckLabel", kForm, kCheckLabelRect, {label, {"Text", "可用"}}};
  Control barLabel{"GeStaticText", "SampleWidgetsBarLabel", kForm, kBarLabelRect, {label, {"Text", "熟练"}}};
  return {form, frame, name, count, list, combo, check, checkLabel, barLabel, bar};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplewidgetslayout
