// The interface skin "ui/frame.tga" (256 x 128, imageset "Frame"): a panel frame with rounded
// corners, a light border and a dark centre that hides the scene but for a faint shimmer; a tooltip's, an inset field's, a slot's and
// the portrait's frames; a button in its four states (a bevelled gradient each); the title strip and
// the tabs on and off; the bars' backs and their life, mana, experience and cast fills (the cast bar's
// blue, red and green too); the close button, check and radio boxes and the scroll bar's arrows and
// thumb; the list lines (even, odd and selected), the NPC menu's function mark, the two frames of the
// slots' glow, a spell's learn effect, the ground labels' plates, the text caret, a locked side's
// cover, the refine stars (filled and empty) and the tree lists' fold marks.
// Texel(x, y) is the texture's pixel, so tests compute what a drawn image must show; Sampled what
// the interface's linear filtering draws of an image between its texel centres.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sampleframe {

constexpr int kWidth = 256;
constexpr int kHeight = 128;

struct Image {
  const char* name;
  int x, y, w, h;
  int edge;          // nine-grid edges, left and right
  int edgeV;         // top and bottom
  int pad = 0;       // texels around the image repeating its edge, so filtering never reaches a neighbour
};

// The images, as "UI/Config/Imageset/Frame.fcf" names them.
inline constexpr Image kPanel = {"Panel", 0, 0, 32, 32, 8, 8};
inline constexpr Image kTooltip = {"Tooltip", 32, 0, 32, 32, 8, 8};
inline constexpr Image kInset = {"Inset", 64, 0, 32, 32, 4, 4};
inline constexpr Image kSlot = {"Slot", 96, 0, 32, 32, 4, 4};
inline constexpr Image kButtonNormal = {"ButtonNormal", 0, 32, 32, 16, 6, 5};
inline constexpr Image kButtonHover = {"ButtonHover", 32, 32, 32, 16, 6, 5};
inline constexpr Image kButtonPush = {"ButtonPush", 64, 32, 32, 16, 6, 5};
inline constexpr Image kButtonDisable = {"ButtonDisable", 96, 32, 32, 16, 6, 5};
inline constexpr Image kTitle = {"Title", 0, 48, 64, 16, 8, 0};
inline constexpr Image kTabOn = {"TabOn", 64, 48, 32, 16, 6, 0};
inline constexpr Image kTabOff = {"TabOff", 96, 48, 32, 16, 6, 0};
// The bars, stretched along their length: each in a 34 x 10 cell with its edge repeated around it.
inline constexpr Image kBarBack = {"BarBack", 129, 1, 32, 8, 2, 2, 1};
inline constexpr Image kLifeBar = {"LifeBar", 163, 1, 32, 8, 0, 0, 1};
inline constexpr Image kManaBar = {"ManaBar", 197, 1, 32, 8, 0, 0, 1};
inline constexpr Image kExpBar = {"ExpBar", 129, 11, 32, 8, 0, 0, 1};
inline constexpr Image kCastBar = {"CastBar", 163, 11, 32, 8, 0, 0, 1};
inline constexpr Image kCastBlue = {"CastBlue", 197, 11, 32, 8, 0, 0, 1};
inline constexpr Image kCastRed = {"CastRed", 129, 21, 32, 8, 0, 0, 1};
inline constexpr Image kCastGreen = {"CastGreen", 163, 21, 32, 8, 0, 0, 1};
// The cast bar's backs: dark while casting, lit when the cast is done.
inline constexpr Image kCastBack = {"CastBack", 197, 21, 32, 8, 3, 3, 1};
inline constexpr Image kCastLight = {"CastLight", 129, 31, 32, 8, 3, 3, 1};
inline constexpr Image kClose = {"Close", 0, 80, 16, 16, 0, 0};
inline constexpr Image kCheckOff = {"CheckOff", 16, 80, 16, 16, 0, 0};
inline constexpr Image kCheckOn = {"CheckOn", 32, 80, 16, 16, 0, 0};
inline constexpr Image kRadioOff = {"RadioOff", 48, 80, 16, 16, 0, 0};
inline constexpr Image kRadioOn = {"RadioOn", 64, 80, 16, 16, 0, 0};
inline constexpr Image kScrollUp = {"ScrollUp", 80, 80, 16, 16, 0, 0};
inline constexpr Image kScrollDown = {"ScrollDown", 96, 80, 16, 16, 0, 0};
inline constexpr Image kScrollThumb = {"ScrollThumb", 112, 80, 16, 16, 4, 4};
inline constexpr Image kPortrait = {"Portrait", 0, 96, 32, 32, 8, 8};
inline constexpr Image kNotice = {"Notice", 32, 96, 64, 32, 24, 0};
// The list lines: opaque, a lighter top line over a flat centre, each in a 32 x 8 cell. The edge
// rows (two) hold the line and a row of the centre, so the stretched centre never blends the line in.
inline constexpr Image kLineEven = {"LineEven", 33, 73, 30, 6, 0, 2, 1};
inline constexpr Image kLineOdd = {"LineOdd", 65, 73, 30, 6, 0, 2, 1};
inline constexpr Image kLineSelect = {"LineSelect", 97, 73, 30, 6, 0, 2, 1};
inline constexpr Image kFuncMark = {"FuncMark", 96, 96, 16, 16, 0, 0};
// "Glow" + two digits: the frames of an animated image.
inline constexpr Image kGlow00 = {"Glow00", 112, 96, 16, 16, 4, 4};
inline constexpr Image kGlow01 = {"Glow01", 96, 112, 16, 16, 4, 4};
inline constexpr Image kCaret = {"Caret", 113, 113, 2, 14, 0, 0, 1};
// A spell just learned: gold light along the slot's edges and a glint at each corner over a faint
// veil, so the icon shows through.
inline constexpr Image kLearn00 = {"Learn00", 129, 41, 32, 32, 0, 0, 1};
// The ground labels' plates: a dark rounded plate with a thin gold rim, lighter when hovered.
inline constexpr Image kLabel = {"Label", 163, 41, 32, 16, 5, 5, 1};
inline constexpr Image kLabelHover = {"LabelHover", 197, 41, 32, 16, 5, 5, 1};
// A locked side's cover: an even dark veil, so what lies under it shows dimmed.
inline constexpr Image kCover = {"Cover", 164, 76, 32, 32, 0, 0, 1};
// The refine stars: a gold star filled, an empty one a dark hollow with a light rim (12 x 12).
inline constexpr Image kStarOn = {"StarOn", 200, 60, 12, 12, 0, 0, 1};
inline constexpr Image kStarOff = {"StarOff", 216, 60, 12, 12, 0, 0, 1};
// The tree lists' fold marks: a gold triangle with a dark rim, its tip right (folded) or down (open).
inline constexpr Image kTreeClosed = {"TreeClosed", 236, 80, 12, 12, 0, 0, 1};
inline constexpr Image kTreeOpen = {"TreeOpen", 236, 96, 12, 12, 0, 0, 1};
// The function mark's name in the NPC menu tables.
inline constexpr const char* kFuncMarkName = "Frame.FuncMark";
inline constexpr Image kImages[] = {kPanel,    kTooltip,  kInset,     kSlot,       kButtonNormal, kButtonHover,
                                    kButtonPush, kButtonDisable, kTitle, kTabOn,   kTabOff,       kBarBack,
                                    kLifeBar,  kManaBar,  kExpBar,    kCastBar,    kClose,        kCheckOff,
                                    kCheckOn,  kRadioOff, kRadioOn,   kScrollUp,   kScrollDown,   kScrollThumb,
                                    kPortrait, kNotice,   kLineEven,  kLineOdd,    kLineSelect,   kFuncMark,
                                    kGlow00,   kGlow01,   kCaret,     kCastBlue,   kCastRed,      kCastGreen,
                                    kCastBack, kCastLight, kLearn00,  kLabel,      kLabelHover,   kCover,
                                    kStarOn,   kStarOff,  kTreeClosed, kTreeOpen};

