// The sample's family bubble bar "SampleFamilyBubble.fcf": a short strip in the skin's inset frame
// at the bottom of the screen right of the chat box, holding the skin's common button "FamilyBubble" (no caption) while
// a family invitation waits. Its messages go to "SampleFamilyBubble_OnMsg".
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace samplefamilybubblelayout {

inline constexpr const char* kFile = "SampleFamilyBubble.fcf";
inline constexpr const char* kForm = "SampleFamilyBubbleBar";
inline constexpr const char* kBubble = "FamilyBubble";
inline constexpr layoutmanifest::Rect kFormRect = {232, 688, 100, 28};
inline constexpr layoutmanifest::Rect kBubbleRect = {6, 6, 32, 16};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "SampleFamilyBubble_OnMsg"}}};
  Control frame{"GeStaticImage", "SampleFamilyBubbleFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Inset"}}};
  Control bubble{"CommonButton", kBubble, kForm, kBubbleRect, {}};
  return {form, frame, bubble};
}

}  // namespace samplefamilybubblelayout
