// Name plates: the block of screen-space texts and pictures over an actor's head (middle lines,
// middle images, a left and a right column of icons and texts, six marks), the manager that owns
// them, keeps the layout every plate shares and runs the frame pass that projects and places them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/GeTypes.h"
#include "engine/screen/GeImage.h"
#include "engine/util/TSingleton.h"

class GeActor;
class GeBatchScreenObject;

// One text of a plate: an item of a title text batch. Item id 0: no item.
struct ActorTitleTextCell {
  GeBatchScreenObject* batch = nullptr;
  std::string text;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t effect = 0;
  GeColor effectColour{0.0f, 1.0f, 0.0f, 1.0f};
  int32_t itemId = 0;
  float width = 0.0f, height = 0.0f;

  // Defaults, in the default title batch.
  void Init();
  // The item leaves its batch; everything but the batch back to the defaults.
  void Clear();
  // A new item for the text (colours scaled by alpha when applyAlpha), measured.
  void Render(float alpha, bool applyAlpha);
  // The batch, or null once the screen holding it is gone.
  GeBatchScreenObject* Batch();
  // Moves the item to (x, y) at depth; nothing without one.
  void Place(float x, float y, float depth);
  void PlaceHidden() { Place(-1000.0f, -1000.0f, -1.0f); }
  // A new batch, colour and effect: false when they are the cell's already; else the item leaves
  // its batch and the cell renders again.
  bool Restyle(GeBatchScreenObject* next, const GeColor& newColour, int32_t newEffect, const GeColor& newEffectColour,
               float alpha, bool applyAlpha);
};

// A side column's text: its configured position and the place its column's layout gives it.
struct ActorTitleSideTextCell : ActorTitleTextCell {
  float x = 0.0f, y = 0.0f;
  float drawX = 0.0f, drawY = 0.0f;
};

// One of a plate's six marks.
struct ActorTitleMark {
  uint8_t shown = 0;
  float offsetX = 0.0f, offsetY = 0.0f;
  float width = 0.0f, height = 0.0f;
  GeCountedPtr<GeImage> image;
};

class GeActorTitle {
public:
  static constexpr int32_t MARKS = 6;
  // Texts longer than this are cut (never inside a character).
  static constexpr size_t MAX_TEXT = 256;

  // A side column: icons and texts at configured positions beside the middle lines. It shows only
  // while it has two icons or more and the second one holds an image.
  class ActorTitleSideInfo {
  public:
    struct Icon {
      GeCountedPtr<GeImage> image;
      float x = 0.0f, y = 0.0f;
      float drawX = 0.0f, drawY = 0.0f;
      float width = 0.0f, height = 0.0f;
    };

    explicit ActorTitleSideInfo(GeActorTitle* owner) : m_owner(owner) {}
    virtual ~ActorTitleSideInfo();
    ActorTitleSideInfo(const ActorTitleSideInfo&) = delete;
    ActorTitleSideInfo& operator=(const ActorTitleSideInfo&) = delete;

    virtual void SetVerticalOffset(float textBlockHeight) { m_offset = (m_height - textBlockHeight) * 0.5f; }
    virtual void Relayout();

    void ResizeIcons(int32_t count, int32_t baseIndex);
    void ResizeTexts(int32_t count);
    // The setters say whether something changed; indexes beyond the counts change nothing.
    bool SetText(int32_t index, const char* text);
    bool SetTextStyle(int32_t index, const char* font, uint32_t colour, int32_t effect, uint32_t effectColour);
    bool SetIcon(int32_t index, GeCountedPtr<GeImage> image);
    void SetIconPos(int32_t index, float x, float y);
    void SetTextPos(int32_t index, float x, float y);
    // Side texts take no alpha factor.
    void RenderTexts();
    void Draw(float x, float y, float depth);
    void Hide();

    bool IsActive() const { return m_icons.size() > 1 && m_icons[1].image; }
    void SetGap(int32_t gap) { m_gap = gap; }
    int32_t GetGap() const { return m_gap; }
    int32_t GetIconCount() const { return int32_t(m_icons.size()); }
    int32_t GetBaseIndex() const { return m_baseIndex; }
    int32_t GetTextCount() const { return int32_t(m_texts.size()); }
    const Icon* GetIcon(int32_t index) const;
    const ActorTitleSideTextCell* GetText(int32_t index) const;
    float GetHeight() const { return m_height; }
    float GetWidth() const { return m_width; }
    float GetVerticalOffset() const { return m_offset; }

