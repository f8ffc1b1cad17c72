/*
 * A multi-line edit box over one GBK byte string. Layout cuts the string into lines with caret
 * positions; caret, anchor and selection are byte offsets into the string, while caret line and
 * column are derived from them. Edits build a new string, pass it through SetTextAndLayout and
 * call UpdateCaretLine. The scroll bar is a separate window: the box gives it range and position,
 * and its messages set the top line. Since such calls may release the box, a reference taken
 * before them lets IsStillRegistered tell whether it survived.
 */
#include "ui/hypertext/GeMultiEditbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/GeGbkRule.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeUIRichEditbox.h"
#include "windows.h"

const GeWindowClass GeMultiEditbox::ms_kClass = {"GeMultiEditbox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeMultiEditbox)

namespace meb {

constexpr uint32_t kMsgEnter = 1902;
constexpr uint32_t kMsgScrolled = 1403;
constexpr float kBlinkSeconds = 0.7f;
constexpr float kDragSeconds = 0.03f;
const GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

bool EndsWithFeed(const std::string& text) { return !text.empty() && text.back() == '\n'; }

int32_t SizeToInt(size_t n) { return n > size_t(INT32_MAX) ? INT32_MAX : int32_t(n); }

}  // namespace meb

GeMultiEditbox::GeMultiEditbox(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeMultiEditboxPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::TextInput | GeWindowFlag::RootUpdated;
  m_iFocusMode = 1;
}

GeMultiEditbox::~GeMultiEditbox() { m_pkSelectionImage = GeCountedPtr<GeImage>(); }

// The bar is looked up by handle on each use and not kept as a pointer, since it may be released
// in between. A non-null result is known to implement GeScrollBarAccess, which is why callers cast
// without testing.
GeWindow* GeMultiEditbox::GetScrollBar() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* bar = module && m_uiScrollBar ? module->GetWindow(m_uiScrollBar) : nullptr;
  // A released bar's handle may belong to another window by now: ours reports to the box.
  if (!bar || bar->GetMessageTarget() != m_uiHandle || !dynamic_cast<GeScrollBarAccess*>(bar)) return nullptr;
  return bar;
}

// ---- text and layout

void GeMultiEditbox::SetText(const char* text) {
  const GeWindowRef self = GetRef();
  GeWindow::SetText(text);
  // Loads the box on its first text, because Layout does nothing until the Loaded flag and a font
  // are there.
  OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  m_iAnchor = 0;
  m_iSelectionLength = 0;
  Layout();
  // A caret still inside the text is left alone, and its line and column are not recomputed; the
  // editing methods call UpdateCaretLine themselves after placing it.
  if (m_kText.empty() || TextLength() < m_iCaret) {
    m_iCaret = TextLength();
    UpdateCaretLine(-1);
  }
}

void GeMultiEditbox::SetTextAndLayout(const std::string& text) { SetText(text.c_str()); }

void GeMultiEditbox::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  m_pkBoxFont = GetFont();
  if (!m_pkBoxFont && module) m_pkBoxFont = module->GetDefaultFont();
  if (!m_pkBoxFont) return;
  // The full width is kept before BuildScrollBar narrows the box, so UpdateScrollBar can give the
  // space back when the bar hides.
  m_fFullWidth = m_fWidth;
  m_fLineHeight = m_pkBoxFont->GetLineHeight();
  m_fLineSpacing = m_fLineHeight * 1.15f;
  m_kLines.clear();
  RecountVisibleLines();
  m_pkSelectionImage = GetUIGlobeResImage(33);
  BuildScrollBar();
}

// A font height of 20 gives a spacing of 23, so a box 100 high shows 4 lines. Without an automatic
// scroll bar, m_iMaxLine takes this count too, which limits typing to what is visible.
void GeMultiEditbox::RecountVisibleLines() {
  m_iVisibleLines = m_fLineSpacing > 0.0f ? std::max(0, SaturateToInt32(m_fHeight / m_fLineSpacing)) : 0;
  if (!m_bAutoScrollbar) m_iMaxLine = m_iVisibleLines;
}

void GeMultiEditbox::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || !m_pkBoxFont) return;
  RecountVisibleLines();
}

