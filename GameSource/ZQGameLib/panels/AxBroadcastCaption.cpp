/*
 * Draws two kinds of on-screen notices: a board of prioritised multi-line messages and three lanes
 * of short coloured lines. Board text is split at "<br>", parsed into coloured pieces, measured,
 * centred and then shown, queued or dropped by the room left. Both kinds hold, then fade out,
 * driven by Update. GeScrollCaption owns them: LoadConfig must succeed before anything is drawn,
 * since it supplies the fonts and places the lanes under the board. KeepClearOf later shifts board
 * and lanes together by one vertical offset, so their spacing stays the same.
 */
#include "GameSource/ZQGameLib/panels/AxBroadcastCaption.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "base/GeGbkRule.h"
#include "engine/modules/GeLuaCall.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextStyle.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiTextSeparator.h"

namespace {

constexpr size_t kMaxTagBytes = 259;

GeColor DefaultFill() { return GeColorHelper::StringToColor("FF82FC00"); }
GeColor DefaultEffect() { return GeColorHelper::StringToColor("FF171109"); }

// A whole decimal number of 0 or more.
bool IsLinkNumber(const std::string& text) {
  // The whole text must be used up: "12" passes, while "12a", "-1" and the empty text do not.
  if (text.empty()) return false;
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' && value >= 0;
}

// Cuts a text into pieces at its colour tags: "ab<FFFF0000>cd" gives "ab" in the passed colours
// and "cd" in the tag's. A tag colours everything up to the next tag.
void ParseSegment(const std::string& text, GeColor fill, GeColor second, const GeColor& effect,
                  std::vector<AxCaptionPiece>& out) {
  std::string current;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '<') {
      current.push_back(c);
      ++i;
      continue;
    }
    // The text before a tag becomes a piece even when it is empty, so a line that starts with a
    // tag begins with an empty piece.
    AxCaptionPiece piece;
    piece.text = current;
    piece.fillColor = fill;
    piece.secondColor = second;
    out.push_back(std::move(piece));
    current.clear();
    const size_t close = text.find('>', i + 1);
    if (close == std::string::npos) return;  // an unclosed tag drops the rest
    // A longer tag is read to its first bytes and skipped to its ">".
    const std::string tag = text.substr(i + 1, std::min(close - i - 1, kMaxTagBytes));
    fill = second = GeColorHelper::StringToColor(tag.c_str());
    i = close + 1;
  }
  if (current.empty()) return;
  AxCaptionPiece piece;
  piece.text = current;
  piece.fillColor = fill;
  piece.secondColor = second;
  piece.effectColor = effect;
  out.push_back(std::move(piece));
}

// A cheap test: a "<" anywhere and the letters "link" anywhere, in either case. The two need not
// belong together, so "<b> Link" passes as well.
bool HasLinkTag(const std::string& line) {
  if (line.find('<') == std::string::npos) return false;
  const char kLink[] = "link";
  // kLink + 4 leaves out the terminating zero, and only the line's characters are lowered, so the
  // pattern itself must stay in lower case.
  return std::search(line.begin(), line.end(), kLink, kLink + 4,
                     [](char a, char b) { return GeAsciiLower(a) == b; }) != line.end();
}

float MeasureText(GeFont* font, const std::string& text) { return font ? font->GetTextWidth(text.c_str(), -100) : 0.0f; }

}  // namespace

std::vector<std::string> AxSplitCaptionLines(const std::string& text) {
  // '<' is never the second byte of a double-byte character, so a byte match of "<br>" only
  // starts at a character, as a match on the wide text would; the bytes are kept as they are.
  constexpr std::string_view kBreak = "<br>";
  // Going through c_str() ends the text at its first zero byte.
  const std::string_view t(text.c_str());
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = t.find(kBreak, from)) != std::string_view::npos; from = at + kBreak.size())
    lines.emplace_back(t.substr(from, at - from));
  // Text after the last break is a line only if there is any: "a<br>" gives one line, "a<br>b"
  // two. A leading or doubled break gives an empty line, which AddMessage later skips because it
  // parses to no pieces.
  if (from < t.size()) lines.emplace_back(t.substr(from));
  return lines;
}

