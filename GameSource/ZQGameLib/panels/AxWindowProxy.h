// The proxy through which scripts keep a window forced hidden (by up to 32 independent requests)
// or forced disabled, while remembering the visibility and enable state other code asks for.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindow.h"

class AxWindowProxy final : public GeWindowProxy {
public:
  static constexpr uint32_t kHideBits = 32;

  // Stores the wish; the window is shown only while no hide request is set.
  void SetVisible(bool visible) override;
  // The wish, not the window's state.
  bool GetVisible() override { return m_wantedVisible; }
  // Stores the wish; the window is enabled only while not forced disabled.
  void SetEnable(bool enable) override;
  bool GetEnable() override { return m_wantedEnabled; }
  // Takes the window's own visible and enable flags as the wishes, then applies the rules.
  void Attach(GeWindow* window) override;
  // Puts the wished enable state, then the wished visibility back on the window.
  void Detach() override;

  // Sets or clears one hide request (bits of 32 and more are ignored).
  void SetForceInvisible(bool on, uint32_t bit);
  void SetForceDisable(bool on);
  uint32_t GetHideMask() const { return m_hideMask; }
  bool IsForceDisabled() const { return m_forceDisabled; }

private:
  GeWindow* m_window = nullptr;  // the owner
  bool m_forceDisabled = false;
  bool m_wantedVisible = false;
  bool m_wantedEnabled = false;
  uint32_t m_hideMask = 0;
};

// ---- script natives by window handle; an unknown handle does nothing (getters answer false)
// The window's AxWindowProxy, made and attached on first use (a bit of 32 or more too), takes
// the request.
void AxSetWindowForceInvisible(uint32_t window, bool on, uint32_t bit);
void AxSetWindowForceDisable(uint32_t window, bool on);
// Through the window's proxy when it has one, else on the window itself (the getters then count
// the ancestors).
void AxSetWindowVisible(uint32_t window, bool visible);
bool AxGetWindowVisible(uint32_t window);
// A radio button's or check box's checked state; other windows are left alone.
void AxSetRadioButtonChecked(uint32_t window, bool checked);
// A model window's scene played again from its start (flag: and kept playing).
void AxResetNifWnd(uint32_t window, bool flag);
void AxSetWindowEnable(uint32_t window, bool enable);
bool AxGetWindowEnable(uint32_t window);
