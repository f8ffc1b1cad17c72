/*
 * Draws speech bubbles over the heads of speaking units, one bubble for each speaker. LoadConfig
 * collects font, images and arrow offset and passes them to Configure, which alone switches
 * drawing on. SetUnitText stores or replaces a speaker's text, Update ages the bubbles and removes
 * old ones, and Render projects each speaker anew, so a bubble follows its unit. LayOut does the
 * geometry for Render and changes nothing in the bubble.
 */
#include "GameSource/ZQGameLib/ui/AxChatBubble.h"

#include <algorithm>
#include <cmath>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kHeadLift = 50.0f;  // above the actor's head height
// Gap between the anchor and the bottom of the text; the background reaches kPadding further down,
// so it ends 20 above the anchor.
constexpr float kAnchorLift = 30.0f;
constexpr float kPadding = 10.0f;

// The world's speakers: a character with its base record and actor, its head lifted and projected.
bool WorldAnchor(uint64_t speaker, float& x, float& y) {
  Man* man = FindManById(speaker);
  GeActor* actor = man && man->GetBaseInfo() ? man->GetActor() : nullptr;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (!actor || !scene) return false;
  GePoint3 head = actor->GetPosition();
  // Changes a local copy of the position, so the actor itself does not move.
  head.z += float(actor->GetTopHeight()) + kHeadLift;
  return scene->ProjectToScreen(head, x, y);
}

// Null selects WorldAnchor. The pointer is shared by all AxChatBubble objects.
AxChatBubble::AnchorSource g_anchorSource = nullptr;

GeRect CurrentScreenRect() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetScreenRect() : GeRect{};
}

// A single character's width in the font, rounded up.
float CharacterWidth(GeFont& font, char16_t c) {
  const char16_t text[2] = {c, 0};
  float positions[2] = {0.0f, 0.0f};
  // The character and its terminator must both be measured; positions[1], where the terminator
  // starts, is then the width. On any other count the character adds nothing to its line.
  if (font.MeasureCharacters(text, positions, 2, -100) != 2) return 0.0f;
  return std::ceil(positions[1]);
}

}  // namespace

void AxChatBubble::SetAnchorSource(AnchorSource source) { g_anchorSource = source; }

AxChatBubble::AxChatBubble() : m_screen(CurrentScreenRect()) {}

AxChatBubble::~AxChatBubble() = default;

bool AxChatBubble::LoadConfig() {
  // Without the default style there is no font to measure or draw with: no bubble is drawn.
  GeFont* font = nullptr;
  GeTextStyle text;
  const GeStyle* style = GeStyleManager::GetInstance().FindStyle(kDefaultStyle);
  if (style && style->GetFont() && style->GetEntryCount() > 0) {
    font = style->GetFont();
    text = *style->GetEntry(0);
  }
  GeCountedPtr<GeImage> background = GeImageFromName(GeLuaCall("GetChatBubble_BackgroundImage").CallForString(), true);
  GeCountedPtr<GeImage> arrow = GeImageFromName(GeLuaCall("GetChatBubble_ArrowImage").CallForString(), true);
  int32_t offset = 0;
  if (font && background && arrow) {
    const float number = GeLuaCall("GetChatBubble_Offset").CallForNumber();
    // Clamped before the cast, because converting a float outside the int32_t range is undefined;
    // 5000 becomes 1000, and NaN or infinity becomes 0.
    offset = std::isfinite(number) ? int32_t(std::clamp(number, -1000.0f, 1000.0f)) : 0;
  }
  if (!font) g_logUI.Write(GE_LOG_ERROR, "chat bubbles: no style V5_Glob_Text_Left, no bubble is drawn");
  else if (!background || !arrow) g_logUI.Write(GE_LOG_ERROR, "chat bubbles: an image is missing, no bubble is drawn");
  // Called even when something is missing: Configure then clears the configured flag and returns
  // false.
  return Configure(font, text, background, arrow, offset, CurrentScreenRect());
}

bool AxChatBubble::Configure(GeFont* font, const GeTextStyle& style, GeCountedPtr<GeImage> background,
                             GeCountedPtr<GeImage> arrow, int32_t arrowOffset, const GeRect& screen) {
  m_font = font;
  m_style = style;
  m_background = background;
  m_arrow = arrow;
  // Cleared first, so a failed call also ends drawing that an earlier successful one had allowed.
  m_configured = false;
  if (!m_font || !m_background || !m_arrow) return false;
  // Loaded now, so that the first bubble shows its art rather than the loading placeholder.
  m_background->RequestTexture();
  m_arrow->RequestTexture();
  const GeSize size = m_arrow->GetSize();
  m_arrowWidth = size.w;
  m_arrowHeight = size.h;
  m_arrowOffset = arrowOffset;
  m_screen = screen;
  m_configured = true;
  return true;
}

bool AxChatBubble::Anchor(uint64_t speaker, float& x, float& y) const {
  const AnchorSource source = g_anchorSource ? g_anchorSource : &WorldAnchor;
  return source(speaker, x, y) && std::isfinite(x) && std::isfinite(y);
}

bool AxChatBubble::CanShow(uint64_t speaker) const {
  float x = 0.0f, y = 0.0f;
  if (!Anchor(speaker, x, y)) return false;
  const GeRect screen = m_screen.w > 0.0f ? m_screen : CurrentScreenRect();
  // Points on the edge do not count: on a 1920 by 1080 screen, x = 0 or y = 1080 is refused.
  return x > 0.0f && x < screen.w && y > 0.0f && y < screen.h;
}

