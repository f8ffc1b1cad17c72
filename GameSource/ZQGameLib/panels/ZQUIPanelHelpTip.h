// The help-tip panel (main-layer panel 73), least form: each popup makes one tip target (a UI
// window, a link, an item or a unit) with the arguments as given and answers its id (never 0);
// closing forgets it. The tips are not drawn yet.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

// The part of a unit a tip points at.
enum AxHelpTipUnitTarget : int32_t { AHTUT_HEAD = 0, AHTUT_CENTER = 1, AHTUT_FOOT = 2 };

// One tip target as the popup asked for it.
struct ZQHelpTipTarget {
  enum Kind : int32_t { kUIWindow = 0, kLink = 1, kItem = 2, kUnit = 3 };
  Kind kind = kUIWindow;
  std::string first;   // the window, the link or the item's text
  std::string second;  // the window's or link's tip text
  int32_t a = 0, b = 0;  // the link's two numbers; the item's slot in a
  uint64_t unitId = 0;
  AxHelpTipUnitTarget unitPart = AHTUT_HEAD;
  float x = 0.0f, y = 0.0f;
  bool flag1 = false, flag2 = false, flag3 = false;
  int32_t number = 0;
  uint32_t seconds = 0;
};

class ZQUIPanelHelpTip : public AxNamedPanel {
public:
  ZQUIPanelHelpTip() : AxNamedPanel("ZQUIPanelHelpTip") {}

  uint32_t PopupAtUIWindow(const std::string& window, const std::string& text, bool flag1, bool flag2, int32_t number,
                           uint32_t seconds, bool flag3);
  uint32_t PopupAtLink(const std::string& link, const std::string& text, int32_t a, int32_t b, bool flag1, bool flag2,
                       int32_t number, uint32_t seconds, bool flag3);
  uint32_t PopupAtItem(int32_t item, bool itemFlag, const std::string& text, bool flag1, bool flag2, int32_t number,
                       uint32_t seconds, bool flag3);
  uint32_t PopupAtUnit(uint64_t unitId, AxHelpTipUnitTarget part, const std::string& text, float x, float y, bool flag1,
                       bool flag2, int32_t number, uint32_t seconds, bool flag3);
  // False for an id that is not open.
  bool CloseTip(uint32_t id);

  const ZQHelpTipTarget* FindTip(uint32_t id) const;
  size_t GetTipCount() const { return m_tips.size(); }

private:
  uint32_t Add(const ZQHelpTipTarget& target);

  std::map<uint32_t, ZQHelpTipTarget> m_tips;
  uint32_t m_nextId = 0;
};
