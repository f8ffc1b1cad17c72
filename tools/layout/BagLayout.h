// The bag's sample layout "winMainBag.fcf": the form "GoodsForm" (hidden, 8 slots a row, 42 units a
// row) with its two tabs, the item page (Bag1..Bag96) and the material page (Bag97..Bag136, hidden),
// the extension slots Bag001..Bag004 with their tips, the buttons, the four money texts, the resize
// tween, the reference rect and the highlight effect; and the hidden split form "GoodsSplitForm".
// The manifest lists every control the panel looks up, so tests can check the file against it.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace baglayout {

inline constexpr const char* kFile = "winMainBag.fcf";
inline constexpr int kSlotsPerRow = 8;
inline constexpr int kRowHeight = 42;
inline constexpr int kSlotSize = 40;
inline constexpr int kFormX = 640, kFormY = 40, kFormW = 8 * 42 + 24, kFormH = 130 + 12 * 42 + 8;
inline constexpr int kPageX = 12, kPageY = 130;
// The form's height beside its rows of slots (the reference rect's): the tabs, buttons and money
// above the page and a margin below it. Everything keeps its place to the form's top, which moves
// as the form's height follows the bag's capacity (its bottom edge stays).
inline constexpr int kBottomHeight = 8;
inline constexpr int kExtraHeight = kPageY + kBottomHeight;
// The first item slot's rect on the screen (the form's place plus the page's and the slot's).
inline constexpr int kFirstSlotX = kFormX + kPageX, kFirstSlotY = kFormY + kPageY;

struct Control {
  const char* name;
  const char* type;
  const char* parent;  // "GoodsForm", a page, or "GoodsSplitForm"
  int x, y, w, h;
  const char* extra;   // more properties, one per line
};

// The panel's 27 controls in its order (the split dialog's in the split form).
inline const std::vector<Control>& Controls() {
  static const std::vector<Control> controls = {
      {"GoodsForm", "GeForm", "", kFormX, kFormY, kFormW, kFormH, ""},
      {"GoodsTab", "GeRadioButton", "GoodsForm", 12, 8, 120, 28, "Property Checked = True\n"},
      {"MatsTab", "GeRadioButton", "GoodsForm", 140, 8, 120, 28, ""},
      {"BagGoodsPage", "GeStaticImage", "GoodsForm", kPageX, kPageY, 8 * 42, 12 * 42, ""},
      {"BagMatsPage", "GeStaticImage", "GoodsForm", kPageX, kPageY, 8 * 42, 5 * 42, "Property Visible = false\n"},
      {"btnCloseGoodsPanel", "GeButton", "GoodsForm", kFormW - 30, 8, 22, 22, ""},
      {"MainBag_BN_OpenPitchPanel", "GeButton", "GoodsForm", 12, 44, 60, 28, ""},
      {"MainBag_BN_OpenArrangeBag", "GeButton", "GoodsForm", 80, 44, 60, 28, ""},
      {"MainBag_BN_SplitGoodsBtn", "GeButton", "GoodsForm", 148, 44, 60, 28, ""},
      {"MainBag_BN_Dismantle", "GeButton", "GoodsForm", 216, 44, 60, 28, ""},
      {"MainBag_BN_OpenGemLickUp", "GeButton", "GoodsForm", 216, 44, 60, 28, "Property Visible = false\n"},
      {"GoodsSplitNameText", "GeStaticText", "GoodsSplitForm", 8, 8, 184, 20, ""},
      {"GoodsSplitNum", "GeStaticText", "GoodsSplitForm", 56, 36, 60, 20, ""},
      {"GoodsSplitContainer", "GeContainer", "GoodsSplitForm", 8, 32, 40, 40, ""},
      {"GoodsSplitNumIncrease", "GeButton", "GoodsSplitForm", 120, 36, 20, 20, ""},
      {"GoodsSplitNumDecrease", "GeButton", "GoodsSplitForm", 144, 36, 20, 20, ""},
      {"GoodsSplitNumMax", "GeButton", "GoodsSplitForm", 168, 36, 24, 20, ""},
      {"SplitQueding", "GeButton", "GoodsSplitForm", 20, 80, 70, 24, ""},
      {"SplitQuXiao", "GeButton", "GoodsSplitForm", 110, 80, 70, 24, ""},
      {"GoodsSplitClose", "GeButton", "GoodsSplitForm", 176, 4, 20, 20, ""},
      {"MainBag_Money_Silver", "GuiRichText", "GoodsForm", 12, 80, 160, 20, ""},
      {"MainBag_Money_SilverPaper", "GuiRichText", "GoodsForm", 180, 80, 160, 20, ""},
      {"MainBag_Money_Glod", "GuiRichText", "GoodsForm", 12, 104, 160, 20, ""},
      {"MainBag_Money_GlodPaper", "GuiRichText", "GoodsForm", 180, 104, 160, 20, ""},
      {"BagExtTween", "GeUITranslateTween", "GoodsForm", 0, 0, 0, 0,
       "Property TargetIsParent = true\nProperty Duration = 0.2\nProperty Playing = false\n"},
      {"GoodsFormRefRect", "GeStaticImage", "GoodsForm", 0, kFormH - kExtraHeight, kFormW, kExtraHeight,
       "Property Visible = false\n"},
      {"BagGoodsEffect", "GeEffectImage", "BagGoodsPage", 0, 0, 40, 40, "Property Visible = false\n"},
  };
  return controls;
}