// Measures the text once and breaks it at line feeds and before a character that would pass the
// width. With 10-pixel characters and a width of 50, "abcdefg" becomes "abcde" and "fg", each with
// positions counted from its own start. The lines' texts joined give back the whole string, so
// other methods find offsets by adding line sizes.
void GeMultiEditbox::Layout() {
  if (!HasFlag(GeWindowFlag::Loaded) || !m_pkBoxFont) return;
  const std::string& text = m_kText;
  const size_t n = text.size();
  // Byte lengths by the code page's boundary rule: 0x80 alone is one byte, a lead byte before
  // a non-trail byte too.
  // The table is filled by the walk below, which visits every character.
  m_kByteLengths.resize(n);
  uint8_t* lengths = m_kByteLengths.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::vector<float> pos = m_pkBoxFont->GetCaretPositions(text.c_str(), -100);
  if (pos.empty()) pos.push_back(0.0f);
  // A font that measures fewer bytes than the text holds: the rest take no room.
  if (pos.size() < n + 1) pos.resize(n + 1, pos.back());
  const float width = m_fWidth;
  size_t lineStart = 0;
  float startX = pos[0];
  // The line records are reused from the last layout (no allocation once warm).
  size_t used = 0;
  auto next = [&]() -> Line& {
    if (used == m_kLines.size()) m_kLines.emplace_back();
    return m_kLines[used++];
  };
  auto emit = [&](size_t end, bool feed) {
    Line& line = next();
    line.text.assign(text, lineStart, end - lineStart);
    line.positions.assign(pos.begin() + std::ptrdiff_t(lineStart), pos.begin() + std::ptrdiff_t(end) + 1);
    for (float& x : line.positions) x -= startX;
    // The feed stays in the line's text with a repeated position, so it takes no width and
    // positions keeps one entry more than the text.
    if (feed) {
      line.text.push_back('\n');
      line.positions.push_back(line.positions.back());
    }
  };
  for (size_t i = 0; i < n;) {
    if (bytes[i] == '\n') {
      lengths[i] = 1;
      emit(i, true);
      lineStart = i + 1;
      startX = pos[i + 1];
      ++i;
      continue;
    }
    const size_t len = GbkIsLeadByte(bytes[i]) && i + 1 < n && GbkIsTrailByte(bytes[i + 1]) ? 2 : 1;
    lengths[i] = uint8_t(len);
    // Both bytes carry the length, so asking at the byte before the caret tells how far Backspace
    // or Left must step.
    if (len == 2) lengths[i + 1] = 2;
    // A character wider than the whole box stays alone on its line instead of breaking forever.
    if (pos[i + 1] - startX > width && i > lineStart) {
      emit(i, false);
      lineStart = i;
      startX = pos[i];
      continue;
    }
    i += len;
  }
  if (lineStart < n) {
    emit(n, false);
  } else if (n > 0 && text[n - 1] == '\n') {
    // A final feed opens an empty line for the caret: "ab\n" gives "ab\n" and an empty line. An
    // empty text gives no lines at all.
    Line& last = next();
    last.text.clear();
    last.positions.assign(1, 0.0f);
  }
  m_kLines.resize(used);
  // UpdateScrollBar lays out again when the bar appears or hides, and the new width could flip the
  // bar back. The depth limit ends that: a fourth nested layout only rebuilds the lines and
  // returns.
  if (m_iLayoutDepth > 2) return;
  ++m_iLayoutDepth;
  const GeWindowRef self = GetRef();
  UpdateScrollBar();
  if (IsStillRegistered(this, self)) {
    UpdateScrollPosition();
    --m_iLayoutDepth;
  }
}

void GeMultiEditbox::InsertText(const std::string& text) {
  DeleteSelection();
  const int64_t n = int64_t(m_kText.size());
  const int64_t m = int64_t(text.size());
  size_t take = 0;
  if (n + m < int64_t(m_iMaxLength)) {
    take = text.size();
  } else {
    // With a limit of 10 and 8 bytes present, "abc" does not fit, the room is 2 and "ab" goes in.
    // GbkCutLength keeps the cut from splitting a two-byte character.
    const int64_t room = int64_t(m_iMaxLength) - n;
    if (room <= 0) return;
    take = GbkCutLength(text, size_t(room));
    // An insertion that fits whole only by filling the text exactly is refused whole.
    if (take == 0 || take >= text.size()) return;
  }
  if (take == 0) return;
  const size_t caret = size_t(std::clamp<int64_t>(m_iCaret, 0, n));
  std::string next = m_kText.substr(0, caret);
  next.append(text, 0, take);
  next.append(m_kText, caret, std::string::npos);
  const GeWindowRef self = GetRef();
  SetTextAndLayout(next);
  if (!IsStillRegistered(this, self)) return;
  // SetText has reset the anchor to 0 and may have moved the caret, so both are set after it.
  m_iCaret = meb::SizeToInt(caret + take);
  m_iAnchor = m_iCaret;
  UpdateCaretLine(-1);
}

