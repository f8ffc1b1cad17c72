/*
 * Keeps one captioned sign per id and draws them all in a single window as large as the screen.
 * The first new sign triggers Init, which finds the font and background and sizes the window;
 * until that succeeds no sign is stored. Sizes are measured once when a sign is made, and later
 * calls for the same id reuse them. Drawing and hit tests both walk the map in ascending id order.
 */
#include "ui/framework/GePitchCaption.h"

#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

const GeWindowClass GePitchCaption::ms_kClass = {"GePitchCaption", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GePitchCaption)

namespace {

const GeRect kPitchClip{0.0f, 0.0f, 2048.0f, 2048.0f};
// Used for both measuring and drawing. The two must agree, or the background would no longer fit
// its text.
constexpr int32_t kPitchSpacing = -100;
constexpr int kPitchBackgroundImage = 30;

}  // namespace

GePitchCaption::GePitchCaption(const char* name) : GeWindow(name) {}

GePitchCaption::~GePitchCaption() = default;

bool GePitchCaption::Init() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  // The window's own font comes first, then the module's default. The pointer is kept from here
  // on, so a font set on the window later does not reach the signs.
  m_pkSignFont = m_pkFont ? m_pkFont : (module ? module->GetDefaultFont() : nullptr);
  m_pkBackground = GetUIGlobeResImage(kPitchBackgroundImage);
  if (!m_pkSignFont || !m_pkBackground) return false;
  SetVisible(true);
  const GeRect screen = module ? module->GetScreenRect() : GeRect{0.0f, 0.0f, 1024.0f, 768.0f};
  SetSize(GeSize{screen.w, screen.h});
  // Set last, so a failed attempt leaves it false and the next new sign tries again.
  m_bInitialised = true;
  return true;
}

void GePitchCaption::SetSign(uint64_t id, const char* text, const GePoint& position, bool visible,
                             const GeColor& colour) {
  // A known id needs neither Init nor the font: its width and height were fixed when it was made.
  auto it = m_kSigns.find(id);
  if (it != m_kSigns.end()) {
    GePitchSign& s = it->second;
    s.rect.x = position.x - s.rect.w / 2.0f;
    s.rect.y = position.y - s.rect.h / 2.0f - 140.0f;
    s.visible = visible;
    s.colour = colour;
    return;
  }
  if (!m_bInitialised && !Init()) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const float scale = module ? module->GetScreenScale() : 1.0f;
  GePitchSign s;
  s.id = id;
  s.text = text ? text : "";
  // The margin of 20 is split over both sides as the text is centred. At scale 1 a text 80 wide
  // gives a box 100 wide, and at position x 500 its left edge is 450.
  s.rect.w = m_pkSignFont->GetTextWidth(s.text.c_str(), kPitchSpacing) + scale * 20.0f;
  s.rect.h = m_pkSignFont->GetLineHeight() + scale * 20.0f;
  s.rect.x = position.x - s.rect.w / 2.0f;
  s.rect.y = position.y - s.rect.h / 2.0f - scale * 140.0f;
  s.visible = true;
  s.colour = colour;
  m_kSigns.emplace(id, std::move(s));
}

size_t GePitchCaption::RemoveSign(uint64_t id) { return m_kSigns.erase(id); }

bool GePitchCaption::HitSign(const GePoint& point) {
  for (const auto& [id, s] : m_kSigns) {
    if (s.rect.GetPointInRect(point)) return true;
  }
  return false;
}

void GePitchCaption::OnMouseDown(GeMouseArgs& args) {
  for (const auto& [id, s] : m_kSigns) {
    if (!s.rect.GetPointInRect(args.kMousePosition)) continue;
    args.handled = true;
    // The 64-bit id travels as two 32-bit halves, high one first: 0x0000000500000007 is sent as 5
    // and 7. The return after it means overlapping signs post a single message, for the smallest
    // id.
    PostUIMessage(1502, 0, 0, uint32_t(id >> 32), uint32_t(id));
    return;
  }
}

void GePitchCaption::Draw() {
  if (!m_bVisible || !m_pkSignFont) return;
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  // All backgrounds are drawn before any text, so the background of one sign cannot cover the text
  // of another where they overlap.
  for (const auto& [id, s] : m_kSigns) {
    if (!s.visible || s.text.empty() || !m_pkBackground) continue;
    m_pkBackground->Draw(s.rect, kPitchClip, white, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
  }
  for (const auto& [id, s] : m_kSigns) {
    if (!s.visible || s.text.empty()) continue;
    m_pkSignFont->DrawText(s.text.c_str(), s.rect, kPitchClip, &s.colour, 1, 1, 0, nullptr, nullptr, kPitchSpacing, 0,
                           1.0f, nullptr);
  }
}
