/*
 * Fills a rich text window from a template taken from the layout, and hides the panel when either
 * of its two buttons is clicked. OnInit has to run before the first OnSwitch, because OnSwitch
 * overwrites the window text that OnInit reads as the template. The stored seconds are formatted
 * only when the main form is shown, so an answer that arrives while it is open appears at the next
 * show.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelQueryDoubleExp.h"

#include <windows.h>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kDoubleExpClick = 401;

}  // namespace

void ZQUIPanelQueryDoubleExp::OnInit() {
  m_form = AxFindLayoutWindow("QueryDoubleExpForm");
  m_text = AxFindLayoutWindow("QueryDoubleExpRichText");
  m_close = AxFindLayoutWindow("QueryDoubleExpClose");
  m_button = AxFindLayoutWindow("btnQueryDoubleExp");
  if (GeWindow* text = m_text) m_template = text->GetText();
}

int32_t ZQUIPanelQueryDoubleExp::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kDoubleExpClick) return UMR_PASS;
  GeWindow* close = m_close;
  GeWindow* button = m_button;
  if ((close && msg.SrcWindowId == close->GetHandle()) || (button && msg.SrcWindowId == button->GetHandle()))
    GetGameInterface().SetGamePanelVisible(kPanelId, GUPSS_HIDE);
  return UMR_PASS;
}

std::string ZQUIPanelQueryDoubleExp::FormatText(const std::string& format, const char* name, int32_t seconds) {
  // The template comes from the layout: the checked formatter takes only matching conversions.
  char text[4096];
  // Hours and leftover minutes, with odd seconds dropped: 7384 gives 2 and 3, as 7384 % 3600 is
  // 184.
  GeFormatIntoArray(text, format, name ? name : "", seconds / 3600, seconds % 3600 / 60);
  return text;
}

void ZQUIPanelQueryDoubleExp::OnSwitch(uint32_t form, bool shown) {
  if (!shown || form != GetMainForm() || !m_form.Get()) return;
  GeWindow* text = m_text;
  if (!text) return;
  const ManPlayer* me = GetMainPlayer();
  text->SetText(FormatText(m_template, me ? me->GetName().c_str() : "", m_secondTime).c_str());
}
