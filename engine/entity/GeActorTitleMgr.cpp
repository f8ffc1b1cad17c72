/*
 * Keeps name plates as two kinds of parts: texts are items that stay in the screen's title batches
 * until moved or removed, while images are drawn again on each pass. Setters re-render a text
 * cell, then measure the lines and update the vertical shift, which ties the side columns to the
 * height of the middle block. The manager holds one shared layout and copies it into a plate at
 * creation and on Layout(). Each frame DrawTitles() projects the head point, places the lines,
 * then the images, columns and marks around them, and lastly draws the batches.
 */
#include "engine/entity/GeActorTitleMgr.h"

#include <algorithm>
#include <cmath>

#include "base/GeGbk.h"
#include "engine/entity/GeEntity.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/scene/NiNode.h"

namespace {

constexpr float kHidden = -1000.0f;
const GeRect kClip{0.0f, 0.0f, 2048.0f, 2048.0f};
const GeColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The batch a font's name draws in: its title batch, the default one for none; null without a
// screen.
GeBatchScreenObject* TitleBatchOf(const char* font) {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  if (!screen) return nullptr;
  GeBatchScreenObject* batch = screen->GetTitleTextBatch(font);
  return batch ? batch : screen->GetDefaultTitleBatch();
}

// A null text becomes an empty one, so passing null to a text setter clears the cell.
std::string BoundedText(const char* text) {
  return text ? std::string(GbkCut(text, GeActorTitle::MAX_TEXT)) : std::string();
}

// Counts and indexes a plate keeps.
bool CountFits(int32_t count) { return count <= GeActorTitleMgr::MAX_COUNT; }

// Works on a copy: the cell keeps its unscaled colour, so successive alphas do not multiply up.
// Alpha 0.5 followed by 0.25 gives a quarter of the set colour, not an eighth.
GeColor Scaled(GeColor colour, float alpha, bool apply) {
  if (apply) colour.a *= alpha;
  return colour;
}

void DrawImage(GeImage& image, float x, float y, float w, float h, float depth) {
  image.DrawEx(false, GeRect{x, y, w, h}, kClip, kWhite, 3, 3, depth, GeSize{}, nullptr);
}

// The process's plate ids: 1 before the first plate.
int32_t g_lastTitleId = 1;

}  // namespace

// ---- text cells

GeBatchScreenObject* ActorTitleTextCell::Batch() {
  // A screen that went took its batches (and their items) with it.
  if (batch && !GeScreenModuleImpl::Peek()) batch = nullptr, itemId = 0;
  return batch;
}

void ActorTitleTextCell::Init() {
  *this = ActorTitleTextCell{};
  batch = TitleBatchOf(nullptr);
}

// Removal is explicit because a cell has no destructor that takes its item out of the batch.
// Colour and effect are reset along with the text, so a cleared cell must be styled again. For a
// side cell only the base part is assigned, which leaves its configured x and y alone.
void ActorTitleTextCell::Clear() {
  if (GeBatchScreenObject* b = Batch(); b && itemId) b->RemoveText(itemId);
  GeBatchScreenObject* kept = batch;
  *this = ActorTitleTextCell{};
  batch = kept;
}

// The old item is removed first, so a cell never holds two. Without a batch it returns early and
// the text stays stored with its former size, ready for a later call.
void ActorTitleTextCell::Render(float alpha, bool applyAlpha) {
  // A cell made before the screen takes the default batch once there is one.
  if (!Batch()) batch = TitleBatchOf(nullptr);
  GeBatchScreenObject* b = batch;
  if (!b) return;
  if (itemId) b->RemoveText(itemId);
  itemId = 0;
  const GeColor c = Scaled(colour, alpha, applyAlpha);
  const int32_t id = b->AddText(text.c_str(), effect, c, c, Scaled(effectColour, alpha, applyAlpha));
  // Zero or a negative id from the batch is kept as 0, the value that Place and Clear take as no
  // item.
  itemId = id > 0 ? id : 0;
  const GeSize size = text.empty() ? GeSize{} : b->MeasureText(text.c_str());
  width = size.w, height = size.h;
}

