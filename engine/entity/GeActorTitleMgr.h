// Name-plate manager, least form: the plates by id with the state the actor slots keep (shown,
// bone anchor, alpha, the marks' shown flags, the side columns' icons and texts) and the frame pass
// that puts their text lines into the default title batch and draws the side columns beside them;
// the singleton the entity module deletes at shutdown.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"
#include "engine/util/TSingleton.h"

class GeActor;

// One side column of a plate: icons and texts at configured positions. It shows only while it has
// two icons or more and the second one holds an image.
struct GeActorTitleSide {
  struct Icon {
    GeCountedPtr<GeImage> image;
    float x = 0.0f, y = 0.0f;          // configured
    float drawX = 0.0f, drawY = 0.0f;  // from the relayout
    float width = 0.0f, height = 0.0f;
  };
  // A text of a title batch (the font's, else the default one); id -1 while it has no item.
  struct Text {
    std::string text;
    std::string font;
    uint32_t colour = 0xFFFFFFFFu;
    int32_t effect = 0;
    uint32_t effectColour = 0xFF00FF00u;
    int32_t id = -1;
    float width = 0.0f, height = 0.0f;
    float x = 0.0f, y = 0.0f;
    float drawX = 0.0f, drawY = 0.0f;
  };
  int32_t gap = 0;
  int32_t baseIndex = 0;
  std::vector<Icon> icons;
  std::vector<Text> texts;
  float height = 0.0f, width = 0.0f;
  bool left = true;

  bool Active() const { return icons.size() > 1 && icons[1].image; }
};

struct GeActorTitle {
  GeActor* owner = nullptr;
  uint8_t shown = 0;
  uint8_t anchorBone = 0;
  float alpha = 1.0f;
  float height = 0.0f;
  uint8_t markShown[6] = {};
  // The six marks stacked above the plate: image, offset and drawn size.
  GeCountedPtr<GeImage> markImage[6];
  GePoint markOffset[6] = {};
  GeSize markSize[6] = {};
  // The three middle lines and their styles (text colour, effect, effect colour).
  std::string lines[3];
  uint32_t lineColour[3] = {};
  int32_t lineEffect[3] = {};
  uint32_t lineEffectColour[3] = {};
  // Set by the frame's visible actors, cleared by the pass.
  uint8_t drawnThisFrame = 0;
  // Each line's entry of the default title batch (-1: none), made from this text and style.
  struct LineEntry {
    int32_t id = -1;
    std::string text;
    uint32_t colour = 0;
    int32_t effect = 0;
    uint32_t effectColour = 0;
    float width = 0.0f;
    float height = 0.0f;
  };
  LineEntry entries[3];
  GeActorTitleSide leftSide, rightSide;  // the right one's left flag is cleared by the layout
};

// The layout every plate shares: middle column and the two side columns.
struct GeActorTitleSideLayout {
  int32_t iconCount = 0;
  int32_t baseIndex = 0;
  std::vector<std::pair<float, float>> iconPos;
  int32_t textCount = 0;
  std::vector<std::pair<float, float>> textPos;
};
struct GeActorTitleLayout {
  int32_t lines = 3;
  int32_t spacing = 0;
  int32_t images = 1;
  int32_t sideGap = 0;
  GeActorTitleSideLayout left, right;
};

class GeActorTitleMgr : public TSingleton<GeActorTitleMgr> {
public:
  // A new plate's id (never 0).
  uint32_t CreateTitle(GeActor* owner) {
    const uint32_t id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    GeActorTitle& title = m_titles[id];
    title.owner = owner;
    ApplyLayout(title);
    return id;
  }
  // The plate goes with its batch entries.
  void RemoveTitle(uint32_t id);
  GeActorTitle* Find(uint32_t id) {
    auto it = m_titles.find(id);
    return it == m_titles.end() ? nullptr : &it->second;
  }
  size_t GetCount() const { return m_titles.size(); }

