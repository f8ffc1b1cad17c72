// The look-equipment panel's sample layout "winLookEquip.fcf": the hidden tip form "LookEquip_Form"
// (the linked item's text, the two worn pieces' texts and a close button; the panel sizes and
// centres it) and the hidden comparison box "EquipCompareForm" with its two worn pieces' texts.
#pragma once

#include "tools/layout/LayoutManifest.h"

namespace lookequiplayout {

inline constexpr const char* kFile = "winLookEquip.fcf";
inline constexpr int kTipW = 300, kTipH = 120, kCloseSide = 18;

inline layoutmanifest::Manifest Manifest() {
  using layoutmanifest::Control;
  const std::pair<std::string, std::string> hidden{"Visible", "false"};
  layoutmanifest::Manifest m;
  m.push_back(Control{"GeForm", "LookEquip_Form", "", {312, 200, kTipW, kTipH}, {hidden, {"@GamePanelType", "NormalPanel"}}});
  for (const char* tip : {"LookEquip_WearMain", "LookEquip_WearSecond", "LookEquip_Target"})
    m.push_back(Control{"GeRichText", tip, "LookEquip_Form", {0, 0, kTipW, kTipH}, {hidden}});
  m.push_back(Control{"CommonButton", "LookEquip_Close", "LookEquip_Form", {0, 0, kCloseSide, kCloseSide}, {{"Text", "X"}}});
  m.push_back(Control{"GeForm", "EquipCompareForm", "", {0, 0, kTipW, kTipH}, {hidden, {"@GamePanelType", "StaticPanel"}}});
  for (const char* tip : {"TipsContent_WearMain", "TipsContent_WearSecond"})
    m.push_back(Control{"GeRichText", tip, "EquipCompareForm", {0, 0, kTipW, kTipH}, {hidden}});
  return m;
}

}  // namespace lookequiplayout
