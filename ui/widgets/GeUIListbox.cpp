/*
 * Holds a column of text items and draws the window of lines that starts at m_iFirstLine. Text
 * comes in through SetText or SetItems, ParseItem turns each string into an item, and SetItems
 * then sizes the window and decides whether a scroll bar is needed. Mouse input and the bar's
 * commands only change the first line, hover or selection, which the next Draw reads. Font and
 * line height must be in place before items are parsed, so OnLoaded runs InitFontAndImages ahead
 * of ParseText. The bar is kept as a handle, and code that uses it looks it up anew.
 */
#include "ui/widgets/GeUIListbox.h"

#include <algorithm>
#include <cmath>

#include "base/GeGbk.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeUIListbox::ms_kClass = {"GeUIListbox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIListbox)

namespace {

const GeRect kWholeScreenClip{0.0f, 0.0f, 2048.0f, 2048.0f};
const GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const GeColor kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Only the two colours change; every other setting of the entry is kept, so disabled text differs
// from normal text in colour alone.
GeStyleEntry GreyCopy(const GeStyleEntry& entry) {
  GeStyleEntry grey = entry;
  grey.topColor = kGrey;
  grey.bottomColor = kGrey;
  return grey;
}

// Without an interface module the scale is 1, so sizes stay usable.
float ScreenScale() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetScreenScale() : 1.0f;
}

// A null image draws nothing, so a list lacking one of its images still shows its text.
void DrawStretched(GeImage* image, const GeRect& rect, float z) {
  if (image) image->Draw(rect, kWholeScreenClip, kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, z, GeSize{}, nullptr);
}

}  // namespace

GeUIListbox::GeUIListbox(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUIListboxPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
  m_kDisabledStyle = GreyCopy(m_kDefaultStyle);
}

// The pointer goes straight into m_kItems, so it must not be kept across SetItems, which rebuilds
// that vector.
const GeUIListbox::Item* GeUIListbox::GetItem(int32_t index) const {
  return index >= 0 && index < GetItemCount() ? &m_kItems[size_t(index)] : nullptr;
}

GeUIScrollBar* GeUIListbox::GetBuiltInBar() const { return GeOwnChild<GeUIScrollBar>(this, m_uiBar); }

// ---- items

GeUIListbox::Item GeUIListbox::ParseItem(const std::string& text) const {
  Item item;
  if (text.empty()) return item;
  // Only a '<' in first place with a later '>' counts as a prefix. "<disable>Sell" becomes the
  // disabled item "Sell", while "<Sell" has no '>' and stays whole as the text.
  const size_t close = text[0] == '<' ? text.find('>') : std::string::npos;
  if (close == std::string::npos) {
    item.text = text;
    return item;
  }
  item.text = text.substr(close + 1);
  // '<', '>' and '=' are never second bytes of a GBK character; '|' can be.
  for (std::string_view entry : GbkSplit(std::string_view(text).substr(1, close - 1), '|')) {
    // A key without '=' gets an empty value, which is how the bare "disable" works. Keys other
    // than the two below are ignored.
    const size_t eq = entry.find('=');
    const std::string_view key = entry.substr(0, eq);
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : entry.substr(eq + 1);
    if (GbkEqualNoCase(key, "disable")) {
      item.enabled = false;
    } else if (GbkEqualNoCase(key, "style")) {
      const std::string name(value);
      const GeStyle* style = GeStyleManager::GetInstance().FindStyle(name.c_str());
      // A style that is unknown or has no entries leaves hasStyle false, and Draw then falls back
      // to the list's default style.
      if (const GeTextStyle* first = style ? style->GetEntry(0) : nullptr) {
        item.hasStyle = true;
        item.style = GeStyleEntry(*first);
      }
    }
  }
  return item;
}

std::string GeUIListbox::GetItemText(int32_t index) const {
  const Item* item = GetItem(index);
  return item ? item->text : std::string();
}

