// The plot of a farming screen: a soil image with a plant image over it (each with a hover
// variant), an optional light on the soil, and a hit area taken from the opaque pixels of the
// plant or of a soil hot-spot image. A left click that does not move the mouse posts 2701.
#pragma once
#include "ui/widgets/GeStaticImage.h"

class GeFarmButton : public GeWindow {
public:
  explicit GeFarmButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  bool HitTest(const GePoint& point) override;
  void Draw() override;

  void SetPlantImage(GeImage* image);
  void SetPlantHoverImage(GeImage* image) { m_pkPlantHover = image; }
  void SetSoilImage(GeImage* image) { m_pkSoil = image; }
  void SetSoilHoverImage(GeImage* image) { m_pkSoilHover = image; }
  void SetSoilHotspotImage(GeImage* image);
  void SetSoilLightImage(GeImage* image) { m_pkSoilLight = image; }
  GeCountedPtr<GeImage> GetPlantImage() const { return m_pkPlant; }
  GeCountedPtr<GeImage> GetPlantHoverImage() const { return m_pkPlantHover; }
  GeCountedPtr<GeImage> GetSoilImage() const { return m_pkSoil; }
  GeCountedPtr<GeImage> GetSoilHoverImage() const { return m_pkSoilHover; }
  GeCountedPtr<GeImage> GetSoilHotspotImage() const { return m_pkSoilHotspot; }
  GeCountedPtr<GeImage> GetSoilLightImage() const { return m_pkSoilLight; }
  void SetPlantColor(const GeColor& c) { m_kPlantColor = c; }
  const GeColor& GetPlantColor() const { return m_kPlantColor; }
  void SetSoilColor(const GeColor& c) { m_kSoilColor = c; }
  const GeColor& GetSoilColor() const { return m_kSoilColor; }
  void SetPlantTest(bool on) { m_bPlantTest = on; }
  bool GetPlantTest() const { return m_bPlantTest; }
  void SetShowLight(bool on) { m_bShowLight = on; }
  bool GetShowLight() const { return m_bShowLight; }
  bool GetHover() const { return m_bHover; }
  const GeAlphaMask& GetPlantMask() const { return m_kPlantMask; }
  const GeAlphaMask& GetSoilMask() const { return m_kSoilMask; }

private:
  void DrawImage(const GeCountedPtr<GeImage>& image, const GeColor& colour);

  GeAlphaMask m_kPlantMask;
  GeAlphaMask m_kSoilMask;
  bool m_bHover = false;
  GeCountedPtr<GeImage> m_pkPlant;
  GeCountedPtr<GeImage> m_pkPlantHover;
  GeCountedPtr<GeImage> m_pkSoil;
  GeCountedPtr<GeImage> m_pkSoilHover;
  GeCountedPtr<GeImage> m_pkSoilHotspot;
  GeCountedPtr<GeImage> m_pkSoilLight;
  GeColor m_kPlantColor{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor m_kSoilColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool m_bPlantTest = true;
  bool m_bShowLight = false;
};

class GeFarmButtonPropertySet : public GeWindowPropertySet {
public:
  static GeFarmButtonPropertySet* Instance();

protected:
  GeFarmButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeFarmButton);
