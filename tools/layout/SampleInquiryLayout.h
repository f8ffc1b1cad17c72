// The treasure event's inquiry form "SampleInquiry.fcf" (the field-boss inquiry's script panel):
// above the chat, clear of the notice board and the welcome box, framed by the skin's tooltip
// frame, its two lines (the maps of demons and of demon kings, filled by the scripts) and the
// close button at the top right. Its messages go to "SampleInquiry_OnMsg".
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace sampleinquirylayout {

inline constexpr const char* kFile = "SampleInquiry.fcf";
inline constexpr const char* kForm = "SampleInquiryForm";
inline constexpr const char* kClose = "SampleInquiryClose";
inline constexpr layoutmanifest::Rect kFormRect = {16, 520, 264, 72};
inline constexpr layoutmanifest::Rect kDemonsRect = {12, 8, 216, 24};
inline constexpr layoutmanifest::Rect kKingsRect = {12, 38, 216, 24};
inline constexpr layoutmanifest::Rect kCloseRect = {236, 6, 22, 22};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "SampleInquiry_OnMsg"}}};
  Control frame{"GeStaticImage", "SampleInquiryFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Tooltip"}}};
  Control demons{"GeStaticText", "SampleInquiryDemons", kForm, kDemonsRect, {}};
  Control kings{"GeStaticText", "SampleInquiryKings", kForm, kKingsRect, {}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  return {form, frame, demons, kings, close};
}

}  // namespace sampleinquirylayout
