// The pull-down list sample "SamplePulldown.fcf": on the skin's framed panel ("Frame.Panel"), the
// list "SamplePulldownList" ("CacheCount" 8) that the client's sample hook fills with 300 entries.
// It stands in the right column below the companion's frame, the layout sample left of it, clear of
// the ferryman; the scripts load and open it with the layout sample. Its bars are 48 high (the sample
// scripts' "GetPulldownPosotion" rectangle 0), so no more than eight of them reach into the list.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplepulldownlayout {

inline constexpr const char* kFile = "SamplePulldown.fcf";
inline constexpr const char* kForm = "SamplePulldownForm";
inline constexpr const char* kList = "SamplePulldownList";
inline constexpr layoutmanifest::Rect kFormRect = {832, 472, 176, 256};
inline constexpr int kInset = 8;
inline constexpr layoutmanifest::Rect kListRect = {kInset, kInset, 160, 240};  // in the form
inline constexpr int kCache = 8;
inline constexpr int kBarHeight = 48;
inline constexpr int kScrollBarWidth = 18;  // "UIRes.lua"'s default width

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}};
  Control frame{"GeStaticImage", "SamplePulldownFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                {{"Image", "Frame.Panel"}}};
  Control list{"GeUIPulldown", kList, kForm, kListRect, {{"CacheCount", std::to_string(kCache)}}};
  return {form, frame, list};
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplepulldownlayout
