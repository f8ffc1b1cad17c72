#include "ui/widgets/GeUITTreeView.h"

#include <algorithm>

#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeUITTreeViewNode::ms_kClass = {"GeUITTreeViewNode", &GeWindow::ms_kClass};
const GeWindowClass GeUITTreeView::ms_kClass = {"GeUITTreeView", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUITTreeViewNode)
GE_DEFINE_WINDOW_FACTORY(GeUITTreeView)

namespace {

constexpr float kTreeViewFirstNodeY = 0.001f;

}  // namespace

// ---- node

GeUITTreeViewNode::GeUITTreeViewNode(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUITTreeViewNodePropertySet::Instance();
}

GeUITTreeView* GeUITTreeViewNode::GetTree() const { return dynamic_cast<GeUITTreeView*>(GeWindow::Resolve(m_kTree)); }

void GeUITTreeViewNode::SetTree(GeUITTreeView* tree) { m_kTree = tree ? tree->GetRef() : GeWindowRef{}; }

void GeUITTreeViewNode::ResetState() {
  m_pkData = nullptr;
  m_bHover = m_bPressed = false;
}

void GeUITTreeViewNode::OnMouseDown(GeMouseArgs& args) {
  args.handled = true;
  m_bPressed = true;
  bool toggled = false;
  if (m_pkData && !m_pkData->parent) {
    m_pkData->expanded = !m_pkData->expanded;
    toggled = true;
  }
  if (GeUITTreeView* tree = GetTree()) tree->OnNodePressed(this, toggled);
}

void GeUITTreeViewNode::OnMouseUp(GeMouseArgs& args) {
  args.handled = true;
  m_bPressed = false;
  if (GeUITTreeView* tree = GetTree()) tree->OnNodeReleased(this);
}

void GeUITTreeViewNode::OnMouseEnter(GeMouseArgs& args) {
  args.handled = true;
  m_bHover = true;
  GeUITTreeView* tree = GetTree();
  if (tree && tree->GetLayouter()) tree->GetLayouter()->LayoutNode(this, m_pkData);
}

void GeUITTreeViewNode::OnMouseLeave(GeMouseArgs& args) {
  args.handled = true;
  m_bHover = false;
  GeUITTreeView* tree = GetTree();
  if (tree && tree->GetLayouter()) tree->GetLayouter()->LayoutNode(this, m_pkData);
}

// ---- tree

GeUITTreeView::GeUITTreeView(const char* name) : GeUIBox(name) {}

GeUITTreeView::~GeUITTreeView() { DestroyFreeLists(); }

GeUITTreeViewNode* GeUITTreeView::NodeOf(const GeWindowRef& ref) {
  GeWindow* w = ref.handle ? GeWindow::Resolve(ref) : nullptr;
  // The class record says what the window is; cheaper than a dynamic cast on every layout.
  return w && GeWindowIsOfType(&GeUITTreeViewNode::ms_kClass, w) ? static_cast<GeUITTreeViewNode*>(w) : nullptr;
}

GeUITTreeViewNode* GeUITTreeView::GetTemplate(uint32_t index) const {
  return index < 2 ? NodeOf(m_akTemplates[index]) : nullptr;
}

GeUITTreeViewNode* GeUITTreeView::GetSelectedNode() const { return NodeOf(m_kSelected); }

void GeUITTreeView::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeUIBox::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  const std::vector<GeWindow*> children = Children();
  for (GeWindow* child : children) {
    auto* node = dynamic_cast<GeUITTreeViewNode*>(child);
    if (!node || !GeWindowIsOfType(&GeUITTreeViewNode::ms_kClass, child)) continue;
    const uint32_t id = uint32_t(node->GetTemplateId());
    if (id < 2) m_akTemplates[id] = node->GetRef();
    node->SetVisible(false);
  }
}

void GeUITTreeView::AddNode(ITVNode_Data* data) {
  if (!data) return;
  if (!data->parent) {
    GroupEntry g;
    g.data = data;
    m_kGroups.push_back(std::move(g));
    return;
  }
  for (GroupEntry& g : m_kGroups) {
    if (g.data != data->parent) continue;
    g.children.push_back(ChildEntry{data, GeWindowRef{}});
    return;
  }
}

