#include "engine/entity/GeActorTitleMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/entity/GeEntity.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeScreenModule.h"

namespace {

GeBatchScreenObject* DefaultTitleBatch() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetTitleTextBatch(nullptr) : nullptr;
}

// The batch of a font's name (empty: the default one); null without a screen.
GeBatchScreenObject* TitleBatch(const std::string& font) {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetTitleTextBatch(font.c_str()) : nullptr;
}

constexpr float kHidden = -1000.0f;

}  // namespace

void GeActorTitleMgr::RemoveTitle(uint32_t id) {
  auto it = m_titles.find(id);
  if (it == m_titles.end()) return;
  ReleaseEntries(it->second);
  for (GeActorTitleSide* side : {&it->second.leftSide, &it->second.rightSide})
    for (GeActorTitleSide::Text& text : side->texts) ClearSideText(text);
  m_titles.erase(it);
}

// ---- side columns

void GeActorTitleMgr::ApplyLayout(GeActorTitle& title) {
  title.leftSide.left = true;
  title.rightSide.left = false;
  ResizeSide(title.leftSide, m_layout.left, m_layout.sideGap);
  ResizeSide(title.rightSide, m_layout.right, m_layout.sideGap);
}

void GeActorTitleMgr::ResizeSide(GeActorTitleSide& side, const GeActorTitleSideLayout& layout, int32_t gap) {
  side.gap = gap;
  // Counts only grow.
  if (layout.iconCount > 0 && size_t(layout.iconCount) > side.icons.size())
    side.icons.assign(size_t(layout.iconCount), GeActorTitleSide::Icon{});
  side.baseIndex = layout.baseIndex >= 0 && size_t(layout.baseIndex) < side.icons.size() ? layout.baseIndex : 0;
  if (layout.textCount > 0 && size_t(layout.textCount) > side.texts.size()) {
    for (GeActorTitleSide::Text& text : side.texts) ClearSideText(text);
    side.texts.assign(size_t(layout.textCount), GeActorTitleSide::Text{});
  }
  for (size_t i = 0; i < layout.iconPos.size() && i < side.icons.size(); ++i)
    side.icons[i].x = layout.iconPos[i].first, side.icons[i].y = layout.iconPos[i].second;
  for (size_t i = 0; i < layout.textPos.size() && i < side.texts.size(); ++i)
    side.texts[i].x = layout.textPos[i].first, side.texts[i].y = layout.textPos[i].second;
  RelayoutSide(side);
}

void GeActorTitleMgr::RelayoutSide(GeActorTitleSide& side) {
  side.height = 0.0f, side.width = 0.0f;
  if (!side.Active()) return;
  const GeSize second = side.icons[1].image->GetSize();
  side.height = side.icons[1].y + second.h;
  if (side.left)
    for (const GeActorTitleSide::Icon& icon : side.icons)
      if (icon.image) side.width = std::max(side.width, icon.x + icon.image->GetSize().w);
  for (GeActorTitleSide::Icon& icon : side.icons) {
    if (!icon.image) continue;
    const GeSize size = icon.image->GetSize();
    icon.drawX = icon.x;
    icon.drawY = -size.h - icon.y;
    icon.width = size.w, icon.height = size.h;
  }
  for (GeActorTitleSide::Text& text : side.texts) {
    text.drawX = text.x - text.width * 0.5f;
    text.drawY = -text.y - text.height * 0.5f;
  }
}

void GeActorTitleMgr::RenderSideText(GeActorTitleSide::Text& text) {
  GeBatchScreenObject* batch = TitleBatch(text.font);
  if (!batch) return;
  if (text.id >= 0) batch->RemoveText(text.id);
  text.id = -1;
  if (text.text.empty()) return;
  // Side texts take no alpha factor.
  const GeColor colour = GeColorHelper::FromArgb(text.colour);
  text.id = batch->AddText(text.text.c_str(), text.effect, colour, colour, GeColorHelper::FromArgb(text.effectColour));
  const GeSize size = batch->MeasureText(text.text.c_str());
  text.width = size.w, text.height = size.h;
}

void GeActorTitleMgr::ClearSideText(GeActorTitleSide::Text& text) {
  if (text.id >= 0)
    if (GeBatchScreenObject* batch = TitleBatch(text.font)) batch->RemoveText(text.id);
  text.id = -1;
  text.text.clear();
  text.width = text.height = 0.0f;
}

bool GeActorTitleMgr::SetSideText(GeActorTitleSide& side, int32_t index, const char* text) {
  if (index < 0 || size_t(index) >= side.texts.size()) return false;
  GeActorTitleSide::Text& cell = side.texts[size_t(index)];
  const std::string value = text ? text : "";
  if (value == cell.text) return false;
  if (value.empty()) {
    if (cell.id >= 0)
      if (GeBatchScreenObject* batch = TitleBatch(cell.font)) batch->AddEntry(cell.id, GePoint{kHidden, kHidden}, -1.0f);
    ClearSideText(cell);
    return true;
  }
  cell.text = value;
  RenderSideText(cell);
  RelayoutSide(side);
  return true;
}

