// The rich text's mark-up: the scanner, the tag parser, the 23 tag handlers and the stripper.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/GeGbk.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GeRichText.h"

namespace {

// Longest tag content, in bytes, that gets parsed. LayoutText and StripMarkup cut longer content
// here but still resume behind the real '>', so a tag of 5000 bytes loses its last 905 without any
// of them showing up as text.
constexpr size_t kRichTagLimit = 4095;

// A name's position is its tag kind: GeRichTextTagKind returns the index and RunTag switches on
// it, so the order here must match the kRich constants.
const char* const kRichTagNames[kRichTagCount] = {
    "IMG",   "ANI", "BR",  "LINK",     "COLOR",  "FONT",     "CURSOR",   "BUTTON",      "RESET", "BACKGROUND", "ANCHOR", "TAB",
    "EFFECT", "EFFECTCOLOR", "FIXWIDTH", "STYLE", "PROGRESS", "MOOD", "SUPERLINK", "IMAGEBUTTON", "LCD", "CHKBOX", "LINESPACE",
};

bool RichKeyIs(const std::string& key, const char* name) { return GbkEqualNoCase(key, name); }

// Leading digits as the C library reads them, saturated to 64 bits.
int64_t RichReadInt64(const std::string& v) {
  errno = 0;
  const long long r = std::strtoll(v.c_str(), nullptr, 10);
  return int64_t(r);
}

// An integer value: the leading digits, 0 without any, saturated to 32 bits.
int32_t RichReadInt(const std::string& v) {
  // The clamp comes before the narrowing cast, so "3000000000" becomes 2147483647 instead of
  // wrapping to a negative number.
  return int32_t(std::clamp<int64_t>(RichReadInt64(v), INT32_MIN, INT32_MAX));
}

// "1" is on; "true" has no leading digits, reads as 0 and is therefore off, as are negative
// numbers.
bool RichReadFlag(const std::string& v) { return RichReadInt(v) > 0; }

// "a,b" of the first 63 characters; a missing part is 0.
GePoint RichReadPair(const std::string& v) {
  const std::string s = v.substr(0, 63);
  const size_t comma = s.find(',');
  // "120,35" gives 120 and 35, "120" gives 120 and 0, and ",35" gives 0 and 35. Fractions are cut,
  // since both parts are read as integers.
  const int32_t a = RichReadInt(s.substr(0, comma));
  const int32_t b = comma == std::string::npos ? 0 : RichReadInt(s.substr(comma + 1));
  return GePoint{float(a), float(b)};
}

float RichReadFloat(const std::string& v) {
  // strtof also accepts "inf" and "nan", so callers have to check the result before they use it.
  const float f = std::strtof(v.c_str(), nullptr);
  return f;
}

}  // namespace

int32_t GeRichTextTagKind(const char* name) {
  if (!name) return -1;
  for (int32_t k = 0; k < kRichTagCount; ++k)
    if (GbkEqualNoCase(name, kRichTagNames[k])) return k;
  return -1;
}

// ---- scanning

