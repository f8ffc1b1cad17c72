// The goods slot window (bag, equipment, shortcut and shop cells): it holds at most one goods
// button, made by type name when goods are first shown, draws its look in five states and
// forwards tooltip texts, state bits, numbers and colours to the button.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeGoodsButtonAccess;

class GeContainer : public GeWindow {
public:
  explicit GeContainer(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnLoaded() override;
  // "Disable", "Empty", "EmptyHover", "Normal" or "NormalHover".
  std::string GetLookState() override;
  void CopyContentTo(GeWindow* target) override;

  // False when nothing changed or the icon does not resolve (then nothing is stored either);
  // id 0 empties the slot.
  bool SetGoods(uint64_t id, const char* iconName, int32_t count, int32_t kind);
  // Keeps the kind.
  void ClearGoods();
  // The first child (the goods button), null without children.
  GeWindow* GetGoodsButton() const { return GetChild(0); }
  uint64_t GetGoodsId() const { return m_ullGoodsId; }
  int32_t GetGoodsKind() const { return m_iKind; }
  int32_t GetGoodsCount() const { return m_iCount; }
  // A name of the "Icons" imageset without extension.
  const std::string& GetIconName() const { return m_kIconName; }
  void SetSlotIndex(int32_t index) { m_iSlotIndex = index; }
  int32_t GetSlotIndex() const { return m_iSlotIndex; }
  // Dragged goods are over the container.
  void SetHover(bool on);
  bool GetHover() const { return m_bHover; }
  void SetEmptyLook(bool on) { m_bEmptyLook = on; }
  bool GetEmptyLook() const { return m_bEmptyLook; }
  void SetTipsEnabled(bool on) { m_bTipsEnabled = on; }
  bool GetTipsEnabled() const { return m_bTipsEnabled; }
  void SetMargin(int32_t margin) { m_iMargin = margin; }
  int32_t GetMargin() const { return m_iMargin; }

  // Texts given while tips are off, or without a button, are dropped.
  void SetGoodsTooltipText(const char* text);
  void SetGoodsDynamicTooltip(const char* text);
  void SetGoodsButtonFlag(uint8_t flag);
  uint8_t GetGoodsButtonFlag() const { return m_ucGoodsButtonFlag; }
  void SyncGoodsButtonFlag();
  // These do nothing without a goods button.
  void SetGoodsSelected(bool on);
  // Bits above 25 do nothing.
  void SetGoodsStateBit(uint32_t bit, bool on);
  void SetGoodsBit17(bool on);
  void SetGoodsBit16();
  void ClearGoodsBit16();
  // Hexadecimal ARGB.
  void SetGoodsColor(const char* text);
  void SetGoodsNumber(int32_t count);
  void ClearGoodsNumber();
  void SetGoodsSelectValue(int32_t value);
  // 0 without a goods button.
  int32_t GetGoodsSelectValue() const;

private:
  GeGoodsButtonAccess* Button() const;

  uint64_t m_ullGoodsId = 0;
  int32_t m_iKind = 0;
  std::string m_kIconName;
  int32_t m_iCount = 0;
  int32_t m_iSlotIndex = 0;
  bool m_bHover = false;
  bool m_bEmptyLook = false;
  bool m_bTipsEnabled = true;
  int32_t m_iMargin = 1;
  uint8_t m_ucGoodsButtonFlag = 1;
};

class GeContainerPropertySet : public GeWindowPropertySet {
public:
  static GeContainerPropertySet* Instance();

protected:
  GeContainerPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeContainer);

// Native entry points of the container script functions: each looks the handle up and does
// nothing (false) unless it names a container.
bool AxSetContainerSelect(uint32_t container, bool on);
bool AxContainerSetState(uint32_t container, uint32_t bit, bool on);
bool AxClearContainerNum(uint32_t container);
bool AxSetContainerTipsEnable(uint32_t container, bool on);