// 0xAARRGGBB.
constexpr uint32_t kClear = 0x00000000u;
constexpr uint32_t kOutline = 0xFF15100Au;       // the dark outer line of frames and buttons
constexpr uint32_t kBorder = 0xFFC8A870u;        // the panel's light border
constexpr uint32_t kPanelShade = 0xFF181410u;    // the line inside the border
constexpr uint32_t kPanelCentre = 0xF8141A24u;   // 97 % alpha: texts read over any scene
constexpr uint32_t kTooltipBorder = 0xFF8C7850u;
constexpr uint32_t kTooltipCentre = 0xE00C0E12u;
constexpr uint32_t kInsetDark = 0xFF080604u;
constexpr uint32_t kInsetLight = 0xFF5A4A30u;
constexpr uint32_t kInsetCentre = 0xC8080A0Eu;
constexpr uint32_t kSlotBorder = 0xFF7A6A48u;
constexpr uint32_t kSlotCentre = 0xD0101010u;
constexpr uint32_t kBarBackCentre = 0xD0100C08u;
// The list lines' centres and top lines.
constexpr uint32_t kLineEvenCentre = 0xFF2A2418u;
constexpr uint32_t kLineEvenTop = 0xFF4A3E28u;
constexpr uint32_t kLineOddCentre = 0xFF1C2634u;
constexpr uint32_t kLineOddTop = 0xFF344458u;
constexpr uint32_t kLineSelectCentre = 0xFF6E5222u;
constexpr uint32_t kLineSelectTop = 0xFFC8A870u;
constexpr uint32_t kFuncMarkFill = 0xFFD8A838u;   // a gold coin with a dark square hole
constexpr uint32_t kGlowColour = 0x00FFC83Cu;     // the glow's colour; its alpha by frame and ring
constexpr uint32_t kCaretColour = 0xFFF0E8D8u;
// The tick of "CheckOn" and the radio's dot.
constexpr uint32_t kMarkGold = 0xFFF8D048u;

