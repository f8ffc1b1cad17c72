/*
 * Turns marked-up text into positioned text runs, link rectangles and images, and draws them
 * itself. LayoutText walks the tags and hands plain text to LayoutPiece, links to AddLink and
 * images to AddImage. These place pieces at a shared pen and collect them in pending lists until
 * the line's final height is known; CommitLine then moves them to the lists that drawing and mouse
 * handling read. Runs are kept in content coordinates, so scrolling changes only an offset.
 * LayoutText checks after each message it sends that the window is still registered, because a
 * handler may have released it.
 */
#include "ui/hypertext/GeLinkText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "base/GeGbk.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeLinkText::ms_kClass = {"GeLinkText", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeLinkText)

namespace lnk {

constexpr uint32_t kMsgLinkClicked = 701;
constexpr uint32_t kMsgImageClicked = 702;
constexpr uint32_t kMsgScrollTop = 703;
constexpr uint32_t kMsgScrollBottom = 704;
constexpr uint32_t kMsgShow = 303;
// The position travels in thousandths of the scroll range: 0 is the top, 1000 the bottom.
constexpr uint32_t kMsgSetBarPosition = 1402;
constexpr uint32_t kMsgBarMoved = 1403;
const GeColor kPressedColour{1.0f, 1.0f, 0.0f, 1.0f};
const GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

uint32_t High(int64_t id) { return uint32_t(uint64_t(id) >> 32); }
uint32_t Low(int64_t id) { return uint32_t(uint64_t(id)); }

// "%lld" without its overflow: a value beyond 64 bits saturates; no digits give 0.
int64_t ReadId(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : int64_t(v);
}

int32_t ReadInt(const std::string& text) {
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  return int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// The part of value before the index-th '|' after from (GBK-aware); empty when missing.
std::string Field(const std::string& value, size_t index, bool restOfValue = false) {
  // With "a|b|c", index 1 gives "b", or "b|c" when restOfValue is set. The bar needs a GBK-aware
  // search because its byte value can also be the second byte of a character.
  size_t start = 0;
  for (size_t k = 0; k < index; ++k) {
    const size_t bar = GbkFindChar(value, '|', start);
    if (bar == std::string::npos) return std::string();
    start = bar + 1;
  }
  if (restOfValue) return value.substr(start);
  const size_t bar = GbkFindChar(value, '|', start);
  return value.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
}

}  // namespace lnk

GeLinkText::GeLinkText(const char* name) : GeWindow(name) {}

GeLinkText::~GeLinkText() {
  m_kImageRuns.clear();
  m_kPendingImages.clear();
}

GeFont* GeLinkText::LayoutFont() const {
  if (GeFont* font = GetFont()) return font;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetDefaultFont() : nullptr;
}

// Runs from OnLoaded and at the head of each layout until it succeeds: without a font it leaves
// m_bInitialised false, so a later layout tries again.
void GeLinkText::Initialise() {
  if (m_bInitialised) return;
  GeFont* font = LayoutFont();
  if (!font) return;
  const std::string barName = GetUserProperty("Scrollbar");
  if (!barName.empty()) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    if (GeWindow* bar = module ? module->FindWindow(barName.c_str(), "") : nullptr) {
      if (bar != this) {
        bar->SetMessageTarget(m_uiHandle);
        m_uiScrollBar = bar->GetHandle();
      }
    }
  }
  m_iFontHeight = SaturateToInt32(font->GetLineHeight());
  // A fifth is added as line spacing: a font height of 20 gives lines of 24.
  m_iDefaultLineHeight = m_iFontHeight + m_iFontHeight / 5;
  if (m_uiScrollBar) PostUIMessage(lnk::kMsgSetBarPosition, m_uiScrollBar, 0, 0, 0);
  m_bInitialised = true;
}

void GeLinkText::OnLoaded() {
  if (m_bLoadedOnce) return;
  m_bLoadedOnce = true;
  // The reference is taken before the base call, which may release this window; afterwards no
  // member may be touched unless the check succeeds.
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  Initialise();
  if (!m_kText.empty()) LayoutText();
}

void GeLinkText::SetText(const char* text) {
  GeWindow::SetText(text);
  LayoutText();
}

// ---- layout

void GeLinkText::CommitLine() {
  // Aligns a line that outgrew the default height along its bottom edge. With a default of 24 and
  // a line of 40, text and links move down 16 and an image 30 high moves down 10, so all end at
  // 40. In a line of default height, a lower image stays at the top.
  const int32_t d = m_iLineHeight - m_iDefaultLineHeight;
  if (d > 0) {
    for (TextRun& r : m_kPendingText) r.y += float(d);
    for (LinkRect& r : m_kPendingLinks) r.y += float(d);
    for (ImageRun& r : m_kPendingImages) r.y += float(m_iLineHeight) - r.height;
  }
  m_kLinkRects.insert(m_kLinkRects.end(), m_kPendingLinks.begin(), m_kPendingLinks.end());
  m_kTextRuns.insert(m_kTextRuns.end(), m_kPendingText.begin(), m_kPendingText.end());
  m_kImageRuns.insert(m_kImageRuns.end(), m_kPendingImages.begin(), m_kPendingImages.end());
  m_kPendingLinks.clear();
  m_kPendingText.clear();
  m_kPendingImages.clear();
}