std::vector<AxCaptionPiece> AxParseCaptionLine(const std::string& line) {
  std::vector<AxCaptionPiece> out;
  std::vector<GuiStrBlock> blocks;
  // Our hypertext separator consumes every tag, colour tags included: it is asked only for lines
  // that carry a link tag, other lines are one segment read byte by byte.
  if (HasLinkTag(line)) {
    GuiTextSeparatorImpl separator;
    separator.Separate(line, blocks);
  }
  // Also taken when the separator finds no blocks in a line with a link tag, so such a line is
  // still shown.
  if (blocks.empty()) {
    ParseSegment(line, DefaultFill(), DefaultFill(), DefaultEffect(), out);
    return out;
  }
  for (const GuiStrBlock& block : blocks) {
    GeColor fill = DefaultFill(), second = DefaultFill(), effect = DefaultEffect();
    const GeStyle* style = block.style.empty() ? nullptr : GeStyleManager::GetInstance().FindStyle(block.style.c_str());
    // A style with at least one entry wins over the link colour; a block without one turns green
    // when its type is a number. Tags left in the block's text may still change the colour in
    // ParseSegment.
    if (style && style->GetEntryCount() > 0) {
      const GeTextStyle* entry = style->GetEntry(0);
      fill = entry->bottomColor;
      second = entry->topColor;
      effect = entry->effectColor;
    } else if (IsLinkNumber(block.type)) {
      fill = second = effect = GeColor{0.0f, 1.0f, 0.0f, 1.0f};
    }
    ParseSegment(block.text, fill, second, effect, out);
  }
  return out;
}

// ---- the broadcast area

int32_t AxBroadcastArea::GetShownLines() const {
  int32_t lines = 0;
  for (const AxBroadcastEntry& e : m_entries) lines += int32_t(e.lines.size());
  return lines;
}

// Sets only x, line by line. On a screen 1024 wide, pieces of 100 and 60 start at 432 and 532. The
// widths must have been measured before.
void AxBroadcastArea::Centre(AxBroadcastEntry& entry) const {
  for (std::vector<AxCaptionPiece>& line : entry.lines) {
    float width = 0.0f;
    for (const AxCaptionPiece& p : line) width += p.width;
    float x = (m_screenWidth - width) / 2.0f;
    for (AxCaptionPiece& p : line) {
      p.x = x;
      x += p.width;
    }
  }
}

void AxBroadcastArea::Insert(AxBroadcastEntry entry) {
  Centre(entry);
  // Keeps the list in ascending priority; an entry goes behind those of equal priority, so older
  // ones stand above it.
  auto at = std::find_if(m_entries.begin(), m_entries.end(),
                         [&](const AxBroadcastEntry& e) { return e.priority > entry.priority; });
  m_entries.insert(at, std::move(entry));
  // The new entry is already counted here, and the block is aligned to the bottom of the board:
  // with base 100, 5 lines of 20 and 2 shown, the lines start at 160 and 180 and end at 200.
  // m_moved keeps new lines in step with a board shifted by MoveBy. All entries are placed anew,
  // which closes the gaps that removals leave.
  float y = float(m_baseY + (m_maxLines - GetShownLines()) * m_lineHeight) + m_moved;
  for (AxBroadcastEntry& e : m_entries)
    for (std::vector<AxCaptionPiece>& line : e.lines) {
      for (AxCaptionPiece& p : line) p.y = y;
      y += float(m_lineHeight);
    }
}

// Removes one entry of the given priority or below. The list is sorted, so the last lower entry
// found is the one nearest below the given priority; only when there is none does the oldest of
// equal priority go.
bool AxBroadcastArea::RemoveOne(int32_t priority) {
  auto victim = m_entries.end();
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->priority < priority) victim = it;
  if (victim == m_entries.end()) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
      if (it->priority == priority && (victim == m_entries.end() || it->time < victim->time)) victim = it;
  }
  if (victim == m_entries.end()) return false;
  m_entries.erase(victim);
  return true;
}