void ActorTitleTextCell::Place(float x, float y, float depth) {
  if (GeBatchScreenObject* b = Batch(); b && itemId) b->AddEntry(itemId, GePoint{x, y}, depth);
}

bool ActorTitleTextCell::Restyle(GeBatchScreenObject* next, const GeColor& newColour, int32_t newEffect,
                                 const GeColor& newEffectColour, float alpha, bool applyAlpha) {
  if (next == Batch() && newColour == colour && newEffect == effect && newEffectColour == effectColour) return false;
  // The item must leave the old batch before the batch pointer changes, since its id belongs to
  // that batch.
  if (GeBatchScreenObject* b = Batch(); b && itemId) b->RemoveText(itemId);
  itemId = 0;
  batch = next, colour = newColour, effect = newEffect, effectColour = newEffectColour;
  Render(alpha, applyAlpha);
  return true;
}

// ---- side columns

GeActorTitle::ActorTitleSideInfo::~ActorTitleSideInfo() {
  for (ActorTitleSideTextCell& cell : m_texts) cell.Clear();
}

const GeActorTitle::ActorTitleSideInfo::Icon* GeActorTitle::ActorTitleSideInfo::GetIcon(int32_t index) const {
  return index >= 0 && size_t(index) < m_icons.size() ? &m_icons[size_t(index)] : nullptr;
}

const ActorTitleSideTextCell* GeActorTitle::ActorTitleSideInfo::GetText(int32_t index) const {
  return index >= 0 && size_t(index) < m_texts.size() ? &m_texts[size_t(index)] : nullptr;
}

// Growing replaces the whole list, so images already set are dropped: going from 2 to 3 gives
// three empty icons. An equal or smaller count keeps the icons as they are. A base index outside
// the list becomes 0.
void GeActorTitle::ActorTitleSideInfo::ResizeIcons(int32_t count, int32_t baseIndex) {
  if (count > int32_t(m_icons.size()) && CountFits(count)) m_icons.assign(size_t(count), Icon{});
  m_baseIndex = baseIndex >= 0 && baseIndex < int32_t(m_icons.size()) ? baseIndex : 0;
  Relayout();
}

void GeActorTitle::ActorTitleSideInfo::ResizeTexts(int32_t count) {
  if (count > int32_t(m_texts.size()) && CountFits(count)) {
    for (ActorTitleSideTextCell& cell : m_texts) {
      cell.x = cell.y = 0.0f;
      // Each item has to leave its batch before assign() discards the cell that knows its id.
      cell.Clear();
    }
    m_texts.assign(size_t(count), ActorTitleSideTextCell{});
    for (ActorTitleSideTextCell& cell : m_texts) cell.ActorTitleTextCell::Init();
  }
  Relayout();
}

bool GeActorTitle::ActorTitleSideInfo::SetText(int32_t index, const char* text) {
  if (index < 0 || index >= int32_t(m_texts.size())) return false;
  ActorTitleSideTextCell& cell = m_texts[size_t(index)];
  std::string value = BoundedText(text);
  if (value == cell.text) return false;
  if (value.empty()) {
    cell.PlaceHidden();
    cell.Clear();
    return true;
  }
  cell.text = std::move(value);
  cell.Render(1.0f, false);
  // Text is centred on its position, so a new width needs new draw coordinates.
  Relayout();
  return true;
}

bool GeActorTitle::ActorTitleSideInfo::SetTextStyle(int32_t index, const char* font, uint32_t colour, int32_t effect,
                                                    uint32_t effectColour) {
  if (index < 0 || index >= int32_t(m_texts.size())) return false;
  return m_texts[size_t(index)].Restyle(TitleBatchOf(font), GeColorHelper::FromArgb(colour), effect,
                                        GeColorHelper::FromArgb(effectColour), 1.0f, false);
}