GeUITTreeViewNode* GeUITTreeView::AcquireNodeWindow(uint32_t index) {
  if (index >= 2) return nullptr;
  GeUITTreeViewNode* node = nullptr;
  std::deque<GeWindowRef>& free = m_akFree[index];
  while (!node && !free.empty()) {
    node = NodeOf(free.back());
    free.pop_back();
  }
  if (!node) {
    GeUITTreeViewNode* tmpl = GetTemplate(index);
    if (!tmpl) return nullptr;
    GeWindow* copy = GeWindow::CloneTree(tmpl, nullptr);
    node = dynamic_cast<GeUITTreeViewNode*>(copy);
    if (!node) {
      if (copy)
        if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(copy);
      return nullptr;
    }
  }
  node->SetVisible(true);
  node->SetTree(this);
  return node;
}

void GeUITTreeView::Build(bool keep) {
  GeStaticImage* inner = GetInnerBox();
  float y = kTreeViewFirstNodeY;
  auto place = [&](ITVNode_Data* data, GeWindowRef& ref) {
    GeUITTreeViewNode* node = NodeOf(ref);
    if (!node) node = AcquireNodeWindow(data->parent ? 1u : 0u);
    if (!node) return false;
    node->SetData(data);
    ref = node->GetRef();
    node->SetPosition(GePoint{0.0f, y});
    // Into the inner box without measuring it each time: the layout below measures once.
    if (inner && node->GetParent() != inner) {
      inner->AddChild(node);
      node->RecalcLayoutTree();
    }
    y += node->GetSize().h;
    return true;
  };
  for (GroupEntry& g : m_kGroups) {
    if (!g.data || !place(g.data, g.window)) continue;
    for (ChildEntry& c : g.children)
      if (c.data) place(c.data, c.window);
  }
  LayoutNodes();
  RestoreScroll(keep);
}

void GeUITTreeView::Fill(GeUITTreeViewNode* node) {
  if (m_pkLayouter && node) m_pkLayouter->LayoutNode(node, node->GetData());
}

void GeUITTreeView::LayoutNodes() {
  float y = kTreeViewFirstNodeY;
  for (GroupEntry& g : m_kGroups) {
    GeUITTreeViewNode* group = g.data ? NodeOf(g.window) : nullptr;
    if (!group) continue;
    group->SetPosition(GePoint{0.0f, y});
    Fill(group);
    y += group->GetSize().h;
    const bool expanded = g.data->expanded;
    for (ChildEntry& c : g.children) {
      GeUITTreeViewNode* child = NodeOf(c.window);
      if (!child) continue;
      if (!expanded) {
        child->SetVisible(false);
        continue;
      }
      if (!c.data) continue;
      child->SetVisible(true);
      child->SetPosition(GePoint{0.0f, y});
      Fill(child);
      y += child->GetSize().h;
    }
  }
  AutoSize();
}

void GeUITTreeView::ClearSelection() {
  for (GroupEntry& g : m_kGroups)
    for (ChildEntry& c : g.children) {
      GeUITTreeViewNode* node = c.data ? NodeOf(c.window) : nullptr;
      if (!node) continue;
      c.data->selected = false;
      Fill(node);
    }
  m_kSelected = GeWindowRef{};
}

void GeUITTreeView::Post1001(ITVNode_Data* data) {
  // The data object is named by its id: no address travels in a message.
  PostUIMessage(1001, 0, uint32_t(data->GetId()), 0, 0);
}

template <class Match>
void GeUITTreeView::Select(Match match, bool notify) {
  ChildEntry* found = nullptr;
  GeUITTreeViewNode* node = nullptr;
  for (GroupEntry& g : m_kGroups) {
    for (ChildEntry& c : g.children) {
      GeUITTreeViewNode* n = c.data ? NodeOf(c.window) : nullptr;
      if (n && match(c.data)) {
        found = &c;
        node = n;
        break;
      }
    }
    if (found) break;
  }
  if (!found) return;
  ITVNode_Data* data = found->data;
  ClearSelection();
  m_kSelected = node->GetRef();
  data->selected = true;
  if (notify) Post1001(data);
  SetScrollOffset(std::max(0.0f, node->GetPosition().y - m_fHeight * 0.5f));
  UpdateRange();
  float ratio = 0.0f;
  if (GetLastOffset() > 0.0f) {
    SetScrollOffset(std::clamp(GetScrollOffset(), 0.0f, GetLastOffset()));
    ratio = GetScrollOffset() / GetLastOffset();
  } else {
    SetScrollOffset(0.0f);
  }
  if (GeUIScrollBar* bar = GetBar()) {
    bar->SetPosition(ratio);
    if ((bar = GetBar()) != nullptr) bar->SetVisible(GetLastOffset() > 0.0f);
  }
  ApplyOffset();
  Fill(GetSelectedNode());
}

