// The skill panel's sample layout "winSkillPanel.fcf": the bar form "SkillBarForm" with its 30 slots
// in three rows of ten (the first in the form at its bottom, slots 10..19 and 20..29 in the two row
// windows above it, whose fade tweens "SkillBarAlphaCtrl1"/"2" fade their empty slots), the lock
// box (the skin's "SampleCheck") and the experience bar, narrow enough for an 800-pixel screen; the
// new-spell strip "NewObtainForm" (hidden) with its background, turning centre and four entries;
// the cast bar "IntonateBar" (a progress window, hidden, in a bare form) and the lock hint "Lock_Skill_Form" with
// its two fades. Every window the panel looks up is here once.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace skilllayout {

inline constexpr const char* kFile = "winSkillPanel.fcf";
inline constexpr const char* kForm = "SkillBarForm";
// Slot i of a row lies at x kSlotX + kSlotStep * i of it, y kSlotY; the rows kRowH apart, the
// form's own (slots 0..9) at kFirstRowY, under the frame.
inline constexpr int kSlotX = 16, kSlotY = 5, kSlotSize = 30, kSlotStep = 31;
inline constexpr int kRowH = 36, kFirstRowY = 2 * kRowH, kBarH = 40;
inline constexpr int kFormW = 2 * kSlotX + kSlotStep * 10 + 2, kFormH = kFirstRowY + kBarH;
inline constexpr int kFormX = (1024 - kFormW) / 2, kFormY = 768 - 4 - kFormH;
// The strip: its form, its background (the full width) and its entries (the slot width).
inline constexpr int kStripX = 412, kStripY = kFormY - 52, kStripW = 200, kStripH = 48;
inline constexpr int kStripBgY = 4, kStripBgH = 40;
inline constexpr int kEntryW = 40, kEntryInset = 5;  // each entry's slot 28 pixels inside: the atlas' icons
// The lock box, the skin's check box right of the first row.
inline constexpr int kLockX = kFormW - 18, kLockY = kFirstRowY + 12;
// The cast bar.
inline constexpr int kCastX = 392, kCastY = kStripY - 20, kCastW = 240, kCastH = 16;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", {kFormX, kFormY, kFormW, kFormH}, {{"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticImage", "Frame", kForm, {0, kFirstRowY, kFormW, kBarH}, {{"Image", "Frame.Panel"}}});
  Control first{"GeContainer", "Skill%03d", kForm, {kSlotX, kFirstRowY + kSlotY, kSlotSize, kSlotSize}};
  first.count = 10, first.dx = kSlotStep;
  m.push_back(first);
  const char* rows[2] = {"SkillBarRow2", "SkillBarRow3"};
  const char* fades[2] = {"SkillBarAlphaCtrl1", "SkillBarAlphaCtrl2"};
  for (int r = 0; r < 2; ++r) {
    const int from = 10 + 10 * r;
    m.push_back(Control{"GeStaticImage", rows[r], kForm, {0, kFirstRowY - kRowH * (r + 1), kFormW, kRowH}});
    for (const char* name : {"SkillBg%02d", "Skill%03d", "SkillAcc%02d"}) {
      Control loop{std::string(name) == "Skill%03d" ? "GeContainer" : "GeStaticImage", name, rows[r],
                   {kSlotX, kSlotY, kSlotSize, kSlotSize}};
      loop.count = 10, loop.first = from, loop.dx = kSlotStep;
      m.push_back(loop);
    }
    m.push_back(Control{"GeUIWindowAlphaTimeInterpolator", fades[r], rows[r], {0, 0, 0, 0},
                        {{"StartValue", "0"}, {"EndValue", "1"}, {"Duration", "0.4"}, {"PlayPosition", "0.4"}}});
  }
  m.push_back(Control{"SampleCheck", "LockSkillCheckBox", kForm, {kLockX, kLockY, 16, 16}});
  m.push_back(Control{"GeStaticImage", "PlayerExpbar", kForm, {kSlotX, kFirstRowY + 36, kSlotStep * 10 - 1, 3}});

  m.push_back(Control{"GeForm", "NewObtainForm", "", {kStripX, kStripY, kStripW, kStripH},
                      {{"Visible", "false"}, {"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticImage", "NewObtainBg", "NewObtainForm", {0, kStripBgY, kStripW, kStripBgH},
                      {{"Image", "Frame.Tooltip"}}});
  m.push_back(Control{"GeStaticImage", "NewObtainBg_Center", "NewObtainBg", {0, 0, 16, 16},
                      {{"Image", "Frame.CastBar"}, {"Anchor", "HorzCenter|VertCenter"}}});
  Control entries{"GeStaticImage", "NewObtain%d", "NewObtainForm", {kEntryW / 2, kStripBgY, kEntryW, kStripBgH}};
  entries.count = 4, entries.first = 1, entries.dx = kEntryW;
  m.push_back(entries);
  Control slots{"GeContainer", "NewObtain%d_Slot", "NewObtain%d",
                {kEntryInset, kEntryInset, kEntryW - 2 * kEntryInset, kEntryW - 2 * kEntryInset}};
  slots.count = 4, slots.first = 1;
  m.push_back(slots);

  m.push_back(Control{"GeForm", "IntonateForm", "", {kCastX, kCastY, kCastW, kCastH}, {{"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeProgress", "IntonateBar", "IntonateForm", {0, 0, kCastW, kCastH}, {{"Visible", "false"}}});

  m.push_back(Control{"GeForm", "Lock_Skill_Form", "", {kFormX + kFormW - 220, kFormY - 44, 220, 40},
                      {{"Visible", "false"}, {"@GamePanelType", "StaticPanel"}}});
  m.push_back(Control{"GeStaticText", "LockSkillTips", "Lock_Skill_Form", {0, 0, 220, 40}});
  m.push_back(Control{"GeUIWindowAlphaTimeInterpolator", "LockSkillAlphaControllerStart", "Lock_Skill_Form", {0, 0, 0, 0},
                      {{"TargetIsParent", "true"}, {"StartValue", "0"}, {"EndValue", "1"}, {"Duration", "0.3"}}});
  m.push_back(Control{"GeUIWindowAlphaTimeInterpolator", "LockSkillAlphaControllerEnd", "Lock_Skill_Form", {0, 0, 0, 0},
                      {{"TargetIsParent", "true"}, {"StartValue", "1"}, {"EndValue", "0"}, {"Duration", "2"}}});
  return m;
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace skilllayout
