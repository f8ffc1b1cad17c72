/*
 * Fills the queue and failure forms of the login phase from their layout windows and ends the
 * program when their buttons are clicked. OnInit of each panel looks its windows up by name and
 * keeps links to them, which are tested for null before use. The queue panel's OnInit has to run
 * before the first report, because ShowQueueInfo formats with the layout text saved there.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelLogin.h"

#include <cmath>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeFormat.h"
#include "net/LaunchInfo.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kLoginButtonClick = 401;
constexpr uint32_t kLoginLinkClick = 2001;

GeWindow* FindLoginWindow(const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->FindWindow(name, "") : nullptr;
}

GeWindow* LoginSourceWindow(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
}

}  // namespace

// The division is done in double so that a started minute counts: 60 seconds give 1, 61 give 2.
int32_t QueueWaitMinutes(int32_t seconds) {
  if (seconds <= 0) return 0;
  return int32_t(std::ceil(double(seconds) / 60.0));
}

void ZQUIPanelLoginQuene::OnInit() {
  m_label = FindLoginWindow("SeverSelect_Text");
  m_button = FindLoginWindow("SeverSelect_BN");
  // Read before ShowQueueInfo overwrites the label, since each report is formatted from this copy.
  if (GeWindow* label = m_label) m_format = label->GetText();
}

void ZQUIPanelLoginQuene::ShowQueueInfo(const LoginQueueInfo* info) {
  // The form comes up before the checks below, so it shows even without a label or a report.
  if (!IsMainFormVisible()) ShowForm(GUPSS_SHOW);
  GeWindow* label = m_label;
  if (!label || !info) return;
  const int32_t place = int32_t(info->values[0]);
  const int32_t minutes = QueueWaitMinutes(int32_t(info->values[2]));
  // The layout's text is the format: it goes through the checked formatter.
  label->SetText(GeFormat(m_format, place, minutes).c_str());
}

int32_t ZQUIPanelLoginQuene::OnMessage(const GeUIMSG& msg) {
  GeWindow* button = m_button;
  // The button is tested first: with both windows missing, null would equal null and end the
  // program.
  if (msg.Msg == kLoginButtonClick && button && LoginSourceWindow(msg) == button) QuitGame();
  return UMR_PASS;
}

void ZQUIPanelLoginFail::OnInit() {
  GeWindow* label = FindLoginWindow("LoginFail_Text");
  m_label = label;
  if (!label) {
    AxShowLayoutWindowMissing("LoginFail_Text");
    return;
  }
  if (!m_message.empty()) {
    label->SetText(("<style|value=V5_Glob_TextLabel_Left><anchor|vert=center>       " + m_message).c_str());
    return;
  }
  // Without the table the label keeps its layout text.
  if (!FindStoredTable<AxGameErrorTable>()) return;
  const tagGAME_ERROR_INFO* record = FindGameErrorRecordByCode(-1, m_code);
  // A code without a record still shows its number.
  const std::string text = record ? std::string(record->text.Get()) : GeFormat("登录失败,错误码:%d", m_code);
  // The game error table's look-up may have run scripts: the label is looked up again.
  if (GeWindow* shown = m_label) shown->SetText(("<style|value=V5_Glob_TextLabel_Left><anchor|horz=center|vert=center>" + text).c_str());
}

int32_t ZQUIPanelLoginFail::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kLoginButtonClick) {
    GeWindow* source = LoginSourceWindow(msg);
    if (source && (source->GetName() == "LoginFail_BN_Return" || source->GetName() == "LoginFail_BN_Close")) QuitGame();
  } else if (msg.Msg == kLoginLinkClick) {
    CallLuaOnSuperLinkClick(msg);
  }
  return UMR_PASS;
}