void GeLinkText::NewLine() {
  // The line must be committed before the height is reset, since CommitLine aligns by the height
  // this line reached.
  CommitLine();
  m_fPenX = 0.0f;
  m_fPenY += float(m_iLineHeight);
  m_iLineHeight = m_iDefaultLineHeight;
}

// Breaks the text where the next character would pass the right edge, using caret positions
// measured once for the whole piece. With 10-pixel characters, a width of 50 and the pen at 30,
// "abcd" leaves "ab" on this line and "cd" on the next, with the pen then at 20.
void GeLinkText::LayoutPiece(const std::string& text, int64_t linkId, bool link) {
  if (text.empty() || !m_pkLayoutFont) return;
  std::vector<float> pos = m_pkLayoutFont->GetCaretPositions(text.c_str(), -100);
  if (pos.empty()) pos.push_back(0.0f);
  // Padding with the last position gives each byte an entry, so pos[i + len] below stays in range
  // even if the font reports fewer positions.
  if (pos.size() < text.size() + 1) pos.resize(text.size() + 1, pos.back());
  const size_t n = text.size();
  auto makeRun = [&](const std::string& piece, float start, float end) {
    TextRun run;
    run.x = m_fPenX;
    run.y = m_fPenY;
    run.colour = run.savedColour = m_kColour;
    run.linkId = linkId;
    run.text = piece;
    m_kPendingText.push_back(std::move(run));
    if (link) m_kPendingLinks.push_back(LinkRect{m_fPenX, m_fPenY, end - start, float(m_iDefaultLineHeight), linkId});
  };
  std::string piece;
  float start = 0.0f;
  // Whole characters at a time: both bytes of one share an advance, so a break never splits one.
  for (size_t i = 0; i < n;) {
    const size_t len = GbkCharLength(text, i);
    if (pos[i + len] - start > ClientWidth() - m_fPenX) {
      // Nothing has been collected before the first character, so the line changes without a run.
      // The character is then added even if it is wider than the window, so the loop moves on each
      // time.
      if (i == 0) {
        NewLine();
        start = float(SaturateToInt32(pos[0]));
      } else {
        makeRun(piece, start, pos[i]);
        NewLine();
        start = float(SaturateToInt32(pos[i]));
        piece.clear();
      }
    }
    piece.append(text, i, len);
    i += len;
  }
  if (!piece.empty()) {
    makeRun(piece, start, pos[n]);
    m_fPenX += pos[n] - start;
  }
}

void GeLinkText::AddImage(const std::string& value) {
  const std::string name = lnk::Field(value, 0);
  if (name.empty()) return;
  GeCountedPtr<GeImage> image = GeImageFromName(name);
  if (!image) return;
  const int32_t group = lnk::ReadInt(lnk::Field(value, 1));
  const int64_t id = lnk::ReadId(lnk::Field(value, 2));
  // An image with an id takes a clickable cell of 40 by 40 whatever its own size; DrawContent
  // insets it by 2 pixels on each side, leaving 36 by 36.
  GeSize size = id != 0 ? GeSize{40.0f, 40.0f} : image->GetSize();
  if (size.w > ClientWidth() - m_fPenX) {
    // An image wider than the whole window is dropped before the line changes, so it leaves no
    // gap.
    if (size.w > ClientWidth()) return;
    NewLine();
  }
  const int32_t h = SaturateToInt32(size.h);
  if (h > m_iLineHeight) m_iLineHeight = h;
  ImageRun run;
  run.x = m_fPenX;
  run.y = m_fPenY;
  run.width = size.w;
  run.height = size.h;
  run.image = image;
  run.group = group;
  run.linkId = id;
  m_kPendingImages.push_back(std::move(run));
  m_fPenX += size.w;
}

void GeLinkText::AddLink(const std::string& value) {
  const int64_t id = lnk::ReadId(lnk::Field(value, 0));
  const GeColor colour = GeColorHelper::StringToColor(lnk::Field(value, 1).c_str());
  // The rest of the value is taken, so link text may itself contain '|'.
  const std::string text = lnk::Field(value, 2, true);
  if (text.empty()) return;
  const GeColor before = m_kColour;
  m_kColour = colour;
  LayoutPiece(text, id, true);
  m_kColour = before;
}