bool AxBroadcastArea::MakeRoom(AxBroadcastEntry& entry) {
  const int32_t d = int32_t(entry.lines.size());
  int32_t c = 0;
  for (const AxBroadcastEntry& e : m_entries)
    if (e.priority <= entry.priority) c += int32_t(e.lines.size());
  // Checks before removing anything: c is the number of lines that may be given up. With 5 lines
  // all in use, 2 of them replaceable, a message of 3 lines fails and the board stays untouched.
  if (m_maxLines + c - GetShownLines() < d) return false;
  // Every entry has at least one line, so c rounds are enough to remove all the candidates.
  for (int32_t n = 0; n < c; ++n) {
    if (!RemoveOne(entry.priority)) return false;
    if (GetShownLines() + d <= m_maxLines) {
      Insert(std::move(entry));
      return true;
    }
  }
  return false;
}

void AxBroadcastArea::AddMessage(const std::string& text, float fadeTime, float holdTime, int32_t priority) {
  if (!m_enabled) return;
  AxBroadcastEntry entry;
  entry.priority = priority;
  entry.time = m_now;
  entry.fadeTime = fadeTime;
  entry.holdTime = holdTime;
  for (const std::string& line : AxSplitCaptionLines(text)) {
    std::vector<AxCaptionPiece> pieces = AxParseCaptionLine(line);
    if (pieces.empty()) continue;
    for (AxCaptionPiece& p : pieces) {
      p.lineHeight = float(m_lineHeight);
      // Width is measured once here; Centre and ShownTextRects rely on the stored value.
      p.width = MeasureText(m_font, p.text);
    }
    entry.lines.push_back(std::move(pieces));
  }
  const int32_t d = int32_t(entry.lines.size());
  // A message taller than the whole board could never fit, so it is dropped rather than queued.
  if (d == 0 || d > m_maxLines) return;
  if (GetShownLines() + d <= m_maxLines) Insert(std::move(entry));
  else if (!MakeRoom(entry)) m_waiting.push_back(std::move(entry));
}

void AxBroadcastArea::Update(float seconds) {
  if (!m_enabled) return;
  // This clock stamps new entries, and RemoveOne compares the stamps to find the oldest.
  m_now += seconds;
  bool removed = false;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // Hold comes before fade: the step that uses up the hold time does not yet count towards the
    // fade.
    if (it->holdTime > 0.0f) {
      it->holdTime -= seconds;
      ++it;
      continue;
    }
    it->elapsed += seconds;
    // Tested before the division below, so a fade time of 0 removes the entry instead of dividing
    // by it.
    if (it->elapsed >= it->fadeTime) {
      it = m_entries.erase(it);
      removed = true;
      continue;
    }
    it->alpha = 1.0f - it->elapsed / it->fadeTime;
    ++it;
  }
  // Waiting messages are looked at only in an update that removed something, and at most one is
  // taken from the front.
  if (removed && !m_waiting.empty() && GetShownLines() < m_maxLines) {
    if (GetShownLines() + int32_t(m_waiting.front().lines.size()) <= m_maxLines) Insert(m_waiting.front());
    m_waiting.pop_front();
  }
}

void AxBroadcastArea::Render() {
  if (!m_enabled || !m_font) return;
  const GeRect clip{0.0f, 0.0f, 2048.0f, 2048.0f};
  for (const AxBroadcastEntry& e : m_entries)
    for (const std::vector<AxCaptionPiece>& line : e.lines)
      for (const AxCaptionPiece& p : line) {
        // Centred in its own line: a 2048-pixel box would centre it far below the screen.
        const GeRect origin{p.x, p.y, 2048.0f, p.lineHeight};
        m_font->DrawTextEx(p.text.c_str(), origin, clip, &p.fillColor, &p.fillColor, 0, 1, 2, &p.effectColor,
                           nullptr, -100, 0, e.alpha, nullptr);
      }
}

void AxBroadcastArea::Relayout() {
  for (AxBroadcastEntry& e : m_entries) Centre(e);
}

void AxBroadcastArea::MoveBy(float dy) {
  // The offset is added up for later inserts, while the lines already shown are shifted directly.
  m_moved += dy;
  for (AxBroadcastEntry& e : m_entries)
    for (std::vector<AxCaptionPiece>& line : e.lines)
      for (AxCaptionPiece& p : line) p.y += dy;
}

