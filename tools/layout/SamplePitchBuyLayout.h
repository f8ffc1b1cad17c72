// The stall form "SamplePitchBuy.fcf" (a script form) that shows a looked-at stall: framed by the
// skin's tooltip frame, the stall's owner as its title, the close button, and the places with
// their prices and the purchase log laid out as rich text. Its messages go to
// "SamplePitchBuy_OnMsg".
#pragma once
#include "tools/layout/LayoutManifest.h"

namespace samplepitchbuylayout {

inline constexpr const char* kFile = "SamplePitchBuy.fcf";
inline constexpr const char* kForm = "SamplePitchBuyForm";
inline constexpr const char* kTitle = "SamplePitchBuyTitle";
inline constexpr const char* kGoods = "SamplePitchBuyGoods";
inline constexpr const char* kClose = "SamplePitchBuyClose";
inline constexpr layoutmanifest::Rect kFormRect = {40, 240, 300, 180};
inline constexpr layoutmanifest::Rect kTitleRect = {10, 8, 250, 24};
inline constexpr layoutmanifest::Rect kCloseRect = {268, 6, 24, 22};
inline constexpr layoutmanifest::Rect kGoodsRect = {10, 36, 280, 136};

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  Control form{"GeForm", kForm, "", kFormRect,
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}, {"@OnEventRecvMsg", "SamplePitchBuy_OnMsg"}}};
  Control frame{"GeStaticImage", "SamplePitchBuyFrame", kForm, {0, 0, kFormRect.w, kFormRect.h}, {{"Image", "Frame.Tooltip"}}};
  Control title{"GeStaticText", kTitle, kForm, kTitleRect, {}};
  Control close{"CommonButton", kClose, kForm, kCloseRect, {{"Text", "X"}}};
  // the purchase log's lines wrap at the form's width
  Control goods{"GeRichText", kGoods, kForm, kGoodsRect, {{"AutoWrap", "true"}}};
  return {form, frame, title, close, goods};
}

}  // namespace samplepitchbuylayout
