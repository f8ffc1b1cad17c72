// The full-screen overlay that labels world objects at their screen positions: up to 256 name
// labels laid out in screen rows so that they do not overlap, a separate tip label for the object
// under the mouse, and the press and hover messages of the labels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeFont;
class GeImage;

// One world object as the game hands it over.
struct GeGoodsCaptionItem {
  uint64_t id = 0;
  std::string name;
  float x = 0.0f;
  float y = 0.0f;
  GeColor colour{0.0f, 0.0f, 0.0f, 0.0f};
  int32_t kind = 0;  // 0 clickable, 1 and 2 shown only
  int32_t visible = 0;
  // The game's second routine: the colour becomes opaque (the argument is not used).
  void SetOpaque(int32_t) { colour.a = 1.0f; }
};

struct GeGoodsCaptionLabel {
  std::string text;
  GeRect rect;
  GeRect textRect;
  uint64_t id = 0;
  int32_t state = 0;
  int32_t kind = 0;
  GeColor colourA, colourB, colourC;
  GePoint anchor;  // the object's screen position when the label was made
  GePoint base;    // positions at placement, from which moves are computed
  GePoint textBase;
};

class GeGoodsCaption : public GeWindow {
public:
  static constexpr int32_t kMaxLabels = 256;
  static constexpr int32_t kMaxRows = 65536;
  // Label states; each selects a background image.
  enum State : int32_t { kKind0 = 0, kKind1 = 1, kHovered = 2, kPressed = 3, kKind2 = 4, kStateCount = 5 };

  explicit GeGoodsCaption(const char* name);
  ~GeGoodsCaption() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void Draw() override;
  // A label of kind 0 lies at the point.
  virtual bool HitLabel(const GePoint& point);

  // Font, rows and images; false without a font or an image.
  bool Init();
  // Rebuilds every label; false when initialisation fails.
  bool SetItems(const std::vector<GeGoodsCaptionItem>& items);
  // Moves the labels to their objects' new positions without a new layout (at most 255 stay).
  void UpdatePositions(const std::vector<GeGoodsCaptionItem>& items);
  void ResetStates();
  void ApplyLockedHighlight();
  // The first placed label at the point; null for none.
  GeGoodsCaptionLabel* LabelAt(const GePoint& point);
  // Hides the window and empties the labels.
  void Clear();
  void ShowTip(const char* text, const GePoint& position, uint64_t id, const GeColor& colour);
  void MoveTip(const GePoint& position);
  // Hides the tip of that id; all ones hide it always.
  void HideCaption(uint64_t id);
  void SetLocked(uint64_t id);
  void ClearLocked() { m_ullLockedId = 0; }
  void SetHover(uint64_t id);

  int32_t GetLabelCount() const { return m_iLabelCount; }
  const GeGoodsCaptionLabel& GetLabel(int32_t index) const { return m_akLabels[size_t(index)]; }
  bool IsInitialised() const { return m_bInitialised; }
  float GetRowHeight() const { return m_fRowHeight; }
  float GetRowCount() const { return m_fRowCount; }
  bool IsTipVisible() const { return m_bTipVisible; }
  const GeRect& GetTipRect() const { return m_kTipRect; }
  uint64_t GetHoverId() const { return m_ullHoverId; }
  uint64_t GetLockedId() const { return m_ullLockedId; }

  // The margins (top, right, bottom, left) of the labels in a state.
  static const float* GetMargins(int32_t state);
  static float GetTileMargin();
  // Kind 4: the state-4 margins; any other kind: the normal ones and the tile margin.
  static void SetTileMargin(int32_t kind, float top, float right, float bottom, float left);
  // The defaults again.
  static void ResetTileMargins();

private:
  // A label waiting in a row: its rectangle and the object it belongs to; the label itself is
  // made only when it is placed.
  struct RowEntry {
    GeRect rect;
    const GeGoodsCaptionItem* item;
  };
  void LayoutRow(size_t row);
  void Place(const RowEntry& entry);
  void MoveUp(RowEntry entry, size_t row);
  static int32_t RestingState(int32_t kind);

  std::vector<GeGoodsCaptionLabel> m_akLabels;  // kMaxLabels entries
  std::vector<GeGoodsCaptionLabel> m_kMovedLabels;
  int32_t m_iLabelCount = 0;
  GeCountedPtr<GeImage> m_apkImages[kStateCount];
  bool m_bInitialised = false;
  GeRect m_kScreenRectAtInit;
  float m_fRowCount = 0.0f;
  float m_fRowHeight = 0.0f;
  std::vector<std::vector<RowEntry>> m_kRows;
  GeFont* m_pkCaptionFont = nullptr;  // not owned
  bool m_bTipVisible = false;
  uint64_t m_ullTipId = 0;
  std::string m_kTipText;
  GeColor m_kTipColour;
  GeRect m_kTipRect;
  int32_t m_iAvailableWidth = 2048;
  bool m_bResizing = false;
  uint64_t m_ullHoverId = 0;
  uint64_t m_ullLockedId = 0;
};

GE_DECLARE_WINDOW_FACTORY(GeGoodsCaption);

