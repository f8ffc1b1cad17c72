// The self-drawn push button: an image and a text style for each of five states (normal, hover,
// push, disable, toggle), an optional flash between normal and hover, and the click 401 with
// its button id; and the mouse adapter, a button that passes every mouse event on to a target.
#pragma once
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeUIButton : public GeWindow {
public:
  enum State : int32_t { kNormal = 0, kHover = 1, kPush = 2, kDisable = 3, kToggle = 4, kStateCount = 5 };

  explicit GeUIButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  bool IsResourceReady() override;
  void RequestResource() override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void Update(float seconds) override;
  bool IsSelfDrawn() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;
  void CopyContentTo(GeWindow* target) override;

  // Null selects the state's default image.
  void SetNormalImage(GeImage* image) { SetStateImage(kNormal, image); }
  void SetHoverImage(GeImage* image) { SetStateImage(kHover, image); }
  void SetPushImage(GeImage* image) { SetStateImage(kPush, image); }
  void SetDisableImage(GeImage* image) { SetStateImage(kDisable, image); }
  void SetToggleImage(GeImage* image) { SetStateImage(kToggle, image); }
  void SetStateImage(int32_t state, GeImage* image);
  // True: every state takes its default image; false: no images at all.
  void SetBackground(bool on);
  // The five images from one name.
  void SetStateImageName(const std::string& name);
  // The property text of a state's image ("" for none or the default one; hover, push and
  // disable fall back to the normal image's name when they have none).
  std::string GetStateImageName(int32_t state) const;
  GeImage* GetStateImage(int32_t state) const;
  const GeStyleEntry& GetTextStyle(int32_t state) const;

  void SetFlashInterval(float seconds);
  float GetFlashInterval() const { return m_fFlashInterval; }
  bool IsFlashing() const { return m_bFlashing; }
  int32_t GetState() const { return m_iState; }
  void SetPushState(bool on) { m_bPushState = on; }
  bool GetPushState() const { return m_bPushState; }
  void SetToggleState(bool on) { m_bToggleState = on; }
  bool GetToggleState() const { return m_bToggleState; }
  void SetTextOffset(const GePoint& offset) { m_kTextOffset = offset; }
  const GePoint& GetTextOffset() const { return m_kTextOffset; }
  void SetButtonId(int32_t id) { m_iButtonId = id; }
  int32_t GetButtonId() const { return m_iButtonId; }
  // The state whose look the screen pass draws.
  int32_t GetDrawnState();

protected:
  // The text rectangle from base: shifted 1 right and down while pushed, then by the offset.
  GeRect TextRect(const GeRect& base) const;

  struct Look {
    GeStyleEntry style;
    GeCountedPtr<GeImage> image;
    bool isDefault = false;
  };
  Look m_akLooks[kStateCount];
  int32_t m_iState = kNormal;
  bool m_bPressed = false;
  bool m_bFlashing = false;
  float m_fFlashElapsed = 0.0f;
  float m_fFlashInterval = 0.0f;
  bool m_bPushState = false;
  bool m_bToggleState = false;
  GePoint m_kTextOffset;
  int32_t m_iButtonId = 0;
};

// A button that hands each mouse event on to its target after its own handling, with itself as
// the event's related window. The target is kept by handle.
class GeMouseAdapter : public GeUIButton {
public:
  explicit GeMouseAdapter(const char* name) : GeUIButton(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseDoubleClick(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  void SetTarget(GeWindow* target) { m_uiTarget = target ? target->GetHandle() : 0; }
  // Null when none is set or it was released.
  GeWindow* GetTarget() const;

private:
  // After the adapter's own handling: the event goes on to the live target.
  template <class Handler>
  void PassOn(GeMouseArgs& args, const GeWindowRef& self, Handler handler);

  uint32_t m_uiTarget = 0;
};

class GeUIButtonPropertySet : public GeWindowPropertySet {
public:
  static GeUIButtonPropertySet* Instance();

protected:
  GeUIButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIButton);
GE_DECLARE_WINDOW_FACTORY(GeMouseAdapter);
