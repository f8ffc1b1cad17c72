// The rich text's layout engine: runs and items gathered per line at the pen, lines finished
// and their windows created, the children arranged by their anchor words and scrolled.
#include <algorithm>
#include <cmath>
#include <map>

#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/hypertext/GeUILinkCake.h"
#include "ui/hypertext/GeUIMood.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeCountDown.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeProgress.h"
#include "ui/widgets/GeRadioButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUIButton.h"

namespace {

// The run serial: every AddTextRun call's runs share one value.
uint32_t g_richRunSerial = 0;

}  // namespace

// ---- starting a layout

void GeRichText::ResetLayout() {
  // The ref lists are emptied before the children are destroyed, so nothing that runs during the
  // destruction finds dying windows in them. The pen, line limit, text colour, effect and current
  // font are not reset here and keep their values.
  m_kHomes.clear();
  m_kBackgrounds.clear();
  m_kVisible.clear();
  m_kPendingRuns.clear();
  m_kPendingItems.clear();
  m_kLinkPieces.clear();
  m_kGoodsGroups.clear();
  m_kStyleName.clear();
  m_iLayer = 0;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyChildWindows(this);
  m_iAnchorWord = 0;
  m_pkTagFont = nullptr;
  m_bFixedWidth = false;
  m_iFixedWidth = 0;
  // m_bAutoWrap is the working copy for one layout; it starts again from the property, so a change
  // made during the last layout does not carry over.
  m_bAutoWrap = m_bAutoWrapProperty;
  m_fLastLineBottom = 0.0f;
  m_iScrollPos = 0;
  m_iMaxScroll = 0;
  SyncScrollBar();
}

// ---- runs

void GeRichText::AddTextRun(GeFont* font, const char* text, int64_t linkId, int32_t underline) {
  // An empty text or a missing font leaves the pen, the pending runs and the run serial untouched.
  if (!font || !text || !*text) return;
  // The style's font, when there is one, decides widths and height; the run itself still stores
  // the font passed in.
  GeFont* measure = font;
  GeStyle* style = m_kStyleName.empty() ? nullptr : GeStyleManager::GetInstance().FindStyle(m_kStyleName.c_str());
  if (style && style->GetFont()) measure = style->GetFont();
  std::vector<float> adv = measure->GetCaretPositions(text, -100);
  const size_t n = std::strlen(text);
  // The loop below reads adv[i + 1] up to index n, so the table must hold exactly n + 1 positions.
  // A short one is padded with its last value, which gives the remaining bytes zero width.
  if (adv.size() != n + 1) adv.resize(n + 1, adv.empty() ? 0.0f : adv.back());
  const float height = measure->GetLineHeight() * m_fLineSpaceFactor;
  if (style) {
    const GeTextStyle* entry = style->GetEntry(0);
    // The extra 1 or 2 is added to each caret position alike, so the text as a whole shifts by it;
    // the distance between two characters does not change.
    const float widen = entry && entry->effect == 1 ? 1.0f : entry && entry->effect == 2 ? 2.0f : 0.0f;
    if (widen != 0.0f)
      for (float& a : adv) a += widen;
  }
  TextRun base;
  base.color = m_kTextColor;
  base.effect = m_iEffect;
  base.effectColor = m_kEffectColor;
  // The 64-bit link id is kept as two halves and joined again in CreateRunWindow: 0x100000002
  // becomes low 2, high 1.
  base.linkLow = uint32_t(uint64_t(linkId));
  base.linkHigh = uint32_t(uint64_t(linkId) >> 32);
  base.serial = g_richRunSerial;
  base.underline = underline;
  base.anchor = m_iAnchorWord;
  base.style = m_kStyleName;
  base.layer = m_iLayer;
  base.font = font;
  base.h = height;
  const auto make = [&](std::string piece, float width) {
    TextRun run = base;
    run.text = std::move(piece);
    run.x = m_fPenX;
    run.y = m_fPenY;
    run.w = width;
    m_kPendingRuns.push_back(std::move(run));
  };
  // Without wrapping the text stays one run whatever its width. The pen moves by whole pixels
  // here: a width of 10.7 advances it by 10.
  if (!m_bAutoWrap) {
    make(text, adv.back());
    m_fPenX += float(TruncateToInt32(double(adv.back())));
  } else {
    std::string piece;
    float start = 0.0f;
    for (size_t i = 0; i < n; ++i) {
      // The width is measured from the start of the current piece against the room right of the
      // pen. With limit 100, pen 90 and carets 0, 6, 12, the first character fits (6 <= 10) and
      // the second does not (12 > 10), so a piece 6 wide is stored and the second character opens
      // the next line.
      if (adv[i + 1] - start <= float(m_iLineLimit) - m_fPenX) {
        piece += text[i];
      } else if (i == 0) {
        // Nothing of this text is gathered yet, so only what earlier calls left pending is
        // finished. The character is then taken without a second test, so one wider than a whole
        // line still gets placed and the loop moves on.
        NewLine();
        start = float(TruncateToInt32(double(adv[0])));
        piece += text[0];
      } else {
        // The piece must be stored before NewLine: it takes its place from the pen, and NewLine
        // turns only pending runs into windows.
        make(piece, adv[i] - start);
        NewLine();
        start = float(TruncateToInt32(double(adv[i])));
        piece.assign(1, text[i]);
      }
    }
    if (!piece.empty()) {
      const float width = adv.back() - start;
      make(piece, width);
      // Only the last piece advances the pen; after the earlier ones NewLine has already set it
      // back to the margin.
      m_fPenX += width;
    }
  }
  // Raised once per call, after all pieces are made, so the pieces of a wrapped link share a
  // serial and CreateRunWindow can match them.
  ++g_richRunSerial;
}

