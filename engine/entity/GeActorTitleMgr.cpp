#include "engine/entity/GeActorTitleMgr.h"

#include "engine/entity/GeEntity.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeScreenModule.h"

namespace {

GeBatchScreenObject* DefaultTitleBatch() {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetTitleTextBatch(nullptr) : nullptr;
}

}  // namespace

void GeActorTitleMgr::RemoveTitle(uint32_t id) {
  auto it = m_titles.find(id);
  if (it == m_titles.end()) return;
  ReleaseEntries(it->second);
  m_titles.erase(it);
}

void GeActorTitleMgr::ReleaseEntries(GeActorTitle& title) {
  GeBatchScreenObject* batch = DefaultTitleBatch();
  for (GeActorTitle::LineEntry& entry : title.entries) {
    if (batch && entry.id >= 0) batch->RemoveText(entry.id);
    entry = GeActorTitle::LineEntry{};
  }
}

float GeActorTitleMgr::PlaceLines(GeActorTitle& title, bool onScreen, float x, float y, float depth,
                                  float spacing) {
  GeBatchScreenObject* batch = DefaultTitleBatch();
  if (!batch) return y;
  for (int32_t i = 0; i < 3; ++i) {
    GeActorTitle::LineEntry& entry = title.entries[i];
    const std::string& text = title.lines[i];
    const bool same = entry.id >= 0 && entry.text == text && entry.colour == title.lineColour[i] &&
                      entry.effect == title.lineEffect[i] && entry.effectColour == title.lineEffectColour[i];
    if (same) continue;
    // A changed line is a new text of the batch.
    if (entry.id >= 0) batch->RemoveText(entry.id);
    entry = GeActorTitle::LineEntry{};
    if (text.empty()) continue;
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
  // Line 0 lowest, the later ones stacked above it.
  for (int32_t i = 0; i < 3; ++i) {
    const GeActorTitle::LineEntry& entry = title.entries[i];
    if (entry.id < 0) continue;
    if (!onScreen) {
      batch->AddEntry(entry.id, GePoint{-1000.0f, -1000.0f}, -1.0f);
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
    float x = -1000.0f, y = -1000.0f, depth = -1.0f;
    const bool onScreen = drawn && title.shown && title.owner && title.owner->ProjectTitleAnchor(x, y, depth, 1.0f);
    const float linesTop = PlaceLines(title, onScreen, x, y, depth, spacing);
    if (onScreen) DrawMarks(title, x, linesTop - 14.0f, depth);
  }
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->DrawTitleBatches();
}