// ---- the lanes

float AxCaptionLane::Init(GeFont* font, float baseY, int32_t count, float screenWidth) {
  m_font = font;
  m_baseY = baseY;
  m_lineStep = (font ? font->GetLineHeight() : 0.0f) * 1.2f;
  m_items.assign(size_t(std::max(count, 0)), AxCaptionLaneItem{});
  Relayout(screenWidth);
  return baseY + float(count) * m_lineStep;
}

// Puts every line back in its slot, centred by its stored width; text and fade state are kept.
// m_baseY already holds any shift from MoveBy.
void AxCaptionLane::Relayout(float screenWidth) {
  m_screenWidth = screenWidth;
  for (size_t i = 0; i < m_items.size(); ++i) {
    AxCaptionLaneItem& item = m_items[i];
    item.centreX = screenWidth / 2.0f;
    item.slotY = m_baseY + float(i) * m_lineStep;
    item.x = item.centreX - item.width / 2.0f;
    item.y = item.slotY;
  }
}

void AxCaptionLane::MoveBy(float dy) {
  m_baseY += dy;
  for (AxCaptionLaneItem& item : m_items) {
    item.slotY += dy;
    item.y += dy;
  }
}

void AxCaptionLane::AddMessage(const std::string& text, const GeColor& color) {
  if (m_items.empty()) return;
  // Moves each line up one slot, so the top one drops out and the bottom slot is free for the new
  // text. The copy brings the neighbour's slot position along, so the slot's own centre and y are
  // saved and put back. x needs no repair, as all slots share one centre.
  for (size_t i = 0; i + 1 < m_items.size(); ++i) {
    AxCaptionLaneItem& item = m_items[i];
    const AxCaptionLaneItem& next = m_items[i + 1];
    const float centreX = item.centreX, slotY = item.slotY;
    item = next;
    item.centreX = centreX;
    item.slotY = slotY;
    item.y = slotY;
  }
  AxCaptionLaneItem& last = m_items.back();
  if (text.empty()) return;
  last.text = text;
  last.fadeTime = 0.8f;
  last.alpha = 1.0f;
  last.elapsed = 0.0f;
  // A line stays full for about 2.4 seconds and then fades for 0.8, unless newer lines push it out
  // of the lane earlier.
  last.holdTime = 2.4f;
  last.active = true;
  last.fillColor = last.secondColor = color;
  last.effectColor = GeColor{0.0f, 0.0f, 0.0f, 1.0f};
  last.width = MeasureText(m_font, text);
  last.height = m_font ? m_font->GetLineHeight() : 0.0f;
  last.x = last.centreX - last.width / 2.0f;
  last.y = last.slotY;
}

void AxCaptionLane::Update(float seconds) {
  for (AxCaptionLaneItem& item : m_items) {
    if (!item.active) continue;
    if (item.holdTime > 0.0f) {
      item.holdTime -= seconds;
      continue;
    }
    item.elapsed += seconds;
    // The end of the fade is tested first, so alpha stays above 0 for a line that is still active.
    if (item.elapsed >= item.fadeTime) item.active = false;
    else item.alpha = 1.0f - item.elapsed / item.fadeTime;
  }
}

void AxCaptionLane::Render() {
  if (!m_font) return;
  for (const AxCaptionLaneItem& item : m_items) {
    if (!item.active) continue;
    const GeRect rect{item.x, item.y, item.width + 4.0f, item.height + 4.0f};
    m_font->DrawTextEx(item.text.c_str(), rect, rect, &item.fillColor, &item.secondColor, 0, 0, 1, &item.effectColor,
                       nullptr, -100, 0, item.alpha, nullptr);
  }
}

// ---- the caption

