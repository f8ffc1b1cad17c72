/*
 * Keeps what callers ask of a window apart from what is forced on it. Each proxy setter records
 * its input first, then pushes the combined result to the window, if there is one. The natives
 * below look the window up by handle on each call: the force natives create the proxy when needed,
 * while the plain ones use an existing proxy or fall back to the window.
 */
#include "GameSource/ZQGameLib/panels/AxWindowProxy.h"

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeUINif.h"

// The window's handlers may run scripts that destroy it (and this proxy with it): nothing of the
// proxy is touched after the last call on the window.

void AxWindowProxy::SetVisible(bool visible) {
  m_wantedVisible = visible;
  if (m_window) m_window->SetVisible(visible && m_hideMask == 0);
}

void AxWindowProxy::SetEnable(bool enable) {
  m_wantedEnabled = enable;
  if (m_window) m_window->SetEnable(enable && !m_forceDisabled);
}

void AxWindowProxy::Attach(GeWindow* window) {
  m_window = window;
  if (!window) return;
  // Both flags are read before either setter runs; afterwards the window would show the forced
  // state, and that would be taken for the wish.
  m_wantedVisible = window->IsVisible(false);
  m_wantedEnabled = window->IsEnabled(false);
  // Both results are computed up front, since SetVisible may end this proxy and its fields with
  // it.
  const bool visible = m_wantedVisible && m_hideMask == 0;
  const bool enable = m_wantedEnabled && !m_forceDisabled;
  const GeWindowRef ref = window->GetRef();
  window->SetVisible(visible);
  if (GeWindow::IsStillRegistered(window, ref)) window->SetEnable(enable);
}

void AxWindowProxy::Detach() {
  GeWindow* window = m_window;
  if (!window) return;
  // Copied because SetEnable may destroy the proxy before the visibility is put back. The hide
  // mask is left out, so a window hidden only by force is shown again.
  const bool visible = m_wantedVisible;
  const GeWindowRef ref = window->GetRef();
  window->SetEnable(m_wantedEnabled);
  if (GeWindow::IsStillRegistered(window, ref)) window->SetVisible(visible);
}

void AxWindowProxy::SetForceInvisible(bool on, uint32_t bit) {
  // Shifting a 32-bit value by 32 or more is undefined, so such bits stop here.
  if (bit >= kHideBits) return;
  const uint32_t mask = uint32_t(1) << bit;
  // Requests are independent bits, not a count: with bits 0 and 3 set the mask is 9, clearing bit
  // 3 leaves 1 and the window stays hidden, and clearing bit 0 gives 0. Setting a bit twice still
  // takes one clear.
  m_hideMask = on ? (m_hideMask | mask) : (m_hideMask & ~mask);
  if (m_window) m_window->SetVisible(m_wantedVisible && m_hideMask == 0);
}

void AxWindowProxy::SetForceDisable(bool on) {
  m_forceDisabled = on;
  if (m_window) m_window->SetEnable(m_wantedEnabled && !on);
}

// ---- natives

namespace {

// The window's AxWindowProxy, made on first use (an attach may run scripts that destroy the window).
AxWindowProxy* ForceProxy(uint32_t handle) {
  GeWindow* window = GetUIWindowByHandle(handle);
  if (!window) return nullptr;
  if (auto* proxy = dynamic_cast<AxWindowProxy*>(window->GetProxy())) return proxy;
  const GeWindowRef ref = window->GetRef();
  auto* proxy = new AxWindowProxy();
  window->SetProxy(proxy);
  // The registration test must come first, as GetProxy may not be called on a destroyed window.
  // The second test catches a script that changed the proxy meanwhile.
  return GeWindow::IsStillRegistered(window, ref) && window->GetProxy() == proxy ? proxy : nullptr;
}

}  // namespace

// A bit of 32 or more still gives the window its proxy; the proxy ignores the bit.
void AxSetWindowForceInvisible(uint32_t window, bool on, uint32_t bit) {
  if (AxWindowProxy* proxy = ForceProxy(window)) proxy->SetForceInvisible(on, bit);
}

void AxSetWindowForceDisable(uint32_t window, bool on) {
  if (AxWindowProxy* proxy = ForceProxy(window)) proxy->SetForceDisable(on);
}

void AxSetRadioButtonChecked(uint32_t window, bool checked) {
  if (auto* box = dynamic_cast<GeCheckbox*>(GetUIWindowByHandle(window))) box->SetChecked(checked);
}

void AxResetNifWnd(uint32_t window, bool flag) {
  if (auto* nif = dynamic_cast<GeUINif*>(GetUIWindowByHandle(window))) nif->Replay(flag);
}

void AxSetWindowVisible(uint32_t window, bool visible) {
  GeWindow* w = GetUIWindowByHandle(window);
  if (!w) return;
  if (GeWindowProxy* proxy = w->GetProxy()) {
    proxy->SetVisible(visible);
  } else {
    w->SetVisible(visible);
  }
}

bool AxGetWindowVisible(uint32_t window) {
  GeWindow* w = GetUIWindowByHandle(window);
  if (!w) return false;
  GeWindowProxy* proxy = w->GetProxy();
  // With an AxWindowProxy this is the wish: a window forced hidden still answers true if it was
  // last asked to show.
  return proxy ? proxy->GetVisible() : w->IsVisible(true);
}

void AxSetWindowEnable(uint32_t window, bool enable) {
  GeWindow* w = GetUIWindowByHandle(window);
  if (!w) return;
  if (GeWindowProxy* proxy = w->GetProxy()) {
    proxy->SetEnable(enable);
  } else {
    w->SetEnable(enable);
  }
}

bool AxGetWindowEnable(uint32_t window) {
  GeWindow* w = GetUIWindowByHandle(window);
  if (!w) return false;
  GeWindowProxy* proxy = w->GetProxy();
  return proxy ? proxy->GetEnable() : w->IsEnabled(true);
}
