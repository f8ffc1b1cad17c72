// Least forms of the game-wide objects the game module creates and tears down: the unit layer's
// world-entity event list, the game's sound manager, the operate mode, and
// the platform shell host (CBrisanSys.h). Each keeps only what the game module's start-up, shutdown and input routing reach.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "base/GeTypes.h"
#include "GameSource/ZQGameLib/items/NifAttachRegistry.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"

struct GeInputEvent;

// The unit layer's queue of world-entity events (least: only its existence).
class WorldEntityEventList {
public:
  // Makes the list anew.
  static void Reset();
  static void Destroy();
  static WorldEntityEventList* Get();
};




// The modifier mode of a click: 2 for Ctrl without Shift, 1 for Shift without Ctrl, else 0.
inline int32_t GetClickModifierMode(bool ctrl, bool shift) { return ctrl && !shift ? 2 : shift && !ctrl ? 1 : 0; }

// Shows the hint text registered under the key (least form: the hint window comes with the
// message handlers; the key is named in the call-order trace).
void ShowHintByKey(const char* key);
// Whether all six places of the main player's horse bag (the bag's mount range) hold an item;
// false without a main player or bag.
bool IsHorseBagFull();

// The game's operate mode (created on first use with mode 0); sees every input event.
class AxGameOperateMode {
public:
  static AxGameOperateMode& Get();
  static AxGameOperateMode* Peek();
  static void Destroy();
  int32_t GetMode() const { return m_mode; }
  void SetMode(int32_t mode) { m_mode = mode; }
  // In a mode, any mouse button fires "GameOpModeLBDown" / "GameOpModeLBUp" with the mode; the
  // event goes on.
  void OnInputEvent(const GeInputEvent& event);
  // A scene click's action: a press in a mode above 0 leaves the mode through the scripts
  // ("AxSwitchGameOperateMode" with 0) and is taken (true); otherwise false.
  bool OnSceneMouse(int32_t action);

private:
  int32_t m_mode = 0;
};