// A null image is accepted and empties the slot. Index 1 is the one that turns the column on or
// off, and Relayout brings the height and the plate's shift in line with that.
bool GeActorTitle::ActorTitleSideInfo::SetIcon(int32_t index, GeCountedPtr<GeImage> image) {
  if (index < 0 || index >= int32_t(m_icons.size())) return false;
  Icon& icon = m_icons[size_t(index)];
  if (icon.image.Get() == image.Get()) return false;
  icon.image = std::move(image);
  Relayout();
  return true;
}

void GeActorTitle::ActorTitleSideInfo::SetIconPos(int32_t index, float x, float y) {
  if (index >= 0 && index < int32_t(m_icons.size())) m_icons[size_t(index)].x = x, m_icons[size_t(index)].y = y;
  Relayout();
}

void GeActorTitle::ActorTitleSideInfo::SetTextPos(int32_t index, float x, float y) {
  if (index >= 0 && index < int32_t(m_texts.size())) m_texts[size_t(index)].x = x, m_texts[size_t(index)].y = y;
  Relayout();
}

void GeActorTitle::ActorTitleSideInfo::RenderTexts() {
  for (ActorTitleSideTextCell& cell : m_texts) cell.Render(1.0f, false);
}

// The height is the reach of icon 1 above the column's origin: at y 5 and 20 high it is 25. An
// inactive column has height 0 and so does not push the plate. UpdateShift calls SetVerticalOffset
// on both columns, so an override of that must not call Relayout, or the calls would recurse.
void GeActorTitle::ActorTitleSideInfo::Relayout() {
  m_height = 0.0f, m_width = 0.0f;
  if (IsActive()) m_height = m_icons[1].y + m_icons[1].image->GetSize().h;
  if (m_owner) m_owner->UpdateShift();
}

// Configured y counts upwards while screen y grows downwards, hence the negation. An icon at y 5
// and 20 high gets drawY -25 and covers -25 to -5. A text is centred on its point: x 50 and width
// 40 give drawX 30.
void GeActorTitle::ActorTitleSideInfo::PlaceParts() {
  for (Icon& icon : m_icons) {
    if (!icon.image) continue;
    const GeSize size = icon.image->GetSize();
    icon.drawX = icon.x;
    icon.drawY = -size.h - icon.y;
    icon.width = size.w, icon.height = size.h;
  }
  for (ActorTitleSideTextCell& cell : m_texts) {
    cell.drawX = cell.x - cell.width * 0.5f;
    cell.drawY = -cell.y - cell.height * 0.5f;
  }
}

void GeActorTitle::ActorTitleLeftSideInfo::Relayout() {
  // The base call comes first because it resets the width to 0, from which the loop then takes the
  // furthest right edge: an icon at x 10 and 16 wide gives 26.
  ActorTitleSideInfo::Relayout();
  if (!IsActive()) return;
  for (const Icon& icon : m_icons)
    if (icon.image) m_width = std::max(m_width, icon.x + icon.image->GetSize().w);
  PlaceParts();
}

void GeActorTitle::ActorTitleRightSideInfo::Relayout() {
  ActorTitleSideInfo::Relayout();
  if (IsActive()) PlaceParts();
}

void GeActorTitle::ActorTitleSideInfo::Draw(float x, float y, float depth) {
  // An inactive column's texts leave the screen rather than stay where they last stood.
  if (!IsActive()) return Hide();
  // For the left column, x 100, width 26 and gap 4 put the origin at 70.
  const float ox = x - m_width - float(m_gap);
  // The offset centres the column on the text block. With a column of 40 and a block of 30 it is
  // 5, so the column covers y-35 to y+5 and both have their middle at y-15. Icons are then raised
  // another 14.
  const float oy = y + m_offset;
  const float iy = oy - 14.0f;
  for (Icon& icon : m_icons)
    if (icon.image) DrawImage(*icon.image, ox + icon.drawX, iy + icon.drawY, icon.width, icon.height, depth + 0.1f);
  for (ActorTitleSideTextCell& cell : m_texts) cell.Place(ox + cell.drawX, oy + cell.drawY, depth);
}

