// What the framework needs of the scroll bar, which lives with the widgets above it: its range
// (the bar shows only above 1) and its thumb position as a ratio of its travel.
#pragma once

class GeScrollBarAccess {
public:
  virtual ~GeScrollBarAccess() = default;
  // Stored as given; the thumb covers 1/range of the slide.
  virtual void SetScrollRange(float range) = 0;
  // Moves the thumb without telling anyone; false when it is already there.
  virtual bool SetPosition(float ratio) = 0;
};