// Selection and scroll position go back to their starting values because old indices mean nothing
// for the new items. The window is sized before the bar is placed, since the bar's rectangle is
// worked out from the window's width and height.
void GeUIListbox::SetItems(const std::vector<std::string>& items) {
  m_kItems.clear();
  m_iSelected = -1;
  m_iFirstLine = 0;
  m_iLastFirstLine = 0;
  // Starts from the present width, so short items do not make the window narrower; only a wider
  // item raises it.
  float width = m_fWidth;
  for (const std::string& text : items) {
    Item item = ParseItem(text);
    const float itemWidth =
        (m_pkListFont ? m_pkListFont->GetTextWidth(item.text.c_str(), -100) : 0.0f) + 8.0f * float(m_iMargin);
    width = std::max(width, itemWidth);
    m_kItems.push_back(std::move(item));
  }
  const int32_t n = SaturateToInt32(double(items.size()));
  const int32_t m = m_iMaxLines;
  bool scrolls = false;
  // A maximum below 1 means no limit. With 10 items and a maximum of 4, four lines are visible and
  // the last possible first line is 10 - 4 = 6; with a maximum of 10 or more everything fits and
  // no bar is shown.
  if (m < 1) {
    m_iVisibleLines = n;
  } else if (m < n) {
    m_iVisibleLines = m;
    m_iLastFirstLine = n - m;
    scrolls = true;
  } else {
    m_iVisibleLines = n;
  }
  // Four visible lines of height 20 with margin 2 give 4 * 20 + 2 * 2 = 84. The product is taken
  // in double so that large counts cannot overflow an int.
  const float height = float(double(m_iLineHeight) * m_iVisibleLines + 2.0 * m_iMargin);
  if (scrolls) width += 20.0f * ScreenScale();
  SetSize(GeSize{width, height});
  RecalcLayout();
  if (scrolls) {
    UpdateBuiltInScroll();
  } else if (GeUIScrollBar* bar = GetBuiltInBar()) {
    bar->SetVisible(false);
  }
}

void GeUIListbox::ParseText() {
  if (!m_pkListFont) return;
  SetItems(SplitUITextByBar(m_kText.c_str()));
}

// The bar is made on first need and afterwards reused: SetItems merely hides it when the items
// fit. Without a module nothing happens.
void GeUIListbox::UpdateBuiltInScroll() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const float w = GetUIScrollbarDefaultWidth() * ScreenScale();
  GeUIScrollBar* bar = GetBuiltInBar();
  if (!bar) {
    GeWindow* made = module->CreateAndRegisterWindow("GeUIScrollBar", "__BuildInScroll__", "");
    // A created window of another type is of no use as a bar, so it is destroyed again and the
    // list goes on without one.
    bar = dynamic_cast<GeUIScrollBar*>(made);
    if (!bar) {
      module->DestroyWindow(made);
      return;
    }
    // Makes the list the receiver of the bar's messages; OnCommand handles the scroll position
    // under 1403.
    bar->SetMessageTarget(m_uiHandle);
    AddChild(bar);
    m_uiBar = bar->GetHandle();
  }
  const GeRect want{m_fWidth - w - 3.0f, float(m_iMargin), w, m_fHeight - 2.0f * float(m_iMargin)};
  // Position and size are set only when the rectangle differs, which spares the bar needless
  // changes.
  if (want != bar->GetRect()) {
    bar->SetPosition(GePoint{want.x, want.y});
    bar->SetSize(GeSize{want.w, want.h});
  }
  bar->OnLoaded();
  // The handle lookup is repeated after calls into the bar, so that a bar gone in the meantime is
  // not touched through the old pointer.
  if ((bar = GetBuiltInBar()) == nullptr) return;
  // The clamp keeps the value within uint32_t, because converting a larger double would be
  // undefined. Ten items of height 20 give 200; in a window 84 high the range is then 200 / 84 +
  // 1, about 3.4.
  const uint32_t content = uint32_t(std::clamp(double(m_kItems.size()) * m_iLineHeight, 0.0, 4294967295.0));
  // A list without height has nothing to page through.
  bar->SetScrollRange(m_fHeight > 0.0f ? float(content) / m_fHeight + 1.0f : 1.0f);
  if ((bar = GetBuiltInBar()) != nullptr) bar->SetVisible(true);
}

