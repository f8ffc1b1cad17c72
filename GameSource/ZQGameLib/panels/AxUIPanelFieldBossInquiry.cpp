/*
 * Fills two map lists from the instance manager's event lines when the panel is shown, and hides
 * the panel when either of its two buttons is clicked. OnInit stores the window links first;
 * OnSwitch and OnMessage work only through them.
 */
#include "GameSource/ZQGameLib/panels/AxUIPanelFieldBossInquiry.h"

#include <windows.h>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/quests/AxHdbzInfo.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr uint32_t kInquiryClick = 401;

// A link that yields no window matches no handle, so a button absent from the layout can't be
// taken for the clicked one.
bool IsWindow(const GeWindowLink& link, uint32_t handle) {
  GeWindow* w = link;
  return w && w->GetHandle() == handle;
}

}  // namespace

void AxUIPanelFieldBossInquiry::OnInit() {
  m_form = AxFindLayoutWindow("winFieldBossInquiry");
  m_goodbye = AxFindLayoutWindow("btnBossInquiryGoodbye");
  m_inquire = AxFindLayoutWindow("btnBossInquiryCha");
  m_demonMaps = AxFindLayoutWindow("FieldBossInquiryYMMaps");
  m_kingMaps = AxFindLayoutWindow("FieldBossInquiryYWMaps");
}

void AxUIPanelFieldBossInquiry::OnSwitch(uint32_t, bool shown) {
  AxInstanceManager* instances = GetInstanceManager();
  if (!shown || !instances) return;
  const AxHdbzInfo& lines = instances->GetHdbz();
  // The argument picks the list: 0 for demons, 1 for kings.
  if (GeWindow* demons = m_demonMaps) demons->SetText(lines.BuildMapListText(0).c_str());
  if (GeWindow* kings = m_kingMaps) kings->SetText(lines.BuildMapListText(1).c_str());
}

int32_t AxUIPanelFieldBossInquiry::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kInquiryClick && (IsWindow(m_goodbye, msg.SrcWindowId) || IsWindow(m_inquire, msg.SrcWindowId)))
    GetGameInterface().SetGamePanelVisible(kPanelId, GUPSS_HIDE);
  return UMR_PASS;
}