  // ---- shared layout (stored; Layout hands it to every plate and counts its passes)
  void SetMiddleLayout(int32_t lines, int32_t spacing, int32_t images, int32_t sideGap) {
    m_layout.lines = lines, m_layout.spacing = spacing, m_layout.images = images, m_layout.sideGap = sideGap;
  }
  void SetLeftIconLayout(int32_t count, int32_t baseIndex) { SetIcons(m_layout.left, count, baseIndex); }
  void SetRightIconLayout(int32_t count, int32_t baseIndex) { SetIcons(m_layout.right, count, baseIndex); }
  void SetLeftTextLayout(int32_t count) { SetTexts(m_layout.left, count); }
  void SetRightTextLayout(int32_t count) { SetTexts(m_layout.right, count); }
  void SetLeftIconPos(int32_t index, float x, float y) { SetPos(m_layout.left.iconPos, index, x, y); }
  void SetRightIconPos(int32_t index, float x, float y) { SetPos(m_layout.right.iconPos, index, x, y); }
  void SetLeftTextPos(int32_t index, float x, float y) { SetPos(m_layout.left.textPos, index, x, y); }
  void SetRightTextPos(int32_t index, float x, float y) { SetPos(m_layout.right.textPos, index, x, y); }
  // Every plate takes the side columns' counts and positions and the side gap.
  void Layout() {
    ++m_layoutPasses;
    for (auto& [id, title] : m_titles) ApplyLayout(title);
  }
  const GeActorTitleLayout& GetLayout() const { return m_layout; }
  int32_t GetLayoutPasses() const { return m_layoutPasses; }

  // The frame's pass: every shown plate its actor marked drawn stands its non-empty lines over the
  // actor's head (line 0 lowest) in the default title batch and its shown marks above them (mark 0
  // lowest); the other plates' lines go off screen at depth -1. Then the title batches draw.
  void DrawTitles();
  // A mark of a plate: false for a null or unknown image or an index of 6 or more; a size below 1
  // in both directions takes the image's own size.
  static bool SetMark(GeActorTitle& title, int32_t index, const char* image, const GePoint& offset,
                      const GeSize& size);
  // The shown marks' heights.
  static float MarksHeight(const GeActorTitle& title);

  // ---- side columns (the actor slots). The setters say whether something changed; indexes at or
  // beyond the column's counts change nothing.
  static bool SetSideText(GeActorTitleSide& side, int32_t index, const char* text);
  static bool SetSideTextStyle(GeActorTitleSide& side, int32_t index, const char* font, uint32_t colour,
                               int32_t effect, uint32_t effectColour);
  static void SetSideTextPos(GeActorTitleSide& side, int32_t index, float x, float y);
  static bool SetSideIcon(GeActorTitleSide& side, int32_t index, const char* image);
  static void SetSideIconPos(GeActorTitleSide& side, int32_t index, float x, float y);

private:
  void ApplyLayout(GeActorTitle& title);
  static void ResizeSide(GeActorTitleSide& side, const GeActorTitleSideLayout& layout, int32_t gap);
  static void RelayoutSide(GeActorTitleSide& side);
  static void RenderSideText(GeActorTitleSide::Text& text);
  static void ClearSideText(GeActorTitleSide::Text& text);
  static void DrawSide(GeActorTitleSide& side, float x, float y, float offset, float depth);
  static void HideSide(GeActorTitleSide& side);
  // Makes the changed lines' texts; the text block's height and its widest line.
  static void RenderLines(GeActorTitle& title, float spacing, float& blockHeight, float& widest);
  // Returns the top of the lines (y when there are none).
  static float PlaceLines(GeActorTitle& title, bool onScreen, float x, float y, float depth, float spacing);
  static void DrawMarks(const GeActorTitle& title, float x, float top, float depth);
  static void ReleaseEntries(GeActorTitle& title);
  static void SetIcons(GeActorTitleSideLayout& side, int32_t count, int32_t baseIndex) {
    side.iconCount = count, side.baseIndex = baseIndex;
    side.iconPos.assign(count > 0 ? size_t(count) : 0, {0.0f, 0.0f});
  }
  static void SetTexts(GeActorTitleSideLayout& side, int32_t count) {
    side.textCount = count;
    side.textPos.assign(count > 0 ? size_t(count) : 0, {0.0f, 0.0f});
  }
  static void SetPos(std::vector<std::pair<float, float>>& list, int32_t index, float x, float y) {
    if (index >= 0 && size_t(index) < list.size()) list[size_t(index)] = {x, y};
  }

  GeActorTitleLayout m_layout;
  int32_t m_layoutPasses = 0;
  std::map<uint32_t, GeActorTitle> m_titles;
  uint32_t m_nextId = 1;
};
