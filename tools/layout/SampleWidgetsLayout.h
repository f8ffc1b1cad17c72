// The scripts' sample widgets "SampleWidgets.fcf": on the skin's framed panel ("Frame.Panel"), a
// list view of two columns, a combo box, a check box drawn by "SampleCheck" (the skin's check
// boxes) and a progress bar, the skin's experience fill over its bar back. The scripts load it in
// the world, fill three rows and the combo, check the box and set the bar to 3 of 5.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplewidgetslayout {

inline constexpr const char* kFile = "SampleWidgets.fcf";
inline constexpr const char* kForm = "SampleWidgetsForm";
inline constexpr layoutmanifest::Rect kFormRect = {16, 420, 180, 120};
// In the form.
inline constexpr layoutmanifest::Rect kListRect = {8, 8, 164, 58};
inline constexpr layoutmanifest::Rect kComboRect = {8, 70, 100, 20};
inline constexpr layoutmanifest::Rect kCheckRect = {124, 70, 20, 20};
inline constexpr layoutmanifest::Rect kBarRect = {8, 96, 164, 14};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control frame{"GeStaticImage", "SampleWidgetsFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control list{"GeListview", "SampleWidgetsList", kForm, kListRect, {{"@Column", "86|Left|86|Left"}}};
  Control combo{"GeUICombox", "SampleWidgetsCombo", kForm, kComboRect, {}};
  Control check{"SampleCheck", "SampleWidgetsCheck", kForm, kCheckRect, {}};
  Control bar{"GeProgress", "SampleWidgetsBar", kForm, kBarRect, {{"Background", "Frame.BarBack"}, {"Image", "Frame.ExpBar"}}};
  return {form, frame, list, combo, check, bar};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplewidgetslayout
