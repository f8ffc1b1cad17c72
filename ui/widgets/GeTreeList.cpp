#include "ui/widgets/GeTreeList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <utility>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeTreeList::ms_kClass = {"GeTreeList", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeTreeList)

namespace {

const GeColor kTreeListWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr size_t kTreeListMaxEntry = 259;
constexpr size_t kTreeListKeptRecords = 256;

bool TreeListIsWhite(const GeColor& c) { return c.r == 1.0f && c.g == 1.0f && c.b == 1.0f && c.a == 1.0f; }

// " %lld": saturated at the 64-bit range; 0 when the text does not start with a number.
uint64_t TreeListParseId(const std::string& text) { return uint64_t(std::strtoll(text.c_str(), nullptr, 10)); }

struct TreeListNodeRecords {
  uint32_t next = 1;
  std::deque<std::pair<uint32_t, GeTreeListNode>> kept;
};
TreeListNodeRecords& TreeListRecords() {
  static TreeListNodeRecords r;
  return r;
}

}  // namespace

GeTreeList::GeTreeList(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeTreeListPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
}

uint32_t GeTreeList::AddNodeRecord(const GeTreeListNode& node) {
  TreeListNodeRecords& r = TreeListRecords();
  if (r.next == 0) r.next = 1;
  const uint32_t token = r.next++;
  r.kept.emplace_back(token, node);
  if (r.kept.size() > kTreeListKeptRecords) r.kept.pop_front();
  return token;
}

const GeTreeListNode* GeTreeList::FindNodeRecord(uint32_t token) {
  for (const auto& [t, node] : TreeListRecords().kept)
    if (t == token && token != 0) return &node;
  return nullptr;
}

GeUIScrollBar* GeTreeList::GetBar() const {
  auto* bar = dynamic_cast<GeUIScrollBar*>(GeWindow::Resolve(m_kBar));
  return bar && bar->GetMessageTarget() == m_uiHandle ? bar : nullptr;
}

// ---- content

int32_t GeTreeList::AddNode(const char* text, uint64_t id, int32_t parent, const GeColor* colour, const char* tooltip,
                            bool selectable, int32_t styleIndex) {
  // A removed parent is refused as well: its slot may be handed out again.
  if (parent >= 0 && (!IsValidNode(parent) || m_kNodes[size_t(parent)].removed)) return 0;
  int32_t number = -1;
  for (size_t i = 0; m_iRemovedCount > 0 && i < m_kNodes.size(); ++i)
    if (m_kNodes[i].removed) {
      number = int32_t(i);
      --m_iRemovedCount;
      break;
    }
  if (number < 0) {
    number = int32_t(m_kNodes.size());
    m_kNodes.emplace_back();
  }
  GeTreeListNode& n = m_kNodes[size_t(number)];
  n = GeTreeListNode{};
  n.number = number;
  n.SetId(id);
  n.parent = parent >= 0 ? parent : -1;
  n.text = text ? text : "";
  n.tooltip = tooltip ? tooltip : "";
  n.selectable = selectable;
  n.styleIndex = styleIndex;
  if (colour) n.colour = *colour;
  if (parent >= 0)
    m_kNodes[size_t(parent)].children.push_back(number);
  else
    m_kRoots.push_back(number);
  return number;
}

void GeTreeList::RemoveNode(int32_t number) {
  if (!IsValidNode(number) || m_kNodes[size_t(number)].removed) return;
  // Detached from the roots or its parent, so a reused slot never hangs in two places.
  const int32_t parent = m_kNodes[size_t(number)].parent;
  std::vector<int32_t>& owner = IsValidNode(parent) ? m_kNodes[size_t(parent)].children : m_kRoots;
  owner.erase(std::remove(owner.begin(), owner.end(), number), owner.end());
  std::vector<int32_t> pending{number};
  while (!pending.empty()) {
    const int32_t n = pending.back();
    pending.pop_back();
    GeTreeListNode& node = m_kNodes[size_t(n)];
    if (node.removed) continue;
    node.removed = true;
    ++m_iRemovedCount;
    node.selectable = false;
    if (n == m_iSelected) m_iSelected = -1;
    for (int32_t c : node.children)
      if (IsValidNode(c)) pending.push_back(c);
  }
  LayoutNodes();
}

void GeTreeList::ClearAll() {
  m_iSelected = -1;
  m_kRoots.clear();
  m_kNodes.clear();
  m_iRemovedCount = 0;
  LayoutNodes();
}

