/*
 * The button keeps its pictures apart from its hit area: the setters of the normal plant image and
 * of the soil hot-spot image also build alpha masks, and HitTest reads only those. The mouse
 * handlers keep the hover flag and post the click, and Draw picks the normal or the hover pictures
 * by that flag. The property set goes through the same setters, so a mask follows its image when a
 * layout file or script changes it.
 */
#include "ui/widgets/GeFarmButton.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeFarmButton::ms_kClass = {"GeFarmButton", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeFarmButton)

GeFarmButton::GeFarmButton(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeFarmButtonPropertySet::Instance();
}

// Image and mask are replaced together, so the hit area matches the image. The hover image has no
// mask; hovering leaves the hit area as it is.
void GeFarmButton::SetPlantImage(GeImage* image) {
  m_pkPlant = image;
  m_kPlantMask.Build(image);
}

void GeFarmButton::SetSoilHotspotImage(GeImage* image) {
  m_pkSoilHotspot = image;
  m_kSoilMask.Build(image);
}

bool GeFarmButton::HitTest(const GePoint& point) {
  // An opaque plant pixel is enough for a hit. With the plant test off, or on a transparent plant
  // pixel, the soil mask decides.
  if (m_bPlantTest && !IsWindowPointTransparent(this, point, m_kPlantMask, true)) return true;
  return !IsWindowPointTransparent(this, point, m_kSoilMask, true);
}

void GeFarmButton::OnMouseUp(GeMouseArgs& args) {
  // The release must be at exactly the press position; a move of one unit already posts nothing.
  if (args.eButton == 1 && HasFlag(GeWindowFlag::Pressed) && args.kMousePosition.x == LastLeftPressPosition.x &&
      args.kMousePosition.y == LastLeftPressPosition.y) {
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
      module->PostUIMessage(2701, m_uiHandle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
  }
  // Comes last, because base handlers may run scripts that destroy this button; nothing of it is
  // touched afterwards. The enter and leave handlers keep the same order.
  GeWindow::OnMouseUp(args);
}

void GeFarmButton::OnMouseEnter(GeMouseArgs& args) {
  m_bHover = true;
  GeWindow::OnMouseEnter(args);
}

void GeFarmButton::OnMouseLeave(GeMouseArgs& args) {
  m_bHover = false;
  GeWindow::OnMouseLeave(args);
}

void GeFarmButton::DrawImage(const GeCountedPtr<GeImage>& image, const GeColor& colour) {
  // An image that was not set is skipped. Draw does not fall back from a missing hover image to
  // the normal one.
  if (!image) return;
  image->Draw(m_kScreenRect, m_kClippedScreenRect, colour, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{},
              nullptr);
}

void GeFarmButton::Draw() {
  if (!m_bVisible) return;
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  // Held for the whole pass: a child's drawing cannot drop them.
  const GeCountedPtr<GeImage> soil = m_bHover ? m_pkSoilHover : m_pkSoil;
  const GeCountedPtr<GeImage> plant = m_bHover ? m_pkPlantHover : m_pkPlant;
  DrawImage(soil, m_kSoilColor);
  // Drawn in white, so the soil colour does not tint the light. Hovering shows it even when
  // ShowLight is off.
  if (m_bHover || m_bShowLight) DrawImage(m_pkSoilLight, white);
  // The base drawing comes between soil and plant, so the plant covers whatever it draws.
  GeWindow::Draw();
  DrawImage(plant, m_kPlantColor);
}

// ---- properties

GeFarmButtonPropertySet* GeFarmButtonPropertySet::Instance() {
  static GeFarmButtonPropertySet set;
  return &set;
}

GeFarmButtonPropertySet::GeFarmButtonPropertySet() {
  using W = GeFarmButton;
  // HoverImage and NormalImage mean the plant; the soil's images carry the Soil prefix.
  Add(GeMakeWidgetProperty<W>(
      "HoverImage", [](W* w, const char* t) { w->SetPlantHoverImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetPlantHoverImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "NormalImage", [](W* w, const char* t) { w->SetPlantImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetPlantImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "SoilHoverImage", [](W* w, const char* t) { w->SetSoilHoverImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetSoilHoverImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "SoilNormalImage", [](W* w, const char* t) { w->SetSoilImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetSoilImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "SoilHotspotImage", [](W* w, const char* t) { w->SetSoilHotspotImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetSoilHotspotImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "SoilLight", [](W* w, const char* t) { w->SetSoilLightImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetSoilLightImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "PlantTest", [](W* w, const char* t) { w->SetPlantTest(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetPlantTest()); }));
  Add(GeMakeWidgetProperty<W>(
      "PlantColor", [](W* w, const char* t) { w->SetPlantColor(GeColorHelper::StringToColor(t)); },
      [](W* w) { return GeColorHelper::ColorToString(w->GetPlantColor()); }));
  Add(GeMakeWidgetProperty<W>(
      "SoilColor", [](W* w, const char* t) { w->SetSoilColor(GeColorHelper::StringToColor(t)); },
      [](W* w) { return GeColorHelper::ColorToString(w->GetSoilColor()); }));
  Add(GeMakeWidgetProperty<W>(
      "ShowLight", [](W* w, const char* t) { w->SetShowLight(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetShowLight()); }));
}