// ---- items

bool GeRichText::PlaceItem(Item& item) {
  if (m_bAutoWrap && item.w > float(m_iLineLimit) - m_fPenX) {
    // Tested before the line is broken, so an item wider than the limit is dropped without ending
    // the current line. With wrapping off nothing is dropped.
    if (item.w > float(m_iLineLimit)) return false;
    NewLine();
  }
  item.x = m_fPenX;
  item.y = m_fPenY;
  item.anchor = m_iAnchorWord;
  m_fPenX += item.w;
  // The list gets a copy with x, y and anchor filled in. The y is still the top of the line;
  // FinishLine shifts it once the line height is known.
  m_kPendingItems.push_back(item);
  return true;
}

void GeRichText::AddPicture(const GeSize* size, const char* name, const char* tint) {
  GeCountedPtr<GeImage> image = GeImageFromName(name ? name : "");
  if (!image) return;
  // A size given by the caller wins over the image's own size.
  const GeSize s = size ? *size : image->GetSize();
  Item item;
  item.kind = kPicture;
  item.w = s.w;
  item.h = s.h;
  item.name = name;
  // For pictures the style field carries the tint, which CreateItemWindow reads as a colour
  // string; an empty one leaves the image colour alone.
  item.style = tint ? tint : "";
  item.image = image;
  PlaceItem(item);
}

void GeRichText::AddGoods(const char* tip, const GeSize* size, const char* icon, int32_t group, int64_t goodsId,
                          int32_t number, bool mask, bool checked, const char* quality, bool scale,
                          bool showBackground) {
  GeSize s = size ? *size : GeSize{54.0f, 54.0f};
  // Scaling applies to a given size as well as to the default: at a factor of 1.5 the default 54
  // by 54 becomes 81 by 81.
  if (scale) {
    const float f = ScaleOfUI();
    s = GeSize{s.w * f, s.h * f};
  }
  Item item;
  item.kind = kGoods;
  item.w = s.w;
  item.h = s.h;
  item.name = icon ? icon : "";
  item.text = tip ? tip : "";
  item.group = group;
  item.id = goodsId;
  item.number = number;
  item.mask = mask;
  item.checked = checked;
  item.quality = quality ? quality : "";
  item.showBackground = showBackground;
  PlaceItem(item);
}