void GeRichText::LayoutText() {
  if (!Initialise()) return;
  // The handle is taken before ResetLayout so that the check after it can tell whether the window
  // survived; no member may be touched in between.
  const GeWindowRef self = GetRef();
  ResetLayout();
  if (!IsStillRegistered(this, self) || m_kText.empty()) return;
  m_fContentWidth = 0.0f;
  m_kTextColor = GeColorHelper::StringToColor("FFF9F2E8");
  m_pkCurrentFont = WindowFont();
  if (!m_pkCurrentFont) return;
  m_iEffect = 0;
  m_kEffectColor = GeColorHelper::StringToColor("FF0000FF");
  m_fLineSpaceFactor = m_fLineSpace;
  m_fPenX = m_fPenY = m_fMargin;
  m_iLineLimit = TruncateToInt32(double(m_fWidth)) - TruncateToInt32(double(m_fMargin));
  // The early returns lie above this line. From here on the function has to run to its end, or the
  // counter is never taken down again.
  ++m_iLayoutDepth;
  // The text may change under a handler's window: scan a copy.
  const std::string text = m_kText;
  // Plain bytes gather here and become one run when a newline, a tag or the end of the text comes.
  // Comparing single bytes works for double-byte text because '<', '>' and the newline lie below
  // the range of GBK trail bytes.
  std::string pending;
  const auto emit = [&]() {
    if (!pending.empty()) AddTextRun(m_pkCurrentFont, pending.c_str(), 0, 0);
    pending.clear();
  };
  size_t i = 0;
  bool finished = true;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      emit();
      // OnBr reads "value" from the attributes, so without this a newline after BR|value=10 would
      // add those 10 units once more.
      m_kAttributes.clear();
      OnBr();
      ++i;
    } else if (c == '<') {
      // A '<' followed by '<', '>' or '|' stands for that second character and does not split the
      // run: "a<<b" is laid out as "a<b". A '<' in the last byte falls through and counts as an
      // unterminated tag.
      if (i + 1 < text.size() && (text[i + 1] == '<' || text[i + 1] == '>' || text[i + 1] == '|')) {
        pending += text[i + 1];
        i += 2;
        continue;
      }
      // The text so far has to be added before the tag runs, because the handler may change the
      // font, colour or pen that this text still belongs to.
      emit();
      const size_t close = text.find('>', i + 1);
      if (close == std::string::npos) {
        finished = false;
        break;
      }
      const std::string content = text.substr(i + 1, std::min(close - i - 1, kRichTagLimit));
      const int32_t kind = ParseTag(content.c_str());
      // An unknown tag is skipped without a trace, and the scan goes on behind its '>'.
      if (kind >= 0 && kind < kRichTagCount) RunTag(kind);
      i = close + 1;
    } else {
      pending += c;
      ++i;
    }
  }
  if (finished) {
    emit();
    FinishLine();
    FinishLayout();
  } else {
    // An unterminated tag: nothing of this text is laid out.
    m_kPendingRuns.clear();
    m_kPendingItems.clear();
  }
  --m_iLayoutDepth;
}

int32_t GeRichText::ParseTag(const char* content) {
  // Cleared before the early returns, so that a bare tag such as RESET does not inherit the
  // attributes of the tag before it.
  m_kAttributes.clear();
  const std::string c = content ? content : "";
  const size_t bar = c.find('|');
  if (bar == std::string::npos) return GeRichTextTagKind(c.c_str());
  const int32_t kind = GeRichTextTagKind(c.substr(0, bar).c_str());
  if (kind < 0) return -1;
  const std::string rest = c.substr(bar + 1);
  // '|' may be a trail byte: split the wide form.
  const std::u16string wide = ToWide(rest, GE_CP_GBK);
  // With nothing behind the bar the tag is dropped: "RESET|" does nothing, while "RESET" runs.
  if (wide.empty()) return -1;
  // True when the one segment there is starts with '='. It is then not stored, so "BR|=5" runs as
  // a plain BR.
  const bool lone = wide[0] == u'=' && wide.find(u'|') == std::u16string::npos;
  size_t start = 0;
  // The bound includes the size so that a trailing '|' yields one last empty segment, which has no
  // '=' and is ignored; the loop ends through the break below.
  while (start <= wide.size()) {
    size_t end = wide.find(u'|', start);
    const bool last = end == std::u16string::npos;
    if (last) end = wide.size();
    const std::u16string_view seg(wide.data() + start, end - start);
    // The first '=' splits the segment, so "data=a=b" has the key "data" and the value "a=b".
    // Order and duplicates are kept, which leaves it to the handler whether the first or the last
    // one counts.
    const size_t eq = seg.find(u'=');
    if (eq != std::u16string_view::npos && !(last && lone)) {
      m_kAttributes.emplace_back(ToNarrow(seg.substr(0, eq), GE_CP_GBK), ToNarrow(seg.substr(eq + 1), GE_CP_GBK));
    }
    if (last) break;
    start = end + 1;
  }
  return kind;
}