// The length is signed, so the ends are ordered first and then widened to whole characters: with a
// one-byte character followed by a two-byte one, a selection of 0 to 2 is deleted as 0 to 3. True
// means that there was a selection, even if the box was released while deleting.
bool GeMultiEditbox::DeleteSelection() {
  if (m_iSelectionLength == 0) return false;
  const int64_t n = int64_t(m_kText.size());
  const int64_t anchor = std::clamp<int64_t>(m_iAnchor, 0, n);
  const int64_t end = anchor + int64_t(m_iSelectionLength);
  // Cuts keep whole characters.
  const int64_t from = CharStartAt(int32_t(std::clamp<int64_t>(std::min(anchor, end), 0, n)));
  int64_t to = std::clamp<int64_t>(std::max(anchor, end), 0, n);
  const int32_t toStart = CharStartAt(int32_t(to));
  if (toStart != to) to = std::min<int64_t>(n, toStart + std::max(1, ByteLengthAt(toStart)));
  std::string next = m_kText.substr(0, size_t(from));
  if (to > from) next.append(m_kText, size_t(to), std::string::npos);
  const GeWindowRef self = GetRef();
  // Set before the text changes, so SetText tests the new offset against the shorter text.
  m_iCaret = int32_t(from);
  SetTextAndLayout(next);
  if (!IsStillRegistered(this, self)) return true;
  m_iSelectionLength = 0;
  m_iAnchor = m_iCaret;
  UpdateCaretLine(-1);
  return true;
}

int32_t GeMultiEditbox::ByteLengthAt(int32_t offset) const {
  if (offset < 0 || size_t(offset) >= m_kByteLengths.size()) return 0;
  return m_kByteLengths[size_t(offset)];
}

void GeMultiEditbox::OffsetToLineColumn(int32_t offset, int32_t& line, int32_t& column) const {
  int64_t before = 0;
  const int32_t count = GetLineCount();
  for (int32_t k = 0; k < count; ++k) {
    const Line& l = m_kLines[size_t(k)];
    const int64_t e = before + int64_t(l.text.size());
    if (offset < e) {
      line = k;
      column = int32_t(std::max<int64_t>(0, offset - before));
      return;
    }
    if (offset == e) {
      if (l.text.size() >= 2 && meb::EndsWithFeed(l.text) && k + 1 < count) {
        line = k + 1;
        column = 0;
      } else {
        line = k;
        column = int32_t(offset - before);
      }
      return;
    }
    before = e;
  }
  line = 0;
  column = 0;
}

void GeMultiEditbox::UpdateCaretLine(int32_t line) {
  const int32_t count = GetLineCount();
  if (line < 0) {
    int64_t before = 0;
    m_iCaretLine = 0;
    m_iCaretColumn = 0;
    for (int32_t k = 0; k < count; ++k) {
      const Line& l = m_kLines[size_t(k)];
      const int64_t e = before + int64_t(l.text.size());
      if (m_iCaret < e || (m_iCaret == e && !(meb::EndsWithFeed(l.text) && k + 1 < count))) {
        m_iCaretLine = k;
        m_iCaretColumn = int32_t(m_iCaret - before);
        break;
      }
      if (m_iCaret == e) {
        m_iCaretLine = k + 1;
        m_iCaretColumn = 0;
        break;
      }
      before = e;
    }
  } else {
    int64_t before = 0;
    for (int32_t k = 0; k < line && k < count; ++k) before += int64_t(m_kLines[size_t(k)].text.size());
    m_iCaretLine = line;
    m_iCaretColumn = int32_t(std::clamp<int64_t>(m_iCaret - before, INT32_MIN, INT32_MAX));
  }
  KeepCaretVisible();
}

void GeMultiEditbox::KeepCaretVisible() {
  const int32_t count = GetLineCount();
  m_iCaretLine = std::clamp(m_iCaretLine, 0, std::max(0, count - 1));
  m_iCaretColumn = std::max(0, m_iCaretColumn);
  if (m_iCaretLine < count) {
    const Line& l = m_kLines[size_t(m_iCaretLine)];
    // A caret placed behind a line's feed steps back before it: on "ab\n", column 3 becomes 2 and
    // the offset drops by one with it.
    if (size_t(m_iCaretColumn) >= l.text.size() && l.positions.size() > 1 && meb::EndsWithFeed(l.text) &&
        m_iCaretColumn > 0) {
      m_iCaretColumn = int32_t(l.text.size()) - 1;
      m_iCaret = std::max(0, m_iCaret - 1);
    }
  }
  if (m_iCaretLine < m_iTopLine) {
    m_iTopLine = m_iCaretLine;
  } else if (m_iVisibleLines > 0 && m_iCaretLine >= m_iTopLine + m_iVisibleLines) {
    m_iTopLine = std::max(0, m_iCaretLine - m_iVisibleLines + 1);
  }
  UpdateScrollPosition();
}