void GeRichText::AddAnimation(float width, const char* name, int32_t frames, int32_t interval, int32_t plays,
                              float height) {
  const std::string base = name ? name : "";
  // Frame images are named by the base plus a two-digit number. The first one must exist, or the
  // animation is left out; it also supplies a width or height passed as 0.
  GeCountedPtr<GeImage> first = GeImageFromName(base + "00");
  if (!first) return;
  Item item;
  item.kind = kAnimation;
  item.w = width != 0.0f ? width : first->GetSize().w;
  item.h = height != 0.0f ? height : first->GetSize().h;
  item.name = base;
  item.frames = frames;
  item.interval = interval;
  item.plays = plays;
  item.image = first;
  PlaceItem(item);
}

void GeRichText::AddImageButton(const char* name, int64_t id) {
  const std::string base = name ? name : "";
  GeCountedPtr<GeImage> first = GeImageFromName(base + "00");
  if (!first) return;
  // Unlike pictures and animations, the image button takes its size from the first image
  // multiplied by the UI scale.
  const float s = ScaleOfUI();
  Item item;
  item.kind = kImageButton;
  item.w = first->GetSize().w * s;
  item.h = first->GetSize().h * s;
  item.name = base;
  item.id = id;
  PlaceItem(item);
}

void GeRichText::AddProgress(float percent) {
  // The bar's own background gives its size; a line-high bar of 150 without it.
  GeCountedPtr<GeImage> back = GeImageFromName("UIRes_V30.imgRecitalBgNormal");
  Item item;
  item.kind = kProgress;
  item.w = back ? back->GetSize().w : float(TruncateToInt32(double(ScaleOfUI()) * 150.0));
  item.h = back ? back->GetSize().h : float(m_iLineHeight);
  item.value = percent;
  PlaceItem(item);
}

void GeRichText::AddButton(const char* image, const char* text, const char* style, int32_t id, const GeSize* size) {
  Item item;
  item.kind = kButton;
  // Without a size the button stays 0 by 0 and does not move the pen.
  if (size) {
    item.w = size->w;
    item.h = size->h;
  }
  item.name = image ? image : "";
  item.text = text ? text : "";
  item.style = style ? style : "";
  item.id = id;
  PlaceItem(item);
}

// ---- lines

float GeRichText::FinishLine() {
  // An empty line has no height, so NewLine called twice in a row moves the pen down only once.
  // m_fLastLineBottom then keeps its earlier value.
  if (m_kPendingRuns.empty() && m_kPendingItems.empty()) return 0.0f;
  // The line height is that of the tallest piece: a run 23 high beside a picture 40 high gives 40,
  // and both are then aligned within it.
  float bottom = m_fPenY;
  for (const Item& i : m_kPendingItems) bottom = std::max(bottom, i.y + i.h);
  for (const TextRun& r : m_kPendingRuns) bottom = std::max(bottom, r.y + r.h);
  m_fLastLineBottom = bottom;
  const float h = bottom - m_fPenY;
  // Moved out first: a created window's handlers never see a half-finished line.
  std::vector<Item> items;
  std::vector<TextRun> runs;
  items.swap(m_kPendingItems);
  runs.swap(m_kPendingRuns);
  // Taken before any window is created, so the loop can tell whether this window outlived the
  // handlers that creation may run.
  const GeWindowRef self = GetRef();
  for (Item& i : items) {
    // An item with no anchor stays at the top of the line. With one, 0x20 centres it, 0x8 keeps it
    // at the top and anything else puts it at the bottom: for a line of 40 and an item of 20, y
    // grows by 10, 0 or 20.
    if (i.anchor > 0) {
      if (i.anchor & 0x20) i.y += (h - i.h) * 0.5f;
      else if (!(i.anchor & 0x8)) i.y += h - i.h;
    }
    CreateItemWindow(i);
    if (!IsStillRegistered(this, self)) return 0.0f;
  }
  for (TextRun& r : runs) {
    // Runs differ from items when there is no anchor: they go to the bottom, so text lines up with
    // the lower edge of a taller picture.
    if (r.anchor <= 0) r.y += h - r.h;
    else if (r.anchor & 0x20) r.y += (h - r.h) * 0.5f;
    else if (!(r.anchor & 0x8)) r.y += h - r.h;
    CreateRunWindow(r);
  }
  // With segment show on, each line that has content advances by the same m_iLineHeight, the step
  // to which SetScrollPos rounds.
  return m_bSegmentShow ? float(m_iLineHeight) : h;
}

