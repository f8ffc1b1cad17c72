// Forms (layout groups shown and hidden as one). Least form: the class
// records, the display space and the frozen flag with their properties, raising to the top and
// Tab order.
#pragma once
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeForm : public GeWindow {
public:
  explicit GeForm(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  int32_t GetSpace() const { return m_iSpace; }
  // Only 0, 1 or 2 are stored.
  void SetSpace(int32_t space) {
    if (space >= 0 && space <= 2) m_iSpace = space;
  }
  bool IsFrozen() const { return m_bFrozen; }
  void SetFrozen(bool frozen) { m_bFrozen = frozen; }
  // Space 0 and spaces above 2 always; 1 and 2 while the root shows them.
  bool IsInCurrentSpace() override;
  void BringToFront() override { AdjustToTop(true, false); }
  // Under the root only: to the front of the draw list, the front event, "FormAdjustedToTop".
  void AdjustToTop(bool notify, bool force);
  // The descendants with FocusMode 1, in descendant order.
  void BuildFocusList();
  // Tab from the window: the next qualifying window of the focus list takes the focus.
  void FocusNext(uint32_t window);
  const std::vector<uint32_t>& GetFocusList() const { return m_kFocusList; }
  Event<void(int)>& FrontEvent() { return m_kFrontEvent; }

private:
  int32_t m_iSpace = 1;
  bool m_bFrozen = false;
  std::vector<uint32_t> m_kFocusList;
  Event<void(int)> m_kFrontEvent;
};

GE_DECLARE_WINDOW_FACTORY(GeForm);

class GeFormPropertySet : public GeWindowPropertySet {
public:
  static GeFormPropertySet* Instance();

protected:
  GeFormPropertySet();
};

// The base of push buttons. Least form: the class record and the button flags.
class GeButtonBase : public GeWindow {
public:
  explicit GeButtonBase(const char* name) : GeWindow(name) { m_uiFlags |= 0xa00; }
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
};