void GeMultiEditbox::MoveCaretTo(int32_t line, float x) {
  if (line < 0 || line >= GetLineCount()) return;
  int64_t before = 0;
  for (int32_t k = 0; k < line; ++k) before += int64_t(m_kLines[size_t(k)].text.size());
  const Line& l = m_kLines[size_t(line)];
  // Counting the positions at or left of x picks the character under the point: with 0, 10, 20, 30
  // and x = 14, two qualify and the column is 1. If all qualify, the caret goes to the line's end.
  size_t notBeyond = 0;
  for (float p : l.positions)
    if (p <= x) ++notBeyond;
  int64_t column = notBeyond == l.positions.size() ? int64_t(l.text.size()) : std::max<int64_t>(0, int64_t(notBeyond) - 1);
  column = std::min<int64_t>(column, int64_t(l.text.size()));
  // Never between the two bytes of a character.
  int64_t start = 0;
  while (start < column) {
    const int32_t len = std::max(1, ByteLengthAt(int32_t(before + start)));
    if (start + len > column) break;
    start += len;
  }
  m_iCaret = int32_t(std::clamp<int64_t>(before + start, 0, TextLength()));
  UpdateCaretLine(line);
}

float GeMultiEditbox::ColumnX(int32_t line, int32_t column) const {
  if (line < 0 || line >= GetLineCount()) return 0.0f;
  const std::vector<float>& p = m_kLines[size_t(line)].positions;
  if (p.empty()) return 0.0f;
  return p[size_t(std::clamp<int32_t>(column, 0, int32_t(p.size()) - 1))];
}

// Builds one rectangle per selected line, in screen coordinates, for the selection and top line at
// the time of the call. The first line is covered from the start column, middle lines whole, and
// the last up to the end column; parts outside the box are left to the clipping in Draw.
void GeMultiEditbox::UpdateHighlight() {
  m_kHighlight.clear();
  const int64_t a = m_iAnchor;
  const int64_t b = int64_t(m_iAnchor) + m_iSelectionLength;
  int32_t sl = 0, sc = 0, el = 0, ec = 0;
  OffsetToLineColumn(int32_t(std::clamp<int64_t>(std::min(a, b), INT32_MIN, INT32_MAX)), sl, sc);
  OffsetToLineColumn(int32_t(std::clamp<int64_t>(std::max(a, b), INT32_MIN, INT32_MAX)), el, ec);
  const GeRect box = m_kScreenRect;
  auto add = [&](int32_t line, float x0, float x1) {
    const float y = box.y + float(line - m_iTopLine) * m_fLineSpacing;
    m_kHighlight.push_back(GeRect{box.x + x0, y, x1 - x0, m_fLineSpacing});
  };
  auto lastX = [&](int32_t line) {
    const std::vector<float>& p = m_kLines[size_t(line)].positions;
    return p.empty() ? 0.0f : p.back();
  };
  if (GetLineCount() == 0) return;
  if (sl == el) {
    add(sl, ColumnX(sl, sc), ColumnX(sl, ec));
    return;
  }
  add(sl, ColumnX(sl, sc), lastX(sl));
  for (int32_t k = sl + 1; k < el; ++k) add(k, 0.0f, lastX(k));
  add(el, 0.0f, ColumnX(el, ec));
}

// ---- scroll bar

void GeMultiEditbox::BuildScrollBar() {
  // Takes the bar's strip from the box itself: at scale 1 and a unit of 18, a box 200 wide becomes
  // 182 and the bar stands at its right edge with the same height.
  if (!m_bAutoScrollbar) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const GeWindowRef self = GetRef();
  GeWindow* bar = GetScrollBar();
  if (!bar) {
    if (!m_pkParent) return;
    bar = module->CreateWindow("GeUIScrollBar", "__BuildInScroll__");
    if (!bar) return;
    if (!dynamic_cast<GeScrollBarAccess*>(bar)) {
      module->DestroyWindow(bar);
      return;
    }
    module->RegisterWindow(bar, "");
    m_pkParent->AddChild(bar);
    m_uiScrollBar = bar->GetHandle();
    // GetScrollBar accepts only a bar that reports to this box, so the target has to be set before
    // the next lookup.
    bar->SetMessageTarget(m_uiHandle);
  }
  float unit = GetUIScrollbarDefaultWidth();
  if (!(unit >= 1.0f)) unit = 18.0f;
  const float w = module->GetScreenScale() * unit;
  const GeRect box = GetRect();
  SetRect(GeRect{box.x, box.y, box.w - w, box.h});
  if (!IsStillRegistered(this, self) || !(bar = GetScrollBar())) return;
  const GeWindowRef barRef = bar->GetRef();
  bar->SetRect(GeRect{box.x + box.w - w, box.y, w, box.h});
  if (!IsStillRegistered(this, self) || !GeWindow::Resolve(barRef)) return;
  bar->SetMessageTarget(m_uiHandle);
  bar->OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  UpdateScrollBar();
  if (!IsStillRegistered(this, self)) return;
  UpdateScrollPosition();
}