void GeRichText::NewLine() {
  const float h = FinishLine();
  m_fPenX = m_fMargin;
  m_fPenY += float(TruncateToInt32(double(h)));
}

// ---- windows

void GeRichText::SetHome(GeWindow* w, float x, float y) {
  // A home is the child's place at scroll position 0. Each window has one entry, matched by handle
  // and serial together, so a later call replaces the place instead of adding a second one.
  for (HomeEntry& e : m_kHomes) {
    if (e.window.handle == w->GetHandle() && e.window.serial == w->GetSerial()) {
      e.x = x;
      e.y = y;
      return;
    }
  }
  m_kHomes.push_back(HomeEntry{w->GetRef(), x, y});
}

bool GeRichText::GetHomePosition(const GeWindow* child, GePoint& out) const {
  for (const HomeEntry& e : m_kHomes) {
    if (child && e.window.handle == child->GetHandle() && e.window.serial == child->GetSerial()) {
      out = GePoint{e.x, e.y};
      return true;
    }
  }
  return false;
}

void GeRichText::AddChildWindow(GeWindow* w) { AddChild(w); }

void GeRichText::CreateRunWindow(const TextRun& run) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const GeRect rect{run.x, run.y, run.w, run.h};
  // A run is a link if either half of the id is set; otherwise it becomes a plain label below.
  if (run.linkLow != 0 || run.linkHigh != 0) {
    GeWindow* w = module->CreateAndRegisterWindow("GeLink", "__BDI", "");
    auto* link = dynamic_cast<GeLink*>(w);
    if (!link) {
      if (w) module->DestroyWindow(w);
      return;
    }
    AddChild(link);
    if (link->GetRect() != rect) link->SetRect(rect);
    link->SetFont(run.font);
    link->SetText(run.text.c_str());
    link->SetHorzFormat(0);
    link->SetVertFormat(2);
    link->SetStateColor(GeLink::kNormal, run.color);
    link->SetAnchor(uint32_t(run.anchor));
    link->SetLinkData((uint64_t(run.linkHigh) << 32) | run.linkLow);
    link->SetLinkGroup(run.serial);
    link->SetUnderline(run.underline > 0);
    // Looks for a waiting piece of the same AddTextRun call. If a link wraps once, its first piece
    // waits in m_kLinkPieces; the second finds it, each becomes the other's message target, and
    // the entry is removed so that no further piece joins this pair.
    bool paired = false;
    for (auto it = m_kLinkPieces.begin(); it != m_kLinkPieces.end(); ++it) {
      auto* other = dynamic_cast<GeLink*>(Resolve(*it));
      if (other && other->GetLinkGroup() == run.serial) {
        other->SetMessageTarget(link->GetHandle());
        link->SetMessageTarget(other->GetHandle());
        m_kLinkPieces.erase(it);
        paired = true;
        break;
      }
    }
    if (!paired) m_kLinkPieces.push_back(link->GetRef());
    SetHome(link, link->GetPosition().x, link->GetPosition().y);
    return;
  }
  GeWindow* w = module->CreateAndRegisterWindow("GeStaticText", "__BDI", "");
  auto* label = dynamic_cast<GeStaticText*>(w);
  if (!label) {
    if (w) module->DestroyWindow(w);
    return;
  }
  AddChild(label);
  if (label->GetRect() != rect) label->SetRect(rect);
  label->SetFont(run.font);
  label->SetText(run.text.c_str());
  label->TopColor = label->BottomColor = run.color;
  label->SetMsgHandle(IsMsgHandle());
  // A label is enabled only if this window is, and for a window with the UseLoadUI flag only once
  // its resources are ready.
  bool enable = HasFlag(GeWindowFlag::Enable);
  if (enable && HasFlag(GeWindowFlag::UseLoadUI)) enable = AreResourcesReady();
  label->SetEnable(enable);
  label->SetTextEffect(run.effect);
  label->SetEffectColor(run.effectColor);
  label->SetHorzFormat(run.effect == 2 ? 1 : 0);
  label->SetVertFormat(2);
  label->SetAnchor(uint32_t(run.anchor));
  if (!run.style.empty()) {
    // A negative layer counts as 0; cast directly to unsigned it would turn into a huge index.
    label->SetStyleIndex(uint32_t(std::max(run.layer, 0)));
    label->SetStyle(run.style.c_str());
  }
  SetHome(label, label->GetPosition().x, label->GetPosition().y);
}

