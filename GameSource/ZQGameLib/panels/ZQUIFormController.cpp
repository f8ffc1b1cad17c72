/*
 * Shows and hides forms by window handle, and raises an event once the change is done. Opening and
 * closing both take a window reference first and resolve it again after steps that can run
 * scripts, so the raw form pointer is never used across such a step. The panel type picks how a
 * form is placed and how its focus is dropped.
 */
#include "GameSource/ZQGameLib/panels/ZQUIFormController.h"

#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// The type check is what makes the static_cast valid; without an interface module, or for a window
// that is no form, the result is null.
GeForm* FormAt(GeUIModuleImpl* ui, uint32_t handle) {
  GeWindow* w = ui ? ui->GetWindow(handle) : nullptr;
  return GeWindowIsOfType(&GeForm::ms_kClass, w) ? static_cast<GeForm*>(w) : nullptr;
}

// The form again after a step that may have run scripts; null once it is gone.
GeForm* Live(const GeWindowRef& ref) { return static_cast<GeForm*>(GeWindow::Resolve(ref)); }

void PlayFormSound(const std::string& name) {
  if (name.empty()) return;
  if (GeAudioModuleImpl* audio = GeAudioModuleImpl::Peek()) audio->PlayEvent(name.c_str(), 0);
}

}  // namespace

void ZQUIFormController::OpenForm(uint32_t form) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeForm* f = FormAt(ui, form);
  if (!f || f->IsVisible(true)) return;
  const GeWindowRef ref = f->GetRef();
  // Read while the form is known to exist, as the choice below comes after steps that may destroy
  // it.
  const int32_t type = GeUIPanel::GetPanelType(f);
  f->SetVisible(true);
  // ui needs no test of its own: a form was found, so the module exists.
  ui->HideTooltip();
  if (!(f = Live(ref))) return;
  if (type == GE_PANEL_TYPE_PLAIN) {
    GeLuaCall("PanelLocatorOpenForm").CallUInt(form);
  } else {
    f->ApplyAnchor(true);
  }
  if (!(f = Live(ref))) return;
  PlayFormSound(f->GetOpenSound());
  f->BringToFront();  // a "StaticPanel" keeps its place
  if (!Live(ref)) return;
  ui->SetFocusWindow(form);
  if (!Live(ref)) return;
  m_opened.Raise(form);
}

void ZQUIFormController::CloseForm(uint32_t form) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeForm* f = FormAt(ui, form);
  if (!f || !f->IsVisible(true)) return;
  const GeWindowRef ref = f->GetRef();
  const int32_t type = GeUIPanel::GetPanelType(f);
  // Played before the first step that can destroy the form, since the sound's name comes from it.
  PlayFormSound(f->GetCloseSound());
  ui->HidePopupMenu();
  if (!(f = Live(ref))) return;
  if (type == GE_PANEL_TYPE_PLAIN) {
    f->SetVisible(false);
    ui->HideTooltip();
    GeLuaCall("PanelLocatorCloseForm").CallUInt(form);
    ui->SetFocusWindow(0);
  } else {
    GeWindow* focus = ui->GetWindow(ui->GetFocusHandle());
    // The focus may sit on a control inside the form, so its form handle is compared; focus held
    // by another form stays there.
    if (focus && focus->GetFormHandle() == form) ui->SetFocusWindow(0);
    if (!(f = Live(ref))) return;
    f->SetVisible(false);
    ui->HideTooltip();
  }
  // A form destroyed on the way raises no closed event, even if it was already hidden.
  if (!Live(ref)) return;
  m_closed.Raise(form);
}

void ZQUIFormController::SwitchForm(uint32_t form) {
  GeForm* f = FormAt(GeUIModuleImpl::Peek(), form);
  if (!f) return;
  if (f->IsVisible(true)) {
    CloseForm(form);
  } else {
    OpenForm(form);
  }
}
