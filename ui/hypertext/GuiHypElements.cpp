/*
 * Turns each parsed tag into calls on the IHypertextDocument it is handed. Constructors bind
 * attribute names to property members and Apply reads those members, so parsing must be done
 * before Apply runs. State tags change alignment, indents, styles or layers, while window tags
 * create a widget, fill it and pass it to AddObject, which takes over its handle. An element that
 * lacks what it needs, such as text, a picture or a font, returns without adding anything. Window
 * sizes set here go through SaneSize first.
 */
#include "ui/hypertext/GuiHypElements.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeCodePage.h"
#include "ui/hypertext/GuiMultiTextSplit.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIButton.h"
#include "ui/widgets/GeWidgetSupport.h"

namespace {
// A window of the type named "__BDI_", registered under no group; null when it cannot be made.
GeWindow* MakeElementWindow(const char* type) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->CreateAndRegisterWindow(type, "__BDI_", "") : nullptr;
}

// Meant for a window that has not been handed to the document yet; after AddObject the document
// holds the handle and decides what becomes of it.
void DestroyElementWindow(GeWindow* window) {
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(window);
}

// Opening and closing tags share one class, and only the leading slash in the name, as in "/p",
// tells Apply to end the effect instead of starting it.
bool IsClosing(const GuiHypertextParserBase& element) { return element.GetName().starts_with(u'/'); }

// A finite size, each part clamped to what a line can ever hold.
GeSize SaneSize(GeSize s) {
  // NaN, infinity, zero and negative parts all give 0; 2000000 is cut to 1048576, and 45 stays 45.
  auto f = [](float v) { return std::isfinite(v) && v > 0.0f ? std::min(v, 1048576.0f) : 0.0f; };
  return GeSize{f(s.w), f(s.h)};
}

// Clamps before the cast, since converting a float beyond the integer's range is undefined in C++.
// 12.9 gives 12.
uint32_t TruncSize(float v) { return std::isfinite(v) && v > 0.0f ? uint32_t(std::min(v, 1048576.0f)) : 0u; }
}  // namespace

void GuiHyp_Text::ParseItem(const GuiParserItem& item) {
  // The buffer is taken by its length, not by a terminator. A null or empty item clears m_text, so
  // text of an earlier item is not applied again.
  if (item.text && item.bufferLength > 0)
    m_text.assign(item.text, static_cast<size_t>(item.bufferLength));
  else
    m_text.clear();
}

void GuiHyp_Text::Apply(IHypertextDocument* document) {
  // Tabs and line feeds in the source turn into spaces, so a raw line break does not start a new
  // line; that takes a tag such as the one behind GuiHyp_Br.
  for (char16_t& c : m_text)
    if (c < 0x20) c = u' ';
  document->AppendText(m_text.c_str(), static_cast<int32_t>(m_text.size()));
}

GuiHyp_Window::GuiHyp_Window() : GuiHypertextParserBase(u"") {
  BindAttribute(u"tip", &tip);
  BindAttribute(u"tips", &tip);
  BindAttribute(u"text", &text);
  BindAttribute(u"style", &style);
  BindAttribute(u"enable", &enable);
  BindAttribute(u"size", &size);
}

// An empty style is skipped so the window keeps the one it was created with, while an empty
// tooltip or text is still set. Size is not applied here: callers that set one work it out
// themselves, because the fallback differs per element.
void GuiHyp_Window::ApplyWindowAttributes(GeWindow* window) {
  window->SetEnable(enable.Get());
  if (!style.IsEmpty()) window->SetStyle(style.GetNarrow().c_str());
  window->SetTooltipText(tip.GetNarrow().c_str());
  window->SetText(text.GetNarrow().c_str());
}

GuiHypWindowElement::GuiHypWindowElement(std::u16string name)
    : GuiHypertextParserBase(std::move(name)), m_window(new GuiHyp_Window()) {
  // With the sub-parser attached, shared attributes such as tip or size land in Window(), and
  // derived constructors bind only their own.
  AttachSubParser(m_window.Get());
}

