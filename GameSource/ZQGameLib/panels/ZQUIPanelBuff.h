// The target's buff frames (main-layer panel 24, "winBuff.fcf"): up to eight buffs and eight
// debuffs of the head panel's target in "TargetBuffForm", redrawn when the target's base record
// changes; the two cool-down effect buttons go to the scripts.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class GeBuffGegion;

class ZQUIPanelBuff : public AxNamedPanel {
public:
  static constexpr uint32_t kTargetMessage = 40004;  // wParam high, lParam low half of the id
  static constexpr int32_t kRegions = 16;            // 0..7 buffs, 8..15 debuffs

  ZQUIPanelBuff() : AxNamedPanel("ZQUIPanelBuff", 0.1f) {}

  void OnInit() override;
  void Update(float) override { Refresh(); }
  int32_t OnMessage(const GeUIMSG& msg) override;

  void SetTarget(uint32_t lo, uint32_t hi);
  void Refresh();

  uint64_t GetTargetId() const { return m_targetId; }
  GeBuffGegion* GetRegion(int32_t index) const;

private:
  GeWindowLink m_form;
  GeWindowLink m_regions[kRegions];
  uint32_t m_cdButton1 = 0, m_cdButton2 = 0;
  uint64_t m_targetId = 0;
  bool m_drawn = false;  // lastCounter holds a drawn counter
  uint32_t m_lastCounter = 0;
};
