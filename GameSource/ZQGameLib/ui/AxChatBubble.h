// The speech bubbles over characters' heads: a stretched background image, an arrow pointing down
// at the speaker and the text broken into lines by width, laid out again every frame from the
// speaker's projected head. One bubble per speaker; a new line restarts its time.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeComponent.h"
#include "base/GeTypes.h"
#include "engine/fs/GeCountedObject.h"
#include "engine/screen/GeTextStyle.h"

class GeFont;
class GeImage;

class AxChatBubble : public GeComponent {
public:
  static constexpr const char* kDefaultStyle = "V5_Glob_Text_Left";
  static constexpr int32_t kMinimumWidth = 70;

  struct Bubble {
    uint64_t speaker = 0;
    std::string text;
    std::string style;
    float duration = 0.0f;
    int32_t maxWidth = 0;
    float elapsed = 0.0f;
    float screenX = 0.0f, screenY = 0.0f;  // the anchor of the last render
  };
  // Where one bubble is drawn.
  struct Layout {
    GeRect background;
    GeRect arrow;
    GeRect text;  // the first line's box, snapped to pixels
    float lineHeight = 0.0f;
    std::vector<std::string> lines;  // GBK
    GeFont* font = nullptr;
    GeTextStyle style;
  };
  // The speaker's head anchor projected to the screen; false when the speaker (with its base
  // record and actor) is not found or the point cannot be projected.
  using AnchorSource = bool (*)(uint64_t speaker, float& x, float& y);

  AxChatBubble();
  ~AxChatBubble() override;

  // The default style (font and first state's text settings), the two images the scripts name
  // ("GetChatBubble_BackgroundImage", "GetChatBubble_ArrowImage"), the arrow's offset
  // ("GetChatBubble_Offset") and the screen rectangle. False without the style or either image:
  // bubbles are then kept and time out, but none is drawn.
  bool LoadConfig();
  // What LoadConfig sets up from what it found; false (nothing drawn) without the font or either image.
  bool Configure(GeFont* font, const GeTextStyle& style, GeCountedPtr<GeImage> background, GeCountedPtr<GeImage> arrow,
                 int32_t arrowOffset, const GeRect& screen);
  bool IsConfigured() const { return m_configured; }

  // The speaker's bubble takes the text, style, duration and width (its time restarting) when the
  // speaker can show one; a new bubble is added likewise. A speaker that cannot show one (not
  // found, or its head off the screen) changes nothing.
  void SetUnitText(uint64_t speaker, const std::string& text, const std::string& style, float duration,
                   int32_t maxWidth);
  // A bubble past its duration goes; the others age by the frame time.
  void Update(float seconds) override;
  // Every bubble whose speaker shows, in list order; nothing while the interface is not set up.
  void Render() override;
  // The layout of a bubble at an anchor; false when nothing is drawn for it (no font, empty text).
  bool LayOut(const Bubble& bubble, float anchorX, float anchorY, Layout& out) const;

  const std::vector<Bubble>& GetBubbles() const { return m_bubbles; }
  int32_t GetDrawCount() const { return m_draws; }
  void SetScreenRect(const GeRect& rect) { m_screen = rect; }

  // Tests place speakers; null restores the world's characters.
  static void SetAnchorSource(AnchorSource source);

private:
  bool CanShow(uint64_t speaker) const;
  // The anchor inside the screen rectangle (left and top edges in, right and bottom out).
  bool Anchor(uint64_t speaker, float& x, float& y) const;

  std::vector<Bubble> m_bubbles;
  GeFont* m_font = nullptr;
  GeTextStyle m_style;
  GeCountedPtr<GeImage> m_background;
  GeCountedPtr<GeImage> m_arrow;
  float m_arrowWidth = 0.0f, m_arrowHeight = 0.0f;
  int32_t m_arrowOffset = 0;
  GeRect m_screen{0.0f, 0.0f, 0.0f, 0.0f};
  bool m_configured = false;
  int32_t m_draws = 0;
};