// Only texts need moving away, as an icon appears only when Draw is called.
void GeActorTitle::ActorTitleSideInfo::Hide() {
  for (ActorTitleSideTextCell& cell : m_texts) cell.PlaceHidden();
}

// ---- plates

GeActorTitle::GeActorTitle(GeActor* owner) : m_owner(owner), m_left(this), m_right(this) {}

GeActorTitle::~GeActorTitle() {
  for (ActorTitleTextCell& cell : m_lines) cell.Clear();
}

const ActorTitleTextCell* GeActorTitle::GetLine(int32_t index) const {
  return index >= 0 && index < int32_t(m_lines.size()) ? &m_lines[size_t(index)] : nullptr;
}

const std::string& GeActorTitle::GetLineText(int32_t index) const {
  // A static string, so that the returned reference stays valid when there is no such line.
  static const std::string kNone;
  const ActorTitleTextCell* cell = GetLine(index);
  return cell ? cell->text : kNone;
}

GeImage* GeActorTitle::GetImage(int32_t index) const {
  return index >= 0 && index < int32_t(m_images.size()) ? m_images[size_t(index)].Get() : nullptr;
}

// Marks and side columns do not count as content: a plate holding only those stays invisible. A
// new plate is also invisible until SetShown(true), because the shown flag starts at 0.
void GeActorTitle::UpdateVisible() {
  bool content = std::any_of(m_lines.begin(), m_lines.end(), [](const ActorTitleTextCell& c) { return !c.text.empty(); });
  content = content || std::any_of(m_images.begin(), m_images.end(), [](const auto& image) { return bool(image); });
  m_visible = m_shown && m_enabled && content ? 1 : 0;
}

// A larger line count discards the existing lines with their texts and styles, and a larger image
// count discards the images, so callers must fill them again. Spacing and gap are taken on each
// call.
void GeActorTitle::Resize(int32_t lines, int32_t spacing, int32_t images, int32_t sideGap) {
  if (lines > int32_t(m_lines.size()) && CountFits(lines)) {
    for (ActorTitleTextCell& cell : m_lines) cell.Clear();
    m_lines.assign(size_t(lines), ActorTitleTextCell{});
    for (ActorTitleTextCell& cell : m_lines) cell.Init();
  }
  if (images > int32_t(m_images.size()) && CountFits(images)) m_images.assign(size_t(images), GeCountedPtr<GeImage>());
  m_left.SetGap(sideGap);
  m_right.SetGap(sideGap);
  m_spacing = spacing;
  UpdateVisible();
  Measure();
}

void GeActorTitle::SetLineText(int32_t index, const char* text) {
  if (index < 0 || index >= int32_t(m_lines.size())) return;
  ActorTitleTextCell& cell = m_lines[size_t(index)];
  std::string value = BoundedText(text);
  if (value == cell.text) return;
  if (value.empty()) {
    cell.Clear();
  } else {
    cell.text = std::move(value);
    cell.Render(m_alpha, true);
  }
  UpdateVisible();
  Measure();
}

void GeActorTitle::SetLineStyle(int32_t index, const char* font, uint32_t colour, int32_t effect,
                                uint32_t effectColour) {
  if (index < 0 || index >= int32_t(m_lines.size())) return;
  if (!m_lines[size_t(index)].Restyle(TitleBatchOf(font), GeColorHelper::FromArgb(colour), effect,
                                      GeColorHelper::FromArgb(effectColour), m_alpha, true))
    return;
  UpdateVisible();
  Measure();
}

// No Measure here: middle images are not part of the text block's height, and GetHeight and
// DrawImages read their sizes directly.
void GeActorTitle::SetImage(int32_t index, GeCountedPtr<GeImage> image) {
  if (index < 0 || index >= int32_t(m_images.size())) return;
  GeCountedPtr<GeImage>& slot = m_images[size_t(index)];
  if (slot.Get() == image.Get()) return;
  slot = std::move(image);
  UpdateVisible();
}

