#include "ui/hypertext/GuiListview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/screen/GeImage.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiRichText.h"

const GeWindowClass GuiListview::ms_kClass = {"GuiListview", &GeWindow::ms_kClass};
const GeWindowClass GuiListviewItem::ms_kClass = {"GuiListviewItem", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GuiListview)
GE_DEFINE_WINDOW_FACTORY(GuiListviewItem)

namespace {

const GeColor kListWhite{1.0f, 1.0f, 1.0f, 1.0f};

std::vector<GeWindow*> ResolveAll(const std::vector<GeWindowRef>& refs) {
  std::vector<GeWindow*> out;
  out.reserve(refs.size());
  for (const GeWindowRef& r : refs) out.push_back(GeWindow::Resolve(r));
  return out;
}

}  // namespace

// ---- row

GuiListviewItem::GuiListviewItem(const char* name) : GeWindow(name) {
  m_pkPropertySet = GuiListviewItemPropertySet::Instance();
  m_iFocusMode = 1;
}

GuiListview* GuiListviewItem::GetOwner() const { return dynamic_cast<GuiListview*>(Resolve(m_kOwner)); }

void GuiListviewItem::SetOwner(GuiListview* owner) { m_kOwner = owner ? owner->GetRef() : GeWindowRef{}; }

GuiLVDataLine* GuiListviewItem::GetLine() const {
  GuiListview* owner = GetOwner();
  if (!owner || m_iLine < 0 || m_iLine >= int32_t(owner->GetPage().GetCount())) return nullptr;
  return &owner->GetPage().m_LineArray[size_t(m_iLine)];
}

std::vector<GeWindow*> GuiListviewItem::GetColumnWindows() const { return ResolveAll(m_kColumnWindows); }

void GuiListviewItem::SetColumnWindows(const std::vector<GeWindow*>& windows) {
  m_kColumnWindows.clear();
  for (GeWindow* w : windows) m_kColumnWindows.push_back(w ? w->GetRef() : GeWindowRef{});
}

int32_t GuiListviewItem::FindColumn(uint32_t handle) const {
  for (size_t i = 0; i < m_kColumnWindows.size(); ++i)
    if (handle != 0 && m_kColumnWindows[i].handle == handle && Resolve(m_kColumnWindows[i])) return int32_t(i);
  return -1;
}

void GuiListviewItem::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  if (GuiListview* owner = GetOwner()) {
    if (args.eButton == 1) owner->SelectRow(this, 1104);
    if (args.eButton == 2) owner->SelectRow(this, 1105);
  }
  if (!IsStillRegistered(this, self)) return;
  GeWindow::OnMouseDown(args);
}

void GuiListviewItem::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GuiListview* owner = GetOwner();
  if (GuiLVDataLine* line = owner ? GetLine() : nullptr) {
    owner->GetPage().ClearHover();
    line->SetHoverMark(true);
    if (m_kClippedScreenRect.GetPointInRect(args.kMousePosition)) owner->PostRowMessage(1107, m_iLine);
  }
  if (!IsStillRegistered(this, self)) return;
  GeWindow::OnMouseUp(args);
}

void GuiListviewItem::OnMouseDoubleClick(GeMouseArgs& args) {
  args.handled = true;
  if (GuiListview* owner = GetOwner()) owner->SelectRow(this, 1106);
}

void GuiListviewItem::OnMouseMove(GeMouseArgs& args) {
  args.handled = true;
  GuiListview* owner = GetOwner();
  if (!owner) return;
  owner->GetPage().ClearHover();
  if (GuiLVDataLine* line = GetLine()) {
    line->SetHoverMark(true);
    owner->PostRowMessage(1103, m_iLine);
  } else {
    owner->PostRowMessage(1103, -1);
  }
}

void GuiListviewItem::OnKeyDown(GeKeyArgs& args) {
  GuiListview* owner = GetOwner();
  if (!owner) return;
  const GeWindowRef self = GetRef();
  owner->HandleKey(args);
  if (!args.handled && IsStillRegistered(this, self)) GeWindow::OnKeyDown(args);
}