struct Gradient {
  uint32_t top, bottom;
};
// The bevel of the four button states and of the tabs.
constexpr Gradient kButtonFaces[4] = {{0xFF8A6A3Au, 0xFF4A3218u},   // normal
                                      {0xFFC09A50u, 0xFF7A5628u},   // hover: brighter
                                      {0xFF3A2812u, 0xFF5C4020u},   // pressed: darker, lit from below
                                      {0xFF6A6A6Au, 0xFF404040u}};  // disabled: grey
constexpr Gradient kTabOnFace = {0xFFA07C44u, 0xFF5A3E1Eu};
constexpr Gradient kTabOffFace = {0xFF4A3A26u, 0xFF2A2014u};
constexpr Gradient kTitleFace = {0xFF6A5028u, 0xFF2A1E10u};
constexpr Gradient kLifeFill = {0xFFF05050u, 0xFF901818u};
constexpr Gradient kManaFill = {0xFF5090F8u, 0xFF183C98u};
constexpr Gradient kExpFill = {0xFFF8D048u, 0xFF987010u};
constexpr Gradient kCastFill = {0xFFF0E0A0u, 0xFFA08028u};
constexpr Gradient kCastBlueFill = {0xFF70B0FFu, 0xFF1848B0u};
constexpr Gradient kCastRedFill = {0xFFFF7060u, 0xFFA01818u};
constexpr Gradient kCastGreenFill = {0xFF80F080u, 0xFF188C30u};
constexpr uint32_t kCastBackCentre = 0xFF141008u;
constexpr uint32_t kCastLightCentre = 0xFF5A4A28u;
constexpr uint32_t kLearnGold = 0x00FFE08Cu;   // the learn effect's colour; its alpha by ring
constexpr uint32_t kLearnVeil = 0x30FFF0C8u;    // its faint middle
constexpr uint32_t kLabelCentre = 0xD8181410u;
constexpr uint32_t kStarGold = 0xFFF8B820u;   // a filled refine star
constexpr uint32_t kStarHollow = 0xC0181410u;  // an empty one's inside
constexpr uint32_t kLabelHoverCentre = 0xE0342A1Au;
constexpr uint32_t kLabelRim = 0xFFB09050u;
constexpr uint32_t kCoverVeil = 0xA0080A10u;

constexpr uint32_t Mix(uint32_t a, uint32_t b, int num, int den) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = int(a >> shift & 0xFF), cb = int(b >> shift & 0xFF);
    out |= uint32_t(ca + (cb - ca) * num / den) << shift;
  }
  return out;
}

// The gradient's colour at row y of h rows.
constexpr uint32_t Shade(const Gradient& g, int y, int h) { return Mix(g.top, g.bottom, y, h > 1 ? h - 1 : 1); }

// How far the texel's centre lies inside a w x h rectangle whose corners are rounded by r
// (negative: outside).
inline float Inside(int x, int y, int w, int h, float r) {
  const float px = float(x) + 0.5f, py = float(y) + 0.5f;
  const float cx = std::clamp(px, r, float(w) - r), cy = std::clamp(py, r, float(h) - r);
  if (cx != px && cy != py) return r - std::hypot(px - cx, py - cy);
  return std::min(std::min(px, py), std::min(float(w) - px, float(h) - py));
}

// Rings from the outside in, each one texel wide, then the centre.
inline uint32_t Rings(float inside, const uint32_t* rings, int count, uint32_t centre) {
  if (inside < 0.25f) return kClear;
  for (int i = 0; i < count; ++i)
    if (inside < float(i + 1) + 0.25f) return rings[i];
  return centre;
}