void AxChatBubble::SetUnitText(uint64_t speaker, const std::string& text, const std::string& style, float duration,
                               int32_t maxWidth) {
  // Text from a speaker off the screen is dropped, not kept for later, and a bubble the speaker
  // already has stays as it was.
  if (!CanShow(speaker)) return;
  auto it = std::find_if(m_bubbles.begin(), m_bubbles.end(), [speaker](const Bubble& b) { return b.speaker == speaker; });
  Bubble& bubble = it != m_bubbles.end() ? *it : m_bubbles.emplace_back();
  bubble.speaker = speaker;
  bubble.text = text;
  bubble.style = style;
  bubble.duration = duration;
  bubble.maxWidth = maxWidth;
  // Replacing a text restarts its time, so the new text gets its full duration.
  bubble.elapsed = 0.0f;
}

void AxChatBubble::Update(float seconds) {
  if (m_bubbles.empty()) return;
  for (auto it = m_bubbles.begin(); it != m_bubbles.end();) {
    // Tested before the step is added: with duration 1 and steps of 0.5 the bubble reaches 1.5 on
    // the third call and is erased on the fourth.
    if (it->elapsed > it->duration) {
      it = m_bubbles.erase(it);
      continue;
    }
    it->elapsed += seconds;
    ++it;
  }
}

bool AxChatBubble::LayOut(const Bubble& bubble, float anchorX, float anchorY, Layout& out) const {
  out = Layout{};
  out.font = m_font;
  out.style = m_style;
  // Font and text style are replaced together; a name that is unknown, or whose style lacks a font
  // or an entry, leaves the default pair in place.
  if (!bubble.style.empty())
    if (const GeStyle* named = GeStyleManager::GetInstance().FindStyle(bubble.style.c_str());
        named && named->GetFont() && named->GetEntryCount() > 0) {
      out.font = named->GetFont();
      out.style = *named->GetEntry(0);
    }
  if (!out.font || bubble.text.empty()) return false;
  const float x = anchorX;
  float y = anchorY - kAnchorLift;
  // Rounded down to keep the line step whole: a font height of 16 gives 22.
  out.lineHeight = std::floor(out.font->GetLineHeight() * 1.4f);
  // Lines by width: a line ends with the character that takes it past the maximum (so it may be
  // one character wider), or with the last character.
  const std::u16string wide = ToWide(bubble.text, GE_CP_GBK);
  float sum = 0.0f, widest = 0.0f;
  size_t start = 0;
  for (size_t i = 0; i < wide.size(); ++i) {
    sum += CharacterWidth(*out.font, wide[i]);
    // With a maximum of 100 and characters 30 wide, the sums run 30, 60, 90, 120, so the line
    // closes after the fourth character at width 120.
    if (sum > float(bubble.maxWidth) || i + 1 == wide.size()) {
      // The cut is made on the wide text and then converted back, so a two-byte GBK character is
      // never split.
      out.lines.push_back(ToNarrow(std::u16string_view(wide).substr(start, i + 1 - start), GE_CP_GBK));
      widest = std::max(widest, sum);
      start = i + 1;
      sum = 0.0f;
    }
  }
  if (out.lines.empty()) return false;
  const float textHeight = float(out.lines.size()) * out.lineHeight;
  y -= textHeight;
  const float half = std::floor(widest / 2.0f);
  // For an anchor at 400, 300 and two lines of height 20 with widest 120, the text starts at 340,
  // 230 and the background covers x 330 to 470 and y 220 to 280.
  GeRect back{x - half - kPadding, y - kPadding, widest + 2.0f * kPadding, textHeight + 2.0f * kPadding};
  // A narrow background grows equally to both sides and stays centred; the text keeps its own
  // position.
  if (back.w < float(kMinimumWidth)) {
    back.x -= std::floor((float(kMinimumWidth) - back.w) * 0.5f);
    back.w = float(kMinimumWidth);
  }
  out.background = back;
  // Centred on the background; a positive offset raises the arrow's top above the background's
  // lower edge, so the two overlap.
  out.arrow = GeRect{back.x + (back.w - m_arrowWidth) * 0.5f, back.y + back.h - float(m_arrowOffset), m_arrowWidth,
                     m_arrowHeight};
  // Holds the first line only; Render moves a copy down by lineHeight for each further line.
  out.text = GeRect::SnapToPixels(GeRect{x - half, y, widest, out.lineHeight});
  return true;
}

void AxChatBubble::Render() {
  if (m_bubbles.empty()) return;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui || !ui->IsInitialised()) return;
  // Counts calls that have bubbles and a running interface, even if nothing is configured or
  // visible.
  ++m_draws;
  if (!m_configured) return;
  const GeRect screen = m_screen;
  Layout layout;
  for (Bubble& bubble : m_bubbles) {
    if (bubble.text.empty()) continue;
    float x = 0.0f, y = 0.0f;
    // An unprojectable or off-screen speaker is skipped for this frame only; the bubble stays
    // stored and shows again if the speaker returns before it expires.
    if (!Anchor(bubble.speaker, x, y) || !screen.GetPointInRect(GePoint{x, y})) continue;
    bubble.screenX = x;
    bubble.screenY = y;
    if (!LayOut(bubble, x, y, layout)) continue;
    // Background, arrow, then text: each is painted over the one before.
    m_background->Draw(layout.background, screen, kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{},
                       nullptr);
    m_arrow->Draw(layout.arrow, screen, kWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
    GeRect line = layout.text;
    for (const std::string& text : layout.lines) {
      layout.font->DrawTextEx(text.c_str(), line, screen, &layout.style.bottomColor, &layout.style.topColor, 0, 0,
                              layout.style.effect, &layout.style.effectColor, nullptr, -100, layout.style.flags, 1.0f,
                              nullptr);
      line.y += layout.lineHeight;
    }
  }
}