bool GuiListviewItem::OnCommand(const GeUIMSG& msg) {
  const int32_t column = FindColumn(msg.SrcWindowId);
  GuiListview* owner = GetOwner();
  if (column < 0 || !owner || !GetLine()) return true;
  if (msg.Msg == 109) {
    GeBuiltInScroll& scroll = owner->GetScroll();
    if (scroll.GetMaximum() > 0) {
      const int64_t step = int32_t(msg.MsgData) > 0 ? -scroll.GetLineStep() : scroll.GetLineStep();
      scroll.SetPosition(int32_t(std::clamp<int64_t>(scroll.GetPosition() + step, INT32_MIN, INT32_MAX)));
    }
  } else if (msg.Msg == 401) {
    const GuiLVDataLine* line = GetLine();
    owner->PostUIMessage(1109, 0, line->Data, uint32_t(column), 0);
  }
  return true;
}

void GuiListviewItem::Draw() {
  if (!m_bVisible) return;
  const GuiLVDataLine* line = GetLine();
  const int32_t index = line && line->IsSelected() ? kChecked : line && line->IsHovered() ? kHover : kNormal;
  if (GeImage* image = m_akImages[index].Get())
    image->Draw(m_kScreenRect, m_kClippedScreenRect, kListWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{},
                nullptr);
  GeWindow::Draw();
}

// ---- list

GuiListview::GuiListview(const char* name)
    : GeWindow(name),
      m_pkBuiltInScroll(std::make_unique<GeBuiltInScroll>(this)),
      m_pkScrollRoom(std::make_unique<GeListSizeRecord>()) {
  m_pkPropertySet = GuiListviewPropertySet::Instance();
  m_iFocusMode = 1;
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
  m_pkBuiltInScroll->SetLineStep(1);
  m_pkScrollRoom->list = this;
}

GuiListview::~GuiListview() = default;

GuiListviewItem* GuiListview::GetTemplate() const { return dynamic_cast<GuiListviewItem*>(Resolve(m_kTemplate)); }

GuiListviewItem* GuiListview::GetRowWindow(int32_t index) const {
  if (index < 0 || index >= int32_t(m_kRows.size())) return nullptr;
  return dynamic_cast<GuiListviewItem*>(Resolve(m_kRows[size_t(index)]));
}

std::vector<GeWindow*> GuiListview::GetColumns(int32_t row) const {
  if (row < 0 || row >= int32_t(m_kColumns.size())) return {};
  return ResolveAll(m_kColumns[size_t(row)]);
}

void GuiListview::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  m_kOddStripe = GetUIGlobeResImage(100);
  m_kEvenStripe = GetUIGlobeResImage(101);
  m_pkBuiltInScroll->Create();
  if (!IsStillRegistered(this, self)) return;
  m_pkScrollRoom->Capture();
  if (FindTemplate()) {
    BuildRows();
    if (!IsStillRegistered(this, self)) return;
    MapColumns();
  }
  ClearRows();
}

void GuiListview::SetSize(const GeSize& size) {
  const GeWindowRef self = GetRef();
  GeWindow::SetSize(size);
  if (!IsStillRegistered(this, self)) return;
  if (HasFlag(GeWindowFlag::Loaded) && m_pkScrollRoom->busy == 0) m_pkScrollRoom->Capture();
}

void GuiListview::OnSizeChanged(GeSizeArgs& args) {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || args.window != this) return;
  ResetRows();
  if (FindTemplate()) {
    BuildRows();
    if (!IsStillRegistered(this, self)) return;
    MapColumns();
  }
  RefreshRows();
}

bool GuiListview::FindTemplate() {
  for (GeWindow* child : m_kChildren)
    if (GeWindowIsOfType(&GuiListviewItem::ms_kClass, child) && dynamic_cast<GuiListviewItem*>(child)) {
      m_kTemplate = child->GetRef();
      return true;
    }
  m_kTemplate = GeWindowRef{};
  return false;
}

