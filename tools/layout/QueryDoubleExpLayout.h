// The double-experience query "windouble.fcf": a small framed form with its rich text (the
// template the panel fills with the role's name, hours and minutes), a close button at its top
// right and an OK button below the text.
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace querydoubleexplayout {

inline constexpr const char* kFile = "windouble.fcf";
inline constexpr const char* kForm = "QueryDoubleExpForm";
inline constexpr const char* kText = "QueryDoubleExpRichText";
inline constexpr const char* kClose = "QueryDoubleExpClose";
inline constexpr const char* kOk = "btnQueryDoubleExp";
inline constexpr const char* kTemplate = "%s，你存储的双倍经验时间还有%d小时%d分钟。";
inline constexpr layoutmanifest::Rect kFormRect = {352, 300, 320, 140};
inline constexpr layoutmanifest::Rect kTextRect = {16, 36, 288, 48};
inline constexpr layoutmanifest::Rect kCloseRect = {288, 8, 24, 24};
inline constexpr layoutmanifest::Rect kOkRect = {124, 96, 72, 28};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}};
  Control frame{"GeStaticImage", "QueryDoubleExpFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control text{"GeRichText", kText, kForm, kTextRect, {{"Text", kTemplate}}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  Control ok{"CommonButton", kOk, kForm, kOkRect, {{"Text", "确定"}}};
  return {form, frame, text, close, ok};
}

}  // namespace querydoubleexplayout
