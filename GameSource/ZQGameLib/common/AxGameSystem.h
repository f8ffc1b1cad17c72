// The base of every game system of a stay in the world: an optional interval timer (paused until
// SetInterval gives a positive interval; no catch-up) and the hooks the system list calls.
#pragma once

#include "engine/modules/GeInputModule.h"

class AxGameSystem {
public:
  AxGameSystem() = default;
  AxGameSystem(const AxGameSystem&) = delete;
  AxGameSystem& operator=(const AxGameSystem&) = delete;
  virtual ~AxGameSystem() {}

  virtual void OnEnterWorld() {}
  virtual void OnLeaveWorld() {}
  // The interval timer: one OnTimer once the accumulated time reaches the interval; the excess
  // is dropped.
  virtual void Update(float seconds) {
    if (m_paused) return;
    m_accumulated += seconds;
    if (m_interval > m_accumulated) return;
    m_accumulated = 0.0f;
    OnTimer();
  }
  // Splits a button, move or key event to the per-kind handlers; other kinds are ignored.
  virtual void OnInputEvent(GeInputEvent& event) {
    if (event.kind == GE_INPUT_MOUSE_BUTTON) {
      const int32_t action = event.body.button.action;
      const int32_t button = event.body.button.button;
      if (button == GE_BUTTON_LEFT && action == GE_ACTION_DOWN) OnLButtonDown(event);
      else if (button == GE_BUTTON_LEFT && action == GE_ACTION_UP) OnLButtonUp(event);
      else if (button == GE_BUTTON_RIGHT && action == GE_ACTION_DOWN) OnRButtonDown(event);
      else if (button == GE_BUTTON_RIGHT && action == GE_ACTION_UP) OnRButtonUp(event);
    } else if (event.kind == GE_INPUT_MOUSE_MOVE) {
      OnMouseMove(event);
    } else if (event.kind == GE_INPUT_KEY) {
      if (event.body.key.action == GE_ACTION_DOWN) OnKeyDown(event);
      else if (event.body.key.action == GE_ACTION_UP) OnKeyUp(event);
    }
  }
  virtual void Render() {}
  virtual void OnReserved() {}
  virtual void OnTimer() {}
  virtual void OnLButtonDown(GeInputEvent&) {}
  virtual void OnLButtonUp(GeInputEvent&) {}
  virtual void OnRButtonDown(GeInputEvent&) {}
  virtual void OnRButtonUp(GeInputEvent&) {}
  virtual void OnMouseMove(GeInputEvent&) {}
  virtual void OnKeyDown(GeInputEvent&) {}
  virtual void OnKeyUp(GeInputEvent&) {}

  // Clears the accumulated time; 0 or less pauses the timer, a positive value runs it.
  void SetInterval(float seconds) {
    m_accumulated = 0.0f;
    if (seconds <= 0.0f) {
      m_paused = true;
    } else {
      m_paused = false;
      m_interval = seconds;
    }
  }
  void ResetTimer() { m_accumulated = 0.0f; }
  bool IsPaused() const { return m_paused; }

private:
  float m_interval = 0.0f;
  float m_accumulated = 0.0f;
  bool m_paused = true;
};
