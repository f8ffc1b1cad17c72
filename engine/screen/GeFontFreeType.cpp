/*
 * Supplies the FreeType face behind a glyph-cache font. Load takes a face for the font file at the
 * current pixel size from the shared face cache, creates the glyph texture and derives the line
 * metrics; Unload gives face and texture back, and ResetGlyphs runs both when UpdatePixelSize
 * returns true. Glyphs are cleared before the face is released on every path.
 */
#include "engine/screen/GeFontFreeType.h"

#include <algorithm>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/screen/GeFreeTypeFace.h"
#include "engine/util/GeSaturate.h"

GeFontFreeTypeImpl::GeFontFreeTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name,
                                       int32_t size, float offset)
    : GeGlyphCacheFont(module, name, fileName, size), m_fOffset(offset) {
  UpdatePixelSize();
}

GeFontFreeTypeImpl::~GeFontFreeTypeImpl() {
  ClearGlyphs();
  ReleaseFace();
  ReleaseTexture();
}

IFontFace* GeFontFreeTypeImpl::GlyphFace() const { return m_pkFace; }

uint32_t GeFontFreeTypeImpl::CellWidth() const {
  return m_pkFace ? uint32_t(std::max(m_pkFace->GetCellWidth(), 1)) : 1u;
}

void GeFontFreeTypeImpl::ReleaseFace() {
  if (!m_pkFace) return;
  GeFreeTypeFaceCache::Instance()->ReleaseFace(m_pkFace);
  m_pkFace = nullptr;
}

bool GeFontFreeTypeImpl::Load() {
  // A face still held from a load that failed later goes first.
  ClearGlyphs();
  ReleaseFace();
  const std::string path = std::string(PathManager::Instance()->GetFolder("Font")) + m_kFileName;
  m_pkFace = GeFreeTypeFaceCache::Instance()->GetFace(path, m_iPixelSize);
  if (!m_pkFace) return false;
  if (!CreateGlyphTexture()) return false;
  SourceName = path;
  PrepareGlyphs();
  // The offset is a fraction of the ascent added to it: ascent 20 with offset 0.25 gives 25.
  m_uiBaselineOffset = SaturateToUInt32(double(m_pkFace->GetAscent()) * double(m_fOffset + 1.0f));
  m_uiTextHeight = uint32_t(std::max(m_pkFace->GetTextHeight(), 0));
  m_uiLineHeight = uint32_t(std::max(m_pkFace->GetLineHeight(), 0));
  SetShader("GeFont");
  // Reached only with both face and texture in place; the early returns above leave the flag as it
  // was.
  m_bLoaded = true;
  return true;
}

void GeFontFreeTypeImpl::Unload() {
  ClearGlyphs();
  ReleaseFace();
  ClearPendingRegions();
  ReleaseTexture();
  m_bLoaded = false;
}

void GeFontFreeTypeImpl::ResetGlyphs() {
  if (!UpdatePixelSize()) return;
  Unload();
  // If this fails the font stays unloaded, since Unload has already cleared m_bLoaded.
  Load();
}

GeFont* GeCreateFreeTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                             float offset, int32_t spacing) {
  return GeLoadedFont(new GeFontFreeTypeImpl(module, fileName, name, size, offset), spacing);
}
