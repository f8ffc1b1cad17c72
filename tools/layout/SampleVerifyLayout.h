// The picture check's form "SampleVerify.fcf" (a script panel): framed by the skin's tooltip
// frame, its caption, the picture ("Dynamics.verify", at its own size), the edit box the code is
// typed into, the commit button and the close button. Its messages go to "SampleVerify_OnMsg".
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace sampleverifylayout {

inline constexpr const char* kFile = "SampleVerify.fcf";
inline constexpr const char* kForm = "SampleVerifyForm";
inline constexpr const char* kInput = "SampleVerifyInput";
inline constexpr const char* kCommit = "SampleVerifyCommit";
inline constexpr layoutmanifest::Rect kFormRect = {16, 300, 208, 112};
inline constexpr layoutmanifest::Rect kCaptionRect = {12, 6, 160, 20};
inline constexpr const char* kClose = "SampleVerifyClose";
inline constexpr layoutmanifest::Rect kCloseRect = {178, 4, 24, 22};
inline constexpr layoutmanifest::Rect kPictureRect = {12, 30, 64, 32};  // the 64 x 32 picture at its size
inline constexpr layoutmanifest::Rect kInputRect = {12, 74, 120, 24};
inline constexpr layoutmanifest::Rect kCommitRect = {140, 74, 56, 24};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}, {"@OnEventRecvMsg", "SampleVerify_OnMsg"}}};
  Control frame{"GeStaticImage", "SampleVerifyFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Tooltip"}}};
  Control caption{"GeStaticText", "SampleVerifyCaption", kForm, kCaptionRect, {{"Text", "请输入图中的字符"}}};
  Control picture{"GeStaticImage", "SampleVerifyPicture", kForm, kPictureRect, {{"Image", "Dynamics.verify"}}};
  Control input{"GeUIRichEditbox", kInput, kForm, kInputRect,
                {{"ShowBG", "true"}, {"AsciiOnly", "true"}, {"MaxLength", "16"}}};
  Control commit{"CommonButton", kCommit, kForm, kCommitRect, {{"Text", "确定"}}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  return {form, frame, caption, picture, input, commit, close};
}

}  // namespace sampleverifylayout
