#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"

uint32_t ZQUIPanelHelpTip::Add(const ZQHelpTipTarget& target) {
  // 0 means "no tip": the ids wrap past it.
  if (++m_nextId == 0) ++m_nextId;
  m_tips[m_nextId] = target;
  return m_nextId;
}

uint32_t ZQUIPanelHelpTip::PopupAtUIWindow(const std::string& window, const std::string& text, bool flag1, bool flag2,
                                           int32_t number, uint32_t seconds, bool flag3) {
  ZQHelpTipTarget t;
  t.kind = ZQHelpTipTarget::kUIWindow;
  t.first = window, t.second = text;
  t.flag1 = flag1, t.flag2 = flag2, t.flag3 = flag3, t.number = number, t.seconds = seconds;
  return Add(t);
}

uint32_t ZQUIPanelHelpTip::PopupAtLink(const std::string& link, const std::string& text, int32_t a, int32_t b,
                                       bool flag1, bool flag2, int32_t number, uint32_t seconds, bool flag3) {
  ZQHelpTipTarget t;
  t.kind = ZQHelpTipTarget::kLink;
  t.first = link, t.second = text, t.a = a, t.b = b;
  t.flag1 = flag1, t.flag2 = flag2, t.flag3 = flag3, t.number = number, t.seconds = seconds;
  return Add(t);
}

uint32_t ZQUIPanelHelpTip::PopupAtItem(int32_t item, bool itemFlag, const std::string& text, bool flag1, bool flag2,
                                       int32_t number, uint32_t seconds, bool flag3) {
  ZQHelpTipTarget t;
  t.kind = ZQHelpTipTarget::kItem;
  t.a = item, t.b = itemFlag ? 1 : 0, t.second = text;
  t.flag1 = flag1, t.flag2 = flag2, t.flag3 = flag3, t.number = number, t.seconds = seconds;
  return Add(t);
}

uint32_t ZQUIPanelHelpTip::PopupAtUnit(uint64_t unitId, AxHelpTipUnitTarget part, const std::string& text, float x,
                                       float y, bool flag1, bool flag2, int32_t number, uint32_t seconds, bool flag3) {
  ZQHelpTipTarget t;
  t.kind = ZQHelpTipTarget::kUnit;
  t.unitId = unitId, t.unitPart = part, t.second = text, t.x = x, t.y = y;
  t.flag1 = flag1, t.flag2 = flag2, t.flag3 = flag3, t.number = number, t.seconds = seconds;
  return Add(t);
}

bool ZQUIPanelHelpTip::CloseTip(uint32_t id) { return m_tips.erase(id) != 0; }

const ZQHelpTipTarget* ZQUIPanelHelpTip::FindTip(uint32_t id) const {
  auto it = m_tips.find(id);
  return it == m_tips.end() ? nullptr : &it->second;
}