namespace {
struct NoticeKind {
  int32_t lane;  // 1..3
  const char* color;
};
// Indexed by notice kind: kind 0 goes to lane 2 and kind 1 to lane 1. Lane numbers must stay
// within 1 to 3, because AddNotice uses them to index m_lanes.
constexpr NoticeKind kNoticeKinds[] = {{2, "FF47EDF3"}, {1, "FFAAFC0C"}, {3, "FFFFFF00"}, {2, "FFFF0000"},
                                       {3, "FFFF0000"}, {2, "FF00FF00"}, {2, "FFAAFC0C"}};
constexpr int32_t kNoticeKindCount = int32_t(sizeof(kNoticeKinds) / sizeof(kNoticeKinds[0]));

// The script's number, 0 when the call fails; limited to the range (NaN: the low end).
double ScriptNumber(const char* name, double low, double high) {
  double number = 0.0;
  if (!GeLuaCall(name).Invoke(&GeLuaReadNumber, &number)) number = 0.0;
  // NaN is handled apart because clamp would pass it through, and callers convert the result to
  // integers. A failed call counts as 0 and is still limited, so a missing "GetBroadcastMaxLine"
  // gives 1 line.
  return std::isnan(number) ? low : std::clamp(number, low, high);
}

float ScreenWidth() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetScreenRect().w : 1024.0f;
}

float ScreenHeight() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetScreenRect().h : 768.0f;
}

bool Apart(const GeRect& a, const GeRect& b, float gap) {
  // True when the rectangles are at least gap apart on one axis, exactly gap included. With a gap
  // of 4, a box ending at y 20 is apart from one starting at 24.
  return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y || b.y + b.h + gap <= a.y;
}
}  // namespace

int32_t GeScrollCaption::NoticeLane(int32_t kind) {
  // Lane 0 means an unknown kind, which AddNotice ignores.
  return kind >= 0 && kind < kNoticeKindCount ? kNoticeKinds[kind].lane : 0;
}

GeColor GeScrollCaption::NoticeColor(int32_t kind) {
  return kind >= 0 && kind < kNoticeKindCount ? GeColorHelper::StringToColor(kNoticeKinds[kind].color) : GeColor{};
}

void AxScrollCaptionResChangeObserver::OnChanged() {
  if (m_caption) m_caption->OnResolutionChanged();
}

GeScrollCaption::GeScrollCaption()
    : m_observer(new AxScrollCaptionResChangeObserver(this)), m_display(kDisplayObservable) {
  m_display.Attach(m_observer.Get());
}

GeScrollCaption::~GeScrollCaption() {
  // The observer points back to this caption, so it is dropped and detached before the caption's
  // members go away.
  m_observer->Drop();
  m_display.Detach(m_observer.Get());
}

bool GeScrollCaption::LoadConfig() {
  m_position = int32_t(ScriptNumber("GetBroadcastPosition", 0.0, 1000.0));
  const int32_t offset = int32_t(ScriptNumber("GetBroadcastOffset", -1000.0, 1000.0));
  m_maxLines = int32_t(ScriptNumber("GetBroadcastMaxLine", 1.0, 20.0));
  m_spacing = float(ScriptNumber("GetBroadcastLinespace", 0.1, 10.0));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  GeFont* board = screen ? screen->GetFont(AxGetUIFontName(4).c_str()) : nullptr;
  GeFont* lane = screen ? screen->GetFont(AxGetUIFontName(3).c_str()) : nullptr;
  // Without both fonts the area is neither configured nor enabled here, and the lanes are not set
  // up.
  if (!board || !lane) return false;
  m_boardFont = board;
  // The fraction is cut: a font height of 18 with spacing 1.25 gives 22, not 22.5.
  m_lineHeight = int32_t(board->GetLineHeight() * m_spacing);
  const float width = ScreenWidth();
  m_area.Configure(board, m_position, m_lineHeight, m_maxLines);
  m_area.SetScreenWidth(width);
  m_area.SetEnabled(true);
  // The lanes start below the full board height, however few lines it shows: position 100, 5 lines
  // of 20 and offset 10 give 210. The lanes get 1, 2 and 3 lines, each starting where the one
  // before it ended.
  float y = float(m_lineHeight * m_maxLines + offset + m_position);
  for (int i = 0; i < 3; ++i) {
    m_laneTops[i] = y;
    y = m_lanes[i].Init(lane, y, i + 1, width);
  }
  return true;
}

