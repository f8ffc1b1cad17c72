// Name-plate manager, least form: the plates by id with the state the actor slots keep (shown,
// bone anchor, alpha, the marks' shown flags) and the frame pass that puts their text lines into
// the default title batch; the singleton the entity module deletes at shutdown.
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
    m_titles[id].owner = owner;
    return id;
  }
  // The plate goes with its batch entries.
  void RemoveTitle(uint32_t id);
  GeActorTitle* Find(uint32_t id) {
    auto it = m_titles.find(id);
    return it == m_titles.end() ? nullptr : &it->second;
  }
  size_t GetCount() const { return m_titles.size(); }

  // ---- shared layout (stored; Layout counts the passes over the plates)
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
  void Layout() { ++m_layoutPasses; }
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

private:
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