  protected:
    void PlaceParts();

    int32_t m_gap = 0;
    int32_t m_baseIndex = 0;
    std::vector<Icon> m_icons;
    std::vector<ActorTitleSideTextCell> m_texts;
    float m_height = 0.0f, m_offset = 0.0f, m_width = 0.0f;
    GeActorTitle* m_owner;
  };
  // Its width is the icons' reach; its origin is its x less that width and the gap.
  class ActorTitleLeftSideInfo : public ActorTitleSideInfo {
  public:
    using ActorTitleSideInfo::ActorTitleSideInfo;
    void Relayout() override;
  };
  // Its width stays 0; its origin is its x less the gap.
  class ActorTitleRightSideInfo : public ActorTitleSideInfo {
  public:
    using ActorTitleSideInfo::ActorTitleSideInfo;
    void Relayout() override;
  };

  explicit GeActorTitle(GeActor* owner);
  ~GeActorTitle();
  GeActorTitle(const GeActorTitle&) = delete;
  GeActorTitle& operator=(const GeActorTitle&) = delete;

  // Counts only grow.
  void Resize(int32_t lines, int32_t spacing, int32_t images, int32_t sideGap);
  void SetLineText(int32_t index, const char* text);
  void SetLineStyle(int32_t index, const char* font, uint32_t colour, int32_t effect, uint32_t effectColour);
  void SetImage(int32_t index, GeCountedPtr<GeImage> image);
  void SetAlpha(float alpha);
  // False for a null image or an index of 6 or more; a size below 1 both ways takes the image's.
  bool SetMark(int32_t index, GeCountedPtr<GeImage> image, const GePoint& offset, const GeSize& size);
  void HideMark(int32_t index);
  void HideMarks();
  void SetShown(bool shown);
  void SetEnabled(bool enabled);
  void SetAnchorBone(bool on) { m_anchorBone = on ? 1 : 0; }
  float GetHeight() const;

  // The lines' sizes, then the vertical shift.
  void Measure();
  void UpdateShift();
  // The head point on the screen, depth x 10000; false when it is not in view.
  bool Project();
  void PlaceLines();
  void PlaceDecorations();
  void DrawImages(float& top);
  void Hide();

  GeActor* GetOwner() const { return m_owner; }
  int32_t GetLineCount() const { return int32_t(m_lines.size()); }
  const ActorTitleTextCell* GetLine(int32_t index) const;
  // The line's text, empty for an index beyond the count.
  const std::string& GetLineText(int32_t index) const;
  int32_t GetSpacing() const { return m_spacing; }
  int32_t GetImageCount() const { return int32_t(m_images.size()); }
  GeImage* GetImage(int32_t index) const;
  const ActorTitleMark& GetMark(int32_t index) const { return m_marks[index]; }
  float GetWidestLine() const { return m_widest; }
  float GetTextBlockHeight() const { return m_blockHeight; }
  float GetShift() const { return m_shift; }
  ActorTitleLeftSideInfo& GetLeftSide() { return m_left; }
  ActorTitleRightSideInfo& GetRightSide() { return m_right; }
  const ActorTitleLeftSideInfo& GetLeftSide() const { return m_left; }
  const ActorTitleRightSideInfo& GetRightSide() const { return m_right; }
  bool GetAnchorBone() const { return m_anchorBone != 0; }
  float GetScreenX() const { return m_screenX; }
  float GetScreenY() const { return m_screenY; }
  float GetDepth() const { return m_depth; }
  bool IsVisible() const { return m_visible != 0; }
  bool IsOnScreen() const { return m_onScreen != 0; }
  void SetOnScreen(bool on) { m_onScreen = on ? 1 : 0; }
  bool HasText() const { return m_hasText != 0; }
  bool IsShown() const { return m_shown != 0; }
  bool IsEnabled() const { return m_enabled != 0; }
  float GetAlpha() const { return m_alpha; }
  // Shown, enabled and holding a line or a middle image.
  void UpdateVisible();

private:
  GeActor* m_owner;
  std::vector<ActorTitleTextCell> m_lines;
  int32_t m_spacing = 0;
  std::vector<GeCountedPtr<GeImage>> m_images;
  float m_widest = 0.0f, m_blockHeight = 0.0f, m_shift = 0.0f;
  ActorTitleLeftSideInfo m_left;
  ActorTitleRightSideInfo m_right;
  uint8_t m_anchorBone = 0;
  float m_screenX = -1000.0f, m_screenY = -1000.0f, m_depth = 0.0f;
  uint8_t m_visible = 0, m_onScreen = 0, m_hasText = 0, m_shown = 0, m_enabled = 1;
  float m_alpha = 1.0f;
  ActorTitleMark m_marks[MARKS];
};