// Ten lines with four visible give a range of 2.5. Setting it may show or hide the bar; that
// changes the width left for text, so the box is resized and laid out again. With no visible lines
// there is nothing to divide by, and the bar is left alone.
void GeMultiEditbox::UpdateScrollBar() {
  GeWindow* bar = GetScrollBar();
  if (!bar || m_iVisibleLines <= 0) return;
  const bool wasVisible = bar->IsVisible(false);
  const GeWindowRef self = GetRef();
  dynamic_cast<GeScrollBarAccess*>(bar)->SetScrollRange(float(GetLineCount()) / float(m_iVisibleLines));
  if (!IsStillRegistered(this, self) || !(bar = GetScrollBar())) return;
  const bool visible = bar->IsVisible(false);
  if (visible == wasVisible) return;
  if (wasVisible) m_iTopLine = 0;
  const float width = visible ? m_fFullWidth - bar->GetSize().w : m_fFullWidth;
  SetSize(GeSize{width, m_fHeight});
  if (!IsStillRegistered(this, self)) return;
  Layout();
}

void GeMultiEditbox::UpdateScrollPosition() {
  GeWindow* bar = GetScrollBar();
  if (!bar) return;
  const int32_t hidden = GetLineCount() - m_iVisibleLines;
  dynamic_cast<GeScrollBarAccess*>(bar)->SetPosition(hidden > 0 ? float(m_iTopLine) / float(hidden) : 0.0f);
}

bool GeMultiEditbox::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != meb::kMsgScrolled) return GeWindow::OnCommand(msg);
  const int32_t hidden = GetLineCount() - m_iVisibleLines;
  if (hidden <= 0) return true;
  const double top = double(msg.MsgData) / 1000.0 * double(hidden);
  m_iTopLine = std::clamp(SaturateToInt32(top), 0, hidden);
  InvalidateCanvas();
  return true;
}

// ---- caret and selection from outside

void GeMultiEditbox::SetCaret(int32_t caret) {
  m_iCaret = CharStartAt(caret);
  m_iAnchor = m_iCaret;
  m_iSelectionLength = 0;
  UpdateCaretLine(-1);
}

// Has to walk from the beginning: both bytes of a two-byte character store length 2, so an entry
// alone does not tell whether it is the first or the second byte.
int32_t GeMultiEditbox::CharStartAt(int32_t offset) const {
  const int64_t c = std::clamp<int64_t>(offset, 0, TextLength());
  int64_t i = 0;
  while (i < c) {
    const int32_t len = std::max(1, ByteLengthAt(int32_t(i)));
    if (i + len > c) break;
    i += len;
  }
  return int32_t(i);
}

// Cuts the far end to the text and keeps the sign: in 10 bytes, anchor 4 with length -6 becomes
// length -4. The caret stays where it is.
void GeMultiEditbox::SetSelection(int32_t anchor, int32_t length) {
  m_iAnchor = std::clamp(anchor, 0, TextLength());
  m_iSelectionLength = int32_t(std::clamp<int64_t>(int64_t(m_iAnchor) + length, 0, TextLength()) - m_iAnchor);
  UpdateHighlight();
}

// ---- keys and characters