void GuiListview::BuildRows() {
  GuiListviewItem* tmpl = GetTemplate();
  if (!tmpl) return;
  const GeWindowRef self = GetRef();
  m_fRowHeight = tmpl->GetSize().h;
  // A template without height fits no rows.
  const int32_t fit =
      m_fRowHeight > 0.0f ? std::max(SaturateToInt32(double(m_fHeight) / double(m_fRowHeight)), 0) : 0;
  m_iStripeCount = fit;
  tmpl->SetOwner(this);
  m_kRows.assign(1, tmpl->GetRef());
  m_iVisibleRows = fit;
  for (int32_t i = 1; i < m_iVisibleRows; ++i) {
    GeWindow* copy = tmpl->Clone("__LINE");
    auto* row = dynamic_cast<GuiListviewItem*>(copy);
    if (!row) {
      if (copy)
        if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(copy);
      break;
    }
    const GeWindowRef ref = row->GetRef();
    m_kClones.push_back(ref);
    AddChild(row);
    row->RecalcLayoutTree();
    row->OnLoaded();
    if (!IsStillRegistered(this, self)) return;
    if (!IsStillRegistered(row, ref)) continue;
    row->SetOwner(this);
    m_kRows.push_back(ref);
    if (!(tmpl = GetTemplate())) break;
  }
  for (size_t k = 0; k < m_kRows.size(); ++k)
    if (GeWindow* row = Resolve(m_kRows[k])) {
      row->SetPosition(GePoint{0.0f, float(k) * m_fRowHeight});
      if (!IsStillRegistered(this, self)) return;
    }
}

void GuiListview::MapColumns() {
  m_kColumns.clear();
  for (const GeWindowRef& ref : m_kRows) {
    auto* row = dynamic_cast<GuiListviewItem*>(Resolve(ref));
    if (!row) break;
    std::vector<GeWindow*> descendants;
    row->CollectDescendants(descendants);
    std::map<int, GeWindow*> numbered;
    for (GeWindow* w : descendants) {
      const std::string v = w->GetUserPropertyValue("LvColumn");
      if (!v.empty()) numbered[std::atoi(v.c_str())] = w;
    }
    if (numbered.empty()) break;
    std::vector<GeWindow*> windows;
    std::vector<GeWindowRef> refs;
    for (const auto& [number, w] : numbered) {
      w->SetMessageTarget(row->GetHandle());
      windows.push_back(w);
      refs.push_back(w->GetRef());
    }
    row->SetColumnWindows(windows);
    m_kColumns.push_back(std::move(refs));
  }
}

void GuiListview::RefreshRows() {
  const GeWindowRef self = GetRef();
  const GuiUintSize d = m_kPage.GetSize();
  const size_t columns = m_kColumns.empty() ? 0 : m_kColumns[0].size();
  if (d.columns != columns) {
    ClearRows();
    return;
  }
  const int64_t p = m_pkBuiltInScroll->GetPosition();
  const int64_t end = std::min<int64_t>(p + m_iVisibleRows, m_kPage.GetCount());
  size_t k = 0;
  for (int64_t line = p; line < end && k < m_kRows.size(); ++line, ++k) {
    auto* row = dynamic_cast<GuiListviewItem*>(Resolve(m_kRows[k]));
    if (!row) continue;
    row->SetLineIndex(int32_t(line));
    row->SetVisible(true);
    if (!IsStillRegistered(this, self)) return;
    if (k < m_kColumns.size()) {
      const std::vector<GeWindow*> windows = ResolveAll(m_kColumns[k]);
      for (size_t j = 0; j < windows.size(); ++j) {
        // Each call may run scripts that change the page: look the cell up again.
        if (!windows[j] || line >= int64_t(m_kPage.GetCount())) continue;
        const std::vector<GuiLVDataCell>& cells = m_kPage.m_LineArray[size_t(line)].Cells();
        if (j >= cells.size()) continue;
        const GuiLVDataCell cell = cells[j];
        const GeWindowRef ref = windows[j]->GetRef();
        windows[j]->SetText(cell.m_Text.c_str());
        if (!IsStillRegistered(this, self)) return;
        for (const auto& [name, value] : cell.m_PropMap) {
          if (!IsStillRegistered(windows[j], ref)) break;
          windows[j]->SetProperty(name.c_str(), value.c_str());
          if (!IsStillRegistered(this, self)) return;
        }
      }
    }
    if (!IsStillRegistered(row, m_kRows[k])) continue;
    std::vector<GeWindow*> descendants;
    row->CollectDescendants(descendants);
    for (GeWindow* w : descendants) w->SetMsgPassUp(true);
  }
  for (; k < m_kColumns.size() && k < m_kRows.size(); ++k) {
    auto* row = dynamic_cast<GuiListviewItem*>(Resolve(m_kRows[k]));
    if (!row) continue;
    row->SetLineIndex(-1);
    row->SetVisible(false);
    if (!IsStillRegistered(this, self)) return;
    for (GeWindow* w : ResolveAll(m_kColumns[k]))
      if (w) w->SetText("");
    if (!IsStillRegistered(this, self)) return;
  }
}

