// The two-level tree of a panel: groups that fold and unfold their child nodes. The panel hands in
// one data object per node and fills each node window itself through its layouter; node windows
// are copies of the two template windows the layout puts in the tree (0 groups, 1 children) and
// are pooled per template, last in first out, so a rebuild makes no windows. A press on a node
// posts 1001 with the node's id.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "ui/widgets/GeUIBox.h"

class GeUITTreeView;
class GeUITTreeViewNode;

// A node's data, owned by the panel.
class ITVNode_Data {
public:
  virtual ~ITVNode_Data() = default;
  virtual int32_t GetId() = 0;

  ITVNode_Data* parent = nullptr;  // null for a group
  bool expanded = false;           // groups
  bool selected = false;           // child nodes
};

// Makes a node window show its data and state; the panel's.
class ITVNode_Layerout {
public:
  virtual ~ITVNode_Layerout() = default;
  virtual void LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) = 0;
};

class GeUITTreeViewNode : public GeWindow {
public:
  explicit GeUITTreeViewNode(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The handlers tell the tree only: no messages, no script events.
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;

  bool IsSelected() const { return m_pkData && m_pkData->selected; }
  int32_t GetTemplateId() const { return m_iTemplateId; }
  void SetTemplateId(int32_t id) { m_iTemplateId = id; }
  // The tree that handed the window out; null once it is gone.
  GeUITTreeView* GetTree() const;
  void SetTree(GeUITTreeView* tree);
  bool IsPressed() const { return m_bPressed; }
  bool IsHover() const { return m_bHover; }
  ITVNode_Data* GetData() const { return m_pkData; }
  void SetData(ITVNode_Data* data) { m_pkData = data; }
  // Data, hover and pressed back to none.
  void ResetState();

private:
  int32_t m_iTemplateId = 0;
  GeWindowRef m_kTree;
  bool m_bPressed = false;
  bool m_bHover = false;
  ITVNode_Data* m_pkData = nullptr;  // the panel's
};

class GeUITTreeView : public GeUIBox {
public:
  struct ChildEntry {
    ITVNode_Data* data = nullptr;
    GeWindowRef window;
  };
  struct GroupEntry {
    ITVNode_Data* data = nullptr;
    GeWindowRef window;
    std::vector<ChildEntry> children;
  };

  explicit GeUITTreeView(const char* name);
  // The pooled windows go; the ones in the box go with the tree's subtree.
  ~GeUITTreeView() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnLoaded() override;

  // A group, or a child of an added group; anything else is ignored.
  void AddNode(ITVNode_Data* data);
  // keep: back to the offset saved by Clear; else to the top.
  void Build(bool keep);
  void Clear();
  void LayoutNodes();
  void ClearSelection();
  void SelectById(int32_t id, bool notify);
  void SelectFirst(bool notify);
  void OnNodePressed(GeUITTreeViewNode* node, bool toggled);
  void OnNodeReleased(GeUITTreeViewNode* node);
  // A pooled window or a new copy of the template; null without one.
  GeUITTreeViewNode* AcquireNodeWindow(uint32_t index);
  void ReleaseNodeWindows();
  void DestroyFreeLists();

  ITVNode_Layerout* GetLayouter() const { return m_pkLayouter; }
  void SetLayouter(ITVNode_Layerout* layouter) { m_pkLayouter = layouter; }
  const std::vector<GroupEntry>& GetGroups() const { return m_kGroups; }
  GeUITTreeViewNode* GetTemplate(uint32_t index) const;
  GeUITTreeViewNode* GetSelectedNode() const;
  size_t GetFreeCount(uint32_t index) const { return index < 2 ? m_akFree[index].size() : 0; }
  static GeUITTreeViewNode* NodeOf(const GeWindowRef& ref);

private:
  template <class Match>
  void Select(Match match, bool notify);
  void Fill(GeUITTreeViewNode* node);
  void Post1001(ITVNode_Data* data);

  ITVNode_Layerout* m_pkLayouter = nullptr;  // the panel's
  std::vector<GroupEntry> m_kGroups;
  GeWindowRef m_akTemplates[2];
  GeWindowRef m_kSelected;
  std::deque<GeWindowRef> m_akFree[2];
};

// The window properties and "TemplateId".
class GeUITTreeViewNodePropertySet : public GeWindowPropertySet {
public:
  static GeUITTreeViewNodePropertySet* Instance();

protected:
  GeUITTreeViewNodePropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUITTreeViewNode);
GE_DECLARE_WINDOW_FACTORY(GeUITTreeView);
