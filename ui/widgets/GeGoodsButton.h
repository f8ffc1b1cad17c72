// The item icon inside a goods container: its look drawn as a base state, one overlay state per
// state bit and an optional highlight image, and its mouse input turned into goods clicks,
// group selection, drags that the interface module carries and drops reported by what lies
// under the cursor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/GeGoodsAccess.h"
#include "ui/framework/GeLookNFeelComponents.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeGoodsButton : public GeWindow, public GeGoodsButtonAccess {
public:
  // Drawn layers: 0 to 22 the state bits, then these.
  static constexpr uint32_t kLayerDisable = 23;
  static constexpr uint32_t kLayerHover = 24;
  static constexpr uint32_t kLayerBase = 25;
  static constexpr uint32_t kLayerCount = 26;
  // Moves and releases closer than this to the press are no drag.
  static constexpr float kDragDistance = 19.0f;
  // The look-and-feel state of a layer; null from kLayerCount on.
  static const char* LayerStateName(uint32_t layer);

  explicit GeGoodsButton(const char* name);
  ~GeGoodsButton() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetEnable(bool enable) override;
  // Also true while the button is the module's goods drag source.
  bool IsVisible(bool withAncestors) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void Render() override;
  void OnLoaded() override;
  void Draw() override;
  void AutoSize() override;
  void CopyContentTo(GeWindow* target) override;

  // ---- GeGoodsButtonAccess
  void SetIcon(GeImage* image) override;
  void SetGoodsId(uint64_t id) override { m_ullGoodsId = id; }
  uint64_t GetGoodsId() const override { return m_ullGoodsId; }
  void SetDraggable(bool on) override { m_bDraggable = on; }
  uint32_t GetStateFlags() const override { return m_uiStateFlags; }
  void SetStateFlags(uint32_t flags) override { m_uiStateFlags = flags; }
  void SetStateBit(uint32_t bit, bool on) override;
  void RebuildStateLayers() override;
  void SetHighlight(const GeColor& colour) override;
  void ClearHighlight() override;
  void SetNumber(int32_t count) override;
  void ClearNumber() override;
  void SetSelectValue(int32_t value) override { m_iSelectValue = value; }
  int32_t GetSelectValue() const override { return m_iSelectValue; }
  void ResetOverlays() override { GeUIComponent::ResetMap(m_kOverlays); }
  // One flag of the state word set or cleared, then the layers rebuilt: picked (0x2), selected
  // (0x4), unusable (0x8), red (0x20), the state mark (0x40).
  void SetPickedFlag(bool on) { SetFlagAndRebuild(0x2u, on); }
  void SetSelectedFlag(bool on) { SetFlagAndRebuild(0x4u, on); }
  void SetRedFlag(bool on) { SetFlagAndRebuild(0x20u, on); }
  void SetStateFlag(bool on) { SetFlagAndRebuild(0x40u, on); }
  void SetUnusableMark(bool on) { SetFlagAndRebuild(0x8u, on); }

  GeCountedPtr<GeImage> GetIcon() const { return m_pkIcon; }
  bool IsDraggable() const { return m_bDraggable; }
  bool IsDragArmed() const { return m_bDragArmed; }
  void SetHover(bool on);
  bool GetHover() const { return m_bHover; }
  bool IsHighlightOn() const { return m_bHighlightOn; }
  const GeColor& GetHighlightColor() const { return m_kHighlightColour; }
  // Handles of the containers whose goods form one selection group.
  void SetSelectGroup(std::vector<uint32_t> containers) { m_kSelectGroup = std::move(containers); }
  const std::vector<uint32_t>& GetSelectGroup() const { return m_kSelectGroup; }
  const std::vector<uint32_t>& GetLayers() const { return m_kLayers; }
  GeUIComponent::Map& Overlays() { return m_kOverlays; }
  // The parent container's slot index; -1 outside a container.
  int32_t GetSlotIndex() const;

private:
  void SetFlagAndRebuild(uint32_t flag, bool on) {
    m_uiStateFlags = on ? m_uiStateFlags | flag : m_uiStateFlags & ~flag;
    RebuildStateLayers();
  }
  void DrawLayer(uint32_t layer, bool canvasPass);
  void DrawHighlight(const GeRect& rect, const GeRect& clip, float alpha);
  void Drop(const GeMouseArgs& args);
  void PostGoods(uint32_t msg, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam, uint32_t form);

  bool m_bDragArmed = false;
  GeCountedPtr<GeImage> m_pkIcon;
  uint64_t m_ullGoodsId = 0;
  bool m_bHover = false;
  bool m_bDraggable = true;
  std::vector<uint32_t> m_kSelectGroup;
  int32_t m_iSelectValue = 0;
  GeCountedPtr<GeImage> m_pkHighlightImage;
  bool m_bHighlightOn = false;
  GeColor m_kHighlightColour{0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<uint32_t> m_kLayers;
  uint32_t m_uiStateFlags = 0;
  GeUIComponent::Map m_kOverlays;
};

class GeGoodsButtonPropertySet : public GeWindowPropertySet {
public:
  static GeGoodsButtonPropertySet* Instance();

protected:
  GeGoodsButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeGoodsButton);

// Native entry points of the goods button script functions. A handle may name the button or its
// container; false when it names neither.
bool AxSetGoodsButtonState(uint32_t button, uint32_t bit, bool on);
bool AxSetGoodsButtonHover(uint32_t button, bool on);
bool AxClearContainerHighlight(uint32_t button);