inline uint32_t ButtonTexel(const Gradient& face, int x, int y, int w, int h, float radius) {
  const float in = Inside(x, y, w, h, radius);
  if (in < 0.25f) return kClear;
  if (in < 1.25f) return kOutline;
  if (y == 1) return Mix(face.top, 0xFFFFFFFFu, 1, 3);  // the bevel's lit top line
  if (y == h - 2) return Mix(face.bottom, 0xFF000000u, 1, 3);
  return Shade(face, y - 1, h - 2);
}

// A disc of radius r around the cell's centre.
inline bool InDisc(int x, int y, int size, float r) {
  const float d = std::hypot(float(x) + 0.5f - float(size) / 2, float(y) + 0.5f - float(size) / 2);
  return d < r;
}

inline uint32_t SmallTexel(const Image& img, int x, int y) {
  const int s = img.w;
  const uint32_t boxRings[2] = {kInsetLight, kInsetDark};
  const float box = Inside(x - 2, y - 2, s - 4, s - 4, 2.0f);
  const uint32_t boxTexel = x < 2 || y < 2 || x >= s - 2 || y >= s - 2 ? kClear : Rings(box, boxRings, 2, kInsetCentre);
  if (img.name == kClose.name) {
    const int d1 = x - y, d2 = x + y - (s - 1);
    if (x >= 4 && x < s - 4 && y >= 4 && y < s - 4 && ((d1 >= -1 && d1 <= 1) || (d2 >= -1 && d2 <= 1))) return 0xFFF0E8D8u;
    const float in = Inside(x, y, s, s, 4.0f);
    return in < 0.25f ? kClear : in < 1.25f ? kOutline : Shade({0xFFC04030u, 0xFF701810u}, y, s);
  }
  if (img.name == kCheckOff.name) return boxTexel;
  if (img.name == kCheckOn.name) {
    // A gold tick from the lower middle up to the right.
    const bool tick = (x >= 4 && x <= 7 && y - x >= 2 && y - x <= 4) || (x >= 7 && x <= 12 && x + y >= 16 && x + y <= 18);
    return tick ? kMarkGold : boxTexel;
  }
  if (img.name == kRadioOff.name || img.name == kRadioOn.name) {
    if (!InDisc(x, y, s, 6.5f)) return kClear;
    if (!InDisc(x, y, s, 5.5f)) return kInsetLight;
    if (img.name == kRadioOn.name && InDisc(x, y, s, 3.0f)) return kMarkGold;
    return kInsetCentre;
  }
  if (img.name == kScrollUp.name || img.name == kScrollDown.name) {
    const float in = Inside(x, y, s, s, 3.0f);
    if (in < 0.25f) return kClear;
    if (in < 1.25f) return kOutline;
    const int row = img.name == kScrollUp.name ? y : s - 1 - y;  // the arrow's tip at row 4
    const int half = row - 4;
    if (row >= 4 && row <= 10 && x >= 7 - half && x <= 8 + half) return 0xFFF0E0B0u;
    return Shade(kButtonFaces[0], y, s);
  }
  return ButtonTexel(kButtonFaces[0], x, y, s, s, 3.0f);  // the scroll thumb
}