// Values carry the bytes 0x0B, 0x0C and 0x0D in place of '<', '>' and '|', which the scanner and
// the tag parser would take for markup. Call it after the parsing is done; none of the three can
// be a GBK trail byte, so a plain byte loop is enough.
void GeRichText::RestoreMarkupChars(std::string& text) {
  for (char& c : text) {
    if (c == 0x0B) c = '<';
    else if (c == 0x0C) c = '>';
    else if (c == 0x0D) c = '|';
  }
}

// Gives the readable text: escapes become their character, tags vanish, and a SUPERLINK leaves its
// text between two spaces. Newlines stay, but a BR tag leaves nothing behind.
std::string GeRichText::StripMarkup(const char* text) {
  std::string out;
  if (!text) return out;
  const std::string t = text;
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '<') {
      out += t[i++];
      continue;
    }
    if (i + 1 >= t.size()) break;
    const char n = t[i + 1];
    if (n == '<' || n == '>' || n == '|') {
      out += n;
      i += 2;
      continue;
    }
    const size_t close = t.find('>', i + 1);
    // What was gathered before an unterminated tag is still returned, whereas LayoutText then
    // discards its pending runs.
    if (close == std::string::npos) return out;
    const std::string content = t.substr(i + 1, std::min(close - i - 1, kRichTagLimit));
    // Pieces between '|' bytes outside double-byte characters, empty ones skipped.
    std::vector<std::string> pieces;
    std::string piece;
    for (size_t k = 0; k < content.size();) {
      // Steps by whole characters, because the second byte of a double-byte character can equal
      // '|' and must not split the value.
      const size_t len = GbkCharLength(content, k);
      if (len == 1 && content[k] == '|') {
        if (!piece.empty()) pieces.push_back(piece);
        piece.clear();
      } else {
        piece.append(content, k, len);
      }
      k += len;
    }
    if (!piece.empty()) pieces.push_back(piece);
    if (!pieces.empty() && GeRichTextTagKind(pieces[0].c_str()) == kRichSuperLink) {
      for (size_t p = 1; p < pieces.size(); ++p) {
        const size_t eq = pieces[p].find('=');
        // The first piece without '=' ends the search, so a "text" attribute behind it is not
        // found.
        if (eq == std::string::npos) break;
        if (RichKeyIs(pieces[p].substr(0, eq), "text")) out += " " + pieces[p].substr(eq + 1) + " ";
      }
    }
    i = close + 1;
  }
  return out;
}

std::string GeRichText::ParseTagAttributes(const char* text) {
  // Stripping has to come first: restored '<' and '>' characters would otherwise be taken for tags
  // and removed with the text between them.
  std::string out = StripMarkup(text);
  RestoreMarkupChars(out);
  return out;
}

float GeRichText::MeasureLinkText(const char* text, const char* style) {
  if (GeStyle* s = GeStyleManager::GetInstance().FindStyle(style ? style : "")) {
    GeFont* font = s->GetFont();
    // A style that exists but has no font measures 0; the current font is used only when no such
    // style is found.
    if (!font) return 0.0f;
    float w = font->GetTextWidth(text ? text : "", -100);
    const GeTextStyle* entry = s->GetEntry(0);
    // Leaves two more units for the text effect of the style's first entry.
    if (entry && entry->effect >= 1) w += 2.0f;
    return w;
  }
  return m_pkCurrentFont ? m_pkCurrentFont->GetTextWidth(text ? text : "", -100) : 0.0f;
}

// ---- handlers

