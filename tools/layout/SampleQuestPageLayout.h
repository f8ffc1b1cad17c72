// The quest page "SampleQuestPage.fcf" (a script form) that a quest row of the NPC's dialog opens:
// framed by the skin's panel, the quest's title, its page text laid out as hypertext, the
// accept or hand-in button and the close button. Its messages go to "SampleQuestPage_OnMsg".
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace samplequestpagelayout {

inline constexpr const char* kFile = "SampleQuestPage.fcf";
inline constexpr const char* kForm = "SampleQuestPageForm";
inline constexpr const char* kTitle = "SampleQuestPageTitle";
inline constexpr const char* kText = "SampleQuestPageText";
inline constexpr const char* kAction = "SampleQuestPageAction";
inline constexpr const char* kClose = "SampleQuestPageClose";
// Where the NPC's dialog stands, so that the page takes its place.
inline constexpr layoutmanifest::Rect kFormRect = {200, 200, 400, 340};
inline constexpr layoutmanifest::Rect kTitleRect = {16, 10, 336, 22};
inline constexpr layoutmanifest::Rect kCloseRect = {366, 8, 24, 22};
inline constexpr layoutmanifest::Rect kTextRect = {16, 40, 368, 240};
inline constexpr layoutmanifest::Rect kActionRect = {296, 296, 88, 28};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect,
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}, {"@OnEventRecvMsg", "SampleQuestPage_OnMsg"}}};
  Control frame{"GeStaticImage", "SampleQuestPageFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control title{"GeStaticText", kTitle, kForm, kTitleRect, {{"Style", "V5_Glob_TextLabel_Left"}}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  Control text{"GuiRichText", kText, kForm, kTextRect, {}};
  Control action{"CommonButton", kAction, kForm, kActionRect, {{"Text", "接受"}}};
  return {form, frame, title, close, text, action};
}

}  // namespace samplequestpagelayout
