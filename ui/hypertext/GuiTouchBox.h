// The touch box: an area that shows its Normal, Hover or Push image by the mouse, swallows the
// press, lets the release through as the ordinary mouse-up message (103 or 104) and has its direct
// children pass their mouse messages up to it, so that the area reacts as one.
#pragma once
#include <cstdint>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeImage;

class GuiTouchBox : public GeWindow {
public:
  enum Image { kNormal = 0, kHover, kPush, kDisable, kImageCount };

  explicit GuiTouchBox(const char* name);
  ~GuiTouchBox() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnLoaded() override;
  void Draw() override;

  GeImage* GetImage(int32_t slot) const;
  // A null image leaves the slot as it is.
  void SetImage(int32_t slot, GeCountedPtr<GeImage> image);
  // 0 normal, 1 hover, 2 pushed.
  int32_t GetState() const { return m_iState; }

private:
  GeCountedPtr<GeImage> m_akImages[kImageCount];
  int32_t m_iState = kNormal;
};

class GuiTouchBoxPropertySet : public GeWindowPropertySet {
public:
  static GuiTouchBoxPropertySet* Instance();

protected:
  GuiTouchBoxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GuiTouchBox);
