// The scripts' sample widgets "SampleWidgets.fcf": on a frame in the even line colour of
// "ui/rows.tga", a list view of two columns, a combo box, a check box drawn by "SampleCheck" (its
// mark in the NPC function icon's colour) and a progress bar filled in the odd line colour. The
// scripts load it in the world, fill three rows and the combo, check the box and set the bar to
// 3 of 5.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplewidgetslayout {

inline constexpr const char* kFile = "SampleWidgets.fcf";
inline constexpr const char* kForm = "SampleWidgetsForm";
inline constexpr layoutmanifest::Rect kFormRect = {16, 420, 180, 120};
// In the form.
inline constexpr layoutmanifest::Rect kListRect = {4, 4, 172, 60};
inline constexpr layoutmanifest::Rect kComboRect = {4, 68, 100, 20};
inline constexpr layoutmanifest::Rect kCheckRect = {120, 68, 20, 20};
inline constexpr layoutmanifest::Rect kBarRect = {4, 96, 150, 16};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control frame{"GeStaticImage", "SampleWidgetsFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Rows.Even"}}};
  Control list{"GeListview", "SampleWidgetsList", kForm, kListRect, {{"@Column", "86|Left|86|Left"}}};
  Control combo{"GeUICombox", "SampleWidgetsCombo", kForm, kComboRect, {}};
  Control check{"SampleCheck", "SampleWidgetsCheck", kForm, kCheckRect, {}};
  Control bar{"GeProgress", "SampleWidgetsBar", kForm, kBarRect, {{"Image", "Rows.Odd"}}};
  return {form, frame, list, combo, check, bar};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplewidgetslayout
