// The scripts' line list sample "SampleLines.fcf": on the skin's framed panel ("Frame.Panel"), a
// line list scrolled by the program (mode "Normal", 4 pixels between lines) whose hidden line
// template is the skin's even line ("Frame.LineEven") with a text, and under it a touch box in the
// skin's button images with a caption inside: the ferry's timetable. The scripts load it a second
// into the world, add twelve lines, one an hour of the day (every second the skin's odd line, the
// last its selected line), scroll to
// the last line's bottom and log the arrival (1110) and the touch box's click (103). It stands
// right of the follow's status line and the mate's head, above the slots' form, clear of the bag, the cast bar and the other
// sample forms.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplelineslayout {

inline constexpr const char* kFile = "SampleLines.fcf";
inline constexpr const char* kForm = "SampleLinesForm";
inline constexpr const char* kList = "SampleLinesList";
inline constexpr const char* kTouch = "SampleLinesTouch";
inline constexpr layoutmanifest::Rect kFormRect = {304, 84, 112, 192};
// In the form.
inline constexpr layoutmanifest::Rect kListRect = {8, 8, 96, 120};
inline constexpr layoutmanifest::Rect kTouchRect = {8, 136, 96, 44};
// In the touch box: the caption on its right, clear of its middle (where the run script presses).
inline constexpr layoutmanifest::Rect kCaptionRect = {56, 12, 38, 20};
// In each line: its text (the hour and the boat's doing), right of the line's left quarter.
inline constexpr const char* kRowText = "SampleLinesRowText";
inline constexpr layoutmanifest::Rect kRowTextRect = {40, 4, 54, 16};
inline constexpr int kLineHeight = 24;
inline constexpr int kLineSpace = 4;
inline constexpr int kLines = 12;
// The animated scroll's speed (pixels a second) and where it ends: the last line at the bottom.
inline constexpr int kSpeed = 100;
inline constexpr int kContentHeight = kLines * kLineHeight + (kLines - 1) * kLineSpace;
inline constexpr int kBottomOffset = kContentHeight - kListRect.h;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "SampleLines_OnMsg"}}});
  m.push_back(Control{"GeStaticImage", "SampleLinesFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                      {{"Image", "Frame.Panel"}}});
  m.push_back(Control{"GuiListviewEx", kList, kForm, kListRect,
                      {{"ScrollMode", "Normal"}, {"LineSpace", std::to_string(kLineSpace)}}});
  m.push_back(Control{"GeStaticImage", "SampleLinesRow", kList, {0, 0, kListRect.w, kLineHeight},
                      {{"Image", "Frame.LineEven"}, {"Visible", "false"}, {"@LvLineName", "Row"}}});
  m.push_back(Control{"GeStaticText", kRowText, "SampleLinesRow", kRowTextRect, {{"Style", "V5_Glob_TextLabel_Left"}}});
  m.push_back(Control{"GuiTouchBox", kTouch, kForm, kTouchRect,
                      {{"NormalImage", "Frame.ButtonNormal"},
                       {"HoverImage", "Frame.ButtonHover"},
                       {"PushImage", "Frame.ButtonPush"},
                       {"DisableImage", "Frame.ButtonDisable"}}});
  m.push_back(Control{"GeStaticText", "SampleLinesTouchText", kTouch, kCaptionRect, {{"Text", "船期"}}});
  return m;
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplelineslayout
