// The head panel, least form: the template windows unit titles are cloned from (7 hit-point
// styles, 4 flag styles, the cast bar) and the container the clones live under. The panel's
// layout file fills it; tests build the templates in code.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class ZQUIPanelHead {
public:
  enum Kind { kHP = kTitleTemplateHP, kFlag = kTitleTemplateFlag, kCastbar = kTitleTemplateCastbar };
  static constexpr int32_t kHPStyles = 7;
  static constexpr int32_t kFlagStyles = 4;

  // Forgets its windows whenever the interface clears its window tree.
  ZQUIPanelHead();
  ~ZQUIPanelHead();
  ZQUIPanelHead(const ZQUIPanelHead&) = delete;
  ZQUIPanelHead& operator=(const ZQUIPanelHead&) = delete;
  static ZQUIPanelHead& Get();

  // Null clears; a style outside the kind's range is ignored.
  void SetTemplate(int32_t kind, int32_t style, GeWindow* window);
  GeWindow* GetTemplate(int32_t kind, int32_t style) const;
  void SetContainer(GeWindow* container) { m_container = container; }
  GeWindow* GetContainer() const { return m_container; }
  // Forgets every template and the container (the window tree is going).
  void Clear();

private:
  static void OnWindowsCleared();

  GeWindowLink m_hp[kHPStyles];
  GeWindowLink m_flag[kFlagStyles];
  GeWindowLink m_castbar;
  GeWindowLink m_container;
};
