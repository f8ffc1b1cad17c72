// The folding tree of text lines: nodes with a 64-bit id, a text (two columns split by a tab),
// a colour, a tooltip and a style choice. Nodes with children fold and unfold on a click; a
// click on a leaf selects it and reports its id with 1001. The content comes node by node or from
// a mark-up of "<level|text|id|colour|selectable|style|tooltip>" entries (1004); the list scrolls
// by pixels with an outside scroll bar named in the layout.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeCanvas;
class GeUIScrollBar;

struct GeTreeListNode {
  int32_t number = 0;
  uint32_t idLow = 0;
  uint32_t idHigh = 0;
  int32_t parent = -1;
  std::string text;
  std::string tooltip;
  std::vector<int32_t> children;
  bool selectable = true;
  bool removed = false;
  bool folded = false;
  bool hidden = false;
  bool hasChildren = false;
  int32_t styleIndex = 0;
  GeRect lineRect;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};

  uint64_t GetId() const { return uint64_t(idHigh) << 32 | idLow; }
  void SetId(uint64_t id) {
    idLow = uint32_t(id);
    idHigh = uint32_t(id >> 32);
  }
};

class GeTreeList : public GeWindow {
public:
  // Nodes deeper than this are neither laid out, drawn nor hit.
  static constexpr int32_t kMaxDepth = 256;

  explicit GeTreeList(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  // 1002, 1003, 1004 and 1403; every other code is left unhandled.
  bool OnCommand(const GeUIMSG& msg) override;
  bool IsSelfDrawn() override;
  void OnLoaded() override;
  // Kept with more than two entries.
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;

  // 1 once built, -1 for an empty text or a level without an open parent level.
  int32_t SetTreeText(const char* text);
  // The node number; 0 (and nothing added) for a parent that is no live node.
  int32_t AddNode(const char* text, uint64_t id, int32_t parent, const GeColor* colour, const char* tooltip,
                  bool selectable, int32_t styleIndex);
  void RemoveNode(int32_t number);
  void ClearAll();
  void SetNodeFolded(int32_t number, bool folded);
  void SetNodeHidden(int32_t number, bool hidden);
  void SetNodeStyleIndex(int32_t number, int32_t index);
  void SetNodeText(int32_t number, const char* text);
  void LayoutNodes();
  void SelectNode(int32_t number);
  void SelectFirstLeaf();

  // A node record for 1002: its token for MsgData (the newest 256 records stay; 0 never).
  static uint32_t AddNodeRecord(const GeTreeListNode& node);
  static const GeTreeListNode* FindNodeRecord(uint32_t token);

  bool IsValidNode(int32_t number) const { return number >= 0 && size_t(number) < m_kNodes.size(); }
  const GeTreeListNode* GetNode(int32_t number) const { return IsValidNode(number) ? &m_kNodes[size_t(number)] : nullptr; }
  int32_t GetNodeCount() const { return int32_t(m_kNodes.size()); }
  const std::vector<int32_t>& GetRoots() const { return m_kRoots; }
  int32_t GetSelectedNode() const { return m_iSelected; }
  // Marks a live node selected without reporting it (-1 for any other number).
  void SetSelectedNode(int32_t number) { m_iSelected = IsValidNode(number) && !m_kNodes[size_t(number)].removed ? number : -1; }
  int32_t GetLevel() const { return m_iLevel; }
  int32_t GetLineHeight() const { return m_iLineHeight; }
  void SetLineHeight(int32_t h) { m_iLineHeight = h; }
  int32_t GetContentHeight() const { return m_iContentHeight; }
  int32_t GetScrollOffset() const { return m_iScrollOffset; }
  int32_t GetLastOffset() const { return m_iLastOffset; }
  uint32_t GetBarHandle() const { return m_kBar.handle; }
  GeUIScrollBar* GetBar() const;
  int32_t GetWheelUnit() const { return m_iWheelUnit; }
  void SetWheelUnit(int32_t unit) {
    if (unit > 0) m_iWheelUnit = unit;
  }
  bool GetNodeSelectable() const { return m_bNodeSelectable; }
  void SetNodeSelectable(bool on) { m_bNodeSelectable = on; }
  GeStyle* GetStyle() const { return m_pkStyle; }

private:
  void LayoutNode(int32_t number, int32_t depth);
  void DrawNode(int32_t number, int32_t depth, const GePoint& origin, const GeRect& clip, GeCanvas* canvas);
  bool ClickNode(int32_t number, const GePoint& point, int32_t depth);
  bool HoverNode(int32_t number, const GePoint& point, int32_t depth);
  void CountShown(int32_t number, int32_t depth, int32_t& total, int32_t& upToSelected, bool& passed) const;
  void PostToBar(uint32_t data, uint32_t wParam);
  void ScrollTo(uint32_t permille);
  void PostSelection(uint64_t id);

  std::vector<GeTreeListNode> m_kNodes;
  std::vector<int32_t> m_kRoots;
  int32_t m_iRemovedCount = 0;  // removed nodes whose slots wait to be handed out again
  GeCountedPtr<GeImage> m_pkSelImage;
  GeCountedPtr<GeImage> m_pkOpenImage;
  GeCountedPtr<GeImage> m_pkCloseImage;
  int32_t m_iSelected = -1;
  int32_t m_iLevel = 1;
  int32_t m_iLineHeight = 0;
  int32_t m_iContentHeight = 0;
  int32_t m_iScrollOffset = 0;
  int32_t m_iLastOffset = 0;
  GeWindowRef m_kBar;  // the outside bar, by handle
  float m_fLayoutX = 0.0f;
  float m_fLayoutY = 0.0f;
  GeStyle* m_pkStyle = nullptr;  // the style manager's
  int32_t m_iWheelUnit = 1;
  bool m_bNodeSelectable = false;
  bool m_bLoadedOnce = false;
};

// The window properties, "WheelUnit" and "NodeSelectable".
class GeTreeListPropertySet : public GeWindowPropertySet {
public:
  static GeTreeListPropertySet* Instance();

protected:
  GeTreeListPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeTreeList);
