// The character creation panel as the selection scene sees it (least form): it hears when the
// camera glide ends and has two input windows the scene locks while the camera glides. The panel
// registers itself on the scene while it exists.
#pragma once

class ZQUIPanelCreateCharacter {
public:
  virtual ~ZQUIPanelCreateCharacter() = default;
  // The camera arrived at the chosen character.
  virtual void OnCameraArrived() {}
  // The input windows are enabled (true) or disabled (false).
  virtual void EnableInputWindows(bool enabled) {}
};
