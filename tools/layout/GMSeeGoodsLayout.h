// The GM bag view's sample layout "winGMSeeGoods.fcf": the hidden form "winGMSeeGoodsForm" with
// its frame, the inspected player's name and bag summary, and the 169 slots GMSeeBag1..169 in
// rows of 13 (a bag view fills all, a warehouse view the first 159).
#pragma once
#include <string>

#include "tools/layout/LayoutManifest.h"

namespace gmseegoodslayout {

inline constexpr const char* kFile = "winGMSeeGoods.fcf";
inline constexpr int kSlots = 169, kPerRow = 13, kSlotSize = 30;
inline constexpr int kFormX = 300, kFormY = 120, kGridX = 12, kGridY = 56;
inline constexpr int kFormW = kGridX * 2 + kPerRow * kSlotSize, kFormH = kGridY + 13 * kSlotSize + 12;

inline layoutmanifest::Manifest Manifest() {
  layoutmanifest::Manifest m;
  m.push_back({"GeForm", "winGMSeeGoodsForm", "", {kFormX, kFormY, kFormW, kFormH},
               {{"Visible", "false"}, {"@GamePanelType", "NormalPanel"}}});
  m.push_back({"GeStaticImage", "Frame", "winGMSeeGoodsForm", {0, 0, kFormW, kFormH}, {{"Image", "Frame.Panel"}}});
  m.push_back({"GeStaticText", "GMSeeBagName", "winGMSeeGoodsForm", {12, 8, 180, 20}, {}});
  m.push_back({"GeStaticText", "GMSeeBagInfo", "winGMSeeGoodsForm", {12, 30, 300, 20}, {}});
  for (int i = 0; i < kSlots; ++i)
    m.push_back({"GeContainer", "GMSeeBag" + std::to_string(i + 1), "winGMSeeGoodsForm",
                 {kGridX + (i % kPerRow) * kSlotSize, kGridY + (i / kPerRow) * kSlotSize, kSlotSize, kSlotSize},
                 {}});
  return m;
}

}  // namespace gmseegoodslayout
