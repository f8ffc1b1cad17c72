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

void GeActorTitleMgr::PlaceLines(GeActorTitle& title, bool onScreen, float x, float y, float depth,
                                 float spacing) {
  GeBatchScreenObject* batch = DefaultTitleBatch();
  if (!batch) return;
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
}

void GeActorTitleMgr::DrawTitles() {
  const float spacing = float(m_layout.spacing);
  for (auto& [id, title] : m_titles) {
    const bool drawn = title.drawnThisFrame != 0;
    title.drawnThisFrame = 0;
    float x = -1000.0f, y = -1000.0f, depth = -1.0f;
    const bool onScreen = drawn && title.shown && title.owner && title.owner->ProjectTitleAnchor(x, y, depth, 1.0f);
    PlaceLines(title, onScreen, x, y, depth, spacing);
  }
  if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->DrawTitleBatches();
}
