// The NPC shop's sample layout "winShop.fcf": the form "NPCShopForm" (hidden) with its title,
// tabs and close button, the goods page (Medicine0..7 with their texts, two a row) and its page
// buttons and text, the buy-back page (BuyBackItem1..12 and the latest sold BuyBackItem_1, with
// texts; hidden), the two repair buttons; the batch-buy form under it, hidden. It stands left of
// the bag.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tools/layout/BagLayout.h"
#include "tools/layout/LayoutManifest.h"

namespace shoplayout {

inline constexpr const char* kFile = "winShop.fcf";
inline constexpr int kSlot = 40;
inline constexpr int kCellW = 170, kCellH = 48;
inline constexpr int kPageX = 12, kPageY = 70;
// Left of the bag (which opens with it at the right), 8 pixels apart.
inline constexpr int kFormW = 2 * kCellW + 24, kFormX = baglayout::kFormX - 8 - kFormW, kFormY = 60, kFormH = kPageY + 4 * kCellH + 80;
// The first goods slot's place on the screen.
inline constexpr int kFirstSlotX = kFormX + kPageX, kFirstSlotY = kFormY + kPageY;

using Control = layoutmanifest::Control;
using layoutmanifest::Manifest;

inline const Manifest& Controls() {
  static const Manifest controls = {
      {"GeForm", "NPCShopForm", "", {kFormX, kFormY, kFormW, kFormH},
       {{"Visible", "false"}, {"UseCanvas", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"GeStaticText", "ShopWnd_Title_Text", "NPCShopForm", {12, 6, 200, 22}, {}},
      {"CommonButton", "CloseNPCShopForm", "NPCShopForm", {kFormW - 30, 6, 22, 22}, {{"Text", "X"}}},
      {"GeRadioButton", "MedicineListTab", "NPCShopForm", {12, 34, 80, 26}, {{"Checked", "True"}, {"Text", "出售"}}},
      {"GeRadioButton", "BuyBackTab", "NPCShopForm", {100, 34, 80, 26}, {{"Text", "回购"}}},
      {"GeStaticImage", "ShopMedicineList", "NPCShopForm", {kPageX, kPageY, 2 * kCellW, 4 * kCellH + 30}, {}},
      {"CommonButton", "MedicineListPrePage", "ShopMedicineList", {60, 4 * kCellH + 4, 40, 22}, {{"Text", "<"}}},
      {"GeStaticText", "ShopPageNumText", "ShopMedicineList", {110, 4 * kCellH + 4, 60, 22}, {}},
      {"CommonButton", "MedicineListNextPage", "ShopMedicineList", {180, 4 * kCellH + 4, 40, 22}, {{"Text", ">"}}},
      {"GeStaticImage", "ShopBuyBack", "NPCShopForm", {kPageX, kPageY, 2 * kCellW, 4 * kCellH + 30}, {{"Visible", "false"}}},
      {"CommonButton", "RepairOne", "NPCShopForm", {12, kFormH - 40, 80, 26}, {{"Text", "修理"}}},
      {"CommonButton", "RepairAll", "NPCShopForm", {100, kFormH - 40, 80, 26}, {{"Text", "全部修理"}}},
      {"GeForm", "BatchBuyForm", "", {kFormX, kFormY + kFormH + 8, 240, 220},
       {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}},
      {"GeStaticText", "BatchBuy_Title_Text", "BatchBuyForm", {12, 6, 180, 22}, {}},
      {"CommonButton", "BatchBuyForm_BN_Close", "BatchBuyForm", {212, 6, 22, 22}, {{"Text", "X"}}},
      {"CommonButton", "BuybackGoodsNumMin", "BatchBuyForm", {12, 36, 30, 22}, {{"Text", "|<"}}},
      {"CommonButton", "BuybackGoodsNumDecrease", "BatchBuyForm", {46, 36, 30, 22}, {{"Text", "-"}}},
      {"GeUIRichEditbox", "BuybackGoodsBuyNum", "BatchBuyForm", {80, 36, 70, 22}, {{"ShowBG", "true"}}},
      {"CommonButton", "BuybackGoodsNumIncrease", "BatchBuyForm", {154, 36, 30, 22}, {{"Text", "+"}}},
      {"CommonButton", "BuybackGoodsNumMax", "BatchBuyForm", {188, 36, 30, 22}, {{"Text", ">|"}}},
      {"GeStaticText", "BuybackGoodsPriceText", "BatchBuyForm", {12, 66, 70, 20}, {}},
      {"GuiRichText", "BuybackGoodsPrice", "BatchBuyForm", {84, 66, 150, 40}, {}},
      {"GeStaticText", "BuybackGoodsBuyCostText", "BatchBuyForm", {12, 108, 70, 20}, {}},
      {"GuiRichText", "BuybackGoodsBuyCost", "BatchBuyForm", {84, 108, 150, 40}, {}},
      {"GuiRichText", "BuybackGoodsBuyCost01", "BatchBuyForm", {84, 148, 150, 20}, {}},
      {"GuiRichText", "BuybackGoodsBuyCostTips", "BatchBuyForm", {12, 166, 220, 20}, {}},
      {"CommonButton", "BatchBuyQueding", "BatchBuyForm", {30, 190, 70, 24}, {{"Text", "确定"}}},
      {"CommonButton", "BatchBuyQuXiao", "BatchBuyForm", {140, 190, 70, 24}, {{"Text", "取消"}}},
  };
  return controls;
}

namespace detail {

inline void AddCell(Manifest& m, const std::string& page, const char* slot, const char* text, int x, int y) {
  m.push_back({"GeStaticImage", std::string(slot) + "_BG", page, {x, y, kSlot, kSlot}, {{"Image", "Frame.Panel"}}});
  m.push_back({"GeContainer", slot, page, {x, y, kSlot, kSlot}, {}});
  m.push_back({"GuiRichText", text, page, {x + kSlot + 4, y, kCellW - kSlot - 8, kCellH - 4}, {}});
}

inline void AddChildren(Manifest& m, const std::string& parent) {
  for (const Control& c : Controls()) {
    if (c.parent != parent) continue;
    m.push_back(c);
    char slot[32], text[32];
    if (c.name == "ShopMedicineList")
      for (int i = 0; i < 8; ++i) {
        std::snprintf(slot, sizeof slot, "Medicine%d", i);
        std::snprintf(text, sizeof text, "MedicineText%d", i);
        AddCell(m, c.name, slot, text, (i % 2) * kCellW, (i / 2) * kCellH);
      }
    if (c.name == "ShopBuyBack") {
      // Twelve small cells, four a row, then the latest sold below them.
      for (int n = 1; n <= 12; ++n) {
        std::snprintf(slot, sizeof slot, "BuyBackItem%d", n);
        std::snprintf(text, sizeof text, "BuyBackItemText%d", n);
        const int x = ((n - 1) % 4) * 84, y = ((n - 1) / 4) * 50;
        m.push_back({"GeContainer", slot, c.name, {x, y, kSlot, kSlot}, {}});
        m.push_back({"GuiRichText", text, c.name, {x + kSlot + 2, y, 40, 44}, {{"Visible", "false"}}});
      }
      AddCell(m, c.name, "BuyBackItem_1", "BuyBackItemText_1", 0, 3 * 50 + 4);
    }
    AddChildren(m, c.name);
  }
}

}  // namespace detail

// The shop's form first: the panel's main form is the layout's first.
inline Manifest FileManifest() {
  Manifest m;
  for (const char* form : {"NPCShopForm", "BatchBuyForm"})
    for (const Control& c : Controls()) {
      if (c.name != form) continue;
      m.push_back(c);
      m.push_back({"GeStaticImage", "Frame", c.name, {0, 0, c.rect.w, c.rect.h}, {{"Image", "Frame.Panel"}}});
      detail::AddChildren(m, c.name);
    }
  return m;
}

inline std::string Text() { return layoutmanifest::Write(FileManifest()); }

}  // namespace shoplayout