inline uint32_t TexelOf(const Image& img, int x, int y) {
  if (img.name == kPanel.name) {
    const uint32_t rings[3] = {kOutline, kBorder, kPanelShade};
    return Rings(Inside(x, y, img.w, img.h, 6.0f), rings, 3, kPanelCentre);
  }
  if (img.name == kTooltip.name) {
    const uint32_t rings[2] = {kOutline, kTooltipBorder};
    return Rings(Inside(x, y, img.w, img.h, 4.0f), rings, 2, kTooltipCentre);
  }
  if (img.name == kInset.name) {
    if (x == 0 || y == 0) return kInsetDark;  // lit from below right: a sunken field
    if (x == img.w - 1 || y == img.h - 1) return kInsetLight;
    return kInsetCentre;
  }
  if (img.name == kSlot.name) {
    const uint32_t rings[2] = {kSlotBorder, kOutline};
    return Rings(Inside(x, y, img.w, img.h, 2.0f), rings, 2, kSlotCentre);
  }
  for (int state = 0; state < 4; ++state) {
    const Image& b = state == 0 ? kButtonNormal : state == 1 ? kButtonHover : state == 2 ? kButtonPush : kButtonDisable;
    if (img.name == b.name) return ButtonTexel(kButtonFaces[state], x, y, img.w, img.h, 4.0f);
  }
  if (img.name == kTitle.name) {
    if (y == img.h - 1) return kBorder;
    const int fade = std::min(x, img.w - 1 - x);  // the strip fades in over its first texels
    const uint32_t c = Shade(kTitleFace, y, img.h - 1);
    return fade >= 6 ? c : (c & 0xFFFFFFu) | uint32_t(0xFF * (fade + 1) / 7) << 24;
  }
  if (img.name == kTabOn.name || img.name == kTabOff.name) {
    const Gradient& face = img.name == kTabOn.name ? kTabOnFace : kTabOffFace;
    const float in = Inside(x, y, img.w, img.h + 4, 4.0f);  // rounded at the top only
    if (in < 0.25f) return kClear;
    if (in < 1.25f) return img.name == kTabOn.name ? kBorder : kOutline;
    return Shade(face, y, img.h);
  }
  if (img.name == kBarBack.name) {
    const uint32_t rings[1] = {kOutline};
    return Rings(Inside(x, y, img.w, img.h, 1.0f), rings, 1, kBarBackCentre);
  }
  if (img.name == kLifeBar.name) return Shade(kLifeFill, y, img.h);
  if (img.name == kManaBar.name) return Shade(kManaFill, y, img.h);
  if (img.name == kExpBar.name) return Shade(kExpFill, y, img.h);
  if (img.name == kCastBar.name) return Shade(kCastFill, y, img.h);
  if (img.name == kCastBlue.name) return Shade(kCastBlueFill, y, img.h);
  if (img.name == kCastRed.name) return Shade(kCastRedFill, y, img.h);
  if (img.name == kCastGreen.name) return Shade(kCastGreenFill, y, img.h);
  if (img.name == kCastBack.name || img.name == kCastLight.name) {
    const uint32_t rings[2] = {kOutline, img.name == kCastBack.name ? kSlotBorder : kBorder};
    return Rings(Inside(x, y, img.w, img.h, 2.0f), rings, 2,
                 img.name == kCastBack.name ? kCastBackCentre : kCastLightCentre);
  }
  if (img.name == kLabel.name || img.name == kLabelHover.name) {
    const uint32_t rings[2] = {kOutline, img.name == kLabel.name ? kLabelRim : kBorder};
    return Rings(Inside(x, y, img.w, img.h, 4.0f), rings, 2,
                 img.name == kLabel.name ? kLabelCentre : kLabelHoverCentre);
  }
  if (img.name == kLearn00.name) {
    // Light fading inwards over the outer four texels, a glint along both diagonals at each corner.
    const float in = Inside(x, y, img.w, img.h, 3.0f);
    if (in < 0.25f) return kClear;
    const int corner = std::min(std::min(x, img.w - 1 - x), std::min(y, img.h - 1 - y));
    const bool glint = corner < 6 && (x == y || x + y == img.w - 1);
    if (glint) return 0xF0000000u | kLearnGold;
    if (in > 4.25f) return kLearnVeil;
    const int ring = std::min(3, int(in - 0.25f));
    return uint32_t(0xE0 * (4 - ring) / 4 + 0x30 * ring / 4) << 24 | kLearnGold;
  }
  if (img.name == kPortrait.name) {
    const uint32_t rings[3] = {kOutline, kBorder, kBorder};
    const uint32_t c = Rings(Inside(x, y, img.w, img.h, 8.0f), rings, 3, kClear);
    return c;  // the portrait shows through the middle
  }
  if (img.name == kNotice.name) {
    const int fade = std::min(x, img.w - 1 - x);  // clear at the sides, 60 % in the middle
    const int alpha = std::min(fade, 24) * 0x99 / 24;
    return uint32_t(alpha) << 24 | 0x0A0806u;
  }
  const Image* lines[3] = {&kLineEven, &kLineOdd, &kLineSelect};
  const uint32_t lineTop[3] = {kLineEvenTop, kLineOddTop, kLineSelectTop};
  const uint32_t lineCentre[3] = {kLineEvenCentre, kLineOddCentre, kLineSelectCentre};
  for (int i = 0; i < 3; ++i)
    if (img.name == lines[i]->name) return y == 0 ? lineTop[i] : lineCentre[i];
  if (img.name == kFuncMark.name) {
    const float in = Inside(x, y, img.w, img.h, 5.0f);
    if (in < 0.25f) return kClear;
    if (in < 1.25f) return kOutline;
    if (x >= 6 && x < 10 && y >= 6 && y < 10) return kOutline;  // the hole
    return kFuncMarkFill;
  }
  if (img.name == kGlow00.name || img.name == kGlow01.name) {
    // A soft ring along the edges, clear in the middle; the second frame fainter.
    const float in = Inside(x, y, img.w, img.h, 4.0f);
    const int peak = img.name == kGlow00.name ? 0xD0 : 0x68;
    if (in < 0.25f || in > 4.25f) return kClear;
    const int ring = std::min(3, int(in - 0.25f));  // 0 at the edge, 3 innermost
    return uint32_t(peak * (4 - ring) / 4) << 24 | kGlowColour;
  }
  if (img.name == kCaret.name) return kCaretColour;
  if (img.name == kCover.name) return kCoverVeil;
  if (img.name == kStarOn.name || img.name == kStarOff.name) {
    // A diamond about the middle: its rim one texel wide.
    const int d = std::abs(2 * x + 1 - img.w) + std::abs(2 * y + 1 - img.h);  // twice the distance
    if (d > img.w) return kClear;
    if (img.name == kStarOn.name) return d > img.w - 2 ? kOutline : kStarGold;
    return d > img.w - 2 ? kInsetLight : kStarHollow;
  }
  if (img.name == kTreeClosed.name || img.name == kTreeOpen.name) {
    // From its base (3 texels in) to its tip (9 in): twice the half width left at each step.
    const bool closed = img.name == kTreeClosed.name;
    const int along = closed ? x : y, across = closed ? y : x;
    if (along < 3 || along > 8) return kClear;
    const int room = 60 - (along - 3) * 10 - 6 * std::abs(2 * across + 1 - img.h);  // six times
    return room < 0 ? kClear : room < 12 || along == 3 ? kOutline : kMarkGold;
  }
  return SmallTexel(img, x, y);
}