// Line height is the font's height times the line spacing: 20 * 1.2 gives 24. The three images are
// set to the defaults here, so images chosen by name have to be set after this call to last.
bool GeUIListbox::InitFontAndImages() {
  GeFont* font = GeWidgetFont(this);
  if (!font) return false;
  m_pkListFont = font;
  const int32_t h = SaturateToInt32(font->GetLineHeight());
  // A zero line height would divide the line search.
  m_iLineHeight = std::max(1, SaturateToInt32(m_fLineSpacing * float(h)));
  m_pkSelect = GeUIResImage(32);
  m_pkHoverImage = GeUIResImage(31);
  m_pkBackground = GeUIResImage(30);
  return true;
}

void GeUIListbox::SetSelectImage(const char* name) {
  if (GeCountedPtr<GeImage> image = GeImageFromName(name ? name : "")) m_pkSelect = image;
}

void GeUIListbox::SetHoverImage(const char* name) {
  if (GeCountedPtr<GeImage> image = GeImageFromName(name ? name : "")) m_pkHoverImage = image;
}

void GeUIListbox::SetBackgroundImage(const char* name) {
  if (GeCountedPtr<GeImage> image = GeImageFromName(name ? name : "")) m_pkBackground = image;
}

// ---- window operations

void GeUIListbox::SetText(const char* text) {
  const char* t = text ? text : "";
  // The canvas is redrawn only for a changed text, but a loaded list parses its items again even
  // for the same text, which also clears the selection and scrolls to the top.
  if (m_kText != t) {
    m_kText = t;
    InvalidateCanvas();
  }
  if (HasFlag(GeWindowFlag::Loaded)) ParseText();
}

int32_t GeUIListbox::EnabledLineAt(const GePoint& pointer) const {
  const int64_t offset = SaturateToInt32(double(pointer.y) - (double(m_iMargin) + m_kDisplayRect.y));
  const int64_t index = offset / std::max(1, m_iLineHeight) + m_iFirstLine;
  if (index < 0 || index >= int64_t(m_kItems.size()) || !m_kItems[size_t(index)].enabled) return -1;
  return int32_t(index);
}

void GeUIListbox::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  // The base handler may lead to this window being destroyed; the reference taken beforehand tells
  // whether members may still be used.
  if (!IsStillRegistered(this, self)) return;
  const int32_t line = EnabledLineAt(args.kMousePosition);
  if (line < 0) return;
  m_iSelected = line;
  InvalidateCanvas();
  PostUIMessage(1201, 0, uint32_t(line), 0, 0);
}

void GeUIListbox::OnMouseMove(GeMouseArgs& args) {
  const int32_t line = EnabledLineAt(args.kMousePosition);
  // Over a disabled item the hover stays on the last enabled one, and the canvas is redrawn only
  // when the hovered line changes.
  if (line >= 0 && line != m_iHover) {
    m_iHover = line;
    InvalidateCanvas();
  }
  args.handled = true;
}

void GeUIListbox::OnMouseWheel(GeMouseArgs& args) {
  // A positive wheel change moves towards the start of the list. The result is held between 0 and
  // the last first line, so a list that fits never moves.
  const int64_t first = int64_t(m_iFirstLine) - SaturateToInt32(args.fWheelChange);
  m_iFirstLine = int32_t(std::clamp<int64_t>(first, 0, std::max(0, m_iLastFirstLine)));
  // Scrolling puts another item under a resting pointer, so the hover is worked out again with the
  // new first line.
  const int32_t line = EnabledLineAt(args.kMousePosition);
  if (line >= 0) m_iHover = line;
  InvalidateCanvas();
  if (GeUIScrollBar* bar = GetBuiltInBar())
    bar->SetPosition(m_iLastFirstLine != 0 ? float(m_iFirstLine) / float(m_iLastFirstLine) : 0.0f);
  args.handled = true;
}