GeWindow* GeRichText::CreateItemWindow(const Item& item) {
  // Indexed by ItemKind, so the order must follow the enum, and kButton must stay its last value
  // because the range check below relies on it.
  static const char* const kTypes[] = {"GeStaticImage", "GeContainer", "GeImageButton", "GeAniImage",
                                       "GeStaticImage", "GeProgress",  "GeUIMood",      "GeUILinkCake",
                                       "GeCountDown",   "GeUICheckbox", "GeUIButton"};
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module || item.kind < 0 || item.kind > kButton) return nullptr;
  GeWindow* w = module->CreateAndRegisterWindow(kTypes[item.kind], "__BDI", "");
  if (!w) return nullptr;
  AddChild(w);
  // Kept because OnLoaded may destroy the new window; resolving the ref afterwards shows whether w
  // can still be used.
  const GeWindowRef ref = w->GetRef();
  const GeRect rect{item.x, item.y, item.w, item.h};
  const bool enable = HasFlag(GeWindowFlag::Enable);
  const auto asWindow = [&]() {
    w->SetMsgHandle(IsMsgHandle());
    w->SetEnable(enable);
  };
  bool loadAfter = false;
  switch (item.kind) {
    case kPicture:
    case kBackground: {
      auto* image = dynamic_cast<GeStaticImage*>(w);
      w->SetFlag(GeWindowFlag::AlignPixel, true);
      if (image) image->SetImageObject(item.image.Get());
      w->SetRect(rect);
      // A background gets no anchor from its item. It is remembered instead, and FinishLayout
      // sizes it and sends it behind the other children.
      if (item.kind == kPicture) w->SetAnchor(uint32_t(item.anchor));
      asWindow();
      if (item.kind == kPicture && image && !item.style.empty())
        image->SetImageColor(GeColorHelper::StringToColor(item.style.c_str()));
      if (item.kind == kBackground) m_kBackgrounds.push_back(ref);
      break;
    }
    case kGoods: {
      auto* box = dynamic_cast<GeContainer*>(w);
      // Set before OnLoaded so that the property is already there when the container loads.
      if (!item.showBackground) w->SetUserProperty("Empty", "True");
      // Goods load here, before their data is set, whereas the kinds that set loadAfter are loaded
      // after all their setters.
      w->OnLoaded();
      if (!Resolve(ref)) return nullptr;
      w->SetRect(rect);
      if (box) {
        box->SetGoods(uint64_t(item.id), item.name.c_str(), item.number, 0);
        box->SetGoodsButtonFlag(0);
        box->SetGoodsTooltipText(item.text.c_str());
        box->SetGoodsSelected(item.checked);
        if (!item.quality.empty()) box->SetGoodsColor(item.quality.c_str());
        // The group can only be linked up when all goods exist, so ArrangeChildren does it from
        // this list.
        m_kGoodsGroups.emplace_back(ref, item.group);
      }
      w->SetAnchor(uint32_t(item.anchor));
      break;
    }
    case kImageButton: {
      w->SetProperty("StateImage", item.name.c_str());
      w->SetRect(rect);
      w->SetAnchor(uint32_t(item.anchor));
      // The button takes a 32-bit id, so only the low half of the item's id is passed on.
      if (auto* button = dynamic_cast<GeImageButton*>(w)) button->SetRedirectorId(int32_t(uint32_t(uint64_t(item.id))));
      break;
    }
    case kAnimation: {
      w->SetRect(rect);
      auto* ani = dynamic_cast<GeAniImage*>(w);
      // The interval is in milliseconds and SetFrames gets seconds: 150 becomes 0.15.
      if (ani) ani->SetFrames(item.name.c_str(), float(item.interval) / 1000.0f, item.frames);
      w->SetAnchor(uint32_t(item.anchor));
      asWindow();
      if (ani) {
        // A play count below 1 selects mode 1 with no count; any other is passed on with mode 4.
        if (item.plays < 1) ani->Play(1, 0);
        else ani->Play(4, item.plays);
      }
      break;
    }
    case kProgress: {
      asWindow();
      w->SetProperty("Background", "UIRes_V30.imgRecitalBgNormal");
      w->SetProperty("Image", "UIRes_V30.imgRecitalBarGreen");
      w->SetProperty("Light", "UIRes_V30.imgRecitalLight");
      w->SetProperty("Offset", "x:41 y:0");
      w->SetRect(rect);
      w->SetAnchor(uint32_t(item.anchor));
      // The item holds per cent and the bar takes a fraction: 45 becomes 0.45.
      if (auto* bar = dynamic_cast<GeProgress*>(w)) bar->SetProgress(item.value / 100.0f);
      loadAfter = true;
      break;
    }
    case kMood: {
      if (auto* mood = dynamic_cast<GeUIMood*>(w)) mood->SetMoodId(int32_t(item.id));
      w->SetRect(rect);
      w->SetAnchor(uint32_t(item.anchor));
      asWindow();
      loadAfter = true;
      break;
    }
    case kSuperLink: {
      // Superlinks use the general fields in their own way: name is the text shown, text the
      // link's data and id the link type.
      w->SetText(item.name.c_str());
      w->SetRect(rect);
      w->SetAnchor(uint32_t(item.anchor));
      if (!item.style.empty()) w->SetStyle(item.style.c_str());
      if (auto* cake = dynamic_cast<GeUILinkCake*>(w)) {
        cake->SetData(item.text.c_str());
        cake->SetLinkType(int32_t(item.id));
      }
      loadAfter = true;
      break;
    }
    case kCountDown: {
      w->SetRect(rect);
      if (auto* count = dynamic_cast<GeCountDown*>(w)) count->SetValue(item.value);
      w->SetAnchor(uint32_t(item.anchor));
      asWindow();
      // For a countdown the name field holds the style name.
      w->SetStyle(item.name.c_str());
      loadAfter = true;
      break;
    }
    case kCheckBox: {
      w->SetRect(rect);
      if (auto* box = dynamic_cast<GeUICheckbox*>(w)) {
        box->SetChecked(item.checked);
        box->SetTagValue(int32_t(item.id));
      }
      w->SetAnchor(uint32_t(item.anchor));
      asWindow();
      loadAfter = true;
      break;
    }
    case kButton: {
      w->SetRect(rect);
      w->SetEnable(enable);
      w->SetText(item.text.c_str());
      if (auto* button = dynamic_cast<GeUIButton*>(w)) button->SetButtonId(int32_t(item.id));
      if (!item.style.empty()) w->SetStyle(item.style.c_str());
      if (!item.name.empty()) {
        w->SetProperty("NormalImage", (item.name + "00").c_str());
        w->SetProperty("HoverImage", (item.name + "01").c_str());
        w->SetProperty("PushImage", (item.name + "02").c_str());
      }
      loadAfter = true;
      break;
    }
    default: break;
  }
  if (loadAfter) {
    // Loading comes last so that it sees the values set above. If the window does not survive it,
    // no home is recorded and the caller gets null.
    w->OnLoaded();
    if (!Resolve(ref)) return nullptr;
  }
  SetHome(w, w->GetPosition().x, w->GetPosition().y);
  return w;
}