void GeTreeList::SetNodeFolded(int32_t number, bool folded) {
  if (IsValidNode(number)) m_kNodes[size_t(number)].folded = folded;
}
void GeTreeList::SetNodeHidden(int32_t number, bool hidden) {
  if (IsValidNode(number)) m_kNodes[size_t(number)].hidden = hidden;
}
void GeTreeList::SetNodeStyleIndex(int32_t number, int32_t index) {
  if (IsValidNode(number)) m_kNodes[size_t(number)].styleIndex = index;
}
void GeTreeList::SetNodeText(int32_t number, const char* text) {
  if (IsValidNode(number)) m_kNodes[size_t(number)].text = text ? text : "";
}

int32_t GeTreeList::SetTreeText(const char* text) {
  ClearAll();
  if (!text || !*text) return -1;
  std::vector<std::pair<int64_t, int32_t>> stack;  // (level, node number)
  std::string entry;
  bool inEntry = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '<') {
      inEntry = true;
      entry.clear();
      continue;
    }
    if (!inEntry) continue;
    if (*p != '>') {
      if (entry.size() < kTreeListMaxEntry) entry += *p;
      continue;
    }
    inEntry = false;
    const std::vector<std::string> pieces = SplitUITextByBar(entry.c_str());
    if (pieces.size() < 3) continue;
    const int64_t level = ParsePropertyInt(pieces[0].c_str());
    const uint64_t id = TreeListParseId(pieces[2]);
    GeColor colour = kTreeListWhite;
    bool selectable = true;
    int32_t style = 0;
    std::string tooltip;
    if (pieces.size() > 3) colour = GeColorHelper::StringToColor(pieces[3].c_str());
    if (pieces.size() > 4) selectable = ParsePropertyInt(pieces[4].c_str()) != 0;
    if (pieces.size() > 5) style = ParsePropertyInt(pieces[5].c_str());
    if (pieces.size() > 6) tooltip = pieces[6];
    int32_t parent = -1;
    if (level == 0) {
      stack.clear();
    } else {
      while (!stack.empty() && stack.back().first + 1 != level) stack.pop_back();
      if (stack.empty()) {
        LayoutNodes();
        return -1;
      }
      parent = stack.back().second;
    }
    const int32_t number = AddNode(pieces[1].c_str(), id, parent, &colour, tooltip.c_str(), selectable, style);
    stack.emplace_back(level, number);
  }
  LayoutNodes();
  InvalidateCanvas();
  return 1;
}

// ---- layout

void GeTreeList::LayoutNode(int32_t number, int32_t depth) {
  if (!IsValidNode(number) || depth >= kMaxDepth) return;
  GeTreeListNode& n = m_kNodes[size_t(number)];
  n.hasChildren = !n.children.empty() && !n.hidden;
  if (n.removed || n.hidden) return;
  n.lineRect = GeRect{m_fLayoutX, m_fLayoutY, m_fWidth, float(m_iLineHeight)};
  m_fLayoutY += float(m_iLineHeight);
  if (n.folded) return;
  // Layout adds no nodes: the reference stays valid.
  for (int32_t c : n.children) LayoutNode(c, depth + 1);
}

void GeTreeList::LayoutNodes() {
  m_fLayoutX = 0.0f;
  m_fLayoutY = 2.0f;
  for (int32_t r : m_kRoots) LayoutNode(r, 0);
  m_iContentHeight = SaturateToInt32(std::trunc(double(m_fLayoutY) + double(m_iLineHeight)));
  m_iLastOffset = std::max(0, SaturateToInt32(std::trunc(double(m_iContentHeight) - double(m_fHeight))));
  if (GeUIScrollBar* bar = GetBar()) {
    if (m_iLastOffset > 0) {
      bar->SetScrollRange(m_fHeight > 0.0f ? float(m_iContentHeight) / m_fHeight : 1.0f);
      if ((bar = GetBar()) != nullptr) bar->SetPosition(float(m_iScrollOffset) / float(m_iLastOffset));
    }
    if ((bar = GetBar()) != nullptr) bar->SetVisible(m_iLastOffset > 0);
  }
  m_iScrollOffset = std::clamp(m_iScrollOffset, 0, m_iLastOffset);
  InvalidateCanvas();
}

// ---- drawing