// Alpha is part of the item's colours, so a change means rendering the lines anew. Empty lines are
// skipped, as they get the current alpha when a text is set.
void GeActorTitle::SetAlpha(float alpha) {
  if (alpha == m_alpha) return;
  m_alpha = alpha;
  for (ActorTitleTextCell& cell : m_lines)
    if (!cell.text.empty()) cell.Render(m_alpha, true);
  for (ActorTitleSideInfo* side : {static_cast<ActorTitleSideInfo*>(&m_left), static_cast<ActorTitleSideInfo*>(&m_right)})
    side->RenderTexts();
  UpdateVisible();
}

bool GeActorTitle::SetMark(int32_t index, GeCountedPtr<GeImage> image, const GePoint& offset, const GeSize& size) {
  if (!image || index < 0 || index >= MARKS) return false;
  ActorTitleMark& mark = m_marks[index];
  const GeSize own = image->GetSize();
  // The image's size is used only when both sides are below 1. A size of 0 x 0 takes it, while 32
  // x 0 is kept as given.
  const bool ownSize = size.w < 1.0f && size.h < 1.0f;
  mark.width = ownSize ? own.w : size.w;
  mark.height = ownSize ? own.h : size.h;
  mark.offsetX = offset.x, mark.offsetY = offset.y;
  mark.image = std::move(image);
  mark.shown = 1;
  return true;
}

// The image, size and offset stay stored, but only SetMark shows the mark again.
void GeActorTitle::HideMark(int32_t index) {
  if (index >= 0 && index < MARKS) m_marks[index].shown = 0;
}

void GeActorTitle::HideMarks() {
  for (ActorTitleMark& mark : m_marks) mark.shown = 0;
}

void GeActorTitle::SetShown(bool shown) {
  m_shown = shown ? 1 : 0;
  UpdateVisible();
}

void GeActorTitle::SetEnabled(bool enabled) {
  m_enabled = enabled ? 1 : 0;
  UpdateVisible();
}

// Mirrors the stacking in DrawImages and PlaceDecorations, so they must change together. A block
// of 30, the gap of 14, a first image of 20 and a mark of 16 give 80. Marks count by their image's
// own height, not the drawn one, and with text present the side columns add at most 10.
float GeActorTitle::GetHeight() const {
  float height = m_blockHeight + 14.0f;
  for (size_t i = 0; i < m_images.size(); ++i) {
    if (!m_images[i]) continue;
    if (i > 0) height += float(m_spacing);
    height += m_images[i]->GetSize().h;
  }
  for (const ActorTitleMark& mark : m_marks)
    if (mark.shown && mark.image) height += mark.image->GetSize().h;
  if (m_hasText) height += std::min(m_left.GetHeight() + m_right.GetHeight(), 10.0f);
  return height;
}

void GeActorTitle::Measure() {
  m_hasText = 0;
  m_blockHeight = 0.0f;
  m_widest = 0.0f;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    const ActorTitleTextCell& cell = m_lines[i];
    if (cell.text.empty()) continue;
    m_hasText = 1;
    if (i > 0) m_blockHeight += float(m_spacing);
    m_blockHeight += cell.height;
    m_widest = std::max(m_widest, cell.width);
  }
  UpdateShift();
}

// When a column is taller than the text block, the plate rises by the difference: 40 against 30
// gives a shift of -10. It must run after any change to the block or a column height, since both
// columns' offsets are derived here.
void GeActorTitle::UpdateShift() {
  const float m = std::max({m_left.GetHeight(), m_right.GetHeight(), 0.0f});
  m_shift = m > m_blockHeight ? -(m - m_blockHeight) : 0.0f;
  m_left.SetVerticalOffset(m_blockHeight);
  m_right.SetVerticalOffset(m_blockHeight);
}