bool GeActorTitleMgr::SetSideTextStyle(GeActorTitleSide& side, int32_t index, const char* font, uint32_t colour,
                                       int32_t effect, uint32_t effectColour) {
  if (index < 0 || size_t(index) >= side.texts.size()) return false;
  GeActorTitleSide::Text& cell = side.texts[size_t(index)];
  const std::string name = font ? font : "";
  if (name == cell.font && colour == cell.colour && effect == cell.effect && effectColour == cell.effectColour)
    return false;
  // The item leaves the batch that holds it for the new font's.
  if (cell.id >= 0)
    if (GeBatchScreenObject* batch = TitleBatch(cell.font)) batch->RemoveText(cell.id);
  cell.id = -1;
  cell.font = name, cell.colour = colour, cell.effect = effect, cell.effectColour = effectColour;
  RenderSideText(cell);
  return true;
}

void GeActorTitleMgr::SetSideTextPos(GeActorTitleSide& side, int32_t index, float x, float y) {
  if (index >= 0 && size_t(index) < side.texts.size()) side.texts[size_t(index)].x = x, side.texts[size_t(index)].y = y;
  RelayoutSide(side);
}

bool GeActorTitleMgr::SetSideIcon(GeActorTitleSide& side, int32_t index, const char* image) {
  if (index < 0 || size_t(index) >= side.icons.size()) return false;
  GeCountedPtr<GeImage> next = image && *image ? GeImageFromName(image) : GeCountedPtr<GeImage>();
  GeActorTitleSide::Icon& icon = side.icons[size_t(index)];
  if (next.Get() == icon.image.Get()) return false;
  icon.image = std::move(next);
  RelayoutSide(side);
  return true;
}

void GeActorTitleMgr::SetSideIconPos(GeActorTitleSide& side, int32_t index, float x, float y) {
  if (index >= 0 && size_t(index) < side.icons.size()) side.icons[size_t(index)].x = x, side.icons[size_t(index)].y = y;
  RelayoutSide(side);
}

void GeActorTitleMgr::DrawSide(GeActorTitleSide& side, float x, float y, float offset, float depth) {
  if (!side.Active()) return HideSide(side);
  const float ox = x - side.width - float(side.gap);
  const float oy = y + offset;
  const float iy = oy - 14.0f;
  const GeRect clip{0.0f, 0.0f, 2048.0f, 2048.0f};
  for (GeActorTitleSide::Icon& icon : side.icons)
    if (icon.image)
      icon.image->DrawEx(false, GeRect{ox + icon.drawX, iy + icon.drawY, icon.width, icon.height}, clip,
                         GeColor{1.0f, 1.0f, 1.0f, 1.0f}, 3, 3, depth + 0.1f, GeSize{}, nullptr);
  for (GeActorTitleSide::Text& text : side.texts) {
    if (!text.text.empty() && text.id < 0) {  // made before the screen was there
      RenderSideText(text);
      RelayoutSide(side);
    }
    if (text.id < 0) continue;
    if (GeBatchScreenObject* batch = TitleBatch(text.font))
      batch->AddEntry(text.id, GePoint{ox + text.drawX, oy + text.drawY}, depth);
  }
}

void GeActorTitleMgr::HideSide(GeActorTitleSide& side) {
  for (GeActorTitleSide::Text& text : side.texts)
    if (text.id >= 0)
      if (GeBatchScreenObject* batch = TitleBatch(text.font)) batch->AddEntry(text.id, GePoint{kHidden, kHidden}, -1.0f);
}

void GeActorTitleMgr::ReleaseEntries(GeActorTitle& title) {
  GeBatchScreenObject* batch = DefaultTitleBatch();
  for (GeActorTitle::LineEntry& entry : title.entries) {
    if (batch && entry.id >= 0) batch->RemoveText(entry.id);
    entry = GeActorTitle::LineEntry{};
  }
}

