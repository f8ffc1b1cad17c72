// The interface's tooltip as a line of the log: its state, its owner, where it stands and the
// texts its rich text shows; and a watcher that logs each tip once as it shows, so that a run
// played by hand reads what the resting mouse brought up.
#pragma once
#include <string>

class GeTooltip;

// "state 2 of Goods [x y w h] "text" ..." (the texts in code page 936).
std::string ZQDescribeTooltip(const GeTooltip& tip);

class ZQShownTipLog {
public:
  // Once a frame: "tooltip shows: <description>" when a tip has come up since the last update.
  void Update();

private:
  std::string m_last;  // the owner and text of the tip logged last; empty while none shows
};