void GeUITTreeView::SelectById(int32_t id, bool notify) {
  Select([id](ITVNode_Data* d) { return d->GetId() == id; }, notify);
}

void GeUITTreeView::SelectFirst(bool notify) {
  Select([](ITVNode_Data*) { return true; }, notify);
}

void GeUITTreeView::OnNodePressed(GeUITTreeViewNode* node, bool toggled) {
  if (!m_pkLayouter) return;
  if (toggled) LayoutNodes();
  if (!node || !node->GetData()) return;
  ITVNode_Data* data = node->GetData();
  if (data->parent) {
    ClearSelection();
    m_kSelected = node->GetRef();
  }
  Fill(node);
  Post1001(data);
}

void GeUITTreeView::OnNodeReleased(GeUITTreeViewNode* node) {
  if (!m_pkLayouter || !node) return;
  const uint32_t handle = node->GetHandle();
  ITVNode_Data* data = nullptr;
  bool found = false;
  for (GroupEntry& g : m_kGroups) {
    if (g.window.handle == handle && NodeOf(g.window) == node) {
      data = g.data;
      found = true;
      break;
    }
    for (ChildEntry& c : g.children)
      if (c.window.handle == handle && NodeOf(c.window) == node) {
        data = c.data;
        found = true;
        break;
      }
    if (found) break;
  }
  if (!found || !data) return;
  if (data->parent && GetSelectedNode() == node) data->selected = true;
  Fill(node);
}

void GeUITTreeView::ReleaseNodeWindows() {
  std::vector<GeUITTreeViewNode*> released;
  auto take = [&](GeWindowRef& ref) {
    if (GeUITTreeViewNode* node = ref.handle ? NodeOf(ref) : nullptr) released.push_back(node);
    ref = GeWindowRef{};
  };
  for (GroupEntry& g : m_kGroups) {
    take(g.window);
    g.data = nullptr;
    for (ChildEntry& c : g.children) {
      take(c.window);
      c.data = nullptr;
    }
  }
  // Out of the box last first: the box holds them in build order, so each leaves from its end.
  for (auto it = released.rbegin(); it != released.rend(); ++it) {
    (*it)->ResetState();
    if (GeWindow* parent = (*it)->GetParent()) parent->RemoveChild(*it);
  }
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  for (GeUITTreeViewNode* node : released) {
    const uint32_t id = uint32_t(node->GetTemplateId());
    if (id < 2)
      m_akFree[id].push_back(node->GetRef());
    else if (module)
      module->DestroyWindow(node);
  }
}

void GeUITTreeView::Clear() {
  ReleaseNodeWindows();
  m_kGroups.clear();
  SetSavedOffset(GetScrollOffset());
  m_kSelected = GeWindowRef{};
}

void GeUITTreeView::DestroyFreeLists() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  for (std::deque<GeWindowRef>& free : m_akFree) {
    std::deque<GeWindowRef> list = std::move(free);
    free.clear();
    if (!module) continue;
    for (const GeWindowRef& ref : list)
      if (GeWindow* w = GeWindow::Resolve(ref); w && !w->GetParent()) module->DestroyWindow(w);
  }
}

// ---- properties

GeUITTreeViewNodePropertySet* GeUITTreeViewNodePropertySet::Instance() {
  static GeUITTreeViewNodePropertySet set;
  return &set;
}

GeUITTreeViewNodePropertySet::GeUITTreeViewNodePropertySet() {
  Add(GeMakeWidgetProperty<GeUITTreeViewNode>(
      "TemplateId", [](GeUITTreeViewNode* w, const char* t) { w->SetTemplateId(ParsePropertyInt(t)); },
      [](GeUITTreeViewNode* w) { return IntToText(w->GetTemplateId()); }));
}