void GeLinkText::LayoutText() {
  Initialise();
  m_iLineHeight = m_iDefaultLineHeight;
  m_kLinkRects.clear();
  m_kTextRuns.clear();
  m_kImageRuns.clear();
  m_kPendingLinks.clear();
  m_kPendingText.clear();
  m_kPendingImages.clear();
  if (m_kText.empty()) return;
  // LayoutPiece works only while this pointer is set, so each way out below leaves it null.
  m_pkLayoutFont = LayoutFont();
  if (!m_pkLayoutFont) return;
  m_kColour = GeColorHelper::StringToColor("FFFFFFFF");
  m_fPenX = 0.0f;
  m_fPenY = 0.0f;
  const std::string text = m_kText;  // the tags' handlers never touch the window text
  std::string pending;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '<') {
      pending.push_back(text[i++]);
      continue;
    }
    LayoutPiece(pending, 0, false);
    pending.clear();
    // A plain byte search suffices here: the angle brackets and '=' lie below the range of GBK
    // second bytes, so they never match half a character.
    const size_t close = text.find('>', i + 1);
    // An unterminated tag ends the layout: the last line stays uncommitted, nothing is sent.
    if (close == std::string::npos) {
      m_pkLayoutFont = nullptr;
      return;
    }
    const std::string body(GbkCut(std::string_view(text).substr(i + 1, close - i - 1), kMaxTagBytes));
    const size_t eq = body.find('=');
    const std::string name = body.substr(0, eq);
    std::string value;
    if (eq != std::string::npos) {
      const size_t next = body.find('=', eq + 1);
      value = body.substr(eq + 1, next == std::string::npos ? std::string::npos : next - eq - 1);
    }
    if (name == "img") {
      AddImage(value);
    } else if (name == "br") {
      NewLine();
    } else if (name == "link") {
      AddLink(value);
    } else if (name == "color") {
      m_kColour = GeColorHelper::StringToColor(value.c_str());
    }
    i = close + 1;
  }
  LayoutPiece(pending, 0, false);
  CommitLine();
  m_pkLayoutFont = nullptr;
  // The last line is committed but the pen has not moved past it, so its height is added. Three
  // lines of 24 give 48 + 24 = 72, and a window 60 high can then scroll by 12.
  m_iTotalHeight = SaturateToInt32(double(m_iLineHeight) + double(m_fPenY));
  m_iMaxScroll = std::max(0, SaturateToInt32(double(m_iTotalHeight) - double(ClientHeight())));
  const GeWindowRef self = GetRef();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const uint32_t dest = m_uiScrollBar ? m_uiScrollBar : m_uiMessageTarget;
  if (module) {
    module->SendUIMessage(lnk::kMsgShow, m_uiHandle, dest, m_iMaxScroll > 0 ? 1 : 0, 0, 0, GetFormHandle());
    if (!IsStillRegistered(this, self)) return;
    if (m_iMaxScroll <= 0) {
      module->SendUIMessage(lnk::kMsgSetBarPosition, m_uiHandle, dest, 0, 0, 0, GetFormHandle());
      if (!IsStillRegistered(this, self)) return;
    }
  }
  // Brings the old position back into range when the new text is shorter.
  m_iScrollPosition = std::clamp(m_iScrollPosition, 0, m_iMaxScroll);
}

// ---- input

void GeLinkText::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  // Adding the scroll offset takes the mouse into the space of the stored rectangles: scrolled by
  // 30, a press 10 below the window's top tests content at 40.
  const GePoint p{args.kMousePosition.x, args.kMousePosition.y + float(m_iScrollPosition)};
  const float ox = m_kScreenRect.x, oy = m_kScreenRect.y;
  m_iPressedLink = 0;
  for (const LinkRect& r : m_kLinkRects) {
    if (!GeRect{ox + r.x, oy + r.y, r.width, r.height}.GetPointInRect(p)) continue;
    m_iPressedLink = r.linkId;
    // A wrapped link has one run per line, so the whole link is found by its id. Id 0 also marks
    // plain text and is therefore not coloured, though its message is still posted.
    for (TextRun& run : m_kTextRuns)
      if (run.linkId == r.linkId && run.linkId != 0) run.colour = lnk::kPressedColour;
    PostUIMessage(lnk::kMsgLinkClicked, 0, 0, lnk::High(r.linkId), lnk::Low(r.linkId));
    InvalidateCanvas();
    return;
  }
  for (size_t i = 0; i < m_kImageRuns.size(); ++i) {
    const ImageRun& r = m_kImageRuns[i];
    if (r.linkId == 0 || !GeRect{ox + r.x, oy + r.y, r.width, r.height}.GetPointInRect(p)) continue;
    for (ImageRun& other : m_kImageRuns)
      if (other.group == r.group) other.selected = false;
    m_kImageRuns[i].selected = true;
    const int64_t id = r.linkId;
    PostUIMessage(lnk::kMsgImageClicked, 0, lnk::High(id), lnk::Low(id), 0);
    InvalidateCanvas();
    return;
  }
}