inline uint32_t Texel(int x, int y) {
  for (const Image& img : kImages)
    if (x >= img.x - img.pad && x < img.x + img.w + img.pad && y >= img.y - img.pad && y < img.y + img.h + img.pad)
      return TexelOf(img, std::clamp(x - img.x, 0, img.w - 1), std::clamp(y - img.y, 0, img.h - 1));
  return kClear;
}

// The texel of an image at (x, y) inside it.
inline uint32_t ImageTexel(const Image& img, int x, int y) { return TexelOf(img, x, y); }

// What linear filtering reads of an image at (u, v), in the image's texels (texel centres at + 0.5),
// as if nothing lay around it: each channel of the four nearest texels weighted, the image's edge
// repeated past it, rounded. The skin's padding makes the drawn texture read the same.
inline uint32_t Sampled(const Image& img, float u, float v) {
  const float fx = u - 0.5f, fy = v - 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float ax = fx - float(x0), ay = fy - float(y0);
  const auto at = [&img](int x, int y) { return TexelOf(img, std::clamp(x, 0, img.w - 1), std::clamp(y, 0, img.h - 1)); };
  const uint32_t c[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
  const float w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i) sum += w[i] * float(c[i] >> shift & 0xFF);
    out |= uint32_t(std::lround(sum)) << shift;
  }
  return out;
}

// What an image drawn over w x h pixels shows at pixel (px, py) of that rectangle.
inline uint32_t Stretched(const Image& img, int w, int h, int px, int py) {
  return Sampled(img, (float(px) + 0.5f) * float(img.w) / float(w), (float(py) + 0.5f) * float(img.h) / float(h));
}

// Straight alpha over an opaque colour (0xRRGGBB), as the interface's blending draws it.
constexpr uint32_t Over(uint32_t texel, uint32_t beneath) {
  const int a = int(texel >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int s = int(texel >> shift & 0xFF), d = int(beneath >> shift & 0xFF);
    out |= uint32_t((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

}  // namespace sampleframe

namespace sampleframe {

// Whether a drawn pixel (0xRRGGBB) can be the texel blended over some opaque colour: for the panel's
// nearly opaque centre, any pixel of the band its alpha leaves.
constexpr bool CanBeOver(uint32_t texel, uint32_t pixel, int tolerance = 3) {
  const int a = int(texel >> 24);
  for (int shift = 0; shift < 24; shift += 8) {
    const int low = int(texel >> shift & 0xFF) * a / 255, got = int(pixel >> shift & 0xFF);
    if (got < low - tolerance || got > low + (255 - a) + tolerance) return false;
  }
  return true;
}

}  // namespace sampleframe
