// The field-boss inquiry "winFieldBossInquiry.fcf": a framed form with the maps of the demons and
// of the demon kings side by side and its two buttons below them.
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace fieldbossinquirylayout {

inline constexpr const char* kFile = "winFieldBossInquiry.fcf";
inline constexpr const char* kForm = "winFieldBossInquiry";
inline constexpr layoutmanifest::Rect kFormRect = {312, 200, 400, 300};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}};
  Control frame{"GeStaticImage", "FieldBossInquiryFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control demons{"GeStaticText", "FieldBossInquiryYMMaps", kForm, {16, 16, 176, 220}, {}};
  Control kings{"GeStaticText", "FieldBossInquiryYWMaps", kForm, {208, 16, 176, 220}, {}};
  Control inquire{"CommonButton", "btnBossInquiryCha", kForm, {96, 252, 88, 28}, {{"Text", "查询"}}};
  Control goodbye{"CommonButton", "btnBossInquiryGoodbye", kForm, {216, 252, 88, 28}, {{"Text", "再见"}}};
  return {form, frame, demons, kings, inquire, goodbye};
}

}  // namespace fieldbossinquirylayout
