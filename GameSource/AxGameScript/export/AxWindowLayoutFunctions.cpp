/*
 * Script calls arrive with a window handle, which is resolved afresh on every call, so no window
 * pointer is kept between calls. The window, or its form or locator cast, then receives a single
 * forwarded call. Cursor and screen functions go through the interface module instead. Queries
 * that find no target return zeros, which a caller cannot tell from a real zero result.
 */
#include "GameSource/AxGameScript/export/AxWindowLayoutFunctions.h"

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeSizableLocator.h"

namespace {

// Folds a missing module and a missing cursor state into one null, so callers need a single check.
GeUICursor* Cursor() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetCursorState() : nullptr;
}

}  // namespace

void AxRealignWindow(uint32_t window) {
  if (GeWindow* w = GetUIWindowByHandle(window)) w->ApplyAnchor(true);
}

void AxReAnchorWindow(uint32_t window) {
  if (GeWindow* w = GetUIWindowByHandle(window)) w->ApplyAnchor(false);
}

void AxBringWindowToTop(uint32_t window) {
  if (GeWindow* w = GetUIWindowByHandle(window)) w->BringToFront();
}

void AxBringWindowToBottom(uint32_t window) {
  if (GeWindow* w = GetUIWindowByHandle(window)) w->SendToBack();
}

// The two flags change places on the way to AdjustToTop. Both are bool, so the compiler would
// accept a wrong order silently.
void AxBringFormToTop(uint32_t window, bool force, bool fireEvent) {
  if (auto* form = dynamic_cast<GeForm*>(GetUIWindowByHandle(window))) form->AdjustToTop(fireEvent, force);
}

void AxSetWindowMouseMoved(uint32_t window) {
  if (GeWindow* w = GetUIWindowByHandle(window)) w->RefreshHover();
}

void AxSetTopLocatorMax(uint32_t window) {
  if (auto* locator = dynamic_cast<GeSizableLocator*>(GetUIWindowByHandle(window))) locator->SetTopLocatorMax();
}

void AxRestoreLocatorSize(uint32_t window) {
  if (auto* locator = dynamic_cast<GeSizableLocator*>(GetUIWindowByHandle(window))) locator->RestoreSize();
}

float AxGetStyleTextWidth(uint32_t window, const char* text) {
  GeWindow* w = GetUIWindowByHandle(window);
  // The condition groups as (w && text), so a null text also measures 0 and does not reach
  // GetTextWidth.
  return w && text ? w->GetTextWidth(text, true) : 0.0f;
}

void AxDbgReloadStyle() { GeStyleManager::GetInstance().Load(); }

GePoint AxScreenToWindow(uint32_t window, const GePoint& screen) {
  GeWindow* w = GetUIWindowByHandle(window);
  return w ? w->ScreenToWindow(screen) : GePoint{0.0f, 0.0f};
}

GePoint AxGetMousePosition() {
  GeUICursor* cursor = Cursor();
  return cursor ? cursor->GetMousePosition() : GePoint{0.0f, 0.0f};
}

GePoint AxGetTipsPopPostion() {
  GeUICursor* cursor = Cursor();
  return cursor ? cursor->GetTipAnchor() : GePoint{0.0f, 0.0f};
}

GeRect AxGetScreenSize() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetScreenRect() : GeRect{0.0f, 0.0f, 0.0f, 0.0f};
}

void AxSetCursor(const char* name) {
  GeUICursor* cursor = Cursor();
  if (!cursor || !name) return;
  cursor->SetCursorByName(name, false);
  // Must follow SetCursorByName so that it acts on the newly named cursor, not the former one.
  cursor->Animate(0.0f);
}

void AxLockCursor() {
  if (GeUICursor* cursor = Cursor()) cursor->Lock();
}

void AxUnlockCursor() {
  if (GeUICursor* cursor = Cursor()) cursor->Unlock();
}

void AxClearMouseImage() {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->ClearMouseImages();
}