void GeScrollCaption::Update(float seconds) {
  m_area.Update(seconds);
  for (AxCaptionLane& lane : m_lanes) lane.Update(seconds);
}

void GeScrollCaption::Render() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !ui->IsInitialised()) return;
  m_area.Render();
  for (AxCaptionLane& lane : m_lanes) lane.Render();
}

void GeScrollCaption::Relayout(float screenWidth) {
  for (AxCaptionLane& lane : m_lanes) lane.Relayout(screenWidth);
  // The width must be set before the area's Relayout, which centres by it.
  m_area.SetScreenWidth(screenWidth);
  m_area.Relayout();
}

void GeScrollCaption::OnResolutionChanged() { Relayout(ScreenWidth()); }

std::vector<GeRect> GeScrollCaption::ShownTextRects() const {
  std::vector<GeRect> rects;
  for (const AxBroadcastEntry& e : m_area.GetEntries())
    for (const std::vector<AxCaptionPiece>& line : e.lines)
      for (const AxCaptionPiece& p : line) rects.push_back(GeRect{p.x, p.y, p.width, p.lineHeight});
  // As Render lays an item out.
  for (const AxCaptionLane& lane : m_lanes)
    for (const AxCaptionLaneItem& item : lane.GetItems())
      if (item.active) rects.push_back(GeRect{item.x, item.y, item.width + 4.0f, item.height + 4.0f});
  return rects;
}

void GeScrollCaption::KeepClearOf(const std::vector<GeRect>& boxes) {
  std::vector<GeRect> texts = ShownTextRects();
  // Where they stand at their own place.
  for (GeRect& r : texts) r.y -= m_moved;
  const float screenH = ScreenHeight();
  // A move fits when every text stays within the screen's height and keeps its clearance from
  // every box; boxes without an area are ignored.
  const auto fits = [&](float dy) {
    for (const GeRect& r : texts) {
      const GeRect at{r.x, r.y + dy, r.w, r.h};
      if (at.y < 0.0f || at.y + at.h > screenH) return false;
      for (const GeRect& box : boxes)
        if (box.w > 0.0f && box.h > 0.0f && !Apart(at, box, kClearance)) return false;
    }
    return true;
  };
  // Starts at no shift: once the home position is free again, the captions go back there. The same
  // happens when no tried move fits.
  float best = 0.0f;
  if (!texts.empty() && !fits(0.0f)) {
    // Each text just below or just above each box, or at the screen's bottom edge (a screen that
    // shrank under them); the least move that fits.
    std::vector<float> tries;
    for (const GeRect& r : texts) {
      tries.push_back(screenH - (r.y + r.h));
      for (const GeRect& box : boxes) {
        // For a text at y 90, 20 high, and a box from 100 to 150, the moves are 60 down or 10 up,
        // each plus the clearance; the shorter one wins if all the other texts fit with it too.
        tries.push_back(box.y + box.h + kClearance - r.y);
        tries.push_back(box.y - kClearance - (r.y + r.h));
      }
    }
    bool found = false;
    for (const float dy : tries) {
      if ((found && std::fabs(dy) >= std::fabs(best)) || !fits(dy)) continue;
      best = dy;
      found = true;
    }
  }
  if (best == m_moved) return;
  // The texts already carry the old shift, so only the difference is applied, to the board and all
  // lanes alike.
  const float dy = best - m_moved;
  m_area.MoveBy(dy);
  for (AxCaptionLane& lane : m_lanes) lane.MoveBy(dy);
  m_moved = best;
}

void GeScrollCaption::AddNotice(const char* text, int32_t kind) {
  const int32_t lane = NoticeLane(kind);
  if (!text || lane == 0) return;
  // Lanes are numbered from 1 and the array from 0; the check above has already ruled out lane 0.
  m_lanes[lane - 1].AddMessage(text, NoticeColor(kind));
}

void GeScrollCaption::AddBoardText(const char* text, float fadeTime, float holdTime, int32_t priority) {
  // A null text is ignored, since AddMessage takes a string and null cannot be turned into one.
  if (text) m_area.AddMessage(text, fadeTime, holdTime, priority);
}