void GeRichText::RunTag(int32_t kind) {
  // The handlers take their arguments from m_kAttributes, so ParseTag must have run for the same
  // tag just before.
  switch (kind) {
    case kRichImg: OnImg(); break;
    case kRichAni: OnAni(); break;
    case kRichBr: OnBr(); break;
    case kRichLink: OnLink(); break;
    case kRichColor: OnColor(); break;
    case kRichFont: OnFont(); break;
    case kRichCursor: OnCursor(); break;
    case kRichButton: OnButton(); break;
    case kRichReset: OnReset(); break;
    case kRichBackground: OnBackground(); break;
    case kRichAnchor: OnAnchor(); break;
    case kRichTab: OnTab(); break;
    case kRichEffect: OnEffect(); break;
    case kRichEffectColor: OnEffectColor(); break;
    case kRichFixWidth: OnFixWidth(); break;
    case kRichStyle: OnStyle(); break;
    case kRichProgress: OnProgress(); break;
    case kRichMood: OnMood(); break;
    case kRichSuperLink: OnSuperLink(); break;
    case kRichImageButton: OnImageButton(); break;
    case kRichLcd: OnLcd(); break;
    case kRichChkBox: OnChkBox(); break;
    case kRichLineSpace: OnLineSpace(); break;
    default: break;
  }
}

float GeRichText::ScaleOfUI() const {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  const float s = screen ? screen->GetScreenScale() : 1.0f;
  // A broken scale counts as 1.
  return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

void GeRichText::OnImg() {
  std::string file, tip, quality, color;
  int32_t group = 0, number = 1;
  int64_t goods = 0;
  GePoint position, size;
  bool hasPosition = false, hasSize = false, checked = false, scale = false, showBackground = true, mask = false;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "file")) file = v;
    else if (RichKeyIs(k, "group")) group = RichReadInt(v);
    else if (RichKeyIs(k, "goods")) goods = RichReadInt64(v);
    else if (RichKeyIs(k, "position")) { position = RichReadPair(v); hasPosition = true; }
    else if (RichKeyIs(k, "tip")) tip = v;
    else if (RichKeyIs(k, "number")) number = RichReadInt(v);
    else if (RichKeyIs(k, "checked")) checked = RichReadFlag(v);
    else if (RichKeyIs(k, "size")) { size = RichReadPair(v); hasSize = true; }
    else if (RichKeyIs(k, "scale")) scale = RichReadFlag(v);
    else if (RichKeyIs(k, "quality")) quality = v;
    else if (RichKeyIs(k, "color")) color = v;
    else if (RichKeyIs(k, "showBG")) showBackground = RichReadFlag(v);
    else if (RichKeyIs(k, "maskred")) mask = RichReadFlag(v);
  }
  // Without a file nothing happens, not even the move to "position". Otherwise a nonzero "goods"
  // makes a goods item, "scale" makes a picture of its own size times the UI scale, ignoring
  // "size", and the rest is a picture of the given or default size.
  if (file.empty()) return;
  if (hasPosition) {
    m_fPenX = position.x;
    m_fPenY = position.y;
  }
  const float s = ScaleOfUI();
  if (goods != 0) {
    GeSize itemSize{size.x, size.y};
    // The default square is used when both sides are below 1, so "40,0" is kept as given. At a UI
    // scale of 1.25 the side is 67.5, cut to 67.
    if (!hasSize || (size.x < 1.0f && size.y < 1.0f)) {
      const float side = float(TruncateToInt32(double(s) * 54.0));
      itemSize = GeSize{side, side};
    }
    RestoreMarkupChars(tip);
    // A quality that is not exactly eight characters long is passed on as empty.
    AddGoods(tip.c_str(), &itemSize, file.c_str(), group, goods, number, mask, checked,
             quality.size() == 8 ? quality.c_str() : "", scale, showBackground);
  } else if (scale) {
    GeCountedPtr<GeImage> image = GeImageFromName(file);
    if (image) {
      const GeSize own = image->GetSize();
      const GeSize scaled{own.w * s, own.h * s};
      AddPicture(&scaled, file.c_str(), color.c_str());
    }
  } else {
    const GeSize given{size.x, size.y};
    AddPicture(hasSize ? &given : nullptr, file.c_str(), color.c_str());
  }
  // After a positioned image the line is closed and the pen put back, so what follows starts at
  // that position and not where the image left the pen.
  if (hasPosition) {
    FinishLine();
    m_fPenX = position.x;
    m_fPenY = position.y;
  }
}

