/*
 * Keeps title texts as entries and turns them into glyph quads that lie in the quad arrays of
 * shared piece fonts. Adding or removing a text only marks a rebuild, and moves are only queued;
 * Update then does the work in a fixed order of rebuild, moves and flush. Each entry keeps
 * references to its quads by font slot and byte offset, which is how a move rewrites vertices
 * without a new layout. Those references hold only until the quads are emptied, so Rebuild clears
 * and remakes both together.
 */
#include "engine/screen/GeBatchScreenObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeFontFreeTypePiece.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeCodePage.h"

// ---- the drawer -----------------------------------------------------------------------------------

void GeTitleTextDrawer::SetFont(const std::string& name) {
  // The name is stored before LoadPieceFont, which reads it. The flag is set even if no font could
  // be made; EnsurePlaced tries to load one again when a glyph needs it.
  if (m_bFontSet) return;
  m_kFontName = name;
  LoadPieceFont();
  m_pucPlacement = std::make_unique<uint8_t[]>(PLACEMENT_ENTRIES);
  m_bFontSet = true;
}

void GeTitleTextDrawer::ClearPlacement() {
  if (m_pucPlacement) std::memset(m_pucPlacement.get(), 0, PLACEMENT_ENTRIES);
}

// The first font goes into slot 1, so at most 63 fit. The screen module owns them and the array
// here only points to them.
void GeTitleTextDrawer::LoadPieceFont() {
  GeScreenModuleImpl* module = GeScreenModuleImpl::Peek();
  // Every slot taken: another font could never be used.
  if (!module || m_uiPieceCount >= SLOTS) return;
  GeFont* made = module->LoadFontFromConfig(m_kFontName.c_str());
  auto* piece = dynamic_cast<GeFontFreeTypePiece*>(made);
  if (!piece) {
    // A document of another kind: nothing a title can use, and nothing kept.
    delete made;
    return;
  }
  module->AdoptPieceFont(piece);
  m_apkPieces[m_uiPieceCount++] = piece;
}

// Tries the table, then each font with room, then a newly loaded one. If fonts 1 and 2 are full
// and a third loads, the count becomes 4 and the result is 3.
uint8_t GeTitleTextDrawer::EnsurePlaced(char16_t code) {
  if (m_pucPlacement && m_pucPlacement[code]) return m_pucPlacement[code];
  for (uint32_t slot = 1; slot < m_uiPieceCount; ++slot) {
    GeFontFreeTypePiece* font = m_apkPieces[slot];
    if (font && !font->IsFull() && font->AddGlyph(code)) {
      if (m_pucPlacement) m_pucPlacement[code] = uint8_t(slot);
      return uint8_t(slot);
    }
  }
  LoadPieceFont();
  // The last font, new or full: without room the code has no glyph and is not drawn.
  const uint8_t last = uint8_t(m_uiPieceCount - 1);
  // Stored before the glyph is added, so a code that finds no room is not tried in every font
  // again. With no font at all the value is 0, which reads as not placed, and the next call tries
  // again.
  if (m_pucPlacement) m_pucPlacement[code] = last;
  if (GeFontFreeTypePiece* font = m_apkPieces[last]) font->AddGlyph(code);
  return last;
}

void GeTitleTextDrawer::LayoutText(GeTitleTextEntry& entry, bool crowded) {
  GePoint pen{entry.x, entry.y};
  std::vector<uint32_t> offsets;
  for (char16_t c : entry.text) {
    // Codes below the space, such as tabs and line breaks, are laid out as spaces.
    const char16_t code = std::max<char16_t>(c, u' ');
    const uint8_t slot = EnsurePlaced(code);
    GeFontFreeTypePiece* font = GetPieceFont(slot);
    if (!font) return;
    const uint32_t before = font->GetQuadBytes();
    offsets.clear();
    font->BuildGlyphQuads(pen, code, entry, crowded, offsets);
    // Checked for the whole glyph: at 636 references, a glyph of 3 quads still fits (639), while
    // one of 4 ends the text.
    if (entry.refs.size() + offsets.size() > MAX_REFERENCES) {
      // The cut takes the glyph's quads away too, else they would keep drawing unmoved.
      font->SetQuadCount(before / GeScreenObject::QUAD_BYTES);
      return;
    }
    for (uint32_t offset : offsets) {
      const GeScreenQuad* q = font->GetQuad(offset);
      if (!q) continue;
      // Corner 0 is top left, 1 bottom left and 3 top right, so these differences give width and
      // height. ApplyUpdates writes the corners in the same order.
      entry.refs.push_back(
          GeTitleQuadRef{offset, slot, q->v[0].x, q->v[0].y, q->v[3].x - q->v[0].x, q->v[1].y - q->v[0].y});
    }
  }
}