// Also serves OnMouseLeave, so a link left while pressed gets its laid-out colour back.
void GeLinkText::OnMouseUp(GeMouseArgs&) {
  if (m_iPressedLink == 0) return;
  for (TextRun& run : m_kTextRuns)
    if (run.linkId == m_iPressedLink) run.colour = run.savedColour;
  m_iPressedLink = 0;
  InvalidateCanvas();
}

void GeLinkText::OnMouseLeave(GeMouseArgs& args) { OnMouseUp(args); }

void GeLinkText::OnMouseMove(GeMouseArgs&) {}

bool GeLinkText::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case lnk::kMsgScrollTop:
      m_iScrollPosition = 0;
      InvalidateCanvas();
      PostUIMessage(lnk::kMsgSetBarPosition, m_uiScrollBar, 0, 0, 0);
      return false;
    case lnk::kMsgScrollBottom:
      m_iScrollPosition = m_iMaxScroll;
      InvalidateCanvas();
      PostUIMessage(lnk::kMsgSetBarPosition, m_uiScrollBar, 1000, 0, 0);
      return false;
    case lnk::kMsgBarMoved: {
      // 500 with a maximum scroll of 200 gives position 100.
      const int32_t p = SaturateToInt32(double(msg.MsgData) / 1000.0 * double(m_iMaxScroll));
      if (p != m_iScrollPosition) {
        m_iScrollPosition = std::clamp(p, 0, m_iMaxScroll);
        InvalidateCanvas();
      }
      return true;
    }
    default: return GeWindow::OnCommand(msg);
  }
}

GeRect GeLinkText::GetLinkRect(int32_t index, uint32_t idHigh) {
  int32_t k = 0;
  for (const LinkRect& r : m_kLinkRects) {
    if (lnk::High(r.linkId) != idHigh) continue;
    if (k++ == index) return GeRect{r.x, r.y, r.width, r.height};
  }
  return GeRect{0.0f, 0.0f, 0.0f, 0.0f};
}

// ---- drawing

bool GeLinkText::IsSelfDrawn() {
  // The query is also the moment of drawing: with a canvas and a font, the content goes into the
  // canvas here at full opacity, whereas Draw applies the window's alpha.
  GeCanvas* canvas = GetCanvas();
  GeFont* font = LayoutFont();
  if (!canvas || !font) return true;
  DrawContent(canvas, font, GePoint{m_kCanvasRect.x, m_kCanvasRect.y - float(m_iScrollPosition)},
              m_kClippedCanvasRect, 1.0f);
  return true;
}

// The screen pass: a window drawn into its form's canvas is reached through Render instead.
void GeLinkText::Draw() {
  if (m_bVisible) {
    if (GeFont* font = LayoutFont()) {
      const float alpha = GetAlpha(true);
      if (alpha >= 0.001f)
        DrawContent(nullptr, font, GePoint{m_kScreenRect.x, m_kScreenRect.y - float(m_iScrollPosition)},
                    m_kClippedScreenRect, alpha);
    }
  }
  GeWindow::Draw();
}

void GeLinkText::DrawContent(GeCanvas* canvas, GeFont* font, const GePoint& origin, const GeRect& clip, float alpha) {
  for (const TextRun& r : m_kTextRuns) {
    // Wrapping is already done, so the rectangle simply reaches to the window's right edge.
    const GeRect rect{origin.x + r.x, origin.y + r.y, std::max(0.0f, ClientWidth() - r.x), float(m_iDefaultLineHeight)};
    if (canvas) {
      canvas->DrawText(font, r.text.c_str(), rect, clip, r.colour, r.colour, 0, 0, 0, r.colour, -100, 0, alpha);
    } else {
      font->DrawText(r.text.c_str(), rect, clip, &r.colour, 0, 0, 0, nullptr, nullptr, -100, 0, alpha, nullptr);
    }
  }
  for (const ImageRun& r : m_kImageRuns) {
    if (!r.image) continue;
    GeRect rect{origin.x + r.x, origin.y + r.y, r.width, r.height};
    if (r.linkId != 0) rect = GeRect{rect.x + 2.0f, rect.y + 2.0f, rect.w - 4.0f, rect.h - 4.0f};
    if (canvas) {
      canvas->DrawImage(r.image.Get(), rect, clip, lnk::kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED,
                                 GeSize{0.0f, 0.0f});
    } else {
      r.image->Draw(rect, clip, lnk::kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
    }
  }
}