void GeRichText::OnAni() {
  std::string file;
  int32_t interval = 30, frames = 0, plays = 0;
  GePoint size;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "file")) file = v;
    else if (RichKeyIs(k, "interval")) interval = RichReadInt(v);
    else if (RichKeyIs(k, "frame")) frames = RichReadInt(v);
    else if (RichKeyIs(k, "mode")) plays = RichReadInt(v);
    else if (RichKeyIs(k, "size")) size = RichReadPair(v);
  }
  // The frame count starts at 0, so a tag without "frame" adds nothing.
  if (file.empty() || frames < 1) return;
  AddAnimation(size.x, file.c_str(), frames, interval, plays, size.y);
}

void GeRichText::OnBr() {
  int32_t value = 0;
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "value")) value = RichReadInt(v);
  const float h = FinishLine();
  m_fPenY += (h > 0.0f ? h : float(m_iLineHeight)) + float(value);
  m_fPenX = m_fMargin;
}

void GeRichText::OnLink() {
  std::string text;
  int64_t id = 0;
  GeColor color{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t line = 0;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "text")) text = v;
    else if (RichKeyIs(k, "id")) id = RichReadInt64(v);
    else if (RichKeyIs(k, "color")) color = GeColorHelper::StringToColor(v.c_str());
    else if (RichKeyIs(k, "line")) line = RichReadInt(v);
  }
  if (text.empty()) return;
  // The colour is swapped for this one run and then put back, so the text behind the link keeps
  // the colour it had. Without a "color" attribute the link is white.
  const GeColor before = m_kTextColor;
  m_kTextColor = color;
  AddTextRun(m_pkCurrentFont, text.c_str(), id, line);
  m_kTextColor = before;
}

void GeRichText::OnColor() {
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "value")) m_kTextColor = GeColorHelper::StringToColor(v.c_str());
}

void GeRichText::OnFont() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  for (const auto& [k, v] : m_kAttributes) {
    if (!RichKeyIs(k, "value") || !screen) continue;
    // The font is also remembered as the tag font, to which OnStyle falls back when a style brings
    // none. An unknown name changes nothing.
    if (GeFont* font = screen->GetFont(v.c_str())) m_pkCurrentFont = m_pkTagFont = font;
  }
}

void GeRichText::OnCursor() {
  // Keeps the pen for OnReset. There is one slot, so a second CURSOR before the RESET replaces the
  // first position.
  m_fSavedPenX = m_fPenX;
  m_fSavedPenY = m_fPenY;
  float tx = m_fPenX, ty = m_fPenY;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "value")) {
      const GePoint p = RichReadPair(v);
      // A negative part leaves that axis alone: "-1,40" moves the pen only vertically.
      if (p.x >= 0.0f) tx = p.x;
      if (p.y >= 0.0f) ty = p.y;
    } else if (RichKeyIs(k, "scale") && RichReadFlag(v)) {
      // Attributes act in their written order. At a scale of 1.5, value=100,20|scale=1 ends at
      // 150,30, while with "scale" first the old pen is scaled and the value then replaces it
      // unscaled.
      const float s = ScaleOfUI();
      tx *= s;
      ty *= s;
    }
  }
  m_fPenX = tx;
  m_fPenY = ty;
}

void GeRichText::OnButton() {
  std::string text, image, style;
  GePoint size;
  bool hasSize = false;
  int32_t id = 0;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "text")) text = v;
    else if (RichKeyIs(k, "image")) image = v;
    else if (RichKeyIs(k, "size")) { size = RichReadPair(v); hasSize = true; }
    else if (RichKeyIs(k, "style")) style = v;
    else if (RichKeyIs(k, "id")) id = RichReadInt(v);
  }
  GeSize itemSize{size.x, size.y};
  // Without a size the button takes that of the image whose name ends in "00", such as "btn00" for
  // "btn"; if that image is missing, no button is added.
  if (!hasSize) {
    if (image.empty()) return;
    GeCountedPtr<GeImage> first = GeImageFromName(image + "00");
    if (!first) return;
    itemSize = first->GetSize();
  }
  AddButton(image.c_str(), text.c_str(), style.c_str(), id, &itemSize);
}

