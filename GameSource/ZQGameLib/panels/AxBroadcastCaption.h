// The broadcast caption over the game view: a block of broadcast lines that stay, fade and make
// room by priority, and three short lanes of one-line notices. A message is cut into lines at
// "<br>", each line into the hypertext's segments and each segment into coloured pieces at colour
// tags ("<FFFF0000>").
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeComponent.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "base/GeTypes.h"

class GeFont;

struct AxCaptionPiece {
  std::string text;
  GeColor fillColor;
  GeColor secondColor;
  GeColor effectColor;
  float x = 0.0f, y = 0.0f;
  float width = 0.0f;
  float lineHeight = 0.0f;
};

// The pieces of one line (without "<br>").
std::vector<AxCaptionPiece> AxParseCaptionLine(const std::string& line);
// The lines of a message: cut at every "<br>"; an empty rest after the last one is no line.
std::vector<std::string> AxSplitCaptionLines(const std::string& text);

struct AxBroadcastEntry {
  int32_t priority = 0;
  float time = 0.0f;
  std::vector<std::vector<AxCaptionPiece>> lines;
  float fadeTime = 0.0f;
  float alpha = 1.0f;
  float elapsed = 0.0f;
  float holdTime = 0.0f;
};

class AxBroadcastArea {
public:
  void Configure(GeFont* font, int32_t baseY, int32_t lineHeight, int32_t maxLines) {
    m_font = font, m_baseY = baseY, m_lineHeight = lineHeight, m_maxLines = maxLines;
  }
  void SetEnabled(bool on) { m_enabled = on; }
  // The screen width lines are centred in, and the clock messages are stamped with.
  void SetScreenWidth(float width) { m_screenWidth = width; }
  void SetNow(float now) { m_now = now; }

  void AddMessage(const std::string& text, float fadeTime, float holdTime, int32_t priority);
  void Update(float seconds);
  void Render();
  void Relayout();
  // Moves the shown lines and the lines to come by dy pixels down.
  void MoveBy(float dy);

  const std::list<AxBroadcastEntry>& GetEntries() const { return m_entries; }
  const std::list<AxBroadcastEntry>& GetWaiting() const { return m_waiting; }
  int32_t GetShownLines() const;

private:
  void Centre(AxBroadcastEntry& entry) const;
  void Insert(AxBroadcastEntry entry);
  bool MakeRoom(AxBroadcastEntry& entry);  // moves the entry in only when it returns true
  bool RemoveOne(int32_t priority);

  std::list<AxBroadcastEntry> m_entries;  // ascending priority, equal ones in arrival order
  std::list<AxBroadcastEntry> m_waiting;
  bool m_enabled = false;
  int32_t m_baseY = 0, m_lineHeight = 0, m_maxLines = 0;
  float m_moved = 0.0f;
  GeFont* m_font = nullptr;
  float m_screenWidth = 1024.0f;
  float m_now = 0.0f;
};

struct AxCaptionLaneItem {
  std::string text;
  GeColor fillColor, secondColor, effectColor;
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  float alpha = 1.0f, elapsed = 0.0f, holdTime = 0.0f, fadeTime = 1.0f;
  bool active = false;
  float centreX = 0.0f, slotY = 0.0f;
};

class AxCaptionLane {
public:
  // The y below the lane.
  float Init(GeFont* font, float baseY, int32_t count, float screenWidth);
  void AddMessage(const std::string& text, const GeColor& color);
  void Update(float seconds);
  void Render();
  void Relayout(float screenWidth);
  // Moves the slots and their items by dy pixels down.
  void MoveBy(float dy);
  const std::vector<AxCaptionLaneItem>& GetItems() const { return m_items; }

private:
  GeFont* m_font = nullptr;
  float m_baseY = 0.0f, m_lineStep = 0.0f, m_screenWidth = 0.0f;
  std::vector<AxCaptionLaneItem> m_items;
};

class GeScrollCaption;

// Lays the caption out again after a display mode change (shared observable 20).
class AxScrollCaptionResChangeObserver : public AxIObserver {
public:
  explicit AxScrollCaptionResChangeObserver(GeScrollCaption* caption) : m_caption(caption) {}
  void OnChanged() override;
  void Drop() { m_caption = nullptr; }

private:
  GeScrollCaption* m_caption;
};

// The notice board of the world layer: the broadcast board and, below it, lanes of 1, 2 and 3
// items in which a new notice pushes the older ones up. A notice's kind picks its lane and colour.
class GeScrollCaption : public GeComponent {
public:
  // Observable 20: told after the display mode changed.
  static constexpr int32_t kDisplayObservable = 20;

  GeScrollCaption();
  ~GeScrollCaption() override;

  // The scripts' settings, each limited: "GetBroadcastPosition" 0..1000, "GetBroadcastOffset"
  // -1000..1000, "GetBroadcastMaxLine" 1..20, "GetBroadcastLinespace" 0.1..10; the board's font is
  // interface font 4, the lanes' interface font 3. False without the screen module or either font:
  // the board and lanes then show nothing.
  bool LoadConfig();
  // The board, then lanes 1 to 3.
  void Update(float seconds) override;
  // Nothing while the interface is not set up.
  void Render() override;
  // Lanes 1 to 3 laid out again for the screen width, then the board.
  void Relayout(float screenWidth);
  void OnResolutionChanged();
  // Kinds 0..6 pick a lane and colour (3: lane 2 in red); other kinds are ignored.
  void AddNotice(const char* text, int32_t kind);
  // The texts are drawn over the forms: once a frame, the board and the lanes move up or down as
  // one, by the least distance that keeps every shown text kClearance clear of each rectangle (the
  // boxes that show) and on the screen; back to their own place when nothing is in the way. Where
  // no such place is, they stay at their own.
  static constexpr float kClearance = 4.0f;
  void KeepClearOf(const std::vector<GeRect>& boxes);
  // How far below their own place the board and the lanes stand now.
  float GetMoved() const { return m_moved; }
  // Where the shown texts are drawn (the lanes' items and the board's pieces).
  std::vector<GeRect> ShownTextRects() const;
  void AddBoardText(const char* text, float fadeTime, float holdTime, int32_t priority);
  AxBroadcastArea& GetArea() { return m_area; }
  AxCaptionLane& GetLane(int index) { return m_lanes[index < 0 ? 0 : index > 2 ? 2 : index]; }
  // The lanes' top edges and the board's line height, as LoadConfig laid them out.
  float GetLaneTop(int index) const { return m_laneTops[index < 0 ? 0 : index > 2 ? 2 : index]; }
  int32_t GetBoardLineHeight() const { return m_lineHeight; }
  int32_t GetBoardMaxLines() const { return m_maxLines; }
  float GetLineSpacing() const { return m_spacing; }
  AxScrollCaptionResChangeObserver* GetObserver() const { return m_observer.Get(); }
  // The colour notices of the kind are drawn in.
  static GeColor NoticeColor(int32_t kind);
  static int32_t NoticeLane(int32_t kind);

private:
  AxBroadcastArea m_area;
  AxCaptionLane m_lanes[3];
  float m_laneTops[3] = {};
  float m_moved = 0.0f;
  int32_t m_position = 0, m_lineHeight = 0, m_maxLines = 1;
  float m_spacing = 1.0f;
  GeFont* m_boardFont = nullptr;
  NiPointer<AxScrollCaptionResChangeObserver> m_observer;
  AxObservableProxy m_display;
};
