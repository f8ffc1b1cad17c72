/*
 * Wraps common window calls in null checks and resolves a window handle to the container it
 * belongs to.
 */
#include "GameSource/ZQGameLib/panels/AxPanelWindows.h"

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace axpanelwindows {

void Show(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}

void SetText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}

void Enable(GeWindow* w, bool on) {
  if (w) w->SetEnable(on);
}

GeContainer* ContainerOf(uint32_t handle) {
  GeWindow* w = GetUIWindowByHandle(handle);
  // The window itself wins over its parent, and the search climbs one level only: a deeper
  // descendant of a container gives null.
  if (auto* c = dynamic_cast<GeContainer*>(w)) return c;
  return dynamic_cast<GeContainer*>(w ? w->GetParent() : nullptr);
}

}  // namespace axpanelwindows
