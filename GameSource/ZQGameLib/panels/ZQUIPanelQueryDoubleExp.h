// The double-experience query (main-layer panel 64, "windouble.fcf"), opened by the server's
// answer: its rich text is the layout's template filled with the player's name and the stored
// extra-experience time in hours and minutes.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class ZQUIPanelQueryDoubleExp : public GeUINPCPanel {
public:
  static constexpr int32_t kPanelId = 64;

  ZQUIPanelQueryDoubleExp() : GeUINPCPanel(1.0f) {}

  // Finds its four controls (a missing one shows the incomplete-data box with its name) and keeps
  // the rich text's text as the template.
  void OnInit() override;
  // A click on either close button hides the panel; never handled.
  int32_t OnMessage(const GeUIMSG& msg) override;
  // The main form shown: the text is the template with the name, hours and minutes of the second time.
  void OnSwitch(uint32_t form, bool shown) override;

  // The answer's two times in seconds (the first is kept, not shown).
  void OnQueryExtraExpRsp(int32_t firstTime, int32_t secondTime) {
    m_firstTime = firstTime;
    m_secondTime = secondTime;
  }
  int32_t GetFirstTime() const { return m_firstTime; }
  int32_t GetSecondTime() const { return m_secondTime; }
  const std::string& GetTemplate() const { return m_template; }
  // The template filled with the name and the time's whole hours and remaining minutes.
  static std::string FormatText(const std::string& format, const char* name, int32_t seconds);

private:
  GeWindowLink m_form;
  GeWindowLink m_text;
  GeWindowLink m_close;
  GeWindowLink m_button;
  int32_t m_firstTime = 0;
  int32_t m_secondTime = 0;
  std::string m_template;
};