void GeMultiEditbox::OnKeyDown(GeKeyArgs& args) {
  if (!HasFlag(GeWindowFlag::Loaded) || m_bReadOnly) {
    GeWindow::OnKeyDown(args);
    return;
  }
  args.handled = true;
  const GeWindowRef self = GetRef();
  if (args.bControlKeyDown) {
    switch (args.eKey) {
      case VK_RETURN: PostUIMessage(meb::kMsgEnter, 0, 0, 0, 0); return;
      case 'C': {
        if (m_kText.empty() || m_iSelectionLength == 0) return;
        const int64_t n = TextLength();
        const int64_t a = m_iAnchor, b = int64_t(m_iAnchor) + m_iSelectionLength;
        const int64_t start = std::clamp<int64_t>(std::min(a, b), 0, n);
        const int64_t end = std::clamp<int64_t>(std::max(a, b), 0, n);
        if (start < n && end > start) SetClipboardText(m_kText.substr(size_t(start), size_t(end - start)).c_str());
        return;
      }
      case 'V': InsertText(GetClipboardText(false)); return;
      default: break;
    }
    // Other keys with Ctrl do nothing of their own but end as they would without it.
    switch (args.eKey) {
      case VK_BACK:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
      case VK_DELETE:
      case VK_TAB:
      case VK_PRIOR:
      case VK_NEXT:
      case VK_INSERT: GeWindow::OnKeyDown(args); return;
      case VK_ESCAPE:
        if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->SetFocusWindow(0);
        return;
      default: return;
    }
  }
  const int32_t count = GetLineCount();
  switch (args.eKey) {
    case VK_BACK:
      if (!DeleteSelection() && !m_kText.empty() && m_iCaret > 0) {
        const int32_t len = std::max(1, ByteLengthAt(m_iCaret - 1));
        const int32_t from = std::max(0, m_iCaret - len);
        std::string next = m_kText;
        next.erase(size_t(from), size_t(m_iCaret - from));
        m_iCaret = from;
        SetTextAndLayout(next);
        if (!IsStillRegistered(this, self)) return;
        UpdateCaretLine(-1);
        const int32_t lines = GetLineCount();
        if (lines > 1 && m_iTopLine == lines - 1 && m_iCaretLine == m_iTopLine)
          m_iTopLine = std::max(0, lines - m_iVisibleLines);
      }
      break;
    case VK_RETURN:
      // A box of one line takes no line feed: Enter sends it, as Ctrl+Enter does.
      if (m_iMaxLine == 1) {
        PostUIMessage(meb::kMsgEnter, 0, 0, 0, 0);
        return;
      }
      // The selection goes first, so the lines are counted as they will be when the feed is
      // inserted. A limit below 1 means no limit.
      DeleteSelection();
      if (!IsStillRegistered(this, self)) return;
      if (m_iMaxLine < 1 || GetLineCount() < m_iMaxLine) InsertText("\n");
      return;
    case VK_END:
      m_iSelectionLength = 0;
      MoveCaretTo(m_iCaretLine, m_fWidth);
      break;
    case VK_HOME:
      m_iSelectionLength = 0;
      if (m_iCaretColumn > 0 && m_iCaret > 0) MoveCaretTo(m_iCaretLine, 0.0f);
      break;
    case VK_LEFT:
      if (m_iCaret > 0) {
        const int32_t len = std::max(1, ByteLengthAt(m_iCaret - 1));
        const bool lineStart = m_iCaretColumn == 0;
        m_iCaret = std::max(0, m_iCaret - len);
        UpdateCaretLine(lineStart ? -1 : m_iCaretLine);
        if (args.bShiftKeyDown) {
          m_iSelectionLength -= len;
          UpdateHighlight();
        } else {
          m_iAnchor = m_iCaret;
          m_iSelectionLength = 0;
        }
      }
      break;
    case VK_RIGHT:
      if (m_iCaret < TextLength()) {
        const int32_t len = std::max(1, ByteLengthAt(m_iCaret));
        m_iCaret = std::min(TextLength(), m_iCaret + len);
        UpdateCaretLine(-1);
        if (args.bShiftKeyDown) {
          m_iSelectionLength += len;
          UpdateHighlight();
        } else {
          m_iAnchor = m_iCaret;
          m_iSelectionLength = 0;
        }
      }
      break;
    case VK_UP:
    case VK_DOWN: {
      const int32_t target = m_iCaretLine + (args.eKey == VK_UP ? -1 : 1);
      if (target >= 0 && target < count) {
        const int32_t old = m_iCaret;
        // The caret keeps its x, not its column, since characters can differ in width.
        MoveCaretTo(target, ColumnX(m_iCaretLine, m_iCaretColumn));
        if (args.bShiftKeyDown) {
          m_iSelectionLength += m_iCaret - old;
          UpdateHighlight();
        } else {
          m_iAnchor = m_iCaret;
          m_iSelectionLength = 0;
        }
      }
      break;
    }
    case VK_DELETE:
      if (!DeleteSelection() && m_iCaret < TextLength()) {
        const int32_t len = std::max(1, ByteLengthAt(m_iCaret));
        std::string next = m_kText;
        next.erase(size_t(m_iCaret), size_t(len));
        SetTextAndLayout(next);
        if (!IsStillRegistered(this, self)) return;
        UpdateCaretLine(-1);
      }
      break;
    case VK_TAB:
      // The base handler moves the focus on for boxes in focus mode 1.
      if (m_iFocusMode != 1) {
        OnTabKey();
        if (!IsStillRegistered(this, self)) return;
      }
      break;
    case VK_ESCAPE:
      if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->SetFocusWindow(0);
      return;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_INSERT: break;
    default: return;
  }
  if (!IsStillRegistered(this, self)) return;
  InvalidateCanvas();
  GeWindow::OnKeyDown(args);
}

