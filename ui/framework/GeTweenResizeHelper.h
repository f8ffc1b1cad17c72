// Lets a panel grow or shrink with a translate tween between the heights two item counts need,
// keeping its bottom edge. The windows are kept by handle, so a window gone is never touched.
#pragma once
#include <cstdint>

class GeUITranslateTween;
class GeWindow;

class GeTweenResizeHelper {
public:
  // Empties all five fields.
  void Clear();
  // The target is the tween's parent now.
  void Init(GeUITranslateTween* tween, GeWindow* extra, int32_t itemsPerRow, int32_t rowHeight);
  // Rows for the count (at least minRows when minRows > 0) times the row height, plus the extra
  // window's height cut to a whole number.
  int32_t GetHeightForCount(int32_t minRows, int32_t count);
  // Starts the tween from the height for fromCount to the height for toCount; false when a
  // window is missing or the target already has the end rect.
  bool ResizeForCounts(int32_t fromCount, int32_t toCount, int32_t minRows);

  GeUITranslateTween* GetTween() const;
  GeWindow* GetExtraWindow() const;
  GeWindow* GetTarget() const;
  int32_t GetItemsPerRow() const { return m_iItemsPerRow; }
  int32_t GetRowHeight() const { return m_iRowHeight; }

private:
  uint32_t m_uiTween = 0;
  uint32_t m_uiExtra = 0;
  uint32_t m_uiTarget = 0;
  int32_t m_iItemsPerRow = 0;
  int32_t m_iRowHeight = 0;
};
