// Opens, closes and toggles forms for a layer: plain forms are placed by the scripts' locator,
// panel forms by their anchors; a form plays its "OpenSound" or "CloseSound", comes to the front
// and takes the keyboard focus, and the opened or closed event tells the layer.
#pragma once
#include <cstdint>

#include "engine/util/Event.h"

class ZQUIFormController {
public:
  ZQUIFormController() = default;
  ZQUIFormController(const ZQUIFormController&) = delete;
  ZQUIFormController& operator=(const ZQUIFormController&) = delete;

  // Each does nothing for a handle whose window is no form, and stops once a script call has
  // destroyed the form. Opening a shown form and closing a hidden one do nothing at all.
  void OpenForm(uint32_t form);
  void CloseForm(uint32_t form);
  // Closes a shown form, opens a hidden one.
  void SwitchForm(uint32_t form);

  // Called with the form's handle after it was opened or closed.
  Event<void(uint32_t)>& OpenedEvent() { return m_opened; }
  Event<void(uint32_t)>& ClosedEvent() { return m_closed; }

private:
  Event<void(uint32_t)> m_opened;
  Event<void(uint32_t)> m_closed;
};
