// The template list view: one GuiListviewItem child of the layout is cloned into as many rows
// as fit, its "LvColumn" windows take the cells of a data page, a built-in bar scrolls the page
// row by row, stripes are drawn behind the rows, and mouse and keys on the rows become selection,
// hover and messages 1103-1109 carrying the row's Data, WParam and LParam.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeBuiltInScroll.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GuiLVData.h"

class GeImage;
class GuiListview;

class GuiListviewItem : public GeWindow {
public:
  enum Image { kNormal = 0, kHover, kPush, kChecked, kDisable, kImageCount };

  explicit GuiListviewItem(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseDoubleClick(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnKeyDown(GeKeyArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Draw() override;

  GeImage* GetImage(int32_t index) const { return index >= 0 && index < kImageCount ? m_akImages[index].Get() : nullptr; }
  void SetImage(int32_t index, GeCountedPtr<GeImage> image) {
    if (index >= 0 && index < kImageCount) m_akImages[index] = std::move(image);
  }
  // The owning list while it lives.
  GuiListview* GetOwner() const;
  void SetOwner(GuiListview* owner);
  // The shown data row of the owner's page; null while the row is empty.
  GuiLVDataLine* GetLine() const;
  int32_t GetLineIndex() const { return m_iLine; }
  void SetLineIndex(int32_t index) { m_iLine = index; }
  std::vector<GeWindow*> GetColumnWindows() const;
  void SetColumnWindows(const std::vector<GeWindow*>& windows);
  int32_t FindColumn(uint32_t handle) const;

private:
  GeCountedPtr<GeImage> m_akImages[kImageCount];
  GeWindowRef m_kOwner;
  int32_t m_iLine = -1;  // index into the owner's page, -1 for none
  std::vector<GeWindowRef> m_kColumnWindows;
};

class GuiListview : public GeWindow, public IScrollbarNotify {
public:
  explicit GuiListview(const char* name);
  ~GuiListview() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  void OnLoaded() override;
  void SetSize(const GeSize& size) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnKeyDown(GeKeyArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Draw() override;
  // Refills the rows and refreshes the hover.
  void OnScrollChanged() override;

  bool FindTemplate();
  void BuildRows();
  void MapColumns();
  void RefreshRows();
  void ClearRows();
  void ResetRows();
  void RefreshScroll();
  void HandleKey(GeKeyArgs& args);
  void SelectRow(GuiListviewItem* row, uint32_t code);
  // Posts code with the values of the page row.
  void PostRowMessage(uint32_t code, int32_t line);

  // ---- for panels and scripts
  void SetDataPage(const GuiLVDataPage& page);
  void ChangeCell(uint32_t row, uint32_t column, const std::string& name, const std::string& value);
  void ChangeData(const GuiLVDataPage& page, bool keepPosition);
  void ScrollTo(int32_t row);
  bool EqualizeColumnWidth(uint32_t column);
  int32_t GetLinesPerPage() const { return m_iVisibleRows; }
  GuiListviewItem* GetRowWindow(int32_t index) const;

  GuiLVDataPage& GetPage() { return m_kPage; }
  GeBuiltInScroll& GetScroll() { return *m_pkBuiltInScroll; }
  GuiListviewItem* GetTemplate() const;
  int32_t GetRowCount() const { return int32_t(m_kRows.size()); }
  int32_t GetStripeCount() const { return m_iStripeCount; }
  float GetRowHeight() const { return m_fRowHeight; }
  // The column windows of row k in column order (empty past the mapped rows).
  std::vector<GeWindow*> GetColumns(int32_t row) const;
  int32_t GetMappedRowCount() const { return int32_t(m_kColumns.size()); }
  bool GetShowCross() const { return m_bShowCross; }
  void SetShowCross(bool on) { m_bShowCross = on; }
  bool GetHandleKeyEnter() const { return m_bHandleKeyEnter; }
  void SetHandleKeyEnter(bool on) { m_bHandleKeyEnter = on; }

private:
  GeCountedPtr<GeImage> m_kOddStripe;
  GeCountedPtr<GeImage> m_kEvenStripe;
  GeWindowRef m_kTemplate;
  GuiLVDataPage m_kPage;
  std::vector<GeWindowRef> m_kRows;
  std::vector<std::vector<GeWindowRef>> m_kColumns;
  int32_t m_iVisibleRows = 0;
  std::unique_ptr<GeBuiltInScroll> m_pkBuiltInScroll;
  std::vector<GeWindowRef> m_kClones;
  int32_t m_iStripeCount = 0;
  float m_fRowHeight = 0.0f;
  bool m_bShowCross = true;
  bool m_bHandleKeyEnter = true;
  std::unique_ptr<GeListSizeRecord> m_pkScrollRoom;
};

class GuiListviewPropertySet : public GeWindowPropertySet {
public:
  static GuiListviewPropertySet* Instance();

protected:
  GuiListviewPropertySet();
};

class GuiListviewItemPropertySet : public GeWindowPropertySet {
public:
  static GuiListviewItemPropertySet* Instance();

protected:
  GuiListviewItemPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GuiListview);
GE_DECLARE_WINDOW_FACTORY(GuiListviewItem);
