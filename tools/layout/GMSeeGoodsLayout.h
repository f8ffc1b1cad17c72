// The GM bag view's sample layout "winGMSeeGoods.fcf": the hidden form "winGMSeeGoodsForm" holding
// three framed forms. "GM.PlayerEquipForm": the title, Equip00..19 (4 a row) and the mounts
// Horse1..6 with their breeding marks. "GM.GoodsForm": the title, three tabs and their pages
// (goods__1: Bag1..96, goods__2: the extension bags Bag001..004, goods__3: Bag97..136).
// "GM.StoreForm" (in the same place, hidden): four role pages of 28 slots, the mount page of 15,
// the 32 account slots below them, the three slot counts and the money.
#pragma once
#include <cstdio>
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace gmseegoodslayout {

inline constexpr const char* kFile = "winGMSeeGoods.fcf";
inline constexpr const char* kForm = "winGMSeeGoodsForm";
inline constexpr int kSlotSize = 42, kPerRow = 8, kEquipPerRow = 4, kHorsePerRow = 3;
inline constexpr int kFormX = 140, kFormY = 100;
// The equipment form at the form's left, the goods and store forms right of it.
inline constexpr int kEquipW = 12 * 2 + kEquipPerRow * kSlotSize, kEquipH = 40 + 5 * kSlotSize + 16 + 2 * kSlotSize + 12;
inline constexpr int kGoodsX = kEquipW + 8, kGoodsW = 12 * 2 + kPerRow * kSlotSize;
inline constexpr int kPageX = 12, kPageY = 76, kGoodsH = kPageY + 12 * kSlotSize + 12;
inline constexpr int kHorseY = 40 + 5 * kSlotSize + 16;
inline constexpr int kStoreH = kPageY + 4 * kSlotSize + 12 + 4 * kSlotSize + 60;
inline constexpr int kAccountY = kPageY + 4 * kSlotSize + 12;
inline constexpr int kFormW = kGoodsX + kGoodsW, kFormH = kGoodsH;
inline constexpr const char* kGoodsTitle = "%s的背包";
inline constexpr const char* kEquipTitle = "%s的装备";
inline constexpr const char* kStoreTitle = "%s的仓库";

namespace detail {

inline std::string Name(const char* format, int n) {
  char name[48];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// count slots named by format from first, in rows of perRow under the parent.
inline void Slots(layoutmanifest::Manifest& m, const char* format, int first, int count, const char* parent,
                  int x, int y, int perRow) {
  for (int i = 0; i < count; ++i)
    m.push_back({"GeContainer", Name(format, first + i), parent,
                 {x + (i % perRow) * kSlotSize, y + (i / perRow) * kSlotSize, kSlotSize, kSlotSize}, {}});
}

}  // namespace detail

// A bag-view slot's rect on the screen (0..19 worn, 20..155 the two bag pages, 156..161 mounts,
// 162..165 the extension bags), as the bag view first shows them.
inline layoutmanifest::Rect BagSlotOnScreen(int slot) {
  if (slot < 20)
    return {kFormX + 12 + (slot % kEquipPerRow) * kSlotSize, kFormY + 40 + (slot / kEquipPerRow) * kSlotSize,
            kSlotSize, kSlotSize};
  if (slot < 116) {
    const int i = slot - 20;
    return {kFormX + kGoodsX + kPageX + (i % kPerRow) * kSlotSize, kFormY + kPageY + (i / kPerRow) * kSlotSize,
            kSlotSize, kSlotSize};
  }
  if (slot >= 156 && slot < 162) {
    const int i = slot - 156;
    return {kFormX + 12 + (i % kHorsePerRow) * kSlotSize, kFormY + kHorseY + (i / kHorsePerRow) * kSlotSize,
            kSlotSize, kSlotSize};
  }
  return {0, 0, 0, 0};  // on a hidden page
}

inline layoutmanifest::Manifest Manifest() {
  using detail::Name;
  using detail::Slots;
  layoutmanifest::Manifest m;
  m.push_back({"GeForm", kForm, "", {kFormX, kFormY, kFormW, kFormH},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});

  m.push_back({"GeStaticImage", "GM.PlayerEquipForm", kForm, {0, 0, kEquipW, kEquipH}, {{"Image", "Frame.Panel"}}});
  m.push_back({"GeStaticText", "GM.EquipmentTitle", "GM.PlayerEquipForm", {12, 10, kEquipW - 48, 20},
               {{"Text", kEquipTitle}}});
  m.push_back({"CommonButton", "GM.ClosePlayerPanel", "GM.PlayerEquipForm", {kEquipW - 30, 8, 22, 22}, {{"Text", "X"}}});
  Slots(m, "GM.Equip%02d", 0, 20, "GM.PlayerEquipForm", 12, 40, kEquipPerRow);
  Slots(m, "GM.Horse%d", 1, 6, "GM.PlayerEquipForm", 12, kHorseY, kHorsePerRow);
  for (int i = 0; i < 6; ++i)
    m.push_back({"GeStaticText", Name("GM.HorseBreedText%d", i + 1), "GM.PlayerEquipForm",
                 {12 + (i % kHorsePerRow) * kSlotSize + 2, kHorseY + (i / kHorsePerRow) * kSlotSize + 24, 38, 16},
                 {{"Text", "繁殖"}}});

  m.push_back({"GeStaticImage", "GM.GoodsForm", kForm, {kGoodsX, 0, kGoodsW, kGoodsH}, {{"Image", "Frame.Panel"}}});
  m.push_back({"GeStaticText", "GM.GoodsTitle", "GM.GoodsForm", {12, 10, kGoodsW - 48, 20}, {{"Text", kGoodsTitle}}});
  m.push_back({"CommonButton", "GM.CloseGoodsPanel", "GM.GoodsForm", {kGoodsW - 30, 8, 22, 22}, {{"Text", "X"}}});
  for (int i = 0; i < 3; ++i)
    m.push_back({"GeRadioButton", Name("GM.GoodsTab%d", i + 1), "GM.GoodsForm", {12 + i * 112, 38, 104, 28}, {}});
  for (int i = 0; i < 3; ++i)
    m.push_back({"GeStaticImage", Name("GM.goods__%d", i + 1), "GM.GoodsForm",
                 {kPageX, kPageY, kPerRow * kSlotSize, 12 * kSlotSize},
                 {{"Visible", i == 0 ? "true" : "false"}}});
  Slots(m, "GM.Bag%d", 1, 96, "GM.goods__1", 0, 0, kPerRow);
  Slots(m, "GM.Bag%d", 97, 40, "GM.goods__3", 0, 0, kPerRow);
  Slots(m, "GM.Bag%03d", 1, 4, "GM.goods__2", 0, 0, kPerRow);

  m.push_back({"GeStaticImage", "GM.StoreForm", kForm, {kGoodsX, 0, kGoodsW, kStoreH},
               {{"Image", "Frame.Panel"}, {"Visible", "false"}}});
  m.push_back({"GeStaticText", "GM.StorePanelName", "GM.StoreForm", {12, 10, kGoodsW - 48, 20}, {{"Text", kStoreTitle}}});
  m.push_back({"CommonButton", "GM.CloseStoreForm", "GM.StoreForm", {kGoodsW - 30, 8, 22, 22}, {{"Text", "X"}}});
  for (int i = 0; i < 4; ++i)
    m.push_back({"GeRadioButton", Name("GM.Page%dButton", i + 1), "GM.StoreForm", {12 + i * 64, 38, 60, 28},
                 {{"Text", Name("%d", i + 1)}}});
  m.push_back({"GeRadioButton", "GM.PageMount", "GM.StoreForm", {12 + 4 * 64, 38, 60, 28}, {{"Text", "坐骑"}}});
  for (int i = 0; i < 4; ++i) {
    const std::string page = Name("GM.ActorStorePage%d", i + 1);
    m.push_back({"GeStaticImage", page, "GM.StoreForm", {kPageX, kPageY, kPerRow * kSlotSize, 4 * kSlotSize},
                 {{"Visible", i == 0 ? "true" : "false"}}});
    Slots(m, "GM.ActorStoreContainer%d", 1 + 28 * i, 28, page.c_str(), 0, 0, 7);
  }
  m.push_back({"GeStaticImage", "GM.MountPage", "GM.StoreForm", {kPageX, kPageY, kPerRow * kSlotSize, 4 * kSlotSize},
               {{"Visible", "false"}}});
  Slots(m, "GM.MountStoreContainer%d", 1, 15, "GM.MountPage", 0, 0, 5);
  Slots(m, "GM.AccountStoreContainer%d", 1, 32, "GM.StoreForm", kPageX, kAccountY, kPerRow);
  const int textY = kAccountY + 4 * kSlotSize + 8;
  m.push_back({"GeStaticText", "GM.StoreSlotsText", "GM.StoreForm", {12, textY, 100, 20}, {}});
  m.push_back({"GeStaticText", "GM.AccountStoreSlotsText", "GM.StoreForm", {124, textY, 100, 20}, {}});
  m.push_back({"GeStaticText", "GM.MountStoreSlotsText", "GM.StoreForm", {236, textY, 100, 20}, {}});
  m.push_back({"GeStaticText", "GM.StoreMoneyDingNum", "GM.StoreForm", {12, textY + 24, 100, 20}, {}});
  m.push_back({"GeStaticText", "GM.StoreMoneyLiangNum", "GM.StoreForm", {124, textY + 24, 100, 20}, {}});
  m.push_back({"GeStaticText", "GM.StoreMoneyWenNum", "GM.StoreForm", {236, textY + 24, 100, 20}, {}});
  return m;
}

}  // namespace gmseegoodslayout