void GeActorTitleMgr::RenderLines(GeActorTitle& title, float spacing, float& blockHeight, float& widest) {
  blockHeight = 0.0f, widest = 0.0f;
  GeBatchScreenObject* batch = DefaultTitleBatch();
  if (!batch) return;
  for (int32_t i = 0; i < 3; ++i) {
    GeActorTitle::LineEntry& entry = title.entries[i];
    const std::string& text = title.lines[i];
    const bool same = entry.id >= 0 && entry.text == text && entry.colour == title.lineColour[i] &&
                      entry.effect == title.lineEffect[i] && entry.effectColour == title.lineEffectColour[i];
    if (!same) {
      // A changed line is a new text of the batch.
      if (entry.id >= 0) batch->RemoveText(entry.id);
      entry = GeActorTitle::LineEntry{};
      if (!text.empty()) {
        const GeColor colour = GeColorHelper::FromArgb(title.lineColour[i]);
        entry.id = batch->AddText(text.c_str(), title.lineEffect[i], colour, colour,
                                  GeColorHelper::FromArgb(title.lineEffectColour[i]));
        entry.text = text;
        entry.colour = title.lineColour[i];
        entry.effect = title.lineEffect[i];
        entry.effectColour = title.lineEffectColour[i];
        const GeSize size = batch->MeasureText(text.c_str());
        entry.width = size.w;
        entry.height = size.h;
      }
    }
    if (entry.id < 0) continue;
    if (i > 0) blockHeight += spacing;
    blockHeight += entry.height;
    widest = std::max(widest, entry.width);
  }
}

float GeActorTitleMgr::PlaceLines(GeActorTitle& title, bool onScreen, float x, float y, float depth,
                                  float spacing) {
  GeBatchScreenObject* batch = DefaultTitleBatch();
  if (!batch) return y;
  // Line 0 lowest, the later ones stacked above it.
  for (int32_t i = 0; i < 3; ++i) {
    const GeActorTitle::LineEntry& entry = title.entries[i];
    if (entry.id < 0) continue;
    if (!onScreen) {
      batch->AddEntry(entry.id, GePoint{kHidden, kHidden}, -1.0f);
      continue;
    }
    if (i > 0) y -= spacing;
    y -= entry.height;
    batch->AddEntry(entry.id, GePoint{x - entry.width * 0.5f, y}, depth);
  }
  return y;
}

bool GeActorTitleMgr::SetMark(GeActorTitle& title, int32_t index, const char* image, const GePoint& offset,
                              const GeSize& size) {
  if (!image || index < 0 || index >= 6) return false;
  GeCountedPtr<GeImage> found = GeImageFromName(image);
  if (!found) return false;
  const size_t i = size_t(index);
  title.markSize[i] = size.w < 1.0f && size.h < 1.0f ? found->GetSize() : size;
  title.markOffset[i] = offset;
  title.markImage[i] = found;
  title.markShown[i] = 1;
  return true;
}

float GeActorTitleMgr::MarksHeight(const GeActorTitle& title) {
  float height = 0.0f;
  for (size_t i = 0; i < 6; ++i)
    if (title.markShown[i] && title.markImage[i]) height += title.markImage[i]->GetSize().h;
  return height;
}

void GeActorTitleMgr::DrawMarks(const GeActorTitle& title, float x, float top, float depth) {
  // Each mark stands on the one below it by its image's own height.
  const GeRect clip{0.0f, 0.0f, 2048.0f, 2048.0f};
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < 6; ++i) {
    GeImage* image = title.markImage[i].Get();
    if (!title.markShown[i] || !image) continue;
    const GeSize own = image->GetSize();
    top -= own.h;
    const GeRect dest{x - own.w * 0.5f + title.markOffset[i].x, top + title.markOffset[i].y, title.markSize[i].w,
                      title.markSize[i].h};
    image->DrawEx(false, dest, clip, white, 3, 3, depth, GeSize{}, nullptr);
  }
}

void GeActorTitleMgr::DrawTitles() {
  const float spacing = float(m_layout.spacing);
  for (auto& [id, title] : m_titles) {
    const bool drawn = title.drawnThisFrame != 0;
    title.drawnThisFrame = 0;
    float x = kHidden, y = kHidden, depth = -1.0f;
    const bool onScreen = drawn && title.shown && title.owner && title.owner->ProjectTitleAnchor(x, y, depth, 1.0f);
    float block = 0.0f, widest = 0.0f;
    RenderLines(title, spacing, block, widest);
    const bool hasText = block > 0.0f || widest > 0.0f;
    if (!onScreen || !hasText) {
      const float top = PlaceLines(title, onScreen, x, y, depth, spacing);
      if (onScreen) DrawMarks(title, x, top - 14.0f, depth);
      HideSide(title.leftSide);
      HideSide(title.rightSide);
      continue;
    }
    // The taller side column lifts the lines so that the block stays centred on it.
    const float sides = std::max({title.leftSide.height, title.rightSide.height, 0.0f});
    if (sides > block) y -= sides - block;
    const float linesTop = PlaceLines(title, true, x, y, depth, spacing);
    DrawSide(title.leftSide, std::floor(x - widest * 0.5f + 0.5f), y, (title.leftSide.height - block) * 0.5f, depth);
    DrawSide(title.rightSide, std::floor(x + widest * 0.5f + 0.5f), y, (title.rightSide.height - block) * 0.5f, depth);
    DrawMarks(title, x, linesTop - 14.0f, depth);
  }
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->DrawTitleBatches();
}
