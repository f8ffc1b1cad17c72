// What a window calls while it draws its own content (before its children): an object that
// draws into the window's rectangle, such as a 3-D model. One listener per window, not owned.
#pragma once

class GeWindow;

class GeUIWindowRenderListener {
public:
  virtual ~GeUIWindowRenderListener() = default;
  virtual void Render(GeWindow* window) = 0;
};