void GeTreeList::DrawNode(int32_t number, int32_t depth, const GePoint& origin, const GeRect& clip,
                          GeCanvas* canvas) {
  if (!IsValidNode(number) || depth >= kMaxDepth) return;
  const GeTreeListNode& n = m_kNodes[size_t(number)];
  if (n.hidden || n.removed) return;
  const float lh = float(m_iLineHeight);
  const GeRect line{n.lineRect.x + origin.x, n.lineRect.y + origin.y, n.lineRect.w, n.lineRect.h};
  const float indent = lh * float(depth + 1);
  const GeRect area{line.x + indent, line.y - float(m_iScrollOffset), line.w - indent, line.h};
  const float alpha = GetAlpha(true);
  auto drawImage = [&](GeImage* image, const GeRect& r) {
    if (!image) return;
    if (canvas)
      canvas->DrawImage(image, r, GeRect::Intersect(r, clip), kTreeListWhite, GE_ALIGN_STRETCHED,
                                 GE_ALIGN_STRETCHED, GeSize{});
    else
      image->Draw(r, GeRect::Intersect(r, clip), kTreeListWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{},
                  nullptr);
  };
  GeFont* font = m_pkStyle->GetFont();
  auto drawText = [&](const std::string& text, const GeRect& r, const GeTextStyle& entry) {
    if (!font || text.empty()) return;
    if (canvas)
      GeDrawStyledCanvasText(canvas, font, text.c_str(), r, clip, entry, alpha);
    else
      GeDrawStyledText(font, text.c_str(), r, clip, entry, alpha, nullptr, 0.0f);
  };
  const bool selected = number == m_iSelected;
  if (selected) drawImage(m_pkSelImage.Get(), area);
  const GeRect left{area.x + lh * 0.25f, area.y, area.w, area.h};
  if (n.selectable && n.styleIndex < 3) {
    if (const GeTextStyle* record = m_pkStyle->GetEntry(selected ? 2 : 1)) {
      GeTextStyle copy = *record;
      if (!TreeListIsWhite(n.colour)) copy.topColor = copy.bottomColor = n.colour;
      const size_t tab = n.text.find('\t');
      drawText(n.text.substr(0, tab), left, copy);
      if (tab != std::string::npos) {
        copy.horzFormat = 1;
        drawText(n.text.substr(tab + 1), GeRect{left.x + left.w * 0.5f, left.y, left.w * 0.5f, left.h}, copy);
      }
    }
  } else {
    const size_t index = n.selectable ? size_t(n.styleIndex) : 0;
    if (const GeTextStyle* record = m_pkStyle->GetEntry(index)) drawText(n.text, left, *record);
  }
  if (n.hasChildren && depth < m_iLevel && m_pkCloseImage) {
    const GeSize size = m_pkCloseImage->GetSize();
    const float sixteenth = float(m_iLineHeight / 16);
    const GeRect icon{area.x - (lh + sixteenth - 1.5f), area.y + sixteenth, size.w, size.h};
    drawImage((n.folded ? m_pkCloseImage : m_pkOpenImage).Get(), icon);
  }
  if (n.folded) return;
  for (int32_t c : n.children) DrawNode(c, depth + 1, origin, clip, canvas);
}

void GeTreeList::Draw() {
  if (m_bVisible && m_pkStyle) {
    const GePoint origin{m_kScreenRect.x, m_kScreenRect.y};
    for (int32_t r : m_kRoots) DrawNode(r, 0, origin, m_kClippedScreenRect, nullptr);
  }
  GeWindow::Draw();
}

bool GeTreeList::IsSelfDrawn() {
  GeCanvas* canvas = GetCanvas();
  if (m_bVisible && m_pkStyle && canvas) {
    const GePoint origin{m_kCanvasRect.x, m_kCanvasRect.y};
    for (int32_t r : m_kRoots) DrawNode(r, 0, origin, m_kClippedCanvasRect, canvas);
  }
  return true;
}

void GeTreeList::ApplyStyle(GeStyle* style) {
  if (style && style->GetEntryCount() > 2) m_pkStyle = style;
}

// ---- input

void GeTreeList::PostSelection(uint64_t id) { PostUIMessage(1001, 0, 0, uint32_t(id >> 32), uint32_t(id)); }

