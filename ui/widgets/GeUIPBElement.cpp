/*
 * Builds the windows of one pull-down bar and fills them from its entry, using layout rectangles
 * and text styles held once for the whole process. The loads ask the scripts for those values once
 * and keep them until a reset. Each Build makes its parts, groups them in an anchor container at a
 * numbered rectangle and keeps window references rather than pointers. Each Update resolves those
 * references again, so a part that has gone is passed over. Styles therefore have to be loaded and
 * handed to an element before its Build runs.
 */
#include "ui/widgets/GeUIPBElement.h"

#include <algorithm>
#include <cmath>

#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeAnchorContainer.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeTableLayout.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeStaticText.h"
#include "ui/widgets/GeUIPulldown.h"

// ---- the entry

GeUIPBEntry GeUIPBEntry::Bounded() const {
  // Copies field by field so that only the kept part of each text and list is duplicated. An entry
  // with five rewards gives a copy with three; one with a single reward keeps that one.
  GeUIPBEntry e;
  e.KeyLow = KeyLow;
  e.KeyHigh = KeyHigh;
  e.Finished = Finished;
  e.ExtraFlag = ExtraFlag;
  e.Expandable = Expandable;
  const auto cut = [](const std::string& s) { return std::string(GbkCut(s, kMaxText)); };
  e.MainTitle = cut(MainTitle);
  e.OtherTitle = cut(OtherTitle);
  e.IconName = cut(IconName);
  e.PointText = cut(PointText);
  const size_t shown = std::min(Rewards.size(), size_t(GeUIPBReward::kShown));
  e.Rewards.reserve(shown);
  for (size_t i = 0; i < shown; ++i) e.Rewards.push_back({cut(Rewards[i].Text), cut(Rewards[i].Tooltip)});
  return e;
}

// ---- styles

namespace {

// Process-wide state: all bars read these rectangles, so a change here reaches every layout style
// object at once.
struct LayoutData {
  bool loaded = false;
  GeRect rects[GeUIPBLayoutStyle::kRectCount];
};
LayoutData& Layout() {
  static LayoutData data;
  return data;
}

struct FontData {
  bool loaded = false;
  std::string names[GeUIPBFontStyle::kSlotCount];
  // Owned copies, so GetStyle does not depend on how long the style manager keeps its own.
  std::unique_ptr<GeStyle> styles[GeUIPBFontStyle::kSlotCount];
};
FontData& Fonts() {
  static FontData data;
  return data;
}

// A script value as a pixel count: non-finite values are 0, huge ones are held at the limit.
float PixelValue(float v) {
  // The test has to come first: a clamp alone would let NaN through and would turn infinity into
  // the limit instead of 0.
  if (!std::isfinite(v)) return 0.0f;
  return std::clamp(v, -GeUIPBLayoutStyle::kMaxValue, GeUIPBLayoutStyle::kMaxValue);
}

}  // namespace

GeRect GeUIPBLayoutStyle::GetRect(int index) const { return SharedRect(index); }

GeRect GeUIPBLayoutStyle::SharedRect(int index) {
  if (index < 0 || index >= kRectCount) return GeRect{};
  return Layout().rects[index];
}

void GeUIPBLayoutStyle::Load() { LoadShared(); }

// Static so that the list can learn the row height before any bar exists. The interface scale is
// taken at this moment, or 1 without an interface module; a later change of scale needs
// ResetShared first.
void GeUIPBLayoutStyle::LoadShared() {
  LayoutData& data = Layout();
  if (data.loaded) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const float s = module ? module->GetScreenScale() : 1.0f;
  GeLuaCall call("GetPulldownPosotion");
  for (int r = 0; r < kRectCount; ++r) {
    float v[4];
    // Rectangle r takes script values 4r to 4r+3, so rectangle 2 reads 8 to 11. The value is
    // bounded before and after scaling: at scale 1.5, 100 becomes 150, while 20000 is held at
    // 16384, scaled to 24576 and held at 16384 again.
    for (int k = 0; k < 4; ++k) v[k] = PixelValue(PixelValue(call.ReturnFloatOfInt(4 * r + k)) * s);
    // Positions may be negative, sizes may not.
    data.rects[r] = GeRect{v[0], v[1], std::max(v[2], 0.0f), std::max(v[3], 0.0f)};
  }
  // Set whatever the scripts returned, so poor values stay in use until ResetShared.
  data.loaded = true;
}

bool GeUIPBLayoutStyle::IsLoaded() { return Layout().loaded; }

void GeUIPBLayoutStyle::ResetShared() { Layout() = LayoutData(); }

