// Keeps the boxes that open on their own (forms whose layout sets the user property "PopupBox" to
// 1: the message boxes, the team's questions, the tower's dialogs and the other boxes that wait for
// an answer) from covering each other and the other shown forms (the HUD's, the open panels'; not
// the layers over most of the screen).
// One box shows at a time: a box that comes while another shows is held back (its code still sees
// it shown; the screen and the mouse do not) and shows when no other box does, the one that came
// first first; a message box asked by the showing box (its own question) shows at once. A box that
// shows is moved to the free place nearest its layout's place, and moved again when a form or an
// older box comes over it or the screen shrinks under it, and back to its layout's place once that
// is free again. Where no place is free it stays where its layout puts it, in front of the forms
// it covers; a layer that comes over it leaves it in front as well.
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "ui/framework/GeWindow.h"

class ZQBoxPlacer {
public:
  // The gap kept between a box and what it stands beside.
  static constexpr float kGap = 4.0f;

  ZQBoxPlacer() = default;
  ZQBoxPlacer(const ZQBoxPlacer&) = delete;
  ZQBoxPlacer& operator=(const ZQBoxPlacer&) = delete;
  ~ZQBoxPlacer() { Clear(); }

  // Once a frame, over the root's forms.
  void Update();
  // Forgets every box; the held ones are let go.
  void Clear();
  // Where the boxes that show stand (not those held back), as the last update left them.
  std::vector<GeRect> ShownRects() const;

  // Whether the form takes part as a box.
  static bool IsBox(GeWindow* form);
  // The place nearest `home` (a w x h box's top left) on a screen of the size, on whole pixels,
  // that keeps kGap clear of every rectangle of `taken`; when none is free, `home` moved onto the
  // screen as far as the box fits.
  static GePoint FreePlace(const GePoint& home, float w, float h, const GeSize& screen, const std::vector<GeRect>& taken);

private:
  struct Box {
    GeWindowRef form;
    GePoint home;    // where its own code put it: the layout's place
    GePoint placed;  // where it was put last
    bool shown = false;
    bool covered = false;           // no place was free when it was put last
    std::vector<GeRect> coveredBy{};  // what it could not keep clear of then
    bool waiting = false;           // held back while another box shows
    bool tookFocus = false;         // it had the keyboard when it was held back
    uint32_t ticket = 0;            // when it began to wait
  };
  // Whether the box is a message box asked by a box that shows.
  bool AskedByShownBox(const GeWindow* form) const;

  std::vector<Box> m_boxes;  // in the order they first showed
  uint32_t m_tickets = 0;
  GeWindowRef m_lastFocus;  // the keyboard as the last update left it
};