// ---- the batch ------------------------------------------------------------------------------------

GeBatchScreenObject::GeBatchScreenObject() : m_kUpdates(INITIAL_UPDATES) {}

const GeTitleTextEntry* GeBatchScreenObject::FindEntry(int32_t id) const {
  auto it = m_kEntries.find(id);
  return it == m_kEntries.end() ? nullptr : &it->second;
}

int32_t GeBatchScreenObject::AddText(const char* text, int32_t effect, GeColor bottomColour, GeColor topColour,
                                     GeColor effectColour) {
  if (!text || !*text) return -1;
  int32_t id = 0;
  // The id freed last is reused first: after adding 1, 2 and 3 and removing 2, the next text gets
  // 2. New ids start at 1.
  if (!m_kFreeIds.empty()) {
    id = m_kFreeIds.back();
    m_kFreeIds.pop_back();
  } else {
    if (m_iLastId == INT32_MAX) return -1;
    id = ++m_iLastId;
  }
  GeTitleTextEntry& entry = m_kEntries[id];
  entry = GeTitleTextEntry{};
  entry.text = ToWideString(text, GE_CP_GBK);
  entry.bottomColour = bottomColour;
  entry.topColour = topColour;
  entry.effect = effect;
  entry.effectColour = effectColour;
  m_bRebuild = true;
  return id;
}

void GeBatchScreenObject::RemoveText(int32_t id) {
  // An unknown id must not reach the free list, or two texts could later share one id.
  if (!m_kEntries.erase(id)) return;
  m_kFreeIds.push_back(id);
  m_bRebuild = true;
}

void GeBatchScreenObject::AddEntry(int32_t id, const GePoint& position, float depth) {
  // Never true (the count does not go below 0); kept as the queue's rule.
  if (m_iUpdateCount == -1) return;
  const size_t needed = size_t(m_iUpdateCount) + 1;
  // The queue at least doubles: the 257th move grows it from 256 to 512 records.
  if (needed > m_kUpdates.size()) m_kUpdates.resize(std::max(needed, m_kUpdates.size() * 2));
  UpdateInfo& record = m_kUpdates[size_t(m_iUpdateCount)];
  record.id = id;
  // Snaps to whole pixels, with a value just below one going up: 99.95 becomes 100, 99.85 becomes
  // 99.
  record.x = std::floor(position.x + 0.1f);
  record.y = std::floor(position.y + 0.1f);
  record.depth = depth;
  ++m_iUpdateCount;
}

// Measuring also places the glyphs, so it can load another piece font. The width is the sum of the
// advances, and the height comes from the first font whatever the text.
GeSize GeBatchScreenObject::MeasureText(const char* text) {
  GeSize size{};
  const std::u16string wide = ToWideString(text ? text : "", GE_CP_GBK);
  for (char16_t c : wide) {
    GeFontFreeTypePiece* font = m_kDrawer.GetPieceFont(m_kDrawer.EnsurePlaced(c));
    const GeCharGlyph* glyph = font ? font->FindGlyph(c) : nullptr;
    if (glyph) size.w += float(glyph->advance);
  }
  if (GeFontFreeTypePiece* first = m_kDrawer.GetPieceFont(1)) size.h = first->GetTextHeight();
  return size;
}