bool GeTreeList::ClickNode(int32_t number, const GePoint& point, int32_t depth) {
  if (!IsValidNode(number) || depth >= kMaxDepth) return false;
  GeTreeListNode& n = m_kNodes[size_t(number)];
  if (!n.selectable || n.hidden || n.removed) return false;
  if (RectToScreen(n.lineRect).GetPointInRect(point)) {
    if (n.hasChildren) {
      if (m_bNodeSelectable) {
        m_iSelected = number;
        PostSelection(0);
      }
      m_kNodes[size_t(number)].folded = !m_kNodes[size_t(number)].folded;
      LayoutNodes();
    } else {
      m_iSelected = number;
      PostSelection(n.GetId());
    }
    InvalidateCanvas();
    return true;
  }
  if (n.folded) return false;
  const std::vector<int32_t> children = n.children;
  for (int32_t c : children)
    if (ClickNode(c, point, depth + 1)) return true;
  return false;
}

bool GeTreeList::HoverNode(int32_t number, const GePoint& point, int32_t depth) {
  if (!IsValidNode(number) || depth >= kMaxDepth) return false;
  const GeTreeListNode& n = m_kNodes[size_t(number)];
  if (n.removed || n.hidden) return false;
  if (RectToScreen(n.lineRect).GetPointInRect(point)) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    if (!module) return true;
    GeTooltip* tip = module->GetDefaultTooltip();
    if (n.tooltip.empty())
      module->HideTooltip();
    else if (tip && module->AreTooltipsEnabled())
      tip->ShowTip(n.tooltip, m_uiHandle);
    return true;
  }
  if (n.folded) return false;
  for (int32_t c : n.children)
    if (HoverNode(c, point, depth + 1)) return true;
  return false;
}

void GeTreeList::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  const GePoint p{args.kMousePosition.x, args.kMousePosition.y + float(m_iScrollOffset)};
  const std::vector<int32_t> roots = m_kRoots;
  for (int32_t r : roots)
    if (ClickNode(r, p, 0)) break;
}

void GeTreeList::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self)) return;
  const GePoint p{args.kMousePosition.x, args.kMousePosition.y + float(m_iScrollOffset)};
  for (int32_t r : m_kRoots)
    if (HoverNode(r, p, 0)) return;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->HideTooltip();
}

void GeTreeList::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->HideTooltip();
}

void GeTreeList::PostToBar(uint32_t data, uint32_t wParam) {
  // A list without a live bar tells its message target.
  GeUIScrollBar* bar = GetBar();
  PostUIMessage(1402, bar ? bar->GetHandle() : 0, data, wParam, 0);
}

void GeTreeList::OnMouseWheel(GeMouseArgs& args) {
  args.handled = true;
  if (!HasFlag(GeWindowFlag::Loaded) || m_iLastOffset <= 0 || !GeWidgetFont(this)) return;
  const int64_t step = int64_t(m_iWheelUnit) * int64_t(m_iLineHeight);
  const int64_t next = args.fWheelChange > 0.0f ? int64_t(m_iScrollOffset) - step : int64_t(m_iScrollOffset) + step;
  const int32_t offset = int32_t(std::clamp<int64_t>(next, 0, m_iLastOffset));
  if (offset == m_iScrollOffset) return;
  m_iScrollOffset = offset;
  RefreshHover();
  PostToBar(uint32_t(SaturateToInt32(std::trunc(double(offset) / double(m_iLastOffset) * 1000.0))), 1);
}

void GeTreeList::ScrollTo(uint32_t permille) {
  const int32_t offset = SaturateToInt32(std::trunc(double(permille) / 1000.0 * double(m_iLastOffset)));
  if (offset == m_iScrollOffset) return;
  m_iScrollOffset = std::clamp(offset, 0, m_iLastOffset);
  RefreshHover();
  InvalidateCanvas();
}

bool GeTreeList::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 1002:
      // MsgData names a node record by its token; unknown tokens do nothing.
      if (const GeTreeListNode* n = FindNodeRecord(msg.MsgData)) {
        const GeTreeListNode copy = *n;
        AddNode(copy.text.c_str(), copy.GetId(), copy.parent, &copy.colour, copy.tooltip.c_str(), copy.selectable,
                copy.styleIndex);
        InvalidateCanvas();
      }
      return true;
    case 1003:
      RemoveNode(int32_t(msg.MsgData));
      InvalidateCanvas();
      return true;
    case 1004: {
      if (msg.MsgData == 0) return true;
      GeUIModuleImpl* module = GeUIModuleImpl::Peek();
      const std::string* found = module ? module->FindMessageText(msg.MsgData) : nullptr;
      if (!found) return true;
      const std::string text = *found;
      const GeWindowRef self = GetRef();
      OnLoaded();
      if (!IsStillRegistered(this, self)) return true;
      SetTreeText(text.c_str());
      if (m_iSelected == -1) SelectFirstLeaf();
      return true;
    }
    case 1403:
      ScrollTo(msg.MsgData);
      return true;
    default:
      return false;
  }
}

