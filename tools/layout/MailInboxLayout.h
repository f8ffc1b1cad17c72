// The sample's mailbox panel "MailInbox.fcf": one form framed by the skin's panel on the left under
// the head: the skin's title strip with its caption, a line with the first mail's sender and title
// and a line with its content and attachments. The mail script loads and opens it when the
// mailbox is switched on ("AxInBoxSwitchPanel") and fills it on every list change; the close button
// in the title strip's right end closes it ("MailInbox_OnMsg").
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace mailinboxlayout {

inline constexpr const char* kFile = "MailInbox.fcf";
inline constexpr const char* kForm = "MailInboxForm";
inline constexpr const char* kHead = "MailInboxHead";
inline constexpr const char* kBody = "MailInboxBody";
inline constexpr const char* kClose = "MailInboxClose";
inline constexpr layoutmanifest::Rect kFormRect = {16, 196, 240, 84};
inline constexpr layoutmanifest::Rect kTitleRect = {8, 8, 224, 22};
inline constexpr layoutmanifest::Rect kHeadRect = {12, 36, 216, 18};
inline constexpr layoutmanifest::Rect kBodyRect = {12, 56, 216, 18};
inline constexpr layoutmanifest::Rect kCloseRect = {210, 8, 22, 22};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> label{"Style", "V5_Glob_TextLabel_Left"};
  Control form{"GeForm", kForm, "", kFormRect,
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}, {"@OnEventRecvMsg", "MailInbox_OnMsg"}}};
  Control frame{"GeStaticImage", "MailInboxFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Panel"}}};
  Control title{"GeStaticImage", "MailInboxTitle", kForm, kTitleRect, {{"Image", "Frame.Title"}}};
  Control caption{"GeStaticText", "MailInboxCaption", "MailInboxTitle", {0, 0, kTitleRect.w, kTitleRect.h},
                  {{"Style", "FormCaption"}, {"Text", "邮件"}}};
  Control head{"GeStaticText", kHead, kForm, kHeadRect, {label}};
  Control body{"GeStaticText", kBody, kForm, kBodyRect, {label}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  return {form, frame, title, caption, head, body, close};
}

}  // namespace mailinboxlayout