// Bag1..Bag136 on the two pages, Bag001..Bag004 with BagTips001..BagTips004 beside the tabs.
inline int SlotCount() { return 136 + 4; }

inline std::string Rect(int x, int y, int w, int h) {
  return "Property Rect = x:" + std::to_string(x) + " y:" + std::to_string(y) + " w:" + std::to_string(w) +
         " h:" + std::to_string(h) + "\n";
}

inline std::string Indent(const std::string& text, int depth) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    out += std::string(size_t(depth), '\t') + text.substr(at, end - at) + "\n";
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

inline std::string Window(const char* type, const std::string& name, const std::string& body, int depth) {
  return Indent(std::string(type) + " " + name + "\n{", depth) + Indent(body, depth + 1) + Indent("}", depth);
}

inline std::string SlotGrid(int first, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const int x = (i % kSlotsPerRow) * kRowHeight, y = (i / kSlotsPerRow) * kRowHeight;
    s += Window("GeContainer", "Bag" + std::to_string(first + i), Rect(x, y, kSlotSize, kSlotSize), 0);
  }
  return s;
}

// The form's children keep their place to its top.
inline std::string Anchors() { return "Property AnchorAtLeft = true\nProperty AnchorAtTop = true\n"; }

inline std::string ChildrenOf(const char* parent) {
  std::string s;
  for (const Control& c : Controls()) {
    if (std::string(c.parent) != parent) continue;
    std::string body = Rect(c.x, c.y, c.w, c.h) + c.extra;
    if (std::string(parent) == "GoodsForm") body += Anchors();
    if (std::string(c.name) == "BagGoodsPage") body += SlotGrid(1, 96) + ChildrenOf("BagGoodsPage");
    if (std::string(c.name) == "BagMatsPage") body += SlotGrid(97, 40);
    s += Window(c.type, c.name, body, 0);
  }
  return s;
}

// The layout's text.
inline std::string Text() {
  // Drawn straight to the screen: its height changes with the bag's capacity.
  std::string form = Rect(kFormX, kFormY, kFormW, kFormH) + "Property Visible = false\n" +
                     "Property UseCanvas = false\n" + "UserProperty GamePanelType = NormalPanel\n" +
                     Window("GeStaticImage", "Frame",
                            Rect(0, 0, kFormW, kFormH) + "Property Image = Panels.WorldFrame\n" +
                                "Property AnchorAtLeft = true\nProperty AnchorAtRight = true\n"
                                "Property AnchorAtTop = true\nProperty AnchorAtBottom = true\n",
                            0);
  form += ChildrenOf("GoodsForm");
  // The extension slots at the form's top right, each with its tip window over it.
  for (int n = 1; n <= 4; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "Bag%03d", n);
    const int x = 268 + (n - 1) * 22;
    form += Window("GeContainer", name, Rect(x, 14, 20, 20) + Anchors(), 0);
    std::snprintf(name, sizeof name, "BagTips%03d", n);
    form += Window("GeStaticImage", name, Rect(x, 14, 20, 20) + Anchors(), 0);
  }
  std::string split = Rect(400, 300, 200, 112) + "Property Visible = false\n" +
                      "UserProperty GamePanelType = NormalPanel\n" + ChildrenOf("GoodsSplitForm");
  return Window("GeForm", "GoodsForm", form, 0) + Window("GeForm", "GoodsSplitForm", split, 0);
}

// The character panel's placeholder form with the worn equipment's windows Equip00..Equip19.
inline std::string PlayerText() {
  std::string form = Rect(40, 160, 240, 320) + "Property Visible = false\n" + "UserProperty GamePanelType = NormalPanel\n" +
                     Window("GeStaticImage", "Frame", Rect(0, 0, 240, 320) + "Property Image = Panels.WorldFrame\n", 0);
  for (int i = 0; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Equip%02d", i);
    form += Window("GeContainer", name, Rect(8 + (i % 5) * 46, 8 + (i / 5) * 46, 40, 40), 0);
  }
  return Window("GeForm", "winPlayerForm", form, 0);
}

}  // namespace baglayout
