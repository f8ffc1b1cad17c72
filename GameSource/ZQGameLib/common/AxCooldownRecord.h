// What a cool-down display last set on a shortcut button, in the least form the cool-down
// displays need: the last sweep set (remaining and total seconds, the own-cool-down flag, the
// second flag, the mask colour), cleared again, and whether it runs.
#pragma once
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "base/GeTypes.h"

class AxCooldownRecord : public CooldownView {
public:
  void Set(float remaining, bool own, float total, bool flag, const GeColor& colour) override {
    m_remaining = remaining;
    m_own = own;
    m_total = total;
    m_flag = flag;
    m_colour = colour;
    m_running = true;
  }
  void Clear() override { m_running = false; }
  bool IsRunning() const override { return m_running; }

  float GetRemaining() const { return m_remaining; }
  float GetTotal() const { return m_total; }
  bool IsOwn() const { return m_own; }
  bool GetFlag() const { return m_flag; }
  const GeColor& GetColour() const { return m_colour; }

private:
  float m_remaining = 0.0f;
  float m_total = 0.0f;
  bool m_own = false;
  bool m_flag = false;
  bool m_running = false;
  GeColor m_colour;
};