void GeRichText::OnReset() {
  const float h = FinishLine();
  m_fPenX = m_fSavedPenX;
  m_fPenY = m_fSavedPenY;
  // The slot is used up, so another RESET without a CURSOR starts from 0,0.
  m_fSavedPenX = m_fSavedPenY = 0.0f;
  const float up = m_fLastLineBottom - float(m_iLineHeight);
  // If the call closed a line with some height, the pen goes to one line height above its bottom:
  // with a bottom of 60 and a line height of 20, y becomes 40.
  if (h > 0.0f && m_fLastLineBottom > 0.0f && up > 0.0f) m_fPenY = up;
}

void GeRichText::OnBackground() {
  GeCountedPtr<GeImage> image;
  float height = 0.0f;
  // Attribute order matters: "fix_width" and "fix_height" work on the image loaded so far, so
  // "file" has to precede them, and "margin" affects the width limit only when it comes before
  // "fix_width".
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "file")) {
      image = GeImageFromName(v);
    } else if (RichKeyIs(k, "fix_width")) {
      if (image) {
        m_iLineLimit = TruncateToInt32(double(image->GetSize().w) - double(m_fMargin));
        m_bFixedWidth = true;
        m_bAutoWrap = true;
      }
    } else if (RichKeyIs(k, "fix_height")) {
      if (image) height = image->GetSize().h;
    } else if (RichKeyIs(k, "margin")) {
      m_fMargin = float(RichReadInt(v));
    }
  }
  // A missing image creates no window, but a "margin" read above stays in force.
  if (!image) return;
  Item item;
  item.kind = kBackground;
  item.h = height;
  item.image = image;
  CreateItemWindow(item);
}

void GeRichText::OnAnchor() {
  // Stays set for later tags; the countdown and check box items copy it as their anchor.
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "value")) m_iAnchorWord = RichReadInt(v);
}

void GeRichText::OnTab() {
  int32_t value = 0;
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "value")) value = RichReadInt(v);
  // Counted from the margin and not from the pen, so a small value can move the pen back to the
  // left.
  m_fPenX = m_fMargin + float(value);
}

void GeRichText::OnEffect() {
  for (const auto& [k, v] : m_kAttributes) {
    if (!RichKeyIs(k, "value")) continue;
    // Unlike the keys, these values are compared with case, so "shadow" turns the effect off. The
    // first "value" decides.
    m_iEffect = v == "Shadow" ? 1 : v == "Stroke" ? 2 : 0;
    return;
  }
}

void GeRichText::OnEffectColor() {
  for (const auto& [k, v] : m_kAttributes) {
    if (!RichKeyIs(k, "value")) continue;
    m_kEffectColor = GeColorHelper::StringToColor(v.c_str());
    return;
  }
}

void GeRichText::OnFixWidth() {
  for (const auto& [k, v] : m_kAttributes) {
    if (!RichKeyIs(k, "value")) continue;
    // A width of 0 or below would leave no room at all: such a value changes nothing.
    const int32_t width = TruncateToInt32(double(ScaleOfUI()) * double(RichReadInt(v)));
    if (width <= 0) continue;
    m_iFixedWidth = width;
    m_iLineLimit = width;
    m_bFixedWidth = true;
    m_bAutoWrap = true;
  }
}

void GeRichText::OnStyle() {
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "value")) {
      m_kStyleName = v;
      GeStyle* style = GeStyleManager::GetInstance().FindStyle(v.c_str());
      GeFont* font = style ? style->GetFont() : nullptr;
      // Fonts are tried in turn: the style's own, the last one set by a FONT tag, then the
      // window's. The style name is kept even if no such style exists.
      if (!font) font = m_pkTagFont;
      if (!font) font = WindowFont();
      if (font) m_pkCurrentFont = font;
    } else if (RichKeyIs(k, "layer")) {
      m_iLayer = RichReadInt(v);
    }
  }
}

void GeRichText::OnProgress() {
  float value = 0.0f;
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "value")) value = RichReadFloat(v);
  // "inf" and "nan" pass the number reader and are turned into 0 here.
  AddProgress(std::isfinite(value) ? value : 0.0f);
}