void GuiListview::ClearRows() {
  const GeWindowRef self = GetRef();
  m_kPage.m_LineArray.clear();
  for (size_t k = 0; k < m_kRows.size(); ++k) {
    auto* row = dynamic_cast<GuiListviewItem*>(Resolve(m_kRows[k]));
    if (!row) continue;
    row->SetLineIndex(-1);
    row->SetVisible(false);
    if (!IsStillRegistered(this, self)) return;
    if (k < m_kColumns.size())
      for (GeWindow* w : ResolveAll(m_kColumns[k]))
        if (w) w->SetText("");
    if (!IsStillRegistered(this, self)) return;
  }
}

void GuiListview::ResetRows() {
  m_kRows.clear();
  m_kColumns.clear();
  std::vector<GeWindowRef> clones;
  clones.swap(m_kClones);
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    for (const GeWindowRef& ref : clones)
      if (GeWindow* w = Resolve(ref)) module->DestroyWindow(w);
  m_iVisibleRows = 0;
}

void GuiListview::RefreshScroll() {
  const GeWindowRef self = GetRef();
  ++m_pkScrollRoom->busy;
  const int64_t m = std::clamp<int64_t>(int64_t(m_kPage.GetCount()) - m_iVisibleRows, 0, 99999);
  m_pkBuiltInScroll->SetMaximum(int32_t(m));
  m_pkBuiltInScroll->ClampPosition(0);
  m_pkBuiltInScroll->SetLineStep(1);
  m_pkBuiltInScroll->SetPageCount(m_iVisibleRows);
  m_pkBuiltInScroll->UpdateScrollBar();
  if (!IsStillRegistered(this, self)) return;
  m_pkScrollRoom->Apply(m > 0);
  if (!IsStillRegistered(this, self)) return;
  --m_pkScrollRoom->busy;
}

void GuiListview::PostRowMessage(uint32_t code, int32_t line) {
  if (line < 0 || line >= int32_t(m_kPage.GetCount())) {
    PostUIMessage(code, 0, uint32_t(-1), 0, 0);
    return;
  }
  const GuiLVDataLine& l = m_kPage.m_LineArray[size_t(line)];
  PostUIMessage(code, 0, l.Data, l.WParam, l.LParam);
}

void GuiListview::SelectRow(GuiListviewItem* row, uint32_t code) {
  if (!row || !row->GetLine()) return;
  m_kPage.SetSelected(row->GetLineIndex());
  PostRowMessage(code, row->GetLineIndex());
}

void GuiListview::HandleKey(GeKeyArgs& args) {
  const int32_t s = m_kPage.GetFirstSelected();
  const int32_t count = int32_t(m_kPage.GetCount());
  if (s < 0 || s >= count) return;
  GeBuiltInScroll& scroll = *m_pkBuiltInScroll;
  const GeWindowRef self = GetRef();
  switch (args.eKey) {
    case 13:
      if (!m_bHandleKeyEnter) return;
      args.handled = true;
      PostRowMessage(1106, s);
      return;
    case 38: {
      args.handled = true;
      if (s <= 0) return;
      const int32_t n = s - 1;
      if (n < scroll.GetPosition()) {
        scroll.ClampPosition(scroll.GetPosition() - 1);
        scroll.UpdateScrollBar();
        if (!IsStillRegistered(this, self)) return;
      }
      m_kPage.SetSelected(n);
      PostRowMessage(1104, n);
      return;
    }
    case 40: {
      args.handled = true;
      if (s >= count - 1) return;
      const int32_t n = s + 1;
      if (int64_t(n) >= int64_t(scroll.GetPosition()) + m_iVisibleRows) {
        scroll.ClampPosition(scroll.GetPosition() + 1);
        scroll.UpdateScrollBar();
        if (!IsStillRegistered(this, self)) return;
      }
      m_kPage.SetSelected(n);
      PostRowMessage(1104, n);
      return;
    }
    case 46:
      args.handled = true;
      PostRowMessage(1108, s);
      return;
    default: return;
  }
}