GuiHyp_Style::GuiHyp_Style(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"value", &value);
}

void GuiHyp_Style::Apply(IHypertextDocument* document) {
  if (GetName().starts_with(u'/'))
    document->PopStyle();
  else
    document->PushStyle(value.Get());
}

GuiHyp_Anchor::GuiHyp_Anchor(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"horz", &horz);
  BindAttribute(u"vert", &vert);
  BindAttribute(u"value", &value);
}

GuiHyp_P::GuiHyp_P(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"align", &align); }

GuiHyp_Blank::GuiHyp_Blank(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"width", &width);
  BindAttribute(u"height", &height);
  BindAttribute(u"text", &text);
}

GuiHyp_Tab::GuiHyp_Tab(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"width", &width); }

GuiHyp_Layer::GuiHyp_Layer(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"pos", &pos); }

GuiHyp_DocObjAlign::GuiHyp_DocObjAlign(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"align", &align);
}

GuiHyp_Background::GuiHyp_Background(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"file", &file);
  BindAttribute(u"margin", &margin);
}

GuiHyp_ImportLayout::GuiHyp_ImportLayout(std::u16string name) : GuiHypertextParserBase(std::move(name)) {
  BindAttribute(u"filename", &filename);
  // The this-> is needed because the parameter hides the member of the same name, and the
  // parameter has already been moved from.
  BindAttribute(u"name", &this->name);
}

GuiHyp_Template::GuiHyp_Template(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"id", &id); }

GuiHyp_Object::GuiHyp_Object(std::u16string name) : GuiHypertextParserBase(std::move(name)) { BindAttribute(u"id", &id); }

GuiHyp_GeStaticImage::GuiHyp_GeStaticImage(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"image", &image);
  BindAttribute(u"img", &image);
  BindAttribute(u"file", &image);
  BindAttribute(u"alpha", &alpha);
}

GuiHyp_Ani::GuiHyp_Ani(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"file", &file);
  BindAttribute(u"inv", &inv);
  BindAttribute(u"count", &count);
  BindAttribute(u"frame", &count);
  BindAttribute(u"times", &times);
  BindAttribute(u"mode", &mode);
}

GuiHyp_Container::GuiHyp_Container(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"image", &image);
  BindAttribute(u"file", &image);
  BindAttribute(u"img", &image);
  // All three names fill the goods number, so id means something else here than on a link or a
  // checkbox.
  BindAttribute(u"goods", &goods);
  BindAttribute(u"id", &goods);
  BindAttribute(u"goodsid", &goods);
  BindAttribute(u"group", &group);
  BindAttribute(u"number", &number);
  BindAttribute(u"checked", &checked);
  BindAttribute(u"quality", &quality);
  BindAttribute(u"showBG", &showBG);
  BindAttribute(u"scale", &scale);
}

GuiHyp_Link::GuiHyp_Link(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"id", &id);
  BindAttribute(u"color", &color);
  BindAttribute(u"line", &underline);
  BindAttribute(u"underline", &underline);
}

GuiHyp_Checkbox::GuiHyp_Checkbox(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"check", &check);
  BindAttribute(u"id", &id);
}

GuiHyp_Superlink::GuiHyp_Superlink(std::u16string name) : GuiHypWindowElement(std::move(name)) {
  BindAttribute(u"type", &type);
  BindAttribute(u"data", &data);
  BindAttribute(u"bg", &bg);
  BindAttribute(u"copyable", &copyable);
  BindAttribute(u"offset", &offset);
}

GuiHyp_Emoticon::GuiHyp_Emoticon(std::u16string name) : GuiHypWindowElement(std::move(name)) { BindAttribute(u"id", &id); }

// ---- state elements