void GeRichText::OnMood() {
  int32_t id = 0;
  for (const auto& [k, v] : m_kAttributes)
    if (RichKeyIs(k, "id")) id = RichReadInt(v);
  if (id < 1 || id > GetUIMoodCount()) return;
  const GeSize frame = GeUILayoutBuilder::GetMoodFrameSize(uint32_t(id));
  // Written as a negated test so that a NaN size is refused as well.
  if (!(frame.w >= 1.0f && frame.h >= 1.0f)) return;
  const float s = ScaleOfUI();
  Item item;
  item.kind = kMood;
  item.w = float(TruncateToInt32(double(frame.w) * s));
  item.h = float(TruncateToInt32(double(frame.h) * s));
  item.id = id;
  PlaceItem(item);
}

void GeRichText::OnSuperLink() {
  std::string text, data, style;
  int32_t type = 0;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "text")) text = v;
    else if (RichKeyIs(k, "type")) type = RichReadInt(v);
    else if (RichKeyIs(k, "data")) data = v;
    else if (RichKeyIs(k, "style")) style = v;
  }
  if (text.empty()) return;
  Item item;
  item.kind = kSuperLink;
  // Measured in the link's own style, or in the current font if that style is unknown, so that
  // PlaceItem gets the real width.
  item.w = MeasureLinkText(text.c_str(), style.c_str());
  item.h = float(m_iLineHeight);
  item.name = text;
  item.text = data;
  item.style = style;
  item.id = type;
  PlaceItem(item);
}

void GeRichText::OnImageButton() {
  std::string image;
  int64_t id = 0;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "image")) image = v;
    else if (RichKeyIs(k, "id")) id = RichReadInt(v);
  }
  AddImageButton(image.c_str(), id);
}

void GeRichText::OnLcd() {
  int64_t value = 0;
  std::string style = "FFFFFFFF";
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "value")) value = RichReadInt(v);
    else if (RichKeyIs(k, "style")) style = v;
  }
  const int64_t now = int64_t(std::time(nullptr));
  float remaining = 0.0f;
  // The value is an end time in Unix seconds and the item gets what is left: 90 if it lies 90
  // seconds ahead, 0 if it has passed or the clock cannot be read.
  if (now >= 0 && now < (int64_t(1) << 32) && int64_t(uint32_t(now)) < value) remaining = float(value - now);
  Item item;
  item.kind = kCountDown;
  item.x = m_fPenX;
  item.y = m_fPenY;
  item.w = float(TruncateToInt32(double(ScaleOfUI()) * 150.0));
  item.h = float(m_iLineHeight);
  item.name = style;
  item.value = remaining;
  item.anchor = m_iAnchorWord;
  CreateItemWindow(item);
  // The item was created directly at the pen and not handed to PlaceItem, so the pen has to be
  // advanced here.
  m_fPenX += item.w;
}

void GeRichText::OnChkBox() {
  Item item;
  item.kind = kCheckBox;
  for (const auto& [k, v] : m_kAttributes) {
    if (RichKeyIs(k, "check")) item.checked = RichReadFlag(v);
    else if (RichKeyIs(k, "id")) item.id = RichReadInt(v);
  }
  item.x = m_fPenX;
  item.y = m_fPenY;
  // With a line height of 20 the box takes up 28, and the pen moves on by that much.
  item.w = float(m_iLineHeight) + 8.0f;
  item.h = float(m_iLineHeight);
  item.anchor = m_iAnchorWord;
  CreateItemWindow(item);
  m_fPenX += item.w;
}

void GeRichText::OnLineSpace() {
  for (const auto& [k, v] : m_kAttributes) {
    if (!RichKeyIs(k, "value")) continue;
    const float f = RichReadFloat(v);
    // Both bounds are exclusive, and NaN fails the comparison too. A refused value keeps the
    // former factor, which LayoutText sets back to m_fLineSpace at its start.
    if (f > 0.1f && f < 100.0f) m_fLineSpaceFactor = f;
    return;
  }
}