const GeStyle* GeUIPBFontStyle::GetStyle(int index) const {
  if (index < 0 || index >= kSlotCount) return nullptr;
  // Also null before the first load. The pointer belongs to the shared table and dies with
  // ResetShared.
  return Fonts().styles[index].get();
}

std::string GeUIPBFontStyle::GetStyleName(int index) const {
  if (index < 0 || index >= kSlotCount) return std::string();
  return Fonts().names[index];
}

void GeUIPBFontStyle::ResetShared() {
  FontData& data = Fonts();
  data.loaded = false;
  for (int i = 0; i < kSlotCount; ++i) {
    data.names[i].clear();
    data.styles[i].reset();
  }
}

void GeUIPBNormalStyle::Load() {
  FontData& data = Fonts();
  if (data.loaded) return;
  GeLuaCall call("GetPulldownNormalStyle");
  for (int i = 0; i < kSlotCount; ++i) {
    data.names[i] = std::string(GbkCut(call.ReturnStringOfInt(i), 255));
    const GeStyle* found = GeStyleManager::GetInstance().FindStyle(data.names[i].c_str());
    // An empty style goes in first, so a loaded slot never yields null, even when the name is
    // unknown or the style found has no entries.
    data.styles[i] = std::make_unique<GeStyle>();
    if (found && found->GetEntryCount() > 0) data.styles[i] = std::make_unique<GeStyle>(*found);
  }
  data.loaded = true;
}

GeCountedPtr<GeImage> GeUIPBImageStyle::GetTitleBackground() const { return GetUIGlobeResImage(59); }

GeCountedPtr<GeImage> GeUIPBImageStyle::GetPointBackground() const { return GetUIGlobeResImage(57); }

// ---- the element base

GeWindow* GeUIPBElement::MakePart(const char* type, const char* name) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module ? module->CreateAndRegisterWindow(type, name, "") : nullptr;
  // Clicks land on the parts, but the bar does the selecting in its own OnMouseUp, so they must
  // travel up.
  if (w) w->SetMsgPassUp(true);
  return w;
}

GeRect GeUIPBElement::Rect(int index) const {
  return LayoutStyle ? LayoutStyle->GetRect(index) : GeRect{};
}

GeWindow* GeUIPBElement::MakeText(const char* name, int slot) {
  GeWindow* w = MakePart("GeStaticText", name);
  // The style is given by name; the copy held in the shared table is not used here.
  if (w && FontStyle) w->SetStyle(FontStyle->GetStyleName(slot).c_str());
  return w;
}

// Gathers finished parts into one container. Null children are skipped, so a part that could not
// be made leaves a gap instead of failing the group. Flags and rectangle are set before the
// container joins the bar and loads, so loading already finds the final values.
GeWindow* GeUIPBElement::PlaceInAnchor(const std::vector<GeWindow*>& children, AnchorFlags flags, int rectIndex,
                                       bool setRectWhereDiffers) {
  auto* anchor = dynamic_cast<GeAnchorContainer*>(MakePart("GeAnchorContainer", "__Achor__"));
  if (!anchor) return nullptr;
  for (GeWindow* c : children)
    if (c) anchor->AddChild(c);
  anchor->m_bTopAnchor = flags.top;
  anchor->m_bBottomAnchor = flags.bottom;
  anchor->m_bLeftAnchor = flags.left;
  anchor->m_bRightAnchor = flags.right;
  anchor->m_bWrapHeight = flags.wrapHeight;
  const GeRect r = Rect(rectIndex);
  // Here each setter runs only for the half that changed: a container at 0,0 with no size, given
  // 0,0,200,40, gets SetSize alone.
  if (setRectWhereDiffers) {
    const GeRect now = anchor->GetRect();
    if (now.x != r.x || now.y != r.y) anchor->SetPosition(GePoint{r.x, r.y});
    if (now.w != r.w || now.h != r.h) anchor->SetSize(GeSize{r.w, r.h});
  } else {
    anchor->SetRect(r);
  }
  m_pkOwner->AddChild(anchor);
  anchor->OnLoaded();
  return anchor;
}

namespace {

GeWindowRef RefOf(const GeWindow* w) { return w ? w->GetRef() : GeWindowRef{}; }

template <class T>
T* Live(const GeWindowRef& ref) {
  // Handle 0 stands for no window, as RefOf gives for null. The cast also rejects a window of
  // another type.
  return ref.handle ? dynamic_cast<T*>(GeWindow::Resolve(ref)) : nullptr;
}

void SetImage(GeWindow* w, const GeCountedPtr<GeImage>& image) {
  if (auto* picture = dynamic_cast<GeStaticImage*>(w)) picture->SetImageObject(image.Get());
}

GeWindow* MakeImage(GeWindow* w, const GeCountedPtr<GeImage>& image) {
  SetImage(w, image);
  return w;
}

// A negative format leaves that direction as it is: Format(other, 1, -1) sets only the horizontal
// one. A window that is null or not a text is ignored.
void Format(GeWindow* w, int horz, int vert) {
  auto* text = dynamic_cast<GeStaticText*>(w);
  if (!text) return;
  if (horz >= 0) text->SetHorzFormat(uint32_t(horz));
  if (vert >= 0) text->SetVertFormat(uint32_t(vert));
}

}  // namespace