void GuiHyp_Br::Apply(IHypertextDocument* document) { document->LineCommand(0, 0); }
// Kind 2 continues the same paragraph, so the new line gets the hanging indent; kind 0, the plain
// break, starts a new paragraph without it.
void GuiHyp_Rl::Apply(IHypertextDocument* document) { document->LineCommand(2, 0); }
void GuiHyp_Blockquote::Apply(IHypertextDocument* document) { document->Blockquote(!IsClosing(*this)); }
void GuiHyp_Fixline::Apply(IHypertextDocument* document) { document->LineCommand(5, IsClosing(*this) ? 0 : 1); }

void GuiHyp_Anchor::Apply(IHypertextDocument* document) {
  if (IsClosing(*this)) {
    // 17 is 1 + 16, the bits an opening tag gives when neither horz nor vert matches a known word.
    // Closing goes to that default, not to the alignment in force before the tag.
    document->LineCommand(1, 17);
    return;
  }
  uint32_t bits = uint32_t(value.Get());
  // The default -1 means that value was not written; any other value is used as it is, and horz
  // and vert are ignored. Otherwise the two parts are added: right (2) with top (8) gives 10,
  // center with center gives 4 + 32 = 36, and unknown words fall back to 1 and 16.
  if (value.Get() == -1) {
    bits = horz.Equals(u"right") ? 2u : horz.Equals(u"center") ? 4u : 1u;
    bits += vert.Equals(u"center") ? 32u : vert.Equals(u"top") ? 8u : 16u;
  }
  document->LineCommand(1, bits);
}

void GuiHyp_P::Apply(IHypertextDocument* document) {
  if (IsClosing(*this)) {
    document->LineCommand(1, 17);
    return;
  }
  // The vertical part stays 16, so right gives 18, center 20 and anything else 17.
  document->LineCommand(1, 16u + (align.Equals(u"right") ? 2u : align.Equals(u"center") ? 4u : 1u));
}

void GuiHyp_Spacing::Apply(IHypertextDocument* document) { document->SetCharSpacing(value.Get()); }

void GuiHyp_Linespacing::Apply(IHypertextDocument* document) {
  const float v = value.Get();
  // NaN is replaced first because std::clamp would pass it through. 0 becomes 0.1 and 50 becomes
  // 10.
  document->SetLineSpacing(std::isnan(v) ? 1.0f : std::clamp(v, 0.1f, 10.0f));
}

void GuiHyp_Textquote::Apply(IHypertextDocument* document) {
  if (IsClosing(*this)) {
    document->SetHangingIndent(0);
    return;
  }
  const GeSize* size = document->MeasureText(value.Get(), nullptr);
  document->SetHangingIndent(int32_t(TruncSize(size ? size->w : 0.0f)));
}

void GuiHyp_BlockquoteSize::Apply(IHypertextDocument* document) {
  document->SetBlockquoteIndent(int32_t(TruncSize(value.Get())));
}

void GuiHyp_FixWidth::Apply(IHypertextDocument* document) { document->SetFixedWidth(value.Get()); }
void GuiHyp_Margin::Apply(IHypertextDocument* document) { document->SetMargin(value.Get()); }

void GuiHyp_Blank::Apply(IHypertextDocument* document) {
  uint32_t w = uint32_t(std::max(0, width.Get())), h = uint32_t(std::max(0, height.Get()));
  // Text, when given, replaces both numbers: the blank takes the size the text would have in the
  // current style.
  if (!text.IsEmpty()) {
    const GeSize* size = document->MeasureText(text.Get(), nullptr);
    w = size ? TruncSize(size->w) : 0u;
    h = size ? TruncSize(size->h) : 0u;
  }
  if (w > 0 || h > 0) document->AddBlank(w, h);
}

void GuiHyp_Tab::Apply(IHypertextDocument* document) {
  if (width.Get() > 0) document->AddTab(width.Get());
}

void GuiHyp_Layer::Apply(IHypertextDocument* document) {
  if (IsClosing(*this)) {
    // The document goes back to its first layer, not to the layer that was current before the
    // opening tag.
    document->EndLayer();
    return;
  }
  const GePoint p = pos.Get();
  document->BeginLayer(p.x, p.y);
}