// ---- selection

void GeTreeList::CountShown(int32_t number, int32_t depth, int32_t& total, int32_t& upToSelected,
                            bool& passed) const {
  if (!IsValidNode(number) || depth >= kMaxDepth) return;
  const GeTreeListNode& n = m_kNodes[size_t(number)];
  if (n.hidden || n.removed) return;
  ++total;
  if (!passed) ++upToSelected;
  if (number == m_iSelected) passed = true;
  if (n.folded) return;
  for (int32_t c : n.children) CountShown(c, depth + 1, total, upToSelected, passed);
}

void GeTreeList::SelectNode(int32_t number) {
  if (!IsValidNode(number)) {
    m_iSelected = -1;
    return;
  }
  const int32_t parent = m_kNodes[size_t(number)].parent;
  if (!IsValidNode(parent)) return;
  m_kNodes[size_t(parent)].folded = false;
  m_iSelected = number;
  LayoutNodes();
  PostSelection(m_kNodes[size_t(number)].GetId());
  int32_t total = 0, count = 0;
  bool passed = false;
  for (int32_t r : m_kRoots) CountShown(r, 0, total, count, passed);
  const uint32_t p = total > 0 ? uint32_t(std::trunc(double(count) / double(total) * 1000.0)) : 0;
  PostToBar(p, 1);
  ScrollTo(p);
}

void GeTreeList::SelectFirstLeaf() {
  if (m_kRoots.empty() || !IsValidNode(m_kRoots[0])) return;
  const GeTreeListNode& root = m_kNodes[size_t(m_kRoots[0])];
  if (root.children.empty() || !IsValidNode(root.children[0])) return;
  const int32_t first = root.children[0];
  if (!m_kNodes[size_t(first)].selectable) return;
  SelectNode(first);
  PostToBar(0, 1);
  ScrollTo(0);
}

// ---- loading

void GeTreeList::OnLoaded() {
  if (m_bLoadedOnce) return;
  m_bLoadedOnce = true;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self) || !m_pkStyle) return;
  const struct {
    const char* name;
    int resource;
    GeCountedPtr<GeImage>* image;
  } images[] = {{"SelImage", 22, &m_pkSelImage}, {"OpenImage", 23, &m_pkOpenImage}, {"CloseImage", 24, &m_pkCloseImage}};
  for (const auto& i : images) {
    const std::string name = GetUserPropertyValue(i.name);
    *i.image = name.empty() ? GeUIResImage(i.resource) : GeImageFromName(name);
  }
  m_iLevel = std::max(1, ParsePropertyInt(GetUserPropertyValue("Level").c_str()));
  const std::string barName = GetUserPropertyValue("Scrollbar");
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!barName.empty() && module) {
    if (auto* bar = dynamic_cast<GeUIScrollBar*>(module->FindWindow(barName.c_str(), ""))) {
      bar->SetMessageTarget(m_uiHandle);
      m_kBar = bar->GetRef();
      bar->SetVisible(true);
      if ((bar = GetBar()) != nullptr) bar->SetPosition(0.0f);
      if (!IsStillRegistered(this, self)) return;
    }
  }
  double height = m_pkStyle->GetFont() ? double(m_pkStyle->GetFont()->GetLineHeight()) : 0.0;
  if (m_pkOpenImage) height = std::max(height, std::trunc(double(m_pkOpenImage->GetSize().h)));
  m_iLineHeight = std::clamp(SaturateToInt32(std::trunc(height)), 0, 1 << 20);
  PostToBar(0, 0);
}

// ---- properties

GeTreeListPropertySet* GeTreeListPropertySet::Instance() {
  static GeTreeListPropertySet set;
  return &set;
}

GeTreeListPropertySet::GeTreeListPropertySet() {
  using W = GeTreeList;
  Add(GeMakeWidgetProperty<W>(
      "WheelUnit", [](W* w, const char* t) { w->SetWheelUnit(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetWheelUnit()); }));
  Add(GeMakeWidgetProperty<W>(
      "NodeSelectable", [](W* w, const char* t) { w->SetNodeSelectable(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetNodeSelectable()); }));
}