// ---- finishing

void GeRichText::ArrangeChildren() {
  // If the window takes its width from the content, children are aligned within the content width,
  // otherwise within the window's own.
  const bool ownWidth = m_bHorzAutoWrap || !m_bAutoWrap;
  const float avail =
      float(TruncateToInt32(double(ownWidth ? m_fContentWidth : m_fWidth)) - TruncateToInt32(double(m_fMargin)));
  // A copy, because moving or resizing a child may run handlers that change the child list during
  // the loop.
  const std::vector<GeWindow*> children = m_kChildren;
  for (GeWindow* c : children) {
    const int32_t anchor = int32_t(c->GetAnchor());
    if (anchor <= 0) continue;
    float x = c->GetPosition().x, y = c->GetPosition().y;
    const float w = c->GetSize().w;
    // Centre (0x4) goes before right (0x2), and right before left (0x1). With 290 available, a
    // child 100 wide lands at 95 when centred and at 190 on the right. The absolute value keeps x
    // from going negative for a child that is too wide: 310 wide on the right gives 20.
    if (anchor & 0x4) x = std::fabs((avail - w) * 0.5f);
    else if (anchor & 0x2) x = std::fabs(avail - w);
    else if (anchor & 0x1) x = m_fMargin;
    // 0x8 and 0x10 together stretch the child over the window's width and put it at x 0.
    if ((anchor & 0x8) && (anchor & 0x10)) {
      const GeRect r{c->GetPosition().x, c->GetPosition().y, m_fWidth, c->GetSize().h};
      if (r != c->GetRect()) c->SetRect(r);
      x = 0.0f;
    }
    // 0x1 and 0x2 together stretch it over the window's height and put it at y 0.
    if ((anchor & 0x1) && (anchor & 0x2)) {
      const GeRect r{c->GetPosition().x, c->GetPosition().y, c->GetSize().w, m_fHeight};
      if (r != c->GetRect()) c->SetRect(r);
      y = 0.0f;
    }
    c->SetPosition(GePoint{x, y});
    // The home must follow the new place, because ApplyScroll positions children from their homes
    // and would otherwise undo the alignment.
    SetHome(c, x, y);
  }
  // Goods of one group learn each other.
  std::map<int32_t, std::vector<uint32_t>> groups;
  // First all handles are collected by group, then each goods button gets the complete list of its
  // group, its own container included.
  for (const auto& [ref, group] : m_kGoodsGroups)
    if (GeWindow* w = Resolve(ref)) groups[group].push_back(w->GetHandle());
  for (const auto& [ref, group] : m_kGoodsGroups) {
    auto* box = dynamic_cast<GeContainer*>(Resolve(ref));
    auto* button = box ? dynamic_cast<GeGoodsButton*>(box->GetGoodsButton()) : nullptr;
    if (button) button->SetSelectGroup(groups[group]);
  }
}