void GeBatchScreenObject::SetTitleFont(const char* name) {
  std::string font = name ? name : "";
  if (font.empty()) {
    font = GeLuaCall("GetActorTitleFont").CallForString();
    if (font.empty()) font = "PlayerHead";
  }
  m_kDrawer.SetFont(font);
}

void GeBatchScreenObject::Rebuild() {
  for (uint32_t slot = 1; slot < m_kDrawer.GetPieceCount(); ++slot)
    if (GeFontFreeTypePiece* font = m_kDrawer.GetPieceFont(slot)) font->EmptyQuads();
  // Two limits keep the state from flipping around one count: 101 entries turn it on, 90 leave it
  // as it was, and 79 turn it off.
  if (m_kEntries.size() > CROWDED_ABOVE)
    m_bCrowded = true;
  else if (m_kEntries.size() < UNCROWDED_BELOW)
    m_bCrowded = false;
  for (auto& [id, entry] : m_kEntries) {
    // No reference may outlive the quads it named.
    entry.refs.clear();
    if (entry.visible) m_kDrawer.LayoutText(entry, m_bCrowded);
  }
}

void GeBatchScreenObject::ApplyUpdates() {
  const float* scale = GetTargetReciprocalSize();
  const float sx = scale[0], sy = scale[1];
  GeScreenModuleImpl* module = GeScreenModuleImpl::Peek();
  const GeRect screen = module ? module->GetScreenRect() : GeRect{};
  // SetUpdateCount can set any number, so the count is held between 0 and the number of records
  // that exist.
  const size_t count = std::min(size_t(std::max(m_iUpdateCount, 0)), m_kUpdates.size());
  for (size_t i = 0; i < count; ++i) {
    const UpdateInfo& record = m_kUpdates[i];
    auto it = m_kEntries.find(record.id);
    if (it == m_kEntries.end()) continue;
    GeTitleTextEntry& entry = it->second;
    if (!entry.visible || entry.refs.empty()) continue;
    const float dx = record.x - entry.x, dy = record.y - entry.y;
    // Queued positions are whole pixels, so this passes over titles that have not moved. The depth
    // must match exactly.
    if (dx > -0.1f && dx < 0.1f && dy > -0.1f && dy < 0.1f && record.depth == entry.depth) continue;
    // Kept for the next rebuild, which lays the text out from here, and as the base of the next
    // move's difference.
    entry.x = record.x;
    entry.y = record.y;
    entry.depth = record.depth;
    // Off the screen the quads leave the depth range.
    const float z = screen.GetPointInRect(GePoint{record.x, record.y}) ? record.depth : -1.0f;
    for (GeTitleQuadRef& ref : entry.refs) {
      // Entries are in pixels and references in target units: on a target 1000 wide, a move of 50
      // pixels adds 0.05.
      ref.x += dx * sx;
      ref.y += dy * sy;
      GeFontFreeTypePiece* font = m_kDrawer.GetPieceFont(ref.slot);
      // The sum is taken in 64 bits so that a large offset cannot wrap past the check.
      if (!font || uint64_t(ref.offset) + GeScreenObject::QUAD_BYTES > font->GetQuadBytes()) continue;
      auto* quad = reinterpret_cast<GeScreenQuad*>(font->Quads.data + ref.offset);
      const float left = ref.x, top = ref.y, right = ref.x + ref.width, bottom = ref.y + ref.height;
      const float corners[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
      for (int v = 0; v < 4; ++v) {
        quad->v[v].x = corners[v][0];
        quad->v[v].y = corners[v][1];
        quad->v[v].z = z;
      }
    }
  }
}

// The rebuild comes first because the moves need references to the current quads, and the flush
// comes last so that it sees both changes.
void GeBatchScreenObject::Update() {
  if (m_bRebuild) {
    m_bRebuild = false;
    Rebuild();
  }
  if (m_iUpdateCount > 0) {
    ApplyUpdates();
    m_iUpdateCount = 0;
  }
  for (uint32_t slot = 1; slot < m_kDrawer.GetPieceCount(); ++slot)
    if (GeFontFreeTypePiece* font = m_kDrawer.GetPieceFont(slot)) font->FlushQuads();
}
