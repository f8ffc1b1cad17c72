// The scene rules of map 10053: the default rules, and a chat line each time the local player's
// PK value falls.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/AxScene.h"

class AxRednameScene : public AxScene {
public:
  static constexpr int32_t kMapId = 10053;

  void Update(float seconds) override;
  void Enter() override;

  // The PK value last read, -1 until one was (or without the player's record).
  int32_t GetLastPkValue() const { return m_lastPkValue; }

private:
  int32_t m_lastPkValue = -1;
};