bool GeUIListbox::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 1201: {
      const int32_t index = int32_t(msg.MsgData);
      // An index outside the list selects item 0 instead of being refused.
      m_iSelected = index < 0 || index >= GetItemCount() ? 0 : index;
      InvalidateCanvas();
      return true;
    }
    case 1403: {
      const int32_t first = SaturateToInt32(double(msg.MsgData) / 1000.0 * double(m_iLastFirstLine));
      if (first != m_iFirstLine) {
        m_iFirstLine = std::clamp(first, 0, std::max(0, m_iLastFirstLine));
        InvalidateCanvas();
      }
      return true;
    }
    default: return GeWindow::OnCommand(msg);
  }
}

void GeUIListbox::OnLoaded() {
  // Makes a repeated call harmless: the items, selection and images of a loaded list are left
  // alone.
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  InitFontAndImages();
  ParseText();
}

void GeUIListbox::ApplyStyle(GeStyle* style) {
  if (!style) return;
  if (GeFont* font = style->GetFont()) {
    SetFont(font);
    m_pkListFont = font;
  }
  // The disabled style is derived again with each new default, so the two stay a pair. A style
  // without entries keeps the present colours.
  if (const GeTextStyle* first = style->GetEntry(0)) {
    m_kDefaultStyle = GeStyleEntry(*first);
    m_kDisabledStyle = GreyCopy(m_kDefaultStyle);
  }
  InvalidateCanvas();
}

void GeUIListbox::Draw() {
  // Until the list is visible, loaded and has a font, only the base window is drawn.
  if (!IsVisible(false) || !HasFlag(GeWindowFlag::Loaded) || !m_pkListFont) {
    GeWindow::Draw();
    return;
  }
  const GeRect& r = m_kDisplayRect;
  DrawStretched(m_pkBackground.Get(), r, m_fZDepth);
  GeRect line{r.x + float(m_iMargin), r.y + float(m_iMargin), r.w - 2.0f * float(m_iMargin), float(m_iLineHeight)};
  if (GeUIScrollBar* bar = GetBuiltInBar(); bar && bar->IsVisible(false))
    line.w -= GetUIScrollbarDefaultWidth() * ScreenScale();
  const float alpha = GetAlpha(true);
  const int64_t last = std::min<int64_t>(GetItemCount(), int64_t(m_iFirstLine) + m_iVisibleLines);
  for (int64_t i = std::max(0, m_iFirstLine); i < last; ++i) {
    const Item& item = m_kItems[size_t(i)];
    if (i == m_iHover) DrawStretched(m_pkHoverImage.Get(), line, m_fZDepth);
    if (i == m_iSelected) DrawStretched(m_pkSelect.Get(), line, m_fZDepth);
    // Disabled comes first, so a disabled item is grey even when its prefix names a style.
    const GeStyleEntry& style = !item.enabled ? m_kDisabledStyle : (item.hasStyle ? item.style : m_kDefaultStyle);
    const GeRect text{line.x + 2.0f * float(m_iMargin), line.y, line.w, line.h};
    GeDrawStyledText(m_pkListFont, item.text.c_str(), text, kWholeScreenClip, style, alpha, nullptr, m_fZDepth);
    line.y += float(m_iLineHeight);
  }
  GeWindow::Draw();
}

// ---- properties

GeUIListboxPropertySet* GeUIListboxPropertySet::Instance() {
  // One table serves all list boxes; it is built on the first call and lives until the program
  // ends.
  static GeUIListboxPropertySet set;
  return &set;
}

GeUIListboxPropertySet::GeUIListboxPropertySet() {
  using W = GeUIListbox;
  Add(GeMakeWidgetProperty<W>(
      "AutoSize", [](W* w, const char* t) { w->SetAutoSize(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetAutoSize()); }));
  // Setting the margin only stores it. Draw uses it at once, but the window keeps its size until
  // SetItems runs again.
  Add(GeMakeWidgetProperty<W>(
      "Margin", [](W* w, const char* t) { w->SetMargin(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetMargin()); }));
}