bool GeActorTitle::Project() {
  if (!m_owner) return false;
  auto project = GetEntitySceneHooks().projectToScreenDepth;
  GePoint3 anchor = m_owner->GetPosition();
  // The bone replaces only x and y; the height still comes from the actor's position plus its top
  // height. Without the bone the actor's position serves.
  if (m_anchorBone)
    if (NiAVObject* bone = m_owner->FindNode("Bip01")) {
      anchor.x = bone->GetWorldTranslate().x;
      anchor.y = bone->GetWorldTranslate().y;
    }
  const int32_t top = m_owner->GetTopHeight();
  if (top <= 0 || !project) return false;
  anchor.z += float(top);
  float x = 0.0f, y = 0.0f, depth = 0.0f;
  if (!project(anchor, x, y, depth)) return false;
  // Written as a negated range so that a NaN depth is refused too. On any failure the former
  // screen position is left untouched.
  if (!(depth >= 0.0f && depth <= 1.0f) || !std::isfinite(x) || !std::isfinite(y)) return false;
  m_screenX = x, m_screenY = y, m_depth = depth * 10000.0f;
  return true;
}

void GeActorTitle::PlaceLines() {
  // Changes the stored position that the images and columns read later. It must therefore run once
  // after each successful Project(), and before PlaceDecorations(); a second call would add the
  // shift twice.
  m_screenY += m_shift;
  float y = m_screenY;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    ActorTitleTextCell& cell = m_lines[i];
    if (cell.text.empty()) continue;
    if (i > 0) y -= float(m_spacing);
    y -= cell.height;
    cell.Place(m_screenX - cell.width * 0.5f, y, m_depth);
  }
}

void GeActorTitle::DrawImages(float& top) {
  float y = m_screenY - m_blockHeight - 14.0f;
  for (size_t i = 0; i < m_images.size(); ++i) {
    GeImage* image = m_images[i].Get();
    if (!image) continue;
    const GeSize size = image->GetSize();
    if (i > 0) y -= float(m_spacing);
    y -= size.h;
    // Adding 0.5 before floor rounds x to the nearest whole pixel: 83.5 becomes 84. The y is not
    // rounded.
    DrawImage(*image, std::floor(m_screenX - size.w * 0.5f + 0.5f), y, size.w, size.h, m_depth);
  }
  // The top edge of the highest image, or the starting height when there is none; marks stack from
  // here.
  top = y;
}

void GeActorTitle::PlaceDecorations() {
  float top = 0.0f;
  DrawImages(top);
  // The columns stand at the left and right edges of the widest line, so without any text they are
  // hidden.
  if (m_hasText) {
    m_left.Draw(std::floor(m_screenX - m_widest * 0.5f + 0.5f), m_screenY, m_depth);
    m_right.Draw(std::floor(m_screenX + m_widest * 0.5f + 0.5f), m_screenY, m_depth);
  } else {
    m_left.Hide();
    m_right.Hide();
  }
  // Each mark stands on the one below it by its image's own height.
  for (ActorTitleMark& mark : m_marks) {
    if (!mark.shown || !mark.image) continue;
    const GeSize own = mark.image->GetSize();
    top -= own.h;
    // Centring and stacking use the image's own size, whereas the drawn size is the mark's. A
    // mark's offset moves that mark alone, not those above it.
    DrawImage(*mark.image, m_screenX - own.w * 0.5f + mark.offsetX, top + mark.offsetY, mark.width, mark.height,
              m_depth);
  }
}

void GeActorTitle::Hide() {
  for (ActorTitleTextCell& cell : m_lines) cell.PlaceHidden();
  m_left.Hide();
  m_right.Hide();
}

// ---- manager

GeActorTitleMgr::~GeActorTitleMgr() {
  m_titles.clear();
  m_left = Column{};
  m_right = Column{};
}

