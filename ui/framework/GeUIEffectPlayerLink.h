// The UI effect player as the interface module sees it. The player lives in the widget library
// above the framework, which installs its maker; the module starts it at Init, steps it each
// frame, detaches every window it releases and deletes it with itself.
#pragma once

class GeAnimationControlObject;
class GeUIEffectController;
class GeWindow;

class GeUIEffectPlayerLink {
public:
  virtual ~GeUIEffectPlayerLink() = default;
  virtual void Update(float seconds) = 0;
  // Drops the window's effect or its binding; nothing for an undriven window.
  virtual void Detach(GeWindow* window) = 0;
  virtual GeUIEffectController* FindController(GeAnimationControlObject* root) = 0;
};

// Makes the player; the module owns what it returns.
using GeUIEffectPlayerMaker = GeUIEffectPlayerLink* (*)();
// Installs the maker for every module started from then on; the current module, when it has
// been started without a player, gets one at once.
void SetUIEffectPlayerMaker(GeUIEffectPlayerMaker maker);
GeUIEffectPlayerMaker GetUIEffectPlayerMaker();
