// The scripts' sample item slots "SampleSlots.fcf": a form of three goods containers in a column,
// each on the skin's slot rim ("Frame.Slot", kRimOut wider on each side), and the skin's glow
// ("Frame.Glow00", "Frame.Glow01") animated below them, between the quest list and the middle
// panels. The scripts load it in the world, put goods 1 (count 5) in the first slot, start its
// cool-down and play the animation.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace sampleslotslayout {

inline constexpr const char* kFile = "SampleSlots.fcf";
inline constexpr const char* kForm = "SampleSlotsForm";
inline constexpr layoutmanifest::Rect kFormRect = {246, 300, 112, 190};
// 40 pixels inside the container's margin: the size at which icons are drawn from their own file,
// which the sample writes at that size.
inline constexpr int kSlotSize = 42;
inline constexpr int kSlotStep = 46;
// The first slot, in the form; the others follow kSlotStep below.
inline constexpr layoutmanifest::Rect kSlotRect = {4, 4, kSlotSize, kSlotSize};
inline constexpr layoutmanifest::Rect kAniRect = {4, 146, 40, 40};
inline constexpr int kRimOut = 2;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control rims{"GeStaticImage", "SampleSlotRim%d", kForm,
               {kSlotRect.x - kRimOut, kSlotRect.y - kRimOut, kSlotSize + 2 * kRimOut, kSlotSize + 2 * kRimOut},
               {{"Image", "Frame.Slot"}}};
  rims.count = 3;
  rims.first = 1;
  rims.dy = kSlotStep;
  Control slots{"GeContainer", "SampleSlot%d", kForm, kSlotRect, {}};
  slots.count = 3;
  slots.first = 1;
  slots.dy = kSlotStep;
  Control ani{"GeAniImage", "SampleSlotsAni", kForm, kAniRect,
              {{"AniImage", "Frame.Glow"}, {"FrameCount", "2"}, {"Interval", "0.6"}}};
  return {form, rims, slots, ani};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace sampleslotslayout