// ---- the elements

void GeUIPBPoint::Build() {
  if (!m_pkOwner) return;
  GeWindow* text = MakeText("__PointText__", 2);
  GeWindow* bg = MakeImage(MakePart("GeStaticImage", "__PointBG__"),
                           ImageStyle ? ImageStyle->GetPointBackground() : GeCountedPtr<GeImage>());
  Text = RefOf(text);
  Background = RefOf(bg);
  // The flags read top, bottom, left, right, wrapHeight, so this group is tied to the top and
  // right. The background is added ahead of the text.
  Anchor = RefOf(PlaceInAnchor({bg, text}, AnchorFlags{true, false, false, true, false}, 5));
}

void GeUIPBPoint::Update(const GeUIPBEntry& entry) {
  if (GeWindow* text = Live<GeWindow>(Text)) text->SetText(entry.PointText.c_str());
  if (ImageStyle) SetImage(Live<GeWindow>(Background), ImageStyle->GetPointBackground());
}

void GeUIPBTitle::Build() {
  if (!m_pkOwner) return;
  GeWindow* main = MakeText("__MainTitle__", 0);
  Format(main, 1, 0);
  GeWindow* bg = MakeImage(MakePart("GeStaticImage", "__TitleBG__"),
                           ImageStyle ? ImageStyle->GetTitleBackground() : GeCountedPtr<GeImage>());
  // Two separate groups: the background shares rectangle 3 with the main title, while the other
  // title stands alone at rectangle 4.
  PlaceInAnchor({bg, main}, AnchorFlags{true, false, true, true, false}, 3);
  GeWindow* other = MakeText("__OtherTitle__", 1);
  Format(other, 1, -1);
  PlaceInAnchor({other}, AnchorFlags{true, false, true, true, false}, 4);
  MainTitle = RefOf(main);
  OtherTitle = RefOf(other);
  Background = RefOf(bg);
}

void GeUIPBTitle::Update(const GeUIPBEntry& entry) {
  if (GeWindow* w = Live<GeWindow>(MainTitle)) w->SetText(entry.MainTitle.c_str());
  if (GeWindow* w = Live<GeWindow>(OtherTitle)) w->SetText(entry.OtherTitle.c_str());
  if (ImageStyle) SetImage(Live<GeWindow>(Background), ImageStyle->GetTitleBackground());
}

void GeUIPBIcon::Build() {
  if (!m_pkOwner) return;
  GeWindow* bg = MakeImage(MakePart("GeStaticImage", "__IconBG__"), GetUIGlobeResImage(54));
  // The frame is placed first and so becomes the earlier child of the bar. No reference to it is
  // kept because Update only changes the icon.
  PlaceInAnchor({bg}, AnchorFlags{true, false, true, false, false}, 2);
  GeWindow* icon = MakePart("GeStaticImage", "__Icon__");
  PlaceInAnchor({icon}, AnchorFlags{true, false, true, false, false}, 1);
  Icon = RefOf(icon);
}

void GeUIPBIcon::Update(const GeUIPBEntry& entry) {
  SetImage(Live<GeWindow>(Icon), GeImageFromName(entry.IconName));
}

void GeUIPBContent::Build() {
  if (!m_pkOwner) return;
  auto* table = dynamic_cast<GeTableLayout*>(MakePart("GeTableLayout", "__pb__"));
  if (table) {
    // Only the width and height of rectangle 7 are used, as the table's horizontal and vertical
    // padding.
    const GeRect padding = Rect(7);
    table->m_fWidthPadding = padding.w;
    table->m_fHeightPadding = padding.h;
  }
  GeWindow* anchor = PlaceInAnchor({table}, AnchorFlags{true, true, true, true, true}, 6);
  Table = RefOf(table);
  Anchor = RefOf(anchor);
  if (table) table->RecalcLayout();
  // Starts closed. The container is looked up again by reference because the layout pass ran in
  // between.
  if (GeWindow* a = Live<GeWindow>(Anchor)) a->SetVisible(false);
}