void GuiHyp_DocObjAlign::Apply(IHypertextDocument* document) {
  // Only an opening tag with right chooses side 1; any other word, and the closing tag, choose
  // side 0.
  document->LineCommand(4, !IsClosing(*this) && align.Equals(u"right") ? 1 : 0);
}

void GuiHyp_ImportLayout::Apply(IHypertextDocument* document) { document->ImportLayout(filename.Get(), name.Get()); }
void GuiHyp_Template::Apply(IHypertextDocument* document) { document->AddTemplate(uint32_t(id.Get())); }
void GuiHyp_Object::Apply(IHypertextDocument* document) { document->AddWindowByHandle(uint32_t(id.Get()), false); }

// ---- window elements

void GuiHyp_Background::Apply(IHypertextDocument* document) {
  GeImage* image = file.GetImage().Get();
  // Checked before a window is made, so a missing picture leaves no window behind.
  if (!image) return;
  auto* w = dynamic_cast<GeStaticImage*>(MakeElementWindow("GeStaticImage"));
  if (!w) return;
  w->SetImageObject(image);
  // The background sits in no line, so it is adopted directly instead of through AddObject.
  // EndDocument later gives it the full outer size.
  document->AdoptWindow(w);
  document->SetBackgroundWindow(w);
}

void GuiHyp_GeStaticImage::Apply(IHypertextDocument* document) {
  GeImage* img = image.GetImage().Get();
  if (!img) return;
  auto* w = dynamic_cast<GeStaticImage*>(MakeElementWindow("GeStaticImage"));
  if (!w) return;
  Window().ApplyWindowAttributes(w);
  const GeSize given = Window().size.Get();
  // Both parts must exceed 0.1, otherwise the picture's own size is used: 100 by 0 on a 64 by 32
  // picture gives 64 by 32.
  const GeSize size = given.w > 0.1f && given.h > 0.1f ? given : img->GetSize();
  w->SetImageObject(img);
  w->SetSize(SaneSize(size));
  w->SetAlpha(alpha.Get());
  document->AddObject(w, 5);
}

void GuiHyp_Ani::Apply(IHypertextDocument* document) {
  auto* w = dynamic_cast<GeAniImage*>(MakeElementWindow("GeAniImage"));
  if (!w) return;
  const std::string prefix = file.GetNarrow();
  GeSize size = Window().size.Get();
  if (!(size.w > 0.0f && size.h > 0.0f)) {
    // Without a usable size attribute the first frame decides: a prefix of "fire" loads "fire00"
    // to learn the size.
    GeCountedPtr<GeImage> first = GeImageFromName(prefix + "00");
    if (!first) {
      // The window is not adopted yet, so nothing else would destroy it on this early return.
      DestroyElementWindow(w);
      return;
    }
    size = first->GetSize();
  }
  w->SetSize(SaneSize(size));
  w->SetFrames(prefix.c_str(), inv.Get(), count.Get());
  // Unknown or missing words give mode 0; times is passed along in every mode.
  const int32_t m = mode.Equals(u"loop") ? 1 : mode.Equals(u"once_first") ? 2 : mode.Equals(u"once_last") ? 3
                    : mode.Equals(u"times") ? 4 : 0;
  w->Play(m, times.Get());
  document->AddObject(w, 8);
}

void GuiHyp_UIButton::Apply(IHypertextDocument* document) {
  GeWindow* w = MakeElementWindow("GeUIButton");
  if (!w) return;
  Window().ApplyWindowAttributes(w);
  // The size is chosen in three steps: the attribute if both parts are positive, else one and a
  // half times the measured text, so 40 by 16 gives 60 by 24, else 30 by 20.
  GeSize size{30.0f, 20.0f};
  const GeSize given = Window().size.Get();
  if (given.w > 0.0f && given.h > 0.0f) {
    size = given;
  } else if (!Window().text.IsEmpty()) {
    const GeSize* m = document->MeasureText(Window().text.Get(), Window().style.Get());
    if (m) size = GeSize{m->w * 1.5f, m->h * 1.5f};
  }
  w->SetSize(SaneSize(size));
  document->AddObject(w, 9);
}

