// The scripts' layout sample "SampleLayout.fcf", a goods row: on the skin's framed panel
// ("Frame.Panel"), a canvas window holding a horizontal box of three containers showing the skin's
// list lines, each with its caption at its top (the kind, the goods' name and its price; the first
// customized, 40 wide, with margins of 4), and a grip at the form's lower left corner
// that widens the form leftwards. Every window but the grip follows the form's size by its anchor
// flags. It stands in the lower right corner left of the pull-down sample, clear of the ferryman,
// the skill bar and the other sample forms; the scripts load it a second into the world.
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace samplelayoutform {

inline constexpr const char* kFile = "SampleLayout.fcf";
inline constexpr const char* kForm = "SampleLayoutForm";
inline constexpr const char* kGrip = "SampleLayoutGrip";
inline constexpr layoutmanifest::Rect kFormRect = {652, 472, 176, 96};
inline constexpr int kInset = 8;  // the canvas window's distance to the form's edges
inline constexpr int kGripSize = 16;
inline constexpr int kMaxWidth = 260;
// The first container: customized, its width and its four margins.
inline constexpr int kCustomWidth = 40;
inline constexpr int kMargin = 4;
// The three containers' images, left to right.
inline constexpr const char* kImages[3] = {"Frame.LineEven", "Frame.LineOdd", "Frame.LineSelect"};
// Their captions, 4 pixels inside their top left corner, as wide as the container less 8.
inline constexpr const char* kCaptions[3] = {"剑", "青锋剑", "120文"};
inline constexpr int kCaptionInset = 4, kCaptionHeight = 16;

// The containers' rects in the box (x, y, w, h) when the form is formWidth wide: the first keeps its
// width inside its margins, the other two share the rest.
inline layoutmanifest::Rect CellRect(int index, int formWidth) {
  const int boxW = formWidth - 2 * kInset, boxH = kFormRect.h - 2 * kInset;
  const int fixed = kMargin + kCustomWidth + kMargin;
  const int share = (boxW - fixed) / 2;
  if (index == 0) return {kMargin, kMargin, kCustomWidth, boxH - 2 * kMargin};
  return {fixed + (index - 1) * share, 0, share, boxH};
}

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> all[] = {
      {"AnchorAtTop", "true"}, {"AnchorAtBottom", "true"}, {"AnchorAtLeft", "true"}, {"AnchorAtRight", "true"}};
  const auto anchored = [&all](Control c) {
    c.properties.insert(c.properties.begin(), std::begin(all), std::end(all));
    return c;
  };
  const int canvasW = kFormRect.w - 2 * kInset, canvasH = kFormRect.h - 2 * kInset;
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", kForm, "", kFormRect, {{"Visible", "false"}}});
  m.push_back(anchored(Control{"GeStaticImage", "SampleLayoutFrame", kForm, {0, 0, kFormRect.w, kFormRect.h},
                               {{"Image", "Frame.Panel"}}}));
  m.push_back(anchored(Control{"GeCanvasWindow", "SampleLayoutCanvas", kForm, {kInset, kInset, canvasW, canvasH}, {}}));
  m.push_back(anchored(Control{"GeHBoxLayout", "SampleLayoutBox", "SampleLayoutCanvas", {0, 0, canvasW, canvasH}, {}}));
  for (int i = 0; i < 3; ++i) {
    const std::string cell = "SampleLayoutCell" + std::to_string(i);
    // Each container's picture has the container's layout-file size and follows its size changes.
    const layoutmanifest::Rect r = i == 0 ? layoutmanifest::Rect{0, 0, kCustomWidth, canvasH}
                                          : layoutmanifest::Rect{0, 0, 10, 10};
    Control box{"GeBoxContainer", cell, "SampleLayoutBox", r, {}};
    if (i == 0) {
      const std::string margin = std::to_string(kMargin);
      box.properties = {{"Customized", "true"},
                        {"MarginLeft", margin},
                        {"MarginTop", margin},
                        {"MarginRight", margin},
                        {"MarginBottom", margin}};
    }
    m.push_back(box);
    m.push_back(anchored(Control{"GeStaticImage", "SampleLayoutSwatch" + std::to_string(i), cell, {0, 0, r.w, r.h},
                                 {{"Image", kImages[i]}}}));
    Control caption{"GeStaticText",
                    "SampleLayoutCaption" + std::to_string(i),
                    cell,
                    {kCaptionInset, kCaptionInset, r.w - 2 * kCaptionInset, kCaptionHeight},
                    {{"AnchorAtTop", "true"},
                     {"AnchorAtBottom", "false"},
                     {"AnchorAtLeft", "true"},
                     {"AnchorAtRight", "true"},
                     {"Style", "V5_Glob_TextLabel_Left"},
                     {"Text", kCaptions[i]}}};
    m.push_back(caption);
  }
  m.push_back(Control{"GeSizableLocator",
                      kGrip,
                      kForm,
                      {0, kFormRect.h - kGripSize, kGripSize, kGripSize},
                      {{"AnchorAtTop", "false"},
                       {"AnchorAtBottom", "true"},
                       {"LeftLocator", "true"},
                       {"MinWidth", std::to_string(kFormRect.w)},
                       {"MaxWidth", std::to_string(kMaxWidth)}}});
  return m;
}

inline std::string Text() { return layoutmanifest::Write(Manifest()); }

}  // namespace samplelayoutform