void GeUIPBContent::Update(const GeUIPBEntry&) {
  // A newly shown entry starts closed and empty. The children leave before Relayout, so the area
  // is measured without the previous entry's windows.
  m_bOpen = false;
  GeTableLayout::DetachChildren(GetTable());
  Relayout();
  if (GeWindow* anchor = GetAnchor()) anchor->SetVisible(false);
}

void GeUIPBContent::Toggle() {
  if (!GetTable() || !GetAnchor()) return;
  m_bOpen = !m_bOpen;
  // Closing empties the table before it is measured. Opening adds nothing: the caller puts windows
  // in beforehand through the bar's AddContent.
  if (!m_bOpen) GeTableLayout::DetachChildren(GetTable());
  Relayout();
  if (GeWindow* anchor = GetAnchor()) anchor->SetVisible(m_bOpen);
}

void GeUIPBContent::Relayout() {
  auto* table = Live<GeTableLayout>(Table);
  if (!table || !GetAnchor()) return;
  table->Arrange();
  GeWindow* anchor = GetAnchor();
  // Arranging may remove windows, so both are resolved afresh. The anchor keeps its width and
  // takes the table's height: 200 wide over an 80 high table gives 200 by 80.
  table = Live<GeTableLayout>(Table);
  if (!anchor || !table) return;
  anchor->SetSize(GeSize{anchor->GetSize().w, table->GetSize().h});
}

void GeUIPBReward::Build() {
  if (!m_pkOwner) return;
  auto* table = dynamic_cast<GeTableLayout*>(MakePart("GeTableLayout", "__TABLE_LAYOUT_"));
  if (table) {
    const GeRect padding = Rect(9);
    table->m_fWidthPadding = padding.w;
    table->m_fHeightPadding = padding.h;
    // All the texts are made once here; Update shows or hides them and creates none.
    for (int i = 0; i < kShown; ++i) {
      GeWindow* text = MakeText("__RewardText__", 3);
      if (!text) continue;
      Format(text, 1, -1);
      table->AddChild(text);
    }
  }
  GeWindow* bg = MakeImage(MakePart("GeStaticImage", "__RewardBG__"), GetUIGlobeResImage(60));
  GeWindow* anchor = PlaceInAnchor({bg, table}, AnchorFlags{false, true, true, true, false}, 8, true);
  Table = RefOf(table);
  Anchor = RefOf(anchor);
  if (anchor) anchor->SetVisible(false);
}

void GeUIPBReward::Update(const GeUIPBEntry& entry) {
  GeWindow* anchor = Live<GeWindow>(Anchor);
  // Without rewards the whole group is hidden and the old texts stay untouched behind it.
  if (entry.Rewards.empty()) {
    if (anchor) anchor->SetVisible(false);
    return;
  }
  if (anchor) anchor->SetVisible(true);
  auto* table = Live<GeTableLayout>(Table);
  if (!table) return;
  // By reference: a text's tooltip or size change reaches nothing that could drop it, but a
  // window taken away meanwhile is skipped all the same.
  std::vector<GeWindowRef> children;
  for (GeWindow* c : table->Children()) children.push_back(c->GetRef());
  const size_t count = entry.Rewards.size();
  for (size_t i = 0; i < children.size(); ++i) {
    auto* text = Live<GeStaticText>(children[i]);
    // A text moved to another parent is no longer a reward slot. With two rewards and three texts,
    // the first two are filled and the third is hidden.
    if (!text || text->GetParent() != table) continue;
    if (i < count) {
      text->SetVisible(true);
      text->SetText(entry.Rewards[i].Text.c_str());
      text->SetTooltipText(entry.Rewards[i].Tooltip.c_str());
      // Sized after the text is set, and before the table is arranged from the new sizes.
      text->AutoSize();
    } else {
      text->SetVisible(false);
    }
  }
  if ((table = Live<GeTableLayout>(Table))) table->Arrange();
}

void GeUIPBFinished::Build() {
  if (!m_pkOwner) return;
  GeWindow* mark = MakeImage(MakePart("GeStaticImage", "__FinishedBG__"), GetUIGlobeResImage(61));
  // Mark and container are both disabled, and the container stays hidden until an entry with
  // Finished set arrives.
  if (mark) mark->SetEnable(false);
  GeWindow* anchor = PlaceInAnchor({mark}, AnchorFlags{true, false, false, true, false}, 10);
  if (anchor) {
    anchor->SetEnable(false);
    anchor->SetVisible(false);
  }
  Anchor = RefOf(anchor);
}

void GeUIPBFinished::Update(const GeUIPBEntry& entry) {
  if (GeWindow* anchor = Live<GeWindow>(Anchor)) anchor->SetVisible(entry.Finished);
}