void GuiHyp_Checkbox::Apply(IHypertextDocument* document) {
  auto* w = dynamic_cast<GeUICheckbox*>(MakeElementWindow("GeUICheckbox"));
  if (!w) return;
  Window().ApplyWindowAttributes(w);
  w->SetChecked(check.Get());
  w->SetTagValue(int32_t(uint32_t(id.Get())));
  w->OnLoaded();
  document->AddObject(w, 6);
}

void GuiHyp_Container::Apply(IHypertextDocument* document) {
  if (goods.Get() == 0 || image.IsEmpty()) return;
  auto* w = dynamic_cast<GeContainer*>(MakeElementWindow("GeContainer"));
  if (!w) return;
  const GeSize given = Window().size.Get();
  w->SetSize(SaneSize(given.w > 0.0f && given.h > 0.0f ? given : GeSize{45.0f, 45.0f}));
  w->SetEnable(Window().enable.Get());
  if (!Window().style.IsEmpty()) w->SetStyle(Window().style.GetNarrow().c_str());
  w->SetText(Window().text.GetNarrow().c_str());
  w->SetGoods(goods.Get(), image.GetNarrow().c_str(), number.Get(), 0);
  // Must be set before AddObject, because the award callback reads the button's select value
  // during that call and groups containers by it.
  w->SetGoodsSelectValue(int32_t(uint32_t(group.Get())));
  w->SetGoodsSelected(checked.Get());
  w->SetGoodsButtonFlag(0);
  if (!Window().tip.IsEmpty()) w->SetGoodsTooltipText(Window().tip.GetNarrow().c_str());
  if (!quality.IsEmpty()) w->SetGoodsColor(quality.GetNarrow().c_str());
  if (!showBG.Get()) w->SetUserProperty("Empty", "True");
  w->OnLoaded();
  document->AddObject(w, 7);
}

void GuiHyp_Emoticon::Apply(IHypertextDocument* document) {
  if (!document) return;
  const int32_t mood = id.Get();
  if (mood < 1 || mood > kUIMaxMoodCount) return;
  // The result is not used. The frames are read from the mood table, which may still hold no
  // entry, no frames or a null first frame for this number.
  GeUILayoutBuilder::GetMoodFramePaths(uint32_t(mood));
  auto& table = GetUIMoodTable();
  const auto it = table.find(uint32_t(mood));
  if (it == table.end() || it->second.frames.empty() || !it->second.frames[0]) return;
  const GeSize frame = it->second.frames[0]->GetSize();
  if (!(frame.w >= 1.0f && frame.h >= 1.0f)) return;
  auto* w = dynamic_cast<GeUIMood*>(MakeElementWindow("GeUIMood"));
  if (!w) return;
  const float scale = GeWidgetScreenScale();
  w->SetSize(SaneSize(GeSize{frame.w * scale, frame.h * scale}));
  w->SetMoodId(mood);
  w->SetEnable(Window().enable.Get());
  w->SetTooltipText(Window().tip.GetNarrow().c_str());
  w->OnLoaded();
  document->AddObject(w, 4);
}

