/*
 * Breaks a run of UTF-16 text into pieces that fit a first width and then a further width, or
 * shortens it to one piece ending in dots. Both start with Measure, which fills this object's own
 * buffer with running widths, so the width of any stretch is the difference of two entries. Split
 * leaves the pieces in storage owned by this object and points the request at them; FirstPiece and
 * NextPiece then walk them.
 */
#include "ui/hypertext/GuiMultiTextSplit.h"

#include <algorithm>
#include <cstring>

#include "engine/screen/GeFont.h"

namespace {
// Characters Split tries not to leave at the start of a piece.
constexpr char16_t kNoBreak[24] = {0x0060, 0x002C, 0x002E, 0x002F, 0x005C, 0x003A, 0x003B, 0xFF0C,
                                   0x3002, 0x3001, 0xFF1B, 0xFF1A, 0xFF1F, 0xFF01, 0x2018, 0x2019,
                                   0x201C, 0x201D, 0x0029, 0x005D, 0xFF09, 0x3011, 0x007D, 0xFF5D};
}  // namespace

GuiMultiTextSplit::GuiMultiTextSplit() { m_kText.Reserve(32, false); }

bool GuiMultiTextSplit::IsNoBreak(char16_t ch) {
  return std::find(std::begin(kNoBreak), std::end(kNoBreak), ch) != std::end(kNoBreak);
}

// The text is copied so that it can be terminated, since the caller's run need not be. Entry i is
// the width of the first i characters, and entry n - 1 that of the whole run.
bool GuiMultiTextSplit::Measure(const Request& request) {
  const size_t n = size_t(request.length) + 1;
  m_kText.Reserve(n, false);
  Reserve(n, false);
  std::memcpy(m_kText.Data(), request.text, request.length * sizeof(char16_t));
  m_kText[request.length] = 0;
  // A NUL inside the run ends what the font measures: the rest counts as zero width.
  const uint32_t got = request.font->MeasureCharacters(m_kText.Data(), Data(), uint32_t(n), request.spacing);
  if (got == 0) return false;
  // With 5 characters and 3 entries measured, entries 3 to 5 repeat entry 2.
  for (size_t i = got; i < n; ++i) (*this)[i] = (*this)[got - 1];
  return true;
}

void GuiMultiTextSplit::Append(uint32_t start, uint32_t length, float width) {
  if (m_uiPieceCount == m_kPieces.Capacity()) m_kPieces.Reserve(std::max<size_t>(8, m_kPieces.Capacity() * 2));
  m_kPieces[m_uiPieceCount++] = GuiSingleLine{start, length, width};
}

// With characters 10 wide and limits 30 and 40, "abc,def" overflows at the comma. The cut moves
// back one character so the comma does not start a piece, giving "ab", "c,de" and "f".
void GuiMultiTextSplit::Split(Request& request) {
  request.pieceCount = 0;
  request.pieces = nullptr;
  m_uiPieceCount = 0;
  if (!request.text || !request.length || !request.font || !request.furtherLimit) return;
  if (!Measure(request)) return;
  const GuiBuffer<float>& adv = *this;
  const uint32_t n = request.length;
  if (adv[n] <= float(request.firstLimit)) {
    Append(0, n, adv[n]);
  } else {
    uint32_t s = 0;
    float x0 = 0.0f;
    float limit = float(request.firstLimit);
    for (uint32_t i = 1; i <= n; ++i) {
      if (adv[i] - x0 <= limit) continue;
      uint32_t e = i - 1;
      // Only the first piece may stay empty (no room left on the line): a character wider than
      // a whole line goes on one of its own.
      const bool first = m_uiPieceCount == 0;
      // A later piece keeps at least one character, so the split always advances. Two such marks
      // in a row are not pulled back.
      if (e == s && !first) e = i;
      else if (i >= 2 && e < n && IsNoBreak(m_kText[e]) && (e + 1 >= n || !IsNoBreak(m_kText[e + 1])) &&
               (first || e - 1 > s))
        e = i - 2;
      Append(s, e - s, adv[e] - x0);
      s = e;
      x0 = adv[e];
      limit = float(request.furtherLimit);
    }
    if (n > s) Append(s, n - s, adv[n] - x0);
  }
  request.pieceCount = m_uiPieceCount;
  // Points into this object's storage, so the pieces hold only until the next Split here.
  request.pieces = m_kPieces.Data();
}

// With five characters 10 wide, dots 15 wide and a limit of 40, the loop stops at 3, so two
// characters are kept and the width is 35. Only firstLimit bounds the result, yet a zero
// furtherLimit is refused. On false both outputs stay untouched.
bool GuiMultiTextSplit::FitWithEllipsis(const Request& request, std::u16string* text, float* width) {
  if (!request.text || !request.length || !request.font || !request.furtherLimit) return false;
  if (!Measure(request)) return false;
  const GuiBuffer<float>& adv = *this;
  const uint32_t n = request.length;
  const float limit = float(request.firstLimit);
  if (adv[n] <= limit) {
    if (text) text->assign(request.text, n);
    if (width) *width = adv[n];
    return true;
  }
  const float e = request.font->GetTextWidth("...", request.spacing);
  uint32_t i = 0;
  while (i < n && adv[i] + e < limit) ++i;
  // Not even the dots fit; a stop at 1 yields the dots alone.
  if (i < 1) return false;
  if (text) {
    text->assign(request.text, i - 1);
    text->append(u"...");
  }
  if (width) *width = adv[i - 1] + e;
  return true;
}

bool GuiMultiTextSplit::FirstPiece(const Request& request, std::u16string_view* piece, float* width) {
  m_uiNext = 0;
  return NextPiece(request, piece, width);
}

// The cursor lives in this object, not in the request, so two walks cannot be interleaved. Views
// point into the request's text and last only as long as it does.
bool GuiMultiTextSplit::NextPiece(const Request& request, std::u16string_view* piece, float* width) {
  if (!request.text || !request.pieces || m_uiNext >= request.pieceCount) return false;
  const GuiSingleLine& p = request.pieces[m_uiNext++];
  // Subtracting avoids the overflow that start + length could hit.
  if (p.start > request.length || p.length > request.length - p.start) return false;
  if (piece) *piece = std::u16string_view(request.text + p.start, p.length);
  if (width) *width = p.width;
  return true;
}
