// The pull-down list: a vertical list of bars that open to show a content area below their head.
// The list keeps its entries and a few reused "__pb__" bars: a bar is bound to an entry while the
// entry lies in view (or while it is open or selected), so a list of any length makes only the
// bars it shows plus its "CacheCount". It scrolls by wheel, by its own scroll bar (a sibling shown
// while the bars do not fit) and by key; a select handler decides which bars open.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeUIPBElement.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeUIPulldown;
class GeUIScrollBar;

// Asked when a closed bar is selected: true opens it. It may fill the bar's content first.
class GeIUIPBSelect {
public:
  virtual ~GeIUIPBSelect() = default;
  virtual bool OnSelect(GeUIPulldownBar* bar) = 0;
};

class GeUIPulldownBar : public GeWindow {
public:
  explicit GeUIPulldownBar(const char* name);
  ~GeUIPulldownBar() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  // Images 52 and 56, the styles, rectangle 0 and the elements' windows; once.
  void OnLoaded() override;
  void Draw() override;

  // Takes a bounded copy of the entry; the bar is closed, not hovered and not filled.
  void SetEntry(const GeUIPBEntry& entry);
  // Opens or closes; an expandable entry's content area follows and the height change is
  // reported to the list (1701).
  void ToggleExpand();
  void ClearContent();
  // The window becomes the content table's last child and is loaded.
  void AddContent(GeWindow* window);
  // Re-arranges the content and reports a height change (1701).
  void RefreshContent();
  // Elements 1 to 7 show the entry.
  void Fill();

  const GeUIPBEntry& GetEntry() const { return Entry; }
  bool IsExpanded() const { return Expanded; }
  bool IsHover() const { return Hover; }
  bool IsFilled() const { return Filled; }
  GeUIPBElement* GetElement(int slot) const { return slot >= 0 && slot < kElementCount ? Elements[slot].Get() : nullptr; }
  GeUIPBContent* GetContent() const;
  GeCountedPtr<GeImage> GetNormalImage() const { return NormalImage; }
  GeCountedPtr<GeImage> GetHighlightImage() const { return HighlightImage; }
  // The entry index the list bound the bar to; -1 for a spare bar.
  int32_t GetEntryIndex() const { return m_iEntryIndex; }
  void SetEntryIndex(int32_t index) { m_iEntryIndex = index; }

  static constexpr int kElementCount = 8;

private:
  // Sends 1701 for a height change d to the parent list; posted when post, else as the module's
  // post with the parent as source and destination.
  void ReportHeightChange(float d, bool viaModule);
  void DrawImage(const GeCountedPtr<GeImage>& image);

  GeCountedPtr<GeImage> NormalImage;
  GeCountedPtr<GeImage> HighlightImage;
  bool Expanded = false;
  bool Hover = false;
  bool Filled = false;
  NiPointer<GeUIPBLayoutStyle> LayoutStyle;
  NiPointer<GeUIPBHighLevelStyle> ImageStyle;
  NiPointer<GeUIPBNormalStyle> FontStyle;
  GeUIPBElementPtr Elements[kElementCount];
  GeUIPBEntry Entry;
  int32_t m_iEntryIndex = -1;
};

class GeUIPulldown : public GeWindow {
public:
  explicit GeUIPulldown(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetVisible(bool visible) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  // The scroll bar beside the list and "CacheCount" bars; once.
  void OnLoaded() override;
  // Draws only the bars in view.
  void Draw() override;

  // Shows a new list of entries from the top; the selection is dropped.
  void SetEntries(const std::vector<GeUIPBEntry>& entries);
  // Scrolls to the entry with this id and selects its bar; false when no entry has it.
  bool SelectByKey(int32_t keyLow, int32_t keyHigh);
  void SelectBar(GeUIPulldownBar* bar);
  // Not owned; null removes it.
  void SetSelectHandler(GeIUIPBSelect* handler) { SelectHandler = handler; }
  GeIUIPBSelect* GetSelectHandler() const { return SelectHandler; }
  void SetScrollPos(float pos);
  void SetScrollRange(float range);
  void PlaceBars();
  void KeepSelectedVisible();
  void SyncScrollBar();

  uint32_t GetEntryCount() const { return EntryCount; }
  int32_t GetCacheCount() const { return CacheCount; }
  void SetCacheCount(int32_t count) { CacheCount = count; }
  float GetContentHeight() const { return ContentHeight; }
  float GetScrollRange() const { return ScrollRange; }
  float GetScrollPos() const { return ScrollPos; }
  float GetNarrowWidth() const { return NarrowWidth; }
  float GetFullWidth() const { return FullWidth; }
  // Null when none is selected or it is gone.
  GeUIPulldownBar* GetSelected() const;
  GeUIScrollBar* GetScrollBar() const;
  // The bars in view after the last placement, in entry order.
  std::vector<GeUIPulldownBar*> GetVisibleBars() const;
  // The bar bound to the entry; null when none is.
  GeUIPulldownBar* GetBarOfEntry(uint32_t index) const;
  const GeUIPBEntry* GetEntryAt(uint32_t index) const {
    return index < m_kEntries.size() ? &m_kEntries[index] : nullptr;
  }

private:
  // A new bar, registered, added, loaded and targeting the list; null when it cannot be made.
  GeUIPulldownBar* CreateBar();
  // The bar for entry index: the one bound to it, else a spare one, else a new one; given the
  // entry and the bars' width when newly bound.
  GeUIPulldownBar* BindEntry(uint32_t index);
  // The bars' heights into the entries' heights, and the tops and content height again.
  void RefreshHeights();
  void RebuildTops();
  bool IsPinned(const GeUIPulldownBar* bar) const;
  float BarWidth() const;
  // The first entry whose bar reaches down to y (its bottom at or below y).
  uint32_t FirstEntryReaching(double y) const;
  std::vector<GeUIPulldownBar*> Bars() const;
  // The bars by reference, for walks that may reach handlers; LiveBar resolves one (null once gone).
  std::vector<GeWindowRef> BarRefs() const;
  GeUIPulldownBar* LiveBar(const GeWindowRef& ref) const;
  // Steps 2 to 4 of a selection, with the handler asked by reference (it may destroy the list).
  void SelectFound(GeUIPulldownBar* bar);

  uint32_t EntryCount = 0;
  int32_t CacheCount = 0;
  float ContentHeight = 0.0f;
  float ScrollRange = 0.0f;
  float ScrollPos = 0.0f;
  std::vector<GeWindowRef> VisibleBars;
  float NarrowWidth = 0.0f;
  float FullWidth = 0.0f;
  bool SavedScrollBarVisible = false;
  GeWindowRef Selected;
  GeIUIPBSelect* SelectHandler = nullptr;  // not owned
  GeWindowRef ScrollBar;
  std::vector<GeUIPBEntry> m_kEntries;
  std::vector<float> m_kHeights;  // per entry
  std::vector<double> m_kTops;    // per entry, and the content's end
  bool m_bNarrowBars = false;
  float m_fRowHeight = 0.0f;  // a closed bar's height (layout rectangle 0)
};

class GeUIPulldownPropertySet : public GeWindowPropertySet {
public:
  static GeUIPulldownPropertySet* Instance();

protected:
  GeUIPulldownPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIPulldown);
GE_DECLARE_WINDOW_FACTORY(GeUIPulldownBar);
