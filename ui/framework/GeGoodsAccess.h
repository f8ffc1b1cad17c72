// The goods button as the framework sees it. The goods container makes its button by the type
// name "GeGoodsButton" and drives it through this interface; the input routing shows the dragged
// look through it. The button itself lives with the standard widgets.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"

class GeImage;

class GeGoodsButtonAccess {
public:
  // State bits the button draws (0 to 22) and the last bit it stores.
  static constexpr uint32_t kSelectedBit = 0;
  static constexpr uint32_t kPickedBit = 1;
  static constexpr uint32_t kLastStateBit = 25;

  virtual ~GeGoodsButtonAccess() = default;
  // Replaces the icon (null for none) and rebuilds the layers.
  virtual void SetIcon(GeImage* image) = 0;
  virtual void SetGoodsId(uint64_t id) = 0;
  virtual uint64_t GetGoodsId() const = 0;
  virtual void SetDraggable(bool on) = 0;
  virtual uint32_t GetStateFlags() const = 0;
  // All bits at once, without a rebuild.
  virtual void SetStateFlags(uint32_t flags) = 0;
  // Bits above kLastStateBit do nothing; otherwise the bit is set or cleared and the layers rebuilt.
  virtual void SetStateBit(uint32_t bit, bool on) = 0;
  virtual void RebuildStateLayers() = 0;
  virtual void SetHighlight(const GeColor& colour) = 0;
  virtual void ClearHighlight() = 0;
  // The "Number" user property: "" for -1, "?" above 9999, else the count.
  virtual void SetNumber(int32_t count) = 0;
  virtual void ClearNumber() = 0;
  virtual void SetSelectValue(int32_t value) = 0;
  virtual int32_t GetSelectValue() const = 0;
  // Resets the overlay components the panels attached.
  virtual void ResetOverlays() = 0;
};
