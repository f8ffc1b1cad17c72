// The picture window: one image placed by two formats, tinted, rotated or mirrored, optionally
// keeping its imageset in use ("Lock") and letting presses on transparent pixels through
// ("AlphaTest"). GeAlphaMask is the alpha look-up the image buttons share.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

// An image's rectangle within its imageset's alpha copy. It holds the image and reads the alpha
// data at each test, so a copy the imageset has dropped is never read.
class GeAlphaMask {
public:
  // Empties the mask, then takes the image's rectangle when the image gives alpha data now.
  void Build(GeImage* image);
  void Clear() { *this = GeAlphaMask(); }
  // Also empty once the image no longer gives alpha data.
  bool IsEmpty() const;
  // Transparent unless both ratios lie strictly between 0 and 1 and the pixel is opaque.
  bool IsTransparentAtRatio(float fx, float fy) const;
  // Transparent when empty, outside the rectangle or the data, or below alpha 80.
  bool IsTransparentAt(int32_t x, int32_t y) const;
  int32_t GetX() const { return m_iX; }
  int32_t GetY() const { return m_iY; }
  int32_t GetWidth() const { return m_iWidth; }
  int32_t GetHeight() const { return m_iHeight; }

private:
  GeCountedPtr<GeImage> m_pkImage;
  int32_t m_iX = 0;
  int32_t m_iY = 0;
  int32_t m_iWidth = 0;
  int32_t m_iHeight = 0;
};

// True when the window has no area; emptyAnswer when the mask is empty; else the mask's answer
// at the point's relative position in the window's screen rect.
bool IsWindowPointTransparent(const GeWindow* window, const GePoint& point, const GeAlphaMask& mask, bool emptyAnswer);

class GeStaticImage : public GeWindow {
public:
  explicit GeStaticImage(const char* name);
  ~GeStaticImage() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  bool IsResourceReady() override;
  void RequestResource() override;
  void OnMouseDown(GeMouseArgs& args) override;
  bool IsSelfDrawn() override;
  void Draw() override;
  std::string GetLookState() override { return GeEnableLookState(this); }
  void AutoSize() override;

  void SetImageObject(GeImage* image);
  // A new reference to the image shown.
  GeCountedPtr<GeImage> GetImageObject() const { return m_pkImage; }
  void SetImageColor(const GeColor& colour);
  const GeColor& GetImageColor() const { return m_kImageColor; }
  void SetWrapFixedSize(float w, float h);
  const GeSize& GetWrapFixedSize() const { return m_kWrapFixedSize; }
  void SetImageVertFormat(uint32_t format);
  void SetImageHorzFormat(uint32_t format);
  uint32_t GetImageVertFormat() const { return m_uiImageVertFormat; }
  uint32_t GetImageHorzFormat() const { return m_uiImageHorzFormat; }
  void SetAlphaTest(bool on);
  bool GetAlphaTest() const { return m_bAlphaTest; }
  // Non-finite angles count as 0.
  void SetRotate(float angle);
  float GetRotate() const { return m_fRotate; }
  // Takes or drops the shown image's use at once, so uses stay balanced.
  void SetLock(bool on);
  bool GetLock() const { return m_bLock; }
  void SetMirror(bool on);
  bool GetMirror() const { return m_bMirror; }
  void SetTexOffset(const GePoint& offset) { m_kTexOffset = offset; }
  const GePoint& GetTexOffset() const { return m_kTexOffset; }
  const GeAlphaMask& GetAlphaMask() const { return m_kAlphaMask; }

private:
  bool IsRotated() const { return m_fRotate < -0.00001f || m_fRotate > 0.00001f; }
  // The tint's alpha becomes the window's accumulated alpha.
  void TakeWindowAlpha();

  GeCountedPtr<GeImage> m_pkImage;
  GeColor m_kImageColor{1.0f, 1.0f, 1.0f, 1.0f};
  float m_fRotate = 0.0f;
  uint32_t m_uiImageVertFormat = 3;
  uint32_t m_uiImageHorzFormat = 3;
  GeAlphaMask m_kAlphaMask;
  bool m_bAlphaTest = false;
  bool m_bLock = false;
  bool m_bMirror = false;
  GeSize m_kWrapFixedSize;
  GePoint m_kTexOffset;
};

class GeStaticImagePropertySet : public GeWindowPropertySet {
public:
  static GeStaticImagePropertySet* Instance();

protected:
  GeStaticImagePropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeStaticImage);