void GuiListview::OnKeyDown(GeKeyArgs& args) {
  const GeWindowRef self = GetRef();
  HandleKey(args);
  if (!args.handled && IsStillRegistered(this, self)) GeWindow::OnKeyDown(args);
}

void GuiListview::OnMouseWheel(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseWheel(args);
  if (!IsStillRegistered(this, self)) return;
  GeBuiltInScroll& scroll = *m_pkBuiltInScroll;
  if (scroll.GetMaximum() <= 0) return;
  const int64_t step = args.fWheelChange > 0.0f ? -scroll.GetLineStep() : scroll.GetLineStep();
  if (scroll.SetPosition(int32_t(std::clamp<int64_t>(scroll.GetPosition() + step, INT32_MIN, INT32_MAX))))
    args.handled = true;
}

void GuiListview::OnMouseLeave(GeMouseArgs&) {
  m_kPage.ClearHover();
  PostRowMessage(1103, -1);
}

bool GuiListview::OnCommand(const GeUIMSG& msg) {
  if (m_pkBuiltInScroll->OnScrollMessage(msg)) return true;
  return GeWindow::OnCommand(msg);
}

void GuiListview::Draw() {
  if (!m_bVisible) return;
  if (m_bShowCross) {
    for (int32_t i = 0; i < m_iStripeCount; ++i) {
      GeImage* image = (i % 2 == 1 ? m_kOddStripe : m_kEvenStripe).Get();
      if (!image) continue;
      const GeRect r{m_kScreenRect.x, m_kScreenRect.y + float(i) * m_fRowHeight, m_fWidth, m_fRowHeight};
      image->Draw(r, GeRect::Intersect(r, m_kClippedScreenRect), kListWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED,
                  0.0f, GeSize{}, nullptr);
    }
  }
  GeWindow::Draw();
}

void GuiListview::OnScrollChanged() {
  const GeWindowRef self = GetRef();
  RefreshRows();
  if (IsStillRegistered(this, self)) RefreshHover();
}

// ---- operations for panels and scripts

void GuiListview::SetDataPage(const GuiLVDataPage& page) {
  const GeWindowRef self = GetRef();
  m_kPage = page;
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  if (m_kPage.GetCount() > 0)
    RefreshRows();
  else
    ClearRows();
  if (IsStillRegistered(this, self)) RefreshScroll();
}

void GuiListview::ChangeCell(uint32_t row, uint32_t column, const std::string& name, const std::string& value) {
  if (row >= m_kPage.GetCount()) return;
  m_kPage.m_LineArray[row].AddCellProp(column, name, value);
  RefreshRows();
}

void GuiListview::ChangeData(const GuiLVDataPage& page, bool keepPosition) {
  if (m_kPage.ChangeData(page)) {
    RefreshRows();
    return;
  }
  const GeWindowRef self = GetRef();
  const int32_t old = m_pkBuiltInScroll->GetPosition();
  SetDataPage(page);
  if (keepPosition && IsStillRegistered(this, self)) m_pkBuiltInScroll->SetPosition(old);
}

void GuiListview::ScrollTo(int32_t row) {
  const int64_t p = m_pkBuiltInScroll->GetPosition();
  if (row < p || int64_t(row) >= p + m_iVisibleRows) m_pkBuiltInScroll->SetPosition(row);
}

bool GuiListview::EqualizeColumnWidth(uint32_t column) {
  if (m_kColumns.empty() || column >= m_kColumns[0].size()) return false;
  std::vector<GuiRichText*> windows;
  for (const std::vector<GeWindowRef>& row : m_kColumns) {
    auto* text = column < row.size() ? dynamic_cast<GuiRichText*>(Resolve(row[column])) : nullptr;
    if (!text) return false;
    windows.push_back(text);
  }
  float widest = 0.0f;
  for (GuiRichText* t : windows) widest = std::max(widest, t->GetContentWidth());
  const int32_t w = SaturateToInt32(widest);
  std::vector<GeWindowRef> refs;
  for (GuiRichText* t : windows) refs.push_back(t->GetRef());
  for (size_t i = 0; i < refs.size(); ++i) {
    // A re-format may run scripts: each window is looked up again.
    auto* t = dynamic_cast<GuiRichText*>(Resolve(refs[i]));
    if (!t) continue;
    const int32_t d = SaturateToInt32(double(w) - double(t->GetContentWidth()));
    if (d <= 0) continue;
    const std::string text = "<tab|width=" + std::to_string(d) + ">" + t->GetText();
    t->SetText(text.c_str());
  }
  return true;
}

