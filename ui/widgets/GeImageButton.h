// The look-drawn button with four images read by its skin, an optional flash between the
// "Normal" and "Hover" looks, and click-through on the transparent parts of its normal image.
#pragma once
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeStaticImage.h"

class GeImageButton : public GeButton {
public:
  explicit GeImageButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  bool IsResourceReady() override;
  void RequestResource() override;
  void OnMouseDown(GeMouseArgs& args) override;
  void Update(float seconds) override;
  bool HitTest(const GePoint& point) override;
  void OnLoaded() override;
  std::string GetLookState() override;
  void AutoSize() override;

  void SetNormalImage(GeImage* image);
  void SetHoverImage(GeImage* image);
  void SetPushImage(GeImage* image);
  void SetDisableImage(GeImage* image);
  GeCountedPtr<GeImage> GetNormalImage() const { return m_pkNormal; }
  // These fall back to the normal image.
  GeCountedPtr<GeImage> GetHoverImage() const { return m_pkHover ? m_pkHover : m_pkNormal; }
  GeCountedPtr<GeImage> GetPushImage() const { return m_pkPush ? m_pkPush : m_pkNormal; }
  GeCountedPtr<GeImage> GetDisableImage() const { return m_pkDisable ? m_pkDisable : m_pkNormal; }
  // The four images from one name (the empty name clears them).
  void SetStateImageName(const std::string& name);
  // Nothing before the window is loaded; then the mask of the normal image while the test is on.
  void RebuildAlphaMask();
  void SetAlphaTest(bool on);
  bool GetAlphaTest() const { return m_bAlphaTest; }
  void SetFlashInterval(float seconds);
  float GetFlashInterval() const { return m_fFlashInterval; }
  const GeAlphaMask& GetAlphaMask() const { return m_kAlphaMask; }

private:
  GeCountedPtr<GeImage> m_pkNormal;
  GeCountedPtr<GeImage> m_pkHover;
  GeCountedPtr<GeImage> m_pkPush;
  GeCountedPtr<GeImage> m_pkDisable;
  GeAlphaMask m_kAlphaMask;
  bool m_bAlphaTest = false;
  bool m_bFlashing = false;
  float m_fFlashElapsed = 0.0f;
  float m_fFlashInterval = 0.0f;
  std::string m_kFlashLook;
};

class GeImageButtonPropertySet : public GeWindowPropertySet {
public:
  static GeImageButtonPropertySet* Instance();

protected:
  GeImageButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeImageButton);
