// The run script player: when GE_RUN_SCRIPT names a file, the client plays its steps one per line
// through the real input path, a step at a time, each frame:
//   wait-window <name>     the window exists and is visible with its ancestors
//   wait-gone <name>       no window of the name is visible (e.g. the loading bar once the world shows)
//   wait-procedure <n>     procedure n is current
//   wait <seconds>
//   wait-frames <n>        n frames drawn (a slow client waits as many frames as a fast one)
//   click <name>, double-click <name>
//                          mouse move, button down and up (a double click: twice, the second a
//                          double-click message) at the window's centre, posted to the main window
//   click-at <x> <y>       the same click at a point of the screen
//   right-click <name>     the same with the right button
//   press <name>, release <name>
//                          the left button pressed (after a mouse move there) or released at the
//                          window's centre, so that frames between the two show it held
//   drag <name> <dx> <dy>  the left button pressed at the window's centre, the mouse moved by
//                          (dx, dy) with it held, and released there
//   drag <name> <onto>     the same, moved to the other window's centre
//   type <text>            character messages, one a byte (GBK arrives as it is typed); \xNN is a byte
//   key <code>             key down and up of the virtual-key code
//   ctrl-key <code>        the same while Control is held
//   hover <name>           a mouse move to the window's centre, no button; the next step starts in
//                          the same frame (a shot after it shows the frame that handles the move)
//   log-windows            the client's clock (the frames' seconds summed since the script
//                          started), the frame in which each window a wait-window step names was
//                          first seen shown (the clock of its end and of the frame before), then
//                          the visible windows' names, texts and screen rectangles [x y w h],
//                          indented by their depth (a goods button's count text below it)
//   log-footprints         the footprints of the map: placed since it began, live at its last update,
//                          then each live one's middle and first corner on the screen and the
//                          seconds it has left
//   log-arttips            the scripts' art tips in list order: each one's id, layer, age, alpha,
//                          scale and screen position as its last update left them
//   log-tip <name>         the window's tooltip text ("<name> tip \"<text>\""; "<name> tip none"
//                          without such a window)
//   log-tooltip            the interface's tooltip: "tooltip state <n> of <owner> [x y w h]" and
//                          each text it shows in quotes; "tooltip none" while it is hidden
//   wait-notice <text>     the text is among the last 16 screen notices
//   shot <name>            the next frame written as <name>.png into GE_SCREENSHOT_DIR (done once
//                          written, logged with the newest screen notice of that frame and the
//                          client's clock it was drawn at; at once without the folder)
//   shot-shown <window>    every frame written from the step's start until the window has shown
//                          and gone again: each frame drawn with the window shown as
//                          <window>-<i>.png (i from 1), logged with the alpha it was drawn at;
//                          done at the first frame without it once it was shown (written as the
//                          next number, logged as "<window> gone after <n> frames")
// Blank lines and lines starting with '#' are skipped. Each step is logged when it starts; a step
// waiting over 60 s ends the script with a line naming it. An unknown step refuses the whole file
// at load, naming its line.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class RunScript {
public:
  struct Step {
    int line = 0;
    std::string verb;
    std::string arg;
  };
  static constexpr double kStepLimit = 60.0;

  // Reads the file; false with the reason in error (the line of an unknown step).
  bool Load(const std::string& path, std::string& error);
  bool LoadText(const std::string& text, std::string& error);
  // Runs the current step with the frame's seconds; steps that are done at once run on.
  void Frame(float seconds);
  bool Finished() const { return m_next >= m_steps.size() || m_stopped; }
  // The frames' seconds summed since the script started.
  double GetClock() const { return m_clock; }
  // The end of the frame in which a window named by a wait-window step was first seen shown;
  // negative while never.
  double GetShownAt(const std::string& name) const;
  const std::vector<Step>& GetSteps() const { return m_steps; }

  // Escapes \xNN and \\ turned into bytes.
  static std::string Unescape(const std::string& text);

private:
  // True when the step is done.
  bool Run(const Step& step);
  // Notes the frame in which a watched window is first shown (before: the previous frame's clock).
  void WatchWindows(double before);

  std::vector<Step> m_steps;
  size_t m_next = 0;
  bool m_started = false;
  bool m_stopped = false;
  double m_waited = 0.0;
  int64_t m_waitedFrames = 0;
  double m_clock = 0.0;
  double m_shotClock = 0.0;  // shot: the clock of the frame asked for
  struct Shown {
    double before = -1.0;  // the clock of the frame before
    double at = -1.0;      // negative until seen
  };
  std::map<std::string, Shown> m_shownAt;  // by the wait-window names
  // shot-shown: the frames logged, a frame asked for, and whether the window was seen shown.
  int m_shownShots = 0;
  bool m_shownAsked = false, m_shownSeen = false;
};

// Loads GE_RUN_SCRIPT (when set); a refused file is reported and no script runs.
void StartRunScriptFromEnvironment();
// Plays the loaded script's steps for the frame (nothing without one).
void RunScriptFrame(float seconds);