void GeMultiEditbox::OnChar(GeKeyArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnChar(args);
  if (!IsStillRegistered(this, self)) return;
  args.handled = true;
  if (m_bReadOnly) return;
  const uint8_t byte = args.ucChar;
  // A NUL is no text: it would end the text for every reader after it.
  if (byte == 0) {
    m_kPendingLead.clear();
    return;
  }
  const bool limited = m_iMaxLine > 0;
  // Whether a character breaks the line limit shows only after wrapping, so the state before it is
  // saved and put back below when there are too many lines.
  const std::string savedText = limited ? m_kText : std::string();
  const int32_t savedCaret = m_iCaret;
  const int32_t savedTop = m_iTopLine;
  if (!m_kPendingLead.empty()) {
    const std::string ch = m_kPendingLead + char(byte);
    m_kPendingLead.clear();
    InsertText(ch);
  } else if (GbkIsLeadByte(byte)) {
    // The two bytes of a GBK character arrive in separate calls; the first waits here so that no
    // half character enters the text.
    m_kPendingLead.assign(1, char(byte));
    return;
  } else {
    InsertText(std::string(1, char(byte)));
  }
  if (!IsStillRegistered(this, self)) return;
  Layout();
  if (!IsStillRegistered(this, self)) return;
  if (limited && GetLineCount() > m_iMaxLine) {
    SetTextAndLayout(savedText);
    if (!IsStillRegistered(this, self)) return;
    m_iCaret = std::clamp(savedCaret, 0, TextLength());
    m_iAnchor = m_iCaret;
    m_iTopLine = savedTop;
    UpdateCaretLine(-1);
  }
  InvalidateCanvas();
}

// ---- mouse

int32_t GeMultiEditbox::LineAtPoint(const GePoint& point) const {
  if (!(m_fLineSpacing > 0.0f)) return -1;
  const float rows = (point.y - m_kScreenRect.y) / m_fLineSpacing;
  // The negated comparison makes a NaN give -1 too. A point less than one line above the box
  // passes this test, which is why the mouse handlers ask InLineRect before moving the caret.
  if (!(rows > -1.0f)) return -1;
  const int64_t line = int64_t(SaturateToInt32(rows)) + m_iTopLine;
  return line >= 0 && line < GetLineCount() ? int32_t(line) : -1;
}

bool GeMultiEditbox::InLineRect(int32_t line, const GePoint& point) const {
  const GeRect r{m_kScreenRect.x, m_kScreenRect.y + float(line - m_iTopLine) * m_fLineSpacing, m_kScreenRect.w,
                 m_fLineSpacing};
  return r.GetPointInRect(point);
}

void GeMultiEditbox::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self) || m_bReadOnly) return;
  m_iSelectionLength = 0;
  m_kHighlight.clear();
  const int32_t line = LineAtPoint(args.kMousePosition);
  if (line < 0) return;
  m_bDragging = true;
  m_fDragTimer = 0.0f;
  if (InLineRect(line, args.kMousePosition)) {
    MoveCaretTo(line, args.kMousePosition.x - m_kScreenRect.x);
    // The press fixes the anchor; later moves change only the length, which is negative when
    // dragging backwards: anchor 8 and caret 3 give -5.
    m_iAnchor = m_iCaret;
  }
  InvalidateCanvas();
}

void GeMultiEditbox::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self) || m_bReadOnly || !m_bDragging) return;
  const int32_t line = LineAtPoint(args.kMousePosition);
  if (line < 0 || !InLineRect(line, args.kMousePosition)) return;
  MoveCaretTo(line, args.kMousePosition.x - m_kScreenRect.x);
  m_iSelectionLength = m_iCaret - m_iAnchor;
  UpdateHighlight();
  InvalidateCanvas();
}

void GeMultiEditbox::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || !m_bDragging) return;
  // Ended before the tests below, so a release outside the lines also stops the drag and keeps the
  // selection reached.
  m_bDragging = false;
  const int32_t line = LineAtPoint(args.kMousePosition);
  if (line < 0 || !InLineRect(line, args.kMousePosition)) return;
  MoveCaretTo(line, args.kMousePosition.x - m_kScreenRect.x);
  m_iSelectionLength = m_iCaret - m_iAnchor;
  UpdateHighlight();
  InvalidateCanvas();
}

// ---- frame

