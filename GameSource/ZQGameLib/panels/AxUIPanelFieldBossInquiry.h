// The field-boss inquiry (main-layer panel 65, "winFieldBossInquiry.fcf"): shown, its two lists
// name the maps and lines holding demons and demon kings from the instance manager's treasure
// event information.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class AxUIPanelFieldBossInquiry : public GeUINPCPanel {
public:
  static constexpr int32_t kPanelId = 65;

  AxUIPanelFieldBossInquiry() : GeUINPCPanel(1.0f) {}

  // Finds its five controls (a missing one shows the incomplete-data box with its name).
  void OnInit() override;
  // Shown: both lists rebuilt (kept as they were without the information).
  void OnSwitch(uint32_t form, bool shown) override;
  // A click on either button hides the panel; never handled.
  int32_t OnMessage(const GeUIMSG& msg) override;

private:
  GeWindowLink m_form;
  GeWindowLink m_goodbye;
  GeWindowLink m_inquire;
  GeWindowLink m_demonMaps;
  GeWindowLink m_kingMaps;
};