void GeRichText::FinishLayout() {
  const GeWindowRef self = GetRef();
  float right = 0.0f, bottom = 0.0f;
  for (GeWindow* c : m_kChildren) {
    right = std::max(right, c->GetPosition().x + c->GetSize().w);
    bottom = std::max(bottom, c->GetPosition().y + c->GetSize().h);
  }
  // A fixed width replaces the measured one: 200 with a margin of 5 gives 205, however far the
  // children reach.
  m_fContentWidth = m_fMargin + (m_iFixedWidth > 0 ? float(m_iFixedWidth) : right);
  m_fContentHeight = m_fMargin + bottom;
  // Horizontal auto wrap fits only the width and keeps the height, so the text can still scroll. A
  // fixed width or no wrapping fits both. In plain wrap mode the window keeps its size.
  if (m_bHorzAutoWrap) SetSize(GeSize{m_fContentWidth, m_fHeight});
  else if (m_bFixedWidth || !m_bAutoWrap) SetSize(GeSize{m_fContentWidth, m_fContentHeight});
  if (!IsStillRegistered(this, self)) return;
  ArrangeChildren();
  // Done after the resize, because a background with a width or height of 0 takes that measure
  // from the window's final size.
  for (const GeWindowRef& ref : m_kBackgrounds) {
    GeWindow* b = Resolve(ref);
    if (!b) continue;
    const GeSize s = b->GetSize();
    b->SetSize(GeSize{s.w > 0.0f ? s.w : m_fWidth, s.h > 0.0f ? s.h : m_fHeight});
    b->SendToBack();
  }
  m_kBackgrounds.clear();
  if (m_bHorzAutoWrap || m_bAutoWrap) {
    // Adding 0.6 before rounding down ignores a tiny excess but gives a larger one a full pixel:
    // 0.3 too tall yields 0, 0.5 yields 1 and 12.5 yields 13. Content shorter than the window
    // gives a negative value, raised to 0.
    const double m = std::floor(double(m_fContentHeight) - double(m_fHeight) + 0.6);
    m_iMaxScroll = std::max(SaturateToInt32(m), 0);
  } else {
    m_iMaxScroll = 0;
  }
  m_kLinkPieces.clear();
  m_iScrollPos = 0;
  // Runs after ArrangeChildren, since it reads the final homes and builds the visible list from
  // them.
  ApplyScroll();
  SyncScrollBar();
  if (!IsStillRegistered(this, self)) return;
  GeUIMSG msg{};
  msg.Msg = 307;
  msg.SrcWindowId = m_uiHandle;
  msg.DestWindowId = m_uiHandle;
  // Calls the base class directly, so this class's own OnCommand does not see the message.
  GeWindow::OnCommand(msg);
}