class GeActorTitleMgr : public TSingleton<GeActorTitleMgr> {
public:
  // Counts of lines, images, icons and texts beyond this are refused.
  static constexpr int32_t MAX_COUNT = 64;

  struct Entry {
    std::unique_ptr<GeActorTitle> plate;
    bool drawnThisFrame = false;
  };
  // One side column's configuration.
  struct Column {
    int32_t iconCount = 0;
    int32_t baseIndex = 0;
    std::vector<std::pair<float, float>> iconPos;
    int32_t textCount = 0;
    std::vector<std::pair<float, float>> textPos;
  };

  ~GeActorTitleMgr() override;

  // A new plate for the actor with the current layout; ids start at 2 and are never used again
  // in the process.
  int32_t CreateTitle(GeActor* owner);
  void RemoveTitle(int32_t id);
  Entry* FindTitle(int32_t id);
  size_t GetCount() const { return m_titles.size(); }

  void SetMiddleLayout(int32_t lines, int32_t spacing, int32_t images, int32_t sideGap);
  void SetLeftIconLayout(int32_t count, int32_t baseIndex) { SetIcons(m_left, count, baseIndex); }
  void SetRightIconLayout(int32_t count, int32_t baseIndex) { SetIcons(m_right, count, baseIndex); }
  void SetLeftTextLayout(int32_t count) { SetTexts(m_left, count); }
  void SetRightTextLayout(int32_t count) { SetTexts(m_right, count); }
  void SetLeftIconPos(int32_t index, float x, float y) { SetPos(m_left.iconPos, index, x, y); }
  void SetRightIconPos(int32_t index, float x, float y) { SetPos(m_right.iconPos, index, x, y); }
  void SetLeftTextPos(int32_t index, float x, float y) { SetPos(m_left.textPos, index, x, y); }
  void SetRightTextPos(int32_t index, float x, float y) { SetPos(m_right.textPos, index, x, y); }
  // Every plate, in id order, takes the layout.
  void Layout();
  // The frame's pass: plates marked drawn this frame that are visible and in view place their
  // parts, the others leave the screen; then the title batches draw.
  void DrawTitles();

  int32_t GetLineCount() const { return m_lineCount; }
  int32_t GetSpacing() const { return m_spacing; }
  int32_t GetImageCount() const { return m_imageCount; }
  int32_t GetSideGap() const { return m_sideGap; }
  const Column& GetLeftColumn() const { return m_left; }
  const Column& GetRightColumn() const { return m_right; }
  int32_t GetLayoutPasses() const { return m_layoutPasses; }

  // The global switch of every plate (on at start).
  static void SetTitlesVisible(bool on) { s_titlesVisible = on; }
  static bool AreTitlesVisible() { return s_titlesVisible; }

private:
  void ApplyLayout(GeActorTitle& plate) const;
  static void ApplyColumn(GeActorTitle::ActorTitleSideInfo& side, const Column& column);
  static void SetIcons(Column& column, int32_t count, int32_t baseIndex);
  static void SetTexts(Column& column, int32_t count);
  static void SetPos(std::vector<std::pair<float, float>>& list, int32_t index, float x, float y) {
    if (index >= 0 && size_t(index) < list.size()) list[size_t(index)] = {x, y};
  }

  std::map<int32_t, Entry> m_titles;
  int32_t m_lineCount = 2;
  int32_t m_spacing = 0;
  int32_t m_imageCount = 1;
  int32_t m_sideGap = 0;
  Column m_left, m_right;
  int32_t m_layoutPasses = 0;
  static inline bool s_titlesVisible = true;
};