void GeMultiEditbox::Update(float seconds) {
  m_fBlinkTimer += seconds;
  if (m_fBlinkTimer >= meb::kBlinkSeconds) {
    m_fBlinkTimer = 0.0f;
    if (m_bBlink) m_bCaretShown = !m_bCaretShown;
    InvalidateCanvas();
  }
  if (!IsActive() || !m_bDragging) return;
  m_fDragTimer += seconds;
  // Limits drag scrolling to one line per 0.03 seconds however often Update runs; below, a cursor
  // inside the box does not scroll at all.
  if (m_fDragTimer < meb::kDragSeconds) return;
  m_fDragTimer = 0.0f;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  if (!cursor) return;
  const GePoint p = cursor->GetMousePosition();
  if (m_kScreenRect.GetPointInRect(p)) return;
  if (p.y < m_kScreenRect.y) {
    if (m_iTopLine > 0) --m_iTopLine;
  } else if (m_iTopLine + m_iVisibleLines < GetLineCount()) {
    ++m_iTopLine;
  }
  UpdateHighlight();
  UpdateCaretLine(-1);
  InvalidateCanvas();
}

void GeMultiEditbox::Draw() {
  if (!m_bVisible) return;
  const GeRect box = m_kScreenRect;
  const GeRect clip = m_kClippedScreenRect;
  if (m_iSelectionLength != 0 && m_pkSelectionImage) {
    for (const GeRect& r : m_kHighlight)
      m_pkSelectionImage->Draw(r, clip, meb::kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{0.0f, 0.0f},
                               nullptr);
  }
  // Stays at the box's corner when the caret's line is scrolled out of view.
  GePoint caret{box.x, box.y};
  if (m_pkBoxFont) {
    const int32_t count = GetLineCount();
    for (int32_t k = 0; k < m_iVisibleLines && m_iTopLine + k < count; ++k) {
      const int32_t index = m_iTopLine + k;
      std::string shown = m_kLines[size_t(index)].text;
      if (meb::EndsWithFeed(shown)) shown.pop_back();
      const GeRect layout{box.x, box.y + float(k) * m_fLineSpacing, box.w, m_fLineSpacing};
      m_pkBoxFont->DrawText(shown.c_str(), layout, clip, &meb::kWhite, 0, 0, 0, nullptr, nullptr, -100, 0, 1.0f, nullptr);
      if (index == m_iCaretLine) caret = GePoint{box.x + ColumnX(index, m_iCaretColumn), layout.y};
    }
  }
  if (IsActive() && !m_bReadOnly) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    if (m_bCaretShown && module) module->DrawCaret(GeRect{caret.x, caret.y, 2.0f, m_fLineHeight});
    PlaceUIImeComposition(box, caret);
  }
}

// ---- properties

namespace meb {

// Accepts exactly these two spellings; "TRUE", "1" and null all read as false.
bool ReadMultiBool(const char* t) {
  const std::string s = t ? t : "";
  return s == "True" || s == "true";
}

// A member pointer picks the field, so one class serves several switches of the box. A window of
// another class is ignored by Set and gives an empty string from Get.
class MultiBoolProperty final : public GeProperty {
public:
  MultiBoolProperty(const char* name, bool GeMultiEditbox::*field) : GeProperty(name), m_field(field) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* b = dynamic_cast<GeMultiEditbox*>(w)) b->*m_field = ReadMultiBool(t);
  }
  std::string Get(GeWindow* w) override {
    auto* b = dynamic_cast<GeMultiEditbox*>(w);
    return b ? (b->*m_field ? "true" : "false") : std::string();
  }

private:
  bool GeMultiEditbox::*m_field;
};

class MultiIntProperty final : public GeProperty {
public:
  MultiIntProperty(const char* name, int32_t GeMultiEditbox::*field) : GeProperty(name), m_field(field) {}
  void Set(GeWindow* w, const char* t) override {
    int v = 0;
    // Text that does not begin with a number leaves the field as it was; "12px" sets 12.
    if (!t || std::sscanf(t, " %d", &v) != 1) return;
    if (auto* b = dynamic_cast<GeMultiEditbox*>(w)) b->*m_field = v;
  }
  std::string Get(GeWindow* w) override {
    auto* b = dynamic_cast<GeMultiEditbox*>(w);
    return b ? std::to_string(b->*m_field) : std::string();
  }

private:
  int32_t GeMultiEditbox::*m_field;
};

}  // namespace meb

GeMultiEditboxPropertySet* GeMultiEditboxPropertySet::Instance() {
  static GeMultiEditboxPropertySet set;
  return &set;
}

// Setting one of these only writes the field: nothing is laid out, and the new value counts from
// the next method that reads it.
GeMultiEditboxPropertySet::GeMultiEditboxPropertySet() {
  Add(new meb::MultiIntProperty("MaxLine", &GeMultiEditbox::m_iMaxLine));
  Add(new meb::MultiIntProperty("MaxLenght", &GeMultiEditbox::m_iMaxLength));
  Add(new meb::MultiBoolProperty("ReadOnly", &GeMultiEditbox::m_bReadOnly));
  Add(new meb::MultiBoolProperty("AutoScrollbar", &GeMultiEditbox::m_bAutoScrollbar));
}