// ---- properties

namespace {

bool ListBool(const char* t) {
  const std::string s = t ? t : "";
  return s == "True" || s == "true";
}

class GuiListviewShowCrossProperty final : public GeProperty {
public:
  GuiListviewShowCrossProperty() : GeProperty("ShowCross") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* l = dynamic_cast<GuiListview*>(w)) l->SetShowCross(ListBool(t));
  }
  std::string Get(GeWindow* w) override {
    auto* l = dynamic_cast<GuiListview*>(w);
    return l ? (l->GetShowCross() ? "true" : "false") : std::string();
  }
};

class GuiListviewHandleKeyEnterProperty final : public GeProperty {
public:
  GuiListviewHandleKeyEnterProperty() : GeProperty("HandleKeyEnter") {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* l = dynamic_cast<GuiListview*>(w)) l->SetHandleKeyEnter(ListBool(t));
  }
  std::string Get(GeWindow* w) override {
    auto* l = dynamic_cast<GuiListview*>(w);
    return l ? (l->GetHandleKeyEnter() ? "true" : "false") : std::string();
  }
};

// One of the row's five images, by name.
template <int32_t kIndex>
class GuiListviewItemImageProperty : public GeProperty {
public:
  explicit GuiListviewItemImageProperty(const char* name) : GeProperty(name) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* row = dynamic_cast<GuiListviewItem*>(w)) row->SetImage(kIndex, GeImageFromName(t ? t : ""));
  }
  std::string Get(GeWindow* w) override {
    auto* row = dynamic_cast<GuiListviewItem*>(w);
    return row ? GeImageToName(row->GetImage(kIndex)) : std::string();
  }
};

class GuiListviewItemNormalImageProperty final : public GuiListviewItemImageProperty<GuiListviewItem::kNormal> {
public:
  GuiListviewItemNormalImageProperty() : GuiListviewItemImageProperty("NormalImage") {}
};
class GuiListviewItemHoverImageProperty final : public GuiListviewItemImageProperty<GuiListviewItem::kHover> {
public:
  GuiListviewItemHoverImageProperty() : GuiListviewItemImageProperty("HoverImage") {}
};
class GuiListviewItemPushImageProperty final : public GuiListviewItemImageProperty<GuiListviewItem::kPush> {
public:
  GuiListviewItemPushImageProperty() : GuiListviewItemImageProperty("PushImage") {}
};
class GuiListviewItemDisableImageProperty final : public GuiListviewItemImageProperty<GuiListviewItem::kDisable> {
public:
  GuiListviewItemDisableImageProperty() : GuiListviewItemImageProperty("DisableImage") {}
};
class GuiListviewItemCheckedImageProperty final : public GuiListviewItemImageProperty<GuiListviewItem::kChecked> {
public:
  GuiListviewItemCheckedImageProperty() : GuiListviewItemImageProperty("CheckedImage") {}
};

}  // namespace

GuiListviewPropertySet* GuiListviewPropertySet::Instance() {
  static GuiListviewPropertySet set;
  return &set;
}

GuiListviewPropertySet::GuiListviewPropertySet() {
  Add(new GuiListviewShowCrossProperty());
  Add(new GuiListviewHandleKeyEnterProperty());
}

GuiListviewItemPropertySet* GuiListviewItemPropertySet::Instance() {
  static GuiListviewItemPropertySet set;
  return &set;
}

GuiListviewItemPropertySet::GuiListviewItemPropertySet() {
  Add(new GuiListviewItemNormalImageProperty());
  Add(new GuiListviewItemHoverImageProperty());
  Add(new GuiListviewItemPushImageProperty());
  Add(new GuiListviewItemDisableImageProperty());
  Add(new GuiListviewItemCheckedImageProperty());
}