// The actor pointer is kept without ownership and Project() reads through it, so it must be valid
// whenever the plate is marked drawn.
int32_t GeActorTitleMgr::CreateTitle(GeActor* owner) {
  const int32_t id = ++g_lastTitleId;
  Entry& entry = m_titles[id];
  entry.plate = std::make_unique<GeActorTitle>(owner);
  ApplyLayout(*entry.plate);
  return id;
}

void GeActorTitleMgr::RemoveTitle(int32_t id) { m_titles.erase(id); }

// The pointer stays valid while other plates come and go, as map entries do not move, but not past
// RemoveTitle for this id.
GeActorTitleMgr::Entry* GeActorTitleMgr::FindTitle(int32_t id) {
  auto it = m_titles.find(id);
  return it == m_titles.end() ? nullptr : &it->second;
}

// One count over the limit refuses the whole call. Existing plates change only at the next
// Layout(), and their counts never shrink: after 3 lines are lowered to 2, old plates keep 3 and
// new ones get 2.
void GeActorTitleMgr::SetMiddleLayout(int32_t lines, int32_t spacing, int32_t images, int32_t sideGap) {
  if (!CountFits(lines) || !CountFits(images)) return;
  m_lineCount = lines, m_spacing = spacing, m_imageCount = images, m_sideGap = sideGap;
}

void GeActorTitleMgr::SetIcons(Column& column, int32_t count, int32_t baseIndex) {
  if (!CountFits(count)) return;
  column.iconCount = count, column.baseIndex = baseIndex;
  // Positions return to 0, 0 even when the count is unchanged, so they have to be set after the
  // count.
  column.iconPos.assign(count > 0 ? size_t(count) : 0, {0.0f, 0.0f});
}

void GeActorTitleMgr::SetTexts(Column& column, int32_t count) {
  if (!CountFits(count)) return;
  column.textCount = count;
  column.textPos.assign(count > 0 ? size_t(count) : 0, {0.0f, 0.0f});
}

// Sizes go first because a growing list is rebuilt with zero positions. Cells beyond the
// configured count, left from a larger layout, keep their old positions.
void GeActorTitleMgr::ApplyColumn(GeActorTitle::ActorTitleSideInfo& side, const Column& column) {
  side.ResizeIcons(column.iconCount, column.baseIndex);
  for (size_t i = 0; i < column.iconPos.size() && int32_t(i) < side.GetIconCount(); ++i)
    side.SetIconPos(int32_t(i), column.iconPos[i].first, column.iconPos[i].second);
  side.ResizeTexts(column.textCount);
  for (size_t i = 0; i < column.textPos.size() && int32_t(i) < side.GetTextCount(); ++i)
    side.SetTextPos(int32_t(i), column.textPos[i].first, column.textPos[i].second);
}

void GeActorTitleMgr::ApplyLayout(GeActorTitle& plate) const {
  plate.Resize(m_lineCount, m_spacing, m_imageCount, m_sideGap);
  ApplyColumn(plate.GetLeftSide(), m_left);
  ApplyColumn(plate.GetRightSide(), m_right);
}

// Contents survive this pass unless a count grows.
void GeActorTitleMgr::Layout() {
  ++m_layoutPasses;
  for (auto& [id, entry] : m_titles) ApplyLayout(*entry.plate);
}

void GeActorTitleMgr::DrawTitles() {
  for (auto& [id, entry] : m_titles) {
    GeActorTitle& plate = *entry.plate;
    const bool draw = entry.drawnThisFrame && s_titlesVisible;
    plate.SetOnScreen(false);
    // The cheap tests come first, so Project() runs only for plates that could be drawn.
    if (plate.IsVisible() && draw && plate.Project()) {
      plate.SetOnScreen(true);
      plate.PlaceLines();
      plate.PlaceDecorations();
    } else {
      plate.Hide();
    }
    // The mark lasts one pass, even with the global switch off; a plate not marked again before
    // the next pass is hidden.
    entry.drawnThisFrame = false;
  }
  // Comes after the loop so that the batches draw with this frame's text positions.
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->DrawTitleBatches();
}
