/*
 * Fills one glyph texture cell by cell and turns cached glyphs into quads that stay from frame to
 * frame. Load opens the face and the texture, AddGlyph gives a new code the cell at the pen, and
 * BuildGlyphQuads reads the cached record, so a glyph has to be added before its quads are built.
 * FlushQuads uploads waiting glyph images and queues the whole quad array again.
 */
#include "engine/screen/GeFontFreeTypePiece.h"

#include <algorithm>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/screen/GeBatchScreenObject.h"
#include "engine/screen/GeFreeTypeFace.h"
#include "engine/util/GeSaturate.h"

GeFontFreeTypePiece::GeFontFreeTypePiece(GeScreenModuleImpl* module, const char* fileName, const char* name,
                                         int32_t size, float offset)
    : GeFontFreeTypeImpl(module, fileName, name, size, offset) {
  // Titles hide behind nearer scenery and each other whatever the frame drew before them.
  ZFunc = D3DCMP_LESSEQUAL;
}

bool GeFontFreeTypePiece::Load() {
  ClearGlyphs();
  ReleaseFace();
  m_ucFull = 0;
  m_uiGlyphCount = 0;
  const std::string path = std::string(PathManager::Instance()->GetFolder("Font")) + m_kFileName;
  m_pkFace = GeFreeTypeFaceCache::Instance()->GetFace(path, m_iPixelSize);
  if (!m_pkFace) return false;
  if (!CreateGlyphTexture()) return false;
  SourceName = m_kFileName + "(PieceFont)";
  // A face ascent of 20 with an offset of 0.5 puts the baseline 30 below the top of the text.
  m_uiBaselineOffset = SaturateToUInt32(double(m_pkFace->GetAscent()) * double(m_fOffset + 1.0f));
  m_uiTextHeight = uint32_t(std::max(m_pkFace->GetTextHeight(), 0));
  m_uiLineHeight = uint32_t(std::max(m_pkFace->GetLineHeight(), 0));
  SetShader("GeFont");
  m_bLoaded = true;
  return true;
}

const GeCharGlyph* GeFontFreeTypePiece::FindGlyph(char16_t code) { return m_kCache[code]; }

bool GeFontFreeTypePiece::AddGlyph(char16_t code) {
  // Tested before the room check, so a code already cached succeeds even in a full texture.
  if (FindGlyph(code)) return true;
  if (!m_pkFace) return false;
  const uint32_t cell = CellWidth();
  if (uint64_t(m_uiPenY) + cell > TEXTURE_SIZE) {
    m_ucFull = 1;
    return false;
  }
  const uint32_t x = m_uiPenX, y = m_uiPenY;
  m_uiPenX += cell;
  // The row ends as soon as another cell would touch the right edge: with 32-texel cells a pen at
  // 480 wraps, as 480 + 32 is 512.
  if (m_uiPenX + cell >= TEXTURE_SIZE) {
    m_uiPenY += cell;
    m_uiPenX = 0;
  }
  const uint32_t room = std::min(cell, TEXTURE_SIZE - x), rows = std::min(cell, TEXTURE_SIZE - y);
  CacheGlyph(CreateGlyph(code, x, y, room, rows));
  ++m_uiGlyphCount;
  return true;
}

void GeFontFreeTypePiece::ResetGlyphs() {
  if (!UpdatePixelSize()) return;
  ClearGlyphs();
  m_ucFull = 0;
  m_uiGlyphCount = 0;
}

void GeFontFreeTypePiece::FlushQuads() {
  // Uploaded first, because the queued quads sample those texels.
  UploadPendingRegions();
  QueueDrawRecords(Quads.used, 0);
}

void GeFontFreeTypePiece::BuildGlyphQuads(GePoint& pen, char16_t code, const GeTitleTextEntry& entry, bool crowded,
                                          std::vector<uint32_t>& offsets) {
  const GeCharGlyph* glyph = FindGlyph(code);
  if (!glyph) return;
  // Crowded batches draw outlines as the two-pass shadow.
  const int32_t kind = entry.effect == 2 && crowded ? 1 : entry.effect;
  const std::vector<GeTextEffectPass>* passes = GeTextEffectPasses(kind);
  if (passes) {
    const GeRect source{float(glyph->x), float(glyph->y), float(glyph->width), float(glyph->height)};
    // Quads go in pass order, the text's own colours last and so over the effect. With the pen at
    // (100, 50), bearings (1, 12) and the shadow, they start at (102, 39) and (101, 38).
    for (size_t p = 0; p < passes->size(); ++p) {
      const bool last = p + 1 == passes->size();
      const GeRect dest{pen.x + float((*passes)[p].dx) + float(glyph->bearingX),
                        pen.y + float((*passes)[p].dy) - float(glyph->bearingY), float(glyph->width),
                        float(glyph->height)};
      // dest serves as its own clip, so nothing is cut off; a negative result adds no offset.
      const int32_t at = AddQuad(dest, dest, source, last ? entry.topColour : entry.effectColour,
                                 last ? entry.bottomColour : entry.effectColour, entry.depth, nullptr);
      if (at >= 0) offsets.push_back(uint32_t(at));
    }
  }
  pen.x += float(glyph->advance);
}

GeFont* GeCreatePieceTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                              float offset, int32_t spacing) {
  return GeLoadedFont(new GeFontFreeTypePiece(module, fileName, name, size, offset), spacing);
}
