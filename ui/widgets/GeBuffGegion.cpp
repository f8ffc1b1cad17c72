/*
 * Shows one slot as two layers, the icon first and the frame over it, either on the screen in Draw
 * or into the window's canvas in IsSelfDrawn. SetBuff replaces icon and identity together, and
 * SetDebuff only chooses which frame both paths use.
 */
#include "ui/widgets/GeBuffGegion.h"

#include "engine/screen/GeCanvas.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeBuffGegion::ms_kClass = {"GeBuffGegion", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeBuffGegion)

GeBuffGegion::GeBuffGegion(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::AlignPixel;
  m_pkPropertySet = GeBuffGegionPropertySet::Instance();
  // Both frames are fetched once here, so switching between them later is a pointer assignment.
  BuffFrame = GeUIResImage(13);
  DebuffFrame = GeUIResImage(14);
  Frame = BuffFrame;
}

int32_t GeBuffGegion::SetBuff(const char* iconName, uint32_t idLow, uint32_t idHigh, uint32_t typeId) {
  const std::string name = iconName ? iconName : "";
  // All four values must match. The same icon with a new instance id goes on to the lookup and
  // returns 0.
  if (name == IconName && idLow == InstanceIdLow && idHigh == InstanceIdHigh && typeId == TypeId) return 1;
  const std::string imageName = GeMakeIconImageName(name, true);
  GeCountedPtr<GeImage> image = imageName.empty() ? GeCountedPtr<GeImage>() : GeImageFromName(imageName);
  // Leaves before any field is written, so the old icon never ends up paired with the new ids.
  if (!image) return 2;
  Icon = image;
  IconName = name;
  InstanceIdLow = idLow;
  InstanceIdHigh = idHigh;
  TypeId = typeId;
  return 0;
}

void GeBuffGegion::SetDebuff(bool on) {
  Debuff = on;
  Frame = on ? DebuffFrame : BuffFrame;
}

void GeBuffGegion::Draw() {
  if (!m_bVisible) return;
  const float a = GetAlpha(true);
  const GeColor colour{1.0f, 1.0f, 1.0f, a};
  if (Icon) {
    GeRect rect = m_kScreenRect, clip = m_kClippedScreenRect;
    rect.Shrink(Margin);
    clip.Shrink(Margin);
    Icon->Draw(rect, clip, colour, 3, 3, 0.0f, GeSize{}, nullptr);
  }
  if (Frame) Frame->Draw(m_kScreenRect, m_kClippedScreenRect, colour, 3, 3, 0.0f, GeSize{}, nullptr);
  GeWindow::Draw();
}

bool GeBuffGegion::IsSelfDrawn() {
  // Every path of this method returns true, including a hidden slot and one without a canvas.
  if (!IsVisible(true)) return true;
  GeCanvas* canvas = GetCanvas();
  if (!canvas) return true;
  const float a = GetAlpha(true);
  const GeColor colour{1.0f, 1.0f, 1.0f, a};
  // A fixed clip from the canvas origin replaces the window's own clipped rectangle, so clipping
  // inherited from a parent does not crop the slot here.
  const GeRect clip{0.0f, 0.0f, 4096.0f, 4096.0f};
  if (Icon) {
    GeRect rect = m_kCanvasRect;
    rect.Shrink(Margin);
    canvas->DrawImage(Icon.Get(), rect, clip, colour, 3, 3, GeSize{});
  }
  if (Frame) canvas->DrawImage(Frame.Get(), m_kCanvasRect, clip, colour, 3, 3, GeSize{});
  return true;
}

GeBuffGegionPropertySet* GeBuffGegionPropertySet::Instance() {
  static GeBuffGegionPropertySet set;
  return &set;
}

GeBuffGegionPropertySet::GeBuffGegionPropertySet() {
  using W = GeBuffGegion;
  Add(GeMakeWidgetProperty<W>(
      "Debuff", [](W* w, const char* t) { w->SetDebuff(TextToBool(t)); },
      [](W* w) { return BoolToText(w->Debuff); }));
  Add(GeMakeWidgetProperty<W>(
      "Margin", [](W* w, const char* t) { w->Margin = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->Margin); }));
}