void GuiHyp_Superlink::Apply(IHypertextDocument* document) {
  if (Window().text.IsEmpty()) return;
  // The extra height that line spacing adds: a line of 20 at spacing 1.5 gives 10, and half of it,
  // 5, becomes the vertical hit margin. Spacing below 1 makes it negative.
  const float extra = document->GetLineHeight() * (document->GetLineSpacing() - 1.0f);
  auto* w = dynamic_cast<GeUILinkCake*>(MakeElementWindow("GeUILinkCake"));
  if (!w) return;
  Window().ApplyWindowAttributes(w);
  w->SetData(data.GetNarrow().c_str());
  w->SetLinkType(type.Get());
  w->SetCopyable(copyable.Get());
  w->SetHitMargin(1.0f, std::isfinite(extra) ? extra * 0.5f : 0.0f);
  GeImage* background = bg.GetImage().Get();
  if (background) {
    w->SetBackgroundImage(bg.GetImage());
    const GePoint o = offset.Get();
    w->SetTextOffset(o.x, o.y);
  }
  GeSize size = Window().size.Get();
  if (!(size.w > 0.0f && size.h > 0.0f)) {
    // Used only without a size attribute. The script's margins count on both sides and only with a
    // background picture: text of 80 by 18 with margins 6 and 2 gives 92 by 22.
    const GeSize* m = document->MeasureText(Window().text.Get(), Window().style.Get());
    size = m ? *m : GeSize{};
    if (background) {
      GeLuaCall call("AxGetSuperlinkAttrib");
      size.w += 2.0f * call.ReturnFloatOfString("WidthMargin");
      size.h += 2.0f * call.ReturnFloatOfString("HeightMargin");
    }
  }
  w->SetSize(SaneSize(size));
  document->AddObject(w, 3);
}

uint64_t GuiHyp_Link::NextGroup() {
  static std::atomic<uint64_t> counter{0};
  // Numbers start at 1, because GuiHec_Link ignores links of group 0. The counter is atomic, so
  // calls from different threads get different numbers.
  return ++counter;
}

// Shows one link as several GeLink windows, one per wrapped piece. The first piece is limited to
// the rest of the current line and later ones to a full line. The breaks themselves come from
// AddObject, which opens a new line when a piece does not fit.
void GuiHyp_Link::Apply(IHypertextDocument* document) {
  if (Window().text.IsEmpty()) return;
  GeFont* font = document->GetStyleFont(Window().style.Get());
  if (!font) return;
  // r.text points into this string, so it must stay alive until the loop has taken its last piece.
  const std::u16string& text = Window().text.CopyWide();
  GuiMultiTextSplit split;
  GuiMultiTextSplit::Request r;
  r.text = text.data();
  r.length = uint32_t(text.size());
  r.font = font;
  r.firstLimit = document->GetLineRemainingWidth();
  r.furtherLimit = document->GetFullLineWidth();
  r.spacing = document->GetCharSpacing();
  split.Split(r);
  if (r.pieceCount == 0) return;
  const float height = font->GetLineHeight();
  const uint64_t group = NextGroup();
  std::u16string_view piece;
  float width = 0.0f;
  for (bool ok = split.FirstPiece(r, &piece, &width); ok; ok = split.NextPiece(r, &piece, &width)) {
    if (piece.empty()) continue;
    auto* w = dynamic_cast<GeLink*>(MakeElementWindow("GeLink"));
    // Pieces already added stay in the document when a later window cannot be made.
    if (!w) break;
    w->SetEnable(Window().enable.Get());
    if (!Window().style.IsEmpty()) w->SetStyle(Window().style.GetNarrow().c_str());
    w->SetTooltipText(Window().tip.GetNarrow().c_str());
    w->SetText(ToNarrow(piece, GE_CP_GBK).c_str());
    w->SetSize(SaneSize(GeSize{width, height}));
    if (!color.IsEmpty()) w->SetStateColor(GeLink::kNormal, GeColorHelper::StringToColor(color.GetNarrow().c_str()));
    w->SetUnderline(underline.Get());
    // The group must be set before AddObject, since GuiHec_Link reads it during that call. All
    // pieces carry the same group and id, so they can be told about each other and any visible
    // piece can answer for the id.
    w->SetLinkGroup(uintptr_t(uint32_t(group)));
    w->SetLinkData(id.Get());
    w->SetHorzFormat(2);
    w->SetVertFormat(0);
    document->AddObject(w, 3);
  }
}