// ---- scrolling

void GeRichText::SetScrollPos(int32_t position) {
  // Worked out in 64 bits because rounding to a line can pass the int32 range. With lines of 20,
  // position 29 snaps to 20 and 31 to 40. Only the int32 range is enforced here; m_iMaxScroll is
  // not consulted.
  int64_t p = position;
  if (m_bSegmentShow && m_pkCurrentFont && m_fContentHeight > 0.0f && m_iLineHeight > 0)
    p = int64_t(m_iLineHeight) * int64_t(std::floor(double(p) / double(m_iLineHeight) + 0.5));
  m_iScrollPos = int32_t(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
  ApplyScroll();
}

void GeRichText::ApplyScroll() {
  // The view is one pixel larger on each side, so children just at the edge still count as
  // visible.
  const GeRect view{-1.0f, -1.0f, m_fWidth + 2.0f, m_fHeight + 2.0f};
  m_kVisible.clear();
  for (const HomeEntry& e : m_kHomes) {
    GeWindow* w = Resolve(e.window);
    // Children that were destroyed or moved to another parent since the layout are skipped; their
    // home entries stay in the list.
    if (!w || w->GetParent() != this) continue;
    // Computed from the home, not from the current position, so repeated scrolling adds up no
    // error: a home y of 120 at scroll 50 gives 70, and at scroll 0 gives 120 again.
    const GePoint p{e.x, e.y - float(m_iScrollPos)};
    if (w->GetPosition().x != p.x || w->GetPosition().y != p.y) w->SetPosition(p);
    if (GeRect::Overlaps(w->GetRect(), view)) m_kVisible.push_back(e.window);
  }
}

std::vector<GeWindow*> GeRichText::GetVisibleWindows() const {
  std::vector<GeWindow*> out;
  // The list dates from the last ApplyScroll, so windows destroyed since then are left out.
  for (const GeWindowRef& ref : m_kVisible)
    if (GeWindow* w = Resolve(ref)) out.push_back(w);
  return out;
}
